/*
 * Reads receipts, issues and opening stock with one UNION ALL statement and folds them into report
 * rows with group totals. LoadCurrencyMovement turns each result row into a TCurrencyLine;
 * BuildCurrencyMovementRows asks CurrencyRowKind where a line belongs, adds it to a slot of the
 * goods' value array and then walks the goods in key order. The slot numbers, the derived sums and
 * the lists of field names and labels rest on one column order, so a column moved in one of them
 * must be moved in the others.
 */
#include "tvrx_cs/reports/model/CurrencyMovement.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <algorithm>
#include <map>

namespace tvrx {

namespace {

// LoadCurrencyMovement reads these columns back by position into groups[0] to groups[5], so their
// order is the nesting order of the report: the group first, then sub-group levels 1 to 5.
const char *const kGroupColumns[6] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};

QString groupList(const QString &alias)
{
    QStringList out;
    for (const char *c : kGroupColumns)
        out << alias + QLatin1Char('.') + QLatin1String(c);
    return out.join(QStringLiteral(", "));
}

// The warehouses and the goods group on the catalogue, and on movement
// lines the period (or what lies before it), accounted and marked lines.
SqlCondition currencyConditions(const TJournalFilterInputs &in, bool movement, bool beforePeriod)
{
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    SqlCondition w;
    if (movement) {
        // Without a date filter the whole movement belongs to the period: the period part gets no
        // date condition, and the part before it gets 1 = 0 and yields no rows, so nothing is
        // counted twice.
        const bool dated = menu.IsEnabled(QStringLiteral("N66"));
        if (beforePeriod)
            w.add(dated ? SqlCondition::text(QStringLiteral("scl_move.DATE_PREDM < :cm_fst"), {{QStringLiteral("cm_fst"), StartOfDay(v.DateFrom)}})
                        : SqlCondition::text(QStringLiteral("1 = 0")));
        else if (dated)
            w.add(DayRangeCondition(QStringLiteral("scl_move.DATE_PREDM"), v.DateFrom, v.DateTo, QStringLiteral("cm_fst"),
                                    QStringLiteral("cm_lst")));
        // With both items checked N86 wins, as the compared value is simply whether N86 is
        // checked. With neither, lines of both kinds pass.
        if (menu.IsChecked(QStringLiteral("N86")) || menu.IsChecked(QStringLiteral("N87")))
            w.add(SqlCondition::equals(QStringLiteral("scl_move.STND_UCHET"), menu.IsChecked(QStringLiteral("N86")),
                                       QStringLiteral("cm_uchit")));
        // The branches bind cm_otm to opposite values, but one menu state can reach only one of
        // them, so the parts of the statement agree on it. A line whose mark is NULL counts as
        // unmarked.
        if (menu.IsChecked(QStringLiteral("NOtm")))
            w.add(SqlCondition::equals(QStringLiteral("scl_move.OTMETKA"), true, QStringLiteral("cm_otm")));
        else if (menu.IsChecked(QStringLiteral("NotOtm")))
            w.add(SqlCondition::anyOf({SqlCondition::equals(QStringLiteral("scl_move.OTMETKA"), false, QStringLiteral("cm_otm")),
                                       SqlCondition::text(QStringLiteral("scl_move.OTMETKA IS NULL"))}));
    }
    // The conditions from here on also go into the opening part, which reads no scl_move, so they
    // must name columns of scl_artc. An id that is not a number becomes 0.
    if (!in.allWarehouses) {
        QVariantList ids;
        for (const QString &id : in.warehouseIds)
            ids << id.toInt();
        w.add(SqlCondition::in(QStringLiteral("scl_artc.ID_SCLAD"), ids, QStringLiteral("cm_sclad")));
    }
    if (menu.IsChecked(QStringLiteral("N44")))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.NGROUP_TVR"), v.GoodsGroup, v.GoodsGroupExact, QStringLiteral("cm_group")));
    w.add(AddGoodsGroupFilter(menu, v));
    return w;
}

QString upper(const QString &text)
{
    return text.trimmed().toUpper();
}

// Where a row kind's quantity goes; its sum is the next value.
int quantitySlot(int kind)
{
    // Kind 3 gives 2 + 2 * 2 = 6, kind 8 gives 14 + 2 = 16 and kind 12 gives 25 + 2 = 27. Slots 22
    // and 23 are left for the receipt totals and 24 for the price, hence the jump from 20 to 25.
    // Kind 0 must not come here: the last formula would give 3.
    if (kind >= 1 && kind <= 5)
        return 2 + (kind - 1) * 2;
    if (kind == 6)
        return 12;
    if (kind >= 7 && kind <= 10)
        return 14 + (kind - 7) * 2;
    return 25 + (kind - 11) * 2;
}

} // namespace

// The opening flag is tested first because opening lines carry no document kind and would fall
// through to -1. An unknown class or issue kind is not dropped but lands in a catch-all: 6 for
// receipts, 10 for returned receipts, 16 for issues.
int CurrencyRowKind(const TCurrencyLine &l)
{
    if (l.opening)
        return 0;
    if (l.kind == QStringLiteral("П")) {
        const QString c = upper(l.partnerClass);
        if (!l.returned) {
            // The digit must follow after exactly one space. ПОСТАВЩИК 6, or a receipt without a
            // partner, ends up as kind 6.
            for (int n = 1; n <= 5; ++n)
                if (c == QStringLiteral("ПОСТАВЩИК %1").arg(n))
                    return n;
            return 6;
        }
        if (c == QStringLiteral("ВОЗВРАТ ПР-ВО"))
            return 7;
        if (c == QStringLiteral("ВОЗВРАТ ДР.СКЛ."))
            return 8;
        if (c == QStringLiteral("ВОЗВРАТ ПОКУП."))
            return 9;
        return 10;
    }
    if (l.kind == QStringLiteral("Р")) {
        if (l.returned)
            return 15;
        const QString k = upper(l.issueKind);
        const char *const kinds[] = {"ЦЕХ", "ПРОДАЖА", "МАГАЗИН", "БРАК"};
        // The array follows the columns: ЦЕХ gives 11 and БРАК 14. Kind 15 is taken by returned
        // issues, so the fallback is 16.
        for (int i = 0; i < 4; ++i)
            if (k == QString::fromUtf8(kinds[i]))
                return 11 + i;
        return 16;
    }
    return -1;
}

QList<TCurrencyLine> LoadCurrencyMovement(const mrl::db::Database &db, const TJournalFilterInputs &in)
{
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Отчёту о движении в валюте не заданы отборы"));
    const mrl::db::Dialect &d = db.dialect();
    mrl::db::Params params;
    params.insert(QStringLiteral("cm_p"), QStringLiteral("П"));
    params.insert(QStringLiteral("cm_r"), QStringLiteral("Р"));
    const QString goods = QStringLiteral("scl_artc.NAME_ARTIC, scl_artc.COD_ARTIC, ") + groupList(QStringLiteral("scl_artc"));
    // An article kept in two warehouses has two catalogue rows, so the warehouse must be part of
    // the join; by code alone its movement lines would be summed twice.
    const QString join = QStringLiteral(" FROM SCL_MOVE scl_move JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC"
                                        " AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD");
    const QString kinds = QStringLiteral(" WHERE scl_move.TYPDOCM_PR IN (:cm_p, :cm_r)");
    // The three parts must give the same sixteen columns in the same order, as the reading loop
    // takes them by number. Column 0 is 1 for movement of the period and 0 for both opening parts.
    // The parts share parameter names, which works because they are built from the same inputs.
    // The LEFT JOIN keeps movement whose partner is not found, with a NULL class.
    const QString sql
        // The period's movement by kind, return flag, supplier class and issue kind.
        = QStringLiteral("SELECT 1, ") + goods
        + QStringLiteral(", SUM(scl_move.KOLC_PREDM), SUM(scl_move.SUM_UCVAL), NULL, scl_move.TYPDOCM_PR,"
                         " CAST(scl_move.VOZVRAT_PR AS INTEGER), _partner.CP_2, scl_move.VID_DOC")
        + join + QStringLiteral(" LEFT JOIN _PARTNER _partner ON scl_move.ORG_PREDM = _partner.N_USER") + kinds
        + currencyConditions(in, true, false).andClause(d, params) + QStringLiteral(" GROUP BY ") + goods
        + QStringLiteral(", scl_move.TYPDOCM_PR, scl_move.VOZVRAT_PR, _partner.CP_2, scl_move.VID_DOC")
        // The catalogue's opening, one row per warehouse.
        + QStringLiteral(" UNION ALL SELECT 0, ") + goods
        + QStringLiteral(", scl_artc.NACH_KOLCH, scl_artc.UCHET_0_VL * scl_artc.NACH_KOLCH, scl_artc.UCHET_VALT, NULL, 0, NULL,"
                         " NULL FROM SCL_ARTC scl_artc WHERE 1 = 1")
        + currencyConditions(in, false, false).andClause(d, params)
        // The movement before the period, receipts in and issues out.
        + QStringLiteral(" UNION ALL SELECT 0, ") + goods
        + QStringLiteral(", SUM(CASE WHEN scl_move.TYPDOCM_PR = :cm_p THEN scl_move.KOLC_PREDM ELSE -scl_move.KOLC_PREDM END),"
                         " SUM(CASE WHEN scl_move.TYPDOCM_PR = :cm_p THEN scl_move.SUM_UCVAL ELSE -scl_move.SUM_UCVAL END),"
                         " NULL, NULL, 0, NULL, NULL")
        + join + kinds + currencyConditions(in, true, true).andClause(d, params) + QStringLiteral(" GROUP BY ") + goods;
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<TCurrencyLine> out;
    while (q.next()) {
        TCurrencyLine l;
        l.opening = q.value(0).toInt() == 0;
        l.name = q.value(1).toString();
        l.code = q.value(2).toString();
        for (int g = 0; g < 6; ++g)
            l.groups[g] = q.value(3 + g).toString();
        l.qty = q.value(9).toDouble();
        l.sum = q.value(10).toDouble();
        // A NULL price must stay apart from a price of 0, which would otherwise win as the lowest.
        // The part before the period has NULL here, so only catalogue rows bring a price.
        l.hasPrice = !q.value(11).isNull();
        l.price = q.value(11).toDouble();
        l.kind = q.value(12).toString().trimmed();
        l.returned = q.value(13).toInt() != 0;
        l.partnerClass = q.value(14).toString();
        l.issueKind = q.value(15).toString();
        out.append(l);
    }
    return out;
}

QList<TCurrencyRow> BuildCurrencyMovementRows(const QList<TCurrencyLine> &lines)
{
    // Goods by their groups, name and code, as the report walks them.
    using Key = std::array<QString, 8>;
    // The map sorts by the key's elements from the first on, so goods of one group, and within it
    // of one sub-group, come out side by side. The totals walk relies on that.
    std::map<Key, TCurrencyValues> goods;
    std::map<Key, std::pair<QString, QString>> shown;
    std::map<Key, bool> priced;
    for (const TCurrencyLine &l : lines) {
        const int kind = CurrencyRowKind(l);
        if (kind < 0)
            continue;
        Key key;
        for (int g = 0; g < 6; ++g)
            key[g] = upper(l.groups[g]).left(50);
        key[6] = l.name.trimmed().toUpper();
        key[7] = upper(l.code).left(20);
        TCurrencyValues &v = goods[key];
        // emplace keeps the first spelling met: lines that differ only in the case of the name
        // share one row, shown as the first line had it. The code is shown upper-cased and cut to
        // 20 characters.
        shown.emplace(key, std::pair{l.name.trimmed(), key[7]});
        if (kind == 0) {
            v[0] += l.qty;
            v[1] += l.sum;
            // The lowest opening price wins: 12 and then 10 leaves 10. The priced flag is needed
            // because the slot starts at 0, and no positive price is below that.
            if (l.hasPrice && (!priced[key] || l.price < v[CurrencyUchCena])) {
                v[CurrencyUchCena] = l.price;
                priced[key] = true;
            }
        } else {
            v[quantitySlot(kind)] += l.qty;
            v[quantitySlot(kind) + 1] += l.sum;
        }
    }
    QList<TCurrencyRow> out;
    if (goods.empty()) {
        out.append({QStringLiteral("Отсутствуют товары"), QString(), false, false, {}});
        return out;
    }
    const auto label = [](int level) {
        return level == 0 ? QStringLiteral("Гр.\"")
                          : QString(2 * (level + 1), QLatin1Char(' ')) + QStringLiteral("Подгр%1.\"").arg(level);
    };
    std::array<QString, 6> names;
    std::array<TCurrencyValues, 6> totals{};
    TCurrencyValues grand{};
    bool first = true;
    const auto addTo = [](TCurrencyValues &t, const TCurrencyValues &v) {
        for (int i = 0; i < CurrencyValueCount; ++i)
            if (i != CurrencyUchCena)
                t[i] += v[i];
    };
    // Tells whether a level ends or begins at the next goods; a null key stands for the end of the
    // list. Two empty sub-group names are no change, so goods without sub-groups bring no lines
    // for them.
    const auto changed = [&](int level, const Key *key) {
        const QString current = key ? (*key)[level] : QString();
        if (!key)
            return true;
        if (level > 0 && names[level].isEmpty() && current.isEmpty())
            return false;
        return names[level] != current;
    };
    // Each level is compared by its own name only: a sub-group of the same
    // name under the next group stays open.
    const auto walk = [&](const Key *key) {
        // Totals go out innermost level first and before names are replaced, since they use the
        // old names and sums. With sub-group X holding 3 under group A and 4 under group B, A
        // closes with 3, X stays open, and its total at the end is 7.
        if (!first)
            for (int level = 5; level >= 0; --level) {
                if (!changed(level, key) || (level > 0 && names[level].isEmpty()))
                    continue;
                out.append({QString(50, QLatin1Char('_')), QString(), false, false, {}});
                out.append({QStringLiteral("Итого по ") + label(level) + names[level] + QLatin1Char('"'), names[level], true,
                            true, totals[level]});
                out.append({QString(50, QLatin1Char(' ')), QString(), false, false, {}});
            }
        if (!key)
            return;
        for (int level = 0; level < 6; ++level) {
            if (!changed(level, key))
                continue;
            names[level] = (*key)[level];
            // Goods without a name at this level were added to its sums too; clearing them here
            // keeps those amounts out of the sub-group that now opens.
            totals[level] = {};
            out.append({label(level) + names[level] + QLatin1Char('"'), names[level], false, false, {}});
        }
        first = false;
    };
    for (auto &[key, v] : goods) {
        // Must run before the goods is added to the totals, as it prints and clears the sums of
        // the groups that end here.
        walk(&key);
        // Receipts have quantities in even slots and sums in odd ones; behind the price slot this
        // turns round for the issues. An opening of 10, receipts of 5 and issues of 3 give a
        // closing stock of 12 in slot 39.
        v[22] = v[2] + v[4] + v[6] + v[8] + v[10] + v[12] + v[14] + v[16] + v[18] + v[20];
        v[23] = v[3] + v[5] + v[7] + v[9] + v[11] + v[13] + v[15] + v[17] + v[19] + v[21];
        v[37] = v[25] + v[27] + v[29] + v[31] + v[33] + v[35];
        v[38] = v[26] + v[28] + v[30] + v[32] + v[34] + v[36];
        v[39] = v[0] + v[22] - v[37];
        v[40] = v[1] + v[23] - v[38];
        // The price slot counts as well, so goods without stock or movement still get a row if
        // they have a price. Group headings are already out by now, even when the row is left off.
        const bool any = std::any_of(v.begin(), v.end(), [](double x) { return x != 0; });
        if (any)
            out.append({shown[key].first, shown[key].second, true, false, v});
        for (int level = 0; level < 6; ++level)
            addTo(totals[level], v);
        addTo(grand, v);
    }
    walk(nullptr);
    out.append({QStringLiteral("ИТОГО ПО ВСЕМ ТОВАРАМ"), QStringLiteral("ИТОГО"), true, true, grand});
    return out;
}

QStringList CurrencyMovementFieldNames()
{
    // Field i + 2 belongs to value slot i: Uch_cena stands at place 26, counted from 0, and its
    // slot is 24.
    return QStringLiteral("name_artic cod_artic Nach_kolch Nach_sum kol_post1 sum_post1 kol_post2 Sum_post2 kol_post3 sum_post3"
                          " kol_post4 sum_post4 kol_post5 sum_post5 kol_postPr Sum_postPr Kol_vozvr11 Sum_Vozvr11 Kol_Vozvr12"
                          " sum_vozvr12 kol_vozvr13 sum_vozvr13 kol_vozvr14 Sum_vozvr14 kol_Itogo_prih Sum_Itogo_prih Uch_cena"
                          " kol_R_Proizv sum_r_proizv kol_r_Stor sum_r_stor Kol_R_Dr sum_R_Dr kol_r_br sum_r_br kol_R_vr sum_r_vr"
                          " kol_r_pr sum_r_pr kol_itogo_rash Sum_itogo_rash kol_itogo sum_itogo")
        .split(QLatin1Char(' '));
}

QStringList CurrencyMovementFieldLabels()
{
    // The 43 captions stand in the order of CurrencyMovementFieldNames and are matched to it by
    // place alone.
    QStringList l = {QStringLiteral("Имя товара"), QStringLiteral("Артикул"), QStringLiteral("Нач.колич"), QStringLiteral("Нач.сумма")};
    for (int n = 1; n <= 5; ++n)
        l << QStringLiteral("Кол.Пост%1").arg(n) << QStringLiteral("СуммаПост%1").arg(n);
    l << QStringLiteral("Кол.ПостПр") << QStringLiteral("СуммаПостПр") << QStringLiteral("Кол.Возвр.Из Пр-ва")
      << QStringLiteral("СуммаВозвр.Из Пр-ва") << QStringLiteral("Кол.Возвр.ДрСклад") << QStringLiteral("СуммаВозвр.ДрСклад")
      << QStringLiteral("Кол.Возвр.Покупат.") << QStringLiteral("СуммаВозвр.Покупат.") << QStringLiteral("Кол.Возвр.Проч.")
      << QStringLiteral("СуммаВозвр.Проч.") << QStringLiteral("Кол.ИтогоПрих.") << QStringLiteral("Сумма.ИтогоПрих.")
      << QStringLiteral("Учетная цена") << QStringLiteral("Кол.расх.Пр-во") << QStringLiteral("Сумма,расх.Пр-во")
      << QStringLiteral("Кол.расх.На стор.") << QStringLiteral("Сумма,расх.На стор.") << QStringLiteral("Кол.расх.Др.Склад")
      << QStringLiteral("Сумма,расх.Др.Склад") << QStringLiteral("Кол.расх.Брак") << QStringLiteral("Сумма,расх.Брак")
      << QStringLiteral("Кол.расх.Возвр.") << QStringLiteral("Сумма,расх.Возвр.") << QStringLiteral("Кол.расх.Проч.")
      << QStringLiteral("Сумма,расх.Проч.") << QStringLiteral("Кол.расх.Итого") << QStringLiteral("Сумма,расх.Итого")
      << QStringLiteral("Кол.Итого") << QStringLiteral("Сумма,Итого");
    return l;
}

} // namespace tvrx
