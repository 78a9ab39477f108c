/*
 * Adapts liborcus's style callbacks to our StyleTable. Each group of set_ calls fills pending
 * state in this object, and the matching commit_ call turns that state into an entry, clears it
 * and returns the file's index for it. Only font weight, italic, name and size, number format
 * codes, and each cell format's font and number format reach the table. Fills, borders,
 * protections, style formats, differential formats and named styles are only counted, so that the
 * indexes returned keep pace with the file. A cell format sees only the fonts and formats
 * committed before it; afterwards styleOf turns a cell's format index into our style.
 */
#pragma once

// The fonts, number formats and cell formats (xf) that liborcus reads, turned into our style
// table once, while the styles part is read, so that a cell costs only an index lookup.

#include "spreadsheet/cell_style.h"

#include <cstdint>
#include <optional>
#include <orcus/spreadsheet/import_interface.hpp>
#include <unordered_map>
#include <vector>

namespace spreadsheet {

class OrcusImportStyles final : public orcus::spreadsheet::iface::import_styles {
public:
    // The table is held by reference and must outlive this object; every committed font, format
    // and style goes into it.
    explicit OrcusImportStyles(StyleTable& table)
        : table_(table) {}

    // Our style of a cell format the file numbers; the default style for one it lacks.
    std::uint16_t styleOf(std::size_t xf) const {
        // A file listing 3 cell formats gets styles for indexes 0 to 2; a cell naming format 7
        // gets style 0.
        return xf < xfStyles_.size() ? xfStyles_[xf] : 0;
    }

    void set_font_count(std::size_t) override {}
    // Weight 700 for bold and 400 otherwise; the last call before commit_font decides.
    void set_font_bold(bool bold) override { font_.weight = bold ? 700 : 400; }
    void set_font_italic(bool italic) override { font_.italic = italic; }
    void set_font_name(std::string_view name) override;
    // Accepts only finite sizes above 0 and below 409 points, stored in twips and rounded: 11
    // points gives 220 and 10.5 gives 210. Any other value leaves the pending size as it was.
    void set_font_size(double points) override;
    void set_font_underline(orcus::spreadsheet::underline_t) override {}
    void set_font_underline_width(orcus::spreadsheet::underline_width_t) override {}
    void set_font_underline_mode(orcus::spreadsheet::underline_mode_t) override {}
    void set_font_underline_type(orcus::spreadsheet::underline_type_t) override {}
    void set_font_underline_color(orcus::spreadsheet::color_elem_t,
                                  orcus::spreadsheet::color_elem_t,
                                  orcus::spreadsheet::color_elem_t,
                                  orcus::spreadsheet::color_elem_t) override {}
    void set_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                        orcus::spreadsheet::color_elem_t,
                        orcus::spreadsheet::color_elem_t) override {}
    void set_strikethrough_style(orcus::spreadsheet::strikethrough_style_t) override {}
    void set_strikethrough_type(orcus::spreadsheet::strikethrough_type_t) override {}
    void set_strikethrough_width(orcus::spreadsheet::strikethrough_width_t) override {}
    void set_strikethrough_text(orcus::spreadsheet::strikethrough_text_t) override {}
    // Stores the pending font in the table and resets it to the default; once 65,536 fonts are
    // listed, each further one maps to our font 0. Returns the font's position in the file's list.
    std::size_t commit_font() override;

    void set_fill_count(std::size_t) override {}
    void set_fill_pattern_type(orcus::spreadsheet::fill_pattern_t) override {}
    void set_fill_fg_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                           orcus::spreadsheet::color_elem_t,
                           orcus::spreadsheet::color_elem_t) override {}
    void set_fill_bg_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                           orcus::spreadsheet::color_elem_t,
                           orcus::spreadsheet::color_elem_t) override {}
    // Fills are not kept; the counter alone numbers them as the file does.
    std::size_t commit_fill() override { return fills_++; }

    void set_border_count(std::size_t) override {}
    void set_border_style(orcus::spreadsheet::border_direction_t,
                          orcus::spreadsheet::border_style_t) override {}
    void set_border_color(orcus::spreadsheet::border_direction_t, orcus::spreadsheet::color_elem_t,
                          orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                          orcus::spreadsheet::color_elem_t) override {}
    void set_border_width(orcus::spreadsheet::border_direction_t, double,
                          orcus::length_unit_t) override {}
    std::size_t commit_border() override { return borders_++; }

    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    std::size_t commit_cell_protection() override { return protections_++; }

    void set_number_format_count(std::size_t) override {}
    void set_number_format_identifier(std::size_t id) override { formatId_ = id; }
    void set_number_format_code(std::string_view code) override;
    // Maps the given id, or one taken from the unnumbered counter, to our format code. An empty
    // code, a code over 255 units, or one past 4,096 mappings adds nothing, and the returned id
    // then finds no mapping. Clears the id and code for the next format.
    std::size_t commit_number_format() override;

    void set_cell_xf_count(std::size_t) override {}
    void set_cell_style_xf_count(std::size_t) override {}
    void set_dxf_count(std::size_t) override {}
    void set_xf_font(std::size_t index) override { xfFont_ = index; }
    void set_xf_fill(std::size_t) override {}
    void set_xf_border(std::size_t) override {}
    void set_xf_protection(std::size_t) override {}
    void set_xf_number_format(std::size_t id) override { xfFormat_ = id; }
    void set_xf_style_xf(std::size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(orcus::spreadsheet::hor_alignment_t) override {}
    void set_xf_vertical_alignment(orcus::spreadsheet::ver_alignment_t) override {}
    // Looks up the file font (0 when unknown) and the format: our mapping first, else an id below
    // 164 passed through as built-in, else 0. If the table throws for the style, it retries with
    // font 0 and keeps style 0 if that also fails. Past 65,536 cell formats, each further one gets
    // 0. Returns the position in xfStyles_.
    std::size_t commit_cell_xf() override;
    // Style formats and differential formats are only counted, but they still clear the pending
    // font and format so that neither carries into the next cell format.
    std::size_t commit_cell_style_xf() override;
    std::size_t commit_dxf() override;

    void set_cell_style_count(std::size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(std::size_t) override {}
    void set_cell_style_builtin(std::size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    std::size_t commit_cell_style() override { return cellStyles_++; }

private:
    void resetXf();

    StyleTable& table_;
    Font font_;
    std::vector<std::uint16_t> fonts_; // file font -> ours
    // Empty until the file names an id, so that commit_number_format can tell a numbered format
    // from one without.
    std::optional<std::size_t> formatId_;
    QString formatCode_;
    std::unordered_map<std::size_t, std::uint16_t> formats_; // file format id -> ours
    // Starts at 1,048,576 and grows by one for each format committed without an id.
    std::size_t nextUnnumberedFormat_ = std::size_t(1) << 20;
    std::size_t xfFont_ = 0;
    std::size_t xfFormat_ = 0;
    std::vector<std::uint16_t> xfStyles_; // file cell format -> our style
    // Counters that give each ignored item its index in the file's order.
    std::size_t styleXfs_ = 0;
    std::size_t dxfs_ = 0;
    std::size_t fills_ = 0;
    std::size_t borders_ = 0;
    std::size_t protections_ = 0;
    std::size_t cellStyles_ = 0;
};

} // namespace spreadsheet
