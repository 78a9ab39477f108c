// The filter program alone: the compiled text it makes of a filter, how it reads words, and how
// it evaluates records, without a table.

#include "TxtTable/cell_conversion.h"
#include "TxtTable/filter_program.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"
#include "table_helpers.h"

#include <bit>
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

QString units(std::initializer_list<char16_t> list) {
    QString text;
    for (const char16_t unit : list)
        text += QChar(unit);
    return text;
}

TEST(FilterProgram, CompilesToOperationLettersWithTheirOperands) {
    std::vector<txt::FilterField> goods;
    for (const char* name : {"GROUP", "TCOD", "PARTNOM", "NNOM", "TAX", "VES", "CONTR", "ZAPRET",
                             "ATTRIBUTES", "BALANCE", "PRICE", "DISCOUNT", "UKTZED", "NAME"})
        goods.push_back({QString::fromLatin1(name), Kind::Number});
    goods.back().kind = Kind::Text;

    struct Case {
        const char* filter;
        QString compiled;
    };
    const Case cases[] = {
        {"PRICE > 5", units({u'F', 1, 10, u'>', u'D', 1, u'5'})},
        // Numbers rounded to four decimals and written with the user's separator.
        {"price>=-1.23456",
         units({u'F', 1, 10, u'!', u'D', 7, u'-', u'1', u',', u'2', u'3', u'4', u'6'})},
        {"PRICE < 0.00005", units({u'F', 1, 10, u'<', u'D', 1, u'0'})},
        {"PRICE <= 1E3", units({u'F', 1, 10, u'?', u'D', 4, u'1', u'0', u'0', u'0'})},
        {"NAME <> 'a)'", units({u'F', 1, 13, u'"', u'S', 2, u'A', u')'})},
        {"(GROUP = 1) AND (TAX = TRUE) OR FALSE",
         units({u'(', u'F', 1, 0, u'B', u'D', 1, u'1', u')', u'A', u'(', u'F', 1, 4, u'B', u't',
                u')', u'O', u'f'})},
        // A plus leaves nothing behind; an exponent's sign belongs to its number.
        {"PRICE > +5", units({u'F', 1, 10, u'>', u'D', 1, u'5'})},
        {"PRICE > 1E-3", units({u'F', 1, 10, u'>', u'D', 5, u'0', u',', u'0', u'0', u'1'})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compile(QString::fromUtf8(c.filter), goods).compiledText(), c.compiled)
            << c.filter;

    const auto program = compile(QStringLiteral("(GROUP = 1) AND (TAX = 2) OR (NNOM = 3) and "
                                                "(VES = 4)"),
                                 goods);
    EXPECT_EQ(program.operators(), QStringLiteral("AOA"));

    // A quoted text keeps at most 255 characters.
    const QString compiled = compile("NAME = '" + QString(300, u'я') + "'", goods).compiledText();
    EXPECT_EQ(compiled.mid(4, 2), units({u'S', 255}));
    EXPECT_EQ(compiled.size(), 6 + 255);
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
    EXPECT_EQ(compile(QStringLiteral("QTY>=5"), fields).compiledText(),
              units({u'F', 1, 1, u'!', u'D', 1, u'5'}));
    EXPECT_EQ(compile(QStringLiteral("(QTY=5)"), fields).compiledText(),
              units({u'(', u'F', 1, 1, u'B', u'D', 1, u'5', u')'}));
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
