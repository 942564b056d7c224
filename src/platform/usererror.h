#pragma once

#include <QString>

#include <stdexcept>

namespace veltrum::platform {

// A failure whose text is meant for the user as it stands: the window shows
// it in its standard error box, veltrum-cli prints it on standard error.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {
    }

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace veltrum::platform
