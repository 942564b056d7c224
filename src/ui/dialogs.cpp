/*
 * Implements the window's modal boxes and file dialogs with Qt's message boxes, file dialogs,
 * input dialog and print preview. Each returns the user's answer as a bool, an optional, an enum
 * or a string that is empty on cancel. PaneFileDialogs adapts these calls for the pane commands:
 * it turns empty strings into no value and adds the replace question that saveFileName leaves out.
 * configureOpenDialog and the folder dialog that can create its folder use the toolkit's own
 * dialog rather than the platform's. The print preview keeps an exception thrown while drawing,
 * closes itself, and throws it again once its loop has ended.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QPushButton>
#include <QStringList>

#include <exception>

namespace veltrum::ui {

void QtDialogs::warning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QStringLiteral("Warning"), text, QMessageBox::Ok);
}

bool QtDialogs::confirm(QWidget *parent, const QString &text)
{
    // No is the default button, so pressing Enter answers false.
    return QMessageBox::question(parent, QApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void QtDialogs::message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    // Messages name paths and addresses the user may want to copy.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void QtDialogs::error(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

bool QtDialogs::errorOfferingClose(QWidget *parent, const QString &title, const QString &text)
{
    // Ok is both the default and the escape button, so Enter, Esc and closing the box all keep the
    // window open. Only a click on the extra button returns true.
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    QPushButton *close = box.addButton(QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == close;
}

QString QtDialogs::openFileName(QWidget *parent, const QString &startPath, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), startPath, filter);
}

QString QtDialogs::saveFileName(QWidget *parent, const panes::SaveDialogRequest &request)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing a file is asked afterwards by PaneFileDialogs::confirmReplace, not by the dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.initialPath.isEmpty())
        dialog.selectFile(request.initialPath);
    // Cancel, or an accept with nothing selected, gives the empty string that callers take for
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::password(QWidget *parent, const QString &prompt)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QApplication::applicationName());
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    // No input method may keep or suggest what is typed here.
    dialog.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

panes::SaveChanges QtDialogs::askSaveChanges(QWidget *parent, const QString &fileName)
{
    switch (QMessageBox::question(parent, QApplication::applicationName(),
                                  QStringLiteral("Save changes to %1?").arg(fileName),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                  QMessageBox::Save)) {
    case QMessageBox::Save:
        return panes::SaveChanges::Save;
    case QMessageBox::Discard:
        return panes::SaveChanges::Discard;
    // Cancel lands here, as does closing the box with Esc or its frame, and any other result.
    default:
        return panes::SaveChanges::Cancel;
    }
}

void QtDialogs::printPreview(QWidget *parent, QPrinter &printer, const std::function<void()> &paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    // Tall enough to read a whole page at once; the toolkit's default shows
    // a page at about a third of its size.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // The width is four fifths of the screen's free area, up to 1000 pixels, and the height
        // nine tenths. A 1920 x 1040 area gives 1000 x 936.
        dialog.resize(qMin(room.width() * 4 / 5, 1000), room.height() * 9 / 10);
    }
    // The pages are drawn from inside the dialog's own event loop, which no
    // error may cross: it is kept, the dialog closes, and it is raised here.
    std::exception_ptr failure;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *) {
        // After a failure, further repaint requests draw nothing, so the first error is the one
        // kept.
        if (failure)
            return;
        try {
            paint();
        } catch (...) {
            failure = std::current_exception();
            // Queued, so the reject runs from the dialog's loop after this paint request has
            // returned, not inside it.
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    dialog.exec();
    // The loop has ended and the dialog is still in scope, so the kept error leaves this call as
    // the same exception paint threw.
    if (failure)
        std::rethrow_exception(failure);
}

QString QtDialogs::openAnyFileName(QWidget *parent, const QString &startFolder, const QString &filter)
{
    QFileDialog dialog(parent);
    configureOpenDialog(dialog, filter);
    // Not the folder of whatever dialog was used last (a log saved elsewhere).
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::existingDirectory(QWidget *parent, const QString &startPath)
{
    return QFileDialog::getExistingDirectory(parent, QString(), startPath);
}

namespace {

// A folder dialog that also takes the name of a folder that is not there yet:
// it asks before creating it, and "No" keeps the dialog open.
class CreatingFolderDialog : public QFileDialog
{
public:
    explicit CreatingFolderDialog(QWidget *parent) : QFileDialog(parent)
    {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::DontUseNativeDialog, true);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        // An existing folder, or no selection, is accepted as it is; only a name that is not there
        // yet is questioned.
        if (!files.isEmpty() && !QFileInfo(files.constFirst()).exists()) {
            const auto answer = QMessageBox::question(
                this, QApplication::applicationName(),
                QStringLiteral("The specified directory does not exist. Create it?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // Returning without calling the base accept keeps the dialog open on the typed name.
            if (answer != QMessageBox::Yes)
                return;
            // mkpath also creates any missing parent folders. A failure is reported and the dialog
            // stays open.
            if (!QDir().mkpath(files.constFirst())) {
                QMessageBox::warning(this, QStringLiteral("Warning"),
                                     QStringLiteral("Could not create ") + files.constFirst());
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

QString QtDialogs::selectDirectory(QWidget *parent)
{
    CreatingFolderDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void configureOpenDialog(QFileDialog &dialog, const QString &nameFilters)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a typed name through even when no such file exists; loading then reports the
    // error.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Empty parts are dropped, so an empty string sets no filters and selects none.
    const QStringList filters = nameFilters.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.constFirst());
}

std::optional<QString> PaneFileDialogs::askSaveFileName(const panes::SaveDialogRequest &request)
{
    const QString chosen = m_dialogs.saveFileName(m_parent, request);
    // An empty string from the dialog, meaning cancel, becomes no value.
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

std::optional<QString> PaneFileDialogs::askOpenFileName(const QString &startFolder, const QString &nameFilters)
{
    const QString chosen = m_dialogs.openAnyFileName(m_parent, startFolder, nameFilters);
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

panes::SaveChanges PaneFileDialogs::askSaveChanges(const QString &fileName)
{
    return m_dialogs.askSaveChanges(m_parent, fileName);
}

bool PaneFileDialogs::confirmReplace(const QString &path)
{
    // The path is shown with the platform's separators.
    return m_dialogs.confirm(m_parent, QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                           .arg(QDir::toNativeSeparators(path)));
}

bool PaneFileDialogs::confirm(const QString &question)
{
    return m_dialogs.confirm(m_parent, question);
}

} // namespace veltrum::ui
