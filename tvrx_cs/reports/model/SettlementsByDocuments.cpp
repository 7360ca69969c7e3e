/*
 * Lists the organisations to settle with, reads their debt histories in one procedure call and
 * turns each history into report rows. The list query joins three sources in a union, and its
 * order is the order in which the histories are cut out of the shared result. Each history is
 * handed to a callback, from which the report object can be fed one organisation at a time. The
 * report keeps running grand totals between these calls, so Finish belongs after the last of them.
 * Column positions come from one field table, looked up by name.
 */
#include "tvrx_cs/reports/model/SettlementsByDocuments.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/data/DataSet.h"
#include "platform/db/Db.h"
#include "platform/db/Procedure.h"

#include <vector>

namespace tvrx {

namespace {

// One report column. The text flag also decides whether the column is stored as a string or as a
// float; size is 0 for the numeric ones.
struct FieldDef {
    const char *name, *label;
    bool text;
    int size;
    bool visible;
};
// The order here is the column order of SettlementFields(), of the stored rows and of rows(). The
// code finds columns by name, so moving an entry is harmless inside this unit, but it moves the
// column for whoever reads rows() by position.
const FieldDef kSettlementFields[] = {
    {"NN", "", true, 4, true},
    {"NameOrgnz", "Имя поставщика", true, 50, false},
    {"TypeDoc", "Д", true, 4, true},
    {"Ndoc", "N документа", true, 50, true},
    {"DateDoc", "Дата", true, 10, true},
    {"Osnovanie", "Основание", true, 100, true},
    {"DolgNach", "Долг,нач.", false, 0, true},
    {"SumMinusNDS", "Сум.без НДС", false, 0, true},
    {"NDSOPL", "НДС 68", false, 0, true},
    {"NDSNOTOPL", "НДС 19", false, 0, true},
    {"Dop1", "Дополнительный", true, 10, false},
    {"dop2", "Дополнительный", true, 10, false},
    {"dop3", "Дополнительный", true, 10, false},
    {"dop4", "Дополнительный", true, 10, false},
    {"SumRashod", "Сум.расхода по накл.", false, 0, true},
    {"SumPrihod", "Сум.прихода по накл.", false, 0, true},
    {"OplBank", "Опл.док.банк", false, 0, false},
    {"OplKass", "Опл.док.касса", false, 0, false},
    {"SumBank", "Опл.банк", false, 0, true},
    {"SumKass", "Опл.касса", false, 0, true},
    {"DolgKon", "Долг, конец", false, 0, true},
    {"dop5", "Дополнительный", true, 30, false},
    {"dop6", "Дополнительный", true, 30, false},
    {"dop7", "Дополнительный", true, 30, false},
    {"dop8", "Дополнительный", true, 30, false},
    {"dop9", "Дополнительный", true, 30, false},
    {"dop10", "Дополнительный", true, 30, false},
    {"MY_ORGANIZ", "Моя организация", true, 50, false},
    {"NUMSCHETPL", "Номер счета", true, 13, false},
    {"SCH_DATE", "Дата счета", true, 10, false},
    {"CNTRLDATE", "Контр.срок", true, 10, false},
    {"PLAT_DATES", "Даты платежей", true, 250, false},
    {"PLAT_NUMS", "Номера плат.док", true, 250, false},
    {"SUMS_BNAL", "Суммы погашения б/н", true, 250, false},
    {"SUMS_NAL", "Суммы погашения нал", true, 250, false},
    {"SUMS_P_BNAL", "Суммы платежей б/н", true, 250, false},
    {"SUMS_P_NAL", "Суммы платежей нал", true, 250, false},
    {"ORGS_PLAT", "Плательщик", true, 250, false},
    {"ORGANIZNKL", "Покупатель/Поставщик", true, 50, false},
    {"Dolg_Po_Doc", "Долг по док.", false, 0, false},
    {"PRIMS_PLAT", "Примечание", true, 250, false},
    {"VSEGO_OPL_PO_NAKL", "Всего оплачено по накладной", false, 0, false},
    {"VSEGO_PO_PLATEGU", "Всего оплачено по платежу", false, 0, false},
    {"nal1", "68/1 (Налог 1)", false, 0, false},
    {"nal2", "68/2 (Налог 2)", false, 0, false},
    {"Realiz_beznal1", "62/1 Реализ.без налога 1", false, 0, false},
    {"Realiz_beznal2", "62/2 Реализ.без налога 2", false, 0, false},
    {"vid_doc", "Тип операции", true, 20, true},
    {"Contr_Por", "Контракт", true, 10, true},
};
constexpr int kSettlementFieldCount = int(std::size(kSettlementFields));
static_assert(kSettlementFieldCount == 49);

// Compares with case, and the table mixes "Dop1" with "dop2". The callers use the result as a
// column index without testing for -1, so a field renamed in the table must be renamed in every
// lookup too.
int fieldIndex(const char *name)
{
    for (int i = 0; i < kSettlementFieldCount; ++i)
        if (qstrcmp(kSettlementFields[i].name, name) == 0)
            return i;
    return -1;
}

// The history's text columns copied as they are (report field, history field).
const std::pair<const char *, const char *> kSettlementTexts[] = {
    {"MY_ORGANIZ", "MY_ORGANIZ"}, {"NUMSCHETPL", "NUMSCHETPL"}, {"SCH_DATE", "SCH_DATE"},
    {"CNTRLDATE", "CNTRLDATE"},   {"PLAT_DATES", "PLAT_DATES"}, {"PLAT_NUMS", "PLAT_NUMS"},
    {"SUMS_BNAL", "SUMS_BNAL"},   {"SUMS_NAL", "SUMS_NAL"},     {"SUMS_P_BNAL", "SUMS_P_BNAL"},
    {"SUMS_P_NAL", "SUMS_P_NAL"}, {"ORGS_PLAT", "ORGS_PLAT"},   {"ORGANIZNKL", "ORGANIZNKL"},
    {"PRIMS_PLAT", "PRIMS_PLAT"}};

// The grand total's columns, summed from each organisation's total row.
const char *const kSettlementGrandSums[] = {"SumMinusNDS", "NDSOPL",  "NDSNOTOPL", "SumRashod",         "SumPrihod",
                                            "OplBank",     "OplKass", "SumBank",   "SumKass",           "DolgKon",
                                            "VSEGO_OPL_PO_NAKL", "VSEGO_PO_PLATEGU"};
static_assert(std::size(kSettlementGrandSums) == 12);

// "dd.MM.yyyy" of D as QDate::toString() writes it, the digits put in
// place: a text of ten characters, empty for an invalid day.
class TDayText {
public:
    // Leaves the view empty for an invalid day. A valid one is written digit by digit without
    // allocating a string.
    explicit TDayText(const QDate &d)
    {
        int y, m, day;
        d.getDate(&y, &m, &day);
        if (!d.isValid())
            return;
        // Such years do not fit into four digits, so Qt formats them and the text is kept in
        // m_other.
        if (y < 1 || y > 9999) {
            m_other = d.toString(QStringLiteral("dd.MM.yyyy"));
            return;
        }
        const auto two = [](char16_t *to, int n) {
            to[0] = char16_t(u'0' + n / 10);
            to[1] = char16_t(u'0' + n % 10);
        };
        two(m_digits, day);
        m_digits[2] = u'.';
        two(m_digits + 3, m);
        m_digits[5] = u'.';
        // The year is written as two pairs: 1987 gives 19 and 87, and the year 5 gives 00 and 05.
        two(m_digits + 6, y / 100);
        two(m_digits + 8, y % 100);
        m_size = 10;
    }
    // The view points into this object, so it may be used only while the object lives; a temporary
    // lasts until the end of the full expression, which is enough for passing it to a cell.
    QStringView view() const { return m_other.isNull() ? QStringView(m_digits, m_size) : QStringView(m_other); }

private:
    char16_t m_digits[10]{};
    qsizetype m_size = 0;
    QString m_other;
};

// Collects the text and the parameters of the organisation list together. It holds references to
// the inputs and the choice, so it must not outlive them, and the parts of the union share one
// parameter map: a name used in several parts has to carry the same value in each.
class OrgListSql {
public:
    // The dialect, the menu and the values are dereferenced at once, so all three must be set.
    OrgListSql(const TJournalFilterInputs &in, const TSettlementOrgChoice &c)
        : d(*in.dialect), menu(*in.menu), v(*in.values), in(in), c(c)
    {
        // The day after the last one, for a strict "less than": documents of any hour of the last
        // day are included. Whether this key exists later tells part() if there is a date bound at
        // all.
        if (menu.IsEnabled(QStringLiteral("N66")))
            params.insert(QStringLiteral("Lst"), StartOfDay(v.DateTo.addDays(1)));
        if (!c.letter.isEmpty())
            params.insert(QStringLiteral("rsch_type"), c.letter);
    }

    const mrl::db::Dialect &d;
    const IFilterMenu &menu;
    const TOtborValues &v;
    const TJournalFilterInputs &in;
    const TSettlementOrgChoice &c;
    QVariantMap params;

    // Adds a condition only for a checked menu item, so callers can offer every item without
    // testing it first.
    void item(SqlCondition &w, const char *name, const QString &column)
    {
        if (menu.IsChecked(QLatin1String(name)))
            AddMenuFilterCondition({QLatin1String(name), true}, v, w, column);
    }

    // The partner's own items: contact type, activity, bank city.
    void partnerItems(SqlCondition &w, const QString &alias)
    {
        item(w, "NTipPart", alias + QStringLiteral(".CP_2"));
        item(w, "NVidDeat", alias + QStringLiteral(".CP_1"));
        item(w, "NGORODBANK", alias + QStringLiteral(".TOWNB_USER"));
    }

    // Must name the same items as partnerItems(): part() joins _PARTNER on this answer, and an
    // item missing here would leave a condition on rsch_p without its table.
    bool partnerItemsOn() const
    {
        return menu.IsChecked(QStringLiteral("NTipPart")) || menu.IsChecked(QStringLiteral("NVidDeat"))
            || menu.IsChecked(QStringLiteral("NGORODBANK"));
    }

    QString group(const QString &column)
    {
        if (!menu.IsChecked(QStringLiteral("NFolderOrg")))
            return {};
        return QStringLiteral(" AND ") + BuildCrmGroupFilter(column, v, d, params);
    }

    // A document without a warehouse counts by its lines (all of them in
    // the chosen warehouses, or any one of them, as the setting says).
    QString warehouses(const QString &head, const QString &lines, const QString &key)
    {
        if (in.allWarehouses)
            return {};
        QVariantList ids;
        for (const QString &id : in.warehouseIds)
            ids << id.toInt();
        // The condition on the lines below uses the same prefix and the same ids, so both can
        // share their parameters.
        const QString own = SqlCondition::in(head + QStringLiteral(".ID_SCLAD"), ids, QStringLiteral("rsch_sclad")).render(d, params);
        if (c.manyDoc != 1 && c.manyDoc != 2)
            return QStringLiteral(" AND ") + own;
        const QString line = SqlCondition::in(QStringLiteral("rsch_b.ID_SCLAD"), ids, QStringLiteral("rsch_sclad")).render(d, params);
        // Needed for the "all lines" setting: NOT EXISTS is also true for a document that has no
        // lines, and this keeps such a document out.
        const QString exists = QStringLiteral("EXISTS (SELECT 1 FROM %1 rsch_b WHERE rsch_b.%2 = %3.%2)").arg(lines, key, head);
        // Take warehouses 1 and 2 as chosen and a document without its own warehouse, with lines
        // in 1 and 3. With manyDoc 1 the line in 3 rules it out; with the other setting the line
        // in 1 is enough.
        const QString which = c.manyDoc == 1
            ? QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 rsch_b WHERE rsch_b.%2 = %3.%2 AND NOT (%4))").arg(lines, key, head, line)
            : QStringLiteral("EXISTS (SELECT 1 FROM %1 rsch_b WHERE rsch_b.%2 = %3.%2 AND %4)").arg(lines, key, head, line);
        return QStringLiteral(" AND (%1 OR (%2.ID_SCLAD IS NULL AND %3 AND %4))").arg(own, head, exists, which);
    }

    // One part of the union over Table (alias t) whose organisation code is Code.
    QString part(const QString &table, const QString &code, const QString &lines, const QString &key, bool orgFilter)
    {
        // The inner join drops codes that have no partner card, so it is made only when a
        // condition needs the card. Otherwise such codes stay in the list.
        const bool join = !c.letter.isEmpty() || partnerItemsOn();
        SqlCondition w;
        if (!c.letter.isEmpty())
            w.add(SqlCondition::text(QStringLiteral("rsch_p.MY_ORGANIZ = :rsch_type"), {{QStringLiteral("rsch_type"), c.letter}}));
        partnerItems(w, QStringLiteral("rsch_p"));
        if (orgFilter)
            item(w, "N38", QStringLiteral("t.") + code);
        item(w, "Nvidoper", QStringLiteral("t.VID_DOC"));
        item(w, "N39", QStringLiteral("t.CONTR_POR"));
        QString sql = QStringLiteral("SELECT t.%1 AS signific FROM %2 t").arg(code, table)
            + (join ? QStringLiteral(" JOIN _PARTNER rsch_p ON rsch_p.N_USER = t.%1").arg(code) : QString())
            + QStringLiteral(" WHERE t.%1 IS NOT NULL").arg(code) + w.andClause(d, params)
            + warehouses(QStringLiteral("t"), lines, key) + group(QStringLiteral("t.") + code);
        // There is no lower bound: an organisation whose documents all lie before the period still
        // belongs in the list, as it may carry an opening debt.
        if (params.contains(QStringLiteral("Lst")))
            sql += QStringLiteral(" AND t.DATE_P_POR < :Lst");
        return sql;
    }

    QString build()
    {
        // Every organisation with a stored debt, then those with a document
        // or a payment up to the period's end; the organisation filter on the
        // register and the documents only while all types are asked for.
        const bool all = c.item == 0;
        // Stored debts are taken as they stand on the card, without regard to the period or to the
        // document filters.
        SqlCondition w;
        if (!c.letter.isEmpty())
            w.add(SqlCondition::text(QStringLiteral("rsch_p.MY_ORGANIZ = :rsch_type"), {{QStringLiteral("rsch_type"), c.letter}}));
        if (all)
            item(w, "N38", QStringLiteral("rsch_p.N_USER"));
        partnerItems(w, QStringLiteral("rsch_p"));
        const QString cards = QStringLiteral("SELECT rsch_p.N_USER AS signific FROM _PARTNER rsch_p WHERE rsch_p.DOLG <> 0")
            + w.andClause(d, params) + group(QStringLiteral("rsch_p.N_USER"));
        const QString docs = part(QStringLiteral("SCL_NAKL"), QStringLiteral("BRIEFORG"), QStringLiteral("SCL_MOVE"),
                                  QStringLiteral("UNICUM_NUM"), all);
        // Payments take the organisation filter whatever type is asked for, unlike the other two
        // parts.
        const QString pays = part(QStringLiteral("SCL_PLAT"), QStringLiteral("ORG_PREDM"), QStringLiteral("SCL_PMOV"),
                                  QStringLiteral("UNICUM_PLT"), true);
        // UNION, not UNION ALL, leaves one row for an organisation found in several parts. A code
        // without a card, or with a card without a name, shows the code as its name.
        return QStringLiteral("SELECT u.signific AS signific, COALESCE(rsch_n.NAME_USER, u.signific) AS name_user FROM (")
            + cards + QStringLiteral(" UNION ") + docs + QStringLiteral(" UNION ") + pays
            + QStringLiteral(") u LEFT JOIN _PARTNER rsch_n ON rsch_n.N_USER = u.signific ORDER BY u.signific");
    }
};

} // namespace

TSettlementSql BuildSettlementOrgsQuery(const TJournalFilterInputs &inputs, const TSettlementOrgChoice &choice)
{
    OrgListSql s(inputs, choice);
    TSettlementSql q;
    // build() adds parameters while it renders the conditions, so the map is copied only after it.
    q.sql = s.build();
    q.params = s.params;
    return q;
}

QList<TSettlementOrg> LoadSettlementOrgs(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                         const TSettlementOrgChoice &choice)
{
    mrl::db::Query query = RunReportSql(db, BuildSettlementOrgsQuery(inputs, choice));
    QList<TSettlementOrg> out;
    while (query.next())
        out.append({query.text(0), query.text(1)});
    return out;
}

// Reads all histories with one call and passes them on one by one, in the order of orgs. The
// callback returns false to stop; the remaining organisations are then not folded.
void LoadSettlementHistories(const mrl::db::Database &db, const QList<TSettlementOrg> &orgs, TDebtHistoryArgs args,
                             const TDebtHistoryContext &context, const TSettlementStep &each)
{
    if (orgs.isEmpty())
        return;
    // The arguments came by value, so these settings do not reach the caller's copy.
    args.debtOnly = false;
    args.documentMode = true;
    mrl::db::Params params = DebtHistoryParams(args, context);
    // The list of codes takes the place of the single organisation.
    params.remove(QStringLiteral("@org"));
    QVariantList codes;
    for (const TSettlementOrg &o : orgs)
        codes << o.code;
    params.insert(QStringLiteral("@orgs"), codes);
    // The report shows neither the warehouse nor the currency and retail
    // sums, and filters no marks: the server leaves them unread.
    params.insert(QStringLiteral("@brief"), true);
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, DebtHistoryProcedure(args), params);
    const mrl::db::ResultTable &all = r.resultSet();
    // The server names each row's organisation here.
    const int orgColumn = all.indexOf(QStringLiteral("ORG_CODE"));
    // Without the organisation column, rows can belong only to an entry with an empty code. A
    // string cell is compared in place, which spares a copy for each row.
    const auto ofOrg = [orgColumn](const QVariantList &row, const QString &code) {
        if (orgColumn < 0 || orgColumn >= row.size())
            return code.isEmpty();
        const QVariant &v = row.at(orgColumn);
        return v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData()) == code : v.toString() == code;
    };
    // The cursor only moves forward, so the organisations must come back in the order of orgs. One
    // without rows gets an empty range and the cursor stays where it is.
    size_t row = 0;
    // One table serves all organisations and is folded anew for each, so the callback has to take
    // what it needs before it returns.
    TDebtHistoryTable history;
    TDebtHistoryArgs a = args;
    for (const TSettlementOrg &o : orgs) {
        // The organisation's rows come together, its opening row last:
        // folded where they are.
        const size_t first = row;
        while (row < all.rows.size() && ofOrg(all.rows[row], o.code))
            ++row;
        a.orgCode = o.code;
        a.name = o.name;
        history.FoldRows(all.fields, all.rows.data() + first, row - first, a, context);
        if (!each(o, history))
            return;
    }
}

QList<TSettlementField> SettlementFields()
{
    QList<TSettlementField> out;
    for (const FieldDef &f : kSettlementFields)
        out.append({QLatin1String(f.name), QString::fromUtf8(f.label), f.text, f.size, f.visible});
    return out;
}

namespace {

// The history's field positions in its rows.
int historyIndex(const char *name)
{
    // Gives -1 for a name the history does not have.
    return int(DebtHistoryFieldNames().indexOf(QLatin1String(name)));
}

// The history's fields the report reads.
struct HistoryCols {
    int saldo = historyIndex("SALDO"), type = historyIndex("TYPE_DOC"), unicum = historyIndex("UNICUM"),
        sum = historyIndex("SUM_POR"), oplBank = historyIndex("OPL_BEZNAL"), oplNal = historyIndex("OPL_NAL"),
        number = historyIndex("N_PLAT_POR"), date = historyIndex("DATE_P_POR"), basis = historyIndex("OSNOVANIE"),
        bezNds = historyIndex("BEZ_NDS"), ndsOpl = historyIndex("NDS_OPL"), ndsNoOpl = historyIndex("NDS_NO_OPL"),
        rsh = historyIndex("RSH_SUM"), prh = historyIndex("PRH_SUM"), bank = historyIndex("SUM_BANK"),
        kass = historyIndex("SUM_KASS"), kind = historyIndex("VID_DOC"), contract = historyIndex("Contr_Por");
};

// The report's field positions and the history's, found once.
struct SettlementCols {
    HistoryCols history;
    int nn = fieldIndex("NN"), name = fieldIndex("NameOrgnz"), type = fieldIndex("TypeDoc"), ndoc = fieldIndex("Ndoc"),
        date = fieldIndex("DateDoc"), basis = fieldIndex("Osnovanie"), dolgNach = fieldIndex("DolgNach"),
        withoutVat = fieldIndex("SumMinusNDS"), vatPaid = fieldIndex("NDSOPL"), vatUnpaid = fieldIndex("NDSNOTOPL"),
        rsh = fieldIndex("SumRashod"), prh = fieldIndex("SumPrihod"), oplBank = fieldIndex("OplBank"),
        oplKass = fieldIndex("OplKass"), sumBank = fieldIndex("SumBank"), sumKass = fieldIndex("SumKass"),
        dolgKon = fieldIndex("DolgKon"), debtOnDoc = fieldIndex("Dolg_Po_Doc"), paidDoc = fieldIndex("VSEGO_OPL_PO_NAKL"),
        paidTotal = fieldIndex("VSEGO_PO_PLATEGU"), nal1 = fieldIndex("nal1"), nal2 = fieldIndex("nal2"),
        realiz1 = fieldIndex("Realiz_beznal1"), realiz2 = fieldIndex("Realiz_beznal2"), kind = fieldIndex("vid_doc"),
        contract = fieldIndex("Contr_Por");
    // Parallel lists: the report column texts[t] is filled from the history column
    // historyTexts[t].
    std::vector<int> texts, historyTexts;
    std::array<int, std::size(kSettlementGrandSums)> grand{};
    SettlementCols()
    {
        for (const auto &[to, from] : kSettlementTexts) {
            texts.push_back(fieldIndex(to));
            historyTexts.push_back(historyIndex(from));
        }
        for (size_t g = 0; g < grand.size(); ++g)
            grand[g] = fieldIndex(kSettlementGrandSums[g]);
    }
};

// Built at the first call and shared from then on, so the lookups by name are not repeated for
// each organisation. Initialising a local static is thread-safe in C++.
const SettlementCols &settlementCols()
{
    static const SettlementCols c;
    return c;
}

} // namespace

namespace {

// The row numbers' texts: every history starts again at 1.
const QString &rowNumberText(int i)
{
    // Grows on demand, and the entry at i is the text of i: asking for 3 first stores "0" to "3".
    // Each thread has its own list, so no lock is needed. A later call may move the strings, so
    // the returned reference should be used at once.
    thread_local std::vector<QString> texts;
    while (int(texts.size()) <= i)
        texts.push_back(QString::number(texts.size()));
    return texts[size_t(i)];
}

std::vector<mrl::data::FieldType> settlementTypes()
{
    std::vector<mrl::data::FieldType> types;
    for (const FieldDef &f : kSettlementFields)
        types.push_back(f.text ? mrl::data::FieldType::String : mrl::data::FieldType::Float);
    return types;
}

// The cells of the report's last row, written in their columns' types.
class TRowCells {
public:
    // Fixes the row number at construction, so the object goes on writing to its own row after
    // others are appended. The store must already have a row.
    explicit TRowCells(mrl::data::ColumnStore &rows) : m_rows(rows), m_row(rows.rows() - 1) {}
    void text(int c, QStringView v) { m_rows.setText(m_row, c, v); }
    void number(int c, double v) { m_rows.setReal(m_row, c, v); }
    double number(int c) const { return m_rows.number(m_row, c); }

private:
    mrl::data::ColumnStore &m_rows;
    qsizetype m_row;
};

TRowCells newRow(mrl::data::ColumnStore &rows)
{
    rows.appendRow();
    return TRowCells(rows);
}

} // namespace

TSettlementReport::TSettlementReport(bool exactOrg) : m_exact(exactOrg), m_rows(settlementTypes()) {}

// Appends a heading, the opening debt, the history's lines and, unless a single organisation was
// asked for, a spacer row. The last history line is first written like the others and then
// reworked into the total. An empty history leaves just the heading.
void TSettlementReport::AddOrganisation(const TSettlementOrg &org, const TDebtHistoryTable &history)
{
    const SettlementCols &k = settlementCols();
    const HistoryCols &f = k.history;
    const std::vector<TDebtHistoryRow> &h = history.lines();

    TRowCells header = newRow(m_rows);
    header.text(k.name, org.name);
    header.text(k.ndoc, org.name);
    header.text(k.nn, {});
    header.text(k.type, {});
    if (h.empty())
        return;

    // The first history line holds the balance before the period, which is shown as both the
    // opening and the closing debt of this row.
    const double opening = h.front().number(f.saldo);
    TRowCells first = newRow(m_rows);
    first.text(k.nn, u" ");
    first.text(k.name, org.name);
    first.text(k.ndoc, u"НА НАЧАЛО");
    first.text(k.basis, u"Долг на начало");
    first.number(k.dolgNach, opening);
    first.number(k.dolgKon, opening);
    for (int c : {k.withoutVat, k.vatPaid, k.vatUnpaid, k.rsh, k.prh, k.oplBank, k.oplKass, k.sumBank, k.sumKass})
        first.number(c, 0.0);
    // Summed apart because DolgNach is not among the grand total's columns.
    m_opening += opening;

    double paidOnDocs = 0, withoutVat = 0, vatPaid = 0, vatUnpaid = 0, lastPayment = 0;
    // Starts after the opening line, so i is also the printed row number.
    for (int i = 1; i < int(h.size()); ++i) {
        const TDebtHistoryRow &r = h[size_t(i)];
        // The length of the type tells the kind: one letter is a document, two are a payment. A
        // line without a nonzero UNICUM is neither, whatever its type says.
        const QString type = r.text(f.type).trimmed();
        const bool validId = r.has(f.unicum) && r.integer(f.unicum) != 0;
        const bool document = type.size() == 1 && validId;
        const bool payment = type.size() == 2 && validId;
        const double sum = r.number(f.sum), saldo = r.number(f.saldo);
        const double bank = r.number(f.oplBank), cash = r.number(f.oplNal);
        const double sumBank = r.number(f.bank), sumKass = r.number(f.kass);
        TRowCells row = newRow(m_rows);
        row.text(k.nn, rowNumberText(i));
        row.text(k.name, org.name);
        row.text(k.type, type);
        row.text(k.ndoc, r.text(f.number));
        row.text(k.date, TDayText(r.date(f.date)).view());
        row.text(k.basis, r.text(f.basis));
        // The balance is the one after the line, so taking off the line's sum gives the debt
        // before it: 150 after a sum of 50 started at 100.
        row.number(k.dolgNach, saldo - sum);
        // A payment adds zero to the tax sums, and its tax cells are left unwritten instead of
        // showing 0.
        const double rowWithoutVat = payment ? 0 : r.number(f.bezNds), rowVatPaid = payment ? 0 : r.number(f.ndsOpl),
                     rowVatUnpaid = payment ? 0 : r.number(f.ndsNoOpl);
        if (!payment) {
            row.number(k.withoutVat, rowWithoutVat);
            row.number(k.vatPaid, rowVatPaid);
            row.number(k.vatUnpaid, rowVatUnpaid);
        }
        row.number(k.rsh, r.number(f.rsh));
        row.number(k.prh, r.number(f.prh));
        row.number(k.oplBank, bank);
        row.number(k.oplKass, cash);
        row.number(k.sumBank, sumBank);
        row.number(k.sumKass, sumKass);
        row.number(k.dolgKon, saldo);
        for (size_t t = 0; t < k.historyTexts.size(); ++t) {
            const int from = k.historyTexts[t];
            if (!r.has(from)) { // most of them: no text
                row.text(k.texts[t], {});
            } else {
                // A date is written as dd.MM.yyyy to match the date column; other values use their
                // own text form.
                const QVariant v = r.value(from);
                if (v.typeId() == QMetaType::QDate)
                    row.text(k.texts[t], TDayText(v.toDate()).view());
                else
                    row.text(k.texts[t], v.toString());
            }
        }
        double debtOnDoc = 0;
        if (document)
            debtOnDoc = type == QStringLiteral("П") ? sum + bank + cash : sum - bank - cash;
        else if (payment)
            debtOnDoc = -bank - cash;
        row.number(k.debtOnDoc, debtOnDoc);
        const double paidDoc = document ? bank + cash : 0;
        row.number(k.paidDoc, paidDoc);
        row.number(k.paidTotal, sumBank + sumKass);
        row.number(k.nal1, 0.0);
        row.number(k.nal2, 0.0);
        row.number(k.realiz1, sum);
        row.number(k.realiz2, sum);
        row.text(k.kind, r.text(f.kind));
        row.text(k.contract, r.text(f.contract));
        paidOnDocs += paidDoc;
        withoutVat += rowWithoutVat;
        vatPaid += rowVatPaid;
        vatUnpaid += rowVatUnpaid;
        // Overwritten, not summed: after the loop it holds the bank and cash sums of the closing
        // row.
        lastPayment = sumBank + sumKass;
    }
    // The history's closing row becomes the organisation's total.
    if (h.size() > 1) {
        // No row is appended here: this writes over the closing row. The columns not set below,
        // such as the income, expense, bank, cash and final debt, keep the closing row's values.
        // With only an opening line there is no such row, hence the size test.
        TRowCells total(m_rows);
        total.text(k.nn, u" ");
        total.text(k.ndoc, u"ИТОГО ПО ОРГАНИЗАЦИИ");
        total.number(k.withoutVat, withoutVat);
        total.number(k.vatPaid, vatPaid);
        total.number(k.vatUnpaid, vatUnpaid);
        for (int t : k.texts)
            total.text(t, {});
        total.number(k.paidDoc, paidOnDocs);
        total.number(k.paidTotal, lastPayment);
        // Reads the cells back, so it must come after the total row has received its final values.
        for (size_t g = 0; g < std::size(kSettlementGrandSums); ++g)
            m_grand[g] += total.number(k.grand[g]);
    }
    if (!m_exact)
        newRow(m_rows).text(k.nn, u" "); // the row between organisations
}

// Adds the grand total row. It is left out after a stop, when the sums cover only some
// organisations, and for a single organisation, whose own total already says it all.
void TSettlementReport::Finish(bool stopped)
{
    if (stopped || m_exact)
        return;
    const SettlementCols &k = settlementCols();
    TRowCells row = newRow(m_rows);
    row.text(k.nn, u" ");
    row.text(k.ndoc, u"ИТОГО ПО ВСЕМ ОРГАНИЗАЦИЯМ");
    // The opening debts come from their own sum, the other columns from the organisations' total
    // rows.
    row.number(k.dolgNach, m_opening);
    for (size_t g = 0; g < std::size(kSettlementGrandSums); ++g)
        row.number(k.grand[g], m_grand[g]);
}

// Copies the stored cells into variants, row by row in the field table's order; the report itself
// is unchanged.
QList<QVariantList> TSettlementReport::rows() const
{
    QList<QVariantList> out;
    out.reserve(m_rows.rows());
    for (qsizetype r = 0; r < m_rows.rows(); ++r) {
        QVariantList values(kSettlementFieldCount);
        for (int c = 0; c < kSettlementFieldCount; ++c)
            values[c] = m_rows.value(r, c);
        out.append(std::move(values));
    }
    return out;
}

} // namespace tvrx
