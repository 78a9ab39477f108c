#pragma once

// Comma-separated lines as RFC 4180 has them: fields holding a comma, a quote, CR or LF are
// quoted with their quotes doubled; UTF-8; LF line ends.

#include <QString>
#include <string>

namespace cli {

class CsvWriter {
public:
    void field(const QString& text);
    void endLine();
    // A line written as it stands, such as "[Товари]".
    void rawLine(const QString& text);
    std::string& text() { return out_; }

private:
    std::string out_;
    bool lineStarted_ = false;
};

} // namespace cli
