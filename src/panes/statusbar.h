#pragma once

#include <QFlags>
#include <QObject>
#include <QStatusBar>
#include <QString>

#include <array>

class QLabel;
class QsciScintilla;

namespace veltrum::panes {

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

// "%6d:%3d": line then character, 1-based; wider numbers are not cut.
QString caretPositionText(int line, int character);

// StatusBar1 / StatusBar2: four panels, 80 left, 80 centred, 80 centred, 50
// left without a bevel. Panel 3 is never written.
class PaneStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int PanelCount = 4;

    explicit PaneStatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    QLabel *panel(int panel) const { return m_panels.at(panel); }

private:
    std::array<QLabel *, PanelCount> m_panels{};
};

// Keeps one status bar current for one editor: the body of SynEdit1StatusChange
// and SynEdit3StatusChange, fed by the editor's own notifications.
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

} // namespace veltrum::panes
