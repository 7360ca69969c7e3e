#include "tvrx_cs/reports/model/AbcAnalysis.h"

#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace tvrx {

namespace {

// The item's sums: of the measure, of its positive lines (the shares'
// base) and, in markup mode, of the accounting sums. A single column's
// empty values are left to SUM, which skips them, and the group's sum made
// 0 where it has none: the same sums as of each line's value or 0, without
// an expression evaluated for every line.
struct AbcColumns {
    QString sum, positive, base;
};

AbcColumns abcColumns(const TAbcSettings &s)
{
    const QString actual = s.currency ? QStringLiteral("scl_move.SUM_VALUT") : QStringLiteral("scl_move.SUM_PREDM");
    const QString booked = s.currency ? QStringLiteral("scl_move.SUM_UCVAL") : QStringLiteral("scl_move.SUM_UCHET");
    const auto sum = [](const QString &e) { return QStringLiteral("COALESCE(SUM(") + e + QStringLiteral("), 0)"); };
    const auto positive = [&sum](const QString &e) {
        return sum(QStringLiteral("CASE WHEN ") + e + QStringLiteral(" > 0 THEN ") + e + QStringLiteral(" END"));
    };
    if (s.measure == TAbcMeasure::Markup) {
        const QString markup = QStringLiteral("COALESCE(") + actual + QStringLiteral(", 0) - COALESCE(") + booked
            + QStringLiteral(", 0)");
        return {sum(markup), positive(QLatin1Char('(') + markup + QLatin1Char(')')), sum(booked)};
    }
    const QString measure = s.measure == TAbcMeasure::Accounting ? booked : actual;
    return {sum(measure), positive(measure), QString()};
}

double abcRound2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

std::u16string_view codeUnits(const QString &code)
{
    return {reinterpret_cast<const char16_t *>(code.utf16()), std::size_t(code.size())};
}

QString abcTotalCode(int n, int universe)
{
    const double part = universe > 0 ? double(n) * 100.0 / universe : 0.0;
    return QStringLiteral("От общей-") + QString::asprintf("%4.2f", part) + QLatin1Char('%');
}

} // namespace

bool ClampAbcBounds(int a, int &b)
{
    if (a + b < 100)
        return false;
    b = 100 - a;
    return true;
}

namespace {

// The ranked items; Universe, when given, gets CountAbcUniverse's N. With
// every warehouse chosen the goods' names come from one row per article
// of the whole catalogue, whose rows are the distinct article codes: the
// same statement counts them, where a second pass over the catalogue took
// a quarter of the report on PostgreSQL.
QList<TAbcItem> loadAbcItems(const mrl::db::Database &db, const TJournalFilterInputs &inputs, const TAbcSettings &s,
                             int *universe)
{
    TJournalFilterOptions o;
    o.docKind = 1;
    const TJournalFilter f = BuildJournalFilterSQL(inputs, o);
    const AbcColumns c = abcColumns(s);
    const bool goods = s.kind == TAbcKind::Goods;
    const bool markup = s.measure == TAbcMeasure::Markup;
    const bool counted = universe && goods && inputs.allWarehouses;
    const QString group = goods ? QStringLiteral("scl_move.NAME_PREDM") : QStringLiteral("scl_move.ORG_PREDM");
    // An article's name is the least over its warehouses' rows, read from
    // the catalogue's index of codes and names.
    const QString names = goods ? db.dialect().leastPerKey(QStringLiteral("SCL_ARTC"), QStringLiteral("COD_ARTIC"),
                                                           QStringLiteral("NAME_ARTIC"), QStringLiteral("abc_key"),
                                                           QStringLiteral("abc_name"))
                                : db.dialect().leastPerKey(QStringLiteral("_PARTNER"), QStringLiteral("N_USER"),
                                                           QStringLiteral("NAME_USER"), QStringLiteral("abc_key"),
                                                           QStringLiteral("abc_name"));
    mrl::db::Params params;
    // One pass over the lines: the positive part of each item's lines adds
    // up to the base of the shares, summed here as the rows are read (a
    // window sum over the names' join costs the server more than the
    // grouping of the lines).
    // The base serves the markup alone; other measures neither sum nor send it.
    const QString sql = QStringLiteral("WITH abc_items AS (SELECT ") + group + QStringLiteral(" AS abc_code, ") + c.sum
        + QStringLiteral(" AS abc_sum, ") + c.positive + QStringLiteral(" AS abc_pos")
        + (markup ? QStringLiteral(", ") + c.base + QStringLiteral(" AS abc_base") : QString())
        + QStringLiteral(" FROM SCL_MOVE scl_move") + f.sql.joinText() + f.sql.whereClause(db.dialect(), params)
        + QStringLiteral(" GROUP BY ") + group + QStringLiteral("), abc_names AS (") + names
        + QStringLiteral(") SELECT i.abc_code, i.abc_sum, i.abc_pos, n.abc_name")
        + (counted ? QStringLiteral(", (SELECT COUNT(*) FROM abc_names) AS abc_universe") : QString())
        + (markup ? QStringLiteral(", i.abc_base") : QString())
        + QStringLiteral(" FROM abc_items i LEFT JOIN abc_names n ON n.abc_key = i.abc_code");
    const int baseColumn = counted ? 5 : 4;
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<TAbcItem> read;
    read.reserve(q.size());
    double all = 0;
    while (q.next()) {
        TAbcItem &item = read.emplaceBack();
        item.code = q.text(0);
        item.sum = q.number(1);
        all += q.number(2);
        item.name = q.text(3);
        if (counted && read.size() == 1)
            *universe = int(q.integer(4));
        if (markup)
            item.base = q.number(baseColumn);
    }
    // Ranked here rather than by the statement: PostgreSQL compares the
    // codes of equal sums under the database's collation, which costs the
    // server more than this sort, and the codes' own (character) order is
    // the same on both engines. The keys are sorted, not the items, whose
    // moves cost more than the comparisons; the codes compare as QString's
    // operator< does (by UTF-16 units), first by four units packed in one
    // number, which tells most codes of equal sums apart: the four after
    // the part every code begins with ("A" of "A10005" and "A10012"), as
    // the units before them are equal in all.
    const std::u16string_view first = read.isEmpty() ? std::u16string_view() : codeUnits(read.front().code);
    std::size_t common = first.size();
    for (const TAbcItem &item : read) {
        const std::u16string_view code = codeUnits(item.code).substr(0, common);
        common = std::size_t(std::mismatch(code.begin(), code.end(), first.begin()).first - code.begin());
    }
    struct Rank {
        double sum;
        quint64 head;
        std::u16string_view code;
        qsizetype at;
    };
    std::vector<Rank> order;
    order.reserve(std::size_t(read.size()));
    for (qsizetype i = 0; i < read.size(); ++i) {
        const std::u16string_view code = codeUnits(read[i].code).substr(common);
        quint64 head = 0;
        for (std::size_t k = 0; k < 4; ++k)
            head = head << 16 | (k < code.size() ? code[k] : 0u);
        order.push_back({read[i].sum, head, code, i});
    }
    std::sort(order.begin(), order.end(), [](const Rank &x, const Rank &y) {
        if (x.sum != y.sum)
            return x.sum > y.sum;
        return x.head != y.head ? x.head < y.head : x.code < y.code;
    });
    QList<TAbcItem> out;
    out.reserve(read.size());
    for (const Rank &r : order) {
        TAbcItem &item = out.emplaceBack(std::move(read[r.at]));
        if (all > 0)
            item.share = abcRound2(100.0 * (item.sum > 0 ? item.sum : 0.0) / all);
    }
    // No row carried the count (no lines in the period, or another universe).
    if (universe && !(counted && !out.isEmpty()))
        *universe = CountAbcUniverse(db, inputs, s.kind);
    return out;
}

} // namespace

QList<TAbcItem> LoadAbcItems(const mrl::db::Database &db, const TJournalFilterInputs &inputs, const TAbcSettings &s)
{
    return loadAbcItems(db, inputs, s, nullptr);
}

TAbcItems LoadAbcItemsAndUniverse(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                  const TAbcSettings &s)
{
    TAbcItems r;
    r.items = loadAbcItems(db, inputs, s, &r.universe);
    return r;
}

int CountAbcUniverse(const mrl::db::Database &db, const TJournalFilterInputs &inputs, TAbcKind kind)
{
    mrl::db::SqlCondition where;
    if (kind == TAbcKind::Goods && !inputs.allWarehouses) {
        QVariantList ids;
        for (const QString &id : inputs.warehouseIds)
            ids.append(id.toInt());
        where = mrl::db::SqlCondition::in(QStringLiteral("ID_SCLAD"), ids, QStringLiteral("abc_sclad"));
    }
    mrl::db::Params params;
    QString sql = kind == TAbcKind::Goods ? QStringLiteral("SELECT DISTINCT COD_ARTIC FROM SCL_ARTC")
                                          : QStringLiteral("SELECT COUNT(*) FROM _PARTNER");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.render(db.dialect(), params);
    // The articles counted over their distinct codes: PostgreSQL sorts the
    // codes of every warehouse for COUNT(DISTINCT), and hashes them for this.
    if (kind == TAbcKind::Goods)
        sql = QStringLiteral("SELECT COUNT(u.COD_ARTIC) FROM (") + sql + QStringLiteral(") u");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

TAbcResult DistributeAbc(const QList<TAbcItem> &items, const TAbcSettings &s, int universe)
{
    TAbcResult r;
    const bool markup = s.measure == TAbcMeasure::Markup;
    int g = 0;
    double cumulative = 0;
    double current = 0;
    int n = 1;
    // The groups are runs of the ranked rows: each is copied out of the
    // whole list once its length is known, its total row after it.
    qsizetype starts[4] = {0, 0, 0, 0};
    TAbcRow totals[3];
    const auto close = [&](double share) {
        TAbcRow &t = totals[g];
        t.code = abcTotalCode(n, universe);
        t.name = QStringLiteral("Итого %");
        t.share = share;
        t.total = true;
        r.status = QString::asprintf("Тек.-%4.2f ,общий-%4.2f", current, cumulative);
    };
    r.all.reserve(items.size());
    for (const TAbcItem &item : items) {
        current = item.share.toDouble();
        if (item.sum > 0)
            cumulative += current;
        const qsizetype at = r.all.size();
        // Filled in place: the list was reserved, so the reference holds.
        TAbcRow &row = r.all.emplaceBack();
        row.recno = n;
        row.code = item.code;
        row.name = item.name;
        row.sum = item.sum;
        if (markup && item.base != 0)
            row.markup = item.sum * 100.0 / item.base;
        row.share = item.share;
        // The row that carries the share past a bound opens the next group;
        // a group still empty takes it all the same.
        if (g == 0 && cumulative > s.a && at > starts[0]) {
            close(cumulative - current);
            g = 1;
            starts[1] = at;
        }
        if (g == 1 && cumulative > s.a + s.b && at > starts[1]) {
            close(cumulative - s.a - current);
            g = 2;
            starts[2] = at;
        }
        ++n;
    }
    close(cumulative);
    starts[g + 1] = r.all.size();
    for (int k = 0; k <= g; ++k) {
        QList<TAbcRow> &rows = r.groups[k];
        rows.reserve(starts[k + 1] - starts[k] + 1);
        for (qsizetype i = starts[k]; i < starts[k + 1]; ++i)
            rows.append(r.all.at(i));
        rows.append(std::move(totals[k]));
    }
    return r;
}

} // namespace tvrx
