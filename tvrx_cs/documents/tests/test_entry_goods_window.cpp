// The goods input of the entry window: "НовТвр" with the code dialog (a
// bar code with its lot, an unknown code, no warehouse), "Смена" through
// its menu and the goods list keeping the line's quantity, and the
// dialog's own warehouse list.

#include "EntryWindowFixture.h"

#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/FormInpArtic.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "client/SaveConfig.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace tvrx;

namespace {

// Drives the entry window without a user: modal dialogs are answered by functions queued in fills,
// and popup menus by the action named in pick. SetUp seeds two goods, one lot and one bar code,
// limits Config to a single warehouse and installs the modal runner, which answers Cancel once the
// queue is empty. A window test opens the form with openOutgoing, queues its answers, calls a
// handler and compares the lines as one string from linesOf. Config and the modal runner are
// shared state, so TearDown puts them back before the base class cleans up.
class EntryGoodsWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("g"), QMessageBox::Cancel))
            return;
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Склад-2', 1106)");
        w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = 'Основной'").toInt();
        // The name is the code itself, so linesOf, which reads NAME_PREDM, shows "A1" or "B2".
        for (const char *code : {"A1", "B2"})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC,"
                      " NAL1_ART, NAL2_ART) VALUES (:c, :w, :c, 50, 50, 100, 0, 0)",
                      {{"c", code}, {"w", w}});
        // Only A1 has a lot. A line of B2 therefore has an empty batch in the expected strings.
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES ('A1', :w, 'L1', :s, 5)",
                  {{"w", w}, {"s", QDate(2027, 5, 1).startOfDay()}});
        // The bar code stands for two pieces of lot L1, which is where the quantity 2 in "A1 L1 2"
        // comes from.
        db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, KOLC) VALUES ('A1', 'L1', :s, 0,"
                  " '4600000000011', 2)",
                  {{"s", QDate(2027, 5, 1)}});
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        savedConfig = Config();
        // With one warehouse allowed, the dialog's list starts with "Основной" alone, although
        // SCLAD_R holds two.
        Config().allWarehouses = false;
        Config().warehouseIds = {QString::number(w)};
        Config().warehouseNames = {QStringLiteral("Основной")};
        // The lambda captures the fixture, so fills is read when a dialog opens and a test may
        // queue its answers after SetUp.
        previousRunner = SetModalRunner([this](QDialog &dialog) {
            auto *form = qobject_cast<TFormInpArtic *>(&dialog);
            // Cancel for an empty queue is what ends the repeated goods input; a dialog of another
            // type is cancelled too and uses up no entry.
            if (!form || fills.isEmpty())
                return int(AnswerCancel);
            // The entry leaves the queue before it runs, so fills.size() afterwards counts the
            // rounds that never took place.
            return fills.takeFirst()(*form);
        });
    }
    void TearDown() override
    {
        // The installed runner holds a pointer to this fixture and must not outlive it.
        SetModalRunner(previousRunner);
        // After a skipped start savedConfig was never filled, and copying it back would replace
        // the real configuration with a default one.
        if (!IsSkipped())
            Config() = savedConfig;
        EntryWindowTest::TearDown();
    }
    TForm201 *openOutgoing()
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        if (form) {
            form->ActivateRequested();
            // pick is looked up by object name at the moment a menu pops up, so a test sets it
            // after opening the form and before the menu.
            form->popupChooser = [this](QMenu &menu) { return menu.findChild<QAction *>(pick); };
        }
        return form;
    }
    // The code is captured by value because the returned function runs later, inside the modal
    // runner.
    static std::function<int(TFormInpArtic &)> barcode(const QString &code)
    {
        return [code](TFormInpArtic &f) {
            f.PageControl->setCurrentIndex(1);
            f.EditBarCode->setText(code);
            return int(AnswerOk);
        };
    }
    // Gives "name batch quantity" for each line in row order, joined by " | ". An empty batch
    // leaves two spaces, as in "B2  1", and a document without lines gives an empty string.
    QString linesOf(TForm201 *form)
    {
        mrl::data::DataSet &t = form->entry().doc.lines(PageOutgoing);
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row)
            out << QStringLiteral("%1 %2 %3")
                       .arg(t.rowValue(row, t.fieldByName("NAME_PREDM").slot()).toString())
                       .arg(BlankBatchAsEmpty(t.rowValue(row, t.fieldByName("PARTIA").slot()).toString()))
                       .arg(t.rowValue(row, t.fieldByName("KOLC_PREDM").slot()).toDouble());
        return out.join(QStringLiteral(" | "));
    }

    int w = 0;
    TConfigType savedConfig;
    TModalRunner previousRunner;
    QList<std::function<int(TFormInpArtic &)>> fills;
    QString pick;
};

TEST_P(EntryGoodsWindowTest, NewGoodsButtonTakesCodesUntilCancelled)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    auto *add = form->findChild<QPushButton *>("BitBtPrhAddTvr");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), "НовТвр");
    // The remembered page is shown; a bar code brings its lot and quantity,
    // an unknown one its message, and the rounds go on until Cancel.
    form->entry().settings.setPageValue("InpArtPage", PageOutgoing, 1);
    // Starts at -1 so that a dialog that never opened cannot pass for page 1.
    int shownPage = -1;
    // Three rounds are queued: a known bar code, an unknown one and a typed article. The fourth
    // dialog finds the queue empty and is cancelled.
    fills = {[&shownPage](TFormInpArtic &f) {
                 shownPage = f.PageControl->currentIndex();
                 return barcode("4600000000011")(f);
             },
             barcode("4699999999999"),
             [](TFormInpArtic &f) {
                 f.PageControl->setCurrentIndex(0);
                 f.EditArt->setText("B2");
                 return int(AnswerOk);
             }};
    add->click();
    EXPECT_EQ(shownPage, 1);
    // B2 was queued after the unknown code, so its line below also proves that the message did not
    // stop the input.
    EXPECT_EQ(messages, QStringList{"Код не найден"});
    EXPECT_EQ(linesOf(form), "A1 L1 2 | B2  1");
    EXPECT_EQ(form->entry().settings.pageInt("InpArtPage", PageOutgoing), 0) << "the last page shown is remembered";
    EXPECT_EQ(GoodsInputValues().GoodsPickMode, 0);
}

// Checks the link between two fields of a line: PRE_OO shows the mark, while OS_OTM holds the
// notes it is derived from.
TEST_P(EntryGoodsWindowTest, DoubleClickOnTheMarkColumnTogglesTheMark)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    fills = {barcode("4600000000011")};
    form->BitBtPrhAddTvrClick();
    ASSERT_EQ(linesOf(form), "A1 L1 2");
    auto *grid = form->findChild<mrl::ui::DataGrid *>("DBGridRsh");
    ASSERT_NE(grid, nullptr);
    // The field is made visible before the search, so that the grid has a column for it to find.
    form->entry().doc.lines(PageOutgoing).fieldByName("PRE_OO").setVisible(true);
    int markColumn = -1;
    // The column is found by field name and not by a fixed position; fieldAt is tested first
    // because a column may have no field.
    for (int c = 0; c < grid->model()->columnCount() && markColumn < 0; ++c)
        if (grid->fieldAt(c) && grid->fieldAt(c)->name().compare(QLatin1String("PRE_OO"), Qt::CaseInsensitive) == 0)
            markColumn = c;
    ASSERT_GE(markColumn, 0);
    form->entry().settings.setWindowValue("UsePreOO", "!");
    mrl::data::DataSet &lines = form->entry().doc.lines(PageOutgoing);
    emit grid->doubleClicked(grid->model()->index(0, markColumn));
    EXPECT_EQ(lines.fieldByName("OS_OTM").asString() + "|" + lines.fieldByName("PRE_OO").asString(), "!|!");
    // Typing the notes: the mark follows them.
    lines.edit();
    // "срочно" is a note other than "!", so after the post PRE_OO is empty again.
    lines.fieldByName("OS_OTM").setValue("срочно");
    lines.post();
    EXPECT_EQ(lines.fieldByName("PRE_OO").asString(), "");
}

// Unlike an unknown code, a missing warehouse stops the rounds: the second queued answer is still
// there at the end.
TEST_P(EntryGoodsWindowTest, NoWarehouseEndsTheInput)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    fills = {[](TFormInpArtic &f) {
                 f.ComboSclad->clear();
                 f.PageControl->setCurrentIndex(0);
                 f.EditArt->setText("A1");
                 return int(AnswerOk);
             },
             barcode("4600000000011")};
    form->BitBtPrhAddTvrClick();
    EXPECT_EQ(messages, QStringList{"Не задан склад"});
    EXPECT_EQ(linesOf(form), "");
    EXPECT_EQ(fills.size(), 1);
}

TEST_P(EntryGoodsWindowTest, ChangeFromTheGoodsListKeepsTheQuantity)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    fills = {barcode("4600000000011")};
    form->BitBtPrhAddTvrClick();
    ASSERT_EQ(linesOf(form), "A1 L1 2");
    // "Из справочника" of the menu of "Смена": the goods list takes over.
    pick = "N56";
    form->PopupMenuNewTovPopup(true);
    EXPECT_EQ(GoodsInputValues().GoodsPickMode, 1);
    EXPECT_EQ(GoodsRequest().GoodsRequestMode, 1);
    EXPECT_EQ(GoodsTaker(), form);

    // A one-row data set plays the goods list, with the article and warehouse fields that identify
    // B2.
    mrl::data::DataSet goods;
    goods.addField("COD_ARTIC", mrl::data::FieldType::String, 20);
    goods.addField("ID_SCLAD", mrl::data::FieldType::Integer);
    goods.open();
    goods.append();
    goods.fieldByName("COD_ARTIC").setValue("B2");
    goods.fieldByName("ID_SCLAD").setValue(w);
    goods.post();
    GoodsTake().TakeMode.clear();
    // In pick mode the current line is replaced: "A1 L1 2" becomes "B2  2", with the quantity 2
    // kept and lot L1 gone.
    form->AddContentsByNumber(goods);
    EXPECT_EQ(linesOf(form), "B2  2");
    // Back from the goods list: the next choice adds.
    form->GoodsListClosed();
    EXPECT_EQ(GoodsInputValues().GoodsPickMode, 0);
    // The same row is offered again with GoodsPickMode back at 0, and the lines must stay as they
    // are.
    form->AddContentsByNumber(goods);
    EXPECT_EQ(linesOf(form), "B2  2") << "outside pick mode nothing is taken";
    // "Из платежа" waits for a current payment.
    EXPECT_FALSE(form->newGoodsMenu()->findChild<QAction *>("NZ_Plat")->isEnabled());
}

TEST_P(EntryGoodsWindowTest, DialogListsTheLoginsOrAllWarehouses)
{
    TFormInpArtic dialog(db());
    EXPECT_EQ(dialog.windowTitle(), "Ввод нового товара");
    EXPECT_EQ(dialog.PageControl->currentIndex(), 1) << "the bar code page first";
    EXPECT_EQ(dialog.ComboSclad->count(), 1);
    dialog.CheckBoxAll->setChecked(true);
    ASSERT_EQ(dialog.ComboSclad->count(), 2);
    EXPECT_EQ(dialog.ComboSclad->currentIndex(), 0);
    // The choice is made by text, so the check does not depend on the order of the list.
    dialog.ComboSclad->setCurrentIndex(dialog.ComboSclad->findText("Склад-2"));
    TCodeDialogRequest request;
    dialog.Take(request);
    // Take must return the key of the warehouse chosen, not its place in the list.
    EXPECT_EQ(request.idSclad, db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = 'Склад-2'").toInt());
    EXPECT_TRUE(request.allWarehouses);
    dialog.CheckBoxAll->setChecked(false);
    EXPECT_EQ(dialog.ComboSclad->count(), 1);
    // A replacement shows the line's goods and warehouse; help may be denied.
    request = {};
    request.page = 0;
    request.article = "A1";
    request.batch = "L1";
    request.warehouseName = "Основной";
    request.helpEnabled = false;
    dialog.Show(request);
    EXPECT_EQ(dialog.PageControl->currentIndex(), 0);
    EXPECT_EQ(dialog.EditArt->text(), "A1");
    EXPECT_FALSE(dialog.ButtonHelp->isEnabled());
    // Typing is upper case.
    dialog.EditBarCode->clear();
    // Real key events are sent here, where setText would put the text in without any typing.
    QTest::keyClicks(dialog.EditBarCode, "ab12");
    EXPECT_EQ(dialog.EditBarCode->text(), "AB12");
}

MAREL_DB_ENGINES(EntryGoodsWindowTest);

} // namespace
