/*
 * Table-driven checks of the path helpers that place an APK's output: the output folder (or the
 * program folder when the output field is empty), the APK's base name, the result folder name, the
 * APK's own folder for the output field, quote stripping and the locale-dependent time stamp. Each
 * row feeds one APK path to several helpers, so it pins how they agree on that APK.
 */
#include "pipeline/locations.h"
#include "pipeline/timestamp.h"

#include <gtest/gtest.h>

using namespace veltrum::pipeline;

namespace {

TEST(LocationsTest, OutputFolderAndBaseName)
{
    // The rows show the rules: a trailing separator in the field is not doubled, only the last
    // extension goes, a name without extension gets a _decoded result folder, and an empty or
    // dots-only base gives resources.
    const struct
    {
        const char *field, *apk, *folder, *base, *result;
    } cases[] = {
        {"/out", "/apps/game.apk", "/out/OutPut_game", "game", "game"},
        {"/out/", "/apps/game.apk", "/out/OutPut_game", "game", "game"},
        {"", "/apps/game.apk", "/prog/OutPut_game", "game", "game"},
        {"/out", "/apps/my.app.apk", "/out/OutPut_my.app", "my.app", "my.app"},
        {"/out", "/apps/game", "/out/OutPut_game", "game", "game_decoded"},
        {"/out", "/apps/.apk", "/out/OutPut_", "", "resources"},
        {"/out", "/apps/...apk", "/out/OutPut_..", "..", "resources"},
        {"/out", "/apps/game.xapk", "/out/OutPut_game", "game", "game"},
        {"D:\\out\\", "C:\\apps\\game.apk", "D:\\out\\OutPut_game", "game", "game"},
        {"out", "C:game.apk", "out/OutPut_game", "game", "game"},
    };
    for (const auto &c : cases) {
        const QString field = QString::fromUtf8(c.field), apk = QString::fromUtf8(c.apk);
        // The program folder ends in a separator; the empty-field row expects it joined without a
        // doubled one.
        EXPECT_EQ(DeriveOutputFolder(field, apk, QStringLiteral("/prog/")), QString::fromUtf8(c.folder)) << c.apk;
        EXPECT_EQ(ApkBaseName(apk), QString::fromUtf8(c.base)) << c.apk;
        EXPECT_EQ(ResultFolderName(apk), QString::fromUtf8(c.result)) << c.apk;
    }
    EXPECT_EQ(ApkFileName(QStringLiteral("/apps/my.app.apk")), QStringLiteral("my.app.apk"));
}

TEST(LocationsTest, QuotesAndTransferToOutput)
{
    // Every double quote goes, not only the outer pair.
    EXPECT_EQ(StripQuotes(QStringLiteral("\"/apps/my \"game\".apk\"")), QStringLiteral("/apps/my game.apk"));
    const struct
    {
        const char *apk, *field;
    } cases[] = {
        {"/apps/game.apk", "/apps"}, {"/game.apk", "/"},        {"game.apk", ""},
        {"C:\\apps\\game.apk", "C:\\apps"}, {"C:\\game.apk", "C:\\"},
    };
    // A bare file name gives an empty field, and a root folder keeps its separator.
    for (const auto &c : cases)
        EXPECT_EQ(ApkFolderForOutputField(QString::fromUtf8(c.apk)), QString::fromUtf8(c.field)) << c.apk;
}

TEST(TimeStampTest, ShortDateAndLongTimeWithoutZoneAndOnlyTheDateAtMidnight)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate day(2024, 3, 7);
    EXPECT_EQ(TimeStamp(QDateTime(day, QTime(14, 5, 9)), us), QStringLiteral("3/7/24 2:05:09 PM"));
    EXPECT_EQ(TimeStamp(QDateTime(day, QTime(0, 0, 0)), us), QStringLiteral("3/7/24"));
    EXPECT_EQ(TimeStamp(QDateTime(day, QTime(0, 0, 1)), us), QStringLiteral("3/7/24 12:00:01 AM"));
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(TimeStamp(QDateTime(day, QTime(14, 5, 9)), de), QStringLiteral("07.03.24 14:05:09"));
}

} // namespace
