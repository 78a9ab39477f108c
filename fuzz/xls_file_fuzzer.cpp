// The whole-file path: signature sniffing, the compound file through libgsf, then the workbook
// stream. Bad input must end in rtl::Error; any other exception escapes and libFuzzer reports it.

#include "rtl/errors.h"
#include "spreadsheet/xls_file.h"
#include "workbook_checks.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spreadsheet::WorkbookData workbook;
    try {
        workbook = spreadsheet::readXlsFile(std::span(data, size), QStringLiteral("fuzz.xls"));
    } catch (const rtl::Error&) {
        return 0;
    }
    // The writer round trip is left to the stream target, which reaches it far more often.
    fuzz::renderAllCells(workbook);
    return 0;
}
