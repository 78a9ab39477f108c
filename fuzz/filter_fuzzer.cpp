// The filter text a person types: compiled, then evaluated against records of every kind of
// field, alone and as a table's filter together with an order and a range. A refused text or a
// value that does not convert is an error of the run time; anything else is a finding, and so is
// a table whose walk, record count and views disagree, or that shows other records than the
// filter accepts.

#include "TxtTable/filter_program.h"
#include "TxtTable/text_table.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

const QString kFields = QStringLiteral("NUM;PRICE;DAY;FLAG;NAME;ЦЕНА;");
const QString kTypes = QStringLiteral("IFDBSS");

// Empty cells, texts that are no number or date, Cyrillic, a parenthesis, a quote and a text
// longer than a short string, so that every conversion and cut is reached.
const std::array<std::array<const char*, 6>, 7> kRows = {{
    {"1", "2,5", "01.02.2024", "TRUE", "Хліб", "12"},
    {"-3", "100", "31.12.2023", "false", "молоко (1 л)", "abc"},
    {"", "", "", "", "", ""},
    {"7", "0,0001", "15.01.2024", "True", "'quoted' )", "-0,5"},
    {"x", "1E5", "1", "T",
     "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"
     "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"
     "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"
     "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
     "2024"},
    {"2147483647", "-1,5", "29.02.2024", "", "ЇЖАК", "01.02.2024"},
    {"9999999999999", "3,0", "01.02.2024", "TRUE", "хліб", "3"},
}};

constexpr std::array kIndexes = {"", "NUM", "PRICE", "DAY", "NAME", "NAME;NUM", "FLAG"};

struct Cells final : txt::FilterRecord {
    std::vector<std::string> bytes;
    std::string_view cell(int field) const override {
        return field >= 0 && static_cast<std::size_t>(field) < bytes.size()
                   ? std::string_view(bytes[static_cast<std::size_t>(field)])
                   : std::string_view();
    }
};

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

// The walk, the count and the views must tell the same records.
void checkConsistent(txt::TTextTable& table) {
    std::vector<db::TRecordId> walked;
    for (table.First(); !table.Eof(); table.Next()) {
        const int row = table.ActiveRow();
        walked.push_back(table.ViewRecordId(row));
        if (row != static_cast<int>(walked.size()) - 1)
            finding("the active record's view row is not its place in the walk");
    }
    if (static_cast<int>(walked.size()) != table.RecordCount())
        finding("RecordCount differs from the records a walk visits");
    if (table.ViewRowCount() != table.RecordCount())
        finding("ViewRowCount differs from RecordCount");
    for (int row = 0; row < table.ViewRowCount(); ++row) {
        if (table.ViewRecordId(row) != walked[static_cast<std::size_t>(row)])
            finding("a view row holds another record than the walk");
        if (table.ViewRowOfRecordId(walked[static_cast<std::size_t>(row)]) != row)
            finding("a record's view row does not lead back to it");
        for (int field = 0; field < table.Fields().Count(); ++field)
            table.ViewText(row, table.Fields()[field]);
    }
}

void exercise(const QString& text, std::uint8_t control) {
    static const rtl::FormatSettings settings =
        rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
    txt::TTextTable table(QStringLiteral("T"), settings);
    table.SetFilDS(kFields);
    table.SetFieldTypes(kTypes);
    table.SetFieldSizes(QStringLiteral("20;;;;400;"));
    table.SetNoFillEmpty(true);
    table.SetAutoSum((control & 0x04) != 0);
    table.Open();
    table.SetIndexFieldNames(QString());
    for (const auto& row : kRows) {
        table.Append();
        for (int field = 0; field < 6; ++field)
            table.Fields()[field].SetAsString(rtl::fromCp1251(
                std::span<const char>(row[static_cast<std::size_t>(field)],
                                      std::strlen(row[static_cast<std::size_t>(field)]))));
        table.Post();
    }
    // A key that does not convert leaves the order as far as sorting got.
    try {
        table.SetIndexFieldNames(QString::fromLatin1(kIndexes[control % kIndexes.size()]));
    } catch (const rtl::Error&) {
    }

    // The program alone, on every record.
    std::vector<txt::FilterField> fields;
    for (int field = 0; field < 6; ++field) {
        const db::ValueKind kind = db::valueKindOf(field == 0   ? db::TFieldType::ftInteger
                                                   : field == 1 ? db::TFieldType::ftFloat
                                                   : field == 2 ? db::TFieldType::ftDateTime
                                                   : field == 3 ? db::TFieldType::ftBoolean
                                                                : db::TFieldType::ftString);
        fields.push_back({table.Fields()[field].FieldName(),
                          kind == db::ValueKind::Integer || kind == db::ValueKind::Float
                              ? txt::FilterValueKind::Number
                          : kind == db::ValueKind::Date    ? txt::FilterValueKind::Date
                          : kind == db::ValueKind::Boolean ? txt::FilterValueKind::Boolean
                                                           : txt::FilterValueKind::Text});
    }
    int accepted = 0;
    bool raised = false;
    try {
        const txt::FilterProgram program(text, fields, settings, QStringLiteral("T"));
        if (program.steps().empty())
            finding("an accepted filter compiled to nothing");
        for (int row = 0; row < table.Data().RowCount(); ++row) {
            Cells cells;
            for (int field = 0; field < 6; ++field)
                cells.bytes.emplace_back(table.Data().CellBytes(field, row));
            try {
                accepted += program.accepts(cells) ? 1 : 0;
            } catch (const rtl::ConversionError&) {
                raised = true;
            }
        }
    } catch (const rtl::DatabaseError&) {
        // Refused: the table must refuse it too, but for the empty text, which switches off.
        if (text.isEmpty())
            return;
        try {
            table.SetFilter(text);
        } catch (const rtl::DatabaseError&) {
            return;
        }
        finding("the table took a filter the program refused");
    }

    // As the table's filter: the same records.
    table.SetFilter(text);
    try {
        table.SetFiltered(true);
    } catch (const rtl::ConversionError&) {
        if (!raised)
            finding("switching the filter on raised where no record did");
        return;
    }
    if (raised)
        finding("switching the filter on took a filter that raises on a record");
    if (table.RecordCount() != accepted)
        finding("the table shows other records than the filter accepts");
    checkConsistent(table);

    // With a range on the index field.
    if ((control & 0x10) != 0 && table.SortIndex() >= 0) {
        const std::array<txt::TVarRec, 1> low{QStringLiteral("1")};
        const std::array<txt::TVarRec, 1> high{(control & 0x20) != 0 ? QStringLiteral("Я")
                                                                     : QStringLiteral("5")};
        try {
            table.SetRange(low, high);
        } catch (const rtl::Error&) {
        }
        checkConsistent(table);
    }
    try {
        table.Recalcall();
        table.RecalcR2();
    } catch (const rtl::Error&) {
    }
    // Editing while records are hidden: an edit, an insert and a delete.
    try {
        table.First();
        if (!table.Eof()) {
            table.Edit();
            table.Fields()[(control >> 6) % 6].SetAsString(QStringLiteral("5"));
            table.Post();
        }
        checkConsistent(table);
        table.Append();
        table.Fields()[0].SetAsString(QStringLiteral("4"));
        table.Fields()[4].SetAsString(QStringLiteral("Хліб"));
        table.Post();
        checkConsistent(table);
        table.First();
        if (!table.Eof())
            table.Delete();
        checkConsistent(table);
    } catch (const rtl::Error&) {
        table.Cancel();
    }
    table.CancelRange();
    checkConsistent(table);
    table.revers();
    checkConsistent(table);
    table.SetFiltered(false);
    checkConsistent(table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    const auto* text = reinterpret_cast<const char*>(data + 1);
    // Typed text: as UTF-8, or as code page 1251 bytes, which reach every Cyrillic letter.
    const QString filter = (control & 0x08) != 0
                               ? rtl::fromCp1251(std::span<const char>(text, size - 1))
                               : QString::fromUtf8(text, static_cast<qsizetype>(size - 1));
    try {
        exercise(filter, control);
    } catch (const rtl::Error&) {
    }
    return 0;
}
