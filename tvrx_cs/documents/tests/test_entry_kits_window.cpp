// "Компл" in the entry window: the kit chosen in the kit reference and
// counted in "Ввод комплекта" goes into the page's lines, again into the
// same lines; the packaging of a line is added and checked, and with
// ComplTara follows new lines and is checked before a save.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/KitInput.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/goodscard/KitWindows.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "client/SaveConfig.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace tvrx;

namespace {

// Puts kits and their packaging into an outgoing document, with the kit reference and the count
// dialog answered by a modal runner. SetUp seeds the goods A, B and T, the kit "Пара" and the
// packaging kit "Коробка$", which belongs to A. The runner picks "Пара", enters countText and
// notes the window titles in shown, so one click on the button runs the whole path from reference
// to lines. linesOf then gives quantity and need side by side, which is how the packaging checks
// tell a counted need from a changed quantity. Config and the runner are shared and are put back
// in TearDown.
class EntryKitsWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("k"), QMessageBox::Cancel))
            return;
        // Default quantities are off while kits go in.
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        for (const auto &[code, price] : {std::pair{"A", 10.0}, std::pair{"B", 20.0}, std::pair{"T", 3.0}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC,"
                      " NAL1_ART, NAL2_ART) VALUES (:c, :w, :c, 50, 50, :p, 0, 0)",
                      {{"c", code}, {"w", w}, {"p", price}});
        // One "Пара" is 3 A and 1 B, so a count of 2 gives 6 A and 2 B. One "Коробка$" is a single
        // T.
        for (const auto &[kit, article, qty] :
             {std::tuple{"Пара", "A", 3.0}, std::tuple{"Пара", "B", 1.0}, std::tuple{"Коробка$", "T", 1.0}})
            db().exec("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD) VALUES (:n, :a, :q, :w)",
                      {{"n", kit}, {"a", article}, {"q", qty}, {"w", w}});
        // The article's DOP3_ARTIC names its packaging kit. Each A therefore needs one T, while B,
        // left without a name, needs none.
        db().exec("UPDATE SCL_ARTC SET DOP3_ARTIC = 'Коробка$' WHERE COD_ARTIC = 'A'");
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        savedConfig = Config();
        Config().allWarehouses = false;
        Config().warehouseIds = {QString::number(w)};
        Config().warehouseNames = {QStringLiteral("Основной")};
        // The kit reference chooses "Пара"; the count dialog takes Count.
        previousRunner = SetModalRunner([this](QDialog &dialog) {
            if (auto *kits = qobject_cast<TComplectTovar *>(&dialog)) {
                shown << kits->windowTitle();
                // If the kit is not in the reference the dialog is rejected, and the test then
                // fails on its missing lines.
                if (!kits->selectKit(QStringLiteral("Пара")))
                    return int(QDialog::Rejected);
                // The dialog's own button is clicked, so its handler decides whether the choice is
                // accepted; the runner only passes the result on.
                kits->choiceButton()->click();
                return kits->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            if (auto *count = qobject_cast<TFormComplID *>(&dialog)) {
                shown << count->windowTitle();
                count->countEdit()->setText(countText);
                return int(QDialog::Accepted);
            }
            // An unexpected dialog is rejected, so the test does not wait for a user.
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        SetModalRunner(previousRunner);
        // savedConfig is filled only after a successful start, so a skipped test must not write it
        // back.
        if (!IsSkipped())
            Config() = savedConfig;
        EntryWindowTest::TearDown();
    }
    static TForm201 *openEntry()
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        if (form)
            form->ActivateRequested();
        return form;
    }
    // Each line reads "name quantity need", from KOLC_PREDM and TREB_PREDM. The list is sorted, so
    // the comparison does not depend on the order in which lines were added.
    QString linesOf(TForm201 *form)
    {
        mrl::data::DataSet &t = form->entry().doc.lines(PageOutgoing);
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row)
            out << QStringLiteral("%1 %2 %3")
                       .arg(t.rowValue(row, t.fieldByName("NAME_PREDM").slot()).toString())
                       .arg(t.rowValue(row, t.fieldByName("KOLC_PREDM").slot()).toDouble())
                       .arg(t.rowValue(row, t.fieldByName("TREB_PREDM").slot()).toDouble());
        out.sort();
        return out.join(QStringLiteral(" | "));
    }

    int w = 0;
    // Read when the count dialog opens, so a test can change it between two clicks.
    QString countText = QStringLiteral("2");
    QStringList shown;
    TConfigType savedConfig;
    TModalRunner previousRunner;
};

TEST_P(EntryKitsWindowTest, KitButtonAddsToTheSameLines)
{
    TForm201 *form = openEntry();
    ASSERT_NE(form, nullptr);
    auto *button = form->findChild<QPushButton *>("BitBtnCompl");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Компл");

    button->click();
    EXPECT_EQ(shown, QStringList({"Справочник комплектов  товаров", "Ввод комплекта"})) << messages.join('\n').toStdString();
    EXPECT_EQ(linesOf(form), "A 6 6 | B 2 2");
    button->click();
    // The second round adds another 6 A and 2 B to the existing lines and makes no new ones.
    EXPECT_EQ(linesOf(form), "A 12 12 | B 4 4");

    // A count that is no number adds nothing.
    countText = QStringLiteral("+");
    button->click();
    EXPECT_EQ(linesOf(form), "A 12 12 | B 4 4");

    // Packaging of the lines, then the check finds it matching.
    auto *menu = button->findChild<QMenu *>("PopupMenuCompl");
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    EXPECT_EQ(items, QStringList({"Ввод комплекта", "Выбрать комплект", "Выбрать несколько комплектов", "Добавить тару",
                                  "Проверка"}));
    // The signal is sent without showing the menu, since the items' visibility is set when it is
    // about to open.
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(menu->findChild<QAction *>("NCmplTara")->isVisible()) << "without ComplTara";
    menu->findChild<QAction *>("NCmplTara")->trigger();
    // 12 A need 12 T at one each; the 4 B add nothing.
    EXPECT_EQ(linesOf(form), "A 12 12 | B 4 4 | T 12 12");
    // Set to false first, so that true after the check can only have come from the check.
    KitInputState().PackagingMatches = false;
    menu->findChild<QAction *>("NCheckTara")->trigger();
    EXPECT_TRUE(KitInputState().PackagingMatches);
    EXPECT_FALSE(KitInputState().KitCheckOnly) << "a later kit adds lines again";
    EXPECT_EQ(linesOf(form), "A 12 12 | B 4 4 | T 12 12");
    // Adding the packaging again replaces it.
    menu->findChild<QAction *>("NCmplTara")->trigger();
    // Still 12 T: a second run that added to the line would give 24.
    EXPECT_EQ(linesOf(form), "A 12 12 | B 4 4 | T 12 12");
}

TEST_P(EntryKitsWindowTest, WithComplTaraNewLinesTakeTheirPackagingCheckedBeforeSaving)
{
    // Written before the window is opened, unlike in the test above, which runs without this
    // setting.
    mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "ComplTara", "1");
    TForm201 *form = openEntry();
    ASSERT_NE(form, nullptr);
    auto *menu = form->findChild<QMenu *>("PopupMenuCompl");
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(menu->findChild<QAction *>("NCmplTara")->isVisible());

    // A line of goods with a packaging kit brings its packaging; one without does not.
    form->InputArticle("A");
    form->InputArticle("B");
    EXPECT_EQ(linesOf(form), "A 1 1 | B 1 1 | T 1 1") << messages.join('\n').toStdString();

    mrl::data::DataSet &lines = form->entry().doc.lines(PageOutgoing);
    // Changes only the quantity of A, so its need stays 1 in the strings below and the T line no
    // longer fits. The ASSERT inside leaves just the lambda and not the test.
    auto setA = [&](double qty) {
        ASSERT_TRUE(lines.locate("NAME_PREDM", "A"));
        lines.edit();
        lines.fieldByName("KOLC_PREDM").setValue(qty);
        lines.post();
    };
    const QString question = QStringLiteral("Несоответствие количества тары! Добавить тару сейчас?");
    // The hook is called directly below, so no document is saved; it must be set before it can be
    // called.
    ASSERT_TRUE(form->entry().packagingBeforeSave);
    // Cancel stops the save and leaves the packaging; Yes adds it again.
    setA(3);
    messages.clear();
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(form->entry().packagingBeforeSave(PageOutgoing));
    EXPECT_EQ(messages, QStringList{question});
    // 3 A need 3 T, but only 1 is there: the T line reads "1 3" after Cancel.
    EXPECT_EQ(linesOf(form), "A 3 1 | B 1 1 | T 1 3") << "the need is counted, the quantity kept";
    answers = {QMessageBox::Yes};
    EXPECT_TRUE(form->entry().packagingBeforeSave(PageOutgoing));
    // Yes raises the quantity of T to the need, from "1 3" to "3 3", and lets the save go on.
    EXPECT_EQ(linesOf(form), "A 3 1 | B 1 1 | T 3 3");
    // Matching packaging passes without a question; No passes as it is.
    messages.clear();
    EXPECT_TRUE(form->entry().packagingBeforeSave(PageOutgoing));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    setA(4);
    answers = {QMessageBox::No};
    EXPECT_TRUE(form->entry().packagingBeforeSave(PageOutgoing));
    // 4 A need 4 T. With No the need is still updated, the quantity stays 3, and the save may go
    // on with the difference.
    EXPECT_EQ(linesOf(form), "A 4 1 | B 1 1 | T 3 4");
}

MAREL_DB_ENGINES(EntryKitsWindowTest);

} // namespace
