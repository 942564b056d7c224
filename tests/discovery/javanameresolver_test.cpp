/*
 * Checks JavaNameResolver against a small tree of Java sources and one smali file that SetUp
 * writes under a temporary folder. Each test builds a resolver from a file's path and text and
 * sets a caret by finding a context string with placeOf. It then compares what declarationAt,
 * typeAt or resolveType return with the place of the expected declaring word, found the same way.
 * Cases with no declaration check the exact message instead.
 */
#include "discovery/javanameresolver.h"
#include "support/testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using veltrum::discovery::JavaNameResolver;
using veltrum::discovery::SourcePlace;

namespace {

// A small result: an app class that reaches its own nested class, a class
// of its package, an imported one, one from an on-demand import, its
// superclasses (the last of them a platform class that is not there) and a
// library left as smali.
const char kMain[] = R"java(package com.ex.app;

import com.ex.util.Helper;
import com.ex.model.*;
import android.app.Activity;
import lib.only.Smali;

public class Main extends Base {
    private Helper helper = new Helper();
    static int COUNT = 3;

    public void run(Item item) {
        helper.help(1);
        Helper.make();
        item.name = "x";
        Inner inner = new Inner();
        inner.go();
        Activity a = null;
        a.finish();
        this.run(null);
        setup();
        Smali s;
        int v = Sibling.VALUE;
        com.ex.util.Helper.make();
        helper.toString().length();
        this.helper.help(2);
        Main.this.helper.help(3);
        String t = "Helper.make()"; // Helper in a comment
        missing();
        List<Item> items = null;
        items.size();
    }

    void local() { int k = COUNT, m = k; Item first = null, second = first; second.name = ""; }

    class Inner {
        void go() { Main.this.local(); }
    }
}
)java";

// Puts a place into one string, path:line:column+length, so a single EXPECT_EQ compares all four
// fields and prints them together when they differ.
std::string text(const SourcePlace &place)
{
    return QStringLiteral("%1:%2:%3+%4").arg(place.path).arg(place.line).arg(place.column).arg(place.length).toStdString();
}

class JavaNameResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using veltrum::test::writeBytes;
        // The sources root lies three folders below the result folder, and Main.java's package
        // com.ex.app must lead back up to it; the smali folder sits beside src.
        src = dir.path() + "/OutPut_x/x/src";
        writeBytes(src + "/com/ex/app/Main.java", kMain);
        // Base extends android.app.Activity, which has no file here, so any lookup that climbs
        // past Base ends at a class the result lacks.
        writeBytes(src + "/com/ex/app/Base.java",
                   "package com.ex.app;\n\npublic abstract class Base extends android.app.Activity {\n"
                   "    protected void setup() {\n    }\n}\n");
        writeBytes(src + "/com/ex/app/Sibling.java",
                   "package com.ex.app;\n\npublic class Sibling {\n    public static final int VALUE = 1;\n}\n");
        // Helper has a static make and an instance help, so the cases reach one class both through
        // a variable and through its class name.
        writeBytes(src + "/com/ex/util/Helper.java",
                   "package com.ex.util;\n\npublic class Helper {\n    public static Helper make() {\n"
                   "        return new Helper();\n    }\n\n    void help(int n) {\n    }\n}\n");
        writeBytes(src + "/com/ex/model/Item.java",
                   "package com.ex.model;\n\npublic class Item {\n    public String name;\n}\n");
        // This one-line smali file is the only trace of lib.only.Smali, which the cases expect to
        // be reported as present only as smali.
        writeBytes(dir.path() + "/OutPut_x/x/smali/lib/only/Smali.smali", ".class public Llib/only/Smali;\n");
    }

    // The place of `word` within the first line of file that holds `context`.
    SourcePlace placeOf(const QString &relative, const QString &context, const QString &word)
    {
        // Reads the file back from disk rather than kMain, so the same helper finds declaring
        // lines in Helper.java or Item.java; lines are counted from zero.
        const QStringList lines = QString::fromUtf8(veltrum::test::readBytes(src + '/' + relative)).split('\n');
        for (int l = 0; l < lines.size(); ++l) {
            const int at = int(lines.at(l).indexOf(context));
            if (at >= 0)
                return {src + '/' + relative, l, at + int(context.lastIndexOf(word)), int(word.size())};
        }
        // ADD_FAILURE lets the loop go on with the other cases, and the default place returned
        // keeps the caller running.
        ADD_FAILURE() << "no " << context.toStdString() << " in " << relative.toStdString();
        return {};
    }

    // QTemporaryDir removes the whole tree when the fixture is destroyed, so each test starts from
    // a fresh copy of the files.
    QTemporaryDir dir;
    QString src;
};

// One row of the declaration table; a non-empty file means a place must be found and compared, and
// an empty one means message must match exactly.
struct Case
{
    const char *context;   // a piece of Main.java that holds the caret
    const char *word;      // the caret stands at the last such word's second character
    const char *file;      // where the declaration is; empty: none
    const char *declaration;  // the declaring line's piece that holds word
    const char *message;   // when there is no declaration
};

// The rows cover members reached through a variable and through a class, this and Main.this,
// inherited and same-package names, fully qualified names and names after a comma declarator. They
// also cover failures: a platform class, a smali-only class, an undeclared call whose search
// reached Activity, an unimported generic type, a word in a comment, a call on an expression of
// unknown type and a keyword.
const Case kCases[] = {
    {"private Helper helper", "Helper", "com/ex/util/Helper.java", "class Helper", ""},
    {"helper.help(1)", "help", "com/ex/util/Helper.java", "void help(", ""},
    {"Helper.make();", "make", "com/ex/util/Helper.java", "Helper make()", ""},
    {"item.name", "name", "com/ex/model/Item.java", "String name;", ""},
    {"run(Item item)", "Item", "com/ex/model/Item.java", "class Item", ""},
    {"inner.go()", "go", "com/ex/app/Main.java", "void go()", ""},
    {"Inner inner", "Inner", "com/ex/app/Main.java", "class Inner", ""},
    {"Main.this.local()", "local", "com/ex/app/Main.java", "void local()", ""},
    {"this.helper.help(2)", "help", "com/ex/util/Helper.java", "void help(", ""},
    {"Main.this.helper.help(3)", "help", "com/ex/util/Helper.java", "void help(", ""},
    {"this.helper.help(2)", "helper", "com/ex/app/Main.java", "Helper helper =", ""},
    {"this.run(null)", "run", "com/ex/app/Main.java", "void run(", ""},
    {"setup();", "setup", "com/ex/app/Base.java", "void setup()", ""},
    {"Sibling.VALUE", "Sibling", "com/ex/app/Sibling.java", "class Sibling", ""},
    {"Sibling.VALUE", "VALUE", "com/ex/app/Sibling.java", "int VALUE =", ""},
    {"com.ex.util.Helper.make()", "Helper", "com/ex/util/Helper.java", "class Helper", ""},
    {"int k = COUNT", "COUNT", "com/ex/app/Main.java", "int COUNT =", ""},
    {"second.name", "name", "com/ex/model/Item.java", "String name;", ""},
    {"second.name", "second", "com/ex/app/Main.java", "second = first", ""},
    {"inner.go()", "inner", "com/ex/app/Main.java", "Inner inner =", ""},
    {"Activity a = null", "Activity", "", "", "android.app.Activity is not in this result"},
    {"a.finish()", "finish", "", "", "android.app.Activity is not in this result"},
    {"Smali s;", "Smali", "", "", "lib.only.Smali is in this result as smali only"},
    {"missing();", "missing", "", "",
     "missing is not declared in com.ex.app.Main; android.app.Activity is not in this result"},
    {"List<Item>", "List", "", "", "List is not in this result"},
    {"items.size()", "size", "", "", "List is not in this result"},
    {"Helper in a comment", "comment", "", "", "No name at the caret"},
    {"new Inner()", "Inner", "com/ex/app/Main.java", "class Inner", ""},
    {"toString().length()", "length", "", "", "Cannot tell the type of the expression before length"},
    {"public void run", "public", "", "", "public is a Java keyword"},
};

TEST_F(JavaNameResolverTest, FindsDeclarationsAndSaysWhyNot)
{
    const QString path = src + "/com/ex/app/Main.java";
    const JavaNameResolver resolver(path, QString::fromUtf8(kMain));
    // The root is src, three folders above Main.java, matching the three parts of com.ex.app.
    EXPECT_EQ(resolver.sourcesRoot().toStdString(), src.toStdString());
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.context) + " / " + c.word);
        const SourcePlace caret = placeOf("com/ex/app/Main.java", c.context, c.word);
        // Adding one puts the caret on the word's second character: for "helper.help(1)" the word
        // "help" starts at at + 7 and the caret goes to at + 8.
        const auto found = resolver.declarationAt(caret.line, caret.column + 1);
        if (*c.file) {
            ASSERT_TRUE(found.place.has_value()) << found.message.toStdString();
            // Both sides go through placeOf, so the expected place is the word inside the
            // declaring piece, for example "help" within "void help(" in Helper.java, with the
            // word's length.
            EXPECT_EQ(text(*found.place), text(placeOf(c.file, c.declaration, c.word)));
            EXPECT_TRUE(found.message.isEmpty());
        } else {
            EXPECT_FALSE(found.place.has_value());
            // Messages are compared as whole strings, so any change of wording in the resolver
            // shows up here.
            EXPECT_EQ(found.message.toStdString(), c.message);
        }
    }
}

// The type under the caret, for finding its uses: a type name, or the
// declared type of a variable.
TEST_F(JavaNameResolverTest, TypeAtCaret)
{
    const JavaNameResolver resolver(src + "/com/ex/app/Main.java", QString::fromUtf8(kMain));
    const struct
    {
        const char *context, *word, *qualified;
        bool found;
    } cases[] = {
        {"private Helper helper", "Helper", "com.ex.util.Helper", true},
        {"private Helper helper", "helper", "com.ex.util.Helper", true},
        {"Inner inner", "Inner", "com.ex.app.Main.Inner", true},
        {"Activity a = null", "Activity", "android.app.Activity", false},
        {"run(Item item)", "Item", "com.ex.model.Item", true},
        {"missing();", "missing", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.context);
        const SourcePlace caret = placeOf("com/ex/app/Main.java", c.context, c.word);
        // Unlike declarationAt above, typeAt is given the column of the word's first character.
        const auto type = resolver.typeAt(caret.line, caret.column);
        EXPECT_EQ(type.qualifiedName.toStdString(), c.qualified);
        // For Activity the qualified name is filled while found() is false, so a name can resolve
        // to a class that has no file in the result; missing gives neither.
        EXPECT_EQ(type.found(), c.found);
    }
}

// The sources root follows the package declaration; a file whose folders do
// not match its package still finds the classes beside it.
TEST_F(JavaNameResolverTest, SourcesRootFromThePackage)
{
    using veltrum::test::writeBytes;
    writeBytes(dir.path() + "/loose/A.java", "package some.where;\nclass A { B b; }\n");
    writeBytes(dir.path() + "/loose/B.java", "package some.where;\nclass B {}\n");
    // The file lies in loose/ although its package is some.where, so no package folders match its
    // path.
    const JavaNameResolver loose(dir.path() + "/loose/A.java", "package some.where;\nclass A { B b; }\n");
    EXPECT_EQ(loose.sourcesRoot(), dir.path() + "/loose");
    // B, in the same package, is expected to resolve to the file beside A.
    EXPECT_EQ(loose.resolveType("B").path.toStdString(), (dir.path() + "/loose/B.java").toStdString());

    const JavaNameResolver deep(src + "/com/ex/util/Helper.java", "package com.ex.util;\nclass Helper {}\n");
    // Helper.java under com/ex/util gives src, three folders up, one for each package part.
    EXPECT_EQ(deep.sourcesRoot(), src);
    EXPECT_EQ(deep.resolveType("com.ex.model.Item").qualifiedName, "com.ex.model.Item");
}

// A nested class the decompiler wrote as a file of its own, Outer$Inner.java.
TEST_F(JavaNameResolverTest, NestedClassInAFileOfItsOwn)
{
    using veltrum::test::writeBytes;
    writeBytes(src + "/com/ex/util/Outer.java", "package com.ex.util;\npublic class Outer {}\n");
    // Both the file name and the class name carry the $, while the source that uses the class
    // writes the dotted Outer.Inner.
    writeBytes(src + "/com/ex/util/Outer$Inner.java", "package com.ex.util;\npublic class Outer$Inner {\n    int depth;\n}\n");
    const QString text = "package com.ex.app;\nimport com.ex.util.Outer;\nclass U { Outer.Inner x; }\n";
    const JavaNameResolver resolver(src + "/com/ex/app/U.java", text);
    const auto type = resolver.resolveType("Outer.Inner");
    EXPECT_EQ(type.path, src + "/com/ex/util/Outer$Inner.java");
    const auto place = resolver.declarationAt(2, int(QString("class U { Outer.In").size()));
    ASSERT_TRUE(place.place.has_value()) << place.message.toStdString();
    EXPECT_EQ(place.place->path, src + "/com/ex/util/Outer$Inner.java");
}

} // namespace
