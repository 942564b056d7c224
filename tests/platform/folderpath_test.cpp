/*
 * Checks that ExpandHome replaces "~" only when it stands alone or is followed by "/", leaving
 * "~name" and inner tildes as given, and that WithTrailingSlash appends "/" only when it is
 * missing.
 */
#include "platform/folderpath.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace veltrum::platform;

namespace {

TEST(FolderPath, TildeStandsForTheHomeFolderOnlyAtTheStart)
{
    const QString home = QDir::homePath();
    const struct
    {
        const char *given;
        QString expected;
    } cases[] = {
        {"~", home},
        {"~/", home + QStringLiteral("/")},
        {"~/apks/game.apk", home + QStringLiteral("/apks/game.apk")},
        {"~other/x", QStringLiteral("~other/x")},
        {"/tmp/~/x", QStringLiteral("/tmp/~/x")},
        {"", QString()},
    };
    // An empty input stays an empty QString rather than becoming the home folder.
    for (const auto &c : cases)
        EXPECT_EQ(ExpandHome(QString::fromUtf8(c.given)), c.expected) << c.given;
}

TEST(FolderPath, TrailingSlashIsAddedOnce)
{
    EXPECT_EQ(WithTrailingSlash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(WithTrailingSlash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    // An empty path becomes "/", not an empty string.
    EXPECT_EQ(WithTrailingSlash(QString()), QStringLiteral("/"));
}

} // namespace
