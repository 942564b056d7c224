#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace veltrum::widgets {

// A one-line path field with a browse button at its right end: the folder
// fields and the APK file field of the DeCompile page. What the button opens
// is the window's business (browseRequested), so dialogs stay injectable.
class PathEdit : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { File, Directory };

    PathEdit(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const;
    // The text as a path: a leading "~" or "~/" means the home folder.
    QString path() const;
    // Giving the field the text it already holds is no change: no signal.
    void setText(const QString &text);

    // Completion of file-system paths (files and folders) while typing.
    void enableCompletion();
    // Closes the completion list, which otherwise stays over the window
    // while a command that Enter started runs.
    void closeCompletion();

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *browseButton() const { return m_button; }

signals:
    void textChanged(const QString &text);
    void browseRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCompleter();

    Kind m_kind;
    QLineEdit *m_edit;
    QToolButton *m_button;
};

} // namespace veltrum::widgets
