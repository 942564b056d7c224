#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

namespace veltrum::pipeline {

// The app's resource table as the R class names it: each id of the app's own
// tables (apktool's res/values/public.xml, and each split's) mapped to
// "R.<type>.<field>". Read once per run; a lookup per literal.
//
// rewrite() puts those names in place of the integer literals that the
// compiler inlined, where the literal is a whole int value: a method or
// constructor argument, an operand of == or !=, a case label, the value of
// an int declaration, of an assignment to a name this file declares int or
// to an element of an array it declares int[].
// The name the value goes to decides whether it is a resource: the known
// resource-taking methods of Android always count (getColor, setText,
// getDimensionPixelSize, ...), and so does a name with "Resource", "ResId",
// a trailing "Res" or "Id(s)" in it; a name that speaks of colour, flags,
// size, alpha, width, height, mask, padding, margin, radius, elevation or
// tint does not (setBackgroundColor(0x7f0a0051) stays); any other name, the
// app's own methods among them, counts.
class ResourceNames
{
public:
    struct Entry
    {
        QByteArray plain;     // R.id.play_button
        QByteArray qualified; // com.example.app.R.id.play_button
    };

    // What one rewrite did.
    struct Rewrite
    {
        QByteArray text;  // the whole source, changed or not
        int replaced = 0; // literals that became names
    };

    // What rewriting a tree of sources did.
    struct TreeResult
    {
        int literals = 0;  // literals that became names
        int files = 0;     // files written with names in them
        int unwritten = 0; // files that had names to take but could not be written
        bool stopped = false;
    };

    // An empty table: problem() says why there is none.
    ResourceNames() = default;

    // apktool's decoded tree: the manifest's package attribute, the base's
    // res/values/public.xml and each splits/<name>/res/values/public.xml.
    static ResourceNames fromDecodedFolder(const QString &folder);
    // The same from the texts of a manifest and of public.xml tables (the
    // first one the base's; a later table never renames an id of an earlier).
    static ResourceNames fromTables(const QByteArray &manifest, const QList<QByteArray> &publicTables);

    // Empty when the table can be used; else one sentence on why not.
    const QString &problem() const { return m_problem; }
    bool isUsable() const { return m_problem.isEmpty() && !m_entries.isEmpty(); }
    const QString &appPackage() const { return m_package; }
    qsizetype size() const { return m_entries.size(); }
    const Entry *find(quint32 id) const;

    // fileName is the source's own name: an R class (R.java, R$id.java) keeps
    // its numbers. A source that does not read as Java (a NUL byte, a comment
    // or string without its end) comes back unchanged.
    Rewrite rewrite(const QByteArray &source, const QString &fileName = QString()) const;

    // Rewrites one file in place when it gains a name, through QSaveFile so
    // that a failed write leaves it as it was; -1 when it could not be
    // read or written, else the number of names it took.
    int rewriteFile(const QString &path) const;

    // Every .java below folder (symbolic links left alone). keepGoing is
    // asked before each file; false stops the walk. read is handed each
    // file's text as it was read, before any change, so that whatever else
    // looks at every source need not read the tree again.
    using SourceReader = std::function<void(const QString &path, const QByteArray &source)>;
    TreeResult rewriteTree(const QString &folder, const std::function<bool()> &keepGoing = {},
                           const SourceReader &read = {}) const;

private:
    // rewriteFile() for a source already read.
    int rewriteRead(const QString &path, const QByteArray &source) const;

    QString m_package;
    QString m_problem;
    QHash<quint32, Entry> m_entries;
};

// The field name aapt gives a resource in the R class ('.' and '-' become
// '_'); empty when that is no Java identifier one may write (a keyword, an
// apktool placeholder, a synthetic name).
QByteArray ResourceFieldName(const QString &resourceName);

// Whether a value passed to, compared with or stored in the named method,
// variable or field may be a resource id (see ResourceNames).
bool TakesResourceId(QByteArrayView name);

} // namespace veltrum::pipeline
