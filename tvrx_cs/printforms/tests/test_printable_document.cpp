// The demo company's saved documents read back as the print forms see them:
// header, both sides' requisites and the lines with their tax rates, on
// both engines; and what every demo document holds.

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "server/DemoCompany.h"
#include "server/DemoInvoices.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include <QDate>

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// SetUp writes the demo company into the test database, and the tests read it back through
// LoadDocForPrint, FindDocumentByNumber or plain SQL. The first tests compare known documents with
// literal values and look documents up by number and kind. The later ones sweep the whole set and
// check rules between columns, with a lower bound on the rows seen, so that an empty result cannot
// pass. The suite is parameterised by database engine, so the SQL written here has to work on each
// of them.
class PrintableDocumentTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here before the database is touched.
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        // The day is fixed because the tests compare literal dates, such as 14.12.2026 for invoice
        // 15.
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
    }

    // The values of the first column of Sql, one a row.
    QStringList column(const QString &sql, const mrl::db::Params &params = {})
    {
        mrl::db::Query q(db(), sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        QStringList values;
        // A NULL turns into an empty string here, and a query without rows gives an empty list,
        // which the checks below compare with QStringList().
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
};

struct DemoDocumentCase {
    int id;
    const char *number;
    const char *date;
    // Also chooses the column that the lines are summed from: SUM_NDS for roubles, SUMVAL_NDS
    // otherwise.
    bool roubles;
    const char *payer;
    const char *payerInn;
    int lines;
    // Compared as printed text, so the two decimals and the point matter.
    const char *tax;   // in the document's currency
    double sumWithTax; // of the lines, ditto
    const char *count;
};

TEST_P(PrintableDocumentTest, DemoDocumentsReadWithRequisitesAndLines)
{
    // Tax and sum hang together. For invoice 15, 16872.00 less 2162.00 leaves a base of 14710.00,
    // which is 7800 at 10 % and 6910 at 20 % (780 + 1382 = 2162). Whoever changes a demo price or
    // quantity has to recompute both columns.
    const DemoDocumentCase cases[] = {
        {srv::DemoRoubleInvoiceId, "15", "14.12.2026", true, "Общество с ограниченной ответственностью «Гастроном на Садовой»",
         "7805032199", 4, "2162.00", 16872.00, "Четыре наименования"},
        {srv::DemoCurrencyInvoiceId, "16", "15.12.2026", false, "Общество с ограниченной ответственностью «Продмаркет»",
         "7106145224", 3, "58.60", 365.60, "Три наименования"},
        {srv::DemoBillId, "7", "16.12.2026", true, "Общество с ограниченной ответственностью «Гастроном на Садовой»",
         "7805032199", 2, "1580.00", 14230.00, "Два наименования"},
    };
    for (const DemoDocumentCase &c : cases) {
        SCOPED_TRACE(c.id);
        const auto p = tvrx::LoadDocForPrint(db(), c.id);
        // A reference into what p holds, like the lines below, so p must live until the end of the
        // turn.
        const tvrx::TNacladnay &d = p->document;
        EXPECT_EQ(d.DocNumber, QLatin1String(c.number));
        EXPECT_EQ(d.DocDate.date().toString(QStringLiteral("dd.MM.yyyy")), QLatin1String(c.date));
        EXPECT_EQ(d.RoubleDocument, c.roubles);
        EXPECT_EQ(d.PayerName, QString::fromUtf8(c.payer));
        EXPECT_EQ(d.InnOrAmount, QLatin1String(c.payerInn));
        // the own firm is paid and ships
        EXPECT_EQ(d.PayeeName, QStringLiteral("Общество с ограниченной ответственностью «Вектор»"));
        EXPECT_EQ(d.PayeeAccount, QStringLiteral("40702810900000012345"));
        EXPECT_EQ(d.PayeeBankCode, QStringLiteral("044525101"));
        EXPECT_EQ(d.ConsignorInn, QStringLiteral("7714529610"));
        EXPECT_EQ(d.Tax1Text, QLatin1String(c.tax));
        EXPECT_EQ(d.ItemCountInWords, QString::fromUtf8(c.count));
        // The header must point at the very data set that p holds, not at an equal one. A mismatch
        // ends the whole test, so the remaining cases are not tried.
        ASSERT_EQ(d.LinesDataSet, p->lines.get());
        mrl::data::DataSet &lines = *p->lines;
        int count = 0;
        double sum = 0;
        QList<double> rates;
        for (lines.first(); !lines.eof(); lines.next()) {
            ++count;
            EXPECT_FALSE(lines.fieldByName(QStringLiteral("NAME_ARTIC")).asString().isEmpty());
            sum += lines.fieldByName(c.roubles ? QStringLiteral("SUM_NDS") : QStringLiteral("SUMVAL_NDS")).asFloat();
            const double rate = lines.fieldByName(QStringLiteral("NDS_ARTIC")).asFloat();
            // Comparing doubles exactly works here because the expected rates are whole numbers.
            if (!rates.contains(rate))
                rates << rate;
        }
        EXPECT_EQ(count, c.lines);
        EXPECT_NEAR(sum, c.sumWithTax, 0.005);
        // The rates were gathered in line order, which the check should not depend on.
        std::sort(rates.begin(), rates.end());
        // Each of the three documents has to mix both rates; a third rate or a missing one fails.
        EXPECT_EQ(rates, (QList<double>{10, 20}));
    }
}

TEST_P(PrintableDocumentTest, MissingDocumentIsAMessage)
{
    try {
        tvrx::LoadDocForPrint(db(), 999);
        // Reached only if nothing was thrown, so a silently returned document fails the test.
        FAIL() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Документ 999 не найден"));
    }
}

// A document named as a user sees it: its number and kind.
TEST_P(PrintableDocumentTest, DocumentIsFoundByItsNumberAndKind)
{
    // a second outgoing invoice 15, with a suffix, and a bill 15 of another day
    for (const auto &[id, kind, suffix, date] :
         {std::tuple{9001, "Р", "а", QDate(2026, 12, 1)}, std::tuple{9002, "С", "", QDate(2026, 11, 2)}}) {
        // The number is stored in two columns, 15 in N_PLAT_POR and the suffix in DOPN_SCHET.
        // Together with the demo's own invoice, three documents now share the numeric part 15.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, N_PLAT_POR, DOPN_SCHET, DATE_P_POR, ORGANIZNKL, MY_ORGANIZ)"
                  " VALUES (:id, :kind, 15, :suffix, :date, 'ГАСТРОНМ', 'Марел')",
                  {{"id", id}, {"kind", QString::fromUtf8(kind)}, {"suffix", QString::fromUtf8(suffix)}, {"date", date}});
    }
    struct Case {
        const char *number;
        const char *kind;
        int id;              // 0: an error
        const char *message; // the error's start
    };
    // The kind is accepted as a code, a short name or a full name, and the letter case and blanks
    // do not matter. Without a kind, 15 fits bill 9002 and invoice 1 but not 9001, whose suffix
    // makes it another number. The last rows are refused as numbers: words, a number with more
    // text behind it, and 99999999999, which exceeds a 32-bit int. The "--id 1" in the expected
    // text relies on the value of DemoRoubleInvoiceId.
    const Case cases[] = {
        {"15", "Р", srv::DemoRoubleInvoiceId, ""},
        {" 15 ", "расх.накл.", srv::DemoRoubleInvoiceId, ""},
        {"15", "Расходная накладная", srv::DemoRoubleInvoiceId, ""},
        {"16", "", srv::DemoCurrencyInvoiceId, ""},
        {"7", "Счета", srv::DemoBillId, ""},
        {"15а", "Р", 9001, ""},
        {"15 А", "р", 9001, ""},
        {"15", "С", 9002, ""},
        {"15", "", 0, "Документов 15 несколько: Счет от 02.11.2026 (--id 9002), Расх.Накл. от 14.12.2026 (--id 1)"},
        {"15", "П", 0, "Документ Прих.Накл. 15 не найден"},
        {"15б", "Р", 0, "Документ Расх.Накл. 15б не найден"},
        {"15", "Ж", 0, "Вид документа \"Ж\" неизвестен; виды: Р (Расх.Накл.), С (Счет)"},
        {"первый", "Р", 0, "Документ \"первый\": номер документа - число"},
        {"15; DROP TABLE SCL_NAKL", "Р", 0, "Документ \"15; DROP TABLE SCL_NAKL\": номер"},
        {"99999999999", "Р", 0, "Документ \"99999999999\": номер"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / " + c.kind);
        try {
            const int id = tvrx::FindDocumentByNumber(db(), QString::fromUtf8(c.number), QString::fromUtf8(c.kind));
            // Serves the error rows too: their id is 0, so finding a document where an error was
            // due fails here.
            EXPECT_EQ(id, c.id);
        } catch (const mrl::Error &e) {
            EXPECT_EQ(c.id, 0) << e.message().toStdString();
            // Only the beginning is compared, which lets the table cut long messages short.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

// The goods documents of the demo company as a user meets them: each names
// its counterparty and each line its document's number; the ТОРГ-12 of each
// names the consignee and prints the VAT at its goods' rate; each paid
// quantity is what the payment lines saved for it add up to.
TEST_P(PrintableDocumentTest, EachDocumentNamesItsCounterpartyAndEachLineItsNumber)
{
    // The checks below expect empty lists, which an unfilled table would also give; the lower
    // bound rules that out.
    EXPECT_GE(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 70);
    // The ids are selected rather than counted, so a failure prints the offending documents.
    EXPECT_EQ(column("SELECT UNICUM_NUM FROM SCL_NAKL WHERE ORGANIZNKL IS NULL OR ORGANIZNKL = ''"), QStringList())
        << "documents without the counterparty's name";
    EXPECT_EQ(column("SELECT UNICUM_NUM FROM SCL_NAKL WHERE MY_ORGANIZ IS NULL OR MY_ORGANIZ = ''"), QStringList())
        << "documents without the own firm's name";
    EXPECT_GE(db().scalar("SELECT COUNT(*) FROM SCL_MOVE").toInt(), 170);
    // In SQL a comparison with NULL is not true, so a line without a number has to be asked for
    // separately.
    EXPECT_EQ(column("SELECT m.RECNO FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                     " WHERE m.NUMDOCM_PR IS NULL OR m.NUMDOCM_PR <> n.N_PLAT_POR"),
              QStringList())
        << "journal lines without their document's number";
}

TEST_P(PrintableDocumentTest, EachTorg12NamesTheConsigneeAndTaxesAtTheGoodsRate)
{
    // The cost documents of a receipt carry services, not goods shipped;
    // the custodial warehouse's documents are stockmini's, with forms of their own.
    const QStringList documents =
        column("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC <> :assembly"
               " AND ID_SCLAD NOT IN (SELECT ID_SCLAD FROM SCLAD_R WHERE N_5 = 2) AND UNICUM_NUM NOT IN"
               " (SELECT m.UNICUM_NUM FROM SCL_MOVE m JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM"
               " AND a.ID_SCLAD = m.ID_SCLAD WHERE a.TIP_TOVR = :cost) ORDER BY UNICUM_NUM",
               {{"assembly", QStringLiteral("Б")}, {"cost", QStringLiteral("ДОПРАСХ")}});
    // Stops here if the selection shrinks, since the loop would otherwise pass having checked
    // little.
    ASSERT_GE(documents.size(), 60);
    int lines = 0;
    int taxed = 0;
    for (const QString &id : documents) {
        SCOPED_TRACE("document " + id.toStdString());
        const auto p = tvrx::LoadDocForPrint(db(), id.toInt());
        const tvrx::TNacladnay &d = p->document;
        EXPECT_FALSE(d.Consignee.trimmed().isEmpty()) << "no consignee";
        EXPECT_FALSE(d.Shipper.trimmed().isEmpty()) << "no shipper";
        mrl::data::DataSet &g = *p->lines;
        for (g.first(); !g.eof(); g.next()) {
            SCOPED_TRACE("line " + g.fieldByName("NUM_PREDMT").asString().toStdString());
            ++lines;
            // 0 % is a rate too: the VAT books' demo sells untaxed goods.
            const double rate = g.fieldByName("NDS_ARTIC").asFloat();
            EXPECT_GE(rate, 0);
            // Counts the lines above 0 %, because at 0 % the tax check below is satisfied by 0 =
            // 0.
            taxed += rate > 0 ? 1 : 0;
            // The tax is rounded to kopecks inside the sum: base and tax agree to a kopeck.
            const double base = g.fieldByName("SUM_PREDM").asFloat();
            const double tax = g.fieldByName("NALOGMONEY").asFloat();
            // A base of 33.33 at 20 % gives 6.666 against a rounded 6.67, well within the kopeck
            // allowed.
            EXPECT_NEAR(tax, base * rate / 100, 0.01) << "base " << base << ", rate " << rate;
            // Tighter than the tax check: the three stored amounts must add up to the kopeck, and
            // half a kopeck only absorbs floating-point noise.
            EXPECT_NEAR(g.fieldByName("SUM_NDS").asFloat(), base + tax, 0.005);
            const double quantity = g.fieldByName("KOLC_PREDM").asFloat();
            // An error in the price is multiplied by the quantity: 0.001 off over 100 units misses
            // the base by 0.10 and fails.
            EXPECT_NEAR(g.fieldByName("CENA_PREDM").asFloat() * quantity, base, 0.01);
            if (!d.RoubleDocument) {
                const double currencyBase = g.fieldByName("SUM_VALUT").asFloat();
                EXPECT_NEAR(g.fieldByName("NALOGVALUT").asFloat(), currencyBase * rate / 100, 0.01);
            }
        }
    }
    EXPECT_GE(lines, 150);
    EXPECT_GE(taxed, 150);
}

TEST_P(PrintableDocumentTest, EachPaidQuantityIsWhatItsPaymentLinesAddUpTo)
{
    // Payments are summed in subqueries, not joined, so a line paid in several parts still comes
    // back as one row. COALESCE turns the NULL of an unpaid line into 0, and 0 is then compared
    // with 0.
    mrl::db::Query q(db(), "SELECT m.RECNO, m.UNICUM_NUM, COALESCE(m.KOLC_OPL, 0.0), COALESCE(m.SUM_OPL, 0.0),"
                           " (SELECT COALESCE(SUM(p.KOLC_PREDM), 0.0) FROM SCL_PMOV p WHERE p.RECNO_MOVE = m.RECNO),"
                           " (SELECT COALESCE(SUM(p.SUM_PREDM), 0.0) FROM SCL_PMOV p WHERE p.RECNO_MOVE = m.RECNO)"
                           " FROM SCL_MOVE m ORDER BY m.RECNO");
    q.exec();
    int paid = 0;
    while (q.next()) {
        // Lists the payments behind the line as id:quantity pairs, so a failure shows what was
        // added up. It runs a second query for each row while q is still being read.
        SCOPED_TRACE("document " + q.value(1).toString().toStdString() + ", line " + q.value(0).toString().toStdString() +
                     ", paid by " +
                     column("SELECT UNICUM_PLT || ':' || KOLC_PREDM FROM SCL_PMOV WHERE RECNO_MOVE = :r", {{"r", q.value(0)}})
                         .join(' ')
                         .toStdString());
        EXPECT_NEAR(q.value(2).toDouble(), q.value(4).toDouble(), 1e-6) << "paid quantity";
        EXPECT_NEAR(q.value(3).toDouble(), q.value(5).toDouble(), 0.005) << "paid sum";
        if (q.value(2).toDouble() > 0)
            ++paid;
    }
    EXPECT_GE(paid, 30);

    // Documents paid whole, in part and not at all (an assembly is not paid).
    const struct {
        int id;
        bool whole, part;
    } cases[] = {{103, true, false}, {109, true, false}, {110, false, true}, {115, false, false}, {107, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mrl::db::Query n(db(), "SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = :u");
        n.bind("u", c.id);
        n.exec();
        // Without a row there would be no values to read, so the test stops here.
        ASSERT_TRUE(n.next());
        EXPECT_EQ(n.value(0).toBool(), c.whole);
        EXPECT_EQ(n.value(1).toBool(), c.part);
    }
}

// TEST_P bodies run only for a suite that has been instantiated with parameters.
MAREL_DB_ENGINES(PrintableDocumentTest);

} // namespace
