#pragma once

#include "panes/panedocument.h"
#include "platform/usererror.h"

#include <QString>

#include <functional>
#include <optional>

namespace veltrum::panes {

// The answers to "Save changes to <file>?".
enum class SaveChanges { Save, Discard, Cancel };

// What a save dialog opens with.
struct SaveDialogRequest
{
    QString initialPath;   // folder and name it starts with; may be empty
    QString nameFilters;   // Qt form ("Java files (*.java);;All files (*)"); empty: none
    QString defaultSuffix; // added to a name typed without one; empty: none
};

// The dialogs and questions of the pane commands. Tests answer them without
// showing anything.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // A file name, or nothing when the user cancels.
    virtual std::optional<QString> askSaveFileName(const SaveDialogRequest &request) = 0;
    // The typed name need not exist; a missing file fails at loading. The
    // dialog starts in startFolder (empty: wherever it likes).
    virtual std::optional<QString> askOpenFileName(const QString &startFolder, const QString &nameFilters) = 0;
    // "Save changes to <file>?" with Save, Discard and Cancel.
    virtual SaveChanges askSaveChanges(const QString &fileName) = 0;
    // Whether an existing file may be replaced by a save; true means yes.
    virtual bool confirmReplace(const QString &path) = 0;
    // A question with Yes and No; true means Yes.
    virtual bool confirm(const QString &question) = 0;
};

// What a print function throws when there is no printer to print on; the
// pane commands then offer a PDF file instead.
class NoPrinterError : public platform::UserError
{
public:
    using UserError::UserError;
};

// Turns a "Text|pattern|Text|pattern" filter into Qt's "Text (pattern);;..."
// form. "*.*" becomes "*" so that files without a dot are listed too.
QString qtNameFilters(const QString &pipeFilter);

// The Java editor's open dialog, in the "Text|pattern" form.
inline constexpr char JavaOpenFilter[] = "Java (*.java)|*.java|All Files (*.*)|*.*";
// The Java editor's save dialog, in the same form; ".java" is its default suffix.
inline constexpr char JavaSaveFilter[] = "Java files (*.java)|*.java|All files (*.*)|*.*";
// The save dialog of "Save as PDF", in Qt's form; a name without ".pdf" gets it.
inline constexpr char PdfSaveFilter[] = "PDF files (*.pdf)";

// The file and print commands of the log pane and the Java editor. Errors
// (UserError) leave these commands for the window's standard error box.
//
// No command drops an edit unasked: before the Java editor's text is
// replaced or cleared, and before the window closes, a modified pane asks
// "Save changes to <file>?"; Cancel leaves everything as it was.
class PaneCommands
{
public:
    using PageSwitch = std::function<void(Pane)>;
    // Prints the pane on the default printer; may throw NoPrinterError.
    using PrintFunction = std::function<void(Pane)>;
    // Writes the pane's printout into this PDF file, wholly or not at all.
    using PdfFunction = std::function<void(Pane, const QString &pdfPath)>;
    // Shows the pane's printout in a print preview.
    using PreviewFunction = std::function<void(Pane)>;

    PaneCommands(PaneDocument &log, PaneDocument &java, FileDialogs &dialogs, PageSwitch showPage,
                 PrintFunction print, PdfFunction savePdf, PreviewFunction preview);

    // Each save shows its pane's page first; the clears switch no page.
    void saveLog();
    void clearLog();
    void printLog();
    void saveJava();
    void clearJava();
    // Loads the chosen file over the editor's text; the title stays. The
    // dialog starts in the folder of the file the editor shows, else in
    // fallbackFolder (the sources of the last run, say).
    void openJava(const QString &fallbackFolder = QString());
    void printJava();

    // The printout of a pane, header and footer as printed, into a PDF file
    // the user names; the pane's page shows first. False when cancelled.
    bool savePdf(Pane pane);
    // The printout of a pane in a preview; the pane's page shows first.
    void previewPrint(Pane pane);

    // True when the Java editor's text may be replaced: it is unmodified, or
    // the user saved it or chose to discard it.
    bool mayReplaceJava();
    // The same for the log, before a run puts its rows there.
    bool mayReplaceLog();
    // The same for both panes, before the window closes.
    bool mayClose();

    // The name each pane's save dialog opens with next.
    QString lastSaveName(Pane pane) const { return pane == Pane::Log ? m_logSaveName : m_javaSaveName; }

    // The name the PDF save dialog opens with: the last PDF of that pane, else
    // the pane's file with ".pdf" for its suffix, else "log.pdf" or "java.pdf".
    QString pdfStartName(Pane pane) const;

private:
    // Prints, or offers a PDF file when there is no printer.
    void print(Pane pane);
    bool save(Pane pane);
    bool saveAs(Pane pane, const QString &path);
    bool mayReplace(Pane pane);
    PaneDocument &document(Pane pane) const { return pane == Pane::Log ? m_log : m_java; }

    PaneDocument &m_log;
    PaneDocument &m_java;
    FileDialogs &m_dialogs;
    PageSwitch m_showPage;
    PrintFunction m_print;
    PdfFunction m_savePdf;
    PreviewFunction m_preview;
    QString m_logSaveName;
    QString m_javaSaveName;
    QString m_logPdfName;
    QString m_javaPdfName;
};

} // namespace veltrum::panes
