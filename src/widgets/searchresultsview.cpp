/*
 * A tree view and its delegate for search results, keyed on each row's RowKindRole. The delegate
 * lets the style paint background, selection and focus, then draws the text itself: bold for file
 * rows, italic for closing rows, red for unselected message rows, and a hit row split into before,
 * match and after with the match on a highlight fill. The view expands each new top-level row that
 * has children. Enter or a double-click on a hit row becomes openRequested.
 */
#include "widgets/searchresultsview.h"

#include "discovery/searchresultsmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace veltrum::widgets {

namespace {

using discovery::SearchResultsModel;
using RowKind = SearchResultsModel::RowKind;

RowKind kindOf(const QModelIndex &index)
{
    // The role's int is cast straight to RowKind; every caller compares the result against the
    // enum's named kinds.
    return RowKind(index.data(SearchResultsModel::RowKindRole).toInt());
}

} // namespace

QColor SearchHitDelegate::matchBackground()
{
    return QColor(0xFF, 0xE0, 0x66);
}

void SearchHitDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // initStyleOption fills opt.text from the model, so the text is copied out before it is
    // cleared below.
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const RowKind kind = kindOf(index);

    // The style draws the row's background, selection and focus; the text is ours.
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QFont font = option.font;
    if (kind == RowKind::File)
        font.setBold(true);
    else if (kind == RowKind::Closing)
        font.setItalic(true);
    const QFontMetrics metrics(font);
    // The same opt is used, so our text starts where the style would have put its own.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);

    const bool selected = option.state & QStyle::State_Selected;
    // Disabled outranks everything; an enabled row in an inactive window takes the Inactive group.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                               ? QPalette::Normal
                                                                               : QPalette::Inactive;
    QColor pen = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // Red applies only while unselected, so a selected message row keeps the highlight-text
    // contrast.
    if (kind == RowKind::Message && !selected)
        pen = QColor(0xC0, 0, 0);

    painter->save();
    // The clip stops a long row from painting past the text rect.
    painter->setClipRect(textRect);
    painter->setFont(font);
    // The font's height is centred in the rect: a rect at top 0 that is 20 high, with metrics
    // height 14 and ascent 11, gives a baseline of 0 + 3 + 11 = 14.
    const int baseline = textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
    int x = textRect.left();

    int start = 0, length = 0;
    if (kind == RowKind::Hit) {
        // Start is clamped to the text and length to what remains: for a 10-character text, start
        // 12 and length 5 become 10 and 0, so the whole text is drawn as "before" with no
        // highlight. Non-hit rows keep 0 and 0 for the same result.
        start = qBound(0, index.data(SearchResultsModel::MatchStartRole).toInt(), int(text.size()));
        length = qBound(0, index.data(SearchResultsModel::MatchLengthRole).toInt(), int(text.size()) - start);
    }
    const QString before = text.left(start);
    const QString match = text.mid(start, length);
    const QString after = text.mid(start + length);

    painter->setPen(pen);
    painter->drawText(QPoint(x, baseline), before);
    x += metrics.horizontalAdvance(before);
    if (!match.isEmpty()) {
        const int width = metrics.horizontalAdvance(match);
        // The fill spans the full text-rect height, not just the glyphs.
        painter->fillRect(QRect(x, textRect.top(), width, textRect.height()), matchBackground());
        // Dark on the light match colour, selected or not.
        painter->setPen(QColor(Qt::black));
        painter->drawText(QPoint(x, baseline), match);
        painter->setPen(pen);
        x += width;
    }
    painter->drawText(QPoint(x, baseline), after);
    painter->restore();
}

QSize SearchHitDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QFont bold = option.font;
    bold.setBold(true);
    // One height for every row, bold file rows included, so the view can
    // take uniform row heights.
    size.setHeight(qMax(size.height(), QFontMetrics(bold).height() + 2));
    return size;
}

SearchResultsView::SearchResultsView(QWidget *parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setItemDelegate(new SearchHitDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setExpandsOnDoubleClick(true);
    // Rows are as wide as the view: measuring every row's text to size a
    // column would cost a pass over thousands of rows at each batch.
    header()->setStretchLastSection(true);
    // Only hit rows emit here; file rows fold and unfold through setExpandsOnDoubleClick.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (isHitRow(index))
            emit openRequested(index);
    });
}

bool SearchResultsView::isHitRow(const QModelIndex &index) const
{
    return index.isValid() && kindOf(index) == RowKind::Hit;
}

void SearchResultsView::keyPressEvent(QKeyEvent *event)
{
    // Enter opens a hit row and toggles any row that has children; any other row, and every other
    // key, falls through to QTreeView.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex current = currentIndex();
        if (isHitRow(current)) {
            emit openRequested(current);
            event->accept();
            return;
        }
        if (current.isValid() && model()->hasChildren(current)) {
            setExpanded(current, !isExpanded(current));
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void SearchResultsView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // The base handles the insert first, so the new rows exist in the view before they are
    // expanded.
    QTreeView::rowsInserted(parent, start, end);
    // Only top-level inserts, the file rows, are expanded; rows added under a file leave its
    // folding as the user set it.
    if (parent.isValid())
        return;
    for (int row = start; row <= end; ++row) {
        const QModelIndex file = model()->index(row, 0);
        if (model()->hasChildren(file))
            expand(file);
    }
}

} // namespace veltrum::widgets
