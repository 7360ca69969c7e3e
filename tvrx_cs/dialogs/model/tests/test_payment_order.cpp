// The payment order's text splitting (Cyrillic names over the two lines of
// the form), a chosen party into its block and the fields onto the
// printable document with the capacities of its slots.

#include "tvrx_cs/dialogs/model/PaymentOrder.h"

#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

TEST(PaymentOrderTest, SplitShortTextAtSpace)
{
    const struct {
        const char *source;
        int firstLimit, secondLimit;
        const char *first, *second;
    } cases[] = {
        // 22 characters, the last space before position 11 at position 4.
        {"ООО Мосхлебторгснабком", 10, 50, "ООО ", "Мосхлебторгснабком"},
        // One word longer than the limit is broken after FirstLimit - 1 characters.
        {"Мосхлебторгснабком", 10, 50, "Мосхлебто-", "ргснабком"},
        // The rest after the last fitting space exceeds SecondLimit: broken inside a word.
        {"ООО Мосхлебторгснабком", 10, 5, "ООО Мосхл-", "ебторгснабком"},
        // No longer than the limit: whole, the second line empty.
        {"ЗАО Лютик", 10, 50, "ЗАО Лютик", ""},
        {"ЗАО Лютик!", 10, 50, "ЗАО Лютик!", ""},
        // A space right after the limit still counts; blanks around the rest go.
        {"Сбербанк России  ПАО", 15, 50, "Сбербанк России ", "ПАО"},
        // A leading space is no place to cut.
        {" Мосхлебторгснабком", 10, 50, " Мосхлебт-", "оргснабком"},
        {"", 10, 50, "", ""},
    };
    for (const auto &c : cases) {
        const TTextSplit s = SplitShortTextAtSpace(QString::fromUtf8(c.source), c.firstLimit, c.secondLimit);
        EXPECT_EQ(s.first, QString::fromUtf8(c.first)) << c.source;
        EXPECT_EQ(s.second, QString::fromUtf8(c.second)) << c.source;
    }
    // The parts are cut to their capacities; the source to 255 characters.
    const TTextSplit cut = SplitShortTextAtSpace(QStringLiteral("Общество Вектор"), 10, 50, 5, 3);
    EXPECT_EQ(cut.first, QStringLiteral("Общес"));
    EXPECT_EQ(cut.second, QStringLiteral("Век"));
    const TTextSplit longOne = SplitShortTextAtSpace(QString(300, u'я'), 255, 255);
    EXPECT_EQ(longOne.first.size(), 255);
    EXPECT_TRUE(longOne.second.isEmpty());
}

TEST(PaymentOrderTest, AChosenPartyFillsItsBlockAndTheDocumentCarriesTheFields)
{
    TPaymentOrderForm form;
    const TOrderParty party{QStringLiteral("Общество с ограниченной ответственностью «Агропром-Балтика» Калининград"),
                            QStringLiteral("3906123456"), QStringLiteral("390601001"),
                            QStringLiteral("Калининградское отделение № 8626 ПАО Сбербанк"), QStringLiteral("Калининград"),
                            QStringLiteral("042748634"), QStringLiteral("40702810900000000777"),
                            QStringLiteral("30101810100000000634")};
    FillPaymentOrderParty(form, PaymentOrderRecipientCode, party);
    EXPECT_EQ(form.value("POLCH_POR_1"), QStringLiteral("Общество с ограниченной ответственностью «Агропром-Балтика» "));
    EXPECT_EQ(form.value("POLCH_POR_2"), QStringLiteral("Калининград"));
    EXPECT_EQ(form.value("C_POST_POR"), QStringLiteral("3906123456"));
    EXPECT_EQ(form.value("C_CR2_POR"), QStringLiteral("30101810100000000634"));
    EXPECT_EQ(form.value("KPP_POLC"), QStringLiteral("390601001"));
    EXPECT_TRUE(form.value("PLATEL_POR_1").isEmpty()) << "the payer's block stays";
    FillPaymentOrderParty(form, PaymentOrderPayerCode, {QStringLiteral("ООО Вектор"), {}, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(form.value("PLATEL_POR_1"), QStringLiteral("ООО Вектор"));
    EXPECT_TRUE(form.value("PLATEL_POR_2").isEmpty());

    form.number = QStringLiteral(" 12345678901234 ");
    form.date = QStringLiteral("17.12.2026");
    form.sum = QStringLiteral("4473.00");
    form.kind = 0;
    form.purpose = {QStringLiteral("Оплата по счету 7"), QStringLiteral("в т.ч. НДС 20%")};
    form.values.insert(QStringLiteral("DTPOL_POR"), QStringLiteral("  .  .    "));
    form.values.insert(QStringLiteral("PENYPR_POR"), QString(200, u'x'));
    TNacladnay doc;
    FillPaymentOrderDocument(doc, form, {QStringLiteral("Иванов"), QStringLiteral("Петрова"), QStringLiteral("Сидорова"),
                                         QStringLiteral("Директор"), 77, QStringLiteral("РБ")});
    EXPECT_EQ(doc.DocNumber, QStringLiteral("1234567890123"));
    EXPECT_EQ(doc.DocDate.date(), QDate(2026, 12, 17));
    EXPECT_EQ(doc.PayeeName, form.value("POLCH_POR_1"));
    EXPECT_EQ(doc.Director, form.value("POLCH_POR_2"));
    EXPECT_EQ(doc.ConsigneeInn, QStringLiteral("3906123456"));
    EXPECT_EQ(doc.Basis, QStringLiteral("ООО Вектор"));
    EXPECT_TRUE(doc.RoubleDocument) << "sent by mail";
    EXPECT_EQ(doc.Notes, form.purpose);
    EXPECT_EQ(doc.Consignee.size(), 150);
    EXPECT_TRUE(doc.ControlDate.isEmpty()) << "an empty date prints nothing";
    EXPECT_EQ(doc.CashierName, QStringLiteral("Сидорова"));
    EXPECT_EQ(double(doc.UniqueId), 77);
    EXPECT_EQ(doc.LinesDataSet, nullptr);
    form.values.insert(QStringLiteral("DTPOL_POR"), QStringLiteral("16.12.2026"));
    form.kind = 2;
    FillPaymentOrderDocument(doc, form, {});
    EXPECT_EQ(doc.ControlDate, QStringLiteral("16.12.2026 г."));
    EXPECT_FALSE(doc.RoubleDocument);
}

} // namespace
