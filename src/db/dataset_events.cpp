// Telling a dataset's data sources what changed, and holding that back while controls are
// disabled.

#include "db/data_source.h"
#include "db/dataset.h"
#include "db/listeners.h"

#include <algorithm>

namespace db {

void TDataSet::DisableControls() {
    if (FDisableCount == 0) {
        FPendingChange = false;
        FPendingScroll = false;
        FPendingStateChange = false;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls() {
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    if (FPendingStateChange)
        NotifyDataSources(TDataEvent::deUpdateState, nullptr, 0);
    // Only the cursor moved: controls keep what they show and follow it.
    if (Active())
        NotifyDataSources(FPendingScroll && !FPendingChange ? TDataEvent::deDataSetScroll
                                                            : TDataEvent::deDataSetChange,
                          nullptr, 0);
    FPendingChange = false;
    FPendingScroll = false;
    FPendingStateChange = false;
}

void TDataSet::DataEvent(TDataEvent event, const TField* field, int info) {
    if (event == TDataEvent::deFieldChange && field != nullptr &&
        field->FieldKind() == TFieldKind::fkData)
        SetModified(true);
    // Gathering pending edits from the controls must happen even while they do not repaint.
    if (ControlsDisabled() && event != TDataEvent::deUpdateRecord) {
        if (event == TDataEvent::deUpdateState)
            FPendingStateChange = true;
        else if (event == TDataEvent::deDataSetScroll)
            FPendingScroll = true;
        else
            FPendingChange = true;
        return;
    }
    NotifyDataSources(event, field, info);
}

void TDataSet::NotifyRowChange(const TRowChange& change) {
    // A row a view never had cannot be named: it rereads everything.
    if (change.Row < 0) {
        DataEvent(TDataEvent::deDataSetChange);
        return;
    }
    if (ControlsDisabled()) {
        FPendingChange = true;
        return;
    }
    tellEach(FDataSources, [&](TDataSource* source) { source->RowEvent(change); });
}

void TDataSet::NotifyDataSources(TDataEvent event, const TField* field, int info) {
    tellEach(FDataSources, [&](TDataSource* source) { source->DataEvent(event, field, info); });
}

void TDataSet::AttachDataSource(TDataSource* source) {
    FDataSources.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource* source) {
    std::erase(FDataSources, source);
}

} // namespace db
