#pragma once

// Paints and edits a grid's cells. Painting draws each text laid out once (StaticTextCache).
// Editing uses an editable combo box holding the column's pick list while the column offers it as
// a drop-down (Up and Down still move between rows while its list is closed), a line edit as long
// as the field allows otherwise; the editor open is remembered, so that a post can take its text
// first.

#include "main_window/grid_columns.h"
#include "main_window/static_text_cache.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

namespace main_window {

class DataSetModel;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The columns belong to the grid and outlive the delegate.
    GridDelegate(const std::vector<TColumn>& columns, const DataSetModel& model,
                 QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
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

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    const TColumn* pickListColumn(int column) const;

    const std::vector<TColumn>& columns_;
    const DataSetModel& model_;
    mutable QPointer<QWidget> openEditor_;
    mutable StaticTextCache texts_;
};

} // namespace main_window
