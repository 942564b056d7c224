#include "discovery/textsearch.h"

#include <QElapsedTimer>
#include <QDir>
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
#include <chrono>
#include <condition_variable>
#include <cstring>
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
// Files below this size are read into a buffer; larger ones are mapped.
constexpr qint64 kMapFrom = 1024 * 1024;
// The sink hears from the search at least this often while hits come in.
constexpr auto kBatchInterval = std::chrono::milliseconds(50);
constexpr qsizetype kBatchHits = 200;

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
            return;
        }
        std::string expression = query.regex ? pattern : RE2::QuoteMeta(pattern);
        if (query.wholeWord) {
            // ripgrep's -w: the match has a non-word character or the line's
            // edge on each side; group 1 is the match itself.
            const std::string nonWord = std::string("[^") + kWordClass + "]";
            expression = "(?m:^|" + nonWord + ")(" + expression + ")(?m:$|" + nonWord + ")";
            m_group = 1;
        } else {
            expression = "(?m)(?:" + expression + ")";
        }
        m_re = std::make_unique<RE2>(expression, re2Options(query.matchCase));
    }

    // The first match starting at or after from, as [start, start + length).
    bool find(const char *data, size_t size, size_t from, size_t &start, size_t &length) const
    {
        if (!m_re) {
            const void *hit = memmem(data + from, size - from, m_literal.data(), m_literal.size());
            if (!hit)
                return false;
            start = size_t(static_cast<const char *>(hit) - data);
            length = m_literal.size();
            return true;
        }
        re2::StringPiece groups[2];
        if (!m_re->Match(re2::StringPiece(data, size), from, size, RE2::UNANCHORED, groups, m_group + 1))
            return false;
        start = size_t(groups[m_group].data() - data);
        length = groups[m_group].size();
        return true;
    }

private:
    std::string m_literal;
    std::unique_ptr<RE2> m_re;
    int m_group = 0;
};

// --- the files ----------------------------------------------------------------

struct FileToSearch
{
    std::string path;   // absolute, as the file system spells it
};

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
    FileCollector(SearchKinds kinds, std::vector<FileToSearch> &files)
        : m_kinds(kinds), m_files(files)
    {
    }

    void collect(const std::string &root)
    {
        struct stat info;
        if (::stat(root.c_str(), &info) != 0)
            return;
        std::string name = root;
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
        if (S_ISREG(info.st_mode)) {
            add(root, {}, name);
            return;
        }
        if (!S_ISDIR(info.st_mode))
            return;
        std::vector<std::string> folders{name};
        walk(root, folders);
    }

private:
    void add(const std::string &path, const std::vector<std::string> &folders, const std::string &name)
    {
        if (m_kinds == AllSearchKinds || m_kinds.testFlag(kindOf(folders, name)))
            m_files.push_back({path});
    }

    void walk(const std::string &folder, std::vector<std::string> &folders)
    {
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
    std::vector<FileToSearch> &m_files;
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
        struct stat info;
        bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        if (ok && info.st_size >= kMapFrom) {
            void *mapped = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                m_mapped = mapped;
                m_data = static_cast<const char *>(mapped);
                m_size = size_t(info.st_size);
                ::madvise(mapped, m_size, MADV_SEQUENTIAL);
                ::close(fd);
                return true;
            }
        }
        if (ok) {
            // The size may change under us; read to the end whatever it is.
            size_t used = 0;
            buffer.resize(std::max<size_t>(size_t(info.st_size) + 1, 64 * 1024));
            for (;;) {
                if (used == buffer.size())
                    buffer.resize(buffer.size() * 2);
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
        }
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
    void *m_mapped = nullptr;
    const char *m_data = nullptr;
    size_t m_size = 0;
};

size_t countLineBreaks(const char *data, size_t size)
{
    size_t count = 0;
    size_t i = 0;
    // Eight bytes at a time: a byte equal to '\n' becomes zero, and the
    // classic zero-byte test counts the zeros exactly.
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t lows = 0x7f7f7f7f7f7f7f7full;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        const uint64_t x = word ^ (ones * '\n');
        const uint64_t zero = ~(((x & lows) + lows) | x | lows);
        count += size_t(__builtin_popcountll(zero));
    }
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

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
    const QString beforeMatch = QString::fromUtf8(lineStart + from, qsizetype(matchOffset - from));
    const QString match = QString::fromUtf8(lineStart + matchOffset, qsizetype(matchLength));
    const QString afterMatch = QString::fromUtf8(lineStart + matchOffset + matchLength, qsizetype(to - matchOffset - matchLength));
    hit.matchStart = int(head.size() + beforeMatch.size());
    hit.matchLength = int(match.size());
    hit.text = head + beforeMatch + match + afterMatch + (to < lineLength ? kEllipsis : QString());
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
    FileScanner(const SearchQuery &query, const std::atomic_bool &stop)
        : m_matcher(query), m_stop(stop)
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
        const size_t size = bytes.size();
        if (from == 0) {
            if (std::memchr(data, 0, std::min(size, kBinaryProbe))) {
                result.finished = true;
                return;
            }
            result.searched = true;
        }
        const QString qpath = QFile::decodeName(QByteArray::fromRawData(path.data(), qsizetype(path.size())));
        size_t pos = from;
        size_t counted = from;      // line breaks before this offset are counted in line
        size_t nextStopCheck = from + kStopStep;
        bool building = true;
        while (pos < size) {
            size_t start = 0;
            size_t length = 0;
            if (!m_matcher.find(data, size, pos, start, length))
                break;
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
            if (building)
                result.hits.append(makeHit(qpath, line, data + lineStart, lineEnd - lineStart, start - lineStart, length));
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
    Matcher m_matcher;
    const std::atomic_bool &m_stop;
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

std::string absoluteFolder(const QString &folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    return QFile::encodeName(path).toStdString();
}

} // namespace

QString TextSearch::check(const SearchQuery &query)
{
    if (QString problem = patternProblem(query); !problem.isEmpty())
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

    std::vector<FileToSearch> files;
    {
        FileCollector collector(query.kinds, files);
        for (const QString &folder : query.folders)
            collector.collect(absoluteFolder(folder));
    }

    const qint64 maxHits = query.maxHits;
    std::vector<FileResult> results(files.size());
    std::atomic<size_t> nextFile = 0;
    std::atomic<qint64> built = 0;   // hits built by all workers, never given back
    std::mutex mutex;
    std::condition_variable done;

    // A worker builds a hit only while the search as a whole has built fewer
    // than maxHits: whatever the order files finish in, memory holds at most
    // that many hits.
    auto mayBuild = [&built, maxHits] {
        if (built.load(std::memory_order_relaxed) >= maxHits)
            return false;
        return built.fetch_add(1, std::memory_order_relaxed) < maxHits;
    };
    auto work = [&] {
        FileScanner scanner(query, stop);
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                break;
            const size_t index = nextFile.fetch_add(1);
            if (index >= files.size())
                break;
            FileResult result;
            scanner.scan(files[index].path, result, 0, 1, mayBuild, true);
            {
                std::lock_guard lock(mutex);
                result.handedOver = true;
                results[index] = std::move(result);
            }
            done.notify_one();
        }
    };

    // The calling thread only delivers, so hits reach the sink while the workers read.
    std::vector<std::thread> threads;
    const size_t threadCount = std::min<size_t>(size_t(usableCores()), std::max<size_t>(files.size(), 1));
    for (size_t i = 0; i < threadCount; ++i)
        threads.emplace_back(work);

    QList<SearchHit> batch;
    auto lastSent = std::chrono::steady_clock::now();
    auto flush = [&] {
        if (!batch.isEmpty())
            sink(batch);
        batch.clear();
        lastSent = std::chrono::steady_clock::now();
    };
    FileScanner resumer(query, stop);
    bool cut = false;
    for (size_t index = 0; index < files.size(); ++index) {
        FileResult result;
        {
            std::unique_lock lock(mutex);
            // A file claimed by a worker is always handed over; after stop, no new one is claimed.
            while (!results[index].handedOver && !(stop.load() && index >= nextFile.load())) {
                done.wait_for(lock, std::chrono::milliseconds(10));
                if (!batch.isEmpty() && std::chrono::steady_clock::now() - lastSent >= kBatchInterval) {
                    lock.unlock();
                    flush();
                    lock.lock();
                }
            }
            if (!results[index].handedOver) {
                cut = true;
                break;
            }
            result = std::move(results[index]);
            results[index] = FileResult();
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
            resumer.scan(files[index].path, rest, result.resumeOffset, result.resumeLine,
                         [&room] { return room-- > 0; }, false);
            for (SearchHit &hit : rest.hits) {
                batch.append(std::move(hit));
                ++summary.keptHits;
            }
        }
        if (batch.size() >= kBatchHits || std::chrono::steady_clock::now() - lastSent >= kBatchInterval)
            flush();
    }
    flush();
    nextFile.store(files.size());
    for (std::thread &thread : threads)
        thread.join();
    summary.stopped = cut;
    summary.milliseconds = clock.elapsed();
    return summary;
}

} // namespace veltrum::discovery
