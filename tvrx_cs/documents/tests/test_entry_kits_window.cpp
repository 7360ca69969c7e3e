// "Компл" in the entry window: the kit chosen in the kit reference and
// counted in "Ввод комплекта" goes into the page's lines, again into the
// same lines; the packaging of a line is added and checked.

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
        for (const auto &[kit, article, qty] :
             {std::tuple{"Пара", "A", 3.0}, std::tuple{"Пара", "B", 1.0}, std::tuple{"Коробка$", "T", 1.0}})
            db().exec("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD) VALUES (:n, :a, :q, :w)",
                      {{"n", kit}, {"a", article}, {"q", qty}, {"w", w}});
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
                if (!kits->selectKit(QStringLiteral("Пара")))
                    return int(QDialog::Rejected);
                kits->choiceButton()->click();
                return kits->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            if (auto *count = qobject_cast<TFormComplID *>(&dialog)) {
                shown << count->windowTitle();
                count->countEdit()->setText(countText);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        SetModalRunner(previousRunner);
        if (!IsSkipped())
            Config() = savedConfig;
        EntryWindowTest::TearDown();
    }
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
    QString countText = QStringLiteral("2");
    QStringList shown;
    TConfigType savedConfig;
    TModalRunner previousRunner;
};

TEST_P(EntryKitsWindowTest, KitButtonAddsToTheSameLines)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    auto *button = form->findChild<QPushButton *>("BitBtnCompl");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Компл");

    button->click();
    EXPECT_EQ(shown, QStringList({"Справочник комплектов  товаров", "Ввод комплекта"})) << messages.join('\n').toStdString();
    EXPECT_EQ(linesOf(form), "A 6 6 | B 2 2");
    button->click();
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
    menu->findChild<QAction *>("NCmplTara")->trigger();
    EXPECT_EQ(linesOf(form), "A 12 12 | B 4 4 | T 12 12");
    KitInputState().PackagingMatches = false;
    menu->findChild<QAction *>("NCheckTara")->trigger();
    EXPECT_TRUE(KitInputState().PackagingMatches);
    EXPECT_FALSE(KitInputState().KitCheckOnly) << "a later kit adds lines again";
    EXPECT_EQ(linesOf(form), "A 12 12 | B 4 4 | T 12 12");
    // Adding the packaging again replaces it.
    menu->findChild<QAction *>("NCmplTara")->trigger();
    EXPECT_EQ(linesOf(form), "A 12 12 | B 4 4 | T 12 12");
}

MAREL_DB_ENGINES(EntryKitsWindowTest);

} // namespace
