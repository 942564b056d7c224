#pragma once

#include "panes/panedocument.h"

#include <QString>

#include <functional>
#include <optional>

namespace veltrum::panes {

// The save and open dialogs as the commands see them: a file name, or
// nothing when the user cancels. Tests answer without showing anything.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // No filter, no default extension, no question when the file exists.
    virtual std::optional<QString> askSaveFileName(const QString &initialName) = 0;
    // The typed name need not exist; a missing file fails at loading.
    virtual std::optional<QString> askOpenFileName(const QString &nameFilters) = 0;
};

// Turns a "Text|pattern|Text|pattern" filter into Qt's "Text (pattern);;..."
// form. "*.*" becomes "*" so that files without a dot are listed too.
QString qtNameFilters(const QString &pipeFilter);

// The Java editor's open dialog, in the "Text|pattern" form.
inline constexpr char JavaOpenFilter[] = "Java (*.java)|*.java|All Files (*.*)|*.*";

// The file and print commands of the log pane and the Java editor. Errors
// (UserError) leave these commands for the window's standard error box.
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
    // Clears the editor, then loads the chosen file; the title stays.
    void openJava();
    void printJava();

    // One save dialog serves both panes: it opens with the name last chosen in either.
    QString saveDialogFileName() const { return m_saveFileName; }

private:
    void save(Pane pane, PaneDocument &document);

    PaneDocument &m_log;
    PaneDocument &m_java;
    FileDialogs &m_dialogs;
    PageSwitch m_showPage;
    PrintFunction m_print;
    QString m_saveFileName;
};

} // namespace veltrum::panes
