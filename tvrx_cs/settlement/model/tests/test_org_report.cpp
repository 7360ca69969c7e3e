// The counterparty settlement report over small companies on both engines:
// the debt rules case by case, the closing of every counterparty against
// independent sums of its lines and payments, the rows of the goods mode
// and the period-closing runs.

#include "tvrx_cs/settlement/model/OrgReport.h"

#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/CodeOrder.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

#include <cmath>
#include <functional>

namespace tvrx {
namespace {

// Ten in the morning of a day in 2026, the year of the fixture's default period. With that period,
// month 11 lies before it and month 12 inside it.
QDateTime at(int month, int day)
{
    return QDateTime(QDate(2026, month, day), QTime(10, 0));
}

// The helpers insert partners, lines and payments directly by SQL, and request() turns the public
// menu, values and options into a report request. A test therefore fills the tables, adjusts those
// three members and then builds the report.
class OrgReportTest : public marel::testing::CompanyDbTest {
public:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The decimals settings are shared by the whole program, so the old ones are kept for
        // TearDown. The period-closing test relies on Znak_drb being 2 under the settings made
        // here.
        m_decimals = DecimalsSettings();
        SetDecimalsSettings({2, 3, 2, false});
        // The default period is December 2026. Tests that need another one overwrite these dates
        // before they build a report.
        values.DateFrom = QDate(2026, 12, 1);
        values.DateTo = QDate(2026, 12, 31);
        m_warehouse = insertWarehouse(QStringLiteral("Склад 1"));
    }
    void TearDown() override
    {
        // Put back before the base class tears down, so that the next test does not inherit this
        // fixture's rounding.
        SetDecimalsSettings(m_decimals);
        CompanyDbTest::TearDown();
    }

    void partner(const QString &code, double debt = 0, const QString &type = QStringLiteral("К"), double currencyDebt = 0,
                 const QString &currency = {})
    {
        // The credit limit 5000 and the control date 15 January 2027 are the same for each
        // partner; the table test expects that date in KontrSrok. An empty currency is stored as
        // NULL, not as an empty string.
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG, DOLGVALUT, VALUTA, KREDIT,"
                                 " KNTRS_USER) VALUES (:c, :n, :t, :d, :dv, :v, 5000, :k)"),
                  {{"c", code}, {"n", QStringLiteral("ООО ") + code}, {"t", type}, {"d", debt}, {"dv", currencyDebt},
                   {"v", currency.isEmpty() ? QVariant() : QVariant(currency)}, {"k", QDate(2027, 1, 15)}});
    }

    // Tests fill this by position, so the order of the fields matters: swapping two of the doubles
    // would still compile. The sums are for the whole line, and the paid values are the part of it
    // already settled, so sum minus paidSum is what remains owed.
    struct Line {
        QString kind;
        QDateTime date;
        QString org;
        QString article;
        double qty, sum, paidQty, paidSum;
        bool returned = false;
        QString currency = QStringLiteral("RUB");
        double currencySum = 0, currencyPaid = 0;
        // How the paid part was paid: through a payment document of that
        // date, or without one on that date (the whole paid part each).
        QDate paidByPayment, paidDirectly;
    };
    int line(const Line &l)
    {
        // One number serves as the key of the document, its printed number and the link from its
        // line. It keeps rising when a test empties the tables, so a number is not reused within a
        // test.
        const int doc = ++m_doc;
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ID_SCLAD,"
                                 " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                                 " VALUES (:id, :num, :date, :kind, :org, :w, :t, :f, :f, :f, :f, :f, :f)"),
                  {{"id", doc}, {"num", doc}, {"date", l.date}, {"kind", l.kind}, {"org", l.org}, {"w", m_warehouse}, {"t", true},
                   {"f", false}});
        // The retail sum is one and a half times the sum, so a line of 100 shows 150 in a retail
        // report. The returned mark goes on the line; the document's own VOZVRAT_PR stays false.
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                 " ORG_PREDM, KOLC_PREDM, SUM_PREDM, SUM_ROZN, KOLC_OPL, SUM_OPL, SUM_VALUT, SUMVAL_OPL,"
                                 " COD_VALUT, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA, NUMDOCM_PR)"
                                 " VALUES (:doc, 1, :art, :w, :kind, :date, :org, :qty, :sum, :rozn, :pq, :ps, :vs, :vp,"
                                 " :cur, :t, :f, :f, :f, :ret, :f, :numdoc)"),
                  {{"doc", doc}, {"numdoc", doc}, {"art", l.article}, {"w", m_warehouse}, {"kind", l.kind}, {"date", l.date},
                   {"org", l.org}, {"qty", l.qty}, {"sum", l.sum}, {"rozn", l.sum * 1.5}, {"pq", l.paidQty},
                   {"ps", l.paidSum}, {"vs", l.currencySum}, {"vp", l.currencyPaid}, {"cur", l.currency}, {"t", true},
                   {"f", false}, {"ret", l.returned}});
        // A direct payment leaves no row in SCL_PLAT. It is shown by OPLATA_SCH on the line
        // together with OPLTDATE on the document, so both updates are needed.
        if (l.paidDirectly.isValid()) {
            db().exec(QStringLiteral("UPDATE SCL_MOVE SET OPLATA_SCH = :t WHERE UNICUM_NUM = :d"), {{"t", true}, {"d", doc}});
            db().exec(QStringLiteral("UPDATE SCL_NAKL SET OPLTDATE = :o WHERE UNICUM_NUM = :d"),
                      {{"o", l.paidDirectly.startOfDay()}, {"d", doc}});
        }
        // The document settles the whole paid part. A test that wants several part payments leaves
        // this date empty and calls payLine itself.
        if (l.paidByPayment.isValid())
            payLine(doc, l, l.paidByPayment, l.paidQty, l.paidSum);
        return doc;
    }
    // A payment document of Date paying Qty and Sum of the line of Doc.
    void payLine(int doc, const Line &l, const QDate &date, double qty, double sum)
    {
        // The non-goods part is 0, so the document adds nothing of its own to the payments' side
        // of the report. The direction follows the line: money goes out for an incoming invoice
        // (П) and comes in for the other kinds. The time is one in the morning of the date.
        payment(l.org, date.startOfDay().addSecs(3600), l.kind != QStringLiteral("П"), 0);
        // Uses the number that payment() has just put into m_payment, so the call above must come
        // first. The currency part is proportional: paying 450 of a line of 900 that is worth 10
        // in currency gives 5. SCL_MOVE is not touched, so the caller must already have put the
        // paid quantity and sum on the line.
        db().exec(QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, ORG_PREDM, KOLC_PREDM,"
                                 " SUM_PREDM, SUM_VALUT, TYPDOCM_PR, STND_UCHET) VALUES (:p, :d, :a, :w, :o, :q, :s, :v, :k, :t)"),
                  {{"p", m_payment}, {"d", doc}, {"a", l.article}, {"w", m_warehouse}, {"o", l.org}, {"q", qty}, {"s", sum},
                   {"v", l.currencySum == 0 ? 0.0 : sum * l.currencySum / l.sum}, {"k", l.kind}, {"t", true}});
    }
    void payment(const QString &org, const QDateTime &date, bool received, double notGoods, bool counted = true,
                 const QString &currency = QStringLiteral("RUB"), double currencyNotGoods = 0)
    {
        // The amount goes into both NOTOVAROST and SUM_POR, so the whole payment counts as not for
        // goods. The counted argument becomes UCHET_MOVE, the mark without which the report must
        // leave the payment out.
        const int id = ++m_payment;
        db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ORG_PREDM,"
                                 " ID_SCLAD, STND_UCHET, OTMETKA, VALUTROUBL, NOTOVAROST, NOTOVARVAL, SUM_POR, UCHET_MOVE,"
                                 " COD_VALUT) VALUES (:id, :num, :date, :in, :f, :org, :w, :t, :f, :t, :n, :nv, :s, :um, :cur)"),
                  {{"id", id}, {"num", id}, {"s", notGoods}, {"date", date}, {"in", received}, {"f", false}, {"org", org}, {"w", m_warehouse},
                   {"t", true}, {"n", notGoods}, {"nv", currencyNotGoods}, {"um", counted}, {"cur", currency}});
    }

    TOrgReportRequest request(int kind = 7)
    {
        // The menu and the values are passed by pointer but the options are copied. Options must
        // therefore be set before this call, while a later change of the menu or the dates would
        // still reach the request.
        TOrgReportRequest r;
        r.db = db();
        r.journal.dialect = &db().dialect();
        r.journal.menu = &menu;
        r.journal.values = &values;
        r.journal.allWarehouses = true;
        r.payments.dialect = &db().dialect();
        r.payments.menu = &menu;
        r.payments.values = &values;
        r.payments.allWarehouses = true;
        r.options = options;
        r.kind = kind;
        return r;
    }
    // The organisation row of Code (totals mode); null when there is none.
    static const TOrgReportRow *orgRow(const TOrgReport &report, const QString &code)
    {
        // The marker "яя" alone belongs to an organisation's row in the totals mode. In the goods
        // mode the total's marker starts with the code ("Aяя"), so this search finds no
        // organisation there.
        for (const TOrgReportRow &r : report.rows)
            if (r.indic == QStringLiteral("яя") && r.code == code)
                return &r;
        return nullptr;
    }
    static double net(const TOrgReportRow &r, bool closing = true)
    {
        // Positive when the counterparty owes, negative when it has overpaid: a debt of 0 and an
        // overpayment of 200 give -200.
        return closing ? r.v[OrgKonDolg] - r.v[OrgKonPereplata] : r.v[OrgNachDolg] - r.v[OrgNachPereplata];
    }

    // request() points at the first two of these, so they must outlive the report being built; as
    // members of the fixture they do.
    TFilterMenuState menu;
    TOtborValues values;
    TOrgReportOptions options;

private:
    TDecimalsSettings m_decimals;
    // The last document and payment numbers given out; the helpers raise them before use, so
    // numbering starts at 1.
    int m_warehouse = 0, m_doc = 0, m_payment = 0;
};

// The debt rules of one counterparty "A", case by case.
TEST_P(OrgReportTest, EachKindOfDocumentAndPaymentMovesTheDebtItsWay)
{
    // The fill function inserts the rows and choose changes the options or the menu. The six
    // figures are compared only when listed is true; otherwise the test just requires that the
    // organisation has no row. For the listed cases closing = opening - received + shipped -
    // paidIn + paidOut.
    struct Case {
        const char *what;
        std::function<void(OrgReportTest &)> fill;
        std::function<void(TOrgReportOptions &, TFilterMenuState &)> choose;
        bool listed;
        double opening, received, shipped, paidIn, paidOut, closing; // nets: debt positive
    };
    const auto none = [](TOrgReportOptions &, TFilterMenuState &) {};
    // A bill (С) counts by its paid part alone: 200 paid of 500 gives a closing of -200, an
    // overpayment, since nothing has been shipped. An invoice (Р) counts by its unpaid rest: 40
    // paid of 100 leaves a debt of 60.
    const Case cases[] = {
        {"only an initial debt", [](OrgReportTest &t) { t.partner("A", 1000); }, none, true, 1000, 0, 0, 0, 0, 1000},
        {"an initial debt under a document filter",
         [](OrgReportTest &t) { t.partner("A", 1000); },
         [](TOrgReportOptions &, TFilterMenuState &m) { m.SetChecked(QStringLiteral("N80"), true); }, false, 0, 0, 0, 0, 0, 0},
        {"an invoice before the period, 40 of 100 paid",
         [](OrgReportTest &t) { t.line({"Р", at(11, 5), "A", "X", 1, 100, 0.4, 40}); }, none, true, 60, 0, 0, 0, 0, 60},
        {"a bill in the period with 200 of 500 paid, counted",
         [](OrgReportTest &t) { t.line({"С", at(12, 5), "A", "X", 5, 500, 2, 200}); }, none, true, 0, 0, 0, 200, 0, -200},
        {"the same bill not counted",
         [](OrgReportTest &t) { t.line({"С", at(12, 5), "A", "X", 5, 500, 2, 200}); },
         [](TOrgReportOptions &o, TFilterMenuState &) { o.bills = 0; }, false, 0, 0, 0, 0, 0, 0},
        {"a bill with nothing paid", [](OrgReportTest &t) { t.line({"С", at(12, 5), "A", "X", 5, 500, 0, 0}); }, none, false,
         0, 0, 0, 0, 0, 0},
        {"an unpaid incoming invoice before the period",
         [](OrgReportTest &t) { t.line({"П", at(11, 5), "A", "X", 3, 300, 0, 0}); }, none, true, -300, 0, 0, 0, 0, -300},
        {"an unpaid incoming invoice in the period",
         [](OrgReportTest &t) { t.line({"П", at(12, 5), "A", "X", 3, 300, 0, 0}); }, none, true, 0, 300, 0, 0, 0, -300},
        {"money received without goods", [](OrgReportTest &t) { t.payment("A", at(12, 7), true, 50); }, none, true, 0, 0, 0,
         50, 0, -50},
        {"money paid out without goods, before the period",
         [](OrgReportTest &t) { t.payment("A", at(11, 7), false, 70); }, none, true, 70, 0, 0, 0, 0, 70},
        {"a payment not counted in the movement", [](OrgReportTest &t) { t.payment("A", at(12, 7), true, 50, false); }, none,
         false, 0, 0, 0, 0, 0, 0},
        {"no date filter: everything is turnover",
         [](OrgReportTest &t) {
             // The invoice and the payment both lie before December and would normally fall into
             // the opening. With N66 disabled only the initial debt stays there, so the figures
             // are 10 + 100 - 30 = 80.
             t.partner("A", 10);
             t.line({"Р", at(11, 5), "A", "X", 1, 100, 0, 0});
             t.payment("A", at(10, 7), true, 30);
         },
         [](TOrgReportOptions &, TFilterMenuState &m) { m.SetEnabled(QStringLiteral("N66"), false); }, true, 10, 0, 100, 30,
         0, 80},
        {"values within the tolerance", [](OrgReportTest &t) { t.line({"Р", at(12, 5), "A", "X", 0.0004, 0.004, 0, 0}); },
         none, false, 0, 0, 0, 0, 0, 0},
        {"retail sums", [](OrgReportTest &t) { t.line({"Р", at(12, 5), "A", "X", 1, 100, 0, 0}); },
         [](TOrgReportOptions &o, TFilterMenuState &) { o.retail = true; }, true, 0, 0, 150, 0, 0, 150},
        {"currency mode takes the currency's lines and debts only",
         [](OrgReportTest &t) {
             // The rouble debt of 1000 and the rouble line of 100 must both drop out. What is left
             // is the currency debt 7, shipped 10 and paid 4, which gives 13; the 900 and 450
             // roubles of the second line are not used either. The partner's currency is in lower
             // case, so the match must ignore case.
             t.partner("A", 1000, QStringLiteral("К"), 7, QStringLiteral("usd"));
             t.line({"Р", at(12, 5), "A", "X", 1, 100, 0, 0});
             Line l{"Р", at(12, 6), "A", "Y", 2, 900, 1, 450, false, QStringLiteral("USD"), 10, 4};
             t.line(l);
         },
         [](TOrgReportOptions &o, TFilterMenuState &) {
             o.currency = QStringLiteral("USD");
             o.currencyOnly = true;
         },
         true, 7, 0, 10, 4, 0, 13},
        {"an organisation missing from the partners",
         [](OrgReportTest &t) { t.line({"Р", at(12, 5), "A", "X", 1, 100, 0, 0}); }, none, true, 0, 0, 100, 0, 0, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty tables, otherwise its figures would include the rows of the
        // case before. SCL_PMOV is not cleared, because no case here pays a line through a payment
        // document.
        db().exec(QStringLiteral("DELETE FROM SCL_MOVE"));
        db().exec(QStringLiteral("DELETE FROM SCL_NAKL"));
        db().exec(QStringLiteral("DELETE FROM SCL_PLAT"));
        db().exec(QStringLiteral("DELETE FROM _PARTNER"));
        // The choices go back to their defaults as well, but the period stays the December set in
        // SetUp.
        menu = TFilterMenuState();
        options = TOrgReportOptions();
        c.fill(*this);
        // Must run before request(), which copies the options.
        c.choose(options, menu);
        const TOrgReport report = BuildOrgReport(request());
        const TOrgReportRow *row = orgRow(report, QStringLiteral("A"));
        ASSERT_EQ(row != nullptr, c.listed);
        // The three totals rows always follow.
        ASSERT_GE(report.rows.size(), 3);
        if (!row)
            continue;
        EXPECT_DOUBLE_EQ(net(*row, false), c.opening);
        EXPECT_DOUBLE_EQ(row->v[OrgPrinato], c.received);
        EXPECT_DOUBLE_EQ(row->v[OrgOtpuscheno], c.shipped);
        EXPECT_DOUBLE_EQ(row->v[OrgOplacheno], c.paidIn);
        EXPECT_DOUBLE_EQ(row->v[OrgOplachenPrih], c.paidOut);
        EXPECT_DOUBLE_EQ(net(*row), c.closing);
        // A split pair has one side zero.
        EXPECT_TRUE(row->v[OrgKonDolg] == 0 || row->v[OrgKonPereplata] == 0);
    }
}

// The organisation type of the options keeps the organisations of that
// letter, activity or contact type, in roubles and in a currency.
TEST_P(OrgReportTest, TheOrganisationTypeKeepsItsOrganisationsOnly)
{
    // The two partners differ in type letter, activity, contact type and both debts, so each way
    // of choosing keeps exactly one of them.
    partner(QStringLiteral("A"), 100, QStringLiteral("К"), 7, QStringLiteral("USD"));
    partner(QStringLiteral("B"), 200, QStringLiteral("П"), 9, QStringLiteral("USD"));
    db().exec(QStringLiteral("UPDATE _PARTNER SET CP_1 = 'Торговля', CP_2 = 'Звонок' WHERE N_USER = 'A'"));
    db().exec(QStringLiteral("UPDATE _PARTNER SET CP_1 = 'Производство', CP_2 = 'Письмо' WHERE N_USER = 'B'"));
    // Rouble lines without a currency sum: they bring the closings to 100 + 10 = 110 and 200 + 20
    // = 220, but add nothing in the dollar cases, where the debts 7 and 9 stay alone.
    line({"Р", at(12, 5), "A", "X", 1, 10, 0, 0});
    line({"Р", at(12, 6), "B", "X", 1, 20, 0, 0});
    struct Case {
        const char *what;
        int type;
        const char *activity, *contact;
        bool currency;
        double a, b; // closing nets; 0: not listed
    };
    const Case cases[] = {
        {"all types", 0, "", "", false, 110, 220},
        {"buyers", 4, "", "", false, 110, 0},
        {"partners", 1, "", "", false, 0, 220},
        {"an activity", 6, "Торговля", "", false, 110, 0},
        {"a contact type", 7, "", "Письмо", false, 0, 220},
        {"buyers in dollars", 4, "", "", true, 7, 0},
        {"a contact type in dollars", 7, "", "Письмо", true, 0, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        options = TOrgReportOptions();
        options.orgType = c.type;
        // Both texts are set for each case; those that choose by letter, or take all types, leave
        // them empty.
        options.activity = QString::fromUtf8(c.activity);
        options.contactType = QString::fromUtf8(c.contact);
        if (c.currency) {
            options.currency = QStringLiteral("USD");
            options.currencyOnly = true;
        }
        const TOrgReport report = BuildOrgReport(request());
        // The expected figure also says whether the row must exist, so a listed organisation whose
        // closing is zero could not be described in this table.
        for (const auto &[code, closing] : {std::pair{"A", c.a}, std::pair{"B", c.b}}) {
            const TOrgReportRow *row = orgRow(report, QString::fromUtf8(code));
            ASSERT_EQ(row != nullptr, closing != 0) << code;
            if (row)
                EXPECT_DOUBLE_EQ(net(*row), closing) << code;
        }
    }
}

// Payments counted by their own dates: the Part's cases of one invoice.
TEST_P(OrgReportTest, PaymentsByDateMoveThePaidPartIntoTheirPeriod)
{
    struct Case {
        const char *what;
        bool byDate, combined;
        double opening, paidIn, closing;
    };
    const Case cases[] = {
        {"by the payments' dates", true, false, 70, 70, 0},
        {"by the documents", false, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SCL_PMOV has to be cleared here too, since payLine fills it.
        db().exec(QStringLiteral("DELETE FROM SCL_PMOV"));
        db().exec(QStringLiteral("DELETE FROM SCL_MOVE"));
        db().exec(QStringLiteral("DELETE FROM SCL_NAKL"));
        db().exec(QStringLiteral("DELETE FROM SCL_PLAT"));
        // An invoice of 100 before the period: 30 paid before it, 70 in it.
        Line l{"Р", at(11, 5), "A", "X", 1, 100, 1, 100};
        // The line is stored as fully paid but without a payment date, so line() creates no
        // payment and the two calls below split the 100 into 30 and 70.
        const int doc = line(l);
        // Counted by date, the 30 of November lower the opening to 100 - 30 = 70, and the 70 of
        // December are turnover that brings the closing to 0. Counted by documents, the paid part
        // goes with the November invoice, and nothing is left to show.
        payLine(doc, l, QDate(2026, 11, 20), 0.3, 30);
        payLine(doc, l, QDate(2026, 12, 3), 0.7, 70);
        options.paidByDate = c.byDate ? 1 : 0;
        const TOrgReport report = BuildOrgReport(request());
        const TOrgReportRow *row = orgRow(report, QStringLiteral("A"));
        // A row with nothing but zeros may be left out of the report, so its absence is accepted
        // only where the expected payments and closing are zero.
        ASSERT_TRUE(row || (c.closing == 0 && c.paidIn == 0));
        if (!row)
            continue;
        EXPECT_DOUBLE_EQ(net(*row, false), c.opening);
        EXPECT_DOUBLE_EQ(row->v[OrgOplacheno], c.paidIn);
        EXPECT_DOUBLE_EQ(net(*row), c.closing);
    }

    // Half through a payment document, half directly: fully paid only when combined payments count.
    for (bool combined : {false, true}) {
        SCOPED_TRACE(combined ? "combined" : "not combined");
        db().exec(QStringLiteral("DELETE FROM SCL_PMOV"));
        db().exec(QStringLiteral("DELETE FROM SCL_MOVE"));
        db().exec(QStringLiteral("DELETE FROM SCL_NAKL"));
        db().exec(QStringLiteral("DELETE FROM SCL_PLAT"));
        Line l{"Р", at(12, 2), "A", "X", 2, 100, 2, 100};
        // Marks the line as paid directly on 4 December without a payment document. The document
        // added below covers 1 of 2 pieces, 50 of 100, so the direct part is the other 50.
        l.paidDirectly = QDate(2026, 12, 4);
        const int doc = line(l);
        payLine(doc, l, QDate(2026, 12, 3), 1, 50);
        // Combined payments are tried with counting by date. With them the two halves add up to
        // 100 and the closing is 0; without them only the document's 50 count and 50 stay owed.
        options.paidByDate = 1;
        options.combined = combined;
        const TOrgReportRow *row = orgRow(BuildOrgReport(request()), QStringLiteral("A"));
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->v[OrgOplacheno], combined ? 100 : 50);
        EXPECT_DOUBLE_EQ(net(*row), combined ? 0 : 50);
    }
}

// A generated company: every counterparty's closing against sums of its
// lines and payments written independently; the opening of a period is the
// closing up to its day before; the grand total is the sum of the rows.
TEST_P(OrgReportTest, ClosingsReconcileWithTheLinesAndPayments)
{
    // A fixed seed gives repeated runs of one build the same company, so a failure can be
    // reproduced.
    quint32 seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short cycle, so they are shifted out
        // before the remainder is taken. The result lies between 0 and n - 1.
        return int((seed >> 8) % quint32(n));
    };
    // Codes whose server order and the program's may differ: case, blanks, punctuation.
    const QStringList codes{"a-1", "A'2", "B 3", "b4", "ЖУК", "жук2", "Z9", "N№1"};
    // The code left out is "b4". An initial debt goes to indexes divisible by 3, which in effect
    // means "Z9" with 600: index 0 yields 0 and index 3 is skipped.
    for (int i = 0; i < codes.size(); ++i)
        if (i != 3) // one is missing from the partners
            partner(codes[i], i % 3 == 0 ? 100.0 * i : 0);
    partner(QStringLiteral("ONLYDEBT"), 777); // a debtor without documents
    // The independent sums below take no account of kind Б, so lines of that kind must not move
    // any debt.
    const char *const kinds[] = {"Р", "П", "С", "Б"};
    for (int i = 0; i < 120; ++i) {
        const QString kind = QString::fromUtf8(kinds[next(4)]);
        const double qty = 1 + next(5);
        const double sum = qty * (10 + next(90));
        // A third of the lines are paid in full; the others are unpaid or have one piece paid. The
        // paid quantity cannot exceed the line's, because the quantity is at least 1.
        const double paidQty = next(3) == 0 ? qty : next(2) == 0 ? 0 : 1;
        // Documents fall between October and December; stopping at day 28 keeps the date valid in
        // any month.
        const QDateTime date = at(10 + next(3), 1 + next(28));
        Line l{kind, date, codes[next(codes.size())], QStringLiteral("ART%1").arg(next(4)), qty, sum,
               paidQty, paidQty * sum / qty, next(6) == 0};
        // A paid line gets exactly one of the two ways of payment, up to 19 days after the
        // document. The payment can thus fall into a later period than its line, at the latest in
        // mid-January 2027.
        if (paidQty > 0)
            (next(2) == 0 ? l.paidByPayment : l.paidDirectly) = date.date().addDays(next(20));
        line(l);
    }
    // About one payment in five is not counted in the movement, and the report must ignore it.
    for (int i = 0; i < 30; ++i)
        payment(codes[next(codes.size())], at(10 + next(3), 1 + next(28)), next(2) == 0, 5 + next(50), next(5) != 0);

    // Sum of SQL over everything up to Last for one code.
    auto expected = [this](const QString &code, const QDate &last) {
        // The limit is midnight after the last day and is compared with "<", so documents at ten
        // in the morning of that day are still included.
        const mrl::db::Params p{{"c", code}, {"l", QDateTime(last.addDays(1), QTime(0, 0))}};
        auto one = [&](const QString &sql) { return db().scalar(sql, p).toDouble(); };
        // The initial debt has no date. The condition on :l merely uses the second parameter of
        // the list that all these queries share.
        const double debt = one(QStringLiteral("SELECT COALESCE(SUM(DOLG), 0) FROM _PARTNER WHERE N_USER = :c AND 1 = 1"
                                               " AND :l IS NOT NULL"));
        const double shipped = one(QStringLiteral("SELECT COALESCE(SUM(SUM_PREDM - SUM_OPL), 0) FROM SCL_MOVE WHERE ORG_PREDM = :c"
                                                  " AND TYPDOCM_PR = 'Р' AND DATE_PREDM < :l"));
        const double received = one(QStringLiteral("SELECT COALESCE(SUM(SUM_PREDM - SUM_OPL), 0) FROM SCL_MOVE WHERE"
                                                   " ORG_PREDM = :c AND TYPDOCM_PR = 'П' AND DATE_PREDM < :l"));
        // For a bill the paid part itself is summed, not the unpaid rest as for invoices.
        const double bills = one(QStringLiteral("SELECT COALESCE(SUM(SUM_OPL), 0) FROM SCL_MOVE WHERE ORG_PREDM = :c"
                                                " AND TYPDOCM_PR = 'С' AND KOLC_OPL <> 0 AND DATE_PREDM < :l"));
        // The literals for true and false come from the dialect, so that the same query runs on
        // either engine.
        const double in = one(QStringLiteral("SELECT COALESCE(SUM(NOTOVAROST), 0) FROM SCL_PLAT WHERE ORG_PREDM = :c"
                                             " AND UCHET_MOVE = %1 AND TYPE_POR = %1 AND DATE_P_POR < :l")
                                  .arg(db().dialect().boolLiteral(true)));
        const double out = one(QStringLiteral("SELECT COALESCE(SUM(NOTOVAROST), 0) FROM SCL_PLAT WHERE ORG_PREDM = :c"
                                              " AND UCHET_MOVE = %1 AND TYPE_POR = %2 AND DATE_P_POR < :l")
                                   .arg(db().dialect().boolLiteral(true), db().dialect().boolLiteral(false)));
        // Debts to us are positive. An unpaid rest of 60 on an outgoing invoice adds 60, while 200
        // paid on a bill, or 50 received without goods, are subtracted.
        return debt + shipped - received - bills - in + out;
    };

    const struct {
        QDate from, to;
    } periods[] = {{QDate(2026, 11, 1), QDate(2026, 11, 30)}, {QDate(2026, 10, 15), QDate(2026, 12, 31)},
                   {QDate(2026, 12, 1), QDate(2026, 12, 10)}};
    for (const auto &period : periods) {
        SCOPED_TRACE(period.from.toString(Qt::ISODate).toStdString());
        values.DateFrom = period.from;
        values.DateTo = period.to;
        const TOrgReport report = BuildOrgReport(request());
        // The second report ends on the day before the period, so its closings must equal the
        // openings of the first. The dates are changed after the first report is finished, because
        // the requests point at the same values.
        values.DateFrom = QDate(2020, 1, 1);
        values.DateTo = period.from.addDays(-1);
        const TOrgReport before = BuildOrgReport(request());
        double totalNet = 0;
        QStringList order;
        for (const QString &code : codes + QStringList{QStringLiteral("ONLYDEBT")}) {
            // The report holds codes in upper case, so "a-1" is looked up as "A-1", whereas
            // expected() needs the code as it was stored.
            const QString key = code.toUpper();
            const TOrgReportRow *row = orgRow(report, key);
            const double closing = expected(code, period.to);
            const double opening = expected(code, period.from.addDays(-1));
            // A missing row is right only if both the opening and the closing come to zero.
            if (!row) {
                EXPECT_NEAR(closing, 0, 0.005) << code.toStdString();
                EXPECT_NEAR(opening, 0, 0.005) << code.toStdString();
                continue;
            }
            EXPECT_NEAR(net(*row), closing, 0.005) << code.toStdString();
            EXPECT_NEAR(net(*row, false), opening, 0.005) << code.toStdString();
            const TOrgReportRow *earlier = orgRow(before, key);
            // An organisation without a row in the earlier report counts as having had no balance.
            EXPECT_NEAR(earlier ? net(*earlier) : 0, net(*row, false), 0.005) << code.toStdString();
            totalNet += net(*row);
        }
        // The rows stand in the program's order of codes, whatever the server's collation.
        QString last;
        for (const TOrgReportRow &r : report.rows)
            if (r.indic == QStringLiteral("яя")) {
                // Strictly rising order also rules out two rows for one code, which would appear
                // if groups of the server were left unmerged.
                EXPECT_LT(CompareCodes(last, r.code), 0) << last.toStdString() << " " << r.code.toStdString();
                last = r.code;
            }
        ASSERT_GE(report.rows.size(), 2);
        // The report ends with a separator, the grand total and the row of the separate debt and
        // overpayment sums, so the grand total is the last row but one.
        const TOrgReportRow &total = report.rows[report.rows.size() - 2];
        EXPECT_EQ(total.name, QStringLiteral("ИТОГО ПО ВСЕМ ОРГАНИЗАЦИЯМ"));
        EXPECT_NEAR(net(total), totalNet, 0.01);
        const TOrgReportRow &pair = report.rows.back();
        EXPECT_EQ(pair.code, QStringLiteral("Долг и переплата"));
        // This row adds up debts and overpayments without netting them between organisations, so
        // both sides may be filled; their difference must still be the net total.
        EXPECT_NEAR(pair.v[OrgKonDolg] - pair.v[OrgKonPereplata], totalNet, 0.01);
        EXPECT_TRUE(orgRow(report, QStringLiteral("ONLYDEBT")));
        EXPECT_TRUE(orgRow(report, QStringLiteral("B4"))); // under its code, without a partner row
    }

    // Over all dates both ways of counting payments come to the same closings.
    values.DateFrom = QDate(2020, 1, 1);
    // The range reaches past the latest generated payment in January 2027. A shorter one would cut
    // off payments in the count by date but not in the count by documents, and the closings would
    // differ.
    values.DateTo = QDate(2027, 12, 31);
    const TOrgReport byDocuments = BuildOrgReport(request());
    options.paidByDate = 1;
    const TOrgReport byDates = BuildOrgReport(request());
    // Set back because the reports below are compared with payments counted by documents.
    options.paidByDate = 0;
    for (const QString &code : codes) {
        const TOrgReportRow *a = orgRow(byDocuments, code.toUpper());
        const TOrgReportRow *b = orgRow(byDates, code.toUpper());
        ASSERT_EQ(a != nullptr, b != nullptr) << code.toStdString();
        if (a) {
            EXPECT_NEAR(net(*a), net(*b), 0.005) << code.toStdString();
        }
    }

    // The goods mode comes to the same organisation totals.
    values.DateFrom = QDate(2026, 11, 1);
    values.DateTo = QDate(2026, 11, 30);
    const TOrgReport totals = BuildOrgReport(request());
    // Changes the fixture's options from here on, so the totals report must be built before it.
    ApplyGoodsMode(options, 1);
    const TOrgReport goods = BuildOrgReport(request());
    for (const TOrgReportRow &r : goods.rows) {
        // Keeps the total row of each organisation, whose marker is its code followed by "яя". The
        // grand total's rows carry other texts in the code column and are passed over.
        if (r.code != QStringLiteral("ИТОГО") || !r.indic.endsWith(QStringLiteral("яя")) || r.indic.size() < 3)
            continue;
        const QString code = r.indic.chopped(2);
        const TOrgReportRow *t = orgRow(totals, code);
        ASSERT_TRUE(t) << code.toStdString();
        // Compared exactly and over all values, not just the closing: both modes must reach
        // identical numbers.
        EXPECT_EQ(r.v, t->v) << code.toStdString();
    }
}

// The block of a counterparty in "Товары и итоги": its rows, their markers and order.
TEST_P(OrgReportTest, GoodsModeWritesTheMarkedBlockOfEachCounterparty)
{
    partner(QStringLiteral("A"), 1000);
    // Fifty lower-case letters make the difference visible between the header, which is
    // upper-cased throughout, and the total row, where only the first letter is raised.
    db().exec(QStringLiteral("UPDATE _PARTNER SET NAME_USER = :n WHERE N_USER = 'A'"), {{"n", QString(50, u'ы')}});
    partner(QStringLiteral("B"));
    // The lines go in out of order and with mixed case; the report must list X1 before x2.
    line({"Р", at(12, 5), "A", "x2", 2, 200, 0, 0});
    line({"Р", at(11, 5), "A", "X1", 1, 100, 0, 0});
    line({"Р", at(11, 5), "A", "Z0", 1, 100, 1, 100}); // fully paid before: nothing
    line({"П", at(12, 5), "B", "Y", 1, 50, 0, 0});
    payment(QStringLiteral("A"), at(12, 6), true, 30);
    ApplyGoodsMode(options, 1);
    const TOrgReport report = BuildOrgReport(request());
    QStringList got;
    for (const TOrgReportRow &r : report.rows)
        got << r.indic + QLatin1Char('|') + r.code;
    // Within a block the markers rise in character order: the header "!", the initial debt, the
    // payments, the goods "(", then "яю" for the separator and "яя" for the total. B has no
    // initial debt and no payments, so it lacks those two rows, and a blank row stands before its
    // header. Z0 is absent because it was settled before the period.
    const QStringList want{"A !|A",          "A \"|ДОЛГ", "A #| ПЛАТЕЖИ", "A (|X1", "A (|x2", "Aяю|" + QString(20, u'_'),
                           "Aяя|ИТОГО",      "B  |",      "B !|B",        "B (|Y",  "Bяю|" + QString(20, u'_'),
                           "Bяя|ИТОГО",      "яяяяяяяяяю|" + QString(20, u'_'), "яяяяяяяяяя|",
                           "яяяяяяяяяя|Долг и переплата"};
    EXPECT_EQ(got.join(u'\n').toStdString(), want.join(u'\n').toStdString());
    // 50 letters and 148 blanks make 198, and the two marker characters bring the name to 200.
    EXPECT_EQ(report.rows[0].name, QString(50, u'Ы') + QString(148, u' ') + QStringLiteral("!_"));
    // A name longer than 198 characters is cut so that the marker stays in its place.
    const QString longHeader = OrgHeaderName(QString(230, u'ы'));
    EXPECT_EQ(longHeader, QString(198, u'Ы') + QStringLiteral("!_"));
    // The blank row before a block is 200 characters wide as well, with its own mark in the last
    // place.
    EXPECT_EQ(report.rows[7].name, QString(199, u' ') + QLatin1Char('@'));
    EXPECT_EQ(report.rows[6].name, QStringLiteral("Ы") + QString(49, u'ы'));
    EXPECT_DOUBLE_EQ(report.rows[1].v[OrgKonDolg], 1000);
    EXPECT_DOUBLE_EQ(report.rows[2].v[OrgOplacheno], 30);
    EXPECT_DOUBLE_EQ(report.rows[3].v[OrgNachDolg], 100);
    EXPECT_DOUBLE_EQ(report.rows[6].v[OrgKonDolg], 1000 + 100 + 200 - 30);
    // Without names shown the grand total names itself in the code column.
    EXPECT_EQ(report.rows[13].name, QStringLiteral("ИТОГО ПО ВСЕМ ОРГАНИЗАЦИЯМ"));
    options.goodsName = false;
    EXPECT_EQ(BuildOrgReport(request()).rows.at(13).name, QStringLiteral("ПО ВСЕМ ОРГАНИЗАЦИЯМ"));
}

// Period closing runs hidden: ten decimals for the run only, no totals rows,
// and a database error reaches its caller.
TEST_P(OrgReportTest, PeriodClosingRunsWithTenDecimalsAndRaises)
{
    partner(QStringLiteral("A"));
    // More decimals than the usual two, so that the rounding of an ordinary run can be told from
    // the ten decimals of period closing.
    line({"Р", at(12, 5), "A", "X", 1, 100.123456789, 0, 0});
    for (int kind : {17, 18}) {
        const TOrgReport report = BuildOrgReport(request(kind));
        // The organisation's row stands alone: a hidden run leaves out the three closing rows that
        // an ordinary report has.
        ASSERT_EQ(report.rows.size(), 1);
        EXPECT_NEAR(report.rows[0].v[OrgKonDolg], 100.123456789, 1e-10);
        // The partner does have a control date, but a hidden run does not fill it in.
        EXPECT_FALSE(report.rows[0].controlDate.isValid());
        EXPECT_EQ(DecimalsSettings().Znak_drb, 2);
    }
    // An ordinary run right afterwards rounds to two decimals again, which shows that the ten did
    // not outlast the hidden runs.
    EXPECT_DOUBLE_EQ(orgRow(BuildOrgReport(request()), QStringLiteral("A"))->v[OrgKonDolg], 100.12);
    // With the table renamed the report's query fails. This comes last because no report could be
    // built afterwards.
    db().exec(QStringLiteral("ALTER TABLE SCL_MOVE RENAME TO SCL_MOVE_GONE"));
    EXPECT_THROW(BuildOrgReport(request(17)), mrl::db::SqlError);
    // The settings must be put back when the run ends in an exception too.
    EXPECT_EQ(DecimalsSettings().Znak_drb, 2);
}

// The result table: its fields, the rows and the layout of a run.
TEST_P(OrgReportTest, TheTableShowsTheColumnsTheOptionsAskFor)
{
    partner(QStringLiteral("A"));
    line({"Р", at(12, 5), "A", "X", 1, 100, 0, 0});
    const TOrgReport report = BuildOrgReport(request());
    mrl::data::DataSet table;
    CreateOrgReportFields(table);
    // With the rate 50 the closing debt of 100 converts to 2.
    FillOrgReportTable(table, report.rows, 50);
    // The row of A and the three closing rows.
    ASSERT_EQ(table.recordCount(), 4);
    // Nothing moves the table after it is filled, so these checks rely on its standing on the row
    // of A.
    EXPECT_DOUBLE_EQ(table.fieldByName(QStringLiteral("Dolg_Valut")).asFloat(), 2);
    EXPECT_EQ(table.fieldByName(QStringLiteral("KontrSrok")).value().toDate(), QDate(2027, 1, 15));
    // Switching the quantity off must hide KonDolgEdin and leave its sum KonDolg in place. Vozvrat
    // is hidden because returns is off by default.
    options.quantity = false;
    options.convertDebt = true;
    // Given in lower case on purpose: the label must show USD.
    options.currency = QStringLiteral("usd");
    ApplyOrgReportLayout(table, options, 50);
    EXPECT_FALSE(table.fieldByName(QStringLiteral("Org_Indic")).isVisible());
    EXPECT_FALSE(table.fieldByName(QStringLiteral("KonDolgEdin")).isVisible());
    EXPECT_TRUE(table.fieldByName(QStringLiteral("KonDolg")).isVisible());
    EXPECT_FALSE(table.fieldByName(QStringLiteral("Vozvrat")).isVisible());
    EXPECT_EQ(table.fieldByName(QStringLiteral("Dolg_Valut")).displayLabel(), QStringLiteral("Долг,USD"));
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Dolg_Valut")).isVisible());
    // convertDebt is still on, so it is the missing rate alone that hides the column.
    ApplyOrgReportLayout(table, options, 0); // no rate found
    EXPECT_FALSE(table.fieldByName(QStringLiteral("Dolg_Valut")).isVisible());
    // The mode turns the goods name and the article on, and the labels of the two text columns
    // have to follow.
    ApplyGoodsMode(options, 1);
    ApplyOrgReportLayout(table, options, 0);
    EXPECT_EQ(table.fieldByName(QStringLiteral("name_artic")).displayLabel(), QStringLiteral("Имя товара"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Cod_Artic")).displayLabel(), QStringLiteral("Артикул"));
}

// The tests above are parameterised, so they run only through this instantiation.
MAREL_DB_ENGINES(OrgReportTest);

} // namespace
} // namespace tvrx
