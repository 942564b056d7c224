/*
 * Pure functions that turn an editor's caret, typing mode and modified flag into panel texts.
 */
#include "panes/statustext.h"

namespace veltrum::panes {

QString caretPositionText(int line, int character)
{
    return QString::asprintf("%6d:%3d", line, character);
}

QString typingModeText(bool readOnly, bool overwrite)
{
    // readOnly true gives "ReadOnly" whatever overwrite is.
    return readOnly ? QStringLiteral("ReadOnly")
         : overwrite ? QStringLiteral("Overwrite")
                     : QStringLiteral("Insert");
}

QString modifiedText(bool modified)
{
    return modified ? QStringLiteral("Modified") : QString();
}

} // namespace veltrum::panes
