// veltrum-cli framework, and a decompile whose resources need a framework,
// each with a copy of the program of its own, so its tool folder is its own.
#include "clirun.h"
#include "support/frameworkapk.h"
#include "support/testfiles.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using veltrum::test::anyFileEndingIn;

// One output row of a --jsonl run: its text and its colour, where these tests treat 255 as the red
// of an error row. Equality compares both fields, so std::find can look for a whole row.
struct Row
{
    QString text;
    quint32 colour = 0;
    bool operator==(const Row &other) const { return text == other.text && colour == other.colour; }
};

// Parses --jsonl output as one JSON object per line, skipping blank lines. A line that is not
// valid JSON gives an empty object, so it becomes a row with empty text and colour 0 instead of
// failing. The colour is read as a JSON number and cast to quint32.
std::vector<Row> rowsOf(const QString &jsonl)
{
    std::vector<Row> rows;
    for (const QString &line : jsonl.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        rows.push_back({object.value(QStringLiteral("text")).toString(),
                        quint32(object.value(QStringLiteral("colour")).toDouble())});
    }
    return rows;
}

class CliFrameworkTest : public veltrum::test::CopiedCliTest
{
protected:
    // The base class must set m_prog first. The tool folder is that path with "Data" appended, so
    // a program path P gives the folder PData, and the installed frameworks live in its framework/
    // subfolder.
    void SetUp() override
    {
        CopiedCliTest::SetUp();
        m_tools = m_prog + QStringLiteral("Data");
    }

    // Builds the line that `framework list` is expected to print for one framework: name, file
    // name and byte size, separated by tabs. For example, "42" gives "42\t42.apk\t<size>\n". The
    // size is read from the installed file, so the test needn't know it; QFileInfo reports 0 for a
    // missing file.
    QString listLine(const QString &name)
    {
        const QString file = name + QStringLiteral(".apk");
        return name + QLatin1Char('\t') + file + QLatin1Char('\t')
            + QString::number(QFileInfo(m_tools + QStringLiteral("/framework/") + file).size()) + QLatin1Char('\n');
    }

    QString m_tools;
};

TEST_F(CliFrameworkTest, AddListAndRemove)
{
    // A fresh copy of the program already lists framework 1 and nothing else.
    Ran ran = run({QStringLiteral("framework"), QStringLiteral("list")});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.out, listLine(QStringLiteral("1")));

    const QString vendor = m_root.filePath(QStringLiteral("vendor.apk"));
    // Builds a framework APK with package id 42 from a fixture app. The add command must then name
    // the installed file after the id, not after vendor.apk.
    ASSERT_TRUE(veltrum::test::makeFrameworkApk(veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk")),
                                                vendor, 42));
    ran = run({QStringLiteral("framework"), QStringLiteral("add"), vendor});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.out, QStringLiteral("Installed vendor.apk as framework/42.apk (package id 42)\n"));
    ran = run({QStringLiteral("framework"), QStringLiteral("list")});
    EXPECT_EQ(ran.out, listLine(QStringLiteral("1")) + listLine(QStringLiteral("42")));

    // Mistakes: 1 for what cannot be done, 2 for a wrong command line.
    const struct
    {
        QStringList args;
        int status;
    } mistakes[] = {
        {{QStringLiteral("remove"), QStringLiteral("1")}, 1},
        {{QStringLiteral("remove"), QStringLiteral("../Data/framework/42")}, 1},
        {{QStringLiteral("remove"), QStringLiteral("43")}, 1},
        {{QStringLiteral("add"), m_root.filePath(QStringLiteral("missing.apk"))}, 1},
        {{QStringLiteral("remove")}, 2},
        {{QStringLiteral("remove"), QStringLiteral("42"), QStringLiteral("1")}, 2},
        {{QStringLiteral("list"), QStringLiteral("42")}, 2},
        {{QStringLiteral("rename")}, 2},
        {{}, 2},
    };
    // Each mistake must fail with its own status, print nothing on standard output and explain
    // itself on standard error. The listing afterwards shows that none of them changed the
    // installed frameworks, including the remove of framework 1 and the path that leads out of
    // framework/ and back to 42.
    for (const auto &m : mistakes) {
        SCOPED_TRACE(m.args.join(QLatin1Char(' ')).toStdString());
        ran = run(QStringList{QStringLiteral("framework")} + m.args);
        EXPECT_EQ(ran.status, m.status);
        EXPECT_TRUE(ran.out.isEmpty());
        EXPECT_FALSE(ran.err.isEmpty());
    }
    ran = run({QStringLiteral("framework"), QStringLiteral("list")});
    EXPECT_EQ(ran.out, listLine(QStringLiteral("1")) + listLine(QStringLiteral("42")));

    // Removing 42 leaves the listing as it was before the add.
    ran = run({QStringLiteral("framework"), QStringLiteral("remove"), QStringLiteral("42")});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.out, QStringLiteral("Removed framework/42.apk\n"));
    ran = run({QStringLiteral("framework"), QStringLiteral("list")});
    EXPECT_EQ(ran.out, listLine(QStringLiteral("1")));
}

// Its resources refer to package id 36, which no payload carries: apktool
// gives the code without them, and a red row says what to add.
TEST_F(CliFrameworkTest, AppThatNeedsAFrameworkGetsItsCodeAndTheAdvice)
{
    const QString apk = veltrum::test::fixtureApk(QStringLiteral("SystemWebView-repack.apk"));
    const QString out = m_root.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString tree = out + QStringLiteral("/OutPut_SystemWebView-repack/SystemWebView-repack");

    // Without framework 36 the run still produces output, but it exits with 1.
    Ran ran = run({QStringLiteral("decompile"), apk, QStringLiteral("--out"), out, QStringLiteral("--jsonl")});
    EXPECT_EQ(ran.status, 1) << ran.err.toStdString();
    const std::vector<Row> rows = rowsOf(ran.out);
    ASSERT_FALSE(rows.empty()) << ran.err.toStdString();
    const Row advice{QStringLiteral("apktool could not decode the resources: they need the framework of package id 36, "
                                    "which is not installed. The result has smali and the undecoded resources.arsc "
                                    "but no decoded res/ or AndroidManifest.xml text; add the framework APK with "
                                    "Options > Frameworks... or `veltrum-cli framework add FILE`, then decompile again."),
                     255u};
    // The advice must appear as one whole red row, and its position among the rows is not fixed.
    // The last row, however, must be the red summary naming apktool.
    EXPECT_NE(std::find(rows.begin(), rows.end(), advice), rows.end());
    EXPECT_EQ(rows.back(), (Row{QStringLiteral("Finished with errors: apktool"), 255u}));
    // What apktool could still decode is present: smali, Java sources and the raw resources.arsc.
    EXPECT_TRUE(anyFileEndingIn(tree + QStringLiteral("/smali"), QStringLiteral(".smali")));
    EXPECT_TRUE(anyFileEndingIn(tree + QStringLiteral("/src"), QStringLiteral(".java")));
    EXPECT_TRUE(QFileInfo(tree + QStringLiteral("/resources.arsc")).isFile());
}

// With a framework that carries the one attribute it refers to in package 36,
// the same app decodes fully: its resources and manifest as text, no red row.
TEST_F(CliFrameworkTest, AppDecodesFullyOnceItsFrameworkIsAdded)
{
    const QString vendor = m_root.filePath(QStringLiteral("vendor.apk"));
    ASSERT_TRUE(veltrum::test::makeVendorFramework(vendor, 36, QStringLiteral("vendorCornerSize"), 0x24040212u));
    Ran ran = run({QStringLiteral("framework"), QStringLiteral("add"), vendor});
    ASSERT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.out, QStringLiteral("Installed vendor.apk as framework/36.apk (package id 36)\n"));

    const QString apk = veltrum::test::fixtureApk(QStringLiteral("SystemWebView-repack.apk"));
    const QString out = m_root.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString tree = out + QStringLiteral("/OutPut_SystemWebView-repack/SystemWebView-repack");

    ran = run({QStringLiteral("decompile"), apk, QStringLiteral("--out"), out, QStringLiteral("--jsonl")});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    const std::vector<Row> rows = rowsOf(ran.out);
    ASSERT_FALSE(rows.empty()) << ran.err.toStdString();
    // No row may be red, so neither the advice nor the error summary appears.
    for (const Row &row : rows)
        EXPECT_NE(row.colour, 255u) << row.text.toStdString();
    EXPECT_TRUE(rows.back().text.startsWith(QLatin1String("Done: "))) << rows.back().text.toStdString();
    // The manifest must be decoded text containing a <manifest element, and res/ must hold decoded
    // values.
    QFile manifest(tree + QStringLiteral("/AndroidManifest.xml"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    EXPECT_TRUE(manifest.readAll().contains("<manifest"));
    EXPECT_TRUE(QFileInfo(tree + QStringLiteral("/res/values/strings.xml")).isFile());
    EXPECT_TRUE(anyFileEndingIn(tree + QStringLiteral("/smali"), QStringLiteral(".smali")));
    EXPECT_TRUE(anyFileEndingIn(tree + QStringLiteral("/src"), QStringLiteral(".java")));
}

} // namespace
