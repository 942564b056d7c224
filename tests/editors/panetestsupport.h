/*
 * Shared support for pane tests: a gtest printer that shows QString values in quotes, and a
 * fixture owning a QsciScintilla plus a TextPane built over it with a chosen kind and title.
 */
#pragma once

#include "editors/editorsetup.h"
#include "editors/textpane.h"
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
    // The editor is configured before the pane is built on it, and the pane only holds its raw
    // pointer.
    explicit PaneFixture(editors::EditorKind kind = editors::EditorKind::Log,
                         const QString &title = QStringLiteral("Log File"))
        : editor(std::make_unique<QsciScintilla>())
    {
        editors::setupEditor(editor.get(), kind);
        pane = std::make_unique<editors::TextPane>(editor.get(), kind, title);
    }

    // Sends the press, then the release, with no modifiers. It then processes events so queued
    // reactions finish before the test checks the result.
    void type(Qt::Key key, const QString &text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor.get(), &release);
        QApplication::processEvents();
    }

    // Declared before pane, so it is destroyed after the pane that points at it.
    std::unique_ptr<QsciScintilla> editor;
    std::unique_ptr<editors::TextPane> pane;
};

} // namespace veltrum::test
