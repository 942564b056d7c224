#include "widgets/outputpaneview.h"

#include "pipeline/outputpanemodel.h"
#include "widgets/fonts.h"
#include "widgets/outputrowdelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace veltrum::widgets {

namespace {

constexpr int ExtentMargin = 5;

} // namespace

OutputPaneView::OutputPaneView(QWidget *parent)
    : QListView(parent)
    , m_ownModel(new pipeline::OutputPaneModel(this))
{
    setFont(paneFont());
    setItemDelegate(new OutputRowDelegate(this));
    setModel(m_ownModel);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

pipeline::OutputPaneModel *OutputPaneView::paneModel() const
{
    return model() == m_ownModel ? m_ownModel : nullptr;
}

void OutputPaneView::setHorizontalExtent(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels == m_extent)
        return;
    m_extent = pixels;
    // The rows' size hints follow the extent; lay them out again now so the
    // scroll range is right when this returns.
    doItemsLayout();
    applyExtent();
    viewport()->update();
}

void OutputPaneView::setElideMiddle(bool elide)
{
    if (elide == m_elideMiddle)
        return;
    m_elideMiddle = elide;
    doItemsLayout();
    applyExtent();
    viewport()->update();
}

QFont OutputPaneView::paneFont()
{
    widgets::EnsureDesignFonts();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    // Rows are drawn without kerning, so the extent can be summed per
    // character (see FitListBoxExtent).
    font.setKerning(false);
    return font;
}

void OutputPaneView::updateGeometries()
{
    QListView::updateGeometries();
    applyExtent();
}

void OutputPaneView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // The scroll range still ends at the old last row here: standing at its
    // end means the user reads the newest rows, so the view follows them.
    // One scroll per event-loop pass however many rows arrive meanwhile.
    const QScrollBar *bar = verticalScrollBar();
    if (bar->value() >= bar->maximum() && !m_followPending) {
        m_followPending = true;
        QMetaObject::invokeMethod(this, [this] {
            m_followPending = false;
            scrollToBottom();
        }, Qt::QueuedConnection);
    }
    QListView::rowsInserted(parent, start, end);
}

void OutputPaneView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    // Whatever font the pane is given, it draws unkerned: the extent's quick
    // measure relies on it.
    if (event->type() == QEvent::FontChange && font().kerning()) {
        QFont unkerned = font();
        unkerned.setKerning(false);
        setFont(unkerned);
    }
}

void OutputPaneView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // QListView may leave its geometry pass for later; the range follows the
    // visible width at once.
    applyExtent();
}

void OutputPaneView::applyExtent()
{
    // The horizontal range is the extent alone, never the rows' own widths.
    const int visible = viewport()->width();
    const int extent = m_elideMiddle ? 0 : m_extent;
    QScrollBar *bar = horizontalScrollBar();
    bar->setPageStep(visible);
    bar->setSingleStep(RowHeight);
    if (bar->maximum() != std::max(0, extent - visible))
        bar->setRange(0, std::max(0, extent - visible));
}

namespace {

// Measures row texts in one font. Tool output is nearly all printable
// Latin-1, and with kerning off such a text is exactly as wide as the sum of
// its characters' advances, so those rows are summed from a table; anything
// else (controls, other scripts, a kerned font, a pair that may form a
// ligature) goes through the full text layout. This keeps a fit over 100,000 rows well inside a frame budget.
class RowMeasure
{
public:
    explicit RowMeasure(const QFont &font)
        : m_metrics(font)
        , m_metricsF(font)
    {
        m_tableUsable = !font.kerning() && font.letterSpacing() == 0 && font.wordSpacing() == 0
                        && font.capitalization() == QFont::MixedCase;
        if (!m_tableUsable)
            return;
        for (int code = 0; code < 256; ++code) {
            const QChar ch(code);
            const bool plain = (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code != 0xAD);
            m_simple[code] = plain && m_metrics.inFontUcs4(uint(code));
            m_advance[code] = m_simple[code] ? m_metricsF.horizontalAdvance(ch) : 0.0;
        }
    }

    int width(const QString &text) const
    {
        if (m_tableUsable) {
            qreal sum = 0;
            bool simple = true;
            char16_t previous = 0;
            for (const QChar ch : text) {
                const char16_t code = ch.unicode();
                // "ff", "fi" and "fl" may be drawn as one ligature glyph.
                if (code >= 256 || !m_simple[code]
                    || (previous == u'f' && (code == u'f' || code == u'i' || code == u'l'))) {
                    simple = false;
                    break;
                }
                sum += m_advance[code];
                previous = code;
            }
            if (simple)
                return qRound(sum);
        }
        return m_metrics.horizontalAdvance(text);
    }

private:
    QFontMetrics m_metrics;
    QFontMetricsF m_metricsF;
    bool m_tableUsable = false;
    bool m_simple[256] = {};
    qreal m_advance[256] = {};
};

} // namespace

void FitListBoxExtent(OutputPaneView &view)
{
    const RowMeasure measure(view.font());
    int widest = 0;
    bool anyRow = false;
    if (pipeline::OutputPaneModel *model = view.paneModel()) {
        for (const pipeline::OutputLine &row : model->lines()) {
            anyRow = true;
            widest = std::max(widest, measure.width(row.text));
        }
    } else if (QAbstractItemModel *model = view.model()) {
        const int rows = model->rowCount(view.rootIndex());
        anyRow = rows > 0;
        for (int row = 0; row < rows; ++row) {
            const QString text = model->index(row, view.modelColumn(), view.rootIndex()).data().toString();
            widest = std::max(widest, measure.width(text));
        }
    }
    view.setHorizontalExtent(anyRow ? widest + ExtentMargin : 0);
}

} // namespace veltrum::widgets
