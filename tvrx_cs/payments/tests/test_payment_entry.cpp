// The payment window offscreen: a supplier's invoice taken into a bank
// payment, typed header texts marking the page changed, the cash-receipt
// check number, the page switch keeping each page's header, the save, and
// closing with an edited page.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabBar>

namespace {

using namespace tvrx;
using namespace docs_testing;

class PaymentEntryWindowTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        consumeAnswers = true;
    }
    void type(TForm203 &form, const char *name, const QString &text)
    {
        auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
    QString text(TForm203 &form, const char *name)
    {
        return form.findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    }

    TClientSession session;
    TCurrentSessionScope scope{session};
};

TEST_P(PaymentEntryWindowTest, ABankPaymentPaysASuppliersInvoice)
{
    const mrl::db::ProcResult doc = save(db(), srv::KindIncoming,
                                         {goodsLine(1, "A1", 10, sclad[0], srv::KindIncoming),
                                          goodsLine(2, "A2", 4, sclad[0], srv::KindIncoming)},
                                         {{"valutroubl", true}});
    ASSERT_EQ(doc.returnValue, 0);
    auto *form = new TForm203(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->saveContext.denied = {};
    form->saveContext.loginWarehouse = sclad[0];
    form->show();
    EXPECT_EQ(form->windowTitle(), "Ввод платежей");

    // The cash receipt's "0" is a check.
    type(*form, "MaskEditNum1", "0");
    EXPECT_EQ(text(*form, "DBLookupComboVidOper"), "ЧЕК");
    EXPECT_FALSE(form->page().saved);
    type(*form, "EditKomy", "Розничный покупатель");

    form->findChild<QTabBar *>("TabbedNotebook1")->setCurrentIndex(PageBankPayment);
    EXPECT_EQ(form->pages().currentIndex(), int(PageBankPayment));
    EXPECT_TRUE(text(*form, "EditKomy").isEmpty());
    ASSERT_TRUE(form->LoadFromGoodsDoc(doc.output("unicum_num").toInt()));
    EXPECT_EQ(form->page().lines().recordCount(), 2);
    EXPECT_EQ(text(*form, "MaskEditSum"), "140.00");
    EXPECT_EQ(text(*form, "EditOsnov"), "Оплата за товар по п/н 1");
    EXPECT_TRUE(form->totalsText().contains("Cумма опл.товаров: 140.00")) << form->totalsText().toStdString();
    type(*form, "EditKomy", "ООО Поставщик");

    answers = {AnswerYes};
    ASSERT_TRUE(form->Save()) << prompts.join('\n').toStdString();
    EXPECT_TRUE(prompts.contains("Сохранить текущий документ?"));
    EXPECT_EQ(prompts.back(), "Документ сохранен и зарегистрирован.");
    EXPECT_EQ(text(*form, "MaskEditNum1"), "1");
    EXPECT_EQ(rowsOf("SELECT L_NAME_POR, SUM_POR FROM SCL_PLAT"), "ООО Поставщик 140");
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH FROM SCL_NAKL"), "true");

    // Back on the cash receipt its texts are as they were typed.
    form->SwitchPage(PageCashReceipt);
    EXPECT_EQ(text(*form, "EditKomy"), "Розничный покупатель");
    EXPECT_EQ(text(*form, "MaskEditNum1"), "0");

    // Closing offers the edited cash receipt; Cancel keeps the window, No lets it go.
    prompts.clear();
    answers = {AnswerCancel};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(prompts, QStringList{"Сохранить  перед выходом заполненный документ?"});
    answers = {AnswerNo};
    EXPECT_TRUE(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PaymentEntryInstance(), nullptr);
}

TEST_P(PaymentEntryWindowTest, TheMenuOpensTheWindowOnTheAskedPage)
{
    for (const int page : {int(PageBankPayment), int(PageCashPayment)}) {
        OpenNewPaymentEntry(page);
        TForm203 *form = PaymentEntryInstance();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->pages().currentIndex(), page);
        EXPECT_EQ(form->findChild<QTabBar *>("TabbedNotebook1")->currentIndex(), page);
        EXPECT_TRUE(form->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('\n').toStdString();
}

MAREL_DB_ENGINES(PaymentEntryWindowTest);

} // namespace
