/*
 * Checks HoldingsRow's sentence for what an output folder holds. A FolderHoldings gives whether
 * the APK is there, then the jar, class files, resources and Java sources, each Missing, Earlier
 * or New. The row names the APK and new items first, then what is from the earlier run, then what
 * is missing. A jar and class files in the same state are joined with "and".
 */
#include "pipeline/folderholdings.h"

#include <gtest/gtest.h>

using namespace veltrum::pipeline;

namespace {

// The wordings a run's own stops seldom reach (decompilejob_test.cpp has
// those): nothing of this run, one earlier thing, everything new.
TEST(HoldingsRow, SaysWhatIsNewWhatIsEarlierAndWhatIsMissing)
{
    const Held M = Held::Missing, E = Held::Earlier, N = Held::New;
    const struct
    {
        FolderHoldings held;
        const char *row;
    } cases[] = {
        {{false, M, M, M, M}, "nothing new; no jar, class files, resources or Java sources"},
        {{false, E, M, M, M}, "nothing new; the jar is from the earlier run; no class files, resources or Java sources"},
        {{true, E, E, E, E}, "the APK; the jar and class files, the resources and the Java sources are from the earlier run"},
        {{true, N, E, M, M}, "the APK, the new jar; the class files are from the earlier run; no resources or Java sources"},
        {{true, N, N, N, N}, "the APK, the new jar and class files, the new resources, the new Java sources"},
        {{true, N, N, M, E}, "the APK, the new jar and class files; the Java sources are from the earlier run; no resources"},
    };
    // Every row starts with the same fixed prefix, followed by the case's wording.
    for (const auto &c : cases)
        EXPECT_EQ(HoldingsRow(c.held), QStringLiteral("The output folder now holds: ") + QLatin1String(c.row));
}

} // namespace
