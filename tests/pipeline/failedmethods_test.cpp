#include "pipeline/failedmethods.h"

#include "support/testfiles.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace veltrum::pipeline;

namespace {

// The body Procyon gives a method it gave up on, as the jad driver writes it.
QByteArray failedBody(const QByteArray &method, const QByteArray &listing = "        //     0: aload_0\n"
                                                                          "        //     1: monitorenter\n")
{
    return "    public static void " + method + "(final Object o) {\n"
           "        // \n"
           "        // This method could not be decompiled.\n"
           "        // \n"
           "        // Veltrum: the decompiler's text for it is not Java (the bytecode instruction monitorenter).\n"
           "        // \n"
           "        // Original Bytecode:\n"
           "        // \n"
           + listing +
           "        // \n"
           "        throw new IllegalStateException(\"An error occurred while decompiling this method.\");\n"
           "    }\n";
}

const QByteArray kHead = "// \n// Decompiled by Procyon v0.6.0\n// \n\npackage q;\n\n";

// The comment the jad driver writes before a member javac's flow analysis rejects.
QByteArray flowComment(const QByteArray &kind, const QByteArray &why)
{
    return "    // Veltrum: javac's flow analysis rejects this " + kind + ": " + why + ".\n";
}

struct SourceCase
{
    const char *path;
    QByteArray text;
    int methods;
    int flowRejected = 0;
};

const std::vector<SourceCase> &cases()
{
    static const std::vector<SourceCase> table{
        {"q/One.java", kHead + "public class One\n{\n" + failedBody("locks")
             + "    \n    public static int fine(final int n) {\n        return n + 1;\n    }\n}\n", 1},
        // The second listing loads the very words: still one method each.
        {"q/Two.java", kHead + "public class Two\n{\n" + failedBody("a") + "    \n"
             + failedBody("b", "        //     0: ldc             \"This method could not be decompiled.\"\n"
                               "        //     2: pop\n"
                               "        // \n"
                               "        // This method could not be decompiled.\n")
             + "}\n", 2},
        {"q/deep/Literal.java", kHead + "public class Literal\n{\n"
             "    public static String says() {\n"
             "        return \"This method could not be decompiled.\";\n"
             "    }\n"
             "    static final String LINE = \"\\n        // This method could not be decompiled.\\n\";\n"
             "    int x = 1; // This method could not be decompiled.\n"
             "}\n", 0},
        {"q/None.java", kHead + "public class None\n{\n    int n;\n}\n", 0},
        // An interface's static initializer is kept as a listing in a comment.
        {"q/Iface.java", kHead + "public interface Iface\n{\n"
             "    // \n"
             "    // This static initializer could not be decompiled.\n"
             "    // \n"
             "    // Original Bytecode:\n"
             "    // \n"
             "    //     0: pop\n"
             "    // \n"
             "    // Veltrum: its value is not expressible as Java (an interface field without a value); kept at its default here\n"
             "    public static final Object X = null;\n"
             "}\n", 1},
        {"q/Crlf.java", QByteArray(kHead + "public class Crlf\n{\n" + failedBody("c") + "}\n").replace("\n", "\r\n"), 1},
        // A class given up as a whole is a comment of one line, not a method.
        {"p/var.java", "// Veltrum: p.var could not be decompiled to Java (javac: 'var' not allowed here); "
                       "the decompiler's text follows as a comment.\n//     public static int g(final int n) {\n", 0},
        // Members javac's flow analysis rejects: one a comment line, whatever
        // the member; beside a method not decompiled, each counted apart.
        {"q/Flow.java", kHead + "public class Flow\n{\n" + flowComment("field", "variable ID might not have been initialized")
             + "    private static final long ID;\n"
             + flowComment("constructor", "call to this must be first statement in constructor")
             + "    public Flow(int n) {\n        ++n;\n        this(n, 0);\n    }\n"
             + flowComment("method", "unreachable statement; variable e might not have been initialized")
             + "    int f() {\n        return 1;\n    }\n" + failedBody("g") + "}\n", 1, 3},
        {"q/FlowOnly.java", kHead + "public class FlowOnly\n{\n" + flowComment("method", "missing return statement")
             + "    int f(int n) {\n        while (n > 0) {}\n    }\n}\n", 0, 1},
        // The words in a string or in a comment of other words count for nothing.
        {"q/FlowWords.java", kHead + "public class FlowWords\n{\n"
             "    String s = \"// Veltrum: javac's flow analysis rejects this method: x.\";\n"
             "    // as javac's flow analysis rejects this method: not ours\n}\n", 0, 0},
        // Only sources count.
        {"q/notes.txt", failedBody("t"), 0, 1},
    };
    return table;
}

TEST(FailedMethods, CountsEachGivenUpMethodOnceAndNoStringOfTheApp)
{
    for (const SourceCase &c : cases()) {
        if (QByteArray(c.path).endsWith(".java")) {
            EXPECT_EQ(CountFailedMethods(c.text), c.methods) << c.path;
            EXPECT_EQ(CountFlowRejectedMembers(c.text), c.flowRejected) << c.path;
        }
    }
    EXPECT_EQ(CountFailedMethods(QByteArray()), 0);
    EXPECT_EQ(CountFlowRejectedMembers(QByteArray()), 0);
}

// The folder's sources read by the tally itself, and the same handed over by
// whoever reads them: the files with such methods, by path, and the sum.
TEST(FailedMethods, TallyListsTheFilesBelowItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.filePath(QStringLiteral("src"));
    for (const SourceCase &c : cases())
        veltrum::test::writeBytes(src + QLatin1Char('/') + QLatin1String(c.path), c.text);
    const QList<FailedMethodTally::File> expected{
        {QStringLiteral("q/Crlf.java"), 1},       {QStringLiteral("q/Flow.java"), 1, 3},
        {QStringLiteral("q/FlowOnly.java"), 0, 1}, {QStringLiteral("q/Iface.java"), 1},
        {QStringLiteral("q/One.java"), 1},        {QStringLiteral("q/Two.java"), 2}};

    FailedMethodTally read(src);
    EXPECT_TRUE(read.readTree());
    EXPECT_EQ(read.files(), expected);
    EXPECT_EQ(read.methods(), 6);
    EXPECT_EQ(read.flowRejected(), 4);

    // In another order, as a reader of the sources meets them.
    FailedMethodTally handed(src);
    for (auto c = cases().rbegin(); c != cases().rend(); ++c) {
        if (QByteArray(c->path).endsWith(".java"))
            handed.take(src + QLatin1Char('/') + QLatin1String(c->path), c->text);
    }
    EXPECT_EQ(handed.files(), expected);
    EXPECT_EQ(handed.methods(), 6);
    EXPECT_EQ(handed.flowRejected(), 4);

    // A second folder's tally merged in.
    FailedMethodTally merged(src);
    const auto flowOnly = std::find_if(cases().begin(), cases().end(),
                                       [](const SourceCase &c) { return QByteArray(c.path) == "q/FlowOnly.java"; });
    merged.take(src + QStringLiteral("/q/FlowOnly.java"), flowOnly->text);
    merged.absorb(read);
    EXPECT_EQ(merged.methods(), 6);
    EXPECT_EQ(merged.flowRejected(), 5);

    FailedMethodTally stopped(src);
    EXPECT_FALSE(stopped.readTree([] { return false; }));
    EXPECT_EQ(stopped.methods(), 0);
}

} // namespace
