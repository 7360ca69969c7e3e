// The demo company's saved documents read back as the print forms see them:
// header, both sides' requisites and the lines with their tax rates, on
// both engines.

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "server/DemoCompany.h"
#include "server/DemoInvoices.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include <QDate>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class PrintableDocumentTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
    }
};

struct DemoDocumentCase {
    int id;
    const char *number;
    const char *date;
    bool roubles;
    const char *payer;
    const char *payerInn;
    int lines;
    const char *tax;   // in the document's currency
    double sumWithTax; // of the lines, ditto
    const char *count;
};

TEST_P(PrintableDocumentTest, DemoDocumentsReadWithRequisitesAndLines)
{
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
        const auto p = tvrx::LoadPrintableDocument(db(), c.id);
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
            if (!rates.contains(rate))
                rates << rate;
        }
        EXPECT_EQ(count, c.lines);
        EXPECT_NEAR(sum, c.sumWithTax, 0.005);
        std::sort(rates.begin(), rates.end());
        EXPECT_EQ(rates, (QList<double>{10, 20}));
    }
}

TEST_P(PrintableDocumentTest, MissingDocumentIsAMessage)
{
    try {
        tvrx::LoadPrintableDocument(db(), 999);
        FAIL() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Документ 999 не найден"));
    }
}

MAREL_DB_ENGINES(PrintableDocumentTest);

} // namespace
