#include "fakedialogs.h"

#include "ui/main.h"
#include "editors/printing.h"
#include "widgets/outputpaneview.h"
#include "widgets/pathedit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <Qsci/qsciscintilla.h>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using veltrum::ui::TForm1;

namespace {

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkdir(QStringLiteral("Data"));
        TForm1::Options options;
        options.executableFolder = folder.path() + QLatin1Char('/');
        options.dialogs = &dialogs;
        options.print = [this](const veltrum::editors::PrintSource &source) { printed << source.title; };
        form = std::make_unique<TForm1>(options);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // A key pressed where the user's focus would be.
    void press(QWidget *page, QWidget *focus, QKeyCombination keys)
    {
        form->PageControl1->setCurrentWidget(page);
        focus->setFocus();
        QApplication::processEvents();
        QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    veltrum::test::FakeDialogs dialogs;
    QStringList printed;
    std::unique_ptr<TForm1> form;
};

// Save and Print mean the pane of the page at hand; the menu shows the keys.
TEST_F(KeyboardTest, SaveAndPrintActOnThePaneOfThePageAtHand)
{
    press(form->TabSheet3, form->SynEdit3, Qt::CTRL | Qt::Key_P);
    press(form->TabSheet5, form->SynEdit1, Qt::CTRL | Qt::Key_P);
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Printing file Log File"), QStringLiteral("Printing file Java File")}));

    press(form->TabSheet3, form->SynEdit3, Qt::CTRL | Qt::Key_S);
    press(form->TabSheet5, form->SynEdit1, Qt::CTRL | Qt::Key_S);
    ASSERT_EQ(dialogs.saveFilters.size(), 2);
    EXPECT_NE(dialogs.saveFilters.at(0), dialogs.saveFilters.at(1));
    EXPECT_EQ(dialogs.saveFilters.at(1), QStringLiteral("Java files (*.java);;All files (*)"));

    EXPECT_EQ(form->SaveLogFile1->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(form->PrintLogFile1->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// F5, Ctrl+D (outside the editors, which duplicate a line with it) and Enter
// in the APK field start a run (here one that stops at its first check);
// Ctrl+O opens a Java file; Ctrl+Q closes the window.
TEST_F(KeyboardTest, RunOpenAndQuitKeys)
{
    form->JvDirectoryEdit2->setText(folder.filePath(QStringLiteral("missing.apk")));
    press(form->TabSheet5, form->SynEdit1, QKeyCombination(Qt::Key_F5));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    press(form->TabSheet1, form->ListBox3, Qt::CTRL | Qt::Key_D);
    press(form->TabSheet1, form->JvDirectoryEdit2->lineEdit(), QKeyCombination(Qt::Key_Return));
    EXPECT_EQ(dialogs.warnings, (QStringList(3, QStringLiteral("File Dose Not Exist"))));

    press(form->TabSheet1, form->JvDirectoryEdit2->lineEdit(), Qt::CTRL | Qt::Key_O);
    EXPECT_TRUE(dialogs.lastFilter.contains(QLatin1String("(*.java)"))) << dialogs.lastFilter.toStdString();

    // Esc stops only a running job: idle, it is left to the focused widget.
    EXPECT_FALSE(form->StopJob1->isEnabled());

    press(form->TabSheet1, form->JvDirectoryEdit2->lineEdit(), Qt::CTRL | Qt::Key_Q);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
