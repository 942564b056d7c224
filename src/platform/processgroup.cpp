#include "platform/processgroup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace veltrum::platform {

namespace {

bool groupAlive(pid_t group)
{
    return ::kill(-group, 0) == 0 || errno == EPERM;
}

// Whether a process of the group is still running. Zombies do not count:
// where no init reaps orphans they linger, yet they hold nothing.
bool groupHasLiveMembers(pid_t group)
{
    if (!groupAlive(group))
        return false;
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return true;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0)
            continue;
        // After the name: state, ppid, pgrp, ...
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z")
            return true;
    }
    return false;
}

} // namespace

void BecomeProcessGroupLeader()
{
    ::setpgid(0, 0);
}

void EndProcessGroup(QProcess &process, qint64 groupId, std::chrono::milliseconds grace)
{
    const pid_t group = pid_t(groupId);
    if (group <= 0 || !groupAlive(group))
        return;
    ::kill(-group, SIGTERM);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(int(grace.count()));
    ::kill(-group, SIGKILL);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    QElapsedTimer clock;
    clock.start();
    while (groupHasLiveMembers(group) && clock.elapsed() < 5000)
        QThread::msleep(5);
}

bool ProcessExists(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace veltrum::platform
