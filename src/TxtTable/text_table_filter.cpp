// A text table's filter: the Filter and Filtered properties, compiling the text against the
// table's fields, and the record-acceptance test.

#include "TxtTable/text_table.h"
#include "rtl/errors.h"

namespace txt {

namespace {

FilterValueKind filterKindOf(db::TFieldType type) {
    switch (db::valueKindOf(type)) {
    case db::ValueKind::Integer:
    case db::ValueKind::Float:
        return FilterValueKind::Number;
    case db::ValueKind::Date:
        return FilterValueKind::Date;
    case db::ValueKind::Boolean:
        return FilterValueKind::Boolean;
    case db::ValueKind::Text:
        break;
    }
    return FilterValueKind::Text;
}

// The cells of one grid row, as the filter reads them.
class RowCells final : public FilterRecord {
public:
    RowCells(const TStrGrid& grid, int row)
        : grid_(grid)
        , row_(row) {}

    std::string_view cell(int field) const override {
        return field >= 0 && field < grid_.ColCount() ? grid_.CellBytes(field, row_)
                                                      : std::string_view();
    }

private:
    const TStrGrid& grid_;
    int row_;
};

} // namespace

std::vector<FilterField> TTextTable::filterFields() const {
    std::vector<FilterField> fields;
    const int count = std::min(static_cast<int>(FFldNames.size()), FFILDCOUNT);
    fields.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        fields.push_back(
            {FFldNames[i], filterKindOf(FFILDS[static_cast<std::size_t>(i)]->DataType())});
    return fields;
}

void TTextTable::compileFilterForFields() {
    if (FFiltrStr.isEmpty() || FFldNames.isEmpty())
        return;
    std::vector<FilterField> fields = filterFields();
    if (filterProgram_ && filterProgram_->fields() == fields)
        return;
    try {
        filterProgram_.emplace(FFiltrStr, std::move(fields), FSettings, Name());
    } catch (const rtl::DatabaseError&) {
        filterProgram_.reset();
        queryChanged();
        // A filter that is off is compiled again when it is switched on.
        if (!FFiltered)
            return;
        FFiltered = false;
        fReccount = FData.RowCount();
        throw;
    }
    queryChanged();
}

void TTextTable::SetFilter(const QString& value) {
    if (value.isEmpty()) {
        FFiltrStr = value;
        SetFiltered(false);
        return;
    }
    if (FFldNames.isEmpty()) {
        // The fields are known when the table opens.
        FFiltrStr = value;
        filterProgram_.reset();
        queryChanged();
        return;
    }
    if (Active())
        CheckBrowseMode();
    FilterProgram program(value, filterFields(), FSettings, Name());
    if (!FFiltered || !Active()) {
        FFiltrStr = value;
        filterProgram_.emplace(std::move(program));
        queryChanged();
        return;
    }
    // A filter that is on takes the new text only if the records can be counted with it.
    std::optional<FilterProgram> previous = std::exchange(filterProgram_, std::move(program));
    queryChanged();
    int count = 0;
    try {
        count = countVisible(true);
    } catch (...) {
        filterProgram_ = std::move(previous);
        queryChanged();
        throw;
    }
    FFiltrStr = value;
    fReccount = count;
    stampCount();
    if (fautosum)
        Recalcall();
    showFromFirst();
}

void TTextTable::SetFiltered(bool value) {
    if (!Active()) {
        FFiltered = value && !FFiltrStr.isEmpty();
        fReccount = FData.RowCount();
        queryChanged();
        return;
    }
    CheckBrowseMode();
    const bool previous = FFiltered;
    FFiltered = value && !FFiltrStr.isEmpty();
    try {
        // Compiled against the open table's fields; a refusal or a value that does not convert
        // leaves the filter as it was.
        if (FFiltered)
            compileFilterForFields();
        queryChanged();
        fReccount = FFiltered || ranges ? countVisible(value) : FData.RowCount();
        stampCount();
    } catch (...) {
        FFiltered = previous && filterProgram_.has_value();
        queryChanged();
        throw;
    }
    if (value) {
        if (fautosum)
            Recalcall();
        showFromFirst();
    } else {
        // The same record stays current among all of them.
        Resync(0);
    }
}

void TTextTable::showFromFirst() {
    const db::TControlsDisabled controlsOff(*this);
    First();
    DataEvent(db::TDataEvent::deDataSetChange);
}

bool TTextTable::acceptsPosition(int position) const {
    if (!filterProgram_)
        return true;
    return filterProgram_->accepts(RowCells(FData, farr[static_cast<std::size_t>(position)].Indx));
}

bool TTextTable::RecordAccepted() {
    if (!FFiltered)
        return true;
    // A record the filter cannot judge (a value that stopped converting after the filter was
    // switched on) is not shown, as counts and views do not show it: a fetch that raised would
    // leave a post half done.
    try {
        return acceptsPosition(FCurRec);
    } catch (const rtl::ConversionError&) {
        return false;
    }
}

} // namespace txt
