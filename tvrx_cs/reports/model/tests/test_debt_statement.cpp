// The statement of debts on both engines over a small company: an opening
// debt, a document paid before the period, a bill paid in it, undistributed
// rests of an incoming and an outgoing payment, a group below the threshold
// before a document of the period, a supplier's receipt; each filter state
// gives the whole statement written out by hand, and the debtors' sum less
// the overpayers' is the closing total.

#include "tvrx_cs/reports/model/DebtStatement.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Rows are stamped at ten in the morning, while the statement prints the day alone: debtAt(2026,
// 3, 5) is expected back as 05.03.2026.
QDateTime debtAt(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(10, 0));
}

// Fills one company in SetUp and keeps the filter state that the tests alter. Amounts in currency
// are written as a tenth of the rouble ones throughout, so a column read from the wrong field
// shows up as a factor of ten. googletest builds a new fixture for each test, so menu and values
// start afresh there, but not between the cases looped over inside one test.
class DebtStatementTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        // The type letter is what the cases pick by: К gives three partners, Т one, and Я none. A1
        // alone has an opening debt. XA holds the letter A, but not at its start, which is what
        // the prefix case is about. A null contact is stored as NULL rather than as an empty
        // string.
        const struct {
            const char *code, *name, *type, *contact;
            double debt;
        } partners[] = {{"A1", "Альфа", "К", "Опт", 100},
                        {"B2", "Бета", "К", "Розница", 0},
                        {"C3", "Гамма", "К", nullptr, 0},
                        {"D4", "Дельта", "Т", nullptr, 0},
                        {"XA", "Икс", "П", nullptr, 0}};
        for (const auto &p : partners)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, CP_2, DOLG, DOLGVALUT)"
                      " VALUES (:c, :n, :t, :cp, :d, :dv)",
                      {{"c", QString::fromUtf8(p.code)}, {"n", QString::fromUtf8(p.name)}, {"t", QString::fromUtf8(p.type)},
                       {"cp", p.contact ? QVariant(QString::fromUtf8(p.contact)) : QVariant()}, {"d", p.debt},
                       {"dv", p.debt / 10}});
        // The period under test is March 2026, so documents 1 and 5 lie before it and the others
        // inside. The accounting amount doesn't go into the document row but into a goods line,
        // and a zero there means no line at all. Document 5 is worth 0.001, which would print as
        // 0.00 and must not appear as a row.
        const struct {
            int id;
            const char *kind, *org;
            QDateTime date;
            int number;
            double sum, accounting;
        } docs[] = {{1, "Р", "A1", debtAt(2026, 2, 10), 101, 50, 40},
                    {2, "С", "A1", debtAt(2026, 3, 5), 102, 30, 0},
                    {5, "Р", "C3", debtAt(2026, 2, 20), 105, 0.001, 0},
                    {6, "Р", "C3", debtAt(2026, 3, 10), 106, 10, 8},
                    {7, "П", "D4", debtAt(2026, 3, 12), 107, 80, 60},
                    {8, "Р", "XA", debtAt(2026, 3, 15), 108, 5, 0}};
        int recno = 0;
        for (const auto &d : docs) {
            // All the flags share the one parameter :b and are false. ORGANIZNKL gets the same
            // text in every document, and no expected line contains that text alone: names must
            // come from the partner or from the filter.
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ORGANIZNKL, DATE_P_POR, N_PLAT_POR, SUM_POR,"
                      " SUM_VALUT, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                      " VALUES (:id, :k, :o, 'полное', :d, :n, :s, :sv, :b, :b, :b, :b, :b, :b, :b)",
                      {{"id", d.id}, {"k", QString::fromUtf8(d.kind)}, {"o", QString::fromUtf8(d.org)}, {"d", d.date},
                       {"n", d.number}, {"s", d.sum}, {"sv", d.sum / 10}, {"b", false}});
            // Documents 2, 5 and 8 stay without goods lines, so the statement also has to cope
            // with a document that has nothing to join to.
            if (d.accounting != 0)
                db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, SUM_PREDM, SUM_UCHET, SUM_UCVAL, STND_UCHET,"
                          " NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                          " VALUES (:r, :id, 'A', :s, :u, :uv, :b, :b, :b, :b, :b, :b)",
                          {{"r", ++recno}, {"id", d.id}, {"s", d.sum}, {"u", d.accounting}, {"uv", d.accounting / 10},
                           {"b", false}});
        }
        // Payments 11 and 12 are wholly spent on documents 1 and 2 and leave no rest. Payments 13
        // and 14 pay no document, so their whole sums, 20 in and 15 out, are rests. Here paysDoc
        // of 0 means that no document is paid.
        const struct {
            int id, number;
            const char *org, *name;
            QDateTime date;
            bool incoming;
            double rest;
            int paysDoc;
            double paid;
        } payments[] = {{11, 1, "A1", "Альфа", debtAt(2026, 2, 15), true, 0, 1, 50},
                        {12, 2, "A1", "Альфа", debtAt(2026, 3, 6), true, 0, 2, 30},
                        {13, 3, "B2", "Бета", debtAt(2026, 2, 1), true, 20, 0, 0},
                        {14, 4, "B2", "Бета", debtAt(2026, 2, 2), false, 15, 0, 0}};
        for (const auto &p : payments) {
            // The payment's sum is built as rest plus paid, so the two parts always add up to it:
            // 0 + 50 for payment 11, 20 + 0 for payment 13.
            db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, ORG_PREDM, L_NAME_POR, DATE_P_POR, TYPE_POR, NOT_NAL,"
                      " VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA, SUM_POR, NOTOVAROST, NOTOVARVAL)"
                      " VALUES (:id, :n, :o, :nm, :d, :in, :f, :f, :f, :f, :f, :s, :r, :rv)",
                      {{"id", p.id}, {"n", p.number}, {"o", QString::fromUtf8(p.org)}, {"nm", QString::fromUtf8(p.name)},
                       {"d", p.date}, {"in", p.incoming}, {"f", false}, {"s", p.rest + p.paid}, {"r", p.rest},
                       {"rv", p.rest / 10}});
            // A payment has at most one distribution line here, which is why its own id can serve
            // as RECNO without a clash.
            if (p.paysDoc)
                db().exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, SUM_PREDM, SUM_VALUT, DATE_PREDM,"
                          " STND_UCHET) VALUES (:r, :p, :n, 'A', :s, :sv, :d, :b)",
                          {{"r", p.id}, {"p", p.id}, {"n", p.paysDoc}, {"s", p.paid}, {"sv", p.paid / 10}, {"d", p.date},
                           {"b", false}});
        }
    }

    // The tests hand the addresses of these two members to TJournalFilterInputs, so a later change
    // to either is seen by the next load without filling the inputs again.
    TFilterMenuState menu;
    TOtborValues values;
};

QString debtNumber(double v)
{
    // Negative zero compares equal to zero but would print as -0.00, so it is replaced to keep the
    // expected text independent of the sign a subtraction leaves.
    return QString::number(v == 0 ? 0.0 : v, 'f', 2);
}

// Turns rows into text that can be compared with lines written by hand: date, label, then the
// eight amounts if the row has any. The row's kind and source are left out, so the tests check
// those separately.
QStringList debtLines(const QList<TDebtStatementRow> &rows)
{
    QStringList out;
    for (const TDebtStatementRow &r : rows) {
        QString line = r.datedoc + QLatin1Char('|') + r.ndoc;
        // Organisation headers and separators carry no amounts and end after the label, as in
        // "A1|Орг.Альфа" or " |".
        if (r.hasValues) {
            QStringList v;
            for (double x : r.values)
                v << debtNumber(x);
            line += QLatin1Char('|') + v.join(QLatin1Char(' '));
        }
        out << line;
    }
    return out;
}

// The closing rows are dated the day after the period's last day, hence 01.04.2026 for a period
// ending on 31 March. They are expected even when no organisation is found.
const char *const kGrandEmpty[] = {"01.04.2026|ИТОГО ПО ВСЕМ|0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
                                   "01.04.2026|ПО ВСЕМ ДОЛЖНИКАМ|0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
                                   "01.04.2026|ПО ВСЕМ ПЕРЕПЛАТИВШИМ|0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"};

// The amounts go in pairs, the second of each at the accounting price: start, shipped, paid,
// closing. Closing is start plus shipped less paid: overall 95 + 10 - 30 = 75. The debtors' row
// adds the positive closings, 70 + 10 = 80, and the overpayers' row takes the negative one, -5,
// without its sign.
const QStringList kMarchBuyers = {
    "A1|Орг.Альфа",
    // The opening debt: its empty date, its label after a blank, DOLG as the start.
    "01.01.1900| Долг на начало|100.00 0.00 0.00 0.00 0.00 0.00 100.00 0.00",
    // Document 1, before the period and paid before it, is gone; the bill
    // ships nothing but its payment lowers the debt.
    "05.03.2026|С 102|0.00 0.00 0.00 0.00 30.00 0.00 -30.00 0.00",
    "Итого|Альфа|100.00 0.00 0.00 0.00 30.00 0.00 70.00 0.00",
    " |",
    "B2|Орг.Бета",
    // Rests before the period: incoming lowers the start, outgoing raises it.
    "01.02.2026|ПлПрх 3|-20.00 0.00 0.00 0.00 0.00 0.00 -20.00 0.00",
    "02.02.2026|ПлРсх 4|15.00 0.00 0.00 0.00 0.00 0.00 15.00 0.00",
    "Итого|Бета|-5.00 0.00 0.00 0.00 0.00 0.00 -5.00 0.00",
    " |",
    "C3|Орг.Гамма",
    // 0.001 before the period is neither shown nor totalled, but separates.
    "__________|__________________________________________________",
    "10.03.2026|Р 106|0.00 0.00 10.00 8.00 0.00 0.00 10.00 8.00",
    "Итого|Гамма|0.00 0.00 10.00 8.00 0.00 0.00 10.00 8.00",
    " |",
    "01.04.2026|ИТОГО ПО ВСЕМ|95.00 0.00 10.00 8.00 30.00 0.00 75.00 8.00",
    "01.04.2026|ПО ВСЕМ ДОЛЖНИКАМ|0.00 0.00 0.00 0.00 0.00 0.00 80.00 8.00",
    "01.04.2026|ПО ВСЕМ ПЕРЕПЛАТИВШИМ|0.00 0.00 0.00 0.00 0.00 0.00 5.00 0.00",
};

// Runs the whole path for each case: load the query rows, look up the contact types, fold, print.
// Lines are compared in order as one text, so a missing, extra or misplaced row fails too.
TEST_P(DebtStatementTest, EachFilterStateGivesItsStatement)
{
    values.DateFrom = QDate(2026, 3, 1);
    values.DateTo = QDate(2026, 3, 31);
    const QStringList empty(std::begin(kGrandEmpty), std::end(kGrandEmpty));
    // A null org means no organisation filter, and a null caption means that the caption isn't
    // checked. With the range off, the values still hold the March dates: the totals stay dated
    // 01.04.2026 and document 101 stands in the start columns, while the rests of Бета move from
    // start to paid as 20 and -15.
    const struct {
        const char *what;
        bool range;
        const char *type;
        const char *org; // the organisation filter: "=code" exact, "^code" by prefix
        bool currency;
        const char *currencyCode;
        QStringList expected;
        const char *caption;
    } cases[] = {
        {"March, buyers", true, "К", nullptr, false, "", kMarchBuyers,
         "Ведомость задолженности по типу орг.\"Покупатели\"  по документам,за март"},
        {"currency without a code: rouble amounts", true, "К", nullptr, true, "", kMarchBuyers,
         "Ведомость задолженности по типу орг.\"Покупатели\" в валюте  по документам,за март"},
        {"currency with a code: every amount in currency", true, "К", nullptr, true, "USD",
         {"A1|Орг.Альфа", "01.01.1900| Долг на начало|10.00 0.00 0.00 0.00 0.00 0.00 10.00 0.00",
          "05.03.2026|С 102|0.00 0.00 0.00 0.00 3.00 0.00 -3.00 0.00",
          "Итого|Альфа|10.00 0.00 0.00 0.00 3.00 0.00 7.00 0.00", " |", "B2|Орг.Бета",
          "01.02.2026|ПлПрх 3|-2.00 0.00 0.00 0.00 0.00 0.00 -2.00 0.00",
          "02.02.2026|ПлРсх 4|1.50 0.00 0.00 0.00 0.00 0.00 1.50 0.00",
          "Итого|Бета|-0.50 0.00 0.00 0.00 0.00 0.00 -0.50 0.00", " |", "C3|Орг.Гамма",
          "__________|__________________________________________________",
          "10.03.2026|Р 106|0.00 0.00 1.00 0.80 0.00 0.00 1.00 0.80",
          "Итого|Гамма|0.00 0.00 1.00 0.80 0.00 0.00 1.00 0.80", " |",
          "01.04.2026|ИТОГО ПО ВСЕМ|9.50 0.00 1.00 0.80 3.00 0.00 7.50 0.80",
          "01.04.2026|ПО ВСЕМ ДОЛЖНИКАМ|0.00 0.00 0.00 0.00 0.00 0.00 8.00 0.80",
          "01.04.2026|ПО ВСЕМ ПЕРЕПЛАТИВШИМ|0.00 0.00 0.00 0.00 0.00 0.00 0.50 0.00"},
         "Ведомость задолженности по типу орг.\"Покупатели\" в валюте  по документам,за март"},
        {"no date range: every document is listed", false, "К", nullptr, false, "",
         {"A1|Орг.Альфа",
          "01.01.1900| Долг на начало|100.00 0.00 0.00 0.00 0.00 0.00 100.00 0.00",
          "10.02.2026|Р 101|50.00 40.00 0.00 0.00 50.00 40.00 0.00 0.00",
          "05.03.2026|С 102|0.00 0.00 0.00 0.00 30.00 0.00 -30.00 0.00",
          "Итого|Альфа|150.00 40.00 0.00 0.00 80.00 40.00 70.00 0.00", " |", "B2|Орг.Бета",
          "01.02.2026|ПлПрх 3|0.00 0.00 0.00 0.00 20.00 0.00 -20.00 0.00",
          "02.02.2026|ПлРсх 4|0.00 0.00 0.00 0.00 -15.00 0.00 15.00 0.00",
          "Итого|Бета|0.00 0.00 0.00 0.00 5.00 0.00 -5.00 0.00", " |", "C3|Орг.Гамма",
          "10.03.2026|Р 106|0.00 0.00 10.00 8.00 0.00 0.00 10.00 8.00",
          "Итого|Гамма|0.00 0.00 10.00 8.00 0.00 0.00 10.00 8.00", " |",
          "01.04.2026|ИТОГО ПО ВСЕМ|150.00 40.00 10.00 8.00 85.00 40.00 75.00 8.00",
          "01.04.2026|ПО ВСЕМ ДОЛЖНИКАМ|0.00 0.00 0.00 0.00 0.00 0.00 80.00 8.00",
          "01.04.2026|ПО ВСЕМ ПЕРЕПЛАТИВШИМ|0.00 0.00 0.00 0.00 0.00 0.00 5.00 0.00"},
         "Ведомость задолженности по типу орг.\"Покупатели\"  по документам"},
        {"suppliers: a receipt is owed by us", true, "Т", nullptr, false, "",
         {"D4|Орг.Дельта", "12.03.2026|П 107|0.00 0.00 -80.00 -60.00 0.00 0.00 -80.00 -60.00",
          "Итого|Дельта|0.00 0.00 -80.00 -60.00 0.00 0.00 -80.00 -60.00", " |",
          "01.04.2026|ИТОГО ПО ВСЕМ|0.00 0.00 -80.00 -60.00 0.00 0.00 -80.00 -60.00",
          "01.04.2026|ПО ВСЕМ ДОЛЖНИКАМ|0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
          "01.04.2026|ПО ВСЕМ ПЕРЕПЛАТИВШИМ|0.00 0.00 0.00 0.00 0.00 0.00 80.00 60.00"},
         nullptr},
        {"an empty query still has the grand totals", true, "Я", nullptr, false, "", empty, nullptr},
        {"an organisation by prefix: no code that only holds it", true, "К", "^A", false, "",
         {"A1|Орг.Альфа", "01.01.1900| Долг на начало|100.00 0.00 0.00 0.00 0.00 0.00 100.00 0.00",
          "05.03.2026|С 102|0.00 0.00 0.00 0.00 30.00 0.00 -30.00 0.00",
          "Итого|Альфа|100.00 0.00 0.00 0.00 30.00 0.00 70.00 0.00", " |",
          "01.04.2026|ИТОГО ПО ВСЕМ|100.00 0.00 0.00 0.00 30.00 0.00 70.00 0.00",
          "01.04.2026|ПО ВСЕМ ДОЛЖНИКАМ|0.00 0.00 0.00 0.00 0.00 0.00 70.00 0.00",
          "01.04.2026|ПО ВСЕМ ПЕРЕПЛАТИВШИМ|0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
         "Ведомость задолженности организации =нач(A) по документам,за март"},
        {"an exact organisation: no header, no grand totals, the filter's name", true, "К", "=C3", false, "",
         {"__________|__________________________________________________",
          "10.03.2026|Р 106|0.00 0.00 10.00 8.00 0.00 0.00 10.00 8.00",
          "Итого|ООО Гамма полное|0.00 0.00 10.00 8.00 0.00 0.00 10.00 8.00", " |"},
         "Ведомость задолженности организации =(C3) по документам,за март"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The menu and values outlive each pass, so every setting a case depends on is written
        // again, the off states included; otherwise the case without a range would leave N66 off
        // for those after it.
        menu.SetEnabled(QStringLiteral("N66"), c.range);
        const QString org = c.org ? QString::fromUtf8(c.org) : QString();
        menu.SetChecked(QStringLiteral("N38"), !org.isEmpty());
        values.OrgExact = org.startsWith(QLatin1Char('='));
        values.OrgPrefix = org.startsWith(QLatin1Char('^'));
        // Drops the leading mark, so "=C3" gives C3 and "^A" gives A; an empty org stays empty.
        values.OrgCode = org.mid(1);
        // Set in every case, yet expected only in the total row of the exact organisation; the
        // other cases would show it if the filter's name were used too widely.
        values.OrgName = QStringLiteral("ООО Гамма полное");
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
        TDebtStatementOptions o;
        o.orgType = QString::fromUtf8(c.type);
        o.orgTypeCaption = QStringLiteral("Покупатели");
        o.currency = c.currency;
        o.currencyCode = QString::fromLatin1(c.currencyCode);
        const QList<TDebtQueryRow> read = LoadDebtStatement(db(), in, o);
        const QList<TDebtStatementRow> rows =
            FoldDebtStatement(read, o, DebtStatementPeriod(in), LoadDebtContactTypes(db(), read));
        EXPECT_EQ(debtLines(rows).join(QLatin1Char('\n')).toStdString(), c.expected.join(QLatin1Char('\n')).toStdString());
        if (c.caption) {
            // The period text is passed in every case, but the caption without a date range must
            // leave it out.
            EXPECT_EQ(DebtStatementCaption(in, o, QStringLiteral("за март")).toStdString(), c.caption);
        }
        // Debtors less overpayers is the closing total, at both prices.
        if (rows.size() >= 3 && rows.last().kind == TDebtRowKind::Overpayers) {
            // Relies on the order of the last three rows: all, debtors, overpayers. The exact
            // organisation ends with a separator instead, so the kind check passes it by. For
            // suppliers the sum is 0 - 80 = -80, which shows that overpayers are held as positive
            // amounts.
            const auto &grand = rows[rows.size() - 3].values, &debtors = rows[rows.size() - 2].values,
                       &over = rows.last().values;
            EXPECT_NEAR(debtors[DebtKon] - over[DebtKon], grand[DebtKon], 1e-9);
            EXPECT_NEAR(debtors[DebtKonUchet] - over[DebtKonUchet], grand[DebtKonUchet], 1e-9);
        }
    }
}

// Both folds take the same loaded rows and contact types, so any difference between them comes
// from onlyTotals alone.
TEST_P(DebtStatementTest, TheOrganisationRowsCarryTheContactTypeAndOnlyTotalsFoldThem)
{
    values.DateFrom = QDate(2026, 3, 1);
    values.DateTo = QDate(2026, 3, 31);
    menu.SetEnabled(QStringLiteral("N66"), true);
    TJournalFilterInputs in;
    in.dialect = &db().dialect();
    in.menu = &menu;
    in.values = &values;
    in.allWarehouses = true;
    TDebtStatementOptions o;
    o.orgType = QStringLiteral("К");
    const QList<TDebtQueryRow> read = LoadDebtStatement(db(), in, o);
    const QHash<QString, QString> contacts = LoadDebtContactTypes(db(), read);
    const QList<TDebtStatementRow> detailed = FoldDebtStatement(read, o, DebtStatementPeriod(in), contacts);
    ASSERT_FALSE(detailed.isEmpty());
    // The first row is the header of A1, and its source is the partner's CP_2.
    EXPECT_EQ(detailed[0].source.toStdString(), "Опт");
    o.onlyTotals = true;
    const QList<TDebtStatementRow> totals = FoldDebtStatement(read, o, DebtStatementPeriod(in), contacts);
    // Each organisation shrinks to its total line, with the code where the date stood and the
    // plain name as the label. Headers, documents and separators go, the mark for the 0.001
    // document among them, while the amounts and the three closing rows match the detailed
    // statement.
    EXPECT_EQ(debtLines(totals).join(QLatin1Char('\n')).toStdString(),
              QStringList({"A1|Альфа|100.00 0.00 0.00 0.00 30.00 0.00 70.00 0.00",
                           "B2|Бета|-5.00 0.00 0.00 0.00 0.00 0.00 -5.00 0.00",
                           "C3|Гамма|0.00 0.00 10.00 8.00 0.00 0.00 10.00 8.00",
                           "01.04.2026|ИТОГО ПО ВСЕМ|95.00 0.00 10.00 8.00 30.00 0.00 75.00 8.00",
                           "01.04.2026|ПО ВСЕМ ДОЛЖНИКАМ|0.00 0.00 0.00 0.00 0.00 0.00 80.00 8.00",
                           "01.04.2026|ПО ВСЕМ ПЕРЕПЛАТИВШИМ|0.00 0.00 0.00 0.00 0.00 0.00 5.00 0.00"})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // With the headers gone, the contact type has to be carried by the total line itself; index 1
    // is B2.
    EXPECT_EQ(totals[1].source.toStdString(), "Розница");
}

// The TEST_P bodies above run only once their suite is instantiated, which this line does for the
// database engines.
MAREL_DB_ENGINES(DebtStatementTest);

} // namespace
