/*
 * Fields read their values through the dataset's GetFieldData into one buffer per field, which
 * every read reuses, and AsString decodes the bytes up to the first zero from code page 1251. A
 * write first checks that the dataset is editing, then encodes the text to code page 1251 with a
 * zero terminator and hands it to SetFieldData. Integer access goes through text in both
 * directions. TFields owns the field objects, links each one back to its dataset when it is added,
 * and finds them by name ignoring case.
 */
#include "db/field.h"

#include "db/dataset.h"
#include "rtl/codepage1251.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <algorithm>

namespace db {

bool TField::readBytes() const {
    if (FDataSet == nullptr)
        return false;
    // Sized for the field: an empty buffer would be sized for the whole record by the dataset.
    FValue.resize(static_cast<std::size_t>(std::max(FSize, 1)) + 1);
    return FDataSet->GetFieldData(const_cast<TField&>(*this), FValue);
}

QString TField::AsString() const {
    if (!readBytes())
        return {};
    // Reading stops at the first zero byte; if there is none, the whole buffer is used.
    const auto end = std::find(FValue.begin(), FValue.end(), '\0');
    return rtl::fromCp1251(std::span<const char>(FValue.begin(), end));
}

std::string_view TField::AsBytes() const {
    if (!readBytes())
        return {};
    const auto end = std::find(FValue.begin(), FValue.end(), '\0');
    // The view points into FValue, so the next read of this field overwrites it.
    return {FValue.data(), static_cast<std::size_t>(end - FValue.begin())};
}

void TField::SetAsString(const QString& value) {
    if (FDataSet == nullptr)
        throw rtl::DatabaseError(
            QStringLiteral("Поле «%1» не належить жодній таблиці").arg(FFieldName));
    if (!FDataSet->Editing())
        FDataSet->DatabaseError(QStringLiteral("Таблиця %1 не в режимі редагування: поле «%2» "
                                               "змінити не можна")
                                    .arg(FDataSet->Name(), FFieldName));
    // The dataset's editing state is checked before anything is encoded, so a refused write leaves
    // FValue unchanged.
    rtl::toCp1251(value, FValue);
    FValue.push_back('\0');
    FDataSet->SetFieldData(*this, FValue);
}

std::int32_t TField::AsInteger() const {
    const QString text = AsString();
    // Empty text, which includes a null value, gives 0 without being parsed.
    return text.isEmpty() ? 0 : rtl::textToInt32(text);
}

void TField::SetAsInteger(std::int32_t value) {
    SetAsString(QString::number(value));
}

bool TField::IsNull() const {
    return !readBytes();
}

TField& TFields::Add(std::unique_ptr<TField> field) {
    // The back link is what lets the field's reads and writes reach its dataset.
    field->FDataSet = &FDataSet;
    FList.push_back(std::move(field));
    return *FList.back();
}

TField* TFields::FindField(QStringView name) const {
    // Case folding keeps the length of field names; comparing lengths first skips most fields.
    for (const auto& field : FList)
        if (field->FieldName().size() == name.size() &&
            QStringView(field->FieldName()).compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

// Fields are matched by address, not by name, and -1 means the field does not belong to this list.
int TFields::IndexOf(const TField& field) const {
    for (std::size_t i = 0; i < FList.size(); ++i)
        if (FList[i].get() == &field)
            return static_cast<int>(i);
    return -1;
}

} // namespace db
