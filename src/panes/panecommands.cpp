#include "panes/panecommands.h"

#include "panes/textpane.h"

#include <QFileDialog>
#include <QStringList>

namespace veltrum::panes {

std::optional<QString> QtFileDialogs::askSaveFileName(const QString &initialName)
{
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtFileDialogs::askOpenFileName(const QString &nameFilters)
{
    QFileDialog dialog(m_parent);
    configureOpenDialog(dialog, nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void configureOpenDialog(QFileDialog &dialog, const QString &nameFilters)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.constFirst());
}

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

PaneCommands::PaneCommands(TextPane &log, TextPane &java, FileDialogs &dialogs,
                           PageSwitch showPage, PrintFunction print)
    : m_log(log), m_java(java), m_dialogs(dialogs), m_showPage(std::move(showPage)),
      m_print(std::move(print))
{
}

bool PaneCommands::askSaveName()
{
    const std::optional<QString> chosen = m_dialogs.askSaveFileName(m_saveFileName);
    if (!chosen)
        return false;
    m_saveFileName = *chosen;
    return true;
}

void PaneCommands::SaveLogFile1Click()
{
    m_showPage(PanePage::EditLog);
    if (!askSaveName())
        return;
    m_log.saveToFile(m_saveFileName);
}

void PaneCommands::SpeedButton7Click()
{
    SaveLogFile1Click();
}

void PaneCommands::SpeedButton8Click()
{
    m_log.clear();
}

void PaneCommands::ClearLogFile1Click()
{
    SpeedButton8Click();
}

void PaneCommands::SpeedButton3Click()
{
    m_showPage(PanePage::JavaEditor);
    if (!askSaveName())
        return;
    m_java.saveToFile(m_saveFileName);
}

void PaneCommands::SpeedButton4Click()
{
    m_java.clear();
    m_java.setTitle(m_java.defaultTitle());
}

void PaneCommands::SpeedButton6Click()
{
    m_showPage(PanePage::JavaEditor);
    m_java.clear();
    const std::optional<QString> chosen =
        m_dialogs.askOpenFileName(qtNameFilters(QLatin1String(OpenDialog1Filter)));
    if (!chosen)
        return;
    m_java.loadFromFile(*chosen);
}

void PaneCommands::SpeedButton9Click()
{
    m_print(printSourceFor(m_log));
}

void PaneCommands::PrintLogFile1Click()
{
    m_showPage(PanePage::EditLog);
    SpeedButton9Click();
}

void PaneCommands::SpeedButton5Click()
{
    m_print(printSourceFor(m_java));
}

} // namespace veltrum::panes
