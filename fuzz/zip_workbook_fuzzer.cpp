// .xlsx and .ods workbooks through the same entry point as the program's: the container's
// directory, liborcus's parsers behind our factory, and our own passes over the parts. The first
// byte picks what the rest is: a whole file, or the worksheet XML of a minimal .xlsx, or the
// content.xml of a minimal .ods (stored, so that mutations reach the XML itself). Bad input must
// end in rtl::Error; any other exception escapes and libFuzzer reports it.

#include "../tests/support/zip_builder.h"
#include "rtl/errors.h"
#include "spreadsheet/workbook_reader.h"
#include "workbook_checks.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string container;
    switch (data[0] % 3) {
    case 0:
        container = rest;
        break;
    case 1:
        container = test_support::xlsxWithSheet(rest);
        break;
    default:
        container = test_support::odsWithContent(rest);
        break;
    }
    spreadsheet::WorkbookData workbook;
    try {
        workbook = spreadsheet::readWorkbook(
            std::span(reinterpret_cast<const std::uint8_t*>(container.data()), container.size()),
            QStringLiteral("fuzz.xlsx"));
    } catch (const rtl::Error&) {
        return 0;
    }
    fuzz::renderAllCells(workbook);
    return 0;
}
