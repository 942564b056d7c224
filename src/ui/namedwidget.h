#pragma once

#include <QLatin1String>

#include <utility>

namespace veltrum::ui {

// A new widget (or action, or any QObject) under its layout name, which tests
// and the window's own lookups find it by.
template<typename T, typename... Args>
T *named(const char *name, Args &&...args)
{
    T *object = new T(std::forward<Args>(args)...);
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace veltrum::ui
