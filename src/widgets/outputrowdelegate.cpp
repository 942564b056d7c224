#include "widgets/outputrowdelegate.h"

#include "pipeline/outputpanemodel.h"
#include "widgets/colorref.h"
#include "widgets/outputpaneview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace veltrum::widgets {

namespace {

using pipeline::Colour;
namespace colours = pipeline::colours;

Colour rowColour(const QModelIndex &index)
{
    const QVariant value = index.data(pipeline::OutputPaneModel::ColourRole);
    return value.isValid() ? value.value<quint32>() : colours::None;
}

} // namespace

void OutputRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal
                                                                         : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;

    // QListView hands over a row rect no wider than the viewport, starting at
    // the scrolled-away left edge; the fill must still reach the right edge.
    QRect fill = option.rect;
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        fill.setRight(std::max(fill.right(), view->viewport()->width() - 1));

    painter->save();
    const Colour colour = rowColour(index);
    if (colour != colours::None)
        painter->fillRect(fill, colourFromColorref(colour));
    else if (selected)
        painter->fillRect(fill, option.palette.color(group, QPalette::Highlight));
    // Otherwise the pane's own background shows through, as for a plain list row.

    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText
                                                         : QPalette::Text));
    // The point form of drawText never breaks lines: a row holding line
    // breaks stays one line, its break characters drawn as the font has them.
    const QFontMetrics metrics(option.font);
    QString text = index.data(Qt::DisplayRole).toString();
    const auto *pane = qobject_cast<const OutputPaneView *>(option.widget);
    if (pane && pane->elidesMiddle())
        text = metrics.elidedText(text, Qt::ElideMiddle, pane->viewport()->width() - option.rect.left());
    painter->drawText(QPoint(option.rect.left(), option.rect.top() + metrics.ascent()), text);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight
                                                                     : QPalette::Base);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

QSize OutputRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row is as wide as the pane's extent, never as its own text: the
    // horizontal range is the extent's business alone.
    const auto *view = qobject_cast<const OutputPaneView *>(option.widget);
    if (view && view->elidesMiddle())
        return QSize(std::max(1, view->viewport()->width()), OutputPaneView::RowHeight);
    return QSize(view ? std::max(1, view->horizontalExtent()) : 1, OutputPaneView::RowHeight);
}

} // namespace veltrum::widgets
