// The plain tables' kit: "Настройка колонок" lists the captions
// alphabetically, applies a tick and a rename on "Ok" and changes nothing on
// "Отмена"; the sort's order of rows.

#include "orders/frame/ColumnsSetup.h"
#include "orders/frame/TableGridKit.h"
#include "orders/frame/TableColList.h"

#include "clientui/MessageDlg.h"
#include "testing/QStringPrinter.h"

#include <QLineEdit>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace orders {
namespace {

TEST(ColumnsSetup, OkAppliesTicksAndNamesAndCancelChangesNothing)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "Ok" : "Отмена");
        QTableWidget table(0, 3);
        table.setHorizontalHeaderLabels({QStringLiteral("Сумма"), QStringLiteral("Дата"), QStringLiteral("Валюта")});
        table.setColumnHidden(2, true);
        const QStringList fields{QStringLiteral("sum"), QStringLiteral("date"), QStringLiteral("valut")};
        TTableColList list(table, fields);
        QStringList listed;
        const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
            auto &setup = dynamic_cast<TfrmSetupColumns &>(d);
            for (int row = 0; row < setup.List()->count(); ++row)
                listed << setup.List()->item(row)->text() + (setup.List()->item(row)->checkState() == Qt::Checked ? "+" : "-");
            setup.List()->item(1)->setCheckState(Qt::Unchecked); // "Дата"
            setup.List()->item(0)->setCheckState(Qt::Checked);   // "Валюта"
            setup.List()->setCurrentRow(2);
            EXPECT_EQ(setup.NameEdit()->text(), "Сумма");
            setup.NameEdit()->setText(QStringLiteral("Сумма руб"));
            setup.List()->setCurrentRow(0); // leaving the line takes its name
            EXPECT_EQ(setup.List()->item(2)->text(), "Сумма руб");
            return int(confirm ? QDialog::Accepted : QDialog::Rejected);
        });
        EXPECT_EQ(EditColumnsLayout(list, &table), confirm);
        tvrx::SetModalRunner(runner);
        EXPECT_EQ(listed, QStringList({"Валюта-", "Дата+", "Сумма+"}));
        EXPECT_EQ(table.horizontalHeaderItem(0)->text(), confirm ? "Сумма руб" : "Сумма");
        EXPECT_EQ(table.isColumnHidden(1), confirm);
        EXPECT_EQ(table.isColumnHidden(2), !confirm);
        EXPECT_EQ(table.horizontalHeader()->visualIndex(2), 2); // no column moves
    }
}

// A plain table sorts its days and numbers by value (as texts "10.01" would
// come before "02.02" and "1 000,5" before "999"), texts alphabetically, equal
// cells kept in their order.
TEST(TableGridKit, SortedRowsCompareDaysAndNumbersByValue)
{
    struct Case {
        const char *what;
        QStringList cells;
        QList<int> ascending;
    };
    const Case cases[] = {
        {"days", {"10.01.2027", "02.02.2026", "31.12.2026"}, {1, 2, 0}},
        {"numbers", {"1 000,5", "999.00", "-5"}, {2, 1, 0}},
        {"texts", {"Рога", "Копыта", "Альфа"}, {2, 1, 0}},
        {"equal cells", {"5", "1", "5", "1"}, {1, 3, 0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTableWidget table(int(c.cells.size()), 1);
        for (int r = 0; r < c.cells.size(); ++r)
            table.setItem(r, 0, new QTableWidgetItem(c.cells[r]));
        EXPECT_EQ(SortedGridRows(&table, 0, false), c.ascending);
        QList<int> descending = SortedGridRows(&table, 0, true);
        EXPECT_EQ(PermutedRows(c.cells, descending).constFirst(), PermutedRows(c.cells, c.ascending).constLast());
    }
}

} // namespace
} // namespace orders
