#pragma once

#include "fakedialogs.h"
#include "ui/main.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace veltrum::test {

// The window over a folder of its own, its dialogs faked. An empty Data
// folder counts as installed: these tests need no tools.
class WindowFixture : public ::testing::Test
{
protected:
    std::unique_ptr<ui::TForm1> makeWindow(const std::function<void(ui::TForm1::Options &)> &adjust = {})
    {
        EXPECT_TRUE(folder.isValid());
        QDir(folder.path()).mkdir(QStringLiteral("Data"));
        ui::TForm1::Options options;
        options.executableFolder = folder.path() + QLatin1Char('/');
        options.dialogs = &dialogs;
        if (adjust)
            adjust(options);
        return std::make_unique<ui::TForm1>(options);
    }

    QTemporaryDir folder;
    FakeDialogs dialogs;
};

} // namespace veltrum::test
