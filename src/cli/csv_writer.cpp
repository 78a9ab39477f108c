/*
 * Builds CSV text in one string. field puts a comma before every field except a line's first and
 * quotes only texts that need it; endLine resets that state, and rawLine skips quoting.
 */
#include "cli/csv_writer.h"

namespace cli {

void CsvWriter::field(const QString& text) {
    if (lineStarted_)
        out_ += ',';
    lineStarted_ = true;
    const std::string utf8 = text.toStdString();
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        out_ += utf8;
        return;
    }
    out_ += '"';
    for (const char c : utf8) {
        if (c == '"')
            out_ += '"';
        out_ += c;
    }
    out_ += '"';
}

void CsvWriter::endLine() {
    out_ += '\n';
    lineStarted_ = false;
}

void CsvWriter::rawLine(const QString& text) {
    out_ += text.toStdString();
    endLine();
}

} // namespace cli
