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

void checkXmlPart(std::string_view xml) {
    NestingHandler handler;
    orcus::sax_parser<NestingHandler>(xml.data(), xml.size(), handler).parse();
    handler.nesting.finish();
}

} // namespace spreadsheet
