// What a supplier is owed for goods customers have paid: the client's walk
// and the server's query give the same rows; the check list beside it.

#include "tvrx_cs/payments/model/SupplierPayment.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "client/SaveConfig.h"

namespace {

using namespace tvrx;

// A document line: kind, article, warehouse index, day of March 2026,
// quantity, paid quantity, operation kind, return.
struct SupplierLine {
    const char *kind;
    const char *article;
    int store;
    int day;
    double quantity, paid;
    const char *operation = "ОПТ";
    bool isReturn = false;
};

// The base fixture supplies the database, the warehouse ids in sclad and the recorded prompts.
// This class adds the supplier's articles and documents to them.
class SupplierPaymentTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only A1 and A2 are tied to the supplier here, by its full name. The same kSupplier goes
        // into ask(), so changing one without the other would leave nothing to find.
        db().exec("UPDATE SCL_ARTC SET DOP2_ARTIC = :s WHERE COD_ARTIC IN ('A1', 'A2')", {{"s", kSupplier}});
    }
    // Turns each line into a document of its own: a header in SCL_NAKL and one row in SCL_MOVE
    // under the same UNICUM_NUM. Incoming lines belong to SUP1, the others to BUY1.
    void add(const QList<SupplierLine> &lines)
    {
        for (const SupplierLine &l : lines) {
            const bool incoming = QString::fromUtf8(l.kind) == srv::KindIncoming;
            // The header takes m_doc + 1 and leaves the counter alone; the row below advances it.
            // Swapping the two inserts would give header and row different keys.
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, STND_UCHET, NOT_NAL, VALUTROUBL,"
                      " OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, ROW_VERSION) VALUES (:u, :k, :d, :org, :no, :no, :yes,"
                      " :no, :no, :no, :no, 0)",
                      {{"u", m_doc + 1}, {"k", QString::fromUtf8(l.kind)}, {"d", QDate(2026, 3, l.day)},
                       {"org", incoming ? "SUP1" : "BUY1"}, {"no", false}, {"yes", true}});
            // The price is fixed at 10, so the sum is 10 times the quantity. KOLC_OPL is the part
            // of the quantity already paid.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                      " KOLC_PREDM, KOLC_OPL, CENA_PREDM, SUM_PREDM, VID_DOC, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH,"
                      " VOZVRAT_PR, OTMETKA) VALUES (:u, 1, :a, :s, :k, :d, :org, :q, :p, 10, :sum, :vid, :no, :no, :yes, :no,"
                      " :ret, :no)",
                      {{"u", ++m_doc}, {"a", l.article}, {"s", sclad[l.store]}, {"k", QString::fromUtf8(l.kind)},
                       {"d", QDate(2026, 3, l.day)}, {"org", incoming ? "SUP1" : "BUY1"}, {"q", l.quantity}, {"p", l.paid},
                       {"sum", 10 * l.quantity}, {"vid", QString::fromUtf8(l.operation)}, {"no", false}, {"yes", true},
                       {"ret", l.isReturn}});
        }
    }
    // "day:quantity to pay" of each row.
    static QString owed(const mrl::db::ResultTable &t)
    {
        // Rows are joined in the order they come, so the expected text also checks the
        // oldest-first order. An empty table gives an empty string.
        QStringList out;
        for (int i = 0; i < t.rowCount(); ++i)
            out << QStringLiteral("%1:%2").arg(t.value(i, "DATE_PREDM").toDate().day()).arg(t.value(i, "KOLC_TO_OPLT").toDouble());
        return out.join(u' ');
    }
    // The date is 20 March 2026, so a sale of the 21st is too late to count. Empty stores mean
    // every warehouse, while empty kinds mean no sales at all.
    TSupplierAsk ask(const QStringList &kinds = {QStringLiteral("ОПТ")}, const QList<int> &stores = {}) const
    {
        return {kSupplier, QStringLiteral("SUP1"), QDate(2026, 3, 20), kinds, stores};
    }

    static inline const QString kSupplier = QStringLiteral("Поставщик 1");

private:
    // Keeps counting when a test deletes the documents, so keys are not reused between its cases.
    int m_doc = 0;
};

// The payable quantity is what customers paid for minus what the supplier has already been paid,
// spread over the supplier's lines by date. In the first case 10 - 4 = 6 all fits the line of day
// 1, which still has 6 open, so day 2 gets nothing. In the second, 8 fills day 1 with 5 and leaves
// 3 for day 2, though day 2 was entered first. With 3 sold against 4 paid nothing is left, and no
// row appears.
TEST_P(SupplierPaymentTest, BothRoutesPayWhatCustomersHavePaidForOldestLinesFirst)
{
    const char *P = "П", *R = "Р";
    const struct {
        const char *what;
        QList<SupplierLine> lines;
        QStringList kinds;
        // They limit the sales only: with {0}, the 2 sold in the first warehouse pay a line lying
        // in the second, and the 5 sold in the second are ignored. Without a limit it is 5 + 2 =
        // 7.
        QList<int> stores; // indexes of sclad
        const char *owed;
    } cases[] = {
        {"what the supplier was paid is used up first",
         {{R, "A1", 0, 10, 10, 10}, {P, "A1", 0, 1, 10, 4}, {P, "A1", 0, 2, 5, 0}}, {"ОПТ"}, {}, "1:6"},
        {"the rest goes to the next line, the last in part",
         {{R, "A1", 0, 10, 12, 8}, {P, "A1", 0, 2, 5, 0}, {P, "A1", 0, 1, 5, 0}}, {"ОПТ"}, {}, "1:5 2:3"},
        {"customers paid less than the supplier was", {{R, "A1", 0, 10, 3, 3}, {P, "A1", 0, 1, 10, 4}}, {"ОПТ"}, {}, ""},
        {"returns count neither as sales nor as supplier lines",
         {{R, "A1", 0, 10, 5, 5, "ОПТ", true}, {R, "A1", 0, 11, 2, 2}, {P, "A1", 0, 1, 9, 0, "ОПТ", true}, {P, "A1", 0, 2, 9, 0}},
         {"ОПТ"}, {}, "2:2"},
        {"sales of the chosen warehouses pay lines of any",
         {{R, "A1", 1, 10, 5, 5}, {R, "A1", 0, 10, 2, 2}, {P, "A1", 1, 1, 10, 0}}, {"ОПТ"}, {0}, "1:2"},
        {"every warehouse", {{R, "A1", 1, 10, 5, 5}, {R, "A1", 0, 10, 2, 2}, {P, "A1", 1, 1, 10, 0}}, {"ОПТ"}, {}, "1:7"},
        {"no kinds, no sales", {{R, "A1", 0, 10, 5, 5}, {P, "A1", 0, 1, 10, 0}}, {}, {}, ""},
        {"another kind, a later sale, an unpaid sale",
         {{R, "A1", 0, 10, 5, 5, "РОЗН"}, {R, "A1", 0, 21, 5, 5}, {R, "A1", 0, 10, 5, 0}, {P, "A1", 0, 1, 10, 0}}, {"ОПТ"}, {}, ""},
        {"each article by its own sales",
         {{R, "A1", 0, 10, 1, 1}, {R, "A2", 0, 10, 4, 4}, {P, "A1", 0, 1, 10, 0}, {P, "A2", 0, 2, 10, 0}, {P, "A3", 0, 3, 10, 0}},
         {"ОПТ", "РОЗН"}, {}, "1:1 2:4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without documents, since sales left from the one before would raise the
        // quantity to pay.
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        add(c.lines);
        QList<int> stores;
        // Warehouse ids exist only once the fixture has inserted the warehouses, so the table of
        // cases holds indexes.
        for (int i : c.stores)
            stores << sclad[i];
        const TSupplierAsk a = ask(c.kinds, stores);
        const mrl::db::ResultTable client = CalcSupplierPaymentOnClient(db(), a);
        const mrl::db::ResultTable server = CalcSupplierPaymentOnServer(db(), a);
        // Each route is held against the literal first, so both being wrong in the same way would
        // still fail.
        EXPECT_EQ(owed(client).toStdString(), c.owed);
        EXPECT_EQ(owed(server).toStdString(), c.owed);
        // owed() reads just two columns; comparing fields and rows covers the rest, including the
        // order.
        EXPECT_EQ(client.fields, server.fields);
        EXPECT_EQ(client.rows, server.rows);
    }
}

TEST_P(SupplierPaymentTest, TheCommandAsksTheKindsAndSaysWhenNothingIsOwed)
{
    // Customers paid for 4 and the supplier was paid nothing, so a successful run owes 4 on the
    // line of day 1.
    add({{"Р", "A1", 0, 10, 4, 4}, {"П", "A1", 0, 1, 10, 0}});
    SaveSupplierSaleKinds({"ОПТ", "В ДОЛГ"});
    QStringList shown;
    bool agree = true;
    // Stands in for the kinds window. It captures agree by reference, so each case sets the answer
    // before calling; it leaves the kinds as offered, and returning false cancels.
    const TEditSupplierSaleKinds window = [&](const QString &, const QString &, QStringList &kinds, const QDate &) {
        shown = kinds;
        return agree;
    };
    // A message of "" means that no prompt appeared, which also holds for a cancelled run. The
    // code with a quote is matched as plain text, finds no supplier and ends in the "nothing to
    // pay" message rather than an error.
    const struct {
        const char *what, *fullName, *code;
        bool agree, onServer;
        const char *owed, *message;
    } cases[] = {
        {"the client computes", "Поставщик 1", "SUP1", true, false, "1:4", ""},
        {"the server computes", "Поставщик 1", "SUP1", true, true, "1:4", ""},
        {"cancelled", "Поставщик 1", "SUP1", false, false, "", ""},
        {"a quote is a value", "Поставщик 1", "SUP1'--", true, false, "", "По данному поставщику оплачивать нечего"},
        {"no full name", " ", "SUP1", true, false, "", "Не задано или полное   или краткое SUP1 имя поставщика !"},
        {"no code", "Поставщик 1", "", true, false, "", "Не задано или полное Поставщик 1 или краткое  имя поставщика !"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The route is chosen by this stored setting, not by an argument, so it is written anew
        // for each case.
        TSaveConfig::Create(DestWorkstation, "BSK_AVTO").WriteBool("avto_cust", c.onServer);
        agree = c.agree;
        prompts.clear();
        const auto rows = CalcSupplierPayment(db(), QString::fromUtf8(c.fullName), QString::fromUtf8(c.code),
                                              QDate(2026, 3, 20), {}, window);
        // A run that ends without rows returns an empty result, which is read here as "". value(0)
        // likewise gives an empty string when nothing was prompted.
        EXPECT_EQ(rows ? owed(*rows).toStdString() : std::string(), c.owed);
        EXPECT_EQ(prompts.value(0).toStdString(), c.message);
    }
    // The window was offered the kinds saved at the start, in the saved order.
    EXPECT_EQ(shown, (QStringList{"ОПТ", "В ДОЛГ"}));
    // The question counts the kinds and puts quotes around the one containing a space.
    EXPECT_EQ(SupplierPaymentQuestion("Поставщик Поставщик 1", shown),
              "Произвести расчет с поставщиком Поставщик Поставщик 1 ,по 2 виду(ам) документов  -ОПТ,\"В ДОЛГ\"");
}

// A supplier line is listed while its paid quantity is below the quantity sold. A1 sold 4 + 3 = 7,
// so the lines paid 5 and 6 appear and the one paid 8 does not. The sales here have a paid
// quantity of 0, so the 7 comes from quantities sold, not paid.
TEST_P(SupplierPaymentTest, TheCheckListShowsEachOpenLineOnceAgainstAllSales)
{
    // Sales of A1 in two batches (4 and 3), a return, a sale of another kind.
    add({{"Р", "A1", 0, 10, 4, 0}, {"Р", "A1", 0, 11, 3, 0}, {"Р", "A1", 0, 12, 9, 0, "ОПТ", true}, {"Р", "A1", 0, 12, 9, 0, "РОЗН"},
         {"П", "A1", 0, 1, 10, 5}, {"П", "A1", 1, 2, 10, 6}, {"П", "A1", 0, 3, 10, 8}, {"Р", "A2", 1, 10, 2, 0},
         {"П", "A2", 1, 4, 10, 1}});
    // Splits the A1 sales into two batches. Listing per batch would repeat each supplier line or
    // show 4 and 3 instead of 7.
    db().exec("UPDATE SCL_MOVE SET PARTIA = 'B1' WHERE DATE_PREDM = :d", {{"d", QDate(2026, 3, 10)}});
    db().exec("UPDATE SCL_MOVE SET PARTIA = 'B2' WHERE DATE_PREDM = :d", {{"d", QDate(2026, 3, 11)}});
    auto list = [&](const QList<int> &stores) {
        const mrl::db::ResultTable t = SupplierCheckRows(db(), ask({"ОПТ"}, stores));
        QStringList out;
        for (int i = 0; i < t.rowCount(); ++i)
            out << QStringLiteral("%1 %2/%3").arg(t.value(i, "ARTIC").toString()).arg(t.value(i, "SUM_PRIH_KOLC_OPL").toDouble())
                       .arg(t.value(i, "SUM_RASH_KOLC_OPL").toDouble());
        return out.join(QStringLiteral(" | ")).toStdString();
    };
    EXPECT_EQ(list({}), "A1 5/7 | A1 6/7 | A2 1/2");
    // Here the warehouse narrows the supplier lines: the A1 line paid 6 and the A2 line lie in the
    // second one and drop out.
    EXPECT_EQ(list({sclad[0]}), "A1 5/7");
    EXPECT_EQ(SupplierCheckCaption(kSupplier, "SUP1"), "Расчеты с поставщиком Поставщик 1 (SUP1)");
}

MAREL_DB_ENGINES(SupplierPaymentTest);

} // namespace
