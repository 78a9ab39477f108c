#pragma once

// A text table's filter expression: a text such as (PRICE > 5) AND (NAME = 'ХЛІБ') compiled once
// into the steps of its evaluation, then evaluated against the cells of one record at a time. It
// needs only the table's field names and kinds, so it stands alone.
//
// The language compares fields with numbers, quoted texts, TRUE and FALSE, and joins conditions
// with AND and OR. There is no precedence: operators apply from left to right as they are met,
// so conditions joined by AND or OR are written in parentheses. A text that is not comparisons
// joined by AND and OR (an operator without an operand, two operands in a row, unbalanced
// parentheses, nesting deeper than kMaxNesting, AND or OR joining a number or a text, a number or
// text as the whole result) is refused when it is compiled.

#include "rtl/format_settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace txt {

enum class FilterValueKind : std::uint8_t { Number, Date, Text, Boolean };

// A field a filter can name: its name as the table keeps it (upper case) and what its cells hold.
struct FilterField {
    QString name;
    FilterValueKind kind = FilterValueKind::Text;

    friend bool operator==(const FilterField&, const FilterField&) = default;
};

// The record a filter is evaluated against: the stored cell of a field (code page 1251 bytes).
class FilterRecord {
public:
    virtual std::string_view cell(int field) const = 0;

protected:
    ~FilterRecord() = default;
};

class FilterProgram {
public:
    static constexpr int kMaxNesting = 256;

    enum class Code : std::uint8_t { Field, Number, Text, True, False, Open, Compare, And, Or };
    enum class Comparison : std::uint8_t { Equal, NotEqual, Less, Greater, NotLess, NotGreater };
    // One step of the evaluation. index: the field's number (Field), the literal's (Number,
    // Text), the step after the group (Open).
    struct Step {
        Code code;
        Comparison comparison;
        std::uint32_t index;
    };

    // Compiles the text against the fields. A refused text raises rtl::DatabaseError naming the
    // filter and the table.
    FilterProgram(const QString& text, std::vector<FilterField> fields,
                  const rtl::FormatSettings& settings, const QString& tableName);

    const QString& text() const { return text_; }
    // The fields the text was compiled against.
    const std::vector<FilterField>& fields() const { return fields_; }
    // The steps the evaluation walks, and the literals they name: numbers as compared (rounded
    // to four decimals), texts as stored cells are (upper case, code page 1251).
    const std::vector<Step>& steps() const { return steps_; }
    double number(std::uint32_t index) const { return numbers_.at(index); }
    std::string_view literalText(std::uint32_t index) const { return texts_.at(index); }

    // Whether the record passes. A value that does not convert for a comparison (a text that is
    // not a number or a date) makes the parenthesised group it stands in false; outside any group
    // it raises rtl::ConversionError naming the filter, the field and the value.
    bool accepts(const FilterRecord& record) const;

private:
    struct Value;

    void compile();
    // "Фільтр «…»" with the table's name, for the messages.
    QString named() const;
    [[noreturn]] void refuse(const QString& problem, const QStringList& unknownWords) const;
    Value load(const Step& step, const FilterRecord& record) const;
    [[noreturn]] void conversionFailed(const Value& value, const QString& what) const;
    // The comparison's outcome; false in ended when the comparison ends its group false.
    bool compare(Comparison comparison, const Value& left, const Value& right, bool& ended) const;

    QString text_;
    QString tableName_;
    std::vector<FilterField> fields_;
    rtl::FormatSettings settings_;

    std::vector<Step> steps_;
    std::vector<double> numbers_;
    std::vector<std::string> texts_;
};

} // namespace txt
