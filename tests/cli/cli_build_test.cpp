// veltrum-cli build on folders the real apktool decoded: the way back to an
// installable APK, the keys, and what is refused before any tool starts. Each
// test has a copy of the program of its own, so its tool folder and its
// Keys/ are its own.
#include "clirun.h"
#include "support/frameworkapk.h"
#include "support/testfiles.h"
#include "support/testpaths.h"
#include "support/zipcraft.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <signal.h>

namespace {

using veltrum::test::readBytes;
using veltrum::test::writeBytes;

constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kPaleGreen = 0x00D1FCD6;

struct Row
{
    QString text;
    quint32 colour = 0;
};

std::vector<Row> rowsOf(const QString &jsonl)
{
    std::vector<Row> rows;
    for (const QString &line : jsonl.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        if (object.contains(QStringLiteral("text")))
            rows.push_back({object.value(QStringLiteral("text")).toString(),
                            quint32(object.value(QStringLiteral("colour")).toDouble())});
    }
    return rows;
}

bool hasRow(const std::vector<Row> &rows, const QString &part, quint32 colour)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Row &row) { return row.colour == colour && row.text.contains(part); });
}

// Every process's command line, looked at over and over while a build runs:
// the password must be on none, while the signing tool is seen at work.
class CommandLineWatch
{
public:
    explicit CommandLineWatch(QByteArray secret) : m_secret(std::move(secret))
    {
        m_thread = std::thread([this] {
            while (!m_done.load()) {
                const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
                for (const QString &pid : pids) {
                    QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
                    if (pid.toLongLong() <= 0 || !file.open(QIODevice::ReadOnly))
                        continue;
                    const QByteArray line = file.readAll();
                    if (line.contains(m_secret))
                        m_leaks.append(QString::fromLocal8Bit(QByteArray(line).replace('\0', ' ')));
                    if (line.contains("--ks-pass"))
                        m_sawSigner = true;
                }
            }
        });
    }
    ~CommandLineWatch() { stop(); }
    void stop()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QStringList leaks() const { return m_leaks; }
    bool sawSigner() const { return m_sawSigner; }

private:
    QByteArray m_secret;
    std::atomic_bool m_done{false};
    std::thread m_thread;
    QStringList m_leaks;
    bool m_sawSigner = false;
};

class CliBuildTest : public veltrum::test::CopiedCliTest
{
protected:
    void SetUp() override
    {
        CopiedCliTest::SetUp();
        // The first start unpacks the tool folder the tests' apktool runs from.
        ASSERT_EQ(run({QStringLiteral("--version")}).status, 0);
        m_tools = m_prog + QStringLiteral("Data");
    }

    // apktool of the copy's tool folder, run as the program runs it.
    bool apktool(const QStringList &args) const
    {
        QProcess process;
        process.setWorkingDirectory(m_tools);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("java"),
                      QStringList{QStringLiteral("-jar"), QStringLiteral("apktool.jar")} + args);
        const bool ok = process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
        EXPECT_TRUE(ok) << process.readAll().toStdString();
        return ok;
    }
    bool decode(const QString &apk, const QString &folder) const
    {
        return apktool({QStringLiteral("d"), QStringLiteral("-f"), QStringLiteral("-p"), QStringLiteral("framework"),
                        QStringLiteral("-o"), folder, apk});
    }

    Ran runWith(const QStringList &args, const QProcessEnvironment &environment) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(m_cli, args);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(600000));
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // A keystore of the user's own, made as a user makes one.
    QString makeKeystore(const QByteArray &password)
    {
        const QString keystore = m_root.filePath(QStringLiteral("own.p12"));
        QProcess keytool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OWN_PASS"), QString::fromLatin1(password));
        keytool.setProcessEnvironment(environment);
        keytool.start(QStringLiteral("keytool"),
                      {QStringLiteral("-genkeypair"), QStringLiteral("-keystore"), keystore, QStringLiteral("-storetype"),
                       QStringLiteral("PKCS12"), QStringLiteral("-alias"), QStringLiteral("release"),
                       QStringLiteral("-keyalg"), QStringLiteral("RSA"), QStringLiteral("-keysize"),
                       QStringLiteral("2048"), QStringLiteral("-validity"), QStringLiteral("100"),
                       QStringLiteral("-dname"), QStringLiteral("CN=Own"), QStringLiteral("-storepass:env"),
                       QStringLiteral("OWN_PASS")});
        EXPECT_TRUE(keytool.waitForFinished(120000) && keytool.exitCode() == 0) << keytool.readAll().toStdString();
        return keystore;
    }

    QString m_tools;
};

int toolStatus(const QString &program, const QStringList &args, QString *said = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (said)
        *said = QString::fromLocal8Bit(process.readAll());
    return process.exitCode();
}

// The first <string> with plain text, and the first const-string of a
// smali file, changed the way a user changes them; the relative path of the
// smali file and the line it now holds.
struct Edits
{
    QString smaliFile;
    QString smaliLine;
    QString stringLine;
};

Edits changeStringAndSmali(const QString &folder)
{
    Edits edits;
    const QString stringsPath = folder + QStringLiteral("/res/values/strings.xml");
    QString strings = QString::fromUtf8(readBytes(stringsPath));
    static const QRegularExpression plainString(QStringLiteral("(<string name=\"[^\"]+\">)([A-Za-z][^<&\\\\']*)(</string>)"));
    const QRegularExpressionMatch found = plainString.match(strings);
    EXPECT_TRUE(found.hasMatch()) << stringsPath.toStdString();
    if (!found.hasMatch())
        return edits;
    edits.stringLine = found.captured(1) + QStringLiteral("Veltrum changed this string") + found.captured(3);
    strings.replace(found.capturedStart(), found.capturedLength(), edits.stringLine);
    writeBytes(stringsPath, strings.toUtf8());

    static const QRegularExpression constString(
        QStringLiteral("^(\\s*const-string(?:/jumbo)? [vp]\\d+, \")([A-Za-z][^\"\\\\]*)(\")$"),
        QRegularExpression::MultilineOption);
    QStringList smaliFiles;
    QDirIterator it(folder, {QStringLiteral("*.smali")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        smaliFiles << it.next();
    smaliFiles.sort();
    for (const QString &path : smaliFiles) {
        QString smali = QString::fromUtf8(readBytes(path));
        const QRegularExpressionMatch line = constString.match(smali);
        if (!line.hasMatch())
            continue;
        edits.smaliFile = QDir(folder).relativeFilePath(path);
        edits.smaliLine = line.captured(1).trimmed() + QStringLiteral("VeltrumChangedConst") + line.captured(3);
        smali.replace(line.capturedStart(2), line.capturedLength(2), QStringLiteral("VeltrumChangedConst"));
        writeBytes(path, smali.toUtf8());
        break;
    }
    EXPECT_FALSE(edits.smaliFile.isEmpty()) << "no const-string in " << folder.toStdString();
    return edits;
}

// What a decode of the rebuilt APK must show, and that it is aligned and signed.
void expectBuiltWithEdits(const QString &apk, const QString &decodedAgain, const Edits &edits)
{
    QString said;
    EXPECT_EQ(toolStatus(QStringLiteral("zipalign"), {QStringLiteral("-c"), QStringLiteral("-p"), QStringLiteral("4"), apk},
                         &said),
              0)
        << said.toStdString();
    EXPECT_EQ(toolStatus(QStringLiteral("apksigner"), {QStringLiteral("verify"), apk}, &said), 0) << said.toStdString();
    EXPECT_TRUE(QString::fromUtf8(readBytes(decodedAgain + QStringLiteral("/res/values/strings.xml")))
                    .contains(edits.stringLine))
        << edits.stringLine.toStdString();
    EXPECT_TRUE(QString::fromUtf8(readBytes(decodedAgain + QLatin1Char('/') + edits.smaliFile)).contains(edits.smaliLine))
        << edits.smaliFile.toStdString() << ": " << edits.smaliLine.toStdString();
}

enum class Kind { Plain, SplitBase, NeedsFramework };

struct RoundTrip
{
    const char *name;
    Kind kind;
};

class CliBuildRoundTrip : public CliBuildTest, public ::testing::WithParamInterface<RoundTrip>
{
};

// Decode, change a string and a const-string, build with the debug key (whose
// password comes from the settings file), then the tools accept the APK and a
// second decode shows both changes. The password is on no command line
// while the build runs.
TEST_P(CliBuildRoundTrip, ChangesSurviveAndTheApkIsAlignedAndSigned)
{
    QString folder;
    switch (GetParam().kind) {
    case Kind::Plain:
        folder = m_root.filePath(QStringLiteral("politedroid"));
        ASSERT_TRUE(decode(veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk")), folder));
        break;
    case Kind::SplitBase: {
        // The base of a split package, as a decompile lays it out: its splits' resources below it.
        veltrum::test::ZipCraft container;
        container.addStored("manifest.json",
                            R"({"package_name":"info.guardianproject.urzip","split_apks":[)"
                            R"({"file":"info.guardianproject.urzip.apk","id":"base"},)"
                            R"({"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"}]})");
        container.addStored("info.guardianproject.urzip.apk", readBytes(veltrum::test::fixtureApk("urzip.apk")));
        container.addStored("config.arm64_v8a.apk", readBytes(veltrum::test::fixtureApk("com.politedroid_6.apk")));
        const QString game = m_root.filePath(QStringLiteral("game.xapk"));
        ASSERT_TRUE(container.save(game));
        const Ran ran = run({QStringLiteral("decompile"), game, QStringLiteral("--out"), m_root.path()});
        ASSERT_EQ(ran.status, 0) << ran.out.toStdString() << ran.err.toStdString();
        folder = m_root.filePath(QStringLiteral("OutPut_game/game"));
        ASSERT_TRUE(QFileInfo(folder + QStringLiteral("/splits/config.arm64_v8a/apktool.yml")).isFile());
        break;
    }
    case Kind::NeedsFramework: {
        // A style that refers to an attribute only an added framework (package
        // 36) has: apktool must build against the user's frameworks, and the
        // APK it makes decodes only with that framework.
        const QString vendor = m_root.filePath(QStringLiteral("vendor.apk"));
        ASSERT_TRUE(veltrum::test::makeVendorFramework(vendor, 36, QStringLiteral("vendorCornerSize"), 0x24040212u));
        ASSERT_EQ(run({QStringLiteral("framework"), QStringLiteral("add"), vendor}).status, 0);
        folder = m_root.filePath(QStringLiteral("vendorapp"));
        ASSERT_TRUE(decode(veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk")), folder));
        const QString yml = folder + QStringLiteral("/apktool.yml");
        QByteArray text = readBytes(yml);
        ASSERT_TRUE(text.contains("\n  - 1\n"));
        writeBytes(yml, text.replace("\n  - 1\n", "\n  - 1\n  - 36\n"));
        writeBytes(folder + QStringLiteral("/res/values/vendor.xml"),
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n"
                   "    <style name=\"VendorCorners\">\n"
                   "        <item name=\"android:padding\">?*com.example.vendorframework:attr/vendorCornerSize</item>\n"
                   "    </style>\n</resources>\n");
        break;
    }
    }
    const Edits edits = changeStringAndSmali(folder);
    ASSERT_FALSE(edits.smaliFile.isEmpty());
    const QByteArray password = "Zq7-debug-secret";
    writeBytes(m_prog + QStringLiteral("veltrum-cli.ini"), "[Signing]\nDebugKeyPassword=" + password + "\n");

    CommandLineWatch watch(password);
    const Ran ran = run({QStringLiteral("build"), folder, QStringLiteral("--jsonl")});
    watch.stop();
    ASSERT_EQ(ran.status, 0) << ran.out.toStdString() << ran.err.toStdString();
    EXPECT_TRUE(watch.leaks().isEmpty()) << watch.leaks().join('\n').toStdString();
    EXPECT_TRUE(watch.sawSigner());
    EXPECT_FALSE(ran.out.contains(QString::fromLatin1(password)));

    const QString apk = folder + QStringLiteral("-rebuilt.apk");
    const std::vector<Row> rows = rowsOf(ran.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().text, QStringLiteral("Built: ") + apk + QStringLiteral(" (signed, verified)"));
    EXPECT_EQ(rows.back().colour, kPaleGreen);
    const QString keystore = m_prog + QStringLiteral("Keys/debug.keystore");
    EXPECT_TRUE(hasRow(rows, QStringLiteral("Made the debug key ") + keystore, kPaleGreen));
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(keystore).permissions() & everyone, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(ran.out.contains(QStringLiteral(R"({"progress":{"step":4,"steps":4,"tool":"apksigner verify"}})")));
    // Nothing of the build is left beside the APK.
    EXPECT_TRUE(QDir(QFileInfo(apk).absolutePath())
                    .entryList({QStringLiteral(".veltrum-build-*")}, QDir::Dirs | QDir::Hidden)
                    .isEmpty());

    const QString again = m_root.filePath(QStringLiteral("again"));
    ASSERT_TRUE(decode(apk, again));
    expectBuiltWithEdits(apk, again, edits);
    if (GetParam().kind == Kind::NeedsFramework) {
        EXPECT_TRUE(readBytes(again + QStringLiteral("/res/values/styles.xml")).contains("com.example.vendorframework"));
        EXPECT_TRUE(readBytes(again + QStringLiteral("/apktool.yml")).contains("\n  - 36\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(, CliBuildRoundTrip,
                         ::testing::Values(RoundTrip{"Plain", Kind::Plain}, RoundTrip{"SplitBase", Kind::SplitBase},
                                           RoundTrip{"NeedsFramework", Kind::NeedsFramework}),
                         [](const auto &info) { return std::string(info.param.name); });

// A key of the user's own, its password from a file or a variable they name:
// it signs, the password is on no command line, and a wrong one is named
// wrong without being shown.
TEST_F(CliBuildTest, OwnKeyPasswordFromFileOrVariableAndAWrongOne)
{
    const QString folder = m_root.filePath(QStringLiteral("app"));
    ASSERT_TRUE(decode(veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk")), folder));
    const QByteArray password = "Own-Key-9f3e";
    const QString keystore = makeKeystore(password);
    const QString passFile = m_root.filePath(QStringLiteral("pass.txt"));
    writeBytes(passFile, password + "\n");
    const QString wrongFile = m_root.filePath(QStringLiteral("wrong.txt"));
    writeBytes(wrongFile, "Not-The-Pass-77\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MY_KS_PASS"), QString::fromLatin1(password));

    const QStringList own{QStringLiteral("build"), folder, QStringLiteral("--keystore"), keystore,
                          QStringLiteral("--alias"), QStringLiteral("release"), QStringLiteral("--force"),
                          QStringLiteral("--jsonl")};
    for (const QStringList &pass : {QStringList{QStringLiteral("--ks-pass-file"), passFile},
                                    QStringList{QStringLiteral("--ks-pass-env"), QStringLiteral("MY_KS_PASS")}}) {
        CommandLineWatch watch(password);
        const Ran ran = runWith(own + pass, environment);
        watch.stop();
        EXPECT_EQ(ran.status, 0) << ran.out.toStdString() << ran.err.toStdString();
        EXPECT_TRUE(watch.leaks().isEmpty()) << watch.leaks().join('\n').toStdString();
        EXPECT_TRUE(watch.sawSigner());
        QString said;
        EXPECT_EQ(toolStatus(QStringLiteral("apksigner"),
                             {QStringLiteral("verify"), QStringLiteral("--print-certs"), folder + QStringLiteral("-rebuilt.apk")},
                             &said),
                  0);
        EXPECT_TRUE(said.contains(QStringLiteral("CN=Own"))) << said.toStdString();
    }
    // No debug key was needed, so none was made.
    EXPECT_FALSE(QFileInfo::exists(m_prog + QStringLiteral("Keys/debug.keystore")));

    const QByteArray before = readBytes(folder + QStringLiteral("-rebuilt.apk"));
    const Ran wrong = run(own + QStringList{QStringLiteral("--ks-pass-file"), wrongFile});
    EXPECT_EQ(wrong.status, 1);
    const std::vector<Row> rows = rowsOf(wrong.out);
    EXPECT_TRUE(hasRow(rows, QStringLiteral("The password is wrong for the keystore ") + keystore, kRed));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().text, QStringLiteral("Finished with errors: apksigner sign"));
    EXPECT_FALSE((wrong.out + wrong.err).contains(QStringLiteral("Not-The-Pass-77")));
    EXPECT_EQ(readBytes(folder + QStringLiteral("-rebuilt.apk")), before);
}

// With neither password option, the password is asked for on the terminal
// and read without its echo: it shows nowhere in what the terminal got.
TEST_F(CliBuildTest, PromptReadsThePasswordWithoutEcho)
{
    const QString folder = m_root.filePath(QStringLiteral("app"));
    ASSERT_TRUE(decode(veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk")), folder));
    const QByteArray password = "Typed-Pass-5150";
    const QString keystore = makeKeystore(password);
    // The program on a pseudo-terminal; the password typed once it asks.
    const QString terminal = QStringLiteral(R"PY(
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], sys.argv[1:])
seen = b''
while b'Password of' not in seen:
    seen += os.read(fd, 1024)
os.write(fd, os.environ['TYPED'].encode() + b'\n')
while True:
    try:
        chunk = os.read(fd, 4096)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
sys.stdout.buffer.write(seen)
sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))
)PY");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TYPED"), QString::fromLatin1(password));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("python3"), {QStringLiteral("-c"), terminal, m_cli, QStringLiteral("build"), folder,
                                              QStringLiteral("--keystore"), keystore, QStringLiteral("--alias"),
                                              QStringLiteral("release")});
    ASSERT_TRUE(process.waitForFinished(300000));
    const QByteArray seen = process.readAll();
    EXPECT_EQ(process.exitCode(), 0) << seen.toStdString();
    EXPECT_TRUE(seen.contains("Password of " + QFile::encodeName(keystore) + ": "));
    EXPECT_FALSE(seen.contains(password)) << seen.toStdString();
    EXPECT_TRUE(seen.contains("(signed, verified)")) << seen.toStdString();
}

// A broken smali file: apktool's own file:line row reaches the rows red, and
// a row of ours names the file by its full path.
TEST_F(CliBuildTest, BrokenSmaliIsNamedByFileAndLine)
{
    const QString folder = m_root.filePath(QStringLiteral("app"));
    ASSERT_TRUE(decode(veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk")), folder));
    const QString smali = folder + QStringLiteral("/smali/com/politedroid/a.smali");
    QByteArray text = readBytes(smali);
    const qsizetype at = text.indexOf("const-string");
    ASSERT_GE(at, 0);
    const int line = int(text.left(at).count('\n')) + 1;
    text.replace(at, qstrlen("const-string"), "const-strang");
    writeBytes(smali, text);

    const Ran ran = run({QStringLiteral("build"), folder, QStringLiteral("--jsonl")});
    EXPECT_EQ(ran.status, 1);
    const std::vector<Row> rows = rowsOf(ran.out);
    EXPECT_TRUE(hasRow(rows, QStringLiteral("com/politedroid/a.smali[%1,").arg(line), kRed)) << ran.out.toStdString();
    EXPECT_TRUE(hasRow(rows, QStringLiteral("Broken smali: %1 line %2,").arg(smali).arg(line), kRed))
        << ran.out.toStdString();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().text, QStringLiteral("Finished with errors: apktool"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("-rebuilt.apk")));
}

// Refused with one red row before any tool starts; whatever was at the
// target stays as it was.
TEST_F(CliBuildTest, RefusedBeforeAnyToolStarts)
{
    const QString folder = m_root.filePath(QStringLiteral("app"));
    const QString yml = folder + QStringLiteral("/apktool.yml");
    const QString target = folder + QStringLiteral("-rebuilt.apk");
    const struct
    {
        const char *name;
        QByteArray yml; // empty: none
        bool earlierTarget;
        QString row;
    } cases[] = {
        {"NoApktoolYml", {}, false, folder + QStringLiteral(" is not a decoded app: it has no apktool.yml.")},
        {"FrameworkMissing", "usesFramework:\n  ids:\n  - 1\n  - 36\n  tag: null\nversion: 2.7.0\n", false,
         QStringLiteral("The resources need the framework of package id 36, which is not installed: add the framework "
                        "APK with Options > Frameworks...")},
        {"TargetExists", "usesFramework:\n  ids:\n  - 1\n  tag: null\n", true,
         target + QStringLiteral(" exists and was not replaced.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QFile::remove(target);
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/smali")));
        if (!c.yml.isEmpty())
            writeBytes(yml, c.yml);
        if (c.earlierTarget)
            writeBytes(target, "earlier APK");
        const Ran ran = run({QStringLiteral("build"), folder, QStringLiteral("--jsonl")});
        EXPECT_EQ(ran.status, 1);
        const std::vector<Row> rows = rowsOf(ran.out);
        ASSERT_EQ(rows.size(), 1u) << ran.out.toStdString();
        EXPECT_TRUE(rows.front().text.startsWith(c.row)) << rows.front().text.toStdString();
        EXPECT_EQ(rows.front().colour, kRed);
        EXPECT_EQ(readBytes(target), c.earlierTarget ? QByteArray("earlier APK") : QByteArray("<unreadable>"));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/build")));
    }
}

TEST_F(CliBuildTest, UsageMistakesAreStatus2)
{
    const QString folder = m_root.path();
    const struct
    {
        QStringList args;
        QString says;
    } mistakes[] = {
        {{folder, QStringLiteral("--keystore"), QStringLiteral("k.p12")}, QStringLiteral("--keystore and --alias go together")},
        {{folder, QStringLiteral("--keystore"), QStringLiteral("k.p12"), QStringLiteral("--alias"), QStringLiteral("a"),
          QStringLiteral("--ks-pass-file"), QStringLiteral("p"), QStringLiteral("--ks-pass-env"), QStringLiteral("P")},
         QStringLiteral("either --ks-pass-file or --ks-pass-env")},
        {{folder, QStringLiteral("--ks-pass-env"), QStringLiteral("P")}, QStringLiteral("needs --keystore")},
        {{folder, QStringLiteral("--no-sign"), QStringLiteral("--keystore"), QStringLiteral("k.p12"),
          QStringLiteral("--alias"), QStringLiteral("a"), QStringLiteral("--ks-pass-env"), QStringLiteral("P")},
         QStringLiteral("--no-sign")},
        // No terminal to ask the password on: the test's standard input is none.
        {{folder, QStringLiteral("--keystore"), QStringLiteral("k.p12"), QStringLiteral("--alias"), QStringLiteral("a")},
         QStringLiteral("give --ks-pass-file FILE or --ks-pass-env VAR")},
        {{m_root.filePath(QStringLiteral("nowhere"))}, QStringLiteral("does not exist")},
    };
    for (const auto &m : mistakes) {
        const Ran ran = run(QStringList{QStringLiteral("build")} + m.args);
        EXPECT_EQ(ran.status, 2) << m.args.join(' ').toStdString();
        EXPECT_TRUE((ran.err + ran.out).contains(m.says)) << ran.err.toStdString() << ran.out.toStdString();
    }
}

// Ctrl-C while apktool works: the tools are ended, no APK nor work folder is
// left, and the APK of an earlier build is untouched.
TEST_F(CliBuildTest, CtrlCLeavesNoHalfApkAndTheEarlierOneIntact)
{
    const QString vendor = m_root.filePath(QStringLiteral("vendor.apk"));
    ASSERT_TRUE(veltrum::test::makeVendorFramework(vendor, 36, QStringLiteral("vendorCornerSize"), 0x24040212u));
    ASSERT_EQ(run({QStringLiteral("framework"), QStringLiteral("add"), vendor}).status, 0);
    const QString folder = m_root.filePath(QStringLiteral("app"));
    ASSERT_TRUE(decode(veltrum::test::fixtureApk(QStringLiteral("SystemWebView-repack.apk")), folder));
    const QString target = folder + QStringLiteral("-rebuilt.apk");
    writeBytes(target, "earlier APK");

    QProcess process;
    process.start(m_cli, {QStringLiteral("build"), folder, QStringLiteral("--force"), QStringLiteral("--jsonl")});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray out;
    while (!out.contains("I: Using Apktool") && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGINT), 0);
    ASSERT_TRUE(process.waitForFinished(60000));
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 1) << out.toStdString();
    EXPECT_TRUE(hasRow(rowsOf(QString::fromUtf8(out)), QStringLiteral("Build stopped by the user: ") + target
                           + QStringLiteral(" was left as it was"), kRed))
        << out.toStdString();
    EXPECT_EQ(readBytes(target), QByteArray("earlier APK"));
    EXPECT_TRUE(QDir(m_root.path()).entryList({QStringLiteral(".veltrum-build-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
    EXPECT_TRUE(veltrum::test::processesMentioning(folder).isEmpty());
}

} // namespace
