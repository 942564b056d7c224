#pragma once

#include <QString>

namespace veltrum::platform {

// The folder with a "/" at its end, added only when missing, so that file
// names can be appended to it.
inline QString WithTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace veltrum::platform
