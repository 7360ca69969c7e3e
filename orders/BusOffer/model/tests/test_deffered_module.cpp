// The deferred editors' save: one transaction for the whole document, new
// masters' temporary keys turned into server keys for their lines, and the
// local rows made final only once the commit has held.

#include "orders/BusOffer/model/DefferedDataModule.h"

#include "platform/data/RowSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::data::ColumnInfo;
using mrl::data::FieldType;
using mrl::data::RowSet;
using mrl::data::RowStatus;

// Orders with their lines: a new order gets a temporary key in ORD_LINK,
// its lines copy it; a line may also name a stored order by ORD_ID.
class TdmOrders : public TDefferedDataModule {
public:
    explicit TdmOrders(mrl::db::Database db) : TDefferedDataModule(db)
    {
        heads.setBatchMode(true);
        lines.setBatchMode(true);
        heads.create({{"ID", FieldType::Integer}, {"NAME", FieldType::String, 20}, {"ORD_LINK", FieldType::Integer}});
        lines.create({{"ORD_ID", FieldType::Integer}, {"ORD_LINK", FieldType::Integer}, {"QTY", FieldType::Integer}});
        Track(heads);
        Track(lines);
        AfterSave();
    }
    qint32 addOrder(const QString &name)
    {
        const qint32 link = NewTempId();
        heads.append();
        heads.fieldByName("NAME").setValue(name);
        heads.fieldByName("ORD_LINK").setValue(link);
        heads.post();
        return link;
    }
    void addLine(const QVariant &orderId, const QVariant &link, int qty, bool post = true)
    {
        lines.append();
        lines.fieldByName("ORD_ID").setValue(orderId);
        lines.fieldByName("ORD_LINK").setValue(link);
        lines.fieldByName("QTY").setValue(qty);
        if (post)
            lines.post();
    }

    RowSet heads, lines;
    QString refuse; // WriteChanges refuses with this message
    int writes = 0;
    QDateTime stamped;

protected:
    void FinishEditing() override
    {
        for (RowSet *rs : {&heads, &lines})
            if (rs->isEditing())
                rs->post();
    }
    void RefreshAfterSave() override {}
    void WriteChanges() override
    {
        ++writes;
        stamped = GetSaveTime();
        const auto newHeads = heads.clone();
        newHeads->setPendingOnly(true);
        for (newHeads->first(); !newHeads->eof(); newHeads->next()) {
            mrl::db::Query q(Db(), "INSERT INTO ORD (NAME) VALUES (:n)");
            q.bind("n", newHeads->fieldByName("NAME").value());
            q.returnId("ID");
            q.exec();
            newHeads->edit();
            newHeads->fieldByName("ID").setValue(q.lastInsertId());
            newHeads->post();
        }
        if (!refuse.isEmpty())
            throw EDDMSaveError(refuse);
        const auto masters = heads.clone();
        const auto pending = lines.clone();
        pending->setPendingOnly(true);
        for (pending->first(); !pending->eof(); pending->next()) {
            QVariant id = pending->fieldByName("ORD_ID").value();
            if (id.isNull()) {
                masters->first();
                if (!masters->find(QStringLiteral("ORD_LINK=%1").arg(pending->fieldByName("ORD_LINK").asInteger())))
                    throw EDDMSaveError(QStringLiteral("Строка без заказа"));
                id = masters->fieldByName("ID").value();
            }
            Db().exec("INSERT INTO LN (ORD_ID, QTY) VALUES (:o, :q)", {{"o", id}, {"q", pending->fieldByName("QTY").value()}});
        }
    }
    void AfterSave() override
    {
        heads.acceptAll();
        lines.acceptAll();
        TDefferedDataModule::AfterSave();
    }
};

class DefferedModuleTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        const mrl::db::Dialect &d = db().dialect();
        db().exec("CREATE TABLE ORD (ID " + d.identityColumn() + (d.identityIsPrimaryKey() ? "" : " PRIMARY KEY") + ", NAME " + d.columnType("varchar(20)") + ")");
        db().exec("CREATE TABLE LN (ORD_ID " + d.columnType("int")
                  + " CONSTRAINT FK_LN_ORD REFERENCES ORD (ID) DEFERRABLE INITIALLY DEFERRED, QTY "
                  + d.columnType("int") + ")");
    }
    QStringList stored()
    {
        return mrl::dbtest::rowTexts(db(), "SELECT ORD.NAME, LN.QTY FROM LN JOIN ORD ON ORD.ID = LN.ORD_ID ORDER BY LN.QTY");
    }
};

TEST_P(DefferedModuleTest, NewMastersLendTheirServerKeysToTheirLinesInOneSave)
{
    TdmOrders dm(db());
    QList<bool> changes;
    dm.OnModifiedChange = [&](TDefferedDataModule &, bool m) { changes << m; };
    const qint32 a = dm.addOrder("Первый");
    const qint32 b = dm.addOrder("Второй");
    EXPECT_EQ(b, a + 1);
    dm.addLine({}, b, 2);
    dm.addLine({}, a, 1);
    dm.addLine({}, b, 3, false); // still in the grid's edit

    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(dm.Save());
    EXPECT_EQ(stored(), (QStringList{"Первый:1", "Второй:2", "Второй:3"}));
    EXPECT_GE(dm.stamped, before);
    EXPECT_EQ(dm.heads.pendingCount() + dm.lines.pendingCount(), 0);
    EXPECT_FALSE(dm.IsModified());
    EXPECT_EQ(changes, (QList<bool>{true, false}));

    // Nothing more to save: no transaction, even on a connection that could open none.
    db().close();
    EXPECT_FALSE(dm.Save());
    EXPECT_EQ(dm.writes, 1);
}

TEST_P(DefferedModuleTest, ARefusedSaveIsToldOnceAndLeavesTheDatabaseAndTheRowsAsTheyWere)
{
    TdmOrders dm(db());
    QStringList shown;
    dm.OnSaveError = [&](const QString &m) { shown << m; };
    dm.addLine({}, dm.addOrder("Первый"), 1);
    dm.refuse = QStringLiteral("Не указан поставщик");
    EXPECT_THROW(dm.Save(), mrl::Abort);
    EXPECT_EQ(shown, QStringList{"Не указан поставщик"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ORD").toInt(), 0);
    EXPECT_TRUE(dm.IsModified());
    EXPECT_EQ(dm.lines.pendingCount(), 1);
    EXPECT_FALSE(db().inTransaction());

    dm.refuse.clear();
    ASSERT_TRUE(dm.Save());
    EXPECT_EQ(stored(), QStringList{"Первый:1"});
}

TEST_P(DefferedModuleTest, AFailedCommitKeepsTheRowsPendingAndTheNextSaveWritesThem)
{
    TdmOrders dm(db());
    dm.addLine(77, {}, 5); // an order another workstation has not stored yet
    EXPECT_THROW(dm.Save(), mrl::Error);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM LN").toInt(), 0);
    EXPECT_EQ(dm.lines.pendingCount(), 1);
    EXPECT_TRUE(dm.IsModified());

    db().exec(db().dialect().engine() == mrl::db::Engine::PostgreSQL
                  ? "INSERT INTO ORD (ID, NAME) OVERRIDING SYSTEM VALUE VALUES (77, 'Чужой')"
                  : "INSERT INTO ORD (ID, NAME) VALUES (77, 'Чужой')");
    ASSERT_TRUE(dm.Save());
    EXPECT_EQ(stored(), QStringList{"Чужой:5"});
}

TEST(DefferedModuleKeys, TemporaryKeysStartAtTheTickCountAndNeverRepeat)
{
    const qint32 before = TDefferedDataModule::TickCount();
    struct Bare : TDefferedDataModule {
        Bare() : TDefferedDataModule(mrl::db::Database()) {}
        void FinishEditing() override {}
        void RefreshAfterSave() override {}
        void WriteChanges() override {}
    } dm;
    const qint32 after = TDefferedDataModule::TickCount();
    const qint32 first = dm.NewTempId();
    EXPECT_GE(first, before);
    EXPECT_LE(first, after);
    EXPECT_EQ(dm.NewTempId(), first + 1);
}

TEST_P(DefferedModuleTest, LoadedLinesFindTheirParentOrStop)
{
    db().exec("INSERT INTO ORD (NAME) VALUES ('Первый')");
    const int id = db().scalar("SELECT MAX(ID) FROM ORD").toInt();
    db().exec("INSERT INTO LN (ORD_ID, QTY) VALUES (:o, 4)", {{"o", id}});
    TdmOrders dm(db());
    mrl::db::Query heads(db(), "SELECT ID, NAME FROM ORD");
    heads.exec();
    ASSERT_TRUE(heads.next());
    LoadRecordsetRows(heads, dm.heads);
    mrl::db::Query lines(db(), "SELECT ORD_ID, QTY FROM LN");
    lines.exec();
    ASSERT_TRUE(lines.next());
    LoadRecordsetRows(lines, dm.lines, "ID", &dm.heads, "ORD_ID");
    EXPECT_EQ(dm.lines.recordCount(), 1);

    mrl::db::Query orphan(db(), "SELECT 99 AS ORD_ID, 1 AS QTY");
    orphan.exec();
    ASSERT_TRUE(orphan.next());
    EXPECT_THROW(LoadRecordsetRows(orphan, dm.lines, "ID", &dm.heads, "ORD_ID"), mrl::InternalError);
}

MAREL_DB_ENGINES(DefferedModuleTest);

} // namespace
} // namespace orders
