// Starts the window the way `veltrum` does (or, with --peer, a bare
// QMainWindow), prints the milliseconds since process start at which it is
// first painted and the resident memory once idle, and quits without the
// close query, so no settings file is written.
// --screenshots DIR saves a picture of each page instead; with --apk APK and
// --out FOLDER it first decompiles that APK and opens its first Java source,
// so the pictures show the window at work, and one of the DeCompile page
// mid-run, once the decompiler is a third of the way through.
#include "ui/hintstyle.h"
#include "ui/main.h"
#include "widgets/pathedit.h"
#include "widgets/outputpaneview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

#include <time.h>

namespace {

// Milliseconds since the process started, from the kernel's record of it.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22: starttime
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool peer = args.contains(QStringLiteral("--peer"));
    const int shotsAt = args.indexOf(QStringLiteral("--screenshots"));

    std::unique_ptr<QMainWindow> window;
    if (peer) {
        window = std::make_unique<QMainWindow>();
        window->resize(897, 595);
    } else {
        veltrum::ui::InstallFlatHints(app);
        window = std::make_unique<veltrum::ui::TForm1>();
    }
    window->show();

    if (shotsAt > 0) {
        const QString folder = args.value(shotsAt + 1);
        QDir().mkpath(folder);
        auto *form = static_cast<veltrum::ui::TForm1 *>(window.get());
        const QString apk = args.value(args.indexOf(QStringLiteral("--apk")) + 1);
        const QString out = args.value(args.indexOf(QStringLiteral("--out")) + 1);
        QTimer::singleShot(300, &app, [&] {
            if (args.contains(QStringLiteral("--apk"))) {
                // The run keeps the window alive through its pump; the timer
                // fires there.
                auto *midRun = new QTimer(form);
                QObject::connect(midRun, &QTimer::timeout, form, [&, midRun] {
                    const QProgressBar *bar = form->ProgressBar1;
                    if (bar->isVisible() && bar->format().contains(QLatin1String(": jad"))
                        && bar->maximum() > 0 && bar->value() * 3 >= bar->maximum()) {
                        form->grab().save(folder + QStringLiteral("/decompile-running.png"));
                        midRun->stop();
                    }
                });
                midRun->start(50);
                QDir().mkpath(out);
                form->JvDirectoryEdit4->setText(out);
                form->JvDirectoryEdit2->setText(apk);
                form->DisaasmBtnClick();
                form->SpeedButton10Click();
                form->ListBox1->setCurrentIndex(form->ListBox1->model()->index(0, 0));
                form->ListBox1Click();
            }
            // Named after the page's caption: "Java Editor" gives java-editor.png.
            for (int i = 0; i < form->PageControl1->count(); ++i) {
                form->PageControl1->setCurrentIndex(i);
                app.processEvents();
                const QString name = form->PageControl1->tabText(i).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
                form->grab().save(folder + QStringLiteral("/%1.png").arg(name));
            }
            app.exit(0);
        });
        return app.exec();
    }

    // The first pass of the event loop after show() paints the window.
    QTimer::singleShot(0, &app, [&] {
        std::printf("shown_ms %.1f\n", msSinceProcessStart());
        std::fflush(stdout);
        QTimer::singleShot(500, &app, [&] {
            std::printf("rss_kib %ld\n", residentKiB());
            std::fflush(stdout);
            app.exit(0);
        });
    });
    return app.exec();
}
