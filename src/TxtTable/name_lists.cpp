/*
 * Reads ";"-separated field name lists: takeListItem cuts one item off the front of a view,
 * trimControls strips both its ends, and fieldListNames keeps only the names left non-empty.
 */
#include "TxtTable/name_lists.h"

namespace txt {

QString trimControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

QStringView takeListItem(QStringView& list) {
    const qsizetype end = list.indexOf(u';');
    const QStringView item = list.left(end < 0 ? list.size() : end);
    list = end < 0 ? QStringView() : list.mid(end + 1);
    return item;
}

QStringList fieldListNames(QStringView list) {
    QStringList names;
    // " A; ;B;" gives A and B: the blank item trims to nothing, and the trailing ";" leaves an
    // empty view that ends the loop.
    while (!list.isEmpty()) {
        QString name = trimControls(takeListItem(list).toString());
        if (!name.isEmpty())
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace txt
