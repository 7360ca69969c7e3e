// Finding the caller by the digits of the number, whatever format a
// phone was written in and whoever wrote it; the caller card's debt, and
// the campaigns' set form of the same debt.

#include "crm/CallCenter/model/CallerCard.h"
#include "crm/CallCenter/model/Campaigns.h"

#include "server/ProcedureRegistry.h"
#include "server/crm/PhoneProcedures.h"
#include "server/partners/PartnerDebt.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

TEST(CleanPhoneNumber, ReducesEveryFormatToTheSameDigits)
{
    const struct {
        const char *stored, *digits;
    } cases[] = {
        {"+7 (495) 123-45-67", "74951234567"},
        {"8-495-1234567", "74951234567"},   // the trunk prefix is the country code
        {"8 (495) 123 45 67", "74951234567"},
        {"84951234567", "74951234567"},
        {"123-45-67", "1234567"},           // a local number stays as written
        {"8123", "8123"},                   // only eleven digits read 8 as 7
        {"881234567890", "881234567890"},
        {"тел. 22-33, доб. 5", "22335"},
        {"", ""},
        {"нет", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(srv::CleanPhoneNumber(QString::fromUtf8(c.stored)), QString::fromUtf8(c.digits)) << c.stored;
}

class CallerLookupTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
    }
    void partner(const char *code, const char *tel1, const char *tel2 = "", const char *fax = "")
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, TEL1_USER, TEL2_USER, FAX_USER) VALUES (:c, :c, :t1, :t2, :f)",
                  {{"c", QString::fromUtf8(code)}, {"t1", QString::fromUtf8(tel1)}, {"t2", QString::fromUtf8(tel2)},
                   {"f", QString::fromUtf8(fax)}});
    }
    void person(const char *code, const char *column, const char *phone)
    {
        db().exec(QString("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, %1) VALUES (:c, 'Иванов', :p)").arg(column),
                  {{"c", QString::fromUtf8(code)}, {"p", QString::fromUtf8(phone)}});
    }
    QString find(const char *incoming) { return FindOrganizationsByPhone(db(), QString::fromUtf8(incoming)).join(','); }
};

TEST_P(CallerLookupTest, StoredFormatsMatchTheIncomingDigits)
{
    partner("ALFA", "+7 (495) 123-45-67");
    partner("BETA", "", "(812) 555 01 02");
    partner("GAMMA", "", "", "8-800-2000600");
    partner("DELTA", "");
    person("DELTA", "CP_PHONE2", "8 (343) 222-33-44");
    partner("SIGMA", "8-495-1234567"); // the same caller as ALFA
    const struct {
        const char *incoming, *codes;
    } cases[] = {
        {"74951234567", "ALFA,SIGMA"}, // two organisations on one number, both found
        {"84951234567", "ALFA,SIGMA"},
        {"8125550102", "BETA"},
        {"78002000600", "GAMMA"},
        {"73432223344", "DELTA"},     // a contact person's phone
        {"4951234567", ""},            // no leading digits guessed
        {"", ""},
        {"999", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find(c.incoming), QString::fromUtf8(c.codes)) << c.incoming;
}

TEST_P(CallerLookupTest, PlainWritesKeepTheDigitsCurrent)
{
    partner("ALFA", "111-11-11");
    person("ALFA", "CP_PHONE", "222-22-22");
    ASSERT_EQ(find("1111111"), "ALFA");
    // Statements of a writer that knows nothing of the digits.
    db().exec("UPDATE _PARTNER SET TEL1_USER = '333 33 33' WHERE N_USER = 'ALFA'");
    EXPECT_EQ(find("1111111"), "");
    EXPECT_EQ(find("3333333"), "ALFA");
    db().exec("UPDATE CRM_CONTACT_PEOPLE SET CP_PL_N_USER = 'BETA' WHERE CP_PL_N_USER = 'ALFA'");
    partner("BETA", "");
    EXPECT_EQ(find("2222222"), "BETA");
    db().exec("UPDATE _PARTNER SET N_USER = 'ALFA2' WHERE N_USER = 'ALFA'");
    EXPECT_EQ(find("3333333"), "ALFA2");
    db().exec("DELETE FROM CRM_CONTACT_PEOPLE");
    EXPECT_EQ(find("2222222"), "");
    db().exec("DELETE FROM _PARTNER WHERE N_USER = 'ALFA2'");
    EXPECT_EQ(find("3333333"), "");
    EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_PHONE_STALE"), "0");
}

TEST_P(CallerLookupTest, TheCardsDebtIsTheOneDefinitionAndTheSetFormEqualsIt)
{
    partner("ALFA", "");
    partner("BETA", "");
    partner("GAMMA", "");
    db().exec("UPDATE _PARTNER SET DOLG = 100 WHERE N_USER = 'ALFA'");
    db().exec("UPDATE _PARTNER SET DOLG = NULL WHERE N_USER = 'GAMMA'");
    const QDate today(2026, 6, 15);
    const int w = insertWarehouse("Склад");
    int id = 0;
    const auto line = [&](const char *org, const char *type, double sum, const QDate &date) {
        ++id;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, SUM_POR, STND_UCHET, CONTRLDATE)"
                  " VALUES (:u, :k, :d, :o, :s, :a, :d)",
                  {{"u", id}, {"k", QString::fromUtf8(type)}, {"d", date}, {"o", QString::fromUtf8(org)}, {"s", sum}, {"a", true}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " SUM_PREDM, KOLC_PREDM) VALUES (:u, 1, 'A1', :w, :k, :d, :o, :s, 1)",
                  {{"u", id}, {"w", w}, {"k", QString::fromUtf8(type)}, {"d", date}, {"o", QString::fromUtf8(org)}, {"s", sum}});
    };
    const auto payment = [&](const char *org, bool income, double sum, const QDate &date) {
        ++id;
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA,"
                  " ORG_PREDM, DATE_P_POR, SUM_POR, ID_SCLAD) VALUES (:u, :in, :f, :f, :t, :t, :f, :org, :d, :sum, :w)",
                  {{"u", id}, {"in", income}, {"t", true}, {"f", false}, {"org", QString::fromUtf8(org)}, {"d", date},
                   {"sum", sum}, {"w", w}});
    };
    line("ALFA", "Р", 500, today);                 // the last day counts
    line("ALFA", "П", 120, today.addDays(-30));
    line("ALFA", "С", 999, today);                 // a bill counts nothing
    line("ALFA", "Р", 70, today.addDays(1));       // tomorrow not yet
    payment("ALFA", true, 200, QDate(2026, 1, 1));
    payment("ALFA", false, 15, today);
    line("BETA", "Р", 42.5, QDate(2025, 12, 31));
    QVariantMap params;
    mrl::db::Query q(db(), QString("SELECT D.DEBT_ORG, D.DEBT FROM %1 D ORDER BY D.DEBT_ORG").arg(srv::PartnerDebtsTable(today.addDays(1), params)));
    q.bindAll(params);
    q.exec();
    int rows = 0;
    while (q.next()) {
        const QString code = q.value(0).toString();
        SCOPED_TRACE(code.toStdString());
        const double one = srv::ReadPartnerDebt(db(), code, {}, today.addDays(1)).current();
        EXPECT_NEAR(q.value(1).toDouble(), one, 1e-9);
        EXPECT_NEAR(ReadCallerHeader(db(), code, today).debt, one, 1e-9);
        ++rows;
    }
    EXPECT_EQ(rows, 3);
    EXPECT_NEAR(ReadCallerHeader(db(), "ALFA", today).debt, 100 + 500 - 120 - 200 + 15, 1e-9);
    EXPECT_NEAR(ReadCallerHeader(db(), "GAMMA", today).debt, 0, 1e-9);
}

MAREL_DB_ENGINES(CallerLookupTest);

} // namespace
} // namespace crm
