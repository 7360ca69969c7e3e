// The register window offscreen: the list, totals and lines of a page, the
// tab rights (live and archive), a reopen that fails, and the change notices
// of other workstations.

#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "client/ChangeRecord.h"
#include "client/ModuleServices.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

using namespace tvrx;

namespace {

class DocRegisterWindowTest : public tvrx::testing::RegisterDbTest {
protected:
    void SetUp() override
    {
        RegisterDbTest::SetUp();
        if (IsSkipped())
            return;
        values.DateFrom = QDate(2026, 12, 1);
        values.DateTo = QDate(2026, 12, 10);
        // The switches of the filter menu start at "either state".
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({}); // the session's own pending-change table
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName()); // no settings of another test

        DocRegisterState().RegisterSortOrder = 0;
    }
    void TearDown() override
    {
        SetMessageResponder({});
        ReleaseModuleServices();
        ProgramSettings().common.Change_Auto = true;
        CompanyDbTest::TearDown();
    }

    // A register over the test's database with the rights Denied taken away.
    std::unique_ptr<TForm100> open(QStringList denied = {})
    {
        auto inputs = [this] {
            TDocFilterInputs in;
            in.dialect = &db().dialect();
            in.menu = &menu;
            in.values = &values;
            in.warehouseIds = {QStringLiteral("1"), QStringLiteral("2")};
            return in;
        };
        auto form = std::make_unique<TForm100>(db(), inputs,
                                               [denied](const QString &r) { return !denied.contains(r); });
        form->show();
        QApplication::processEvents();
        return form;
    }

    static QList<int> listed(TForm100 &form)
    {
        QList<int> ids;
        const QAbstractItemModel *m = form.list()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->index(r, 0).data(Qt::UserRole).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
};

TEST_P(DocRegisterWindowTest, PagesListTheirDocumentsWithTotalsAndLines)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Реестр всех накладных и счетов"));
    EXPECT_EQ(listed(*form), QList<int>({1, 2, 4, 5, 6, 7, 8, 12, 13, 14, 17, 18, 19, 20}));
    EXPECT_EQ(form->totalsPanel()->text(),
              QStringLiteral("ВСЕГО Документов: 14, Факт.сумма: Приход 11400.00, Расход 3200.00"));
    EXPECT_FALSE(form->linePanel(0)->isVisibleTo(form.get()));
    form->menuItem(QStringLiteral("NITOGNALPR"))->trigger();
    EXPECT_TRUE(form->linePanel(0)->isVisibleTo(form.get()));
    EXPECT_EQ(form->linePanel(0)->text(), QStringLiteral("Налог с продаж: отсутствует"));
    // The next window opens with the switch as this one left it, on the tab it was left on.
    form->tabs()->setCurrentIndex(4);
    form->SaveSettings();
    form.reset();
    auto again = open();
    EXPECT_EQ(again->tabs()->currentIndex(), 4);
    EXPECT_TRUE(again->linePanel(0)->isVisibleTo(again.get()));
    EXPECT_FALSE(again->linePanel(1)->isVisibleTo(again.get()));
    again->tabs()->setCurrentIndex(0);
    form = std::move(again);
    form->list()->setCurrentIndex(form->list()->model()->index(form->list()->model()->rowCount() - 1, 0));
    form->tabs()->setCurrentIndex(4);
    EXPECT_EQ(listed(*form), QList<int>({12}));
    EXPECT_EQ(form->linesPane()->rowCount(), 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Реестр накладных сборки(приходно-расходных)"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(DocRegisterWindowTest, RefusedTabsStayClosed)
{
    {
        auto form = open({QStringLiteral("NARCPRIHNAKL")});
        auto *archive = form->findChild<QCheckBox *>(QStringLiteral("N6"));
        archive->setChecked(true); // the archive of all kinds needs every archive right
        EXPECT_FALSE(archive->isChecked());
        form->tabs()->setCurrentIndex(2);
        // Archived bills go with the bills' right, not with that of incoming invoices.
        archive->setChecked(true);
        EXPECT_TRUE(archive->isChecked());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Реестр счетов по полученным товарам"));
        form->tabs()->setCurrentIndex(3);
        EXPECT_EQ(form->tabs()->currentIndex(), 2);
        EXPECT_EQ(messages, QStringList(2, QStringLiteral("Этот реестр Вам недоступен")));
    }
    // Refused at the first show: the window closes.
    messages.clear();
    auto form = open({QStringLiteral("N22")});
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Этот реестр Вам недоступен")});
}

TEST_P(DocRegisterWindowTest, AFailedReopenKeepsTheTabAndTheSort)
{
    auto form = open();
    form->sortBox()->setCurrentIndex(1);
    ASSERT_TRUE(messages.isEmpty());
    // A contract filter while the contract table is missing fails on opening.
    DocRegisterState().quick.OtbDgNumberText = QStringLiteral("7");
    form->tabs()->setCurrentIndex(1);
    EXPECT_EQ(form->tabs()->currentIndex(), 0);
    form->sortBox()->setCurrentIndex(2);
    EXPECT_EQ(form->sortBox()->currentIndex(), 1);
    EXPECT_EQ(DocRegisterState().RegisterSortOrder, 1);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(listed(*form).size(), 14) << "the previous list stays";
    ResetRegisterQuickFilters();
    EXPECT_TRUE(form->ReopenRegister());
}

TEST_P(DocRegisterWindowTest, ChangesOfOtherWorkstations)
{
    auto form = open();
    const quint32 outgoing = 1u << 21 | 0x3FF; // either state of every pair
    const double low = ToOleDate(QDate(2026, 12, 5)), high = low;
    insertDocument({40, 40, "", tvrx::testing::at(12, 5), "Р", "AAA", 1, true, false, false, false, "Y1", {1}});

    ProgramSettings().common.Change_Auto = false;
    MergePendingChange(19, 0, outgoing, low, high);
    ASSERT_TRUE(IsChangePending(19));
    form->RefreshChanges();
    EXPECT_FALSE(IsChangePending(19));
    EXPECT_TRUE(form->changePanel()->isVisibleTo(form.get()));
    EXPECT_EQ(form->changePanel()->text(), QStringLiteral("Были изменения в реестре, обновление Alt+F10"));
    EXPECT_FALSE(listed(*form).contains(40));

    ProgramSettings().common.Change_Auto = true;
    form->tabs()->setCurrentIndex(3);
    MergePendingChange(19, 0, outgoing, low, high);
    form->RefreshChanges();
    EXPECT_FALSE(form->changePanel()->isVisibleTo(form.get())) << "incoming invoices ignore outgoing ones";
    EXPECT_FALSE(IsChangePending(19));

    form->tabs()->setCurrentIndex(0);
    MergePendingChange(19, 0, outgoing, low, high);
    form->RefreshChanges();
    EXPECT_TRUE(listed(*form).contains(40));
}

TEST_P(DocRegisterWindowTest, AdditionalFiltersOfTheSettingsMenu)
{
    auto form = open();
    QStringList answers;
    SetInputResponder([&answers](const QString &, const QString &, QString &value) {
        if (answers.isEmpty())
            return false;
        value = answers.takeFirst();
        return true;
    });
    form->menuItem(QStringLiteral("NPLAT_0"))->trigger();
    EXPECT_FALSE(listed(*form).contains(19)) << "zero-numbered documents hidden";
    form->menuItem(QStringLiteral("NPLAT_0"))->trigger();
    EXPECT_TRUE(listed(*form).contains(19));

    form->menuItem(QStringLiteral("NUCH"))->trigger();
    ASSERT_TRUE(form->accountedStrip()->isVisibleTo(form.get()));
    form->accountedStrip()->setCurrentIndex(2);
    EXPECT_EQ(listed(*form), QList<int>{13});
    form->accountedStrip()->setCurrentIndex(0);

    // A contract number that is no integer: the conversion error, nothing changes.
    createContractLinks();
    answers = {QStringLiteral("7/Б")};
    form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->trigger();
    EXPECT_EQ(listed(*form), QList<int>{17});
    answers = {QStringLiteral("семь")};
    form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("\"семь\" не является целым числом")});
    EXPECT_EQ(DocRegisterState().quick.OtbDgNumberText, QStringLiteral("7/Б"));
    EXPECT_TRUE(form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->isChecked());
    answers = {QString()};
    form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->trigger();
    EXPECT_FALSE(form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->isChecked());
    EXPECT_EQ(listed(*form).size(), 14);
    SetInputResponder({});
}

TEST_P(DocRegisterWindowTest, QueryBackedColumnsWhileShown)
{
    db().exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_UCHET = 50, SUM_PREDM = 80, NALOGMONEY = 0 WHERE UNICUM_NUM = 2"));
    auto form = open();
    const QAbstractItemModel *m = form->list()->model();
    const int plain = m->columnCount();
    form->menuItem(QStringLiteral("NColUchet"))->trigger();
    ASSERT_EQ(m->columnCount(), plain + 2);
    EXPECT_EQ(m->headerData(plain, Qt::Horizontal).toString(), QStringLiteral("Уч.сумма док."));
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data(Qt::UserRole).toInt() == 2)
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(m->index(row, plain).data().toString(), QStringLiteral("50.00"));
    EXPECT_EQ(m->index(row, plain + 1).data().toString(), QStringLiteral("30.00"));
    form->menuItem(QStringLiteral("NColUchet"))->trigger();
    EXPECT_EQ(m->columnCount(), plain);
}

TEST_P(DocRegisterWindowTest, OrderByAColumnAndHiddenPurchaseSums)
{
    auto form = open({QStringLiteral("ShowUchPrices")});
    auto column = [&form](int c) {
        QStringList texts;
        const QAbstractItemModel *m = form->list()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            texts << m->index(r, c).data().toString();
        return texts;
    };
    // Columns of the all-kinds tab: Д, O, Номер, Доп.N, Дата, Организация, Сумма.
    const QStringList sums = column(6);
    const QStringList kinds = column(0);
    for (int r = 0; r < kinds.size(); ++r) {
        const bool purchase = kinds[r] == QStringLiteral("П") || kinds[r] == QStringLiteral("Б");
        EXPECT_EQ(sums[r].isEmpty(), purchase) << kinds[r].toStdString();
    }
    form->list()->horizontalHeader()->sectionClicked(5);
    form->list()->horizontalHeader()->sectionClicked(5);
    const QStringList orgs = column(5);
    EXPECT_EQ(orgs.first(), QStringLiteral("Ромашка-Трейд"));
    EXPECT_EQ(orgs.last(), QStringLiteral("Альфа"));

    TDocRegisterModel model(db(), [this] {
        TDocFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
        return in;
    });
    EXPECT_FALSE(model.SetOrderColumn(QStringLiteral("SUM_POR; DROP TABLE SCL_NAKL")));
    EXPECT_TRUE(model.SetOrderColumn(QStringLiteral("sum_por"), true));
    ASSERT_TRUE(model.Reopen(0, false));
    EXPECT_EQ(model.rows().first().id, 21);
}

MAREL_DB_ENGINES(DocRegisterWindowTest);

} // namespace
