// The movement journal offscreen: the first opening with an empty settings
// section and a kept tab out of range, a refused tab, the goods card, the
// totals and a failed reopening, the change notices of each tab, the
// colours of the cells and the views that other parts will bring.

#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/dialogs/Searching.h"
#include "tvrx_cs/registers/RegisterSearch.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/ModuleServices.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "clientui/LocalTableCheck.h"
#include "client/LocalTables.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QPushButton>
#include <QMenu>
#include <QLineEdit>
#include <QGroupBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabBar>

using namespace tvrx;

namespace {

// Opens TForm102 over the fixture database with services the tests can steer: denied rights, the
// right to accounting prices and the article that a goods dialog would return. Tests compare line
// numbers, visible columns, labels and the texts gathered in messages.
class JournalWindowTest : public tvrx::testing::JournalDbTest {
protected:
    void SetUp() override
    {
        JournalDbTest::SetUp();
        if (IsSkipped())
            return;
        // These filter items are on before a form opens, so the tests start from the same
        // selection of lines.
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        // FirstOpeningOnAnEmptySection depends on this removal: a kept tab, order or item would
        // change what the first opening shows.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
    }
    void TearDown() override
    {
        SetMessageResponder({});
        ReleaseModuleServices();
        // The setting is program-wide and ChangeNoticesOfEachTab switches it, so it is put back
        // for the tests that follow.
        ProgramSettings().common.Change_Auto = true;
        JournalDbTest::TearDown();
    }

    // The denied rights are copied into the form's services. The filter, the prices flag and the
    // chosen article are read through the fixture at each call, so a change to them reaches a form
    // that is already open.
    std::unique_ptr<TForm102> open(QStringList denied = {}, bool show = true)
    {
        TForm102::Services s;
        s.db = db();
        s.inputs = [this] { return journalInputs(); };
        s.filterMenu = [this]() -> IFilterMenu & { return menu; };
        s.filterValues = [this]() -> TOtborValues & { return values; };
        s.allowed = [denied](const QString &r) { return !denied.contains(r); };
        s.showUchPrices = [this] { return uchPrices; };
        s.showBalls = [](int) { return true; };
        // Takes the place of the goods filter dialog. An empty chosenArticle acts like Cancel and
        // leaves the filter untouched; otherwise N43 is checked and the article set, which is what
        // the goods card looks for afterwards.
        s.chooseArticle = [this] {
            if (!chosenArticle.isEmpty()) {
                menu.SetChecked(QStringLiteral("N43"), true);
                values.Article = chosenArticle;
            }
        };
        auto form = std::make_unique<TForm102>(s);
        if (show) {
            form->show();
            QApplication::processEvents();
        }
        return form;
    }

    // Gives the record numbers of the lines in ascending order, so tests compare which lines are
    // listed, not how the grid sorts them. Reading through rowView() leaves the current row where
    // it was.
    QList<int> shown(TForm102 &form)
    {
        QList<int> out;
        mrl::data::SqlDataSet *lines = form.lines();
        for (int r = 0; r < lines->rowCount(); ++r)
            out << lines->rowView(r).value(QStringLiteral("RECNO")).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }

    // Keeps the order of the fields, so a comparison also catches a column that has moved.
    QStringList visibleColumns(TForm102 &form)
    {
        QStringList out;
        for (mrl::data::Field *f : form.lines()->fields())
            if (f->isVisible())
                out << f->name();
        return out;
    }

    QStringList messages;
    QString chosenArticle;
    // Set this before the step that depends on it: the form asks for it through a callback and
    // holds no copy from the fixture.
    bool uchPrices = true;
};

// Opens the form three times: on no settings, on a tab number that does not exist and on a valid
// one. Each time the tab, the order and the lines must agree.
TEST_P(JournalWindowTest, FirstOpeningOnAnEmptySection)
{
    auto form = open();
    EXPECT_EQ(form->currentTab(), 0);
    EXPECT_TRUE(form->menuItem(QStringLiteral("N49"))->isChecked());
    EXPECT_EQ(form->orderBox()->currentIndex(), 0);
    EXPECT_EQ(form->orderBox()->currentText(), QStringLiteral("По дате и товару"));
    // isVisibleTo() asks whether the panel would show when the form does, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_TRUE(form->statusPanel()->isVisibleTo(form.get()));
    EXPECT_TRUE(form->menuItem(QStringLiteral("Nshowdoc"))->isChecked());
    EXPECT_FALSE(form->accountedStrip()->isVisibleTo(form.get()));
    EXPECT_EQ(shown(*form), lines({1, 2, 3, 4, 5, 6, 10, 11}));
    QStringList standard = visibleColumns(*form);
    EXPECT_EQ(standard, (QStringList{"DATE_PREDM", "TYPDOCM_PR", "NUMDOCM_PR", "NAME_ARTIC", "NAME_PREDM", "OPLATA_SCH",
                                     "VOZVRAT_PR", "KOLCH", "SUM_PREDM", "ORG_PREDM", "CONTRACT_N", "KOLC_OPL", "SUM_OPL",
                                     "SUMVAL_OPL", "NADBAVKA"}));
    EXPECT_EQ(form->totalsLabel(0)->text(), QStringLiteral("Реализовано 100"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Журнал движения товаров"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The incoming line shows its quantity with a plus.
    mrl::data::SqlDataSet *l = form->lines();
    ASSERT_TRUE(l->locate(QStringLiteral("RECNO"), line(3)));
    EXPECT_EQ(l->fieldByName(QStringLiteral("KOLCH")).value().toString(), QStringLiteral("+10"));

    // A kept tab out of range opens tab 0; a kept tab 2 opens there.
    form->close();
    // The old form is destroyed before the settings are written. Anything it stores on closing
    // therefore cannot overwrite the values under test.
    form.reset();
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, JournalSettingsSection);
    // Twelve is past the last tab. The form has to fall back to tab 0 and not to the nearest valid
    // one.
    cfg.WriteInteger(QStringLiteral("Page"), 12);
    form = open();
    EXPECT_EQ(form->currentTab(), 0);
    form->close();
    form.reset();
    cfg.WriteInteger(QStringLiteral("Page"), 2);
    cfg.WriteInteger(QStringLiteral("ComboBox1"), 1);
    form = open();
    EXPECT_EQ(form->currentTab(), 2);
    EXPECT_EQ(form->orderBox()->currentIndex(), 1);
    // Tab 2 narrows the eight lines seen above to the incoming ones, 3 and 4.
    EXPECT_EQ(shown(*form), lines({3, 4}));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Журнал движения товаров: \"Приход\""));
}

// Covers the form menu: refusal without the right, a template saved and chosen again, the return
// to the standard columns and the two modes of the mark button.
TEST_P(JournalWindowTest, TheFormMenuKeepsTemplatesAndTheStandardLayout)
{
    // Layouts of the workstation live in its local table.
    QTemporaryDir folder;
    // exchange() installs the temporary folder and hands back the old path in one step, ready for
    // the guard below.
    const QString clientFolder = std::exchange(Config().clientFolder, folder.path());
    // A failed ASSERT returns from the test, and the guard still runs then. It is declared after
    // folder, so the database connection is removed before the directory is deleted.
    const auto back = qScopeGuard([clientFolder] {
        Config().clientFolder = clientFolder;
        if (mrl::db::Database::contains(ClientLocalAlias))
            mrl::db::Database::find(ClientLocalAlias).remove();
    });
    OpenLocalDatabase(Config().clientFolder, ClientLocalAlias);
    // The table check reports its progress through a sink. An empty one keeps it quiet, and the
    // previous sink is put back once the tables are ready.
    const TLocalTableMessageSink sink = SetLocalTableMessageSink([](int, const QString &) {});
    ASSERT_TRUE(CheckLocalTables(ClientLocalAlias, 2));
    SetLocalTableMessageSink(sink);
    auto form = open({QStringLiteral("ZAKRYTFORM")});
    auto *button = form->findChild<QPushButton *>(QStringLiteral("Button5"));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Вам не разрешается доступ к данной функции программы!")});
    // The refusal has to stop the menu as well as show the text.
    EXPECT_FALSE(form->formMenu()->isVisible());
    form->close();
    form.reset();
    messages.clear();

    form = open();
    form->findChild<QPushButton *>(QStringLiteral("Button5"))->click();
    EXPECT_TRUE(form->formMenu()->isVisible());
    form->formMenu()->hide();
    const QStringList standard = visibleColumns(*form);
    QAction *saveOne = form->findChild<QAction *>(QStringLiteral("N11"));
    QAction *chooseOne = form->findChild<QAction *>(QStringLiteral("N110"));
    ASSERT_TRUE(saveOne && chooseOne);
    // Template 1 without the contract column, then the standard form, then template 1 again.
    form->lines()->fieldByName(QStringLiteral("CONTRACT_N")).setVisible(false);
    saveOne->trigger();
    // The standard form is applied between saving and choosing. The contract column comes back
    // first, so its later absence can only come from the stored template.
    form->findChild<QAction *>(QStringLiteral("NStandSetupJournal"))->trigger();
    EXPECT_EQ(visibleColumns(*form), standard);
    chooseOne->trigger();
    QStringList withoutContract = standard;
    // removeAll() keeps the order of the remaining names, so the template is also required to keep
    // the other columns in place.
    withoutContract.removeAll(QStringLiteral("CONTRACT_N"));
    EXPECT_EQ(visibleColumns(*form), withoutContract);
    EXPECT_EQ(shown(*form), lines({1, 2, 3, 4, 5, 6, 10, 11})) << "choosing a template keeps the lines";
    for (const char *name : {"NSaveSetupJournal", "NVisibleJour", "N21", "N36", "N29", "N31"})
        EXPECT_TRUE(form->findChild<QAction *>(QLatin1String(name))) << name;

    // The settlement tab turns the mark button into the documents of the firm.
    auto *mark = form->findChild<QPushButton *>(QStringLiteral("ButtonOtmet"));
    // This mode changes more than the caption: the search button and the standard layout item are
    // disabled with it. The call with true below must undo that, or they would stay unusable on
    // the other tabs.
    form->SetMarkButtonMode(false, 7);
    EXPECT_EQ(mark->text(), QStringLiteral("Документ"));
    EXPECT_EQ(mark->toolTip(), QStringLiteral("При установке курсора на имя организации показывает все документы и "
                                              "оплаты в отобранный период времени"));
    EXPECT_FALSE(form->findChild<QPushButton *>(QStringLiteral("Button3"))->isEnabled());
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("NStandSetupJournal"))->isEnabled());
    form->SetMarkButtonMode(true, 0);
    EXPECT_EQ(mark->text(), QStringLiteral("Отметка"));
    EXPECT_TRUE(form->findChild<QPushButton *>(QStringLiteral("Button3"))->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// A tab can be refused for lack of a right or because no view serves it. In both cases the form
// has to stay as it was.
TEST_P(JournalWindowTest, RefusedTabKeepsTheLines)
{
    auto form = open({QStringLiteral("N26")});
    EXPECT_FALSE(form->switchTab(6));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Этот отчет Вам недоступен")});
    EXPECT_EQ(form->currentTab(), 0);
    // The tab bar keeps an index of its own, so it is checked apart from currentTab(). After a
    // refusal the two must still agree.
    EXPECT_EQ(form->tabs()->currentIndex(), 0);
    EXPECT_EQ(shown(*form), lines({1, 2, 3, 4, 5, 6, 10, 11}));

    // Views of other parts are not there yet: the tab is refused with the same words as the menu.
    messages.clear();
    EXPECT_FALSE(form->switchTab(8));
    EXPECT_EQ(messages, QStringList{FunctionNotAvailableText()});
    messages.clear();
    // This fixture does not call RegisterMiniReports(), so the mini-report item has nothing to
    // open.
    form->menuItem(QStringLiteral("N62"))->trigger();
    EXPECT_EQ(messages, QStringList{FunctionNotAvailableText()});
    // Triggering a checkable action turns its mark over before the handler runs, so a refusal has
    // to restore both marks.
    EXPECT_TRUE(form->menuItem(QStringLiteral("N49"))->isChecked());
    EXPECT_FALSE(form->menuItem(QStringLiteral("N62"))->isChecked());
}

// Follows the goods card from a cancelled choice to an open card, then through a zero sum, and
// reopens it without the right to accounting prices.
TEST_P(JournalWindowTest, GoodsCardTakesItsArticle)
{
    auto form = open();
    // The goods filter dialog cancelled: the switch is refused.
    EXPECT_FALSE(form->switchTab(6));
    EXPECT_EQ(form->currentTab(), 0);

    chosenArticle = QStringLiteral("X100");
    ASSERT_TRUE(form->switchTab(6));
    EXPECT_TRUE(form->menuItem(QStringLiteral("NKart"))->isChecked());
    EXPECT_FALSE(form->menuItem(QStringLiteral("N49"))->isChecked());
    // chooseArticle switched this item on to report the choice. The card takes the article over
    // and switches it off again, so the goods filter does not stay in force on the other tabs.
    EXPECT_FALSE(menu.IsChecked(QStringLiteral("N43"))) << "the card holds the article without the goods item";
    EXPECT_EQ(shown(*form), lines({1, 3}));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Карточка учета: артикул \"X100\" товар \"Сыр \"Российский\"\""));
    EXPECT_EQ(form->statusPanel()->text(),
              QStringLiteral("Начало:18 кг ,Конец:23 кг,Приход:10 кг,Расход:5 кг ,Уч.цена 60.00"));
    EXPECT_TRUE(visibleColumns(*form).contains(QStringLiteral("KOLCH_PRIH")));

    // A zero sum on the card is blank, on the lines it shows.
    db().exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_PREDM = 0 WHERE NUM_PREDMT = 1"));
    // The row was changed behind the form's back, so it has to read the lines again before the
    // cell can be judged.
    form->Reload();
    mrl::data::SqlDataSet *l = form->lines();
    // Minus one means not found. The row depends on the sort order and the column on the layout,
    // so both are searched for and checked before use.
    int row = -1, column = -1;
    for (int r = 0; r < l->rowCount(); ++r)
        if (l->rowView(r).value(QStringLiteral("RECNO")).toInt() == line(1))
            row = r;
    for (int c = 0; c < form->grid()->model()->columnCount(); ++c)
        if (form->grid()->fieldAt(c)->name() == QLatin1String("SUM_PREDM"))
            column = c;
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    EXPECT_TRUE(form->cellLook(row, column, false).blank);

    // Without accounting prices the status line has no price.
    form->close();
    form.reset();
    uchPrices = false;
    // Here the filter already holds the article when the tab is opened: N43 is on and values still
    // carries X100 from the first half.
    menu.SetChecked(QStringLiteral("N43"), true);
    values.ArticleExact = true;
    form = open();
    ASSERT_TRUE(form->switchTab(6));
    // The quantities are unchanged by the zeroed sum and still give 18 + 10 - 5 = 23. The price
    // part is dropped together with the comma before it.
    EXPECT_EQ(form->statusPanel()->text(), QStringLiteral("Начало:18 кг ,Конец:23 кг,Приход:10 кг,Расход:5 кг"));
    EXPECT_FALSE(visibleColumns(*form).contains(QStringLiteral("NADBAVKA")));
}

// Without the right to accounting prices a sum appears only where the line is known to be
// outgoing. That knowledge comes from the column VID_DOC, so the test runs with it hidden and then
// shown.
TEST_P(JournalWindowTest, WithoutAccountingPricesOnlyOutgoingMoneyShows)
{
    uchPrices = false;
    auto form = open();
    // The lambda holds the unique_ptr by reference and so works on the second form too. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto sumOf = [&](int no) {
        mrl::data::SqlDataSet *l = form->lines();
        EXPECT_TRUE(l->locate(QStringLiteral("RECNO"), line(no)));
        return l->fieldByName(QStringLiteral("SUM_PREDM")).displayText();
    };
    EXPECT_TRUE(sumOf(1).isEmpty()) << "without the operation kind no sum shows";
    // Layouts of the workstation live in its local table.
    QTemporaryDir folder;
    const QString clientFolder = std::exchange(Config().clientFolder, folder.path());
    // The destructor restores the folder and drops the local database even when an ASSERT ends the
    // test early. Being declared after folder, it runs before the directory is deleted.
    struct Back {
        QString folder;
        ~Back()
        {
            Config().clientFolder = folder;
            if (mrl::db::Database::contains(ClientLocalAlias))
                mrl::db::Database::find(ClientLocalAlias).remove();
        }
    } back{clientFolder};
    OpenLocalDatabase(Config().clientFolder, ClientLocalAlias);
    const TLocalTableMessageSink sink = SetLocalTableMessageSink([](int, const QString &) {});
    ASSERT_TRUE(CheckLocalTables(ClientLocalAlias, 2));
    SetLocalTableMessageSink(sink);
    // The user shows the operation kind; the next opening keeps the layout.
    form->lines()->findField(QStringLiteral("VID_DOC"))->setVisible(true);
    form->SaveSettings();
    form->close();
    form.reset();
    form = open();
    ASSERT_TRUE(form->lines()->findField(QStringLiteral("VID_DOC"))->isVisible());
    EXPECT_TRUE(sumOf(3).isEmpty()) << "incoming";
    EXPECT_TRUE(sumOf(6).isEmpty()) << "assembly";
    EXPECT_FALSE(sumOf(1).isEmpty()) << "outgoing";
    EXPECT_EQ(sumOf(1), form->lines()->fieldByName(QStringLiteral("SUM_PREDM")).formatPlain(500));
}

// The labels under the lines are compared with QueryJournalTotals() on four tabs, after the data
// has been made awkward on purpose.
TEST_P(JournalWindowTest, TotalsBelowTheLinesAreTheFiltersOwn)
{
    // Added up from the lines read, they are what the filter's own query
    // sums: a line whose goods row is gone is listed and summed, sums of
    // many decimals round to the same roubles.
    db().exec(QStringLiteral("DELETE FROM SCL_ARTC WHERE COD_ARTIC = 'X10'"));
    // Both right-hand sides read the row as it was before the update, so the paid part is a third
    // of the old sum, without the 0.495.
    db().exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_PREDM = SUM_PREDM + 0.495, SUM_OPL = SUM_PREDM / 3 WHERE TYPDOCM_PR <> 'П'"));
    auto form = open();
    EXPECT_EQ(shown(*form), lines({1, 2, 3, 4, 5, 6, 10, 11}));
    const auto labels = [&] {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << form->totalsLabel(i)->text();
        return out;
    };
    // The same period and filter go to both sides, so a difference can only come from how the
    // lines are added up. Tab 4 comes last, and its labels are the ones checked after the loop.
    for (int tab : {0, 1, 3, 4}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(form->switchTab(tab));
        EXPECT_EQ(labels(), JournalTotalsLabels(QueryJournalTotals(db(), journalInputs(), tab, TAccountedQuick::All), true));
    }
    // The sums before the change made 1500. Five lines with 0.495 added give 1502.475, a third of
    // 1500 is 500 paid, and 1502.475 - 500 = 1002.475 rounds to 1002.
    EXPECT_EQ(labels()[1], QStringLiteral("Ожидается 1002")) << "1502.475 of bills and outgoing lines, 500 of it paid";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(JournalWindowTest, FailedReopeningKeepsTheLinesAndShowsTheError)
{
    auto form = open();
    ASSERT_EQ(shown(*form).size(), 8);
    // Renaming the table makes the queries fail without losing a row, so the same form can be
    // reopened once the name is back.
    db().exec(QStringLiteral("ALTER TABLE SCL_MOVE RENAME TO SCL_MOVE_GONE"));
    EXPECT_FALSE(form->ReopenJournal(255));
    EXPECT_EQ(messages.size(), 2) << "the totals and the lines each say so";
    EXPECT_EQ(shown(*form).size(), 8) << "the previous lines stay";
    // The totals are emptied although the lines stay. Old figures under a failed reopening would
    // look like current ones.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(form->totalsLabel(i)->text().isEmpty()) << i;
    db().exec(QStringLiteral("ALTER TABLE SCL_MOVE_GONE RENAME TO SCL_MOVE"));
    // A failure must not leave the form stuck: the next reopening succeeds without a new form.
    EXPECT_TRUE(form->ReopenJournal(255));
}

// Runs each case through the same steps: add a line to the database, post a change notice,
// refresh, then see whether the form reloaded, showed its panel or ignored the change.
TEST_P(JournalWindowTest, ChangeNoticesOfEachTab)
{
    auto form = open();
    // A notice carries one kind bit together with the ten low bits. For an outgoing invoice that
    // makes 0x200000 | 0x3FF = 0x2003FF.
    const quint32 either = 0x3FF, in = 1u << 20, out = 1u << 21, bill = 1u << 22, assembly = 1u << 23;
    // Notices carry their period as day numbers in a double. This day lies inside the journal's
    // period; the last case uses one outside it.
    const double day = ToOleDate(QDate(2026, 12, 5));
    const struct {
        const char *what;
        int tab;
        quint32 kind;
        bool autoRefresh;
        // At most one of reloads and notice is set in a case. With both false the tab is expected
        // to ignore the change entirely.
        bool reloads;
        bool notice;
        double low, high;
    } cases[] = {
        {"incoming tab ignores an outgoing invoice", 2, out, true, false, false, day, day},
        {"outgoing tab reloads on one", 1, out, true, true, false, day, day},
        {"without automatic refresh a notice", 1, out, false, false, true, day, day},
        {"an assembly reloads the bills tab", 3, assembly, true, true, false, day, day},
        {"but not the incoming tab", 2, assembly, true, false, false, day, day},
        {"all takes a bill", 0, bill, true, true, false, day, day},
        {"the card takes an incoming invoice", 6, in, true, true, false, day, day},
        {"a change outside the period is ignored", 0, out, true, false, false, ToOleDate(QDate(2027, 2, 1)),
         ToOleDate(QDate(2027, 2, 1))},
    };
    int added = 0;
    values.Article = QStringLiteral("X100");
    values.ArticleExact = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The article was filled in once above and takes effect only while N43 is on, which is
        // wanted for the card alone.
        menu.SetChecked(QStringLiteral("N43"), c.tab == 6);
        if (form->currentTab() != c.tab) {
            ASSERT_TRUE(form->switchTab(c.tab));
        }
        // Counted before the insert: a reload then shows as exactly one line more, and a form that
        // did not read again keeps the old count.
        const int before = form->lines()->recordCount();
        // A new line that fits every tab's filter, as another workstation saves it.
        ++added;
        // The new row copies its document from a line that belongs to the tab: 3 for the incoming
        // tab and the card, 5 for the bills, 1 otherwise. Its number is 100 + added, so the first
        // case writes 101 and no two cases collide.
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                 " KOLC_PREDM, SUM_PREDM, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                                 " SELECT UNICUM_NUM, :no, 'X100', ID_SCLAD, TYPDOCM_PR, DATE_PREDM, 1, 1, :t, :f, :f, :f, :f, :f"
                                 " FROM SCL_MOVE WHERE NUM_PREDMT = :from"),
                  {{"no", 100 + added}, {"t", true}, {"f", false},
                   {"from", c.tab == 2 || c.tab == 6 ? 3 : c.tab == 3 ? 5 : 1}});
        ProgramSettings().common.Change_Auto = c.autoRefresh;
        MergePendingChange(18, 0, c.kind | either, c.low, c.high);
        // The refresh uses up the notice even when the tab ignores it or merely shows the panel.
        // Otherwise the leftover would be merged into the next case.
        form->RefreshChanges();
        EXPECT_FALSE(IsChangePending(18));
        EXPECT_EQ(form->lines()->recordCount(), before + (c.reloads ? 1 : 0));
        EXPECT_EQ(form->changePanel()->isVisibleTo(form.get()), c.notice);
        if (c.notice) {
            EXPECT_EQ(form->changePanel()->text(), QStringLiteral("Были изменения в таблице, обновление Alt+F10"));
        }
        form->Reload(); // the next case starts from what the database holds
    }
}

TEST_P(JournalWindowTest, CellColoursOfMarkedLines)
{
    db().exec(QStringLiteral("UPDATE SCL_MOVE SET OTMETKA = :t WHERE NUM_PREDMT = 3"), {{"t", true}});
    auto form = open();
    mrl::data::SqlDataSet *l = form->lines();
    int row = -1;
    for (int r = 0; r < l->rowCount(); ++r)
        if (l->rowView(r).value(QStringLiteral("RECNO")).toInt() == line(3))
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(form->cellLook(row, 0, false).background, JournalAqua);
    EXPECT_EQ(form->cellLook(row, 0, false).text, JournalMaroon);
    EXPECT_EQ(form->cellLook(row, 0, true).text, JournalAqua);
    // No reload is needed between these checks: cellLook() reads the setting each time it is
    // called.
    ProgramSettings().common.pokazotmet = false;
    EXPECT_EQ(form->cellLook(row, 0, false).background, JournalWhite);
    // TearDown does not restore this setting, so the test does it before going on.
    ProgramSettings().common.pokazotmet = true;
    form->grid()->grab(); // the delegate paints every kind of cell without fault
}

MAREL_DB_ENGINES(JournalWindowTest);

// "Поиск" and the main window's search items over the journal's lines.
class JournalSearchTest : public JournalWindowTest {
protected:
    void SetUp() override
    {
        JournalWindowTest::SetUp();
        if (IsSkipped())
            return;
        // The path is remembered before the temporary folder takes its place, and TearDown puts it
        // back.
        m_folder = Config().clientFolder;
        Config().clientFolder = m_dir.path();
        // The searches and the menu commands are registered before a test calls
        // RunMenuOperation().
        RegisterRegisterSearches();
        RegisterSearchCommands();
    }
    void TearDown() override
    {
        // The runner set by a test refers to its local variables, so it is dropped once the test
        // body is over.
        SetModalRunner({});
        Config().clientFolder = m_folder;
        JournalWindowTest::TearDown();
    }

    // The directory is deleted with the fixture, after TearDown, when the configuration no longer
    // points to it.
    QTemporaryDir m_dir;
    QString m_folder;
};

// First the journal makes itself the search target, then menu items search its lines through the
// search dialog. A hit must be the first matching line; a miss must leave the current row alone.
TEST_P(JournalSearchTest, TheSearchItemsWalkTheJournalsLines)
{
    auto form = open();
    mrl::data::SqlDataSet *lines = form->lines();
    ASSERT_GT(lines->rowCount(), 2);

    // "Поиск" leaves the journal as the target of the main window's items.
    SearchTarget() = stDocRegister;
    form->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    EXPECT_EQ(SearchTarget(), int(stJournal));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const struct {
        const char *item, *typed;
        bool found;
    } cases[] = {
        {"MenuItem3", "y1", true},
        {"MenuItem3", "нет такого", false},
        {"MenuItem2", "4", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // Each search starts from the first row, which makes the expected position independent of
        // the case before.
        lines->setCurrentRow(0);
        QString outcome;
        // Stands in for running the dialog: types the text, presses OK and reads the title of the
        // result box before the dialog goes away. For a dialog of another type outcome stays empty
        // and the check below fails.
        SetModalRunner([&](QDialog &dialog) {
            auto *search = qobject_cast<TSearching *>(&dialog);
            if (!search)
                return int(QDialog::Rejected);
            search->edit()->setText(QString::fromUtf8(c.typed));
            search->OKBtnClick();
            outcome = search->foundBox()->title();
            return int(QDialog::Rejected);
        });
        RunMenuOperation(QString::fromLatin1(c.item), {});
        EXPECT_EQ(outcome, c.found ? QStringLiteral("Найдено") : QStringLiteral("Не найдено"));
        if (!c.found) {
            EXPECT_EQ(lines->currentRow(), 0);
            continue;
        }
        // Wrapping the name in QByteArray makes == compare the characters; two plain char pointers
        // would be compared by address.
        const QString field = QString::fromLatin1(QByteArray(c.item) == "MenuItem3" ? "NAME_PREDM" : "NUMDOCM_PR");
        // A match is a beginning of the field, whatever the case of the typed text: "y1" becomes
        // "Y1" and is compared with the first two characters.
        const QString wanted = QString::fromUtf8(c.typed).toUpper();
        EXPECT_EQ(lines->fieldByName(field).asString().left(wanted.size()), wanted);
        // The first such line: none before it matches.
        for (int r = 0; r < lines->currentRow(); ++r)
            EXPECT_NE(lines->rowView(r).value(field).toString().toUpper().left(wanted.size()), wanted);
    }
}

// One menu of the main window serves several windows. A register hides the article item for as
// long as the menu is open, and the journal must find it there again.
TEST_P(JournalSearchTest, TheRegistersPopUpTheMainSearchMenuWithoutTheArticleItem)
{
    TForm512 main;
    QMenu *menu = main.menu(QStringLiteral("PopupMenuSearch"));
    QAction *article = main.menuItem(QStringLiteral("MenuItem3"));
    ASSERT_TRUE(menu && article);
    for (int target : {int(stDocRegister), int(stPayRegister)}) {
        SCOPED_TRACE(target);
        // The last argument is what leaves the article item out. The target is set by the same
        // call, so a chosen item searches the register that opened the menu.
        PopupSearchMenu(target, QPoint(10, 10), false);
        EXPECT_EQ(SearchTarget(), target);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_FALSE(article->isVisible());
        menu->hide();
        // The item is shared, so hiding it has to end with the menu; otherwise the journal's
        // search below would lack it.
        EXPECT_TRUE(article->isVisible()) << "back once the menu is closed";
    }
    // The journal searches articles too.
    auto form = open();
    // The button opens the same menu object as the two registers did, this time with the article
    // item in place.
    form->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    EXPECT_EQ(SearchTarget(), int(stJournal));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(article->isVisible());
    menu->hide();
}

MAREL_DB_ENGINES(JournalSearchTest);

} // namespace
