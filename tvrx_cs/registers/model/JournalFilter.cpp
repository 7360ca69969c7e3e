#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "server/period/SettlementItems.h"
#include "server/period/SettlementParams.h"

#include "tvrx_cs/catalogue/model/FilterVidOper.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include "platform/base/Errors.h"

namespace tvrx {

int &JournalFilterSkipOrg()
{
    static int skip = -1;
    return skip;
}

const QSet<QString> &JournalGoodsColumns()
{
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
    static const QSet<QString> columns{QStringLiteral("L_CP1_PLAT"), QStringLiteral("CONTRLDATE"),
                                       QStringLiteral("ORGANIZNKL"), QStringLiteral("CHERZ_KOGO")};
    return columns;
}

namespace {

bool journalChecked(const IFilterMenu &menu, const char *item)
{
    return menu.IsChecked(QLatin1String(item));
}

bool journalAnyChecked(const IFilterMenu &menu, std::initializer_list<const char *> items)
{
    for (const char *item : items)
        if (journalChecked(menu, item))
            return true;
    return false;
}

bool anyVisible(const QSet<QString> &visible, const QSet<QString> &columns)
{
    return visible.intersects(columns);
}

SqlCondition kindCondition(int docKind)
{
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

SqlCondition journalFromText(const QString &text, const mrl::db::Params &params)
{
    return text.trimmed().isEmpty() ? SqlCondition() : SqlCondition::text(text.trimmed(), params);
}

// Puts the organisation switch back whatever way the build ends.
struct SkipOrgReset {
    ~SkipOrgReset() { JournalFilterSkipOrg() = -1; }
};

} // namespace

SqlCondition AddGoodsGroupFilter(const IFilterMenu &menu, const TOtborValues &v)
{
    if (!journalChecked(menu, "Npgr"))
        return {};
    return srv::GoodsGroupsCondition(GoodsGroupsOf(v), v.GroupLevel);
}

QStringList GoodsGroupsOf(const TOtborValues &v)
{
    QStringList groups;
    for (int i = 0; i < MaxFilterGroups && !v.GroupList[i].isEmpty(); ++i)
        groups << v.GroupList[i];
    return groups;
}

SqlCondition GoodsCatalogueCondition(const IFilterMenu &menu, const TOtborValues &v, const QString &prefix)
{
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
    if (menu.IsChecked(QStringLiteral("notbnazntov"))) {
        const SqlCondition purpose = TypedTextCondition(QStringLiteral("scl_artc.TIP_TOVR"), v.Purpose, v.PurposeExact,
                                                        prefix + QStringLiteral("purpose"));
        w.add(v.PurposeExcept ? SqlCondition::anyOf({SqlCondition::negate(purpose),
                                                     SqlCondition::text(QStringLiteral("scl_artc.TIP_TOVR IS NULL"))})
                              : purpose);
    }
    return w;
}

TJournalFilter BuildJournalFilterSQL(const TJournalFilterInputs &in, const TJournalFilterOptions &o)
{
    const SkipOrgReset reset;
    if (!in.menu || !in.values || !in.dialect)
        throw mrl::InternalError(QStringLiteral("Фильтру журнала не заданы отборы"));
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    const mrl::db::Dialect &dialect = *in.dialect;
    const bool skipOrg = JournalFilterSkipOrg() == 17;
    const bool journalOrder = o.order >= 0 && o.order <= 4;
    auto checked = [&menu](const char *item) { return journalChecked(menu, item); };
    auto allowed = [&in](const char *f) { return !in.allowed || in.allowed(QLatin1String(f)); };

    TJournalFilter f;
    SqlCondition &w = f.sql.where;
    w.add(o.first);

    // Goods join.
    f.goodsJoin = !o.callerJoinsGoods
        && (journalAnyChecked(menu, {"N44", "Npgr", "NPostav", "notbnazntov"}) || ((o.order == 254 || o.order == 255) && o.goodsJoined)
            || (journalOrder && anyVisible(in.visibleColumns, JournalGoodsColumns())));
    if (f.goodsJoin)
        f.sql.addJoin(QStringLiteral(" JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC"
                                     " AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD"));
    // Document join.
    f.docJoin = journalAnyChecked(menu, {"N41", "NDOPINF", "NSaler", "NDATOTGR", "NDatOTDEL", "Nkontrdate", "NCorrdate",
                                         "NcreateDate", "NCorCrDate"})
        || (o.goodsKindFilter && checked("notbvidtov")) || (!skipOrg && (checked("nmyorg") || checked("N38")))
        || (o.order == 255 && o.docJoined) || (journalOrder && anyVisible(in.visibleColumns, JournalDocColumns()));
    if (f.docJoin)
        f.sql.addJoin(QStringLiteral(" JOIN SCL_NAKL scl_nakl ON scl_move.UNICUM_NUM = scl_nakl.UNICUM_NUM"));

    if (checked("NFolderOrg")) {
        mrl::db::Params p;
        const QString text = BuildCrmGroupFilter(QStringLiteral("scl_move.ORG_PREDM"), v, dialect, p);
        w.add(journalFromText(text, p));
    }
    f.partnerJoin = journalAnyChecked(menu, {"NGORODBANK", "NTipOrg", "NTipPart", "NVidDeat"});
    if (f.partnerJoin) {
        f.sql.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON scl_move.ORG_PREDM = _partner.N_USER"));
        if (checked("NTipOrg"))
            w.add(srv::OrgTypeCondition(v.OrgType));
        AddMenuFilterCondition({QStringLiteral("NTipPart"), checked("NTipPart")}, v, w, QStringLiteral("_partner.CP_2"));
        AddMenuFilterCondition({QStringLiteral("NVidDeat"), checked("NVidDeat")}, v, w, QStringLiteral("_partner.CP_1"));
        AddMenuFilterCondition({QStringLiteral("NGORODBANK"), checked("NGORODBANK")}, v, w,
                               QStringLiteral("_partner.TOWNB_USER"));
    }
    if (checked("N40"))
        w.add(srv::SumRangeCondition(QStringLiteral("scl_move.SUM_PREDM"), v.SumFrom, v.SumTo));
    if (checked("N38") && !skipOrg)
        w.add(OrganisationCondition(v, QStringLiteral("scl_move.ORG_PREDM"), QStringLiteral("scl_nakl.ORGANIZNKL")));
    AddMenuFilterCondition({QStringLiteral("N39"), checked("N39")}, v, w, QStringLiteral("scl_move.CONTRACT_N"));
    AddMenuFilterCondition({QStringLiteral("Nvidoper"), checked("Nvidoper")}, v, w, QStringLiteral("scl_move.VID_DOC"));
    if (checked("NVidOperLst")) {
        QString text, connector, description;
        mrl::db::Params p;
        BuildVidOperFilter(dialect, text, p, QStringLiteral("scl_move"), connector, description, 0);
        w.add(journalFromText(text, p));
    }
    if (checked("N41"))
        w.add(TypedTextCondition(QStringLiteral("scl_nakl.L_CP1_PLAT"), v.InfoSource, v.InfoSourceExact, QStringLiteral("SL_INF")));
    if (checked("NDOPINF"))
        w.add(TypedTextCondition(QStringLiteral("scl_nakl.L_CP2_PLAT"), v.ExtraInfo, v.ExtraInfoExact,
                                 QStringLiteral("seldopinf")));
    if (checked("nmyorg") && !skipOrg)
        w.add(SqlCondition::equals(QStringLiteral("scl_nakl.MY_ORGANIZ"), v.MyOrgName, QStringLiteral("SL_MYORG")));
    if (checked("Nkontrdate"))
        w.add(o.controlDateBefore
                  ? SqlCondition::text(QStringLiteral("scl_nakl.CONTRLDATE < :CFST"),
                                       {{QStringLiteral("CFST"), StartOfDay(v.ControlDateFrom)}})
                  : DayRangeCondition(QStringLiteral("scl_nakl.CONTRLDATE"), v.ControlDateFrom, v.ControlDateTo,
                                      QStringLiteral("CFST"), QStringLiteral("CLST")));
    if (checked("NDATOTGR"))
        w.add(v.ShipDateEmpty ? SqlCondition::text(QStringLiteral("scl_nakl.OTGRDATE IS NULL"))
                              : DayRangeCondition(QStringLiteral("scl_nakl.OTGRDATE"), v.ShipDateFrom, v.ShipDateTo,
                                                  QStringLiteral("CFSTOTGR"), QStringLiteral("CLSTOTGR")));
    if (checked("NDatOTDEL"))
        w.add(v.DeptDateEmpty ? SqlCondition::text(QStringLiteral("scl_nakl.OTDELDATE IS NULL"))
                              : DayRangeCondition(QStringLiteral("scl_nakl.OTDELDATE"), v.DeptDateFrom, v.DeptDateTo,
                                                  QStringLiteral("CFSTOTDEL"), QStringLiteral("CLSTOTDEL")));
    if (checked("NCorrdate"))
        w.add(DayRangeCondition(QStringLiteral("scl_nakl.CORRDATE"), v.CorrDateFrom, v.CorrDateTo, QStringLiteral("CorFST"),
                                QStringLiteral("CorLST")));
    if (checked("NCorCrDate"))
        w.add(SqlCondition::anyOf({DayRangeCondition(QStringLiteral("scl_nakl.CORRDATE"), v.CorrOrCreateFrom,
                                                     v.CorrOrCreateTo, QStringLiteral("CorCrFST"), QStringLiteral("CorCrLST")),
                                   DayRangeCondition(QStringLiteral("scl_nakl.CREATEDATE"), v.CorrOrCreateFrom,
                                                     v.CorrOrCreateTo, QStringLiteral("CorCrFST"), QStringLiteral("CorCrLST"))}));
    if (checked("NcreateDate"))
        w.add(DayRangeCondition(QStringLiteral("scl_nakl.CREATEDATE"), v.CreateDateFrom, v.CreateDateTo,
                                QStringLiteral("CrFST"), QStringLiteral("CrLST")));
    if (checked("NSaler"))
        w.add(TypedTextCondition(QStringLiteral("scl_nakl.FAMILY"), v.Seller, v.SellerExact, QStringLiteral("SL_FAMILY")));

    // Goods.
    if (o.docKind == 6 || checked("N43"))
        w.add(srv::ArticleCondition(QStringLiteral("scl_move.NAME_PREDM"), {v.Article, v.ArticleExact, v.ArticlePrefix},
                                    QStringLiteral("SL_TOVAR")));
    if (checked("NSelPartia")) {
        const QString lot = v.Lot.trimmed();
        w.add(lot.isEmpty() ? SqlCondition::text(QStringLiteral("COALESCE(scl_move.PARTIA, '') = ''"))
                            : TypedTextCondition(QStringLiteral("scl_move.PARTIA"), lot, v.LotExact, QStringLiteral("sl_partia")));
    }
    if (checked("NSelSrokGodn"))
        w.add(DayRangeCondition(QStringLiteral("scl_move.SROK"), v.ExpiryFrom, v.ExpiryTo, QStringLiteral("FstGodn"),
                                QStringLiteral("LstGodn")));
    if (checked("N44"))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.NGROUP_TVR"), v.GoodsGroup, v.GoodsGroupExact,
                                 QStringLiteral("sl_grtovar")));
    w.add(AddGoodsGroupFilter(menu, v));
    if (checked("NPostav"))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.DOP2_ARTIC"), v.Supplier, v.SupplierExact,
                                 QStringLiteral("sl_postav")));
    if (checked("notbnazntov")) {
        const SqlCondition purpose = TypedTextCondition(QStringLiteral("scl_artc.TIP_TOVR"), v.Purpose, v.PurposeExact,
                                                        QStringLiteral("sl_nazntov"));
        // Articles without a purpose pass a negated purpose.
        w.add(v.PurposeExcept ? SqlCondition::anyOf({SqlCondition::negate(purpose),
                                                     SqlCondition::text(QStringLiteral("scl_artc.TIP_TOVR IS NULL"))})
                              : purpose);
    }
    if (o.goodsKindFilter && checked("notbvidtov")) {
        const QString kind = SqlCondition::nullAsEmpty(QStringLiteral("scl_nakl.NAME_TVR"));
        const SqlCondition c = v.GoodsKindExact ? TypedTextCondition(kind, v.GoodsKind, true, QStringLiteral("SelVidTov"))
            : v.GoodsKindPrefix
            ? SqlCondition::text(QStringLiteral("upper(substr(%1, 1, %2)) = upper(:SelVidTov)").arg(kind).arg(v.GoodsKind.size()),
                                 {{QStringLiteral("SelVidTov"), v.GoodsKind}})
            : SqlCondition::contains(kind, v.GoodsKind, QStringLiteral("SelVidTov"), kFilterAnyChar);
        w.add(v.GoodsKindExcept ? SqlCondition::negate(c) : c);
    }

    // Payment, return, accounting and marks of the lines.
    bool accounted = checked("N86"), unaccounted = checked("N87");
    if (srv::AccountedLinesForced(o.docKind, allowed)) {
        accounted = true;
        unaccounted = false;
    }
    const bool anyAccounted = accounted || unaccounted || o.accounted != TAccountedQuick::All;
    w.add(srv::LineMarkConditions(checked, anyAccounted ? int(accounted || o.accounted == TAccountedQuick::Accounted) : -1));

    // The period; a date filter is set while "Снять отбор по дате" is enabled.
    const bool dateFilter = menu.IsEnabled(QStringLiteral("N66"));
    if (o.paymentDates)
        w.add(srv::PaymentPeriodCondition(dateFilter, v.DateFrom, v.DateTo, srv::SettlementPaymentPeriod::Period));
    else if (o.docKind != 10)
        w.add(srv::MovementPeriodCondition(dateFilter, v.DateFrom, v.DateTo, o.beforePeriod, o.upToPeriodEnd));
    if (!in.allWarehouses)
        w.add(srv::MovementWarehouseCondition(integerIds(in.warehouseIds)));
    w.add(kindCondition(o.docKind));

    f.hasCondition = !w.isEmpty();
    if (journalOrder) {
        f.sql.orderBy = journalOrderList(o.order);
        f.sql.orderBy << QStringLiteral("scl_move.RECNO");
    }
    return f;
}

} // namespace tvrx
