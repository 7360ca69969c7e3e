/*
 * Turns the journal's filters and the report options into a settlement request, then the
 * settlement read for it into display rows. BuildOrgReport() runs a single-use builder that
 * updates the shared OrgReportState(), calls srv::ReadSettlement() and emits the rows of each
 * organisation followed by the grand totals. The remaining functions prepare a data set: the
 * fields are created first, then filled by position, and finally shown or hidden by the options.
 * The numbers are rounded by the global decimals settings, which some report kinds replace for the
 * length of the run.
 */
#include "tvrx_cs/settlement/model/OrgReport.h"

#include "server/period/DebtCarryPlan.h"

#include "tvrx_cs/core/model/CodeOrder.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

#include <cmath>

namespace tvrx {

namespace {

using mrl::data::FieldType;

// The decimals of a period-closing run: 10 for the run, then the user's again.
class OrgReportDecimalsGuard {
public:
    // Saves the settings in either case but changes them only when On is set, so an ordinary run
    // leaves the global state untouched.
    explicit OrgReportDecimalsGuard(bool on) : m_saved(DecimalsSettings()), m_on(on)
    {
        const int d = srv::SettlementClosingDecimals;
        // The fourth member keeps the user's value; only the three decimals are replaced.
        if (on)
            SetDecimalsSettings({d, d, d, m_saved.razdtriad});
    }
    // Runs on exceptions too, so a failed reading does not leave the closing decimals in force.
    ~OrgReportDecimalsGuard()
    {
        if (m_on)
            SetDecimalsSettings(m_saved);
    }
    // A copy would restore the settings a second time, at the end of its own life.
    OrgReportDecimalsGuard(const OrgReportDecimalsGuard &) = delete;
    OrgReportDecimalsGuard &operator=(const OrgReportDecimalsGuard &) = delete;

private:
    TDecimalsSettings m_saved;
    bool m_on;
};

using srv::SettlementMeasures;

// The row's values of M, rounded by the run's decimals.
void fillOrgValues(TOrgReportRow &row, const SettlementMeasures &m)
{
    const TDecimalsSettings d = DecimalsSettings();
    row.v = srv::SettlementValuesOf(m, {d.Znak_drb, d.Colc_drb});
    row.hasValues = true;
}

// Lowers the rest of the name as well: "ООО РОМАШКА" becomes "Ооо ромашка". An empty name stays
// empty.
QString firstUpper(const QString &name)
{
    const QString low = name.toLower();
    return low.isEmpty() ? low : low.left(1).toUpper() + low.mid(1);
}

// The main window's filter as the settlement reading asks for it.
class MenuSettlementFilter : public srv::SettlementFilter {
public:
    // Keeps a reference, so the request has to outlive the filter.
    explicit MenuSettlementFilter(const TOrgReportRequest &r) : m_r(r) {}

    // Carries the period flags of the query over to the journal's filter builder, so settlement
    // lines obey the same menu filters as the journal. The goods join is returned with the
    // condition because the two come from one build.
    srv::SettlementLineFilter lines(const srv::SettlementLineQuery &q) const override
    {
        TJournalFilterOptions fo;
        fo.docKind = q.docKind;
        fo.order = 255;
        fo.beforePeriod = q.beforePeriod;
        fo.upToPeriodEnd = q.upToPeriodEnd;
        fo.first = q.first;
        const TJournalFilter f = BuildJournalFilterSQL(m_r.journal, fo);
        return {f.sql, f.goodsJoin};
    }
    // UpToEnd or Period is chosen by the flag; the caller's own condition is passed on to be part
    // of the filter.
    mrl::db::SqlFilter payments(int kind, bool upToEnd, const SqlCondition &where) const override
    {
        return BuildPaymentRegisterFilterSQL(m_r.payments, kind, 255,
                                             upToEnd ? TPaymentPeriod::UpToEnd : TPaymentPeriod::Period, where);
    }
    SqlCondition partners() const override;

private:
    const TOrgReportRequest &m_r;
};

// Dereferences menu and values, which run() has checked before a filter is made.
SqlCondition MenuSettlementFilter::partners() const
{
    return srv::PartnerItemConditions(m_r.db.dialect(), FilterItemsOf(*m_r.journal.menu, *m_r.journal.values));
}

// Meant for one run: the totals are members that start at zero and only grow, so a second run() on
// the same object would add to the first.
class OrgReportBuilder {
public:
    explicit OrgReportBuilder(const TOrgReportRequest &r) : m_r(r), m_o(r.options) {}

    TOrgReport run();

private:
    const IFilterMenu &menu() const { return *m_r.journal.menu; }
    const TOtborValues &values() const { return *m_r.journal.values; }
    bool checked(const char *item) const { return menu().IsChecked(QLatin1String(item)); }
    srv::SettlementRequest settlementRequest(const srv::SettlementFilter &filter) const;
    void emitOrganisation(const srv::SettlementOrganisation &org, TOrgReport &out);
    void appendTotals(TOrgReport &out);

    const TOrgReportRequest &m_r;
    const TOrgReportOptions &m_o;
    bool m_hidden = false, m_goods = false;
    SettlementMeasures m_total;
    double m_debts = 0, m_overpayments = 0;
};

// Maps menu items, filter values and options to the request. It must follow the update of
// OrgReportState() in run(), because the currency is taken from there and not from the options.
srv::SettlementRequest OrgReportBuilder::settlementRequest(const srv::SettlementFilter &filter) const
{
    const TOtborValues &v = values();
    srv::SettlementRequest q;
    q.db = m_r.db;
    // Stored as a pointer, so the filter must live until ReadSettlement() returns.
    q.filter = &filter;
    q.kind = m_r.kind;
    q.countInitialDebts = m_r.countInitialDebts;
    // The date filter depends on the item being enabled, unlike the other items here, which are
    // tested for a tick.
    q.dateFilter = menu().IsEnabled(QStringLiteral("N66"));
    q.from = v.DateFrom;
    q.to = v.DateTo;
    q.organisationItem = checked("N38");
    // The first value switches on selection by code: the organisation item must be ticked and
    // OrgFullOnly off. The code is trimmed and upper-cased before it is compared.
    q.organisations = {q.organisationItem && !v.OrgFullOnly, v.OrgCode.trimmed().toUpper(), v.OrgExact, v.OrgPrefix};
    const srv::FilterItemChecked ticked = [this](const char *item) { return checked(item); };
    q.documentFilters = srv::SettlementDocumentItems(ticked);
    // The helper answers whether the ticked items rule payments out, hence the negation.
    q.paymentsCounted = !srv::SettlementItemsPaymentsLack(ticked);
    q.currency = OrgReportState().currency;
    q.inCurrency = m_o.inCurrency();
    q.retail = m_o.retail;
    q.goods = m_goods;
    q.goodsNames = m_o.goodsName;
    q.returns = m_o.returns;
    q.bills = m_o.bills != 0;
    q.paidByDate = m_o.paidByDate == 1;
    q.combined = m_o.combined;
    q.sums = m_o.sum;
    q.quantities = m_o.quantity;
    q.orgType = m_o.orgType;
    q.activity = m_o.activity;
    q.contactType = m_o.contactType;
    const TDecimalsSettings d = DecimalsSettings();
    q.decimals = {d.Znak_drb, d.Colc_drb};
    q.currencyDecimals = d.Valt_drb;
    // Turns the three-way comparison into the strict "less" that ordering needs; equal codes give
    // false both ways.
    q.codeLess = [](const QString &a, const QString &b) { return CompareCodes(a, b) < 0; };
    q.sortCodes = &SortCodes;
    return q;
}

// Appends one organisation. With goods shown it gets a block of header, debt, payment remainder,
// articles and rule before its total; otherwise the total row stands alone. The key in indic ends
// in characters that rise in that order: two spaces, then space with !, ", # or (, then "яю" and
// "яя". Sorting by the key therefore keeps the block in sequence.
void OrgReportBuilder::emitOrganisation(const srv::SettlementOrganisation &org, TOrgReport &out)
{
    const QString &code = org.code;
    const bool goods = m_goods;
    if (goods) {
        // No separator before the first block. Its key uses the code of the organisation that
        // follows, so it sorts ahead of that header.
        if (!out.rows.isEmpty()) {
            TOrgReportRow sep;
            sep.indic = code + QStringLiteral("  ");
            // 199 spaces put the marker in the last of the 200 positions, beyond the part of the
            // name that is displayed.
            sep.name = QString(199, QLatin1Char(' ')) + QLatin1Char('@');
            out.rows.push_back(std::move(sep));
        }
        TOrgReportRow head;
        head.indic = code + QStringLiteral(" !");
        head.code = code;
        head.name = OrgHeaderName(org.known ? org.name : code);
        out.rows.push_back(std::move(head));
        if (org.initialShown) {
            TOrgReportRow debt;
            debt.indic = code + QStringLiteral(" \"");
            debt.code = QString::fromUtf8(srv::SettlementInitialDebtCode);
            debt.name = QStringLiteral("Долг на начало работы со складом");
            SettlementMeasures m;
            // Only the opening measure is set; the others keep their initial values.
            m.open = org.initial;
            fillOrgValues(debt, m);
            out.rows.push_back(std::move(debt));
        }
        if (org.rests.any()) {
            TOrgReportRow pay;
            pay.indic = code + QStringLiteral(" #");
            pay.code = QString::fromUtf8(srv::SettlementPaymentsCode);
            pay.name = QStringLiteral("Нетоварный остаток по платежам");
            SettlementMeasures m;
            org.rests.measuresInto(m);
            fillOrgValues(pay, m);
            out.rows.push_back(std::move(pay));
        }
        for (const srv::SettlementArticle &a : org.articles) {
            // Skipping an article affects the listing alone, since the total below comes from
            // org.total and not from the rows.
            if (!a.shown)
                continue;
            TOrgReportRow row;
            row.indic = code + QStringLiteral(" (");
            row.code = a.code;
            row.name = a.name;
            fillOrgValues(row, a.m);
            out.rows.push_back(std::move(row));
        }
        TOrgReportRow rule;
        rule.indic = code + QStringLiteral("яю");
        rule.code = QString(20, QLatin1Char('_'));
        rule.name = QString(200, QLatin1Char('_'));
        out.rows.push_back(std::move(rule));
    }
    // Added before the shown test, so an organisation without a total row still counts in the
    // grand totals.
    m_total.add(org.total);
    // The sign decides the side: closings of 500, -200 and 100 give debts of 600 and overpayments
    // of 200. A zero goes to the debts and changes nothing.
    const double closing = org.total.closing();
    (closing >= 0 ? m_debts : m_overpayments) += std::abs(closing);
    if (!org.shown)
        return;
    TOrgReportRow row;
    // In the totals-only report every organisation has the same key, so their order is the order
    // in which they are appended.
    row.indic = goods ? code + QStringLiteral("яя") : QStringLiteral("яя");
    row.code = goods ? QStringLiteral("ИТОГО") : code;
    row.name = goods ? firstUpper(org.known ? org.name : code) : org.name;
    fillOrgValues(row, org.total);
    // Control date and credit limit appear on the total row only, not on the goods rows.
    row.controlDate = org.controlDate;
    row.creditLimit = org.creditLimit;
    out.rows.push_back(std::move(row));
}

// Three closing rows: a rule, the sums over all organisations, and debts next to overpayments.
void OrgReportBuilder::appendTotals(TOrgReport &out)
{
    TOrgReportRow rule;
    // Nine "я" and a "ю" sort after the "яя" of an organisation total and before the ten "я" used
    // below. The last two rows share one key and rely on being appended in this order.
    rule.indic = QString(9, QChar(0x044F)) + QChar(0x044E);
    rule.code = QString(20, QLatin1Char('_'));
    rule.name = QString(200, QLatin1Char('_'));
    out.rows.push_back(std::move(rule));
    TOrgReportRow total;
    total.indic = QString(10, QChar(0x044F));
    // The caption follows whether this run shows the name column.
    const bool nameShown = m_o.totalsOnly() ? m_o.fullName : m_o.goodsName;
    // With the name column visible the full caption goes there and the code stays blank. Otherwise
    // "ИТОГО" goes into the code column, so the row keeps a caption when the name is hidden.
    total.code = nameShown ? QString() : QStringLiteral("ИТОГО");
    total.name = nameShown ? QStringLiteral("ИТОГО ПО ВСЕМ ОРГАНИЗАЦИЯМ") : QStringLiteral("ПО ВСЕМ ОРГАНИЗАЦИЯМ");
    fillOrgValues(total, m_total);
    out.rows.push_back(std::move(total));
    TOrgReportRow pair;
    pair.indic = QString(10, QChar(0x044F));
    pair.code = QStringLiteral("Долг и переплата");
    pair.name = QStringLiteral("Общие суммы долга и переплаты");
    // Set by hand because fillOrgValues() is not used for this row. The two sums are kept apart:
    // closings of 500 and -200 show here as 500 and 200, not as 300.
    pair.hasValues = true;
    pair.v[OrgKonDolg] = m_debts;
    pair.v[OrgKonPereplata] = m_overpayments;
    out.rows.push_back(std::move(pair));
}

// The order matters: decimals guard, check of the inputs, shared state, reading, rows. Changes
// made to the shared state stay after the run, and the view reads the currency from it for the
// rate.
TOrgReport OrgReportBuilder::run()
{
    m_hidden = IsHiddenOrgReportKind(m_r.kind);
    // Created before anything reads the decimals and alive until the return, so the request and
    // the rows are rounded alike.
    const OrgReportDecimalsGuard decimals(m_hidden);
    // Everything after this point dereferences the menu and values without a test.
    if (!m_r.journal.menu || !m_r.journal.values || !m_r.journal.dialect)
        throw mrl::InternalError(QStringLiteral("Отчету о взаимодействии с организациями не заданы отборы"));
    TOrgReportState &state = OrgReportState();
    // Cut to four characters after trimming and upper-casing; the title and the column captions
    // shorten the code in the same way.
    state.currency = m_o.currency.trimmed().toUpper().left(4);
    // A hidden run leaves the last chosen activity and contact type in the shared state as they
    // were.
    if (!m_hidden) {
        state.activity = m_o.activity.left(30);
        state.contactType = m_o.contactType.left(30);
    }
    state.totalsOnly = m_o.totalsOnly();
    m_goods = !m_o.totalsOnly();
    const MenuSettlementFilter filter(m_r);
    srv::Settlement settlement = srv::ReadSettlement(settlementRequest(filter));

    TOrgReport out;
    out.title = OrgReportTitle(m_o, m_hidden);
    // An estimate that saves reallocation: 10 organisations reserve 63 rows with goods and 13
    // without, the 3 being the closing rows. The list still grows when there are more articles.
    out.rows.reserve(settlement.organisations.size() * (m_goods ? 6 : 1) + 3);
    for (const srv::SettlementOrganisation &org : settlement.organisations)
        emitOrganisation(org, out);
    // A hidden run gets no closing rows, but its debts and overpayments are still returned below.
    if (!m_hidden)
        appendTotals(out);
    out.debts = m_debts;
    out.overpayments = m_overpayments;
    // Moved last, since the loop above reads the organisations from it.
    out.settlement = std::move(settlement);
    return out;
}

// Name, type and size define the column; the tag marks sums, quantities and the hidden key.
struct OrgReportField {
    const char *name;
    FieldType type;
    int size;
    const char *label;
    int tag;
};

// The order is a contract with FillOrgReportTable(): the numeric columns from NachDolg on must
// follow the order of the values in TOrgReportRow::v. Inserting or moving a column among them
// would put numbers under the wrong captions.
const OrgReportField orgReportFields[] = {
    {"Org_Indic", FieldType::String, 10, "", mrl::data::FieldTag::Hidden},
    {"Cod_Artic", FieldType::String, 20, "Сокращ.", 0},
    {"name_artic", FieldType::String, 200, "Организация", 0},
    {"NachDolg", FieldType::Float, 0, "Долг,нач", mrl::data::FieldTag::RoubleSum},
    {"NachDolgEdin", FieldType::Float, 0, "Долг,нач,кол", mrl::data::FieldTag::Quantity},
    {"NachPereplata", FieldType::Float, 0, "Перепл,нач", mrl::data::FieldTag::RoubleSum},
    {"NachPereplataEdin", FieldType::Float, 0, "Перепл,нач,кол", mrl::data::FieldTag::Quantity},
    {"OborotPrinato", FieldType::Float, 0, "Принято на сумму", mrl::data::FieldTag::RoubleSum},
    {"OborotPrinatoedin", FieldType::Float, 0, "Принято,кол", mrl::data::FieldTag::Quantity},
    {"OborotOtpuscheno", FieldType::Float, 0, "Отпущено на сумму", mrl::data::FieldTag::RoubleSum},
    {"OborotOtpuschenoEdin", FieldType::Float, 0, "Отпущено,кол", mrl::data::FieldTag::Quantity},
    {"Vozvrat", FieldType::Float, 0, "Возврат", mrl::data::FieldTag::RoubleSum},
    {"VozvratEdin", FieldType::Float, 0, "Возврат,кол", mrl::data::FieldTag::Quantity},
    {"Oplacheno", FieldType::Float, 0, "Оплач.Расх", mrl::data::FieldTag::RoubleSum},
    {"OplachenoEdin", FieldType::Float, 0, "Оплач.Расх,кол", mrl::data::FieldTag::Quantity},
    {"OplachenPrih", FieldType::Float, 0, "Оплач.Прих", mrl::data::FieldTag::RoubleSum},
    {"OplachenPrihEdin", FieldType::Float, 0, "Оплач.Прих,кол", mrl::data::FieldTag::Quantity},
    {"KonDolg", FieldType::Float, 0, "Долг,конец", mrl::data::FieldTag::RoubleSum},
    {"KonDolgEdin", FieldType::Float, 0, "Долг,конец,кол", mrl::data::FieldTag::Quantity},
    {"KonPereplata", FieldType::Float, 0, "Перепл,конец", mrl::data::FieldTag::RoubleSum},
    {"KonPereplataEdin", FieldType::Float, 0, "Перепл,конец,кол", mrl::data::FieldTag::Quantity},
    {"Dolg_Valut", FieldType::Float, 0, "Долг, ", mrl::data::FieldTag::CurrencySum},
    {"Pereplata_valut", FieldType::Float, 0, "Переплата, ", mrl::data::FieldTag::CurrencySum},
    {"KontrSrok", FieldType::Date, 0, "Контрольный срок", 0},
    {"LimitCredit", FieldType::Float, 0, "Лимит кредита", mrl::data::FieldTag::RoubleSum},
};

// Index of NachDolg, after the three text columns: v[0] goes there and v[14] to column 17,
// KonDolg.
constexpr int orgFirstValueField = 3;

} // namespace

// For these kinds the run uses the closing decimals, a shorter title and no closing rows.
bool IsHiddenOrgReportKind(int kind)
{
    return kind == 17 || kind == 18;
}

TOrgReport BuildOrgReport(const TOrgReportRequest &request)
{
    OrgReportBuilder b(request);
    return b.run();
}

// Types 1 to 5 index the word list from zero, so type 3 gives "поставщиками". Type 0, an unknown
// type, and types 6 and 7 of a hidden run get the general word.
QString OrgReportTitle(const TOrgReportOptions &o, bool hidden)
{
    static const char *const words[] = {"партнерами", "дилерами", "поставщиками", "покупателями", "моими организациями"};
    QString t = QStringLiteral("Отчет о взаимодействии с ");
    if (o.orgType >= 1 && o.orgType <= 5)
        t += QString::fromUtf8(words[o.orgType - 1]);
    else if (!hidden && o.orgType == 6)
        t += QStringLiteral("организациями по виду деятельности:\"%1\"").arg(o.activity);
    else if (!hidden && o.orgType == 7)
        t += QStringLiteral("организациями по типу контактов:\"%1\"").arg(o.contactType);
    else
        t += QStringLiteral("организациями");
    // The payment or shipment wording and the currency are left out of a hidden run's title.
    if (hidden)
        return t;
    t += o.paidByDate == 1 ? QStringLiteral(" по оплате") : QStringLiteral(" по отгрузке");
    if (o.inCurrency())
        t += QStringLiteral(",валюта \"%1\"").arg(o.currency.trimmed().toUpper().left(4));
    return t;
}

// Pads or cuts to 198 characters and adds the two-character marker, which exactly fills the 200 of
// name_artic. A longer name loses its end, not the marker.
QString OrgHeaderName(const QString &name)
{
    return name.toUpper().left(198).leftJustified(198, QLatin1Char(' ')) + QStringLiteral("!_");
}

void CreateOrgReportFields(mrl::data::DataSet &table)
{
    table.close();
    // Existing fields are removed first, so calling this again does not add the columns twice.
    table.clearFields();
    for (const OrgReportField &f : orgReportFields) {
        mrl::data::Field &field = table.addField(QLatin1String(f.name), f.type, f.size);
        field.setDisplayLabel(QString::fromUtf8(f.label));
        field.setTag(f.tag);
        field.setVisible(f.tag != mrl::data::FieldTag::Hidden);
        // The name holds the markers past its shown part.
        field.setDisplayWidth(f.size == 200 ? 40 : f.size == 20 ? 12 : 11);
    }
}

// Appends to whatever the table holds, so the caller empties it beforehand. The fields must be
// those of CreateOrgReportFields(), in its order.
void FillOrgReportTable(mrl::data::DataSet &table, const QList<TOrgReportRow> &rows, double rate)
{
    if (!table.isActive())
        table.open();
    const QList<mrl::data::Field *> fields = table.fields();
    for (const TOrgReportRow &r : rows) {
        table.append();
        table.fieldByName(QStringLiteral("Org_Indic")).setValue(r.indic);
        table.fieldByName(QStringLiteral("Cod_Artic")).setValue(r.code);
        table.fieldByName(QStringLiteral("name_artic")).setValue(r.name);
        // Rows without values leave their numeric cells unset, so headers and rules do not show
        // zeros.
        if (r.hasValues) {
            for (int i = 0; i < OrgValueCount; ++i)
                fields[orgFirstValueField + i]->setValue(r.v[i]);
            // The test also prevents a division by zero. With a rate of 50 a closing debt of 500
            // is written as 10.
            if (rate > 0) {
                table.fieldByName(QStringLiteral("Dolg_Valut")).setValue(r.v[OrgKonDolg] / rate);
                table.fieldByName(QStringLiteral("Pereplata_valut")).setValue(r.v[OrgKonPereplata] / rate);
            }
        }
        if (r.controlDate.isValid())
            table.fieldByName(QStringLiteral("KontrSrok")).setValue(r.controlDate);
        // A null limit leaves the cell unset, which keeps "no limit given" apart from a limit of
        // 0.
        if (!r.creditLimit.isNull())
            table.fieldByName(QStringLiteral("LimitCredit")).setValue(r.creditLimit.toDouble());
        table.post();
    }
    table.first();
}

// Sets captions and visibility from the options alone, overriding what the table had before. A
// field the table lacks is passed over.
void ApplyOrgReportLayout(mrl::data::DataSet &table, const TOrgReportOptions &o, double rate)
{
    auto show = [&table](const char *name, bool on) {
        if (mrl::data::Field *f = table.findField(QLatin1String(name)))
            f->setVisible(on);
    };
    auto label = [&table](const char *name, const QString &text) {
        if (mrl::data::Field *f = table.findField(QLatin1String(name)))
            f->setDisplayLabel(text);
    };
    // The two text columns change meaning with the mode: organisation name and code, or goods name
    // and article. In the totals-only report the code column is shown in every case, so rows can
    // be identified with the full name off.
    if (o.totalsOnly()) {
        label("name_artic", QStringLiteral("Организация"));
        show("name_artic", o.fullName);
        label("Cod_Artic", QStringLiteral("Сокращ."));
        show("Cod_Artic", true);
    } else {
        label("name_artic", QStringLiteral("Имя товара"));
        show("name_artic", o.goodsName);
        label("Cod_Artic", QStringLiteral("Артикул"));
        show("Cod_Artic", o.article);
    }
    show("KontrSrok", o.controlDate);
    show("LimitCredit", o.creditLimit);
    // A numeric column needs both its measure and its section. With sums and opening on but
    // quantities off, NachDolg is shown and NachDolgEdin is hidden.
    const bool q = o.quantity, s = o.sum;
    for (const char *n : {"NachDolgEdin", "NachPereplataEdin"})
        show(n, q && o.opening);
    for (const char *n : {"OborotPrinatoedin", "OborotOtpuschenoEdin"})
        show(n, q && o.turnover);
    show("VozvratEdin", q && o.returns);
    for (const char *n : {"OplachenoEdin", "OplachenPrihEdin"})
        show(n, q && o.paid);
    for (const char *n : {"KonDolgEdin", "KonPereplataEdin"})
        show(n, q && o.closing);
    for (const char *n : {"NachDolg", "NachPereplata"})
        show(n, s && o.opening);
    for (const char *n : {"OborotPrinato", "OborotOtpuscheno"})
        show(n, s && o.turnover);
    for (const char *n : {"Oplacheno", "OplachenPrih"})
        show(n, s && o.paid);
    show("Vozvrat", s && o.returns);
    for (const char *n : {"KonDolg", "KonPereplata"})
        show(n, s && o.closing);
    // The same condition on the rate as in the filling, so the converted columns are not shown
    // when nothing was written to them.
    const bool converted = o.convertDebt && rate > 0;
    const QString code = o.currency.trimmed().toUpper().left(4);
    label("Dolg_Valut", QStringLiteral("Долг,") + code);
    label("Pereplata_valut", QStringLiteral("Переплата,") + code);
    show("Dolg_Valut", converted);
    show("Pereplata_valut", converted);
}

} // namespace tvrx
