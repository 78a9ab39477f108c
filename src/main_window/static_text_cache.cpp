/*
 * Caches elided, prepared QStaticText per text and width for one font at a time.
 */
#include "main_window/static_text_cache.h"

#include <QFontMetrics>
#include <QTransform>

namespace main_window {

const QStaticText& StaticTextCache::text(const QString& text, int width, const QFont& font) {
    // A font change, or reaching kMaxTexts entries, empties the whole hash. Entries then build up
    // again from nothing.
    if (font != font_ || texts_.size() >= kMaxTexts) {
        texts_.clear();
        font_ = font;
    }
    const Key key{text, width};
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        QStaticText laidOut(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        found = texts_.insert(key, laidOut);
    }
    return *found;
}

} // namespace main_window
