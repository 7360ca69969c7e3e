// The debts, overpayments and bonus points of a closed period carried into
// a warehouse of the new one, in the same database and in another one:
// what arrives against the test's own sums over the old period, a repeated
// carry, a refusing procedure and the points.

#include "tvrx_cs/period/model/PeriodDebts.h"

#include "server/ProcedureRegistry.h"
#include "server/period/SettlementParams.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "client/ServerDatabases.h"

#include "platform/db/Dialect.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <optional>

#include <QDateTime>
#include <QUuid>

#include <functional>

#include <map>

namespace tvrx {
namespace {

// The installed procedures with INSERT_PLAT refusing for one organisation.
class PeriodDebtsRefusingPlat : public mrl::db::ProcedureLibrary {
public:
    // It is compared with org_predm exactly. Left empty it would match a payment that has no
    // organisation, so a test sets it before installing the library.
    QString refusedOrg;
    // The lambda captures this, so the object must stay where it is for as long as the library is
    // installed; a copied object would still read the refusedOrg of the first one.
    mrl::db::ProcedureFn refuse = [this](mrl::db::ProcContext &c) {
        if (c.param(QStringLiteral("org_predm")).toString() == refusedOrg) {
            // The refusal is a nonzero return value and not an exception, so the carry has to
            // check what the procedure returns.
            mrl::db::ProcResult r;
            r.returnValue = 7;
            return r;
        }
        // Other organisations go to the registry's own procedure with the caller's database and
        // parameters, so their payments are really written before the refused one comes up. That
        // gives the rollback something to undo.
        return srv::ProcedureRegistry::instance().call(c.db(), QStringLiteral("INSERT_PLAT"), c.params());
    };
    // What comes back for INSERT_PLAT is a pointer to a member, valid while this object lives.
    // Names are compared without regard to case, and anything else is looked up in the registry,
    // so the carry's other procedures work as usual.
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        return name.compare(QStringLiteral("INSERT_PLAT"), Qt::CaseInsensitive) == 0 ? &refuse
                                                                                      : srv::ProcedureRegistry::instance().find(name);
    }
};

// The fixture holds one old warehouse whose settlement is small enough to check by hand. ORG1 owes
// 250 for goods and has overpaid 30, ORG2 is owed 400 and has been paid 1000, and ORG3 has no
// documents, just an initial debt of 500. A test adjusts menu, values and run, calls newPeriodIn
// and then carry, and reads the result through run.target.
class PeriodDebtsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // On a skipped run nothing below is prepared and m_decimals is not read, which is why
        // TearDown looks at IsSkipped before putting the settings back.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // The decimals settings are shared by the whole process, so they are saved before the next
        // line replaces them; otherwise the values would leak into the tests that follow.
        m_decimals = DecimalsSettings();
        SetDecimalsSettings({2, 3, 2, false});
        // The warehouse comes first because the articles, lines and payments below all store its
        // generated id.
        oldWarehouse = insertWarehouse(QStringLiteral("Старый"));
        for (const char *article : {"A1", "A2"})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                      " VALUES (:a, :s, :a, 0, 0, 0)",
                      {{"a", QString::fromLatin1(article)}, {"s", oldWarehouse}});
        partner("ORG1", "К", 0);
        partner("ORG2", "Т", 0);
        // ORG3 gets no documents, so its 500 can reach the new period through the initial debt
        // alone.
        partner("ORG3", "К", 500);
        // This row is what the currency directory of another database is expected to receive, and
        // its code is used by the dollar line of the currency test.
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        // ORG1 owes 200 of three A1 (one paid) and 50 of A2, and paid 30 without goods.
        const int doc1 = line("Р", QDate(2026, 11, 10), "ORG1", "A1", 3, 300);
        // One of the three pieces is paid with 100, so the rest to carry is 3 - 1 = 2 pieces and
        // 300 - 100 = 200.
        payLine(doc1, "ORG1", "A1", "Р", QDate(2026, 11, 20), 1, 100);
        line("Р", QDate(2026, 11, 12), "ORG1", "A2", 1, 50);
        payment("ORG1", QDate(2026, 11, 25), true, 30);
        // We owe ORG2 five A1 for 400 and paid it 1000 in advance.
        line("П", QDate(2026, 11, 5), "ORG2", "A1", 5, 400);
        // By article this stays a payment of 1000 beside the goods for 400; with totals only the
        // two are netted to 1000 - 400 = 600.
        payment("ORG2", QDate(2026, 11, 6), false, 1000);
        // The new period's lines are not carried.
        line("Р", QDate(2026, 12, 2), "ORG1", "A2", 9, 900);

        // The filter's period ends on the day before run.options.date. The rules test at the end
        // shows that any other end counts as a differing period.
        values.DateFrom = QDate(2026, 11, 1);
        values.DateTo = QDate(2026, 11, 30);
        run.source = db();
        run.sources = {oldWarehouse};
        // This is the first day of the new period. Old figures are taken strictly before it, and
        // the carried documents are dated before it too.
        run.options.date = QDate(2026, 12, 1);
        run.options.initialDebt = true;
    }
    // The steps run from the newest object to the oldest: module works over db(), so it goes
    // before the base class takes that database down.
    void TearDown() override
    {
        // The refusing library is a local of one test. If an exception leaves that test early,
        // this line keeps the installed pointer from referring to a destroyed object.
        mrl::db::installProcedureLibrary(&srv::ProcedureRegistry::instance());
        module.reset();
        // A test that removes the second database itself also assigns an empty Database to this
        // member, so it is not removed twice.
        if (!other.isNull())
            other.remove();
        if (IsSkipped() == false)
            SetDecimalsSettings(m_decimals);
        CompanyDbTest::TearDown();
    }

    // The name is the code with "ООО " before it, and the filter test finds ORG2 by exactly that
    // full name. The debt goes to DOLG, the initial debt that joins the settlement when
    // initialDebt is set.
    void partner(const char *code, const char *type, double debt)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG) VALUES (:c, :n, :t, :d)",
                  {{"c", QString::fromUtf8(code)}, {"n", QStringLiteral("ООО ") + QString::fromUtf8(code)},
                   {"t", QString::fromUtf8(type)}, {"d", debt}});
    }
    // Writes an invoice header and its single goods line under one number: accounted, in roubles,
    // wholly unpaid and dated at midnight. Kind Р adds to what the organisation owes us, П to what
    // we owe it. The number is returned so that a test can pay or change the line.
    int line(const char *kind, const QDate &date, const char *org, const char *article, double qty, double sum)
    {
        const int doc = ++m_doc;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ID_SCLAD, STND_UCHET,"
                  " NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                  " VALUES (:id, :num, :d, :k, :o, :w, :t, :f, :t2, :f2, :f3, :f4, :f5)",
                  {{"id", doc}, {"num", doc}, {"t2", true}, {"f2", false}, {"f3", false}, {"f4", false}, {"f5", false}, {"d", date.startOfDay()}, {"k", QString::fromUtf8(kind)}, {"o", QString::fromUtf8(org)},
                   {"w", oldWarehouse}, {"t", true}, {"f", false}});
        // A document has exactly one line, so the updates by UNICUM_NUM elsewhere in the tests
        // touch one row. The stock in SCL_ARTC is left alone by this insert.
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " KOLC_PREDM, SUM_PREDM, KOLC_OPL, SUM_OPL, SUM_VALUT, SUMVAL_OPL, COD_VALUT, STND_UCHET, NOT_NAL,"
                  " VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA, NUMDOCM_PR)"
                  " VALUES (:doc, 1, :a, :w, :k, :d, :o, :q, :s, 0, 0, 0, 0, 'RUB', :t, :f, :t2, :f2, :f3, :f4, :numdoc)",
                  {{"doc", doc}, {"numdoc", doc}, {"t2", true}, {"f2", false}, {"f3", false}, {"f4", false}, {"a", QString::fromUtf8(article)}, {"w", oldWarehouse}, {"k", QString::fromUtf8(kind)},
                   {"d", date.startOfDay()}, {"o", QString::fromUtf8(org)}, {"q", qty}, {"s", sum}, {"t", true},
                   {"f", false}});
        return doc;
    }
    // Pays part of a line that must already exist. The payment's own non-goods amount is 0, since
    // all its money sits in the SCL_PMOV row; otherwise the same sum would show up again as an
    // overpayment.
    void payLine(int doc, const char *org, const char *article, const char *kind, const QDate &date, double qty, double sum)
    {
        // Money is received for outgoing goods and paid out for incoming ones, so kind П turns the
        // direction round.
        const int plt = payment(org, date, QString::fromUtf8(kind) != QStringLiteral("П"), 0);
        // The paid quantity and sum are set, not added, so a second call for the same document
        // would overwrite the first one's figures on the line, while SCL_PMOV would hold both
        // rows.
        db().exec("UPDATE SCL_MOVE SET KOLC_OPL = :q, SUM_OPL = :s WHERE UNICUM_NUM = :d", {{"q", qty}, {"s", sum}, {"d", doc}});
        db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, ORG_PREDM, KOLC_PREDM, SUM_PREDM,"
                  " SUM_VALUT, TYPDOCM_PR, STND_UCHET, DATE_PREDM) VALUES (:p, :d, :a, :w, :o, :q, :s, 0, :k, :t, :dt)",
                  {{"p", plt}, {"d", doc}, {"a", QString::fromUtf8(article)}, {"w", oldWarehouse}, {"o", QString::fromUtf8(org)},
                   {"q", qty}, {"s", sum}, {"k", QString::fromUtf8(kind)}, {"t", true}, {"dt", date.startOfDay()}});
    }
    // Writes a rouble payment whose whole amount is non-goods money: notGoods fills both
    // NOTOVAROST and SUM_POR. An empty org is allowed and gives a payment without an organisation.
    int payment(const char *org, const QDate &date, bool received, double notGoods)
    {
        const int id = ++m_payment;
        // The time is one hour past midnight (3600 seconds), so a payment stands after a goods
        // line of the same date, which is stored at midnight.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ORG_PREDM, ID_SCLAD,"
                  " STND_UCHET, OTMETKA, VALUTROUBL, NOTOVAROST, NOTOVARVAL, SUM_POR, UCHET_MOVE, COD_VALUT)"
                  " VALUES (:id, :num, :d, :in, :f, :o, :w, :t, :f2, :t2, :n, 0, :n2, :t3, 'RUB')",
                  {{"id", id}, {"num", id}, {"f2", false}, {"t2", true}, {"t3", true}, {"n2", notGoods}, {"d", date.startOfDay().addSecs(3600)}, {"in", received}, {"f", false},
                   {"o", QString::fromUtf8(org)}, {"w", oldWarehouse}, {"t", true}, {"n", notGoods}});
        return id;
    }

    // The new period's warehouse with the articles, in this database or in
    // a second one.
    void newPeriodIn(bool sameDatabase)
    {
        // Every call adds a fresh warehouse and points run at it. In one database this keeps the
        // passes of a loop apart, because newRows filters by the new id and a second carry into
        // the same warehouse and date would be refused.
        if (sameDatabase) {
            run.target = db();
            // The name is cleared because an earlier pass of a loop may have left another
            // database's name here.
            run.targetName.clear();
        } else {
            const mrl::db::ConnectionParams p = anotherCompanyDatabase();
            // The generated connection name lets a test open a second database several times
            // without two openings sharing a name.
            other = mrl::db::Database::open(p, QStringLiteral("period_") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            run.target = other;
            run.targetName = CompanyDatabaseName(p);
        }
        mrl::db::Query q(run.target, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Новый с 01.12.2026')"));
        // The id is generated by the database, so it has to be asked for before exec and can be
        // read after it.
        q.returnId(QStringLiteral("ID_SCLAD"));
        q.exec();
        run.newWarehouse = q.lastInsertId().toInt();
        // The new warehouse needs the same articles: a carried line whose article is missing stops
        // the whole carry. Opening stock is 0, which makes any movement of stock caused by the
        // carry visible.
        for (const char *article : {"A1", "A2"})
            run.target.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                            " VALUES (:a, :s, :a, 0, 0, 0)",
                            {{"a", QString::fromLatin1(article)}, {"s", run.newWarehouse}});
        // The module works over the old database even when the target is another one. It is built
        // anew on every call, so no state of an earlier carry stays in it.
        module = std::make_unique<TDM_Dolg2Doc>(db());
        module->family = QStringLiteral("Кассир");
        module->ownName = QStringLiteral("Наша фирма");
        module->ownCode = QStringLiteral("НАША");
    }

    // Builds the settlement from the old warehouse with the present menu, values and options, so a
    // test must change these before it calls report or carry.
    TOrgReport report()
    {
        return MakeDebtReport(DebtReportRequest(db(), &menu, &values, {QString::number(oldWarehouse)}), run.options);
    }
    // Plays the workstation: it takes the filter in plain values, makes the report and carries it,
    // answering yes to every question. The questions pile up over all the carries of one test, so
    // the expected counts are running totals.
    TDebtCarryResult carry()
    {
        // The filter must be set before CarryDebts is called; without it the carry answers that
        // the report has not been made.
        run.debtFilter = DebtReportPlainFilter(DebtReportRequest(db(), &menu, &values, {QString::number(oldWarehouse)}));
        return CarryDebts(run, report(), *module, [this](const QString &q) {
            questions << q;
            return true;
        });
    }
    // The result is one string, with columns parted by a blank and rows by " | ", as in "A1 5". An
    // empty column leaves just its blank, so a row without an organisation starts with one.
    QString newRows(const QString &sql) const
    {
        return marel::testing::RowsOf(run.target, sql, {{"w", run.newWarehouse}, {"t", true}});
    }
    // Every goods line the new warehouse holds, per organisation, kind and article.
    QString carriedLines() const
    {
        // Lines of one article are added up within an organisation and kind, so 1 piece for 50 and
        // 9 for 900 read as "10 950".
        return newRows(QStringLiteral("SELECT n.BRIEFORG, m.TYPDOCM_PR, m.NAME_PREDM, SUM(m.KOLC_PREDM), SUM(m.SUM_PREDM)"
                                      " FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                                      " WHERE m.ID_SCLAD = :w GROUP BY n.BRIEFORG, m.TYPDOCM_PR, m.NAME_PREDM ORDER BY 1, 2, 3"));
    }
    // Every payment it holds: organisation, received, the non-goods amount.
    QString carriedPayments() const
    {
        // The last column is the payment's number, expected to be 0 for a carried payment. The
        // direction is compared with a bound true, so the text does not depend on how an engine
        // prints a boolean.
        return newRows(QStringLiteral("SELECT ORG_PREDM, CASE WHEN TYPE_POR = :t THEN 1 ELSE 0 END, SUM(NOTOVAROST),"
                                      " MIN(N_PLAT_POR) FROM SCL_PLAT WHERE ID_SCLAD = :w GROUP BY ORG_PREDM, TYPE_POR"
                                      " ORDER BY 1, 2"));
    }
    // Counts the whole table without regard to the warehouse. The number therefore speaks of the
    // carry alone just where the table was empty before, as in a second database or in
    // PERIOD_CARRY.
    int newCount(const char *table)
    {
        return run.target.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // The old period's own figures, computed here: the unpaid rest of every
    // line before the new period, per organisation, kind and article.
    QString oldUnpaidRests()
    {
        // The payments are summed per line in the inner query before the join, so two payments for
        // one line do not double its goods. Lines without a payment count as paid 0, and a group
        // whose rest comes to 0 is dropped. ORG1's A1 gives 3 - 1 and 300 - 100.
        return rowsOf(QStringLiteral(
                          "SELECT m.ORG_PREDM, m.TYPDOCM_PR, m.NAME_PREDM, SUM(m.KOLC_PREDM - COALESCE(pm.q, 0)),"
                          " SUM(m.SUM_PREDM - COALESCE(pm.s, 0)) FROM SCL_MOVE m LEFT JOIN"
                          " (SELECT UNICUM_NUM, NAME_PREDM, SUM(KOLC_PREDM) q, SUM(SUM_PREDM) s FROM SCL_PMOV"
                          "  WHERE DATE_PREDM < :d GROUP BY UNICUM_NUM, NAME_PREDM) pm"
                          " ON pm.UNICUM_NUM = m.UNICUM_NUM AND pm.NAME_PREDM = m.NAME_PREDM"
                          " WHERE m.DATE_PREDM < :d AND m.ID_SCLAD = :w GROUP BY m.ORG_PREDM, m.TYPDOCM_PR, m.NAME_PREDM"
                          " HAVING SUM(m.SUM_PREDM - COALESCE(pm.s, 0)) <> 0 ORDER BY 1, 2, 3"),
                      {{"d", run.options.date.startOfDay()}, {"w", oldWarehouse}});
    }
    // The non-goods rests of the payments before the new period and the
    // initial debts: per organisation whether the new payment is received
    // (an overpayment) and its amount.
    QString oldNonGoodsRests()
    {
        // Received money counts as minus, paid money and initial debts as plus. ORG1 sums to -30
        // and gives "1 30", ORG2 to 1000 and gives "0 1000". The constant 0 at the end stands
        // where carriedPayments has the payment number, so that the two strings can be compared
        // whole.
        return rowsOf(QStringLiteral(
                          "SELECT o, CASE WHEN SUM(v) < 0 THEN 1 ELSE 0 END, ABS(SUM(v)), 0 FROM ("
                          " SELECT ORG_PREDM o, CASE WHEN TYPE_POR = :t THEN -NOTOVAROST ELSE NOTOVAROST END v FROM SCL_PLAT"
                          "  WHERE DATE_P_POR < :d AND ID_SCLAD = :w"
                          " UNION ALL SELECT N_USER, DOLG FROM _PARTNER) x GROUP BY o HAVING SUM(v) <> 0 ORDER BY 1, 2"),
                      {{"d", run.options.date.startOfDay()}, {"w", oldWarehouse}, {"t", true}});
    }

    // The requests keep pointers to menu and values, so tests assign new contents to these members
    // instead of passing other objects.
    TFilterMenuState menu;
    TOtborValues values;
    TPeriodClosing run;
    int oldWarehouse = 0;
    // It stays null unless newPeriodIn opens a second database, and it is kept here so that
    // TearDown can remove it.
    mrl::db::Database other;
    std::unique_ptr<TDM_Dolg2Doc> module;
    QStringList questions;

private:
    TDecimalsSettings m_decimals;
    // Both counters start at 0 in each test, because the framework builds a new fixture object for
    // every one.
    int m_doc = 0, m_payment = 0;
};

TEST_P(PeriodDebtsTest, EveryRestOfTheOldPeriodArrivesOnceOnEitherRoad)
{
    // The same database goes first on purpose: that pass expects no question asked so far, the
    // second expects one in total, and questions is not cleared in between. The warehouse carried
    // in the first pass stays in the old database, but report and the test's sums read
    // oldWarehouse alone.
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "same database" : "another database");
        newPeriodIn(same);
        const TDebtCarryResult r = carry();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.message, QString::fromUtf8(DebtCarryDone));
        // The owed goods: ORG1's outgoing and ORG2's incoming invoice, dated the day before.
        EXPECT_EQ(carriedLines(), oldUnpaidRests());
        // The literal stands beside the computed sums so that two empty or equally wrong strings
        // cannot pass for agreement.
        EXPECT_EQ(carriedLines(), "ORG1 Р A1 2 200 | ORG1 Р A2 1 50 | ORG2 П A1 5 400");
        EXPECT_EQ(carriedPayments(), oldNonGoodsRests());
        // The owed goods were received or sold in the old period: the new
        // warehouse's stock does not move, and a recount from its opening
        // and its lines gives the same.
        EXPECT_EQ(newRows(QStringLiteral(
                      "SELECT COD_ARTIC, KON_KOLCH, NACH_KOLCH + COALESCE((SELECT SUM(CASE M.TYPDOCM_PR"
                      " WHEN 'П' THEN M.KOLC_PREDM WHEN 'Р' THEN -M.KOLC_PREDM ELSE 0 END) FROM SCL_MOVE M"
                      " WHERE M.NAME_PREDM = SCL_ARTC.COD_ARTIC AND M.ID_SCLAD = SCL_ARTC.ID_SCLAD), 0)"
                      " FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1")),
                  "A1 0 0 | A2 0 0");
        EXPECT_EQ(newRows(QStringLiteral("SELECT DISTINCT OSNOVANIE FROM SCL_NAKL WHERE ID_SCLAD = :w")),
                  QString::fromUtf8(DebtTransferGround));
        // The carried invoices must lie before 1 December, or they would count as trade of the new
        // period.
        EXPECT_EQ(run.target.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD = :w AND DATE_P_POR >= :d"),
                                    {{"w", run.newWarehouse}, {"d", run.options.date.startOfDay()}})
                      .toInt(),
                  0);
        // Three goods rests make two documents: ORG1's two articles share one invoice and ORG2 has
        // its own. The three payments are ORG1's 30, ORG2's 1000 and ORG3's 500.
        EXPECT_EQ(r.documents, 2);
        EXPECT_EQ(r.payments, 3);
        if (same) {
            EXPECT_TRUE(questions.isEmpty());
        } else {
            // The empty directories of the other database came first, by their columns.
            EXPECT_EQ(questions.size(), 1);
            // The partners arrive with every column, DOLG included, so ORG3 still shows 500 in the
            // new directory next to its carried payment.
            EXPECT_EQ(newRows(QStringLiteral("SELECT N_USER, NAME_USER, MY_ORGANIZ, DOLG FROM _PARTNER ORDER BY 1")),
                      "ORG1 ООО ORG1 К 0 | ORG2 ООО ORG2 Т 0 | ORG3 ООО ORG3 К 500");
            EXPECT_EQ(newRows(QStringLiteral("SELECT CODVALUT, NAMEVALUT FROM VALUTCOD")), "USD Доллар");
            EXPECT_EQ(r.partners, 3);
        }
    }
}

// A payment saved without an organisation (a payer known only by name) is
// a rest of its own: it arrives without an organisation and the carry of
// everyone else goes on.
TEST_P(PeriodDebtsTest, APaymentWithoutAnOrganisationArrivesWithoutOne)
{
    payment("", QDate(2026, 11, 14), true, 70);
    for (const bool totals : {false, true}) {
        SCOPED_TRACE(totals ? "totals only" : "by article");
        run.options.onlyTotals = totals;
        newPeriodIn(false);
        const TDebtCarryResult r = carry();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The row without an organisation sorts first and begins with a blank. With totals only
        // the expected text is written out, because oldNonGoodsRests does not set goods against
        // payments: ORG1's 250 less 30 gives 220.
        EXPECT_EQ(carriedPayments(), totals ? " 1 70 0 | ORG1 0 220 0 | ORG2 0 600 0 | ORG3 0 500 0"
                                            : oldNonGoodsRests());
        // The next pass opens another second database into the same member, and TearDown removes
        // just the one it finds there, so this one has to go now.
        other.remove();
        other = mrl::db::Database();
    }
}

// In one database the carry is the server's: a plain login with either
// closing window's right carries, one denied both stores nothing.
TEST_P(PeriodDebtsTest, InItsOwnDatabaseAPlainLoginCarriesWithTheClosingRightOnly)
{
    newPeriodIn(true);
    // The report is made under the full login, so a later refusal can come from the carry itself
    // and not from reading the settlement.
    const TOrgReport debts = report();
    // No report made yet: nothing to carry.
    const TDebtCarryResult early = CarryDebts(run, debts, *module, [](const QString &) { return true; });
    EXPECT_EQ(early.message, QString::fromUtf8(DebtReportMissingText));
    run.debtFilter = DebtReportPlainFilter(DebtReportRequest(db(), &menu, &values, {QString::number(oldWarehouse)}));
    mrl::db::Database newerOnly = connectDenied(QStringLiteral("NNewPeriodOld"));
    mrl::db::Database denied = connectDenied(QStringLiteral("NNewPeriodNew"));
    // The second right is added to the newest group, that of the login connected last, so this
    // must come after both connectDenied calls. From here on that login lacks both rights, while
    // newerOnly lacks one.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'NNewPeriodOld', MAX(GROUP_ID) FROM SEC_GROUP");
    const auto carryAs = [&](mrl::db::Database login) {
        // This changes run for the rest of the test: carriedLines and newCount below read through
        // whichever login carried last.
        run.source = run.target = login;
        TDM_Dolg2Doc clerk(login);
        clerk.family = QStringLiteral("Кассир");
        return CarryDebts(run, debts, clerk, [](const QString &) { return true; });
    };
    // The denied login goes first, while the new warehouse is still empty. After the permitted
    // carry the check for nothing stored would say nothing.
    const TDebtCarryResult refused = carryAs(denied);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("Вам не разрешается доступ к данной функции программы!")))
        << refused.message.toStdString();
    EXPECT_EQ(carriedLines() + carriedPayments(), QString());
    // PERIOD_CARRY records that a warehouse and date have been carried. A row left by the refused
    // attempt would block the permitted carry that follows.
    EXPECT_EQ(newCount("PERIOD_CARRY"), 0);

    const TDebtCarryResult r = carryAs(newerOnly);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(carriedLines(), "ORG1 Р A1 2 200 | ORG1 Р A2 1 50 | ORG2 П A1 5 400");
    EXPECT_EQ(carriedPayments(), oldNonGoodsRests());
    EXPECT_EQ(newCount("PERIOD_CARRY"), 1);
}

// The server reads the settlement itself under the filter's plain values:
// figures a script sends beside them change nothing, and each way of the
// carry writes what the settlement holds.
TEST_P(PeriodDebtsTest, TheServersCarryWritesTheSettlementsFiguresWhateverItIsSent)
{
    // The word in the payments column stands for the sums worked out by oldNonGoodsRests at run
    // time; any other text there is compared as it is.
    const QString rests = QStringLiteral("rests");
    // The debts and overpayments flags choose the sides of the goods rests. With debts alone
    // ORG2's 400 stays behind and one document is written, yet the payments equal those of both
    // sides together. The filter's last day is included: up to 2 December A2 grows to 1 + 9 pieces
    // and 50 + 900. The totals case sends its dates as text, which must be read as well.
    const struct {
        const char *what;
        bool totals, debts, overpayments;
        QVariant from, to; // the filter's period
        bool ownWarehouse; // the old warehouse, else the new one
        const char *lines, *payments;
        int documents;
    } cases[] = {
        {"goods both ways", false, true, true, QDate(2026, 11, 1), QDate(2026, 11, 30), true,
         "ORG1 Р A1 2 200 | ORG1 Р A2 1 50 | ORG2 П A1 5 400", "rests", 2},
        {"debts only", false, true, false, QDate(2026, 11, 1), QDate(2026, 11, 30), true,
         "ORG1 Р A1 2 200 | ORG1 Р A2 1 50", "rests", 1},
        {"overpayments only", false, false, true, QDate(2026, 11, 1), QDate(2026, 11, 30), true, "ORG2 П A1 5 400",
         "rests", 1},
        {"totals", true, true, true, QStringLiteral("01.11.2026"), QStringLiteral("30.11.2026"), true, "",
         "ORG1 0 220 0 | ORG2 0 600 0 | ORG3 0 500 0", 0},
        // Up to the first day of the new period: its sale of nine A2 is owed too.
        {"a period ending a day later", false, true, false, QDate(2026, 11, 1), QDate(2026, 12, 2), true,
         "ORG1 Р A1 2 200 | ORG1 Р A2 10 950", "rests", 1},
        {"another warehouse", false, true, true, QDate(2026, 11, 1), QDate(2026, 11, 30), false, "", "ORG3 0 500 0", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a warehouse of its own, since the date is the same every time and a
        // repeated carry would be refused. The last case filters by this new and still empty
        // warehouse, so nothing but ORG3's initial debt is left.
        newPeriodIn(true);
        // The procedure takes the date of the carried documents, 30 November, and not the first
        // day of the new period that run.options.date holds.
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db(), QStringLiteral("I_CARRY_DEBTS"),
            {{"warehouse", run.newWarehouse}, {"date", QDate(2026, 11, 30)}, {"family", QStringLiteral("Кассир")},
             {"own_name", QStringLiteral("Наша фирма")}, {"own_code", QStringLiteral("НАША")},
             {"date_from", c.from}, {"date_to", c.to},
             {"warehouses", QVariantList{c.ownWarehouse ? oldWarehouse : run.newWarehouse}},
             {"only_totals", c.totals}, {"debts", c.debts}, {"overpayments", c.overpayments}, {"initial_debt", true},
             // What a workstation once sent: no longer read.
             {"debt", 1e9}, {"overpayment", 1e9}, {"org_predm", QStringLiteral("ORG1")}, {"sum_por", 1e9},
             {"kolc_predm", 1000}});
        EXPECT_EQ(carriedLines(), QString::fromUtf8(c.lines));
        EXPECT_EQ(carriedPayments(), c.payments == rests ? oldNonGoodsRests() : QString::fromUtf8(c.payments));
        EXPECT_EQ(r.output(QStringLiteral("documents")).toInt(), c.documents);
    }
}

// Each filter item narrows the server's carry exactly as the report on the
// workstation narrows the carry of its rows into another database, and
// figures a script sends beside the item change nothing.
TEST_P(PeriodDebtsTest, EachFilterItemNarrowsTheServersCarryAsTheReportShowsIt)
{
    // No new warehouse exists yet, so the update marks the old warehouse's articles alone.
    // Supplier and groups differ between A1 and A2, so every goods filter below can tell them
    // apart.
    db().exec("UPDATE SCL_ARTC SET DOP2_ARTIC = 'Поставщик Молока', NGROUP_TVR = 'Молоко' WHERE COD_ARTIC = 'A1'");
    db().exec("UPDATE SCL_ARTC SET DOP2_ARTIC = 'Пекарня', NGROUP_TVR = 'Хлеб', NGROUP_TV2 = 'Батоны' WHERE COD_ARTIC = 'A2'");
    // ORG4 bought on the first day at midnight and on the last a second
    // before the next: both are in the period; the next day's purchase is not.
    partner("ORG4", "Я", 0);
    const int first = line("Р", QDate(2026, 11, 1), "ORG4", "A1", 1, 70);
    const int last = line("Р", QDate(2026, 11, 30), "ORG4", "A2", 1, 80);
    const int after = line("Р", QDate(2026, 12, 1), "ORG4", "A2", 1, 90);
    // Just the line's time moves to the last second of 30 November; the header keeps midnight. A
    // bound that stopped at midnight of the last day would lose this line.
    db().exec("UPDATE SCL_MOVE SET DATE_PREDM = :d WHERE UNICUM_NUM = :u",
              {{"d", QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59))}, {"u", last}});
    // The line of 1 December is marked too. If the filter let it in, the marked case would show
    // ORG4's A2 as 2 pieces for 170 instead of 1 for 80.
    db().exec("UPDATE SCL_MOVE SET OTMETKA = :t WHERE UNICUM_NUM IN (:a, :b, :c)",
              {{"t", true}, {"a", first}, {"b", last}, {"c", after}});
    // This makes ORG2's line the one that the unaccounted and the paid filters find, so both cases
    // expect it by itself.
    db().exec("UPDATE SCL_MOVE SET STND_UCHET = :f, OPLATA_SCH = :t WHERE ORG_PREDM = 'ORG2'", {{"f", false}, {"t", true}});
    // The fixture stores codes but no names in its documents. The names are filled in here so that
    // the filter by full name has something to match.
    db().exec("UPDATE SCL_NAKL SET ORGANIZNKL = 'ООО ' || BRIEFORG");
    db().exec("UPDATE SCL_PLAT SET L_NAME_POR = 'ООО ' || ORG_PREDM");
    // In each case items are ticked and set fills in the values they read. The figures are picked
    // so that a filter splits the lines: sums from 60 to 300 keep the rests 200, 70 and 80 and
    // drop 50 and 400. The code "org1" and the group "молоко" are in small letters, so matching
    // has to ignore case.
    const struct {
        const char *what;
        std::initializer_list<const char *> items;
        std::function<void(TOtborValues &)> set;
        const char *lines; // what the server's carry writes
    } cases[] = {
        {"an organisation by its exact code", {"N38"}, [](TOtborValues &v) { v.OrgCode = "org1"; v.OrgExact = true; },
         "ORG1 Р A1 2 200 | ORG1 Р A2 1 50"},
        {"an organisation by its full name", {"N38"},
         [](TOtborValues &v) { v.OrgName = "ООО ORG2"; v.OrgFullOnly = true; v.OrgExact = true; }, "ORG2 П A1 5 400"},
        {"an organisation type", {"NTipOrg"}, [](TOtborValues &v) { v.OrgType = "Я"; }, "ORG4 Р A1 1 70 | ORG4 Р A2 1 80"},
        {"an article", {"N43"}, [](TOtborValues &v) { v.Article = "A2"; v.ArticleExact = true; },
         "ORG1 Р A2 1 50 | ORG4 Р A2 1 80"},
        {"a goods group", {"N44"}, [](TOtborValues &v) { v.GoodsGroup = "молоко"; v.GoodsGroupExact = true; },
         "ORG1 Р A1 2 200 | ORG2 П A1 5 400 | ORG4 Р A1 1 70"},
        {"a supplier", {"NPostav"}, [](TOtborValues &v) { v.Supplier = "пекар"; }, "ORG1 Р A2 1 50 | ORG4 Р A2 1 80"},
        {"a group path", {"Npgr"},
         [](TOtborValues &v) {
             // Both steps of the path match A2, whose groups are Хлеб and Батоны. A1 lies in
             // Молоко and drops out.
             v.GroupList[0] = "Хлеб";
             v.GroupList[1] = "Батоны";
             v.GroupLevel = GroupPathLevel;
         },
         "ORG1 Р A2 1 50 | ORG4 Р A2 1 80"},
        {"sums", {"N40"}, [](TOtborValues &v) { v.SumFrom = 60; v.SumTo = 300; }, "ORG1 Р A1 2 200 | ORG4 Р A1 1 70 | ORG4 Р A2 1 80"},
        {"marked lines on the first and the last day", {"NOtm"}, [](TOtborValues &) {},
         "ORG4 Р A1 1 70 | ORG4 Р A2 1 80"},
        {"unaccounted lines", {"N87"}, [](TOtborValues &) {}, "ORG2 П A1 5 400"},
        {"paid lines not partly paid", {"N80", "nFullNeopl"}, [](TOtborValues &) {}, "ORG2 П A1 5 400"},
        {"partly paid accounted lines", {"Nchastopl", "N86"}, [](TOtborValues &) {}, "ORG1 Р A1 2 200"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Ticks and values of the case before would narrow this one as well, so both are reset and
        // the period is set again before the case adds its own.
        menu = TFilterMenuState();
        values = TOtborValues();
        values.DateFrom = QDate(2026, 11, 1);
        values.DateTo = QDate(2026, 11, 30);
        for (const char *item : c.items)
            menu.SetChecked(QString::fromUtf8(item), true);
        c.set(values);
        run.debtFilter = DebtReportPlainFilter(DebtReportRequest(db(), &menu, &values, {QString::number(oldWarehouse)}));
        // If a ticked item got no plain values, the server would not hear of it and would carry
        // too much. The check stops the test here instead of at a puzzling difference in the
        // lines.
        ASSERT_EQ(run.debtFilter.items.size(), int(c.items.size()));

        // Into another database the workstation writes the report's own rows.
        newPeriodIn(false);
        const TDebtCarryResult old = CarryDebts(run, report(), *module, [](const QString &) { return true; });
        ASSERT_TRUE(old.ok) << old.message.toStdString();
        // The results are copied before the second database is removed, because carriedLines and
        // carriedPayments read from run.target.
        const QString reportLines = carriedLines(), reportPayments = carriedPayments();
        other.remove();
        other = mrl::db::Database();

        newPeriodIn(true);
        // The real filter travels in items. The N38 and accounted values beside it contradict it
        // on purpose: if they were read, the lines would shrink to ORG3's, which has none.
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db(), QStringLiteral("I_CARRY_DEBTS"),
            {{"warehouse", run.newWarehouse}, {"date", QDate(2026, 11, 30)}, {"family", QStringLiteral("Кассир")},
             {"own_name", QStringLiteral("Наша фирма")}, {"own_code", QStringLiteral("НАША")},
             {"date_from", values.DateFrom}, {"date_to", values.DateTo}, {"warehouses", QVariantList{oldWarehouse}},
             {"items", run.debtFilter.items}, {"debts", true}, {"overpayments", true}, {"initial_debt", true},
             {"debt", 1e9}, {"sum_predm", 1e9}, {"kolc_predm", 1000}, {"org_predm", QStringLiteral("ORG3")},
             {"N38", QStringLiteral("ORG3")}, {"accounted", false}});
        EXPECT_EQ(carriedLines(), QString::fromUtf8(c.lines));
        // The literal above proves the filter right, and this comparison proves that both roads
        // agree. The payments have no literal and are checked against the report's road alone.
        EXPECT_EQ(carriedLines(), reportLines);
        EXPECT_EQ(carriedPayments(), reportPayments);
        EXPECT_EQ(r.output(QStringLiteral("documents")).toInt(), old.documents);
        EXPECT_EQ(r.output(QStringLiteral("payments")).toInt(), old.payments);
    }
}

// A login denied a right to the unaccounted lines carries the accounted
// ones alone: the server takes that from the login's rights, whatever the
// workstation sends.
TEST_P(PeriodDebtsTest, ALoginKeptToAccountedLinesCarriesThemAlone)
{
    // A2 becomes unaccounted while A1 and all the payments stay accounted, so ORG1 has one line on
    // each side of the right.
    db().exec("UPDATE SCL_MOVE SET STND_UCHET = :f WHERE NAME_PREDM = 'A2'", {{"f", false}});
    mrl::db::Database kept = connectDenied(QStringLiteral("N86_only_uch_sch"));
    // The kept login that asks for unaccounted lines still gets A1, but with 3 pieces for 300
    // instead of 2 for 200: its accounted payment of 1 piece for 100 is not subtracted. The full
    // login asking the same gets A2 alone.
    const struct {
        const char *what;
        bool kept;
        QVariantMap items;
        const char *lines;
    } cases[] = {
        {"kept, every line asked for", true, {}, "ORG1 Р A1 2 200 | ORG2 П A1 5 400"},
        // The item still keeps the unaccounted payments: A1's accounted one drops out.
        {"kept, the unaccounted asked for", true, {{"N87", true}}, "ORG1 Р A1 3 300 | ORG2 П A1 5 400"},
        {"every right, every line", false, {}, "ORG1 Р A1 2 200 | ORG1 Р A2 1 50 | ORG2 П A1 5 400"},
        {"every right, the unaccounted", false, {{"N87", true}}, "ORG1 Р A2 1 50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        newPeriodIn(true);
        // The accounted and allowed parameters claim more than the kept login may see; the
        // expected lines show that they have no effect.
        mrl::db::callProcedure(c.kept ? kept : db(), QStringLiteral("I_CARRY_DEBTS"),
                               {{"warehouse", run.newWarehouse}, {"date", QDate(2026, 11, 30)},
                                {"date_from", QDate(2026, 11, 1)}, {"date_to", QDate(2026, 11, 30)},
                                {"warehouses", QVariantList{oldWarehouse}}, {"debts", true}, {"overpayments", true},
                                {"items", c.items}, {"accounted", false}, {"allowed", true}});
        EXPECT_EQ(carriedLines(), QString::fromUtf8(c.lines));
    }
}

// The server writes the organisations in the workstation's order of codes
// (№ between N and O), so their new payments take their keys in the order
// the report lists them.
TEST_P(PeriodDebtsTest, TheServersCarryNumbersTheOrganisationsInTheOrderOfCodes)
{
    // The partners are added in the reverse of the expected order, so keys given out in order of
    // insertion would read "O7 | №7 | N7" and fail. Each has an initial debt of 10 so that it gets
    // a payment.
    for (const char *code : {"O7", "№7", "N7"})
        partner(code, "К", 10);
    run.options.onlyTotals = true;
    newPeriodIn(true);
    ASSERT_TRUE(carry().ok);
    // The rows are ordered by the generated key and not by the code, because the test is about the
    // order of writing; sorting by code would hide it.
    EXPECT_EQ(newRows(QStringLiteral("SELECT ORG_PREDM FROM SCL_PLAT WHERE ID_SCLAD = :w AND ORG_PREDM IN ('N7', '№7', 'O7')"
                                     " ORDER BY UNICUM_PLT")),
              "N7 | №7 | O7");
}

// Every item the window's filter holds reaches the server whole: the
// server's reading under the plain values the workstation sends builds the
// very statements the report's filters build, item by item and all at once.
TEST_P(PeriodDebtsTest, EveryFilterItemReachesTheServerWhole)
{
    QStringList groups;
    for (const char *name : {"Опт", "Розница"}) {
        mrl::db::Query q(db(), QStringLiteral("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (0, :n)"));
        q.bind(QStringLiteral("n"), QString::fromUtf8(name));
        q.returnId(QStringLiteral("GR_ID"));
        q.exec();
        groups << q.lastInsertId().toString();
    }
    // The items' values are filled in so that one lost or cut short on its way to the server
    // changes the SQL text or a parameter. An item newly added to the plain list needs its value
    // here, or both sides would merely agree on an empty one.
    values.OrgCode = QStringLiteral("ORG");
    values.OrgName = QStringLiteral("ООО");
    values.OrgPrefix = true;
    values.MyOrgCode = QStringLiteral("НАША");
    values.MyOrgName = QStringLiteral("Наша фирма");
    values.OrgType = QStringLiteral("К");
    values.ContactType = QStringLiteral("звонок");
    values.Activity = QStringLiteral("опт");
    values.ActivityExact = true;
    values.BankCity = QStringLiteral("Москва");
    values.OpKind = QStringLiteral("продажа");
    values.OpKindExcept = true;
    values.Contract = QStringLiteral("15");
    values.ContractPrefix = true;
    values.SumFrom = 10;
    // The fraction shows whether the sum keeps its decimals on the way through plain values.
    values.SumTo = 1000.25;
    values.InfoSource = QStringLiteral("сайт");
    values.ExtraInfo = QStringLiteral("срочно");
    values.Seller = QStringLiteral("Иванов");
    values.GoodsGroup = QStringLiteral("Молоко");
    values.GroupList[0] = QStringLiteral("Хлеб");
    values.GroupList[1] = QStringLiteral("Батоны");
    values.GroupLevel = 1;
    values.Article = QStringLiteral("A");
    values.Supplier = QStringLiteral("Пекарня");
    values.Purpose = QStringLiteral("тара");
    values.PurposeExcept = true;
    values.GoodsKind = QStringLiteral("мол");
    values.GoodsKindPrefix = true;
    values.Lot = QStringLiteral("П-1");
    values.ExpiryFrom = values.ControlDateFrom = values.CorrDateFrom = values.CreateDateFrom = QDate(2026, 11, 1);
    values.ExpiryTo = values.ControlDateTo = values.CorrDateTo = values.CreateDateTo = QDate(2026, 11, 30);
    // These filters take a narrower range, 2 to 29 November, so reading the dates of the group
    // above by mistake shows in the parameters.
    values.CorrOrCreateFrom = values.ShipDateFrom = values.DeptDateFrom = QDate(2026, 11, 2);
    values.CorrOrCreateTo = values.ShipDateTo = values.DeptDateTo = QDate(2026, 11, 29);
    values.DeptDateEmpty = true;
    values.OrgGroupIds = groups.join(QLatin1Char(','));
    const QStringList ids{QString::number(oldWarehouse)};
    // Writes out a whole filter as text: joins, conditions and then each parameter with its value.
    // The values matter because two filters may have the same SQL and differ just in what is
    // bound. whereClause fills p, so it runs before the loop.
    auto text = [this](const mrl::db::SqlFilter &f) {
        mrl::db::Params p;
        QString t = f.joinText() + f.whereClause(db().dialect(), p);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            t += QStringLiteral("\n:%1 = %2").arg(it.key(), it.value().toString());
        return t;
    };
    QList<QStringList> cases;
    for (const QString &item : srv::PlainSettlementItems())
        cases << QStringList{item};
    // The last case ticks everything at once, since items that are right one by one may still
    // clash in their joins or parameter names.
    cases << srv::PlainSettlementItems();
    for (const QStringList &items : cases) {
        SCOPED_TRACE(items.join(QLatin1Char(' ')).toStdString());
        menu = TFilterMenuState();
        for (const QString &item : items)
            menu.SetChecked(item, true);
        const TOrgReportRequest r = DebtReportRequest(db(), &menu, &values, ids);
        const TDebtReportFilter plain = DebtReportPlainFilter(r);
        // Both sides start from the one request r. The server's filter is rebuilt from nothing but
        // the plain period, warehouses and items, and must come out equal to what the report
        // builds from the menu and values directly.
        const srv::ParamSettlementFilter server(
            srv::SettlementFilterParamsOf(db(), plain.from, plain.to, plain.warehouses, plain.items));
        TJournalFilterOptions lines;
        lines.order = 255;
        EXPECT_EQ(text(server.lines({}).sql), text(BuildJournalFilterSQL(r.journal, lines).sql));
        for (const int kind : {17, 18}) {
            EXPECT_EQ(text(server.payments(kind, true, {})),
                      text(BuildPaymentRegisterFilterSQL(r.payments, kind, 255, TPaymentPeriod::UpToEnd)));
        }
        EXPECT_EQ(text({{}, server.partners()}), text({{}, srv::PartnerItemConditions(db().dialect(), FilterItemsOf(menu, values))}));
    }
}

TEST_P(PeriodDebtsTest, TheServersCarryRefusesBadValuesAndASecondCarryLeavingNothing)
{
    // One warehouse serves all the refusals and the good carry after them, so anything a refused
    // call left behind would make a later check fail.
    newPeriodIn(true);
    // These parameters are valid together. Each case replaces or adds a single one, so the message
    // can come from that value alone.
    const mrl::db::Params good{{"warehouse", run.newWarehouse}, {"date", QDate(2026, 11, 30)},
                               {"date_from", QDate(2026, 11, 1)}, {"date_to", QDate(2026, 11, 30)},
                               {"warehouses", QVariantList{oldWarehouse}}, {"debts", true}, {"overpayments", true}};
    // The cases cover a value of the wrong kind, a period with one end missing, an unknown item,
    // an unknown key inside an item, a code absent from the directory, a text that is too long and
    // a level out of range. Text that looks like SQL must come back inside the message as plain
    // text.
    const struct {
        const char *key;
        QVariant value;
        const char *message;
    } cases[] = {
        {"warehouses", QVariantList{QStringLiteral("1 OR 1=1")}, "Неверный склад отбора: «1 OR 1=1»"},
        {"date_to", QVariant(), "Период отбора задан не полностью"},
        {"currency", QStringLiteral("RUB'--"), "Неверный код валюты: «RUB'--»"},
        {"org_type", QStringLiteral("Х"), "Неверный тип организации: «Х»"},
        {"items", QStringLiteral("N38"), "Неверные отборы: «N38»"},
        {"items", QVariantMap{{"N38) OR (1=1", true}}, "Неизвестный отбор: «N38) OR (1=1»"},
        {"items", QVariantMap{{"N38", QVariantMap{{"code", "X' OR 1"}, {"exact", true}}}},
         "В базе нет организации «X' OR 1»"},
        {"items", QVariantMap{{"N38", QVariantMap{{"code", "ORG1"}, {"mode", "1 OR 1=1"}}}},
         "Неверное значение отбора N38: «1 OR 1=1»"},
        {"items", QVariantMap{{"N38", QVariantMap{{"code", "ORG1"}, {"where", "1=1"}}}},
         "Неверное значение отбора N38: «where»"},
        {"items", QVariantMap{{"N43", QVariantMap{{"text", "НЕТ"}, {"exact", true}}}}, "В базе нет артикула «НЕТ»"},
        {"items", QVariantMap{{"NPostav", QVariantMap{{"text", QString(51, u'П')}}}}, "Неверное значение отбора NPostav"},
        {"items", QVariantMap{{"Npgr", QVariantMap{{"groups", QStringList{"Хлеб"}}, {"level", 7}}}},
         "Неверное значение отбора Npgr: «7»"},
        {"items", QVariantMap{{"N40", QVariantMap{{"from", "0; DELETE FROM SCL_MOVE"}, {"to", 10}}}},
         "0; DELETE FROM SCL_MOVE"},
        {"items", QVariantMap{{"NOtm", QStringLiteral("1=1")}}, "Неверное значение отбора NOtm: «1=1»"},
    };
    for (const auto &c : cases) {
        mrl::db::Params p = good;
        p.insert(QString::fromUtf8(c.key), c.value);
        try {
            mrl::db::callProcedure(db(), QStringLiteral("I_CARRY_DEBTS"), p);
            // This is reached just when the call did not throw. It marks the test as failed and
            // lets the remaining cases run.
            ADD_FAILURE() << c.message;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(carriedLines() + carriedPayments(), QString());
        EXPECT_EQ(newCount("PERIOD_CARRY"), 0);
    }
    // The good carry passes in the very warehouse that all the refused calls named, which shows
    // that none of them left a record of a carry.
    mrl::db::callProcedure(db(), QStringLiteral("I_CARRY_DEBTS"), good);
    const QString once = carriedLines() + carriedPayments();
    EXPECT_THROW(mrl::db::callProcedure(db(), QStringLiteral("I_CARRY_DEBTS"), good), mrl::Error);
    // A second carry that slipped through would double the sums, for instance 2 pieces for 200 of
    // A1 would become 4 for 400.
    EXPECT_EQ(carriedLines() + carriedPayments(), once);
}

TEST_P(PeriodDebtsTest, TotalsOnlyMakeAtMostTwoPaymentsPerOrganisation)
{
    run.options.onlyTotals = true;
    newPeriodIn(false);
    const TDebtCarryResult r = carry();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(newCount("SCL_NAKL"), 0);
    // ORG1: 250 owed less 30 paid; ORG2: 1000 paid less 400 of goods; ORG3 its initial debt.
    EXPECT_EQ(carriedPayments(), "ORG1 0 220 0 | ORG2 0 600 0 | ORG3 0 500 0");
    // The payments carry the ground text for totals, different from that of the goods invoices. No
    // warehouse condition is needed, since the second database holds no payments but the carried
    // ones.
    EXPECT_EQ(newRows(QStringLiteral("SELECT DISTINCT OSNOVANIE FROM SCL_PLAT")), QString::fromUtf8(DebtCarryGroundTotals));
}

TEST_P(PeriodDebtsTest, InACurrencyOnlyItsLinesAreCarriedInItsAmounts)
{
    partner("ORG4", "К", 0);
    const int doc = line("Р", QDate(2026, 11, 15), "ORG4", "A2", 2, 9000);
    // The line now has two amounts, 9000 in roubles and 100 in dollars, so a mix-up of the columns
    // is plain to see.
    db().exec("UPDATE SCL_MOVE SET COD_VALUT = 'USD', SUM_VALUT = 100 WHERE UNICUM_NUM = :d", {{"d", doc}});
    run.options.inCurrency = true;
    // The code is written in small letters while the line stores USD, so the choice of currency
    // must ignore case.
    run.options.currency = QStringLiteral("usd");
    newPeriodIn(false);
    const TDebtCarryResult r = carry();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The 100 dollars appear on the header and on the line, and the rouble sum arrives as 0 rather
    // than 9000.
    EXPECT_EQ(newRows(QStringLiteral("SELECT n.BRIEFORG, n.COD_VALUT, n.SUM_VALUT, m.NAME_PREDM, m.KOLC_PREDM, m.SUM_VALUT,"
                                     " m.SUM_PREDM FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                                     " WHERE m.ID_SCLAD = :w")),
              "ORG4 USD 100 A2 2 100 0");
    // ORG3's initial debt of 500 is not carried either, although initialDebt is on, because it is
    // not in dollars.
    EXPECT_EQ(newCount("SCL_PLAT"), 0) << "no payments in dollars";
}

TEST_P(PeriodDebtsTest, ASecondCarryIntoTheSameWarehouseAndDateIsRefused)
{
    newPeriodIn(false);
    ASSERT_TRUE(carry().ok);
    // The state is kept before the second attempt, so the refusal can be shown to add nothing, not
    // even a part of the carry.
    const QString lines = carriedLines(), payments = carriedPayments();
    const TDebtCarryResult again = carry();
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.message.contains(QStringLiteral("уже перенесены"))) << again.message.toStdString();
    EXPECT_EQ(carriedLines(), lines);
    EXPECT_EQ(carriedPayments(), payments);
    // Another date is another carry; the directories that have rows now are left as they are.
    run.options.date = QDate(2026, 12, 2);
    const TDebtCarryResult next = carry();
    EXPECT_TRUE(next.ok) << next.message.toStdString();
    // Still one question after three carries: the refused one and the one for another date did not
    // offer to copy the directories again.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(next.partners + next.currencies, 0);
    EXPECT_EQ(newCount("_PARTNER"), 3);
}

TEST_P(PeriodDebtsTest, ARefusingPaymentWriterFailsTheWholeCarryNamingTheOrganisation)
{
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "same database" : "another database");
        newPeriodIn(same);
        PeriodDebtsRefusingPlat library;
        // ORG1 is written before ORG2, so the refusal comes in the middle of the carry, when there
        // are already rows to take back.
        library.refusedOrg = QStringLiteral("ORG2");
        mrl::db::installProcedureLibrary(&library);
        // The procedures run inside the test's process, because a separate server process would
        // not see this local library. The optional lets the setting end at a chosen point and not
        // at the end of the block.
        std::optional<mrl::db::InProcessProcedures> inProcess(std::in_place); // the refusing writer lives here only
        const TDebtCarryResult r = carry();
        // The in-process calls end first and the registry is put back next, both before the checks
        // and before library goes out of scope, so the installed pointer does not outlive it.
        inProcess.reset();
        mrl::db::installProcedureLibrary(&srv::ProcedureRegistry::instance());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(DebtCarryFailed)));
        EXPECT_TRUE(r.message.contains(QStringLiteral("\"ORG2\""))) << r.message.toStdString();
        // The server's carry names it in its message alone.
        if (!same) {
            EXPECT_EQ(r.failedOrg, QStringLiteral("ORG2"));
        }
        // ORG1 went before ORG2: it is gone too, and so are the copied partners.
        EXPECT_EQ(newRows(QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD = :w")), "0");
        EXPECT_EQ(newRows(QStringLiteral("SELECT COUNT(*) FROM SCL_PLAT WHERE ID_SCLAD = :w")), "0");
        EXPECT_EQ(newCount("PERIOD_CARRY"), 0);
        if (!same) {
            EXPECT_EQ(newCount("_PARTNER"), 0);
        }
        // Once the writer answers, the carry goes through.
        EXPECT_TRUE(carry().ok);
    }
}

TEST_P(PeriodDebtsTest, AnArticleTheNewWarehouseLacksStopsTheCarryNamingIt)
{
    newPeriodIn(false);
    // The article is missing from the new warehouse alone. ORG1's debt for A2 is what needs it, so
    // the message names both.
    run.target.exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC = 'A2'");
    const TDebtCarryResult r = carry();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("\"ORG1\": В новом складе отсутствует артикул A2"))) << r.message.toStdString();
    EXPECT_EQ(newRows(QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD = :w")), "0");
    EXPECT_EQ(newCount("SCL_PLAT"), 0);
}

TEST_P(PeriodDebtsTest, PointsAreCarriedOncePerWarehouseAndDate)
{
    // Just one line is incoming, ORG2's A1, so the points of the whole warehouse are its 5.
    db().exec("UPDATE SCL_MOVE SET BALL1 = 5 WHERE TYPDOCM_PR = 'П'");
    newPeriodIn(false);
    QString message;
    // The result is a count, 1 here; the refused repeat below returns -1 and puts its reason into
    // message.
    EXPECT_EQ(CarryPoints(run, *module, message), 1) << message.toStdString();
    EXPECT_EQ(message, QString::fromUtf8(PointsCarryDone));
    EXPECT_EQ(newRows(QStringLiteral("SELECT NAME_PREDM, BALL1 FROM SCL_MOVE WHERE ID_SCLAD = :w")), "A1 5");
    EXPECT_EQ(CarryPoints(run, *module, message), -1);
    // The message gives 30 November, the day before run.options.date, as the date the points stand
    // for.
    EXPECT_TRUE(message.contains(QStringLiteral("Суммарные баллы на 30.11.2026 уже перенесены"))) << message.toStdString();
    EXPECT_EQ(newCount("SCL_NAKL"), 1);
    // The debts of that warehouse and date are a carry of their own.
    EXPECT_TRUE(carry().ok);
}

TEST(PeriodDebtsRules, TheReportAndTheCarryFollowTheWindowsChoices)
{
    // The search ignores case and returns the first match: "новый склад" at index 2 fits too, but
    // index 1 wins. Without a match the answer is -1.
    EXPECT_EQ(FindItemByPrefix({"Склад 1", "Новый с 01.12.2026", "новый склад"}, "НОВЫЙ"), 1);
    EXPECT_EQ(FindItemByPrefix({"Склад 1"}, "Новый"), -1);
    TFilterMenuState menu;
    EXPECT_FALSE(DebtReportHasOtherFilters(menu));
    menu.SetChecked(QStringLiteral("NPostav"), true);
    EXPECT_TRUE(DebtReportHasOtherFilters(menu));
    const QDate d(2026, 12, 1);
    // A period ending on 30 November fits a new one that starts on 1 December. An end on 31
    // December does not.
    EXPECT_FALSE(DebtReportPeriodDiffers(menu, QDate(2026, 11, 30), d));
    EXPECT_TRUE(DebtReportPeriodDiffers(menu, QDate(2026, 12, 31), d));
    // With N66 disabled the dates are not applied at all, so the period counts as differing even
    // though its end is the right day.
    menu.SetEnabled(QStringLiteral("N66"), false);
    EXPECT_TRUE(DebtReportPeriodDiffers(menu, QDate(2026, 11, 30), d));
    TPeriodOptions o;
    o.orgType = QStringLiteral("Т");
    o.onlyTotals = true;
    const TOrgReportOptions r = DebtReportOptions(o);
    EXPECT_EQ(r.orgType, 3);
    EXPECT_TRUE(r.totalsOnly());
    // The carry needs the closing balance and nothing else, so opening, turnover and paid stay
    // off.
    EXPECT_TRUE(r.closing && r.combined);
    EXPECT_FALSE(r.opening || r.turnover || r.paid);
}

// The server reads the settlement again under the report's whole filter,
// each ticked item with its own values.
TEST(PeriodDebtsRules, TheReportsFilterGoesToTheServerAsPlainValues)
{
    TOtborValues values;
    values.DateFrom = QDate(2026, 11, 1);
    values.DateTo = QDate(2026, 11, 30);
    // The blanks around the code are there to be trimmed: the expected plain value is "ORG1"
    // without them.
    values.OrgCode = QStringLiteral(" ORG1 ");
    values.OrgExact = true;
    values.Supplier = QStringLiteral("Пост");
    values.GroupList[0] = QStringLiteral("Хлеб");
    values.GroupList[1] = QStringLiteral("Батоны");
    values.GroupLevel = GroupPathLevel;
    values.SumFrom = 100;
    values.SumTo = 350.5;
    values.MyOrgCode = QStringLiteral("НАША");
    values.MyOrgName = QStringLiteral("Наша фирма");
    // The ids are kept as text in the window and must reach the server as a list of the numbers 4
    // and 9.
    values.OrgGroupIds = QStringLiteral("4,9");
    values.Seller = QStringLiteral("Иванов");
    values.SellerExact = true;
    values.ShipDateEmpty = true;
    // The whole set of keys is expected, with those the test did not set included: the empty name,
    // prefix false and mode 1.
    const QVariantMap org{{"code", "ORG1"}, {"name", ""}, {"exact", true}, {"prefix", false}, {"mode", 1}};
    // An empty value means that no item at all is expected in the filter, even when one is ticked,
    // as with N66. The values of all the items are filled in throughout, so a value whose item is
    // not ticked must stay out of the result.
    const struct {
        const char *what;
        const char *item; // checked besides the period
        bool dates, all, everyLine;
        QVariant value; // the item's plain values
    } cases[] = {
        {"period and warehouses", nullptr, true, false, true, {}},
        {"no date filter", nullptr, false, false, true, {}},
        {"all warehouses", nullptr, true, true, true, {}},
        {"an organisation", "N38", true, false, true, org},
        {"a supplier", "NPostav", true, false, true, QVariantMap{{"text", "Пост"}, {"exact", false}}},
        {"a group path", "Npgr", true, false, true,
         QVariantMap{{"groups", QStringList{"Хлеб", "Батоны"}}, {"level", GroupPathLevel}}},
        {"sums", "N40", true, false, true, QVariantMap{{"from", 100.0}, {"to", 350.5}}},
        {"marked lines", "NOtm", true, false, true, true},
        // The server keeps such a login to accounted lines from its own rights.
        {"accounted lines only", nullptr, true, false, false, {}},
        {"my organisation", "nmyorg", true, false, true, QVariantMap{{"code", "НАША"}, {"name", "Наша фирма"}}},
        {"organisation groups", "NFolderOrg", true, false, true,
         QVariantMap{{"choice", 0}, {"ids", QVariantList{4, 9}}}},
        {"a seller", "NSaler", true, false, true, QVariantMap{{"text", "Иванов"}, {"exact", true}}},
        {"shipped without a date", "NDATOTGR", true, false, true,
         QVariantMap{{"from", QDate()}, {"to", QDate()}, {"empty", true}}},
        {"an item the filters do not read", "N66", true, false, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFilterMenuState menu;
        if (c.item)
            menu.SetChecked(QString::fromUtf8(c.item), true);
        menu.SetEnabled(QStringLiteral("N66"), c.dates);
        TOrgReportRequest r;
        r.journal.menu = &menu;
        r.journal.values = &values;
        r.journal.allWarehouses = c.all;
        r.journal.warehouseIds = {QStringLiteral("3"), QStringLiteral("5")};
        // The callback is set just for the login kept to accounted lines and denies that one
        // right. For every other case it is left empty.
        if (!c.everyLine)
            r.journal.allowed = [](const QString &f) { return f != QLatin1String("N86_only_uch_sch"); };
        const TDebtReportFilter f = DebtReportPlainFilter(r);
        // With the date filter off both ends are empty. The server accepts that, while one end
        // without the other is refused.
        EXPECT_EQ(f.from, c.dates ? QVariant(values.DateFrom) : QVariant());
        EXPECT_EQ(f.to, c.dates ? QVariant(values.DateTo) : QVariant());
        const QVariantList chosen{QStringLiteral("3"), QStringLiteral("5")};
        // All warehouses are expressed by an empty list, and the two ids given in the request are
        // then ignored.
        EXPECT_EQ(f.warehouses, c.all ? QVariantList() : chosen);
        const QVariantMap items = c.value.isValid() ? QVariantMap{{QString::fromUtf8(c.item), c.value}} : QVariantMap();
        EXPECT_EQ(f.items, items);
    }
}

// Runs the TEST_P cases above on the database engines the macro lists. The PeriodDebtsRules tests
// open no database and so are plain tests outside it.
MAREL_DB_ENGINES(PeriodDebtsTest);

} // namespace
} // namespace tvrx
