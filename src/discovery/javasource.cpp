/*
 * Turns one Java file's text into tokens and an outline that other code reads to find
 * declarations. The constructor does all the work once: it records where each line starts, then
 * tokenize() keeps only identifiers and one-character symbols, then outline() makes several passes
 * over those tokens. The first pass records, for each token, its enclosing brace, brace depth and
 * parenthesis count, and pairs up braces. Later passes read the package, the imports and the type
 * declarations, build nested type names, and collect typed declarations. After construction, every
 * query only reads these tables and converts between offsets and lines.
 */
#include "discovery/javasource.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace veltrum::discovery {

namespace {

// Java lets '_' and '$' start and continue a name, so "a$b" reads as one identifier token.
bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Used both to skip words that can never be a declared name and to spot the word before a
// constructor's name.
const QSet<QString> &modifiers()
{
    static const QSet<QString> set{"public", "protected", "private", "static", "final", "abstract",
                                   "synchronized", "native", "transient", "volatile", "strictfp",
                                   "default", "sealed", "non-sealed"};
    return set;
}

// Keywords that can never stand where a type does.
const QSet<QString> &nonTypeKeywords()
{
    // typeEndingAt rejects these words, so in "return x;" the name x gets no type and is not taken
    // as a declaration.
    static const QSet<QString> set{
        "abstract", "assert", "break", "case", "catch", "class", "const", "continue", "default",
        "do", "else", "enum", "extends", "final", "finally", "for", "goto", "if", "implements",
        "import", "instanceof", "interface", "native", "new", "package", "private", "protected",
        "public", "return", "static", "strictfp", "super", "switch", "synchronized", "this",
        "throw", "throws", "transient", "try", "volatile", "while", "true", "false", "null",
        "yield"};
    return set;
}

} // namespace

bool JavaSource::isKeyword(QStringView word)
{
    // Primitives are kept out of nonTypeKeywords, so in "int x;" the name x still gets the type
    // "int".
    static const QSet<QString> primitives{"void", "boolean", "byte", "char", "short", "int", "long", "float", "double"};
    const QString w = word.toString();
    return nonTypeKeywords().contains(w) || modifiers().contains(w) || primitives.contains(w);
}

JavaSource::JavaSource(QString text) : m_text(std::move(text))
{
    m_lineStarts.append(0);
    for (int i = 0; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < m_text.size() && m_text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            m_lineStarts.append(i + 1);
        } else if (c == QLatin1Char('\n')) {
            m_lineStarts.append(i + 1);
        }
    }
    // outline() reads m_tokens, so it must run after tokenize().
    tokenize();
    outline();
}

void JavaSource::tokenize()
{
    const QString &t = m_text;
    const int n = int(t.size());
    int i = 0;
    // The scan skips an escaped character after a backslash and stops at a newline, so an unclosed
    // literal never swallows the rest of the file. The final ++i steps past the closing quote or
    // that newline.
    auto skipQuoted = [&](QChar quote) {
        // Text blocks ("""...""") end at the next three quotes.
        if (quote == QLatin1Char('"') && t.mid(i, 3) == QLatin1String("\"\"\"")) {
            const int end = int(t.indexOf(QLatin1String("\"\"\""), i + 3));
            i = end < 0 ? n : end + 3;
            return;
        }
        ++i;
        while (i < n && t.at(i) != quote && t.at(i) != QLatin1Char('\n')) {
            if (t.at(i) == QLatin1Char('\\'))
                ++i;
            ++i;
        }
        ++i;
    };
    while (i < n) {
        const QChar c = t.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && t.at(i + 1) == QLatin1Char('/')) {
            while (i < n && t.at(i) != QLatin1Char('\n') && t.at(i) != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && t.at(i + 1) == QLatin1Char('*')) {
            const int end = int(t.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            skipQuoted(c);
        } else if (c.isDigit()) {
            // A number runs on over letters and dots, so "0x1F" or "1.5f" is skipped whole and
            // never leaves "x1F" or "f" behind as an identifier.
            while (i < n && (isIdentifierPart(t.at(i)) || t.at(i) == QLatin1Char('.')))
                ++i;
        } else if (isIdentifierStart(c)) {
            const int start = i;
            while (i < n && isIdentifierPart(t.at(i)))
                ++i;
            m_tokens.append({JavaToken::Kind::Identifier, start, i - start});
        } else {
            // Every other character becomes its own token, so ">>" is two '>' tokens and each
            // closing of a generic list can be counted on its own.
            m_tokens.append({JavaToken::Kind::Symbol, i, 1});
            ++i;
        }
    }
}

QStringView JavaSource::tokenText(int index) const
{
    // An index out of range gives an empty view, so callers may look one or two tokens past either
    // end without checking first.
    if (index < 0 || index >= m_tokens.size())
        return {};
    const JavaToken &token = m_tokens.at(index);
    return QStringView(m_text).mid(token.start, token.length);
}

bool JavaSource::isIdentifier(int index) const
{
    return index >= 0 && index < m_tokens.size() && m_tokens.at(index).kind == JavaToken::Kind::Identifier;
}

bool JavaSource::isSymbol(int index, QChar symbol) const
{
    // Symbol tokens are always one character long, so comparing their first character is enough.
    return index >= 0 && index < m_tokens.size() && m_tokens.at(index).kind == JavaToken::Kind::Symbol
           && m_text.at(m_tokens.at(index).start) == symbol;
}

// Works from last back toward the type's first token. For example, "Map<String, List<Integer>>[]
// m" with last on ']' steps over "[]". It then counts the two '>' up to the '<' after Map and
// returns "Map", because generic arguments are dropped.
QString JavaSource::typeEndingAt(int last) const
{
    int j = last;
    while (isSymbol(j, QLatin1Char(']')) && isSymbol(j - 1, QLatin1Char('[')))
        j -= 2;
    // This covers the varargs "String... args", which tokenizes as three '.' symbols.
    if (isSymbol(j, QLatin1Char('.')) && isSymbol(j - 1, QLatin1Char('.')) && isSymbol(j - 2, QLatin1Char('.')))
        j -= 3;
    if (isSymbol(j, QLatin1Char('>'))) {
        // Only what a type argument list holds; an expression such as
        // "a < b && c > d" is no type.
        int depth = 0;
        // The scan walks back, adding one for each '>' and taking one away for each '<', until the
        // '<' that opens the outermost list.
        for (; j >= 0; --j) {
            if (isSymbol(j, QLatin1Char('>'))) {
                ++depth;
            } else if (isSymbol(j, QLatin1Char('<'))) {
                if (--depth == 0)
                    break;
            } else if (!isIdentifier(j)) {
                const QChar c = m_text.at(m_tokens.at(j).start);
                if (!QStringLiteral(".,?[]@").contains(c))
                    return {};
            }
        }
        if (j < 0)
            return {};
        --j;
    }
    // A keyword before the name means there is no type. In "return x;" the token before x is
    // "return".
    if (!isIdentifier(j) || nonTypeKeywords().contains(tokenText(j).toString()))
        return {};
    // "@Inject foo;" names an annotation, not a type.
    if (isSymbol(j - 1, QLatin1Char('@')))
        return {};
    QString type = tokenText(j).toString();
    // The dotted prefix is kept, so "java.util.List" stays whole.
    while (isSymbol(j - 1, QLatin1Char('.')) && isIdentifier(j - 2)) {
        j -= 2;
        type.prepend(tokenText(j).toString() + QLatin1Char('.'));
    }
    return type;
}

void JavaSource::outline()
{
    const int n = int(m_tokens.size());
    m_enclosingBrace.resize(n);
    m_matchingBrace.fill(-1, n);
    m_depth.resize(n);
    m_parens.resize(n);
    QList<int> open;
    int parens = 0;
    for (int i = 0; i < n; ++i) {
        // The values are stored before this token's own effect is applied. So a '{' gets the depth
        // and enclosing brace from outside it, and since a '}' has its depth reset after the pop,
        // both braces of a pair share one depth.
        m_enclosingBrace[i] = open.isEmpty() ? -1 : open.back();
        m_depth[i] = int(open.size());
        m_parens[i] = parens;
        if (isSymbol(i, QLatin1Char('(')))
            ++parens;
        else if (isSymbol(i, QLatin1Char(')')) && parens > 0)
            --parens;
        if (isSymbol(i, QLatin1Char('{'))) {
            open.append(i);
        } else if (isSymbol(i, QLatin1Char('}')) && !open.isEmpty()) {
            m_matchingBrace[open.back()] = i;
            m_matchingBrace[i] = open.back();
            open.removeLast();
            m_depth[i] = int(open.size());
        }
    }
    // A file cut short still has its types: an unclosed body runs to the end.
    for (int brace : open)
        m_matchingBrace[brace] = n - 1;

    // Reads "a.b.C" from j and leaves j one past the last name. If j does not start on an
    // identifier, the result is empty and j still moves on by one.
    auto dottedNameFrom = [this](int &j) {
        QString name;
        while (isIdentifier(j)) {
            name += tokenText(j);
            if (isSymbol(j + 1, QLatin1Char('.')) && isIdentifier(j + 2)) {
                name += QLatin1Char('.');
                j += 2;
            } else {
                break;
            }
        }
        ++j;
        return name;
    };

    for (int i = 0; i < n; ++i) {
        if (!isIdentifier(i))
            continue;
        const QStringView word = tokenText(i);
        // Only the first package word at top level, and only one seen before any type, is taken.
        if (m_depth[i] == 0 && word == QLatin1String("package") && m_package.isEmpty() && m_types.isEmpty()) {
            int j = i + 1;
            m_package = dottedNameFrom(j);
            continue;
        }
        if (m_depth[i] == 0 && word == QLatin1String("import")) {
            JavaImport import;
            int j = i + 1;
            // tokenText gives an empty view past the end, so an "import" as the last token is
            // handled.
            if (tokenText(j) == QLatin1String("static")) {
                import.isStatic = true;
                ++j;
            }
            import.name = dottedNameFrom(j);
            // j stands after the last name; ".*" may follow it.
            if (isSymbol(j, QLatin1Char('.')) && isSymbol(j + 1, QLatin1Char('*')))
                import.onDemand = true;
            if (!import.name.isEmpty())
                m_imports.append(import);
            continue;
        }
        const bool typeKeyword = word == QLatin1String("class") || word == QLatin1String("interface")
                                 || word == QLatin1String("enum") || word == QLatin1String("record");
        // The check for a preceding '.' keeps "Foo.class" from being read as a declaration of a
        // class.
        if (typeKeyword && isIdentifier(i + 1) && !isSymbol(i - 1, QLatin1Char('.'))) {
            // "record" is only a contextual keyword, so it counts only when the name after it is
            // followed by '(' or '<'.
            if (word == QLatin1String("record") && !isSymbol(i + 2, QLatin1Char('('))
                && !isSymbol(i + 2, QLatin1Char('<')))
                continue;
            JavaTypeDeclaration type;
            type.name = tokenText(i + 1).toString();
            type.nameToken = i + 1;
            int parens = 0;
            // The loop counts parentheses so that the ';' and '{' inside a record's component list
            // do not end the search. A ';' at level 0 means the type has no body.
            for (int j = i + 2; j < n; ++j) {
                if (isSymbol(j, QLatin1Char('(')))
                    ++parens;
                else if (isSymbol(j, QLatin1Char(')')))
                    --parens;
                else if (parens == 0 && isSymbol(j, QLatin1Char(';')))
                    break;
                else if (parens == 0 && isSymbol(j, QLatin1Char('{'))) {
                    type.bodyOpen = j;
                    type.bodyClose = m_matchingBrace[j];
                    break;
                } else if (parens == 0 && type.superclass.isEmpty() && tokenText(j) == QLatin1String("extends")) {
                    int k = j + 1;
                    type.superclass = dottedNameFrom(k);
                }
            }
            m_types.append(type);
            continue;
        }
    }
    // Nested names, from the bodies that hold each type's name.
    for (JavaTypeDeclaration &type : m_types) {
        QString name = type.name;
        int at = type.nameToken;
        for (int outer = enclosingType(at); outer >= 0; outer = enclosingType(m_types.at(outer).nameToken))
            name.prepend(m_types.at(outer).name + QLatin1Char('.'));
        type.nameInFile = name;
    }

    // Declarations: a name with a type before it and, after it, what ends a
    // declarator (or "(" for a method, at a type body's own level).
    for (int i = 0; i < n; ++i) {
        if (!isIdentifier(i))
            continue;
        const QString word = tokenText(i).toString();
        if (nonTypeKeywords().contains(word) || modifiers().contains(word))
            continue;
        const bool call = isSymbol(i + 1, QLatin1Char('('));
        // "==" is a comparison, not an initialiser. The ':' case covers "for (String s : list)".
        const bool declarator = (isSymbol(i + 1, QLatin1Char('=')) && !isSymbol(i + 2, QLatin1Char('=')))
                                || isSymbol(i + 1, QLatin1Char(';')) || isSymbol(i + 1, QLatin1Char(','))
                                || isSymbol(i + 1, QLatin1Char(')')) || isSymbol(i + 1, QLatin1Char(':'));
        if (!call && !declarator)
            continue;
        JavaDeclaration declaration;
        declaration.name = word;
        declaration.nameToken = i;
        declaration.depth = m_depth[i];
        declaration.parens = m_parens[i];
        declaration.type = typeEndingAt(i - 1);
        // A name after a comma with no type of its own takes the previous declaration's type. This
        // needs the same brace, the same parenthesis count and no ';' or '{' in between. A name
        // right before ')' is left out, as in the argument list "f(a, b)".
        if (!call && declaration.type.isEmpty() && isSymbol(i - 1, QLatin1Char(',')) && !isSymbol(i + 1, QLatin1Char(')'))
            && !m_declarations.isEmpty()) {
            // "int a = 0, b = 1": a later declarator of the same statement.
            const JavaDeclaration &previous = m_declarations.back();
            bool sameStatement = !previous.isMethod && m_enclosingBrace[previous.nameToken] == m_enclosingBrace[i]
                                 && m_parens[previous.nameToken] == m_parens[i];
            for (int j = previous.nameToken; sameStatement && j < i; ++j)
                sameStatement = !isSymbol(j, QLatin1Char(';')) && !isSymbol(j, QLatin1Char('{'));
            if (sameStatement)
                declaration.type = previous.type;
        }
        if (call) {
            // A method or a constructor belongs to a type body directly.
            const int brace = m_enclosingBrace[i];
            // Calls inside method bodies have a method's brace around them, not a type body's, so
            // only declarations at a type body's own level pass this check.
            const bool inTypeBody = std::any_of(m_types.cbegin(), m_types.cend(),
                                                [brace](const JavaTypeDeclaration &t) { return t.bodyOpen == brace && brace >= 0; });
            if (!inTypeBody)
                continue;
            // In "public Foo(int x) {" the token before Foo is a modifier and Foo names a type in
            // this file. A call such as "int x = foo();" is preceded by '=', so it is dropped.
            const bool constructor = declaration.type.isEmpty() && i > 0
                                     && (modifiers().contains(tokenText(i - 1).toString())
                                         || isSymbol(i - 1, QLatin1Char('{')) || isSymbol(i - 1, QLatin1Char('}'))
                                         || isSymbol(i - 1, QLatin1Char(';')))
                                     && std::any_of(m_types.cbegin(), m_types.cend(),
                                                    [&word](const JavaTypeDeclaration &t) { return t.name == word; });
            if (declaration.type.isEmpty() && !constructor)
                continue;
            declaration.isMethod = true;
        } else if (declaration.type.isEmpty()) {
            continue;
        }
        m_declarations.append(declaration);
    }
}

int JavaSource::identifierAt(int offset) const
{
    // The first token that ends at or after offset.
    auto it = std::lower_bound(m_tokens.cbegin(), m_tokens.cend(), offset,
                               [](const JavaToken &t, int at) { return t.start + t.length < at; });
    for (; it != m_tokens.cend() && it->start <= offset; ++it) {
        if (it->kind == JavaToken::Kind::Identifier)
            return int(it - m_tokens.cbegin());
    }
    return -1;
}

int JavaSource::enclosingType(int token) const
{
    int best = -1;
    // The brace tokens themselves do not count as inside. Of the bodies that hold the token, the
    // one with the largest bodyOpen is the innermost.
    for (int t = 0; t < m_types.size(); ++t) {
        const JavaTypeDeclaration &type = m_types.at(t);
        if (type.bodyOpen >= 0 && type.bodyOpen < token && token < type.bodyClose
            && (best < 0 || type.bodyOpen > m_types.at(best).bodyOpen))
            best = t;
    }
    return best;
}

void JavaSource::lineColumn(int offset, int *line, int *column) const
{
    const auto it = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), offset);
    const int l = int(it - m_lineStarts.cbegin()) - 1;
    *line = l;
    *column = offset - m_lineStarts.at(l);
}

int JavaSource::offsetOf(int line, int column) const
{
    if (line < 0)
        return 0;
    if (line >= m_lineStarts.size())
        return int(m_text.size());
    return std::min<int>(int(m_text.size()), m_lineStarts.at(line) + std::max(0, column));
}

QString ReadJavaText(const QString &path, bool *ok)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (!opened)
        return {};
    const QByteArray bytes = file.readAll();
    // If any byte sequence is not valid UTF-8, the whole file is read again as Latin-1, so every
    // byte still gives exactly one character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

} // namespace veltrum::discovery
