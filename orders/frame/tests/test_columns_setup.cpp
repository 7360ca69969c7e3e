// "Настройка колонок" over a plain table: the captions listed alphabetically,
// a tick and a rename applied by "Ok", nothing changed by "Отмена".

#include "orders/frame/ColumnsSetup.h"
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

} // namespace
} // namespace orders
