#pragma once

#include <QString>

namespace veltrum::panes {

// "%6d:%3d": line then character, 1-based; wider numbers are not cut.
QString caretPositionText(int line, int character);

// The typing-mode panel: "ReadOnly", else "Overwrite" or "Insert".
QString typingModeText(bool readOnly, bool overwrite);

// The modified panel: "Modified" or nothing.
QString modifiedText(bool modified);

} // namespace veltrum::panes
