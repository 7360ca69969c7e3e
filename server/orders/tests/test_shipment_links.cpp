// Link rows of a receipt to its supplier-order shipment: one row per stored
// line whose article and lot note match a source line, a save again
// replacing the rows, and a failure leaving the save's transaction to roll
// everything back.

#include "server/ProcedureRegistry.h"
#include "server/orders/ShipmentLinkProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

class ShipmentLinksTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD) VALUES (7, 'П', :d, :s)",
                  {{"d", QDate(2026, 3, 2)}, {"s", w1}});
        // A1 came for a request, B2 for an order without request; C3 is no
        // shipment goods. The lot notes are what the loading put into PPRIM.
        lot("A1", "", "15#ORG1/ZK-5-01.03.2026");
        lot("B2", "K7", "/ZK-5-01.03.2026");
        lot("C3", "", "");
    }

    void lot(const QString &art, const QString &batch, const QString &note)
    {
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, PPRIM) VALUES (:a, :s, :p, NULL, 0, :n)",
                  {{"a", art}, {"s", w1}, {"p", batch.isEmpty() ? QVariant() : QVariant(batch)}, {"n", note}});
    }

    void line(int recnoHint, const QString &art, const QString &batch)
    {
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " PARTIA) VALUES (7, :n, :a, :s, 'П', :d, 1, :p)",
                  {{"n", recnoHint}, {"a", art}, {"s", w1}, {"d", QDate(2026, 3, 2)},
                   {"p", batch.isEmpty() ? QVariant() : QVariant(batch)}});
    }

    static QVariantMap source(const QString &art, const QString &note, const QString &product, const QString &request,
                              const QString &date = QStringLiteral("01.03.2026"))
    {
        return {{"sdp_sde_id", "31"}, {"sdp_pr_id", product}, {"sdp_swb_id", "9"},  {"soi_bof_id", request},
                {"soi_suo_id", "5"},  {"soi_pr_id", product},  {"soi_soa_deliverydate", date},
                {"articul", art},     {"pprim", note}};
    }

    QVariantList shipment() const
    {
        return {source("A1", "15#ORG1/ZK-5-01.03.2026", "101", "15"), source("B2", "/ZK-5-01.03.2026", "102", "")};
    }

    mrl::db::ProcResult link(const QVariantList &links)
    {
        return mrl::db::callProcedure(db(), "I_LINK_SCM_TOMOVE", {{"unicum_num", 7}, {"links", links}});
    }

    // "article product request parcel date" per link row, by line number.
    QString linkRows()
    {
        return rowsOf("SELECT M.NAME_PREDM, T.soi_sdp_pr_id, T.soi_bof_id, T.soi_swb_id, T.soi_soa_deliverydate"
                      " FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO ORDER BY M.NUM_PREDMT");
    }

    int linkCount() { return db().scalar("SELECT COUNT(*) FROM SCM_TOMOVE").toInt(); }

    int w1 = 0;
};

TEST_P(ShipmentLinksTest, EachStoredLineOfTheShipmentGetsOneRow)
{
    line(1, "A1", "");
    line(2, "B2", "K7");
    line(3, "C3", "");
    line(4, "A1", ""); // the user split the line: both parts come from the product
    const mrl::db::ProcResult r = link(shipment());
    EXPECT_EQ(r.output("written").toInt(), 3);
    const QString rows = linkRows();
    EXPECT_EQ(linkCount(), 3) << rows.toStdString();
    EXPECT_TRUE(rows.contains("A1 101 15 9")) << rows.toStdString();
    EXPECT_TRUE(rows.contains("B2 102  9")) << "an empty request is stored as NULL: " << rows.toStdString();
    EXPECT_FALSE(rows.contains("C3")) << rows.toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCM_TOMOVE WHERE soi_soa_deliverydate IS NULL").toInt(), 0);
}

TEST_P(ShipmentLinksTest, NoteMustMatchWholeNotByPrefix)
{
    // A lot note that only begins with the source's note belongs to another request.
    lot("D4", "", "15#ORG1/ZK-5-01.03.2026 доп");
    line(1, "D4", "");
    line(2, "A1", "");
    link({source("D4", "15#ORG1/ZK-5-01.03.2026", "103", "15"), source("A1", "", "101", "")});
    EXPECT_EQ(linkCount(), 0) << linkRows().toStdString();
}

TEST_P(ShipmentLinksTest, NumberedSourceGoesToItsLineWhateverTheLotKeeps)
{
    line(1, "A1", "");
    line(2, "A1", "");
    line(3, "C3", ""); // its lot has no note
    QVariantMap second = source("A1", "другая заявка", "111", "16");
    second["num_predmt"] = 2;
    QVariantMap third = source("C3", "Без заявки", "103", "");
    third["num_predmt"] = 3;
    QVariantMap wrongArticle = source("B2", "", "104", "");
    wrongArticle["num_predmt"] = 1;
    EXPECT_EQ(link({wrongArticle, second, third}).output("written").toInt(), 2);
    EXPECT_EQ(rowsOf("SELECT M.NUM_PREDMT, T.soi_sdp_pr_id FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO"
                     " ORDER BY M.NUM_PREDMT"),
              "2 111 | 3 103");
}

TEST_P(ShipmentLinksTest, SavingAgainReplacesTheRows)
{
    line(1, "A1", "");
    line(2, "B2", "K7");
    link(shipment());
    link(shipment());
    EXPECT_EQ(linkCount(), 2);

    // A correction stores the lines anew: the old lines' rows go too.
    db().exec("DELETE FROM SCL_MOVE WHERE UNICUM_NUM = 7");
    line(1, "A1", "");
    link(shipment());
    EXPECT_EQ(linkCount(), 1) << linkRows().toStdString();
}

TEST_P(ShipmentLinksTest, BadSourceTextWritesNothingInTheSavesTransaction)
{
    line(1, "A1", "");
    line(2, "B2", "K7");
    link(shipment());
    QVariantList bad = shipment();
    QVariantMap second = bad[1].toMap();
    second["soi_pr_id"] = "12a";
    bad[1] = second;
    db().begin(mrl::db::TxMode::Write);
    db().exec("UPDATE SCL_NAKL SET OSNOVANIE = 'пересохранен' WHERE UNICUM_NUM = 7");
    EXPECT_THROW(link(bad), mrl::Error);
    db().rollback();
    EXPECT_EQ(linkCount(), 2) << "the rows of the earlier save stay";
    EXPECT_TRUE(db().scalar("SELECT OSNOVANIE FROM SCL_NAKL WHERE UNICUM_NUM = 7").toString().isEmpty());
}

TEST_P(ShipmentLinksTest, DocumentIsRequired)
{
    EXPECT_THROW(mrl::db::callProcedure(db(), "I_LINK_SCM_TOMOVE", {{"unicum_num", 0}, {"links", shipment()}}),
                 mrl::Error);
}

MAREL_DB_ENGINES(ShipmentLinksTest);

} // namespace
