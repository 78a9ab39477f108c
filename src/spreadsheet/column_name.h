#pragma once

// The letters a spreadsheet shows above a column: A … Z, AA … ZZ, AAA ….

#include <QString>

namespace spreadsheet {

// column counts from 0; a negative column has no name.
QString columnName(int column);

} // namespace spreadsheet
