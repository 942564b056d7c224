#pragma once

#include "panes/printing.h"

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace veltrum::panes {

class TextPane;

// The pages the pane commands bring to the front.
enum class PanePage { EditLog, JavaEditor };

// SaveDialog1 and OpenDialog1 as the commands see them: a file name, or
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

// The platform's own dialogs.
class QtFileDialogs : public FileDialogs
{
public:
    explicit QtFileDialogs(QWidget *parent) : m_parent(parent) {}
    std::optional<QString> askSaveFileName(const QString &initialName) override;
    std::optional<QString> askOpenFileName(const QString &nameFilters) override;

private:
    QWidget *m_parent;
};

// Gives a dialog OpenDialog1's settings: these filters with the first one
// chosen, and any typed name accepted, so a file that is not there fails at
// loading with the open error. Native dialogs refuse such a name, so the
// toolkit's own dialog is used.
void configureOpenDialog(QFileDialog &dialog, const QString &nameFilters);

// Turns a "Text|pattern|Text|pattern" filter into Qt's "Text (pattern);;..."
// form. "*.*" becomes "*" so that files without a dot are listed too.
QString qtNameFilters(const QString &pipeFilter);

inline constexpr char OpenDialog1Filter[] = "Java (*.java)|*.java|All Files (*.*)|*.*";

// The file and print commands of the log pane and the Java editor. The window
// routes its buttons and menu items here; errors (TextFileError, PrintError)
// leave these handlers for the window's standard error box.
class PaneCommands
{
public:
    using PageSwitch = std::function<void(PanePage)>;
    using PrintFunction = std::function<void(const PrintSource &)>;

    PaneCommands(TextPane &log, TextPane &java, FileDialogs &dialogs, PageSwitch showPage,
                 PrintFunction print = printToDefaultPrinter);

    void SaveLogFile1Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void ClearLogFile1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton6Click();

    void SpeedButton9Click();
    void PrintLogFile1Click();
    void SpeedButton5Click();

    // The name SaveDialog1 opens with: the last one chosen for either pane.
    QString saveDialogFileName() const { return m_saveFileName; }

private:
    bool askSaveName();

    TextPane &m_log;
    TextPane &m_java;
    FileDialogs &m_dialogs;
    PageSwitch m_showPage;
    PrintFunction m_print;
    QString m_saveFileName;
};

} // namespace veltrum::panes
