// Shared data routines: column look-ups and the register filter of
// forbidden operation kinds.

#include "tvrx_cs/catalogue/model/BooksDataRoutines.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>

namespace {


// Checks small helpers shared by the reference books: asking a table for a column, hiding rows of
// forbidden operation kinds, telling plain identifiers and finding a node in a tree by its
// caption. The column and filter tests run on a database, since their answers depend on real
// tables and on how SQL treats NULL. The identifier and tree tests need none and work on values
// built in memory.
class BooksDataRoutinesTest : public marel::testing::CompanyDbTest {};

TEST_P(BooksDataRoutinesTest, TableHasFieldAnswersFromTheTablesColumns)
{
    struct Case {
        const char *table;
        const char *column;
        bool expected;
    };
    // Table and column are matched without regard to case. EDIN_RZM exists but lacks the column,
    // which is an ordinary false.
    const Case cases[] = {
        {"EDIN_IZM", "FULLNAME", true},
        {"edin_izm", "fullname", true},
        {"EDIN_RZM", "FULLNAME", false},
        {"TIP_ORG", "PLANIR", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tvrx::TableHasField(db(), c.table, c.column), c.expected) << c.table << "." << c.column;
    // A missing table is an error and not a false answer, so a misspelt name cannot pass for a
    // table without the column. Text that is no plain name is refused as well.
    EXPECT_THROW(tvrx::TableHasField(db(), "NO_SUCH_BOOK", "SIGNIFIC"), mrl::db::SqlError);
    EXPECT_THROW(tvrx::TableHasField(db(), "EDIN_IZM WHERE 1=1 --", "SIGNIFIC"), mrl::Error);
}

TEST_P(BooksDataRoutinesTest, ForbiddenOperationKindsAreHiddenAndRowsWithoutAKindStay)
{
    db().exec("CREATE TABLE T_DOCS (N int, VID_DOC varchar(20))");
    // Row 3 has a NULL kind. A bare inequality or NOT IN would drop it, since a comparison with
    // NULL is not true, so the filter has to let such rows through.
    for (const auto &[n, kind] : std::vector<std::pair<int, QVariant>>{
             {1, "ПРОДАЖА"}, {2, "O'BRIEN"}, {3, QVariant()}, {4, "ВОЗВРАТ"}})
        db().exec("INSERT INTO T_DOCS (N, VID_DOC) VALUES (:n, :k)", {{"n", n}, {"k", kind}});

    struct Case {
        QStringList lines;
        bool withAnd;
        QList<int> rows;
    };
    // The kind is the part after the equals sign, and the key before it has no effect on the rows.
    // The last case forbids two kinds at once, one of them with an apostrophe.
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
        // With the leading "and" the filter needs a condition before it, hence 1=1. Without it the
        // filter stands directly after WHERE, and an empty filter must then take the WHERE away
        // too.
        const QString where = c.withAnd ? QStringLiteral(" WHERE 1=1") + filter
                                        : (filter.isEmpty() ? QString() : QStringLiteral(" WHERE") + filter);
        mrl::db::Query q(db(), "SELECT N FROM T_DOCS" + where + " ORDER BY N");
        // The kinds come back through params and are bound here, so the apostrophe in O'BRIEN
        // needs no quoting.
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
    // Letters are not limited to Latin ones. A digit may not come first, and a dot makes a name
    // qualified, so T.NAME is refused.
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
    // The model belongs to the owner object and the items to the model, so callers delete nothing.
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
    // Climbs from the node to the root. An invalid index gives an empty path, which is how the
    // cases below express "not found".
    for (QModelIndex i = node; i.isValid(); i = i.parent())
        path.prepend(i.data().toString());
    return path.join('/');
}

TEST(BooksTreeSearch, WithoutAParentTheWholeTreeDepthFirstWithAParentOnlyItsChildren)
{
    QObject owner;
    const QStandardItemModel *tree = booksGroupTree(&owner);
    const QModelIndex fix = tree->index(0, 0);
    // "Гайки" is the second child of "Крепёж", with an "М6" of its own. Searching below it shows
    // that the parent decides which of the equal captions is found.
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
