/*
 * Implements WindowJobHost by forwarding each of its JobHost calls, one line apiece, to the TForm1
 * it holds by reference. The host keeps no state of its own, so every output row, banner, progress
 * and log change lands directly on that form.
 */
#include "ui/windowjobhost.h"

#include "ui/main.h"

namespace veltrum::ui {

void WindowJobHost::appendRow(const pipeline::OutputLine &row) { m_form.appendOutputRow(row); }
void WindowJobHost::clearRows() { m_form.clearOutputRows(); }
void WindowJobHost::fitExtent() { m_form.fitOutputExtent(); }
// The form's dialogs object asks the question with the form as parent, and its answer goes back to
// the job unchanged.
bool WindowJobHost::confirm(const QString &text) { return m_form.dialogs().confirm(&m_form, text); }
void WindowJobHost::warn(const QString &text) { m_form.dialogs().warning(&m_form, text); }
void WindowJobHost::startBanner() { m_form.startBanner(); }
void WindowJobHost::stopBanner() { m_form.stopBanner(); }
void WindowJobHost::setDecompileEnabled(bool enabled) { m_form.setDecompileEnabled(enabled); }
void WindowJobHost::setProgress(const pipeline::JobProgress &progress) { m_form.showJobProgress(progress); }
void WindowJobHost::setLog(const QStringList &lines) { m_form.setLogLines(lines); }
void WindowJobHost::pump() { m_form.pump(); }

} // namespace veltrum::ui
