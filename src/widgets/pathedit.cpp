/*
 * A path field built from a line edit and a square browse button, laid out by hand in resizeEvent.
 * The edit's textChanged is forwarded as this widget's textChanged, and a button click becomes
 * browseRequested, leaving the dialog to the window. Completion is deferred: enableCompletion only
 * installs an event filter, and the first focus-in builds a file-system completer and removes the
 * filter. path() passes the raw text through platform::ExpandHome.
 */
#include "widgets/pathedit.h"

#include "platform/folderpath.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace veltrum::widgets {

PathEdit::PathEdit(Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    m_button->setObjectName(QStringLiteral("browseButton"));
    // The button takes no focus, so Tab moves between fields without stopping on it.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    m_button->setIcon(style()->standardIcon(kind == Kind::File ? QStyle::SP_FileIcon
                                                               : QStyle::SP_DirIcon));
    m_button->setToolTip(kind == Kind::File ? QStringLiteral("Browse for a file")
                                            : QStringLiteral("Browse for a folder"));
    connect(m_edit, &QLineEdit::textChanged, this, &PathEdit::textChanged);
    connect(m_button, &QToolButton::clicked, this, &PathEdit::browseRequested);
}

QString PathEdit::text() const
{
    return m_edit->text();
}

QString PathEdit::path() const
{
    return platform::ExpandHome(text());
}

void PathEdit::setText(const QString &text)
{
    // An unchanged text returns here, so setText is not called and no textChanged is forwarded for
    // it.
    if (m_edit->text() == text)
        return;
    m_edit->setText(text);
}

void PathEdit::enableCompletion()
{
    // Built when the field first takes the focus: the file-system model
    // starts a watcher that start-up need not pay for.
    m_edit->installEventFilter(this);
}

bool PathEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The filter comes off before the build, so later focus-ins cost nothing, and the completer
    // check keeps a second build from happening.
    if (watched == m_edit && event->type() == QEvent::FocusIn && !m_edit->completer()) {
        m_edit->removeEventFilter(this);
        buildCompleter();
    }
    return QWidget::eventFilter(watched, event);
}

void PathEdit::closeCompletion()
{
    if (QCompleter *completer = m_edit->completer())
        completer->popup()->hide();
}

void PathEdit::buildCompleter()
{
    auto *model = new QFileSystemModel(this);
    model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
    model->setRootPath(QString());
    auto *completer = new QCompleter(model, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_edit->setCompleter(completer);
}

void PathEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    // The button is a square as tall as the field unless the field is narrower: a 200×24 field
    // gives a 176-pixel edit and a 24×24 button at x 176, while a 20×24 field gives the button all
    // 20 pixels and the edit none.
    const int b = qMin(h, width());
    m_edit->setGeometry(0, 0, qMax(0, width() - b), h);
    m_button->setGeometry(width() - b, 0, b, h);
}

} // namespace veltrum::widgets
