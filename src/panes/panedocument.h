#pragma once

#include <QString>

namespace veltrum::panes {

// The two text panes of the window.
enum class Pane { Log, Java };

// What the pane commands need of a text pane. The editor-backed pane
// implements it; the commands never see a widget.
class PaneDocument
{
public:
    virtual ~PaneDocument() = default;

    virtual QString title() const = 0;
    // The title label's caption before any file was shown ("Log File", "Java File").
    virtual QString defaultTitle() const = 0;
    virtual void setTitle(const QString &title) = 0;

    // Set by the user's edits; cleared by a clear, a load and a save.
    virtual bool isModified() const = 0;
    // The file the text was last loaded from or saved to; empty when none.
    virtual QString filePath() const = 0;

    // Empties the text and its undo history, forgets the file; clears the
    // modified flag.
    virtual void clear() = 0;
    // Both throw UserError with the text the error box shows; a failed load
    // leaves the pane unchanged, a failed save leaves the file unchanged.
    virtual void loadFromFile(const QString &path) = 0;
    virtual void saveToFile(const QString &path) = 0;
};

} // namespace veltrum::panes
