/*
 * Checks ResourceNames, which reads the app's package from AndroidManifest.xml and resource ids
 * from one or more public.xml tables, then replaces integer literals in Java source with R field
 * names where the context takes a resource id. A shared table built from a base and a split table
 * drives a parameterised list of snippets, each compared byte for byte with its expected rewrite.
 * Further tests pin the naming rules, which table wins for a shared id, the problem text when a
 * table or package is missing, and rewriteTree's walk over a source folder with its stop and
 * reader callbacks.
 */
#include "pipeline/resourcenames.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

using veltrum::pipeline::ResourceFieldName;
using veltrum::pipeline::ResourceNames;
using veltrum::pipeline::TakesResourceId;
using veltrum::test::readBytes;
using veltrum::test::writeBytes;

namespace {

// A text manifest whose package attribute gives com.example.app, the package the rewrites treat as
// the app's own and qualify names with.
const QByteArray kManifest =
    R"(<?xml version="1.0" encoding="utf-8" standalone="no"?><manifest xmlns:android="http://schemas.android.com/apk/res/android" package="com.example.app"><application/></manifest>)";

// 0x7f0a0051 = 2131361873, 0x7f0c001c = 2131492892, 0x7f100000 = 2131755008,
// 0x80010000 = -2147418112 as an int.
const QByteArray kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
    <public type="attr" name="colorAccent" id="0x7f010000" />
    <public type="^attr-private" name="hidden" id="0x7f020000" />
    <public type="color" name="brand" id="0x7f050001" />
    <public type="dimen" name="gap" id="0x7f060002" />
    <public type="drawable" name="ic_play" id="0x7f070003" />
    <public type="drawable" name="APKTOOL_DUMMY_7f070010" id="0x7f070010" />
    <public type="drawable" name="$avd_hide__0" id="0x7f070011" />
    <public type="id" name="play_button" id="0x7f0a0051" />
    <public type="id" name="class" id="0x7f0a0060" />
    <public type="layout" name="activity_main" id="0x7f0c001c" />
    <public type="string" name="app_name" id="0x7f100000" />
    <public type="style" name="Theme.AppCompat.Light" id="0x7f110005" />
    <public type="style" name="Widget.Button-Small" id="0x7f110006" />
    <public type="string" name="ok" id="0x01040000" />
</resources>
)";

// A split's table: an id of its own, and one of the base's under another name.
const QByteArray kSplitTable = R"(<resources>
    <public type="id" name="feature_button" id="0x80010000" />
    <public type="id" name="renamed" id="0x7f0a0051" />
</resources>)";

// Built once on first call and shared by the parameterised cases and the table test; the base
// table comes first, and the split's table adds 0x80010000 plus a second name for 0x7f0a0051,
// which the table test expects to lose to play_button.
const ResourceNames &names()
{
    // Besides ids that should map, kTable holds entries that must yield no name: a private attr
    // type, an APKTOOL_DUMMY name, a name starting with $, the keyword class, and the framework id
    // 0x01040000.
    static const ResourceNames table = ResourceNames::fromTables(kManifest, {kTable, kSplitTable});
    return table;
}

// One snippet and its expected rewrite; the R-class cases set fileName to R.java or R$id.java.
struct RewriteCase
{
    const char *name;
    const char *source;   // the body of a class A in package com.example.app, or a whole file when it has "package"/"class"
    const char *expected; // the same after the rewrite; nullptr: unchanged
    const char *fileName = "A.java";
};

// gtest prints a parameter through this, so a failing case is reported by its name instead of the
// struct's raw bytes.
void PrintTo(const RewriteCase &c, std::ostream *os) { *os << c.name; }

// A snippet that contains package or class anywhere, even inside a string, is taken as a whole
// file; any other is wrapped into class A, where a plain R resolves.
QByteArray wholeFile(const char *source)
{
    const QByteArray text(source);
    if (text.contains("package ") || text.contains("class "))
        return text;
    return "package com.example.app;\n\nclass A {\n" + text + "\n}\n";
}

class Rewrite : public ::testing::TestWithParam<RewriteCase>
{
};

TEST_P(Rewrite, NamesTheLiteralsOfResourceContextsOnly)
{
    const RewriteCase &c = GetParam();
    const QByteArray source = wholeFile(c.source);
    // The expected text is wrapped the same way, so both sides differ only where literals were
    // replaced.
    const QByteArray expected = c.expected ? wholeFile(c.expected) : source;
    const ResourceNames::Rewrite result = names().rewrite(source, QLatin1String(c.fileName));
    EXPECT_EQ(result.text.toStdString(), expected.toStdString());
    // The count must be zero for every unchanged case and positive for every changed one.
    EXPECT_EQ(result.replaced > 0, c.expected != nullptr);
}

// Each case is named from its name field, which gtest needs unique and made of letters, digits and
// underscores. The groups pin where a literal becomes a name: arguments of methods taking a
// resource, comparisons, case labels, int fields and locals, int-array elements, and -2147418112
// as the int form of 0x80010000. Arithmetic, indexes, strings, comments, long targets, colour and
// size setters, unknown ids, R classes and unparseable files keep their digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rewrite,
    ::testing::Values(
        // Each int context.
        RewriteCase{"ArgumentDecimal", "void f() { View v = findViewById(2131361873); }",
                    "void f() { View v = findViewById(R.id.play_button); }"},
        RewriteCase{"ArgumentHexAmongOthers", "void f() { Toast.makeText(this, 0x7f100000, 0).show(); }",
                    "void f() { Toast.makeText(this, R.string.app_name, 0).show(); }"},
        RewriteCase{"ConstructorWithDiamond", "Object f(Context c) { return new Holder<>(c, 0x7f110005); }",
                    "Object f(Context c) { return new Holder<>(c, R.style.Theme_AppCompat_Light); }"},
        RewriteCase{"AppsOwnMethod", "void f() { this.show(2131492892, true); }",
                    "void f() { this.show(R.layout.activity_main, true); }"},
        RewriteCase{"Comparisons",
                    "boolean f(View v) { return v.getId() == 2131361873 || 2131361873 != this.v.getId(); }",
                    "boolean f(View v) { return v.getId() == R.id.play_button || R.id.play_button != this.v.getId(); }"},
        RewriteCase{"CaseLabels",
                    "void f(View v) { switch (v.getId()) { case 2131361873: { break; } case 0x7f0c001c: break; } }",
                    "void f(View v) { switch (v.getId()) { case R.id.play_button: { break; } case R.layout.activity_main: break; } }"},
        RewriteCase{"FieldInitialiserAndAssignments",
                    "private static final int LAYOUT = 2131492892;\nprivate int shown;\n"
                    "void f() { this.shown = 2131361873; int local = 0x7f100000; }",
                    "private static final int LAYOUT = R.layout.activity_main;\nprivate int shown;\n"
                    "void f() { this.shown = R.id.play_button; int local = R.string.app_name; }"},
        RewriteCase{"IntArrayElements",
                    "static final int[] LAYOUTS; static { final int[] array = new int[2]; array[0] = 2131492892; "
                    "array[1] = 0x7f0a0051; LAYOUTS = array; int[] colors = new int[1]; colors[0] = 2131361873; "
                    "long[] wide = new long[1]; wide[0] = 2131361873; }",
                    "static final int[] LAYOUTS; static { final int[] array = new int[2]; array[0] = R.layout.activity_main; "
                    "array[1] = R.id.play_button; LAYOUTS = array; int[] colors = new int[1]; colors[0] = 2131361873; "
                    "long[] wide = new long[1]; wide[0] = 2131361873; }"},
        RewriteCase{"NegativeDecimalOfASplit", "void f() { findViewById(-2147418112); int x = -2147418112; }",
                    "void f() { findViewById(R.id.feature_button); int x = R.id.feature_button; }"},
        // Colour, flags and size keep their numbers unless the method takes a resource.
        RewriteCase{"ValueSetters",
                    "void f(View v) { v.setBackgroundColor(0x7f0a0051); getWindow().addFlags(2131361873); "
                    "t.setTextSize(2131361873); int barColor = 2131361873; }",
                    nullptr},
        RewriteCase{"ResourceParameters",
                    "void f(View v) { getColor(0x7f050001); r.getDimensionPixelSize(0x7f060002); "
                    "v.setBackgroundResource(0x7f070003); v.setBackgroundColorId(0x7f050001); }",
                    "void f(View v) { getColor(R.color.brand); r.getDimensionPixelSize(R.dimen.gap); "
                    "v.setBackgroundResource(R.drawable.ic_play); v.setBackgroundColorId(R.color.brand); }"},
        // What is no whole int value stays.
        RewriteCase{"StringsCharsComments",
                    "String s = \"findViewById(2131361873)\"; // f(2131361873)\n/* f(2131361873) */ char c = '1';",
                    nullptr},
        RewriteCase{"ArithmeticIndexSizeSuffix",
                    "void f(int[] a) { g(2131361873 + 1); g(1 + 2131361873); g(a[2131361873]); "
                    "g(new int[2131361873]); g(2131361873L); boolean b = a[0] == 2131361873 + 1; }",
                    nullptr},
        RewriteCase{"OtherPlaces",
                    "int[] ids = {2131361873}; long big = 2131361873; int g(boolean b) { unknown = 2131361873; "
                    "int x = b ? 2131361873 : 0; return 2131361873; }",
                    nullptr},
        RewriteCase{"NameDeclaredAsAnotherType",
                    "private long wide; void f() { wide = 2131361873; } void g() { int wide; }", nullptr},
        // Ids the table does not name.
        RewriteCase{"UnknownFrameworkInvalidAndDummyIds",
                    "void f() { g(0x7f0a9999); g(0x01040000); g(0x7f0a0060); g(0x7f070010); g(0x7f070011); "
                    "g(0x7f020000); g(0); }",
                    nullptr},
        RewriteCase{"HyphenAndDotBecomeUnderscores", "void f() { setTheme(0x7f110006); }",
                    "void f() { setTheme(R.style.Widget_Button_Small); }"},
        // Which R the name goes through.
        RewriteCase{"OtherPackage", "package com.example.app.ui;\nclass B { void f() { findViewById(2131361873); } }",
                    "package com.example.app.ui;\nclass B { void f() { findViewById(com.example.app.R.id.play_button); } }"},
        RewriteCase{"OtherPackageImportingTheAppsR",
                    "package com.example.app.ui;\nimport com.example.app.R;\nclass B { void f() { findViewById(2131361873); } }",
                    "package com.example.app.ui;\nimport com.example.app.R;\nclass B { void f() { findViewById(R.id.play_button); } }"},
        RewriteCase{"DefaultPackage", "class B { void f() { findViewById(2131361873); } }",
                    "class B { void f() { findViewById(com.example.app.R.id.play_button); } }"},
        RewriteCase{"ConflictingImport",
                    "package com.example.app;\nimport androidx.appcompat.R;\nclass B { void f() { findViewById(2131361873); } }",
                    "package com.example.app;\nimport androidx.appcompat.R;\nclass B { void f() { findViewById(com.example.app.R.id.play_button); } }"},
        RewriteCase{"TypeVariableNamedR",
                    "package com.example.app;\nclass B<R> { R f() { findViewById(2131361873); return null; } }",
                    "package com.example.app;\nclass B<R> { R f() { findViewById(com.example.app.R.id.play_button); return null; } }"},
        RewriteCase{"NestedClassR",
                    "package com.example.app;\nclass B {\n  static final class R { static final int x = 2131361873; }\n"
                    "  void f() { findViewById(2131361873); }\n}",
                    "package com.example.app;\nclass B {\n  static final class R { static final int x = 2131361873; }\n"
                    "  void f() { findViewById(com.example.app.R.id.play_button); }\n}"},
        // The R classes themselves keep their numbers.
        RewriteCase{"RClassFile",
                    "package com.example.app;\npublic final class R {\n  public static final class id {\n"
                    "    public static final int play_button = 2131361873;\n  }\n}",
                    nullptr, "R.java"},
        RewriteCase{"RNestedClassFile",
                    "package com.example.app;\npublic final class R$id { public static final int play_button = 2131361873; }",
                    nullptr, "R$id.java"},
        RewriteCase{"TopLevelRInAnotherFile",
                    "package com.example.app;\nfinal class R { static final int play_button = 2131361873; }",
                    nullptr, "Other.java"},
        // What does not read as Java stays as it is.
        RewriteCase{"UnterminatedComment", "package com.example.app;\nclass B { void f() { g(2131361873); } /* }",
                    nullptr},
        RewriteCase{"UnbalancedBrackets", "package com.example.app;\nclass B { void f() { g(2131361873); }", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// ResourceFieldName turns a table name into a Java field name, dots and hyphens becoming
// underscores, and gives an empty string for names that cannot be such a field; TakesResourceId
// judges from the bare method name alone.
TEST(ResourceNamesTable, NamesFollowAapt)
{
    EXPECT_EQ(ResourceFieldName("Theme.AppCompat.Light"), "Theme_AppCompat_Light");
    EXPECT_EQ(ResourceFieldName("abc-def.x"), "abc_def_x");
    // Rejected here: a keyword, a leading digit, the dummy and $ prefixes, a lone underscore, a
    // space, non-ASCII letters and the empty name.
    for (const char *invalid : {"class", "2start", "APKTOOL_DUMMY_7f0a0000", "$avd__0", "_", "na me", "\xc3\xa9t\xc3\xa9", ""})
        EXPECT_TRUE(ResourceFieldName(QString::fromUtf8(invalid)).isEmpty()) << invalid;

    EXPECT_TRUE(TakesResourceId("findViewById"));
    EXPECT_TRUE(TakesResourceId("getColor"));
    EXPECT_TRUE(TakesResourceId("setColorSchemeResources"));
    EXPECT_TRUE(TakesResourceId("showDialog"));
    // Setters of a colour, flags, a size or an alpha take plain numbers, so their arguments must
    // keep their digits.
    EXPECT_FALSE(TakesResourceId("setBackgroundColor"));
    EXPECT_FALSE(TakesResourceId("setFlags"));
    EXPECT_FALSE(TakesResourceId("setTextSize"));
    EXPECT_FALSE(TakesResourceId("setAlpha"));
}

TEST(ResourceNamesTable, TheBasesNameWinsAndTheSplitsOwnIdsCount)
{
    // Stops the test with the reason when the shared table is unusable, instead of failing each
    // check below.
    ASSERT_TRUE(names().isUsable()) << names().problem().toStdString();
    EXPECT_EQ(names().appPackage(), QStringLiteral("com.example.app"));
    ASSERT_NE(names().find(0x7f0a0051), nullptr);
    // plain is used where R resolves in the file; qualified carries the app package for files
    // where it does not.
    EXPECT_EQ(names().find(0x7f0a0051)->plain, "R.id.play_button");
    EXPECT_EQ(names().find(0x7f0a0051)->qualified, "com.example.app.R.id.play_button");
    // 0x80010000 lies above the int range and appears in source as -2147418112; it is found only
    // because the split's table was read.
    ASSERT_NE(names().find(0x80010000), nullptr);
    EXPECT_EQ(names().find(0x80010000)->plain, "R.id.feature_button");
    EXPECT_EQ(names().find(0x01040000), nullptr);
}

// Each broken input leaves the table unusable with a problem that names the cause and ends in the
// same clause, and rewrite then returns its input unchanged.
TEST(ResourceNamesTable, WithoutATableOrPackageNothingIsRenamed)
{
    // The binary-manifest row gives four non-text bytes and the invalid-package row a segment
    // starting with a digit; both count as no package name.
    const struct
    {
        const char *name;
        QByteArray manifest;
        QByteArray table;
        // Expected start of problem(); the malformed row checks only up to the line number,
        // leaving the rest of the message unchecked.
        const char *problem;
    } cases[] = {
        {"MalformedTable", kManifest, "<resources><public type=\"id\" name=\"a\" id=\"0x7f0a0051\">",
         "The resource table public.xml could not be read (line 1: "},
        {"NotATable", kManifest, "<html/>", "The resource table public.xml could not be read (no <resources> element)"},
        {"EmptyTable", kManifest, "<resources/>", "The resource table public.xml names no id"},
        {"BinaryManifest", QByteArray("\x03\x00\x08\x00", 4), kTable, "No package name in AndroidManifest.xml"},
        {"InvalidPackage", "<manifest package=\"com.1bad\"/>", kTable, "No package name in AndroidManifest.xml"},
    };
    // Holds a literal the shared table would rename, so an unchanged result shows the broken input
    // stopped it.
    const QByteArray source = "class A { void f() { findViewById(2131361873); } }";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only one table is given, so no split can supply ids the broken one lacks.
        const ResourceNames table = ResourceNames::fromTables(c.manifest, {c.table});
        EXPECT_FALSE(table.isUsable());
        EXPECT_TRUE(table.problem().startsWith(QLatin1String(c.problem))) << table.problem().toStdString();
        EXPECT_TRUE(table.problem().endsWith(QLatin1String(": resource ids stay numbers")));
        EXPECT_EQ(table.rewrite(source).text, source);
    }
}

// Lays out a decoded folder as fromDecodedFolder reads it: the manifest at its root, the base
// table under res/values and a split's table under splits/<name>/res/values, plus a source tree
// with the package folders; all of it is deleted when the fixture ends.
class ResourceNamesFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_decoded = m_dir.filePath("decoded");
        m_sources = m_dir.filePath("src");
        ASSERT_TRUE(QDir().mkpath(m_decoded + "/res/values"));
        ASSERT_TRUE(QDir().mkpath(m_decoded + "/splits/config.xx/res/values"));
        ASSERT_TRUE(QDir().mkpath(m_sources + "/com/example/app"));
        writeBytes(m_decoded + "/AndroidManifest.xml", kManifest);
        writeBytes(m_decoded + "/res/values/public.xml", kTable);
        writeBytes(m_decoded + "/splits/config.xx/res/values/public.xml", kSplitTable);
    }

    // Path of a file in the com/example/app package folder below the source root.
    QString source(const QString &name) const { return m_sources + "/com/example/app/" + name; }

    QTemporaryDir m_dir;
    QString m_decoded, m_sources;
};

// Bytes outside the literals stay as they were: line breaks, a byte-order
// mark, Latin-1 in a comment; a file that does not read as Java is not touched.
TEST_F(ResourceNamesFiles, TreeKeepsEveryOtherByteAndLeavesOddFilesAlone)
{
    const ResourceNames table = ResourceNames::fromDecodedFolder(m_decoded);
    ASSERT_TRUE(table.isUsable()) << table.problem().toStdString();
    EXPECT_NE(table.find(0x80010000), nullptr) << "the split's table is read too";

    // Holds one positive and one negative decimal literal, the two that make up the expected
    // literal count.
    const QByteArray crlf = "\xEF\xBB\xBFpackage com.example.app;\r\n// caf\xE9\r\nclass A {\r\n"
                            "    void f() { findViewById(2131361873); g(-2147418112); }\r\n}\r\n";
    writeBytes(source("A.java"), crlf);
    // The trailing NUL keeps the file from reading as Java text, so its literal stays.
    const QByteArray withNul = QByteArray("package com.example.app;\nclass B { void f() { findViewById(2131361873); } }\n")
        + QByteArray(1, '\0');
    writeBytes(source("B.java"), withNul);
    // Reads as Java but holds no resource literal, so it is read yet not among the written files.
    const QByteArray none = "package com.example.app;\nclass C { int n = 7; }\n";
    writeBytes(source("C.java"), none);
    writeBytes(source("R.java"), "package com.example.app;\npublic final class R { public static final class id { "
                                 "public static final int play_button = 2131361873; } }\n");
    // A symbolic link to A.java; the counts below show the walk skips it, so A is rewritten once.
    QFile::link(source("A.java"), source("Link.java"));

    // The stop callback is asked before each file; this one always answers true, since asked is at
    // least one after the increment.
    int asked = 0;
    std::map<QString, QByteArray> read; // what the reader was handed
    const ResourceNames::TreeResult result = table.rewriteTree(
        m_sources, [&asked] { return ++asked > 0; },
        [&read](const QString &path, const QByteArray &text) { read[QDir(path).dirName()] = text; });
    // literals counts replacements over all files, files counts files written, unwritten counts
    // files whose save failed.
    EXPECT_EQ(result.literals, 2);
    EXPECT_EQ(result.files, 1);
    EXPECT_EQ(result.unwritten, 0);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(asked, 4) << "asked once per file, the link not walked";
    EXPECT_EQ(readBytes(source("A.java")),
              QByteArray("\xEF\xBB\xBFpackage com.example.app;\r\n// caf\xE9\r\nclass A {\r\n"
                         "    void f() { findViewById(R.id.play_button); g(R.id.feature_button); }\r\n}\r\n"));
    EXPECT_EQ(readBytes(source("B.java")), withNul);
    EXPECT_EQ(readBytes(source("C.java")), none);
    EXPECT_TRUE(readBytes(source("R.java")).contains("play_button = 2131361873;"));
    // Each file once, as it was before its names: a reader needs no walk of its own.
    EXPECT_EQ(read.size(), 4u);
    // The reader gets the bytes as found, byte-order mark and CRLF included, not the rewritten
    // text.
    EXPECT_EQ(read["A.java"], crlf);
    EXPECT_EQ(read["B.java"], withNul);
}

// A false stop answer before the first file leaves everything as it was; a file that cannot be
// saved counts as unwritten, its literals are not counted, and its old bytes stay.
TEST_F(ResourceNamesFiles, StopsWhenToldAndAFileThatCannotBeWrittenStaysWhole)
{
    const ResourceNames table = ResourceNames::fromDecodedFolder(m_decoded);
    const QByteArray text = "package com.example.app;\nclass A { void f() { findViewById(2131361873); } }\n";
    writeBytes(source("A.java"), text);
    EXPECT_TRUE(table.rewriteTree(m_sources, [] { return false; }).stopped);
    EXPECT_EQ(readBytes(source("A.java")), text);

    // Permission bits do not stop the superuser, so the failed save could not be provoked.
    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop the superuser";
    // QSaveFile writes beside the file: a folder that takes no new file.
    QFile::setPermissions(m_sources + "/com/example/app", QFile::ReadOwner | QFile::ExeOwner);
    const ResourceNames::TreeResult result = table.rewriteTree(m_sources);
    // Write permission comes back before the checks so the temporary folder can still be removed.
    QFile::setPermissions(m_sources + "/com/example/app", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(result.unwritten, 1);
    EXPECT_EQ(result.literals, 0);
    EXPECT_EQ(readBytes(source("A.java")), text);
}

// The problem names the table by its full path: a malformed table reads as could not be read, a
// missing one gives the fixed No resource table sentence.
TEST_F(ResourceNamesFiles, MissingOrMalformedTableIsOneSentence)
{
    writeBytes(m_decoded + "/res/values/public.xml", "<resources><public");
    // Not const, so the table can be loaded again after the file is removed.
    ResourceNames table = ResourceNames::fromDecodedFolder(m_decoded);
    EXPECT_FALSE(table.isUsable());
    EXPECT_TRUE(table.problem().startsWith("The resource table " + m_decoded + "/res/values/public.xml could not be read ("))
        << table.problem().toStdString();

    QFile::remove(m_decoded + "/res/values/public.xml");
    table = ResourceNames::fromDecodedFolder(m_decoded);
    EXPECT_EQ(table.problem(),
              "No resource table " + m_decoded + "/res/values/public.xml: resource ids stay numbers");
    writeBytes(source("A.java"), "class A { void f() { findViewById(2131361873); } }");
    // With no table, rewriteTree renames nothing, even a literal of a known id.
    EXPECT_EQ(table.rewriteTree(m_sources).literals, 0);
}

} // namespace
