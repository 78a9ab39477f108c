#include "spreadsheet/xml_part_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <orcus/exception.hpp>
#include <orcus/sax_parser.hpp>

namespace spreadsheet {
namespace {

class NestingHandler : public orcus::sax_handler {
public:
    void start_element(const orcus::sax::parser_element& element) {
        nesting.open(element.ns, element.name);
    }
    void end_element(const orcus::sax::parser_element& element) {
        nesting.close(element.ns, element.name);
    }

    XmlNesting nesting;
};

// What follows an '&': a name or a character number, then ';'.
bool isReference(std::string_view text) {
    const std::size_t end = text.find(';');
    if (end == std::string_view::npos || end == 0)
        return false;
    const std::string_view body = text.substr(0, end);
    if (!body.starts_with('#'))
        return std::all_of(body.begin(), body.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    const bool hex = body.size() > 1 && body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 7)
        return false;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::uint32_t>(c >= '0' && c <= '9'          ? c - '0'
                                                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                    : 99);
        if (digit >= (hex ? 16u : 10u))
            return false;
        value = value * (hex ? 16 : 10) + digit;
    }
    return value <= 0x10FFFF;
}

} // namespace

void XmlNesting::close(std::string_view prefix, std::string_view name) {
    if (open_.empty() || open_.back() != std::pair(prefix, name))
        throw orcus::xml_structure_error("mismatched end tag");
    open_.pop_back();
}

void XmlNesting::finish() const {
    if (!open_.empty())
        throw orcus::xml_structure_error("unclosed element");
}

void screenXml(std::string_view xml) {
    // Every '&' starts a reference ("&amp;", "&#1234;", "&#x4D2;"): the parser otherwise looks
    // for its ';' across quotes and tags, and stops the program on a code point past U+10FFFF.
    for (std::size_t at = xml.find('&'); at != std::string_view::npos; at = xml.find('&', at + 1))
        if (!isReference(xml.substr(at + 1, 34)))
            throw orcus::xml_structure_error("bad reference");
    auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t found = xml.find(end, from);
        if (found == std::string_view::npos)
            throw orcus::xml_structure_error("unclosed markup");
        return found + end.size();
    };
    // Past the end of a tag or declaration that starts before from: quoted values close before
    // its end.
    auto skipMarkup = [&](std::size_t from, std::string_view end) {
        // A plain loop: find_first_of with a set of stops costs a library call per byte.
        for (std::size_t i = from; i < xml.size(); ++i) {
            const char c = xml[i];
            if (c == '"' || c == '\'') {
                i = xml.find(c, i + 1);
                if (i == std::string_view::npos)
                    break;
            } else if (c == end[0] && xml.substr(i, end.size()) == end) {
                return i + end.size();
            }
        }
        throw orcus::xml_structure_error("unclosed tag");
    };
    // Byte by byte: tags are a few bytes apart, closer than a library search pays for.
    for (std::size_t at = 0;;) {
        while (at < xml.size() && xml[at] != '<')
            ++at;
        if (at >= xml.size())
            break;
        const char next = at + 1 < xml.size() ? xml[at + 1] : '\0';
        const std::string_view rest = xml.substr(at);
        if (next == '!' && rest.starts_with("<!--"))
            at = skipPast(at + 4, "-->");
        else if (next == '!' && rest.starts_with("<![CDATA["))
            at = skipPast(at + 9, "]]>");
        else if (next == '?')
            at = skipMarkup(at + 2, "?>");
        else
            at = skipMarkup(at + 1, ">");
    }
}

void checkXmlPart(std::string_view xml) {
    screenXml(xml);
    NestingHandler handler;
    orcus::sax_parser<NestingHandler>(xml.data(), xml.size(), handler).parse();
    handler.nesting.finish();
}

} // namespace spreadsheet
