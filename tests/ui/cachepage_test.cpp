// The decompile cache on the Options page: its settings, its size, Clear.
#include "windowfixture.h"

#include "support/testfiles.h"

#include "core/settings.h"
#include "widgets/collapsiblegroupbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using veltrum::test::writeBytes;
using veltrum::ui::TForm1;

// Each test builds a window with makeWindow. settle is called after anything that starts cache
// work, so the assertions that follow see its finished result.
class CachePageTest : public veltrum::test::WindowFixture
{
protected:
    // Until the count or the clearing at work has been shown.
    static bool settle(TForm1 &form)
    {
        // Twenty seconds at most; on timeout settle returns false and the ASSERT fails instead of
        // the test hanging.
        const QDeadlineTimer deadline(20000);
        while (form.cacheWorkRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !form.cacheWorkRunning();
    }
};

TEST_F(CachePageTest, ShowsTheSizeClearsAndKeepsItsSettings)
{
    const QString cache = folder.filePath(QStringLiteral("cache/"));
    // The entry's name is 62 'a' characters under jad/ab/. notes.txt sits in the same folder, yet
    // the Clear check below shows it survives.
    const QString entry = cache + QStringLiteral("jad/ab/") + QString(62, QLatin1Char('a'));
    const QString notes = cache + QStringLiteral("jad/ab/notes.txt");
    writeBytes(entry, QByteArray(100, 'j'));
    // Three files are counted: 100 + 50 + 10 = 160 bytes in 3 entries, as the label shows once the
    // page is opened.
    writeBytes(cache + QStringLiteral("jad/tmp/1-1-abc"), QByteArray(50, 't'));
    writeBytes(notes, QByteArray(10, 'n'));
    const QString ini = folder.filePath(QStringLiteral("veltrum.ini"));
    // These values differ from the defaults (ticked and 2048, per the second test), so the
    // controls prove the file was read.
    writeBytes(ini, "[Options]\nUseCache=0\nMaxCacheMB=300\n");
    auto form = makeWindow([&](TForm1::Options &options) {
        options.settingsPath = ini;
        options.cacheFolder = cache;
    });

    EXPECT_FALSE(form->CheckBox5->isChecked());
    EXPECT_EQ(form->SpinEdit1->value(), 300);
    EXPECT_TRUE(form->Label15->toolTip() == cache);
    // Beside the general options, on the same page, as tall.
    EXPECT_TRUE(form->TabSheet2->isAncestorOf(form->JvgGroupBox2));
    EXPECT_GT(form->JvgGroupBox2->x(), form->JvgGroupBox1->geometry().right());
    EXPECT_EQ(form->JvgGroupBox2->geometry().top(), form->JvgGroupBox1->geometry().top());
    EXPECT_EQ(form->JvgGroupBox2->height(), form->JvgGroupBox1->height());
    for (QWidget *control : std::initializer_list<QWidget *>{form->CheckBox5, form->SpinEdit1, form->Label15,
                                                             form->ClearCacheBtn})
        EXPECT_TRUE(form->JvgGroupBox2->rect().contains(control->geometry())) << control->objectName().toStdString();

    // Counted when the page shows.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    ASSERT_TRUE(settle(*form));
    EXPECT_EQ(form->Label15->text(), QStringLiteral("Cache: 160 bytes in 3 entries"));

    // Cleared without a question; what is not the cache's own stays.
    form->ClearCacheBtn->click();
    EXPECT_FALSE(form->ClearCacheBtn->isEnabled());
    ASSERT_TRUE(settle(*form));
    EXPECT_TRUE(form->ClearCacheBtn->isEnabled());
    // Only notes.txt's 10 bytes remain, so both the entry and the tmp file were removed. The label
    // then uses the singular "entry".
    EXPECT_EQ(form->Label15->text(), QStringLiteral("Cache: 10 bytes in 1 entry"));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_TRUE(QFileInfo::exists(notes));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    form->CheckBox5->setChecked(true);
    form->SpinEdit1->setValue(1024);
    // The settings are written on close. Loading the ini again confirms that the changed tick box
    // and limit were stored.
    ASSERT_TRUE(form->close());
    const veltrum::core::Settings saved = veltrum::core::Settings::load(ini);
    EXPECT_TRUE(saved.useCache);
    EXPECT_EQ(saved.maxCacheMB, 1024);
}

// Without a folder given, the cache lies beside the executable, and the
// Help page names it.
TEST_F(CachePageTest, DefaultFolderIsBesideTheExecutable)
{
    auto form = makeWindow();
    // With no cacheFolder given, the fixture's folder serves as the executable folder, and the
    // default Cache/ folder lies in it.
    EXPECT_EQ(form->cacheFolder(), folder.path() + QStringLiteral("/Cache/"));
    EXPECT_TRUE(form->Memo2->toPlainText().contains(QStringLiteral("The decompile cache: ") + folder.path()
                                                    + QStringLiteral("/Cache/")));
    EXPECT_TRUE(form->CheckBox5->isChecked());
    EXPECT_EQ(form->SpinEdit1->value(), 2048);
}

} // namespace
