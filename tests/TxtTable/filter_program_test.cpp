// The filter program alone: the steps it makes of a filter, how it reads words, and how it
// evaluates records, without a table.

#include "TxtTable/cell_conversion.h"
#include "TxtTable/filter_program.h"
#include "rtl/codepage1251.h"
#include "rtl/currency.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"
#include "table_helpers.h"

#include <bit>
#include <charconv>
#include <gtest/gtest.h>
#include <random>

namespace {

using Kind = txt::FilterValueKind;

struct Record final : txt::FilterRecord {
    std::vector<QByteArray> cells;
    std::string_view cell(int field) const override {
        const QByteArray& bytes = cells.at(static_cast<std::size_t>(field));
        return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
    }
};

Record record(const QStringList& texts) {
    Record result;
    for (const QString& text : texts)
        result.cells.push_back(rtl::toCp1251(text));
    return result;
}

txt::FilterProgram compile(const QString& text, std::vector<txt::FilterField> fields) {
    return txt::FilterProgram(text, std::move(fields), test::commaSettings(), QStringLiteral("T"));
}

// The steps of a compiled filter as words: fields by name, literals by value (a number in its
// shortest exact text), each group in the parentheses its jump makes.
QString shown(const txt::FilterProgram& program) {
    using Code = txt::FilterProgram::Code;
    static const char* const comparisons[] = {"=", "<>", "<", ">", ">=", "<="};
    QStringList words;
    std::vector<std::uint32_t> ends;
    const auto& steps = program.steps();
    for (std::uint32_t at = 0; at <= steps.size(); ++at) {
        for (; !ends.empty() && ends.back() == at; ends.pop_back())
            words.append(QStringLiteral(")"));
        if (at == steps.size())
            break;
        const auto& step = steps[at];
        switch (step.code) {
        case Code::Field:
            words.append(program.fields().at(step.index).name);
            break;
        case Code::Number: {
            char buffer[64];
            const auto end =
                std::to_chars(buffer, buffer + sizeof buffer, program.number(step.index));
            words.append(QString::fromLatin1(buffer, end.ptr - buffer));
            break;
        }
        case Code::Text:
            words.append(u'\'' + txt::cellText(program.literalText(step.index)) + u'\'');
            break;
        case Code::True:
            words.append(QStringLiteral("TRUE"));
            break;
        case Code::False:
            words.append(QStringLiteral("FALSE"));
            break;
        case Code::Open:
            words.append(QStringLiteral("("));
            ends.push_back(step.index);
            break;
        case Code::Compare:
            words.append(QString::fromLatin1(comparisons[static_cast<int>(step.comparison)]));
            break;
        case Code::And:
            words.append(QStringLiteral("AND"));
            break;
        case Code::Or:
            words.append(QStringLiteral("OR"));
            break;
        }
    }
    return words.join(u' ');
}

TEST(FilterProgram, CompilesToStepsWithTheirOperands) {
    std::vector<txt::FilterField> goods;
    for (const char* name : {"GROUP", "TCOD", "PARTNOM", "NNOM", "TAX", "VES", "CONTR", "ZAPRET",
                             "ATTRIBUTES", "BALANCE", "PRICE", "DISCOUNT", "UKTZED", "NAME"})
        goods.push_back({QString::fromLatin1(name), Kind::Number});
    goods.back().kind = Kind::Text;

    struct Case {
        const char* filter;
        const char* steps;
    };
    const Case cases[] = {
        {"PRICE > 5", "PRICE > 5"},
        // Numbers rounded to four decimals.
        {"price>=-1.23456", "PRICE >= -1.2346"},
        {"PRICE < 0.00005", "PRICE < 0"},
        {"PRICE <= 1E3", "PRICE <= 1000"},
        {"NAME <> 'a)'", "NAME <> 'A)'"},
        {"(GROUP = 1) AND (TAX = TRUE) OR FALSE", "( GROUP = 1 ) AND ( TAX = TRUE ) OR FALSE"},
        // A plus leaves nothing behind; an exponent's sign belongs to its number.
        {"PRICE > +5", "PRICE > 5"},
        {"PRICE > 1E-3", "PRICE > 0.001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(compile(QString::fromUtf8(c.filter), goods)), QString::fromUtf8(c.steps))
            << c.filter;

    const auto program = compile(QStringLiteral("(GROUP = 1) AND (TAX = 2) OR (NNOM = 3) and "
                                                "(VES = 4)"),
                                 goods);
    EXPECT_EQ(shown(program), QStringLiteral("( GROUP = 1 ) AND ( TAX = 2 ) OR ( NNOM = 3 ) AND "
                                             "( VES = 4 )"));

    // A quoted text keeps at most 255 characters.
    const auto quoted = compile("NAME = '" + QString(300, u'я') + "'", goods);
    ASSERT_EQ(quoted.steps().size(), 3u);
    ASSERT_EQ(quoted.steps()[2].code, txt::FilterProgram::Code::Text);
    EXPECT_EQ(quoted.literalText(quoted.steps()[2].index), std::string(255, '\xDF'));
}

TEST(FilterProgram, ReadsNumberWordsAsTheirAmountsTextReads) {
    // A number word is the double its amount's text (four decimals, the user's separator) reads
    // as; beyond the amounts' range, the double the word reads as.
    const std::vector<txt::FilterField> fields{{QStringLiteral("QTY"), Kind::Number}};
    const auto settings = test::commaSettings();
    std::vector<std::string> words = {"0",
                                      "0.00005",
                                      "0.00015",
                                      "1.23456",
                                      "1E-3",
                                      "1E+3",
                                      "1.5E-4",
                                      "12E-99999",
                                      "4820000000012",
                                      "48200000000123.45675",
                                      "900719925474.0993",
                                      "922337203685477.5807",
                                      "922337203685477.5808",
                                      "922337203685477.58075",
                                      "1E15",
                                      "123456789012345678901234567890",
                                      "1.7976931348623157E308",
                                      "1E309",
                                      "5E-324"};
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 20000; ++i) {
        // Around 2^53 ten-thousandths and up to the amounts' end, where a double no longer holds
        // every amount.
        const std::uint64_t units = (std::uint64_t(1) << 52) + random() % (std::uint64_t(1) << 62);
        const std::string digits = std::to_string(units);
        const std::size_t whole = digits.size() - 4;
        words.push_back(digits.substr(0, whole) + '.' + digits.substr(whole) +
                        static_cast<char>('0' + random() % 10));
    }
    for (const std::string& word : words) {
        for (const bool negative : {false, true}) {
            const QString text = QString::fromLatin1(word);
            QString filter = QStringLiteral("QTY = ");
            if (negative)
                filter += u'-';
            filter += text;
            const auto read = rtl::tryTextToFloat(text, u'.');
            if (!read) {
                // Beyond a double: no number, and no other word either.
                EXPECT_THROW(compile(filter, fields), rtl::DatabaseError) << word;
                continue;
            }
            double expected = negative ? -*read : *read;
            if (const auto amount = rtl::tryTextToCurrency(text, u'.')) {
                const auto fromText = rtl::tryTextToFloat(
                    rtl::currencyToText(negative ? -*amount : *amount, settings),
                    settings.decimalSeparator);
                ASSERT_TRUE(fromText) << word;
                expected = *fromText;
            }
            const auto program = compile(filter, fields);
            ASSERT_EQ(program.steps().size(), 3u) << word;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(program.number(program.steps()[2].index)),
                      std::bit_cast<std::uint64_t>(expected))
                << (negative ? "-" : "") << word;
        }
    }
}

TEST(FilterProgram, ReadsWordsOfItsOwnCharacters) {
    const std::vector<txt::FilterField> fields{{QStringLiteral("НАЗВА"), Kind::Text},
                                               {QStringLiteral("QTY"), Kind::Number}};
    // З is not a character of words: the name splits and names nothing.
    try {
        compile(QStringLiteral("назва = 'X'"), fields);
        ADD_FAILURE() << "a name with З was read";
    } catch (const rtl::DatabaseError& error) {
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("(не розпізнано: НА, З, ВА)")))
            << error.message().toStdString();
    }
    // A sign that ends the text never joins the one before it.
    try {
        compile(QStringLiteral("QTY >="), fields);
        ADD_FAILURE() << "a filter ending in an operator was taken";
    } catch (const rtl::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("оператор «=» не має правого")))
            << error.message().toStdString();
    }
    EXPECT_EQ(shown(compile(QStringLiteral("QTY>=5"), fields)), QStringLiteral("QTY >= 5"));
    EXPECT_EQ(shown(compile(QStringLiteral("(QTY=5)"), fields)), QStringLiteral("( QTY = 5 )"));
}

TEST(FilterProgram, EvaluatesConversionsAndGroups) {
    const std::vector<txt::FilterField> fields{{QStringLiteral("TEXT"), Kind::Text},
                                               {QStringLiteral("QTY"), Kind::Number},
                                               {QStringLiteral("DAY"), Kind::Date},
                                               {QStringLiteral("FLAG"), Kind::Boolean}};
    struct Case {
        const char* filter;
        QStringList cells;
        bool accepted;
    };
    const Case cases[] = {
        // A text against a number is read with the user's separator.
        {"TEXT > 12", {"12,5", "", "01.01.2024", ""}, true},
        {"TEXT < 12", {"12,5", "", "01.01.2024", ""}, false},
        // An unreadable number cell counts as 0; an empty one too.
        {"QTY = 0", {"", "x", "01.01.2024", ""}, true},
        {"QTY = 0", {"", "", "01.01.2024", ""}, true},
        // An empty text against a number ends its group false, whatever follows in it.
        {"(TEXT > 1) OR (QTY = 0)", {"", "", "01.01.2024", ""}, true},
        {"TEXT > 1 = FALSE", {"", "", "01.01.2024", ""}, false},
        {"TEXT > 1 = FALSE", {"0", "", "01.01.2024", ""}, true},
        // A text that is no date makes the group it stands in false, and only that one.
        {"(DAY > 'x' OR (QTY = 1))", {"", "1", "01.01.2024", ""}, false},
        {"(DAY > 'x' OR (QTY = 1)) OR (QTY = 1)", {"", "1", "01.01.2024", ""}, true},
        {"((DAY > 'x') OR (QTY = 1))", {"", "1", "01.01.2024", ""}, true},
        // Dates compare as dates, not as texts.
        {"DAY < '02.01.2024'", {"", "", "31.12.2023", ""}, true},
        // A text against TRUE: whether it begins with the capital T.
        {"TEXT = TRUE", {"Так", "", "01.01.2024", ""}, false},
        {"TEXT = TRUE", {"TAK", "", "01.01.2024", ""}, true},
        // Upper case by the letters' own rules, Ukrainian and Cyrillic alike.
        {"TEXT = 'ґанок їжака'", {"ҐАНОК ЇЖАКА", "", "01.01.2024", ""}, true},
        {"TEXT < 'Б'", {"а", "", "01.01.2024", ""}, true},
        // A false value before AND leaves the right operand unread.
        {"(QTY = 1) AND (DAY > 'x')", {"", "2", "01.01.2024", ""}, false},
        // Booleans compare as 0 and 1.
        {"(QTY = 1) < TRUE", {"", "2", "01.01.2024", ""}, true},
    };
    for (const Case& c : cases) {
        const auto program = compile(QString::fromUtf8(c.filter), fields);
        EXPECT_EQ(program.accepts(record(c.cells)), c.accepted) << c.filter;
    }

    // Outside a group the error reaches the caller, naming the value.
    const auto dates = compile(QStringLiteral("DAY > '01.01.2024'"), fields);
    try {
        dates.accepts(record({"", "", "1", ""}));
        ADD_FAILURE() << "an unreadable date was compared";
    } catch (const rtl::ConversionError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Фільтр «DAY > '01.01.2024'» таблиці T: значення «1» поля DAY "
                                 "не є датою"));
    }
}

TEST(FilterProgram, EvaluatesLongAndDeepFiltersWithoutRecursion) {
    const std::vector<txt::FilterField> fields{{QStringLiteral("QTY"), Kind::Number}};
    // 256 groups deep, around a parenthesis in quotes that must not close any of them.
    QString deep = QString(256, u'(') + "QTY = 5" + QString(256, u')');
    const auto program = compile(deep, fields);
    EXPECT_TRUE(program.accepts(record({"5"})));
    EXPECT_FALSE(program.accepts(record({"6"})));

    // Ten thousand conditions joined by OR: the last one decides.
    QString many = QStringLiteral("(QTY = 0)");
    for (int i = 1; i < 10000; ++i)
        many += QStringLiteral(" OR (QTY = %1)").arg(i);
    const auto wide = compile(many, fields);
    EXPECT_TRUE(wide.accepts(record({"9999"})));
    EXPECT_FALSE(wide.accepts(record({"10000"})));
}

TEST(FilterProgram, ReadsCellNumbersAndAmountsAsTheGeneralReadingsDo) {
    std::vector<std::string> texts = {"",
                                      "-",
                                      "+",
                                      ".",
                                      ",",
                                      "5,",
                                      ",5",
                                      "-0",
                                      "+7",
                                      "1e5",
                                      "1,5E-3",
                                      "12 345",
                                      "1,2,3",
                                      "０",
                                      "007",
                                      "-,5",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0,000000000000001",
                                      "99999999999999,9"};
    std::mt19937 random(20240213);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 3 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 18);
        const int separatorAt =
            static_cast<int>(random() % static_cast<std::mt19937::result_type>(digits + 2));
        for (int d = 0; d < digits; ++d) {
            if (d == separatorAt)
                text += ',';
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const auto direct = txt::cellNumber(text, u',');
        const auto general = rtl::tryTextToFloat(QString::fromUtf8(text), u',');
        ASSERT_EQ(direct.has_value(), general.has_value()) << text;
        if (direct) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*direct), std::bit_cast<std::uint64_t>(*general))
                << text;
        }
        EXPECT_EQ(txt::cellCurrency(text, u','),
                  rtl::tryTextToCurrency(QString::fromUtf8(text), u','))
            << text;
    }
}

} // namespace
