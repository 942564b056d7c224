// 100,000 rows into the output pane, shown in a real widget, and the extent
// fitted; against the same rows appended to a plain QStringListModel shown in
// a plain QListView. Also the longest stretch without event processing while
// the rows arrive in batches with processEvents between, as a job pumps.
#include "pipeline/outputpanemodel.h"
#include "widgets/outputpaneview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace veltrum::pipeline;
using namespace veltrum::widgets;

namespace {

int RowCount = 100000; // the first argument may set another count
constexpr int Runs = 5;
constexpr double TargetMs = 200.0;

// Rows shaped like tool output: class paths of varied length, with the
// job's coloured progress rows sprinkled in.
QList<OutputLine> makeRows()
{
    QList<OutputLine> rows;
    rows.reserve(RowCount);
    for (int i = 0; i < RowCount; ++i) {
        if (i % 500 == 0) {
            rows.append({QStringLiteral("12:%1:07 Running jad on the classes").arg(i % 60, 2, 10, QLatin1Char('0')),
                         colours::PaleBlue});
            continue;
        }
        QString text = QStringLiteral("Processing com/example/app/feature%1/").arg(i % 97);
        text += QStringLiteral("Part").repeated(1 + i % 23);
        text += QStringLiteral("$Inner%1.class -> Part%2.java").arg(i).arg(i % 13);
        rows.append({text, colours::None});
    }
    return rows;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeRuns(const std::function<double()> &run, int runs = Runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(run());
    return median(times);
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Shows the view at the pane's size, then times fill() and the paint that follows.
template<typename Fill>
double timeFillAndPaint(QListView &view, Fill fill)
{
    view.resize(523, 600);
    view.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    fill();
    QApplication::processEvents();
    view.viewport()->repaint();
    return elapsedMs(timer);
}

// All rows in one batch, extent fitted, and the pane painted once.
double paneBatch(const QList<OutputLine> &rows)
{
    OutputPaneView view;
    return timeFillAndPaint(view, [&] {
        view.paneModel()->append(rows);
        FitListBoxExtent(view);
    });
}

// One append per row, as the job adds them.
double paneOneByOne(const QList<OutputLine> &rows)
{
    OutputPaneView view;
    return timeFillAndPaint(view, [&] {
        for (const OutputLine &row : rows)
            view.paneModel()->append(row);
        FitListBoxExtent(view);
    });
}

double peerBatch(const QStringList &texts)
{
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    return timeFillAndPaint(view, [&] { model.setStringList(model.stringList() + texts); });
}

double peerOneByOne(const QStringList &texts)
{
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    return timeFillAndPaint(view, [&] {
        for (const QString &text : texts) {
            const int row = model.rowCount();
            model.insertRows(row, 1);
            model.setData(model.index(row), text);
        }
    });
}

struct Gaps
{
    double longestMs = 0;
    double fitMs = 0;
    int rowsDone = 0; // fewer than RowCount when the time budget ran out
};

// The plain list view lays out every row's own size on each pass, so pumping
// it grows quadratically; its gap run stops after this long.
constexpr qint64 PeerBudgetMs = 15000;

// Batches of rows with processEvents between them; the longest time from one
// return of processEvents to the next is how long input could wait.
template<typename AppendBatch>
Gaps pumpedGaps(int batchSize, AppendBatch append, const std::function<void()> &fit)
{
    Gaps gaps;
    QElapsedTimer total;
    total.start();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (int first = 0; first < RowCount; first += batchSize) {
        gaps.rowsDone = std::min(RowCount, first + batchSize);
        append(first, gaps.rowsDone);
        QApplication::processEvents();
        gaps.longestMs = std::max(gaps.longestMs, elapsedMs(sinceEvents));
        sinceEvents.restart();
        if (total.elapsed() > PeerBudgetMs)
            break;
    }
    if (fit) {
        fit();
        QApplication::processEvents();
        gaps.fitMs = elapsedMs(sinceEvents);
        gaps.longestMs = std::max(gaps.longestMs, gaps.fitMs);
    }
    return gaps;
}

Gaps paneGaps(const QList<OutputLine> &rows, int batchSize)
{
    OutputPaneView view;
    view.resize(523, 600);
    view.show();
    QApplication::processEvents();
    return pumpedGaps(
        batchSize,
        [&](int from, int to) {
            for (int i = from; i < to; ++i)
                view.paneModel()->append(rows[i]);
        },
        [&] { FitListBoxExtent(view); });
}

Gaps peerGaps(const QStringList &texts, int batchSize)
{
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    view.resize(523, 600);
    view.show();
    QApplication::processEvents();
    return pumpedGaps(
        batchSize,
        [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const int row = model.rowCount();
                model.insertRows(row, 1);
                model.setData(model.index(row), texts[i]);
            }
        },
        {});
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1)
        RowCount = std::max(1, std::atoi(argv[1]));

    const QList<OutputLine> rows = makeRows();
    QStringList texts;
    texts.reserve(rows.size());
    for (const OutputLine &row : rows)
        texts.append(row.text);

    std::printf("Output pane: %d rows appended to a shown pane, extent fitted, painted (median of %d runs, %s)\n",
                RowCount, Runs, qPrintable(QApplication::platformName()));

    paneBatch(rows.mid(0, 1000)); // warm-up: fonts and the platform plugin
    const double oursBatch = timeRuns([&] { return paneBatch(rows); });
    const double oursSingle = timeRuns([&] { return paneOneByOne(rows); });
    // The peer takes seconds per run at 100,000 rows: three runs each.
    const double theirsBatch = timeRuns([&] { return peerBatch(texts); }, 3);
    const double theirsSingle = timeRuns([&] { return peerOneByOne(texts); }, 3);

    std::printf("  one batch   : OutputPaneView %8.1f ms   QStringListModel+QListView %8.1f ms   ratio %.2f\n",
                oursBatch, theirsBatch, oursBatch / theirsBatch);
    std::printf("  row by row  : OutputPaneView %8.1f ms   QStringListModel+QListView %8.1f ms   ratio %.2f\n",
                oursSingle, theirsSingle, oursSingle / theirsSingle);

    {
        OutputPaneView view;
        view.paneModel()->append(rows);
        const double fit = timeRuns([&] {
            QElapsedTimer timer;
            timer.start();
            FitListBoxExtent(view);
            return elapsedMs(timer);
        });
        std::printf("  FitListBoxExtent alone over %d rows: %.1f ms\n", RowCount, fit);
    }

    for (const int batch : {100, 1000}) {
        const Gaps ours = paneGaps(rows, batch);
        const Gaps theirs = peerGaps(texts, batch);
        std::printf("  longest event-loop gap, batches of %4d: OutputPaneView %6.1f ms (the final fit %.1f ms)"
                    "   QStringListModel+QListView %6.1f ms%s   ratio %.3f\n",
                    batch, ours.longestMs, ours.fitMs, theirs.longestMs,
                    theirs.rowsDone < RowCount
                        ? qPrintable(QStringLiteral(" (or more: stopped after %1 rows)").arg(theirs.rowsDone))
                        : "",
                    ours.longestMs / theirs.longestMs);
    }

    const double worst = std::max(oursBatch, oursSingle);
    std::printf("  target <= %.0f ms: %s (worst of the two %.1f ms)\n", TargetMs,
                worst <= TargetMs ? "met" : "MISSED", worst);
    return 0;
}
