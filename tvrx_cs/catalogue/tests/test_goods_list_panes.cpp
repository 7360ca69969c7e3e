/*
 * Drives the goods list window the way its user does and checks what the panes around it show:
 * lots, detail tabs, the extra pane and the picture window. The usual path is to move the goods
 * row, switch a pane on through GoodsListPanes or a menu action, and read the pane's data set or
 * grid. The first fixture holds a few known articles, so its tests expect literal values; the
 * second loads the demo company and compares with queries. Configuration, goods taker, mark
 * settings, closed period and grid rules live outside the window, so tests that change them rely
 * on SetUp or on their own last lines to reset them.
 */
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/GoodsListPanes.h"
#include "tvrx_cs/catalogue/GoodsSalesMode.h"
#include "tvrx_cs/catalogue/ProductMarksForm.h"
#include "tvrx_cs/catalogue/SupplierArticlesGrid.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"
#include "tvrx_cs/catalogue/model/SupplierArticles.h"
#include "tvrx_cs/catalogue/SalesSettingsDialog.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"
#include "tvrx_cs/goodscard/model/ChainArticles.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "clientui/RowRules.h"
#include "client/UserCalcFields.h"
#include "tvrx_cs/catalogue/GoodsRowColours.h"
#include "clientui/MessageDlg.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Fixture over a small set of articles on two warehouses, main and shop. The tests rely on its
// layout: A1 lies on both warehouses, A2 and C1 on the main one.
class GoodsListPanesTest : public marel::testing::CompanyDbTest {
protected:
    // Data and configuration are written before the window is made, since it reads its goods at
    // once. The returned ids are kept because warehouse numbers are given by the fixture and must
    // not be written as literals in the tests.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        ids = goodstest::fillGoodsFixture(db());
        // The single lot the lots tests count on. Its balance of 10 satisfies the rule "OSTATOK >
        // 5" and gives 20 in the doubled user field; changing it changes both results.
        goodstest::insertInto(db(), "SCL_SROK", {{"ARTICUL", QStringLiteral("A1")}, {"ID_SCLAD", ids.main},
                                                 {"PARTIA", QStringLiteral("L1")}, {"OSTATOK", 10.0}});
        Config().warehouseIds = {QString::number(ids.main), QString::number(ids.shop)};
        Config().allWarehouses = false;
        Config().clientFolder = folder.path();
        InitDatabasePool(2, db());
        // Grid layouts in the database's table.
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        // Answers Ok to whatever is asked and keeps the text, so no box stops the run. A test that
        // needs another answer installs its own responder; TearDown removes either one, as both
        // hold a pointer to this fixture.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // The request is reached through a global accessor, so it is emptied before the window
        // opens to keep one test's request out of the next.
        GoodsRequest() = {};
        form = new TForm202(db());
        form->show();
        ASSERT_TRUE(form->table().dataSet().isActive());
        panes = form->panes();
    }
    void TearDown() override
    {
        // The panes pointer was got from the window and is dead after this line. Pool and
        // responder are released afterwards, as the window may still need them while it closes.
        delete form;
        FreeDatabasePool();
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    // Looks up by code and warehouse together, since the code alone would stop at whichever
    // warehouse comes first. The ASSERT leaves only this helper: the calling test goes on after a
    // failed lookup, with the failure recorded.
    void goTo(const char *code, int warehouse)
    {
        ASSERT_TRUE(form->table().dataSet().locate(QStringLiteral("COD_ARTIC;ID_SCLAD"),
                                                   QVariantList{QString::fromLatin1(code), warehouse}));
    }

    TClientSession session;
    // Refers to session, so the two members must keep this order of declaration.
    TCurrentSessionScope currentSession{session};
    goodstest::GoodsFixtureIds ids;
    QStringList messages;
    QTemporaryDir folder;
    TForm202 *form = nullptr;
    GoodsListPanes *panes = nullptr;
};

// The lots are read again on each move of the goods row, so a failure would otherwise come up on
// each move as well. The test separates two outcomes: an article without lots leaves an open,
// empty data set, and a failed reading closes the data set and puts the reason into a label.
TEST_P(GoodsListPanesTest, LotsFollowTheGoodsRowAndSayWhyTheyAreMissing)
{
    goTo("A1", ids.main);
    panes->showLots(true);
    EXPECT_TRUE(panes->lotsGrid()->isVisibleTo(form));
    ASSERT_TRUE(panes->lots().dataSet().isActive());
    EXPECT_EQ(panes->lots().dataSet().rowCount(), 1);
    goTo("A2", ids.main);
    EXPECT_EQ(panes->lots().dataSet().rowCount(), 0) << "A2 has no lots";
    // The table is dropped while A2 is current; the move back to A1 is what makes the pane read
    // again and fail.
    db().exec(QStringLiteral("DROP TABLE SCL_SROK"));
    goTo("A1", ids.main);
    EXPECT_FALSE(panes->lots().dataSet().isActive());
    EXPECT_TRUE(panes->lotsMessage()->isVisibleTo(form));
    EXPECT_TRUE(panes->lotsMessage()->text().startsWith(QStringLiteral("Партии товара не прочитаны:")));
    EXPECT_TRUE(messages.isEmpty()) << "no box for every row";
}

// Both user fields and both colouring rules are made in pairs, one for the lots and one for the
// goods, with the same formula or condition. A mix-up between the two grids therefore shows as the
// wrong field or the wrong colour, not as nothing at all.
TEST_P(GoodsListPanesTest, LotsGridTakesTheLotsColouringRulesAndUserFields)
{
    // A user field of the lots, and one of the goods that the lots must not get.
    for (const char *code : {"СП", "СТ"})
        db().exec(QStringLiteral("INSERT INTO scl_ConfigCalc (cc_ReestrType, cc_DisplayLabel, cc_TypeField, cc_SizeField,"
                                 " cc_DisplaySize, cc_Formula) VALUES (:c, :c, 'ftFloat', 0, 10, '=OSTATOK * 2')"),
                  {{"c", QString::fromUtf8(code)}});
    // The id is needed because UserCalcFieldName builds the field's name in the data set from it.
    const int lotsField = db().scalar(QStringLiteral("SELECT cc_id FROM scl_ConfigCalc WHERE cc_ReestrType = :c"),
                                      {{"c", QStringLiteral("СП")}}).toInt();
    const int goodsField = db().scalar(QStringLiteral("SELECT cc_id FROM scl_ConfigCalc WHERE cc_ReestrType = :c"),
                                       {{"c", QStringLiteral("СТ")}}).toInt();
    // The window reads the definitions when it is made.
    delete form;
    form = new TForm202(db());
    form->show();
    // The former pointer belonged to the deleted window and has to be fetched anew.
    panes = form->panes();

    // A common rule of the lots and one of the goods on the same condition.
    for (const char *grid : {"Партии товара", "Справочника товаров"})
        db().exec(QStringLiteral("INSERT INTO SCL_DRAW (T_NAME, T_USER, NN, DESCR, D_FIELD, C_COND, F_STYLE, BACKG_COL,"
                                 " ACT) VALUES (:g, '', 0, :d, '', 'OSTATOK > 5', 0, :b, 1)"),
                  {{"g", QString::fromUtf8(grid)}, {"d", QString::fromUtf8(grid)},
                   {"b", QString::fromUtf8(grid).startsWith(u'П') ? 0x0000FF : 0x00FF00}});
    // The rules were just inserted by plain SQL, so what is already held of them is dropped before
    // the lots are shown.
    ForgetGridRules();
    goTo("A1", ids.main);
    panes->showLots(true);
    ASSERT_EQ(panes->lots().dataSet().rowCount(), 1);
    auto *delegate = dynamic_cast<TRowRulesDelegate *>(panes->lotsGrid()->itemDelegate());
    ASSERT_TRUE(delegate) << "the lots grid draws through the rules";
    EXPECT_EQ(delegate->rules()->gridName(), LotsRuleGrid);
    QFont font;
    QColor text = Qt::black, back = Qt::white;
    EXPECT_TRUE(delegate->rules()->Apply(0, QStringLiteral("PARTIA"), false, font, text, back));
    // The stored colour has red in its low byte: 0x0000FF of the lots rule becomes QColor(255, 0,
    // 0). The goods rule's 0x00FF00 would have given green.
    EXPECT_EQ(back, QColor(255, 0, 0)) << "the lots' own rule, not the goods rule";
    mrl::data::DataSet &lots = panes->lots().dataSet();
    EXPECT_EQ(lots.findField(UserCalcFieldName(goodsField)), nullptr);
    mrl::data::Field *twice = lots.findField(UserCalcFieldName(lotsField));
    ASSERT_TRUE(twice) << "the lots' user field";
    EXPECT_FALSE(twice->isVisible()) << "made hidden";
    // Changed from the hidden state the field starts in, so that the check after the reading
    // proves the visibility was carried over and not just set by default.
    twice->setVisible(true);
    panes->reopenLots();
    // Looked up again because reading the lots anew may replace the field objects, which would
    // leave the old pointer dangling.
    twice = lots.findField(UserCalcFieldName(lotsField));
    ASSERT_TRUE(twice) << "kept when the lots are read again";
    EXPECT_TRUE(twice->isVisible());
    lots.setCurrentRow(0);
    // The lot's balance of 10 put through the formula =OSTATOK * 2.
    EXPECT_DOUBLE_EQ(twice->value().toDouble(), 20.0);
    db().exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = 3"));
    panes->reopenLots();
    // With the balance now 3 the condition "> 5" fails. The new pass is started before asking, so
    // that row 0 is judged on the fresh value and not on the result of the earlier call.
    delegate->rules()->NewPass();
    ASSERT_EQ(panes->lots().dataSet().rowCount(), 1);
    back = Qt::white;
    EXPECT_FALSE(delegate->rules()->Apply(0, QStringLiteral("PARTIA"), false, font, text, back));
    // The rules belong to this test's database, so they are dropped again before another test asks
    // for some.
    ForgetGridRules();
}

// Checks tab 0, the same article on other warehouses, and tab 4, the parts of a kit, and then that
// a tab keeps its own column layout.
TEST_P(GoodsListPanesTest, OtherWarehousesAndKitTabs)
{
    // Makes C1 a kit that takes 3 pieces of A2, both on the main warehouse, so the kit tab has
    // exactly one row to show.
    goodstest::insertInto(db(), "SCL_ARTC_PARTS",
                          {{"COD_ARTIC_MAIN", QStringLiteral("C1")}, {"ID_SCLAD_MAIN", ids.main},
                           {"NUM_SPEC", QStringLiteral("1")}, {"COD_ARTIC", QStringLiteral("A2")},
                           {"ID_SCLAD", ids.main}, {"KOLCH", 3.0}, {"IS_OPTION", false}});
    goTo("A1", ids.main);
    panes->showDetail(true);
    ASSERT_TRUE(panes->detail().isActive()) << messages.join("; ").toStdString();
    ASSERT_EQ(panes->detail().rowCount(), 1);
    // The row's own warehouse is left out: from A1 on main only the shop row remains.
    EXPECT_EQ(panes->detail().fieldByName("ID_SCLAD").asInteger(), ids.shop);
    // The goods grid shows the sum before its query is built again, and only then is the kit tab
    // opened. The 60 expected there belongs to A2's own row; the 3 pieces in the kit play no part
    // in it.
    form->table().dataSet().fieldByName("SUMMA").setVisible(true);
    form->BuildGoodsQuery();
    goTo("C1", ids.main);
    panes->setDetailTab(4); // "Состав"
    ASSERT_EQ(panes->detail().rowCount(), 1);
    EXPECT_EQ(panes->detail().fieldByName("COD_ARTIC").asString(), QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(panes->detail().fieldByName("SUMMA").asFloat(), 60) << "the part's own price and stock";
    EXPECT_EQ(panes->detail().fieldByName("KOLCH").displayLabel(), QStringLiteral("Кол. в изд."));
    // Hiding the column, leaving the tab and coming back makes the layout travel through storage.
    // This depends on "usesqltable", which SetUp switches on.
    panes->detail().fieldByName("KOLCH").setVisible(false);
    panes->setDetailTab(0);
    panes->setDetailTab(4);
    EXPECT_FALSE(panes->detail().fieldByName("KOLCH").isVisible()) << "the tab's own layout came back";
    EXPECT_EQ(panes->detailGrid()->actions().size(), 1) << "\"Поиск\" on the detail grid";
}

// The kinds of the extra pane differ in what they need: some read the supplier order tables,
// others don't. A missing module must close the pane with one message and leave the independent
// kinds usable.
TEST_P(GoodsListPanesTest, SupplierOrderKindsNeedTheOrderTables)
{
    goTo("A1", ids.main);
    panes->showExtraPane(ExtraOverallOrder);
    EXPECT_EQ(panes->extraKind(), ExtraOverallOrder);
    EXPECT_TRUE(panes->extra().isActive());
    // Back to no kind first, so that the refused request below starts from a closed pane.
    panes->showExtraPane(ExtraNone);
    // PostgreSQL refuses to drop a table that other objects depend on unless CASCADE is given; the
    // other engine gets the plain statement.
    db().exec(isPostgres() ? QStringLiteral("DROP TABLE scm_waybill CASCADE") : QStringLiteral("DROP TABLE scm_waybill"));
    panes->showExtraPane(ExtraPlannedIncome);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Отсутствует модуль \"Заказ-Поставка\"")});
    // The refused kind isn't remembered, so the pane doesn't claim to show something it could not
    // read.
    EXPECT_EQ(panes->extraKind(), ExtraNone);
    panes->showExtraPane(ExtraPrices);
    EXPECT_TRUE(panes->extra().isActive()) << "the other kinds still work";
}

// The picture is found by article code, so A1.jpg in the configured folder belongs to A1, and A2,
// which has no file, gets the "no picture" title. The window's title names the current goods,
// which makes it the simplest proof that the window followed the row.
TEST_P(GoodsListPanesTest, PictureFollowsTheRowFromItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QDir(dir.path()).filePath(QStringLiteral("A1.jpg"))));
    TSaveConfig jpg = TSaveConfig::Create(DestWorkstation, QStringLiteral("Jpg_Tovar"));
    jpg.WriteString(QStringLiteral("JpgPath"), dir.path());
    // The folder was written to the settings after the window had opened, so the panes are told to
    // read them again. The same is done after the next change of JpgPath.
    panes->restoreSettings();
    goTo("A1", ids.main);
    panes->showImageWindow(true);
    ASSERT_TRUE(panes->imageWindow());
    EXPECT_EQ(panes->imageWindow()->windowTitle(), QStringLiteral("Товар - Сахар(A1)"));
    EXPECT_FALSE(panes->imageLabel()->pixmap().isNull());
    goTo("A2", ids.main);
    EXPECT_EQ(panes->imageWindow()->windowTitle(), QStringLiteral("Нет картинки"));
    jpg.WriteString(QStringLiteral("JpgPath"), QString());
    panes->restoreSettings();
    goTo("A1", ids.main);
    EXPECT_EQ(panes->imageWindow()->windowTitle(), QStringLiteral("Нет картинки"));
    EXPECT_TRUE(panes->imageLabel()->text().contains(QStringLiteral("JpgPath"))) << "the label says what is missing";
    panes->showImageWindow(false);
    // Hiding removes the window altogether: the accessor gives null, not a hidden window.
    EXPECT_FALSE(panes->imageWindow());
}

// Plays the document that called up the goods list. Its organisation must equal BRIEFORG and
// ORG_PREDM of the inserted sale, or the sales book finds nothing.
struct SalesCaller : IGoodsTaker {
    void AddContentsByNumber(const mrl::data::DataSet &) override {}
    QString SalesOrganisation() const override { return QStringLiteral("ГАСТРОНМ"); }
};

// Enters the sales book, checks its period columns, opens the invoices behind one of them and
// leaves again. The command is switched by a second trigger of the same action.
TEST_P(GoodsListPanesTest, SalesModeShowsTheGoodsSoldWithTheirPeriods)
{
    const QDate today = QDate::currentDate();
    // Invoice head and its line, joined by UNICUM_NUM 1: four pieces of A1 sold today from the
    // main warehouse. This is the one sale in the book, so the expected numbers follow from it.
    goodstest::insertInto(db(), "SCL_NAKL", {{"UNICUM_NUM", 1}, {"TYPE_DOC", QStringLiteral("Р")},
                                             {"BRIEFORG", QStringLiteral("ГАСТРОНМ")}, {"DATE_P_POR", today.startOfDay()}});
    goodstest::insertInto(db(), "SCL_MOVE", {{"UNICUM_NUM", 1}, {"NAME_PREDM", QStringLiteral("A1")}, {"ID_SCLAD", ids.main},
                                             {"TYPDOCM_PR", QStringLiteral("Р")}, {"ORG_PREDM", QStringLiteral("ГАСТРОНМ")},
                                             {"KOLC_PREDM", 4.0}, {"DATE_PREDM", today.startOfDay()}});
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("STOrg"));
    cfg.WriteString(QStringLiteral("OtbMode"), QStringLiteral("2"));
    cfg.WriteString(QStringLiteral("GrpMode"), QStringLiteral("3"));
    SalesCaller caller;
    // Set before Activated(), after which the sales command is expected to be visible. The window
    // gets a bare pointer to a local object, hence the reset at the end of the test.
    SetGoodsTaker(&caller);
    form->Activated();
    QAction *sales = form->command(QStringLiteral("NSales"));
    ASSERT_TRUE(sales->isVisible());
    ASSERT_FALSE(sales->isChecked());
    sales->trigger();
    auto &ds = form->table().dataSet();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Продажи"));
    // The sale was made from the main warehouse, but the book picks by article, so the shop's row
    // of A1 is listed as well.
    ASSERT_EQ(ds.rowCount(), 2) << "A1 only, on both warehouses";
    EXPECT_EQ(ds.fieldByName("P1").displayLabel(), QStringLiteral("Продажа 1"));
    EXPECT_DOUBLE_EQ(ds.fieldByName("P1").asFloat(), 4);
    // One sale of 4 pieces averages to 4, the same number as in the first column; the captions
    // tell the two apart.
    EXPECT_DOUBLE_EQ(ds.fieldByName("P2").asFloat(), 4) << "the average";
    EXPECT_EQ(ds.fieldByName("P2").displayLabel(), QStringLiteral("Среднее"));
    QString shown;
    // Takes the place of the dialog's own event loop, which would wait for a user. It notes the
    // title and row count and closes with Rejected; a missing grid or data set would give -1 and
    // fail the comparison. The former runner is kept and put back right after the call.
    const TModalRunner before = SetModalRunner([&shown](QDialog &dialog) {
        auto *grid = dialog.findChild<mrl::ui::DataGrid *>(QStringLiteral("DBGrid1"));
        shown = dialog.windowTitle() + " " + QString::number(grid && grid->dataSet() ? grid->dataSet()->rowCount() : -1);
        return int(QDialog::Rejected);
    });
    ShowSalesInvoices(db(), form->table().salesHistory(), -1001, QStringLiteral("ГАСТРОНМ"));
    SetModalRunner(before);
    EXPECT_EQ(shown, QStringLiteral("Накладные 1")) << "the sale behind the first column";
    sales->trigger();
    // Checked with findField, which gives null for an absent field.
    EXPECT_FALSE(ds.findField("P1")) << "leaving the mode removes the columns";
    EXPECT_GT(ds.rowCount(), 1);
    // The caller is a local variable, so the global pointer to it is cleared before it goes out of
    // scope.
    SetGoodsTaker(nullptr);
}

// The dialog edits the settings object it was given. OK changes just that object, while save()
// also writes it to the configuration, and the test follows one object through both ways.
TEST_P(GoodsListPanesTest, SalesSettingsDialogKeepsItsChoices)
{
    installLogins();
    // A fixed day keeps the default period independent of when the test runs.
    SalesSettings settings = DefaultSalesSettings(QDate(2026, 3, 20));
    {
        TFormSTOrgSet dialog(db(), settings);
        dialog.lastSales()->setChecked(true);
        dialog.inRange()->setChecked(true);
        // Ticked a moment ago and cleared by choosing the range.
        EXPECT_FALSE(dialog.lastSales()->isChecked()) << "the choices exclude each other";
        dialog.grouping(2)->setChecked(true);
        dialog.toSet()->setChecked(false);
        dialog.accept();
    }
    EXPECT_EQ(settings.selection, 1);
    EXPECT_EQ(settings.grouping, 2);
    // Without the tick for the end date the date becomes invalid, and an invalid QDate is how the
    // settings express a period with no end.
    EXPECT_FALSE(settings.to.isValid()) << "an open end";
    EXPECT_EQ(ReadUserConfig(db(), QStringLiteral("STOrg")), QString()) << "OK keeps them for the run only";
    TFormSTOrgSet dialog(db(), settings);
    dialog.lastSales()->setChecked(true);
    dialog.lastCount()->setValue(7);
    // Asks its question first; the fixture's Ok lets it go on. It then updates the settings
    // object, which is why the stored text can be compared with SalesSettingsText of that same
    // object. The count of 7 is read back from the workstation's own section.
    dialog.save();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Сохранить для всех пользователей?")});
    EXPECT_EQ(ReadUserConfig(db(), QStringLiteral("STOrg")), SalesSettingsText(settings));
    EXPECT_EQ(settings.selection, 2);
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, QStringLiteral("STOrg")).ReadInteger(QStringLiteral("NumSales"), 0), 7);
    // Closes the period up to 30 days past the stored start, so that start now lies inside it. The
    // new dialog must then offer the closing day instead of the stored one.
    ClosedPeriodDate() = settings.from.addDays(30);
    TFormSTOrgSet closed(db(), settings);
    EXPECT_EQ(closed.from()->date(), settings.from.addDays(30)) << "a from date in the closed period shows its end";
    // The date is global; an invalid one lifts the closed period for the tests that follow.
    ClosedPeriodDate() = QDate();
}

// Covers the tabs fed by marks: attention goods, which don't depend on the current row, and
// groups, which show the fellow members of the row's article. It also checks when a tab is read
// again and which warehouses it takes in.
TEST_P(GoodsListPanesTest, MarkTabsListTheMarkedGoods)
{
    // The mark type is created under a name of its own, and that name is expected as the caption
    // of tab 1. The other captions stay at their usual texts.
    EnsureMarkType(db(), MarkKind::Attention, QStringLiteral("Срочно в продажу"));
    SetAttentionMark(db(), {QStringLiteral("C1")}, true, QStringLiteral("sa"));
    ApplyMarkGroup(db(), MarkKind::Substitutes, QStringLiteral("Сыпучие"), {QStringLiteral("A1"), QStringLiteral("A2")},
                   QStringLiteral("A1"), true);
    delete form;
    form = new TForm202(db()); // the tabs are named when the list first reads its goods
    form->show();
    panes = form->panes();
    QTabBar *tabs = panes->detailTabs();
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Срочно в продажу"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Товары-заменители"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Однотипные товары"));
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("Состав"));

    // Gives "code/warehouse" for each row in the tab's order, so sorting is checked too. A data
    // set that isn't open yields "closed", which keeps a failed reading from passing as a tab with
    // no rows.
    auto codes = [this] {
        QStringList list;
        auto &d = panes->detail();
        if (!d.isActive())
            return QStringList{QStringLiteral("closed")};
        for (d.first(); !d.eof(); d.next())
            list << d.fieldByName("COD_ARTIC").asString() + u'/' + QString::number(d.fieldByName("ID_SCLAD").asInteger());
        return list;
    };
    const QString main = QString::number(ids.main), shop = QString::number(ids.shop);
    goTo("A1", ids.main);
    panes->showDetail(true);
    struct Case {
        const char *what;
        int tab;
        const char *row;
        QStringList expected;
    };
    // A group never lists the row's own article, not even from another warehouse: from A1 only A2
    // on main is left, though A1 also lies in the shop. Seen from A2, both rows of A1 appear.
    const Case cases[] = {
        {"attention goods", 1, "A1", {"C1/" + main}},
        {"attention goods whatever the row", 1, "A2", {"C1/" + main}},
        {"the other members of the row's group", 2, "A1", {"A2/" + main}},
        {"the group seen from its other member", 2, "A2", {"A1/" + main, "A1/" + shop}},
        {"an article of no group", 2, "C1", {}},
        {"no same-type group", 3, "A1", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The tab is chosen before the row is moved, so cases with a new row check that an open
        // tab follows the goods grid.
        panes->setDetailTab(c.tab);
        goTo(c.row, ids.main);
        EXPECT_EQ(codes(), c.expected);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    panes->setDetailTab(1);
    // The mark is written straight to the database while the tab is open, so the tab can't know of
    // it until the goods are read again. Sorted by code, B1 then stands before C1.
    SetAttentionMark(db(), {QStringLiteral("B1")}, true, QStringLiteral("sa"));
    form->LocateGoods(QStringLiteral("A1"), ids.main); // as after "Отметки менеджера"
    EXPECT_EQ(codes(), QStringList({"B1/" + main, "C1/" + main})) << "the goods list read anew reads the tab too";

    // Only the chosen warehouses, unless the tab's bit asks for all the user's.
    Config().warehouseIds = {QString::number(ids.shop)};
    form->BuildGoodsQuery();
    panes->setDetailTab(2);
    goTo("A1", ids.shop);
    // Leaving the tab and coming back makes it read under the narrowed choice of warehouses.
    panes->setDetailTab(0);
    panes->setDetailTab(2);
    EXPECT_EQ(codes(), QStringList()) << "A2 lies on the main warehouse only";
    // One bit per tab: 4 is binary 100, bit 2, and so speaks for tab 2 alone. With it set, A2 on
    // the main warehouse is listed although only the shop is chosen.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("SpravTovar:common")).WriteInteger(QStringLiteral("STMarksShowAllScl"), 4);
    panes->restoreSettings();
    panes->showDetail(true);
    panes->setDetailTab(2);
    EXPECT_EQ(codes(), QStringList{"A2/" + main});
}

// Plays an incoming document. The supplier is a plain field, so the test can start without one and
// fill it in between two uses of the same command.
struct IncomingCaller : IGoodsTaker {
    void AddContentsByNumber(const mrl::data::DataSet &) override {}
    QString IncomingOrganisation() const override { return supplier; }
    QString supplier;
};

// Supplier articles have a grid of their own that takes the place of the common extra grid. The
// test covers reading for the row, adding through the menu action, the refusal without a supplier
// and the refusal without the right to write.
TEST_P(GoodsListPanesTest, SupplierArticlesPaneFollowsTheGoodsRow)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОСТ', 'Поставщик 1'), ('ОПТ', 'Оптовик')");
    SupplierArticle a = NewSupplierArticle(QStringLiteral("A1"), 1);
    a.supplier = QStringLiteral("ПОСТ");
    a.supplierArticle = QStringLiteral("S-100");
    InsertSupplierArticle(db(), a);
    goTo("A1", ids.main);
    panes->showExtraPane(ExtraSupplierArticles);
    TSupplierArticlesGrid *grid = panes->supplierGrid();
    ASSERT_TRUE(grid->isVisibleTo(form));
    EXPECT_FALSE(panes->extraGrid()->isVisibleTo(form));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("S-100"));
    // The stored link holds the partner's short code ПОСТ; the full name comes from _PARTNER,
    // which is why the partners are inserted first.
    EXPECT_EQ(grid->rows().value(0).supplierName, QStringLiteral("Поставщик 1"));
    goTo("A2", ids.main);
    EXPECT_EQ(grid->rowCount(), 0);

    QAction *add = grid->findChild<QAction *>(QStringLiteral("NAnalogAdd"));
    ASSERT_TRUE(add);
    IncomingCaller caller;
    SetGoodsTaker(&caller);
    add->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Не указан поставщик")});
    // The one row counted is the S-100 link of A1 made at the start.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM scm_artcmap")).toInt(), 1) << "nothing written";
    // The same action now works, as the organisation is asked for at each trigger. The new link
    // belongs to A2, the current row, whose list was empty.
    caller.supplier = QStringLiteral("ОПТ");
    add->trigger();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->rows().value(0).supplier, QStringLiteral("ОПТ"));

    // Refuses a single right and allows the rest, so whatever changes below comes from
    // "WriteArtPost".
    struct NoWriteArtPost : IStartupSteps {
        bool IsFunctionAllowed(const QString &code) override { return code != "WriteArtPost"; }
    };
    SetStartupSteps(std::make_unique<NoWriteArtPost>());
    // The pane is shown again so that the grid takes up the changed right; its edit triggers are
    // checked next.
    panes->showExtraPane(ExtraSupplierArticles);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    add->trigger();
    EXPECT_EQ(grid->rowCount(), 1) << "no new row without the right";
    // The steps object was handed over by unique_ptr; passing null takes the restriction away from
    // later tests.
    SetStartupSteps(nullptr);
    SetGoodsTaker(nullptr);

    panes->showExtraPane(ExtraPrices);
    EXPECT_FALSE(grid->isVisibleTo(form));
    EXPECT_TRUE(panes->extraGrid()->isVisibleTo(form));
}

// Works through the window's context menu by object names and captions: which items exist, what
// they switch, and how ticks and captions are brought up to date when the menu opens. The menu
// itself is never shown.
TEST_P(GoodsListPanesTest, FormMenuShowsAndTogglesThePanes)
{
    QMenu *menu = form->findChild<QMenu *>(QStringLiteral("PopupMenuForm"));
    ASSERT_TRUE(menu);
    // Looks among the menu's child objects first and then among its listed actions, because an
    // action can be listed in a menu that isn't its parent. An unknown name gives null, so it is
    // used for names already known to be there.
    auto item = [menu](const char *name) {
        for (QAction *a : menu->findChildren<QAction *>())
            if (a->objectName() == QLatin1String(name))
                return a;
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    QStringList inMenu;
    for (QAction *a : menu->actions())
        inMenu << a->objectName();
    for (const char *name : {"NShowParty", "NParty0", "NOthScl", "NDop", "NShowImage", "NSales"})
        EXPECT_TRUE(inMenu.contains(QLatin1String(name))) << name;
    // The submenu of column choosers is found by its caption. Its actions are searched apart from
    // the main menu's by the helper below.
    QMenu *columns = nullptr;
    for (QAction *a : menu->actions())
        if (a->menu() && a->text() == QStringLiteral("Настройка видимых колонок"))
            columns = a->menu();
    ASSERT_TRUE(columns);
    auto chooser = [columns](const char *name) {
        for (QAction *a : columns->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    for (const char *name : {"NColumnsGoods", "NColumnsParty", "NColumnsOthScl", "NColumnsDop", "NColumnsSales"})
        ASSERT_TRUE(chooser(name)) << name;
    // No goods taker is set here, so there is no organisation whose sales could be shown; the
    // action must untick itself and the window keep its usual title.
    item("NSales")->trigger();
    EXPECT_FALSE(item("NSales")->isChecked()) << "no sales book without the document's organisation";
    EXPECT_EQ(form->windowTitle().left(6), QStringLiteral("Товары"));

    goTo("A1", ids.main);
    item("NShowParty")->trigger();
    EXPECT_TRUE(panes->lotsGrid()->isVisibleTo(form));
    item("NOthScl")->trigger();
    EXPECT_TRUE(panes->detailGrid()->isVisibleTo(form));
    panes->showExtraPane(ExtraBarCodes);
    // Ticks and captions are refreshed on this signal. It is emitted by hand since the menu isn't
    // opened; without it the checks below would see the state from before the panes changed.
    emit menu->aboutToShow();
    EXPECT_TRUE(item("NShowParty")->isChecked());
    EXPECT_TRUE(item("NOthScl")->isChecked());
    EXPECT_TRUE(item("NDop")->isChecked());
    EXPECT_EQ(chooser("NColumnsParty")->text(), QStringLiteral("Партии"));
    // The chooser is named after what its pane shows at the moment: tab 0 gives the goods on other
    // warehouses, and the extra pane's caption follows its kind, here the bar codes.
    EXPECT_EQ(chooser("NColumnsOthScl")->text(), QStringLiteral("Товары на других складах"));
    EXPECT_TRUE(chooser("NColumnsDop")->isVisible());
    EXPECT_EQ(chooser("NColumnsDop")->text(), QStringLiteral("Штрих-коды"));

    // The same items switch the panes off again. When lots, detail and extra pane are all closed,
    // the area that holds them disappears too, and so does the column chooser of the extra pane.
    item("NShowParty")->trigger();
    item("NOthScl")->trigger();
    panes->showExtraPane(ExtraNone);
    emit menu->aboutToShow();
    EXPECT_FALSE(panes->lotsGrid()->isVisibleTo(form));
    EXPECT_FALSE(panes->isVisibleTo(form)) << "no pane left";
    EXPECT_FALSE(item("NShowParty")->isChecked());
    EXPECT_FALSE(item("NDop")->isChecked());
    EXPECT_FALSE(chooser("NColumnsDop")->isVisible());

    // Without "SvParty0" the zero lots are a submenu of the actual and the free balance.
    EXPECT_TRUE(item("NParty0")->isVisible());
    TSaveConfig::Create(DestWorkstation, QStringLiteral("SpravTovar:common")).WriteBool(QStringLiteral("SvParty0"), false);
    // The setting decides between one item and a submenu for the same choice, and it takes effect
    // once the panes have read it and the menu is about to open.
    panes->restoreSettings();
    emit menu->aboutToShow();
    EXPECT_FALSE(item("NParty0")->isVisible());
    QMenu *zero = menu->findChild<QMenu *>(QStringLiteral("NParty0Menu"));
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->menuAction()->isVisible());
    // The hidden item still carries the state of the setting, which is how the test can see that
    // the submenu's first entry changes the same value.
    EXPECT_TRUE(item("NParty0")->isChecked());
    zero->actions().value(0)->trigger(); // "Не показывать с нулевым фактическим"
    emit menu->aboutToShow();
    EXPECT_FALSE(item("NParty0")->isChecked()) << "the same setting as the item it stands for";
    EXPECT_TRUE(zero->actions().value(0)->isChecked());
}

// Two mark settings meet here: hidden group members and attention goods added to the sales book.
// The cases show that hiding works in the goods list but not in the book, and that adding works in
// the book but not in the list.
TEST_P(GoodsListPanesTest, SalesBookTakesTheAttentionGoodsAndKeepsHiddenMembers)
{
    const QDate today = QDate::currentDate();
    // One piece of A1 sold today to the caller's organisation; A1 is also a member of the group
    // below, so the book must list an article that the plain list hides.
    goodstest::insertInto(db(), "SCL_NAKL", {{"UNICUM_NUM", 1}, {"TYPE_DOC", QStringLiteral("Р")},
                                             {"BRIEFORG", QStringLiteral("ГАСТРОНМ")}, {"DATE_P_POR", today.startOfDay()}});
    goodstest::insertInto(db(), "SCL_MOVE", {{"UNICUM_NUM", 1}, {"NAME_PREDM", QStringLiteral("A1")}, {"ID_SCLAD", ids.main},
                                             {"TYPDOCM_PR", QStringLiteral("Р")}, {"ORG_PREDM", QStringLiteral("ГАСТРОНМ")},
                                             {"KOLC_PREDM", 1.0}, {"DATE_PREDM", today.startOfDay()}});
    SetAttentionMark(db(), {QStringLiteral("C2")}, true, QStringLiteral("sa"));
    ApplyMarkGroup(db(), MarkKind::Substitutes, QStringLiteral("Сыпучие"), {QStringLiteral("A1"), QStringLiteral("A2")},
                   QStringLiteral("A1"), false);
    SalesCaller caller;
    SetGoodsTaker(&caller);
    form->Activated();
    // A reference to the global settings, changed in place by the cases. The copy on the next line
    // brings them back at the end.
    MarkSettings &marks = CurrentMarkSettings();
    const MarkSettings before = marks;
    marks.hideSubstitutes = true;
    // Codes without repeats and sorted, so neither the number of warehouses nor the grid's order
    // matters to the comparison.
    auto codes = [this] {
        QStringList list;
        auto &ds = form->table().dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            list << ds.fieldByName("COD_ARTIC").asString();
        list.removeDuplicates();
        list.sort();
        return list;
    };
    struct Case {
        const char *what;
        bool sales, addAttention;
        QStringList expected;
    };
    const Case cases[] = {
        {"goods: the group members hidden", false, true, {"B1", "C1", "C2"}},
        {"sales book: what was sold", true, false, {"A1"}},
        {"sales book with the attention goods", true, true, {"A1", "C2"}},
    };
    QAction *sales = form->command(QStringLiteral("NSales"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        marks.addAttentionToSales = c.addAttention;
        // The query has to be built again after the settings change. Switching the mode does that
        // by itself; when a case stays in the same mode, as the first and the last do, it is asked
        // for directly.
        if (sales->isChecked() != c.sales)
            sales->trigger();
        else
            form->BuildGoodsQuery();
        EXPECT_EQ(codes(), c.expected);
    }
    SetGoodsTaker(nullptr);
    marks = before;
}

// A search on the server may replace the rows of the goods list instead of moving within them, so
// the panes must follow by another way than a plain row change.
TEST_P(GoodsListPanesTest, PanesFollowTheRowAServerSearchFinds)
{
    // C1 gets two lots against A1's one, so the count alone tells whose lots are shown.
    goodstest::insertInto(db(), "SCL_SROK", {{"ARTICUL", QStringLiteral("C1")}, {"ID_SCLAD", ids.main},
                                             {"PARTIA", QStringLiteral("K1")}, {"OSTATOK", 1.0}});
    goodstest::insertInto(db(), "SCL_SROK", {{"ARTICUL", QStringLiteral("C1")}, {"ID_SCLAD", ids.main},
                                             {"PARTIA", QStringLiteral("K2")}, {"OSTATOK", 2.0}});
    goTo("A1", ids.main);
    panes->showLots(true);
    ASSERT_EQ(panes->lots().dataSet().rowCount(), 1);
    form->setSearchField(7); // bar code, searched on the server
    form->SearchGoods(QStringLiteral("4600000000035"));
    ASSERT_EQ(form->table().dataSet().fieldByName("COD_ARTIC").asString(), QStringLiteral("C1"));
    EXPECT_EQ(panes->lots().dataSet().rowCount(), 2);
    EXPECT_EQ(panes->lots().dataSet().fieldByName("COD_ARTIC").asString(), QStringLiteral("C1"));
}

// Commands of the window act on the lots grid next to it: the offer to change a lot column depends
// on the selected field, and saving the window's layouts covers the lots as well.
TEST_P(GoodsListPanesTest, LotCommandsReachTheLotsGrid)
{
    goTo("A1", ids.main);
    panes->showLots(true);
    auto &lots = panes->lots().dataSet();
    ASSERT_EQ(lots.rowCount(), 1);
    QAction *change = form->command(QStringLiteral("NChangeLotColumn"));
    struct Case {
        const char *column;
        bool offered;
    };
    for (const Case &c : {Case{"N1", true}, Case{"S50P", true}, Case{"OSTATOK", false}}) {
        SCOPED_TRACE(c.column);
        mrl::data::Field &f = lots.fieldByName(QString::fromLatin1(c.column));
        // The column is made visible and selected first, because the command is prepared for the
        // grid's selected field. OSTATOK, the balance, must not be offered for a change by hand.
        f.setVisible(true);
        panes->lotsGrid()->setSelectedField(&f);
        form->PrepareLotColumnCommand();
        EXPECT_EQ(change->isVisible(), c.offered);
        if (c.offered) {
            EXPECT_EQ(change->text(), QStringLiteral("Изменить поле ") + f.displayLabel());
        }
    }
    // The lot's layout is kept with the goods grid's.
    lots.fieldByName("PARTIA").setVisible(false);
    form->SaveTableLayouts();
    // Shown again after saving, so the hidden state found at the end can only have come from the
    // stored layout "STParty".
    lots.fieldByName("PARTIA").setVisible(true);
    panes->showLots(false);
    panes->showLots(true);
    RestoreGridLayout(&panes->lots().dataSet(), QStringLiteral("STParty"));
    EXPECT_FALSE(panes->lots().dataSet().fieldByName("PARTIA").isVisible());
}

// Kind 9 lists the chain articles linked to the row; Insert links the
// one the chooser gives, a repeat is refused, Ctrl+Del asks and removes.
TEST_P(GoodsListPanesTest, ChainArticlesPaneLinksTheRow)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('СЕТЬ', 'ООО Сеть')");
    // Adds the chain's article through the stored procedure and keeps the id it hands back, which
    // the chooser will return as the user's pick.
    const qint64 chain = mrl::db::callProcedure(db(), "EXT_ART_SAVE",
                                                {{"id_ext", 0}, {"n_user", "СЕТЬ"}, {"EXT_ART", "С-1"}, {"EXT_NAME", "Чай сети"},
                                                 {"EXT_PRICE", 15.5}, {"EXT_FAS", 10.0}})
                             .output("id_ext")
                             .toLongLong();
    // The chooser reads this variable by reference, so the test changes the pick later without
    // installing another chooser. askedFor starts with a text of its own, which shows whether the
    // chooser was called at all.
    qint64 chosen = chain;
    QString askedFor = QStringLiteral("(not asked)");
    SetChainArticleChooser([&](const QString &code, QWidget *) {
        askedFor = code;
        return chosen;
    });
    goTo("A1", ids.main);
    panes->showExtraPane(ExtraChainArticles);
    EXPECT_FALSE(panes->chainGrid()->isHidden());
    EXPECT_TRUE(panes->extraGrid()->isHidden());
    EXPECT_TRUE(panes->chainLinks().links().isEmpty());
    panes->addChainLink();
    EXPECT_EQ(askedFor, "");
    // The same data set serves whichever goods row is current, so this reference stays in use
    // after the moves below.
    mrl::data::SqlDataSet &links = panes->chainLinks().links();
    ASSERT_EQ(links.recordCount(), 1);
    EXPECT_EQ(links.fieldByName("EXT_ART").asString(), "С-1");
    EXPECT_EQ(links.fieldByName("NAME_USER").asString(), "ООО Сеть");
    // The chooser gives the same article again. The refusal is checked by its message here and by
    // the count of one when A1 is visited again.
    panes->addChainLink();
    EXPECT_EQ(messages, QStringList{"Товар уже связан с выбранным товаром торговой сети"});
    // Another row has links of its own.
    goTo("A2", ids.main);
    // The row change is passed on by a direct call, so the links are read for the new row before
    // they are checked.
    panes->goodsRowChanged();
    EXPECT_TRUE(panes->chainLinks().links().isEmpty());
    // An id of 0 means nothing was picked, and no link may be written for A2.
    chosen = 0;
    panes->addChainLink();
    EXPECT_TRUE(panes->chainLinks().links().isEmpty());
    goTo("A1", ids.main);
    panes->goodsRowChanged();
    ASSERT_EQ(links.recordCount(), 1);
    messages.clear();
    // Removing asks before it deletes, so this responder says Yes where the fixture's says Ok.
    SetMessageResponder([this](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::Yes;
    });
    panes->removeChainLink();
    EXPECT_EQ(messages, QStringList{"Удалить запись ?"});
    EXPECT_TRUE(links.isEmpty());
    // Looks into the table itself, as an empty list in the pane would not prove that the link was
    // deleted.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_EXTART2ARTIC").toInt(), 0);
    // The chooser holds references to local variables and must not outlive them.
    SetChainArticleChooser({});
}

// Supplies the engines as parameters for the tests above; without it none of these TEST_P bodies
// would run.
MAREL_DB_ENGINES(GoodsListPanesTest);

// The goods list's panes over the demo company's marks and supplier articles.
class GoodsListDemoPanesTest : public marel::testing::CompanyDbTest {
protected:
    // Loads the demo company instead of the small fixture. Nothing below can rest on known
    // articles, so expected values are always queried.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        // Lists each warehouse by id, so the tab isn't narrowed and its rows can be compared with
        // a count over SCL_ARTC that has no warehouse condition.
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
        // A list that failed to open ends SetUp here, and the test body is then not run.
        ASSERT_TRUE(form->table().dataSet().isActive());
        panes = form->panes();
    }
    void TearDown() override
    {
        delete form;
        FreeDatabasePool();
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    // First column of each result row as text, in the order of the query. The comparisons depend
    // on that order, so the queries passed in carry an ORDER BY.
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
    TCurrentSessionScope currentSession{session};
    QStringList messages;
    QTemporaryDir folder;
    TForm202 *form = nullptr;
    GoodsListPanes *panes = nullptr;
};

// Checks that the demo data reaches both panes with no message at all. The ASSERTs on the queried
// lists come first: with no marked or supplied article the comparisons would pass without proving
// anything.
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
    // Brings one row per warehouse down to one per article, to match the DISTINCT query. A failure
    // prints the tab's own SQL.
    listed.removeDuplicates();
    EXPECT_EQ(listed, attention) << detail.sql().toStdString();

    const QStringList supplied = column("SELECT DISTINCT pr.pr_articul FROM scm_artcmap m"
                                        " JOIN CRM_PRODUCT pr ON pr.pr_id = m.sam_pr_id ORDER BY pr.pr_articul");
    ASSERT_FALSE(supplied.isEmpty());
    auto &goods = form->table().dataSet();
    // The supplier pane shows the links of the current goods row, so the row is moved to an
    // article known to have some before the pane is opened.
    ASSERT_TRUE(goods.locate(QStringLiteral("COD_ARTIC"), supplied.first()));
    panes->showExtraPane(ExtraSupplierArticles);
    // One row is expected for each link of this article, so the links are counted without
    // DISTINCT.
    const int expected = db().scalar(QStringLiteral("SELECT COUNT(*) FROM scm_artcmap m JOIN CRM_PRODUCT pr"
                                                    " ON pr.pr_id = m.sam_pr_id WHERE pr.pr_articul = :a"),
                                     {{QStringLiteral("a"), supplied.first()}})
                             .toInt();
    EXPECT_GT(expected, 0);
    EXPECT_EQ(panes->supplierGrid()->rowCount(), expected);
    EXPECT_FALSE(panes->supplierGrid()->item(0, 0)->text().isEmpty()) << "the supplier's own article";
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

// A layout that can't be stored or read is a lesser trouble than a tab that won't open: the change
// of tab must go through and the failure must still be told.
TEST_P(GoodsListDemoPanesTest, TabChangesWhenItsLayoutCannotBeKept)
{
    // Without the layout table every layout fails; the tab still shows its own rows.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), false);
    panes->showDetail(true);
    panes->setDetailTab(1);
    // Starts from SCL_ARTC, so the number is of article and warehouse rows, as in the tab. A join
    // to the properties could count a row twice; EXISTS can't.
    const int attention = db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC a WHERE EXISTS (SELECT 1 FROM"
                                                     " ArtcPropValues v WHERE v.COD_ARTIC = a.COD_ARTIC AND v.PropCode = 1048576)"))
                              .toInt();
    ASSERT_TRUE(panes->detail().isActive());
    EXPECT_EQ(panes->detail().rowCount(), attention);
    EXPECT_FALSE(messages.isEmpty()) << "the failing layout is reported";
}

MAREL_DB_ENGINES(GoodsListDemoPanesTest);

} // namespace
