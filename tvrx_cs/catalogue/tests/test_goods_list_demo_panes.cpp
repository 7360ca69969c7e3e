/*
 * Opens the goods list window over a filled demo company and compares its panes with what plain
 * queries read from the same tables. The fixture prepares the database, the global configuration
 * and the connection pool before it makes the window, because the window reads its goods as it
 * opens. Program messages go into a list instead of a box, so one test can demand silence and the
 * other a report.
 */
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/GoodsListPanes.h"
#include "tvrx_cs/catalogue/SupplierArticlesGrid.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// The goods list's panes over the demo company's marks and supplier articles.
class GoodsListDemoPanesTest : public marel::testing::CompanyDbTest {
protected:
    // The pool and the message responder come before the window, so that its first reading finds
    // both in place. If the closing ASSERT fails, the test body doesn't run and never meets a null
    // panes pointer.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        Config().warehouseIds = column("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD");
        Config().allWarehouses = false;
        Config().clientFolder = folder.path();
        InitDatabasePool(2, db());
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        GoodsRequest() = {};
        form = new TForm202(db());
        form->show();
        ASSERT_TRUE(form->table().dataSet().isActive());
        panes = form->panes();
    }
    void TearDown() override
    {
        // The window goes first, while the pool and the responder it may use still stand. TearDown
        // also runs after a skipped SetUp; form is null then, and deleting null does nothing.
        delete form;
        FreeDatabasePool();
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    QStringList column(const QString &sql)
    {
        QStringList values;
        mrl::db::Query q(db());
        q.exec(sql);
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    TClientSession session;
    // Built from the member above, so session must stay declared before it; destruction then runs
    // in the reverse order.
    TCurrentSessionScope currentSession{session};
    QStringList messages;
    QTemporaryDir folder;
    TForm202 *form = nullptr;
    GoodsListPanes *panes = nullptr;
};

TEST_P(GoodsListDemoPanesTest, MarkTabAndSupplierPaneShowTheDemoData)
{
    const QStringList attention =
        column("SELECT DISTINCT COD_ARTIC FROM ArtcPropValues WHERE PropCode = 1048576 ORDER BY COD_ARTIC");
    ASSERT_FALSE(attention.isEmpty());
    EXPECT_EQ(panes->detailTabs()->tabText(1), QStringLiteral("Внимание!"));
    panes->showDetail(true);
    panes->setDetailTab(1);
    auto &detail = panes->detail();
    ASSERT_TRUE(detail.isActive()) << messages.join("; ").toStdString();
    QStringList listed;
    for (detail.first(); !detail.eof(); detail.next())
        listed << detail.fieldByName("COD_ARTIC").asString();
    // An article lying on several warehouses gives several rows, while the query above is
    // DISTINCT. What remains keeps the tab's order, so the comparison also checks sorting by code.
    listed.removeDuplicates();
    EXPECT_EQ(listed, attention) << detail.sql().toStdString();

    const QStringList supplied = column("SELECT DISTINCT pr.pr_articul FROM scm_artcmap m"
                                        " JOIN CRM_PRODUCT pr ON pr.pr_id = m.sam_pr_id ORDER BY pr.pr_articul");
    ASSERT_FALSE(supplied.isEmpty());
    auto &goods = form->table().dataSet();
    ASSERT_TRUE(goods.locate(QStringLiteral("COD_ARTIC"), supplied.first()));
    panes->showExtraPane(ExtraSupplierArticles);
    // Counts links, not articles: an article mapped to two suppliers must give two rows in the
    // pane.
    const int expected = db().scalar(QStringLiteral("SELECT COUNT(*) FROM scm_artcmap m JOIN CRM_PRODUCT pr"
                                                    " ON pr.pr_id = m.sam_pr_id WHERE pr.pr_articul = :a"),
                                     {{QStringLiteral("a"), supplied.first()}})
                             .toInt();
    EXPECT_GT(expected, 0);
    EXPECT_EQ(panes->supplierGrid()->rowCount(), expected);
    EXPECT_FALSE(panes->supplierGrid()->item(0, 0)->text().isEmpty()) << "the supplier's own article";
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

TEST_P(GoodsListDemoPanesTest, TabChangesWhenItsLayoutCannotBeKept)
{
    // Without the layout table every layout fails; the tab still shows its own rows.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), false);
    panes->showDetail(true);
    panes->setDetailTab(1);
    // Counts goods rows, one for each warehouse of a marked article. EXISTS keeps an article with
    // several matching property rows from being counted more than once.
    const int attention = db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC a WHERE EXISTS (SELECT 1 FROM"
                                                     " ArtcPropValues v WHERE v.COD_ARTIC = a.COD_ARTIC AND v.PropCode = 1048576)"))
                              .toInt();
    ASSERT_TRUE(panes->detail().isActive());
    EXPECT_EQ(panes->detail().rowCount(), attention);
    EXPECT_FALSE(messages.isEmpty()) << "the failing layout is reported";
}

// TEST_P bodies run only when their suite is instantiated with parameters.
MAREL_DB_ENGINES(GoodsListDemoPanesTest);

} // namespace
