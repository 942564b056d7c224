/*
 * Reads and edits INI text line by line while keeping each line as written. IniDocument splits
 * bytes into lines with their own endings and finds sections and keys without regard to case. A
 * write changes or adds only the lines it needs, so comments, order and spacing survive. IniFile
 * wraps one path: each read loads the file afresh, and each write loads it, edits it and saves it
 * whole through QSaveFile. Text is converted with the local 8-bit encoding in both directions.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QSaveFile>

#include <limits>

namespace veltrum::platform {

namespace {

bool isBlank(char c)
{
    // "\n" is not listed because lines are already split on it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

QByteArray trimmedBytes(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes.at(begin)))
        ++begin;
    while (end > begin && isBlank(bytes.at(end - 1)))
        --end;
    return bytes.mid(begin, end - begin);
}

// The section name of a header line "[name]", or nothing for other lines.
std::optional<QByteArray> sectionName(const QByteArray &line)
{
    const QByteArray text = trimmedBytes(line);
    if (!text.startsWith('['))
        return std::nullopt;
    // A header without "]" still counts, its name running to the line's end: "[ main" gives
    // "main".
    qsizetype close = text.indexOf(']');
    if (close < 0)
        close = text.size();
    return trimmedBytes(text.mid(1, close - 1));
}

bool sameName(const QByteArray &bytes, const QString &name)
{
    return QString::fromLocal8Bit(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<int> parseInteger(const QString &text)
{
    // "0x" alone has no digits and falls through to the decimal path, which refuses it.
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X')) {
        const QString digits = text.mid(2);
        // Up to eight digits, wrapping into the sign bit as a 32-bit integer does.
        if (digits.size() > 8)
            return std::nullopt;
        for (QChar c : digits) {
            if (!isHexDigit(c))
                return std::nullopt;
        }
        // "0xFFFFFFFF" gives -1 and "0x80000000" gives the smallest int.
        return static_cast<int>(digits.toUInt(nullptr, 16));
    }
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // A lone sign or empty text is not a number.
    if (i == text.size())
        return std::nullopt;
    // Every character after the sign must be a digit, so " 5", "1e3" or "12abc" give no value
    // rather than a prefix.
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text.at(j) < u'0' || text.at(j) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // Reading 64 bits first lets a value such as 3000000000 be refused instead of wrapped; a value
    // too long even for 64 bits fails through ok.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

QString cutValue(QString value)
{
    // Length counts UTF-16 units, so a pair of surrogates may take one unit less.
    if (value.size() > IniDocument::kMaxValueLength) {
        qsizetype length = IniDocument::kMaxValueLength;
        // Never leave half of a surrogate pair behind.
        if (value.at(length - 1).isHighSurrogate())
            --length;
        value.truncate(length);
    }
    return value;
}

} // namespace

// Empty bytes give no lines. A final line without a newline keeps an empty ending, so toBytes adds
// none. The first line's ending becomes the break for inserted lines.
IniDocument::IniDocument(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            m_lines.push_back({bytes.mid(start), QByteArray()});
            break;
        }
        qsizetype end = newline;
        QByteArray ending("\n");
        // A "\r" joins the ending only right before "\n"; a lone "\r" elsewhere stays in the text.
        if (end > start && bytes.at(end - 1) == '\r') {
            --end;
            ending = "\r\n";
        }
        if (m_lines.empty())
            m_lineBreak = ending;
        m_lines.push_back({bytes.mid(start, end - start), ending});
        start = newline + 1;
    }
}

std::optional<qsizetype> IniDocument::findSection(const QString &section) const
{
    // The first matching header wins, so later copies of a repeated section are never read or
    // written.
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const std::optional<QByteArray> name = sectionName(m_lines[i].text);
        if (name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

qsizetype IniDocument::sectionEnd(qsizetype sectionIndex) const
{
    qsizetype i = sectionIndex + 1;
    // A section runs to the next header line or to the end of the document.
    while (i < qsizetype(m_lines.size()) && !sectionName(m_lines[i].text))
        ++i;
    return i;
}

std::optional<qsizetype> IniDocument::findKey(qsizetype sectionIndex, const QString &key) const
{
    const qsizetype end = sectionEnd(sectionIndex);
    for (qsizetype i = sectionIndex + 1; i < end; ++i) {
        const QByteArray &text = m_lines[i].text;
        const qsizetype equals = text.indexOf('=');
        // Lines without "=" are skipped; the key is compared trimmed and without case, and its
        // first match in the section wins.
        if (equals >= 0 && sameName(trimmedBytes(text.left(equals)), key))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const std::optional<qsizetype> sectionIndex = findSection(section);
    if (!sectionIndex)
        return std::nullopt;
    const std::optional<qsizetype> keyIndex = findKey(*sectionIndex, key);
    if (!keyIndex)
        return std::nullopt;
    const QByteArray &text = m_lines[*keyIndex].text;
    // The value is everything after the first "=", trimmed; one matching pair of quotes around it
    // is removed: "\"a b\"" gives "a b", but "\"a'" stays as it is.
    QByteArray raw = trimmedBytes(text.mid(text.indexOf('=') + 1));
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.mid(1, raw.size() - 2);
    return cutValue(QString::fromLocal8Bit(raw));
}

QString IniDocument::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

int IniDocument::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return defaultValue;
    // A value that is present but cannot be parsed also falls back to the default.
    return parseInteger(*text).value_or(defaultValue);
}

bool IniDocument::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any non-zero integer is true; "true" is not an integer, so it gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniDocument::insertLine(qsizetype index, const QByteArray &text)
{
    // Appending after a last line that had no ending first gives that line the document's break,
    // or the new line would join it.
    if (index > 0 && m_lines[index - 1].ending.isEmpty())
        m_lines[index - 1].ending = m_lineBreak;
    m_lines.insert(m_lines.begin() + index, Line{text, m_lineBreak});
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    QString flat = value;
    // Line breaks become spaces, since each key must live on one line.
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    const QByteArray encodedValue = flat.toLocal8Bit();

    const std::optional<qsizetype> sectionIndex = findSection(section);
    if (!sectionIndex) {
        // A new section is set off by one blank line, unless the document is empty or already ends
        // in a blank line.
        if (!m_lines.empty() && !trimmedBytes(m_lines.back().text).isEmpty())
            insertLine(m_lines.size(), QByteArray());
        insertLine(m_lines.size(), '[' + section.toLocal8Bit() + ']');
        insertLine(m_lines.size(), key.toLocal8Bit() + '=' + encodedValue);
        return;
    }
    if (const std::optional<qsizetype> keyIndex = findKey(*sectionIndex, key)) {
        QByteArray &text = m_lines[*keyIndex].text;
        // The key keeps its spelling from the file.
        text = trimmedBytes(text.left(text.indexOf('='))) + '=' + encodedValue;
        return;
    }
    // A new key goes after the section's last non-blank line, so blank lines before the next
    // header stay below it; in a section of only blank lines it follows the header.
    qsizetype last = sectionEnd(*sectionIndex) - 1;
    while (last > *sectionIndex && trimmedBytes(m_lines[last].text).isEmpty())
        --last;
    insertLine(last + 1, key.toLocal8Bit() + '=' + encodedValue);
}

void IniDocument::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes;
    for (const Line &line : m_lines)
        bytes += line.text + line.ending;
    return bytes;
}

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

IniDocument IniFile::load() const
{
    QFile file(m_path);
    // A file that cannot be opened reads as an empty document, so every read gives its default.
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    return IniDocument(file.readAll());
}

std::optional<IniDocument> IniFile::loadForUpdate(IniWriteResult *failure) const
{
    QFile file(m_path);
    // A missing file is an empty document to write into, but an existing file that cannot be read
    // fails, so a write never replaces settings it could not read.
    if (!file.exists())
        return IniDocument();
    if (!file.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = this->failure();
        return std::nullopt;
    }
    return IniDocument(file.readAll());
}

IniWriteResult IniFile::failure() const
{
    return {false, QStringLiteral("Unable to write to %1").arg(m_path)};
}

IniWriteResult IniFile::save(const IniDocument &document) const
{
    QSaveFile file(m_path);
    // Unbuffered, so that a short write (a full disk) shows in write()'s count:
    // commit() would ignore a failure of its final flush and keep a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure();
    const QByteArray bytes = document.toBytes();
    if (file.write(bytes) != bytes.size()) {
        // cancelWriting drops the temporary copy and leaves the old file untouched.
        file.cancelWriting();
        return failure();
    }
    // Until commit renames the finished copy over the old one, readers still see the old content.
    if (!file.commit())
        return failure();
    return {};
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    // Each call loads and parses the whole file again; to read several keys from one state of the
    // file, use load() once.
    return load().readString(section, key, defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return load().readInteger(section, key, defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return load().readBool(section, key, defaultValue);
}

IniWriteResult IniFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    IniWriteResult result;
    // loadForUpdate fills result only when it fails.
    std::optional<IniDocument> document = loadForUpdate(&result);
    if (!document)
        return result;
    document->writeString(section, key, value);
    return save(*document);
}

IniWriteResult IniFile::writeBool(const QString &section, const QString &key, bool value) const
{
    // "1" or "0" reads back through readInteger as true or false.
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace veltrum::platform
