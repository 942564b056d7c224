/*
 * Builds the four fixed-width label panels of a pane's status bar, kept in m_panels by index.
 * Reads and writes go through at(), so an index outside 0 to 3 throws std::out_of_range.
 */
#include "editors/panestatusbar.h"

#include <QLabel>

namespace veltrum::editors {

PaneStatusBar::PaneStatusBar(QWidget *parent) : QStatusBar(parent)
{
    static constexpr int widths[PanelCount] = {80, 80, 80, 50};
    static constexpr Qt::Alignment alignments[PanelCount] = {
        Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft};
    setSizeGripEnabled(false);
    setFixedHeight(19);
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(this);
        label->setFixedWidth(widths[i]);
        label->setAlignment(alignments[i] | Qt::AlignVCenter);
        // Only the first three panels get a sunken bevel.
        label->setFrameStyle(i < 3 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        addWidget(label);
        m_panels[i] = label;
    }
}

QString PaneStatusBar::panelText(int panel) const
{
    return m_panels.at(panel)->text();
}

void PaneStatusBar::setPanelText(int panel, const QString &text)
{
    m_panels.at(panel)->setText(text);
}

} // namespace veltrum::editors
