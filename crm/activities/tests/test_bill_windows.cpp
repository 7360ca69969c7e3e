// The bill editor and the bill options as a user works them: goods added by
// double click (the same article three times is one line of 3), the
// warehouse switch answered No keeps the lines, the delivery line priced
// through the cost dialog, the bill saved as an unaccounted bill and
// corrected; a warehouse without a seller blocks saving; the bonus
// dialog's digits; the options written only with a number of days.

#include "crm/activities/BillWindows.h"

#include "client/MarelIni.h"
#include "clientui/GridColumnsFile.h"
#include "platform/base/IniFile.h"
#include "platform/data/SqlDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "crm/shell/tests/CrmWindowTest.h"
#include "server/ProcedureRegistry.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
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
    static int columnOf(mrl::ui::DataGrid *grid, const char *field)
    {
        return grid->dataModel()->columnOf(grid->dataSet()->findField(QString::fromLatin1(field)));
    }
    // The bill's lines as the grid shows them: article, quantity, sum.
    static QString lines(mrl::ui::DataGrid *g)
    {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList cells;
            for (const char *field : {"NAME_PREDM", "KOLC_PREDM", "SUM_PREDM"})
                cells << g->cellText(g->model()->index(r, columnOf(g, field)));
            out << cells.join(u' ');
        }
        return out.join(" | ");
    }
    // As the grid's editor posts a typed text.
    static bool type(mrl::ui::DataGrid *g, int row, const char *field, const QString &text)
    {
        return g->model()->setData(g->model()->index(row, columnOf(g, field)), text);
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
    EXPECT_TRUE(type(w.LinesGrid(), 1, "KOLC_PREDM", "2,5"));
    EXPECT_FALSE(type(w.LinesGrid(), 0, "KOLC_PREDM", "abc"));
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

// The catalogue beside its group tree: the warehouse's group paths in
// order, each node showing its articles (a quote in a group's name
// included), nothing before a node is chosen in a warehouse without groups;
// the bonus from the goods directory, the other article columns there and
// hidden; the column search; the layout kept in Columns.ini for the next
// editor.
TEST_P(BillWindowsTest, TheCatalogueFollowsItsGroupTreeAndKeepsItsLayout)
{
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, REZ_KOLCH, CENA_ARTIC, CENA_BZNAL, NAL1_ART, NAL2_ART)"
              " VALUES ('A3', :s, 'A3', 5, 10, 10, 20, 0)",
              {{"s", sclad[0]}});
    for (const auto &[article, first, second] : {std::tuple{"A1", "Краски 'Люкс'", "Эмали"}, std::tuple{"A2", "Краски 'Люкс'", "Лаки"},
                                                 std::tuple{"A3", "Клей", ""}})
        db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = :g1, NGROUP_TV2 = :g2 WHERE COD_ARTIC = :a AND ID_SCLAD = :s",
                  {{"g1", QString::fromUtf8(first)}, {"g2", QString::fromUtf8(second)}, {"a", article}, {"s", sclad[0]}});
    db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, S25) VALUES ('A1', '15')");
    QPointer<TNewEditAccount_> w = new TNewEditAccount_(*session, TBillMode::New, 0, "K01");
    w->resize(1200, 900);
    w->show();
    mrl::data::DataSet &goods = w->Goods();
    const auto articles = [&] {
        QStringList shown;
        for (int r = 0; r < goods.rowCount(); ++r)
            shown << goods.rowView(r).value("COD_ARTIC").toString();
        return shown.join(u' ');
    };
    // "Второй" has no groups: its tree has the roots only and the catalogue stays empty.
    EXPECT_EQ(w->GroupTree()->topLevelItemCount(), 3);
    EXPECT_EQ(w->GroupTree()->currentItem(), nullptr);
    EXPECT_EQ(articles(), "");
    w->GroupTree()->setCurrentItem(w->GroupTree()->topLevelItem(0));
    EXPECT_EQ(articles(), "A1 A2 DLV");

    w->Warehouses()->setCurrentIndex(1);
    w->ChangeWarehouse(1);
    QTreeWidgetItem *grouped = w->GroupTree()->topLevelItem(2);
    ASSERT_EQ(grouped->text(0), "Все в группах");
    ASSERT_EQ(grouped->childCount(), 2);
    EXPECT_EQ(grouped->child(0)->text(0), "Клей");
    EXPECT_EQ(grouped->child(1)->text(0), "Краски 'Люкс'");
    ASSERT_EQ(grouped->child(1)->childCount(), 2);
    EXPECT_EQ(grouped->child(1)->child(0)->text(0), "Лаки");
    EXPECT_EQ(w->GroupTree()->currentItem(), grouped->child(0));
    EXPECT_EQ(articles(), "A3");
    const struct {
        QTreeWidgetItem *node;
        const char *shown;
    } nodes[] = {
        {w->GroupTree()->topLevelItem(0), "A1 A2 A3 DLV"}, {w->GroupTree()->topLevelItem(1), "DLV"}, {grouped, "A1 A2 A3"},
        {grouped->child(1), "A1 A2"},                      {grouped->child(1)->child(1), "A1"},   {grouped->child(0), "A3"},
    };
    for (const auto &n : nodes) {
        w->GroupTree()->setCurrentItem(n.node);
        EXPECT_EQ(articles(), n.shown) << n.node->text(0).toStdString();
    }
    // A double click on a catalogue row takes its article.
    w->GroupTree()->setCurrentItem(grouped->child(1)->child(1));
    emit w->Catalogue()->doubleClicked(w->Catalogue()->model()->index(0, 0));
    EXPECT_EQ(lines(w->LinesGrid()), "A1 1 120");

    QStringList titles;
    for (int c = 0; c < w->Catalogue()->model()->columnCount(); ++c)
        titles << w->Catalogue()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"Артикул", "Название", "Цена", "Свободный остаток", "Ед изм", "Примечание", "Бонус", "Группа",
                                   "Подгруппа 1", "Подгруппа 2", "Подгруппа 3", "Подгруппа 4", "Подгруппа 5"}));
    EXPECT_EQ(goods.fieldByName("S25").asString(), "15");
    for (const char *hidden : {"NDS_ARTIC", "VES_EDINIC", "CENA_BZNAL", "OKDP_ARTIC", "NAL1_ART"}) {
        ASSERT_NE(goods.findField(hidden), nullptr) << hidden;
        EXPECT_FALSE(goods.fieldByName(hidden).isVisible()) << hidden;
    }
    emit w->CatalogueSearch()->aboutToShow();
    ASSERT_EQ(w->CatalogueSearch()->actions().size(), titles.size());
    EXPECT_EQ(w->CatalogueSearch()->actions().first()->text(), "< Артикул >");

    // The user's columns: kept over the next warehouse, stored on closing, the next editor's.
    goods.fieldByName("DOP1_ARTIC").setVisible(false);
    w->Catalogue()->setColumnWidth(1, w->Catalogue()->columnWidth(1) + 80);
    const int wide = w->Catalogue()->columnWidth(1);
    answer = QMessageBox::Ok;
    w->Warehouses()->setCurrentIndex(0);
    w->ChangeWarehouse(0);
    EXPECT_EQ(goods.fieldByName("DOP1_ARTIC").isVisible(), false);
    tvrx::TIniSettings(session->Store()).SetSaveDBGridColumn(true);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    const mrl::IniFile columns(tvrx::GridColumnsPath(session->Store()));
    EXPECT_FALSE(columns.readString("TNewEditAccount_", "QNEAGoodsf0", {}).isEmpty());
    TNewEditAccount_ next(*session, TBillMode::New, 0, "K01");
    next.resize(1200, 900);
    next.show();
    EXPECT_FALSE(next.Goods().fieldByName("DOP1_ARTIC").isVisible());
    EXPECT_TRUE(next.Goods().fieldByName("NAME_ARTIC").isVisible());
    EXPECT_NEAR(next.Catalogue()->columnWidth(1), wide, next.Catalogue()->characterWidth());
}

// The lines sort by a title click (the sorted column 16 pixels wider, again
// the other way round), keep their order when a line is added, and a price
// typed into a sorted row goes to that row's line.
TEST_P(BillWindowsTest, TheLinesSortByTitleAndTakeEditsInTheRowShown)
{
    TNewEditAccount_ w(*session, TBillMode::New, 0, "K01");
    w.resize(1200, 900);
    w.show();
    w.Warehouses()->setCurrentIndex(1);
    w.ChangeWarehouse(1);
    for (const char *a : {"A2", "A1", "A1", "A1", "DLV", "DLV"})
        w.AddArticle(a);
    mrl::ui::DataGrid *grid = w.LinesGrid();
    mrl::data::DataSet &rows = w.LineRows();
    ASSERT_EQ(lines(grid), "A2 1 120 | A1 3 360 | DLV 2 240");
    const int sum = columnOf(grid, "SUM_PREDM"), article = columnOf(grid, "NAME_PREDM");
    const int sumWidth = grid->columnWidth(sum), articleWidth = grid->columnWidth(article);
    const struct {
        const char *click;
        const char *shown;
        int sumWider, articleWider;
    } clicks[] = {
        {"SUM_PREDM", "A2 1 120 | DLV 2 240 | A1 3 360", 16, 0},
        {"SUM_PREDM", "A1 3 360 | DLV 2 240 | A2 1 120", 16, 0},
        {"NAME_PREDM", "A1 3 360 | A2 1 120 | DLV 2 240", 0, 16},
        {"NAME_PREDM", "DLV 2 240 | A2 1 120 | A1 3 360", 0, 16},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.click);
        emit grid->horizontalHeader()->sectionClicked(columnOf(grid, c.click));
        EXPECT_EQ(lines(grid), c.shown);
        EXPECT_NEAR(grid->columnWidth(sum), sumWidth + c.sumWider, 1);
        EXPECT_NEAR(grid->columnWidth(article), articleWidth + c.articleWider, 1);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), columnOf(grid, c.click));
    }
    // Article descending: a new line takes its place in that order.
    w.AddArticle("A1");
    EXPECT_EQ(lines(grid), "DLV 2 240 | A2 1 120 | A1 4 480");
    ASSERT_TRUE(type(grid, 1, "cena", "50"));
    EXPECT_EQ(lines(grid), "DLV 2 240 | A2 1 60 | A1 4 480");
    EXPECT_DOUBLE_EQ(w.Bill().Lines()[w.Bill().IndexOfArticle("A2")].price, 50);
    EXPECT_DOUBLE_EQ(w.Bill().Lines()[w.Bill().IndexOfArticle("A1")].price, 100);
    EXPECT_EQ(w.TotalLabel()->text(), "780,00");
    EXPECT_EQ(rows.sort().first().descending, true);
    EXPECT_EQ(told.join(" / ").count("Моя организация"), 1); // only the first warehouse's warning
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
    w.GroupTree()->setCurrentItem(w.GroupTree()->topLevelItem(0));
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
