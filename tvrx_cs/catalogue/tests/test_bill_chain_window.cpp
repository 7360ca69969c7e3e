// The bill supply-chain window: the note for anything but a bill in
// waiting, the tabs with their captions for a bill, empty without supplier
// orders.

#include "tvrx_cs/catalogue/ViewSchetDetails.h"
#include "tvrx_cs/core/model/TvrxSession.h"

#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "testing/CompanyDb.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class BillChainWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        tvrx::InitDatabasePool(2, db());
        // Grid layouts kept in the company database, in a client folder of the test's own.
        m_folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/client-bill-chain";
        QDir().mkpath(m_folder);
        tvrx::Config().clientFolder = m_folder;
        tvrx::TSaveConfig::Create(tvrx::DestWorkstation, "tblcfg").WriteBool("usesqltable", true);
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('A-1', 1, 'Товар 1')");
        for (const auto &[id, accounted] : {std::pair{10, false}, std::pair{11, true}})
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, STND_UCHET, N_PLAT_POR, ID_SCLAD, BUHSCHETPL)"
                      " VALUES (:id, 'С', :acc, 5, 1, '77')",
                      {{"id", id}, {"acc", accounted}});
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, STND_UCHET, KOLC_PREDM)"
                  " VALUES (1, 10, 'A-1', 1, 'С', :f, 3)",
                  {{"f", false}});
    }
    void TearDown() override
    {
        tvrx::FreeDatabasePool();
        QDir(m_folder).removeRecursively();
        CompanyDbTest::TearDown();
    }
    // A session of the test's own: its client folder and layout store choice.
    tvrx::TTvrxSession m_session;
    tvrx::TTvrxSessionScope m_currentSession{m_session};
    QString m_folder;
};

TEST_P(BillChainWindowTest, TheNoteOrTheTabsOfTheBill)
{
    tvrx::TViewSchetDetails window;
    for (qint64 id : {-1, 11, 99}) {
        window.ShowDetails(id);
        EXPECT_FALSE(window.ShowsTabs()) << id;
    }
    window.ShowDetails(10);
    ASSERT_TRUE(window.ShowsTabs());
    EXPECT_EQ(window.BillQuery().recordCount(), 0); // the article is no CRM product yet
    EXPECT_EQ(window.OrderQuery().recordCount(), 0);
    db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul) VALUES (1, 'A-1')");
    window.ShowDetails(10);
    ASSERT_EQ(window.BillQuery().recordCount(), 1);
    EXPECT_EQ(window.BillQuery().fieldByName("not_delivered").asFloat(), 3.0);
    EXPECT_EQ(window.BillQuery().fieldByName("reserved").displayLabel(), "Зарезервировано");
    EXPECT_FALSE(window.BillQuery().fieldByName("uch_sum").isVisible());
    EXPECT_EQ(window.OrderQuery().fieldByName("par_nuser").displayLabel(), "Кр.имя");
    window.close(); // saves both layouts

}

MAREL_DB_ENGINES(BillChainWindowTest);

} // namespace
