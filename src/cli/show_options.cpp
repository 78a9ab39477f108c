/*
 * Turns the arguments of the show command into ShowOptions, and gives the type letters and widths
 * that its tables are opened with for querying. parseShowOptions first takes each "--range" and
 * its two values out of the list, stopping at "--". It then hands the rest to parseCommand along
 * with the other options. Usage errors go through wrongCall as UsageError, with a pointer to the
 * command's help. queryFieldTypes and queryFieldSizes each map the field names through
 * reports::fieldValueOf, in the order given.
 */
#include "cli/show_options.h"

#include "cli/command_line.h"
#include "cli/commands.h"
#include "sales_reports/report_tables.h"

#include <array>

namespace cli {

namespace {

[[noreturn]] void wrongCall(const QString& problem) {
    throw UsageError(problem + QStringLiteral("; див. rx90conv show --help"));
}

} // namespace

std::optional<ShowOptions> parseShowOptions(const QStringList& arguments) {
    ShowOptions options;
    // --range takes two values, which the parser's options cannot: they are taken out first.
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Everything from "--" on, the marker included, goes to the parser untouched, so a
        // "--range" after it is not taken as this option.
        if (arguments[i] == u"--") {
            rest += arguments.mid(i);
            break;
        }
        if (arguments[i] != u"--range") {
            rest << arguments[i];
            continue;
        }
        // Both values must exist. For "--range" at index i in a list of n arguments, i + 2 must be
        // below n: "x --range a" (i = 1, n = 3) fails.
        if (i + 2 >= arguments.size())
            wrongCall(QStringLiteral("Після \"--range\" потрібні два значення"));
        // A later --range replaces an earlier one.
        options.range = std::pair(arguments[i + 1], arguments[i + 2]);
        i += 2;
    }
    const QCommandLineOption table(QStringLiteral("table"), QString(), QStringLiteral("НАЗВА"));
    const QCommandLineOption order(QStringLiteral("order"), QString(), QStringLiteral("ПОЛЯ"));
    const QCommandLineOption descending(QStringLiteral("desc"));
    const QCommandLineOption filter(QStringLiteral("filter"), QString(), QStringLiteral("УМОВА"));
    const QCommandLineOption sums(QStringLiteral("sums"));
    QCommandLineParser parser;
    // False from parseCommand returns no options; the header gives this as the help case.
    if (!parseCommand(parser, QStringLiteral("show"), rest,
                      std::array{table, order, descending, filter, sums}, 1, 1))
        return std::nullopt;
    options.file = parser.positionalArguments().at(0);
    options.table = parser.value(table);
    options.order = parser.value(order);
    options.descending = parser.isSet(descending);
    if (parser.isSet(filter))
        options.filter = parser.value(filter);
    options.sums = parser.isSet(sums);
    // This is checked only after parsing, because --order may come after --range in the arguments.
    if (options.range && options.order.isEmpty())
        wrongCall(QStringLiteral("Діапазон (--range) потребує порядку (--order)"));
    return options;
}

// One letter per field: fields valued WholeNumber, Amount and Text, in that order, give "IFS".
QString queryFieldTypes(const QStringList& fieldNames) {
    QString letters;
    for (const QString& name : fieldNames) {
        switch (reports::fieldValueOf(name)) {
        case goods::FieldValue::WholeNumber:
            letters += u'I';
            break;
        case goods::FieldValue::Amount:
            letters += u'F';
            break;
        case goods::FieldValue::Text:
            letters += u'S';
            break;
        }
    }
    return letters;
}

QString queryFieldSizes(const QStringList& fieldNames) {
    QStringList sizes;
    for (const QString& name : fieldNames)
        sizes << (reports::fieldValueOf(name) == goods::FieldValue::WholeNumber
                      ? QStringLiteral("21")
                      : QString());
    // Empty entries are kept in the join, so positions line up with the type letters: WholeNumber,
    // Text, WholeNumber give "21;;21".
    return sizes.join(u';');
}

} // namespace cli
