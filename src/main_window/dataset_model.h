#pragma once

// The one table model of the window's grids: the records of a data source's dataset as rows, in
// the order its cursor visits them, the grid's columns as columns. It reads only the cells a view
// paints, and it follows the dataset row by row: a posted record that moves is a moved row, an
// insert an inserted row, so that views keep their place and their open editor.

#include "db/data_source.h"
#include "main_window/cell_mark.h"
#include "main_window/grid_columns.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

namespace main_window {

class ErrorBoundary;

class DataSetModel : public QAbstractTableModel, private db::TDataLink {
    Q_OBJECT
public:
    // The columns belong to the grid and outlive the model.
    DataSetModel(const std::vector<TColumn>& columns, const ErrorBoundary& errors,
                 QObject* parent = nullptr);

    void setDataSource(db::TDataSource* source);
    // Marks painted on cells (a colour and a tooltip); none by default.
    void setCellMarks(const CellMarkSource* marks) { marks_ = marks; }
    db::TDataSource* dataSource() const { return DataSource(); }
    db::TDataSet* dataSet() const { return DataSet(); }
    // The field a column shows; null when the dataset lacks it or is closed.
    db::TField* fieldAt(int column) const;
    // The dataset's active record's row; -1 when there is none.
    int activeRow() const;
    // Views are being told of a change the dataset made: what they do meanwhile (a view moves
    // its current row off a removed one) is not the user's doing.
    bool notifying() const { return notifying_; }

    // Makes the record at the row the active one. Leaving a row being edited posts it (or drops
    // it when nothing was changed), which may move rows: the row named is followed to where it
    // went. Throws what the dataset throws.
    void moveActiveTo(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Puts the record in edit state and sets the field; a refusal is shown and gives false.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // The rows are ordered by whoever owns the dataset: the view asking is told (sortWanted).
    void sort(int column, Qt::SortOrder order) override;

signals:
    // The active record moved to another row (or its row moved).
    void activeRowChanged(int row);
    // A post is coming: a view puts its open editor's text into the field now.
    void pendingEditWanted();
    // Text set through setData had characters the table's code page lacks (they are stored as
    // "?"); missing holds them.
    void charactersLost(int row, int column, const QString& missing);
    // A view asks for the rows in the order of a column (-1: as the dataset keeps them).
    void sortWanted(int column, Qt::SortOrder order);

private:
    // --- What the dataset tells ---
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(const db::TField* field) override;
    void EditingChanged() override;
    void RowChanged(const db::TRowChange& change) override;
    void UpdateData() override;

    void reset();
    // The dataset's row that a row of the model shows; -1 for a row that is gone.
    int datasetRow(int row) const;
    void resolveFields();
    void indicatorChanged();
    void rowTextsChanged(int row);
    QVariant markData(const QModelIndex& index, int role) const;

    const std::vector<TColumn>& columns_;
    const ErrorBoundary& errors_;
    std::vector<db::TField*> fields_;
    // Each column's field by its index in the dataset; -1 when the dataset lacks it.
    std::vector<int> fieldIndexes_;
    const CellMarkSource* marks_ = nullptr;
    // What the attached views were last told. The dataset is already past a change when it tells
    // of it, so while views are told that it is about to happen, the rows are mapped back.
    int rows_ = 0;
    std::optional<db::TRowChange> changing_;
    bool notifying_ = false;
};

} // namespace main_window
