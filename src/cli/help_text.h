#pragma once

// What "rx90conv --help" prints, in Ukrainian, and "rx90conv --version". The manual pages are
// made from these texts (tools/manual_pages), so they keep the layout that tool reads: a title
// line, the usage entries under a heading, then paragraphs.

namespace cli {

extern const char* const kHelp;
// kHelp in English, for the English manual page only: the program speaks Ukrainian.
extern const char* const kHelpEnglish;

// Prints the help on standard output and gives exit code 0.
int printHelp();
// Prints the version and the licence on standard output and gives exit code 0.
int printVersion();

} // namespace cli
