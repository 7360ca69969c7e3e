// "Настройка колонок" over a plain grid: the captions in alphabetical order,
// ticked while shown; "Ok" applies a renamed caption and a hidden column
// (the order stays), "Отмена" changes nothing.

#include "orders/frame/ColumnsSetup.h"
#include "orders/frame/TableColList.h"

#include "clientui/MessageDlg.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace orders {
namespace {

// Opens the setup window over a table with one hidden column, once accepted and once rejected, and
// compares the table's headers afterwards. The modal runner makes the user's edits while
// EditColumnsLayout is running, and its return value decides whether they reach the table. A
// header is written as its caption, with "-" behind it when hidden, so one comparison covers names
// and visibility.
QStringList headers(const QTableWidget &t)
{
    QStringList out;
    for (int c = 0; c < t.columnCount(); ++c)
        out << t.horizontalHeaderItem(c)->text() + (t.isColumnHidden(c) ? QStringLiteral("-") : QString());
    return out;
}

TEST(ColumnsSetupTableTest, OkAppliesCaptionsAndVisibilityCancelNothing)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        QTableWidget table(0, 3);
        table.setHorizontalHeaderLabels({"Сумма", "Артикул", "Количество"});
        table.setColumnHidden(2, true);
        // The field names match the table's columns by position, so "articul" goes with "Артикул"
        // even though the window sorts its rows.
        TTableColList list(table, {"sum", "articul", "amount"});
        QStringList shown, fields;
        const tvrx::TModalRunner previous = tvrx::SetModalRunner([&](QDialog &d) {
            auto &dialog = static_cast<TfrmSetupColumns &>(d);
            for (int i = 0; i < dialog.List()->count(); ++i) {
                const QListWidgetItem *item = dialog.List()->item(i);
                shown << item->text() + (item->checkState() == Qt::Checked ? QString() : QStringLiteral("-"));
            }
            dialog.List()->setCurrentRow(0); // "Артикул"
            fields << dialog.FieldLabel()->text();
            dialog.NameEdit()->setText(QStringLiteral("Арт."));
            dialog.List()->setCurrentRow(2); // "Сумма": the edit is taken on leaving
            fields << dialog.FieldLabel()->text();
            dialog.List()->item(2)->setCheckState(Qt::Unchecked);
            dialog.List()->item(1)->setCheckState(Qt::Checked);
            EXPECT_EQ(dialog.List()->item(0)->text(), "Арт.");
            return ok ? QDialog::Accepted : QDialog::Rejected;
        });
        EXPECT_EQ(EditColumnsLayout(list, nullptr), ok);
        // The runner captures locals of this pass by reference, so it must be replaced before they
        // go.
        tvrx::SetModalRunner(previous);
        EXPECT_EQ(shown, (QStringList{"Артикул", "Количество-", "Сумма"}));
        EXPECT_EQ(fields, (QStringList{"articul", "sum"}));
        // Unticking "Сумма" gives "Сумма-" and ticking "Количество" removes its "-"; the table
        // keeps its own order, not the alphabetical one.
        EXPECT_EQ(headers(table), ok ? QStringList({"Сумма-", "Арт.", "Количество"})
                                     : QStringList({"Сумма", "Артикул", "Количество-"}));
    }
}

} // namespace
} // namespace orders
