// Settlements with organisations by documents on both engines over a small
// company: two buyers with an opening debt, invoices, a receipt and payments
// by bank and in cash, a supplier, a code with a payment but no
// organisation row. Each organisation's total is its history's closing row,
// the totals add up to the grand total, and the organisation list follows
// the type and the filter.

#include "tvrx_cs/reports/model/SettlementsByDocuments.h"

#include "server/ProcedureRegistry.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/data/DataSet.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Each test gets a newly filled company. The organisation list takes its period from the journal
// inputs and the histories take theirs from the context, so SetUp writes the same dates to both.
class SettlementsByDocumentsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        // A1 starts with a debt of 100, which has to appear in its opening row. Q4 is there to be
        // left out of the list.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG) VALUES ('A1', 'Альфа', 'К', 100),"
                  " ('B2', 'Бета', 'К', 0), ('S3', 'Поставщик', 'Т', 0), ('Q4', 'Тихий', 'К', 0)");
        // B2's invoice of 20 February lies before the period, so its 300 reach the report through
        // the opening balance and not as a movement.
        const struct {
            int id;
            const char *kind, *org;
            QDate date;
            double sum;
        } docs[] = {{1, "Р", "A1", {2026, 3, 2}, 500}, {2, "П", "A1", {2026, 3, 4}, 80}, {3, "Р", "B2", {2026, 2, 20}, 300},
                    {4, "Р", "B2", {2026, 3, 10}, 200}, {5, "П", "S3", {2026, 3, 12}, 700}};
        for (const auto &d : docs) {
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, N_PLAT_POR, SUM_POR) VALUES (:u, :k, :d, :o, :u, :s)",
                      {{"u", d.id}, {"k", QString::fromUtf8(d.kind)}, {"d", d.date}, {"o", d.org}, {"s", d.sum}});
            // Every document gets a single goods line that carries its whole sum, so header and
            // lines agree.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, TYPDOCM_PR, DATE_PREDM, ORG_PREDM, SUM_PREDM,"
                      " KOLC_PREDM) VALUES (:u, 1, 'T', :k, :d, :o, :s, 1)",
                      {{"u", d.id}, {"k", QString::fromUtf8(d.kind)}, {"d", d.date}, {"o", d.org}, {"s", d.sum}});
        }
        // The last member is the invoice a payment is set against, 0 for none. Invoice 1 is paid
        // twice, 300 by bank and 150 in cash.
        const struct {
            int id;
            const char *org;
            QDate date;
            bool bank;
            double sum;
            int doc;
        } pays[] = {{11, "A1", {2026, 3, 5}, true, 300, 1}, {12, "A1", {2026, 3, 20}, false, 150, 1},
                    {13, "B2", {2026, 3, 1}, true, 300, 3}, {14, "ZZ", {2026, 3, 3}, false, 40, 0}};
        for (const auto &p : pays) {
            db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE,"
                      " OTMETKA, ORG_PREDM, DATE_P_POR, SUM_POR) VALUES (:u, :u, :t, :b, :f, :f, :f, :f, :o, :d, :s)",
                      {{"u", p.id}, {"t", true}, {"b", p.bank}, {"f", false}, {"o", p.org}, {"d", p.date}, {"s", p.sum}});
            // Only a payment set against an invoice gets an allocation line; ZZ's 40 has none and
            // counts for the organisation alone.
            if (p.doc)
                db().exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, SUM_PREDM, DATE_PREDM)"
                          " VALUES (:u, :u, :n, 'T', :s, :d)",
                          {{"u", p.id}, {"n", p.doc}, {"s", p.sum}, {"d", p.date}});
        }
        values.DateFrom = QDate(2026, 3, 1);
        values.DateTo = QDate(2026, 3, 31);
        menu.SetEnabled(QStringLiteral("N66"), true);
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
        // LoadSettlementHistories is given this context and not the journal inputs, so the period
        // has to be set here as well. Were the two to differ, the list and the histories would
        // cover different days.
        context.filter.dates = true;
        context.filter.from = values.DateFrom;
        context.filter.to = values.DateTo;
    }

    // Lists the chosen organisations as "code=name" in the order they are loaded. ZZ has no name
    // of its own and comes out as "ZZ=ZZ".
    QStringList codes(const TSettlementOrgChoice &c)
    {
        QStringList out;
        for (const TSettlementOrg &o : LoadSettlementOrgs(db(), in, c))
            out << o.code + QLatin1Char('=') + o.name;
        return out;
    }

    TFilterMenuState menu;
    TOtborValues values;
    TJournalFilterInputs in;
    TDebtHistoryContext context;
};

// Finds the column by its name in SettlementFields, whose order is the order of the values in a
// row. A null value reads as 0, so a test for an empty cell has to look at the variant itself.
double cell(const QVariantList &row, const char *field)
{
    const QList<TSettlementField> fields = SettlementFields();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].name == QLatin1String(field))
            return row.value(i).toDouble();
    // A misspelt field name fails the test here; the 0 returned alone could pass for a real sum.
    ADD_FAILURE() << "no field " << field;
    return 0;
}

// Finds the column in the same way as cell does and returns its text; a null value gives an empty
// string.
QString text(const QVariantList &row, const char *field)
{
    const QList<TSettlementField> fields = SettlementFields();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].name == QLatin1String(field))
            return row.value(i).toString();
    return {};
}

TEST_P(SettlementsByDocumentsTest, TheOrganisationListFollowsTheTypeAndTheFilter)
{
    // A null org leaves the organisation filter N38 unchecked. The code with a quote must simply
    // match nothing, which shows that it does not break the query.
    const struct {
        const char *what;
        int item;
        const char *letter, *org;
        QStringList expected;
    } cases[] = {
        // Q4 has neither debt nor documents; ZZ no organisation row.
        {"all types", 0, "", nullptr, {"A1=Альфа", "B2=Бета", "S3=Поставщик", "ZZ=ZZ"}},
        {"buyers", 4, "К", nullptr, {"A1=Альфа", "B2=Бета"}},
        {"suppliers", 3, "Т", nullptr, {"S3=Поставщик"}},
        {"all, one organisation", 0, "", "B2", {"B2=Бета"}},
        {"a quote in the filter", 0, "", "B'", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Menu and values belong to the fixture and last through the loop, so both are set again
        // for each case; otherwise "B2" would stay on in the next one.
        menu.SetChecked(QStringLiteral("N38"), c.org != nullptr);
        values.OrgCode = c.org ? QString::fromUtf8(c.org) : QString();
        // Joined into one std::string so that a failure prints both lists in readable form.
        EXPECT_EQ(codes({c.item, QString::fromUtf8(c.letter)}).join(' ').toStdString(), c.expected.join(' ').toStdString());
    }
}

// Checks the report at three levels: each history against a separate load of the same
// organisation, each organisation's total against that load's closing balance, and the grand total
// against the sums of the rows above it.
TEST_P(SettlementsByDocumentsTest, EachTotalIsItsHistorysClosingRowAndTheTotalsAddUp)
{
    const QList<TSettlementOrg> orgs = LoadSettlementOrgs(db(), in, {0, QString()});
    TDebtHistoryArgs args;
    TSettlementReport report(false);
    QMap<QString, double> closing;
    // A name's position in this list is also its column in the history rows, which the comparison
    // below relies on.
    const QStringList fields = DebtHistoryFieldNames();
    const QStringList leftOut{"DIR_SCLAD", "NAME_SCLAD", "SUM_VAL",    "SUM_ROZN", "SALDO_VAL",  "RSH_VAL",
                              "PRH_VAL",   "CURS",       "SALDO_ROZN", "RSH_ROZN", "PRH_ROZN"};
    int calls = 0;
    // The callback runs once per organisation with its loaded history, and returning true asks for
    // the next. The args passed in keep their defaults; code and document mode are set by hand
    // only for the separate load.
    LoadSettlementHistories(db(), orgs, args, context, [&](const TSettlementOrg &o, TDebtHistoryTable &h) {
        ++calls;
        report.AddOrganisation(o, h);
        // The same organisation alone, as the history window loads it.
        TDebtHistoryTable own;
        TDebtHistoryArgs a;
        a.orgCode = o.code;
        a.documentMode = true;
        own.Load(db(), a, context);
        // Taken from the separate load and not from h, so the totals checked later do not rest on
        // the history the report itself was built from.
        closing[o.code] = own.totals().saldo;
        EXPECT_DOUBLE_EQ(h.totals().saldo, own.totals().saldo) << o.code.toStdString();
        // The report reads the rows the window shows, value for value, but
        // for the warehouse, the currency and retail sums and what the fold
        // makes of them, which its call leaves out.
        EXPECT_EQ(own.display().rowCount(), int(own.rows().size()));
        const std::vector<QVariantList> mine = h.rows(), shown = own.rows();
        // An ASSERT cannot be used in a lambda that returns a value, so a difference in size does
        // not stop the run. The loop therefore goes only up to the shorter list and never indexes
        // past its end.
        EXPECT_EQ(mine.size(), shown.size()) << o.code.toStdString();
        for (size_t i = 0; i < std::min(mine.size(), shown.size()); ++i)
            for (int f = 0; f < fields.size(); ++f)
                if (!leftOut.contains(fields[f]))
                    EXPECT_EQ(mine[i].value(f), shown[i].value(f))
                        << o.code.toStdString() << ", row " << i << ", " << fields[f].toStdString();
        return true;
    });
    report.Finish(false);
    // A1, B2, S3 and ZZ; Q4 is not in the list.
    EXPECT_EQ(calls, 4);
    const QList<QVariantList> &rows = report.rows();
    double opening = 0, end = 0, shipped = 0, bank = 0, cash = 0;
    QMap<QString, double> totals;
    QString current;
    for (const QVariantList &r : rows) {
        const QString ndoc = text(r, "Ndoc");
        // Opening debts are gathered from the opening rows, because an organisation's total row
        // does not show them.
        if (ndoc == QStringLiteral("НА НАЧАЛО"))
            opening += cell(r, "DolgNach");
        if (ndoc == QStringLiteral("ИТОГО ПО ОРГАНИЗАЦИИ")) {
            totals[text(r, "NameOrgnz")] = cell(r, "DolgKon");
            // The total row of an organisation carries the closing debt in both debt columns. The
            // grand total differs: its DolgNach is the sum of the opening debts, as checked below.
            EXPECT_DOUBLE_EQ(cell(r, "DolgNach"), cell(r, "DolgKon"));
            end += cell(r, "DolgKon");
            shipped += cell(r, "SumRashod");
            bank += cell(r, "SumBank");
            cash += cell(r, "SumKass");
        }
    }
    EXPECT_DOUBLE_EQ(totals.value("Альфа"), closing.value("A1"));
    EXPECT_DOUBLE_EQ(totals.value("Бета"), closing.value("B2"));
    // A1: 100 + 500 - 80 - 300 - 150; B2: 300 before March, 200 in it, 300 paid.
    EXPECT_DOUBLE_EQ(closing.value("A1"), 70);
    EXPECT_DOUBLE_EQ(closing.value("B2"), 200);
    // Finish appends the grand total after all organisations, so it is the last row.
    const QVariantList &grand = rows.last();
    EXPECT_EQ(text(grand, "Ndoc").toStdString(), "ИТОГО ПО ВСЕМ ОРГАНИЗАЦИЯМ");
    EXPECT_DOUBLE_EQ(cell(grand, "DolgNach"), opening);
    EXPECT_DOUBLE_EQ(cell(grand, "DolgKon"), end);
    EXPECT_DOUBLE_EQ(cell(grand, "SumRashod"), shipped);
    EXPECT_DOUBLE_EQ(cell(grand, "SumBank"), bank);
    EXPECT_DOUBLE_EQ(cell(grand, "SumKass"), cash);

    // A1's invoice: paid 300 by bank and 150 in cash, 50 left; the cash
    // payment row carries no VAT and its debt on the document is -150.
    bool invoice = false, cashPayment = false;
    for (const QVariantList &r : rows) {
        if (text(r, "NameOrgnz") != QStringLiteral("Альфа"))
            continue;
        if (text(r, "TypeDoc") == QStringLiteral("Р")) {
            invoice = true;
            // 500 - 300 - 150 = 50. The receipt of 80 lowers what A1 owes as a whole but not what
            // is left on this invoice: 100 + 50 - 80 gives the closing 70.
            EXPECT_DOUBLE_EQ(cell(r, "Dolg_Po_Doc"), 50);
            EXPECT_DOUBLE_EQ(cell(r, "VSEGO_OPL_PO_NAKL"), 450);
        }
        if (text(r, "TypeDoc") == QStringLiteral("ПО")) {
            cashPayment = true;
            // Read by position, as cell would turn a null into 0 and hide the difference between
            // no VAT figure and a zero one. The 7 has to follow any change in the order of
            // SettlementFields.
            EXPECT_TRUE(r.value(7).isNull()); // SumMinusNDS
            EXPECT_DOUBLE_EQ(cell(r, "SumKass"), 150);
        }
    }
    // Without these flags the loop would pass even if neither row were in the report.
    EXPECT_TRUE(invoice);
    EXPECT_TRUE(cashPayment);
}

TEST_P(SettlementsByDocumentsTest, AnExactOrganisationHasNoSpacersNorGrandTotalAndAStopEndsBetweenOrganisations)
{
    TSettlementReport exact(true);
    LoadSettlementHistories(db(), {{"A1", "Альфа"}}, {}, context, [&](const TSettlementOrg &o, TDebtHistoryTable &h) {
        exact.AddOrganisation(o, h);
        return true;
    });
    exact.Finish(false);
    // Stops the test here on an empty report, since last() needs at least one row.
    ASSERT_FALSE(exact.rows().isEmpty());
    EXPECT_EQ(text(exact.rows().last(), "Ndoc").toStdString(), "ИТОГО ПО ОРГАНИЗАЦИИ");

    TSettlementReport stopped(false);
    int seen = 0;
    LoadSettlementHistories(db(), LoadSettlementOrgs(db(), in, {0, QString()}), {}, context,
                            [&](const TSettlementOrg &o, TDebtHistoryTable &h) {
                                stopped.AddOrganisation(o, h);
                                // The organisation is added before the answer is given, so the one
                                // that stops the run is still in the report: the first call
                                // returns true, the second false, and a third must not come.
                                return ++seen < 2;
                            });
    // Finish(true) marks the run as stopped, and the grand total is left out, as it would cover
    // only some of the organisations.
    stopped.Finish(true);
    EXPECT_EQ(seen, 2);
    EXPECT_NE(text(stopped.rows().last(), "Ndoc").toStdString(), "ИТОГО ПО ВСЕМ ОРГАНИЗАЦИЯМ");

    // No organisation: the grand total alone, zeros.
    TSettlementReport none(false);
    none.Finish(false);
    ASSERT_EQ(none.rows().size(), 1);
    EXPECT_DOUBLE_EQ(cell(none.rows()[0], "DolgKon"), 0);
}

MAREL_DB_ENGINES(SettlementsByDocumentsTest);

// The report's days are written "dd.MM.yyyy" as Qt writes them: two-digit
// day and month, the year in four digits even below 1000, and years
// beyond four digits or before the first as Qt gives them.
TEST(SettlementReportDays, DaysAreWrittenAsQtWritesThem)
{
    // Each date is also used with one day added, which crosses further edges: 999-12-31 becomes
    // 1000-01-01, 1900-02-28 becomes 1 March as 1900 is no leap year, and 9999-12-31 moves into a
    // five-digit year.
    const QDate days[] = {{5, 1, 2},      {999, 12, 31}, {1900, 2, 28}, {2024, 1, 1}, {2024, 2, 29},
                          {2024, 12, 31}, {9999, 12, 31}, {10000, 1, 1}, {-44, 3, 15}};
    // The history is folded from a table built by hand, so this test needs no database and can use
    // any year. The values of a row must stand in the order of the field names.
    mrl::db::ResultTable result;
    result.fields = {"DATE_P_POR", "TYPE_DOC", "N_PLAT_POR", "UNICUM", "SUM_POR", "SCH_DATE"};
    int n = 0;
    for (const QDate &d : days) {
        ++n;
        // The document number is the date's position plus one, by which the loop below finds the
        // date that a report row came from.
        result.rows.push_back({d, QStringLiteral("Р"), QString::number(n), n, 10.0, d.addDays(1)});
    }
    result.rows.push_back({QVariant(), QString(), QString(), QVariant(), 0.0, QVariant()}); // the opening row
    TDebtHistoryTable history;
    TDebtHistoryArgs args;
    args.documentMode = true;
    TDebtHistoryContext context;
    // A fixed day keeps the result the same whenever the test is run.
    context.today = QDate(2026, 1, 1);
    history.FoldRows(result, args, context);
    TSettlementReport report(true);
    report.AddOrganisation({"A1", "Альфа"}, history);
    int seen = 0;
    for (const QVariantList &r : report.rows()) {
        bool ok = false;
        const int i = text(r, "Ndoc").toInt(&ok) - 1;
        // Opening and total rows have no numeric Ndoc. For them toInt gives 0, so i is -1, and
        // they have to be passed over before the range checks.
        if (!ok || text(r, "TypeDoc") != QStringLiteral("Р"))
            continue;
        ASSERT_GE(i, 0);
        ASSERT_LT(i, int(std::size(days)));
        ++seen;
        // The expected text comes from Qt itself, so five-digit and negative years need no
        // hand-written form.
        EXPECT_EQ(text(r, "DateDoc").toStdString(), days[i].toString(QStringLiteral("dd.MM.yyyy")).toStdString());
        EXPECT_EQ(text(r, "SCH_DATE").toStdString(), days[i].addDays(1).toString(QStringLiteral("dd.MM.yyyy")).toStdString());
    }
    // All nine dates must have been met; otherwise a row that was skipped or lost would go
    // unnoticed.
    EXPECT_EQ(seen, int(std::size(days)));
}

} // namespace
