// A decompile run from the window's button, with stand-in tools in a tool

#include "support/testfiles.h"
#include "support/zipcraft.h"
// folder of the test's own, and the file searches from the window.
#include "fakedialogs.h"

#include "ui/main.h"
#include "widgets/pathedit.h"

#include "editors/textpane.h"
#include "pipeline/outputpanemodel.h"
#include "widgets/outputpaneview.h"
#include "widgets/busybanner.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using veltrum::ui::TForm1;

using veltrum::test::writeScript;

namespace {

// Before it runs jad with the decompile cache, the job asks it with -c
// alone whether it knows the option; these stand-ins do.
const QByteArray kKnowsTheCache = "[ $# -eq 1 ] && case $1 in -c*) exit 2 ;; esac\n";

// A left click on a row as the mouse gives it: press, then release.
void clickRow(QAbstractItemView *view, int row)
{
    const QPointF at = view->visualRect(view->model()->index(row, 0)).center();
    const QPointF global = view->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &release);
}

class DecompileFromWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(exeFolder.isValid() && work.isValid());
        const QString data = exeFolder.filePath(QStringLiteral("Data"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/classes/com/example")));
        QFile cls(data + QStringLiteral("/classes/com/example/Main.class"));
        ASSERT_TRUE(cls.open(QIODevice::WriteOnly));
        cls.write("\xCA\xFE\xBA\xBE");
        cls.close();
        QProcess zip;
        zip.setWorkingDirectory(data + QStringLiteral("/classes"));
        zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), QStringLiteral("../classes.jar"), QStringLiteral(".")});
        ASSERT_TRUE(zip.waitForFinished(60000));
        ASSERT_EQ(zip.exitCode(), 0);

        // dex2jar: the jar beside its input.
        ASSERT_TRUE(writeScript(data + QStringLiteral("/dex2jar.sh"),
                                "echo dex2jar on \"$1\"\ncp classes.jar \"${1%.*}_dex2jar.jar\"\n"));
        // jad: one source file under the -d folder.
        ASSERT_TRUE(writeScript(data + QStringLiteral("/jad"),
                                kKnowsTheCache
                                    + "printf '%s\\n' \"$*\" > ../jad.args\n"
                                      "for a; do case \"$a\" in -d*) out=\"${a#-d}\";; esac; done\n"
                                      "mkdir -p \"$out/com/example\" && echo 'class Main {}' > \"$out/com/example/Main.java\"\n"
                                      "echo jad done\n"));
        QFile(data + QStringLiteral("/apktool.jar")).open(QIODevice::WriteOnly);
        // java on the search path: apktool's decode makes its -o folder.
        const QString bin = work.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        ASSERT_TRUE(writeScript(bin + QStringLiteral("/java"),
                                "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                                "mkdir -p \"$out\" && echo '<manifest/>' > \"$out/AndroidManifest.xml\"\n"
                                "echo apktool done\n"));
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);

        // The stand-in tools read nothing of it, but it must pass for an APK.
        apk = work.filePath(QStringLiteral("game.apk"));
        veltrum::test::ZipCraft stand;
        stand.addStored("AndroidManifest.xml", "manifest");
        stand.addStored("classes.dex", "dex\n035");
        ASSERT_TRUE(stand.save(apk));

        TForm1::Options options;
        options.executableFolder = exeFolder.path() + QLatin1Char('/');
        options.dialogs = &dialogs;
        options.openUrl = [this](const QUrl &url) {
            opened << url;
            return openAnswer;
        };
        form = std::make_unique<TForm1>(options);
        form->show();
    }

    void TearDown() override { qputenv("PATH", oldPath); }

    QTemporaryDir exeFolder, work;
    QByteArray oldPath;
    QString apk;
    veltrum::test::FakeDialogs dialogs;
    QList<QUrl> opened;
    bool openAnswer = true;
    std::unique_ptr<TForm1> form;
};

TEST_F(DecompileFromWindow, ButtonRunsTheJobIntoThePaneAndTheLog)
{
    form->JvDirectoryEdit2->setText(QLatin1Char('"') + apk + QLatin1Char('"'));
    EXPECT_EQ(form->JvDirectoryEdit2->text(), apk);
    form->JvDirectoryEdit4->setText(work.path());
    EXPECT_EQ(form->Label4->text(), work.path() + QStringLiteral("/OutPut_game"));

    // What the window looked like while the rows came in.
    QList<bool> bannerSeen, buttonEnabled, menuEnabled;
    veltrum::pipeline::OutputPaneModel *model = form->ListBox3->paneModel();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, form.get(), [&] {
        bannerSeen << form->Image2->isVisible();
        buttonEnabled << form->DisaasmBtn->isEnabled();
        menuEnabled << form->Compile2->isEnabled();
    });

    form->DisaasmBtn->click();

    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    ASSERT_GT(model->count(), 10);
    EXPECT_TRUE(bannerSeen.contains(true));
    EXPECT_FALSE(buttonEnabled.contains(true));
    EXPECT_FALSE(menuEnabled.contains(true));
    EXPECT_FALSE(form->Image2->isVisible());
    EXPECT_TRUE(form->DisaasmBtn->isEnabled());
    EXPECT_TRUE(form->Compile2->isEnabled());

    const QStringList rows = model->texts();
    EXPECT_TRUE(rows.join(QString()).contains(QStringLiteral("dex2jar on ")));
    EXPECT_TRUE(rows.join(QString()).contains(QStringLiteral("jad done")));
    // The run ends with how much it gave and how long it took.
    const veltrum::pipeline::OutputLine &last = model->line(model->count() - 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Done: 1 Java files in \\d+ s$")).match(last.text).hasMatch())
        << last.text.toStdString();
    EXPECT_EQ(last.colour, veltrum::pipeline::colours::PaleGreen);
    // The log pane holds exactly the pane's rows.
    const QStringList logLines = QString::fromUtf8(form->SynEdit3->text().toUtf8())
                                     .split(QStringLiteral("\r\n"));
    EXPECT_EQ(logLines, rows);
    EXPECT_TRUE(QFileInfo(work.filePath(QStringLiteral("OutPut_game/game/src/com/example/Main.java"))).isFile());

    // The project scan lists the new sources and a click opens one.
    form->ScanProfectDirecftory1->trigger();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet5);
    ASSERT_EQ(form->ListBox1->paneModel()->count(), 1);
    const QString java = form->ListBox1->paneModel()->line(0).fullText;
    EXPECT_EQ(form->ListBox1->paneModel()->line(0).text, QStringLiteral("game/src/com/example/Main.java"));
    EXPECT_EQ(java, work.filePath(QStringLiteral("OutPut_game/game/src/com/example/Main.java")));
    form->ListBox1->setCurrentIndex(form->ListBox1->model()->index(0, 0));
    EXPECT_EQ(form->Label6->text(), java);
    EXPECT_TRUE(form->SynEdit1->text().contains(QStringLiteral("class Main")));
}

// A run replaces the log: an edit there is asked about first, as on close,
// and Cancel keeps the edit and starts nothing.
TEST_F(DecompileFromWindow, ARunAsksBeforeItReplacesAnEditedLog)
{
    form->JvDirectoryEdit2->setText(apk);
    form->JvDirectoryEdit4->setText(work.path());
    form->SynEdit3->setText(QStringLiteral("my notes"));
    ASSERT_TRUE(form->SynEdit3->isModified());

    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Cancel;
    form->DisaasmBtn->click();
    EXPECT_EQ(dialogs.saveQuestions, QStringList{QStringLiteral("Log File")});
    EXPECT_EQ(form->ListBox3->paneModel()->count(), 0);
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("OutPut_game"))));
    EXPECT_EQ(form->SynEdit3->text(), QStringLiteral("my notes"));

    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Discard;
    form->DisaasmBtn->click();
    EXPECT_EQ(dialogs.saveQuestions.size(), 2);
    EXPECT_TRUE(form->SynEdit3->text().contains(QStringLiteral("Done: ")));
    EXPECT_FALSE(form->SynEdit3->isModified());

    // An unedited log is replaced without a word.
    form->DisaasmBtn->click();
    EXPECT_EQ(dialogs.saveQuestions.size(), 2);
}

// "Name resource ids" reaches the run: ticked, the ids in the sources become
// R names from apktool's table; unticked, they stay numbers and no row speaks of them.
TEST_F(DecompileFromWindow, NameResourceIdsTickBoxDecidesWhetherIdsBecomeNames)
{
    const QString data = exeFolder.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(writeScript(data + QStringLiteral("/jad"),
                            kKnowsTheCache + "for a; do case \"$a\" in -d*) out=\"${a#-d}\";; esac; done\n"
                            "mkdir -p \"$out/com/example\" && printf 'package com.example;\\nclass Main { void f() "
                            "{ findViewById(2131361873); } }\\n' > \"$out/com/example/Main.java\"\n"));
    ASSERT_TRUE(writeScript(work.filePath(QStringLiteral("bin/java")),
                            "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                            "mkdir -p \"$out/res/values\" && echo '<manifest package=\"com.example\"/>' > \"$out/AndroidManifest.xml\"\n"
                            "echo '<resources><public type=\"id\" name=\"play\" id=\"0x7f0a0051\"/></resources>' "
                            "> \"$out/res/values/public.xml\"\n"));
    form->JvDirectoryEdit2->setText(apk);
    form->JvDirectoryEdit4->setText(work.path());
    const QString java = work.filePath(QStringLiteral("OutPut_game/game/src/com/example/Main.java"));
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        form->CheckBox4->setChecked(ticked);
        form->DisaasmBtn->click();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
        QFile file(java);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_EQ(text.contains("findViewById(R.id.play)"), ticked) << text.toStdString();
        EXPECT_EQ(text.contains("findViewById(2131361873)"), !ticked) << text.toStdString();
        EXPECT_EQ(form->ListBox3->paneModel()->texts().contains(QStringLiteral("Resource ids named: 1 in 1 Java files")),
                  ticked);
    }
}

// The Options page's tick box and limit reach the run: jad gets the cache
// beside the program, which is trimmed to the limit afterwards; unticked, neither.
TEST_F(DecompileFromWindow, CacheTickBoxAndLimitReachTheRun)
{
    const QString cache = exeFolder.filePath(QStringLiteral("Cache/"));
    EXPECT_EQ(form->cacheFolder(), cache);
    const QString old = cache + QStringLiteral("jad/00/") + QString(62, QLatin1Char('0'));
    form->JvDirectoryEdit2->setText(apk);
    form->JvDirectoryEdit4->setText(work.path());
    form->SpinEdit1->setValue(1);
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        // Two megabytes used two hours ago: past a limit of one.
        veltrum::test::writeBytes(old, QByteArray(2 << 20, 'o'));
        {
            QFile file(old);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        }
        form->CheckBox5->setChecked(ticked);
        form->DisaasmBtn->click();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
        const QByteArray args = veltrum::test::readBytes(exeFolder.filePath(QStringLiteral("jad.args")));
        EXPECT_TRUE(args.contains("-sjava")) << args.toStdString();
        EXPECT_EQ(args.contains(" -c" + QFile::encodeName(cache) + "jad "), ticked) << args.toStdString();
        EXPECT_EQ(QFileInfo::exists(old), !ticked);
    }
}

// The output folder opens from the menu item and from the button beside the
// field, both one command: only once the folder is there and while no run goes on.
TEST_F(DecompileFromWindow, OpenOutputFolderAfterARun)
{
    const QString output = work.filePath(QStringLiteral("OutPut_game"));
    const auto commandEnabled = [this] {
        EXPECT_EQ(form->SpeedButton13->isEnabled(), form->OpenOutputFolder1->isEnabled());
        return form->OpenOutputFolder1->isEnabled();
    };
    form->JvDirectoryEdit2->setText(apk);
    form->JvDirectoryEdit4->setText(work.path());
    EXPECT_FALSE(commandEnabled());

    QList<bool> enabledMidRun;
    QObject::connect(form->ListBox3->paneModel(), &QAbstractItemModel::rowsInserted, form.get(),
                     [&] { enabledMidRun << commandEnabled(); });
    form->DisaasmBtn->click();
    ASSERT_TRUE(QFileInfo(output).isDir());
    ASSERT_FALSE(enabledMidRun.isEmpty());
    // The folder exists from the run's first rows on, yet stays shut meanwhile.
    EXPECT_FALSE(enabledMidRun.contains(true));
    EXPECT_TRUE(commandEnabled());

    form->SpeedButton13->click();
    form->OpenOutputFolder1->trigger();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(output), QUrl::fromLocalFile(output)}));
    EXPECT_EQ(opened.constFirst().toLocalFile(), output);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();

    // Nothing takes the folder: a box names it.
    openAnswer = false;
    form->OpenOutputFolder1->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.constFirst().endsWith(QLatin1Char('\n') + output))
        << dialogs.messages.constFirst().toStdString();

    // Fields that name a folder not made yet turn it off; back to the run's, on.
    form->JvDirectoryEdit2->setText(work.filePath(QStringLiteral("other.apk")));
    EXPECT_FALSE(commandEnabled());
    form->JvDirectoryEdit2->setText(apk);
    EXPECT_TRUE(commandEnabled());

    // Gone behind the window's back: the click says so and opens nothing.
    ASSERT_TRUE(QDir(output).removeRecursively());
    form->SpeedButton13->click();
    form->OpenOutputFolder1->trigger();
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(dialogs.warnings, QStringList{QStringLiteral("The output folder ") + output + QStringLiteral(" does not exist")});
    EXPECT_FALSE(commandEnabled());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(DecompileFromWindow, NoJarShowsNoBoxAndStillFillsTheLog)
{
    ASSERT_TRUE(writeScript(exeFolder.filePath(QStringLiteral("Data/dex2jar.sh")),
                            "echo dex2jar on \"$1\"\necho no classes.dex\nexit 1\n"));
    form->SynEdit3->setText(QStringLiteral("earlier log"));
    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Discard;
    form->JvDirectoryEdit2->setText(apk);
    form->JvDirectoryEdit4->setText(work.path());
    form->DisaasmBtn->click();

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    veltrum::pipeline::OutputPaneModel *model = form->ListBox3->paneModel();
    ASSERT_GT(model->count(), 0);
    const veltrum::pipeline::OutputLine &last = model->line(model->count() - 1);
    EXPECT_EQ(last.text, QStringLiteral("Finished with errors: dex2jar, reading the jar"));
    EXPECT_EQ(last.colour, veltrum::pipeline::colours::Red);
    EXPECT_TRUE(model->texts().contains(QStringLiteral("No classes in ") + work.filePath(QStringLiteral("OutPut_game/game_dex2jar.jar"))
                                        + QStringLiteral("; dex2jar said: no classes.dex")))
        << model->texts().join(QLatin1Char('|')).toStdString();
    const QStringList logLines = QString::fromUtf8(form->SynEdit3->text().toUtf8()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(logLines, model->texts());
    EXPECT_FALSE(form->Image2->isVisible());
    EXPECT_TRUE(form->DisaasmBtn->isEnabled());
}

// The bound on what an APK may expand to comes from the settings file.
TEST_F(DecompileFromWindow, TheSettingsFileSetsTheExpansionBound)
{
    const QString ini = work.filePath(QStringLiteral("bound.ini"));
    veltrum::test::writeBytes(ini, "[Options]\nMaxExpandedGB=1\n");
    TForm1::Options options;
    options.executableFolder = exeFolder.path() + QLatin1Char('/');
    options.settingsPath = ini;
    options.dialogs = &dialogs;
    TForm1 bounded(options);
    // 2 GB claimed: under the usual 8 GB, over this file's 1 GB.
    veltrum::test::ZipCraft zip;
    const int body = zip.addZeros("assets/k0", 24 * 1024 * 1024);
    for (int i = 1; i < 86; ++i)
        zip.addAlias("assets/k" + QByteArray::number(i), body);
    ASSERT_TRUE(zip.save(apk));

    bounded.JvDirectoryEdit2->setText(apk);
    bounded.JvDirectoryEdit4->setText(work.path());
    bounded.DisaasmBtn->click();

    const QStringList rows = bounded.ListBox3->paneModel()->texts();
    EXPECT_EQ(rows, QStringList{QStringLiteral("Refused game.apk: its entries would expand to 2.0 GB in all (limit 1.0 GB)")});
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("OutPut_game"))));
}

TEST_F(DecompileFromWindow, MissingInputGivesTheWarnings)
{
    form->JvDirectoryEdit2->setText(QString());
    form->Compile2->trigger();
    form->JvDirectoryEdit2->setText(work.filePath(QStringLiteral("nothing.apk")));
    form->DisaasmBtn->click();
    EXPECT_EQ(dialogs.warnings, (QStringList{QStringLiteral("No project File"), QStringLiteral("File Dose Not Exist")}));
    EXPECT_TRUE(form->DisaasmBtn->isEnabled());
    EXPECT_TRUE(form->Compile2->isEnabled());
}

TEST_F(DecompileFromWindow, FieldButtons)
{
    form->JvDirectoryEdit2->setText(apk);
    form->SpeedButton2->click();
    EXPECT_EQ(form->JvDirectoryEdit4->text(), work.path());
    form->SpeedButton1->click();
    EXPECT_TRUE(form->JvDirectoryEdit4->text().isEmpty());
    // An empty output field previews the folder a run really uses: beside the program.
    EXPECT_EQ(form->Label4->text(), exeFolder.path() + QStringLiteral("/OutPut_game"));

    // The browse button of the APK field offers APK files in Qt's filter form.
    dialogs.openAnswer = work.filePath(QStringLiteral("other.apk"));
    form->JvDirectoryEdit2->browseButton()->click();
    EXPECT_EQ(dialogs.lastFilter,
              QStringLiteral("APK files (*.apk);;Split packages (*.xapk *.apks *.apkm);;All files (*)"));
    EXPECT_EQ(form->JvDirectoryEdit2->text(), dialogs.openAnswer);
}

TEST_F(DecompileFromWindow, ApkFinderFillsTheListAndTheField)
{
    QDir(work.path()).mkpath(QStringLiteral("tree/sub"));
    for (const char *name : {"tree/a.apk", "tree/sub/b.APK", "tree/sub/c.txt"})
        QFile(work.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    form->JvDirectoryEdit3->setText(work.filePath(QStringLiteral("tree")));
    EXPECT_EQ(form->Label12->text(), work.filePath(QStringLiteral("tree")));

    QList<bool> scanCommandsOn;
    QObject::connect(form->ListBox2->paneModel(), &QAbstractItemModel::rowsInserted, form.get(), [&] {
        scanCommandsOn << form->Scan1->isEnabled() << form->BitBtn2->isEnabled()
                       << form->ScanAnyDirectory1->isEnabled();
        EXPECT_TRUE(form->StopScan1->isEnabled());
        EXPECT_TRUE(form->BitBtn3->isEnabled());
    });
    form->BitBtn2->click();
    const QStringList rows = form->ListBox2->paneModel()->texts();
    EXPECT_EQ(rows, (QStringList{work.filePath(QStringLiteral("tree/a.apk")),
                                 work.filePath(QStringLiteral("tree/sub/b.APK"))}));
    EXPECT_FALSE(scanCommandsOn.contains(true));
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_TRUE(form->Image2->isHidden());
    EXPECT_GT(form->ListBox2->horizontalExtent(), 0);

    const QModelIndex second = form->ListBox2->model()->index(1, 0);
    form->ListBox2->setCurrentIndex(second);
    EXPECT_EQ(form->Label12->text(), rows[1]);
    emit form->ListBox2->doubleClicked(second);
    EXPECT_EQ(form->JvDirectoryEdit2->text(), rows[1]);
    EXPECT_EQ(form->Label4->text(), exeFolder.path() + QStringLiteral("/OutPut_b"));

    // Typing in the folder field shows its text in full; a click on the row
    // that is already current shows that row's path again.
    form->JvDirectoryEdit3->setText(work.filePath(QStringLiteral("tree/")));
    EXPECT_EQ(form->Label12->text(), work.filePath(QStringLiteral("tree/")));
    clickRow(form->ListBox2, 1);
    EXPECT_EQ(form->Label12->text(), rows[1]);

    // Paths wider than the whole window lose their leading folders to "..."
    // in the label and in the output-name preview, and then fit the window.
    const QString longName(60, QLatin1Char('w'));
    const QString wide = work.filePath(QStringLiteral("wide/") + longName + QLatin1Char('/') + longName
                                       + QLatin1Char('/') + longName);
    ASSERT_TRUE(QDir().mkpath(wide));
    QFile(wide + QStringLiteral("/w.apk")).open(QIODevice::WriteOnly);
    form->JvDirectoryEdit3->setText(work.filePath(QStringLiteral("wide")));
    form->BitBtn2->click();
    ASSERT_EQ(form->ListBox2->paneModel()->count(), 1);
    const int windowWidth = form->frameGeometry().width();
    const QFontMetrics labelFont(form->Label12->font());
    ASSERT_GT(labelFont.horizontalAdvance(wide + QStringLiteral("/w.apk")), windowWidth);
    clickRow(form->ListBox2, 0);
    EXPECT_TRUE(form->Label12->text().startsWith(QStringLiteral("/.../"))) << form->Label12->text().toStdString();
    EXPECT_TRUE(form->Label12->text().endsWith(longName + QStringLiteral("/w.apk")));
    EXPECT_LE(labelFont.horizontalAdvance(form->Label12->text()), windowWidth);
    form->JvDirectoryEdit4->setText(wide);
    const QFontMetrics previewFont(form->Label4->font());
    EXPECT_TRUE(form->Label4->text().startsWith(QStringLiteral("/.../"))) << form->Label4->text().toStdString();
    EXPECT_TRUE(form->Label4->text().endsWith(longName + QStringLiteral("/OutPut_b")));
    EXPECT_LE(previewFont.horizontalAdvance(form->Label4->text()), windowWidth);

    // An empty folder field: the warning, with the banner running behind it.
    bool bannerBehindWarning = false;
    dialogs.onWarning = [&] { bannerBehindWarning = form->Image2->isVisible(); };
    // The menu item, chosen from another page, brings "DeCompile" to the front.
    form->JvDirectoryEdit3->setText(QString());
    form->PageControl1->setCurrentWidget(form->TabSheet5);
    form->Scan1->trigger();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(dialogs.warnings, QStringList{QStringLiteral("No project directory")});
    EXPECT_TRUE(bannerBehindWarning);
    EXPECT_EQ(form->ListBox2->paneModel()->count(), 0);
    EXPECT_TRUE(form->Image2->isHidden());
}

// Rows chosen in the APK finder, decompiled one after another: each into
// the folder its own run would give it, its rows under a header, the
// progress naming the package, then a row per package and a total. One
// chosen row is an ordinary run from the APK field.
TEST_F(DecompileFromWindow, DecompileSelectedRunsTheChosenApksInTurn)
{
    const QString tree = work.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(QDir().mkpath(tree));
    for (const char *name : {"one.apk", "two.apk", "three.apk"})
        ASSERT_TRUE(QFile::copy(apk, tree + QLatin1Char('/') + QLatin1String(name)));
    form->JvDirectoryEdit2->setText(apk);
    form->JvDirectoryEdit3->setText(tree);
    form->JvDirectoryEdit4->setText(work.path());
    form->BitBtn2->click();
    const QStringList found = form->ListBox2->paneModel()->texts();
    ASSERT_EQ(found.size(), 3);
    EXPECT_FALSE(form->DecompileSelected1->isEnabled());
    QItemSelectionModel *selection = form->ListBox2->selectionModel();
    const auto choose = [&](const char *name) {
        const int row = int(found.indexOf(tree + QLatin1Char('/') + QLatin1String(name)));
        ASSERT_GE(row, 0);
        selection->select(form->ListBox2->model()->index(row, 0), QItemSelectionModel::Select);
    };
    choose("one.apk");
    choose("three.apk");
    EXPECT_TRUE(form->DecompileSelectedBtn->isEnabled());
    // In the finder's order, whatever order they were chosen in.
    QStringList order{QStringLiteral("one.apk"), QStringLiteral("three.apk")};
    if (found.indexOf(tree + QStringLiteral("/three.apk")) < found.indexOf(tree + QStringLiteral("/one.apk")))
        std::swap(order[0], order[1]);

    QStringList progress;
    QList<bool> buttonEnabled;
    veltrum::pipeline::OutputPaneModel *model = form->ListBox3->paneModel();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, form.get(), [&] {
        if (form->ProgressBar1->isVisible())
            progress << form->ProgressBar1->format();
        buttonEnabled << form->DecompileSelectedBtn->isEnabled() << form->DisaasmBtn->isEnabled();
    });
    form->DecompileSelectedBtn->click();

    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    const QStringList rows = model->texts();
    EXPECT_EQ(rows.first(), QStringLiteral("Package 1 of 2: ") + order[0]);
    EXPECT_TRUE(rows.contains(QStringLiteral("Package 2 of 2: ") + order[1]));
    EXPECT_EQ(rows.mid(rows.size() - 3),
              (QStringList{order[0] + QStringLiteral(": done, 1 Java files"), order[1] + QStringLiteral(": done, 1 Java files"),
                           QStringLiteral("2 packages: 2 done, 0 failed, 0 refused, 0 stopped")}));
    EXPECT_EQ(model->line(model->count() - 1).colour, veltrum::pipeline::colours::PaleGreen);
    EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("^Done: 1 Java files in \\d+ s$"))).size(), 2);
    for (const char *name : {"one", "three"})
        EXPECT_TRUE(QFileInfo(work.filePath(QStringLiteral("OutPut_%1/%1/src/com/example/Main.java").arg(QLatin1String(name)))).isFile()) << name;
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("OutPut_two"))));
    EXPECT_TRUE(progress.contains(QStringLiteral("package 1 of 2"))) << progress.join('|').toStdString();
    EXPECT_TRUE(progress.join('|').contains(QStringLiteral("package 2 of 2, step "))) << progress.join('|').toStdString();
    EXPECT_FALSE(buttonEnabled.contains(true));
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    EXPECT_TRUE(form->DecompileSelectedBtn->isEnabled());
    EXPECT_EQ(form->JvDirectoryEdit2->text(), apk);
    const QStringList logLines = QString::fromUtf8(form->SynEdit3->text().toUtf8()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(logLines, rows);

    // One row: the field takes it and the run is a single one.
    selection->clearSelection();
    choose("two.apk");
    form->DecompileSelected1->trigger();
    EXPECT_EQ(form->JvDirectoryEdit2->text(), tree + QStringLiteral("/two.apk"));
    EXPECT_FALSE(model->texts().join('|').contains(QStringLiteral("Package ")));
    EXPECT_TRUE(model->texts().last().startsWith(QStringLiteral("Done: 1 Java files")));
    EXPECT_TRUE(QFileInfo(work.filePath(QStringLiteral("OutPut_two/two/src/com/example/Main.java"))).isFile());
}

TEST_F(DecompileFromWindow, FreeScanAppendsAndProjectScanDialogCancel)
{
    QDir(work.path()).mkpath(QStringLiteral("src"));
    QFile(work.filePath(QStringLiteral("src/A.java"))).open(QIODevice::WriteOnly);
    dialogs.selectAnswer = work.filePath(QStringLiteral("src"));
    form->ScanAnyDirectory1->trigger();
    form->SpeedButton12->click();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->ListBox1->paneModel()->count(), 2);

    // A click on a row loads it, also a click on the row already current:
    // after the editor was cleared, clicking the same row opens the file again.
    form->PageControl1->setCurrentWidget(form->TabSheet5);
    clickRow(form->ListBox1, 0);
    const QString java = work.filePath(QStringLiteral("src/A.java"));
    EXPECT_EQ(form->Label6->text(), java);
    form->SpeedButton4->click();
    EXPECT_EQ(form->Label6->text(), QStringLiteral("Java File"));
    clickRow(form->ListBox1, 0);
    EXPECT_EQ(form->Label6->text(), java);
    // One click is one load: a file gone since gives exactly one error.
    ASSERT_TRUE(QFile::remove(java));
    clickRow(form->ListBox1, 1);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Cannot open file %1.").arg(java)});

    // No project folder and the dialog cancelled: an empty list.
    dialogs.selectAnswer.clear();
    form->JvDirectoryEdit2->setText(apk);
    form->SpeedButton10->click();
    EXPECT_EQ(form->ListBox1->paneModel()->count(), 0);
    EXPECT_TRUE(form->SpeedButton10->isEnabled());
    EXPECT_TRUE(form->Image2->isHidden());
}

} // namespace
