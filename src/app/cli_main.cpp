#include "cli/clicommands.h"
#include "core/payloadinstaller.h"

#include "veltrum/version.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>

namespace {

struct SubCommand
{
    const char *name;
    const char *usage;
    std::function<int(const QStringList &)> run;
};

const SubCommand kCommands[] = {
    {"decompile", "decompile APK... [--out DIR] [--no-overwrite] [--skip-libraries] [--no-resource-names] [--max-expanded-gb GB] [--no-cache] [--jsonl [--progress]] [--jobs N] [--summary FILE] [--skip-done]", veltrum::cli::runDecompileCommand},
    {"search", "search DIR [--mask MASK] [--no-subfolders]", veltrum::cli::runSearchCommand},
    {"grep", "grep [--regex] [--ignore-case] [--word] [--kind java|smali|res|all] [--json] [--max N] PATTERN [FOLDER...]", veltrum::cli::runGrepCommand},
    {"framework", "framework add FILE | list | remove ID", veltrum::cli::runFrameworkCommand},
    {"cache", "cache stats [--json] | clear", veltrum::cli::runCacheCommand},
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
    veltrum::core::InstallToolPayloadForConsole();
    QStringList args = QCoreApplication::arguments().mid(1);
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
    for (const SubCommand &command : kCommands) {
        if (args.first() == QLatin1String(command.name))
            return command.run(args.mid(1));
    }
    err << "veltrum-cli: unknown command '" << args.first() << "'\n";
    printUsage(err);
    return 2;
}
