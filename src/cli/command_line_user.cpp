#include "cli/command_line_user.h"

#include <cstdio>
#include <string>

namespace cli {

void CommandLineUser::showMessage(const QString& text) {
    QString lines = text;
    lines.replace(u'\r', u'\n');
    const std::string utf8 = lines.toStdString() + '\n';
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

} // namespace cli
