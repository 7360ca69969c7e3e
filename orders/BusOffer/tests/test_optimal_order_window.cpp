// "Расчет величины оптимального заказа" as the user meets it: no warehouse
// and a minimum that is no number are said and nothing is calculated; a
// calculation fills the products and the current one's offers with the
// status line, the drafts follow a changed currency and save once.

#include "orders/BusOffer/OptimalOrderWindow.h"
#include "orders/frame/ColumnsSetup.h"

#include "client/IniStorage.h"
#include "client/ConfigType.h"
#include "clientui/FieldSearch.h"
#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "platform/office/SheetReader.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/OwnAppData.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolBar>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Runs the window against a seeded company database and reads the results back through its grids,
// the settings store and SQL. Each test builds TZakazTalvon on the fixture's database, drives its
// controls as a user would, and compares the texts of message boxes, which the fixture collects in
// boxes instead of showing. Tests about remembered settings open a second window or dialog on the
// same TValueStore after the first has gone. SetUp supplies the stock, offers and exchange rate
// behind the expected figures, so a change to a seeded number changes expectations in several
// tests.
class OptimalOrderWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        // The new warehouse's id is bound to each stock row below, so the stock belongs to a
        // warehouse the calculation can choose.
        const int main = insertWarehouse("Главный");
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'Л-1', 'Лампа настольная'), (2, 'Ш-2', 'Шнур 2 м'),"
                  " (3, 'В-3', 'Выключатель')");
        // The shortage is the minimum less the stock: Л-1 lacks 10 - 2 = 8, Ш-2 lacks 6 - 1 = 5,
        // and В-3 with 40 against 5 lacks nothing. REZ_KOLCH and KON_KOLCH are equal in each row,
        // so these figures are the same whichever of the two is read.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, REZ_KOLCH, KON_KOLCH, MIN_TVRZAP) VALUES"
                  " ('Л-1', :m, 'Лампа', 2, 2, 10), ('Ш-2', :m, 'Шнур', 1, 1, 6), ('В-3', :m, 'Выключатель', 40, 40, 5)",
                  {{"m", main}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('СВЕТ', 'ООО «Свет»', 'Т'), ('ЛАМП', 'Lamp Inc.', 'Т')");
        // par_nuser repeats the N_USER codes above and ties each supplier to its name; the offers
        // below refer to suppliers by par_id.
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'СВЕТ'), (2, 'ЛАМП')");
        // A NULL SAM_CODVAL stands for a price in roubles. Both suppliers offer Л-1 and Ш-2, while
        // В-3 gets no offer, so its offer list has nothing from here to show.
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_name, sam_price, sam_minpartia, SAM_CODVAL) VALUES"
                  " (1, 1, 'С-1', 'Лампа н/с', 950, 0, NULL), (1, 2, 'LP-1', 'Desk lamp', 11, 12, 'USD'),"
                  " (2, 1, 'С-2', 'Шнур', 120, 0, NULL), (2, 2, 'CB-2', 'Cable', 1.1, 0, 'USD')");
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        // The rate is dated ten days before the 11 December that most tests give the window, so it
        // has to be found as an earlier rate still in force. It makes the 11 dollar lamp cost 11 x
        // 92.5 = 1017.5 roubles.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 92.5)", {{"d", QDate(2026, 12, 1)}});
    }
    marel::testing::TOwnAppData appData; // the user's columns.ini of the test's own
    // Declared before previous, because the responder installed by that member's initialiser
    // appends to this list.
    QStringList boxes;
    // Installing the responder in a member initialiser puts it in place before SetUp runs. It
    // answers Ok to every request, so no test waits for a user, and it keeps the replaced
    // responder for TearDown.
    tvrx::TMessageResponder previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
        boxes << r.text;
        return QMessageBox::Ok;
    });
    void TearDown() override
    {
        // The installed lambda holds this, so the earlier responder must be back before the
        // fixture is destroyed.
        tvrx::SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }
};

// The stages build on one another: refusals, calculation, drafts, saving. boxes is cleared between
// them, so each comparison also proves that the steps since the last clearing raised no other
// message.
TEST_P(OptimalOrderWindowTest, RefusalsAreSaidAndACalculationReachesTheSupplierOrders)
{
    tvrx::TValueStore store(QStringLiteral("mc.ini"));
    int notices = 0;
    TZakazTalvon w(db(), store, [&] { ++notices; }, QDate(2026, 12, 11));
    EXPECT_EQ(w.windowTitle(), "Расчет величины оптимального заказа");
    // With no warehouse chosen, Rebuild() must return false. All of them are chosen again
    // afterwards, so that the next refusal can only come from the minimum.
    w.Calculation().DropAllWarehouses();
    EXPECT_FALSE(w.Rebuild());
    w.Calculation().ChooseAllWarehouses();
    w.MinForSale().setText("два");
    // The bad minimum is replaced by 1, yet this call still returns false. The user sees the
    // replacement first, and the next Rebuild() goes ahead with it.
    EXPECT_FALSE(w.Rebuild());
    EXPECT_EQ(w.MinForSale().text(), "1");
    EXPECT_EQ(boxes, (QStringList{"Не выбран(ы) склад(ы)",
                                  "Невозможно преобразовать к числу значение поля \"Мин. количество для продажи\". Оно будет"
                                  " принято равным единице."}));
    // Neither refused call may leave rows behind.
    EXPECT_EQ(w.ProductGrid().rowCount(), 0);

    boxes.clear();
    ASSERT_TRUE(w.Rebuild());
    ASSERT_EQ(w.ProductGrid().rowCount(), 3);
    // Making a row current is what loads its offers, so this has to come before anything is read
    // from OfferGrid().
    w.ProductGrid().setCurrentCell(2, 1); // Л-1: 8 to buy
    EXPECT_EQ(w.ProductGrid().item(2, 1)->text(), "Л-1");
    ASSERT_EQ(w.OfferGrid().rowCount(), 2);
    EXPECT_EQ(w.OfferGrid().item(0, 0)->text(), "ООО «Свет»") << "950 roubles beat 11 dollars (1017.5)";
    // Column 10 is the quantity to order. The cheapest offer starts with the whole shortage of 8,
    // before anything is typed.
    EXPECT_EQ(w.OfferGrid().item(0, 10)->text(), "8");
    EXPECT_EQ(w.SupplierStatus().text(), "Требуется: 8      Заказано: 8");
    // Typing into the cell stands for the user's edit. The status line adds up all the offers of
    // the product, 8 + 12 = 20, and the requirement stays 8.
    w.OfferGrid().item(1, 10)->setText("12"); // the dollar supplier as well
    EXPECT_EQ(w.SupplierStatus().text(), "Требуется: 8      Заказано: 20");

    w.FormOrders();
    // Quantities were left with two suppliers, and each gets a draft of its own.
    ASSERT_EQ(w.HeaderGrid().rowCount(), 2);
    auto *currency = qobject_cast<QComboBox *>(w.HeaderGrid().cellWidget(0, 6));
    ASSERT_NE(currency, nullptr);
    // Row 0 is the rouble supplier's draft. Changing the currency here must reach its lines
    // without reloading them.
    currency->setCurrentText("USD");
    EXPECT_EQ(w.LineGrid().item(0, 4)->text(), "USD") << "the lines follow their header";
    w.LineGrid().item(0, 2)->setText("9");
    // A price that is no number is reported and the cell goes back to 950, while the 9 typed just
    // before in the quantity cell is kept.
    w.LineGrid().item(0, 3)->setText("десять");
    EXPECT_EQ(boxes, QStringList{"«десять» не число"});
    boxes.clear();
    EXPECT_EQ(w.LineGrid().item(0, 2)->text(), "9");
    EXPECT_EQ(w.LineGrid().item(0, 3)->text(), "950");

    // The picture is taken only when the variable is set, and for one engine, since runs on other
    // engines would write the same file name.
    if (const char *shots = std::getenv("MAREL_SHOT_DIR"); shots && GetParam() == mrl::db::Engine::SQLite) {
        w.resize(1500, 760);
        w.Pages().setCurrentIndex(0);
        for (QTableWidget *g : {&w.ProductGrid(), &w.OfferGrid()})
            g->resizeColumnsToContents();
        w.grab().save(QString::fromLocal8Bit(shots) + "/orders-optimal.png");
    }

    w.SaveOrders();
    EXPECT_EQ(rowsOf("SELECT suo_supplier, suo_cod_valut FROM SCM_supplier_order ORDER BY suo_id"), "1 USD | 2 USD");
    // Quantity and sum are stored multiplied by 10000: 9 becomes 90000, and 9 x 950 = 8550 becomes
    // 85500000. The switch to USD changed the code only; the price of 950 was not converted.
    EXPECT_EQ(rowsOf("SELECT l.sop_amount, l.sop_sum_valut FROM scm_so_products l JOIN SCM_supplier_order o ON o.suo_id = l.sop_suo_id"
                     " WHERE o.suo_supplier = 1"),
              "90000 85500000");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Сформированы заказы № ")) << boxes[0].toStdString();
    // One callback for the whole save, although two orders were written.
    EXPECT_EQ(notices, 1);
    // Saved drafts must not be written again: the second call reports that nothing was formed, and
    // the table still holds two orders.
    w.SaveOrders();
    EXPECT_EQ(boxes.value(1), "Ничего не удалось сформировать");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "2");
}

// "Полосатое окно" and "Выбор цветом" repaint the lists at once; they and the
// tool bars' looks come back at the next opening; "Печать" writes the
// product list into a workbook that is then opened.
TEST_P(OptimalOrderWindowTest, TheViewOptionsComeBackAndThePrintWritesTheProducts)
{
    QTemporaryDir dir;
    // The report folder is a global setting, so it is remembered here and put back at the end of
    // the test.
    const QString previousReports = tvrx::Config().reportFolder;
    tvrx::Config().reportFolder = dir.path();
    QStringList opened;
    // The hook records the path in place of opening the workbook in another program, and true
    // reports success.
    const tvrx::OpenDocumentHook open = tvrx::SetOpenDocumentHook([&](const QString &path) {
        opened << path;
        return true;
    });
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    {
        TZakazTalvon w(db(), store, {}, QDate(2026, 12, 11));
        EXPECT_EQ(w.ToolBar(0).toolButtonStyle(), Qt::ToolButtonIconOnly) << "pictures only at first";
        ASSERT_TRUE(w.Rebuild());
        ASSERT_EQ(w.ProductGrid().rowCount(), 3);
        // Clearing all ticks first leaves row 1 as the only marked product, whatever the
        // calculation had ticked.
        w.SelectAllProducts(false);
        w.ProductGrid().item(1, 0)->setCheckState(Qt::Checked);
        // Returns background and text colour of a row's cell in column 2. A brush with style
        // NoBrush still reports black as its colour, so it is mapped to an invalid QColor to tell
        // "not painted" from "painted black".
        const auto colours = [&](int row) {
            const QTableWidgetItem *item = w.ProductGrid().item(row, 2);
            return std::pair{item->background().style() == Qt::NoBrush ? QColor() : item->background().color(),
                             item->foreground().style() == Qt::NoBrush ? QColor() : item->foreground().color()};
        };
        // The row is ticked already, but stays plain while both options are off.
        EXPECT_EQ(colours(1), std::pair(QColor(), QColor()));
        w.Striped().setChecked(true);
        w.ColourMarks().setChecked(true);
        // Stripes fall on rows 0, 2 and so on, and red text on ticked rows. Row 0 is striped and
        // unticked, row 1 ticked and unstriped, so each option is seen by itself.
        EXPECT_EQ(colours(0), std::pair(QColor(204, 204, 153), QColor()));
        EXPECT_EQ(colours(1), std::pair(QColor(), QColor(255, 0, 0)));
        // Unticking must repaint the row straight away, with no new calculation.
        w.ProductGrid().item(1, 0)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(colours(1), std::pair(QColor(), QColor()));
        // From here on, settings are changed only to be looked for in the second window: a hidden
        // column, a width and a different look for each tool bar.
        w.OfferGrid().setColumnHidden(1, true);
        w.LineGrid().setColumnWidth(0, 240);
        w.ToolBarLooks(0).at(0)->trigger();
        w.ToolBarLooks(1).at(2)->trigger();
        EXPECT_EQ(w.ToolBar(0).toolButtonStyle(), Qt::ToolButtonTextOnly);

        // Row 1 was unticked above, so this is the only product printed as "Да"; the other two
        // account for the two "Нет" rows counted below.
        w.ProductGrid().item(2, 0)->setCheckState(Qt::Checked);
        const QString file = w.PrintProducts();
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(opened, QStringList{file});
        // The caption, then the titles and each product as the list shows it.
        const mrl::office::SheetTable sheet = mrl::office::XlsxReader::readFirstSheet(file);
        QStringList texts;
        // The first two cells are joined with a bar, so one string checks the tick and the article
        // together. The caption has nothing in its second cell and therefore ends with the bar.
        for (int r = 0; r < sheet.rowCount(); ++r)
            texts << sheet.text(r, 0) + "|" + sheet.text(r, 1);
        // The caption, the titles and three products make at least five rows.
        ASSERT_GE(texts.size(), 5);
        EXPECT_EQ(texts.first(), "Расчет величины оптимального заказа|");
        EXPECT_TRUE(texts.contains("Заказ|Артикул")) << texts.join(" ; ").toStdString();
        EXPECT_TRUE(texts.contains("Да|" + w.ProductGrid().item(2, 1)->text())) << texts.join(" ; ").toStdString();
        EXPECT_EQ(texts.filter("Нет|").size(), 2);
    }
    // The first window has been destroyed by now, so whatever this one shows came from storage.
    TZakazTalvon again(db(), store, {}, QDate(2026, 12, 11));
    EXPECT_TRUE(again.Striped().isChecked());
    EXPECT_TRUE(again.ColourMarks().isChecked());
    EXPECT_EQ(again.ToolBar(0).toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(again.ToolBar(1).toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(again.ToolBarLooks(1).at(2)->isChecked());
    EXPECT_TRUE(again.OfferGrid().isColumnHidden(1)) << "the lists' columns are the user's";
    EXPECT_FALSE(again.OfferGrid().isColumnHidden(2));
    // The restored width may differ by up to one average character, so an exact pixel match is not
    // demanded.
    EXPECT_NEAR(again.LineGrid().columnWidth(0), 240, again.LineGrid().fontMetrics().averageCharWidth());
    tvrx::SetOpenDocumentHook(open);
    tvrx::Config().reportFolder = previousReports;
    EXPECT_EQ(boxes, QStringList());
}

TEST_P(OptimalOrderWindowTest, TheCostExampleFillsTheCalculationsCostsOrSaysWhatIsNoNumber)
{
    tvrx::TValueStore store(QStringLiteral("mc.ini"));
    TZakazTalvon w(db(), store);
    {
        // The dialog is given the window, so a result goes both into its own Calc field and into
        // the window's cost field.
        TRashetRazmerOptima example(store, &w);
        for (const auto &[key, value] : {std::pair{"KapZatrati", "1200"}, std::pair{"AltIzderg", "600"}, std::pair{"ArendaSclad", "100"},
                                         std::pair{"ZP", "50"}, std::pair{"KolcEdTov", "300"}, std::pair{"ZPManagers", "9000"},
                                         std::pair{"Other1", "1000"}, std::pair{"KolcZakaz", "0"}})
            example.Edit(key).setText(value);
        example.Calculate(true);
        EXPECT_EQ(example.Edit("Calc1").text(), "12");     // (1200 + 600 + 12 x 150) / 300
        EXPECT_EQ(w.HoldingCost().text(), "12");
        // false selects the placement cost. With zero orders a month the result is 0 and no
        // message appears, rather than a division by zero.
        example.Calculate(false);
        EXPECT_EQ(example.Edit("Calc2").text(), "0") << "no orders a month";
        example.Edit("KolcZakaz").setText("4");
        // (9000 + 1000) / 4 = 2500.
        example.Calculate(false);
        EXPECT_EQ(w.PlacementCost().text(), "2500");
        example.Edit("Other1").setText("много");
        // The bad field is set to 0 but the calculation stops there. Had it gone on, the result
        // would have been 9000 / 4 = 2250, which the check for 2500 below would catch.
        example.Calculate(false);
        EXPECT_EQ(boxes, QStringList{"Невозможно преобразовать к числу значение поля \"Другие затраты (за месяц)\". Оно будет"
                                     " принято равным нулю."});
        EXPECT_EQ(example.Edit("Other1").text(), "0");
        EXPECT_EQ(w.PlacementCost().text(), "2500") << "nothing calculated";
    }
    // Without a window the dialog still loads its fields from the store.
    TRashetRazmerOptima again(store, nullptr);
    EXPECT_EQ(again.Edit("KolcZakaz").text(), "4");
    // The window is still open here, so the holding cost reached the store without waiting for it
    // to close.
    EXPECT_EQ(LoadOptimalSettings(store, QDate::currentDate()).holdingCost, 12);
}

// Matches the beginning of the caption only, because the rest names the current column. Returns
// nullptr when nothing matches, which callers check before triggering.
QAction *gridItem(QTableWidget &grid, const QString &start)
{
    for (QAction *a : grid.actions())
        if (a->text().startsWith(start))
            return a;
    return nullptr;
}

// Lists the column from top to bottom as displayed, so it shows the row order after sorting. Each
// cell must hold an item, as the pointer is used directly.
QStringList columnTexts(QTableWidget &grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
        texts << grid.item(r, column)->text();
    return texts;
}

// The product list's pop-up: "Сортировать по полю <Артикул>" orders the
// rows with the current product and the stripes following, "Искать по
// полю <Артикул>" moves to the match and its offers. "Настройка видимых
// колонок" sets up each page's lists; a hidden column stays hidden after
// reopening.
TEST_P(OptimalOrderWindowTest, TheProductsSearchAndSortAndTheListsColumnsAreTheUsers)
{
    QTemporaryDir dir;
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    {
        TZakazTalvon w(db(), store, {}, QDate(2026, 12, 11));
        ASSERT_TRUE(w.Rebuild());
        QTableWidget &products = w.ProductGrid();
        ASSERT_EQ(columnTexts(products, 1), (QStringList{"В-3", "Ш-2", "Л-1"}));
        w.Striped().setChecked(true);
        // The current column decides which field the pop-up's captions name and its actions work
        // on.
        products.setCurrentCell(2, 1); // Л-1
        QAction *sort = gridItem(products, "Сортировать");
        ASSERT_NE(sort, nullptr);
        EXPECT_EQ(sort->text(), "Сортировать по полю <Артикул>");
        sort->trigger();
        EXPECT_EQ(columnTexts(products, 1), (QStringList{"В-3", "Л-1", "Ш-2"}));
        // The current product moved from row 2 to row 1 with the sorting; the selection follows
        // the product, not the row number.
        EXPECT_EQ(products.currentRow(), 1);
        EXPECT_EQ(columnTexts(w.OfferGrid(), 1), (QStringList{"С-1", "LP-1"})) << "still the lamp's offers";
        // Stripes belong to positions: Л-1 was striped in row 2 and is plain in row 1, while Ш-2
        // takes over the stripe.
        EXPECT_EQ(products.item(1, 2)->background().style(), Qt::NoBrush) << "the second row is not striped";
        EXPECT_EQ(products.item(2, 2)->background().color(), QColor(204, 204, 153));
        sort->trigger();
        EXPECT_EQ(columnTexts(products, 1), (QStringList{"Ш-2", "Л-1", "В-3"})) << "the other way round";

        // Starting from В-3 in the last row makes the search move the selection to be noticed.
        products.setCurrentCell(2, 1);
        QAction *search = gridItem(products, "Искать");
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->text(), "Искать по полю <Артикул>");
        // The runner receives the dialog instead of it being shown, types the text and searches.
        // The cast to a reference throws if some other dialog was opened.
        const tvrx::TModalRunner finder = tvrx::SetModalRunner([](QDialog &d) {
            auto &find = dynamic_cast<tvrx::TfFind &>(d);
            find.eSearch->setText(QStringLiteral("Ш"));
            EXPECT_TRUE(find.Find(false));
            return int(QDialog::Accepted);
        });
        search->trigger();
        tvrx::SetModalRunner(finder);
        EXPECT_EQ(products.currentRow(), 0);
        QStringList offers = columnTexts(w.OfferGrid(), 1);
        // Sorted so that the check does not depend on the price order. The Latin "CB-2" comes
        // before "С-2", whose first letter is Cyrillic.
        offers.sort();
        EXPECT_EQ(offers, (QStringList{"CB-2", "С-2"})) << "the cable's offers";

        const auto captions = [&](int page) {
            QStringList texts;
            for (const QAction *a : w.VisibleColumnsItems(page))
                texts << a->text();
            return texts;
        };
        EXPECT_EQ(captions(0), (QStringList{"Общей информации о товаре", " Информации по поставщикам"}));
        EXPECT_EQ(captions(1), (QStringList{"Заказа", "Товаров заказа"}));
        // " Информации по поставщикам": "Годовые затраты" unticked.
        QStringList offered;
        // Notes every column on offer and unticks one; accepting the dialog applies the choice.
        const tvrx::TModalRunner setup = tvrx::SetModalRunner([&](QDialog &d) {
            auto &columns = dynamic_cast<TfrmSetupColumns &>(d);
            for (int row = 0; row < columns.List()->count(); ++row) {
                QListWidgetItem *item = columns.List()->item(row);
                offered << item->text();
                if (item->text() == "Годовые затраты")
                    item->setCheckState(Qt::Unchecked);
            }
            return int(QDialog::Accepted);
        });
        w.VisibleColumnsItems(0).at(1)->trigger();
        tvrx::SetModalRunner(setup);
        EXPECT_TRUE(offered.contains("Цена в руб.")) << offered.join(", ").toStdString();
        EXPECT_TRUE(w.OfferGrid().isColumnHidden(11));
        // The same column number in the product list stays visible, so the setting is kept for
        // each list separately.
        EXPECT_FALSE(w.ProductGrid().isColumnHidden(11));
    }
    TZakazTalvon again(db(), store, {}, QDate(2026, 12, 11));
    EXPECT_TRUE(again.OfferGrid().isColumnHidden(11));
    EXPECT_FALSE(again.OfferGrid().isColumnHidden(10));
    EXPECT_EQ(boxes, QStringList());
}

// Each option writes its key as soon as it changes, the window still open;
// an edit whose text is no number says so and its key keeps its value.
TEST_P(OptimalOrderWindowTest, EachOptionIsStoredAsItChanges)
{
    QTemporaryDir dir;
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    TZakazTalvon w(db(), store, {}, QDate(2026, 12, 11));
    // Reads the store afresh on each call, so the checks see what was written and not what the
    // window holds in memory.
    const auto stored = [&] { return LoadOptimalSettings(store, QDate(2026, 12, 11)); };
    const auto check = [&](const char *key) {
        auto *box = qobject_cast<QCheckBox *>(w.SettingControl(QString::fromLatin1(key)));
        EXPECT_NE(box, nullptr) << key;
        if (box)
            box->setChecked(true);
    };
    // setText() does not emit editingFinished, so the signal is sent by hand to act as leaving the
    // field. ASSERT_NE ends only this lambda, not the whole test.
    const auto type = [&](const char *key, const QString &text) {
        auto *edit = qobject_cast<QLineEdit *>(w.SettingControl(QString::fromLatin1(key)));
        ASSERT_NE(edit, nullptr) << key;
        edit->setText(text);
        emit edit->editingFinished();
    };
    // Each case pairs a change to one control with a test of the stored settings. The key is both
    // the control's name for SettingControl() and the trace shown on failure. Between them the
    // edits cover surrounding spaces, a decimal comma and a decimal point.
    const struct {
        const char *key;
        std::function<void()> change;
        std::function<bool(const TOptimalSettings &)> held;
    } cases[] = {
        {"cbSunday", [&] { check("cbSunday"); }, [](const TOptimalSettings &s) { return s.sundayTrading; }},
        {"cbEver", [&] { check("cbEver"); }, [](const TOptimalSettings &s) { return s.always; }},
        {"cbLine", [&] { check("cbLine"); }, [](const TOptimalSettings &s) { return s.striped; }},
        {"cbTypeSelect", [&] { check("cbTypeSelect"); }, [](const TOptimalSettings &s) { return s.colourMarks; }},
        {"cbShowSubGroups", [&] { check("cbShowSubGroups"); }, [](const TOptimalSettings &s) { return s.showSubGroups; }},
        {"cbVal", [&] { check("cbVal"); }, [](const TOptimalSettings &s) { return s.lastPriceInCurrency; }},
        {"cbZakaz", [&] { check("cbZakaz"); }, [](const TOptimalSettings &s) { return s.withOrdered; }},
        {"rgOstat", [&] { qobject_cast<QRadioButton *>(w.SettingControl("rgOstat"))->setChecked(true); },
         [](const TOptimalSettings &s) { return s.stockKind == 1; }},
        {"dPI_REG_DATE1", [&] { qobject_cast<QDateEdit *>(w.SettingControl("dPI_REG_DATE1"))->setDate(QDate(2026, 11, 1)); },
         [](const TOptimalSettings &s) { return s.from == QDate(2026, 11, 1); }},
        {"dPI_REG_DATE2", [&] { qobject_cast<QDateEdit *>(w.SettingControl("dPI_REG_DATE2"))->setDate(QDate(2026, 11, 30)); },
         [](const TOptimalSettings &s) { return s.to == QDate(2026, 11, 30); }},
        {"EdMinKolc", [&] { type("EdMinKolc", "5"); }, [](const TOptimalSettings &s) { return s.minForSale == 5; }},
        {"DaysPrognoz", [&] { type("DaysPrognoz", " 14 "); }, [](const TOptimalSettings &s) { return s.forecastDays == 14; }},
        {"EdRazmecsh", [&] { type("EdRazmecsh", "250,5"); }, [](const TOptimalSettings &s) { return s.placementCost == 250.5; }},
        {"EdEdinicaZapas", [&] { type("EdEdinicaZapas", "12.25"); }, [](const TOptimalSettings &s) { return s.holdingCost == 12.25; }},
        // The ОРЗ method takes the year back from today: both dates are stored too.
        {"rgSposob", [&] { qobject_cast<QRadioButton *>(w.SettingControl("rgSposob"))->setChecked(true); },
         [](const TOptimalSettings &s) {
             // The year is counted from the real current date, not from the date given to the
             // window. This case overwrites both dates stored by the earlier cases, so it stands
             // last.
             return s.method == TOptimalMethod::Eoq && s.to == QDate::currentDate() && s.from == QDate::currentDate().addDays(-365);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The value must not be held beforehand, otherwise the check after the change would prove
        // nothing. A new case therefore needs a value different from the stored or default one.
        EXPECT_FALSE(c.held(stored()));
        c.change();
        EXPECT_TRUE(c.held(stored()));
    }
    EXPECT_EQ(boxes, QStringList());
    // One whole-number and one decimal field. Each reports once, and the 5 and 250.5 stored by the
    // cases above must survive.
    for (const char *key : {"EdMinKolc", "EdRazmecsh"})
        type(key, "много");
    EXPECT_EQ(boxes, (QStringList{"«много» не число", "«много» не число"}));
    EXPECT_EQ(stored().minForSale, 5);
    EXPECT_EQ(stored().placementCost, 250.5);
}

// Supplies the database engines that GetParam() returns; the TEST_P bodies above run once for each
// parameter.
MAREL_DB_ENGINES(OptimalOrderWindowTest);

} // namespace
} // namespace orders
