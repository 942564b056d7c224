#include "pipeline/decompilejob.h"
#include "pipeline/timestamp.h"
#include "support/testfiles.h"
#include "support/zipcraft.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <optional>

#include <sys/stat.h>

using namespace veltrum::pipeline;
using namespace std::chrono_literals;

namespace {

// Stand-ins for the three tools. They behave as the real ones do towards the
// job (where they write, what they take, how they report progress, the
// private mode the decompiler gave its sources) and obey
// STANDIN_HANG (a comma-separated list), so that a test can hold tools while
// it presses Stop, and STANDIN_FAIL, so that one of them fails after it
// wrote part of its result. A held dex2jar has already
// opened its jar, as enjarify does before it converts anything.
// With -e<folder> (a tool folder that orders the app's own code first), it
// writes the app's classes (STANDIN_OWN_JAR) and the run's list there before
// it goes on: the library package is lib.
const QByteArray kDex2jar = R"SH(printf '%s\n' "$*" > "$STANDIN_PIDS/dex2jar.args"
early=
while [ $# -gt 1 ]; do case $1 in -e*) early=${1#-e} ;; esac; shift; done
input=$1
dir=$(dirname -- "$input"); name=$(basename -- "$input")
case $name in *.*) base=${name%.*} ;; *) base=$name ;; esac
jar=$dir/${base}_dex2jar.jar
echo "2 classes processed"
echo "dex2jar on $name"
if [ -n "$early" ]; then
    printf 'lib\n!lib.own\n' > "$early/libraries.txt"; cp -- "$STANDIN_OWN_JAR" "$early/own.jar"
    echo "the app's own classes are ready: 1 classes in $early/own.jar; ${STANDIN_LIBRARY_CLASSES:-1} library classes follow"
fi
case ,$STANDIN_HANG, in *,dex2jar,*) : > "$jar"; echo $$ > "$STANDIN_PIDS/dex2jar.pid"; echo "dex2jar running"; sleep 60 ;; esac
# STANDIN_WAIT: dex2jar goes on once the test has seen what it waits for.
if [ -n "$STANDIN_WAIT" ]; then i=0; while [ ! -e "$STANDIN_PIDS/dex2jar.go" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done; fi
case $name:$STANDIN_FAIL in *noclasses*|*:dex2jar) rm -f -- "$jar"; echo "no classes.dex"; exit 1 ;; esac
cp -- "$STANDIN_JAR" "$jar"
)SH";

// STANDIN_FAIL=framework: the resources need a framework that is not
// installed (resources=another resource failure; framework-twice: -r fails too).
// STANDIN_FAIL=smali2: baksmali cannot read classes2.dex, in apktool and alone.
const QByteArray kJava = R"SH(# java -Xmx512m -jar apktool.jar d [-r|-s] -p framework -o OUT APK
#   or java -Xmx512m -cp apktool.jar org.jf.baksmali.Main d DEX -o OUT
here=$(dirname -- "$0")
printf '%s\n' "$*" >> "$here/java.log"
[ -f apktool.jar ] || { echo "not run from the tool folder"; exit 2; }
if [ "$1 $2 $3 $4 $5" = "-Xmx512m -cp apktool.jar org.jf.baksmali.Main d" ]; then
    [ "$(basename -- "$6")" = classes2.dex ] && { echo "Exception: bad utf-8 byte 00 at offset 00002529"; exit 1; }
    mkdir -p "$8/a" && echo ".class La/A;" > "$8/a/A.smali"; exit 0
fi
[ "$1 $2 $3 $4" = "-Xmx512m -jar apktool.jar d" ] || { echo "unexpected: $*"; exit 2; }
raw=; nosmali=; while [ $# -gt 0 ]; do case $1 in -o) out=$2; shift ;; -r) raw=1 ;; -s) nosmali=1 ;; esac; last=$1; shift; done
if [ -n "$nosmali" ]; then
    mkdir -p "$out/res/values" && echo '<manifest/>' > "$out/AndroidManifest.xml" && : > "$out/apktool.yml"
    printf 'dex1' > "$out/classes.dex"; printf 'dex2' > "$out/classes2.dex"; echo "I: Copying raw classes.dex file..."; exit 0
fi
if [ "$STANDIN_FAIL" = smali2 ]; then
    mkdir -p "$out/res/values" "$out/smali" && echo '<manifest/>' > "$out/AndroidManifest.xml"
    echo "I: Baksmaling classes.dex..."; echo "I: Baksmaling classes2.dex..."
    echo 'Exception in thread "main" java.lang.IllegalArgumentException: bad utf-8 byte 00 at offset 00002529'; exit 1
fi
case ,$STANDIN_HANG, in *,apktool,*) echo $$ > "$STANDIN_PIDS/apktool.pid"; echo "apktool running"; sleep 60 ;; esac
[ -f "$last" ] || { echo "no such apk: $last"; exit 1; }
if [ "$STANDIN_FAIL" = apktool ]; then mkdir -p "$out/half"; echo "apktool failed"; exit 1; fi
if [ -n "$raw" ]; then
    [ "$STANDIN_FAIL" = framework-twice ] && { echo "raw copy failed"; exit 1; }
    mkdir -p "$out/res" "$out/smali" && printf 'binary' > "$out/AndroidManifest.xml" && : > "$out/resources.arsc"
    echo "I: Copying raw resources..."; echo "I: Baksmaling classes.dex..."; exit 0
fi
case $STANDIN_FAIL in
framework*) mkdir -p "$out/res" && echo '<manifest/>' > "$out/AndroidManifest.xml"
    echo "Can't find framework resources for package of id: 36. You must install proper framework files, see project website for more info."; exit 1 ;;
resources) printf '%s\n' 'Exception in thread "main" brut.androlib.AndrolibException: Could not decode arsc file' \
    '	at brut.androlib.res.decoder.ARSCDecoder.decode(ARSCDecoder.java:52)'; exit 1 ;;
esac
mkdir -p "$out/res/values" "$out/smali" && echo '<manifest/>' > "$out/AndroidManifest.xml"
# STANDIN_TABLE: the resource table of package a.b, with the manifest that names it.
if [ -n "$STANDIN_TABLE" ]; then
    echo '<manifest package="a.b"/>' > "$out/AndroidManifest.xml"; printf '%s' "$STANDIN_TABLE" > "$out/res/values/public.xml"
fi
echo "I: Using Apktool on $(basename -- "$last")"
echo "I: Baksmaling classes.dex..."
)SH";

const QByteArray kJad = R"SH(# jad -o -r -sjava -d<dir> [-x<list> | -i<list>] [-c<cache>] <folder>/**/*.class
# A list's first line names the one library package of these tests.
# The job's question whether jad knows the cache: -c alone. STANDIN_OLD_JAD
# answers as a jad from before the cache did.
if [ $# -eq 1 ]; then
    case $1 in -c*) [ -n "$STANDIN_OLD_JAD" ] && echo "jad: unknown option $1"; echo "usage: jad [-o] <folder>/**/*.class"; exit 2 ;; esac
fi
printf '%s\n' "$*" > "$STANDIN_PIDS/jad.args"
printf '%s\n' "$*" >> "$STANDIN_PIDS/jad.calls"
skip=; only=
while [ $# -gt 0 ]; do case $1 in -d*) dest=${1#-d} ;; -c*) cache=${1#-c} ;;
    -x*) [ -f "${1#-x}" ] && skip=$(head -n 1 "${1#-x}") ;; -i*) only=$(head -n 1 "${1#-i}") ;;
    -*) ;; *) pattern=$1 ;; esac; shift; done
# One new entry of 100 bytes, used now.
[ -n "$cache" ] && mkdir -p "$cache/ff" && head -c 100 /dev/zero > "$cache/ff/ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
root=${pattern%%/\*\*/*}
echo "jad on $pattern"
case ,$STANDIN_HANG,$only in *,jad,*|*,jad-libraries,*lib) echo $$ > "$STANDIN_PIDS/jad.pid"; echo "jad running"; sleep 60 ;; esac
if [ "$STANDIN_FAIL" = jad ]; then mkdir -p "$dest/half" && echo "half" > "$dest/half/Half.java"; echo "jad failed"; exit 1; fi
echo "jad: $(find "$root" -name '*.class' | wc -l) classes to decompile in 1 batches (1 Java processes, heap 64 MB each)"
[ -n "$STANDIN_OOM" ] && echo "jad: batch 1 of 1 ran out of memory (Java heap 64 MB, set VELTRUM_JAVA_HEAP_MB to change it); 1 classes given up"
find "$root" -name '*.class' | while IFS= read -r f; do
    rel=${f#"$root"/}
    case $rel in "$skip"/*) continue ;; esac
    [ -n "$only" ] && case $rel in "$only"/*) ;; *) continue ;; esac
    echo "Decompiling ${rel%.class}..."; mkdir -p "$dest/$(dirname -- "$rel")"
    printf '%s\n' "${STANDIN_SOURCE:-class}" > "$dest/${rel%.class}.java"
    chmod 600 "$dest/${rel%.class}.java"
done
)SH";

// A JobHost that keeps every call the job makes in public fields, so a test can check afterwards
// what the user would have seen. events records, in order and as short words, the calls that carry
// no data, which lets one list compare the whole sequence of banner, clear, button and fit calls.
class RecordingHost : public JobHost
{
public:
    void appendRow(const OutputLine &row) override { rows.push_back(row); }
    // Logging "clear" matters as much as the clearing: a run that never starts, such as one given
    // a missing APK, must leave both the earlier rows and an empty events list.
    void clearRows() override { rows.clear(); events << QStringLiteral("clear"); }
    void fitExtent() override { events << QStringLiteral("fit"); }
    // Records the question text and replies with `answer`, false by default, so a host a test has
    // not changed declines any overwrite.
    bool confirm(const QString &text) override { confirms << text; return answer; }
    void warn(const QString &text) override { warnings << text; }
    void startBanner() override { banner = true; events << QStringLiteral("banner on"); }
    void stopBanner() override { banner = false; events << QStringLiteral("banner off"); }
    // Logged as "disabled" or "enabled" so tests can check that the button is off while the tools
    // work and on again once the run ends.
    void setDecompileEnabled(bool on) override
    {
        enabled = on;
        events << (on ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    }
    // Every update is kept in arrival order, so tests can inspect the first, the last, and any
    // combined one in between.
    void setProgress(const JobProgress &now) override { progress.push_back(now); }
    void setLog(const QStringList &lines) override { log = lines; }
    // The job calls pump while it waits on its tools. onPump is the only hook a test has during a
    // run; tests use it to set the stop flag or to write the go file that a waiting dex2jar script
    // polls for.
    void pump() override { if (onPump) onPump(*this); }

    // A substring search over every row's text; tests use it to notice a tool's "running" row or
    // to check that a message appeared anywhere.
    bool anyRowContains(const QString &text) const
    {
        for (const OutputLine &row : rows)
            if (row.text.contains(text))
                return true;
        return false;
    }

    // Every row the job appended since the last clearRows, in order; tests may also pre-fill it to
    // see whether a run keeps or clears it.
    std::vector<OutputLine> rows;
    std::vector<JobProgress> progress;
    QStringList events, confirms, warnings;
    // Optional, so a test can tell "setLog was never called" apart from "called with no lines".
    std::optional<QStringList> log;
    bool banner = false;
    bool enabled = true;
    // The reply confirm gives; tests set it to true to allow an overwrite.
    bool answer = false;
    // Empty by default, in which case pump does nothing.
    std::function<void(RecordingHost &)> onPump;
};

// Path -> content hash of every file below folder (folders as "dir").
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    // Keyed by the path relative to the folder, so two snapshots are equal only when the same
    // paths exist with the same SHA-1 of their contents. Folders map to "dir", so an added or
    // removed empty folder also makes a difference.
    std::map<QString, QByteArray> files;
    // Hidden and System bring in dot files, the .run- work folders and links, which a plain
    // listing would leave out.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            files[rel] = "dir";
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            files[rel] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        }
    }
    return files;
}

// Builds, in a fresh temporary directory, an executable folder prog/ with its tool folder
// prog/Data, an output folder, an apps folder and a bin folder for java, and points the scripts at
// their jar and their report folder through the environment.
class DecompileJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The executable folder ends in a slash; the tools live in its Data subfolder, where
        // dex2jar.sh, jad, apktool.jar, lib and framework are placed below.
        m_exe = m_root.filePath(QStringLiteral("prog")) + QLatin1Char('/');
        m_tools = m_exe + QStringLiteral("Data");
        m_out = m_root.filePath(QStringLiteral("out"));
        m_apps = m_root.filePath(QStringLiteral("apps"));
        const QString bin = m_root.filePath(QStringLiteral("bin"));
        // With the three files written below, these make five entries in the tool folder; several
        // tests count its entries against 5 to show that a run left no work folder behind.
        for (const QString &dir : {m_tools + QStringLiteral("/lib"), m_tools + QStringLiteral("/framework"),
                                   m_out, m_apps, bin})
            ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(veltrum::test::writeScript(m_tools + QStringLiteral("/dex2jar.sh"), kDex2jar));
        ASSERT_TRUE(veltrum::test::writeScript(m_tools + QStringLiteral("/jad"), kJad));
        // java lives in bin, which is put first on PATH below, so every java call the job makes
        // for apktool or baksmali reaches this script.
        ASSERT_TRUE(veltrum::test::writeScript(bin + QStringLiteral("/java"), kJava));
        // Only the file's presence matters: the java script refuses to run unless apktool.jar lies
        // in its working folder, which checks that the job starts apktool from the tool folder.
        writeFile(m_tools + QStringLiteral("/apktool.jar"), "apktool");
        writeFile(m_tools + QStringLiteral("/lib/enjarify.py"), "lib");
        writeFile(m_tools + QStringLiteral("/framework/1.apk"), "framework");
        m_jar = m_root.filePath(QStringLiteral("stand-in.jar"));
        // Two classes, one in a package and one at the top, give the two Java files that
        // doneRow(2) and the layout checks expect.
        makeJar(m_jar, {"a/b/C.class", "D.class"});

        // Saved so TearDown can restore PATH for the tests that follow in the same process.
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + m_oldPath);
        qputenv("STANDIN_JAR", m_jar.toLocal8Bit());
        // The folder where the scripts write their args, pid, calls and go files, and where
        // alive() looks for pid files.
        qputenv("STANDIN_PIDS", m_root.path().toLocal8Bit());
        // The switches are cleared at the start as well, so a value inherited from the shell or
        // left by another test cannot change this one; each test sets only what it needs.
        qunsetenv("STANDIN_HANG");
        qunsetenv("STANDIN_FAIL");
        qunsetenv("STANDIN_OOM");
        qunsetenv("STANDIN_TABLE");
        qunsetenv("STANDIN_SOURCE");
        qunsetenv("STANDIN_WAIT");
        qunsetenv("STANDIN_OLD_JAD");
        qunsetenv("STANDIN_OWN_JAR");
        qunsetenv("STANDIN_LIBRARY_CLASSES");
    }

    // Restores PATH and clears every switch, since the environment is shared by all tests of the
    // process.
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        qunsetenv("STANDIN_HANG");
        qunsetenv("STANDIN_FAIL");
        qunsetenv("STANDIN_OOM");
        qunsetenv("STANDIN_TABLE");
        qunsetenv("STANDIN_SOURCE");
        qunsetenv("STANDIN_WAIT");
        qunsetenv("STANDIN_OLD_JAD");
        qunsetenv("STANDIN_OWN_JAR");
        qunsetenv("STANDIN_LIBRARY_CLASSES");
    }

    // Truncates an existing file. If the open fails, the assertion ends only this helper, not the
    // calling test.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
    }

    // Each class stored with the mode enjarify gives it, 0775.
    static void makeJar(const QString &path, const QStringList &entries)
    {
        // Python's zipfile is used because it lets each entry carry a Unix mode in the top 16 bits
        // of external_attr, here a regular file with 0775. The test therefore needs python3 and
        // fails if python3 exits with anything but 0.
        QStringList args{QStringLiteral("-c"),
                         QStringLiteral("import sys, zipfile\n"
                                        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                        "    for n in sys.argv[2:]:\n"
                                        "        i = zipfile.ZipInfo(n); i.external_attr = 0o100775 << 16\n"
                                        "        z.writestr(i, b'\\xca\\xfe\\xba\\xbe')\n"),
                         path};
        // The entries follow the jar path, so the script reads them as sys.argv[2:].
        args += entries;
        ASSERT_EQ(QProcess::execute(QStringLiteral("python3"), args), 0);
    }

    // An APK as far as the job can tell: a manifest and a dex file whose
    // header claims two classes.
    static void writeApk(const QString &path)
    {
        // 0x70 + 2 * 32 = 176 zero bytes, of which only the first eight and the byte at 0x60 are
        // set. That byte is the count the header claims, and the progress test later sees it as "0
        // / 2 classes converted".
        QByteArray dex(0x70 + 2 * 32, '\0');
        dex.replace(0, 8, QByteArray("dex\n035\0", 8));
        dex[0x60] = 2;
        // Entries are stored, not compressed.
        veltrum::test::ZipCraft zip;
        zip.addStored("AndroidManifest.xml", "<manifest/>");
        zip.addStored("classes.dex", dex);
        ASSERT_TRUE(zip.save(path)) << path.toStdString();
    }

    // Writes the APK anew at each call, so using the same name again replaces the earlier file. A
    // read-only file at that path would make the write fail, which is why the umask test makes the
    // APK writable again after each run.
    QString apk(const QString &name)
    {
        const QString path = m_apps + QLatin1Char('/') + name;
        writeApk(path);
        return path;
    }

    // Defaults to overwriting and to m_out as the output field.
    JobOutcome run(const QString &apkPath, bool overwrite = true, const QString &outputField = {})
    {
        return runWith(host, apkPath, overwrite, outputField);
    }

    JobOutcome runWith(JobHost &jobHost, const QString &apkPath, bool overwrite = true,
                       const QString &outputField = {})
    {
        // Every request field comes from a fixture member, so a test sets those members before
        // calling run. They keep their values from one case of a test to the next.
        DecompileRequest request;
        request.apkPath = apkPath;
        // A null string means "use m_out", so a caller could still pass an empty but non-null
        // field on purpose.
        request.outputField = outputField.isNull() ? m_out : outputField;
        request.executableFolder = m_exe;
        request.overwriteDirectory = overwrite;
        request.decompileLibraries = m_decompileLibraries;
        request.nameResourceIds = m_nameResourceIds;
        request.cacheFolder = m_cacheFolder;
        request.cacheLimitBytes = m_cacheLimit;
        // The job receives the same m_stop that pump callbacks and StoppingHost set; m_alongside
        // decides whether apktool works while dex2jar does or after it.
        DecompileJob job(jobHost, m_stop, JobTiming{100ms, 20000ms, m_alongside});
        // Synchronous: returns only once the run has ended, so every check after it sees the
        // finished state.
        return job.run(request);
    }

    // Whether the process whose pid the named script wrote is still running. A missing pid file, a
    // pid of 0 or less, or no /proc entry counts as not alive. Otherwise the state letter after
    // the command name in /proc/<pid>/stat is read. The name sits in parentheses and may itself
    // hold ')', so the last ')' is used, and the state is two characters after it. "Z", a process
    // that has ended but was not yet reaped, also counts as dead.
    bool alive(const QString &tool)
    {
        QFile file(m_root.filePath(tool + QStringLiteral(".pid")));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const pid_t pid = pid_t(file.readAll().trimmed().toLongLong());
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        // For the text "1234 (sh) S ...", lastIndexOf(')') is 8 and mid(10, 1) is "S", so the
        // process counts as alive.
        return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
    }

    // Deleted with everything in it when the fixture is destroyed.
    QTemporaryDir m_root;
    QString m_exe, m_tools, m_out, m_apps, m_jar;
    QByteArray m_oldPath;
    // Set by pump callbacks or by a host and read by the running job. Tests that run more than
    // once reset it between runs.
    std::atomic_bool m_stop{false};
    bool m_alongside = true;
    bool m_decompileLibraries = true;
    bool m_nameResourceIds = true;
    // Empty by default, so no cache folder reaches the tools; m_cacheLimit goes with it.
    QString m_cacheFolder;
    qint64 m_cacheLimit = 0;
    RecordingHost host;
};

// One expected row: an exact text, a time stamp + text, a text that matches a
// pattern as a whole, or the tool's own rows (one or more rows of colour 0
// that contain the text).
struct Expected
{
    // Exact compares both text and colour. Stamped expects a time-stamp prefix and then the exact
    // text. Matches uses an anchored regular expression. Tool takes a run of uncoloured rows, and
    // its colour is never checked.
    enum Kind { Exact, Stamped, Matches, Tool } kind;
    Colour colour;
    QString text;
};

// Walks the expected list and the rows with separate cursors, because one Tool entry can use up
// several rows. from and to bound the clock during the run, for the Stamped entries.
void expectRows(const std::vector<OutputLine> &rows, const std::vector<Expected> &expected,
                const QDateTime &from, const QDateTime &to)
{
    size_t r = 0;
    for (size_t e = 0; e < expected.size(); ++e) {
        const Expected &want = expected[e];
        // An ASSERT here ends the function at the first missing row, so later expectations are
        // never compared against rows that do not exist.
        ASSERT_LT(r, rows.size()) << "missing row " << e << ": " << want.text.toStdString();
        const OutputLine &row = rows[r];
        const std::string where = "row " + std::to_string(r) + " '" + row.text.toStdString()
            + "' expected '" + want.text.toStdString() + "'";
        if (want.kind == Expected::Tool) {
            QString text;
            // Joins every consecutive colour-0 row, so a tool's phrase may span a row break. With
            // no such rows the text stays empty, and the check fails unless want.text is empty
            // too.
            while (r < rows.size() && rows[r].colour == colours::None)
                text += rows[r++].text;
            EXPECT_TRUE(text.contains(want.text)) << where;
            // r already points past the tool's rows, so it is not advanced again.
            continue;
        }
        EXPECT_EQ(row.colour, want.colour) << where;
        if (want.kind == Expected::Exact) {
            EXPECT_EQ(row.text, want.text) << where;
        } else if (want.kind == Expected::Matches) {
            // Anchored, so the pattern must match the whole row and not just a part of it.
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(want.text));
            EXPECT_TRUE(pattern.match(row.text).hasMatch()) << where;
        } else {
            ASSERT_TRUE(row.text.endsWith(want.text)) << where;
            const QString stamp = row.text.left(row.text.size() - want.text.size());
            bool matches = false;
            // Tries every whole-second offset from one second before `from` to one second after
            // `to`. For a run from 12:00:00.900 to 12:00:02.100 it tries 11:59:59.900,
            // 12:00:00.900, 12:00:01.900 and 12:00:02.900, then stops because 12:00:03.900 lies
            // past 12:00:03.100.
            for (QDateTime t = from.addSecs(-1); t <= to.addSecs(1) && !matches; t = t.addSecs(1))
                matches = stamp == TimeStamp(t);
            EXPECT_TRUE(matches) << where << " stamp '" << stamp.toStdString() << "'";
        }
        ++r;
    }
    // Rows beyond the expected ones also fail the check.
    EXPECT_EQ(r, rows.size()) << "extra rows from " << r;
}

// The closing row of a run whose every tool and step worked.
Expected doneRow(int javaFiles)
{
    // The seconds are written as \d+ because the length of a run varies; expectRows anchors the
    // pattern.
    return {Expected::Matches, colours::PaleGreen,
            QStringLiteral("Done: %1 Java files in \\d+ s").arg(javaFiles)};
}

// The rows of a run in which every tool worked: dex2jar's block, then apktool's resources block,
// then jad's, then the resource-name row and the closing row. apktool's rows come after dex2jar's
// even when apktool worked alongside it.
std::vector<Expected> completeRun(const QString &folderRow, const QString &apkName,
                                  const QString &outputFolder, const QString &jar)
{
    using E = Expected;
    const Colour W = colours::White, B = colours::PaleBlue;
    // The resource-table path is built from the APK name minus ".apk": "my.app.apk".chopped(4)
    // gives "my.app", the folder that holds apktool's tree.
    return {
        {E::Exact, colours::PaleGreen, folderRow},
        {E::Stamped, B, QStringLiteral(" Started decompiling ") + apkName},
        {E::Exact, W, QString()},
        {E::Tool, 0, QStringLiteral("dex2jar on ") + apkName},
        {E::Exact, W, QString()},
        {E::Stamped, B, QStringLiteral(" End decompiling ") + apkName},
        {E::Exact, B, QStringLiteral("The jar file will be in this directory >>> ") + outputFolder},
        {E::Exact, W, QString()},
        {E::Stamped, B, QStringLiteral(" Start To Get Resources From ") + apkName},
        {E::Tool, 0, QStringLiteral("I: Using Apktool on ") + apkName},
        {E::Exact, W, QString()},
        {E::Stamped, B, QStringLiteral(" End To Get Resources From ") + apkName},
        {E::Exact, W, QString()},
        {E::Stamped, B, QStringLiteral(" All classes extracted from ") + jar},
        {E::Exact, W, QString()},
        {E::Stamped, B, QStringLiteral(" Start to decode classes to java")},
        {E::Tool, 0, QStringLiteral("jad on ")},
        {E::Exact, W, QString()},
        {E::Stamped, B, QStringLiteral(" End to decode classes to java")},
        // The stand-in apktool writes no resource table.
        {E::Exact, colours::PaleGreen,
         QStringLiteral("No resource table ") + outputFolder + QLatin1Char('/')
             + apkName.chopped(int(qstrlen(".apk"))) + QStringLiteral("/res/values/public.xml: resource ids stay numbers")},
        {E::Exact, W, QString()},
        doneRow(2),
    };
}

// apktool alongside dex2jar or after it: the same rows in the same place.
TEST_F(DecompileJobTest, CompleteRunAddsTheRowsInOrderAndLeavesTheLayout)
{
    // Both orders of the tools must give the same rows and the same layout.
    for (const bool alongside : {true, false}) {
        SCOPED_TRACE(alongside ? "apktool alongside dex2jar" : "apktool after dex2jar");
        m_alongside = alongside;
        // A fresh host for each pass, so the rows and events of the first pass cannot leak into
        // the second.
        host = RecordingHost();
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        // Every java call appends to java.log; removing it leaves only this pass's calls.
        QFile::remove(m_root.filePath(QStringLiteral("bin/java.log")));
        const QString path = apk(QStringLiteral("my.app.apk"));
        // Brackets the run so the Stamped rows can be checked against the clock.
        const QDateTime from = QDateTime::currentDateTime();
        const JobOutcome outcome = run(path);
        const QDateTime to = QDateTime::currentDateTime();

        EXPECT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_TRUE(outcome.toolsSucceeded);
        EXPECT_TRUE(outcome.stepsSucceeded);
        // Only the last extension is dropped: "my.app.apk" gives "OutPut_my.app".
        const QString folder = m_out + QStringLiteral("/OutPut_my.app");
        EXPECT_EQ(outcome.outputFolder, folder);
        expectRows(host.rows,
                   completeRun(QStringLiteral("Trying to Create a directory."), QStringLiteral("my.app.apk"),
                               folder, folder + QStringLiteral("/my.app_dex2jar.jar")),
                   from, to);

        // The banner starts before the rows are cleared, "fit" follows the button being disabled,
        // and the banner stops before the button is enabled again.
        EXPECT_EQ(host.events, (QStringList{"banner on", "clear", "disabled", "fit", "banner off", "enabled"}));
        ASSERT_TRUE(host.log.has_value());
        // The log mirrors the rows one for one, as plain text.
        ASSERT_EQ(host.log->size(), qsizetype(host.rows.size()));
        for (size_t i = 0; i < host.rows.size(); ++i)
            EXPECT_EQ(host.log->at(qsizetype(i)), host.rows[i].text);

        for (const char *entry : {"my.app.apk", "my.app_dex2jar.jar", "my.app_dex2jar/a/b/C.class",
                                  "my.app_dex2jar/D.class", "my.app/AndroidManifest.xml", "my.app/res",
                                  "my.app/smali", "my.app/src/a/b/C.java", "my.app/src/D.java"})
            EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(entry))) << entry;
        // apktool got the framework folder and its output folder, from the tool folder.
        QFile calls(m_root.filePath(QStringLiteral("bin/java.log")));
        ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
        // apktool gets a relative output folder under .run-, which works only because its working
        // folder is the tool folder. The check after it shows that the tool folder is back to its
        // five entries, with no .run- folder left.
        EXPECT_TRUE(calls.readAll().startsWith("-Xmx512m -jar apktool.jar d -p framework -o .run-"));
        // The private work folder is gone.
        EXPECT_EQ(QDir(m_tools).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"apktool.jar", "dex2jar.sh", "framework", "jad", "lib"}));
    }
}

// Between the decompiler and the sources' move, the ids of this run's table
// become names; a table that cannot be read is one row, and the run goes on
// as it would without the step.
TEST_F(DecompileJobTest, ResourceIdsBecomeNamesBeforeTheSourcesMoveIntoPlace)
{
    // 0x7f0a0051 is 2131361873 in decimal (0x7f0a0000 is 2131361792, plus 0x51 is 81), the very
    // number the source below passes to findViewById.
    const QByteArray table = "<resources><public type=\"id\" name=\"play\" id=\"0x7f0a0051\"/></resources>";
    qputenv("STANDIN_SOURCE", "package a.b;\nclass C { void f() { findViewById(2131361873); } }");
    // Each case names what both sources must contain afterwards and the pattern the step's row
    // must match; a null row means the step adds no row.
    const struct
    {
        const char *name;
        QByteArray table;
        bool wanted;
        const char *source; // what each source says afterwards
        const char *row;    // the step's row, a pattern; nullptr: none
    } cases[] = {
        {"named", table, true, "findViewById(R.id.play)", "Resource ids named: 2 in 2 Java files"},
        {"unticked", table, false, "findViewById(2131361873)", nullptr},
        {"malformed", "<resources><public type=\"id\"", true, "findViewById(2131361873)",
         "The resource table .*/OutPut_game/game/res/values/public\\.xml could not be read \\(line 1: .*\\): "
         "resource ids stay numbers"},
    };
    // Each case runs again into the same output folder, overwriting it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host = RecordingHost();
        // The table the java script writes to public.xml for this case. A malformed one must give
        // one green row and leave the numbers in the sources as they were.
        qputenv("STANDIN_TABLE", c.table);
        m_nameResourceIds = c.wanted;
        // game.apk puts its sources in OutPut_game/game/src.
        const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));
        EXPECT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_TRUE(outcome.toolsSucceeded && outcome.stepsSucceeded);
        // Both sources hold one id each, which makes the "2 in 2 Java files" of the named case.
        for (const char *file : {"/a/b/C.java", "/D.java"}) {
            const QByteArray text = veltrum::test::readBytes(outcome.outputFolder + QStringLiteral("/game/src")
                                                             + QLatin1String(file));
            EXPECT_TRUE(text.contains(c.source)) << file << ": " << text.toStdString();
        }
        // The step's row comes after the decompiler's, before the closing row.
        const auto end = std::find_if(host.rows.begin(), host.rows.end(), [](const OutputLine &row) {
            // Found by its suffix, since the row starts with a time stamp.
            return row.text.endsWith(QStringLiteral(" End to decode classes to java"));
        });
        ASSERT_NE(end, host.rows.end());
        // Counting from the End row to the last row: End, the step's row, a blank row and Done
        // make 4; without a step row there are 3.
        ASSERT_EQ(host.rows.end() - end, c.row ? 4 : 3);
        if (c.row)
            expectRows({*(end + 1)}, {{Expected::Matches, colours::PaleGreen, QLatin1String(c.row)}}, {}, {});
        expectRows({host.rows.back()}, {doneRow(2)}, {}, {});
    }
}

// Methods the decompiler gave up on are listed file by file, where they lie
// in the output folder, and counted in the closing row, which turns the
// warning colour; the words in a string of the app count for nothing. The
// sources are read once, by the resource names when there is a table.
TEST_F(DecompileJobTest, MethodsTheDecompilerGaveUpOnAreListedAndCounted)
{
    // A method jad gave up on: the marker comment, the marker again inside the quoted bytecode,
    // and a throw. One such block counts as one method. "one" adds a method that only returns the
    // marker as a string, and that method must not be counted.
    const QByteArray failed = "        // \n        // This method could not be decompiled.\n        // \n"
                              "        // Original Bytecode:\n        //     0: ldc \"This method could not be decompiled.\"\n"
                              "        throw new IllegalStateException(\"An error occurred while decompiling this method.\");\n";
    const QByteArray one = "class C {\n    void f() {\n" + failed + "    }\n    String s() { return \"This method could not be decompiled.\"; }\n}";
    const QByteArray two = "class C {\n    void f() {\n" + failed + "    }\n    void g() {\n" + failed + "    }\n}";
    const QByteArray table = "<resources><public type=\"id\" name=\"play\" id=\"0x7f0a0051\"/></resources>";
    // The marker line of a member rejected by javac's flow analysis, counted apart from the
    // methods given up.
    const QByteArray rejects = "    // Veltrum: javac's flow analysis rejects this method: unreachable statement.\n";
    const QByteArray flowed = "class C {\n" + rejects + "    void f() {\n" + failed + "    }\n}";
    const QByteArray flowOnly = "class C {\n" + rejects + "    void f() {}\n" + rejects + "    void g() {}\n}";
    // A jar with one class gives one Java file, which tests the singular wording "1 method in 1
    // file was".
    const QString oneClass = m_root.filePath(QStringLiteral("one.jar"));
    makeJar(oneClass, {"a/b/C.class"});
    const struct
    {
        const char *name;
        QByteArray source;
        QByteArray table; // the stand-in apktool's resource table; empty: none
        QString jar;
        QStringList rows; // the listed files
        QString closing;  // after "Done: N Java files in S s"
        int methods, files;
        // Zero by default, for the cases with no flow-rejected members.
        int flowRejected = 0, flowFiles = 0;
    } cases[] = {
        {"two each", two, QByteArray(), m_jar,
         {"game/src/D.java: 2 methods not decompiled", "game/src/a/b/C.java: 2 methods not decompiled"},
         "; 4 methods in 2 files were not decompiled", 4, 2},
        {"read with the names", two, table, m_jar,
         {"game/src/D.java: 2 methods not decompiled", "game/src/a/b/C.java: 2 methods not decompiled"},
         "; 4 methods in 2 files were not decompiled", 4, 2},
        {"one", one, QByteArray(), oneClass, {"game/src/a/b/C.java: 1 method not decompiled"},
         "; 1 method in 1 file was not decompiled", 1, 1},
        {"none", "class C {}", table, m_jar, {}, QString(), 0, 0},
        // javac's flow analysis: beside the methods given up, or alone.
        {"flow", flowed, QByteArray(), m_jar,
         {"game/src/D.java: 1 method not decompiled, 1 member rejected by javac's flow analysis",
          "game/src/a/b/C.java: 1 method not decompiled, 1 member rejected by javac's flow analysis"},
         "; 2 methods in 2 files were not decompiled; 2 members in 2 files are rejected by javac's flow analysis", 2, 2,
         2, 2},
        {"flow only", flowOnly, QByteArray(), oneClass,
         {"game/src/a/b/C.java: 2 members rejected by javac's flow analysis"},
         "; 2 members in 1 file are rejected by javac's flow analysis", 0, 0, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_out));
        host = RecordingHost();
        qputenv("STANDIN_SOURCE", c.source);
        qputenv("STANDIN_JAR", c.jar.toLocal8Bit());
        // With no table the java script writes no public.xml, so no naming step runs; the counts
        // must match either way.
        if (c.table.isEmpty())
            qunsetenv("STANDIN_TABLE");
        else
            qputenv("STANDIN_TABLE", c.table);
        const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));
        EXPECT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_EQ(outcome.failedMethods, c.methods);
        EXPECT_EQ(outcome.filesWithFailedMethods, c.files);
        EXPECT_EQ(outcome.flowRejected, c.flowRejected);
        EXPECT_EQ(outcome.filesWithFlowRejected, c.flowFiles);

        // The listed files, then the blank row and the closing row.
        ASSERT_GE(host.rows.size(), size_t(c.rows.size()) + 2);
        // The listed rows sit just before the blank row and the closing row.
        const auto listed = host.rows.end() - 2 - c.rows.size();
        // The row before them must not be yellow, so no more files are listed than the case
        // expects.
        EXPECT_NE((listed - 1)->colour, colours::PaleYellow);
        // Each listed row must be yellow and must appear in the case's order, with
        // "game/src/D.java" before "game/src/a/b/C.java".
        for (qsizetype i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(*(listed + i), (OutputLine{c.rows[i], colours::PaleYellow}));
        // m_jar holds two classes and oneClass holds one.
        const int javaFiles = c.jar == m_jar ? 2 : 1;
        // The closing row is yellow once any method was given up or any member was rejected, and
        // green otherwise.
        expectRows({host.rows.back()},
                   {{Expected::Matches, c.methods || c.flowRejected ? colours::PaleYellow : colours::PaleGreen,
                     QStringLiteral("Done: %1 Java files in \\d+ s").arg(javaFiles)
                         + QRegularExpression::escape(c.closing)}},
                   {}, {});
    }
}

// What is not an APK never reaches a tool: one red row, no folder.
// A split package holds APKs instead, and goes on to be unpacked.
TEST_F(DecompileJobTest, FileThatIsNotAnApkIsRefusedBeforeAnythingStarts)
{
    // A stored ZIP of the given names, each entry holding "x".
    const auto zipOf = [](const std::vector<QByteArray> &names) {
        veltrum::test::ZipCraft zip;
        for (const QByteArray &name : names)
            zip.addStored(name, "x");
        return zip;
    };
    // A null refusal means the file must reach dex2jar. "photos.zip" holds classes.dex and a
    // manifest only inside a subfolder and is refused, so only top-level names count. A manifest
    // alone or classes.dex alone is enough, and "store.apks", which holds only base.apk, is
    // accepted.
    const struct
    {
        const char *name;
        std::function<void(const QString &)> make;
        const char *refusal; // nullptr: not refused
    } cases[] = {
        {"victim.txt", [](const QString &p) { veltrum::test::writeBytes(p, "Dear user,\nthis is no APK.\n"); },
         "it is not an APK (no ZIP archive)"},
        {"empty.apk", [](const QString &p) { veltrum::test::writeBytes(p, QByteArray()); },
         "it is not an APK (no ZIP archive)"},
        {"nothing.apk", [&](const QString &p) { ASSERT_TRUE(zipOf({}).save(p)); }, "it is not an APK (no ZIP archive)"},
        {"cut.apk", [](const QString &p) { veltrum::test::writeBytes(p, QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x')); },
         "it is not an APK (no ZIP archive)"},
        {"photos.zip", [&](const QString &p) { ASSERT_TRUE(zipOf({"a.jpg", "sub/classes.dex", "sub/AndroidManifest.xml"}).save(p)); },
         "it is not an APK (no classes.dex and no AndroidManifest.xml)"},
        {"manifest only.apk", [&](const QString &p) { ASSERT_TRUE(zipOf({"AndroidManifest.xml", "res/a.xml"}).save(p)); }, nullptr},
        {"code only.apk", [&](const QString &p) { ASSERT_TRUE(zipOf({"classes.dex"}).save(p)); }, nullptr},
        {"store.apks", [&](const QString &p) {
             // The inner APK is built beside the outer file, copied in as an entry and deleted, so
             // only the .apks file remains.
             const QString base = p + QStringLiteral(".base");
             writeApk(base);
             veltrum::test::ZipCraft zip;
             zip.addStored("base.apk", veltrum::test::readBytes(base));
             ASSERT_TRUE(zip.save(p));
             QFile::remove(base);
         }, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_out));
        // An earlier case's dex2jar.args is removed, so its presence after the run shows that
        // dex2jar ran for this case.
        QFile::remove(m_root.filePath(QStringLiteral("dex2jar.args")));
        host = RecordingHost();
        const QString path = m_apps + QLatin1Char('/') + QLatin1String(c.name);
        c.make(path);
        // Taken after the file is made and before the run, over the whole temporary root, so any
        // file the refused run created anywhere would show as a difference.
        const auto before = snapshot(m_root.path());

        const JobOutcome outcome = run(path);

        if (!c.refusal) {
            EXPECT_NE(outcome.end, JobEnd::ArchiveRefused);
            EXPECT_TRUE(QFileInfo::exists(m_root.filePath(QStringLiteral("dex2jar.args")))) << "dex2jar ran";
            continue;
        }
        EXPECT_EQ(outcome.end, JobEnd::ArchiveRefused);
        EXPECT_EQ(host.rows, (std::vector<OutputLine>{
                                 {QStringLiteral("Refused %1: %2").arg(QLatin1String(c.name), QLatin1String(c.refusal)),
                                  colours::Red}}));
        // There is no "disabled" or "fit": the refusal comes before the part in which the tools
        // work.
        EXPECT_EQ(host.events, (QStringList{"banner on", "clear", "banner off"}));
        EXPECT_TRUE(QDir(m_out).isEmpty()) << "no output folder";
        EXPECT_EQ(snapshot(m_root.path()), before) << "no tool ran, nothing was made";
    }
}

// Every file the run leaves in the output folder is 0644 and every folder
// 0755, less the umask: the decompiler's private sources, the jar's
// executable class files and a read-only APK included.
TEST_F(DecompileJobTest, OutputFolderHoldsPlainModesUnderTheUmask)
{
    // With a table, the resource-name step rewrites both sources, so rewritten files are checked
    // for their modes as well.
    qputenv("STANDIN_TABLE", "<resources><public type=\"id\" name=\"play\" id=\"0x7f0a0051\"/></resources>");
    qputenv("STANDIN_SOURCE", "package a.b;\nclass C { void f() { findViewById(2131361873); } }");
    // Under mask 022 files must be 0644 and folders 0755; under 077 they must be 0600 and 0700.
    const struct
    {
        mode_t mask;
        QFile::Permissions file, folder;
    } cases[] = {
        {022, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
             | QFile::ReadOther | QFile::ExeOther},
        {077, QFile::ReadOwner | QFile::WriteOwner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        // The second pass runs into the folder the first pass left, to check that the modes also
        // hold on a rerun.
        for (const bool rerun : {false, true}) {
            SCOPED_TRACE(rerun ? "rerun" : "first run");
            if (!rerun)
                QDir(m_out).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(m_out));
            const QString path = apk(QStringLiteral("game.apk"));
            // A read-only APK, 0444, whose copy must still come out as a plain 0644 file under
            // mask 022.
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            host = RecordingHost();
            // umask is process-wide, so it is changed only around the run and restored at once.
            const mode_t saved = ::umask(c.mask);
            const JobOutcome outcome = run(path);
            ::umask(saved);
            // Made writable again so the next pass's apk() can overwrite it.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            ASSERT_EQ(outcome.end, JobEnd::Completed);
            EXPECT_TRUE(outcome.toolsSucceeded && outcome.stepsSucceeded);
            ASSERT_TRUE(host.anyRowContains(QStringLiteral("Resource ids named: 2 in 2 Java files")));

            QStringList checked;
            QDirIterator it(outcome.outputFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo entry(it.next());
                const QString rel = QDir(m_out).relativeFilePath(entry.filePath());
                checked << rel;
                // The *User flags give the current user's access rather than the file's mode, so
                // they are masked out; the owner, group and other flags are compared.
                EXPECT_EQ(entry.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                          entry.isDir() ? c.folder : c.file)
                    << rel.toStdString();
            }
            // Only on a first run was the output folder made by the run; on a rerun it comes from
            // the first pass.
            if (!rerun) // the folder the run made, not one the user had
                EXPECT_EQ(QFileInfo(outcome.outputFolder).permissions()
                              & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                          c.folder);
            // These entries must be among those checked, so the loop cannot pass by walking
            // nothing.
            for (const char *entry : {"OutPut_game/game.apk", "OutPut_game/game_dex2jar.jar", "OutPut_game/game_dex2jar/a/b/C.class",
                                      "OutPut_game/game/AndroidManifest.xml", "OutPut_game/game/src/a/b/C.java"})
                EXPECT_TRUE(checked.contains(QLatin1String(entry))) << entry;
        }
    }
}

// Each tool's reports move the progress of its own step; the run ends with
// none. apktool working alongside dex2jar shows its own progress beside
// dex2jar's before its rows have their turn. Unticked library packages reach
// jad as the list beside it, and a decompiler that ran out of memory is a red row.
TEST_F(DecompileJobTest, ProgressFollowsEachToolAndTheLibraryChoiceReachesJad)
{
    // With libraries unticked, the -x list must reach both jad and dex2jar.
    m_decompileLibraries = false;
    // jad prints its out-of-memory line, which must become a red row.
    qputenv("STANDIN_OOM", "1");
    // dex2jar waits until the window could have shown both tools' counts.
    qputenv("STANDIN_WAIT", "1");
    const QString go = m_root.filePath(QStringLiteral("dex2jar.go"));
    // Releases dex2jar only once an update shows dex2jar at 2 and apktool alongside at 1, so the
    // combined text checked below is sure to have been sent. If no such update comes, dex2jar goes
    // on by itself after its wait.
    host.onPump = [&go](RecordingHost &h) {
        if (!h.progress.empty() && h.progress.back().done == 2 && h.progress.back().alongside.done == 1)
            writeFile(go, "go");
    };
    ASSERT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Completed);

    ASSERT_FALSE(host.progress.empty());
    // The last update is inactive: the run ends with no progress shown.
    EXPECT_FALSE(host.progress.back().isActive());
    auto texts = [this] {
        QStringList shown;
        for (const JobProgress &p : host.progress)
            shown << p.text();
        return shown;
    };
    auto last = [this](const QString &tool) {
        JobProgress found;
        for (const JobProgress &p : host.progress)
            if (p.name == tool)
                found = p;
        return found;
    };
    // The totals are known before any report: 2 classes from the dex header and 1 dex file.
    EXPECT_EQ(host.progress.front().text(),
              QStringLiteral("steps 1\u20132 of 3: dex2jar - 0 / 2 classes converted, apktool - 0 / 1 dex files disassembled"));
    EXPECT_TRUE(texts().contains(
        QStringLiteral("steps 1\u20132 of 3: dex2jar - 2 / 2 classes converted, apktool - 1 / 1 dex files disassembled")))
        << texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(last(QStringLiteral("apktool")).text(), QStringLiteral("step 2 of 3: apktool - 1 / 1 dex files disassembled"));
    EXPECT_EQ(last(QStringLiteral("jad")).text(), QStringLiteral("step 3 of 3: jad - 2 / 2 source files"));
    // The steps come in their order, never back; the tool alongside leaves with dex2jar.
    for (size_t i = 1; i + 1 < host.progress.size(); ++i) {
        // Skips the final, inactive update; in every other update the steps never go back, and
        // apktool is shown alongside exactly while step 1 runs.
        EXPECT_GE(host.progress[i].step, host.progress[i - 1].step);
        EXPECT_EQ(host.progress[i].alongside.isActive(), host.progress[i].step == 1);
    }

    // One step after the other, each on its own.
    m_alongside = false;
    // A fresh host also drops onPump, so nothing would write the go file any more; that is why
    // STANDIN_WAIT is cleared next.
    host = RecordingHost();
    QFile::remove(go);
    // Without this, dex2jar would wait out its whole poll for a file no one writes.
    qunsetenv("STANDIN_WAIT");
    ASSERT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Completed);
    for (const JobProgress &p : host.progress)
        EXPECT_FALSE(p.alongside.isActive()) << p.text().toStdString();
    EXPECT_TRUE(texts().contains(QStringLiteral("step 1 of 3: dex2jar - 2 / 2 classes converted")));
    EXPECT_EQ(last(QStringLiteral("apktool")).text(), QStringLiteral("step 2 of 3: apktool - 1 / 1 dex files disassembled"));

    // Both scripts keep the arguments of their last call, and both must carry the library list by
    // the relative name libraries.txt.
    for (const char *tool : {"jad.args", "dex2jar.args"}) {
        QFile args(m_root.filePath(QLatin1String(tool)));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_TRUE(args.readAll().contains("-xlibraries.txt ")) << tool;
    }
    // The out-of-memory line jad printed must appear as a row, in red.
    const auto oom = std::find_if(host.rows.begin(), host.rows.end(), [](const OutputLine &row) {
        return row.text.contains(QStringLiteral("ran out of memory"));
    });
    ASSERT_NE(oom, host.rows.end());
    EXPECT_EQ(oom->colour, colours::Red);
}

// The cache reaches jad as -c<cache>/jad, and after jad the cache is trimmed
// to its limit, its least recently used entries first. A jad from before
// the cache (a tool folder of the user's own) runs without it and says so.
// With a tool folder that orders it so, the app's own code is decompiled
// while dex2jar still translates the libraries and is in place before them;
// the libraries' sources join it, unless they are not wanted, there are
// none, or the run is stopped while they are decompiled.
TEST_F(DecompileJobTest, AppsOwnCodeIsInPlaceBeforeTheLibrariesJoinIt)
{
    // An empty appmanifest.py is the one file this test adds to the tool folder, alongside
    // STANDIN_OWN_JAR. When the job passes -e<folder>, the dex2jar script writes own.jar and
    // libraries.txt there before it converts the rest.
    writeFile(m_tools + QStringLiteral("/appmanifest.py"), "");
    const QString own = m_root.filePath(QStringLiteral("own.jar"));
    // Both jars hold the same two classes. The libraries.txt that the dex2jar script writes names
    // lib as the library package, so lib/Util is library code and app/Main is the app's own.
    makeJar(own, {"app/Main.class", "lib/Util.class"});
    makeJar(m_jar, {"app/Main.class", "lib/Util.class"});
    qputenv("STANDIN_OWN_JAR", own.toLocal8Bit());
    // dex2jar holds after its early output until the test writes dex2jar.go.
    qputenv("STANDIN_WAIT", "1");
    const QString go = m_root.filePath(QStringLiteral("dex2jar.go"));
    const QString sources = m_out + QStringLiteral("/OutPut_game/game/src");
    const QStringList both{QStringLiteral("app/Main.java"), QStringLiteral("lib/Util.java")};
    const QStringList appOnly{QStringLiteral("app/Main.java")};
    // Sorted relative paths of every .java file under the output's sources folder.
    auto javaFiles = [&sources] {
        QStringList found;
        QDirIterator it(sources, {QStringLiteral("*.java")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(sources).relativeFilePath(it.next());
        found.sort();
        return found;
    };
    // jadRuns is the number of lines jad.calls must hold, one per jad call.
    struct Case
    {
        const char *name;
        bool libraries;
        const char *hang;
        const char *libraryClasses;
        JobEnd end;
        QStringList files;
        int jadRuns;
    };
    // In "no library classes" the dex2jar script announces 0 library classes, so jad runs once.
    // "stopped in the libraries" holds jad only in the call restricted to lib, and the stop then
    // leaves the app's own source alone.
    const Case cases[] = {
        {"libraries too", true, "", "1", JobEnd::Completed, both, 2},
        {"libraries left as classes", false, "", "1", JobEnd::Completed, appOnly, 1},
        {"no library classes", true, "", "0", JobEnd::Completed, appOnly, 1},
        {"stopped in the libraries", true, "jad-libraries", "1", JobEnd::Stopped, appOnly, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host = RecordingHost();
        // Reset, since the previous case may have left it set.
        m_stop = false;
        m_decompileLibraries = c.libraries;
        qputenv("STANDIN_HANG", c.hang);
        qputenv("STANDIN_LIBRARY_CLASSES", c.libraryClasses);
        QFile::remove(go);
        // jad.calls is appended to across runs, so it is cleared for each case.
        QFile::remove(m_root.filePath(QStringLiteral("jad.calls")));
        QStringList whenReady;
        // On the first pump after the ready row, records which sources exist and releases dex2jar.
        // A non-empty whenReady keeps this from running twice.
        host.onPump = [&](RecordingHost &h) {
            if (whenReady.isEmpty() && h.anyRowContains(QStringLiteral("The app's own code is ready: "))) {
                whenReady = javaFiles();
                writeFile(go, "go");
            }
            // The jad script writes jad.pid only when it hangs, so this stops the run only in the
            // case that holds jad in the libraries.
            if (alive(QStringLiteral("jad")))
                m_stop = true;
        };
        EXPECT_EQ(run(apk(QStringLiteral("game.apk"))).end, c.end);
        // A leftover pid file could let the next case's pump see a process that is not its own.
        QFile::remove(m_root.filePath(QStringLiteral("jad.pid")));

        // In every case only the app's own source existed when the ready row came.
        EXPECT_EQ(whenReady, appOnly);
        EXPECT_EQ(javaFiles(), c.files);
        // Index of the first row containing the text, or the row count when none does. A missing
        // ready row thus fails the order check below.
        const auto at = [this](const QString &text) {
            return std::find_if(host.rows.begin(), host.rows.end(),
                                [&text](const OutputLine &row) { return row.text.contains(text); })
                - host.rows.begin();
        };
        // dex2jar had not ended when the app's own code was in place.
        EXPECT_LT(at(QStringLiteral("The app's own code is ready: 1 files in ")),
                  at(QStringLiteral(" End decompiling game.apk")));
        QFile calls(m_root.filePath(QStringLiteral("jad.calls")));
        ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
        // One line per jad call, in the order of the calls.
        const QList<QByteArray> runs = calls.readAll().trimmed().split('\n');
        ASSERT_EQ(runs.size(), c.jadRuns);
        // The first call runs on the early own classes with the early libraries list.
        EXPECT_TRUE(runs[0].contains("/own/libraries.txt") && runs[0].contains("/own/classes/**/*.class"))
            << runs[0].constData();
        // The second call restricts jad with -i to the library list, over the whole dex2jar tree.
        if (c.jadRuns == 2)
            EXPECT_TRUE(runs[1].contains(" -i") && runs[1].contains("_dex2jar/**/*.class")) << runs[1].constData();
        // The closing row counts all the Java files present at the end.
        if (c.end == JobEnd::Completed)
            EXPECT_TRUE(host.rows.back().text.startsWith(QStringLiteral("Done: %1 Java files in ").arg(c.files.size())))
                << host.rows.back().text.toStdString();
    }

    // apktool fails on a first run after the app's own code is in place:
    // what it left is kept beside it, as on any first run.
    QDir(m_out).removeRecursively();
    // A fresh output folder, so this is a first run and not a rerun.
    ASSERT_TRUE(QDir().mkpath(m_out));
    qputenv("STANDIN_HANG", "");
    qputenv("STANDIN_FAIL", "apktool");
    QFile::remove(go);
    host = RecordingHost();
    // Only releases dex2jar; this run is never stopped.
    host.onPump = [&](RecordingHost &h) {
        if (h.anyRowContains(QStringLiteral("The app's own code is ready: ")))
            writeFile(go, "go");
    };
    run(apk(QStringLiteral("game.apk")));
    // apktool's partial output, the half folder, stays where the result goes.
    EXPECT_TRUE(QFileInfo(m_out + QStringLiteral("/OutPut_game/game/half")).isDir());
    EXPECT_EQ(javaFiles(), both);
}

TEST_F(DecompileJobTest, CacheFolderReachesJadAndDex2jarAndIsTrimmedAfterThem)
{
    // The file whose presence stands for an enjarify that keeps a cache; removing it makes an
    // older tool folder.
    const QString enjarifyCache = m_tools + QStringLiteral("/lib/enjarify/classcache.py");
    const QString cache = m_root.filePath(QStringLiteral("cache"));
    // A 1000-byte entry made before the run; newer is the path under which the jad script places
    // its own 100-byte entry.
    const QString older = cache + QStringLiteral("/jad/00/") + QString(62, QLatin1Char('0'));
    const QString newer = cache + QStringLiteral("/jad/ff/") + QString(62, QLatin1Char('f'));
    m_cacheFolder = cache;
    // 1000 bytes of older plus 100 of newer make 1100, over 500. Dropping the least recently used
    // entry, older, leaves 100.
    m_cacheLimit = 500;
    for (const bool oldJad : {false, true}) {
        SCOPED_TRACE(oldJad ? "old jad" : "jad with the cache");
        host = RecordingHost();
        // Each pass starts from an empty cache.
        QDir(cache).removeRecursively();
        // An older tool folder: neither its jad nor its enjarify keeps a cache.
        if (oldJad) {
            qputenv("STANDIN_OLD_JAD", "1");
            QFile::remove(enjarifyCache);
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(enjarifyCache).path()));
            writeFile(enjarifyCache, "");
        }
        veltrum::test::writeBytes(older, QByteArray(1000, 'o'));
        {
            QFile file(older);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Two hours old, so older is the least recently used entry compared with the one jad
            // writes during the run.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        }

        ASSERT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Completed);
        QFile args(m_root.filePath(QStringLiteral("jad.args")));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QString jadArgs = QString::fromLocal8Bit(args.readAll());
        // The trailing space keeps a longer path that starts with the same text from matching.
        const QString option = QStringLiteral(" -c") + cache + QStringLiteral("/jad ");
        EXPECT_EQ(jadArgs.contains(option), !oldJad) << jadArgs.toStdString();
        const QString dex2jarArgs = QString::fromLocal8Bit(veltrum::test::readBytes(m_root.filePath(QStringLiteral("dex2jar.args"))));
        // dex2jar gets -c<cache>/dex2jar as an argument of its own exactly when jad gets its cache
        // option.
        EXPECT_EQ(dex2jarArgs.split(QLatin1Char(' ')).contains(QStringLiteral("-c") + cache + QStringLiteral("/dex2jar")),
                  !oldJad)
            << dex2jarArgs.toStdString();
        // With the old jad neither tool gets the cache and jad writes no entry, yet the 1000-byte
        // older stays despite the 500-byte limit: the cache is left untrimmed in that case.
        EXPECT_EQ(QFileInfo::exists(older), oldJad);
        EXPECT_EQ(QFileInfo::exists(newer), !oldJad);
        EXPECT_EQ(host.anyRowContains(QStringLiteral("This jad keeps no decompile cache")), oldJad);
        // The last row stays green: a jad without a cache earns a note, not a failure.
        EXPECT_EQ(host.rows.back().colour, colours::PaleGreen) << host.rows.back().text.toStdString();
    }

    // Without a cache folder neither is given one.
    qunsetenv("STANDIN_OLD_JAD");
    // Made again, since the old-jad pass removed it.
    writeFile(enjarifyCache, "");
    m_cacheFolder.clear();
    ASSERT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Completed);
    // No argument of either tool may start with -c.
    for (const char *tool : {"jad.args", "dex2jar.args"}) {
        const QString args = QString::fromLocal8Bit(veltrum::test::readBytes(m_root.filePath(QLatin1String(tool))));
        for (const QString &arg : args.split(QLatin1Char(' ')))
            EXPECT_FALSE(arg.startsWith(QStringLiteral("-c"))) << tool << ": " << args.toStdString();
    }
}

// Stop while dex2jar works ends apktool, working alongside, as well; its
// rows never show, as its step never came.
TEST_F(DecompileJobTest, StopDuringDex2jarEndsApktoolWorkingAlongside)
{
    // Both tools hang, so the stop must end two processes.
    qputenv("STANDIN_HANG", "dex2jar,apktool");
    host.onPump = [this](RecordingHost &h) {
        // Stops only once apktool is known to be running alongside, so the test checks that the
        // stop ends apktool too.
        if (h.anyRowContains(QStringLiteral("dex2jar running")) && alive(QStringLiteral("apktool")))
            m_stop = true;
    };
    EXPECT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Stopped);
    EXPECT_FALSE(alive(QStringLiteral("dex2jar")));
    EXPECT_FALSE(alive(QStringLiteral("apktool")));
    // apktool's own rows never showed, because its step never came.
    EXPECT_FALSE(host.anyRowContains(QStringLiteral("apktool running")));
    // The tool folder is back to its five entries.
    EXPECT_EQ(QDir(m_tools).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 5);
}

TEST_F(DecompileJobTest, MissingInputEndsWithAWarningAndChangesNothing)
{
    // m_apps is a folder, which the job treats as missing as well.
    const struct
    {
        QString path;
        const char *warning;
    } cases[] = {
        {QString(), "No project File"},
        {m_apps + QStringLiteral("/missing.apk"), "File Dose Not Exist"},
        {m_apps, "File Dose Not Exist"},
    };
    for (const auto &c : cases) {
        host = RecordingHost();
        // A row from a "last run" that must survive.
        host.rows = {OutputLine{QStringLiteral("last run"), 0}};
        const auto before = snapshot(m_root.path());
        const JobOutcome outcome = run(c.path);
        EXPECT_EQ(outcome.end, c.path.isEmpty() ? JobEnd::NoApkGiven : JobEnd::ApkMissing);
        EXPECT_EQ(host.warnings, QStringList{QLatin1String(c.warning)});
        EXPECT_EQ(host.rows.size(), 1u); // the last run's rows stay
        // No banner and no clear: the job ends before it touches the host's view.
        EXPECT_TRUE(host.events.isEmpty());
        EXPECT_EQ(snapshot(m_root.path()), before);
    }
}

// An archive past a limit is refused before anything is made or started:
// one red row that names the limit, no output folder, no tool.
TEST_F(DecompileJobTest, ArchivePastALimitIsRefusedBeforeAnythingStarts)
{
    const QString path = m_apps + QStringLiteral("/bomb.apk");
    veltrum::test::ZipCraft bomb;
    bomb.addStored("AndroidManifest.xml", "<manifest/>");
    // 30 MB of zeros, which compress to far less than a hundredth of that, so the entry passes the
    // expansion limit for entries over 25 MB.
    bomb.addZeros("classes.dex", 30 * ArchiveLimits::MB);
    ASSERT_TRUE(bomb.save(path));
    host.rows = {OutputLine{QStringLiteral("last run"), 0}};
    const auto before = snapshot(m_root.path());

    const JobOutcome outcome = run(path);

    EXPECT_EQ(outcome.end, JobEnd::ArchiveRefused);
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].colour, colours::Red);
    EXPECT_TRUE(host.rows[0].text.startsWith(QStringLiteral("Refused bomb.apk: classes.dex would expand from ")))
        << host.rows[0].text.toStdString();
    EXPECT_TRUE(host.rows[0].text.endsWith(QStringLiteral(" to 30.0 MB, more than 100 times (limit for an entry over 25.0 MB)")))
        << host.rows[0].text.toStdString();
    EXPECT_EQ(host.events, (QStringList{"banner on", "clear", "banner off"}));
    // Nothing appeared anywhere under the root: no output folder and no tool file.
    EXPECT_EQ(snapshot(m_root.path()), before);
}

TEST_F(DecompileJobTest, ExistingOutputFolderIsAskedAboutOnlyWithoutOverWrite)
{
    const QString path = apk(QStringLiteral("game.apk"));
    const QString folder = m_out + QStringLiteral("/OutPut_game");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/keep.txt"), "mine");

    // Declined: one red row, the banner stopped, nothing on disk changed.
    const auto before = snapshot(m_root.path());
    // OverWrite unticked and host.answer false, so the user declines.
    JobOutcome outcome = run(path, false);
    EXPECT_EQ(outcome.end, JobEnd::OverwriteDeclined);
    EXPECT_EQ(host.confirms, QStringList{QStringLiteral("Directory Exist !\n\rOver write directory ?")});
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0], (OutputLine{QStringLiteral("Directory Exist.User dose not allow Over writing."),
                                        colours::Red}));
    EXPECT_EQ(host.events, (QStringList{"banner on", "clear", "banner off"}));
    EXPECT_EQ(snapshot(m_root.path()), before);

    // Allowed, and with OverWrite ticked (no question): the run goes on, other files stay.
    for (const bool overwrite : {false, true}) {
        // Answers yes once with OverWrite unticked, which asks one question, and once with it
        // ticked, which asks none. Both runs keep keep.txt.
        host = RecordingHost();
        host.answer = true;
        outcome = run(path, overwrite);
        EXPECT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_EQ(host.confirms.size(), overwrite ? 0 : 1);
        ASSERT_FALSE(host.rows.empty());
        EXPECT_EQ(host.rows[0], (OutputLine{QStringLiteral("Directory Exist. Over Writting directory."),
                                            colours::PaleGreen}));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/keep.txt")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/game/src/D.java")));
    }
}

TEST_F(DecompileJobTest, OutputFolderThatCannotBeCreatedGivesTheRedRow)
{
    const QString path = apk(QStringLiteral("game.apk"));
    // Neither no nor no/such exists, and the job must not create missing parents.
    const QString missingParent = m_root.filePath(QStringLiteral("no/such"));
    const JobOutcome outcome = run(path, true, missingParent);
    EXPECT_EQ(outcome.end, JobEnd::FolderNotCreated);
    const std::vector<OutputLine> expected{
        {QStringLiteral("Trying to Create a directory."), colours::PaleGreen},
        {QStringLiteral("Could not creat directory. ") + missingParent + QStringLiteral("/OutPut_game"),
         colours::Red}};
    EXPECT_EQ(host.rows, expected);
    // The banner was stopped again.
    EXPECT_FALSE(host.banner);
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath(QStringLiteral("no"))));
}

TEST_F(DecompileJobTest, NoJarNamesItInRedAndEndsLikeAnyOtherRun)
{
    // dex2jar failing with a last word, and dex2jar content with an empty jar.
    const QString emptyJar = m_root.filePath(QStringLiteral("empty.jar"));
    // "noclasses" in the APK name makes the dex2jar script remove its jar and fail, while
    // "emptyjar" lets it succeed with the zero-byte jar made here. The red row quotes dex2jar's
    // last line: "no classes.dex" or "dex2jar on emptyjar.apk".
    writeFile(emptyJar, QByteArray());
    const struct
    {
        const char *apk;
        const char *said;
        const char *failures;
        bool toolsSucceeded;
    } cases[] = {
        {"noclasses", "; dex2jar said: no classes.dex", "dex2jar, reading the jar", false},
        {"emptyjar", "; dex2jar said: dex2jar on emptyjar.apk", "reading the jar", true},
    };
    // Every successful dex2jar call copies this empty jar.
    qputenv("STANDIN_JAR", emptyJar.toLocal8Bit());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.apk);
        host = RecordingHost();
        // An earlier log that the run must replace.
        host.log = QStringList{QStringLiteral("earlier log")};
        const QString name = QLatin1String(c.apk);
        const QDateTime from = QDateTime::currentDateTime();
        const JobOutcome outcome = run(apk(name + QStringLiteral(".apk")));
        const QDateTime to = QDateTime::currentDateTime();
        EXPECT_EQ(outcome.end, JobEnd::NoClassesInJar);
        EXPECT_EQ(outcome.toolsSucceeded, c.toolsSucceeded);
        EXPECT_FALSE(outcome.stepsSucceeded);

        const QString jar = m_out + QStringLiteral("/OutPut_") + name + QLatin1Char('/') + name
            + QStringLiteral("_dex2jar.jar");
        ASSERT_GE(host.rows.size(), 4u);
        // The last four rows: red, blank, a stamped error, and the red summary.
        const std::vector<OutputLine> tail(host.rows.end() - 4, host.rows.end());
        expectRows(tail,
                   {{Expected::Exact, colours::Red,
                     QStringLiteral("No classes in ") + jar + QLatin1String(c.said)},
                    {Expected::Exact, colours::White, QString()},
                    {Expected::Stamped, colours::PaleBlue, QStringLiteral(" Error !!!- no files in ") + jar},
                    {Expected::Exact, colours::Red,
                     QStringLiteral("Finished with errors: ") + QLatin1String(c.failures)}},
                   from, to);
        EXPECT_EQ(host.events, (QStringList{"banner on", "clear", "disabled", "fit", "banner off", "enabled"}));
        ASSERT_TRUE(host.log.has_value());
        ASSERT_EQ(host.log->size(), qsizetype(host.rows.size()));
        EXPECT_EQ(host.log->back(), host.rows.back().text);
        // jad never ran.
        EXPECT_FALSE(host.anyRowContains(QStringLiteral("jad on")));
    }
}

TEST_F(DecompileJobTest, StopInEachToolEndsItSkipsTheRestAndFillsTheLog)
{
    // Stops the run in each tool in turn, each time in a fresh output folder.
    for (const QString tool : {QStringLiteral("dex2jar"), QStringLiteral("apktool"), QStringLiteral("jad")}) {
        SCOPED_TRACE(tool.toStdString());
        host = RecordingHost();
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        qputenv("STANDIN_HANG", tool.toLocal8Bit());
        // Sets the stop once the held tool's "running" row has appeared.
        host.onPump = [this, tool](RecordingHost &h) {
            if (h.anyRowContains(tool + QStringLiteral(" running")))
                m_stop = true;
        };
        const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));
        EXPECT_EQ(outcome.end, JobEnd::Stopped);
        ASSERT_GE(host.rows.size(), 3u);
        // A blank row, the red stop row, then the row saying what the output folder holds.
        EXPECT_EQ(host.rows[host.rows.size() - 3], (OutputLine{QString(), colours::White}));
        const OutputLine &stopRow = host.rows[host.rows.size() - 2];
        EXPECT_TRUE(stopRow.text.endsWith(QStringLiteral(" Decompiler Stoped by User !!!! ")));
        EXPECT_EQ(stopRow.colour, colours::Red);
        EXPECT_TRUE(host.rows.back().text.startsWith(QStringLiteral("The output folder now holds: ")));
        EXPECT_FALSE(alive(tool));
        EXPECT_FALSE(host.banner);
        EXPECT_TRUE(host.enabled);
        ASSERT_TRUE(host.log.has_value());
        EXPECT_EQ(host.log->size(), qsizetype(host.rows.size()));
        // Nothing after the stopped tool ran or moved.
        EXPECT_EQ(host.anyRowContains(QStringLiteral("I: Using Apktool")), tool == QLatin1String("jad"));
        // apktool's rows show only when the stop came later, in jad, and jad's step never ends.
        EXPECT_FALSE(host.anyRowContains(QStringLiteral("End to decode")));
        EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/OutPut_game/game/src")));
        // apktool's tree takes its place only if apktool finished, which is when the stop came in
        // jad; the sources never do.
        EXPECT_EQ(QFileInfo::exists(m_out + QStringLiteral("/OutPut_game/game")), tool == QLatin1String("jad"));
        // The tool folder is back to its five entries.
        EXPECT_EQ(QDir(m_tools).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 5);
        // No empty jar is left for a later look to take as the classes; a
        // whole one from before the stop stays.
        const QFileInfo jar(m_out + QStringLiteral("/OutPut_game/game_dex2jar.jar"));
        // A held dex2jar script leaves an empty jar, which must be gone; when the stop comes later
        // the jar is complete and stays.
        EXPECT_EQ(jar.exists(), tool != QLatin1String("dex2jar"));
        if (jar.exists())
            EXPECT_NE(jar.size(), 0);
    }
}

TEST_F(DecompileJobTest, StopAfterTheLastToolStillEndsWithTheStopRow)
{
    // The flag is set as the last progress row arrives, as a click handled in
    // the runner's final pump would set it.
    struct StoppingHost : RecordingHost
    {
        // Points at the fixture's m_stop.
        std::atomic_bool *stop = nullptr;
        void appendRow(const OutputLine &row) override
        {
            RecordingHost::appendRow(row);
            // Sets the flag as jad's End row arrives, after every tool has finished.
            if (row.text.endsWith(QStringLiteral(" End to decode classes to java")))
                *stop = true;
        }
    } stopping;
    // The host is handed to runWith instead of the fixture's own.
    stopping.stop = &m_stop;
    const JobOutcome outcome = runWith(stopping, apk(QStringLiteral("game.apk")));
    EXPECT_EQ(outcome.end, JobEnd::Stopped);
    ASSERT_GE(stopping.rows.size(), 3u);
    EXPECT_EQ(stopping.rows[stopping.rows.size() - 3], (OutputLine{QString(), colours::White}));
    const OutputLine &stopRow = stopping.rows[stopping.rows.size() - 2];
    EXPECT_TRUE(stopRow.text.endsWith(QStringLiteral(" Decompiler Stoped by User !!!! ")));
    EXPECT_EQ(stopRow.colour, colours::Red);
    // The sources were already in place; a late stop keeps them, and says so.
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/OutPut_game/game/src")));
    // The last row lists everything this run put in place.
    EXPECT_EQ(stopping.rows.back(),
              (OutputLine{QStringLiteral("The output folder now holds: the APK, the new jar and class files, "
                                         "the new resources, the new Java sources"),
                          colours::PaleGreen}));
}

// After a stop, one row says what the output folder holds: what this run
// put there, what an earlier run left, and what is missing.
TEST_F(DecompileJobTest, StopSaysWhatTheOutputFolderHolds)
{
    // A rerun case first completes a whole run, then stops in the tool, so the row must tell new
    // results from earlier ones.
    const struct
    {
        const char *tool;
        bool rerun;
        const char *row;
    } cases[] = {
        {"dex2jar", false, "the APK; no jar, class files, resources or Java sources"},
        {"apktool", false, "the APK, the new jar; no class files, resources or Java sources"},
        {"jad", false, "the APK, the new jar and class files, the new resources; no Java sources"},
        // The stand-in dex2jar empties the jar it opened, as enjarify would
        // where our launcher did not write beside it.
        {"dex2jar", true, "the APK; the class files, the resources and the Java sources are from the earlier run; no jar"},
        {"apktool", true, "the APK, the new jar; the class files, the resources and the Java sources are from the earlier run"},
        {"jad", true, "the APK, the new jar and class files, the new resources; the Java sources are from the earlier run"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tool) + (c.rerun ? " rerun" : ""));
        QDir(m_out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_out));
        qunsetenv("STANDIN_HANG");
        host = RecordingHost();
        // A complete first run for the rerun cases.
        if (c.rerun)
            ASSERT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Completed);
        // Reset because the previous case ended with the flag set.
        m_stop = false;
        host = RecordingHost();
        qputenv("STANDIN_HANG", c.tool);
        const QString tool = QLatin1String(c.tool);
        host.onPump = [this, tool](RecordingHost &h) {
            if (h.anyRowContains(tool + QStringLiteral(" running")))
                m_stop = true;
        };
        // The stop must end the run as Stopped in each case.
        ASSERT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Stopped);
        EXPECT_EQ(host.rows.back(),
                  (OutputLine{QStringLiteral("The output folder now holds: ") + QLatin1String(c.row), colours::PaleGreen}));
    }
}

// The three results of one base name, each a whole of its own: the classes,
// apktool's tree without the sources, and the sources inside it.
struct Results
{
    // Snapshots of the class tree, of apktool's tree and of the sources.
    std::map<QString, QByteArray> classes, resources, sources;

    // Each result of one base name, taken as a whole.
    static Results of(const QString &folder, const QString &base)
    {
        Results r{snapshot(folder + QLatin1Char('/') + base + QStringLiteral("_dex2jar")),
                  snapshot(folder + QLatin1Char('/') + base),
                  snapshot(folder + QLatin1Char('/') + base + QStringLiteral("/src"))};
        // src is removed from the resources snapshot, so the resource tree and the sources inside
        // it compare apart.
        std::erase_if(r.resources, [](const auto &entry) {
            return entry.first == QLatin1String("src") || entry.first.startsWith(QLatin1String("src/"));
        });
        return r;
    }
};

TEST_F(DecompileJobTest, RerunReplacesClassesResourcesAndSourcesAsAWhole)
{
    const QString folder = m_out + QStringLiteral("/OutPut_game");
    // A first complete run; the files written next stand for what only the older APK had, plus
    // notes.txt, a file of the user's own.
    ASSERT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Completed);
    // What only the older APK had, and a file of the user's own.
    for (const char *file : {"game_dex2jar/old/Gone.class", "game/smali/Gone.smali", "game/src/old/Gone.java", "notes.txt"})
        veltrum::test::writeBytes(folder + QLatin1Char('/') + QLatin1String(file), "older");

    const QString newer = m_root.filePath(QStringLiteral("newer.jar"));
    makeJar(newer, {"e/E.class"});
    // The rerun's jar holds a single class, e/E.
    qputenv("STANDIN_JAR", newer.toLocal8Bit());
    host = RecordingHost();
    const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));
    EXPECT_EQ(outcome.end, JobEnd::Completed);
    EXPECT_TRUE(outcome.stepsSucceeded);

    // The earlier class tree, with old/Gone.class, was replaced as a whole.
    EXPECT_EQ(veltrum::test::treeOf(folder + QStringLiteral("/game_dex2jar")), (QStringList{"e", "e/E.class"}));
    EXPECT_EQ(veltrum::test::treeOf(folder + QStringLiteral("/game/src")), (QStringList{"e", "e/E.java"}));
    // The java script makes an empty smali folder, so the earlier Gone.smali does not survive.
    EXPECT_EQ(veltrum::test::treeOf(folder + QStringLiteral("/game/smali")), QStringList());
    // Nothing of the run's own is left beside them; the user's file stays.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"game", "game.apk", "game_dex2jar", "game_dex2jar.jar", "notes.txt"}));
    // One class now, so one Java file.
    expectRows({host.rows.back()}, {doneRow(1)}, {}, {});
}

TEST_F(DecompileJobTest, FailedStepOfARerunKeepsItsEarlierResultWhole)
{
    // Which results stay those of the earlier run when one tool fails.
    const struct
    {
        // dex2jar failing keeps the earlier classes and sources and replaces the resources;
        // apktool failing keeps only the resources; jad failing keeps only the sources.
        const char *tool;
        bool keepsClasses, keepsResources, keepsSources;
        const char *failures;
    } cases[] = {
        {"dex2jar", true, false, true, "dex2jar, reading the jar"},
        {"apktool", false, true, false, "apktool"},
        {"jad", false, false, true, "jad"},
    };
    const QString folder = m_out + QStringLiteral("/OutPut_game");
    const QString newer = m_root.filePath(QStringLiteral("newer.jar"));
    makeJar(newer, {"e/E.class"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        QDir(m_out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_out));
        // Each case starts from a complete first run with the two-class jar and no failure.
        qputenv("STANDIN_JAR", m_jar.toLocal8Bit());
        qunsetenv("STANDIN_FAIL");
        ASSERT_EQ(run(apk(QStringLiteral("game.apk"))).end, JobEnd::Completed);
        // A file that only the earlier resource tree has, to tell a kept tree from a replaced one.
        writeFile(folder + QStringLiteral("/game/smali/Earlier.smali"), "earlier");
        const Results earlier = Results::of(folder, QStringLiteral("game"));

        qputenv("STANDIN_JAR", newer.toLocal8Bit());
        qputenv("STANDIN_FAIL", c.tool);
        host = RecordingHost();
        // The outcome is not checked; only the folder and the closing row matter.
        run(apk(QStringLiteral("game.apk")));
        const Results after = Results::of(folder, QStringLiteral("game"));
        EXPECT_EQ(after.classes == earlier.classes, c.keepsClasses);
        EXPECT_EQ(after.resources == earlier.resources, c.keepsResources);
        EXPECT_EQ(after.sources == earlier.sources, c.keepsSources);
        // A replaced result is this run's alone.
        if (!c.keepsClasses)
            EXPECT_EQ(veltrum::test::treeOf(folder + QStringLiteral("/game_dex2jar")), (QStringList{"e", "e/E.class"}));
        // A replaced resource tree must not carry Earlier.smali over.
        if (!c.keepsResources)
            EXPECT_FALSE(after.resources.count(QStringLiteral("smali/Earlier.smali")));
        if (!c.keepsSources)
            EXPECT_EQ(veltrum::test::treeOf(folder + QStringLiteral("/game/src")), (QStringList{"e", "e/E.java"}));
        EXPECT_EQ(host.rows.back(), (OutputLine{QStringLiteral("Finished with errors: ") + QLatin1String(c.failures),
                                                colours::Red}));
    }
}

// apktool that gives up on the resources gets a second try without them:
// the code and the raw table come out, a red row says what is missing and
// how to add the framework, and the run goes on to the sources.
TEST_F(DecompileJobTest, ResourceFailureIsRetriedWithoutResourcesAndExplained)
{
    // The advice ends the explaining row in every case that has one.
    const QString advice = QStringLiteral("add the framework APK with Options > Frameworks... or "
                                          "`veltrum-cli framework add FILE`, then decompile again.");
    const QString lacks = QStringLiteral("The result has smali and the undecoded resources.arsc but no "
                                         "decoded res/ or AndroidManifest.xml text; ");
    // "framework-twice" has the -r retry fail too, so there is no smali or resources.arsc, and the
    // manifest text from the first try stays.
    const struct
    {
        const char *fail;
        bool alongside;
        bool retried; // apktool ran a second time, with -r
        QString row;  // the explaining row; empty: none
        bool hasCode;
        // The exact content expected in the result's AndroidManifest.xml, or null when the file
        // must be missing.
        const char *manifest; // what the result's AndroidManifest.xml holds; null: none
    } cases[] = {
        {"framework", true, true,
         QStringLiteral("apktool could not decode the resources: they need the framework of package id 36, "
                        "which is not installed. ") + lacks + advice, true, "binary"},
        {"framework", false, true,
         QStringLiteral("apktool could not decode the resources: they need the framework of package id 36, "
                        "which is not installed. ") + lacks + advice, true, "binary"},
        {"resources", true, true,
         QStringLiteral("apktool could not decode the resources. ") + lacks
             + QStringLiteral("if they need a framework that is not installed, ") + advice, true, "binary"},
        {"framework-twice", true, true,
         QStringLiteral("apktool could not decode the resources: they need the framework of package id 36, "
                        "which is not installed, and it failed without them as well; ") + advice, false, "<manifest/>\n"},
        // A failure that is not about the resources is not retried.
        {"apktool", true, false, QString(), false, nullptr},
    };
    const QString folder = m_out + QStringLiteral("/OutPut_game");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fail) + (c.alongside ? " alongside" : " after"));
        QDir(m_out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_out));
        // java.log starts empty for each case, so its lines count this run's java calls.
        QFile::remove(m_root.filePath(QStringLiteral("bin/java.log")));
        m_alongside = c.alongside;
        qputenv("STANDIN_FAIL", c.fail);
        host = RecordingHost();
        const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));

        EXPECT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_FALSE(outcome.toolsSucceeded);
        EXPECT_EQ(host.rows.back(), (OutputLine{QStringLiteral("Finished with errors: apktool"), colours::Red}));
        QStringList calls = QString::fromLocal8Bit(veltrum::test::readBytes(m_root.filePath(QStringLiteral("bin/java.log"))))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One java call for each try; the retry's call carries -r.
        ASSERT_EQ(calls.size(), c.retried ? 2 : 1);
        if (c.retried)
            EXPECT_TRUE(calls[1].startsWith(QStringLiteral("-Xmx512m -jar apktool.jar d -r -p framework -o .run-")))
                << calls[1].toStdString();

        // The explaining row closes the resources step, before its end row.
        const auto end = std::find_if(host.rows.begin(), host.rows.end(), [](const OutputLine &row) {
            // The End row of the resources step, found by its suffix.
            return row.text.endsWith(QStringLiteral(" End To Get Resources From game.apk"));
        });
        ASSERT_NE(end, host.rows.end());
        ASSERT_GE(end - host.rows.begin(), 2);
        // Without a retry there is no explaining row; with one, it is two rows before the End row,
        // with a blank row between them.
        if (c.row.isEmpty())
            EXPECT_FALSE(host.anyRowContains(QStringLiteral("could not decode the resources")));
        else
            EXPECT_EQ(*(end - 2), (OutputLine{c.row, colours::Red}));

        // The code without the resources, and jad's sources all the same.
        const QString tree = folder + QStringLiteral("/game");
        EXPECT_EQ(QFileInfo::exists(tree + QStringLiteral("/smali")), c.hasCode);
        EXPECT_EQ(QFileInfo::exists(tree + QStringLiteral("/resources.arsc")), c.hasCode);
        // A second try that failed leaves what the first one decoded.
        const QString manifest = tree + QStringLiteral("/AndroidManifest.xml");
        // A manifest is there exactly when the case names its content.
        EXPECT_EQ(QFileInfo::exists(manifest), c.manifest != nullptr);
        if (c.manifest)
            EXPECT_EQ(veltrum::test::readBytes(manifest), QByteArray(c.manifest));
        EXPECT_TRUE(QFileInfo::exists(tree + QStringLiteral("/src/D.java")));
        // The tool folder is back to its five entries.
        EXPECT_EQ(QDir(m_tools).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 5);
    }
}

// A dex that baksmali cannot read stops apktool before the rest of the code,
// the assets and apktool.yml: the job decodes all but the smali again, then
// each dex on its own, and names the one that is damaged.
TEST_F(DecompileJobTest, DexThatBaksmaliCannotReadCostsOnlyItsOwnSmali)
{
    // baksmali fails on classes2.dex both inside apktool and when called on its own.
    qputenv("STANDIN_FAIL", "smali2");
    const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));
    EXPECT_EQ(outcome.end, JobEnd::Completed);
    EXPECT_FALSE(outcome.toolsSucceeded);
    EXPECT_EQ(host.rows.back(),
              (OutputLine{QStringLiteral("Finished with errors: apktool, baksmali"), colours::Red}));
    EXPECT_TRUE(std::count(host.rows.begin(), host.rows.end(),
                           OutputLine{QStringLiteral("classes2.dex is damaged: baksmali could not read it, so it "
                                                     "has no smali; the dex file is kept as it is in the "
                                                     "resources folder"),
                                      colours::Red}) == 1);
    const QStringList calls =
        QString::fromLocal8Bit(veltrum::test::readBytes(m_root.filePath(QStringLiteral("bin/java.log"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four calls: the full decode that fails, one with -s that decodes everything but the smali
    // and copies the dex files raw, then baksmali on each dex.
    ASSERT_EQ(calls.size(), 4) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("-Xmx512m -jar apktool.jar d -s -p framework -o .run-")));
    EXPECT_TRUE(calls[2].contains(QStringLiteral("org.jf.baksmali.Main d .run-")));
    EXPECT_TRUE(calls[2].contains(QStringLiteral("/classes.dex -o .run-")));
    EXPECT_TRUE(calls[3].contains(QStringLiteral("/classes2.dex -o .run-")));

    const QString tree = m_out + QStringLiteral("/OutPut_game/game");
    EXPECT_TRUE(QFileInfo::exists(tree + QStringLiteral("/apktool.yml")));
    EXPECT_TRUE(QFileInfo::exists(tree + QStringLiteral("/smali/a/A.smali")));
    // A dex that was decoded has no raw copy left.
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/classes.dex"))) << "decoded: no raw copy";
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/smali_classes2")));
    // classes2.dex stays raw, with the bytes the -s call wrote.
    EXPECT_EQ(veltrum::test::readBytes(tree + QStringLiteral("/classes2.dex")), QByteArray("dex2"));
    EXPECT_TRUE(QFileInfo::exists(tree + QStringLiteral("/src/D.java")));
}

TEST_F(DecompileJobTest, ResultThatCannotTakeItsPlaceIsNamedAndTheEarlierStays)
{
    // A file of the user's own where a result folder goes is never replaced.
    const struct
    {
        // A user's file lies where the result folder goes. A file named "game" blocks both the
        // resources and the sources inside them.
        const char *blocked;
        const char *failures;
    } cases[] = {
        {"game_dex2jar", "moving the classes"},
        {"game", "moving the resources, moving the sources"},
        {"game/src", "moving the sources"},
    };
    const QString folder = m_out + QStringLiteral("/OutPut_game");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocked);
        QDir(m_out).removeRecursively();
        const QString blocked = folder + QLatin1Char('/') + QLatin1String(c.blocked);
        // Creates the parent folders; the blocked path itself becomes a file.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(blocked).path()));
        writeFile(blocked, "mine");
        host = RecordingHost();
        const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));
        EXPECT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_FALSE(outcome.stepsSucceeded);
        EXPECT_EQ(veltrum::test::readBytes(blocked), QByteArray("mine"));
        // Some row must name the blocked path in red.
        bool named = false;
        for (const OutputLine &row : host.rows)
            named = named || row == OutputLine{QStringLiteral("Could not replace ") + blocked
                                                   + QStringLiteral(" with this run's result; the earlier one stays"),
                                               colours::Red};
        EXPECT_TRUE(named);
        EXPECT_EQ(host.rows.back(), (OutputLine{QStringLiteral("Finished with errors: ") + QLatin1String(c.failures),
                                                colours::Red}));
        // No dot-named leftovers of the run remain in the output folder.
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

TEST_F(DecompileJobTest, NoApkNameReachesTheToolsOwnFiles)
{
    // Leftovers of an earlier run in the tool folder, and of a run whose
    // process is gone, must not end up in this run's output.
    ASSERT_TRUE(QDir().mkpath(m_tools + QStringLiteral("/src/old")));
    // A stale source in the tool folder's src, which must not reach this run's sources.
    writeFile(m_tools + QStringLiteral("/src/old/Stale.java"), "stale");
    // A process that has already finished gives a pid that belongs to no running job.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // A work folder named like a run's, for that finished pid; the job must remove it.
    const QString deadRun = m_tools + QStringLiteral("/.run-%1-abcdef").arg(gonePid);
    ASSERT_TRUE(QDir().mkpath(deadRun + QStringLiteral("/src")));

    // Names that clash with tool-folder entries, begin with a dash, or contain quotes, blanks,
    // non-ASCII letters or shell syntax.
    const QString names[] = {
        "lib.apk", "src.apk", "framework.apk", "apktool.apk", "jad.apk", "dex2jar.apk", "Data.apk",
        "-dash.apk", "with blank.apk", "quote\"d.apk", "ünïcode.apk", "$(touch pwned).apk",
        "semi;colon.apk", "back`id`tick.apk", "apktool.jar.apk"};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        host = RecordingHost();
        const QString base = name.left(name.lastIndexOf(QLatin1Char('.')));
        const QString leftover = m_tools + QLatin1Char('/') + base;
        // A leftover folder of the same base name in the tool folder, unless an entry of that name
        // already exists there, as lib, src and framework do.
        if (!QFileInfo::exists(leftover)) // a leftover resources folder of the same base name
            ASSERT_TRUE(QDir().mkpath(leftover + QStringLiteral("/stale")));
        auto tools = snapshot(m_tools);
        // .run- folders are left out, since the finished run's folder may vanish during the run.
        std::erase_if(tools, [](const auto &entry) { return entry.first.startsWith(QLatin1String(".run-")); });

        const JobOutcome outcome = run(apk(name));
        EXPECT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_TRUE(outcome.toolsSucceeded);
        EXPECT_TRUE(outcome.stepsSucceeded);
        auto after = snapshot(m_tools);
        // The tool folder ends exactly as it began.
        EXPECT_EQ(after, tools);

        const QString folder = m_out + QStringLiteral("/OutPut_") + base;
        for (const QString &entry : {name, base + QStringLiteral("_dex2jar.jar"),
                                     base + QStringLiteral("_dex2jar/a/b/C.class"),
                                     base + QStringLiteral("/AndroidManifest.xml"),
                                     base + QStringLiteral("/src/a/b/C.java")})
            EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + entry)) << entry.toStdString();
        // Neither the stale source nor the leftover folder reached the output.
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + base + QStringLiteral("/src/old")));
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + base + QStringLiteral("/stale")));
        // Only a folder this loop made has a stale subfolder, so existing tool entries such as lib
        // stay.
        if (QFileInfo::exists(leftover + QStringLiteral("/stale")))
            QDir(leftover).removeRecursively();
    }
    // The finished run's work folder is gone.
    EXPECT_FALSE(QFileInfo::exists(deadRun));
    // No command in any name was run by a shell.
    EXPECT_FALSE(QFileInfo::exists(m_apps + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFileInfo::exists(m_tools + QStringLiteral("/pwned")));
}

TEST_F(DecompileJobTest, JarEntriesThatClimbOutAreRefusedAndReportedInRed)
{
    const QString evilJar = m_root.filePath(QStringLiteral("evil.jar"));
    // The "../../" entry would land two levels above the folder the classes are unpacked into.
    makeJar(evilJar, {"ok/A.class", "../../escaped.class"});
    qputenv("STANDIN_JAR", evilJar.toLocal8Bit());
    const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));
    EXPECT_EQ(outcome.end, JobEnd::Completed);
    EXPECT_FALSE(outcome.stepsSucceeded);
    const QString folder = m_out + QStringLiteral("/OutPut_game");
    // The jar still gets a row naming it.
    EXPECT_TRUE(host.anyRowContains(QStringLiteral("Error openning file  ") + folder
                                    + QStringLiteral("/game_dex2jar.jar")));
    bool refusedRow = false;
    for (const OutputLine &row : host.rows)
        refusedRow = refusedRow || (row.colour == colours::Red && row.text.contains(QStringLiteral("escaped.class")));
    EXPECT_TRUE(refusedRow);
    // The climbing entry reached neither the output folder nor the temporary root.
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/escaped.class")));
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath(QStringLiteral("escaped.class"))));
    // jad still ran on what was unpacked.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/game/src/ok/A.java")));
}

TEST_F(DecompileJobTest, ApkWithoutExtensionKeepsItsCopyAndItsDecodedTree)
{
    // The APK copy takes the base name, so apktool's tree and the sources
    // cannot go there too; they must still reach the output folder.
    const struct
    {
        // Without an extension, the APK copy takes the base name, so the tree goes to a "_decoded"
        // folder.
        const char *apk;
        const char *tree;
    } cases[] = {{"game", "game_decoded"}, {"resources", "resources_decoded"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.apk);
        host = RecordingHost();
        const QString name = QLatin1String(c.apk);
        const JobOutcome outcome = run(apk(name));
        EXPECT_EQ(outcome.end, JobEnd::Completed);
        EXPECT_TRUE(outcome.stepsSucceeded);
        const QString folder = m_out + QStringLiteral("/OutPut_") + name;
        // The APK copy is a plain file named like the APK.
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + name).isFile());
        for (const QString &entry : {name + QStringLiteral("_dex2jar.jar"),
                                     QLatin1String(c.tree) + QStringLiteral("/AndroidManifest.xml"),
                                     QLatin1String(c.tree) + QStringLiteral("/src/a/b/C.java")})
            EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + entry)) << entry.toStdString();
        // No red row: nothing was blocked.
        for (const OutputLine &row : host.rows)
            EXPECT_NE(row.colour, colours::Red) << row.text.toStdString();
    }
}

TEST_F(DecompileJobTest, ApkThatAlreadyLiesInItsOutputFolderIsNotLost)
{
    // The output field names the APK's own folder's parent: the APK copy is the APK itself.
    const QString folder = m_out + QStringLiteral("/OutPut_game");
    // The APK is its own copy, so copying it must leave its bytes unchanged.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/game.apk");
    writeApk(path);
    // The APK's bytes before the run.
    const QByteArray only = veltrum::test::readBytes(path);
    const JobOutcome outcome = run(path);
    EXPECT_EQ(outcome.end, JobEnd::Completed);
    EXPECT_EQ(veltrum::test::readBytes(path), only);
}

TEST_F(DecompileJobTest, ToolThatCannotStartIsNamedAndTheJobGoesOn)
{
    // Without jad, the third step cannot start.
    QFile::remove(m_tools + QStringLiteral("/jad"));
    const auto tools = snapshot(m_tools);
    const JobOutcome outcome = run(apk(QStringLiteral("game.apk")));
    EXPECT_EQ(outcome.end, JobEnd::Completed);
    EXPECT_FALSE(outcome.toolsSucceeded);
    bool named = false;
    for (const OutputLine &row : host.rows)
        named = named || (row.colour == colours::Red && row.text.startsWith(QStringLiteral("jad could not be started")));
    EXPECT_TRUE(named);
    EXPECT_EQ(host.rows.back(), (OutputLine{QStringLiteral("Finished with errors: jad"), colours::Red}));
    // Nothing was left in the tool folder.
    EXPECT_EQ(snapshot(m_tools), tools);
}

} // namespace
