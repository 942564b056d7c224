/*
 * Builds a QsciScintilla editor, configures it with panes::setupEditor for the given kind, and
 * wraps it in a TextPane, so pane tests run against the same setup the window uses. Keystrokes
 * reach the editor as a press and release pair, followed by an event pump. PrintTo makes gtest
 * show QString values quoted.
 */
#pragma once

#include "panes/editorsetup.h"
#include "panes/textpane.h"
#include "support/testfiles.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace veltrum::test {

// One editor with its pane, set up as the window sets up its own.
struct PaneFixture
{
    explicit PaneFixture(panes::EditorKind kind = panes::EditorKind::Log,
                         const QString &title = QStringLiteral("Log File"))
        : editor(std::make_unique<QsciScintilla>())
    {
        panes::setupEditor(editor.get(), kind);
        pane = std::make_unique<panes::TextPane>(editor.get(), kind, title);
    }

    // Both events carry the same key and text with no modifiers. processEvents afterwards lets
    // updates queued by the keystroke land before the test inspects the pane.
    void type(Qt::Key key, const QString &text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor.get(), &release);
        QApplication::processEvents();
    }

    // Declared before pane, so it is destroyed after the pane, which holds its raw pointer.
    std::unique_ptr<QsciScintilla> editor;
    std::unique_ptr<panes::TextPane> pane;
};

} // namespace veltrum::test
