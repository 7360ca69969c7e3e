#include "server/goods/GroupProcedures.h"

#include "server/MainProcedures.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/ExtraPriceRule.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <optional>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

QString GroupColumn(int level)
{
    return level <= 1 ? QStringLiteral("NGROUP_TVR") : QStringLiteral("NGROUP_TV%1").arg(level);
}

namespace {

using GroupNames = std::array<QString, GroupLevels>;

QString groupParamName(int level)
{
    return level <= 1 ? QStringLiteral("ngroup_tvr") : QStringLiteral("ngroup_tv%1").arg(level);
}

QString discountColumn(int level)
{
    return level <= 1 ? QStringLiteral("NGROUP") : QStringLiteral("NGROUP%1").arg(level);
}

std::optional<double> numberParam(const ProcContext &c, const char *name)
{
    const QVariant v = c.param(QLatin1String(name));
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Неправильный формат числа: %1").arg(v.toString()));
    return d;
}

int decimalsParam(const ProcContext &c, const char *name)
{
    const std::optional<double> d = numberParam(c, name);
    return d ? std::clamp(int(*d), 0, 9) : 2;
}

// The warehouses the call names; empty: all of them.
QList<int> chosenWarehouses(const ProcContext &c)
{
    return ParseChosenWarehouses(c.param(QStringLiteral("S_ID")), c.param(QStringLiteral("str_id")));
}

// " WHERE ..." keeping the chosen warehouses the login may see, tested on
// Warehouse (the column a.ID_SCLAD or an expression of it).
QString warehouseWhere(Database &db, const QList<int> &ids, Params &params,
                       const QString &warehouse = QStringLiteral("a.ID_SCLAD"))
{
    QStringList where;
    if (!ids.isEmpty()) {
        QVariantList values;
        for (int id : ids)
            values << id;
        where << mrl::db::SqlCondition::in(warehouse, values, QStringLiteral("sclad")).render(db.dialect(), params);
    }
    const QString login = LoginWarehouseCondition(db, warehouse, params);
    if (!login.isEmpty())
        where << login;
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

struct GroupPath {
    GroupNames keys;
    int level = 0; // the level of the group meant
};

GroupPath pathOf(const ProcContext &c)
{
    GroupPath p;
    while (p.level < GroupLevels) {
        const QString key = GroupNameKey(c.param(groupParamName(p.level + 1)).toString());
        if (key.isEmpty())
            break;
        p.keys[std::size_t(p.level++)] = key;
    }
    if (p.level == 0)
        throw mrl::Error(QStringLiteral("Не задана группа товаров"));
    return p;
}

bool inGroup(const GroupPath &path, const GroupNames &names)
{
    for (int i = 0; i < path.level; ++i)
        if (GroupNameKey(names[std::size_t(i)]) != path.keys[std::size_t(i)])
            return false;
    return true;
}

QString groupColumnList(const QString &prefix)
{
    QStringList columns;
    for (int level = 1; level <= GroupLevels; ++level)
        columns << prefix + GroupColumn(level);
    return columns.join(QStringLiteral(", "));
}

GroupNames namesOf(Query &q, int first)
{
    GroupNames names;
    for (int i = 0; i < GroupLevels; ++i)
        names[std::size_t(i)] = q.value(first + i).toString().trimmed();
    return names;
}

// An article of the group with the columns the caller asked for.
struct GroupArticle {
    QString code;
    int warehouse = 0;
    QVariantList values;
};

QVector<GroupArticle> groupArticles(Database &db, const QList<int> &warehouses, const GroupPath &path,
                                    const QStringList &columns, bool unfixedMarkupOnly)
{
    Params params;
    QString where = warehouseWhere(db, warehouses, params);
    if (unfixedMarkupOnly) {
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                 QStringLiteral("(a.FIX_NACEN IS NULL OR a.FIX_NACEN = :unfixed)");
        params.insert(QStringLiteral("unfixed"), false);
    }
    QString select = QStringLiteral("SELECT a.COD_ARTIC, a.ID_SCLAD, ") + groupColumnList(QStringLiteral("a."));
    for (const QString &c : columns)
        select += QStringLiteral(", a.") + c;
    Query q(db, select + QStringLiteral(" FROM SCL_ARTC a") + where + QStringLiteral(" ORDER BY a.ID_SCLAD, a.COD_ARTIC"));
    q.bindAll(params);
    q.exec();
    QVector<GroupArticle> rows;
    while (q.next()) {
        if (!inGroup(path, namesOf(q, 2)))
            continue;
        GroupArticle a;
        a.code = q.value(0).toString();
        a.warehouse = q.value(1).toInt();
        for (int i = 0; i < columns.size(); ++i)
            a.values << q.value(2 + GroupLevels + i);
        rows << a;
    }
    return rows;
}

void requireGroupRight(Database &db, const char *right, const char *refusal)
{
    if (!ConnectionLoginAllows(db, QLatin1String(right)))
        throw mrl::Error(QString::fromUtf8(refusal));
}

ProcResult groupResult(int value)
{
    ProcResult r;
    r.returnValue = value;
    return r;
}

// dbo.I_GET_GROUPS_TVR_INFO
ProcResult iGetGroupsTvrInfo(ProcContext &c)
{
    Database &db = c.db();
    const int needSum = c.param(QStringLiteral("need_sum")).toInt();
    Params params{{"keeps", true}};
    // Without sums the distinct paths alone are read, from the group index
    // SCL_ARTC_GROUPS that holds the warehouse too, stepping from one path
    // to the next where the engine can; "+ 0" keeps the planner from the
    // warehouse index, whose every row would be fetched and sorted.
    const QString where = warehouseWhere(db, chosenWarehouses(c), params,
                                         needSum == 0 ? QStringLiteral("a.ID_SCLAD + 0") : QStringLiteral("a.ID_SCLAD"));
    auto stock = [needSum](const char *column) {
        const QString qty = QStringLiteral("COALESCE(a.%1, 0)").arg(QLatin1String(column));
        const QString value = (needSum & 8) ? QStringLiteral("CASE WHEN a.EDN_V_UPAK > 0 THEN %1 / a.EDN_V_UPAK"
                                                             " WHEN a.EDN_V_UPAK < 0 THEN %1 * -a.EDN_V_UPAK ELSE 0 END")
                                                  .arg(qty)
                                            : qty;
        return QStringLiteral("SUM(CASE WHEN t.SHOW_OSTATOK IS NULL OR t.SHOW_OSTATOK = :keeps THEN %1 ELSE 0 END)").arg(value);
    };
    if (needSum == 0)
        params.remove(QStringLiteral("keeps"));
    const QString from = needSum == 0 ? QStringLiteral(" FROM SCL_ARTC a")
                                      : QStringLiteral(" FROM SCL_ARTC a LEFT JOIN TIP_TOVR t ON t.SIGNIFIC = a.TIP_TOVR");
    // The paths' DISTINCT names nothing else, or SQLite walks every entry.
    Query q(db, needSum == 0 ? QStringLiteral("SELECT DISTINCT %1%2%3").arg(groupColumnList(QStringLiteral("a.")), from, where)
                             : QStringLiteral("SELECT %1, %2, %3%4%5 GROUP BY %1")
                                   .arg(groupColumnList(QStringLiteral("a.")), stock("KON_KOLCH"), stock("REZ_KOLCH"), from, where));
    q.bindAll(params);
    q.exec();
    struct Row {
        GroupNames names;
        GroupNames keys;
        double fact = 0;
        double free = 0;
    };
    std::vector<Row> rows;
    while (q.next()) {
        Row r;
        r.names = namesOf(q, 0);
        for (int i = 0; i < GroupLevels; ++i)
            r.keys[std::size_t(i)] = GroupNameKey(r.names[std::size_t(i)]);
        if (needSum != 0) {
            r.fact = q.value(GroupLevels).toDouble();
            r.free = q.value(GroupLevels + 1).toDouble();
        }
        rows.push_back(std::move(r));
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.keys != b.keys ? a.keys < b.keys : a.names < b.names;
    });
    mrl::db::ResultTable t;
    for (int level = 1; level <= GroupLevels; ++level)
        t.fields << GroupColumn(level);
    t.fields << QStringLiteral("COLUMN7") << QStringLiteral("COLUMN8");
    const GroupNames *lastKeys = nullptr;
    for (const Row &r : rows) {
        if (lastKeys && *lastKeys == r.keys) {
            QVariantList &out = t.rows.back();
            out[GroupLevels] = out[GroupLevels].toDouble() + r.fact;
            out[GroupLevels + 1] = out[GroupLevels + 1].toDouble() + r.free;
            continue;
        }
        QVariantList out;
        for (const QString &n : r.names)
            out << n;
        out << r.fact << r.free;
        t.rows.push_back(out);
        lastKeys = &r.keys;
    }
    ProcResult result;
    result.resultSets.push_back(std::move(t));
    return result;
}

// dbo.I_GROUP_PRICE
ProcResult iGroupPrice(ProcContext &c)
{
    Database &db = c.db();
    requireGroupRight(db, "CorrPriceSpr", "Изменение цен по группе Вам запрещено");
    const GroupPath path = pathOf(c);
    const QString kind = c.param(QStringLiteral("name_price")).toString().trimmed().left(30);
    if (kind.isEmpty())
        throw mrl::Error(QStringLiteral("Не задан вид цены"));
    const QString user = c.param(QStringLiteral("n_user")).toString().trimmed().left(8);
    const QString contract = c.param(QStringLiteral("contract")).toString().trimmed().left(10);
    const double coef = numberParam(c, "coef_price").value_or(0);
    if (coef < 0)
        throw mrl::Error(QStringLiteral("Коэффициент цены не может быть отрицательным"));
    const double rubTyped = numberParam(c, "rub_price").value_or(0);
    const double valtTyped = numberParam(c, "valt_price").value_or(0);
    const QVariant dateParam = c.param(QStringLiteral("date_price"));
    const QDate date = dateParam.isValid() && !dateParam.isNull() ? dateParam.toDate() : QDate::currentDate();
    ExtraPriceBasis basis;
    basis.rubDecimals = decimalsParam(c, "rub_decimals");
    basis.valtDecimals = decimalsParam(c, "valt_decimals");

    db.exec(db.dialect().upsert(QStringLiteral("PRIZ_PRC"), {QStringLiteral("SIGNIFIC")}, {}), {{"SIGNIFIC", kind}});
    const QVector<GroupArticle> articles =
        groupArticles(db, chosenWarehouses(c), path,
                      {QStringLiteral("CENA_ARTIC"), QStringLiteral("CENA_VALT"), QStringLiteral("PRIZN_VALT")}, false);
    for (const GroupArticle &a : articles) {
        basis.rub = a.values[0].toDouble();
        basis.valt = a.values[1].toDouble();
        basis.currency = a.values[2].toBool();
        double rub = rubTyped, valt = valtTyped;
        ApplyPriceCoefficient(basis, coef, rub, valt);
        const Params values{{"code", a.code}, {"sclad", a.warehouse}, {"kind", kind},  {"user", user},
                            {"contract", contract}, {"coef", coef}, {"rub", rub}, {"valt", valt}, {"date", date}};
        // The goods row first: two group prices of one article queue here.
        db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad") +
                      db.dialect().forUpdate(),
                  {{"code", a.code}, {"sclad", a.warehouse}});
        const int updated = db.exec(
            QStringLiteral("UPDATE SCL_PRIC SET COEF_PRICE = :coef, RUB_PRICE = :rub, VALT_PRICE = :valt,"
                           " DATE_PRICE = :date WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad AND NAME_PRICE = :kind"
                           " AND COALESCE(N_USER, '') = :user AND COALESCE(CONTRACT, '') = :contract"),
            values);
        if (updated == 0)
            db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, COEF_PRICE,"
                                   " RUB_PRICE, VALT_PRICE, DATE_PRICE) VALUES (:code, :sclad, :kind, :user, :contract,"
                                   " :coef, :rub, :valt, :date)"),
                    values);
    }
    return groupResult(int(articles.size()));
}

// The distinct discount paths of SCL_SKID inside the group, as stored.
QVector<GroupNames> discountPaths(Database &db, const GroupPath &path)
{
    QStringList columns;
    for (int level = 1; level <= GroupLevels; ++level)
        columns << discountColumn(level);
    Query q(db, QStringLiteral("SELECT DISTINCT %1 FROM SCL_SKID").arg(columns.join(QStringLiteral(", "))));
    q.exec();
    QVector<GroupNames> paths;
    while (q.next()) {
        GroupNames stored;
        for (int i = 0; i < GroupLevels; ++i)
            stored[std::size_t(i)] = q.value(i).toString();
        if (inGroup(path, stored))
            paths << stored;
    }
    return paths;
}

// dbo.I_GROUP_HAS_DISCOUNTS
ProcResult iGroupHasDiscounts(ProcContext &c)
{
    return groupResult(discountPaths(c.db(), pathOf(c)).isEmpty() ? 0 : 1);
}

// dbo.I_GROUP_RENAME
ProcResult iGroupRename(ProcContext &c)
{
    Database &db = c.db();
    requireGroupRight(db, "TvrView", "Просмотр данных о товаре запрещен");
    const GroupPath path = pathOf(c);
    const QString column = GroupColumn(path.level);
    const QString name = c.param(QStringLiteral("new_name")).toString().trimmed().left(30);
    const std::optional<double> tax = numberParam(c, "nal_prod");
    if (name.isEmpty() && !tax)
        return groupResult(0);
    QStringList sets;
    Params values;
    if (!name.isEmpty()) {
        sets << column + QStringLiteral(" = :name");
        values.insert(QStringLiteral("name"), name);
    }
    if (tax) {
        sets << QStringLiteral("NAL_PROD = :tax");
        values.insert(QStringLiteral("tax"), *tax);
    }
    const QString update = QStringLiteral("UPDATE SCL_ARTC SET %1 WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad")
                               .arg(sets.join(QStringLiteral(", ")));
    const QVector<GroupArticle> articles = groupArticles(db, chosenWarehouses(c), path, {}, false);
    for (const GroupArticle &a : articles) {
        values.insert(QStringLiteral("code"), a.code);
        values.insert(QStringLiteral("sclad"), a.warehouse);
        db.exec(update, values);
    }
    if (!name.isEmpty() && c.param(QStringLiteral("discounts")).toInt() == 1) {
        for (const GroupNames &stored : discountPaths(db, path)) {
            QStringList same;
            Params p{{"name", name}};
            for (int level = 1; level <= GroupLevels; ++level) {
                same << QStringLiteral("COALESCE(%1, '') = :g%2").arg(discountColumn(level)).arg(level);
                p.insert(QStringLiteral("g%1").arg(level), stored[std::size_t(level - 1)]);
            }
            db.exec(QStringLiteral("UPDATE SCL_SKID SET %1 = :name WHERE %2")
                        .arg(discountColumn(path.level), same.join(QStringLiteral(" AND "))),
                    p);
        }
    }
    return groupResult(int(articles.size()));
}

// dbo.I_GROUP_CORR_PRICES
ProcResult iGroupCorrPrices(ProcContext &c)
{
    Database &db = c.db();
    requireGroupRight(db, "CorrPriceSpr", "Изменение цен по группе Вам запрещено");
    const GroupPath path = pathOf(c);
    const int rubDec = decimalsParam(c, "rub_decimals");
    const int valtDec = decimalsParam(c, "valt_decimals");
    const std::optional<double> coef = numberParam(c, "coef");
    if (coef && *coef <= 0)
        throw mrl::Error(QStringLiteral("Коэффициент изменения цен должен быть больше нуля"));
    struct Price {
        const char *column;
        bool currency;
        std::optional<double> value;
    };
    std::array<Price, 4> prices{{{"CENA_ARTIC", false, numberParam(c, "cena_artic")},
                                 {"CENA_BZNAL", false, numberParam(c, "cena_bznal")},
                                 {"CENA_VALT", true, numberParam(c, "cena_valt")},
                                 {"CENA_V_BZN", true, numberParam(c, "cena_v_bzn")}}};
    QStringList columns;
    for (const Price &p : prices)
        columns << QLatin1String(p.column);
    const QList<int> chosen = chosenWarehouses(c);
    const bool reachable = c.param(QStringLiteral("reachable")).toInt() == 1;
    const QVector<GroupArticle> articles = groupArticles(db, reachable ? QList<int>() : chosen, path, columns, true);
    bool anyGiven = coef.has_value();
    for (const Price &p : prices)
        anyGiven |= p.value.has_value();
    if (!anyGiven)
        return groupResult(0);
    for (const GroupArticle &a : articles) {
        Params values{{"code", a.code}, {"sclad", a.warehouse}};
        QStringList sets;
        for (std::size_t i = 0; i < prices.size(); ++i) {
            const Price &p = prices[i];
            std::optional<double> v = p.value;
            if (coef)
                v = RoundPriceTo(p.currency ? valtDec : rubDec, a.values[int(i)].toDouble() * *coef);
            if (!v)
                continue;
            sets << QStringLiteral("%1 = :v%2").arg(QLatin1String(p.column)).arg(i);
            values.insert(QStringLiteral("v%1").arg(i), *v);
        }
        db.exec(QStringLiteral("UPDATE SCL_ARTC SET %1 WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad")
                    .arg(sets.join(QStringLiteral(", "))),
                values);
    }
    // Then the non-cash prices and the mark-up of the chosen warehouses follow.
    const QVector<GroupArticle> follow =
        groupArticles(db, chosen, path,
                      {QStringLiteral("CENA_ARTIC"), QStringLiteral("CENA_VALT"), QStringLiteral("CENA_BZNAL"),
                       QStringLiteral("CENA_V_BZN"), QStringLiteral("COEF_BZNAL"), QStringLiteral("PRIZN_VALT"),
                       QStringLiteral("UCHET_CENA"), QStringLiteral("UCHET_VALT")},
                      true);
    for (const GroupArticle &a : follow) {
        const double cena = a.values[0].toDouble(), valt = a.values[1].toDouble();
        const double k = a.values[4].toDouble();
        const double uchCena = a.values[6].toDouble(), uchValt = a.values[7].toDouble();
        const double ratio = a.values[5].toBool() ? (uchValt != 0 ? valt / uchValt : 1)
                                                      : (uchCena != 0 ? cena / uchCena : 1);
        db.exec(QStringLiteral("UPDATE SCL_ARTC SET CENA_BZNAL = :b, CENA_V_BZN = :vb, NDS_ARTIC = :m"
                               " WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad"),
                {{"b", k > 0 ? RoundPriceTo(rubDec, cena * k) : a.values[2].toDouble()},
                 {"vb", k > 0 ? RoundPriceTo(valtDec, valt * k) : a.values[3].toDouble()},
                 {"m", (ratio - 1) * 100},
                 {"code", a.code},
                 {"sclad", a.warehouse}});
    }
    return groupResult(int(articles.size()));
}

} // namespace

void RegisterGroupProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GET_GROUPS_TVR_INFO"), &iGetGroupsTvrInfo);
    registry.registerProcedure(QStringLiteral("I_GROUP_PRICE"), &iGroupPrice);
    registry.registerProcedure(QStringLiteral("I_GROUP_HAS_DISCOUNTS"), &iGroupHasDiscounts);
    registry.registerProcedure(QStringLiteral("I_GROUP_RENAME"), &iGroupRename);
    registry.registerProcedure(QStringLiteral("I_GROUP_CORR_PRICES"), &iGroupCorrPrices);
}

} // namespace srv
