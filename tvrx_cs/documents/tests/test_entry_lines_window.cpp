// The entry window with its goods lines: a counterparty typed into "Кому",
// goods added by article code, taxes and totals in the status panels, and
// the shortage message or window when a quantity passes the stock.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocLoadChoice.h"
#include "tvrx_cs/documents/FormQLack.h"
#include "platform/ui/DataGrid.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"

#include "platform/base/IniFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tvrx;

namespace {

// Each test starts from a stock of three articles and one counterparty, ORG1. Input goes through
// the window's own fields, and results are read from the entry model, the status panels, the
// collected messages or the database. The texts of message boxes gather in messages, and the
// replies a test prepares go into answers.
class EntryLinesWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        // Cancel is the reply the first test counts on when the shortage is asked about. Nothing
        // is filled in when the entry did not start.
        if (!startEntry(QStringLiteral("l"), QMessageBox::Cancel))
            return;
        // With these settings an added article comes with quantity 1 and its price contains the
        // tax: 120 holds 120 * 20 / 120 = 20. The sums expected in the tests follow from both.
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "Nalog1Proc0", "-20");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        const struct {
            const char *code, *name;
            // The price and the stock of the article; the tea's 5 is the limit the shortage test
            // goes past.
            double price, fact;
        } goods[] = {{"A1", "Чай", 120, 5}, {"B2", "Кофе", 240, 10}, {"C3", "Сахар", 60, 20}};
        // The same number is bound to KON_KOLCH and REZ_KOLCH, so the two balances of an article
        // are equal here.
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                      " NAL1_ART, NAL2_ART) VALUES (:c, :w, :n, :f, :f, :p, :yes, 0, 0)",
                      {{"c", g.code}, {"w", w}, {"n", g.name}, {"f", g.fact}, {"p", g.price}, {"yes", true}});
        // The three names differ on purpose: the tests type the code ORG1 and expect the field to
        // show "Альфа", the value of NAME_USER, and not the longer name.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, SKIDKAPRCNT) VALUES ('ORG1', 'Альфа',"
                  " 'ООО Альфа', 0)");
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
    }
    // The window open on its outgoing invoice page.
    TForm201 *openOutgoing()
    {
        // Runs the same command as the menu and then activates the window by hand. Null comes back
        // when there is no window, so the callers assert the result before using it.
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        if (form)
            form->ActivateRequested();
        return form;
    }
    void enter(QLineEdit *edit, const QString &text)
    {
        // setText() does not count as typing for Qt: textEdited is not sent, and the look-up comes
        // from the Return key. Tests about typing itself use keyClicks() instead.
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

};

TEST_P(EntryLinesWindowTest, AnInvoiceOfThreeLinesAndAShortage)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    auto *recipient = form->findChild<QLineEdit *>("EditRshKOmy");
    ASSERT_NE(recipient, nullptr);
    // The code typed is looked up and kept in the page's values, while the field changes to the
    // counterparty's name.
    enter(recipient, "ORG1");
    EXPECT_EQ(form->entry().doc.values(PageOutgoing).OrgCode, "ORG1");
    EXPECT_EQ(recipient->text(), "Альфа");

    for (const char *code : {"A1", "B2", "C3"})
        enter(form->articleInput(), code);
    // The unknown code comes after three good ones, so the row count of 3 also shows that it added
    // no line.
    enter(form->articleInput(), "NOPE");
    EXPECT_EQ(messages, QStringList{"Товар не найден"});
    mrl::data::DataSet &lines = form->entry().doc.lines(PageOutgoing);
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_TRUE(form->articleInput()->text() == "NOPE") << "a code not found stays for correcting";

    // 120 + 240 + 60 with 20 percent included: tax 20 + 40 + 10.
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 420);
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).tax, 70);
    QStringList panels;
    for (const char *name : {"PanelRshStatL", "PanelRshStatM", "PanelRshStatR"})
        panels << form->findChild<QLabel *>(name)->text();
    // A panel with nothing to show names its total.
    EXPECT_EQ(panels, QStringList({"2 Сумма, вал.", "Налоги: 70,00", "Cумма: 420,00"}));

    messages.clear();
    // TypeQuantity() works on the current line, so the tea is made current first. Its stock is 5,
    // and 9 brings up the question, which Cancel answers.
    lines.setCurrentRow(0);
    form->lineEngine().TypeQuantity("9");
    EXPECT_EQ(messages, QStringList{"Введенное количество (9) превышает фактический остаток (5)!"});
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 1) << "Cancel keeps the quantity the line had";
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 420);

    // Without the old question the window asks what goes in the quantity's place.
    form->entry().settings.setWindowValue("OldKol", false);
    messages.clear();
    QStringList shown;
    // TypeQuantity() does not return while the modal window is open, so the answer has to be
    // queued before the call; the timer fires in the window's own event loop. An ASSERT in here
    // leaves only the lambda, and the checks after the call find the list of texts incomplete.
    QTimer::singleShot(0, [&shown] {
        auto *lack = qobject_cast<TFormQLack *>(QApplication::activeModalWidget());
        ASSERT_NE(lack, nullptr);
        shown << lack->windowTitle() << lack->LabelMess->text();
        for (QRadioButton *item : lack->RadioGroup1->findChildren<QRadioButton *>()) {
            shown << item->text();
            // The leading space belongs to the button's text; compared without it, nothing would
            // be chosen.
            if (item->text() == " Фактический остаток")
                item->setChecked(true);
        }
        // Closes the window, which lets the waiting TypeQuantity() go on with the chosen item.
        lack->accept();
    });
    lines.setCurrentRow(0);
    form->lineEngine().TypeQuantity("9");
    EXPECT_EQ(shown, QStringList({"Не хватает товара!", "Введенное количество (9) превышает фактический остаток (5)!",
                                  " Фактический остаток", " Свободный остаток", " Нулевое (0)"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The line takes the actual balance of 5 in place of the 9 typed.
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 5);
    form->entry().settings.setWindowValue("OldKol", true);

    // A picture is saved only when the variable names a file. The quantity 3 stays within the
    // stock of 5, so no question stands in the way of the grab.
    const QByteArray shot = qgetenv("MAREL_ENTRY_SCREENSHOT");
    if (!shot.isEmpty()) {
        lines.setCurrentRow(0);
        form->lineEngine().TypeQuantity("3");
        form->articleInput()->clear();
        form->resize(1100, 700);
        form->grab().save(QString::fromLocal8Bit(shot));
    }
}

// Coming back to a page shows its totals again, not blank panels.
TEST_P(EntryLinesWindowTest, APageShowsItsTotalsAgainWhenComeBackTo)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    enter(form->articleInput(), "A1");
    enter(form->articleInput(), "B2");
    // Reads the labels anew at each call, so the same lambda gives the texts before leaving the
    // page and after coming back.
    auto panels = [form] {
        QStringList texts;
        for (const char *name : {"PanelRshStatL", "PanelRshStatM", "PanelRshStatR"})
            texts << form->findChild<QLabel *>(name)->text();
        return texts;
    };
    const QStringList shown = panels();
    // The expected texts are fixed first: 120 + 240 = 360 with 20 + 40 = 60 of tax. Without this
    // the loop could compare blank panels with blank panels and pass.
    ASSERT_EQ(shown, QStringList({"2 Сумма, вал.", "Налоги: 60,00", "Cумма: 360,00"}));
    for (int page : {int(PageIncoming), int(PageBill)}) {
        form->notebook()->setCurrentIndex(page);
        form->notebook()->setCurrentIndex(PageOutgoing);
        EXPECT_EQ(panels(), shown) << "back from page " << page;
    }
}

// A recipient typed over or not found in the register is no recipient: the
// save button refuses the document.
TEST_P(EntryLinesWindowTest, ARecipientTypedOverIsNoneUntilFound)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    auto *recipient = form->findChild<QLineEdit *>("EditRshKOmy");
    auto *save = form->findChild<QPushButton *>("BitBtnSave");
    ASSERT_TRUE(recipient && save);
    // A counterparty is found first, so that the later checks show its code being dropped and not
    // merely missing from the start.
    enter(recipient, "ORG1");
    enter(form->articleInput(), "A1");
    ASSERT_EQ(form->entry().doc.values(PageOutgoing).OrgCode, "ORG1");
    recipient->setFocus();
    // End puts the cursor behind the name, so the key makes "Альфа2". The code is gone as soon as
    // the key is typed, before a look-up is asked for.
    QTest::keyClick(recipient, Qt::Key_End);
    QTest::keyClicks(recipient, "2");
    EXPECT_TRUE(form->entry().doc.values(PageOutgoing).OrgCode.isEmpty()) << "typed over";
    // The look-up of the changed name fails with one message and leaves the code empty, so the old
    // counterparty does not come back.
    QTest::keyClick(recipient, Qt::Key_Return);
    EXPECT_EQ(messages, QStringList{"Организация не найдена"});
    EXPECT_TRUE(form->entry().doc.values(PageOutgoing).OrgCode.isEmpty());
    // Cleared so that the first message below is the one from the save. value(0) gives an empty
    // string when there is none, and the comparison fails instead of the access.
    messages.clear();
    save->click();
    EXPECT_EQ(messages.value(0), "Документ не может быть сохранен: не введена организация-получатель");
    // The refusal is also checked in the database: not even a header row was written.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
}

// A recipient typed and left by Tab is looked up as by Enter.
TEST_P(EntryLinesWindowTest, TabLooksTheTypedRecipientUp)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    auto *recipient = form->findChild<QLineEdit *>("EditRshKOmy");
    ASSERT_TRUE(recipient);
    // Focus needs a shown and active window; without these two calls hasFocus() could stay false,
    // and leaving the field would not be noticed.
    form->window()->show();
    QApplication::setActiveWindow(form->window());
    recipient->setFocus();
    ASSERT_TRUE(recipient->hasFocus());
    // Typing alone looks nothing up: the code is still empty here and is filled only when the
    // field is left.
    QTest::keyClicks(recipient, "ORG1");
    EXPECT_TRUE(form->entry().doc.values(PageOutgoing).OrgCode.isEmpty());
    QTest::keyClick(recipient, Qt::Key_Tab);
    if (recipient->hasFocus())
        recipient->clearFocus(); // no window manager to move the focus
    EXPECT_EQ(form->entry().doc.values(PageOutgoing).OrgCode, "ORG1");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // Left again untouched: no second look-up.
    recipient->setFocus();
    // The field now holds the name, not the code. A second look-up on leaving could end in a
    // message, and the empty list shows that none came.
    recipient->clearFocus();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Two invoices are saved one after the other in the same window, the first through the popup menu
// and the second with the mode already set. This shows that a save leaves the window and the
// connection ready for the next one.
TEST_P(EntryLinesWindowTest, EachSavedInvoiceReachesTheDatabase)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    auto *recipient = form->findChild<QLineEdit *>("EditRshKOmy");
    auto *save = form->findChild<QPushButton *>("BitBtnSave");
    ASSERT_TRUE(recipient && save);
    for (const char *code : {"A1", "B2"}) {
        enter(recipient, "ORG1");
        enter(form->articleInput(), code);
        // The quantity typed into the grid's cell, as a user does.
        auto *grid = form->findChild<mrl::ui::DataGrid *>("DBGridRsh");
        ASSERT_NE(grid, nullptr);
        QAbstractItemModel *model = grid->model();
        int qty = -1;
        // The column is found by its caption, so the test does not depend on the order of the
        // grid's columns; -1 means that no such caption exists.
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == "Кол-во")
                qty = c;
        ASSERT_GE(qty, 0);
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, qty));
        QTest::keyClicks(grid, "1");
        // Typing a digit into the cell opens an editor, which then holds the focus inside the
        // grid. Return has to go to that editor to take the value over; the grid itself is used
        // when no child has the focus.
        QTest::keyClick(grid->focusWidget() ? grid->focusWidget() : grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Down);
        if (std::string(code) == "A1") {
            // No default mode yet: the save menu pops up and the user picks the ordinary save.
            QTimer::singleShot(0, [] {
                // The save menu keeps click() from returning, so this runs from a timer set
                // beforehand, within the menu's event loop.
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                EXPECT_EQ(menu->objectName(), "PopupMenuSave");
                QAction *n1 = menu->findChild<QAction *>("N1");
                ASSERT_NE(n1, nullptr);
                // Return triggers the highlighted action, so N1 is made active first; that also
                // closes the menu and lets the save go on.
                menu->setActiveAction(n1);
                QTest::keyClick(menu, Qt::Key_Return);
            });
        } else {
            // With the mode set to 0 the second save goes straight through, and no menu is waited
            // for.
            form->entry().settings.setPageValue("SMD", PageOutgoing, 0);
        }
        // Set again on each pass, because the payment question comes with each of the two saves.
        answers = {QMessageBox::No}; // "Будете вводить оплату?"
        save->click();
        EXPECT_FALSE(db().inTransaction()) << "the save of " << code << " left its transaction open";
        // Empties the page, so the second invoice does not go on correcting the first; the count
        // of 2 below depends on it.
        form->NewDocument();
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE BRIEFORG = 'ORG1'").toInt(), 2) << messages.join("\n").toStdString();
}

// A saved invoice opened from the register comes back for correction on its
// page, and saving it changes that document instead of adding one. A
// denied correction right keeps the window from loading it.
TEST_P(EntryLinesWindowTest, ARegisterCorrectionLoadsAndSavesOverTheDocument)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    // SMD 0 saves without the popup menu, and OplD 1 leaves the invoice unpaid, so the click below
    // needs no prepared answers.
    form->entry().settings.setPageValue("SMD", PageOutgoing, 0);
    form->entry().settings.setPageValue("OplD", PageOutgoing, 1);
    enter(form->findChild<QLineEdit *>("EditRshKOmy"), "ORG1");
    enter(form->articleInput(), "A1");
    form->lineEngine().TypeQuantity("2");
    form->findChild<QPushButton *>("BitBtnSave")->click();
    // In this new database the highest number is the invoice just saved. With no row the value
    // converts to 0, and the assertion shows the messages that tell why.
    const int id = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL").toInt();
    ASSERT_GT(id, 0) << messages.join("\n").toStdString();
    const QString number = db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", id}}).toString();
    form->NewDocument();
    // The page has to be empty now, or the lines found after the correction could be those left
    // from typing.
    ASSERT_EQ(form->entry().doc.lines(PageOutgoing).rowCount(), 0);

    // One right is denied and the others are granted. The command returns false, the single
    // message names the right, and the page stays as empty as it was.
    SetRightsQuestion([](const QString &code) { return code != "CORR_OTGR"; });
    messages.clear();
    EXPECT_FALSE(RunMenuOperation("CorrectDocFromRegister", {nullptr, nullptr, {id}}).toBool());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("CORR_OTGR")) << messages[0].toStdString();
    EXPECT_EQ(form->entry().doc.lines(PageOutgoing).rowCount(), 0);

    SetRightsQuestion([](const QString &) { return true; });
    ASSERT_TRUE(RunMenuOperation("CorrectDocFromRegister", {nullptr, nullptr, {id}}).toBool())
        << messages.join("\n").toStdString();
    EXPECT_EQ(form->entry().currentPage(), PageOutgoing);
    // The page remembers which document it holds; this is what the save below goes by when it
    // changes the document instead of adding one.
    EXPECT_EQ(form->entry().doc.state(PageOutgoing).DocId, id);
    mrl::data::DataSet &lines = form->entry().doc.lines(PageOutgoing);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 2);
    EXPECT_EQ(form->findChild<QLineEdit *>("EditRshKOmy")->text(), "Альфа");
    EXPECT_EQ(form->entry().header(PageOutgoing).number.trimmed(), number.trimmed());

    lines.setCurrentRow(0);
    form->lineEngine().TypeQuantity("4");
    // Yes is prepared for up to three questions the correction may put before it writes.
    answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
    form->findChild<QPushButton *>("BitBtnSave")->click();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE BRIEFORG = 'ORG1'").toInt(), 1)
        << messages.join("\n").toStdString();
    // The stock movements are summed through their headers: 4 means that the old line's 2 was
    // replaced. Had it stayed beside the new one, the sum would be 6.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(KOLC_PREDM) FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                                 " WHERE n.BRIEFORG = 'ORG1'")
                         .toDouble(),
                     4)
        << messages.join("\n").toStdString();

    // Sent by the register's refused header correction, the document comes
    // back accounted; a plain correction shows it as stored.
    const int saved = db().scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE BRIEFORG = 'ORG1'").toInt();
    // The stored flag is turned off, so the two loads below can differ: only the header correction
    // shows the document as accounted. The number is read anew instead of relying on the one from
    // before the save.
    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :no WHERE UNICUM_NUM = :id", {{"no", false}, {"id", saved}});
    // The header correction comes first on purpose. If its mark stayed behind after the load, the
    // plain correction that follows would also show the document as accounted.
    for (const bool fromHeader : {true, false}) {
        SCOPED_TRACE(fromHeader ? "from the header correction" : "plain");
        answers = {QMessageBox::No, QMessageBox::No};
        messages.clear();
        const QVariantList args = fromHeader ? QVariantList{saved, true} : QVariantList{saved};
        ASSERT_TRUE(RunMenuOperation("CorrectDocFromRegister", {nullptr, nullptr, args}).toBool())
            << messages.join("\n").toStdString();
        EXPECT_EQ(form->entry().header(PageOutgoing).accounted, fromHeader);
        EXPECT_FALSE(DocLoadState().headerCorrection) << "taken by that load";
    }
}

// Enter in the recipient field opens the register where the setting looks
// nothing up (SearchOrgBy 3) or the text is no code; leaving such a field
// by Tab opens nothing.
TEST_P(EntryLinesWindowTest, EnterOpensTheRegisterWhereNothingIsLookedUp)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    auto *recipient = form->findChild<QLineEdit *>("EditRshKOmy");
    ASSERT_TRUE(recipient);
    // The first row is the ordinary look-up and the reference for the rest. The next two reach the
    // register by the setting or by the text, and the last repeats the setting but leaves by Tab,
    // where neither a register nor a code is expected.
    const struct {
        const char *what;
        int searchBy;
        const char *typed;
        bool enter;
        int returnAction; // 7: the register asked for the "Кому" field
        const char *code;
    } cases[] = {
        {"a code", 1, "ORG1", true, 0, "ORG1"},
        {"no look-up", 3, "ORG1", true, 7, ""},
        {"longer than a code", 1, "ORG1 and sons", true, 7, ""},
        {"left by Tab", 3, "ORG1", false, 0, ""},
    };
    form->window()->show();
    QApplication::setActiveWindow(form->window());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form->entry().settings.setWindowValue("SearchOrgBy", c.searchBy);
        // The cases share one window, so what an earlier one left is cleared: ORG1 from the first
        // row or the 7 from a later one would otherwise pass for the result of this case.
        form->entry().ReturnAction = 0;
        form->entry().doc.values(PageOutgoing).OrgCode.clear();
        messages.clear();
        recipient->setFocus();
        recipient->clear();
        // Typed key by key after the field is cleared, so the window sees a user's edit and not a
        // text set by the program.
        QTest::keyClicks(recipient, QString::fromUtf8(c.typed));
        QTest::keyClick(recipient, c.enter ? Qt::Key_Return : Qt::Key_Tab);
        if (!c.enter && recipient->hasFocus())
            recipient->clearFocus(); // no window manager to move the focus
        EXPECT_EQ(form->entry().ReturnAction, c.returnAction);
        EXPECT_EQ(form->entry().doc.values(PageOutgoing).OrgCode, QString::fromUtf8(c.code));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
}

MAREL_DB_ENGINES(EntryLinesWindowTest);

} // namespace
