/*
 * Builds two SELECT statements over the catalogue table SCL_ARTC and does the arithmetic of the
 * poultry report, running no query itself. Both statements take their documents from one
 * sub-select helper and collect bound values in the params of the returned TReportSql, so text and
 * params belong together. For the poultry report the order is: run the statement, turn its rows
 * into TPoultryRow with MakePoultryRow, then add totals once over the sorted list. The grid reads
 * the result by column name through PoultryValue, whose name prefixes follow the order of
 * TPoultryPart.
 */
#include "tvrx_cs/reports/model/IdleGoods.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/db/Dialect.h"

#include <cmath>

namespace tvrx {

namespace {

// The documents the register filter admits, as a sub-select of their ids;
// its parameters join Params under names of their own.
QString idleGoodsAdmittedDocs(const TDocFilterInputs &in, QVariantMap &params)
{
    // The build depends on the register's shared state as well as on the inputs, so two calls with
    // the same inputs can admit different documents. The dialect pointer is dereferenced below and
    // must be set.
    const mrl::db::SqlFilter f = BuildDocRegisterFilterSQL(in, 10, 255, SqlCondition::text(QStringLiteral("1=1")));
    return QStringLiteral("SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl") + f.joinText()
        + f.whereClause(*in.dialect, params);
}

// The catalogue rows of the chosen warehouses; every warehouse: none.
QString idleGoodsWarehouses(const TDocFilterInputs &in, QVariantMap &params)
{
    // An empty text leaves the caller's WHERE as it is. Otherwise the result is appended with AND,
    // so the statement must already have a WHERE clause at that point.
    if (in.allWarehouses)
        return {};
    QVariantList ids;
    // Ids arrive as text and are bound as integers; toInt turns text that is no number into 0.
    for (const QString &id : in.warehouseIds)
        ids << id.toInt();
    return SqlCondition::in(QStringLiteral("a.ID_SCLAD"), ids, QStringLiteral("sclad_a")).andClause(*in.dialect, params);
}

// The figures worked out from the quantities (MakePoultryRow), as empty
// numeric columns for the grid to fill.
QString poultryDisplayColumns()
{
    // Yields n_EDN, n_CENA, n_sum, p_EDN and so on. The quantities n, p, r and v come from the
    // statement itself, so f_kolc is the one quantity added here. The text starts with a comma
    // because it follows V_KOLC in the select list.
    QString out;
    for (const char *part : {"n", "p", "r", "v", "f"})
        for (const char *what : {"EDN", "CENA", "sum"})
            out += QStringLiteral(", CAST(0 AS FLOAT) AS %1_%2").arg(QLatin1String(part), QLatin1String(what));
    return out + QStringLiteral(", CAST(0 AS FLOAT) AS f_kolc");
}

} // namespace

const QList<TReportColumn> &SlowMovingColumns()
{
    // This list also decides which names BuildSlowMovingSql accepts for sorting: a column missing
    // here cannot be sorted by.
    static const QList<TReportColumn> columns = {
        {"COD_ARTIC", "Артикул", 10}, {"NGROUP_TVR", "Группа", 10}, {"NAME_ARTIC", "Название", 10},
        {"CENA_ARTIC", "Цена отпускная(руб.)", 10}, {"PRIZN_VALT", "Признак расчета по валюте", 10},
        {"CENA_VALT", "Цена отпускная(вал)", 10}, {"COD_VALT", "Код валюты", 10}, {"NDS_ARTIC", "Торговая наценка", 10},
        {"NDS_TORGN", "Налог с торговой наценки", 10}, {"NACH_KOLCH", "Начальное количество", 10},
        {"KON_KOLCH", "Фактический остаток", 10}, {"REZ_KOLCH", "Свободный остаток", 10},
        {"EDIN_IZMER", "Единица измерения", 10}, {"VES_EDINIC", "Вес единицы измерения", 10},
        {"EDN_V_UPAK", "Количество в упаковке", 10}, {"MIN_PARTIA", "Минимальная партия", 10}, {"DLINA_ART", "Длина", 10},
        {"SHIRIN_ART", "Ширина", 10}, {"VYSOTA_ART", "Высота", 10}, {"RAZM_IZMER", "Единица размера", 10},
        {"SCHET_ART", "Бух счет", 10}, {"DOP1_ARTIC", "Примечание", 10}, {"DOP2_ARTIC", "Поставщик", 10},
        {"UCHET_CENA", "Учетная цена(руб.)", 10}, {"UCHET_VALT", "Учетная цена(вал)", 10},
        {"UCHET_SUM", "Служебное поле 1", 10}, {"UCHET_SMVL", "Служебное поле 2", 10}, {"KOL_SUM", "Служебное поле 3", 10},
        {"NGROUP_TV2", "Подгруппа 1", 10}, {"UCHET_0_C", "Учет руб. цена на начало", 10}, {"NAL1_ART", "Налог1", 10},
        {"NAL2_ART", "Налог2", 10}, {"UCHET_0_VL", "Учет вал цена на начало", 10},
        {"FIX_NACEN", "Признак фиксир. наценки", 10}, {"CENA_BZNAL", "Цена отп.(руб.) безнал", 10},
        {"CENA_V_BZN", "Цена отп(вал) безнал", 10}, {"NGROUP_TV3", "Подгруппа 2", 10}, {"NGROUP_TV4", "Подгруппа 3", 10},
        {"NGROUP_TV5", "Подгруппа 4", 10}, {"NGROUP_TV6", "Подгруппа 5", 10},
        {"PRICE_LIST", "Признак вкл. в прайс-лист", 10}, {"DOP3_ARTIC", "Описание", 10},
        {"COEF_BZNAL", "Коэфф. безнала", 10}, {"OKDP_ARTIC", "Код по ОКДП", 10},
        {"MIN_TVRZAP", "Мин товарный запас", 10}, {"MAX_TVRZAP", "Макс товарный запас", 10},
        {"ID_SCLAD", "Индекс склада", 10}, {"BALL1", "Балл1", 10}, {"BALL2", "Балл2", 10}, {"BALL3", "Балл3", 10},
        {"BALL4", "Балл4", 10}, {"BALL5", "Балл5", 10}, {"DEPARTAM", "Отдел", 10}, {"NAL_PROD", "Налог с продаж", 10},
        {"TIP_TOVR", "Тип товара", 10}, {"NAME_SCLAD", "Наим. склада", 12},
    };
    return columns;
}

// The warehouse name is read by a sub-select instead of a join, so an article whose warehouse has
// no SCLAD_R row stays in the list with an empty name.
TReportSql BuildSlowMovingSql(const TDocFilterInputs &in, const TSlowMovingOrder &order)
{
    TReportSql q;
    // A semi-join: the article of the warehouse has no line in any admitted document.
    q.sql = QStringLiteral("SELECT a.*, (SELECT scl.NAME_SCLAD FROM SCLAD_R scl WHERE scl.ID_SCLAD = a.ID_SCLAD) AS NAME_SCLAD"
                           " FROM SCL_ARTC a WHERE NOT EXISTS (SELECT 1 FROM SCL_MOVE m WHERE m.NAME_PREDM = a.COD_ARTIC"
                           " AND m.ID_SCLAD = a.ID_SCLAD AND m.UNICUM_NUM IN (")
        + idleGoodsAdmittedDocs(in, q.params) + QStringLiteral("))") + idleGoodsWarehouses(in, q.params);
    if (in.menu && in.values && in.menu->IsChecked(QStringLiteral("NPostav")))
        q.sql += TypedTextCondition(QStringLiteral("a.DOP2_ARTIC"), in.values->Supplier, in.values->SupplierExact,
                                    QStringLiteral("postav"))
                     .andClause(*in.dialect, q.params);
    // A column name cannot be a bound parameter, so the requested one is looked up and the list's
    // own spelling goes into the text; "name_artic" becomes NAME_ARTIC. An empty or unknown name
    // falls back to ascending order by code, whatever the descending flag says.
    QString field;
    for (const TReportColumn &c : SlowMovingColumns())
        if (order.field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            field = QLatin1String(c.field);
    if (field.isEmpty())
        q.sql += QStringLiteral(" ORDER BY a.COD_ARTIC");
    else
        q.sql += QStringLiteral(" ORDER BY %1%2").arg(field, order.descending ? QStringLiteral(" DESC") : QString());
    return q;
}

TReportSql BuildPoultryFarmSql(const TDocFilterInputs &in)
{
    TReportSql q;
    // The before-the-period documents first: the switch acts on the next build only.
    DocRegisterState().OtborBeforeStart = true;
    // These two calls are identical in form and differ by the switch alone. Swapping them would
    // put the period's documents into the opening balance and the earlier ones into the turnover.
    const QString before = idleGoodsAdmittedDocs(in, q.params);
    const QString period = idleGoodsAdmittedDocs(in, q.params);
    // Each placeholder occurs once in the statement under its own name, hence the same document
    // kind is bound several times.
    q.params.insert(QStringLiteral("po_in1"), QStringLiteral("П"));
    q.params.insert(QStringLiteral("po_out1"), QStringLiteral("Р"));
    q.params.insert(QStringLiteral("po_in2"), QStringLiteral("П"));
    q.params.insert(QStringLiteral("po_out2"), QStringLiteral("Р"));
    q.params.insert(QStringLiteral("po_in3"), QStringLiteral("П"));
    q.params.insert(QStringLiteral("po_ret0a"), false);
    q.params.insert(QStringLiteral("po_ret0b"), false);
    q.params.insert(QStringLiteral("po_ret1"), true);
    // Lines are summed per warehouse and article before the joins, so an article stays one row;
    // joining raw lines would multiply them. The left joins with COALESCE keep articles without
    // movement, as zeros. In the period a receipt marked as a return counts in V_KOLC and not in
    // P_KOLC, so adding both does not double it. An initial quantity of 100 with earlier receipts
    // of 50 and issues of 30 gives N_KOLC 120. The test on EDN_V_UPAK drops null and zero weights,
    // by which MakePoultryRow divides.
    q.sql = QStringLiteral(
                "SELECT a.ID_SCLAD, a.COD_ARTIC, a.NGROUP_TVR, a.NGROUP_TV2, a.EDN_V_UPAK, a.UCHET_CENA,"
                " COALESCE(a.NACH_KOLCH, 0) + COALESCE(b.QTY, 0) AS N_KOLC, COALESCE(p.P_KOLC, 0) AS P_KOLC,"
                " COALESCE(p.R_KOLC, 0) AS R_KOLC, COALESCE(p.V_KOLC, 0) AS V_KOLC%3 FROM SCL_ARTC a"
                " LEFT JOIN (SELECT m.ID_SCLAD, m.NAME_PREDM, SUM(CASE WHEN m.TYPDOCM_PR = :po_in1 THEN m.KOLC_PREDM"
                " WHEN m.TYPDOCM_PR = :po_out1 THEN -m.KOLC_PREDM ELSE 0 END) AS QTY FROM SCL_MOVE m"
                " WHERE m.UNICUM_NUM IN (%1) GROUP BY m.ID_SCLAD, m.NAME_PREDM) b"
                " ON b.ID_SCLAD = a.ID_SCLAD AND b.NAME_PREDM = a.COD_ARTIC"
                " LEFT JOIN (SELECT m.ID_SCLAD, m.NAME_PREDM,"
                " SUM(CASE WHEN m.TYPDOCM_PR = :po_in2 AND m.VOZVRAT_PR = :po_ret0a THEN m.KOLC_PREDM ELSE 0 END) AS P_KOLC,"
                " SUM(CASE WHEN m.TYPDOCM_PR = :po_out2 AND m.VOZVRAT_PR = :po_ret0b THEN m.KOLC_PREDM ELSE 0 END) AS R_KOLC,"
                " SUM(CASE WHEN m.TYPDOCM_PR = :po_in3 AND m.VOZVRAT_PR = :po_ret1 THEN m.KOLC_PREDM ELSE 0 END) AS V_KOLC"
                " FROM SCL_MOVE m WHERE m.UNICUM_NUM IN (%2) GROUP BY m.ID_SCLAD, m.NAME_PREDM) p"
                " ON p.ID_SCLAD = a.ID_SCLAD AND p.NAME_PREDM = a.COD_ARTIC"
                " WHERE COALESCE(a.EDN_V_UPAK, 0) <> 0")
                .arg(before, period, poultryDisplayColumns())
        + idleGoodsWarehouses(in, q.params)
        + QStringLiteral(" ORDER BY a.ID_SCLAD, a.NGROUP_TVR, a.NGROUP_TV2, a.COD_ARTIC");
    return q;
}

// Pack must not be zero. With pack 2, price 100, start 10, in 5, out 3 and returned 1, the closing
// quantity is 13 pieces, the kilograms are 20, 10, 6, 2 and 26, the sums 1000, 500, 300, 100 and
// 1300, and the price per kilogram is 50.
TPoultryRow MakePoultryRow(const QVariant &warehouse, const QString &code, const QString &group,
                           const QString &subgroup, double pack, double price, double start, double in, double out,
                           double returned)
{
    TPoultryRow r;
    r.id_sclad = warehouse;
    r.cod_artic = code;
    r.group = group;
    r.subgroup = subgroup;
    r.kolc = {start, in, out, returned, start + in - out + returned};
    // Stops before PoEnd, whose kilograms and sums are balanced below from the four parts.
    for (int i = PoStart; i < PoEnd; ++i) {
        r.edn[i] = std::abs(pack * r.kolc[i]);
        r.sum[i] = std::abs(price) * r.kolc[i];
    }
    r.edn[PoEnd] = r.edn[PoStart] + r.edn[PoIn] - r.edn[PoOut] + r.edn[PoReturn];
    r.sum[PoEnd] = r.sum[PoStart] + r.sum[PoIn] - r.sum[PoOut] + r.sum[PoReturn];
    r.cena = std::abs(price / pack);
    return r;
}

// Expects rows sorted so that equal groups and sub-groups are adjacent, and without totals from an
// earlier call. Rows A/x, A/y, B/x become nine: A/x, total x, A/y, total y, total A, B/x, total x,
// total B, grand total. An empty list still gets the three closing rows, with zeros.
void AddPoultryGroupTotals(QList<TPoultryRow> &rows)
{
    struct Sums {
        std::array<double, PoPartCount> kolc{}, edn{}, sum{};
        void add(const TPoultryRow &r)
        {
            for (int i = 0; i < PoPartCount; ++i) {
                kolc[i] += r.kolc[i];
                edn[i] += r.edn[i];
                sum[i] += r.sum[i];
            }
        }
    };
    // Warehouse, code and price stay empty on a total row; the caption sits in the group or the
    // sub-group column.
    const auto totalRow = [](const Sums &s, const QString &group, const QString &subgroup) {
        TPoultryRow t;
        t.total = true;
        t.group = group;
        t.subgroup = subgroup;
        t.kolc = s.kolc;
        t.edn = s.edn;
        t.sum = s.sum;
        return t;
    };
    const auto differ = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) != 0; };
    Sums sub, group, grand;
    QString curGroup = rows.isEmpty() ? QString() : rows.first().group;
    QString curSub = rows.isEmpty() ? QString() : rows.first().subgroup;
    for (qsizetype i = 0; i < rows.size();) {
        const TPoultryRow &r = rows[i];
        if (differ(r.group, curGroup)) {
            // Copies are needed because r refers into the list and the inserts below invalidate
            // it. Each insert moves i past the new total, so i again points at the row that caused
            // the break; the next pass finds the names equal and adds it to the fresh sums.
            const QString nextGroup = r.group, nextSub = r.subgroup;
            rows.insert(i++, totalRow(sub, {}, QStringLiteral("ИТОГО пп %1").arg(curSub)));
            rows.insert(i++, totalRow(group, QStringLiteral("ИТОГО ГРУППЫ %1").arg(curGroup), {}));
            sub = group = Sums{};
            curGroup = nextGroup;
            curSub = nextSub;
        } else if (differ(r.subgroup, curSub)) {
            const QString nextSub = r.subgroup;
            rows.insert(i++, totalRow(sub, {}, QStringLiteral("ИТОГО пп %1").arg(curSub)));
            sub = Sums{};
            curSub = nextSub;
        } else {
            // Data rows alone reach this branch, once each, so totals are never summed into
            // totals.
            sub.add(r);
            group.add(r);
            grand.add(r);
            ++i;
        }
    }
    rows << totalRow(sub, {}, QStringLiteral("ИТОГО ПП %1").arg(curSub))
         << totalRow(group, QStringLiteral("ИТОГО ГРУППЫ %1").arg(curGroup), {})
         << totalRow(grand, QStringLiteral("ИТОГО "), {});
}

const QList<TPoultryColumn> &PoultryColumns()
{
    // Apart from the first four, names are a part letter, an underscore and a figure, which
    // PoultryValue takes apart; a new name must keep to that form. The last flag marks prices and
    // sums.
    static const QList<TPoultryColumn> columns = {
        {"id_sclad", "Скл", 15, false},        {"cod_artic", "Ариткул", 30, false},
        {"NGROUP_TVR", "Группа", 30, false},   {"NGROUP_TV2", "ПодГруппа", 30, false},
        {"n_EDN", "На нач. кг.", 15, false},   {"n_kolc", "На нач. шт.", 15, false},
        {"n_CENA", "Цена за кг.", 15, true},   {"n_sum", "На нач. Сум(руб.)", 15, true},
        {"p_EDN", "Прих кг.", 15, false},      {"p_kolc", "Прих шт.", 15, false},
        {"p_CENA", "Цена за кг.", 15, true},   {"p_sum", "Прих Сум(руб.)", 15, true},
        {"r_EDN", "Расх кг.", 15, false},      {"r_kolc", "Расх шт.", 15, false},
        {"r_CENA", "Цена за кг.", 15, true},   {"r_sum", "Расх Сум(руб.)", 15, true},
        {"v_EDN", "Возв кг.", 15, false},      {"v_kolc", "Возв шт.", 15, false},
        {"v_CENA", "Цена за кг.", 15, true},   {"v_sum", "Возв Сум(руб.)", 15, true},
        {"f_EDN", "Остат кг.", 15, false},     {"f_kolc", "Остат шт.", 15, false},
        {"f_CENA", "Цена за кг.", 15, true},   {"f_sum", "Остат Сум(руб.)", 15, true},
    };
    return columns;
}

// Names match without regard to case and must not be empty, since the first character is read
// unchecked. "r_sum" has its prefix at position 2, which is PoOut, and gives sum[PoOut]. An
// unknown name gives an empty value.
QVariant PoultryValue(const TPoultryRow &row, const QString &column)
{
    const QString c = column.toLower();
    if (c == QLatin1String("id_sclad"))
        return row.id_sclad;
    if (c == QLatin1String("cod_artic"))
        return row.cod_artic;
    if (c == QLatin1String("ngroup_tvr"))
        return row.group;
    if (c == QLatin1String("ngroup_tv2"))
        return row.subgroup;
    // The letters stand in the order of TPoultryPart; changing one without the other would show
    // figures under the wrong part.
    static const QString prefixes = QStringLiteral("nprvf");
    const int part = int(prefixes.indexOf(c.at(0)));
    if (part < 0 || c.size() < 3 || c.at(1) != QLatin1Char('_'))
        return {};
    const QStringView what = QStringView(c).mid(2);
    if (what == u"edn")
        return row.edn[part];
    if (what == u"kolc")
        return row.kolc[part];
    if (what == u"sum")
        return row.sum[part];
    if (what == u"cena")
        return row.total ? QVariant() : row.cena;
    return {};
}

} // namespace tvrx
