#include "pipeline/failedmethods.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace veltrum::pipeline {

namespace {

constexpr QByteArrayView kGaveUp = "could not be decompiled.";
constexpr QByteArrayView kMarkers[] = {
    "This method could not be decompiled.",
    "This static initializer could not be decompiled.",
};

bool isMarker(QByteArrayView comment)
{
    return std::find(std::begin(kMarkers), std::end(kMarkers), comment) != std::end(kMarkers);
}

} // namespace

int CountFailedMethods(QByteArrayView source)
{
    // Nearly every source is whole; those do not need a look line by line.
    if (!source.contains(kGaveUp))
        return 0;
    int count = 0;
    bool countedInBlock = false; // the comment block around the line has counted
    qsizetype start = 0;
    while (start <= source.size()) {
        qsizetype end = source.indexOf('\n', start);
        if (end < 0)
            end = source.size();
        const QByteArrayView line = source.sliced(start, end - start).trimmed();
        start = end + 1;
        if (!line.startsWith("//")) {
            countedInBlock = false;
            continue;
        }
        if (!countedInBlock && isMarker(line.sliced(2).trimmed())) {
            ++count;
            countedInBlock = true;
        }
    }
    return count;
}

FailedMethodTally::FailedMethodTally(const QString &folder)
    : m_folder(folder)
{
}

void FailedMethodTally::take(const QString &path, QByteArrayView source)
{
    const int methods = CountFailedMethods(source);
    if (methods == 0)
        return;
    m_files.append({QDir(m_folder).relativeFilePath(path), methods});
    m_methods += methods;
}

bool FailedMethodTally::readTree(const std::function<bool()> &keepGoing)
{
    QDirIterator it(m_folder, {QStringLiteral("*.java")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (keepGoing && !keepGoing())
            return false;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            take(path, file.readAll());
    }
    return true;
}

void FailedMethodTally::absorb(const FailedMethodTally &other)
{
    m_files.append(other.m_files);
    m_methods += other.m_methods;
}

QList<FailedMethodTally::File> FailedMethodTally::files() const
{
    QList<File> sorted = m_files;
    std::sort(sorted.begin(), sorted.end(), [](const File &a, const File &b) { return a.path < b.path; });
    return sorted;
}

} // namespace veltrum::pipeline
