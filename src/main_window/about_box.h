#pragma once

// "Про програму": the program's name, version, purpose and licence, from the "Довідка" menu or F1.

#include <QString>

class QMainWindow;
class QWidget;

namespace main_window {

inline const QString kAboutTitle = QStringLiteral("Про програму");

// Puts the "Довідка" menu with "Про програму" (F1) on the window's menu bar.
void AddHelpMenu(QMainWindow& window);
// The box's text, as rich text.
QString AboutText();
void ShowAboutBox(QWidget* parent);

} // namespace main_window
