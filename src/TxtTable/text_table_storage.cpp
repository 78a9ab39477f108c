// Opening and closing a text table: field descriptors, widths and the record buffer layout.

#include "TxtTable/name_lists.h"
#include "TxtTable/text_table.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <algorithm>

namespace txt {

TTextTable::TTextTable(QString name, rtl::FormatSettings settings)
    : db::TDataSet(std::move(name))
    , FSettings(std::move(settings))
    , farr(kIndexEntries) {}

// Close can throw, and an exception leaving a destructor would end the program, so every failure
// is swallowed here.
TTextTable::~TTextTable() {
    try {
        Close();
    } catch (...) {
        // Closing an in-memory table only frees memory; nothing can be reported any more.
    }
}

void TTextTable::CreateDescriptor(const QString& name, QChar typeLetter) {
    std::unique_ptr<db::TField> descriptor;
    switch (typeLetter.toUpper().unicode()) {
    case u'I':
        descriptor = std::make_unique<db::TIntegerField>();
        break;
    case u'F':
        descriptor = std::make_unique<db::TFloatField>();
        break;
    case u'C':
        descriptor = std::make_unique<db::TFloatField>();
        descriptor->SetFieldKind(db::TFieldKind::fkCalculated);
        SetAutoCalcFields(true);
        break;
    case u'B':
        descriptor = std::make_unique<db::TBooleanField>();
        break;
    case u'D':
        descriptor = std::make_unique<db::TDateTimeField>();
        break;
    default:
        descriptor = std::make_unique<db::TStringField>(0);
        break;
    }
    descriptor->SetFieldName(name);
    FFILDS.push_back(std::move(descriptor));
    ++FFILDCOUNT;
}

// FFILSS holds the field names and FFILSIZ their widths, both as semicolon lists read in step. The
// type of each field is the letter at its position in FFldTypes. For example, FFILSS "name;sum",
// FFILSIZ "20" and FFldTypes "SF" give a string field tagged 20 and a float field with no tag,
// which LayOutRecord widens to 25.
bool TTextTable::BuildFieldsFromProperties() {
    FFILDCOUNT = 0;
    FFILDS.clear();
    FFILSS = trimControls(FFILSS).toUpper();
    // A trailing semicolon is appended so that takeListItem finds a terminator after the last item
    // too.
    if (!FFILSS.isEmpty() && !FFILSS.endsWith(u';'))
        FFILSS += u';';
    if (!FFILSIZ.isEmpty() && !FFILSIZ.endsWith(u';'))
        FFILSIZ += u';';
    const QString typeLetters = FFldTypes.toUpper();
    QStringView names(FFILSS);
    QStringView sizes(FFILSIZ);
    while (!names.isEmpty()) {
        const QStringView name = takeListItem(names);
        const QStringView sizeText = takeListItem(sizes).trimmed();
        // The check comes before the descriptor is created, so exactly kMaxFields fields fit.
        // Meeting one more name returns false, and the descriptors already built are kept.
        if (FFILDCOUNT == kMaxFields)
            return false;
        CreateDescriptor(name.toString(),
                         FFILDCOUNT < typeLetters.size() ? typeLetters[FFILDCOUNT] : QChar());
        // A missing or non-numeric size reads as 0 and sets no tag, which leaves the width to
        // LayOutRecord's defaults.
        const int width = rtl::tryTextToInt32(sizeText.isEmpty() ? u"0" : sizeText).value_or(0);
        if (width > 0)
            FFILDS.back()->SetTag(width);
    }
    return true;
}

// Each name is looked up in FTable, and names it lacks are skipped without counting toward
// kMaxFields. The type letter comes from the source field's value kind. A string field of size 30
// is tagged 31, and Locate then compares at most the first 30 bytes of each cell.
bool TTextTable::BuildFieldsFromTable() {
    FFILDCOUNT = 0;
    FFILDS.clear();
    FFILSS = trimControls(FFILSS).toUpper();
    if (!FFILSS.isEmpty() && !FFILSS.endsWith(u';'))
        FFILSS += u';';
    QStringView names(FFILSS);
    while (!names.isEmpty()) {
        const QString name = takeListItem(names).toString();
        const db::TField* source = FTable->FindField(name);
        if (source == nullptr)
            continue;
        if (FFILDCOUNT == kMaxFields)
            return false;
        QChar letter = u'S';
        switch (db::valueKindOf(source->DataType())) {
        case db::ValueKind::Integer:
            letter = u'I';
            break;
        case db::ValueKind::Float:
            letter = u'F';
            break;
        case db::ValueKind::Date:
            letter = u'D';
            break;
        case db::ValueKind::Boolean:
            letter = u'B';
            break;
        case db::ValueKind::Text:
            break;
        }
        CreateDescriptor(name, letter);
        if (letter == u'S' && source->Size() > 0)
            FFILDS.back()->SetTag(source->Size() + 1);
    }
    return true;
}

// Padding FFldTypes with S gives every field a type letter before anything reads it, as
// CompositeKey does. Row 0 of the loaded grid holds the column headers: they become FFldNames,
// upper-cased, and the row is deleted so data starts at position 0.
void TTextTable::InternalOpen() {
    bool fieldsFit = true;
    // Building the descriptors and the grid goes on with what was built when a step fails.
    try {
        fieldsFit = FTable == nullptr ? BuildFieldsFromProperties() : BuildFieldsFromTable();
        while (FFldTypes.size() < FFILDCOUNT)
            FFldTypes += u'S';
        std::vector<db::TField*> descriptors;
        for (const auto& descriptor : FFILDS)
            descriptors.push_back(descriptor.get());
        FData.LoadFromTable(FTable, descriptors, FFILDCOUNT, fautoopen);
        for (int row = 0; row < FData.RowCount() && row < kIndexEntries; ++row) {
            farr[static_cast<std::size_t>(row)].Indx = row;
            farr[static_cast<std::size_t>(row)].Col = -1;
        }
        FFldNames.clear();
        for (int col = 0; col < FData.ColCount(); ++col)
            FFldNames.append(FData.Cells(col, 0).toUpper());
        FData.DeleteRow(0);
    } catch (const std::exception&) {
        // Whatever failed, the table is then without field names, which the refusal below tells
        // in the table's own words; the inner failure is nothing the user could act on.
    }
    // The checks run after the catch, so a failed build ends in RefuseOpen, which always throws.
    if (!fieldsFit)
        RefuseOpen(QStringLiteral("більше ніж %1 полів").arg(kMaxFields));
    if (FFldNames.isEmpty())
        RefuseOpen(QStringLiteral("не задано жодного поля"));
    LayOutRecord();
}

// Clearing FFldNames makes IsCursorOpen report closed and InternalClose return early, so a refused
// table holds no half-built state.
void TTextTable::RefuseOpen(const QString& problem) {
    FData.Clear();
    FData.FRow = 0;
    FFldNames.clear();
    FFldWidths.clear();
    FFldOffs.clear();
    FieldDefs().Clear();
    if (DefaultFields())
        DestroyFields();
    throw rtl::DatabaseError(
        QStringLiteral("Таблицю %1 не можна відкрити: %2").arg(Name(), problem));
}

// A field's width is its tag when the tag is 1 or more. Otherwise a float gets 25, a string 120,
// and any other type its display width plus 2. A position with no descriptor gets 120. Widths 20,
// 25 and 120 give offsets 0, 20 and 45 and a record of 165 bytes, with the record info stored
// right after it.
void TTextTable::LayOutRecord() {
    FFldWidths.clear();
    std::int64_t recordSize = 0;
    for (int i = 0; i < FFldNames.size(); ++i) {
        const db::TField* descriptor = i < static_cast<int>(FFILDS.size())
                                           ? FFILDS[static_cast<std::size_t>(i)].get()
                                           : nullptr;
        int width = 120;
        if (descriptor != nullptr) {
            if (descriptor->Tag() >= 1)
                width = descriptor->Tag();
            else if (descriptor->DataType() == db::TFieldType::ftFloat)
                width = 25;
            else if (descriptor->DataType() == db::TFieldType::ftString)
                width = 120;
            else
                width = descriptor->DisplayWidth() + 2;
        }
        FFldWidths.push_back(width);
        recordSize += width;
    }
    if (recordSize > kMaxRecordSize)
        RefuseOpen(QStringLiteral("записи займали б %1 байт, а можна щонайбільше %2")
                       .arg(recordSize)
                       .arg(kMaxRecordSize));
    FRecSize = static_cast<int>(recordSize);

    InternalInitFieldDefs();
    if (Fields().Count() == 0)
        CreateFields();
    BindFields(true);

    FFldOffs.assign(static_cast<std::size_t>(FData.ColCount()), 0);
    int offset = 0;
    for (std::size_t i = 0; i < FFldOffs.size() && i < FFldWidths.size(); ++i) {
        FFldOffs[i] = offset;
        offset += FFldWidths[i];
    }
    // Rows get the ids 1 to RowCount, and FLastBookmark holds the largest of them.
    for (int row = 0; row < FData.RowCount(); ++row)
        FData.SetRowObjects(row, row + 1);
    FLastBookmark = FData.RowCount();
    FCurRec = -1;
    FRecInfoOfs = FRecSize;
    FRecBufSize = FRecSize + RecordInfo::kSize;
    // A bookmark is the row id a record buffer holds.
    SetBookmarkSize(static_cast<int>(sizeof(RecordInfo::rowId)));
    InvalidateOrder();
}

// Every field is defined as a string whatever its descriptor type, sized by FFldWidths. That is
// why LayOutRecord must fill the widths first: at() throws on a missing width.
void TTextTable::InternalInitFieldDefs() {
    FieldDefs().Clear();
    for (int i = 0; i < FFldNames.size(); ++i)
        FieldDefs().Add(FFldNames[i], db::TFieldType::ftString,
                        FFldWidths.at(static_cast<std::size_t>(i)), false, i + 1);
}

void TTextTable::InternalClose() {
    if (FFldNames.isEmpty())
        return;
    BindFields(false);
    if (DefaultFields())
        DestroyFields();
    ClearTable();
    FFldNames.clear();
    FFldWidths.clear();
    FFldOffs.clear();
}

bool TTextTable::IsCursorOpen() {
    return !FFldNames.isEmpty();
}

void TTextTable::ClearTable() {
    // The row count is read before Clear empties the grid, because the reset loop below depends on
    // it.
    const int rowCount = FData.RowCount();
    FData.Clear();
    FData.FRow = 0;
    FLastBookmark = 0;
    fReccount = 0;
    FCurRec = -1;
    // Only the first 501 entries are reset, as the table always did: the entries of the rows
    // that come later are written when those rows are loaded, appended or indexed, before any
    // read of them.
    for (int i = 0; i <= std::min(rowCount, 500); ++i) {
        TVar& entry = farr[static_cast<std::size_t>(i)];
        entry.Indx = -1;
        entry.Col = -1;
        entry.Value.SetAsInteger(-1);
        entry.Value.ReleaseText();
    }
    InvalidateOrder();
}

// The old grid is replaced only after both checks pass. The index entries are reset to the
// identity order, and the cursor goes back before the first record.
void TTextTable::SetData(const TStrGrid& value) {
    if (value.RowCount() > kMaxTableRecords)
        DatabaseError(QStringLiteral("Таблиця %1 вміщує щонайбільше %2 записів, а дані мають %3")
                          .arg(Name())
                          .arg(kMaxTableRecords)
                          .arg(value.RowCount()));
    if (Active() && value.ColCount() != FFldNames.size())
        DatabaseError(QStringLiteral("Таблиця %1 має %2 полів, а дані мають %3 стовпців")
                          .arg(Name())
                          .arg(FFldNames.size())
                          .arg(value.ColCount()));
    if (Active())
        CheckBrowseMode();
    FData = value;
    for (int position = 0; position <= FData.RowCount(); ++position) {
        farr[static_cast<std::size_t>(position)].Indx = position;
        farr[static_cast<std::size_t>(position)].Col = -1;
    }
    InvalidateOrder();
    FCurRec = -1;
    if (Active())
        First();
}

// The names are appended as stored in FFILSS, only trimmed, and the list is not cleared first.
void TTextTable::GetFieldNamesTxt(QStringList& list) const {
    const QString text = trimControls(FFILSS);
    QStringView names(text);
    while (!names.isEmpty())
        list.append(takeListItem(names).toString());
}

} // namespace txt
