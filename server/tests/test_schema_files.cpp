// The schema files of the company database (server/<family>) and the demo
// company built on them.

#include "Schema/DbCompare.h"
#include "Schema/DbStore.h"
#include "Schema/SchemaCreate.h"
#include "Schema/ScmFile.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/DemoGoodsCard.h"
#include "server/partners/DemoPartners.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#if __has_include("Schema/SchemaCreate.h")
#include "Schema/SchemaCreate.h"
// Switches on the database half of the tests: with it the fixture builds the company database in
// SetUp, without it SetUp skips, and EveryDayIsStoredInOneForm, which also needs schema loading,
// is left out of the build.
#define MAREL_HAVE_SCHEMA_CREATE 1
#endif

using namespace schema;

namespace {

// The folder of the schema files in the source tree. Not found from
// __FILE__: the compiler cache makes that path relative to the build.
QString schemaFolder()
{
    return marel::testing::CompanySchemaDir();
}

// One schema file in two forms: the raw bytes for the round-trip comparison and the parsed tree
// for everything else. The unique_ptr owns the tree and makes the struct move-only, so table,
// column and key pointers taken from it are good only while this object's root lives.
struct SchemaFile {
    QString name;
    QByteArray bytes;
    std::unique_ptr<TDataBaseInfo> root;
};

// Every file of the folder, read once for all tests.
const std::vector<SchemaFile> &schemaFiles()
{
    // A function-local static: the lambda runs on the first call and the list then stays until the
    // program ends. TableRef and the references taken in the tests rely on that lifetime, so the
    // list must not be rebuilt or changed between tests.
    static const std::vector<SchemaFile> files = [] {
        std::vector<SchemaFile> result;
        for (const QString &path : CompanySchemaFiles(schemaFolder())) {
            SchemaFile file;
            file.name = QFileInfo(path).fileName();
            QFile f(path);
            // Opened without the Text flag, so line ends arrive as they are on disk; translated
            // ones would spoil the byte-for-byte comparison. A file that fails to open keeps empty
            // bytes but stays in the list, where that comparison can still report it.
            if (f.open(QIODevice::ReadOnly))
                file.bytes = f.readAll();
            file.root = ReadScmFile(path);
            result.push_back(std::move(file));
        }
        return result;
    }();
    return files;
}

// Borrowed pointers into the static list of schemaFiles(); nothing here is owned or freed.
struct TableRef {
    const SchemaFile *file;
    const TTableInfo *table;
};

// All tables of all files by upper-case name.
QHash<QString, TableRef> allTables()
{
    // The keys are upper-cased, so lookups must upper-case the name too. An insert under a name
    // already present replaces the earlier entry; NoTwoTablesShareAName reports such a clash, and
    // this function stays silent about it.
    QHash<QString, TableRef> tables;
    for (const SchemaFile &file : schemaFiles())
        for (const TTableInfo *table : file.root->Tables())
            tables.insert(table->DisplayName().toUpper(), {&file, table});
    return tables;
}

// Finds a column regardless of letter case and gives nullptr when the table has none of that name,
// so callers assert on the result before they use it.
const TColumnInfo *findColumn(const TTableInfo &table, const QString &name)
{
    for (const TColumnInfo *column : table.Columns())
        if (column->DisplayName().compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return nullptr;
}

// Folds a field list for comparison and keeps its order. Comparing two such lists is therefore
// order-sensitive: A,B does not equal B,A.
QStringList upper(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result << name.toUpper();
    return result;
}

// Builds the place shown in failure messages, as file:table, in std::string because that is what
// gtest streams and SCOPED_TRACE take here.
std::string where(const SchemaFile &file, const TTableInfo &table)
{
    return (file.name + QLatin1Char(':') + table.DisplayName()).toStdString();
}

TEST(SchemaFiles, EveryFileReadsAndWritesBackByteForByte)
{
    // The schema tests loop over the files, and a loop over nothing passes. This assertion is what
    // turns a wrong or empty folder into a failure.
    ASSERT_FALSE(schemaFiles().empty()) << "no schema files in " << schemaFolder().toStdString();
    for (const SchemaFile &file : schemaFiles()) {
        SCOPED_TRACE(file.name.toStdString());
        EXPECT_FALSE(file.root->Tables().count() == 0);
        // Reading and writing must be exact inverses: whatever the reader drops or the writer
        // formats differently, down to a space or a line end, shows up as a difference from the
        // raw bytes.
        EXPECT_EQ(WriteScmText(*file.root), file.bytes);
        for (const TTableInfo *table : file.root->Tables())
            EXPECT_FALSE(table->IsOUTable()) << table->DisplayName().toStdString();
    }
}

TEST(SchemaFiles, NoTwoTablesShareAName)
{
    // One map across all files, since the tables of all of them end up in one database. The stored
    // file name lets the message point to both places of a clash.
    QHash<QString, QString> seen; // upper-case table name -> file
    for (const SchemaFile &file : schemaFiles())
        for (const TTableInfo *table : file.root->Tables()) {
            const QString key = table->DisplayName().toUpper();
            EXPECT_FALSE(key.isEmpty()) << file.name.toStdString();
            EXPECT_FALSE(seen.contains(key)) << table->DisplayName().toStdString() << " in "
                                             << file.name.toStdString() << " and " << seen.value(key).toStdString();
            seen.insert(key, file.name);
        }
}

TEST(SchemaFiles, KeyNamesAreUniqueInTheDatabase)
{
    // Primary, secondary and foreign key names go into the same map on purpose. Both engines keep
    // index names unique across the whole database or schema and not per table, so two tables may
    // not use one key name either.
    QHash<QString, std::string> seen; // upper-case key name -> where it was seen
    auto check = [&](const QString &name, const std::string &place) {
        EXPECT_FALSE(name.isEmpty()) << "unnamed key in " << place;
        EXPECT_FALSE(seen.contains(name.toUpper()))
            << name.toStdString() << " in " << place << " and " << seen.value(name.toUpper());
        // Inserted even after a clash, so a third use of the name is reported against the second
        // place and not the first.
        seen.insert(name.toUpper(), place);
    };
    for (const SchemaFile &file : schemaFiles())
        for (const TTableInfo *table : file.root->Tables()) {
            // A table without a primary key has no key name to test; checking it anyway would
            // report an unnamed key.
            if (!table->PrimaryKeyFields().isEmpty())
                check(table->PrimaryKeyName(), where(file, *table));
            for (const TKeyInfo *key : table->SKeys())
                check(key->DisplayName(), where(file, *table));
            for (const TFKeyInfo *key : table->FKeys())
                check(key->DisplayName(), where(file, *table));
        }
}

TEST(SchemaFiles, KeysNameColumnsOfTheirTable)
{
    for (const SchemaFile &file : schemaFiles())
        for (const TTableInfo *table : file.root->Tables()) {
            SCOPED_TRACE(where(file, *table));
            // Kept for the whole table: the identity check further down compares against this same
            // list.
            const QStringList primary = SplitCommaList(table->PrimaryKeyFields());
            for (const QString &field : primary) {
                const TColumnInfo *column = findColumn(*table, field);
                // ASSERT and not EXPECT, because the next line dereferences the column. It leaves
                // the test at once, so the tables after the first bad one go unchecked until that
                // one is corrected.
                ASSERT_NE(column, nullptr) << "primary key column " << field.toStdString();
                EXPECT_FALSE(column->AllowNull()) << "primary key column " << field.toStdString();
            }
            for (const TKeyInfo *key : table->SKeys()) {
                // The primary key is described by the table's own PrimaryKeyFields. A secondary
                // key flagged io_Primary would declare it a second time.
                EXPECT_FALSE(key->Options() & io_Primary) << key->DisplayName().toStdString();
                const QStringList fields = SplitCommaList(key->Fields());
                EXPECT_FALSE(fields.isEmpty()) << key->DisplayName().toStdString();
                for (const QString &field : fields)
                    EXPECT_NE(findColumn(*table, field), nullptr)
                        << key->DisplayName().toStdString() << ": " << field.toStdString();
            }
            // The embedded engine makes an identity the table's row id, so
            // an identity column must be the whole primary key.
            int identities = 0;
            for (const TColumnInfo *column : table->Columns())
                if (column->Identity()) {
                    ++identities;
                    // On SQLite the row id alias exists for an integer primary key alone, so the
                    // declared type has to be int and not a wider or decimal one.
                    EXPECT_EQ(column->PhisicalType(), QLatin1String("int")) << column->DisplayName().toStdString();
                    // The list comparison demands a single-column key: for an identity ID, a
                    // primary key of ID passes, while ID,LINE gives two entries against one and
                    // fails.
                    EXPECT_EQ(upper(primary), QStringList{column->DisplayName().toUpper()})
                        << "identity " << column->DisplayName().toStdString() << " is not the primary key";
                }
            EXPECT_LE(identities, 1);
        }
}

TEST(SchemaFiles, ForeignKeysReferToAKeyOfAnExistingTable)
{
    // Built over all files first, because a foreign key may name a master table that is described
    // in another file than its own.
    const QHash<QString, TableRef> tables = allTables();
    for (const SchemaFile &file : schemaFiles())
        for (const TTableInfo *table : file.root->Tables())
            for (const TFKeyInfo *key : table->FKeys()) {
                SCOPED_TRACE(where(file, *table) + " " + key->DisplayName().toStdString());
                // Must stop the test here: value() on a missing name returns a default TableRef
                // with null pointers, and the next line dereferences its table.
                ASSERT_TRUE(tables.contains(key->MasterTable().toUpper())) << key->MasterTable().toStdString();
                // The TableRef returned by value() is a temporary, but the reference binds to the
                // table it points at, which lives in the static list.
                const TTableInfo &master = *tables.value(key->MasterTable().toUpper()).table;
                const QStringList masterFields = SplitCommaList(key->MasterFields());
                const QStringList detailFields = SplitCommaList(key->DetailFields());
                ASSERT_FALSE(masterFields.isEmpty());
                // The fields are paired by position in the loop below, so both lists must have the
                // same length before detailFields is indexed with the master's positions.
                ASSERT_EQ(masterFields.size(), detailFields.size());
                for (qsizetype i = 0; i < masterFields.size(); ++i) {
                    const TColumnInfo *m = findColumn(master, masterFields[i]);
                    const TColumnInfo *d = findColumn(*table, detailFields[i]);
                    ASSERT_NE(m, nullptr) << masterFields[i].toStdString();
                    ASSERT_NE(d, nullptr) << detailFields[i].toStdString();
                    // Type and length are compared separately: varchar 20 against varchar 10
                    // passes this line and fails on the next one.
                    EXPECT_EQ(m->PhisicalType(), d->PhisicalType()) << detailFields[i].toStdString();
                    EXPECT_EQ(m->DataLength(), d->DataLength()) << detailFields[i].toStdString();
                }
                // The referenced columns must be the master's primary key or
                // one of its unique keys.
                bool isKey = upper(SplitCommaList(master.PrimaryKeyFields())) == upper(masterFields);
                // Unique keys are tried as well, but a plain index on the same columns does not
                // count: an engine accepts a foreign key only to columns whose values are
                // guaranteed unique.
                for (const TKeyInfo *unique : master.SKeys())
                    if (unique->Options() & io_Unique)
                        isKey = isKey || upper(SplitCommaList(unique->Fields())) == upper(masterFields);
                EXPECT_TRUE(isKey) << key->MasterFields().toStdString() << " is no key of "
                                   << master.DisplayName().toStdString();
            }
}

TEST(SchemaFiles, NamesTypesAndDefaultsSuitBothEngines)
{
    const mrl::db::Dialect &sqlite = mrl::db::Dialect::forEngine(mrl::db::Engine::SQLite);
    const mrl::db::Dialect &postgres = mrl::db::Dialect::forEngine(mrl::db::Engine::PostgreSQL);
    // The defaults the creation step knows how to translate.
    const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // Matched as exact text, case included: getdate() passes and GETDATE() does not. A new default
    // function has to be added here as well as to the creation step.
    const QSet<QString> functions{QStringLiteral("''"), QStringLiteral("getdate()"), QStringLiteral("suser_sname()")};
    for (const SchemaFile &file : schemaFiles())
        for (const TTableInfo *table : file.root->Tables()) {
            SCOPED_TRACE(where(file, *table));
            EXPECT_TRUE(mrl::db::Dialect::isValidIdentifier(table->DisplayName()));
            for (const TKeyInfo *key : table->SKeys())
                EXPECT_TRUE(mrl::db::Dialect::isValidIdentifier(key->DisplayName())) << key->DisplayName().toStdString();
            for (const TFKeyInfo *key : table->FKeys())
                EXPECT_TRUE(mrl::db::Dialect::isValidIdentifier(key->DisplayName())) << key->DisplayName().toStdString();
            for (const TColumnInfo *column : table->Columns()) {
                const std::string name = column->DisplayName().toStdString();
                EXPECT_TRUE(mrl::db::Dialect::isValidIdentifier(column->DisplayName())) << name;
                const QString type = column->PhisicalType();
                // Minus one means the type carries no length. The character types below replace it
                // with their declared length, which must be above zero.
                int length = -1;
                if (type == QLatin1String("varchar") || type == QLatin1String("char")) {
                    EXPECT_GT(column->DataLength(), 0) << name;
                    length = column->DataLength();
                }
                // Asked of both dialects regardless of the engine under test, so a type that one
                // of them rejects is found without a database connection.
                EXPECT_NO_THROW(sqlite.columnType(type, length)) << name << " " << type.toStdString();
                EXPECT_NO_THROW(postgres.columnType(type, length)) << name << " " << type.toStdString();
                const QString def = column->DefValue();
                if (!def.isEmpty()) {
                    EXPECT_TRUE(number.match(def).hasMatch() || functions.contains(def)) << name << " " << def.toStdString();
                }
                // An identity column gets its value from the engine, so a default on the same
                // column would contradict it.
                EXPECT_FALSE(column->Identity() && !def.isEmpty()) << name;
            }
        }
}

// ------------------------------------------------------------ demo company

// A valid taxpayer number: 10 digits for a firm, 12 for a person, with the
// check digits of the tax service.
bool isValidInn(const QString &inn)
{
    // Settles the length and the character set first. The code below depends on it: the indexes 9,
    // 10 and 11 exist and digitValue() never returns -1.
    static const QRegularExpression digits(QStringLiteral("^([0-9]{10}|[0-9]{12})$"));
    if (!digits.match(inn).hasMatch())
        return false;
    // Multiplies the leading digits by the weights, as many digits as there are weights. The last
    // modulo turns a remainder of 10 into 0, since a check digit has one place. For 7714529610 the
    // sum is 187, 187 % 11 is 0, and the tenth digit is 0.
    auto check = [&](std::initializer_list<int> weights) {
        int sum = 0;
        int i = 0;
        for (int w : weights)
            sum += w * inn[i++].digitValue();
        return sum % 11 % 10;
    };
    if (inn.size() == 10)
        return check({2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[9].digitValue();
    // The eleventh digit checks the first ten, and the twelfth checks the first eleven, including
    // that first check digit. For 402711380932 the sums are 245 and 222, with remainders 3 and 2,
    // which are the last two digits.
    return check({7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[10].digitValue()
        && check({3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[11].digitValue();
}

// Tests the helper itself, as the demo data checks below are worth no more than it is. Valid
// numbers of both lengths pass, the same numbers with the last digit raised by one fail, and so
// does one of eight digits.
TEST(DemoCompanyInn, CheckDigitsAreTested)
{
    EXPECT_TRUE(isValidInn(QStringLiteral("7714529610")));
    EXPECT_FALSE(isValidInn(QStringLiteral("7714529611")));
    EXPECT_TRUE(isValidInn(QStringLiteral("402711380932")));
    EXPECT_FALSE(isValidInn(QStringLiteral("402711380933")));
    EXPECT_FALSE(isValidInn(QStringLiteral("77145296")));
}

// Gives each test a company database with its tables but without demo data. The tests call
// FillDemoCompany themselves, because it refuses a database that already holds data and because
// they choose the day it is filled for.
class DemoCompanyTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // GTEST_SKIP in the base class returns from the base SetUp alone, and control comes back
        // here. Without this test the schema would be created for an engine that was skipped.
        if (IsSkipped())
            return;
#ifdef MAREL_HAVE_SCHEMA_CREATE
        createCompanyDatabase();
#else
        GTEST_SKIP() << "the company database cannot be created from the schema files yet";
#endif
    }

#ifdef MAREL_HAVE_SCHEMA_CREATE
    void createCompanyDatabase();
#endif

    // Reads the first value of a query as a 64-bit number. A null or a non-numeric text converts
    // to 0, so a check that expects 0 should use COUNT(*), which always yields a number.
    qint64 count(const QString &sql, const mrl::db::Params &params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }
    // Flattens the balances into one text, with one group per article and warehouse closed by a
    // bar, so two states compare with a single EXPECT_EQ. The ORDER BY is essential: without it
    // the engine may return the same rows in another order and the texts would differ.
    QString balances()
    {
        mrl::db::Query q(db(), "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2");
        q.exec();
        QString rows;
        while (q.next())
            rows += QStringLiteral("%1 %2 %3 %4|").arg(q.value(0).toString(), q.value(1).toString(),
                                                       q.value(2).toString(), q.value(3).toString());
        return rows;
    }
};

#ifdef MAREL_HAVE_SCHEMA_CREATE
// Tables first, then the SQL functions; both are in place before a test body fills the demo
// company or runs a query.
void DemoCompanyTest::createCompanyDatabase()
{
    schema::CreateCompanyDatabase(db(), schemaFolder());
    schema::RegisterSqlFunctions(db());
}
#endif

TEST_P(DemoCompanyTest, FillsAnEmptyDatabaseConsistently)
{
    // A fixed day instead of the current one: the number of daily rates and the document dates are
    // counted back from it, so the expected counts hold on whatever day the tests run.
    const QDate today(2024, 3, 15);
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, today);

    // The main, retail and second warehouses, the two of period closing and
    // the planning one; and the custodial one of stockmini (N_5 = 2).
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCLAD_R WHERE COALESCE(N_5, 0) <> 2"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCLAD_R WHERE N_5 = 2"), 1);
    EXPECT_GE(count("SELECT COUNT(DISTINCT COD_ARTIC) FROM SCL_ARTC"), 25);
    // Counts the warehouses without a single goods row; zero means that none of them, the
    // custodial one included, is empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCLAD_R r WHERE NOT EXISTS"
                    " (SELECT 1 FROM SCL_ARTC a WHERE a.ID_SCLAD = r.ID_SCLAD)"),
              0);
    // The documents were saved through the save procedures: a recomputation
    // of the balances from the lines changes nothing.
    const QString kept = balances();
    mrl::db::callProcedure(db(), "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});
    EXPECT_EQ(balances(), kept);
    EXPECT_GE(count("SELECT COUNT(*) FROM SCL_NAKL"), 30);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT TYPE_DOC) FROM SCL_NAKL"), 4);
    // The saved correction's copy, the register's two archived documents,
    // the first version of the bill whose invoices wait for payment and the
    // two larger old versions of the bill the register's start sum shows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARCN"), 6);
    // Below zero only what the save does not stock-test by its kind: the
    // custodial acts bill the storage unit and services beyond any balance.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC a WHERE (a.KON_KOLCH < 0 OR a.REZ_KOLCH < 0) AND NOT EXISTS"
                    " (SELECT 1 FROM TIP_TOVR t WHERE t.SIGNIFIC = a.TIP_TOVR AND t.CHECK_SAVE = :no)",
                    {{"no", false}}),
              0);
    // Shows that the custodial warehouse really holds stock, so that leaving it out of the next
    // check leaves out rows that exist.
    EXPECT_GT(count("SELECT COUNT(*) FROM SCL_ARTC WHERE KON_KOLCH <> 0 AND ID_SCLAD IN (SELECT ID_SCLAD FROM SCLAD_R WHERE N_5 = 2)"), 0);
    // Services and additional costs (goods kinds that keep no stock) have none,
    // nor has the planning warehouse. The depositors' goods on the custodial
    // warehouse are not the company's: neither opening stock nor prices.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD NOT IN (SELECT ID_SCLAD FROM SCLAD_R WHERE N_5 = 2) AND"
                    " ((NACH_KOLCH <= 0 AND COALESCE(TIP_TOVR, '') NOT IN (:service, :costs)"
                    " AND ID_SCLAD NOT IN (SELECT ID_SCLAD FROM SCLAD_R WHERE N_8 = -6)) OR CENA_ARTIC <= 0"
                    " OR UCHET_CENA <= 0 OR UCHET_CENA >= CENA_ARTIC)",
                    {{"service", QString::fromUtf8("УСЛУГА")}, {"costs", QString::fromUtf8("ДОПРАСХ")}}),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC a JOIN TIP_TOVR t ON t.SIGNIFIC = a.TIP_TOVR"
                    " WHERE t.SHOW_OSTATOK = :no AND a.NACH_KOLCH <> 0", {{"no", false}}),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC WHERE NGROUP_TVR IS NULL OR NAME_ARTIC IS NULL OR EDIN_IZMER IS NULL"), 0);
    // Every group path of the goods is in the group book; a group without
    // a subgroup is a top entry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC a WHERE NOT EXISTS (SELECT 1 FROM msc_groupTvr g"
                    " JOIN msc_groupTvr s ON s.gr_parent_id = g.gr_id"
                    " WHERE g.gr_descr = a.NGROUP_TVR AND s.gr_descr = a.NGROUP_TV2)"
                    " AND NOT (COALESCE(a.NGROUP_TV2, '') = '' AND EXISTS (SELECT 1 FROM msc_groupTvr g"
                    " WHERE g.gr_descr = a.NGROUP_TVR AND g.gr_parent_id IS NULL))"),
              0);

    // Goods priced in a currency carry today's rate of that currency.
    mrl::db::Query priced(db(), "SELECT a.CENA_ARTIC, a.CENA_VALT, c.VALCOTIR FROM SCL_ARTC a"
                                " JOIN COTIRVAL c ON c.CODVALUT = a.COD_VALT AND c.DATECOTIR = :today"
                                " WHERE a.PRIZN_VALT = :yes");
    priced.bind("today", today);
    priced.bind("yes", true);
    priced.exec();
    int currencyGoods = 0;
    while (priced.next()) {
        ++currencyGoods;
        // Half of the second decimal, so a product rounded to two places passes. 1.23 at a rate of
        // 91.87 is 113.0001: a price of 113.00 passes and 113.01 fails.
        EXPECT_NEAR(priced.value(0).toDouble(), priced.value(1).toDouble() * priced.value(2).toDouble(), 0.005);
    }
    EXPECT_GT(currencyGoods, 0);
    // The join above silently drops an article whose currency has no rate for today. Counting the
    // same articles without the join exposes such a loss.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC WHERE PRIZN_VALT = :yes", {{"yes", true}}), currencyGoods);
    // A year of daily rates; the dollar and the euro lack one day of the last month.
    for (const auto &[code, days] : {std::pair{"RUB", 366}, std::pair{"USD", 365}, std::pair{"EUR", 365}, std::pair{"BYN", 366}})
        EXPECT_EQ(count("SELECT COUNT(*) FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR <= :today"
                        " AND DATECOTIR > :yearAgo AND VALCOTIR >= 0.0009",
                        {{"c", QString::fromLatin1(code)}, {"today", today}, {"yearAgo", today.addDays(-366)}}),
                  days)
            << code;
    // The lower bound is exclusive: for 15 March 2024 it is 14 February, which leaves the 30 days
    // from 15 February on. 29 rates therefore place the one missing day in this month and not
    // earlier in the year.
    for (const char *code : {"USD", "EUR"})
        EXPECT_EQ(count("SELECT COUNT(*) FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR <= :today AND DATECOTIR > :monthAgo",
                        {{"c", QString::fromLatin1(code)}, {"today", today}, {"monthAgo", today.addDays(-30)}}),
                  29)
            << code;

    // About fifty organisations of every type; every counterparty has a
    // valid taxpayer number and a code no longer than the documents can hold.
    for (const char *letter : {"П", "Д", "Т", "К", "Я"})
        EXPECT_GE(count("SELECT COUNT(*) FROM _PARTNER WHERE MY_ORGANIZ = :t", {{"t", QString::fromUtf8(letter)}}), 50)
            << letter;
    mrl::db::Query partners(db(), "SELECT N_USER, PST_B_USER FROM _PARTNER");
    partners.exec();
    // Counted so that the checks inside the loop cannot pass merely because the query returned no
    // rows.
    int partnerCount = 0;
    while (partners.next()) {
        ++partnerCount;
        const QString code = partners.value(0).toString();
        EXPECT_EQ(code, code.toUpper());
        EXPECT_TRUE(isValidInn(partners.value(1).toString())) << code.toStdString();
    }
    EXPECT_GE(partnerCount, 10);

    // The texts go to Windows-1251 files and print forms unchanged.
    const char *texts[] = {"SELECT NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NGROUP_TV2 FROM SCL_ARTC",
                           "SELECT NAME_USER, NAMEP_USER, ADRES_USER, BANK_USER, TOWNB_USER FROM _PARTNER",
                           "SELECT NAME_SCLAD, C_1, '' FROM SCLAD_R", "SELECT NAMEVALUT, '', '' FROM VALUTCOD"};
    for (const char *sql : texts) {
        mrl::db::Query q(db(), QString::fromLatin1(sql));
        q.exec();
        while (q.next())
            for (int i = 0; i < q.fieldCount(); ++i) {
                // A new encoder for each value: the error state stays set once a text fails, and a
                // shared encoder would blame the texts after it as well.
                QStringEncoder cp1251("windows-1251");
                // The call yields a lazy result, and the conversion runs when it is turned into a
                // QByteArray. The variable is thus needed although nothing reads it: without it
                // hasError() would be asked before any text was encoded.
                const QByteArray bytes = cp1251(q.value(i).toString());
                EXPECT_FALSE(cp1251.hasError()) << q.value(i).toString().toStdString();
            }
    }
}

// The control key of a Russian bank account: the last three digits of the
// БИК followed by the account, weighted 7, 1, 3, sum to a multiple of ten.
bool isValidAccount(const QString &account, const QString &bik)
{
    // The three digits of the БИК come first, so the string has 23 digits and the account starts
    // at index 3, where the weights begin again with 7.
    const QString digits = bik.right(3) + account;
    // Exact lengths are part of the rule, since a shorter or longer number would shift the digits
    // against the weights or change the sum unnoticed.
    if (account.size() != 20 || bik.size() != 9)
        return false;
    static const int weights[] = {7, 1, 3};
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * weights[i % 3];
    return sum % 10 == 0;
}

TEST(DemoRequisites, AccountKeyMatchesAKnownBankAccount)
{
    const QString bik = QStringLiteral("044525225");
    // The key is the ninth digit, with weight 3. The other digits with the 225 of the БИК add up
    // to 145, so the key has to be 5: 145 + 15 = 160, a multiple of ten.
    const QString keyed = srv::DemoAccountWithKey(QStringLiteral("40702810000000001234"), bik);
    EXPECT_TRUE(isValidAccount(keyed, bik)) << keyed.toStdString();
    // With the ninth digit cut out, the number must be the one passed in: the function may change
    // the key and nothing else.
    EXPECT_EQ(keyed.left(8) + keyed.mid(9), QStringLiteral("4070281000000001234"));
    // Multiplying by 3 gives the ten digits ten different last places, so exactly one of them can
    // complete the sum to a multiple of ten. The loop proves that the helper accepts the computed
    // key and rejects the other nine.
    for (int d = 0; d < 10; ++d) {
        QString other = keyed;
        other[8] = QChar(QLatin1Char(char('0' + d)));
        EXPECT_EQ(isValidAccount(other, bik), other == keyed) << d;
    }
    // Nine digits go in and the tenth is appended; for these it is 0, the number tested in
    // CheckDigitsAreTested.
    EXPECT_TRUE(isValidInn(srv::DemoInnWithCheckDigit(QStringLiteral("771452961"))));
}

#ifdef MAREL_HAVE_SCHEMA_CREATE
// The demo company keeps its days in the one form the binding gives them:
// on SQLite no date column holds a midnight written out, so the upgrade's
// date step finds nothing to change (on PostgreSQL dates are typed).
TEST_P(DemoCompanyTest, EveryDayIsStoredInOneForm)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    const schema::CompanySchema wanted = schema::LoadCompanySchema(schemaFolder());
    QStringList changed;
    // The date step runs inside a write transaction and is rolled back, since its count of changes
    // is all that is wanted. EXPECT does not leave the test, so the rollback is reached after a
    // failed check too; the changed list names what was found.
    mrl::db::Transaction tx(database, mrl::db::TxMode::Write);
    EXPECT_EQ(schema::StoreMidnightsAsDates(*wanted.source, database, &changed), 0) << changed.join(u'\n').toStdString();
    tx.rollback();
}
#endif

TEST_P(DemoCompanyTest, OrganisationsHaveFullRequisitesAndLinks)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    // The column order matters, as the loop reads by position: 0 the code, 1 the ИНН, 2 the КПП, 3
    // ОКПО, 4 the bank, 5 its БИК, 6 and 7 the two accounts.
    mrl::db::Query q(db(), "SELECT N_USER, PST_B_USER, KPP, OKPO_USER, BANK_USER, COD_B_USER, SCT_B_USER, SCT_2_USER"
                           " FROM _PARTNER WHERE MY_ORGANIZ IN (:t, :k, :me)");
    q.bind("t", QString::fromUtf8("Т"));
    q.bind("k", QString::fromUtf8("К"));
    q.bind("me", QString::fromUtf8("Я"));
    q.exec();
    int rows = 0;
    while (q.next()) {
        ++rows;
        const std::string code = q.value(0).toString().toStdString();
        const QString inn = q.value(1).toString();
        EXPECT_TRUE(isValidInn(inn)) << code;
        // A legal entity's КПП starts with its tax office, like its ИНН.
        if (inn.size() == 10) {
            EXPECT_EQ(q.value(2).toString().left(4), inn.left(4)) << code;
        }
        EXPECT_GE(q.value(3).toString().size(), 8) << code;
        EXPECT_FALSE(q.value(4).toString().isEmpty()) << code;
        // The account is the first argument and the БИК the second, the reverse of their order in
        // the query.
        EXPECT_TRUE(isValidAccount(q.value(6).toString(), q.value(5).toString())) << code;
        EXPECT_TRUE(q.value(7).toString().startsWith(QStringLiteral("301"))) << code;
    }
    // Three of the five types are selected, and FillsAnEmptyDatabaseConsistently expects at least
    // 50 of each, which makes 150.
    EXPECT_GE(rows, 150);
    // Types for the print forms, payers of existing organisations, groups
    // whose members the CRM side knows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM _PARTNER_TYPES"), 6);
    EXPECT_GT(count("SELECT COUNT(*) FROM _PARTNER_PL"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM CRM_GROUP_LINKS"), 0);
    // Looks for group members without a matching partner link; the check before it makes sure
    // there are members at all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CRM_GROUP_LINKS l WHERE NOT EXISTS"
                    " (SELECT 1 FROM CRM_PARTNER_LINKS p WHERE p.PL_N_USER = l.GL_PL_N_USER)"),
              0);
    // A subgroup, and the director and chief accountant documents take from the nominative entries.
    EXPECT_GT(count("SELECT COUNT(*) FROM CRM_GROUPS WHERE GR_PARENT_ID <> -1"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM CRM_PARTNER_PEOPLE p JOIN _PARTNER o ON o.N_USER = p.PP_PL_N_USER"
                    " WHERE p.PP_CODE = 'ДИР' AND p.PP_TYPE = 'И' AND o.MY_ORGANIZ = 'Я'"),
              0);
}

// The card's demo article comes back through the card's procedures with
// its extra prices, property values and text.
TEST_P(DemoCompanyTest, TheCardArticleReadsBackWithItsExtras)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    // The procedures called by name below have to be installed before the first call.
    srv::installProcedures();
    // The main warehouse is taken as the one with the lowest id, and the card article is looked up
    // there.
    const int main = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt();
    // One parameter set serves both procedures, so they are asked about the same article in the
    // same warehouse.
    const mrl::db::Params key{{"artic", srv::DemoCardArticle}, {"sclad", main}};
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_GET_TOVAR_INFO", key).resultSet().rowCount(), 1);
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_SHOW_DOP_PRICES", key).resultSet().rowCount(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ArtcPropValues WHERE COD_ARTIC = :a", {{"a", srv::DemoCardArticle}}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_AMEM WHERE ARTICUL = :a AND STR1 <> ''", {{"a", srv::DemoCardArticle}}), 1);
    EXPECT_GT(count("SELECT COUNT(*) FROM ART_ATTRVALUES"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCLAD_R WHERE N_2 IN (1104, 1105)"), 2);
}

TEST_P(DemoCompanyTest, KitAndStorageCellsReferToWhatExists)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT COD_ARTIC_MAIN) FROM SCL_ARTC_PARTS"), 1);
    // A part and its kit are each looked up with their own warehouse, so an article that exists
    // only in another warehouse counts as missing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC_PARTS p WHERE NOT EXISTS (SELECT 1 FROM SCL_ARTC a"
                    " WHERE a.COD_ARTIC = p.COD_ARTIC AND a.ID_SCLAD = p.ID_SCLAD)"
                    " OR NOT EXISTS (SELECT 1 FROM SCL_ARTC a WHERE a.COD_ARTIC = p.COD_ARTIC_MAIN"
                    " AND a.ID_SCLAD = p.ID_SCLAD_MAIN)"),
              0);
    // A kit may not list itself as a part.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC_PARTS WHERE COD_ARTIC = COD_ARTIC_MAIN"), 0);
    EXPECT_GE(count("SELECT COUNT(*) FROM Cells"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cells c WHERE NOT EXISTS (SELECT 1 FROM CellWays w WHERE w.ID = c.CellWayID)"),
              0);
    // A placement needs both ends: an existing cell, and an article row in that very warehouse.
    // The count after it rules out that the table is simply empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Artc2Cell x WHERE NOT EXISTS (SELECT 1 FROM Cells c WHERE c.CellID = x.CellID)"
                    " OR NOT EXISTS (SELECT 1 FROM SCL_ARTC a WHERE a.COD_ARTIC = x.COD_ARTIC AND a.ID_SCLAD = x.ID_SCLAD)"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM Artc2Cell"), 0);
}

TEST_P(DemoCompanyTest, TaxInvoicesNumberedInDateOrderWithOneGap)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    // The VAT books' quarters carry numbers of their own, far above these.
    const QString vatBooks = "('700', '701', '702', '703', '704', '705', 'П-31', 'П-32', 'ч/о 701', 'Аванс 702', '-703')";
    // One received payment's tax invoice, dated (the mask's bits set) on the payment's day.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_PLAT WHERE COALESCE(N_SF_POR, '') <> '' AND N_SF_POR NOT IN " + vatBooks), 1);
    // count() serves here to read a value, which works because the check above expects exactly one
    // such row. 64512 is 63 * 1024, so the mask keeps bits 10 to 15 and the division moves them
    // down to 0 to 63; the result must be 1.
    EXPECT_EQ(count("SELECT (IS_NALPROD & 64512) / 1024 FROM SCL_PLAT WHERE COALESCE(N_SF_POR, '') <> '' AND N_SF_POR NOT IN "
                    + vatBooks),
              1);
    // The payment's warehouse decides whose number sequence is examined from here on.
    const QVariant main = db().scalar("SELECT ID_SCLAD FROM SCL_PLAT WHERE COALESCE(N_SF_POR, '') <> '' AND N_SF_POR NOT IN " + vatBooks);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_NAKL WHERE COALESCE(NUMSCHETPL, '') <> '' AND TYPE_DOC <> :k AND NUMSCHETPL NOT IN "
                        + vatBooks,
                    {{"k", "Р"}}),
              0);
    // The main warehouse's tax invoices by number: their days never go back,
    // and the numbers run on from 1 but for the one before the payment's.
    mrl::db::Query q(db(), "SELECT NUMSCHETPL, SCH_DATE, 0 FROM SCL_NAKL WHERE TYPE_DOC = :k AND ID_SCLAD = :s AND NUMSCHETPL NOT IN "
                               + vatBooks + " UNION ALL SELECT N_SF_POR, DATE_P_POR, 1 FROM SCL_PLAT WHERE ID_SCLAD = :s"
                               " AND COALESCE(N_SF_POR, '') <> '' AND N_SF_POR NOT IN " + vatBooks);
    // The name s stands in both halves of the UNION and is bound once.
    q.bindAll({{"k", "Р"}, {"s", main}});
    q.exec();
    // Keyed by the number as an int, so the walk below goes 1, 2, 10 and not 1, 10, 2 as text
    // would. The value holds the day and whether the number came from the payment, the constant 1
    // of the query's second half. emplace refuses a number already present, which reports
    // duplicates.
    std::map<int, std::pair<QDate, bool>> numbers;
    while (q.next())
        EXPECT_TRUE(numbers.emplace(q.value(0).toInt(), std::pair(q.value(1).toDate(), q.value(2).toInt() == 1)).second)
            << "twice " << q.value(0).toString().toStdString();
    ASSERT_GT(numbers.size(), 30u);
    // The number the walk expects next. With 1, 2, 4 and 5, where 4 is the payment's, it stands at
    // 3 when 4 comes: one gap, 4 equals 3 + 1, and the walk goes on from 5.
    int expected = 1, gaps = 0;
    // Starts as a null date, which sorts before every valid one, so the first invoice passes the
    // order check.
    QDate last;
    for (const auto &[number, day] : numbers) {
        if (number != expected) {
            ++gaps;
            EXPECT_EQ(number, expected + 1) << "a gap of more than one";
            EXPECT_TRUE(day.second) << "the gap before " << number << " not before the payment's";
        }
        EXPECT_GE(day.first, last) << number << " of " << day.first.toString(Qt::ISODate).toStdString();
        last = day.first;
        // Set from the number found and not just raised by one, so a single gap is counted once
        // and does not throw off the numbers after it.
        expected = number + 1;
    }
    EXPECT_EQ(gaps, 1);
    // The procedure must continue after the highest number and leave the gap open. rbegin() is
    // that highest number, and the size check above guarantees there is one.
    const mrl::db::ProcResult next =
        mrl::db::callProcedure(db(), "I_NSF_GET_NEW",
                               {{"@id_sclad", main}, {"@method", 0}, {"@mode", 0}, {"@nsf", 0}, {"@org", ""}});
    EXPECT_EQ(next.output("@nsf").toInt(), numbers.rbegin()->first + 1);
}

TEST_P(DemoCompanyTest, GoodsGroupsOnceEachAndEveryArticleInOne)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    // Top entries have no parent; COALESCE files them under 0, so two top groups of the same name
    // form a pair and are reported. The same name under two different parents is allowed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT COALESCE(gr_parent_id, 0) p, gr_descr FROM msc_groupTvr"
                    " GROUP BY COALESCE(gr_parent_id, 0), gr_descr HAVING COUNT(*) > 1) d"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM msc_groupTvr WHERE gr_descr = 'Продукты питания'"), 1);
    // Every article's group path, down to its last level, is the book's.
    mrl::db::Query q(db(), "SELECT DISTINCT NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6 FROM SCL_ARTC"
                           " WHERE NGROUP_TVR IS NOT NULL");
    q.exec();
    int paths = 0;
    while (q.next()) {
        ++paths;
        // Null means the search is still at the top of the tree; afterwards it holds the id of the
        // group found one level up.
        QVariant parent;
        // Walks down up to six levels and stops at the first blank one, so whatever stands after a
        // blank level is not looked at.
        for (int level = 0; level < 6 && !q.value(level).toString().isEmpty(); ++level) {
            const QString name = q.value(level).toString();
            // The right side is evaluated with the previous level's id before the assignment
            // replaces it. The top level needs a query of its own, because a comparison with null
            // by = never matches.
            parent = parent.isNull() ? db().scalar("SELECT gr_id FROM msc_groupTvr WHERE gr_parent_id IS NULL AND gr_descr = :d",
                                                   {{"d", name}})
                                     : db().scalar("SELECT gr_id FROM msc_groupTvr WHERE gr_parent_id = :p AND gr_descr = :d",
                                                   {{"p", parent}, {"d", name}});
            // Must end the test: with a null parent the next level would be searched among the top
            // entries and could match a wrong group.
            ASSERT_FALSE(parent.isNull()) << "no group " << name.toStdString() << " at level " << level + 1 << " of "
                                          << q.value(0).toString().toStdString();
        }
    }
    EXPECT_GT(paths, 5);
}

TEST_P(DemoCompanyTest, RefusesADatabaseThatHoldsData)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    const qint64 goods = count("SELECT COUNT(*) FROM SCL_ARTC");
    // The second call uses the next day on purpose: rows written before the refusal would carry 16
    // March, and the last check finds no rate of that day.
    EXPECT_THROW(srv::FillDemoCompany(database, QDate(2024, 3, 16)), mrl::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCL_ARTC"), goods);
    EXPECT_EQ(count("SELECT COUNT(*) FROM COTIRVAL WHERE DATECOTIR = :d", {{"d", QDate(2024, 3, 16)}}), 0);
}

// Runs the TEST_P bodies of the fixture for the engines under test; without an instantiation they
// would not run at all.
MAREL_DB_ENGINES(DemoCompanyTest);

} // namespace
