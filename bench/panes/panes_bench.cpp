// Text panes: open and save a 50 MB Java file through the Java editor, and
// print a 10,000-line file to PDF, each against a plain peer timed in the same
// run; every figure is the median of three rounds.
// Usage: panes_bench [--keep <folder>] (keeps the files it makes there).
#include "editors/editorsetup.h"
#include "editors/printing.h"
#include "panes/textfile.h"
#include "editors/textpane.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace veltrum::panes;
using namespace veltrum::editors;

namespace {

// Times opening and saving a generated Java file of about 50 MiB through the Java editor and its
// TextPane, and printing 10,000 lines to PDF, each against a plain Qt peer in the same run. Each
// figure comes from medianMs, which runs the work Rounds times. The peer read fills peerText,
// which the two peer writes then reuse. The process exits 1 when the saved file differs from the
// generated bytes, so the run doubles as a round-trip check.
constexpr int Rounds = 3;

QByteArray javaText(qint64 targetBytes)
{
    // One class of nine lines, repeated until the target size is reached.
    const QByteArray unit =
        "/* A generated class, one of many. */\n"
        "public class Sample extends Object implements Runnable {\n"
        "    private static final String NAME = \"sample\"; // a string\n"
        "    private int counter = 0;\n"
        "    public void run() {\n"
        "        for (int i = 0; i < 100; i++) { counter += i * 2; }\n"
        "        if (counter > 1000) { System.out.println(NAME + counter); }\n"
        "    }\n"
        "}\n";
    QByteArray text;
    // Reserving one extra unit lets the last append fit without growing the array.
    text.reserve(targetBytes + unit.size());
    // Stops at the first size at or past the target, so the text can exceed targetBytes by less
    // than one unit.
    while (text.size() < targetBytes)
        text += unit;
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed write is only reported; the timings still run against whatever file is there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With three rounds the sorted middle entry, index 1, is the median.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temp;
    // The temporary folder is removed on exit; with --keep the files go to the named folder and
    // remain.
    QString folder = temp.path();
    const QStringList args = app.arguments();
    const qsizetype keep = args.indexOf(QStringLiteral("--keep"));
    // --keep is honoured only when a folder name follows it.
    if (keep >= 0 && keep + 1 < args.size())
        folder = args.at(keep + 1);

    // --- Open and save 50 MB ---
    const QString big = folder + QStringLiteral("/Big.java");
    // 50 << 20 is 52,428,800 bytes, so the file is 50 MiB plus at most one partial unit.
    const QByteArray bytes = javaText(50LL << 20);
    writeFile(big, bytes);

    QString peerText;
    // The decoded text is kept for the peer writes below.
    const double peerRead = medianMs([&] {
        QFile file(big);
        file.open(QIODevice::ReadOnly);
        peerText = QString::fromUtf8(file.readAll());
    });

    QsciScintilla editor;
    setupEditor(&editor, EditorKind::Java);
    showLineNumbers(&editor);
    // The editor is sized, shown and given one event pass before timing, so the first show is not
    // counted in the open figure.
    editor.resize(800, 600);
    editor.show();
    QApplication::processEvents();
    TextPane pane(&editor, EditorKind::Java, QStringLiteral("Java File"));

    const double open = medianMs([&] {
        pane.openFromList(big);
        // Forcing the paint and an event pass puts the first visible screen inside the timed open.
        editor.repaint(); // shown: the first screen laid out, coloured and painted
        QApplication::processEvents();
    });

    const QString saved = folder + QStringLiteral("/Saved.java");
    const double save = medianMs([&] { pane.saveToFile(saved); });

    const double peerWrite = medianMs([&] {
        QFile out(folder + QStringLiteral("/PeerSaved.java"));
        out.open(QIODevice::WriteOnly);
        // Encoding to UTF-8 is inside the timing here, matching the editor's save, which also
        // starts from text.
        out.write(peerText.toUtf8());
    });
    // The same durable replace with no editor in between.
    const QByteArray peerBytes = peerText.toUtf8();
    // peerBytes is encoded once above, so this figure holds only the file write.
    const double peerSaveFile =
        medianMs([&] { writeTextFile(folder + QStringLiteral("/PeerSaveFile.java"), peerBytes); });

    QFile check(saved);
    check.open(QIODevice::ReadOnly);
    // Compared with the generated bytes, not with peerText, so any change by the editor's open and
    // save shows up.
    const bool identical = check.readAll() == bytes;

    std::printf("panes: 50 MB Java file (%lld bytes, %d lines), median of %d rounds\n",
                (long long)bytes.size(), editor.lines(), Rounds);
    std::printf("  open into the Java editor and show:          %8.1f ms (target <= 1000 ms)\n", open);
    std::printf("    peer QFile::readAll + QString::fromUtf8:   %8.1f ms   ratio %.2f\n", peerRead,
                open / peerRead);
    std::printf("  save (temporary file, fsync, rename):        %8.1f ms (target <= 1000 ms), byte-identical: %s\n",
                save, identical ? "yes" : "NO");
    std::printf("    peer QString::toUtf8 + QFile::write:       %8.1f ms   ratio %.2f\n", peerWrite,
                save / peerWrite);
    std::printf("    peer QSaveFile of the same bytes:          %8.1f ms   ratio %.2f\n", peerSaveFile,
                save / peerSaveFile);

    // --- Print 10,000 lines to PDF ---
    QByteArray tenK;
    // Lines end in CR LF, unlike the 50 MiB file.
    for (int i = 1; i <= 10000; ++i)
        tenK += "    int value" + QByteArray::number(i) + " = compute(" + QByteArray::number(i)
                + "); // line " + QByteArray::number(i) + "\r\n";
    PrintSource source;
    source.text = tenK;
    source.kind = EditorKind::Java;
    source.font = editorTextFont();
    source.title = QStringLiteral("Printing file Java File");
    // Holds the page count from the last round.
    int pages = 0;
    const double print = medianMs([&] {
        pages = printToPdf(source, folder + QStringLiteral("/TenK.pdf"), QPageSize(QPageSize::A4),
                           QDateTime::currentDateTime());
    });
    const double peerPrint = medianMs([&] {
        QTextDocument doc;
        QFont font = editorTextFont();
        // The peer prints at 6 pt, so its page count can differ from printToPdf's.
        font.setPointSize(6);
        doc.setDefaultFont(font);
        doc.setPlainText(QString::fromUtf8(tenK));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + QStringLiteral("/TenKPeer.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        doc.print(&printer);
    });
    std::printf("panes: print 10,000 lines (Java colouring) to PDF: %8.1f ms, %d pages\n", print, pages);
    std::printf("    peer QTextDocument::print, same text at 6 pt: %8.1f ms   ratio %.2f\n", peerPrint,
                print / peerPrint);
    // Exit status reports only the save round-trip; missed time targets do not change it.
    return identical ? 0 : 1;
}
