/*
 * Implements the pane file and print commands over PaneDocument and FileDialogs. Page switching,
 * printing, PDF output and preview are reached only through the functions passed in. A save runs
 * through save, which asks for a name and confirms any overwrite, and then saveAs, which writes
 * the file and remembers the name for the next dialog. mayReplace guards anything that would drop
 * modified text, and may itself call save or saveAs. printing offers savePdf instead when the
 * print function throws NoPrinterError.
 */
#include "panes/panecommands.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace veltrum::panes {

QString qtNameFilters(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in description/pattern pairs; an odd trailing description is dropped. For
    // example, "All Files (*.*)|*.*" becomes "All Files (*)", and the pairs are joined with ";;".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses of the text.
        const qsizetype paren = description.lastIndexOf(QLatin1String(" ("));
        // The description's own parenthesised list is cut off, because the converted patterns are
        // appended in its place.
        if (paren >= 0 && description.endsWith(QLatin1Char(')')))
            description.truncate(paren);
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

PaneCommands::PaneCommands(PaneDocument &log, PaneDocument &java, FileDialogs &dialogs,
                           PageSwitch showPage, PrintFunction print, PdfFunction savePdf,
                           PreviewFunction preview)
    : m_log(log), m_java(java), m_dialogs(dialogs), m_showPage(std::move(showPage)),
      m_print(std::move(print)), m_savePdf(std::move(savePdf)), m_preview(std::move(preview))
{
}

bool PaneCommands::save(Pane pane)
{
    m_showPage(pane);
    SaveDialogRequest request;
    if (pane == Pane::Java) {
        // The shown file's folder and name first: saving it again is the usual wish.
        request.initialPath = m_java.filePath().isEmpty() ? m_javaSaveName : m_java.filePath();
        request.nameFilters = qtNameFilters(QLatin1String(JavaSaveFilter));
        request.defaultSuffix = QStringLiteral("java");
    } else {
        // The log dialog starts at the last log save name, which is empty before the first save.
        request.initialPath = m_logSaveName;
    }
    const std::optional<QString> chosen = m_dialogs.askSaveFileName(request);
    if (!chosen)
        return false;
    // Saving over the pane's own file asks nothing; only another existing file needs the user's
    // consent.
    if (QFileInfo::exists(*chosen) && *chosen != document(pane).filePath()
        && !m_dialogs.confirmReplace(*chosen))
        return false;
    return saveAs(pane, *chosen);
}

bool PaneCommands::saveAs(Pane pane, const QString &path)
{
    // saveToFile throws on failure, so the remembered name and the title change only after a
    // successful write.
    document(pane).saveToFile(path);
    if (pane == Pane::Java) {
        m_javaSaveName = path;
        m_java.setTitle(path);
    } else {
        m_logSaveName = path;
    }
    return true;
}

bool PaneCommands::mayReplace(Pane pane)
{
    PaneDocument &text = document(pane);
    if (!text.isModified())
        return true;
    const QString path = text.filePath();
    // The prompt names the file, or the pane's title for text that was never saved.
    switch (m_dialogs.askSaveChanges(path.isEmpty() ? text.title() : path)) {
    case SaveChanges::Discard:
        return true;
    case SaveChanges::Save:
        // A text that has a file goes back to it; one without asks for a name.
        return path.isEmpty() ? save(pane) : saveAs(pane, path);
    case SaveChanges::Cancel:
        break;
    }
    return false;
}

bool PaneCommands::mayReplaceJava()
{
    return mayReplace(Pane::Java);
}

bool PaneCommands::mayReplaceLog()
{
    return mayReplace(Pane::Log);
}

bool PaneCommands::mayClose()
{
    // The && stops at the first refusal, so if the Java prompt is cancelled, the log is never
    // asked about.
    return mayReplace(Pane::Java) && mayReplace(Pane::Log);
}

void PaneCommands::saveLog()
{
    save(Pane::Log);
}

void PaneCommands::clearLog()
{
    // Drops the log text without asking mayReplaceLog, unlike clearJava.
    m_log.clear();
}

void PaneCommands::print(Pane pane)
{
    try {
        // Only NoPrinterError is caught here; any other UserError goes on to the caller.
        m_print(pane);
    } catch (const NoPrinterError &e) {
        // The reason stands as it would in the error box, the way out below it.
        QString text = e.text();
        // The full stop ends the reason as a sentence before the question that follows it.
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        if (m_dialogs.confirm(text + QStringLiteral("\n\nSave the printout as a PDF file instead?")))
            savePdf(pane);
    }
}

void PaneCommands::printLog()
{
    m_showPage(Pane::Log);
    print(Pane::Log);
}

void PaneCommands::saveJava()
{
    save(Pane::Java);
}

void PaneCommands::clearJava()
{
    if (!mayReplaceJava())
        return;
    m_java.clear();
    // clear leaves the title alone, so the caption is reset to the default here.
    m_java.setTitle(m_java.defaultTitle());
}

void PaneCommands::openJava(const QString &fallbackFolder)
{
    m_showPage(Pane::Java);
    if (!mayReplaceJava())
        return;
    const QString shown = m_java.filePath();
    const QString startFolder = shown.isEmpty() ? fallbackFolder : QFileInfo(shown).absolutePath();
    const std::optional<QString> chosen =
        m_dialogs.askOpenFileName(startFolder, qtNameFilters(QLatin1String(JavaOpenFilter)));
    if (!chosen)
        return;
    // A file that cannot be read leaves the editor as it was.
    m_java.loadFromFile(*chosen);
}

void PaneCommands::printJava()
{
    print(Pane::Java);
}

QString PaneCommands::pdfStartName(Pane pane) const
{
    const QString &last = pane == Pane::Log ? m_logPdfName : m_javaPdfName;
    if (!last.isEmpty())
        return last;
    const QString file = document(pane).filePath();
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        // completeBaseName keeps everything but the last suffix, so "/src/a.b.java" gives
        // "/src/a.b.pdf".
        return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    }
    return pane == Pane::Log ? QStringLiteral("log.pdf") : QStringLiteral("java.pdf");
}

bool PaneCommands::savePdf(Pane pane)
{
    m_showPage(pane);
    SaveDialogRequest request;
    request.initialPath = pdfStartName(pane);
    request.nameFilters = QLatin1String(PdfSaveFilter);
    request.defaultSuffix = QStringLiteral("pdf");
    const std::optional<QString> chosen = m_dialogs.askSaveFileName(request);
    if (!chosen)
        return false;
    QString path = *chosen;
    // The check ignores case, so "Out.PDF" is kept as typed while "out" becomes "out.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // The suffix may name another file than the one the dialog asked about.
    if (QFileInfo::exists(path) && !m_dialogs.confirmReplace(path))
        return false;
    // If m_savePdf throws, the name below is not remembered.
    m_savePdf(pane, path);
    (pane == Pane::Log ? m_logPdfName : m_javaPdfName) = path;
    return true;
}

void PaneCommands::previewPrint(Pane pane)
{
    m_showPage(pane);
    m_preview(pane);
}

} // namespace veltrum::panes
