// Compiling a filter text in one pass from its words to the steps the evaluation walks, checked so
// that only comparisons joined by AND and OR get through.

#include "TxtTable/filter_program.h"
#include "rtl/codepage1251.h"
#include "rtl/currency.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <QStringView>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string_view>

namespace txt {

namespace {

// The characters a word (a field name, a number, a keyword) is made of; any other character ends
// it. There is no З, no Ч, no Ukrainian letter and no lower-case Cyrillic (the text is read in
// upper case).
constexpr std::u16string_view kIdentifierCharacters =
    u"'_.0123456789ABCDEFGHIJKLMNOPQRSTVUWXYZabcdefghijklmnopqrstvuwxyz"
    u"АБВГДЕЁЖИЙКЛМНОПРСТУФХЦШЩЬЪЫЭЮЯ";

// Token kinds: the keywords' positions, then what the tokenizer tells apart.
enum TokenKind : int {
    kEqual = 0,
    kGreater,
    kLess,
    kNotEqual,
    kNotLess,
    kNotGreater,
    kAnd,
    kOr,
    kTrue,
    kFalse,
    kOpen,
    kClose,
    kMinus,
    kPlus,
    kNumber,
    kField,
    kText,
    kOther,
    kNothing, // before the first token
};

constexpr std::array<std::u16string_view, 14> kKeywords = {u"=",  u">",   u"<",  u"<>",   u">=",
                                                           u"<=", u"AND", u"OR", u"TRUE", u"FALSE",
                                                           u"(",  u")",   u"-",  u"+"};

constexpr int kShownUnknownWords = 5;
constexpr qsizetype kShownWordLength = 40;

bool isIdentifierCharacter(QChar c) {
    return kIdentifierCharacters.find(c.unicode()) != std::u16string_view::npos;
}

bool isOperatorSign(QChar c) {
    return c == u'>' || c == u'<' || c == u'=';
}

// Where an operand may start, and so a sign may stand before a number.
bool startsOperand(int previous) {
    return previous == kNothing || previous == kOpen || previous == kAnd || previous == kOr ||
           (previous >= kEqual && previous <= kNotGreater);
}

// A number's exponent sign belongs to the number: "1E-3" is one word, not "1E", "-" and "3".
bool isMantissaBeforeSign(QStringView word) {
    if (word.size() < 2 || word.back() != u'E')
        return false;
    bool digit = false;
    for (const QChar c : word.chopped(1)) {
        if (c.isDigit())
            digit = true;
        else if (c != u'.')
            return false;
    }
    return digit;
}

// How a message names an operator: as it is written in a filter.
QString keywordText(int kind) {
    const std::u16string_view keyword = kKeywords[static_cast<std::size_t>(kind)];
    return QString::fromUtf16(keyword.data(), static_cast<qsizetype>(keyword.size()));
}

// The double nearest to an amount of ten-thousandths, as reading its decimal text gives it.
double amountValue(rtl::Currency amount) {
    const std::uint64_t magnitude = amount < 0
                                        ? std::uint64_t(0) - static_cast<std::uint64_t>(amount)
                                        : static_cast<std::uint64_t>(amount);
    double value = 0;
    if (magnitude < (std::uint64_t(1) << 53)) {
        // Both operands exact: the one rounding of the division is the nearest double.
        value = static_cast<double>(magnitude) / 10000.0;
    } else {
        // The magnitude itself would be rounded first (a barcode's is): round once, on the
        // doubles' own grid. Here the whole part needs 40 to 50 bits, so the grid's step is
        // 2^-shift with shift at most 13, and the ten-thousandths times 2^shift stay far within 64
        // bits.
        const std::uint64_t whole = magnitude / 10000;
        const std::uint64_t part = magnitude % 10000;
        const int shift = 53 - static_cast<int>(std::bit_width(whole));
        const std::uint64_t scaledPart = part << shift;
        std::uint64_t steps = (whole << shift) + scaledPart / 10000;
        const std::uint64_t rest = scaledPart % 10000;
        if (rest > 5000 || (rest == 5000 && steps % 2 == 1))
            ++steps;
        value = std::ldexp(static_cast<double>(steps), -shift);
    }
    return amount < 0 ? -value : value;
}

// A number word's value (the word has no sign of its own): rounded to four decimals like an
// amount, or, beyond the amounts' range, as read. Nothing when the word is no number, which a
// word too small for a double is too, though its amount would be 0.
std::optional<double> numberWord(QStringView word, bool negative) {
    const auto amount = rtl::tryTextToCurrency(word, u'.');
    if (amount && *amount != 0)
        return amountValue(negative ? -*amount : *amount);
    const auto read = rtl::tryTextToFloat(word, u'.');
    if (!read)
        return std::nullopt;
    if (amount)
        return 0.0;
    return negative ? -*read : *read;
}

FilterProgram::Comparison comparisonOf(int kind) {
    switch (kind) {
    case kNotEqual:
        return FilterProgram::Comparison::NotEqual;
    case kLess:
        return FilterProgram::Comparison::Less;
    case kGreater:
        return FilterProgram::Comparison::Greater;
    case kNotLess:
        return FilterProgram::Comparison::NotLess;
    case kNotGreater:
        return FilterProgram::Comparison::NotGreater;
    default:
        return FilterProgram::Comparison::Equal;
    }
}

bool isComparison(int kind) {
    return kind >= kEqual && kind <= kNotGreater;
}

} // namespace

FilterProgram::FilterProgram(const QString& text, std::vector<FilterField> fields,
                             const rtl::FormatSettings& settings, const QString& tableName)
    : text_(text)
    , tableName_(tableName)
    , fields_(std::move(fields))
    , settings_(settings) {
    compile();
}

void FilterProgram::refuse(const QString& problem, const QStringList& unknownWords) const {
    QString message = named() + QStringLiteral(" не прийнято: ") + problem;
    if (!unknownWords.isEmpty())
        message += QStringLiteral(" (не розпізнано: %1)").arg(unknownWords.join(u", "));
    throw rtl::DatabaseError(message);
}

void FilterProgram::compile() {
    // Words that named nothing and were left out, for the message of a refusal.
    QStringList unknownWords;
    // A text that does not tokenize is refused where that shows; a text that does but is no
    // condition is refused after the last word, so that the message names every unknown word and
    // an error of the words further on comes first.
    std::optional<QString> problem;
    const auto fail = [&](const QString& text) {
        if (!problem)
            problem = text;
    };

    // One level per open group: what it holds so far, and the operator waiting for its right
    // operand. Operators apply from left to right, so each level holds a single value.
    struct Level {
        bool hasValue = false;
        FilterValueKind kind = FilterValueKind::Boolean;
        bool hasOperator = false;
        int operatorKind = kNothing;
        std::size_t openStep = 0;
    };
    std::vector<Level> levels(1);
    const auto takeOperand = [&](FilterValueKind kind) {
        Level& level = levels.back();
        if (!level.hasValue) {
            level.hasValue = true;
            level.kind = kind;
            return;
        }
        if (level.operatorKind == kAnd || level.operatorKind == kOr) {
            if (level.kind != FilterValueKind::Boolean || kind != FilterValueKind::Boolean)
                fail(QStringLiteral("AND та OR поєднують лише умови; беріть кожну умову в "
                                    "дужки, наприклад (PRICE > 5) AND (QTY < 3)"));
        }
        level.kind = FilterValueKind::Boolean;
        level.hasOperator = false;
    };
    // Whether the operand may stand here; the caller then adds its step and takes it.
    const auto operandMayCome = [&] {
        if (problem)
            return false;
        const Level& level = levels.back();
        if (level.hasValue && !level.hasOperator) {
            fail(QStringLiteral("два операнди стоять поспіль без оператора між ними"));
            return false;
        }
        return true;
    };
    const auto operand = [&](Step step, FilterValueKind kind) {
        if (!operandMayCome())
            return;
        steps_.push_back(step);
        takeOperand(kind);
    };
    const auto openGroup = [&] {
        if (!operandMayCome())
            return;
        if (levels.size() > static_cast<std::size_t>(kMaxNesting)) {
            fail(QStringLiteral("дужки вкладено глибше ніж на %1 рівнів").arg(kMaxNesting));
            return;
        }
        steps_.push_back({Code::Open, {}, 0});
        Level inner;
        inner.openStep = steps_.size() - 1;
        levels.push_back(inner);
    };
    const auto closeGroup = [&] {
        if (problem)
            return;
        if (levels.size() == 1)
            return fail(QStringLiteral("дужка «)» нічого не закриває"));
        const Level inner = levels.back();
        if (!inner.hasValue)
            return fail(QStringLiteral("порожні дужки «()»"));
        if (inner.hasOperator)
            return fail(QStringLiteral("оператор «%1» не має правого операнда")
                            .arg(keywordText(inner.operatorKind)));
        if (inner.kind != FilterValueKind::Boolean)
            return fail(QStringLiteral("у дужках має бути умова, а не число чи текст"));
        steps_[inner.openStep].index = static_cast<std::uint32_t>(steps_.size());
        levels.pop_back();
        takeOperand(FilterValueKind::Boolean);
    };
    const auto operation = [&](int kind) {
        if (problem)
            return;
        Level& level = levels.back();
        if (!level.hasValue)
            return fail(
                QStringLiteral("оператор «%1» не має лівого операнда").arg(keywordText(kind)));
        const Step step{kind == kAnd  ? Code::And
                        : kind == kOr ? Code::Or
                                      : Code::Compare,
                        comparisonOf(kind), 0};
        if (level.hasOperator) {
            // Of two comparisons in a row the later counts: "PRICE > = 5" tests equality.
            if (!isComparison(kind) || !isComparison(level.operatorKind))
                return fail(QStringLiteral("оператори «%1» і «%2» стоять поспіль")
                                .arg(keywordText(level.operatorKind), keywordText(kind)));
            steps_.back() = step;
        } else {
            steps_.push_back(step);
        }
        level.hasOperator = true;
        level.operatorKind = kind;
    };

    // The whole text is read in upper case, quoted texts included.
    const QString upper = text_.toUpper();
    const qsizetype length = upper.size();
    qsizetype at = 0;
    int previous = kNothing;
    const auto signWithoutNumber = [&] {
        refuse(QStringLiteral("знак «%1» має стояти перед числом").arg(keywordText(previous)),
               unknownWords);
    };
    for (;;) {
        while (at < length && upper[at] == u' ')
            ++at;
        if (at == length)
            break;
        int kind = kOther;
        if (upper[at] == u'\'') {
            // Up to the next apostrophe; a text that is never closed is no empty text.
            ++at;
            const qsizetype close = upper.indexOf(u'\'', at);
            if (close < 0)
                refuse(QStringLiteral("текст у лапках не закрито апострофом"), unknownWords);
            QByteArray bytes = rtl::toCp1251(QStringView(upper).mid(at, close - at));
            at = close + 1;
            // Kept as far as a short string holds it: every byte has its character, so the
            // bytes are the cell a table would store.
            bytes.truncate(255);
            kind = kText;
            if (operandMayCome()) {
                steps_.push_back({Code::Text, {}, static_cast<std::uint32_t>(texts_.size())});
                texts_.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
                takeOperand(FilterValueKind::Text);
            }
        } else {
            const qsizetype start = at;
            if (isIdentifierCharacter(upper[at])) {
                while (at < length && isIdentifierCharacter(upper[at]))
                    ++at;
                if (at + 1 < length && (upper[at] == u'-' || upper[at] == u'+') &&
                    upper[at + 1].isDigit() &&
                    isMantissaBeforeSign(QStringView(upper).mid(start, at - start))) {
                    ++at;
                    while (at < length && isIdentifierCharacter(upper[at]))
                        ++at;
                }
            } else {
                // ">=", "<=" and "<>" are one token; a sign that ends the text never joins the one
                // before it, and nothing joins "(" or ")".
                ++at;
                while (at < length - 1 && isOperatorSign(upper[at]) && upper[at - 1] != u'(' &&
                       upper[at - 1] != u')')
                    ++at;
            }
            const QStringView token = QStringView(upper).mid(start, at - start);
            for (std::size_t keyword = 0; keyword < kKeywords.size(); ++keyword) {
                if (token == QStringView(kKeywords[keyword].data(),
                                         static_cast<qsizetype>(kKeywords[keyword].size()))) {
                    kind = static_cast<int>(keyword);
                    break;
                }
            }
            if (kind == kOther) {
                if (const auto number = numberWord(token, previous == kMinus)) {
                    kind = kNumber;
                    if (operandMayCome()) {
                        steps_.push_back(
                            {Code::Number, {}, static_cast<std::uint32_t>(numbers_.size())});
                        numbers_.push_back(*number);
                        takeOperand(FilterValueKind::Number);
                    }
                } else {
                    int field = -1;
                    for (std::size_t i = 0; i < fields_.size(); ++i) {
                        if (token.compare(fields_[i].name, Qt::CaseInsensitive) == 0) {
                            field = static_cast<int>(i);
                            break;
                        }
                    }
                    if (field >= 0) {
                        kind = kField;
                        operand({Code::Field, {}, static_cast<std::uint32_t>(field)},
                                fields_[static_cast<std::size_t>(field)].kind);
                    } else if (unknownWords.size() < kShownUnknownWords &&
                               !unknownWords.contains(token.left(kShownWordLength))) {
                        unknownWords.append(token.left(kShownWordLength).toString());
                    }
                }
            } else if (kind == kTrue || kind == kFalse) {
                operand({kind == kTrue ? Code::True : Code::False, {}, 0},
                        FilterValueKind::Boolean);
            } else if (kind == kOpen) {
                openGroup();
            } else if (kind == kClose) {
                closeGroup();
            } else if (kind <= kOr) {
                operation(kind);
            }
        }
        if (previous == kMinus || previous == kPlus) {
            if (kind != kNumber)
                signWithoutNumber();
        } else if ((kind == kMinus || kind == kPlus) && !startsOperand(previous)) {
            // A sign elsewhere would be dropped, and "5 - 3" read as "5 3": no guessing.
            previous = kind;
            signWithoutNumber();
        }
        previous = kind;
    }
    if (previous == kMinus || previous == kPlus)
        signWithoutNumber();

    if (problem)
        refuse(*problem, unknownWords);
    if (levels.size() > 1)
        refuse(QStringLiteral("дужку «(» не закрито"), unknownWords);
    const Level& whole = levels.front();
    if (!whole.hasValue)
        refuse(QStringLiteral("у ньому немає жодної умови"), unknownWords);
    if (whole.hasOperator)
        refuse(QStringLiteral("оператор «%1» не має правого операнда")
                   .arg(keywordText(whole.operatorKind)),
               unknownWords);
    if (whole.kind != FilterValueKind::Boolean)
        refuse(QStringLiteral("фільтр має бути умовою (порівнянням), а не числом чи текстом"),
               unknownWords);
    // A word dropped would change what the filter asks ("PRICE > 1E" as "PRICE >"): none is.
    if (!unknownWords.isEmpty())
        refuse(QStringLiteral("у ньому є слова, що не є ні назвою поля, ні числом, ні ключовим "
                              "словом"),
               unknownWords);
}

} // namespace txt
