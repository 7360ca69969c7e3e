// The planning kind among the other values N_8 holds (purposes,
// priorities): which step the button takes, its question, and the update
// on both engines.

#include "tvrx_cs/reports/model/WarehousePlans.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

// One table drives the step, the column text and the question together, so the three can't drift
// apart. The values bracket an open interval: -6.15 and -5.6 lie inside it and give Cancel, while
// -6.2 and -5.5 lie on its ends and give Replace.
TEST(WarehousePlans, OnlyThePlanningKindIsCancelled)
{
    // An invalid QVariant stands for NULL, a warehouse without a kind. It is not the same as 0.0,
    // which counts as a kind already set and asks the Replace question.
    const QVariant none;
    const struct {
        QVariant n8;
        TPlanKindStep step;
        const char *column, *question;
    } cases[] = {
        {none, TPlanKindStep::Assign, "", "Назначить вид склада \"С1 \"- \"Планирование\" ?"},
        {-6.0, TPlanKindStep::Cancel, "Планирование", "Отменить вид склада \"С1\" - \"Планирование\" ?"},
        {-5.6, TPlanKindStep::Cancel, "Планирование", "Отменить вид склада \"С1\" - \"Планирование\" ?"},
        {-6.15, TPlanKindStep::Cancel, "Планирование", "Отменить вид склада \"С1\" - \"Планирование\" ?"},
        // The bounds themselves and the purposes are other kinds.
        {-5.5, TPlanKindStep::Replace, "", "Склад \"С1\" имеет вид \"-5.50\". Назначить вид склада \"Планирование\" ?"},
        {-6.2, TPlanKindStep::Replace, "", "Склад \"С1\" имеет вид \"-6.20\". Назначить вид склада \"Планирование\" ?"},
        {1.51, TPlanKindStep::Replace, "", "Склад \"С1\" имеет вид \"1.51\". Назначить вид склада \"Планирование\" ?"},
        {0.0, TPlanKindStep::Replace, "", "Склад \"С1\" имеет вид \"0.00\". Назначить вид склада \"Планирование\" ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n8.toString().toStdString());
        EXPECT_EQ(PlanKindStep(c.n8), c.step);
        EXPECT_EQ(PlanKindColumnText(c.n8), QString::fromUtf8(c.column));
        EXPECT_EQ(PlanKindQuestion(PlanKindStep(c.n8), QStringLiteral("С1"), c.n8), QString::fromUtf8(c.question));
    }
    // The bare text keeps a leading blank, whereas the questions above quote the same value as
    // "1.51" without it.
    EXPECT_EQ(WarehouseKindText(1.51), QStringLiteral(" 1.51"));
    EXPECT_TRUE(PlanReportPath(QStringLiteral("/data/reports"), 2).endsWith(QStringLiteral("/gen/Отчеты/Otch2.rpt")));
}

namespace {

class WarehousePlansTest : public marel::testing::CompanyDbTest {};

TEST_P(WarehousePlansTest, TheKindIsSetAndClearedOnTheWarehouseOnly)
{
    // The warehouses are inserted against alphabetical order, so the sorted list at the end can't
    // come out right by insertion order.
    const int a = insertWarehouse(QStringLiteral("Бета")), b = insertWarehouse(QStringLiteral("Альфа"));
    // The second warehouse gets a kind of its own; it must still read 1.51 after the first one is
    // changed.
    db().exec("UPDATE SCLAD_R SET N_8 = 1.51 WHERE ID_SCLAD = :id", {{"id", b}});
    SetWarehousePlanKind(db(), a, true);
    const QString both = QStringLiteral("SELECT NAME_SCLAD, N_8 FROM SCLAD_R WHERE ID_SCLAD IN (:a, :b) ORDER BY NAME_SCLAD");
    EXPECT_EQ(rowsOf(both, {{"a", a}, {"b", b}}), "Альфа 1.51 | Бета -6");
    SetWarehousePlanKind(db(), a, false);
    // Clearing has to leave NULL. A stored 0 would read as another kind and lead to Replace
    // instead of Assign.
    EXPECT_TRUE(db().scalar("SELECT N_8 FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", a}}).isNull());
    // The id is larger than both inserted ones and matches no row; an update that finds no
    // warehouse must throw, not pass silently.
    EXPECT_THROW(SetWarehousePlanKind(db(), a + b + 100, true), mrl::Error);

    QVariantMap params;
    // The function returns the SQL and fills params with its values, so bindAll has to run before
    // exec.
    const QString sql = WarehousePlanListSql(db(), {QString::number(a), QString::number(b)}, params);
    mrl::db::Query q(db(), sql);
    q.bindAll(params);
    q.exec();
    QStringList names;
    while (q.next())
        names << q.value("NAME_SCLAD").toString();
    EXPECT_EQ(names, (QStringList{"Альфа", "Бета"}));
}

MAREL_DB_ENGINES(WarehousePlansTest);

} // namespace
