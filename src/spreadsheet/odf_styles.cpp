/*
 * Collects the data styles and table-cell styles that element() is fed: from styles.xml by
 * readOdfStyles, and from content.xml by the content reader. It then answers which kind of number
 * a cell style shows. Data styles map a name to a kind, and cell styles map a name to a data style
 * and a parent. A later definition of a name replaces the earlier one. numberStyle follows parents
 * until some style names a data style.
 */
#include "spreadsheet/odf_styles.h"

#include "spreadsheet/xml_part_check.h"

#include <orcus/sax_parser.hpp>
#include <vector>

namespace spreadsheet {

void OdfStyles::dataStyle(std::string_view element, const std::string& name) {
    // A data style without a name is not kept.
    if (name.empty())
        return;
    OdfNumberStyle kind = OdfNumberStyle::Plain;
    if (element == "percentage-style")
        kind = OdfNumberStyle::Percent;
    else if (element == "date-style")
        kind = OdfNumberStyle::Date;
    else if (element == "time-style")
        kind = OdfNumberStyle::Time;
    else if (!element.ends_with("-style"))
        return; // a part of a style, not one
    dataStyles_.insert_or_assign(name, kind);
}

void OdfStyles::cellStyle(const std::string& name, const std::string& dataStyle,
                          const std::string& parent) {
    if (!name.empty())
        cellStyles_.insert_or_assign(name, CellStyle{dataStyle, parent});
}

OdfNumberStyle OdfStyles::numberStyle(std::string_view cellStyle) const {
    // Parents are followed a few steps at most: a file may make them a loop.
    std::string_view name = cellStyle;
    // A loop such as A with parent B, and B with parent A, ends after 16 steps as Plain.
    for (int step = 0; step < 16 && !name.empty(); ++step) {
        const auto style = cellStyles_.find(name);
        if (style == cellStyles_.end())
            return OdfNumberStyle::Plain;
        // The nearest style that names a data style decides, even when that data style is unknown
        // and so reads as Plain.
        if (!style->second.dataStyle.empty()) {
            const auto data = dataStyles_.find(style->second.dataStyle);
            return data == dataStyles_.end() ? OdfNumberStyle::Plain : data->second;
        }
        name = style->second.parent;
    }
    return OdfNumberStyle::Plain;
}

namespace {

class StylesHandler : public orcus::sax_handler {
public:
    explicit StylesHandler(OdfStyles& styles)
        : styles_(styles) {}

    void attribute(const orcus::sax::parser_attribute& attribute) {
        // Only local names are kept, so element() finds an attribute whatever its namespace; the
        // values are copied.
        attributes_.push_back({std::string(attribute.name), std::string(attribute.value)});
    }
    void start_element(const orcus::sax::parser_element& element) {
        nesting.open(element.ns, element.name);
        styles_.element(element.ns, element.name, [&](std::string_view name) {
            for (const auto& [attributeName, value] : attributes_)
                if (attributeName == name)
                    return value;
            return std::string();
        });
        attributes_.clear();
    }
    void end_element(const orcus::sax::parser_element& element) {
        nesting.close(element.ns, element.name);
    }
    XmlNesting nesting;

private:
    OdfStyles& styles_;
    std::vector<std::pair<std::string, std::string>> attributes_;
};

} // namespace

void readOdfStyles(std::string_view part, OdfStyles& styles) {
    screenXml(part);
    StylesHandler handler(styles);
    orcus::sax_parser<StylesHandler>(part.data(), part.size(), handler).parse();
    handler.nesting.finish();
}

} // namespace spreadsheet
