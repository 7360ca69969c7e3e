// MarelCRM's transfer to a new database: the CRM rows of 100,000
// organisations (the organisations, their links, cards and two contacts
// each: 500,000 rows) copied into an empty company database, beside the bare
// read and bound insert of the same rows over the same two connections in
// one transaction.
//
//   bench_crm_transfer          (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchEngines.h"

#include "crm/shell/model/CrmTransfer.h"

#include "platform/db/BatchInsert.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kOrganisations = 100000;
// _PARTNER comes first because the other three carry its code. Inserting in this order and
// deleting in reverse means no row ever names an organisation that is absent.
const QStringList kTables{QStringLiteral("_PARTNER"), QStringLiteral("CRM_PARTNER_LINKS"), QStringLiteral("CRM_PARTNER_INFO"),
                          QStringLiteral("CRM_CONTACTS")};

// Five inserts of 100,000 rows each, the contacts in two passes, make the 500,000 rows.
void fill(mrl::db::Database db)
{
    const bool sqlite = db.engine() == mrl::db::Engine::SQLite;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(kOrganisations);
    const QString code = sqlite ? QStringLiteral("'O' || i") : QStringLiteral("'O' || CAST(i AS TEXT)");
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) ") + numbers
            + QStringLiteral("SELECT %1, 'Организация ' || CAST(i AS VARCHAR(10)), 'П' FROM n").arg(code));
    db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) ") + numbers + QStringLiteral("SELECT %1 FROM n").arg(code));
    db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_REGION, PI_WWW) ") + numbers
            + QStringLiteral("SELECT %1, 'Регион', 'www.example.org' FROM n").arg(code));
    // The first pass writes history contacts and the second the others, so every organisation has
    // one of each.
    for (int c = 0; c < 2; ++c)
        db.exec(QStringLiteral("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DESCR, CN_HISTORY) ") + numbers
                + QStringLiteral("SELECT %1, 'Звонок по договору', %2 FROM n").arg(code, db.dialect().boolLiteral(c == 0)));
    tx.commit();
}

// The same rows read and inserted, table by table, in one transaction.
int bareCopy(mrl::db::Database source, mrl::db::Database target)
{
    int rows = 0;
    // Covers the deletes and the inserts, so the target goes from the old rows to the new ones in
    // one step; the source is only read.
    mrl::db::Transaction tx(target, mrl::db::TxMode::Write);
    // Clears what the transfer or an earlier run left, so the same rows can be inserted again.
    for (auto it = kTables.rbegin(); it != kTables.rend(); ++it)
        target.exec(QStringLiteral("DELETE FROM ") + *it);
    for (const QString &table : kTables) {
        mrl::db::Query q(source, QStringLiteral("SELECT * FROM ") + table);
        q.exec();
        QStringList columns;
        // Column names come from the result itself, so values line up by position whatever the
        // table's layout, provided the target has the same columns.
        for (const mrl::db::FieldInfo &f : q.fields())
            columns << f.name;
        mrl::db::BatchInsert insert(target, table, columns, 200);
        QVariantList values;
        while (q.next()) {
            values.clear();
            for (int i = 0; i < columns.size(); ++i)
                values << q.value(i);
            insert.add(values);
            ++rows;
        }
        // Sends the rows still waiting in the batch. Without it the last ones could miss the
        // commit although rows has already counted them.
        insert.flush();
    }
    tx.commit();
    return rows;
}

// The transfer is timed first, into the newly created target; the bare copy then empties its four
// tables before each fill, so the order of the two matters.
void measure(mrl::db::Database source, mrl::db::Database target, const char *engine)
{
    fill(source);
    int copied = 0;
    const double window = bench::BestSeconds(
        [&] {
            // A new transfer object in each run, and copied set to zero, keep the total to one
            // run's rows.
            crm::TCrmTransfer transfer(source, target);
            transfer.Run(true, true);
            copied = 0;
            for (const auto &t : transfer.Copied())
                copied += t.second;
        },
        2);
    int bareRows = 0;
    const double bare = bench::BestSeconds([&] { bareRows = bareCopy(source, target); }, 2);
    if (copied != bareRows)
        std::fprintf(stderr, "%s: the transfer copied %d rows, the bare copy %d\n", engine, copied, bareRows);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("transfer of 100,000 organisations' CRM rows", window, bare, copied);
}

void run(mrl::db::Database db, const char *engine, bool server)
{
    if (!server) {
        // Declared before the target, so it is destroyed after it and the folder goes last.
        QTemporaryDir dir;
        mrl::db::ConnectionParams p;
        p.engine = mrl::db::Engine::SQLite;
        p.path = dir.filePath(QStringLiteral("target.db"));
        // The folder is new, so the file cannot exist yet.
        p.createIfMissing = true;
        mrl::db::Database target = mrl::db::Database::open(p, QStringLiteral("TARGET"));
        schema::CreateCompanyDatabase(target, schema::CompanySchemaFolder());
        measure(db, target, engine);
        target.remove();
        return;
    }
    // A copy of the parameters, so only the name differs: a source called "crm" gets a target
    // "crm_target" on the same server.
    mrl::db::ConnectionParams p = db.params();
    p.database += QStringLiteral("_target");
    // PostgreSQL does not create a database inside a transaction, so this runs outside one.
    // template0 is named because a copy of another template could not take a different encoding or
    // locale.
    db.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8' TEMPLATE template0").arg(p.database));
    {
        // The inner block ends the target's handle before the DROP below, as PostgreSQL refuses to
        // drop a database in use; FORCE ends sessions that remain. The drop is sent over the
        // source's connection, since a session cannot drop its own database.
        mrl::db::Database target = mrl::db::Database::open(p, QStringLiteral("TARGET"));
        schema::CreateCompanyDatabase(target, schema::CompanySchemaFolder());
        measure(db, target, engine);
        target.remove();
    }
    db.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(p.database));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines(run);
    return 0;
}
