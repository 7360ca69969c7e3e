// The VAT books over a small company: each setting's rows and totals as
// worked out by hand, on both engines; the settings' bad values.

#include "tvrx_cs/reports/vatbook/model/VatBook.h"
#include "tvrx_cs/reports/vatbook/model/VatBookFilter.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace tvrx;

struct VatFixtureLine {
    double sum, vat;
};

// One document header with its lines. The shipment date and the invoice date are kept apart
// because some books choose the period by one and some by the other; number may be empty, which
// the naklBN setting tests. Any invalid paidOn is stored as NULL.
struct VatFixtureDoc {
    int id;
    const char *type; // "Р", "П"
    QDate date, invoiceDate;
    const char *number, *name, *code;
    QList<VatFixtureLine> lines;
    // The meaning of returned depends on the type: on a "П" document it is a customer bringing
    // goods back (103), on a "Р" document it is goods going back to the supplier (106). Only
    // stornoV turns such documents into negative rows of the opposite book.
    bool paid = false, returned = false;
    QDate paidOn = {};
};

// Sales: 101 at 20 % and 10 %, paid; a buyer "Всего-Сервис" without a
// number and without VAT; 102 at 18 %; 105 shipped on 31 January with its
// invoice of 2 February; a customer return; a shipment returned to the
// supplier. Purchases: "*55" paid after receipt, 77 unpaid, one without a
// number.
const QList<VatFixtureDoc> &VatFixtureDocs()
{
    // Ids rise down the list, and the test of storage order relies on that when it reverses them.
    // Ids 20, 30 and 40 are used by single tests for documents of their own. The expected totals
    // below are sums over this list, so a new document inside their periods changes several of
    // them at once.
    static const QList<VatFixtureDoc> docs{
        {1, "Р", {2026, 1, 10}, {2026, 1, 10}, "101", "ООО Альфа", "ALFA", {{120, 20}, {110, 10}}, true, false, {2026, 1, 12}},
        {2, "Р", {2026, 1, 15}, {2026, 1, 15}, "", "Всего-Сервис", "VSEGO", {{50, 0}}},
        {3, "Р", {2026, 2, 1}, {2026, 2, 1}, "102", "ООО Бета", "BETA", {{118, 18}}},
        {4, "П", {2026, 1, 20}, {2026, 1, 18}, "*55", "Поставщик", "POST", {{240, 40}}, true, false, {2026, 1, 25}},
        {5, "П", {2026, 2, 5}, {2026, 2, 5}, "103", "ООО Альфа", "ALFA", {{55, 5}}, false, true},
        {7, "Р", {2026, 1, 31}, {2026, 2, 2}, "105", "ООО Бета", "BETA", {{110, 10}}},
        {8, "П", {2026, 2, 10}, {2026, 2, 9}, "77", "ООО Гамма", "GAMMA", {{110, 10}}},
        {9, "П", {2026, 2, 15}, {2026, 2, 15}, "", "ООО Гамма", "GAMMA", {{50, 0}}},
        {10, "Р", {2026, 3, 10}, {2026, 3, 10}, "106", "Поставщик", "POST", {{55, 5}}, false, true},
    };
    return docs;
}

// Fixture of the tests that need a database; each test gets a fresh object, so the record counters
// start again with it. Tests add to the common company through insertDoc and insertPayment, then
// build books for a period() and compare the rows as text made by VatFixtureRow.
class VatBookTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here; otherwise the inserts below would run without a database to write to.
        if (IsSkipped())
            return;
        srv::installProcedures();
        for (const VatFixtureDoc &d : VatFixtureDocs())
            insertDoc(d);
        // The company's own number, 7700000001, stands on the L_ side for the purchase (4) and on
        // the C_ side for the sale (1). The books show the other party: 7701000001 for invoice
        // 101, 7704000004 for "*55". POLSC_DATE gives the received date 19.01 of the purchase row,
        // and is NULL for the sale.
        db().exec(QStringLiteral("INSERT INTO SCL_ADDN (UNICUM_NUM, C_INN_POR, C_KPP, L_INN_POR, L_KPP, POLSC_DATE)"
                                 " VALUES (1, '7700000001', '770001001', '7701000001', '770101001', NULL),"
                                 " (4, '7704000004', '770401001', '7700000001', '770001001', :rec)"),
                  {{"rec", QDateTime(QDate(2026, 1, 19), QTime(0, 0))}});
        // These numbers are expected on the rows made from Бета's payments, but not on its
        // shipments 102 and 105, which have no SCL_ADDN record and show none.
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, PST_B_USER, KPP) VALUES"
                                 " ('BETA', 'ООО Бета', '7702000002', '770201001')"));
        // Payments: 101 paid two days after shipment; a prepayment of Бета
        // tied to no goods; "*55" paid to the supplier.
        insertPayment(1, true, {2026, 1, 12}, "101", "ООО Альфа", "ALFA", 0, {{1, {2026, 1, 10}, 230, 30}});
        // No lines, so the whole 120 is the part tied to no goods. Its split comes from the
        // payment's own 20 %: 100.00 and 20.00.
        insertPayment(2, true, {2026, 3, 20}, "7", "ООО Бета", "BETA", 120, {});
        insertPayment(3, false, {2026, 1, 25}, "", "Поставщик", "POST", 0, {{4, {2026, 1, 20}, 240, 40}});
        // April: a refund to Альфа numbered as a reversal.
        insertPayment(4, false, {2026, 4, 10}, "-108", "ООО Альфа", "ALFA", 55, {});
    }

    // Writes the header and one SCL_MOVE record for each line. It writes no SCL_ADDN record, so a
    // document added by a test shows no tax numbers unless the test supplies them.
    void insertDoc(const VatFixtureDoc &d)
    {
        // The header total is always the sum of the lines, so the two cannot disagree: document 1
        // gets 120 + 110 = 230.
        double sum = 0;
        for (const VatFixtureLine &l : d.lines)
            sum += l.sum;
        // The header says 20 % for every document, yet 102 is expected at 18 % and 105 at 10 %:
        // the split has to come from the lines. The shipment is stored at 10:00, so a book ending
        // on 31 January finds 105 only if its last day counts whole. The warehouse date is a day
        // later, which tells the two dates apart: 106 of 10 March is posted on 11.03.
        db().exec(QStringLiteral(
                      "INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, SCH_DATE, SCLADDATE, NUMSCHETPL,"
                      " ORGANIZNKL, BRIEFORG, SUM_POR, PRCNT_POR, ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL,"
                      " OPLATA_SCH, OPLTDATE, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                      " VALUES (:id, :type, :date, :sf, :sklad, :num, :name, :code, :sum, 20, 1, :t, :f, :t,"
                      " :paid, :paidon, :f, :ret, :f)"),
                  {{"id", d.id},
                   {"type", QString::fromUtf8(d.type)},
                   {"date", QDateTime(d.date, QTime(10, 0))},
                   {"sf", QDateTime(d.invoiceDate, QTime(0, 0))},
                   {"sklad", QDateTime(d.date.addDays(1), QTime(0, 0))},
                   {"num", QString::fromUtf8(d.number)},
                   {"name", QString::fromUtf8(d.name)},
                   {"code", QString::fromUtf8(d.code)},
                   {"sum", sum},
                   {"t", true},
                   {"f", false},
                   {"paid", d.paid},
                   {"paidon", d.paidOn.isValid() ? QVariant(QDateTime(d.paidOn, QTime(0, 0))) : QVariant()},
                   {"ret", d.returned}});
        // RECNO runs on across documents, so lines of different documents never share a number.
        // The fixture's nine documents take 1 to 10, document 1 having two lines.
        for (const VatFixtureLine &l : d.lines)
            db().exec(QStringLiteral("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, SUM_PREDM, NALOGMONEY,"
                                     " NAL_PR_RUB, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                                     " VALUES (:r, :d, 'A', :s, :v, 0, :b, :b, :b, :b, :b, :b)"),
                      {{"r", ++m_moveRecno}, {"d", d.id}, {"s", l.sum}, {"v", l.vat}, {"b", false}});
    }

    // The part of a payment that goes to one document: doc is that document's id and date its
    // shipment date, not the payment's. The sum includes the VAT and may be less than the
    // document's, as 60 of 120 for invoice 130.
    struct PaidLine {
        int doc;
        QDate date;
        double sum, vat;
    };

    // Writes a payment and the documents it pays. rest is the part tied to no goods, stored in
    // NOTOVAROST; with lines and a rest of 0 the payment is wholly tied to documents. The rate is
    // fixed at 20 %, so the refund of 55 splits into 55 * 20 / 120 = 9.17 VAT and 45.83 without
    // it.
    void insertPayment(int id, bool incoming, QDate date, const char *number, const char *name, const char *code,
                       double rest, const QList<PaidLine> &lines)
    {
        // The payment's total is the rest plus its lines, so payment 1 is 0 + 230 and payment 2 is
        // 120 with no lines.
        double sum = rest;
        for (const PaidLine &l : lines)
            sum += l.sum;
        db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, N_SF_POR, L_NAME_POR, ORG_PREDM,"
                                 " DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA, SUM_POR,"
                                 " NOTOVAROST, NALOG_POR, NALOGPRCNT, ID_SCLAD)"
                                 " VALUES (:id, :id, :num, :name, :code, :date, :in, :t, :t, :t, :t, :f, :sum, :rest,"
                                 " 0, 20, 1)"),
                  {{"id", id},
                   {"num", QString::fromUtf8(number)},
                   {"name", QString::fromUtf8(name)},
                   {"code", QString::fromUtf8(code)},
                   {"date", QDateTime(date, QTime(11, 0))},
                   {"in", incoming},
                   {"t", true},
                   {"f", false},
                   {"sum", sum},
                   {"rest", rest}});
        for (const PaidLine &l : lines) {
            // Money coming in pays shipments and money going out pays receipts, so the type of the
            // paid document follows from the direction and must agree with the type given to
            // insertDoc.
            const char *kind = incoming ? "Р" : "П";
            // The article is 'A' and the warehouse 1 for every line. The margin-tax test moves its
            // line to a warehouse of its own before adding catalogue rows for 'A'.
            db().exec(QStringLiteral("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD,"
                                     " DATE_PREDM, TYPDOCM_PR, SUM_PREDM, NALOGMONEY, NAL_PR_RUB, STND_UCHET)"
                                     " VALUES (:r, :plt, :doc, 'A', 1, :date, :kind, :s, :v, 0, :t)"),
                      {{"r", ++m_lineRecno},
                       {"plt", id},
                       {"doc", l.doc},
                       {"date", QDateTime(l.date, QTime(10, 0))},
                       {"kind", QString::fromUtf8(kind)},
                       {"s", l.sum},
                       {"v", l.vat},
                       {"t", true}});
        }
    }

    // Inputs for a book over both days inclusive. The own tax numbers are those written to
    // SCL_ADDN in SetUp. The callbacks for filtering, accounting rows and progress are left unset,
    // and a test that needs one sets it on the result.
    static TVatBookInputs period(QDate from, QDate to)
    {
        TVatBookInputs in;
        in.dateFilter = true;
        in.from = from;
        in.to = to;
        in.ownInn = QStringLiteral("7700000001");
        in.ownKpp = QStringLiteral("770001001");
        return in;
    }

    int m_lineRecno = 100;
    int m_moveRecno = 0;
};

// Anything under half a kopeck prints as nothing, so an empty column leaves its place blank and a
// rounding remainder cannot appear as "0.00" or "-0.00".
QString VatFixtureAmount(double v)
{
    return std::abs(v) < 0.005 ? QString() : QString::number(v, 'f', 2);
}

// A row as "date number org inn kpp paid = sum b20/n20 b10/n10 0% none b18/n18 [Аванс]"
// (purchase rows also their received and posted dates).
QString VatFixtureRow(const TVatBookRow &r, bool purchase)
{
    // The year is left out, so a receipt of 10 November 2005 reads 10.11. An invalid date becomes
    // "-", which is how total rows begin.
    const auto d = [](const QDate &x) { return x.isValid() ? x.toString(QStringLiteral("dd.MM")) : QStringLiteral("-"); };
    // An empty invoice number still keeps its separators, hence the two spaces in "15.01
    // Всего-Сервис" and in "-  ВСЕГО". For a total row the organisation holds its title.
    QString s = d(r.invoiceDate) + QLatin1Char(' ') + r.invoiceNumber + QLatin1Char(' ') + r.organisation;
    if (!r.inn.isEmpty() || !r.kpp.isEmpty())
        s += QLatin1Char(' ') + r.inn + QLatin1Char('/') + r.kpp;
    if (purchase)
        s += QStringLiteral(" пост ") + d(r.receivedDate) + QStringLiteral(" опл ") + d(r.paymentDate)
             + QStringLiteral(" опр ") + d(r.postedDate);
    else
        s += QStringLiteral(" опл ") + d(r.paymentDate);
    s += QStringLiteral(" = ") + VatFixtureAmount(r.sum);
    // For a taxed rate the pair is the amount without VAT and the VAT. The pair of VbNds0 and
    // VbNoNds is two separate amounts instead: "50.00/" is 50 at 0 %, "/50.00" is 50 without VAT.
    const auto pair = [&r](int a, int b) { return VatFixtureAmount(r.amounts[a]) + QLatin1Char('/') + VatFixtureAmount(r.amounts[b]); };
    s += QLatin1Char(' ') + pair(VbBez20, VbNds20) + QLatin1Char(' ') + pair(VbBez10, VbNds10) + QLatin1Char(' ')
         + pair(VbNds0, VbNoNds) + QLatin1Char(' ') + pair(VbBez18, VbNds18);
    if (r.isAdvance())
        s += QStringLiteral(" Аванс");
    // The mark comes from the row's own flag and not from its title, so a buyer whose name begins
    // with "Всего" shows here if it is taken for a total.
    if (r.isTotal())
        s += QStringLiteral(" [итог]");
    return s;
}

// One book to build and its complete expected text, totals included. settings changes a default
// TVatBookSettings, so a case states only what differs from the defaults; what names the case in a
// failure.
struct VatBookCase {
    const char *what;
    TVatBookKind kind;
    QDate from, to;
    std::function<void(TVatBookSettings &)> settings;
    QStringList rows;
};

TEST_P(VatBookTest, SettingsGiveTheRowsAndTotalsWorkedOutByHand)
{
    // The prepayment of 20 March asks the procedure for a payment's split:
    // periods of the plain books end before it.
    const QDate jan1(2026, 1, 1), jan31(2026, 1, 31), mar15(2026, 3, 15), mar31(2026, 3, 31);
    const auto none = [](TVatBookSettings &) {};
    // The first case adds up as 230 + 50 + 118 + 110 + 55 = 563; its 10 % column is 100 from 101,
    // 100 from 105 and 50 from 106, making 250.00/25.00. The columns give the same total: 120 +
    // 275 + 50 + 118 = 563. With SumRazn the difference rows count in the total too: 230 + 50 + 50
    // + 110 + 118 + 118 + 110 = 786.
    const VatBookCase cases[] = {
        {"by shipment: the paid shipment's payment gives no row; the buyer named Всего-… counts",
         TVatBookKind::SalesByShipment, jan1, mar15, none,
         {"10.01 101 ООО Альфа 7701000001/770101001 опл 12.01 = 230.00 100.00/20.00 100.00/10.00 / /",
          "15.01  Всего-Сервис опл - = 50.00 / / /50.00 /",
          "01.02 102 ООО Бета опл - = 118.00 / / / 100.00/18.00",
          "02.02 105 ООО Бета опл - = 110.00 / 100.00/10.00 / /",
          "10.03 106 Поставщик опл - = 55.00 / 50.00/5.00 / /",
          "-  ВСЕГО опл - = 563.00 100.00/20.00 250.00/25.00 /50.00 100.00/18.00 [итог]"}},
        {"naklBN off drops the shipment without an invoice number; 105 counts by its shipment date",
         TVatBookKind::SalesByShipment, jan1, jan31, [](TVatBookSettings &s) { s.naklBN = false; },
         {"10.01 101 ООО Альфа 7701000001/770101001 опл 12.01 = 230.00 100.00/20.00 100.00/10.00 / /",
          "02.02 105 ООО Бета опл - = 110.00 / 100.00/10.00 / /",
          "-  ВСЕГО опл - = 340.00 100.00/20.00 200.00/20.00 / / [итог]"}},
        {"name on: organisation codes; nds0 moves the untaxed sum to 0 % and totals neither",
         TVatBookKind::SalesByShipment, jan1, jan31,
         [](TVatBookSettings &s) {
             s.name = true;
             // The untaxed 50 leaves the totals of both columns but stays in the total sum: 230 +
             // 50 + 110 = 390, while the columns at 20 % and 10 % account for 340.
             s.nds0 = true;
         },
         {"10.01 101 ALFA 7701000001/770101001 опл 12.01 = 230.00 100.00/20.00 100.00/10.00 / /",
          "15.01  VSEGO опл - = 50.00 / / 50.00/ /",
          "02.02 105 BETA опл - = 110.00 / 100.00/10.00 / /",
          "-  ВСЕГО опл - = 390.00 100.00/20.00 200.00/20.00 / / [итог]"}},
        {"ByDateSF: 105 belongs to February by its invoice date", TVatBookKind::SalesByShipment, jan1, jan31,
         [](TVatBookSettings &s) { s.ByDateSF = true; },
         {"10.01 101 ООО Альфа 7701000001/770101001 опл 12.01 = 230.00 100.00/20.00 100.00/10.00 / /",
          "15.01  Всего-Сервис опл - = 50.00 / / /50.00 /",
          "-  ВСЕГО опл - = 280.00 100.00/20.00 100.00/10.00 /50.00 / [итог]"}},
        {"stornoV: the customer return negative, the shipment returned to the supplier left out",
         TVatBookKind::SalesByShipment, QDate(2026, 2, 1), mar15, [](TVatBookSettings &s) { s.stornoV = true; },
         {"01.02 102 ООО Бета опл - = 118.00 / / / 100.00/18.00",
          "05.02 103 ООО Альфа опл - = -55.00 / -50.00/-5.00 / /",
          "-  ВСЕГО опл - = 63.00 / -50.00/-5.00 / 100.00/18.00 [итог]"}},
        {"NfromNakl with AvansTotal: the prepayment tied to no goods at the payment's rate",
         TVatBookKind::SalesByShipment, QDate(2026, 3, 1), mar31,
         [](TVatBookSettings &s) {
             s.NfromNakl = true;
             // Adds a second total of the prepayments alone. The first total is 55 + 120 = 175 and
             // the second repeats the 120, so the two are not to be added together.
             s.AvansTotal = true;
         },
         {"10.03 106 Поставщик опл - = 55.00 / 50.00/5.00 / /",
          "20.03 7 ООО Бета 7702000002/770201001 опл 20.03 = 120.00 100.00/20.00 / / / Аванс",
          "-  ВСЕГО опл - = 175.00 100.00/20.00 50.00/5.00 / / [итог]",
          "-  Всего авансов опл - = 120.00 100.00/20.00 / / / [итог]"}},
        {"DayByDay: each day with a row has its total", TVatBookKind::SalesByShipment, jan1, QDate(2026, 1, 20),
         [](TVatBookSettings &s) { s.DayByDay = true; },
         {"10.01 101 ООО Альфа 7701000001/770101001 опл 12.01 = 230.00 100.00/20.00 100.00/10.00 / /",
          "-  Всего 10.01.2026 опл - = 230.00 100.00/20.00 100.00/10.00 / / [итог]",
          "15.01  Всего-Сервис опл - = 50.00 / / /50.00 /",
          "-  Всего 15.01.2026 опл - = 50.00 / / /50.00 / [итог]"}},
        {"DayByDay without a row on any day: the empty book's total", TVatBookKind::SalesByShipment,
         QDate(2026, 3, 11), QDate(2026, 3, 13), [](TVatBookSettings &s) { s.DayByDay = true; },
         {"-  ВСЕГО опл - =  / / / / [итог]"}},
        {"by payment: shipments by their payment dates, the paid one's payment gives no row, the prepayment does",
         TVatBookKind::SalesByPayment, jan1, mar31, none,
         {"12.01 101 ООО Альфа 7701000001/770101001 опл 12.01 = 230.00 100.00/20.00 100.00/10.00 / /",
          "15.01  Всего-Сервис опл - = 50.00 / / /50.00 /",
          "01.02 102 ООО Бета опл - = 118.00 / / / 100.00/18.00",
          "02.02 105 ООО Бета опл - = 110.00 / 100.00/10.00 / /",
          "10.03 106 Поставщик опл - = 55.00 / 50.00/5.00 / /",
          "20.03 7 ООО Бета 7702000002/770201001 опл 20.03 = 120.00 100.00/20.00 / / / Аванс",
          "-  ВСЕГО опл - = 683.00 200.00/40.00 250.00/25.00 /50.00 100.00/18.00 [итог]"}},
        {"a refund numbered \"-108\": its number without the sign, its amounts negative", TVatBookKind::SalesByShipment,
         QDate(2026, 4, 1), QDate(2026, 4, 30), none,
         {"10.04 108 ООО Альфа опл 10.04 = -55.00 -45.83/-9.17 / / / Аванс",
          "-  ВСЕГО опл - = -55.00 -45.83/-9.17 / / / [итог]"}},
        {"the refund by payment too", TVatBookKind::SalesByPayment, QDate(2026, 4, 1), QDate(2026, 4, 30), none,
         {"10.04 108 ООО Альфа опл 10.04 = -55.00 -45.83/-9.17 / / / Аванс",
          "-  ВСЕГО опл - = -55.00 -45.83/-9.17 / / / [итог]"}},
        // A difference row is dated by the shipment and dropped when its sum
        // is nothing, even with amounts moved between rates (101: paid 230
        // with 30 VAT, an 18 % ratio, against 20 % and 10 % shipped).
        {"SumRazn: an unpaid shipment differs from what paid it by all of it; 101 paid whole nets to nothing",
         TVatBookKind::SalesByShipment, jan1, QDate(2026, 2, 1), [](TVatBookSettings &s) { s.SumRazn = true; },
         {"10.01 101 ООО Альфа 7701000001/770101001 опл 12.01 = 230.00 100.00/20.00 100.00/10.00 / /",
          "15.01  Всего-Сервис опл - = 50.00 / / /50.00 /",
          "15.01  Всего-Сервис опл - = 50.00 / / /50.00 /",
          "31.01 105 ООО Бета опл - = 110.00 / 100.00/10.00 / /",
          "01.02 102 ООО Бета опл - = 118.00 / / / 100.00/18.00",
          "01.02 102 ООО Бета опл - = 118.00 / / / 100.00/18.00",
          "02.02 105 ООО Бета опл - = 110.00 / 100.00/10.00 / /",
          "-  ВСЕГО опл - = 786.00 100.00/20.00 300.00/30.00 /100.00 200.00/36.00 [итог]"}},
        {"purchase: \"*55\" by its payment, without the star; the others by receipt",
         TVatBookKind::Purchase, jan1, mar31, none,
         {"18.01 55 Поставщик 7704000004/770401001 пост 19.01 опл 25.01 опр 20.01 = 240.00 200.00/40.00 / / /",
          "05.02 103 ООО Альфа пост - опл - опр 05.02 = 55.00 / 50.00/5.00 / /",
          "09.02 77 ООО Гамма пост - опл - опр 10.02 = 110.00 / 100.00/10.00 / /",
          "15.02  ООО Гамма пост - опл - опр 15.02 = 50.00 / / /50.00 /",
          "-  ВСЕГО пост - опл - опр - = 455.00 200.00/40.00 150.00/15.00 /50.00 / [итог]"}},
        {"purchase, naklBN off and stornoV: the return to the supplier negative at its warehouse date",
         TVatBookKind::Purchase, QDate(2026, 2, 1), mar31,
         [](TVatBookSettings &s) {
             s.naklBN = false;
             // Returns change books under this setting. Customer return 103 leaves the purchases,
             // where the case before counts it as 55.00, and is -55.00 in the sales; 106 goes the
             // other way. The receipt of 15 February drops out through naklBN, so the total is 110
             // - 55 = 55.
             s.stornoV = true;
         },
         {"09.02 77 ООО Гамма пост - опл - опр 10.02 = 110.00 / 100.00/10.00 / /",
          "10.03 106 Поставщик пост - опл 10.03 опр 11.03 = -55.00 / -50.00/-5.00 / /",
          "-  ВСЕГО пост - опл - опр - = 55.00 / 50.00/5.00 / / [итог]"}},
    };
    for (const VatBookCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Settings are made anew for each case, so nothing switched on by one case reaches the
        // next.
        TVatBookSettings s;
        c.settings(s);
        const TVatBookInputs in = period(c.from, c.to);
        // The two sales books come from one builder and differ only in its last argument, true for
        // the book by payment.
        const TVatBook book = c.kind == TVatBookKind::Purchase
                                  ? BuildPurchaseBook(db(), in, s)
                                  : BuildSalesBook(db(), in, s, c.kind == TVatBookKind::SalesByPayment);
        QStringList rows;
        for (const TVatBookRow &r : book.rows)
            rows << VatFixtureRow(r, book.isPurchase());
        // The whole book is compared as one text, so a wrong order, an extra row or a wrong total
        // fails as well, and the message shows both books in full.
        EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(), c.rows.join(QLatin1Char('\n')).toStdString());
    }
}

// The engine hands the documents over in the order they are stored; the
// books list and number them by id whatever that order.
TEST_P(VatBookTest, DocumentsStoredOutOfIdOrderGiveTheSameBooks)
{
    // Builds all three books as one text. The serial number goes before each row here, unlike in
    // the other tests, because the numbering too must not depend on storage order. SumRazn adds
    // the difference rows to the comparison.
    const auto books = [this] {
        const TVatBookInputs in = period({2026, 1, 1}, {2026, 3, 31});
        TVatBookSettings s;
        s.SumRazn = true;
        QStringList out;
        for (const TVatBook &book : {BuildSalesBook(db(), in, s, false), BuildSalesBook(db(), in, s, true),
                                     BuildPurchaseBook(db(), in, s)})
            for (const TVatBookRow &r : book.rows)
                out << QString::number(r.serial) + QLatin1Char(' ') + VatFixtureRow(r, book.isPurchase());
        return out.join(QLatin1Char('\n')).toStdString();
    };
    // Taken before the updates below, from documents inserted in rising id order. It is the
    // reference, so no rows are written out by hand.
    const std::string inIdOrder = books();
    // Each document written again, the highest id first: PostgreSQL stores
    // each new version after the others, so a scan meets them by falling id.
    QList<int> ids;
    // Prepending turns the rising ids of the fixture into 10, 9, 8, 7, 5, 4, 3, 2, 1.
    for (const VatFixtureDoc &d : VatFixtureDocs())
        ids.prepend(d.id);
    // The name is set to itself: no value changes, so any difference between the two texts can
    // only come from the order in which records are met.
    for (int id : ids)
        db().exec(QStringLiteral("UPDATE SCL_NAKL SET ORGANIZNKL = ORGANIZNKL WHERE UNICUM_NUM = :id"), {{"id", id}});
    EXPECT_EQ(books(), inIdOrder);
}

// The filter is shown each document's and payment's own fields, which the
// book reads only for it.
TEST_P(VatBookTest, TheDocumentFilterSeesTheDocumentsAndPaymentsFields)
{
    // Each field gets a value found in no other field of the document, so a mix-up of two columns
    // would show in the expected line. Document 7 is Бета's shipment of 31 January, inside the
    // period.
    db().exec("UPDATE SCL_NAKL SET CONTR_POR = 'Д-7', VID_DOC = 'Опт', L_CP1_PLAT = 'Осн', MY_ORGANIZ = 'Своя',"
              " OTMETKA = :t WHERE UNICUM_NUM = 7",
              {{"t", true}});
    // Payments keep the same facts under other column names: the source is IST_INF here and
    // L_CP1_PLAT on a document, the own firm MY_ORG here and MY_ORGANIZ there. The filter row has
    // one field for both.
    db().exec("UPDATE SCL_PLAT SET CONTR_POR = 'Д-1', VID_DOC = 'Аванс', IST_INF = 'Касса', MY_ORG = 'Своя'"
              " WHERE UNICUM_PLT = 1");
    QStringList seen;
    TVatBookInputs in = period({2026, 1, 1}, {2026, 1, 31});
    // The filter is used as an observer. It notes only document 7, by Бета's code, and payment 1,
    // by its source; shipment 101 has the same code as the payment but another source and is not
    // noted.
    in.documentFilter = [&seen](int, const TVatBookFilterRow &r) {
        if (r.code == QStringLiteral("BETA") || r.source == QStringLiteral("Касса")) {
            QString flags;
            for (const auto &[on, what] : {std::pair{r.paid, "paid"}, {r.returned, "returned"}, {r.counted, "counted"},
                                           {r.marked, "marked"}, {r.cashless, "cashless"}, {r.currency, "currency"}})
                if (on)
                    flags += QLatin1Char(' ') + QLatin1String(what);
            const QString row = QStringList{r.name, r.code, r.contract, r.operation, r.source, r.myOrg,
                                            QString::number(r.sum, 'f', 2)}
                                    .join(u'|')
                                + flags;
            // Two books are built, and the same document or payment may be offered more than once,
            // so repeats are dropped.
            if (!seen.contains(row))
                seen << row;
        }
        return true;
    };
    // The books themselves are not looked at; building both gives the filter the chance to see
    // documents as well as payments.
    BuildSalesBook(db(), in, TVatBookSettings{}, false);
    BuildSalesBook(db(), in, TVatBookSettings{}, true);
    // Sorting makes the result independent of whether documents or payments are offered first.
    seen.sort();
    // Only the payment reads as cashless, because insertPayment stores NOT_NAL as true and
    // insertDoc as false. The sum is that of the whole payment or document: 230.00 and 110.00.
    EXPECT_EQ(seen.join(u'\n').toStdString(),
              "ООО Альфа|ALFA|Д-1|Аванс|Касса|Своя|230.00 counted cashless currency\n"
              "ООО Бета|BETA|Д-7|Опт|Осн|Своя|110.00 counted marked currency");
}

TEST_P(VatBookTest, TheDocumentFilterAndTheAccountingRows)
{
    TVatBookSettings s;
    TVatBookInputs in = period({2026, 1, 1}, {2026, 1, 31});
    // Kind 0 is a document; other kinds pass whatever their code. Of January's shipments only 105
    // belongs to BETA, so the book is that row and its total.
    in.documentFilter = [](int kind, const TVatBookFilterRow &r) { return kind != 0 || r.code == QStringLiteral("BETA"); };
    TVatBook book = BuildSalesBook(db(), in, s, false);
    // Stops the test if the count is wrong, since front() on an empty list is undefined.
    ASSERT_EQ(book.rows.size(), 2);
    EXPECT_EQ(book.rows.front().invoiceNumber, QStringLiteral("105"));

    // The accounting rows come with the book's code and the period; a
    // failing call gives the message and no book.
    in.documentFilter = nullptr;
    s.buhBase = QStringLiteral("BUH");
    s.withBuh = 1;
    // -1 stays in place if the callback is never called, so the check for 2 below also proves that
    // the book asked for the rows.
    int askedCode = -1;
    // Stands in for the accounting database. It checks the base and the first day it is given, and
    // hands back one row. The captured variable is a local, so the callback must not be used after
    // this test ends.
    in.accounting = [&askedCode](const QString &base, int code, const QDate &from, const QDate &) {
        askedCode = code;
        EXPECT_EQ(base, QStringLiteral("BUH"));
        EXPECT_EQ(from, QDate(2026, 1, 1));
        TVatAccountingRow a;
        // 5 January is earlier than the first shipment, of 10 January, so the row comes first in
        // the book and can be read with front().
        a.DATE_SHET = QDate(2026, 1, 5);
        a.NUM_SHET = QStringLiteral("9");
        // The trailing space belongs to the mark: it is put straight before the number, giving
        // "ч/о 9".
        a.CHAST_OPL = QStringLiteral("ч/о ");
        a.ORGANIZNKL = QStringLiteral("Из бухгалтерии");
        a.AMOUNT_20 = 50;
        a.NDS_20 = 10;
        a.SUM_POR = 60;
        return QList<TVatAccountingRow>{a};
    };
    book = BuildSalesBook(db(), in, s, true);
    EXPECT_EQ(askedCode, 2);
    EXPECT_EQ(VatFixtureRow(book.rows.front(), false).toStdString(),
              "05.01 ч/о 9 Из бухгалтерии опл - = 60.00 50.00/10.00 / / /");
    // Any plain exception will do here: the builder is expected to turn it into TVatBookError with
    // a text of its own, in which the cause given here does not appear.
    in.accounting = [](const QString &, int, const QDate &, const QDate &) -> QList<TVatAccountingRow> {
        throw std::runtime_error("no such database");
    };
    try {
        BuildPurchaseBook(db(), in, s);
        // Reached only if the build returns normally. Without this line a book that silently
        // leaves out its accounting rows would pass.
        ADD_FAILURE() << "a book without its accounting rows";
    } catch (const TVatBookError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Ошибка обращения к данным бухгалтерии"));
    }
}

TEST_P(VatBookTest, APrepaymentOfHalfAShipmentInBothBooks)
{
    // 20 February: half of invoice 130, shipped on 25 February, paid ahead.
    insertDoc({30, "Р", {2026, 2, 25}, {2026, 2, 25}, "130", "ООО Бета", "BETA", {{120, 20}}});
    // 60 with 10 VAT is half of the shipment's 120 with 20. The payment's date, 20 February, is
    // earlier than the shipment's, which is what makes it a prepayment.
    insertPayment(30, true, {2026, 2, 20}, "12", "ООО Бета", "BETA", 0, {{30, {2026, 2, 25}, 60, 10}});
    const TVatBookInputs feb = period({2026, 2, 1}, {2026, 2, 28});
    TVatBookSettings sales;
    sales.NfromNakl = true;
    // With these two settings the prepaid row carries the payment's number 12 with the "ч/о" mark,
    // not the invoice's 130. The shipment of 25 February still counts whole beside it, so the
    // total is 118 + 60 + 120 = 298.
    sales.NFP_Pred = false;
    QStringList rows;
    for (const TVatBookRow &r : BuildSalesBook(db(), feb, sales, true).rows)
        rows << VatFixtureRow(r, false);
    // By payment the prepaid part is a row of its own, partial and marked.
    EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(),
              QStringList({"01.02 102 ООО Бета опл - = 118.00 / / / 100.00/18.00",
                           "20.02 ч/о 12 ООО Бета опл 20.02 = 60.00 50.00/10.00 / / / Аванс",
                           "25.02 130 ООО Бета опл - = 120.00 100.00/20.00 / / /",
                           "-  ВСЕГО опл - = 298.00 150.00/30.00 / / 100.00/18.00 [итог]"})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // The purchase book deducts the prepayment's VAT at the shipment.
    rows.clear();
    // Here the same payment is dated twice: paid on 20.02 and posted on 25.02, the shipment's
    // date. It appears without the "ч/о" mark, and the total is 55 + 110 + 50 + 60 = 275.
    for (const TVatBookRow &r : BuildPurchaseBook(db(), feb, TVatBookSettings{}).rows)
        rows << VatFixtureRow(r, true);
    EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(),
              QStringList({"05.02 103 ООО Альфа пост - опл - опр 05.02 = 55.00 / 50.00/5.00 / /",
                           "09.02 77 ООО Гамма пост - опл - опр 10.02 = 110.00 / 100.00/10.00 / /",
                           "15.02  ООО Гамма пост - опл - опр 15.02 = 50.00 / / /50.00 /",
                           "20.02 12 ООО Бета 7702000002/770201001 пост - опл 20.02 опр 25.02 = 60.00 50.00/10.00 / / / Аванс",
                           "-  ВСЕГО пост - опл - опр - = 275.00 50.00/10.00 150.00/15.00 /50.00 / [итог]"})
                  .join(QLatin1Char('\n'))
                  .toStdString());
}

// A prepaid line of a margin-taxed article (the catalogue's flag and rates
// for the line's own warehouse) is classed by the article's rate, not by
// the VAT written on the line.
TEST_P(VatBookTest, APrepaidLineOfAMarginTaxedArticleTakesTheArticlesRate)
{
    insertDoc({30, "Р", {2026, 2, 25}, {2026, 2, 25}, "130", "ООО Бета", "BETA", {{110, 10}}});
    // 55 with 5 VAT is 10 % on 50, while the article's rate below is 20 %. The difference between
    // the two is what shows which one the book used.
    insertPayment(30, true, {2026, 2, 20}, "12", "ООО Бета", "BETA", 0, {{30, {2026, 2, 25}, 55, 5}});
    db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Основной'), ('Филиал')");
    // The database gives the warehouse ids, so they are read back by name; insertPayment's fixed
    // warehouse 1 could be either of them or neither.
    const int own = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R WHERE NAME_SCLAD = 'Основной'").toInt();
    const int other = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R WHERE NAME_SCLAD = 'Филиал'").toInt();
    db().exec("UPDATE SCL_PMOV SET ID_SCLAD = :w WHERE UNICUM_PLT = 30", {{"w", own}});
    // The same article stands in both warehouses with the same rates. Only the flag will differ,
    // so a lookup by article alone, without the warehouse, would fail the third case.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NDS_TORGN, NAL1_ART, NAL2_ART)"
              " VALUES ('A', :own, 'Товар', :f, 20, 0), ('A', :other, 'Товар', :f, 20, 0)",
              {{"f", false}, {"own", own}, {"other", other}});
    TVatBookSettings sales;
    sales.NfromNakl = true;
    sales.NFP_Pred = false;
    // The amounts stay 50.00/5.00 in all three cases; only the column changes. The flagged article
    // puts them under 20 %, though 5 on 50 is 10 %.
    const struct {
        const char *what;
        int flaggedIn; // the warehouse whose catalogue row is margin-taxed, 0 for none
        const char *row;
    } cases[] = {
        {"no margin-taxed article", 0, "20.02 ч/о 12 ООО Бета опл 20.02 = 55.00 / 50.00/5.00 / / Аванс"},
        {"margin-taxed in the line's warehouse", own, "20.02 ч/о 12 ООО Бета опл 20.02 = 55.00 50.00/5.00 / / / Аванс"},
        {"margin-taxed in another warehouse", other, "20.02 ч/о 12 ООО Бета опл 20.02 = 55.00 / 50.00/5.00 / / Аванс"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the flag on both catalogue rows each time, so the previous case leaves nothing
        // behind; with 0 no warehouse matches and both are cleared.
        db().exec("UPDATE SCL_ARTC SET NDS_TORGN = CASE WHEN ID_SCLAD = :w THEN :t ELSE :f END",
                  {{"w", c.flaggedIn}, {"t", true}, {"f", false}});
        // Stays empty if no prepaid row is found, and the comparison below then fails, since each
        // case expects a row.
        QString prepaid;
        for (const TVatBookRow &r : BuildSalesBook(db(), period({2026, 2, 1}, {2026, 2, 28}), sales, true).rows)
            if (r.invoiceNumber.contains(QStringLiteral("12")) && r.isAdvance())
                prepaid = VatFixtureRow(r, false);
        EXPECT_EQ(prepaid.toStdString(), c.row);
    }
}

// With the planned share on, a prepaid line whose lot names a buyer counts
// only the share that buyer's type plans; without the setting, or with a
// lot naming no buyer, the line counts whole.
TEST_P(VatBookTest, APrepaidLineCountsItsBuyersPlannedShare)
{
    insertDoc({30, "Р", {2026, 2, 25}, {2026, 2, 25}, "130", "ООО Бета", "BETA", {{110, 10}}});
    insertPayment(30, true, {2026, 2, 20}, "12", "ООО Бета", "BETA", 0, {{30, {2026, 2, 25}, 55, 5}});
    db().exec("INSERT INTO TIP_ORG (SIGNIFIC, PLANIR) VALUES ('Половина', 50)");
    // The share is reached in steps: the lot names the buyer BETA, the partner's CP_2 names the
    // type, and TIP_ORG gives that type's PLANIR of 50. Leaving out either insert here would break
    // the chain.
    db().exec("UPDATE _PARTNER SET CP_2 = 'Половина' WHERE N_USER = 'BETA'");
    // Half of 55 is 27.50, split as 25.00/2.50, so the share applies to the amount and the VAT
    // alike. In the first case the lot names the buyer too, which shows that the setting alone
    // decides.
    const struct {
        const char *what;
        bool planned;
        const char *lot;
        const char *row;
    } cases[] = {
        {"share off", false, "П=BETA+1", "20.02 ч/о 12 ООО Бета опл 20.02 = 55.00 / 50.00/5.00 / / Аванс"},
        {"share of the lot's buyer", true, "П=BETA+1", "20.02 ч/о 12 ООО Бета опл 20.02 = 27.50 / 25.00/2.50 / / Аванс"},
        {"lot naming no buyer", true, "П1", "20.02 ч/о 12 ООО Бета опл 20.02 = 55.00 / 50.00/5.00 / / Аванс"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The lot is rewritten on the stored line, so one document and one payment serve all the
        // cases.
        db().exec("UPDATE SCL_PMOV SET PARTIA = :p WHERE UNICUM_PLT = 30", {{"p", QString::fromUtf8(c.lot)}});
        TVatBookSettings sales;
        sales.NfromNakl = true;
        sales.NFP_Pred = false;
        sales.withPlanir = c.planned;
        QString prepaid;
        for (const TVatBookRow &r : BuildSalesBook(db(), period({2026, 2, 1}, {2026, 2, 28}), sales, true).rows)
            if (r.invoiceNumber.contains(QStringLiteral("12")) && r.isAdvance())
                prepaid = VatFixtureRow(r, false);
        EXPECT_EQ(prepaid.toStdString(), c.row);
    }
}

// Prepayments of the period's first day, stored as the procedures store a
// day and as a writer binding its midnight, are in the sales book by
// payment; a period from the day after has neither.
TEST_P(VatBookTest, PaymentsOfThePeriodsFirstDayAreInItsBook)
{
    insertDoc({30, "Р", {2026, 2, 25}, {2026, 2, 25}, "130", "ООО Бета", "BETA", {{120, 20}}});
    const QDate first(2026, 2, 1);
    insertPayment(31, true, first, "31", "ООО Бета", "BETA", 0, {{30, {2026, 2, 25}, 30, 5}});
    insertPayment(32, true, first, "32", "ООО Бета", "BETA", 0, {{30, {2026, 2, 25}, 30, 5}});
    // insertPayment stores 11:00, which would fall inside the first day under almost any
    // comparison. These two updates replace it with a bare date and with midnight, the values that
    // lie right on the period's lower bound.
    db().exec("UPDATE SCL_PLAT SET DATE_P_POR = :d WHERE UNICUM_PLT = 31", {{"d", first}});
    db().exec("UPDATE SCL_PLAT SET DATE_P_POR = :d WHERE UNICUM_PLT = 32", {{"d", first.startOfDay()}});
    TVatBookSettings sales;
    sales.NfromNakl = true;
    sales.NFP_Pred = false;
    // Returns the prepaid numbers found in a book from the given day to 28 February, in the book's
    // order. The shipment of 25 February is inside both periods, so only the payment dates decide.
    const auto prepaid = [&](const QDate &from) {
        QStringList numbers;
        for (const TVatBookRow &r : BuildSalesBook(db(), period(from, {2026, 2, 28}), sales, true).rows)
            for (const char *n : {"ч/о 31 ", "ч/о 32 "})
                if (VatFixtureRow(r, false).contains(QString::fromUtf8(n)))
                    numbers << QString::fromUtf8(n).trimmed();
        return numbers.join(u',');
    };
    EXPECT_EQ(prepaid(first), QStringLiteral("ч/о 31,ч/о 32"));
    EXPECT_EQ(prepaid(first.addDays(1)), QString());
}

TEST_P(VatBookTest, TheRelatedFirmMergesSplitRowsOfOneInvoice)
{
    // A second shipment under invoice 101 of the same dates.
    insertDoc({40, "Р", {2026, 1, 10}, {2026, 1, 10}, "101", "ООО Альфа", "ALFA", {{55, 5}}, true, false, {2026, 1, 12}});
    TVatBookSettings s;
    s.relatedFirm = QStringLiteral("ALFA");
    for (const bool related : {false, true}) {
        SCOPED_TRACE(related);
        TVatBookInputs in = period({2026, 1, 1}, {2026, 1, 31});
        // The lower-case code must still match the firm set as "ALFA". In this test the code only
        // switches the merging on: the rows of other buyers are expected with either value.
        in.filterOrgCode = related ? QStringLiteral("alfa") : QStringLiteral("BETA");
        const TVatBook book = BuildSalesBook(db(), in, s, false);
        EXPECT_EQ(book.relatedFirmMode, related);
        QStringList rows;
        for (const TVatBookRow &r : book.rows)
            rows << VatFixtureRow(r, false);
        // Merging adds column by column: 230 + 55 = 285, and 10 % becomes 150.00/15.00. The total,
        // 445, is the same in both modes, because only the split into rows changes.
        const QStringList first =
            related ? QStringList{"10.01 101 ООО Альфа 7701000001/770101001 опл 12.01 = 285.00 100.00/20.00 150.00/15.00 / /"}
                    : QStringList{"10.01 101 ООО Альфа 7701000001/770101001 опл 12.01 = 230.00 100.00/20.00 100.00/10.00 / /",
                                  "10.01 101 ООО Альфа опл 12.01 = 55.00 / 50.00/5.00 / /"};
        EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(),
                  (first + QStringList{"15.01  Всего-Сервис опл - = 50.00 / / /50.00 /",
                                       "02.02 105 ООО Бета опл - = 110.00 / 100.00/10.00 / /",
                                       "-  ВСЕГО опл - = 445.00 100.00/20.00 250.00/25.00 /50.00 / [итог]"})
                      .join(QLatin1Char('\n'))
                      .toStdString());
    }
}

TEST_P(VatBookTest, ThePurchaseBookTellsItsStepsOnce)
{
    TVatBookInputs in = period({2026, 2, 1}, {2026, 2, 28});
    QStringList told;
    // A step comes with its title, a day with an empty title and the date as detail, so
    // "|20.01.2026" is a day within the step told before it. Every call is kept, so a day told
    // twice would show as an extra entry.
    in.progress = [&told](const QString &step, const QString &detail) { told << step + QLatin1Char('|') + detail; };
    BuildPurchaseBook(db(), in, TVatBookSettings{});
    // The earlier receipt of 20 January, those of 5, 10 and 15 February;
    // the sales invoice of 1 February.
    EXPECT_EQ(told.join(QLatin1Char(' ')).toStdString(),
              "Открытие таблиц|Накладные Расчет платежей| Расчет накладных| |20.01.2026 |05.02.2026 |10.02.2026"
              " |15.02.2026"
              " Поиск возвратов/авансов| |01.02.2026");
}

TEST_P(VatBookTest, AReceiptOfTheOldRulesIsSpreadOverTheTransitionHalfYear)
{
    // Received in 2005 at 18 %, paid in March 2006: a sixth of its VAT
    // for every month of the first half-year inside the period.
    insertDoc({20, "П", {2005, 11, 10}, {2005, 11, 10}, "55", "ООО Дельта", "DELTA", {{118, 18}}, true, false, {2006, 3, 15}});
    // Paid in full, 118 with 18 VAT, inside the period. A sixth of that is 19.67, made up of 16.67
    // and 3.00.
    insertPayment(20, false, {2006, 3, 15}, "", "ООО Дельта", "DELTA", 0, {{20, {2005, 11, 10}, 118, 18}});
    // Only the end of the period changes. Up to the end of March there is one row, dated the last
    // day of that month; a month more adds the same share again, dated 30 April.
    const struct {
        QDate to;
        QStringList rows;
    } periods[] = {
        {{2006, 3, 31}, {"31.03 55 ООО Дельта пост - опл - опр 10.11 = 19.67 / / / 16.67/3.00"}},
        {{2006, 4, 30},
         {"31.03 55 ООО Дельта пост - опл - опр 10.11 = 19.67 / / / 16.67/3.00",
          "30.04 55 ООО Дельта пост - опл - опр 10.11 = 19.67 / / / 16.67/3.00"}},
    };
    for (const auto &p : periods) {
        SCOPED_TRACE(p.to.toString().toStdString());
        const TVatBook book = BuildPurchaseBook(db(), period({2006, 3, 1}, p.to), TVatBookSettings{});
        QStringList rows;
        // Totals are left out, since only the monthly shares matter here.
        for (const TVatBookRow &r : book.rows)
            if (!r.isTotal())
                rows << VatFixtureRow(r, true);
        EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(), p.rows.join(QLatin1Char('\n')).toStdString());
    }
}

TEST_P(VatBookTest, TheCustomsColumnNamesEachCountryWithItsNumber)
{
    // Lot notes carry the customs number after a non-breaking space; a lot
    // left empty on the line is the lot "" of the batch; an article without
    // a country is Russian.
    db().exec(QStringLiteral("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY) VALUES ('B', 'Китай')"));
    for (const auto &[article, note] : {std::pair{"B", "ГТД\u00A010130000/010106/0001234"}, std::pair{"C", "\u00A010216000/2"}})
        db().exec(QStringLiteral("INSERT INTO SCL_SROK (ID_SCLAD, ARTICUL, PARTIA, PPRIM) VALUES (1, :a, '', :n)"),
                  {{"a", QString::fromUtf8(article)}, {"n", QString::fromUtf8(note)}});
    // The first record written is 61, above the ten lines the fixture has already stored.
    int recno = 60;
    // The lines are added to document 8, which is invoice 77, and name no lot. Article C comes
    // twice, and its country and number are expected only once.
    for (const char *article : {"B", "C", "C"})
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, SUM_PREDM, NALOGMONEY,"
                                 " NAL_PR_RUB, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                                 " VALUES (:r, 8, :a, 1, 10, 0, 0, :f, :f, :f, :f, :f, :f)"),
                  {{"r", ++recno}, {"a", QString::fromLatin1(article)}, {"f", false}});
    TVatBookSettings s;
    s.needGTD = true;
    const TVatBook book = BuildPurchaseBook(db(), period({2026, 2, 1}, {2026, 2, 12}), s);
    const auto row = std::find_if(book.rows.begin(), book.rows.end(),
                                  [](const TVatBookRow &r) { return r.invoiceNumber == QStringLiteral("77"); });
    // Stops the test before the row is read through the end iterator.
    ASSERT_NE(row, book.rows.end());
    // The first line's article 'A' has neither a country nor a batch.
    EXPECT_EQ(row->customs.toStdString(), " Китай 10130000/010106/0001234 Россия  Россия 10216000/2");
}

// Runs the TEST_P tests above once for each engine; without an instantiation their bodies would
// not run. The tests below are plain ones and need no database.
MAREL_DB_ENGINES(VatBookTest);

TEST(VatBookSettings, ReadBackAndBadValuesNameTheirKey)
{
    QTemporaryDir dir;
    const QString saved = Config().clientFolder;
    // Points the settings at a temporary folder, so the test writes its own file there and leaves
    // the client's settings alone.
    Config().clientFolder = dir.path() + QLatin1Char('/');
    {
        TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("BuyB"));
        TVatBookSettings s;
        s.naklBN = false;
        s.ByOpl = true;
        s.name = true;
        s.nalProd = 4.76;
        SaveVatBookSettings(section, s, true);
        // The second section, NalBooks, is not written in this test; the values checked below were
        // all set above, except the transition date.
        const TVatBookSettings back = LoadVatBookSettings(section, TSaveConfig::Create(DestWorkstation, QStringLiteral("NalBooks")), false);
        EXPECT_FALSE(back.naklBN);
        EXPECT_TRUE(back.ByOpl);
        EXPECT_TRUE(back.name);
        EXPECT_DOUBLE_EQ(back.nalProd, 4.76);
        // Nothing here sets this date, so it is the value used when the settings say nothing. The
        // receipt of 2005 in the half-year test lies before it.
        EXPECT_EQ(back.transitionDate(), QDate(2006, 1, 1));
    }
    {
        // Another reader of the file (configparser, Windows-1251) sees the
        // keys as written, and what it writes in Cyrillic reads back.
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import configparser,sys\n"
                                     "c=configparser.ConfigParser(interpolation=None)\n"
                                     "c.optionxform=str\n"
                                     "c.read(sys.argv[1],encoding='cp1251')\n"
                                     "s=c['BuyB']\n"
                                     "sys.stdout.buffer.write(('%s|%s|%s|%s'%(s['naklBN'],s['ByOpl'],s['name'],"
                                     "s['nalProd'])).encode('utf-8'))\n"
                                     "s['nameBuh']='Иванова А. П.'\n"
                                     "f=open(sys.argv[1],'w',encoding='cp1251')\n"
                                     "c.write(f,space_around_delimiters=False)\n"
                                     "f.close()\n"),
                      TDestIni(DestWorkstation, WorkstationIniFileName).fileName()});
        // Also false when python3 cannot be started, so the test stops here and does not go on to
        // compare empty output.
        ASSERT_TRUE(python.waitForFinished(20000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // The file format is fixed here: flags are written as 0 and 1, and a fraction with a
        // point.
        EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), QStringLiteral("0|1|1|4.76"));
        // Both sections are opened again, so the values come from the file as the other program
        // rewrote it. The keys that program did not touch must come through the rewriting too.
        const TVatBookSettings back = LoadVatBookSettings(TSaveConfig::Create(DestWorkstation, QStringLiteral("BuyB")),
                                                          TSaveConfig::Create(DestWorkstation, QStringLiteral("NalBooks")), false);
        EXPECT_EQ(back.nameBuh, QStringLiteral("Иванова А. П."));
        EXPECT_FALSE(back.naklBN);
        EXPECT_TRUE(back.ByOpl);
        EXPECT_DOUBLE_EQ(back.nalProd, 4.76);
    }
    // Values are refused for two reasons: "abc" and "x" are not numbers, while -150 is a number
    // that nalProd does not accept. 1.5 is refused for predoplNDS, although nalProd takes a
    // fraction such as 4.76.
    const struct {
        const char *key, *value;
    } bad[] = {{"nalProd", "abc"}, {"predoplNDS", "1.5"}, {"withBuh", "x"}, {"nalProd", "-150"}};
    for (const auto &b : bad) {
        SCOPED_TRACE(b.key);
        TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("OtgrB"));
        // The section is emptied for each pair; otherwise the bad key of the previous pass would
        // still be there and could be the one reported.
        section.EraseSection();
        section.WriteString(QStringLiteral("buhBase"), QStringLiteral("BUH"));
        section.WriteString(QString::fromLatin1(b.key), QString::fromLatin1(b.value));
        try {
            LoadVatBookSettings(section, TSaveConfig::Create(DestWorkstation, QStringLiteral("NalBooks")), false);
            // Reached only if the loading did not throw, that is, if the bad value was taken.
            ADD_FAILURE() << "accepted";
        } catch (const TVatBookError &e) {
            // Both the key and the value must be in the message, so that a user can find the entry
            // in the settings file.
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(b.key))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(b.value))) << e.text().toStdString();
        }
    }
    Config().clientFolder = saved;
}

} // namespace

namespace {

using namespace tvrx;

TEST(VatBookFilter, CheckedItemsTestTheirFieldsPerKind)
{
    TFilterMenuState menu;
    TOtborValues values;
    // With nothing checked the result is an empty function, which tests as false. It must not be
    // called; a book given an empty filter takes every row.
    EXPECT_FALSE(VatBookDocumentFilter(menu, values)) << "nothing checked: every row passes";

    TVatBookFilterRow alfa;
    alfa.name = QStringLiteral("ООО Альфа-Трейд");
    alfa.code = QStringLiteral("ALFA");
    alfa.cashless = true;
    menu.SetChecked(QStringLiteral("N38"), true);
    // Lower case on purpose: the name is matched as a part of the whole and without regard to
    // case, so it is found in "ООО Альфа-Трейд".
    values.OrgName = QStringLiteral("альфа");
    // Made once and used to the end of the test, although menu and values change in between, and
    // its answers follow those changes. It reads both objects at the time of each call, so they
    // must outlive the filter.
    const auto filter = VatBookDocumentFilter(menu, values);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter(0, alfa)) << "a name containing the filter's";
    values.OrgExact = true;
    EXPECT_FALSE(filter(0, alfa)) << "exact: the whole name";
    // The code is compared whole but without regard to case, so "alfa" matches "ALFA" even though
    // the name alone no longer passes.
    values.OrgCode = QStringLiteral("alfa");
    EXPECT_TRUE(filter(0, alfa)) << "exact: or the code";

    // "Безналичные": documents without the flag, payments and accounting
    // rows with it.
    menu.SetChecked(QStringLiteral("N90"), true);
    // The organisation item is still checked and passes, so the refusal comes from the second
    // item: a row must satisfy every checked item. The first argument is the kind: 0 a document, 1
    // a payment, 2 an accounting row.
    EXPECT_FALSE(filter(0, alfa));
    EXPECT_TRUE(filter(1, alfa));
    EXPECT_TRUE(filter(2, alfa));
    // "Неоплаченные" tests documents only.
    menu.SetChecked(QStringLiteral("N90"), false);
    menu.SetChecked(QStringLiteral("N81"), true);
    // The same row is now paid: as a document it is refused, and as a payment it passes, because
    // the item does not look at payments.
    alfa.paid = true;
    EXPECT_FALSE(filter(0, alfa));
    EXPECT_TRUE(filter(1, alfa));
}

} // namespace
