// The debt and overpayment pages of period closing with scripted answers:
// the questions before the report and the carry, the grids they fill and
// the lists rebuilt after extinguishing.

#include "tvrx_cs/period/DebtCarryPage.h"
#include "tvrx_cs/period/OverpaymentPage.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"

#include "platform/data/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Answers Yes until told otherwise and keeps what was said.
class DebtPagesPrompts : public TPeriodPrompts {
public:
    int noAt = -1; // the question answered No (0 the first)
    QStringList asked, said;
    bool Ask(const QString &question) override
    {
        asked << question;
        return int(asked.size()) - 1 != noAt;
    }
    void Inform(const QString &text) override { said << text; }
    void Error(const QString &text) override { said << QStringLiteral("! ") + text; }
};

class DebtPagesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        oldWarehouse = insertWarehouse(QStringLiteral("Старый"));
        newWarehouse = insertWarehouse(QStringLiteral("Новый с 01.12.2026"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG) VALUES ('SUP', 'ООО Поставщик', 'Т', 0)");
        // The supplier was paid 300 in advance; its goods were carried into the new warehouse.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ORG_PREDM, ID_SCLAD,"
                  " STND_UCHET, OTMETKA, VALUTROUBL, NOTOVAROST, NOTOVARVAL, SUM_POR, UCHET_MOVE, COD_VALUT)"
                  " VALUES (1, 1, :d, :in, :f, 'SUP', :w, :t, :f2, :t2, 300, 0, 300, :t3, 'RUB')",
                  {{"d", QDate(2026, 11, 3).startOfDay()}, {"in", true}, {"f", false}, {"f2", false}, {"w", oldWarehouse},
                   {"t", true}, {"t2", true}, {"t3", true}});
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, UCHET_CENA,"
                  " DOP2_ARTIC, PRIZN_VALT) VALUES ('B1', :w, 'Болт', 10, 10, 0, 20, 'ООО Поставщик', :f)",
                  {{"w", newWarehouse}, {"f", false}});
        values.DateFrom = QDate(2026, 11, 1);
        values.DateTo = QDate(2026, 11, 30);
        run.source = run.target = db();
        run.sources = {oldWarehouse};
        run.options.date = QDate(2026, 12, 1);
        run.options.targetWarehouseId = newWarehouse;
        run.options.targetWarehouseName = QStringLiteral("Новый с 01.12.2026");
        run.prompts = &prompts;
        module = std::make_unique<TDM_Dolg2Doc>(db());
        module->family = QStringLiteral("Кассир");
    }
    void TearDown() override
    {
        module.reset();
        CompanyDbTest::TearDown();
    }
    TOrgReportRequest request() { return DebtReportRequest(db(), &menu, &values, {QString::number(oldWarehouse)}); }

    TFilterMenuState menu;
    TOtborValues values;
    TPeriodClosing run;
    DebtPagesPrompts prompts;
    std::unique_ptr<TDM_Dolg2Doc> module;
    int oldWarehouse = 0, newWarehouse = 0;
};

TEST_P(DebtPagesTest, TheDebtIsReportedCarriedAndExtinguishedFromThePages)
{
    TDebtCarryPage debts;
    // No to the first question: no report, and the carry asks for one.
    prompts.noAt = 0;
    EXPECT_FALSE(debts.MakeDebtReport(run, request()));
    EXPECT_FALSE(debts.HasReport());
    EXPECT_FALSE(debts.CarryDebts(run, *module, menu, values.DateTo));
    EXPECT_EQ(prompts.said.last(), QStringLiteral("! ") + QString::fromUtf8(DebtReportMissingText));

    prompts = {};
    ASSERT_TRUE(debts.MakeDebtReport(run, request())) << prompts.said.join('\n').toStdString();
    ASSERT_EQ(debts.Grid->dataSet()->recordCount(), debts.Report().rows.size());
    EXPECT_GT(debts.Report().rows.size(), 0);
    prompts = {};
    ASSERT_TRUE(debts.CarryDebts(run, *module, menu, values.DateTo)) << prompts.said.join('\n').toStdString();
    // The filter ends on the day before: the question about another period is not asked.
    EXPECT_EQ(prompts.asked, (QStringList{DebtCarryQuestion(run.options.targetWarehouseName),
                                          QString::fromUtf8(DebtCarryZeroGoodsWarning)}));
    EXPECT_EQ(prompts.said, QStringList{QString::fromUtf8(DebtCarryDone)});

    TOverpaymentPage overpayments;
    ASSERT_TRUE(overpayments.LoadOverpayments(run)) << prompts.said.join('\n').toStdString();
    EXPECT_EQ(overpayments.RowCount(), 1);
    EXPECT_EQ(overpayments.Grid->dataSet()->fieldByName(QStringLiteral("SUM_POR")).asFloat(), 300);
    ASSERT_TRUE(overpayments.ExtinguishOverpayments(run, *module));
    // Ten bolts at 20 leave 100 of the 300: the rebuilt list shows it.
    EXPECT_EQ(overpayments.RowCount(), 1);
    EXPECT_EQ(overpayments.Grid->dataSet()->fieldByName(QStringLiteral("NOTOVAROST")).asFloat(), 100);
    EXPECT_TRUE(prompts.said.last().contains(QStringLiteral("на общую сумму 200.00 руб."))) << prompts.said.last().toStdString();
}

MAREL_DB_ENGINES(DebtPagesTest);

} // namespace
} // namespace tvrx
