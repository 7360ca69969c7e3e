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

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GroupingGrid.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/catalogue/model/BooksVidTovr.h"
#include "tvrx_cs/core/model/TvrxSession.h"

#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QTabBar>
#include <QTest>

using namespace tvrx;

namespace {

// Drives a real TForm102 and the TMiniReportView that belongs to it over the database of
// JournalDbTest. A test picks menu items by name, calls compose() or one of the run methods, and
// then reads the report's data set, the grids and the window title. Message texts land in
// messages, so a test can also prove that nothing was said.
class MiniReportWindowTest : public tvrx::testing::JournalDbTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function only. The check below keeps
        // the rest from running on a database that was not prepared.
        JournalDbTest::SetUp();
        if (IsSkipped())
            return;
        // The responder answers Ok at once, so no test waits for a user. It holds this, which is
        // why TearDown replaces it with an empty one before the fixture goes.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        // The workstation's settings outlive a form. Removing the file lets each test begin
        // without tabs or items kept by an earlier one.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        RegisterMiniReports();
        // This number belongs to the session, not to the form, and runSpecial(2) leaves 2 behind,
        // so it is put back to 0 before each test.
        TTvrxSession::Current().specialMiniReport = 0;
    }
    void TearDown() override
    {
        // What SetUp installed is global, so it is withdrawn here while the fixture still exists.
        // The base part, which was set up first, goes last.
        UnregisterMiniReports();
        SetMessageResponder({});
        ReleaseModuleServices();
        JournalDbTest::TearDown();
    }

    // The services refer to the fixture's menu and values, so the returned form must be destroyed
    // before the fixture. A local unique_ptr in the test ensures that. The parameter prices is
    // captured by value because the lambda is called long after this function has returned.
    std::unique_ptr<TForm102> open(bool prices = true)
    {
        TForm102::Services s;
        s.db = db();
        s.inputs = [this] { return journalInputs(); };
        // The explicit reference return type matters: a deduced one would be a plain value, and
        // the form would no longer work on the very menu object the test changes.
        s.filterMenu = [this]() -> IFilterMenu & { return menu; };
        s.filterValues = [this]() -> TOtborValues & { return values; };
        s.allowed = [](const QString &) { return true; };
        s.showUchPrices = [prices] { return prices; };
        s.showBalls = [](int) { return true; };
        auto form = std::make_unique<TForm102>(s);
        form->resize(900, 520);
        form->show();
        // Pending show and layout events are handled here, so tests can ask for visibility and
        // positions straight away.
        QApplication::processEvents();
        return form;
    }

    QStringList messages;
};

// Checks the rules between menu items without composing a report. Most items are triggered
// directly, but the first is clicked with the mouse, since trigger() bypasses the mouse handling
// that normally closes a popup menu.
TEST_P(MiniReportWindowTest, MenuStaysOpenWhileItemsAreToggled)
{
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    // of() must find the view already made for this form. With a second view the items checked
    // through one would be unknown to the other.
    EXPECT_EQ(&view, &TMiniReportView::of(*form));
    view.popupMenu();
    QApplication::processEvents();
    ASSERT_TRUE(view.menu()->isVisible());
    QAction *org = view.item(QStringLiteral("N45"));
    ASSERT_TRUE(org);
    // The starting state of the item is not assumed. The test asks only that the click turns it
    // over.
    const bool before = org->isChecked();
    // The click goes to the centre of the item's rectangle, which is known only once the menu is
    // laid out. That is why events are processed after popupMenu().
    QTest::mouseClick(view.menu(), Qt::LeftButton, {}, view.menu()->actionGeometry(org).center());
    EXPECT_NE(org->isChecked(), before);
    EXPECT_TRUE(view.menu()->isVisible());
    // One date grouping at a time.
    view.item(QStringLiteral("Nmesac"))->trigger();
    view.item(QStringLiteral("Ngod"))->trigger();
    EXPECT_FALSE(view.item(QStringLiteral("Nmesac"))->isChecked());
    EXPECT_TRUE(view.item(QStringLiteral("Ngod"))->isChecked());
    // At most one sub-group level; "Подгруппы товаров" shows whether sub-groups are on.
    view.item(QStringLiteral("Nsubgr1"))->trigger();
    view.item(QStringLiteral("Nsubgr3"))->trigger();
    // After level 1 and then level 3 were triggered, the expected marks for levels 1 to 4 are off,
    // off, on, off: the later choice pushes out the earlier one.
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(view.item(QStringLiteral("Nsubgr%1").arg(level))->isChecked(), level == 3) << level;
    // Triggering the checked level again clears it. Level 1 must not come back, so the four levels
    // are expected off.
    view.item(QStringLiteral("Nsubgr3"))->trigger();
    for (int level = 1; level <= 4; ++level)
        EXPECT_FALSE(view.item(QStringLiteral("Nsubgr%1").arg(level))->isChecked()) << level;
    // This action is looked up by object name among the menu's children, not through item(). Its
    // mark is a consequence of others: on after the first trigger of NSubGroup, off after the
    // second.
    QAction *subgroups = view.menu()->findChild<QAction *>(QStringLiteral("Podgruppp"));
    ASSERT_TRUE(subgroups);
    view.item(QStringLiteral("NSubGroup"))->trigger();
    EXPECT_TRUE(subgroups->isChecked());
    view.item(QStringLiteral("NSubGroup"))->trigger();
    EXPECT_FALSE(subgroups->isChecked());
    view.menu()->close();
}

// A yearly report by organisation fills average labels on a panel of their own. The same panel
// must then disappear for two kinds of report that have no averages.
TEST_P(MiniReportWindowTest, AveragesInTheirOwnLabels)
{
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    form->menuItem(QStringLiteral("N30"))->setChecked(true);
    // applyItemNames() replaces the whole choice, so items checked earlier do not leak into this
    // one. It changes the marks; compose() then builds the report from them.
    view.applyItemNames({"N45", "Ngod", "N14", "NuchetSum"});
    view.compose();
    QApplication::processEvents();
    QWidget *panel = view.averagesPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // The names of the filled labels are gathered first, so a failure prints what was filled.
    // LabelSumR and LabelKolR are required; the other four have to exist but may be empty.
    QStringList filled;
    for (const char *name : {"LabelSumpr", "LabelSumR", "LabelSumS", "LabelKolPr", "LabelKolR", "LabelKolS"}) {
        QLabel *l = panel->findChild<QLabel *>(QLatin1String(name));
        ASSERT_TRUE(l) << name;
        if (!l->text().isEmpty())
            filled << QLatin1String(name);
    }
    EXPECT_TRUE(filled.contains(QStringLiteral("LabelSumR")) && filled.contains(QStringLiteral("LabelKolR")))
        << filled.join(u' ').toStdString();
    EXPECT_FALSE(form->statusPanel()->text().contains(QStringLiteral("Ср."))) << "the averages have labels of their own";
    // By days, or in the multi-level view, there are none.
    const struct {
        const char *name;
        // Each list differs from the first choice in a single point: Nday stands in for Ngod, or
        // NDevExpress is added. A failure therefore points to one reason for hiding the panel.
        QStringList items;
    } without[] = {{"by days", {"N45", "Nday", "N14", "NuchetSum"}},
                   {"multi-level", {"N45", "Ngod", "N14", "NuchetSum", "NDevExpress"}}};
    for (const auto &w : without) {
        SCOPED_TRACE(w.name);
        view.applyItemNames(w.items);
        view.compose();
        QApplication::processEvents();
        // The pointer was taken before these runs, so the panel has to survive compose() and be
        // hidden, not deleted.
        EXPECT_FALSE(panel->isVisible());
    }
}

// A kept setting can hold back the query when the window opens. The report must then exist, with
// its title set, while its data set stays closed until compose() is called.
TEST_P(MiniReportWindowTest, NoOpenMiniBuildsTheRestoredReportUnopened)
{
    // The keys are written before open(), because the form restores its choice while it opens. N62
    // on together with N49 off selects the mini-report in place of the lines, and NoOpenMini
    // delays its query.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, JournalSettingsSection);
    for (const char *key : {"N62", "NoOpenMini", "N45", "NotTypeDoc", "N14", "N30"})
        cfg.WriteBool(QLatin1String(key), true);
    cfg.WriteBool(QStringLiteral("N49"), false);
    cfg.WriteInteger(QStringLiteral("Page"), 0);
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    // A report object without an active data set is the state wanted here: composed, but not run.
    // Code that reads rows after a restore has to allow for it.
    ASSERT_TRUE(view.report());
    EXPECT_FALSE(view.report()->isActive());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Мини-отчет по организации"));
    // The expected texts come from the same formatter, fed with four zeros, so the wording and
    // number format are not repeated in the test.
    const QStringList zero = JournalTotalsLabels(TJournalTotals{0, 0, 0, 0}, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->totalsLabel(i)->text(), zero[i]) << i;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // The user's own run opens it.
    view.compose();
    // NoOpenMini is still on at this point, yet a direct compose() opens the data set. The setting
    // holds back the restored report, not a later run.
    ASSERT_TRUE(view.report());
    EXPECT_TRUE(view.report()->isActive());
    EXPECT_GT(view.report()->recordCount(), 0);
}

// The kind of goods is shown alone or with its property, depending on whether the table
// VID_TOVR_PR exists. The same report is run before and after that table is created.
TEST_P(MiniReportWindowTest, GoodsKindsShowTheirProperties)
{
    // Giving the documents one common kind reduces the report to a single row, so the expected
    // text can be compared whole.
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET NAME_TVR = :k"), {{"k", QStringLiteral("ОБУВЬ")}});
    // Each call opens a new form and destroys it on return, so nothing found out by the first form
    // can reach the second. Without a report the result is an empty string, which fails the
    // comparison.
    auto kinds = [this] {
        auto form = open();
        TMiniReportView &view = TMiniReportView::of(*form);
        view.applyItemNames({"NotTypeDoc", "NNameTvr", "N14"});
        view.compose();
        QStringList out;
        if (mrl::data::SqlDataSet *r = view.report())
            for (r->first(); !r->eof(); r->next())
                out << r->fieldByName(QStringLiteral("NAME_TVR")).displayText();
        // Rows are joined with a bar, so an extra row would read like "a|b" and not pass as a
        // single kind.
        return out.join(u'|');
    };
    // Whether the table exists is remembered between calls. The answer is dropped before each run,
    // or the second would still use what was found before the table was created.
    ForgetHasVidTovrPr();
    EXPECT_EQ(kinds(), QStringLiteral("ОБУВЬ")) << "without properties of goods kinds: the kind alone";

    db().exec(QStringLiteral("CREATE TABLE VID_TOVR_PR (VID_TOVR VARCHAR(20) NOT NULL PRIMARY KEY)"));
    db().exec(QStringLiteral("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('ОБУВЬ')"));
    // The property is tied to the kind by its text: VIN holds the same value as SIGNIFIC above,
    // and T_NAME supplies the part after the slash.
    db().exec(QStringLiteral("INSERT INTO VID_TOVR_PROP (VIN, T_NAME) VALUES ('ОБУВЬ', 'Размер')"));
    mrl::db::Database conn = db();
    SetVidTovrConnection([conn] { return conn; });
    ForgetHasVidTovrPr();
    EXPECT_EQ(kinds(), QStringLiteral("ОБУВЬ/Размер"));
    // The connection source and the remembered answer are global. Left in place, they would
    // describe this database to the next test, which has its own.
    SetVidTovrConnection({});
    ForgetHasVidTovrPr();
}

// With showUchPrices false, the sums of incoming rows are blank in the report, while outgoing rows
// keep theirs.
TEST_P(MiniReportWindowTest, IncomingSumsHiddenWithoutTheRight)
{
    auto form = open(false);
    TMiniReportView &view = TMiniReportView::of(*form);
    view.applyItemNames({"N45", "N14", "NfactSum", "NuchetSum"});
    view.compose();
    ASSERT_TRUE(view.report());
    // The name was in the applied list, so this shows that applyItemNames() does not check an item
    // the user has no right to.
    EXPECT_FALSE(view.item(QStringLiteral("NuchetSum"))->isChecked()) << "the accounting sum is not offered";
    // The counters keep the loop honest: without rows of both kinds it would have nothing to
    // compare and still pass.
    int incoming = 0, outgoing = 0;
    mrl::data::SqlDataSet &r = *view.report();
    for (r.first(); !r.eof(); r.next()) {
        const QString kind = r.fieldByName(QStringLiteral("TYPDOCM_PR")).asString();
        // The check is on the displayed text, not on the stored value. An outgoing row whose value
        // is null is passed over, since it has no sum to show.
        const QString sum = r.fieldByName(QStringLiteral("COLUMN11")).displayText();
        if (kind == QStringLiteral("П")) {
            ++incoming;
            EXPECT_TRUE(sum.isEmpty());
        } else if (kind == QStringLiteral("Р") && !r.fieldByName(QStringLiteral("COLUMN11")).isNull()) {
            ++outgoing;
            EXPECT_FALSE(sum.isEmpty());
        }
    }
    EXPECT_GT(incoming, 0);
    EXPECT_GT(outgoing, 0);
}

// Composes one choice first for the flat grid and then for the multi-level one, and finally
// returns to the journal's lines. At each step one grid must be visible and the sums must be
// carried in one place.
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
    // Fourteen is the quantity over the three organisation rows. AAA accounts for 7 of it, as the
    // group check below shows, which leaves 7 for the other two.
    EXPECT_DOUBLE_EQ(view.totals().sums.value(QStringLiteral("COLUMN10")), 14);

    view.item(QStringLiteral("NDevExpress"))->setChecked(true);
    view.compose();
    QApplication::processEvents();
    TdxDBGridEx *grouped = view.groupedGrid();
    ASSERT_TRUE(grouped);
    EXPECT_TRUE(grouped->isVisible());
    EXPECT_FALSE(form->grid()->isVisible());
    // The two totals rows are gone: 5 - 2 = 3. Had they stayed, the footer would add them to the
    // rows they already sum up.
    EXPECT_EQ(view.report()->recordCount(), 3) << "the footers carry the sums";
    GridGroupingModel *model = grouped->groupingModel();
    EXPECT_TRUE(model->showFooter());
    // The column's position depends on the chosen items, so it is found by field name. The
    // comparison ignores case because database engines differ in the case of the names they
    // return.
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
        // A row need not have a group node, so the pointer is tested before its text is compared.
        const GridGroupingModel::Node *g = model->nodeOf(model->index(r, 0));
        if (g && g->text == QLatin1String("AAA")) {
            EXPECT_DOUBLE_EQ(model->groupSummaryText(*g, qty).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 7);
        }
    }
    if (const QByteArray shot = qgetenv("MAREL_MINIREPORT_SHOT"); !shot.isEmpty()) {
        // The picture uses a choice of its own with both N45 and N47. It is taken after the checks
        // that rely on the first choice, and only when the variable is set, so an ordinary run
        // writes no file.
        view.applyItemNames({"N45", "N47", "N14", "NfactSum", "NItogSum", "NDevExpress", "NotTypeDoc", "nSORTStandPor"});
        form->switchTab(0);
        view.groupedGrid()->expandAll();
        QApplication::processEvents();
        form->grab().save(QString::fromLocal8Bit(shot));
    }

    // Back on the lines: the flat grid with the lines, the multi-level one gone.
    form->menuItem(QStringLiteral("N49"))->setChecked(true);
    // The two marks are set by hand as a pair, N49 on and N62 off, and ReopenJournal() then brings
    // the lines back to the flat grid.
    form->menuItem(QStringLiteral("N62"))->setChecked(false);
    form->ReopenJournal(1);
    QApplication::processEvents();
    EXPECT_TRUE(form->grid()->isVisible());
    EXPECT_EQ(form->grid()->dataSet(), form->lines());
    // The view no longer hands out a multi-level grid, so the pointer kept in grouped must not be
    // used from here on.
    EXPECT_FALSE(view.groupedGrid());
}

// runSpecial() chooses the tab, the items and the title by itself. N12 is checked beforehand to
// prove that an earlier choice is cleared and not mixed in.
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
    // The field stays in the data set and is merely hidden, so code that needs the document kind
    // can still read it.
    EXPECT_FALSE(view.report()->findField(QStringLiteral("TYPDOCM_PR"))->isVisible());
    // Incoming lines of BBB only, largest sums first.
    EXPECT_EQ(view.report()->rowView(0).value(QStringLiteral("ORG_PREDM")).toString(), QStringLiteral("BBB"));
}

// Three signs are read through displayText(), which turns stored flags into words. A paid line
// that was not returned and not in cash reads "+ невоз безнал".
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

// Saves the current choice under a name, replaces the stored list, and runs it by name after the
// menu has been changed.
TEST_P(MiniReportWindowTest, SavedMiniReportRunsAgain)
{
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    view.applyItemNames({"NotTypeDoc", "N47", "N14"});
    view.saveAs(QStringLiteral("Ходовые"));
    view.saveAs(QString()); // an empty name saves nothing
    EXPECT_EQ(GetMiniReportNames(db()), QStringList{QStringLiteral("Ходовые")});
    // The names come back in another order than they were applied in, and each ends with a line
    // break, including the last. A reader of this text has to expect an empty piece after the
    // final break.
    EXPECT_EQ(GetMiniReportItems(db(), QStringLiteral("Ходовые")), QStringLiteral("N14\r\nN47\r\nNotTypeDoc\r\n"));
    // An item the menu no longer has is passed over.
    StoreMiniReport(db(), {QStringLiteral("Пропавший"), QStringLiteral("N14"), QStringLiteral("N47"), QStringLiteral("NotTypeDoc")},
                    QStringLiteral("Ходовые"));
    // A different choice is made first, so the run must both check N47 and clear N45. Otherwise
    // the marks left from saving could make the test pass.
    view.applyItemNames({"N45"});
    view.runSaved(QStringLiteral("Ходовые"));
    EXPECT_TRUE(view.item(QStringLiteral("N47"))->isChecked());
    EXPECT_FALSE(view.item(QStringLiteral("N45"))->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Мини-отчет (Ходовые)  по товару"));
    ASSERT_TRUE(view.report());
    EXPECT_GT(view.report()->recordCount(), 0);
}

// Works on the list window alone, without a journal form: rename with a refused and an accepted
// name, then delete with both answers.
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
    // The refusal leaves the record in edit mode with the typed name still in it. That is why the
    // next setValue() needs no second edit().
    EXPECT_FALSE(list.postEdit());
    EXPECT_EQ(messages, QStringList{MiniReportNameTakenText()});
    EXPECT_EQ(q->fieldByName(QStringLiteral("CF_DESCR")).value().toString(), QStringLiteral("Первый"));
    q->fieldByName(QStringLiteral("CF_DESCR")).setValue(QStringLiteral("Третий"));
    EXPECT_TRUE(list.postEdit());
    EXPECT_EQ(GetMiniReportNames(db()), (QStringList{QStringLiteral("Первый"), QStringLiteral("Третий")}));

    // The question, answered No, then Yes.
    QMessageBox::StandardButton answer = QMessageBox::No;
    // This replaces the responder of SetUp, so it has to record the texts itself. The answer is
    // captured by reference, and changing the variable later changes the reply.
    SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        return answer;
    });
    messages.clear();
    // The current record is still the one just renamed, as its new name in the question shows.
    // Answering No leaves both reports stored.
    list.deleteCurrent();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Удалить шаблон Третий мини-отчёта")});
    EXPECT_EQ(GetMiniReportNames(db()).size(), 2);
    answer = QMessageBox::Yes;
    list.deleteCurrent();
    EXPECT_EQ(GetMiniReportNames(db()), QStringList{QStringLiteral("Первый")});
    // No new rows here.
    EXPECT_ANY_THROW(q->append());
    // The refused append() must not leave a half-made row behind, so the count is still 1.
    EXPECT_EQ(q->recordCount(), 1);
}

MAREL_DB_ENGINES(MiniReportWindowTest);

// Layouts kept in the company database.
class MiniReportLayoutTest : public MiniReportWindowTest {
protected:
    void SetUp() override
    {
        // The base SetUp clears the workstation's settings file, so the flag that sends layouts to
        // the SQL table is written after it. It also has to be there before a form opens.
        MiniReportWindowTest::SetUp();
        if (IsSkipped())
            return;
        InitDatabasePool(2, db());
        m_folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + QStringLiteral("/client-minireport");
        QDir().mkpath(m_folder);
        Config().clientFolder = m_folder;
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
    }
    void TearDown() override
    {
        // The pool was built on the fixture's database, so it is released before the base
        // TearDown.
        FreeDatabasePool();
        QDir(m_folder).removeRecursively();
        MiniReportWindowTest::TearDown();
    }
    // A session of the test's own: the layout store is chosen once per session.
    TClientSession session;
    // Members are built in order and destroyed in reverse: the scope ends before the session it
    // refers to. Both exist before SetUp() runs, so the setup already works in this session.
    TCurrentSessionScope scope{session};
    QString m_folder;
};

// Two saved mini-reports share the column COLUMN10 but must remember different labels for it,
// within one form and again in a later one.
TEST_P(MiniReportLayoutTest, SavedRunsKeepLayoutsOfTheirOwn)
{
    StoreMiniReport(db(), {QStringLiteral("NotTypeDoc"), QStringLiteral("N45"), QStringLiteral("N14"), QStringLiteral("NfactSum")},
                    QStringLiteral("Первый"));
    StoreMiniReport(db(), {QStringLiteral("NotTypeDoc"), QStringLiteral("N45"), QStringLiteral("N14")}, QStringLiteral("Второй"));
    auto form = open();
    TMiniReportView &view = TMiniReportView::of(*form);
    // The field is looked up anew on each call. A reference kept across runSaved() could point
    // into a report that has been replaced.
    auto quantity = [&view]() -> mrl::data::Field & { return view.report()->fieldByName(QStringLiteral("COLUMN10")); };
    view.runSaved(QStringLiteral("Первый"));
    ASSERT_TRUE(view.report());
    EXPECT_EQ(view.savedLayoutName(), QStringLiteral("Первый"));
    quantity().setDisplayLabel(QStringLiteral("Штуки 1"));
    view.runSaved(QStringLiteral("Второй"));
    // The standard label proves that the change made in the first report did not pass to the
    // second. Running another report is also what stores the layout of the one being left.
    EXPECT_EQ(quantity().displayLabel(), QStringLiteral("Количество"));
    quantity().setDisplayLabel(QStringLiteral("Штуки 2"));
    view.runSaved(QStringLiteral("Первый"));
    EXPECT_EQ(quantity().displayLabel(), QStringLiteral("Штуки 1"));
    EXPECT_TRUE(quantity().isVisible());
    form->close(); // the shown run keeps its layout too
    form.reset();

    auto again = open();
    TMiniReportView &view2 = TMiniReportView::of(*again);
    view2.runSaved(QStringLiteral("Второй"));
    ASSERT_TRUE(view2.report());
    EXPECT_EQ(view2.report()->fieldByName(QStringLiteral("COLUMN10")).displayLabel(), QStringLiteral("Штуки 2"));
    // The layout of the run last named still shows only what the menu asks:
    // the sum it showed is fetched for the mark-up here, and stays hidden.
    view2.runSaved(QStringLiteral("Первый"));
    // The first saved report included NfactSum, so its layout has COLUMN11 visible. This choice
    // leaves that item out, and the menu must win over the layout, while the label "Штуки 1" still
    // comes from it.
    view2.applyItemNames({"NotTypeDoc", "N45", "N14", "N15"});
    view2.compose();
    ASSERT_TRUE(view2.report());
    ASSERT_TRUE(view2.report()->findField(QStringLiteral("COLUMN11")));
    EXPECT_FALSE(view2.report()->fieldByName(QStringLiteral("COLUMN11")).isVisible());
    EXPECT_EQ(view2.report()->fieldByName(QStringLiteral("COLUMN10")).displayLabel(), QStringLiteral("Штуки 1"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

MAREL_DB_ENGINES(MiniReportLayoutTest);

} // namespace
