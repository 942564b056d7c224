// The text search in the window: its page, its command in "Scan For Java",
// and opening its hits in the Java editor.
#include "ui/main.h"
#include "ui/javanavigation.h"
#include "ui/searchpage.h"

#include "discovery/searchresultsmodel.h"
#include "editors/gotomatch.h"
#include "editors/textpane.h"
#include "panes/panecommands.h"
#include "pipeline/locations.h"
#include "widgets/outputpaneview.h"
#include "widgets/pathedit.h"
#include "widgets/searchresultsview.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace veltrum::ui {

using discovery::SearchResultsModel;

void TForm1::buildSearchCommands()
{
    TabSheet6 = new SearchPage;
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    PageControl1->insertTab(PageControl1->indexOf(TabSheet5) + 1, TabSheet6, QStringLiteral("Search"));

    // Beside the Java finder's scans: both look into the result folder.
    N3 = ScanForJava1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    SearchText1 = ScanForJava1->addAction(QStringLiteral("Search &Text..."));
    SearchText1->setObjectName(QStringLiteral("SearchText1"));
    SearchText1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    route(SearchText1, &QAction::triggered, &TForm1::SearchText1Click);

    // Window-wide, so F3 steps on from the Java editor as from the results.
    NextHit1 = new QAction(QStringLiteral("Next Hit"), this);
    NextHit1->setObjectName(QStringLiteral("NextHit1"));
    NextHit1->setShortcut(Qt::Key_F3);
    addAction(NextHit1);
    route(NextHit1, &QAction::triggered, &TForm1::NextHit1Click);
    PreviousHit1 = new QAction(QStringLiteral("Previous Hit"), this);
    PreviousHit1->setObjectName(QStringLiteral("PreviousHit1"));
    PreviousHit1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    addAction(PreviousHit1);
    route(PreviousHit1, &QAction::triggered, &TForm1::PreviousHit1Click);

    connect(TabSheet6, &SearchPage::openRequested, this,
            [this](const QModelIndex &hit) { guarded([this, &hit] { openSearchHit(hit); }); });
    connect(TabSheet6->folderEdit(), &widgets::PathEdit::browseRequested, this, [this] {
        guarded([this] {
            const QString chosen = m_dialogs->existingDirectory(this, TabSheet6->folderEdit()->path());
            if (!chosen.isEmpty())
                TabSheet6->folderEdit()->setText(chosen);
        });
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet6)
            guarded([this] { TabSheet6->offerFolder(searchFolderDefault()); });
    });
    // A type's uses (Shift+F12) become the search's results too, so F3 steps
    // through them from the editor.
    connect(JavaNavigation1, &JavaNavigation::usesFound, this,
            [this](const QString &, const QList<discovery::SearchHit> &hits) {
                TabSheet6->showHits(JavaNavigation1->usesRoot(), hits);
            });
    SearchResultsModel *results = TabSheet6->results();
    connect(results, &QAbstractItemModel::rowsInserted, this, &TForm1::updateSearchCommands);
    connect(results, &QAbstractItemModel::modelReset, this, &TForm1::updateSearchCommands);
    updateSearchCommands();
}

void TForm1::updateSearchCommands()
{
    const bool hits = TabSheet6->results()->hitCount() > 0;
    NextHit1->setEnabled(hits);
    PreviousHit1->setEnabled(hits);
}

QString TForm1::searchFolderDefault() const
{
    const QString result = outputFolderToOpen() + QLatin1Char('/')
        + pipeline::ResultFolderName(JvDirectoryEdit2->path());
    if (QFileInfo(result).isDir())
        return QDir::cleanPath(result);
    return m_javaFinderFolder;
}

void TForm1::SearchText1Click()
{
    // Text picked in the Java editor is what the user means to look for,
    // as in any editor's find; a selection over lines is no pattern.
    if (PageControl1->currentWidget() == TabSheet5 && SynEdit1->hasSelectedText()) {
        const QString picked = SynEdit1->selectedText();
        if (!picked.contains(QLatin1Char('\n')) && !picked.contains(QLatin1Char('\r')))
            TabSheet6->patternEdit()->setText(picked);
    }
    PageControl1->setCurrentWidget(TabSheet6);
    TabSheet6->offerFolder(searchFolderDefault());
    TabSheet6->patternEdit()->setFocus(Qt::ShortcutFocusReason);
    TabSheet6->patternEdit()->selectAll();
}

void TForm1::openSearchHit(const QModelIndex &index)
{
    const SearchResultsModel *results = TabSheet6->results();
    const discovery::SearchHit *hit = results->hitAt(index);
    if (!hit)
        return;
    // Copied: a question below runs an event loop, and the search may go on meanwhile.
    const discovery::SearchHit shown = *hit;
    const QPersistentModelIndex row(index);
    // Another hit in the file the editor holds moves there, edits and all;
    // another file replaces the text and asks first about any edit.
    if (m_javaPane->filePath() != shown.path) {
        if (!m_paneCommands->mayReplaceJava())
            return;
        m_javaPane->openFromList(shown.path);
        // The Java list no longer names the file shown.
        ListBox1->selectionModel()->clearSelection();
        m_javaListRow = QPersistentModelIndex();
    }
    // With no result shown yet, the package tree takes the one searched.
    if (JavaNavigation1->treeFolder().isEmpty())
        JavaNavigation1->showResultFolder(results->root());
    PageControl1->setCurrentWidget(TabSheet5);
    editors::goToMatch(SynEdit1, shown.line, shown.column, shown.text.mid(shown.matchStart, shown.matchLength));
    SynEdit1->setFocus(Qt::OtherFocusReason);
    if (row.isValid()) {
        widgets::SearchResultsView *view = TabSheet6->resultsView();
        view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(row);
    }
}

void TForm1::stepSearchHit(bool forward)
{
    widgets::SearchResultsView *view = TabSheet6->resultsView();
    const QModelIndex next = TabSheet6->results()->stepHit(
        view->currentIndex(), forward ? SearchResultsModel::Direction::Forward : SearchResultsModel::Direction::Backward);
    if (next.isValid())
        openSearchHit(next);
}

void TForm1::NextHit1Click() { stepSearchHit(true); }
void TForm1::PreviousHit1Click() { stepSearchHit(false); }

} // namespace veltrum::ui
