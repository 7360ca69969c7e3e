// The register window offscreen: the list, totals and lines of a page, the
// tab rights (live and archive), a reopen that fails, and the change notices
// of other workstations.

#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/registers/model/RegisterSettings.h"
#include "tvrx_cs/dialogs/PaymentSideDialogs.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/tests/TemplateRows.h"
#include "tvrx_cs/dialogs/Searching.h"
#include "tvrx_cs/registers/RegisterSearch.h"
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/MailSlot.h"
#include "client/MailSlotThread.h"
#include "client/ModuleServices.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "platform/db/Db.h"
#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"
#include "testing/RecordingAccountingEntries.h"

#include "tvrx_cs/registers/CorrHeadDialog.h"
#include "tvrx_cs/registers/DopRashWindow.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QItemSelectionModel>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QThread>
#include <QUdpSocket>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include "platform/data/DataSetModel.h"
#include "platform/ui/DataGrid.h"

using namespace tvrx;

namespace {

// Common ground of the register tests. The window is built over the test's own database, its
// filter comes from `menu` and `values`, and its messages are collected instead of shown.
// Process-wide state that a test may change, such as the sort order and Change_Auto, is put back
// by SetUp or TearDown, because the next test runs in the same process.
class DocRegisterWindowTest : public tvrx::testing::RegisterDbTest {
protected:
    void SetUp() override
    {
        RegisterDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to ask
        // before it goes on.
        if (IsSkipped())
            return;
        // The register covers 1 to 10 December 2026. Dates used by the tests, such as 5 December
        // for the inserted document 40, lie inside it on purpose.
        values.DateFrom = QDate(2026, 12, 1);
        values.DateTo = QDate(2026, 12, 10);
        // The switches of the filter menu start at "either state".
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        // Every message is answered with Ok and kept, so a test can compare the exact texts or
        // require that there were none.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({}); // the session's own pending-change table
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName()); // no settings of another test

        // The sort order outlives a window, so one left by an earlier test would change the row
        // order here.
        DocRegisterState().RegisterSortOrder = 0;
    }
    void TearDown() override
    {
        // The responder writes into this fixture's list and must not outlive it.
        SetMessageResponder({});
        ReleaseModuleServices();
        // Some tests switch the automatic refresh off in the shared program settings; the
        // following tests count on it being on.
        ProgramSettings().common.Change_Auto = true;
        CompanyDbTest::TearDown();
    }

    // A register over the test's database with the rights Denied taken away.
    std::unique_ptr<TForm100> open(QStringList denied = {})
    {
        // The form gets a function, not a finished filter, so a later reopen can pick up the menu,
        // the period and the template filter as they are at that moment.
        auto inputs = [this] {
            TDocFilterInputs in = warehouseFilter(menu, values);
            in.templateCondition = TemplateFilter().condition;
            return in;
        };
        // `denied` is copied into the rights check because the form lives on after this function
        // returns. A right counts as granted unless it is named, so an empty list means full
        // rights.
        auto form = std::make_unique<TForm100>(db(), inputs,
                                               [denied](const QString &r) { return !denied.contains(r); });
        form->show();
        // One pass of the event loop handles what showing the form has posted before the test
        // looks at it.
        QApplication::processEvents();
        return form;
    }

    // Gives the document numbers sorted, so that tests of the filter do not depend on the row
    // order. Duplicates are kept: a document listed twice appears twice.
    static QList<int> listed(TForm100 &form)
    {
        QList<int> ids;
        for (int r = 0; r < form.list()->model()->rowCount(); ++r)
            ids << idAt(form, r);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Reads the number from the data set by row and field slot, not from a grid cell, so it works
    // whether or not the number column is shown. It relies on grid rows and data set rows having
    // the same index.
    static int idAt(TForm100 &form, int row)
    {
        mrl::data::DataSet &ds = form.listData();
        return ds.rowValue(row, ds.fieldByName(QStringLiteral("UNICUM_NUM")).slot()).toInt();
    }
    // The grid column of a list field; -1 when it is hidden.
    static int columnOf(TForm100 &form, const char *field)
    {
        // The position depends on which fields are visible at the moment, so it is looked up again
        // for each use and not kept across a change of columns.
        return form.list()->dataModel()->columnOf(form.listData().findField(QLatin1String(field)));
    }
    // The texts of a grid column, top to bottom.
    static QStringList texts(const QAbstractItemModel *m, int column)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        return out;
    }

    // Runs the event loop until Done answers true; false after five seconds.
    static bool WaitFor(const std::function<bool()> &done)
    {
        // The condition is tested before the clock and before events are run, so one that already
        // holds returns true at once. Otherwise each round handles events for up to 10 ms until
        // the five seconds are over.
        const QDeadlineTimer deadline(5000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // The filter function of an open form reads `menu` and `values` by reference. The tests hold
    // the form in a local variable, so it is gone before these members are.
    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
};

// Goes through one window's life: the full list with its totals line, a switch that shows a line
// panel, the settings carried over to a second window, and a change to a page with a single
// document.
TEST_P(DocRegisterWindowTest, PagesListTheirDocumentsWithTotalsAndLines)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Реестр всех накладных и счетов"));
    EXPECT_EQ(listed(*form), QList<int>({1, 2, 4, 5, 6, 7, 8, 12, 13, 14, 17, 18, 19, 20}));
    EXPECT_EQ(form->totalsPanel()->text(),
              QStringLiteral("ВСЕГО Документов: 14, Факт.сумма: Приход 11400.00, Расход 3200.00"));
    // isVisibleTo asks whether the panel would be seen when the form is, so the result does not
    // depend on the form really being on screen.
    EXPECT_FALSE(form->linePanel(0)->isVisibleTo(form.get()));
    form->menuItem(QStringLiteral("NITOGNALPR"))->trigger();
    EXPECT_TRUE(form->linePanel(0)->isVisibleTo(form.get()));
    EXPECT_EQ(form->linePanel(0)->text(), QStringLiteral("Налог с продаж: отсутствует"));
    // The next window opens with the switch as this one left it, on the tab it was left on.
    form->tabs()->setCurrentIndex(4);
    // The settings are written out and the first window destroyed before the second is opened, so
    // tab 4 and the shown panel can only come from storage.
    form->SaveSettings();
    form.reset();
    auto again = open();
    EXPECT_EQ(again->tabs()->currentIndex(), 4);
    EXPECT_TRUE(again->linePanel(0)->isVisibleTo(again.get()));
    // Panel 1 was never switched on; it shows that the stored switch belongs to one panel and not
    // to the whole group.
    EXPECT_FALSE(again->linePanel(1)->isVisibleTo(again.get()));
    again->tabs()->setCurrentIndex(0);
    // From here on `form` is the second window, and the first pointer is not used any more.
    form = std::move(again);
    // The cursor goes to the last of the 14 rows before the page changes to one with a single
    // document. The old row number does not exist there, yet the lines pane must end up showing
    // the line of document 12.
    form->list()->setCurrentIndex(form->list()->model()->index(form->list()->model()->rowCount() - 1, 0));
    form->tabs()->setCurrentIndex(4);
    EXPECT_EQ(listed(*form), QList<int>({12}));
    EXPECT_EQ(form->linesPane()->model()->rowCount(), 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Реестр накладных сборки(приходно-расходных)"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Works the archive button first, whose caption names the place a click leads to, and then meets
// the two missing rights: the form menu is refused, while closing brings a message but still
// succeeds.
TEST_P(DocRegisterWindowTest, ArchiveButtonFormMenuAndClosingWithoutTheRight)
{
    auto form = open({QStringLiteral("ZAKRYTFORM"), QStringLiteral("NOTZAKRREESTR")});
    QToolButton *button = form->archiveButton();
    EXPECT_EQ(button->text(), QStringLiteral("Архив"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Выбор реестра архивных накладных"));
    EXPECT_EQ(form->archiveBox()->text(), QStringLiteral("Архивные накладные и счета"));
    button->click();
    EXPECT_TRUE(form->archiveMode());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Реестр всех накладных и счетов(архивных)"));
    EXPECT_EQ(button->text(), QStringLiteral("Наклад"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Возврат к реестру обычных накладных от архивных"));
    // The second click leads back to the live documents, so the captions of page 2 below are those
    // of its live state.
    button->click();
    // The same button and check box are worded anew for each page: on page 2 they speak of bills
    // for received goods.
    form->tabs()->setCurrentIndex(2);
    EXPECT_EQ(button->text(), QStringLiteral("Получен"));
    EXPECT_EQ(form->archiveBox()->text(), QStringLiteral("Счета по полученным товарам"));
    // Nothing may have been reported so far, so that the next comparison sees the refusal of the
    // menu item alone.
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    form->menuItem(QStringLiteral("N14"))->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Вам не разрешается доступ к данной функции программы!")});
    EXPECT_FALSE(form->settingsMenu()->isVisible());
    // Cleared so that the text brought up by closing can be compared on its own.
    messages.clear();
    EXPECT_TRUE(form->close()) << "the window closes all the same";
    EXPECT_EQ(messages, QStringList{QStringLiteral("Для открытия другого окна нет необходимости закрывать это, работа "
                                                   "при этом замедляется, поэтому Вам не разрешается закрывать это окно!")});
}

// The counterpart with full rights: the menu opens, closing brings no message, and a switch
// changed in the menu is found again in the stored view.
TEST_P(DocRegisterWindowTest, TheFormMenuOpensWithItsRight)
{
    auto form = open();
    form->menuItem(QStringLiteral("N14"))->trigger();
    EXPECT_TRUE(form->settingsMenu()->isVisible());
    // The menu is hidden by hand because a popup left open could take the input meant for the
    // window.
    form->settingsMenu()->hide();
    QAction *keep = form->menuItem(QStringLiteral("N20"));
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->text(), QStringLiteral("Изменять высоту реестра (содержания)"));
    keep->trigger();
    form->SaveSettings();
    // Reads the view back from storage and not from the window, which proves that SaveSettings
    // wrote the switch.
    EXPECT_TRUE(LoadRegisterView().linesKeepHeight);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The settings menu is made when first asked for: the stored switches rule
// the panes before it exists, its items show them once made, and what the
// items change is saved.
TEST_P(DocRegisterWindowTest, StoredSwitchesBeforeAndAfterTheSettingsMenuIsMade)
{
    // Fields not set here keep the defaults of TRegisterView. They are compared too, so a switch
    // that gets lost on the way shows up whichever one it is.
    TRegisterView stored;
    stored.lines = false;
    stored.retailTotals = true;
    stored.keepSizes = false;
    stored.missingControl = false;
    stored.unpaidDates = true;
    stored.note = true;
    stored.allPayments = true;
    stored.seeArchive = 2;
    SaveRegisterView(stored);
    auto form = open();
    // Finds a pane by its object name. A misspelt name gives a null pointer and ends the test in a
    // crash, not in a failed check.
    const auto shown = [&form](const char *name) {
        return form->findChild<QWidget *>(QLatin1String(name))->isVisibleTo(form.get());
    };
    EXPECT_FALSE(shown("GroupBox2"));
    EXPECT_TRUE(shown("PanelRozn"));
    EXPECT_TRUE(shown("DBPrimech"));
    // No menu item has been asked for yet, so this save has to write back the stored values. Were
    // it to read switches from items that do not exist, the stored view would be overwritten.
    form->SaveSettings();
    // Puts the ten switches into one list so that a single comparison covers them; `seeArchive` is
    // a number and is checked apart.
    const auto switches = [](const TRegisterView &v) {
        return QList<bool>{v.lines,       v.actualTotals, v.retailTotals, v.keepSizes,  v.missingControl,
                           v.unpaidDates, v.note,         v.allPayments,  v.payments,   v.linesKeepHeight};
    };
    EXPECT_EQ(switches(LoadRegisterView()), switches(stored));
    EXPECT_EQ(LoadRegisterView().seeArchive, 2);

    // The expected check marks follow from the stored view: `lines` false leaves N19 off, and
    // `seeArchive` 2 checks NVtorSeeArchiv and neither of its two neighbours.
    const struct {
        const char *item;
        bool checked;
    } items[] = {{"N19", false},       {"NITOG", true},        {"NROZN", true},          {"NSaverazmer", false},
                 {"NContrSrok", false}, {"NNeOPL", true},       {"ndopinf_po", true},     {"NplatAll", true},
                 {"NPlatDoc", false},   {"NAllSeeArchiv", false}, {"NVtorSeeArchiv", true}, {"NUdalSeeArchiv", false}};
    for (const auto &i : items)
        EXPECT_EQ(form->menuItem(QLatin1String(i.item))->isChecked(), i.checked) << i.item;
    form->menuItem(QStringLiteral("NROZN"))->trigger();
    EXPECT_FALSE(shown("PanelRozn"));
    // The three archive items form one choice: taking NUdalSeeArchiv takes the mark off
    // NVtorSeeArchiv, and the stored number goes from 2 to 1.
    form->menuItem(QStringLiteral("NUdalSeeArchiv"))->trigger();
    EXPECT_FALSE(form->menuItem(QStringLiteral("NVtorSeeArchiv"))->isChecked());
    form->SaveSettings();
    EXPECT_FALSE(LoadRegisterView().retailTotals);
    EXPECT_EQ(LoadRegisterView().seeArchive, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // Without the totals right the totals items are off and hidden, without
    // the prices right the accounting totals cannot be chosen.
    form.reset();
    // NITOG was checked in the window just closed, so finding it off here is the work of the
    // missing right and not of the stored switch.
    form = open({QStringLiteral("Reestr_show_itog"), QStringLiteral("ShowUchPrices")});
    EXPECT_FALSE(shown("PanelStatus"));
    for (const char *item : {"NITOG", "NROZN", "NVolume"}) {
        EXPECT_FALSE(form->menuItem(QLatin1String(item))->isChecked()) << item;
        EXPECT_FALSE(form->menuItem(QLatin1String(item))->isVisible()) << item;
    }
    EXPECT_FALSE(form->menuItem(QStringLiteral("NUCHET"))->isEnabled());
    // An item that does not depend on either right stays visible, so the hiding is not a matter of
    // the whole menu.
    EXPECT_TRUE(form->menuItem(QStringLiteral("N19"))->isVisible());
}

// Two kinds of refusal: inside an open window the control jumps back and the window stays usable,
// whereas a refusal at the very first show leaves no window at all.
TEST_P(DocRegisterWindowTest, RefusedTabsStayClosed)
{
    {
        auto form = open({QStringLiteral("NARCPRIHNAKL")});
        auto *archive = form->findChild<QCheckBox *>(QStringLiteral("N6"));
        // The mark is set by the program and must be gone again right after the call, since the
        // form undoes it while handling the change.
        archive->setChecked(true); // the archive of all kinds needs every archive right
        EXPECT_FALSE(archive->isChecked());
        form->tabs()->setCurrentIndex(2);
        // Archived bills go with the bills' right, not with that of incoming invoices.
        archive->setChecked(true);
        EXPECT_TRUE(archive->isChecked());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Реестр счетов по полученным товарам"));
        // The window is still in archive mode, so page 3 needs the right that was denied. The tab
        // bar has already moved when the form hears of it and has to be put back to page 2.
        form->tabs()->setCurrentIndex(3);
        EXPECT_EQ(form->tabs()->currentIndex(), 2);
        // One message for the archive of all kinds and one for page 3; the permitted archive of
        // bills in between added none.
        EXPECT_EQ(messages, QStringList(2, QStringLiteral("Этот реестр Вам недоступен")));
    }
    // Refused at the first show: the window closes.
    messages.clear();
    auto form = open({QStringLiteral("N22")});
    // Another pass of the event loop lets the closing begun during the first show finish.
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Этот реестр Вам недоступен")});
}

// A page or sort change that cannot load its list has to be undone in three places: the control,
// the shared state and the rows.
TEST_P(DocRegisterWindowTest, AFailedReopenKeepsTheTabAndTheSort)
{
    auto form = open();
    // A sort that succeeds comes first, so the place to fall back to is 1 and can be told from the
    // initial 0.
    form->sortBox()->setCurrentIndex(1);
    ASSERT_TRUE(messages.isEmpty());
    // A contract filter while the contract table is missing fails on opening.
    db().exec("DROP TABLE CRM_DOGOVOR_SCLDOC");
    // The quick filter by contract number makes the next query read the table that has just been
    // dropped.
    DocRegisterState().quick.OtbDgNumberText = QStringLiteral("7");
    form->tabs()->setCurrentIndex(1);
    EXPECT_EQ(form->tabs()->currentIndex(), 0);
    form->sortBox()->setCurrentIndex(2);
    EXPECT_EQ(form->sortBox()->currentIndex(), 1);
    EXPECT_EQ(DocRegisterState().RegisterSortOrder, 1);
    // One message for the tab and one for the sort. Putting a control back must not start another
    // reopen, which would fail as well and add a third.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(listed(*form).size(), 14) << "the previous list stays";
    // With the contract filter gone the query no longer needs the dropped table, so the same
    // window can load again. It also clears shared state that would otherwise reach the next test.
    ResetRegisterQuickFilters();
    EXPECT_TRUE(form->ReopenRegister());
}

// Feeds pending changes in by hand and checks the three outcomes of RefreshChanges: a notice when
// automatic refresh is off, silence when the change does not concern the page, and a reloaded list
// when it does.
TEST_P(DocRegisterWindowTest, ChangesOfOtherWorkstations)
{
    auto form = open();
    // The shift binds tighter than the bitwise or, so this is 0x200000 | 0x3FF = 0x2003FF: the bit
    // for outgoing invoices plus the ten low state bits.
    const quint32 outgoing = 1u << 21 | 0x3FF; // either state of every pair
    // Both ends are the same day, given as an OLE date, which counts days from 30 December 1899: 5
    // December 2026 is 46361. The day lies in the register's period.
    const double low = ToOleDate(QDate(2026, 12, 5)), high = low;
    // Inserted after the window has loaded, so document 40 can appear in the list only through a
    // reload.
    insertDocument({40, 40, "", tvrx::testing::at(12, 5), "Р", "AAA", 1, true, false, false, false, "Y1", {1}});

    ProgramSettings().common.Change_Auto = false;
    MergePendingChange(19, 0, outgoing, low, high);
    ASSERT_TRUE(IsChangePending(19));
    form->RefreshChanges();
    // The change is used up even though the list was not reloaded; from here on the panel is what
    // reminds the user.
    EXPECT_FALSE(IsChangePending(19));
    EXPECT_TRUE(form->changePanel()->isVisibleTo(form.get()));
    EXPECT_EQ(form->changePanel()->text(), QStringLiteral("Были изменения в реестре, обновление Alt+F10"));
    EXPECT_FALSE(listed(*form).contains(40));

    ProgramSettings().common.Change_Auto = true;
    form->tabs()->setCurrentIndex(3);
    // The first call has removed the pending entry, so each further step has to merge the change
    // again.
    MergePendingChange(19, 0, outgoing, low, high);
    form->RefreshChanges();
    EXPECT_FALSE(form->changePanel()->isVisibleTo(form.get())) << "incoming invoices ignore outgoing ones";
    EXPECT_FALSE(IsChangePending(19));

    form->tabs()->setCurrentIndex(0);
    MergePendingChange(19, 0, outgoing, low, high);
    form->RefreshChanges();
    EXPECT_TRUE(listed(*form).contains(40));
}

// Walks through the additional filters of the menu, switching each one on and off in turn, with
// the full list of 14 as the state to return to.
TEST_P(DocRegisterWindowTest, AdditionalFiltersOfTheSettingsMenu)
{
    auto form = open();
    QStringList answers;
    // Stands in for the input box: hands out the prepared answers one by one, and returns false,
    // as a cancel would, once they are used up.
    SetInputResponder([&answers](const QString &, const QString &, QString &value) {
        if (answers.isEmpty())
            return false;
        value = answers.takeFirst();
        return true;
    });
    // The item is a switch: the first call hides document 19, the second brings it back.
    form->menuItem(QStringLiteral("NPLAT_0"))->trigger();
    EXPECT_FALSE(listed(*form).contains(19)) << "zero-numbered documents hidden";
    form->menuItem(QStringLiteral("NPLAT_0"))->trigger();
    EXPECT_TRUE(listed(*form).contains(19));

    form->menuItem(QStringLiteral("NUCH"))->trigger();
    ASSERT_TRUE(form->accountedStrip()->isVisibleTo(form.get()));
    // The strip holds all, accounted and not accounted, in that order, so index 2 leaves the
    // documents not accounted for. The strip goes back to 0 below because its filter would
    // otherwise combine with the contract filter.
    form->accountedStrip()->setCurrentIndex(2);
    EXPECT_EQ(listed(*form), QList<int>{13});
    form->accountedStrip()->setCurrentIndex(0);

    // A contract number that is no integer: the conversion error, nothing changes.
    createContractLinks();
    // The text before the slash is the contract number, the text after it the additional number.
    // Document 18 is linked to a contract numbered 7 too, so it is the second part that narrows
    // the list to 17.
    answers = {QStringLiteral("7/Б")};
    form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->trigger();
    EXPECT_EQ(listed(*form), QList<int>{17});
    answers = {QStringLiteral("семь")};
    // The filter in force has to survive a bad entry: the text "7/Б" and the check mark both stay.
    form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("\"семь\" не является целым числом")});
    EXPECT_EQ(DocRegisterState().quick.OtbDgNumberText, QStringLiteral("7/Б"));
    EXPECT_TRUE(form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->isChecked());
    // An empty answer is not an error but the way to end this filter.
    answers = {QString()};
    form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->trigger();
    EXPECT_FALSE(form->menuItem(QStringLiteral("NCRM_DG_NUMBER"))->isChecked());
    EXPECT_EQ(listed(*form).size(), 14);
    // The responder refers to the local `answers`, which is destroyed when the test ends.
    SetInputResponder({});
}

// Checks that one menu item adds two computed columns to the right of the list and takes them away
// again, leaving the column count as it was.
TEST_P(DocRegisterWindowTest, QueryBackedColumnsWhileShown)
{
    // Chosen for easy figures: with an accounting sum of 50, a sum of 80 and no tax, the first new
    // column shows 50.00 and the second 80 - 50 = 30.00.
    db().exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_UCHET = 50, SUM_PREDM = 80, NALOGMONEY = 0 WHERE UNICUM_NUM = 2"));
    auto form = open();
    const QAbstractItemModel *m = form->list()->model();
    const int plain = m->columnCount();
    form->menuItem(QStringLiteral("NColUchet"))->trigger();
    // The new columns come after the existing ones, so their indexes are `plain` and `plain + 1`.
    ASSERT_EQ(m->columnCount(), plain + 2);
    EXPECT_EQ(m->headerData(plain, Qt::Horizontal).toString(), QStringLiteral("Уч.сумма док."));
    // Starts at -1 so that a missing document 2 stops the test at the assertion before the value
    // is used as a row index.
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (idAt(*form, r) == 2)
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(m->index(row, plain).data().toString(), QStringLiteral("50.00"));
    EXPECT_EQ(m->index(row, plain + 1).data().toString(), QStringLiteral("30.00"));
    form->menuItem(QStringLiteral("NColUchet"))->trigger();
    EXPECT_EQ(m->columnCount(), plain);
}

// Covers what is hidden without the right to purchase prices, the ordering by a clicked header,
// and, on the model alone, which column names are accepted for ordering.
TEST_P(DocRegisterWindowTest, OrderByAColumnAndHiddenPurchaseSums)
{
    auto form = open({QStringLiteral("ShowUchPrices")});
    auto column = [&form](const char *field) { return texts(form->list()->model(), columnOf(*form, field)); };
    const QStringList sums = column("SUM_POR");
    const QStringList kinds = column("TYPE_DOC");
    for (int r = 0; r < kinds.size(); ++r) {
        const bool purchase = kinds[r] == QStringLiteral("П") || kinds[r] == QStringLiteral("Б");
        // Compares in both directions: sums of the kinds П and Б must be blank, and sums of the
        // other kinds must not be, so hiding too much fails as well.
        EXPECT_EQ(sums[r].isEmpty(), purchase) << kinds[r].toStdString();
    }
    const int orgColumn = columnOf(*form, "ORGANIZNKL");
    form->list()->horizontalHeader()->sectionClicked(orgColumn);
    // The first click on a header orders ascending, the second reverses it, hence the names
    // starting with Р before those starting with А.
    form->list()->horizontalHeader()->sectionClicked(orgColumn);
    const QStringList orgs = column("ORGANIZNKL");
    EXPECT_EQ(orgs.first(), QStringLiteral("Ромашка-Трейд"));
    EXPECT_EQ(orgs.last(), QStringLiteral("Альфа"));

    // Uses the model directly because SetOrderColumn returns a result that the window does not
    // pass on.
    TDocRegisterModel model(db(), [this] {
        TDocFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
        return in;
    });
    // Only the name of a known column is accepted. A text that merely begins with one is refused
    // as a whole and never becomes part of the statement.
    EXPECT_FALSE(model.SetOrderColumn(QStringLiteral("SUM_POR; DROP TABLE SCL_NAKL")));
    // The name is matched without regard to case.
    EXPECT_TRUE(model.SetOrderColumn(QStringLiteral("sum_por"), true));
    ASSERT_TRUE(model.Reopen(0, false));
    // These inputs ask for all warehouses, so the list can start with document 21, which is not
    // among the 14 of the window.
    EXPECT_EQ(model.rows().first().id, 21);
}

// The totals that come with the list must equal those counted separately, also when a joined
// column repeats a document. Each case reopens the model with other columns or another page and
// compares the two.
TEST_P(DocRegisterWindowTest, TotalsCountEachListedDocumentOnceWhateverColumnsAreShown)
{
    // Retail sums on some documents and a missing sum on one, which counts as nothing.
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET SUM_ROZN = UNICUM_NUM * 10.25 WHERE UNICUM_NUM IN (1, 2, 12, 14)"));
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET SUM_POR = NULL WHERE UNICUM_NUM = 5"));
    // A second contract link of document 17: with the contract column shown it is listed twice.
    createContractLinks();
    // Copies the date and the author from document 17 itself, so the statement needs no further
    // values. The list then has 14 + 1 = 15 rows, while the count of documents has to stay 14.
    db().exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_SCLDOC SELECT 5, 1, CREATEDATE, FAMILY, 9, 'В' FROM SCL_NAKL"
                             " WHERE UNICUM_NUM = 17"));
    TDocRegisterModel model(db(), [this] { return warehouseFilter(menu, values); });
    const struct {
        int page;
        QStringList shown;
        // -1 stands for a page whose row count is not checked; its totals are compared all the
        // same.
        int listed; // rows of the list
    } cases[] = {
        {0, {}, 14},
        {0, {QStringLiteral("SUM_ROZN"), QStringLiteral("BUHSCHETPL")}, 14},
        {0, {QStringLiteral("DS_DG_NUMBER")}, 15},
        {1, {}, -1},
        {3, {QStringLiteral("NLG_REG")}, -1},
        {4, {}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.page << " " << c.shown.join(QLatin1Char(',')).toStdString());
        model.SetShownColumns(c.shown);
        ASSERT_TRUE(model.Reopen(c.page, false)) << model.lastError().toStdString();
        if (c.listed >= 0)
            EXPECT_EQ(model.rows().size(), c.listed);
        // The separate count runs over the model's own source, so both figures describe the same
        // filter and differ only in the way they are reached.
        const TKindTotals own = ComputeKindTotals(db(), model.totalsSource());
        const TKindTotals &t = model.kindTotals();
        EXPECT_EQ(t.count, own.count);
        EXPECT_DOUBLE_EQ(t.incomeSum, own.incomeSum);
        EXPECT_DOUBLE_EQ(t.expenseSum, own.expenseSum);
        EXPECT_DOUBLE_EQ(t.incomeRetail, own.incomeRetail);
        EXPECT_DOUBLE_EQ(t.expenseRetail, own.expenseRetail);
        EXPECT_EQ(model.actualTotals(), ActualTotalsText(own));
    }
    model.SetShownColumns({});
    ASSERT_TRUE(model.Reopen(0, false));
    // The income is 11400 less the 500 of document 5, whose sum is now null, and the document
    // itself still counts among the 14.
    EXPECT_EQ(model.actualTotals(), QStringLiteral("ВСЕГО Документов: 14, Факт.сумма: Приход 10900.00, Расход 3200.00"));
    // Income is money coming in, so it belongs to the documents that sell: 10.25 + 143.50 = 153.75
    // for 1 and 14. Documents 2 and 12 make the expense: 20.50 + 123.00 = 143.50.
    EXPECT_EQ(RetailTotalsText(model.kindTotals(), false),
              QStringLiteral("ВСЕГО Документов: 14, Розн.сумма: Приход 153.75, Расход 143.50"));
}

// Layouts kept in the company database under the register's own names.
class DocRegisterLayoutTest : public DocRegisterWindowTest {
protected:
    void SetUp() override
    {
        DocRegisterWindowTest::SetUp();
        if (IsSkipped())
            return;
        // The layouts are read and written through the connection pool, so it has to exist before
        // a window is opened.
        InitDatabasePool(2, db());
        m_folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + QStringLiteral("/client-register");
        QDir().mkpath(m_folder);
        Config().clientFolder = m_folder;
        // Written after the base SetUp, which deletes the workstation's ini file and would take
        // this setting with it. It makes the layouts go to the database table, where layoutNames
        // looks for them.
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
    }
    void TearDown() override
    {
        // The pool goes first, while the database it was set up over still exists.
        FreeDatabasePool();
        QDir(m_folder).removeRecursively();
        DocRegisterWindowTest::TearDown();
    }
    // Lists the names under which layouts are stored, each once, since a layout takes one row per
    // column. The trim drops the padding an engine may return with a text of fixed width.
    QStringList layoutNames()
    {
        QStringList names;
        mrl::db::Query q(db(), QStringLiteral("SELECT DISTINCT tablename FROM scl_tabscl ORDER BY tablename"));
        q.exec();
        while (q.next())
            names << q.value(0).toString().trimmed();
        return names;
    }
    TTvrxSession m_session;
    // Members are built in the order of declaration and destroyed in reverse, so the scope must
    // stand below the session it refers to.
    TTvrxSessionScope m_scope{m_session};
    QString m_folder;
};

// Stores the same column layout as the current one and as two templates, then opens a second
// window and moves between the stored layout, the standard form and a template, watching two
// columns that were changed in opposite ways.
TEST_P(DocRegisterLayoutTest, LayoutsUnderTheRegistersOwnNames)
{
    auto form = open();
    mrl::data::DataSet &list = form->listData();
    // One column is hidden and another shown, the reverse of the standard form, so each later step
    // can tell which layout is in force.
    list.fieldByName(QStringLiteral("DATE_P_POR")).setVisible(false);
    list.fieldByName(QStringLiteral("CONTRLDATE")).setVisible(true);
    form->SaveSettings();
    EXPECT_EQ(layoutNames(), QStringList({QStringLiteral("ReestrNakl0"), QStringLiteral("ReestrNaklMove0")}))
        << "the payment panes are kept only while shown";
    // With the payment panes on screen the two templates saved next contain their layouts too. The
    // names end in the number of the layout: 0 for the current one, 1 and 3 for the templates.
    form->menuItem(QStringLiteral("NPlatDoc"))->trigger();
    form->menuItem(QStringLiteral("N15"))->trigger(); // template 1
    form->menuItem(QStringLiteral("N32"))->trigger(); // the one the goods journal reads
    EXPECT_EQ(layoutNames(),
              QStringList({QStringLiteral("ReestrNakl0"), QStringLiteral("ReestrNakl1"), QStringLiteral("ReestrNakl3"),
                           QStringLiteral("ReestrNaklMove0"), QStringLiteral("ReestrNaklMove1"),
                           QStringLiteral("ReestrNaklMove3"), QStringLiteral("ReestrNaklPlat1"),
                           QStringLiteral("ReestrNaklPlat3"), QStringLiteral("ReestrNaklPlatMove1"),
                           QStringLiteral("ReestrNaklPlatMove3")}));
    // A stored row naming a column the list does not have is passed over.
    db().exec(QStringLiteral("INSERT INTO scl_tabscl (username, tablename, fieldname, displaywidth, display_index,"
                             " visible, dislaylabel) SELECT username, tablename, 'NO_SUCH', 10, 0, :t, 'Нет'"
                             " FROM scl_tabscl WHERE tablename = 'ReestrNakl0' AND fieldname = 'N_PLAT_POR'"),
              {{"t", true}});
    // The window is destroyed and a new one opened, so the layout has to come from the table, the
    // strange row included.
    form.reset();

    auto again = open();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(columnOf(*again, "DATE_P_POR"), -1);
    ASSERT_GE(columnOf(*again, "CONTRLDATE"), 0);
    EXPECT_EQ(columnOf(*again, "TYPE_DOC"), 0) << "the kind column comes first on the all-kinds tab";
    EXPECT_EQ(listed(*again).size(), 14);
    // The standard form brings the first columns back.
    again->menuItem(QStringLiteral("NStandSetupJournal"))->trigger();
    EXPECT_GE(columnOf(*again, "DATE_P_POR"), 0);
    EXPECT_EQ(columnOf(*again, "CONTRLDATE"), -1);
    // Template 1 had the control date.
    again->menuItem(QStringLiteral("N11"))->trigger();
    EXPECT_GE(columnOf(*again, "CONTRLDATE"), 0);
    EXPECT_EQ(columnOf(*again, "DATE_P_POR"), -1);
    // On another tab the kind column goes.
    again->tabs()->setCurrentIndex(1);
    EXPECT_EQ(columnOf(*again, "TYPE_DOC"), -1);
}

// Cases written with TEST_P run only for a suite that is instantiated, and a derived fixture does
// not share the instantiation of its base.
MAREL_DB_ENGINES(DocRegisterLayoutTest);

// Shows three optional columns and follows null, text, time and mark values from the table to the
// cell, to the data set field and to the totals line.
TEST_P(DocRegisterWindowTest, OptionalColumnsAreFetchedWhileShownAndNullsShowEmpty)
{
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET SUM_POR = NULL, OTGRDATE = NULL, BUHSCHETPL = '62' WHERE UNICUM_NUM = 1"));
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET OTGRDATE = :d WHERE UNICUM_NUM = 2"),
              {{"d", tvrx::testing::at(12, 10, 8, 30, 15)}});
    auto form = open();
    mrl::data::DataSet &list = form->listData();
    for (const char *name : {"OTGRDATE", "BUHSCHETPL", "OTMETKA"})
        list.fieldByName(QLatin1String(name)).setVisible(true);
    // Making a column visible does not fill it: hidden columns are left out of the query, so the
    // list has to be fetched again.
    ASSERT_TRUE(form->ReopenRegister());
    const QAbstractItemModel *m = form->list()->model();
    // Document number to row, built after the reopen because the rows are new by then.
    QMap<int, int> rowOf;
    for (int r = 0; r < m->rowCount(); ++r)
        rowOf[idAt(*form, r)] = r;
    const auto cell = [&](int id, const char *field) { return m->index(rowOf[id], columnOf(*form, field)).data().toString(); };
    EXPECT_EQ(cell(1, "SUM_POR"), QString());
    EXPECT_EQ(cell(1, "OTGRDATE"), QString());
    EXPECT_EQ(cell(1, "BUHSCHETPL"), QStringLiteral("62"));
    // The time is shown down to the second, although the value also has to pass through the
    // engine's own date type.
    EXPECT_EQ(cell(2, "OTGRDATE"), QStringLiteral("10.12.2026 08:30:15"));
    // The check mark appears as a plus sign, and an unset one as an empty text.
    EXPECT_EQ(cell(14, "OTMETKA"), QStringLiteral("+"));
    EXPECT_EQ(cell(2, "OTMETKA"), QString());
    // Printing and export read the stored values: a missing sum stays null, not zero.
    list.setCurrentRow(rowOf[1]);
    EXPECT_TRUE(list.fieldByName(QStringLiteral("SUM_POR")).value().isNull());
    EXPECT_EQ(list.fieldByName(QStringLiteral("UNICUM_NUM")).value().toInt(), 1);
    list.setCurrentRow(rowOf[2]);
    EXPECT_FALSE(list.fieldByName(QStringLiteral("SUM_POR")).value().isNull());
    EXPECT_TRUE(list.fieldByName(QStringLiteral("DATE_P_POR")).value().toDateTime().isValid());
    // The null sum counts as nothing in the totals, the document still counts.
    EXPECT_EQ(form->totalsPanel()->text(),
              QStringLiteral("ВСЕГО Документов: 14, Факт.сумма: Приход 11300.00, Расход 3200.00"));
    // Ordering by an optional column shown: empty values first.
    form->list()->horizontalHeader()->sectionClicked(columnOf(*form, "BUHSCHETPL"));
    // Document 1 is the one with an account in this column, so with empty values first it has to
    // be in the last row.
    EXPECT_EQ(idAt(*form, m->rowCount() - 1), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Builds the state table itself, then checks on the four single-kind pages that the state is shown
// where the settings allow it, and that a row meant for another kind is never picked up.
TEST_P(DocRegisterWindowTest, TheOperationStateOfTheDocumentsWhereTheDatabaseKeepsIt)
{
    // The operation state is the database's (a cell-storage module keeps CurrNaklStat);
    // a state of kind 1 belongs to receipts and assemblies, of kind 2 to sales and bills.
    db().exec(QStringLiteral("CREATE TABLE CurrNaklStat (UNICUM_NUM INTEGER, doc_type INTEGER, StatID INTEGER,"
                             " StatDescr VARCHAR(50))"));
    db().exec(QStringLiteral("INSERT INTO CurrNaklStat (UNICUM_NUM, doc_type, StatID, StatDescr) SELECT UNICUM_NUM,"
                             " CASE WHEN TYPE_DOC IN (:in, :asm) THEN 1 ELSE 2 END, 1, 'Принят ' || TYPE_DOC FROM SCL_NAKL"),
              {{"in", srv::KindIncoming}, {"asm", srv::KindAssembly}});
    // Gives each outgoing invoice a second row under the wrong kind. A join by number alone would
    // show this text or list the invoice twice.
    db().exec(QStringLiteral("INSERT INTO CurrNaklStat (UNICUM_NUM, doc_type, StatID, StatDescr) SELECT UNICUM_NUM, 1, 9,"
                             " 'чужой' FROM SCL_NAKL WHERE TYPE_DOC = :out"),
              {{"out", srv::KindOutgoing}});
    const struct {
        bool bills, assemblies;
        QList<int> statePages; // of 1 sales, 2 bills, 3 receipts, 4 assemblies
    } cases[] = {
        {false, false, {1, 3}},
        {true, false, {1, 2, 3}},
        {false, true, {1, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bills << c.assemblies);
        // The switches are stored before the window is created, since the form takes them from the
        // workstation's settings.
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, RegisterSettingsSection);
        cfg.WriteBool(QStringLiteral("AllowCellSch"), c.bills);
        cfg.WriteBool(QStringLiteral("AllowCellSborka"), c.assemblies);
        auto form = open();
        form->listData().fieldByName(QStringLiteral("StatDescr")).setVisible(true);
        EXPECT_EQ(form->listData().fieldByName(QStringLiteral("StatDescr")).displayLabel(),
                  QStringLiteral("Состояние операции"));
        // Indexed by page; the empty first entry keeps the indexes equal, as page 0 mixes the
        // kinds and is not visited.
        static const char *const kinds[] = {"", "Р", "С", "П", "Б"};
        for (int page = 1; page <= 4; ++page) {
            form->tabs()->setCurrentIndex(page);
            ASSERT_TRUE(form->ReopenRegister());
            const QAbstractItemModel *m = form->list()->model();
            // Without rows the loop below would check nothing and still pass.
            ASSERT_GT(m->rowCount(), 0) << page;
            const QString expected =
                c.statePages.contains(page) ? QStringLiteral("Принят ") + QString::fromUtf8(kinds[page]) : QString();
            for (const QString &state : texts(m, columnOf(*form, "StatDescr")))
                EXPECT_EQ(state, expected) << "page " << page;
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Prepares partners, delivery points, contract links and additional data so that each joined
// column has one document with a value and one without, then checks the sort, the cells and the
// captions.
TEST_P(DocRegisterWindowTest, JoinedColumnsAndTheSortByPostcode)
{
    createContractLinks();
    db().exec(QStringLiteral("UPDATE _PARTNER SET INDEX_USER = '101000' WHERE N_USER = 'AAA'"));
    // CCC's documents name no firm row: their postcode is that of its only delivery point; BBB's name
    // no firm row either and BBB has two points, so they have none.
    db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, INDEX_USER) VALUES ('CCC', 'ЗАО Трейд', '999999')"));
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET ORGANIZNKL = 'Склад Альфы' WHERE BRIEFORG = 'BBB'"));
    // CCC gets one delivery point and BBB two under the same name. One match gives its postcode;
    // two leave no way to choose, so the postcode stays empty.
    for (const auto &[code, name, index] : {std::tuple{"CCC", "Ромашка-Трейд", "620000"},
                                            std::tuple{"BBB", "Склад Альфы", "300000"},
                                            std::tuple{"BBB", "Склад Альфы", "300001"}})
        db().exec(QStringLiteral("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, IND_DOSTAV) VALUES (:c, :n, :i)"),
                  {{"c", QLatin1String(code)}, {"n", QString::fromUtf8(name)}, {"i", QLatin1String(index)}});
    db().exec(QStringLiteral("INSERT INTO SCL_ADDN (UNICUM_NUM, NLG_REG) VALUES (17, 2)"));
    auto form = open();
    // The sort by postcode needs no shown column: empty first, then by the text.
    form->sortBox()->setCurrentIndex(4);
    ASSERT_EQ(DocRegisterState().RegisterSortOrder, 4);
    const QAbstractItemModel *m = form->list()->model();
    QList<int> order;
    for (int r = 0; r < m->rowCount(); ++r)
        order << idAt(*form, r);
    ASSERT_EQ(order.size(), 14);
    // The expected order has three groups: the blanks of BBB, then 101000 for documents 1, 4, 8
    // and 19, then 620000 for 5, 14 and 17. Each check compares with one member of the group
    // before, so the order inside a group stays open.
    for (int id : {1, 4, 8, 19})
        EXPECT_GT(order.indexOf(id), order.indexOf(2)) << id << " (postcode 101000) after the blanks of BBB";
    for (int id : {5, 14, 17})
        EXPECT_GT(order.indexOf(id), order.indexOf(1)) << id << " (postcode 620000) after 101000";

    mrl::data::DataSet &list = form->listData();
    // The state column is offered even where the database has no table for it; it has to stay
    // empty and must not make the query fail.
    for (const char *name : {"NLG_REG", "DS_DG_NUMBER", "DS_DG_DOPNUMBER", "INDEX_USER", "StatDescr"})
        list.fieldByName(QLatin1String(name)).setVisible(true);
    EXPECT_EQ(list.fieldByName(QStringLiteral("NLG_REG")).displayLabel(), QStringLiteral("Код налогового условия"));
    EXPECT_EQ(list.fieldByName(QStringLiteral("INDEX_USER")).displayLabel(), QStringLiteral("Индекс адреса"));
    ASSERT_TRUE(form->ReopenRegister());
    QMap<int, int> rowOf;
    for (int r = 0; r < m->rowCount(); ++r)
        rowOf[idAt(*form, r)] = r;
    const auto cell = [&](int id, const char *field) { return m->index(rowOf[id], columnOf(*form, field)).data().toString(); };
    EXPECT_EQ(cell(17, "NLG_REG"), QStringLiteral("2"));
    EXPECT_EQ(cell(1, "NLG_REG"), QString());
    EXPECT_EQ(cell(17, "DS_DG_NUMBER"), QStringLiteral("7"));
    EXPECT_EQ(cell(17, "DS_DG_DOPNUMBER"), QStringLiteral("Б"));
    EXPECT_EQ(cell(18, "DS_DG_NUMBER"), QStringLiteral("7")) << "the live link, not the archived one";
    EXPECT_EQ(cell(1, "DS_DG_NUMBER"), QString());
    // The postcode has a fixed width and comes padded, hence the trim here and the row of spaces
    // for a document without one.
    EXPECT_EQ(cell(1, "INDEX_USER").trimmed(), QStringLiteral("101000"));
    EXPECT_EQ(cell(14, "INDEX_USER").trimmed(), QStringLiteral("620000"));
    EXPECT_EQ(cell(6, "INDEX_USER"), QStringLiteral("        "));
    EXPECT_EQ(cell(6, "StatDescr"), QString()) << "no operation states in this database";
    // Ordering by a joined column orders by its value.
    form->list()->horizontalHeader()->sectionClicked(columnOf(*form, "NLG_REG"));
    // Document 17 is the one with a row in SCL_ADDN, so it comes after the documents with no
    // value.
    EXPECT_EQ(idAt(*form, m->rowCount() - 1), 17);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    DocRegisterState().RegisterSortOrder = 0;
}

// The panel depends on the caption the user gave the goods kind column. The test changes that
// caption, checks when the panel appears, and then checks the sum left after the amounts typed in
// that column.
TEST_P(DocRegisterWindowTest, SalaryPanelFollowsTheGoodsKindLabel)
{
    // Outgoing invoices 1 and 5 hold 30 and 0.5 of their sums back; an incoming invoice and a text count nothing.
    for (const auto &[id, kind] : {std::pair{1, "30"}, std::pair{5, " 0.5 "}, std::pair{2, "40"}, std::pair{6, "аванс"}})
        db().exec(QStringLiteral("UPDATE SCL_NAKL SET NAME_TVR = :k WHERE UNICUM_NUM = :id"),
                  {{"k", QString::fromUtf8(kind)}, {"id", id}});
    auto form = open();
    EXPECT_FALSE(form->salaryPanel()->isVisibleTo(form.get()));
    mrl::data::Field &kind = form->listData().fieldByName(QStringLiteral("NAME_TVR"));
    const struct {
        const char *label;
        bool totals;
        // The caption in capitals shows the panel by itself; written as an ordinary word it also
        // needs the totals switch, and another caption shows nothing even with the totals on.
        bool shown;
    } cases[] = {{"ЗАРПЛАТА", false, true}, {"Зарплата", false, false}, {"Зарплата", true, true},
                 {"Вид товара", true, false}};
    for (const auto &c : cases) {
        kind.setDisplayLabel(QString::fromUtf8(c.label));
        // setChecked does not emit triggered, so the menu command itself does not run and the
        // reopen below has to bring the panel up to date.
        form->menuItem(QStringLiteral("NITOG"))->setChecked(c.totals);
        ASSERT_TRUE(form->ReopenRegister());
        EXPECT_EQ(form->salaryPanel()->isVisibleTo(form.get()), c.shown) << c.label << " " << c.totals;
    }
    kind.setDisplayLabel(QStringLiteral("ЗАРПЛАТА"));
    ASSERT_TRUE(form->ReopenRegister());
    // Documents 1 and 5 of the list: 100 - 30 and 500 - 0.5.
    EXPECT_EQ(form->salaryPanel()->text(), QStringLiteral("Сумма руб.-Зарплата=") + FormatSum(0, 128, 569.5));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Fills the tables around one document line with small round figures, shows thirteen optional
// columns of the lines pane, and checks each value, the computed ones included.
TEST_P(DocRegisterWindowTest, LinesPaneReadsTheColumnsItShows)
{
    // Document 2's line: article Y1 of warehouse 1, lot L1 without an expiry date.
    db().exec(QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Склад 1')")); // id 1
    db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDN_V_UPAK, NAL_PROD, BALL5,"
                             " EDIN_IZMER) VALUES ('Y1', 1, 'Сыр', 4, 5, 2, 'кг')"));
    // Line and lot both lack an expiry date. In SQL null is not equal to null, so a plain
    // comparison of the dates would miss the lot and leave its columns empty.
    db().exec(QStringLiteral("UPDATE SCL_MOVE SET KOLC_PREDM = 8, SUM_ROZN = 200, SUM_UCVAL = 10, SUM_VALUT = 12,"
                             " BALL1 = 3, PARTIA = 'L1', SROK = NULL WHERE UNICUM_NUM = 2"));
    db().exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, N9, PPRIM, S50P)"
                             " VALUES ('Y1', 1, 'L1', NULL, 8, 7.5, :note, 'серия А')"),
              {{"note", QStringLiteral("Свежий") + QChar(0xA0) + QStringLiteral("10702010/1")}});
    db().exec(QStringLiteral("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY) VALUES ('Y1', 'Россия')"));
    auto form = open();
    // The reference is kept through both reopens, so the pane has to refill its data set and not
    // replace it.
    mrl::data::DataSet &lines = *form->linesPane()->dataSet();
    const QStringList shown{"scladname", "S50P", "NAL_PROD", "Predp_Nalpr", "fasovka", "BALL1", "kolball5", "VAlRENTAB",
                            "edin_izmer", "NGTD", "all_artc_country", "srok_n9", "srok_pprim"};
    for (const QString &name : shown)
        lines.fieldByName(name).setVisible(true);
    ASSERT_TRUE(form->ReopenRegister());
    // The lines follow the current document, so the cursor is moved to document 2 after each
    // reopen; where it stood before is not relied upon.
    for (int r = 0; r < form->list()->model()->rowCount(); ++r)
        if (idAt(*form, r) == 2)
            form->list()->setCurrentIndex(form->list()->model()->index(r, 0));
    // The field readers below take the current line, and with a single record there is no doubt
    // which one that is.
    ASSERT_EQ(lines.recordCount(), 1);
    const auto text = [&lines](const char *name) { return lines.fieldByName(QLatin1String(name)).displayText(); };
    const auto number = [&lines](const char *name) { return lines.fieldByName(QLatin1String(name)).value().toDouble(); };
    EXPECT_EQ(text("scladname"), QStringLiteral("Склад 1"));
    EXPECT_EQ(text("S50P"), QStringLiteral("серия А"));
    EXPECT_DOUBLE_EQ(number("NAL_PROD"), 5);
    EXPECT_DOUBLE_EQ(number("Predp_Nalpr"), 10) << "5 % of the retail 200";
    EXPECT_DOUBLE_EQ(number("fasovka"), 2) << "8 by packs of 4";
    EXPECT_DOUBLE_EQ(number("BALL1"), 3);
    EXPECT_DOUBLE_EQ(number("kolball5"), 4) << "8 by 2 per point";
    EXPECT_DOUBLE_EQ(number("VAlRENTAB"), 20) << "(12 - 10) * 100 / 10";
    EXPECT_EQ(text("edin_izmer"), QStringLiteral("кг"));
    EXPECT_EQ(text("NGTD"), QStringLiteral("10702010/1"));
    EXPECT_EQ(text("srok_pprim"), QStringLiteral("Свежий"));
    EXPECT_EQ(text("all_artc_country"), QStringLiteral("Россия"));
    EXPECT_DOUBLE_EQ(number("srok_n9"), 7.5);
    // Hidden again, a column is not read.
    lines.fieldByName(QStringLiteral("srok_n9")).setVisible(false);
    ASSERT_TRUE(form->ReopenRegister());
    for (int r = 0; r < form->list()->model()->rowCount(); ++r)
        if (idAt(*form, r) == 2)
            form->list()->setCurrentIndex(form->list()->model()->index(r, 0));
    // An old value left in the field would read 7.5, so null shows that the column was dropped
    // from the query.
    EXPECT_TRUE(lines.fieldByName(QStringLiteral("srok_n9")).value().isNull());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Switches on the optional panes one after another: the payments in both directions, the note, and
// the totals lines for retail, currency and volume, the last of which refuses to open.
TEST_P(DocRegisterWindowTest, PaymentsNoteAndTotalsLines)
{
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET PRIMECH_PO = 'Привезти к обеду', COD_VALUT = 'USD', SUM_VALUT = 10"
                             " WHERE UNICUM_NUM IN (1, 2)"));
    // Two payments, of 60 and 40, each with one paid line for document 1. With two on either side,
    // it is clear which of the two grids leads and which follows.
    for (const auto &[plt, num, sum] : {std::tuple{501, 11, 60.0}, std::tuple{502, 12, 40.0}}) {
        db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, DATE_P_POR, SUM_POR, NOT_NAL,"
                                 " VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA)"
                                 " VALUES (:id, :num, :t, :d, :sum, :f, :f, :t, :t, :f)"),
                  {{"id", plt}, {"num", num}, {"d", tvrx::testing::at(12, 2)}, {"sum", sum}, {"f", false}, {"t", true}});
        db().exec(QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM,"
                                 " SUM_PREDM, STND_UCHET) VALUES (:id, 1, 'X100', 1, 1, :sum, :t)"),
                  {{"id", plt}, {"sum", sum}, {"t", true}});
    }
    auto form = open();
    // The payment panes belong to the current document, so document 1 is made current before they
    // are shown.
    form->listData().locate(QStringLiteral("UNICUM_NUM"), 1);
    form->menuItem(QStringLiteral("NPlatDoc"))->trigger();
    // The panel's grids are on screen as soon as it is shown.
    for (const char *name : {"DBGridVse", "DBGridPLATMOVE"}) {
        const auto *grid = form->findChild<mrl::ui::DataGrid *>(QLatin1String(name));
        ASSERT_TRUE(grid) << name;
        EXPECT_TRUE(grid->isVisibleTo(form.get())) << name;
    }
    EXPECT_EQ(form->paidGoodsPane()->model()->rowCount(), 2);
    EXPECT_EQ(form->paymentsPane()->model()->rowCount(), 1) << "the payment of the current paid line";
    // The switch turns the relation round. Before it, two paid lines lead and the payment of the
    // current one follows; after it, two payments lead and the lines of the current one follow.
    form->menuItem(QStringLiteral("NplatAll"))->trigger();
    EXPECT_EQ(form->paymentsPane()->model()->rowCount(), 2) << "every payment of the document";
    EXPECT_EQ(form->paidGoodsPane()->model()->rowCount(), 1) << "the lines of the current payment";

    form->menuItem(QStringLiteral("ndopinf_po"))->trigger();
    auto *note = form->findChild<QPlainTextEdit *>(QStringLiteral("DBPrimech"));
    ASSERT_TRUE(note && note->isVisibleTo(form.get()));
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Привезти к обеду"));

    form->menuItem(QStringLiteral("NROZN"))->trigger();
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("PanelRozn"))->text(),
              QStringLiteral(" Розн.сумма: Приход 0.00, Расход 0.00"));
    // Documents 1 and 2 have 10 each in this currency; one is an outgoing and the other an
    // incoming invoice, so each side shows 10.00.
    form->menuItem(QStringLiteral("NITOGVALUT"))->trigger();
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("Panelnumvalut"))->text(),
              QStringLiteral("ВСЕГО Документов: 2, Валют.сумма: Приход 10.00, Расход 10.00"));
    // The code may be typed, and the stored one is shown, not the first of the list.
    const auto *currency = form->findChild<QComboBox *>(QStringLiteral("ComboValut"));
    ASSERT_TRUE(currency);
    EXPECT_TRUE(currency->isEditable());
    EXPECT_EQ(currency->currentText(), QStringLiteral("USD"));
    form->menuItem(QStringLiteral("NVolume"))->trigger();
    // The item has already checked itself when the command runs, so a refusal has to take the mark
    // off again.
    EXPECT_FALSE(form->menuItem(QStringLiteral("NVolume"))->isChecked());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Чтобы показывать эти данные необходимо при настройке реестра вывести "
                                                   "поле \"Сумма баллов 1\"")});
    messages.clear();
    form->menuItem(QStringLiteral("Ndorva_nac"))->trigger();
    EXPECT_TRUE(form->findChild<QLabel *>(QStringLiteral("PanelSkidka"))->isVisibleTo(form.get()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Takes the commands that change the current document or ask for a range first. For each dialog a
// runner plays the user: it enters a wrong range, sees it refused, corrects it, and the list is
// compared with the one document that fits.
TEST_P(DocRegisterWindowTest, WaitingCommandsDateAndNumberDialogs)
{
    // Marking runs a server procedure by name, so the procedures have to be registered first.
    srv::installProcedures();
    auto form = open();
    // Printing is a menu of its own now; correction still waits.
    ASSERT_NE(form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint")), nullptr);
    for (const char *item : {"N13"}) {
        messages.clear();
        form->menuItem(QLatin1String(item))->trigger();
        EXPECT_EQ(messages, QStringList{QStringLiteral("Эта функция программы пока недоступна")}) << item;
    }
    // The check mark goes to the current document and its lines, and back.
    messages.clear();
    const int current = form->listData().fieldByName(QStringLiteral("UNICUM_NUM")).value().toInt();
    const QString markOf = QStringLiteral("SELECT OTMETKA FROM SCL_NAKL WHERE UNICUM_NUM = %1").arg(current);
    // The mark is read before the command and compared as a change, so the test does not depend on
    // which document is current.
    const bool before = db().scalar(markOf).toBool();
    form->menuItem(QStringLiteral("N33"))->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(db().scalar(markOf).toBool(), !before);
    // Counts the lines that still have the old mark; none may be left, since the lines are marked
    // together with their document.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = %1 AND OTMETKA = :m").arg(current),
                          {{"m", before}})
                  .toInt(),
              0);
    messages.clear();
    // The payment dates: a reversed range is refused, an equal one taken.
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET OPLTDATE = :d WHERE UNICUM_NUM = 5"), {{"d", tvrx::testing::at(12, 7)}});
    int shown = 0;
    // Sets 8 to 7 December and presses accept: the dialog must stay open with its message. With 7
    // to 7 December the second accept goes through, because a period may consist of a single day.
    SetModalRunner([&](QDialog &dlg) {
        auto *from = dlg.findChild<QDateEdit *>(QStringLiteral("DtFromPicker"));
        auto *to = dlg.findChild<QDateEdit *>(QStringLiteral("DtToPicker"));
        from->setDate(QDate(2026, 12, 8));
        to->setDate(QDate(2026, 12, 7));
        dlg.accept();
        EXPECT_FALSE(dlg.result() == QDialog::Accepted) << "reversed";
        from->setDate(QDate(2026, 12, 7));
        dlg.accept();
        ++shown;
        return dlg.result();
    });
    form->menuItem(QStringLiteral("NDatOpl"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Дата начала периода не может быть больше даты окончания")});
    EXPECT_TRUE(form->menuItem(QStringLiteral("NDatOpl"))->isChecked());
    EXPECT_EQ(listed(*form), QList<int>{5});
    SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    // With the filter on, the same item opens the dialog again, and leaving it by reject removes
    // the filter and does not keep the old range.
    form->menuItem(QStringLiteral("NDatOpl"))->trigger();
    EXPECT_FALSE(form->menuItem(QStringLiteral("NDatOpl"))->isChecked());
    EXPECT_EQ(listed(*form).size(), 14);
    SetModalRunner({});

    // The transfer-to-warehouse time: a date that is no date keeps the dialog.
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET SCLADDATE = :d WHERE UNICUM_NUM = 6"),
              {{"d", tvrx::testing::at(12, 6, 14, 30)}});
    messages.clear();
    SetModalRunner([](QDialog &dlg) {
        auto *from = dlg.findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
        auto *to = dlg.findChild<QLineEdit *>(QStringLiteral("MaskEdit2"));
        from->setText(QStringLiteral("31.02.2026"));
        // setText alone does not emit textEdited, which stands for typing by hand, so the signal
        // is sent explicitly.
        emit from->textEdited(from->text());
        dlg.accept();
        EXPECT_NE(dlg.result(), int(QDialog::Accepted));
        from->setText(QStringLiteral("06.12.2026"));
        to->setText(QStringLiteral("06.12.2026"));
        // From 14:00 to an end in the hour of 15 takes in the 14:30 given to document 6.
        dlg.findChild<QSpinBox *>(QStringLiteral("SpinEditCh1"))->setValue(14);
        dlg.findChild<QSpinBox *>(QStringLiteral("SpinEditMin1"))->setValue(0);
        dlg.findChild<QSpinBox *>(QStringLiteral("SpinEditCh2"))->setValue(15);
        dlg.accept();
        return dlg.result();
    });
    form->menuItem(QStringLiteral("NSCLADDATE"))->trigger();
    // The message is the refused date itself, and there is one, so the corrected entry went
    // through without another.
    EXPECT_EQ(messages, QStringList{QStringLiteral("31.02.2026")});
    EXPECT_TRUE(form->menuItem(QStringLiteral("NSCLADDATE"))->isChecked());
    EXPECT_EQ(listed(*form), QList<int>{6});
    // "Отмена отбора" switches it off again.
    SetModalRunner([](QDialog &dlg) {
        dlg.reject();
        return dlg.result();
    });
    form->menuItem(QStringLiteral("NSCLADDATE"))->trigger();
    EXPECT_FALSE(form->menuItem(QStringLiteral("NSCLADDATE"))->isChecked());
    EXPECT_EQ(listed(*form).size(), 14);
    SetModalRunner({});

    SetInputResponder([](const QString &caption, const QString &, QString &value) {
        // A wrong box answered with 15 might still give a list, so the caption is checked within
        // the responder.
        EXPECT_EQ(caption, QStringLiteral("Отбор по номеру и доп. номеру"));
        value = QStringLiteral("15");
        return true;
    });
    form->menuItem(QStringLiteral("NOtbNumDoc"))->trigger();
    EXPECT_EQ(listed(*form), QList<int>({4, 5, 6}));
    SetInputResponder({});
}

// The same outcomes as with changes merged by hand, but the notice now travels as a real datagram
// between two slots on this computer, and the polling object calls the refresh.
TEST_P(DocRegisterWindowTest, AChangeFromAnotherSenderOverLoopback)
{
    const auto freePort = [] {
        // Binding to port 0 makes the system pick a free port. The probe closes on return, which
        // leaves the number for the slot that is created next.
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        return probe.localPort();
    };
    const quint16 port = freePort(), other = freePort();
    TMailSlot mine(std::make_unique<TMailSlotImpl>(port));
    mine.SetActive(true);
    // The second slot listens on its own port and sends to the first, so each broadcast goes one
    // way, to the slot being polled.
    TMailSlot theirs(std::make_unique<TMailSlotImpl>(other, QStringLiteral("127.0.0.1:%1").arg(port)));
    theirs.SetComputerName(QStringLiteral("127.0.0.1"));
    theirs.SetActive(true);
    // The notice names warehouse 1, which has to be among this workstation's own.
    Config().warehouseIds = {QStringLiteral("1"), QStringLiteral("2")};

    auto form = open();
    int refreshes = 0;
    // The polling side is "this#1" and the notices are signed "other#2"; the two differ because
    // this is about a change made elsewhere.
    TMailSlotThread poll(mine, [&] { ++refreshes; form->RefreshChanges(); }, "this#1");
    // With no interval each Poll call looks for mail at once, so the loop below sets the pace.
    poll.SetInterval(0);
    insertDocument({40, 40, "", tvrx::testing::at(12, 5), "Р", "AAA", 1, true, false, false, false, "Y1", {1}});
    const quint32 outgoing = 1u << 21 | 0x3FF;
    const double day = ToOleDate(QDate(2026, 12, 5));
    // Sends the outgoing-invoice change until the register has heard one.
    const auto deliver = [&] {
        const int before = refreshes;
        return WaitFor([&] {
            // A datagram may get lost or arrive after the poll, so it is sent again in each round
            // until the refresh counter rises. WaitFor limits this to five seconds.
            BroadcastChange(theirs, 19, {1}, 0, day, day, outgoing, "other#2");
            QThread::msleep(20);
            poll.Poll();
            return refreshes > before;
        });
    };
    ProgramSettings().common.Change_Auto = false;
    ASSERT_TRUE(deliver());
    EXPECT_TRUE(form->changePanel()->isVisibleTo(form.get()));
    EXPECT_FALSE(listed(*form).contains(40));

    ProgramSettings().common.Change_Auto = true;
    form->tabs()->setCurrentIndex(3);
    ASSERT_TRUE(deliver());
    EXPECT_FALSE(form->changePanel()->isVisibleTo(form.get())) << "incoming invoices drop outgoing ones";
    EXPECT_FALSE(IsChangePending(19));

    form->tabs()->setCurrentIndex(0);
    ASSERT_TRUE(deliver());
    EXPECT_TRUE(listed(*form).contains(40));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// "Загрузка документа" and a double click hand the current document, its
// kind, the archive switch and the register's documents to the loading
// routine.
TEST_P(DocRegisterWindowTest, LoadingTheCurrentDocumentHandsItOn)
{
    auto form = open();
    ASSERT_GT(form->list()->model()->rowCount(), 1);
    QList<QVariantList> calls;
    RegisterMenuOperation(QStringLiteral("LoadRegisterDocument"), [&](const TMenuCall &call) {
        calls << call.args;
        return QVariant(true);
    });
    const auto kindOf = [this](int id) {
        return db().scalar(QStringLiteral("SELECT TYPE_DOC FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", id}}).toString();
    };
    // The current row and the selected rows are different things here: the current one is loaded,
    // the selected ones are merged. Clearing the selection leaves the last argument empty.
    form->listData().setCurrentRow(1);
    form->list()->clearSelection();
    form->menuItem(QStringLiteral("N4"))->trigger();
    form->listData().setCurrentRow(0);
    form->list()->clearSelection();
    emit form->list()->doubleClicked(form->list()->model()->index(0, columnOf(*form, "N_PLAT_POR")));
    // The rows selected to be merged go along in the register's order.
    form->list()->selectionModel()->select(form->list()->model()->index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->list()->selectionModel()->select(form->list()->model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->menuItem(QStringLiteral("N4"))->trigger();
    // The recorder refers to the local `calls`, so it is removed before the test ends.
    UnregisterMenuOperation(QStringLiteral("LoadRegisterDocument"));
    const int second = idAt(*form, 1), first = idAt(*form, 0);
    QVariantList all;
    for (int r = 0; r < form->list()->model()->rowCount(); ++r)
        all << idAt(*form, r);
    const QVariantList none, both{first, second};
    // The arguments are the document number, its kind, the archive switch, the documents of the
    // register in list order, and those selected.
    EXPECT_EQ(calls, (QList<QVariantList>{{second, kindOf(second), false, all, none},
                                          {first, kindOf(first), false, all, none},
                                          {first, kindOf(first), false, all, both}}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Opens the chart in two ways, from the menu and by the button, and then follows the additional
// expenses window, whose menu item and window have to agree whichever of them is closed.
TEST_P(DocRegisterWindowTest, ChartAndAdditionalExpensesOpenFromTheMenu)
{
    auto form = open();
    QStringList charts;
    SetModalRunner([&](QDialog &dlg) {
        charts << dlg.windowTitle();
        return int(QDialog::Rejected);
    });
    form->menuItem(QStringLiteral("N12"))->trigger();
    form->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    SetModalRunner({});
    // Two runs with the title of the register show that both ways lead to the chart and that
    // neither opens it twice.
    EXPECT_EQ(charts, QStringList(2, form->windowTitle())) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_GT(form->listData().rowCount(), 0) << "the list stays";

    // The expense invoices' window opens on the check and closes off it;
    // closed by itself, it takes the check off.
    QAction *dop = form->menuItem(QStringLiteral("NDopRashShow"));
    ASSERT_TRUE(dop->isEnabled()) << "the links table exists";
    dop->trigger();
    QPointer<TFrmDopRash> w = DopRashWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(dop->isChecked());
    dop->trigger();
    // A window due for deletion disappears only when the deferred delete event is handled, which
    // processEvents does not promise here. Sending it by hand lets the QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w) << "unchecked closes it";
    dop->trigger();
    w = DopRashWindow();
    ASSERT_TRUE(w);
    // Closed from its own side, without the menu item, the window has to report back so that the
    // check mark goes off.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(dop->isChecked());
}

// The quick tabs of the templates: a tab lists exactly the documents made
// from its template; the page, "Все" and closing the window end the filter.
TEST_P(DocRegisterWindowTest, TemplateTabsFilterTheList)
{
    const QString buyer = db().scalar(QStringLiteral("SELECT ORGANIZNKL FROM SCL_NAKL WHERE UNICUM_NUM = 6")).toString();
    // The names are chosen against the order of creation: "А счета" is added second and must still
    // come first on the strip, with "Все" after the templates.
    tvrx::testing::AddDocTemplate(db(), 0, {{"tm_AllSclads", true}, {"tm_komy", buyer}}, QStringLiteral("Б покупатель"));
    tvrx::testing::AddDocTemplate(db(), 1, {{"tm_AllSclads", true}}, QStringLiteral("А счета"));
    auto form = open();
    const QList<int> all = listed(*form);
    // By hand: the documents of the register that the template's presets name.
    const auto byHand = [&](const QString &where, const mrl::db::Params &params) {
        QList<int> ids;
        mrl::db::Query q(db());
        q.exec(QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE ") + where, params);
        // The plain query knows neither the period nor the warehouses, so its result is cut down
        // to the documents of the unfiltered list.
        while (q.next())
            if (all.contains(q.value(0).toInt()))
                ids << q.value(0).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const QList<int> buyers = byHand(QStringLiteral("TYPE_DOC = :k AND ORGANIZNKL = :n"), {{"k", QStringLiteral("Р")}, {"n", buyer}});
    // The buyer is taken from document 6, so one match is certain; a second one makes the
    // comparison say more.
    ASSERT_GE(buyers.size(), 2);
    QTabBar *strip = form->accountedStrip();
    const auto captions = [strip] {
        QStringList out;
        for (int i = 0; i < strip->count(); ++i)
            out << strip->tabText(i);
        return out;
    };

    QAction *byTemplates = form->menuItem(QStringLiteral("NUCH_DOC"));
    ASSERT_TRUE(byTemplates->isVisible());
    byTemplates->trigger();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(captions(), (QStringList{"А счета", "Б покупатель", "Все"}));
    EXPECT_EQ(strip->currentIndex(), 2);
    strip->setCurrentIndex(1);
    EXPECT_EQ(listed(*form), buyers);
    EXPECT_EQ(GetTemplateFilterCaption(), QStringLiteral("'Б покупатель'(Расх.) "));
    strip->setCurrentIndex(0);
    EXPECT_EQ(listed(*form), byHand(QStringLiteral("TYPE_DOC = :k"), {{"k", QStringLiteral("С")}}));
    strip->setCurrentIndex(2);
    EXPECT_FALSE(IsTemplateFilterSet());
    EXPECT_EQ(listed(*form), all);

    // The outgoing invoices' page has its own templates, and no filter yet.
    strip->setCurrentIndex(1);
    form->tabs()->setCurrentIndex(1);
    EXPECT_FALSE(IsTemplateFilterSet());
    // The template for bills does not belong on this page, so the tabs move up and index 0 below
    // is now the buyer's template.
    EXPECT_EQ(captions(), (QStringList{"Б покупатель", "Все"}));
    strip->setCurrentIndex(0);
    EXPECT_EQ(listed(*form), buyers);

    // The accounted tabs take the strip back.
    form->menuItem(QStringLiteral("NUCH"))->trigger();
    EXPECT_FALSE(IsTemplateFilterSet());
    EXPECT_FALSE(byTemplates->isChecked());
    EXPECT_EQ(captions(), (QStringList{"Все", "Учитываемые", "Неучитываемые"}));
    byTemplates->trigger();
    strip->setCurrentIndex(0);
    // Makes sure that there is a filter for the closing to end.
    ASSERT_TRUE(IsTemplateFilterSet());
    form->close();
    EXPECT_FALSE(IsTemplateFilterSet());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Runs the paid mark twice on document 1, first cancelled and then accepted with a date and the
// other kind of payment, and counts the requests for accounting entries made along the way.
TEST_P(DocRegisterWindowTest, PayingADocumentAsksItsPaymentDate)
{
    srv::installProcedures();
    // With the automatic transfer on, the paid mark asks for its entries.
    auto recording = std::make_unique<marel::testing::RecordingAccountingEntries>(1);
    // Ownership passes on with the move below; this pointer stays usable until another object is
    // installed at the end of the test.
    const marel::testing::RecordingAccountingEntries *entries = recording.get();
    InstallAccountingEntries(std::move(recording));
    const bool automatic = ProgramSettings().accounting.TRANSAUTO;
    ProgramSettings().accounting.TRANSAUTO = true;
    auto form = open();
    ASSERT_TRUE(form->listData().locate(QStringLiteral("UNICUM_NUM"), 1));
    const auto paid = [this] {
        return db().scalar("SELECT OPLATA_SCH FROM SCL_NAKL WHERE UNICUM_NUM = 1").toBool();
    };
    // Cancel pays nothing.
    QStringList shown;
    // The comma operator first notes the title and then yields the rejecting result.
    SetSideDialogRunner([&shown](QDialog &d) { return shown << d.windowTitle(), int(QDialog::Rejected); });
    form->menuItem(QStringLiteral("N23"))->trigger();
    EXPECT_EQ(shown, QStringList{"Зачет оплаты по документу"});
    EXPECT_FALSE(paid());
    // The date chosen and the kind changed go to the document.
    SetSideDialogRunner([](QDialog &d) {
        // The cast is not checked at run time, so it depends on this command opening no other
        // dialog through the same runner.
        auto &f = static_cast<TFormDateOpl &>(d);
        f.dateEdit->setText(QStringLiteral("05.12.2026"));
        (f.cash->isChecked() ? f.cashless : f.cash)->setChecked(true);
        return int(QDialog::Accepted);
    });
    const bool cash = db().scalar("SELECT NOT_NAL FROM SCL_NAKL WHERE UNICUM_NUM = 1").toBool();
    // The document is made current once more, so that the second attempt cannot land on another
    // row.
    ASSERT_TRUE(form->listData().locate(QStringLiteral("UNICUM_NUM"), 1));
    form->menuItem(QStringLiteral("N23"))->trigger();
    SetSideDialogRunner({});
    EXPECT_TRUE(paid());
    EXPECT_EQ(srv::DateOfValue(db().scalar("SELECT OPLTDATE FROM SCL_NAKL WHERE UNICUM_NUM = 1")), QDate(2026, 12, 5));
    EXPECT_NE(db().scalar("SELECT NOT_NAL FROM SCL_NAKL WHERE UNICUM_NUM = 1").toBool(), cash);
    EXPECT_EQ(entries->calls, (QList<std::pair<int, int>>{{3, 1}})) << "the cancelled mark made none";
    // The setting is shared by the whole process and goes back to what it was.
    ProgramSettings().accounting.TRANSAUTO = automatic;
    InstallAccountingEntries(nullptr);
}

MAREL_DB_ENGINES(DocRegisterWindowTest);

} // namespace

namespace {

// Deleting and marking from the register's menu: a cancelled question
// changes nothing, an answer does what it says and the list follows.
class DocRegisterCommandsWindowTest : public DocRegisterWindowTest {};

// Deletes the current document after a first attempt that is cancelled, then marks the whole list
// after a first attempt that is closed unanswered. Each time the table is asked directly whether
// anything has changed.
TEST_P(DocRegisterCommandsWindowTest, DeleteAndMarkAllAskFirst)
{
    srv::installProcedures();
    // The warehouse rows are added only where they are missing, because the fixture may have
    // brought some already.
    for (int w : {1, 2, 3})
        if (!db().scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :w"), {{"w", w}}).isValid())
            db().exec(QStringLiteral("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (:w, :n)"),
                      {{"w", w}, {"n", QStringLiteral("Склад %1").arg(w)}});
    // DISTINCT gives one row for each pair of article and warehouse, although several lines may
    // share the pair.
    db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH)"
                             " SELECT DISTINCT NAME_PREDM, ID_SCLAD, NAME_PREDM, 0, 0 FROM SCL_MOVE"));
    auto form = open();
    const int current = form->listData().fieldByName(QStringLiteral("UNICUM_NUM")).value().toInt();
    const QString there = QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = %1").arg(current);
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // Only questions get the answer under test; other messages are closed with Ok. `answer` is
    // read by reference, so a new value counts from the next question on.
    SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        return r.kind == TMsgKind::Confirmation ? answer : QMessageBox::Ok;
    });

    const struct {
        const char *what;
        QMessageBox::StandardButton answer;
        // Documents left after the answer: Esc keeps the one, while No refuses the archive copy
        // and not the deletion.
        int left;
    } deletions[] = {{"Esc", QMessageBox::Cancel, 1}, {"No: deleted without archiving", QMessageBox::No, 0}};
    for (const auto &d : deletions) {
        SCOPED_TRACE(d.what);
        messages.clear();
        answer = d.answer;
        form->menuItem(QStringLiteral("N24"))->trigger();
        EXPECT_EQ(messages.value(0), QStringLiteral("Сохранить удаляемую накладную в архиве?"));
        EXPECT_EQ(db().scalar(there).toInt(), d.left);
    }
    // Nothing was put into the archive by either answer.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARCN WHERE UNICUM_NUM = %1").arg(current)).toInt(), 0);
    EXPECT_FALSE(form->listData().locate(QStringLiteral("UNICUM_NUM"), current)) << "the row left the list";

    // Mark all: closing the question marks nothing and says so; OK marks the tab's documents.
    const QString marked = QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL WHERE OTMETKA = :t");
    const int before = db().scalar(marked, {{"t", true}}).toInt();
    messages.clear();
    answer = QMessageBox::NoButton;
    form->menuItem(QStringLiteral("N41"))->trigger();
    EXPECT_EQ(db().scalar(marked, {{"t", true}}).toInt(), before);
    // The question is the first message and the refusal the second, hence index 1.
    EXPECT_EQ(messages.value(1), QStringLiteral("Вам не разрешается доступ к данной функции программы!"));
    answer = QMessageBox::Ok;
    form->menuItem(QStringLiteral("N41"))->trigger();
    // The number of marked documents in the table equals the number of rows on the tab.
    EXPECT_EQ(db().scalar(marked, {{"t", true}}).toInt(), form->listData().rowCount());
}

// The header correction of the menu: the dialog on the current document,
// its ground written.
TEST_P(DocRegisterCommandsWindowTest, HeaderCorrectionFromTheMenuWritesTheRow)
{
    srv::installProcedures();
    auto form = open();
    const int current = form->listData().fieldByName(QStringLiteral("UNICUM_NUM")).value().toInt();
    SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::Ok;
    });
    bool shown = false;
    SetModalRunner([&](QDialog &dialog) {
        // The cast gives null for any other dialog, which is then rejected, so `shown` tells that
        // the right one was opened.
        auto *head = qobject_cast<TFormCorrHead *>(&dialog);
        shown = head != nullptr;
        if (!head)
            return int(QDialog::Rejected);
        head->ground->setText(QStringLiteral("Исправлено"));
        return int(QDialog::Accepted);
    });
    form->menuItem(QStringLiteral("N39"))->trigger();
    SetModalRunner({});
    EXPECT_TRUE(shown) << messages.join(u'|').toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT OSNOVANIE FROM SCL_NAKL WHERE UNICUM_NUM = %1").arg(current)).toString(),
              QStringLiteral("Исправлено"))
        << messages.join(u'|').toStdString();
}

MAREL_DB_ENGINES(DocRegisterCommandsWindowTest);

} // namespace

namespace {

class DocRegisterSearchTest : public DocRegisterWindowTest {};

// "Поиск" (F7) leaves the register as the target of the main window's search
// items, which then walk its list.
TEST_P(DocRegisterSearchTest, TheMainSearchItemsWalkTheRegistersList)
{
    auto form = open();
    tvrx::RegisterRegisterSearches();
    tvrx::RegisterSearchCommands();
    // The target starts with another value, so that finding the register there afterwards is due
    // to the command.
    tvrx::SearchTarget() = tvrx::stJournal;
    form->menuItem("N3")->trigger();
    EXPECT_EQ(tvrx::SearchTarget(), int(tvrx::stDocRegister));
    mrl::data::DataSet &ds = form->listData();
    ASSERT_GT(ds.rowCount(), 1);
    const struct {
        const char *item, *typed;
        bool inclusion;
        const char *field, *found; // empty: not found, the list stays on its first row
    } cases[] = {
        {"MenuItem4", "ромашка", false, "ORGANIZNKL", "Ромашка-Трейд"},
        {"MenuItem4", "ромашка", true, "ORGANIZNKL", "ООО Ромашка"},
        {"MenuItem2", "150", false, "N_PLAT_POR", "150"},
        {"MenuItem3", "Y1", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.typed);
        // Each case starts from the first row, since the previous one has left the cursor on its
        // find.
        ds.setCurrentRow(0);
        QString outcome;
        SetModalRunner([&](QDialog &dialog) {
            auto *search = qobject_cast<tvrx::TSearching *>(&dialog);
            if (!search)
                return int(QDialog::Rejected);
            search->edit()->setText(QString::fromUtf8(c.typed));
            search->setByInclusion(c.inclusion);
            // Runs the search while the dialog is still alive and reads the title of its result
            // box; afterwards the dialog is left by reject and the row found has to stay current.
            search->OKBtnClick();
            outcome = search->foundBox()->title();
            return int(QDialog::Rejected);
        });
        tvrx::RunMenuOperation(QString::fromLatin1(c.item), {});
        SetModalRunner({});
        if (!*c.found) {
            EXPECT_EQ(outcome, QStringLiteral("Не найдено"));
            EXPECT_EQ(ds.currentRow(), 0);
            continue;
        }
        EXPECT_EQ(outcome, QStringLiteral("Найдено"));
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(ds.fieldByName(field).asString(), QString::fromUtf8(c.found));
        // No row above the one found may have the same value, so the walk really started at the
        // top.
        for (int r = 0; r < ds.currentRow(); ++r)
            EXPECT_NE(ds.rowView(r).value(field).toString(), QString::fromUtf8(c.found)) << "the first such row";
    }
}

MAREL_DB_ENGINES(DocRegisterSearchTest);

} // namespace
