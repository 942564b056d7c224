#pragma once

// What the command-line tests share: the program under test and a look at
// the processes it may have left behind.
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veltrum::test {

inline QString cli() { return binaryDir() + QStringLiteral("/bin/veltrum-cli"); }

// Processes whose command line mentions text (zombies excepted).
inline QStringList processesMentioning(const QString &text)
{
    QStringList found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (pid.toLongLong() > 0 && cmdline.open(QIODevice::ReadOnly)
            && QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' ')).contains(text))
            found << pid;
    }
    return found;
}

struct CliRun
{
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Runs veltrum-cli to its end: exit status, output lines (decoded as file
// names are), standard error.
inline CliRun runCli(const QStringList &args, const QString &workingDirectory = QString())
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(cli(), args);
    process.closeWriteChannel();
    CliRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    const QByteArray out = process.readAllStandardOutput();
    for (const QByteArray &line : out.split('\n'))
        run.lines << QFile::decodeName(line);
    EXPECT_EQ(run.lines.takeLast(), QString()) << "output must end with a line break";
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// veltrum-cli copied into prog/ of a temporary folder, so that the tool
// folder, cache and settings file it keeps beside itself are the test's own.
class CopiedCliTest : public ::testing::Test
{
protected:
    struct Ran
    {
        int status = -1;
        QString out, err;
    };

    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_prog = m_root.filePath(QStringLiteral("prog/"));
        ASSERT_TRUE(QDir().mkpath(m_prog));
        m_cli = m_prog + QStringLiteral("veltrum-cli");
        ASSERT_TRUE(QFile::copy(cli(), m_cli));
    }

    Ran run(const QStringList &args) const
    {
        QProcess process;
        process.start(m_cli, args);
        EXPECT_TRUE(process.waitForFinished(800000));
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QTemporaryDir m_root;
    QString m_prog;   // the copy's folder, ending in "/"
    QString m_cli;
};

} // namespace veltrum::test
