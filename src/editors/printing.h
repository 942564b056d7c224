#pragma once

#include "editors/editorsetup.h"
#include "panes/printmacros.h"

#include <Qsci/qsciprinter.h>

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

namespace veltrum::editors {

class TextPane;

// Everything a print takes from a pane at the moment it is printed.
struct PrintSource
{
    QByteArray text;
    bool utf8 = true;
    EditorKind kind = EditorKind::Log;
    QFont font;
    int tabWidth = 8;
    QString title; // "Printing file " + the pane's title label
};

// The whole text, whatever is selected.
PrintSource printSourceFor(const TextPane &pane);

// One header or footer item; items with the same line share a printed line.
struct HeaderFooterItem
{
    QString text;               // may hold $PAGENUM$, $PAGECOUNT$, $TITLE$, $DATE$, $TIME$
    std::optional<QFont> font;  // none: the band's default font
    Qt::Alignment alignment = Qt::AlignLeft;
    int line = 1;
};

// A QScintilla printer with bands, margins and the body font
// rules of our printouts. Aim it at a real printer or at a PDF file first.
class PanePrinter : public QsciPrinter
{
public:
    explicit PanePrinter(PrinterMode mode = HighResolution);

    // Takes the pane's text, colouring, font and tab width for the next print.
    void setSource(const PrintSource &source);

    QFont bodyFont() const { return m_bodyFont; }
    void setBodyFontSize(int points);
    static QFont defaultBandFont(); // Arial 10 points

    void clearHeader() { m_header.clear(); }
    void clearFooter() { m_footer.clear(); }
    void addHeaderItem(const HeaderFooterItem &item) { m_header.append(item); }
    void addFooterItem(const HeaderFooterItem &item) { m_footer.append(item); }
    const QList<HeaderFooterItem> &header() const { return m_header; }
    const QList<HeaderFooterItem> &footer() const { return m_footer; }

    // Prints every page; returns the page count. Throws platform::UserError when the
    // output cannot be opened.
    int printAll(const QDateTime &jobStart);

protected:
    void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override;

private:
    void drawBand(QPainter &painter, const QList<HeaderFooterItem> &items, bool header,
                  int pageNumber);

    PrintSource m_source;
    QFont m_bodyFont;
    QList<HeaderFooterItem> m_header;
    QList<HeaderFooterItem> m_footer;
    QDateTime m_jobStart;
    int m_pageCount = 0;
};

// Rebuilds the header and footer items for a print with this title.
void SetupPrintHeaderFooter(PanePrinter &printer, const QString &title);

// The one layout path: source, header and footer, all pages onto the printer
// as it is aimed. Returns the page count.
int printSourceTo(PanePrinter &printer, const PrintSource &source, const QDateTime &jobStart);

// Straight to the system's default printer: no dialog, one copy, all pages.
// Throws panes::NoPrinterError when there is no default printer.
void printToDefaultPrinter(const PrintSource &source);

// The paper of a printout that goes to no printer: the default printer's, or
// the locale's (Letter where US measures are used, A4 elsewhere).
QPageSize defaultPageSize();

// Renders the printout into a PDF file of the given page size, as the printer
// would print it; returns the page count. The file is replaced only once the
// whole printout is there; throws platform::UserError "Cannot create file %s"
// when it cannot be written.
int printToPdf(const PrintSource &source, const QString &pdfPath, const QPageSize &pageSize,
               const QDateTime &jobStart);

} // namespace veltrum::editors
