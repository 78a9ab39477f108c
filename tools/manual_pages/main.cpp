// rx90_manual_pages OUTPUT_DIR: writes the manual pages of rx90conv and rx90, in English under
// OUTPUT_DIR/man1 and in Ukrainian under OUTPUT_DIR/uk/man1, from the texts the programs carry.

#include "cli/help_text.h"
#include "main_window/window_help_text.h"
#include "manual_page.h"
#include "rtl/program_info.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Passed as the source field in each page's header.
constexpr const char* kSource = "Каса Dorvel RX90";

// Creates any missing folders first; the stream is closed before it is checked, so failures while
// flushing are caught too.
void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char* argv[]) {
    // Wrong usage exits with 2, and failures while parsing or writing exit with 1.
    if (argc != 2) {
        std::cerr << "usage: rx90_manual_pages OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        struct Language {
            const char* folder;
            manual::Headings headings;
            const char* conversionHelp;
            const char* windowManual;
            const char* windowPurpose;
        };
        // Each language gets its folder, its headings and the help texts in that language; the
        // Ukrainian texts are the ones without a language suffix.
        const Language languages[] = {
            {"man1", manual::kEnglishHeadings, cli::kHelpEnglish, main_window::kWindowManualEnglish,
             main_window::kWindowPurposeEnglish},
            {"uk/man1", manual::kUkrainianHeadings, cli::kHelp, main_window::kWindowManual,
             main_window::kWindowPurpose},
        };
        for (const Language& language : languages) {
            // The converter's page has no lead paragraph and refers to rx90(1).
            write(out / language.folder / "rx90conv.1", manual::manualPage({language.conversionHelp,
                                                                            language.headings,
                                                                            rtl::kProgramVersion,
                                                                            kSource,
                                                                            {},
                                                                            {"rx90(1)"}}));
            // The window program's page opens its description with the purpose text and refers
            // back to rx90conv(1).
            write(out / language.folder / "rx90.1", manual::manualPage({language.windowManual,
                                                                        language.headings,
                                                                        rtl::kProgramVersion,
                                                                        kSource,
                                                                        language.windowPurpose,
                                                                        {"rx90conv(1)"}}));
        }
    } catch (const std::exception& error) {
        // A help text without the expected layout raises std::invalid_argument in manualPage and
        // ends here.
        std::cerr << "rx90_manual_pages: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
