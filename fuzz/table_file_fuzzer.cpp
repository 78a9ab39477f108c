// The text table's readers of its own blob and table file. The first byte chooses ReadFields,
// the decimal separator and the reader (LoadFromFile of the rest written to a file, SetAsBlob or
// AddBlob of the rest read as code page 1251 text); the table holds a record before. A refused
// input must be an error of the run time and leave that record and the sums as they were; an
// accepted one is walked, written as a blob and as a file and read back into a second table,
// which must give the same blob.

#include "TxtTable/text_table.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

enum class Reader { File, SetBlob, AddBlob };

QString tempPath(const char* what) {
    return QDir::tempPath() + QStringLiteral("/rx90_table_file_fuzz_%1_%2").arg(getpid()).arg(what);
}

bool writeFile(const QString& path, const std::uint8_t* data, std::size_t size) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    return out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
           static_cast<qint64>(size);
}

// A table is made once per decimal separator (making one costs more than a run) and put back
// into the same state before each run, so that a finding reproduces alone.
txt::TTextTable& freshTable(const char* name, bool comma, bool readFields) {
    static std::map<std::pair<std::string, bool>, std::unique_ptr<txt::TTextTable>> tables;
    auto& table = tables[{name, comma}];
    if (!table)
        table = std::make_unique<txt::TTextTable>(
            QString::fromLatin1(name),
            rtl::FormatSettings::make(comma ? u',' : u'.', QStringLiteral("dd.MM.yyyy")));
    table->Close();
    table->SetIndexFieldNames(QString());
    for (int i = 0; i < txt::kMaxFields; ++i)
        table->SetSumArray(i, 0);
    table->SetFilDS(QStringLiteral("A;B;C;"));
    table->SetFieldTypes(QStringLiteral("ISF"));
    table->SetReadFields(readFields);
    table->Open();
    return *table;
}

void walk(txt::TTextTable& table) {
    for (table.First(); !table.Eof(); table.Next())
        for (int field = 0; field < table.Fields().Count(); ++field)
            table.Fields()[field].AsString();
    for (int row = 0; row < table.ViewRowCount() && row < 50; ++row)
        table.ViewRowOfRecordId(table.ViewRecordId(row));
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    const bool readFields = (control & 1) != 0;
    const auto reader = static_cast<Reader>((control >> 2) % 3);
    const bool comma = (control & 2) != 0;
    ++data;
    --size;

    txt::TTextTable& table = freshTable("T", comma, readFields);
    const std::vector<QString> row{QStringLiteral("7"), QStringLiteral("сім"),
                                   comma ? QStringLiteral("1,5") : QStringLiteral("1.5")};
    table.AppendRecord(row);
    table.SetSumArray(0, 70000);
    const QString before = table.GetAsBlob();

    const QString input = QStringLiteral("input");
    const QString path = tempPath("in");
    try {
        switch (reader) {
        case Reader::File:
            if (!writeFile(path, data, size))
                return 0;
            table.LoadFromFile(path);
            break;
        case Reader::SetBlob:
            table.SetAsBlob(
                rtl::fromCp1251(std::span<const char>(reinterpret_cast<const char*>(data), size)));
            break;
        case Reader::AddBlob:
            table.AddBlob(
                rtl::fromCp1251(std::span<const char>(reinterpret_cast<const char*>(data), size)));
            break;
        }
    } catch (const rtl::Error&) {
        QFile::remove(path);
        check(table.Active() && table.GetAsBlob() == before);
        return 0;
    }
    QFile::remove(path);
    walk(table);

    const QString blob = table.GetAsBlob();
    txt::TTextTable& copy = freshTable("C", comma, readFields);
    // A blob's last sum (one more than the fields) is written but not read.
    const int lastSum = table.FieldCount();
    if (lastSum < txt::kMaxFields)
        copy.SetSumArray(lastSum, table.SumArray(lastSum));
    copy.SetAsBlob(blob);
    check(copy.GetAsBlob() == blob);

    const QString saved = tempPath("saved");
    table.SaveToFile(saved, input);
    txt::TTextTable& loaded = copy;
    const QString freeText = loaded.LoadFromFile(saved);
    QFile::remove(saved);
    check(freeText == input);
    // A file carries its texts in code page 1251: a field name that upper-casing took out of
    // the code page (µ becomes Greek Μ) comes back as "?".
    check(loaded.GetAsBlob() == rtl::fromCp1251(rtl::toCp1251(blob)));
    return 0;
}
