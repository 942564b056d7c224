// Start-up and shutdown: first start, title, Help label, settings on close,
// the standard error box.
#include "fakedialogs.h"

#include "ui/main.h"
#include "ui/helptext.h"
#include "widgets/pathedit.h"

#include "editors/printing.h"
#include "editors/editorstatus.h"
#include "editors/panestatusbar.h"
#include "widgets/busybanner.h"

#include "veltrum/version.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <Qsci/qsciscintilla.h>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using veltrum::ui::TForm1;

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::unique_ptr<TForm1> makeForm()
    {
        TForm1::Options options;
        options.executableFolder = folder.path() + QLatin1Char('/');
        options.dialogs = &dialogs;
        return std::make_unique<TForm1>(options);
    }

    QString settingsPath() const
    {
        return folder.path() + QLatin1Char('/')
            + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini");
    }

    QTemporaryDir folder;
    veltrum::test::FakeDialogs dialogs;
};

TEST_F(StartupTest, FirstStartWithoutSettingsOrTools)
{
    auto form = makeForm();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_TRUE(form->JvDirectoryEdit4->text().isEmpty());
    EXPECT_TRUE(form->JvDirectoryEdit2->text().isEmpty());
    // Linux has no "c:\\": the scan starts at home, and the preview shows
    // the folder a run would write to (beside the program while the fields are empty).
    EXPECT_EQ(form->JvDirectoryEdit3->text(), QDir::homePath());
    EXPECT_EQ(form->Label12->text(), QDir::homePath());
    EXPECT_EQ(form->Label4->text(), folder.path() + QStringLiteral("/OutPut_"));
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->CheckBox2->isChecked());
    EXPECT_TRUE(form->Image2->isHidden());
    EXPECT_FALSE(form->Image2->isRunning());
    EXPECT_EQ(form->windowTitle(),
              veltrum::ui::DesignCaption() + QStringLiteral("    Ver ") + QLatin1String(VELTRUM_VERSION));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Veltrum https://veltrum.example.org    Ver 1.0.0.4"));
    // The tool folder came out of the embedded archive; no archive stays behind.
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Data/apktool.jar"))).isFile());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Data/dex2jar.sh"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Data.zip"))));
    // The load does not create the settings file.
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
}

TEST_F(StartupTest, HelpPageShowsTheFileVersion)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    auto form = makeForm();
    EXPECT_EQ(form->Label13->text(), QStringLiteral("Ver "));
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    EXPECT_EQ(form->Label13->text(), QStringLiteral("Ver "));
    form->PageControl1->setCurrentWidget(form->TabSheet4);
    EXPECT_EQ(form->Label13->text(), QStringLiteral("File Ver 1.0.0.4"));
}

TEST_F(StartupTest, ActivationFillsStatusBarsAndRepeatsHarmlessly)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    auto form = makeForm();
    for (int i = 0; i < 3; ++i)
        form->FormActivate();
    for (auto *bar : {form->StatusBar1, form->StatusBar2}) {
        EXPECT_EQ(bar->panelText(0), QStringLiteral("     1:  1"));
        EXPECT_EQ(bar->panelText(1), QString());
        EXPECT_EQ(bar->panelText(2), QStringLiteral("Insert"));
    }
}

TEST_F(StartupTest, SettingsComeBackAndCloseWritesAllNineKeys)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Directories]\r\nOutPut=/out\r\nPROJECT=\"/apps/\"game\".apk\"\r\nLastScan="
                + folder.path().toUtf8()
                + "\r\n[Options]\r\nSubDirScan=0\r\nOverWriteDir=0x1\r\nDecompileLibraries=0\r\n"
                  "NameResourceIds=0\r\n"
                  "[Other]\r\nkeep=me\r\n");
    }
    auto form = makeForm();
    EXPECT_EQ(form->JvDirectoryEdit4->text(), QStringLiteral("/out"));
    // One pair of enclosing quotes goes with the reading, the rest with the field's handler.
    EXPECT_EQ(form->JvDirectoryEdit2->text(), QStringLiteral("/apps/game.apk"));
    EXPECT_EQ(form->Label4->text(), QStringLiteral("/out/OutPut_game"));
    EXPECT_EQ(form->Label12->text(), folder.path());
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_FALSE(form->CheckBox3->isChecked());
    EXPECT_FALSE(form->CheckBox4->isChecked());

    form->show();
    form->CheckBox3->setChecked(true);
    form->CheckBox4->setChecked(true);
    form->JvDirectoryEdit3->setText(QStringLiteral("/elsewhere"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    const QString ini = readAll(settingsPath());
    for (const char *line : {"OutPut=/out", "PROJECT=/apps/game.apk", "LastScan=/elsewhere",
                             "SubDirScan=0", "OverWriteDir=1", "DecompileLibraries=1", "NameResourceIds=1",
                             "UseCache=1", "MaxCacheMB=2048", "keep=me"})
        EXPECT_TRUE(ini.contains(QLatin1String(line))) << line << "\n" << ini.toStdString();
}

// A scan folder that is gone (or came from another system) gives way to home,
// and the finder's label says why; "~" in the fields means home too.
TEST_F(StartupTest, MissingScanFolderFallsBackToHomeAndTildeMeansHome)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Directories]\nOutPut=~/out\nPROJECT=~/apps/game.apk\nLastScan=c:\\\n");
    }
    auto form = makeForm();
    EXPECT_EQ(form->JvDirectoryEdit3->text(), QDir::homePath());
    EXPECT_EQ(form->Label12->text(),
              QStringLiteral("c:\\ was not found; scanning your home folder ") + QDir::homePath());
    EXPECT_EQ(form->DeriveOutputFolder(), QDir::homePath() + QStringLiteral("/out/OutPut_game"));
    form->JvDirectoryEdit3->setText(QStringLiteral("~"));
    EXPECT_EQ(form->JvDirectoryEdit3->path(), QDir::homePath());
    EXPECT_EQ(form->Label12->text(), QStringLiteral("~"));
}

TEST_F(StartupTest, FirstCloseCreatesTheFile)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    auto form = makeForm();
    form->show();
    EXPECT_TRUE(form->close());
    const QString ini = readAll(settingsPath());
    EXPECT_TRUE(ini.contains(QStringLiteral("LastScan=") + QDir::homePath())) << ini.toStdString();
    EXPECT_LT(ini.indexOf(QStringLiteral("[Directories]")), ini.indexOf(QStringLiteral("[Options]")));
    EXPECT_TRUE(ini.contains(QStringLiteral("SubDirScan=1")));
    EXPECT_TRUE(ini.contains(QStringLiteral("OverWriteDir=1")));
}

// A settings file that cannot be written keeps the window open and says why;
// the window goes on working and closes once the file can be written.
TEST_F(StartupTest, UnwritableSettingsKeepTheWindowOpen)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    // A folder where the file should be: not even root can write it.
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    auto form = makeForm();
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.constFirst(), QStringLiteral("Unable to write to ") + settingsPath() + QLatin1Char('.'));
    EXPECT_EQ(dialogs.errorTitles.constFirst(), QCoreApplication::applicationName());

    // The next command works.
    form->Option1->trigger();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);

    ASSERT_TRUE(QDir(settingsPath()).removeRecursively());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dialogs.errors.size(), 1);
}

// The same box offers the way out: closing without saving leaves the
// settings as they were.
TEST_F(StartupTest, UnwritableSettingsCanBeLeftUnsavedOnRequest)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    auto form = makeForm();
    form->show();
    dialogs.closeWithoutSavingAnswer = true;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dialogs.closeOffers, 1);
    EXPECT_EQ(dialogs.errors.constFirst(), QStringLiteral("Unable to write to ") + settingsPath() + QLatin1Char('.'));
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

// The window's place (the tests' screens: "Large" 1920 x 1080 at 0,0 and
// "Small" 1024 x 600 beside it at 1920,0). A saved place comes back where it
// still fits the screen under its middle; one that does not is pulled onto
// that screen, or onto the primary one when it lies on none; a garbled one
// gives the designed place.
struct PlaceCase
{
    const char *name;
    const char *section; // the [Window] section's keys: the frame's corner, the inside's size
    QRect expected;      // the outer frame once shown
};

void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }

class WindowPlaceTest : public StartupTest, public ::testing::WithParamInterface<PlaceCase>
{
};

TEST_P(WindowPlaceTest, OpensOnTheScreen)
{
    const PlaceCase &c = GetParam();
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Window]\n") + c.section);
    }
    auto form = makeForm();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->frameGeometry(), c.expected);
    EXPECT_FALSE(form->isMaximized());
}

// The offscreen platform frames a window with 2 pixels on every side, so a
// saved inside of 1000 x 700 makes a frame of 1004 x 704.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlaceTest,
    ::testing::Values(
        PlaceCase{"SavedPlaceFits", "Left=100\nTop=50\nWidth=1000\nHeight=700\n", QRect(100, 50, 1004, 704)},
        PlaceCase{"SavedOnTheSmallScreen", "Left=2000\nTop=20\nWidth=800\nHeight=500\n", QRect(2000, 20, 804, 504)},
        PlaceCase{"OffTheSmallScreenMovesOn", "Left=2100\nTop=200\nWidth=900\nHeight=500\n",
                  QRect(2040, 96, 904, 504)},
        PlaceCase{"TooBigForTheSmallScreenShrinks", "Left=1950\nTop=10\nWidth=1400\nHeight=900\n",
                  QRect(1920, 0, 1024, 600)},
        PlaceCase{"OnNoScreenComesToThePrimary", "Left=1500\nTop=900\nWidth=1000\nHeight=700\n",
                  QRect(916, 376, 1004, 704)},
        PlaceCase{"FarAwayComesToThePrimary", "Left=-90000\nTop=-90000\nWidth=1000\nHeight=700\n",
                  QRect(0, 0, 1004, 704)},
        // The designed place is an outer one.
        PlaceCase{"GarbledGivesTheDesign", "Left=100\nTop=fifty\nWidth=1000\nHeight=700\n",
                  QRect(383, 171, 897, 595)},
        PlaceCase{"EmptySectionGivesTheDesign", "", QRect(383, 171, 897, 595)}),
    [](const auto &info) { return std::string(info.param.name); });

// Closing keeps the place in a section of its own; the next start opens there.
TEST_F(StartupTest, ThePlaceAtCloseComesBack)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    {
        auto form = makeForm();
        form->show();
        form->setOuterSize(1000, 650);
        form->move(200, 100);
        QCoreApplication::processEvents();
        ASSERT_TRUE(form->close());
    }
    const QString ini = readAll(settingsPath());
    EXPECT_TRUE(ini.endsWith(QStringLiteral("\n[Window]\nLeft=200\nTop=100\nWidth=996\nHeight=646\nMaximized=0\n")))
        << ini.toStdString();
    // The designed sections keep their keys, in their order, ahead of it.
    EXPECT_TRUE(ini.startsWith(QStringLiteral("[Directories]\nOutPut=\nPROJECT=\nLastScan=")));

    auto form = makeForm();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->frameGeometry(), QRect(200, 100, 1000, 650));
}

// Maximised at close: it opens maximised, and keeps the normal place for
// when it is restored.
TEST_F(StartupTest, MaximisedComesBackMaximisedWithItsNormalPlace)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Window]\nLeft=120\nTop=80\nWidth=1000\nHeight=700\nMaximized=1\n");
    }
    auto form = makeForm();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isMaximized());
    ASSERT_TRUE(form->close());
    {
        // Restored, it takes its saved place.
        auto restored = makeForm();
        restored->show();
        QCoreApplication::processEvents();
        restored->showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(restored->frameGeometry(), QRect(120, 80, 1004, 704));
        restored->showMaximized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(restored->close());
    }
    const QString ini = readAll(settingsPath());
    EXPECT_TRUE(ini.contains(QStringLiteral("[Window]\nLeft=120\nTop=80\nWidth=1000\nHeight=700\nMaximized=1\n")))
        << ini.toStdString();
}

TEST_F(StartupTest, ErrorBoxTextRule)
{
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"Cannot open file /x/a.java", "Cannot open file /x/a.java."},
        {"Ends with a full stop.", "Ends with a full stop."},
        {"Ends in a bang!", "Ends in a bang!"},       // "!" sorts before "."
        {"Stream write error", "Stream write error."},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TForm1::ErrorBoxText(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
}

// A handler that fails shows the error box; the program goes on.
TEST_F(StartupTest, FailingHandlerShowsTheErrorAndTheNextCommandWorks)
{
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    auto form = makeForm();
    dialogs.openAnswer = folder.filePath(QStringLiteral("missing.java"));
    form->OpenJavaFile1->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.constFirst(), QStringLiteral("Cannot open file ") + dialogs.openAnswer + QLatin1Char('.'));

    form->Option1->trigger();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    EXPECT_EQ(dialogs.errors.size(), 1);
}

} // namespace

namespace {

// The pane commands reach the panes' own command class: pages, dialogs, printing.
TEST(PaneCommandsFromWindow, SaveAndPrintRouteThroughTheWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    veltrum::test::FakeDialogs dialogs;
    QStringList printed;
    TForm1::Options options;
    options.executableFolder = folder.path() + QLatin1Char('/');
    options.dialogs = &dialogs;
    options.print = [&printed](const veltrum::editors::PrintSource &source) { printed << source.title; };
    TForm1 form(options);

    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.PrintLogFile1->trigger();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet3);
    form.SpeedButton5->click();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Printing file Log File"), QStringLiteral("Printing file Java File")}));

    dialogs.saveAnswer = folder.filePath(QStringLiteral("run.log"));
    form.PageControl1->setCurrentWidget(form.TabSheet5);
    form.SaveLogFile1->trigger();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet3);
    EXPECT_TRUE(QFileInfo(dialogs.saveAnswer).isFile());
    // Each pane keeps its own name: the Java dialog does not start at the log's.
    form.SpeedButton3->click();
    EXPECT_EQ(dialogs.saveStartPaths.value(1), QString());
    EXPECT_EQ(dialogs.saveFilters.value(1), QStringLiteral("Java files (*.java);;All files (*)"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// Closing the window never drops an edit unasked; Cancel keeps it open.
TEST(PaneCommandsFromWindow, CloseAsksAboutAnUnsavedEdit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    veltrum::test::FakeDialogs dialogs;
    TForm1::Options options;
    options.executableFolder = folder.path() + QLatin1Char('/');
    options.dialogs = &dialogs;
    TForm1 form(options);
    form.show();

    // A log the run wrote and nobody edited asks nothing.
    form.setLogLines({QStringLiteral("a row")});
    form.SynEdit1->setText(QStringLiteral("class Edited {}"));
    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Cancel;
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.saveQuestions, QStringList{QStringLiteral("Java File")});
    EXPECT_FALSE(QFileInfo::exists(form.settingsPath()));

    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Discard;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(dialogs.saveQuestions.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(form.settingsPath()));
}

} // namespace
