#pragma once

#include "panes/panedocument.h"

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
    // The typed name need not exist; a missing file fails at loading.
    virtual std::optional<QString> askOpenFileName(const QString &nameFilters) = 0;
    // "Save changes to <file>?" with Save, Discard and Cancel.
    virtual SaveChanges askSaveChanges(const QString &fileName) = 0;
    // Whether an existing file may be replaced by a save; true means yes.
    virtual bool confirmReplace(const QString &path) = 0;
};

// Turns a "Text|pattern|Text|pattern" filter into Qt's "Text (pattern);;..."
// form. "*.*" becomes "*" so that files without a dot are listed too.
QString qtNameFilters(const QString &pipeFilter);

// The Java editor's open dialog, in the "Text|pattern" form.
inline constexpr char JavaOpenFilter[] = "Java (*.java)|*.java|All Files (*.*)|*.*";
// The Java editor's save dialog, in the same form; ".java" is its default suffix.
inline constexpr char JavaSaveFilter[] = "Java files (*.java)|*.java|All files (*.*)|*.*";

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
    using PrintFunction = std::function<void(Pane)>;

    PaneCommands(PaneDocument &log, PaneDocument &java, FileDialogs &dialogs, PageSwitch showPage,
                 PrintFunction print);

    // Each save shows its pane's page first; the clears switch no page.
    void saveLog();
    void clearLog();
    void printLog();
    void saveJava();
    void clearJava();
    // Loads the chosen file over the editor's text; the title stays.
    void openJava();
    void printJava();

    // True when the Java editor's text may be replaced: it is unmodified, or
    // the user saved it or chose to discard it.
    bool mayReplaceJava();
    // The same for both panes, before the window closes.
    bool mayClose();

    // The name each pane's save dialog opens with next.
    QString lastSaveName(Pane pane) const { return pane == Pane::Log ? m_logSaveName : m_javaSaveName; }

private:
    bool save(Pane pane);
    bool saveAs(Pane pane, const QString &path);
    bool mayReplace(Pane pane);
    PaneDocument &document(Pane pane) const { return pane == Pane::Log ? m_log : m_java; }

    PaneDocument &m_log;
    PaneDocument &m_java;
    FileDialogs &m_dialogs;
    PageSwitch m_showPage;
    PrintFunction m_print;
    QString m_logSaveName;
    QString m_javaSaveName;
};

} // namespace veltrum::panes
