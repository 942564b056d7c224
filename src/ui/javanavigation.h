#pragma once

#include "discovery/javanameresolver.h"
#include "discovery/navigationhistory.h"
#include "discovery/textsearch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class QAction;
class QLabel;
class QTabBar;
class QThread;
class QTreeView;
class QTreeWidget;
class QsciScintilla;

namespace veltrum::discovery {
class ResultTreeModel;
}
namespace veltrum::editors {
class PaneStatusBar;
class TextPane;
}
namespace veltrum::panes {
class PaneCommands;
}
namespace veltrum::widgets {
class CollapsibleSplitter;
class OutputPaneView;
}

namespace veltrum::ui {

// The Java editor's ways around a result: a name to its declaration (F12,
// Ctrl+click), back and forward through the places visited (Alt+Left,
// Alt+Right), a type's uses (Shift+F12), and the result as a tree of
// packages beside the designed file list. The finding is done by the
// headless classes in discovery/; this object reads the editor, asks them,
// and shows the answer.
class JavaNavigation : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        QWidget *page = nullptr;          // where the shortcuts work
        widgets::CollapsibleSplitter *splitter = nullptr;
        widgets::OutputPaneView *list = nullptr;  // the designed Java list; moves into the left pane
        QsciScintilla *editor = nullptr;
        editors::TextPane *pane = nullptr;
        panes::PaneCommands *commands = nullptr;
        editors::PaneStatusBar *statusBar = nullptr;
        // Runs a handler, showing what it throws in the error box.
        std::function<void(const std::function<void()> &)> guarded;
    };

    explicit JavaNavigation(const Parts &parts, QObject *parent = nullptr);
    ~JavaNavigation() override;

    // The left pane: a tab bar over the list, the tree and the uses.
    QWidget *leftPane() const { return m_leftPane; }
    QTabBar *tabs() const { return m_tabs; }
    QTreeView *tree() const { return m_tree; }
    QTreeWidget *uses() const { return m_uses; }
    QAction *goToDeclarationAction() const { return m_goToDeclaration; }
    QAction *findUsesAction() const { return m_findUses; }
    QAction *goBackAction() const { return m_goBack; }
    QAction *goForwardAction() const { return m_goForward; }

    enum Tab { FilesTab, PackagesTab, UsesTab };

    // The text in the Java editor's status bar about the last step.
    QString statusMessage() const;
    const discovery::NavigationHistory &history() const { return m_history; }

    void goToDeclaration();
    void goToDeclarationAt(int line, int column);
    void findUses();
    void goBack();
    void goForward();

    // The tree shows this folder (a result folder, or any folder); the same
    // folder again is listed afresh, as after a run into it.
    void showResultFolder(const QString &folder);
    QString treeFolder() const;

    // Opens a file of the tree or of the uses, through the save question.
    bool openPlace(const discovery::SourcePlace &place);

    // The sources folder the last uses search looked in.
    QString usesRoot() const { return m_usesRoot; }

    // Waits for a uses search to end (tests, and before the window goes).
    void waitForUses();

signals:
    // A type's uses, for any page that shows search hits; sent once the
    // search has ended, with every hit.
    void usesFound(const QString &typeName, const QList<veltrum::discovery::SearchHit> &hits);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLeftPane(const Parts &parts);
    void installActions(QWidget *page);
    void setMessage(const QString &text);
    discovery::SourcePlace currentPlace() const;
    // Loads the file when it is not the one shown (asking about edits
    // first), then selects the place. False when the user kept the edits or
    // the file is gone.
    bool showPlace(const discovery::SourcePlace &place);
    // Notes a file shown by any other command (the list, the open dialog),
    // so the way back leads to the file before it.
    void noteShownFile();
    // The tree's row of the file shown, its folders opened.
    void selectInTree(const QString &path);
    void treeActivated(const QModelIndex &index);
    void addUses(int generation, const QList<discovery::SearchHit> &batch);
    void usesEnded(int generation, const discovery::SearchSummary &summary);
    void stopUses();
    bool clickedJustNow() const;

    QsciScintilla *m_editor;
    editors::TextPane *m_pane;
    panes::PaneCommands *m_commands;
    std::function<void(const std::function<void()> &)> m_guarded;

    QWidget *m_leftPane = nullptr;
    QTabBar *m_tabs = nullptr;
    QTreeView *m_tree = nullptr;
    discovery::ResultTreeModel *m_model = nullptr;
    QTreeWidget *m_uses = nullptr;
    QLabel *m_message = nullptr;
    QAction *m_goToDeclaration = nullptr;
    QAction *m_findUses = nullptr;
    QAction *m_goBack = nullptr;
    QAction *m_goForward = nullptr;

    discovery::NavigationHistory m_history;
    // The place shown as last seen; a different file means someone else opened one.
    discovery::SourcePlace m_shown;

    QElapsedTimer m_clickClock;
    QThread *m_usesThread = nullptr;
    std::atomic_bool m_stopUses{false};
    int m_usesGeneration = 0;
    QString m_usesType;
    QString m_usesRoot;
    QList<discovery::SearchHit> m_usesHits;
};

} // namespace veltrum::ui
