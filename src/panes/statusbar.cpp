/*
 * Keeps a four-panel status bar in step with a QScintilla editor. PaneStatusBar builds its
 * fixed-width labels once. EditorStatus turns the editor's caret, modification and selection
 * signals into StatusChange flags, and statusChange then reads the editor's current state into
 * panel 0 (caret), 1 (modified) or 2 (typing mode). The editor sends no signal for overwrite or
 * read-only changes, so EditorStatus caches both flags. It compares them on every view update and
 * after an intercepted Insert key. Editor and bar are held as raw pointers and must stay alive as
 * long as the EditorStatus.
 */
#include "panes/statusbar.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QLabel>

namespace veltrum::panes {

QString caretPositionText(int line, int character)
{
    return QString::asprintf("%6d:%3d", line, character);
}

PaneStatusBar::PaneStatusBar(QWidget *parent) : QStatusBar(parent)
{
    // Indexed by panel number; panel 3 is the narrow frameless one.
    static constexpr int widths[PanelCount] = {80, 80, 80, 50};
    static constexpr Qt::Alignment alignments[PanelCount] = {
        Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft};
    setSizeGripEnabled(false);
    setFixedHeight(19);
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(this);
        label->setFixedWidth(widths[i]);
        label->setAlignment(alignments[i] | Qt::AlignVCenter);
        // Only panels 0 to 2 get a sunken bevel.
        label->setFrameStyle(i < 3 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        addWidget(label);
        m_panels[i] = label;
    }
}

QString PaneStatusBar::panelText(int panel) const
{
    // std::array::at throws std::out_of_range for a panel outside 0 to 3 instead of reading past
    // the array.
    return m_panels.at(panel)->text();
}

void PaneStatusBar::setPanelText(int panel, const QString &text)
{
    m_panels.at(panel)->setText(text);
}

EditorStatus::EditorStatus(QsciScintilla *editor, PaneStatusBar *bar, QObject *parent)
    : QObject(parent), m_editor(editor), m_bar(bar), m_overwrite(editor->overwriteMode()),
      m_readOnly(editor->isReadOnly())
{
    // The signal does not say which coordinate moved, so both flags are raised.
    connect(editor, &QsciScintilla::cursorPositionChanged, this,
            [this] { statusChange(StatusChange::CaretX | StatusChange::CaretY); });
    connect(editor, &QsciScintilla::modificationChanged, this,
            [this] { statusChange(StatusChange::Modified); });
    connect(editor, &QsciScintilla::selectionChanged, this,
            [this] { statusChange(StatusChange::Selection); });
    // Scintilla tells nobody when the typing mode or read-only flag changes;
    // look at both whenever it updates its view.
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { checkModes(); });
    // The filter sees key presses before the editor does, which lets eventFilter take the Insert
    // key.
    editor->installEventFilter(this);
}

void EditorStatus::statusChange(StatusChanges changes)
{
    // All refreshes every panel, whatever other flags come with it.
    const bool all = changes.testFlag(StatusChange::All);
    if (all || changes & (StatusChange::CaretX | StatusChange::CaretY)) {
        int line = 0;
        int index = 0;
        m_editor->getCursorPosition(&line, &index);
        m_bar->setPanelText(0, caretPositionText(line + 1, index + 1));
    }
    if (all || changes & (StatusChange::InsertMode | StatusChange::ReadOnly)) {
        // Refreshing the cache here keeps checkModes from reporting the same state again at the
        // next view update.
        m_overwrite = m_editor->overwriteMode();
        m_readOnly = m_editor->isReadOnly();
        // Read-only outranks the typing mode, so a read-only editor in overwrite mode shows
        // "ReadOnly".
        m_bar->setPanelText(2, m_readOnly ? QStringLiteral("ReadOnly")
                               : m_overwrite ? QStringLiteral("Overwrite")
                                             : QStringLiteral("Insert"));
    }
    // Selection, LeftChar and TopLine update no panel here; Modified clears panel 1 when the flag
    // is off.
    if (all || changes.testFlag(StatusChange::Modified))
        m_bar->setPanelText(1, m_editor->isModified() ? QStringLiteral("Modified") : QString());
}

bool EditorStatus::eventFilter(QObject *watched, QEvent *event)
{
    // The Insert key toggles the mode here, so the bar follows at once rather
    // than at the next repaint.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            // The mode is flipped here instead of by the editor, so the cache check right after
            // sees the new state.
            m_editor->setOverwriteMode(!m_editor->overwriteMode());
            checkModes();
            // Consuming the key stops the editor from toggling the mode a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void EditorStatus::checkModes()
{
    // Starts empty; a flag is added only where the editor differs from the cached value.
    StatusChanges changes;
    if (m_editor->overwriteMode() != m_overwrite)
        changes |= StatusChange::InsertMode;
    if (m_editor->isReadOnly() != m_readOnly)
        changes |= StatusChange::ReadOnly;
    // Nothing is rewritten on the many view updates where neither mode changed.
    if (changes)
        statusChange(changes);
}

} // namespace veltrum::panes
