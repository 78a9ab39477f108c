#pragma once

// One data row of a sheet as the converters read it: each cell tested and converted, the first
// cell that fails ending the sheet at that cell.

#include "rtl/currency.h"
#include "rtl/errors.h"
#include "rtl/format_settings.h"
#include "spreadsheet/workbook.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

namespace goods {

// A cell the conversion refuses: where it is, and why (in Ukrainian, for the list of every refused
// cell).
struct CellRefusal {
    int row = 0;
    int column = 0;
    QString reason;
};

// Thrown by a row's readers to end the row at its first rejected cell; tryConvertRow
// (sheet_converters.h) stops it there and gives the refusal back as a value. Should it ever
// travel further, its message still names the cell.
class CellRejected : public rtl::Error {
public:
    CellRejected(int cellRow, int cellColumn, QString why);

    int row;
    int column;
    QString reason;
};

// A cell whose value is written, but not as it was typed (a group 0, a flag of 1,5, a price with
// more decimals than the file keeps): the conversion takes it, the list of cells tells it.
struct CellNote {
    int column;
    QString reason;
};

class DataRow {
public:
    // lostColumns, when given, receives the columns whose text lost characters to code page 1251.
    DataRow(spreadsheet::SheetTable& table, int row, const rtl::FormatSettings& settings,
            std::vector<int>* lostColumns = nullptr)
        : table_(&table)
        , row_(row)
        , settings_(settings)
        , lostColumns_(lostColumns) {}
    // A row that is not a sheet's: the texts of a table's record, one per column (row 0 unless
    // told).
    DataRow(std::span<const QString> texts, const rtl::FormatSettings& settings, int row = 0,
            std::vector<int>* lostColumns = nullptr)
        : texts_(texts)
        , row_(row)
        , settings_(settings)
        , lostColumns_(lostColumns) {}

    // The cell's text; a cell that does not exist reads as empty text.
    QString CellText(int column) const {
        if (substituted(column))
            return substitutes_[static_cast<std::size_t>(column)];
        if (table_ == nullptr)
            return textAt(column).toString();
        return table_->CreateCell(row_, column).AsString();
    }
    // The same text without a copy for a text cell; another cell's text goes into buffer.
    QStringView CellText(int column, QString& buffer) const {
        if (substituted(column))
            return substitutes_[static_cast<std::size_t>(column)];
        if (table_ == nullptr)
            return textAt(column);
        if (const auto text = table_->TextView(row_, column))
            return *text;
        buffer = CellText(column);
        return buffer;
    }
    [[noreturn]] void reject(int column, const QString& reason) const {
        throw CellRejected(row_, column, reason);
    }
    // Notes go to the list when one is given (the check); the conversion has none.
    void setNotes(std::vector<CellNote>* notes) { notes_ = notes; }
    void note(int column, const QString& reason) const {
        if (notes_ != nullptr)
            notes_->push_back({column, reason});
    }

    // Listing every rejected cell of a row: the columns of the mask (bit n for column n) read as
    // the substitutes' texts, which pass their tests, so the row goes on past a rejected cell.
    void substitute(std::span<const QString> substitutes, std::uint64_t columns) {
        substitutes_ = substitutes;
        substitutedColumns_ = columns;
    }
    // The cell's text in code page 1251 as the register's file holds it; a character without a
    // 1251 form became "?" and the column is told to lostColumns.
    QByteArray cp1251Text(int column) const;

    // The numeric test, then the whole number within the range; a fraction, an exponent or a
    // value beyond the type is rejected at the cell too.
    std::int32_t wholeNumber(int column, std::int64_t min, std::int64_t max) const;
    std::int64_t wholeNumber64(int column, std::int64_t min, std::int64_t max) const;
    // The numeric test, then the value with four decimals read with the user's separator.
    rtl::Currency fixedPoint(int column) const;
    // The numeric test and a fixed-point value that is 0 or 1 once cut toward zero; true only
    // for exactly 1 (any other value is noted: it is written as not set).
    bool flag(int column) const;
    // A fixed-point value cut toward zero to the decimals the file keeps (2: hundredths); cut
    // digits are noted.
    std::int64_t scaledFixedPoint(int column, int decimals) const;

    const rtl::FormatSettings& settings() const { return settings_; }

private:
    QStringView numericText(int column, QString& buffer) const;
    QStringView textAt(int column) const {
        return column >= 0 && static_cast<std::size_t>(column) < texts_.size()
                   ? QStringView(texts_[static_cast<std::size_t>(column)])
                   : QStringView();
    }
    [[noreturn]] void rejectRange(int column, std::int64_t min, std::int64_t max) const;
    bool substituted(int column) const {
        return column < 64 && (substitutedColumns_ >> column & 1u) != 0 &&
               static_cast<std::size_t>(column) < substitutes_.size();
    }

    spreadsheet::SheetTable* table_ = nullptr;
    std::span<const QString> texts_;
    int row_;
    const rtl::FormatSettings& settings_;
    std::vector<int>* lostColumns_;
    std::vector<CellNote>* notes_ = nullptr;
    std::span<const QString> substitutes_;
    std::uint64_t substitutedColumns_ = 0;
};

// The reasons a cell is rejected, as the list of rejected cells words them.
namespace rejection {
QString outsideRange(const QString& min, const QString& max);
QString outsideRange(std::int64_t min, std::int64_t max);
// A fixed-point bound scaled by 10^decimals, with the user's separator.
QString scaledNumber(std::int64_t value, int decimals, QChar separator);
QString notOneOf(const QStringList& allowed);
QString longerThan(int characters);
inline const QString kNotZeroOrOne = QStringLiteral("має бути 0 або 1");
inline const QString kEmpty = QStringLiteral("порожня комірка");
// A group or discount number 0, which the file keeps as one less: read back, it is 256.
inline const QString kNumberZero =
    QStringLiteral("номер 0 каса прочитає як 256: номери груп рахуються від 1");
} // namespace rejection

} // namespace goods
