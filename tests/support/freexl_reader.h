#pragma once

// Reads an .xls file with FreeXL, an independent reader, to check what our writer wrote.

#include <QString>
#include <vector>

namespace test_support {

struct FreexlSheet {
    QString name;
    std::vector<std::vector<QString>> rows; // texts as FreeXL reports them; empty for no cell
};

// Throws std::runtime_error when FreeXL cannot open the file.
std::vector<FreexlSheet> readWithFreexl(const QString& path);

} // namespace test_support
