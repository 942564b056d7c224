/*
 * Manages apktool's framework folder under the tool folder. It lists the installed framework
 * files, installs an APK through apktool's "if" command, and removes a file by name. It also
 * judges from an APK's resources.arsc whether the APK looks like a framework. The table reader
 * walks the chunk headers, checking each one's sizes against the bytes that hold it, and collects
 * the package ids and the number of public type-spec entries. FrameworkDoubt turns those facts
 * into a question, or an empty string when there is nothing to doubt.
 */
#include "pipeline/frameworks.h"

#include "pipeline/consolerunner.h"
#include "platform/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <atomic>

namespace veltrum::pipeline {

namespace {

// apktool's own file names: the package id, optionally a tag. Nothing else,
// so that no name given to remove can point anywhere but at one of these.
const QRegularExpression kFrameworkName(
    QStringLiteral("^([0-9]{1,3})(-[A-Za-z0-9_][A-Za-z0-9_.]{0,63})?$"));
// RemoveFramework refuses this name.
const QString kPlatformFramework = QStringLiteral("1");

// The chunk kinds of a resources table that matter here.
constexpr quint16 kTableChunk = 0x0002;
constexpr quint16 kPackageChunk = 0x0200;
constexpr quint16 kTypeSpecChunk = 0x0202;
constexpr quint32 kSpecPublic = 0x40000000;
constexpr quint8 kAppPackageId = 0x7f;
// A platform's own table is a few MB; a table past this is read no further.
constexpr qint64 kMaxTableBytes = 64LL * 1024 * 1024;

// One chunk's header, bounds-checked against the bytes it lies in.
struct Chunk
{
    quint16 type = 0;
    quint16 headerSize = 0;
    quint32 size = 0;
};

// Needs 8 header bytes. The header size must be at least 8 and no larger than the chunk, and the
// chunk must end within end. Those checks let the callers' loops, which add chunk.size, always
// move forward and stay inside.
bool readChunk(const QByteArray &bytes, qsizetype offset, qsizetype end, Chunk &chunk)
{
    if (offset < 0 || end - offset < 8)
        return false;
    const auto *at = reinterpret_cast<const uchar *>(bytes.constData()) + offset;
    chunk = {qFromLittleEndian<quint16>(at), qFromLittleEndian<quint16>(at + 2),
             qFromLittleEndian<quint32>(at + 4)};
    return chunk.headerSize >= 8 && chunk.headerSize <= chunk.size && chunk.size <= quint64(end - offset);
}

// Unchecked read; callers keep offset + 4 inside a chunk that readChunk has already accepted.
quint32 readWord(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()) + offset);
}

// The public flags of one type spec chunk at offset.
qint64 countPublic(const QByteArray &table, qsizetype offset, const Chunk &spec)
{
    // A header under 16 bytes does not contain the entry count at offset 12.
    if (spec.headerSize < 16)
        return 0;
    const quint32 entries = readWord(table, offset + 12);
    // The entry words must fit the chunk body. For example, size 56 with headerSize 16 allows at
    // most 10 entries. Each word with the public bit set counts.
    if (entries > (spec.size - spec.headerSize) / 4)
        return 0;
    qint64 count = 0;
    for (quint32 i = 0; i < entries; ++i)
        if (readWord(table, offset + spec.headerSize + 4 * qsizetype(i)) & kSpecPublic)
            ++count;
    return count;
}

} // namespace

ResourceTableFacts ReadResourceTableFacts(const QByteArray &table)
{
    ResourceTableFacts facts;
    Chunk top;
    if (!readChunk(table, 0, table.size(), top) || top.type != kTableChunk)
        return facts;
    facts.readable = true;
    // Bytes past the size the table header declares are ignored.
    const qsizetype tableEnd = top.size;
    for (qsizetype offset = top.headerSize; offset < tableEnd;) {
        Chunk chunk;
        // A bad chunk ends the walk; what was gathered so far is kept and readable stays true.
        if (!readChunk(table, offset, tableEnd, chunk))
            break;
        // The package id sits at offset 8, so it is read only when the header reaches at least 12
        // bytes.
        if (chunk.type == kPackageChunk && chunk.headerSize >= 12) {
            facts.packageIds.append(int(readWord(table, offset + 8)));
            const qsizetype packageEnd = offset + chunk.size;
            for (qsizetype inner = offset + chunk.headerSize; inner < packageEnd;) {
                Chunk child;
                if (!readChunk(table, inner, packageEnd, child))
                    break;
                if (child.type == kTypeSpecChunk)
                    facts.publicEntries += countPublic(table, inner, child);
                inner += child.size;
            }
        }
        offset += chunk.size;
    }
    return facts;
}

QString FrameworkDoubt(const QString &apk)
{
    const platform::ZipArchive archive(apk);
    // The table is requested from the archive with kMaxTableBytes as its limit. An unreadable
    // table or one with no package gives no doubt.
    const ResourceTableFacts facts =
        ReadResourceTableFacts(archive.readStart(QStringLiteral("resources.arsc"), kMaxTableBytes));
    if (!facts.readable || facts.packageIds.isEmpty())
        return {};
    const QString name = QFileInfo(apk).fileName();
    if (facts.packageIds.contains(kAppPackageId))
        return QStringLiteral("%1 is an ordinary app (package id 127), not a framework: other apps do not "
                              "refer to its resources. Install it as a framework anyway?")
            .arg(name);
    // The message names only the first package id.
    if (facts.publicEntries == 0)
        return QStringLiteral("%1 declares no resources that other packages can use (package id %2), so "
                              "no app decodes better with it. Install it as a framework anyway?")
            .arg(name)
            .arg(facts.packageIds.constFirst());
    return {};
}

QString FrameworkFolder(const QString &toolFolder)
{
    return QDir::cleanPath(toolFolder + QStringLiteral("/framework"));
}

QList<FrameworkFile> ListFrameworks(const QString &toolFolder)
{
    // Only *.apk files whose base name matches the framework pattern are listed. The suffix test
    // keeps exactly "apk". For example, "36-vendor.apk" gives name "36-vendor" and id 36. The list
    // is sorted by id, then by name.
    QList<FrameworkFile> found;
    const QDir folder(FrameworkFolder(toolFolder));
    const QFileInfoList entries = folder.entryInfoList({QStringLiteral("*.apk")}, QDir::Files,
                                                       QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.completeBaseName();
        const QRegularExpressionMatch match = kFrameworkName.match(name);
        if (!match.hasMatch() || entry.suffix() != QLatin1String("apk"))
            continue;
        found.append({name, match.captured(1).toInt(), entry.fileName(), entry.size()});
    }
    std::stable_sort(found.begin(), found.end(), [](const FrameworkFile &a, const FrameworkFile &b) {
        return a.packageId != b.packageId ? a.packageId < b.packageId : a.name < b.name;
    });
    return found;
}

FrameworkChange AddFramework(const QString &toolFolder, const QString &apk,
                             const std::function<void()> &pump)
{
    FrameworkChange change;
    const QFileInfo info(apk);
    if (!info.isFile()) {
        change.message = QStringLiteral("No such file: ") + apk;
        return change;
    }
    if (!QFileInfo(toolFolder + QStringLiteral("/apktool.jar")).isFile()) {
        change.message = QStringLiteral("No apktool.jar in ") + toolFolder;
        return change;
    }
    if (!QDir().mkpath(FrameworkFolder(toolFolder))) {
        change.message = QStringLiteral("Could not creat directory. ") + FrameworkFolder(toolFolder);
        return change;
    }
    // Nothing ever sets this stop flag, so the install runs until apktool exits. Each output row
    // is split into lines and the blank ones are dropped.
    std::atomic_bool never{false};
    ConsoleRunner runner(
        [&change](const OutputLine &row) {
            for (const QString &line : row.text.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    change.toolOutput.append(line);
        },
        [&pump] {
            if (pump)
                pump();
        },
        never);
    // An absolute path never passes for one of apktool's options.
    const RunResult result = runner.run(
        QStringLiteral("java"),
        {QStringLiteral("-Xmx512m"), QStringLiteral("-jar"), QStringLiteral("apktool.jar"),
         QStringLiteral("if"), QStringLiteral("-p"), QStringLiteral("framework"),
         info.absoluteFilePath()},
        toolFolder, QStringLiteral("apktool"));

    // The last "Framework installed to:" line wins. Only its file name is kept, and it is looked
    // up in this tool folder's framework folder.
    static const QRegularExpression installed(QStringLiteral("Framework installed to: (.+)$"));
    QString fileName;
    for (const QString &line : std::as_const(change.toolOutput)) {
        const QRegularExpressionMatch match = installed.match(line.trimmed());
        if (match.hasMatch())
            fileName = QFileInfo(match.captured(1)).fileName();
    }
    const QString target = FrameworkFolder(toolFolder) + QLatin1Char('/') + fileName;
    // Success needs a good exit, a reported file name, and that file present.
    if (!result.succeeded() || fileName.isEmpty() || !QFileInfo(target).isFile()) {
        // apktool's own words are the innermost cause on its exception's line.
        QString said = change.toolOutput.isEmpty() ? QStringLiteral("apktool printed nothing")
                                                   : change.toolOutput.last().trimmed();
        // Takes the text after the last "Exception: " on a line, from the first line that has one.
        // For example, "A.Exception: B.Exception: cannot read" gives "cannot read". Without such a
        // line, the last output line is used.
        static const QRegularExpression cause(QStringLiteral("Exception: (?!.*Exception: )(.+)$"));
        for (const QString &line : std::as_const(change.toolOutput)) {
            const QRegularExpressionMatch match = cause.match(line);
            if (match.hasMatch()) {
                said = match.captured(1).trimmed();
                break;
            }
        }
        change.message = QStringLiteral("apktool could not install %1 as a framework: %2")
                             .arg(info.fileName(), said);
        return change;
    }
    const QString name = QFileInfo(fileName).completeBaseName();
    change.ok = true;
    // The package id is the part of the file name before the first '-', e.g. "36" for
    // "36-vendor.apk".
    change.message = QStringLiteral("Installed %1 as framework/%2 (package id %3)")
                         .arg(info.fileName(), fileName, name.section(QLatin1Char('-'), 0, 0));
    return change;
}

FrameworkChange RemoveFramework(const QString &toolFolder, const QString &name)
{
    FrameworkChange change;
    // The name must match the framework pattern, so the path built below can only point at a file
    // in the framework folder.
    if (!kFrameworkName.match(name).hasMatch()) {
        change.message = QStringLiteral("Not a framework name: '%1' (a package id such as 36, "
                                        "or id-tag such as 36-vendor)")
                             .arg(name);
        return change;
    }
    if (name == kPlatformFramework) {
        change.message = QStringLiteral("framework/1.apk is the platform framework apktool needs; "
                                        "it stays");
        return change;
    }
    const QString fileName = name + QStringLiteral(".apk");
    const QString path = FrameworkFolder(toolFolder) + QLatin1Char('/') + fileName;
    const QFileInfo info(path);
    // A symbolic link is accepted even if it is broken, so removal deletes the link itself.
    if (!info.isFile() && !info.isSymLink()) {
        change.message = QStringLiteral("No framework %1 in %2").arg(name, FrameworkFolder(toolFolder));
        return change;
    }
    if (!QFile::remove(path)) {
        change.message = QStringLiteral("Could not remove ") + path;
        return change;
    }
    change.ok = true;
    change.message = QStringLiteral("Removed framework/") + fileName;
    return change;
}

} // namespace veltrum::pipeline
