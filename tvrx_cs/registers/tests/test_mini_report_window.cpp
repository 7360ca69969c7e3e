// The journal's mini-report offscreen: the menu stays open while items are
// toggled, the report in the grid with its totals rows, the multi-level
// grid with footers instead of them, a special mini-report on its tab and a
// saved mini-report run again. With MAREL_MINIREPORT_SHOT set the
// multi-level view is saved there as a picture.

#include "tvrx_cs/registers/MiniReportList.h"
#include "tvrx_cs/registers/MiniReportView.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/model/SavedMiniReports.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GroupingGrid.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/TvrxSession.h"

#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTest>

using namespace tvrx;

namespace {

class MiniReportWindowTest : public tvrx::testing::JournalDbTest {
protected:
    void SetUp() override
    {
        JournalDbTest::SetUp();
        if (IsSkipped())
            return;
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        RegisterMiniReports();
        TTvrxSession::Current().specialMiniReport = 0;
    }
    void TearDown() override
    {
        UnregisterMiniReports();
        SetMessageResponder({});
        ReleaseModuleServices();
        JournalDbTest::TearDown();
    }

    std::unique_ptr<TForm102> open()
    {
        TForm102::Services s;
        s.db = db();
        s.inputs = [this] { return journalInputs(); };
        s.filterMenu = [this]() -> IFilterMenu & { return menu; };
        s.filterValues = [this]() -> TOtborValues & { return values; };
        s.allowed = [](const QString &) { return true; };
        s.showUchPrices = [] { return true; };
        s.showBalls = [](int) { return true; };
        auto form = std::make_unique<TForm102>(s);
        form->resize(900, 520);
        form->show();
        QApplication::processEvents();
        return form;
    }

    QStringList messages;
};

TEST_P(MiniReportWindowTest, MenuStaysOpenWhileItemsAreToggled)
{
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    EXPECT_EQ(&view, &TMiniReportView::of(*form));
    view.popupMenu();
    QApplication::processEvents();
    ASSERT_TRUE(view.menu()->isVisible());
    QAction *org = view.item(QStringLiteral("N45"));
    ASSERT_TRUE(org);
    const bool before = org->isChecked();
    QTest::mouseClick(view.menu(), Qt::LeftButton, {}, view.menu()->actionGeometry(org).center());
    EXPECT_NE(org->isChecked(), before);
    EXPECT_TRUE(view.menu()->isVisible());
    // One date grouping at a time.
    view.item(QStringLiteral("Nmesac"))->trigger();
    view.item(QStringLiteral("Ngod"))->trigger();
    EXPECT_FALSE(view.item(QStringLiteral("Nmesac"))->isChecked());
    EXPECT_TRUE(view.item(QStringLiteral("Ngod"))->isChecked());
    view.menu()->close();
}

TEST_P(MiniReportWindowTest, TotalsRowsInTheGridFootersInTheMultiLevelView)
{
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    view.applyItemNames({"NotTypeDoc", "N45", "N14", "NfactSum", "NItogSum"});
    form->switchTab(1);
    view.compose();
    ASSERT_TRUE(view.report());
    // AAA, DDD and the line without an organisation, then " " and "S".
    EXPECT_EQ(view.report()->recordCount(), 5);
    EXPECT_EQ(form->grid()->dataSet(), view.report());
    EXPECT_TRUE(form->menuItem(QStringLiteral("N62"))->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Мини-отчет по организации"));
    EXPECT_DOUBLE_EQ(view.totals().sums.value(QStringLiteral("COLUMN10")), 14);

    view.item(QStringLiteral("NDevExpress"))->setChecked(true);
    view.compose();
    QApplication::processEvents();
    TdxDBGridEx *grouped = view.groupedGrid();
    ASSERT_TRUE(grouped);
    EXPECT_TRUE(grouped->isVisible());
    EXPECT_FALSE(form->grid()->isVisible());
    EXPECT_EQ(view.report()->recordCount(), 3) << "the footers carry the sums";
    GridGroupingModel *model = grouped->groupingModel();
    EXPECT_TRUE(model->showFooter());
    int qty = -1;
    for (int c = 0; c < model->columns().size(); ++c)
        if (model->columns().at(c).field->name().compare(QLatin1String("COLUMN10"), Qt::CaseInsensitive) == 0)
            qty = c;
    ASSERT_GE(qty, 0);
    EXPECT_DOUBLE_EQ(model->footerText(qty).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 14);
    ASSERT_TRUE(view.groupedFooter());
    EXPECT_TRUE(view.groupedFooter()->isVisible());
    // Grouped by organisation: a group's sum is that of its rows.
    ASSERT_EQ(model->groupCount(), 1);
    for (int r = 0; r < model->rowCount(); ++r) {
        const GridGroupingModel::Node *g = model->nodeOf(model->index(r, 0));
        if (g && g->text == QLatin1String("AAA"))
            EXPECT_DOUBLE_EQ(model->groupSummaryText(*g, qty).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 7);
    }
    if (const QByteArray shot = qgetenv("MAREL_MINIREPORT_SHOT"); !shot.isEmpty()) {
        view.applyItemNames({"N45", "N47", "N14", "NfactSum", "NItogSum", "NDevExpress", "NotTypeDoc", "nSORTStandPor"});
        form->switchTab(0);
        view.groupedGrid()->expandAll();
        QApplication::processEvents();
        form->grab().save(QString::fromLocal8Bit(shot));
    }

    // Back on the lines: the flat grid with the lines, the multi-level one gone.
    form->menuItem(QStringLiteral("N49"))->setChecked(true);
    form->menuItem(QStringLiteral("N62"))->setChecked(false);
    form->ReopenJournal(1);
    QApplication::processEvents();
    EXPECT_TRUE(form->grid()->isVisible());
    EXPECT_EQ(form->grid()->dataSet(), form->lines());
    EXPECT_FALSE(view.groupedGrid());
}

TEST_P(MiniReportWindowTest, SpecialMiniReportGoesToItsTab)
{
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    view.item(QStringLiteral("Nseeroubl"))->setChecked(true);
    view.item(QStringLiteral("N12"))->setChecked(true);
    view.runSpecial(2);
    EXPECT_EQ(form->currentTab(), 2);
    EXPECT_EQ(TTvrxSession::Current().specialMiniReport, 2);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Основные поставщики"));
    EXPECT_FALSE(view.item(QStringLiteral("N12"))->isChecked());
    ASSERT_TRUE(view.report());
    EXPECT_FALSE(view.report()->findField(QStringLiteral("TYPDOCM_PR"))->isVisible());
    // Incoming lines of BBB only, largest sums first.
    EXPECT_EQ(view.report()->rowView(0).value(QStringLiteral("ORG_PREDM")).toString(), QStringLiteral("BBB"));
}

TEST_P(MiniReportWindowTest, SignsReadAsWords)
{
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    view.applyItemNames({"NotTypeDoc", "N37", "N53", "N50", "N14", "nSORTStandPor"});
    view.compose();
    ASSERT_TRUE(view.report());
    QStringList rows;
    mrl::data::SqlDataSet &r = *view.report();
    for (r.first(); !r.eof(); r.next())
        rows << r.fieldByName(QStringLiteral("COLUMN6")).displayText() + u' ' + r.fieldByName(QStringLiteral("COLUMN8")).displayText()
                + u' ' + r.fieldByName(QStringLiteral("COLUMN9")).displayText();
    // Line 3 is paid; line 11 returned; line 10 in cash.
    EXPECT_TRUE(rows.contains(QStringLiteral("+ невоз безнал"))) << rows.join(" | ").toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("- возвр безнал"))) << rows.join(" | ").toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("- невоз налич"))) << rows.join(" | ").toStdString();
}

TEST_P(MiniReportWindowTest, SavedMiniReportRunsAgain)
{
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    view.applyItemNames({"NotTypeDoc", "N47", "N14"});
    view.saveAs(QStringLiteral("Ходовые"));
    view.saveAs(QString()); // an empty name saves nothing
    EXPECT_EQ(GetMiniReportNames(db()), QStringList{QStringLiteral("Ходовые")});
    EXPECT_EQ(GetMiniReportItems(db(), QStringLiteral("Ходовые")), QStringLiteral("N14\r\nN47\r\nNotTypeDoc\r\n"));
    // An item the menu no longer has is passed over.
    StoreMiniReport(db(), {QStringLiteral("Пропавший"), QStringLiteral("N14"), QStringLiteral("N47"), QStringLiteral("NotTypeDoc")},
                    QStringLiteral("Ходовые"));
    view.applyItemNames({"N45"});
    view.runSaved(QStringLiteral("Ходовые"));
    EXPECT_TRUE(view.item(QStringLiteral("N47"))->isChecked());
    EXPECT_FALSE(view.item(QStringLiteral("N45"))->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Мини-отчет (Ходовые)  по товару"));
    ASSERT_TRUE(view.report());
    EXPECT_GT(view.report()->recordCount(), 0);
}

TEST_P(MiniReportWindowTest, ListRenamesAndDeletesSavedMiniReports)
{
    for (const char *name : {"Первый", "Второй"})
        StoreMiniReport(db(), {QStringLiteral("N45")}, QString::fromUtf8(name));
    TFrmMini list(db());
    mrl::data::SqlDataSet *q = list.query();
    ASSERT_EQ(q->recordCount(), 2);
    EXPECT_FALSE(q->fieldByName(QStringLiteral("CF_ID")).isVisible());
    EXPECT_EQ(q->fieldByName(QStringLiteral("CF_DESCR")).displayLabel(), QStringLiteral("название отчёта"));
    // Sorted by name: "Второй" first. A taken name is refused and kept for correcting.
    q->first();
    q->edit();
    q->fieldByName(QStringLiteral("CF_DESCR")).setValue(QStringLiteral("Первый"));
    EXPECT_FALSE(list.postEdit());
    EXPECT_EQ(messages, QStringList{MiniReportNameTakenText()});
    EXPECT_EQ(q->fieldByName(QStringLiteral("CF_DESCR")).value().toString(), QStringLiteral("Первый"));
    q->fieldByName(QStringLiteral("CF_DESCR")).setValue(QStringLiteral("Третий"));
    EXPECT_TRUE(list.postEdit());
    EXPECT_EQ(GetMiniReportNames(db()), (QStringList{QStringLiteral("Первый"), QStringLiteral("Третий")}));

    // The question, answered No, then Yes.
    QMessageBox::StandardButton answer = QMessageBox::No;
    SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        return answer;
    });
    messages.clear();
    list.deleteCurrent();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Удалить шаблон Третий мини-отчёта")});
    EXPECT_EQ(GetMiniReportNames(db()).size(), 2);
    answer = QMessageBox::Yes;
    list.deleteCurrent();
    EXPECT_EQ(GetMiniReportNames(db()), QStringList{QStringLiteral("Первый")});
    // No new rows here.
    EXPECT_ANY_THROW(q->append());
    EXPECT_EQ(q->recordCount(), 1);
}

MAREL_DB_ENGINES(MiniReportWindowTest);

} // namespace
