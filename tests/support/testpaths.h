#pragma once

#include <QDir>
#include <QString>

namespace veltrum::test {

// Folders that ctest passes in; tests read fixtures in place, never copy them in.
inline QString envFolder(const char *name)
{
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv(name)));
}

inline QString sourceDir() { return envFolder("VELTRUM_SOURCE_DIR"); }
inline QString binaryDir() { return envFolder("VELTRUM_BINARY_DIR"); }
inline QString fixturesDir() { return envFolder("VELTRUM_FIXTURES_DIR"); }
inline QString fixtureApk(const QString &name) { return fixturesDir() + QLatin1Char('/') + name; }

} // namespace veltrum::test
