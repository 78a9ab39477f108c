#pragma once

// Edits a grid cell: a combo box holding the column's pick list while the column offers it as a
// drop-down, a line edit as long as the field allows otherwise. It remembers the editor that is
// open, so that a post can take its text first.

#include "main_window/grid_columns.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

namespace main_window {

class DataSetModel;

class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The columns belong to the grid and outlive the delegate.
    PickListDelegate(const std::vector<TColumn>& columns, const DataSetModel& model,
                     QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The editor open now; null when none is.
    QWidget* openEditor() const { return openEditor_; }

signals:
    // The user changed the open editor's text.
    void editorTextEdited();

private:
    const TColumn* pickListColumn(int column) const;

    const std::vector<TColumn>& columns_;
    const DataSetModel& model_;
    mutable QPointer<QWidget> openEditor_;
};

} // namespace main_window
