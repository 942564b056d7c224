// Runner throughput: a tool writing 50 MB as fast as it can, received whole
// into the row sink, against `cat file | cat > /dev/null` as the peer.
#include "pipeline/consolerunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace veltrum::pipeline;

// Measures ConsoleRunner's throughput by running `cat` on a generated 50 MiB file and counting
// what reaches the row sink, against a shell pipeline `cat | cat > /dev/null` as the peer. Each of
// three rounds times both, keeping the best of each. A round whose count differs from the file
// size ends the run with exit code 1. The exit status is 0 at 100 MB/s or more, otherwise 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr qint64 size = 50 * 1024 * 1024;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data.txt"));
    {
        QFile file(data);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // Each line is 100 bytes, and 52,428,800 / 100 is 524,288, so the loop writes exactly size
        // bytes.
        QByteArray line(99, 'x');
        line += '\n';
        for (qint64 written = 0; written < size; written += line.size())
            file.write(line);
    }

    std::atomic_bool stop{false};
    double runnerBest = 1e9, peerBest = 1e9;
    qint64 received = 0;
    for (int round = 0; round < 3; ++round) {
        qint64 bytes = 0;
        // Coloured rows are printed instead of counted; counting characters as bytes holds because
        // the data is single-byte text.
        ConsoleRunner runner([&](const OutputLine &row) { if (row.colour) std::printf("%s\n", qPrintable(row.text)); else bytes += row.text.size(); }, {}, stop);
        QElapsedTimer clock;
        clock.start();
        const RunResult result = runner.run(QStringLiteral("cat"), QStringList{data}, dir.path());
        runnerBest = std::min(runnerBest, clock.nsecsElapsed() / 1e9);
        received = bytes;
        // All three must agree with the file size: success, bytes read by the runner and
        // characters delivered to the sink.
        if (!result.succeeded() || result.bytesRead != size || bytes != size) {
            std::printf("LOST DATA: read %lld bytes, %lld characters of %lld\n",
                        (long long)result.bytesRead, (long long)bytes, (long long)size);
            return 1;
        }

        clock.restart();
        // QProcess::execute blocks until the pipeline ends; the file path is passed as $0 to the
        // shell.
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat \"$0\" | cat > /dev/null"), data});
        peerBest = std::min(peerBest, clock.nsecsElapsed() / 1e9);
    }
    // Decimal megabytes: 52,428,800 bytes count as 52.4 MB in the rates and in the 100 MB/s
    // target.
    const double mb = size / 1e6;
    std::printf("runner: %lld of %lld bytes in %.3f s = %.0f MB/s (target >= 100 MB/s)\n",
                (long long)received, (long long)size, runnerBest, mb / runnerBest);
    std::printf("peer (cat | cat > /dev/null): %.3f s = %.0f MB/s\n", peerBest, mb / peerBest);
    std::printf("runner / peer time ratio: %.2f\n", runnerBest / peerBest);
    return mb / runnerBest >= 100 ? 0 : 2;
}
