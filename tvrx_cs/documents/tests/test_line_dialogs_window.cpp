// The line dialogs as the entry window opens them from their commands:
// "Корр", "Цены", "Уценка", "Налоги", goods entered again and the
// distribution table on the actual balance.

#include "EntryWindowFixture.h"

#include "tvrx_cs/dialogs/ScladDistribution.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/EntrySmallPrompts.h"
#include "tvrx_cs/documents/LineDialogs.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace tvrx;

namespace {

class LineDialogsWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("d"), QMessageBox::Cancel))
            return;
        // Set before the window opens, so that goods are entered with a quantity of 1 and no
        // question about it.
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        // The table has just this one warehouse, so the query needs no condition.
        warehouse = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        // The figures the tests work with: an actual balance of 5, 4 pieces to a pack, a height of
        // 100 and a width of 7, at prices of 120 and 240.
        for (const auto &[code, price] : {std::pair{"A1", 120.0}, {"B2", 240.0}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, NAL1_ART,"
                      " NAL2_ART, EDN_V_UPAK, VYSOTA_ART, SHIRIN_ART) VALUES (:c, :w, :c, 5, 4, :p, 0, 0, 4, 100, 7)",
                      {{"c", code}, {"w", warehouse}, {"p", price}});
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        // Records which dialogs opened, in order. A dialog without an object name, such as the
        // distribution table, is recorded by its title. While runner is empty every dialog ends
        // with 0, as if closed.
        previous = SetModalRunner([this](QDialog &dialog) {
            shown << (dialog.objectName().isEmpty() ? dialog.windowTitle() : dialog.objectName());
            return runner ? runner(dialog) : 0;
        });
    }
    void TearDown() override
    {
        SetModalRunner(previous);
        EntryWindowTest::TearDown();
    }
    // Opens the entry window and enters one line for each code, leaving the window ready for
    // commands. Gives null when there is no window, so callers check the result before using it.
    TForm201 *openWith(std::initializer_list<const char *> codes)
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        if (!form)
            return nullptr;
        form->ActivateRequested();
        for (const char *code : codes)
            form->InputArticle(QString::fromLatin1(code));
        return form;
    }
    // QLineEdit emits textEdited only for a user's typing and not for setText, so both signals are
    // sent by hand to make the dialogs recalculate. It is static so that lambdas without a capture
    // can call it.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
        Q_EMIT edit->editingFinished();
    }
    mrl::data::DataSet &lines(TForm201 *form) { return form->entry().doc.lines(PageOutgoing); }
    // Reads the current row only, so a test with several lines has to move to the row first.
    double number(TForm201 *form, const char *field) { return lines(form).fieldByName(QLatin1String(field)).asFloat(); }

    int warehouse = 0;
    TModalRunner previous;
    std::function<int(QDialog &)> runner;
    QStringList shown;
};

TEST_P(LineDialogsWindowTest, EachLineDialogOpensFromItsCommand)
{
    TForm201 *form = openWith({"A1"});
    ASSERT_NE(form, nullptr);
    // Several dialogs can be reached by two commands, for instance FormInpKol_ID by BitBtnCorr and
    // by N19, and both must lead to the same one.
    const std::pair<const char *, const char *> commands[] = {
        {"BitBtnCorr", "FormInpKol_ID"}, {"N19", "FormInpKol_ID"},     {"BitBtnDopPr", "FormDopPriceID"},
        {"N23", "FormDopPriceID"},       {"NUcen", "FormUcenka"},       {"NRasprSum", "FormGetSums"},
        {"NSclCoef", "распределение по складам"}, {"NVnuOp", "FormSetVnuOp"}, {"N10", "FormNalogInpDoc"},
    };
    for (const auto &[command, dialog] : commands) {
        shown.clear();
        EXPECT_TRUE(form->RunLineCommand(QLatin1String(command))) << command;
        // If no dialog was shown, value(0) gives an empty string and the comparison fails, without
        // reading past the end of the list.
        EXPECT_EQ(shown.value(0), QString::fromUtf8(dialog)) << command;
    }
    shown.clear();
    auto *taxes = form->findChild<QPushButton *>("BitBtnNalog");
    ASSERT_NE(taxes, nullptr);
    // The tax dialog also has a button of its own in the window, which must open the same dialog
    // as the N10 command.
    taxes->click();
    EXPECT_EQ(shown, QStringList{"FormNalogInpDoc"});
    EXPECT_FALSE(messages.contains(QString::fromUtf8(kNotAvailableYetText))) << messages.join("\n").toStdString();
    EXPECT_DOUBLE_EQ(number(form, "KOLC_PREDM"), 1) << "every dialog was cancelled";
}

TEST_P(LineDialogsWindowTest, GoodsEnteredAgainAddTheirQuantity)
{
    TForm201 *form = openWith({"A1"});
    ASSERT_NE(form, nullptr);
    // With this setting a repeated code raises the quantity of the line already there, from 1 to
    // 2, instead of adding a second row.
    form->entry().settings.setPageValue("AutoAddKol", PageOutgoing, true);
    form->InputArticle("A1");
    EXPECT_EQ(lines(form).rowCount(), 1);
    EXPECT_DOUBLE_EQ(number(form, "KOLC_PREDM"), 2) << "one more without a dialog";
    EXPECT_TRUE(shown.isEmpty());

    // Without DefKolc1 the question, then the dialog: 1 pack of 4 added.
    form->entry().settings.setPageValue("DefKolc1", PageOutgoing, false);
    answers = {QMessageBox::Yes};
    // Two pieces are on the line already. One pack of 4 makes the addition 4 and the total 2 + 4 =
    // 6, and both fields must follow while the dialog is still open.
    runner = [](QDialog &d) {
        auto &add = static_cast<TFormAddKol &>(d);
        EXPECT_EQ(add.EditTotal->text(), "2.000");
        // Asks whether the field would show together with its dialog, which can be answered even
        // when the dialog itself is not on the screen.
        EXPECT_TRUE(add.EditAddPacks->isVisibleTo(&add));
        typeInto(add.EditAddPacks, "1");
        EXPECT_EQ(add.EditAdd->text(), "4.000");
        EXPECT_EQ(add.EditTotal->text(), "6.000");
        return 1;
    };
    form->InputArticle("A1");
    EXPECT_EQ(shown, QStringList{"FormAddKol"});
    EXPECT_TRUE(messages.contains("Товар  уже включен в документ. Изменить количество товара?"));
    EXPECT_DOUBLE_EQ(number(form, "KOLC_PREDM"), 6);
    // The quantity in packs follows the pieces: 6 / 4 = 1.5. The sum checked next is 6 * 120 =
    // 720.
    EXPECT_DOUBLE_EQ(number(form, "KOLC_PREDM_FAS"), 1.5);
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 720);

    // A total of 0 on an invoice leaves the line; text that is no number adds nothing.
    answers = {QMessageBox::Yes, QMessageBox::Yes};
    runner = [](QDialog &d) {
        typeInto(static_cast<TFormAddKol &>(d).EditTotal, "0");
        return 1;
    };
    form->InputArticle("A1");
    runner = [](QDialog &d) {
        typeInto(static_cast<TFormAddKol &>(d).EditAdd, "abc");
        return 1;
    };
    form->InputArticle("A1");
    // Both dialogs ended with 1, so it is the typed value and not a cancel that leaves the line at
    // 6.
    EXPECT_DOUBLE_EQ(number(form, "KOLC_PREDM"), 6);
}

TEST_P(LineDialogsWindowTest, CorrectionTakesANewBalance)
{
    TForm201 *form = openWith({"A1"});
    ASSERT_NE(form, nullptr);
    runner = [](QDialog &d) {
        auto &k = static_cast<TFormInpKol_ID &>(d);
        EXPECT_EQ(k.EditNewBalance->text().toDouble(), 4) << "actual balance 5 less 1";
        // Working backwards from the balance: to leave 2 of the 5, the quantity has to become 3.
        typeInto(k.EditNewBalance, "2");
        EXPECT_EQ(k.EditQty->text().toDouble(), 3);
        typeInto(k.EditPrice, "100");
        return 1;
    };
    EXPECT_TRUE(form->RunLineCommand("BitBtnCorr"));
    EXPECT_DOUBLE_EQ(number(form, "KOLC_PREDM"), 3);
    // Quantity and price were both taken over: 3 * 100, no longer the goods' own price of 120.
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 300);

    // The dialog changes the line while it is open, so a cancel has to undo the 4 typed here and
    // also end the editing of the row, which the last check looks at.
    runner = [](QDialog &d) {
        typeInto(static_cast<TFormInpKol_ID &>(d).EditQty, "4");
        return 0;
    };
    EXPECT_TRUE(form->RunLineCommand("N19"));
    EXPECT_DOUBLE_EQ(number(form, "KOLC_PREDM"), 3) << "cancel takes back what the dialog changed";
    EXPECT_FALSE(lines(form).isEditing());
}

// With OstFasov the balances stand in packs of the goods, as their labels say.
TEST_P(LineDialogsWindowTest, BalancesInPacksAreConverted)
{
    // Changed before the goods are entered, so that the new line already has 2 pieces to a pack.
    db().exec("UPDATE SCL_ARTC SET EDN_V_UPAK = 2 WHERE COD_ARTIC = 'A1'");
    TForm201 *form = openWith({"A1"});
    ASSERT_NE(form, nullptr);
    form->entry().settings.setWindowValue("OstFasov", true);
    // This local hides the fixture's list of the same name inside the test; it holds the text of
    // the balance label.
    QString fact, shown;
    runner = [&](QDialog &d) {
        auto &k = static_cast<TFormInpKol_ID &>(d);
        fact = k.LabelFact->text();
        shown = k.findChild<QLabel *>("Label_FactOstatok")->text();
        return 0;
    };
    EXPECT_TRUE(form->RunLineCommand("BitBtnCorr"));
    EXPECT_EQ(fact, "Факт.фас.");
    EXPECT_EQ(shown.toDouble(), 2.5) << "an actual balance of 5 in packs of 2";
}

TEST_P(LineDialogsWindowTest, AChosenExtraPriceAndTheListsEdits)
{
    // An extra price of the goods in the same warehouse; choosing it must replace the price of 120
    // on the line.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, COEF_PRICE, RUB_PRICE,"
              " VALT_PRICE, DATE_PRICE) VALUES ('A1', :w, 'Опт', '', '', 0, 99.5, 0, :d)",
              {{"w", warehouse}, {"d", QDate(2026, 12, 1)}});
    TForm201 *form = openWith({"A1"});
    ASSERT_NE(form, nullptr);
    runner = [](QDialog &d) {
        auto &p = static_cast<TFormDopPriceID &>(d);
        EXPECT_EQ(p.windowTitle(), "Цены артикула A1");
        EXPECT_EQ(p.Grid->rowCount(), 1);
        EXPECT_FALSE(p.BtnHelp->isEnabled());
        // Choosing closes the dialog, and its own result is handed on, so the command sees what a
        // user's choice would have given.
        p.Choose();
        return p.result();
    };
    EXPECT_TRUE(form->RunLineCommand("BitBtnDopPr"));
    EXPECT_DOUBLE_EQ(number(form, "Cena_PREDM"), 99.5);

    // Deleted and left with "Выход": the line keeps its price, the list loses the row.
    answers = {QMessageBox::Yes};
    runner = [](QDialog &d) {
        auto &p = static_cast<TFormDopPriceID &>(d);
        // The row is made current first, as a user would pick it; the queued Yes answers the
        // question about deleting.
        p.Grid->setCurrentCell(0, 0);
        p.DeletePrice();
        EXPECT_EQ(p.Grid->rowCount(), 0);
        // With the last row gone there is nothing left to choose.
        EXPECT_FALSE(p.BtnChoose->isEnabled());
        return 0;
    };
    EXPECT_TRUE(form->RunLineCommand("N23"));
    EXPECT_DOUBLE_EQ(number(form, "Cena_PREDM"), 99.5);
    // Leaving the dialog with 0 does not bring the price back: the deletion goes to the database
    // at once, while the line on the document is untouched.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_PRIC").toInt(), 0);

    // Without CorrDopPr the list is only looked at and chosen from.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, COEF_PRICE, RUB_PRICE,"
              " VALT_PRICE, DATE_PRICE) VALUES ('A1', :w, 'Дилер', '', '', 0, 90, 0, :d)",
              {{"w", warehouse}, {"d", QDate(2026, 12, 1)}});
    // Refuses this one right and grants all others, so the disabled buttons can be put down to it
    // alone.
    SetRightsQuestion([](const QString &code) { return code != "CorrDopPr"; });
    runner = [](QDialog &d) {
        auto &p = static_cast<TFormDopPriceID &>(d);
        for (QPushButton *b : {p.BtnNew, p.BtnCopy, p.BtnCorr, p.BtnDelete})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_TRUE(p.BtnChoose->isEnabled());
        // Called directly, past the disabled button, to show that the method itself also leaves
        // the list alone without the right. The row count here and the table after the command
        // both stay at 1.
        p.DeletePrice();
        EXPECT_EQ(p.Grid->rowCount(), 1);
        return 0;
    };
    EXPECT_TRUE(form->RunLineCommand("N23"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_PRIC").toInt(), 1);
}

TEST_P(LineDialogsWindowTest, MarkDownOfAllLinesKeepsTheWidth)
{
    TForm201 *form = openWith({"A1", "B2"});
    ASSERT_NE(form, nullptr);
    // Only the first line is current, so a change found on the second one must come from the box
    // for all lines.
    lines(form).setCurrentRow(0);
    runner = [](QDialog &d) {
        auto &u = static_cast<TFormUcenka &>(d);
        // The retail price is worked out from 100, the height given in the setup, and not from the
        // price: 100 + 12.5 % = 112.50, where 120 would give 135.
        typeInto(u.EditRetailMarkup, "12.5");
        EXPECT_EQ(u.EditRetail->text(), "112.50");
        typeInto(u.EditMarkup, "5");
        u.CheckAll->setChecked(true);
        return 1;
    };
    EXPECT_TRUE(form->RunLineCommand("NUcen"));
    mrl::data::DataSet &t = lines(form);
    EXPECT_FALSE(t.isEditing());
    for (int row = 0; row < t.rowCount(); ++row) {
        // Needed before each read, because number() looks at the current row. The loop ends on the
        // last row, so the part after it goes back to row 0.
        t.setCurrentRow(row);
        EXPECT_DOUBLE_EQ(number(form, "PP4"), 112.5) << row;
        EXPECT_DOUBLE_EQ(number(form, "Nacenka"), 5) << row;
        EXPECT_DOUBLE_EQ(number(form, "SHIRIN_ART"), 7) << "the width is never the mark-up's place";
    }

    // Cancelled: the mark-ups go back.
    t.setCurrentRow(0);
    runner = [](QDialog &d) {
        auto &u = static_cast<TFormUcenka &>(d);
        // The other direction: a retail price of 150 over the base of 100 gives a mark-up of 50.
        // Both fields were changed before the cancel, so both stored values have to return.
        typeInto(u.EditRetail, "150");
        EXPECT_EQ(u.EditRetailMarkup->text(), "50");
        typeInto(u.EditMarkup, "9");
        return 0;
    };
    EXPECT_TRUE(form->RunLineCommand("NUcen"));
    EXPECT_DOUBLE_EQ(number(form, "PP4"), 112.5);
    EXPECT_DOUBLE_EQ(number(form, "Nacenka"), 5);
}

TEST_P(LineDialogsWindowTest, TaxesChangeTheLinesOrNothing)
{
    TForm201 *form = openWith({"A1"});
    ASSERT_NE(form, nullptr);
    auto *taxes = form->findChild<QPushButton *>("BitBtnNalog");
    ASSERT_NE(taxes, nullptr);
    runner = [](QDialog &d) {
        auto &n = static_cast<TFormNalogInpDoc &>(d);
        typeInto(n.EditPercent1, "10");
        // setText clears the modified mark that a user's typing would leave, so it is set again by
        // hand.
        n.EditPercent1->setModified(true);
        return 0;
    };
    taxes->click();
    // The rate is kept with the document and on each line, so the cancel is checked in both
    // places.
    EXPECT_DOUBLE_EQ(double(form->entry().doc.values(PageOutgoing).Tax1Rate), 0) << "cancel changes nothing";
    EXPECT_DOUBLE_EQ(number(form, "NALOG1_PROC"), 0);

    runner = [](QDialog &d) {
        auto &n = static_cast<TFormNalogInpDoc &>(d);
        EXPECT_TRUE(n.ComboReturn->isVisibleTo(&n)) << "the invoice page has returns";
        EXPECT_EQ(n.ComboCondition->count(), 13);
        typeInto(n.EditPercent1, "10");
        n.EditPercent1->setModified(true);
        // The condition is cleared so that the return chosen on the next line decides the regime;
        // its item 3 ends up as regime 4.
        n.ComboCondition->setCurrentIndex(-1);
        n.ComboReturn->setCurrentIndex(3);
        return 1;
    };
    taxes->click();
    const TDocValues &v = form->entry().doc.values(PageOutgoing);
    EXPECT_DOUBLE_EQ(double(v.Tax1Rate), 10);
    EXPECT_EQ(v.TaxRegime, 4) << "a return on an invoice is a receipt condition";
    // The new rate reaches the line that was already entered: 10 % of 120 is the tax of 12 checked
    // next.
    EXPECT_DOUBLE_EQ(number(form, "NALOG1_PROC"), 10);
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).tax, 12);
    EXPECT_EQ(form->entry().settings.pageText("Nalog1Proc", PageOutgoing), "10") << "the page's default follows";
}

TEST_P(LineDialogsWindowTest, TheActualBalanceOpensTheDistributionTable)
{
    db().exec("UPDATE SCLAD_R SET N_6 = 60, N_7 = 40");
    TForm201 *form = openWith({"A1"});
    ASSERT_NE(form, nullptr);
    mrl::ui::DataGrid *grid = nullptr;
    // The grid is found by the data set it shows, so the test depends neither on its name nor on
    // its place in the window.
    for (mrl::ui::DataGrid *g : form->findChildren<mrl::ui::DataGrid *>())
        if (g->dataModel() && g->dataModel()->dataSet() == &lines(form))
            grid = g;
    ASSERT_NE(grid, nullptr);
    // The column shown, as a layout with the actual balance has it.
    mrl::data::Field &fact = lines(form).fieldByName("FactOstatok");
    fact.setVisible(true);
    lines(form).setSort(lines(form).sort());
    // Asked for after the field has been made visible; the check below stops the test if the grid
    // has no such column.
    const int column = grid->dataModel()->columnOf(&fact);
    ASSERT_GE(column, 0);
    // The signal is sent directly with the cell's index, so the test needs no mouse position and
    // no painted grid.
    Q_EMIT grid->doubleClicked(grid->dataModel()->index(0, column));
    EXPECT_EQ(shown, QStringList{"распределение по складам"});
}

TEST_P(LineDialogsWindowTest, AStaleArticleDateIsRenewedOrTheGoodsRefused)
{
    // Taken once, so that all the dates in the test are counted from the same day.
    const QDate today = QDate::currentDate();
    // Both goods carry a date 40 days old, past the limit of 30 set below.
    for (const char *code : {"A1", "B2"})
        db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, DATE1) VALUES (:c, :d)", {{"c", code}, {"d", today.addDays(-40)}});
    // Opened without goods, because the document's date and the limit have to be in place before
    // the first article is entered.
    TForm201 *form = openWith({});
    ASSERT_NE(form, nullptr);
    form->entry().header(PageOutgoing).date = today.toString("dd.MM.yyyy");
    form->entry().settings.setWindowValue("CheckArtDate1", 30);
    // The dialog offers the old date. Answering with one 5 days back is within the limit, so the
    // goods are accepted.
    runner = [today](QDialog &d) {
        auto &ask = static_cast<TFormGetDate &>(d);
        EXPECT_EQ(ask.windowTitle(), "Внимание!");
        EXPECT_EQ(ask.Label1->text(), "Дата1 неактуальна, введите новую дату");
        EXPECT_EQ(ask.DateEdit->date(), today.addDays(-40));
        ask.DateEdit->setDate(today.addDays(-5));
        return 1;
    };
    form->InputArticle("A1");
    EXPECT_EQ(shown, QStringList{"FormGetDate"});
    EXPECT_EQ(lines(form).rowCount(), 1);
    // The new date is written to the article itself and not only used for this document.
    EXPECT_EQ(db().scalar("SELECT DATE1 FROM ALL_ARTC WHERE COD_ARTIC = 'A1'").toDate(), today.addDays(-5));

    // Now the dialog is cancelled: B2 is not added, the count stays at the one line of A1, a
    // message names the goods, and the stored date stays 40 days old.
    runner = [](QDialog &) { return 0; };
    messages.clear();
    form->InputArticle("B2");
    EXPECT_EQ(lines(form).rowCount(), 1);
    EXPECT_TRUE(messages.contains("Товар B2 не будет добавлен")) << messages.join("\n").toStdString();
    EXPECT_EQ(db().scalar("SELECT DATE1 FROM ALL_ARTC WHERE COD_ARTIC = 'B2'").toDate(), today.addDays(-40));
}

MAREL_DB_ENGINES(LineDialogsWindowTest);

} // namespace
