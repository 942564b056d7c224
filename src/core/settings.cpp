/*
 * Reads and writes the program's settings as an INI document through platform::IniFile. load
 * starts from a default Settings and overwrites each field from its section and key. It keeps the
 * default when a number is out of range, when the debug password is too short, or when
 * PasswordFrom names no known source. save loads the file for update, writes the fields into that
 * document and saves it. The window frame is read only when all four values are sane, and written
 * only when one is present.
 */
#include "core/settings.h"

#include "platform/appplaces.h"
#include "platform/folderpath.h"

#include <QFileInfo>

#include <limits>

namespace veltrum::core {

namespace {

// These are the section and key names stored in the file; load and save share them, so renaming
// one loses values that are already stored.
const QString kDirectories = QStringLiteral("Directories");
const QString kOutput = QStringLiteral("OutPut");
const QString kProject = QStringLiteral("PROJECT");
const QString kLastScan = QStringLiteral("LastScan");
const QString kOptions = QStringLiteral("Options");
const QString kSubDirScan = QStringLiteral("SubDirScan");
const QString kOverWriteDir = QStringLiteral("OverWriteDir");
const QString kDecompileLibraries = QStringLiteral("DecompileLibraries");
const QString kNameResourceIds = QStringLiteral("NameResourceIds");
const QString kMaxExpandedGB = QStringLiteral("MaxExpandedGB");
const QString kUseCache = QStringLiteral("UseCache");
const QString kMaxCacheMB = QStringLiteral("MaxCacheMB");
const QString kSigning = QStringLiteral("Signing");
const QString kDebugKeyPassword = QStringLiteral("DebugKeyPassword");
const QString kKeystore = QStringLiteral("Keystore");
const QString kAlias = QStringLiteral("Alias");
const QString kPasswordFrom = QStringLiteral("PasswordFrom");
const QString kPasswordFile = QStringLiteral("PasswordFile");
const QString kPasswordVariable = QStringLiteral("PasswordVariable");

struct SourceName
{
    Settings::PasswordSource source;
    QString name;
};
// The text stored for each PasswordSource, matched without regard to case on load. A value
// matching none leaves the default source.
const SourceName kSourceNames[] = {
    {Settings::PasswordSource::Ask, QStringLiteral("Ask")},
    {Settings::PasswordSource::File, QStringLiteral("File")},
    {Settings::PasswordSource::Environment, QStringLiteral("Environment")},
};
const QString kWindow = QStringLiteral("Window");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kMaximized = QStringLiteral("Maximized");

// No desktop reaches this far; a larger number is a garbled file, and
// keeping it out also keeps the frame's arithmetic clear of overflow.
constexpr int kFarthest = 1 << 20;

std::optional<int> readCoordinate(const platform::IniDocument &ini, const QString &key)
{
    // INT_MIN serves as the default so a key that yields it can be told apart from any real
    // coordinate. That value, and anything beyond ±kFarthest, gives nullopt.
    constexpr int unreadable = std::numeric_limits<int>::min();
    const int value = ini.readInteger(kWindow, key, unreadable);
    if (value == unreadable || value < -kFarthest || value > kFarthest)
        return std::nullopt;
    return value;
}

std::optional<WindowPlace> readWindowPlace(const platform::IniDocument &ini)
{
    const std::optional<int> left = readCoordinate(ini, kLeft);
    const std::optional<int> top = readCoordinate(ini, kTop);
    const std::optional<int> width = readCoordinate(ini, kWidth);
    const std::optional<int> height = readCoordinate(ini, kHeight);
    // Width and height must be positive, while left and top may be negative. For example, Width=0
    // drops the whole frame and window stays empty.
    if (!left || !top || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return WindowPlace{QRect(*left, *top, *width, *height), ini.readBool(kWindow, kMaximized, false)};
}

} // namespace

QString Settings::pathFor(const QString &executablePath)
{
    const QFileInfo info(executablePath);
    // completeBaseName keeps all but the last suffix, so '/opt/app/a.b.exe' gives
    // '/opt/app/a.b.ini'.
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
    // An absent key keeps the member's own initial value rather than an empty string.
    settings.lastScan = ini.readString(kDirectories, kLastScan, settings.lastScan);
    settings.subDirScan = ini.readBool(kOptions, kSubDirScan, true);
    settings.overwriteDir = ini.readBool(kOptions, kOverWriteDir, true);
    settings.decompileLibraries = ini.readBool(kOptions, kDecompileLibraries, true);
    settings.nameResourceIds = ini.readBool(kOptions, kNameResourceIds, true);
    // A bound below a gigabyte would refuse real apps; one past a petabyte is none.
    const int maxExpanded = ini.readInteger(kOptions, kMaxExpandedGB, settings.maxExpandedGB);
    // For example, MaxExpandedGB=0 or 2000000 leaves the default in place.
    if (maxExpanded >= 1 && maxExpanded <= 1024 * 1024)
        settings.maxExpandedGB = maxExpanded;
    settings.useCache = ini.readBool(kOptions, kUseCache, true);
    // From a megabyte to a petabyte; anything else is a garbled file.
    const int maxCache = ini.readInteger(kOptions, kMaxCacheMB, settings.maxCacheMB);
    // The bounds come from Settings itself, so load accepts the same range the rest of the program
    // uses.
    if (maxCache >= Settings::MinCacheMB && maxCache <= Settings::MaxCacheMB)
        settings.maxCacheMB = maxCache;
    // keytool refuses a keystore password shorter than six characters.
    const QString debugPassword = ini.readString(kSigning, kDebugKeyPassword, settings.debugKeyPassword);
    // A shorter stored password, including an empty one, keeps the default.
    if (debugPassword.size() >= 6)
        settings.debugKeyPassword = debugPassword;
    settings.keystore = ini.readString(kSigning, kKeystore, QString());
    settings.keyAlias = ini.readString(kSigning, kAlias, QString());
    const QString source = ini.readString(kSigning, kPasswordFrom, QString());
    // There is no break, but the three names differ even without regard to case, so at most one
    // entry matches.
    for (const SourceName &known : kSourceNames)
        if (source.compare(known.name, Qt::CaseInsensitive) == 0)
            settings.passwordSource = known.source;
    settings.passwordFile = ini.readString(kSigning, kPasswordFile, QString());
    settings.passwordVariable = ini.readString(kSigning, kPasswordVariable, QString());
    settings.window = readWindowPlace(ini);
    return settings;
}

platform::IniWriteResult Settings::save(const QString &path) const
{
    const platform::IniFile file(path);
    platform::IniWriteResult result;
    std::optional<platform::IniDocument> ini = file.loadForUpdate(&result);
    // When the file cannot be loaded for update, result already holds the reason and nothing is
    // written.
    if (!ini)
        return result;
    ini->writeString(kDirectories, kOutput, outputFolder);
    ini->writeString(kDirectories, kProject, apkFile);
    ini->writeString(kDirectories, kLastScan, lastScan);
    ini->writeBool(kOptions, kSubDirScan, subDirScan);
    ini->writeBool(kOptions, kOverWriteDir, overwriteDir);
    ini->writeBool(kOptions, kDecompileLibraries, decompileLibraries);
    ini->writeBool(kOptions, kNameResourceIds, nameResourceIds);
    ini->writeBool(kOptions, kUseCache, useCache);
    // Stored as text, and load reads it back with readInteger and checks its range.
    ini->writeString(kOptions, kMaxCacheMB, QString::number(maxCacheMB));
    // The Signing keys are written when a keystore is set now or the file already has a Keystore
    // key. Clearing the keystore therefore writes it empty rather than leaving the old path.
    if (!keystore.isEmpty() || ini->value(kSigning, kKeystore)) {
        ini->writeString(kSigning, kKeystore, keystore);
        ini->writeString(kSigning, kAlias, keyAlias);
        for (const SourceName &known : kSourceNames)
            if (known.source == passwordSource)
                ini->writeString(kSigning, kPasswordFrom, known.name);
        ini->writeString(kSigning, kPasswordFile, passwordFile);
        ini->writeString(kSigning, kPasswordVariable, passwordVariable);
    }
    // Without a window place the Window keys are not written.
    if (window) {
        const QRect &place = window->place;
        ini->writeString(kWindow, kLeft, QString::number(place.x()));
        ini->writeString(kWindow, kTop, QString::number(place.y()));
        ini->writeString(kWindow, kWidth, QString::number(place.width()));
        ini->writeString(kWindow, kHeight, QString::number(place.height()));
        ini->writeBool(kWindow, kMaximized, window->maximized);
    }
    // The caller learns from the returned result whether the file was written.
    return file.save(*ini);
}

} // namespace veltrum::core
