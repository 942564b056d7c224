#pragma once

#include "editors/editorsetup.h"
#include "panes/panedocument.h"
#include "panes/textfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QsciLexer;
class QsciScintilla;

namespace veltrum::editors {

// The document side of one text pane: its editor, the line break recorded at
// the last load, and the caption of its title label. The window owns the
// widgets; this object owns the rules.
class TextPane : public QObject, public panes::PaneDocument
{
    Q_OBJECT

public:
    // defaultTitle is what the title label shows before any file ("Log File",
    // "Java File").
    TextPane(QsciScintilla *editor, EditorKind kind, const QString &defaultTitle,
             QObject *parent = nullptr);

    QsciScintilla *editor() const { return m_editor; }
    EditorKind kind() const { return m_kind; }

    // CR LF until a file is loaded; a clear does not reset it.
    panes::LineBreak lineBreak() const { return m_lineBreak; }

    QString title() const override { return m_title; }
    QString defaultTitle() const override { return m_defaultTitle; }
    void setTitle(const QString &title) override;

    bool isModified() const override;
    QString filePath() const override { return m_filePath; }

    // Empties the text, the bookmarks and the undo history; forgets the file
    // and clears the modified flag. The Java editor takes its own lexer back.
    void clear() override;

    // Replaces the text with the file's, recording its line break; the Java
    // editor colours it by its kind (see filelexer.h). Throws
    // UserError "Cannot open file %s"; on failure the pane is unchanged.
    void loadFromFile(const QString &path) override;

    // Writes the text with the recorded line break, the last line without one,
    // then clears the modified flag: the file now holds what is shown.
    // Throws UserError "Cannot create file %s"; on failure nothing changes.
    void saveToFile(const QString &path) override;

    // Clears, then takes one line per entry, joined by the recorded line
    // break. The output pane's rows hold no breaks of their own, so the log
    // comes out in that one style.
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
    // The lexer the editor was set up with; an XML file swaps it out for a while.
    QsciLexer *m_designedLexer = nullptr;
    QString m_defaultTitle;
    QString m_title;
    QString m_filePath;
    panes::LineBreak m_lineBreak = panes::LineBreak::CrLf;
};

} // namespace veltrum::editors
