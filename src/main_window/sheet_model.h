#pragma once

// The workbook's active sheet as a read-only table. It reads a cell only when a view asks for
// it, so a sheet of a million rows costs no more to show than an empty one.

#include <QAbstractTableModel>

namespace spreadsheet {
class Workbook;
}

namespace main_window {

class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // An empty sheet still looks like a sheet: at least this many rows and columns.
    static constexpr int kMinRows = 100;
    static constexpr int kMinColumns = 26;

    // Empty until the first reload().
    explicit SheetModel(const spreadsheet::Workbook& workbook, QObject* parent = nullptr);

    // The sheet index and size the model would show for the workbook as it is now.
    struct Shape {
        int sheet = -1;
        int rows = 0;
        int columns = 0;
        bool operator==(const Shape&) const = default;
    };
    static Shape shapeOf(const spreadsheet::Workbook& workbook);
    const Shape& shape() const { return shape_; }

    // Takes the workbook's shape again; attached views start over.
    void reload();
    // Only cell values changed: views repaint what they show and keep their place.
    void cellsChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const spreadsheet::Workbook& workbook_;
    // Fixed between reloads: a view must never see the size change without being told.
    Shape shape_;
};

} // namespace main_window
