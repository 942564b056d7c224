#pragma once

#include "pipeline/archivelimits.h"

#include <QList>
#include <QString>

namespace veltrum::pipeline {

// App stores hand out split packages: a ZIP of the base APK and split APKs
// (per-ABI code, per-density resources, feature modules), as .xapk (with a
// manifest.json), .apks (bundletool's splits/base-master.apk, or base.apk
// and split_*.apk) or .apkm (base.apk and split_*.apk).
bool IsSplitPackage(const QString &path);

struct SplitApk
{
    QString name; // a file-name-safe name: "config.arm64_v8a", "split_feature"
    QString path; // the unpacked APK
};

struct UnpackedSplitPackage
{
    QString base;           // the unpacked base APK; empty when error says why
    QList<SplitApk> splits; // the others, in the container's order
    QString error;          // for a red row; empty on success
};

// Unpacks the APKs of container (only those: game data beside them stays
// packed) into folder, which must exist. Each APK unpacked is held to limits
// as the container was; a split package inside it is refused, since only one
// level is unpacked. The base is the APK manifest.json names "base", else
// base.apk, else base-master.apk, else the only APK not named as a split.
UnpackedSplitPackage UnpackSplitPackage(const QString &container, const QString &folder,
                                        const ArchiveLimits &limits);

// Writes at path an archive of the dex files of the base and of every split,
// renumbered classes.dex, classes2.dex, ... in that order: what dex2jar
// converts, so that the code of every split lands in the one jar and source
// tree. scratch is an existing folder for the unpacked dex files. Empty on
// success, else why not.
QString WriteCombinedDex(const UnpackedSplitPackage &package, const QString &path, const QString &scratch);

} // namespace veltrum::pipeline
