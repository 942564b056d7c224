/*
 * Lists the framework files that apktool decodes against, kept under the tool folder, and lets the
 * user add an APK as a framework or remove one. refresh reads the folder through ListFrameworks
 * into the tree and stores each framework's name on the row's first column. Every change ends by
 * refreshing the list and writing the result into the status line. Adding runs on the GUI thread
 * and pumps events as it goes, so m_busy, updateButtons and reject keep the buttons and closing
 * off until it returns. The row whose name equals kPlatformName cannot be removed from here.
 */
#include "ui/frameworksdialog.h"

#include "pipeline/frameworks.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace veltrum::ui {

namespace {

const QString kPlatformName = QStringLiteral("1");

} // namespace

FrameworksDialog::FrameworksDialog(const QString &toolFolder, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_toolFolder(toolFolder), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FrameworksDialog"));
    setWindowTitle(QStringLiteral("Frameworks"));

    auto *intro = new QLabel(
        QStringLiteral("apktool decodes the resources of an app against these frameworks.\n"
                       "An app built for a vendor's system may need that vendor's framework APK."),
        this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("FrameworkList"));
    m_list->setHeaderLabels({QStringLiteral("Package id"), QStringLiteral("File"), QStringLiteral("Size")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // The file name column takes the spare width, while the id and size columns fit their
    // contents.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("FrameworkStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(this);
    m_add = buttons->addButton(QStringLiteral("Add..."), QDialogButtonBox::ActionRole);
    m_add->setObjectName(QStringLiteral("FrameworkAdd"));
    m_remove = buttons->addButton(QStringLiteral("Remove"), QDialogButtonBox::ActionRole);
    m_remove->setObjectName(QStringLiteral("FrameworkRemove"));
    m_close = buttons->addButton(QDialogButtonBox::Close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    connect(m_add, &QPushButton::clicked, this, &FrameworksDialog::addFramework);
    connect(m_remove, &QPushButton::clicked, this, &FrameworksDialog::removeSelected);
    // Close and Esc both arrive as rejected and go through the reject override, which refuses
    // while an install runs.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &FrameworksDialog::updateButtons);
    // Filled before the dialog is first shown, so it opens with the current list.
    refresh();
    resize(520, 320);
}

void FrameworksDialog::refresh()
{
    m_list->clear();
    const QLocale locale;
    QList<QTreeWidgetItem *> rows;
    for (const pipeline::FrameworkFile &framework : pipeline::ListFrameworks(m_toolFolder)) {
        auto *item = new QTreeWidgetItem({QString::number(framework.packageId), framework.fileName,
                                          locale.formattedDataSize(framework.size)});
        // The name is kept apart from the shown text; updateButtons and removeSelected read it
        // back from here.
        item->setData(0, Qt::UserRole, framework.name);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (framework.name == kPlatformName)
            item->setToolTip(1, QStringLiteral("The platform framework; it stays"));
        rows.append(item);
    }
    m_list->addTopLevelItems(rows);
    // Refilled while shown, the list repainted only the rows it had before
    // (seen under X11): a new framework stayed invisible until clicked.
    m_list->viewport()->update();
    // Clearing the list dropped the selection, so Remove is disabled again until a new row is
    // picked.
    updateButtons();
}

void FrameworksDialog::updateButtons()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    m_add->setEnabled(!m_busy);
    m_close->setEnabled(!m_busy);
    // Remove needs exactly one selected row, and never the kPlatformName one.
    m_remove->setEnabled(!m_busy && selected.size() == 1
                         && selected.first()->data(0, Qt::UserRole).toString() != kPlatformName);
}

void FrameworksDialog::setBusy(bool busy)
{
    m_busy = busy;
    updateButtons();
    // The busy cursor stays until setBusy(false) restores it, so the two calls have to come in
    // pairs.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void FrameworksDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void FrameworksDialog::addFramework()
{
    const QString apk = m_dialogs.openFileName(
        this, QString(), QStringLiteral("APK files (*.apk);;All files (*)"));
    if (apk.isEmpty())
        return;
    const QString doubt = pipeline::FrameworkDoubt(apk);
    // A non-empty doubt becomes a question to the user; answering No ends the add before anything
    // is installed.
    if (!doubt.isEmpty() && !m_dialogs.confirm(this, doubt))
        return;
    // Written before the install so that the pumped events below paint it while apktool works.
    m_status->setText(QStringLiteral("Installing %1...").arg(apk));
    setBusy(true);
    const pipeline::FrameworkChange change = pipeline::AddFramework(
        m_toolFolder, apk, [] { QCoreApplication::processEvents(); });
    setBusy(false);
    // The list is refilled whether or not the install succeeded. The message goes to the status
    // line either way, and a failure also opens a warning.
    refresh();
    m_status->setText(change.message);
    if (!change.ok)
        m_dialogs.warning(this, change.message);
}

void FrameworksDialog::removeSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // Checked again because this can be called without going through the Remove button's own
    // check.
    if (selected.size() != 1)
        return;
    const QString name = selected.first()->data(0, Qt::UserRole).toString();
    const QString file = selected.first()->text(1);
    if (!m_dialogs.confirm(this, QStringLiteral("Remove the framework %1?").arg(file)))
        return;
    // Runs without setBusy, so no busy cursor shows and the buttons stay enabled.
    const pipeline::FrameworkChange change = pipeline::RemoveFramework(m_toolFolder, name);
    refresh();
    m_status->setText(change.message);
    if (!change.ok)
        m_dialogs.warning(this, change.message);
}

} // namespace veltrum::ui
