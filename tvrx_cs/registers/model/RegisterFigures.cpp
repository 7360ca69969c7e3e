/*
 * Computes the extra figures of register rows and the totals of a whole list, letting SQL do the
 * summing by document or by kind. ComputeRowFigures seeds an entry per row, runs the queries of
 * the groups asked for and lets fillHeaderFigures complete the same map. For that time a
 * thread-local pointer can make the shared grouping helper use the list's own filter instead of
 * batches of numbers. The totals functions put the list's filter, joins and parameters into a
 * single statement, and the text functions format what was read. Several readers take columns by
 * position, so a select list and its reader must change together.
 */
#include "tvrx_cs/registers/model/RegisterFigures.h"

#include "server/taxes/TaxProcedures.h"
#include "tvrx_cs/core/model/DocumentTexts.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/db/Db.h"

#include <cmath>

#include <QDateTime>
#include <QScopeGuard>

namespace tvrx {

namespace {

// Enough for one IN list on every engine.
constexpr int FigureBatch = 500;

// The list the figures are computed for, while ComputeRowFigures runs with
// it: the documents are then named by the list's own statement, one query
// per group, instead of in batches of numbers.
thread_local const TTotalsSource *t_listSource = nullptr;

// Per document: the columns of Select over From (with the key column Key)
// for the documents Ids, the document's number first.
std::map<int, QVariantList> groupedByDocument(const mrl::db::Database &db, const QString &from, const QString &key,
                                              const QString &select, const QList<int> &ids,
                                              const mrl::db::Params &extra = {}, const QString &condition = {})
{
    // A document with no matching rows gets no entry, so callers must treat a missing key as zero
    // or as no value.
    std::map<int, QVariantList> out;
    // The grouped read for the documents In names.
    const auto run = [&](const QString &in, const mrl::db::Params &params) {
        const QString where = condition.isEmpty() ? in : in + QStringLiteral(" AND ") + condition;
        mrl::db::Query q(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 GROUP BY %1").arg(key, select, from, where));
        q.bindAll(params);
        q.exec();
        while (q.next()) {
            // Column 0 is the key and is left out, so index 0 of the stored values is the first
            // column of Select.
            QVariantList values;
            for (int i = 1; i < q.fieldCount(); ++i)
                values << q.value(i);
            out[q.value(0).toInt()] = values;
        }
    };
    // In this mode Ids is not used. The result can therefore hold documents of other kinds than
    // the caller asked for, and callers that want one kind must check it themselves.
    if (t_listSource) {
        // The extra parameters go in first and whereClause adds the filter's to the same set, so
        // their names must differ.
        mrl::db::Params params = extra;
        const mrl::db::SqlFilter &f = t_listSource->filter;
        const QString in = key + QStringLiteral(" IN (SELECT scl_nakl.UNICUM_NUM FROM ")
            + (t_listSource->archive ? QStringLiteral("SCL_ARCN scl_nakl") : QStringLiteral("SCL_NAKL scl_nakl"))
            + f.joinText() + f.whereClause(db.dialect(), params) + QLatin1Char(')');
        run(in, params);
        return out;
    }
    // 1200 numbers run as 500, 500 and 200; an empty list runs no query. Distinct numbers never
    // fall into two batches, so no group is split and a later batch overwrites nothing.
    for (qsizetype start = 0; start < ids.size(); start += FigureBatch) {
        QVariantList batch;
        for (int id : ids.mid(start, FigureBatch))
            batch << id;
        mrl::db::Params params = extra;
        const QString in = SqlCondition::in(key, batch, QStringLiteral("doc")).render(db.dialect(), params);
        run(in, params);
    }
    return out;
}

enum class Cards { Without, Joined };

// Over the lines of Ids (alias l; the article card a when joined: not every
// engine drops an unused outer join, and it costs a look-up per line).
std::map<int, QVariantList> figuresByDocument(const mrl::db::Database &db, const QString &select, bool archive,
                                              const QList<int> &ids, Cards cards = Cards::Without,
                                              const mrl::db::Params &extra = {})
{
    // Live and archive lines share the alias l, so one select text serves both tables.
    const QString lines = archive ? QStringLiteral("SCL_ARCM l") : QStringLiteral("SCL_MOVE l");
    const QString from = cards == Cards::Joined
        ? lines + QStringLiteral(" LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = l.NAME_PREDM AND a.ID_SCLAD = l.ID_SCLAD")
        : lines;
    return groupedByDocument(db, from, QStringLiteral("l.UNICUM_NUM"), select, ids, extra);
}

// Over the headers of Ids (alias n) and the tables of Joins.
std::map<int, QVariantList> figuresByHeader(const mrl::db::Database &db, const QString &joins, const QString &select,
                                            bool archive, const QList<int> &ids, const QString &condition = {})
{
    // Join texts start with a space because they are appended directly to the alias.
    return groupedByDocument(db, (archive ? QStringLiteral("SCL_ARCN n") : QStringLiteral("SCL_NAKL n")) + joins,
                             QStringLiteral("n.UNICUM_NUM"), select, ids, {}, condition);
}

double num(const QVariantList &v, int i)
{
    // A NULL column and an index past the end both read as 0, so an empty list stands for a
    // document without lines.
    return v.value(i).toDouble();
}

// Packages of a line: quantity / units per pack; a negative count -N
// means N packs per unit of quantity, as the lines pane shows it.
const char *const PacksExpr =
    "SUM(CASE WHEN a.EDN_V_UPAK > 0 THEN COALESCE(l.KOLC_PREDM, 0) / a.EDN_V_UPAK"
    " ELSE COALESCE(l.KOLC_PREDM, 0) * ABS(COALESCE(a.EDN_V_UPAK, 0)) END)";

// + for incoming lines, - for the others.
QString signedSum(const char *column)
{
    // The sign follows the line's own type, not the header's, and a NULL amount counts as 0.
    return QStringLiteral("SUM(CASE WHEN l.TYPDOCM_PR = 'П' THEN 1 ELSE -1 END * COALESCE(l.%1, 0))")
        .arg(QLatin1String(column));
}

QVariant ratio(double a, double b)
{
    // A zero divisor gives an empty value, which stays distinct from a ratio of 0.
    return b != 0 ? QVariant(a / b) : QVariant();
}

void fillAccounting(TRowFigures &f, const TRegisterRow &row, const QVariantList &v)
{
    // The positions follow the select list in ComputeRowFigures: SUM_UCHET, SUM_PREDM, SUM_UCVAL,
    // SUM_OPL, SUMVAL_OPL, SUM_VALUT, KOLC_PREDM. Reordering one side alone would mix up the
    // figures without an error.
    const double c0 = num(v, 0), c1 = num(v, 1), c2 = num(v, 2), c3 = num(v, 3), c4 = num(v, 4), c5 = num(v, 5),
                 c6 = num(v, 6);
    // Documents other than incoming invoices and assemblies show their
    // sums from their own side.
    const double sign = row.kind == QStringLiteral("П") || row.kind == QStringLiteral("Б") ? 1 : -1;
    // An outgoing document with accounting sum 80 and price 100 arrives as c0 = -80 and c1 = -100,
    // so the difference is -20; times sign -1 it shows 80 and 20. The percentage, -20 * 100 / -80
    // = 25, needs no sign because both parts carry it.
    const double torgNadb = c1 - c0;
    const double torgNadbVal = c5 - c2;
    f.uchSum = sign * c0;
    f.torgNadb = sign * torgNadb;
    f.uchSumValut = sign * c2;
    f.sumValOpl = sign * c4;
    f.sumOpl = sign * c3;
    f.kolichN = sign * c6;
    f.torgnadbVal = sign * torgNadbVal;
    f.cours = ratio(c1, c5);
    f.prcntTorgnadbVal = ratio(torgNadbVal * 100, c2);
    f.prcntTorgnadb = ratio(torgNadb * 100, c0);
}

QList<int> idsOfKind(const QList<TRegisterRow> &rows, const char *kind)
{
    // The kinds are Cyrillic letters, so the literal has to be decoded as UTF-8; a Latin
    // look-alike would match nothing.
    QList<int> ids;
    for (const TRegisterRow &r : rows)
        if (r.kind == QString::fromUtf8(kind))
            ids << r.id;
    return ids;
}

// The figures read from the headers, the firms and the lots rather than summed over the lines alone.
void fillHeaderFigures(const mrl::db::Database &db, const QList<TRegisterRow> &rows, unsigned groups, bool archive,
                       const QString &stampGroup, std::map<int, TRowFigures> &out)
{
    QList<int> ids;
    for (const TRegisterRow &r : rows)
        ids << r.id;
    if (groups & FigBillStart) {
        // The largest sum a bill had: its archived versions not deleted (one grouped pass over the
        // archive, matched by author and creation time), or the bill as it is.
        std::map<std::pair<QString, QDateTime>, double> versions;
        mrl::db::Query v(db, QStringLiteral("SELECT FAMILY, CREATEDATE, MAX(SUM_POR) FROM SCL_ARCN WHERE TYPE_DOC = 'С'"
                                            " AND COALESCE(WHO_OTMET, '') = '' AND CREATEDATE IS NOT NULL"
                                            " GROUP BY FAMILY, CREATEDATE"));
        v.exec();
        while (v.next())
            if (!v.value(2).isNull())
                versions[{v.value(0).toString().trimmed(), v.value(1).toDateTime()}] = v.value(2).toDouble();
        // Without archived versions the header read is skipped. The MAX calls merely satisfy the
        // grouping, as a header is a single row, and the kind condition is repeated because Ids is
        // ignored when the list names the documents.
        const auto keys = versions.empty()
            ? std::map<int, QVariantList>()
            : figuresByHeader(db, QString(), QStringLiteral("MAX(n.FAMILY), MAX(n.CREATEDATE)"), archive,
                              idsOfKind(rows, "С"), QStringLiteral("n.TYPE_DOC = 'С'"));
        for (const TRegisterRow &r : rows)
            if (r.kind == QStringLiteral("С")) {
                // The current sum is the starting point, so it stands when no version matches. A
                // bill of 900 with an archived version of 1200 gives 1200; with one of 700 it
                // stays 900.
                double best = r.sumPor;
                if (const auto k = keys.find(r.id); k != keys.end()) {
                    // The author is trimmed here exactly as in the map's key; padding on one side
                    // would otherwise hide a match.
                    const auto it = versions.find({k->second.value(0).toString().trimmed(), k->second.value(1).toDateTime()});
                    if (it != versions.end())
                        best = std::max(best, it->second);
                }
                out[r.id].nachStoim = best;
            }
    }
    // A blank stamp group skips the query, and the figure keeps its initial value.
    if ((groups & FigStamps) && !stampGroup.trimmed().isEmpty()) {
        const auto sums = figuresByDocument(
            db, QStringLiteral("SUM(CASE WHEN a.NGROUP_TVR = :stamps THEN COALESCE(l.KOLTREB_PR, 0) ELSE 0 END)"),
            archive, idsOfKind(rows, "Р"), Cards::Joined, {{QStringLiteral("stamps"), stampGroup.trimmed()}});
        // The kind is checked again because the list's statement can return sums for documents of
        // other kinds.
        for (const TRegisterRow &r : rows)
            if (const auto it = sums.find(r.id); it != sums.end() && r.kind == QStringLiteral("Р"))
                out[r.id].kolichMarok = num(it->second, 0);
    }
    if (groups & FigPayName) {
        // Both joins are outer ones, so a name in either table is enough. Blank names become NULL
        // inside MAX and cannot hide a filled one; the _PARTNER name is preferred and _PARTNER_PL
        // is the fallback.
        const auto names = figuresByHeader(
            db,
            QStringLiteral(" LEFT JOIN _PARTNER p ON p.N_USER = n.BRIEFORG AND p.NAME_USER = n.ORGANIZNKL"
                           " LEFT JOIN _PARTNER_PL pl ON pl.N_USER = n.BRIEFORG AND pl.N_USERPLAT = n.ORGANIZNKL"),
            QStringLiteral("MAX(CASE WHEN COALESCE(p.NAMEP_USER, '') <> '' THEN p.NAMEP_USER END),"
                           " MAX(CASE WHEN COALESCE(pl.NAMEP_USER, '') <> '' THEN pl.NAMEP_USER END)"),
            archive, ids);
        // Indexing by the returned number also creates an entry for a document that the list names
        // but Rows does not contain.
        for (const auto &[id, v] : names)
            out[id].nameP = !v.value(0).isNull() ? v.value(0) : v.value(1);
    }
    if (groups & FigLotTax) {
        // Few lots carry a tax accounting sum: they lead, and only the lines of those lots are looked at.
        const QString lines = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
        // The conditions in WHERE turn the cross join into a match on warehouse, article, lot and
        // term. A NULL lot equals an empty one, and two NULL terms match, which plain equality
        // would not do.
        const auto sums = groupedByDocument(
            db, QStringLiteral("SCL_SROK s CROSS JOIN %1 l").arg(lines), QStringLiteral("l.UNICUM_NUM"),
            QStringLiteral("SUM(s.N9)"), ids, {},
            QStringLiteral("s.N9 <> 0 AND l.ID_SCLAD = s.ID_SCLAD AND l.NAME_PREDM = s.ARTICUL"
                           " AND COALESCE(l.PARTIA, '') = COALESCE(s.PARTIA, '')"
                           " AND (l.SROK = s.SROK OR (l.SROK IS NULL AND s.SROK IS NULL))"));
        // The loop runs over the seeded entries rather than the sums, so a document without such
        // lots gets an explicit 0.
        for (auto &[id, f] : out) {
            const auto it = sums.find(id);
            f.srokN9 = it == sums.end() ? 0.0 : num(it->second, 0);
        }
    }
    if (groups & FigTaxCond) {
        // Documents without an additional record or with a blank code get no text here; the code
        // is trimmed before it is turned into a number.
        const auto codes = figuresByHeader(db, QStringLiteral(" JOIN SCL_ADDN d ON d.UNICUM_NUM = n.UNICUM_NUM"),
                                           QStringLiteral("MAX(d.NLG_REG)"), archive, ids);
        for (const auto &[id, v] : codes)
            if (!v.value(0).isNull() && !v.value(0).toString().trimmed().isEmpty())
                out[id].strNlgReg = GetTaxOperationText(v.value(0).toString().trimmed().toInt());
    }
    if (groups & FigPointMark) {
        // The inner join keeps just the documents with a marked delivery point, so the others
        // receive no value from this loop.
        const auto marks = figuresByHeader(
            db,
            QStringLiteral(" JOIN _PARTNER_PL pl ON pl.N_USER = n.BRIEFORG AND pl.N_USERPLAT = n.ORGANIZNKL"
                           " AND pl.IND_DOSTAV = '1'"),
            QStringLiteral("COUNT(*)"), archive, ids);
        for (const auto &[id, v] : marks)
            out[id].deliveryMark = num(v, 0) > 0;
    }
}

} // namespace

QString OpltPlus(bool paid, bool partlyPaid)
{
    // Paid takes precedence when both flags are set.
    return paid ? QStringLiteral("+") : partlyPaid ? QStringLiteral("Ч") : QString();
}

std::map<int, TRowFigures> ComputeRowFigures(const mrl::db::Database &db, const QList<TRegisterRow> &rows,
                                             unsigned groups, bool archive, int digits, const QString &stampGroup,
                                             const TTotalsSource *list)
{
    // The list's statement picks the live or archive table by its own flag. A list from the other
    // side would name the wrong documents, so it is ignored and the numbers are used.
    t_listSource = list && list->archive == archive ? list : nullptr;
    // The guard also clears the pointer when a query throws. Otherwise a later call on this thread
    // would use a list that may no longer exist.
    const auto done = qScopeGuard([] { t_listSource = nullptr; });
    std::map<int, TRowFigures> out;
    QList<int> ids;
    // Indexing creates an entry even for a row that gets no figures; the loops over out below
    // depend on that.
    for (const TRegisterRow &r : rows) {
        ids << r.id;
        out[r.id];
    }
    if (groups & FigTaxes) {
        // The tax calculation takes the document numbers themselves, whether or not a list was
        // given.
        const auto vat = srv::CalcDocumentVat(db, ids, digits, archive);
        for (auto &[id, f] : out) {
            const auto it = vat.find(id);
            f.nds20 = it == vat.end() ? 0.0 : it->second[srv::VatNds20];
            f.nds10 = it == vat.end() ? 0.0 : it->second[srv::VatNds10];
            f.nds18 = it == vat.end() ? 0.0 : it->second[srv::VatNds18];
        }
    }
    if (groups & FigMarkup) {
        // Takes the markup back out line by line: 110 at 10 percent gives 110 / 1.1 = 100. A
        // markup of -100 percent would divide by zero, so such a line adds 0.
        const auto sums = figuresByDocument(
            db,
            QStringLiteral("SUM(CASE WHEN COALESCE(l.SUM_PREDM, 0) <> 0 AND 1 + COALESCE(l.NACENKA, 0) / 100.0 <> 0"
                           " THEN l.SUM_PREDM / (1 + COALESCE(l.NACENKA, 0) / 100.0) ELSE 0 END)"),
            archive, ids);
        for (const TRegisterRow &r : rows) {
            const auto it = sums.find(r.id);
            const double base = it == sums.end() ? 0 : num(it->second, 0);
            TRowFigures &f = out[r.id];
            f.innNacenka = base;
            // A document sum of 110 over a base of 100 gives an average markup of 10 percent and a
            // difference of 10. With a zero base the percentage stays empty, while the difference
            // is still the full sum.
            f.avgNacenka = base != 0 ? QVariant((r.sumPor / base - 1) * 100) : QVariant();
            f.allSkidka = r.sumPor - base;
        }
    }
    if (groups & FigAccounting) {
        const QString select = QStringList{signedSum("SUM_UCHET"), signedSum("SUM_PREDM"), signedSum("SUM_UCVAL"),
                                           signedSum("SUM_OPL"),   signedSum("SUMVAL_OPL"), signedSum("SUM_VALUT"),
                                           signedSum("KOLC_PREDM")}
                                   .join(QStringLiteral(", "));
        const auto sums = figuresByDocument(db, select, archive, ids);
        // A row without lines passes an empty list, which yields zero sums and empty ratios.
        for (const TRegisterRow &r : rows) {
            const auto it = sums.find(r.id);
            fillAccounting(out[r.id], r, it == sums.end() ? QVariantList() : it->second);
        }
    }
    if (groups & FigPacks) {
        // The package count needs the article card for the units per pack: 24 pieces at 12 per
        // pack give 2, and at -3 they give 72. Without a card the line adds 0.
        const auto sums = figuresByDocument(db, QLatin1String(PacksExpr), archive, ids, Cards::Joined);
        for (auto &[id, f] : out) {
            const auto it = sums.find(id);
            f.fasovok = it == sums.end() ? 0.0 : num(it->second, 0);
        }
    }
    if (groups & FigPoints) {
        // Read by position below: 0 to 4 are the five point sums, 5 the unpaid part, 6 the sales
        // tax, 7 the retail sum and 8 the other taxes.
        const auto sums = figuresByDocument(
            db,
            QStringLiteral("SUM(COALESCE(l.BALL1, 0)), SUM(COALESCE(l.BALL2, 0)), SUM(COALESCE(l.BALL3, 0)),"
                           " SUM(COALESCE(l.BALL4, 0)), SUM(COALESCE(l.BALL5, 0)),"
                           " SUM(COALESCE(l.SUM_PREDM, 0) - COALESCE(l.SUM_OPL, 0)),"
                           " SUM(ABS(COALESCE(l.NAL_PR_RUB, 0))), SUM(COALESCE(l.SUM_ROZN, 0)),"
                           " SUM(CASE WHEN l.SUM_PREDM >= 0 THEN ABS(COALESCE(l.NALOGMONEY, 0))"
                           " ELSE -ABS(COALESCE(l.NALOGMONEY, 0)) END)"),
            archive, ids);
        for (const TRegisterRow &r : rows) {
            const auto it = sums.find(r.id);
            const QVariantList v = it == sums.end() ? QVariantList() : it->second;
            TRowFigures &f = out[r.id];
            for (int i = 0; i < 5; ++i)
                f.ball[i] = num(v, i);
            f.neOplacheno = num(v, 5);
            f.nalprod = num(v, 6);
            f.sumbeznalprod = num(v, 7) - num(v, 6);
            // Lines with a negative sum carry their tax as negative. For a negative document the
            // sign is turned back: lines adding up to -5 show 5.
            f.nalog12 = r.sumPor < 0 ? -num(v, 8) : num(v, 8);
        }
    }
    // Runs with the list pointer still set, so its header and lot queries also follow the list
    // when there is one.
    fillHeaderFigures(db, rows, groups, archive, stampGroup, out);
    return out;
}

// ---- totals -------------------------------------------------------------------

namespace {

QString headerTable(const TTotalsSource &s)
{
    // The archive table takes the same alias as the live one, so filter texts written for scl_nakl
    // work on both.
    return s.archive ? QStringLiteral("SCL_ARCN scl_nakl") : QStringLiteral("SCL_NAKL scl_nakl");
}

QString money(double v)
{
    return FormatSum(0, 128, v);
}

QString qty(double v)
{
    return FormatQty(0, 128, v);
}

double roundTo(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    // Halves go away from zero: 1.25 at one digit becomes 1.3, and -1.25 becomes -1.3.
    return std::round(value * scale) / scale;
}

} // namespace

namespace {

// Counts and two sums by document kind over the list's documents; Extra
// narrows the list further.
mrl::db::Query kindTotalsQuery(const mrl::db::Database &db, const TTotalsSource &source, const QString &sums,
                               const SqlCondition &extra = {})
{
    // Works on a copy, so the extra condition does not stay behind in the caller's filter.
    mrl::db::SqlFilter filter = source.filter;
    filter.where.add(extra);
    mrl::db::Params params;
    // whereClause fills params while the text is put together, so bindAll has to come after. The
    // arg call touches the first literal only, which leaves percent signs in the filter's text
    // alone.
    mrl::db::Query q(db, QStringLiteral("SELECT scl_nakl.TYPE_DOC, COUNT(*), %1 FROM ").arg(sums) + headerTable(source)
                             + filter.joinText() + filter.whereClause(db.dialect(), params)
                             + QStringLiteral(" GROUP BY scl_nakl.TYPE_DOC"));
    q.bindAll(params);
    // The query is handed back bound but not executed; whoever takes it must run exec before
    // ReadKindTotals.
    return q;
}

TKindTotals kindTotals(const mrl::db::Database &db, const TTotalsSource &source, const QString &sums,
                       const SqlCondition &extra = {})
{
    mrl::db::Query q = kindTotalsQuery(db, source, sums, extra);
    q.exec();
    return ReadKindTotals(q);
}

QString actualSums()
{
    // Exactly two sums are expected, since ReadKindTotals takes columns 2 and 3 after the kind and
    // the count.
    return QStringLiteral("SUM(scl_nakl.SUM_POR), SUM(scl_nakl.SUM_ROZN)");
}

} // namespace

mrl::db::Query KindTotalsQuery(const mrl::db::Database &db, const TTotalsSource &source)
{
    return kindTotalsQuery(db, source, actualSums());
}

void AddKindTotals(TKindTotals &t, const QString &kind, int count, double sum, double retail)
{
    const bool expense = kind == QStringLiteral("П") || kind == QStringLiteral("Б");
    t.count += count;
    (expense ? t.expenseSum : t.incomeSum) += sum;
    (expense ? t.expenseRetail : t.incomeRetail) += retail;
}

TKindTotals ReadKindTotals(mrl::db::Query &q)
{
    // Expects an executed query. A NULL sum reads as 0, and a list without documents gives the
    // default totals.
    TKindTotals t;
    while (q.next())
        AddKindTotals(t, q.value(0).toString(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble());
    return t;
}

TKindTotals ComputeKindTotals(const mrl::db::Database &db, const TTotalsSource &source)
{
    return kindTotals(db, source, actualSums());
}

TKindTotals ComputeCurrencyTotals(const mrl::db::Database &db, const TTotalsSource &source, const QString &currency)
{
    // The code is trimmed and cut to 10 characters. When nothing remains, no currency condition is
    // added and the sums run over the whole list.
    const QString code = currency.trimmed().left(10);
    // The literal 0 fills the retail column that ReadKindTotals expects.
    return kindTotals(db, source, QStringLiteral("SUM(scl_nakl.SUM_VALUT), 0"),
                      code.isEmpty() ? SqlCondition()
                                     : SqlCondition::equals(QStringLiteral("scl_nakl.COD_VALUT"), code,
                                                            QStringLiteral("totals_valut")));
}

QString CurrencyTotalsText(const TKindTotals &t)
{
    return QStringLiteral("ВСЕГО Документов: %1, Валют.сумма: Приход %2, Расход %3")
        .arg(t.count)
        .arg(money(t.incomeSum), money(t.expenseSum));
}

bool IsSalaryLabel(const QString &label, bool anyTotals)
{
    // Typed in capitals the label asks for the panel by itself; in any other case only beside other totals.
    const QString salary = QStringLiteral("ЗАРПЛАТА");
    return label.toUpper() == salary && (anyTotals || label == salary);
}

double ComputeSalaryTotal(const mrl::db::Database &db, const TTotalsSource &source)
{
    // The copy drops the sort order, which means nothing to a sum, and keeps the outgoing
    // documents alone.
    mrl::db::SqlFilter filter = source.filter;
    filter.orderBy.clear();
    filter.where.add(SqlCondition::equals(QStringLiteral("scl_nakl.TYPE_DOC"), QStringLiteral("Р"),
                                          QStringLiteral("salary_kind")));
    mrl::db::Params params;
    mrl::db::Query q(db, QStringLiteral("SELECT scl_nakl.SUM_POR, scl_nakl.NAME_TVR FROM ") + headerTable(source)
                             + filter.joinText() + filter.whereClause(db.dialect(), params));
    q.bindAll(params);
    q.exec();
    // The goods kind of a salary invoice holds the part not paid as salary; other texts count for nothing.
    double total = 0;
    while (q.next()) {
        bool number = false;
        // The text is parsed in the C locale, so "300.5" is a number and "300,5" is not. A
        // document of 1000 with the text "300" adds 700.
        const double held = q.value(1).toString().trimmed().toDouble(&number);
        if (number)
            total += q.value(0).toDouble() - held;
    }
    return total;
}

QString SalaryTotalText(double total)
{
    return QStringLiteral("Сумма руб.-Зарплата=") + money(total);
}

QString MarkedVolumeText(const mrl::db::Database &db, const TTotalsSource &source)
{
    // The marked condition goes into a copy, so the list's own filter stays as it was.
    mrl::db::SqlFilter filter = source.filter;
    filter.where.add(SqlCondition::equals(QStringLiteral("scl_nakl.OTMETKA"), true, QStringLiteral("marked")));
    mrl::db::Params params;
    const QString lines = source.archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    mrl::db::Query q(db, QStringLiteral("SELECT SUM(CASE WHEN l.TYPDOCM_PR = 'П' THEN 1 ELSE -1 END * COALESCE(l.BALL1, 0))"
                                        " FROM ")
                             + headerTable(source)
                             + QStringLiteral(" JOIN %1 l ON l.UNICUM_NUM = scl_nakl.UNICUM_NUM").arg(lines)
                             + filter.joinText() + filter.whereClause(db.dialect(), params));
    q.bindAll(params);
    q.exec();
    // Without matching lines SUM is NULL and the text shows 0. Incoming lines of 3 and outgoing
    // ones of 10 make -7, which is shown as 7.
    const QVariant sum = q.next() ? q.value(0) : QVariant();
    return QStringLiteral("Суммарный объем по отмеченным документам: ") + QString::number(std::abs(sum.toDouble()));
}

TDiscountTexts ComputeSumsWithoutDiscount(const mrl::db::Database &db, const TTotalsSource &source, int page)
{
    // This page has no such texts, so it returns before any query is built.
    if (page == 4)
        return {};
    const QString lines = source.archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    mrl::db::Params params;
    mrl::db::Query q(db, QStringLiteral("SELECT scl_nakl.TYPE_DOC, SUM(CASE WHEN 1 + COALESCE(l.NACENKA, 0) / 100.0 <> 0"
                                        " THEN l.SUM_PREDM / (1 + COALESCE(l.NACENKA, 0) / 100.0) ELSE 0 END),"
                                        " SUM(COALESCE(l.SUM_PREDM, 0)) FROM ")
                             + headerTable(source)
                             + QStringLiteral(" JOIN %1 l ON l.UNICUM_NUM = scl_nakl.UNICUM_NUM").arg(lines)
                             + source.filter.joinText() + source.filter.whereClause(db.dialect(), params)
                             + QStringLiteral(" GROUP BY scl_nakl.TYPE_DOC"));
    q.bindAll(params);
    q.exec();
    std::map<QString, std::pair<double, double>> byKind; // base, discount
    // The discount is the line sum minus the base: 90 at a markup of -10 percent gives a base of
    // 100 and a discount of -10.
    while (q.next())
        byKind[q.value(0).toString()] = {q.value(1).toDouble(), q.value(2).toDouble() - q.value(1).toDouble()};
    // Looking up a missing kind inserts a zero pair, so the tests for a non-zero base also cover
    // kinds the list does not contain.
    auto of = [&](const char *kind) { return byKind[QString::fromUtf8(kind)]; };
    auto one = [&](const char *kind) -> TDiscountTexts {
        const auto [base, discount] = of(kind);
        return base != 0 ? TDiscountTexts{money(base), money(discount)} : TDiscountTexts{};
    };
    switch (page) {
    case 0: {
        // This page can mix incoming and outgoing documents, so both sides are named when both
        // have a base; a side with a zero base is left out with its discount.
        const auto [inBase, inDiscount] = of("П");
        const auto [outBase, outDiscount] = of("Р");
        if (inBase != 0 && outBase != 0)
            return {QStringLiteral("Приход %1, Расход %2").arg(money(inBase), money(outBase)),
                    QStringLiteral("Приход %1, Расход %2").arg(money(inDiscount), money(outDiscount))};
        if (outBase != 0)
            return {QStringLiteral("Расход %1").arg(money(outBase)), QStringLiteral("Расход %1").arg(money(outDiscount))};
        if (inBase != 0)
            return {QStringLiteral("Приход %1").arg(money(inBase)), QStringLiteral("Приход %1").arg(money(inDiscount))};
        return {};
    }
    case 1: return one("Р");
    case 2: return one("С");
    case 3: return one("П");
    default: return {};
    }
}

QString DiscountLineText(const TDiscountTexts &t)
{
    // The first letter is the Latin C: the text stays letter for letter as it was.
    return t.base.isEmpty() ? QString()
                            : QStringLiteral("Cумма без скидки:%1, Общая сумма скидки: %2 ").arg(t.base, t.discount);
}

QString ActualTotalsText(const TKindTotals &t)
{
    return QStringLiteral("ВСЕГО Документов: %1, Факт.сумма: Приход %2, Расход %3")
        .arg(t.count)
        .arg(money(t.incomeSum), money(t.expenseSum));
}

QString RetailTotalsText(const TKindTotals &t, bool actualShown)
{
    // The count is dropped when the actual totals are shown, since they already give it; this text
    // then continues that line.
    const QString head = actualShown ? QString() : QStringLiteral("ВСЕГО Документов: %1,").arg(t.count);
    return head + QStringLiteral(" Розн.сумма: Приход %1, Расход %2").arg(money(t.incomeRetail), money(t.expenseRetail));
}

std::map<QString, TLineKindTotals> ComputeLineTotals(const mrl::db::Database &db, const TTotalsSource &source,
                                                     int moneyDigits, int qtyDigits)
{
    const QString lines = source.archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    mrl::db::Params params;
    // Groups by document as well as line type, so each document comes as its own row and can be
    // rounded before adding: two documents of 0.125 at two digits give 0.13 + 0.13 = 0.26, not
    // 0.25. The expected sales tax is the retail sum times the card's rate, so 200 at 5 percent
    // gives 10, and a line without a card gives 0.
    mrl::db::Query q(
        db, QStringLiteral("SELECT l.TYPDOCM_PR, SUM(ABS(COALESCE(l.NAL_PR_RUB, 0))),"
                           " SUM(COALESCE(l.SUM_ROZN, 0) * COALESCE(a.NAL_PROD, 0) / 100),"
                           " SUM(CASE WHEN l.SUM_PREDM >= 0 THEN ABS(COALESCE(l.NALOGMONEY, 0))"
                           " ELSE -ABS(COALESCE(l.NALOGMONEY, 0)) END),"
                           " SUM(COALESCE(l.SUM_UCHET, 0)), SUM(COALESCE(l.KOLC_PREDM, 0)), ")
                + QLatin1String(PacksExpr) + QStringLiteral(" FROM ") + headerTable(source)
                + QStringLiteral(" JOIN %1 l ON l.UNICUM_NUM = scl_nakl.UNICUM_NUM"
                                 " LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = l.NAME_PREDM AND a.ID_SCLAD = l.ID_SCLAD")
                      .arg(lines)
                + source.filter.joinText() + source.filter.whereClause(db.dialect(), params)
                + QStringLiteral(" GROUP BY l.UNICUM_NUM, l.TYPDOCM_PR"));
    q.bindAll(params);
    q.exec();
    std::map<QString, TLineKindTotals> out;
    // Each document's figures are rounded before they are added up.
    while (q.next()) {
        TLineKindTotals &t = out[q.value(0).toString()];
        t.nalPr += roundTo(q.value(1).toDouble(), moneyDigits);
        t.predpNalPr += roundTo(q.value(2).toDouble(), moneyDigits);
        t.nalog += roundTo(q.value(3).toDouble(), moneyDigits);
        t.sumUchet += roundTo(q.value(4).toDouble(), moneyDigits);
        t.sumKol += roundTo(q.value(5).toDouble(), qtyDigits);
        t.sumFas += roundTo(q.value(6).toDouble(), qtyDigits);
    }
    return out;
}

TLinePanels LineTotalsTexts(const std::map<QString, TLineKindTotals> &totals)
{
    TLinePanels p;
    // The table fixes the order of the parts in the panels. A null expected text also switches off
    // the sales tax part, so bills show none.
    const struct {
        const char *kind, *word, *expected, *qtyWord;
    } kinds[] = {
        {"П", " Приход ", " Предполаг.Прих. ", " Приход кол-во:"},
        {"Р", " Расход ", " Предполаг.Расх.=", " Расход кол-во:"},
        {"С", " Счета ", nullptr, " Счета кол-во:"},
    };
    for (const auto &k : kinds) {
        const auto it = totals.find(QString::fromUtf8(k.kind));
        if (it == totals.end())
            continue;
        const TLineKindTotals &t = it->second;
        const QString word = QString::fromUtf8(k.word);
        // Zero figures add no part, which is what lets the code below tell an empty panel.
        if (t.nalog != 0)
            p.nalog += word + money(t.nalog);
        if (k.expected) {
            if (t.nalPr != 0)
                p.nalpr += word + money(t.nalPr);
            if (t.predpNalPr != 0)
                p.nalpr += QString::fromUtf8(k.expected) + money(t.predpNalPr);
        }
        if (t.sumUchet != 0)
            p.uchet += word + money(t.sumUchet);
        // Either figure brings out both, so a quantity without packages still shows the packages
        // as zero.
        if (t.sumKol != 0 || t.sumFas != 0)
            p.kolfas += QString::fromUtf8(k.qtyWord) + qty(t.sumKol) + QStringLiteral(" фасовки:") + qty(t.sumFas);
    }
    // These three panels always get a heading, with the word for absent when nothing was added.
    // The quantity panel gets neither and stays empty in that case.
    const QString none = QStringLiteral(" отсутствует");
    p.nalpr = QStringLiteral("Налог с продаж:") + (p.nalpr.isEmpty() ? none : p.nalpr);
    p.nalog = QStringLiteral("Налоги без налога с продаж:") + (p.nalog.isEmpty() ? none : p.nalog);
    p.uchet = QStringLiteral("Учетная сумма:") + (p.uchet.isEmpty() ? none : p.uchet);
    return p;
}

} // namespace tvrx
