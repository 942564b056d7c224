/*
 * Implements SearchFiles and MatchesMask with POSIX directory calls, working on the byte names the
 * file system returns. Mask splits the mask on ';' into Pattern objects. Each Pattern matches
 * ASCII names byte by byte with ASCII case folding, and other names by decoding them and comparing
 * case-folded code points through the shared globMatch. Search walks the tree recursively with one
 * growing byte path: it reads each folder completely into a per-depth Listing, then runs a file
 * pass that sends matches to the row sink and a folder pass that recurses. Folders on the current
 * path are tracked by device and inode so none is entered twice.
 */
#include "discovery/searchfiles.h"

#include "platform/folderpath.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace veltrum::discovery {

namespace {

char asciiLower(char c)
{
    // Folds only A to Z and leaves other bytes alone; it is used only when both the mask and the
    // name are ASCII.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool isAscii(const char *text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Wildcard match with backtracking to the last "*"; both sides are already
// case-folded where that matters.
template<typename Char, typename Fold>
bool globMatch(const Char *mask, size_t maskLength, const Char *name, size_t nameLength, Fold fold)
{
    // star remembers the last '*' seen and resume the name position it has absorbed up to; after a
    // mismatch the '*' takes one more character and matching restarts after it. For example, a*c
    // against abbc: '*' at 1, then c fails against b twice, resume moves to 2 and then 3, and c
    // matches at 3.
    size_t m = 0;
    size_t n = 0;
    size_t star = size_t(-1);
    size_t resume = 0;
    while (n < nameLength) {
        if (m < maskLength && mask[m] == Char('*')) {
            star = m++;
            resume = n;
        } else if (m < maskLength && (mask[m] == Char('?') || mask[m] == fold(name[n]))) {
            ++m;
            ++n;
        } else if (star != size_t(-1)) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Trailing '*'s match the empty rest, so *.apk* accepts a.apk. Any other mask character left
    // over means the name ran out first.
    while (m < maskLength && mask[m] == Char('*'))
        ++m;
    return m == maskLength;
}

// Folds per code point, so a surrogate pair is folded as one character. Both mask and name go
// through it, so the final comparison is plain equality.
std::u32string foldedUcs4(const QString &text)
{
    std::u32string folded;
    const QList<uint> ucs4 = text.toUcs4();
    folded.reserve(ucs4.size());
    for (uint c : ucs4)
        folded.push_back(char32_t(QChar::toCaseFolded(c)));
    return folded;
}

bool unicodeMatch(const std::u32string &foldedMask, const QString &name)
{
    const std::u32string folded = foldedUcs4(name);
    return globMatch(foldedMask.data(), foldedMask.size(), folded.data(), folded.size(),
                     [](char32_t c) { return c; });
}

// One pattern of the mask, prepared once per search. Names in plain ASCII
// are matched on their bytes; any other name is decoded and matched
// character by character.
class Pattern
{
public:
    // The folded code points are always prepared; the lowered bytes are prepared only when the
    // whole pattern is ASCII.
    explicit Pattern(const QString &mask)
        : m_folded(foldedUcs4(mask))
    {
        const QByteArray bytes = mask.toUtf8();
        m_ascii = isAscii(bytes.constData(), size_t(bytes.size()));
        if (m_ascii) {
            for (char c : bytes)
                m_lower.push_back(asciiLower(c));
        }
    }

    bool matches(const char *name, size_t length) const
    {
        // A non-ASCII name, or any non-ASCII pattern, takes the slower decoded path instead.
        if (m_ascii && isAscii(name, length))
            return globMatch(m_lower.data(), m_lower.size(), name, length, asciiLower);
        return unicodeMatch(m_folded, QFile::decodeName(QByteArray(name, qsizetype(length))));
    }

private:
    std::u32string m_folded;
    std::string m_lower;
    bool m_ascii = false;
};

// The whole mask: patterns separated by ";" (split packages come as .xapk,
// .apks and .apkm beside .apk), a name matching any of them.
class Mask
{
public:
    explicit Mask(const QString &mask)
    {
        // Blank parts are dropped, so a mask of only ';' and blanks yields no patterns and matches
        // nothing.
        for (const QString &part : mask.split(QLatin1Char(';'))) {
            const QString pattern = part.trimmed();
            if (!pattern.isEmpty())
                m_patterns.emplace_back(pattern);
        }
    }

    bool matches(const char *name, size_t length) const
    {
        return std::any_of(m_patterns.begin(), m_patterns.end(),
                           [&](const Pattern &pattern) { return pattern.matches(name, length); });
    }

private:
    std::vector<Pattern> m_patterns;
};

// LinkToFolder is kept apart from Folder so the folder pass leaves links unentered, while the file
// pass still skips them because they are not Other.
enum class Kind : unsigned char { Folder, LinkToFolder, Other };

// One folder's entries, read in one go so that the file pass and the folder
// pass see the same listing and the folder is closed before going deeper:
// a deep tree then never holds more than one open listing.
struct Listing
{
    struct Entry
    {
        size_t offset;
        size_t length;
        Kind kind;
    };
    // Every name is stored back to back with its NUL, so name() can return a C string. Entries
    // keep offsets because names may reallocate as it grows, which would leave pointers dangling.
    std::string names;
    std::vector<Entry> entries;

    const char *name(const Entry &entry) const { return names.data() + entry.offset; }
};

Kind kindOf(int folderFd, const dirent *entry)
{
    // d_type is used when the file system fills it; otherwise fstatat without following links
    // decides. A link is then stat'ed through to see whether it leads to a folder. A failed stat
    // counts as Other, so such an entry is listed if its name matches.
    unsigned char type = entry->d_type;
    struct stat info;
    if (type == DT_UNKNOWN) {
        if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Other;
        if (S_ISDIR(info.st_mode))
            return Kind::Folder;
        if (!S_ISLNK(info.st_mode))
            return Kind::Other;
        // A link found by stat is turned into DT_LNK so both routes share the follow-through check
        // below.
        type = DT_LNK;
    }
    if (type == DT_DIR)
        return Kind::Folder;
    if (type == DT_LNK && fstatat(folderFd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode))
        return Kind::LinkToFolder;
    return Kind::Other;
}

bool isDotOrDotDot(const char *name, size_t length)
{
    return (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.');
}

class Search
{
public:
    Search(const QString &folder, const QString &mask, bool includeSubfolders, const RowSink &rows,
           const Pump &pump, const std::atomic_bool &stopScan)
        : m_mask(mask)
        , m_emptyMask(mask.isEmpty())
        , m_includeSubfolders(includeSubfolders)
        , m_rows(rows)
        , m_pump(pump)
        , m_stopScan(stopScan)
    {
        // m_path holds the start folder's bytes with one trailing slash. m_rootLength marks where
        // the part added during the walk begins, which row uses to rebuild a path from the
        // caller's own folder text.
        m_prefix = platform::WithTrailingSlash(folder);
        const QByteArray bytes = QFile::encodeName(m_prefix);
        m_path.assign(bytes.constData(), size_t(bytes.size()));
        m_rootLength = m_path.size();
    }

    void run() { searchFolder(0); }

private:
    struct FolderId
    {
        dev_t device;
        ino_t inode;
    };

    // On success the folder's device and inode are pushed onto m_ancestors, and searchFolder pops
    // them when it is done. Every false return pushes nothing.
    bool read(Listing &listing, bool isStart)
    {
        listing.names.clear();
        listing.entries.clear();
        // Below the start, a folder is opened without following a link, so a
        // link swapped in since the listing cannot lead the search away.
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isStart ? 0 : O_NOFOLLOW));
        if (fd < 0)
            return false;
        struct stat info;
        if (fstat(fd, &info) != 0) {
            ::close(fd);
            return false;
        }
        // A folder reached again by another route has the same device and inode as one further up
        // the path, so it is refused and the cycle ends.
        for (const FolderId &above : m_ancestors) {
            if (above.device == info.st_dev && above.inode == info.st_ino) {
                ::close(fd);
                return false;
            }
        }
        DIR *dir = fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return false;
        }
        m_ancestors.push_back({info.st_dev, info.st_ino});
        // An error in the middle of a listing ends it, as its end does.
        while (const dirent *entry = readdir(dir)) {
            const size_t length = strlen(entry->d_name);
            // The kind is found while the folder is still open, through its descriptor, so the
            // bare name is enough.
            listing.entries.push_back({listing.names.size(), length, kindOf(dirfd(dir), entry)});
            listing.names.append(entry->d_name, length + 1);
        }
        closedir(dir);
        return true;
    }

    QString row(const char *name, size_t length) const
    {
        // Only the bytes added below the start are decoded; the start comes from the caller's
        // QString, so a row begins with the folder exactly as given. For example, start /data/out
        // with a.apk in sub/ gives /data/out/ plus sub/a.apk.
        QByteArray below(m_path.data() + m_rootLength, qsizetype(m_path.size() - m_rootLength));
        below.append(name, qsizetype(length));
        return m_prefix + QFile::decodeName(below);
    }

    void searchFolder(size_t depth)
    {
        // The deque grows by one level the first time a depth is reached. Each Listing is then
        // reused, so its buffers keep their capacity for the next folder at that depth.
        if (m_levels.size() <= depth)
            m_levels.resize(depth + 1);
        Listing &listing = m_levels[depth];
        // Returns before the pop at the end, matching read having pushed nothing.
        if (!read(listing, depth == 0))
            return;

        if (!m_emptyMask) {
            for (const Listing::Entry &entry : listing.entries) {
                const char *name = listing.name(entry);
                if (entry.kind != Kind::Other || !m_mask.matches(name, entry.length))
                    continue;
                // A row whose full path would reach PATH_MAX is dropped silently.
                if (m_path.size() + entry.length >= PATH_MAX)
                    continue;
                m_pump();
                m_rows(row(name, entry.length));
            }
        }

        if (m_includeSubfolders) {
            bool first = true;
            for (const Listing::Entry &entry : listing.entries) {
                const char *name = listing.name(entry);
                const bool dots = isDotOrDotDot(name, entry.length);
                // '.' and '..' go on to be pumped and count as the first entry; the kind check
                // below keeps them from being entered.
                if (name[0] == '.' && !dots)
                    continue;
                if (!first && m_stopScan.load(std::memory_order_relaxed))
                    break;
                first = false;
                m_pump();
                if (entry.kind != Kind::Folder || dots)
                    continue;
                // The child's name and a slash are appended to the shared path and cut back
                // afterwards, so every sibling starts from its parent's path; a path at PATH_MAX
                // or beyond is not entered.
                const size_t before = m_path.size();
                m_path.append(name, entry.length);
                m_path.push_back('/');
                if (m_path.size() < PATH_MAX)
                    searchFolder(depth + 1);
                m_path.resize(before);
            }
        }
        // The pop happens only after the whole subtree is done, so m_ancestors holds just the
        // folders on the current path. A folder left earlier in a sibling subtree can therefore be
        // searched again.
        m_ancestors.pop_back();
    }

    Mask m_mask;
    bool m_emptyMask;
    bool m_includeSubfolders;
    const RowSink &m_rows;
    const Pump &m_pump;
    const std::atomic_bool &m_stopScan;
    QString m_prefix;
    std::string m_path;
    size_t m_rootLength = 0;
    // One listing per depth, reused from folder to folder; a deque keeps the
    // upper levels in place while deeper ones are added.
    std::deque<Listing> m_levels;
    std::vector<FolderId> m_ancestors;
};

} // namespace

bool MatchesMask(const QString &name, const QString &mask)
{
    if (mask.isEmpty())
        return false;
    // The name is encoded to file-system bytes so it goes through the same Pattern paths as names
    // read from disk; the Mask is built again on each call.
    const QByteArray bytes = QFile::encodeName(name);
    return Mask(mask).matches(bytes.constData(), size_t(bytes.size()));
}

void SearchFiles(const QString &folder, const QString &mask, bool includeSubfolders,
                 const RowSink &rows, const Pump &pump, const std::atomic_bool &stopScan)
{
    // The Search is built and run in one statement, so the caller's rows, pump and stopScan, which
    // it holds by reference, outlive it.
    Search(folder, mask, includeSubfolders, rows, pump, stopScan).run();
}

} // namespace veltrum::discovery
