#pragma once

// Hand-made BIFF8 workbook streams for tests that need records no writer we have produces
// (strings cut at odd places, damaged or encrypted streams).

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace test_support {

using ByteVector = std::vector<std::uint8_t>;

ByteVector u16s(std::initializer_list<std::uint16_t> values);
ByteVector u32s(std::initializer_list<std::uint32_t> values);
ByteVector utf16(const QString& text);
ByteVector operator+(ByteVector a, const ByteVector& b);

struct Record {
    std::uint16_t id;
    ByteVector data;
};

ByteVector records(const std::vector<Record>& list);

// A sheet's name and the records of its substream between its BOF and EOF.
struct SheetRecords {
    std::string name;
    std::vector<Record> cells;
};

// BOF, the given globals records, one BOUNDSHEET per sheet (offsets filled in), EOF, then each
// sheet as BOF, its records, EOF.
ByteVector workbookStream(const std::vector<Record>& globals,
                          const std::vector<SheetRecords>& sheets,
                          std::uint16_t bofVersion = 0x0600);

// The stream wrapped in an OLE2 compound file as "Workbook".
ByteVector xlsFile(const ByteVector& stream, const char* streamName = "Workbook");

} // namespace test_support
