// "Перерасчет учетных цен" from the list of warehouse settings: the
// method rules on the dialog, the choices that come back to the list after
// OK, "Расчет" without the dialog and the wait window's cancel.

#include "tvrx_cs/period/AccountingPriceDialog.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/shell/NumberingSettings.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Runs the dialog, the settings list and the wait window against a real test database holding one
// warehouse, one article and one movement. No window waits for a user: the modal runner stands in
// for showing a dialog and drives its widgets, while the message responder records each text and
// supplies the answer. Both hooks are global, as is the database pool, so SetUp installs what the
// tests share and TearDown undoes it. The choices made in the dialog are then read back from the
// list and from AccountingPresets().
class AccountingPriceDialogTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        InitDatabasePool(0, db());
        RegisterAccountingPriceRecalc();
        warehouse = insertWarehouse(QStringLiteral("Основной"));
        db().exec("UPDATE SCLAD_R SET N_2 = 1200 WHERE ID_SCLAD = :w", {{"w", warehouse}});
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG) VALUES (1, 'Р', :d, 'ORG1')",
                  {{"d", QDate(2025, 1, 1)}});
        // These figures give the expected result of the first recalculation: a price of 10 and a
        // movement of 1 make an issued sum of 10.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, UCHET_0_C) VALUES ('A1', :w, 4, 10)",
                  {{"w", warehouse}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM)"
                  " VALUES (1, 1, 'A1', :w, 'Р', :d, 1)",
                  {{"w", warehouse}, {"d", QDate(2025, 1, 5)}});
        // Answers Yes to every question and keeps the text, so a test can also prove that nothing
        // was asked. The previous responder is kept for TearDown.
        m_oldResponder = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Yes;
        });
    }
    void TearDown() override
    {
        // The installed responders capture this, so they must be replaced before the fixture is
        // destroyed. The modal runner is cleared for the same reason: it may hold references to a
        // test's locals.
        SetMessageResponder(m_oldResponder);
        SetModalRunner({});
        // The pool was set up on db(), so it is released before the base class tears down.
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    // Works as a single value because the table holds just the one movement inserted in SetUp.
    QString issued() { return rowsOf("SELECT SUM_UCHET FROM SCL_MOVE"); }

    int warehouse = 0;
    QStringList messages;

private:
    TTvrxSession m_session;
    // Declared after m_session because it refers to it; members are destroyed in reverse order, so
    // the scope ends first.
    TTvrxSessionScope m_scope{m_session};
    TMessageResponder m_oldResponder;
};

TEST_P(AccountingPriceDialogTest, TheMethodDecidesWhatElseCanBeChosen)
{
    TAccountingPresets p;
    p.warehouse = warehouse;
    p.method = 5;
    // A group is preset on purpose, to show that the method overrides it: the field comes up empty
    // and disabled.
    p.group = 7;
    TFrmUstnUch dialog(p);
    EXPECT_EQ(dialog.windowTitle(), "Перерасчет учетных цен");
    // Direct by lots: the whole warehouse, no group.
    EXPECT_TRUE(dialog.MaskEdit1->text().isEmpty());
    EXPECT_FALSE(dialog.MaskEdit1->isEnabled());
    EXPECT_FALSE(dialog.RadioGroup2->button(1)->isEnabled());
    EXPECT_TRUE(dialog.CheckBox1->isEnabled());
    // Widget states can be checked without showing the dialog, since click() and isEnabled() work
    // on a hidden window. This method swaps the two: the group field opens and CheckBox1 closes.
    dialog.RadioGroup1->button(4)->click();
    EXPECT_TRUE(dialog.MaskEdit1->isEnabled());
    EXPECT_FALSE(dialog.CheckBox1->isEnabled());
    dialog.RadioGroup1->button(2)->click();
    EXPECT_TRUE(dialog.RadioGroup2->button(3)->isEnabled());
    // The field was emptied at the start and enabling it did not bring 7 back, so an empty group
    // is returned as -1.
    EXPECT_EQ(dialog.Chosen().group, -1);
}

TEST_P(AccountingPriceDialogTest, TheListShowsTheSettingsChosenAfterOk)
{
    TFormAllUchet list(0);
    ASSERT_TRUE(list.List().locate("ID_SCLAD", warehouse));
    EXPECT_EQ(list.List().fieldByName("METHOD").asString(), "По средней/ско");

    // "Расчет": the row's settings at once, no dialog.
    int shown = 0;
    // Counts dialogs instead of showing them; had one opened, it would be rejected and the count
    // would be 1.
    SetModalRunner([&](QDialog &) {
        ++shown;
        return int(QDialog::Rejected);
    });
    list.BtnRecalcClick(true);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(issued(), "10");
    EXPECT_EQ(AccountingPresets().method, 0);
    EXPECT_TRUE(AccountingPresets().sliding);

    // "Изменить": the directory's price, taxes, a group; OK recalculates.
    db().exec("UPDATE SCL_ARTC SET UCHET_CENA = 3");
    SetModalRunner([&](QDialog &d) {
        // The cast to a reference throws if some other dialog is opened, so the test cannot go on
        // with the wrong window.
        auto &dialog = dynamic_cast<TFrmUstnUch &>(d);
        // The dialog opens with the sliding choice that the run without a dialog has just left in
        // the presets.
        EXPECT_TRUE(dialog.CheckBoxSlide->isChecked());
        dialog.RadioGroup1->button(1)->click();
        dialog.RadioGroup2->button(2)->click();
        dialog.CheckBox1->setChecked(true);
        dialog.CheckBoxSlide->setChecked(false);
        dialog.MaskEdit1->setText("3");
        dialog.OKBtn->click();
        // The runner's return value takes the place of the dialog's modal result, so the code set
        // by the OK click is passed on.
        return dialog.result();
    });
    list.BtnRecalcClick(false);
    // The row is located again so that the checks below do not depend on where the recalculation
    // left the cursor.
    ASSERT_TRUE(list.List().locate("ID_SCLAD", warehouse));
    EXPECT_EQ(list.List().fieldByName("METHOD").asString(), "По ЛИФО");
    EXPECT_EQ(list.List().fieldByName("PERIOD").asString(), "Месяц");
    EXPECT_EQ(list.List().fieldByName("UCH_NAL").asString(), "+");
    EXPECT_EQ(list.List().fieldByName("N_4").value().toInt(), 3);
    EXPECT_EQ(AccountingPresets().group, 3);
    EXPECT_EQ(AccountingPresets().period, 2);

    // Cancel changes nothing.
    SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    // Both stored columns are compared as text before and after, so a rejected dialog that still
    // wrote either would show up.
    const QString kept = rowsOf("SELECT N_2, N_4 FROM SCLAD_R");
    list.BtnRecalcClick(false);
    EXPECT_EQ(rowsOf("SELECT N_2, N_4 FROM SCLAD_R"), kept);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

TEST_P(AccountingPriceDialogTest, CancelAsksAndStopsTheRun)
{
    TPererascUchCen wait;
    EXPECT_EQ(wait.windowTitle(), "Подождите, идет перерасчет учетных цен");
    // Answering No must leave the run going; the second responder answers Yes to the same question
    // and stops it.
    SetMessageResponder([this](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::No;
    });
    wait.CancelBtn->click();
    EXPECT_TRUE(wait.Running());
    SetMessageResponder([this](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::Yes;
    });
    wait.CancelBtn->click();
    EXPECT_FALSE(wait.Running());
    EXPECT_EQ(messages, (QStringList{"Прервать расчет?", "Прервать расчет?"}));
    // Progress reported after the cancel still reaches the gauge: the last argument, 40, becomes
    // its value.
    wait.Advance("A1", 1, 1, 40);
    EXPECT_EQ(wait.Gauge1->value(), 40);
}

MAREL_DB_ENGINES(AccountingPriceDialogTest);

} // namespace
} // namespace tvrx
