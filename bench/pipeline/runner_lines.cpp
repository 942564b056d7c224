// One row per line: `seq 1000000` through the runner, against the runner's
// former chunk loop (one row per read of up to 32 KB, kept below as the peer)
// on the same tool in the same run. First into a plain list of rows (rows per
// second), then into the window's real output pane with a pump like the
// window's (the event loop at most every 10 ms): the longest stretch between
// two event-loop passes is how long a click could wait.
#include "pipeline/consolerunner.h"
#include "pipeline/outputpanemodel.h"
#include "widgets/outputpaneview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace veltrum::pipeline;
using namespace veltrum::widgets;

namespace {

constexpr int Lines = 1000000;
constexpr int Runs = 3;
const QString Tool = QStringLiteral("seq");
const QStringList ToolArguments{QString::number(Lines)};

using Sink = std::function<void(const OutputLine &)>;
using Pump = std::function<void()>;

// The peer: the runner's cycle as it was before rows became lines.
void chunkLoop(const Sink &sink, const Pump &pump)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(Tool, ToolArguments);
    if (!process.waitForStarted(-1))
        return;
    QStringDecoder decoder(QStringDecoder::System);
    auto takeOutput = [&] {
        while (process.bytesAvailable() > 0) {
            const QByteArray chunk = process.read(ConsoleRunner::ChunkSize);
            if (chunk.isEmpty())
                break;
            const QString text = decoder.decode(chunk);
            if (!text.isEmpty())
                sink(OutputLine{text, colours::None});
        }
    };
    for (;;) {
        const bool ended = process.waitForFinished(100);
        pump();
        takeOutput();
        if (ended || process.state() == QProcess::NotRunning)
            break;
    }
    process.waitForFinished(-1);
    takeOutput();
}

void lineRunner(const Sink &sink, const Pump &pump)
{
    const std::atomic_bool stop{false};
    ConsoleRunner runner(sink, pump, stop);
    runner.run(Tool, ToolArguments, QString());
}

using Way = void (*)(const Sink &, const Pump &);

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Throughput
{
    double seconds = 0;
    qsizetype rows = 0;
};

// Rows kept in a list, as the job keeps them for the log; best of the runs.
Throughput throughput(Way way)
{
    Throughput best{1e9, 0};
    for (int run = 0; run < Runs; ++run) {
        QList<OutputLine> rows;
        QElapsedTimer clock;
        clock.start();
        way([&](const OutputLine &row) { rows.append(row); }, [] {});
        best.seconds = std::min(best.seconds, clock.nsecsElapsed() / 1e9);
        best.rows = rows.size();
    }
    return best;
}

// The window's pump: a clock check per call, the event loop at most every
// 10 ms. It also notes the longest time from the end of one pass to the
// start of the next.
class MeasuringPump
{
public:
    void operator()()
    {
        if (m_throttle.isValid() && m_throttle.elapsed() < 10)
            return;
        pass();
        m_throttle.start();
    }

    void pass()
    {
        if (m_sincePass.isValid())
            m_longestMs = std::max(m_longestMs, elapsedMs(m_sincePass));
        QApplication::processEvents();
        m_sincePass.start();
    }

    double longestMs() const { return m_longestMs; }

private:
    QElapsedTimer m_throttle;
    QElapsedTimer m_sincePass;
    double m_longestMs = 0;
};

struct PaneRun
{
    double longestGapMs = 0;
    double seconds = 0;
    int rows = 0;
};

// Median of the runs' longest gaps; the pass after the run counts, so the
// rows of the last read are in the figure.
PaneRun intoPane(Way way)
{
    std::vector<double> gaps, times;
    int rows = 0;
    for (int run = 0; run < Runs; ++run) {
        OutputPaneView view;
        view.resize(523, 600);
        view.show();
        QApplication::processEvents();
        MeasuringPump pump;
        pump.pass(); // the run's first wait counts, whichever way reads
        QElapsedTimer clock;
        clock.start();
        way([&](const OutputLine &row) { view.paneModel()->append(row); }, [&] { pump(); });
        pump.pass();
        times.push_back(clock.nsecsElapsed() / 1e9);
        gaps.push_back(pump.longestMs());
        rows = view.paneModel()->count();
    }
    return {median(gaps), median(times), rows};
}

} // namespace

int main(int argc, char **argv)
{
    // Without a display the pane is shown offscreen, as under `make bench`.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::printf("Runner rows: `seq %d`, ConsoleRunner (one row per line) against the peer, the old "
                "chunk loop (one row per read of up to 32 KB); row list: best of %d runs, pane: median\n",
                Lines, Runs);

    const Throughput lines = throughput(lineRunner);
    const Throughput chunks = throughput(chunkLoop);
    if (lines.rows != Lines) {
        std::printf("WRONG ROW COUNT: %lld rows for %d lines\n", (long long)lines.rows, Lines);
        return 1;
    }
    std::printf("  into a row list : lines %.3f s, %lld rows = %.0f rows/s   chunk loop %.3f s, %lld rows"
                "   time ratio lines / chunk loop %.2f\n",
                lines.seconds, (long long)lines.rows, lines.rows / lines.seconds, chunks.seconds,
                (long long)chunks.rows, lines.seconds / chunks.seconds);

    const PaneRun paneLines = intoPane(lineRunner);
    const PaneRun paneChunks = intoPane(chunkLoop);
    std::printf("  into the pane   : lines %.3f s = %.0f rows/s   chunk loop %.3f s (%d rows)"
                "   time ratio %.2f\n",
                paneLines.seconds, paneLines.rows / paneLines.seconds, paneChunks.seconds,
                paneChunks.rows, paneLines.seconds / paneChunks.seconds);
    std::printf("  longest gap between event-loop passes: lines %.1f ms   chunk loop %.1f ms   ratio %.2f\n",
                paneLines.longestGapMs, paneChunks.longestGapMs,
                paneLines.longestGapMs / paneChunks.longestGapMs);
    return 0;
}
