/*
 * Turns the filter menu, the typed filter values, the quick filters and the user's rights into one
 * SqlFilter of joins, a condition with bound parameters and an order. BuildDocRegisterFilterSQL
 * settles the document kind first, then narrows the condition step by step with the small helpers
 * above it, and adds a join only when an item that needs one is on. The conditions name the header
 * table by the alias scl_nakl, so the caller's FROM part must use it too. The quick filters and
 * the one-shot OtborBeforeStart flag live in a process-wide state object, and building a filter
 * can clear that flag.
 */
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "tvrx_cs/catalogue/model/FilterVidOper.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"

#include <QDateTime>
#include <QVariantMap>

namespace tvrx {

using mrl::db::SqlFilter;

// The object is created at the first call and lives until the program ends. It is handed out by
// reference, so whatever one caller writes affects every filter built afterwards.
TDocRegisterState &DocRegisterState()
{
    static TDocRegisterState state;
    return state;
}

void ResetRegisterQuickFilters()
{
    // Assigning a fresh object also sets both payment dates to today again, which matters when the
    // program has run past midnight. Only the quick filters are reset: the sort order, the current
    // document and OtborBeforeStart keep their values.
    DocRegisterState().quick = TRegisterQuickFilters();
}

// An empty result is a valid answer: the builder reads it as "no kind condition", which is how
// kinds 0 and 10 come to cover all documents. Kind 22 has no letter here, since the builder
// changes it to 2 before asking.
QString DocKindLetter(int docKind)
{
    switch (docKind) {
    case 1: return QStringLiteral("Р");
    case 2: return QStringLiteral("С");
    case 3: return QStringLiteral("П");
    case 4: return QStringLiteral("Б");
    default: return {};
    }
}

namespace {

// The menu pointer is used without a test, so this may run only after the builder has checked its
// inputs. Item names pass through Latin-1 and must therefore stay free of Cyrillic letters.
bool checked(const TDocFilterInputs &in, const char *item)
{
    return in.menu->IsChecked(QLatin1String(item));
}

SqlCondition boolEquals(const QString &column, bool value, const QString &param)
{
    return SqlCondition::equals(column, value, param);
}

// A two-item switch pair: the condition of the checked one, if any.
void addPair(const TDocFilterInputs &in, SqlCondition &where, const char *onItem, const char *offItem,
             const QString &column, const QString &param)
{
    // With both items checked the first one wins, and with neither checked no condition is added.
    // At most one branch runs, so both can use the same parameter name.
    if (checked(in, onItem))
        where.add(boolEquals(column, true, param));
    else if (checked(in, offItem))
        where.add(boolEquals(column, false, param));
}

// The warehouse condition; documents whose header names no warehouse
// follow "ManyDoc" by their lines. Those are picked by a sub-query over the
// headers that does not depend on the listed row, so the engine reads the
// lines of the few headerless documents once instead of testing every row,
// and finds those headers by the warehouse index rather than a scan; the
// listed ones are then found by their keys beside the chosen warehouses'.
SqlCondition warehouseCondition(const TDocFilterInputs &in, const QString &heads, const QString &lines)
{
    const QVariantList ids = integerIds(in.warehouseIds);
    const SqlCondition header = SqlCondition::in(QStringLiteral("scl_nakl.ID_SCLAD"), ids, QStringLiteral("sclad"));
    // Any value other than 1 and 2 leaves the header test alone, and a NULL warehouse never
    // satisfies it, so such documents drop out of the list.
    if (in.manyDoc != 1 && in.manyDoc != 2)
        return header;
    // This list has its own parameter prefix because it stands in the same statement as the
    // header's list, and a shared name would let one overwrite the other. It is rendered at once,
    // since its text goes inside a hand-written sub-query, and its parameters travel along in
    // params.
    const SqlCondition lineIn = SqlCondition::in(QStringLiteral("b.ID_SCLAD"), ids, QStringLiteral("sclad_m"));
    mrl::db::Params params;
    const QString lineText = lineIn.render(*in.dialect, params);
    const QString sub = QStringLiteral("SELECT 1 FROM %1 b WHERE b.UNICUM_NUM = h.UNICUM_NUM AND ").arg(lines);
    // Mode 1 looks for a line outside the chosen warehouses and rejects the document if there is
    // one; mode 2 wants at least one line inside. With warehouses 1 and 2 chosen, a document with
    // lines in 1 and 3 fails mode 1 but passes mode 2. A document without lines passes mode 1 and
    // fails mode 2.
    const QString exists = in.manyDoc == 1
        ? QStringLiteral("NOT EXISTS(%1NOT (%2))").arg(sub, lineText)
        : QStringLiteral("EXISTS(%1%2)").arg(sub, lineText);
    // NULL and -1 both count as "no warehouse" in the header. The inner alias h keeps this
    // sub-query apart from the listed row, which is matched only by its key.
    const QString headerless = in.dialect->inSelect(
        QStringLiteral("scl_nakl.UNICUM_NUM"),
        QStringLiteral("SELECT h.UNICUM_NUM FROM %1 h WHERE (h.ID_SCLAD IS NULL OR h.ID_SCLAD = -1) AND %2").arg(heads, exists));
    return SqlCondition::anyOf({header, SqlCondition::text(headerless, params)});
}

SqlCondition goodsCondition(const TOtborValues &v, const QString &lines)
{
    // An exact match takes precedence over a prefix, and without either the code may stand
    // anywhere in the name. The prefix is compared by equality: "AB1" gives substr(m.NAME_PREDM,
    // 1, 3) = 'AB1', so a percent sign or underscore in the code is an ordinary character. Only
    // the LIKE branch has to escape them, and its pattern needs the matching likeEscape() clause.
    const QString code = v.Article.trimmed();
    QString test;
    if (v.ArticleExact)
        test = QStringLiteral("m.NAME_PREDM = :SL_TOVAR");
    else if (v.ArticlePrefix)
        test = QStringLiteral("substr(m.NAME_PREDM, 1, %1) = :SL_TOVAR").arg(code.size());
    else
        return SqlCondition::text(QStringLiteral("EXISTS(SELECT 1 FROM %1 m WHERE m.UNICUM_NUM = scl_nakl.UNICUM_NUM "
                                                 "AND m.NAME_PREDM LIKE :SL_TOVAR%2)")
                                      .arg(lines, SqlCondition::likeEscape()),
                                  {{QStringLiteral("SL_TOVAR"),
                                    QLatin1Char('%') + SqlCondition::escapeLike(code) + QLatin1Char('%')}});
    return SqlCondition::text(
        QStringLiteral("EXISTS(SELECT 1 FROM %1 m WHERE m.UNICUM_NUM = scl_nakl.UNICUM_NUM AND %2)").arg(lines, test),
        {{QStringLiteral("SL_TOVAR"), code}});
}

QStringList orderList(int order)
{
    // Order 4 names INDEX_USER without a table, so the statement using it must supply a column of
    // that name. Numbers without a case of their own, 0 included, sort by date and number.
    switch (order) {
    case 1: return {QStringLiteral("scl_nakl.N_PLAT_POR")};
    case 2: return {QStringLiteral("scl_nakl.ORGANIZNKL"), QStringLiteral("scl_nakl.DATE_P_POR")};
    case 3: return {QStringLiteral("scl_nakl.SCH_DATE")};
    case 4: return {QStringLiteral("INDEX_USER")};
    case 5: return {QStringLiteral("scl_nakl.N_ZD_NAKL")};
    case 10: return {QStringLiteral("scl_nakl.BRIEFORG")};
    case 11: return {QStringLiteral("scl_nakl.TYPE_DOC"), QStringLiteral("scl_nakl.DATE_P_POR"),
                     QStringLiteral("scl_nakl.N_PLAT_POR")};
    default: return {QStringLiteral("scl_nakl.DATE_P_POR"), QStringLiteral("scl_nakl.N_PLAT_POR")};
    }
}

// A condition handed over as text with its parameters (the shared filter
// builders write text).
SqlCondition fromText(const QString &text, const mrl::db::Params &params)
{
    // Blank text becomes an empty condition and its parameters are dropped with it, so a shared
    // builder that has nothing to restrict adds nothing to the statement.
    return text.trimmed().isEmpty() ? SqlCondition() : SqlCondition::text(text.trimmed(), params);
}

} // namespace

// Two builds with equal inputs can give different filters, because the first may use up
// OtborBeforeStart. A caller that needs the same restriction for several statements should build
// once and reuse the result.
SqlFilter BuildDocRegisterFilterSQL(const TDocFilterInputs &in, int docKind, int order, const SqlCondition &extra,
                                    bool archive)
{
    // The helpers use these three pointers without testing them, so they are checked here once.
    // The rights function may be null and is handled by the lambda below.
    if (!in.menu || !in.values || !in.dialect)
        throw mrl::InternalError(QStringLiteral("Фильтру документов не заданы отборы"));
    const TOtborValues &v = *in.values;
    TDocRegisterState &state = DocRegisterState();
    const TRegisterQuickFilters &q = state.quick;
    const QString heads = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
    const QString lines = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    const mrl::db::Dialect &dialect = *in.dialect;
    auto allowed = [&](const char *f) { return !in.allowed || in.allowed(QLatin1String(f)); };

    bool skipWarehouses = false;
    // The change to 2 has to come before every other test of docKind. Kind 22 thus gets the letter
    // "С", the template condition, the accounted-only right and the bill date rules, and differs
    // from 2 only in the warehouse condition.
    if (docKind == 22) {
        skipWarehouses = true;
        docKind = 2;
    }

    SqlFilter f;
    SqlCondition &w = f.where;
    w.add(extra);
    if (docKind < 5)
        w.add(in.templateCondition);
    if (checked(in, "NFolderOrg")) {
        mrl::db::Params p;
        const QString text = BuildCrmGroupFilter(QStringLiteral("scl_nakl.BRIEFORG"), v, dialect, p);
        w.add(fromText(text, p));
    }
    // The four items share one join, so _partner is added once however many are checked. It is an
    // inner join: documents whose BRIEFORG has no partner row disappear as soon as one of these
    // items is on.
    if (checked(in, "NGORODBANK") || checked(in, "NTipOrg") || checked(in, "NTipPart") || checked(in, "NVidDeat")) {
        f.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON scl_nakl.BRIEFORG = _partner.N_USER"));
        if (checked(in, "NTipOrg"))
            w.add(SqlCondition::equals(QStringLiteral("_partner.MY_ORGANIZ"), v.OrgType, QStringLiteral("SelTypeOrg")));
        AddMenuFilterCondition({QStringLiteral("NVidDeat"), checked(in, "NVidDeat")}, v, w, QStringLiteral("_partner.CP_1"));
        AddMenuFilterCondition({QStringLiteral("NTipPart"), checked(in, "NTipPart")}, v, w, QStringLiteral("_partner.CP_2"));
        AddMenuFilterCondition({QStringLiteral("NGORODBANK"), checked(in, "NGORODBANK")}, v, w,
                               QStringLiteral("_partner.TOWNB_USER"));
    }
    if (const QString letter = DocKindLetter(docKind); !letter.isEmpty())
        w.add(SqlCondition::equals(QStringLiteral("scl_nakl.TYPE_DOC"), letter, QStringLiteral("doc_kind")));
    if (checked(in, "N38"))
        w.add(OrganisationCondition(v, QStringLiteral("scl_nakl.BRIEFORG"), QStringLiteral("scl_nakl.ORGANIZNKL")));
    AddMenuFilterCondition({QStringLiteral("N39"), checked(in, "N39")}, v, w, QStringLiteral("scl_nakl.CONTR_POR"));
    if (checked(in, "NVidOperLst")) {
        // Only the text and its parameters are used; the connector and the description are there
        // because the call asks for them.
        QString text, connector, description;
        mrl::db::Params p;
        BuildVidOperFilter(dialect, text, p, QStringLiteral("scl_nakl"), connector, description, order);
        w.add(fromText(text, p));
    }
    AddMenuFilterCondition({QStringLiteral("Nvidoper"), checked(in, "Nvidoper")}, v, w, QStringLiteral("scl_nakl.VID_DOC"));
    // BETWEEN includes both ends. A document without a sum never matches, and nothing matches when
    // SumFrom is greater than SumTo.
    if (checked(in, "N40"))
        w.add(SqlCondition::text(QStringLiteral("scl_nakl.SUM_POR BETWEEN :SL_SUM1 AND :SL_SUM2"),
                                 {{QStringLiteral("SL_SUM1"), v.SumFrom}, {QStringLiteral("SL_SUM2"), v.SumTo}}));
    if (checked(in, "notbvidtov")) {
        // A NULL goods kind is read as empty text for the sake of the "except" switch below: NOT
        // applied to a comparison with NULL is still NULL, so documents without a goods kind would
        // be lost from the negated filter.
        const QString kind = SqlCondition::nullAsEmpty(QStringLiteral("scl_nakl.NAME_TVR"));
        SqlCondition c = v.GoodsKindExact ? SqlCondition::equals(kind, v.GoodsKind, QStringLiteral("SelVidTov"))
            : v.GoodsKindPrefix           ? SqlCondition::prefix(kind, v.GoodsKind, QStringLiteral("SelVidTov"))
                                          : SqlCondition::contains(kind, v.GoodsKind, QStringLiteral("SelVidTov"), kFilterAnyChar);
        w.add(v.GoodsKindExcept ? SqlCondition::negate(c) : c);
    }
    if (checked(in, "N41"))
        w.add(TypedTextCondition(QStringLiteral("scl_nakl.L_CP1_PLAT"), v.InfoSource, v.InfoSourceExact, QStringLiteral("SL_INF")));
    if (checked(in, "NDOPINF"))
        w.add(TypedTextCondition(QStringLiteral("scl_nakl.L_CP2_PLAT"), v.ExtraInfo, v.ExtraInfoExact, QStringLiteral("seldopinf")));
    if (checked(in, "nmyorg"))
        w.add(SqlCondition::equals(QStringLiteral("scl_nakl.MY_ORGANIZ"), v.MyOrgName, QStringLiteral("SL_MYORG")));
    if (checked(in, "Nkontrdate"))
        w.add(DayRangeCondition(QStringLiteral("scl_nakl.CONTRLDATE"), v.ControlDateFrom, v.ControlDateTo, QStringLiteral("CFST"),
                       QStringLiteral("CLST")));
    // The "empty" switch replaces the range, since a missing date can only be found by IS NULL and
    // never falls inside a range. The department date below works the same way.
    if (checked(in, "NDATOTGR"))
        w.add(v.ShipDateEmpty ? SqlCondition::text(QStringLiteral("scl_nakl.OTGRDATE IS NULL"))
                              : DayRangeCondition(QStringLiteral("scl_nakl.OTGRDATE"), v.ShipDateFrom, v.ShipDateTo,
                                         QStringLiteral("CFSTOTGR"), QStringLiteral("CLSTOTGR")));
    if (checked(in, "NDatOTDEL"))
        w.add(v.DeptDateEmpty ? SqlCondition::text(QStringLiteral("scl_nakl.OTDELDATE IS NULL"))
                              : DayRangeCondition(QStringLiteral("scl_nakl.OTDELDATE"), v.DeptDateFrom, v.DeptDateTo,
                                         QStringLiteral("CFSTOTDEL"), QStringLiteral("CLSTOTDEL")));

    // The register's quick filters.
    if (q.OtbNPlat0)
        w.add(SqlCondition::text(QStringLiteral("scl_nakl.N_PLAT_POR <> 0")));
    if (!q.OtbWhoCorr.trimmed().isEmpty())
        w.add(SqlCondition::equals(QStringLiteral("scl_nakl.WHO_CORR"), q.OtbWhoCorr, QStringLiteral("WHO_CORR_11")));
    if (!q.OtbBuhSchetPl.trimmed().isEmpty())
        w.add(SqlCondition::equals(QStringLiteral("scl_nakl.BUHSCHETPL"), q.OtbBuhSchetPl,
                                   QStringLiteral("NBUHSCHETPL_otb")));
    if (!q.OtbDgNumberText.trimmed().isEmpty()) {
        // The filter joins the contract links itself, so every caller can use it.
        f.addJoin(QStringLiteral(" JOIN CRM_DOGOVOR_SCLDOC ON scl_nakl.CREATEDATE = CRM_DOGOVOR_SCLDOC.DS_CREATEDATE"
                                 " AND scl_nakl.FAMILY = CRM_DOGOVOR_SCLDOC.DS_FAMILY"
                                 " AND CRM_DOGOVOR_SCLDOC.DS_TYPE = %1")
                      .arg(archive ? 2 : 1));
        // The chosen contract's text only switches this filter on; the comparison uses its number
        // and add-number.
        w.add(SqlCondition::equals(QStringLiteral("CRM_DOGOVOR_SCLDOC.DS_DG_NUMBER"), q.OtbDgNumber,
                                   QStringLiteral("DS_DG_NUMBER")));
        w.add(SqlCondition::contains(SqlCondition::nullAsEmpty(QStringLiteral("CRM_DOGOVOR_SCLDOC.DS_DG_DOPNUMBER")),
                                     q.OtbDgDopNumber, QStringLiteral("DS_DG_DOPNUMBER")));
    }
    if (q.OtbDatOpl) {
        if (q.OtbDatOplFrom != q.OtbDatOplTo)
            w.add(DayRangeCondition(QStringLiteral("scl_nakl.OPLTDATE"), q.OtbDatOplFrom, q.OtbDatOplTo,
                           QStringLiteral("OPLTDATE_otb1"), QStringLiteral("OPLTDATE_otb2")));
        else
            w.add(DayRangeCondition(QStringLiteral("scl_nakl.OPLTDATE"), q.OtbDatOplFrom, q.OtbDatOplFrom,
                           QStringLiteral("OPLTDATE_otb"), QStringLiteral("OPLTDATE_otb_end")));
    }
    // The number is cast to text and joined with the add-number, with NULLs replaced so that the
    // whole does not become NULL. Number 125 with add-number "A" gives "125A", which the typed
    // texts "12" and "125A" both find. An empty typed text gives the pattern "%", which lets every
    // document through.
    if (q.OtbNumDoc) {
        // Number and add-number written together begin with the typed text.
        const QString number = dialect.concat({QStringLiteral("CAST(COALESCE(scl_nakl.N_PLAT_POR, 0) AS VARCHAR(12))"),
                                               SqlCondition::nullAsEmpty(QStringLiteral("scl_nakl.DOPN_SCHET"))});
        w.add(SqlCondition::text(QStringLiteral("%1 LIKE :num_doc%2").arg(number, SqlCondition::likeEscape()),
                                 {{QStringLiteral("num_doc"), SqlCondition::escapeLike(q.OtbNumDocText) + QLatin1Char('%')}}));
    }

    AddRecordDateConditions(w, QStringLiteral("scl_nakl"),
                            {checked(in, "NCorrdate"), checked(in, "NcreateDate"), checked(in, "NCorCrDate")}, v);
    if (checked(in, "NSaler"))
        w.add(TypedTextCondition(QStringLiteral("scl_nakl.FAMILY"), v.Seller, v.SellerExact, QStringLiteral("SL_FAMILY")));

    // Payment state.
    addPair(in, w, "N80", "N81", QStringLiteral("scl_nakl.OPLATA_SCH"), QStringLiteral("SL_OPL"));
    // This and the next two items combine the same two flags: partly paid means CHAST_OPLT set and
    // OPLATA_SCH not set, wholly unpaid means neither is set, and nOplPart accepts either one. A
    // document with both flags set passes only the last.
    if (checked(in, "Nchastopl"))
        w.add(SqlCondition::allOf({boolEquals(QStringLiteral("scl_nakl.CHAST_OPLT"), true, QStringLiteral("sl_chast")),
                                   boolEquals(QStringLiteral("scl_nakl.OPLATA_SCH"), false, QStringLiteral("sl_opl_sch"))}));
    if (checked(in, "nFullNeopl"))
        w.add(SqlCondition::allOf({boolEquals(QStringLiteral("scl_nakl.CHAST_OPLT"), false, QStringLiteral("sl_chast")),
                                   boolEquals(QStringLiteral("scl_nakl.OPLATA_SCH"), false, QStringLiteral("sl_opl_sch"))}));
    if (checked(in, "nOplPart"))
        w.add(SqlCondition::anyOf({boolEquals(QStringLiteral("scl_nakl.CHAST_OPLT"), true, QStringLiteral("sl_chast")),
                                   boolEquals(QStringLiteral("scl_nakl.OPLATA_SCH"), true, QStringLiteral("sl_opl_sch"))}));
    addPair(in, w, "N83", "N84", QStringLiteral("scl_nakl.VOZVRAT_PR"), QStringLiteral("SL_VOZVR"));

    // Accounted documents; some users see only those on some tabs.
    bool accounted = checked(in, "N86"), unaccounted = checked(in, "N87");
    // It is the absence of a right that forces the restriction. The mixed list of kind 0 needs all
    // three: a user lacking only N86_only_uch_sch is restricted on kinds 2 and 0 but not on 1 and
    // 3. Kinds 4 and 10 are not restricted here.
    const bool forced = (docKind == 1 && !allowed("N86_only_uch_rsh")) || (docKind == 2 && !allowed("N86_only_uch_sch"))
        || (docKind == 3 && !allowed("N86_only_uch_prh"))
        || (docKind == 0 && (!allowed("N86_only_uch_rsh") || !allowed("N86_only_uch_sch") || !allowed("N86_only_uch_prh")));
    // The forced state overrides the menu, so checking N87 cannot bring unaccounted documents back
    // into view.
    if (forced) {
        accounted = true;
        unaccounted = false;
    }
    if (accounted || unaccounted)
        w.add(boolEquals(QStringLiteral("scl_nakl.STND_UCHET"), accounted, QStringLiteral("SL_UCHIT")));

    // NOtm wins when both are checked. The unmarked case also accepts NULL, because an equality
    // with false would miss documents whose mark was never set.
    if (checked(in, "NOtm"))
        w.add(boolEquals(QStringLiteral("scl_nakl.OTMETKA"), true, QStringLiteral("SL_OTMETKA")));
    else if (checked(in, "NotOtm"))
        w.add(SqlCondition::anyOf({boolEquals(QStringLiteral("scl_nakl.OTMETKA"), false, QStringLiteral("SL_OTMETKA")),
                                   SqlCondition::text(QStringLiteral("scl_nakl.OTMETKA IS NULL"))}));
    addPair(in, w, "N89", "N90", QStringLiteral("scl_nakl.NOT_NAL"), QStringLiteral("SL_NAL"));
    addPair(in, w, "N92", "N93", QStringLiteral("scl_nakl.VALUTROUBL"), QStringLiteral("SL_VALUT"));

    // Document dates; the date filter is on while "Снять отбор по дате" is enabled.
    if (!(docKind == 2 && in.allBills)) {
        const bool dateFilter = in.menu->IsEnabled(QStringLiteral("N66"));
        // The comparison is strict, so the DateFrom day belongs to the ordinary range and not to
        // the documents before it. The flag is cleared straight after use, so a report must set it
        // just before its own build; another build in between would consume it.
        if (dateFilter && state.OtborBeforeStart) {
            w.add(SqlCondition::text(QStringLiteral("scl_nakl.DATE_P_POR < :FST"), {{QStringLiteral("FST"), StartOfDay(v.DateFrom)}}));
            state.OtborBeforeStart = false;
        } else if (dateFilter) {
            w.add(DayRangeCondition(QStringLiteral("scl_nakl.DATE_P_POR"), v.DateFrom, v.DateTo, QStringLiteral("FST"),
                           QStringLiteral("LST")));
        } else if (state.OtborBeforeStart) {
            // With the date filter off there is no period for documents to precede, so the report
            // gets an empty list instead of all documents.
            w.add(SqlCondition::text(QStringLiteral("1=2")));
            state.OtborBeforeStart = false;
        }
    }
    // Documents dated on the closing day itself stay visible. Bills are exempt: kind 2 skips the
    // test, and in the mixed list of kind 0 they are let through by their letter. Kind 10 gets the
    // plain date test for all its documents.
    if (in.closedPeriod.isValid() && docKind != 2 && !allowed("ViewClosePeriodNakl")) {
        const QVariantMap p{{QStringLiteral("CLOSEDATE"), StartOfDay(in.closedPeriod)}};
        if (docKind == 0)
            w.add(SqlCondition::text(QStringLiteral("scl_nakl.DATE_P_POR >= :CLOSEDATE OR scl_nakl.TYPE_DOC = 'С'"), p));
        else
            w.add(SqlCondition::text(QStringLiteral("scl_nakl.DATE_P_POR >= :CLOSEDATE"), p));
    }
    if (!skipWarehouses && !in.allWarehouses)
        w.add(warehouseCondition(in, heads, lines));
    if (checked(in, "N43") && !in.oldGoodsMode)
        w.add(goodsCondition(v, lines));

    if (order != 255) {
        f.orderBy = orderList(order);
        // The document key comes last as a tie-breaker, so documents with equal date and number
        // keep the same order from one reopening to the next.
        f.orderBy << QStringLiteral("scl_nakl.UNICUM_NUM");
    }
    return f;
}

} // namespace tvrx
