// Credit left of a loaded document and the debt at a day: the settings'
// edges (bills under credit, bills counting against it, a wrong settings
// text), a corrected document or bill counted once, no limit, the debt of
// the chosen warehouses, and the history rows the same body gives.

#include "server/ProcedureRegistry.h"
#include "server/partners/DebtProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

using mrl::db::ProcResult;

namespace {

TEST(CreditSettings, ReadsEachModeAndTakesAnythingElseAsUnset)
{
    const struct {
        const char *text;
        int credInSch;
        int uchSchInCred;
    } cases[] = {
        {"", 0, 0},
        {"CredInSch=1", 1, 0},
        {"CredInSch=2\r\nUchSchInCred=1", 2, 1},
        {"UchSchInCred=2", 0, 2},
        {"CredInSch=x;UchSchInCred=", 0, 0},
        {"CredInSch=1 CredInSch=2", 1, 0},
    };
    for (const auto &c : cases) {
        const srv::TCreditSettings s = srv::ParseCreditSettings(QString::fromLatin1(c.text));
        EXPECT_EQ(s.credInSch, c.credInSch) << c.text;
        EXPECT_EQ(s.uchSchInCred, c.uchSchInCred) << c.text;
    }
}

class DebtProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT, DOLG) VALUES ('ORG', 'Покупатель', 1000, 100),"
                  " ('FREE', 'Без лимита', NULL, 0)");
        // ORG: owes 100 from before, invoices 200 (1 March, w1) and 300 (10 March, w2), returned goods 50,
        // paid 150; bills 400 (accounted) and 100 (not).
        document(1, "Р", QDate(2026, 3, 1), "ORG", 200, w1, true);
        document(2, "Р", QDate(2026, 3, 10), "ORG", 300, w2, true);
        document(3, "С", QDate(2026, 3, 10), "ORG", 400, w1, true);
        document(4, "С", QDate(2026, 3, 10), "ORG", 100, w1, false);
        document(5, "П", QDate(2026, 3, 5), "ORG", 50, w1, true);
        document(6, "Р", QDate(2026, 3, 10), "FREE", 70, w1, true);
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA,"
                  " ORG_PREDM, DATE_P_POR, SUM_POR, ID_SCLAD) VALUES (1, :t, :f, :f, :t, :t, :f, 'ORG', :d, 150, :w)",
                  {{"t", true}, {"f", false}, {"d", QDate(2026, 3, 8)}, {"w", w1}});
    }

    void document(int id, const char *kind, const QDate &date, const char *org, double sum, int w, bool accounted)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, SUM_POR, STND_UCHET, CONTRLDATE)"
                  " VALUES (:u, :k, :d, :o, :s, :a, :d)",
                  {{"u", id}, {"k", QString::fromUtf8(kind)}, {"d", date}, {"o", org}, {"s", sum}, {"a", accounted}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " SUM_PREDM, KOLC_PREDM) VALUES (:u, 1, 'A1', :w, :k, :d, :o, :s, 1)",
                  {{"u", id}, {"w", w}, {"k", QString::fromUtf8(kind)}, {"d", date}, {"o", org}, {"s", sum}});
    }

    void setCredit(const QString &text)
    {
        db().exec("DELETE FROM SCL_CONFIG WHERE CF_DESCR = 'Credit'");
        if (!text.isEmpty())
            db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'Credit', :t, NULL)", {{"t", text}});
    }

    // CREDIT of the loaded header as text, "null" when none.
    QString creditOf(int id, int asked, bool excludeOwn)
    {
        const ProcResult r = mrl::db::callProcedure(db(), "I_ZAGRUZ_NAKL",
                                                    {{"unicum_num", id}, {"credit", asked}, {"exclude_own", excludeOwn}});
        const QVariant v = r.resultSet().value(0, "CREDIT");
        EXPECT_TRUE(r.resultSet().value(0, "CRED_VAL").isNull()); // no currency in the register
        return v.isNull() ? QStringLiteral("null") : QString::number(v.toDouble());
    }

    int w1 = 0, w2 = 0;
};

TEST_P(DebtProceduresTest, CreditLeftOfALoadedDocument)
{
    const struct {
        const char *settings;
        int document;
        int asked;
        bool excludeOwn;
        const char *expected;
    } cases[] = {
        // 1000 less 100 + 200 + 300 - 50 - 150 up to the 10th.
        {"", 2, 1, false, "600"},
        {"", 2, 1, true, "900"},   // the corrected invoice itself left out
        {"", 1, 1, false, "700"},  // the debt as at its own date
        {"", 2, 0, false, "null"}, // not asked
        {"", 6, 1, false, "null"}, // no credit limit
        {"", 3, 1, false, "null"}, // bills are not under credit control
        {"CredInSch=x", 3, 1, false, "null"},
        {"CredInSch=1", 3, 1, false, "600"},
        {"CredInSch=1", 4, 1, false, "null"}, // an unaccounted bill with mode 1
        {"CredInSch=2", 4, 1, false, "600"},
        // Bills counting against the credit: accounted ones, or all with mode 2.
        {"UchSchInCred=1", 2, 1, false, "200"},
        {"UchSchInCred=2", 2, 1, false, "100"},
        // A corrected bill is counted once: not among the bills it is compared with.
        {"CredInSch=1\r\nUchSchInCred=1", 3, 1, false, "200"},
        {"CredInSch=1\r\nUchSchInCred=1", 3, 1, true, "600"},
    };
    for (const auto &c : cases) {
        setCredit(QString::fromLatin1(c.settings));
        EXPECT_EQ(creditOf(c.document, c.asked, c.excludeOwn), QString::fromLatin1(c.expected))
            << c.settings << " document " << c.document << " exclude " << c.excludeOwn;
    }
}

TEST_P(DebtProceduresTest, CreditLeftInTheRegistersCurrency)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT, DOLG, DOLGVALUT, VALUTA)"
              " VALUES ('USDORG', 'В долларах', 100, 0, 5, 'USD')");
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, STND_UCHET) VALUES (7, 'Р', :d, 'USDORG', :t)",
              {{"d", QDate(2026, 3, 10)}, {"t", true}});
    for (const auto &[n, currency, sum] : {std::tuple{1, "USD", 30.0}, std::tuple{2, "EUR", 50.0}})
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " SUM_PREDM, SUM_VALUT, COD_VALUT, KOLC_PREDM) VALUES (7, :n, 'A1', :w, 'Р', :d, 'USDORG', :r, :s, :c, 1)",
                  {{"n", n}, {"w", w1}, {"d", QDate(2026, 3, 10)}, {"r", sum * 10}, {"s", sum}, {"c", currency}});
    db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA,"
              " ORG_PREDM, DATE_P_POR, SUM_POR, SUMVAL_POR, COD_VALUT, ID_SCLAD)"
              " VALUES (2, :t, :f, :f, :t, :t, :f, 'USDORG', :d, 100, 10, 'USD', :w)",
              {{"t", true}, {"f", false}, {"d", QDate(2026, 3, 8)}, {"w", w1}});
    const ProcResult r = mrl::db::callProcedure(db(), "I_ZAGRUZ_NAKL", {{"unicum_num", 7}, {"credit", 1}});
    // 100 less 5 + 30 (the dollar line only) - 10; in roubles 100 less 300 + 500 - 100.
    EXPECT_EQ(r.resultSet().value(0, "CRED_VAL").toDouble(), 75);
    EXPECT_EQ(r.resultSet().value(0, "CREDIT").toDouble(), -600);
    EXPECT_EQ(r.resultSet().indexOf("MRL_VALUTA"), -1);
}

TEST_P(DebtProceduresTest, DebtOnlyAtADayOverTheChosenWarehouses)
{
    const auto debt = [&](const QString &date, const mrl::db::Params &warehouses) {
        mrl::db::Params p{{"org", "ORG"}, {"date1", date}, {"date2", date}, {"dolg_only", true}};
        for (auto it = warehouses.cbegin(); it != warehouses.cend(); ++it)
            p.insert(it.key(), it.value());
        const ProcResult r = mrl::db::callProcedure(db(), "I_DOLG_HIS", p);
        EXPECT_EQ(r.output("credit").toDouble(), 1000);
        return r.output("dolg_rub").toDouble();
    };
    EXPECT_EQ(debt("11.03.2026", {}), 400);
    EXPECT_EQ(debt("10.03.2026", {}), 100); // what is dated on the day itself comes after it
    EXPECT_EQ(debt("02.03.2026", {}), 300);
    EXPECT_EQ(debt("11.03.2026", {{"S_ID", w2}}), 400);
    EXPECT_EQ(debt("11.03.2026", {{"str_id", QStringLiteral(",%1,").arg(w1)}}), 100);
    EXPECT_EQ(debt("11.03.2026", {{"ids", QVariantList{w1, w2}}}), 400);
    EXPECT_THROW(debt("11.03.2026", {{"str_id", ",1;DROP,"}}), mrl::Error);
    EXPECT_THROW(mrl::db::callProcedure(db(), "I_DOLG_HIS", {{"org", "ORG"}, {"dolg_only", true}}), mrl::Error)
        << "a debt needs its day";
}

TEST_P(DebtProceduresTest, HistoryRowsWithTheOpeningRowLast)
{
    const auto history = [&](const char *procedure, const QVariant &from, const QVariant &to) {
        const ProcResult r = mrl::db::callProcedure(db(), procedure, {{"org", "ORG"}, {"date1", from}, {"date2", to},
                                                                      {"dolg_only", false}, {"mode_multi", 0}});
        const mrl::db::ResultTable &t = r.resultSet();
        QStringList rows;
        for (int i = 0; i < t.rowCount(); ++i)
            rows << t.value(i, "TYPE_DOC").toString() + u' ' + QString::number(t.value(i, "SUM_POR").toDouble()) + u' '
                        + (t.value(i, "DATE_P_POR").isNull() ? QStringLiteral("-") : t.value(i, "NAME_SCLAD").toString());
        EXPECT_EQ(r.output("credit").toDouble(), 1000);
        return rows.join(QStringLiteral(" | "));
    };
    // Goods received and money received lower the debt; the opening row holds what came before.
    EXPECT_EQ(history("I_DOLG_HIS", QDate(2026, 3, 5), QDate(2026, 3, 10)),
              QString::fromUtf8("П -50 Основной | ПО -150 Основной | Р 300 Второй |  300 -"));
    EXPECT_EQ(history("I_DOLG_HIS", QVariant(), QStringLiteral("04.03.2026")), QString::fromUtf8("Р 200 Основной |  100 -"));
    EXPECT_EQ(history("I_DOLG_HIS", QDate(2026, 4, 1), QDate(2026, 4, 30)), QString::fromUtf8(" 400 -"));

    const ProcResult doc = mrl::db::callProcedure(db(), "I_DOLG_DOC", {{"org", "ORG"}, {"date2", QDate(2026, 3, 31)}});
    EXPECT_GE(doc.resultSet().indexOf("OPL_BEZNAL"), 0);
    EXPECT_EQ(doc.resultSet().value(2, "SUM_KASS").toDouble(), 150) << "a cash payment received";
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_DOLG_HIS", {{"org", "ORG"}, {"date2", QDate(2026, 3, 31)}})
                  .resultSet()
                  .indexOf("SUM_KASS"),
              -1);
}

// A document's rows over a period, by hand: goods out and in (in roubles,
// currency and at retail), paid in part, overpaid, paid after the period,
// on the first and the last day of the range, and the day before it and
// after it; the same rows for the organisation asked alone and among many.
TEST_P(DebtProceduresTest, DocumentRowsOfAPeriodWithTheirPaidParts)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, DOLG) VALUES ('CASES', 'Случаи', 15)");
    const struct {
        int id;
        const char *kind;
        QDate date;
        double sum, val;
        const char *code;
        double retail;
    } lines[] = {{21, "Р", {2026, 4, 1}, 300, 0, "", 330},   {25, "Р", {2026, 4, 15}, 200, 2, "USD", 0},
                 {22, "П", {2026, 4, 30}, 80, 1, "USD", 90}, {23, "Р", {2026, 5, 1}, 999, 0, "", 0},
                 {24, "Р", {2026, 3, 31}, 40, 0, "", 0}};
    for (const auto &l : lines) {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, N_PLAT_POR) VALUES (:u, :k, :d, 'CASES', :u)",
                  {{"u", l.id}, {"k", QString::fromUtf8(l.kind)}, {"d", l.date}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " SUM_PREDM, SUM_VALUT, COD_VALUT, SUM_ROZN, KOLC_PREDM) VALUES (:u, 1, 'A1', :w, :k, :d, 'CASES', :s, :v,"
                  " :c, :r, 1)",
                  {{"u", l.id}, {"w", w1}, {"k", QString::fromUtf8(l.kind)}, {"d", l.date}, {"s", l.sum}, {"v", l.val},
                   {"c", QString::fromLatin1(l.code)}, {"r", l.retail}});
    }
    const struct {
        int id;
        bool bank;
        QDate date;
        double sum;
        int doc;
    } pays[] = {{31, true, {2026, 4, 2}, 30, 21},   // in part
                {32, false, {2026, 4, 3}, 500, 21}, // more than the invoice
                {33, true, {2026, 5, 2}, 100, 21},  // after the period
                {34, false, {2026, 3, 31}, 50, 24}}; // before it
    for (const auto &p : pays) {
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA,"
                  " ORG_PREDM, DATE_P_POR, SUM_POR, ID_SCLAD) VALUES (:u, :t, :b, :f, :t, :t, :f, 'CASES', :d, :s, :w)",
                  {{"u", p.id}, {"t", true}, {"b", p.bank}, {"f", false}, {"d", p.date}, {"s", p.sum}, {"w", w1}});
        db().exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, SUM_PREDM, DATE_PREDM)"
                  " VALUES (:u, :u, :n, 'A1', :s, :d)",
                  {{"u", p.id}, {"n", p.doc}, {"s", p.sum}, {"d", p.date}});
    }
    // Date, kind, sums in roubles, currency and at retail, currency, paid
    // in cash and non-cash, received in cash and by bank.
    const QStringList expected{
        "01.04 Р 300 0 330 - 500 30 0 0", "02.04 ПБ -30 0 -30 - 0 0 0 30", "03.04 ПО -500 0 -500 - 0 0 500 0",
        "15.04 Р 200 2 0 USD 0 0 0 0",    "30.04 П -80 -1 -90 USD 0 0 0 0",
        // the register's 15, the invoice of the day before (no retail sum) and its payment
        "- - 5 0 -35 - 0 0 0 0"};
    const auto rowsOf = [&](const mrl::db::ResultTable &t, int first, int count) {
        QStringList rows;
        for (int i = first; i < first + count; ++i) {
            const auto num = [&](const char *f) { return QString::number(t.value(i, f).toDouble() + 0.0); }; // no "-0"
            const QVariant day = t.value(i, "DATE_P_POR");
            const QString code = t.value(i, "COD_VAL").toString().trimmed();
            rows << QStringList{day.isNull() ? QStringLiteral("-") : day.toDate().toString(QStringLiteral("dd.MM")),
                                t.value(i, "TYPE_DOC").toString().isEmpty() ? QStringLiteral("-") : t.value(i, "TYPE_DOC").toString(),
                                num("SUM_POR"), num("SUM_VAL"), num("SUM_ROZN"), code.isEmpty() ? QStringLiteral("-") : code,
                                num("OPL_NAL"), num("OPL_BEZNAL"), num("SUM_KASS"), num("SUM_BANK")}
                        .join(u' ');
        }
        return rows;
    };
    const mrl::db::Params period{{"date1", QDate(2026, 4, 1)}, {"date2", QDate(2026, 4, 30)}};
    mrl::db::Params alone = period;
    alone.insert("org", "CASES");
    const mrl::db::ResultTable own = mrl::db::callProcedure(db(), "I_DOLG_DOC", alone).resultSet();
    EXPECT_EQ(rowsOf(own, 0, own.rowCount()).join(" | ").toStdString(), expected.join(" | ").toStdString());

    QVariantList many;
    for (int i = 1; i <= 60; ++i)
        many << QStringLiteral("X%1").arg(i);
    many << "CASES";
    mrl::db::Params among = period;
    among.insert("orgs", many);
    const mrl::db::ResultTable all = mrl::db::callProcedure(db(), "I_DOLG_DOC", among).resultSet();
    ASSERT_EQ(all.rowCount(), 60 + own.rowCount()) << "an opening row for each code without rows";
    EXPECT_EQ(rowsOf(all, 60, own.rowCount()).join(" | ").toStdString(), expected.join(" | ").toStdString());
}

// The form for several organisations answers each one's rows exactly as its
// own call does, in the order asked, a code without rows with its opening
// row only, over the chosen warehouses and period, and nothing of an
// organisation not asked; a few codes are sought in the indexes, many read
// through, tested in the statements or, when they are most of the
// register, kept by the reader.
TEST_P(DebtProceduresTest, HistoriesOfSeveralOrganisationsInOneCallEqualEachOwnCall)
{
    // Not asked: OTHER's document and payment stay out. A document counts
    // what its own organisation paid on it: neither OTHER's payment nor
    // FREE's (asked) on ORG's invoices is paid on them, as in ORG's own call.
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, DOLG) VALUES ('OTHER', 'Другой', 5)");
    document(7, "Р", QDate(2026, 3, 6), "OTHER", 90, w1, true);
    const struct {
        int id;
        const char *org;
        bool bank;
        int doc;
        double sum;
    } settling[] = {{2, "OTHER", true, 1, 60}, {3, "FREE", false, 2, 25}, {4, "ORG", true, 2, 40}};
    for (const auto &p : settling) {
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA,"
                  " ORG_PREDM, DATE_P_POR, SUM_POR, ID_SCLAD) VALUES (:u, :t, :b, :f, :t, :t, :f, :o, :d, :s, :w)",
                  {{"u", p.id}, {"t", true}, {"b", p.bank}, {"f", false}, {"o", p.org}, {"d", QDate(2026, 3, 7)},
                   {"s", p.sum}, {"w", w1}});
        db().exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, SUM_PREDM, DATE_PREDM)"
                  " VALUES (:u, :u, :n, 'A1', :s, :d)",
                  {{"u", p.id}, {"n", p.doc}, {"s", p.sum}, {"d", QDate(2026, 3, 7)}});
    }
    {
        const ProcResult own = mrl::db::callProcedure(db(), "I_DOLG_DOC", {{"org", "ORG"}, {"date2", QDate(2026, 3, 31)}});
        const mrl::db::ResultTable &t = own.resultSet();
        double paid = 0;
        for (int i = 0; i < t.rowCount(); ++i)
            paid += t.value(i, "OPL_NAL").toDouble() + t.value(i, "OPL_BEZNAL").toDouble();
        EXPECT_DOUBLE_EQ(paid, 40) << "ORG's own payment on its invoice alone";
    }
    const QStringList few{"ORG", "NONE", "FREE"};
    QStringList many;
    for (int i = 1; i <= 60; ++i)
        many << QStringLiteral("X%1").arg(i);
    many = many.mid(0, 30) + few + many.mid(30);
    const struct {
        const char *what;
        QStringList orgs;
        int registered; // counterparties added to the register first
    } lists[] = {{"a few", few, 0}, {"most of the register", many, 0}, {"many of a large register", many, 200}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.what);
        for (int i = 1; i <= list.registered; ++i)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QStringLiteral("R%1").arg(i)}});
        const QStringList &orgs = list.orgs;
        const struct {
            const char *what;
            QVariant from, to, warehouse;
        } cases[] = {{"everything", QVariant(), QDate(2026, 3, 31), QVariant()},
                     {"a period and one warehouse", QDate(2026, 3, 5), QDate(2026, 3, 10), QVariant(w1)}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const ProcResult all = mrl::db::callProcedure(db(), "I_DOLG_DOC", {{"orgs", QVariantList(orgs.begin(), orgs.end())},
                                                                               {"date1", c.from}, {"date2", c.to},
                                                                               {"S_ID", c.warehouse}});
            const mrl::db::ResultTable &t = all.resultSet();
            const int orgColumn = t.indexOf("ORG_CODE");
            ASSERT_GE(orgColumn, 0);
            int row = 0;
            for (const QString &org : orgs) {
                SCOPED_TRACE(org.toStdString());
                const ProcResult one = mrl::db::callProcedure(db(), "I_DOLG_DOC", {{"org", org}, {"date1", c.from},
                                                                                   {"date2", c.to}, {"S_ID", c.warehouse}});
                const mrl::db::ResultTable &own = one.resultSet();
                ASSERT_GE(own.rowCount(), 1);
                for (int i = 0; i < own.rowCount(); ++i, ++row) {
                    ASSERT_LT(row, t.rowCount());
                    EXPECT_EQ(t.rows[size_t(row)].value(orgColumn).toString(), org);
                    for (const QString &field : own.fields)
                        EXPECT_EQ(t.value(row, field), own.value(i, field)) << field.toStdString() << " of row " << i;
                }
            }
            EXPECT_EQ(row, t.rowCount());
        }
    }
}

// The brief form for several organisations gives the same rows with the
// warehouse, the currency and retail sums and the mark left null, sought by
// code or read through, over all warehouses or one, from the first day or a
// period's (the rows before it folded into the opening row).
TEST_P(DebtProceduresTest, TheBriefFormOfSeveralOrganisationsLeavesOutOnlyWhatItNames)
{
    db().exec("UPDATE SCL_MOVE SET SUM_VALUT = 5, COD_VALUT = 'USD', SUM_ROZN = 330 WHERE UNICUM_NUM = 2");
    db().exec("UPDATE SCL_NAKL SET OTMETKA = :t WHERE UNICUM_NUM = 1", {{"t", true}});
    db().exec("UPDATE SCL_PLAT SET SUMVAL_POR = 2, COD_VALUT = 'USD', OTMETKA = :t", {{"t", true}});
    const QStringList left{"DIR_SCLAD", "NAME_SCLAD", "SUM_VAL", "SUM_ROZN", "OTMETKA"};
    QStringList many{"FREE"};
    for (int i = 1; i <= 60; ++i)
        many << QStringLiteral("X%1").arg(i);
    many << "ORG";
    const struct {
        const char *what;
        QStringList orgs;
        QVariant from, warehouse;
    } cases[] = {{"a few", {"ORG", "FREE"}, QVariant(), QVariant()},
                 {"a few, one warehouse", {"ORG", "FREE"}, QVariant(), QVariant(w2)},
                 {"many", many, QVariant(), QVariant()},
                 {"many, a period", many, QDate(2026, 3, 6), QVariant()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mrl::db::Params p{{"orgs", QVariantList(c.orgs.begin(), c.orgs.end())}, {"date1", c.from},
                          {"date2", QDate(2026, 3, 31)}, {"S_ID", c.warehouse}};
        const ProcResult full = mrl::db::callProcedure(db(), "I_DOLG_DOC", p);
        p.insert("brief", true);
        const ProcResult brief = mrl::db::callProcedure(db(), "I_DOLG_DOC", p);
        const mrl::db::ResultTable &f = full.resultSet(), &b = brief.resultSet();
        ASSERT_EQ(b.fields, f.fields);
        ASSERT_EQ(b.rowCount(), f.rowCount());
        int shown = 0; // rows whose left-out columns the full form fills
        for (int i = 0; i < f.rowCount(); ++i) {
            bool filled = false;
            for (const QString &field : f.fields) {
                if (!left.contains(field)) {
                    EXPECT_EQ(b.value(i, field), f.value(i, field)) << field.toStdString() << " of row " << i;
                    continue;
                }
                EXPECT_TRUE(b.value(i, field).isNull()) << field.toStdString() << " of row " << i;
                const QVariant v = f.value(i, field);
                filled = filled || (!v.isNull() && v.toString() != QLatin1String("0") && v.toString() != QLatin1String("false"));
            }
            shown += filled ? 1 : 0;
        }
        EXPECT_GT(shown, 0) << "the full form fills what the brief one leaves out";
    }
}

// A document's lines make one history row per currency, whatever their
// order: summed with the document's sign, dated by the first line's day,
// named by the header's warehouse or else the lowest of its lines'; the
// chosen warehouses and the period's first and last days count each line.
// Sought for one organisation or read through for many, the rows are the same.
TEST_P(DebtProceduresTest, ADocumentsLinesMakeOneRowPerCurrency)
{
    ASSERT_LT(w1, w2);
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, DOLG) VALUES ('MULTI', 'Много строк', 0)");
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, STND_UCHET) VALUES (10, 'Р', :d, 'MULTI', :t)",
              {{"d", QDate(2026, 3, 11)}, {"t", true}});
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, STND_UCHET, ID_SCLAD)"
              " VALUES (11, 'П', :d, 'MULTI', :t, :w), (12, 'Р', :d, 'MULTI', :t, :w)",
              {{"d", QDate(2026, 3, 14)}, {"t", true}, {"w", w2}});
    const struct {
        int document, line, warehouse;
        QDate day;
        QVariant currency;
        double rub, val;
    } lines[] = {
        {10, 1, w2, QDate(2026, 3, 11), QVariant(), 100, 0},
        {10, 2, w1, QDate(2026, 3, 11), QStringLiteral("USD"), 300, 4},
        {10, 3, w1, QDate(2026, 3, 12), QStringLiteral(""), 50, 0}, // no code and an empty one are one currency
        {10, 4, w1, QDate(2026, 3, 13), QStringLiteral("USD"), 150, 2},
        {11, 1, w1, QDate(2026, 3, 14), QVariant(), 40, 0},
        {11, 2, w1, QDate(2026, 3, 14), QVariant(), 60, 0},
        {12, 1, w1, QDate(2026, 3, 14), QVariant(), 25, 0},
    };
    for (const auto &l : lines)
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " SUM_PREDM, SUM_VALUT, COD_VALUT, KOLC_PREDM)"
                  " SELECT :u, :n, 'A1', :w, TYPE_DOC, :d, 'MULTI', :r, :v, :c, 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u",
                  {{"u", l.document}, {"n", l.line}, {"w", l.warehouse}, {"d", l.day}, {"r", l.rub}, {"v", l.val},
                   {"c", l.currency}});
    // A cash payment split between the invoice and the return; the second invoice unpaid.
    db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA,"
              " ORG_PREDM, DATE_P_POR, SUM_POR, ID_SCLAD) VALUES (20, :t, :f, :f, :t, :t, :f, 'MULTI', :d, 100, :w)",
              {{"t", true}, {"f", false}, {"d", QDate(2026, 3, 20)}, {"w", w1}});
    db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, SUM_PREDM) VALUES (20, 10, 70), (20, 11, 30)");

    // Kind, sums, currency, day and warehouse of each row; in document mode
    // what payments settled of a document's row in brackets; the opening row last.
    const auto text = [](const mrl::db::ResultTable &t, int row, bool documents) {
        const auto field = [&](const char *name) { return t.value(row, QString::fromLatin1(name)); };
        QString s = field("TYPE_DOC").toString() + u' ' + QString::number(field("SUM_POR").toDouble()) + u' '
            + QString::number(field("SUM_VAL").toDouble()) + u' ' + field("COD_VAL").toString() + u' '
            + (field("DATE_P_POR").isNull() ? QStringLiteral("-")
                                             : field("DATE_P_POR").toDate().toString(QStringLiteral("dd.MM")) + u' '
                       + field("NAME_SCLAD").toString());
        if (documents && !field("DATE_P_POR").isNull() && field("TYPE_DOC").toString().size() == 1)
            s += QStringLiteral(" [%1]").arg(field("OPL_NAL").toDouble());
        return s;
    };
    QStringList many;
    for (int i = 1; i <= 60; ++i)
        many << QStringLiteral("X%1").arg(i);
    many.insert(20, QStringLiteral("MULTI"));
    const struct {
        const char *what;
        QVariant from, to, warehouse;
        const char *expected;
    } cases[] = {
        {"everything", QVariant(), QDate(2026, 3, 31), QVariant(),
         "Р 150 0  11.03 Основной [70] | Р 450 6 USD 11.03 Основной [70] | П -100 0  14.03 Второй [30]"
         " | Р 25 0  14.03 Второй [0] | ПО -100 0  20.03 Основной |  0 0  -"},
        {"one warehouse", QVariant(), QDate(2026, 3, 31), QVariant(w2), "Р 100 0  11.03 Второй [0] |  0 0  -"},
        {"the period's last day", QVariant(), QDate(2026, 3, 11), QVariant(),
         "Р 100 0  11.03 Второй [0] | Р 300 4 USD 11.03 Основной [0] |  0 0  -"},
        {"the period's first day", QDate(2026, 3, 11), QDate(2026, 3, 12), QVariant(),
         "Р 150 0  11.03 Основной [0] | Р 300 4 USD 11.03 Основной [0] |  0 0  -"},
        {"groups dated before the period", QDate(2026, 3, 12), QDate(2026, 3, 13), QVariant(), " 600 6 USD -"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *procedure : {"I_DOLG_HIS", "I_DOLG_DOC"}) {
            SCOPED_TRACE(procedure);
            const bool documents = QLatin1String(procedure) == QLatin1String("I_DOLG_DOC");
            const ProcResult r = mrl::db::callProcedure(db(), procedure, {{"org", "MULTI"}, {"date1", c.from},
                                                                          {"date2", c.to}, {"S_ID", c.warehouse}});
            QStringList rows;
            for (int i = 0; i < r.resultSet().rowCount(); ++i)
                rows << text(r.resultSet(), i, documents);
            QString expected = QString::fromUtf8(c.expected);
            if (!documents)
                expected.remove(QRegularExpression(QStringLiteral(" \\[\\d+\\]")));
            EXPECT_EQ(rows.join(QStringLiteral(" | ")), expected);
        }
        const ProcResult all = mrl::db::callProcedure(db(), "I_DOLG_DOC", {{"orgs", QVariantList(many.begin(), many.end())},
                                                                           {"date1", c.from}, {"date2", c.to},
                                                                           {"S_ID", c.warehouse}});
        const mrl::db::ResultTable &t = all.resultSet();
        QStringList rows;
        for (int i = 0; i < t.rowCount(); ++i)
            if (t.value(i, "ORG_CODE").toString() == QLatin1String("MULTI"))
                rows << text(t, i, true);
        EXPECT_EQ(rows.join(QStringLiteral(" | ")), QString::fromUtf8(c.expected)) << "read through";
    }
}

MAREL_DB_ENGINES(DebtProceduresTest);

} // namespace
