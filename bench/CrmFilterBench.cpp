// MarelCRM's organisations list over 100,000 organisations with 200,000
// contacts, filtered by name, contact date and contact text: the query that
// GetOtborWhere builds from the window's filter list, opened and read to
// the end, beside the bare SQL of the same rows on the same connection.
//
//   bench_crm_filter            (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchCrm.h"
#include "bench/BenchEngines.h"

#include "crm/shell/model/CrmFilterVars.h"
#include "crm/shell/model/CrmFilterWhere.h"

#include "platform/db/Dialect.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Sets three filters, lets the filter code build the statement, and compares it with a query
// written by hand for the same rows. Both are read to the end, so fetching counts as well as
// opening.
void run(mrl::db::Database db, const char *engine, bool)
{
    bench::FillCrmOrganisations(db);
    crm::TCrmOtbors set;
    // The list shares its filters with the set, so switching one on through the set below also
    // affects the list given to GetOtborWhere. OrgREGION and SecMyOrg are not switched on here;
    // they are in the list for the builder to go through.
    tvrx::TVarList list;
    for (const char *name : {"OrgNU", "CntDT", "CntD", "OrgREGION", "SecMyOrg"})
        list.Add(set.Shared(name));
    auto *name = set.As<crm::TVarStringCompare>("OrgNU");
    name->SetActive(true);
    // Kind 1 has its counterpart in the bare query, a match without regard to case on '%ция 1%',
    // so the text may stand anywhere in the name.
    name->SetCompareKind(1);
    name->SetValue(QStringLiteral("ция 1"));
    auto *date = set.As<crm::TVarDate>("CntDT");
    date->SetActive(true);
    date->SetDateFrom(QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    // The last day counts in full: the bare query tests for dates before 1 September, so a contact
    // on 31 August at 15:00 belongs to the result.
    date->SetDateTo(QDateTime(QDate(2025, 8, 31), QTime(0, 0)));
    auto *text = set.As<crm::TVarStringCompare>("CntD");
    text->SetActive(true);
    text->SetCompareKind(1);
    text->SetValue(QStringLiteral("звонок"));

    // DISTINCT is needed because an organisation with several matching contacts would otherwise
    // appear once for each. CRM_CONTACTS is not joined here; that join has to come from
    // GetOtborTables.
    const QString select = QStringLiteral("SELECT DISTINCT N_USER, NAME_USER, PI_REGION FROM _PARTNER left join CRM_PARTNER_LINKS"
                                          " on N_USER = PL_N_USER left join CRM_PARTNER_INFO on PL_N_USER = PI_PL_N_USER");
    int rows = 0;
    const double window = bench::BestSeconds([&] {
        // Starts with the tables the select already joins and is made anew in each run, so tables
        // added for the filters do not carry over. GetOtborWhere must come before GetOtborTables,
        // which turns the resulting set into text.
        crm::TOtborTables tables = crm::TablesOf({crm::CrmTable::Partner, crm::CrmTable::PartnerLinks, crm::CrmTable::PartnerInfo});
        crm::TOtborParams params;
        QString where;
        crm::GetOtborWhere(list, tables, where, params, db.dialect());
        // The constant condition keeps the statement valid even if no filter yields a condition.
        QString sql = select + crm::GetOtborTables(tables) + QStringLiteral("\r\nWHERE 1=1");
        crm::AppendCondition(sql, where);
        rows = bench::ReadToEnd(db, sql + QStringLiteral(" ORDER BY NAME_USER"), params.values);
    });
    const mrl::db::Dialect &d = db.dialect();
    int bareRows = 0;
    // Uses inner joins to the links and contacts where the built query may use outer ones. The
    // rows are the same, since the conditions on CN_DATE and CN_DESCR reject an organisation
    // without a contact anyway.
    const double bare = bench::BestSeconds([&] {
        bareRows = bench::ReadToEnd(
            db,
            QStringLiteral("SELECT DISTINCT N_USER, NAME_USER, PI_REGION FROM _PARTNER JOIN CRM_PARTNER_LINKS ON N_USER = PL_N_USER"
                           " LEFT JOIN CRM_PARTNER_INFO ON PL_N_USER = PI_PL_N_USER JOIN CRM_CONTACTS ON CN_PL_N_USER = PL_N_USER"
                           " WHERE ")
                + d.ilike(QStringLiteral("NAME_USER"), QStringLiteral(":n")) + QStringLiteral(" AND CN_DATE >= :a AND CN_DATE < :b AND ")
                + d.ilike(QStringLiteral("CN_DESCR"), QStringLiteral(":t")) + QStringLiteral(" ORDER BY NAME_USER"),
            {{"n", QStringLiteral("%ция 1%")}, {"a", QDate(2025, 3, 1)}, {"b", QDate(2025, 9, 1)}, {"t", QStringLiteral("%звонок%")}});
    });
    if (rows != bareRows)
        std::fprintf(stderr, "%s: the built query gives %d rows, the bare one %d\n", engine, rows, bareRows);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("organisations list, name + contact date + contact text", window, bare, rows);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines(run);
    return 0;
}
