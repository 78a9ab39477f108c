/*
 * Prints the command-line user's messages to standard error, each after a line naming its file.
 * Messages keep their own lines, with carriage returns turned into line breaks, while warnings
 * stay on the file line.
 */
#include "cli/command_line_user.h"

#include <cstdio>
#include <string>

namespace cli {

QString fileLine(const QString& file) {
    return QStringLiteral("Файл \"%1\":").arg(file);
}

void printError(const QString& text) {
    const std::string utf8 = text.toStdString() + '\n';
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

void CommandLineUser::showMessage(const QString& text) {
    showFileMessage(file_, text);
}

void CommandLineUser::showFileMessage(const QString& file, const QString& text) {
    QString lines = text;
    lines.replace(u'\r', u'\n');
    printError(fileLine(file) + u'\n' + lines);
}

void CommandLineUser::showWarning(const QString& text) {
    printError(fileLine(file_) + u' ' + text);
}

} // namespace cli
