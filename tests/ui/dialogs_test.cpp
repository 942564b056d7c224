#include "ui/dialogs.h"

#include "panes/panecommands.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace veltrum::panes;
using veltrum::ui::configureOpenDialog;

namespace {

TEST(JavaOpenDialog, OpenDialogTakesANameThatDoesNotExist)
{
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("Missing.java"));
    QFileDialog dialog;
    configureOpenDialog(dialog, qtNameFilters(QLatin1String(JavaOpenFilter)));
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Java (*.java)"));
    dialog.setDirectory(dir.path());
    dialog.selectFile(missing);
    // A dialog that refuses the name says so in a modal box; close that box
    // rather than wait on it.
    bool refused = false;
    QTimer::singleShot(0, &dialog, [&refused] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            refused = true;
            box->close();
        }
    });
    // What the Open button does.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    EXPECT_FALSE(refused);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{missing});
}

} // namespace
