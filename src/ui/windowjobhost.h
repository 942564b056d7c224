#pragma once

#include "pipeline/jobhost.h"

namespace veltrum::ui {

// A forward declaration is enough here because this header only stores a reference.
class TForm1;

// The decompile job's view of the window.
class WindowJobHost final : public pipeline::JobHost
{
public:
    explicit WindowJobHost(TForm1 &form) : m_form(form) {}

    void appendRow(const pipeline::OutputLine &row) override;
    void clearRows() override;
    void fitExtent() override;
    bool confirm(const QString &text) override;
    void warn(const QString &text) override;
    void startBanner() override;
    void stopBanner() override;
    void setDecompileEnabled(bool enabled) override;
    void setProgress(const pipeline::JobProgress &progress) override;
    void setLog(const QStringList &lines) override;
    void pump() override;

private:
    // Not owned: the form must outlive this host, since every call goes through this reference.
    TForm1 &m_form;
};

} // namespace veltrum::ui
