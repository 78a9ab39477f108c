#pragma once

// The window was laid out in pixels of an 8-point font whose average character is 5 pixels wide;
// a larger font widens the layout in proportion, a smaller one never narrows it.

#include <QFontMetrics>
#include <algorithm>

namespace main_window {

inline int scaledToFont(const QFontMetrics& metrics, int layoutPixels) {
    constexpr double kLayoutCharacterWidth = 5.0;
    const double scale = metrics.averageCharWidth() / kLayoutCharacterWidth;
    return static_cast<int>(layoutPixels * std::max(scale, 1.0) + 0.5);
}

} // namespace main_window
