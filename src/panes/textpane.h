#pragma once

#include "panes/editorsetup.h"
#include "panes/textfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QsciScintilla;

namespace veltrum::panes {

// The document side of one text pane: its editor, the line break recorded at
// the last load, and the caption of its title label. The window owns the
// widgets; this object owns the rules.
class TextPane : public QObject
{
    Q_OBJECT

public:
    // defaultTitle is the label's design caption ("Log File", "Java File").
    TextPane(QsciScintilla *editor, EditorKind kind, const QString &defaultTitle,
             QObject *parent = nullptr);

    QsciScintilla *editor() const { return m_editor; }
    EditorKind kind() const { return m_kind; }

    // CR LF until a file is loaded; a clear does not reset it.
    LineBreak lineBreak() const { return m_lineBreak; }

    QString title() const { return m_title; }
    QString defaultTitle() const { return m_defaultTitle; }
    void setTitle(const QString &title);

    // Empties the text, the bookmarks and the undo history; clears the modified flag.
    void clear();

    // Replaces the text with the file's, recording its line break. Throws
    // TextFileError "Cannot open file %s"; on failure the pane is unchanged.
    void loadFromFile(const QString &path);

    // Writes the text with the recorded line break, the last line without one.
    // Throws TextFileError "Cannot create file %s"; the modified flag stays.
    void saveToFile(const QString &path) const;

    // Clears, then takes one line per entry. A line that holds breaks of its
    // own keeps them as they are: a tool's several-line output is one row.
    void setLines(const QStringList &lines);

    // A file picked from the Java file list: clear, load, and the label takes
    // the path (only once the load has worked).
    void openFromList(const QString &path);

    // The bytes a save would write.
    QByteArray text() const;

signals:
    void titleChanged(const QString &title);

private:
    void applyLineBreak();

    QsciScintilla *m_editor;
    EditorKind m_kind;
    QString m_defaultTitle;
    QString m_title;
    LineBreak m_lineBreak = LineBreak::CrLf;
};

} // namespace veltrum::panes
