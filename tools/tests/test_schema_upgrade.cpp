// A company database made by an earlier build brought up to today's schema
// files, on both engines: every row kept.

#include "Schema/DbCompare.h"
#include "Schema/DbLive.h"
#include "Schema/SchemaCreate.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <tuple>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using mrl::db::Engine;

// A schema file's table is read column by column (it has no lookup).
bool hasColumn(const schema::ITableInfo &table, const QString &name)
{
    for (int c = 0; c < table.ColumnCount(); ++c)
        if (table.GetColumn(c)->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool upgradeNumeric(const QString &type)
{
    static const QStringList numeric = {"int", "smallint", "bigint", "tinyint", "float", "real", "money", "numeric", "decimal"};
    return numeric.contains(type.trimmed().toLower().section(QLatin1Char('('), 0, 0));
}

class SchemaUpgradeTest : public marel::testing::CompanyDbTest {
protected:
    // The fixture: a database of the earlier schema holding the demo
    // company's rows in the columns it has. Returns the earlier schema.
    schema::CompanySchema makeEarlierDemo()
    {
        mrl::db::Database company = db();
        srv::FillDemoCompany(company, QDate(2024, 3, 15));
        schema::CompanySchema earlier = schema::LoadCompanySchema(marel::testing::EarlierSchemaDir());
        const auto live = schema::ReadLiveSchema(company);
        const auto &d = company.dialect();

        struct Rows {
            QString table;
            QStringList columns;
            QList<QVariantList> rows;
            int identity = -1; // the earlier identity column among Columns
        };
        QList<Rows> kept;
        for (int i = 0; i < earlier.source->TableCount(); ++i) {
            const auto t = earlier.source->GetTable(i);
            const auto l = live->FindTable(t->GetName());
            if (!l || t->GetName().startsWith(QLatin1String("MRL_"), Qt::CaseInsensitive))
                continue;
            Rows r{t->GetName(), {}, {}};
            bool holdable = true; // the earlier table can hold today's rows
            for (int c = 0; c < t->ColumnCount(); ++c) {
                const auto col = t->GetColumn(c);
                if (l->FindColumn(col->GetName())) {
                    if (col->GetIdentity())
                        r.identity = int(r.columns.size());
                    r.columns << d.quoteIdentifier(col->GetName());
                } else if (!col->GetAllowNull() && !col->GetIdentity() && col->GetDefValue().trimmed().isEmpty()) {
                    holdable = false;
                }
            }
            // A table today's rows do not fit (an earlier draft of it,
            // keyed and filled otherwise) stays empty.
            if (!holdable || r.columns.isEmpty())
                continue;
            mrl::db::Query q(company, QStringLiteral("SELECT %1 FROM %2").arg(r.columns.join(QStringLiteral(", ")), d.quoteIdentifier(r.table)));
            q.exec();
            while (q.next()) {
                QVariantList row;
                for (int c = 0; c < r.columns.size(); ++c)
                    row << q.value(c);
                r.rows << row;
            }
            kept << r;
        }
        const bool sqlite = engine() == Engine::SQLite;
        if (sqlite)
            company.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        for (int i = 0; i < live->TableCount(); ++i)
            company.exec(QStringLiteral("DROP TABLE %1%2").arg(d.quoteIdentifier(live->GetTable(i)->GetName()),
                                                              sqlite ? QString() : QStringLiteral(" CASCADE")));
        schema::CreateCompanyDatabase(company, earlier);
        if (!sqlite)
            company.exec(QStringLiteral("SET session_replication_role = replica"));
        company.begin(mrl::db::TxMode::Write);
        for (const Rows &r : kept) {
            // A row whose earlier identity column is empty today (the key
            // moved to another column) is numbered by the earlier table.
            auto insert = [&](bool withIdentity) {
                QStringList columns, params;
                for (int c = 0; c < r.columns.size(); ++c)
                    if (withIdentity || c != r.identity) {
                        columns << r.columns[c];
                        params << QStringLiteral(":p%1").arg(c);
                    }
                return std::make_unique<mrl::db::Query>(company, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                                     .arg(d.quoteIdentifier(r.table), columns.join(QStringLiteral(", ")),
                                                                          params.join(QStringLiteral(", "))));
            };
            const auto full = insert(true), numbered = insert(false);
            for (const QVariantList &row : r.rows) {
                mrl::db::Query &q = r.identity >= 0 && row[r.identity].isNull() ? *numbered : *full;
                for (int c = 0; c < row.size(); ++c)
                    if (q.hasParameter(QStringLiteral("p%1").arg(c)))
                        q.bind(QStringLiteral("p%1").arg(c), row[c]);
                q.exec();
            }
        }
        company.commit();
        if (sqlite)
            company.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        else
            company.exec(QStringLiteral("SET session_replication_role = DEFAULT"));
        return earlier;
    }

    // Each table's row count and the sums of its numeric columns (those of
    // the earlier schema that today's still has), by the test's own SQL.
    QStringList checksums(const schema::IDatabaseInfo &earlier, const schema::IDatabaseInfo &current)
    {
        mrl::db::Database company = db();
        const auto &d = company.dialect();
        QStringList out;
        for (int i = 0; i < earlier.TableCount(); ++i) {
            const auto t = earlier.GetTable(i);
            schema::ITableInfoPtr today;
            for (int k = 0; k < current.TableCount() && !today; ++k)
                if (current.GetTable(k)->GetName().compare(t->GetName(), Qt::CaseInsensitive) == 0)
                    today = current.GetTable(k);
            QStringList parts{QStringLiteral("COUNT(*)")};
            for (int c = 0; c < t->ColumnCount(); ++c)
                if (upgradeNumeric(t->GetColumn(c)->GetPhysicalType()) && !t->GetColumn(c)->GetIdentity()
                    && today && hasColumn(*today, t->GetColumn(c)->GetName()))
                    parts << QStringLiteral("ROUND(CAST(SUM(%1) AS NUMERIC), 4)").arg(d.quoteIdentifier(t->GetColumn(c)->GetName()));
            mrl::db::Query q(company, QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QStringLiteral(", ")), d.quoteIdentifier(t->GetName())));
            q.exec();
            q.next();
            QStringList values;
            for (int c = 0; c < parts.size(); ++c)
                values << QString::number(q.value(c).toDouble(), 'f', 4);
            out << t->GetName() + QLatin1Char(' ') + values.join(QLatin1Char(' '));
        }
        return out;
    }
};

TEST_P(SchemaUpgradeTest, EarlierDemoCompanyIsBroughtUpToDateWithEveryRowKept)
{
    const schema::CompanySchema earlier = makeEarlierDemo();
    const schema::CompanySchema current = schema::LoadCompanySchema(marel::testing::CompanySchemaDir());
    ASSERT_FALSE(schema::LiveDifferences(*current.source, db()).isEmpty());
    const QStringList before = checksums(*earlier.source, *current.source);

    const schema::CompareReport r = schema::CompareSchema(*current.source, db());
    EXPECT_FALSE(r.actions.isEmpty());
    EXPECT_EQ(checksums(*earlier.source, *current.source), before);
    EXPECT_EQ(schema::LiveDifferences(*current.source, db()).join(QLatin1Char('\n')).toStdString(), "");

    // New NOT NULL columns of old tables hold their defaults.
    schema::DdlWriter writer(db());
    for (int i = 0; i < current.source->TableCount(); ++i) {
        const auto t = current.source->GetTable(i);
        bool old = false;
        for (int k = 0; k < earlier.source->TableCount(); ++k)
            old = old || earlier.source->GetTable(k)->GetName().compare(t->GetName(), Qt::CaseInsensitive) == 0;
        if (!old)
            continue;
        for (int c = 0; c < t->ColumnCount(); ++c) {
            const auto col = t->GetColumn(c);
            if (col->GetAllowNull() || col->GetIdentity() || col->GetDefValue().isEmpty())
                continue;
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL")
                                      .arg(t->GetName(), col->GetName())).toInt(), 0)
                << t->GetName().toStdString() << "." << col->GetName().toStdString();
        }
    }

    // The shipment tables' keys moved to new identity columns: every row
    // keeps its number there.
    for (const auto &[table, from, to] : {std::tuple{"scm_waybill", "wb_id", "swb_id"}, {"scm_delivery", "dl_id", "sde_id"}})
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) - SUM(CASE WHEN %2 = %3 THEN 1 ELSE 0 END), SIGN(COUNT(*)) FROM %1")
                             .arg(QLatin1String(table), QLatin1String(from), QLatin1String(to))),
                  QStringLiteral("0 1"))
            << table;

    // The views come with the columns they read.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM vBusinessOfferState1")), QStringLiteral("0"));

    schema::CompareOptions dry;
    dry.dryRun = true;
    EXPECT_EQ(schema::CompareSchema(*current.source, db(), dry).actions.join(QLatin1Char('\n')).toStdString(), "");
}

// A column a view reads changes (here it takes NULL: SQLite rebuilds its
// table, which it refuses to rename under a view that names it): the view
// steps aside for the change and reads the same rows after it.
TEST_P(SchemaUpgradeTest, AColumnAViewReadsChangesUnderTheView)
{
    QTemporaryDir changed;
    ASSERT_TRUE(changed.isValid());
    for (const QString &file : schema::CompanySchemaFiles(marel::testing::CompanySchemaDir())) {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        if (QFileInfo(file).fileName() == QLatin1String("orders.scm")) {
            const QByteArray from = "'bpo_amount'\r\n          PhisicalType = 'bigint'\r\n          DataLength = 8\r\n"
                                    "          AllowNull = False";
            ASSERT_TRUE(text.contains(from));
            text.replace(from, QByteArray(from).replace("False", "True"));
        }
        QFile out(QDir(changed.path()).filePath(QFileInfo(file).fileName()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    db().exec(QStringLiteral("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1')"));
    const mrl::db::Params day{{QStringLiteral("d"), QDate(2026, 12, 1)}};
    db().exec(QStringLiteral("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (7, 1, :d)"), day);
    db().exec(QStringLiteral("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (7, 1, 30000)"));
    db().exec(QStringLiteral("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date) VALUES (3, 1, :d)"), day);
    db().exec(QStringLiteral("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (3, 1, 20000)"));
    db().exec(QStringLiteral("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (7, 3, 1, 20000)"));
    const QString covered = QStringLiteral("1 7 20000");
    ASSERT_EQ(rowsOf(QStringLiteral("SELECT pr_id, bof_id, amount FROM vBusinessOfferState1")), covered);

    const schema::CompanySchema wanted = schema::LoadCompanySchema(changed.path());
    ASSERT_FALSE(schema::LiveDifferences(*wanted.source, db()).isEmpty());
    schema::CompareSchema(*wanted.source, db());
    EXPECT_EQ(schema::LiveDifferences(*wanted.source, db()).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT pr_id, bof_id, amount FROM vBusinessOfferState1")), covered);
}

// A column added NOT NULL without a default (CRM_DOGOVOR_LINKS.DL_DG_ID came
// so, to a table that had only DL_ID and DL_PL_N_USER): no default could
// stand for the contract of an old link, as it must name a contract that
// exists. So the upgrade of a database holding such links fails, naming the
// table and the column, and changes nothing; without them it goes through.
TEST_P(SchemaUpgradeTest, ANotNullColumnWithoutDefaultStopsTheUpgradeOnlyOverRows)
{
    makeEarlierDemo();
    const schema::CompanySchema current = schema::LoadCompanySchema(marel::testing::CompanySchemaDir());
    const bool sqlite = engine() == Engine::SQLite;
    if (sqlite)
        db().exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db().exec(sqlite ? QStringLiteral("DROP TABLE CRM_DOGOVOR_LINKS") : QStringLiteral("DROP TABLE CRM_DOGOVOR_LINKS CASCADE"));
    db().exec(sqlite ? QStringLiteral("CREATE TABLE CRM_DOGOVOR_LINKS (DL_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                                      " DL_PL_N_USER VARCHAR(8) NOT NULL)")
                     : QStringLiteral("CREATE TABLE CRM_DOGOVOR_LINKS (DL_ID INTEGER GENERATED BY DEFAULT AS IDENTITY"
                                      " CONSTRAINT PK_CRM_DOGOVOR_LINKS PRIMARY KEY, DL_PL_N_USER VARCHAR(8) NOT NULL)"));
    if (sqlite)
        db().exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    db().exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_LINKS (DL_PL_N_USER) SELECT MIN(PL_N_USER) FROM CRM_PARTNER_LINKS"));
    const QString links = rowsOf(QStringLiteral("SELECT DL_ID, DL_PL_N_USER FROM CRM_DOGOVOR_LINKS"));
    ASSERT_FALSE(links.contains(QLatin1String("  "))) << links.toStdString();
    const QStringList differences = schema::LiveDifferences(*current.source, db());

    QString message;
    try {
        schema::CompareSchema(*current.source, db());
    } catch (const mrl::Error &e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(QLatin1String("CRM_DOGOVOR_LINKS"), Qt::CaseInsensitive)
                && message.contains(QLatin1String("DL_DG_ID"), Qt::CaseInsensitive))
        << message.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT DL_ID, DL_PL_N_USER FROM CRM_DOGOVOR_LINKS")), links);
    EXPECT_EQ(schema::LiveDifferences(*current.source, db()), differences);

    db().exec(QStringLiteral("DELETE FROM CRM_DOGOVOR_LINKS"));
    schema::CompareSchema(*current.source, db());
    EXPECT_EQ(schema::LiveDifferences(*current.source, db()).join(QLatin1Char('\n')).toStdString(), "");
}

// Kills its own process at the Nth trace line: the upgrade stops inside
// its transaction as if the machine went down.
class KillAtLine final : public QIODevice {
public:
    explicit KillAtLine(int n) : m_n(n) { open(QIODevice::WriteOnly); }
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        if (--m_n <= 0)
            ::raise(SIGKILL);
        return len;
    }

private:
    int m_n;
};

TEST_P(SchemaUpgradeTest, AKilledUpgradeLeavesTheOldSchemaWhole)
{
    const schema::CompanySchema earlier = makeEarlierDemo();
    const schema::CompanySchema current = schema::LoadCompanySchema(marel::testing::CompanySchemaDir());
    const QStringList before = checksums(*earlier.source, *current.source);
    const QStringList differences = schema::LiveDifferences(*current.source, db());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        mrl::db::Database own = otherConnection();
        KillAtLine kill(3); // two actions done, the third about to run
        schema::CompareOptions o;
        o.trace = &kill;
        try {
            schema::CompareSchema(*current.source, own, o);
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
        ::_exit(3); // never reached when the kill came
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    db().close(); // SQLite rolls the file back on the next open
    EXPECT_EQ(checksums(*earlier.source, *current.source), before);
    EXPECT_EQ(schema::LiveDifferences(*current.source, db()), differences);
}

MAREL_DB_ENGINES(SchemaUpgradeTest);

} // namespace
