#pragma once

// Fonts, number formats and the cell styles built from them.

#include <QString>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace spreadsheet {

struct Font {
    QString name = QStringLiteral("Arial");
    std::uint16_t heightTwips = 200; // 10 points
    std::uint16_t weight = 400;      // 700 is bold
    bool italic = false;
    std::uint8_t charset = 204; // Cyrillic
    std::uint8_t family = 2;    // swiss

    friend bool operator==(const Font&, const Font&) = default;
};

// How a number in a cell of that format is read as text. A format with both a date and a time
// of day counts as a date; a percent format reads as the percent number the user sees.
enum class NumberKind : std::uint8_t { General, Date, Time, Duration, Percent };

NumberKind classifyFormatCode(const QString& code);
// Built-in format ids (no FORMAT record needed): 14..22, 45..47, the East Asian date ids and
// the percent ids 9 and 10.
NumberKind classifyBuiltinFormat(std::uint16_t id);
// The code of a built-in id that our writer may need to name ("0", "0.00", ...); empty if none.
QString builtinFormatCode(std::uint16_t id);

struct CellStyle {
    std::uint16_t font = 0;         // index into the workbook's fonts
    std::uint16_t numberFormat = 0; // format id: built-in below 164, else the workbook's own
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The fonts, number formats and styles of one workbook. Index 0 of fonts and styles is the
// default (Arial 10, general format).
class StyleTable {
public:
    StyleTable();

    // Beyond kMaxFonts distinct fonts, the default font stands in: fonts only change the look.
    static constexpr std::size_t kMaxFonts = 1024;
    std::uint16_t addFont(const Font& font);
    // The id of a format code: a built-in id when there is one, else a new or existing own id.
    std::uint16_t addFormatCode(const QString& code);
    void defineFormat(std::uint16_t id, const QString& code);
    std::uint16_t addStyle(const CellStyle& style);

    const std::vector<Font>& fonts() const { return fonts_; }
    const std::map<std::uint16_t, QString>& formats() const { return formats_; }
    const std::vector<CellStyle>& styles() const { return styles_; }
    NumberKind numberKind(std::uint16_t style) const { return kinds_[style]; }
    QString formatCode(std::uint16_t formatId) const;

private:
    NumberKind kindOfFormat(std::uint16_t formatId) const;

    std::vector<Font> fonts_;
    std::map<std::uint16_t, QString> formats_; // only ids that a FORMAT record defines
    std::vector<CellStyle> styles_;
    std::unordered_map<std::uint32_t, std::uint16_t> styleIndex_; // font << 16 | format
    std::vector<NumberKind> kinds_;
};

} // namespace spreadsheet
