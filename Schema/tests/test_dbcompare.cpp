// Bringing a database to a wanted schema on both engines.

#include "Schema/DbCompare.h"
#include "Schema/DbLive.h"
#include "Schema/SchemaCreate.h"
#include "Schema/tests/ScmText.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"

#include <QBuffer>

namespace schema::test {
namespace {

using mrl::db::Engine;

// The defaults describe the table that CompareTest::SetUp creates, so a test names just what it
// wants changed. An empty keys means the usual index on KIND and not a table without indexes.
QString cmpGroup(const char *nameType = "varchar", int nameLength = 40, const char *kindDefault = "'(1)'",
                 const QString &extraColumns = {}, const char *pk = "ID", const QString &keys = {})
{
    QString cols = columnsText({{"ID", "int", 4, false, true, nullptr},
                                {"NAME", nameType, nameLength, true, false, nullptr},
                                {"KIND", "smallint", 2, false, false, kindDefault}});
    // Joins two lists into one: the first loses its closing bracket, the second its opening
    // bracket and line break. A list of A and a list of B become a single list of A and B.
    if (!extraColumns.isEmpty())
        cols = cols.left(cols.size() - 1) + QLatin1Char('\n') + extraColumns.mid(2); // "<\n" of the extra list
    return tableText("CMP_GROUP", cols, pk, keys.isEmpty() ? keysText({{"IX_CMP_KIND", "KIND", "[]"}}) : keys);
}

// Lets a braced list of columns be passed where cmpGroup and movedLine take ready text.
QString cmpExtra(std::initializer_list<Col> cols)
{
    return columnsText(cols);
}

// A source of one file, with Commands as the file's command list.
std::shared_ptr<TMutiFileDBInfo> cmpSource(const QStringList &tables, const QString &commands = {})
{
    // The empty command list in the text of schemaText is replaced. If its spelling there changed,
    // the replace would find nothing and the commands would be dropped without an error.
    QByteArray text = schemaText(tables);
    if (!commands.isEmpty())
        text.replace("Commands = <>", "Commands = " + scm(commands));
    TMutiFileDBInfo::Roots roots;
    roots.push_back(ReadScmText(text, QStringLiteral("cmp.scm")));
    return TMutiFileDBInfo::Create(std::move(roots));
}

// Fixture with one live table, CMP_GROUP, and three rows. The tests build on its numbers: the KIND
// values 1, 2 and 3 sum to 6, and the second NAME is NULL.
class CompareTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        CreateMissingObjects(*cmpSource({cmpGroup()}), db());
        // ID is left to the identity, so the rows get 1, 2 and 3.
        for (int i = 1; i <= 3; ++i)
            db().exec(QStringLiteral("INSERT INTO CMP_GROUP (NAME, KIND) VALUES (:n, :k)"),
                      {{QStringLiteral("n"), i == 2 ? QVariant() : QVariant(QStringLiteral("name%1").arg(i))},
                       {QStringLiteral("k"), i}});
    }
    // The columns are named, so the text stays the same when a test adds others. The NULL name
    // becomes an empty piece, which leaves two spaces in the second row.
    QString rows() // every row, as text
    {
        mrl::db::Query q(db(), QStringLiteral("SELECT ID, NAME, KIND FROM CMP_GROUP ORDER BY ID"));
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out.join(QStringLiteral(" | "));
    }
};

TEST_P(CompareTest, UpgradeKeepsRowsAndASecondRunListsNothing)
{
    const QString before = rows();
    // Six points differ from the live table, which gives the 6 below: the length of NAME, the
    // default of KIND, the new columns NOTE, FLAG and STAMP, and the fields of IX_CMP_KIND.
    const auto wanted = cmpSource({cmpGroup("varchar", 60, "'(2)'",
                                            cmpExtra({{"NOTE", "varchar", 20, true, false, nullptr},
                                                      {"FLAG", "int", 4, false, false, "'(7)'"},
                                                      {"STAMP", "datetime", 8, true, false, "'getdate()'"}}),
                                            "ID", keysText({{"IX_CMP_KIND", "KIND,NAME", "[]"}}))});
    CompareOptions dry;
    dry.dryRun = true;
    // The check comes first. That the six differences are still found after it shows that it
    // changed nothing.
    const CompareReport listed = CompareSchema(*wanted, db(), dry);
    EXPECT_FALSE(listed.actions.isEmpty());
    EXPECT_EQ(LiveDifferences(*wanted, db()).size(), 6) << LiveDifferences(*wanted, db()).join(QLatin1Char('\n')).toStdString();

    QBuffer trace;
    trace.open(QIODevice::WriteOnly);
    CompareOptions o;
    o.trace = &trace;
    const CompareReport r = CompareSchema(*wanted, db(), o);
    EXPECT_EQ(r.actions, listed.actions); // what the check showed is what ran
    EXPECT_TRUE(trace.data().contains("TCreateColumnAction - NOTE\r\n")) << trace.data().constData();
    // Joined into one string so that a failure prints the differences that remain and not just
    // their number.
    EXPECT_EQ(LiveDifferences(*wanted, db()).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(rows(), before);
    // FLAG is new and NOT NULL, so its default fills the three rows that were already there: 3 * 7
    // = 21.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(FLAG) FROM CMP_GROUP")).toInt(), 21);
    // A type or default that reads back in another spelling, such as that of STAMP, would be
    // listed here and changed again at each run.
    EXPECT_EQ(CompareSchema(*wanted, db(), dry).actions.join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(CompareTest, RefusalsLeaveTheDatabaseAsItWas)
{
    // The kind chooses the rules: the same int NAME is refused with one message under kind 1 and
    // with another under kind 2. A case starts from what the one before left, so the checks in the
    // loop also guard the next case.
    const struct {
        const char *what;
        int kind;
        QString table;
        QString commands;
        const char *message;
    } cases[] = {
        {"conflicting type, kind 1", 1, cmpGroup("int", 4), {}, "Field drop is not supported\r\nField NAME already exists in CMP_GROUP"},
        {"conflicting type, kind 2", 2, cmpGroup("int", 4), {}, "поле NAME воздействуемой и исходной таблиц CMP_GROUP не совпадает по типу"},
        {"no primary key, kind 2", 2, cmpGroup("varchar", 40, "'(1)'", {}, nullptr), {}, "исходная таблица CMP_GROUP не имеет PK"},
        {"other primary-key fields, kind 2", 2, cmpGroup("varchar", 40, "'(1)'", {}, "ID,KIND"), {},
         "поля PK PK_CMP_GROUP ID\n воздействуемой таблицы CMP_GROUP не совпадает с исходными полями"},
        {"NOT NULL without default, kind 2", 2,
         cmpGroup("varchar", 40, "'(1)'", cmpExtra({{"MUST", "int", 4, false, false, nullptr}})), {},
         "попытка добавления для таблицы CMP_GROUP поля MUST not null default = ''"},
        {"new unique index, kind 2", 2,
         cmpGroup("varchar", 40, "'(1)'", {}, "ID", keysText({{"IX_CMP_KIND", "KIND", "[]"}, {"IX_CMP_NAME", "NAME", "[io_Unique]"}})),
         {}, "попытка создания нового уникального индекса для таблицы CMP_GROUP"},
        {"a kind that is none", 3, cmpGroup("varchar", 60), {}, "Неизвестный вид сравнения схем: 3"},
        {"failing command undoes passes 1 and 2", 1,
         cmpGroup("varchar", 50, "'(1)'", cmpExtra({{"NOTE", "varchar", 20, true, false, nullptr}})),
         QStringLiteral("<\n    item\n      CommandText = 'UPDATE NO_SUCH_TABLE SET X = 1'\n    end>"), "NO_SUCH_TABLE"},
    };
    const auto original = cmpSource({cmpGroup()});
    const QString before = rows();
    // The last case wants a longer NAME and a new nullable NOTE, changes that go through in the
    // upgrade test, and then a command that fails. The undo must therefore cover schema changes
    // made earlier in the same run.
    for (const auto &c : cases) {
        CompareOptions o;
        o.kind = c.kind;
        const QString message = errorOf([&] { CompareSchema(*cmpSource({c.table}, c.commands), db(), o); });
        // Compared without regard to case, since a message may carry the engine's own spelling of
        // a name.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message), Qt::CaseInsensitive)) << c.what << ": " << message.toStdString();
        EXPECT_EQ(LiveDifferences(*original, db()).join(QLatin1Char('\n')).toStdString(), "") << c.what;
        EXPECT_EQ(rows(), before) << c.what;
    }
}

TEST_P(CompareTest, KindTwoTakesVarcharForCharAndACommandRunsOnceWithItsTables)
{
    CompareOptions o;
    // What follows is a real run and not a check, so an empty list of statements means that no
    // change was made for the type.
    o.kind = 2;
    // The live NAME is varchar(40): a wanted char(40) is the same to kind 2.
    EXPECT_EQ(CompareSchema(*cmpSource({cmpGroup("char", 40)}), db(), o).statements.join(QLatin1Char('\n')).toStdString(), "");

    const QString item = tableText("CMP_NEW", columnsText({{"ID", "int", 4, false, true, nullptr}}), "ID");
    // The first command is tied to CMP_NEW by CreatedTables, the second is tied to no table.
    const QString commands = QStringLiteral("<\n    item\n      CreatedTables = 'CMP_NEW'\n"
                                            "      CommandText = 'INSERT INTO CMP_NEW (ID) VALUES (5)'\n    end\n"
                                            "    item\n      CommandText = 'UPDATE CMP_GROUP SET KIND = KIND + 1'\n    end>");
    const auto wanted = cmpSource({cmpGroup(), item}, commands);
    // Run twice on purpose. In the second run CMP_NEW is already there, and a repeated INSERT
    // would fail on the key 5, while the untied UPDATE has to run again.
    CompareSchema(*wanted, db());
    CompareSchema(*wanted, db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CMP_NEW")).toInt(), 1);   // once: its table was new
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(KIND) FROM CMP_GROUP")).toInt(), 12); // every run: 6 + 3 + 3
}

TEST_P(CompareTest, ANarrowedColumnFailsNamingTheTableAndCutsNothing)
{
    // name1 and name3 have five characters and do not fit into varchar(3). The run must fail and
    // not shorten them to nam.
    const QString narrowed = errorOf([&] { CompareSchema(*cmpSource({cmpGroup("varchar", 3)}), db()); });
    EXPECT_TRUE(narrowed.contains(QLatin1String("CMP_GROUP"), Qt::CaseInsensitive)) << narrowed.toStdString();
    EXPECT_EQ(rows(), QStringLiteral("1 name1 1 | 2  2 | 3 name3 3"));
    EXPECT_EQ(LiveDifferences(*cmpSource({cmpGroup()}), db()).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(CompareTest, AForeignKeyUnderTheWantedNameIsLeftAloneWhateverItsFields)
{
    // CMP_ITEM with a foreign key to CMP_GROUP; the argument is the column that carries it, while
    // the key's name and the table it refers to stay the same.
    const auto item = [](const char *detail) {
        return tableText("CMP_ITEM",
                         columnsText({{"ID", "int", 4, false, true, nullptr},
                                      {"GRP", "int", 4, true, false, nullptr},
                                      {"OTHER", "int", 4, true, false, nullptr}}),
                         "ID", QStringLiteral("<>"), fkeysText({{"FK_CMP_ITEM_GROUP", "CMP_GROUP", "ID", detail}}));
    };
    CreateMissingObjects(*cmpSource({cmpGroup(), item("GRP")}), db());
    // OTHER = 99 matches none of the groups 1 to 3, so a key moved onto OTHER would be broken by
    // this row, while GRP = 1 is valid.
    db().exec(QStringLiteral("INSERT INTO CMP_ITEM (GRP, OTHER) VALUES (1, 99)"));

    const auto wanted = cmpSource({cmpGroup(), item("OTHER")});
    CompareOptions dry;
    dry.dryRun = true;
    for (int kind : {1, 2}) {
        dry.kind = kind;
        EXPECT_EQ(CompareSchema(*wanted, db(), dry).actions.join(QLatin1Char('\n')).toStdString(), "") << kind;
    }
    CompareSchema(*wanted, db());
    // Read back from the database, because an empty list of actions does not by itself show which
    // field the key has. toUpper evens out the engine's spelling.
    const IFKeyInfoPtr live = ReadLiveSchema(db())->FindTable(QStringLiteral("CMP_ITEM"))->FindFKey(QStringLiteral("FK_CMP_ITEM_GROUP"));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->GetFields().join(u',').toUpper(), u"GRP");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT OTHER FROM CMP_ITEM")).toInt(), 99);
}

// Kind 2 leaves an identity as it is (kind 1 takes it off); a new table's
// foreign keys are in what a check lists, as the upgrade then runs them.
TEST_P(CompareTest, KindTwoLeavesIdentitiesAndACheckListsTheKeysOfNewTables)
{
    // The same as the live CMP_GROUP but for the identity on ID, so an action that gets listed
    // comes from that alone.
    const QString plainId = tableText("CMP_GROUP",
                                      columnsText({{"ID", "int", 4, false, false, nullptr},
                                                   {"NAME", "varchar", 40, true, false, nullptr},
                                                   {"KIND", "smallint", 2, false, false, "'(1)'"}}),
                                      "ID", keysText({{"IX_CMP_KIND", "KIND", "[]"}}));
    CompareOptions dry;
    dry.dryRun = true;
    dry.kind = 2;
    EXPECT_EQ(CompareSchema(*cmpSource({plainId}), db(), dry).actions.join(QLatin1Char('\n')).toStdString(), "");
    dry.kind = 1;
    EXPECT_FALSE(CompareSchema(*cmpSource({plainId}), db(), dry).actions.isEmpty());

    const QString item = tableText("CMP_ITEM",
                                   columnsText({{"ID", "int", 4, false, true, nullptr}, {"GRP", "int", 4, true, false, nullptr}}),
                                   "ID", QStringLiteral("<>"), fkeysText({{"FK_CMP_ITEM_GROUP", "CMP_GROUP", "ID", "GRP"}}));
    // dry is at kind 1 from here on. The check has to run before the upgrade: once CMP_ITEM has
    // been made, there would be nothing left to list.
    const auto wanted = cmpSource({cmpGroup(), item});
    const QStringList listed = CompareSchema(*wanted, db(), dry).actions;
    // The live table's name is the engine's spelling of it.
    EXPECT_EQ(listed.join(QLatin1Char('\n')).toLower().toStdString(),
              CompareSchema(*wanted, db()).actions.join(QLatin1Char('\n')).toLower().toStdString());
    EXPECT_TRUE(ReadLiveSchema(db())->FindTable(QStringLiteral("CMP_ITEM"))->FindFKey(QStringLiteral("FK_CMP_ITEM_GROUP")));
    // The live key is checked on both engines, the list of actions for the key's name on
    // PostgreSQL alone.
    if (engine() == Engine::PostgreSQL) {
        EXPECT_TRUE(listed.join(QLatin1Char('\n')).contains(QLatin1String("FK_CMP_ITEM_GROUP"))) << listed.join(QLatin1Char('\n')).toStdString();
    }
}

// The money test further down belongs to this suite too. GoogleTest joins tests and instantiations
// when the run starts, so its place after this line does not matter.
MAREL_DB_ENGINES(CompareTest);

// Parcels keyed by an identity, and lines pointing at that key.
QString movedParcel(const char *identity, const char *oldIdType, bool oldIdNull, const char *pk)
{
    // The starting table has no second number column, so oldIdType and oldIdNull are not read and
    // callers pass nullptr and false. QByteArray compares the text; == between two char pointers
    // would compare addresses.
    if (QByteArray(identity) == "OLD_ID")
        return tableText("CMP_PARCEL", columnsText({{"OLD_ID", "int", 4, false, true, nullptr}, {"NAME", "varchar", 20, true, false, nullptr}}), pk);
    // Otherwise the identity sits in a new column, and OLD_ID remains as a plain one with the type
    // and nullability asked for.
    return tableText("CMP_PARCEL",
                     columnsText({{identity, "int", 4, false, true, nullptr},
                                  {"OLD_ID", oldIdType, 4, oldIdNull, false, nullptr},
                                  {"NAME", "varchar", 20, true, false, nullptr}}),
                     pk);
}

// fkeys is the whole foreign-key list as text; extra is joined to the columns in the same way as
// in cmpGroup.
QString movedLine(const QString &fkeys, const QString &extra = {})
{
    QString cols = columnsText({{"LINE_ID", "int", 4, false, true, nullptr},
                                {"OLD_PARCEL", "int", 4, true, false, nullptr},
                                {"QTY", "int", 4, true, false, nullptr}});
    if (!extra.isEmpty())
        cols = cols.left(cols.size() - 1) + QLatin1Char('\n') + extra.mid(2);
    return tableText("CMP_LINE", cols, "LINE_ID", QStringLiteral("<>"), fkeys);
}

// The starting link: OLD_PARCEL of a line refers to OLD_ID of a parcel. The move test also
// searches a wanted schema for this key's name, so no other key may contain that name.
const QString kOldParcelKey = fkeysText({{"FK_CMP_LINE_PARCEL", "CMP_PARCEL", "OLD_ID", "OLD_PARCEL"}});

// Amounts kept as value x 10000: a money or float column the schema now
// wants as BIGINT has its rows scaled in the change, once; a NULL stays.
TEST_P(CompareTest, AMoneyColumnBecomingBigintScalesItsRowsOnce)
{
    // The types of the two amounts are left open, so the live and the wanted schema differ in
    // these alone.
    const auto amounts = [](const char *sumType, const char *tariffType) {
        return tableText("CMP_AMOUNT",
                         columnsText({{"ID", "int", 4, false, false, nullptr},
                                      {"SUM", sumType, 8, true, false, nullptr},
                                      {"TARIFF", tariffType, 8, true, false, nullptr}}),
                         "ID");
    };
    CreateMissingObjects(*cmpSource({cmpGroup(), amounts("money", "float")}), db());
    // By the factor 10000, 1.2345 becomes 12345, 0.1 becomes 1000, -7.0001 becomes -70001 and
    // 0.0003 becomes 3. Such fractions are not exact in binary, so a product cut off instead of
    // rounded could come out one too low.
    const struct {
        int id;
        QVariant sum, tariff;
    } rows[] = {{1, 1.2345, 0.1}, {2, QVariant(), 2.5}, {3, -7.0001, 0.0003}};
    for (const auto &r : rows)
        db().exec(QStringLiteral("INSERT INTO CMP_AMOUNT (ID, SUM, TARIFF) VALUES (:i, :s, :t)"),
                  {{QStringLiteral("i"), r.id}, {QStringLiteral("s"), r.sum}, {QStringLiteral("t"), r.tariff}});
    const auto wanted = cmpSource({cmpGroup(), amounts("bigint", "bigint")});
    CompareSchema(*wanted, db());
    EXPECT_EQ(LiveDifferences(*wanted, db()).join(QLatin1Char('\n')).toStdString(), "");
    // Row 2 has two spaces where SUM is NULL; a NULL turned into 0 would show there.
    EXPECT_EQ(marel::testing::RowsOf(db(), QStringLiteral("SELECT ID, SUM, TARIFF FROM CMP_AMOUNT ORDER BY ID")).toStdString(),
              "1 12345 1000 | 2  25000 | 3 -70001 3");
    CompareOptions dry;
    dry.dryRun = true;
    EXPECT_EQ(CompareSchema(*wanted, db(), dry).actions.join(QLatin1Char('\n')).toStdString(), "");
    // A second real run: scaling again would turn 12345 into 123450000.
    CompareSchema(*wanted, db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM FROM CMP_AMOUNT WHERE ID = 1")).toLongLong(), 12345) << "scaled once";
}

// Fixture for moving a key that other rows refer to. The first test calls SetUp again between its
// cases, so SetUp must also work after the two tables have been dropped.
class IdentityMoveTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        CreateMissingObjects(*cmpSource({movedParcel("OLD_ID", nullptr, false, "OLD_ID"), movedLine(kOldParcelKey)}), db());
        for (const char *name : {"a", "b", "c"})
            db().exec(QStringLiteral("INSERT INTO CMP_PARCEL (NAME) VALUES (:n)"), {{QStringLiteral("n"), QString::fromUtf8(name)}});
        db().exec(QStringLiteral("DELETE FROM CMP_PARCEL WHERE OLD_ID = 3")); // its number stays used
        // Two lines refer to parcel 1 and one to parcel 2, so a parcel that changed its number in
        // a move would leave lines pointing at the wrong row.
        for (const auto &[parcel, qty] : {std::pair{1, 5}, {2, 7}, {1, 9}})
            db().exec(QStringLiteral("INSERT INTO CMP_LINE (OLD_PARCEL, QTY) VALUES (:p, :q)"),
                      {{QStringLiteral("p"), parcel}, {QStringLiteral("q"), qty}});
    }
    QString all(const QString &sql) { return marel::testing::RowsOf(db(), sql); }
    // Names the starting columns, so the text can still be compared after NEW_PARCEL has been
    // added.
    QString lines() { return all(QStringLiteral("SELECT LINE_ID, OLD_PARCEL, QTY FROM CMP_LINE ORDER BY LINE_ID")); }
    std::string differences(const IDatabaseInfo &wanted)
    {
        return LiveDifferences(wanted, db()).join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(IdentityMoveTest, TheKeyMovesToANewIdentityAndTheRowsKeepTheirNumbers)
{
    // Parcels 1 and 2 must have the same numbers in the new key, since the lines know them by
    // number. The next parcel gets 4 and not 3, because 3 was given once and its row deleted. A
    // null nextParcel marks the case without an identity, where the inserts are left out.
    const struct {
        const char *what;
        QStringList wanted;
        const char *parcels;   // SELECT of CMP_PARCEL after the run
        const char *rows;
        const char *nextParcel; // the number a new parcel gets
    } cases[] = {
        {"the identity moves, the old key column stays as a plain one; the lines point at the new key",
         {movedParcel("NEW_ID", "int", true, "NEW_ID"),
          movedLine(fkeysText({{"FK_CMP_LINE_NEWPARCEL", "CMP_PARCEL", "NEW_ID", "NEW_PARCEL"}}),
                    cmpExtra({{"NEW_PARCEL", "int", 4, true, false, nullptr}}))},
         "SELECT NEW_ID, OLD_ID, NAME FROM CMP_PARCEL ORDER BY NEW_ID", "1 1 a | 2 2 b", "4"},
        {"the identity moves, the old column stays NOT NULL, the lines lose their key",
         {movedParcel("NEW_ID", "int", false, "NEW_ID"), movedLine(QStringLiteral("<>"))},
         "SELECT NEW_ID, OLD_ID, NAME FROM CMP_PARCEL ORDER BY NEW_ID", "1 1 a | 2 2 b", "4"},
        {"the identity leaves the key's column, the key stays",
         {tableText("CMP_PARCEL", columnsText({{"OLD_ID", "int", 4, false, false, nullptr}, {"NAME", "varchar", 20, true, false, nullptr}}),
                    "OLD_ID"),
          movedLine(kOldParcelKey)},
         "SELECT OLD_ID, NAME FROM CMP_PARCEL ORDER BY OLD_ID", "1 a | 2 b", nullptr},
    };
    const QString before = lines();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto original = cmpSource({movedParcel("OLD_ID", nullptr, false, "OLD_ID"), movedLine(kOldParcelKey)});
        const auto wanted = cmpSource(c.wanted);
        CompareOptions dry;
        dry.dryRun = true;
        // The plan must drop the old foreign key exactly when the wanted lines no longer name it:
        // so for the first two cases, and not for the third.
        const CompareReport listed = CompareSchema(*wanted, db(), dry);
        EXPECT_EQ(differences(*original), ""); // a check changes nothing

        // The key the lines had on the parcels goes before the parcels' key.
        EXPECT_EQ(listed.actions.join(QLatin1Char('\n')).contains(QLatin1String("TDropKeyAction - FK_CMP_LINE_PARCEL"), Qt::CaseInsensitive),
                  !c.wanted.last().contains(QLatin1String("FK_CMP_LINE_PARCEL")))
            << listed.actions.join(QLatin1Char('\n')).toStdString();

        CompareSchema(*wanted, db());
        EXPECT_EQ(differences(*wanted), "");
        EXPECT_EQ(all(QString::fromUtf8(c.parcels)).toStdString(), c.rows);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(CompareSchema(*wanted, db(), dry).actions.join(QLatin1Char('\n')).toStdString(), "");
        // The new parcel is given OLD_ID = 0 because the second case keeps that column NOT NULL
        // without a default.
        if (c.nextParcel) {
            // Numbering goes on after every number the old identity gave.
            db().exec(QStringLiteral("INSERT INTO CMP_PARCEL (OLD_ID, NAME) VALUES (0, 'd')"));
            EXPECT_EQ(all(QStringLiteral("SELECT NEW_ID FROM CMP_PARCEL WHERE NAME = 'd'")).toStdString(), c.nextParcel);
            // The lines' old key is gone, the new one holds.
            db().exec(QStringLiteral("INSERT INTO CMP_LINE (OLD_PARCEL, QTY) VALUES (99, 1)"));
            // Of the cases that get here, the first has NEW_PARCEL. No parcel 99 exists, so the
            // new key must refuse it, while the same number went into OLD_PARCEL just above.
            if (c.wanted.last().contains(QLatin1String("NEW_PARCEL"))) {
                EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO CMP_LINE (NEW_PARCEL, QTY) VALUES (99, 1)")), mrl::db::SqlError);
            }
        }
        // Back to the fixture for the next case.
        for (const char *table : {"CMP_LINE", "CMP_PARCEL"})
            db().exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
        // CMP_LINE was dropped first because it may refer to CMP_PARCEL. SetUp makes both anew
        // with parcels numbered from 1, which the next case's expected rows rely on.
        SetUp();
    }
}

TEST_P(IdentityMoveTest, RefusedMovesLeaveTheDatabaseAsItWas)
{
    // In the first case QTY already holds 5, 7 and 9 when it is to become the identity. In the
    // second OLD_ID loses the primary key, and a foreign key can refer just to columns that are
    // unique.
    const struct {
        const char *what;
        QStringList wanted;
        const char *message;
    } cases[] = {
        {"an identity put on a column that has rows", {movedParcel("OLD_ID", nullptr, false, "OLD_ID"),
          tableText("CMP_LINE", columnsText({{"LINE_ID", "int", 4, false, false, nullptr},
                                             {"OLD_PARCEL", "int", 4, true, false, nullptr},
                                             {"QTY", "int", 4, false, true, nullptr}}), "QTY")},
         "Field drop is not supported\r\nField QTY already exists in CMP_LINE"},
        {"a foreign key still wanted on the old key, no longer unique",
         {movedParcel("NEW_ID", "int", true, "NEW_ID"), movedLine(kOldParcelKey)}, "Таблица CMP_LINE: "},
    };
    const auto original = cmpSource({movedParcel("OLD_ID", nullptr, false, "OLD_ID"), movedLine(kOldParcelKey)});
    const QString before = lines();
    for (const auto &c : cases) {
        // Real runs and not checks, so the comparisons below show that a refused run leaves
        // nothing half done.
        const QString message = errorOf([&] { CompareSchema(*cmpSource(c.wanted), db()); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message), Qt::CaseInsensitive)) << c.what << ": " << message.toStdString();
        EXPECT_EQ(differences(*original), "") << c.what;
        EXPECT_EQ(lines(), before) << c.what;
        EXPECT_EQ(all(QStringLiteral("SELECT OLD_ID, NAME FROM CMP_PARCEL ORDER BY OLD_ID")), QStringLiteral("1 a | 2 b")) << c.what;
    }
}

// An empty table keyed otherwise is made anew from the schema, its old
// columns gone and a changed type taken; one holding rows is altered as
// any other, so the same change is refused there and keeps the rows.
TEST_P(IdentityMoveTest, AnEmptyTableKeyedOtherwiseIsMadeAnew)
{
    // The new key is the pair PARCEL and ITEM, which the live table does not have, and QTY goes
    // from int to float.
    const QString newLine = tableText("CMP_LINE",
                                      columnsText({{"PARCEL", "int", 4, false, false, nullptr},
                                                   {"ITEM", "int", 4, false, false, nullptr},
                                                   {"QTY", "float", 8, false, false, nullptr}}),
                                      "PARCEL,ITEM", QStringLiteral("<>"),
                                      fkeysText({{"FK_CMP_LINE_NEWPARCEL", "CMP_PARCEL", "NEW_ID", "PARCEL"}}));
    const QString newParcel = tableText("CMP_PARCEL",
                                        columnsText({{"NEW_ID", "int", 4, false, true, nullptr},
                                                     {"NAME", "varchar", 20, true, false, nullptr}}),
                                        "NEW_ID");
    const auto wanted = cmpSource({newParcel, newLine});
    const auto original = cmpSource({movedParcel("OLD_ID", nullptr, false, "OLD_ID"), movedLine(kOldParcelKey)});

    const QString before = lines();
    // With rows present the new type of QTY is among the things refused, so the message has to
    // name that column.
    EXPECT_TRUE(errorOf([&] { CompareSchema(*wanted, db()); }).contains(QLatin1String("QTY")));
    EXPECT_EQ(differences(*original), "");
    EXPECT_EQ(lines(), before);

    // Lines go first: their foreign key would refuse the deletion of parcels they still refer to.
    db().exec(QStringLiteral("DELETE FROM CMP_LINE"));
    db().exec(QStringLiteral("DELETE FROM CMP_PARCEL"));
    CompareSchema(*wanted, db());
    EXPECT_EQ(differences(*wanted), "");
    const auto live = ReadLiveSchema(db());
    // The old columns are looked up by name, to show that the table was made anew and did not just
    // get the new columns beside them.
    for (const char *gone : {"LINE_ID", "OLD_PARCEL"})
        EXPECT_FALSE(live->FindTable(QStringLiteral("CMP_LINE"))->FindColumn(QLatin1String(gone))) << gone;
    EXPECT_FALSE(live->FindTable(QStringLiteral("CMP_PARCEL"))->FindColumn(QStringLiteral("OLD_ID")));
    db().exec(QStringLiteral("INSERT INTO CMP_PARCEL (NAME) VALUES ('a')"));
    // Read back and not taken to be 1, so the test does not depend on where numbering starts in
    // the table made anew.
    const QVariant parcel = db().scalar(QStringLiteral("SELECT NEW_ID FROM CMP_PARCEL"));
    db().exec(QStringLiteral("INSERT INTO CMP_LINE (PARCEL, ITEM, QTY) VALUES (:p, 1, 2.5)"), {{QStringLiteral("p"), parcel}});
    // The same parcel and item again, with another QTY: the pair is taken, so the primary key must
    // refuse it.
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO CMP_LINE (PARCEL, ITEM, QTY) VALUES (:p, 1, 1)"), {{QStringLiteral("p"), parcel}}),
                 mrl::db::SqlError) << "the new key holds";
    // The pair 99 and 2 is new to the primary key, so the refusal has to come from the foreign
    // key, as there is no parcel 99.
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO CMP_LINE (PARCEL, ITEM, QTY) VALUES (99, 2, 1)")), mrl::db::SqlError)
        << "the new foreign key holds";
    CompareOptions dry;
    dry.dryRun = true;
    // The tables made anew must compare equal to the schema as well, or a later run would find
    // work to do again.
    EXPECT_EQ(CompareSchema(*wanted, db(), dry).actions.join(QLatin1Char('\n')).toStdString(), "");
}

MAREL_DB_ENGINES(IdentityMoveTest);

} // namespace
} // namespace schema::test
