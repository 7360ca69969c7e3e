/*
 * Turns the active filter variables of a list into SQL condition text with named parameters, and
 * works out which further tables and join conditions that text needs. GetOtborWhere drives it: a
 * Builder looks each variable up, adds its condition through AppendCondition and marks its table
 * in a bit set. Marked tables outside the caller's own are then connected along shortest routes,
 * computed once from kJoins. GetOtborTables writes the resulting set as additions to FROM, so it
 * has to run after GetOtborWhere, on the set that call left behind.
 */
#include "crm/shell/model/CrmFilterWhere.h"

#include "crm/shell/model/CrmFilterVars.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"

#include <array>

namespace crm {

namespace {

// Indexed by the numbers of CrmTable, which are also the bit positions in TOtborTables and the
// numbers in kJoins, so an entry can't be moved by itself.
const char *const kTableNames[kCrmTableCount] = {
    "_PARTNER",   "CRM_PARTNER_LINKS", "CRM_CONTACTS",     "CRM_DOGOVOR_LINKS", "CRM_DOGOVORS ",  "CRM_STAGE",    "CRM_OPLATA",
    "CRM_EVENTS", "CRM_TVR",           "CRM_USERS",        "CRM_PARTNER_INFO",  "CRM_TASKS",      "CRM_MANAGERS", "CRM_CONTACT_PEOPLE",
};

struct Join {
    int a, b;
    const char *text;
};
// An edge works in both directions, its text being an equality. The graph is connected, so any two
// different tables have a route. An added edge can shorten routes elsewhere and so change the
// joins that existing filters produce.
const Join kJoins[] = {
    {0, 1, "N_USER = PL_N_USER"},         {1, 2, " PL_N_USER = CN_PL_N_USER"}, {1, 3, "PL_N_USER = DL_PL_N_USER"},
    {1, 10, "PL_N_USER = PI_PL_N_USER"},  {1, 11, "PL_N_USER = TSK_PL_N_USER"}, {1, 12, "PL_N_USER = MN_PL_N_USER"},
    {1, 13, "PL_N_USER=CP_PL_N_USER"},    {2, 9, "CN_CREATE_US_ID = US_ID"},    {3, 4, "DL_DG_ID = DG_ID"},
    {4, 5, "DG_ID = ST_DG_ID"},           {4, 9, "DG_CREATE_US_ID = US_ID"},    {5, 6, "ST_ID = OP_ST_ID"},
    {5, 7, "ST_ID = EV_ST_ID"},           {5, 8, "ST_ID = TV_ST_ID"},           {5, 9, "ST_CREATE_US_ID = US_ID"},
    {6, 9, "OP_CREATE_US_ID = US_ID"},    {7, 9, "EV_CREATE_US_ID = US_ID"},    {8, 9, "TV_CREATE_US_ID = US_ID"},
    {9, 11, "US_ID = TSK_FOR_US_ID"},
};

// Larger than any real route, which has at most 13 joins between 14 tables. A sum with an
// unreachable part is at least 101 and so never passes for an improvement.
constexpr int kNoRoute = 100;

// All-pairs shortest routes, intermediate tables in ascending order, a route
// replaced only by a strictly shorter one; computed once.
struct Routes {
    int dist[kCrmTableCount][kCrmTableCount];
    // The first table to go to from the row's table towards the column's; it means something only
    // where dist is below kNoRoute.
    int next[kCrmTableCount][kCrmTableCount];
    Routes()
    {
        for (int i = 0; i < kCrmTableCount; ++i)
            for (int j = 0; j < kCrmTableCount; ++j) {
                // i != j has to be tested first, because SchemaJoinText throws for a table with
                // itself.
                dist[i][j] = (i != j && !SchemaJoinText(i, j).isEmpty()) ? 1 : kNoRoute;
                next[i][j] = j;
            }
        // Floyd-Warshall, which needs k as the outermost loop. From 0 to 5 the route 0, 1, 3, 4, 5
        // is found at k = 4 with four joins; the one through table 9 has four as well, isn't
        // strictly shorter and leaves it in place.
        for (int k = 0; k < kCrmTableCount; ++k)
            for (int i = 0; i < kCrmTableCount; ++i)
                for (int j = 0; j < kCrmTableCount; ++j)
                    if (i != j && dist[i][k] + dist[k][j] < dist[i][j]) {
                        dist[i][j] = dist[i][k] + dist[k][j];
                        next[i][j] = next[i][k];
                    }
    }
};

const Routes &routes()
{
    static const Routes r;
    return r;
}

// The state of one build. GetOtborWhere fills the members by position, so their order counts;
// needed starts as the caller's own tables.
struct Builder {
    const tvrx::TVarList &list;
    TOtborParams &params;
    const mrl::db::Dialect &dialect;
    TOtborTables needed;
    QString text;

    // Gives the variable only if the list holds it, it has class T and it is on; otherwise the
    // condition is skipped silently. Marking the table here means that a condition can't be
    // written without its table being asked for.
    template <class T>
    T *on(const char *name, int table)
    {
        auto *v = dynamic_cast<T *>(list.FindByID(CrmVarId(name)));
        if (!v || !v->Active())
            return nullptr;
        needed |= TOtborTables(1U << table);
        return v;
    }
    void cond(const QString &c) { AppendCondition(text, c); }

    // Kind 0 with an empty text looks for an empty column and uses no parameter. Any other kind
    // with an empty text adds no condition, as it would match every text.
    void textVar(const char *name, const char *column, int table)
    {
        const auto *v = on<TVarStringCompare>(name, table);
        if (!v)
            return;
        const QString col = QString::fromLatin1(column);
        if (v->CompareKind() == 0)
            cond(v->Value().isEmpty() ? col + QStringLiteral(" = '' ") : col + QStringLiteral(" = ") + params.Add(v->Value()) + u' ');
        else if (!v->Value().isEmpty())
            cond(dialect.ilike(col, params.Add(u'%' + v->Value() + u'%')) + u' ');
    }
    // The value is a comma-separated list, one parameter per item: "a,b" gives IN (:p0, :p1) in a
    // fresh build. Items are not trimmed, so a blank after a comma becomes part of the item.
    void listVar(const char *name, const char *column, int table)
    {
        const auto *v = on<TVarStringCompare>(name, table);
        if (!v)
            return;
        const QString col = QString::fromLatin1(column);
        if (v->Value().isEmpty()) {
            cond(col + QStringLiteral(" = '' "));
            return;
        }
        QStringList markers;
        for (const QString &item : v->Value().split(u','))
            markers << params.Add(item);
        cond(col + QStringLiteral(" IN (") + markers.join(QStringLiteral(", ")) + QStringLiteral(") "));
    }
    // Also serves a TVarUser, which derives from TVarInt; its number is compared, not its text.
    void intVar(const char *name, const char *column, int table)
    {
        if (const auto *v = on<TVarInt>(name, table))
            cond(QString::fromLatin1(column) + QStringLiteral(" = ") + params.Add(v->Value()) + u' ');
    }
    void boolVar(const char *name, const char *column, int table)
    {
        if (const auto *v = on<TVarBoolean>(name, table))
            cond(QString::fromLatin1(column) + QStringLiteral(" = ") + dialect.boolLiteral(v->Value()) + u' ');
    }
    // Days count: the end day is included whatever its time, and a column
    // holding a bare date is caught on the last day too.
    void periodVar(const char *name, const char *column, int table)
    {
        auto *v = on<TVarDate>(name, table);
        if (!v)
            return;
        const QString col = QString::fromLatin1(column);
        const QDate from = v->DateFrom().date(), to = v->DateTo().date();
        // Taking the kind resets it to 0 in the variable itself, so a second build from the same
        // list gives the full period. A variable that is off keeps its kind, as on() returns
        // before this point.
        switch (v->TakeIntervalKind()) {
        case 0:
            // From the 1st to the 31st gives >= the 1st and < the 1st of the next month, so a row
            // at 23:59 on the 31st is still found.
            cond(col + QStringLiteral(" >= ") + params.Add(from) + QStringLiteral(" AND ") + col + QStringLiteral(" < ")
                 + params.Add(to.addDays(1)) + u' ');
            break;
        case 1: cond(col + QStringLiteral(" < ") + params.Add(from) + u' '); break;
        case 2: cond(col + QStringLiteral(" < ") + params.Add(to.addDays(1)) + u' '); break;
        default: break;
        }
    }
};

} // namespace

TOtborTables TablesOf(std::initializer_list<CrmTable> tables)
{
    TOtborTables set = 0;
    for (CrmTable t : tables)
        set |= TOtborTables(1U << int(t));
    return set;
}

// The number is the count before appending, so the first marker is :p0. The key in values goes
// without the colon. An object that already holds parameters continues its numbering, which lets
// several builds share one statement.
QString TOtborParams::Add(const QVariant &value)
{
    const QString name = QStringLiteral("p%1").arg(names.size());
    names << name;
    values.insert(name, value);
    return u':' + name;
}

// The number isn't checked; it has to lie between 0 and 13.
QString SchemaNameOfTable(int table)
{
    return QString::fromLatin1(kTableNames[table]);
}

QString SchemaJoinText(int a, int b)
{
    if (a == b)
        throw mrl::InternalError(QStringLiteral("Таблица не соединяется сама с собой"));
    for (const Join &j : kJoins)
        if ((j.a == a && j.b == b) || (j.a == b && j.b == a))
            return QString::fromLatin1(j.text);
    return {};
}

// Follows next from a until b is reached: 1 to 4 gives 1, 3, 4. A table with itself counts as no
// route and leaves the list empty.
bool GetJoinRoute(int a, int b, QList<int> &route)
{
    route.clear();
    const Routes &r = routes();
    if (a == b || r.dist[a][b] >= kNoRoute)
        return false;
    for (int at = a; ; at = r.next[at][b]) {
        route << at;
        if (at == b)
            break;
    }
    return true;
}

// The where text is replaced, while params is only added to. The result is true in every case; a
// build without conditions shows in an empty where.
bool GetOtborWhere(const tvrx::TVarList &list, TOtborTables &tables, QString &where, TOtborParams &params,
                   const mrl::db::Dialect &dialect)
{
    const TOtborTables base = tables;
    Builder b{list, params, dialect, base, {}};
    where.clear();

    if (const auto *v = b.on<TVarInt>("SecUser", 9))
        b.cond(QStringLiteral("US_ID = ") + params.Add(v->Value()));
    if (const auto *v = b.on<TVarStringCompare>("SecMyOrg", 0)) {
        // The kinds the user may see, one letter each.
        QStringList markers;
        for (const QChar c : v->Value())
            markers << params.Add(QString(c));
        // The outer brackets keep the "or" from breaking out of the ANDs around it. With no
        // letters, only organisations without a kind remain.
        b.cond(markers.isEmpty() ? QStringLiteral("(_PARTNER.MY_ORGANIZ is null)")
                                 : QStringLiteral("((_PARTNER.MY_ORGANIZ in(") + markers.join(QStringLiteral(", "))
                                       + QStringLiteral(")) or (_PARTNER.MY_ORGANIZ is null))"));
    }
    // The last argument is the table brought in when the variable is on. The order of these calls
    // fixes the order of conditions and parameter numbers.
    b.textVar("OrgNU", "NAME_USER", 0);
    b.textVar("OrgAU", "ADRES_USER", 0);
    b.textVar("OrgIU", "INDEX_USER", 0);
    b.textVar("OrgDRNU", "DOPRG_USER", 0);
    b.textVar("OrgV", "VALUTA", 0);
    b.textVar("OrgPSTB", "PST_B_USER", 0);
    b.textVar("OrgTB", "TOWNB_USER", 0);
    b.textVar("OrgCP2", "CP_2", 0);
    b.textVar("OrgCP1", "CP_1", 0);
    b.periodVar("OrgKS", "KNTRS_USER", 0);
    b.textVar("OrgMORG", "_PARTNER.MY_ORGANIZ", 0);
    b.textVar("OrgInform", "_PARTNER.INFORM_PAR", 0);
    b.textVar("OrgSR", "PI_SOURCE_INFO", 10);
    b.textVar("OrgSR2", "PI_SOURCE_INFO2", 10);
    b.textVar("OrgSP", "PI_SPHERE", 10);
    b.textVar("OrgSP2", "PI_SPHERE2", 10);
    b.textVar("OrgP", "PI_PERSPECTIVE", 10);
    b.periodVar("OrgRD", "PI_REG_DATE", 10);
    b.textVar("OrgPT", "PI_PT_VALUE", 10);
    b.intVar("OrgPLEV", "PI_LEVEL", 10);
    b.intVar("OrgPINIT", "PI_INITIATOR", 10);
    b.textVar("OrgREGION", "PI_REGION", 10);
    b.textVar("OrgTOWN", "PI_TOWN", 10);
    b.textVar("CntD", "CN_DESCR", 2);
    b.textVar("CntN", "CN_NOTE", 2);
    b.textVar("CntP", "CN_PURPOSE", 2);
    b.textVar("CntSM", "CN_SPECIAL_MARKS", 2);
    b.textVar("CntIN", "CN_IN_VALUE", 2);
    b.textVar("CntCV", "CN_CV_VALUE", 2);
    b.textVar("CntPR", "CN_PR_VALUE", 2);
    b.periodVar("CntDT", "CN_DATE", 2);
    b.intVar("CntUCR", "CN_CREATE_US_ID", 2);
    b.intVar("CntUCOR", "CN_CORR_US_ID", 2);
    b.textVar("CntRes", "CN_RESULT", 2);
    b.intVar("DogNumCont", "DG_NUMBER", 2);
    b.intVar("StNumCont", "ST_NUMBER", 2);
    b.listVar("CntPs", "CN_PURPOSE", 2);
    b.textVar("DogD", "DG_DESCR", 4);
    b.textVar("DogN", "DG_NOTE", 4);
    b.textVar("DogTD", "DG_TD_VALUE", 4);
    b.textVar("DogSD", "DG_SD_VALUE", 4);
    b.textVar("DogSM", "DG_SPECIAL_MARKS", 4);
    b.textVar("DogCK", "DG_CODE_KONTRACT", 4);
    b.periodVar("DogDT", "DG_DATE", 4);
    b.periodVar("DogDTE", "DG_DATE_END", 4);
    b.intVar("DogUCR", "DG_CREATE_US_ID", 4);
    b.intVar("DogUCOR", "DG_CORR_US_ID", 4);
    b.intVar("DogNum", "DG_NUMBER", 4);
    b.textVar("DogDopNum", "DG_DOPNUMBER", 4);
    b.textVar("DogMYOrg", "DG_MYORG_N_USER", 4);
    b.intVar("ManUS", "MN_US_ID", 12);
    b.periodVar("StDB", "ST_DATE_BEGIN", 5);
    b.periodVar("StDE", "ST_DATE_END", 5);
    b.textVar("StSD", "ST_SD_VALUE", 5);
    b.textVar("StCD", "ST_CODE", 5);
    b.textVar("StDS", "ST_DESCR", 5);
    b.textVar("StCN", "ST_COND", 5);
    b.intVar("StUCOR", "ST_CORR_US_ID", 5);
    b.intVar("StUCR", "ST_CREATE_US_ID", 5);
    b.periodVar("TskDB", "TSK_DATE_BEGIN", 11);
    b.periodVar("TskDE", "TSK_DATE_END", 11);
    b.textVar("TskTT", "TSK_TT_VALUE", 11);
    b.textVar("TskPR", "TSK_PR_VALUE", 11);
    b.intVar("TskUFor", "TSK_FOR_US_ID", 11);
    b.intVar("TskUCR", "TSK_CREATE_US_ID", 11);
    b.boolVar("TskHist", "TSK_HISTORY", 11);

    // Each needed table outside the base joins the nearest table already
    // connected (the lower number on a tie); the tables on its route come in.
    QString joins;
    TOtborTables extra = 0;
    // Without base tables there is nothing to join to, so the needed tables are returned with no
    // join conditions.
    if (base != 0 && (b.needed & ~base) != 0) {
        TOtborTables connected = base;
        for (int i = 0; i < kCrmTableCount; ++i) {
            if (!HasTable(b.needed, i) || HasTable(base, i))
                continue;
            QList<int> best;
            for (int j = 0; j < kCrmTableCount; ++j) {
                QList<int> route;
                if (j != i && HasTable(connected, j) && GetJoinRoute(j, i, route) && (best.isEmpty() || route.size() < best.size()))
                    best = route;
            }
            connected |= TOtborTables(1U << i);
            // With base 0, 1 and 10 and only table 4 needed, the best route is 1, 3, 4: two joins
            // are written and table 3 comes in as extra.
            for (qsizetype k = 0; k + 1 < best.size(); ++k) {
                const QString text = SchemaJoinText(best[k], best[k + 1]);
                joins = joins.isEmpty() ? QStringLiteral("( ") + text + QStringLiteral(" ) ")
                                        : joins + QStringLiteral(" and ( ") + text + QStringLiteral(" ) ");
                // The first table of the route is already connected and the last is i itself, so
                // only those between are new here.
                if (k > 0) {
                    extra |= TOtborTables(1U << best[k]);
                    connected |= TOtborTables(1U << best[k]);
                }
            }
        }
    }
    const QString filter = b.text;
    if (!filter.trimmed().isEmpty() && !joins.trimmed().isEmpty())
        where = filter + QStringLiteral(" AND ") + joins;
    else
        where = filter.trimmed().isEmpty() ? joins : filter;
    // The base is taken out so that the caller's FROM doesn't name a table twice. As the argument
    // is overwritten, another build needs the base set afresh.
    tables = TOtborTables((b.needed | extra) & ~base);
    return true;
}

// The leading comma lets the text follow the caller's own FROM list directly; an empty set gives
// an empty text.
QString GetOtborTables(TOtborTables tables)
{
    QString text;
    for (int i = 0; i < kCrmTableCount; ++i)
        if (HasTable(tables, i))
            text += u',' + SchemaNameOfTable(i);
    return text;
}

// The condition is added without brackets, so one with a top-level OR must bring its own. Any
// non-blank text gets AND, so a statement passed as where must already have a condition after its
// WHERE.
void AppendCondition(QString &where, const QString &condition)
{
    if (condition.trimmed().isEmpty())
        return;
    where += where.trimmed().isEmpty() ? QStringLiteral("\r\n") + condition : QStringLiteral("\r\nAND ") + condition;
}

} // namespace crm
