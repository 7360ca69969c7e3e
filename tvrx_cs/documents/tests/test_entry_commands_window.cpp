// The entry window's line commands: "ЗмЦен" and its twin in the context
// menu pop up the prices menu, whose commands reach the lines and the
// totals; "Партии" appears once the batches dialog has registered; a buyer
// near its limit is warned of the credit as lines are added; on a split
// page "Сл.Док" shows the next part.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/CreditControl.h"
#include "tvrx_cs/documents/model/DocSplit.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "client/SaveConfig.h"
#include "platform/base/IniFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace tvrx;

namespace {

// Commands of the outgoing page are reached the way a user reaches them, through buttons and popup
// menus. A chooser installed on the form stands in for the user in a menu: it records the menu's
// name and visible actions, then returns the action named in `pick`, so a test sets `pick` first
// and clicks afterwards. Results are read from the line engine's totals, the page's document state
// and the widgets. Two articles at 200 and 300 and a buyer with 400 of credit are seeded, and
// those amounts lead to most sums checked below.
class EntryCommandsWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("c"), QMessageBox::Ok))
            return;
        // No test types a quantity: A1 and B2 entered by code alone give 200 + 300, so each line
        // arrives with one unit.
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        // The code is bound once and used for both the article's code and its name.
        for (const auto &[code, price] : {std::pair{"A1", 200.0}, {"B2", 300.0}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                      " NAL1_ART, NAL2_ART) VALUES (:c, :w, :c, 50, 50, :p, :yes, 0, 0)",
                      {{"c", code}, {"w", w}, {"p", price}, {"yes", true}});
        // The credit of 400 lies between one article (200) and both (500), so the limit is crossed
        // by the second line. The number in the remark comes back as the buyer's GkNumber.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, SKIDKAPRCNT, KREDIT, PRIMECH) VALUES"
                  " ('NEAR', 'Ближний', 'ООО Ближний', 0, 400, 'гк-7')");
        srv::installProcedures();
        // `denied` is read at every question, so a right can be withdrawn in the middle of a test.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
    }
    TForm201 *openOutgoing()
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        // The chooser is installed only on an existing form; a null goes back to the test, which
        // asserts on it.
        if (form) {
            form->ActivateRequested();
            // Called for each popup menu, so a context menu that opens the prices menu adds two
            // names to `popped`.
            form->popupChooser = [this](QMenu &menu) {
                popped << menu.objectName();
                for (QAction *a : menu.actions())
                    if (a->isVisible())
                        shown << a->objectName();
                // The action is found by object name, not by caption; null is returned when the
                // menu has no such action.
                return menu.findChild<QAction *>(pick);
            };
        }
        return form;
    }
    void enter(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QSet<QString> denied;
    // Both lists grow over all menus of a test and are cleared by hand before a step that checks
    // them.
    QStringList popped, shown;
    QString pick;
};

TEST_P(EntryCommandsWindowTest, PricesMenuReachesTheLinesAndTheTotals)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    QPushButton *zmCen = form->lineButton("BitBtnPrice");
    // The button exists from the start but is enabled only once the page has lines, which is
    // checked on both sides of entering the articles.
    ASSERT_NE(zmCen, nullptr);
    EXPECT_EQ(zmCen->text(), "ЗмЦен");
    EXPECT_FALSE(zmCen->isEnabled()) << "no lines yet";

    // The overall mark-up as the mark-up command would make it.
    form->lineCommands().set("NNacenAll", [form] {
        mrl::data::DataSet &t = form->entry().currentLines();
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            t.edit();
            t.fieldByName("Nacenka").setValue(10.0);
            t.post();
        }
        form->lineEngine().RecalcTotals(form->entry().currentPage());
    });
    for (const char *code : {"A1", "B2"})
        enter(form->articleInput(), code);
    // One unit of each article: 200 + 300.
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 500);
    EXPECT_TRUE(zmCen->isEnabled());

    // Set before the click, since the menu is answered while click() is still running.
    pick = "NNacenAll";
    zmCen->click();
    EXPECT_EQ(popped, QStringList{"PopupMenuPrices"});
    EXPECT_TRUE(shown.contains("NNacenAll"));
    EXPECT_TRUE(shown.contains("N40"));
    EXPECT_TRUE(shown.contains("NUchAll"));
    EXPECT_TRUE(shown.contains("NTamoj")) << "the additional costs are offered";
    // 10 percent on both lines: 220 + 330 = 550.
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 550);
    // The panel is refreshed too and shows the sum with a decimal comma and two places.
    EXPECT_EQ(form->findChild<QLabel *>("PanelRshStatR")->text(), "Cумма: 550,00");

    // The context menu's twin of the button, with the button's state.
    popped.clear();
    shown.clear();
    // N34 is the context menu's entry for the prices, so choosing it opens the second menu, and
    // the names must come in that order.
    pick = "N34";
    form->PopupMenu2Popup();
    EXPECT_EQ(popped, (QStringList{"PopupMenu2", "PopupMenuPrices"}));
    EXPECT_TRUE(shown.contains("NParty"));
    EXPECT_TRUE(form->lineButton("BitBtnParty")->isVisible());

    // "Партии" runs what is registered under the lot menu's name.
    int batches = 0;
    // The counter is a local captured by reference, so the command is valid only while this test
    // runs.
    form->lineCommands().set("NParty", [&batches] { ++batches; });
    // The buttons' state is set again after the registration; click() on a disabled button would
    // do nothing.
    form->EnableLineButtons(true);
    form->lineButton("BitBtnParty")->click();
    EXPECT_EQ(batches, 1);
    shown.clear();
    pick = "NParty";
    form->PopupMenu2Popup();
    EXPECT_TRUE(shown.contains("NParty"));
    // The button and the context menu reach the same registered command, so each adds one.
    EXPECT_EQ(batches, 2);
}

TEST_P(EntryCommandsWindowTest, ABuyerNearItsLimitIsWarnedAndCannotBeSavedPastIt)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    form->entry().settings.setPageValue("SMD", PageOutgoing, 0);
    form->entry().settings.setPageValue("OplD", PageOutgoing, 1);
    enter(form->findChild<QLineEdit *>("EditRshKOmy"), "NEAR");
    // Entering the buyer loads its credit into the page's values before there are any lines, with
    // the whole 400 still left.
    EXPECT_EQ(form->entry().doc.values(PageOutgoing).OrgCode, "NEAR");
    EXPECT_TRUE(form->entry().doc.values(PageOutgoing).CreditSet);
    EXPECT_DOUBLE_EQ(double(form->entry().doc.values(PageOutgoing).CreditLeft), 400);
    EXPECT_EQ(form->entry().doc.values(PageOutgoing).GkNumber, 7);
    messages.clear();
    enter(form->articleInput(), "A1");
    // 200 is within the limit of 400, so the first line must pass in silence.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    enter(form->articleInput(), "B2");
    // 200 + 300 exceeds 400 by 100. The warning does not stop the line, as the right to go over
    // the limit is still granted.
    EXPECT_EQ(messages, QStringList{"Превышение кредита на 100,00 руб.!"});

    denied << "RshOverCred";
    SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
    // Cleared so that the warning found below can only come from the save and not from adding B2.
    messages.clear();
    form->findChild<QPushButton *>("BitBtnSave")->click();
    EXPECT_TRUE(messages.contains("Превышение кредита на 100,00 руб.!")) << messages.join(" / ").toStdString();
    // Without the right the same excess is a refusal: no row is written at all.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
}

TEST_P(EntryCommandsWindowTest, TheNewDocumentButtonOfASplitPageShowsItsNextPart)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    TDocEntryModel &entry = form->entry();
    // These settings make the page split its lines into parts; they are set before the lines are
    // added and the first part is chosen.
    entry.settings.setPageValue("MultiBreak", PageOutgoing, 1);
    entry.settings.setPageValue("MultiSchool", PageOutgoing, true);
    mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
    // Lines are put straight into the dataset with made-up warehouse numbers. They give two parts:
    // warehouse 1 with one line and warehouse 2 with two, the latter not following the order of
    // articles.
    for (const auto &[article, warehouse] : {std::pair{"A1", 1}, {"B2", 2}, {"A1", 2}}) {
        lines.append();
        lines.fieldByName("NAME_PREDM").setValue(QString::fromLatin1(article));
        lines.fieldByName("ID_SCLAD").setValue(warehouse);
        lines.fieldByName("KOLC_PREDM").setValue(1.0);
        lines.post();
    }
    // The return value is the key of the part now shown, here warehouse 1.
    ASSERT_EQ(SplitFirstPart(entry, PageOutgoing), 1);
    // The flag is set by hand in place of a real save, so that the button moves on to the next
    // part.
    entry.doc.state(PageOutgoing).Saved = true; // the first part stored
    QPushButton *button = form->findChild<QPushButton *>("BitBtnNewDoc");
    messages.clear();
    button->click();
    EXPECT_EQ(SplitCurrentKey(entry, PageOutgoing), 2);
    // Only the lines of warehouse 2 are left in view: B2 and the second A1.
    EXPECT_EQ(lines.recordCount(), 2);
    // While a part is shown the button's caption changes, and this tells the user that a click
    // leads to the next part and not to an empty document.
    EXPECT_EQ(button->text(), "Сл.Док");
    EXPECT_FALSE(entry.doc.state(PageOutgoing).Saved) << "the next part is a document not yet stored";
    entry.doc.state(PageOutgoing).Saved = true; // and now stored
    button->click();
    // past the last part: the whole page again, nothing asked but the end
    EXPECT_EQ(lines.recordCount(), 3);
    // With the parts used up the button returns to its ordinary caption and meaning.
    EXPECT_EQ(button->text(), "НовДок");
    EXPECT_EQ(messages, QStringList{"Все документы выбраны"});
}

TEST_P(EntryCommandsWindowTest, TableDiscountsFillTheLinesAndThePanel)
{
    // Only A1 gets a group, so B2 can be reached by the general scale alone.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'ЧАЙ' WHERE COD_ARTIC = 'A1'");
    auto scale = [this](const char *group, double summa, double skidka) {
        db().exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA,"
                  " SKIDKA, RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP) VALUES ('', '', :g, '', '', '', '', '', :s, :d, 0,"
                  " :f, :f, :f)",
                  {{"g", QString::fromUtf8(group)}, {"s", summa}, {"d", skidka}, {"f", false}});
    };
    // The general scale has steps at 0, 250 and 1000, and the group has one step of its own from
    // 0. A sum of 500 lies on the second general step, which gives 2 percent, while A1 gets its
    // group's 3 percent.
    scale("", 0, 0);
    scale("", 250, -2);
    scale("", 1000, -5);
    scale("ЧАЙ", 0, -3);
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, SKIDKAPRCNT) VALUES ('ORG1', 'Альфа', 'ООО Альфа', 0)");
    // Written before the window is opened a line below.
    mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "ShowSkid0", "19");
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    form->resize(1100, 520);
    enter(form->findChild<QLineEdit *>("EditRshKOmy"), "ORG1");
    for (const char *code : {"A1", "B2"})
        enter(form->articleInput(), code);
    mrl::data::DataSet &lines = form->entry().doc.lines(PageOutgoing);
    for (const char *field : {"Nacenka", "SKID_TXT", "SUM_ROZN"})
        lines.fieldByName(field).setVisible(true);
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        lines.edit();
        // The retail sum is copied from the line's sum by hand, which gives the discount something
        // to be counted from.
        lines.fieldByName("SUM_ROZN").setValue(lines.fieldByName("Sum_PREDM").asFloat());
        lines.post();
    }
    // Raised on purpose, so that the check after the command shows that filling the discounts
    // lowers it.
    form->entry().doc.state(PageOutgoing).LoadedAsNew = true;

    pick = "NSkidRS";
    form->lineButton("BitBtnPrice")->click();
    QStringList texts;
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        texts << lines.fieldByName("SKID_TXT").asString();
    }
    // The text on each line names the scale that was used: the group's for A1, the general one for
    // B2.
    EXPECT_EQ(texts, (QStringList{"Скидка по (под)группе", "Общая скидка"})) << messages.join(" / ").toStdString();
    EXPECT_FALSE(form->entry().doc.state(PageOutgoing).LoadedAsNew);
    // 200 less 3 percent is 194, and 300 less 2 percent is 294, together 488.
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 194 + 294);

    pick = "NShowSkid";
    form->lineButton("BitBtnPrice")->click();
    ASSERT_NE(form->discountPanel(PageOutgoing), nullptr);
    EXPECT_TRUE(form->discountPanel(PageOutgoing)->isVisible());
    QStringList captions;
    // Only ticked boxes are listed, so the comparison covers both the captions and the ticks.
    for (QCheckBox *box : form->discountPanel(PageOutgoing)->findChildren<QCheckBox *>())
        if (box->isChecked())
            captions << box->text();
    // The lines' retail sums follow their discounted mark-ups: 1000 less 194 + 294.
    EXPECT_EQ(captions, (QStringList{"Текущая общая скидка: -2%", "Сумма до следующей скидки:       512.00",
                                     "Показывать автоматически"}));
    // The picture is written only when the variable names a file; the checks above do not depend
    // on it.
    const QByteArray shot = qgetenv("MAREL_DISCOUNTS_SCREENSHOT");
    if (!shot.isEmpty())
        form->grab().save(QString::fromLocal8Bit(shot));
}

TEST_P(EntryCommandsWindowTest, ThePanelCountsTheDaysSinceTheLastPayment)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, SKIDKAPRCNT) VALUES ('PAID', 'Платил', 'ООО Платил', 0)");
    // A stored outgoing document paid on 8 December is inserted directly, with the warehouse
    // number taken by a subquery as it is not known here.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, BRIEFORG, STND_UCHET, OPLTDATE) VALUES"
              " (1, :r, (SELECT MIN(ID_SCLAD) FROM SCLAD_R), 'PAID', :yes, :d)",
              {{"r", QStringLiteral("Р")}, {"yes", true}, {"d", QDate(2026, 12, 8)}});
    mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "ShowSkid0", "6");
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    // Typed as a user types it, so the page's header takes it too.
    auto *date = form->findChild<QLineEdit *>("MaskEditRshDate");
    // The old date is selected so that typing replaces it. Only digits are sent; the dots appear
    // in the field by themselves, as the next assertion confirms.
    date->selectAll();
    QTest::keyClicks(date, "18122026");
    ASSERT_EQ(date->text(), "18.12.2026");
    // 8 to 18 December makes 10 days. The buyer without payments stands between two rows of the
    // paid one, so the counter must disappear and then come back. Its own day count is not
    // compared.
    const struct {
        const char *org;
        bool shown;
        int days;
        const char *caption;
    } cases[] = {
        {"PAID", true, 10, "Последняя оплата: 08.12.2026, дней:"},
        {"NEAR", false, 10, "Последняя оплата: "},
        {"PAID", true, 10, "Последняя оплата: 08.12.2026, дней:"},
    };
    for (const auto &c : cases) {
        enter(form->findChild<QLineEdit *>("EditRshKOmy"), c.org);
        form->ShowCumulativeDiscount(u'O');
        QWidget *panel = form->discountPanel(PageOutgoing);
        ASSERT_NE(panel, nullptr);
        // The counter is found even while hidden, which is why its visibility is checked
        // separately from its presence.
        auto *days = panel->findChild<QSpinBox *>("SpinEditSkidDays0");
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->isVisible(), c.shown) << c.org;
        if (c.shown) {
            EXPECT_EQ(days->value(), c.days) << c.org;
        }
        QStringList boxes;
        // All boxes are listed here, ticked or not, since only the caption matters; the buyer
        // without payments gets the caption with nothing after the colon.
        for (QCheckBox *box : panel->findChildren<QCheckBox *>())
            boxes << box->text();
        EXPECT_TRUE(boxes.contains(QString::fromUtf8(c.caption))) << boxes.join(" / ").toStdString();
    }
}

MAREL_DB_ENGINES(EntryCommandsWindowTest);

} // namespace
