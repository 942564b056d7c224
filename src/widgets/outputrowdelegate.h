#pragma once

#include <QStyledItemDelegate>

namespace veltrum::widgets {

// Paints a row as the output pane wants it: a row with a colour of its own is
// filled with that colour whether selected or not (only its text takes the
// highlight-text colour); a row without colour looks like a plain list row.
// The text is drawn whole, on one line, at the row's top-left corner.
// Works with any list model: the colour comes from pipeline::OutputPaneModel::ColourRole
// when the model has it, otherwise the row has none.
class OutputRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace veltrum::widgets
