#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace veltrum::pipeline {

// The framework APKs apktool reads with `-p framework` from inside the tool
// folder: Data/framework/<id>.apk, or <id>-<tag>.apk for a tagged one.
// 1.apk is the platform framework the payload carries.
struct FrameworkFile
{
    QString name;   // "36" or "36-vendor": what `framework remove` takes
    int packageId = 0;
    QString fileName; // "36.apk"
    qint64 size = 0;
};

struct FrameworkChange
{
    bool ok = false;
    QString message; // one line for the user: what was done, or why not
    QStringList toolOutput; // apktool's own lines, for adding
};

// The framework folder of a tool folder.
QString FrameworkFolder(const QString &toolFolder);

// The framework files, by package id, then name; anything else in the
// folder is not apktool's and is left out.
QList<FrameworkFile> ListFrameworks(const QString &toolFolder);

// Installs a framework APK as apktool does (`apktool if -p framework`, run
// inside the tool folder), which names the file after the package id of its
// resources table. pump runs while apktool works.
FrameworkChange AddFramework(const QString &toolFolder, const QString &apk,
                             const std::function<void()> &pump = {});

// What a resources table (resources.arsc) says of itself: the ids of its
// packages and how many of its entries are public, that is, meant for other
// packages to refer to. readable is false when the bytes are no table.
struct ResourceTableFacts
{
    bool readable = false;
    QList<int> packageIds;
    qint64 publicEntries = 0;
};
ResourceTableFacts ReadResourceTableFacts(const QByteArray &table);

// Why an APK is likely no framework, as a sentence that asks whether to go
// on; empty when it looks like one, and when its table cannot be read (then
// apktool's own refusal says more). An ordinary app (package id 0x7f) or a
// table with nothing public installs fine but helps no decoding.
QString FrameworkDoubt(const QString &apk);

// Removes the framework of that name ("36", "36-vendor"); never the
// platform framework 1.apk, never a name that is not a framework's.
FrameworkChange RemoveFramework(const QString &toolFolder, const QString &name);

} // namespace veltrum::pipeline
