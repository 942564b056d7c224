// The window's place under a real window manager, whose frame comes only
// after the window is shown: a start never changes the size, and the whole
// frame fits a small screen.
#include "../fakedialogs.h"

#include "ui/main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using veltrum::ui::TForm1;

namespace {

class WindowUnderAWindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // A tool folder, so no start unpacks the payload.
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Data")));
    }

    QString settingsPath() const
    {
        return folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                               + QStringLiteral(".ini"));
    }

    QString windowSection() const
    {
        QFile f(settingsPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromLatin1(f.readAll());
        return text.mid(text.indexOf(QStringLiteral("[Window]")));
    }

    // One start: shown, framed by the window manager and settled; then the
    // frame it had, after closing it as the user would.
    QRect startAndClose()
    {
        TForm1::Options options;
        options.executableFolder = folder.path() + QLatin1Char('/');
        options.dialogs = &dialogs;
        TForm1 form(options);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().size() != form.geometry().size(); }, 5000))
            << "no frame came";
        // Settled: on the screen, and unmoved for half a second (a loaded
        // machine may let the window manager's answers come late).
        const QRect area = form.screen()->availableGeometry();
        QRect seen;
        QElapsedTimer unchanged;
        unchanged.start();
        QTest::qWaitFor([&] {
            if (form.frameGeometry() != seen) {
                seen = form.frameGeometry();
                unchanged.restart();
            }
            return area.contains(seen) && unchanged.elapsed() >= 500;
        }, 10000);
        const QRect frame = form.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << ',' << frame.y() << ' ' << frame.width()
                                          << 'x' << frame.height() << " off the screen's area "
                                          << area.width() << 'x' << area.height();
        EXPECT_TRUE(form.close());
        return frame;
    }

    QTemporaryDir folder;
    veltrum::test::FakeDialogs dialogs;
};

TEST_F(WindowUnderAWindowManager, KeepsItsSizeFromStartToStart)
{
    const QRect first = startAndClose();
    // The designed outer size, when the screen has room for it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() >= TForm1::DesignWidth && area.height() >= TForm1::DesignHeight)
        EXPECT_EQ(first.size(), QSize(TForm1::DesignWidth, TForm1::DesignHeight));
    const QString saved = windowSection();
    ASSERT_FALSE(saved.isEmpty());
    for (int start = 2; start <= 4; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(startAndClose(), first);
        EXPECT_EQ(windowSection(), saved);
    }
}

TEST_F(WindowUnderAWindowManager, ASavedPlaceTooLargeForTheScreenFitsItsFrame)
{
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Window]\nLeft=40\nTop=30\nWidth=1400\nHeight=1000\nMaximized=0\n");
    }
    const QRect fitted = startAndClose();
    // And it stays fitted: the next start opens the same.
    EXPECT_EQ(startAndClose(), fitted);
}

} // namespace
