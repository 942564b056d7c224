#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace veltrum::platform {

// The outcome of writing an INI file; message is "Unable to write to <path>".
struct IniWriteResult
{
    bool ok = true;
    QString message;
};

// An INI file's bytes, held line by line exactly as they were read, so that
// a rewrite changes only the lines of the keys that were set.
//
// Rules, as the Windows profile functions keep them:
// - section and key names match without regard to case; the first matching
//   section and, in it, the first matching key win;
// - a read value loses the blanks around it and one pair of enclosing
//   quotes (single or double), and is cut to 2,047 characters;
// - a new key goes after the last non-blank line of its section, a new
//   section (preceded by one blank line) at the end of the file;
// - new lines take the line break of the file's first line (CR LF or LF);
//   a file without any line break gets LF.
// The text is 8-bit: names and values are converted with the locale's
// encoding, every other byte of the file is kept as it was.
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray &bytes);

    std::optional<QString> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // The value taken as an integer: decimal with an optional sign, or
    // hexadecimal after "0x"/"0X"; anything else gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Line breaks inside the value are written as blanks: one would
    // otherwise end the line and smuggle further keys or sections in.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeBool(const QString &section, const QString &key, bool value);

    QByteArray toBytes() const;
    QByteArray lineBreak() const { return m_lineBreak; }

    static constexpr int kMaxValueLength = 2047;

private:
    struct Line
    {
        QByteArray text;  // without its line break
        QByteArray ending; // "\n", "\r\n", or empty for a last line without one
    };

    std::optional<qsizetype> findSection(const QString &section) const;
    // The key's line within the section that starts at line sectionIndex.
    std::optional<qsizetype> findKey(qsizetype sectionIndex, const QString &key) const;
    qsizetype sectionEnd(qsizetype sectionIndex) const;
    void insertLine(qsizetype index, const QByteArray &text);

    std::vector<Line> m_lines;
    QByteArray m_lineBreak = "\n";
};

// An INI file on disk. Each single read goes to the file and each single
// write rewrites it, as the profile functions do; load() and save() let a
// caller read once and write once for a group of keys.
//
// Writes replace the file atomically (a temporary file beside it, then a
// rename), so a failed write leaves the old file whole.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // A file that is missing or cannot be read gives an empty document.
    IniDocument load() const;
    [[nodiscard]] IniWriteResult save(const IniDocument &document) const;

    // Reads the file for a change: fails when the file exists but cannot be
    // read, since saving the empty stand-in would drop what it holds.
    std::optional<IniDocument> loadForUpdate(IniWriteResult *failure) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    [[nodiscard]] IniWriteResult writeString(const QString &section, const QString &key, const QString &value) const;
    [[nodiscard]] IniWriteResult writeBool(const QString &section, const QString &key, bool value) const;

private:
    IniWriteResult failure() const;

    QString m_path;
};

} // namespace veltrum::platform
