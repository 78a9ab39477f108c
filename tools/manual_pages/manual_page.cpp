/*
 * Turns a help text into a troff man page in two stages. parse splits the text into lines and
 * builds a HelpText of name, summary, usage entries (synopsis lines plus blocks of prose and
 * option lists) and trailing paragraphs, throwing on any layout it cannot read. manualPage then
 * emits the header and the NAME, SYNOPSIS and DESCRIPTION sections, plus SEE ALSO when references
 * are given. Text lines pass through troffText, and synopses and option terms go through
 * commandLine, which sets literal words bold and placeholders italic.
 */
#include "manual_page.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace manual {

namespace {

constexpr std::string_view kTitleDash = " — ";
constexpr std::size_t kSynopsisIndent = 2;
constexpr std::size_t kDescriptionIndent = 6;

// Views into text split at newlines: a trailing newline adds no empty last line, while "a\n\nb"
// gives "a", "", "b". Only truly empty lines count as blank; a line of spaces does not.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// The count of leading spaces; a line of only spaces counts as all indent.
std::size_t indentOf(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Joins pieces with one space after trimming spaces from the new piece, so wrapped lines read as
// one run of text.
void appendWords(std::string& text, std::string_view more) {
    if (!text.empty())
        text += ' ';
    text += trimmed(more);
}

struct Option {
    std::string term;
    std::string text;
};

// A usage entry's description: runs of text and lists of options, in order.
struct Block {
    std::string text;
    std::vector<Option> options;
};

struct Entry {
    std::vector<std::string> synopsis;
    std::vector<Block> blocks;
};

struct HelpText {
    std::string name;
    std::string summary;
    std::vector<Entry> entries;
    std::vector<std::string> paragraphs;
};

HelpText parse(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.size() < 4 || !lines[1].empty())
        throw std::invalid_argument("a help text starts with a title line and a blank line");
    HelpText help;
    const std::size_t dash = lines[0].find(kTitleDash);
    if (dash == std::string_view::npos)
        throw std::invalid_argument("the title line is not \"NAME — summary\"");
    help.name = lines[0].substr(0, dash);
    help.summary = lines[0].substr(dash + kTitleDash.size());
    // lines[2] is the usage heading; the entries follow up to a blank line.
    std::size_t at = 3;
    for (; at < lines.size() && !lines[at].empty(); ++at) {
        const std::string_view line = lines[at];
        const std::size_t indent = indentOf(line);
        // Exactly two spaces start a new entry; indents of three to five, or a description before
        // any synopsis, are rejected below.
        if (indent == kSynopsisIndent) {
            help.entries.push_back(Entry{{std::string(line.substr(indent))}, {}});
            continue;
        }
        if (help.entries.empty() || indent < kDescriptionIndent)
            throw std::invalid_argument("a usage line is neither a synopsis nor a description: " +
                                        std::string(line));
        Entry& entry = help.entries.back();
        const std::string_view content = line.substr(indent);
        // While an entry has no description yet, deeper lines continue the synopsis and keep their
        // indent beyond two spaces, which the SYNOPSIS section prints as is. After that, they
        // continue the last option's text or the last prose.
        if (indent > kDescriptionIndent) {
            // A synopsis goes on, or an option's text does.
            if (entry.blocks.empty())
                entry.synopsis.push_back(std::string(line.substr(kSynopsisIndent)));
            else if (!entry.blocks.back().options.empty())
                appendWords(entry.blocks.back().options.back().text, content);
            else
                appendWords(entry.blocks.back().text, content);
            continue;
        }
        if (content.starts_with('-')) {
            // Consecutive options share one block, so they form one indented list; a prose line
            // between them starts a new block.
            if (entry.blocks.empty() || entry.blocks.back().options.empty())
                entry.blocks.push_back(Block{});
            // Two spaces end the term: "-o FILE  Write to FILE" gives term "-o FILE" and text
            // "Write to FILE"; with no double space the whole line is the term and the text is
            // empty.
            const std::size_t gap = content.find("  ");
            Option option{std::string(content.substr(0, gap)), {}};
            if (gap != std::string_view::npos)
                appendWords(option.text, content.substr(gap));
            entry.blocks.back().options.push_back(std::move(option));
            continue;
        }
        if (entry.blocks.empty() || !entry.blocks.back().options.empty())
            entry.blocks.push_back(Block{});
        appendWords(entry.blocks.back().text, content);
    }
    if (help.entries.empty())
        throw std::invalid_argument("the help text has no usage entries");
    std::string paragraph;
    // Starts at the blank line that ends the entries; runs of blank lines produce no empty
    // paragraphs.
    for (; at < lines.size(); ++at) {
        if (lines[at].empty()) {
            if (!paragraph.empty())
                help.paragraphs.push_back(std::move(paragraph));
            paragraph.clear();
        } else {
            appendWords(paragraph, lines[at]);
        }
    }
    if (!paragraph.empty())
        help.paragraphs.push_back(std::move(paragraph));
    return help;
}

// Words typed as they stand: up to two dashes, then only lowercase letters, digits and dashes.
// "--output" and "convert" qualify; "FILE", "---x" and "--" do not.
bool isLiteral(std::string_view word) {
    const std::size_t first = word.find_first_not_of('-');
    if (first == std::string_view::npos || first > 2)
        return false;
    return std::all_of(word.begin() + static_cast<std::ptrdiff_t>(first), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// A synopsis or an option's term: the words typed as they stand (the program, a command, an
// option) in bold, the placeholders in italics.
std::string commandLine(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        // Spaces are copied one by one so runs of them survive.
        if (text[at] == ' ') {
            out += ' ';
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // Opening brackets, and trailing brackets, commas and bars, stay outside the font change:
        // "[--force]," becomes "[", bold "\-\-force", then "],". A word made only of such marks is
        // copied plain.
        const std::size_t coreStart = word.find_first_not_of("[");
        const std::size_t coreEnd = word.find_last_not_of("],|");
        if (coreStart == std::string_view::npos || coreEnd == std::string_view::npos ||
            coreEnd < coreStart) {
            out += troffText(word);
        } else {
            const std::string_view core = word.substr(coreStart, coreEnd - coreStart + 1);
            out += troffText(word.substr(0, coreStart));
            out += isLiteral(core) ? "\\fB" : "\\fI";
            out += troffText(core);
            out += "\\fR";
            out += troffText(word.substr(coreEnd + 1));
        }
        at = end;
    }
    return out;
}

// Works byte by byte with std::toupper, so under the default C locale only ASCII letters change.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string troffText(std::string_view text) {
    std::string out;
    // A line starting with a dot or apostrophe would be read as a request; \& in front keeps it as
    // text.
    if (!text.empty() && (text.front() == '.' || text.front() == '\''))
        out += "\\&";
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string manualPage(const Page& page) {
    const HelpText help = parse(page.helpText);
    std::string out = ".\\\" Made from the program's help text by rx90_manual_pages: edit that "
                      "text, not this page.\n";
    // Title in capitals, section 1, an empty date, then the name with the version, and the source.
    out += ".TH " + upper(help.name) + " 1 \"\" \"" + help.name + " " + std::string(page.version) +
           "\" \"" + std::string(page.source) + "\"\n";
    // Option names and file names are not to be split at line ends.
    out += ".nh\n";
    out += ".SH \"" + std::string(page.headings.name) + "\"\n";
    out += troffText(help.name) + " \\- " + troffText(help.summary) + "\n";

    out += ".SH \"" + std::string(page.headings.synopsis) + "\"\n.nf\n";
    for (const Entry& entry : help.entries)
        for (const std::string& line : entry.synopsis)
            out += commandLine(line) + "\n";
    out += ".fi\n";

    out += ".SH \"" + std::string(page.headings.description) + "\"\n";
    if (!page.lead.empty())
        out += ".PP\n" + troffText(page.lead) + "\n";
    for (const Entry& entry : help.entries) {
        std::string synopsis;
        for (const std::string& line : entry.synopsis)
            appendWords(synopsis, line);
        // Each entry becomes a tagged paragraph whose tag is its synopsis joined into one line.
        out += ".TP\n" + commandLine(synopsis) + "\n";
        bool first = true;
        for (const Block& block : entry.blocks) {
            if (!block.options.empty()) {
                // Option lists are indented one step with .RS/.RE, and each option is a nested
                // tagged paragraph.
                out += ".RS\n";
                for (const Option& option : block.options)
                    out +=
                        ".TP\n" + commandLine(option.term) + "\n" + troffText(option.text) + "\n";
                out += ".RE\n";
            } else {
                // Prose directly after the tag needs no macro; any later block, including prose
                // after an option list, starts a new indented paragraph.
                out += (first ? "" : ".IP\n") + troffText(block.text) + "\n";
            }
            first = false;
        }
    }
    for (const std::string& paragraph : help.paragraphs)
        out += ".PP\n" + troffText(paragraph) + "\n";

    if (!page.seeAlso.empty()) {
        out += ".SH \"" + std::string(page.headings.seeAlso) + "\"\n";
        for (std::size_t i = 0; i < page.seeAlso.size(); ++i) {
            const std::string_view reference = page.seeAlso[i];
            // "rx90(1)" gives ".BR rx90 (1)": bold name, roman section, and a comma after all but
            // the last. A reference needs a "(", since substr at npos throws std::out_of_range.
            const std::size_t open = reference.find('(');
            out += ".BR " + troffText(reference.substr(0, open)) + " " +
                   std::string(reference.substr(open)) + (i + 1 < page.seeAlso.size() ? "," : "") +
                   "\n";
        }
    }
    return out;
}

} // namespace manual
