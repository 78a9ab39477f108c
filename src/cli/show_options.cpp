#include "cli/show_options.h"

#include "cli/commands.h"

namespace cli {

namespace {

const QStringList kIntegerFields = {
    "GROUP",  "TCOD",   "PARTNOM",   "NNOM",    "DISCOUNT", "UKTZED",  "CONTR",  "ZAPRET",
    "MINNOM", "MAXNOM", "PRNUKTZED", "PRNNNOM", "TYPDATE",  "TYPTIME", "TYPDAY", "DAY1",
    "DAY2",   "DAY3",   "DAY4",      "DAY5",    "DAY6",     "DAY7"};
const QStringList kFloatFields = {"BALANCE", "PRICE", "DISKONT"};

[[noreturn]] void wrongCall(const QString& problem) {
    throw UsageError(problem + QStringLiteral("; див. rx90conv --help"));
}

} // namespace

ShowOptions parseShowOptions(const QStringList& arguments) {
    ShowOptions options;
    const auto valueAfter = [&](qsizetype& i) {
        if (i + 1 >= arguments.size())
            wrongCall(QStringLiteral("Після \"%1\" потрібне значення").arg(arguments[i]));
        return arguments[++i];
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--table") {
            options.table = valueAfter(i);
        } else if (argument == u"--order") {
            options.order = valueAfter(i);
        } else if (argument == u"--desc") {
            options.descending = true;
        } else if (argument == u"--filter") {
            options.filter = valueAfter(i);
        } else if (argument == u"--range") {
            const QString low = valueAfter(i);
            options.range = std::pair(low, valueAfter(i));
        } else if (argument == u"--sums") {
            options.sums = true;
        } else if (argument.startsWith(u"--") && argument.size() > 2) {
            wrongCall(QStringLiteral("Невідомий параметр \"%1\"").arg(argument));
        } else if (options.file.isEmpty()) {
            options.file = argument;
        } else {
            wrongCall(QStringLiteral("Зайвий аргумент \"%1\"").arg(argument));
        }
    }
    if (options.file.isEmpty())
        wrongCall(QStringLiteral("Не вказано файл для \"show\""));
    if (options.range && options.order.isEmpty())
        wrongCall(QStringLiteral("Діапазон (--range) потребує порядку (--order)"));
    return options;
}

QString queryFieldTypes(const QStringList& fieldNames) {
    QString letters;
    for (const QString& name : fieldNames)
        letters += kIntegerFields.contains(name) ? u'I' : kFloatFields.contains(name) ? u'F' : u'S';
    return letters;
}

QString queryFieldSizes(const QStringList& fieldNames) {
    QStringList sizes;
    for (const QString& name : fieldNames)
        sizes << (kIntegerFields.contains(name) ? QStringLiteral("21") : QString());
    return sizes.join(u';');
}

} // namespace cli
