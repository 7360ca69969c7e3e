// Shared data routines: keys taken inside the inserting transaction, column
// look-ups and the register filter of forbidden operation kinds.

#include "tvrx_cs/catalogue/model/BooksDataRoutines.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QThread>

#include <atomic>
#include <set>
#include <thread>

namespace {

using mrl::db::Database;
using mrl::db::Transaction;
using mrl::db::TxMode;

class BooksDataRoutinesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("CREATE TABLE T_KEYS (ID int NOT NULL PRIMARY KEY, GRP int NOT NULL, WHO varchar(20))");
    }

    // One row keyed by NextMaxValue, in one transaction.
    static int insertKeyed(Database &conn, const QString &who, int grp = 1)
    {
        Transaction tx(conn, TxMode::Write);
        const int id = tvrx::NextMaxValue(conn, "T_KEYS", "ID", "GRP = :grp", {{"grp", grp}});
        conn.exec("INSERT INTO T_KEYS (ID, GRP, WHO) VALUES (:id, :grp, :who)", {{"id", id}, {"grp", grp}, {"who", who}});
        tx.commit();
        return id;
    }
};

TEST_P(BooksDataRoutinesTest, NextMaxValueCountsOnFromTheLargestStoredKey)
{
    {
        Transaction tx(db(), TxMode::Write);
        EXPECT_EQ(tvrx::NextMaxValue(db(), "T_KEYS", "ID"), 1) << "an empty table";
        tx.commit();
    }
    db().exec("INSERT INTO T_KEYS (ID, GRP) VALUES (40, 2)");
    Transaction tx(db(), TxMode::Write);
    // The counter of the whole table has handed out 1 already; the stored 40 is larger.
    EXPECT_EQ(tvrx::NextMaxValue(db(), "T_KEYS", "ID"), 41);
    EXPECT_EQ(tvrx::NextMaxValue(db(), "T_KEYS", "ID"), 42) << "a value is never handed out twice";
    // A condition keeps a counter of its own.
    EXPECT_EQ(tvrx::NextMaxValue(db(), "T_KEYS", "ID", "GRP = :g", {{"g", 2}}), 41);
    EXPECT_EQ(tvrx::NextMaxValue(db(), "T_KEYS", "ID", "GRP = :g", {{"g", 3}}), 1);
    tx.commit();
}

TEST_P(BooksDataRoutinesTest, NextMaxValueRefusesToRunOutsideATransaction)
{
    EXPECT_THROW(tvrx::NextMaxValue(db(), "T_KEYS", "ID"), mrl::InternalError);
    EXPECT_THROW(
        {
            Transaction tx(db(), TxMode::Write);
            tvrx::NextMaxValue(db(), "T_KEYS; DROP TABLE T_KEYS", "ID");
        },
        mrl::Error);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T_KEYS").toInt(), 0);
}

// The second workstation asks while the first one's insert is still open:
// it waits for the counter row and gets the next key, not the same one.
TEST_P(BooksDataRoutinesTest, SecondWorkstationWaitsAndGetsTheNextKey)
{
    db().begin(TxMode::Write);
    const int mine = tvrx::NextMaxValue(db(), "T_KEYS", "ID", "GRP = :grp", {{"grp", 1}});
    ASSERT_EQ(mine, 1);

    std::atomic<bool> done{false};
    int theirs = -1;
    const mrl::db::ConnectionParams where = params();
    std::thread second([&] {
        Database conn;
        try {
            conn = Database::open(where, "books-second-" + mrl::dbtest::uniqueSuffix());
            theirs = insertKeyed(conn, "second");
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        if (!conn.isNull())
            conn.remove();
        done = true;
    });
    if (isPostgres()) {
        Database watcher = otherConnection();
        while (!done && watcher.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                                       " AND wait_event_type = 'Lock'")
                                .toInt() == 0)
            QThread::msleep(5);
        EXPECT_FALSE(done) << "the second connection did not wait for the first";
    }
    db().exec("INSERT INTO T_KEYS (ID, GRP, WHO) VALUES (:id, 1, 'first')", {{"id", mine}});
    db().commit();
    second.join();
    EXPECT_EQ(theirs, 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(DISTINCT ID) FROM T_KEYS").toInt(), 2);
}

TEST_P(BooksDataRoutinesTest, TwoWorkstationsInsertingAtOnceNeverRepeatAKey)
{
    constexpr int PerWorkstation = 25;
    const mrl::db::ConnectionParams where = params();
    std::vector<int> got[2];
    auto run = [&](int who) {
        Database conn;
        try {
            conn = Database::open(where, QStringLiteral("books-ws%1-").arg(who) + mrl::dbtest::uniqueSuffix());
            for (int i = 0; i < PerWorkstation; ++i)
                got[who].push_back(insertKeyed(conn, QString::number(who)));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        if (!conn.isNull())
            conn.remove();
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    std::set<int> all(got[0].begin(), got[0].end());
    all.insert(got[1].begin(), got[1].end());
    EXPECT_EQ(all.size(), std::size_t(2 * PerWorkstation));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T_KEYS").toInt(), 2 * PerWorkstation);
}

TEST_P(BooksDataRoutinesTest, TableHasFieldAnswersFromTheTablesColumns)
{
    struct Case {
        const char *table;
        const char *column;
        bool expected;
    };
    const Case cases[] = {
        {"EDIN_IZM", "FULLNAME", true},
        {"edin_izm", "fullname", true},
        {"EDIN_RZM", "FULLNAME", false},
        {"TIP_ORG", "PLANIR", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tvrx::TableHasField(db(), c.table, c.column), c.expected) << c.table << "." << c.column;
    EXPECT_THROW(tvrx::TableHasField(db(), "NO_SUCH_BOOK", "SIGNIFIC"), mrl::db::SqlError);
    EXPECT_THROW(tvrx::TableHasField(db(), "EDIN_IZM WHERE 1=1 --", "SIGNIFIC"), mrl::Error);
}

TEST_P(BooksDataRoutinesTest, ForbiddenOperationKindsAreHiddenAndRowsWithoutAKindStay)
{
    db().exec("CREATE TABLE T_DOCS (N int, VID_DOC varchar(20))");
    for (const auto &[n, kind] : std::vector<std::pair<int, QVariant>>{
             {1, "ПРОДАЖА"}, {2, "O'BRIEN"}, {3, QVariant()}, {4, "ВОЗВРАТ"}})
        db().exec("INSERT INTO T_DOCS (N, VID_DOC) VALUES (:n, :k)", {{"n", n}, {"k", kind}});

    struct Case {
        QStringList lines;
        bool withAnd;
        QList<int> rows;
    };
    const Case cases[] = {
        {{}, true, {1, 2, 3, 4}},
        {{"1=ПРОДАЖА"}, false, {2, 3, 4}},
        {{"a=O'BRIEN", "b=ВОЗВРАТ"}, true, {1, 3}},
    };
    for (const Case &c : cases) {
        QVariantMap params;
        const QString filter = tvrx::BuildForbiddenDocsFilter("T_DOCS.VID_DOC", c.withAnd, c.lines, params);
        if (c.lines.isEmpty())
            EXPECT_TRUE(filter.isEmpty());
        else
            EXPECT_EQ(filter.startsWith(" and ("), c.withAnd) << filter.toStdString();
        const QString where = c.withAnd ? QStringLiteral(" WHERE 1=1") + filter
                                        : (filter.isEmpty() ? QString() : QStringLiteral(" WHERE") + filter);
        mrl::db::Query q(db(), "SELECT N FROM T_DOCS" + where + " ORDER BY N");
        q.bindAll(params);
        q.exec();
        QList<int> rows;
        while (q.next())
            rows << q.value(0).toInt();
        EXPECT_EQ(rows, c.rows) << filter.toStdString();
    }
}

TEST(BooksIdentifiers, PlainIdentifiersAreLettersDigitsAndUnderscore)
{
    const std::pair<const char *, bool> cases[] = {
        {"VID_TOVR", true}, {"Артикул", true}, {"_x1", true}, {"1abc", false}, {"", false},
        {"a b", false}, {"a;b", false}, {"a\"b", false}, {"T.NAME", false},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(tvrx::IsPlainIdentifier(QString::fromUtf8(name)), expected) << name;
}

MAREL_DB_ENGINES(BooksDataRoutinesTest);

} // namespace

namespace {

// A group tree: "Крепёж" with "Болты" (with "М6") and "Гайки" (with "М6"),
// then "М6" at the top level after them, and "Инструмент".
QStandardItemModel *booksGroupTree(QObject *owner)
{
    auto *tree = new QStandardItemModel(owner);
    auto *fix = new QStandardItem("Крепёж");
    auto *bolts = new QStandardItem("Болты");
    bolts->appendRow(new QStandardItem("М6"));
    auto *nuts = new QStandardItem("Гайки");
    nuts->appendRow(new QStandardItem("М6"));
    fix->appendRow(bolts);
    fix->appendRow(nuts);
    tree->appendRow(fix);
    tree->appendRow(new QStandardItem("М6"));
    tree->appendRow(new QStandardItem("Инструмент"));
    return tree;
}

QString booksNodePath(const QModelIndex &node)
{
    QStringList path;
    for (QModelIndex i = node; i.isValid(); i = i.parent())
        path.prepend(i.data().toString());
    return path.join('/');
}

TEST(BooksTreeSearch, WithoutAParentTheWholeTreeDepthFirstWithAParentOnlyItsChildren)
{
    QObject owner;
    const QStandardItemModel *tree = booksGroupTree(&owner);
    const QModelIndex fix = tree->index(0, 0);
    const QModelIndex nuts = tree->index(1, 0, fix);
    struct Case {
        QModelIndex parent;
        const char *text, *found;
    } cases[] = {
        {{}, "М6", "Крепёж/Болты/М6"}, // depth first: before the top-level "М6"
        {{}, "Гайки", "Крепёж/Гайки"},
        {{}, "Инструмент", "Инструмент"},
        {{}, "гайки", ""}, // letter case counts
        {{}, "Гайк", ""},  // the whole caption
        {fix, "М6", ""},   // only direct children
        {fix, "Гайки", "Крепёж/Гайки"},
        {nuts, "М6", "Крепёж/Гайки/М6"},
        {nuts, "Крепёж", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(booksNodePath(tvrx::FindTreeNodeByText(*tree, c.parent, QString::fromUtf8(c.text))),
                  QString::fromUtf8(c.found))
            << c.text << " under " << booksNodePath(c.parent).toStdString();
}

} // namespace
