// The workbook stream without its container, where nearly every input reaches the record
// parsing; what the reader accepts is then rendered, written and read back.

#include "rtl/errors.h"
#include "spreadsheet/biff_reader.h"
#include "workbook_checks.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spreadsheet::WorkbookData workbook;
    try {
        workbook = spreadsheet::readBiffWorkbook(std::span(data, size), QStringLiteral("fuzz.xls"));
    } catch (const rtl::Error&) {
        return 0;
    }
    fuzz::renderAllCells(workbook);
    fuzz::checkRoundTrip(workbook);
    return 0;
}
