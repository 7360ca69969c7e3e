// The date filters of the reports, the journal and the save's dated tests
// over days written every way a day reaches the database: through the
// procedures, and through a writer that binds the day's midnight or a
// moment late in the day. A range counts its first and last day, never the
// day before nor the day after, and a range one day shorter at each end
// counts neither of its old boundary days. A new date filter joins the table.
//
// Six dates, each a power of two in quantity and sum, so a figure names the
// rows it counted: 1 the first day and 2 the last day through the
// procedures, 4 the first day's midnight and 8 the last day at 23:59 through
// the writer, 16 the day before at 23:59 and 32 the day after at midnight.

#include "tvrx_cs/reports/model/AbcAnalysis.h"
#include "tvrx_cs/reports/model/ClientRating.h"
#include "tvrx_cs/reports/model/CurrencyMovement.h"
#include "tvrx_cs/reports/model/DebtStatement.h"
#include "tvrx_cs/reports/model/DocumentPayments.h"
#include "tvrx_cs/reports/model/GoodsPayment.h"
#include "tvrx_cs/reports/model/GoodsReport.h"
#include "tvrx_cs/reports/model/IncomeBook.h"
#include "tvrx_cs/reports/model/InvoiceRegistry.h"
#include "tvrx_cs/reports/model/PaymentMiniReport.h"
#include "tvrx_cs/reports/model/SalesByPeriods.h"
#include "tvrx_cs/reports/model/SalesStock.h"
#include "tvrx_cs/reports/model/StockTurnover.h"
#include "tvrx_cs/reports/model/VatRates.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/documents/model/CreditControl.h"
#include "tvrx_cs/goodscard/model/LotsReference.h"
#include "tvrx_cs/period/model/PeriodCarryOver.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/JournalCommands.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/MiniReport.h"
#include "tvrx_cs/registers/model/MovementJournal.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"
#include "tvrx_cs/registers/model/tests/DayRangeCases.h"
#include "tvrx_cs/reports/movement/model/MoveReport.h"
#include "tvrx_cs/settlement/model/OrgReport.h"

#include "server/documents/StockOnDate.h"
#include "server/orders/DemoInvoiceRegistry.h"
#include "server/payments/tests/PaymentsDb.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace tvrx {
namespace {

using namespace pay_testing;

// What the six dated rows add up to, by the rows each range counts.
constexpr double kWhole = 1 + 2 + 4 + 8;    // the range's four boundary rows
constexpr double kBefore = 16;              // before the whole range
// The shorter range opens on 2 March, so both rows of 1 March fall before it: 16 + 1 + 4 = 21.
constexpr double kBeforeInner = 16 + 1 + 4; // before the shorter range
constexpr double kUpToEnd = kWhole + 16;    // up to the whole range's end
// Equal to kBeforeInner because no row is dated from 2 to 30 March: whatever counts up to the 30th
// had already counted before the 2nd.
constexpr double kUpToInnerEnd = 16 + 1 + 4; // up to the shorter range's end

// Fixture that fills one month's documents, payments, lots and parcels before the test. Each of
// the six dates carries its own binary digit, so a wrong figure can be split back into the rows
// that were counted: 47 instead of 15 means that the row of 32, the day after, got in.
class ReportDayRangeTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp does not stop this one, so it has to return
        // by itself before it uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings are shared beyond this fixture, so the current ones are kept for TearDown
        // to put back. The new ones are set before fillDays, so the rows are saved and the reports
        // read under the same settings.
        m_decimals = DecimalsSettings();
        SetDecimalsSettings({2, 0, 2, false});
        // A failed ASSERT in fillDays leaves just that function; gtest then skips the test body
        // because SetUp has failed, so no report is read over half-filled days.
        fillDays();
    }
    void TearDown() override
    {
        // Restored before the base class tears down, so that later tests do not inherit this
        // fixture's decimals.
        SetDecimalsSettings(m_decimals);
        PaymentsDbTest::TearDown();
    }
    // The codes run from O0 to O5, one counterparty per date. The settlement sum picks its rows by
    // the leading O, so a change of the prefix must be made there too.
    static QString org(int i) { return QStringLiteral("O%1").arg(i); }

    // The shorter range is 2 to 30 March. All the dates written below lie on these two days or
    // right next to them.
    const QDate first{2026, 3, 1}, last{2026, 3, 31};
    const QString a = QStringLiteral("A3"); // received, lot by lot
    const QString b = QStringLiteral("A1"); // issued from its stock
    QHash<int, double> parcels;             // parcel id -> its day's figure

private:
    // The six days' receipts, issues, payments, lots and parcels.
    void fillDays()
    {
        // Rows 2 to 5 are first saved on 15 March and then moved by plain updates. If an update
        // missed a table, its row would stay in the middle of the month and show up in the shorter
        // range, where the reports of a range expect 0.
        const QDate middle = first.addDays(14);
        // An invalid entry means that the row keeps the date the procedures stored. The other four
        // give midnight and 23:59 on either side of both boundaries, which catches a comparison
        // that drops the last day's hours or lets in the next midnight.
        const QDateTime written[] = {{}, {}, first.startOfDay(), QDateTime(last, QTime(23, 59)),
                                     QDateTime(first.addDays(-1), QTime(23, 59)), last.addDays(1).startOfDay()};
        const QDate saved[] = {first, last, middle, middle, middle, middle};
        const auto lot = [](int i) { return QStringLiteral("L%1").arg(i); };
        const auto text = [](const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
        const QString supplier = QStringLiteral("SUP"); // of no counterparty report
        for (int i = 0; i < 6; ++i) {
            // The quantities are 1, 2, 4, 8, 16 and 32, so no two sets of rows give the same
            // total.
            const double q = double(1 << i);
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:o, :o)", {{"o", org(i)}});
            TStagingLine in = goodsLine(1, a, q, sclad[0], srv::KindIncoming, lot(i));
            // The lot expires on the day of its receipt, so the expiry filters can be checked
            // against the same figures as the document dates.
            in.expiry = text(saved[i]);
            // Ten of money per unit, for receipts and issues alike. The cases divide shipment sums
            // by 10 to get back to the row figures.
            in.retailSum = 10 * q;
            const auto receipt = save(db(), srv::KindIncoming, {in},
                                      {{"date_p_por", text(saved[i])}, {"brieforg", supplier}, {"sum_por", 10 * q}, {"sclad", sclad[0]}});
            ASSERT_EQ(receipt.returnValue, 0) << i;
            TStagingLine out = goodsLine(1, b, q, sclad[0]);
            out.retailSum = 10 * q;
            // The issue goes to the row's own counterparty, while the receipts all come from SUP.
            // Reports by counterparty can thus be read without the receipts.
            const auto issue = save(db(), srv::KindOutgoing, {out},
                                    {{"date_p_por", text(saved[i])}, {"brieforg", org(i)}, {"sum_por", 10 * q}, {"sclad", sclad[0]}});
            ASSERT_EQ(issue.returnValue, 0) << i;
            // Each issue paid by half, and left unpaid.
            const qint64 record = db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u",
                                              {{"u", issue.output("unicum_num")}}).toLongLong();
            // Half the quantity is paid, so 5q of the issue's 10q is paid and 5q is still owed.
            // That is why payments and debts alike are divided by 5 in the cases: row 3 has q = 8,
            // a sum of 80, 40 paid and 40 owed.
            const auto payment = pay(db(), {paidLine(1, record, b, q / 2, sclad[0])},
                                     {{"date_p_por", text(saved[i])}, {"org_predm", org(i)}});
            ASSERT_EQ(payment.returnValue, 0) << i;
            if (!written[i].isValid())
                continue;
            // The header and the lines hold the date separately, and both must move: a report may
            // filter by either one.
            for (const auto &r : {receipt, issue}) {
                const mrl::db::Params p{{"d", written[i]}, {"u", r.output("unicum_num")}};
                db().exec("UPDATE SCL_NAKL SET DATE_P_POR = :d WHERE UNICUM_NUM = :u", p);
                db().exec("UPDATE SCL_MOVE SET DATE_PREDM = :d WHERE UNICUM_NUM = :u", p);
            }
            // Paid on the issue's day, an hour before the issue's moment when it has one.
            const QDateTime paidAt = written[i].time() == QTime(0, 0) ? written[i] : written[i].addSecs(-3600);
            // An hour is taken off 23:59 only; taken off midnight it would put the payment on the
            // day before and spoil the row's figure.
            db().exec("UPDATE SCL_PLAT SET DATE_P_POR = :d WHERE UNICUM_PLT = :u",
                      {{"d", paidAt}, {"u", payment.output("unicum_plt")}});
            // The payment's lines take the issue's moment itself, so header and lines may differ
            // in the hour but not in the day.
            db().exec("UPDATE SCL_PMOV SET DATE_PREDM = :d WHERE UNICUM_PLT = :u",
                      {{"d", written[i]}, {"u", payment.output("unicum_plt")}});
            // The expiry is kept both with the lot and on its movement lines. The lot name is
            // unique to the row, so each update touches that row's lot alone.
            for (const char *table : {"UPDATE SCL_SROK SET SROK = :d WHERE PARTIA = :l",
                                      "UPDATE SCL_MOVE SET SROK = :d WHERE PARTIA = :l"})
                db().exec(table, {{"d", written[i]}, {"l", lot(i)}});
        }
        // The payment headers are put in the warehouse that the test's filters choose.
        db().exec("UPDATE SCL_PLAT SET ID_SCLAD = :s", {{"s", sclad[0]}});
        // A parcel of the supplier-orders program sent on each of the days.
        {
            mrl::db::Database d = db();
            const srv::DemoShipmentRoles roles = srv::FillDemoShipmentSamples(d, sclad[0]);
            for (int i = 0; i < 6; ++i) {
                // The dispatch day follows the same six dates: the rewritten one where there is
                // one, else the day of saving.
                const QDate sent = written[i].isValid() ? written[i].date() : saved[i];
                // The function is given a date twenty days after dispatch. For the first two
                // parcels the dispatch moment is left as it writes it; for the other four the
                // update below sets the exact moment.
                const int parcel = srv::FillDemoShipment(d, sclad[0], sent.addDays(20), roles);
                if (written[i].isValid())
                    db().exec("UPDATE scm_waybill SET swb_department = :d WHERE swb_id = :p", {{"d", written[i]}, {"p", parcel}});
                parcels.insert(parcel, double(1 << i));
            }
        }
        // The rouble's rate of each day, for the reports that convert by day.
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('RUB', 'Рубль')");
        // Rates run from 26 February to 3 April, so the rows just outside the range have one too.
        // At a rate of 1 a conversion leaves the figures as they are.
        for (QDate d = first.addDays(-3); d <= last.addDays(3); d = d.addDays(1))
            db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'RUB', 1)", {{"d", d.startOfDay()}});
    }
    TDecimalsSettings m_decimals;
};

// Runs each report over the whole month and over the month less a day at both ends, and compares
// one figure per report. The lambdas below reduce a report to that figure; they read the dates
// from values at the moment of the call, so one set of filters serves both ranges.
TEST_P(ReportDayRangeTest, ARangeCountsItsFirstAndLastDayOnly)
{
    TFilterMenuState menu;
    // Turns the date filter on; with it off the dates in values would not limit the journal.
    menu.SetEnabled(QStringLiteral("N66"), true);
    TOtborValues values;
    TJournalFilterInputs journal;
    journal.dialect = &db().dialect();
    journal.menu = &menu;
    // The filters hold pointers to menu and values, so a later change of the dates reaches them
    // without rebuilding, and both objects must outlive every run.
    journal.values = &values;
    journal.warehouseIds = {QString::number(sclad[0])};
    TDocFilterInputs documents;
    documents.dialect = &db().dialect();
    documents.menu = &menu;
    documents.values = &values;
    documents.warehouseIds = journal.warehouseIds;
    TPaymentFilterInputs payments;
    // Copies the part shared by the two filters: dialect, menu, values and warehouses. It has to
    // come after documents is filled, or payments would get the empty fields.
    static_cast<TRegisterFilterSession &>(payments) = documents;

    const auto scalar = [this](const QString &sql, const mrl::db::Params &params) {
        return db().scalar(sql, params).toDouble();
    };
    // The quantity of the lines of Article the journal's filter selects.
    const auto journalQty = [&](const QString &article, TJournalFilterOptions o) {
        // Narrows the sum to one article; without it the lines of the other article could join in.
        o.first = SqlCondition::equals(QStringLiteral("scl_move.NAME_PREDM"), article, QStringLiteral("dr_art"));
        const TJournalFilter f = BuildJournalFilterSQL(journal, o);
        mrl::db::Params params;
        // whereClause fills params while the text is being built. scalar takes them by reference,
        // so the bound values are there when the query runs. COALESCE turns an empty selection
        // into 0.
        return scalar("SELECT COALESCE(SUM(scl_move.KOLC_PREDM), 0) FROM SCL_MOVE scl_move" + f.sql.joinText()
                          + f.sql.whereClause(db().dialect(), params),
                      params);
    };
    // With both flags false the lines inside the range are taken; beforePeriod gives the opening
    // and upToEnd the closing.
    const auto journalOptions = [](int kind, bool before, bool upToEnd) {
        TJournalFilterOptions o;
        o.docKind = kind;
        o.beforePeriod = before;
        o.upToPeriodEnd = upToEnd;
        return o;
    };
    const auto moveRow = [&](const char *column) {
        TMoveReportRun run;
        run.db = db();
        run.inputs = journal;
        run.options.SetChoice("NDopOtbor", 0);
        const TMoveReportResult r = RunMoveReport(run);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // Takes the article's row with an empty currency code. If there is none the result is -1,
        // which no case expects, so a lost row is not mistaken for a zero figure.
        for (const QVariantList &row : r.rows)
            if (row.value(MoveReportColumnIndex(QStringLiteral("Cod_Artic"))).toString() == a
                && row.value(MoveReportColumnIndex(QStringLiteral("Cod_valut"))).toString().isEmpty())
                return row.value(MoveReportColumnIndex(QLatin1String(column))).toDouble();
        return -1.0;
    };
    const auto orgReport = [&](TOrgReportValue value, int paidByDate = 0) {
        TOrgReportRequest r;
        r.db = db();
        r.journal = journal;
        r.payments = payments;
        r.options.paidByDate = paidByDate;
        double sum = 0;
        // Adds up the rows with this indic whose code starts with O, which leaves out the supplier
        // SUP and rows of other levels that would count the same money again.
        for (const TOrgReportRow &row : BuildOrgReport(r).rows)
            if (row.indic == QStringLiteral("яя") && row.code.startsWith(u'O'))
                sum += row.v[value];

        return sum;
    };
    const auto currency = [&](bool opening) {
        double sum = 0;
        // Opening lines are taken whatever their kind, movement lines for receipts only.
        for (const TCurrencyLine &l : LoadCurrencyMovement(db(), journal))
            if (l.code == a && l.opening == opening && (opening || l.kind == srv::KindIncoming))
                sum += l.qty;
        return sum;
    };
    const auto debts = [&](TDebtValue value) {
        const TDebtStatementOptions o;
        const QList<TDebtQueryRow> read = LoadDebtStatement(db(), journal, o);
        // The rows read are used twice, for the fold and for the contact types. The figure comes
        // from the grand total, and -1 tells that the statement had none.
        for (const TDebtStatementRow &r : FoldDebtStatement(read, o, DebtStatementPeriod(journal), LoadDebtContactTypes(db(), read)))
            {
            if (r.kind == TDebtRowKind::GrandTotal)
                return r.values[value]; }
        return -1.0;
    };
    // The quantity by day, or the number of its rows: a day is one row at any hour.
    const auto miniReport = [&](int tab, bool paidDates, bool rows = false) {
        TMiniReportChoice c;
        c.set("Nday");
        c.set("N14");
        c.set("Ndatoplat", paidDates);
        // The report's own statement is wrapped as a subquery, so its grouping stays in force.
        // Over the whole range it gives two rows: 1 and 4 share 1 March, 2 and 8 share 31 March.
        const TMiniReportStatement st = BuildMiniReport(journal, tab, c);
        return scalar((rows ? "SELECT COUNT(*) FROM (" : "SELECT COALESCE(SUM(COLUMN10), 0) FROM (") + st.sql + ") r",
                      st.params);
    };
    // The payments' sum grouped by Group, or the number of its rows.
    const auto paymentMini = [&](MiniPlatField group, bool rows) {
        TMiniPlatParams p;
        p.v[ShowSumR] = 1;
        p.v[group] = 1;
        const TMiniPlatReport r = LoadMiniPlatReport(db(), payments, p, MiniPlatTab::All, QStringLiteral("Отчет"));
        double sum = 0;
        // Every column marked as an amount is added, so the division by 5 holds while ShowSumR is
        // the one sum that is shown.
        for (const QVariantList &row : r.rows)
            for (int c = 0; c < r.columns.size(); ++c)
                if (r.columns[c].amount)
                    sum += row.value(c).toDouble();
        return rows ? double(r.rows.size()) : sum / 5;
    };
    // The goods card of the received article (the card's filter always names it).
    const auto card = [&](bool opening) {
        // The article is set for this call and cleared right after it. values is shared, and an
        // article left there would narrow the cases that follow.
        values.Article = a;
        TCardTotals t;
        const bool found = GetCardTotals(db(), journal, 6, TAccountedQuick::All, t);
        values.Article.clear();
        return found ? (opening ? t.opening : t.incoming) : -1.0;
    };
    const auto goodsPayment = [&](const QString &kind, const QString &article) {
        // Receipts and issues are told apart by kind and article together. The expected figures,
        // 31 and 21, include the rows before the range: these lines are counted up to its end, not
        // from its start.
        double sum = 0;
        for (const TGoodsPaymentLine &l : LoadGoodsPayment(db(), journal, {}).lines)
            if (l.kind == kind && l.code == article)
                sum += l.qty;
        return sum;
    };
    const auto clientRating = [&](bool payments) {
        double sum = 0;
        for (const TClientRatingRow &r : LoadClientRating(db(), journal, {false, payments}))
            if (!r.place.trimmed().isEmpty())
                sum += r.sum.toDouble();
        return sum;
    };
    const auto goodsReportReceipts = [&] {
        double sum = 0;
        // Receipts and issues have equal figures, so taking both would give 30 in place of 15;
        // prihRash of 0 keeps the receipts.
        for (const TGoodsReportRow &r : LoadGoodsReport(db(), journal, documents, {}))
            if (r.kind == TGoodsReportRowKind::Document && r.prihRash == 0)
                sum += r.figures.qty;
        return sum;
    };
    const auto protocol = [&](bool debit) {
        // One warehouse is passed, so the first row is its row; debit holds the receipts and
        // credit the issues.
        const QList<TGoodsProtocolRow> rows = LoadGoodsReportProtocol(db(), menu, values, {{sclad[0], QStringLiteral("Основной")}});
        return rows.isEmpty() ? -1.0 : (debit ? rows[0].debitRetail : rows[0].creditRetail);
    };
    const auto weekly = [&](WeeklyPaymentColumn column) {
        const QList<TWeeklyPaymentRow> rows = LoadWeeklyPayments(db(), journal, QStringLiteral("RUB"));
        // The first and the last day of March lie in different weeks, yet 15 is expected in one
        // row, so the last row is read as the total of the weeks.
        return rows.last().values[column];
    };
    const auto invoiceRegistry = [&] {
        TInvoiceRegistryFilter f;
        f.docDates = true;
        f.docFrom = values.DateFrom;
        f.docTo = values.DateTo;
        mrl::data::DataSet list;
        LoadInvoiceList(db(), f, list);
        // A parcel may take several rows of the list, so the ids are gathered in a set and each
        // parcel counts once.
        QSet<int> listed;
        for (list.first(); !list.eof(); list.next())
            listed.insert(list.fieldByName("swb_id").asInteger());
        double sum = 0;
        // A parcel that fillDays did not make adds 100, more than all six figures together (63),
        // so a stranger in the list cannot pass unseen.
        for (int parcel : listed)
            sum += parcels.value(parcel, 100);
        return sum;
    };
    // The payment terms' total over the range (passed as the window passes it).
    const auto paymentTerms = [&](const char *procedure) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db(), QString::fromLatin1(procedure),
            {{"StartDate", values.DateFrom}, {"EndDate", values.DateTo},
             {"SCLAD_ID", QString::number(sclad[0])}, {"Manager", ""}, {"BRIEFORG", ""}, {"RepType", 2}});
        const mrl::db::ResultTable &t = r.resultSets.at(0);
        // The total stands in the last row of the first result set. Here it is the unpaid half of
        // the issues: 75 over the whole range, or 15 after the division.
        return t.value(t.rowCount() - 1, QStringLiteral("SUMTOTAL")).toDouble();
    };
    const auto stockOnDay = [&] {
        srv::TStockOnDateInput in;
        in.date = values.DateTo;
        in.lines.push_back({1, sclad[0], a, srv::KindOutgoing, 1000, true, false});
        // 63 is the sum of the six receipts, the stock after all of them. On 31 March the limit
        // should be 63 - 32 = 31, and on 30 March 63 - 32 - 8 - 2 = 21.
        in.now[{sclad[0], a}] = {63, 63};
        mrl::db::Database d = db();
        // The 1000 asked for is far beyond the stock, so a refusal is certain to be due and its
        // limit tells the stock on that day. With no refusal the case yields -1.
        const auto refusal = srv::FindStockOnDateShortage(d, in);
        EXPECT_TRUE(refusal && refusal->code == srv::StockOnDateFactShortage);
        return refusal ? refusal->limit.toDouble() : -1.0;
    };
    const auto unpaidOrgs = [&] {
        double orgs = 0;
        // Every issue is half unpaid, so each counterparty owes from its own date on. The answers
        // are put together as binary digits: O0 to O4 give 31, and O5, shipped on 1 April, must
        // stay out.
        for (int i = 0; i < 6; ++i)
            if (HasUnpaidInvoiceBefore(db(), org(i), 0, values.DateTo))
                orgs += double(1 << i);
        return orgs;
    };

    // The expected figures are in units of the rows, after the division by 10 or 5. A report of
    // the range itself expects 15 and then 0, an opening 16 and 21, and a balance up to the end 31
    // and 21.
    const struct {
        const char *what;
        std::function<double()> run;
        double whole, inner; // over [first, last] and over [first + 1, last - 1]
    } cases[] = {
        {"journal's lines", [&] { return journalQty(a, journalOptions(2, false, false)); }, kWhole, 0},
        {"journal's openings", [&] { return journalQty(a, journalOptions(2, true, false)); }, kBefore, kBeforeInner},
        {"journal's closings", [&] { return journalQty(a, journalOptions(2, false, true)); }, kUpToEnd, kUpToInnerEnd},
        {"mini-report", [&] { return miniReport(2, false); }, kWhole, 0},
        {"mini-report by payment dates", [&] { return miniReport(1, true) * 2; }, kWhole, 0},
        {"mini-report's days", [&] { return miniReport(2, false, true); }, 2, 0},
        {"mini-report's payment days", [&] { return miniReport(1, true, true); }, 2, 0},
        {"lots by expiry",
         [&] {
             // The dates go into the lots' own expiry filter here, not through the journal's.
             // Nothing is issued from these lots, so their stock equals what was received.
             TLotsQueryInput in;
             in.expiryOn = true;
             in.filter.expiryFrom = values.DateFrom;
             in.filter.expiryTo = values.DateTo;
             return LotTotals(db(), in).stock;
         },
         kWhole, 0},
        {"movement report's receipts", [&] { return moveRow("Prih_Kolch"); }, kWhole, 0},
        {"movement report's openings", [&] { return moveRow("Nach_Kolch"); }, kBefore, kBeforeInner},
        {"settlement's shipments", [&] { return orgReport(OrgOtpuschenoEdin); }, kWhole, 0},
        {"settlement's payments", [&] { return orgReport(OrgOplacheno) / 5; }, kWhole, 0},
        {"settlement's payments by their dates", [&] { return orgReport(OrgOplacheno, 1) / 5; }, kWhole, 0},
        {"settlement's opening debts", [&] { return orgReport(OrgNachDolg) / 5; }, kBefore, kBeforeInner},
        {"settlement's opening debts by payment dates", [&] { return orgReport(OrgNachDolg, 1) / 5; }, kBefore, kBeforeInner},
        {"sales by days' rows",
         [&] { return double(FoldSalesByPeriods(LoadSalesDays(db(), journal), TSalesGrouping::Days, false).size()); },
         2, 0},
        {"sales by periods",
         [&] {
             double sum = 0;
             for (const TSalesPeriodRow &r : FoldSalesByPeriods(LoadSalesDays(db(), journal), TSalesGrouping::Days, false))
                 sum += r.paidIssues;
             // Half of every issue is paid, 5 per unit: 75 over the four boundary rows, which
             // gives 15.
             return sum / 5;
         },
         kWhole, 0},
        {"currency movement's receipts", [&] { return currency(false); }, kWhole, 0},
        {"currency movement's openings", [&] { return currency(true); }, kBefore, kBeforeInner},
        {"goods card's receipts", [&] { return card(false); }, kWhole, 0},
        {"goods card's opening", [&] { return card(true); }, kBefore, kBeforeInner},
        {"stock card's opening",
         [&] {
             TOpeningBalanceInputs in;
             in.article = a;
             // The opening is asked for as of the range's first day, whose own receipts must not
             // be in it.
             in.date = values.DateFrom;
             in.dateFilter = true;
             in.warehouses = {sclad[0]};
             return GetOpeningBalance(db(), in);
         },
         kBefore, kBeforeInner},
        {"debt statement's shipments", [&] { return debts(DebtRashod) / 10; }, kWhole, 0},
        {"debt statement's payments", [&] { return debts(DebtOplata) / 5; }, kWhole, 0},
        {"debt statement's opening debts", [&] { return debts(DebtNach) / 5; }, kBefore, kBeforeInner},
        {"payment mini-report", [&] { return paymentMini(GrpOrg, false); }, kWhole, 0},
        {"payment mini-report's days", [&] { return paymentMini(GrpDate, true); }, 2, 0},
        {"income book",
         [&] {
             TIncomeBookInputs in{payments, documents};
             double sum = 0;
             // Rows flagged isitog repeat the sums of the others and would double the figure; a
             // row without doxall counts as 0.
             for (const TIncomeBookRow &r : BuildIncomeBook(db(), in, TIncomeBookKind::Main).rows)
                 if (!r.isitog)
                     sum += r.doxall.value_or(0);
             return sum / 5;
         },
         kWhole, 0},
        {"payment terms of the unpaid", [&] { return paymentTerms("R_TOMBELIOPLATA_NON_SROK") / 5; }, kWhole, 0},
        {"weekly payments' shipments", [&] { return weekly(WpShipped) / 10; }, kWhole, 0},
        {"weekly payments paid in time", [&] { return weekly(WpInTime) / 5; }, kWhole, 0},
        {"goods and payments' receipts", [&] { return goodsPayment(srv::KindIncoming, a); }, kUpToEnd, kUpToInnerEnd},
        {"goods and payments' issues", [&] { return goodsPayment(srv::KindOutgoing, b); }, kUpToEnd, kUpToInnerEnd},
        {"retail goods report's receipts", goodsReportReceipts, kWhole, 0},
        {"goods report protocol's receipts", [&] { return protocol(true) / 10; }, kWhole, 0},
        {"goods report protocol's issues", [&] { return protocol(false) / 10; }, kWhole, 0},
        {"ABC analysis",
         [&] {
             double sum = 0;
             for (const TAbcItem &i : LoadAbcItems(db(), journal, {}))
                 sum += i.sum;
             return sum / 10;
         },
         kWhole, 0},
        {"client rating by shipments", [&] { return clientRating(false) / 10; }, kWhole, 0},
        {"client rating by payments", [&] { return clientRating(true) / 5; }, kWhole, 0},
        {"sales and stock's sales",
         [&] {
             for (const TSalesStockRow &r : LoadSalesStock(db(), journal, {}))
                 if (r.article == b)
                     return r.quantity;
             // An article that sold nothing may be missing from the report, so its absence means 0
             // here, the figure expected over the shorter range, and not -1.
             return 0.0;
         },
         kWhole, 0},
        {"stock turnover's sales",
         [&] {
             for (const TStockTurnoverRow &r : LoadStockTurnover(db(), journal, {}))
                 if (r.article == b)
                     return r.soldQuantity;
             return 0.0;
         },
         kWhole, 0},
        {"invoice registry by dispatch", invoiceRegistry, kWhole, 0},
        {"stock card's opening by expiry",
         [&] {
             TOpeningBalanceInputs in;
             in.article = a;
             // 2 April is later than all six receipts, so the document date excludes none of them
             // and the expiry range alone decides which are counted.
             in.date = last.addDays(2);
             in.dateFilter = true;
             in.warehouses = {sclad[0]};
             in.byExpiry = true;
             in.expiryFrom = values.DateFrom;
             in.expiryTo = values.DateTo;
             return GetOpeningBalance(db(), in);
         },
         kWhole, 0},
        {"VAT rates' payments after shipment",
         [&] {
             TVatRateOptions o;
             o.kind = 3;
             const TVatRateReport r = BuildVatRateReport(db(), {documents, payments}, o);
             // The last row is taken as the total. The shorter range expects 0 and an empty report
             // gives -1, so the row must be there even when nothing was paid.
             return r.rows.isEmpty() ? -1.0 : r.rows.last().amounts[VrSumOplAll] / 5;
         },
         kWhole, 0},
        {"stock on a date", stockOnDay, kUpToEnd, kUpToInnerEnd},
        {"credit depth", unpaidOrgs, kUpToEnd, kUpToInnerEnd},
        {"carry-over's openings",
         [&] {
             // The carry-over starts on the range's first day, so its opening stock must stop at
             // the day before: 16, or 21 when the start moves to 2 March.
             for (const srv::TOpeningRow &r : srv::BuildOpeningTable(db(), sclad[0], values.DateFrom))
                 if (r.article == a)
                     return r.quantity;
             return 0.0;
         },
         kBefore, kBeforeInner},
    };
    // values is handed over along with the cases because the lambdas take their dates from this
    // same object. A new case needs a lambda that reads values and its two expected figures.
    testing::ExpectDayRangeCases(values, first, last, cases);
}

MAREL_DB_ENGINES(ReportDayRangeTest);

} // namespace
} // namespace tvrx
