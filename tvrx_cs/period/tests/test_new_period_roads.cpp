// Period closing of the demo company driven through the windows as a user
// drives them, on a session that has what a logged-in one has (the main
// connection the rights are read on, the warehouse chosen at login, the
// main window's date filter): the newer window's OK through its three
// pages into a second company database, and the older window's roads.

#include "tvrx_cs/period/DebtCarryPage.h"
#include "tvrx_cs/period/NewPeriodOldWindow.h"
#include "tvrx_cs/period/NewPeriodWindow.h"
#include "tvrx_cs/period/OverpaymentPage.h"
#include "tvrx_cs/period/model/PeriodCarryOver.h"
#include "tvrx_cs/period/model/PeriodDebts.h"
#include "tvrx_cs/period/model/PeriodOverpayments.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/period/DemoPeriod.h"
#include "server/period/PeriodMark.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"
#include "client/ServerDatabases.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

const QDate roadsToday(2026, 12, 17);
const QDate roadsStart(2026, 12, 1);

class NewPeriodRoadsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, roadsToday);
        InitDatabasePool(0, db());
        // What the login leaves behind: the main connection the rights are
        // read on, one warehouse chosen, the client folder and the filter.
        m_main = mrl::db::Database::open(params(), TDataModuleMain::MainDatabaseName);
        warehouse = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n",
                                {{"n", QString::fromUtf8(srv::DemoPeriodWarehouse)}})
                        .toInt();
        ASSERT_GT(warehouse, 0);
        m_config = Config();
        chooseWarehouses({warehouse});
        Config().clientFolder = m_folder.path();
        m_values = OtborValues();
        m_menu = SessionFilterMenu();
        OtborValues().DateFrom = QDate(2026, 11, 1);
        OtborValues().DateTo = roadsStart.addDays(-1);
        SessionFilterMenu().SetEnabled(QStringLiteral("N66"), true);
        m_oldResponder = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Yes;
        });
        const mrl::db::ConnectionParams p = anotherCompanyDatabase();
        secondName = CompanyDatabaseName(p);
        second = mrl::db::Database::open(p, QStringLiteral("roads_second"));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            SetMessageResponder(m_oldResponder);
            OtborValues() = m_values;
            SessionFilterMenu() = m_menu;
            Config() = m_config;
            FreeDatabasePool();
            if (!second.isNull())
                second.remove();
            for (const QString &name : {QStringLiteral("NewPeriodTarget")})
                if (mrl::db::Database t = mrl::db::Database::find(name); !t.isNull())
                    t.remove();
            m_main.remove();
        }
        CompanyDbTest::TearDown();
    }
    static void chooseWarehouses(const QList<int> &ids)
    {
        Config().allWarehouses = false;
        Config().warehouseIds.clear();
        Config().warehouseNames.clear();
        for (int id : ids) {
            Config().warehouseIds << QString::number(id);
            Config().warehouseNames << QStringLiteral("склад %1").arg(id);
        }
    }
    // The second database picked from the base list as the user picks it.
    void pickSecond(TNewPeriod &w)
    {
        w.CheckBoxNewBase->click();
        w.ComboBoxNewBase->setEditText(secondName);
        w.ComboBoxNewBaseChange();
    }
    // Page 0 as the user fills it, into the second database with a new
    // warehouse and the debt report; OK. The new warehouse's id.
    int closeIntoSecond(TNewPeriod &w, bool totals)
    {
        w.MaskEditDate->setText(roadsStart.toString("dd.MM.yyyy"));
        pickSecond(w);
        w.CheckBoxPerehod->click();
        w.EditName->setText("Декабрь");
        w.CheckBoxOtchet->click();
        w.CheckBoxSumDolg->setChecked(totals);
        messages.clear();
        w.OkBtnClick();
        // The debt report followed at once, on its page.
        EXPECT_EQ(w.TabbedNotebook1->currentIndex(), 1);
        EXPECT_TRUE(w.DebtPage()->HasReport());
        EXPECT_EQ(w.OkBtn->text(), "Перенести долги");
        return w.Run().newWarehouse;
    }
    QString secondRows(const QString &sql, int target) const
    {
        return marel::testing::RowsOf(second, sql, {{"w", target}});
    }

    // The old period's own figures at the day before the start: the unpaid
    // rest of every goods line per organisation, kind and article.
    QString oldUnpaidRests()
    {
        return rowsOf("SELECT m.ORG_PREDM, m.TYPDOCM_PR, m.NAME_PREDM, SUM(m.KOLC_PREDM - COALESCE(pm.q, 0)),"
                      " SUM(m.SUM_PREDM - COALESCE(pm.s, 0)) FROM SCL_MOVE m LEFT JOIN"
                      " (SELECT UNICUM_NUM, NAME_PREDM, SUM(KOLC_PREDM) q, SUM(SUM_PREDM) s FROM SCL_PMOV"
                      "  WHERE DATE_PREDM < :d GROUP BY UNICUM_NUM, NAME_PREDM) pm"
                      " ON pm.UNICUM_NUM = m.UNICUM_NUM AND pm.NAME_PREDM = m.NAME_PREDM"
                      " WHERE m.DATE_PREDM < :d AND m.ID_SCLAD = :w AND m.TYPDOCM_PR IN ('П', 'Р')"
                      " GROUP BY m.ORG_PREDM, m.TYPDOCM_PR, m.NAME_PREDM"
                      " HAVING SUM(m.SUM_PREDM - COALESCE(pm.s, 0)) <> 0 ORDER BY 1, 2, 3",
                      {{"d", roadsStart.startOfDay()}, {"w", warehouse}});
    }
    QString newLines(int target, const QString &ground) const
    {
        return marel::testing::RowsOf(second,
                                      "SELECT m.ORG_PREDM, m.TYPDOCM_PR, m.NAME_PREDM, SUM(m.KOLC_PREDM), SUM(m.SUM_PREDM)"
                                      " FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                                      " WHERE m.ID_SCLAD = :w AND n.OSNOVANIE = :g"
                                      " GROUP BY m.ORG_PREDM, m.TYPDOCM_PR, m.NAME_PREDM ORDER BY 1, 2, 3",
                                      {{"w", target}, {"g", ground}});
    }
    // Each article's stock at the start date from the old period's lines.
    QString oldStock()
    {
        return rowsOf("SELECT A.COD_ARTIC, A.NACH_KOLCH + COALESCE(SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.KOLC_PREDM"
                      " WHEN 'Р' THEN -M.KOLC_PREDM END), 0) FROM SCL_ARTC A LEFT JOIN SCL_MOVE M"
                      " ON M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD AND M.DATE_PREDM < :d"
                      " WHERE A.ID_SCLAD = :w GROUP BY A.COD_ARTIC, A.NACH_KOLCH ORDER BY 1",
                      {{"w", warehouse}, {"d", roadsStart.startOfDay()}});
    }

    int warehouse = 0;
    QString secondName;
    mrl::db::Database second;
    QStringList messages;

private:
    TTvrxSession m_session;
    TTvrxSessionScope m_scope{m_session};
    QTemporaryDir m_folder;
    mrl::db::Database m_main;
    TConfigType m_config;
    TOtborValues m_values;
    TFilterMenuState m_menu;
    TMessageResponder m_oldResponder;
};

TEST_P(NewPeriodRoadsTest, OkCarriesTheStockAndEveryUnpaidRestIntoTheSecondDatabase)
{
    const QString stock = oldStock(), rests = oldUnpaidRests();
    TNewPeriod w(db());
    const int target = closeIntoSecond(w, false);
    ASSERT_GT(target, 0) << messages.join(" | ").toStdString();
    EXPECT_EQ(w.Run().target, mrl::db::Database::find("NewPeriodTarget"));
    EXPECT_EQ(secondRows("SELECT COD_ARTIC, NACH_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1", target), stock);
    EXPECT_EQ(w.ComboBox1->currentData().toInt(), target);
    // The new warehouse picked, its points can go too.
    EXPECT_TRUE(w.BallTxBtn->isEnabled());
    // The base list offers the other company databases, not this one.
    w.ComboBoxNewBaseDropDown();
    QStringList bases;
    for (int i = 0; i < w.ComboBoxNewBase->count(); ++i)
        bases << w.ComboBoxNewBase->itemText(i);
    EXPECT_TRUE(bases.contains(secondName)) << bases.join(", ").toStdString();
    EXPECT_FALSE(bases.contains(CompanyDatabaseName(params()))) << bases.join(", ").toStdString();

    messages.clear();
    w.OkBtnClick();
    EXPECT_EQ(messages.last(), QString::fromUtf8(DebtCarryDone)) << messages.join(" | ").toStdString();
    // Every unpaid rest of the old period is a line of the new one, dated the day before.
    EXPECT_EQ(newLines(target, QString::fromUtf8(DebtTransferGround)), rests);
    EXPECT_EQ(secondRows("SELECT DISTINCT DATE_P_POR FROM SCL_NAKL WHERE ID_SCLAD = :w", target), "2026-11-30T00:00:00.000");
    // The partners came first, all of them.
    EXPECT_EQ(marel::testing::RowsOf(second, "SELECT COUNT(*) FROM _PARTNER"), rowsOf("SELECT COUNT(*) FROM _PARTNER"));
    // A second OK is a second carry into that warehouse and day: refused, nothing doubled.
    messages.clear();
    w.OkBtnClick();
    EXPECT_TRUE(messages.join("\n").contains("уже перенесены")) << messages.join(" | ").toStdString();
    EXPECT_EQ(newLines(target, QString::fromUtf8(DebtTransferGround)), rests);
}

TEST_P(NewPeriodRoadsTest, TotalsCarryTheSupplierOverpaymentWhichItsGoodsInStockExtinguishOnce)
{
    // Each organisation's debt at the day before from the old lines: one
    // payment each, received from it when it is owed (an overpayment).
    const QString debts = rowsOf(
        "SELECT o, CASE WHEN SUM(v) < 0 THEN 1 ELSE 0 END, ABS(SUM(v)) FROM (SELECT m.ORG_PREDM o,"
        " CASE m.TYPDOCM_PR WHEN 'Р' THEN 1 ELSE -1 END * (m.SUM_PREDM - COALESCE((SELECT SUM(p.SUM_PREDM) FROM SCL_PMOV p"
        " WHERE p.UNICUM_NUM = m.UNICUM_NUM AND p.NAME_PREDM = m.NAME_PREDM AND p.DATE_PREDM < :d), 0)) v"
        " FROM SCL_MOVE m WHERE m.ID_SCLAD = :w AND m.DATE_PREDM < :d AND m.TYPDOCM_PR IN ('П', 'Р')) x"
        " GROUP BY o HAVING SUM(v) <> 0 ORDER BY 1",
        {{"w", warehouse}, {"d", roadsStart.startOfDay()}});
    TNewPeriod w(db());
    const int target = closeIntoSecond(w, true);
    ASSERT_GT(target, 0) << messages.join(" | ").toStdString();
    messages.clear();
    w.OkBtnClick();
    EXPECT_EQ(messages.last(), QString::fromUtf8(DebtCarryDone)) << messages.join(" | ").toStdString();
    const QString payments = "SELECT ORG_PREDM, CASE WHEN TYPE_POR = :t THEN 1 ELSE 0 END, SUM_POR FROM SCL_PLAT"
                             " WHERE ID_SCLAD = :w ORDER BY 1, 2";
    EXPECT_EQ(marel::testing::RowsOf(second, payments, {{"w", target}, {"t", true}}), debts);
    EXPECT_EQ(secondRows("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD = :w", target), "0");

    // The supplier's goods in the new warehouse at their accounting prices,
    // as far as its overpayment goes.
    const QString supplier = marel::testing::RowsOf(
        second, "SELECT ORG_PREDM FROM SCL_PLAT WHERE ID_SCLAD = :w AND TYPE_POR = :t", {{"w", target}, {"t", true}});
    ASSERT_FALSE(supplier.isEmpty());
    const double overpaid =
        second.scalar("SELECT SUM_POR FROM SCL_PLAT WHERE ID_SCLAD = :w AND ORG_PREDM = :o", {{"w", target}, {"o", supplier}})
            .toDouble();
    const double inStock = second
                               .scalar("SELECT SUM(A.NACH_KOLCH * A.UCHET_CENA) FROM SCL_ARTC A JOIN _PARTNER P"
                                       " ON UPPER(P.NAME_USER) = UPPER(A.DOP2_ARTIC) WHERE A.ID_SCLAD = :w AND P.N_USER = :o",
                                       {{"w", target}, {"o", supplier}})
                               .toDouble();
    const double used = std::min(overpaid, inStock);
    ASSERT_GT(used, 0);

    ASSERT_TRUE(w.TabbedNotebook1Change(2)) << messages.join(" | ").toStdString();
    EXPECT_EQ(w.OkBtn->text(), "Погасить переплаты");
    ASSERT_EQ(w.OverpaymentPage()->RowCount(), 1);
    messages.clear();
    w.OkBtnClick();
    EXPECT_TRUE(messages.join("\n").contains(QStringLiteral("на общую сумму %1 руб.").arg(used, 0, 'f', 2)))
        << messages.join(" | ").toStdString();
    EXPECT_NEAR(second
                    .scalar("SELECT SUM(m.SUM_PREDM) FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                            " WHERE m.ID_SCLAD = :w AND n.OSNOVANIE = :g AND n.BRIEFORG = :o AND m.TYPDOCM_PR = 'П'",
                            {{"w", target}, {"g", QString::fromUtf8(ExtinguishGround)}, {"o", supplier}})
                    .toDouble(),
                used, 0.005);
    // What is left of the overpayment: nothing when the goods covered it, and the payment is gone.
    EXPECT_NEAR(second
                    .scalar("SELECT COALESCE(SUM(NOTOVAROST), 0) FROM SCL_PLAT WHERE ID_SCLAD = :w AND ORG_PREDM = :o"
                            " AND TYPE_POR = :t",
                            {{"w", target}, {"o", supplier}, {"t", true}})
                    .toDouble(),
                overpaid - used, 0.005);
    // Once: the rebuilt list is empty, OK with it, and a second OK invoices nothing more.
    EXPECT_EQ(w.OverpaymentPage()->RowCount(), used < overpaid ? 1 : 0);
    EXPECT_EQ(w.OkBtn->isEnabled(), used < overpaid);
    const QString invoices = secondRows("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD = :w", target);
    w.OkBtnClick();
    EXPECT_EQ(secondRows("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD = :w", target), invoices);
}

// The installed procedures with B_RECALC_PARTIA failing: the last step of
// a carry-over inside the same database.
class RoadsFailingRecount : public mrl::db::ProcedureLibrary {
public:
    mrl::db::ProcedureFn fail = [](mrl::db::ProcContext &) -> mrl::db::ProcResult {
        throw mrl::Error(QStringLiteral("пересчет партий не удался"));
    };
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        return name.compare(QStringLiteral("B_RECALC_PARTIA"), Qt::CaseInsensitive) == 0
                   ? &fail
                   : srv::ProcedureRegistry::instance().find(name);
    }
};

TEST_P(NewPeriodRoadsTest, TheOlderWindowClosesIntoTheSecondDatabaseLeavesTheDocumentsAndCarriesTheDebts)
{
    const QString stock = oldStock(), rests = oldUnpaidRests();
    const QString documents = rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD = :w", {{"w", warehouse}});
    TNewPeriodOld w(db());
    EXPECT_EQ(w.windowTitle(), "Переход на новый отчетный период");
    for (QWidget *hidden : std::initializer_list<QWidget *>{w.CB_NotOplDoc, w.BtnMany, w.Ch_InTran, w.TransferGroup()})
        EXPECT_FALSE(hidden->isVisibleTo(&w));
    EXPECT_TRUE(w.GroupBox5->isVisibleTo(&w));
    EXPECT_FALSE(w.OkBtn->isEnabled());
    EXPECT_EQ(w.ComboBoxNewBase->currentText(), "");
    w.MaskEditDate->setText(roadsStart.toString("dd.MM.yyyy"));

    // Its own warnings.
    messages.clear();
    w.RadioGroup1->button(1)->click();
    w.RadioGroup1->button(0)->click();
    w.CheckBoxNewBase->click();
    EXPECT_FALSE(w.CheckBoxNewBase->isChecked());
    EXPECT_EQ(messages, (QStringList{OlderZeroGoodsWarning, OlderNoBaseNameText}));

    // A name the list does not offer is refused before anything is written.
    w.ComboBoxNewBase->setEditText("нет_такой_базы");
    messages.clear();
    w.CheckBoxNewBase->click();
    EXPECT_EQ(messages, QStringList{OlderNewBaseWarning});
    w.ComboBoxNewBaseChange();
    w.CheckBoxPerehod->click();
    EXPECT_TRUE(w.OkBtn->isEnabled());
    w.EditName->setText("Декабрь");
    messages.clear();
    w.OkBtnClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Склады выбранной базы недоступны!\nНет базы «нет_такой_базы»")) << messages[0].toStdString();
    EXPECT_EQ(marel::testing::RowsOf(second, "SELECT COUNT(*) FROM SCLAD_R"), "0");

    w.ComboBoxNewBase->setEditText(secondName);
    w.ComboBoxNewBaseChange();
    w.CheckBoxOtchet->click();
    messages.clear();
    w.OkBtnClick();
    const int target = w.Run().newWarehouse;
    ASSERT_GT(target, 0) << messages.join(" | ").toStdString();
    ASSERT_GE(messages.size(), 4);
    EXPECT_EQ(messages[0], " Вы хотите перейти на новый отчетный период с 01.12.2026\n в складе \"Декабрь\"");
    EXPECT_TRUE(messages[1].startsWith("Переход на новый отчетный период завершен!"));
    EXPECT_EQ(messages[2], QString::fromUtf8(OlderTransferReminderText));
    EXPECT_EQ(messages[3], QString::fromUtf8(DebtReportQuestion));
    EXPECT_EQ(secondRows("SELECT COD_ARTIC, NACH_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1", target), stock);
    EXPECT_EQ(secondRows("SELECT CASE WHEN D_2 IS NULL THEN 'без D_2' END FROM SCLAD_R WHERE ID_SCLAD = :w", target), "без D_2");
    // The documents stay in the old warehouse, for the document exchange.
    EXPECT_EQ(marel::testing::RowsOf(second, "SELECT COUNT(*) FROM SCL_NAKL"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD = :w", {{"w", warehouse}}), documents);
    EXPECT_EQ(srv::PeriodMarkOf(db(), warehouse), "");

    ASSERT_EQ(w.TabbedNotebook1->currentIndex(), 1);
    EXPECT_TRUE(w.TransferGroup()->isVisibleTo(&w));
    EXPECT_EQ(w.ComboBox1->currentData().toInt(), target);
    messages.clear();
    w.OkBtnClick();
    EXPECT_EQ(messages.last(), QString::fromUtf8(DebtCarryDone)) << messages.join(" | ").toStdString();
    EXPECT_EQ(newLines(target, QString::fromUtf8(DebtTransferGround)), rests);
    // Only the partners themselves come over.
    EXPECT_EQ(marel::testing::RowsOf(second, "SELECT COUNT(*) FROM _PARTNER"), rowsOf("SELECT COUNT(*) FROM _PARTNER"));
    EXPECT_EQ(marel::testing::RowsOf(second, "SELECT COUNT(*) FROM CRM_PARTNER_LINKS"), "0");
    // Neither "Долги" nor "Переплаты": the older window does not ask, and the
    // carry already made refuses a second.
    w.CheckBoxDolg->setChecked(false);
    w.CheckBoxPereplat->setChecked(false);
    messages.clear();
    w.OkBtnClick();
    EXPECT_FALSE(messages.contains(QString::fromUtf8(DebtCarryNothingChosen))) << messages.join(" | ").toStdString();
    EXPECT_EQ(newLines(target, QString::fromUtf8(DebtTransferGround)), rests);
    // No log file: the older window keeps none.
    EXPECT_FALSE(QFile::exists(QDir(Config().clientFolder).filePath("!НовыйПериод.txt")));
}

TEST_P(NewPeriodRoadsTest, TheOlderWindowInTheSameDatabaseStaysOpenAfterAFailureAndClosesAfterTheCarryOver)
{
    const auto newPeriodDocuments = [this](int id) {
        return rowsOf("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :w AND DATE_PREDM >= :d",
                      {{"w", id}, {"d", roadsStart.startOfDay()}});
    };
    // A document of the new period, which moves with the carry-over.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR) VALUES (990001, 'Р', :w, :d)",
              {{"w", warehouse}, {"d", roadsStart.addDays(2).startOfDay()}});
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM)"
              " VALUES (990001, 'ПЗ-САХАР', :w, 'Р', :d, 1)",
              {{"w", warehouse}, {"d", roadsStart.addDays(2).startOfDay()}});
    const QString moved = newPeriodDocuments(warehouse);
    const QString warehouses = rowsOf("SELECT COUNT(*) FROM SCLAD_R");
    TNewPeriodOld w(db());
    w.MaskEditDate->setText(roadsStart.toString("dd.MM.yyyy"));
    w.CheckBoxPerehod->click();
    w.EditName->setText("Декабрь");

    {
        // The recount fails inside the carry's procedure, run in this process.
        const mrl::db::InProcessProcedures inProcess(db());
        RoadsFailingRecount library;
        mrl::db::installProcedureLibrary(&library);
        messages.clear();
        w.OkBtnClick();
        mrl::db::installProcedureLibrary(&srv::ProcedureRegistry::instance());
    }
    EXPECT_EQ(messages.last(), "пересчет партий не удался") << messages.join(" | ").toStdString();
    EXPECT_NE(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCLAD_R"), warehouses);
    EXPECT_EQ(newPeriodDocuments(warehouse), moved);
    EXPECT_EQ(srv::PeriodMarkOf(db(), warehouse), "");

    messages.clear();
    w.OkBtnClick();
    EXPECT_EQ(w.result(), int(QDialog::Accepted)) << messages.join(" | ").toStdString();
    const int target = w.Run().newWarehouse;
    ASSERT_GT(target, 0);
    EXPECT_EQ(newPeriodDocuments(target), moved);
    EXPECT_EQ(newPeriodDocuments(warehouse), "0");
    EXPECT_FALSE(messages.contains(QString::fromUtf8(OlderTransferReminderText)));
}

TEST_P(NewPeriodRoadsTest, TheOlderWindowWithSeveralWarehousesOffersOnlyTheOverpayments)
{
    const int other = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R WHERE ID_SCLAD <> :w", {{"w", warehouse}}).toInt();
    chooseWarehouses({warehouse, other});
    messages.clear();
    TNewPeriodOld w(db());
    EXPECT_EQ(messages, QStringList{OlderManyWarehousesText});
    for (QWidget *off : std::initializer_list<QWidget *>{w.CheckBoxPerehod, w.CheckBoxOtchet, w.CheckBoxManyScl,
                                                         w.EditName, w.CheckBoxNewBase, w.OkBtn})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_FALSE(w.GroupBox5->isVisibleTo(&w));
    EXPECT_FALSE(w.TabbedNotebook1Change(1));
    EXPECT_TRUE(w.TabbedNotebook1Change(2)) << messages.join(" | ").toStdString();
    EXPECT_EQ(w.OkBtn->text(), "Погасить переплаты");
}

MAREL_DB_ENGINES(NewPeriodRoadsTest);

} // namespace
} // namespace tvrx
