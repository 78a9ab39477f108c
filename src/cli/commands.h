#pragma once

// The subcommands of rx90conv. Each returns the process exit code; failures raise rtl::Error.

#include "rtl/errors.h"
#include "rtl/format_settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace cli {

// A call that rx90conv cannot take (unknown options, missing values): exit code 2.
class UsageError : public rtl::Error {
public:
    using Error::Error;
};

struct Context {
    rtl::FormatSettings settings;
    std::FILE* out = stdout;
    // The file the command is working on, named before a message that does not name it.
    QString subject;
};

// Each takes the arguments after its name; with --help it prints the help and returns 0.
int runCells(Context& context, const QStringList& arguments);
int runTemplate(Context& context, const QStringList& arguments);
int runXlsToBin(Context& context, const QStringList& arguments);
int runBinToXls(Context& context, const QStringList& arguments);
int runShow(Context& context, const QStringList& arguments);
int runCheck(Context& context, const QStringList& arguments);

// The bytes of standard input, at most maxBytes and one more (so that more can be told).
QByteArray readStandardInput(qint64 maxBytes = -1);

} // namespace cli
