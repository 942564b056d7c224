#include "pipeline/decompilecache.h"

#include "platform/folderpath.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrum::pipeline {

namespace {

// The layout jad and dex2jar write (payload/entrystore.py), each in a
// folder of its own: <tool>/<2 hex>/<62 hex>, <tool>/tmp/.
const std::string kJad = "jad";
const std::string kDex2jar = "dex2jar";
const std::string kTemporary = "tmp";
constexpr size_t kShardLength = 2;
constexpr size_t kEntryLength = 62;

// An open folder. Every folder below the root is opened through the one
// above it and never through a symbolic link, so a link put anywhere in the
// tree (or a folder swapped for one while we work) cannot lead outside it.
class Folder
{
public:
    Folder() = default;
    explicit Folder(int fd) : m_fd(fd) {}
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Folder(Folder &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Folder &operator=(Folder &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    static Folder open(const QString &path)
    {
        return Folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    Folder below(const std::string &name) const
    {
        return Folder(::openat(m_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }

    // The folder's names with their status (of a link itself, not its
    // target); a name that vanishes while the folder is read is left out.
    std::vector<std::pair<std::string, struct stat>> list() const
    {
        std::vector<std::pair<std::string, struct stat>> names;
        const int copy = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (copy < 0)
            return names;
        DIR *dir = ::fdopendir(copy);
        if (!dir) {
            ::close(copy);
            return names;
        }
        while (const dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat status;
            if (::fstatat(m_fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                names.emplace_back(name, status);
        }
        ::closedir(dir);
        return names;
    }

private:
    int m_fd = -1;
};

bool isHexName(const std::string &name, size_t length)
{
    return name.size() == length
        && std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

enum class Kind { Entry, Temporary, Other };
enum class Place { Root, Tool, Shard, Temporary, Elsewhere };

struct File
{
    Kind kind;
    std::string tool;   // jad or dex2jar
    std::string folder; // below the tool's folder: the 2-hex folder, or tmp
    std::string name;
    qint64 size;
    timespec modified;
};

bool operator<(const timespec &a, const timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Every regular file below folder, each marked with what it is by where it lies.
void collect(const Folder &folder, Place place, const std::string &tool, const std::string &folderName,
             std::vector<File> &files)
{
    for (const auto &[name, status] : folder.list()) {
        if (S_ISREG(status.st_mode)) {
            Kind kind = Kind::Other;
            if (place == Place::Shard && isHexName(name, kEntryLength))
                kind = Kind::Entry;
            else if (place == Place::Temporary)
                kind = Kind::Temporary;
            files.push_back({kind, tool, folderName, name, qint64(status.st_size), status.st_mtim});
        } else if (S_ISDIR(status.st_mode)) {
            Place inner = Place::Elsewhere;
            if (place == Place::Root && (name == kJad || name == kDex2jar))
                inner = Place::Tool;
            else if (place == Place::Tool && name == kTemporary)
                inner = Place::Temporary;
            else if (place == Place::Tool && isHexName(name, kShardLength))
                inner = Place::Shard;
            const Folder below = folder.below(name);
            if (below.isOpen())
                collect(below, inner, inner == Place::Tool ? name : tool, name, files);
        }
    }
}

std::vector<File> collectAll(const QString &root)
{
    std::vector<File> files;
    const Folder folder = Folder::open(root);
    if (folder.isOpen())
        collect(folder, Place::Root, std::string(), std::string(), files);
    return files;
}

// Deletes entries and temporary files found by collect(), each through its
// folders opened afresh from the root.
class Remover
{
public:
    Remover(const QString &root, CacheCleanup &result)
        : m_root(root), m_result(result), m_rootFolder(Folder::open(root))
    {
    }

    // The bytes of the file that are gone from the cache now: deleted, or
    // deleted by someone else meanwhile. A file whose time changed since
    // the scan (jad used it again) is kept when keepIfUsed is set.
    qint64 remove(const File &file, bool keepIfUsed)
    {
        const auto &[folder, openError] = folderOf(file.tool, file.folder);
        if (!folder.isOpen())
            return openError == ENOENT ? file.size : 0;
        struct stat status;
        if (::fstatat(folder.fd(), file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return file.size;
        if (!S_ISREG(status.st_mode) || (keepIfUsed && !sameTime(status.st_mtim, file.modified)))
            return 0;
        if (::unlinkat(folder.fd(), file.name.c_str(), 0) == 0) {
            ++m_result.removed;
            m_result.bytesFreed += status.st_size;
            return status.st_size;
        }
        if (errno == ENOENT)
            return file.size;
        if (m_result.failures++ == 0) {
            m_result.firstFailure = m_root + QFile::decodeName(file.tool.c_str()) + QLatin1Char('/')
                + QFile::decodeName(file.folder.c_str())
                + QLatin1Char('/') + QFile::decodeName(file.name.c_str()) + QStringLiteral(": ")
                + QString::fromLocal8Bit(std::strerror(errno));
        }
        return 0;
    }

private:
    // The folder below the tool's, and why it would not open.
    const std::pair<Folder, int> &folderOf(const std::string &tool, const std::string &name)
    {
        auto found = m_folders.find({tool, name});
        if (found == m_folders.end()) {
            const Folder &above = toolFolder(tool);
            Folder folder = above.isOpen() ? above.below(name) : Folder();
            const int openError = folder.isOpen() ? 0 : above.isOpen() ? errno : ENOENT;
            found = m_folders.emplace(std::pair{tool, name}, std::pair{std::move(folder), openError}).first;
        }
        return found->second;
    }

    const Folder &toolFolder(const std::string &tool)
    {
        auto found = m_tools.find(tool);
        if (found == m_tools.end())
            found = m_tools.emplace(tool, m_rootFolder.isOpen() ? m_rootFolder.below(tool) : Folder()).first;
        return found->second;
    }

    QString m_root;
    CacheCleanup &m_result;
    Folder m_rootFolder;
    std::map<std::string, Folder> m_tools;
    std::map<std::pair<std::string, std::string>, std::pair<Folder, int>> m_folders;
};

} // namespace

DecompileCache::DecompileCache(const QString &root)
    : m_root(platform::WithTrailingSlash(QDir::cleanPath(root)))
{
}

QString DecompileCache::jadFolder() const
{
    return m_root + QString::fromStdString(kJad);
}

QString DecompileCache::dex2jarFolder() const
{
    return m_root + QString::fromStdString(kDex2jar);
}

CacheUsage DecompileCache::usage() const
{
    CacheUsage usage;
    for (const File &file : collectAll(m_root)) {
        ++usage.entries;
        usage.bytes += file.size;
    }
    return usage;
}

CacheCleanup DecompileCache::clear() const
{
    CacheCleanup result;
    Remover remover(m_root, result);
    for (const File &file : collectAll(m_root)) {
        if (file.kind != Kind::Other)
            remover.remove(file, false);
    }
    return result;
}

CacheCleanup DecompileCache::evict(qint64 limitBytes) const
{
    std::vector<File> files = collectAll(m_root);
    qint64 total = 0;
    for (const File &file : files)
        total += file.size;

    CacheCleanup result;
    Remover remover(m_root, result);
    const auto stale = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - TemporaryAge);
    for (const File &file : files) {
        if (file.kind == Kind::Temporary && file.modified.tv_sec < stale)
            total -= remover.remove(file, true);
    }
    if (total <= limitBytes)
        return result;

    std::vector<File> entries;
    for (File &file : files) {
        if (file.kind == Kind::Entry)
            entries.push_back(std::move(file));
    }
    std::sort(entries.begin(), entries.end(), [](const File &a, const File &b) {
        if (!sameTime(a.modified, b.modified))
            return a.modified < b.modified;
        return std::tie(a.tool, a.folder, a.name) < std::tie(b.tool, b.folder, b.name);
    });
    for (const File &entry : entries) {
        if (total <= limitBytes)
            break;
        total -= remover.remove(entry, true);
    }
    return result;
}

} // namespace veltrum::pipeline
