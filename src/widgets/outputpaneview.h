#pragma once

#include <QFont>
#include <QListView>

namespace veltrum::pipeline {
class OutputPaneModel;
}

namespace veltrum::widgets {

// The output pane: 16-pixel rows in bold 13-pixel Tahoma, single selection,
// and a horizontal scroll range that only FitListBoxExtent sets. It follows
// the newest row while it stands at the bottom and stays where the user
// scrolled to otherwise.
// It makes its own OutputPaneModel; setModel() may swap in any list model
// (a plain list box of paths, say), whose DisplayRole text is what is drawn
// and measured.
class OutputPaneView : public QListView
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 16;

    explicit OutputPaneView(QWidget *parent = nullptr);

    // The model the view made for itself; nullptr once another model is set.
    pipeline::OutputPaneModel *paneModel() const;

    // The horizontal extent in pixels: the scroll bar covers
    // max(0, extent - visible width).
    int horizontalExtent() const { return m_extent; }
    void setHorizontalExtent(int pixels);

    // A list of paths keeps each row's end, the file name, in sight: a row
    // wider than the visible width loses the middle of its text instead, and
    // the list does not scroll sideways.
    void setElideMiddle(bool elide);
    bool elidesMiddle() const { return m_elideMiddle; }

    // Tahoma, bold, 13 pixels character height (or its stand-in).
    static QFont paneFont();

protected:
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyExtent();

    pipeline::OutputPaneModel *m_ownModel = nullptr;
    int m_extent = 0;
    bool m_followPending = false;
    bool m_elideMiddle = false;
};

// Measures every row's text in the view's font and sets the horizontal
// extent to the widest plus 5 pixels (0 for a list without rows). Rows added
// later do not change the extent until the next call.
void FitListBoxExtent(OutputPaneView &view);

} // namespace veltrum::widgets
