#include "spreadsheet/ooxml_sheet_values.h"

#include "spreadsheet/read_limits.h"
#include "spreadsheet/utf8_encode.h"
#include "spreadsheet/xml_part_check.h"

#include <optional>
#include <orcus/sax_parser.hpp>

namespace spreadsheet {
namespace {

// "B12" -> row 11, column 1; nothing for a reference that no sheet can hold.
std::optional<std::pair<int, int>> parseReference(std::string_view text) {
    std::size_t i = 0;
    int column = 0;
    for (; i < text.size() && i < 4 && text[i] >= 'A' && text[i] <= 'Z'; ++i)
        column = column * 26 + (text[i] - 'A' + 1);
    int row = 0;
    const std::size_t digits = i;
    for (; i < text.size() && i - digits < 8 && text[i] >= '0' && text[i] <= '9'; ++i)
        row = row * 10 + (text[i] - '0');
    if (i != text.size() || digits == 0 || row == 0)
        return std::nullopt;
    return std::pair(row - 1, column - 1);
}

int parseNumber(std::string_view text, int fallback) {
    int value = 0;
    if (text.empty() || text.size() > 9)
        return fallback;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return fallback;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "_xHHHH_" of a text, four hex digits in any case: the UTF-16 code unit they give.
std::optional<char16_t> escapeAt(std::string_view text, std::size_t at) {
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return std::nullopt;
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return std::nullopt;
        unit = unit << 4 | digit;
    }
    return static_cast<char16_t>(unit);
}

// The text of a string the format escapes (ST_Xstring): "_xHHHH_" stands for the UTF-16 code
// unit HHHH, which is how writers store characters XML cannot hold (control characters) and the
// underscore of a text of the user's own that looks like an escape ("_x005F_x0041_" is
// "_x0041_"). Escaped surrogates pair up; a lone one reads as U+FFFD, as malformed UTF-8 does.
void appendUnescaped(std::string& out, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = text.find("_x", at);
        if (next == std::string_view::npos) {
            out += text.substr(at);
            return;
        }
        out += text.substr(at, next - at);
        at = next;
        const auto unit = escapeAt(text, at);
        if (!unit) {
            out += '_';
            ++at;
            continue;
        }
        at += 7;
        char32_t code = *unit;
        if (code >= 0xD800 && code <= 0xDBFF) {
            const auto low = escapeAt(text, at);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00u);
                at += 7;
            } else {
                code = 0xFFFD;
            }
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        appendCodePointUtf8(out, code);
    }
}

class SheetHandler : public orcus::sax_handler {
public:
    explicit SheetHandler(const std::function<void(const OoxmlCell&)>& put)
        : put_(put) {}

    void attribute(const orcus::sax::parser_attribute& attribute) {
        if (attribute.name == "r")
            keep(reference_, referenceCopy_, attribute);
        else if (attribute.name == "t")
            keep(type_, typeCopy_, attribute);
        else if (attribute.name == "s")
            keep(format_, formatCopy_, attribute);
    }
    void start_element(const orcus::sax::parser_element& element) {
        nesting.open(element.ns, element.name);
        const std::string_view name = element.name;
        if (name == "c") {
            if (const auto position = parseReference(reference_)) {
                row_ = position->first;
                column_ = position->second;
            } else {
                ++column_;
            }
            inCell_ = true;
            hasValue_ = false;
            cell_.kind = kindOf(type_);
            cell_.format = static_cast<std::size_t>(parseNumber(format_, 0));
            cell_.value.clear();
            raw_.clear();
        } else if (name == "row") {
            row_ = reference_.empty() ? row_ + 1 : parseNumber(reference_, 0) - 1;
            column_ = -1;
        } else if (name == "v") {
            inValue_ = inCell_;
            hasValue_ = hasValue_ || inCell_;
        } else if (name == "is") {
            hasValue_ = hasValue_ || inCell_;
        } else if (name == "t") {
            inText_ = true;
        } else if (name == "rPh") {
            inPhonetic_ = true; // a reading aid, not part of the text
        }
        reference_ = {};
        type_ = {};
        format_ = {};
    }
    void end_element(const orcus::sax::parser_element& element) {
        nesting.close(element.ns, element.name);
        const std::string_view name = element.name;
        if (name == "v") {
            // A formula's text result is an escaped string; numbers and indices are not.
            if (inValue_ && cell_.kind == OoxmlCell::Kind::Text)
                appendUnescaped(cell_.value, raw_);
            else
                cell_.value += raw_;
            raw_.clear();
            inValue_ = false;
        } else if (name == "t") {
            // Each run of an inline text is escaped on its own.
            appendUnescaped(cell_.value, raw_);
            raw_.clear();
            inText_ = false;
        } else if (name == "rPh") {
            inPhonetic_ = false;
        } else if (name == "c") {
            // A cell without a value holds only formatting, or a formula never calculated.
            if (hasValue_ && row_ >= 0 && column_ >= 0) {
                cell_.row = row_;
                cell_.column = column_;
                put_(cell_);
            }
            inCell_ = false;
        }
    }
    void characters(std::string_view text, bool) {
        if (!inCell_)
            return;
        if ((inlineText_ && inText_ && !inPhonetic_) || (!inlineText_ && inValue_)) {
            raw_ += text;
            requireCellTextBytes(cell_.value.size() + raw_.size());
        }
    }

    XmlNesting nesting;

private:
    OoxmlCell::Kind kindOf(std::string_view type) {
        inlineText_ = type == "inlineStr";
        if (type == "s")
            return OoxmlCell::Kind::SharedString;
        if (type == "str" || inlineText_)
            return OoxmlCell::Kind::Text;
        if (type == "b")
            return OoxmlCell::Kind::Boolean;
        if (type == "e")
            return OoxmlCell::Kind::Error;
        if (type == "d")
            return OoxmlCell::Kind::IsoDate;
        return OoxmlCell::Kind::Number;
    }
    // A value with an entity lives in the parser's scratch buffer until the next one: those
    // are copied, the others are views into the XML.
    static void keep(std::string_view& value, std::string& copy,
                     const orcus::sax::parser_attribute& attribute) {
        if (attribute.transient) {
            copy = attribute.value;
            value = copy;
        } else {
            value = attribute.value;
        }
    }

    const std::function<void(const OoxmlCell&)>& put_;
    std::string_view reference_, type_, format_;
    std::string referenceCopy_, typeCopy_, formatCopy_;
    int row_ = -1;
    int column_ = -1;
    OoxmlCell cell_;
    std::string raw_; // the current value or text run, as the XML has it
    bool inCell_ = false;
    bool hasValue_ = false;
    bool inlineText_ = false;
    bool inValue_ = false;
    bool inText_ = false;
    bool inPhonetic_ = false;
};

class SharedStringsHandler : public orcus::sax_handler {
public:
    explicit SharedStringsHandler(const std::function<void(std::string_view)>& put)
        : put_(put) {}

    void start_element(const orcus::sax::parser_element& element) {
        nesting.open(element.ns, element.name);
        if (element.name == "si") {
            inItem_ = true;
            text_.clear();
            raw_.clear();
        } else if (element.name == "t") {
            inText_ = true;
        } else if (element.name == "rPh") {
            inPhonetic_ = true;
        }
    }
    void end_element(const orcus::sax::parser_element& element) {
        nesting.close(element.ns, element.name);
        if (element.name == "si" && inItem_) {
            put_(text_);
            inItem_ = false;
        } else if (element.name == "t") {
            // Each run of a rich text is escaped on its own.
            appendUnescaped(text_, raw_);
            raw_.clear();
            inText_ = false;
        } else if (element.name == "rPh") {
            inPhonetic_ = false;
        }
    }
    void characters(std::string_view text, bool) {
        if (inItem_ && inText_ && !inPhonetic_) {
            raw_ += text;
            requireCellTextBytes(text_.size() + raw_.size());
        }
    }

    XmlNesting nesting;

private:
    const std::function<void(std::string_view)>& put_;
    std::string text_;
    std::string raw_; // the current run, as the XML has it
    bool inItem_ = false;
    bool inText_ = false;
    bool inPhonetic_ = false;
};

} // namespace

void readSharedStrings(std::string_view part, const std::function<void(std::string_view)>& put) {
    screenXml(part);
    SharedStringsHandler handler(put);
    orcus::sax_parser<SharedStringsHandler>(part.data(), part.size(), handler).parse();
    handler.nesting.finish();
}

void readSheetCells(std::string_view worksheet, const std::function<void(const OoxmlCell&)>& put) {
    screenXml(worksheet);
    SheetHandler handler(put);
    orcus::sax_parser<SheetHandler>(worksheet.data(), worksheet.size(), handler).parse();
    handler.nesting.finish();
}

} // namespace spreadsheet
