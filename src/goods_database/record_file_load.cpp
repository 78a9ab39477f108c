/*
 * Reads a register file into memory under a size cap and provides the shared load frame.
 * RecordFileLoad picks the signature, empties and reopens the tables, turns their controls off,
 * and counts the records per type in a first walk. readRecords walks the same bytes again, passing
 * each record to the handler while progress is shown, and turns the walk's result into a return
 * value or an exception. The destructor can move the tables to their first rows; controlsOff_ is
 * destroyed after the destructor body, so the controls come back after that.
 */
#include "goods_database/record_file_load.h"

#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "rtl/progress_steps.h"

#include <algorithm>

namespace goods {

void refuseOversizedRegisterFile(const QString& name, qint64 size, qint64 maxSize) {
    if (size > maxSize)
        throw rtl::FileFormatError(
            name, QStringLiteral("файл завеликий (%1 байтів): файл бази товарів чи звіту каси не "
                                 "буває більшим за %2 МіБ")
                      .arg(size)
                      .arg(maxSize / (1024 * 1024)));
}

RegisterFile readRegisterFile(const QString& path, qint64 maxSize) {
    // A file measured too large is refused unread. The measure is only what the system said a
    // moment ago (the file may grow, a file in /proc measures 0), so no more than one byte past
    // the limit is read in any case.
    const rtl::FileStatus status = rtl::fileStatus(path);
    if (status.isRegular)
        refuseOversizedRegisterFile(path, status.size, maxSize);
    // Reading one byte past the limit is what exposes an oversized file: exactly maxSize bytes
    // pass, and maxSize + 1 bytes are refused.
    QByteArray bytes = rtl::readFileHead(path, maxSize + 1);
    if (bytes.size() > maxSize)
        throw rtl::FileFormatError(
            path, QStringLiteral("файл завеликий (понад %1 байтів): файл бази товарів чи звіту "
                                 "каси не буває більшим за %2 МіБ")
                      .arg(maxSize)
                      .arg(maxSize / (1024 * 1024)));
    return {path, std::move(bytes)};
}

RecordFileLoad::RecordFileLoad(const RegisterFile& file, std::span<txt::TTextTable* const> tables,
                               std::span<const std::string_view> signatures, LastBytes lastBytes,
                               End end)
    : fileName_(file.name)
    , bytes_(file.bytes)
    , lastBytes_(lastBytes)
    , end_(end) {
    const std::string_view head(bytes_.constData(), static_cast<std::size_t>(bytes_.size()));
    // The first matching signature wins, so a longer signature that shares a prefix with an
    // earlier one must be listed first.
    const auto found =
        std::find_if(signatures.begin(), signatures.end(),
                     [&](std::string_view magic) { return head.starts_with(magic); });
    if (found != signatures.end())
        signature_ = *found;
    else if (!signatures.empty())
        signature_ = signatures.front();
    tables_.assign(tables.begin(), tables.end());
    for (txt::TTextTable* table : tables) {
        // Closing and reopening empties the table, and the cleared index leaves it in storage
        // order for appending.
        table->Close();
        table->Open();
        table->SetIndexFieldNames(QString());
    }
    // The controls go off only after the reopen, so the guards cover the tables as they will be
    // filled.
    controlsOff_.emplace(tables);
    // This walk only counts records; its result is ignored here, and readRecords reports it on the
    // second walk.
    walkRecords(
        this->file(), signature_,
        [&](std::uint8_t type, RecordBytes) {
            ++byType_[type];
            ++records_;
            return true;
        },
        lastBytes_);
}

RecordFileLoad::~RecordFileLoad() {
    if (end_ != End::OnFirstRows)
        return;
    for (txt::TTextTable* table : tables_) {
        try {
            // The destructor does not let an exception escape, so a failed move still lets
            // controlsOff_ restore the controls.
            table->First();
        } catch (const rtl::Error&) {
            // Moving an open in-memory table does not fail; the controls come back anyway.
        }
    }
}

RecordBytes RecordFileLoad::file() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.constData()), fileSize()};
}

void RecordFileLoad::reserve(txt::TTextTable& table, int records, std::size_t textBytes) const {
    // The count is capped at txt::kMaxTableRecords before reserving.
    table.ReserveRecords(std::min(records, txt::kMaxTableRecords), textBytes);
}

bool readOrToldWrongSignature(RecordsRead read, rtl::UserInteraction& user) {
    if (read == RecordsRead::Complete)
        return true;
    user.showMessage(kWrongSignature);
    return false;
}

RecordsRead RecordFileLoad::readRecords(rtl::UserInteraction& user, const QString& damagedProblem,
                                        const RecordHandler& handler) {
    // The total for the progress comes from the count made in the constructor.
    rtl::ProgressSteps progress(&user, records_);
    const WalkResult walked = walkRecords(
        file(), signature_,
        [&](std::uint8_t type, RecordBytes record) {
            progress.step();
            return handler(type, record);
        },
        lastBytes_);
    switch (walked) {
    case WalkResult::WrongMagic:
        // A wrong signature is returned, not thrown; readOrToldWrongSignature shows it to the
        // user.
        return RecordsRead::WrongSignature;
    case WalkResult::ShortFile:
        throw rtl::IoError(fileName_, kShorterThanSignature);
    case WalkResult::Truncated:
        throw rtl::IoError(fileName_, kEndsInsideRecord);
    case WalkResult::Damaged:
        throw rtl::FileFormatError(fileName_, damagedProblem);
    case WalkResult::Complete:
        break;
    }
    return RecordsRead::Complete;
}

} // namespace goods
