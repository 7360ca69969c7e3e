/*
 * Turns a registry filter into one parameterised query, loads its result into a data set and adds
 * the state and the newest receipt of each invoice. Further loaders fill the goods, the receipts
 * and the receipt lines behind one invoice, which is identified by the pair of parcel (swb_id) and
 * invoice (sde_id). Each loader rebuilds the fields of the data set it is given, so earlier
 * contents and layout are gone after the call. InvoiceHasRest() and PrepareInvoiceProducts() work
 * on a data set filled by LoadInvoiceGoods() and rely on its amount_rest field. The received
 * quantities come from SCL_MOVE lines linked through SCM_TOMOVE.
 */
#include "tvrx_cs/reports/model/InvoiceRegistry.h"

#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fixed4Sql.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

#include <QHash>
#include <QSet>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::FieldType;
using mrl::db::SqlCondition;

namespace {

// What is received of each delivered product: the lines of the receipts
// linked to it, grouped once for the whole list. The delivered amounts are
// kept x 10000; here they meet the warehouse's quantities as numbers.
QString invoiceDeliveredMoves()
{
    using mrl::db::Fixed4AsNumberSql;
    // Receipt lines are summed before the join so that a delivered product stays one row. With 10
    // delivered and receipts of 4 and 3 the rest is 10 - 7 = 3; joined line by line, the 10 would
    // be counted twice in the outer SUM. A product without receipts gets 0 instead of null.
    return QStringLiteral("(SELECT dp.sdp_sde_id, dp.sdp_swb_id, dp.sdp_pr_id, ")
           + Fixed4AsNumberSql(QStringLiteral("dp.sdp_amount")) + QStringLiteral(" AS sdp_amount, ")
           + Fixed4AsNumberSql(QStringLiteral("dp.sdp_sum")) + QStringLiteral(" AS sdp_sum, ")
           + Fixed4AsNumberSql(QStringLiteral("dp.sdp_sum_val"))
           + QStringLiteral(" AS sdp_sum_val, COALESCE(mv.moved, 0) AS move_amount"
                            " FROM scm_deliveredProduct dp LEFT JOIN"
                            " (SELECT T.soi_sde_id, T.soi_swb_id, T.soi_sdp_pr_id, SUM(M.KOLC_PREDM) AS moved"
                            " FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO"
                            " GROUP BY T.soi_sde_id, T.soi_swb_id, T.soi_sdp_pr_id) mv"
                            " ON mv.soi_sde_id = dp.sdp_sde_id AND mv.soi_swb_id = dp.sdp_swb_id"
                            " AND mv.soi_sdp_pr_id = dp.sdp_pr_id)");
}

// Used for both SELECT and GROUP BY, so it holds plain columns without aliases. The first two have
// to stay swb_id and sde_id, because LoadInvoiceList() reads them by index.
const char kInvoiceListColumns[] =
    "wb.swb_id, d.sde_id, p.N_USER, p.NAME_USER, wb.swb_department, wb.swb_plan_arrival_date,"
    " dog.DG_NUMBER, dog.DG_DOPNUMBER, d.sde_stage_id, R.NAME_SCLAD, d.sde_currency, d.sde_id_sclad,"
    " d.sde_complited, d.sde_unic, sr.srt_unic, sr.srt_agent, sr.srt_arrival_date, d.sde_weightb, d.sde_boxes,"
    " pt.N_USER, pt.NAME_USER";

// The organisation item of the main filter over the supplier: exact values
// compare equal, the others are looked for anywhere with the user's own
// wildcards; the prefix flag compares the first characters only.
SqlCondition invoiceOrgCondition(const mrl::db::Dialect &dialect, const TOtborValues &v)
{
    // Makes the condition for one column. With the prefix flag the column is cut to the length of
    // the value, so "AB" is compared with the first two characters.
    auto one = [&](const QString &column, const QString &value, const QString &param) {
        const QString expr = v.OrgPrefix ? dialect.substring(column, QStringLiteral("1"), QString::number(value.size()))
                                         : column;
        // Both sides go through upper(), so an exact match still ignores case.
        if (v.OrgExact)
            return SqlCondition::text(QStringLiteral("%1 = %2").arg(dialect.upper(expr), dialect.upper(u':' + param)),
                                      {{param, value}});
        return SqlCondition::text(dialect.ilike(expr, u':' + param), {{param, u'%' + value + u'%'}});
    };
    // A condition that its flag rules out stays empty: full-only leaves out the code, short-name
    // leaves out the name.
    SqlCondition code, name;
    if (!v.OrgFullOnly)
        code = one(QStringLiteral("p.N_USER"), v.OrgCode.trimmed(), QStringLiteral("inv_org"));
    if (!v.OrgShortName)
        name = one(QStringLiteral("p.NAME_USER"), v.OrgName.trimmed(), QStringLiteral("inv_orgname"));
    // With these two flags all given conditions must hold; otherwise a match on either the code or
    // the name is enough.
    if (v.OrgFullOnly || v.OrgBriefAndFull)
        return SqlCondition::allOf({code, name});
    return SqlCondition::anyOf({code, name});
}

// The name is the stem of two parameters. Several ranges can meet in one statement, so each call
// needs a stem of its own. A range from 01.03 to 05.03 binds 06.03 as its upper end.
SqlCondition invoiceDayRange(const QString &column, const QDate &from, const QDate &to, const QString &name)
{
    // Half-open: the whole last day and nothing of the next.
    return SqlCondition::text(QStringLiteral("%1 >= :%2_from AND %1 < :%2_to").arg(column, name),
                              {{name + QStringLiteral("_from"), from}, {name + QStringLiteral("_to"), to.addDays(1)}});
}

QString invoiceDateText(const QDate &d)
{
    // An invalid date gives an empty string.
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

double invoiceRound(int decimals, double x)
{
    return double(RoundDecimals(decimals, x));
}

// Gives the data set a new layout: it is closed before its fields are cleared and opened once the
// new ones are in place. Strings get a size of 250, the other types 0.
void invoiceAddFields(DataSet &out, const QList<QPair<const char *, FieldType>> &fields)
{
    out.close();
    out.clearFields();
    for (const auto &[name, type] : fields)
        out.addField(QLatin1String(name), type, type == FieldType::String ? 250 : 0);
    out.open();
}

// A null value is skipped, so the field of the new row stays unset and is not turned into 0 or an
// empty text.
void invoiceSet(DataSet &out, const char *field, const QVariant &value)
{
    if (value.isValid() && !value.isNull())
        out.fieldByName(QLatin1String(field)).setValue(value);
}

// The newest receipt made from each invoice and who changed it last.
struct TInvoiceLastDoc {
    QDateTime date;
    QString who;
};
// Reads the receipts of all invoices in one query, so the list needs no query per row. The key is
// parcel first, then invoice, and lookups must keep that order.
QHash<QPair<int, int>, TInvoiceLastDoc> invoiceLastDocs(mrl::db::Database &db)
{
    QHash<QPair<int, int>, TInvoiceLastDoc> last;
    // A receipt has many lines; the grouping brings them down to one row per invoice and receipt.
    mrl::db::Query q(db, QStringLiteral("SELECT T.soi_swb_id, T.soi_sde_id, N.DATE_P_POR, N.WHO_CORR"
                                        " FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO"
                                        " JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                                        " GROUP BY T.soi_swb_id, T.soi_sde_id, N.UNICUM_NUM, N.DATE_P_POR, N.WHO_CORR"));
    q.exec();
    while (q.next()) {
        const QPair<int, int> key{q.value(0).toInt(), q.value(1).toInt()};
        const QDateTime date = q.value(2).toDateTime();
        auto it = last.find(key);
        // The comparison is strict, so of two receipts with the same date the one read first is
        // kept.
        if (it == last.end() || it->date < date)
            last.insert(key, {date, q.value(3).toString().trimmed()});
    }
    return last;
}

} // namespace

// Builds the statement and its values without running it. Conditions are collected in where, and
// andClause() writes their text and puts their values into q.params, so both parts of the result
// belong together.
TInvoiceQuery BuildInvoiceListQuery(const mrl::db::Dialect &dialect, const TInvoiceRegistryFilter &f)
{
    SqlCondition where;
    // No warehouses chosen means no limit by warehouse, not an empty list.
    if (!f.warehouses.isEmpty()) {
        QVariantList ids;
        for (int id : f.warehouses)
            ids << id;
        where.add(SqlCondition::in(QStringLiteral("d.sde_id_sclad"), ids, QStringLiteral("inv_sclad")));
    }
    TInvoiceQuery q;
    if (f.orgGroups && f.values) {
        // q.params serves as scratch space here: the group filter writes its values there, and the
        // condition takes them along with its text. They are cleared afterwards because
        // andClause() below fills q.params from the conditions.
        const QString text = BuildCrmGroupFilter(QStringLiteral("p.N_USER"), *f.values, dialect, q.params);
        if (!text.trimmed().isEmpty())
            where.add(SqlCondition::text(text, q.params));
        q.params.clear();
    }
    if (f.org && f.values)
        where.add(invoiceOrgCondition(dialect, *f.values));
    if (f.docDates)
        where.add(invoiceDayRange(QStringLiteral("wb.swb_department"), f.docFrom, f.docTo, QStringLiteral("DTSTART")));
    if (f.shipDates)
        where.add(invoiceDayRange(QStringLiteral("wb.swb_plan_arrival_date"), f.shipFrom, f.shipTo,
                                  QStringLiteral("DTSTART1")));
    QString having;
    // Delivered less received over all products of the invoice. The same expression serves the
    // SELECT list and HAVING, so the filter and the displayed rest cannot drift apart.
    const QString rest = QStringLiteral("COALESCE(SUM(dpm.sdp_amount - dpm.move_amount), 0)");
    // The rest is an aggregate and can be tested only in HAVING, while the closed flag is a plain
    // column and goes into WHERE. In work needs both, closed looks at the flag alone, loaded at
    // the rest alone. Another state value adds no condition.
    if (f.state == InvStateInWork) {
        where.add(SqlCondition::text(QStringLiteral("d.sde_complited = ") + dialect.boolLiteral(false)));
        having = QStringLiteral(" HAVING ") + rest + QStringLiteral(" > 0");
    } else if (f.state == InvStateClosed) {
        where.add(SqlCondition::text(QStringLiteral("d.sde_complited = ") + dialect.boolLiteral(true)));
    } else if (f.state == InvStateLoaded) {
        having = QStringLiteral(" HAVING ") + rest + QStringLiteral(" = 0");
    }
    if (f.arrival)
        where.add(invoiceDayRange(QStringLiteral("sr.srt_arrival_date"), f.arrivalFrom, f.arrivalTo,
                                  QStringLiteral("DTSTART_A")));
    // The pattern reaches LIKE as given and no wildcards are added, so a text without them has to
    // match the whole number.
    if (!f.invoicePattern.isEmpty())
        where.add(SqlCondition::text(QStringLiteral("d.sde_unic LIKE :inv_unic"), {{"inv_unic", f.invoicePattern}}));
    if (!f.transportPattern.isEmpty())
        where.add(SqlCondition::text(QStringLiteral("sr.srt_unic LIKE :inv_trans"), {{"inv_trans", f.transportPattern}}));

    // The carrier and the supplier both bring columns N_USER and NAME_USER, so the carrier's get
    // aliases to be readable by name. The replaced text has to match the constant literally; if
    // the constant is reworded, the aliases drop out without an error.
    QString columns = QString::fromLatin1(kInvoiceListColumns);
    columns.replace(QStringLiteral("pt.N_USER, pt.NAME_USER"), QStringLiteral("pt.N_USER AS N_USER_RT, pt.NAME_USER AS NAME_USER_RT"));
    // The inner joins leave out deliveries without a warehouse, a supplier or a delivered product.
    // Contract, route and carrier are optional and use LEFT JOIN. WHERE 1 = 1 gives the appended
    // clause something to follow when there are no conditions.
    q.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(", ") + rest
            + QStringLiteral(" AS amount_rest, COALESCE(SUM(dpm.sdp_sum), 0) AS sdp_sum,"
                             " COALESCE(SUM(dpm.sdp_sum_val), 0) AS sdp_sum_val"
                             " FROM scm_waybill wb JOIN scm_delivery d ON wb.swb_id = d.sde_swb_id"
                             " JOIN SCLAD_R R ON R.ID_SCLAD = d.sde_id_sclad"
                             " JOIN scm_partner pl ON d.sde_supplier = pl.par_id"
                             " JOIN _PARTNER p ON pl.par_nuser = p.N_USER JOIN ")
            + invoiceDeliveredMoves()
            + QStringLiteral(" dpm ON d.sde_id = dpm.sdp_sde_id AND d.sde_swb_id = dpm.sdp_swb_id"
                             " LEFT JOIN CRM_DOGOVORS dog ON d.sde_dg_id = dog.DG_ID"
                             " LEFT JOIN scm_route sr ON d.sde_srt_id = sr.srt_id"
                             " LEFT JOIN scm_partner ptl ON sr.srt_transporter = ptl.par_id"
                             " LEFT JOIN _PARTNER pt ON ptl.par_nuser = pt.N_USER WHERE 1 = 1")
            + where.andClause(dialect, q.params) + QStringLiteral(" GROUP BY ")
            + QString::fromLatin1(kInvoiceListColumns) + having
            + QStringLiteral(" ORDER BY wb.swb_department, wb.swb_id, d.sde_id");
    return q;
}

// Names the state, the arrival range and the two patterns; the other filters do not show. In work
// with the parcel pattern 12% gives "base (В работе,№ посылки 12%)", and with none of these set
// the base text comes back unchanged.
QString InvoiceRegistryCaption(const QString &base, const TInvoiceRegistryFilter &f)
{
    QStringList parts;
    if (f.state == InvStateInWork)
        parts << QStringLiteral("В работе");
    else if (f.state == InvStateClosed)
        parts << QStringLiteral("Закрытые");
    else if (f.state == InvStateLoaded)
        parts << QStringLiteral("Загруженные");
    if (f.arrival)
        parts << QStringLiteral("Прибытие с ") + invoiceDateText(f.arrivalFrom) + QStringLiteral(" по ")
                     + invoiceDateText(f.arrivalTo);
    if (!f.invoicePattern.isEmpty())
        parts << QStringLiteral("№ посылки ") + f.invoicePattern;
    if (!f.transportPattern.isEmpty())
        parts << QStringLiteral("№ транспорта ") + f.transportPattern;
    return parts.isEmpty() ? base : base + QStringLiteral(" (") + parts.join(u',') + u')';
}

// The closed flag wins over the quantities. For an open invoice a rest above 0 means in work, and
// zero or less means loaded: 10 delivered and 10 received gives id 1.
TInvoiceState InvoiceStateOf(bool closed, double rest)
{
    if (closed)
        return {2, QStringLiteral("ЗАКРЫТ")};
    if (rest > 0)
        return {0, QStringLiteral("В работе")};
    return {1, QStringLiteral("Загружен")};
}

void LoadInvoiceList(mrl::db::Database db, const TInvoiceRegistryFilter &filter, DataSet &out)
{
    // Names copied in the loop below have to equal the column names of the query. DTLAST,
    // WHO_CORR, dg_allnumber, STR_STATE and IDSTATE have no such column and are worked out per
    // row.
    invoiceAddFields(out, {{"swb_id", FieldType::Integer},
                           {"sde_id", FieldType::Integer},
                           {"N_USER", FieldType::String},
                           {"NAME_USER", FieldType::String},
                           {"swb_department", FieldType::Date},
                           {"swb_plan_arrival_date", FieldType::Date},
                           {"DTLAST", FieldType::DateTime},
                           {"WHO_CORR", FieldType::String},
                           {"amount_rest", FieldType::Float},
                           {"sdp_sum", FieldType::Float},
                           {"sdp_sum_val", FieldType::Float},
                           {"dg_allnumber", FieldType::String},
                           {"sde_stage_id", FieldType::Integer},
                           {"NAME_SCLAD", FieldType::String},
                           {"STR_STATE", FieldType::String},
                           {"sde_currency", FieldType::String},
                           {"IDSTATE", FieldType::Integer},
                           {"sde_id_sclad", FieldType::Integer},
                           {"sde_complited", FieldType::Bool},
                           {"dg_number", FieldType::String},
                           {"dg_dopnumber", FieldType::String},
                           {"sde_unic", FieldType::String},
                           {"srt_unic", FieldType::String},
                           {"srt_agent", FieldType::String},
                           {"srt_arrival_date", FieldType::Date},
                           {"sde_weightb", FieldType::Float},
                           {"sde_boxes", FieldType::Integer},
                           {"N_USER_RT", FieldType::String},
                           {"NAME_USER_RT", FieldType::String}});
    const TInvoiceQuery list = BuildInvoiceListQuery(db.dialect(), filter);
    const QHash<QPair<int, int>, TInvoiceLastDoc> last = invoiceLastDocs(db);
    mrl::db::Query q(db, list.sql);
    q.bindAll(list.params);
    q.exec();
    // Paired with enableControls() after the loop; a return added in between would leave the
    // controls disabled.
    out.disableControls();
    while (q.next()) {
        out.append();
        for (const char *name : {"swb_id", "sde_id", "N_USER", "NAME_USER", "swb_department", "swb_plan_arrival_date",
                                 "amount_rest", "sdp_sum", "sdp_sum_val", "sde_stage_id", "NAME_SCLAD", "sde_currency",
                                 "sde_id_sclad", "dg_number", "dg_dopnumber", "sde_unic", "srt_unic", "srt_agent",
                                 "srt_arrival_date", "sde_weightb", "sde_boxes", "N_USER_RT", "NAME_USER_RT"})
            invoiceSet(out, name, q.value(QLatin1String(name)));
        // Set directly and not through invoiceSet(), so a null flag is stored as false.
        const bool closed = q.value(QStringLiteral("sde_complited")).toBool();
        out.fieldByName(QStringLiteral("sde_complited")).setValue(closed);
        const TInvoiceState state = InvoiceStateOf(closed, q.value(QStringLiteral("amount_rest")).toDouble());
        out.fieldByName(QStringLiteral("STR_STATE")).setValue(state.text);
        out.fieldByName(QStringLiteral("IDSTATE")).setValue(state.id);
        // An invoice without a contract has null here from the LEFT JOIN and keeps dg_allnumber
        // unset. A null DG_DOPNUMBER leaves just the number and the space.
        if (!q.isNull(QStringLiteral("DG_NUMBER")))
            out.fieldByName(QStringLiteral("dg_allnumber"))
                .setValue(q.value(QStringLiteral("DG_NUMBER")).toString() + u' '
                          + q.value(QStringLiteral("DG_DOPNUMBER")).toString());
        // Columns 0 and 1 are swb_id and sde_id, the same order as in the key of
        // invoiceLastDocs(). Without a receipt DTLAST and WHO_CORR stay unset.
        const auto doc = last.constFind({q.value(0).toInt(), q.value(1).toInt()});
        if (doc != last.constEnd()) {
            out.fieldByName(QStringLiteral("DTLAST")).setValue(doc->date);
            invoiceSet(out, "WHO_CORR", doc->who);
        }
        out.post();
    }
    out.first();
    out.enableControls();
}

namespace {

// The product's columns, the request's and the buyer's, common to the three parts.
const char kInvoiceGoodsHead[] =
    "SELECT dp.sdp_sde_id, dp.sdp_pr_id, dp.sdp_swb_id, pr.pr_articul AS PR_ARTICUL, pr.PR_OKDP_ARTIC,"
    " pr.pr_name AS PR_NAME, pr.pr_dop1 AS PR_DOP1, pr.pr_dop2 AS PR_DOP2, pr.pr_dop3 AS PR_DOP3, ";
// The received quantity at its finest split: product, request, order and delivery date. Part 1
// joins it as it is, parts 2 and 3 sum it again over fewer columns.
const char kInvoiceMoved[] =
    "(SELECT T.soi_sdp_pr_id, T.soi_bof_id, T.soi_suo_id, T.soi_soa_deliverydate, SUM(M.KOLC_PREDM) AS moved"
    " FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO WHERE T.soi_sde_id = :sde_id AND T.soi_swb_id = :swb_id"
    " GROUP BY T.soi_sdp_pr_id, T.soi_bof_id, T.soi_suo_id, T.soi_soa_deliverydate)";

// Splits the delivered quantity into three parts joined by UNION ALL. With 100 delivered, an order
// for 50 and requests taking 30 of it, part 1 shows 30, part 2 shows 20 and part 3 shows 50.
// Columns match by position and take their names from part 1, so a new column has to be added to
// all three at the same place.
QString invoiceGoodsSql()
{
    const QString head = QLatin1String(kInvoiceGoodsHead);
    const QString moved = QLatin1String(kInvoiceMoved);
    const QString products = QStringLiteral(" FROM scm_deliveredProduct dp JOIN CRM_PRODUCT pr ON pr.pr_id = dp.sdp_pr_id");
    // Limits a part to the one invoice. The parameter names repeat in the subqueries, so
    // LoadInvoiceGoods() binds just two values for the whole statement.
    const QString own = QStringLiteral(" dp.sdp_sde_id = :sde_id AND dp.sdp_swb_id = :swb_id");
    const QString sums = mrl::db::Fixed4AsNumberSql(QStringLiteral("dp.sdp_sum")) + QStringLiteral(" AS sdp_sum, ")
                         + mrl::db::Fixed4AsNumberSql(QStringLiteral("dp.sdp_sum_val")) + QStringLiteral(" AS sdp_sum_val");
    // The product's full delivered quantity, repeated on each of its rows in all three parts. It
    // is the divisor for the price, not the quantity of the row.
    const QString amountAll = mrl::db::Fixed4AsNumberSql(QStringLiteral("dp.sdp_amount"));
    // 1. By a buyer's request.
    const QString byRequest =
        head
        + QStringLiteral("bo.bof_id, bo.bof_date, bo.bof_schet_date, bo.bof_schet_num, bo.bof_schet_dop_num,"
                         " bp.N_USER, bp.NAME_USER, ")
        + amountAll + QStringLiteral(" AS amount_all, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("oi.soi_sdp_amount"))
        + QStringLiteral(" AS amount, ") + sums + QStringLiteral(", COALESCE(mv.moved, 0) AS move_amount, oi.soi_bof_id,"
                         " oi.soi_suo_id, oi.soi_pr_id, oi.soi_soa_deliverydate, 1 AS part")
        + products
        + QStringLiteral(" JOIN scm_offer_invoice oi ON oi.soi_sde_id = dp.sdp_sde_id AND oi.soi_swb_id = dp.sdp_swb_id"
                         " AND oi.soi_sdp_pr_id = dp.sdp_pr_id"
                         " JOIN scm_business_offer bo ON bo.bof_id = oi.soi_bof_id"
                         " LEFT JOIN scm_partner bpl ON bpl.par_id = bo.bof_person"
                         " LEFT JOIN _PARTNER bp ON bp.N_USER = bpl.par_nuser LEFT JOIN ")
        + moved
        + QStringLiteral(" mv ON mv.soi_sdp_pr_id = dp.sdp_pr_id AND mv.soi_bof_id = oi.soi_bof_id"
                         " AND mv.soi_suo_id = oi.soi_suo_id AND mv.soi_soa_deliverydate = oi.soi_soa_deliverydate"
                         " WHERE")
        + own + QStringLiteral(" AND oi.soi_amount <> 0");
    // 2. By a supplier order, less what the order's requests take.
    const QString taken = QStringLiteral(
        "(SELECT soi_sdp_pr_id, soi_suo_id, soi_soa_deliverydate, SUM(soi_sdp_amount) AS taken FROM scm_offer_invoice"
        " WHERE soi_sde_id = :sde_id AND soi_swb_id = :swb_id GROUP BY soi_sdp_pr_id, soi_suo_id, soi_soa_deliverydate)");
    // Kept in the stored x 10000 scale. It is converted where it is selected, while the test
    // against zero works on the raw value. An order fully taken by requests gives 0 and no row.
    const QString orderAmount = QStringLiteral("sdi.sdi_amount - COALESCE(tk.taken, 0)");
    // Seven NULLs stand for the request's five columns and the buyer's two. Receipts that belong
    // to a request are already counted in part 1, so here the received quantity is limited to
    // those with a null soi_bof_id.
    const QString byOrder =
        head
        + QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL, ") + amountAll + QStringLiteral(", ")
        + mrl::db::Fixed4AsNumberSql(orderAmount) + QStringLiteral(", ") + sums
        + QStringLiteral(", COALESCE(mv.moved, 0), NULL, sdi.sdi_suo_id, sdi.sdi_pr_id,"
                         " sdi.sdi_soa_deliverydate, 2")
        + products
        + QStringLiteral(" JOIN scm_order_invoice sdi ON sdi.sdi_sde_id = dp.sdp_sde_id AND sdi.sdi_swb_id = dp.sdp_swb_id"
                         " AND sdi.sdi_sdp_pr_id = dp.sdp_pr_id LEFT JOIN ")
        + taken
        + QStringLiteral(" tk ON tk.soi_sdp_pr_id = dp.sdp_pr_id AND tk.soi_suo_id = sdi.sdi_suo_id"
                         " AND tk.soi_soa_deliverydate = sdi.sdi_soa_deliverydate"
                         " LEFT JOIN (SELECT soi_sdp_pr_id, soi_suo_id, SUM(moved) AS moved FROM ")
        + moved
        + QStringLiteral(" m2 WHERE soi_bof_id IS NULL GROUP BY soi_sdp_pr_id, soi_suo_id) mv"
                         " ON mv.soi_sdp_pr_id = dp.sdp_pr_id AND mv.soi_suo_id = sdi.sdi_suo_id WHERE")
        + own + QStringLiteral(" AND ") + orderAmount + QStringLiteral(" <> 0");
    // 3. Without an order: the delivered quantity less all its order lines.
    const QString freeAmount = mrl::db::Fixed4AsNumberSql(QStringLiteral("dp.sdp_amount - COALESCE(od.ordered, 0)"));
    // The received quantity here comes from receipt lines linked to neither a request nor an
    // order. A product whose order lines cover the whole delivery has a free amount of 0 and gives
    // no row.
    const QString withoutOrder =
        head
        + QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL, ") + amountAll + QStringLiteral(", ") + freeAmount
        + QStringLiteral(", ") + sums + QStringLiteral(", COALESCE(mv.moved, 0), NULL, NULL, NULL, NULL, 3")
        + products
        + QStringLiteral(" LEFT JOIN (SELECT sdi_sdp_pr_id, SUM(sdi_sdp_amount) AS ordered FROM scm_order_invoice"
                         " WHERE sdi_sde_id = :sde_id AND sdi_swb_id = :swb_id GROUP BY sdi_sdp_pr_id) od"
                         " ON od.sdi_sdp_pr_id = dp.sdp_pr_id"
                         " LEFT JOIN (SELECT soi_sdp_pr_id, SUM(moved) AS moved FROM ")
        + moved
        + QStringLiteral(" m3 WHERE soi_bof_id IS NULL AND soi_suo_id IS NULL GROUP BY soi_sdp_pr_id) mv"
                         " ON mv.soi_sdp_pr_id = dp.sdp_pr_id WHERE")
        + own + QStringLiteral(" AND ") + freeAmount + QStringLiteral(" <> 0");
    // The outer SELECT lets the sort use the column names of part 1 over the combined result. The
    // part goes first, so requests stand before orders and free quantities come last.
    return QStringLiteral("SELECT * FROM (") + byRequest + QStringLiteral(" UNION ALL ") + byOrder
           + QStringLiteral(" UNION ALL ") + withoutOrder + QStringLiteral(") g ORDER BY g.part, g.PR_ARTICUL, g.soi_suo_id, g.soi_bof_id");
}

// The orders of each product of the invoice that no request takes, by product.
QHash<int, QString> invoiceFreeOrders(mrl::db::Database &db, int parcel, int invoice)
{
    // An order line counts as free if no request matches it on product, order and delivery date.
    // DISTINCT then lists an order once even if several of its dates are free, and the sort gives
    // the joined list a fixed order.
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT sdi.sdi_sdp_pr_id, sdi.sdi_suo_id FROM scm_order_invoice sdi"
                                        " WHERE sdi.sdi_sde_id = :sde_id AND sdi.sdi_swb_id = :swb_id AND NOT EXISTS"
                                        " (SELECT 1 FROM scm_offer_invoice oi WHERE oi.soi_sde_id = sdi.sdi_sde_id"
                                        " AND oi.soi_swb_id = sdi.sdi_swb_id AND oi.soi_sdp_pr_id = sdi.sdi_sdp_pr_id"
                                        " AND oi.soi_suo_id = sdi.sdi_suo_id"
                                        " AND oi.soi_soa_deliverydate = sdi.sdi_soa_deliverydate)"
                                        " ORDER BY sdi.sdi_sdp_pr_id, sdi.sdi_suo_id"));
    q.bindAll({{"sde_id", invoice}, {"swb_id", parcel}});
    q.exec();
    QHash<int, QString> orders;
    while (q.next()) {
        // operator[] creates an empty text for a new product, so the comma is added from the
        // second order on: orders 12 and 15 give "12,15".
        QString &list = orders[q.value(0).toInt()];
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + q.value(1).toString();
    }
    return orders;
}

} // namespace

// Fills one row per part of a product and works out prices, rest and sums here instead of in SQL,
// because the rounding follows the decimals passed in.
void LoadInvoiceGoods(mrl::db::Database db, int parcel, int invoice, const TInvoiceDecimals &dec, DataSet &out)
{
    // soi_soa_deliverydate is a string field because it receives the formatted date; the other
    // dates keep the Date type.
    invoiceAddFields(out, {{"PR_ARTICUL", FieldType::String},   {"PR_OKDP_ARTIC", FieldType::String},
                           {"PR_NAME", FieldType::String},      {"PR_DOP1", FieldType::String},
                           {"PR_DOP2", FieldType::String},      {"PR_DOP3", FieldType::String},
                           {"bof_id", FieldType::Integer},      {"NUMORD", FieldType::String},
                           {"N_USER", FieldType::String},       {"NAME_USER", FieldType::String},
                           {"price", FieldType::Float},         {"price_val", FieldType::Float},
                           {"amount", FieldType::Float},        {"sum_all", FieldType::Float},
                           {"sum_all_val", FieldType::Float},   {"amount_rest", FieldType::Float},
                           {"sum_rest", FieldType::Float},      {"sum_rest_val", FieldType::Float},
                           {"move_amount", FieldType::Float},   {"sum_move", FieldType::Float},
                           {"sum_move_val", FieldType::Float},  {"sdp_sde_id", FieldType::Integer},
                           {"sdp_pr_id", FieldType::Integer},   {"sdp_swb_id", FieldType::Integer},
                           {"soi_bof_id", FieldType::Integer},  {"soi_suo_id", FieldType::Integer},
                           {"soi_pr_id", FieldType::Integer},   {"soi_soa_deliverydate", FieldType::String},
                           {"amount_all", FieldType::Float},    {"sdp_sum", FieldType::Float},
                           {"sdp_sum_val", FieldType::Float},   {"bof_date", FieldType::Date},
                           {"bof_schet_date", FieldType::Date}, {"bof_schet_num", FieldType::Integer},
                           {"bof_schet_dop_num", FieldType::String}});
    // Loaded once before the loop; rows without an order number look their product up in it.
    const QHash<int, QString> freeOrders = invoiceFreeOrders(db, parcel, invoice);
    mrl::db::Query q(db, invoiceGoodsSql());
    q.bindAll({{"sde_id", invoice}, {"swb_id", parcel}});
    q.exec();
    out.disableControls();
    while (q.next()) {
        out.append();
        for (const char *name : {"PR_ARTICUL", "PR_OKDP_ARTIC", "PR_NAME", "PR_DOP1", "PR_DOP2", "PR_DOP3", "bof_id",
                                 "N_USER", "NAME_USER", "amount", "move_amount", "sdp_sde_id", "sdp_pr_id", "sdp_swb_id",
                                 "soi_bof_id", "soi_suo_id", "soi_pr_id", "amount_all", "sdp_sum", "sdp_sum_val",
                                 "bof_date", "bof_schet_date", "bof_schet_num", "bof_schet_dop_num"})
            invoiceSet(out, name, q.value(QLatin1String(name)));
        if (!q.isNull(QStringLiteral("soi_soa_deliverydate")))
            out.fieldByName(QStringLiteral("soi_soa_deliverydate"))
                .setValue(invoiceDateText(q.value(QStringLiteral("soi_soa_deliverydate")).toDate()));
        // A row without an order of its own shows the product's free orders instead. If there are
        // none, value() returns an empty text and NUMORD is empty.
        const QString order = q.value(QStringLiteral("soi_suo_id")).toString();
        out.fieldByName(QStringLiteral("NUMORD"))
            .setValue(order.isEmpty() ? freeOrders.value(q.value(QStringLiteral("sdp_pr_id")).toInt()) : order);
        const double all = q.value(QStringLiteral("amount_all")).toDouble();
        const double amount = q.value(QStringLiteral("amount")).toDouble();
        const double moved = q.value(QStringLiteral("move_amount")).toDouble();
        // Counts within this row alone; if more was received than the row holds, the rest is
        // negative.
        const double rest = amount - moved;
        out.fieldByName(QStringLiteral("amount_rest")).setValue(rest);
        double price = 0, priceVal = 0;
        // With nothing delivered there is no price to work out: the price fields stay unset and
        // the sums below come to 0.
        if (all != 0) {
            // The price is rounded before it is multiplied, so sums follow the displayed price and
            // can differ from the delivered sum. A sum of 100 for 3 pieces at two decimals gives
            // 33.33, and 3 pieces then come to 99.99.
            price = invoiceRound(dec.sum, q.value(QStringLiteral("sdp_sum")).toDouble() / all);
            priceVal = invoiceRound(dec.currency, q.value(QStringLiteral("sdp_sum_val")).toDouble() / all);
            out.fieldByName(QStringLiteral("price")).setValue(price);
            out.fieldByName(QStringLiteral("price_val")).setValue(priceVal);
        }
        // Pairs a quantity with its two target fields. The first is rounded to dec.sum and the
        // second to dec.currency, the same decimals as their prices.
        const struct {
            const char *rub, *val;
            double qty;
        } sums[] = {{"sum_all", "sum_all_val", amount}, {"sum_move", "sum_move_val", moved}, {"sum_rest", "sum_rest_val", rest}};
        for (const auto &s : sums) {
            out.fieldByName(QLatin1String(s.rub)).setValue(invoiceRound(dec.sum, s.qty * price));
            out.fieldByName(QLatin1String(s.val)).setValue(invoiceRound(dec.currency, s.qty * priceVal));
        }
        out.post();
    }
    out.first();
    out.enableControls();
}

// Lists the receipts that contain at least one line linked to the invoice.
void LoadInvoiceDocuments(mrl::db::Database db, int parcel, int invoice, DataSet &out)
{
    invoiceAddFields(out, {{"N_PLAT_POR", FieldType::String}, {"DATE_P_POR", FieldType::Date},
                           {"MY_ORGANIZ", FieldType::String}, {"BRIEFORG", FieldType::String},
                           {"ORGANIZNKL", FieldType::String}, {"DG_ALLNUMBER", FieldType::String},
                           {"DS_ST_ID", FieldType::Integer},  {"UNICUM_NUM", FieldType::Integer}});
    // The IN test keeps a receipt to one row however many of its lines match. The three MIN
    // subqueries serve the same end: a join would repeat the receipt if several contract rows fit
    // its CREATEDATE and FAMILY.
    mrl::db::Query q(db, QStringLiteral(
        "SELECT N.N_PLAT_POR, N.DATE_P_POR, N.MY_ORGANIZ, N.BRIEFORG, N.ORGANIZNKL, N.UNICUM_NUM,"
        " (SELECT MIN(S.DS_DG_NUMBER) FROM CRM_DOGOVOR_SCLDOC S WHERE S.DS_CREATEDATE = N.CREATEDATE"
        " AND S.DS_FAMILY = N.FAMILY) AS DG_NUMBER,"
        " (SELECT MIN(S.DS_DG_DOPNUMBER) FROM CRM_DOGOVOR_SCLDOC S WHERE S.DS_CREATEDATE = N.CREATEDATE"
        " AND S.DS_FAMILY = N.FAMILY) AS DG_DOPNUMBER,"
        " (SELECT MIN(S.DS_ST_ID) FROM CRM_DOGOVOR_SCLDOC S WHERE S.DS_CREATEDATE = N.CREATEDATE"
        " AND S.DS_FAMILY = N.FAMILY) AS DS_ST_ID"
        " FROM SCL_NAKL N WHERE N.UNICUM_NUM IN (SELECT M.UNICUM_NUM FROM SCM_TOMOVE T JOIN SCL_MOVE M"
        " ON M.RECNO = T.RECNO WHERE T.soi_sde_id = :sde_id AND T.soi_swb_id = :swb_id)"
        " ORDER BY N.DATE_P_POR, N.UNICUM_NUM"));
    q.bindAll({{"sde_id", invoice}, {"swb_id", parcel}});
    q.exec();
    out.disableControls();
    while (q.next()) {
        out.append();
        for (const char *name : {"N_PLAT_POR", "DATE_P_POR", "MY_ORGANIZ", "BRIEFORG", "ORGANIZNKL", "DS_ST_ID", "UNICUM_NUM"})
            invoiceSet(out, name, q.value(QLatin1String(name)));
        // Composed as in the invoice list: without a contract number the field stays unset.
        if (!q.isNull(QStringLiteral("DG_NUMBER")))
            out.fieldByName(QStringLiteral("DG_ALLNUMBER"))
                .setValue(q.value(QStringLiteral("DG_NUMBER")).toString() + u' '
                          + q.value(QStringLiteral("DG_DOPNUMBER")).toString());
        out.post();
    }
    out.first();
    out.enableControls();
}

// Shows all lines of the receipt, including those that are not linked to the invoice.
void LoadInvoiceDocLines(mrl::db::Database db, int docId, DataSet &out)
{
    // The order has to equal that of the SELECT below, because the values are copied by index and
    // not by name.
    invoiceAddFields(out, {{"NAME_PREDM", FieldType::String}, {"OKDP_ARTIC", FieldType::String},
                           {"NAME_ARTIC", FieldType::String}, {"PARTIA", FieldType::String},
                           {"KOLC_PREDM", FieldType::Float},  {"CENA_PREDM", FieldType::Float},
                           {"SUM_PREDM", FieldType::Float},   {"VALUT_CENA", FieldType::Float},
                           {"SUM_VALUT", FieldType::Float}});
    // The article is matched on code and warehouse together; on the code alone a line would repeat
    // for each warehouse that has it. LEFT JOIN keeps lines whose article is not found, with empty
    // article columns.
    mrl::db::Query q(db, QStringLiteral("SELECT M.NAME_PREDM, A.OKDP_ARTIC, A.NAME_ARTIC, M.PARTIA, M.KOLC_PREDM,"
                                        " M.CENA_PREDM, M.SUM_PREDM, M.VALUT_CENA, M.SUM_VALUT FROM SCL_MOVE M"
                                        " LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                                        " WHERE M.UNICUM_NUM = :u ORDER BY M.NUM_PREDMT"));
    q.bind(QStringLiteral("u"), docId);
    q.exec();
    out.disableControls();
    while (q.next()) {
        out.append();
        for (int i = 0; i < q.fieldCount(); ++i)
            if (!q.isNull(i))
                out.field(i).setValue(q.value(i));
        out.post();
    }
    out.first();
    out.enableControls();
}

// Sets the flag either way, so closed = false opens the invoice again. A data set already loaded
// keeps its old state until it is loaded anew.
void SetInvoiceClosed(mrl::db::Database db, int parcel, int invoice, bool closed)
{
    mrl::db::callProcedure(db, QStringLiteral("scm_set_invoice_complited"),
                           {{"swb_id", parcel}, {"sde_id", invoice}, {"complited", closed ? 1 : 0}});
}

// One row above 0 is enough, and a negative row does not offset it. The search moves the caller's
// cursor: it ends on the row found, or past the last one when the answer is false.
bool InvoiceHasRest(DataSet &goods)
{
    for (goods.first(); !goods.eof(); goods.next())
        if (goods.fieldByName(QStringLiteral("amount_rest")).asFloat() > 0)
            return true;
    return false;
}

// Has the articles created that the warehouse lacks for goods still to be received. Returns an
// empty text on success or the first error. After an error the cursor stays on the failing row,
// and calls made for earlier products are not undone here.
QString PrepareInvoiceProducts(mrl::db::Database db, DataSet &goods, int warehouse)
{
    // A product can stand in several rows, one per request or order, and needs handling once.
    QSet<int> done;
    for (goods.first(); !goods.eof(); goods.next()) {
        // Tested before the product is marked as done, so a product whose first row has no rest is
        // still handled when a later row has one.
        if (goods.fieldByName(QStringLiteral("amount_rest")).asFloat() <= 0)
            continue;
        const int product = goods.fieldByName(QStringLiteral("sdp_pr_id")).asInteger();
        if (done.contains(product))
            continue;
        done.insert(product);
        // An article the warehouse has already needs nothing.
        if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC A JOIN CRM_PRODUCT P ON P.pr_articul = A.COD_ARTIC"
                                     " WHERE P.pr_id = :p AND A.ID_SCLAD = :s"),
                      {{"p", product}, {"s", warehouse}})
                .isValid())
            continue;
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("crmPRODtoARTC"), {{"pr_id", product}, {"sclad", warehouse}, {"all_scl", 0}});
        // The procedure answers with a text in the first column of its first row, and an empty
        // text means success. No answer at all counts as an error. The checks run from result set
        // to row so that front() is not called on an empty list.
        const QString error = r.resultSets.empty() || r.resultSets.front().rows.empty()
                                  ? QStringLiteral("Процедура crmPRODtoARTC не вернула ответа")
                                  : r.resultSets.front().rows.front().value(0).toString().trimmed();
        if (!error.isEmpty())
            return error;
    }
    // On success the cursor goes back to the first row instead of staying past the end.
    goods.first();
    return {};
}

} // namespace tvrx
