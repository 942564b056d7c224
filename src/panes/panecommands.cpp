#include "panes/panecommands.h"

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

void PaneCommands::save(Pane pane, PaneDocument &document)
{
    m_showPage(pane);
    const std::optional<QString> chosen = m_dialogs.askSaveFileName(m_saveFileName);
    if (!chosen)
        return;
    m_saveFileName = *chosen;
    document.saveToFile(m_saveFileName);
}

void PaneCommands::saveLog()
{
    save(Pane::Log, m_log);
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
    save(Pane::Java, m_java);
}

void PaneCommands::clearJava()
{
    m_java.clear();
    m_java.setTitle(m_java.defaultTitle());
}

void PaneCommands::openJava()
{
    m_showPage(Pane::Java);
    m_java.clear();
    const std::optional<QString> chosen = m_dialogs.askOpenFileName(qtNameFilters(QLatin1String(JavaOpenFilter)));
    if (!chosen)
        return;
    m_java.loadFromFile(*chosen);
}

void PaneCommands::printJava()
{
    m_print(Pane::Java);
}

} // namespace veltrum::panes
