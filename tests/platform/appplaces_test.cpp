#include "platform/appplaces.h"
#include "platform/executablefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>

namespace platform = veltrum::platform;

namespace {

// Points HOME, the XDG variables and the executable folder somewhere for one
// test and puts them back afterwards.
class AppPlacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        for (const char *name : kVariables)
            m_saved.append(qgetenv(name));
        m_home = m_temp.filePath(QStringLiteral("home")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(m_home));
        qputenv("HOME", m_home.toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CACHE_HOME");
    }

    void TearDown() override
    {
        for (int i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i].isNull())
                qunsetenv(kVariables[i]);
            else
                qputenv(kVariables[i], m_saved[i]);
        }
        platform::OverrideExecutableFolder(QString());
        if (!m_readOnly.isEmpty())
            QFile::setPermissions(m_readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A folder the running user cannot write to, ending in "/", or empty when
    // there is none (root writes anywhere but on a read-only file system).
    QString readOnlyFolder()
    {
        if (::geteuid() == 0)
            return ::access("/proc/sys", W_OK) != 0 ? QStringLiteral("/proc/sys/") : QString();
        m_readOnly = m_temp.filePath(QStringLiteral("usr-bin"));
        QDir().mkpath(m_readOnly);
        QFile::setPermissions(m_readOnly, QFile::ReadOwner | QFile::ExeOwner);
        return m_readOnly + QLatin1Char('/');
    }

    static constexpr const char *kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    QTemporaryDir m_temp;
    QList<QByteArray> m_saved;
    QString m_home;
    QString m_readOnly;
};

TEST_F(AppPlacesTest, AWritableExecutableFolderKeepsEverythingBesideTheExecutable)
{
    const QString exe = m_temp.filePath(QStringLiteral("portable")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(exe));
    platform::OverrideExecutableFolder(exe);
    // The XDG folders are set, and still not used.
    qputenv("XDG_CONFIG_HOME", m_temp.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_temp.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_temp.filePath(QStringLiteral("cache")).toUtf8());

    EXPECT_TRUE(platform::IsPortable());
    EXPECT_EQ(platform::SettingsFile(),
              exe + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini"));
    EXPECT_EQ(platform::ToolFolderParent(), exe);
    EXPECT_EQ(platform::OutputBase(), exe);
    EXPECT_EQ(platform::CacheFolder(), exe + QStringLiteral("Cache/"));
    EXPECT_EQ(platform::KeyFolder(), exe + QStringLiteral("Keys/"));
    EXPECT_FALSE(QFileInfo::exists(m_temp.filePath(QStringLiteral("config"))));
    EXPECT_FALSE(QFileInfo::exists(m_temp.filePath(QStringLiteral("data"))));
    EXPECT_FALSE(QFileInfo::exists(m_temp.filePath(QStringLiteral("cache"))));
}

// Installed: a folder the user cannot write, or one the install rules laid
// out (root may write /usr/bin, and must still not litter it).
TEST_F(AppPlacesTest, AnInstalledOrReadOnlyExecutableFolderUsesTheXdgFoldersAndHome)
{
    const QString prefix = m_temp.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(QDir().mkpath(prefix + "/bin"));
    ASSERT_TRUE(QDir().mkpath(prefix + "/share/applications"));
    QFile entry(prefix + "/share/applications/veltrum.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    QStringList folders{prefix + "/bin/"};
    const QString readOnly = readOnlyFolder();
    if (!readOnly.isEmpty())
        folders.append(readOnly);
    for (const QString &exe : folders) {
        platform::OverrideExecutableFolder(exe);

        const QString t = m_temp.path();
        const struct
        {
            QString config, data, cache;      // the variables; empty: unset
            QString settings, tools, cacheFolder; // expected
        } cases[] = {
            {{}, {}, {}, t + "/home/.config/veltrum/veltrum.ini", t + "/home/.local/share/veltrum/",
             t + "/home/.cache/veltrum/"},
            {t + "/xdg/config", t + "/xdg/data/", t + "/xdg/cache//", t + "/xdg/config/veltrum/veltrum.ini",
             t + "/xdg/data/veltrum/", t + "/xdg/cache/veltrum/"},
            // A relative value is to be ignored, as the XDG rules say.
            {"relative/config", "relative/data", "relative/cache", t + "/home/.config/veltrum/veltrum.ini",
             t + "/home/.local/share/veltrum/", t + "/home/.cache/veltrum/"},
        };
        for (const auto &c : cases) {
            for (const auto &[name, value] : {std::pair{"XDG_CONFIG_HOME", c.config}, std::pair{"XDG_DATA_HOME", c.data},
                                              std::pair{"XDG_CACHE_HOME", c.cache}}) {
                if (value.isEmpty())
                    qunsetenv(name);
                else
                    qputenv(name, value.toUtf8());
            }
            // Nothing left from the case before may pass for a created folder.
            QDir(t + "/home").removeRecursively();
            const QString &settings = c.settings;
            const QString &tools = c.tools;
            const std::string label = (exe + " " + c.settings).toStdString();

            EXPECT_FALSE(platform::IsPortable()) << label;
            EXPECT_EQ(platform::SettingsFile(), settings) << label;
            EXPECT_EQ(platform::ToolFolderParent(), tools) << label;
            EXPECT_EQ(platform::UserDataFolder(), tools) << label;
            EXPECT_EQ(platform::OutputBase(), m_home) << label;
            EXPECT_EQ(platform::CacheFolder(), c.cacheFolder) << label;
            // The cache makes its folder when it first writes, not before.
            EXPECT_FALSE(QFileInfo::exists(c.cacheFolder)) << label;
            // The debug key lives with the user's data, made when first needed.
            EXPECT_EQ(platform::KeyFolder(), tools + QStringLiteral("Keys/")) << label;
            EXPECT_FALSE(QFileInfo::exists(tools + QStringLiteral("Keys"))) << label;
            // Made ready for the first save and the first unpacking.
            EXPECT_TRUE(QFileInfo(QFileInfo(settings).path()).isDir()) << label;
            EXPECT_TRUE(QFileInfo(tools).isDir()) << label;
        }
    }
}

TEST_F(AppPlacesTest, OnlyThePerUserDataFolderSendsOutputHome)
{
    qputenv("XDG_DATA_HOME", m_temp.filePath(QStringLiteral("data")).toUtf8());
    const QString user = m_temp.filePath(QStringLiteral("data/veltrum/"));
    EXPECT_EQ(platform::OutputBaseFor(user), m_home);
    EXPECT_EQ(platform::OutputBaseFor(m_temp.filePath(QStringLiteral("data/veltrum"))), m_home);
    EXPECT_EQ(platform::OutputBaseFor(QStringLiteral("/opt/veltrum")), QStringLiteral("/opt/veltrum/"));
    EXPECT_EQ(platform::OutputBaseFor(m_temp.filePath(QStringLiteral("data/"))),
              m_temp.filePath(QStringLiteral("data/")));
}

} // namespace
