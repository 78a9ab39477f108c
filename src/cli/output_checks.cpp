/*
 * Checks made on an output before anything is written. A dash becomes the standard output device,
 * an output that is the input itself is refused, and so is a default output that already exists.
 * Both refusals raise IoError naming the output.
 */
#include "cli/output_checks.h"

#include "rtl/errors.h"
#include "rtl/file_io.h"

namespace cli {

QString outputFile(const QString& argument) {
    // Only a lone dash is mapped; any other name is returned unchanged.
    return argument == u"-" ? QStringLiteral("/dev/stdout") : argument;
}

void refuseInputAsOutput(const QString& input, const QString& output) {
    if (rtl::isSameFile(input, output))
        throw rtl::IoError(output, QStringLiteral("це сам вхідний файл \"%1\", і запис знищив би "
                                                  "його дані; вкажіть інший вихідний файл")
                                       .arg(input));
}

void refuseExistingDefaultOutput(const QString& output, const QString& option) {
    if (rtl::fileStatus(output).exists)
        throw rtl::IoError(output, QStringLiteral("файл уже існує і не замінюється, бо це може "
                                                  "бути ваша власна книга; щоб замінити його, "
                                                  "додайте %1, або вкажіть вихідний файл явно")
                                       .arg(option));
}

} // namespace cli
