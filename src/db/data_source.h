#pragma once

// A data source joins a dataset to the controls that show it; each control reaches it through a
// data link, which is told what happened to the dataset.

#include "db/db_types.h"

#include <functional>
#include <vector>

namespace db {

class TDataSet;
class TDataLink;
class TField;

class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    // A disabled source tells its links nothing, as if no dataset were attached.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    TDataSetState State() const;

    std::function<void()> OnStateChange;
    // The record, a field of it (given) or the whole dataset (null field) changed or scrolled.
    std::function<void(const TField*)> OnDataChange;
    // A row was inserted, removed or posted (told before OnDataChange).
    std::function<void(const TRowChange&)> OnRowChange;

private:
    friend class TDataSet;
    friend class TDataLink;

    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);
    void DataEvent(TDataEvent event, const TField* field, int info);
    void RowEvent(const TRowChange& change);
    void NotifyActiveAndState();

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    std::vector<TDataLink*> FLinks;
};

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    // The source is enabled and its dataset open.
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    // Puts the dataset into edit state; false when that is not possible.
    bool Edit();

protected:
    // The dataset opened or closed (see Active).
    virtual void ActiveChanged() {}
    // The dataset changed as a whole: reread everything shown.
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    // The cursor moved by a number of records (0: to another record, how far is not known).
    virtual void DataSetScrolled(int distance) {
        static_cast<void>(distance);
        DataSetChanged();
    }
    // A field of the current record (or the whole record, when null) changed.
    virtual void RecordChanged(const TField* field) { static_cast<void>(field); }
    // Rows were inserted, removed or changed (see TDataSet::ViewRowCount); a control that does
    // not follow rows rereads everything.
    virtual void RowChanged(const TRowChange& change) {
        static_cast<void>(change);
        DataSetChanged();
    }
    // The dataset entered or left edit or insert state (see Editing).
    virtual void EditingChanged() {}
    // A post is coming: put pending edits into the fields.
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, const TField* field, int info);
    void UpdateState();

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
};

} // namespace db
