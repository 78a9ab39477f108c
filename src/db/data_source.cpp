/*
 * Implements both ends of the path between a dataset and its controls. A TDataSource attaches to
 * one TDataSet and keeps a list of TDataLink pointers, and each link adds itself to one source.
 * The dataset hands events to the source's DataEvent and RowEvent, which pass them to the links
 * and then to the source's own callbacks. A link works out whether it is active and editing from
 * the source's State, and calls its virtual hooks only when one of these changes. Each side
 * removes itself from the other when destroyed.
 */
#include "db/data_source.h"

#include "db/dataset.h"
#include "db/listeners.h"

#include <algorithm>

namespace db {

TDataSource::TDataSource(TDataSet* dataSet) {
    SetDataSet(dataSet);
}

TDataSource::~TDataSource() {
    // Iterates a copy, because each SetDataSource(nullptr) calls RemoveLink, which erases from
    // FLinks.
    const std::vector<TDataLink*> links = FLinks;
    for (TDataLink* link : links)
        link->SetDataSource(nullptr);
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == FDataSet)
        return;
    if (FDataSet != nullptr)
        FDataSet->DetachDataSource(this);
    FDataSet = dataSet;
    if (FDataSet != nullptr)
        FDataSet->AttachDataSource(this);
    // Links recompute Active and Editing against the new dataset's state, or against dsInactive
    // when it is null.
    NotifyActiveAndState();
}

void TDataSource::SetEnabled(bool value) {
    if (value == FEnabled)
        return;
    FEnabled = value;
    NotifyActiveAndState();
}

TDataSetState TDataSource::State() const {
    // A disabled source reports dsInactive, whatever the dataset's state.
    return FDataSet != nullptr && FEnabled ? FDataSet->State() : TDataSetState::dsInactive;
}

void TDataSource::AddLink(TDataLink* link) {
    FLinks.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    std::erase(FLinks, link);
}

void TDataSource::NotifyActiveAndState() {
    tellEach(FLinks, [](TDataLink* link) { link->UpdateState(); });
}

void TDataSource::DataEvent(TDataEvent event, const TField* field, int info) {
    if (!FEnabled)
        return;
    // The source handles a state change itself: links recompute their state instead of receiving
    // the event, and OnStateChange fires after them.
    if (event == TDataEvent::deUpdateState) {
        NotifyActiveAndState();
        if (OnStateChange)
            OnStateChange();
        return;
    }
    tellEach(FLinks, [&](TDataLink* link) { link->DataEvent(event, field, info); });
    switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
        if (OnDataChange)
            OnDataChange(event == TDataEvent::deFieldChange ? field : nullptr);
        break;
    default:
        break;
    }
}

void TDataSource::RowEvent(const TRowChange& change) {
    if (!FEnabled)
        return;
    tellEach(FLinks, [&](TDataLink* link) {
        // Inactive links are skipped for row changes.
        if (link->Active())
            link->RowChanged(change);
    });
    if (OnRowChange)
        OnRowChange(change);
    // OnDataChange comes after OnRowChange, with a null field.
    if (OnDataChange)
        OnDataChange(nullptr);
}

TDataLink::~TDataLink() {
    if (FDataSource != nullptr)
        FDataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == FDataSource)
        return;
    if (FDataSource != nullptr)
        FDataSource->RemoveLink(this);
    FDataSource = source;
    if (FDataSource != nullptr)
        FDataSource->AddLink(this);
    // Runs even for a null source, so a detached link turns inactive, stops editing, and its hooks
    // hear of it.
    UpdateState();
}

TDataSet* TDataLink::DataSet() const {
    return FDataSource != nullptr ? FDataSource->DataSet() : nullptr;
}

bool TDataLink::Edit() {
    TDataSet* dataSet = DataSet();
    if (!FActive || dataSet == nullptr)
        return false;
    dataSet->Edit();
    // Edit may fail to reach edit state, so the result is read back from the dataset.
    return dataSet->Editing();
}

void TDataLink::UpdateState() {
    const TDataSetState state =
        FDataSource != nullptr ? FDataSource->State() : TDataSetState::dsInactive;
    const bool active = state != TDataSetState::dsInactive;
    // Each hook fires only on a change, ActiveChanged before EditingChanged.
    if (active != FActive) {
        FActive = active;
        ActiveChanged();
    }
    const bool editing = isEditingState(state);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, const TField* field, int info) {
    if (!FActive)
        return;
    switch (event) {
    case TDataEvent::deFieldChange:
        RecordChanged(field);
        break;
    case TDataEvent::deRecordChange:
        RecordChanged(nullptr);
        break;
    case TDataEvent::deDataSetChange:
        DataSetChanged();
        break;
    case TDataEvent::deDataSetScroll:
        DataSetScrolled(info);
        break;
    case TDataEvent::deUpdateRecord:
        UpdateData();
        break;
    // TDataSource::DataEvent handles this event itself and does not pass it to links.
    case TDataEvent::deUpdateState:
        UpdateState();
        break;
    }
}

} // namespace db
