// veltrum-cli decompile end to end: the real tools of the payload on real APKs.
#include "cli/clirun.h"
#include "support/testfiles.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

struct Row
{
    QString text;
    // Read from a JSON number, which arrives as a double, and truncated to quint32.
    quint32 colour;
};

using veltrum::test::anyFileEndingIn;
using veltrum::test::cli;
using veltrum::test::filesBelow;
using veltrum::test::processesMentioning;

// Splits the output on '\n' and turns each non-empty line into a Row, keeping their order, so the
// back of the vector is the closing row. A line that is no JSON object, or lacks either key, still
// adds a Row (empty text, colour 0) after recording a failure, so counts and indexes stay aligned
// with the lines.
std::vector<Row> parseRows(const QByteArray &out)
{
    std::vector<Row> rows;
    // Output ending in '\n' leaves an empty last piece, which the check below skips.
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(object.contains(QStringLiteral("text")) && object.contains(QStringLiteral("colour")))
            << line.toStdString();
        rows.push_back({object.value(QStringLiteral("text")).toString(),
                        quint32(object.value(QStringLiteral("colour")).toDouble())});
    }
    return rows;
}

// veltrum-cli decompile APK --out DIR --jsonl, to its end: its exit status
// and its closing row.
struct Decompiled
{
    int status = -1;
    Row last;
};

Decompiled decompile(const QString &apk, const QString &out)
{
    QProcess process;
    process.start(cli(), {QStringLiteral("decompile"), apk, QStringLiteral("--out"), out, QStringLiteral("--jsonl")});
    EXPECT_TRUE(process.waitForFinished(800000));
    const std::vector<Row> rows = parseRows(process.readAllStandardOutput());
    // An empty Row when there were no rows, so callers can read last.text without checking the
    // size first.
    return {process.exitCode(), rows.empty() ? Row{} : rows.back()};
}

// Parameterised on an APK file name; LeavesTheOutputLayout branches on that name.
class CliDecompileTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CliDecompileTest, LeavesTheOutputLayout)
{
    // HelloVeltrum.apk is the sample built into the build folder; every other name is a fixture.
    const QString name = QString::fromLatin1(GetParam());
    const QString apk = name == QLatin1String("HelloVeltrum.apk")
        ? veltrum::test::binaryDir() + QStringLiteral("/samples/HelloVeltrum.apk")
        : veltrum::test::fixtureApk(name);
    ASSERT_TRUE(QFileInfo(apk).isFile()) << apk.toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());

    QProcess process;
    process.start(cli(), {QStringLiteral("decompile"), apk, QStringLiteral("--out"), out.path(),
                          QStringLiteral("--jsonl")});
    ASSERT_TRUE(process.waitForFinished(800000));
    const QByteArray stdoutText = process.readAllStandardOutput();
    const QByteArray stderrText = process.readAllStandardError();
    const std::vector<Row> rows = parseRows(stdoutText);
    ASSERT_FALSE(rows.empty()) << stderrText.toStdString();

    // The name up to its last dot, e.g. "org.sajeg.fallingblocks_3.apk" gives
    // "org.sajeg.fallingblocks_3", so the folder is OUT/OutPut_org.sajeg.fallingblocks_3.
    const QString base = name.left(name.lastIndexOf(QLatin1Char('.')));
    const QString folder = out.path() + QStringLiteral("/OutPut_") + base;
    // This APK makes dex2jar write no jar, so only the closing rows are checked and the layout
    // checks below are skipped.
    if (name == QLatin1String("org.sajeg.fallingblocks_3.apk")) {
        EXPECT_EQ(process.exitCode(), 1);
        // At least four rows, because the checks below index from rows.size() - 4.
        ASSERT_GE(rows.size(), 4u);
        const QString jar = folder + QLatin1Char('/') + base + QStringLiteral("_dex2jar.jar");
        // The jar is named with dex2jar's last word on it, and the run ends
        // with what failed.
        const Row &named = rows[rows.size() - 4];
        // The whole row is compared, so the jar path, the APK copied into the folder and dex2jar's
        // own message must all appear exactly as built here.
        EXPECT_EQ(named.text, QStringLiteral("No classes in ") + jar + QStringLiteral("; dex2jar said: dex2jar.sh: ") + folder
                                  + QLatin1Char('/') + name + QStringLiteral(" holds no classes*.dex; no jar written"));
        EXPECT_EQ(named.colour, 255u);
        // The row before the last only has its ending compared, since its start is not fixed.
        EXPECT_TRUE(rows[rows.size() - 2].text.endsWith(QStringLiteral(" Error !!!- no files in ") + jar));
        EXPECT_EQ(rows[rows.size() - 2].colour, 0x00FFD1CFu);
        EXPECT_EQ(rows.back().text, QStringLiteral("Finished with errors: dex2jar, reading the jar"));
        EXPECT_EQ(rows.back().colour, 255u);
        // The remaining checks expect a jar, class files and sources, none of which this run
        // leaves.
        return;
    }
    // apktool cannot decode this one's resources without the framework of
    // package id 36, which no payload carries: the failure is named in red
    // and the exit status says so; the rest is there, the manifest undecoded
    // (cli_framework_test.cpp follows it further).
    const bool apktoolFails = name == QLatin1String("SystemWebView-repack.apk");
    // The failure row can be anywhere in the run, so every row is scanned; named stays true once
    // any row matches both text and colour.
    if (apktoolFails) {
        EXPECT_EQ(process.exitCode(), 1);
        bool named = false;
        for (const Row &row : rows)
            named = named || (row.colour == 255u && row.text == QLatin1String("apktool exited with status 1"));
        EXPECT_TRUE(named);
    } else {
        // On failure the message carries stderr and the last 3000 characters of stdout, which is
        // where the closing rows are.
        EXPECT_EQ(process.exitCode(), 0) << stderrText.toStdString() << stdoutText.right(3000).toStdString();
    }
    // The last row says how the run ended: what failed, or how many sources
    // it gave, and in yellow how many members javac's flow analysis rejects
    // (the Java of an obfuscated app can name a local after a package).
    const int javaFiles = int(filesBelow(folder + QLatin1Char('/') + base + QStringLiteral("/src"), QStringLiteral(".java")).size());
    // Group 1 is the optional javac suffix; "members?", "files?" and "(is|are)" accept singular
    // and plural alike.
    const QRegularExpression done(
        QStringLiteral("^Done: %1 Java files in \\d+ s(; \\d+ members? in \\d+ files? (is|are) rejected by javac's flow analysis)?$")
            .arg(javaFiles));
    const QRegularExpressionMatch ending = done.match(rows.back().text);
    EXPECT_TRUE(apktoolFails ? rows.back().text == QLatin1String("Finished with errors: apktool") : ending.hasMatch())
        << rows.back().text.toStdString();
    // True only when the Done row matched and its javac suffix is present.
    const bool rejected = ending.hasMatch() && !ending.captured(1).isEmpty();
    // One expected colour for each of three endings: apktool failed, sources with members javac
    // rejects, or sources with none rejected.
    EXPECT_EQ(rows.back().colour, apktoolFails ? 255u : rejected ? 0x00B9F5FFu : 0x00D1FCD6u);
    // The row before the closing one has empty text.
    EXPECT_TRUE(rows[rows.size() - 2].text.isEmpty());
    // The copied APK, the jar, and apktool's res and smali trees, all directly in or below the
    // output folder.
    const QStringList entries{name, base + QStringLiteral("_dex2jar.jar"), base + QStringLiteral("/res"),
                              base + QStringLiteral("/smali")};
    for (const QString &entry : entries)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + entry)) << entry.toStdString();
    // Class files go under BASE_dex2jar, Java sources under BASE/src.
    EXPECT_TRUE(anyFileEndingIn(folder + QLatin1Char('/') + base + QStringLiteral("_dex2jar"), QStringLiteral(".class")));
    EXPECT_TRUE(anyFileEndingIn(folder + QLatin1Char('/') + base + QStringLiteral("/src"), QStringLiteral(".java")));
    QFile manifest(folder + QLatin1Char('/') + base + QStringLiteral("/AndroidManifest.xml"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    // The manifest exists in both cases, but begins as XML text only when apktool decoded it.
    EXPECT_EQ(manifest.readAll().startsWith("<?xml"), !apktoolFails);
}

// gtest parameter names may hold only letters, digits and '_', so the lambda replaces every other
// character with '_', e.g. "urzip.apk" becomes "urzip_apk".
INSTANTIATE_TEST_SUITE_P(Apks, CliDecompileTest,
                         ::testing::Values("HelloVeltrum.apk", "com.politedroid_6.apk",
                                           "org.dyndns.fules.ck_20.apk", "souch.smsbypass_9.apk",
                                           "urzip.apk", "org.sajeg.fallingblocks_3.apk",
                                           "SystemWebView-repack.apk", "minimal_targetsdk_30_unsigned.apk"),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// Each signal gets a fresh output folder and run, and must end the run as a user's stop would.
TEST(CliDecompileSignalTest, InterruptActsAsStopAndLeavesNoToolBehind)
{
    // SIGINT, SIGTERM and SIGHUP are each tried in turn.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        QProcess process;
        process.start(cli(), {QStringLiteral("decompile"), veltrum::test::fixtureApk(QStringLiteral("org.dyndns.fules.ck_20.apk")),
                              QStringLiteral("--out"), out.path(), QStringLiteral("--jsonl")});
        // The process must be running before its pid is taken and its output polled.
        ASSERT_TRUE(process.waitForStarted());
        QByteArray seen;
        QElapsedTimer clock;
        clock.start();
        // Interrupt while dex2jar is at work (its rows have begun).
        while (!seen.contains("Started decompiling") && clock.elapsed() < 120000) {
            // Polls in 200 ms steps for up to 120 s, collecting output in seen, because a row can
            // arrive split over several reads.
            process.waitForReadyRead(200);
            seen += process.readAllStandardOutput();
        }
        // Without that row, the signal would not land while dex2jar is at work.
        ASSERT_TRUE(seen.contains("Started decompiling"));
        ::kill(pid_t(process.processId()), signal);
        // After the signal the run has up to 60 s to wind down.
        ASSERT_TRUE(process.waitForFinished(60000));
        seen += process.readAllStandardOutput();
        // NormalExit means the CLI caught the signal and exited on its own; QProcess reports
        // CrashExit for a process killed by a signal.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        // seen holds everything read before and after the signal, so the closing rows are
        // included.
        const std::vector<Row> rows = parseRows(seen);
        ASSERT_GE(rows.size(), 2u);
        // The last two rows: the stop message, then a summary of what the output folder holds.
        EXPECT_TRUE(rows[rows.size() - 2].text.endsWith(QStringLiteral(" Decompiler Stoped by User !!!! ")));
        EXPECT_EQ(rows[rows.size() - 2].colour, 255u);
        EXPECT_EQ(rows.back().text,
                  QStringLiteral("The output folder now holds: the APK; no jar, class files, resources or Java sources"));
        // Nothing still running may mention the output folder, so no tool outlives the CLI.
        EXPECT_EQ(processesMentioning(out.path()), QStringList());
        // Stopped in dex2jar: no jar, not even an empty or a half one.
        EXPECT_EQ(QDir(out.filePath(QStringLiteral("OutPut_org.dyndns.fules.ck_20")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("org.dyndns.fules.ck_20.apk")});
    }
}

// All three runs share OutPut_game, because their APKs share the name game.apk; each run reuses
// the folder the previous one left.
TEST(CliDecompileRerunTest, NewerApkOfTheSameNameLeavesNothingOfTheOlder)
{
    // Two different APKs that share the name game.apk, one after the other
    // into one output folder, then a third that dex2jar cannot convert.
    QTemporaryDir older, newer, broken, out;
    // One folder per APK, so each copy can be named game.apk, plus one output folder.
    ASSERT_TRUE(older.isValid() && newer.isValid() && broken.isValid() && out.isValid());
    ASSERT_TRUE(QFile::copy(veltrum::test::binaryDir() + QStringLiteral("/samples/HelloVeltrum.apk"),
                            older.filePath(QStringLiteral("game.apk"))));
    ASSERT_TRUE(QFile::copy(veltrum::test::fixtureApk(QStringLiteral("urzip.apk")), newer.filePath(QStringLiteral("game.apk"))));
    ASSERT_TRUE(QFile::copy(veltrum::test::fixtureApk(QStringLiteral("org.sajeg.fallingblocks_3.apk")),
                            broken.filePath(QStringLiteral("game.apk"))));
    const QString folder = out.filePath(QStringLiteral("OutPut_game"));

    // The first run must succeed, and its MainActivity.java shows the older app's sources are
    // there.
    Decompiled run = decompile(older.filePath(QStringLiteral("game.apk")), out.path());
    ASSERT_EQ(run.status, 0) << run.last.text.toStdString();
    ASSERT_TRUE(anyFileEndingIn(folder, QStringLiteral("org/veltrum/hello/MainActivity.java")));
    QFile notes(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    // The second run must remove every file of the older app's org/veltrum classes from both the
    // class tree and the decoded tree, and fill them with urzip's.
    run = decompile(newer.filePath(QStringLiteral("game.apk")), out.path());
    EXPECT_EQ(run.status, 0) << run.last.text.toStdString();
    for (const QString &tree : {QStringLiteral("game_dex2jar"), QStringLiteral("game")}) {
        EXPECT_EQ(filesBelow(folder + QLatin1Char('/') + tree, QString()).filter(QStringLiteral("org/veltrum")), QStringList())
            << tree.toStdString();
        EXPECT_FALSE(filesBelow(folder + QLatin1Char('/') + tree, QString()).filter(QStringLiteral("info/guardianproject/urzip")).isEmpty())
            << tree.toStdString();
    }
    QFile manifest(folder + QStringLiteral("/game/AndroidManifest.xml"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    EXPECT_FALSE(manifest.readAll().contains("org.veltrum.hello"));
    EXPECT_TRUE(QFileInfo::exists(notes.fileName()));
    // No entry whose name begins with '.' may be left in the folder after the rerun.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    // A rerun whose dex2jar fails keeps the classes and the sources it could not replace.
    const QStringList classes = filesBelow(folder + QStringLiteral("/game_dex2jar"), QString());
    // Lists taken before the failing run, as was the class list just above, so the run after can
    // be compared with them file by file.
    const QStringList sources = filesBelow(folder + QStringLiteral("/game/src"), QString());
    // dex2jar cannot convert this APK; the run fails with status 1 but must not clear the class
    // tree or the sources.
    run = decompile(broken.filePath(QStringLiteral("game.apk")), out.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.last.text, QStringLiteral("Finished with errors: dex2jar, reading the jar"));
    EXPECT_EQ(filesBelow(folder + QStringLiteral("/game_dex2jar"), QString()), classes);
    EXPECT_EQ(filesBelow(folder + QStringLiteral("/game/src"), QString()), sources);
}

// A damaged dex costs only its own classes: a garbage classes2.dex beside an
// intact classes.dex still gives the Java of every class of the first, and
// the run says which step failed and why.
TEST(CliDecompileDamageTest, GarbageSecondDexLeavesTheFirstDexsJava)
{
    // The APK is a copy in a temporary folder, because the script below changes it in place.
    QTemporaryDir in, out;
    ASSERT_TRUE(in.isValid() && out.isValid());
    const QString apk = in.filePath(QStringLiteral("damaged.apk"));
    ASSERT_TRUE(QFile::copy(veltrum::test::fixtureApk(QStringLiteral("souch.smsbypass_9.apk")), apk));
    // Opens the ZIP in append mode and adds classes2.dex: the dex file header followed by 4000
    // random bytes. The seed of 7 gives the same bytes on every run.
    const QString addGarbage = QStringLiteral(
        "import random, sys, zipfile\n"
        "random.seed(7)\n"
        "with zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
        "    z.writestr('classes2.dex', b'dex\\n035\\0' + bytes(random.randrange(256) for _ in range(4000)))\n");
    ASSERT_EQ(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), addGarbage, apk}), 0);

    QProcess process;
    process.start(veltrum::test::cli(),
                  {QStringLiteral("decompile"), apk, QStringLiteral("--out"), out.path(), QStringLiteral("--jsonl")});
    ASSERT_TRUE(process.waitForFinished(800000));
    const std::vector<Row> rows = parseRows(process.readAllStandardOutput());
    ASSERT_FALSE(rows.empty());
    // Status 1 and a closing row naming dex2jar, while the row for the damaged dex must name
    // classes2.dex and say its classes are left out.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(rows.back().text.startsWith(QStringLiteral("Finished with errors: dex2jar"))) << rows.back().text.toStdString();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Row &row) {
        return row.text.startsWith(QStringLiteral("classes2.dex is damaged: "))
            && row.text.endsWith(QStringLiteral("; its classes are left out"));
    }));

    // Every top-level class of the intact dex has its source.
    const QString tree = out.filePath(QStringLiteral("OutPut_damaged/damaged"));
    // smali files come from apktool, which reads the intact classes.dex; more than 20 of them make
    // the loop below meaningful.
    const QStringList smali = filesBelow(tree + QStringLiteral("/smali/souch/smsbypass"), QStringLiteral(".smali"));
    ASSERT_GT(smali.size(), 20);
    for (const QString &file : smali) {
        // completeBaseName drops the final ".smali". A name with '$' is a nested class whose Java
        // lives in its outer class's file, so only the others need a file of their own, e.g.
        // "MainActivity.smali" needs src/souch/smsbypass/MainActivity.java.
        const QString name = QFileInfo(file).completeBaseName();
        if (!name.contains(QLatin1Char('$')))
            EXPECT_TRUE(QFileInfo::exists(tree + QStringLiteral("/src/souch/smsbypass/") + name + QStringLiteral(".java")))
                << name.toStdString();
    }
}

// Each case gives its arguments, the expected exit status, and a text that stdout or stderr must
// contain.
TEST(CliDecompileUsageTest, UsageErrorsAndMissingFilesGiveStatus2)
{
    const struct
    {
        QStringList args;
        int status;
        const char *stderrText;
    } cases[] = {
        {{}, 2, ""},
        {{"decompile"}, 2, "no APK given"},
        {{"decompile", "a.apk", "--bogus"}, 2, "Unknown option 'bogus'"},
        // Several APKs are a batch: each missing one fails on its own.
        {{"decompile", "a.apk", "b.apk"}, 1, "File Dose Not Exist"},
        {{"decompile", "a.apk", "--out="}, 2, "--out needs a folder"},
        {{"decompile", "a.apk", "--progress"}, 2, "--progress needs --jsonl"},
        {{"decompile", "a.apk", "--max-expanded-gb", "0"}, 2, "--max-expanded-gb needs a whole number from 1 to 1048576"},
        {{"decompile", "a.apk", "--max-expanded-gb=8GB"}, 2, "--max-expanded-gb needs a whole number"},
        {{"decompile", "/no/such/file.apk"}, 2, "File Dose Not Exist"},
        {{"decompile", ""}, 2, "No project File"},
        {{"decompile", "/tmp"}, 2, "File Dose Not Exist"},
    };
    // Each case starts a fresh process with the arguments alone.
    for (const auto &c : cases) {
        QProcess process;
        process.start(cli(), c.args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), c.status) << c.args.join(' ').toStdString();
        // Both streams are joined, so a message passes whichever of the two it is written to.
        const QByteArray all = process.readAllStandardOutput() + process.readAllStandardError();
        EXPECT_TRUE(all.contains(c.stderrText)) << all.toStdString();
        if (c.args.isEmpty()) {
            EXPECT_TRUE(all.contains("decompile APK... [--out DIR] [--no-overwrite] [--skip-libraries] [--no-resource-names] [--max-expanded-gb GB] [--no-cache] [--jsonl [--progress]] [--jobs N] [--summary FILE] [--skip-done]"));
            EXPECT_TRUE(all.contains("veltrum-cli cache stats [--json] | clear"));
        }
    }
}

// What is no APK is refused by the command line as by the window: one row,
// no output folder, no tool.
TEST(CliDecompileRefusalTest, FileThatIsNotAnApkIsRefused)
{
    // The refused file lives in its own folder, apart from the output folder checked below.
    QTemporaryDir in, out;
    ASSERT_TRUE(in.isValid() && out.isValid());
    const QString victim = in.filePath(QStringLiteral("victim.txt"));
    // Plain text, so the file is no ZIP archive.
    veltrum::test::writeBytes(victim, "Dear user,\nthis is no APK.\n");
    QProcess process;
    process.start(cli(), {QStringLiteral("decompile"), victim, QStringLiteral("--out"), out.path()});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    // Without --jsonl the refusal is one plain line on stdout, naming the file without its folder.
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("Refused victim.txt: it is not an APK (no ZIP archive)\n"));
    // An empty output folder shows the run created no OutPut_ folder.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

// With --progress the rows are as ever, and progress objects come between
// them: each tool's step in turn, counts that only grow, none at the end.
TEST(CliDecompileProgressTest, JsonProgressObjectsFollowTheSteps)
{
    // Same sample as HelloVeltrum runs elsewhere, with both --jsonl and --progress.
    QTemporaryDir out;
    QProcess process;
    process.start(cli(), {QStringLiteral("decompile"),
                          veltrum::test::binaryDir() + QStringLiteral("/samples/HelloVeltrum.apk"),
                          QStringLiteral("--out"), out.path(), QStringLiteral("--jsonl"),
                          QStringLiteral("--progress")});
    ASSERT_TRUE(process.waitForFinished(300000));
    EXPECT_EQ(process.exitCode(), 0);
    std::vector<QJsonObject> progress;
    int rows = 0;
    // Lines with a "progress" key are collected as progress objects; other lines count as rows
    // only if they have a "text" key.
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(QStringLiteral("progress")))
            progress.push_back(object.value(QStringLiteral("progress")).toObject());
        else
            rows += object.contains(QStringLiteral("text")) ? 1 : 0;
    }
    EXPECT_GT(rows, 10);
    // At least one object for each of the three tools, plus the closing empty one.
    ASSERT_GE(progress.size(), 4u);
    // The run's final progress object is empty.
    EXPECT_TRUE(progress.back().isEmpty());
    QStringList tools;
    // Stops before the closing empty object, which carries no step, tool or counts.
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        const QJsonObject &p = progress[i];
        // Every object reports three steps in all.
        EXPECT_EQ(p.value(QStringLiteral("steps")).toInt(), 3);
        const QString tool = p.value(QStringLiteral("tool")).toString();
        // tools keeps a tool only when it differs from the one before, e.g. dex2jar, dex2jar,
        // apktool becomes dex2jar, apktool; the comparison below therefore also fails if a tool
        // comes back after another.
        if (tools.isEmpty() || tools.back() != tool)
            tools << tool;
        const qint64 total = p.value(QStringLiteral("total")).toInteger();
        // done is bounded only when total is known, i.e. above zero.
        if (total > 0)
            EXPECT_LE(p.value(QStringLiteral("done")).toInteger(), total) << tool.toStdString();
    }
    EXPECT_EQ(tools, (QStringList{"dex2jar", "apktool", "jad"}));
    // Each step names what it counts; with a core to spare apktool works
    // alongside dex2jar, and its progress comes with dex2jar's.
    const QHash<QString, QString> units{{"dex2jar", "classes converted"},
                                        {"apktool", "dex files disassembled"},
                                        {"jad", "source files"}};
    // "alongside" must appear on dex2jar's objects exactly when the machine reports at least two
    // threads, and on no other tool's.
    const bool alongside = QThread::idealThreadCount() >= 2;
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        const QJsonObject &p = progress[i];
        const QString tool = p.value(QStringLiteral("tool")).toString();
        EXPECT_EQ(p.value(QStringLiteral("unit")).toString(), units.value(tool)) << tool.toStdString();
        EXPECT_EQ(p.contains(QStringLiteral("alongside")), alongside && tool == QLatin1String("dex2jar"))
            << tool.toStdString();
        // toObject gives an empty object when the key is missing, which skips these checks.
        const QJsonObject beside = p.value(QStringLiteral("alongside")).toObject();
        if (!beside.isEmpty()) {
            EXPECT_EQ(beside.value(QStringLiteral("tool")).toString(), QStringLiteral("apktool"));
            EXPECT_EQ(beside.value(QStringLiteral("step")).toInt(), 2);
            EXPECT_EQ(beside.value(QStringLiteral("unit")).toString(), units.value(QStringLiteral("apktool")));
        }
    }
    // The sample's one dex file holds its classes; the decompiler names each.
    const QJsonObject &jad = progress[progress.size() - 2];
    // The object before the closing one is jad's last, and by then done must equal total, and
    // total must be above zero.
    EXPECT_EQ(jad.value(QStringLiteral("tool")).toString(), QStringLiteral("jad"));
    EXPECT_GT(jad.value(QStringLiteral("total")).toInteger(), 0);
    EXPECT_EQ(jad.value(QStringLiteral("done")).toInteger(), jad.value(QStringLiteral("total")).toInteger());
}

// The table's names as the R class has them, each with its id.
QHash<QString, quint32> tableNames(const QString &decoded, const QString &package)
{
    // Reads apktool's res/values/public.xml and maps each entry to its id twice, under
    // "R.TYPE.NAME" and under "PACKAGE.R.TYPE.NAME", with '.' and '-' in the name turned into '_'.
    // For type "string", name "app.name", id "0x7f0b0001" and package souch.smsbypass, both
    // "R.string.app_name" and "souch.smsbypass.R.string.app_name" map to 0x7f0b0001.
    QHash<QString, quint32> names;
    QFile file(decoded + QStringLiteral("/res/values/public.xml"));
    // A file that cannot be opened gives an empty table, which the caller's size check catches.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Needs the attributes in the order type, name, id, and lowercase hex digits.
    static const QRegularExpression entry(
        QStringLiteral("<public type=\"(\\w+)\" name=\"([^\"]+)\" id=\"0x([0-9a-f]+)\""));
    for (auto it = entry.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = QStringLiteral("R.") + m.captured(1) + QLatin1Char('.')
            + QString(m.captured(2)).replace(QLatin1Char('.'), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
        // Base 16, since group 3 is the id's digits after "0x".
        const quint32 id = m.captured(3).toUInt(nullptr, 16);
        names.insert(name, id);
        names.insert(package + QLatin1Char('.') + name, id);
    }
    return names;
}

// Walks the decompiler's text and the named text side by side: they may
// differ only where a number of the first is a name of the second that the
// table gives to that number. The count of such places, -1 on any other difference.
int namedPlaces(const QString &numbers, const QString &named, const QHash<QString, quint32> &table, QString *where)
{
    // Optional lowercase-led package parts, then R.TYPE.NAME.
    static const QRegularExpression name(QStringLiteral("(?:[a-z]\\w*\\.)*R\\.\\w+\\.\\w+"));
    // Decimal or 0x hex, with an optional minus sign.
    static const QRegularExpression number(QStringLiteral("-?(?:0[xX][0-9a-fA-F]+|\\d+)"));
    int places = 0;
    // i walks the numbered text, k the named text.
    qsizetype i = 0, k = 0;
    // Runs until both texts are used up, so extra text at the end of either one is a mismatch.
    while (i < numbers.size() || k < named.size()) {
        // Equal characters advance both sides together.
        if (i < numbers.size() && k < named.size() && numbers[i] == named[k]) {
            ++i;
            ++k;
            continue;
        }
        // Anchored at the offset: the number must start exactly where the two texts differ, and
        // the name likewise.
        const QRegularExpressionMatch n = number.match(numbers, i, QRegularExpression::NormalMatch,
                                                       QRegularExpression::AnchorAtOffsetMatchOption);
        const QRegularExpressionMatch r = name.match(named, k, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        *where = numbers.mid(i, 60) + QStringLiteral(" | ") + named.mid(k, 60);
        // A difference that is no number on one side, no name on the other, or a name the table
        // lacks, fails the whole file.
        if (!n.hasMatch() || !r.hasMatch() || !table.contains(r.captured()))
            return -1;
        const QString digits = n.captured();
        const bool hex = digits.contains(QLatin1Char('x')) || digits.contains(QLatin1Char('X'));
        const qint64 value = hex ? qint64(digits.mid(2).toUInt(nullptr, 16)) : digits.toLongLong();
        if (quint32(value) != table.value(r.captured()))
            return -1;
        // After a match both sides skip the whole token, e.g. "2130903040" against
        // "R.layout.main".
        i += n.capturedLength();
        k += r.capturedLength();
        ++places;
    }
    return places;
}

// On a real app: the ids its table names become those names in its own
// code, and nothing else in any source changes; --no-resource-names leaves
// the decompiler's numbers.
TEST(CliDecompileResourceNamesTest, TheTablesIdsBecomeNamesAndNothingElseChanges)
{
    const QString apk = veltrum::test::fixtureApk(QStringLiteral("souch.smsbypass_9.apk"));
    const QString base = QStringLiteral("souch.smsbypass_9");
    QTemporaryDir numbersOut, namedOut;
    ASSERT_TRUE(numbersOut.isValid() && namedOut.isValid());
    QProcess numbersRun, namedRun;
    numbersRun.start(cli(), {QStringLiteral("decompile"), apk, QStringLiteral("--out"), numbersOut.path(),
                             QStringLiteral("--jsonl"), QStringLiteral("--no-resource-names")});
    // The runs go one after the other, each given up to 800 s.
    ASSERT_TRUE(numbersRun.waitForFinished(800000));
    namedRun.start(cli(), {QStringLiteral("decompile"), apk, QStringLiteral("--out"), namedOut.path(), QStringLiteral("--jsonl")});
    ASSERT_TRUE(namedRun.waitForFinished(800000));
    ASSERT_EQ(numbersRun.exitCode(), 0);
    ASSERT_EQ(namedRun.exitCode(), 0);

    const std::vector<Row> numbersRows = parseRows(numbersRun.readAllStandardOutput());
    const std::vector<Row> namedRows = parseRows(namedRun.readAllStandardOutput());
    // The first row that reports the naming step, or an empty Row if there is none.
    auto stepRow = [](const std::vector<Row> &rows) {
        for (const Row &row : rows)
            if (row.text.startsWith(QStringLiteral("Resource ids named: ")))
                return row;
        return Row{};
    };
    // With --no-resource-names the step reports nothing.
    EXPECT_TRUE(stepRow(numbersRows).text.isEmpty());
    const Row step = stepRow(namedRows);
    EXPECT_EQ(step.colour, 0x00D1FCD6u);
    // Group 1 is the count of places named, group 2 the count of files changed.
    const QRegularExpressionMatch counted =
        QRegularExpression(QStringLiteral("^Resource ids named: (\\d+) in (\\d+) Java files$")).match(step.text);
    ASSERT_TRUE(counted.hasMatch()) << step.text.toStdString();

    const QString decoded = namedOut.path() + QStringLiteral("/OutPut_") + base + QLatin1Char('/') + base;
    QFile manifest(decoded + QStringLiteral("/AndroidManifest.xml"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    // The package attribute of the decoded manifest, used to build the qualified keys of the
    // table.
    const QString package = QRegularExpression(QStringLiteral(" package=\"([\\w.]+)\""))
                                .match(QString::fromUtf8(manifest.readAll())).captured(1);
    ASSERT_EQ(package, QStringLiteral("souch.smsbypass"));
    const QHash<QString, quint32> table = tableNames(decoded, package);
    ASSERT_GT(table.size(), 20);

    const QString numbersSources = numbersOut.path() + QStringLiteral("/OutPut_") + base + QLatin1Char('/') + base
        + QStringLiteral("/src");
    // Both runs must give the same Java file list, so every file can be compared pair by pair.
    const QStringList files = filesBelow(numbersSources, QStringLiteral(".java"));
    ASSERT_EQ(files, filesBelow(decoded + QStringLiteral("/src"), QStringLiteral(".java")));
    int places = 0, changedFiles = 0, ownPlaces = 0;
    QStringList changed;
    for (const QString &file : files) {
        const QString numbers = QString::fromUtf8(veltrum::test::readBytes(numbersSources + QLatin1Char('/') + file));
        const QString named = QString::fromUtf8(veltrum::test::readBytes(decoded + QStringLiteral("/src/") + file));
        QString where;
        // -1 means a difference that is no id turned into a name; where then shows both texts at
        // that point.
        const int here = namedPlaces(numbers, named, table, &where);
        ASSERT_GE(here, 0) << file.toStdString() << ": " << where.toStdString();
        places += here;
        changedFiles += here > 0 ? 1 : 0;
        // Places in the app's own souch/ code are counted apart, so naming must reach that code
        // and not only library classes.
        if (file.startsWith(QStringLiteral("souch/")))
            ownPlaces += here;
        // Only rewritten files are handed to javac below; ownPlaces above 0 ensures the list is
        // not empty.
        if (here > 0)
            changed << decoded + QStringLiteral("/src/") + file;
    }
    // The totals found by comparing the two runs must equal the counts the step row reports.
    EXPECT_EQ(places, counted.captured(1).toInt());
    EXPECT_EQ(changedFiles, counted.captured(2).toInt());
    EXPECT_GT(ownPlaces, 0);

    // Each rewritten source still parses.
    QProcess javac;
    QTemporaryDir classes;
    // -proc:none skips annotation processing, and the should-stop options end javac after parsing,
    // so only the syntax of the rewritten files is checked, not whether their names resolve.
    javac.start(QStringLiteral("javac"), QStringList{QStringLiteral("-proc:none"), QStringLiteral("-d"), classes.path(),
                                                     QStringLiteral("-XDshould-stop.ifError=PARSE"),
                                                     QStringLiteral("-XDshould-stop.ifNoError=PARSE")}
                                             + changed);
    ASSERT_TRUE(javac.waitForFinished(300000));
    EXPECT_EQ(javac.exitCode(), 0) << javac.readAllStandardError().toStdString();
}

// The output folder already exists, empty, before the run starts.
TEST(CliDecompileUsageTest, NoOverwriteDeclinesAnExistingFolder)
{
    QTemporaryDir out;
    ASSERT_TRUE(QDir().mkpath(out.path() + QStringLiteral("/OutPut_urzip")));
    QProcess process;
    process.start(cli(), {QStringLiteral("decompile"), veltrum::test::fixtureApk(QStringLiteral("urzip.apk")),
                          QStringLiteral("--out"), out.path(), QStringLiteral("--no-overwrite"),
                          QStringLiteral("--jsonl")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray output = process.readAllStandardOutput();
    // Exactly one line, ending in '\n', so the whole output parses as that single JSON object.
    ASSERT_EQ(output.count('\n'), 1) << output.constData();
    ASSERT_TRUE(output.endsWith('\n'));
    const QJsonObject row = QJsonDocument::fromJson(output).object();
    EXPECT_EQ(row, (QJsonObject{{QStringLiteral("text"), QStringLiteral("Directory Exist.User dose not allow Over writing.")},
                                {QStringLiteral("colour"), 255}}));
    // The question goes to stderr, and the run answers it with a refusal.
    EXPECT_TRUE(process.readAllStandardError().contains("Over write directory ?"));
    // The existing folder must stay empty.
    EXPECT_TRUE(QDir(out.path() + QStringLiteral("/OutPut_urzip")).isEmpty());
}

} // namespace
