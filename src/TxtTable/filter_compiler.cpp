// Compiling a filter text: the tokenizer, the compiled text of operation letters, and the steps
// the evaluation walks, checked so that only comparisons joined by AND and OR get through.

#include "TxtTable/filter_program.h"
#include "rtl/codepage1251.h"
#include "rtl/currency.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <QStringView>
#include <array>
#include <charconv>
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

// The operation letter of each kind.
constexpr std::u16string_view kLetters = u"B><\"!?AOtf()-+DFSN";

constexpr qsizetype kShownFilterLength = 120;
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

bool isComparisonLetter(QChar c) {
    return c == u'B' || c == u'>' || c == u'<' || c == u'"' || c == u'!' || c == u'?';
}

// How a message names an operator letter: as it is written in a filter.
QString operatorName(QChar letter) {
    const auto at = kLetters.find(letter.unicode());
    return at < kKeywords.size() ? QString::fromUtf16(kKeywords[at].data(),
                                                      static_cast<qsizetype>(kKeywords[at].size()))
                                 : QString(letter);
}

// A number beyond the currency range keeps its double, in its shortest exact text.
QString doubleText(double value, const rtl::FormatSettings& settings) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
    text.replace(u'.', settings.decimalSeparator);
    return text;
}

} // namespace

FilterProgram::FilterProgram(const QString& text, std::vector<FilterField> fields,
                             const rtl::FormatSettings& settings, const QString& tableName)
    : text_(text)
    , tableName_(tableName)
    , fields_(std::move(fields))
    , settings_(settings) {
    compile(settings);
    buildSteps(settings);
}

void FilterProgram::refuse(const QString& problem) const {
    QString shown = text_.left(kShownFilterLength);
    if (shown.size() < text_.size())
        shown += u'…';
    QString message = tableName_.isEmpty()
                          ? QStringLiteral("Фільтр «%1» не прийнято: %2").arg(shown, problem)
                          : QStringLiteral("Фільтр «%1» таблиці %2 не прийнято: %3")
                                .arg(shown, tableName_, problem);
    if (!unknownWords_.isEmpty())
        message += QStringLiteral(" (не розпізнано: %1)").arg(unknownWords_.join(u", "));
    throw rtl::DatabaseError(message);
}

void FilterProgram::compile(const rtl::FormatSettings& settings) {
    // The whole text is read in upper case, quoted texts included.
    const QString upper = text_.toUpper();
    const qsizetype length = upper.size();
    qsizetype at = 0;
    int previous = kNothing;
    const auto signWithoutNumber = [&] {
        refuse(QStringLiteral("знак «%1» має стояти перед числом")
                   .arg(operatorName(kLetters[static_cast<std::size_t>(previous)])));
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
                refuse(QStringLiteral("текст у лапках не закрито апострофом"));
            const QString quoted = upper.mid(at, close - at);
            at = close + 1;
            QByteArray bytes = rtl::toCp1251(quoted);
            bytes.truncate(255);
            const QString stored = rtl::fromCp1251(
                std::span<const char>(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            compiled_ += u'S';
            compiled_ += QChar(static_cast<char16_t>(stored.size()));
            compiled_ += stored;
            kind = kText;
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
                int field = -1;
                if (const auto number = rtl::tryTextToFloat(token, u'.')) {
                    kind = kNumber;
                    const bool negative = previous == kMinus;
                    QString numberText;
                    if (const auto rounded = rtl::tryTextToCurrency(token, u'.'))
                        numberText = rtl::currencyToText(negative ? -*rounded : *rounded, settings);
                    else
                        numberText = doubleText(negative ? -*number : *number, settings);
                    compiled_ += u'D';
                    compiled_ += QChar(static_cast<char16_t>(numberText.size()));
                    compiled_ += numberText;
                } else {
                    for (std::size_t i = 0; i < fields_.size(); ++i) {
                        if (token.compare(fields_[i].name, Qt::CaseInsensitive) == 0) {
                            field = static_cast<int>(i);
                            break;
                        }
                    }
                    if (field >= 0) {
                        kind = kField;
                        compiled_ += u'F';
                        compiled_ += QChar(char16_t{1});
                        compiled_ += QChar(static_cast<char16_t>(field));
                    } else if (unknownWords_.size() < kShownUnknownWords &&
                               !unknownWords_.contains(token.left(kShownWordLength))) {
                        unknownWords_.append(token.left(kShownWordLength).toString());
                    }
                }
            } else if (kind <= kClose) {
                compiled_ += QChar(kLetters[static_cast<std::size_t>(kind)]);
                if (kind == kAnd)
                    operators_ += u'A';
                else if (kind == kOr)
                    operators_ += u'O';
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
}

void FilterProgram::buildSteps(const rtl::FormatSettings& settings) {
    // One level per open group: what it holds so far, and the operator waiting for its right
    // operand. Operators apply from left to right, so each level holds a single value.
    struct Level {
        bool hasValue = false;
        FilterValueKind kind = FilterValueKind::Boolean;
        bool hasOperator = false;
        QChar operatorLetter;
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
        if (level.operatorLetter == u'A' || level.operatorLetter == u'O') {
            if (level.kind != FilterValueKind::Boolean || kind != FilterValueKind::Boolean)
                refuse(QStringLiteral("AND та OR поєднують лише умови; беріть кожну умову в "
                                      "дужки, наприклад (PRICE > 5) AND (QTY < 3)"));
        }
        level.kind = FilterValueKind::Boolean;
        level.hasOperator = false;
    };
    const auto operandArrives = [&](const Step& step, FilterValueKind kind) {
        const Level& level = levels.back();
        if (level.hasValue && !level.hasOperator)
            refuse(QStringLiteral("два операнди стоять поспіль без оператора між ними"));
        steps_.push_back(step);
        takeOperand(kind);
    };
    const auto payload = [&](qsizetype at) {
        // The count of units after the letter, then that many units: within the compiled text.
        if (at + 1 >= compiled_.size())
            refuse(QStringLiteral("внутрішня помилка компіляції"));
        const qsizetype count = compiled_[at + 1].unicode();
        if (at + 2 + count > compiled_.size())
            refuse(QStringLiteral("внутрішня помилка компіляції"));
        return QStringView(compiled_).mid(at + 2, count);
    };

    qsizetype at = 0;
    while (at < compiled_.size()) {
        const QChar letter = compiled_[at];
        switch (letter.unicode()) {
        case u'F': {
            const QStringView units = payload(at);
            if (units.size() != 1 || units[0].unicode() >= fields_.size())
                refuse(QStringLiteral("внутрішня помилка компіляції"));
            const std::uint32_t field = units[0].unicode();
            operandArrives({Code::Field, {}, field}, fields_[field].kind);
            at += 3;
            break;
        }
        case u'D': {
            const QStringView units = payload(at);
            const auto number = rtl::tryTextToFloat(units, settings.decimalSeparator);
            if (!number)
                refuse(QStringLiteral("внутрішня помилка компіляції"));
            operandArrives({Code::Number, {}, static_cast<std::uint32_t>(numbers_.size())},
                           FilterValueKind::Number);
            numbers_.push_back(*number);
            at += 2 + units.size();
            break;
        }
        case u'S': {
            const QStringView units = payload(at);
            const QByteArray bytes = rtl::toCp1251(units);
            operandArrives({Code::Text, {}, static_cast<std::uint32_t>(texts_.size())},
                           FilterValueKind::Text);
            texts_.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            at += 2 + units.size();
            break;
        }
        case u't':
        case u'f':
            operandArrives({letter == u't' ? Code::True : Code::False, {}, 0},
                           FilterValueKind::Boolean);
            ++at;
            break;
        case u'(': {
            const Level& level = levels.back();
            if (level.hasValue && !level.hasOperator)
                refuse(QStringLiteral("два операнди стоять поспіль без оператора між ними"));
            if (levels.size() > static_cast<std::size_t>(kMaxNesting))
                refuse(QStringLiteral("дужки вкладено глибше ніж на %1 рівнів").arg(kMaxNesting));
            steps_.push_back({Code::Open, {}, 0});
            Level inner;
            inner.openStep = steps_.size() - 1;
            levels.push_back(inner);
            ++at;
            break;
        }
        case u')': {
            if (levels.size() == 1)
                refuse(QStringLiteral("дужка «)» нічого не закриває"));
            const Level inner = levels.back();
            if (!inner.hasValue)
                refuse(QStringLiteral("порожні дужки «()»"));
            if (inner.hasOperator)
                refuse(QStringLiteral("оператор «%1» не має правого операнда")
                           .arg(operatorName(inner.operatorLetter)));
            if (inner.kind != FilterValueKind::Boolean)
                refuse(QStringLiteral("у дужках має бути умова, а не число чи текст"));
            steps_[inner.openStep].index = static_cast<std::uint32_t>(steps_.size());
            levels.pop_back();
            takeOperand(FilterValueKind::Boolean);
            ++at;
            break;
        }
        default: {
            Level& level = levels.back();
            const bool comparison = isComparisonLetter(letter);
            if (!comparison && letter != u'A' && letter != u'O')
                refuse(QStringLiteral("внутрішня помилка компіляції"));
            if (!level.hasValue)
                refuse(QStringLiteral("оператор «%1» не має лівого операнда")
                           .arg(operatorName(letter)));
            Step step{Code::Compare, {}, 0};
            if (letter == u'A')
                step.code = Code::And;
            else if (letter == u'O')
                step.code = Code::Or;
            else
                step.comparison = static_cast<Comparison>(
                    QStringView(u"B\"<>!?").indexOf(letter)); // in Comparison's order
            if (level.hasOperator) {
                // Of two comparisons in a row the later counts: "PRICE > = 5" tests equality.
                if (!comparison || !isComparisonLetter(level.operatorLetter))
                    refuse(QStringLiteral("оператори «%1» і «%2» стоять поспіль")
                               .arg(operatorName(level.operatorLetter), operatorName(letter)));
                steps_.back() = step;
            } else {
                steps_.push_back(step);
            }
            level.hasOperator = true;
            level.operatorLetter = letter;
            ++at;
            break;
        }
        }
    }
    if (levels.size() > 1)
        refuse(QStringLiteral("дужку «(» не закрито"));
    const Level& whole = levels.front();
    if (!whole.hasValue)
        refuse(QStringLiteral("у ньому немає жодної умови"));
    if (whole.hasOperator)
        refuse(QStringLiteral("оператор «%1» не має правого операнда")
                   .arg(operatorName(whole.operatorLetter)));
    if (whole.kind != FilterValueKind::Boolean)
        refuse(QStringLiteral("фільтр має бути умовою (порівнянням), а не числом чи текстом"));
    // A word dropped would change what the filter asks ("PRICE > 1E" as "PRICE >"): none is.
    if (!unknownWords_.isEmpty())
        refuse(QStringLiteral("у ньому є слова, що не є ні назвою поля, ні числом, ні ключовим "
                              "словом"));
}

} // namespace txt
