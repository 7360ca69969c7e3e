// The user's own settings rows: long texts in blocks read back whole, one
// row per login and name whoever stores it first, and a value of another
// type refused with its message.

#include "orders/frame/model/PersonalSettings.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class PersonalSettingsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
    }
    int blocksOf(const QString &name)
    {
        return db().scalar("SELECT COUNT(*) FROM SCL_Personal_Settings_Extention E JOIN SCL_Personal_Settings P"
                           " ON P.Rec_ID = E.SCL_PS_ID WHERE P.ParamName = :n",
                           {{"n", name}})
            .toInt();
    }
};

// A text of Length characters with quotes inside and blanks at both ends.
QString textOf(int length)
{
    QString s = QStringLiteral(" 'a\"б; ");
    while (s.size() < length)
        s += QStringLiteral("колонка 'x' ");
    s.truncate(length - 1);
    return s + u' ';
}

TEST_P(PersonalSettingsTest, LongTextsGoInBlocksAndComeBackUnchanged)
{
    const struct {
        int length;
        int blocks;
    } cases[] = {{1, 0}, {7998, 0}, {7999, 2}, {15996, 2}, {15997, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        const QString value = textOf(c.length);
        ASSERT_EQ(value.size(), c.length);
        const QString name = QStringLiteral("grid%1").arg(c.length);
        orders::SavePersonalParam(db(), name, value);
        EXPECT_EQ(blocksOf(name), c.blocks);
        EXPECT_EQ(orders::ReadPersonalText(db(), name, QStringLiteral("нет"), {}), value);
    }
    // A shorter value in place of a long one leaves no blocks behind.
    const qint64 id = orders::SavePersonalParam(db(), "grid15997", " короче ");
    EXPECT_EQ(blocksOf("grid15997"), 0);
    EXPECT_EQ(orders::ReadPersonalText(db(), "grid15997", {}, {}), " короче ");
    EXPECT_EQ(orders::SavePersonalParam(db(), "grid15997", "ещё"), id) << "the same row";
    EXPECT_EQ(rowsOf("SELECT Owner FROM SCL_Personal_Settings WHERE ParamName = 'grid1'"),
              mrl::db::LoginCatalogue(db()).currentLogin());
}

TEST_P(PersonalSettingsTest, AMissingOrOtherTypedValueGivesTheDefault)
{
    QStringList told;
    const auto report = [&](const QString &title, const QString &message) { told << title + QStringLiteral(": ") + message; };
    EXPECT_EQ(orders::ReadPersonalText(db(), "vwOrders", "[columns]", report), "[columns]");
    EXPECT_FALSE(orders::ReadPersonalParam(db(), "vwOrders").has_value());
    orders::SavePersonalParam(db(), "vwOrders", "12", 1);
    EXPECT_EQ(orders::ReadPersonalText(db(), "vwOrders", "[columns]", report), "[columns]");
    EXPECT_EQ(told, QStringList{"Чтение параметра: Тип параметра \"vwOrders\" не соответствует затребованному"});
    EXPECT_EQ(orders::ReadPersonalParam(db(), "vwOrders")->type, 1);
}

TEST_P(PersonalSettingsTest, TwoWorkstationsStoringOneNewNameMakeOneRow)
{
    // The first store's transaction is held in this process; the second comes as another workstation's.
    const mrl::db::InProcessProcedures inProcess(db());
    db().begin(mrl::db::TxMode::Write);
    const qint64 first = orders::SavePersonalParam(db(), "vwRequests", "первый");
    std::atomic<bool> done{false};
    qint64 second = 0;
    std::thread storing = startConcurrentWork(
        [&](mrl::db::Database &conn) { second = orders::SavePersonalParam(conn, "vwRequests", "второй"); }, done);
    db().commit();
    storing.join();
    EXPECT_EQ(second, first);
    EXPECT_EQ(rowsOf("SELECT Rec_ID, ParamValue FROM SCL_Personal_Settings WHERE ParamName = 'vwRequests'"),
              QStringLiteral("%1 .второй.").arg(first));
}

MAREL_DB_ENGINES(PersonalSettingsTest);

} // namespace
