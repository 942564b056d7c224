#include "pipeline/resourcenames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veltrum::pipeline {

namespace {

using View = QByteArrayView;

// Appended to every problem text: the sources will keep their numbers.
const QString kStayNumbers = QStringLiteral(": resource ids stay numbers");

// Java's reserved words, the literals true, false and null, and "_". None of them can be an
// identifier, so none can be an R field or package part.
constexpr View kKeywords[] = {
    "abstract", "assert",     "boolean",   "break",     "byte",      "case",       "catch",
    "char",     "class",      "const",     "continue",  "default",   "do",         "double",
    "else",     "enum",       "extends",   "false",     "final",     "finally",    "float",
    "for",      "goto",       "if",        "implements", "import",   "instanceof", "int",
    "interface", "long",      "native",    "new",       "null",      "package",    "private",
    "protected", "public",    "return",    "short",     "static",    "strictfp",   "super",
    "switch",   "synchronized", "this",    "throw",     "throws",    "transient",  "true",
    "try",      "void",       "volatile",  "while",     "_",
};

// Lets isTypeEnd accept "int x" as a declaration even though int is a keyword.
constexpr View kPrimitives[] = {"boolean", "byte", "char", "short", "int", "long", "float", "double"};

bool isKeyword(View word)
{
    return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

bool isPrimitive(View word)
{
    return std::find(std::begin(kPrimitives), std::end(kPrimitives), word) != std::end(kPrimitives);
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The R class's identifiers are ASCII: aapt allows nothing else in a name.
bool isJavaIdentifier(View word)
{
    // Letters, '_' and '$' may appear anywhere, digits only after the first byte. "abc_1" passes;
    // "1abc" and "class" fail.
    if (word.isEmpty() || isKeyword(word))
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (!(isAsciiLetter(c) || c == '_' || c == '$' || (i > 0 && isDigit(c))))
            return false;
    }
    return true;
}

bool isJavaPackage(const QString &name)
{
    // Every dot-separated part must be an identifier. "com.example" passes; "com..example" has an
    // empty part and fails, as does "com.class".
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty())
        return false;
    for (const QByteArray &part : bytes.split('.')) {
        if (!isJavaIdentifier(part))
            return false;
    }
    return true;
}

// Methods of Android's own that take a resource id although their names say
// colour or size; they are asked about first.
constexpr View kResourceMethods[] = {
    "getColor",      "getColorStateList", "getDimensionPixelSize", "getDimensionPixelOffset",
    "getDimension",  "setTextAppearance", "setTitleTextAppearance", "setSubtitleTextAppearance",
    "setTextSizeResource",
};

// Words in a name that say the value is a colour, flags or a measure.
constexpr View kValueWords[] = {"color", "colour", "flag", "size", "alpha", "argb", "rgb", "width", "height",
                                "mask",  "padding", "margin", "radius", "elevation", "tint"};

// Only the haystack is lowered, so the needles must already be lowercase. "setTextColor" contains
// "color".
bool containsFolded(View haystack, View needle)
{
    if (needle.size() > haystack.size())
        return false;
    for (qsizetype i = 0; i + needle.size() <= haystack.size(); ++i) {
        qsizetype k = 0;
        while (k < needle.size()) {
            char c = haystack[i + k];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != needle[k])
                break;
            ++k;
        }
        if (k == needle.size())
            return true;
    }
    return false;
}

// ---- the tokens of a Java source ----------------------------------------

enum class Kind : quint8 { Identifier, Number, Operator, Open, Close, Quoted };

// A token is the byte range [start, end) of the source. For a bracket, match holds the token index
// of its partner, set when the closing bracket is read.
struct Token
{
    int start = 0;
    int end = 0;
    Kind kind = Kind::Operator;
    int match = -1; // the other bracket of a pair
};

// Longer forms come before their prefixes, so ">>>=" wins over ">>" and ">". A byte that starts
// none of these becomes a one-byte operator. "Holder<List<String>>" therefore yields a single ">>"
// token.
constexpr View kOperators[] = {">>>=", "<<=", ">>=", ">>>", "...", "->", "::", "++", "--", "&&", "||", "==", "!=",
                               "<=",   ">=",  "+=",  "-=",  "*=",  "/=",  "&=", "|=", "^=", "%=", "<<", ">>"};

bool isIdentifierByte(uchar c)
{
    // Bytes from 0x80 up count as identifier bytes, so a UTF-8 name stays one token.
    return isAsciiLetter(char(c)) || isDigit(char(c)) || c == '_' || c == '$' || c >= 0x80;
}

// One pass over the bytes; false for what does not read as Java (a control
// byte, a comment, string or bracket without its end), which stays as it is.
bool tokenize(const QByteArray &source, std::vector<Token> &tokens)
{
    const char *s = source.constData();
    const int n = int(source.size());
    int i = 0;
    // Skips a UTF-8 byte-order mark.
    if (n >= 3 && uchar(s[0]) == 0xEF && uchar(s[1]) == 0xBB && uchar(s[2]) == 0xBF)
        i = 3;
    std::vector<int> open;
    // Reserves a rough guess of one token per five bytes, to cut down reallocations.
    tokens.reserve(size_t(n / 5));
    while (i < n) {
        const uchar c = uchar(s[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            ++i;
            continue;
        }
        // Any other control byte means the bytes are not Java text. Returning false leaves the
        // file untouched.
        if (c < 0x20 || c == 0x7F)
            return false;
        const int start = i;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n' && s[i] != '\r')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            // A block comment without its end fails the whole source.
            const int close = int(source.indexOf("*/", i + 2));
            if (close < 0)
                return false;
            i = close + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            // Three double quotes open a text block, which may span lines. An ordinary string or
            // char literal that reaches a line break fails.
            const bool block = c == '"' && i + 2 < n && s[i + 1] == '"' && s[i + 2] == '"';
            i += block ? 3 : 1;
            for (;;) {
                if (i >= n)
                    return false;
                if (s[i] == '\\') {
                    // A backslash skips the byte after it, so \" and \' do not end the literal.
                    // Running past the end is caught by the check at the top of the loop.
                    i += 2;
                    continue;
                }
                if (!block && (s[i] == '\n' || s[i] == '\r'))
                    return false;
                if (block ? (s[i] == '"' && i + 2 < n && s[i + 1] == '"' && s[i + 2] == '"') : s[i] == char(c))
                    break;
                ++i;
            }
            i += block ? 3 : 1;
            tokens.push_back({start, i, Kind::Quoted});
            continue;
        }
        // A number swallows letters, digits, '_' and '.', so "0x7f0a0001", "1.5f" and "10L" are
        // one token each. A sign continues the number only after an exponent letter: 'e' in
        // decimal ("1e-5"), 'p' in hex.
        if (isDigit(char(c)) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            const bool hex = c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X');
            ++i;
            while (i < n) {
                const char d = s[i];
                if (isAsciiLetter(d) || isDigit(d) || d == '_' || d == '.') {
                    ++i;
                } else if ((d == '+' || d == '-')
                           && (hex ? (s[i - 1] == 'p' || s[i - 1] == 'P') : (s[i - 1] == 'e' || s[i - 1] == 'E'))) {
                    ++i;
                } else {
                    break;
                }
            }
            tokens.push_back({start, i, Kind::Number});
            continue;
        }
        if (isIdentifierByte(c)) {
            while (i < n && isIdentifierByte(uchar(s[i])))
                ++i;
            tokens.push_back({start, i, Kind::Identifier});
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            // Open brackets wait on a stack by token index, so their close can record the pair in
            // both tokens.
            open.push_back(int(tokens.size()));
            tokens.push_back({start, i + 1, Kind::Open});
            ++i;
            continue;
        }
        if (c == ')' || c == ']' || c == '}') {
            const char opener = c == ')' ? '(' : c == ']' ? '[' : '{';
            // A close with no open bracket, or of the wrong kind, fails.
            if (open.empty() || s[tokens[size_t(open.back())].start] != opener)
                return false;
            const int index = int(tokens.size());
            tokens[size_t(open.back())].match = index;
            tokens.push_back({start, i + 1, Kind::Close, open.back()});
            open.pop_back();
            ++i;
            continue;
        }
        int length = 1;
        for (View op : kOperators) {
            if (i + op.size() <= n && View(s + i, op.size()) == op) {
                length = int(op.size());
                break;
            }
        }
        i += length;
        tokens.push_back({start, i, Kind::Operator});
    }
    // Brackets still open at the end also fail.
    return open.empty();
}

// What a number token stands for as an int, when it is a plain int literal
// (decimal or hex, no suffix, no fraction).
struct IntLiteral
{
    // True only for at least one digit and a value that fits in 32 bits.
    bool ok = false;
    // Only decimal literals are read with a leading '-' as the sign of an id past 0x7fffffff.
    bool decimal = false;
    quint64 value = 0;
};

IntLiteral readIntLiteral(View text)
{
    IntLiteral literal;
    qsizetype i = 0;
    int base = 10;
    // "0x" starts hex. A leading 0 with more digits is octal and refused, while a lone "0" reads
    // as zero.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (text.size() > 1 && text[0] == '0') {
        return literal; // octal, or not an int at all
    }
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Underscores between digits, as in 0x7f_0a_0001, are skipped.
        if (c == '_')
            continue;
        int digit = -1;
        if (isDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // A suffix such as L or f, or a fraction, refuses the whole token, so "10L" is never
        // replaced.
        if (digit < 0)
            return literal;
        literal.value = literal.value * quint64(base) + quint64(digit);
        // Stops as soon as the value passes 32 bits, so the next multiply cannot overflow 64 bits.
        // "4294967296" fails.
        if (literal.value > 0xFFFFFFFFull)
            return literal;
        ++digits;
    }
    literal.ok = digits > 0;
    literal.decimal = base == 10;
    return literal;
}

// ---- one source --------------------------------------------------------

class SourceRewrite
{
public:
    // The source and names are held by reference and must outlive run(). The tokens are moved in.
    SourceRewrite(const QByteArray &source, const ResourceNames &names, std::vector<Token> tokens)
        : m_source(source), m_names(names), m_t(std::move(tokens))
    {
    }

    ResourceNames::Rewrite run();

private:
    View text(int i) const
    {
        const Token &t = m_t[size_t(i)];
        return View(m_source.constData() + t.start, t.end - t.start);
    }
    // Bounds-checked, so looking at i - 1 or i + 1 past either end simply does not match.
    bool is(int i, View word) const { return i >= 0 && i < int(m_t.size()) && text(i) == word; }
    bool isIdentifier(int i) const
    {
        return i >= 0 && i < int(m_t.size()) && m_t[size_t(i)].kind == Kind::Identifier;
    }
    bool isName(int i) const { return isIdentifier(i) && !isKeyword(text(i)); }
    // A value, not an operator: what a '-' after it subtracts from.
    bool isOperand(int i) const
    {
        // A closing ')' or ']' ends an operand but '}' does not. So "f() -1" subtracts, while "{ }
        // -1" or "= -1" is a negative literal.
        if (i < 0)
            return false;
        const Kind kind = m_t[size_t(i)].kind;
        return kind == Kind::Number || kind == Kind::Quoted || (kind == Kind::Close && !is(i, "}"))
            || (kind == Kind::Identifier && (!isKeyword(text(i)) || is(i, "this") || is(i, "super")
                                             || is(i, "true") || is(i, "false") || is(i, "null")));
    }
    bool isTypeEnd(int i) const
    {
        // A type ends in a name, a primitive, a generic's '>' or an array's ']'.
        return (isIdentifier(i) && (!isKeyword(text(i)) || isPrimitive(text(i)))) || is(i, ">") || is(i, "]");
    }

    void survey();
    QByteArray packageAt(int i, int *end) const;
    View calleeOf(int open) const;
    View nameBefore(int i) const;
    View nameFrom(int i) const;
    bool inResourceContext(int first, int last, const std::vector<int> &open) const;

    const QByteArray &m_source;
    const ResourceNames &m_names;
    std::vector<Token> m_t;
    QByteArray m_package;
    bool m_seesAppR = false;  // an import of the app's R
    bool m_otherR = false;    // some other R in scope: a class, import, type or variable
    std::vector<std::pair<int, int>> m_rBodies; // the brackets of classes named R
    std::unordered_map<std::string_view, int> m_declared; // name -> 1: int, 4: int[], 2: another type
    std::unordered_map<int, View> m_switches;   // a switch body's '{' -> what it switches on
};

QByteArray SourceRewrite::packageAt(int i, int *end) const
{
    // Joins the token texts up to ';', dropping "static". "import static a.b.R;" gives "a.b.R",
    // and *end is left on the ';'.
    QByteArray name;
    while (i < int(m_t.size()) && !is(i, ";")) {
        if (!is(i, "static"))
            name += text(i).toByteArray();
        ++i;
    }
    *end = i;
    return name;
}

// Where a name stands in the file: what the package is, which R a plain "R"
// means, which names hold ints, what each switch switches on.
void SourceRewrite::survey()
{
    // The app's R, written as an import would name it.
    const QByteArray appR = m_names.appPackage().toUtf8() + ".R";
    const int count = int(m_t.size());
    std::vector<int> open;
    for (int i = 0; i < count; ++i) {
        const Token &t = m_t[size_t(i)];
        // Depth is tracked so that only top-level package and import statements count.
        if (t.kind == Kind::Open)
            open.push_back(i);
        else if (t.kind == Kind::Close && !open.empty())
            open.pop_back();
        if (t.kind != Kind::Identifier)
            continue;
        const View word = text(i);
        // A '@' or '.' before the word means it is an annotation or a member name, not a
        // statement.
        if (open.empty() && (word == "package" || word == "import") && !is(i - 1, "@") && !is(i - 1, ".")) {
            int end = i;
            const QByteArray name = packageAt(i + 1, &end);
            if (word == "package") {
                m_package = name;
            } else if (name.endsWith(".R") || name == "R") {
                // Only a non-static import of exactly the app's R lets a bare "R" mean it. Any
                // other R import, static ones included, counts as a rival R.
                if (name == appR && !is(i + 1, "static"))
                    m_seesAppR = true;
                else
                    m_otherR = true;
            }
            i = end;
            continue;
        }
        if (word == "R") {
            // A bare R that is not part of a dotted name, such as "class R" or "R r", is some
            // other R in scope.
            if (!is(i - 1, ".") && !is(i + 1, "."))
                m_otherR = true; // a class, type variable or variable named R
            // The bodies of classes named R are recorded so that run leaves their numbers alone;
            // those numbers are the id definitions themselves.
            if (is(i - 1, "class") || is(i - 1, "interface") || is(i - 1, "enum")) {
                int body = i + 1;
                while (body < count && !is(body, "{") && !is(body, ";"))
                    ++body;
                if (body < count && is(body, "{"))
                    m_rBodies.emplace_back(body, m_t[size_t(body)].match);
            }
            continue;
        }
        // Records the last name of the switch subject under the body's '{'. "switch (v.getId()) {"
        // records "getId".
        if (word == "switch" && is(i + 1, "(")) {
            const int close = m_t[size_t(i + 1)].match;
            if (is(close + 1, "{"))
                m_switches.emplace(close + 1, nameFrom(i + 2));
            continue;
        }
        // A name followed by '=', ';', ',', ')' or ':' after a type end is a declaration,
        // parameter or loop variable.
        if ((is(i + 1, "=") || is(i + 1, ";") || is(i + 1, ",") || is(i + 1, ")") || is(i + 1, ":"))
            && isTypeEnd(i - 1) && !isKeyword(word)) {
            const View type = text(i - 1);
            const int kind = type == "int" || type == "Integer" ? 1
                : is(i - 1, "]") && is(i - 2, "[") && is(i - 3, "int") ? 4
                                                                       : 2;
            // Kinds OR together across declarations. A name declared once as int and once as
            // String holds 3, and then passes neither the int test nor the int[] test. Examples:
            // "int x" and "Integer x" give 1; "int[] ids" gives 4.
            m_declared[std::string_view(word.data(), size_t(word.size()))] |= kind;
        }
    }
}

// The method or constructor whose argument list a '(' opens; empty when it
// opens none.
View SourceRewrite::calleeOf(int open) const
{
    int i = open - 1;
    // A diamond or generic before '(' is walked back to its balancing '<', with ">>" counted as
    // two closes. The token before that '<' is the type name.
    if (is(i, ">") || is(i, ">>")) {
        // new Holder<>(...), new Holder<List<String>>(...): the type's name
        int depth = 0;
        for (; i >= 0; --i) {
            if (is(i, ">") || is(i, ">>"))
                depth += int(text(i).size());
            else if (is(i, "<") && --depth == 0)
                break;
        }
        --i;
    }
    // Keywords such as if, while or catch give empty, so their brackets are never taken for calls.
    if (isName(i) || is(i, "this") || is(i, "super"))
        return text(i);
    return {};
}

// The name of the operand that ends at token i: a variable, field, array or
// the method whose result it is.
View SourceRewrite::nameBefore(int i) const
{
    // A call or index is stepped back over to the name before its brackets: "getId()" gives
    // "getId", "ids[0]" gives "ids".
    if (is(i, ")") || is(i, "]"))
        i = m_t[size_t(i)].match - 1;
    return isName(i) ? text(i) : View();
}

// The name of the operand that starts at token i: the last of a chain such
// as this.view.getId().
View SourceRewrite::nameFrom(int i) const
{
    // Walks through this, super, names, call or index brackets and dots, keeping the last name.
    // "this.view.getId()" gives "getId".
    View name;
    const int count = int(m_t.size());
    while (i < count) {
        if (is(i, "this") || is(i, "super")) {
            ++i;
        } else if (isName(i)) {
            name = text(i);
            ++i;
        } else {
            break;
        }
        if (is(i, "(") || is(i, "["))
            i = m_t[size_t(i)].match + 1;
        if (!is(i, "."))
            break;
        ++i;
    }
    return name;
}

// The literal runs from token first to last (a '-' and the digits); open
// holds the brackets around it.
bool SourceRewrite::inResourceContext(int first, int last, const std::vector<int> &open) const
{
    // Five shapes are recognised: a whole call argument, either side of == or !=, a case label, an
    // int[] element assignment, and an assignment to an int. Anything else keeps its number.
    const int before = first - 1;
    const int after = last + 1;
    auto endsOperand = [this](int i) {
        return is(i, ")") || is(i, ";") || is(i, ",") || is(i, "&&") || is(i, "||") || is(i, "?") || is(i, ":");
    };
    auto startsOperand = [this](int i) {
        return is(i, "(") || is(i, ",") || is(i, "&&") || is(i, "||") || is(i, "?") || is(i, ":") || is(i, "=")
            || is(i, "return");
    };
    // A whole argument of a call.
    if ((is(before, "(") || is(before, ",")) && (is(after, ")") || is(after, ","))) {
        // The innermost bracket must be the call's own '('. "setText(2131230721)" asks about
        // "setText"; an argument inside an array initialiser's braces is refused.
        if (open.empty() || !is(open.back(), "("))
            return false;
        const View callee = calleeOf(open.back());
        return !callee.isEmpty() && TakesResourceId(callee);
    }
    // "v.getId() == 2131230721" asks about "getId", the name on the other side.
    if ((is(before, "==") || is(before, "!=")) && endsOperand(after))
        return TakesResourceId(nameBefore(before - 1));
    // The literal on the left: "2131230721 == v.getId()".
    if ((is(after, "==") || is(after, "!=")) && startsOperand(before))
        return TakesResourceId(nameFrom(after + 1));
    if (is(before, "case") && (is(after, ":") || is(after, "->") || is(after, ","))) {
        // Walks outward from the innermost bracket to the nearest recorded switch body. Its
        // subject decides.
        for (auto bracket = open.rbegin(); bracket != open.rend(); ++bracket) {
            const auto found = m_switches.find(*bracket);
            if (found != m_switches.end())
                return TakesResourceId(found->second);
        }
        return false;
    }
    if (is(before, "=") && (is(after, ";") || is(after, ","))) {
        const int target = before - 1;
        // An element of an int array: the decompiler's form of an array initialiser.
        if (is(target, "]")) {
            // Applies only to an array declared solely as int[] whose own name takes an id, such
            // as "iconIds".
            const int array = m_t[size_t(target)].match - 1;
            if (!isName(array))
                return false;
            const View name = text(array);
            const auto declared = m_declared.find(std::string_view(name.data(), size_t(name.size())));
            return declared != m_declared.end() && declared->second == 4 && TakesResourceId(name);
        }
        if (!isName(target))
            return false;
        const View type = text(target - 1);
        // "int iconRes = 0x7f080012" asks about "iconRes".
        if (type == "int" || type == "Integer")
            return TakesResourceId(text(target));
        // "long x = ..." or "String s = ...": a declaration of another type.
        if (isTypeEnd(target - 1))
            return false; // a declaration of another type
        const View name = text(target);
        const auto declared = m_declared.find(std::string_view(name.data(), size_t(name.size())));
        // A plain assignment "x = ..." counts only when x is declared nowhere as anything but int.
        return declared != m_declared.end() && declared->second == 1 && TakesResourceId(text(target));
    }
    return false;
}

ResourceNames::Rewrite SourceRewrite::run()
{
    ResourceNames::Rewrite result;
    result.text = m_source;
    // Most sources hold no number of the table: they cost the tokens alone.
    const bool anyId = std::any_of(m_t.begin(), m_t.end(), [this](const Token &t) {
        if (t.kind != Kind::Number)
            return false;
        const IntLiteral literal = readIntLiteral(View(m_source.constData() + t.start, t.end - t.start));
        // A decimal literal may also be the magnitude of a negative id. "2130706432", read as
        // "-2130706432", gives 0x100000000 - 2130706432 = 0x81000000.
        return literal.ok
            && (m_names.find(quint32(literal.value))
                || (literal.decimal && m_names.find(quint32((0x100000000ull - literal.value) & 0xFFFFFFFFull))));
    });
    if (!anyId)
        return result;
    survey();
    // The short "R.id.x" form is used only when a bare R surely means the app's: same package or
    // an import of the app's R, and no rival R. Otherwise the package-qualified name is written.
    const bool plain = (m_package == m_names.appPackage().toUtf8() || m_seesAppR) && !m_otherR;
    QByteArray out;
    // out collects the source up to each replaced literal and the name in its place. copied is the
    // byte offset already taken over.
    int copied = 0;
    std::vector<int> open;
    size_t rBody = 0;
    int insideRUntil = -1;
    const int count = int(m_t.size());
    for (int i = 0; i < count; ++i) {
        const Token &t = m_t[size_t(i)];
        if (t.kind == Kind::Open) {
            open.push_back(i);
            // The R bodies lie in token order, so one forward cursor finds the body this bracket
            // opens.
            while (rBody < m_rBodies.size() && m_rBodies[rBody].first < i)
                ++rBody;
            // An R body nested inside one already being skipped does not shorten the skip.
            if (rBody < m_rBodies.size() && m_rBodies[rBody].first == i && i > insideRUntil)
                insideRUntil = m_rBodies[rBody].second;
            continue;
        }
        if (t.kind == Kind::Close) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        // Numbers inside an R class body are the ids' own definitions and stay.
        if (t.kind != Kind::Number || i < insideRUntil)
            continue;
        const IntLiteral literal = readIntLiteral(text(i));
        if (!literal.ok)
            continue;
        int first = i;
        quint64 value = literal.value;
        // An id past 0x7fffffff, written in decimal, is negative.
        if (literal.decimal && is(i - 1, "-") && !isOperand(i - 2)) {
            // A magnitude above 0x80000000 does not fit in a negative int.
            if (value > 0x80000000ull)
                continue;
            // The replacement starts at the '-', so the sign goes with the digits.
            first = i - 1;
            value = (0x100000000ull - value) & 0xFFFFFFFFull;
        } else if (literal.decimal && value > 0x7FFFFFFFull) {
            // A positive decimal above the int range is no int literal. Hex literals up to
            // 0xFFFFFFFF are ints already.
            continue;
        }
        const ResourceNames::Entry *entry = m_names.find(quint32(value));
        if (!entry || !inResourceContext(first, i, open))
            continue;
        // Copies the untouched text since the last replacement, then the name.
        const int start = m_t[size_t(first)].start;
        out.append(m_source.constData() + copied, start - copied);
        out.append(plain ? entry->plain : entry->qualified);
        copied = t.end;
        ++result.replaced;
    }
    // No replacement leaves result.text as the original bytes.
    if (result.replaced == 0)
        return result;
    out.append(m_source.constData() + copied, m_source.size() - copied);
    result.text = std::move(out);
    return result;
}

// Reads one public.xml into entries; an error text when it is not one.
QString readTable(const QByteArray &xml, QHash<quint32, ResourceNames::Entry> &entries, const QByteArray &package)
{
    // Reads the <public> children of the root <resources>. Every other element is skipped whole.
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("resources"))
        return reader.hasError() ? reader.errorString() : QStringLiteral("no <resources> element");
    QHash<quint32, ResourceNames::Entry> read;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("public")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString idText = attributes.value(QLatin1String("id")).toString();
            bool ok = idText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
            // Only "0x"-prefixed hex ids are accepted.
            const quint32 id = ok ? idText.mid(2).toUInt(&ok, 16) : 0;
            const QByteArray type = attributes.value(QLatin1String("type")).toUtf8();
            const QByteArray field = ResourceFieldName(attributes.value(QLatin1String("name")).toString());
            // Package 0 is a shared library's, 1 the framework's own android.R.
            if (ok && (id >> 24) > 1 && isJavaIdentifier(type) && !field.isEmpty() && !read.contains(id)) {
                // Type "id", name "main.button" in package com.app gives "R.id.main_button" and
                // "com.app.R.id.main_button". Within a table the first entry of an id wins.
                const QByteArray name = "R." + type + '.' + field;
                read.insert(id, {name, package + '.' + name});
            }
        }
        reader.skipCurrentElement();
    }
    // A parse error partway through adds nothing, because the entries read so far are merged only
    // after a clean read.
    if (reader.hasError())
        return QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        // Ids already present are kept, so a table read earlier wins over later split tables.
        if (!entries.contains(it.key()))
            entries.insert(it.key(), it.value());
    }
    return {};
}

// The manifest's package attribute, when it is a Java package name.
QString readPackage(const QByteArray &manifest)
{
    QXmlStreamReader reader(manifest);
    // Only the root element's attributes are read.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("manifest"))
        return {};
    const QString package = reader.attributes().value(QLatin1String("package")).toString();
    return isJavaPackage(package) ? package : QString();
}

QByteArray readFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    QByteArray bytes = file.readAll();
    *ok = file.error() == QFile::NoError;
    return bytes;
}

bool isRClassFile(const QString &fileName)
{
    // R.java and nested files such as R$id.java hold the definitions. Rewriting them would replace
    // constants with their own names.
    return fileName == QLatin1String("R.java")
        || (fileName.startsWith(QLatin1String("R$")) && fileName.endsWith(QLatin1String(".java")));
}

} // namespace

QByteArray ResourceFieldName(const QString &resourceName)
{
    QByteArray field = resourceName.toUtf8();
    // '.' and '-' become '_', so "abc.def-x" gives "abc_def_x".
    field.replace('.', '_').replace('-', '_');
    // apktool's placeholders for entries it could not name, and aapt's
    // synthetic names of inline resources, are in no R class.
    if (field.startsWith("APKTOOL_DUMMY") || field.startsWith('$') || field == "_" || !isJavaIdentifier(field))
        return {};
    return field;
}

bool TakesResourceId(QByteArrayView name)
{
    // Known methods come first: "getColor" would otherwise be refused for containing "color".
    if (std::find(std::begin(kResourceMethods), std::end(kResourceMethods), name) != std::end(kResourceMethods))
        return true;
    // A name that speaks of a resource or an id wins: "setBackgroundResource", "iconRes", "getId".
    if (name.contains("Resource") || name.contains("ResId") || name.endsWith("Res") || name.endsWith("Id")
        || name.endsWith("Ids"))
        return true;
    // After those, a value word refuses the name: "setTextColor" and "setWidth" take values, not
    // ids.
    for (View word : kValueWords) {
        if (containsFolded(name, word))
            return false;
    }
    return true;
}

ResourceNames ResourceNames::fromTables(const QByteArray &manifest, const QList<QByteArray> &publicTables)
{
    ResourceNames names;
    // Without a Java package name there is no qualified form, so no entries are read.
    names.m_package = readPackage(manifest);
    if (names.m_package.isEmpty()) {
        names.m_problem = QStringLiteral("No package name in AndroidManifest.xml") + kStayNumbers;
        return names;
    }
    const QByteArray package = names.m_package.toUtf8();
    for (qsizetype i = 0; i < publicTables.size(); ++i) {
        const QString error = readTable(publicTables[i], names.m_entries, package);
        // Only the first table's error is fatal. A later table that fails adds nothing, because
        // readTable merges only after a clean read.
        if (i == 0 && !error.isEmpty()) {
            names.m_entries.clear();
            names.m_problem = QStringLiteral("The resource table public.xml could not be read (%1)").arg(error)
                + kStayNumbers;
            return names;
        }
    }
    if (names.m_entries.isEmpty())
        names.m_problem = QStringLiteral("The resource table public.xml names no id") + kStayNumbers;
    return names;
}

ResourceNames ResourceNames::fromDecodedFolder(const QString &folder)
{
    ResourceNames names;
    const QDir root(folder);
    const QString manifestPath = root.filePath(QStringLiteral("AndroidManifest.xml"));
    const QString tablePath = root.filePath(QStringLiteral("res/values/public.xml"));
    bool ok = false;
    // The table is read before the manifest, so a missing table is what gets reported.
    const QByteArray table = readFile(tablePath, &ok);
    if (!ok) {
        names.m_problem = QStringLiteral("No resource table %1").arg(QDir::toNativeSeparators(tablePath))
            + kStayNumbers;
        return names;
    }
    names.m_package = readPackage(readFile(manifestPath, &ok));
    if (names.m_package.isEmpty()) {
        names.m_problem = QStringLiteral("No package name in %1").arg(QDir::toNativeSeparators(manifestPath))
            + kStayNumbers;
        return names;
    }
    const QByteArray package = names.m_package.toUtf8();
    const QString error = readTable(table, names.m_entries, package);
    if (!error.isEmpty()) {
        names.m_entries.clear();
        names.m_problem = QStringLiteral("The resource table %1 could not be read (%2)")
                              .arg(QDir::toNativeSeparators(tablePath), error)
            + kStayNumbers;
        return names;
    }
    // The splits' own tables; one that cannot be read adds nothing.
    const QDir splits(root.filePath(QStringLiteral("splits")));
    // Sorted by name, so the merge order is fixed, and with it which split wins a shared id.
    const QStringList splitNames = splits.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &split : splitNames) {
        const QByteArray splitTable = readFile(splits.filePath(split + QStringLiteral("/res/values/public.xml")), &ok);
        if (ok)
            readTable(splitTable, names.m_entries, package);
    }
    if (names.m_entries.isEmpty())
        names.m_problem = QStringLiteral("The resource table %1 names no id").arg(QDir::toNativeSeparators(tablePath))
            + kStayNumbers;
    return names;
}

const ResourceNames::Entry *ResourceNames::find(quint32 id) const
{
    const auto found = m_entries.constFind(id);
    // A pointer into the hash, usable while this ResourceNames is not changed.
    return found == m_entries.cend() ? nullptr : &found.value();
}

ResourceNames::Rewrite ResourceNames::rewrite(const QByteArray &source, const QString &fileName) const
{
    std::vector<Token> tokens;
    // Unusable names, R class files and sources that do not tokenize come back unchanged, with a
    // count of 0.
    if (!isUsable() || isRClassFile(fileName) || !tokenize(source, tokens))
        return {source, 0};
    return SourceRewrite(source, *this, std::move(tokens)).run();
}

int ResourceNames::rewriteFile(const QString &path) const
{
    bool ok = false;
    const QByteArray source = readFile(path, &ok);
    return ok ? rewriteRead(path, source) : 0;
}

int ResourceNames::rewriteRead(const QString &path, const QByteArray &source) const
{
    const Rewrite result = rewrite(source, QFileInfo(path).fileName());
    if (result.replaced == 0)
        return 0;
    // QSaveFile writes to a temporary file and replaces the source only on commit, so a failed
    // write leaves it as it was. -1 reports the failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    if (file.write(result.text) != result.text.size()) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? result.replaced : -1;
}

ResourceNames::TreeResult ResourceNames::rewriteTree(const QString &folder,
                                                     const std::function<bool()> &keepGoing,
                                                     const SourceReader &read) const
{
    TreeResult result;
    if (!isUsable())
        return result;
    QDirIterator it(folder, {QStringLiteral("*.java")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // keepGoing is asked before each file. A stop keeps the files rewritten so far.
        if (keepGoing && !keepGoing()) {
            result.stopped = true;
            break;
        }
        bool ok = false;
        const QByteArray source = readFile(path, &ok);
        if (!ok)
            continue;
        // read sees the original bytes of every readable file, before any rewrite.
        if (read)
            read(path, source);
        const int named = rewriteRead(path, source);
        // A file that could not be written counts as unwritten. Only files actually changed count
        // toward files and literals.
        if (named < 0) {
            ++result.unwritten;
        } else if (named > 0) {
            result.literals += named;
            ++result.files;
        }
    }
    return result;
}

} // namespace veltrum::pipeline
