// veltrum-cli decompile over several APKs: the summary it appends, the runs it
// skips on a rerun, a stop in the middle, and the GNU parallel wrapper.
#include "cli/clirun.h"
#include "support/testfiles.h"
#include "support/testpaths.h"
#include "support/zipcraft.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace {

using veltrum::test::cli;
using veltrum::test::filesBelow;
using veltrum::test::fixtureApk;

QString sampleApk() { return veltrum::test::binaryDir() + QStringLiteral("/samples/HelloVeltrum.apk"); }

struct Finished
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Finished runProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(800000)) << args.join(' ').toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// The summary's lines, in the order written.
std::vector<QJsonObject> summaryLines(const QString &path)
{
    std::vector<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        lines.push_back(document.object());
    }
    return lines;
}

// The last summary line of each package, by path.
std::map<QString, QJsonObject> byPath(const std::vector<QJsonObject> &lines)
{
    std::map<QString, QJsonObject> latest;
    for (const QJsonObject &line : lines)
        latest[line.value(QStringLiteral("path")).toString()] = line;
    return latest;
}

QString sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString statusOf(const std::map<QString, QJsonObject> &lines, const QString &path)
{
    const auto it = lines.find(path);
    return it == lines.end() ? QStringLiteral("<no line>") : it->second.value(QStringLiteral("status")).toString();
}

// A summary line of a package that ran to its end checks against what its
// output folder holds.
void expectDecompiled(const QJsonObject &line, const QString &apk, const QString &sourcesFolder)
{
    SCOPED_TRACE(apk.toStdString());
    EXPECT_EQ(line.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(line.value(QStringLiteral("sha256")).toString(), sha256Of(apk));
    EXPECT_GT(line.value(QStringLiteral("classes")).toInteger(), 0);
    const qint64 sources = filesBelow(sourcesFolder, QStringLiteral(".java")).size();
    EXPECT_GT(sources, 0);
    EXPECT_EQ(line.value(QStringLiteral("sources")).toInteger(), sources);
    EXPECT_EQ(line.value(QStringLiteral("failedSteps")).toArray(), QJsonArray());
    EXPECT_GT(line.value(QStringLiteral("seconds")).toDouble(), 0.0);
}

TEST(CliBatchTest, SummaryLinesStatusAndSkippingOnARerun)
{
    QTemporaryDir apps, out;
    ASSERT_TRUE(apps.isValid() && out.isValid());
    // game.apk changes between the runs; the fixture stays as it is.
    const QString game = apps.filePath(QStringLiteral("game one.apk"));
    ASSERT_TRUE(QFile::copy(fixtureApk(QStringLiteral("urzip.apk")), game));
    const QString polite = fixtureApk(QStringLiteral("com.politedroid_6.apk"));
    const QString bomb = apps.filePath(QStringLiteral("bomb.apk"));
    veltrum::test::ZipCraft craft;
    craft.addStored("AndroidManifest.xml", "<manifest/>");
    craft.addZeros("classes.dex", 30 * 1024 * 1024);
    ASSERT_TRUE(craft.save(bomb));
    const QString missing = apps.filePath(QStringLiteral("missing.apk"));
    const QString summary = out.filePath(QStringLiteral("summary.jsonl"));
    const QStringList batch{QStringLiteral("decompile"), game, polite, bomb, missing,
                            QStringLiteral("--out"), out.path(), QStringLiteral("--jobs"), QStringLiteral("2"),
                            QStringLiteral("--summary"), summary, QStringLiteral("--skip-done")};

    Finished run = runProgram(cli(), batch);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    // Rows of packages that ran side by side come whole, each under its name.
    for (const QByteArray &line : run.out.split('\n')) {
        if (!line.isEmpty())
            EXPECT_TRUE(line.startsWith("[game one.apk] ") || line.startsWith("[com.politedroid_6.apk] ")
                        || line.startsWith("[bomb.apk] ") || line.startsWith("[missing.apk] "))
                << line.toStdString();
    }
    EXPECT_TRUE(run.err.contains("[missing.apk] Warning: File Dose Not Exist\n")) << run.err.toStdString();
    std::vector<QJsonObject> lines = summaryLines(summary);
    ASSERT_EQ(lines.size(), 4u);
    std::map<QString, QJsonObject> latest = byPath(lines);
    expectDecompiled(latest[game], game, out.filePath(QStringLiteral("OutPut_game one/game one/src")));
    expectDecompiled(latest[polite], polite, out.filePath(QStringLiteral("OutPut_com.politedroid_6/com.politedroid_6/src")));
    EXPECT_EQ(statusOf(latest, bomb), QStringLiteral("refused"));
    const QJsonArray refusal = latest[bomb].value(QStringLiteral("failedSteps")).toArray();
    ASSERT_EQ(refusal.size(), 1);
    EXPECT_TRUE(refusal[0].toString().startsWith(QStringLiteral("Refused bomb.apk: "))) << refusal[0].toString().toStdString();
    EXPECT_EQ(latest[bomb].value(QStringLiteral("sources")).toInteger(), 0);
    EXPECT_EQ(statusOf(latest, missing), QStringLiteral("failed"));
    EXPECT_TRUE(latest[missing].value(QStringLiteral("sha256")).isNull());
    EXPECT_EQ(latest[missing].value(QStringLiteral("failedSteps")).toArray(), QJsonArray{QStringLiteral("File Dose Not Exist")});

    const QJsonObject politeRun = latest[polite];

    // The rerun appends; the unchanged fixture is skipped, with the counts of
    // the run that made its folder; the changed game is decompiled again, the
    // failures fail again.
    ASSERT_TRUE(QFile::remove(game));
    ASSERT_TRUE(QFile::copy(sampleApk(), game));
    run = runProgram(cli(), batch);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    lines = summaryLines(summary);
    ASSERT_EQ(lines.size(), 8u);
    latest = byPath({lines.begin() + 4, lines.end()});
    expectDecompiled(latest[game], game, out.filePath(QStringLiteral("OutPut_game one/game one/src")));
    EXPECT_EQ(statusOf(latest, polite), QStringLiteral("skipped"));
    for (const char *count : {"classes", "sources", "failedMethods", "flowRejected"})
        EXPECT_EQ(latest[polite].value(QLatin1String(count)), politeRun.value(QLatin1String(count))) << count;
    EXPECT_EQ(statusOf(latest, bomb), QStringLiteral("refused"));
    EXPECT_EQ(statusOf(latest, missing), QStringLiteral("failed"));

    // Skipped packages count as done: nothing else left, status 0.
    run = runProgram(cli(), {QStringLiteral("decompile"), game, polite, QStringLiteral("--out"), out.path(),
                             QStringLiteral("--summary"), summary, QStringLiteral("--skip-done")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    lines = summaryLines(summary);
    ASSERT_EQ(lines.size(), 10u);
    latest = byPath({lines.begin() + 8, lines.end()});
    EXPECT_EQ(statusOf(latest, game), QStringLiteral("skipped"));
    EXPECT_EQ(statusOf(latest, polite), QStringLiteral("skipped"));
}

TEST(CliBatchTest, InterruptStopsEveryToolAndARerunCompletesTheRest)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString first = fixtureApk(QStringLiteral("urzip.apk"));
    const QString second = fixtureApk(QStringLiteral("org.dyndns.fules.ck_20.apk"));
    const QString third = fixtureApk(QStringLiteral("souch.smsbypass_9.apk"));
    const QString summary = out.filePath(QStringLiteral("summary.jsonl"));
    const QStringList batch{QStringLiteral("decompile"), first, second, third, QStringLiteral("--out"), out.path(),
                            QStringLiteral("--summary"), summary, QStringLiteral("--skip-done")};

    QProcess process;
    process.start(cli(), batch);
    ASSERT_TRUE(process.waitForStarted());
    // One at a time: the first is done, the second's tools are at work.
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    const auto secondAtWork = [&seen] {
        const qsizetype at = seen.indexOf("[org.dyndns.fules.ck_20.apk] ");
        return at >= 0 && seen.indexOf("Started decompiling", at) >= 0;
    };
    while (!secondAtWork() || summaryLines(summary).empty()) {
        ASSERT_LT(clock.elapsed(), 300000) << seen.toStdString();
        process.waitForReadyRead(200);
        seen += process.readAllStandardOutput();
    }
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(120000));
    seen += process.readAllStandardOutput();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(seen.contains("[org.dyndns.fules.ck_20.apk] ") && seen.contains(" Decompiler Stoped by User !!!! "));
    EXPECT_EQ(veltrum::test::processesMentioning(out.path()), QStringList());
    // The finished one and the stopped one have lines; the one never started has none.
    std::vector<QJsonObject> lines = summaryLines(summary);
    ASSERT_EQ(lines.size(), 2u);
    std::map<QString, QJsonObject> latest = byPath(lines);
    EXPECT_EQ(statusOf(latest, first), QStringLiteral("ok"));
    EXPECT_EQ(statusOf(latest, second), QStringLiteral("stopped"));

    const Finished rerun = runProgram(cli(), batch);
    EXPECT_EQ(rerun.status, 0) << rerun.err.toStdString();
    lines = summaryLines(summary);
    ASSERT_EQ(lines.size(), 5u);
    latest = byPath({lines.begin() + 2, lines.end()});
    EXPECT_EQ(statusOf(latest, first), QStringLiteral("skipped"));
    expectDecompiled(latest[second], second,
                     out.filePath(QStringLiteral("OutPut_org.dyndns.fules.ck_20/org.dyndns.fules.ck_20/src")));
    expectDecompiled(latest[third], third, out.filePath(QStringLiteral("OutPut_souch.smsbypass_9/souch.smsbypass_9/src")));
}

TEST(CliBatchTest, UsageErrorsGiveStatus2AndNoSummary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString summary = dir.filePath(QStringLiteral("summary.jsonl"));
    const QString a = dir.filePath(QStringLiteral("a/x.apk"));
    const QString b = dir.filePath(QStringLiteral("b/x.apk"));
    const struct
    {
        QStringList args;
        QString stderrText;
    } cases[] = {
        {{"decompile", a, b, "--summary", summary}, a + QStringLiteral(" and ") + b + QStringLiteral(" would share the output folder ")},
        {{"decompile", a, "--jobs", "0", "--summary", summary}, "--jobs needs a whole number from 1 to 64"},
        {{"decompile", a, "--jobs=two", "--summary", summary}, "--jobs needs a whole number from 1 to 64"},
        {{"decompile", a, "--summary="}, "--summary needs a file"},
        {{"decompile", a, "--summary", dir.filePath(QStringLiteral("no/such/folder/s.jsonl"))}, "cannot open "},
        {{"decompile", a, "", "--summary", summary}, "an APK path is empty"},
        {{"decompile", "--jobs", "2", "--summary", summary}, "no APK given"},
    };
    for (const auto &c : cases) {
        const Finished run = runProgram(cli(), c.args);
        EXPECT_EQ(run.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.stderrText.toLocal8Bit())) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("[--jobs N] [--summary FILE] [--skip-done]")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(summary));
    }
}

// The wrapper spreads the packages over GNU parallel's slots, here two on
// this machine, and each run appends its line to the one summary.
TEST(CliBatchParallelTest, WrapperDecompilesAListWithSpacesInItsPaths)
{
    QTemporaryDir apps, out;
    ASSERT_TRUE(apps.isValid() && out.isValid());
    const QString spaced = apps.filePath(QStringLiteral("it's a \"game\" $(touch pwned).apk"));
    ASSERT_TRUE(QFile::copy(sampleApk(), spaced));
    const QString urzip = fixtureApk(QStringLiteral("urzip.apk"));
    const QString list = apps.filePath(QStringLiteral("list.txt"));
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    listFile.write((spaced + QStringLiteral("\n\n") + urzip + QLatin1Char('\n')).toLocal8Bit());
    listFile.close();
    const QString outDir = out.filePath(QStringLiteral("out dir"));
    const QString summary = out.filePath(QStringLiteral("batch summary.jsonl"));
    const QString script = veltrum::test::sourceDir() + QStringLiteral("/scripts/batch-parallel.sh");
    const QStringList args{script, QStringLiteral("-S"), QStringLiteral(":"), QStringLiteral("-j"), QStringLiteral("2"),
                           QStringLiteral("-o"), outDir, QStringLiteral("-s"), summary, QStringLiteral("-c"), cli(),
                           QStringLiteral("-f"), list, fixtureApk(QStringLiteral("com.politedroid_6.apk"))};

    Finished run = runProgram(QStringLiteral("sh"), args);
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
    std::vector<QJsonObject> lines = summaryLines(summary);
    ASSERT_EQ(lines.size(), 3u);
    std::map<QString, QJsonObject> latest = byPath(lines);
    expectDecompiled(latest[spaced], spaced, outDir + QStringLiteral("/OutPut_it's a \"game\" $(touch pwned)/it's a \"game\" $(touch pwned)/src"));
    expectDecompiled(latest[urzip], urzip, outDir + QStringLiteral("/OutPut_urzip/urzip/src"));
    EXPECT_EQ(statusOf(latest, fixtureApk(QStringLiteral("com.politedroid_6.apk"))), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo::exists(apps.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));

    // Again: everything is done already.
    run = runProgram(QStringLiteral("sh"), args);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    lines = summaryLines(summary);
    ASSERT_EQ(lines.size(), 6u);
    for (const auto &[path, line] : byPath({lines.begin() + 3, lines.end()}))
        EXPECT_EQ(line.value(QStringLiteral("status")).toString(), QStringLiteral("skipped")) << path.toStdString();
}

} // namespace

namespace {

// A method Procyon gives up on (a lock it never releases), one whose listing
// loads the very words of its failure, and a method that returns them.
const char kGivesUp[] = R"SMALI(.class public Lq/Words;
.super Ljava/lang/Object;

.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public static locks(Ljava/lang/Object;)V
    .registers 3
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "This method could not be decompiled."
    invoke-virtual {v0, v1}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    monitor-enter p2
    return-void
.end method

.method public static locksToo(Ljava/lang/Object;)V
    .registers 1
    monitor-enter p0
    return-void
.end method

.method public static says()Ljava/lang/String;
    .registers 1
    const-string v0, "This method could not be decompiled."
    return-object v0
.end method
)SMALI";

} // namespace

// The methods the decompiler gave up on: each once, however often its
// listing repeats the words, and not the app's string that holds them; in
// the closing row, the summary line and the completion record alike.
TEST(CliBatchTest, FailedMethodsAreCountedOnceInTheRowsAndTheSummary)
{
    QTemporaryDir work, out;
    ASSERT_TRUE(work.isValid() && out.isValid());
    const QString smali = work.filePath(QStringLiteral("Words.smali"));
    veltrum::test::writeBytes(smali, kGivesUp);
    const QString dex = work.filePath(QStringLiteral("classes2.dex"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("java"),
                                {QStringLiteral("-cp"), veltrum::test::binaryDir() + QStringLiteral("/payload/Data/apktool.jar"),
                                 QStringLiteral("org.jf.smali.Main"), QStringLiteral("a"), smali, QStringLiteral("-o"), dex}),
              0);
    const QString apk = work.filePath(QStringLiteral("words.apk"));
    ASSERT_TRUE(QFile::copy(fixtureApk(QStringLiteral("urzip.apk")), apk));
    QFile::setPermissions(apk, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(QProcess::execute(QStringLiteral("python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys, zipfile\n"
                                                "with zipfile.ZipFile(sys.argv[1], 'a') as z: z.write(sys.argv[2], 'classes2.dex')\n"),
                                 apk, dex}),
              0);

    // One package on its own: the rows, the closing one in the warning colour.
    const Finished single = runProgram(cli(), {QStringLiteral("decompile"), apk, QStringLiteral("--out"), out.path(),
                                               QStringLiteral("--jsonl")});
    EXPECT_EQ(single.status, 0) << single.err.toStdString();
    std::vector<QJsonObject> rows;
    for (const QByteArray &line : single.out.split('\n'))
        if (!line.isEmpty())
            rows.push_back(QJsonDocument::fromJson(line).object());
    ASSERT_GE(rows.size(), 3u);
    const QRegularExpression done(
        QStringLiteral("^Done: \\d+ Java files in \\d+ s; 2 methods in 1 file were not decompiled$"));
    EXPECT_TRUE(done.match(rows.back().value(QStringLiteral("text")).toString()).hasMatch())
        << rows.back().value(QStringLiteral("text")).toString().toStdString();
    EXPECT_EQ(rows.back().value(QStringLiteral("colour")).toInteger(), 0x00B9F5FF);
    EXPECT_EQ(rows[rows.size() - 3].value(QStringLiteral("text")).toString(),
              QStringLiteral("words/src/q/Words.java: 2 methods not decompiled"));

    // In a batch: the summary line and the completion record.
    const QString summary = out.filePath(QStringLiteral("summary.jsonl"));
    const Finished batch = runProgram(cli(), {QStringLiteral("decompile"), apk, QStringLiteral("--out"), out.path(),
                                              QStringLiteral("--summary"), summary});
    EXPECT_EQ(batch.status, 0) << batch.err.toStdString();
    EXPECT_TRUE(batch.out.contains("\nwords/src/q/Words.java: 2 methods not decompiled\n")) << batch.out.toStdString();
    const std::vector<QJsonObject> lines = summaryLines(summary);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(lines[0].value(QStringLiteral("failedMethods")), QJsonValue(2));
    const QJsonObject record = QJsonDocument::fromJson(
        veltrum::test::readBytes(out.filePath(QStringLiteral("OutPut_words/.veltrum-done.json")))).object();
    EXPECT_EQ(record.value(QStringLiteral("failedMethods")), QJsonValue(2));
}
