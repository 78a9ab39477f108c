#pragma once

// The subcommands of rx90conv. Each returns the process exit code; failures raise rtl::Error.

#include "rtl/errors.h"
#include "rtl/format_settings.h"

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
};

int runCells(const Context& context, const QStringList& arguments);
int runTemplate(const Context& context, const QStringList& arguments);
int runXlsToBin(const Context& context, const QStringList& arguments);
int runBinToXls(const Context& context, const QStringList& arguments);
int runShow(const Context& context, const QStringList& arguments);

} // namespace cli
