// "Список складов" on the demo company: a warehouse of another kind keeps
// it unless the question is answered Yes, the planning kind is cancelled,
// a user without the right changes nothing, and a missing report file is
// named with its path while the dialog stays open.

#include "tvrx_cs/reports/stock/WarehousePlansDialog.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/printforms/PrintFormServices.h"
#include "tvrx_cs/reports/model/WarehousePlans.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "server/warehouses/DemoPlanning.h"

#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/base/CodePage.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormStream.h"
#include "platform/print/Report.h"
#include "platform/print/ReportPrinter.h"
#include "testing/BuildTree.h"

#include <QApplication>
#include <QFile>
#include <QTableView>

using namespace tvrx;

namespace {

class WarehousePlansDialogTest : public tvrx::test::ReportWindowsTest {
protected:
    // The dialog's current row on the first warehouse with a purpose.
    int chooseKindWarehouse(TFrm_Plan &d)
    {
        mrl::data::DataSet &list = d.List();
        for (list.first(); !list.eof(); list.next())
            if (!list.fieldByName("N_8").isNull() && !IsPlanningKind(list.fieldByName("N_8").value()))
                return list.fieldByName("ID_SCLAD").asInteger();
        return 0;
    }
    // The colour the list paints behind the name of Row, near the cell's right edge.
    static QColor rowBackground(TFrm_Plan &d, int row)
    {
        d.show();
        QApplication::processEvents();
        auto *grid = d.findChild<QTableView *>(QStringLiteral("DBGrid"));
        int column = 0;
        while (column < grid->model()->columnCount()
               && grid->model()->headerData(column, Qt::Horizontal).toString() != QStringLiteral("Название"))
            ++column;
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        return grid->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
    }
    // The style shades a selected cell a little.
    static bool looksLike(const QColor &painted, const QColor &wanted)
    {
        return std::abs(painted.red() - wanted.red()) < 48 && std::abs(painted.green() - wanted.green()) < 48
            && std::abs(painted.blue() - wanted.blue()) < 48;
    }
    QVariant kindOf(int id) { return db().scalar("SELECT N_8 FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", id}}); }
    void answer(QMessageBox::StandardButton button)
    {
        SetMessageResponder([this, button](const TMessageRequest &r) {
            messages << r.text;
            return r.kind == TMsgKind::Confirmation ? button : QMessageBox::Ok;
        });
    }
};

TEST_P(WarehousePlansDialogTest, TheKindChangesOnlyOnYesAndWithTheRight)
{
    TFrm_Plan d;
    const int id = chooseKindWarehouse(d);
    ASSERT_NE(id, 0) << "the demo has warehouses with purposes";
    const QVariant purpose = kindOf(id);
    const QString name = d.List().fieldByName("NAME_SCLAD").asString();

    answer(QMessageBox::No);
    d.BitBtn1Click();
    EXPECT_EQ(messages, QStringList{PlanKindQuestion(TPlanKindStep::Replace, name, purpose)});
    EXPECT_DOUBLE_EQ(kindOf(id).toDouble(), purpose.toDouble());

    answer(QMessageBox::Yes);
    d.BitBtn1Click();
    EXPECT_DOUBLE_EQ(kindOf(id).toDouble(), PlanningKind);
    ASSERT_EQ(d.List().fieldByName("ID_SCLAD").asInteger(), id);
    EXPECT_EQ(d.List().fieldByName("sn_8").asString(), QStringLiteral("Планирование"));
    // The planning warehouse white on navy, selected or not; the others on white.
    EXPECT_TRUE(looksLike(rowBackground(d, d.List().recNo() - 1), QColor(0, 0, 128)));
    for (int row = 0; row < d.List().recordCount(); ++row)
        if (row != d.List().recNo() - 1 && !IsPlanningKind(d.List().rowView(row).value("N_8"))) {
            EXPECT_TRUE(looksLike(rowBackground(d, row), QColor(Qt::white))) << row;
        }

    // Without the right: no question, nothing changes.
    TFrm_Plan refused(nullptr, [](const QString &f) { return f != QLatin1String("FormSclad-BtnVid"); });
    ASSERT_TRUE(refused.List().locate("ID_SCLAD", id));
    messages.clear();
    refused.BitBtn1Click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_DOUBLE_EQ(kindOf(id).toDouble(), PlanningKind);

    messages.clear();
    d.BitBtn1Click();
    EXPECT_EQ(messages, QStringList{PlanKindQuestion(TPlanKindStep::Cancel, name, PlanningKind)});
    EXPECT_TRUE(kindOf(id).isNull());
    EXPECT_EQ(d.List().fieldByName("sn_8").asString(), QString());
}

TEST_P(WarehousePlansDialogTest, TheDemosPlanningWarehouseIsListedAsSuch)
{
    TFrm_Plan d;
    ASSERT_TRUE(d.List().locate("NAME_SCLAD", QString::fromUtf8(srv::DemoPlanningWarehouse)));
    EXPECT_EQ(d.List().fieldByName("sn_8").asString(), QStringLiteral("Планирование"));
    // Its plans are bills.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE TYPE_DOC = :k AND ID_SCLAD = :w",
                          {{"k", QStringLiteral("С")}, {"w", d.List().fieldByName("ID_SCLAD").value()}})
                  .toInt(),
              0);
}

TEST_P(WarehousePlansDialogTest, AMissingReportFileIsNamedWithItsPath)
{
    const QString folder = std::exchange(Config().reportFolder, m_folder.filePath("reports"));
    TFrm_Plan d;
    d.show();
    messages.clear();
    d.RunReport(1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Не найден файл отчета %1 ")
                                        .arg(QDir::toNativeSeparators(m_folder.filePath("reports/gen/Отчеты/Otch1.rpt")))});
    EXPECT_TRUE(d.isVisible());
    Config().reportFolder = folder;
}

// The two comparison reports of the program's report folder on the demo's
// planning warehouse, previewed to a PDF and read back: over the whole
// December filter, then without a date filter (November's plan comes in),
// then over a list without the planning warehouse (no plan at all).
TEST_P(WarehousePlansDialogTest, TheComparisonReportsSetThePlansBesideTheSales)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    // as the program does at start and at login
    mrl::print::RegisterElementClasses();
    InstallPrintFormServices();
    const QString folder = std::exchange(Config().reportFolder, m_folder.filePath("reports"));
    QDir().mkpath(m_folder.filePath("reports/gen/Отчеты"));
    for (const char *file : {"Otch1.rpt", "Otch2.rpt"})
        ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(QStringLiteral("../demo/reports/gen/Отчеты/") + QLatin1String(file)),
                                m_folder.filePath(QStringLiteral("reports/gen/Отчеты/") + QLatin1String(file))));
    const QString pdf = m_folder.filePath("plan.pdf");
    mrl::print::reportPrinter().setPreviewHandler([&](mrl::print::Report &report) { mrl::print::exportPdf(report, pdf); });
    const auto run = [&](int number) {
        QFile::remove(pdf);
        TFrm_Plan d;
        messages.clear();
        d.RunReport(number);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        return marel::testing::PdfLayoutText(pdf);
    };
    const struct {
        const char *golden, *file;
        int number;
        bool dates;
    } cases[] = {
        {"plan_fact_1", "report.txt", 1, true},
        {"plan_fact_2", "report.txt", 2, true},
        {"plan_fact_2", "no_dates.txt", 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden + std::string("/") + c.file);
        setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 17));
        SessionFilterMenu().SetEnabled(QStringLiteral("N66"), c.dates);
        // the period the reports' titles name
        MainOtborInfo().DateOn = c.dates;
        MainOtborInfo().DateFrom = QDate(2026, 12, 1);
        MainOtborInfo().DateTo = QDate(2026, 12, 17);
        EXPECT_TRUE(marel::testing::MatchesGolden(QLatin1String(c.golden), QLatin1String(c.file), run(c.number)));
    }
    // Over the whole of December the facts are sales only: the boards and
    // nails an assembly consumed were not sold, and the five nails a buyer
    // returned on the 30th take back part of the thirteen sold on the 28th.
    setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31));
    MainOtborInfo().DateOn = true;
    MainOtborInfo().DateTo = QDate(2026, 12, 31);
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        QStringList lines;
        for (const QString &line : QString::fromUtf8(run(number)).split(u'\n'))
            lines << line.simplified();
        const auto lineOf = [&](const QString &code) {
            for (const QString &line : lines)
                if (line.contains(code + u' '))
                    return line;
            return QString();
        };
        for (const char *consumed : {"ПР-ДОСКА", "ПР-ГВОЗДЬ"})
            EXPECT_TRUE(lineOf(QString::fromUtf8(consumed)).isEmpty()) << lineOf(QString::fromUtf8(consumed)).toStdString();
        EXPECT_TRUE(lineOf(QStringLiteral("ДМ-ГВОЗД")).contains(QStringLiteral(" 0.000 8.000 8.000")))
            << lineOf(QStringLiteral("ДМ-ГВОЗД")).toStdString();
    }
    // Without the planning warehouse among the chosen: facts only.
    const int planning = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n",
                                     {{"n", QString::fromUtf8(srv::DemoPlanningWarehouse)}})
                             .toInt();
    QStringList others;
    mrl::db::Query q(db(), QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R WHERE ID_SCLAD <> :p"));
    q.bindAll({{QStringLiteral("p"), planning}});
    q.exec();
    while (q.next())
        others << q.value(0).toString();
    const bool all = std::exchange(Config().allWarehouses, false);
    const QStringList chosen = std::exchange(Config().warehouseIds, others);
    setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 17));
    QString total;
    for (const QString &line : QString::fromUtf8(run(1)).split(u'\n'))
        if (line.contains(QStringLiteral("Всего")))
            total = line.simplified();
    // With the three pieces of shop equipment of the cash invoice by departments
    // and the eight packs of tea whose ledger shows the test on dates.
    EXPECT_EQ(total, QStringLiteral("Всего 0.000 381.000"));
    Config().warehouseIds = chosen;
    Config().allWarehouses = all;
    mrl::print::reportPrinter().setPreviewHandler({});
    Config().reportFolder = folder;
}

// The report files are made from their text forms: a text edited without
// the file made again would print the old report.
TEST(WarehousePlanReportFiles, AreWhatTheirTextFormsMake)
{
    for (const char *name : {"Otch1", "Otch2"}) {
        SCOPED_TRACE(name);
        const QString base = marel::testing::BuildTreePath(QStringLiteral("../demo/reports/gen/Отчеты/") + QLatin1String(name));
        QFile text(base + QStringLiteral(".txt")), file(base + QStringLiteral(".rpt"));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray made = mrl::print::writeFormResource(
            mrl::print::formFromText(mrl::codepage::toCp1251(QString::fromUtf8(text.readAll()))),
            QByteArray(name).toUpper() + ".RPT");
        EXPECT_EQ(made, file.readAll()) << "made again by marel_form_resource " << name << ".txt " << name << ".rpt "
                                        << QByteArray(name).toUpper().constData() << ".RPT";
    }
}

MAREL_DB_ENGINES(WarehousePlansDialogTest);

} // namespace
