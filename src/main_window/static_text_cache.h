#pragma once

// Cell texts laid out once: a grid repaints the same few hundred texts again and again, and
// laying out text (shaping, eliding) is most of what painting a cell costs.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

namespace main_window {

class StaticTextCache {
public:
    // The text as it fits the width, cut with an ellipsis when it does not; valid until the next
    // call.
    const QStaticText& text(const QString& text, int width, const QFont& font);

private:
    // Enough for every cell of several screens; past it the cache starts over.
    static constexpr qsizetype kMaxTexts = 20'000;

    struct Key {
        QString text;
        int width;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.text, key.width);
    }

    QHash<Key, QStaticText> texts_;
    QFont font_;
};

} // namespace main_window
