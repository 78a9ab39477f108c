/*
 * Keeps, for the goods, groups and discounts tables, which cells the conversion would refuse or
 * only warn about, and counts goods rows that share code, party and barcode. rowsChanged rechecks
 * the records a change touched. check keeps the first reason per column and, for goods, relearns
 * the record's identity. markOf answers a grid from these maps and makes the repeat mark on
 * demand. reset clears every cell mark and rebuilds only the identity counts from the goods table.
 * Each update ends by emitting marksChanged.
 */
#include "main_window/cell_marks.h"

#include "goods_database/goods_records.h"
#include "goods_database/row_check.h"
#include "rtl/codepage1251.h"

#include <algorithm>

namespace main_window {

namespace {

// The order matches tables_ (0 goods, 1 groups, 2 discounts), so the kind taken from a table's
// position picks its rules.
constexpr std::array kSheetKinds{goods::SheetKind::Goods, goods::SheetKind::Groups,
                                 goods::SheetKind::Discounts};

// These are the three fields whose texts form a goods identity, and the only ones that carry the
// repeat mark.
bool namesTheGoods(int field) {
    return field == goods::goods_column::Code || field == goods::goods_column::Party ||
           field == goods::goods_column::Barcode;
}

std::vector<QString> textsOf(const StoredRow& row) {
    std::vector<QString> texts;
    texts.reserve(row.cells.size());
    for (const std::string& cell : row.cells)
        texts.push_back(rtl::fromCp1251(std::span<const char>(cell.data(), cell.size())));
    return texts;
}

} // namespace

CellMarks::CellMarks(goods::GoodsTables& tables, const rtl::FormatSettings& settings,
                     QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , tables_{TableMarks{&tables.TT, {}}, TableMarks{&tables.TTGroup, {}},
              TableMarks{&tables.TTDisk, {}}} {}

// The lookup is by address, so a dataset other than the three tables gets null and is never
// marked.
CellMarks::TableMarks* CellMarks::marksOf(const db::TDataSet& set) {
    for (TableMarks& marks : tables_)
        if (marks.table == &set)
            return &marks;
    return nullptr;
}

const CellMarks::TableMarks* CellMarks::marksOf(const db::TDataSet& set) const {
    return const_cast<CellMarks*>(this)->marksOf(set);
}

bool CellMarks::anyMarks(const db::TDataSet& set) const {
    const TableMarks* marks = marksOf(set);
    // The goods table also counts as marked when some identity is repeated, even with no per-cell
    // marks.
    return marks != nullptr && (!marks->rows.empty() || (marks == &tables_[0] && repeated_ > 0));
}

const CellMark* CellMarks::markOf(const db::TDataSet& set, db::TRecordId record, int field) const {
    const TableMarks* marks = marksOf(set);
    if (marks == nullptr)
        return nullptr;
    if (const auto row = marks->rows.find(record); row != marks->rows.end())
        for (const auto& [marked, mark] : row->second)
            if (marked == field)
                return &mark;
    // A cell's own mark takes precedence over the repeat mark on the identity fields.
    if (marks == &tables_[0] && namesTheGoods(field))
        return repeatOf(record);
    return nullptr;
}

int CellMarks::refusedCount() const {
    int count = 0;
    for (const TableMarks& marks : tables_)
        for (const auto& [record, row] : marks.rows)
            count += static_cast<int>(std::count_if(
                row.begin(), row.end(), [](const auto& mark) { return !mark.second.warning; }));
    return count;
}

int CellMarks::warningCount() const {
    // The count starts from repeated_, the number of goods rows that share an identity. Each such
    // row counts once, though its mark shows on up to three fields.
    int count = repeated_;
    for (const TableMarks& marks : tables_)
        for (const auto& [record, row] : marks.rows)
            count += static_cast<int>(std::count_if(
                row.begin(), row.end(), [](const auto& mark) { return mark.second.warning; }));
    return count;
}

void CellMarks::check(TableMarks& marks, int kind, db::TRecordId record,
                      const std::vector<QString>& texts) {
    RowMarks found;
    for (const goods::CellProblem& problem :
         goods::checkRecordTexts(kSheetKinds[static_cast<std::size_t>(kind)], texts, settings_)) {
        // The first reason of a cell is the one the conversion gives.
        const bool known = std::any_of(found.begin(), found.end(), [&](const auto& mark) {
            return mark.first == problem.column;
        });
        if (!known)
            found.emplace_back(problem.column, CellMark{problem.reason, problem.warning});
    }
    // A record with no problems is dropped, so rows holds only marked records and anyMarks can
    // test for emptiness.
    if (found.empty())
        marks.rows.erase(record);
    else
        marks.rows[record] = std::move(found);
    // The old identity is forgotten before the new texts are learnt, so an edited record is never
    // counted twice.
    if (kind == 0) {
        forgetGoods(record);
        learnGoods(record, texts);
    }
}

void CellMarks::rowsChanged(txt::TTextTable* table, const TableChanges& changes, bool forward) {
    TableMarks* marks = marksOf(*table);
    if (marks == nullptr)
        return;
    const int kind = static_cast<int>(marks - tables_.data());
    // When forward is false the change is being undone: the rows it inserted go away and the rows
    // it removed come back to be checked.
    for (const auto& [row, stored] : forward ? changes.removed : changes.inserted) {
        marks->rows.erase(stored.id);
        if (kind == 0)
            forgetGoods(stored.id);
    }
    for (const auto& [row, stored] : forward ? changes.inserted : changes.removed)
        check(*marks, kind, stored.id, textsOf(stored));
    // A changed record holds only the cells that differ: the rest are the table's.
    const txt::TStrGrid& rows = table->Data();
    for (const ChangedRow& changed : changes.changed) {
        // A changed record is found by its id among the table's current rows; a record no longer
        // there is skipped.
        const int row = rows.IndexOfObject(static_cast<txt::TObject>(changed.id));
        if (row < 0)
            continue;
        std::vector<QString> texts;
        for (int column = 0; column < rows.ColCount(); ++column)
            texts.push_back(rows.Cells(column, row));
        check(*marks, kind, changed.id, texts);
    }
    emit marksChanged();
}

void CellMarks::count(const goods::GoodsIdentity& identity, int change) {
    // For example, an identity going from 1 row to 2 takes 0 off repeated_ and adds 2, because
    // both rows now repeat. Going from 2 to 3 takes 2 off and adds 3.
    int& goods = goodsOf_[identity];
    // The goods of an identity held twice or more are all marked.
    const auto marked = [](int held) {
        return held > 1 ? held : 0;
    };
    repeated_ -= marked(goods);
    goods += change;
    repeated_ += marked(goods);
    // Identities that reach zero are removed, so the map holds only identities still present.
    if (goods <= 0)
        goodsOf_.erase(identity);
}

void CellMarks::forgetGoods(db::TRecordId record) {
    const auto known = identityOf_.find(record);
    if (known == identityOf_.end())
        return;
    count(known->second, -1);
    identityOf_.erase(known);
}

void CellMarks::learnGoods(db::TRecordId record, const std::vector<QString>& texts) {
    const auto text = [&](int field) {
        return static_cast<std::size_t>(field) < texts.size()
                   ? QStringView(texts[static_cast<std::size_t>(field)])
                   : QStringView();
    };
    const std::optional<goods::GoodsIdentity> identity =
        goods::goodsIdentity(text(goods::goods_column::Code), text(goods::goods_column::Party),
                             text(goods::goods_column::Barcode));
    // A record whose fields give no identity is not counted, and repeatOf returns null for it.
    if (!identity)
        return;
    identityOf_[record] = *identity;
    count(*identity, 1);
}

const CellMark* CellMarks::repeatOf(db::TRecordId record) const {
    const auto known = identityOf_.find(record);
    if (known == identityOf_.end())
        return nullptr;
    const auto held = goodsOf_.find(known->second);
    if (held == goodsOf_.end() || held->second < 2)
        return nullptr;
    const int others = held->second - 1;
    // One mark is kept for each count of other rows. It is made on first need and shared by every
    // record with that count.
    auto [mark, made] = repeatMarks_.try_emplace(others);
    if (made)
        mark->second = CellMark{
            QStringLiteral("Товар з тим самим кодом, номером партії і штрих-кодом є ще в %1 рядк%2 "
                           "таблиці; конвертація запише його двічі")
                .arg(others)
                .arg(others == 1 ? QStringLiteral("у") : QStringLiteral("ах")),
            true};
    return &mark->second;
}

void CellMarks::reset() {
    for (TableMarks& marks : tables_)
        marks.rows.clear();
    identityOf_.clear();
    goodsOf_.clear();
    repeated_ = 0;
    const txt::TStrGrid& goods = tables_[0].table->Data();
    // Only the three identity fields are filled; the other entries stay empty, which is all
    // learnGoods reads.
    std::vector<QString> texts(static_cast<std::size_t>(goods.ColCount()));
    for (int row = 0; row < goods.RowCount(); ++row) {
        for (const int field :
             {goods::goods_column::Code, goods::goods_column::Party, goods::goods_column::Barcode})
            if (field < goods.ColCount())
                texts[static_cast<std::size_t>(field)] = rtl::fromCp1251(std::span<const char>(
                    goods.CellBytes(field, row).data(), goods.CellBytes(field, row).size()));
        // The row object serves as the record id, the same one rowsChanged looks up through
        // IndexOfObject.
        learnGoods(goods.RowObjects(row), texts);
    }
    emit marksChanged();
}

} // namespace main_window
