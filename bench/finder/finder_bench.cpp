// The APK finder's scan from the window (offscreen) on the search benchmark's
// tree: how long the event loop goes unserved during the scan, and the scan's
// wall time against `veltrum-cli search` on the same tree, alternating in one
// run.
//
//   veltrum_finder_bench --cli VELTRUM_CLI --python PYTHON --tree-maker DIR [--runs N]
//
// DIR is bench/search, whose make_tree() makes the tree (200,000 files in
// 20,000 folders, 1% APKs).
#include "ui/fakedialogs.h"

#include "ui/main.h"
#include "widgets/pathedit.h"

#include "pipeline/outputpanemodel.h"
#include "widgets/outputpaneview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct WindowScan
{
    double wallMs = 0;
    double longestGapMs = 0;
    int passes = 0;
    int rows = 0;
};

// One scan by the scan button; a 0 ms timer stamps every pass of the event
// loop that the scan's pump makes. The gaps include the stretch from the
// click to the first pass and from the last pass to the scan's end.
WindowScan scanFromWindow(veltrum::ui::TForm1 &form)
{
    WindowScan result;
    QElapsedTimer clock;
    qint64 last = 0;
    auto stamp = [&] {
        const qint64 now = clock.nsecsElapsed();
        result.longestGapMs = std::max(result.longestGapMs, (now - last) / 1e6);
        last = now;
    };
    QTimer pass;
    pass.setTimerType(Qt::PreciseTimer);
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, &form, [&] {
        if (!form.scanRunning())
            return;
        ++result.passes;
        stamp();
    });
    pass.start();
    clock.start();
    form.BitBtn2->click();
    stamp();
    result.wallMs = clock.nsecsElapsed() / 1e6;
    pass.stop();
    result.rows = form.ListBox2->paneModel()->count();
    return result;
}

// Wall time of one `veltrum-cli search TREE`, its rows counted.
double scanFromCli(const QString &cli, const QString &tree, int *rows)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(cli, {QStringLiteral("search"), tree});
    process.waitForFinished(-1);
    const double ms = clock.nsecsElapsed() / 1e6;
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        *rows = -1;
    else
        *rows = int(out.count('\n'));
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("cli"), QStringLiteral("veltrum-cli"), QStringLiteral("path")});
    parser.addOption({QStringLiteral("python"), QStringLiteral("Python 3"), QStringLiteral("path")});
    parser.addOption({QStringLiteral("tree-maker"), QStringLiteral("folder of search_bench.py"), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("rounds"), QStringLiteral("n"), QStringLiteral("7")});
    parser.process(app);
    const QString cli = parser.value(QStringLiteral("cli"));
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    if (cli.isEmpty() || parser.value(QStringLiteral("python")).isEmpty()
        || parser.value(QStringLiteral("tree-maker")).isEmpty()) {
        std::fprintf(stderr, "usage: veltrum_finder_bench --cli PATH --python PATH --tree-maker DIR [--runs N]\n");
        return 2;
    }

    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString tree = work.filePath(QStringLiteral("tree"));
    QDir().mkpath(tree);
    QElapsedTimer made;
    made.start();
    QProcess maker;
    maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    maker.start(parser.value(QStringLiteral("python")),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import search_bench; "
                                "print(*search_bench.make_tree(sys.argv[2]))"),
                 parser.value(QStringLiteral("tree-maker")), tree});
    maker.waitForFinished(-1);
    const QList<QByteArray> counts = maker.readAllStandardOutput().trimmed().split(' ');
    if (maker.exitCode() != 0 || counts.size() != 2) {
        std::fprintf(stderr, "the tree could not be made\n");
        return 1;
    }
    const int matches = counts[1].toInt();
    std::printf("tree: %s files, %d matching, made in %.1f s\n", counts[0].constData(), matches,
                made.elapsed() / 1000.0);

    // A tool folder already there, so the window installs nothing.
    QDir(work.path()).mkpath(QStringLiteral("exe/Data"));
    veltrum::test::FakeDialogs dialogs;
    veltrum::ui::TForm1::Options options;
    options.executableFolder = work.filePath(QStringLiteral("exe")) + QLatin1Char('/');
    options.dialogs = &dialogs;
    veltrum::ui::TForm1 form(options);
    form.JvDirectoryEdit3->setText(tree);
    form.Edit1->setText(QStringLiteral("*.apk"));
    form.CheckBox2->setChecked(true);
    form.show();
    QCoreApplication::processEvents();

    // One round of each first, so both meet a warm directory cache.
    int cliRows = 0;
    scanFromCli(cli, tree, &cliRows);
    const WindowScan warm = scanFromWindow(form);
    if (warm.rows != matches || cliRows != matches || !dialogs.errors.isEmpty() || !dialogs.warnings.isEmpty()) {
        std::printf("MISMATCH: window %d rows, veltrum-cli %d rows, %d expected\n", warm.rows, cliRows, matches);
        return 1;
    }

    std::vector<double> windowMs, cliMs, gaps;
    int passes = 0;
    for (int i = 0; i < runs; ++i) {
        const WindowScan scan = scanFromWindow(form);
        windowMs.push_back(scan.wallMs);
        gaps.push_back(scan.longestGapMs);
        passes += scan.passes;
        cliMs.push_back(scanFromCli(cli, tree, &cliRows));
    }
    const double gapWorst = *std::max_element(gaps.begin(), gaps.end());
    const double windowMedian = median(windowMs);
    const double cliMedian = median(cliMs);
    const double ratio = windowMedian / cliMedian;
    std::printf("window scan (BitBtn2Click, offscreen): median %.1f ms (min %.1f, max %.1f) over %d runs, "
                "%d event-loop passes per scan\n",
                windowMedian, *std::min_element(windowMs.begin(), windowMs.end()),
                *std::max_element(windowMs.begin(), windowMs.end()), runs, passes / runs);
    std::printf("veltrum-cli search:                    median %.1f ms (min %.1f, max %.1f) over %d runs\n",
                cliMedian, *std::min_element(cliMs.begin(), cliMs.end()),
                *std::max_element(cliMs.begin(), cliMs.end()), runs);
    std::printf("longest event-loop gap during a scan: median %.1f ms, worst %.1f ms (target <= 50) %s\n",
                median(gaps), gapWorst, gapWorst <= 50 ? "OK" : "OVER TARGET");
    std::printf("ratio window scan / veltrum-cli search: %.2f\n", ratio);
    return 0;
}
