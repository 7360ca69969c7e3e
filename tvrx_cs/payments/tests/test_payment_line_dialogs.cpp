// Payment entry's line dialogs: the quantity of a paid line against what is
// left unpaid, and the page's taxes with the payment conditions.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/documents/LineDialogs.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/payments/model/PaymentLines.h"
#include "tvrx_cs/payments/model/PaymentPage.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace tvrx;

// Dialogs never wait for a user here: the fixture diverts modal execution to the runner member,
// which a test reassigns before each click. The runner inspects and edits the dialog, and its
// return value stands for the dialog's result.
class PaymentLineDialogsTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        consumeAnswers = true;
        Config().clientFolder = dir.path();
        // The lambda looks up runner at call time, so a test can swap it between dialogs; while it
        // is empty, a dialog ends with 0.
        previous = SetModalRunner([this](QDialog &d) { return runner ? runner(d) : 0; });
    }
    void TearDown() override
    {
        SetModalRunner(previous);
        if (TForm203 *form = PaymentEntryInstance()) {
            // Answers are queued before close() for questions the form may ask on its way out.
            answers = {AnswerNo, AnswerNo, AnswerNo, AnswerNo};
            form->close();
            // WA_DeleteOnClose only schedules the deletion, so it is flushed here to destroy the
            // form before the base fixture tears down.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        PromptedDbTest::TearDown();
    }
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        // QLineEdit::setText emits neither textEdited nor editingFinished, so both are raised by
        // hand to reach handlers that wait for real typing.
        Q_EMIT edit->textEdited(text);
        Q_EMIT edit->editingFinished();
    }

    TClientSession session;
    // Declared after session because it refers to it; members are destroyed in reverse order, so
    // the scope ends first.
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
    TModalRunner previous;
    std::function<int(QDialog &)> runner;
};

TEST_P(PaymentLineDialogsTest, APaidLineAgainstWhatIsLeftUnpaid)
{
    auto *form = new TForm203(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    mrl::data::DataSet &lines = form->page().lines();
    // A line as the loaders append it: 10 unpaid, 4 paid now.
    form->chain().beginLinesLoading();
    lines.append();
    lines.fieldByName("NUM_PREDM").setValue(1);
    lines.fieldByName("NAME_PREDM").setValue(QStringLiteral("A1"));
    SetFieldFloatForced(lines.fieldByName("TREB_PREDM"), 10);
    // The unpaid quantity in packs of 5 stands beside it; blank without packing.
    lines.fieldByName("FASOVKA").setValue(5);
    SetFieldFloatForced(lines.fieldByName("KOLC_PREDM"), 4);
    form->chain().endLinesLoading();
    PostIfEditing(lines);
    // 10 unpaid in packs of 5 gives 2. The runners capture this by reference, so changing it later
    // changes what they expect.
    QString packs = "2";
    runner = [&packs](QDialog &d) {
        auto &k = static_cast<TFormInpKol_ID &>(d);
        EXPECT_FALSE(k.findChild<QLabel *>("Label_SvobOstatok")->isVisibleTo(&k)) << "no free balance for a payment";
        EXPECT_EQ(k.LabelFree->text() + " " + k.LabelFact->text(), "Неоплаченный остаток");
        EXPECT_EQ(k.findChild<QLabel *>("Label_TREB_PREDM")->text().toDouble(), 10);
        EXPECT_EQ(k.findChild<QLabel *>("LabelUnpaidPacks")->text(), packs);
        EXPECT_FALSE(k.BtnPrices->isVisibleTo(&k));
        // The box opens on what would remain after this payment: 10 unpaid less 4 paid now is 6.
        EXPECT_EQ(k.EditNewBalance->text().toDouble(), 6);
        // The typed figure is the new remainder, not the payment: leaving 3 of 10 makes the paid
        // quantity 7, checked after the dialog.
        typeInto(k.EditNewBalance, "3");
        k.BtnCodVal->click(); // does nothing here
        return 1;
    };
    QAction *correct = form->findChild<QAction *>("NCorrTovar");
    ASSERT_NE(correct, nullptr);
    correct->trigger();
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 7);
    // Accepting must also post the row, not leave it in edit state.
    EXPECT_FALSE(lines.isEditing());
    packs.clear();
    lines.edit();
    // A pack size of 0 means no packing, so the label must be blank.
    lines.fieldByName("FASOVKA").setValue(0);
    lines.post();
    runner = [&packs](QDialog &d) {
        auto &k = static_cast<TFormInpKol_ID &>(d);
        EXPECT_EQ(k.findChild<QLabel *>("LabelUnpaidPacks")->text(), packs);
        return 0;
    };
    correct->trigger();

    // The cash receipt page asks the incoming-payment conditions; Cancel changes none.
    runner = [](QDialog &d) {
        auto &n = static_cast<TFormNalogInpDoc &>(d);
        EXPECT_EQ(n.CheckNonStandard->text(), "Налоги только для нетоварного остатка");
        EXPECT_FALSE(n.CheckSalesTaxDefault->isVisibleTo(&n));
        EXPECT_FALSE(n.ComboReturn->isVisibleTo(&n));
        EXPECT_EQ(n.ComboCondition->itemText(2), "Получение денежных средств безвозмездно");
        n.ComboCondition->setCurrentIndex(3);
        return 0;
    };
    auto *taxes = form->findChild<QPushButton *>("BitBtnNalog");
    ASSERT_NE(taxes, nullptr);
    taxes->click();
    // Index 3 was picked but the dialog returned 0, so the page keeps its initial condition.
    EXPECT_EQ(form->page().taxCondition, 0);
    runner = [](QDialog &d) {
        static_cast<TFormNalogInpDoc &>(d).ComboCondition->setCurrentIndex(3);
        return 1;
    };
    taxes->click();
    // The same choice accepted with 1 stores the condition's code, 1102, not the combo index 3.
    EXPECT_EQ(form->page().taxCondition, 1102);
}

MAREL_DB_ENGINES(PaymentLineDialogsTest);

} // namespace
