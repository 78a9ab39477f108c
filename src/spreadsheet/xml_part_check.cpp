#include "spreadsheet/xml_part_check.h"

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
    auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t found = xml.find(end, from);
        if (found == std::string_view::npos)
            throw orcus::xml_structure_error("unclosed markup");
        return found + end.size();
    };
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(at);
        if (rest.starts_with("<!--")) {
            at = skipPast(at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = skipPast(at + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            at = skipPast(at + 2, "?>");
        } else {
            // A tag or a declaration: quoted values close before its '>'.
            ++at;
            while (true) {
                if (at >= xml.size())
                    throw orcus::xml_structure_error("unclosed tag");
                const char c = xml[at];
                if (c == '>')
                    break;
                if (c == '"' || c == '\'') {
                    const std::size_t close = xml.find(c, at + 1);
                    if (close == std::string_view::npos)
                        throw orcus::xml_structure_error("unclosed value");
                    at = close;
                }
                ++at;
            }
            ++at;
        }
    }
}

void checkXmlPart(std::string_view xml) {
    screenXml(xml);
    NestingHandler handler;
    orcus::sax_parser<NestingHandler>(xml.data(), xml.size(), handler).parse();
    handler.nesting.finish();
}

} // namespace spreadsheet
