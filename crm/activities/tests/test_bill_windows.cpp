// The bill editor and the bill options as a user works them: goods added by
// double click (the same article three times is one line of 3), the
// warehouse switch answered No keeps the lines, the delivery line priced
// through the cost dialog, the bill saved as an unaccounted bill and
// corrected; a warehouse without a seller blocks saving; the bonus
// dialog's digits; the options written only with a number of days.

#include "crm/activities/BillWindows.h"

#include "client/MarelIni.h"
#include "crm/shell/tests/CrmWindowTest.h"
#include "server/ProcedureRegistry.h"
#include "testing/QStringPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace crm {
namespace {

class BillWindowsTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        addCrmUsers();
        for (const char *name : {"Основной", "Второй"})
            sclad << insertWarehouse(QString::fromUtf8(name));
        for (const auto &[article, weight] : {std::pair{"A1", 2.5}, std::pair{"A2", 1.0}, std::pair{"DLV", 0.0}})
            for (int w : sclad)
                db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH,"
                          " CENA_ARTIC, CENA_BZNAL, NAL1_ART, NAL2_ART, VES_EDINIC) VALUES (:a, :s, :a, 50, 50, 50,"
                          " 90, 100, 20, 0, :v)",
                          {{"a", article}, {"s", w}, {"v", weight}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, DOLGVALUT) VALUES ('K01', 'ООО Покупатель', 30),"
                  " ('MY', 'ООО Продавец', 0)");
        useProcedureServer();
        openSession("CRM_bills");
        tvrx::TIniStorage ini(session->Store(), kBillSettingsSection);
        // The first warehouse by name ("Второй") has no seller.
        ini.WriteString(QStringLiteral("S%1").arg(sclad[0]), "MY");
        ini.WriteString(QStringLiteral("D%1").arg(sclad[0]), "DLV");
        catchDialogs();
        catchMessages();
    }
    // The bill's lines as the grid shows them: article, quantity, sum.
    static QString lines(QTableWidget *g)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, 1)->text() + u' ' + g->item(r, 3)->text() + u' ' + g->item(r, 5)->text();
        return out.join(" | ");
    }

    QList<int> sclad;
};

TEST_P(BillWindowsTest, ABillIsMadeWithADeliveryLineSavedUnaccountedAndCorrected)
{
    TNewEditAccount_ w(*session, TBillMode::New, 0, "K01");
    // "Второй" comes first and has no seller: saving is blocked until "Основной" is chosen.
    EXPECT_EQ(told.join(" / "), "Внимание!\nНе настроен параметр \"Моя организация\" для данного склада.\n"
                                "Сохранение счета будет заблокировано.");
    EXPECT_FALSE(w.SaveButton()->isEnabled());
    w.Warehouses()->setCurrentIndex(1);
    w.ChangeWarehouse(1);
    EXPECT_TRUE(w.SaveButton()->isEnabled());
    for (int i = 0; i < 3; ++i)
        w.AddArticle("A1");
    w.AddArticle("A2");
    EXPECT_EQ(lines(w.LinesGrid()), "A1 3 360 | A2 1 120");

    // Another warehouse with lines: No keeps everything.
    told.clear();
    answer = QMessageBox::No;
    w.Warehouses()->setCurrentIndex(0);
    w.ChangeWarehouse(0);
    EXPECT_EQ(w.Warehouses()->currentIndex(), 1);
    EXPECT_EQ(w.Bill().Warehouse(), sclad[0]);
    EXPECT_EQ(lines(w.LinesGrid()), "A1 3 360 | A2 1 120");

    // The delivery: 3 x 2.5 + 1 x 1 = 8.5 kg priced at 250 (net) by the cost dialog.
    double weighed = 0;
    w.AddDelivery([&](double weight, bool cash, double &cost) {
        weighed = weight;
        EXPECT_FALSE(cash);
        cost = 250;
        return true;
    });
    EXPECT_DOUBLE_EQ(weighed, 8.5);
    EXPECT_EQ(lines(w.LinesGrid()), "A1 3 360 | A2 1 120 | DLV 1 300");
    EXPECT_EQ(w.TotalLabel()->text(), "780,00");

    // Edited in the grid: a quantity typed with a comma, a bad one refused.
    told.clear();
    w.LinesGrid()->item(1, 3)->setText("2,5");
    w.LinesGrid()->item(0, 3)->setText("abc");
    EXPECT_EQ(lines(w.LinesGrid()), "A1 3 360 | A2 2.5 300 | DLV 1 300");
    EXPECT_EQ(told.size(), 1);

    bool refreshed = false;
    w.onSaved = [&] { refreshed = true; };
    ASSERT_TRUE(w.SaveBill()) << told.join(" / ").toStdString();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(rowsOf("SELECT TYPE_DOC, CASE WHEN STND_UCHET = :t THEN 1 ELSE 0 END, SUM_POR, MY_ORGANIZ, BRIEFORG FROM SCL_NAKL",
                     {{"t", true}}),
              "С 0 960 ООО Продавец K01");

    TNewEditAccount_ edit(*session, TBillMode::Edit, w.Bill().BillNumber(), {});
    EXPECT_FALSE(edit.Warehouses()->isEnabled());
    EXPECT_EQ(lines(edit.LinesGrid()), "A1 3 360 | A2 2.5 300 | DLV 1 300");
    edit.CashButton()->setChecked(true); // cash prices: 90 instead of 100
    EXPECT_EQ(lines(edit.LinesGrid()), "A1 3 324 | A2 2.5 270 | DLV 1 108");
    ASSERT_TRUE(edit.SaveBill());
    EXPECT_EQ(rowsOf("SELECT SUM_POR, CASE WHEN NOT_NAL = :t THEN 1 ELSE 0 END FROM SCL_NAKL", {{"t", true}}), "702 1");
}

TEST_P(BillWindowsTest, BonusDigitsStayWithinWhatIsAvailable)
{
    TGetBonusF dialog(30, "");
    QTest::keyClicks(dialog.EBonusNum(), "5");
    QTest::keyClicks(dialog.EBonusNum(), "0");
    EXPECT_EQ(dialog.EBonusNum()->text(), "5");
    QTest::keyClicks(dialog.EBonusNum(), "x");
    EXPECT_EQ(dialog.EBonusNum()->text(), "5");
    dialog.EBonusNum()->clear();
    QTest::keyClicks(dialog.EBonusNum(), "30");
    EXPECT_EQ(dialog.EBonusNum()->text(), "30");
}

TEST_P(BillWindowsTest, OptionsAreWrittenOnlyWithANumberOfDays)
{
    TAccountOptions_ w(*session);
    ASSERT_EQ(w.WarehouseGrid()->rowCount(), 2);
    EXPECT_EQ(w.WarehouseGrid()->item(1, 2)->text(), "MY");
    EXPECT_EQ(w.ECtrlDate()->text(), "7");
    // A double click on an organisation sets the current warehouse's seller.
    w.WarehouseGrid()->setCurrentCell(0, 2);
    const QList<QTableWidgetItem *> k01 = w.Organisations()->findItems("K01", Qt::MatchExactly);
    ASSERT_EQ(k01.size(), 1);
    emit w.Organisations()->cellDoubleClicked(k01.front()->row(), 0);
    EXPECT_EQ(w.WarehouseGrid()->item(0, 2)->text(), "K01");
    w.ECtrlDate()->setText("");
    EXPECT_FALSE(w.Save());
    tvrx::TIniStorage ini(session->Store(), kBillSettingsSection);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S%1").arg(sclad[1]), "none"), "none");
    w.ECtrlDate()->setText("0");
    EXPECT_TRUE(w.Save());
    EXPECT_EQ(ini.ReadString(QStringLiteral("S%1").arg(sclad[1]), "none"), "K01");
    EXPECT_EQ(session->Settings().GetContrlDatePlus(), 0);
}

// Writes the picture of the documentation, a bill with its delivery line:
// run with --gtest_also_run_disabled_tests and MAREL_BILL_PNG set to its path.
TEST_P(BillWindowsTest, DISABLED_WritesBillPicture)
{
    const QString path = qEnvironmentVariable("MAREL_BILL_PNG");
    ASSERT_FALSE(path.isEmpty());
    TNewEditAccount_ w(*session, TBillMode::New, 0, "K01");
    w.Warehouses()->setCurrentIndex(1);
    w.ChangeWarehouse(1);
    w.AddArticle("A1");
    w.AddArticle("A1");
    w.AddArticle("A2");
    w.AddDelivery([](double, bool, double &cost) {
        cost = 250;
        return true;
    });
    w.resize(1100, 820);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(path));
}

MAREL_DB_ENGINES(BillWindowsTest);

} // namespace
} // namespace crm
