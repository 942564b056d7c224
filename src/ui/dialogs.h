#pragma once

#include "panes/panecommands.h"

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QPrinter;
class QWidget;

namespace veltrum::ui {

// Every modal box and file dialog the window opens goes through here, so a
// test can answer them instead of blocking on a modal loop.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Warning box: title "Warning", warning icon, one OK button.
    virtual void warning(QWidget *parent, const QString &text) = 0;
    // Question with Yes and No; true means Yes.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // Plain message box with one OK button; its text can be selected and copied.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // The standard error box: error icon, OK, the program's title.
    virtual void error(QWidget *parent, const QString &title, const QString &text) = 0;
    // The same box with a second button, "Close Without Saving"; OK, the
    // default, keeps the window open. True when the user chose to close.
    virtual bool errorOfferingClose(QWidget *parent, const QString &title, const QString &text) = 0;

    // Each returns an empty string when the user cancels. Filters are Qt filters
    // ("APK files (*.apk);;All files (*)").
    virtual QString openFileName(QWidget *parent, const QString &startPath, const QString &filter) = 0;
    // Asks nothing itself when the file exists: the pane commands ask.
    virtual QString saveFileName(QWidget *parent, const panes::SaveDialogRequest &request) = 0;
    // The Java editor's open dialog: a typed name need not exist.
    virtual QString openAnyFileName(QWidget *parent, const QString &startFolder, const QString &filter)
    {
        return openFileName(parent, startFolder, filter);
    }
    virtual QString existingDirectory(QWidget *parent, const QString &startPath) = 0;
    // The select-folder dialog of the Java finder: the user may name a folder
    // that does not exist yet; it is created (with its parents) after asking.
    virtual QString selectDirectory(QWidget *parent) = 0;

    // "Save changes to <file>?" with Save, Discard and Cancel.
    virtual panes::SaveChanges askSaveChanges(QWidget *parent, const QString &fileName) = 0;

    // One line typed with its characters hidden (a keystore's password);
    // nothing when the user cancels. The text is the caller's to forget.
    virtual std::optional<QString> password(QWidget *parent, const QString &prompt) = 0;

    // A print preview of what paint draws onto printer, the printer it prints
    // on when the user prints from there. Returns once the preview is closed;
    // an error that paint throws closes it and leaves this call.
    virtual void printPreview(QWidget *parent, QPrinter &printer, const std::function<void()> &paint) = 0;
};

// The real boxes and dialogs of the platform.
class QtDialogs : public Dialogs
{
public:
    void warning(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &title, const QString &text) override;
    bool errorOfferingClose(QWidget *parent, const QString &title, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &startPath, const QString &filter) override;
    QString saveFileName(QWidget *parent, const panes::SaveDialogRequest &request) override;
    QString openAnyFileName(QWidget *parent, const QString &startFolder, const QString &filter) override;
    QString existingDirectory(QWidget *parent, const QString &startPath) override;
    QString selectDirectory(QWidget *parent) override;
    panes::SaveChanges askSaveChanges(QWidget *parent, const QString &fileName) override;
    std::optional<QString> password(QWidget *parent, const QString &prompt) override;
    void printPreview(QWidget *parent, QPrinter &printer, const std::function<void()> &paint) override;
};

// Gives a dialog the Java editor's open settings: these filters with the
// first one chosen, and any typed name accepted, so a file that is not there
// fails at loading with the open error. Native dialogs refuse such a name,
// so the toolkit's own dialog is used.
void configureOpenDialog(QFileDialog &dialog, const QString &nameFilters);

// The pane commands' save and open dialogs, answered through Dialogs.
class PaneFileDialogs : public panes::FileDialogs
{
public:
    PaneFileDialogs(Dialogs &dialogs, QWidget *parent) : m_dialogs(dialogs), m_parent(parent) {}
    std::optional<QString> askSaveFileName(const panes::SaveDialogRequest &request) override;
    std::optional<QString> askOpenFileName(const QString &startFolder, const QString &nameFilters) override;
    panes::SaveChanges askSaveChanges(const QString &fileName) override;
    bool confirmReplace(const QString &path) override;
    bool confirm(const QString &question) override;

private:
    Dialogs &m_dialogs;
    QWidget *m_parent;
};

} // namespace veltrum::ui
