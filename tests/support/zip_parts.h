#pragma once

// Reads the parts of a zip container (an .xlsx file) with libgsf, an independent reader, to check
// what our writer wrote.

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace test_support {

// The names of every part ("xl/worksheets/sheet1.xml"); throws std::runtime_error when the file
// is not a zip container libgsf can read.
std::vector<std::string> zipPartNames(const QString& path);
// One part's bytes; throws std::runtime_error when the file or the part cannot be read.
QByteArray zipPart(const QString& path, const std::string& name);

} // namespace test_support
