// The overdue debt windows on the demo company of 17 December 2026,
// offscreen: the demo's overdue buyer shows in every bucket and band, the
// print reads back as its golden, the export holds the table, a band's
// drill-down sums to its cell, and the refusals answer with their texts.

#include "tvrx_cs/reports/debts/OverdueBandsWindow.h"
#include "tvrx_cs/reports/debts/OverdueDebtsWindow.h"
#include "tvrx_cs/reports/debts/SettlementsWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

using namespace tvrx;

namespace {

class DebtReportWindowsTest : public tvrx::test::ReportWindowsTest {
protected:
    // The row of Column's value Code.
    static bool seek(mrl::data::DataSet &t, const QString &column, const QString &code)
    {
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName(column).asString() == code)
                return true;
        return false;
    }
};

const QString kDemoOverdueBuyer = QStringLiteral("ПРОСРОЧ");

TEST_P(DebtReportWindowsTest, OverdueDebtsShowTheDemoBuyerInEveryBucketPrintAndExport)
{
    // December as the control period: the invoices due on the 14th and 7th
    // fall in it, those due earlier before it.
    OtborValues().ControlDateFrom = QDate(2026, 12, 1);
    OtborValues().ControlDateTo = QDate(2026, 12, 31);
    SessionFilterMenu().SetChecked(QStringLiteral("Nkontrdate"), true);
    SessionFilterMenu().SetEnabled(QStringLiteral("N66"), false);
    auto w = open<TControlDolgov>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    ASSERT_TRUE(seek(t, QStringLiteral("n_user"), kDemoOverdueBuyer));
    EXPECT_GT(t.fieldByName(QStringLiteral("Prosrocheno_Nach")).asFloat(), 0);
    EXPECT_GT(t.fieldByName(QStringLiteral("Period")).asFloat(), 0);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Limit")).asFloat(), 60000);
    EXPECT_EQ(t.fieldByName(QStringLiteral("cp_2")).asString().toStdString(), "Петрова");
    t.last();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Org")).asString().toStdString(), "ИТОГО");
    shot(*w, "overdue-debts");

    // "Отчет в валюте" without a currency is refused and stays unticked.
    w->currencyCombo()->setEditText(QString());
    messages.clear();
    w->currencyBox()->click();
    EXPECT_FALSE(w->currencyBox()->isChecked());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Сначала выберите валюту!")});

    // Only the organisations of the overdue buyer's manager, so the golden stays short.
    OtborValues().ContactType = QStringLiteral("Петрова");
    OtborValues().ContactTypeExact = true;
    SessionFilterMenu().SetChecked(QStringLiteral("NTipPart"), true);
    w->BuildReport();
    expectGoldenAndWorkbook(*w, "overdue_debts");
}

TEST_P(DebtReportWindowsTest, OverdueBandsDrillDownToTheInvoicesOfEachBand)
{
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0));
    auto w = std::make_unique<TOldDolgRepForm>();
    w->FixClock(now);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    ASSERT_TRUE(seek(t, QStringLiteral("N_USER"), kDemoOverdueBuyer));
    const QStringList fields = OverdueBandFields();
    // 3, 10, 20, 40, 100 and 400 days: one invoice in every band.
    for (const QString &f : fields)
        EXPECT_GT(t.fieldByName(f).asFloat(), 0) << f.toStdString();

    // Each band's invoices, as the double-click opens them, sum to its cell.
    double shown = 0;
    int opened = 0;
    SetModalRunner([&](QDialog &d) {
        if (auto *nakl = dynamic_cast<TShowNaklForm *>(&d)) {
            ++opened;
            mrl::data::DataSet &inv = nakl->table();
            for (inv.first(); !inv.eof(); inv.next())
                shown += inv.fieldByName(QStringLiteral("SUM_NEOPL")).asFloat();
        }
        return int(QDialog::Rejected);
    });
    const auto *model = w->grid()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString name = t.fields().at(c)->name();
        shown = 0;
        const int before = opened;
        ASSERT_TRUE(seek(t, QStringLiteral("N_USER"), kDemoOverdueBuyer));
        w->grid()->setCurrentIndex(model->index(t.currentRow(), c));
        w->ShowNaklAt(c);
        if (!fields.contains(name)) {
            EXPECT_EQ(opened, before) << name.toStdString(); // "Долг текущий" opens nothing
            continue;
        }
        EXPECT_EQ(opened, before + 1) << name.toStdString();
        EXPECT_NEAR(shown, t.fieldByName(name).asFloat(), 0.005) << name.toStdString();
    }
    SetModalRunner({});
    expectGoldenAndWorkbook(*w, "overdue_bands");
}

TEST_P(DebtReportWindowsTest, SettlementsByDocumentsBuildOnRequestPrintAndExport)
{
    auto w = open<TRschOrgDoc>();
    // Nothing is built until "Отчет".
    EXPECT_EQ(w->table().rowCount(), 0);
    w->typeGroup()->button(4)->click();
    w->BuildReport();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    ASSERT_GT(t.rowCount(), 3);
    t.last();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Ndoc")).asString().toStdString(), "ИТОГО ПО ВСЕМ ОРГАНИЗАЦИЯМ");
    // Buyers: the tax columns of buyers shown, the VAT split hidden.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("nal1")).isVisible());
    EXPECT_FALSE(t.fieldByName(QStringLiteral("NDSOPL")).isVisible());
    EXPECT_EQ(w->windowTitle().toStdString(), "Отчет о расчетах с \"" + w->typeGroup()->button(4)->text().toStdString() + "\"");

    // The demo debtor alone over the last year: no spacer, no grand total.
    setPeriod(QDate(2025, 12, 1), QDate(2026, 12, 17));
    OtborValues().OrgCode = QStringLiteral("ДОЛЖНИК");
    OtborValues().OrgExact = true;
    SessionFilterMenu().SetChecked(QStringLiteral("N38"), true);
    w->typeGroup()->button(0)->click();
    w->BuildReport();
    t.last();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Ndoc")).asString().toStdString(), "ИТОГО ПО ОРГАНИЗАЦИИ");
    expectGoldenAndWorkbook(*w, "settlements_by_documents");
}

MAREL_DB_ENGINES(DebtReportWindowsTest);

} // namespace
