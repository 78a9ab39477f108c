#pragma once

// What an .ods cell's style says its number is. gnumeric stores a percent, a date or a time as a
// plain float whose cell style names a percentage, date or time data style; LibreOffice gives
// such cells their own value types. The styles come from styles.xml and from content.xml's
// automatic styles; a cell style may take its data style from its parent.

#include <map>
#include <string>
#include <string_view>

namespace spreadsheet {

enum class OdfNumberStyle { Plain, Percent, Date, Time };

class OdfStyles {
public:
    // An element of a styles part, with the attributes the caller's parser gave it (found by
    // local name): data styles and table-cell styles are kept, anything else passed over.
    template <class AttributeOf>
    void element(std::string_view ns, std::string_view name, const AttributeOf& attribute) {
        if (ns == "number")
            dataStyle(name, attribute("name"));
        else if (ns == "style" && name == "style" && attribute("family") == "table-cell")
            cellStyle(attribute("name"), attribute("data-style-name"),
                      attribute("parent-style-name"));
    }

    // The kind of number a float cell of that style shows; Plain for no style or an unknown one.
    OdfNumberStyle numberStyle(std::string_view cellStyle) const;

private:
    void dataStyle(std::string_view element, const std::string& name);
    void cellStyle(const std::string& name, const std::string& dataStyle,
                   const std::string& parent);

    struct CellStyle {
        std::string dataStyle;
        std::string parent;
    };
    std::map<std::string, OdfNumberStyle, std::less<>> dataStyles_;
    std::map<std::string, CellStyle, std::less<>> cellStyles_;
};

// Reads the data and cell styles of a styles part (styles.xml). Throws as readOdfContent does.
void readOdfStyles(std::string_view part, OdfStyles& styles);

} // namespace spreadsheet
