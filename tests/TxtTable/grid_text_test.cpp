// The cells of a grid's text, found 16 bytes at a time, against a plain reading of the same rule:
// line ends (CR LF, CR, LF) anywhere in and across the blocks.

#include "TxtTable/grid_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Reference reading of the rule: a cell runs to the next CR or LF, then one CR and after it one LF
// are skipped, so CR LF ends one cell but LF CR ends two; empty text gives no cells, and a final
// line end adds no empty cell, so "a\r\n" gives only "a".
std::vector<std::string> plainCells(const std::string& text) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        cells.push_back(text.substr(at, end - at));
        at = end;
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
    }
    return cells;
}

TEST(GridText, FindsEveryCellAsThePlainReadingDoes) {
    // Fifteen x's followed by CR LF put the CR at offset 15 and the LF at 16, one on each side of
    // the first 16-byte block's end.
    std::vector<std::string> texts = {"",
                                      "a",
                                      "\r",
                                      "\n",
                                      "\r\n",
                                      "\n\r",
                                      "\r\r\n",
                                      "a\r\nb",
                                      "last",
                                      std::string(15, 'x') + "\r\n",
                                      std::string(16, 'x') + "\r\n" + std::string(40, 'y')};
    // A fixed seed makes any failing text the same on every run; lengths up to 79 span several
    // blocks, and 0xD0 mixes a byte above 0x7F in with the letters and line ends.
    std::mt19937 random(7);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\xd0'};
    for (int i = 0; i < 3000; ++i) {
        std::string text(random() % 80, ' ');
        for (char& c : text)
            c = alphabet[random() % sizeof alphabet];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        std::vector<std::string> cells;
        txt::forEachGridCell(text, [&](std::size_t offset, std::size_t length) {
            cells.push_back(text.substr(offset, length));
        });
        const std::vector<std::string> expected = plainCells(text);
        EXPECT_EQ(cells, expected) << testing::PrintToString(text);
        // The count must agree with the cells found one by one, empty cells included.
        EXPECT_EQ(txt::gridCellCount(text), expected.size()) << testing::PrintToString(text);
    }
}

} // namespace
