#pragma once

// Small shell scripts that stand in for the outside tools in the pipeline tests.

#include <QFile>
#include <QString>

namespace veltrum::test {

inline bool writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("#!/bin/sh\n" + body);
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                               | QFile::ReadGroup | QFile::ExeGroup);
}

} // namespace veltrum::test
