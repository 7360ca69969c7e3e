// What a loaded document brings to its page beyond its fields: a bill drawn
// into the bill page with checkLoadNuSch (paid, part-paid, unpaid), the
// unpaid part of the lines only, an invoice loaded into the receipt page for
// a return or a mark-down, a bill drawn into an invoice.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "server/DemoCompany.h"
#include "server/DemoInvoices.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class DocumentLoadRulesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        keptFolder = Config().clientFolder;
        Config().clientFolder = dir.path();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        srv::installProcedures();
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answer;
        });
        entry.doc.open();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            SetEntryPromptHandler(previous);
            Config().clientFolder = keptFolder;
        }
        CompanyDbTest::TearDown();
    }
    // The demo bill made non-accounted, paid as given: whole, a share of its lines, or not at all.
    void payBill(bool paid, double share)
    {
        db().exec("UPDATE SCL_NAKL SET STND_UCHET = :u, OPLATA_SCH = :p, CHAST_OPLT = :c WHERE UNICUM_NUM = :id",
                  {{"u", false}, {"p", paid}, {"c", share > 0 && !paid}, {"id", srv::DemoBillId}});
        db().exec("UPDATE SCL_MOVE SET SUM_OPL = SUM_PREDM * :s, KOLC_OPL = 0 WHERE UNICUM_NUM = :id",
                  {{"s", share}, {"id", srv::DemoBillId}});
    }
    int lineCount(int page) { return entry.doc.lines(page).rowCount(); }

    QTemporaryDir dir;
    QString keptFolder;
    TDocEntryModel entry;
    TPromptHandler previous;
    QStringList asked;
    int answer = AnswerOk;
};

TEST_P(DocumentLoadRulesTest, ANonAccountedBillComesToTheBillPageOnlyPaid)
{
    TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")).WriteString("checkLoadNuSch", "1");
    const int billLines =
        db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}}).toInt();
    ASSERT_GT(billLines, 0);
    const struct {
        const char *what;
        bool paid;
        double share;
        int answer;
        const char *question; // "" none
        bool loaded;
        bool accounted;
    } cases[] = {
        {"paid", true, 1, AnswerOk, "", true, true},
        {"half paid, OK", false, 0.5, AnswerOk, "Счет оплачен на 50%. Продолжить загрузку?", true, true},
        {"a quarter paid, No", false, 0.25, AnswerNo, "Счет оплачен на 25%. Продолжить загрузку?", false, false},
        {"unpaid", false, 0, AnswerOk, "Счет не оплачен. Загрузка невозможна", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        payBill(c.paid, c.share);
        entry.doc.resetLines(PageBill);
        entry.header(PageBill).accounted = false;
        entry.header(PageBill).number.clear();
        asked.clear();
        answer = c.answer;
        int paidBillLoads = 0;
        entry.paidBillLoaded = [&paidBillLoads](int) { ++paidBillLoads; };
        EXPECT_EQ(LoadDocumentInto(entry, PageBill, db(), {srv::DemoBillId, false, false, false}), c.loaded);
        EXPECT_EQ(asked, *c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
        EXPECT_EQ(lineCount(PageBill), c.loaded ? billLines : 0) << "a refused bill leaves the page as it was";
        EXPECT_EQ(entry.doc.state(PageBill).PaidBillAccounting, c.accounted);
        EXPECT_EQ(entry.header(PageBill).accounted, c.accounted) << "the paid bill becomes accounted";
        EXPECT_EQ(paidBillLoads, c.accounted ? 1 : 0);
        if (c.accounted) {
            EXPECT_EQ(entry.header(PageBill).number.trimmed(),
                      db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}})
                          .toString()
                          .trimmed())
                << "under its own number";
        }
    }
    // Without the setting any bill loads as it is.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")).WriteString("checkLoadNuSch", "0");
    payBill(false, 0);
    asked.clear();
    EXPECT_TRUE(LoadDocumentInto(entry, PageBill, db(), {srv::DemoBillId, false, false, false}));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(entry.doc.state(PageBill).PaidBillAccounting);
}

TEST_P(DocumentLoadRulesTest, OnlyTheUnpaidPartOfTheLines)
{
    const int id = srv::DemoRoubleInvoiceId;
    QList<double> quantities;
    {
        mrl::db::Query q(db(), "SELECT KOLC_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :id ORDER BY NUM_PREDMT");
        q.bind("id", id);
        q.exec();
        while (q.next())
            quantities << q.value(0).toDouble();
    }
    ASSERT_GE(quantities.size(), 2);
    // the first line paid whole, the second for one piece
    db().exec("UPDATE SCL_MOVE SET KOLC_OPL = KOLC_PREDM WHERE UNICUM_NUM = :id AND NUM_PREDMT = 1", {{"id", id}});
    db().exec("UPDATE SCL_MOVE SET KOLC_OPL = 1 WHERE UNICUM_NUM = :id AND NUM_PREDMT = 2", {{"id", id}});
    TLoadRequest request{id, false, false, false};
    request.onlyUnpaid = true;
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), request));
    mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
    ASSERT_EQ(lines.rowCount(), quantities.size() - 1) << "the paid line stays out";
    lines.first();
    const double q = lines.fieldByName("KOLC_PREDM").asFloat();
    EXPECT_DOUBLE_EQ(q, quantities[1] - 1);
    // the line's sum is that of the quantity brought
    const double price = lines.fieldByName("Cena_PREDM").asFloat();
    const double whole =
        db().scalar("SELECT SUM_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :id AND NUM_PREDMT = 2", {{"id", id}}).toDouble();
    EXPECT_NEAR(lines.fieldByName("Sum_PREDM").asFloat(), whole * q / quantities[1], 0.005);
    EXPECT_GT(price, 0);
    request.onlyUnpaid = false;
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), request));
    EXPECT_EQ(lines.rowCount(), quantities.size());
}

TEST_P(DocumentLoadRulesTest, AnInvoiceOnTheReceiptPageForAReturnOrAMarkDown)
{
    const int id = srv::DemoRoubleInvoiceId;
    const struct {
        const char *what;
        bool paid, markdown;
        int returnOf, markdownOf;
    } cases[] = {
        {"unpaid: its return", false, false, id, 0},
        {"paid, for a mark-down", true, true, 0, id},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :p WHERE UNICUM_NUM = :id", {{"p", c.paid}, {"id", id}});
        TLoadRequest request{id, false, false, false};
        request.markdown = c.markdown;
        ASSERT_TRUE(LoadDocumentInto(entry, PageIncoming, db(), request));
        EXPECT_EQ(entry.doc.state(PageIncoming).ReturnInvoiceId, c.returnOf);
        EXPECT_EQ(entry.doc.state(PageIncoming).MarkdownSourceId, c.markdownOf);
    }
}

TEST_P(DocumentLoadRulesTest, ABillDrawnIntoAnInvoiceTakesItsBasisAsTheSettingSays)
{
    db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :p, OSNOVANIE = :o WHERE UNICUM_NUM = :id",
              {{"p", false}, {"o", QStringLiteral("Договор 5")}, {"id", srv::DemoBillId}});
    const QString number =
        db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}}).toString().trimmed() +
        db().scalar("SELECT DOPN_SCHET FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}}).toString().trimmed();
    const QString date = db().scalar("SELECT DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}})
                             .toDate()
                             .toString("dd.MM.yyyy");
    const struct {
        int osnSchNacl;
        QString basis, byBill;
    } cases[] = {
        {0, "", number},
        {1, "Договор 5", number},
        {2, number + " " + date, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.osnSchNacl);
        entry.settings.setWindowValue("OsnSchNacl", c.osnSchNacl);
        entry.settings.setWindowValue("FRS", false);
        entry.header(PageOutgoing).byBill.clear();
        asked.clear();
        ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {srv::DemoBillId, false, false, false}));
        EXPECT_EQ(entry.header(PageOutgoing).basis, c.basis);
        EXPECT_EQ(entry.header(PageOutgoing).byBill, c.byBill);
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(kBillMayBeUnpaidText)});
        EXPECT_EQ(entry.doc.state(PageOutgoing).SourceBillId, srv::DemoBillId);
    }
}

MAREL_DB_ENGINES(DocumentLoadRulesTest);

} // namespace
} // namespace tvrx
