// The program's own print forms on the demo company's documents, read back
// from the PDF as a reader sees it: the text against the golden files of
// testing/golden/built_in_forms (the same on both engines), the paper and
// orientation of the form, and every font embedded.

#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormStream.h"
#include "platform/print/Report.h"
#include "server/DemoCompany.h"
#include "server/DemoInvoices.h"
#include "server/ProcedureRegistry.h"
#include "client/Evaluator.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using marel::testing::MatchesGolden;

// Demo documents by the name the cases give them.
enum class Doc { Roubles, Currency, Bill, Cash, CashInvoice, Payment, PriceList };

// Prints each form of the kForms table to PDF and checks text, paper and fonts of the result. The
// fixture fills the demo company and installs what the forms draw on: element classes, text hooks,
// database names, procedures and evaluator functions. For each case printToPdf picks the document,
// makes it the current one, loads the form and exports it. Much of that setup is not tied to the
// test object, so TearDown takes it back before the database goes. A separate test needs no
// database and only reads the names inside the templates.
struct FormCase {
    const char *form;
    Doc document;
    const char *header; // the name in the binary template's header
    bool landscape;
    // Also names the PDF and the trace, since a form may occur more than once: NAKL6 is printed
    // for roubles and for currency.
    const char *golden;
};

// The header need not match the form's own name, as CHET4 and PRIC7 show. The \xE0 in the header
// of CHET5 is a single raw byte, so headers are compared as bytes and not as decoded text.
const FormCase kForms[] = {
    {"NAKL1", Doc::Roubles, "NAKL1.RPT", false, "NAKL1.txt"},
    {"NAKL2", Doc::Roubles, "NAKL2.RPT", false, "NAKL2.txt"},
    {"NAKL3", Doc::Roubles, "NAKL3.RPT", false, "NAKL3.txt"},
    {"NAKL4", Doc::Roubles, "NAKL4.RPT", false, "NAKL4.txt"},
    {"NAKL5", Doc::Roubles, "NAKL5.RPT", false, "NAKL5.txt"},
    {"NAKL1_V", Doc::Currency, "NAKL1_V.RPT", false, "NAKL1_V.txt"},
    {"NAKL2_V", Doc::Currency, "NAKL2_V.RPT", false, "NAKL2_V.txt"},
    {"NAKL3_V", Doc::Currency, "NAKL3_V.RPT", false, "NAKL3_V.txt"},
    {"NAKL4_V", Doc::Currency, "NAKL4_V.RPT", false, "NAKL4_V.txt"},
    {"NAKL5_V", Doc::Currency, "NAKL5_V.RPT", false, "NAKL5_V.txt"},
    {"CHET1", Doc::Bill, "CHET1.RPT", false, "CHET1.txt"},
    {"CHET2", Doc::Bill, "CHET2.RPT", false, "CHET2.txt"},
    {"CHET3", Doc::Bill, "CHET3.RPT", false, "CHET3.txt"},
    {"CHET1_V", Doc::Currency, "CHET1_V.RPT", false, "CHET1_V.txt"},
    {"CHET2_V", Doc::Currency, "CHET2_V.RPT", false, "CHET2_V.txt"},
    {"CHET3_V", Doc::Currency, "CHET3_V.RPT", false, "CHET3_V.txt"},
    {"NAKL6", Doc::Roubles, "NAK_TORG12.RPT", true, "NAKL6_roubles.txt"},
    {"NAKL6", Doc::Currency, "NAK_TORG12.RPT", true, "NAKL6_currency.txt"},
    {"CHET4", Doc::Bill, "SCF_2006_NEW.RPT", true, "CHET4.txt"},
    {"CHET5", Doc::Bill, "SCF_2004\xE0.RPT", true, "CHET5.txt"},
    {"PRIH_ORD", Doc::Cash, "PRIH_ORD.RPT", false, "PRIH_ORD.txt"},
    {"RASH_ORD", Doc::Cash, "RASH_ORD.RPT", false, "RASH_ORD.txt"},
    {"PLAT_NEW", Doc::Payment, "PLAT_NEW.RPT", false, "PLAT_NEW.txt"},
    {"SF_PLAT", Doc::CashInvoice, "SF_PLAT11.RPT", true, "SF_PLAT.txt"},
    {"PRIC1", Doc::PriceList, "PRIC1.RPT", false, "PRIC1.txt"},
    {"PRIC2", Doc::PriceList, "PRIC2.RPT", false, "PRIC2.txt"},
    {"PRIC3", Doc::PriceList, "PRIC3.RPT", false, "PRIC3.txt"},
    {"PRIC4", Doc::PriceList, "PRIC4.RPT", false, "PRIC4.txt"},
    {"PRIC5", Doc::PriceList, "PRIC5.RPT", false, "PRIC5.txt"},
    {"PRIC6", Doc::PriceList, "PRIC6.RPT", false, "PRIC6.txt"},
    {"PRIC1_G", Doc::PriceList, "PRIC1_G.RPT", false, "PRIC1_G.txt"},
    {"PRIC2_G", Doc::PriceList, "PRIC2_G.RPT", false, "PRIC2_G.txt"},
    {"PRIC3_G", Doc::PriceList, "PRIC3_G.RPT", false, "PRIC3_G.txt"},
    {"PRIC4_G", Doc::PriceList, "PRIC4_G.RPT", false, "PRIC4_G.txt"},
    {"PRIC5_G", Doc::PriceList, "PRIC5_G.RPT", false, "PRIC5_G.txt"},
    {"PRIC6_G", Doc::PriceList, "PRIC6_G.RPT", false, "PRIC6_G.txt"},
    {"PRIC7", Doc::PriceList, "TIDESIGNFORM", false, "PRIC7.txt"},
    {"PRIC7_G", Doc::PriceList, "TIDESIGNFORM", false, "PRIC7_G.txt"},
    {"SENIC1", Doc::PriceList, "SENIC1.RPT", false, "SENIC1.txt"},
    {"SENIC2", Doc::PriceList, "SENIC2.RPT", false, "SENIC2.txt"},
    {"SENIC3", Doc::PriceList, "SENIC3.RPT", false, "SENIC3.txt"},
    {"SENIC4", Doc::PriceList, "SENIC4.RPT", false, "SENIC4.txt"},
};

class BuiltInFormsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The PDFs are read back with outside tools; without them the test is skipped before
        // anything is installed.
        if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        mrl::db::Database d = db();
        // The same day as the report's clock in printToPdf, so that dates on paper agree with the
        // golden files.
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        pr::RegisterElementClasses();
        tvrx::InstallPrintTextHooks();
        tvrx::InstallPrintFormDatabases();
        // The forms ask for their data under this fixed name, while the test database has a name
        // of its own.
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        srv::installProcedures();
        // the price-list window's filter: drinks of the main warehouse
        const QString filter = tvrx::DemoPriceListFilter(db());
        // The function is called long after SetUp has returned, so the filter is captured by
        // value.
        mrl::eval::RegisterEvalFunction(mrl::eval::place::PParam,
                                        [filter](mrl::eval::TEvalArgs &a) { mrl::eval::SetEvalString(a.result, filter); });
        mrl::eval::RegisterEvalFunction(mrl::eval::place::PGos, [](mrl::eval::TEvalArgs &a) {
            mrl::eval::SetEvalString(a.result, QStringLiteral("Напитки"));
        });
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // TearDown runs after a skip as well, when none of this was installed.
        if (!IsSkipped()) {
            pr::SetElementTextHooks({}, {});
            // An empty function replaces the one from SetUp, so later tests do not get this price
            // list's filter.
            mrl::eval::RegisterEvalFunction(mrl::eval::place::PParam, {});
            mrl::eval::RegisterEvalFunction(mrl::eval::place::PGos, {});
            mrl::db::ReportData::clearDatabaseNames();
            // Reading report data may have opened a second connection, named after the database
            // with ".report" added. It is removed while db() still gives the name, before the base
            // class tears the database down.
            const mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
            if (!ro.isNull())
                mrl::db::Database(ro).remove();
        }
        CompanyDbTest::TearDown();
    }

    // Invoices and bills are loaded from the demo company, cash and payment orders come from ready
    // fixtures. A price list has no document of its own, and the null pointer returned for it
    // tells printToPdf so.
    std::unique_ptr<tvrx::PrintableDocument> printable(Doc doc)
    {
        switch (doc) {
        case Doc::Roubles:
            return tvrx::LoadDocForPrint(db(), srv::DemoRoubleInvoiceId);
        case Doc::Currency:
            return tvrx::LoadDocForPrint(db(), srv::DemoCurrencyInvoiceId);
        case Doc::Bill:
            return tvrx::LoadDocForPrint(db(), srv::DemoBillId);
        case Doc::Cash:
            return tvrx::CashOrderFixture();
        case Doc::CashInvoice: {
            // the invoice names the payment it is made out for
            auto p = tvrx::CashOrderFixture();
            p->document.InvoiceRef = QStringLiteral("48");
            p->document.AccountRef = QStringLiteral("17.12.2026");
            p->document.Tax1Text = QStringLiteral("2000.00"); // the table sums the tax as a figure
            return p;
        }
        case Doc::Payment:
            return tvrx::PaymentOrderFixture();
        case Doc::PriceList:
            return {};
        }
        return {};
    }

    QString printToPdf(const FormCase &c)
    {
        // The scope on the next line is given raw pointers into p. Because p is declared first, it
        // is destroyed last and stays valid through the export.
        const auto p = printable(c.document);
        tvrx::CurrentPrintScope current(p ? &p->document : nullptr, p ? p->lines.get() : nullptr);
        // price lists are plain documents of the price-list window
        const auto document = tvrx::LoadPrintForm(tvrx::PrintSource::Resource, QLatin1String(c.form), p != nullptr);
        pr::BandReport report(*document);
        // A fixed clock: the time of the run would otherwise print and differ from the golden
        // text.
        report.setNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        const QString pdf = m_dir.filePath(QLatin1String(c.golden) + QStringLiteral(".pdf"));
        pr::exportPdf(report, pdf);
        return pdf;
    }

    QTemporaryDir m_dir;
};

// One test goes through the whole table, and the checks are EXPECTs, so a form that fails does not
// keep the others from being printed and compared.
TEST_P(BuiltInFormsTest, EachFormPrintsItsGoldenTextOnItsPaper)
{
    for (const FormCase &c : kForms) {
        SCOPED_TRACE(c.golden);
        const QString pdf = printToPdf(c);
        const QByteArray text = marel::testing::PdfLayoutText(pdf);
        // The golden files are shared by the engines, so a difference between engines in order or
        // number format shows up here.
        EXPECT_TRUE(MatchesGolden(QStringLiteral("built_in_forms"), QLatin1String(c.golden), text));
        // every marker was worked out
        EXPECT_FALSE(text.contains("<<")) << text.toStdString();
        EXPECT_FALSE(text.contains("ошибка")) << text.toStdString();
        EXPECT_TRUE(marel::testing::PdfPageIsA4(pdf, c.landscape)) << marel::testing::PdfInfo(pdf).toStdString();
        // Counts the fonts the tool listed. With none listed, the list of fonts not embedded would
        // be empty too and the check would prove nothing, hence the test for more than zero.
        int listed = 0;
        EXPECT_EQ(marel::testing::PdfFontsNotEmbedded(pdf, &listed), QStringList());
        EXPECT_GT(listed, 0);
    }
}

TEST(BuiltInForms, BinaryTemplatesCarryTheirHeaderNames)
{
    for (const FormCase &c : kForms) {
        SCOPED_TRACE(c.form);
        // The templates are read from the resources built into the program, so this needs no
        // database and no print setup.
        QFile f(QStringLiteral(":/forms/%1.rpt").arg(QLatin1String(c.form)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(pr::formResourceName(f.readAll()), QByteArray(c.header));
    }
}

// Runs the printing test once for each engine; the header test above is a plain TEST and runs
// once.
MAREL_DB_ENGINES(BuiltInFormsTest);

} // namespace
