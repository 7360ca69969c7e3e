// The distribution window: totals that count NULL as 0, a coefficient typed
// in the grid stored and the totals read again, the read-only mode, and the
// confirmation's answers.

#include "tvrx_cs/dialogs/ScladDistribution.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace tvrx;

// Keeps two warehouses and a message responder for the tests. The responder captures this fixture,
// so TearDown has to put the former one back before the object goes.
class ScladDistributionTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure in the base returns from the base's SetUp alone, so it has to
        // be asked for here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse("Первый");
        w2 = insertWarehouse("Второй");
        // w2 is left as inserted, so its coefficients stay NULL. The first total is then 0.6 +
        // NULL = 0.6, and 0.4 typed for w2 brings it to 1.
        db().exec("UPDATE SCLAD_R SET N_6 = 0.6, N_7 = 1 WHERE ID_SCLAD = :s", {{"s", w1}});
        previousMessages = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            // Read when the message comes, so a test can change answer between two clicks.
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(previousMessages);
        CompanyDbTest::TearDown();
    }

    QString totals(TfrmSclad_Coeff &w)
    {
        QStringList t;
        // Column 0 is left out, so the joined text begins with the first coefficient.
        for (int c = 1; c < w.totals->columnCount(); ++c)
            t << w.totals->item(0, c)->text();
        return t.join(' ');
    }

    int w1 = 0, w2 = 0;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    TMessageResponder previousMessages;
};

TEST_P(ScladDistributionTest, TypedCoefficientIsStoredAndTotalled)
{
    TfrmSclad_Coeff w(db(), false, false);
    ASSERT_EQ(w.grid->rowCount(), 2);
    EXPECT_EQ(w.windowTitle(), "распределение по складам");
    EXPECT_EQ(w.closeButton->text(), "Закрыть");
    EXPECT_FALSE(w.noDistribution->isVisibleTo(&w));
    EXPECT_EQ(totals(w), QLocale().toString(0.6) + " 1 0 0 0") << "a warehouse without coefficients adds 0";
    // Setting the item's text stands for typing. The value is in the table at once, without a save
    // step.
    w.grid->item(1, 1)->setText("0,4");
    EXPECT_EQ(db().scalar("SELECT N_6 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", w2}}).toDouble(), 0.4);
    EXPECT_EQ(totals(w), "1 1 0 0 0");
    // Column 2 shows N_7. The refused text must leave the field NULL and the cell empty, not 0.
    w.grid->item(1, 2)->setText("много");
    EXPECT_EQ(messages.size(), 1) << "a text that is no number is refused";
    EXPECT_TRUE(db().scalar("SELECT N_7 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", w2}}).isNull());
    EXPECT_TRUE(w.grid->item(1, 2)->text().isEmpty());
}

TEST_P(ScladDistributionTest, ReadOnlyShowsButDoesNotChange)
{
    TfrmSclad_Coeff w(db(), true, true);
    EXPECT_FALSE(w.editButton->isEnabled());
    EXPECT_FALSE(w.grid->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(w.closeButton->text(), "OK");
    // The window is not shown here, so isVisible() would be false for all its children.
    // isVisibleTo() tells what showing it would reveal.
    EXPECT_TRUE(w.noDistribution->isVisibleTo(&w));
    EXPECT_TRUE(w.replenishBox->isVisibleTo(&w));
}

TEST_P(ScladDistributionTest, ConfirmationAnswers)
{
    const TModalRunner previous = SetModalRunner([this](QDialog &d) {
        auto &w = dynamic_cast<TfrmSclad_Coeff &>(d);
        w.replenishBox->setChecked(true);
        // A new dialog's result is 0, the same as Rejected. Starting from Accepted makes it
        // visible if No closed the window after all.
        w.setResult(QDialog::Accepted);
        answer = QMessageBox::No;
        w.NoDistributionClick();
        EXPECT_EQ(w.result(), QDialog::Accepted) << "No keeps the window open";
        answer = QMessageBox::Ok;
        w.NoDistributionClick();
        return d.result();
    });
    bool replenish = false;
    EXPECT_FALSE(ShowScladDistribution(db(), false, true, replenish));
    EXPECT_TRUE(replenish) << "Пополнить is reported in every case";
    EXPECT_EQ(messages, (QStringList{"Вы отказываетесь от распределения по складам?",
                                     "Вы отказываетесь от распределения по складам?"}));
    // Nothing is ticked this time, so replenish has to go from true back to false.
    SetModalRunner([](QDialog &d) {
        dynamic_cast<TfrmSclad_Coeff &>(d).closeButton->click();
        return d.result();
    });
    EXPECT_TRUE(ShowScladDistribution(db(), false, true, replenish));
    EXPECT_FALSE(replenish);
    // The runner from before the first replacement, not the one the second call returned.
    SetModalRunner(previous);
}

MAREL_DB_ENGINES(ScladDistributionTest);

} // namespace
