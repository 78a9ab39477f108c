#pragma once

// How the converter tests and reads the text of a workbook cell.

#include "rtl/format_settings.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace goods {

// Not empty, and a decimal number once its first "," is read as "."; so "12,5" passes on every
// system, while its value is then read with the user's separator.
bool IsNumberText(QStringView text);
// A date in the user's short date format.
bool IsDateText(QStringView text, const rtl::FormatSettings& settings);
// A time of day in the user's time format.
bool IsTimeText(QStringView text, const rtl::FormatSettings& settings);

// Takes off and returns the text before the first separator; the text keeps what follows it.
// Without a separator the whole text is returned and the text becomes empty.
QString SplitAt(QString& text, QChar separator);

// Hours and minutes before and after the first ":" (seconds ignored): 08:30:00 and 8:30 are 510.
// Nothing when a part is not a whole number.
std::optional<std::uint16_t> TimeTextToMinutes(QString text);

} // namespace goods
