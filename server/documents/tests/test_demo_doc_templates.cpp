// The demo company's document templates and the documents that show them:
// the switch captions, the three templates, the cash sales "Розница" finds,
// the archived bill whose unpaid invoices a payment takes, and two bills to
// merge, on both engines.

#include "server/DemoCompany.h"
#include "server/documents/DemoDocTemplates.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>

namespace {

class DemoDocTemplatesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mrl::db::Database company = db();
        srv::FillDemoCompany(company, QDate(2024, 3, 15));
    }
};

TEST_P(DemoDocTemplatesTest, TemplatesAndTheirSwitchCaptions)
{
    EXPECT_EQ(rowsOf("SELECT lk_Value, lk_DispOpl, lk_DispRub, lk_DispUch FROM Inn_LookUp ORDER BY lk_Value"),
              "0 Нал. Руб. Учит. | 1 Безнал. Вал. Неучит.");
    EXPECT_EQ(rowsOf("SELECT tm_code, tm_BazeType, tm_Osnov FROM Inn_Templ WHERE tm_id < 128 ORDER BY tm_id"),
              "Розница 0 Розничная продажа | Возврат поставщику 2 Возврат товара поставщику");
    // Cash preset and whole roubles for the retail sales only.
    EXPECT_EQ(rowsOf("SELECT tm_code, tm_Oplat, tm_Znak_Drb FROM Inn_Templ WHERE tm_Oplat IS NOT NULL OR tm_Znak_Drb IS NOT NULL"),
              "Розница 0 0");
    EXPECT_EQ(rowsOf("SELECT tm_id, tm_BazeType FROM Inn_Templ WHERE tm_id > 127"),
              QString::number(srv::kDemoFarTemplateId) + " 3");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM Gus_templ"), "1");
    // A name is given once.
    EXPECT_THROW(db().exec("INSERT INTO Inn_Templ (tm_code, tm_BazeType) VALUES (:c, 1)", {{"c", "Розница"}}), mrl::Error);
}

TEST_P(DemoDocTemplatesTest, TheRetailTemplateMatchesItsCashSales)
{
    // The template's presets as a document holds them: the basis, and cash
    // (item 0) kept as NOT_NAL set.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL n, Inn_Templ t WHERE t.tm_code = :c AND n.TYPE_DOC = :k"
                     " AND n.OSNOVANIE = t.tm_Osnov AND n.NOT_NAL = :cash",
                     {{"c", "Розница"}, {"k", "Р"}, {"cash", true}}),
              "2");
}

TEST_P(DemoDocTemplatesTest, TheArchivedBillHasItsUnpaidInvoices)
{
    const QString archived = rowsOf("SELECT UNICUM_NUM FROM SCL_ARCN WHERE TYPE_DOC = :s AND BRIEFORG = :o",
                                    {{"s", "С"}, {"o", "ПРОДМАРК"}});
    ASSERT_FALSE(archived.isEmpty());
    const QString basis = rowsOf("SELECT N_PLAT_POR FROM SCL_ARCN WHERE UNICUM_NUM = :u", {{"u", archived.toInt()}}) +
                          " 08.03.2024";
    EXPECT_EQ(rowsOf("SELECT n.TYPE_DOC, n.OSNOVANIE FROM SCL_NAKL n, SCL_ARCN a WHERE a.UNICUM_NUM = :u"
                     " AND n.MY_ORGANIZ = a.MY_ORGANIZ AND n.BRIEFORG = a.BRIEFORG AND n.OPLATA_SCH = :unpaid"
                     " AND n.TYPE_DOC = :r AND n.OSNOVANIE = :b ORDER BY n.UNICUM_NUM",
                     {{"u", archived.toInt()}, {"unpaid", false}, {"r", "Р"}, {"b", basis}}),
              "Р " + basis + " | Р " + basis);
}

TEST_P(DemoDocTemplatesTest, TwoBillsOfOneBuyerToMerge)
{
    EXPECT_EQ(rowsOf("SELECT COUNT(*), COUNT(DISTINCT STND_UCHET) FROM SCL_NAKL WHERE TYPE_DOC = :s AND BRIEFORG = :o"
                     " AND DATE_P_POR = :d",
                     {{"s", "С"}, {"o", "ГАСТРОНМ"}, {"d", QDate(2024, 3, 13)}}),
              "2 1");
}

MAREL_DB_ENGINES(DemoDocTemplatesTest);

} // namespace
