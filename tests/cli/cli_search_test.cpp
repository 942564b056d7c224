/*
 * Runs veltrum-cli search on a temporary tree and checks its exit status, its standard output
 * lines and its standard error. Expected rows are not listed by hand: searchRows walks the same
 * tree with the same mask and subfolder choice, so each case checks that the program agrees with
 * that helper. Usage errors must exit with 2, print nothing on standard output, and show both
 * their own message and the usage line.
 */
#include "cli/clirun.h"
#include "discovery/searchtree.h"

#include <gtest/gtest.h>

using veltrum::test::CliRun;
using veltrum::test::SearchTree;
using veltrum::test::runCli;
using veltrum::test::searchRows;

namespace {

TEST(CliSearch, PrintsTheRowsOfSearchFilesInOrder)
{
    SearchTree tree;
    // Mixed letter case, a non-matching extension, nested and hidden folders, and a folder whose
    // own name ends in .apk give the masks something to tell apart.
    for (const char *file : {"a.apk", "B.APK", "c.txt", "sub/d.apk", "sub/deep/e.apk", ".hid/f.apk", "x.apk/g.apk"})
        tree.file(file);

    struct Case
    {
        QStringList options;
        QString mask;
        bool includeSubfolders;
    };
    // Each case pairs the options with the mask and subfolder choice they should amount to; with
    // no options that is *.apk with subfolders.
    const Case cases[] = {
        {{}, "*.apk", true},
        {{"--no-subfolders"}, "*.apk", false},
        {{"--mask", "*.TXT"}, "*.TXT", true},
        {{"--mask=?.apk", "--no-subfolders"}, "?.apk", false},
        {{"--mask", "*.none"}, "*.none", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CliRun run = runCli(QStringList{"search", tree.root()} + c.options);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.lines, searchRows(tree.root(), c.mask, c.includeSubfolders));
    }
    // The default mask on the example tree, spelled out once.
    EXPECT_EQ(runCli({"search", tree.root() + '/'}).lines.size(), 5);
}

TEST(CliSearch, UsageErrorsExitWithTwo)
{
    SearchTree tree;
    tree.file("a.apk");
    struct Case
    {
        QStringList args;
        const char *message;
    };
    // An empty folder argument counts as none given, and a missing path and a plain file are both
    // rejected as not a folder.
    const Case cases[] = {
        {{"search"}, "no folder given"},
        {{"search", ""}, "no folder given"},
        {{"search", tree.path("missing")}, "not a folder"},
        {{"search", tree.path("a.apk")}, "not a folder"},
        {{"search", tree.root(), "--mask"}, "Missing value after '--mask'"},
        {{"search", tree.root(), "--depth", "3"}, "Unknown option 'depth'"},
        {{"search", tree.root(), tree.root()}, "only one folder may be given"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.lines.isEmpty());
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("usage: veltrum-cli search DIR")) << run.errors.toStdString();
    }
}

TEST(CliSearch, FolderNamedLikeAnOptionAfterDoubleDash)
{
    SearchTree tree;
    tree.file("-odd/a.apk");
    // Run from the tree's root so that -odd is a relative path; the -- ends option parsing, so
    // -odd is taken as the folder and the row keeps that relative prefix.
    const CliRun run = runCli({"search", "--no-subfolders", "--", "-odd"}, tree.root());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, QStringList{"-odd/a.apk"});
}

} // namespace
