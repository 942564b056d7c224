// The window during a text search of a large result tree (about 200 MB of
// Java-like text, made once in a folder of the machine's temporary space):
// the time from Enter in the pattern field to the first hit painted, and the
// longest gap between two passes of the event loop while the search runs.
// The peer, measured in the same run, alternating: the same search through
// the same worker thread into a bare event loop that drops the hits, so the
// ratios show what the page itself (model, tree, painting) costs.
#include "discovery/searchresultsmodel.h"
#include "discovery/textsearchrunner.h"
#include "ui/hintstyle.h"
#include "ui/main.h"
#include "ui/searchpage.h"
#include "widgets/pathedit.h"
#include "widgets/searchresultsview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

using veltrum::discovery::SearchHit;
using veltrum::discovery::SearchQuery;
using veltrum::discovery::SearchSummary;
using veltrum::discovery::TextSearchRunner;


// 2000 files of about 100 KB: a class of methods whose lines look like
// decompiled code; one line in about 400 calls getValue.
qint64 makeTree(const QString &root, qint64 wantedBytes)
{
    const QString stamp = root + QStringLiteral("/.made");
    QFile done(stamp);
    if (done.open(QIODevice::ReadOnly))
        return done.readAll().toLongLong();
    QDir(root).removeRecursively();
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const char *types[] = {"int", "long", "String", "Object", "boolean", "float"};
    const char *calls[] = {"compute", "helper.apply", "this.load", "Objects.requireNonNull", "list.add",
                           "builder.append", "map.put", "Math.max"};
    qint64 total = 0;
    for (int file = 0; total < wantedBytes; ++file) {
        const QString folder = root + QStringLiteral("/src/com/bench/p%1").arg(file / 50, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        QFile out(folder + QStringLiteral("/Class%1.java").arg(file, 4, 10, QLatin1Char('0')));
        if (!out.open(QIODevice::WriteOnly))
            return -1;
        QByteArray text;
        text.reserve(110 * 1024);
        text += "package com.bench.p" + QByteArray::number(file / 50) + ";\n\nimport java.util.List;\nimport java.util.Map;\n\n";
        text += "public class Class" + QByteArray::number(file) + " {\n";
        int method = 0;
        while (text.size() < 100 * 1024) {
            text += "\n    public " + QByteArray(types[next() % 6]) + " method" + QByteArray::number(method++) + "(int a, String b) {\n";
            for (int line = 0; line < 20; ++line) {
                const quint32 r = next();
                if (r % 400 == 0)
                    text += "        int v" + QByteArray::number(line) + " = holder.getValue(a, " + QByteArray::number(r % 1000) + ");\n";
                else
                    text += "        " + QByteArray(types[r % 6]) + " v" + QByteArray::number(line) + " = "
                        + QByteArray(calls[(r >> 8) % 8]) + "(a + " + QByteArray::number(r % 9973) + ", \"s" + QByteArray::number(r % 577) + "\");\n";
            }
            text += "        return null;\n    }\n";
        }
        text += "}\n";
        out.write(text);
        total += text.size();
    }
    if (done.open(QIODevice::WriteOnly))
        done.write(QByteArray::number(total));
    return total;
}

// The longest time between two firings of a 1 ms timer: how long the event
// loop was kept from running.
class GapMeter : public QObject
{
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
            m_clock.start();
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
};

struct Sample
{
    double firstHitMs = -1;
    double longestGapMs = -1;
    double totalMs = -1;
    qint64 hits = 0;
};

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

Sample peerRun(const QString &root, const QString &pattern)
{
    TextSearchRunner runner;
    GapMeter gaps;
    QElapsedTimer clock;
    Sample s;
    bool finished = false;
    QObject::connect(&runner, &TextSearchRunner::hitsFound, [&](const QList<SearchHit> &) {
        if (s.firstHitMs < 0)
            s.firstHitMs = clock.nsecsElapsed() / 1e6;
    });
    QObject::connect(&runner, &TextSearchRunner::finished, [&](const SearchSummary &summary) {
        s.totalMs = clock.nsecsElapsed() / 1e6;
        s.hits = summary.hits;
        finished = true;
    });
    SearchQuery query;
    query.pattern = pattern;
    query.folders = {root};
    gaps.start();
    clock.start();
    runner.start(query);
    waitUntil([&] { return finished; });
    s.longestGapMs = gaps.stop();
    return s;
}

// Paints of the results after the first rows came in.
class FirstPaint : public QObject
{
public:
    bool armed = false;
    double at = -1;
    const QElapsedTimer *clock = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && armed && at < 0)
            at = clock->nsecsElapsed() / 1e6;
        return QObject::eventFilter(watched, event);
    }
};

Sample windowRun(veltrum::ui::TForm1 &form, const QString &root, const QString &pattern)
{
    veltrum::ui::SearchPage *page = form.TabSheet6;
    form.SearchText1->trigger();
    page->folderEdit()->setText(root);
    page->patternEdit()->setText(pattern);
    QCoreApplication::processEvents();

    GapMeter gaps;
    QElapsedTimer clock;
    FirstPaint paint;
    paint.clock = &clock;
    page->resultsView()->viewport()->installEventFilter(&paint);
    const auto inserted = QObject::connect(page->results(), &QAbstractItemModel::rowsInserted, [&] { paint.armed = true; });
    gaps.start();
    clock.start();
    QTest::keyClick(page->patternEdit(), Qt::Key_Return);
    waitUntil([&] { return !page->isRunning(); });
    Sample s;
    s.totalMs = clock.nsecsElapsed() / 1e6;
    s.longestGapMs = gaps.stop();
    s.firstHitMs = paint.at;
    s.hits = page->results()->hitCount();
    QObject::disconnect(inserted);
    page->resultsView()->viewport()->removeEventFilter(&paint);
    return s;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.at(v.size() / 2);
}

} // namespace

// A line of /proc/self/status in MB ("VmRSS", "VmHWM"); 0 where there is none.
double statusMegabytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? args.at(1).toInt() : 5;
    const qint64 megabytes = args.size() > 2 ? args.at(2).toLongLong() : 200;
    const QString root = QDir::tempPath() + QStringLiteral("/veltrum-search-bench-%1mb").arg(megabytes);

    out << "making the tree " << root << " ...\n";
    out.flush();
    const qint64 bytes = makeTree(root, megabytes * 1024 * 1024);
    if (bytes <= 0) {
        out << "search bench: could not write the tree\n";
        return 1;
    }

    QTemporaryDir exeFolder;
    QDir(exeFolder.path()).mkdir(QStringLiteral("Data")); // no tools needed
    veltrum::ui::InstallFlatHints(app);
    veltrum::ui::TForm1::Options options;
    options.executableFolder = exeFolder.path() + QLatin1Char('/');
    options.settingsPath = exeFolder.path() + QStringLiteral("/bench.ini");
    veltrum::ui::TForm1 form(options);
    form.show();
    QTest::qWaitForWindowExposed(&form);

    // The first pass reads the files into the page cache; both sides then
    // read from memory, and the window has laid out its page once.
    peerRun(root, QStringLiteral("getValue"));
    windowRun(form, root, QStringLiteral("getValue"));

    // The peak from here on is the searches' own: the kernel restarts it
    // from the resident size when asked.
    const double idle = statusMegabytes("VmRSS:");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();

    const auto list = [](const QList<double> &v) {
        QStringList s;
        for (double x : v)
            s << QString::number(x, 'f', 1);
        return s.join(QLatin1Char(' '));
    };
    out << "platform: " << qgetenv("QT_QPA_PLATFORM") << (qEnvironmentVariableIsEmpty("DISPLAY") ? "" : " (display)")
        << QStringLiteral(", tree %1 MB of Java-like text\n").arg(bytes / 1024.0 / 1024.0, 0, 'f', 0);
    // A pattern whose hits the window keeps all of, and one with twenty
    // times more matching lines than it keeps.
    for (const QString &pattern : {QStringLiteral("getValue"), QStringLiteral("return null")}) {
        QList<double> wFirst, pFirst, wGap, pGap, wTotal, pTotal;
        qint64 hits = 0, kept = 0;
        for (int i = 0; i < runs; ++i) {
            const Sample p = peerRun(root, pattern);
            const Sample w = windowRun(form, root, pattern);
            pFirst << p.firstHitMs;
            pGap << p.longestGapMs;
            pTotal << p.totalMs;
            wFirst << w.firstHitMs;
            wGap << w.longestGapMs;
            wTotal << w.totalMs;
            hits = p.hits;
            kept = w.hits;
        }
        const double wf = median(wFirst), pf = median(pFirst), wg = median(wGap), pg = median(pGap);
        out << QStringLiteral("pattern \"%1\": %2 matching lines, %3 kept in the window\n").arg(pattern).arg(hits).arg(kept);
        out << QStringLiteral("  Enter to first hit painted, median of %1: window %2 ms, peer (runner into a bare loop) %3 ms, ratio %4 (target <= 100 ms)\n")
                   .arg(runs).arg(wf, 0, 'f', 1).arg(pf, 0, 'f', 1).arg(wf / pf, 0, 'f', 2);
        out << QStringLiteral("  longest gap between event-loop passes, median of %1: window %2 ms, peer %3 ms, ratio %4 (target <= 50 ms)\n")
                   .arg(runs).arg(wg, 0, 'f', 1).arg(pg, 0, 'f', 1).arg(wg / pg, 0, 'f', 2);
        out << QStringLiteral("  whole search, median: window %1 ms, peer %2 ms, ratio %3\n")
                   .arg(median(wTotal), 0, 'f', 0).arg(median(pTotal), 0, 'f', 0).arg(median(wTotal) / median(pTotal), 0, 'f', 2);
        out << "  every run, window first hit: " << list(wFirst) << "; window gap: " << list(wGap)
            << "; peer gap: " << list(pGap) << "\n";
        out.flush();
    }
    if (peakReset)
        out << QStringLiteral("peak resident memory during the searches: %1 MB above the idle window's %2 MB (target <= 200 MB)\n")
                   .arg(statusMegabytes("VmHWM:") - idle, 0, 'f', 0).arg(idle, 0, 'f', 0);
    else
        out << "peak resident memory: the kernel would not restart its peak (/proc/self/clear_refs)\n";
    return 0;
}
