#pragma once

#include <QStatusBar>
#include <QString>

#include <array>

class QLabel;

namespace veltrum::editors {

// The status bar under each text pane: four panels, 80 left, 80 centred, 80 centred, 50
// left without a bevel. Panel 3 is never written.
class PaneStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int PanelCount = 4;

    explicit PaneStatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    QLabel *panel(int panel) const { return m_panels.at(panel); }

private:
    std::array<QLabel *, PanelCount> m_panels{};
};

} // namespace veltrum::editors
