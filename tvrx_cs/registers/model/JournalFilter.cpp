/*
 * Turns the main window's checked items, the typed values and the caller's options into one
 * filter: joins, a bound condition and a sort list. BuildJournalFilterSQL hands the line items to
 * the shared settlement code, learns from it which tables were joined, and then adds the goods
 * join for visible columns, the period, the warehouses, the document kind and the order. The
 * organisation switch is the one piece of changeable state shared between calls: a caller sets it
 * just before a build, and that build uses it up. GoodsCatalogueCondition is a separate way in,
 * for statements that read the catalogue itself.
 */
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "server/period/SettlementItems.h"
#include "server/period/SettlementParams.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include "platform/base/Errors.h"

namespace tvrx {

int &JournalFilterSkipOrg()
{
    // One value serves the whole program, so set it directly before the build it is meant for; a
    // build in between would consume it.
    static int skip = -1;
    return skip;
}

const QSet<QString> &JournalGoodsColumns()
{
    // Names are compared exactly with the visible columns, hence the upper case. A journal column
    // read from the goods table belongs here, or showing it does not ask for the join.
    static const QSet<QString> columns{
        QStringLiteral("NAME_ARTIC"), QStringLiteral("NGROUP_TVR"), QStringLiteral("DOP2_ARTIC"),
        QStringLiteral("DOP1_ARTIC"), QStringLiteral("DOP3_ARTIC"), QStringLiteral("BALL1"),
        QStringLiteral("BALL2"),      QStringLiteral("BALL3"),      QStringLiteral("BALL4"),
        QStringLiteral("BALL5"),      QStringLiteral("SCHET_ART"),  QStringLiteral("FASOVKA"),
        QStringLiteral("KOLBALL5"),   QStringLiteral("COD_ARTIC")};
    return columns;
}

const QSet<QString> &JournalDocColumns()
{
    // One of these being visible makes the build ask for the document join under the orders 0 to
    // 4.
    static const QSet<QString> columns{QStringLiteral("L_CP1_PLAT"), QStringLiteral("CONTRLDATE"),
                                       QStringLiteral("ORGANIZNKL"), QStringLiteral("CHERZ_KOGO")};
    return columns;
}

namespace {

bool journalChecked(const IFilterMenu &menu, const char *item)
{
    return menu.IsChecked(QLatin1String(item));
}

bool anyVisible(const QSet<QString> &visible, const QSet<QString> &columns)
{
    return visible.intersects(columns);
}

SqlCondition kindCondition(int docKind)
{
    // The values are the Cyrillic letters stored in the line. Codes without a case, 0 and 10 among
    // them, give an empty condition and so no limit by kind.
    const QString column = QStringLiteral("scl_move.TYPDOCM_PR");
    const QString kind = QStringLiteral("doc_kind");
    switch (docKind) {
    case 1: return SqlCondition::equals(column, QStringLiteral("Р"), kind);
    case 2: return SqlCondition::equals(column, QStringLiteral("П"), kind);
    case 3: return SqlCondition::equals(column, QStringLiteral("С"), kind);
    case 4: return SqlCondition::negate(SqlCondition::equals(column, QStringLiteral("П"), kind));
    case 5:
    case 6: return SqlCondition::negate(SqlCondition::equals(column, QStringLiteral("С"), kind));
    default: return {};
    }
}

QStringList journalOrderList(int order)
{
    // The date is the second key wherever another column leads, so lines of one article, contract
    // or organisation run by date. The build appends RECNO to whichever list is returned.
    const QString tail = QStringLiteral("scl_move.DATE_PREDM");
    switch (order) {
    case 0: return {tail, QStringLiteral("scl_move.NAME_PREDM"), QStringLiteral("scl_move.TYPDOCM_PR")};
    case 1: return {QStringLiteral("scl_move.NAME_PREDM"), tail, QStringLiteral("scl_move.TYPDOCM_PR")};
    case 2: return {QStringLiteral("scl_move.CONTRACT_N"), tail, QStringLiteral("scl_move.TYPDOCM_PR")};
    case 3: return {QStringLiteral("scl_move.ORG_PREDM"), tail, QStringLiteral("scl_move.TYPDOCM_PR")};
    case 4: return {QStringLiteral("scl_move.NUMDOCM_PR")};
    default: return {};
    }
}

// Puts the organisation switch back whatever way the build ends.
struct SkipOrgReset {
    // A destructor does it, so the switch is also reset when the build throws.
    ~SkipOrgReset() { JournalFilterSkipOrg() = -1; }
};

} // namespace

SqlCondition AddGoodsGroupFilter(const IFilterMenu &menu, const TOtborValues &v)
{
    if (!journalChecked(menu, "Npgr"))
        return {};
    // The level goes along with the groups, since the same list can be a path through the levels
    // or several groups of one level.
    return srv::GoodsGroupsCondition(GoodsGroupsOf(v), v.GroupLevel);
}

QStringList GoodsGroupsOf(const TOtborValues &v)
{
    QStringList groups;
    // The index is tested before the slot is read, which keeps the loop inside the list when every
    // slot is filled. A gap ends the list: "A", "", "C" gives only "A".
    for (int i = 0; i < MaxFilterGroups && !v.GroupList[i].isEmpty(); ++i)
        groups << v.GroupList[i];
    return groups;
}

SqlCondition GoodsCatalogueCondition(const IFilterMenu &menu, const TOtborValues &v, const QString &prefix)
{
    // Each checked item narrows the result further; with none checked it stays empty. The
    // statement must have the goods table under the alias scl_artc.
    SqlCondition w;
    if (menu.IsChecked(QStringLiteral("N43")))
        w.add(srv::ArticleCondition(QStringLiteral("scl_artc.COD_ARTIC"), {v.Article, v.ArticleExact, v.ArticlePrefix},
                                    prefix + QStringLiteral("tovar")));
    if (menu.IsChecked(QStringLiteral("N44")))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.NGROUP_TVR"), v.GoodsGroup, v.GoodsGroupExact,
                                 prefix + QStringLiteral("group")));
    w.add(AddGoodsGroupFilter(menu, v));
    if (menu.IsChecked(QStringLiteral("NPostav")))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.DOP2_ARTIC"), v.Supplier, v.SupplierExact,
                                 prefix + QStringLiteral("postav")));
    if (menu.IsChecked(QStringLiteral("notbnazntov")))
        w.add(srv::PurposeCondition({v.Purpose, v.PurposeExact, false, v.PurposeExcept}, prefix + QStringLiteral("purpose")));
    return w;
}

TJournalFilter BuildJournalFilterSQL(const TJournalFilterInputs &in, const TJournalFilterOptions &o)
{
    // Declared ahead of the check below, so a build refused for missing inputs resets the switch
    // as well.
    const SkipOrgReset reset;
    if (!in.menu || !in.values || !in.dialect)
        throw mrl::InternalError(QStringLiteral("Фильтру журнала не заданы отборы"));
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    const mrl::db::Dialect &dialect = *in.dialect;
    // Has to be read during the build, as the guard clears it on the way out. Any value other than
    // 17 keeps the organisation items.
    const bool skipOrg = JournalFilterSkipOrg() == 17;
    const bool journalOrder = o.order >= 0 && o.order <= 4;
    auto checked = [&menu](const char *item) { return journalChecked(menu, item); };
    auto allowed = [&in](const char *f) { return !in.allowed || in.allowed(QLatin1String(f)); };

    TJournalFilter f;
    SqlCondition &w = f.sql.where;
    w.add(o.first);

    srv::LineItemOptions lo;
    lo.organisationItems = !skipOrg;
    lo.goodsKind = o.goodsKindFilter;
    lo.controlDateBefore = o.controlDateBefore;
    lo.callerJoinsGoods = o.callerJoinsGoods;
    // The caller's wish for the goods table counts only with 254 and 255; the orders 0 to 4 go by
    // the visible columns instead.
    lo.goodsWanted = (o.order == 254 || o.order == 255) && o.goodsJoined;
    // Every line has its document (the key holds it): its columns join inner.
    lo.documentsWanted =
        (o.order == 255 && o.docJoined) || (journalOrder && anyVisible(in.visibleColumns, JournalDocColumns()));
    // The goods card takes the typed article whether or not its item is checked.
    const srv::TextItem article{v.Article, v.ArticleExact, v.ArticlePrefix};
    // Only the address is passed on, so the article is declared outside this condition and lives
    // until the items have been added.
    if (o.docKind == 6)
        lo.article = &article;
    bool accounted = checked("N86"), unaccounted = checked("N87");
    // When this holds it beats both the menu items and the quick filter, because the choice below
    // looks at the accounted flag first.
    if (srv::AccountedLinesForced(o.docKind, allowed)) {
        accounted = true;
        unaccounted = false;
    }
    const bool anyAccounted = accounted || unaccounted || o.accounted != TAccountedQuick::All;
    // -1 sets no limit, 1 takes accounted lines, 0 unaccounted ones. Accounted wins a conflict:
    // N87 checked with the quick filter on Accounted gives 1, while N87 alone gives 0.
    lo.accounted = anyAccounted ? int(accounted || o.accounted == TAccountedQuick::Accounted) : -1;
    // Writes its joins and conditions straight into the filter and reports which tables it joined;
    // the goods join below depends on that report, since the same alias must not be joined twice.
    const srv::LineItemJoins joins = srv::AddLineItemConditions(dialect, FilterItemsOf(menu, v), lo, f.sql);
    f.goodsJoin = joins.goods;
    f.docJoin = joins.documents;
    f.partnerJoin = joins.partners;
    // A goods column shown joins the catalogue outer: a line whose goods row
    // is gone is still listed (and summed), whatever columns are shown. The
    // join is on the catalogue's key, so it adds no line either.
    if (journalOrder && !f.goodsJoin && !o.callerJoinsGoods && anyVisible(in.visibleColumns, JournalGoodsColumns())) {
        f.sql.addJoin(QStringLiteral(" LEFT JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC"
                                     " AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD"));
        // Recorded for the caller, who can then use scl_artc without joining it again.
        f.goodsJoin = true;
    }

    // The period; a date filter is set while "Снять отбор по дате" is enabled.
    const bool dateFilter = menu.IsEnabled(QStringLiteral("N66"));
    // Payment dates come first, so they bound the lines even with kind 10, and the before-period
    // and up-to-end options play no part in that case.
    if (o.paymentDates)
        w.add(srv::PaymentPeriodCondition(dateFilter, v.DateFrom, v.DateTo, srv::SettlementPaymentPeriod::Period));
    else if (o.docKind != 10)
        w.add(srv::MovementPeriodCondition(dateFilter, v.DateFrom, v.DateTo, o.beforePeriod, o.upToPeriodEnd));
    // Only the flag lifts the warehouse limit; an empty list of ids does not skip this step.
    if (!in.allWarehouses)
        w.add(srv::MovementWarehouseCondition(integerIds(in.warehouseIds)));
    w.add(kindCondition(o.docKind));

    // Taken after the last condition is added; the caller's own first condition counts too, while
    // joins and order do not.
    f.hasCondition = !w.isEmpty();
    if (journalOrder) {
        f.sql.orderBy = journalOrderList(o.order);
        // The line's own number comes last, so lines equal in the other keys keep a fixed order
        // from one query to the next. Order 4 thus sorts by document number and then by RECNO.
        f.sql.orderBy << QStringLiteral("scl_move.RECNO");
    }
    return f;
}

} // namespace tvrx
