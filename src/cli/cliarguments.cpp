/*
 * Implements CliArguments. parseSome runs QCommandLineParser over the arguments and requires at
 * least one positional argument, and parseSingle narrows that to exactly one. Every failure goes
 * through usageError, which makes the exit status 2.
 */
#include "cli/cliarguments.h"

#include <QTextStream>

namespace veltrum::cli {

CliArguments::CliArguments(const char *command, const char *usage)
    : m_command(command), m_usage(usage)
{
    // "-name.apk" after "--" is a file; before it, single dashes are options.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

std::optional<QString> CliArguments::parseSingle(const QStringList &args, const QString &what)
{
    const std::optional<QStringList> positional = parseSome(args, what);
    if (!positional)
        return std::nullopt;
    // Checked after parseSome, so giving no positional reports "no X given" instead of this
    // message.
    if (positional->size() > 1) {
        usageError(QStringLiteral("only one %1 may be given").arg(what));
        return std::nullopt;
    }
    return positional->first();
}

std::optional<QStringList> CliArguments::parseSome(const QStringList &args, const QString &what)
{
    // parse() treats the first element as the program's name, so the command's name is put in
    // front of args.
    if (!m_parser.parse(QStringList{QLatin1String(m_command)} + args)) {
        usageError(m_parser.errorText());
        return std::nullopt;
    }
    const QStringList positional = m_parser.positionalArguments();
    if (positional.isEmpty()) {
        usageError(QStringLiteral("no %1 given").arg(what));
        return std::nullopt;
    }
    return positional;
}

int CliArguments::usageError(const QString &message) const
{
    QTextStream err(stderr);
    err << "veltrum-cli " << m_command << ": " << message << '\n' << m_usage;
    return 2;
}

} // namespace veltrum::cli
