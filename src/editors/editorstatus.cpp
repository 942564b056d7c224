/*
 * Keeps a pane's status bar in step with its editor: caret position in panel 0, modified flag in
 * panel 1, typing mode in panel 2. Caret and modification signals go straight to statusChange. The
 * overwrite and read-only flags have no signal, so their last seen values are cached and compared
 * on every view update and after the event filter handles the Insert key.
 */
#include "editors/editorstatus.h"

#include "editors/panestatusbar.h"
#include "panes/statustext.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>

namespace veltrum::editors {

EditorStatus::EditorStatus(QsciScintilla *editor, PaneStatusBar *bar, QObject *parent)
    : QObject(parent), m_editor(editor), m_bar(bar), m_overwrite(editor->overwriteMode()),
      m_readOnly(editor->isReadOnly())
{
    connect(editor, &QsciScintilla::cursorPositionChanged, this,
            [this] { statusChange(StatusChange::CaretX | StatusChange::CaretY); });
    connect(editor, &QsciScintilla::modificationChanged, this,
            [this] { statusChange(StatusChange::Modified); });
    connect(editor, &QsciScintilla::selectionChanged, this,
            [this] { statusChange(StatusChange::Selection); });
    // Scintilla tells nobody when the typing mode or read-only flag changes;
    // look at both whenever it updates its view.
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { checkModes(); });
    editor->installEventFilter(this);
}

void EditorStatus::statusChange(StatusChanges changes)
{
    const bool all = changes.testFlag(StatusChange::All);
    if (all || changes & (StatusChange::CaretX | StatusChange::CaretY)) {
        int line = 0;
        int index = 0;
        m_editor->getCursorPosition(&line, &index);
        // Scintilla's line and index are 0-based and the bar shows them 1-based, so the start of
        // the document reads as 1, 1.
        m_bar->setPanelText(0, panes::caretPositionText(line + 1, index + 1));
    }
    if (all || changes & (StatusChange::InsertMode | StatusChange::ReadOnly)) {
        // Refreshing the cache here keeps checkModes from reporting the same change again.
        m_overwrite = m_editor->overwriteMode();
        m_readOnly = m_editor->isReadOnly();
        m_bar->setPanelText(2, panes::typingModeText(m_readOnly, m_overwrite));
    }
    if (all || changes.testFlag(StatusChange::Modified))
        m_bar->setPanelText(1, panes::modifiedText(m_editor->isModified()));
}

bool EditorStatus::eventFilter(QObject *watched, QEvent *event)
{
    // The Insert key toggles the mode here, so the bar follows at once rather
    // than at the next repaint.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Insert is taken; with any modifier the key goes on to the editor.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            m_editor->setOverwriteMode(!m_editor->overwriteMode());
            checkModes();
            // Returning true consumes the key, so the editor does not toggle the mode a second
            // time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void EditorStatus::checkModes()
{
    StatusChanges changes;
    if (m_editor->overwriteMode() != m_overwrite)
        changes |= StatusChange::InsertMode;
    if (m_editor->isReadOnly() != m_readOnly)
        changes |= StatusChange::ReadOnly;
    if (changes)
        statusChange(changes);
}

} // namespace veltrum::editors
