#pragma once

// The frame in which a register file (the goods database, a sales report) is loaded into its
// tables: the file read whole, the tables emptied into storage order with their controls off,
// room made for the records, each record handed to the loader's handler while the user sees how
// far it got, and the end of the walk told as a message or an error. The loaders differ only in
// their tables, signatures, record handlers and the text of a damaged file.

#include "TxtTable/text_table.h"
#include "goods_database/goods_tables.h"
#include "goods_database/record_walk.h"
#include "rtl/user_interaction.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace goods {

inline const QString kWrongSignature = QStringLiteral("Помилкова сигнатура файлу!");
inline const QString kShorterThanSignature =
    QStringLiteral("файл коротший за сигнатуру (8 байтів)");
inline const QString kEndsInsideRecord = QStringLiteral("файл обривається посеред запису");

// How reading a register file's records ended, when nothing was damaged: damage raises.
enum class RecordsRead { Complete, WrongSignature };

// The answer of the loaders the window and the command line call: true when the records were
// read, false after showing the user the wrong signature.
bool readOrToldWrongSignature(RecordsRead read, rtl::UserInteraction& user);

// Far beyond 75,000 records of any register file: a larger file is not read at all.
inline constexpr qint64 kMaxRegisterFileSize = 64 * 1024 * 1024;

// A register file's bytes and the name the user knows it by.
struct RegisterFile {
    QString name;
    QByteArray bytes;
};

// Reads a register file whole (rtl::IoError when it cannot). One larger than maxSize raises
// rtl::FileFormatError naming it and its size, before it is read when its size is known, and
// after reading no more than one byte past maxSize when it grows or tells no true size.
RegisterFile readRegisterFile(const QString& path, qint64 maxSize = kMaxRegisterFileSize);
// The same refusal for a size known otherwise (standard input read so far).
void refuseOversizedRegisterFile(const QString& name, qint64 size,
                                 qint64 maxSize = kMaxRegisterFileSize);

// One record into its table; false (nothing added) when the record is too short for its fields.
using RecordHandler = std::function<bool(std::uint8_t type, RecordBytes record)>;

class RecordFileLoad {
public:
    // Where the tables stand when the load ends, on every path.
    enum class End { OnLastRowsRead, OnFirstRows };

    // Empties and reopens each table in storage order and turns its controls off, and counts the
    // records. The file may start with any of the signatures; one it does not start with is read
    // as the first's.
    RecordFileLoad(const RegisterFile& file, std::span<txt::TTextTable* const> tables,
                   std::span<const std::string_view> signatures, LastBytes lastBytes,
                   End end = End::OnLastRowsRead);
    // The tables go to their first row when asked to, then their controls come back in the
    // order given.
    ~RecordFileLoad();
    RecordFileLoad(const RecordFileLoad&) = delete;
    RecordFileLoad& operator=(const RecordFileLoad&) = delete;

    // Records of a type byte.
    int count(std::uint8_t type) const { return byType_[type]; }
    // Room for the records before any is added, the file's size standing for their text: a
    // large file is then one allocation per table, not a series of ever larger copies.
    void reserve(txt::TTextTable& table, int records, std::size_t textBytes) const;
    std::size_t fileSize() const { return static_cast<std::size_t>(bytes_.size()); }

    // Every record in file order to the handler, the user told of the progress every few
    // thousand records. A wrong signature reads no record (the tables stay empty). A file shorter
    // than its signature or ending inside a record raises rtl::IoError, a damaged one
    // rtl::FileFormatError with damagedProblem, both naming the file; the rows read before stay.
    RecordsRead readRecords(rtl::UserInteraction& user, const QString& damagedProblem,
                            const RecordHandler& handler);

private:
    RecordBytes file() const;

    QString fileName_;
    QByteArray bytes_;
    std::string_view signature_;
    LastBytes lastBytes_;
    std::vector<txt::TTextTable*> tables_;
    End end_;
    std::optional<ControlsOff> controlsOff_;
    std::array<int, 256> byType_{};
    int records_ = 0;
};

} // namespace goods
