// "Взаиморасчеты с орг. " as the user sees it: its caption, the columns
// shown, "График" hidden, the offsets switch closing for a reload and
// kept; and the main window's date filter back after "Подробно" failed.

#include "tvrx_cs/dialogs/DebtHistoryWindow.h"

#include "client/SaveConfig.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/core/model/FilterMenu.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

using namespace tvrx;

namespace {

// One partner with a debt of 10 and one document of 300 with its single line are all the test's
// history is built from.
class DebtHistoryWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skipped or failed base has to
        // be noticed here, before the statements below use the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, DOLG) VALUES ('ORG', 'Покупатель', 10)");
        const int w = insertWarehouse(QStringLiteral("Основной"));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, SUM_POR, STND_UCHET, ID_SCLAD)"
                  " VALUES (1, 'Р', :d, 'ORG', 300, :t, :w)",
                  {{"d", QDate(2026, 3, 1)}, {"t", true}, {"w", w}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " SUM_PREDM, KOLC_PREDM) VALUES (1, 1, 'A1', :w, 'Р', :d, 'ORG', 300, 1)",
                  {{"d", QDate(2026, 3, 1)}, {"w", w}});
    }
};

TEST_P(DebtHistoryWindowTest, TheHistoryItsColumnsAndTheOffsetsSwitch)
{
    {
        // The switch is stored as on before the window is constructed, so the off state read back
        // later can only come from the click.
        TSaveConfig settings = TSaveConfig::Create(DestWorkstation, QStringLiteral("DolgHis"));
        settings.WriteBool(QStringLiteral("show_zv"), true);
    }
    TFormDilgHist w;
    TDebtHistoryArgs a;
    a.name = QStringLiteral("Покупатель");
    a.orgCode = QStringLiteral("ORG");
    TDebtHistoryContext c;
    // A fixed day after the document's date of 1 March, so the result does not depend on when the
    // test runs.
    c.today = QDate(2026, 3, 31);
    w.LoadHistory(db(), a, c);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Взаиморасчеты с орг. Покупатель"));
    // The window is never shown here, so isVisible() would be false for every control;
    // isVisibleTo() tells whether the button itself was hidden.
    EXPECT_FALSE(w.graphButton->isVisibleTo(&w));
    EXPECT_EQ(w.grid()->model()->rowCount(), 3);
    QStringList captions;
    for (int col = 0; col < w.grid()->model()->columnCount(); ++col)
        captions << w.grid()->model()->headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(captions.join(", "), "Дата, Тип док., NN док., Примечание, Сумма, Сумма,вал, Валюта, Склад, Тип операции,"
                                   " Долг, Расход, Приход, Долг,вал, Расход,вал, Приход,вал");
    // The partner's 10 and the document's 300 give 310.
    EXPECT_DOUBLE_EQ(w.table().totals().saldo, 310);

    // trigger() toggles, so with the item off at the start the checks below would see the opposite
    // change.
    ASSERT_TRUE(w.offsetsItem->isChecked());
    w.offsetsItem->trigger();
    EXPECT_EQ(w.result(), TFormDilgHist::ReloadResult);
    // The default is true, so a key that was not written fails the check too.
    EXPECT_FALSE(TSaveConfig::Create(DestWorkstation, QStringLiteral("DolgHis")).ReadBool(QStringLiteral("show_zv"), true));
    TFormDilgHist again;
    EXPECT_FALSE(again.showOffsets()) << "the next window keeps the switch";
}

MAREL_DB_ENGINES(DebtHistoryWindowTest);

TEST(DebtHistoryDetail, TheDateFilterComesBackWhenTheHistoryFails)
{
    IFilterMenu &menu = SessionFilterMenu();
    menu.SetEnabled(QLatin1String(filter_item::DatesOff), true);
    // No connection pool: the history cannot be read.
    EXPECT_THROW(ShowDebtHistoryWithoutDateFilter(QStringLiteral("X"), QStringLiteral("X"), false), mrl::Error);
    // Read after the exception has left the call, so the filter must have been put back on the
    // failing path as well.
    EXPECT_TRUE(menu.IsEnabled(QLatin1String(filter_item::DatesOff)));
}

} // namespace
