#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltrum::cli {

// Argument parsing shared by the sub-commands of veltrum-cli: options as
// QCommandLineParser reads them ("--out DIR", "--out=DIR", "--" ends the
// options), and every mistake reported the same way, with the usage line.
class CliArguments
{
public:
    CliArguments(const char *command, const char *usage);

    QCommandLineParser &parser() { return m_parser; }

    // Parses args (without the command's name) and expects exactly one
    // positional argument, which it returns as given (possibly empty);
    // std::nullopt after a usage error has been printed. `what` names the
    // positional ("APK", "folder").
    std::optional<QString> parseSingle(const QStringList &args, const QString &what);

    // Parses args and expects at least one positional argument; returns them
    // all as given, or std::nullopt after a usage error has been printed.
    std::optional<QStringList> parseSome(const QStringList &args, const QString &what);

    // Prints "veltrum-cli <command>: <message>" and the usage line on
    // standard error; returns the usage-error exit status, 2.
    int usageError(const QString &message) const;

private:
    const char *m_command;
    const char *m_usage;
    QCommandLineParser m_parser;
};

} // namespace veltrum::cli
