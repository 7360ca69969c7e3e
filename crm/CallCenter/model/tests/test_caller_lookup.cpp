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

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Everything but digits is dropped first and the length is looked at afterwards: "8-495-1234567"
// leaves 84951234567, eleven digits, so its 8 becomes 7, while the twelve digits of 881234567890
// keep theirs.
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

// Runs each test once per database engine. The helpers write phones exactly as given and never
// touch the digits table, so whatever find() returns was worked out by the code under test from
// plain inserts and updates.
class CallerLookupTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it uses a database that may not be there.
        if (IsSkipped())
            return;
        srv::installProcedures();
    }
    // The code also serves as the name. Phones left out are stored as empty strings, which must
    // not match an empty incoming number.
    void partner(const char *code, const char *tel1, const char *tel2 = "", const char *fax = "")
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, TEL1_USER, TEL2_USER, FAX_USER) VALUES (:c, :c, :t1, :t2, :f)",
                  {{"c", QString::fromUtf8(code)}, {"t1", QString::fromUtf8(tel1)}, {"t2", QString::fromUtf8(tel2)},
                   {"f", QString::fromUtf8(fax)}});
    }
    // A column name cannot be a bound parameter, so it goes into the text and has to be a literal
    // of the test; the code and the phone are bound.
    void person(const char *code, const char *column, const char *phone)
    {
        db().exec(QString("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, %1) VALUES (:c, 'Иванов', :p)").arg(column),
                  {{"c", QString::fromUtf8(code)}, {"p", QString::fromUtf8(phone)}});
    }
    // Count organisations IMP000… at once, phones 200-0000…: more than a
    // lookup refreshes code by code.
    void importPartners(int count)
    {
        // Number 7 becomes organisation IMP007 with the phone 200-0007, which a caller reaches by
        // the digits 2000007.
        for (int i = 0; i < count; ++i)
            partner(QStringLiteral("IMP%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                    QStringLiteral("200-%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8().constData());
    }
    // Codes are joined in the order the lookup returns them, so an expectation such as
    // "ALFA,SIGMA" checks the order too; nobody found gives an empty string.
    QString find(const char *incoming) { return FindOrganizationsByPhone(db(), QString::fromUtf8(incoming)).join(','); }
};

TEST_P(CallerLookupTest, StoredFormatsMatchTheIncomingDigits)
{
    // The phones are spread over both telephone columns, the fax and a contact person's second
    // phone, so each case also shows that its column is searched. BETA is stored without a country
    // code and is found by its ten digits only.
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
    // This lookup brings the digits up to date, so the later answers depend on each plain
    // statement being noticed.
    ASSERT_EQ(find("1111111"), "ALFA");
    // Statements of a writer that knows nothing of the digits.
    db().exec("UPDATE _PARTNER SET TEL1_USER = '333 33 33' WHERE N_USER = 'ALFA'");
    EXPECT_EQ(find("1111111"), "");
    EXPECT_EQ(find("3333333"), "ALFA");
    // The contact moves to BETA before BETA itself exists; the lookup after the insert must list
    // the phone under the new owner.
    db().exec("UPDATE CRM_CONTACT_PEOPLE SET CP_PL_N_USER = 'BETA' WHERE CP_PL_N_USER = 'ALFA'");
    partner("BETA", "");
    EXPECT_EQ(find("2222222"), "BETA");
    // Changing the code itself has to carry the digits along: the same number now answers with the
    // new code.
    db().exec("UPDATE _PARTNER SET N_USER = 'ALFA2' WHERE N_USER = 'ALFA'");
    EXPECT_EQ(find("3333333"), "ALFA2");
    db().exec("DELETE FROM CRM_CONTACT_PEOPLE");
    EXPECT_EQ(find("2222222"), "");
    db().exec("DELETE FROM _PARTNER WHERE N_USER = 'ALFA2'");
    EXPECT_EQ(find("3333333"), "");
    // Each lookup works off what the statements before it queued, so nothing may be left after the
    // last one.
    EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_PHONE_STALE"), "0");
}

// An import of many organisations at once: their digits are refreshed in one
// pass, the old ones of the changed organisations gone, the others kept.
TEST_P(CallerLookupTest, AnImportOfManyOrganisationsIsFoundByEveryNewNumber)
{
    partner("KEEP", "100-00-00");
    ASSERT_EQ(find("1000000"), "KEEP");
    importPartners(150);
    // The second number comes from the code: '300-IMP149' is reduced to 300149. It also changes
    // each organisation again before any lookup has run since the import.
    db().exec("UPDATE _PARTNER SET TEL2_USER = '300-' || N_USER WHERE N_USER LIKE 'IMP%'");
    EXPECT_EQ(find("2000007"), "IMP007");
    EXPECT_EQ(find("2000149"), "IMP149");
    EXPECT_EQ(find("300149"), "IMP149");
    EXPECT_EQ(find("1000000"), "KEEP");
    EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_PHONE_STALE"), "0");
    // 150 organisations with two numbers each make 300 rows; a repeated refresh that left old rows
    // behind would give more.
    EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_PHONE_DIGITS WHERE PH_N_USER LIKE 'IMP%'"), "300");
}

// The import's queue is emptied wholesale only while no one else can add to
// it: another workstation's change queued meanwhile, committed after the
// lookup, is still found by the next lookup.
TEST_P(CallerLookupTest, AnImportsRefreshKeepsWhatAnotherWorkstationQueuesMeanwhile)
{
    // What the second connection does while the lookup refreshes the import: nothing, hold a read
    // transaction on the queue, or hold a write transaction with a new organisation in it.
    enum Meanwhile { Nothing, ReadingTheQueue, QueuingAChange };
    const struct {
        Meanwhile other;
        const char *name;
    } cases[] = {
        {Nothing, "nothing"},
        {ReadingTheQueue, "another reading the queue"},
        {QueuingAChange, "another queuing a change"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SQLite lets no second writer in while the lookup writes.
        if (c.other == QueuingAChange && db().engine() == mrl::db::Engine::SQLite)
            continue;
        // The rounds share one database, so each starts by removing the organisations of the last
        // one.
        db().exec("DELETE FROM CRM_CONTACT_PEOPLE");
        db().exec("DELETE FROM _PARTNER");
        // Nobody has the number 1; the lookup is made to empty the queue of the deletions, so that
        // the import alone leaves exactly 100 entries in it.
        ASSERT_EQ(find("1"), "");
        importPartners(100);
        mrl::db::Database other = otherConnection();
        // The transaction stays open across the next lookup. A reader has already seen the queue
        // by then, and a writer has an uncommitted row in it.
        mrl::db::Transaction tx(other, c.other == QueuingAChange ? mrl::db::TxMode::Write : mrl::db::TxMode::Read);
        if (c.other == ReadingTheQueue) {
            EXPECT_EQ(marel::testing::RowsOf(other, "SELECT count(*) FROM CRM_PHONE_STALE"), "100");
        } else if (c.other == QueuingAChange) {
            other.exec("INSERT INTO _PARTNER (N_USER, NAME_USER, TEL1_USER) VALUES ('LATE', 'LATE', '300-00-00')");
        }
        // The lookup must refresh and answer for the import although the other transaction is not
        // finished.
        EXPECT_EQ(find("2000042"), "IMP042");
        tx.commit();
        EXPECT_EQ(find("2000099"), "IMP099");
        // LATE became visible only with the commit, after the import was refreshed. Had that
        // refresh thrown its queue entry away, this number would not be found.
        EXPECT_EQ(find("3000000"), c.other == QueuingAChange ? "LATE" : "");
        EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_PHONE_STALE"), "0");
        // One digits row per organisation: the 100 imported ones, and LATE as the 101st in the
        // last round.
        EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_PHONE_DIGITS"), QString::number(c.other == QueuingAChange ? 101 : 100));
    }
}

// Call after call the queue is empty and a lookup only reads: it answers
// at once while another workstation is saving phones, from what was
// committed, and finds the new numbers once they are.
TEST_P(CallerLookupTest, ALookupAnswersWhileAnotherWorkstationSavesPhones)
{
    partner("ALFA", "111-11-11");
    // Empties the queue, so the lookups made during the other transaction have nothing to refresh
    // and need no write of their own.
    ASSERT_EQ(find("1111111"), "ALFA");
    mrl::db::Database other = otherConnection();
    mrl::db::Transaction tx(other, mrl::db::TxMode::Write);
    other.exec("UPDATE _PARTNER SET TEL1_USER = '222-22-22' WHERE N_USER = 'ALFA'");
    // Eight digits in all, so the leading 8 stays and the number is found as 81111111, not as
    // 1111111.
    other.exec("INSERT INTO _PARTNER (N_USER, NAME_USER, TEL1_USER) VALUES ('BETA', 'BETA', '8 111 11 11')");
    EXPECT_EQ(find("1111111"), "ALFA");
    EXPECT_EQ(find("2222222"), "");
    tx.commit();
    // The first lookup after the commit finds the queued changes and refreshes both organisations:
    // ALFA loses the old number and gains the new one.
    EXPECT_EQ(find("1111111"), "");
    EXPECT_EQ(find("81111111"), "BETA");
    EXPECT_EQ(find("2222222"), "ALFA");
    EXPECT_EQ(rowsOf("SELECT count(*) FROM CRM_PHONE_STALE"), "0");
}

TEST_P(CallerLookupTest, TheCardsDebtIsTheOneDefinitionAndTheSetFormEqualsIt)
{
    partner("ALFA", "");
    partner("BETA", "");
    partner("GAMMA", "");
    // DOLG is the opening balance the documents are added to. ALFA starts with 100, and GAMMA's
    // NULL has to count as zero.
    db().exec("UPDATE _PARTNER SET DOLG = 100 WHERE N_USER = 'ALFA'");
    db().exec("UPDATE _PARTNER SET DOLG = NULL WHERE N_USER = 'GAMMA'");
    const QDate today(2026, 6, 15);
    const int w = insertWarehouse("Склад");
    int id = 0;
    // Writes a document with a single line of the same sum. Documents and payments draw on one
    // counter, so their numbers never coincide.
    const auto line = [&](const char *org, const char *type, double sum, const QDate &date) {
        ++id;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, SUM_POR, STND_UCHET, CONTRLDATE)"
                  " VALUES (:u, :k, :d, :o, :s, :a, :d)",
                  {{"u", id}, {"k", QString::fromUtf8(type)}, {"d", date}, {"o", QString::fromUtf8(org)}, {"s", sum}, {"a", true}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " SUM_PREDM, KOLC_PREDM) VALUES (:u, 1, 'A1', :w, :k, :d, :o, :s, 1)",
                  {{"u", id}, {"w", w}, {"k", QString::fromUtf8(type)}, {"d", date}, {"o", QString::fromUtf8(org)}, {"s", sum}});
    };
    // An incoming payment lowers the debt and an outgoing one raises it.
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
    // PartnerDebtsTable fills params while it builds the text, so the values can be bound only
    // after this line.
    mrl::db::Query q(db(), QString("SELECT D.DEBT_ORG, D.DEBT FROM %1 D ORDER BY D.DEBT_ORG").arg(srv::PartnerDebtsTable(today.addDays(1), params)));
    q.bindAll(params);
    q.exec();
    int rows = 0;
    while (q.next()) {
        const QString code = q.value(0).toString();
        SCOPED_TRACE(code.toStdString());
        // The end date is exclusive here, so tomorrow is passed to include today, while
        // ReadCallerHeader is given today itself. A document dated tomorrow is left out by both.
        const double one = srv::ReadPartnerDebt(db(), code, {}, today.addDays(1)).current();
        EXPECT_NEAR(q.value(1).toDouble(), one, 1e-9);
        EXPECT_NEAR(ReadCallerHeader(db(), code, today).debt, one, 1e-9);
        ++rows;
    }
    // Guards against a loop that ran over too few rows, and shows that GAMMA is listed although it
    // has no documents.
    EXPECT_EQ(rows, 3);
    // Comes to 295. The bill of 999 and tomorrow's document of 70 are not in it.
    EXPECT_NEAR(ReadCallerHeader(db(), "ALFA", today).debt, 100 + 500 - 120 - 200 + 15, 1e-9);
    EXPECT_NEAR(ReadCallerHeader(db(), "GAMMA", today).debt, 0, 1e-9);
}

MAREL_DB_ENGINES(CallerLookupTest);

} // namespace
} // namespace crm

namespace crm {
namespace {

// Takes over the helpers of the lookup tests but not their tests, which belong to the other suite.
// A test must set warehouse before it calls bill(), as the lines refer to it.
class CallerBillsTest : public CallerLookupTest {
protected:
    // A bill of ALFA made at Created, in the current or the archive tables.
    void bill(int id, const QDateTime &created, bool accounted, bool archive = false)
    {
        const QString head = archive ? "SCL_ARCN" : "SCL_NAKL", lines = archive ? "SCL_ARCM" : "SCL_MOVE";
        db().exec(QString("INSERT INTO %1 (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, SUM_POR, STND_UCHET, CREATEDATE)"
                          " VALUES (:u, 'С', :d, 'ALFA', 100, :a, :c)").arg(head),
                  {{"u", id}, {"d", created.date()}, {"a", accounted ? "1" : "0"}, {"c", created}});
        // Each line is worth 100 with 30 paid, so each bill shows a difference of 70. The
        // archive's lines have one more column, RECNO, filled with the bill's number.
        db().exec(QString("INSERT INTO %1 (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                          " SUM_PREDM, KOLC_PREDM, SUM_OPL%2) VALUES (:u, 1, 'A1', :w, 'С', :d, 'ALFA', 100, 1, 30%3)")
                      .arg(lines, archive ? ", RECNO" : "", archive ? ", :u" : ""),
                  {{"u", id}, {"w", warehouse}, {"d", created.date()}});
    }
    // One word per bill, in the query's own order: number, accounting mark, difference. Bill 5,
    // accounted and with 30 of 100 paid, reads "5У:70".
    QString bills(bool archive, const TBillPeriod &period)
    {
        const TBillQuery q = BillsQuery("ALFA", archive, period);
        mrl::db::Query r(db(), q.sql);
        r.bindAll(q.params);
        r.exec();
        QStringList rows;
        while (r.next())
            rows << QString("%1%2:%3").arg(r.value("UNICUM_NUM").toInt()).arg(r.value("uchet").toString()).arg(r.value("razn").toDouble());
        return rows.join(' ');
    }
    int warehouse = 0;
};

// Bills 1 and 4 lie just outside May, bills 2 and 3 on its first and last second, so a limit off
// by one second changes the result.
TEST_P(CallerBillsTest, MonthsAndYearsTakeTheirFirstAndLastMomentAndTheArchiveItsOwnTables)
{
    partner("ALFA", "");
    warehouse = insertWarehouse("Склад");
    bill(1, QDateTime(QDate(2026, 4, 30), QTime(23, 59, 59)), true);
    bill(2, QDateTime(QDate(2026, 5, 1), QTime(0, 0)), false);
    bill(3, QDateTime(QDate(2026, 5, 31), QTime(23, 59, 59)), true);
    bill(4, QDateTime(QDate(2026, 6, 1), QTime(0, 0)), false);
    bill(5, QDateTime(QDate(2025, 12, 31), QTime(23, 59)), true);
    bill(6, QDateTime(QDate(2026, 5, 10), QTime(12, 0)), true, true);
    // A period left empty sets no limit, and month 0 takes the whole year. Bill 5 comes first in
    // the full list because it is the oldest, so the order follows the date and not the number.
    const struct {
        bool archive;
        TBillPeriod period;
        const char *rows;
    } cases[] = {
        {false, {}, "5У:70 1У:70 2Н:70 3У:70 4Н:70"},
        {false, {2026, 5}, "2Н:70 3У:70"},
        {false, {2026, 4}, "1У:70"},
        {false, {2026, 0}, "1У:70 2Н:70 3У:70 4Н:70"},
        {false, {2025, 12}, "5У:70"},
        {false, {2026, 7}, ""},
        {true, {2026, 5}, "6У:70"},
        {true, {2026, 6}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bills(c.archive, c.period), QString::fromUtf8(c.rows)) << c.period.year << '-' << c.period.month << c.archive;
    // Newest month first, and each month once: May appears a single time although two bills fall
    // into it.
    QStringList months;
    for (const TBillMonth &m : BillMonths(db(), "ALFA", false))
        months << QString("%1 %2").arg(m.year).arg(MonthName(m.month));
    EXPECT_EQ(months.join(", "), "2026 Июнь, 2026 Май, 2026 Апрель, 2025 Декабрь");
    EXPECT_EQ(BillMonths(db(), "ALFA", true).size(), 1);
}

TEST(CallerCardFilters, PagesFilterByTheRowsOwnValues)
{
    // A goods row is its group names from the top level down, with empty strings for unused
    // levels. A group node matches when its names equal the row's first ones as whole strings:
    // "Краски" does not match "Краски 'Люкс'".
    const QStringList quoted{"Краски 'Люкс'", "Эмали", ""};
    EXPECT_TRUE(GoodsShown({TGoodsNode::Group, {"Краски 'Люкс'"}}, quoted));
    EXPECT_TRUE(GoodsShown({TGoodsNode::Group, {"Краски 'Люкс'", "Эмали"}}, quoted));
    EXPECT_FALSE(GoodsShown({TGoodsNode::Group, {"Краски 'Люкс'", "Лаки"}}, quoted));
    EXPECT_FALSE(GoodsShown({TGoodsNode::Group, {"Краски"}}, quoted));
    EXPECT_TRUE(GoodsShown({TGoodsNode::Grouped, {}}, quoted));
    EXPECT_FALSE(GoodsShown({TGoodsNode::Ungrouped, {}}, quoted));
    EXPECT_TRUE(GoodsShown({TGoodsNode::Ungrouped, {}}, {"", ""}));
    EXPECT_TRUE(GoodsShown({TGoodsNode::All, {}}, {"", ""}));
    // Both filters pair a letter with one of two switches: "И" and "У" follow the first, "П" and
    // "Н" the second. With both off nothing is shown.
    const struct {
        bool history, planned;
        bool shownH, shownP;
    } toggles[] = {{true, true, true, true}, {false, true, false, true}, {true, false, true, false}, {false, false, false, false}};
    for (const auto &t : toggles) {
        EXPECT_EQ(ContactShown("И", t.history, t.planned), t.shownH);
        EXPECT_EQ(ContactShown("П", t.history, t.planned), t.shownP);
        EXPECT_EQ(BillShown("У", t.history, t.planned), t.shownH);
        EXPECT_EQ(BillShown("Н", t.history, t.planned), t.shownP);
    }
    EXPECT_EQ(OrganizationTypeText("К"), "Покупатель");
    EXPECT_EQ(OrganizationTypeText(""), "Неопределен");
    EXPECT_EQ(OrganizationTypeText("Л"), "Неопределен");
    EXPECT_EQ(CallerCaption("ALFA", ""), "Организация \"ALFA\"");
    EXPECT_EQ(CallerCaption("ALFA", "74951234567"), "Организация \"ALFA\" вызов с номера 74951234567");
}

TEST_P(CallerBillsTest, TheMassCallListsWhoMeetsAnyTickedCondition)
{
    warehouse = insertWarehouse("Склад");
    // The debtor gets neither a link row nor a contact below, so only the debt condition can bring
    // it into a list.
    for (const char *code : {"DEBT", "QUIET", "TODAY", "LATER", "NONE"})
        partner(code, "");
    db().exec("UPDATE _PARTNER SET DOLG = 1500 WHERE N_USER = 'DEBT'");
    db().exec("INSERT INTO CRM_USERS (US_LOGIN) VALUES ('u')");
    // The contacts refer to the user by the generated key, so it is read back after the insert.
    const int user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'u'").toInt();
    for (const char *code : {"QUIET", "TODAY", "LATER", "NONE"})
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", QString::fromUtf8(code)}});
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    const auto contact = [&](const char *code, bool history, const QDateTime &at) {
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CREATE_US_ID, CN_CORR_US_ID, CN_HISTORY, CN_DATE) VALUES (:c, :u, :u, :h, :d)",
                  {{"c", QString::fromUtf8(code)}, {"u", user}, {"h", history}, {"d", at}});
    };
    contact("QUIET", true, now.addDays(-10));   // ten days old: counts
    contact("NONE", true, now.addDays(-9));     // nine: not yet
    // Midnight and 23:59 of the same date: both belong to today although one lies before now and
    // the other after.
    contact("TODAY", false, QDateTime(now.date(), QTime(0, 0)));
    contact("TODAY", false, QDateTime(now.date(), QTime(23, 59)));
    contact("LATER", false, now.addDays(3));
    const auto codes = [&](const TCampaignOptions &o) {
        QStringList c;
        for (const TCampaignOrganization &r : ReadCampaignOrganizations(db(), o, now))
            c << r.code;
        return c.join(',');
    };
    // Conditions are joined by "or": DEBT enters with 1500 against the limit of 1000, QUIET with
    // ten silent days. TODAY and LATER have planned contacts only, and having no past contact does
    // not count as silence.
    TCampaignOptions both;
    both.debt = true;
    both.minDebt = "1000";
    both.noContact = true;
    both.days = "10";
    EXPECT_EQ(codes(both), "DEBT,QUIET");
    TCampaignOptions today;
    today.planned = true;
    EXPECT_EQ(codes(today), "TODAY,TODAY"); // one row per contact of the day
    // Without the limit to today LATER appears too, and TODAY is listed once instead of once per
    // contact.
    today.plannedToday = false;
    EXPECT_EQ(codes(today), "LATER,TODAY");
    TCampaignOptions empty;
    empty.debt = true; // no number: no condition, everyone
    EXPECT_EQ(codes(empty), "DEBT,LATER,NONE,QUIET,TODAY");
    // No ticked condition is an error, unlike a ticked one without a number, which lets everyone
    // through.
    EXPECT_THROW(codes({}), mrl::Error);
}

MAREL_DB_ENGINES(CallerBillsTest);

} // namespace
} // namespace crm
