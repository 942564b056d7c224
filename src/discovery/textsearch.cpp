#include "discovery/textsearch.h"

#include "discovery/bytescan.h"

// What the search promises, beyond the header (the aim: the same hits, in the
// same order, as `rg -n -uu --sort path`, ripgrep's fixed-order mode):
//
// - Kinds. A file's kind comes from the folders between the searched folder
//   (its own name included) and the file: Java is a ".java" file with a
//   folder named "src" on that way; smali is a ".smali" file with a folder
//   whose name begins with "smali" (smali/, smali_classes2/, smali_assets/);
//   resources are every other text file (res/, AndroidManifest.xml,
//   apktool.yml, assets/, original/, unknown/, kotlin/, ...). So the three
//   together are every file, hidden ones included, and any folder can be
//   searched, result folder or not.
// - Walk. Depth first, each folder's entries in byte order of their names
//   (so "a/b" comes before "a-b" and "a.txt", as ripgrep sorts); symbolic
//   links are not followed; unreadable files and folders are passed over.
// - Text. Matches never cross a line; a UTF-8 byte-order mark is dropped;
//   a file is binary when its first 8 KB hold a NUL (ripgrep also gives up
//   on a NUL later in a file; files of a result folder have none).
// - Words. Word characters are Unicode's, as ripgrep's: letters, marks,
//   decimal and letter numbers, connector punctuation ("_") and the two
//   joiners. Whole words are ripgrep's -w: a non-word character or the line's
//   edge on each side. In a regular expression \w, \W, \d, \D are spelled
//   out in Unicode the same way; \b, \B and \s remain RE2's ASCII ones.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <re2/re2.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace veltrum::discovery {

namespace {

// grep's rule: a NUL in the first 8 KB makes a file binary.
constexpr size_t kBinaryProbe = 8 * 1024;
// A line longer than this is shown as this many bytes around its match.
constexpr size_t kLineCut = 4 * 1024;
// Within one file, stop is looked at whenever the scan passes such a step.
constexpr size_t kStopStep = 4 * 1024 * 1024;
// Files are read into a buffer of this size (grown for larger ones), or
// mapped when they turn out to be larger than kMapFrom.
constexpr size_t kReadBuffer = 256 * 1024;
constexpr qint64 kMapFrom = 1024 * 1024;
// The sink hears from the search at least this often while hits come in.
constexpr auto kBatchInterval = std::chrono::milliseconds(50);
constexpr qsizetype kBatchHits = 200;
// How often the calling thread looks for files the workers have finished.
constexpr auto kDeliveryPoll = std::chrono::milliseconds(5);

const QString kEllipsis = QStringLiteral("\u2026");

// ripgrep's word characters are Unicode's (\w of Rust's regex): letters,
// marks, decimal and letter numbers, connector punctuation, the two joiners.
// RE2's \b and \w know ASCII alone, so whole words use this class instead.
const char kWordClass[] = "\\pL\\pM\\p{Nd}\\p{Nl}\\p{Pc}\\x{200C}\\x{200D}";

// --- the pattern ------------------------------------------------------------

// 1-based character position of byteOffset within the UTF-8 pattern.
int characterPosition(const std::string &pattern, size_t byteOffset)
{
    return int(QString::fromUtf8(pattern.data(), qsizetype(std::min(byteOffset, pattern.size()))).size()) + 1;
}

// Where an unbalanced parenthesis is: the last "(" left open, or the first
// ")" without its "(" (escapes and bracket classes skipped).
std::optional<size_t> unbalancedParenthesis(const std::string &pattern, bool wantOpen)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (c == '[') {
            size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '^')
                ++j;
            if (j < pattern.size() && pattern[j] == ']')
                ++j;
            while (j < pattern.size() && pattern[j] != ']') {
                if (pattern[j] == '\\' || (pattern[j] == '[' && j + 1 < pattern.size() && pattern[j + 1] == ':')) {
                    if (pattern[j] == '[') {
                        const size_t close = pattern.find(":]", j + 2);
                        j = close == std::string::npos ? pattern.size() : close + 1;
                    } else {
                        ++j;
                    }
                }
                ++j;
            }
            i = j;
        } else if (c == '(') {
            open.push_back(i);
        } else if (c == ')') {
            if (open.empty()) {
                if (!wantOpen)
                    return i;
            } else {
                open.pop_back();
            }
        }
    }
    if (wantOpen && !open.empty())
        return open.back();
    return std::nullopt;
}

// The byte offset of a line break the pattern asks for, if any: a match is
// one line, so such a pattern could never match (ripgrep refuses it too).
std::optional<size_t> lineBreakInPattern(const std::string &pattern, bool regex)
{
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\n' || pattern[i] == '\r')
            return i;
        if (regex && pattern[i] == '\\' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 'n')
                return i;
            ++i;
        }
    }
    return std::nullopt;
}

// RE2's \w and \d know ASCII alone; ripgrep's know Unicode. Spelled out as
// Unicode classes, a user's pattern finds "naïve" as ripgrep does. (\b, \B
// and \s stay RE2's: RE2 has no look-around to build a Unicode \b from.)
std::string withUnicodeClasses(const std::string &pattern)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    bool inClass = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            const char e = pattern[++i];
            if (e == 'Q') {
                // \Q...\E is literal text; copy it as it stands.
                const size_t end = pattern.find("\\E", i + 1);
                const size_t stop = end == std::string::npos ? pattern.size() : end + 2;
                out += pattern.substr(i - 1, stop - (i - 1));
                i = stop - 1;
            } else if (e == 'w') {
                out += inClass ? std::string(kWordClass) : std::string("[") + kWordClass + "]";
            } else if (e == 'W' && !inClass) {
                out += std::string("[^") + kWordClass + "]";
            } else if (e == 'd') {
                out += "\\p{Nd}";
            } else if (e == 'D' && !inClass) {
                out += "\\P{Nd}";
            } else {
                out += c;
                out += e;
            }
            continue;
        }
        if (!inClass && c == '[') {
            inClass = true;
            out += c;
            // A "]" first in the class (after an optional "^") is a member.
            if (i + 1 < pattern.size() && pattern[i + 1] == '^')
                out += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == ']')
                out += pattern[++i];
            continue;
        }
        if (inClass && c == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {
            const size_t end = pattern.find(":]", i + 2);
            if (end != std::string::npos) {
                out += pattern.substr(i, end + 2 - i);
                i = end + 1;
                continue;
            }
        }
        if (inClass && c == ']')
            inClass = false;
        out += c;
    }
    return out;
}

// The expression RE2 runs: the user's pattern (quoted when literal) with
// Unicode classes, made multi-line, and for whole words wrapped as ripgrep's
// -w does (a non-word character or the line's edge on each side; group 1
// is the match itself).
std::string fullExpression(const SearchQuery &query)
{
    const std::string pattern = query.pattern.toStdString();
    const std::string expression = query.regex ? withUnicodeClasses(pattern) : RE2::QuoteMeta(pattern);
    if (query.wholeWord) {
        const std::string nonWord = std::string("[^") + kWordClass + "]";
        return "(?m:^|" + nonWord + ")(" + expression + ")(?m:$|" + nonWord + ")";
    }
    return "(?m)(?:" + expression + ")";
}

RE2::Options re2Options(bool matchCase)
{
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingUTF8);
    options.set_case_sensitive(matchCase);
    // Matches never cross a line, so a search over a whole file finds the
    // same first match per line as a search line by line.
    options.set_never_nl(true);
    options.set_log_errors(false);
    // Big files keep the DFA busy; with too little memory RE2 falls back to its slow NFA.
    options.set_max_mem(int64_t(64) << 20);
    return options;
}

// Why the user's pattern cannot run, or empty.
QString patternProblem(const SearchQuery &query)
{
    if (query.pattern.isEmpty())
        return QStringLiteral("nothing to search for");
    const std::string pattern = query.pattern.toStdString();
    if (const std::optional<size_t> at = lineBreakInPattern(pattern, query.regex))
        return QStringLiteral("a match cannot span lines: line break at position %1 of the pattern")
            .arg(characterPosition(pattern, *at));
    if (!query.regex)
        return QString();
    const RE2 re(pattern, re2Options(query.matchCase));
    if (re.ok())
        return QString();
    // RE2 names the offending piece of the pattern, not its offset; find it.
    std::string what = re.error();
    const std::string &arg = re.error_arg();
    if (!arg.empty() && what.size() > arg.size() + 2 && what.compare(what.size() - arg.size() - 2, std::string::npos, ": " + arg) == 0)
        what.resize(what.size() - arg.size() - 2);
    std::optional<size_t> at;
    switch (re.error_code()) {
    case RE2::ErrorMissingParen:
        at = unbalancedParenthesis(pattern, true);
        break;
    case RE2::ErrorUnexpectedParen:
        at = unbalancedParenthesis(pattern, false);
        break;
    case RE2::ErrorTrailingBackslash:
        at = pattern.size() - 1;
        break;
    default:
        if (!arg.empty()) {
            const size_t found = pattern.find(arg);
            if (found != std::string::npos)
                at = found;
        }
        break;
    }
    if (!at)
        at = pattern.size();
    return QStringLiteral("%1: at position %2 of the pattern")
        .arg(QString::fromStdString(what))
        .arg(characterPosition(pattern, *at));
}

QString queryProblem(const SearchQuery &query)
{
    if (QString problem = patternProblem(query); !problem.isEmpty())
        return problem;
    // What the user wrote is sound; what we make of it must be too.
    const RE2 full(fullExpression(query), re2Options(query.matchCase));
    if (!full.ok())
        return QStringLiteral("the pattern cannot be searched for: %1").arg(QString::fromStdString(full.error()));
    return QString();
}

// Case by ASCII alone: the C library's follows the locale (a Turkish "I").
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// A piece of text every match of a regular expression contains: the longest
// run of plain characters outside groups, classes and optional parts. Empty
// when there is none worth using, or the pattern has alternatives or flags.
std::string requiredLiteral(const std::string &pattern)
{
    std::string best;
    std::string run;
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    // Skips a quantifier at i (with its lazy "?"); says whether it allows zero.
    auto quantifier = [&](size_t &i) -> std::optional<bool> {
        if (i >= pattern.size())
            return std::nullopt;
        const char q = pattern[i];
        if (q != '*' && q != '+' && q != '?' && q != '{')
            return std::nullopt;
        bool zero = q != '+';
        if (q == '{') {
            const size_t close = pattern.find('}', i);
            if (close == std::string::npos)
                return std::nullopt;   // a literal "{", as RE2 reads it
            zero = pattern.compare(i, 2, "{0") == 0 || pattern.compare(i, 2, "{,") == 0;
            i = close;
        }
        ++i;
        if (i < pattern.size() && pattern[i] == '?')
            ++i;
        return zero;
    };
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '|')
            return std::string();
        if (c == '(') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '?' && (i + 2 >= pattern.size() || pattern[i + 2] != ':'))
                return std::string();
            endRun();
            int depth = 0;
            for (; i < pattern.size(); ++i) {
                if (pattern[i] == '\\')
                    ++i;
                else if (pattern[i] == '[') {
                    const size_t close = pattern.find(']', i + 2);
                    i = close == std::string::npos ? pattern.size() : close;
                } else if (pattern[i] == '(')
                    ++depth;
                else if (pattern[i] == ')' && --depth == 0)
                    break;
            }
            ++i;
            quantifier(i);
            continue;
        }
        if (c == '[') {
            endRun();
            size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '^')
                ++j;
            if (j < pattern.size() && pattern[j] == ']')
                ++j;
            while (j < pattern.size() && pattern[j] != ']')
                j += pattern[j] == '\\' ? 2 : 1;
            i = j + 1;
            quantifier(i);
            continue;
        }
        char literal = 0;
        size_t next = i + 1;
        if (c == '\\' && i + 1 < pattern.size()) {
            const char e = pattern[i + 1];
            next = i + 2;
            const bool alnum = (e >= '0' && e <= '9') || asciiLower(e) != asciiUpper(e);
            if (alnum || static_cast<unsigned char>(e) >= 0x80) {
                // A class, an anchor or a code: none is a plain character here.
                if ((e == 'p' || e == 'P' || e == 'x') && next < pattern.size() && pattern[next] == '{') {
                    const size_t close = pattern.find('}', next);
                    next = close == std::string::npos ? pattern.size() : close + 1;
                } else if (e == 'Q') {
                    const size_t close = pattern.find("\\E", next);
                    next = close == std::string::npos ? pattern.size() : close + 2;
                }
            } else {
                literal = e;
            }
        } else if (c != '.' && c != '^' && c != '$' && static_cast<unsigned char>(c) < 0x80) {
            literal = c;
        }
        i = next;
        const std::optional<bool> zero = quantifier(i);
        if (!literal || (zero && *zero)) {
            endRun();
            continue;
        }
        run += literal;
        if (zero)
            endRun();   // "a+": one "a" is certain, what follows it is not next to it
    }
    endRun();
    return best.size() >= 3 ? best : std::string();
}

// Finds the first match at or after a line start. Each worker has its own,
// so no two threads share RE2's lazily built automaton.
class Matcher
{
public:
    explicit Matcher(const SearchQuery &query)
    {
        const std::string pattern = query.pattern.toStdString();
        if (!query.regex && query.matchCase && !query.wholeWord) {
            m_literal = pattern;
            m_scan.emplace(m_literal, false);
            return;
        }
        m_places = query.matchPlaces;
        if (query.wholeWord)
            m_group = 1;
        m_re = std::make_unique<RE2>(fullExpression(query), re2Options(query.matchCase));
        // Lines that cannot hold a match are skipped by a byte search; RE2
        // then reads only the lines that may.
        m_literal = query.regex ? requiredLiteral(pattern) : pattern;
        m_folded = !query.matchCase;
        if (!m_literal.empty())
            m_scan.emplace(m_literal, m_folded);
        if (!m_scan || !m_scan->usable()) {
            m_literal.clear();
            m_scan.reset();
        }
        // When every byte's other case is ASCII, a candidate is checked whole
        // before RE2 is asked; else RE2 alone can say.
        m_asciiFolds = std::all_of(m_literal.begin(), m_literal.end(), foldsWithinAscii);
    }

    // The first match starting at or after from, as [start, start + length).
    bool find(const char *data, size_t size, size_t from, size_t &start, size_t &length) const
    {
        if (!m_re) {
            length = m_literal.size();
            return findCandidate(data, size, from, start);
        }
        if (m_literal.empty())
            return findRegex(data, size, from, size, start, length);
        size_t at = from;
        while (at < size) {
            // The anchor byte's own line: a case-blind candidate is not checked,
            // so where the needle would start may lie on the line before.
            size_t candidate = 0;
            if (!findCandidate(data, size, at, candidate))
                return false;
            candidate += m_scan->anchor();
            const char *lineBreakBefore = candidate > at ? static_cast<const char *>(memrchr(data + at, '\n', candidate - at)) : nullptr;
            const size_t lineStart = lineBreakBefore ? size_t(lineBreakBefore - data) + 1 : at;
            const char *lineBreakAfter = static_cast<const char *>(std::memchr(data + candidate, '\n', size - candidate));
            const size_t lineEnd = lineBreakAfter ? size_t(lineBreakAfter - data) : size;
            if (!m_places && m_re->Match(re2::StringPiece(data, size), lineStart, lineEnd, RE2::UNANCHORED, nullptr, 0)) {
                start = candidate;   // on the line, which is all the caller needs
                length = 0;
                return true;
            }
            if (m_places && findRegex(data, size, lineStart, lineEnd, start, length))
                return true;
            at = lineEnd + 1;
        }
        return false;
    }

private:
    bool findRegex(const char *data, size_t size, size_t from, size_t to, size_t &start, size_t &length) const
    {
        re2::StringPiece groups[2];
        if (!m_re->Match(re2::StringPiece(data, size), from, to, RE2::UNANCHORED, groups, m_group + 1))
            return false;
        start = size_t(groups[m_group].data() - data);
        length = groups[m_group].size();
        return true;
    }

    // A place where the needle may start; checked whole unless only RE2 can
    // tell (case-blind, with a byte whose other case is not ASCII).
    bool findCandidate(const char *data, size_t size, size_t from, size_t &candidate) const
    {
        const size_t n = m_literal.size();
        for (size_t at = from;;) {
            candidate = m_scan->next(data, size, at);
            if (candidate == NeedleScan::kNone)
                return false;
            if (m_folded && !m_asciiFolds)
                return true;
            if (m_folded ? equalIgnoringAsciiCase(data + candidate) : std::memcmp(data + candidate, m_literal.data(), n) == 0)
                return true;
            at = candidate + 1;
        }
    }

    bool equalIgnoringAsciiCase(const char *text) const
    {
        for (size_t i = 0; i < m_literal.size(); ++i) {
            if (asciiLower(text[i]) != asciiLower(m_literal[i]))
                return false;
        }
        return true;
    }

    std::string m_literal;     // the needle, or the text every match holds; may be empty
    std::optional<NeedleScan> m_scan;   // set when m_literal is not empty
    bool m_folded = false;
    bool m_asciiFolds = false;
    std::unique_ptr<RE2> m_re;
    int m_group = 0;
    bool m_places = true;
};

// --- the files ----------------------------------------------------------------

bool endsWith(const std::string &text, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// A file's kind from the folders between the searched folder (its own name
// included, so searching src/ itself finds Java) and the file's name.
SearchKind kindOf(const std::vector<std::string> &folders, const std::string &name)
{
    if (endsWith(name, ".java")) {
        for (const std::string &folder : folders) {
            if (folder == "src")
                return SearchKind::Java;
        }
    }
    if (endsWith(name, ".smali")) {
        for (const std::string &folder : folders) {
            if (folder.compare(0, 5, "smali") == 0)
                return SearchKind::Smali;
        }
    }
    return SearchKind::Resources;
}

// Depth first, each folder's entries in byte order of their names: the order
// of `rg --sort path`. Links are not followed, as ripgrep does by default.
class FileCollector
{
public:
    using Found = std::function<void(std::string path)>;

    FileCollector(SearchKinds kinds, const Found &found, const std::atomic_bool &stop)
        : m_kinds(kinds), m_found(found), m_stop(stop)
    {
    }

    // root as the caller wrote it; name, its own name (of "." too).
    void collect(const std::string &root, const std::string &name)
    {
        struct stat info;
        if (::stat(root.c_str(), &info) != 0)
            return;
        if (S_ISREG(info.st_mode)) {
            add(root, {}, name);
            return;
        }
        if (!S_ISDIR(info.st_mode))
            return;
        std::vector<std::string> folders{name};
        walk(root, folders);
    }

    // Whether stop left folders unread.
    bool cut() const { return m_cut; }

private:
    void add(const std::string &path, const std::vector<std::string> &folders, const std::string &name)
    {
        if (m_kinds == AllSearchKinds || m_kinds.testFlag(kindOf(folders, name)))
            m_found(path);
    }

    void walk(const std::string &folder, std::vector<std::string> &folders)
    {
        if (m_stop.load(std::memory_order_relaxed)) {
            m_cut = true;
            return;
        }
        DIR *dir = opendir(folder.c_str());
        if (!dir)
            return;
        struct Entry
        {
            std::string name;
            unsigned char type;
        };
        std::vector<Entry> entries;
        while (const dirent *entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            entries.push_back({entry->d_name, entry->d_type});
        }
        closedir(dir);
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
        const std::string prefix = folder.back() == '/' ? folder : folder + '/';
        for (const Entry &entry : entries) {
            const std::string path = prefix + entry.name;
            unsigned char type = entry.type;
            if (type == DT_UNKNOWN) {
                struct stat info;
                if (::lstat(path.c_str(), &info) != 0)
                    continue;
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
            }
            if (type == DT_DIR) {
                folders.push_back(entry.name);
                walk(path, folders);
                folders.pop_back();
            } else if (type == DT_REG) {
                add(path, folders, entry.name);
            }
        }
    }

    SearchKinds m_kinds;
    bool m_cut = false;
    const Found &m_found;
    const std::atomic_bool &m_stop;
};

// A file's bytes: read into a buffer when small, mapped when large.
class FileBytes
{
public:
    bool open(const std::string &path, std::vector<char> &buffer)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // Most files fit the buffer: no fstat, one read and the one that says the end.
        if (buffer.size() < kReadBuffer)
            buffer.resize(kReadBuffer);
        size_t used = 0;
        bool ok = true;
        for (;;) {
            if (used == buffer.size()) {
                struct stat info;
                if (used == kReadBuffer && ::fstat(fd, &info) == 0 && info.st_size >= kMapFrom && map(fd, info)) {
                    ::close(fd);
                    return true;
                }
                buffer.resize(buffer.size() * 2);
            }
            const ssize_t got = ::read(fd, buffer.data() + used, buffer.size() - used);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (got == 0)
                break;
            used += size_t(got);
        }
        m_data = buffer.data();
        m_size = used;
        ::close(fd);
        return ok;
    }

    ~FileBytes()
    {
        if (m_mapped)
            ::munmap(m_mapped, m_size);
    }

    const char *data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    bool map(int fd, const struct stat &info)
    {
        void *mapped = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED)
            return false;
        m_mapped = mapped;
        m_data = static_cast<const char *>(mapped);
        m_size = size_t(info.st_size);
        ::madvise(mapped, m_size, MADV_SEQUENTIAL);
        return true;
    }

    void *m_mapped = nullptr;
    const char *m_data = nullptr;
    size_t m_size = 0;
};

// The hit for one line: its text decoded, cut around the match when long.
SearchHit makeHit(const QString &path, qint64 line, const char *lineStart, size_t lineLength, size_t matchOffset,
                  size_t matchLength)
{
    SearchHit hit;
    hit.path = path;
    hit.line = int(line);
    hit.column = int(matchOffset) + 1;
    if (lineLength > 0 && lineStart[lineLength - 1] == '\r')
        --lineLength;
    matchOffset = std::min(matchOffset, lineLength);
    matchLength = std::min(matchLength, lineLength - matchOffset);
    size_t from = 0;
    size_t to = lineLength;
    if (lineLength > kLineCut) {
        // Some context before the match, the rest after it; never inside a UTF-8 sequence.
        const size_t before = std::min(matchOffset, kLineCut / 4);
        from = matchOffset - before;
        to = std::min(lineLength, from + kLineCut);
        while (from > 0 && (static_cast<unsigned char>(lineStart[from]) & 0xC0) == 0x80)
            --from;
        while (to < lineLength && (static_cast<unsigned char>(lineStart[to]) & 0xC0) == 0x80)
            --to;
        matchLength = std::min(matchLength, to - matchOffset);
    }
    const QString head = from > 0 ? kEllipsis : QString();
    const QString tail = to < lineLength ? kEllipsis : QString();
    const char *slice = lineStart + from;
    const size_t sliceLength = to - from;
    // Most lines of code are ASCII: one conversion, offsets equal in bytes and characters.
    if (std::all_of(slice, slice + sliceLength, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        hit.matchStart = int(head.size() + qsizetype(matchOffset - from));
        hit.matchLength = int(matchLength);
        hit.text = QString::fromLatin1(slice, qsizetype(sliceLength));
        if (!head.isEmpty() || !tail.isEmpty())
            hit.text = head + hit.text + tail;
        return hit;
    }
    const QString beforeMatch = QString::fromUtf8(slice, qsizetype(matchOffset - from));
    const QString match = QString::fromUtf8(lineStart + matchOffset, qsizetype(matchLength));
    const QString afterMatch = QString::fromUtf8(lineStart + matchOffset + matchLength, qsizetype(to - matchOffset - matchLength));
    hit.matchStart = int(head.size() + beforeMatch.size());
    hit.matchLength = int(match.size());
    hit.text = head + beforeMatch + match + afterMatch + tail;
    return hit;
}

// What the search of one file found. Hits stop being built once the search
// as a whole has built its share; the scan then only counts, and notes where
// it stopped building so the delivering side can build the rest if the
// earlier files leave room.
struct FileResult
{
    QList<SearchHit> hits;
    qint64 lines = 0;          // matching lines, built or not
    bool searched = false;     // read and not binary
    bool finished = false;     // scanned to the end, not cut by stop
    bool handedOver = false;
    size_t resumeOffset = 0;   // a line start; meaningful when resumeLine > 0
    qint64 resumeLine = 0;
};

class FileScanner
{
public:
    FileScanner(const SearchQuery &query, const std::atomic_bool &stop, const QString &currentFolder)
        : m_matcher(query), m_stop(stop), m_currentFolder(currentFolder), m_places(query.matchPlaces)
    {
    }

    // Scans from a line start; buildHit() says whether another hit may be
    // built, else the scan only counts from there on.
    template<typename MayBuild>
    void scan(const std::string &path, FileResult &result, size_t from, qint64 line, MayBuild mayBuild, bool countRest)
    {
        FileBytes bytes;
        if (!bytes.open(path, m_buffer)) {
            result.finished = true;   // unreadable: nothing to find, nothing cut
            return;
        }
        const char *data = bytes.data();
        size_t size = bytes.size();
        // A UTF-8 byte-order mark is no text of the first line (ripgrep drops it too);
        // offsets, a resume point's included, count from after it.
        if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
            data += 3;
            size -= 3;
        }
        if (from == 0) {
            if (std::memchr(data, 0, std::min(size, kBinaryProbe))) {
                result.finished = true;
                return;
            }
            result.searched = true;
        }
        QString qpath;   // made at the first hit: most files have none
        size_t pos = from;
        size_t counted = from;      // line breaks before this offset are counted in line
        size_t nextStopCheck = from + kStopStep;
        bool building = true;
        while (pos < size) {
            // A long file is searched a few MB at a time, each piece ending at a
            // line end, so stop is heard within it even where nothing matches.
            size_t windowEnd = size;
            if (size - pos > kStopStep) {
                const void *lineBreak = std::memchr(data + pos + kStopStep, '\n', size - pos - kStopStep);
                windowEnd = lineBreak ? size_t(static_cast<const char *>(lineBreak) - data) : size;
            }
            size_t start = 0;
            size_t length = 0;
            if (!m_matcher.find(data, windowEnd, pos, start, length)) {
                if (windowEnd == size)
                    break;
                pos = windowEnd + 1;
                if (m_stop.load(std::memory_order_relaxed))
                    return;
                continue;
            }
            if (start >= size && data[size - 1] == '\n')
                break;   // an empty match after the last line break is no line
            const void *lineBreakBefore = start > pos ? memrchr(data + pos, '\n', start - pos) : nullptr;
            const size_t lineStart = lineBreakBefore ? size_t(static_cast<const char *>(lineBreakBefore) - data) + 1 : pos;
            const void *lineBreakAfter = std::memchr(data + start, '\n', size - start);
            const size_t lineEnd = lineBreakAfter ? size_t(static_cast<const char *>(lineBreakAfter) - data) : size;
            line += qint64(countLineBreaks(data + counted, lineStart - counted));
            counted = lineStart;
            if (building && !mayBuild()) {
                building = false;
                result.resumeOffset = lineStart;
                result.resumeLine = line;
                if (!countRest)
                    return;
            }
            if (building && qpath.isEmpty())
                qpath = absolutePath(path);
            if (building) {
                result.hits.append(makeHit(qpath, line, data + lineStart, lineEnd - lineStart, start - lineStart, length));
                if (!m_places) {
                    SearchHit &hit = result.hits.back();
                    hit.column = hit.matchStart = hit.matchLength = 0;
                }
            }
            ++result.lines;
            pos = lineEnd + 1;
            if (pos >= nextStopCheck) {
                nextStopCheck = pos + kStopStep;
                if (m_stop.load(std::memory_order_relaxed))
                    return;
            }
        }
        result.finished = true;
    }

private:
    // Files are opened by the path as walked, below the folder as the caller
    // wrote it (a short path is looked up faster); hits name them absolutely.
    QString absolutePath(const std::string &path) const
    {
        const QString walked = QFile::decodeName(QByteArray::fromRawData(path.data(), qsizetype(path.size())));
        return QDir::cleanPath(walked.startsWith(QLatin1Char('/')) ? walked : m_currentFolder + QLatin1Char('/') + walked);
    }

    Matcher m_matcher;
    const std::atomic_bool &m_stop;
    QString m_currentFolder;
    bool m_places;
    std::vector<char> m_buffer;
};

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, QThread::idealThreadCount());
}


} // namespace

QString TextSearch::check(const SearchQuery &query)
{
    if (QString problem = queryProblem(query); !problem.isEmpty())
        return problem;
    for (const QString &folder : query.folders) {
        if (folder.isEmpty() || !QFileInfo::exists(folder))
            return QStringLiteral("no such folder: %1").arg(folder);
    }
    if (query.maxHits < 0)
        return QStringLiteral("the number of hits to keep cannot be negative");
    return QString();
}

SearchSummary TextSearch::run(const SearchQuery &query, const HitSink &sink, const std::atomic_bool &stop)
{
    QElapsedTimer clock;
    clock.start();
    SearchSummary summary;
    summary.error = check(query);
    if (!summary.error.isEmpty())
        return summary;

    // One thread walks the folders while the workers already read the files
    // found so far; the calling thread hands the results on in file order.
    // Everything shared below is guarded by mutex.
    const QString currentFolder = QDir::currentPath();
    std::mutex mutex;
    std::condition_variable filesFound;
    std::condition_variable fileDone;
    std::deque<std::string> files;      // in path order, growing while the walk goes on
    std::deque<FileResult> results;     // one per file
    bool walkDone = false;
    bool walkCut = false;
    size_t nextFile = 0;                // the first file no worker has claimed
    size_t delivering = 0;              // the file the calling thread waits for
    bool abandoned = false;             // the sink threw: the workers leave

    std::thread walker([&] {
        std::vector<std::string> found;
        auto handOver = [&] {
            {
                std::lock_guard lock(mutex);
                for (std::string &path : found) {
                    files.push_back(std::move(path));
                    results.emplace_back();
                }
            }
            found.clear();
            filesFound.notify_all();
        };
        const FileCollector::Found add = [&](std::string path) {
            found.push_back(std::move(path));
            if (found.size() >= 64)
                handOver();
        };
        FileCollector collector(query.kinds, add, stop);
        for (const QString &folder : query.folders)
            collector.collect(QFile::encodeName(folder).toStdString(),
                              QFile::encodeName(QFileInfo(QDir::cleanPath(QDir(folder).absolutePath())).fileName()).toStdString());
        handOver();
        {
            std::lock_guard lock(mutex);
            walkDone = true;
            walkCut = collector.cut();
        }
        filesFound.notify_all();
        fileDone.notify_one();
    });

    const qint64 maxHits = query.maxHits;
    std::atomic<qint64> built = 0;   // hits built by all workers, never given back
    // A worker builds a hit only while the search as a whole has built fewer
    // than maxHits: whatever the order files finish in, memory holds at most
    // that many hits.
    auto mayBuild = [&built, maxHits] {
        if (built.load(std::memory_order_relaxed) >= maxHits)
            return false;
        return built.fetch_add(1, std::memory_order_relaxed) < maxHits;
    };
    auto work = [&] {
        FileScanner scanner(query, stop, currentFolder);
        for (;;) {
            size_t index = 0;
            std::string path;
            {
                std::unique_lock lock(mutex);
                filesFound.wait(lock, [&] { return nextFile < files.size() || walkDone || stop.load() || abandoned; });
                if (stop.load() || abandoned || nextFile >= files.size())
                    break;
                index = nextFile++;
                path = files[index];
            }
            FileResult result;
            scanner.scan(path, result, 0, 1, mayBuild, true);
            bool awaited = false;
            {
                std::lock_guard lock(mutex);
                result.handedOver = true;
                results[index] = std::move(result);
                awaited = index == delivering && walkDone && nextFile >= files.size();
            }
            // Waking the delivering side for every file would cost more than
            // the reading of a small file: it looks every few milliseconds, and
            // is woken only at the end, so that the last hits come at once.
            if (awaited)
                fileDone.notify_one();
        }
        // Wakes the delivering side when stop left files unclaimed.
        fileDone.notify_one();
    };

    std::vector<std::thread> workers;
    for (int i = 0; i < usableCores(); ++i)
        workers.emplace_back(work);

    QList<SearchHit> batch;
    auto lastSent = std::chrono::steady_clock::now();
    // An exception from the sink reaches the caller, but only after every
    // thread of the search has been joined.
    std::exception_ptr sinkError;
    auto flush = [&] {
        if (!batch.isEmpty() && !sinkError) {
            try {
                sink(batch);
            } catch (...) {
                sinkError = std::current_exception();
            }
        }
        batch.clear();
        lastSent = std::chrono::steady_clock::now();
    };
    FileScanner resumer(query, stop, currentFolder);
    bool cut = false;
    for (size_t index = 0;; ++index) {
        FileResult result;
        std::string path;
        {
            std::unique_lock lock(mutex);
            // A file claimed by a worker is always handed over; after stop, no new one is claimed.
            auto ready = [&] {
                return (index < results.size() && results[index].handedOver) || (walkDone && index >= files.size())
                    || (stop.load() && index >= nextFile);
            };
            delivering = index;
            while (!ready() && !sinkError) {
                fileDone.wait_for(lock, kDeliveryPoll);
                if (!batch.isEmpty() && std::chrono::steady_clock::now() - lastSent >= kBatchInterval) {
                    lock.unlock();
                    flush();
                    lock.lock();
                }
            }
            if (sinkError)
                break;
            if (walkDone && index >= files.size())
                break;
            if (index >= results.size() || !results[index].handedOver) {
                cut = true;
                break;
            }
            result = std::move(results[index]);
            results[index] = FileResult();
            path = files[index];
        }
        if (!result.finished)
            cut = true;
        if (result.searched)
            ++summary.filesSearched;
        if (result.lines > 0)
            ++summary.filesWithHits;
        summary.hits += result.lines;
        for (SearchHit &hit : result.hits) {
            if (summary.keptHits >= maxHits)
                break;
            batch.append(std::move(hit));
            ++summary.keptHits;
        }
        // The workers ran out of room before this file's turn: build the hits it
        // still owes now that the earlier files are all in.
        if (result.resumeLine > 0 && summary.keptHits < maxHits && !stop.load()) {
            FileResult rest;
            qint64 room = maxHits - summary.keptHits;
            resumer.scan(path, rest, result.resumeOffset, result.resumeLine, [&room] { return room-- > 0; }, false);
            for (SearchHit &hit : rest.hits) {
                batch.append(std::move(hit));
                ++summary.keptHits;
            }
        }
        if (batch.size() >= kBatchHits || std::chrono::steady_clock::now() - lastSent >= kBatchInterval)
            flush();
        if (sinkError)
            break;
        // Stop holds back what the workers have found but not yet handed on.
        if (stop.load()) {
            std::lock_guard lock(mutex);
            if (!walkDone || index + 1 < files.size()) {
                cut = true;
                break;
            }
        }
    }
    flush();
    {
        // Workers still waiting for files (the walk cut short by stop) are let go.
        std::lock_guard lock(mutex);
        nextFile = files.size();
        abandoned = sinkError != nullptr;
    }
    filesFound.notify_all();
    walker.join();
    filesFound.notify_all();
    for (std::thread &worker : workers)
        worker.join();
    if (sinkError)
        std::rethrow_exception(sinkError);
    summary.stopped = cut || walkCut;
    summary.milliseconds = clock.elapsed();
    return summary;
}

} // namespace veltrum::discovery
