#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace veltrum::discovery {

// One token of Java text. Comments, white space, strings and numbers are
// left out (a name inside a string is no reference), so a word search over
// the tokens sees code only.
struct JavaToken
{
    enum class Kind { Identifier, Symbol };
    Kind kind = Kind::Symbol;
    int start = 0;  // in QString units of the text
    int length = 0;
};

struct JavaImport
{
    QString name;       // "a.b.C", or "a.b" for "import a.b.*;"
    bool onDemand = false;
    bool isStatic = false;
};

// A class, interface, enum or record declared in the file.
struct JavaTypeDeclaration
{
    QString name;          // simple name
    QString nameInFile;    // "Outer.Inner" for a nested type
    int nameToken = 0;     // index of the name's token
    int bodyOpen = -1;     // token index of its "{", -1 when none was found
    int bodyClose = -1;    // token index of the matching "}" (or the last token)
    QString superclass;    // as written after "extends", generics dropped; empty when none
};

// A name declared with a type before it: a field, a local, a parameter, or a
// method (then isMethod).
struct JavaDeclaration
{
    QString name;
    QString type;          // "a.b.C" or "C", generics and "[]" dropped; empty for constructors
    int nameToken = 0;
    int depth = 0;         // braces open around it
    int parens = 0;        // parentheses open around it: a parameter has some
    bool isMethod = false;
};

// The shape of one Java file as far as going to a declaration needs it. The
// scan is textual, not a parser: it reads what javac-shaped, decompiled code
// says in the usual way and accepts that odd code may be missed.
class JavaSource
{
public:
    explicit JavaSource(QString text);

    const QString &text() const { return m_text; }
    const QList<JavaToken> &tokens() const { return m_tokens; }
    QStringView tokenText(int index) const;
    bool isIdentifier(int index) const;
    bool isSymbol(int index, QChar symbol) const;

    QString packageName() const { return m_package; }
    const QList<JavaImport> &imports() const { return m_imports; }
    const QList<JavaTypeDeclaration> &types() const { return m_types; }
    const QList<JavaDeclaration> &declarations() const { return m_declarations; }

    // The token that holds offset, or ends right at it (a caret just after a
    // word); -1 when none is an identifier there.
    int identifierAt(int offset) const;
    // The innermost type whose body holds the token; -1 when none.
    int enclosingType(int token) const;
    // Token index of the "{" that opens the block holding the token; -1 at top level.
    int enclosingBrace(int token) const { return m_enclosingBrace.value(token, -1); }
    int matchingBrace(int openToken) const { return m_matchingBrace.value(openToken, -1); }

    // Reserved words, primitive types and the literals true, false, null.
    static bool isKeyword(QStringView word);

    // 0-based line and column (QString units) of a text offset.
    void lineColumn(int offset, int *line, int *column) const;
    // The text offset of a 0-based line and column; clamped to the text.
    int offsetOf(int line, int column) const;

private:
    void tokenize();
    void outline();
    // The type written before token `before` (which ends it), read
    // backwards over "[]" and "<...>" and dotted names; empty when the
    // tokens there are no type.
    QString typeEndingAt(int last) const;

    QString m_text;
    QList<JavaToken> m_tokens;
    QList<int> m_enclosingBrace;
    QList<int> m_matchingBrace;
    QList<int> m_depth;
    QList<int> m_parens;
    QList<int> m_lineStarts;
    QString m_package;
    QList<JavaImport> m_imports;
    QList<JavaTypeDeclaration> m_types;
    QList<JavaDeclaration> m_declarations;
};

// Reads a source file as the editor shows it: UTF-8 when it is valid UTF-8,
// else one Latin-1 character per byte. Empty and ok=false when unreadable.
QString ReadJavaText(const QString &path, bool *ok = nullptr);

} // namespace veltrum::discovery
