#include "windowfixture.h"

#include "ui/main.h"
#include "editors/printing.h"
#include "pipeline/outputpanemodel.h"
#include "widgets/outputpaneview.h"
#include "widgets/pathedit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <Qsci/qsciscintilla.h>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using veltrum::ui::TForm1;

namespace {

class KeyboardTest : public veltrum::test::WindowFixture
{
protected:
    void SetUp() override
    {
        form = makeWindow([this](TForm1::Options &options) {
            options.print = [this](const veltrum::editors::PrintSource &source) { printed << source.title; };
        });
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

namespace {

void drop(TForm1 &form, const QStringList &files, const QString &text = QString())
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    // As a real drag does: the drop goes to whoever accepted the entry.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &event);
}

// A dropped APK replaces the field's text, also when the drop offers text
// besides; several are decompiled one after another once the drop is over,
// the field left as it was.
TEST_F(KeyboardTest, DroppedApkReplacesTheFieldAndSeveralAreQueued)
{
    form->JvDirectoryEdit2->setText(QStringLiteral("/earlier/old.apk"));
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    drop(*form, {QStringLiteral("/apps/game.apk")}, QStringLiteral("file:///apps/game.apk"));
    EXPECT_EQ(form->JvDirectoryEdit2->text(), QStringLiteral("/apps/game.apk"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->ListBox3->paneModel()->count(), 0);

    form->PageControl1->setCurrentWidget(form->TabSheet3);
    drop(*form, {QStringLiteral("/apps/a.apk"), QStringLiteral("/apps/b.apk")});
    EXPECT_EQ(form->ListBox3->paneModel()->count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->ListBox3->paneModel()->count() > 0 && !form->jobRunning(); }));
    const QStringList rows = form->ListBox3->paneModel()->texts();
    EXPECT_TRUE(rows.contains(QStringLiteral("Package 2 of 2: b.apk"))) << rows.join('|').toStdString();
    EXPECT_EQ(rows.mid(rows.size() - 3),
              (QStringList{"a.apk: failed: File Dose Not Exist", "b.apk: failed: File Dose Not Exist",
                           "2 packages: 0 done, 2 failed, 0 refused, 0 stopped"}));
    EXPECT_EQ(form->JvDirectoryEdit2->text(), QStringLiteral("/apps/game.apk"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    // A missing file is a row of its package, not a box that holds the rest.
    EXPECT_TRUE(dialogs.warnings.isEmpty()) << dialogs.warnings.join('|').toStdString();
}

} // namespace
