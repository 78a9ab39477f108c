// Evaluating a compiled filter against one record: the steps are walked once from left to right
// with one level per open group, so neither the nesting nor the length of a filter can exhaust the
// stack, and every jump goes forward.

#include "TxtTable/filter_program.h"

#include "TxtTable/cell_bytes.h"
#include "TxtTable/cell_conversion.h"
#include "rtl/date_time.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <optional>

namespace txt {

namespace {

// Cells and quoted texts are compared as far as a short string holds them.
constexpr std::size_t kTextLength = 255;

// Each code page 1251 byte as the character unit it becomes when upper-cased, so that texts
// compare case-insensitively (Cyrillic included) without being converted.
const std::array<char16_t, 256>& upperUnits() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> units{};
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const QString upper = rtl::fromCp1251(std::span<const char>(&c, 1)).toUpper();
            units[static_cast<std::size_t>(byte)] = upper.isEmpty() ? 0 : upper[0].unicode();
        }
        return units;
    }();
    return table;
}

int compareUpper(std::string_view a, std::string_view b) {
    const auto& units = upperUnits();
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = units[static_cast<unsigned char>(a[i])];
        const char16_t y = units[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace

struct FilterProgram::Value {
    // Kept trivial: a level is made for every open group of every evaluation.
    FilterValueKind kind;
    bool flag;
    double number;
    const char* textData;
    std::size_t textSize;
    // The field the value was read from; -1 for a literal.
    int field;

    std::string_view text() const { return {textData, textSize}; }
    double asNumber() const { return kind == FilterValueKind::Boolean ? (flag ? 1 : 0) : number; }
    static Value boolean(bool value) {
        return {FilterValueKind::Boolean, value, 0, nullptr, 0, -1};
    }
};

FilterProgram::Value FilterProgram::load(const Step& step, const FilterRecord& record) const {
    switch (step.code) {
    case Code::Number:
        return {FilterValueKind::Number, false, numbers_[step.index], nullptr, 0, -1};
    case Code::Text: {
        const std::string& text = texts_[step.index];
        return {FilterValueKind::Text, false, 0, text.data(), text.size(), -1};
    }
    case Code::True:
    case Code::False:
        return Value::boolean(step.code == Code::True);
    default:
        break;
    }
    const int field = static_cast<int>(step.index);
    std::string_view cell = record.cell(field);
    cell = cell.substr(0, std::min(cell.size(), kTextLength));
    // Each case returns a value it builds whole: a local copied out afterwards was read back in
    // wider loads than it was written with, which stalled every cell of a filter.
    const FilterValueKind kind = fields_[step.index].kind;
    switch (kind) {
    case FilterValueKind::Text:
        break;
    case FilterValueKind::Boolean: {
        const bool flag = cell.size() == 4 &&
                          std::equal(cell.begin(), cell.end(), "TRUE", [](char c, char upper) {
                              return (c >= 'a' && c <= 'z' ? c - 32 : c) == upper;
                          });
        return {kind, flag, 0, cell.data(), cell.size(), field};
    }
    case FilterValueKind::Date: {
        const auto date = convertCell(
            cell, [&](QStringView text) { return rtl::tryTextToDate(text, settings_); });
        if (!date)
            conversionFailed({kind, false, 0, cell.data(), cell.size(), field},
                             QStringLiteral("не є датою"));
        return {kind, false, *date, cell.data(), cell.size(), field};
    }
    case FilterValueKind::Number:
        // An empty or unreadable cell of a number field counts as 0.
        return {kind,        false,       cellNumber(cell, settings_.decimalSeparator).value_or(0),
                cell.data(), cell.size(), field};
    }
    return {kind, false, 0, cell.data(), cell.size(), field};
}

QString FilterProgram::named() const {
    // A long filter is cut where a message line still reads whole.
    constexpr qsizetype kShownFilterLength = 120;
    QString shown = text_.left(kShownFilterLength);
    if (shown.size() < text_.size())
        shown += u'…';
    return tableName_.isEmpty() ? QStringLiteral("Фільтр «%1»").arg(shown)
                                : QStringLiteral("Фільтр «%1» таблиці %2").arg(shown, tableName_);
}

void FilterProgram::conversionFailed(const Value& value, const QString& what) const {
    const QString where = named();
    const QString text = cellText(value.text());
    const QString subject =
        value.field >= 0 ? QStringLiteral("значення «%1» поля %2")
                               .arg(text, fields_[static_cast<std::size_t>(value.field)].name)
                         : QStringLiteral("текст «%1»").arg(text);
    throw rtl::ConversionError(QStringLiteral("%1: %2 %3").arg(where, subject, what));
}

bool FilterProgram::compare(Comparison comparison, const Value& left, const Value& right,
                            bool& ended) const {
    int order = 0;
    if (left.kind == FilterValueKind::Text && right.kind == FilterValueKind::Text) {
        order = compareUpper(left.text(), right.text());
    } else {
        double a = left.asNumber();
        double b = right.asNumber();
        // A text against another kind is read as that kind.
        if (left.kind == FilterValueKind::Text || right.kind == FilterValueKind::Text) {
            const bool textLeft = left.kind == FilterValueKind::Text;
            const Value& text = textLeft ? left : right;
            const FilterValueKind other = textLeft ? right.kind : left.kind;
            double read = 0;
            switch (other) {
            case FilterValueKind::Date: {
                const auto date = convertCell(text.text(), [&](QStringView view) {
                    return rtl::tryTextToDate(view, settings_);
                });
                if (!date)
                    conversionFailed(text, QStringLiteral("не є датою"));
                read = *date;
                break;
            }
            case FilterValueKind::Number: {
                // An empty text against a number ends its group false, whatever follows.
                if (text.textSize == 0) {
                    ended = true;
                    return false;
                }
                const auto number = cellNumber(text.text(), settings_.decimalSeparator);
                if (!number)
                    conversionFailed(text, QStringLiteral("не є числом"));
                read = *number;
                break;
            }
            case FilterValueKind::Boolean:
                read = text.textSize > 0 && text.textData[0] == 'T' ? 1 : 0;
                break;
            case FilterValueKind::Text:
                break;
            }
            (textLeft ? a : b) = read;
        }
        switch (comparison) {
        case Comparison::Equal:
            return a == b;
        case Comparison::NotEqual:
            return a != b;
        case Comparison::Less:
            return a < b;
        case Comparison::Greater:
            return a > b;
        case Comparison::NotLess:
            return a >= b;
        case Comparison::NotGreater:
            return a <= b;
        }
        return false;
    }
    switch (comparison) {
    case Comparison::Equal:
        return order == 0;
    case Comparison::NotEqual:
        return order != 0;
    case Comparison::Less:
        return order < 0;
    case Comparison::Greater:
        return order > 0;
    case Comparison::NotLess:
        return order >= 0;
    case Comparison::NotGreater:
        return order <= 0;
    }
    return false;
}

bool FilterProgram::accepts(const FilterRecord& record) const {
    // One level per open group: the value so far, the operator waiting for its right operand,
    // and the step after the group. The steps were checked when compiled: every group and the
    // whole filter end with a condition, and groups nest at most kMaxNesting deep.
    struct Level {
        Value value;
        bool hasValue;
        bool hasOperator;
        Step pending;
        std::uint32_t end;
    };
    Level levels[kMaxNesting + 1];
    std::size_t depth = 0;
    levels[0].hasValue = false;
    levels[0].hasOperator = false;
    levels[0].end = static_cast<std::uint32_t>(steps_.size());
    std::uint32_t at = 0;

    // A false value before AND makes the right operand irrelevant: it is not read.
    const auto skipsOperand = [](const Level& level) {
        return level.hasOperator && level.pending.code == Code::And && !level.value.flag;
    };
    // Puts an operand into the level; false when the level's group ended false at it.
    const auto deliver = [&](Level& level, const Value& operand) {
        if (!level.hasValue) {
            level.value = operand;
            level.hasValue = true;
            return true;
        }
        bool result = false;
        bool ended = false;
        switch (level.pending.code) {
        case Code::And:
            result = level.value.flag && operand.flag;
            break;
        case Code::Or:
            result = level.value.flag || operand.flag;
            break;
        default:
            result = compare(level.pending.comparison, level.value, operand, ended);
            break;
        }
        level.value = Value::boolean(result);
        level.hasOperator = false;
        return !ended;
    };

    for (;;) {
        Level& level = levels[depth];
        if (at >= level.end) {
            if (depth == 0)
                return level.value.flag;
            const Value group = Value::boolean(level.value.flag);
            at = level.end;
            --depth;
            // A group's value meets only AND, OR or a comparison of truth values: nothing to
            // convert, nothing that can end a group.
            deliver(levels[depth], group);
            continue;
        }
        const Step& step = steps_[at];
        switch (step.code) {
        case Code::Compare:
        case Code::And:
        case Code::Or:
            level.hasOperator = true;
            level.pending = step;
            ++at;
            break;
        case Code::Open:
            if (skipsOperand(level)) {
                level.hasOperator = false;
                at = step.index;
                break;
            }
            ++depth;
            levels[depth].hasValue = false;
            levels[depth].hasOperator = false;
            levels[depth].end = step.index;
            ++at;
            break;
        default:
            ++at;
            if (skipsOperand(level)) {
                level.hasOperator = false;
                break;
            }
            try {
                if (!deliver(level, load(step, record))) {
                    level.value = Value::boolean(false);
                    at = level.end;
                }
            } catch (const rtl::ConversionError&) {
                // Inside parentheses a value that does not convert makes the group false.
                if (depth == 0)
                    throw;
                level.value = Value::boolean(false);
                level.hasValue = true;
                at = level.end;
            }
            break;
        }
    }
}

} // namespace txt
