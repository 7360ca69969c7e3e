// What a save derives from the page: the packed lines the server unpacks,
// the basis built from documents, the counterparty code, the notices.

#include "tvrx_cs/payments/model/PaymentLoad.h"
#include "tvrx_cs/payments/model/PaymentSave.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "platform/data/Field.h"

namespace {

using namespace tvrx;
using namespace docs_testing;

// A document counts as present only as a whole item of the list: "р/н 1" is not found inside "р/н
// 15" and is added, while a basis that already ends in "р/н 1" stays as it is.
TEST(PaymentBasis, DocumentsAreAddedAsWholeItems)
{
    // The kind letter picks the wording: Р gives "р/н", С "счету", П "п/н", Б "н.". An empty basis
    // first gets the opening words; a filled one gets a comma and the new item.
    const struct {
        const char *what;
        const char *basis;
        QString kind;
        int number;
        const char *suffix, *taxInvoice, *delimiter;
        bool dates;
        const char *expected, *attachment;
    } cases[] = {
        {"first document", "", "Р", 15, "", "", "", false, "Оплата за товар по р/н 15", ""},
        {"a shorter number beside", "Оплата за товар по р/н 15", "Р", 1, "", "", "", false,
         "Оплата за товар по р/н 15, р/н 1", ""},
        {"already there", "Оплата за товар по р/н 15, р/н 1", "Р", 1, "", "", "", false,
         "Оплата за товар по р/н 15, р/н 1", ""},
        {"bill with suffix", "", "С", 7, "/а", "", "", false, "Оплата за товар по счету 7/а", ""},
        {"tax invoice after the delimiter", "", "П", 3, "", "12", " с/ф ", false, "Оплата за товар по п/н 3 с/ф 12", ""},
        {"dates into the attachment", "Оплата за товар по н.2", "Б", 4, "", "", "", true, "Оплата за товар по н.2, н.4",
         ",05.03.2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentPage page(PageCashReceipt);
        page.header.basis = QString::fromUtf8(c.basis);
        TPaymentLoadSettings s;
        s.taxInvoiceDelimiter = QString::fromUtf8(c.delimiter);
        s.datesToAttachment = c.dates;
        // Every case passes 5 March, but the date shows up only where dates is set. It then goes
        // to the attachment with a leading comma, even when the attachment was empty before.
        AppendDocToBasis(page, s, c.kind, c.number, QString::fromUtf8(c.suffix), QDate(2026, 3, 5),
                         QString::fromUtf8(c.taxInvoice));
        EXPECT_EQ(page.header.basis, QString::fromUtf8(c.expected));
        EXPECT_EQ(page.header.attachment, QString::fromUtf8(c.attachment));
    }
}

class PaymentTextsTest : public pay_testing::PromptedDbTest {};

// Takes 40 lines the whole way: filled into the page, turned into staging lines, packed into
// several calls, unpacked by the server into TMP_MOVE and compared there value by value.
TEST_P(PaymentTextsTest, FortyLinesArePackedInWholeLinesAndUnpackedExactly)
{
    TPaymentPage page(PageBankPayment);
    TPaymentLineChain chain(page, {});
    mrl::data::DataSet &t = page.lines();
    // The fill stands between beginLinesLoading and endLinesLoading. The quantities and sums are
    // not consistent with each other, and the exact checks below need them kept just as set.
    chain.beginLinesLoading();
    for (int i = 1; i <= 40; ++i) {
        t.append();
        t.fieldByName("NUM_PREDM").setValue(i);
        t.fieldByName("NAME_PREDM").setValue(i % 2 ? "A1" : "A2");
        // The number sign, the guillemets and the Cyrillic letters test that text passes through
        // the packing unharmed.
        t.fieldByName("PARTIA").setValue(QStringLiteral("Партия №%1 «ёж»").arg(i));
        t.fieldByName("SROK_GODN").setValue(QDate(2027, 1, 1 + i % 28));
        t.fieldByName("RecNo_MOVE").setValue(100000 + i);
        t.fieldByName("ID_SCLAD").setValue(sclad[0]);
        t.fieldByName("codvalut").setValue("usd");
        SetFieldFloatForced(t.fieldByName("TREB_PREDM"), 1000);
        // Most thirds have no finite decimal form, so they come back equal only if the packed text
        // carries enough digits to restore the double.
        t.fieldByName("KOLC_PREDM").setValue(i / 3.0);
        SetFieldFloatForced(t.fieldByName("SUM_PREDM"), 1234567.891234 + i);
        SetFieldFloatForced(t.fieldByName("sumvaltovar"), 0.1 + i);
        t.post();
    }
    chain.endLinesLoading();
    const TPaymentStaging s = PaymentStagingOf(page);
    // All 40 lines lie in one warehouse, so it is listed once and is also the single one.
    EXPECT_EQ(s.warehouses, QList<int>{sclad[0]});
    EXPECT_EQ(s.single, sclad[0]);
    const QList<QStringList> calls = srv::PackStagingCalls(s.lines);
    // With one call the split between lines would not be tested at all; if the packing limit
    // grows, the number of lines here has to grow too.
    ASSERT_GT(calls.size(), 1);
    const int staging = stage(db(), s.lines);
    // Ordered by line number, so the n-th row can be checked against the values computed from n.
    mrl::db::Query q(db(), "SELECT NUM_PREDMT, KOLTREB_PR, PARTIA, SROK, KOLC_PREDM, SUM_PREDM, SUM_VALUT, COD_VALUT,"
                           " TYPDOCM_PR FROM TMP_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT");
    q.bind("u", staging);
    q.exec();
    int n = 0;
    while (q.next()) {
        ++n;
        SCOPED_TRACE(n);
        EXPECT_EQ(q.value(0).toInt(), n);
        // KOLTREB_PR receives the line's RecNo_MOVE, not the 1000 put into TREB_PREDM: row 7 holds
        // 100007.
        EXPECT_EQ(q.value(1).toDouble(), 100000 + n);
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("Партия №%1 «ёж»").arg(n));
        EXPECT_EQ(q.value(3).toDate(), QDate(2027, 1, 1 + n % 28));
        // Compared exactly on purpose; a tolerance would hide digits lost in the packing.
        EXPECT_EQ(q.value(4).toDouble(), n / 3.0);
        EXPECT_EQ(q.value(5).toDouble(), 1234567.891234 + n);
        EXPECT_EQ(q.value(6).toDouble(), 0.1 + n);
        // Set as "usd" and stored in capitals.
        EXPECT_EQ(q.value(7).toString(), "USD");
        EXPECT_EQ(q.value(8).toString(), "L");
    }
    // Without this count an empty result would pass, since the loop would check nothing.
    EXPECT_EQ(n, 40);
}

TEST_P(PaymentTextsTest, TheCounterpartyCodeIsChosenOrFoundWhole)
{
    // One name is the beginning of another, and two partners share a third, so both a loose match
    // and an ambiguous one can be provoked.
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ROMASHKA', 'ООО Ромашка'), ('ROMA2', 'ООО Ромашка 2'),"
              " ('TWIN1', 'Близнец'), ('TWIN2', 'Близнец')");
    // A chosen code wins over the typed text: ROMA2 is saved although the typed name belongs to
    // ROMASHKA. Typed text must equal a whole name or code; "ООО Рома" is the first eight
    // characters of two names and finds neither. "Прохожий" is no partner at all, yet the payment
    // is saved with an empty code because it does not count in the debts.
    const struct {
        const char *what;
        const char *chosen, *typed;
        bool countInDebts;
        bool saved;
        const char *code;
    } cases[] = {
        {"chosen", "ROMA2", "ООО Ромашка", true, true, "ROMA2"},
        {"typed name", "", "ООО Ромашка", true, true, "ROMASHKA"},
        {"typed code", "", "ROMA2", true, true, "ROMA2"},
        {"not a first-8 cut", "", "ООО Рома", true, false, ""},
        {"two of that name", "", "Близнец", true, false, ""},
        {"outside the debts", "", "Прохожий", false, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentPage page(PageCashReceipt);
        page.startNew("20.03.2026");
        page.orgCode = QString::fromUtf8(c.chosen);
        page.header.counterparty = QString::fromUtf8(c.typed);
        page.header.sum = "100";
        page.header.countInDebts = c.countInDebts;
        page.saved = false;
        QString opened;
        TPaymentSaveContext ctx;
        ctx.loginWarehouse = sclad[0];
        // Keeps the text handed to the organisation list, so a refusal can be checked for passing
        // on what the user typed.
        ctx.openOrganisations = [&opened](const QString &text) { opened = text; };
        prompts.clear();
        const TPaymentSaveResult r = SavePayment(db(), page, ctx);
        EXPECT_EQ(r.outcome == TPaymentSaveResult::Saved, c.saved);
        if (c.saved) {
            // A payment without a counterparty may hold NULL; COALESCE lets it compare with the
            // empty code of the last case.
            EXPECT_EQ(rowsOf("SELECT COALESCE(ORG_PREDM, '') FROM SCL_PLAT WHERE UNICUM_PLT = :k", {{"k", r.key}}),
                      QString::fromUtf8(c.code));
        } else {
            // A refused save gives one message, the same for an unknown name and for an ambiguous
            // one.
            EXPECT_EQ(prompts, QStringList{"Не задана организация!"});
            EXPECT_EQ(opened, QString::fromUtf8(c.typed));
        }
    }
}

TEST_P(PaymentTextsTest, NoticesNameTheWarehousesAndThePaidDocumentsDates)
{
    // An outgoing invoice of 1 March paid by a cash receipt of 20 March.
    const mrl::db::ProcResult doc = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])},
                                         {{"date_p_por", "01.03.2026"}, {"not_nal", true}, {"valutroubl", true}});
    ASSERT_EQ(doc.returnValue, 0);
    TPaymentPage page(PageCashReceipt);
    TPaymentLineChain chain(page, {});
    page.startNew("20.03.2026");
    // The page is filled from the invoice by the key its save returned; this is what ties the
    // payment to a document with a date of its own.
    ASSERT_TRUE(LoadFromGoodsDoc(db(), chain, doc.output("unicum_num").toInt(), {}));
    page.header.counterparty = "Покупатель";
    struct Notice {
        int kind;
        QList<int> ids;
        QDate low, high;
        quint32 flags;
    };
    QList<Notice> notices;
    TPaymentSaveContext ctx;
    // The callback only records its arguments; notices is captured by reference and has to outlive
    // the save.
    ctx.notify = [&notices](quint8 kind, const QList<int> &ids, QDate low, QDate high, quint32 flags) {
        notices.push_back({kind, ids, low, high, flags});
    };
    ASSERT_EQ(SavePayment(db(), page, ctx).outcome, TPaymentSaveResult::Saved);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].kind, 21);
    // The list has 32 entries although one warehouse takes part; that warehouse stands first.
    EXPECT_EQ(notices[0].ids.size(), 32);
    EXPECT_EQ(notices[0].ids.front(), sclad[0]);
    EXPECT_EQ(notices[0].low, QDate(2026, 3, 20));
    // Both notices share the bits 0x0F, 0x10, 0x40 and 0x100, together 0x15F. Bit 20 belongs to
    // this one, bits 21 and 22 to the other.
    EXPECT_EQ(notices[0].flags, (1u << 20) | 0x0F | 0x10 | 0x40 | 0x100);
    EXPECT_EQ(notices[1].kind, 19);
    // The range runs from the date of the paid invoice to the date of the payment, so it covers
    // both.
    EXPECT_EQ(notices[1].low, QDate(2026, 3, 1));
    EXPECT_EQ(notices[1].high, QDate(2026, 3, 20));
    EXPECT_EQ(notices[1].flags, 0x0F | 0x10 | 0x40 | 0x100 | (1u << 21) | (1u << 22));
}

MAREL_DB_ENGINES(PaymentTextsTest);

} // namespace
