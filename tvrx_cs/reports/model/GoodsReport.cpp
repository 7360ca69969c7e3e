/*
 * Builds the goods report, an opening balance followed by numbered receipts, issues and a closing
 * balance, and a separate per-warehouse protocol of goods value. LoadGoodsReport takes the opening
 * from the catalogue and the lines before the period, then walks one ordered document list twice,
 * first for "П" and then for "Р", looking up each document's line sums in a hash. A section
 * accumulator collects the figures of the current part and is moved into the running balance when
 * that part ends, so the order of these steps decides the printed totals. The journal inputs
 * choose the lines behind the opening and the document inputs choose the rows, so the closing
 * balance adds up only when both describe the same selection. LoadGoodsReportProtocol shares the
 * goods condition but runs its own sums, by warehouse and date alone.
 */
#include "tvrx_cs/reports/model/GoodsReport.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QDateTime>
#include <QHash>

#include <array>

namespace tvrx {

// Adds field by field, keeping goods and tare apart; a figure added to the struct must be added
// here and in the subtraction too, or the balances will lose it.
TGoodsReportFigures &TGoodsReportFigures::operator+=(const TGoodsReportFigures &o)
{
    qty += o.qty;
    accounting += o.accounting;
    retail += o.retail;
    tareQty += o.tareQty;
    tareSum += o.tareSum;
    return *this;
}

// Used to take the issues off the balance; results may go below zero, as nothing is clamped.
TGoodsReportFigures &TGoodsReportFigures::operator-=(const TGoodsReportFigures &o)
{
    qty -= o.qty;
    accounting -= o.accounting;
    retail -= o.retail;
    tareQty -= o.tareQty;
    tareSum -= o.tareSum;
    return *this;
}

namespace {

// The markers must stay in upper case: they are compared with upper-cased columns in SQL and with
// the upper-cased vid of a document in LoadGoodsReport.
const QString kTare = QStringLiteral("ТАРА");
const QString kTransport = QStringLiteral("ТРАНСПОРТ");
const QString kBonus = QStringLiteral("БОНУС");

// Values for the three placeholders written out in goodsReportGoods; the names here and there must
// match.
mrl::db::Params goodsReportMarkers()
{
    return {{QStringLiteral("gr_tara"), kTare}, {QStringLiteral("gr_trans"), kTransport},
            {QStringLiteral("gr_bonus"), kBonus}};
}

// Goods: no marker, or one that is none of the three, in any case.
SqlCondition goodsReportGoods(const mrl::db::Dialect &d, const QString &column)
{
    // The NULL test is needed because NULL NOT IN (...) is not true in SQL, and lines without a
    // marker would drop out of the goods.
    return SqlCondition::text(
        QStringLiteral("(%1 IS NULL OR %2 NOT IN (:gr_tara, :gr_trans, :gr_bonus))").arg(column, d.upper(column)),
        goodsReportMarkers());
}

// Shares the placeholder name and value of the goods condition. An unmarked line gives NULL here
// and so never counts as tare.
SqlCondition goodsReportTare(const mrl::db::Dialect &d, const QString &column)
{
    return SqlCondition::text(QStringLiteral("%1 = :gr_tara").arg(d.upper(column)), {{QStringLiteral("gr_tara"), kTare}});
}

// The result is for display only: as text, 02.01 would sort before 31.12 of the year before, so
// the ordering by date is left to SQL.
QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Quantity, retail and accounting value of the catalogue's openings.
TGoodsReportFigures catalogueOpening(mrl::db::Database db, const TJournalFilterInputs &in)
{
    // Stays empty when all warehouses are chosen, leaving the marker as the only condition.
    SqlCondition where;
    if (!in.allWarehouses)
        where.add(SqlCondition::in(QStringLiteral("ID_SCLAD"), integerIds(in.warehouseIds), QStringLiteral("gr_sclad")));
    // The text ends in WHERE, which holds because each run passes a marker condition.
    const QString head = QStringLiteral("SELECT COALESCE(SUM(NACH_KOLCH), 0), COALESCE(SUM(NACH_KOLCH * CENA_ARTIC), 0),"
                                        " COALESCE(SUM(NACH_KOLCH * UCHET_0_C), 0) FROM SCL_ARTC WHERE ");
    // Runs the same sums for one marker. The condition is copied before the warehouses are added,
    // and the parameters are fresh for each query.
    auto run = [&](const SqlCondition &kind) {
        mrl::db::Params params;
        SqlCondition c = kind;
        c.add(where);
        mrl::db::Query q(db, head + c.render(db.dialect(), params));
        q.bindAll(params);
        q.exec();
        // An aggregate without GROUP BY returns one row even when nothing matches, and COALESCE
        // turns its NULL sums into zeros, so the result of next() needs no test.
        q.next();
        return std::array<double, 3>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
    };
    TGoodsReportFigures f;
    const auto goods = run(goodsReportGoods(db.dialect(), QStringLiteral("DOP1_ARTIC")));
    f.qty = goods[0];
    f.retail = goods[1];
    f.accounting = goods[2];
    // Tare has only a quantity and a sum in the figures, so its accounting value, the third
    // element, is dropped.
    const auto tare = run(goodsReportTare(db.dialect(), QStringLiteral("DOP1_ARTIC")));
    f.tareQty = tare[0];
    f.tareSum = tare[1];
    return f;
}

// The movement lines before the period of one kind (1 "Р", 2 "П") and
// marker: quantity, retail (or actual) and accounting sums.
std::array<double, 3> linesBefore(mrl::db::Database db, const TJournalFilterInputs &in, int docKind,
                                  const SqlCondition &marker, bool actualSum)
{
    TJournalFilterOptions o;
    o.docKind = docKind;
    // Leaves the period itself out of these sums, since its documents are listed as rows and would
    // otherwise be counted twice.
    o.beforePeriod = true;
    o.first = marker;
    const TJournalFilter f = BuildJournalFilterSQL(in, o);
    mrl::db::Params params;
    // The choice must agree with the amount taken for the document rows, otherwise the balance
    // would mix retail and actual sums. The accounting sum does not depend on it.
    const QString retail = actualSum ? QStringLiteral("scl_move.SUM_PREDM") : QStringLiteral("scl_move.SUM_ROZN");
    const QString sql = QStringLiteral("SELECT COALESCE(SUM(scl_move.KOLC_PREDM), 0), COALESCE(SUM(%1), 0),"
                                       " COALESCE(SUM(scl_move.SUM_UCHET), 0) FROM SCL_MOVE scl_move")
                            .arg(retail)
        + f.sql.joinText() + f.sql.whereClause(db.dialect(), params);
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    q.next();
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
}

// One register document, already prepared for display: the number has its suffix joined on and the
// date is text.
struct GoodsReportDoc {
    qint64 id = 0;
    QString kind, number, date, account, org, vid;
};

// The incoming and outgoing invoices and the assemblies the register's
// filter admits, by date and number. Bills and the other kinds never carry
// figures, so they are not read.
mrl::db::SqlFilter goodsReportDocFilter(const TDocFilterInputs &in)
{
    // Both loadDocuments and loadDocumentSums build their WHERE from this one filter, so the sums
    // cover the same documents as the list.
    mrl::db::SqlFilter f = BuildDocRegisterFilterSQL(
        in, 0, 255,
        SqlCondition::text(QStringLiteral("scl_nakl.TYPE_DOC IN (:gr_kind_p, :gr_kind_r, :gr_kind_b)"),
                           {{QStringLiteral("gr_kind_p"), QStringLiteral("П")},
                            {QStringLiteral("gr_kind_r"), QStringLiteral("Р")},
                            {QStringLiteral("gr_kind_b"), QStringLiteral("Б")}}));
    return f;
}

QList<GoodsReportDoc> loadDocuments(mrl::db::Database db, const TDocFilterInputs &in)
{
    const mrl::db::SqlFilter f = goodsReportDocFilter(in);
    mrl::db::Params params;
    const QString sql =
        QStringLiteral("SELECT scl_nakl.UNICUM_NUM, scl_nakl.TYPE_DOC, scl_nakl.N_PLAT_POR, scl_nakl.DOPN_SCHET,"
                       " scl_nakl.DATE_P_POR, scl_nakl.BUHSCHETPL, scl_nakl.ORGANIZNKL, scl_nakl.VID_DOC"
                       " FROM SCL_NAKL scl_nakl")
        + f.joinText() + f.whereClause(db.dialect(), params)
        + QStringLiteral(" ORDER BY scl_nakl.DATE_P_POR, scl_nakl.N_PLAT_POR, scl_nakl.UNICUM_NUM");
    // The document's id ends the sort key, so documents with equal date and number keep a steady
    // order between runs.
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<GoodsReportDoc> docs;
    while (q.next()) {
        GoodsReportDoc d;
        d.id = q.value(0).toLongLong();
        // Trimmed because the kind is compared with one-letter strings later, and a blank-padded
        // column value would match none of them.
        d.kind = q.value(1).toString().trimmed();
        const QVariant number = q.value(2);
        // A NULL number gives empty text rather than 0, and the suffix follows directly: number 15
        // with suffix "а" becomes "15а".
        d.number = (number.isNull() ? QString() : QString::number(number.toLongLong())) + q.value(3).toString().trimmed();
        d.date = q.value(4).isNull() ? QString() : dateText(q.value(4).toDateTime().date());
        d.account = q.value(5).toString();
        d.org = q.value(6).toString();
        d.vid = q.value(7).toString().trimmed().toUpper();
        docs.append(d);
    }
    return docs;
}

// Each listed document's lines by their kind ("П" in, "Р" out): quantity,
// accounting value, retail and actual sums.
struct GoodsReportLines {
    double qty = 0, accounting = 0, retail = 0, actual = 0;
    // Tells a real group of lines from the default value that a failed hash lookup returns; an
    // assembly is listed in a part only when this is set.
    bool any = false;
};

// Sums are keyed by document and line kind, because an assembly has lines of both kinds: document
// 42 may have one entry for "П" and another for "Р". A document without lines has no entry.
QHash<QPair<qint64, QString>, GoodsReportLines> loadDocumentSums(mrl::db::Database db, const TDocFilterInputs &in)
{
    const mrl::db::SqlFilter f = goodsReportDocFilter(in);
    mrl::db::Params params;
    const QString sql = QStringLiteral("SELECT m.UNICUM_NUM, m.TYPDOCM_PR, COALESCE(SUM(m.KOLC_PREDM), 0),"
                                       " COALESCE(SUM(m.SUM_UCHET), 0), COALESCE(SUM(m.SUM_ROZN), 0),"
                                       " COALESCE(SUM(m.SUM_PREDM), 0)"
                                       " FROM SCL_MOVE m WHERE m.UNICUM_NUM IN (SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl")
        + f.joinText() + f.whereClause(db.dialect(), params) + QStringLiteral(") GROUP BY m.UNICUM_NUM, m.TYPDOCM_PR");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QHash<QPair<qint64, QString>, GoodsReportLines> sums;
    while (q.next())
        sums.insert({q.value(0).toLongLong(), q.value(1).toString().trimmed()},
                    {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(), true});
    return sums;
}

// Base for the total and balance rows. The label goes into the organisation column, and the
// document number stays empty, which keeps these rows out of GoodsReportDocumentCount.
TGoodsReportRow labelRow(int part, const QString &label, const TGoodsReportFigures &f)
{
    TGoodsReportRow r;
    r.kind = TGoodsReportRowKind::Total;
    r.prihRash = part;
    r.orgName = label;
    r.figures = f;
    r.hasFigures = true;
    return r;
}

TGoodsReportRow blankRow(int part)
{
    TGoodsReportRow r;
    r.prihRash = part;
    return r;
}

TGoodsReportRow headerRow(int part, const QString &label)
{
    TGoodsReportRow r;
    r.kind = TGoodsReportRowKind::Header;
    r.prihRash = part;
    r.orgName = label;
    return r;
}

// An invalid date leaves the date cell empty, which is the case when no date filter is set.
TGoodsReportRow balanceRow(int part, const QDate &date, const TGoodsReportFigures &f)
{
    TGoodsReportRow r = labelRow(part, QStringLiteral("ОСТАТОК НА: "), f);
    r.kind = TGoodsReportRowKind::Balance;
    r.dateDoc = date.isValid() ? dateText(date) : QString();
    return r;
}

// Closes the receipts: their total, the balance with them, then the issues.
void closeReceipts(QList<TGoodsReportRow> &rows, TGoodsReportFigures &section, TGoodsReportFigures &balance, int &part,
                   int &number)
{
    // The part changes first, so the blank row and both totals below already carry part 1, that of
    // the issues.
    part = 1;
    number = 0;
    rows.append(blankRow(part));
    rows.append(labelRow(part, QStringLiteral("ИТОГО ПРИХОД"), section));
    // Must come between the two totals: the first shows the receipts alone, the second the opening
    // with them. With an opening of 10 and receipts of 5 they read 5 and 15.
    balance += section;
    rows.append(labelRow(part, QStringLiteral("ВСЕГО С ОСТАТКОМ"), balance));
    // Emptied so that the same accumulator can collect the issues; otherwise the receipts would be
    // subtracted again at the end.
    section = {};
}

} // namespace

// Throws InternalError when a required pointer is missing, before any query is run. The rows come
// back in print order, from the opening balance to the closing one.
QList<TGoodsReportRow> LoadGoodsReport(const mrl::db::Database &database, const TJournalFilterInputs &journal,
                                       const TDocFilterInputs &documents, const TGoodsReportOptions &options)
{
    if (!journal.menu || !journal.values || !journal.dialect || !documents.menu || !documents.values)
        throw mrl::InternalError(QStringLiteral("Товарному отчету не заданы отборы"));
    mrl::db::Database db = database;
    const IFilterMenu &menu = *journal.menu;
    const TOtborValues &v = *journal.values;
    const bool byOrganisation = menu.IsChecked(QStringLiteral("N38"));
    const bool dated = menu.IsEnabled(QStringLiteral("N66"));

    TGoodsReportFigures balance;
    // The catalogue's openings are narrowed by warehouse only and belong to no organisation, so a
    // report for one organisation starts from zero and counts movements alone.
    if (!byOrganisation)
        balance = catalogueOpening(db, journal);
    if (dated) {
        const SqlCondition goods = goodsReportGoods(db.dialect(), QStringLiteral("scl_move.VID_DOC"));
        const SqlCondition tare = goodsReportTare(db.dialect(), QStringLiteral("scl_move.VID_DOC"));
        const auto inGoods = linesBefore(db, journal, 2, goods, options.actualSum);
        const auto inTare = linesBefore(db, journal, 2, tare, options.actualSum);
        const auto outTare = linesBefore(db, journal, 1, tare, options.actualSum);
        const auto outGoods = linesBefore(db, journal, 1, goods, options.actualSum);
        // Carries the opening up to the start of the period. With a catalogue opening of 10,
        // earlier receipts of 120 and earlier issues of 80, the quantity becomes 10 + 120 - 80 =
        // 50.
        balance.qty += inGoods[0] - outGoods[0];
        balance.retail += inGoods[1] - outGoods[1];
        balance.accounting += inGoods[2] - outGoods[2];
        balance.tareQty += inTare[0] - outTare[0];
        balance.tareSum += inTare[1] - outTare[1];
    }

    // Without a date filter the balances are the catalogue's openings and
    // today's stock, of no filter's day.
    const QDate openingDay = dated ? v.DateFrom.addDays(-1) : QDate();
    // For a period from 5 to 10 March the opening row is dated 04.03 and the closing row 11.03.
    const QDate closingDay = dated ? v.DateTo.addDays(1) : QDate();
    QList<TGoodsReportRow> rows;
    rows.append(balanceRow(0, openingDay, balance));
    const QList<GoodsReportDoc> docs = loadDocuments(db, documents);
    // Read in one query for the whole list, which spares a query per document in the loop below.
    const QHash<QPair<qint64, QString>, GoodsReportLines> sums = loadDocumentSums(db, documents);
    const QString in = QStringLiteral("П"), out = QStringLiteral("Р"), assembly = QStringLiteral("Б");

    rows.append(blankRow(0));
    rows.append(headerRow(0, QStringLiteral("ПРИХОД")));
    TGoodsReportFigures section;
    // The part is 0 while receipts are listed and 1 after closeReceipts; it also serves as the
    // flag that the receipts are closed.
    int part = 0, number = 0;
    // A document's row in the part of its lines of Kind: an assembly, whose
    // kit comes in and parts go out, has one in each part, so that every
    // line the balances count is in a row.
    auto listPart = [&](const QString &kind) {
        for (const GoodsReportDoc &d : docs) {
            // An assembly passes the kind test in both walks, and its lines of the current kind
            // decide below whether it gets a row.
            const bool assembled = d.kind == assembly;
            if (d.kind != kind && !assembled)
                continue;
            // The lines' sums, as the balances take them.
            const GoodsReportLines lines = sums.value({d.id, kind});
            // Only assemblies are skipped when they have no lines; an ordinary invoice without
            // lines is still listed, with zero figures.
            if (assembled && !lines.any)
                continue;
            // The first issue closes the receipts. This has to happen before the row is built, as
            // the row takes its part and number from the values that closeReceipts changes: the
            // first issue is number 1 of part 1.
            if (kind == out && part == 0) {
                closeReceipts(rows, section, balance, part, number);
                rows.append(blankRow(part));
                rows.append(headerRow(part, QStringLiteral("РАСХОД")));
            }
            TGoodsReportRow r;
            r.kind = TGoodsReportRowKind::Document;
            r.prihRash = part;
            r.nn = ++number;
            r.nomDoc = d.number;
            r.dateDoc = d.date;
            // The account text holds two three-character codes in a row: "621410" gives 621 and
            // 410. A shorter text leaves the second one short or empty.
            r.debet = d.account.mid(0, 3);
            r.credit = d.account.mid(3, 3);
            r.orgName = d.org;
            const double amount = options.actualSum ? lines.actual : lines.retail;
            // Bonus and transport documents match neither branch: they are listed and numbered,
            // but their figures stay zero and hasFigures is not set, in line with the balances,
            // whose conditions leave those markers out.
            if (d.vid == kTare) {
                r.figures.tareQty = lines.qty;
                r.figures.tareSum = amount;
                r.hasFigures = true;
            } else if (d.vid != kBonus && d.vid != kTransport) {
                r.figures.qty = lines.qty;
                r.figures.accounting = lines.accounting;
                r.figures.retail = amount;
                r.hasFigures = true;
            }
            section += r.figures;
            rows.append(r);
        }
    };
    listPart(in);
    listPart(out);
    // Without a single issue the loop never closed the receipts, so it is done here; the section
    // is then empty and the issues total is zero.
    if (part == 0)
        closeReceipts(rows, section, balance, part, number);
    rows.append(blankRow(part));
    rows.append(labelRow(part, QStringLiteral("ИТОГО РАСХОД"), section));
    // The balance already includes the receipts, so only the issues are left to take off: 15 after
    // the receipts less issues of 3 closes at 12.
    balance -= section;
    rows.append(balanceRow(part, closingDay, balance));
    return rows;
}

// The organisation filter shows its match mode before the quoted code: ="12" for an exact match,
// =нач"12" for a prefix, and "12" alone otherwise. Exact wins if both flags are set.
QString GoodsReportCaption(const IFilterMenu &menu, const TOtborValues &values, const QString &dateText)
{
    QString caption = QStringLiteral("Товарный отчет");
    if (menu.IsEnabled(QStringLiteral("N66")) && !dateText.isEmpty())
        caption += QStringLiteral(" за ") + dateText;
    if (menu.IsChecked(QStringLiteral("N38"))) {
        caption += QStringLiteral(" по организации ");
        if (values.OrgExact)
            caption += QStringLiteral("=");
        else if (values.OrgPrefix)
            caption += QStringLiteral("=нач");
        caption += QLatin1Char('"') + values.OrgCode + QLatin1Char('"');
    }
    return caption;
}

// Counts rows that have a document number, so an assembly listed in both parts adds two.
int GoodsReportDocumentCount(const QList<TGoodsReportRow> &rows)
{
    int n = 0;
    for (const TGoodsReportRow &r : rows)
        if (!r.nomDoc.isEmpty())
            ++n;
    return n;
}

// Covers goods only, at retail and accounting value; tare, bonus and transport lines are left out.
// One row per given warehouse, in the order given, then the total, which is added even for an
// empty list.
QList<TGoodsProtocolRow> LoadGoodsReportProtocol(const mrl::db::Database &database, const IFilterMenu &menu,
                                                 const TOtborValues &values,
                                                 const QList<QPair<int, QString>> &warehouses)
{
    mrl::db::Database db = database;
    const bool dated = menu.IsEnabled(QStringLiteral("N66"));
    const SqlCondition goods = goodsReportGoods(db.dialect(), QStringLiteral("VID_DOC"));
    // Retail and accounting sums of the warehouse's lines of a kind, in a
    // range of days: [from, to) with either end open when invalid.
    auto lines = [&](int warehouse, const QString &kind, const QDate &from, const QDate &to) {
        mrl::db::Params params;
        QString sql = QStringLiteral("SELECT COALESCE(SUM(SUM_ROZN), 0), COALESCE(SUM(SUM_UCHET), 0) FROM SCL_MOVE WHERE ")
            + goods.render(db.dialect(), params) + QStringLiteral(" AND TYPDOCM_PR = :gr_k AND ID_SCLAD = :gr_w");
        params.insert(QStringLiteral("gr_w"), warehouse);
        params.insert(QStringLiteral("gr_k"), kind);
        if (from.isValid()) {
            sql += QStringLiteral(" AND DATE_PREDM >= :gr_from");
            params.insert(QStringLiteral("gr_from"), StartOfDay(from));
        }
        if (to.isValid()) {
            sql += QStringLiteral(" AND DATE_PREDM < :gr_to");
            params.insert(QStringLiteral("gr_to"), StartOfDay(to));
        }
        mrl::db::Query q(db, sql);
        q.bindAll(params);
        q.exec();
        q.next();
        return QPair<double, double>(q.value(0).toDouble(), q.value(1).toDouble());
    };
    const QString p = QStringLiteral("П"), r = QStringLiteral("Р");
    QList<TGoodsProtocolRow> rows;
    TGoodsProtocolRow total;
    total.sclad = QStringLiteral("ИТОГО ПО СКЛАДАМ");
    total.total = true;
    for (const auto &[id, name] : warehouses) {
        TGoodsProtocolRow row;
        row.sclad = name;
        {
            mrl::db::Params params;
            const QString sql = QStringLiteral("SELECT COALESCE(SUM(NACH_KOLCH * CENA_ARTIC), 0),"
                                               " COALESCE(SUM(NACH_KOLCH * UCHET_0_C), 0) FROM SCL_ARTC WHERE ")
                + goodsReportGoods(db.dialect(), QStringLiteral("DOP1_ARTIC")).render(db.dialect(), params)
                + QStringLiteral(" AND ID_SCLAD = :gr_w");
            params.insert(QStringLiteral("gr_w"), id);
            mrl::db::Query q(db, sql);
            q.bindAll(params);
            q.exec();
            q.next();
            row.openRetail = q.value(0).toDouble();
            row.openAccounting = q.value(1).toDouble();
        }
        // Both stay invalid without a date filter, so the turnovers below take all the warehouse's
        // lines and the opening is the catalogue's alone.
        QDate from, to;
        if (dated) {
            from = values.DateFrom;
            to = values.DateTo.addDays(1);
            // The opening ends where the turnover begins, at the start of DateFrom, so a line
            // falls into one or the other and never both.
            const auto in = lines(id, p, {}, from);
            const auto out = lines(id, r, {}, from);
            row.openRetail += in.first - out.first;
            row.openAccounting += in.second - out.second;
        }
        const auto credit = lines(id, r, from, to);
        const auto debit = lines(id, p, from, to);
        row.creditRetail = credit.first;
        row.creditAccounting = credit.second;
        row.debitRetail = debit.first;
        row.debitAccounting = debit.second;
        // Receipts are the debit and issues the credit: an opening of 100 with a debit of 40 and a
        // credit of 30 closes at 110.
        row.closeRetail = row.openRetail + row.debitRetail - row.creditRetail;
        row.closeAccounting = row.openAccounting + row.debitAccounting - row.creditAccounting;
        total.openRetail += row.openRetail;
        total.openAccounting += row.openAccounting;
        total.debitRetail += row.debitRetail;
        total.debitAccounting += row.debitAccounting;
        total.creditRetail += row.creditRetail;
        total.creditAccounting += row.creditAccounting;
        rows.append(row);
    }
    // Derived from the summed columns by the same formula as the rows, so the total line balances
    // in itself.
    total.closeRetail = total.openRetail + total.debitRetail - total.creditRetail;
    total.closeAccounting = total.openAccounting + total.debitAccounting - total.creditAccounting;
    rows.append(total);
    return rows;
}

} // namespace tvrx
