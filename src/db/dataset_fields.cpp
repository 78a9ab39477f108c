// A dataset's fields: finding them by name and the default fields made from field
// definitions.

#include "db/dataset.h"

namespace db {

TField& TDataSet::FieldByName(QStringView fieldName) {
    // The name lookup ignores letter case, as FindField does, and a missing field raises a
    // database error that names the table.
    TField* field = FindField(fieldName);
    if (field == nullptr)
        DatabaseError(
            QStringLiteral("Поле «%1» не знайдено в таблиці %2").arg(fieldName.toString(), FName));
    return *field;
}

void TDataSet::CreateFields() {
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef& def = FFieldDefs[i];
        std::unique_ptr<TField> field;
        // The field class follows the definition's value kind, and only text fields take the
        // definition's size. Every ValueKind has a case, so field is never null.
        switch (valueKindOf(def.DataType)) {
        case ValueKind::Integer:
            field = std::make_unique<TIntegerField>();
            break;
        case ValueKind::Float:
            field = std::make_unique<TFloatField>();
            break;
        case ValueKind::Date:
            field = std::make_unique<TDateTimeField>();
            break;
        case ValueKind::Boolean:
            field = std::make_unique<TBooleanField>();
            break;
        case ValueKind::Text:
            field = std::make_unique<TStringField>(def.Size);
            break;
        }
        field->SetFieldName(def.Name);
        field->SetFieldNo(def.FieldNo);
        // New fields are appended to any that already exist; nothing is cleared first.
        FFields.Add(std::move(field));
    }
    // This marks the fields as built from the definitions, and DestroyFields clears the mark
    // again.
    FDefaultFields = true;
}

void TDataSet::DestroyFields() {
    FFields.Clear();
    FDefaultFields = false;
}

void TDataSet::BindFields(bool binding) {
    for (int i = 0; i < FFields.Count(); ++i) {
        TField& field = FFields[i];
        // When binding, each field is matched to a definition by name, ignoring case. When
        // unbinding, or when no definition matches, the field gets FieldNo 0, which means unbound.
        const TFieldDef* def = binding ? FFieldDefs.Find(field.FieldName()) : nullptr;
        field.SetFieldNo(def != nullptr ? def->FieldNo : 0);
    }
}

} // namespace db
