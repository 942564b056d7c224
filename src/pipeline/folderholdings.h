#pragma once

#include <QString>

namespace veltrum::pipeline {

// Where one result of a run stands in the output folder after a stop.
enum class Held { Missing, Earlier, New };

// What the output folder holds of a run's results: the APK copy, and for
// the jar, its class files, apktool's resources and the Java sources
// whether this run put them there, an earlier run left them, or none is there.
struct FolderHoldings
{
    bool apk = false;
    Held jar = Held::Missing;
    Held classes = Held::Missing;
    Held resources = Held::Missing;
    Held sources = Held::Missing;
};

// The row a stopped run ends with, so that nobody takes a mixture of two
// runs for the result of one: "The output folder now holds: the APK, the new
// jar and class files, the new resources; the Java sources are from the
// earlier run".
QString HoldingsRow(const FolderHoldings &held);

} // namespace veltrum::pipeline
