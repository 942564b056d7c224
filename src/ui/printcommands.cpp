// The printouts that need no printer: a PDF file of either pane and a print
// preview, each a command beside the pane's Print command.
#include "ui/main.h"

#include "editors/printing.h"
#include "editors/textpane.h"
#include "panes/panecommands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDateTime>
#include <QMenu>

namespace veltrum::ui {

void TForm1::buildPrintCommands()
{
    auto command = [this](const char *name, const QString &caption, void (TForm1::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return action;
    };
    SaveLogPdf1 = command("SaveLogPdf1", QStringLiteral("Save Log as P&DF..."), &TForm1::SaveLogPdf1Click);
    PreviewLog1 = command("PreviewLog1", QStringLiteral("Print Pre&view Log..."), &TForm1::PreviewLog1Click);
    SaveJavaPdf1 = command("SaveJavaPdf1", QStringLiteral("Save Java as P&DF..."), &TForm1::SaveJavaPdf1Click);
    PreviewJava1 = command("PreviewJava1", QStringLiteral("Print Pre&view Java..."), &TForm1::PreviewJava1Click);

    // Right after "Print Log File"; the Java editor's Print command has no
    // menu item, so its two stand with the other Java file command.
    LogFile1->insertActions(ClearLogFile1, {SaveLogPdf1, PreviewLog1});
    Directory1->insertActions(N1, {SaveJavaPdf1, PreviewJava1});

    // A loaded file or a run's log arrives whole without textChanged (see
    // setDocumentBytes), announced by linesChanged alone; edits bring textChanged.
    for (QsciScintilla *editor : {SynEdit3, SynEdit1}) {
        connect(editor, &QsciScintilla::textChanged, this, &TForm1::updateCommands);
        connect(editor, &QsciScintilla::linesChanged, this, &TForm1::updateCommands);
    }
    updateCommands();
}

void TForm1::updatePrintCommands()
{
    if (!SaveLogPdf1)
        return; // not built yet
    // An empty pane has nothing to show but its header and footer.
    const bool log = SynEdit3->length() > 0;
    const bool java = SynEdit1->length() > 0;
    SaveLogPdf1->setEnabled(log);
    PreviewLog1->setEnabled(log);
    SaveJavaPdf1->setEnabled(java);
    PreviewJava1->setEnabled(java);
}

void TForm1::SaveLogPdf1Click() { m_paneCommands->savePdf(panes::Pane::Log); }
void TForm1::PreviewLog1Click() { m_paneCommands->previewPrint(panes::Pane::Log); }
void TForm1::SaveJavaPdf1Click() { m_paneCommands->savePdf(panes::Pane::Java); }
void TForm1::PreviewJava1Click() { m_paneCommands->previewPrint(panes::Pane::Java); }

void TForm1::savePanePdf(panes::Pane pane, const QString &pdfPath)
{
    const editors::PrintSource source =
        editors::printSourceFor(pane == panes::Pane::Log ? *m_logPane : *m_javaPane);
    editors::printToPdf(source, pdfPath, editors::defaultPageSize(), QDateTime::currentDateTime());
}

void TForm1::previewPane(panes::Pane pane)
{
    const editors::PrintSource source =
        editors::printSourceFor(pane == panes::Pane::Log ? *m_logPane : *m_javaPane);
    editors::PanePrinter printer(QPrinter::HighResolution);
    printer.setPageSize(editors::defaultPageSize());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Each drawing is a print job of its own, so it takes the time it starts.
    m_dialogs->printPreview(this, printer, [&printer, &source] {
        editors::printSourceTo(printer, source, QDateTime::currentDateTime());
    });
}

} // namespace veltrum::ui
