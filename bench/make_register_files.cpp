// Writes the register's files for the whole-process measures: a goods database of the generated
// goods (plus 100 groups and 20 discounts), converted by the program's own converter from an
// in-memory workbook (which holds more rows than an .xls sheet), or a sales report whose records
// carry those goods (every fourth a shift record, the others period records).
//
//   make_register_files goods OUT.bin GOODS_ROWS
//   make_register_files report OUT.bin RECORDS

#include "goods_data.h"
#include "goods_database/goods_file_format.h"
#include "goods_database/record_walk.h"
#include "goods_database_file.h"
#include "rtl/file_io.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

bool writeSalesReport(const QString& path, int records) {
    const QString goodsPath = path + QStringLiteral(".goods");
    if (!bench::writeGoodsDatabase(goodsPath, records))
        return false;
    const QByteArray goodsFile = rtl::readWholeFile(goodsPath);
    QFile::remove(goodsPath);
    std::vector<std::uint8_t> report{'R', 'X', '9', '0', 'G', 'D', 'P', 'R'};
    int written = 0;
    goods::walkRecords(std::span(reinterpret_cast<const std::uint8_t*>(goodsFile.data()),
                                 static_cast<std::size_t>(goodsFile.size())),
                       goods::kGoodsDatabaseMagic,
                       [&](std::uint8_t type, std::span<const std::uint8_t> record) {
                           if (type != goods::kGoodsRecord)
                               return true;
                           const bool shift = written % 4 == 3;
                           const std::size_t start = report.size();
                           report.push_back(0);
                           report.push_back(shift ? 3 : 5);
                           for (int counter = 0; counter < (shift ? 8 : 4); ++counter)
                               goods::LowBytes(report, (written + 1) * 1000 + counter * 125, 6);
                           report.insert(report.end(), record.begin() + 3, record.end());
                           report[start] = static_cast<std::uint8_t>(report.size() - start);
                           ++written;
                           return true;
                       });
    rtl::writeFileAtomically(path, report);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4 || (std::strcmp(argv[1], "goods") != 0 && std::strcmp(argv[1], "report") != 0)) {
        std::fputs("usage: make_register_files goods|report OUT.bin COUNT\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    try {
        const bool done = std::strcmp(argv[1], "goods") == 0
                              ? bench::writeGoodsDatabase(path, count)
                              : writeSalesReport(path, count);
        return done ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
