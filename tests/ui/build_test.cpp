// Build APK... from the window: a decompile with stand-in tools makes the
// result, and stand-ins of apktool b, zipalign and apksigner build it back,
// so that Stop and the questions can be met at an exact step. The real tools
// build and sign in tests/cli/cli_build_test.cpp.
#include "fakedialogs.h"

#include "support/buildstandins.h"
#include "support/testfiles.h"
#include "support/zipcraft.h"

#include "core/settings.h"
#include "pipeline/outputpanemodel.h"
#include "ui/main.h"
#include "widgets/outputpaneview.h"
#include "widgets/pathedit.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using veltrum::core::Settings;
using veltrum::pipeline::colours::PaleGreen;
using veltrum::pipeline::colours::Red;
using veltrum::test::readBytes;
using veltrum::test::writeBytes;
using veltrum::test::writeScript;
using veltrum::ui::TForm1;

// apktool: decoding writes the folder with its apktool.yml; building writes
// the APK named by -o.
const QByteArray kJava = veltrum::test::kBuildStandInHang + R"SH(
case " $* " in
*" b -f "*)
    hang apktool
    while [ $# -gt 1 ]; do [ "$1" = -o ] && out=$2; shift; done
    echo "I: Built apk into: $out"; printf 'apk of %s\n' "$1" > "$out" ;;
*)
    while [ $# -gt 0 ]; do [ "$1" = -o ] && out="$2"; shift; done
    mkdir -p "$out" && echo '<manifest/>' > "$out/AndroidManifest.xml"
    printf 'version: 2.7.0\nusesFramework:\n  ids:\n  - 1\n' > "$out/apktool.yml"
    echo apktool done ;;
esac
)SH";
// The zipalign script copies its fourth argument to its fifth.
const QByteArray &kZipalign = veltrum::test::kZipalignStandIn;
// The apksigner script writes "signed " and then the input to the file named after --out, and its
// verify exits 0.
const QByteArray &kApksigner = veltrum::test::kApksignerStandIn;

class BuildFromWindow : public ::testing::Test
{
protected:
    // The Data folder under the executable folder holds what the window runs: a jar zipped from
    // one class file, dex2jar.sh that copies it beside the input as <name>_dex2jar.jar, and a jad
    // script that writes Main.java into the folder given after -d.
    void SetUp() override
    {
        ASSERT_TRUE(exeFolder.isValid() && work.isValid());
        const QString data = exeFolder.filePath(QStringLiteral("Data"));
        writeBytes(data + QStringLiteral("/classes/com/example/Main.class"), "\xCA\xFE\xBA\xBE");
        QProcess zip;
        zip.setWorkingDirectory(data + QStringLiteral("/classes"));
        // Running zip from the classes folder keeps the paths in the jar relative, as
        // com/example/Main.class.
        zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), QStringLiteral("../classes.jar"), QStringLiteral(".")});
        ASSERT_TRUE(zip.waitForFinished(60000));
        ASSERT_EQ(zip.exitCode(), 0);
        ASSERT_TRUE(writeScript(data + QStringLiteral("/dex2jar.sh"), "cp classes.jar \"${1%.*}_dex2jar.jar\"\n"));
        ASSERT_TRUE(writeScript(data + QStringLiteral("/jad"),
                                "[ $# -eq 1 ] && case $1 in -c*) exit 2 ;; esac\n"
                                "for a; do case \"$a\" in -d*) out=\"${a#-d}\";; esac; done\n"
                                "mkdir -p \"$out/com/example\" && echo 'class Main {}' > \"$out/com/example/Main.java\"\n"));
        // An empty jar is enough, since the java script on PATH never reads it.
        writeBytes(data + QStringLiteral("/apktool.jar"), "");
        const QString bin = work.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(writeScript(bin + QStringLiteral("/java"), kJava));
        ASSERT_TRUE(writeScript(bin + QStringLiteral("/zipalign"), kZipalign));
        ASSERT_TRUE(writeScript(bin + QStringLiteral("/apksigner"), kApksigner));
        ASSERT_TRUE(writeScript(bin + QStringLiteral("/aapt"), ""));
        oldPath = qgetenv("PATH");
        // The scripts' folder comes first, so they are found before any real java, zipalign,
        // apksigner or aapt; TearDown puts the old PATH back.
        qputenv("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
        // STANDIN points at the work folder, so sign.args, pass.seen and the pid files land where
        // the tests read them.
        qputenv("STANDIN", work.path().toLocal8Bit());
        // With STANDIN_HANG cleared no step sleeps unless a test names it.
        qunsetenv("STANDIN_HANG");

        // The debug key is there already: no keytool runs.
        keys = work.filePath(QStringLiteral("keys"));
        // A debug.keystore already under the key folder means no key has to be made before
        // signing.
        writeBytes(keys + QStringLiteral("/debug.keystore"), "debug key");
        keystore = work.filePath(QStringLiteral("release.p12"));
        writeBytes(keystore, "keystore");

        apk = work.filePath(QStringLiteral("game.apk"));
        veltrum::test::ZipCraft stand;
        stand.addStored("AndroidManifest.xml", "manifest");
        stand.addStored("classes.dex", "dex\n035");
        ASSERT_TRUE(stand.save(apk));

        TForm1::Options options;
        // The window joins file names straight onto this folder, hence the trailing slash.
        options.executableFolder = exeFolder.path() + QLatin1Char('/');
        options.dialogs = &dialogs;
        options.keyFolder = keys;
        form = std::make_unique<TForm1>(options);
        form->show();
    }

    void TearDown() override
    {
        qputenv("PATH", oldPath);
        qunsetenv("STANDIN_HANG");
    }

    // A decompile from the fields: the last run's result is <work>/OutPut_game/game.
    void decompile()
    {
        form->JvDirectoryEdit2->setText(apk);
        form->JvDirectoryEdit4->setText(work.path());
        form->Compile2->trigger();
        ASSERT_TRUE(QFileInfo(result() + QStringLiteral("/apktool.yml")).isFile())
            << rows().join('\n').toStdString();
    }
    QString result() const { return work.filePath(QStringLiteral("OutPut_game/game")); }
    // For example <work>/OutPut_game/game-rebuilt.apk.
    QString target() const { return result() + QStringLiteral("-rebuilt.apk"); }
    QStringList rows() const { return form->ListBox3->paneModel()->texts(); }
    QString log() const { return form->SynEdit3->text(); }

    QTemporaryDir exeFolder, work;
    QByteArray oldPath;
    QString apk, keys, keystore;
    veltrum::test::FakeDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

// The menu item builds the last result with the debug key: four steps on the
// bar, the rows in the pane and the log, the green row at the end. The button
// builds it again once the user agrees to replace the first APK.
TEST_F(BuildFromWindow, MenuItemAndButtonBuildTheLastResult)
{
    decompile();
    QStringList progress;
    QList<int> barValues;
    QList<bool> commandsOn;
    // On every new pane row this records each distinct progress text once, with the bar's value,
    // and the enabled state of all three commands.
    QObject::connect(form->ListBox3->paneModel(), &QAbstractItemModel::rowsInserted, form.get(), [&] {
        if (form->ProgressBar1->isVisible() && !progress.contains(form->ProgressBar1->format())) {
            progress << form->ProgressBar1->format();
            barValues << form->ProgressBar1->value();
        }
        commandsOn << form->BuildApk1->isEnabled() << form->BuildApkBtn->isEnabled() << form->Compile2->isEnabled();
    });
    // Starting on the second tab shows that a build switches to the first.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->BuildApk1->trigger();

    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_TRUE(dialogs.directoryStarts.isEmpty()) << "the last result is built without asking";
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    // The content traces each step: the java script writes "apk of <result>\n", zipalign copies
    // it, and apksigner adds "signed " in front.
    EXPECT_EQ(readBytes(target()), "signed apk of " + result().toLocal8Bit() + "\n");
    const QString args = QString::fromLocal8Bit(readBytes(work.filePath(QStringLiteral("sign.args"))));
    EXPECT_TRUE(args.contains(QStringLiteral("--ks ") + keys + QStringLiteral("/debug.keystore"))) << args.toStdString();
    EXPECT_EQ(rows().last(), QStringLiteral("Built: ") + target() + QStringLiteral(" (signed, verified)"));
    EXPECT_EQ(form->ListBox3->paneModel()->line(form->ListBox3->paneModel()->count() - 1).colour, PaleGreen);
    EXPECT_EQ(progress, (QStringList{QStringLiteral("step 1 of 4: apktool"), QStringLiteral("step 2 of 4: zipalign"),
                                     QStringLiteral("step 3 of 4: apksigner sign"),
                                     QStringLiteral("step 4 of 4: apksigner verify")}));
    // The bar shows 0 to 3 as each of the four steps starts.
    EXPECT_EQ(barValues, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(form->ProgressBar1->maximum(), 4);
    EXPECT_FALSE(commandsOn.contains(true)) << "no second job while one runs";
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    EXPECT_TRUE(form->BuildApkBtn->isEnabled());
    // The log joins the same texts as the pane with CRLF.
    EXPECT_EQ(log().split(QStringLiteral("\r\n")), rows());

    // The button: the first APK is kept when the user says no, replaced on yes.
    writeBytes(target(), "first APK");
    dialogs.confirmAnswer = false;
    form->BuildApkBtn->click();
    EXPECT_EQ(dialogs.confirms, QStringList{target() + QStringLiteral(" exists.\nReplace it with the rebuilt APK?")});
    EXPECT_EQ(readBytes(target()), "first APK");
    EXPECT_EQ(rows().last(), target() + QStringLiteral(" exists and was not replaced."));
    dialogs.confirmAnswer = true;
    form->BuildApkBtn->click();
    EXPECT_EQ(dialogs.confirms.size(), 2);
    EXPECT_EQ(readBytes(target()), "signed apk of " + result().toLocal8Bit() + "\n");
}

// Stop (the button, or Esc) in the middle of a step ends the tool; the earlier
// APK stays, and the commands come back.
TEST_F(BuildFromWindow, StopKeepsTheEarlierApk)
{
    decompile();
    writeBytes(target(), "earlier APK");
    dialogs.confirmAnswer = true;
    // Stop is tried at the second step and at the last, after signing has run.
    for (const char *step : {"zipalign", "verify"}) {
        SCOPED_TRACE(step);
        // The named step's script writes its pid, prints "<step> at work" and sleeps.
        qputenv("STANDIN_HANG", step);
        const QString working = QString::fromLatin1(step) + QStringLiteral(" at work");
        QList<bool> stopOn;
        const auto press = QObject::connect(form->ListBox3->paneModel(), &QAbstractItemModel::rowsInserted, form.get(),
                                            [&] {
                                                // That row proves the tool is running and sleeping,
                                                // so Stop is pressed at an exact step.
                                                if (rows().last() != working)
                                                    return;
                                                stopOn << form->BitBtn6->isEnabled() << form->StopJob1->isEnabled();
                                                form->BitBtn6->click();
                                            });
        form->BuildApk1->trigger();
        // Disconnecting keeps the next iteration's handler from firing alongside this one.
        QObject::disconnect(press);
        EXPECT_EQ(stopOn, (QList<bool>{true, true}));
        EXPECT_TRUE(rows().last().endsWith(QStringLiteral(" Build stopped by the user: %1 was left as it was").arg(target())))
            << rows().join('\n').toStdString();
        EXPECT_EQ(form->ListBox3->paneModel()->line(form->ListBox3->paneModel()->count() - 1).colour, Red);
        // Even when stopped at verify, the target still holds its earlier bytes.
        EXPECT_EQ(readBytes(target()), "earlier APK");
        EXPECT_TRUE(form->BuildApk1->isEnabled());
        EXPECT_FALSE(form->ProgressBar1->isVisible());
    }
}

// A key of the user's own: a typed password is asked for, reaches apksigner
// through a file, and is in no row, no log line and no settings file; a file
// or a variable is handed on by name. Cancel builds nothing.
TEST_F(BuildFromWindow, OwnKeyAndWhereItsPasswordComesFrom)
{
    decompile();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // The alias field stays disabled until a keystore is chosen.
    EXPECT_FALSE(form->Edit2->isEnabled()) << "no alias while the debug key signs";
    form->JvFilenameEdit1->setText(keystore);
    form->Edit2->setText(QStringLiteral("release"));
    EXPECT_TRUE(form->Edit2->isEnabled());
    form->ComboBox1->setCurrentIndex(int(Settings::PasswordSource::Ask));
    EXPECT_TRUE(form->JvFilenameEdit2->isHidden());
    dialogs.confirmAnswer = true;

    const QString secret = QStringLiteral("Typed-Secret-77");
    // No answer stands for Cancel in the password prompt.
    dialogs.passwordAnswer = std::nullopt;
    form->BuildApk1->trigger();
    EXPECT_EQ(dialogs.passwordPrompts, QStringList{QStringLiteral("The password of the keystore %1:").arg(keystore)});
    EXPECT_FALSE(QFileInfo::exists(target())) << "cancelled: nothing built";

    dialogs.passwordAnswer = secret;
    form->BuildApk1->trigger();
    EXPECT_EQ(dialogs.passwordPrompts.size(), 2);
    EXPECT_EQ(rows().last(), QStringLiteral("Built: ") + target() + QStringLiteral(" (signed, verified)"))
        << rows().join('\n').toStdString();
    // apksigner's file: holds the typed password followed by a newline.
    EXPECT_EQ(readBytes(work.filePath(QStringLiteral("pass.seen"))), secret.toUtf8() + "\n");
    const QString args = QString::fromLocal8Bit(readBytes(work.filePath(QStringLiteral("sign.args"))));
    EXPECT_TRUE(args.contains(QStringLiteral("--ks ") + keystore + QStringLiteral(" --ks-key-alias release --ks-pass file:")))
        << args.toStdString();
    EXPECT_FALSE(args.contains(secret));
    EXPECT_FALSE(rows().join('\n').contains(secret));
    EXPECT_FALSE(log().contains(secret));

    // From a file and from a variable: no question, the name goes on.
    const QString passFile = work.filePath(QStringLiteral("pass.txt"));
    writeBytes(passFile, "From-File-1\n");
    form->ComboBox1->setCurrentIndex(int(Settings::PasswordSource::File));
    EXPECT_FALSE(form->JvFilenameEdit2->isHidden());
    EXPECT_TRUE(form->Edit3->isHidden());
    form->JvFilenameEdit2->setText(passFile);
    form->BuildApk1->trigger();
    EXPECT_TRUE(readBytes(work.filePath(QStringLiteral("sign.args"))).contains("--ks-pass file:" + passFile.toLocal8Bit()));
    // The variable exists only while this build runs.
    qputenv("VELTRUM_TEST_KS_PASS", "From-Env-2");
    form->ComboBox1->setCurrentIndex(int(Settings::PasswordSource::Environment));
    EXPECT_FALSE(form->Edit3->isHidden());
    form->Edit3->setText(QStringLiteral("VELTRUM_TEST_KS_PASS"));
    form->BuildApk1->trigger();
    qunsetenv("VELTRUM_TEST_KS_PASS");
    EXPECT_TRUE(readBytes(work.filePath(QStringLiteral("sign.args"))).contains("--ks-pass env:VELTRUM_TEST_KS_PASS"));
    // Still two prompts: neither a file nor a variable causes a question.
    EXPECT_EQ(dialogs.passwordPrompts.size(), 2);
    EXPECT_EQ(rows().last(), QStringLiteral("Built: ") + target() + QStringLiteral(" (signed, verified)"));

    // The settings keep the key and where its password comes from, never a password.
    const QString ini = form->settingsPath();
    // Closing the window writes the settings file read below.
    form->close();
    const QByteArray saved = readBytes(ini);
    EXPECT_FALSE(saved.contains(secret.toUtf8()));
    const Settings settings = Settings::load(ini);
    EXPECT_EQ(settings.keystore, keystore);
    EXPECT_EQ(settings.keyAlias, QStringLiteral("release"));
    EXPECT_EQ(settings.passwordSource, Settings::PasswordSource::Environment);
    EXPECT_EQ(settings.passwordFile, passFile);
    EXPECT_EQ(settings.passwordVariable, QStringLiteral("VELTRUM_TEST_KS_PASS"));
}

// With no result to build, the folder dialog asks; a folder that is no
// decoded app is refused with the job's row, before any tool or question.
TEST_F(BuildFromWindow, ChosenFolderWithoutApktoolYmlIsRefused)
{
    form->JvFilenameEdit1->setText(keystore);
    form->Edit2->setText(QStringLiteral("release"));
    // An empty answer cancels the folder dialog, so not even a row is added.
    dialogs.directoryAnswer = QString();
    form->BuildApk1->trigger();
    EXPECT_EQ(dialogs.directoryStarts.size(), 1);
    EXPECT_TRUE(rows().isEmpty());

    const QString plain = work.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(plain));
    dialogs.directoryAnswer = plain;
    // This answer is set only to show that no password prompt comes.
    dialogs.passwordAnswer = QStringLiteral("never-asked");
    form->BuildApkBtn->click();
    EXPECT_EQ(dialogs.directoryStarts.size(), 2);
    EXPECT_TRUE(dialogs.passwordPrompts.isEmpty());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(rows().first().startsWith(plain + QStringLiteral(" is not a decoded app: it has no apktool.yml")))
        << rows().first().toStdString();
    EXPECT_EQ(form->ListBox3->paneModel()->line(0).colour, Red);
    // No sign.args means apksigner never ran.
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("sign.args"))));
    EXPECT_TRUE(form->BuildApk1->isEnabled());
}

} // namespace
