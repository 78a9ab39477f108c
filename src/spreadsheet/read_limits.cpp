/*
 * Enforces the limits declared for reading by throwing rtl::Error with a message that names the
 * limit crossed.
 */
#include "spreadsheet/read_limits.h"

#include "rtl/errors.h"

namespace spreadsheet {
namespace {

[[noreturn]] void throwCellTextTooLong() {
    throw rtl::Error(QStringLiteral("текст однієї з комірок книги довший за %1 знаків, а "
                                    "програма читає не більше")
                         .arg(kMaxCellText));
}

[[noreturn]] void throwTooMuchText() {
    throw rtl::Error(QStringLiteral("текст комірок книги разом довший за %1 знаків, а програма "
                                    "читає не більше (текст, повторений у багатьох комірках, "
                                    "лічиться в кожній)")
                         .arg(kMaxWorkbookText));
}

} // namespace

void requireCellTextLength(std::size_t characters) {
    if (characters > kMaxCellText)
        throwCellTextTooLong();
}

void requireCellTextBytes(std::size_t utf8Bytes) {
    // A UTF-8 character takes at most three bytes, so more than 3,145,728 bytes cannot fit; fewer
    // bytes may still be too many characters, which requireCellTextLength then checks.
    if (utf8Bytes > 3 * kMaxCellText)
        throwCellTextTooLong();
}

void ReadBudget::takeCells(std::size_t cells, std::size_t characters) {
    // Written as a subtraction so that cells_ plus cells never overflows. Both checks come before
    // either sum changes, so a throw leaves the counts as they were.
    if (cells > kMaxWorkbookCells - cells_)
        throw rtl::Error(QStringLiteral("книга містить понад %1 комірок зі значеннями, а програма "
                                        "читає не більше")
                             .arg(kMaxWorkbookCells));
    if (characters > kMaxWorkbookText - cellText_)
        throwTooMuchText();
    cells_ += cells;
    cellText_ += characters;
}

void ReadBudget::takeText(std::size_t characters) {
    // Distinct texts keep their own total, held to the same limit as the per-cell total.
    if (characters > kMaxWorkbookText - distinctText_)
        throwTooMuchText();
    distinctText_ += characters;
}

} // namespace spreadsheet
