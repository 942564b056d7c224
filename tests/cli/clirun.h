#pragma once

// What the command-line tests share: the program under test and a look at
// the processes it may have left behind.
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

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

} // namespace veltrum::test
