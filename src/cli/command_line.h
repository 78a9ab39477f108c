#pragma once

// The arguments of rx90conv: taken as the system gives them, and each command's own parsed
// through QCommandLineParser, in Ukrainian.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <span>

namespace cli {

// "-" for a file that is read: standard input.
inline const QString kStandardInput = QStringLiteral("-");
// How standard input is named in messages.
inline const QString kStandardInputName = QStringLiteral("стандартний ввід");

// The program's arguments after its name, as the system gives them (native_file_name.h).
QStringList commandLineArguments(int argc, char* argv[]);

// A command's arguments (after its name) through the parser with the given options and -h/--help;
// "--" ends the options. Raises cli::UsageError for an unknown option, an option without its
// value, or a count of other arguments outside minArguments..maxArguments. False when help was
// asked for: the caller prints it.
bool parseCommand(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
                  std::span<const QCommandLineOption> options, int minArguments, int maxArguments);

} // namespace cli
