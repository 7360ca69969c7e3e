// Printing from the price-list dialog: the form it names is previewed, and
// the form's query reads the dialog's choices through P_PARAM and P_GOS.

#include "tvrx_cs/shell/PriceListDialog.h"
#include "tvrx_cs/shell/ValueFunctionServices.h"
#include "tvrx_cs/shell/model/PriceListFilter.h"

#include "client/ConfigType.h"
#include "client/Evaluator.h"
#include "platform/db/Query.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

// Prints from the price-list dialog on the demo company and examines the result without opening a
// preview window. A test sets the shared goods filter and the dialog's controls, then calls
// BtnCreateClick; the preview handler installed in SetUp lays the report out, keeps its texts in
// previews and, when pdfOut is set, also writes a PDF. One test compares the texts with the goods
// in the database, the other compares the PDF's text with stored pages. SetUp replaces several
// process-wide settings, which TearDown has to put back.
class PriceListPrintTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp only ends that function, so it has to be asked about here.
        // TearDown asks too, because after a skip none of the saved values were filled in.
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        // The demo data and the report's clock are both set to the same day, so the printed pages
        // do not depend on when the test runs.
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        srv::installProcedures();
        pr::RegisterElementClasses();
        InstallPrintTextHooks();
        // the session's main connection, which printing hands the forms
        main = db().clone(QStringLiteral("MARELMAIN"));
        // Saved before the next call installs its own hooks, so that TearDown can restore the
        // earlier ones.
        keptHooks = mrl::eval::ProgramEvalHooks();
        InstallValueFunctionServices();
        keptWarehouses = Config().warehouseIds;
        // The session works with one warehouse, the one with the lowest id; column() binds the
        // same one, so expected and printed goods come from the same stock.
        Config().warehouseIds = {db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toString()};
        keptFilter = PriceOtborInfo();
        // The handler uses this fixture and must be removed before the fixture is destroyed.
        pr::reportPrinter().setPreviewHandler([this](pr::Report &report) {
            dynamic_cast<pr::BandReport &>(report).setNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
            // The pages exist only after the layout, so it comes before both the export and the
            // collecting of texts.
            report.layoutOnPage();
            if (!pdfOut.isEmpty())
                pr::exportPdf(report, pdfOut);
            QStringList texts;
            for (const pr::LaidPage &page : dynamic_cast<pr::BandReport &>(report).pages())
                for (const pr::PageItem &item : page.items)
                    if (!item.text.isEmpty())
                        texts << item.text;
            previews << texts;
        });
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            pr::reportPrinter().setPreviewHandler({});
            pr::SetElementTextHooks({}, {});
            // The functions stay registered, as the program's session has them.
            mrl::eval::SetProgramEvalHooks(keptHooks);
            // Names are cleared before the connections behind them are removed. A test that ended
            // before printing may have opened no report connection, hence the null check in the
            // loop.
            mrl::db::ReportData::clearDatabaseNames();
            for (const QString &name : {QStringLiteral("MARELMAIN.report"), db().name() + QStringLiteral(".report")}) {
                mrl::db::Database ro = mrl::db::Database::find(name);
                if (!ro.isNull())
                    ro.remove();
            }
            main.remove();
            Config().warehouseIds = keptWarehouses;
            PriceOtborInfo() = keptFilter;
        }
        CompanyDbTest::TearDown();
    }
    // The dialog's "Создать" for the goods of Group, listed by groups.
    QStringList printGroup(const QString &group)
    {
        // The filter is one shared object that outlives each dialog; groups left from an earlier
        // call would otherwise still select goods.
        PriceOtborInfo().ClearGroups();
        PriceOtborInfo().Group = group;
        TFormPrs dialog;
        dialog.Content->setCurrentIndex(0); // "Наименование,Цена"
        dialog.Order[2]->setChecked(true);   // by goods groups
        dialog.Recalc->setChecked(false);
        dialog.PriceListOnly->setChecked(false);
        dialog.Selection[3]->setChecked(true); // the goods filter: the group set above
        const qsizetype before = previews.size();
        // The handler runs inside this call, so the new preview can be counted right after it.
        // ASSERT cannot be used in a function that returns a value, so a failure continues to the
        // return, which therefore allows for an empty list.
        EXPECT_TRUE(dialog.BtnCreateClick());
        EXPECT_EQ(previews.size(), before + 1) << "one preview";
        return previews.isEmpty() ? QStringList() : previews.last();
    }
    // The non-empty values of the first column, for the first chosen warehouse.
    QStringList column(const QString &sql, const mrl::db::Params &params = {})
    {
        mrl::db::Query q(db(), sql);
        q.bindAll(params);
        // Every statement passed in must contain :w, as both callers' statements do.
        q.bind(QStringLiteral("w"), Config().GetWarehouseId(0));
        q.exec();
        QStringList values;
        while (q.next())
            if (!q.value(0).toString().isEmpty())
                values << q.value(0).toString();
        return values;
    }
    QStringList goodsOf(const QString &group)
    {
        return column(QStringLiteral("SELECT DISTINCT NAME_ARTIC FROM SCL_ARTC WHERE NGROUP_TVR = :g AND ID_SCLAD = :w"),
                      {{"g", group}});
    }

    mrl::db::Database main;
    QList<QStringList> previews;
    QString pdfOut; // the preview is also written there
    mrl::eval::EvalHooks keptHooks;
    QStringList keptWarehouses;
    TPriceOtborInfo keptFilter;
};

TEST_P(PriceListPrintTest, TheListHoldsTheGoodsOfTheChosenGroupOnly)
{
    const QStringList groups =
        column(QStringLiteral("SELECT DISTINCT NGROUP_TVR FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY NGROUP_TVR"));
    // With a single group there would be no foreign goods to look for, and the check for their
    // absence would prove nothing.
    ASSERT_GE(groups.size(), 2) << "the demo has goods of several groups";

    // Printing a second group in the same session also shows that the first choice does not
    // linger.
    for (const QString &group : groups.mid(0, 2)) {
        SCOPED_TRACE(group.toStdString());
        const QStringList texts = printGroup(group);
        EXPECT_TRUE(texts.contains(group)) << texts.join(" | ").toStdString();
        const QStringList own = goodsOf(group);
        ASSERT_FALSE(own.isEmpty());
        for (const QString &name : own)
            EXPECT_TRUE(texts.contains(name)) << name.toStdString();
        // This relies on goods names being distinct between groups: a name present in two of them
        // would be reported as foreign.
        for (const QString &other : groups) {
            if (other == group)
                continue;
            for (const QString &name : goodsOf(other))
                EXPECT_FALSE(texts.contains(name)) << name.toStdString() << " of " << other.toStdString();
        }
        for (const QString &t : texts)
            EXPECT_FALSE(t.contains(QStringLiteral("<<")) || t.contains(QStringLiteral("ошибка"))) << t.toStdString();
    }
}

// The group price list and the medium price tags as printed from the dialog
// (the same pages on both engines).
TEST_P(PriceListPrintTest, ThePricesAndTagsPrintAsTheDialogChose)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Content and order are positions in the dialog's controls, and together they decide the form:
    // content 2 with order 2 must give PRIC3_G, content 8 with order 0 SENIC2.
    const struct {
        int content, order;
        const char *group;
        const char *form;
    } cases[] = {{2, 2, "Компьютерная техника", "PRIC3_G"}, {8, 0, "Напитки", "SENIC2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        PriceOtborInfo().ClearGroups();
        PriceOtborInfo().Group = QString::fromUtf8(c.group);
        TFormPrs dialog;
        dialog.Content->setCurrentIndex(c.content);
        dialog.Order[c.order]->setChecked(true);
        dialog.Selection[3]->setChecked(true); // the goods of the group set above
        dialog.PriceListOnly->setChecked(true);
        dialog.Recalc->setChecked(false);
        // Date, header and footer are fixed texts, since they may appear on pages that are
        // compared with stored ones.
        dialog.Date->setText("17.12.2026");
        dialog.Header->setPlainText("Цены действительны до 31.12.2026");
        dialog.Footer->setPlainText("Доставка по городу бесплатно");
        // Set before the click, because the handler writes the PDF while BtnCreateClick is still
        // running. Each form gets its own file, so one case cannot read the other's pages.
        pdfOut = dir.filePath(QString::fromLatin1(c.form) + ".pdf");
        ASSERT_TRUE(dialog.BtnCreateClick());
        // The form name is read from the shared filter, where the click has left the dialog's
        // choices.
        EXPECT_EQ(PriceOtborInfo().FormName(), c.form);
        EXPECT_TRUE(marel::testing::MatchesGolden("price_list", QString::fromLatin1(c.form) + ".txt",
                                                  marel::testing::PdfLayoutText(pdfOut)));
    }
}

MAREL_DB_ENGINES(PriceListPrintTest);

} // namespace
