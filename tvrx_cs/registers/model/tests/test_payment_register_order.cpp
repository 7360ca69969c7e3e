// The payment register's order by one column: the rows come in the order of
// that column's values (ties by the payment), either way round, whatever
// computed columns follow; a name that is no column of the list changes
// nothing, so typed text never reaches the statement.

#include "tvrx_cs/registers/model/PaymentRegister.h"

#include "server/ProcedureRegistry.h"
#include "server/taxes/tests/PaymentVatFixture.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "testing/CompanyDb.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace tvrx;

// Runs the register's list statement and compares the payment ids it yields with an order worked
// out in C++ from a plain read of SCL_PLAT. SetUp fills the company database and switches one menu
// entry off; inputs() hands that menu and the values to the model, listed() runs the model's SQL,
// and expected() sorts the payments independently. The id lists are compared whole, so a missing
// or extra payment fails a test just as a wrong order does.
class PaymentRegisterOrderTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        vatfixture::InsertPayments(db());
        m_menu.SetEnabled(QStringLiteral("N66"), false);
    }
    TPaymentFilterInputs inputs()
    {
        TPaymentFilterInputs in;
        in.menu = &m_menu;
        in.values = &m_values;
        in.allWarehouses = true;
        return in;
    }
    QList<int> listed(const TPaymentRegisterModel &model)
    {
        const TPaymentStatement list = model.ListStatement(0, 0);
        mrl::db::Query q(db(), list.sql);
        q.bindAll(list.params);
        q.exec();
        QList<int> ids;
        while (q.next())
            ids << q.value(QStringLiteral("UNICUM_PLT")).toInt();
        return ids;
    }
    // The payments by Column, then by their key, from a plain read.
    QList<int> expected(const QString &column, bool descending)
    {
        // A column name cannot be a bound value, so it goes into the text; the tests pass only
        // their own literals.
        mrl::db::Query q(db(), QStringLiteral("SELECT UNICUM_PLT, %1 FROM SCL_PLAT").arg(column));
        q.exec();
        QList<std::pair<double, int>> rows;
        while (q.next())
            rows.append({q.value(1).toDouble(), q.value(0).toInt()});
        std::sort(rows.begin(), rows.end(), [descending](const auto &a, const auto &b) {
            if (a.first != b.first)
                return descending ? a.first > b.first : a.first < b.first;
            // Ties stay ascending by id even when descending: (100, 7), (100, 3), (50, 9) must
            // give 3, 7, 9, not 7, 3, 9.
            return a.second < b.second;
        });
        QList<int> ids;
        for (const auto &r : rows)
            ids << r.second;
        return ids;
    }

    TFilterMenuState m_menu;
    TOtborValues m_values;
};

TEST_P(PaymentRegisterOrderTest, RowsComeInTheColumnsOrder)
{
    TPaymentRegisterModel model(db(), [this] { return inputs(); });
    model.SetShownCalculated(TPaymentRegisterModel::CalculatedColumns());
    // One model serves all cases, so each call must replace the order before it. The lower-case
    // nalogprcnt also has to be accepted.
    const struct {
        const char *column;
        bool descending;
    } cases[] = {{"SUM_POR", false}, {"SUM_POR", true}, {"nalogprcnt", false}, {"NALOG_POR", true}, {"N_PLAT_POR", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.column << c.descending);
        ASSERT_TRUE(model.SetOrderColumn(QLatin1String(c.column), c.descending));
        EXPECT_EQ(listed(model), expected(QLatin1String(c.column), c.descending));
    }
    // A null name is accepted and clears the order, unlike an unknown name, which is refused.
    ASSERT_TRUE(model.SetOrderColumn(QString()));
    EXPECT_TRUE(model.orderColumn().isEmpty());
}

TEST_P(PaymentRegisterOrderTest, NoColumnOfTheListChangesNothing)
{
    TPaymentRegisterModel model(db(), [this] { return inputs(); });
    model.SetShownCalculated(TPaymentRegisterModel::CalculatedColumns());
    // Starting from a descending order lets the comparison of the SQL show a lost direction, which
    // orderColumn() alone would not.
    ASSERT_TRUE(model.SetOrderColumn(QStringLiteral("SUM_POR"), true));
    const QString before = model.ListStatement(0, 0).sql;
    // The near misses matter: the first name begins with a real column, "2" would be a valid ORDER
    // BY position in SQL, and " SUM_POR" differs by one space, so neither prefix matching nor
    // trimming passes.
    for (const char *name : {"SUM_POR DESC; DELETE FROM SCL_PLAT", "nds_20", "D_POR", "namep_user", "2", " SUM_POR"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(model.SetOrderColumn(QLatin1String(name)));
        EXPECT_FALSE(TPaymentRegisterModel::IsOrderColumn(QLatin1String(name)));
        EXPECT_EQ(model.orderColumn(), QStringLiteral("SUM_POR"));
        EXPECT_EQ(model.ListStatement(0, 0).sql, before);
    }
    EXPECT_EQ(listed(model), expected(QStringLiteral("SUM_POR"), true));
}

} // namespace

MAREL_DB_ENGINES(PaymentRegisterOrderTest);
