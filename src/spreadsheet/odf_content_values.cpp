/*
 * Reads an .ods content part in one SAX pass and hands its sheets, cells and repeated rows to the
 * caller's handlers. ContentHandler collects each element's attributes and then acts on the
 * element. Outside tables it feeds styles, notes hidden table styles and takes the null date.
 * Inside the outer table it tracks row and column, and repeat counts move these by whole runs
 * capped at the sheet's size. A cell's attributes are kept at its start and turned into an OdfCell
 * at its end, from its value type or, for a float, from its number style.
 */
#include "spreadsheet/odf_content_values.h"

#include "spreadsheet/iso_date_time.h"
#include "spreadsheet/odf_styles.h"
#include "spreadsheet/read_limits.h"
#include "spreadsheet/xml_part_check.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <orcus/sax_parser.hpp>
#include <set>

namespace spreadsheet {
namespace {

// The whole text must be a number: an empty text, spaces or trailing characters give nothing.
std::optional<double> parseDouble(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads digits at text[at...] into value; false when there are none or too many.
bool readInt(std::string_view text, std::size_t& at, int& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && at - start < 9 && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    // A tenth digit fails rather than being cut off: "1234567890" stops after nine digits, so the
    // value stays within an int, then sees a digit and returns false.
    return at > start && (at == text.size() || text[at] < '0' || text[at] > '9');
}

bool expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// The date and the time of day in days.
bool parseDate(std::string_view text, OdfCell& cell) {
    // The time of day goes into number, so a date cell keeps any time written with it.
    const auto date = parseIsoDateTime(text);
    if (!date)
        return false;
    cell.year = date->year;
    cell.month = date->month;
    cell.day = date->day;
    cell.number = date->dayFraction;
    return true;
}

// An ISO 8601 duration as .ods writes times: "PT08H30M00S", "P1DT02H00M00.5S", "-PT1H".
std::optional<double> parseDuration(std::string_view text) {
    std::size_t at = 0;
    const bool negative = expect(text, at, '-');
    if (!expect(text, at, 'P'))
        return std::nullopt;
    double seconds = 0;
    bool inTime = false;
    // Each step is a number and its unit. T switches to time units, so M means minutes only after
    // T, and a month or a year ("P1M", "P1Y") is refused.
    while (at < text.size()) {
        if (expect(text, at, 'T')) {
            inTime = true;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.'))
            ++at;
        const auto number = parseDouble(text.substr(start, at - start));
        // A unit with no digits, digits with no unit after them, or a number longer than 20
        // characters fails.
        if (!number || at >= text.size() || at - start > 20)
            return std::nullopt;
        const char unit = text[at++];
        if (!inTime && unit == 'D')
            seconds += *number * 86400;
        else if (inTime && unit == 'H')
            seconds += *number * 3600;
        else if (inTime && unit == 'M')
            seconds += *number * 60;
        else if (inTime && unit == 'S')
            seconds += *number;
        else
            return std::nullopt;
    }
    // "P1DT02H00M00.5S" gives 86400 + 7200 + 0 + 0.5 = 93600.5 seconds, about 1.08334 days;
    // "-PT1H" gives -3600 / 86400, about -0.041667.
    return (negative ? -seconds : seconds) / 86400.0;
}

class ContentHandler : public orcus::sax_handler {
public:
    ContentHandler(const OdfContentHandlers& handlers, OdfStyles& styles)
        : handlers_(handlers)
        , styles_(styles) {}

    // Attributes pile up here until the element's start_element reads them and clears the list.
    void attribute(const orcus::sax::parser_attribute& attribute) {
        // Copies: a value with an entity lives in the parser's scratch buffer.
        attributes_.push_back({attribute.ns, attribute.name, std::string(attribute.value)});
    }
    void start_element(const orcus::sax::parser_element& element) {
        nesting.open(element.ns, element.name);
        const std::string_view name = element.name;
        // Elements outside any table go to the styles; this is how content.xml's automatic styles
        // join those of styles.xml.
        if (tableDepth_ == 0)
            styles_.element(element.ns, name, [&](std::string_view attributeName) {
                return attribute(attributeName);
            });
        // Keeps the name of a table-family style so that its table-properties child can mark it
        // hidden; a style of any other family clears the name.
        if (name == "style") {
            tableStyle_ = attribute("family") == "table" ? attribute("name") : std::string();
        } else if (name == "table-properties") {
            if (!tableStyle_.empty() && attribute("display") == "false")
                hiddenStyles_.insert(tableStyle_);
        } else if (name == "null-date") {
            // The date is parsed into a scratch cell. Cells read before this element are dated
            // from the default null date.
            OdfCell date;
            if (parseDate(attribute("date-value"), date)) {
                nullDate_ = std::chrono::year_month_day{
                    std::chrono::year(date.year),
                    std::chrono::month(static_cast<unsigned>(date.month)),
                    std::chrono::day(static_cast<unsigned>(date.day))};
                if (handlers_.nullDate)
                    handlers_.nullDate(date.year, date.month, date.day);
            }
        } else if (name == "table" && element.ns == "table") {
            // A table nested in a cell only raises the depth: rows and cells are read at depth 1
            // alone, and only the outer table becomes a sheet.
            if (++tableDepth_ == 1) {
                const OdfTable table{attribute("name"),
                                     hiddenStyles_.contains(attribute("style-name"))
                                         ? SheetVisibility::Hidden
                                         : SheetVisibility::Visible};
                ++tables_;
                handlers_.table(table);
                row_ = 0;
                columnStyles_.clear();
            }
        } else if (tableDepth_ == 1 && name == "table-column") {
            // Each run's end follows the previous run's end: runs of 3 columns with style A and 2
            // with style B give {(3, A), (5, B)}, capped at Sheet::kMaxColumns.
            const int columns = repeat("number-columns-repeated", Sheet::kMaxColumns);
            const int end =
                std::min((columnStyles_.empty() ? 0 : columnStyles_.back().first) + columns,
                         Sheet::kMaxColumns);
            columnStyles_.emplace_back(end, attribute("default-cell-style-name", "table"));
        } else if (tableDepth_ == 1 && name == "table-row") {
            rowRepeat_ = repeat("number-rows-repeated", Sheet::kMaxRows);
            rowStyle_ = attribute("default-cell-style-name", "table");
            column_ = 0;
            rowHasCells_ = false;
        } else if (tableDepth_ == 1 && (name == "table-cell" || name == "covered-table-cell")) {
            // A covered cell, hidden under a merged one, still takes its column position.
            startCell();
        } else if (inCell_ && annotations_ == 0) {
            // A newline goes between paragraphs but not before the first. text:s adds c spaces, at
            // most 1024 per element, and 1 space when c is missing or unreadable.
            if (name == "p" && paragraphs_++ > 0)
                text_ += '\n';
            else if (name == "s")
                text_.append(static_cast<std::size_t>(repeat("c", 1024)), ' ');
            else if (name == "tab")
                text_ += '\t';
            else if (name == "line-break")
                text_ += '\n';
            // Runs of spaces multiply what the file takes: stop at the first text too long.
            requireCellTextBytes(text_.size());
        }
        // Counted as a depth, so text in a comment, however deeply nested, stays out of the cell's
        // text.
        if (inCell_ && name == "annotation")
            ++annotations_;
        attributes_.clear();
    }
    void end_element(const orcus::sax::parser_element& element) {
        nesting.close(element.ns, element.name);
        const std::string_view name = element.name;
        if (inCell_ && name == "annotation") {
            --annotations_;
        } else if (inCell_ && (name == "table-cell" || name == "covered-table-cell")) {
            endCell();
        } else if (tableDepth_ == 1 && name == "table-row") {
            endRow();
        } else if (name == "table" && element.ns == "table") {
            --tableDepth_;
        }
    }
    XmlNesting nesting;

    void characters(std::string_view text, bool) {
        // Text before the first paragraph opens, or text inside an annotation, is left out.
        if (inCell_ && annotations_ == 0 && paragraphs_ > 0) {
            text_ += text;
            requireCellTextBytes(text_.size());
        }
    }

private:
    struct Attribute {
        std::string_view ns;
        std::string_view name;
        std::string value;
    };

    // Finds the first attribute with that local name, in any namespace when ns is empty. A missing
    // attribute reads as an empty string, the same as an empty value.
    std::string attribute(std::string_view name, std::string_view ns = {}) const {
        for (const Attribute& a : attributes_)
            if (a.name == name && (ns.empty() || a.ns == ns))
                return a.value;
        return {};
    }

    // A missing, unreadable or zero count, or one of ten or more digits, gives 1; "5" with a limit
    // of 3 gives 3.
    int repeat(std::string_view name, int limit) const {
        const std::string text = attribute(name);
        std::size_t at = 0;
        int value = 0;
        if (text.empty() || !readInt(text, at, value) || at != text.size() || value < 1)
            return 1;
        return std::min(value, limit);
    }

    // Reads everything the cell needs while its attributes are still at hand, since they are
    // cleared once its start_element ends.
    void startCell() {
        inCell_ = true;
        columnRepeat_ = repeat("number-columns-repeated", Sheet::kMaxColumns);
        valueType_ = attribute("value-type", "office");
        cellStyle_ = attribute("style-name", "table");
        error_ = attribute("value-type", "calcext") == "error";
        value_ = attribute("value");
        dateValue_ = attribute("date-value");
        timeValue_ = attribute("time-value");
        booleanValue_ = attribute("boolean-value");
        stringValue_.reset();
        // Taken from any namespace, with the last one winning. It is kept as an optional so that
        // an empty string-value still replaces the paragraph text.
        for (const Attribute& a : attributes_)
            if (a.name == "string-value")
                stringValue_ = a.value;
        text_.clear();
        paragraphs_ = 0;
        annotations_ = 0;
    }

    // Gives nothing for a cell with no value type or with an unreadable value, and such a cell
    // produces no callback.
    std::optional<OdfCell> cellValue() const {
        OdfCell cell;
        using Kind = OdfCell::Kind;
        if (error_) {
            cell.kind = Kind::Error;
            cell.text = text_;
        } else if (valueType_ == "float" || valueType_ == "currency" ||
                   valueType_ == "percentage") {
            const auto number = parseDouble(value_);
            if (!number)
                return std::nullopt;
            cell.kind = valueType_ == "percentage" ? Kind::Percent : Kind::Number;
            cell.number = *number;
            // Only a float consults its style; a currency stays a Number.
            if (valueType_ == "float")
                takeStyle(cell);
        } else if (valueType_ == "date") {
            cell.kind = Kind::Date;
            if (!parseDate(dateValue_, cell))
                return std::nullopt;
        } else if (valueType_ == "time") {
            const auto days = parseDuration(timeValue_);
            if (!days)
                return std::nullopt;
            cell.kind = Kind::Time;
            cell.number = *days;
        } else if (valueType_ == "boolean") {
            cell.kind = Kind::Boolean;
            cell.number = booleanValue_ == "true" || booleanValue_ == "1" ? 1 : 0;
        } else if (valueType_ == "string") {
            cell.kind = Kind::Text;
            cell.text = stringValue_ ? *stringValue_ : text_;
        } else {
            return std::nullopt;
        }
        cell.sheet = tables_ - 1;
        cell.row = row_;
        return cell;
    }

    // The cell's own style, else its row's, else its column's default.
    std::string_view styleName() const {
        if (!cellStyle_.empty())
            return cellStyle_;
        if (!rowStyle_.empty())
            return rowStyle_;
        // Finds the first run whose end lies past the column, which is the run that holds it: with
        // {(3, A), (5, B)}, column 3 gives B and column 5 gives nothing.
        const auto column = std::upper_bound(
            columnStyles_.begin(), columnStyles_.end(), column_,
            [](int at, const std::pair<int, std::string>& run) { return at < run.first; });
        return column == columnStyles_.end() ? std::string_view() : column->second;
    }

    // A float shown as a percent, a date or a time is one, as the other writers' cells are (a
    // date past any calendar stays a number).
    void takeStyle(OdfCell& cell) const {
        using Kind = OdfCell::Kind;
        switch (styles_.numberStyle(styleName())) {
        case OdfNumberStyle::Plain:
            break;
        case OdfNumberStyle::Percent:
            cell.kind = Kind::Percent;
            break;
        case OdfNumberStyle::Time:
            cell.kind = Kind::Time;
            break;
        case OdfNumberStyle::Date: {
            // Days from the document's null date.
            using namespace std::chrono;
            // The whole days give the date and the fraction stays in number as the time of day.
            // From 1899-12-30, 44270.25 is 2021-03-15 with 0.25, and -0.25 is 1899-12-29 with
            // 0.75.
            const double days = std::floor(cell.number);
            // This is also false for NaN. Beyond about 11,000 years either way the int cast and
            // the calendar would not hold, so such a cell stays a Number.
            if (!(std::abs(days) < 4e6))
                break;
            const year_month_day date{sys_days(nullDate_) +
                                      std::chrono::days(static_cast<int>(days))};
            cell.kind = Kind::Date;
            cell.year = static_cast<int>(date.year());
            cell.month = static_cast<int>(static_cast<unsigned>(date.month()));
            cell.day = static_cast<int>(static_cast<unsigned>(date.day()));
            cell.number -= days;
            break;
        }
        }
    }

    void endCell() {
        inCell_ = false;
        // A cell beyond the last column is dropped, but the position still moves on.
        if (column_ < Sheet::kMaxColumns) {
            if (auto cell = cellValue()) {
                cell->column = column_;
                // The repeat is cut to the columns left, so the run never reaches past the sheet.
                handlers_.cells(*cell, std::min(columnRepeat_, Sheet::kMaxColumns - column_));
                // Only a cell with a value marks the row, so repeated empty rows produce no
                // copies.
                rowHasCells_ = true;
            }
        }
        column_ = std::min(column_ + columnRepeat_, Sheet::kMaxColumns);
    }

    // A repeated row holds copies of its cells; a run of empty rows costs nothing.
    void endRow() {
        // Copies stop at the last row: row 10 repeated 3 times gives 2 copies, and the next row is
        // 13. Once past the end the count is negative and nothing is copied.
        const int copies = std::min(rowRepeat_ - 1, Sheet::kMaxRows - 1 - row_);
        if (rowHasCells_ && copies > 0)
            handlers_.copyRow(tables_ - 1, row_, copies);
        row_ = std::min(row_ + rowRepeat_, Sheet::kMaxRows);
    }

    const OdfContentHandlers& handlers_;
    OdfStyles& styles_;
    // The null date used when the document sets none; float cells with a date style count their
    // days from it.
    std::chrono::year_month_day nullDate_{std::chrono::year(1899), std::chrono::month(12),
                                          std::chrono::day(30)};
    std::size_t tables_ = 0;
    // Each run of columns with its default cell style: the column after the run, the name.
    std::vector<std::pair<int, std::string>> columnStyles_;
    std::string rowStyle_;
    std::string cellStyle_;
    std::vector<Attribute> attributes_;
    std::string tableStyle_;
    std::set<std::string, std::less<>> hiddenStyles_;
    int tableDepth_ = 0;
    int row_ = 0;
    int rowRepeat_ = 1;
    int column_ = 0;
    bool rowHasCells_ = false;

    bool inCell_ = false;
    int columnRepeat_ = 1;
    std::string valueType_;
    bool error_ = false;
    std::string value_, dateValue_, timeValue_, booleanValue_;
    std::optional<std::string> stringValue_;
    std::string text_;
    int paragraphs_ = 0;
    int annotations_ = 0;
};

} // namespace

void readOdfContent(std::string_view content, const OdfContentHandlers& handlers,
                    OdfStyles& styles) {
    // The part is screened before any handler runs. The SAX pass then calls the handlers in
    // document order, and the nesting is finished after the last element.
    screenXml(content);
    ContentHandler handler(handlers, styles);
    orcus::sax_parser<ContentHandler>(content.data(), content.size(), handler).parse();
    handler.nesting.finish();
}

} // namespace spreadsheet
