/*
 * Runs the build sub-command. It checks the options and turns them into a BuildRequest, taking the
 * keystore password from a file, an environment variable or a prompt on the terminal, and hands
 * the request to a BuildJob that reports through BuildHost. BuildHost writes rows on standard
 * output, plus each change of progress in JSON-lines mode, and writes its messages on standard
 * error. promptPassword switches the terminal's echo off and puts the echo and the signal handlers
 * back before it returns, whatever ends the read. Password bytes held here are zeroed once handed
 * on and again after the run, and the job's end maps to exit status 0, 1 or 2.
 */
#include "cli/clicommands.h"
#include "cli/stopsignals.h"

#include "cli/cliarguments.h"
#include "core/settings.h"

#include "pipeline/buildjob.h"
#include "pipeline/jobhost.h"
#include "pipeline/signingkey.h"
#include "platform/appplaces.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <optional>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace veltrum::cli {

namespace {

using pipeline::OutputLine;

// Printed after every usage error of this command, below the error message.
const char kBuildUsage[] =
    "usage: veltrum-cli build FOLDER [--out APK] [--keystore FILE --alias NAME [--ks-pass-file FILE | --ks-pass-env VAR]] [--no-sign] [--force] [--jsonl]\n";

// Rows on standard output: plain, coloured on a terminal, or one JSON object
// per row (and per change of progress). The only question, whether to
// replace an existing APK, is answered by --force before the run.
class BuildHost : public pipeline::JobHost
{
public:
    enum class Format { Plain, Coloured, JsonLines };

    explicit BuildHost(Format format) : m_format(format) {}

    // A coloured row gets black text on the row's colour as a 24-bit background. An Rgb of 255,
    // 200, 0 starts it with ESC[30;48;2;255;200;0m, ESC[K paints the rest of the terminal line in
    // that colour, and ESC[0m resets it so the next row starts uncoloured.
    void appendRow(const OutputLine &row) override
    {
        QByteArray line;
        switch (m_format) {
        case Format::JsonLines:
            line = QJsonDocument(QJsonObject{{QStringLiteral("text"), row.text},
                                             {QStringLiteral("colour"), qint64(row.colour)}})
                       .toJson(QJsonDocument::Compact)
                + '\n';
            break;
        case Format::Coloured:
            if (row.colour != pipeline::colours::None) {
                const pipeline::Rgb rgb = pipeline::rgbOf(row.colour);
                line = "\x1b[30;48;2;" + QByteArray::number(rgb.red) + ';' + QByteArray::number(rgb.green) + ';'
                    + QByteArray::number(rgb.blue) + 'm' + row.text.toLocal8Bit() + "\x1b[K\x1b[0m\n";
                break;
            }
            // A row without a colour is written exactly as in Plain.
            [[fallthrough]];
        case Format::Plain:
            line = row.text.toLocal8Bit() + '\n';
            break;
        }
        write(stdout, line);
    }
    void setProgress(const pipeline::JobProgress &progress) override
    {
        // Only JSON lines carry progress, and a progress equal to the last one written is dropped,
        // so reporting an unchanged state writes nothing.
        if (m_format != Format::JsonLines || progress == m_lastProgress)
            return;
        m_lastProgress = progress;
        QJsonObject object;
        // An inactive progress still writes a line, with an empty object: {"progress":{}} tells a
        // reader that no step is running any more.
        if (progress.isActive()) {
            object = QJsonObject{{QStringLiteral("step"), progress.step},
                                 {QStringLiteral("tool"), progress.name},
                                 {QStringLiteral("steps"), progress.stepCount}};
        }
        write(stdout, QJsonDocument(QJsonObject{{QStringLiteral("progress"), object}}).toJson(QJsonDocument::Compact)
                  + '\n');
    }
    // Declines every time: the question goes on one line of standard error and false comes back,
    // so an existing APK is replaced only when --force set replaceExisting on the request.
    bool confirm(const QString &text) override
    {
        write(stderr, (QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))
                       + QStringLiteral(" No (--force replaces it)\n"))
                          .toLocal8Bit());
        return false;
    }
    void warn(const QString &text) override { write(stderr, (QStringLiteral("Warning: ") + text + '\n').toLocal8Bit()); }
    // These window hooks have nothing to do on a console and are left empty.
    void clearRows() override {}
    void fitExtent() override {}
    void startBanner() override {}
    void stopBanner() override {}
    void setDecompileEnabled(bool) override {}
    void setLog(const QStringList &) override {}
    void pump() override {}

private:
    // Standard output is flushed first, so a message on standard error never overtakes rows still
    // buffered for standard output when both reach the same terminal.
    static void write(FILE *stream, const QByteArray &bytes)
    {
        std::fflush(stdout);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
        std::fflush(stream);
    }

    Format m_format;
    pipeline::JobProgress m_lastProgress;
};

// Read: a line ended by Enter; NoTerminal: standard input is no terminal or its settings cannot be
// read; Interrupted: a signal, end of input or a read error ended it.
enum class Prompt { Read, NoTerminal, Interrupted };

// Ctrl-C at the prompt must not leave the terminal without its echo: the
// signal only interrupts the read, and the echo comes back before we leave.
extern "C" void onPromptSignal(int) {}

// Reads one line from the terminal with its echo off.
Prompt promptPassword(const QString &keystore, QByteArray *line)
{
    if (!::isatty(STDIN_FILENO))
        return Prompt::NoTerminal;
    termios saved = {};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        return Prompt::NoTerminal;
    struct sigaction action = {};
    action.sa_handler = onPromptSignal; // no SA_RESTART: read() returns EINTR
    sigemptyset(&action.sa_mask);
    // The previous handlers are saved in old[] in the same order and restored once the read is
    // over.
    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction old[std::size(kSignals)] = {};
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &old[i]);
    termios quiet = saved;
    // ECHONL keeps echoing the Enter key, so the cursor still leaves the prompt line with echo
    // off.
    quiet.c_lflag &= ~tcflag_t(ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    // The prompt only once the echo is off: a password typed the moment it
    // shows would otherwise be echoed, or thrown away by the flush above
    // and the read left waiting for good.
    const QByteArray prompt = QStringLiteral("Password of %1: ").arg(keystore).toLocal8Bit();
    std::fwrite(prompt.constData(), 1, size_t(prompt.size()), stderr);
    std::fflush(stderr);

    // Stays Interrupted unless a newline arrives: read() returning 0 (end of input) or -1 (EINTR
    // from the empty handler, or an error) leaves the loop without one.
    Prompt result = Prompt::Interrupted;
    for (;;) {
        char c = 0;
        // One byte at a time, so nothing past the newline is taken from standard input.
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got <= 0)
            break;
        if (c == '\n') {
            result = Prompt::Read;
            break;
        }
        line->append(c);
    }
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &old[i], nullptr);
    // A partial password is zeroed and dropped, and a newline ends the prompt line that no Enter
    // ended.
    if (result != Prompt::Read) {
        line->fill('\0');
        line->clear();
        std::fputc('\n', stderr);
    }
    return result;
}

} // namespace

int runBuildCommand(const QStringList &args)
{
    CliArguments arguments("build", kBuildUsage);
    QCommandLineParser &parser = arguments.parser();
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("The APK to write (default: FOLDER-rebuilt.apk beside FOLDER)."),
                                       QStringLiteral("APK"));
    const QCommandLineOption keystoreOption(QStringLiteral("keystore"),
                                            QStringLiteral("Sign with a key of this keystore (default: your debug key)."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption aliasOption(QStringLiteral("alias"), QStringLiteral("The key's alias in the keystore."),
                                         QStringLiteral("NAME"));
    const QCommandLineOption passFileOption(QStringLiteral("ks-pass-file"),
                                            QStringLiteral("Read the keystore password from the first line of FILE."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption passEnvOption(QStringLiteral("ks-pass-env"),
                                           QStringLiteral("Read the keystore password from the environment variable VAR."),
                                           QStringLiteral("VAR"));
    const QCommandLineOption noSignOption(QStringLiteral("no-sign"), QStringLiteral("Build and align only."));
    const QCommandLineOption forceOption(QStringLiteral("force"), QStringLiteral("Replace an existing APK."));
    const QCommandLineOption jsonlOption(QStringLiteral("jsonl"), QStringLiteral("One JSON object per row."));
    parser.addOptions({outOption, keystoreOption, aliasOption, passFileOption, passEnvOption, noSignOption,
                       forceOption, jsonlOption});
    // nullopt means parseSingle has already printed the usage error.
    const std::optional<QString> folder = arguments.parseSingle(args, QStringLiteral("folder"));
    if (!folder)
        return 2;
    if (folder->isEmpty())
        return arguments.usageError(QStringLiteral("the folder is empty"));
    if (parser.isSet(outOption) && parser.value(outOption).isEmpty())
        return arguments.usageError(QStringLiteral("--out needs a file"));
    const bool haveKeystore = parser.isSet(keystoreOption);
    const bool havePassFile = parser.isSet(passFileOption);
    const bool havePassEnv = parser.isSet(passEnvOption);
    // --keystore and --alias must both be present or both absent.
    if (haveKeystore != parser.isSet(aliasOption))
        return arguments.usageError(QStringLiteral("--keystore and --alias go together"));
    if (havePassFile && havePassEnv)
        return arguments.usageError(QStringLiteral("give either --ks-pass-file or --ks-pass-env"));
    if ((havePassFile || havePassEnv) && !haveKeystore)
        return arguments.usageError(QStringLiteral("a keystore password needs --keystore"));
    if (parser.isSet(noSignOption) && haveKeystore)
        return arguments.usageError(QStringLiteral("--no-sign signs with no key"));

    pipeline::BuildRequest request;
    request.folder = *folder;
    request.outputApk = parser.value(outOption);
    request.executableFolder = platform::ToolFolderParent();
    request.sign = !parser.isSet(noSignOption);
    request.replaceExisting = parser.isSet(forceOption);
    request.keyFolder = platform::KeyFolder();
    if (haveKeystore) {
        pipeline::SigningKey key;
        // The keystore path is made absolute against the current folder, and the prompt shows it
        // in that form.
        key.keystore = QDir::current().absoluteFilePath(parser.value(keystoreOption));
        key.alias = parser.value(aliasOption);
        if (havePassFile) {
            key.password = pipeline::KeyPassword::fromFile(parser.value(passFileOption));
        } else if (havePassEnv) {
            key.password = pipeline::KeyPassword::fromEnvironment(parser.value(passEnvOption));
        } else {
            QByteArray typed;
            // Without --ks-pass-file or --ks-pass-env the password is asked for. If standard input
            // is no terminal, the run gets a usage error (2) instead of waiting; an interrupted
            // prompt exits with 1 before any build starts.
            switch (promptPassword(key.keystore, &typed)) {
            case Prompt::NoTerminal:
                return arguments.usageError(QStringLiteral("the keystore password is asked for on a terminal, and "
                                                           "standard input is none: give --ks-pass-file FILE or "
                                                           "--ks-pass-env VAR"));
            case Prompt::Interrupted:
                return 1;
            case Prompt::Read:
                break;
            }
            key.password = pipeline::KeyPassword::fromText(typed);
            // The local buffer is zeroed once fromText has been given it.
            typed.fill('\0');
        }
        request.key = key;
    } else if (request.sign) {
        // The window's settings file when installed; veltrum-cli.ini beside a portable copy.
        request.debugKeyPassword = core::Settings::load(platform::SettingsFile()).debugKeyPassword.toUtf8();
    }

    // --jsonl takes precedence; otherwise colour is used only when standard output is a terminal,
    // so a pipe or a file gets plain rows.
    const auto format = parser.isSet(jsonlOption) ? BuildHost::Format::JsonLines
        : ::isatty(STDOUT_FILENO)                  ? BuildHost::Format::Coloured
                                                   : BuildHost::Format::Plain;
    BuildHost host(format);
    // Lives for the whole run; the job is handed its flag.
    StopSignals stopSignals;
    pipeline::BuildJob job(host, StopSignals::flag());
    const pipeline::BuildOutcome outcome = job.run(request);
    // The password bytes are zeroed once the job has finished with them.
    if (request.key)
        request.key->password.text.fill('\0');
    // A missing folder counts like a usage error (2); a completed run gives 0 only if it
    // succeeded; every other end gives 1.
    switch (outcome.end) {
    case pipeline::BuildEnd::FolderMissing:
        return 2;
    case pipeline::BuildEnd::Completed:
        return outcome.succeeded ? 0 : 1;
    default:
        return 1;
    }
}

} // namespace veltrum::cli
