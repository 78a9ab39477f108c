#include "main_window/filter_text.h"

#include "rtl/errors.h"

namespace main_window {

namespace {

// Above every letter of code page 1251 once upper-cased (the table compares texts so): a text
// that begins with the prefix lies between the prefix and the prefix followed by it.
const QChar kAfterEveryLetter = QChar(0x2122);

} // namespace

bool isFilterExpression(const QString& typed) {
    return typed.contains(u'=') || typed.contains(u'<') || typed.contains(u'>');
}

QString filterExpressionFor(const QString& typed, const QStringList& fieldNames) {
    const QString text = typed.trimmed();
    if (text.isEmpty() || isFilterExpression(text))
        return text;
    if (text.contains(u'\''))
        throw rtl::DatabaseError(
            QStringLiteral("Фільтр не може шукати текст з апострофом ('): залиште тільки текст до "
                           "або після нього"));
    QStringList anyField;
    for (const QString& field : fieldNames)
        anyField << QStringLiteral("((%1 >= '%2') AND (%1 < '%2%3'))")
                        .arg(field, text, QString(kAfterEveryLetter));
    return anyField.join(QStringLiteral(" OR "));
}

} // namespace main_window
