// rx90conv: the program's conversions from the command line.

#include "cli/command_line.h"
#include "cli/command_line_user.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "rtl/errors.h"
#include "rtl/system_error_text.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <exception>

namespace {

// A subcommand's name as typed on the command line and the function that runs it.
struct Command {
    const char* name;
    int (*run)(cli::Context&, const QStringList&);
};

// A message that does not name its file gets the file on the line before it.
void printFailure(const rtl::Error& error, const QString& subject) {
    // IoError and FileFormatError are printed as they stand; any other error gets the subject line
    // only once a command has set a subject.
    const auto* io = dynamic_cast<const rtl::IoError*>(&error);
    const auto* format = dynamic_cast<const rtl::FileFormatError*>(&error);
    if (io != nullptr || format != nullptr || subject.isEmpty())
        cli::printError(error.message());
    else
        cli::printError(cli::fileLine(subject) + u'\n' + error.message());
}

} // namespace

int main(int argc, char* argv[]) {
    const QStringList arguments = cli::commandLineArguments(argc, argv);
    // No arguments at all is a misuse: the help goes to standard error and the exit code is 2.
    if (arguments.isEmpty()) {
        std::fputs(cli::kHelp, stderr);
        return 2;
    }
    // Help and version are recognised only as the first argument; after a command name they belong
    // to that command's own parser.
    if (arguments[0] == u"--help" || arguments[0] == u"-h")
        return cli::printHelp();
    if (arguments[0] == u"--version")
        return cli::printVersion();
    const Command commands[] = {
        {"xls2bin", cli::runXlsToBin}, {"bin2xls", cli::runBinToXls},  {"show", cli::runShow},
        {"cells", cli::runCells},      {"template", cli::runTemplate}, {"check", cli::runCheck},
    };
    for (const Command& command : commands) {
        if (arguments[0] != QLatin1String(command.name))
            continue;
        // Each run gets a fresh context that writes to stdout, takes its formats from the
        // environment, and has no subject until the command names its file.
        cli::Context context{rtl::FormatSettings::fromEnvironment(), stdout, QString()};
        try {
            const int exitCode = command.run(context, arguments.mid(1));
            // Output that never reached its file (a full disk) is a failure, not a success.
            errno = 0;
            if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
                cli::printError(QStringLiteral("Не вдалося записати у стандартний вивід: %1")
                                    .arg(rtl::systemErrorText(errno)));
                return 1;
            }
            return exitCode;
        } catch (const cli::UsageError& error) {
            cli::printError(error.message());
            return 2;
        } catch (const rtl::Error& error) {
            printFailure(error, context.subject);
        } catch (const std::bad_alloc&) {
            cli::printError(cli::fileLine(context.subject) +
                            QStringLiteral("\nНе вистачило пам'яті"));
        } catch (const std::exception& error) {
            cli::printError(cli::fileLine(context.subject) +
                            QStringLiteral("\nНепередбачена помилка: %1").arg(error.what()));
        }
        // Every failure caught after the usage error ends here with exit code 1.
        return 1;
    }
    cli::printError(
        QStringLiteral("Невідома команда \"%1\"; див. rx90conv --help").arg(arguments[0]));
    return 2;
}
