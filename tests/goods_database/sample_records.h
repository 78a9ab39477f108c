/*
 * Holds one hand-written row of cell texts for each of the three sheets (goods, groups, discounts)
 * and the record bytes each row converts to, so the conversion tests and the decoding tests check
 * against the same data. The rows use the comma as decimal separator and day.month.year dates. A
 * workbook set to the point must have its decimal cells rewritten before it yields these same
 * bytes.
 */
#pragma once

// One row of each sheet and the records it converts to, written out by hand from the file
// format, shared by the conversion and the decoding tests.

#include <QStringList>
#include <cstdint>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// Fourteen cells for columns A to N of the goods sheet; the price in column K has three decimals,
// so it draws the price warning of its own.
inline const QStringList kGoodsRow = {"5",       "123", "7",          "4820000123456", "Б",
                                      "Ваговий", "1",   "1",          "Послуга",       "12,5",
                                      "-0,015",  "3",   "8517120000", " Хліб"};
inline const QStringList kGroupRow = {"100", "1", "0", "Хліб"};
// Eighteen cells for columns A to R; the two times are written in two forms, hours and minutes and
// hours, minutes and seconds, and both pass.
inline const QStringList kDiscountRow = {"1",          "12,5", "4294967296", "9999999999999",
                                         "1",          "0",    "1",          "02.01.2001",
                                         "07.02.2137", "8:30", "20:00:00",   "0",
                                         "0",          "0",    "0",          "1",
                                         "0",          "0"};

// After the eight-byte file marker, the goods, group and discount records follow one another in
// this order.
inline const Bytes kGoodsRecord = {39,   0,    0,    4,    0x07, 0x00, 0xB0, 0x07, 0x00, 0x00,
                                   0x00, 0x00, 0x40, 0x2A, 0x65, 0x3E, 0x62, 0x04, 0x69, 0xD4,
                                   0x30, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0xF0,
                                   0xA8, 0xFB, 0x01, 0x20, 0xD5, 0xEB, 0xB3, 0xE1, 0x00};
inline const Bytes kGroupRecord = {9, 1, 99, 0x40, 0xD5, 0xEB, 0xB3, 0xE1, 0x00};
inline const Bytes kDiscountRecord = {35,   2,    0,    0xE2, 0x04, 0x00, 0x00, 0x00, 0x00,
                                      0x01, 0x00, 0x00, 0x00, 0xFF, 0x9F, 0x72, 0x4E, 0x18,
                                      0x09, 0x00, 0x00, 0x05, 0x80, 0x51, 0x01, 0x00, 0x00,
                                      0xA5, 0xFF, 0xFF, 0xFE, 0x01, 0xB0, 0x04, 0x10};

} // namespace test_support
