// Text panes: open and save a 50 MB Java file through the Java editor, and
// print a 10,000-line file to PDF, each against a plain peer timed in the same
// run. Usage: panes_bench [--keep <folder>] (keeps the files it makes).
#include "panes/editorsetup.h"
#include "panes/printing.h"
#include "panes/textfile.h"
#include "panes/textpane.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

using namespace veltrum::panes;

namespace {

QByteArray javaText(qint64 targetBytes)
{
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
    text.reserve(targetBytes + unit.size());
    while (text.size() < targetBytes)
        text += unit;
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temp;
    QString folder = temp.path();
    const QStringList args = app.arguments();
    const qsizetype keep = args.indexOf(QStringLiteral("--keep"));
    if (keep >= 0 && keep + 1 < args.size())
        folder = args.at(keep + 1);

    // --- Open and save 50 MB ---
    const QString big = folder + QStringLiteral("/Big.java");
    const QByteArray bytes = javaText(50LL << 20);
    writeFile(big, bytes);

    QElapsedTimer timer;
    timer.start();
    QFile peerFile(big);
    peerFile.open(QIODevice::ReadOnly);
    const QString peerText = QString::fromUtf8(peerFile.readAll());
    const double peerRead = ms(timer);
    peerFile.close();

    QsciScintilla editor;
    setupEditor(&editor, EditorKind::Java);
    showLineNumbers(&editor);
    editor.resize(800, 600);
    editor.show();
    QApplication::processEvents();
    TextPane pane(&editor, EditorKind::Java, QStringLiteral("Java File"));

    timer.restart();
    pane.openFromList(big);
    editor.repaint(); // shown: the first screen is laid out, coloured and painted
    QApplication::processEvents();
    const double open = ms(timer);

    const QString saved = folder + QStringLiteral("/Saved.java");
    timer.restart();
    pane.saveToFile(saved);
    const double save = ms(timer);

    const QString peerSaved = folder + QStringLiteral("/PeerSaved.java");
    timer.restart();
    {
        QFile out(peerSaved);
        out.open(QIODevice::WriteOnly);
        out.write(peerText.toUtf8());
    }
    const double peerWrite = ms(timer);

    // The same durable replace with no editor in between: what the save costs beyond the disk.
    const QByteArray peerBytes = peerText.toUtf8();
    timer.restart();
    writeTextFile(folder + QStringLiteral("/PeerSaveFile.java"), peerBytes);
    const double peerSaveFile = ms(timer);

    QFile check(saved);
    check.open(QIODevice::ReadOnly);
    const bool identical = check.readAll() == bytes;

    std::printf("panes: 50 MB Java file (%lld bytes, %d lines)\n", (long long)bytes.size(), editor.lines());
    std::printf("  open into the Java editor and show: %8.1f ms (target <= 1000 ms)\n", open);
    std::printf("  peer QFile::readAll + QString::fromUtf8: %8.1f ms   ratio %.2f\n", peerRead, open / peerRead);
    std::printf("  save (temporary file + rename):    %8.1f ms (target <= 1000 ms), byte-identical: %s\n",
                save, identical ? "yes" : "NO");
    std::printf("  peer QString::toUtf8 + QFile::write: %8.1f ms   ratio %.2f\n", peerWrite, save / peerWrite);
    std::printf("  peer QSaveFile of the same bytes (fsync + rename): %8.1f ms   ratio %.2f\n", peerSaveFile,
                save / peerSaveFile);

    // --- Print 10,000 lines to PDF ---
    QByteArray tenK;
    for (int i = 1; i <= 10000; ++i)
        tenK += "    int value" + QByteArray::number(i) + " = compute(" + QByteArray::number(i)
                + "); // line " + QByteArray::number(i) + "\r\n";
    PrintSource source;
    source.text = tenK;
    source.kind = EditorKind::Java;
    source.font = editorTextFont();
    source.title = QStringLiteral("Printing file Java File");
    timer.restart();
    const int pages = printToPdf(source, folder + QStringLiteral("/TenK.pdf"), QPageSize(QPageSize::A4),
                                 QDateTime::currentDateTime());
    const double print = ms(timer);

    timer.restart();
    {
        QTextDocument doc;
        QFont font = editorTextFont();
        font.setPointSize(6);
        doc.setDefaultFont(font);
        doc.setPlainText(QString::fromUtf8(tenK));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + QStringLiteral("/TenKPeer.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        doc.print(&printer);
    }
    const double peerPrint = ms(timer);
    std::printf("panes: print 10,000 lines (Java colouring) to PDF: %8.1f ms, %d pages\n", print, pages);
    std::printf("  peer QTextDocument::print of the same text at 6 pt: %8.1f ms   ratio %.2f\n", peerPrint,
                print / peerPrint);
    return identical ? 0 : 1;
}
