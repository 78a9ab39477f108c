/*
 * Reads what the workbook part and its relationships part tell about the sheets, using two SAX
 * handlers. WorkbookHandler collects each sheet's visibility and relationship id, the active tab
 * and the 1904 date flag. RelationshipsHandler maps relationship ids to targets and notes the
 * shared strings target. readOoxmlWorkbookPart then pairs sheets with targets by position and
 * turns targets into container paths. Both handlers buffer attributes as they arrive and act on
 * them at the start_element that follows, so they rely on an element's attribute calls coming
 * before its start.
 */
#include "spreadsheet/ooxml_workbook_part.h"

#include "spreadsheet/xml_part_check.h"

#include <map>
#include <orcus/sax_parser.hpp>

namespace spreadsheet {
namespace {

// Elements and attributes by their local names: prefixes differ between writers.
class WorkbookHandler : public orcus::sax_handler {
public:
    void attribute(const orcus::sax::parser_attribute& attribute) {
        // The value is copied into a std::string, so it is still there when start_element reads
        // the buffer.
        attributes_.emplace_back(attribute.name, std::string(attribute.value));
    }
    void start_element(const orcus::sax::parser_element& element) {
        if (element.name == "sheet") {
            OoxmlSheetEntry entry;
            for (const auto& [name, value] : attributes_) {
                // Any state other than "hidden" or "veryHidden" reads as visible, and so does a
                // missing one.
                if (name == "state")
                    entry.visibility = value == "veryHidden" ? SheetVisibility::VeryHidden
                                       : value == "hidden"   ? SheetVisibility::Hidden
                                                             : SheetVisibility::Visible;
                else if (name == "id")
                    ids.push_back(value);
            }
            // Keeps ids one per sheet, so ids[i] belongs to sheets[i]: a sheet without an id
            // attribute gets an empty id.
            if (ids.size() < result.sheets.size() + 1)
                ids.emplace_back();
            result.sheets.push_back(entry);
        } else if (element.name == "workbookView") {
            // Only 1 to 5 plain digits are taken, so std::stoi can neither throw nor overflow. For
            // example "3" gives 3, while "-1" or "123456" leave activeSheet at 0. The value is not
            // checked against the number of sheets.
            for (const auto& [name, value] : attributes_)
                if (name == "activeTab" && !value.empty() && value.size() < 6 &&
                    value.find_first_not_of("0123456789") == std::string::npos)
                    result.activeSheet = std::stoi(value);
        } else if (element.name == "workbookPr") {
            // Only "1" or "true" set the 1904 system; any other value, such as "0", clears it.
            for (const auto& [name, value] : attributes_)
                if (name == "date1904")
                    result.dateSystem1904 = value == "1" || value == "true";
        }
        // Each element starts with no attributes left over from the one before.
        attributes_.clear();
    }

    OoxmlWorkbookPart result;
    std::vector<std::string> ids; // each sheet's relationship id

private:
    std::vector<std::pair<std::string_view, std::string>> attributes_;
};

class RelationshipsHandler : public orcus::sax_handler {
public:
    void attribute(const orcus::sax::parser_attribute& attribute) {
        if (attribute.name == "Id")
            id_ = attribute.value;
        else if (attribute.name == "Target")
            target_ = attribute.value;
        else if (attribute.name == "Type")
            type_ = attribute.value;
    }
    void start_element(const orcus::sax::parser_element& element) {
        if (element.name == "Relationship") {
            // A later Relationship with the same Id overwrites the earlier target, and a second
            // shared strings relationship replaces the first.
            targets[id_] = target_;
            // Matches on the suffix only, so any namespace URI ending in "/sharedStrings" counts.
            if (std::string_view(type_).ends_with("/sharedStrings"))
                sharedStrings = target_;
        }
        // Cleared at every element, so a Relationship that lacks an attribute gets an empty value
        // rather than the previous one's.
        id_.clear();
        target_.clear();
        type_.clear();
    }

    std::map<std::string, std::string> targets;
    std::string sharedStrings;

private:
    std::string id_;
    std::string target_;
    std::string type_;
};

// Targets are relative to xl/ unless they start at the container's root.
std::string partPath(const std::string& target) {
    // For example, "/xl/worksheets/sheet2.xml" gives "xl/worksheets/sheet2.xml" and
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
    if (target.starts_with('/'))
        return target.substr(1);
    return "xl/" + target;
}

} // namespace

OoxmlWorkbookPart readOoxmlWorkbookPart(std::string_view workbook, std::string_view relationships) {
    screenXml(workbook);
    screenXml(relationships);
    WorkbookHandler handler;
    orcus::sax_parser<WorkbookHandler>(workbook.data(), workbook.size(), handler).parse();
    RelationshipsHandler links;
    // When the relationships part is empty it is not parsed, and every sheet keeps part "" and
    // sharedStrings stays "".
    if (!relationships.empty())
        orcus::sax_parser<RelationshipsHandler>(relationships.data(), relationships.size(), links)
            .parse();
    if (!links.sharedStrings.empty())
        handler.result.sharedStrings = partPath(links.sharedStrings);
    // A sheet whose id has no relationship keeps part "".
    for (std::size_t i = 0; i < handler.result.sheets.size(); ++i)
        if (const auto found = links.targets.find(handler.ids[i]); found != links.targets.end())
            handler.result.sheets[i].part = partPath(found->second);
    return std::move(handler.result);
}

} // namespace spreadsheet
