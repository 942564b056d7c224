/*
 * Tests how a text pane reads and writes files. A load records the line-break style and keeps
 * every byte, and a save writes the lines joined by the recorded style. A failure raises UserError
 * naming the path and leaves the pane's text as it was. One table of RoundTrip cases is run both
 * through the pane, by loadFromFile then saveToFile, and through the pure functions
 * detectLineBreak, splitLines, joinLines and normalizeLineBreaks, which must give the same result.
 * Further tests cover UTF-8 detection, the style of a pane that never loaded a file, saving by
 * rename, and large binary input.
 */
#include "editors/panetestsupport.h"
#include "platform/usererror.h"

#include "panes/textfile.h"
#include "editors/textpane.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace veltrum::panes;
using namespace veltrum::editors;
using veltrum::test::PaneFixture;
using veltrum::test::readBytes;
using veltrum::test::writeBytes;

namespace {

struct RoundTrip
{
    const char *name;
    QByteArray file;
    LineBreak style;
    QByteArray saved; // what a load followed by a save writes
};

std::vector<RoundTrip> roundTrips()
{
    const QByteArray latin1("caf\xE9 na\xEFve\n\xFF\xFE\x80 end", 18);
    // The bytes hold NULs, so the length is passed; from the literal alone the array would stop at
    // the first NUL.
    QByteArray binary("\x00\x01\x02 PK\x03\x04\r\n\x00\xC3\x28", 13);
    // A text with no break at all is reported as CrLf, the same style a never-loaded pane saves
    // with, and a final break comes back only when the file had one.
    return {
        {"LfWithoutFinalBreak", "class A {\n  int x;\n}", LineBreak::Lf, "class A {\n  int x;\n}"},
        {"CrLfWithFinalBreak", "one\r\ntwo\r\n", LineBreak::CrLf, "one\r\ntwo\r\n"},
        {"CrOnly", "a\rb\r\rc\r", LineBreak::Cr, "a\rb\r\rc\r"},
        // Breaks of both kinds: every line goes back with CR LF.
        {"Mixed", "a\r\nb\nc\rd\n", LineBreak::CrLf, "a\r\nb\r\nc\r\nd\r\n"},
        {"NoBreakAtAll", "just one line", LineBreak::CrLf, "just one line"},
        {"Empty", "", LineBreak::CrLf, ""},
        {"OnlyABreak", "\n", LineBreak::Lf, "\n"},
        {"NotUtf8", latin1, LineBreak::Lf, latin1},
        {"Utf8", "gr\xC3\xBC\xC3\x9F dich\n\xE2\x82\xAC", LineBreak::Lf,
         "gr\xC3\xBC\xC3\x9F dich\n\xE2\x82\xAC"},
        {"BinaryWithNul", binary, LineBreak::CrLf, binary},
    };
}

// Lets gtest show a failing parameter by its name instead of dumping its bytes.
void PrintTo(const RoundTrip &c, std::ostream *os)
{
    *os << c.name;
}

class TextFileRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

TEST_P(TextFileRoundTrip, LoadThenSaveGivesTheFileBack)
{
    const RoundTrip &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("in.java"));
    const QString out = dir.filePath(QStringLiteral("out.java"));
    writeBytes(in, c.file);

    PaneFixture f(EditorKind::Java, QStringLiteral("Java File"));
    f.pane->loadFromFile(in);
    EXPECT_EQ(f.pane->lineBreak(), c.style);
    // Loading a file does not count as an edit.
    EXPECT_FALSE(f.editor->isModified());
    f.pane->saveToFile(out);
    EXPECT_EQ(readBytes(out), c.saved);

    // The pure functions agree with the pane.
    EXPECT_EQ(detectLineBreak(c.file), c.style);
    // splitLines leaves an empty last line after a final break, so joining restores it:
    // "one\r\ntwo\r\n" splits into "one", "two", "" and joins back with the trailing CR LF.
    EXPECT_EQ(joinLines(splitLines(c.file), c.style), c.saved);
    EXPECT_EQ(normalizeLineBreaks(c.file, c.style), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Files, TextFileRoundTrip, ::testing::ValuesIn(roundTrips()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextFile, SplitGivesAnEmptyLastLineAfterAFinalBreak)
{
    EXPECT_EQ(splitLines("a\r\nb\r\n"), (QList<QByteArray>{"a", "b", ""}));
    // Only CR then LF counts as one break; LF then CR is two breaks with an empty line between
    // them.
    EXPECT_EQ(splitLines("a\n\rb"), (QList<QByteArray>{"a", "", "b"}));
    // Empty input gives one empty line, not none, so joining it gives the empty file back.
    EXPECT_EQ(splitLines(""), (QList<QByteArray>{""}));
}

TEST(TextPane, OnlyValidUtf8IsShownAsUtf8)
{
    // Anything else is shown byte for byte in 8-bit mode, so no byte is lost.
    const struct
    {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"plain ascii text that is long", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},        // overlong "/"
        {"\xED\xA0\x80", false},    // surrogate
        {"abc\xE2\x82", false},     // cut short
        {"abcdefgh\xE9xyz", false}, // Latin-1 after a run of ASCII
    };
    PaneFixture f;
    // One pane is reused: each setDocumentBytes replaces the content and decides the UTF-8 mode
    // again, while text() must return the bytes unchanged in both modes.
    for (const auto &c : cases) {
        setDocumentBytes(f.editor.get(), c.bytes);
        // The hex dump names the failing case, since several cases cannot be printed as text.
        EXPECT_EQ(f.editor->isUtf8(), c.utf8) << c.bytes.toHex().constData();
        EXPECT_EQ(f.pane->text(), c.bytes);
    }
}

TEST(TextPane, NeverLoadedPaneSavesWithCrLfAndClearKeepsTheLoadedStyle)
{
    QTemporaryDir dir;
    PaneFixture f;
    f.pane->setLines({QStringLiteral("first"), QStringLiteral("second")});
    const QString out = dir.filePath(QStringLiteral("log.txt"));
    // A pane that never loaded a file joins lines with CR LF and adds no break after the last
    // line.
    f.pane->saveToFile(out);
    EXPECT_EQ(readBytes(out), QByteArray("first\r\nsecond"));

    const QString lf = dir.filePath(QStringLiteral("lf.txt"));
    writeBytes(lf, "x\ny\n");
    f.pane->loadFromFile(lf);
    // clear() keeps the style of the last load, so the next save uses LF.
    f.pane->clear();
    EXPECT_EQ(f.pane->lineBreak(), LineBreak::Lf);
    f.pane->setLines({QStringLiteral("p"), QStringLiteral("q")});
    f.pane->saveToFile(out);
    EXPECT_EQ(readBytes(out), QByteArray("p\nq"));

    // Enter writes the recorded break too.
    f.pane->clear();
    f.type(Qt::Key_A, QStringLiteral("a"));
    // Return sends "\r" as its text, yet the editor inserts the recorded LF break.
    f.type(Qt::Key_Return, QStringLiteral("\r"));
    f.type(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(f.pane->text(), QByteArray("a\nb"));
}

TEST(TextPane, LogLineHoldingBreaksIsWrittenAsItStandsThenItsOwnBreak)
{
    QTemporaryDir dir;
    PaneFixture f;
    // The first line already holds breaks of its own; they are written as they stand, and only the
    // join to the next line uses the pane's CR LF.
    f.pane->setLines({QStringLiteral("tool said:\r\nline two\nline three"), QStringLiteral("last")});
    const QString out = dir.filePath(QStringLiteral("log.txt"));
    f.pane->saveToFile(out);
    EXPECT_EQ(readBytes(out), QByteArray("tool said:\r\nline two\nline three\r\nlast"));
}

TEST(TextPane, OpenAndCreateFailuresNameThePathAndLeaveThePane)
{
    QTemporaryDir dir;
    PaneFixture f;
    f.pane->setLines({QStringLiteral("keep me")});
    const QString missing = dir.filePath(QStringLiteral("missing.java"));
    // Each failed load must throw, and the message is "Cannot open file " followed by the exact
    // path.
    try {
        f.pane->loadFromFile(missing);
        FAIL() << "no error";
    } catch (const veltrum::platform::UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot open file ") + missing);
    }
    // A folder is rejected as a load as well.
    EXPECT_THROW(f.pane->loadFromFile(dir.path()), veltrum::platform::UserError); // a folder
    // Past the size cap (a sparse file, so nothing is really written).
    const QString huge = dir.filePath(QStringLiteral("huge.java"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize on an empty file makes it sparse, so the size cap is passed without writing data;
        // the message is only checked to start with the usual prefix.
        ASSERT_TRUE(file.resize(MaxTextFileSize + 1));
    }
    try {
        f.pane->loadFromFile(huge);
        FAIL() << "no error";
    } catch (const veltrum::platform::UserError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot open file ") + huge)) << e.what();
    }
    // None of the three failed loads changed the pane's text.
    EXPECT_EQ(f.pane->text(), QByteArray("keep me"));

    // A path under a plain file can never be created, not even by root.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    writeBytes(plain, "x");
    // A path below a plain file cannot be created, so the save fails with "Cannot create file "
    // and the path.
    const QString impossible = plain + QStringLiteral("/out.txt");
    try {
        f.pane->saveToFile(impossible);
        FAIL() << "no error";
    } catch (const veltrum::platform::UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot create file ") + impossible);
    }
    // The failed save touched neither the plain file nor the pane.
    EXPECT_EQ(readBytes(plain), QByteArray("x"));
    EXPECT_EQ(f.pane->text(), QByteArray("keep me"));
}

TEST(TextPane, SaveReplacesTheFileByRenameNotInPlace)
{
    // A second name for the old file still shows the old bytes afterwards:
    // the new text went to a new file that was renamed over the target, so
    // a save that fails half way can never leave a truncated file.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Main.java"));
    const QString other = dir.filePath(QStringLiteral("old-link"));
    writeBytes(target, "old contents\n");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);

    PaneFixture f;
    f.pane->setLines({QStringLiteral("new")});
    f.pane->saveToFile(target);
    EXPECT_EQ(readBytes(target), QByteArray("new"));
    EXPECT_EQ(readBytes(other), QByteArray("old contents\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

TEST(TextPane, OpenFromListSetsTheTitleOnlyWhenTheLoadWorks)
{
    QTemporaryDir dir;
    PaneFixture f(EditorKind::Java, QStringLiteral("Java File"));
    const QString file = dir.filePath(QStringLiteral("A.java"));
    writeBytes(file, "class A {}");
    // A load from the list sets the title to the path.
    f.pane->openFromList(file);
    EXPECT_EQ(f.pane->title(), file);
    EXPECT_EQ(f.pane->text(), QByteArray("class A {}"));

    // A failed list open raises UserError and keeps the old title.
    EXPECT_THROW(f.pane->openFromList(dir.filePath(QStringLiteral("B.java"))), veltrum::platform::UserError);
    EXPECT_EQ(f.pane->title(), file);
    // Unlike a failed loadFromFile, the failed list open leaves the pane empty.
    EXPECT_TRUE(f.pane->text().isEmpty());
}

TEST(TextPane, LargeBinaryFileLoadsAndSavesUnchanged)
{
    // 8 MB of every byte value, NULs and lone CRs included: no crash, no loss.
    QTemporaryDir dir;
    QByteArray bytes;
    bytes.reserve(8 << 20);
    // A fixed-seed linear congruential generator, so each run builds the same 8 MiB, taking the
    // top byte of each state.
    quint32 x = 12345;
    while (bytes.size() < (8 << 20)) {
        x = x * 1664525u + 1013904223u;
        const char c = char(x >> 24);
        // Turning each LF into CR leaves lone CR as the only break kind; the style is then Cr and
        // the save writes every break back unchanged, whereas a mix of kinds would be rewritten as
        // CR LF.
        bytes.append(c == '\n' ? '\r' : c); // CR alone, so the style is CR and nothing changes
    }
    const QString in = dir.filePath(QStringLiteral("blob.bin"));
    const QString out = dir.filePath(QStringLiteral("blob.out"));
    writeBytes(in, bytes);
    PaneFixture f(EditorKind::Java, QStringLiteral("Java File"));
    f.pane->loadFromFile(in);
    EXPECT_FALSE(f.editor->isUtf8());
    f.pane->saveToFile(out);
    // Compared with == inside EXPECT_TRUE, so a failure does not print both 8 MiB arrays.
    EXPECT_TRUE(readBytes(out) == bytes);
}

} // namespace
