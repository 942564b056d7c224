// Where the window goes on a screen's free area.
#include "ui/windowplacement.h"

#include <gtest/gtest.h>

using veltrum::ui::FitToArea;

namespace {

// The designed outer place. On the 1024 x 600 area it moves to 127,5 (1024 - 897, 600 - 595) and
// keeps its size.
const QRect kDesign(383, 171, 897, 595);
// The smallest size FitToArea grows a frame to, capped by the area: 20 x 10 becomes 600 x 400, but
// a 480 x 320 area wins.
const QSize kMinimum(600, 400);

struct FitCase
{
    // This is the case's label in failures and its test name, so it must stay a valid test-name
    // identifier.
    const char *name;
    // The whole outer frame asked for. For example, 1500,100 at 897 wide ends at 2397 on a 1920
    // area, so x becomes 1023 and y stays 100.
    QRect wanted;
    // This is the screen's free area, which may start below a panel or at negative coordinates.
    QRect available;
    QRect expected;
};

// Printing only the name keeps a failure readable instead of dumping the struct's bytes.
void PrintTo(const FitCase &c, std::ostream *os) { *os << c.name; }

class FitToAreaTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitToAreaTest, KeepsTheWholeFrameOnTheArea)
{
    const FitCase &c = GetParam();
    const QRect place = FitToArea(c.wanted, c.available, kMinimum);
    // The message spells out the result as x,y WxH so a mismatch shows which edge moved.
    EXPECT_EQ(place, c.expected) << "got " << place.x() << ',' << place.y() << ' ' << place.width() << 'x'
                                 << place.height();
}

// Each instantiated case takes its name field as its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitToAreaTest,
    ::testing::Values(
        FitCase{"DesignFitsAsItIs", kDesign, QRect(0, 0, 1920, 1050), kDesign},
        FitCase{"ExactlyTheArea", QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 600)},
        FitCase{"OffToTheRightMovesLeftOnly", QRect(1500, 100, 897, 595), QRect(0, 0, 1920, 1050),
                QRect(1023, 100, 897, 595)},
        FitCase{"OffTheBottomMovesUpOnly", QRect(100, 800, 897, 595), QRect(0, 0, 1920, 1050),
                QRect(100, 455, 897, 595)},
        FitCase{"OffTheTopLeftOfAPanelComesBelowIt", QRect(-300, -40, 897, 595), QRect(0, 32, 1920, 1048),
                QRect(0, 32, 897, 595)},
        FitCase{"TooBigShrinksToTheArea", QRect(10, 10, 3000, 2000), QRect(0, 0, 1920, 1050),
                QRect(0, 0, 1920, 1050)},
        // 1600 x 1000 pixels at scale 2: the window sees 800 x 500.
        FitCase{"ScaledScreen", kDesign, QRect(0, 0, 800, 500), QRect(0, 0, 800, 500)},
        FitCase{"ScaledScreenBesideAnother", kDesign.translated(1920, 0), QRect(1920, 0, 800, 500),
                QRect(1920, 0, 800, 500)},
        FitCase{"SmallScreenMovesTheWholeWindowOn", kDesign, QRect(0, 0, 1024, 600), QRect(127, 5, 897, 595)},
        FitCase{"SmallScreenWithAPanel", kDesign, QRect(0, 0, 1024, 572), QRect(127, 0, 897, 572)},
        FitCase{"SecondScreenAtNegativeCoordinates", QRect(-2000, 100, 897, 595), QRect(-1024, 0, 1024, 600),
                QRect(-1024, 5, 897, 595)},
        // A size below the minimum grows to it, but never past the area.
        FitCase{"TinyGrowsToTheMinimum", QRect(50, 60, 20, 10), QRect(0, 0, 1920, 1050), QRect(50, 60, 600, 400)},
        FitCase{"MinimumCappedByATinyArea", QRect(50, 60, 20, 10), QRect(0, 0, 480, 320), QRect(0, 0, 480, 320)}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
