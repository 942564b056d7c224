#include "core/settings.h"

#include "platform/appplaces.h"
#include "platform/folderpath.h"

#include <QFileInfo>

namespace veltrum::core {

namespace {

const QString kDirectories = QStringLiteral("Directories");
const QString kOutput = QStringLiteral("OutPut");
const QString kProject = QStringLiteral("PROJECT");
const QString kLastScan = QStringLiteral("LastScan");
const QString kOptions = QStringLiteral("Options");
const QString kSubDirScan = QStringLiteral("SubDirScan");
const QString kOverWriteDir = QStringLiteral("OverWriteDir");
const QString kDecompileLibraries = QStringLiteral("DecompileLibraries");

} // namespace

QString Settings::pathFor(const QString &executablePath)
{
    const QFileInfo info(executablePath);
    return platform::WithTrailingSlash(info.path()) + info.completeBaseName() + QStringLiteral(".ini");
}

QString Settings::path()
{
    return platform::SettingsFile();
}

Settings Settings::load(const QString &path)
{
    const platform::IniDocument ini = platform::IniFile(path).load();
    Settings settings;
    settings.outputFolder = ini.readString(kDirectories, kOutput, QString());
    settings.apkFile = ini.readString(kDirectories, kProject, QString());
    settings.lastScan = ini.readString(kDirectories, kLastScan, settings.lastScan);
    settings.subDirScan = ini.readBool(kOptions, kSubDirScan, true);
    settings.overwriteDir = ini.readBool(kOptions, kOverWriteDir, true);
    settings.decompileLibraries = ini.readBool(kOptions, kDecompileLibraries, true);
    return settings;
}

platform::IniWriteResult Settings::save(const QString &path) const
{
    const platform::IniFile file(path);
    platform::IniWriteResult result;
    std::optional<platform::IniDocument> ini = file.loadForUpdate(&result);
    if (!ini)
        return result;
    ini->writeString(kDirectories, kOutput, outputFolder);
    ini->writeString(kDirectories, kProject, apkFile);
    ini->writeString(kDirectories, kLastScan, lastScan);
    ini->writeBool(kOptions, kSubDirScan, subDirScan);
    ini->writeBool(kOptions, kOverWriteDir, overwriteDir);
    ini->writeBool(kOptions, kDecompileLibraries, decompileLibraries);
    return file.save(*ini);
}

} // namespace veltrum::core
