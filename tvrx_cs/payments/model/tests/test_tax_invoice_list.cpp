// "Все счета-фактуры": which documents and payments the one query lists
// on both engines (against a plain walk over the fixture), how the rows
// sort and which are marked as gaps, and the number offered after them.

#include "tvrx_cs/payments/model/TaxInvoiceList.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Procedure.h"

#include "testing/CompanyDb.h"

#include <QDate>

#include <algorithm>

namespace {

using namespace tvrx;

// --- sorting and marks --------------------------------------------------------

struct TaxMarkCase {
    // Becomes the end of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char *name;
    QList<std::pair<QString, int>> rows; // number, kind, in the order collected
    bool shareNumbering;
    QString expected; // numbers in shown order, "!" after a gap
};

QString shownMarks(QList<TTaxInvoiceRow> rows)
{
    QStringList out;
    for (const TTaxInvoiceRow &r : rows)
        out << r.number + (r.gap ? QStringLiteral("!") : QString());
    return out.join(QLatin1Char(' '));
}

// Needs no database: the rows are built by hand, so sorting and marking are checked apart from the
// query.
class TaxInvoiceMarks : public ::testing::TestWithParam<TaxMarkCase> {};

TEST_P(TaxInvoiceMarks, SortsByLeadingNumberAndMarksGaps)
{
    QList<TTaxInvoiceRow> rows;
    for (const auto &[number, kind] : GetParam().rows) {
        TTaxInvoiceRow r;
        r.number = number;
        // SortAndMarkTaxInvoices is handed rows whose nn is already filled, so a row built by hand
        // must set it as well.
        r.nn = LeadingNumberOf(number);
        r.kind = kind;
        rows << r;
    }
    SortAndMarkTaxInvoices(rows, GetParam().shareNumbering);
    EXPECT_EQ(shownMarks(rows), GetParam().expected);
}

// A row goes unmarked when its number is the previous one plus 1, counting from 0 before the first
// row. So 4 after 2 is a gap, a list starting with 3 is marked at once, and a second 4 is marked
// because it is not 5. "б/н" counts as 0: it sorts first and is marked, and the 1 after it is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaxInvoiceMarks,
    ::testing::Values(
        TaxMarkCase{"Gap", {{"4", TaxInvoiceOutgoing}, {"1", TaxInvoiceOutgoing}, {"2", TaxInvoicePayment}}, false,
                    "1 2 4!"},
        TaxMarkCase{"RepeatedFour",
                    {{"4", TaxInvoicePayment}, {"2", TaxInvoiceOutgoing}, {"4", TaxInvoiceOutgoing}, {"1", TaxInvoiceBill}},
                    false, "1 2 4! 4!"},
        // Sharing the numbering, a payment repeating the number is no gap; a
        // document repeating it still is.
        TaxMarkCase{"RepeatedFourShared",
                    {{"4", TaxInvoiceOutgoing}, {"2", TaxInvoiceOutgoing}, {"4", TaxInvoicePayment}, {"1", TaxInvoiceBill}},
                    true, "1 2 4! 4"},
        TaxMarkCase{"RepeatedDocumentShared", {{"1", TaxInvoiceOutgoing}, {"1", TaxInvoiceOutgoing}}, true, "1 1!"},
        TaxMarkCase{"FirstIsNotOne", {{"3", TaxInvoiceOutgoing}, {"4", TaxInvoiceOutgoing}}, false, "3! 4"},
        // "12-а" counts as 12: after 11 without a gap, and before 13.
        TaxMarkCase{"LetteredNumber",
                    {{"13", TaxInvoiceOutgoing}, {"12-а", TaxInvoiceOutgoing}, {"11", TaxInvoiceOutgoing},
                     {"10", TaxInvoiceOutgoing}, {"9", TaxInvoiceOutgoing}, {"8", TaxInvoiceOutgoing},
                     {"7", TaxInvoiceOutgoing}, {"6", TaxInvoiceOutgoing}, {"5", TaxInvoiceOutgoing},
                     {"4", TaxInvoiceOutgoing}, {"3", TaxInvoiceOutgoing}, {"2", TaxInvoiceOutgoing},
                     {"1", TaxInvoiceOutgoing}},
                    false, "1 2 3 4 5 6 7 8 9 10 11 12-а 13"},
        // Numeric order, not text order: 10 after 9.
        TaxMarkCase{"NumericOrder", {{"10", TaxInvoiceOutgoing}, {"9", TaxInvoiceOutgoing}}, false, "9! 10"},
        TaxMarkCase{"NoDigits", {{"б/н", TaxInvoiceOutgoing}, {"1", TaxInvoiceOutgoing}}, false, "б/н! 1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TaxInvoiceNumbers, LeadingNumberAndNextNumber)
{
    // Digits are read from the start up to the first other character, so "15/2" gives 15. Blanks
    // around the number do no harm, but a letter in front, or no text, gives 0.
    const std::pair<const char *, int> leading[] = {{"1", 1},  {"12-а", 12}, {"", 0},      {"а12", 0},
                                                    {" 7 ", 7}, {"15/2", 15}, {"007", 7}};
    for (const auto &[text, number] : leading)
        EXPECT_EQ(LeadingNumberOf(QString::fromUtf8(text)), number) << text;

    // The offered number follows the last row: 15 gives 16, whatever stands before it. With an
    // empty list, or a last row without a leading number, the result is 0 and not 1.
    EXPECT_EQ(NextNumberFromList({}), 0);
    TTaxInvoiceRow last;
    last.number = QStringLiteral("15");
    EXPECT_EQ(NextNumberFromList({TTaxInvoiceRow{}, last}), 16);
    last.number = QStringLiteral("б/н");
    EXPECT_EQ(NextNumberFromList({last}), 0);
}

// --- the query on both engines -----------------------------------------------

// One document or payment of the fixture.
struct TaxSource {
    bool payment;
    QString type;     // TYPE_DOC, or "+" / "-" for a received / paid payment
    QString number;   // NUMSCHETPL or N_SF_POR
    int warehouse;    // index into the warehouses, -1 none
    int dateOffset;   // payments: the tax-invoice day offset + 1, 0 none
    // Documents carry the organization's name and payments its code, so the two are filtered by
    // different values.
    QString myOrg;    // MY_ORGANIZ or MY_ORG
    QString inn;      // SCL_ADDN of a document
};

// Fills both tables from one list of sources and keeps that list in fixture, so expected() can
// work out the answer without the query.
class TaxInvoiceListTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        sclad = {insertWarehouse(QStringLiteral("Основной")), insertWarehouse(QStringLiteral("Второй"))};
        // A source's place in this list, from 1, is its key and, for documents, also its day in
        // March. "12-а" is sixth, so it is document 6 of 06.03, and a test below adds lines to key
        // 6. Inserting a source further up would shift these keys and dates.
        const QList<TaxSource> sources = {
            {false, "Р", "1", 0, 0, "ООО Мы", "7701000001"},
            {false, "С", "2", 0, 0, "ООО Мы", ""},
            {false, "Р", "4", 1, 0, "ООО Другие", ""},
            {false, "П", "3", 0, 0, "ООО Мы", ""}, // incoming: never listed
            {false, "Р", "", 0, 0, "ООО Мы", ""},  // no tax invoice
            {false, "Р", "12-а", -1, 0, "ООО Мы", ""},
            {true, "+", "4", 0, 3, "MY1", ""},
            {true, "+", "5", 1, 0, "MY1", ""}, // no date: only when sharing the numbering
            {true, "-", "6", 0, 1, "MY1", ""}, // paid out: never listed
        };
        int key = 0;
        for (const TaxSource &s : sources) {
            ++key;
            // An invalid QVariant is stored as NULL, which is how a document without a warehouse
            // is made.
            const QVariant warehouse = s.warehouse < 0 ? QVariant() : QVariant(sclad[s.warehouse]);
            if (s.payment) {
                // IS_NALPROD holds the tax-invoice offset in multiples of 1024. The payment with 3
                // stores 3 * 1024 + 1 = 3073 and is dated 3 - 1 = 2 days after 10.03, so 12.03.
                // With 0 just the 1 is stored, meaning no date.
                db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ID_SCLAD,"
                          " N_SF_POR, IS_NALPROD, SUM_POR, L_NAME_POR, MY_ORG) VALUES (:k, :n, :d, :t, :nn, :s,"
                          " :sf, :f, 100, 'Покупатель', :o)",
                          {{"k", key}, {"n", 100 + key}, {"d", QDate(2026, 3, 10)}, {"t", s.type == "+"},
                           {"nn", false}, {"s", warehouse}, {"sf", s.number}, {"f", s.dateOffset * 1024 + 1},
                           {"o", s.myOrg}});
            } else {
                db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, SCH_DATE, ID_SCLAD,"
                          " NUMSCHETPL, NOT_NAL, SUM_POR, ORGANIZNKL, MY_ORGANIZ) VALUES (:k, :n, :t, :d, :d, :s,"
                          " :sf, :nn, 50, 'Покупатель', :o)",
                          {{"k", key}, {"n", key}, {"t", s.type}, {"d", QDate(2026, 3, key)}, {"s", warehouse},
                           {"sf", s.number}, {"nn", true}, {"o", s.myOrg}});
                // Only a source with an INN gets a row in SCL_ADDN. The documents without one must
                // still be listed, with an empty INN.
                if (!s.inn.isEmpty())
                    db().exec("INSERT INTO SCL_ADDN (UNICUM_NUM, L_INN_POR, L_KPP) VALUES (:k, :i, '770101001')",
                              {{"k", key}, {"i", s.inn}});
            }
            fixture << s;
        }
    }

    // What the list must show: a walk over the fixture, in the sorted order.
    QString expected(const TTaxInvoiceFilter &f)
    {
        QList<TTaxInvoiceRow> rows;
        for (const TaxSource &s : fixture) {
            if (s.number.isEmpty())
                continue;
            // The ternary splits the rule by source: a payment must be received, and dated unless
            // the numbering is shared; a document must be of type "Р" or "С".
            if (s.payment ? s.type != "+" || (s.dateOffset == 0 && !f.paymentsShareNumbering)
                          : s.type != "Р" && s.type != "С")
                continue;
            // Once warehouses are chosen, a source without one is dropped. The filter holds ids as
            // text, hence the conversion.
            if (!f.warehouseIds.isEmpty() &&
                (s.warehouse < 0 || !f.warehouseIds.contains(QString::number(sclad[s.warehouse]))))
                continue;
            // An empty name switches this check off, whatever the code holds.
            if (!f.ownOrgName.isEmpty() && s.myOrg != (s.payment ? f.ownOrgCode : f.ownOrgName))
                continue;
            if (f.onlyPayments && !s.payment)
                continue;
            TTaxInvoiceRow r;
            r.number = s.number;
            r.nn = LeadingNumberOf(s.number);
            r.kind = s.payment ? TaxInvoicePayment : s.type == "Р" ? TaxInvoiceOutgoing : TaxInvoiceBill;
            r.inn = s.inn;
            rows << r;
        }
        // Order and marks come from the tested code's own function, so this walk checks which rows
        // are chosen. The order itself is pinned by the literal cases of TaxInvoiceMarks.
        SortAndMarkTaxInvoices(rows, f.paymentsShareNumbering);
        return describe(rows, false);
    }
    // Writes a row as number, kind, "!" for a gap and the INN if there is one. A document without
    // a warehouse leaves two blanks before the cash mark, as the expected text below shows.
    static QString describe(const QList<TTaxInvoiceRow> &rows, bool withDates)
    {
        QStringList out;
        for (const TTaxInvoiceRow &r : rows) {
            QString line = r.number + QLatin1Char(' ') + TaxInvoiceKindText(r.kind) + (r.gap ? " !" : "");
            if (!r.inn.isEmpty())
                line += QLatin1Char(' ') + r.inn;
            if (withDates)
                line += QLatin1Char(' ') + r.invoiceDate.toString("dd.MM") + QLatin1Char(' ') + r.warehouseName +
                        QLatin1Char(' ') + (r.cash ? "Нал" : "Бнал");
            out << line;
        }
        return out.join(" | ");
    }

    QList<int> sclad;
    QList<TaxSource> fixture;
};

TEST_P(TaxInvoiceListTest, ListsWhatTheFixtureHolds)
{
    TTaxInvoiceFilter all;
    TTaxInvoiceFilter first;
    // Leaves documents 1 and 2 and the payment numbered 4, which is marked because 3 is not in the
    // list.
    first.warehouseIds = {QString::number(sclad[0])};
    TTaxInvoiceFilter shared;
    shared.paymentsShareNumbering = true;
    TTaxInvoiceFilter own;
    // Name and code are both set because documents are matched by the first and payments by the
    // second.
    own.ownOrgName = QStringLiteral("ООО Мы");
    own.ownOrgCode = QStringLiteral("MY1");
    TTaxInvoiceFilter payments;
    payments.onlyPayments = true;
    // Sharing the numbering lets the undated payment 5 in beside payment 4.
    payments.paymentsShareNumbering = true;
    for (const TTaxInvoiceFilter &f : {all, first, shared, own, payments})
        EXPECT_EQ(describe(LoadTaxInvoices(db(), f), false), expected(f));
}

TEST_P(TaxInvoiceListTest, RowsCarryDatesNamesAndCashMarks)
{
    TTaxInvoiceFilter f;
    // Sharing also brings in the undated payment 5. Coming right after 4 it has no mark, while
    // "12-а" after it does.
    f.paymentsShareNumbering = true;
    // The payment's tax-invoice date lies its offset (stored + 1) after the
    // payment; one without a date is dated by the payment. NOT_NAL reads
    // "Нал" on outgoing invoices and the other way round on bills and
    // payments. Sharing the numbering, the payment repeating 4 is no gap.
    EXPECT_EQ(describe(LoadTaxInvoices(db(), f), true).toStdString(),
              "1 Расх.накл. 7701000001 01.03 Основной Нал | 2 Счет 02.03 Основной Бнал | "
              "4 Расх.накл. ! 03.03 Второй Нал | 4 Платеж 12.03 Основной Нал | "
              "5 Платеж 10.03 Второй Нал | 12-а Расх.накл. ! 06.03  Нал");
}

TEST_P(TaxInvoiceListTest, PeriodByInvoiceOrOperationDate)
{
    TTaxInvoiceFilter f;
    // Both ends belong to the period: the payment's invoice of 12.03 falls on the last day. The
    // documents are dated 1 to 6 March and stay out.
    f.period = std::pair{QDate(2026, 3, 11), QDate(2026, 3, 12)};
    f.byInvoiceDate = true;
    // The payment of 10.03 has its tax invoice of 12.03.
    EXPECT_EQ(describe(LoadTaxInvoices(db(), f), false), "4 Платеж !");
    // By operation date the same payment counts as of 10.03, a day before the period starts.
    f.byInvoiceDate = false;
    EXPECT_EQ(describe(LoadTaxInvoices(db(), f), false), "");
    // A period of a single day works too. Gaps are judged within the listed rows, so 2 standing
    // alone is marked.
    f.period = std::pair{QDate(2026, 3, 2), QDate(2026, 3, 2)};
    EXPECT_EQ(describe(LoadTaxInvoices(db(), f), false), "2 Счет !");
}

TEST_P(TaxInvoiceListTest, DocumentsWithoutWarehouseByTheirLines)
{
    // Document 6 is "12-а", which has no warehouse in its header. It gets one line in each
    // warehouse, so its lines alone decide whether it is listed.
    db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, ID_SCLAD, NAME_PREDM, KOLC_PREDM) VALUES (1, 6, :s, 'A1', 1)",
              {{"s", sclad[0]}});
    db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, ID_SCLAD, NAME_PREDM, KOLC_PREDM) VALUES (2, 6, :s, 'A2', 1)",
              {{"s", sclad[1]}});
    TTaxInvoiceFilter f;
    f.warehouseIds = {QString::number(sclad[0])};
    // Without this flag a warehouse filter drops such a document, as expected() does.
    f.documentsWithoutWarehouse = true;
    f.anyLine = true;
    EXPECT_TRUE(describe(LoadTaxInvoices(db(), f), false).contains("12-а"));
    f.anyLine = false; // one line lies elsewhere
    EXPECT_FALSE(describe(LoadTaxInvoices(db(), f), false).contains("12-а"));
    // With both warehouses chosen, every line lies in a chosen one, so the document passes even
    // the strict rule.
    f.warehouseIds << QString::number(sclad[1]);
    EXPECT_TRUE(describe(LoadTaxInvoices(db(), f), false).contains("12-а"));
}

TEST_P(TaxInvoiceListTest, AskingTheMethodTakesNoNumber)
{
    // Puts method 1 in place for the first warehouse, so that the question below has a known
    // answer.
    mrl::db::callProcedure(db(), "I_NSF_GET_NEW", {{"@id_sclad", sclad[0]}, {"@method", 1}, {"@mode", 4},
                                                   {"@nsf", 0}, {"@org", ""}});
    // Taken after the setup call and before the question, so a difference could come only from
    // asking. The ORDER BY keeps the row order from mattering.
    const QString counters = rowsOf("SELECT ID_SCLAD, N_3 FROM NSF_ORG ORDER BY 1, 2");
    EXPECT_EQ(TaxInvoiceNumberingMethod(db(), sclad[0]), 1);
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, N_3 FROM NSF_ORG ORDER BY 1, 2"), counters);
}

MAREL_DB_ENGINES(TaxInvoiceListTest);

} // namespace
