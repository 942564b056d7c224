// How long the check before a run takes to refuse a zip bomb, and what it
// costs in memory. The bomb claims 10 GB in a file of a few tens of KB (one
// 24 MB body of zeros that 427 central directory entries share), as the
// tools would otherwise unpack it. The peer is Info-ZIP's `unzip -Z1`, which
// also reads only the central directory, on the same file in the same run.
// Then the same for an archive of 100,001 empty entries.
#include "pipeline/archivelimits.h"

#include "support/zipcraft.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using veltrum::pipeline::ArchiveLimits;
using veltrum::pipeline::ArchiveRefusal;
using veltrum::test::ZipCraft;

namespace {

constexpr int Runs = 15;

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const char *label, const QString &path)
{
    std::vector<double> ours, peer;
    QString refusal;
    const qint64 before = residentKb();
    qint64 peak = before;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        refusal = ArchiveRefusal(path, ArchiveLimits());
        ours.push_back(clock.nsecsElapsed() / 1e6);
        peak = std::max(peak, residentKb());

        QProcess unzip;
        unzip.setStandardOutputFile(QProcess::nullDevice());
        clock.restart();
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
        unzip.waitForFinished(-1);
        peer.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double o = median(ours), p = median(peer);
    std::printf("%s (%lld bytes on disk)\n  refused: %s\n", label, QFileInfo(path).size(),
                qPrintable(refusal.isEmpty() ? QStringLiteral("NOT REFUSED") : refusal));
    std::printf("  check %.2f ms, peer unzip -Z1 %.2f ms, ratio %.2f (target: check <= 50 ms)\n", o, p, o / p);
    std::printf("  resident before %lld KB, highest during the checks %lld KB (+%lld KB)\n\n", before, peak,
                peak - before);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    ZipCraft bomb;
    const int kernel = bomb.addZeros("res/raw/k0", 24 * ArchiveLimits::MB);
    for (int i = 1; i < 427; ++i)
        bomb.addAlias("res/raw/k" + QByteArray::number(i), kernel);
    const QString bombPath = dir.filePath(QStringLiteral("bomb.apk"));
    ZipCraft many;
    for (int i = 0; i <= 100'000; ++i)
        many.addStored("assets/" + QByteArray::number(i), QByteArray());
    const QString manyPath = dir.filePath(QStringLiteral("many.apk"));
    if (!bomb.save(bombPath) || !many.save(manyPath))
        return 1;

    measure("zip bomb claiming 10 GB", bombPath);
    measure("100,001 entries", manyPath);
    return 0;
}
