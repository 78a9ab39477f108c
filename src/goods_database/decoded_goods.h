#pragma once

// A goods database's records as the goods tables would hold them, without the tables: for each
// sheet, every record's field texts in code page 1251, in file order. Writing these into the
// workbook gives the cells that loading the tables and writing them would.

#include "goods_database/record_file_load.h"
#include "goods_database/workbook_rows.h"
#include "rtl/format_settings.h"
#include "rtl/user_interaction.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace goods {

class DecodedGoods {
public:
    // Reads the file as LoadBin does, with its messages and errors; nothing after a wrong
    // signature (shown to the user).
    static std::optional<DecodedGoods>
    read(const RegisterFile& file, const rtl::FormatSettings& settings, rtl::UserInteraction& user);

    // Each sheet's records as rows for RowsToWorkbook; a source is read once.
    class Rows final : public ByteRowSource {
    public:
        int count() const override { return static_cast<int>(ends_.size()) / columns_; }
        int columns() const override { return columns_; }
        bool next() override { return ++row_ <= count(); }
        int row() const override { return row_; }
        std::string_view bytes(int column) const override;

    private:
        friend class DecodedGoods;
        explicit Rows(int columns)
            : columns_(columns) {}
        void append(const QStringList& texts);

        int columns_;
        // Every text one after another, and where each ends.
        std::string text_;
        std::vector<std::size_t> ends_;
        std::vector<char> buffer_;
        int row_ = 0;
    };

    std::array<ByteRowSource*, 3> sheets() { return {&sheets_[0], &sheets_[1], &sheets_[2]}; }

private:
    DecodedGoods();

    std::array<Rows, 3> sheets_;
};

} // namespace goods
