#include "platform/movedirectory.h"
#include "platform/folderpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace veltrum::platform {

namespace {

// The link itself, never what it points to.
fs::file_status statusOf(const fs::path &path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec);
}

bool isRealDirectory(const fs::path &path)
{
    return fs::is_directory(statusOf(path));
}

// Where a path really lies: its existing part with links resolved, the rest
// appended. The last component of source is kept as it is, so that a link
// given as source is judged by where the link sits.
fs::path resolvedLocation(const fs::path &path)
{
    std::error_code ec;
    fs::path parent = fs::weakly_canonical(path.parent_path(), ec);
    if (ec)
        parent = path.parent_path();
    return parent / path.filename();
}

bool isSameOrInside(const fs::path &candidate, const fs::path &folder)
{
    auto c = candidate.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++c) {
        if (c == candidate.end() || *c != *f)
            return false;
    }
    return true;
}

class Mover
{
public:
    explicit Mover(bool copyOnly) : m_copyOnly(copyOnly) {}

    // destination must not exist.
    bool moveEntry(const fs::path &source, const fs::path &destination)
    {
        if (!m_copyOnly) {
            std::error_code ec;
            fs::rename(source, destination, ec);
            if (!ec)
                return true;
        }
        // Another file system (or a rename that failed for another reason):
        // copy, and remove the source only once the copy is whole.
        std::error_code ec;
        if (!copyEntry(source, destination)) {
            fs::remove_all(destination, ec);  // no half tree; the source is still whole
            return false;
        }
        fs::remove_all(source, ec);
        return !ec;
    }

    // destination is an existing real folder; source's content goes into it,
    // replacing files of the same name.
    bool mergeInto(const fs::path &source, const fs::path &destination)
    {
        bool ok = true;
        std::error_code ec;
        for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path child = it->path();
            const fs::path target = destination / child.filename();
            const fs::file_status targetStatus = statusOf(target);
            const bool childIsFolder = isRealDirectory(child);
            if (fs::exists(targetStatus)) {
                if (childIsFolder && fs::is_directory(targetStatus)) {
                    ok = mergeInto(child, target) && ok;
                    continue;
                }
                if (childIsFolder || fs::is_directory(targetStatus)) {
                    ok = false;  // a folder and a file of one name: neither replaces the other
                    continue;
                }
                std::error_code removeError;
                if (!fs::remove(target, removeError)) {
                    ok = false;
                    continue;
                }
            }
            ok = moveEntry(child, target) && ok;
        }
        if (ec)
            return false;
        if (ok) {
            std::error_code removeError;
            ok = fs::remove(source, removeError);
        }
        return ok;
    }

private:
    bool copyEntry(const fs::path &source, const fs::path &destination)
    {
        std::error_code ec;
        const fs::file_status status = statusOf(source);
        if (fs::is_symlink(status)) {
            const fs::path target = fs::read_symlink(source, ec);
            if (ec)
                return false;
            fs::create_symlink(target, destination, ec);
            return !ec;
        }
        if (fs::is_directory(status)) {
            fs::create_directory(destination, ec);
            if (ec)
                return false;
            bool ok = true;
            for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec))
                ok = copyEntry(it->path(), destination / it->path().filename()) && ok;
            fs::permissions(destination, status.permissions(), ec);
            return ok && !ec;
        }
        if (fs::is_regular_file(status))
            return fs::copy_file(source, destination, fs::copy_options::none, ec) && !ec;
        return false;  // devices, pipes and sockets are not copied
    }

    bool m_copyOnly;
};

QString absolute(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

bool moveDirectory(const QString &sourceText, const QString &destinationText, bool copyOnly)
{
    if (sourceText.isEmpty() || destinationText.isEmpty())
        return false;
    const fs::path source = FileSystemPath(absolute(sourceText));
    const fs::path destination = FileSystemPath(absolute(destinationText));
    if (source.filename().empty())
        return false;  // a root has no name to move under
    std::error_code ec;
    if (!fs::is_directory(source, ec))
        return false;

    // The destination the caller names may itself be a link to a folder;
    // only links inside the trees are left unfollowed.
    const fs::file_status destinationStatus = fs::status(destination, ec);
    fs::path target;
    if (fs::is_directory(destinationStatus))
        target = destination / source.filename();
    else if (fs::exists(destinationStatus))
        return false;  // a file or a link stands where the folder should go
    else
        target = destination;

    // Checked before anything is made, so a refused move leaves no trace.
    const fs::path realSource = resolvedLocation(source);
    if (isSameOrInside(resolvedLocation(target), realSource))
        return false;

    const fs::file_status targetStatus = statusOf(target);
    if (!fs::exists(targetStatus)) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return false;
        return Mover(copyOnly).moveEntry(source, target);
    }
    if (!fs::is_directory(targetStatus) || !isRealDirectory(source))
        return false;  // a merge would follow a link or replace a folder by a file
    return Mover(copyOnly).mergeInto(source, target);
}

} // namespace

bool MoveDirectory(const QString &source, const QString &destination)
{
    return moveDirectory(source, destination, false);
}

bool ReplaceDirectory(const QString &incomingText, const QString &destinationText)
{
    if (incomingText.isEmpty() || destinationText.isEmpty())
        return false;
    const QString destinationPath = absolute(destinationText);
    const fs::path incoming = FileSystemPath(absolute(incomingText));
    const fs::path destination = FileSystemPath(destinationPath);
    if (destination.filename().empty() || !isRealDirectory(incoming))
        return false;
    const fs::path realIncoming = resolvedLocation(incoming);
    const fs::path realDestination = resolvedLocation(destination);
    if (isSameOrInside(realIncoming, realDestination) || isSameOrInside(realDestination, realIncoming))
        return false;

    std::error_code ec;
    const fs::file_status status = statusOf(destination);
    if (!fs::exists(status)) {
        fs::rename(incoming, destination, ec);
        return !ec;
    }
    if (!fs::is_directory(status))
        return false;
    // A fresh folder beside destination holds the earlier tree during the
    // swap; removing it afterwards takes the earlier tree with it.
    const QFileInfo place(destinationPath);
    QTemporaryDir aside(place.absolutePath() + QStringLiteral("/.") + place.fileName()
                        + QStringLiteral(".old-XXXXXX"));
    if (!aside.isValid())
        return false;
    const fs::path earlier = FileSystemPath(aside.path()) / destination.filename();
    fs::rename(destination, earlier, ec);
    if (ec)
        return false;
    fs::rename(incoming, destination, ec);
    if (!ec)
        return true;
    fs::rename(earlier, destination, ec);
    if (ec)
        aside.setAutoRemove(false); // the earlier tree is never thrown away
    return false;
}

namespace detail {

bool MoveDirectoryByCopy(const QString &source, const QString &destination)
{
    return moveDirectory(source, destination, true);
}

} // namespace detail

} // namespace veltrum::platform
