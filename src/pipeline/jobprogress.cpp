#include "pipeline/jobprogress.h"

#include "platform/ziparchive.h"

#include <QRegularExpression>
#include <QtEndian>

namespace veltrum::pipeline {

namespace {

// The leading number of a row such as "25000 classes processed".
qint64 leadingNumber(QStringView row, QStringView rest)
{
    if (!row.endsWith(rest))
        return -1;
    bool ok = false;
    const qint64 number = row.first(row.size() - rest.size()).toLongLong(&ok);
    return ok && number >= 0 ? number : -1;
}

const QRegularExpression &translatedAtTheEnd()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+) classes translated successfully, (\\d+) classes had errors$"));
    return pattern;
}

const QRegularExpression &fromTheCache()
{
    static const QRegularExpression pattern(QStringLiteral("^jad: ([\\d,]+) of ([\\d,]+) classes from the cache$"));
    return pattern;
}

bool isDexEntry(const QString &name)
{
    static const QRegularExpression dex(QStringLiteral("^classes\\d*\\.dex$"));
    return dex.match(name).hasMatch();
}

} // namespace

namespace {

QString partOf(const ToolProgress &tool)
{
    QString text = tool.name;
    if (tool.total > 0)
        text += QStringLiteral(" - %1 / %2 %3").arg(tool.done).arg(tool.total).arg(tool.unit);
    return text;
}

} // namespace

QString JobProgress::text() const
{
    const QString place = packages > 0 ? QStringLiteral("package %1 of %2").arg(package).arg(packages) : QString();
    if (!isActive())
        return place;
    const QString steps = !alongside.isActive()
        ? QStringLiteral("step %1 of %2: ").arg(step).arg(stepCount) + partOf(*this)
        : QStringLiteral("steps %1\u2013%2 of %3: ")
                .arg(qMin(step, alongside.step))
                .arg(qMax(step, alongside.step))
                .arg(stepCount)
            + partOf(*this) + QStringLiteral(", ") + partOf(alongside);
    return place.isEmpty() ? steps : place + QStringLiteral(", ") + steps;
}

StepProgress::StepProgress(Tool tool, int step, qint64 total)
    : m_tool(tool)
{
    m_progress.step = step;
    m_progress.total = total;
    switch (tool) {
    case Tool::Dex2jar:
        m_progress.name = QStringLiteral("dex2jar");
        m_progress.unit = QStringLiteral("classes converted");
        break;
    case Tool::Apktool:
        m_progress.name = QStringLiteral("apktool");
        m_progress.unit = QStringLiteral("dex files disassembled");
        break;
    case Tool::Jad:
        m_progress.name = QStringLiteral("jad");
        m_progress.unit = QStringLiteral("source files");
        break;
    }
}

void StepProgress::startAnotherRun()
{
    m_doneBefore += m_progress.done;
    m_totalBefore += m_progress.total;
    m_progress.done = 0;
    m_progress.total = 0;
    m_countsCached = false;
}

void StepProgress::countEarlierRun(qint64 done)
{
    m_doneBefore += done;
    m_totalBefore += done;
}

ToolProgress StepProgress::progress() const
{
    ToolProgress progress = m_progress;
    progress.done += m_doneBefore;
    progress.total += m_totalBefore;
    return progress;
}

bool StepProgress::take(QStringView row)
{
    const ToolProgress before = m_progress;
    switch (m_tool) {
    case Tool::Dex2jar:
        // "1000 classes processed", every thousand classes, and at its end
        // "25072 classes translated successfully, 0 classes had errors".
        if (const qint64 n = leadingNumber(row, u" classes processed"); n >= 0) {
            m_progress.done = n;
        } else if (row.contains(u" translated successfully, ")) {
            const QRegularExpressionMatch end = translatedAtTheEnd().match(row.toString());
            if (end.hasMatch())
                m_progress.done = end.capturedView(1).toLongLong() + end.capturedView(2).toLongLong();
        }
        break;
    case Tool::Apktool:
        // "I: Baksmaling classes2.dex...", once per dex file.
        if (row.startsWith(u"I: Baksmaling classes") && row.contains(u".dex"))
            ++m_progress.done;
        break;
    case Tool::Jad:
        // With the cache, first "jad: 9,412 of 10,418 classes from the cache":
        // the bar counts every source file, those from the cache done at
        // once. Then "jad: 23000 classes to decompile in 12 batches (...)"
        // (the rest) and "Decompiling com/example/Main..." for each class.
        if (row.startsWith(u"Decompiling ")) {
            ++m_progress.done;
        } else if (const QRegularExpressionMatch cached = fromTheCache().match(row.toString()); cached.hasMatch()) {
            m_progress.done = cached.captured(1).remove(u',').toLongLong();
            m_progress.total = cached.captured(2).remove(u',').toLongLong();
            m_countsCached = true;
        } else if (row.startsWith(u"jad: ") && !m_countsCached) {
            const QStringView rest = row.sliced(5);
            const qsizetype space = rest.indexOf(u' ');
            if (space > 0 && rest.sliced(space).startsWith(u" classes to decompile")) {
                bool ok = false;
                const qint64 total = rest.first(space).toLongLong(&ok);
                if (ok && total >= 0) {
                    m_progress.total = total;
                    m_progress.done = 0;
                }
            }
        }
        break;
    }
    // A retried batch names its classes again; the bar never runs past its end.
    if (m_progress.total > 0 && m_progress.done > m_progress.total)
        m_progress.done = m_progress.total;
    return m_progress != before;
}

bool IsToolFailureRow(QStringView row)
{
    return row.startsWith(u"jad: ") && row.contains(u"ran out of memory");
}

DexCensus CountDexClasses(const QString &apkPath)
{
    // class_defs_size, a little-endian uint32 at 0x60 of the 0x70-byte header.
    constexpr qint64 kHeaderSize = 0x70;
    constexpr qint64 kClassDefsSize = 0x60;
    constexpr qint64 kClassDefItemSize = 32;
    DexCensus census;
    const platform::ZipArchive apk(apkPath);
    const QList<platform::ZipEntryInfo> entries = apk.entryInfos();
    for (const platform::ZipEntryInfo &entry : entries) {
        if (!isDexEntry(entry.name))
            continue;
        const QByteArray header = apk.readStart(entry.name, kHeaderSize);
        if (header.size() < kHeaderSize || !header.startsWith("dex\n"))
            continue;
        ++census.dexFiles;
        // A damaged header may claim billions of classes; the dex-to-jar
        // step leaves such a dex out, and so does the count.
        const qint64 classes = qFromLittleEndian<quint32>(header.constData() + kClassDefsSize);
        if (kHeaderSize + classes * kClassDefItemSize <= entry.size)
            census.classes += classes;
    }
    return census;
}

} // namespace veltrum::pipeline
