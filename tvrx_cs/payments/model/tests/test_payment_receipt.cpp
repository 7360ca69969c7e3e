// The fiscal receipt of a cash page of payment entry.

#include "tvrx_cs/payments/model/PaymentLines.h"
#include "tvrx_cs/payments/model/PaymentPage.h"
#include "tvrx_cs/payments/model/PaymentReceipt.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/documents/model/tests/RecordingFiscal.h"

#include "platform/data/Field.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Prints payment pages through a recording fiscal register and compares the calls it received, in
// order, as text. The fixture installs the register source, the prompt handler and the cash input
// globally; TearDown clears or restores them, because two of the lambdas point into the fixture.
class PaymentReceiptTest : public ::testing::Test {
protected:
    tvrx::testing::TRecordingFiscal fiscal;
    TPromptHandler previous;
    QStringList asked;

    void SetUp() override
    {
        fiscal.options.promptOnPrint = false;
        SetFiscalRegistrSource([this] { return &fiscal; });
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.first();
        });
        // Answers the question for the cash received with 25, equal to the sale's total of 2 x
        // 12.5.
        SetFiscalCashInput([](const QString &, const QString &, QString &text) {
            text = QStringLiteral("25");
            return true;
        });
    }
    void TearDown() override
    {
        SetFiscalRegistrSource({});
        SetEntryPromptHandler(previous);
        SetFiscalCashInput({});
    }
};

TEST_F(PaymentReceiptTest, CashPagesPrintTheirLinesOrTheirSum)
{
    struct Case {
        int page;
        bool withLines;
        QStringList calls;
    };
    // In the sale 2.27 is the 10 % tax contained in 25. In the refund the tax is taken out of the
    // payment's sum: 1180 x 18 / 118 = 180.
    const Case cases[] = {
        // A cash receipt is a sale; the lines keep their departments.
        {PageCashReceipt, true,
         {"BeginCheck 0 0 a b", "AddGoodToCheck 3|A1|Хлеб|шт|12.5|2|2.27|0|0|c", "CloseCheck 0 d 25"}},
        // A cash payment is a refund of the payment's sum, its taxes out of it.
        {PageCashPayment, false,
         {"BeginCheck 0 1 a b", "AddGoodToCheck 0|Возврат|Возврат|   |1180|1|0|180|0|c", "CloseCheck 0 d 1180"}},
        // A bank page has no receipt.
        {PageBankReceipt, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        fiscal.calls.clear();
        TPaymentPage page(c.page);
        // Written with a thousands space and a decimal comma; the receipt has to read it as 1180.
        page.header.sum = QStringLiteral("1 180,00");
        page.tax1Rate = 18;
        if (c.withLines) {
            TPaymentLineChain chain(page, {});
            mrl::data::DataSet &t = page.lines();
            chain.beginLinesLoading();
            t.append();
            t.fieldByName("NUM_PREDM").setValue(1);
            t.fieldByName("NAME_PREDM").setValue("A1");
            t.fieldByName("nametovar").setValue(QStringLiteral("Хлеб"));
            t.fieldByName("EDIN_IZMER").setValue(QStringLiteral("шт"));
            t.fieldByName("DEPARTAMENT").setValue(3);
            SetFieldFloatForced(t.fieldByName("TREB_PREDM"), 2);
            // The quantity has to be in place before SUM_PREDM, since the price of 12.5 is not set
            // anywhere here and comes from 25 / 2.
            SetFieldFloatForced(t.fieldByName("KOLC_PREDM"), 2);
            SetFieldFloatForced(t.fieldByName("NALOG1_PROC"), 10);
            SetFieldFloatForced(t.fieldByName("NALOG1_SUM"), 2.27);
            SetFieldFloatForced(t.fieldByName("SUM_PREDM"), 25); // last: the chain works the sums out
            t.post();
            chain.endLinesLoading();
        }
        const bool cashPage = !PaymentPageIsBank(c.page);
        // A bank page has to return false and also leave the call list empty, so it is turned away
        // before the register gets a call.
        EXPECT_EQ(PrintPaymentReceipt(page, true), cashPage && !c.calls.isEmpty());
        EXPECT_EQ(fiscal.calls.join("\n").toStdString(), c.calls.join("\n").toStdString());
    }
}

} // namespace
