/*
 * Draws and edits the cells of a grid backed by a DataSetModel, following the grid's TColumn list.
 * A column with a non-empty pick list and the cbsAuto style is edited in an editable combo box.
 * Any other column gets the default editor, with its length capped by the model's field size.
 * paint draws the text itself, aligned left or right within margins, and adds a focus frame.
 * openEditor_ records the editor that createEditor opened and is cleared again by destroyEditor.
 */
#include "main_window/grid_delegate.h"

#include "db/field.h"
#include "main_window/dataset_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace main_window {

GridDelegate::GridDelegate(const std::vector<TColumn>& columns, const DataSetModel& model,
                           QObject* parent)
    : QStyledItemDelegate(parent)
    , columns_(columns)
    , model_(model) {}

// Returns null for an index outside the columns. A column with a pick list but the cbsNone style
// is edited as plain text.
const TColumn* GridDelegate::pickListColumn(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size())
        return nullptr;
    const TColumn& found = columns_[static_cast<std::size_t>(column)];
    return !found.PickList.isEmpty() && found.ButtonStyle == TColumnButtonStyle::cbsAuto ? &found
                                                                                         : nullptr;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    // Fills the copied option with the model's text, font, alignment and state for this cell.
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Background and selection as the style draws them.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    if (!cell.text.isEmpty()) {
        // The margin is one pixel more than the style's focus frame margin, on both sides.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = cell.rect.adjusted(margin, 0, -margin, 0);
        const QStaticText& text = texts_.text(cell.text, room.width(), cell.font);
        const QSizeF size = text.size();
        // With room.right() at 99 and a text 40 wide, x is 60, so the text ends on the room's last
        // pixel.
        const qreal x = (cell.displayAlignment & Qt::AlignRight) != 0
                            ? room.right() + 1 - size.width()
                            : room.left();
        // This centres the text vertically: in a room 20 high, a text 14 high starts 3 below the
        // top.
        const qreal y = room.top() + (room.height() - size.height()) / 2;
        // A disabled cell takes the Disabled group even in an active window. A selected cell uses
        // HighlightedText.
        const QPalette::ColorGroup group =
            (cell.state & QStyle::State_Enabled) == 0  ? QPalette::Disabled
            : (cell.state & QStyle::State_Active) == 0 ? QPalette::Inactive
                                                       : QPalette::Normal;
        const QPalette::ColorRole role =
            (cell.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(group, role));
        // Clipping keeps a long text from spilling into the next cell.
        painter->setClipRect(room);
        painter->drawStaticText(QPointF(x, y), text);
        painter->restore();
    }
    if ((cell.state & QStyle::State_HasFocus) != 0) {
        QStyleOptionFocusRect focus;
        // Copies only the base QStyleOption part of the cell's option.
        focus.QStyleOption::operator=(cell);
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = cell.palette.color(QPalette::Highlight);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (const TColumn* column = pickListColumn(index.column())) {
        // Editable, so that a value the list lacks ("0", no discount) can be typed; typing
        // completes from the list.
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // NoInsert keeps typed values out of the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(column->PickList);
        combo->setMaxVisibleItems(column->DropDownRows);
        combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
        // Picking from the list and typing both report through editorTextEdited.
        connect(combo, &QComboBox::activated, this, &GridDelegate::editorTextEdited);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, &GridDelegate::editorTextEdited);
        editor = combo;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The field's text has room for one character less than its width.
        const db::TField* field = model_.fieldAt(index.column());
        if (auto* line = qobject_cast<QLineEdit*>(editor);
            line != nullptr && field != nullptr && field->Size() > 1)
            line->setMaxLength(field->Size() - 1);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            connect(line, &QLineEdit::textEdited, this, &GridDelegate::editorTextEdited);
    }
    openEditor_ = editor;
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (combo == nullptr) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // A value that the list lacks stays what it is until another is chosen or typed.
    const QString text = index.data(Qt::EditRole).toString();
    // findText returns -1 for a value the list lacks, which leaves nothing chosen. setEditText
    // then puts the value back into the line.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    combo->setEditText(text);
    // As in a plain cell, the first key typed replaces the value.
    combo->lineEdit()->selectAll();
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool rowKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        // Up and Down move between rows, as in every other cell, unless the list is open (Alt+Down
        // or F4 opens it); they never step through the list's values unseen.
        if (rowKey && (key->modifiers() & Qt::AltModifier) == 0 && !combo->view()->isVisible()) {
            // The value is committed before the editor closes, so it is kept. The key is then sent
            // again to the view, which moves to the next or previous row.
            emit commitData(combo);
            emit closeEditor(combo, QAbstractItemDelegate::NoHint);
            if (auto* view = qobject_cast<QAbstractItemView*>(parent())) {
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
                QCoreApplication::sendEvent(view, &again);
            }
            // Returning true swallows the original key, so the combo box never steps through its
            // values.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // openEditor_ is cleared only when it still points at this editor, so a newer editor opened in
    // the meantime stays recorded.
    if (openEditor_ == editor)
        openEditor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

} // namespace main_window
