#pragma once

// Fields: a dataset's named columns. A field reads and writes its value through its dataset's
// GetFieldData/SetFieldData in the dataset's own byte form; the text datasets keep every value as
// 8-bit code page 1251 text. Fields also serve, unattached, as the typed descriptors a dataset
// keeps for itself.

#include "db/db_types.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace db {

class TDataSet;

class TField {
public:
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name) { FFieldName = name; }
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind) { FFieldKind = kind; }
    // Counted from 1 in the order of the dataset's field definitions; 0 while unbound.
    int FieldNo() const { return FFieldNo; }
    void SetFieldNo(int fieldNo) { FFieldNo = fieldNo; }
    int Size() const { return FSize; }
    void SetSize(int size) { FSize = size; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    // Characters the field's text usually needs; datasets derive default widths from it.
    virtual int DisplayWidth() const = 0;
    // Bytes of the field's native value.
    virtual int DataSize() const = 0;

    TDataSet* DataSet() const { return FDataSet; }

    // The value as text; a null value reads as empty text.
    QString AsString() const;
    // The same value as the code page 1251 bytes the dataset holds, valid until the field is
    // next read: a copier of a million values needs no string of each.
    std::string_view AsBytes() const;
    // Writing needs the dataset in edit or insert state; an empty text makes the value null.
    void SetAsString(const QString& value);
    // A null value reads as 0; text that is not a whole number raises a conversion error.
    std::int32_t AsInteger() const;
    // On a text field the number's decimal text.
    void SetAsInteger(std::int32_t value);
    bool IsNull() const;
    void Clear() { SetAsString(QString()); }

protected:
    TField(TFieldType dataType, int size)
        : FDataType(dataType)
        , FSize(size) {}

private:
    friend class TFields;
    // Reads the value into the field's own buffer, which every read reuses.
    bool readBytes() const;

    QString FFieldName;
    TFieldType FDataType;
    TFieldKind FFieldKind = TFieldKind::fkData;
    int FFieldNo = 0;
    int FSize = 0;
    int FTag = 0;
    TDataSet* FDataSet = nullptr;
    mutable TValueBuffer FValue;
};

class TStringField : public TField {
public:
    explicit TStringField(int size = 20)
        : TField(TFieldType::ftString, size) {}
    int DisplayWidth() const override { return Size(); }
    int DataSize() const override { return Size() + 1; }
};

class TIntegerField : public TField {
public:
    TIntegerField()
        : TField(TFieldType::ftInteger, 0) {}
    int DisplayWidth() const override { return 10; }
    int DataSize() const override { return 4; }
};

class TFloatField : public TField {
public:
    TFloatField()
        : TField(TFieldType::ftFloat, 0) {}
    int DisplayWidth() const override { return 10; }
    int DataSize() const override { return 8; }
};

class TBooleanField : public TField {
public:
    TBooleanField()
        : TField(TFieldType::ftBoolean, 0) {}
    // The longer of its texts, "False".
    int DisplayWidth() const override { return 5; }
    int DataSize() const override { return 2; }
};

class TDateTimeField : public TField {
public:
    TDateTimeField()
        : TField(TFieldType::ftDateTime, 0) {}
    int DisplayWidth() const override { return 2 * DataSize() + 2; }
    int DataSize() const override { return 8; }
};

// The fields of one dataset, in order; owns them.
class TFields {
public:
    explicit TFields(TDataSet& dataSet)
        : FDataSet(dataSet) {}

    int Count() const { return static_cast<int>(FList.size()); }
    TField& operator[](int index) const { return *FList.at(static_cast<std::size_t>(index)); }
    TField& Add(std::unique_ptr<TField> field);
    void Clear() { FList.clear(); }
    // Letter case ignored; none when absent.
    TField* FindField(QStringView name) const;
    int IndexOf(const TField& field) const;

private:
    TDataSet& FDataSet;
    std::vector<std::unique_ptr<TField>> FList;
};

} // namespace db
