// The payment register's commands on payments over saved invoices: marks
// of one payment and of a selection, the delete refusal and deletion, the
// correction refusal and the contract filter's text.

#include "tvrx_cs/registers/model/PaymentRegisterCommands.h"

#include "server/payments/tests/PaymentsDb.h"

namespace {

using namespace pay_testing;
using A = tvrx::TDeleteAnswer;

// Makes real payments through pay() over saved invoices, runs the register's commands on them and
// reads the tables back to see which rows changed.
class PaymentRegisterCommandsTest : public PaymentsDbTest {
protected:
    // Saves an invoice for 3 units, pays the given quantity and returns the payment's number. The
    // invoice's number goes to doc when one is passed.
    int payInvoice(double quantity, int *doc = nullptr)
    {
        const QList<qint64> rec = invoice({{"A1", 3}}, doc);
        // EXPECT is used because a function that returns a value cannot contain ASSERT.
        EXPECT_EQ(pay(db(), {paidLine(1, rec[0], "A1", quantity, sclad[0])}).returnValue, 0);
        // The newest payment is taken to be the one with the highest number, so this must directly
        // follow pay().
        return db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt();
    }
};

TEST_P(PaymentRegisterCommandsTest, MarksGoOnlyWhereTheUserAgreed)
{
    const int first = payInvoice(1);
    const int second = payInvoice(2);
    // The third argument is the mark as it stands, and the result is the mark after the call.
    EXPECT_TRUE(tvrx::TogglePaymentMark(db(), first, false));
    EXPECT_EQ(rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT WHERE OTMETKA = :t", {{"t", true}}), QString::number(first));
    EXPECT_FALSE(tvrx::TogglePaymentMark(db(), first, true));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE OTMETKA = :t", {{"t", true}}), "0");

    // The tab's selection: the second payment only.
    const QString tab = QStringLiteral("SELECT UNICUM_PLT FROM SCL_PLAT WHERE UNICUM_PLT = :only");
    // The refusals come before the consent, since nothing here removes the marks that OK sets.
    const struct {
        const char *what;
        A answer;
        bool marked;
    } answers[] = {{"No", A::No, false}, {"closed", A::Cancel, false}, {"OK", A::Ok, true}};
    for (const auto &a : answers) {
        SCOPED_TRACE(a.what);
        QStringList asked;
        // Keeps each question, so the check below also proves that the user is asked exactly once.
        const bool done = tvrx::MarkAllPayments(db(), tab, {{"only", second}}, true, [&](const QString &q) {
            asked << q;
            return a.answer;
        });
        EXPECT_EQ(done, a.marked);
        EXPECT_EQ(asked, QStringList{"Вы действительно хотите отметить все документа данного отбора реестра?"});
        // After OK only the second payment is marked. The first lies outside the tab's statement
        // and must stay as it was.
        EXPECT_EQ(rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT WHERE OTMETKA = :t", {{"t", true}}),
                  a.marked ? QString::number(second) : QString());
    }

    const tvrx::TPaymentMarkItems none = tvrx::PaymentMarkItemsEnabled([](const QString &) { return false; });
    EXPECT_FALSE(none.mark || none.unmark);
    // The two menu items depend on separate rights, so one can be open while the other is closed.
    const tvrx::TPaymentMarkItems unmarkOnly =
        tvrx::PaymentMarkItemsEnabled([](const QString &c) { return c == QLatin1String("SNYAT_OTMET_PLATDOC"); });
    EXPECT_FALSE(unmarkOnly.mark);
    EXPECT_TRUE(unmarkOnly.unmark);
    // With the first argument true the missing right brings a refusal; with false the same missing
    // right does not matter.
    EXPECT_EQ(tvrx::PaymentCorrectionRefusal(true, [](const QString &) { return false; }).value_or(""),
              "Вам не разрешается доступ к данной функции программы!");
    EXPECT_FALSE(tvrx::PaymentCorrectionRefusal(false, [](const QString &) { return false; }).has_value());
}

TEST_P(PaymentRegisterCommandsTest, APaymentOfDocumentsIsDeletedOnlyWithTheRight)
{
    int doc = 0;
    // All 3 units are paid, so the invoice is fully covered by this one payment.
    const int plt = payInvoice(3, &doc);
    const QString number = db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toString();
    QStringList warned;
    tvrx::TDeleteDialogs d;
    // The user agrees to everything, which leaves the missing right as the only reason for a
    // refusal.
    d.ask = [](const QString &, const QList<A> &) { return A::Ok; };
    d.warn = [&warned](const QString &t) { warned << t; };
    tvrx::TDeletedRecord record;
    record.kind = tvrx::TDeletedKind::Payment;

    // Grants every right except the one for deleting a payment that has invoices.
    const auto without = [](const QString &c) { return c != QLatin1String("DElPlatWithNakl"); };
    EXPECT_FALSE(tvrx::DeletePaymentFromRegister(db(), plt, without, {}, record, d).deleted);
    EXPECT_EQ(warned, QStringList{QStringLiteral("Есть накладная ном-%1, дата-15.03.2026 (уник.ном.-%2) по платежу. Удаление запрещено!!!")
                                      .arg(number)
                                      .arg(doc)});
    EXPECT_EQ(count("SCL_PLAT"), 1);

    // With the right it goes, and the invoice is unpaid again.
    EXPECT_TRUE(tvrx::DeletePaymentFromRegister(db(), plt, {}, {}, record, d).deleted);
    EXPECT_EQ(count("SCL_PLAT"), 0);
    // Neither paid nor partly paid: deleting the payment must clear both flags of the invoice.
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}), "false false");
    expectPaidEqualsPayments();
}

MAREL_DB_ENGINES(PaymentRegisterCommandsTest);

TEST(PaymentContractFilter, TheTextSplitsIntoNumberAndAdditionalNumber)
{
    const struct {
        const char *text;
        bool ok;
        int number;
        // The text is split at the slash. Blanks around the number are dropped, so " 7 /2" gives 7
        // and "2", and "12/" reads the same as "12".
        const char *additional;
    } cases[] = {
        {"12", true, 12, ""}, {"12/", true, 12, ""}, {"12/А", true, 12, "А"}, {" 7 /2", true, 7, "2"},
        {"abc/1", false, 0, ""}, {"", false, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const auto n = tvrx::ParseContractNumber(QString::fromUtf8(c.text), &error);
        // Stops here on a mismatch, because the result is dereferenced below.
        ASSERT_EQ(n.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(n->number, c.number);
            EXPECT_EQ(n->additional, QString::fromUtf8(c.additional));
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    QString error;
    tvrx::ParseContractNumber("abc/1", &error);
    // The message quotes only the part before the slash, which is the part that has to be a
    // number.
    EXPECT_EQ(error, "Номер договора \"abc\" должен быть числом");
}

} // namespace
