/*
 * Turns a loosely typed map of filter items into checked values and those values into SQL
 * conditions and joins. SettlementFilterItemsOf admits items listed in the PlainItemForms table
 * and refuses wrong types, lengths and ranges; PlainFilterItemsMap writes them back in the same
 * shape. The Add... functions then pick the items that are set and hand them to the small
 * ...Condition builders, once for goods lines (scl_move) and once for payments (scl_plat). The
 * builders put fixed table aliases such as scl_nakl, scl_artc and _partner into the text, so the
 * query must already contain or join those tables under the same names.
 */
#include "server/period/SettlementItems.h"

#include "server/FilterText.h"
#include "server/ParamDates.h"

#include "platform/base/Errors.h"
#include "platform/db/DayRange.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"

#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace srv {

// The mode picks the tests: 0 is the code alone, 3 the name alone, 1 either of the two, and 2 both
// together. Mode 1 on code AB and name Alpha therefore accepts a row with the code AB under
// another name, while mode 2 refuses it.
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
    // In modes 0 and 3 one of the two conditions is still default-built here, so this step counts
    // on an empty condition adding no restriction.
    return SqlCondition::allOf({shortName, fullName});
}

// Partners are tested by code alone, so a name-only item (mode 3) gives no condition. In mode 1
// the name alternative is not offered here, unlike in OrganisationCondition.
SqlCondition PartnerCodeCondition(const OrganisationItem &item)
{
    if (item.mode == 3)
        return {};
    return TypedMatchCondition(QStringLiteral("_partner.N_USER"), item.code, item.exact, item.prefix,
                               QStringLiteral("sl_org"));
}

// Exact wins over prefix, and with neither flag the code may stand anywhere in the column. The
// text is trimmed first; SettlementFilterItemsOf trims the same way when it looks up an exact
// article, so both work with the same code.
SqlCondition ArticleCondition(const QString &column, const TextItem &item, const QString &param)
{
    const QString code = item.text.trimmed();
    if (item.exact)
        return SqlCondition::equals(column, code, param);
    if (item.prefix)
        return SqlCondition::prefix(column, code, param);
    return SqlCondition::contains(column, code, param);
}

SqlCondition ReferenceCondition(const QString &column, const TextItem &item, const QString &param)
{
    // NULL is turned into an empty string before the test. Without that, negating a comparison
    // with NULL would again give NULL, and rows without a value would drop out of an "except"
    // filter.
    const QString expr = SqlCondition::nullAsEmpty(column);
    const SqlCondition test = item.exact    ? SqlCondition::equals(expr, item.text, param)
                              : item.prefix ? SqlCondition::prefix(expr, item.text, param)
                                            : SqlCondition::contains(expr, item.text, param, FilterAnyChar);
    // The negation wraps the finished test, so "except" combines with the exact, prefix and
    // contains forms alike.
    return item.except ? SqlCondition::negate(test) : test;
}

// The column is compared as it is, without turning NULL into an empty string, which is why the
// negated form needs its own IS NULL branch.
SqlCondition PurposeCondition(const TextItem &item, const QString &param)
{
    const SqlCondition purpose = TypedTextCondition(QStringLiteral("scl_artc.TIP_TOVR"), item.text, item.exact, param);
    // Articles without a purpose pass a negated purpose.
    return item.except ? SqlCondition::anyOf({SqlCondition::negate(purpose),
                                              SqlCondition::text(QStringLiteral("scl_artc.TIP_TOVR IS NULL"))})
                       : purpose;
}

// Follows the same scheme as ReferenceCondition, with NULL read as empty so that "except" keeps
// documents without a goods kind. The exact and prefix forms go through the Typed... builders
// instead of a direct comparison. The query must contain scl_nakl.
SqlCondition GoodsKindCondition(const TextItem &item)
{
    const QString kind = SqlCondition::nullAsEmpty(QStringLiteral("scl_nakl.NAME_TVR"));
    const QString param = QStringLiteral("SelVidTov");
    const SqlCondition c = item.exact    ? TypedTextCondition(kind, item.text, true, param)
                           : item.prefix ? TypedPrefixCondition(kind, item.text, param)
                                         : SqlCondition::contains(kind, item.text, param, FilterAnyChar);
    return item.except ? SqlCondition::negate(c) : c;
}

// A blank lot is a real request here: it finds lines whose lot is NULL or empty, not lines of
// whatever lot. Callers must therefore test that the item is present before calling, as
// AddLineItemConditions does.
SqlCondition LotCondition(const TextItem &item)
{
    const QString lot = item.text.trimmed();
    return lot.isEmpty() ? SqlCondition::text(QStringLiteral("COALESCE(scl_move.PARTIA, '') = ''"))
                         : TypedTextCondition(QStringLiteral("scl_move.PARTIA"), lot, item.exact, QStringLiteral("sl_partia"));
}

// Works in two ways. With GroupPathLevel the names form a path, one column per name, and all must
// match; with another level the names are alternatives for a single column. For names A and B, the
// path asks for NGROUP_TVR = A and NGROUP_TV2 = B in exact form, while level 1 asks for NGROUP_TV2
// to be A or B.
SqlCondition GoodsGroupsCondition(const QStringList &groups, int level)
{
    // An empty first name counts as no choice at all, even if later names are filled, since both
    // loops below stop at the first empty name.
    if (groups.isEmpty() || groups.first().isEmpty())
        return {};
    // The first column has no number in its name and the others count from 2: level 0 gives
    // NGROUP_TVR, level 1 gives NGROUP_TV2 and level 5 gives NGROUP_TV6.
    auto column = [](int l) {
        return l == 0 ? QStringLiteral("scl_artc.NGROUP_TVR") : QStringLiteral("scl_artc.NGROUP_TV%1").arg(l + 1);
    };
    // Must be tested before the clamp below, which would turn a special value outside 0 to 5 into
    // an ordinary level.
    if (level == GroupPathLevel) {
        SqlCondition path;
        // Six is the number of group columns that the lambda can name for levels 0 to 5; names
        // beyond the sixth are ignored.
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

// Both ends belong to the range. BETWEEN does not swap its bounds, so a from greater than to
// matches no row.
SqlCondition SumRangeCondition(const QString &column, double from, double to)
{
    return SqlCondition::text(column + QStringLiteral(" BETWEEN :Sl_sum1 AND :Sl_sum2"),
                              {{QStringLiteral("Sl_sum1"), from}, {QStringLiteral("Sl_sum2"), to}});
}

// Needs _partner in the query; the callers in this namespace either join it first or, in
// PartnerItemConditions, leave that to their own caller.
SqlCondition OrgTypeCondition(const QString &letter)
{
    return SqlCondition::equals(QStringLiteral("_partner.MY_ORGANIZ"), letter, QStringLiteral("SelTypeOrg"));
}

// Returns finished SQL text and adds its parameters to params. Choice -2 takes organisations that
// are in no group, -3 those that are in at least one, and both ignore ids; another value takes the
// organisations linked to the groups in ids.
QString OrgGroupFilterText(const mrl::db::Dialect &dialect, const QString &column, int choice, const QList<int> &ids,
                           QVariantMap &params)
{
    const QString select = QStringLiteral("select distinct GL_PL_N_USER from CRM_GROUP_LINKS");
    // The two-argument form of arg() fills both places in one pass, so a percent sign inside an
    // inserted piece is not taken for a place marker.
    if (choice == -2)
        return QStringLiteral("(%1 not in (%2  ))").arg(column, select);
    if (choice == -3)
        return QStringLiteral("(%1 in (%2  ))").arg(column, select);
    QVariantList list;
    for (int id : ids)
        list << id;
    const QString groups = SqlCondition::in(QStringLiteral("gl_gr_id"), list, QStringLiteral("crm_gr")).render(dialect, params);
    return QStringLiteral("(%1 in (%2 where %3 ))").arg(column, select, groups);
}

// Wraps the rendered text back into a condition together with its parameters, so that it can be
// added to a larger filter. Text and params must travel together, because the text names the
// parameters.
SqlCondition OrgGroupCondition(const mrl::db::Dialect &dialect, const QString &column, int choice, const QList<int> &ids)
{
    QVariantMap params;
    const QString text = OrgGroupFilterText(dialect, column, choice, ids, params);
    return SqlCondition::text(text, params);
}

// Sorts the kinds into an including and an excluding group. Each group is joined with "or", the
// excluding one is negated as a whole, and the two are joined with AND. Kind A to include and
// kinds B and C to exclude give: (A) AND (not (B or C)). A group without entries leaves no text,
// so a list made of exclusions alone accepts everything else.
QString OperationKindsText(const mrl::db::Dialect &dialect, const QString &column, const QList<OperationKind> &kinds,
                           QVariantMap &params)
{
    QString including, excluding;
    for (int i = 0; i < kinds.size(); ++i) {
        // Numbered by position in the whole list, not within a group, so an included and an
        // excluded kind cannot share a parameter name.
        const QString param = QStringLiteral("SL_VIDOPER%1").arg(i);
        const OperationKind &k = kinds.at(i);
        // Must agree with the value stored in params below: equality gets the bare name, the
        // pattern test gets the escaped name between percent signs. The escape clause appended
        // here makes wildcard characters in a typed name count as plain characters.
        const QString test = k.whole ? column + QStringLiteral(" = :") + param
                                     : dialect.ilike(column, u':' + param) + SqlCondition::likeEscape();
        QString &group = k.exclude ? excluding : including;
        group += group.isEmpty() ? u' ' + test : QStringLiteral("\r\n or ") + test;
        params.insert(param, k.whole ? k.name : u'%' + SqlCondition::escapeLike(k.name) + u'%');
    }
    if (!including.isEmpty())
        including = QStringLiteral("( ") + including + QStringLiteral(" ) \r\n");
    if (!excluding.isEmpty())
        excluding = QStringLiteral(" ( not (") + excluding + QStringLiteral(") ) \r\n");
    // AND is written just when both groups have text; otherwise a dangling operator would break
    // the statement.
    return including + (!including.isEmpty() && !excluding.isEmpty() ? QStringLiteral("\r\n AND ") : QStringLiteral(" "))
        + excluding;
}

// The column is wrapped in COALESCE so that a row without an operation kind is compared as an
// empty string. It then passes a list of exclusions such as "not B" instead of being lost to a
// NULL result.
SqlCondition OperationKindsCondition(const mrl::db::Dialect &dialect, const QString &column,
                                     const QList<OperationKind> &kinds)
{
    if (kinds.isEmpty())
        return {};
    QVariantMap params;
    const QString text = OperationKindsText(dialect, QStringLiteral("COALESCE(%1, '')").arg(column), kinds, params);
    // The text may consist of blanks alone, so it is trimmed before the emptiness test and an
    // empty result becomes a condition without restriction.
    return text.trimmed().isEmpty() ? SqlCondition() : SqlCondition::text(text.trimmed(), params);
}

// Accepts a payment if at least one document linked to it through SCL_PMOV has the seller. EXISTS
// keeps a payment with several matching documents as one row, where a join would repeat it. The
// subquery refers to scl_plat, which the outer query must provide.
SqlCondition PaymentSellerCondition(const mrl::db::Dialect &dialect, const TextItem &seller)
{
    mrl::db::Params p;
    // The inner test has to be rendered to text first, because it is placed inside the
    // hand-written subquery; its parameters gather in p and are handed on with the text.
    const QString test =
        TypedTextCondition(QStringLiteral("a.FAMILY"), seller.text, seller.exact, QStringLiteral("Sl_prod")).render(dialect, p);
    return SqlCondition::text(QStringLiteral("EXISTS(SELECT 1 FROM SCL_PMOV b JOIN SCL_NAKL a ON a.UNICUM_NUM = b.UNICUM_NUM"
                                             " WHERE b.UNICUM_PLT = scl_plat.UNICUM_PLT AND %1)")
                                  .arg(test),
                              p);
}

// Looks for a linked document with the given information and, unless all is set, restricts it to
// the given warehouses. Info and warehouse tests sit inside the same EXISTS, so one and the same
// document must satisfy both.
SqlCondition PaidDocumentsInfoCondition(const mrl::db::Dialect &dialect, const TextItem &info, bool all,
                                        const QVariantList &warehouses)
{
    mrl::db::Params p;
    QString text = QStringLiteral("EXISTS(SELECT 1 FROM SCL_PMOV pm JOIN SCL_NAKL a ON a.UNICUM_NUM = pm.UNICUM_NUM"
                                  " WHERE pm.UNICUM_PLT = scl_plat.UNICUM_PLT AND %1")
                       .arg(TypedTextCondition(QStringLiteral("a.L_CP2_PLAT"), info.text, info.exact,
                                               QStringLiteral("SelDOPINF"))
                                .render(dialect, p));
    // A document with its own warehouse is judged by it. One without (NULL or -1) is judged by its
    // lines: no line may lie outside the list. With warehouses {3}, a document with lines in 3 and
    // 5 fails; with {3, 5} it passes. A document that has neither a warehouse nor lines passes
    // too, because NOT EXISTS is then true.
    if (!all) {
        const QString docIn = SqlCondition::in(QStringLiteral("a.ID_SCLAD"), warehouses, QStringLiteral("doc_sclad")).render(dialect, p);
        // The list is rendered a second time for another column under its own parameter name,
        // since both renderings put their values into the same p.
        const QString lineIn =
            SqlCondition::in(QStringLiteral("m.ID_SCLAD"), warehouses, QStringLiteral("doc_sclad_m")).render(dialect, p);
        text += QStringLiteral(" AND (%1 OR (COALESCE(a.ID_SCLAD, -1) = -1 AND NOT EXISTS(SELECT 1 FROM SCL_MOVE m"
                               " WHERE m.UNICUM_NUM = a.UNICUM_NUM AND NOT (%2))))")
                    .arg(docIn, lineIn);
    }
    // Closes the EXISTS opened at the start; the text stays unbalanced until here so that the
    // warehouse part can be appended inside it.
    return SqlCondition::text(text + QLatin1Char(')'), p);
}

// The empty flag asks for rows without a date and takes precedence: from and to are then not
// looked at.
SqlCondition DateRangeCondition(const QString &column, const DateRange &range, const QString &paramFrom,
                                const QString &paramTo)
{
    if (range.empty)
        return SqlCondition::text(column + QStringLiteral(" IS NULL"));
    return mrl::db::DayRangeCondition(column, range.from, range.to, paramFrom, paramTo);
}

// The three ranges are independent and each works just when its on flag is set, so several may
// apply at once. The table name is put before the column names, which lets documents and payments
// share this code.
void AddRecordDateConditions(SqlCondition &w, const QString &table, const RecordDates &dates)
{
    const QString corr = table + QStringLiteral(".CORRDATE"), created = table + QStringLiteral(".CREATEDATE");
    if (dates.corrected.on)
        w.add(DateRangeCondition(corr, dates.corrected, QStringLiteral("CorFST"), QStringLiteral("CorLST")));
    if (dates.created.on)
        w.add(DateRangeCondition(created, dates.created, QStringLiteral("CrFST"), QStringLiteral("CrLST")));
    // One range tried on both columns: a record passes if either its correction or its creation
    // date falls into it. This is weaker than setting both separate ranges, which would demand
    // both dates.
    if (dates.either.on)
        w.add(SqlCondition::anyOf({DateRangeCondition(corr, dates.either, QStringLiteral("CorCrFST"), QStringLiteral("CorCrLST")),
                                   DateRangeCondition(created, dates.either, QStringLiteral("CorCrFST"),
                                                      QStringLiteral("CorCrLST"))}));
}

namespace {

// A two-item switch pair on Column: true for the first, false for the second.
void itemSwitchPair(const FilterItemChecked &checked, SqlCondition &where, const char *on, const char *off,
                const QString &column, const QString &param)
{
    // With both switches checked the first one wins, and with neither no condition is added, so
    // the column stays unrestricted.
    if (checked(on))
        where.add(SqlCondition::equals(column, true, param));
    else if (checked(off))
        where.add(SqlCondition::equals(column, false, param));
}

// Marked, or not marked (a line or payment never marked included).
void itemMarked(const FilterItemChecked &checked, SqlCondition &where, const QString &table)
{
    // NULL needs its own alternative below, because comparing NULL with false does not give true
    // and unmarked rows holding NULL would be missed.
    const QString column = table + QStringLiteral(".OTMETKA");
    if (checked("NOtm"))
        where.add(SqlCondition::equals(column, true, QStringLiteral("Sl_OTMETKA")));
    else if (checked("NotOtm"))
        where.add(SqlCondition::anyOf({SqlCondition::equals(column, false, QStringLiteral("Sl_OTMETKA")),
                                       SqlCondition::text(column + QStringLiteral(" IS NULL"))}));
}

bool anyItemChecked(const FilterItemChecked &checked, std::initializer_list<const char *> items)
{
    return std::any_of(items.begin(), items.end(), [&](const char *item) { return checked(item); });
}

} // namespace

// Collects the tests that rest on columns of the line itself, so it needs no join. A negative
// accounted means no restriction, 1 asks for accounted lines, and another non-negative value for
// lines not accounted. The switches N86 and N87 are not read here; the caller passes their meaning
// through accounted.
SqlCondition LineMarkConditions(const FilterItemChecked &checked, int accounted)
{
    SqlCondition w;
    itemSwitchPair(checked, w, "N80", "N81", QStringLiteral("scl_move.OPLATA_SCH"), QStringLiteral("Sl_Opl"));
    // The three quantity tests overlap. Of 10 pieces with 4 paid, a line passes Nchastopl and
    // nOplPart; with all 10 paid it passes nOplPart but not Nchastopl; with 0 paid it passes
    // nFullNeopl alone.
    if (checked("Nchastopl"))
        w.add(SqlCondition::text(QStringLiteral("scl_move.KOLC_PREDM > scl_move.KOLC_OPL AND scl_move.KOLC_OPL <> 0")));
    if (checked("nFullNeopl"))
        w.add(SqlCondition::text(QStringLiteral("scl_move.KOLC_OPL = 0")));
    if (checked("nOplPart"))
        w.add(SqlCondition::text(QStringLiteral("scl_move.KOLC_OPL <> 0")));
    itemSwitchPair(checked, w, "N83", "N84", QStringLiteral("scl_move.VOZVRAT_PR"), QStringLiteral("Sl_Vozvr"));
    if (accounted >= 0)
        w.add(SqlCondition::equals(QStringLiteral("scl_move.STND_UCHET"), accounted == 1, QStringLiteral("Sl_Uchit")));
    itemMarked(checked, w, QStringLiteral("scl_move"));
    itemSwitchPair(checked, w, "N89", "N90", QStringLiteral("scl_move.NOT_NAL"), QStringLiteral("Sl_Nal"));
    itemSwitchPair(checked, w, "N92", "N93", QStringLiteral("scl_move.VALUTROUBL"), QStringLiteral("Sl_Valut"));
    return w;
}

// The payments' counterpart of LineMarkConditions, reading N86 and N87 directly from the switches.
// If both switches of such a pair are checked, the one named in the equality decides.
SqlCondition PaymentMarkConditions(const FilterItemChecked &checked, int kind)
{
    SqlCondition w;
    if (checked("N86") || checked("N87"))
        w.add(SqlCondition::equals(QStringLiteral("scl_plat.STND_UCHET"), checked("N86"), QStringLiteral("Sl_Uchit")));
    itemMarked(checked, w, QStringLiteral("scl_plat"));
    // For kinds other than these four the N89 and N90 switches are passed over without an error,
    // so they do not narrow the result.
    if ((kind == 0 || kind == 10 || kind == 17 || kind == 18) && (checked("N89") || checked("N90")))
        w.add(SqlCondition::equals(QStringLiteral("scl_plat.NOT_NAL"), checked("N90"), QStringLiteral("Sl_Nal")));
    if (checked("N92") || checked("N93"))
        w.add(SqlCondition::equals(QStringLiteral("scl_plat.VALUTROUBL"), checked("N92"), QStringLiteral("Sl_Valut")));
    return w;
}

// Returns true as soon as one permission that the document kind needs is missing. Kinds 1 to 3
// depend on one permission, 4 and 5 on two, and 0 on all three. Kind 4 with the _rsh permission
// but without _sch therefore gives true. An unknown kind gives false.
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

// One checked item of the list is enough for true. The list is separate from PlainItemForms, so an
// item added there does not appear here by itself.
bool SettlementDocumentItems(const FilterItemChecked &checked)
{
    return anyItemChecked(checked, {"NSaler",    "NDOPINF",   "N41",        "nmyorg",      "Nkontrdate", "NDATOTGR",
                                "NCorrdate", "NcreateDate", "NCorCrDate", "NDatOTDEL",  "N40",        "N39",
                                "Nvidoper",  "NVidOperLst", "N43",      "NSelPartia",  "NSelSrokGodn", "N44",
                                "Npgr",      "NPostav",   "notbnazntov", "N80",        "N81",        "Nchastopl",
                                "nFullNeopl", "nOplPart", "N83",        "N84",         "NOtm",       "NotOtm"});
}

// Being listed does not mean that payments ignore the item: NSaler, NDOPINF, NCorrdate and
// NcreateDate each have a payment condition further down.
bool SettlementItemsPaymentsLack(const FilterItemChecked &checked)
{
    return anyItemChecked(checked, {"N43", "NSaler", "NDOPINF", "Nkontrdate", "NDATOTGR", "NCorrdate", "NcreateDate"});
}

// Reads the code from the shared text field, where itemValue stores it, and trims both code and
// name. Callers here test has("N38") first. The braces fill the result by position, so the order
// must follow the fields of OrganisationItem.
OrganisationItem SettlementFilterItems::organisation() const
{
    const FilterItemValue v = value("N38");
    return {v.text.text.trimmed(), v.name.trimmed(), v.text.exact, v.text.prefix, v.mode};
}

namespace {

// An item's plain form: the keys of its map (none: the value true) and the
// capacities of its text and name.
struct PlainItemForm {
    const char *item;
    // Separated by blanks. On reading, a key outside this list is refused; on writing, each listed
    // key is put out.
    const char *keys;
    // Longer values are refused, not cut. The names inside groups and kinds do not use these
    // numbers but a limit of 30 set in itemValue.
    int text = 0, name = 0;
};

// The one register of accepted items, used for reading, for writing and for the list of names. A
// new key word must also get a branch in both itemValue and PlainFilterItemsMap: neither chain has
// a final else, so an unhandled key would be dropped without an error.
const PlainItemForm PlainItemForms[] = {
    {"N38", "code name exact prefix mode", 8, 150},
    {"nmyorg", "code name", 8, 70},
    {"NFolderOrg", "choice ids"},
    {"NGORODBANK", "text exact", 30},
    {"NTipOrg", "text", 1},
    {"NTipPart", "text exact", 30},
    {"NVidDeat", "text exact", 30},
    {"N40", "from to"},
    {"N39", "text exact prefix except", 20},
    {"Nvidoper", "text exact except", 30},
    {"NVidOperLst", "kinds"},
    {"N41", "text exact", 30},
    {"NDOPINF", "text exact", 30},
    {"Nkontrdate", "from to"},
    {"NDATOTGR", "from to empty"},
    {"NDatOTDEL", "from to empty"},
    {"NCorrdate", "from to"},
    {"NCorCrDate", "from to"},
    {"NcreateDate", "from to"},
    {"NSaler", "text exact", 20},
    {"N43", "text exact prefix", 20},
    {"NSelPartia", "text exact", 20},
    {"NSelSrokGodn", "from to"},
    {"N44", "text exact", 30},
    {"Npgr", "groups level"},
    {"NPostav", "text exact", 50},
    {"notbnazntov", "text exact except", 30},
    {"notbvidtov", "text exact prefix except", 20},
    {"N80", ""}, {"N81", ""}, {"Nchastopl", ""}, {"nFullNeopl", ""}, {"nOplPart", ""}, {"N83", ""}, {"N84", ""},
    {"N86", ""}, {"N87", ""}, {"NOtm", ""}, {"NotOtm", ""}, {"N89", ""}, {"N90", ""}, {"N92", ""}, {"N93", ""},
};

// Compares names with regard to case. Callers treat nullptr differently: SettlementFilterItemsOf
// raises an error, while PlainFilterItemsMap skips the item.
const PlainItemForm *plainForm(const QString &item)
{
    for (const PlainItemForm &f : PlainItemForms)
        if (item == QLatin1String(f.item))
            return &f;
    return nullptr;
}

// Does not return, so the checks in the helpers below need no else branch. A map or list has no
// string form in QVariant, and the message then shows empty quotes.
[[noreturn]] void badItemValue(const QString &item, const QVariant &value)
{
    throw mrl::Error(QStringLiteral("Неверное значение отбора %1: «%2»").arg(item, value.toString()));
}

// A missing value means empty text, but another type is refused even if QVariant could convert it:
// the number 15 is not accepted as the string "15".
QString itemText(const QString &item, const QVariant &value, int capacity)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString || value.toString().size() > capacity)
        badItemValue(item, value);
    return value.toString();
}

// A missing value means false. The type must be Bool, because QVariant would otherwise turn many
// non-empty strings into true.
bool itemFlag(const QString &item, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() != QMetaType::Bool)
        badItemValue(item, value);
    return value.toBool();
}

// Unlike text and flags, a number may not be missing. The type test refuses fractions and numeric
// strings that toLongLong would convert, and the range is checked in 64 bits before narrowing, so
// 3000000000 is an error and does not wrap to a negative int.
int itemNumber(const QString &item, const QVariant &value)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    const int t = value.typeId();
    if (!ok || (t != QMetaType::Int && t != QMetaType::LongLong && t != QMetaType::UInt && t != QMetaType::ULongLong)
        || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        badItemValue(item, value);
    return int(n);
}

// A string list is accepted beside the general list and converted, so callers can walk through
// QVariant elements in both cases.
QVariantList itemList(const QString &item, const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        badItemValue(item, value);
    return value.toList();
}

// The table name goes straight into the SQL text, so it must be a constant of the code, as in the
// calls here. Compared values travel as parameters. Selecting the constant 1 means a found row
// gives a valid value whatever its columns hold.
bool itemRowExists(mrl::db::Database &db, const QString &table, const SqlCondition &condition)
{
    mrl::db::Params params;
    const QString where = condition.render(db.dialect(), params);
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where), params).isValid();
}

// Builds one item from its map, checking each key against the form and each value by type and
// range. Keys that are absent keep the defaults of FilterItemValue. The first wrong value throws,
// so a caller does not receive a half-read item.
FilterItemValue itemValue(mrl::db::Database &db, const PlainItemForm &form, const QVariant &v)
{
    const QString item = QLatin1String(form.item);
    FilterItemValue out;
    const QStringList keys = QString::fromLatin1(form.keys).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (keys.isEmpty()) {
        // A switch is expressed by its presence: true is the one accepted value, and false is
        // refused because an unset switch is simply left out of the map.
        if (!(v.typeId() == QMetaType::Bool && v.toBool()))
            badItemValue(item, v);
        return out;
    }
    if (v.typeId() != QMetaType::QVariantMap)
        badItemValue(item, v);
    const QVariantMap m = v.toMap();
    // The keys from and to mean amounts for N40 and dates for the other items, so the money
    // branches must stand before the general from and to branches.
    const bool money = item == QLatin1String("N40");
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        const QString &key = it.key();
        const QVariant &value = it.value();
        if (!keys.contains(key))
            badItemValue(item, key);
        // Text and code share one field and one capacity, which works because no form lists both
        // keys.
        if (key == QLatin1String("text") || key == QLatin1String("code"))
            out.text.text = itemText(item, value, form.text);
        else if (key == QLatin1String("name"))
            out.name = itemText(item, value, form.name);
        else if (key == QLatin1String("exact"))
            out.text.exact = itemFlag(item, value);
        else if (key == QLatin1String("prefix"))
            out.text.prefix = itemFlag(item, value);
        else if (key == QLatin1String("except"))
            out.text.except = itemFlag(item, value);
        else if (key == QLatin1String("empty"))
            out.dates.empty = itemFlag(item, value);
        else if (key == QLatin1String("mode")) {
            out.mode = itemNumber(item, value);
            // The bounds match the four modes that OrganisationCondition distinguishes.
            if (out.mode < 0 || out.mode > 3)
                badItemValue(item, value);
        } else if (money && key == QLatin1String("from"))
            out.sumFrom = mrl::db::CheckedMoney(value, QStringLiteral("Сумма отбора"));
        else if (money && key == QLatin1String("to"))
            out.sumTo = mrl::db::CheckedMoney(value, QStringLiteral("Сумма отбора"));
        else if (key == QLatin1String("from"))
            out.dates.from = OptionalDateOfValue(value, QStringLiteral("Неверная дата отбора %1:").arg(item));
        else if (key == QLatin1String("to"))
            out.dates.to = OptionalDateOfValue(value, QStringLiteral("Неверная дата отбора %1:").arg(item));
        else if (key == QLatin1String("groups")) {
            const QVariantList groups = itemList(item, value);
            if (groups.size() > MaxFilterGroups)
                badItemValue(item, value);
            for (const QVariant &g : groups)
                out.groups << itemText(item, g, 30);
        } else if (key == QLatin1String("level")) {
            out.level = itemNumber(item, value);
            // Accepts a column level from 0 to 5 or the special path value. GoodsGroupsCondition
            // would clamp a stray level silently, so the error has to be raised here.
            if ((out.level < 0 || out.level > 5) && out.level != GroupPathLevel)
                badItemValue(item, value);
        } else if (key == QLatin1String("choice")) {
            out.choice = itemNumber(item, value);
            // OrgGroupFilterText treats each value other than -2 and -3 as "use the ids"; here 0
            // is the one spelling allowed for that.
            if (out.choice != 0 && out.choice != -2 && out.choice != -3)
                badItemValue(item, value);
        } else if (key == QLatin1String("ids")) {
            // Each id costs one query, and an unknown group is refused by number. The ids are
            // checked whatever the choice is, even though -2 and -3 do not use them.
            for (const QVariant &id : itemList(item, value)) {
                const int n = itemNumber(item, id);
                if (!itemRowExists(db, QStringLiteral("CRM_GROUPS"), SqlCondition::equals(QStringLiteral("GR_ID"), n, QStringLiteral("g"))))
                    throw mrl::Error(QStringLiteral("В базе нет группы организаций %1").arg(n));
                out.ids << n;
            }
        } else if (key == QLatin1String("kinds")) {
            for (const QVariant &k : itemList(item, value)) {
                const QVariantList row = k.toList();
                // An entry must be a list of exactly three elements: name, whole and exclude, in
                // the order in which PlainFilterItemsMap writes them. The size test comes before
                // at(), which must not be called beyond the end.
                if (k.typeId() != QMetaType::QVariantList || row.size() != 3)
                    badItemValue(item, k);
                out.kinds << OperationKind{itemText(item, row.at(0), 30), itemFlag(item, row.at(1)), itemFlag(item, row.at(2))};
            }
        }
    }
    // Set for each item that has keys, text items included. AddRecordDateConditions relies on it
    // to tell a given date range from an absent one.
    out.dates.on = true;
    return out;
}

} // namespace

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. The names come in the order of the table.
const QStringList &PlainSettlementItems()
{
    static const QStringList items = [] {
        QStringList names;
        for (const PlainItemForm &f : PlainItemForms)
            names << QLatin1String(f.item);
        return names;
    }();
    return items;
}

// The reverse of SettlementFilterItemsOf. Each key of an item's form is written, also where the
// value is still a default, so N41 with text X gives {text: X, exact: false}. Switches become
// true, and items without a form are left out. Nothing is checked or looked up in the database
// here.
QVariantMap PlainFilterItemsMap(const SettlementFilterItems &items)
{
    QVariantMap map;
    for (auto it = items.items.cbegin(); it != items.items.cend(); ++it) {
        const PlainItemForm *form = plainForm(it.key());
        if (!form)
            continue;
        const FilterItemValue &v = it.value();
        const QStringList keys = QString::fromLatin1(form->keys).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (keys.isEmpty()) {
            map.insert(it.key(), true);
            continue;
        }
        const bool money = it.key() == QLatin1String("N40");
        QVariantMap m;
        for (const QString &key : keys) {
            if (key == QLatin1String("text") || key == QLatin1String("code"))
                m.insert(key, v.text.text);
            else if (key == QLatin1String("name"))
                m.insert(key, v.name);
            else if (key == QLatin1String("exact"))
                m.insert(key, v.text.exact);
            else if (key == QLatin1String("prefix"))
                m.insert(key, v.text.prefix);
            else if (key == QLatin1String("except"))
                m.insert(key, v.text.except);
            else if (key == QLatin1String("empty"))
                m.insert(key, v.dates.empty);
            else if (key == QLatin1String("mode"))
                m.insert(key, v.mode);
            else if (key == QLatin1String("from"))
                m.insert(key, money ? QVariant(v.sumFrom) : QVariant(v.dates.from));
            else if (key == QLatin1String("to"))
                m.insert(key, money ? QVariant(v.sumTo) : QVariant(v.dates.to));
            else if (key == QLatin1String("groups"))
                m.insert(key, v.groups);
            else if (key == QLatin1String("level"))
                m.insert(key, v.level);
            else if (key == QLatin1String("choice"))
                m.insert(key, v.choice);
            else if (key == QLatin1String("ids")) {
                // Copied into a general list because itemList accepts just QVariantList and
                // QStringList; a QList<int> stored as it is would be refused on reading.
                QVariantList ids;
                for (int id : v.ids)
                    ids << id;
                m.insert(key, ids);
            } else if (key == QLatin1String("kinds")) {
                QVariantList kinds;
                // The outer QVariant keeps the three values together as one element. Without it,
                // << would append them one by one and the list would lose its rows of three.
                for (const OperationKind &k : v.kinds)
                    kinds << QVariant(QVariantList{k.name, k.whole, k.exclude});
                m.insert(key, kinds);
            }
        }
        map.insert(it.key(), m);
    }
    return map;
}

// A missing value gives an empty set of items, while a value that is not a map, an unknown item or
// a wrong value throws mrl::Error. The lookups in the database come after the loop, when the flags
// of an item have been read completely.
SettlementFilterItems SettlementFilterItemsOf(mrl::db::Database db, const QVariant &value)
{
    SettlementFilterItems items;
    if (!value.isValid() || value.isNull())
        return items;
    if (value.typeId() != QMetaType::QVariantMap)
        throw mrl::Error(QStringLiteral("Неверные отборы: «%1»").arg(value.toString()));
    const QVariantMap given = value.toMap();
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        const PlainItemForm *form = plainForm(it.key());
        if (!form)
            throw mrl::Error(QStringLiteral("Неизвестный отбор: «%1»").arg(it.key()));
        items.items.insert(it.key(), itemValue(db, *form, it.value()));
    }
    if (items.has("N38")) {
        const OrganisationItem o = items.organisation();
        // The organisation must exist just when its code is exact and actually used. In mode 3 the
        // search goes by name, so the code is not checked; in mode 1 it is checked although the
        // name could match alone.
        if (o.exact && o.mode != 3
            && !itemRowExists(db, QStringLiteral("_PARTNER"), TypedTextCondition(QStringLiteral("N_USER"), o.code, true, QStringLiteral("code"))))
            throw mrl::Error(QStringLiteral("В базе нет организации «%1»").arg(o.code));
    }
    if (items.has("N43")) {
        const TextItem a = items.value("N43").text;
        // A prefix or partial article is a search pattern that need not exist, so the lookup is
        // limited to exact codes.
        if (a.exact
            && !itemRowExists(db, QStringLiteral("SCL_ARTC"),
                       SqlCondition::equals(QStringLiteral("COD_ARTIC"), a.text.trimmed(), QStringLiteral("code"))))
            throw mrl::Error(QStringLiteral("В базе нет артикула «%1»").arg(a.text.trimmed()));
    }
    return items;
}

} // namespace srv

namespace srv {

namespace {

// No has() test is needed: the on flag of each range tells whether it applies. The braces fill
// RecordDates by position, so the order matters.
RecordDates itemRecordDates(const SettlementFilterItems &items)
{
    return {items.value("NCorrdate").dates, items.value("NcreateDate").dates, items.value("NCorCrDate").dates};
}

// An inner join, so rows whose organisation is missing from _PARTNER drop out. Callers add it just
// when a partner item is set, and once per filter, since a repeated alias would be an SQL error.
void joinItemPartners(mrl::db::SqlFilter &f, const QString &column)
{
    f.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON %1 = _partner.N_USER").arg(column));
}

// The partners' own items on the joined _partner.
void partnerItemTests(const SettlementFilterItems &items, SqlCondition &w)
{
    // These tests name _partner, so the caller must have joined it or select from it. They go
    // through ReferenceCondition, which treats NULL columns as empty.
    if (items.has("NTipPart"))
        w.add(ReferenceCondition(QStringLiteral("_partner.CP_2"), items.value("NTipPart").text, QStringLiteral("selContact")));
    if (items.has("NVidDeat"))
        w.add(ReferenceCondition(QStringLiteral("_partner.CP_1"), items.value("NVidDeat").text, QStringLiteral("selviddeat")));
    if (items.has("NGORODBANK"))
        w.add(ReferenceCondition(QStringLiteral("_partner.TOWNB_USER"), items.value("NGORODBANK").text,
                                 QStringLiteral("selgorbank")));
}

// The contract, the operation kind and the chosen operation kinds.
void operationItems(const mrl::db::Dialect &dialect, const SettlementFilterItems &items, const QString &contract,
                    const QString &kind, SqlCondition &w)
{
    // The caller gives the contract and kind columns, which lets lines and payments share the
    // three tests. The single kind and the list of kinds are separate items, and a row must pass
    // both when both are set.
    if (items.has("N39"))
        w.add(ReferenceCondition(contract, items.value("N39").text, QStringLiteral("sl_contr")));
    if (items.has("Nvidoper"))
        w.add(ReferenceCondition(kind, items.value("Nvidoper").text, QStringLiteral("sl_vidoper")));
    if (items.has("NVidOperLst"))
        w.add(OperationKindsCondition(dialect, kind, items.value("NVidOperLst").kinds));
}

bool anyItem(const SettlementFilterItems &items, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return items.has(n); });
}

} // namespace

// Expects a query over scl_move and adds joins and conditions to f. The joins are decided from the
// same items whose conditions follow, so a new condition on scl_artc or scl_nakl must also be
// entered in the matching list. An article given in the options replaces N43. The returned flags
// tell the caller which tables were joined here.
LineItemJoins AddLineItemConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items,
                                    const LineItemOptions &o, mrl::db::SqlFilter &f)
{
    LineItemJoins joins;
    SqlCondition &w = f.where;
    // With callerJoinsGoods the flag stays false and no join is added, but the conditions below
    // still use scl_artc, so the caller's join must carry that alias.
    joins.goods = !o.callerJoinsGoods && (anyItem(items, {"N44", "Npgr", "NPostav", "notbnazntov"}) || o.goodsWanted);
    // The goods row is found by article code and warehouse together; by code alone, a line would
    // also meet the rows of the same article in other warehouses.
    if (joins.goods)
        f.addJoin(QStringLiteral(" JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC"
                                 " AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD"));
    // Items that the options switch off, such as N38 without organisationItems, do not ask for the
    // join, because their conditions are skipped below as well. With documentsWanted the join is
    // made even without an item.
    joins.documents = anyItem(items, {"N41", "NDOPINF", "NSaler", "NDATOTGR", "NDatOTDEL", "Nkontrdate", "NCorrdate",
                                      "NcreateDate", "NCorCrDate"})
        || (o.goodsKind && items.has("notbvidtov")) || (o.organisationItems && anyItem(items, {"nmyorg", "N38"}))
        || o.documentsWanted;
    if (joins.documents)
        f.addJoin(QStringLiteral(" JOIN SCL_NAKL scl_nakl ON scl_move.UNICUM_NUM = scl_nakl.UNICUM_NUM"));

    if (items.has("NFolderOrg")) {
        const FilterItemValue g = items.value("NFolderOrg");
        // Tests the organisation code on the line directly through a subquery, so it needs no
        // partner join.
        w.add(OrgGroupCondition(dialect, QStringLiteral("scl_move.ORG_PREDM"), g.choice, g.ids));
    }
    joins.partners = anyItem(items, {"NGORODBANK", "NTipOrg", "NTipPart", "NVidDeat"});
    if (joins.partners) {
        joinItemPartners(f, QStringLiteral("scl_move.ORG_PREDM"));
        if (items.has("NTipOrg"))
            w.add(OrgTypeCondition(items.value("NTipOrg").text.text));
        partnerItemTests(items, w);
    }
    if (items.has("N40")) {
        const FilterItemValue s = items.value("N40");
        w.add(SumRangeCondition(QStringLiteral("scl_move.SUM_PREDM"), s.sumFrom, s.sumTo));
    }
    if (items.has("N38") && o.organisationItems)
        w.add(OrganisationCondition(items.organisation(), QStringLiteral("scl_move.ORG_PREDM"),
                                    QStringLiteral("scl_nakl.ORGANIZNKL")));
    operationItems(dialect, items, QStringLiteral("scl_move.CONTRACT_N"), QStringLiteral("scl_move.VID_DOC"), w);
    // Adds a plain text test if the item is set. It passes on the exact flag alone; the prefix and
    // except flags are not used for these items.
    auto typed = [&](const char *item, const QString &column, const QString &param) {
        if (items.has(item)) {
            const TextItem t = items.value(item).text;
            w.add(TypedTextCondition(column, t.text, t.exact, param));
        }
    };
    typed("N41", QStringLiteral("scl_nakl.L_CP1_PLAT"), QStringLiteral("SL_INF"));
    typed("NDOPINF", QStringLiteral("scl_nakl.L_CP2_PLAT"), QStringLiteral("seldopinf"));
    // Compares the name of the item, whereas the payment filter in AddPaymentDocumentConditions
    // compares its code.
    if (items.has("nmyorg") && o.organisationItems)
        w.add(SqlCondition::equals(QStringLiteral("scl_nakl.MY_ORGANIZ"), items.value("nmyorg").name, QStringLiteral("SL_MYORG")));
    if (items.has("Nkontrdate")) {
        const DateRange d = items.value("Nkontrdate").dates;
        // With controlDateBefore the item becomes a single limit: dates strictly before the start
        // of the from day, with to and the empty flag ignored. For a from on the 10th, the evening
        // of the 9th passes and midnight at the start of the 10th does not.
        w.add(o.controlDateBefore ? SqlCondition::text(QStringLiteral("scl_nakl.CONTRLDATE < :CFST"),
                                                       {{QStringLiteral("CFST"), mrl::db::StartOfDay(d.from)}})
                                  : DateRangeCondition(QStringLiteral("scl_nakl.CONTRLDATE"), d, QStringLiteral("CFST"),
                                                       QStringLiteral("CLST")));
    }
    if (items.has("NDATOTGR"))
        w.add(DateRangeCondition(QStringLiteral("scl_nakl.OTGRDATE"), items.value("NDATOTGR").dates,
                                 QStringLiteral("CFSTOTGR"), QStringLiteral("CLSTOTGR")));
    if (items.has("NDatOTDEL"))
        w.add(DateRangeCondition(QStringLiteral("scl_nakl.OTDELDATE"), items.value("NDatOTDEL").dates,
                                 QStringLiteral("CFSTOTDEL"), QStringLiteral("CLSTOTDEL")));
    AddRecordDateConditions(w, QStringLiteral("scl_nakl"), itemRecordDates(items));
    typed("NSaler", QStringLiteral("scl_nakl.FAMILY"), QStringLiteral("SL_FAMILY"));

    // Goods.
    if (o.article || items.has("N43"))
        w.add(ArticleCondition(QStringLiteral("scl_move.NAME_PREDM"), o.article ? *o.article : items.value("N43").text,
                               QStringLiteral("SL_TOVAR")));
    // Presence alone decides here, because LotCondition gives an empty lot the meaning "lines
    // without a lot".
    if (items.has("NSelPartia"))
        w.add(LotCondition(items.value("NSelPartia").text));
    if (items.has("NSelSrokGodn"))
        w.add(DateRangeCondition(QStringLiteral("scl_move.SROK"), items.value("NSelSrokGodn").dates,
                                 QStringLiteral("FstGodn"), QStringLiteral("LstGodn")));
    typed("N44", QStringLiteral("scl_artc.NGROUP_TVR"), QStringLiteral("sl_grtovar"));
    if (items.has("Npgr")) {
        const FilterItemValue g = items.value("Npgr");
        w.add(GoodsGroupsCondition(g.groups, g.level));
    }
    typed("NPostav", QStringLiteral("scl_artc.DOP2_ARTIC"), QStringLiteral("sl_postav"));
    if (items.has("notbnazntov"))
        w.add(PurposeCondition(items.value("notbnazntov").text, QStringLiteral("sl_nazntov")));
    // Uses the same test as the document join above, so scl_nakl is in the query whenever this
    // condition is added.
    if (o.goodsKind && items.has("notbvidtov"))
        w.add(GoodsKindCondition(items.value("notbvidtov").text));

    // Payment, return, accounting and marks of the lines.
    w.add(LineMarkConditions(items.checkedFn(), o.accounted));
    return joins;
}

// The payment side of the group and partner items, for a query over scl_plat. It may add the
// _partner join, so the caller must not join that alias as well.
void AddPaymentPartyConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items, mrl::db::SqlFilter &f)
{
    if (items.has("NFolderOrg")) {
        const FilterItemValue g = items.value("NFolderOrg");
        f.where.add(OrgGroupCondition(dialect, QStringLiteral("scl_plat.ORG_PREDM"), g.choice, g.ids));
    }
    if (anyItem(items, {"NGORODBANK", "NTipOrg", "NTipPart", "NVidDeat"})) {
        joinItemPartners(f, QStringLiteral("scl_plat.ORG_PREDM"));
        if (items.has("NTipOrg"))
            f.where.add(OrgTypeCondition(items.value("NTipOrg").text.text));
        partnerItemTests(items, f.where);
    }
}

// Applies the items that have a direct counterpart among the payment's own columns, so it adds
// conditions but no join. The organisation and operation rules are shared with the lines; just the
// column names differ.
void AddPaymentDocumentConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items, mrl::db::SqlFilter &f)
{
    SqlCondition &w = f.where;
    if (items.has("N38"))
        w.add(OrganisationCondition(items.organisation(), QStringLiteral("scl_plat.ORG_PREDM"),
                                    QStringLiteral("scl_plat.L_NAME_POR")));
    if (items.has("N41")) {
        const TextItem t = items.value("N41").text;
        w.add(TypedTextCondition(QStringLiteral("scl_plat.IST_INF"), t.text, t.exact, QStringLiteral("SL_INF")));
    }
    if (items.has("nmyorg"))
        w.add(SqlCondition::equals(QStringLiteral("scl_plat.MY_ORG"), items.value("nmyorg").text.text, QStringLiteral("Sl_MyOrg")));
    AddRecordDateConditions(w, QStringLiteral("scl_plat"), itemRecordDates(items));
    operationItems(dialect, items, QStringLiteral("scl_plat.CONTR_POR"), QStringLiteral("scl_plat.VID_DOC"), w);
}

// NDOPINF is a property of documents, so for a payment it is tested on the documents it pays,
// within the given warehouses unless allWarehouses is set. The kind is passed on to decide whether
// N89 and N90 count.
void AddPaymentValueConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items, int kind,
                               bool allWarehouses, const QVariantList &warehouses, mrl::db::SqlFilter &f)
{
    if (items.has("NDOPINF"))
        f.where.add(PaidDocumentsInfoCondition(dialect, items.value("NDOPINF").text, allWarehouses, warehouses));
    if (items.has("N40")) {
        const FilterItemValue s = items.value("N40");
        f.where.add(SumRangeCondition(QStringLiteral("scl_plat.SUM_POR"), s.sumFrom, s.sumTo));
    }
    f.where.add(PaymentMarkConditions(items.checkedFn(), kind));
}

// Returned separately instead of being added to a filter; without the item the result is an empty
// condition.
SqlCondition PaymentSellerItemCondition(const mrl::db::Dialect &dialect, const SettlementFilterItems &items)
{
    return items.has("NSaler") ? PaymentSellerCondition(dialect, items.value("NSaler").text) : SqlCondition();
}

// For a query in which _partner is already present, so no join is added and the group test goes to
// _partner.N_USER. The N38 item is reduced to its code, and in mode 3 it adds nothing.
SqlCondition PartnerItemConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items)
{
    SqlCondition where;
    if (items.has("N38"))
        where.add(PartnerCodeCondition(items.organisation()));
    if (items.has("NTipOrg"))
        where.add(OrgTypeCondition(items.value("NTipOrg").text.text));
    if (items.has("NFolderOrg")) {
        const FilterItemValue g = items.value("NFolderOrg");
        where.add(OrgGroupCondition(dialect, QStringLiteral("_partner.N_USER"), g.choice, g.ids));
    }
    partnerItemTests(items, where);
    return where;
}

} // namespace srv
