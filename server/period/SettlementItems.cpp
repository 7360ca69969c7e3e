#include "server/period/SettlementItems.h"

#include "server/FilterText.h"

#include "platform/base/Errors.h"
#include "platform/db/Money.h"

#include <QVariantMap>

#include <algorithm>

namespace srv {

using mrl::db::SqlCondition;

SqlCondition OrganisationCondition(const OrganisationItem &item, const QString &codeColumn, const QString &nameColumn)
{
    auto one = [&](const QString &column, const QString &value, const QString &param) {
        return TypedMatchCondition(column, value, item.exact, item.prefix, param);
    };
    SqlCondition shortName, fullName;
    if (item.mode != 3)
        shortName = one(codeColumn, item.code, QStringLiteral("Sl_Org"));
    if (item.mode != 0)
        fullName = one(nameColumn, item.name, QStringLiteral("Sl_Completeorg"));
    if (item.mode == 1)
        return SqlCondition::anyOf({shortName, fullName});
    return SqlCondition::allOf({shortName, fullName});
}

SqlCondition PartnerCodeCondition(const OrganisationItem &item)
{
    if (item.mode == 3)
        return {};
    return TypedMatchCondition(QStringLiteral("_partner.N_USER"), item.code, item.exact, item.prefix,
                               QStringLiteral("sl_org"));
}

SqlCondition ArticleCondition(const QString &column, const TextItem &item, const QString &param)
{
    const QString code = item.text.trimmed();
    if (item.exact)
        return SqlCondition::equals(column, code, param);
    if (item.prefix)
        return SqlCondition::prefix(column, code, param);
    return SqlCondition::contains(column, code, param);
}

SqlCondition GoodsGroupsCondition(const QStringList &groups, int level)
{
    if (groups.isEmpty() || groups.first().isEmpty())
        return {};
    auto column = [](int l) {
        return l == 0 ? QStringLiteral("scl_artc.NGROUP_TVR") : QStringLiteral("scl_artc.NGROUP_TV%1").arg(l + 1);
    };
    if (level == GroupPathLevel) {
        SqlCondition path;
        for (int i = 0; i < 6 && i < groups.size() && !groups.at(i).isEmpty(); ++i)
            path.add(TypedTextCondition(column(i), groups.at(i), true, QStringLiteral("sl_group")));
        return path;
    }
    const int l = std::clamp(level, 0, 5);
    std::vector<SqlCondition> any;
    for (int i = 0; i < MaxFilterGroups && i < groups.size() && !groups.at(i).isEmpty(); ++i)
        any.push_back(TypedTextCondition(column(l), groups.at(i), true, QStringLiteral("sl_group")));
    return SqlCondition::anyOf(any);
}

SqlCondition SumRangeCondition(const QString &column, double from, double to)
{
    return SqlCondition::text(column + QStringLiteral(" BETWEEN :Sl_sum1 AND :Sl_sum2"),
                              {{QStringLiteral("Sl_sum1"), from}, {QStringLiteral("Sl_sum2"), to}});
}

SqlCondition OrgTypeCondition(const QString &letter)
{
    return SqlCondition::equals(QStringLiteral("_partner.MY_ORGANIZ"), letter, QStringLiteral("SelTypeOrg"));
}

namespace {

// A two-item switch pair on Column: true for the first, false for the second.
void switchPair(const FilterItemChecked &checked, SqlCondition &where, const char *on, const char *off,
                const QString &column, const QString &param)
{
    if (checked(on))
        where.add(SqlCondition::equals(column, true, param));
    else if (checked(off))
        where.add(SqlCondition::equals(column, false, param));
}

// Marked, or not marked (a line or payment never marked included).
void marked(const FilterItemChecked &checked, SqlCondition &where, const QString &table)
{
    const QString column = table + QStringLiteral(".OTMETKA");
    if (checked("NOtm"))
        where.add(SqlCondition::equals(column, true, QStringLiteral("Sl_OTMETKA")));
    else if (checked("NotOtm"))
        where.add(SqlCondition::anyOf({SqlCondition::equals(column, false, QStringLiteral("Sl_OTMETKA")),
                                       SqlCondition::text(column + QStringLiteral(" IS NULL"))}));
}

bool anyChecked(const FilterItemChecked &checked, std::initializer_list<const char *> items)
{
    return std::any_of(items.begin(), items.end(), [&](const char *item) { return checked(item); });
}

} // namespace

SqlCondition LineMarkConditions(const FilterItemChecked &checked, int accounted)
{
    SqlCondition w;
    switchPair(checked, w, "N80", "N81", QStringLiteral("scl_move.OPLATA_SCH"), QStringLiteral("Sl_Opl"));
    if (checked("Nchastopl"))
        w.add(SqlCondition::text(QStringLiteral("scl_move.KOLC_PREDM > scl_move.KOLC_OPL AND scl_move.KOLC_OPL <> 0")));
    if (checked("nFullNeopl"))
        w.add(SqlCondition::text(QStringLiteral("scl_move.KOLC_OPL = 0")));
    if (checked("nOplPart"))
        w.add(SqlCondition::text(QStringLiteral("scl_move.KOLC_OPL <> 0")));
    switchPair(checked, w, "N83", "N84", QStringLiteral("scl_move.VOZVRAT_PR"), QStringLiteral("Sl_Vozvr"));
    if (accounted >= 0)
        w.add(SqlCondition::equals(QStringLiteral("scl_move.STND_UCHET"), accounted == 1, QStringLiteral("Sl_Uchit")));
    marked(checked, w, QStringLiteral("scl_move"));
    switchPair(checked, w, "N89", "N90", QStringLiteral("scl_move.NOT_NAL"), QStringLiteral("Sl_Nal"));
    switchPair(checked, w, "N92", "N93", QStringLiteral("scl_move.VALUTROUBL"), QStringLiteral("Sl_Valut"));
    return w;
}

SqlCondition PaymentMarkConditions(const FilterItemChecked &checked, int kind)
{
    SqlCondition w;
    if (checked("N86") || checked("N87"))
        w.add(SqlCondition::equals(QStringLiteral("scl_plat.STND_UCHET"), checked("N86"), QStringLiteral("Sl_Uchit")));
    marked(checked, w, QStringLiteral("scl_plat"));
    if ((kind == 0 || kind == 10 || kind == 17 || kind == 18) && (checked("N89") || checked("N90")))
        w.add(SqlCondition::equals(QStringLiteral("scl_plat.NOT_NAL"), checked("N90"), QStringLiteral("Sl_Nal")));
    if (checked("N92") || checked("N93"))
        w.add(SqlCondition::equals(QStringLiteral("scl_plat.VALUTROUBL"), checked("N92"), QStringLiteral("Sl_Valut")));
    return w;
}

bool AccountedLinesForced(int docKind, const FilterItemChecked &allowed)
{
    switch (docKind) {
    case 0: return !allowed("N86_only_uch_rsh") || !allowed("N86_only_uch_sch") || !allowed("N86_only_uch_prh");
    case 1: return !allowed("N86_only_uch_rsh");
    case 2: return !allowed("N86_only_uch_prh");
    case 3: return !allowed("N86_only_uch_sch");
    case 4: return !allowed("N86_only_uch_rsh") || !allowed("N86_only_uch_sch");
    case 5: return !allowed("N86_only_uch_prh") || !allowed("N86_only_uch_rsh");
    default: return false;
    }
}

bool SettlementDocumentItems(const FilterItemChecked &checked)
{
    return anyChecked(checked, {"NSaler",    "NDOPINF",   "N41",        "nmyorg",      "Nkontrdate", "NDATOTGR",
                                "NCorrdate", "NcreateDate", "NCorCrDate", "NDatOTDEL",  "N40",        "N39",
                                "Nvidoper",  "NVidOperLst", "N43",      "NSelPartia",  "NSelSrokGodn", "N44",
                                "Npgr",      "NPostav",   "notbnazntov", "N80",        "N81",        "Nchastopl",
                                "nFullNeopl", "nOplPart", "N83",        "N84",         "NOtm",       "NotOtm"});
}

bool SettlementItemsPaymentsLack(const FilterItemChecked &checked)
{
    return anyChecked(checked, {"N43", "NSaler", "NDOPINF", "Nkontrdate", "NDATOTGR", "NCorrdate", "NcreateDate"});
}

const QStringList &PlainSettlementItems()
{
    static const QStringList items{
        QStringLiteral("N38"),       QStringLiteral("NTipOrg"),    QStringLiteral("N43"),      QStringLiteral("N44"),
        QStringLiteral("NPostav"),   QStringLiteral("Npgr"),       QStringLiteral("N40"),      QStringLiteral("N80"),
        QStringLiteral("N81"),       QStringLiteral("Nchastopl"),  QStringLiteral("nFullNeopl"), QStringLiteral("nOplPart"),
        QStringLiteral("N83"),       QStringLiteral("N84"),        QStringLiteral("N86"),      QStringLiteral("N87"),
        QStringLiteral("NOtm"),      QStringLiteral("NotOtm"),     QStringLiteral("N89"),      QStringLiteral("N90"),
        QStringLiteral("N92"),       QStringLiteral("N93")};
    return items;
}

namespace {

[[noreturn]] void badItemValue(const QString &item, const QVariant &value)
{
    throw mrl::Error(QStringLiteral("Неверное значение отбора %1: «%2»").arg(item, value.toString()));
}

bool isMap(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

// The item's text of at most Capacity characters.
QString itemText(const QString &item, const QVariant &value, int capacity)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString || value.toString().size() > capacity)
        badItemValue(item, value);
    return value.toString();
}

bool itemFlag(const QString &item, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() != QMetaType::Bool)
        badItemValue(item, value);
    return value.toBool();
}

QVariantMap itemMap(const QString &item, const QVariant &value, const QStringList &keys)
{
    if (!isMap(value))
        badItemValue(item, value);
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (!keys.contains(it.key()))
            badItemValue(item, it.key());
    return map;
}

TextItem textItem(const QString &item, const QVariant &value, int capacity, bool withPrefix)
{
    QStringList keys{QStringLiteral("text"), QStringLiteral("exact")};
    if (withPrefix)
        keys << QStringLiteral("prefix");
    const QVariantMap m = itemMap(item, value, keys);
    TextItem t;
    t.text = itemText(item, m.value(QStringLiteral("text")), capacity);
    t.exact = itemFlag(item, m.value(QStringLiteral("exact")));
    t.prefix = itemFlag(item, m.value(QStringLiteral("prefix")));
    return t;
}

// Db holds a row where Condition holds of Table.
bool exists(mrl::db::Database &db, const QString &table, const SqlCondition &condition)
{
    mrl::db::Params params;
    const QString where = condition.render(db.dialect(), params);
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where), params).isValid();
}

} // namespace

SettlementFilterItems SettlementFilterItemsOf(mrl::db::Database db, const QVariant &value)
{
    SettlementFilterItems items;
    if (!value.isValid() || value.isNull())
        return items;
    if (!isMap(value))
        throw mrl::Error(QStringLiteral("Неверные отборы: «%1»").arg(value.toString()));
    const QVariantMap given = value.toMap();
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        const QString &item = it.key();
        const QVariant &v = it.value();
        if (!PlainSettlementItems().contains(item))
            throw mrl::Error(QStringLiteral("Неизвестный отбор: «%1»").arg(item));
        items.checked.insert(item);
        if (item == QLatin1String("N38")) {
            const QVariantMap m = itemMap(item, v, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("exact"),
                                                    QStringLiteral("prefix"), QStringLiteral("mode")});
            OrganisationItem &o = items.organisation;
            o.code = itemText(item, m.value(QStringLiteral("code")), 8).trimmed();
            o.name = itemText(item, m.value(QStringLiteral("name")), 150).trimmed();
            o.exact = itemFlag(item, m.value(QStringLiteral("exact")));
            o.prefix = itemFlag(item, m.value(QStringLiteral("prefix")));
            const QVariant mode = m.value(QStringLiteral("mode"), 1);
            bool ok = false;
            o.mode = mode.toInt(&ok);
            if (!ok || o.mode < 0 || o.mode > 3 || mode.typeId() == QMetaType::QString)
                badItemValue(item, mode);
            if (o.exact && o.mode != 3
                && !exists(db, QStringLiteral("_PARTNER"),
                           TypedTextCondition(QStringLiteral("N_USER"), o.code, true, QStringLiteral("code"))))
                throw mrl::Error(QStringLiteral("В базе нет организации «%1»").arg(o.code));
        } else if (item == QLatin1String("NTipOrg")) {
            items.orgType = itemText(item, v, 1);
        } else if (item == QLatin1String("N43")) {
            items.article = textItem(item, v, 20, true);
            if (items.article.exact
                && !exists(db, QStringLiteral("SCL_ARTC"),
                           SqlCondition::equals(QStringLiteral("COD_ARTIC"), items.article.text.trimmed(),
                                                QStringLiteral("code"))))
                throw mrl::Error(QStringLiteral("В базе нет артикула «%1»").arg(items.article.text.trimmed()));
        } else if (item == QLatin1String("N44")) {
            items.goodsGroup = textItem(item, v, 30, false);
        } else if (item == QLatin1String("NPostav")) {
            items.supplier = textItem(item, v, 50, false);
        } else if (item == QLatin1String("Npgr")) {
            const QVariantMap m = itemMap(item, v, {QStringLiteral("groups"), QStringLiteral("level")});
            const QVariant groups = m.value(QStringLiteral("groups"));
            if (groups.typeId() != QMetaType::QVariantList && groups.typeId() != QMetaType::QStringList)
                badItemValue(item, groups);
            for (const QVariant &g : groups.toList())
                items.groups << itemText(item, g, 30);
            const QVariant level = m.value(QStringLiteral("level"), 0);
            bool ok = false;
            items.groupLevel = level.toInt(&ok);
            if (!ok || level.typeId() == QMetaType::QString
                || ((items.groupLevel < 0 || items.groupLevel > 5) && items.groupLevel != GroupPathLevel)
                || items.groups.size() > MaxFilterGroups)
                badItemValue(item, level);
        } else if (item == QLatin1String("N40")) {
            const QVariantMap m = itemMap(item, v, {QStringLiteral("from"), QStringLiteral("to")});
            items.sumFrom = mrl::db::CheckedMoney(m.value(QStringLiteral("from")), QStringLiteral("Сумма отбора"));
            items.sumTo = mrl::db::CheckedMoney(m.value(QStringLiteral("to")), QStringLiteral("Сумма отбора"));
        } else if (!(v.typeId() == QMetaType::Bool && v.toBool())) {
            badItemValue(item, v);
        }
    }
    return items;
}

} // namespace srv
