#pragma once

// A minimal dataset for testing the dataset framework apart from the text table, so that a fault
// of the framework and one of the text table look different. It has one text field, N, and keeps
// its records in a list in storage order, each with an id of its own that is also its bookmark;
// texts are code page 1251 bytes, as the fields write them. It starts with the numbers 1..count.
// Posting an edit stores the text; a posted insert goes before the record the insert began on,
// an append after the last; deleting removes the record. A bookmark whose record is gone leaves
// the cursor on no record.

#include "db/dataset.h"
#include "rtl/codepage1251.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

class NumberSequence : public db::TDataSet {
public:
    explicit NumberSequence(int count)
        : db::TDataSet(QStringLiteral("Numbers")) {
        records_.reserve(static_cast<std::size_t>(count));
        for (int i = 1; i <= count; ++i)
            records_.push_back({i, std::to_string(i)});
        lastId_ = count;
    }
    ~NumberSequence() override { Close(); }

    // The stored texts in storage order.
    QStringList texts() const {
        QStringList result;
        for (const Record& record : records_)
            result.append(rtl::fromCp1251(record.text));
        return result;
    }

    // Searching is not what this dataset is for: it finds nothing.
    bool Locate(QStringView, const QVariant&, db::TLocateOptions) override { return false; }

protected:
    std::unique_ptr<char[]> AllocRecordBuffer() override {
        return std::make_unique<char[]>(kBufferSize);
    }
    int GetRecordSize() override { return kTextSize; }
    db::TGetResult GetRecord(db::TRecordBuffer buffer, db::TGetMode mode, bool) override {
        const int count = static_cast<int>(records_.size());
        if (mode == db::TGetMode::gmNext) {
            if (position_ >= count - 1)
                return db::TGetResult::grEOF;
            ++position_;
        } else if (mode == db::TGetMode::gmPrior) {
            if (position_ <= 0)
                return db::TGetResult::grBOF;
            --position_;
        } else if (position_ < 0 || position_ >= count) {
            return db::TGetResult::grError;
        }
        const Record& record = records_[static_cast<std::size_t>(position_)];
        std::memset(buffer, 0, kBufferSize);
        std::memcpy(buffer, record.text.data(), record.text.size());
        std::memcpy(buffer + kTextSize, &record.id, sizeof record.id);
        return db::TGetResult::grOK;
    }
    void GetBookmarkData(db::TConstRecordBuffer buffer, std::byte* data) const override {
        std::memcpy(data, buffer + kTextSize, sizeof(std::int32_t));
    }
    db::TBookmarkFlag GetBookmarkFlag(db::TConstRecordBuffer buffer) const override {
        return static_cast<db::TBookmarkFlag>(buffer[kFlagOffset]);
    }
    void SetBookmarkData(db::TRecordBuffer buffer, const std::byte* data) override {
        std::memcpy(buffer + kTextSize, data, sizeof(std::int32_t));
    }
    void SetBookmarkFlag(db::TRecordBuffer buffer, db::TBookmarkFlag flag) override {
        buffer[kFlagOffset] = static_cast<char>(flag);
    }
    void InternalFirst() override { position_ = -1; }
    void InternalLast() override { position_ = static_cast<int>(records_.size()); }
    void InternalOpen() override {
        InternalInitFieldDefs();
        CreateFields();
        BindFields(true);
        SetBookmarkSize(sizeof(std::int32_t));
        open_ = true;
    }
    void InternalClose() override {
        DestroyFields();
        open_ = false;
    }
    void InternalPost() override {
        const db::TRecordBuffer buffer = ActiveBuffer();
        const std::string text(buffer, strnlen(buffer, kTextSize));
        if (State() == db::TDataSetState::dsEdit) {
            records_[static_cast<std::size_t>(position_)].text = text;
            return;
        }
        int at = static_cast<int>(records_.size());
        if (GetBookmarkFlag(buffer) == db::TBookmarkFlag::bfInserted)
            at = std::max(positionOf(idIn(buffer)), 0);
        records_.insert(records_.begin() + at, {++lastId_, text});
        position_ = at;
    }
    void InternalDelete() override {
        records_.erase(records_.begin() + position_);
        position_ = std::min(position_, static_cast<int>(records_.size()) - 1);
    }
    void InternalInitRecord(db::TRecordBuffer buffer) override {
        std::memset(buffer, 0, kBufferSize);
    }
    void InternalGotoBookmark(const std::byte* bookmark) override {
        std::int32_t id = 0;
        std::memcpy(&id, bookmark, sizeof id);
        position_ = positionOf(id);
    }
    void InternalSetToRecord(db::TRecordBuffer buffer) override {
        position_ = positionOf(idIn(buffer));
    }
    void InternalInitFieldDefs() override {
        FieldDefs().Clear();
        FieldDefs().Add(QStringLiteral("N"), db::TFieldType::ftString, kTextSize - 1, false, 1);
    }
    bool IsCursorOpen() override { return open_; }
    bool GetFieldData(db::TField&, db::TValueBuffer& value) override {
        const db::TRecordBuffer buffer = ActiveBuffer();
        if (buffer == nullptr || buffer[0] == '\0')
            return false;
        value.assign(buffer, buffer + kTextSize);
        return true;
    }
    void SetFieldData(db::TField& field, const db::TValueBuffer& value) override {
        const db::TRecordBuffer buffer = ActiveBuffer();
        const std::size_t length =
            strnlen(value.data(), std::min<std::size_t>(value.size(), kTextSize - 1));
        std::memset(buffer, 0, kTextSize);
        std::memcpy(buffer, value.data(), length);
        DataEvent(db::TDataEvent::deFieldChange, &field);
    }
    int GetRecNo() const override { return ActiveRow() + 1; }
    void SetRecNoImpl(int value) override {
        if (value < 1 || value > static_cast<int>(records_.size()))
            return;
        CheckBrowseMode();
        position_ = value - 1;
        CursorMoved();
    }
    int GetRecordCount() const override { return static_cast<int>(records_.size()); }

    int VisibleRecordCount() const override { return GetRecordCount(); }
    QString VisibleCellText(int row, const db::TField&) const override {
        return inRows(row) ? rtl::fromCp1251(records_[static_cast<std::size_t>(row)].text)
                           : QString();
    }
    db::TRecordId VisibleRecordId(int row) const override {
        return inRows(row) ? records_[static_cast<std::size_t>(row)].id : 0;
    }
    int VisibleRowOfRecordId(db::TRecordId id) const override {
        return positionOf(static_cast<std::int32_t>(id));
    }
    int VisibleRowOfBuffer(db::TConstRecordBuffer buffer) const override {
        return GetBookmarkFlag(buffer) == db::TBookmarkFlag::bfCurrent ? positionOf(idIn(buffer))
                                                                       : -1;
    }
    int VisibleRowAtCursor() const override { return inRows(position_) ? position_ : -1; }

private:
    struct Record {
        std::int32_t id;
        std::string text;
    };
    // A record buffer: the text, the record's id, the bookmark flag.
    static constexpr int kTextSize = 16;
    static constexpr int kFlagOffset = kTextSize + 4;
    static constexpr int kBufferSize = kFlagOffset + 1;

    bool inRows(int row) const { return row >= 0 && row < static_cast<int>(records_.size()); }
    static std::int32_t idIn(db::TConstRecordBuffer buffer) {
        std::int32_t id = 0;
        std::memcpy(&id, buffer + kTextSize, sizeof id);
        return id;
    }
    // -1 when no record has the id.
    int positionOf(std::int32_t id) const {
        const auto found = std::find_if(records_.begin(), records_.end(),
                                        [&](const Record& record) { return record.id == id; });
        return found == records_.end() ? -1 : static_cast<int>(found - records_.begin());
    }

    std::vector<Record> records_;
    std::int32_t lastId_ = 0;
    int position_ = -1;
    bool open_ = false;
};

} // namespace test_support
