// Live checks: a posted row's cells that the conversion would refuse are marked at once with the
// reason (colour and tooltip) and counted in the status bar, nothing being refused; cells it
// writes otherwise than typed and goods repeating another's code, party and barcode are warnings.
// Undo takes the marks back with the change.

#include "main_window/cell_marks.h"
#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "main_window/window_fixture.h"

#include <QBrush>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using namespace test_window;

// For each case, one cell of row 0 is set and posted. The text must stay as typed and the tooltip
// must start with the reason. The colour must match the kind of mark, and no other cell of the row
// may be marked. The status must count one mark, and undo must remove both the mark and the count.
TEST_F(Form, EachReasonOfTheConversionMarksItsCellWhenTheRowIsPosted) {
    openWorkbook();
    const struct {
        // 0 is goods, 1 groups and 2 discounts, which picks the grid below.
        int page;
        int column;
        const char* text;
        const char* reason; // the start of the tooltip
        // True for a yellow warning, false for a red refusal. For example "0" in column 0 is a
        // warning, while "150" there is refused.
        bool warning;
    } cases[] = {
        {0, 0, "x", "не число", false},
        {0, 0, "", "порожня комірка", false},
        {0, 0, "150", "поза межами 0..99", false},
        {0, 0, "0", "номер 0 каса прочитає як 256", true},
        {0, 1, "1,5", "не ціле число", false},
        {0, 1, "0", "поза межами 1..9999999999999", false},
        {0, 2, "2000000", "поза межами 0..1048575", false},
        {0, 3, "482000000001234", "поза межами 0..99999999999999", false},
        {0, 4, "Ж", "невідома податкова група (має бути А, Б, В, Г, Д)", false},
        {0, 5, "Кг", "невідома одиниця: має бути \"Штучний\" або \"Ваговий\"", false},
        {0, 7, "2", "має бути 0 або 1", false},
        {0, 8, "Товар?", "невідомий вид: має бути \"Товар\"", false},
        {0, 9, "1,2345", "буде записано як 1,234", true},
        {0, 10, "12.50", "дробову частину відокремлено не знаком \",\"", false},
        {0, 10, "12 грн", "не число", false},
        {0, 11, "25", "поза межами 0..20", false},
        {0, 12, "1099511627776", "поза межами 0..1099511627775", false},
        {0, 13, "", "порожня назва", false},
        {0, 13, "Сир твердий голландський вагою до одного кілограма", "назва довша за 47 знаків",
         false},
        {1, 1, "2", "поза межами 0..1", false},
        {1, 3, "Напої, соки, води та інші", "назва довша за 20 знаків", false},
        {2, 1, "-5", "поза межами 0..", false},
        {2, 7, "32.01.2021", "не дата у форматі", false},
        {2, 9, "25:70", "не час у форматі", false},
    };
    // The status-bar label that counts marks; the test stops here if it is missing.
    auto* status = form.findChild<QLabel*>(QStringLiteral("marksLabel"));
    ASSERT_NE(status, nullptr);
    for (const auto& c : cases) {
        const QString what = QStringLiteral("page %1, column %2, \"%3\"")
                                 .arg(c.page)
                                 .arg(c.column)
                                 .arg(QString::fromUtf8(c.text));
        form.PC2->setCurrentIndex(c.page);
        main_window::TDBGrid* grid = c.page == 0   ? form.DBGrid1
                                     : c.page == 1 ? form.DBGrid3
                                                   : form.DBGrid4;
        QAbstractItemModel* model = grid->model();
        const QModelIndex cell = model->index(0, c.column);
        // setData must accept even a refused value, because marking happens after the post and
        // never rejects the text.
        ASSERT_TRUE(model->setData(cell, QString::fromUtf8(c.text), Qt::EditRole))
            << what.toStdString();
        grid->DataSet()->Post();
        form.runAction([] {});
        EXPECT_EQ(model->index(0, c.column).data().toString(), QString::fromUtf8(c.text))
            << what.toStdString() << ": taken as typed";
        const QString tip = model->index(0, c.column).data(Qt::ToolTipRole).toString();
        EXPECT_TRUE(tip.startsWith(QString::fromUtf8(c.reason)))
            << what.toStdString() << ": " << tip.toStdString();
        const QColor colour =
            model->index(0, c.column).data(Qt::BackgroundRole).value<QBrush>().color();
        // Only the hue family is tested. Yellow has red and green both above blue; pure red (255,
        // 0, 0) fails because green 0 is not above blue 0.
        EXPECT_EQ(colour.red() > colour.blue() && colour.green() > colour.blue(), c.warning)
            << what.toStdString() << ": yellow for a warning, red for a refusal";
        // Every other column must have no tooltip at all, an invalid variant rather than an empty
        // one, so the mark sits on the offending cell alone.
        for (int other = 0; other < model->columnCount(); ++other) {
            if (other == c.column)
                continue;
            EXPECT_FALSE(model->index(0, other).data(Qt::ToolTipRole).isValid())
                << what.toStdString() << ": column " << other;
        }
        // Exactly one mark per case, since each case's undo clears its mark before the next case
        // starts.
        EXPECT_EQ(status->text(), c.warning ? QStringLiteral("Попереджень: 1")
                                            : QStringLiteral("Не пройдуть перевірку: 1 комірка"))
            << what.toStdString();
        // Undone, the cell is as it was and unmarked.
        ASSERT_TRUE(form.runAction([this] { form.UndoChange(); }));
        // The undo removes the mark together with the change.
        EXPECT_FALSE(model->index(0, c.column).data(Qt::ToolTipRole).isValid())
            << what.toStdString();
        EXPECT_EQ(status->text(), QString()) << what.toStdString();
    }
    // Marking refuses nothing and raises no message over all the cases.
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
}

TEST_F(Form, RepeatedGoodsAreMarkedAsWarningsUntilOneChanges) {
    openWorkbook();
    QAbstractItemModel* model = form.DBGrid1->model();
    // Writes code, party and barcode (columns 1 to 3) through the model, then posts through the
    // goods table.
    const auto setRow = [&](int row, const char* code, const char* party, const char* barcode) {
        model->setData(model->index(row, 1), QString::fromUtf8(code), Qt::EditRole);
        model->setData(model->index(row, 2), QString::fromUtf8(party), Qt::EditRole);
        model->setData(model->index(row, 3), QString::fromUtf8(barcode), Qt::EditRole);
        form.TT.Post();
        form.runAction([] {});
    };
    // The fourth goods gets the first's code, party and barcode ("01" reads as 1).
    setRow(3, "01", "0", "4820000123456");
    // Both copies are marked in all three compared columns, each naming the one other row.
    for (const int row : {0, 3})
        for (const int column : {1, 2, 3})
            EXPECT_TRUE(model->index(row, column)
                            .data(Qt::ToolTipRole)
                            .toString()
                            .startsWith(u"Товар з тим самим кодом, номером партії і штрих-кодом "
                                        u"є ще в 1 рядку"))
                << row << ", " << column;
    // The group column of a repeated goods stays unmarked, and so does row 1, which repeats
    // nothing.
    EXPECT_FALSE(model->index(0, 0).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model->index(1, 1).data(Qt::ToolTipRole).isValid());
    // Two rows times three columns makes six marked cells, yet the count is 2: one per repeated
    // row.
    EXPECT_EQ(form.Marks().warningCount(), 2);
    setRow(3, "01", "1", "4820000123456");
    EXPECT_EQ(form.Marks().warningCount(), 0) << "another party: other goods";
    // Row 1 now takes code 1, party 0 and the same barcode, so it repeats row 0 and the count is 2
    // again.
    setRow(1, "1", "0", "4820000123456");
    EXPECT_EQ(form.Marks().warningCount(), 2);
    // Deleting one of them leaves the other unmarked.
    form.TT.SetRecNo(1);
    user.answers = {Answer::Yes};
    ASSERT_TRUE(form.runAction([this] { form.Button8Click(); }));
    EXPECT_EQ(form.Marks().warningCount(), 0);
}

} // namespace
