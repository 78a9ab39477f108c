/*
 * Turns the process arguments into a list and parses each subcommand's own arguments. Help and the
 * command's options are registered, a failed parse becomes a UsageError that points to the
 * command's help, and the count of positional arguments is checked only when help was not asked
 * for.
 */
#include "cli/command_line.h"

#include "cli/commands.h"
#include "rtl/native_file_name.h"

namespace cli {

QStringList commandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments << rtl::fileNameFromNative(argv[i]);
    return arguments;
}

bool parseCommand(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
                  std::span<const QCommandLineOption> options, int minArguments, int maxArguments) {
    const auto wrongCall = [&](const QString& problem) {
        return UsageError(QStringLiteral("%1; див. rx90conv %2 --help").arg(problem, command));
    };
    // Single-dash words are read as long options, so -force and --force mean the same.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    for (const QCommandLineOption& option : options)
        parser.addOption(option);
    // The parser takes its first item as the program name, so one is put before the arguments.
    if (!parser.parse(QStringList{QStringLiteral("rx90conv")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            throw wrongCall(
                QStringLiteral("Невідомий параметр \"%1\"")
                    .arg((unknown.first().size() > 1 ? QStringLiteral("--") : QStringLiteral("-")) +
                         unknown.first()));
        // The parser's only other complaint: an option at the end without its value.
        throw wrongCall(QStringLiteral("Після \"%1\" потрібне значення").arg(arguments.last()));
    }
    if (parser.isSet(help))
        return false;
    const qsizetype given = parser.positionalArguments().size();
    if (given < minArguments || given > maxArguments)
        throw wrongCall(QStringLiteral("Неправильна кількість аргументів для \"%1\"").arg(command));
    return true;
}

} // namespace cli
