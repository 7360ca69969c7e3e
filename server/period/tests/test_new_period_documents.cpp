// The new period's documents made in the database a period is closed
// into: refused to a login denied both closing windows and for bad input,
// with nothing noted; allowed through either window's right, noting the
// closing of each source warehouse for a rerun and returning its steps.
// The hold of an overpayment a batch extinguishes.

#include "server/payments/tests/PaymentsDb.h"

#include "platform/db/Money.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

using namespace pay_testing;

namespace {

class NewPeriodDocumentsTest : public PaymentsDbTest {
protected:
    // The date and the lists are variants so that a test can pass what is no date or no number,
    // such as "31.02.2026" or {"x"}. Sources and destinations must pair up, one receiving
    // warehouse for each source.
    mrl::db::Params call(const QVariant &date, const QVariantList &sources, const QVariantList &destinations) const
    {
        return {{"date", date},          {"multi_rests", false}, {"sum_decimals", 2},
                {"sources", sources},    {"destinations", destinations},
                {"source_base", "old"},  {"mark", "ws1 01.12.2026 10:00:00"}, {"target_name", "new"}};
    }
    // Column 2 is SOURCE_SCLAD. An empty text means that no closing was noted, which is what the
    // tests look for after a refusal.
    QString notes() { return rowsOf("SELECT SOURCE_BASE, SOURCE_SCLAD, ID_SCLAD FROM PERIOD_CLOSE ORDER BY 2"); }
};

TEST_P(NewPeriodDocumentsTest, EitherWindowsRightMakesThemAndOtherwiseNothingIsNoted)
{
    // The order of the two connections matters: MAX(GROUP_ID) below has to find the group of the
    // login connected last. That login is denied one window by its connection and the other by the
    // added row, while this one keeps the newer window's right.
    mrl::db::Database older = connectDenied(QStringLiteral("NNewPeriodOld"));
    // Denied both windows: refused.
    mrl::db::Database both = connectDenied(QStringLiteral("NNewPeriodNew"));
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'NNewPeriodOld', MAX(GROUP_ID) FROM SEC_GROUP");
    // 7 is noted as a number of the source base "old", whereas the receiving warehouse must exist
    // in this database, hence a real id.
    const mrl::db::Params pair = call(QDate(2026, 12, 1), {7}, {sclad[1]});
    try {
        mrl::db::callProcedure(both, "I_NEW_PERIOD_DOCUMENTS", pair);
        ADD_FAILURE() << "not refused";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Вам не разрешается доступ к данной функции программы!"));
    }
    EXPECT_EQ(notes(), "");
    // Denied the older window only: the newer one's right lets it through.
    const mrl::db::ProcResult r = mrl::db::callProcedure(older, "I_NEW_PERIOD_DOCUMENTS", pair);
    EXPECT_EQ(notes(), QStringLiteral("old 7 %1").arg(sclad[1]));
    QStringList steps;
    for (const QVariantList &row : r.resultSet().rows)
        steps << row.value(0).toString();
    // Further steps may stand around the two looked for. The second text is matched as it stands,
    // with its %1, tab and trailing space.
    EXPECT_TRUE(steps.contains("начало создания документов нового периода")) << steps.join(u'\n').toStdString();
    EXPECT_TRUE(steps.contains("Готовим exp в новой базе и для нового склада -\t%1 ")) << steps.join(u'\n').toStdString();
}

TEST_P(NewPeriodDocumentsTest, BadInputIsRefusedWithNothingNoted)
{
    // Each case spoils one argument and leaves the others good, so the message can be tied to it;
    // {7, 8} against a single destination, for instance, fails on the pairing.
    const struct {
        const char *what;
        mrl::db::Params params;
        const char *message;
    } cases[] = {
        {"a date that is none", call("31.02.2026", {7}, {sclad[0]}), "Неверная дата начала нового периода: «31.02.2026»"},
        {"no date", call(QVariant(), {7}, {sclad[0]}), "Не указана дата начала нового периода"},
        {"unpaired warehouses", call(QDate(2026, 12, 1), {7, 8}, {sclad[0]}), "Нет соответствия складов!"},
        {"a receiving warehouse this database lacks", call(QDate(2026, 12, 1), {7}, {999999}), "В базе нет склада 999999"},
        {"a source that is no number", call(QDate(2026, 12, 1), {"x"}, {sclad[0]}), "Неверный номер склада: «x»"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            mrl::db::callProcedure(db(), "I_NEW_PERIOD_DOCUMENTS", c.params);
            ADD_FAILURE() << "not refused";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(notes(), "");
    }
}

TEST_P(NewPeriodDocumentsTest, TheHoldOfAnOverpaymentLetsTheBatchOnOnlyWhileItStandsAsRead)
{
    const mrl::db::ProcResult paid = pay(db(), {}, {{"sum_por", 200.0}});
    ASSERT_EQ(paid.returnValue, 0);
    const int id = paid.output("unicum_plt").toInt();
    mrl::db::Database both = connectDenied(QStringLiteral("NNewPeriodNew"));
    // connectDenied was not called for NNewPeriodOld in this test, so its SECURITY item is put in
    // by hand before SEC_ITEMS refers to it.
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('NNewPeriodOld', '', 'NNewPeriodOld', 1)");
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'NNewPeriodOld', MAX(GROUP_ID) FROM SEC_GROUP");
    const struct {
        const char *what;
        mrl::db::Database on;
        mrl::db::Params params;
        // 0 lets the batch go on; 1 says the payment is not as it was read, for instance 150
        // expected against 200 stored, or no such payment. Changed data is thus an answer, while a
        // bad sum or a missing right is an exception.
        int answer;         // -1: refused with Message
        QString message;
    } cases[] = {
        {"as read", db(), {{"unicum_plt", id}, {"stored", 200.0}}, 0, {}},
        {"changed meanwhile", db(), {{"unicum_plt", id}, {"stored", 150.0}}, 1, {}},
        {"in its currency, which it has none of", db(), {{"unicum_plt", id}, {"in_currency", true}, {"stored", 200.0}}, 1, {}},
        {"gone", db(), {{"unicum_plt", 999999}, {"stored", 200.0}}, 1, {}},
        {"a sum that is none", db(), {{"unicum_plt", id}, {"stored", "abc"}}, -1,
         mrl::db::MoneyRefusal("abc", QStringLiteral("Сумма переплаты"))},
        {"denied both windows", both, {{"unicum_plt", id}, {"stored", 200.0}}, -1,
         QStringLiteral("Вам не разрешается доступ к данной функции программы!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // One path checks both outcomes. If an expected refusal does not come, the returned 0
            // or 1 fails against -1; if a refusal comes unexpectedly, the handler fails because
            // the answer is not -1.
            EXPECT_EQ(mrl::db::callProcedure(c.on, "I_HOLD_OVERPAYMENT", c.params).returnValue, c.answer);
        } catch (const mrl::Error &e) {
            EXPECT_EQ(c.answer, -1);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

MAREL_DB_ENGINES(NewPeriodDocumentsTest);

} // namespace
