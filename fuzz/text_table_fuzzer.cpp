// The text table's readers of outside text: the string grid's delimited file, then every row of it
// posted into a table of mixed field types, ordered, searched and given a saved index text.
// Refusals are errors of the run time; anything else is a finding.

#include "TxtTable/text_table.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

constexpr std::array kIndexLists = {"A", "B", "C", "D", "E", "A;E", "E;D;B;", "X", ""};

void exercise(txt::TTextTable& table, const std::uint8_t* data, std::size_t size) {
    const std::uint8_t control = size > 0 ? data[0] : 0;
    // A copy of the table's empty grid has its column count, which loading needs.
    txt::TStrGrid file = table.Data();
    file.SetDivChar((control & 1) != 0 ? u';' : u'\t');
    const QString path =
        QDir::tempPath() + QStringLiteral("/rx90_text_table_fuzz_%1.txt").arg(getpid());
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return;
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    file.LoadFromFile(path);
    QFile::remove(path);

    table.SetIndexFieldNames(QString::fromLatin1(kIndexLists[control % kIndexLists.size()]));
    table.DisableControls();
    for (int row = 0; row < file.RowCount() && row < 300; ++row) {
        table.Append();
        try {
            for (int col = 0; col < file.ColCount(); ++col)
                table.Fields()[col].SetAsString(file.Cells(col, row));
            table.Post();
        } catch (const rtl::Error&) {
            table.Cancel();
        }
    }
    table.EnableControls();
    for (const char* list : kIndexLists) {
        try {
            table.SetIndexFieldNames(QString::fromLatin1(list));
        } catch (const rtl::Error&) {
        }
        if (file.RowCount() > 0) {
            const std::array<txt::TVarRec, 1> key{file.Cells(0, 0)};
            try {
                table.FindKey(key);
            } catch (const rtl::Error&) {
            }
        }
    }
    table.revers();
    table.Locate(u"E",
                 rtl::fromCp1251(std::span<const char>(reinterpret_cast<const char*>(data),
                                                       std::min<std::size_t>(size, 8))),
                 db::loPartialKey);
    try {
        table.SetIndexValue(
            rtl::fromCp1251(std::span<const char>(reinterpret_cast<const char*>(data), size)));
    } catch (const rtl::Error&) {
    }
    for (table.First(); !table.Eof(); table.Next())
        table.Fields()[4].AsString();
    if ((control & 2) != 0 && !table.IsEmpty())
        table.Delete();
    // What a grid reads, with an insert pending among the rows.
    table.Insert();
    for (int row = 0; row < table.ViewRowCount(); ++row) {
        for (int field = 0; field < table.Fields().Count(); ++field)
            table.ViewText(row, table.Fields()[field]);
        table.ViewRowOfRecordId(table.ViewRecordId(row));
    }
    table.Cancel();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const rtl::FormatSettings settings =
        rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
    txt::TTextTable table(QStringLiteral("T"), settings);
    table.SetFilDS(QStringLiteral("A;B;C;D;E;"));
    table.SetFieldTypes(QStringLiteral("IFDBS"));
    table.SetFieldSizes(QStringLiteral(";;;;40"));
    table.Open();
    try {
        exercise(table, data, size);
    } catch (const rtl::Error&) {
    }
    return 0;
}
