#pragma once

#include <QDateTime>
#include <QString>

namespace veltrum::panes {

// The maker's address in the footer of every printout.
inline constexpr char MakerWebAddress[] = "https://veltrum.example.org";

// Fills in $PAGENUM$, $PAGECOUNT$, $TITLE$, $DATE$ and $TIME$. Macro names
// match without regard to case; $TITLE$ is the printout's own document title,
// which is never set, so it is always empty. $TIME$ uses
// platform::LongTimeFormat, as the decompile rows' time stamps do.
QString expandPrintMacros(const QString &text, int page, int pageCount, const QDateTime &jobStart);

} // namespace veltrum::panes
