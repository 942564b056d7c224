#pragma once

#include <QString>

namespace veltrum::pipeline {

// The file-name part of an APK path (after the last "/", "\\" or ":").
QString ApkFileName(const QString &apkPath);

// The APK's file name without its last extension ("my.app.apk" -> "my.app",
// "game" -> "game", ".apk" -> "").
QString ApkBaseName(const QString &apkPath);

// The folder in the output folder that holds apktool's result and, in its
// src/, the Java sources: named after the APK; a name that would point at the
// output folder itself or above it gives "resources", and an APK without
// extension (whose copy already has the base name) "<name>_decoded".
QString ResultFolderName(const QString &apkPath);

// The job's output folder: the output field (delimiter added when missing) or,
// when the field is empty, platform::OutputBaseFor(executableFolder) (the
// folder holding Data/, or home for an installed program); then "OutPut_" + base name.
// No trailing delimiter. Neither tests nor creates folders.
QString DeriveOutputFolder(const QString &outputField, const QString &apkPath,
                           const QString &executableFolder);

// The APK field's text with every double quote removed.
QString StripQuotes(const QString &text);

// What "Transfer to OutPut" puts into the output field: the APK's folder
// without its trailing delimiter, a root keeping it, "" for a bare name.
QString ApkFolderForOutputField(const QString &apkPath);

} // namespace veltrum::pipeline
