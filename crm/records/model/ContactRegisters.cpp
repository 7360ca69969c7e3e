/*
 * Turns the filter variables a window follows into one SELECT and opens a contact data set on it.
 * The constructor picks the data set by the history flag; Rebuild then joins the fixed SELECT, the
 * tables and condition of the filters, the optional machine condition and the sort, binds the
 * values and opens. The machine filter takes part only after FollowTechnique has been called.
 */
#include "crm/records/model/ContactRegisters.h"

#include "crm/records/model/FilterEditor.h"
#include "crm/shell/model/CrmFilterText.h"
#include "crm/shell/model/CrmFilterWhere.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace crm {
namespace {


// The columns of the statement, as the grids show them; service columns after.
constexpr const char *kContactColumns[] = {"CN_PL_N_USER", "CN_DATE",       "CN_CV_VALUE",    "CN_DESCR",     "CN_PURPOSE",
                                    "CN_NOTE",      "CN_RESULT",     "CN_SPECIAL_MARKS", "CN_IN_VALUE", "CN_PR_VALUE",
                                    "CN_CREATE_USER", "CN_CORR_USER", "CN_DATE_CREATE", "CN_DATE_CORR", "CN_ID",
                                    "NAME_USER",    "DG_NUMBER",     "ST_NUMBER",      "CONTACTING",   "CN_HISTORY",
                                    "CN_OWNER_ID",  "CN_CREATE_US_ID", "CN_CORR_US_ID", "CN_ST_ID",     "CN_FIN",
                                    "CN_ALERT",     "CN_RUNTIME",    "TEL1_USER",      "TEL2_USER"};

} // namespace

// Works in two steps: the VINs select links, then the contact numbers found are written into the
// text as a plain list. Only numbers that passed toInt and were printed again by QString::number
// get there, so the result brings no parameters of its own for the caller to bind.
QString ContactTechniqueCondition(mrl::db::Database db, const QString &value)
{
    QStringList vins;
    for (const TOtborMachine &m : DecodeMachinery(value))
        if (!m.kind.isEmpty())
            vins << m.kind;
    QStringList ids;
    // Standard SQL has no IN list without members, so with no VIN the lookup is skipped
    // altogether.
    if (!vins.isEmpty()) {
        QStringList marks;
        mrl::db::Params params;
        // Two VINs give ID_TEH IN (:v0,:v1) with the values under v0 and v1; the colon belongs to
        // the text, not to the bound name.
        for (int i = 0; i < vins.size(); ++i) {
            marks << QStringLiteral(":v%1").arg(i);
            params.insert(QStringLiteral("v%1").arg(i), vins.at(i));
        }
        mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT ID_V FROM TOVR_PROP_LINK WHERE ID_TEH IN (%1) AND TableLink = 'CONTACTS'")
                                 .arg(marks.join(u',')));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next()) {
            // A link's ID_V is the contact's number as text; anything else names no contact.
            bool ok = false;
            const int id = q.value(0).toString().trimmed().toInt(&ok);
            if (ok)
                ids << QString::number(id);
        }
    }
    // Added in every case, so the list is never empty. NULL equals no CN_ID and leaves the numbers
    // before it working: links reading " 12 ", "15" and "A7" give (CN_ID IN (12,15,NULL)). The
    // condition must not be negated, since NOT IN over a list with NULL is true for no row.
    ids << QStringLiteral("NULL");
    return QStringLiteral("(CN_ID IN (") + ids.join(u',') + QStringLiteral("))");
}

void TContactRegister::FollowTechnique(TCrmOtbors &otbors)
{
    if (m_technique)
        return;
    // Set even when no shared variable is found, so a second call never adds one again; Rebuild
    // tests the same flag.
    m_technique = true;
    if (auto v = otbors.Shared("Tech"))
        Vars().Add(v);
}

TContactRegister::TContactRegister(bool history, TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights,
                                   const TContactDefaults &defaults)
    : TFilteredRegister(otbors, {"SecUser", "SecMyOrg", "CntD",    "CntN",   "CntP",  "CntSM",  "CntIN",   "CntCV",     "CntPR",  "CntDT",   "CntUCR",  "CntUCOR",
    "CntRes",  "DogNumCont", "StNumCont", "CntPs", "OrgNU", "OrgAU", "OrgIU", "OrgDRNU", "OrgV", "OrgPSTB", "OrgTB", "OrgCP2",
    "OrgCP1",  "OrgKS",   "OrgMORG", "OrgSR",  "OrgSR2", "OrgSP", "OrgSP2", "OrgP", "OrgRD", "OrgPT", "OrgPLEV", "OrgPINIT",
    "OrgREGION", "OrgTOWN"},
                        {SectionName(history), QStringLiteral("CN_DATE"), &TContactRegister::CanSortBy}),
      m_history(history), m_db(db)
{
    // The class chosen here has to agree with m_history: it fixes IsHistory() of the rows, while
    // Rebuild binds m_history as the :history value.
    if (history)
        m_rows = std::make_unique<TQueryHistory>(db, rights, defaults, SelectText(true));
    else
        m_rows = std::make_unique<TQueryContacts>(db, rights, defaults, SelectText(false));
}

TContactRegister::~TContactRegister() = default;

// _PARTNER is an inner join, so a contact whose CN_PL_N_USER matches no N_USER is not listed; a
// missing stage, contract or person only leaves its columns blank. The text ends before the WHERE,
// which Rebuild adds.
QString TContactRegister::SelectText(bool history)
{
    // Only the first linked person (smallest CL_ID) is named, so a contact
    // with several persons is listed once.
    return QStringLiteral(
               "SELECT CN_PL_N_USER, CN_DATE, CN_CV_VALUE, CN_DESCR, CN_PURPOSE, CN_NOTE, CN_RESULT, CN_SPECIAL_MARKS, CN_IN_VALUE,"
               " CN_PR_VALUE, (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = CN_CREATE_US_ID) AS CN_CREATE_USER,"
               " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = CN_CORR_US_ID) AS CN_CORR_USER, CN_DATE_CREATE, CN_DATE_CORR,"
               " CN_ID, NAME_USER, DG_NUMBER, ST_NUMBER, COALESCE(conct.CONTACTING, '') AS CONTACTING, CN_HISTORY, CN_OWNER_ID,"
               " CN_CREATE_US_ID, CN_CORR_US_ID, CN_ST_ID, CN_FIN, CN_ALERT, CN_RUNTIME%1"
               " FROM CRM_CONTACTS JOIN _PARTNER ON CN_PL_N_USER = N_USER"
               " LEFT OUTER JOIN CRM_STAGE ON ST_ID = CN_ST_ID LEFT OUTER JOIN CRM_DOGOVORS ON DG_ID = ST_DG_ID"
               " LEFT OUTER JOIN (SELECT COALESCE(CP_NAME, '') || ' ' || COALESCE(CP_NAME1, '') || ' ' || COALESCE(CP_NAME2, '')"
               " AS CONTACTING, l.CL_CN_ID FROM CRM_CONTACT_PEOPLE JOIN CRM_CONTACT_LINKS l ON CP_ID = l.CL_CP_ID"
               " JOIN (SELECT MIN(CL_ID) AS MIN_CL_ID FROM CRM_CONTACT_LINKS GROUP BY CL_CN_ID) top1 ON top1.MIN_CL_ID = l.CL_ID"
               ") conct ON conct.CL_CN_ID = CN_ID")
        .arg(history ? QString() : QStringLiteral(", TEL1_USER, TEL2_USER"));
}

bool TContactRegister::CanSortBy(const QString &column)
{
    // The logins are looked up, not stored.
    if (column == QLatin1String("CN_CREATE_USER") || column == QLatin1String("CN_CORR_USER"))
        return false;
    // Both logins stand in this list too, so their refusal has to come first.
    for (const char *c : kContactColumns)
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TContactRegister::Rebuild()
{
    m_rows->close();
    TOtborTables tables = TablesOf({CrmTable::Contacts, CrmTable::Partner, CrmTable::Stage, CrmTable::Dogovors});
    TOtborParams params;
    QString where;
    GetOtborWhere(Vars(), tables, where, params, m_db.dialect());
    QString sql = SelectText(m_history) + GetOtborTables(tables) + QStringLiteral("\r\nWHERE (CN_HISTORY = :history)");
    AppendCondition(sql, where);
    if (const tvrx::TVar *tech = Vars().FindByID(CrmVarId("Tech")); m_technique && tech && tech->Active())
        if (auto *t = dynamic_cast<const TVarStringCompare *>(tech))
            AppendCondition(sql, ContactTechniqueCondition(m_db, t->Value()));
    // CN_ID as the last key gives contacts with an equal sort value, such as the same CN_DATE, a
    // fixed order between rebuilds.
    m_sql = sql + m_sort.OrderBy() + QStringLiteral(", CN_ID");
    m_rows->SetSql(m_sql);
    // The filter parameters differ with the active filters, so those of the previous rebuild are
    // dropped before the new ones are bound.
    m_rows->clearParams();
    m_rows->setParam(QStringLiteral("history"), m_history);
    for (auto it = params.values.cbegin(); it != params.values.cend(); ++it)
        m_rows->setParam(it.key(), it.value());
    m_rows->open();
}

QString TContactRegister::Caption() const
{
    return (m_history ? QStringLiteral("История ") : QStringLiteral("Планируемые контакты ")) + DescribeActiveOtbors(Vars());
}

} // namespace crm
