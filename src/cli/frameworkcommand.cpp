/*
 * Runs the framework subcommand. The first argument picks list, add or remove, and each action
 * calls a pipeline function on the Data folder under platform::ToolFolderParent(). list prints
 * every FrameworkFile on its own line. add and remove take exactly one argument through single and
 * print the FrameworkChange message with report. A failed add first prints the tool's captured
 * output lines to stderr. A missing add or remove argument returns 2, and other mistakes go
 * through CliArguments::usageError.
 */
#include "cli/clicommands.h"

#include "cli/cliarguments.h"

#include "pipeline/frameworks.h"
#include "platform/appplaces.h"

#include <QDir>
#include <QTextStream>

namespace veltrum::cli {

namespace {

const char kFrameworkUsage[] = "usage: veltrum-cli framework add FILE | list | remove ID\n";

QString toolFolder()
{
    // cleanPath removes the doubled slash when the parent already ends in '/'.
    return QDir::cleanPath(platform::ToolFolderParent() + QStringLiteral("/Data"));
}

// The one argument after add or remove; "--" lets a name begin with a dash.
std::optional<QString> single(CliArguments &arguments, const QStringList &args, const QString &what)
{
    // An explicit empty argument such as '' gets past parseSingle, so it is refused here with its
    // own message. Callers see nullopt in both cases and return 2.
    const std::optional<QString> given = arguments.parseSingle(args, what);
    if (given && given->isEmpty()) {
        arguments.usageError(QStringLiteral("no %1 given").arg(what));
        return std::nullopt;
    }
    return given;
}

int report(const pipeline::FrameworkChange &change)
{
    // The ok flag decides both the stream and the exit status: a success goes to stdout and gives
    // 0, a failure goes to stderr and gives 1.
    QTextStream(change.ok ? stdout : stderr) << change.message << '\n';
    return change.ok ? 0 : 1;
}

} // namespace

// list: one line per framework, "ID<TAB>FILE<TAB>SIZE" (bytes), by package id.
int runFrameworkCommand(const QStringList &args)
{
    CliArguments arguments("framework", kFrameworkUsage);
    if (args.isEmpty())
        return arguments.usageError(QStringLiteral("no action given"));
    const QString action = args.first();
    // rest holds everything after the action word, so 'framework add x.apk' gives rest = [x.apk].
    const QStringList rest = args.mid(1);
    if (action == QLatin1String("list")) {
        if (!rest.isEmpty())
            return arguments.usageError(QStringLiteral("list takes no arguments"));
        QTextStream out(stdout);
        for (const pipeline::FrameworkFile &framework : pipeline::ListFrameworks(toolFolder()))
            out << framework.name << '\t' << framework.fileName << '\t' << framework.size << '\n';
        return 0;
    }
    if (action == QLatin1String("add")) {
        const std::optional<QString> apk = single(arguments, rest, QStringLiteral("FILE"));
        if (!apk)
            return 2;
        const pipeline::FrameworkChange change = pipeline::AddFramework(toolFolder(), *apk);
        // The tool's own output is shown only on failure, and it comes before the one-line summary
        // from report.
        if (!change.ok) {
            QTextStream err(stderr);
            for (const QString &line : change.toolOutput)
                err << line << '\n';
        }
        return report(change);
    }
    if (action == QLatin1String("remove")) {
        const std::optional<QString> name = single(arguments, rest, QStringLiteral("ID"));
        if (!name)
            return 2;
        return report(pipeline::RemoveFramework(toolFolder(), *name));
    }
    // Reached for any action other than list, add or remove, including a wrong case such as
    // 'List'.
    return arguments.usageError(QStringLiteral("unknown action '%1'").arg(action));
}

} // namespace veltrum::cli
