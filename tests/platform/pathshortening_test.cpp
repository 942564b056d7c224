/*
 * Tests MinimizePath, which shortens a path, measuring each candidate with a callback, until it
 * fits a maximum width. As the expected steps show, it first puts "..." in place of the first
 * folder after the root, drops the folders after it one by one, then drops the root, then the
 * "...", leaving only the name, which is returned even when it is still too wide. stepsOf records
 * each measured text; charCount counts characters, so widths here equal lengths.
 */
#include "platform/pathshortening.h"

#include <gtest/gtest.h>

#include <QStringList>

using veltrum::platform::MinimizePath;

namespace {

int charCount(const QString &text)
{
    // One unit per UTF-16 code unit, so widths match the counts in the cases.
    return int(text.size());
}

// Every text the rule measures, in order: the steps it takes.
QStringList stepsOf(const QString &path)
{
    QStringList measured;
    // A width of 0 fits nothing, so every step is measured; the expected lists end with the name
    // only once, so the bare name is returned without being measured.
    const QString last = MinimizePath(path, 0, [&measured](const QString &text) {
        measured.append(text);
        return int(text.size());
    });
    measured.append(last);
    return measured;
}

} // namespace

TEST(MinimizePath, DriveFolderAndNameShrinkStepByStep)
{
    // A drive such as "C:\" is kept as the root until only "..." and the name are left.
    EXPECT_EQ(stepsOf(QStringLiteral("C:\\a\\b\\c\\OutPut_game")),
              QStringList({QStringLiteral("C:\\a\\b\\c\\OutPut_game"), QStringLiteral("C:\\...\\b\\c\\OutPut_game"),
                           QStringLiteral("C:\\...\\c\\OutPut_game"), QStringLiteral("C:\\...\\OutPut_game"),
                           QStringLiteral("...\\OutPut_game"), QStringLiteral("OutPut_game")}));
    EXPECT_EQ(stepsOf(QStringLiteral("/home/u/a/b/OutPut_game")),
              QStringList({QStringLiteral("/home/u/a/b/OutPut_game"), QStringLiteral("/.../u/a/b/OutPut_game"),
                           QStringLiteral("/.../a/b/OutPut_game"), QStringLiteral("/.../b/OutPut_game"),
                           QStringLiteral("/.../OutPut_game"), QStringLiteral(".../OutPut_game"),
                           QStringLiteral("OutPut_game")}));
}

TEST(MinimizePath, StopsAsSoonAsTheTextFits)
{
    // Widths come from charCount, so maxWidth is a character count.
    struct Case { const char *path; int maxWidth; const char *expected; };
    const Case cases[] = {
        // C:\a\b\c\OutPut_game is 20 characters; the first steps are not narrower.
        {"C:\\a\\b\\c\\OutPut_game", 20, "C:\\a\\b\\c\\OutPut_game"},
        {"C:\\a\\b\\c\\OutPut_game", 19, "C:\\...\\OutPut_game"},
        {"C:\\a\\b\\c\\OutPut_game", 18, "C:\\...\\OutPut_game"},
        {"C:\\a\\b\\c\\OutPut_game", 17, "...\\OutPut_game"},
        {"C:\\a\\b\\c\\OutPut_game", 14, "OutPut_game"},
        {"C:\\a\\b\\c\\OutPut_game", 3, "OutPut_game"},
        {"/home/u/a/b/OutPut_game", 23, "/home/u/a/b/OutPut_game"},
        {"/home/u/a/b/OutPut_game", 22, "/.../u/a/b/OutPut_game"},
        {"/home/u/a/b/OutPut_game", 19, "/.../b/OutPut_game"},
        {"/home/u/a/b/OutPut_game", 16, "/.../OutPut_game"},
        {"/home/u/a/b/OutPut_game", 15, ".../OutPut_game"},
        {"/home/u/a/b/OutPut_game", 14, "OutPut_game"},
        {"relative/dir/name", 12, ".../dir/name"},
        {"relative/dir/name", 11, ".../name"},
        {"C:name.apk", 5, "name.apk"},
        {"OutPut_game", 1, "OutPut_game"},
        {"", 0, ""},
        // The preview of an empty output folder field: a bare root must not hang.
        {"\\OutPut_game", 5, "OutPut_game"},
        {"/OutPut_game", 5, "OutPut_game"},
        // A doubled delimiter, as the preview makes of "D:\out\".
        {"D:\\out\\\\OutPut_game", 11, "OutPut_game"},
        {"//server//OutPut_game", 11, "OutPut_game"},
    };
    // The bare-root and doubled-delimiter cases must end in the name rather than loop on an empty
    // folder part.
    for (const Case &c : cases) {
        EXPECT_EQ(MinimizePath(QString::fromUtf8(c.path), c.maxWidth, charCount), QString::fromUtf8(c.expected))
            << c.path << " at " << c.maxWidth;
    }
}
