// The overdue debt windows on the demo company of 17 December 2026,
// offscreen: the demo's overdue buyer shows in every bucket and band, the
// print reads back as its golden, the export holds the table, a band's
// drill-down sums to its cell, and the refusals answer with their texts;
// the settlements' "Форма" menu and the payment terms' depth on refresh.

#include "tvrx_cs/reports/debts/OverdueBandsWindow.h"
#include "tvrx_cs/reports/debts/OverdueDebtsWindow.h"
#include "tvrx_cs/reports/debts/PaymentTermsWindow.h"
#include "tvrx_cs/reports/debts/SettlementsWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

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

// "Форма": the table's form saved under the type's key, its columns and its properties.
TEST_P(DebtReportWindowsTest, SettlementsFormMenuSavesTheLayoutAndShowsTheTablesProperties)
{
    auto w = open<TRschOrgDoc>();
    EXPECT_EQ(w->settingsButton()->text(), QStringLiteral("Форма"));
    QStringList items;
    for (QAction *a : w->settingsMenu()->actions())
        items << a->objectName() + QLatin1Char(' ') + a->text();
    EXPECT_EQ(items, (QStringList{"NSaveSetupJournal Сохранить текущую форму таблицы",
                                  "NVisibleJour Настройка видимых колонок таблицы", "N1 Свойства Таблицы"}));
    w->typeGroup()->button(4)->click();
    w->BuildReport();
    ASSERT_GT(w->table().rowCount(), 0);
    QStringList shown;
    SetModalRunner([&shown](QDialog &d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    w->settingsMenu()->actions().at(2)->trigger();
    SetModalRunner({});
    EXPECT_EQ(shown, QStringList{"tvrx::TFrmProp"});
    // The form saved, a hidden column stays hidden in the next build.
    w->table().fieldByName(QStringLiteral("nal1")).setVisible(false);
    w->settingsMenu()->actions().at(0)->trigger();
    w->BuildReport();
    EXPECT_FALSE(w->table().fieldByName(QStringLiteral("nal1")).isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// The payment terms: "Обновление отчета" starts again from the detailed
// depth, a tab change keeps the chosen one.
TEST_P(DebtReportWindowsTest, PaymentTermsRefreshResetsTheDepthAndTabsKeepIt)
{
    SessionFilterMenu().SetEnabled(QStringLiteral("N66"), false);
    auto w = open<TTombelo>();
    w->depthBox()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_FALSE(w->table().fieldByName(QStringLiteral("FullNameSmart")).isVisible());
    w->tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(w->depthBox()->currentIndex(), 2);
    EXPECT_FALSE(w->table().fieldByName(QStringLiteral("FullNameSmart")).isVisible());
    QAction *refresh = nullptr;
    for (QAction *a : w->grid()->actions())
        if (a->text() == QStringLiteral("Обновление отчета"))
            refresh = a;
    ASSERT_NE(refresh, nullptr);
    refresh->trigger();
    EXPECT_EQ(w->depthBox()->currentIndex(), 0);
    EXPECT_TRUE(w->table().fieldByName(QStringLiteral("FullNameSmart")).isVisible());
    EXPECT_EQ(w->tabs()->currentIndex(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

MAREL_DB_ENGINES(DebtReportWindowsTest);

} // namespace
