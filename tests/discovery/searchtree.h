#pragma once

#include "discovery/searchfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

// Readable failures: paths instead of UTF-16 code units.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace veltrum::test {

// A folder tree made for one test in a temporary folder.
class SearchTree
{
public:
    SearchTree() { m_dir.setAutoRemove(false); }
    ~SearchTree()
    {
        // rm copes with permissions taken away and paths too long for one call.
        QProcess::execute("chmod", {"-R", "u+rwx", m_dir.path()});
        QProcess::execute("rm", {"-rf", m_dir.path()});
    }

    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return root() + '/' + relative; }

    void file(const QString &relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
    }
    void folder(const QString &relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void link(const QString &relative, const QString &target) const
    {
        ASSERT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }

private:
    QTemporaryDir m_dir;
};

// The names of a folder in the order the file system lists them, "." and ".." left out.
inline QStringList listingOrder(const QString &folder)
{
    QStringList names;
    if (DIR *dir = opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        closedir(dir);
    }
    return names;
}

inline QStringList searchRows(const QString &folder, const QString &mask, bool includeSubfolders)
{
    QStringList rows;
    std::atomic_bool stop = false;
    discovery::SearchFiles(
        folder, mask, includeSubfolders, [&rows](const QString &row) { rows << row; }, [] {}, stop);
    return rows;
}

} // namespace veltrum::test
