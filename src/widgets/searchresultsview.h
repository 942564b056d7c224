#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

namespace veltrum::widgets {

// Paints the text search's rows: file rows in bold, a hit row's match on a
// highlight background (the rest of the row as text), the closing row in
// italics and a message row (a bad pattern, say) in red.
class SearchHitDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Behind the match: the colour editors use for "found here".
    static QColor matchBackground();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The tree of a text search's results (a discovery::SearchResultsModel).
// Enter or a double-click on a hit row asks for that hit to be opened; on a
// file row they fold or unfold it, as in any tree. New file rows come unfolded.
class SearchResultsView : public QTreeView
{
    Q_OBJECT

public:
    explicit SearchResultsView(QWidget *parent = nullptr);

signals:
    void openRequested(const QModelIndex &hit);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    bool isHitRow(const QModelIndex &index) const;
};

} // namespace veltrum::widgets
