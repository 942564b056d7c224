/*
 * Entry point of veltrum-cli. It looks up the first argument in a fixed table of subcommands and
 * unpacks the tool folder unless the matched command is marked as not needing it. It then answers
 * --version and --help/-h itself, or hands the remaining arguments to the command's run function
 * and returns its exit code. No arguments or an unknown command prints usage and exits with 2.
 */
#include "cli/clicommands.h"
#include "core/payloadinstaller.h"

#include "veltrum/version.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// One row of the command table: name must equal the first argument exactly, usage is one help
// line, and run receives the arguments after the name.
struct SubCommand
{
    const char *name;
    const char *usage;
    std::function<int(const QStringList &)> run;
    // Whether it runs the tools, which are unpacked (or checked against the
    // copy carried inside, a hash of some megabytes) first; a search starts
    // at once.
    bool usesTools;
};

const SubCommand kCommands[] = {
    {"decompile", "decompile APK... [--out DIR] [--no-overwrite] [--skip-libraries] [--no-resource-names] [--max-expanded-gb GB] [--no-cache] [--jsonl [--progress]] [--jobs N] [--summary FILE] [--skip-done]", veltrum::cli::runDecompileCommand, true},
    {"search", "search DIR [--mask MASK] [--no-subfolders]", veltrum::cli::runSearchCommand, false},
    {"grep", "grep [--regex] [--ignore-case] [--word] [--kind java|smali|res|all] [--json] [--max N] PATTERN [FOLDER...]", veltrum::cli::runGrepCommand, false},
    {"framework", "framework add FILE | list | remove ID", veltrum::cli::runFrameworkCommand, true},
    {"build", "build FOLDER [--out APK] [--keystore FILE --alias NAME [--ks-pass-file FILE | --ks-pass-env VAR]] [--no-sign] [--force] [--jsonl]", veltrum::cli::runBuildCommand, true},
    {"cache", "cache stats [--json] | clear", veltrum::cli::runCacheCommand, false},
};

void printUsage(QTextStream &out)
{
    out << "Usage: veltrum-cli --version\n";
    for (const SubCommand &command : kCommands)
        out << "       veltrum-cli " << command.usage << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // named is the end iterator when there are no arguments or the first is not a command name,
    // which includes --version and --help.
    const auto named = std::find_if(std::begin(kCommands), std::end(kCommands), [&args](const SubCommand &command) {
        return !args.isEmpty() && args.first() == QLatin1String(command.name);
    });
    // Every start makes the tool folder ready (scripts rely on --version for
    // it), except the searches, which read folders alone.
    if (named == std::end(kCommands) || named->usesTools)
        veltrum::core::InstallToolPayloadForConsole();
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (args.isEmpty()) {
        printUsage(out);
        return 2;
    }
    if (args.first() == QLatin1String("--version")) {
        out << VELTRUM_VERSION << '\n';
        return 0;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(out);
        return 0;
    }
    // mid(1) drops the command name, so "search DIR" reaches the command as just DIR.
    if (named != std::end(kCommands))
        return named->run(args.mid(1));
    err << "veltrum-cli: unknown command '" << args.first() << "'\n";
    printUsage(err);
    return 2;
}
