#include "spreadsheet/orcus_import_styles.h"

#include "rtl/errors.h"

#include <cmath>

namespace spreadsheet {
namespace {

// Fonts, formats and styles are only looks: a file naming more than these gets the defaults
// for the rest instead of growing our tables without end.
constexpr std::size_t kMaxCellFormats = 65'536;
constexpr std::size_t kMaxFormats = 4'096;

} // namespace

void OrcusImportStyles::set_font_name(std::string_view name) {
    font_.name = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void OrcusImportStyles::set_font_size(double points) {
    if (std::isfinite(points) && points > 0 && points < 409)
        font_.heightTwips = static_cast<std::uint16_t>(std::lround(points * 20));
}

std::size_t OrcusImportStyles::commit_font() {
    fonts_.push_back(fonts_.size() < kMaxCellFormats ? table_.addFont(font_) : 0);
    font_ = Font{};
    return fonts_.size() - 1;
}

void OrcusImportStyles::set_number_format_code(std::string_view code) {
    formatCode_ = QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
}

std::size_t OrcusImportStyles::commit_number_format() {
    // Formats without an id of their own are numbered past any .xlsx id.
    const std::size_t id = formatId_ ? *formatId_ : nextUnnumberedFormat_++;
    if (!formatCode_.isEmpty() && formats_.size() < kMaxFormats && formatCode_.size() <= 255)
        formats_[id] = table_.addFormatCode(formatCode_);
    formatId_.reset();
    formatCode_.clear();
    return id;
}

std::size_t OrcusImportStyles::commit_cell_xf() {
    std::uint16_t style = 0;
    if (xfStyles_.size() < kMaxCellFormats) {
        const std::uint16_t font = xfFont_ < fonts_.size() ? fonts_[xfFont_] : 0;
        std::uint16_t format = 0;
        if (const auto own = formats_.find(xfFormat_); own != formats_.end())
            format = own->second;
        else if (xfFormat_ < 164)
            format = static_cast<std::uint16_t>(xfFormat_); // a built-in id
        // When our table is full, the number format matters most: it decides how a value reads.
        for (const CellStyle& candidate : {CellStyle{font, format}, CellStyle{0, format}}) {
            try {
                style = table_.addStyle(candidate);
                break;
            } catch (const rtl::Error&) {
            }
        }
    }
    xfStyles_.push_back(style);
    resetXf();
    return xfStyles_.size() - 1;
}

std::size_t OrcusImportStyles::commit_cell_style_xf() {
    resetXf();
    return styleXfs_++;
}

std::size_t OrcusImportStyles::commit_dxf() {
    resetXf();
    return dxfs_++;
}

void OrcusImportStyles::resetXf() {
    xfFont_ = 0;
    xfFormat_ = 0;
}

} // namespace spreadsheet
