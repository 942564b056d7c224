// The tool payload as the program ships it: the embedded archive, the
// recipe's reproducibility, and the real tools behind the launchers.
#include "platform/processgroup.h"
#include "support/testfiles.h"
#include "support/testpaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace veltrum;

namespace {

using veltrum::test::filesBelow;

// exitCode stays -1 when the tool fails to start or does not exit normally, so a crash never reads
// as success.
struct RunResult {
    int exitCode = -1;
    QString output;
};

// Tools are started as the program starts them: argument lists, no shell
// string, standard output and error merged.
RunResult run(const QString &program, const QStringList &args, const QString &workingDir,
              const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(workingDir);
    p.setProcessEnvironment(env);
    // Standard input is the null device, so a tool that asks a question reads end of input instead
    // of waiting forever.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    RunResult r;
    // On a failed start, the output holds Qt's error text and the exit code stays -1, which each
    // caller's exit-code assertion then prints.
    if (!p.waitForStarted(60000)) {
        r.output = p.errorString();
        return r;
    }
    // The 15-minute wait covers slow conversions. Because the channels are merged, the text read
    // afterwards holds everything the tool wrote on standard output and standard error.
    p.waitForFinished(15 * 60 * 1000);
    r.output = QString::fromUtf8(p.readAll());
    // A crash or kill gives -1 rather than whatever exit code the platform reports.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// Both paths lie below the build folder: the unpacked tool folder and the sample APK built with
// the tests.
QString payloadDir() { return test::binaryDir() + QStringLiteral("/payload/Data"); }
QString sampleApk() { return test::binaryDir() + QStringLiteral("/samples/HelloVeltrum.apk"); }

// zip_discard closes the archive without writing anything back, which suits the read-only opens
// below.
struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Returns a null pointer when libzip cannot open the file; the error code is dropped. Callers turn
// null into -1 or false.
ZipPtr openZip(const QString &path)
{
    int error = 0;
    return ZipPtr(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
}

// Reads one whole entry decompressed. Stat gives the size, the buffer is sized to match, and a
// short read or any libzip failure yields nullopt. An empty entry gives an empty array.
std::optional<QByteArray> readEntry(zip_t *z, zip_uint64_t index)
{
    zip_stat_t st;
    if (zip_stat_index(z, index, 0, &st) != 0)
        return std::nullopt;
    zip_file_t *f = zip_fopen_index(z, index, 0);
    if (!f)
        return std::nullopt;
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got != zip_int64_t(st.size))
        return std::nullopt;
    return data;
}

// Classes a converter must deliver: class_defs_size (header offset 0x60,
// little endian) summed over every classes*.dex of the APK.
int dexClassCount(const QString &apk)
{
    ZipPtr z = openZip(apk);
    if (!z)
        return -1;
    int total = 0;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), 0));
        // Only entries whose full name starts with classes and ends in .dex are counted, so
        // classes.dex and classes2.dex count but a dex inside a subfolder is skipped.
        if (!name.startsWith(QLatin1String("classes")) || !name.endsWith(QLatin1String(".dex")))
            continue;
        const std::optional<QByteArray> dex = readEntry(z.get(), zip_uint64_t(i));
        // A dex that cannot be read, or one shorter than 0x70 bytes, makes the whole result -1
        // rather than a partial sum. The test's greater-than-zero assertion then rejects it.
        if (!dex || dex->size() < 0x70)
            return -1;
        const auto *p = reinterpret_cast<const unsigned char *>(dex->constData()) + 0x60;
        // Four bytes are assembled little endian: bytes 0x2A 0x01 0x00 0x00 give 0x12A, which is
        // 298. The top byte is made unsigned before the shift by 24, so it never shifts into the
        // sign of an int.
        total += int(p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24);
    }
    // An APK with no matching entry returns 0, which the caller also rejects.
    return total;
}

// Counts the entries ending in .class, inner classes included, since each is its own entry.
// Returns -1 when the jar cannot be opened.
int jarClassCount(const QString &jar)
{
    ZipPtr z = openZip(jar);
    if (!z)
        return -1;
    int count = 0;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), 0)).endsWith(QLatin1String(".class")))
            ++count;
    return count;
}

// Unpacks every file entry under folder, creating parent folders on the way. Entries ending in /
// are skipped because mkpath makes them. Returns false at the first entry that cannot be read or
// fully written.
bool extractAll(const QString &archive, const QString &folder)
{
    ZipPtr z = openZip(archive);
    if (!z)
        return false;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), 0));
        if (name.endsWith(QLatin1Char('/')))
            continue;
        const std::optional<QByteArray> data = readEntry(z.get(), zip_uint64_t(i));
        const QString path = folder + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!data || !out.open(QIODevice::WriteOnly) || out.write(*data) != data->size())
            return false;
    }
    return true;
}

// Returns an empty string when the file cannot be opened, so the content checks on it fail with a
// message.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A search path with everything of /usr/bin and /bin but Python: java and
// the shell tools stay reachable.
QString pathWithoutPython(const QString &folder)
{
    QDir().mkpath(folder);
    // Each file of /usr/bin and then /bin is linked under its own name. QFile::link does not
    // replace an existing link, so when a name exists in both folders, the /usr/bin one wins.
    for (const QString &dir : {QStringLiteral("/usr/bin"), QStringLiteral("/bin")}) {
        for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files | QDir::System)) {
            const QString name = fi.fileName();
            // Names starting with python or pypy are skipped, which also drops versioned names
            // such as python3.
            if (name.startsWith(QLatin1String("python")) || name.startsWith(QLatin1String("pypy")))
                continue;
            QFile::link(fi.absoluteFilePath(), folder + QLatin1Char('/') + name);
        }
    }
    return folder;
}

// Fixture for the launcher tests. SetUp ends the test early when the payload folder, the dex2jar
// launcher or the sample APK is missing, and each test gets its own temporary folder to use as
// working directory.
class PayloadTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(payloadDir() + QStringLiteral("/dex2jar.sh")).isFile()) << payloadDir().toStdString();
        ASSERT_TRUE(QFileInfo::exists(sampleApk())) << sampleApk().toStdString();
        ASSERT_TRUE(m_tmp.isValid());
    }
    QString tmp(const QString &name) const { return m_tmp.filePath(name); }
    // Launchers are taken from the built payload folder and passed to /bin/sh, so their own
    // execute bit is not required.
    QString launcher(const QString &name) const { return payloadDir() + QLatin1Char('/') + name; }

    QTemporaryDir m_tmp;
};

} // namespace

// The archive compiled into the Qt resources as :/ZIPDATA must match the on-disk Data.zip byte for
// byte, and must be larger than 1,000,000 bytes, so a near-empty archive fails.
TEST(PayloadResource, EmbeddedArchiveIsDataZip)
{
    // The failure message lists the resource root, so a resource under the wrong name shows up.
    EXPECT_TRUE(QDir(QStringLiteral(":/")).entryList().contains(QStringLiteral("ZIPDATA")))
        << QDir(QStringLiteral(":/")).entryList().join(QLatin1Char(' ')).toStdString();
    QFile embedded(QStringLiteral(":/ZIPDATA"));
    QFile onDisk(test::binaryDir() + QStringLiteral("/payload/Data.zip"));
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly));
    ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
    const QByteArray bytes = embedded.readAll();
    EXPECT_GT(bytes.size(), 1000000);
    EXPECT_TRUE(bytes == onDisk.readAll());
}

// Same inputs, same bytes; and the layout the installer relies on: every
// entry under Data/, folders listed, names sorted, Unix modes stored.
TEST(PayloadRecipe, ReproducibleArchiveWithModes)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString recipe = test::sourceDir() + QStringLiteral("/payload/build_payload.py");
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    // The recipe runs twice, into run0 and run1, with the same inputs. Equal SHA-256 digests of
    // the two outputs show that the archive is reproducible.
    QByteArray digests[2];
    for (int i = 0; i < 2; ++i) {
        const QString out = tmp.filePath(QStringLiteral("run%1/Data.zip").arg(i));
        const RunResult r = run(python, {recipe, QStringLiteral("--output"), out}, tmp.path());
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        digests[i] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    EXPECT_EQ(digests[0], digests[1]);

    // The layout checks read the run0 archive only.
    ZipPtr z = openZip(tmp.filePath(QStringLiteral("run0/Data.zip")));
    ASSERT_TRUE(z);
    std::map<QString, unsigned> modes;
    QString previous;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), 0));
        EXPECT_TRUE(name.startsWith(QLatin1String("Data/"))) << name.toStdString();
        // Names must strictly increase. The empty starting value sorts before the first name, and
        // a duplicate name fails just as an out-of-order one does.
        EXPECT_LT(previous, name);
        previous = name;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        ASSERT_EQ(zip_file_get_external_attributes(z.get(), zip_uint64_t(i), 0, &system, &attributes), 0);
        EXPECT_EQ(system, ZIP_OPSYS_UNIX);
        // The Unix mode sits in the high 16 bits of the external attributes; 07777 keeps the
        // permission, setuid, setgid and sticky bits and drops the file type. Example: 0x81ED0000
        // gives 0x81ED, which is octal 0100755, masked to 0755.
        modes[name] = (attributes >> 16) & 07777;
    }
    // Folders and the two launchers must be 0755 and data files 0644. Entries not listed here may
    // exist with any mode.
    const std::map<QString, unsigned> expected = {
        {QStringLiteral("Data/"), 0755},
        {QStringLiteral("Data/lib/"), 0755},
        {QStringLiteral("Data/framework/"), 0755},
        {QStringLiteral("Data/dex2jar.sh"), 0755},
        {QStringLiteral("Data/jad"), 0755},
        {QStringLiteral("Data/apktool.jar"), 0644},
        {QStringLiteral("Data/framework/1.apk"), 0644},
        {QStringLiteral("Data/lib/procyon.jar"), 0644},
        {QStringLiteral("Data/lib/enjarify/main.py"), 0644},
        {QStringLiteral("Data/lib/NOTICE"), 0644},
        {QStringLiteral("Data/lib/LICENSE-apktool.txt"), 0644},
        {QStringLiteral("Data/lib/LICENSE-enjarify.txt"), 0644},
        {QStringLiteral("Data/lib/LICENSE-libprocyon-java.txt"), 0644},
    };
    // ASSERT stops at the first listed name missing from the archive, before modes[name] would
    // insert a zero for it.
    for (const auto &[name, mode] : expected) {
        ASSERT_TRUE(modes.count(name)) << name.toStdString();
        EXPECT_EQ(modes[name], mode) << name.toStdString();
    }
    // No compiled Python cache may ship, whatever its mode.
    for (const auto &[name, mode] : modes)
        EXPECT_FALSE(name.contains(QLatin1String("__pycache__"))) << name.toStdString();
}

// Class counts: the converter must deliver every class of every dex.
struct Dex2JarCase {
    // Used as the test name suffix and as the printed parameter.
    const char *label;
    bool fixture; // else the sample
    const char *apk;
    const char *copyAs; // name the APK is converted under, relative to the working folder
};

// Prints only the label, so gtest shows the case name instead of the raw bytes of the struct.
void PrintTo(const Dex2JarCase &c, std::ostream *os) { *os << c.label; }

// Built on PayloadTools, so every case gets the same SetUp checks and its own temporary folder.
class Dex2JarTest : public PayloadTools, public ::testing::WithParamInterface<Dex2JarCase> {};

TEST_P(Dex2JarTest, JarHoldsEveryClassOfTheDex)
{
    const Dex2JarCase &c = GetParam();
    const QString source = c.fixture ? test::fixtureApk(QString::fromUtf8(c.apk)) : sampleApk();
    const QString name = QString::fromUtf8(c.copyAs);
    // The expected count comes from the dex headers of the source APK. Zero or -1 stops the test,
    // since zero would also match an empty jar.
    const int expected = dexClassCount(source);
    ASSERT_GT(expected, 0);
    ASSERT_TRUE(QFile::copy(source, tmp(name)));

    // The name is passed relative to m_tmp as a single argument, with no shell between the test
    // and the launcher.
    const RunResult r = run(QStringLiteral("/bin/sh"), {launcher(QStringLiteral("dex2jar.sh")), name}, m_tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    // The jar name is the argument up to its last dot, plus _dex2jar.jar. "hello" has no dot and
    // gives hello_dex2jar.jar; the awkward name loses only .apk.
    QString base = name;
    if (base.contains(QLatin1Char('.')))
        base.truncate(base.lastIndexOf(QLatin1Char('.')));
    const QString jar = tmp(base + QStringLiteral("_dex2jar.jar"));
    ASSERT_TRUE(QFileInfo::exists(jar)) << filesBelow(m_tmp.path()).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(jarClassCount(jar), expected) << r.output.toStdString();
    // The jar was written under another name first; nothing of that is left,
    // and the jar has the mode any new file gets.
    EXPECT_EQ(filesBelow(m_tmp.path()).size(), 2) << filesBelow(m_tmp.path()).join(QLatin1Char('|')).toStdString();
    // umask can only be read by setting it, so it is set to 0 and the old mask is restored at
    // once. With a mask of 022, the jar must be 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(jar).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    // The launcher's summary must report exactly the dex class count and zero errors.
    EXPECT_TRUE(r.output.contains(QStringLiteral("%1 classes translated successfully, 0 classes had errors").arg(expected)))
        << r.output.toStdString();
}

// The last argument names each instance after its label, so gtest names read like
// Apks/Dex2JarTest.JarHoldsEveryClassOfTheDex/fixture.
INSTANTIATE_TEST_SUITE_P(Apks, Dex2JarTest,
    ::testing::Values(
        Dex2JarCase{"fixture", true, "org.dyndns.fules.ck_20.apk", "org.dyndns.fules.ck_20.apk"},
        // Blanks, quotes, $, ; and backticks, and a leading dash that must not pass for an option.
        Dex2JarCase{"awkwardName", false, nullptr, "-x my \"app\" 'v1' $HOME;`true`.apk"},
        // enjarify reads a file not named *.apk as a bare dex; the launcher must not.
        Dex2JarCase{"noExtension", false, nullptr, "hello"}),
    [](const ::testing::TestParamInfo<Dex2JarCase> &info) { return std::string(info.param.label); });

TEST_F(PayloadTools, Dex2JarFailuresSayWhyAndLeaveNoJar)
{
    // An APK without any dex, and a jar left from an earlier run beside it.
    ASSERT_TRUE(QFile::copy(test::fixtureApk(QStringLiteral("org.sajeg.fallingblocks_3.apk")), tmp(QStringLiteral("blocks.apk"))));
    // A stale jar sits under the name the conversion would produce, and the failed run must remove
    // it.
    QFile stale(tmp(QStringLiteral("blocks_dex2jar.jar")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    RunResult r = run(QStringLiteral("/bin/sh"), {launcher(QStringLiteral("dex2jar.sh")), QStringLiteral("blocks.apk")}, m_tmp.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains(QStringLiteral("holds no classes*.dex"))) << r.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale.fileName()));

    // No Python 3 on the search path.
    ASSERT_TRUE(QFile::copy(sampleApk(), tmp(QStringLiteral("hello.apk"))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PATH holds only links, created inside the temporary folder, so the launcher must stop with
    // its own message about Python.
    env.insert(QStringLiteral("PATH"), pathWithoutPython(tmp(QStringLiteral("bin"))));
    r = run(QStringLiteral("/bin/sh"), {launcher(QStringLiteral("dex2jar.sh")), QStringLiteral("hello.apk")}, m_tmp.path(), env);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains(QStringLiteral("no Python 3 found"))) << r.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp(QStringLiteral("hello_dex2jar.jar"))));

    // Not an archive and not a dex.
    QFile junk(tmp(QStringLiteral("junk.apk")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no apk");
    junk.close();
    // Plain text named .apk; the output only has to contain the word failed.
    r = run(QStringLiteral("/bin/sh"), {launcher(QStringLiteral("dex2jar.sh")), QStringLiteral("junk.apk")}, m_tmp.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains(QStringLiteral("failed"))) << r.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp(QStringLiteral("junk_dex2jar.jar"))));
    // Nor is anything left that enjarify began to write.
    EXPECT_EQ(filesBelow(m_tmp.path()).filter(QStringLiteral("_dex2jar.jar")), QStringList());
}

// Stop, as the decompile job's runner does it (SIGTERM to the launcher's
// process group, SIGKILL after the grace), while the conversion is under way:
// an earlier run's jar stays as it was, and no empty or half jar is left.
TEST_F(PayloadTools, Dex2JarStoppedLeavesTheEarlierJarAndNoHalfOne)
{
    ASSERT_TRUE(QFile::copy(test::fixtureApk(QStringLiteral("org.dyndns.fules.ck_20.apk")), tmp(QStringLiteral("game.apk"))));
    const QString earlier = tmp(QStringLiteral("game_dex2jar.jar"));
    test::writeBytes(earlier, "earlier jar");
    // Listing taken before the run. After the stop, the folder must match it exactly, so any jar
    // or temporary file left behind fails the test.
    const QStringList before = filesBelow(m_tmp.path());
    // enjarify holds its output open: the conversion is under way.
    const auto converting = [this] {
        // The canonical path is used because /proc/<pid>/fd links show resolved paths; a temporary
        // folder reached through a symlink would otherwise never match.
        const QString output = QFileInfo(m_tmp.path()).canonicalFilePath() + QLatin1Char('/');
        // Open descriptors of every process are scanned. A descriptor folder that cannot be listed
        // yields no entries and is passed over.
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const QDir fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
            for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System)) {
                const QString target = fd.symLinkTarget();
                // Any open file under the temporary folder whose name contains _dex2jar.jar
                // counts, whether it is the final jar name or another one.
                if (target.startsWith(output) && target.contains(QLatin1String("_dex2jar.jar")))
                    return true;
            }
        }
        return false;
    };

    QProcess process;
    process.setWorkingDirectory(m_tmp.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The launcher leads its own process group, so EndProcessGroup can signal it together with
    // every process it starts.
    process.setChildProcessModifier(platform::BecomeProcessGroupLeader);
    process.start(QStringLiteral("/bin/sh"), {launcher(QStringLiteral("dex2jar.sh")), QStringLiteral("game.apk")});
    ASSERT_TRUE(process.waitForStarted());
    // Polls every 5 ms until the output is open or the launcher exits; the loop has no body, since
    // both checks sit in the condition.
    while (!converting() && !process.waitForFinished(5)) {
    }
    // If the launcher has already ended, the conversion finished before it could be stopped, and
    // the test fails with its output.
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAll().toStdString();
    platform::EndProcessGroup(process, process.processId(), std::chrono::milliseconds(1000));

    EXPECT_EQ(filesBelow(m_tmp.path()), before);
    EXPECT_EQ(test::readBytes(earlier), QByteArray("earlier jar"));
}

// The sample through all three tools, as the decompile job runs them.
TEST_F(PayloadTools, SampleThroughApktoolDex2JarAndJad)
{
    const QString home = tmp(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    // HOME points to an empty folder and XDG_DATA_HOME is removed, so any file apktool writes
    // under the user's home lands where the checks below can see it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));

    // apktool, run from the tool folder, finds the framework there.
    RunResult r = run(QStringLiteral("java"),
        {QStringLiteral("-jar"), QStringLiteral("apktool.jar"), QStringLiteral("d"), QStringLiteral("-p"),
         QStringLiteral("framework"), QStringLiteral("-o"), tmp(QStringLiteral("decoded")), sampleApk()},
        payloadDir(), env);
    // The relative apktool.jar and -p framework both resolve against payloadDir, the working
    // directory passed to run. The output must name framework/1.apk as the framework used.
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("framework/1.apk"))) << r.output.toStdString();
    const QString manifest = readText(tmp(QStringLiteral("decoded/AndroidManifest.xml")));
    EXPECT_TRUE(manifest.startsWith(QLatin1String("<?xml"))) << manifest.left(200).toStdString();
    EXPECT_TRUE(manifest.contains(QLatin1String("package=\"org.veltrum.hello\"")));
    EXPECT_TRUE(manifest.contains(QLatin1String("android:name=\"org.veltrum.hello.MainActivity\"")));
    // Neither ordinary files nor hidden entries may appear in the temporary home.
    EXPECT_TRUE(filesBelow(home).isEmpty()) << filesBelow(home).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // dex2jar, given the APK copy's full path.
    ASSERT_TRUE(QDir().mkpath(tmp(QStringLiteral("out"))));
    ASSERT_TRUE(QFile::copy(sampleApk(), tmp(QStringLiteral("out/HelloVeltrum.apk"))));
    // The APK is given by full path, and the jar lands beside it in out/, not in the working
    // folder.
    r = run(QStringLiteral("/bin/sh"), {launcher(QStringLiteral("dex2jar.sh")), tmp(QStringLiteral("out/HelloVeltrum.apk"))}, m_tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    // The extraction folder has a blank in its name, which the jad pattern must survive.
    const QString classes = tmp(QStringLiteral("out/Hello classes"));
    ASSERT_TRUE(extractAll(tmp(QStringLiteral("out/HelloVeltrum_dex2jar.jar")), classes));

    // jad: the pattern arrives unexpanded, -d is relative to the working folder.
    struct JadCase {
        QStringList options;
        QString outFolder;
        QStringList files;
    };
    // In the first case, -r with -dsrc keeps package folders under src, relative to m_tmp. In the
    // second there is no -r, so the files land flat in "flat out", a folder whose name has a
    // blank.
    const JadCase cases[] = {
        {{QStringLiteral("-o"), QStringLiteral("-r"), QStringLiteral("-sjava"), QStringLiteral("-dsrc")},
         QStringLiteral("src"),
         {QStringLiteral("org/veltrum/hello/Counter.java"), QStringLiteral("org/veltrum/hello/MainActivity.java")}},
        {{QStringLiteral("-o"), QStringLiteral("-stxt"), QStringLiteral("-dflat out")},
         QStringLiteral("flat out"),
         {QStringLiteral("Counter.txt"), QStringLiteral("MainActivity.txt")}},
    };
    for (const JadCase &c : cases) {
        // Options come first and the pattern is the last argument, as one literal string.
        r = run(QStringLiteral("/bin/sh"),
            QStringList{launcher(QStringLiteral("jad"))} + c.options + QStringList{classes + QStringLiteral("/**/*.class")},
            m_tmp.path());
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
        // Counter$Step lives inside Counter.java alone.
        EXPECT_EQ(r.output.count(QStringLiteral("Decompiling ")), 2) << r.output.toStdString();
        EXPECT_EQ(filesBelow(tmp(c.outFolder)), c.files);
    }
    // Counter.java from the -r case must hold the package line, a switch, a loop, the nested Step
    // class and its construction.
    const QString counter = readText(tmp(QStringLiteral("src/org/veltrum/hello/Counter.java")));
    EXPECT_TRUE(counter.contains(QLatin1String("package org.veltrum.hello;")));
    EXPECT_TRUE(counter.contains(QLatin1String("switch"))) << counter.toStdString();
    EXPECT_TRUE(counter.contains(QLatin1String("for ("))) << counter.toStdString();
    EXPECT_TRUE(counter.contains(QLatin1String("public static class Step"))) << counter.toStdString();
    EXPECT_TRUE(counter.contains(QLatin1String("new Step("))) << counter.toStdString();
    EXPECT_TRUE(readText(tmp(QStringLiteral("src/org/veltrum/hello/MainActivity.java"))).contains(QLatin1String("\"Hello from Veltrum\"")));

    // Nothing to decompile is an error with a reason, not a silent success.
    ASSERT_TRUE(QDir().mkpath(tmp(QStringLiteral("empty"))));
    // The pattern points into an empty folder and so matches no file.
    r = run(QStringLiteral("/bin/sh"),
        {launcher(QStringLiteral("jad")), QStringLiteral("-o"), QStringLiteral("-r"), QStringLiteral("-sjava"),
         QStringLiteral("-dsrc2"), tmp(QStringLiteral("empty")) + QStringLiteral("/**/*.class")},
        m_tmp.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains(QStringLiteral("no class files"))) << r.output.toStdString();
}
