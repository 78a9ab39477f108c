#pragma once

// The program's caption: the window's title ends with it, and its message boxes carry it.

#include <QString>

namespace main_window {

inline const QString kWindowCaption = QStringLiteral("Каса Dorvel RX90");

} // namespace main_window
