/*
 * Makes and fills a grid cell's editor. A column with a non-empty pick list and button style
 * cbsAuto gets a non-editable combo box of that list. Any other column gets Qt's default editor,
 * its line edit capped by the field size. Both kinds report user changes through editorTextEdited.
 * createEditor and destroyEditor keep openEditor_ on the editor now open.
 */
#include "main_window/pick_list_delegate.h"

#include "db/field.h"
#include "main_window/dataset_model.h"

#include <QComboBox>
#include <QLineEdit>

namespace main_window {

PickListDelegate::PickListDelegate(const std::vector<TColumn>& columns, const DataSetModel& model,
                                   QObject* parent)
    : QStyledItemDelegate(parent)
    , columns_(columns)
    , model_(model) {}

const TColumn* PickListDelegate::pickListColumn(int column) const {
    // A column outside the grid's columns, an empty pick list or another button style all give
    // null.
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size())
        return nullptr;
    const TColumn& found = columns_[static_cast<std::size_t>(column)];
    return !found.PickList.isEmpty() && found.ButtonStyle == TColumnButtonStyle::cbsAuto
               ? &found
               : nullptr;
}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (const TColumn* column = pickListColumn(index.column())) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        combo->addItems(column->PickList);
        combo->setMaxVisibleItems(column->DropDownRows);
        // activated fires on a user's choice only, so setEditorData selecting the value signals no
        // edit.
        connect(combo, &QComboBox::activated, this, &PickListDelegate::editorTextEdited);
        editor = combo;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The field's text has room for one character less than its width.
        const db::TField* field = model_.fieldAt(index.column());
        // A Size of 11 allows 10 characters; a Size of 1 or less leaves the length unlimited.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line != nullptr && field != nullptr &&
                                                           field->Size() > 1)
            line->setMaxLength(field->Size() - 1);
        // textEdited, not textChanged, so filling the editor in setEditorData is not taken for the
        // user's edit.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            connect(line, &QLineEdit::textEdited, this, &PickListDelegate::editorTextEdited);
    }
    // openEditor_ is a QPointer, so it turns null if the editor is deleted some other way.
    openEditor_ = editor;
    return editor;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (combo == nullptr) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // A value from elsewhere that the list lacks stays what it is until another is chosen.
    const QString text = index.data(Qt::EditRole).toString();
    int found = combo->findText(text, Qt::MatchExactly);
    if (found < 0) {
        // Put first and chosen, so that saving without a new choice writes the same text back.
        combo->insertItem(0, text);
        found = 0;
    }
    combo->setCurrentIndex(found);
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void PickListDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Cleared only for the remembered editor, so destroying an older editor does not forget a
    // newer one.
    if (openEditor_ == editor)
        openEditor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

} // namespace main_window
