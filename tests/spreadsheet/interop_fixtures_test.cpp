// Workbooks written by LibreOffice and gnumeric: what the program reads from them.

#include "spreadsheet/workbook.h"
#include "support/fixture_path.h"

#include <gtest/gtest.h>

namespace {

TEST(InteropFixtures, Placeholder) {}

} // namespace
