#pragma once

// Register files for the loader tests: records joined after a signature, written to a folder,
// and the tables they fill read back as text.

#include "TxtTable/text_table.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace test_support {

// The signature, then the records one after another.
inline std::vector<std::uint8_t>
registerFile(std::string_view signature, std::initializer_list<std::vector<std::uint8_t>> records) {
    std::vector<std::uint8_t> out(signature.begin(), signature.end());
    for (const auto& record : records)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

// Writes the bytes as a new file of the folder (named after the files already there) and gives
// its path.
inline QString writeNumberedFile(QTemporaryDir& folder, const std::vector<std::uint8_t>& bytes) {
    const QString path = folder.filePath(
        QStringLiteral("file%1.bin").arg(QDir(folder.path()).entryList(QDir::Files).size()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// Each record in cursor order as its field texts joined by "|".
inline QStringList tableRows(txt::TTextTable& table) {
    QStringList texts;
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList fields;
        for (int i = 0; i < table.Fields().Count(); ++i)
            fields << table.Fields()[i].AsString();
        texts << fields.join(u'|');
    }
    return texts;
}

} // namespace test_support
