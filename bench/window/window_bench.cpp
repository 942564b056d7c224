// Time from process start to the window shown, the window against a bare
// QMainWindow started the same way in the same run, alternating; and the
// resident memory of each once idle.
#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

namespace {

// One probe run's report. A -1 field means the probe printed no such line or did not finish within
// the timeout.
struct Sample
{
    double shownMs = -1;
    long rssKiB = -1;
};

Sample runOnce(const QString &probe, const QStringList &args)
{
    QProcess process;
    process.start(probe, args);
    Sample s;
    // If the probe is still running after 60 s, the sample keeps its -1 values and the caller
    // drops it.
    if (!process.waitForFinished(60000))
        return s;
    // The probe prints "shown_ms X" and "rss_kib Y". The mid offsets, 9 and 8, skip each prefix
    // including its space.
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("shown_ms "))
            s.shownMs = line.mid(9).toDouble();
        else if (line.startsWith("rss_kib "))
            s.rssKiB = line.mid(8).toLong();
    }
    return s;
}

template<typename T>
T median(QList<T> v)
{
    // For an even count this takes the upper middle: for four sorted values it returns index 2. An
    // empty list gives T(), which is 0.
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? T() : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: veltrum_window_bench PROBE [RUNS]\n";
        return 2;
    }
    const QString probe = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 15;
    // Set before any probe starts, so the child processes inherit it and run offscreen when there
    // is no display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The first start unpacks the tool folder; the timed ones find it installed.
    runOnce(probe, {});

    QList<double> window, peer;
    QList<long> windowRss, peerRss;
    // Window and peer runs alternate, so changes in machine load fall on both sides alike.
    for (int i = 0; i < runs; ++i) {
        const Sample w = runOnce(probe, {});
        const Sample p = runOnce(probe, {QStringLiteral("--peer")});
        // Only runs that reported a time are kept, so each median covers its own successful runs.
        if (w.shownMs >= 0) {
            window << w.shownMs;
            windowRss << w.rssKiB;
        }
        if (p.shownMs >= 0) {
            peer << p.shownMs;
            peerRss << p.rssKiB;
        }
    }
    if (window.isEmpty() || peer.isEmpty()) {
        out << "window bench: the probe did not report\n";
        return 1;
    }
    const double w = median(window), p = median(peer);
    out << "platform: " << qgetenv("QT_QPA_PLATFORM") << (qEnvironmentVariableIsEmpty("DISPLAY") ? "" : " (display)") << "\n";
    // The count printed is the number of the window's successful runs, which can be smaller than
    // RUNS.
    out << QStringLiteral("start to window shown, median of %1: veltrum %2 ms, bare QMainWindow %3 ms, ratio %4 (target <= 400 ms)\n")
               .arg(window.size()).arg(w, 0, 'f', 1).arg(p, 0, 'f', 1).arg(w / p, 0, 'f', 2);
    const long wr = median(windowRss), pr = median(peerRss);
    // The probe reports KiB: 51200 KiB prints as 50.0 MiB.
    out << QStringLiteral("resident memory when idle: veltrum %1 MiB, bare QMainWindow %2 MiB, ratio %3\n")
               .arg(wr / 1024.0, 0, 'f', 1).arg(pr / 1024.0, 0, 'f', 1).arg(double(wr) / double(pr), 0, 'f', 2);
    return 0;
}
