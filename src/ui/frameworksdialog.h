#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace veltrum::ui {

class Dialogs;

// The framework APKs apktool may use, in the tool folder: a list with
// Add... and Remove. Files are chosen and questions asked through Dialogs.
class FrameworksDialog : public QDialog
{
public:
    FrameworksDialog(const QString &toolFolder, Dialogs &dialogs, QWidget *parent = nullptr);

    void refresh();
    void addFramework();
    void removeSelected();

    // Not while apktool is installing: the dialog waits for it.
    void reject() override;

private:
    void updateButtons();
    void setBusy(bool busy);

    QString m_toolFolder;
    Dialogs &m_dialogs;
    QTreeWidget *m_list;
    QPushButton *m_add, *m_remove, *m_close;
    QLabel *m_status;
    bool m_busy = false;
};

} // namespace veltrum::ui
