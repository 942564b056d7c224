#include "panes/panecommands.h"

#include <QFileInfo>
#include <QStringList>

namespace veltrum::panes {

QString qtNameFilters(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses of the text.
        const qsizetype paren = description.lastIndexOf(QLatin1String(" ("));
        if (paren >= 0 && description.endsWith(QLatin1Char(')')))
            description.truncate(paren);
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

PaneCommands::PaneCommands(PaneDocument &log, PaneDocument &java, FileDialogs &dialogs,
                           PageSwitch showPage, PrintFunction print)
    : m_log(log), m_java(java), m_dialogs(dialogs), m_showPage(std::move(showPage)),
      m_print(std::move(print))
{
}

bool PaneCommands::save(Pane pane)
{
    m_showPage(pane);
    SaveDialogRequest request;
    if (pane == Pane::Java) {
        // The shown file's folder and name first: saving it again is the usual wish.
        request.initialPath = m_java.filePath().isEmpty() ? m_javaSaveName : m_java.filePath();
        request.nameFilters = qtNameFilters(QLatin1String(JavaSaveFilter));
        request.defaultSuffix = QStringLiteral("java");
    } else {
        request.initialPath = m_logSaveName;
    }
    const std::optional<QString> chosen = m_dialogs.askSaveFileName(request);
    if (!chosen)
        return false;
    if (QFileInfo::exists(*chosen) && *chosen != document(pane).filePath()
        && !m_dialogs.confirmReplace(*chosen))
        return false;
    return saveAs(pane, *chosen);
}

bool PaneCommands::saveAs(Pane pane, const QString &path)
{
    document(pane).saveToFile(path);
    if (pane == Pane::Java) {
        m_javaSaveName = path;
        m_java.setTitle(path);
    } else {
        m_logSaveName = path;
    }
    return true;
}

bool PaneCommands::mayReplace(Pane pane)
{
    PaneDocument &text = document(pane);
    if (!text.isModified())
        return true;
    const QString path = text.filePath();
    switch (m_dialogs.askSaveChanges(path.isEmpty() ? text.title() : path)) {
    case SaveChanges::Discard:
        return true;
    case SaveChanges::Save:
        // A text that has a file goes back to it; one without asks for a name.
        return path.isEmpty() ? save(pane) : saveAs(pane, path);
    case SaveChanges::Cancel:
        break;
    }
    return false;
}

bool PaneCommands::mayReplaceJava()
{
    return mayReplace(Pane::Java);
}

bool PaneCommands::mayClose()
{
    return mayReplace(Pane::Java) && mayReplace(Pane::Log);
}

void PaneCommands::saveLog()
{
    save(Pane::Log);
}

void PaneCommands::clearLog()
{
    m_log.clear();
}

void PaneCommands::printLog()
{
    m_showPage(Pane::Log);
    m_print(Pane::Log);
}

void PaneCommands::saveJava()
{
    save(Pane::Java);
}

void PaneCommands::clearJava()
{
    if (!mayReplaceJava())
        return;
    m_java.clear();
    m_java.setTitle(m_java.defaultTitle());
}

void PaneCommands::openJava()
{
    m_showPage(Pane::Java);
    if (!mayReplaceJava())
        return;
    const std::optional<QString> chosen = m_dialogs.askOpenFileName(qtNameFilters(QLatin1String(JavaOpenFilter)));
    if (!chosen)
        return;
    // A file that cannot be read leaves the editor as it was.
    m_java.loadFromFile(*chosen);
}

void PaneCommands::printJava()
{
    m_print(Pane::Java);
}

} // namespace veltrum::panes
