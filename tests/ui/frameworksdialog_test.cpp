// The frameworks dialog on a tool folder of the test's own, with the real
// apktool of the payload; its file dialog and questions answered by FakeDialogs.
#include "fakedialogs.h"
#include "support/frameworkapk.h"
#include "support/testfiles.h"
#include "support/testpaths.h"
#include "ui/frameworksdialog.h"
#include "ui/main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using veltrum::ui::FrameworksDialog;
using veltrum::ui::TForm1;

namespace {

// Each test gets its own executable folder, whose Data subfolder holds the apktool of the build's
// payload and a framework folder with two framework files.
class FrameworksDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(exeFolder.isValid());
        tools = exeFolder.filePath(QStringLiteral("Data"));
        ASSERT_TRUE(QDir().mkpath(tools + QStringLiteral("/framework")));
        // A symbolic link rather than a copy; where links cannot be made, the assertion stops the
        // test.
        ASSERT_TRUE(QFile::link(veltrum::test::binaryDir() + QStringLiteral("/payload/Data/apktool.jar"),
                                tools + QStringLiteral("/apktool.jar")));
        // Plain text, not real APKs: the listing only goes by their names, and the test checks
        // only the rows.
        veltrum::test::writeBytes(tools + QStringLiteral("/framework/1.apk"), "platform");
        veltrum::test::writeBytes(tools + QStringLiteral("/framework/42.apk"), "vendor");
    }

    // One string per row, the two columns joined by a space, e.g. "42 42.apk" for the row whose
    // second column is 42.apk.
    static QStringList shown(const FrameworksDialog &dialog)
    {
        const auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("FrameworkList"));
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + QLatin1Char(' ') + list->topLevelItem(i)->text(1);
        return rows;
    }

    // Clears the selection first, so only the named row ends up selected; a name not in the list
    // leaves nothing selected.
    static void select(FrameworksDialog &dialog, const QString &file)
    {
        auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("FrameworkList"));
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == file)
                list->topLevelItem(i)->setSelected(true);
    }

    QTemporaryDir exeFolder;
    QString tools;
    veltrum::test::FakeDialogs dialogs;
};

TEST_F(FrameworksDialogTest, ListsAddsAndRemovesButKeepsThePlatformFramework)
{
    FrameworksDialog dialog(tools, dialogs);
    dialog.show();
    auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("FrameworkRemove"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("FrameworkStatus"));
    EXPECT_EQ(shown(dialog), (QStringList{"1 1.apk", "42 42.apk"}));

    // Remove is there for one selected framework, never the platform's.
    EXPECT_FALSE(remove->isEnabled());
    select(dialog, QStringLiteral("1.apk"));
    EXPECT_FALSE(remove->isEnabled());
    select(dialog, QStringLiteral("42.apk"));
    EXPECT_TRUE(remove->isEnabled());

    // Declined, then confirmed.
    dialogs.confirmAnswer = false;
    // Declined: the question is still recorded, and the file and the row stay.
    remove->click();
    EXPECT_EQ(shown(dialog), (QStringList{"1 1.apk", "42 42.apk"}));
    dialogs.confirmAnswer = true;
    remove->click();
    EXPECT_EQ(dialogs.confirms, (QStringList{"Remove the framework 42.apk?", "Remove the framework 42.apk?"}));
    EXPECT_EQ(shown(dialog), QStringList{"1 1.apk"});
    // The status names the file relative to the tool folder.
    EXPECT_EQ(status->text(), QStringLiteral("Removed framework/42.apk"));
    EXPECT_FALSE(QFile::exists(tools + QStringLiteral("/framework/42.apk")));

    // Add...: cancelled, a file apktool refuses, then a framework of package id 42.
    auto *add = dialog.findChild<QPushButton *>(QStringLiteral("FrameworkAdd"));
    // openAnswer is still empty, so the file dialog reads as cancelled; its filter is recorded
    // anyway.
    add->click();
    EXPECT_EQ(dialogs.lastFilter, QStringLiteral("APK files (*.apk);;All files (*)"));
    EXPECT_EQ(shown(dialog), QStringList{"1 1.apk"});
    dialogs.openAnswer = exeFolder.filePath(QStringLiteral("plain.apk"));
    // These bytes are no zip, so apktool refuses the file, and the warning passes on its reason.
    veltrum::test::writeBytes(dialogs.openAnswer, "not a zip");
    add->click();
    EXPECT_EQ(dialogs.warnings,
              QStringList{"apktool could not install plain.apk as a framework: zip END header not found"});
    EXPECT_EQ(shown(dialog), QStringList{"1 1.apk"});
    dialogs.openAnswer = exeFolder.filePath(QStringLiteral("vendor.apk"));
    // A real package built with id 42, which installs under the name 42.apk freed by the removal
    // above.
    ASSERT_TRUE(veltrum::test::makeFrameworkApk(veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk")),
                                                dialogs.openAnswer, 42));
    // Its table has nothing public: the dialog asks first, and No installs nothing.
    dialogs.confirmAnswer = false;
    add->click();
    EXPECT_EQ(dialogs.confirms.constLast(),
              QStringLiteral("vendor.apk declares no resources that other packages can use (package id 42), "
                             "so no app decodes better with it. Install it as a framework anyway?"));
    EXPECT_EQ(shown(dialog), QStringList{"1 1.apk"});
    dialogs.confirmAnswer = true;
    add->click();
    EXPECT_EQ(status->text(), QStringLiteral("Installed vendor.apk as framework/42.apk (package id 42)"));
    EXPECT_EQ(shown(dialog), (QStringList{"1 1.apk", "42 42.apk"}));
    // The one warning is still the refused plain.apk; the accepted install added none.
    EXPECT_EQ(dialogs.warnings.size(), 1);
}

// The Options page's button opens the dialog on the window's own tool folder.
TEST_F(FrameworksDialogTest, OptionsPageOpensItOnTheToolFolder)
{
    TForm1::Options options;
    options.executableFolder = exeFolder.path() + QLatin1Char('/');
    // Keeps the settings file inside the temporary folder.
    options.settingsPath = exeFolder.filePath(QStringLiteral("veltrum.ini"));
    options.dialogs = &dialogs;
    TForm1 form(options);
    form.show();
    QPushButton *button = form.FrameworksBtn;
    EXPECT_TRUE(form.TabSheet2->isAncestorOf(button));
    button->click();
    // The click has returned and the dialog is found as a visible child of the window, so it is
    // shown without blocking; the test closes it by hand.
    auto *dialog = form.findChild<FrameworksDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(shown(*dialog), (QStringList{"1 1.apk", "42 42.apk"}));
    dialog->reject();
}

} // namespace
