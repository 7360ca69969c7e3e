/*
 * Opens the goods list window TForm202 on a database filled by the goods fixture and drives it
 * through commands, key presses and direct changes of its state, then compares rows, captions,
 * messages and stored values. A filter or sort is written into form.state() first and takes effect
 * when BuildGoodsQuery reads the list again. Questions, modal dialogs and calls to other windows
 * are answered by functions the tests install in process-wide hooks. Many of these hold references
 * to a test's locals, so they have to be replaced or cleared before those locals go. The last two
 * tests exercise the group dialogs without a database.
 */
#include "tvrx_cs/catalogue/GoodsFilterDialog.h"
#include "tvrx_cs/catalogue/ExtraPricesWindow.h"
#include "tvrx_cs/catalogue/GoodsGroupPanel.h"
#include "tvrx_cs/catalogue/GoodsSettingsDialog.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/GoodsRowColours.h"
#include "tvrx_cs/catalogue/IOtbor.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"
#include "client/ChangeRecord.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/ModuleServices.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "clientui/MessageDlg.h"
#include "clientui/RowRules.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/ui/DataGrid.h"
#include "testing/CellPictures.h"

#include "tvrx_cs/shell/MainMenuCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

using namespace tvrx;

namespace {

// Plays the window that asked for goods. What it receives is kept as short texts, so a test can
// compare a whole run of takings at once: one row gives "C2 0" (article, quantity), a take-all
// gives "ALL 6" (mode, row count).
struct RecordingCaller : IGoodsTaker {
    QStringList taken;
    int closed = 0;
    void AddContentsByNumber(const mrl::data::DataSet &goods) override
    {
        // Mode and quantity are not arguments of the call; they are read from GoodsTake() while
        // the call runs.
        if (GoodsTake().TakeMode.startsWith("ALL"))
            taken << GoodsTake().TakeMode + " " + QString::number(goods.rowCount());
        else
            taken << goods.fieldByName("COD_ARTIC").asString() + " " + QString::number(GoodsTake().TakeQuantity);
    }
    void GoodsListClosed() override { ++closed; }
};

// Shared ground of the list tests: fixture goods in two warehouses, a current session, a recording
// caller, and a responder that answers Ok to messages and keeps their texts.
class GoodsListWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first because it provides db(). It may skip the test, and then
        // nothing below may touch the database.
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        ids = goodstest::fillGoodsFixture(db());
        // Both fixture warehouses are chosen, so an article kept in both of them appears as two
        // rows of the list.
        Config().warehouseIds = {QString::number(ids.main), QString::number(ids.shop)};
        Config().allWarehouses = false;
        // The responder captures this fixture, which is why TearDown takes it out before the
        // fixture is destroyed.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        SetGoodsTaker(&caller);
    }
    void TearDown() override
    {
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }

    TClientSession session;
    // Declared after session because it is built from it: members are constructed in order of
    // declaration and destroyed in reverse, so the scope ends while the session still exists.
    TCurrentSessionScope currentSession{session};
    goodstest::GoodsFixtureIds ids;
    RecordingCaller caller;
    QStringList messages;
};

// Walks one window through a whole picking session: open, search, mark, take, filter, a refused
// filter, close. The steps build on each other, so the row found by the search is the one marked
// and taken later.
TEST_P(GoodsListWindowTest, OpensSearchesMarksAndTakesGoods)
{
    // A first value of 1 opens the list as a picker with the take commands enabled; an empty
    // request leaves them disabled.
    GoodsRequest() = {1, 0, {}};
    auto *form = new TForm202(db());
    // The form lives on the heap because closing it also deletes it; a form on the stack would be
    // destroyed twice.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    EXPECT_EQ(GoodsListInstance(), form);
    auto &ds = form->table().dataSet();
    ASSERT_TRUE(ds.isActive());
    // Six rows but five articles: A1 is there once for each of the two warehouses.
    EXPECT_EQ(ds.rowCount(), 6);
    EXPECT_EQ(form->windowTitle(), "Товары");
    EXPECT_TRUE(form->command("NTake")->isEnabled());

    // The search line finds by a part of the name.
    auto *search = form->findChild<QLineEdit *>("EditSearch");
    ASSERT_NE(search, nullptr);
    search->setText("каранд");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ds.fieldByName("COD_ARTIC").asString(), "C2");

    form->command("NMark")->trigger();
    // C2 is marked already, so marking all appends the other codes after it. Marks go by article,
    // not by row: the two rows of A1 give one entry, and C2 is not repeated.
    form->command("NMarkAll")->trigger();
    EXPECT_EQ(form->marks().text(), "\"C2\",\"A1\",\"A2\",\"B1\",\"C1\",");
    form->command("NUnmarkAll")->trigger();
    EXPECT_EQ(form->marks().text(), "");

    // Enter on the grid takes the goods, the take-all every row.
    QTest::keyClick(form->grid(), Qt::Key_Return);
    form->command("NTakeAll")->trigger();
    // Enter takes the current row, still C2 from the search, with quantity 0. The take-all hands
    // over the whole data set in one call, hence one entry with 6 rows.
    EXPECT_EQ(caller.taken, (QStringList{"C2 0", "ALL 6"}));

    // A filter narrows the list and names itself in the caption.
    form->state().filter.OtborFact = 0;
    form->state().filter.OtborZnak = 0;
    form->state().filter.OtborUsl = false;
    // Changing the state alone does not touch the rows; this call builds the query again and sets
    // the caption.
    form->BuildGoodsQuery();
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(form->windowTitle(), "Товары,Факт.ост.>0");

    // A user filter the engine refuses: a message, an empty list that still works.
    form->state().filter.CurSTDopFilt = 1;
    // CurSTDopFilt counts from 1 while the array counts from 0, so the value 1 chooses
    // userFilters[0].
    form->state().userFilters[0] = {"Старый", "NO_SUCH > 1", {}, {}, false, 0};
    form->BuildGoodsQuery();
    // An assertion that stops the test, because the next line reads the first message and would
    // run past the end of an empty list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("«Старый»"));
    EXPECT_FALSE(ds.isActive());
    // Clearing the filter drops the choice of the user filter. The unusable condition stays in
    // userFilters[0] but no longer takes part in the query, so all 6 rows return.
    form->state().filter.clear();
    form->BuildGoodsQuery();
    EXPECT_EQ(ds.rowCount(), 6);

    form->close();
    EXPECT_EQ(caller.closed, 1);
    // Deletion on close is only posted as an event, and no event loop runs here to deliver it. It
    // is delivered by hand so that the next line can see the instance pointer reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GoodsListInstance(), nullptr);
}

// Compares the grid's own drawing with one where the style draws the cells, on a window that has
// coloured, marked and current rows at the same time.
TEST_P(GoodsListWindowTest, TheListLooksTheSameAsWhenTheStyleDrawsEveryCell)
{
    // A common rule colours the goods in stock; a marked row beside the current one.
    db().exec(QStringLiteral("INSERT INTO SCL_DRAW (T_NAME, T_USER, NN, DESCR, D_FIELD, C_COND, F_STYLE, BACKG_COL, "
                             "F_COL, ACT) VALUES (:g, '', 0, 'в наличии', '', 'KON_KOLCH > 0', :bold, 65535, 255, 1)"),
              {{"g", GoodsRuleGrid}, {"bold", int(fsBold)}});
    // Rules kept from earlier grids are dropped so that the form picks up the row just inserted.
    // The same call after the block keeps this rule from colouring the lists of later tests.
    ForgetGridRules();
    GoodsRequest() = {1, 0, {}};
    {
        // The inner block destroys the form before the rules are forgotten again.
        TForm202 form(db());
        form.resize(1100, 600);
        form.show();
        form.grid()->setFocus();
        form.command("NMark")->trigger();
        // The mark was set on the row that was current until now; moving on leaves a marked row
        // and a separate current row in one picture.
        form.table().dataSet().setCurrentRow(2);
        EXPECT_EQ(marel::testing::DifferenceFromStyleDrawnCells(form), "");
    }
    ForgetGridRules();
}

// The number columns show the decimals of the settings at every reading of
// the list: the first, after a filter the engine refused, after a sort.
TEST_P(GoodsListWindowTest, NumberColumnsShowTheDecimalsOfTheSettings)
{
    // The decimals are shared by the whole process, so they are saved here and put back at the
    // end.
    const TDecimalsSettings saved = DecimalsSettings();
    GoodsRequest() = {};
    TForm202 form(db());
    auto &ds = form.table().dataSet();
    // The sum column is switched on before the first reading, because the texts below are looked
    // up among the columns of the grid.
    ds.fieldByName("SUMMA").setVisible(true);
    // The texts of article C1 (100 in stock at 25) in quantity, price and sum.
    const auto textsOfC1 = [&form, &ds] {
        // The texts come from the grid's model, not from the data set, so they are what the user
        // sees. The outer loop goes by field name, which keeps their order fixed however the
        // columns are arranged.
        QStringList texts;
        const int row = ds.locate("COD_ARTIC", QStringLiteral("C1")) ? ds.currentRow() : -1;
        for (const char *name : {"KON_KOLCH", "CENA_ARTIC", "SUMMA", "NAME_ARTIC"})
            for (int c = 0; c < form.grid()->model()->columnCount(); ++c)
                if (form.grid()->fieldAt(c)->name() == QLatin1String(name))
                    texts << form.grid()->model()->index(row, c).data().toString();
        return texts;
    };
    // The steps share one form and depend on their order: the first shows it, the later ones read
    // it again. With {1, 0, 2, true} the quantity 100 has no decimals ("100"), price and sum have
    // one, and thousands are separated: "25.0" and "2,500.0". The name contains "100%" and quotes
    // and has to come through unchanged.
    const struct {
        const char *what;
        TDecimalsSettings decimals; // sums, quantities, currency, thousands
        std::function<void()> rebuild;
        QStringList texts;
    } steps[] = {
        {"first reading", {2, 3, 2, false}, [&form] { form.show(); }, {"100.000", "25.00", "2500.00", "Ручка 'синяя' 100%"}},
        {"a refused filter, then cleared", {1, 0, 2, true}, [&form] {
             form.state().filter.CurSTDopFilt = 1;
             form.state().userFilters[0] = {"Старый", "NO_SUCH > 1", {}, {}, false, 0};
             // This reading is refused and closes the data set; the second one below opens it
             // again, and the formats must survive that.
             form.BuildGoodsQuery();
             form.state().filter.clear();
             form.BuildGoodsQuery();
         }, {"100", "25.0", "2,500.0", "Ручка 'синяя' 100%"}},
        {"another order", {0, 2, 2, false}, [&form] {
             form.state().sortIndex = 1;
             form.BuildGoodsQuery();
         }, {"100.00", "25", "2500", "Ручка 'синяя' 100%"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        // The settings change before the rebuild because the columns take their decimals when the
        // list is read.
        SetDecimalsSettings(step.decimals);
        step.rebuild();
        EXPECT_EQ(textsOfC1(), step.texts);
    }
    SetDecimalsSettings(saved);
}

// Opened as a plain register, the list must hand over nothing: not by the command, not by Enter,
// and not when TakeGoods is called directly past the disabled command.
TEST_P(GoodsListWindowTest, RegisterModeTakesNothing)
{
    TForm202 form(db());
    form.show();
    EXPECT_FALSE(form.command("NTake")->isEnabled());
    QTest::keyClick(form.grid(), Qt::Key_Return);
    form.TakeGoods(true);
    EXPECT_TRUE(caller.taken.isEmpty());
    // The count in the footer is of rows, so A1 with its two warehouses counts twice and the total
    // is 6.
    EXPECT_EQ(form.printFooter(), "Наименований: 6, Факт.ост.: 118, Своб.ост.: 106");
}

// "Добавить товары из файла" asks the entry window for a dBASE file's lines.
TEST_P(GoodsListWindowTest, AddingGoodsFromAFileGoesToTheEntryWindow)
{
    TForm202 form(db());
    form.show();
    // A substitute operation keeps its arguments here instead of opening the entry window. It
    // refers to this local, so it is unregistered right after the command.
    QVariantList args;
    RegisterMenuOperation("ImportDocLinesFromText", [&args](const TMenuCall &call) {
        args = call.args;
        return QVariant();
    });
    form.command("NAddFromFile")->trigger();
    UnregisterMenuOperation("ImportDocLinesFromText");
    EXPECT_EQ(args, (QVariantList{QString(), 0})) << "the dialog, in the dBASE mode";
    EXPECT_TRUE(messages.isEmpty());
}

// The card commands hand the card the row's article in their mode and
// find the saved article again.
TEST_P(GoodsListWindowTest, CardCommandsOpenTheCardInTheirModes)
{
    TForm202 form(db());
    form.show();
    // No card opener is installed yet, so the command can only report that the function is
    // unavailable.
    form.command("NCorr")->trigger();
    ASSERT_EQ(messages, QStringList{"Эта функция программы пока недоступна"});

    QStringList opened;
    // The opener records the mode and the code it is given. It returns false, and the current row
    // must stay where it was, since the later commands are expected to pass the same article.
    SetGoodsCardOpener([&](int mode, QString &code, int &warehouse, QWidget *) {
        opened << QStringLiteral("%1 %2").arg(mode).arg(code);
        warehouse = ids.main;
        return false;
    });
    const QString current = form.table().dataSet().fieldByName("COD_ARTIC").asString();
    for (const char *command : {"NView", "NNew", "NCorr", "NCopy"})
        form.command(command)->trigger();
    SetGoodsCardOpener({});
    // The modes are 0 for viewing, 2 for a new card, 1 for correcting and 3 for copying. A new
    // card starts without an article, which leaves "2 " with nothing after the space.
    EXPECT_EQ(opened, QStringList({"0 " + current, "2 ", "1 " + current, "3 " + current}));
}

// Sets up user filter 2 through its dialog several times, then checks which goods the resulting
// condition lets through. Quotes and SQL fragments typed as a value must stay part of the value.
TEST_P(GoodsListWindowTest, UserFilterIsSetUpInTheSchemeDialogWithItsValuesAsValues)
{
    TForm202 form(db());
    form.show();
    auto &ds = form.table().dataSet();
    // The goods are the sorted article codes expected in the list; A1 stands twice in the price
    // case because both of its warehouse rows cost more than 40.
    struct Case {
        const char *field, *sign, *value;
        QStringList goods;
    } cases[] = {
        {"NAME_ARTIC", " LIKE ", "%'синяя'%", {"C1"}},
        {"CENA_ARTIC", ">", "40", {"A1", "A1", "B1"}},
        {"CENA_ARTIC", ">", "1) or (1=1", {}}, // not a number: nothing, never everything
    };
    bool offersSort = true;
    // SetModalRunner returns the runner it replaces. A placeholder is installed just to get hold
    // of the earlier one, which is put back at the end.
    const TModalRunner previous = SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    for (const Case &c : cases) {
        // Plays the user in the dialog. The cast is unchecked, so this runner may be installed
        // only while the scheme dialog is the one that opens.
        SetModalRunner([&](QDialog &d) {
            auto &f = static_cast<TIOtborFrm &>(d);
            offersSort = !f.ComboBoxSort()->isHidden();
            // The same filter is set up again in each round, so rows left from the round before
            // are removed first; otherwise the conditions would add up.
            while (f.RowCount() > 0)
                f.DeleteRow(0);
            f.AddRow();
            f.SetRow(0, c.field, c.sign, c.value, true);
            f.Memo1()->setText("Мой отбор");
            return int(QDialog::Accepted);
        });
        QString name;
        // The index counts from 1 here too: filter 2 is userFilters[1]. The text typed in the memo
        // comes back as the filter's name.
        ASSERT_TRUE(form.ConfigureUserFilter(2, name)) << c.value;
        EXPECT_EQ(name, "Мой отбор");
        EXPECT_EQ(form.state().userFilters[1].loadState, 1);
        EXPECT_FALSE(offersSort);
        form.state().filter.CurSTDopFilt = 2;
        form.BuildGoodsQuery();
        ASSERT_TRUE(ds.isActive()) << messages.join("|").toStdString();
        QStringList got;
        for (int r = 0; r < ds.rowCount(); ++r)
            got << ds.rowView(r).value("COD_ARTIC").toString();
        // The order of the rows is not under test, so the codes are sorted before comparing.
        got.sort();
        EXPECT_EQ(got, c.goods) << c.value << " " << form.state().userFilters[1].condition.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    // Choosing a filter without a condition opens its editor at once; a
    // cancelled editor leaves it chosen and empty.
    int asked = 0;
    // From here on a dialog is counted and cancelled, so the count tells whether the editor was
    // opened.
    SetModalRunner([&](QDialog &) {
        ++asked;
        return int(QDialog::Rejected);
    });
    TFormOtborST dialog(form.state().filter, form.state().userFilters);
    // The filter dialog reaches the editor and the conditions through these two callbacks; here
    // they are tied to the form, as the list would do it.
    dialog.ConfigureUserFilter = [&](int index, QString &n) { return form.ConfigureUserFilter(index, n); };
    dialog.UserFilterIsEmpty = [&](int index) {
        return form.state().userFilters[std::size_t(index - 1)].condition.trimmed().isEmpty();
    };
    dialog.UserFilterList()->setCurrentIndex(2);
    // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // emitted by hand after the index is set.
    emit dialog.UserFilterList()->activated(2);
    EXPECT_EQ(asked, 0) << "filter 2 has its condition";
    dialog.UserFilterList()->setCurrentIndex(3);
    emit dialog.UserFilterList()->activated(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog.UserFilterList()->currentIndex(), 3);
    EXPECT_TRUE(form.state().userFilters[2].condition.isEmpty());
    EXPECT_EQ(dialog.UserFilterList()->itemText(2), "Мой отбор");
    SetModalRunner(previous);
}

// The goods list and another window in one MDI area, the list active.
struct ListBesideAnother {
    // Both windows are MDI subwindows and the area becomes their parent, so it deletes them when
    // it goes. The other window is shown last, which is why the list is activated explicitly at
    // the end.
    explicit ListBesideAnother(mrl::db::Database db) : form(new TForm202(std::move(db)))
    {
        area.addSubWindow(form);
        area.addSubWindow(other);
        area.show();
        form->show();
        other->show();
        activateList();
    }
    void activateList()
    {
        area.setActiveSubWindow(form);
        // Lets the activation and whatever it posted take effect before the caller looks at the
        // list.
        QApplication::processEvents();
    }
    void activateOther()
    {
        area.setActiveSubWindow(other);
        QApplication::processEvents();
    }

    QMdiArea area;
    TForm202 *form;
    QMdiSubWindow *other = new QMdiSubWindow;
};

// A document that changes stock tells the goods list; the list takes the
// change when it next becomes active.
TEST_P(GoodsListWindowTest, ActivationTakesTheGoodsChange)
{
    InstallModuleServices({});
    // The list reads again by itself only if both settings are on. With either one off it keeps
    // its old rows and shows the panel asking for Alt+F10.
    const struct {
        bool automatic, events;
        bool rereads;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "Change_Auto " << c.automatic << ", bEventSpr " << c.events);
        ProgramSettings().common.Change_Auto = c.automatic;
        ProgramSettings().common.bEventSpr = c.events;
        // Puts the stock back to 10, because the round before left 40 in the table.
        db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 10 WHERE COD_ARTIC = 'C1'");
        // A change made before the list opens is in what it reads.
        NotifyDataChanged(kChangeGoodsList, {ids.main}, 0, 0, 0, 0);
        ListBesideAnother desk(db());
        TForm202 *form = desk.form;
        auto &ds = form->table().dataSet();
        // Searches the loaded rows without moving the current one, so checking has no side effect
        // on the list. A missing article gives -1, which matches none of the expected stocks.
        const auto stockOfC1 = [&ds] {
            for (int r = 0; r < ds.rowCount(); ++r)
                if (ds.rowView(r).value("COD_ARTIC").toString() == "C1")
                    return ds.rowView(r).value("KON_KOLCH").toDouble();
            return -1.0;
        };
        ASSERT_EQ(stockOfC1(), 10);
        EXPECT_TRUE(form->changePanel()->isHidden());

        // Another kind of goods change is not the list's.
        desk.activateOther();
        // The table is changed behind the list's back, so 40 can appear in the window only after a
        // new reading.
        db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 40 WHERE COD_ARTIC = 'C1'");
        // Differs from the list's own change in the third argument, 1 instead of 0. The list must
        // ignore it and go on showing 10.
        NotifyDataChanged(kChangeGoodsList, {ids.main}, 1, 0, 0, 0);
        desk.activateList();
        EXPECT_EQ(stockOfC1(), 10);
        EXPECT_TRUE(form->changePanel()->isHidden());

        desk.activateOther();
        NotifyDataChanged(kChangeGoodsList, {ids.main}, 0, 0, 0, 0);
        EXPECT_EQ(stockOfC1(), 10) << "nothing happens while the list is not active";
        desk.activateList();
        EXPECT_EQ(stockOfC1(), c.rereads ? 40 : 10);
        EXPECT_EQ(form->changePanel()->isVisible(), !c.rereads);
        EXPECT_EQ(form->changePanel()->text(), "Были изменения, обновление - Alt+F10");
        // The change is taken once; re-reading hides the panel.
        desk.activateOther();
        desk.activateList();
        // A second activation without a new change alters nothing: a panel that was shown stays
        // until the reading below, and a hidden one does not come back.
        EXPECT_EQ(form->changePanel()->isVisible(), !c.rereads);
        form->command("NReread")->trigger();
        EXPECT_EQ(stockOfC1(), 40);
        EXPECT_TRUE(form->changePanel()->isHidden());
        // Leaves no pending change behind for the window of the next round.
        ClearPendingChange(kChangeGoodsList);
    }
    ProgramSettings().common.Change_Auto = true;
    ProgramSettings().common.bEventSpr = true;
    ReleaseModuleServices();
}

// The activation steps run every time, not only at the first showing: a
// document entry that starts asking for goods finds the list a picker.
TEST_P(GoodsListWindowTest, EveryActivationSetsThePickerState)
{
    GoodsRequest() = {};
    ListBesideAnother desk(db());
    TForm202 *form = desk.form;
    EXPECT_FALSE(form->command("NTake")->isEnabled());
    desk.activateOther();
    // The request changes while the other window is active; the list learns of it when it is
    // activated on the next line.
    GoodsRequest() = {1, 0, {}};
    desk.activateList();
    EXPECT_TRUE(form->command("NTake")->isEnabled());
    EXPECT_TRUE(form->command("NTakeAll")->isEnabled());
    desk.activateOther();
    GoodsRequest() = {};
    desk.activateList();
    EXPECT_FALSE(form->command("NTake")->isEnabled());
}

// The accounting price columns are switched on beforehand, so a hidden column proves that the form
// hid it for lack of the right and not that it was hidden to begin with.
TEST_P(GoodsListWindowTest, AccountingPricesHiddenWithoutTheirRight)
{
    const QStringList priceColumns = {"UCHET_0_C", "UCHET_0_VL", "UCHET_CENA", "UCHET_VALT", "NDS_ARTIC"};
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "may see accounting prices" : "may not");
        // Refuses the one right under test and grants the others, so nothing else about the list
        // changes between the rounds.
        SetRightsQuestion([allowed](const QString &code) { return allowed || code != "ShowUchPrices"; });
        TForm202 form(db());
        auto &ds = form.table().dataSet();
        for (const QString &name : priceColumns)
            ds.fieldByName(name).setVisible(true);
        form.show();
        ASSERT_TRUE(ds.isActive());
        for (const QString &name : priceColumns)
            EXPECT_EQ(ds.fieldByName(name).isVisible(), allowed) << name.toStdString();
        // The ordinary price does not depend on this right and stays visible in both rounds.
        EXPECT_TRUE(ds.fieldByName("CENA_ARTIC").isVisible());
    }
    SetRightsQuestion({});
}

// The group tree beside the list: a node filters the goods, the grid's
// command lifts it; the search line finds in the loaded rows and on the
// server; the last mark is found behind a filter.
TEST_P(GoodsListWindowTest, GroupTreeSearchLineAndLastMark)
{
    GoodsRequest() = {0, 0, {}};
    auto *form = new TForm202(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    auto &ds = form->table().dataSet();
    TGoodsGroupPanel *panel = form->groupPanel();
    ASSERT_TRUE(panel->built());
    QStringList names;
    // The depth of a node becomes leading dots, so one list checks names, order and nesting. The
    // positions in it are the numbers given to selectNode: 3 is "Продукты", 4 its subgroup
    // "Бакалея".
    for (const GoodsGroupNode &n : panel->nodes())
        names << QString(n.level, '.') + n.name;
    EXPECT_EQ(names, QStringList({"Товары всех групп", ".Канцтовары", "..Письмо", ".Продукты", "..Бакалея", ".Услуги"}));

    panel->selectNode(4);
    panel->FilterBySelectedNode();
    EXPECT_EQ(ds.rowCount(), 3);
    form->command("NUnfilterGroups")->trigger();
    EXPECT_EQ(ds.rowCount(), 6);

    // The lots of the node go to the lots window with its group path.
    QVariantList lotsGroups;
    RegisterMenuOperation("ShowLotsReference", [&lotsGroups](const TMenuCall &call) {
        lotsGroups = call.args;
        return QVariant();
    });
    // Lifting the filter left the node selected, so the lots are still asked for node 4. Its path
    // fills two of the six group levels and the rest stay empty.
    panel->findChild<QAction *>("NGrpLots")->trigger();
    EXPECT_EQ(lotsGroups, (QVariantList{"Продукты", "Бакалея", "", "", "", ""}));

    struct Case {
        const char *what;
        int field;
        const char *text;
        bool next;
        const char *current;
    };
    // The cases run in order on one list, each starting from the row the last one found. Lower
    // case "c" finds C1, the next match is C2, and a further search finds nothing and stays on C2.
    const Case cases[] = {
        {"article begins with", 1, "c", false, "C1"},
        {"the next one", 1, "C", true, "C2"},
        {"no further one: stays", 1, "C", true, "C2"},
        {"bar code on the server", 7, "4600000000035", false, "C1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        form->setSearchField(c.field);
        form->SearchGoods(c.text, c.next);
        EXPECT_EQ(ds.fieldByName("COD_ARTIC").asString(), c.current);
    }
    form->setSearchField(8);
    form->SearchGoods("x");
    // value() gives an empty string for an index outside the list, so with no message at all this
    // fails as a comparison instead of reading out of range.
    EXPECT_EQ(messages.value(messages.size() - 1), "Текущая версия неподдерживает работу с торговыми сетями");

    form->command("NUnmarkLast")->trigger();
    EXPECT_EQ(messages.value(messages.size() - 1), "Нет отмеченных");
    // Marks C2, then filters by a group that does not contain it. Since that filter clears the
    // marks, C2 is added again by hand, which leaves a last mark whose row is not loaded. Removing
    // it has to lift the filter, so 6 rows are back afterwards.
    ds.locate("COD_ARTIC", "C2");
    form->command("NMark")->trigger();
    panel->selectNode(3);
    panel->FilterBySelectedNode();
    form->marks().add("C2"); // the node's filter forgot the marks
    form->command("NUnmarkLast")->trigger();
    EXPECT_EQ(form->marks().text(), "");
    EXPECT_EQ(ds.rowCount(), 6);
    form->close();
}

// The settings dialog tells the list what to rebuild; without the right
// N99 the new-card option is hidden and stored as false.
TEST_P(GoodsListWindowTest, SettingsDialogFlagsWhatToRebuild)
{
    TForm202 form(db());
    form.show();
    ASSERT_TRUE(form.table().dataSet().isActive());
    // Starts from known values: 1 here, so that a 0 stored later is a real change, and 0 for the
    // lots order, so that choosing 2 counts as one.
    form.setGoodsSetting("CorrAllScl_new", 1);
    form.setGoodsSetting("PartOrder", 0);
    struct Case {
        // A sort or lots value of -1 leaves that box untouched. Changes are judged against what
        // the earlier rounds stored, so the last case reports none although the settings differ
        // from the start.
        const char *what;
        int sort, lots;
        bool goods, lotsFlag;
    };
    const Case cases[] = {
        {"the lots order alone", -1, 2, false, true},
        {"another sort", 1, -1, true, false},
        {"nothing changed", -1, -1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFormUstnST d(&form);
        if (c.sort >= 0)
            d.sortBox()->setCurrentIndex(c.sort);
        if (c.lots >= 0)
            d.lotsOrderBox()->setCurrentIndex(c.lots);
        // Accepting compares the boxes with the form's settings and stores them; the two flags are
        // read after it.
        d.accept();
        EXPECT_EQ(d.goodsChanged(), c.goods);
        EXPECT_EQ(d.lotsChanged(), c.lotsFlag);
    }
    EXPECT_EQ(form.state().sortIndex, 1);
    EXPECT_EQ(form.goodsSetting("PartOrder"), 2);

    struct DeniedN99 : IStartupSteps {
        bool IsFunctionAllowed(const QString &code) override { return code != "N99"; }
    };
    // The hook takes ownership of the object; setting nullptr below releases it again.
    SetStartupSteps(std::make_unique<DeniedN99>());
    {
        TFormUstnST d(&form);
        // The dialog is not shown, so isVisible() would be false in any case. isVisibleTo asks
        // whether the box would appear together with the dialog.
        EXPECT_FALSE(d.newOnAllBox()->isVisibleTo(&d));
        EXPECT_FALSE(d.newOnAllBox()->isChecked());
        EXPECT_FALSE(d.allWarehousesBox()->isEnabled());
        d.accept();
    }
    SetStartupSteps(nullptr);
    // The default passed is 1, so a 0 can come only from a stored value and not from a missing
    // setting.
    EXPECT_EQ(form.goodsSetting("CorrAllScl_new", 1), 0);
}

// "Изм.поле" follows what the lots pane reports: shown for a changeable
// column only, the typed value stored in that lot.
TEST_P(GoodsListWindowTest, LotColumnCommandFollowsTheLotsPane)
{
    goodstest::insertInto(db(), "SCL_SROK", {{"ARTICUL", "A1"}, {"ID_SCLAD", ids.main}, {"PARTIA", "L1"}, {"N10", 1.0}});
    TForm202 form(db());
    form.show();
    TForm202::LotPaneRow row{true, "A1", ids.main, "L1", {}, "N10", "Цена 4", 1.0};
    // Captures the row by reference, so assigning row.column below changes what the pane reports
    // at the next call.
    form.lotPane = [&row] { return row; };
    int reopened = 0;
    form.reopenLots = [&reopened] { ++reopened; };
    QAction *a = form.command("NChangeLotColumn");
    // The stock column may not be changed through this command, so preparing it hides the command.
    row.column = "OSTATOK";
    form.PrepareLotColumnCommand();
    EXPECT_FALSE(a->isVisible());
    row.column = "N10";
    form.PrepareLotColumnCommand();
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->text(), "Изменить поле Цена 4");
    // Plays the user in the input box: the old value of the lot arrives as "1" and the new one
    // goes back through the same reference.
    SetInputResponder([](const QString &caption, const QString &prompt, QString &value) {
        EXPECT_EQ(caption, "Изменить поле Цена 4");
        EXPECT_EQ(prompt, "Введите новое значение:");
        EXPECT_EQ(value, "1");
        value = "7.5";
        return true;
    });
    a->trigger();
    SetInputResponder({});
    EXPECT_EQ(rowsOf("SELECT N10 FROM SCL_SROK WHERE PARTIA = 'L1'"), "7.5");
    EXPECT_EQ(reopened, 1);

    // A letter typed on the grid searches with it.
    form.setSearchField(1);
    // The key goes to the grid, not to the search line. The letter must turn up in the line and
    // the search run at once, moving from the current row to C1.
    QTest::keyClick(form.grid(), Qt::Key_C);
    EXPECT_EQ(form.findChild<QLineEdit *>("EditSearch")->text(), "C");
    EXPECT_EQ(form.table().dataSet().fieldByName("COD_ARTIC").asString(), "C1");
}

// The group commands of the tree: the questions first, then one call that
// changes the whole group; a price change needs a group without subgroups.
TEST_P(GoodsListWindowTest, GroupCommandsOfTheTree)
{
    // The discount row spells the group in capitals while the goods have "Продукты", so renaming
    // has to match the name regardless of case.
    db().exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA)"
              " VALUES ('S', 'P', 'ПРОДУКТЫ', '', '', '', '', '', 0)");
    TForm202 form(db());
    form.show();
    TGoodsGroupPanel *panel = form.groupPanel();
    ASSERT_TRUE(panel->built());
    struct Edit {
        QString name; // empty: the name left as it was
        QString tax;
    };
    // The runner reads this by reference, so it is filled in before each call of RenameGroup.
    Edit edit;
    int dialogs = 0;
    // Counts the dialogs that open and fills in only the group editor; anything else is cancelled.
    SetModalRunner([&](QDialog &d) {
        ++dialogs;
        auto *group = qobject_cast<TFormEditGroup *>(&d);
        if (!group)
            return int(QDialog::Rejected);
        if (!edit.name.isEmpty()) {
            group->Edit1->setText(edit.name);
            // setText clears the modified flag of a QLineEdit, while typing would set it, so it is
            // set by hand to make the name count as edited.
            group->Edit1->setModified(true);
        }
        group->MaskEdit1->setEditText(edit.tax);
        group->accept();
        // Returns the dialog's own result, so a refusal inside accept() is not passed off as a
        // confirmed dialog.
        return group->result();
    });
    // Replaces the fixture's Ok with Yes, since the rename puts a question whose answer matters.
    SetMessageResponder([this](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::Yes;
    });
    // Three rows belong to the group: A1 in both warehouses and A2 in the main one.
    const QString goods = "SELECT COD_ARTIC, ID_SCLAD, NGROUP_TVR, NAL_PROD FROM SCL_ARTC WHERE COD_ARTIC LIKE 'A%'"
                          " ORDER BY COD_ARTIC, ID_SCLAD";
    const QString main = QString::number(ids.main), shop = QString::number(ids.shop);

    // Only a tax: the name and the node stay.
    edit = {{}, "5"};
    panel->selectNode(3);
    panel->RenameGroup();
    EXPECT_EQ(rowsOf(goods), "A1 " + main + " Продукты 5 | A1 " + shop + " Продукты 5 | A2 " + main + " Продукты 5");
    EXPECT_EQ(panel->nodes()[3].name, "Продукты");
    EXPECT_TRUE(messages.isEmpty());

    // A new name: the discount scales are asked about first.
    edit = {"Еда \"100%\"", {}};
    // The new name contains quotes and a percent sign, which must reach both tables and the tree
    // unchanged. The responder agrees to the question, so the discount row is renamed along with
    // the goods.
    panel->RenameGroup();
    EXPECT_EQ(messages, QStringList{"Изменить соответствующее название в таблице скидок?"});
    EXPECT_EQ(rowsOf("SELECT DISTINCT NGROUP_TVR FROM SCL_ARTC WHERE COD_ARTIC LIKE 'A%'"), "Еда \"100%\"");
    EXPECT_EQ(rowsOf("SELECT NGROUP FROM SCL_SKID"), "Еда \"100%\"");
    EXPECT_EQ(GoodsGroupNodeName(panel->nodes()[3].text), "Еда \"100%\"");

    // A group with subgroups gets no price dialog.
    dialogs = 0;
    // Node 3 is still selected and has a subgroup, so the command must stop before opening a
    // dialog.
    panel->ChangeGroupPrices();
    EXPECT_EQ(dialogs, 0);

    // The extra price of a subgroup, by the card's dialog.
    SetGroupExtraPriceDialog([](GroupExtraPrice &price, const QString &caption, const QString &, QWidget *) {
        EXPECT_EQ(caption, "Ввод новой цены подгруппы");
        price.kind = "Опт";
        price.coef = 0;
        price.rub = 42;
        return true;
    });
    panel->selectNode(4);
    panel->GroupExtraPrice();
    SetGroupExtraPriceDialog({});
    // One call writes one price for each goods row of the subgroup, two for A1 and one for A2.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NAME_PRICE, RUB_PRICE FROM SCL_PRIC ORDER BY COD_ARTIC, ID_SCLAD"),
              "A1 Опт 42 | A1 Опт 42 | A2 Опт 42");
    SetModalRunner({});
}

// "Доп.цены" keeps one window that follows the goods row and the list's
// activation.
TEST_P(GoodsListWindowTest, ExtraPricesFollowTheGoodsRow)
{
    // Only A2 gets an extra price, so the window is empty on A1 and has one row on A2, which makes
    // following the goods row visible.
    goodstest::insertInto(db(), "SCL_PRIC", {{"COD_ARTIC", "A2"}, {"ID_SCLAD", ids.main}, {"NAME_PRICE", "Опт"},
                                             {"N_USER", ""}, {"CONTRACT", ""}, {"COEF_PRICE", 0.0},
                                             {"RUB_PRICE", 18.0}, {"VALT_PRICE", 0.0}});
    TForm202 form(db());
    form.show();
    auto &goods = form.table().dataSet();
    ASSERT_TRUE(goods.locate("COD_ARTIC", "A1"));
    form.command("NExtraPrices")->trigger();
    TDopPriceSpr *w = ExtraPricesWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mode(), 2);
    EXPECT_EQ(w->query().rowCount(), 0);
    EXPECT_EQ(w->windowTitle(), "Доп.цены арт.A1");
    // A repeated command must reuse the open window; the same pointer as before proves it.
    form.command("NExtraPrices")->trigger();
    EXPECT_EQ(ExtraPricesWindow(), w);
    // Moving the goods row is enough: the open window reads its prices and caption again without
    // another command.
    ASSERT_TRUE(goods.locate("COD_ARTIC", "A2"));
    EXPECT_EQ(w->query().rowCount(), 1);
    EXPECT_EQ(w->query().fieldByName("RUB_PRICE").asFloat(), 18.0);
    EXPECT_EQ(w->windowTitle(), "Доп.цены арт.A2");
    // A negative argument hides the window without destroying it, and a positive one shows the
    // same window again.
    ShowExtraPricesWindow(-1);
    EXPECT_FALSE(w->isVisible());
    ShowExtraPricesWindow(1);
    EXPECT_TRUE(w->isVisible());
    w->close();
}

// Needs no database: the rate is checked inside the dialog alone.
TEST(GoodsGroupDialogs, RateIsCleanedOrRefused)
{
    QStringList shown;
    SetMessageResponder([&shown](const TMessageRequest &r) {
        shown << r.text;
        return QMessageBox::Ok;
    });
    // Spaces and underscores are removed, so "_1_2" becomes "12", and a trailing point is dropped.
    // A decimal comma or letters are refused with a message and the box is emptied; an empty rate
    // is accepted.
    const struct {
        const char *typed;
        const char *kept;
        bool refused;
    } cases[] = {{" -4.76 ", "-4.76", false}, {"5.", "5", false}, {"_1_2", "12", false},
                 {"-4,76", "", true},        {"abc", "", true},    {"", "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        shown.clear();
        TFormEditGroup d;
        d.MaskEdit1->setEditText(QString::fromUtf8(c.typed));
        EXPECT_EQ(d.ValidateRate(), !c.refused);
        EXPECT_EQ(d.MaskEdit1->currentText(), QString::fromUtf8(c.kept));
        EXPECT_EQ(shown, c.refused ? QStringList{"Неправильный формат числа!"} : QStringList());
    }
    SetMessageResponder({});
}

// A multiplier is asked first; declined, the fixed prices are asked next.
TEST(GoodsGroupDialogs, PriceCorrectionAsksTheMultiplierFirst)
{
    struct Case {
        const char *what;
        // The answers are given in the order the questions are asked.
        QList<QMessageBox::StandardButton> answers;
        const char *multiplier, *rubCash;
        QStringList questions;
    };
    const QString times = "Изменить цены всех товаров подгруппы в 1.5 раз?";
    const QString same = "Установить одинаковые цены для всех товаров подгруппы?";
    const Case cases[] = {
        {"multiplier taken", {QMessageBox::Ok}, "1.5", "", {times}},
        {"multiplier declined, prices taken", {QMessageBox::No, QMessageBox::Ok}, "", "100", {times, same}},
        {"both declined", {QMessageBox::No, QMessageBox::No}, "", "", {times, same}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList questions;
        // A copy, because each question removes its answer from the front and the case itself is
        // const. If more questions come than expected, the answer is No.
        QList<QMessageBox::StandardButton> answers = c.answers;
        SetMessageResponder([&](const TMessageRequest &r) {
            questions << r.text;
            return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        });
        // Fills in the multiplier and the fixed price together, so the answers alone decide which
        // of them ends up in the result.
        SetModalRunner([](QDialog &d) {
            d.findChild<QLineEdit *>("MaskEditK")->setText("1.5");
            d.findChild<QLineEdit *>("MaskEditRN")->setText("100");
            d.findChild<QCheckBox *>("CheckAllScl")->setChecked(true);
            return int(QDialog::Accepted);
        });
        bool all = false;
        // The flag for all warehouses goes in as false and comes back with the state of the check
        // box, even when both questions are declined.
        const GroupPriceCorrection r = ShowGroupPriceCorrection("под", all);
        EXPECT_EQ(r.multiplier, QString::fromUtf8(c.multiplier));
        EXPECT_EQ(r.rubCash, QString::fromUtf8(c.rubCash));
        EXPECT_TRUE(r.rubNonCash.isEmpty());
        EXPECT_TRUE(all);
        EXPECT_EQ(questions, c.questions);
    }
    SetModalRunner({});
    SetMessageResponder({});
}

// Supplies the database engines as parameters of the TEST_P tests above; googletest runs those
// only for an instantiated suite. The two GoodsGroupDialogs tests take no parameter and do not
// depend on it.
MAREL_DB_ENGINES(GoodsListWindowTest);

} // namespace
