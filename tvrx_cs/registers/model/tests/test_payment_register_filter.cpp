// The payment filter against payments that tell its cases apart, on both
// engines: for each filter state the payments listed equal those a plain
// loop over the fixture's own rows picks; the totals of the register equal
// the sums of the same loop; no typed value reaches the SQL text.

#include "tvrx_cs/registers/model/PaymentRegister.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "testing/CompanyDb.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvrx;

namespace {

// Gives a moment of 2026, at ten in the morning unless told otherwise. The arguments down to the
// millisecond let the fixture put a payment exactly on the edge of a day, which is where the date
// filters are tried.
QDateTime payAt(int month, int day, int h = 10, int m = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(h, m, s, ms));
}

// Goods documents that payments pay.
struct PaidDoc {
    int id;
    const char *kind;
    QDateTime date;
    int warehouse;
    const char *info;   // L_CP2_PLAT
    const char *family; // the seller
};
// The documents differ in what the cases need. 101 is a bill, 102 is dated after the payment that
// pays it, and 103 shares its information and seller with 101 but lies in warehouse 3, which is
// not chosen.
const PaidDoc PaidDocs[] = {
    {101, "С", payAt(12, 1), 1, "срочно", "seller1"},
    {102, "Р", payAt(12, 9), 1, "", "seller2"},
    {103, "Р", payAt(12, 1), 3, "срочно", "seller1"},
};
// Null for an unknown number, including the 0 of payments that pay no document, so callers must
// test the result.
const PaidDoc *paidDoc(int id)
{
    for (const PaidDoc &d : PaidDocs)
        if (d.id == id)
            return &d;
    return nullptr;
}

// One payment as both sides see it: SetUp writes it to the tables, and the plain loop reads it
// directly to say what the filter should have listed.
struct PayRow {
    int id;
    int number;
    QDateTime date;
    bool receipt;
    bool bank;
    const char *org;
    const char *name;
    // A warehouse of -1 counts as none as well, though the kind 17 tells it from null.
    QVariant warehouse; // null: none
    bool accounted;
    QVariant marked;    // null: never marked
    bool roubles;
    const char *family;
    const char *purpose; // CODCEL_POR
    const char *contract; // CONTR_POR
    double notGoods;      // NOTOVAROST
    int doc;              // the goods document its line pays, 0 none
    // One SCL_PMOV row is written for each entry, all paying the same document.
    QList<int> lineWarehouses;
    QDateTime corrected = {}; // CORRDATE, null when never corrected
    // The sums differ from one payment to the next, so a total that is off hints at which payment
    // was missed or added.
    double sum() const { return 100.0 * id; }
    double tax() const { return id; }
    // The 0.5 repeats the amount that SetUp writes into each payment line, and the two must change
    // together.
    double salesTax() const { return lineWarehouses.size() * 0.5; }
};

// Numbers run from 1 without gaps in this order, since ListComputesVatNamesAndHidesPaymentSums
// finds a row at index id - 1. Payment 2 sits on the last millisecond of the period and payment 3
// on the midnight after it. Payment 13 comes before the period.
const PayRow Payments[] = {
    {1, 1, payAt(12, 1), true, false, "AAA", "ООО Ромашка", 1, true, QVariant(), true, "u1", "01", "Д-15", 0, 0, {}},
    {2, 2, payAt(12, 10, 23, 59, 59, 999), false, false, "BBB", "Альфа", 1, true, false, true, "u2", "02", "Д-16", 0, 0, {}},
    {3, 3, payAt(12, 11, 0, 0), true, true, "AAA", "ООО Ромашка", 1, true, QVariant(), true, "u1", "", "", 0, 0, {}},
    {4, 0, payAt(12, 5), false, true, "BBB", "Альфа", 2, true, true, true, "u2", "", "", 0, 0, {}},
    {5, 5, payAt(12, 6), true, true, "CCC", "Ромашка-Трейд", 1, true, QVariant(), true, "u1", "01", "", 50, 0, {}},
    {6, 6, payAt(12, 6), true, false, "AAA", "ООО Ромашка", 1, true, QVariant(), true, "u3", "", "", 0, 101, {1}},
    {7, 7, payAt(12, 7), true, false, "AAA", "ООО Ромашка", 1, true, QVariant(), true, "u3", "", "", 0, 102, {1}},
    {8, 8, payAt(12, 7), true, false, "BBB", "Альфа", 1, true, QVariant(), true, "u3", "", "", 0, 103, {3}},
    {9, 9, payAt(12, 8), false, false, "AAA", "ООО Ромашка", QVariant(), true, QVariant(), true, "u1", "", "", 0, 0, {1, 2}},
    {10, 10, payAt(12, 8), false, false, "AAA", "ООО Ромашка", -1, true, QVariant(), true, "u1", "", "", 0, 0, {1, 3}},
    {11, 11, payAt(12, 8), false, false, "AAA", "ООО Ромашка", QVariant(), true, QVariant(), true, "u1", "", "", 0, 0, {}},
    {12, 12, payAt(12, 8), true, false, "AAA", "ООО Ромашка", 3, true, QVariant(), true, "u1", "", "", 0, 0, {3}},
    {13, 13, payAt(11, 20), true, false, "AAA", "ООО Ромашка", 1, true, QVariant(), true, "u1", "", "", 0, 0, {}},
    {14, 14, payAt(12, 8), true, true, "CCC", "Ромашка-Трейд", 1, false, QVariant(), false, "u2", "01", "Д-150", 0, 0, {}},
    // Created at the first moment of day 1, corrected at the last one of day 5.
    {15, 15, payAt(12, 1, 0, 1), true, false, "AAA", "ООО Ромашка", 1, true, QVariant(), true, "u1", "", "", 0, 0, {},
     payAt(12, 5, 23, 59, 59, 999)},
};

QDateTime createdAt(const PayRow &r)
{
    // A minute before the payment's own date. Payment 15, dated 00:01 on December 1, is thus
    // created at midnight exactly, the first moment of a range starting that day.
    return r.date.addSecs(-60);
}

// Whether At falls on the days From to To, both whole.
bool onDays(const QDateTime &at, int fromDay, int toDay)
{
    // The upper bound is the midnight after the last day, not included. A correction on the 5th at
    // 23:59:59.999 therefore falls on days 1 to 5 but not on 6 to 9. A payment never corrected has
    // no valid moment and falls on no day.
    return at.isValid() && at >= payAt(12, fromDay, 0, 0) && at < payAt(12, toDay, 0, 0).addDays(1);
}

// The contract links: payment, number, add-number.
const struct {
    // Payments 1 and 2 share number 15 and differ in the add-number, so a filter by number alone
    // finds both and one with "а" finds only the first.
    int payment, number;
    const char *dop;
} ContractLinks[] = {{1, 15, "А"}, {2, 15, ""}, {4, 16, "Б"}};

using Ids = QList<int>;
using Pick = std::function<bool(const PayRow &)>;

// Everything one case can change. Once prepared, inputs holds pointers to menu, values and, in
// some cases, switches of this same object, so it must not be copied or moved afterwards.
struct PayState {
    TFilterMenuState menu;
    TOtborValues values;
    TPaymentFilterInputs inputs;
    TPaymentRegisterSwitches switches;
    TPaymentPeriod period = TPaymentPeriod::Period;
    // Kept as a flag of its own because prepare() turns it into the enabled state of the menu item
    // N66.
    bool dateFilter = true;
};
using PaySetup = std::function<void(PayState &)>;

// What the filter keeps by the chosen warehouses 1 and 2: a payment's own
// warehouse, else by its lines as ManyDoc says.
bool inWarehouses(const PayRow &r, int manyDoc, int kind)
{
    // Repeats the warehouses that prepare() puts into the filter, and the two lists must stay
    // equal.
    auto chosen = [](int w) { return w == 1 || w == 2; };
    // A payment with a warehouse of its own is judged by that alone, and its lines are not looked
    // at.
    if (!r.warehouse.isNull() && r.warehouse.toInt() != -1)
        return chosen(r.warehouse.toInt());
    // This kind keeps payments whose warehouse is null, whatever their lines say. Payment 10, with
    // -1, is not among them.
    if (kind == 17)
        return r.warehouse.isNull();
    // A ManyDoc of 0 hides payments without a warehouse, and the kind 18 does so under any
    // ManyDoc.
    if (kind == 18 || manyDoc == 0)
        return false;
    const bool any = std::any_of(r.lineWarehouses.begin(), r.lineWarehouses.end(), chosen);
    const bool all = std::all_of(r.lineWarehouses.begin(), r.lineWarehouses.end(), chosen);
    // all_of is true for an empty list, so payments without lines are ruled out explicitly.
    // Payment 9 with lines in 1 and 2 passes either way, payment 10 with 1 and 3 passes only by
    // any line, and payment 11 without lines passes neither.
    return manyDoc == 2 ? any : !r.lineWarehouses.isEmpty() && all;
}

bool inPeriod(const PayRow &r, const PayState &s)
{
    // Compares whole days. Payment 2, late on December 10, belongs to the period, while payment 3
    // at the next midnight does not.
    const QDate d = r.date.date();
    // Nothing comes before a period that has no start, so without the date filter this keeps no
    // payment at all.
    if (s.period == TPaymentPeriod::BeforeStart)
        return s.dateFilter && d < s.values.DateFrom;
    if (!s.dateFilter)
        return true;
    // There is no lower bound here, which lets in payment 13 of November 20.
    if (s.period == TPaymentPeriod::UpToEnd)
        return d <= s.values.DateTo;
    return d >= s.values.DateFrom && d <= s.values.DateTo;
}

bool ofKind(const PayRow &r, int kind, bool report)
{
    // A report asks for its payments by kinds that are not tabs, so the tab rules below do not
    // apply to it.
    if (report)
        return true;
    switch (kind) {
    case 1: return r.receipt && !r.bank;
    case 2: return !r.receipt && !r.bank;
    case 3: return !r.bank;
    case 4: return r.receipt && r.bank;
    case 5: return !r.receipt && r.bank;
    case 6: return r.bank;
    // Tab 0 and the kind 10 used by the reports keep payments of every kind.
    default: return true;
    }
}

void check(PayState &s, const char *item)
{
    s.menu.SetChecked(QLatin1String(item), true);
}

// Checks the date-of-record Item over December's days From to To.
void recordDays(PayState &s, const char *item, int fromDay, int toDay)
{
    check(s, item);
    const QDate from(2026, 12, fromDay), to(2026, 12, toDay);
    // All three date ranges get the same days, so the checked item alone decides which date of the
    // payment is compared.
    s.values.CorrDateFrom = s.values.CreateDateFrom = s.values.CorrOrCreateFrom = from;
    s.values.CorrDateTo = s.values.CreateDateTo = s.values.CorrOrCreateTo = to;
}

struct PayCase {
    const char *what;
    PaySetup setup;
    int kind;
    Pick pick;            // besides the kind, the dates and the warehouses
    bool report = false;  // a report's call: no order, no kind condition
    // Text typed into the filter that must reach the engine as a bound value. When set, the test
    // searches the SQL for it.
    const char *typed = nullptr;
};

// Holds the two sides of the comparison. listed() runs the filter's SQL on the tables SetUp fills,
// and expected() walks the Payments array with the rules written out above. prepare() gives both
// the same state.
class PaymentFilterTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base class leaves only its own SetUp, so without this check the inserts
        // would run with no database behind them.
        if (IsSkipped())
            return;
        // Partners are added for AAA and BBB but not for CCC, whose payments can be found by name
        // only through the name stored in the payment itself.
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('AAA', 'ООО Ромашка', 'К')"));
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('BBB', 'Альфа', 'П')"));
        for (const PaidDoc &d : PaidDocs)
            db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ID_SCLAD,"
                                     " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA,"
                                     " L_CP2_PLAT, FAMILY) VALUES (:id, :id, :date, :kind, 'AAA', :sclad, :t, :f, :t, :f,"
                                     " :f, :f, :f, :info, :family)"),
                      {{"id", d.id}, {"date", d.date}, {"kind", QString::fromUtf8(d.kind)}, {"sclad", d.warehouse},
                       {"t", true}, {"f", false}, {"info", QString::fromUtf8(d.info)},
                       {"family", QString::fromUtf8(d.family)}});
        for (const PayRow &r : Payments) {
            // The tax rate is 20 for odd numbers and -10 for even ones, which the VAT columns are
            // checked against later. Every payment has AAA as its own organisation.
            db().exec(QStringLiteral(
                          "INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ORG_PREDM, L_NAME_POR,"
                          " ID_SCLAD, STND_UCHET, OTMETKA, VALUTROUBL, FAMILY, CODCEL_POR, CONTR_POR, NOTOVAROST, SUM_POR,"
                          " NALOG_POR, NALOGPRCNT, CREATEDATE, CORRDATE, MY_ORG) VALUES (:id, :num, :date, :in, :bank, :org,"
                          " :name, :sclad, :uch, :otm, :rub, :family, :purpose, :contract, :notov, :sum, :tax, :rate,"
                          " :created, :corrected, 'AAA')"),
                      {{"id", r.id},
                       {"num", r.number},
                       {"date", r.date},
                       {"in", r.receipt},
                       {"bank", r.bank},
                       {"org", QLatin1String(r.org)},
                       {"name", QString::fromUtf8(r.name)},
                       {"sclad", r.warehouse},
                       {"uch", r.accounted},
                       {"otm", r.marked.isNull() ? QVariant(false) : r.marked}, // the column is NOT NULL
                       {"rub", r.roubles},
                       {"family", QLatin1String(r.family)},
                       {"purpose", QLatin1String(r.purpose)},
                       {"contract", QString::fromUtf8(r.contract)},
                       {"notov", r.notGoods},
                       {"sum", r.sum()},
                       {"tax", r.tax()},
                       {"rate", r.id % 2 ? 20.0 : -10.0},
                       {"created", createdAt(r)},
                       {"corrected", r.corrected.isValid() ? QVariant(r.corrected) : QVariant(QMetaType(QMetaType::QDateTime))}});
            for (int w : r.lineWarehouses) {
                // Payments 9, 10 and 12 have lines but no document. Their document number and date
                // are written as nulls that carry a type, so the engine knows what kind of value
                // is missing.
                const PaidDoc *d = paidDoc(r.doc);
                db().exec(QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                         " NAL_PR_RUB) VALUES (:plt, :doc, :sclad, :kind, :date, 0.5)"),
                          {{"plt", r.id},
                           {"doc", d ? QVariant(d->id) : QVariant(QMetaType(QMetaType::Int))},
                           {"sclad", w},
                           {"kind", d ? QString::fromUtf8(d->kind) : QString()},
                           {"date", d ? QVariant(d->date) : QVariant(QMetaType(QMetaType::QDateTime))}});
            }
        }
    }

    void createContractLinks()
    {
        db().exec("DROP TABLE IF EXISTS CRM_DOGOVOR_SCLDOC");
        // The table has no payment number. A link belongs to the payment that has the same
        // creation moment and user, which is why both are copied from SCL_PLAT below.
        db().exec(QStringLiteral("CREATE TABLE CRM_DOGOVOR_SCLDOC (DS_ID int, DS_TYPE int, DS_CREATEDATE timestamp,"
                                 " DS_FAMILY varchar(20), DS_DG_NUMBER int, DS_DG_DOPNUMBER varchar(10))"));
        int n = 0;
        // Each payment gets two links that differ in type and number. A join that forgot the type
        // would list payments 1, 2 and 4 twice.
        for (const auto &l : ContractLinks) {
            // A goods document's link of the same moment and user is no payment's.
            for (int type : {3, 1})
                db().exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_SCLDOC SELECT CAST(:id AS int), CAST(:type AS int),"
                                         " CREATEDATE, FAMILY, CAST(:num AS int), CAST(:dop AS varchar(10))"
                                         " FROM SCL_PLAT WHERE UNICUM_PLT = :plt"),
                          {{"id", ++n}, {"type", type}, {"num", type == 3 ? l.number : 99}, {"dop", QString::fromUtf8(l.dop)},
                           {"plt", l.payment}});
        }
    }

    // Puts the common period, warehouses and pointers in place and then lets the case change them.
    // The state passed in must outlive each use of its inputs.
    void prepare(PayState &s, const PaySetup &setup)
    {
        s.values.DateFrom = QDate(2026, 12, 1);
        s.values.DateTo = QDate(2026, 12, 10);
        s.inputs.dialect = &db().dialect();
        s.inputs.menu = &s.menu;
        s.inputs.values = &s.values;
        s.inputs.warehouseIds = {QStringLiteral("1"), QStringLiteral("2")};
        if (setup)
            setup(s);
        // Comes after the setup, which may have switched the date filter off.
        s.menu.SetEnabled(QStringLiteral("N66"), s.dateFilter);
    }

    // Runs the filter as the register or a report would and returns the numbers in ascending
    // order. The joins and conditions are handed back in text, so the caller can search them for
    // typed values.
    Ids listed(PayState &s, int kind, bool report, QString &text)
    {
        // The order 255 adds no ordering, which suits a report, where the filter ends up inside a
        // subquery.
        const auto f = BuildPaymentRegisterFilterSQL(s.inputs, kind, report ? 255 : 1, s.period);
        mrl::db::Params p;
        const QString from = QStringLiteral(" FROM SCL_PLAT scl_plat") + f.joinText() + f.whereClause(db().dialect(), p);
        text = from;
        // The report form asks for payments whose number is in the filtered set, so a repeat made
        // by a join disappears. The register form lists the rows directly, and there a repeated
        // payment fails the comparison.
        const QString sql = report ? QStringLiteral("SELECT R.UNICUM_PLT FROM SCL_PLAT R WHERE R.UNICUM_PLT IN (SELECT scl_plat.UNICUM_PLT")
                + from + QStringLiteral(") ORDER BY R.UNICUM_PLT")
                                   : QStringLiteral("SELECT scl_plat.UNICUM_PLT") + from + f.orderClause();
        mrl::db::Query q(db(), sql);
        q.bindAll(p);
        q.exec();
        Ids out;
        while (q.next())
            out << q.value(0).toInt();
        // The register's order is not by number, while the plain loop returns its payments in the
        // order of their numbers.
        std::sort(out.begin(), out.end());
        return out;
    }

    // The plain loop: the payments of the kind, the dates and the
    // warehouses that Pick keeps.
    static Ids expected(const PayState &s, int kind, bool report, const Pick &pick)
    {
        // Each condition is applied in turn to the array and no SQL is involved. Pick is tested
        // before the call, because calling an empty std::function throws.
        Ids out;
        for (const PayRow &r : Payments)
            if (ofKind(r, kind, report) && inPeriod(r, s)
                && (s.inputs.allWarehouses || inWarehouses(r, s.inputs.manyDoc, kind)) && (!pick || pick(r)))
                out << r.id;
        return out;
    }
};

// An empty function, meaning that a case adds nothing to the kind, the dates and the warehouses.
const Pick any;

bool paysDocWith(const PayRow &r, const std::function<bool(const PaidDoc &)> &test)
{
    // A payment without a document fails every test about documents, as it would drop out of a
    // search through its lines.
    const PaidDoc *d = paidDoc(r.doc);
    return d && test(*d);
}

TEST_P(PaymentFilterTest, FilterStatesListThePaymentsOfThePlainLoop)
{
    // The links are made once for all the cases, and only those that set contractLinks have them
    // joined.
    createContractLinks();
    // Returns a setup that asks for a contract number and add-number. The case without an
    // add-number expects every link of that number.
    const auto contract = [](int number, const char *dop) {
        return [number, dop](PayState &s) {
            s.inputs.contractLinks = true;
            s.inputs.contract = {QStringLiteral("x"), number, QString::fromUtf8(dop)};
        };
    };
    // Returns a setup with saved template fields. Kind 0 acts on the cash tabs 1 and 3, and kind 2
    // on the bank tab 6. In RadioGroupUch "0" asks for accounted payments and "1" for unaccounted
    // ones.
    const auto templ = [](int kind, QList<QPair<QString, QString>> fields) {
        return [kind, fields](PayState &s) {
            s.inputs.templates.kind = kind;
            s.inputs.templates.fields = fields;
        };
    };
    // As an example of the default period and warehouses, tab 0 with ManyDoc 0 lists 1, 2, 4 to 8,
    // 14 and 15. With ManyDoc 2 it also lists 9 and 10, each having a line in a chosen warehouse.
    const PayCase cases[] = {
        {"all kinds: the last day to its last millisecond, not the next midnight", nullptr, 0, any},
        {"cash receipts", nullptr, 1, any},
        {"cash payments", nullptr, 2, any},
        {"cash documents", nullptr, 3, any},
        {"bank receipts", nullptr, 4, any},
        {"bank payments", nullptr, 5, any},
        {"bank documents", nullptr, 6, any},
        {"a report's kind adds no kind condition", nullptr, 1, any, true},
        {"payments without a warehouse hidden", [](PayState &s) { s.inputs.manyDoc = 0; }, 0, any},
        {"payments without a warehouse with any line here", [](PayState &s) { s.inputs.manyDoc = 2; }, 0, any},
        {"payments without a warehouse always kept", nullptr, 17, any, true},
        {"payments without a warehouse never kept", nullptr, 18, any, true},
        {"all warehouses", [](PayState &s) { s.inputs.allWarehouses = true; }, 0, any},
        {"no date filter", [](PayState &s) { s.dateFilter = false; }, 0, any},
        {"up to the end of the period", [](PayState &s) { s.period = TPaymentPeriod::UpToEnd; }, 10, any, true},
        {"before the period", [](PayState &s) { s.period = TPaymentPeriod::BeforeStart; }, 10, any, true},
        {"before the period without a date filter",
         [](PayState &s) {
             s.period = TPaymentPeriod::BeforeStart;
             s.dateFilter = false;
         },
         10, any, true},
        {"corrected, the range's first day", [](PayState &s) { recordDays(s, "NCorrdate", 5, 9); }, 0,
         [](const PayRow &r) { return onDays(r.corrected, 5, 9); }},
        {"corrected, the range's last day", [](PayState &s) { recordDays(s, "NCorrdate", 1, 5); }, 0,
         [](const PayRow &r) { return onDays(r.corrected, 1, 5); }},
        {"corrected, the day after", [](PayState &s) { recordDays(s, "NCorrdate", 6, 9); }, 0,
         [](const PayRow &r) { return onDays(r.corrected, 6, 9); }},
        {"created, the range's first day", [](PayState &s) { recordDays(s, "NcreateDate", 1, 3); }, 0,
         [](const PayRow &r) { return onDays(createdAt(r), 1, 3); }},
        {"created, the range's last day, not its correction", [](PayState &s) { recordDays(s, "NcreateDate", 4, 5); }, 0,
         [](const PayRow &r) { return onDays(createdAt(r), 4, 5); }},
        {"corrected or created: the correction on the last day", [](PayState &s) { recordDays(s, "NCorCrDate", 2, 5); },
         0, [](const PayRow &r) { return onDays(r.corrected, 2, 5) || onDays(createdAt(r), 2, 5); }},
        {"corrected or created: the creation on the first day", [](PayState &s) { recordDays(s, "NCorCrDate", 1, 1); },
         0, [](const PayRow &r) { return onDays(r.corrected, 1, 1) || onDays(createdAt(r), 1, 1); }},
        {"corrected or created: neither", [](PayState &s) { recordDays(s, "NCorCrDate", 2, 4); }, 0,
         [](const PayRow &r) { return onDays(r.corrected, 2, 4) || onDays(createdAt(r), 2, 4); }},
        {"marked", [](PayState &s) { check(s, "NOtm"); }, 0, [](const PayRow &r) { return r.marked == QVariant(true); }},
        {"not marked, never-marked included", [](PayState &s) { check(s, "NotOtm"); }, 0,
         [](const PayRow &r) { return r.marked != QVariant(true); }},
        {"accounted", [](PayState &s) { check(s, "N86"); }, 0, [](const PayRow &r) { return r.accounted; }},
        {"unaccounted", [](PayState &s) { check(s, "N87"); }, 0, [](const PayRow &r) { return !r.accounted; }},
        {"cash of all kinds", [](PayState &s) { check(s, "N89"); }, 0, [](const PayRow &r) { return !r.bank; }},
        {"bank of all kinds, for a report too", [](PayState &s) { check(s, "N90"); }, 10,
         [](const PayRow &r) { return r.bank; }, true},
        {"in roubles", [](PayState &s) { check(s, "N92"); }, 0, [](const PayRow &r) { return r.roubles; }},
        {"in currency", [](PayState &s) { check(s, "N93"); }, 0, [](const PayRow &r) { return !r.roubles; }},
        {"sum between",
         [](PayState &s) {
             check(s, "N40");
             // Both ends belong to the range. Sums are 100 times the number, so 400 to 700 keeps
             // the payments 4 to 7.
             s.values.SumFrom = 400;
             s.values.SumTo = 700;
         },
         0, [](const PayRow &r) { return r.sum() >= 400 && r.sum() <= 700; }},
        {"organisation code only",
         [](PayState &s) {
             check(s, "N38");
             // Two letters in lower case are enough to find BBB, so the code is matched by a
             // fragment and without regard to case.
             s.values.OrgCode = QStringLiteral("bb");
             s.values.OrgShortName = true;
         },
         0, [](const PayRow &r) { return QLatin1String(r.org) == QLatin1String("BBB"); }, false, "bb"},
        {"organisation name only, another case",
         [](PayState &s) {
             check(s, "N38");
             // The code names another organisation on purpose. OrgFullOnly must leave it out of
             // the search, or BBB would come into play.
             s.values.OrgCode = QStringLiteral("BBB");
             s.values.OrgName = QStringLiteral("трейд");
             s.values.OrgFullOnly = true;
         },
         0, [](const PayRow &r) { return QLatin1String(r.org) == QLatin1String("CCC"); }, false, "трейд"},
        {"contract fragment excluded",
         [](PayState &s) {
             check(s, "N39");
             s.values.Contract = QStringLiteral("Д-15");
             // Matching by fragment also excludes payment 14, whose contract Д-150 contains the
             // text. Payments with no contract stay in the list.
             s.values.ContractExcept = true;
         },
         0, [](const PayRow &r) { return !QString::fromUtf8(r.contract).contains(QStringLiteral("Д-15")); }},
        {"contract exactly",
         [](PayState &s) {
             check(s, "N39");
             s.values.Contract = QStringLiteral("Д-15");
             // Exactly means that Д-150 no longer matches, which leaves payment 1.
             s.values.ContractExact = true;
         },
         0, [](const PayRow &r) { return QString::fromUtf8(r.contract) == QStringLiteral("Д-15"); }},
        {"paid documents' information, of documents in the chosen warehouses",
         [](PayState &s) {
             check(s, "NDOPINF");
             // Documents 101 and 103 both contain this text in another case, but 103 is in
             // warehouse 3. Payment 8, which pays it, is left out although its own warehouse is
             // chosen.
             s.values.ExtraInfo = QStringLiteral("СРОЧ");
         },
         0, [](const PayRow &r) { return paysDocWith(r, [](const PaidDoc &d) { return d.id == 101; }); }, false, "СРОЧ"},
        {"seller of the paid documents",
         [](PayState &s) {
             check(s, "NSaler");
             // Unlike the information filter, this one does not ask where the document lies.
             // Payments 6 and 8 both match, the second through document 103 in warehouse 3.
             s.values.Seller = QStringLiteral("seller1");
             s.values.SellerExact = true;
         },
         0,
         [](const PayRow &r) {
             return paysDocWith(r, [](const PaidDoc &d) { return QLatin1String(d.family) == QLatin1String("seller1"); });
         }},
        {"seller as the payment's own user",
         [](PayState &s) {
             check(s, "NSaler");
             s.values.Seller = QStringLiteral("u3");
             // The same menu item now compares the user of the payment and ignores the documents,
             // which gives the payments 6, 7 and 8.
             s.inputs.sellerIsPaymentUser = true;
         },
         0, [](const PayRow &r) { return QLatin1String(r.family) == QLatin1String("u3"); }},
        {"partner type", [](PayState &s) {
             check(s, "NTipOrg");
             // The type is stored with the partner, so this case depends on the MY_ORGANIZ values
             // written in SetUp.
             s.values.OrgType = QStringLiteral("П");
         },
         0, [](const PayRow &r) { return QLatin1String(r.org) == QLatin1String("BBB"); }},
        {"prepayments among receipts",
         [](PayState &s) {
             s.switches.prepayments = true;
             s.inputs.registerSwitches = &s.switches;
         },
         0,
         [](const PayRow &r) {
             // A receipt counts as a prepayment for any of three reasons. Payment 5 has 50 in
             // NOTOVAROST, payment 6 pays a bill, and payment 7 of December 7 pays a document
             // dated the 9th. Payment 8 pays an earlier document and is not one.
             return r.receipt
                 && (r.notGoods > 0.01
                     || paysDocWith(r, [&r](const PaidDoc &d) {
                            return QString::fromUtf8(d.kind) == QStringLiteral("С") || d.date > r.date;
                        }));
         }},
        {"prepayments switch left alone on the cash payments tab",
         [](PayState &s) {
             // Prepayments are sought among receipts. On a tab of payments made the switch must
             // change nothing, or the tab would come out empty.
             s.switches.prepayments = true;
             s.inputs.registerSwitches = &s.switches;
         },
         2, any},
        {"zero-numbered payments hidden",
         [](PayState &s) {
             // Only payment 4 has the number 0.
             s.switches.hideZeroNumbers = true;
             s.inputs.registerSwitches = &s.switches;
         },
         0, [](const PayRow &r) { return r.number != 0; }},
        {"purpose code excluded",
         [](PayState &s) {
             s.switches.purpose = true;
             s.switches.purposeText = QStringLiteral("01");
             s.switches.purposeExact = true;
             // Excluding a code keeps the payments that have another one or none, not just those
             // with some other code filled in.
             s.switches.purposeExcept = true;
             s.inputs.registerSwitches = &s.switches;
         },
         0, [](const PayRow &r) { return QLatin1String(r.purpose) != QLatin1String("01"); }},
        {"contract number, any add-number", contract(15, ""), 0, [](const PayRow &r) { return r.id == 1 || r.id == 2; }},
        {"contract number and add-number in another case", contract(15, "а"), 0,
         [](const PayRow &r) { return r.id == 1; }, false, "а"},
        {"contract links joined without a contract filter keep every payment",
         [](PayState &s) { s.inputs.contractLinks = true; }, 0, any},
        {"cash receipt template by purpose and accounting", templ(0, {{"EditCodCel", "01"}, {"RadioGroupUch", "0"}}), 1,
         [](const PayRow &r) { return QLatin1String(r.purpose) == QLatin1String("01") && r.accounted; }},
        {"bank template on the bank tab, unaccounted", templ(2, {{"EditCodCel", "01"}, {"RadioGroupUch", "1"}}), 6,
         [](const PayRow &r) { return QLatin1String(r.purpose) == QLatin1String("01") && !r.accounted; }},
        {"a cash template leaves the bank tab alone", templ(0, {{"EditCodCel", "01"}}), 4, any},
        {"an empty template value asks for an empty field", templ(0, {{"EditCodCel", ""}}), 3,
         [](const PayRow &r) { return QLatin1String(r.purpose).isEmpty(); }},
    };
    for (const PayCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new state for each case, so no checked item or value carries over to the next.
        PayState s;
        prepare(s, c.setup);
        QString text;
        const Ids got = listed(s, c.kind, c.report, text);
        EXPECT_EQ(got, expected(s, c.kind, c.report, c.pick));
        if (c.typed) {
            // Case is ignored in the search, so a value that was merely changed to capitals on its
            // way into the text would be found too.
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.typed), Qt::CaseInsensitive)) << text.toStdString();
        }
    }
}

TEST_P(PaymentFilterTest, ARegisterWithoutFiltersAddsNoCondition)
{
    PayState s;
    prepare(s, [](PayState &st) {
        st.dateFilter = false;
        st.inputs.allWarehouses = true;
    });
    // With the dates off, all warehouses, the kind 10 and the order 255 there is nothing left to
    // restrict or sort by. The clauses must then be empty strings, with no stray WHERE or JOIN
    // left in the statement.
    const auto f = BuildPaymentRegisterFilterSQL(s.inputs, 10, 255);
    mrl::db::Params p;
    EXPECT_TRUE(f.whereClause(db().dialect(), p).isEmpty());
    EXPECT_TRUE(f.joinText().isEmpty());
    EXPECT_TRUE(f.orderClause().isEmpty());
}

// Ties three things together for each page: the model's totals, the sums of the plain loop and the
// number of rows in the page's own list.
TEST_P(PaymentFilterTest, TotalsAreTheSumsOfTheListedPayments)
{
    const struct {
        const char *what;
        int page;
        PaySetup setup;
        Pick pick;
    } cases[] = {
        {"all", 0, nullptr, any},
        {"cash receipts", 1, nullptr, any},
        {"bank", 6, nullptr, any},
        {"marked", 0, [](PayState &s) { check(s, "NOtm"); }, [](const PayRow &r) { return r.marked == QVariant(true); }},
        {"headerless by any line", 0, [](PayState &s) { s.inputs.manyDoc = 2; }, any},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PayState s;
        prepare(s, c.setup);
        // The model asks for its inputs through a callback that refers to s, so s has to outlive
        // the model.
        TPaymentRegisterModel model(db(), [&s] { return s.inputs; });
        const TPayRegisterTotals t = model.Totals(c.page);
        int count = 0;
        double receipts = 0, payments = 0, tax = 0, salesTax = 0;
        for (const PayRow &r : Payments) {
            // Uses the same loop as the list test, so a payment is counted here exactly when it is
            // expected in the list.
            if (!expected(s, c.page, false, c.pick).contains(r.id))
                continue;
            ++count;
            (r.receipt ? receipts : payments) += r.sum();
            // Tax is added up for receipts only and sales tax for payments only, so the lines of
            // receipts such as 6 and 7 do not count. With ManyDoc 2 the payments 9 and 10, of two
            // lines each, make 4 x 0.5 = 2.0.
            tax += r.receipt ? r.tax() : 0;
            salesTax += r.receipt ? 0 : r.salesTax();
        }
        EXPECT_EQ(t.count, count);
        EXPECT_DOUBLE_EQ(t.receipts, receipts);
        EXPECT_DOUBLE_EQ(t.payments, payments);
        EXPECT_DOUBLE_EQ(t.receiptsTax, tax);
        EXPECT_DOUBLE_EQ(t.paymentsSalesTax, salesTax);
        // The list of the same page has as many rows.
        const TPaymentStatement list = model.ListStatement(c.page, 0);
        mrl::db::Query q(db(), list.sql);
        q.bindAll(list.params);
        q.exec();
        int rows = 0;
        while (q.next())
            ++rows;
        // Rows are counted one by one, so a join that repeated a payment in the list would show up
        // against the totals.
        EXPECT_EQ(rows, count);
    }
}

TEST_P(PaymentFilterTest, ListComputesVatNamesAndHidesPaymentSums)
{
    // Only AAA gets the name used for payments, which leaves the other organisations to show what
    // the column gives when there is none.
    db().exec(QStringLiteral("UPDATE _PARTNER SET NAMEP_USER = 'Ромашка для платежей' WHERE N_USER = 'AAA'"));
    PayState s;
    prepare(s, nullptr);
    TPaymentRegisterModel model(db(), [&s] { return s.inputs; });
    // The calculated columns are switched on before the statement is built, since the checks below
    // read them by name.
    model.SetShownCalculated(TPaymentRegisterModel::CalculatedColumns());
    // Without the right to see prices the sums of outgoing payments must come back as null, while
    // receipts keep theirs.
    model.canSeePrices = false;
    const TPaymentStatement list = model.ListStatement(0, 1);
    mrl::db::Query q(db(), list.sql);
    q.bindAll(list.params);
    q.exec();
    int seen = 0;
    while (q.next()) {
        const int id = q.value(QStringLiteral("UNICUM_PLT")).toInt();
        // Relies on the numbers running from 1 in the order of the array.
        const PayRow &r = Payments[id - 1];
        SCOPED_TRACE(id);
        ++seen;
        // Odd payments carry 20 %, even ones -10 % (a return).
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("nds_20")).toDouble(), id % 2 ? r.tax() : 0.0);
        // The negative rate of a return falls into the column of the same percentage: payment 2 at
        // -10 % shows its tax of 2 here and 0 under 20 %.
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("nds_10")).toDouble(), id % 2 ? 0.0 : r.tax());
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("nds_18")).toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("nal_pr_rub")).toDouble(), r.salesTax());
        // This is the payment's own organisation, AAA on every row. The next column belongs to the
        // other party and so changes from row to row.
        EXPECT_EQ(q.value(QStringLiteral("NAME_USER")).toString(), QStringLiteral("ООО Ромашка"));
        const bool named = QLatin1String(r.org) == QLatin1String("AAA");
        EXPECT_EQ(q.value(QStringLiteral("namep_user")).toString(), named ? QStringLiteral("Ромашка для платежей") : QString());
        EXPECT_EQ(q.value(QStringLiteral("SUM_POR")).isNull(), !r.receipt);
    }
    // Without this an empty list would pass, because the loop above would check nothing.
    EXPECT_GT(seen, 0);
}

} // namespace

MAREL_DB_ENGINES(PaymentFilterTest);
