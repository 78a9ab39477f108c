#pragma once

// What "rx90conv --help" prints, in Ukrainian.

namespace cli {

extern const char* const kHelp;

// Prints the help on standard output and gives exit code 0.
int printHelp();

} // namespace cli
