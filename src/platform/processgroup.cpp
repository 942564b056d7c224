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

// Calls visit with the fields after the name (state, ppid, pgrp, ...) of
// every process of the group that /proc lists; false when there is no /proc.
template <typename Visit>
bool forEachGroupMember(pid_t group, Visit visit)
{
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return false;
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
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group)
            visit(fields);
    }
    return true;
}

// Whether a process of the group is still running. Zombies do not count:
// where no init reaps orphans they linger, yet they hold nothing.
bool groupHasLiveMembers(pid_t group)
{
    if (!groupAlive(group))
        return false;
    bool live = false;
    const bool listed = forEachGroupMember(group, [&](const QList<QByteArray> &fields) {
        live = live || fields[0] != "Z";
    });
    return live || !listed;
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

std::optional<std::chrono::milliseconds> ProcessGroupCpuTime(qint64 groupId)
{
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (groupId <= 0 || ticksPerSecond <= 0)
        return std::nullopt;
    // utime, stime, cutime and cstime: what a member's finished children used
    // moves into its own figures when it reaps them, so the sum only grows.
    qint64 ticks = 0;
    const bool listed = forEachGroupMember(pid_t(groupId), [&](const QList<QByteArray> &fields) {
        for (int i = 11; i <= 14 && i < fields.size(); ++i)
            ticks += fields[i].toLongLong();
    });
    if (!listed)
        return std::nullopt;
    return std::chrono::milliseconds(ticks * 1000 / ticksPerSecond);
}

bool ProcessExists(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace veltrum::platform
