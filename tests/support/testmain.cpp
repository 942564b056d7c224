// One main for every test program: a QApplication exists (offscreen under
// ctest) so widgets, fonts, QProcess and event pumping all work in tests.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
