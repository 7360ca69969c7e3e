#include "server/security/FunctionTree.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

class FunctionTreeTest : public marel::testing::CompanyDbTest {
protected:
    // "code parent leaf name" of every row, by code.
    QStringList tree()
    {
        QStringList rows;
        mrl::db::Query q(db(), "SELECT COD_ID, PARENT_ID, LEAF, NAME FROM SECURITY ORDER BY COD_ID");
        q.exec();
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString().trimmed(),
                                                      q.value(2).toString(), q.value(3).toString());
        return rows;
    }
};

TEST_P(FunctionTreeTest, AddsWhatIsMissingAndKeepsWhatTheAdministratorChanged)
{
    // A row delivered earlier, renamed by the administrator, whose parent now gets a child.
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('N4', '', 'Мой ввод', 0)");
    const QList<srv::FunctionTreeRow> rows{
        {"N4", "", "Ввод"}, {"N7", "N4", "Расходная накладная"}, {"N1", "", "Реестры"}};
    EXPECT_EQ(srv::FillFunctionTree(db(), rows), 2);
    const QStringList expected{"N1  0 Реестры", "N4  1 Мой ввод", "N7 N4 0 Расходная накладная"};
    EXPECT_EQ(tree(), expected);
    // A second run of the same program changes nothing.
    EXPECT_EQ(srv::FillFunctionTree(db(), rows), 0);
    EXPECT_EQ(tree(), expected);
}

TEST_P(FunctionTreeTest, ABadCodeStoresNothing)
{
    for (const QString &bad : {QString(" "), QString(21, u'X')}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(srv::FillFunctionTree(db(), {{"A", "", "a"}, {bad, "", "b"}}), mrl::Error);
        EXPECT_TRUE(tree().isEmpty());
    }
}

MAREL_DB_ENGINES(FunctionTreeTest);

} // namespace
