// A text table's filter: which records each filter text keeps, the texts it refuses and why,
// and how switching it, editing under it and opening a table with one behave.

#include "query_table_helpers.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

namespace {

using test::queryTable;
using test::walkedNumbers;

std::vector<int> kept(txt::TTextTable& table, const QString& filter) {
    table.SetFilter(filter);
    table.SetFiltered(true);
    return walkedNumbers(table);
}

TEST(TextTableFilter, KeepsTheRecordsEachFilterAccepts) {
    struct Case {
        const char* filter;
        std::vector<int> kept;
    };
    const Case cases[] = {
        // Every comparison, on a float field; field names and keywords in either case.
        {"PRICE > 20", {2, 3}},
        {"price > 20", {2, 3}},
        {"Price = 12.5", {1}},
        {"PRICE >= 15", {2, 3, 4}},
        {"PRICE <= 15", {1, 4, 5}},
        {"PRICE <> 15", {1, 2, 3, 5}},
        {"PRICE < 15", {1, 5}},
        // A minus or a plus before a number where an operand starts is its sign.
        {"PRICE > -5", {1, 2, 3, 4}},
        {"PRICE > - 5", {1, 2, 3, 4}},
        {"PRICE >= -5", {1, 2, 3, 4, 5}},
        {"-20 < PRICE", {1, 2, 3, 4, 5}},
        {"(-4 > PRICE) OR (GROUP = 3)", {4, 5}},
        {"PRICE > +15", {2, 3}},
        // Numbers with and without a separator, with an exponent (signed too), rounded to four
        // decimals.
        {"PRICE > 1E2", {3}},
        {"PRICE > 1E-3", {1, 2, 3, 4}},
        {"PRICE > 2.5e+1", {2, 3}},
        {"PRICE < -1E0", {5}},
        {"PRICE = 12.50004", {1}},
        {"BALANCE = 2.49996", {3}},
        {"GROUP = 1.0", {1, 3}},
        // Thirteen-digit codes compare as doubles: one code, not its neighbours.
        {"TCOD = 4820000000036", {3}},
        // Quoted texts compare with letter case ignored, Cyrillic included; a parenthesis inside
        // quotes is text, also inside a group.
        {"NAME = 'хліб'", {1}},
        {"name = 'ВОДА'", {4}},
        {"NAME <> 'Хліб'", {2, 3, 4, 5}},
        {"NAME > 'Р'", {1, 3, 5}},
        {"NAME = 'Сир (твердий)'", {3}},
        {"(NOTE = '(x)') OR (GROUP = 3)", {3, 4}},
        // A quoted text holding an F and a ")" inside a group: neither is taken for a field or
        // for the group's end.
        {"(NOTE <> 'F)') AND (GROUP = 1)", {1, 3}},
        // TRUE and FALSE: a Boolean field's cell reads TRUE in any case; a text field's begins
        // with T.
        {"ACTIVE = TRUE", {1, 3, 5}},
        {"ACTIVE = FALSE", {2, 4}},
        {"ACTIVE", {1, 3, 5}},
        {"NOTE = TRUE", {1}},
        {"TRUE", {1, 2, 3, 4, 5}},
        {"FALSE", {}},
        // Groups, and AND and OR from left to right without precedence.
        {"(PRICE > 20) AND (GROUP = 1)", {3}},
        {"(PRICE > 20) or (GROUP = 3)", {2, 3, 4}},
        {"(GROUP = 2) OR (GROUP = 1) AND (PRICE > 20)", {2, 3}},
        {"((GROUP = 1) OR (GROUP = 3)) AND (BALANCE > 5)", {1, 4}},
        {"((((PRICE > 20))))", {2, 3}},
        // A false condition compared further is compared, not taken as the answer.
        {"(PRICE > 1000) = FALSE", {1, 2, 3, 4, 5}},
        // Dates against date texts, on either side.
        {"DATESTART = '01.02.2024'", {1, 4}},
        {"DATESTART > '31.12.2023'", {1, 2, 4, 5}},
        {"'01.02.2024' = DATESTART", {1, 4}},
        // Trailing blanks change nothing.
        {"PRICE > 20   ", {2, 3}},
        // Of two comparisons in a row the later counts.
        {"PRICE > = 15", {4}},
        // A text that is no number makes its group false; an empty one too, whatever follows in
        // the group.
        {"(NOTE > 5) OR (GROUP = 2)", {2, 4, 5}},
        {"(NOTE < 100) OR (NAME = 'молоко')", {2, 4}},
    };
    for (const Case& c : cases) {
        auto table = queryTable();
        EXPECT_EQ(kept(*table, QString::fromUtf8(c.filter)), c.kept) << c.filter;
        EXPECT_EQ(table->RecordCount(), static_cast<int>(c.kept.size())) << c.filter;
        EXPECT_TRUE(table->Filtered()) << c.filter;
    }
}

TEST(TextTableFilter, RefusesWhatIsNotComparisonsJoinedByAndOr) {
    struct Case {
        QString filter;
        const char* problem;
    };
    const Case cases[] = {
        {"PRICE >", "оператор «>» не має правого операнда"},
        {"> 5", "оператор «>» не має лівого операнда"},
        {"PRICE 5", "два операнди стоять поспіль"},
        {"(PRICE > 5) (GROUP = 1)", "два операнди стоять поспіль"},
        {"(PRICE > 5", "дужку «(» не закрито"},
        {"PRICE > 5)", "дужка «)» нічого не закриває"},
        {"()", "порожні дужки"},
        {"PRICE > AND 5", "оператори «>» і «AND» стоять поспіль"},
        {"(PRICE > 5) AND OR (GROUP = 1)", "оператори «AND» і «OR» стоять поспіль"},
        {"PRICE > 5 AND GROUP = 1", "AND та OR поєднують лише умови"},
        {"PRICE", "фільтр має бути умовою"},
        {"(NAME)", "у дужках має бути умова"},
        {"'ХЛІБ'", "фільтр має бути умовою"},
        {"AND (PRICE > 5)", "оператор «AND» не має лівого операнда"},
        {"(PRICE > 5) OR 5", "AND та OR поєднують лише умови"},
        {"(PRICE > 5) OR", "оператор «OR» не має правого операнда"},
        {"", "немає жодної умови"},
        {"   ", "немає жодної умови"},
        {"NONSENSE", "немає жодної умови (не розпізнано: NONSENSE)"},
        // No word is left out: what it would have asked is not guessed.
        {"PRICE > 20 NONSENSE", "ні ключовим словом (не розпізнано: NONSENSE)"},
        {"PRICE > 20 ,", "(не розпізнано: ,)"},
        {"PRICE > 1E", "оператор «>» не має правого операнда (не розпізнано: 1E)"},
        {"NAME = Хліб", "(не розпізнано: ХЛ, І, Б)"},
        // A sign belongs before a number where an operand starts, nowhere else.
        {"PRICE > 5 - 3", "знак «-» має стояти перед числом"},
        {"PRICE > -", "знак «-» має стояти перед числом"},
        {"PRICE > - GROUP", "знак «-» має стояти перед числом"},
        {"+ PRICE > 5", "знак «+» має стояти перед числом"},
        // A misspelt field leaves its comparison without an operand.
        {"PRICES > 5", "оператор «>» не має лівого операнда (не розпізнано: PRICES)"},
        {QString(100000, u'('), "глибше ніж на 256 рівнів"},
        {"NAME = 'Напо", "текст у лапках не закрито апострофом"},
        {"(NAME = 'a') OR (NAME = 'b", "текст у лапках не закрито апострофом"},
        {QString(257, u'(') + "PRICE > 5" + QString(257, u')'), "глибше ніж на 256 рівнів"},
    };
    for (const Case& c : cases) {
        auto table = queryTable();
        table->SetFilter(QStringLiteral("PRICE > 20"));
        table->SetFiltered(true);
        if (c.filter.isEmpty())
            continue; // the empty text switches the filter off: below
        try {
            table->SetFilter(c.filter);
            ADD_FAILURE() << "accepted: " << c.filter.left(40).toStdString();
        } catch (const rtl::DatabaseError& error) {
            const QString message = error.message();
            EXPECT_TRUE(message.startsWith(QStringLiteral("Фільтр «") + c.filter.left(20)))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("таблиці T не прийнято")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.problem))) << message.toStdString();
            EXPECT_LT(message.size(), 400) << "a long filter is shown cut";
        }
        // The filter stays as it was.
        EXPECT_EQ(table->Filter(), QStringLiteral("PRICE > 20"));
        EXPECT_EQ(walkedNumbers(*table), (std::vector<int>{2, 3}));
    }

    // The deepest nesting taken.
    auto table = queryTable();
    EXPECT_EQ(kept(*table, QString(256, u'(') + "PRICE > 20" + QString(256, u')')),
              (std::vector<int>{2, 3}));
}

TEST(TextTableFilter, AValueThatDoesNotConvertOutsideAGroupIsReportedWhenSwitchedOn) {
    auto table = queryTable();
    table->SetFilter(QStringLiteral("NOTE > 5"));
    try {
        table->SetFiltered(true);
        ADD_FAILURE() << "switched on";
    } catch (const rtl::ConversionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Фільтр «NOTE > 5» таблиці T: значення «T1» "
                                                  "поля NOTE не є числом"));
    }
    EXPECT_FALSE(table->Filtered());
    EXPECT_EQ(table->RecordCount(), 5);
    EXPECT_EQ(walkedNumbers(*table).size(), 5u);
}

TEST(TextTableFilter, ARecordTheFilterCannotJudgeLaterIsNotShown) {
    auto table = queryTable();
    EXPECT_EQ(kept(*table, QStringLiteral("DATESTART > '01.01.2024'")),
              (std::vector<int>{1, 2, 4, 5}));
    // Posted with a date that does not convert: stored, not shown, and the post is complete.
    test::appendRow(*table, {"6", "1", "", "Мед", "300", "1", "невідомо"});
    EXPECT_EQ(table->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(table->Data().RowCount(), 6);
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(walkedNumbers(*table), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_NO_THROW(table->Recalcall());
    EXPECT_EQ(table->SumFieldByName(QStringLiteral("PRICE")), (125 + 389 + 150 - 50) * 1000);
}

TEST(TextTableFilter, SwitchingCountsAndAnEmptyTextSwitchesOff) {
    auto table = queryTable();
    // Without a text the filter stays off, and all records are counted.
    table->SetFiltered(true);
    EXPECT_FALSE(table->Filtered());
    EXPECT_EQ(table->RecordCount(), 5);

    table->SetFilter(QStringLiteral("GROUP = 2"));
    EXPECT_FALSE(table->Filtered()) << "writing the text does not switch it on";
    EXPECT_EQ(walkedNumbers(*table).size(), 5u);
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(test::current(*table), QStringLiteral("2")) << "on the first record it keeps";

    // A new text on a filter that is on counts again.
    table->SetFilter(QStringLiteral("GROUP = 1"));
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(walkedNumbers(*table), (std::vector<int>{1, 3}));

    table->SetRecNo(3);
    table->SetFiltered(false);
    EXPECT_EQ(table->RecordCount(), 5);
    EXPECT_EQ(test::current(*table), QStringLiteral("3")) << "switching off keeps the record";
    EXPECT_EQ(table->Filter(), QStringLiteral("GROUP = 1"));

    table->SetFiltered(true);
    table->SetFilter(QString());
    EXPECT_FALSE(table->Filtered());
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST(TextTableFilter, PostsAndDeletesKeepTheCount) {
    auto table = queryTable();
    kept(*table, QStringLiteral("PRICE > 20"));

    // An appended record the filter accepts is shown and counted; one it rejects is not.
    test::appendRow(*table, {"6", "1", "", "Мед", "300"});
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(test::current(*table), QStringLiteral("6"));
    test::appendRow(*table, {"7", "1", "", "Сіль", "7"});
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(walkedNumbers(*table), (std::vector<int>{2, 3, 6}));

    // An edit that the filter no longer accepts hides the record at once.
    table->First();
    table->Edit();
    table->Fields()[4].SetAsString(QStringLiteral("1"));
    table->Post();
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(test::current(*table), QStringLiteral("3"));
    EXPECT_EQ(walkedNumbers(*table), (std::vector<int>{3, 6}));

    table->Last();
    table->Delete();
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(test::current(*table), QStringLiteral("3"));
    table->Delete();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_EQ(table->Data().RowCount(), 5);
}

TEST(TextTableFilter, AClosedTableCompilesItsFilterWhenItOpens) {
    auto table = std::make_unique<txt::TTextTable>(QStringLiteral("T"), test::commaSettings());
    table->SetFilDS(test::kQueryFields);
    table->SetFieldTypes(test::kQueryTypes);
    table->SetFieldSizes(QStringLiteral(";;20;"));
    table->SetFilter(QStringLiteral("PRICE > 20"));
    table->SetFiltered(true);
    EXPECT_TRUE(table->Filtered());
    table->Open();
    for (const QStringList& row : test::kQueryRows)
        test::appendRow(*table, row);
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(walkedNumbers(*table), (std::vector<int>{2, 3}));

    // Opened with other fields, the text is compiled again.
    table->Close();
    table->SetFilDS(QStringLiteral("N;PRICE;"));
    table->SetFieldTypes(QStringLiteral("IF"));
    table->Open();
    test::appendRow(*table, {"1", "5"});
    test::appendRow(*table, {"2", "50"});
    EXPECT_EQ(walkedNumbers(*table), (std::vector<int>{2}));

    // Without the field it names, the opening reports the filter and leaves it off.
    table->Close();
    table->SetFilDS(QStringLiteral("N;"));
    table->SetFieldTypes(QStringLiteral("I"));
    EXPECT_THROW(table->Open(), rtl::DatabaseError);
    EXPECT_TRUE(table->Active());
    EXPECT_FALSE(table->Filtered());
    test::appendRow(*table, {"1"});
    EXPECT_EQ(table->RecordCount(), 1);
}

} // namespace
