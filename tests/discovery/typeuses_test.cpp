/*
 * Tests the type-use finder on a small Java tree written into a temporary directory.
 * FilesThatMaySeeType picks the files that can refer to a fully qualified type. A file qualifies
 * by sharing its package, importing it or a type nested in it, importing its package with a
 * wildcard, or naming it in full. FindTypeUses then reports whole-word matches of the simple name
 * in those files only. The tree includes decoys: a same-named type from another package and a name
 * that only starts with T.
 */
#include "discovery/typeuses.h"
#include "support/testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using veltrum::discovery::FilesThatMaySeeType;
using veltrum::discovery::FindTypeUses;
using veltrum::discovery::SearchHit;
using veltrum::discovery::TypeName;

namespace {

class TypeUsesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using veltrum::test::writeBytes;
        // Files live under a subdirectory so the expected relative paths begin at package
        // directories.
        src = dir.path() + "/src";
        writeBytes(src + "/a/b/T.java", "package a.b;\npublic class T {\n    public static class Inner {}\n}\n");
        writeBytes(src + "/a/b/SamePackage.java", "package a.b;\nclass SamePackage { T t; }\n");
        writeBytes(src + "/c/ImportsIt.java", "package c;\nimport a.b.T;\nclass ImportsIt { T t; }\n");
        writeBytes(src + "/c/ImportsPackage.java", "package c;\nimport a.b.*;\nclass ImportsPackage {\n  // no T here\n  T t;\n}\n");
        writeBytes(src + "/c/Qualified.java", "package c;\nclass Qualified { a.b.T t; }\n");
        // Another T of the same simple name: not a use.
        writeBytes(src + "/c/OtherT.java", "package c;\nimport x.y.T;\nclass OtherT { T t; }\n");
        // Tx contains T only as a prefix, so whole-word matching skips it, and no expected file
        // list includes this file.
        writeBytes(src + "/c/Unrelated.java", "package c;\nclass Unrelated { a.b.Tx t; }\n");
        writeBytes(src + "/d/UsesInner.java", "package d;\nimport a.b.T.Inner;\nclass UsesInner { Inner i; }\n");
    }

    // Makes paths relative to src while keeping their order, so the expected lists check ordering
    // as well as membership.
    QStringList relative(const QStringList &paths)
    {
        QStringList names;
        for (const QString &path : paths)
            names << QDir(src).relativeFilePath(path);
        return names;
    }

    QTemporaryDir dir;
    QString src;
    // Never set here, so no search in these tests is cancelled.
    std::atomic_bool stop{false};
};

TEST_F(TypeUsesTest, FilesThatCanNameTheType)
{
    const struct
    {
        const char *type;
        QStringList files;
    } cases[] = {
        // Importing a nested class of T names T too.
        {"a.b.T", {"a/b/SamePackage.java", "a/b/T.java", "c/ImportsIt.java", "c/ImportsPackage.java", "c/Qualified.java",
                   "d/UsesInner.java"}},
        {"a.b.T.Inner",
         {"a/b/SamePackage.java", "a/b/T.java", "c/ImportsIt.java", "c/ImportsPackage.java", "d/UsesInner.java"}},
        {"x.y.T", {"c/OtherT.java"}},
    };
    // Expected lists are in path order. For a.b.T.Inner, Qualified.java drops out because it names
    // only a.b.T. For x.y.T, only the file importing x.y.T is chosen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Joined into one std::string so a failure prints both whole lists side by side.
        EXPECT_EQ(relative(FilesThatMaySeeType(src, TypeName::guess(c.type), stop)).join(' ').toStdString(),
                  c.files.join(' ').toStdString());
    }
}

// Whole words, in the chosen files only, in path and line order.
TEST_F(TypeUsesTest, UsesAreWholeWordsInThoseFiles)
{
    QStringList hits;
    // Each hit becomes path:line:matched text, cutting the matched text out of the hit's line with
    // matchStart and matchLength. Lines are 1-based.
    const auto summary = FindTypeUses(src, TypeName::guess("a.b.T"), [&](const QList<SearchHit> &batch) {
        for (const SearchHit &hit : batch)
            hits << QStringLiteral("%1:%2:%3").arg(QDir(src).relativeFilePath(hit.path)).arg(hit.line).arg(hit.text.mid(hit.matchStart, hit.matchLength));
    }, stop);
    EXPECT_EQ(hits.join(' ').toStdString(),
              "a/b/SamePackage.java:2:T a/b/T.java:2:T c/ImportsIt.java:2:T c/ImportsIt.java:3:T "
              "c/ImportsPackage.java:4:T c/ImportsPackage.java:5:T c/Qualified.java:2:T d/UsesInner.java:2:T");
    EXPECT_FALSE(summary.stopped);
}

TEST(TypeName, GuessSplitsPackageFromTypes)
{
    // a.b.Outer.Inner splits into package a.b and name Outer.Inner, and simpleName is the last
    // segment. A single segment has no package, so qualified returns it unchanged.
    EXPECT_EQ(TypeName::guess("a.b.Outer.Inner").packageName, "a.b");
    EXPECT_EQ(TypeName::guess("a.b.Outer.Inner").nameInPackage, "Outer.Inner");
    EXPECT_EQ(TypeName::guess("a.b.Outer.Inner").simpleName(), "Inner");
    EXPECT_EQ(TypeName::guess("Top").qualified(), "Top");
}

} // namespace
