#include "pipeline/failedmethods.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace veltrum::pipeline {

namespace {

// Both markers end with this phrase, so one substring test skips the line scan for whole sources.
constexpr QByteArrayView kGaveUp = "could not be decompiled.";
constexpr QByteArrayView kMarkers[] = {
    "This method could not be decompiled.",
    "This static initializer could not be decompiled.",
};

bool isMarker(QByteArrayView comment)
{
    return std::find(std::begin(kMarkers), std::end(kMarkers), comment) != std::end(kMarkers);
}

constexpr QByteArrayView kFlowRejects = "Veltrum: javac's flow analysis rejects this ";

// Calls `take` with each line of `source` that is a // comment, its text
// after the slashes, trimmed; an empty view for any other line.
template<typename Take>
void forEachLine(QByteArrayView source, Take take)
{
    // Using <= means the text after the last newline is visited too; a source ending in '\n'
    // yields a final empty line.
    qsizetype start = 0;
    while (start <= source.size()) {
        qsizetype end = source.indexOf('\n', start);
        if (end < 0)
            end = source.size();
        const QByteArrayView line = source.sliced(start, end - start).trimmed();
        start = end + 1;
        // The comment flag is passed separately because a bare "//" line gives an empty view,
        // exactly like a non-comment line, yet must keep its comment block going.
        take(line.startsWith("//") ? line.sliced(2).trimmed() : QByteArrayView(), line.startsWith("//"));
    }
}

} // namespace

int CountFailedMethods(QByteArrayView source)
{
    // Nearly every source is whole; those do not need a look line by line.
    if (!source.contains(kGaveUp))
        return 0;
    int count = 0;
    // For example, a block holding the marker twice counts 1. Any code line resets the flag, so
    // the next block can count again.
    bool countedInBlock = false; // the comment block around the line has counted
    forEachLine(source, [&](QByteArrayView comment, bool isComment) {
        if (!isComment) {
            countedInBlock = false;
        } else if (!countedInBlock && isMarker(comment)) {
            ++count;
            countedInBlock = true;
        }
    });
    return count;
}

int CountFlowRejectedMembers(QByteArrayView source)
{
    if (!source.contains(kFlowRejects))
        return 0;
    int count = 0;
    // Unlike methods, every marker line counts, with no per-block rule.
    forEachLine(source, [&](QByteArrayView comment, bool) {
        if (comment.startsWith(kFlowRejects))
            ++count;
    });
    return count;
}

FailedMethodTally::FailedMethodTally(const QString &folder)
    : m_folder(folder)
{
}

void FailedMethodTally::take(const QString &path, QByteArrayView source)
{
    const int methods = CountFailedMethods(source);
    const int flowRejected = CountFlowRejectedMembers(source);
    // Files with nothing to report are not recorded, so files() lists only those with a count.
    if (methods == 0 && flowRejected == 0)
        return;
    m_files.append({QDir(m_folder).relativeFilePath(path), methods, flowRejected});
    m_methods += methods;
    m_flowRejected += flowRejected;
}

bool FailedMethodTally::readTree(const std::function<bool()> &keepGoing)
{
    QDirIterator it(m_folder, {QStringLiteral("*.java")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // keepGoing is asked after next() and before the read. On a stop, the files read so far
        // stay in the tally.
        if (keepGoing && !keepGoing())
            return false;
        QFile file(path);
        // A file that cannot be opened is skipped without a count.
        if (file.open(QIODevice::ReadOnly))
            take(path, file.readAll());
    }
    return true;
}

void FailedMethodTally::absorb(const FailedMethodTally &other)
{
    // Paths are appended as they are, with no check against files already held.
    m_files.append(other.m_files);
    m_methods += other.m_methods;
    m_flowRejected += other.m_flowRejected;
}

QList<FailedMethodTally::File> FailedMethodTally::files() const
{
    // m_files stays in arrival order; callers get a copy sorted by plain string comparison.
    QList<File> sorted = m_files;
    std::sort(sorted.begin(), sorted.end(), [](const File &a, const File &b) { return a.path < b.path; });
    return sorted;
}

} // namespace veltrum::pipeline
