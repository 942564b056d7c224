#include "pipeline/jobprogress.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrum::pipeline;

namespace {

// One tool's rows, the total known before it runs, and the counts and text expected afterwards.
struct StepCase
{
    const char *name;
    StepProgress::Tool tool;
    qint64 knownTotal;
    QStringList rows;
    qint64 done;
    qint64 total;
    QString text;
};

// Makes gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

class StepProgressRows : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(StepProgressRows, CountWhatTheToolReports)
{
    const StepCase &c = GetParam();
    // Every case is step 2. knownTotal is the count known in advance, dex2jar's classes or
    // apktool's dex files. Jad gets 0 because it announces its own total.
    StepProgress step(c.tool, 2, c.knownTotal);
    for (const QString &row : c.rows)
        step.take(row);
    EXPECT_EQ(step.progress().done, c.done);
    EXPECT_EQ(step.progress().total, c.total);
    JobProgress progress;
    // The step's counts are copied into the ToolProgress part of a JobProgress, which supplies the
    // "of 3" text.
    static_cast<ToolProgress &>(progress) = step.progress();
    EXPECT_EQ(progress.text(), c.text);
}

using Tool = StepProgress::Tool;

INSTANTIATE_TEST_SUITE_P(
    Cases, StepProgressRows,
    ::testing::Values(
        StepCase{"Dex2jarThousands", Tool::Dex2jar, 2500,
                 {"Using pypy3 as Python interpreter", "1000 classes processed", "2000 classes processed",
                  "Output written to x.jar"},
                 2000, 2500, "step 2 of 3: dex2jar - 2000 / 2500 classes converted"},
        StepCase{"Dex2jarEndCountsTranslatedAndFailed", Tool::Dex2jar, 2500,
                 {"2000 classes processed", "2498 classes translated successfully, 2 classes had errors"},
                 2500, 2500, "step 2 of 3: dex2jar - 2500 / 2500 classes converted"},
        StepCase{"Dex2jarLookalikesDoNotCount", Tool::Dex2jar, 10,
                 {"classes processed", "x classes processed", "-5 classes processed",
                  "1000 classes processed, really"},
                 0, 10, "step 2 of 3: dex2jar - 0 / 10 classes converted"},
        StepCase{"ApktoolDexFiles", Tool::Apktool, 3,
                 {"I: Using Apktool 2.7.0 on x.apk", "I: Baksmaling classes.dex...",
                  "I: Baksmaling classes2.dex...", "I: Copying assets and libs..."},
                 2, 3, "step 2 of 3: apktool - 2 / 3 dex files disassembled"},
        StepCase{"JadAnnouncesItsTotal", Tool::Jad, 0,
                 {"jad: 3 classes to decompile in 1 batches (1 Java processes, heap 768 MB each)",
                  "Decompiling a/B...", "Decompiling a/C..."},
                 2, 3, "step 2 of 3: jad - 2 / 3 source files"},
        StepCase{"JadRetriesNeverRunPastTheEnd", Tool::Jad, 0,
                 {"jad: 2 classes to decompile in 1 batches (1 Java processes, heap 64 MB each)",
                  "Decompiling a/B...", "Decompiling a/C...", "Decompiling a/B...", "Decompiling a/C..."},
                 2, 2, "step 2 of 3: jad - 2 / 2 source files"},
        StepCase{"JadCountsTheCachedClassesAsDone", Tool::Jad, 0,
                 {"jad: 9,412 of 10,418 classes from the cache",
                  "jad: 1006 classes to decompile in 1 batches (1 Java processes, heap 640 MB each)",
                  "Decompiling a/B..."},
                 9413, 10418, "step 2 of 3: jad - 9413 / 10418 source files"},
        StepCase{"JadAllFromTheCacheIsFull", Tool::Jad, 0,
                 {"jad: 12 of 12 classes from the cache", "jad: 0 classes to decompile in 0 batches"},
                 12, 12, "step 2 of 3: jad - 12 / 12 source files"},
        StepCase{"UnknownTotalShowsNoCount", Tool::Jad, 0, {"Decompiling a/B..."}, 1, 0,
                 "step 2 of 3: jad"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each step names what it counts; while apktool works alongside dex2jar the
// text names both steps, with an en dash, and both tools.
TEST(JobProgressText, NamesTheStepsAndWhatEachToolCounts)
{
    // Fields in order: step, name, done, total, unit.
    const ToolProgress dex2jar{1, QStringLiteral("dex2jar"), 1000, 25072, QStringLiteral("classes converted")};
    const ToolProgress apktool{2, QStringLiteral("apktool"), 1, 2, QStringLiteral("dex files disassembled")};
    const ToolProgress unknown{1, QStringLiteral("dex2jar"), 0, 0, QStringLiteral("classes converted")};
    const ToolProgress jad{3, QStringLiteral("jad"), 40, 120, QStringLiteral("source files")};
    const struct
    {
        ToolProgress front, alongside;
        QString text;
    } cases[] = {
        {dex2jar, {}, QStringLiteral("step 1 of 3: dex2jar - 1000 / 25072 classes converted")},
        {jad, {}, QStringLiteral("step 3 of 3: jad - 40 / 120 source files")},
        {apktool, {}, QStringLiteral("step 2 of 3: apktool - 1 / 2 dex files disassembled")},
        {dex2jar, apktool,
         QStringLiteral("steps 1\u20132 of 3: dex2jar - 1000 / 25072 classes converted, apktool - 1 / 2 dex files disassembled")},
        {unknown, apktool, QStringLiteral("steps 1\u20132 of 3: dex2jar, apktool - 1 / 2 dex files disassembled")},
    };
    // One tool gives "step N of 3: name - done / total unit". With a tool alongside, the text
    // reads "steps 1–2 of 3". A tool whose total is 0 shows its name with no count.
    for (const auto &c : cases) {
        JobProgress progress;
        static_cast<ToolProgress &>(progress) = c.front;
        progress.alongside = c.alongside;
        EXPECT_TRUE(progress.isActive());
        EXPECT_EQ(progress.text(), c.text);
    }
    // A default JobProgress is not active, which is what the host shows as no progress.
    EXPECT_FALSE(JobProgress().isActive());
}

TEST(ToolFailureRows, OnlyTheDecompilersMemoryFailuresAreRed)
{
    // Only jad's out-of-memory batch row is a failure. The same words inside a class path, or a
    // plain jad status row, are not.
    EXPECT_TRUE(IsToolFailureRow(u"jad: batch 3 of 13 ran out of memory (Java heap 768 MB, set "
                                 u"VELTRUM_JAVA_HEAP_MB to change it); 1 classes given up"));
    EXPECT_FALSE(IsToolFailureRow(u"Decompiling ran/out/of/memory..."));
    EXPECT_FALSE(IsToolFailureRow(u"jad: 12 classes to decompile in 1 batches"));
}

// Dex headers are read from the archive without unpacking it: only the
// classes*.dex at its root count, and only those that are dex files; a
// class count the file is too short to hold is a damaged header's.
TEST(DexCensusTest, SumsTheClassCountsOfTheRootDexFiles)
{
    QTemporaryDir dir;
    const QString apk = dir.filePath(QStringLiteral("app.apk"));
    // Each dex is a 0x70-byte header with the dex magic and a class count packed at 0x60, followed
    // by 32 bytes per class. classes4.dex is cut to room for four classes while claiming five.
    const QString script = QStringLiteral(
        "import struct, sys, zipfile\n"
        "def dex(classes):\n"
        "    h = bytearray(0x70); h[:8] = b'dex\\n035\\0'\n"
        "    struct.pack_into('<I', h, 0x60, classes); return bytes(h) + bytes(32 * classes)\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('classes.dex', dex(3))\n"
        "    z.writestr('classes2.dex', dex(70000))\n"
        "    z.writestr('classes3.dex', b'not a dex file at all')\n"
        "    z.writestr('classes4.dex', dex(5)[:0x70 + 32 * 4])\n"
        "    z.writestr('assets/classes.dex', dex(9))\n"
        "    z.writestr('classes.dex.bak', dex(9))\n");
    // Needs python3 on the PATH; the archive is built only if the script exits 0.
    ASSERT_EQ(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), script, apk}), 0);
    const DexCensus census = CountDexClasses(apk);
    EXPECT_EQ(census.dexFiles, 3);
    // classes.dex, classes2.dex and classes4.dex make three dex files. classes3.dex is not a dex
    // file, and assets/ and .bak entries are ignored. classes4's count is too large for its size,
    // so it adds nothing: 3 + 70000 = 70003.
    EXPECT_EQ(census.classes, 70003);

    const DexCensus none = CountDexClasses(dir.filePath(QStringLiteral("missing.apk")));
    // A missing APK gives an empty census rather than an error.
    EXPECT_EQ(none.dexFiles, 0);
    EXPECT_EQ(none.classes, 0);
}

} // namespace
