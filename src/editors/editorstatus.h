#pragma once

#include <QFlags>
#include <QObject>

class QsciScintilla;

namespace veltrum::editors {

class PaneStatusBar;

// What changed in an editor, as its status-change notification reports it.
enum class StatusChange {
    All = 0x001,
    CaretX = 0x002,
    CaretY = 0x004,
    LeftChar = 0x008,
    TopLine = 0x010,
    InsertMode = 0x020,
    Modified = 0x040,
    Selection = 0x080,
    ReadOnly = 0x100,
};
Q_DECLARE_FLAGS(StatusChanges, StatusChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(StatusChanges)

// Keeps one status bar current for one editor, fed by the editor's own
// notifications and by the window when it is first activated.
class EditorStatus : public QObject
{
    Q_OBJECT

public:
    EditorStatus(QsciScintilla *editor, PaneStatusBar *bar, QObject *parent = nullptr);

    // The handler: updates the panels that the change kinds touch. The window
    // passes {All} when it is first activated.
    void statusChange(StatusChanges changes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkModes();

    QsciScintilla *m_editor;
    PaneStatusBar *m_bar;
    bool m_overwrite;
    bool m_readOnly;
};

} // namespace veltrum::editors
