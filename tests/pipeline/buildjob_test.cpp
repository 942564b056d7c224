// The build job with stand-ins for its four tools, so that Stop can be
// pressed at the exact step and what each tool was given can be read back.
// The real tools run in tests/cli/cli_build_test.cpp.
#include "pipeline/buildjob.h"

#include "support/buildstandins.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <signal.h>

namespace {

using namespace veltrum::pipeline;
using namespace std::chrono_literals;
using veltrum::test::readBytes;
using veltrum::test::writeBytes;

// apktool b writes the APK named by -o; the other tools' stand-ins are shared
// with the window's build tests.
const QByteArray kJava = veltrum::test::kBuildStandInHang + R"SH(
hang apktool
while [ $# -gt 1 ]; do [ "$1" = -o ] && out=$2; shift; done
echo "I: Built apk into: $out"; printf 'apk of %s\n' "$1" > "$out"
)SH";
// kJava's loop keeps the value that follows -o and leaves the last argument, the app folder, in
// $1, so the APK it writes reads "apk of" followed by that folder. kZipalign and kApksigner are
// the scripts shared with the window's build tests.
const QByteArray &kZipalign = veltrum::test::kZipalignStandIn;
const QByteArray &kApksigner = veltrum::test::kApksignerStandIn;

class RecordingHost : public JobHost
{
public:
    void appendRow(const OutputLine &row) override { rows.push_back(row); }
    void clearRows() override { rows.clear(); }
    void fitExtent() override {}
    bool confirm(const QString &text) override
    {
        confirms << text;
        return answer;
    }
    void warn(const QString &text) override { warnings << text; }
    void startBanner() override {}
    void stopBanner() override {}
    void setDecompileEnabled(bool) override {}
    // Only active progress is recorded, so a reset to idle leaves no entry.
    void setProgress(const JobProgress &now) override
    {
        if (now.isActive())
            progress << now.text();
    }
    void setLog(const QStringList &lines) override { log = lines; }
    // The stop test sets onPump to raise the stop flag once a tool has written its pid file.
    void pump() override
    {
        if (onPump)
            onPump();
    }

    QString lastRow() const { return rows.empty() ? QString() : rows.back().text; }

    std::vector<OutputLine> rows;
    QStringList progress, confirms, warnings, log;
    bool answer = false;
    std::function<void()> onPump;
};

class BuildJobTest : public ::testing::Test
{
protected:
    // Lays out a program folder holding Data/framework/1.apk, a decoded app folder whose
    // apktool.yml asks for framework 1, a bin folder of tool scripts, and a keystore file.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_exe = m_root.filePath(QStringLiteral("prog")) + QLatin1Char('/');
        writeBytes(m_exe + QStringLiteral("Data/framework/1.apk"), "framework");
        m_folder = m_root.filePath(QStringLiteral("app"));
        writeBytes(m_folder + QStringLiteral("/apktool.yml"), "usesFramework:\n  ids:\n  - 1\n  tag: null\n");
        m_bin = m_root.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(m_bin));
        ASSERT_TRUE(veltrum::test::writeScript(m_bin + QStringLiteral("/java"), kJava));
        ASSERT_TRUE(veltrum::test::writeScript(m_bin + QStringLiteral("/zipalign"), kZipalign));
        ASSERT_TRUE(veltrum::test::writeScript(m_bin + QStringLiteral("/apksigner"), kApksigner));
        ASSERT_TRUE(veltrum::test::writeScript(m_bin + QStringLiteral("/aapt"), ""));
        m_keystore = m_root.filePath(QStringLiteral("own.p12"));
        writeBytes(m_keystore, "keystore");
        m_oldPath = qgetenv("PATH");
        // bin comes first on PATH, so its scripts shadow any real java, zipalign or apksigner,
        // while /usr/bin and /bin stay reachable for the shell tools.
        qputenv("PATH", m_bin.toLocal8Bit() + ":/usr/bin:/bin");
        // STANDIN tells the scripts where to leave what they were given, such as sign.args,
        // pass.seen and the pid files. STANDIN_HANG is cleared so that no step hangs unless a test
        // asks for it.
        qputenv("STANDIN", m_root.path().toLocal8Bit());
        qunsetenv("STANDIN_HANG");
    }
    void TearDown() override
    {
        // Restores PATH, which RefusedBeforeAnyTool narrows to bin alone.
        qputenv("PATH", m_oldPath);
        qunsetenv("STANDIN_HANG");
    }

    BuildRequest request() const
    {
        BuildRequest request;
        request.folder = m_folder;
        request.executableFolder = m_exe;
        // The password is given as text; the tests later look for this exact secret in the
        // arguments and rows.
        request.key = SigningKey{m_keystore, QStringLiteral("release"), KeyPassword::fromText("Pipe-Secret-42")};
        return request;
    }
    // A new BuildJob per call over the same host and stop flag; the host's lists are not reset
    // here.
    BuildOutcome run(const BuildRequest &request)
    {
        BuildJob job(host, m_stop, BuildTiming{20ms, 20000ms});
        return job.run(request);
    }
    QString target() const { return m_folder + QStringLiteral("-rebuilt.apk"); }
    // Hidden .veltrum-build-* folders in the root, which a finished or stopped build must not
    // leave behind.
    QStringList workFolders() const
    {
        return QDir(m_root.path()).entryList({QStringLiteral(".veltrum-build-*")}, QDir::Dirs | QDir::Hidden);
    }

    QTemporaryDir m_root;
    QString m_exe, m_folder, m_bin, m_keystore;
    QByteArray m_oldPath;
    std::atomic_bool m_stop{false};
    RecordingHost host;
};

// All four steps, the APK in place under its name, and the password handed to
// apksigner in a file that is gone once the build is over.
TEST_F(BuildJobTest, FourStepsThenTheApkTakesItsName)
{
    const BuildOutcome outcome = run(request());
    EXPECT_EQ(outcome.end, BuildEnd::Completed);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.apk, target());
    EXPECT_EQ(readBytes(target()), "signed apk of " + m_folder.toLocal8Bit() + "\n");
    EXPECT_EQ(host.lastRow(), QStringLiteral("Built: ") + target() + QStringLiteral(" (signed, verified)"));
    EXPECT_EQ(host.rows.back().colour, colours::PaleGreen);
    EXPECT_EQ(host.progress, (QStringList{QStringLiteral("step 1 of 4: apktool"), QStringLiteral("step 2 of 4: zipalign"),
                                          QStringLiteral("step 3 of 4: apksigner sign"),
                                          QStringLiteral("step 4 of 4: apksigner verify")}));
    EXPECT_EQ(host.log.size(), qsizetype(host.rows.size()));
    EXPECT_TRUE(workFolders().isEmpty());

    // The apksigner script saves its arguments to sign.args and the password file's contents to
    // pass.seen. The password must appear in neither the arguments nor the rows, only in a file
    // that is gone afterwards.
    const QString args = QString::fromLocal8Bit(readBytes(m_root.filePath(QStringLiteral("sign.args"))));
    EXPECT_FALSE(args.contains(QStringLiteral("Pipe-Secret-42")));
    const QRegularExpressionMatch file = QRegularExpression(QStringLiteral("--ks-pass file:(\\S+)")).match(args);
    ASSERT_TRUE(file.hasMatch()) << args.toStdString();
    EXPECT_EQ(readBytes(m_root.filePath(QStringLiteral("pass.seen"))), "Pipe-Secret-42\n");
    EXPECT_FALSE(QFileInfo::exists(file.captured(1)));
    for (const OutputLine &row : host.rows)
        EXPECT_FALSE(row.text.contains(QStringLiteral("Pipe-Secret-42")));

    // Without signing: two steps, and the closing row says what the APK is.
    // The APK of the first build is replaced once the host says yes.
    BuildRequest unsigned_ = request();
    unsigned_.sign = false;
    // A true answer makes the replace question for the existing target say yes; exactly one
    // question is asked in this test.
    host.answer = true;
    EXPECT_TRUE(run(unsigned_).succeeded);
    EXPECT_EQ(host.confirms, QStringList{target() + QStringLiteral(" exists.\nReplace it with the rebuilt APK?")});
    // "apk of" with no "signed" prefix shows that the signing steps did not run.
    EXPECT_EQ(readBytes(target()), "apk of " + m_folder.toLocal8Bit() + "\n");
    EXPECT_EQ(host.lastRow(), QStringLiteral("Built: ") + target() + QStringLiteral(" (aligned, not signed)"));
    EXPECT_TRUE(host.progress.contains(QStringLiteral("step 2 of 2: zipalign")));
}

// Stop in each step: the tool is ended, no APK and no work folder is left,
// and the APK an earlier build made is as it was.
TEST_F(BuildJobTest, StopInAnyStepKeepsTheEarlierApk)
{
    // Each step in turn: STANDIN_HANG names the step whose script writes its pid file and then
    // hangs. The earlier APK is rewritten each round.
    for (const char *step : {"apktool", "zipalign", "sign", "verify"}) {
        SCOPED_TRACE(step);
        writeBytes(target(), "earlier APK");
        qputenv("STANDIN_HANG", step);
        const QString pidFile = m_root.filePath(QString::fromLatin1(step) + QStringLiteral(".pid"));
        QFile::remove(pidFile);
        // The stop flag goes up on the first pump after the pid file appears, so Stop lands while
        // that exact tool runs.
        host.onPump = [&] {
            if (QFileInfo::exists(pidFile))
                m_stop = true;
        };
        BuildRequest stoppable = request();
        // replaceExisting skips the replace question, so the job reaches the hanging step.
        stoppable.replaceExisting = true;
        const BuildOutcome outcome = run(stoppable);
        EXPECT_EQ(outcome.end, BuildEnd::Stopped);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(readBytes(target()), "earlier APK");
        EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(' ').toStdString();
        const pid_t pid = pid_t(readBytes(pidFile).trimmed().toLongLong());
        ASSERT_GT(pid, 0);
        // kill with signal 0 only tests whether the process exists; a non-zero result means it is
        // gone.
        EXPECT_NE(::kill(pid, 0), 0) << "the stopped tool still runs";
        EXPECT_TRUE(host.lastRow().endsWith(QStringLiteral("Build stopped by the user: ") + target()
                                            + QStringLiteral(" was left as it was")))
            << host.lastRow().toStdString();
        // Cleared so that the hook, which captures this round's pidFile by reference, is not left
        // set after the loop.
        host.onPump = nullptr;
    }
}

// Everything that is known wrong before a tool starts: one red row, and the
// stand-ins never ran.
TEST_F(BuildJobTest, RefusedBeforeAnyTool)
{
    // Cases run in order against the same root. TargetExistsDeclined leaves the earlier APK in
    // place for every later case.
    const struct
    {
        const char *name;
        std::function<void(BuildRequest &)> change;
        BuildEnd end;
        QString row;
    } cases[] = {
        {"NoApktoolYml", [&](BuildRequest &r) { r.folder = m_root.filePath(QStringLiteral("prog")); },
         BuildEnd::NotDecoded, QStringLiteral("is not a decoded app: it has no apktool.yml")},
        {"KeystoreMissing", [&](BuildRequest &r) { r.key->keystore = m_root.filePath(QStringLiteral("none.p12")); },
         BuildEnd::KeyUnusable, QStringLiteral("Cannot sign: the keystore ")},
        {"PasswordVariableUnset",
         [&](BuildRequest &r) { r.key->password = KeyPassword::fromEnvironment(QStringLiteral("VELTRUM_NO_SUCH_VAR")); },
         BuildEnd::KeyUnusable, QStringLiteral("Cannot sign: the environment variable VELTRUM_NO_SUCH_VAR is not set.")},
        {"PasswordVariableNotAName",
         [&](BuildRequest &r) { r.key->password = KeyPassword::fromEnvironment(QStringLiteral("--ks-pass")); },
         BuildEnd::KeyUnusable, QStringLiteral("is not the name of an environment variable")},
        {"TargetExistsDeclined", [&](BuildRequest &) { writeBytes(target(), "earlier APK"); },
         BuildEnd::TargetDeclined, QStringLiteral(" exists and was not replaced.")},
        {"TargetIsAFolder", [&](BuildRequest &r) { r.outputApk = m_root.path(); }, BuildEnd::TargetRefused,
         QStringLiteral("is a folder; name the APK to write.")},
        // Last: the stand-in stays removed.
        {"ZipalignMissing", [&](BuildRequest &) { QFile::remove(m_bin + QStringLiteral("/zipalign")); },
         BuildEnd::ToolMissing, QStringLiteral("zipalign is not installed: install the package zipalign")},
    };
    // The PATH keeps only the stand-ins, so that a missing one is missing.
    qputenv("PATH", m_bin.toLocal8Bit());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BuildRequest refused = request();
        c.change(refused);
        const BuildOutcome outcome = run(refused);
        EXPECT_EQ(outcome.end, c.end);
        // Exactly one row per refused run, in red, with no progress and no work folder.
        ASSERT_EQ(host.rows.size(), 1u);
        EXPECT_TRUE(host.rows.front().text.contains(c.row)) << host.rows.front().text.toStdString();
        EXPECT_EQ(host.rows.front().colour, colours::Red);
        EXPECT_TRUE(host.progress.isEmpty());
        EXPECT_TRUE(workFolders().isEmpty());
    }
    // Only TargetExistsDeclined asks, and since host.answer is false, the answer is no.
    // ZipalignMissing runs with the target still present yet ends as ToolMissing without asking,
    // so the tool check comes before the question.
    EXPECT_EQ(host.confirms.size(), 1);
    EXPECT_EQ(readBytes(target()), "earlier APK");
}

} // namespace
