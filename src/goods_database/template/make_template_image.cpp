// Build-time tool: writes the empty goods workbook as a C++ source holding its bytes.

#include "goods_database/template/template_layout.h"
#include "spreadsheet/xls_file.h"

#include <cstdio>
#include <fstream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> image =
        spreadsheet::writeXlsFile(goods::buildTemplateWorkbook());
    std::ofstream out(argv[1], std::ios::binary);
    out << "// Generated at build time by make_template_image; do not edit.\n"
        << "#include \"goods_database/workbook_template.h\"\n\n"
        << "namespace goods {\nnamespace {\nconstexpr std::uint8_t kImage[" << image.size()
        << "] = {";
    for (std::size_t i = 0; i < image.size(); ++i)
        out << (i % 20 == 0 ? "\n" : "") << static_cast<unsigned>(image[i]) << ',';
    out << "\n};\n} // namespace\n\n"
        << "std::span<const std::uint8_t> TemplateStream() {\n    return kImage;\n}\n\n"
        << "} // namespace goods\n";
    return out.good() ? 0 : 1;
}
