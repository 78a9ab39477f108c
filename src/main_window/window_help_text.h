#pragma once

// What the window is for and how it is used, in words: the "Про програму" box says the purpose,
// and the rx90(1) manual page is made from both (tools/manual_pages), in the layout of
// rx90conv's help: a title line, the usage entries under a heading, then paragraphs.

namespace main_window {

// One paragraph: what the program does.
extern const char* const kWindowPurpose;
extern const char* const kWindowPurposeEnglish;
// The manual page's text; the purpose opens its description.
extern const char* const kWindowManual;
extern const char* const kWindowManualEnglish;

} // namespace main_window
