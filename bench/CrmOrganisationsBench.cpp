// MarelCRM's organisations register over 100,000 organisations: the
// statement of "Все" and of a group with its subgroups (10,000 members in
// a three-level tree), opened into the register's data set with its first
// screen of groups, beside the same statement into a bare data set on the
// same connection.
//
//   bench_crm_organisations     (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchCrm.h"
#include "bench/BenchEngines.h"

#include "crm/organizations/model/OrganizRegister.h"
#include "crm/shell/model/CrmFilterVars.h"

#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Bound on recNo for the walk that reads each row's FOLDERS, standing for what the window shows at
// once.
constexpr int kFirstScreen = 40;

// "Опт" > ten groups > ten groups each; every tenth organisation in a leaf.
int fillGroups(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Inserts one group and returns its generated id, which the next level down needs as its
    // parent; hence the order top, middle, leaf. In all 1 + 10 + 100 = 111 groups are made.
    const auto group = [&](const QString &name, int parent) {
        mrl::db::Query q(db, QStringLiteral("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (:p, :d)"));
        q.returnId(QStringLiteral("GR_ID"));
        q.bindAll({{"p", parent}, {"d", name}});
        q.exec();
        return q.lastInsertId().toInt();
    };
    const int top = group(QStringLiteral("Опт"), -1);
    for (int m = 0; m < 10; ++m) {
        const int middle = group(QStringLiteral("Середина %1").arg(m), top);
        for (int l = 0; l < 10; ++l)
            group(QStringLiteral("Лист %1").arg(m * 10 + l), middle);
    }
    const bool sqlite = db.engine() == mrl::db::Engine::SQLite;
    const QString code = sqlite ? QStringLiteral("'O' || i") : QStringLiteral("'O' || CAST(i AS TEXT)");
    // Must spell the leaf names exactly as inserted above, since the links find their group by
    // name. i = 1230 gives 123 % 100 = 23, "Лист 23", the fourth leaf under "Середина 2".
    const QString leaf = sqlite ? QStringLiteral("'Лист ' || ((i / 10) % 100)") : QStringLiteral("'Лист ' || CAST((i / 10) % 100 AS TEXT)");
    // MIN keeps the subquery to a single id. The space in "% 10" matters: QString::arg would take
    // "%10" for a placeholder.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) SELECT (SELECT MIN(GR_ID) FROM CRM_GROUPS"
                           " WHERE GR_DESCR = %2), %3 FROM n WHERE i % 10 = 0")
                .arg(bench::kCrmOrganisations)
                .arg(leaf, code));
    tx.commit();
    // Refreshes the planner's statistics after the bulk load, so that the timed statements are
    // planned for the real table sizes.
    db.exec(QStringLiteral("ANALYZE"));
    return top;
}

// The unnamed flag is there only to fit the signature RunOnBothEngines calls.
void run(mrl::db::Database db, const char *engine, bool)
{
    bench::FillCrmOrganisations(db);
    const int top = fillGroups(db);
    crm::TCrmOtbors set;
    tvrx::TVarList filters;
    for (const QString &name : crm::OrganizFilterNames())
        filters.Add(set.Shared(name.toLatin1().constData()));
    // An empty selection stands for "Все"; the other names the top group and asks for its
    // subgroups too. The top group has no direct links, so its members come from the leaves.
    const struct {
        const char *what;
        crm::TOrganizSelection selection;
    } cases[] = {{"organisations register, \"Все\"", {}},
                 {"organisations register, a group with its subgroups", {top, true}}};
    for (const auto &c : cases) {
        crm::TOrganizRegister reg(db);
        int rows = 0;
        // The register object is made outside the timing and opened anew in each run. Reading
        // FOLDERS on the first rows is part of the measured work.
        const double window = bench::BestSeconds([&] {
            reg.Open(filters, c.selection);
            mrl::data::SqlDataSet &ds = reg.Rows();
            rows = ds.recordCount();
            for (ds.first(); !ds.eof() && ds.recNo() < kFirstScreen; ds.next())
                ds.fieldByName(QStringLiteral("FOLDERS")).asString();
        });
        // Built from the same filters and selection, outside the timing, so the bare side pays
        // only for binding, opening and counting.
        const crm::TOrganizQuery q = crm::BuildOrganizRegister(filters, c.selection, db.dialect());
        int bareRows = 0;
        const double bare = bench::BestSeconds([&] {
            mrl::data::SqlDataSet ds(db, q.sql);
            for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
                ds.setParam(it.key(), it.value());
            ds.open();
            bareRows = ds.recordCount();
        });
        // The ratio means something only if both sides return the same rows, so a difference in
        // count is reported.
        if (rows != bareRows)
            std::fprintf(stderr, "%s: the register has %d rows, the bare data set %d\n", engine, rows, bareRows);
        std::printf("%s: ", engine);
        bench::ReportAgainstBare(c.what, window, bare, rows);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines(run);
    return 0;
}
