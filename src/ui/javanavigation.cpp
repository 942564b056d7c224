/*
 * Adds code navigation to the Java editor page: a tabbed left pane that holds the page's file
 * list, a tree of the result folder and a list of a type's uses, plus go to declaration (F12 or
 * Ctrl+click), find uses (Shift+F12) and Back/Forward. User-started jumps run inside m_guarded and
 * go through openPlace, which shows the place with showPlace and records the move in m_history.
 * m_shown holds the last place shown; noteShownFile also records files opened by other code as
 * jumps. Find uses runs on a worker thread, and m_usesGeneration lets the results of a replaced
 * search be dropped.
 */
#include "ui/javanavigation.h"

#include "discovery/resulttreemodel.h"
#include "discovery/typeuses.h"
#include "editors/editorsetup.h"
#include "editors/panestatusbar.h"
#include "editors/textpane.h"
#include "panes/panecommands.h"
#include "widgets/collapsiblesplitter.h"
#include "widgets/outputpaneview.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QStyle>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace veltrum::ui {

using discovery::ResultTreeModel;
using discovery::SearchHit;
using discovery::SourcePlace;

namespace {

// Folders and files look like folders and files in the tree.
class TreeIcons : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the icon role is changed; every other role passes through. Package, Branch and Folder
    // rows get the style's folder icon, and all other kinds, such as JavaClass and File, get the
    // file icon.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole)
            return QIdentityProxyModel::data(index, role);
        const auto kind = ResultTreeModel::Kind(index.data(ResultTreeModel::KindRole).toInt());
        const bool folder = kind == ResultTreeModel::Kind::Package || kind == ResultTreeModel::Kind::Branch
                            || kind == ResultTreeModel::Kind::Folder;
        return QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
};

// The editor shows UTF-8 as UTF-8 and anything else a byte per character;
// the resolver reads the text the same way, so columns agree.
QString editorText(const QsciScintilla *editor)
{
    const QByteArray bytes = editors::documentBytes(editor);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Decoding is strict: one invalid byte, or a sequence cut off at the end (Stateless keeps no
    // partial state), sends the whole document to Latin-1, one character per byte.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// A NUL in the first 8 KB, as grep decides: no text for the editor.
bool isTextFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as not text, and an empty file counts as text. Only the
    // first 8192 bytes are read, so a NUL further on does not change the answer.
    return file.open(QIODevice::ReadOnly) && !file.read(8192).contains('\0');
}

// A tab bar over the page it picks, laid out at once on every resize (no
// QLayout, whose work waits for the event loop): the splitter and the pane
// toggles size the designed list directly, as before it had company.
class LeftPane : public QWidget
{
public:
    // The tab bar is a child from the start. pages stays empty until buildLeftPane appends to it,
    // and page i is the one that tab i shows.
    explicit LeftPane(QWidget *parent) : QWidget(parent), tabs(new QTabBar(this)) {}

    void layoutPages()
    {
        // The bar takes its preferred height at the top, and each page gets the rest. qMax keeps a
        // page's height at zero when the pane is shorter than the bar.
        const int bar = tabs->sizeHint().height();
        tabs->setGeometry(0, 0, width(), bar);
        for (int i = 0; i < pages.size(); ++i) {
            pages.at(i)->setGeometry(0, bar, width(), qMax(0, height() - bar));
            // Only the page of the current tab stays visible, so with no current tab (-1) no page
            // shows.
            pages.at(i)->setVisible(i == tabs->currentIndex());
        }
    }

    QTabBar *tabs;
    QList<QWidget *> pages;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        layoutPages();
    }
};

// The pane is narrow: the file's name and line, then the line's text; the
// whole path in the tooltip.
enum UseColumn { UsePlace, UseText };
// The role under which each uses row keeps its SourcePlace, on column 0, for the click and
// activation handlers.
constexpr int kPlaceRole = Qt::UserRole + 1;

} // namespace

JavaNavigation::JavaNavigation(const Parts &parts, QObject *parent)
    : QObject(parent), m_editor(parts.editor), m_pane(parts.pane), m_commands(parts.commands),
      m_guarded(parts.guarded)
{
    buildLeftPane(parts);
    installActions(parts.page);

    m_message = new QLabel(parts.statusBar);
    m_message->setObjectName(QStringLiteral("JavaNavigationMessage"));
    parts.statusBar->addWidget(m_message, 1);

    // The filter goes on the viewport because mouse presses on the text are delivered there, not
    // to the editor widget.
    m_editor->viewport()->installEventFilter(this);
    connect(m_editor, &QsciScintilla::cursorPositionChanged, this, [this] {
        // m_shown follows the caret only while the pane still shows that file, so when other code
        // loads another file, noteShownFile records the jump from where the caret last stood.
        if (m_pane->filePath() == m_shown.path)
            m_shown = currentPlace();
    });
    // After whatever loaded a file has finished with it.
    connect(m_editor, &QsciScintilla::textChanged, this, &JavaNavigation::noteShownFile, Qt::QueuedConnection);
}

// Stopping first makes the worker, whose lambda uses this object, finish before the members it
// reads are destroyed.
JavaNavigation::~JavaNavigation()
{
    stopUses();
}

void JavaNavigation::buildLeftPane(const Parts &parts)
{
    // Tabs rather than a second splitter: the pane is narrow and tall, and
    // the list and a tree of thousands of classes each want its whole height.
    // A bare tab bar over a stacked widget keeps the designed list exactly as
    // wide as the pane, so the splitter and the pane toggles size it as before.
    QWidget *row = parts.list->parentWidget();
    // The new pane is made in the list's old parent, and the list itself is moved into it below.
    auto *pane = new LeftPane(row);
    m_leftPane = pane;
    m_leftPane->setObjectName(QStringLiteral("JavaLeftPane"));
    m_tabs = pane->tabs;
    m_tabs->setObjectName(QStringLiteral("JavaLeftTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    // Tabs get indices 0, 1 and 2 in this order, and the pages are appended in the same order
    // (list, tree, uses), so tab i shows pages[i]; PackagesTab and UsesTab must match this order.
    m_tabs->addTab(QStringLiteral("Files"));
    m_tabs->addTab(QStringLiteral("Packages"));
    m_tabs->addTab(QStringLiteral("Uses"));
    m_tabs->setTabToolTip(PackagesTab, QStringLiteral("The result's packages, smali and resources"));
    m_tabs->setTabToolTip(UsesTab, QStringLiteral("Uses of a type (Shift+F12)"));

    parts.list->setParent(pane);
    pane->pages << parts.list;

    m_tree = new QTreeView(pane);
    m_tree->setObjectName(QStringLiteral("JavaTree"));
    m_tree->setHeaderHidden(true);
    // Rows of one height let the view skip measuring every row of a big package.
    m_tree->setUniformRowHeights(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    // The model belongs to this object and the tree sees it through TreeIcons. selectInTree relies
    // on the view's model being that identity proxy.
    m_model = new ResultTreeModel(this);
    auto *icons = new TreeIcons(this);
    icons->setSourceModel(m_model);
    m_tree->setModel(icons);
    pane->pages << m_tree;
    // A click opens a file; so does Enter, and the activation a style sends
    // with a click is not a second opening (nor a second question).
    connect(m_tree, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The click time is taken before the guarded call, so an activated signal for the same
        // click that arrives within the double-click interval is skipped. A click followed by
        // activated 40 ms later opens the file once; Enter with no recent click opens it through
        // activated.
        m_clickClock.start();
        m_guarded([this, index] { treeActivated(index); });
    });
    connect(m_tree, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (!clickedJustNow())
            m_guarded([this, index] { treeActivated(index); });
    });

    m_uses = new QTreeWidget(pane);
    m_uses->setObjectName(QStringLiteral("JavaUses"));
    m_uses->setRootIsDecorated(false);
    m_uses->setUniformRowHeights(true);
    m_uses->setFrameShape(QFrame::NoFrame);
    m_uses->setHeaderLabels({QStringLiteral("Where"), QStringLiteral("Text")});
    m_uses->header()->setStretchLastSection(true);
    pane->pages << m_uses;
    // The uses list follows the tree's click and activation rule and shares m_clickClock; the
    // row's stored SourcePlace is opened.
    connect(m_uses, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        m_clickClock.start();
        m_guarded([this, item] { openPlace(item->data(0, kPlaceRole).value<SourcePlace>()); });
    });
    connect(m_uses, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (!clickedJustNow())
            m_guarded([this, item] { openPlace(item->data(0, kPlaceRole).value<SourcePlace>()); });
    });

    // Picking a tab lays out the pane again, which shows the matching page and hides the others.
    connect(m_tabs, &QTabBar::currentChanged, pane, &LeftPane::layoutPages);
    // A hidden page gets its resize event only when it shows; the toggles
    // and the bar size the pane while it may be hidden.
    connect(parts.splitter, &widgets::CollapsibleSplitter::sizedWidthChanged, pane, &LeftPane::layoutPages);
    // The first layout shows the Files page, which is current after the first addTab.
    pane->layoutPages();
    parts.splitter->setFillingPane(m_leftPane);
}

void JavaNavigation::installActions(QWidget *page)
{
    // Each action belongs to this object and is added to page; triggering it calls the given
    // member function inside m_guarded.
    auto action = [this, page](const char *name, const QString &text, const QKeySequence &keys,
                               void (JavaNavigation::*handler)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        // The Java Editor page's own keys, as its Save and Print.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page->addAction(a);
        connect(a, &QAction::triggered, this, [this, handler] { m_guarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    m_goToDeclaration = action("GoToDeclaration1", QStringLiteral("Go to Declaration"), QKeySequence(Qt::Key_F12),
                               &JavaNavigation::goToDeclaration);
    m_findUses = action("FindUses1", QStringLiteral("Find Uses"), QKeySequence(Qt::SHIFT | Qt::Key_F12),
                        &JavaNavigation::findUses);
    m_goBack = action("GoBack1", QStringLiteral("Back"), QKeySequence(Qt::ALT | Qt::Key_Left), &JavaNavigation::goBack);
    m_goForward = action("GoForward1", QStringLiteral("Forward"), QKeySequence(Qt::ALT | Qt::Key_Right),
                         &JavaNavigation::goForward);
}

// False before the first click, because m_clickClock is invalid until it is started; after a click
// it stays true for the system's double-click interval.
bool JavaNavigation::clickedJustNow() const
{
    return m_clickClock.isValid() && m_clickClock.elapsed() < QApplication::doubleClickInterval();
}

QString JavaNavigation::statusMessage() const
{
    return m_message->text();
}

void JavaNavigation::setMessage(const QString &text)
{
    m_message->setText(text);
}

// Combines the pane's path with the caret's zero-based line and index within that line; length
// keeps SourcePlace's default.
SourcePlace JavaNavigation::currentPlace() const
{
    SourcePlace place;
    place.path = m_pane->filePath();
    m_editor->getCursorPosition(&place.line, &place.column);
    return place;
}

// Runs queued after each text change. An unchanged path means an edit or a reload of the shown
// file, not a jump. showPlace sets m_shown before this runs, so its own jumps are never recorded
// twice. A file loaded by other code is recorded as a jump from m_shown. A cleared pane (empty
// path) is not recorded, but m_shown still follows it.
void JavaNavigation::noteShownFile()
{
    const SourcePlace now = currentPlace();
    if (now.path == m_shown.path)
        return;
    if (!now.path.isEmpty())
        m_history.recordJump(m_shown, now);
    m_shown = now;
    selectInTree(now.path);
}

// Does nothing until showResultFolder has set a root, or when the path is not in the tree. The
// model's index must be mapped through the proxy before the view can use it.
void JavaNavigation::selectInTree(const QString &path)
{
    if (path.isEmpty() || m_model->rootFolder().isEmpty())
        return;
    const QModelIndex found = m_model->indexForPath(path);
    if (!found.isValid())
        return;
    auto *proxy = static_cast<QIdentityProxyModel *>(m_tree->model());
    const QModelIndex shown = proxy->mapFromSource(found);
    m_tree->setCurrentIndex(shown);
    m_tree->scrollTo(shown);
}

bool JavaNavigation::showPlace(const SourcePlace &place)
{
    // Files are compared by absolute path, so two spellings of one file do not reopen it; an empty
    // pane path always counts as a different file.
    if (QFileInfo(place.path).absoluteFilePath() != QFileInfo(m_pane->filePath()).absoluteFilePath()
        || m_pane->filePath().isEmpty()) {
        if (!QFileInfo(place.path).isFile()) {
            setMessage(QStringLiteral("%1 is no longer there").arg(QDir::toNativeSeparators(place.path)));
            return false;
        }
        // When mayReplaceJava refuses, nothing moves and false is returned, so the callers record
        // no history.
        if (!m_commands->mayReplaceJava())
            return false;
        m_pane->openFromList(place.path);
    }
    const int line = qMin(place.line, qMax(0, m_editor->lines() - 1));
    // The declaration stands a third of the way down, its name selected.
    const int top = qMax(0, line - int(m_editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) / 3);
    m_editor->setFirstVisibleLine(top);
    if (place.length > 0)
        m_editor->setSelection(line, place.column, line, place.column + place.length);
    else
        m_editor->setCursorPosition(line, place.column);
    m_editor->ensureLineVisible(line);
    m_editor->setFocus();
    m_shown = currentPlace();
    selectInTree(m_shown.path);
    return true;
}

bool JavaNavigation::openPlace(const SourcePlace &place)
{
    // The from place is read before showPlace changes the file or moves the caret.
    const SourcePlace from = currentPlace();
    if (!showPlace(place))
        return false;
    // The record uses the pane's own path and the clamped line, so history matches what was shown;
    // a failed show records nothing.
    SourcePlace to = place;
    to.path = m_pane->filePath();
    to.line = qMin(place.line, qMax(0, m_editor->lines() - 1));
    m_history.recordJump(from, to);
    return true;
}

void JavaNavigation::goToDeclaration()
{
    int line = 0;
    int column = 0;
    m_editor->getCursorPosition(&line, &column);
    goToDeclarationAt(line, column);
}

void JavaNavigation::goToDeclarationAt(int line, int column)
{
    setMessage(QString());
    const QString path = m_pane->filePath();
    if (path.isEmpty()) {
        setMessage(QStringLiteral("Open a Java file of the result first"));
        return;
    }
    // The resolver reads the editor's current text, unsaved edits included, rather than the file
    // on disk.
    const discovery::JavaNameResolver resolver(path, editorText(m_editor));
    const discovery::NameLookup found = resolver.declarationAt(line, column);
    if (!found.place) {
        setMessage(found.message);
        return;
    }
    // The jump starts where the name was, so the way back returns to it.
    m_editor->setCursorPosition(line, column);
    openPlace(*found.place);
}

void JavaNavigation::goBack()
{
    setMessage(QString());
    // backTarget is only read here. wentBack moves the history, handing it the place being left so
    // Forward can return to it, and it runs only when showPlace succeeds, so a missing file or a
    // refused replace leaves history as it was.
    const auto target = m_history.backTarget();
    if (!target)
        return;
    const SourcePlace leaving = currentPlace();
    if (showPlace(*target))
        m_history.wentBack(leaving);
}

void JavaNavigation::goForward()
{
    setMessage(QString());
    // Mirrors goBack: wentForward is called only when the place was actually shown.
    const auto target = m_history.forwardTarget();
    if (!target)
        return;
    const SourcePlace leaving = currentPlace();
    if (showPlace(*target))
        m_history.wentForward(leaving);
}

bool JavaNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only Ctrl exactly, with the left button: Ctrl+Shift+click and plain clicks reach the
        // editor as usual.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier) {
            const QPoint at = mouse->position().toPoint();
            // SCI_POSITIONFROMPOINTCLOSE gives -1 when the point is not close to any text. The
            // press is consumed either way, so a Ctrl+click never moves the caret or starts a
            // selection.
            const long position = m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                          static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
            if (position >= 0) {
                int line = 0;
                int column = 0;
                m_editor->lineIndexFromPosition(int(position), &line, &column);
                // Out of the mouse handler first: the jump may ask about edits.
                QTimer::singleShot(0, this, [this, line, column] {
                    m_guarded([this, line, column] { goToDeclarationAt(line, column); });
                });
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- the tree -------------------------------------------------------------------

void JavaNavigation::showResultFolder(const QString &folder)
{
    // Anything that is not an existing folder empties the root, which also makes selectInTree do
    // nothing.
    m_model->setRootFolder(QFileInfo(folder).isDir() ? folder : QString());
}

QString JavaNavigation::treeFolder() const
{
    return m_model->rootFolder();
}

void JavaNavigation::treeActivated(const QModelIndex &index)
{
    const auto kind = ResultTreeModel::Kind(index.data(ResultTreeModel::KindRole).toInt());
    if (kind != ResultTreeModel::Kind::JavaClass && kind != ResultTreeModel::Kind::File)
        return;
    const QString path = index.data(ResultTreeModel::PathRole).toString();
    setMessage(QString());
    // A binary file, one with a NUL in its first 8 KB, is reported by name and not opened.
    if (!isTextFile(path)) {
        setMessage(QStringLiteral("%1 is not a text file").arg(QFileInfo(path).fileName()));
        return;
    }
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(m_pane->filePath()).absoluteFilePath())
        return;
    openPlace(SourcePlace{path, 0, 0, 0});
}

// --- uses -----------------------------------------------------------------------

void JavaNavigation::findUses()
{
    setMessage(QString());
    const QString path = m_pane->filePath();
    if (path.isEmpty()) {
        setMessage(QStringLiteral("Open a Java file of the result first"));
        return;
    }
    int line = 0;
    int column = 0;
    m_editor->getCursorPosition(&line, &column);
    // Uses the caret's place in the editor's current text, as goToDeclarationAt does.
    const discovery::JavaNameResolver resolver(path, editorText(m_editor));
    const discovery::TypeLookup type = resolver.typeAt(line, column);
    if (type.qualifiedName.isEmpty()) {
        setMessage(QStringLiteral("No type at the caret"));
        return;
    }
    discovery::TypeName name = discovery::TypeName::guess(type.qualifiedName);
    // A type in the result knows where its package ends; one outside is guessed.
    if (type.found() && type.qualifiedName.endsWith(type.nameInFile)) {
        name.nameInPackage = type.nameInFile;
        const qsizetype packageLength = type.qualifiedName.size() - type.nameInFile.size() - 1;
        name.packageName = packageLength > 0 ? type.qualifiedName.left(packageLength) : QString();
    }

    // The old worker is stopped and joined before the list and hits are cleared, and m_stopUses is
    // reset only afterwards, so the new search starts unstopped.
    stopUses();
    m_uses->clear();
    m_usesHits.clear();
    m_usesType = name.qualified();
    m_usesRoot = resolver.sourcesRoot();
    m_tabs->setCurrentIndex(UsesTab);
    setMessage(QStringLiteral("Finding the uses of %1...").arg(m_usesType));
    // Batches an older search has already posted still arrive; the new generation makes addUses
    // and usesEnded drop them.
    const int generation = ++m_usesGeneration;
    m_stopUses = false;
    const QString root = m_usesRoot;
    // The files are read off the window's thread; hits come back in batches.
    m_usesThread = QThread::create([this, root, name, generation] {
        const discovery::SearchSummary summary = discovery::FindTypeUses(
            root, name,
            [this, generation](const QList<SearchHit> &batch) {
                QMetaObject::invokeMethod(this, [this, generation, batch] { addUses(generation, batch); },
                                          Qt::QueuedConnection);
            },
            m_stopUses);
        // Posted after every batch, and queued calls to one object run in order, so usesEnded sees
        // all the hits.
        QMetaObject::invokeMethod(this, [this, generation, summary] { usesEnded(generation, summary); },
                                  Qt::QueuedConnection);
    });
    m_usesThread->start();
}

void JavaNavigation::addUses(int generation, const QList<SearchHit> &batch)
{
    // Batches from a replaced search are ignored.
    if (generation != m_usesGeneration)
        return;
    QList<QTreeWidgetItem *> items;
    for (const SearchHit &hit : batch) {
        auto *item = new QTreeWidgetItem;
        item->setText(UsePlace, QStringLiteral("%1:%2").arg(QFileInfo(hit.path).fileName()).arg(hit.line));
        item->setText(UseText, hit.text.trimmed());
        item->setToolTip(UsePlace, QDir::toNativeSeparators(hit.path));
        // The text column's tool tip gives the path relative to the sources root of this search.
        item->setToolTip(UseText, QDir::toNativeSeparators(QDir(m_usesRoot).relativeFilePath(hit.path)));
        // The line is stored one lower than the line shown, since editor lines count from 0;
        // matchStart and matchLength become the selection that showPlace makes.
        item->setData(0, kPlaceRole, QVariant::fromValue(SourcePlace{hit.path, hit.line - 1, hit.matchStart, hit.matchLength}));
        items << item;
    }
    m_uses->addTopLevelItems(items);
    m_usesHits += batch;
}

void JavaNavigation::usesEnded(int generation, const discovery::SearchSummary &summary)
{
    if (generation != m_usesGeneration)
        return;
    // Distinct files are counted over all kept hits: 7 hits in 3 files give "7 uses of com.a.Foo
    // in 3 files", with " (stopped)" added when the search was stopped. An error text replaces the
    // count, and usesFound is emitted in both cases.
    QSet<QString> files;
    for (const SearchHit &hit : std::as_const(m_usesHits))
        files.insert(hit.path);
    m_uses->resizeColumnToContents(UsePlace);
    setMessage(summary.error.isEmpty()
                   ? QStringLiteral("%1 uses of %2 in %3 files%4")
                         .arg(m_usesHits.size())
                         .arg(m_usesType)
                         .arg(files.size())
                         .arg(summary.stopped ? QStringLiteral(" (stopped)") : QString())
                   : summary.error);
    emit usesFound(m_usesType, m_usesHits);
}

void JavaNavigation::stopUses()
{
    // Does nothing when there is no thread. Otherwise it sets the flag the worker checks, waits
    // and deletes it. A finished search keeps its thread until this runs, so this is also where
    // that thread is freed.
    if (!m_usesThread)
        return;
    m_stopUses = true;
    m_usesThread->wait();
    delete m_usesThread;
    m_usesThread = nullptr;
}

void JavaNavigation::waitForUses()
{
    // Waits for the search without stopping it, then delivers this object's posted events, so the
    // queued addUses and usesEnded calls have run on return; the thread object is left for
    // stopUses to delete.
    if (m_usesThread)
        m_usesThread->wait();
    QCoreApplication::sendPostedEvents(this);
}

} // namespace veltrum::ui
