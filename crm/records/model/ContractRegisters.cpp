/*
 * Opens the CRM registers of contracts and stages as filtered, sorted data sets. Each register
 * hands its base the filter variables it follows, its section name and a check on sort columns,
 * and owns the rows it shows. Rebuild passes the select text, the tables in it, the link condition
 * and a tie-breaking key to OpenFiltered, which opens the rows. Both statements need a contract
 * link, so a contract or stage shows once per linked organisation and not at all without one. A
 * hook that throws Abort keeps new rows from being started in either register.
 */
#include "crm/records/model/ContractRegisters.h"

#include "crm/shell/model/CrmFilterText.h"
#include "crm/shell/model/CrmFilterWhere.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"

#include <utility>

namespace crm {
namespace {

// The register's own columns; the looked-up names and logins are not stored.
constexpr const char *kColumns[] = {"DG_NUMBER",     "DG_DOPNUMBER",      "DG_TD_VALUE", "DG_SD_VALUE",     "DG_DATE",
                                    "DG_CODE_KONTRACT", "DG_DATE_BEGIN",  "DG_DATE_END", "DG_DESCR",        "DG_NOTE",
                                    "DG_SPECIAL_MARKS", "DG_REASON_PARTNER", "DG_REASON", "DG_SUM_RUB",     "DG_SUM_VALUT",
                                    "DG_CODVALUT",   "DG_MYORG_N_USER",   "DG_N_USERPLAT", "DG_DATE_CREATE", "DG_DATE_CORR",
                                    "DG_ID",         "DL_PL_N_USER"};

// Unlike the contract list, this one has the organisation's NAME_USER: Rebuild joins _PARTNER
// itself, so the name is a plain column there and not a subquery.
constexpr const char *kStageColumns[] = {"ST_NUMBER", "ST_SD_VALUE", "ST_DATE_BEGIN", "ST_DATE_END", "ST_CODE", "ST_DESCR",
                                         "ST_COND",   "ST_NOTE",     "ST_SUM_RUB",    "ST_SUM_VALUT", "ST_CODVALUT", "ST_DATE_CORR",
                                         "ST_DATE_CREATE", "NAME_USER", "N_USER", "ST_ID", "DG_NUMBER", "DG_DOPNUMBER"};

// Letter case is ignored, so dg_number is found as DG_NUMBER; an empty name matches nothing. N is
// deduced from the array, so a column added to a list needs no count changed.
template <std::size_t N>
bool listed(const char *const (&columns)[N], const QString &column)
{
    for (const char *c : columns)
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The variable list decides which filters reach this register: stage, contact, task and machinery
// variables are not in it. The base is constructed before m_rows exists, so nothing it does in its
// constructor may count on the rows.
TContractRegister::TContractRegister(TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights)
    : TFilteredRegister(otbors, {"SecUser", "SecMyOrg", "DogD", "DogN", "DogTD", "DogSD", "DogSM", "DogCK", "DogDT", "DogDTE",
                                 "DogUCR", "DogUCOR", "DogNum", "DogDopNum", "DogMYOrg", "ManUS", "OrgNU", "OrgAU", "OrgIU",
                                 "OrgDRNU", "OrgV", "OrgPSTB", "OrgTB", "OrgCP2", "OrgCP1", "OrgKS", "OrgMORG", "OrgSR", "OrgSR2",
                                 "OrgSP", "OrgSP2", "OrgP", "OrgRD", "OrgPT", "OrgPLEV", "OrgPINIT", "OrgREGION", "OrgTOWN"},
                        {SectionName(), QStringLiteral("DG_DATE"), &TContractRegister::CanSortBy}),
      m_db(db), m_rows(std::make_unique<TQueryDogovors>(db, rights, SelectText()))
{
    // Contracts are added in the organisations window, not here.
    m_rows->hooks.onNewRecord = [](mrl::data::DataSet &) { throw mrl::Abort(); };
}

TContractRegister::~TContractRegister() = default;

// Names and logins come from subqueries, so an id without a match gives a null cell and the row
// stays. The two tables in FROM are only listed side by side: without the DL_DG_ID = DG_ID that
// Rebuild adds, each contract would pair with each link.
QString TContractRegister::SelectText()
{
    return QStringLiteral(
        "SELECT (SELECT po.NAME_USER FROM _PARTNER po WHERE po.N_USER = DL_PL_N_USER) AS DG_NAME_ORG, DG_NUMBER, DG_DOPNUMBER,"
        " DG_TD_VALUE, DG_SD_VALUE, DG_DATE, DG_CODE_KONTRACT, DG_DATE_BEGIN, DG_DATE_END, DG_DESCR, DG_NOTE, DG_SPECIAL_MARKS,"
        " DG_REASON_PARTNER, DG_REASON, DG_SUM_RUB, DG_SUM_VALUT, DG_CODVALUT,"
        " (SELECT pm.NAME_USER FROM _PARTNER pm WHERE pm.N_USER = DG_MYORG_N_USER) AS DG_MYORG, DG_N_USERPLAT AS DG_PLAT,"
        " (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = DG_CREATE_US_ID) AS DG_CREATE_USER,"
        " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = DG_CORR_US_ID) AS DG_CORR_USER, DG_DATE_CREATE, DG_DATE_CORR,"
        " DG_ID, DL_PL_N_USER, DG_CREATE_US_ID, DG_CORR_US_ID, DG_MYORG_N_USER, DG_N_USERPLAT"
        " FROM CRM_DOGOVORS, CRM_DOGOVOR_LINKS");
}

// DG_NAME_ORG, DG_MYORG and the two login columns give false here, as they exist only as aliases
// of the select list.
bool TContractRegister::CanSortBy(const QString &column)
{
    return listed(kColumns, column);
}

// The link condition belongs to SelectText's FROM, so the two change together. Both tie-breaking
// columns are needed: the rows of one contract with two organisations share DG_ID and differ only
// in DL_PL_N_USER. The returned text is kept for Sql(), which is empty before the first call.
void TContractRegister::Rebuild()
{
    // A second key keeps the order of equal sort values the same each time.
    m_sql = OpenFiltered(*m_rows, m_db, SelectText(), TablesOf({CrmTable::DogovorLinks, CrmTable::Dogovors}),
                         QStringLiteral("(DL_DG_ID = DG_ID)"), QStringLiteral(", DG_ID, DL_PL_N_USER"));
}

QString TContractRegister::Caption() const
{
    return QStringLiteral("Договоры ") + DescribeActiveOtbors(Vars());
}

TStageRegister::TStageRegister(TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights)
    : TFilteredRegister(otbors, {"SecUser", "SecMyOrg", "StDB", "StDE", "StSD", "StCD", "StDS", "StCN", "StUCR", "StUCOR",
                                 "DogD", "DogN", "DogTD", "DogSD", "DogSM", "DogCK", "DogDT", "DogDTE", "DogUCR", "DogUCOR",
                                 "DogNum", "DogDopNum", "DogMYOrg", "ManUS", "OrgNU", "OrgAU", "OrgIU", "OrgDRNU", "OrgV",
                                 "OrgPSTB", "OrgTB", "OrgCP2", "OrgCP1", "OrgKS", "OrgMORG", "OrgSR", "OrgSR2", "OrgSP", "OrgSP2",
                                 "OrgP", "OrgRD", "OrgPT", "OrgPLEV", "OrgPINIT", "OrgREGION", "OrgTOWN"},
                        {SectionName(), QStringLiteral("ST_ID"), &TStageRegister::CanSortBy}),
      m_db(db), m_rows(std::make_unique<TQueryStage>(db, rights, TQueryStage::SelectText(TQueryStage::TColumnOrder::Register)))
{
    m_rows->hooks.onNewRecord = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    m_rows->ShortTitles = true;
    // The id is not among the columns shown at first; a user's own layout,
    // restored after the first open, shows it when he chose to.
    m_rows->hooks.afterOpen = [own = std::move(m_rows->hooks.afterOpen), first = true](mrl::data::DataSet &ds) mutable {
        // The data set's own hook was moved into the lambda before the assignment replaced it. It
        // still runs first on each open, so what it does to the fields comes before ST_ID is
        // hidden.
        if (own)
            own(ds);
        // The first open uses up the flag even if ST_ID is not found; later opens leave the
        // column's visibility alone. The flag changes inside the lambda, hence mutable.
        if (std::exchange(first, false))
            if (mrl::data::Field *id = ds.findField(QStringLiteral("ST_ID")))
                id->setVisible(false);
    };
}

TStageRegister::~TStageRegister() = default;

bool TStageRegister::CanSortBy(const QString &column)
{
    return listed(kStageColumns, column);
}

// The FROM part is added here, after the columns of TQueryStage. The rows of one stage share
// ST_ID, so N_USER is what gives them a fixed order.
void TStageRegister::Rebuild()
{
    OpenFiltered(*m_rows, m_db,
                                TQueryStage::SelectText(TQueryStage::TColumnOrder::Register)
                                    + QStringLiteral(" FROM CRM_STAGE JOIN CRM_DOGOVORS ON DG_ID = ST_DG_ID"
                                                     " JOIN CRM_DOGOVOR_LINKS ON DL_DG_ID = DG_ID JOIN _PARTNER ON DL_PL_N_USER = N_USER"),
                                TablesOf({CrmTable::Partner, CrmTable::DogovorLinks, CrmTable::Dogovors, CrmTable::Stage}),
                                QStringLiteral("(DL_DG_ID = DG_ID)"), QStringLiteral(", ST_ID, N_USER"));
}

QString TStageRegister::Caption() const
{
    return QStringLiteral("Этапы  ") + DescribeActiveOtbors(Vars());
}

} // namespace crm
