// Accounting-object tables: their names and numbers, the stored list, the
// check of the entries before an update and the guards after it, on both
// engines.

#include "Schema/DbCompare.h"
#include "Schema/DbLive.h"
#include "Schema/DbMultiFile.h"
#include "Schema/OUTables.h"
#include "Schema/SchemaCreate.h"
#include "Schema/ScmFile.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/BuildTree.h"

#include "Schema/tests/UserError.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <functional>

namespace schema::test {
namespace {

// Identities of the three accounting-object tables in accounting.scm. Names and numbers are handed
// out anew in each test, so the IID is the one thing by which the tests, the modificator and the
// stored list agree on which table is meant.
const QUuid kDepartments{QStringLiteral("{5B1D0A10-0000-4000-8000-000000000001}")};
const QUuid kProjects{QStringLiteral("{5B1D0A10-0000-4000-8000-000000000002}")};
const QUuid kContracts{QStringLiteral("{5B1D0A10-0000-4000-8000-000000000003}")};

// Runs each test on a database supplied by EngineTest. The tests that need registered tables start
// from makeAccounting; those about the comparison load accountingSchema themselves and let
// CompareSchema hand out the numbers.
class OUTablesTest : public mrl::dbtest::EngineTest {
protected:
    static std::shared_ptr<TMutiFileDBInfo> accountingSchema()
    {
        // Loaded from the file on every call. AssignTable changes the schema object it is given,
        // so a shared one would carry names and numbers from one step into the next.
        return LoadScmFileList({marel::testing::BuildTreePath(QStringLiteral(MAREL_TESTING_SCHEMA "/accounting.scm"))});
    }
    // The accounting schema made on the test database with the OU tables
    // numbered as given (departments, projects, contracts), as a comparison
    // would leave it.
    std::shared_ptr<TMutiFileDBInfo> makeAccounting(int departments, int projects, int contracts)
    {
        // The order of the steps matters: AssignTable gives each OU table its physical name,
        // CreateMissingObjects needs that name to make the table, the delete triggers need the
        // table, and RegisterOUTables comes last because it stores the list in a table of this
        // same schema.
        auto schema = accountingSchema();
        TBHTableModificator m(db());
        m.SetActive(true);
        // The first pair is spelled out because the element type is deduced from it; the bare
        // braces after it have none of their own. With 7, 2, 5 the tables become bh_a7, bh_a2 and
        // bh_a5.
        for (const auto &[iid, number] : {std::pair{kDepartments, departments}, {kProjects, projects}, {kContracts, contracts}})
            m.AssignTable(iid, QStringLiteral("bh_a%1").arg(number), number, schema.get());
        CreateMissingObjects(*schema, db());
        for (const auto &root : schema->roots())
            for (const TTableInfo *t : root->Tables())
                if (t->IsOUTable())
                    for (const QString &sql : OUDeleteTriggerStatements(db().dialect(), t->DisplayName(), t->OUType()))
                        db().exec(sql);
        RegisterOUTables(db(), *schema);
        return schema;
    }
};

TEST_P(OUTablesTest, NewNumbersGoAboveEveryBhTableAndStoredNumber)
{
    // Only bh_a followed by digits counts, in either letter case: 3 and 10 here. The names bh_ax
    // and bh_a have no number and xbh_a40 does not begin with the prefix, so the next number is 11
    // and not 41.
    for (const char *table : {"bh_a3", "BH_A10", "bh_ax", "bh_a", "xbh_a40"})
        db().exec(QStringLiteral("CREATE TABLE %1 (ID INT)").arg(QLatin1String(table)));
    TBHTableModificator m(db());
    m.SetActive(true);
    EXPECT_FALSE(m.StoredList());
    int number = 0;
    EXPECT_EQ(m.NewTableName(&number), u"bh_a11");
    EXPECT_EQ(number, 11);
    // No bh_a11 was created in between: the modificator remembers the number it has handed out and
    // goes on from there.
    EXPECT_EQ(m.NewTableName(&number), u"bh_a12");

    // A stored number above them wins; SetActive starts over.
    db().exec(QStringLiteral("CREATE TABLE BH_CONFIG (CF_ID VARCHAR(38) PRIMARY KEY, CF_UST %1)")
                  .arg(db().dialect().columnType(QStringLiteral("image"))));
    TListTable list;
    // The fields are the columns, the shown name, the physical name, the number and the IID. No
    // table bh_a20 exists on the server, so 20 can only come from the stored list.
    list.Tables.push_back({{}, QStringLiteral("Old"), QStringLiteral("bh_a20"), 20, kProjects});
    db().exec(QStringLiteral("INSERT INTO BH_CONFIG VALUES (:id, :ust)"),
              {{QStringLiteral("id"), QString::fromLatin1(kOUListConfigId)}, {QStringLiteral("ust"), WriteListTable(list)}});
    // Activation reads the tables and the stored list afresh. The 11 and 12 handed out before are
    // forgotten, and the larger of 10 (tables) and 20 (list) gives 21.
    m.SetActive(true);
    EXPECT_EQ(m.NewTableName(&number), u"bh_a21");
    QString name;
    ASSERT_TRUE(m.FindStoredTable(kProjects, &number, &name));
    EXPECT_EQ(name, u"bh_a20");
    EXPECT_EQ(number, 20);
    EXPECT_FALSE(m.FindStoredTable(kContracts, &number, &name));
    // Finding a table in the stored list does not assign it; only AssignTable adds to the assigned
    // numbers.
    EXPECT_TRUE(m.AssignedNumbers().empty());

    // A stored list that does not parse stops the run with a message.
    db().exec(QStringLiteral("UPDATE BH_CONFIG SET CF_UST = :ust"), {{QStringLiteral("ust"), QByteArray("object TListTable\r\n  Colour = 1\r\nend\r\n")}});
    // The text has the right object name but a property the list does not know, which is enough to
    // refuse it.
    EXPECT_TRUE(UserErrorOf([&] { m.SetActive(true); }).contains(u"Список таблиц объектов учёта"));
}

TEST_P(OUTablesTest, RegistrationStoresTheListAndGuardsTheEntries)
{
    // Departments get 7, projects 2 and contracts 5, deliberately out of order, so that the
    // sorting of the stored list shows.
    auto schema = makeAccounting(7, 2, 5);
    // The stored list is sorted by number and reads back as written.
    TBHTableModificator again(db());
    // A second modificator, so that what is checked below comes from the database and not from the
    // memory of the one that made the assignments.
    again.SetActive(true);
    ASSERT_TRUE(again.StoredList());
    const TListTable &stored = *again.StoredList();
    ASSERT_EQ(stored.Tables.size(), 3u);
    EXPECT_EQ(stored.Tables[0].TableIdent, 2);
    EXPECT_EQ(stored.Tables[0].PhisTableName, u"bh_a2");
    EXPECT_EQ(stored.Tables[0].DispTableName, u"Projects");
    EXPECT_EQ(stored.Tables[1].TableIdent, 5);
    EXPECT_EQ(stored.Tables[2].TableIdent, 7);
    ASSERT_EQ(stored.Tables[2].ColumnInfos.size(), 2u);
    EXPECT_EQ(stored.Tables[2].ColumnInfos[1].PhisName, u"NAME");
    EXPECT_EQ(stored.Tables[2].ColumnInfos[1].BuhType, u"varchar");
    // Both sides are compared as written text, which covers every property that is written without
    // naming each one.
    EXPECT_EQ(WriteListTable(stored), WriteListTable(ListOfOUTables(*schema)));
    int number = 0;
    EXPECT_EQ(again.NewTableName(&number), u"bh_a8");

    db().exec(QStringLiteral("INSERT INTO bh_a5 (NAME) VALUES ('used'), ('free')"));
    const int used = db().scalar(QStringLiteral("SELECT ID FROM bh_a5 WHERE NAME = 'used'")).toInt();
    // The entry points to the row 'used' by table number and row ID together. That pair is what
    // the delete trigger of bh_a5 looks for.
    db().exec(QStringLiteral("INSERT INTO BH_OBJECTUCHET (OU_TYPEOU, OU_REFOU) VALUES (5, :id)"), {{QStringLiteral("id"), used}});
    db().exec(QStringLiteral("INSERT INTO BH_ZOBJECTUCHET (ZOU_TYPEOU) VALUES (2)"));

    struct Case {
        const char *what, *sql, *message;
    };
    // The registered numbers are 2, 5 and 7, so 3, 8 and 1 lie outside. The two registers have
    // guards of their own with different messages, and the last case meets the delete trigger
    // instead.
    const Case refused[] = {
        {"insert of a number outside", "INSERT INTO BH_OBJECTUCHET (OU_TYPEOU, OU_REFOU) VALUES (3, 1)",
         "Попытка задать неверное значение OUTYPE"},
        {"update to a number outside", "UPDATE BH_OBJECTUCHET SET OU_TYPEOU = 8", "Попытка задать неверное значение OUTYPE"},
        {"second register", "INSERT INTO BH_ZOBJECTUCHET (ZOU_TYPEOU) VALUES (1)", "Попытка задать неверное значение ZOUTYPE"},
        {"deleting an object in use", "DELETE FROM bh_a5", "Значение используется"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        const QString message = UserErrorOf([&] { db().exec(QString::fromUtf8(c.sql)); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
    }
    // One row in use refuses the whole statement: the row 'free' is still there too, although
    // nothing refers to it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM bh_a5")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BH_OBJECTUCHET")).toInt(), 1);
    // What stays inside the list goes through.
    db().exec(QStringLiteral("DELETE FROM bh_a5 WHERE NAME = 'free'"));
    // Moving the entry to number 7 frees the row of bh_a5. OU_REFOU still holds the same ID, but
    // the trigger of bh_a5 counts entries of number 5 alone, so the next delete goes through.
    db().exec(QStringLiteral("UPDATE BH_OBJECTUCHET SET OU_TYPEOU = 7"));
    db().exec(QStringLiteral("DELETE FROM bh_a5"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM bh_a5")).toInt(), 0);

    // A second registration replaces guards and list: 7 is gone.
    schema->FindTableByIID(kDepartments)->SetOUType(9);
    // An entry with number 7 is still in the register at this point. Registration does not look at
    // existing rows; finding those is the work of Validate.
    RegisterOUTables(db(), *schema);
    EXPECT_TRUE(UserErrorOf([&] { db().exec(QStringLiteral("INSERT INTO BH_OBJECTUCHET (OU_TYPEOU, OU_REFOU) VALUES (7, 1)")); })
                    .contains(u"OUTYPE"));
    db().exec(QStringLiteral("INSERT INTO BH_OBJECTUCHET (OU_TYPEOU, OU_REFOU) VALUES (9, 1)"));
    // The new list took the place of the old one instead of being added beside it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BH_CONFIG")).toInt(), 1);
}

TEST_P(OUTablesTest, EntriesWithANumberLeftOutStopTheUpdate)
{
    makeAccounting(1, 2, 3);
    db().exec(QStringLiteral("INSERT INTO BH_ZOBJECTUCHET (ZOU_TYPEOU) VALUES (3)"));
    // Plays the start of an update: a fresh schema gets the given numbers and the entries are
    // checked against them. Numbers go to the tables in the order of iids, so {1, 3} gives 3 to
    // projects. At most three may be passed, the size of that array.
    const auto validate = [&](std::initializer_list<int> numbers) {
        auto schema = accountingSchema();
        TBHTableModificator m(db());
        m.SetActive(true);
        const QUuid iids[] = {kDepartments, kProjects, kContracts};
        int i = 0;
        for (int n : numbers)
            m.AssignTable(iids[i++], QStringLiteral("bh_a%1").arg(n), n, schema.get());
        m.Validate();
    };
    EXPECT_NO_THROW(validate({1, 2, 3}));
    // With nothing assigned there is no list to check against, so the check passes even though an
    // entry with number 3 exists.
    EXPECT_NO_THROW(validate({}));
    // Number 3 is used only in BH_ZOBJECTUCHET, so this shows that the second register is checked
    // as well. The case {1, 3} below does the same for BH_OBJECTUCHET with number 2.
    EXPECT_EQ(UserErrorOf([&] { validate({1, 2}); }), u"Имеются проводки с несуществующим OUTYPE. Обновление невозможно");
    db().exec(QStringLiteral("INSERT INTO BH_OBJECTUCHET (OU_TYPEOU, OU_REFOU) VALUES (2, 1)"));
    EXPECT_EQ(UserErrorOf([&] { validate({1, 3}); }), u"Имеются проводки с несуществующим OUTYPE. Обновление невозможно");
}

TEST_P(OUTablesTest, ASchemaWithoutOUTablesRegistersNothing)
{
    auto root = ReadScmFile(marel::testing::BuildTreePath(QStringLiteral(MAREL_TESTING_SCHEMA "/accounting.scm")));
    // Runs from the end because removing a table shifts those after it; going forward, the one
    // that moves into the freed place would be stepped over.
    for (int i = root->Tables().count() - 1; i >= 0; --i)
        if (root->Tables().at(i)->IsOUTable())
            root->Tables().remove(i);
    TMutiFileDBInfo::Roots roots;
    roots.push_back(std::move(root));
    auto schema = TMutiFileDBInfo::Create(std::move(roots));
    CreateMissingObjects(*schema, db());
    TBHTableModificator m(db());
    m.SetActive(true);
    m.Validate();
    RegisterOUTables(db(), *schema);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BH_CONFIG")).toInt(), 0);
    // No guard was made, so a number that belongs to no table is accepted.
    db().exec(QStringLiteral("INSERT INTO BH_OBJECTUCHET (OU_TYPEOU, OU_REFOU) VALUES (42, 1)"));
    // The schema no longer has a table with this IID. That is a mistake of the calling code, hence
    // InternalError and not a message for the user.
    EXPECT_THROW(m.AssignTable(kDepartments, QStringLiteral("bh_a1"), 1, schema.get()), mrl::InternalError);
}

// What a kind-2 comparison of the accounting schema would do (a dry run).
QString ouListed(mrl::db::Database db)
{
    CompareOptions o;
    o.kind = 2;
    o.dryRun = true;
    // The schema is loaded anew for each listing, so names come from the server's stored list and
    // not from an earlier comparison.
    return CompareSchema(*LoadScmFileList({marel::testing::BuildTreePath(QStringLiteral(MAREL_TESTING_SCHEMA "/accounting.scm"))}),
                         db, o)
        .actions.join(QLatin1Char('\n'));
}

TEST_P(OUTablesTest, KindTwoNamesTheTablesAndGuardsTheEntriesThenListsNothing)
{
    // Takes number 3 without being an accounting-object table, so the comparison has to begin at
    // 4.
    db().exec(QStringLiteral("CREATE TABLE bh_a3 (ID INT)"));
    CompareOptions kind2;
    kind2.kind = 2;
    const auto schema = accountingSchema();
    const CompareReport first = CompareSchema(*schema, db(), kind2);
    EXPECT_TRUE(first.createdTables.contains(u"bh_a4")) << first.createdTables.join(u' ').toStdString();
    EXPECT_EQ(first.skippedTriggers, 0);
    EXPECT_TRUE(first.actions.contains(u"TCreateTriggerAction - TR_DELETE_bh_a6")) << first.actions.join(u'\n').toStdString();
    // The schema object now carries the names the comparison gave it, which is why it can be held
    // against the server directly.
    EXPECT_EQ(LiveDifferences(*schema, db()).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(ouListed(db()).toStdString(), "");

    // Numbers in schema order above bh_a3; the list holds them.
    TBHTableModificator stored(db());
    stored.SetActive(true);
    for (const auto &[iid, number] : {std::pair{kDepartments, 4}, {kProjects, 5}, {kContracts, 6}}) {
        int n = 0;
        QString name;
        ASSERT_TRUE(stored.FindStoredTable(iid, &n, &name));
        EXPECT_EQ(n, number);
        EXPECT_EQ(name, QStringLiteral("bh_a%1").arg(number));
    }
    // The guards and the delete triggers the run made.
    db().exec(QStringLiteral("INSERT INTO bh_a5 (NAME) VALUES ('used')"));
    db().exec(QStringLiteral("INSERT INTO BH_OBJECTUCHET (OU_TYPEOU, OU_REFOU) SELECT 5, ID FROM bh_a5"));
    EXPECT_TRUE(UserErrorOf([&] { db().exec(QStringLiteral("DELETE FROM bh_a5")); }).contains(u"Значение используется"));
    // The table bh_a3 exists on the server but is not in the list: the guard goes by registered
    // numbers, not by table names.
    EXPECT_TRUE(UserErrorOf([&] { db().exec(QStringLiteral("INSERT INTO BH_OBJECTUCHET (OU_TYPEOU, OU_REFOU) VALUES (3, 1)")); })
                    .contains(u"Попытка задать неверное значение OUTYPE"));

    // A delete trigger changed by hand is made again, and only it.
    for (const QString &sql : OUDeleteTriggerStatements(db().dialect(), QStringLiteral("bh_a4"), 99))
        db().exec(sql);
    // Only the number inside the trigger differs (99 in place of 4), so its text is compared and
    // not merely its presence.
    EXPECT_EQ(ouListed(db()).toStdString(), "TCreateTriggerAction - TR_DELETE_bh_a4");
    CompareSchema(*accountingSchema(), db(), kind2);
    EXPECT_EQ(ouListed(db()).toStdString(), "");

    // A stored table removed from the server comes back under its name and number.
    db().exec(QStringLiteral("DELETE FROM BH_OBJECTUCHET"));
    db().exec(QStringLiteral("DROP TABLE bh_a6"));
    // The dropped table took its trigger with it, so both are due. The name is bh_a6 again, not
    // the next free one, because the stored list is asked by IID first.
    EXPECT_EQ(ouListed(db()).toStdString(), "TCreateTable - bh_a6\nTCreateTriggerAction - TR_DELETE_bh_a6");
    CompareSchema(*accountingSchema(), db(), kind2);
    EXPECT_EQ(ouListed(db()).toStdString(), "");
    EXPECT_TRUE(mrl::db::Catalogue(db()).tableExists(QStringLiteral("bh_a6")));

    // Under kind 1 an OU table has no name: refused before anything is done.
    EXPECT_TRUE(UserErrorOf([&] { CompareSchema(*accountingSchema(), db()); }).contains(u"ещё не присвоено имя"));
}

TEST_P(OUTablesTest, EntriesOfATableLeftOutStopKindTwoBeforeAnyChange)
{
    CompareOptions kind2;
    kind2.kind = 2;
    CompareSchema(*accountingSchema(), db(), kind2);
    db().exec(QStringLiteral("INSERT INTO BH_ZOBJECTUCHET (ZOU_TYPEOU) VALUES (3)"));
    // Kept as raw bytes, to show below that the refused run did not rewrite the list.
    const QByteArray list = db().scalar(QStringLiteral("SELECT CF_UST FROM BH_CONFIG")).toByteArray();

    // The contracts table (number 3) is gone from the wanted schema, and a
    // new column would come: neither happens.
    auto root = ReadScmFile(marel::testing::BuildTreePath(QStringLiteral(MAREL_TESTING_SCHEMA "/accounting.scm")));
    // Searched by IID, since an OU table read from the file has no physical name yet.
    TTableInfo *contracts = root->FindTableByIID(kContracts);
    ASSERT_NE(contracts, nullptr);
    for (int i = 0; i < root->Tables().count(); ++i)
        if (root->Tables().at(i) == contracts)
            root->Tables().remove(i);
    // The column serves as a trace: had the comparison begun its changes before checking the
    // entries, CF_NOTE would be on the server.
    TColumnInfo *note = root->FindTable(QStringLiteral("BH_CONFIG"))->Columns().add();
    note->SetDisplayName(QStringLiteral("CF_NOTE"));
    note->SetPhisicalType(QStringLiteral("varchar"));
    note->SetDataLength(20);
    note->SetAllowNull(true);
    TMutiFileDBInfo::Roots roots;
    roots.push_back(std::move(root));
    const auto without = TMutiFileDBInfo::Create(std::move(roots));
    EXPECT_EQ(UserErrorOf([&] { CompareSchema(*without, db(), kind2); }),
              u"Имеются проводки с несуществующим OUTYPE. Обновление невозможно");
    EXPECT_FALSE(mrl::db::Catalogue(db()).columnExists(QStringLiteral("BH_CONFIG"), QStringLiteral("CF_NOTE")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CF_UST FROM BH_CONFIG")).toByteArray(), list);
}

MAREL_DB_ENGINES(OUTablesTest);

TEST(OURegistrationCommandTest, TheLastCommandOfASchemaWithOUTablesStandsForTheRegistration)
{
    UseOURegistrationCommand();
    // The builder is process-wide: other tests expect none.
    const auto reset = qScopeGuard([] { TMutiFileDBInfo::SetOUCommandTextBuilder({}); });
    auto schema = LoadScmFileList({marel::testing::BuildTreePath(QStringLiteral(MAREL_TESTING_SCHEMA "/accounting.scm"))});
    // Assigning needs only the schema, so an unconnected Database will do and SetActive, which
    // reads the server, is not called.
    TBHTableModificator m{mrl::db::Database()};
    for (const auto &[iid, number] : {std::pair{kDepartments, 7}, {kProjects, 5}, {kContracts, 3}})
        m.AssignTable(iid, QStringLiteral("bh_a%1").arg(number), number, schema.get());
    ASSERT_EQ(schema->CommandCount(), 1);
    const ICommandInfoPtr command = schema->GetCommand(0);
    EXPECT_TRUE(IsOURegistrationCommand(command->GetText()));
    // The numbers were assigned as 7, 5, 3 and appear in ascending order, so the text does not
    // depend on the order of assignment.
    EXPECT_TRUE(command->GetText().endsWith(u" 3,5,7")) << command->GetText().toStdString();
    EXPECT_TRUE(command->GetCreatedTables().isEmpty());
    EXPECT_FALSE(IsOURegistrationCommand(QStringLiteral("select 1")));
}

TEST(OUListTest, TheStoredListReadsBackAndBadTextIsRefused)
{
    TListTable list;
    // The second column refers to another accounting-object table: its last field is the number of
    // that table, 4, while 0 in the first column stands for none.
    list.Tables.push_back({{{QStringLiteral("ID"), QStringLiteral("Код"), QStringLiteral("int"), {}, 0},
                            {QStringLiteral("REF"), {}, QStringLiteral("int"), QStringLiteral("999"), 4}},
                           QStringLiteral("Отделы"), QStringLiteral("bh_a4"), 4, kDepartments});
    // Number 0 with neither columns nor a shown name: the values most easily lost if the writer
    // leaves out defaults must still read back.
    list.Tables.push_back({{}, {}, QStringLiteral("bh_a0"), 0, kProjects});
    const QByteArray text = WriteListTable(list);
    EXPECT_TRUE(text.startsWith("object TListTable\r\n"));
    const TListTable back = ReadListTable(text, QStringLiteral("test"));
    EXPECT_EQ(WriteListTable(back), text);
    ASSERT_EQ(back.Tables.size(), 2u);
    EXPECT_EQ(back.Tables[0].ColumnInfos[0].DispName, u"Код");
    EXPECT_EQ(back.Tables[0].ColumnInfos[1].OUType, 4);
    EXPECT_EQ(back.Tables[1].TableIdent, 0);
    EXPECT_EQ(back.Tables[1].IID, kProjects);

    // Among these are another kind of object, a plain number where the collection of tables
    // belongs, an IID that is no GUID and a table number that is not numeric. Each has to end in
    // the user's message and not in a half-read list.
    for (const char *bad : {"", "object TDataBaseInfo\r\nend\r\n", "object TListTable\r\n  Tables = 5\r\nend\r\n",
                            "object TListTable\r\n  Tables = <\r\n    item\r\n      IID = 'nope'\r\n    end>\r\nend\r\n",
                            "object TListTable\r\n  Tables = <\r\n    item\r\n      TableIdent = 'x'\r\n    end>\r\nend\r\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(UserErrorOf([&] { ReadListTable(QByteArray(bad), QStringLiteral("BH_CONFIG.CF_UST")); }).contains(u"объектов учёта"));
    }
}

} // namespace
} // namespace schema::test
