#pragma once

// Loading a goods database file into the goods tables ("Вiдкрити BIN", and the second half of
// "Вiдкрити XLS").

#include "goods_database/goods_tables.h"
#include "goods_database/record_decoding.h"
#include "goods_database/record_file_load.h"
#include "goods_database/sheet_converters.h"
#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

#include <QString>
#include <functional>

namespace goods {

// The open dialog's filter for goods databases and sales reports alike.
inline const QString kBinFilter = QStringLiteral("bin files|*.bin");

// Empties the three tables (in storage order) and fills them with the file's records, one row
// per record in file order (in the frame of record_file_load.h). A wrong magic is shown to the user
// and gives false, the tables left empty. On success EditModeOn runs (when given) and the tables
// are written into the workbook (when given). A file that cannot be read or ends inside a record
// raises rtl::IoError, a damaged one rtl::FileFormatError, both naming the file; rows read before
// stay. The tables' controls are enabled again on every path.
// A file of more than 75,000 goods raises rtl::FileFormatError naming it, the first 75,000 kept.
bool LoadBin(const QString& FileName, GoodsTables& tables, rtl::UserInteraction& user,
             const std::function<void()>& EditModeOn = {},
             spreadsheet::Workbook* workbook = nullptr);
// The same for a file already read (readRegisterFile, or standard input).
bool LoadBin(const RegisterFile& file, GoodsTables& tables, rtl::UserInteraction& user,
             const std::function<void()>& EditModeOn = {},
             spreadsheet::Workbook* workbook = nullptr);

// What LoadBin does with the records of a goods database in load, without the tables: each
// record of a table's kind decoded into its texts (in the table's field order) and given to take,
// other records passed over. The same errors as LoadBin; a wrong signature is told by the caller.
using DecodedRecordSink = std::function<void(SheetKind kind, const QStringList& texts)>;
RecordsRead ReadGoodsDatabaseRecords(RecordFileLoad& load, const QString& fileName,
                                     const rtl::FormatSettings& settings,
                                     rtl::UserInteraction& user, const DecodedRecordSink& take);

} // namespace goods
