#pragma once

// Live checks of the goods tables: each row posted (or brought back or changed by undo and redo)
// is checked as the conversion would read it, and the cells it would refuse are marked with the
// reason, as are the cells it writes otherwise than typed; goods that repeat another's code,
// party and barcode are marked as warnings. Nothing is refused: the grids take any text.

#include "goods_database/goods_identity.h"
#include "goods_database/goods_tables.h"
#include "main_window/cell_mark.h"
#include "main_window/table_changes.h"
#include "rtl/format_settings.h"

#include <QObject>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace main_window {

class CellMarks : public QObject, public CellMarkSource {
    Q_OBJECT
public:
    CellMarks(goods::GoodsTables& tables, const rtl::FormatSettings& settings,
              QObject* parent = nullptr);

    bool anyMarks(const db::TDataSet& set) const override;
    const CellMark* markOf(const db::TDataSet& set, db::TRecordId record, int field) const override;
    // Cells the conversion would refuse, and warnings (cells and repeated goods).
    int refusedCount() const;
    int warningCount() const;

    // The rows a step changed (as made, or taken back) are checked anew; rows gone lose their
    // marks.
    void rowsChanged(txt::TTextTable* table, const TableChanges& changes, bool forward);
    // Tables loaded anew: nothing marked, the repeated goods found anew.
    void reset();

signals:
    void marksChanged();

private:
    using RowMarks = std::vector<std::pair<int, CellMark>>; // field, mark
    struct TableMarks {
        txt::TTextTable* table;
        std::unordered_map<db::TRecordId, RowMarks> rows;
    };
    TableMarks* marksOf(const db::TDataSet& set);
    const TableMarks* marksOf(const db::TDataSet& set) const;
    void check(TableMarks& marks, int kind, db::TRecordId record,
               const std::vector<QString>& texts);
    // Goods repeats: the identity of each goods that has one, how many goods each identity has,
    // and how many goods share theirs with another.
    void forgetGoods(db::TRecordId record);
    void learnGoods(db::TRecordId record, const std::vector<QString>& texts);
    void count(const goods::GoodsIdentity& identity, int change);
    const CellMark* repeatOf(db::TRecordId record) const;

    rtl::FormatSettings settings_;
    std::array<TableMarks, 3> tables_;
    std::unordered_map<db::TRecordId, goods::GoodsIdentity> identityOf_;
    std::unordered_map<goods::GoodsIdentity, int, goods::GoodsIdentityHash> goodsOf_;
    int repeated_ = 0;
    // The repeat's mark by how many others hold the identity, made when first shown.
    mutable std::unordered_map<int, CellMark> repeatMarks_;
};

} // namespace main_window
