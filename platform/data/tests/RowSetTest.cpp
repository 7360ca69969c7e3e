// Local rows with their status: what a batch keeps pending, what the
// immediate mode hands to its writer, clones over the same rows, and what
// accepting and cancelling leave.

#include "platform/base/Errors.h"
#include "platform/data/RowSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace mrl::data;

namespace {

// The visible rows as "ART:QTY" in their order.
QStringList rowsOf(const RowSet &rs)
{
    QStringList out;
    const int art = rs.fieldByName("ART").slot(), qty = rs.fieldByName("QTY").slot();
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.rowValue(r, art).toString() + u':' + rs.rowValue(r, qty).toString();
    return out;
}

// The pending rows as "status ART" through a pending clone.
QStringList pendingOf(const RowSet &rs)
{
    static const char *names[] = {"unchanged", "new", "modified", "deleted"};
    const auto pending = rs.clone();
    pending->setPendingOnly(true);
    QStringList out;
    for (pending->first(); !pending->eof(); pending->next())
        out << QString::fromLatin1(names[int(pending->status())]) + u' ' + pending->fieldByName("ART").asString();
    return out;
}

void setQty(RowSet &rs, const char *art, int qty)
{
    ASSERT_TRUE(rs.locate("ART", QString::fromUtf8(art)));
    rs.edit();
    rs.fieldByName("QTY").setValue(qty);
    rs.post();
}

class RowSetTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        const mrl::db::Dialect &d = db().dialect();
        db().exec("CREATE TABLE LINES (ID " + d.columnType("int") + " PRIMARY KEY, ART " + d.columnType("varchar(20)")
                  + ", QTY " + d.columnType("int") + ", LINK " + d.columnType("int") + ")");
        int id = 0;
        for (const auto &[art, qty, link] : {std::tuple{"КОФЕ", 5, 7}, {"ЧАЙ", 3, 8}, {"САХАР", 9, 7}})
            db().exec("INSERT INTO LINES (ID, ART, QTY, LINK) VALUES (:i, :a, :q, :l)",
                      {{"i", ++id}, {"a", QString::fromUtf8(art)}, {"q", qty}, {"l", link}});
    }
    void fill(RowSet &rs)
    {
        mrl::db::Query q(db(), "SELECT ID, ART, QTY, LINK FROM LINES ORDER BY ID");
        q.exec();
        rs.fill(q);
    }
    QStringList stored() { return mrl::dbtest::rowTexts(db(), "SELECT ART, QTY FROM LINES ORDER BY ID"); }
};

TEST_P(RowSetTest, ABatchKeepsEveryChangePendingWithItsOriginalsAndCallsNoWriter)
{
    RowSet rs;
    rs.setBatchMode(true);
    int writes = 0;
    rs.OnInternalPost = rs.OnInternalDelete = [&](RowUpdate &) { ++writes; };
    fill(rs);
    EXPECT_EQ(rs.pendingCount(), 0);
    setQty(rs, "КОФЕ", 6);
    setQty(rs, "КОФЕ", 7);
    ASSERT_TRUE(rs.locate("ART", QStringLiteral("ЧАЙ")));
    rs.deleteRecord();
    rs.append();
    rs.fieldByName("ART").setValue(QStringLiteral("СОЛЬ"));
    rs.post();

    EXPECT_EQ(writes, 0);
    EXPECT_EQ(rowsOf(rs), (QStringList{"КОФЕ:7", "САХАР:9", "СОЛЬ:"}));
    EXPECT_EQ(pendingOf(rs), (QStringList{"modified КОФЕ", "deleted ЧАЙ", "new СОЛЬ"}));
    ASSERT_TRUE(rs.locate("ART", QStringLiteral("КОФЕ")));
    EXPECT_EQ(rs.originalValue("QTY").toInt(), 5);
    ASSERT_TRUE(rs.locate("ART", QStringLiteral("СОЛЬ")));
    EXPECT_TRUE(rs.originalValue("ID").isNull());
    EXPECT_EQ(stored(), (QStringList{"КОФЕ:5", "ЧАЙ:3", "САХАР:9"}));

    // A new row deleted before it was ever written is simply gone.
    rs.deleteRecord();
    EXPECT_EQ(pendingOf(rs), (QStringList{"modified КОФЕ", "deleted ЧАЙ"}));

    RowSet copy;
    copy.setBatchMode(true);
    fill(copy);
    setQty(copy, "САХАР", 1);
    copy.cancelAll();
    EXPECT_EQ(rowsOf(copy), (QStringList{"КОФЕ:5", "ЧАЙ:3", "САХАР:9"}));
    EXPECT_EQ(copy.pendingCount(), 0);

    rs.acceptAll();
    EXPECT_EQ(rs.pendingCount(), 0);
    EXPECT_EQ(rowsOf(rs), (QStringList{"КОФЕ:7", "САХАР:9"}));
    ASSERT_TRUE(rs.locate("ART", QStringLiteral("КОФЕ")));
    EXPECT_EQ(rs.status(), RowStatus::Unchanged);
    EXPECT_EQ(rs.originalValue("QTY").toInt(), 7);
}

TEST_P(RowSetTest, WithoutBatchEachChangeGoesToTheWriterFirstAndIsFinal)
{
    RowSet rs;
    rs.OnInternalPost = [&](RowUpdate &u) {
        if (u.newValue("QTY").toInt() < 0)
            throw mrl::Error(QStringLiteral("Количество не может быть отрицательным"));
        db().exec("UPDATE LINES SET QTY = :q WHERE ID = :i", {{"q", u.newValue("QTY")}, {"i", u.oldValue("ID")}});
    };
    rs.OnInternalDelete = [&](RowUpdate &u) { db().exec("DELETE FROM LINES WHERE ID = :i", {{"i", u.oldValue("ID")}}); };
    fill(rs);

    setQty(rs, "ЧАЙ", 4);
    EXPECT_EQ(rs.status(), RowStatus::Unchanged);
    EXPECT_EQ(rs.originalValue("QTY").toInt(), 4);

    // A refusing writer cancels the post: the user keeps his value, the rows and the table stay.
    ASSERT_TRUE(rs.locate("ART", QStringLiteral("КОФЕ")));
    rs.edit();
    rs.fieldByName("QTY").setValue(-1);
    EXPECT_THROW(rs.post(), mrl::Error);
    EXPECT_EQ(rs.state(), DataSetState::Edit);
    EXPECT_EQ(rs.fieldByName("QTY").asInteger(), -1);
    rs.cancel();

    ASSERT_TRUE(rs.locate("ART", QStringLiteral("САХАР")));
    rs.deleteRecord();
    EXPECT_EQ(rs.pendingCount(), 0);
    EXPECT_EQ(stored(), (QStringList{"КОФЕ:5", "ЧАЙ:4"}));
    EXPECT_EQ(rowsOf(rs), stored());

    // Without a writer a post stays in the local rows, and is not pending either.
    RowSet local;
    fill(local);
    setQty(local, "КОФЕ", 50);
    EXPECT_EQ(local.pendingCount(), 0);
    EXPECT_EQ(stored(), (QStringList{"КОФЕ:5", "ЧАЙ:4"}));
}

TEST_P(RowSetTest, ClonesShareTheRowsWithTheirOwnCursorFilterAndOrder)
{
    RowSet rs;
    rs.setBatchMode(true);
    fill(rs);
    const auto byQty = rs.clone();
    byQty->setSortText("QTY DESC");
    const auto link7 = rs.clone();
    link7->setFilter(FilterText("LINK=7", *link7));
    link7->setFiltered(true);

    EXPECT_EQ(rowsOf(*byQty), (QStringList{"САХАР:9", "КОФЕ:5", "ЧАЙ:3"}));
    EXPECT_EQ(rowsOf(*link7), (QStringList{"КОФЕ:5", "САХАР:9"}));
    link7->last();

    setQty(*byQty, "ЧАЙ", 10);
    EXPECT_EQ(rowsOf(rs), (QStringList{"КОФЕ:5", "ЧАЙ:10", "САХАР:9"}));
    const auto later = rs.clone();
    later->setSortText("QTY DESC");
    EXPECT_EQ(rowsOf(*later), (QStringList{"ЧАЙ:10", "САХАР:9", "КОФЕ:5"}));
    EXPECT_EQ(link7->fieldByName("ART").asString(), "САХАР") << "a clone keeps its row when another changes";
    EXPECT_EQ(pendingOf(*link7), (QStringList{"modified ЧАЙ"}));

    // Find texts from the current row on.
    rs.first();
    EXPECT_TRUE(rs.find("LINK=7"));
    EXPECT_EQ(rs.fieldByName("ART").asString(), "КОФЕ");
    rs.next();
    EXPECT_TRUE(rs.find("LINK=7"));
    EXPECT_EQ(rs.fieldByName("ART").asString(), "САХАР");
    rs.first();
    EXPECT_FALSE(rs.find("LINK=99"));
    EXPECT_EQ(rs.recNo(), 1);

    // Detail rows of a removed master go for good, deleted ones too: nothing of them is pending.
    ASSERT_TRUE(rs.locate("ART", QStringLiteral("КОФЕ")));
    rs.deleteRecord();
    rs.removeWhere("LINK=99");
    EXPECT_EQ(pendingOf(rs), (QStringList{"deleted КОФЕ", "modified ЧАЙ"}));
    rs.removeWhere("LINK=7");
    EXPECT_EQ(pendingOf(rs), (QStringList{"modified ЧАЙ"}));
    EXPECT_EQ(rowsOf(*link7), QStringList{});
    EXPECT_EQ(rowsOf(*byQty), (QStringList{"ЧАЙ:10"}));
}

// A row set without clones keeps what it read in its own storage only; every
// later view of the rows (reopen, clone, cancel, original values, a row set
// that does not take every column) still sees the values read.
TEST_P(RowSetTest, RowsReadOnceKeepTheirValuesForEveryLaterView)
{
    const QStringList read{"КОФЕ:5", "ЧАЙ:3", "САХАР:9"};
    {
        RowSet rs;
        fill(rs);
        rs.close();
        rs.open();
        EXPECT_EQ(rowsOf(rs), read) << "reopened";
        rs.refresh();
        EXPECT_EQ(rowsOf(rs), read) << "refreshed";
    }
    {
        RowSet rs;
        rs.setBatchMode(true);
        fill(rs);
        setQty(rs, "ЧАЙ", 4);
        ASSERT_TRUE(rs.locate("ART", QStringLiteral("САХАР")));
        rs.deleteRecord();
        ASSERT_TRUE(rs.locate("ART", QStringLiteral("КОФЕ")));
        EXPECT_EQ(rs.originalValue("QTY").toInt(), 5);
        const auto all = rs.clone();
        EXPECT_EQ(rowsOf(*all), (QStringList{"КОФЕ:5", "ЧАЙ:4"}));
        EXPECT_EQ(all->fieldByName("LINK").asInteger(), 7);
        rs.cancelAll();
        EXPECT_EQ(rowsOf(rs), read) << "cancelled";
        EXPECT_EQ(rowsOf(*all), read);
    }
    {
        // Fields of its own for two of the columns: a clone still gets them all.
        RowSet rs;
        rs.addField("ART", FieldType::String, 20);
        rs.addField("QTY", FieldType::Integer);
        fill(rs);
        EXPECT_EQ(rs.findField("LINK"), nullptr);
        const auto all = rs.clone();
        ASSERT_TRUE(all->locate("ART", QStringLiteral("ЧАЙ")));
        EXPECT_EQ(all->fieldByName("LINK").asInteger(), 8);
        EXPECT_EQ(all->fieldByName("ID").asInteger(), 2);
    }
    {
        // From a source: a refresh reads the table again.
        RowSet rs;
        rs.setSource([this](const QVariantMap &) {
            auto q = std::make_unique<mrl::db::Query>(db(), "SELECT ID, ART, QTY, LINK FROM LINES ORDER BY ID");
            q->exec();
            return q;
        });
        rs.open();
        EXPECT_EQ(rowsOf(rs), read);
        db().exec("UPDATE LINES SET QTY = 1 WHERE ID = 1");
        rs.refresh();
        EXPECT_EQ(rowsOf(rs), (QStringList{"КОФЕ:1", "ЧАЙ:3", "САХАР:9"}));
        const auto all = rs.clone();
        EXPECT_EQ(rowsOf(*all), rowsOf(rs));
    }
}

// A select given as its text is read straight from the engine into the
// row set's storage; what the row set does afterwards is what it does with
// rows read through a query. Where the fast read cannot keep every column
// (fields of the program's own, a column named like the row id) the query
// reads them.
TEST_P(RowSetTest, ASelectReadStraightFromTheEngineBehavesAsOneReadThroughAQuery)
{
    const QStringList read{"КОФЕ:5", "ЧАЙ:3", "САХАР:9"};
    const QString all = "SELECT ID, ART, QTY, LINK FROM LINES ORDER BY ID";
    const struct {
        const char *what;
        QString sql;
        bool ownFields;
        int queries; // opens the query made: 0 when the engine read them
    } cases[] = {
        {"every column", all, false, 0},
        {"fields of its own for two columns", all, true, 2},
        {"a column named like the row id", "SELECT ID AS " + RowSet::RowIdField + ", ART, QTY, LINK FROM LINES ORDER BY ID", false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE LINES SET QTY = 5 WHERE ID = 1");
        RowSet rs;
        if (c.ownFields) {
            rs.addField("ART", FieldType::String, 20);
            rs.addField("QTY", FieldType::Integer);
            rs.addField(RowSet::RowIdField, FieldType::Int64);
        }
        int queries = 0;
        rs.setSource([&](const QVariantMap &) {
            ++queries;
            auto q = std::make_unique<mrl::db::Query>(db(), c.sql);
            q->exec();
            return q;
        });
        rs.setSqlSource([&](const QVariantMap &) { return RowSet::SqlText{db(), c.sql, {}}; });
        rs.setBatchMode(true);
        rs.open();
        EXPECT_EQ(rowsOf(rs), read);
        setQty(rs, "ЧАЙ", 4);
        ASSERT_TRUE(rs.locate("ART", QStringLiteral("САХАР")));
        rs.deleteRecord();
        ASSERT_TRUE(rs.locate("ART", QStringLiteral("ЧАЙ")));
        EXPECT_EQ(rs.originalValue("QTY").toInt(), 3);
        EXPECT_EQ(pendingOf(rs), (QStringList{"modified ЧАЙ", "deleted САХАР"}));
        // A clone needs the values the row set holds: every column is there.
        auto view = rs.clone();
        EXPECT_EQ(rowsOf(*view), (QStringList{"КОФЕ:5", "ЧАЙ:4"}));
        ASSERT_TRUE(view->locate("ART", QStringLiteral("КОФЕ")));
        EXPECT_EQ(view->fieldByName("LINK").asInteger(), 7);
        rs.cancelAll();
        EXPECT_EQ(rowsOf(rs), read);
        EXPECT_EQ(rowsOf(*view), read);
        // Without clones a refresh reads the table again.
        view.reset();
        db().exec("UPDATE LINES SET QTY = 1 WHERE ID = 1");
        rs.refresh();
        EXPECT_EQ(rowsOf(rs), (QStringList{"КОФЕ:1", "ЧАЙ:3", "САХАР:9"}));
        EXPECT_EQ(queries, c.queries);
    }
}

TEST_P(RowSetTest, ModesAndOrdersAreCheckedBeforeUse)
{
    RowSet rs;
    fill(rs);
    EXPECT_THROW(rs.setBatchMode(true), mrl::InternalError);
    for (const char *bad : {"NOPE", "QTY DOWN", "QTY DESC EXTRA"})
        EXPECT_THROW(rs.setSortText(QString::fromLatin1(bad)), mrl::Error) << bad;
    EXPECT_THROW(rs.find("NOPE=1"), mrl::Error);
    EXPECT_FALSE(rs.fieldByName(RowSet::RowIdField).isVisible());
}

MAREL_DB_ENGINES(RowSetTest);

} // namespace
