// The main menu of the whole program, with every window registered, on the
// demo company: each item whose window exists opens it (on its page where
// the item names one), and none answers that the function is not available.

#include "tvrx_cs/shell/StartupModule.h"
#include "clientui/HelpTopics.h"
#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/catalogue/SelContrInform.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/OrganizEdit.h"
#include "tvrx_cs/counterparties/OrganizPayers.h"
#include "tvrx_cs/counterparties/SelOrganDlg.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/exchange/BuhExportWindow.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/printforms/ElementSettings.h"
#include "tvrx_cs/printforms/olap/cubes/ReportView.h"
#include "tvrx_cs/printforms/olap/cubes/model/tests/CubeFixtures.h"
#include "tvrx_cs/reports/CurrencyMovementWindow.h"
#include "tvrx_cs/reports/DebtStatementWindow.h"
#include "tvrx_cs/reports/GoodsPaymentWindow.h"
#include "tvrx_cs/reports/sales/AbcAnalysisWindow.h"
#include "tvrx_cs/reports/GoodsReportWindow.h"
#include "tvrx_cs/reports/SalesByPeriodsWindow.h"
#include "tvrx_cs/reports/stock/IdleGoodsWindows.h"
#include "tvrx_cs/reports/tax/IncomeBookDialog.h"
#include "tvrx_cs/reports/tax/VatRatesWindow.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/NumberingSettings.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"
#include "server/taxes/DemoVatBooks.h"

#include "client/SaveConfig.h"
#include "clientui/MarelChild.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "platform/data/SqlDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "platform/print/BandReport.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PivotGrid.h"
#include "platform/office/testing/OutsideReader.h"
#include "clientui/GridExport.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <QFile>
#include <QButtonGroup>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTreeWidget>
#include <QThread>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <optional>

namespace tvrx::test {
namespace {

class MainMenuWindowsTest : public ProgramSessionTest {
protected:
    // Chooses the item Name as the user does; what it showed is in messages.
    void choose(const char *name)
    {
        QAction *item = form().menuItem(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        messages.clear();
        item->trigger();
        QApplication::processEvents();
    }

    QString activeClass() const
    {
        const QMdiSubWindow *active = form().mdiArea()->activeSubWindow();
        return active ? WindowClassName(active) : QString();
    }

    int activePage() const
    {
        const QMdiSubWindow *active = form().mdiArea()->activeSubWindow();
        const auto *tabs = active ? active->findChild<QTabBar *>(QStringLiteral("TabbedNotebook1")) : nullptr;
        return tabs ? tabs->currentIndex() : -1;
    }
};

TEST_P(MainMenuWindowsTest, EveryItemWithAWindowOpensIt)
{
    QStringList unavailable;
    int chosen = 0;
    for (QMenu *menu : form().MainMenu1()->findChildren<QMenu *>())
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || action->menu() || action->objectName().isEmpty() || !action->isVisible()
                || !action->isEnabled() || action->objectName() == "Menu1001")
                continue;
            const QString name = action->objectName();
            choose(name.toLatin1().constData());
            ++chosen;
            if (messages.contains(FunctionNotAvailableText()))
                unavailable << name + " (" + action->text().remove('&') + ")";
            CloseAllChildWindows(form());
        }
    EXPECT_GT(chosen, 100);
    EXPECT_TRUE(unavailable.isEmpty()) << unavailable.join(", ").toStdString();
}

// "Перерасчет учетных цен", "Расчет" in the settings list: afterwards every
// article's stock value is its opening value plus its receipts less its
// issues at the lines' new accounting sums.
TEST_P(MainMenuWindowsTest, RecalcFromTheMenuKeepsEveryArticlesValueInStepWithItsLines)
{
    keepDialogsOpen();
    int warehouse = 0;
    QString method;
    SetModalRunner([&](QDialog &d) {
        if (auto *list = dynamic_cast<TFormAllUchet *>(&d)) {
            warehouse = list->List().fieldByName("ID_SCLAD").asInteger();
            method = list->List().fieldByName("METHOD").asString();
            list->BtnRecalcClick(true);
        }
        return int(QDialog::Rejected);
    });
    messages.clear();
    form().menuItem("N117")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(messages.contains(FunctionNotAvailableText())) << messages.join(" | ").toStdString();
    ASSERT_GT(warehouse, 0);
    ASSERT_NE(method, "Не считать");

    // Articles whose value is off by more than a kopeck, with both figures.
    const QString off = rowsOf(
        "SELECT A.COD_ARTIC, A.UCHET_SUM, COALESCE(A.NACH_KOLCH, 0) * COALESCE(A.UCHET_0_C, 0)"
        " + COALESCE((SELECT SUM(CASE WHEN M.TYPDOCM_PR = 'П' THEN M.SUM_UCHET ELSE -M.SUM_UCHET END) FROM SCL_MOVE M"
        "   WHERE M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD AND M.TYPDOCM_PR IN ('П', 'Р')), 0)"
        " FROM SCL_ARTC A WHERE A.ID_SCLAD = :w AND ABS(COALESCE(A.UCHET_SUM, 0) - COALESCE(A.NACH_KOLCH, 0)"
        " * COALESCE(A.UCHET_0_C, 0) - COALESCE((SELECT SUM(CASE WHEN M.TYPDOCM_PR = 'П' THEN M.SUM_UCHET"
        " ELSE -M.SUM_UCHET END) FROM SCL_MOVE M WHERE M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD"
        " AND M.TYPDOCM_PR IN ('П', 'Р')), 0)) > 0.011 ORDER BY 1",
        {{"w", warehouse}});
    EXPECT_EQ(off, "");
    // The lines of the warehouse have sums now, issues included.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :w AND TYPDOCM_PR = 'Р' AND SUM_UCHET > 0",
                          {{"w", warehouse}})
                  .toInt(),
              0);
    SetModalRunner({});
}

// "Добавить пункты ввода новых докум" is hidden, yet the templates window's
// "Применить" runs it: it makes the template items, not a refusal.
TEST_P(MainMenuWindowsTest, TheTemplateItemsCommandIsAvailable)
{
    db().exec("INSERT INTO Inn_Templ (tm_code, tm_BazeType, tm_AllSclads, tm_Visible) VALUES ('Опт', 0, :yes, :yes)",
              {{"yes", true}});
    messages.clear();
    form().menuItem("NTmpUse")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    QStringList names;
    for (const QAction *a : form().menu("N4")->actions())
        names << a->objectName();
    ASSERT_GE(names.indexOf("N120"), 0);
    EXPECT_TRUE(names.value(names.indexOf("N120") + 1).startsWith("nNewdoc")) << names.join(",").toStdString();
    EXPECT_TRUE(form().menuItem("NDocOtbor")->isVisible());
}

// Where the items of the menus "Реестры", "Справочники" and "Окна" lead.
TEST_P(MainMenuWindowsTest, ItemsOpenTheirWindowOnTheirPage)
{
    const struct {
        const char *item;
        const char *window;
        int page; // -1: no page named
    } cases[] = {
        {"N14", "TForm100", 1},  {"N22", "TForm100", 2},        {"N18", "TForm100", 3},
        {"N104", "TForm100", 4}, {"Nreestr", "TForm100", -1},   {"NJournal", "TForm102", -1},
        {"N24", "TForm202", -1}, {"N28", "TOrganization", -1},  {"N113", "TForm102", -1},
        {"N25", "TForm102", 0},  {"NMINI2", "TForm102", 2},     {"NMINI4", "TForm102", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        choose(c.item);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        EXPECT_EQ(activeClass(), QString::fromLatin1(c.window));
        if (c.page >= 0) {
            EXPECT_EQ(activePage(), c.page);
        }
        CloseAllChildWindows(form());
    }
}

// The journal's two reports, the multi-warehouse documents and the help
// from the main menu, with the journal closed and with it open on its lines.
TEST_P(MainMenuWindowsTest, ReportAndServiceItemsOpenTheirWindows)
{
    keepDialogsOpen();
    // The reports' set-up dialogs are confirmed, any other dialog closed.
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (auto *ok = d->findChild<QPushButton *>(QStringLiteral("OKBtn")))
                ok->click();
            else
                d->reject();
        }
    });
    confirm.start(20);
    // The program names its help file at start.
    SetHelpFile(kHelpFileName);
    const QString noHelp = QStringLiteral("Файл помощи tvrx.hlp не найден");
    const struct {
        const char *item;
        bool journalFirst; // the journal open on its lines before
        const char *window; // the active window afterwards; null: none opens
        int page;
        const char *view; // the journal's view item checked afterwards
        QString message;
    } cases[] = {
        {"N34", false, "TForm102", 8, "N64", {}},
        {"N34", true, "TForm102", 8, "N64", {}},
        {"N35", false, "TForm102", 7, "NorgOtchet", {}},
        {"N35", true, "TForm102", 7, "NorgOtchet", {}},
        {"NInMany", false, "TFrm_view", -1, nullptr, {}},
        {"N6", false, nullptr, -1, nullptr, noHelp},
        {"NAbProg", false, nullptr, -1, nullptr, noHelp},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.journalFirst ? " with the journal open" : ""));
        const QMdiSubWindow *journal = nullptr;
        if (c.journalFirst) {
            choose("N113");
            journal = form().mdiArea()->activeSubWindow();
            ASSERT_EQ(activeClass(), "TForm102");
            ASSERT_LE(activePage(), 5);
        }
        choose(c.item);
        EXPECT_FALSE(messages.contains(FunctionNotAvailableText()));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages, QStringList{c.message});
        }
        if (c.window) {
            EXPECT_EQ(activeClass(), QString::fromLatin1(c.window));
        } else {
            EXPECT_TRUE(form().childWindows().isEmpty());
        }
        if (journal) {
            EXPECT_EQ(form().mdiArea()->activeSubWindow(), journal) << "the open journal, not a second one";
        }
        if (c.page >= 0) {
            EXPECT_EQ(activePage(), c.page);
        }
        if (c.view) {
            auto *opened = qobject_cast<TForm102 *>(form().mdiArea()->activeSubWindow());
            ASSERT_NE(opened, nullptr);
            EXPECT_TRUE(opened->menuItem(QString::fromLatin1(c.view))->isChecked());
            EXPECT_FALSE(opened->menuItem(QStringLiteral("N49"))->isChecked());
            EXPECT_TRUE(opened->windowTitle().startsWith(QStringLiteral("Отчет о"))) << "the report is built";
            EXPECT_GT(opened->grid()->model()->rowCount(), 0);
        }
        answer = QMessageBox::Yes; // "Закрыть окно ?"
        CloseAllChildWindows(form());
        answer = QMessageBox::No;
        ASSERT_TRUE(form().childWindows().isEmpty());
    }
}

// "Отбор → Продавец": the seller typed in the value dialog is the filter's,
// the item is checked and the register shows only that seller's documents;
// "Снять отбор" takes it off.
TEST_P(MainMenuWindowsTest, SellerFilterComesFromItsDialog)
{
    const QString seller =
        db().scalar("SELECT FAMILY FROM SCL_NAKL WHERE FAMILY IS NOT NULL AND FAMILY <> '' ORDER BY UNICUM_NUM").toString();
    ASSERT_FALSE(seller.isEmpty());
    QString caption;
    bool clear = false;
    SetModalRunner([&](QDialog &d) {
        if (auto *dialog = qobject_cast<TSelContrInform *>(&d)) {
            caption = dialog->windowTitle();
            dialog->MaskEdit1->setText(seller);
            dialog->Full->setChecked(true);
            if (clear)
                dialog->clearClick();
            else
                dialog->okClick();
        } else {
            d.reject();
        }
        return d.result();
    });
    choose("N14");
    auto *list = form().mdiArea()->activeSubWindow()->findChild<mrl::ui::DataGrid *>();
    ASSERT_NE(list, nullptr);
    const int before = list->model()->rowCount();
    choose("NSaler");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_EQ(caption, QStringLiteral("Введите имя продавца для отбора"));
    EXPECT_TRUE(form().menuItem("NSaler")->isChecked());
    EXPECT_EQ(OtborValues().Seller, seller);
    EXPECT_TRUE(OtborValues().SellerExact);
    const int shown = list->model()->rowCount();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, before) << "the other sellers' documents go";
    EXPECT_LE(shown, db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE FAMILY = :s", {{"s", seller}}).toInt());

    clear = true;
    choose("NSaler");
    EXPECT_FALSE(form().menuItem("NSaler")->isChecked());
    SetModalRunner({});
}

// "Функциональные клавиши на панели" shows and hides the panels of the open
// registers; with "Клавиши только на активной панели" only the active
// window's panel shows, and it follows the activation.
TEST_P(MainMenuWindowsTest, FunctionKeyPanelsFollowTheTwoItems)
{
    choose("NJournal");
    QMdiSubWindow *journal = form().mdiArea()->activeSubWindow();
    choose("Nreestr");
    QMdiSubWindow *documents = form().mdiArea()->activeSubWindow();
    ASSERT_EQ(activeClass(), "TForm100");
    QWidget *journalPanel = journal->findChild<QWidget *>(QStringLiteral("Panelbut"));
    QWidget *documentsPanel = documents->findChild<QWidget *>(QStringLiteral("Panelbut"));
    ASSERT_TRUE(journalPanel && documentsPanel);
    const auto shown = [&] {
        return std::pair{journalPanel->isVisibleTo(journal), documentsPanel->isVisibleTo(documents)};
    };
    QAction *keys = form().menuItem("NFKEYVISIBLE");
    QAction *activeOnly = form().menuItem("N32");
    ASSERT_TRUE(keys->isChecked());
    if (activeOnly->isChecked())
        choose("N32");
    ASSERT_FALSE(activeOnly->isChecked());

    choose("NFKEYVISIBLE");
    EXPECT_FALSE(keys->isChecked());
    EXPECT_EQ(shown(), std::pair(false, false));
    choose("NFKEYVISIBLE");
    EXPECT_EQ(shown(), std::pair(true, true));

    choose("N32");
    EXPECT_TRUE(activeOnly->isChecked());
    EXPECT_EQ(shown(), std::pair(false, true)) << "the document register is the active window";
    form().mdiArea()->setActiveSubWindow(journal);
    EXPECT_EQ(shown(), std::pair(true, false));
    choose("NFKEYVISIBLE");
    EXPECT_EQ(shown(), std::pair(false, false)) << "the active window's panel goes";
    choose("NFKEYVISIBLE");
    choose("N32");
    EXPECT_EQ(shown(), std::pair(true, true));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// Payment entry's panel follows the two items as the registers' do.
TEST_P(MainMenuWindowsTest, PaymentEntrysKeyPanelFollowsTheTwoItems)
{
    choose("NJournal");
    QMdiSubWindow *journal = form().mdiArea()->activeSubWindow();
    choose("N11");
    QMdiSubWindow *payments = form().mdiArea()->activeSubWindow();
    ASSERT_EQ(activeClass(), "TForm203");
    QWidget *panel = payments->findChild<QWidget *>(QStringLiteral("PanelBut"));
    ASSERT_TRUE(panel);
    QAction *activeOnly = form().menuItem("N32");
    if (activeOnly->isChecked())
        choose("N32");
    choose("NFKEYVISIBLE");
    EXPECT_FALSE(panel->isVisibleTo(payments));
    choose("NFKEYVISIBLE");
    EXPECT_TRUE(panel->isVisibleTo(payments));
    choose("N32");
    EXPECT_TRUE(panel->isVisibleTo(payments)) << "payment entry is the active window";
    form().mdiArea()->setActiveSubWindow(journal);
    EXPECT_FALSE(panel->isVisibleTo(payments)) << "left, its panel goes";
    form().mdiArea()->setActiveSubWindow(payments);
    EXPECT_TRUE(panel->isVisibleTo(payments));
    choose("N32");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_P(MainMenuWindowsTest, RegisterItemTurnsTheOpenRegisterToItsPage)
{
    choose("N14");
    const QMdiSubWindow *opened = form().mdiArea()->activeSubWindow();
    ASSERT_EQ(activePage(), 1);
    choose("N18");
    EXPECT_EQ(form().mdiArea()->activeSubWindow(), opened);
    EXPECT_EQ(activePage(), 3);
    choose("N14");
    EXPECT_EQ(activePage(), 1);
    EXPECT_EQ(form().childWindows().size(), 1);
    // The page chosen last is the one the register opens on next time.
    CloseAllChildWindows(form());
    choose("Nreestr");
    EXPECT_EQ(activePage(), 1);
}

// The counterparty register serves the filter dialog as a chooser; opened
// from the main menu afterwards it is the register again: a double click
// edits and "Выход" closes it.
TEST_P(MainMenuWindowsTest, CounterpartyRegisterForgetsTheFilterDialog)
{
    for (const bool chooseFirst : {true, false}) {
        SCOPED_TRACE(chooseFirst ? "a counterparty chosen for the dialog" : "the menu while the dialog waits");
        auto *dialog = qobject_cast<TSelOrganDlg *>(form().ShowChildForm(QStringLiteral("TSelOrganDlg")));
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton *>(QStringLiteral("BitBtn5"))->click();
        QApplication::processEvents();
        auto *partners = qobject_cast<TOrganization *>(form().mdiArea()->activeSubWindow());
        ASSERT_NE(partners, nullptr);
        EXPECT_TRUE(partners->command(QStringLiteral("NSelect"))->isEnabled());
        ASSERT_FALSE(partners->list().isEmpty());
        const QString code = partners->list().fieldByName(QStringLiteral("N_USER")).asString();
        if (chooseFirst) {
            emit partners->grid()->doubleClicked(partners->grid()->model()->index(0, 0));
            QApplication::processEvents();
            EXPECT_EQ(form().mdiArea()->activeSubWindow(), dialog);
            EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("MaskEdit1"))->text(), code);
            EXPECT_EQ(partners->editForm(), nullptr);
        }

        choose("N28");
        EXPECT_EQ(form().mdiArea()->activeSubWindow(), partners);
        EXPECT_FALSE(partners->command(QStringLiteral("NSelect"))->isEnabled());
        emit partners->grid()->doubleClicked(partners->grid()->model()->index(0, 0));
        QApplication::processEvents();
        ASSERT_NE(partners->editForm(), nullptr) << "a double click edits";
        partners->editForm()->reject();
        QApplication::processEvents();
        const QPointer<TOrganization> watched = partners;
        partners->command(QStringLiteral("NExit"))->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull()) << "\"Выход\" closes the register";
        CloseAllChildWindows(form());
    }
}

// "Справочник организаций" of the entry window opens the register as its
// chooser; the organisation chosen there, taken in the role menu as the
// receiver, is the page's counterparty, code and name.
TEST_P(MainMenuWindowsTest, EntryWindowTakesTheCounterpartyChosenInTheRegister)
{
    ShowDocEntry(0);
    QApplication::processEvents();
    auto *entry = qobject_cast<TForm201 *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(entry, nullptr);
    QStringList roleMenus;
    entry->popupChooser = [&roleMenus](QMenu &menu) {
        roleMenus << menu.objectName();
        return menu.findChild<QAction *>(QStringLiteral("NOrgPolc"));
    };
    messages.clear();
    ASSERT_TRUE(entry->RunLineCommand(QStringLiteral("NSprOrg")));
    QApplication::processEvents();
    EXPECT_FALSE(messages.contains(FunctionNotAvailableText()));
    auto *partners = qobject_cast<TOrganization *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(partners, nullptr);
    EXPECT_TRUE(partners->command(QStringLiteral("NSelect"))->isEnabled());
    ASSERT_FALSE(partners->list().isEmpty());
    partners->list().last();
    const QString code = partners->list().fieldByName(QStringLiteral("N_USER")).asString();
    const QString name = partners->list().fieldByName(QStringLiteral("NAME_USER")).asString();
    partners->command(QStringLiteral("NSelect"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form().mdiArea()->activeSubWindow(), entry);
    EXPECT_EQ(entry->entry().doc.values(0).OrgCode, code);
    EXPECT_EQ(entry->entry().header(0).recipient, name);
    EXPECT_EQ(entry->entry().ReturnAction, 0);
    EXPECT_EQ(roleMenus, QStringList{QStringLiteral("PopupMenuOrg")});
    // Activated again later, the window takes nothing a second time.
    entry->entry().doc.values(0).OrgCode.clear();
    form().mdiArea()->setActiveSubWindow(nullptr);
    form().mdiArea()->setActiveSubWindow(entry);
    EXPECT_TRUE(entry->entry().doc.values(0).OrgCode.isEmpty());
}

// A double click on the "Кому" field with a code typed there opens the
// register, chooses that organisation at once and takes it into the field,
// its current debt shown after; a code not in the register leaves the
// register open for the user to choose.
TEST_P(MainMenuWindowsTest, DoubleClickOnThePartyFieldChoosesTheTypedCode)
{
    ShowDocEntry(0);
    QApplication::processEvents();
    auto *entry = qobject_cast<TForm201 *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(entry, nullptr);
    const QString code = db().scalar("SELECT MAX(N_USER) FROM _PARTNER WHERE NAME_USER IS NOT NULL").toString();
    const QString name = db().scalar("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c", {{"c", code}}).toString();
    ASSERT_FALSE(code.isEmpty());
    QStringList modals;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&modals] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->isModal()) {
                modals << d->objectName();
                d->accept(); // the debt dialog closes only with OK
            }
    });
    closer.start(10);
    auto *recipient = entry->findChild<QLineEdit *>(QStringLiteral("EditRshKOmy"));
    ASSERT_NE(recipient, nullptr);
    recipient->setText(code.toLower());
    QTest::mouseDClick(recipient, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(form().mdiArea()->activeSubWindow(), entry);
    EXPECT_EQ(entry->entry().doc.values(0).OrgCode, code);
    EXPECT_EQ(entry->entry().header(0).recipient, name);
    EXPECT_EQ(modals.size(), 1) << "the debt of the organisation";

    recipient->setText(QStringLiteral("НЕТТАКОЙ"));
    entry->entry().doc.values(0).OrgCode.clear();
    QTest::mouseDClick(recipient, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NE(qobject_cast<TOrganization *>(form().mdiArea()->activeSubWindow()), nullptr);
    EXPECT_TRUE(entry->entry().doc.values(0).OrgCode.isEmpty());
    EXPECT_EQ(entry->entry().ReturnAction, 7);
}

// With the outgoing-invoice item a separator, invoices come only from
// document templates: without one the page does not open, neither from the
// menu operation nor from its tab.
TEST_P(MainMenuWindowsTest, InvoicesOnlyFromTemplatesKeepTheirPageClosedWithoutOne)
{
    form().menuItem("N7")->setText("-");
    messages.clear();
    ShowDocEntry(0);
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{"Эти документы Вам недоступны"});
    EXPECT_EQ(DocEntryInstance(), nullptr);
    ShowDocEntry(1);
    QApplication::processEvents();
    TForm201 *entry = DocEntryInstance();
    ASSERT_NE(entry, nullptr);
    messages.clear();
    entry->notebook()->setCurrentIndex(0);
    EXPECT_EQ(messages, QStringList{"Не выбран шаблон!"});
    EXPECT_EQ(entry->notebook()->currentIndex(), 1);
    CloseAllChildWindows(form());
}

// The button "Орг-ции" opens the register as the same chooser.
TEST_P(MainMenuWindowsTest, EntryWindowsOrgButtonOpensTheRegisterAsItsChooser)
{
    ShowDocEntry(2);
    QApplication::processEvents();
    auto *entry = qobject_cast<TForm201 *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(entry, nullptr);
    messages.clear();
    entry->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    auto *partners = qobject_cast<TOrganization *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(partners, nullptr);
    EXPECT_TRUE(partners->command(QStringLiteral("NSelect"))->isEnabled());
    EXPECT_EQ(entry->entry().ReturnAction, 1);
    CloseAllChildWindows(form());
}

// The requisites button beside "Кому" opens the requisites of the page's
// counterparty: the buyer of an outgoing invoice.
TEST_P(MainMenuWindowsTest, EntryWindowsBuyerButtonOpensTheBuyersRequisites)
{
    ShowDocEntry(0);
    QApplication::processEvents();
    auto *entry = qobject_cast<TForm201 *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(entry, nullptr);
    messages.clear();
    QString caption, buyer;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            caption = d->windowTitle();
            if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("EditNAME_USER")))
                buyer = name->text();
            d->reject();
        }
    });
    entry->findChild<QAbstractButton *>(QStringLiteral("SpeedButtonRekvRsh1"))->click();
    EXPECT_FALSE(messages.contains(FunctionNotAvailableText()));
    EXPECT_EQ(caption, QStringLiteral("Реквизиты покупателя"));
    EXPECT_EQ(buyer, entry->entry().header(0).recipient);
    CloseAllChildWindows(form());
}

// The requisites dialog of the outgoing invoice's page with Tag, its button
// Press clicked: the register opened for the choice, once it has settled.
TOrganization *MainMenuWindowsTest_openRegister(TForm201 *entry, int tag, const std::function<void(QDialog *)> &press)
{
    QTimer::singleShot(0, [press] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            press(d);
    });
    EntryServices().sideDialogs->EditRequisites(entry->entry(), 0, tag);
    QApplication::processEvents();
    for (QDeadlineTimer settle(300); !settle.hasExpired();) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return qobject_cast<TOrganization *>(entry->mdiArea()->activeSubWindow());
}

// "Выбор" in the register; the text of Field in the dialog shown again, which is then accepted.
QString MainMenuWindowsTest_choose(TOrganization *partners, const char *field)
{
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || !shown.isNull())
            return;
        shown = d->findChild<QLineEdit *>(QString::fromLatin1(field))->text();
        d->accept();
    });
    poll.start(5);
    partners->command(QStringLiteral("NSelect"))->trigger();
    // The dialog comes back through the event loop; a busy machine may take a while.
    for (QDeadlineTimer wait(10000); shown.isNull() && !wait.hasExpired();) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return shown;
}

// "Организац." of the supplier's requisites opens the register; the
// organisation chosen there fills the dialog, shown again, and OK puts its
// name as the page's sender.
TEST_P(MainMenuWindowsTest, RequisitesTakeTheOrganisationChosenInTheRegister)
{
    keepDialogsOpen();
    ShowDocEntry(0);
    QApplication::processEvents();
    auto *entry = qobject_cast<TForm201 *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(entry, nullptr);
    TOrganization *partners = MainMenuWindowsTest_openRegister(
        entry, 1, [](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click(); });
    ASSERT_NE(partners, nullptr);
    partners->list().last();
    const QString name = partners->list().fieldByName(QStringLiteral("NAME_USER")).asString().trimmed();
    EXPECT_EQ(MainMenuWindowsTest_choose(partners, "EditNAME_USER"), name) << messages.join(" | ").toStdString();
    EXPECT_EQ(entry->entry().header(0).sender, name);
    CloseAllChildWindows(form());
}

// A double click on the empty consignee opens the register on the buyer's
// payer row named like the invoice's recipient; choosing it there makes
// the consignee a reference to that row.
TEST_P(MainMenuWindowsTest, TheConsigneeIsChosenOnTheBuyersPayerRow)
{
    keepDialogsOpen();
    ShowDocEntry(0);
    QApplication::processEvents();
    auto *entry = qobject_cast<TForm201 *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(entry, nullptr);
    QString code, payerName;
    int recNo = 0;
    {
        mrl::db::Query payer(db(), "SELECT N_USER, N_USERPLAT, RECNO_PARTPLAT FROM _PARTNER_PL ORDER BY N_USER");
        payer.exec();
        ASSERT_TRUE(payer.next());
        code = payer.value(0).toString().trimmed();
        payerName = payer.value(1).toString();
        recNo = payer.value(2).toInt();
    }
    entry->entry().doc.values(0).OrgCode = code;
    entry->entry().header(0).recipient = payerName;
    TOrganization *partners = MainMenuWindowsTest_openRegister(entry, 1, [](QDialog *d) {
        QTest::mouseDClick(d->findChild<QLineEdit *>(QStringLiteral("EditG_Pol")), Qt::LeftButton);
    });
    ASSERT_NE(partners, nullptr);
    EXPECT_EQ(partners->list().fieldByName(QStringLiteral("N_USER")).asString().trimmed(), code);
    EXPECT_EQ(partners->payers()->payers().fieldByName(QStringLiteral("N_USERPLAT")).asString(), payerName);
    EXPECT_TRUE(PartnerChooserContext().payerChosen) << "the choice hands the payer row over";
    const QString reference = QStringLiteral("#%1#%2").arg(code).arg(recNo);
    EXPECT_EQ(MainMenuWindowsTest_choose(partners, "EditG_Pol"), reference) << messages.join(" | ").toStdString();
    EXPECT_EQ(entry->entry().doc.values(0).requisites.text("G_POL_POR"), reference);
    CloseAllChildWindows(form());
}

// The statement of debts opens from the report menu, ends with its grand
// totals whose debtors less overpayers are the closing debt, folds to
// totals on request, and its workbook holds the table's rows.
TEST_P(MainMenuWindowsTest, DebtStatementOpensAndExports)
{
    choose("NDOOD2");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    auto *debts = qobject_cast<TDood2 *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(debts, nullptr);
    mrl::data::DataSet &rows = debts->table();
    const auto closing = [&rows] {
        EXPECT_GE(rows.rowCount(), 3);
        const int n = rows.rowCount();
        const auto at = [&rows](int r, const char *f) { return rows.rowView(r).value(QLatin1String(f)); };
        EXPECT_EQ(at(n - 3, "NDOC").toString(), QStringLiteral("ИТОГО ПО ВСЕМ"));
        EXPECT_EQ(at(n - 1, "NDOC").toString(), QStringLiteral("ПО ВСЕМ ПЕРЕПЛАТИВШИМ"));
        EXPECT_NEAR(at(n - 2, "DOLGKON").toDouble() - at(n - 1, "DOLGKON").toDouble(), at(n - 3, "DOLGKON").toDouble(),
                    1e-6);
        return at(n - 3, "DOLGKON").toDouble();
    };
    debts->typeGroup()->button(5)->setChecked(true); // all types
    debts->BuildReport();
    const int detailed = rows.rowCount();
    const double total = closing();
    if (const QByteArray shot = qgetenv("MAREL_DEBTS_SHOT"); !shot.isEmpty()) {
        form().resize(1500, 900);
        debts->showMaximized();
        rows.first();
        QApplication::processEvents();
        form().grab().save(QString::fromLocal8Bit(shot));
    }
    debts->onlyTotalsItem()->setChecked(true);
    RefreshFilteredWindows(form());
    EXPECT_LT(rows.rowCount(), detailed);
    EXPECT_NEAR(closing(), total, 1e-6);
    debts->searchEdit()->setText(QStringLiteral("итого по"));
    EXPECT_EQ(rows.fieldByName("NDOC").asString(), QStringLiteral("ИТОГО ПО ВСЕМ"));

    // A build that fails shows its error and leaves no partial statement.
    {
        mrl::db::Database company = db();
        company.exec(QStringLiteral("ALTER TABLE SCL_PMOV RENAME TO SCL_PMOV_AWAY"));
        const qsizetype before = messages.size();
        debts->BuildReport();
        EXPECT_EQ(messages.size(), before + 1);
        EXPECT_EQ(rows.rowCount(), 0);
        company.exec(QStringLiteral("ALTER TABLE SCL_PMOV_AWAY RENAME TO SCL_PMOV"));
        debts->BuildReport();
        EXPECT_GE(rows.rowCount(), 3);
    }

    if (!mrl::officetest::hasOpenpyxl())
        return;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("debts.xlsx"));
    WriteDataSetWorkbook(file, debts->windowTitle(), {QStringLiteral("Моя фирма")}, ExportSource(rows), false);
    const QJsonArray cells = mrl::officetest::readXlsxRows(file);
    int row = 0;
    while (row < cells.size() && cells.at(row).toArray().at(0).toString() != QStringLiteral("Дата"))
        ++row;
    ASSERT_LT(row, cells.size());
    EXPECT_EQ(cells.at(row).toArray().at(1).toString(), QStringLiteral("Документ"));
    ASSERT_EQ(cells.size() - row - 1, rows.rowCount());
    const QJsonArray last = cells.last().toArray();
    EXPECT_EQ(last.at(1).toString(), QStringLiteral("ПО ВСЕМ ПЕРЕПЛАТИВШИМ"));
    const QJsonArray grand = cells.at(cells.size() - 3).toArray();
    EXPECT_NEAR(grand.at(8).toVariant().toString().toDouble(), total, 0.01);
}

// The goods payment, sales and currency movement reports open from the report menu and
// rebuild on a change of the filter and of their own choices.
TEST_P(MainMenuWindowsTest, SalesAndGoodsPaymentReportsFollowTheFilter)
{
    choose("Nopltovar");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    auto *payments = qobject_cast<TOtc_opltovar *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(payments, nullptr);
    mrl::data::DataSet &rows = payments->table();
    ASSERT_GT(rows.rowCount(), 0);
    rows.last();
    const QString last = rows.fieldByName("Tovar").asString();
    EXPECT_TRUE(last == "ИТОГО ПО ВСЕМ ПОСТАВЩИКАМ" || last == "Отсутствуют товары") << last.toStdString();
    const int before = rows.rowCount();
    payments->onlySuppliersItem()->setChecked(true);
    RefreshFilteredWindows(form());
    EXPECT_LE(rows.rowCount(), before);
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_FALSE(rows.rowView(r).value("Tovar").toString().startsWith("Поставщик")) << r;

    choose("Nrelzdays");
    auto *sales = qobject_cast<Trelzdays *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->windowTitle(), "Реализация по дням");
    sales->periodBox()->setCurrentIndex(2);
    EXPECT_EQ(sales->windowTitle(), "Реализация по месяцам");
    mrl::data::DataSet &periods = sales->table();
    EXPECT_FALSE(periods.fieldByName("date_predm").isVisible());
    EXPECT_EQ(periods.fieldByName("datepart").displayLabel(), "месяц");
    if (periods.rowCount() > 0) {
        periods.last();
        EXPECT_DOUBLE_EQ(periods.fieldByName("RealizNarastItog").asFloat(), sales->Total());
    }
    sales->byWarehouseItem()->setChecked(true);
    EXPECT_TRUE(periods.fieldByName("NAME_SCLAD").isVisible());

    choose("npremium");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    auto *currency = qobject_cast<TOtc_premium *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(currency, nullptr);
    ASSERT_GT(currency->table().rowCount(), 0);
    currency->table().last();
    const QString end = currency->table().fieldByName("name_artic").asString();
    EXPECT_TRUE(end == "ИТОГО ПО ВСЕМ ТОВАРАМ" || end == "Отсутствуют товары") << end.toStdString();

    // The goods group of the filter value dialog rebuilds it, setting and removing.
    const int all = currency->table().rowCount();
    {
        TSelContrInform group(4);
        group.MaskEdit1->setText(QStringLiteral("НЕТ ТАКОЙ ГРУППЫ"));
        group.Full->setChecked(true);
        group.okClick();
    }
    ASSERT_EQ(currency->table().rowCount(), 1);
    currency->table().first();
    EXPECT_EQ(currency->table().fieldByName("name_artic").asString(), "Отсутствуют товары");
    TSelContrInform(4).clearClick();
    EXPECT_EQ(currency->table().rowCount(), all);
    CloseAllChildWindows(form());
}

// The goods report opens on the demo company, prints its standard form with
// the count of its documents, keeps its option; the protocol closes on its
// total row.
TEST_P(MainMenuWindowsTest, GoodsReportPrintsAndTheProtocolTotals)
{
    choose("NTovarOtchet");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    auto *report = qobject_cast<TForm103 *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(report, nullptr);
    mrl::data::DataSet &rows = report->table();
    ASSERT_GT(rows.rowCount(), 8);
    EXPECT_EQ(rows.rowView(0).value("OrgName").toString(), "ОСТАТОК НА: ");
    EXPECT_EQ(rows.rowView(rows.rowCount() - 1).value("OrgName").toString(), "ОСТАТОК НА: ");
    const int documents = GoodsReportDocumentCount(report->rows());
    EXPECT_GT(documents, 0);

    QStringList printed;
    mrl::print::reportPrinter().setPreviewHandler([&](mrl::print::Report &r) {
        r.layoutOnPage();
        for (const mrl::print::LaidPage &page : dynamic_cast<mrl::print::BandReport &>(r).pages())
            for (const mrl::print::PageItem &item : page.items)
                printed << item.text;
    });
    report->numberEdit()->setText("15");
    report->printMenu()->findChild<QAction *>("NSt")->trigger();
    mrl::print::reportPrinter().setPreviewHandler({});
    EXPECT_TRUE(printed.contains(QString::number(documents) + " документов")) << documents;
    EXPECT_TRUE(printed.contains("15"));
    EXPECT_TRUE(printed.contains("ТОВАРНЫЙ ОТЧЕТ №"));

    report->actualSumItem()->setChecked(true);
    report->close();
    QApplication::processEvents();
    EXPECT_TRUE(TSaveConfig::Create(DestWorkstation, "TovarOtchet").ReadBool("Nfactrozn", false));

    choose("NTovarotItog");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    auto *protocol = qobject_cast<TTvOtcItog *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(protocol, nullptr);
    mrl::data::DataSet &totals = protocol->table();
    ASSERT_GE(totals.rowCount(), 2);
    const mrl::data::RowView total = totals.rowView(totals.rowCount() - 1);
    EXPECT_EQ(total.value("Sclad").toString(), "ИТОГО ПО СКЛАДАМ");
    EXPECT_NEAR(total.value("ishod_ostrozn").toDouble(),
                total.value("vhod_ostrozn").toDouble() + total.value("debetrozn").toDouble()
                    - total.value("creditrozn").toDouble(),
                1e-6);
    CloseAllChildWindows(form());
}

// The books of the report framework open from their items; the hidden
// "Анализатор" opens "Настройка элементов" over the active register.
TEST_P(MainMenuWindowsTest, BooksOpenAndElementSettingsListTheRegister)
{
    QStringList dialogs;
    SetModalRunner([&](QDialog &d) {
        dialogs << d.windowTitle();
        return int(QDialog::Rejected);
    });
    for (const char *item : {"NGroup", "CRMSprStatus", "CRMSprType"}) {
        choose(item);
        EXPECT_TRUE(messages.isEmpty()) << item << messages.join(" | ").toStdString();
    }
    EXPECT_EQ(dialogs, (QStringList{"Справочник - групп", form().menuItem("CRMSprStatus")->text().remove('&'),
                                    form().menuItem("CRMSprType")->text().remove('&')}));
    choose("NTovAttrib");
    EXPECT_EQ(activeClass(), "TTovAttribForm");
    CloseAllChildWindows(form());

    choose("N14");
    QMdiSubWindow *registerWindow = form().mdiArea()->activeSubWindow();
    ASSERT_TRUE(registerWindow);
    auto *settings = qobject_cast<TFrmDesDoc *>(
        RunMenuOperation("ShowElementSettings", {&form(), form().menuItem("N158"), {}}).value<QObject *>());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->windowTitle(), "Настройка элементов");
    EXPECT_FALSE(form().menuItem("N158")->isVisible());
    QTreeWidgetItem *root = settings->TreeView()->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), registerWindow->windowTitle());
    root->setExpanded(true);
    EXPECT_GT(root->childCount(), 0);
}

// The items of "OLAP отчеты": each click opens a further window of its
// report; windows of one data set share its cube. Stand-ins serve the data
// while the program registers no data modules of its own.
TEST_P(MainMenuWindowsTest, OlapItemsOpenAWindowPerClick)
{
    std::optional<cubefixtures::FixtureModules> modules;
    if (!IsCubeDataModuleRegistered("TdmCubePlat1") || !IsCubeDataModuleRegistered("TdmMoveRpt"))
        modules.emplace();
    const std::pair<const char *, const char *> items[] = {
        {"N136", "Платежи по организациям"},     {"N139", "Платежи по способу оплаты"},
        {"N143", "Налоги в платежах"},           {"N150", "Платежи по типам операции"},
        {"N168", "Оплата товаров по кварталам"}, {"N169", "Текущие долги покупателей"},
        {"N170", "Текущие долги поставщикам"},
    };
    for (const auto &[item, caption] : items) {
        SCOPED_TRACE(item);
        choose(item);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        EXPECT_EQ(activeClass(), "TvReportView");
        EXPECT_EQ(form().mdiArea()->activeSubWindow()->windowTitle(), QString::fromUtf8(caption));
    }
    choose("N136");
    EXPECT_EQ(form().mdiArea()->subWindowList().size(), 8);
    EXPECT_EQ(CubeProviders().size(), 2u);
    if (modules) {
        EXPECT_EQ(modules->plat.opened, 1);
    }
    if (const QByteArray shot = qgetenv("MAREL_OLAP_SHOT"); !shot.isEmpty()) {
        QMdiSubWindow *last = form().mdiArea()->activeSubWindow();
        for (QMdiSubWindow *w : form().mdiArea()->subWindowList())
            if (w != last)
                w->close();
        QApplication::processEvents();
        auto *view = qobject_cast<TvReportView *>(last);
        ASSERT_NE(view, nullptr);
        last->showMaximized();
        mrl::ui::PivotGrid *grid = view->grid();
        // The last firm and its first operation kind opened, the first year too.
        const int firm = grid->model()->rowCount() - 2;
        grid->toggleAt(firm, 0);
        grid->toggleAt(firm, 1);
        grid->toggleAt(0, grid->headerColumnCount());
        form().resize(1280, 720);
        QApplication::processEvents();
        form().grab().save(QString::fromLocal8Bit(shot));
    }
    CloseAllChildWindows(form());
    EXPECT_TRUE(CubeProviders().empty());
}

// "Выполнить" on the tab "OLAP отчеты" of "Генерируемые отчеты" prints
// kind 7: the demo report file opens in the viewer, its axes fixed.
TEST_P(MainMenuWindowsTest, AnOlapReportFileRunsInTheViewer)
{
    messages.clear();
    RunMenuOperation(QStringLiteral("PrintCurrentDocument"),
                     {&form(), nullptr, {7, QString::fromUtf8(GENREPORTS_DEMO_CBF)}});
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    ASSERT_EQ(activeClass(), "TvRptOnly");
    auto *viewer = qobject_cast<TvRptOnly *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "Просмотр отчетов (Платежи по месяцам)");
    EXPECT_TRUE(viewer->grid()->isLayoutFixed());
    const mrl::pivot::PivotResult &r = viewer->grid()->result();
    EXPECT_TRUE(r.skippedFields.isEmpty());
    ASSERT_EQ(r.measures.size(), 2);
    // The last column line is the grand total of the expense, the last row line the firms' total.
    const double expense = db().scalar("SELECT SUM(SUM_POR) FROM SCL_PLAT WHERE TYPE_POR = :f AND MY_ORG <> ''",
                                       {{"f", false}})
                               .toDouble();
    ASSERT_FALSE(r.rows.lines.empty());
    EXPECT_NEAR(r.value(int(r.rows.lines.size()) - 1, int(r.columns.lines.size()) - 1), expense, 0.005);
    CloseAllChildWindows(form());
}

// The income and expense book and the report by VAT rate on the demo
// company's year, from their items; with MAREL_REPORT_SHOTS naming a folder
// the book goes there as income-expense-book.png.
TEST_P(MainMenuWindowsTest, TheTaxReportsBuildTheDemoYear)
{
    keepDialogsOpen();
    TFormFilterMenu(form()).SetEnabled("N66", true);
    // The year of the demo's books, the year before in a year's first half.
    const int year = srv::DemoVatBooksStart(QDate::currentDate()).year();
    OtborValues().DateFrom = QDate(year, 1, 1);
    OtborValues().DateTo = QDate(year, 12, 31);
    QStringList book;
    SetModalRunner([&](QDialog &d) {
        auto *dialog = qobject_cast<TFormSetOtchet *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->ButFormirovatClickFin();
        mrl::data::DataSet &t = dialog->bookTable();
        for (int i = 1; i <= t.recordCount(); ++i) {
            t.setRecNo(i);
            book << t.fieldByName("soderoper").displayText();
        }
        const QString folder = QString::fromLocal8Bit(qgetenv("MAREL_REPORT_SHOTS"));
        if (!folder.isEmpty()) {
            dialog->resize(1300, 640);
            dialog->show();
            t.first();
            QApplication::processEvents();
            dialog->grab().save(folder + "/income-expense-book.png");
        }
        return int(QDialog::Rejected);
    });
    choose("N_TiloNalog_Otchet");
    SetModalRunner({});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    // The goods bought, paid, sold and paid are written off; the demo's
    // payments received and the rent paid are there.
    const auto has = [&book](const char *text) {
        return std::any_of(book.begin(), book.end(), [text](const QString &r) { return r.startsWith(QString::fromUtf8(text)); });
    };
    EXPECT_TRUE(has("Списаны раходы с ")) << book.join(" | ").toStdString();
    EXPECT_TRUE(has("Получен доход от ")) << book.join(" | ").toStdString();
    EXPECT_TRUE(has("Произведены расходы на ")) << book.join(" | ").toStdString();

    choose("NKoraNDS");
    auto *rates = qobject_cast<TFmKoraNDS *>(form().mdiArea()->activeSubWindow());
    ASSERT_TRUE(rates);
    EXPECT_TRUE(form().menuItem("NKoraNDS")->isChecked());
    mrl::data::DataSet &t = rates->table();
    ASSERT_GT(t.recordCount(), 1);
    t.last();
    EXPECT_EQ(t.fieldByName("organiznkl").displayText(), "ВСЕГО:");
    EXPECT_GT(t.fieldByName("sum_18").value().toDouble(), 0);
    EXPECT_GT(t.fieldByName("sum_10").value().toDouble(), 0);
    // Every call opens a window of its own.
    choose("NKoraNDS");
    EXPECT_NE(form().mdiArea()->activeSubWindow(), rates);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    CloseAllChildWindows(form());
    EXPECT_FALSE(form().menuItem("NKoraNDS")->isChecked());
}

// "Товары" twice brings up the one goods window; "Покупатели" opens its own
// beside it; both rebuild on a change of the filter.
TEST_P(MainMenuWindowsTest, TheAbcAnalysisOpensOneWindowByGoodsAndOneByBuyers)
{
    choose("N_ABC");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    auto *goods = qobject_cast<TFrmRptAbcTovar *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->windowTitle(), "ABC Анализ(по товарам)");
    goods->tabs()->setCurrentIndex(3);
    choose("N_ABC");
    EXPECT_EQ(form().mdiArea()->activeSubWindow(), goods);
    EXPECT_EQ(goods->tabs()->currentIndex(), 0); // rebuilt, group A shown
    choose("NABC_User");
    auto *buyers = qobject_cast<TFrmRptAbcUser *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(buyers, nullptr);
    EXPECT_EQ(buyers->windowTitle(), "ABC Анализ(по органицациям)");
    const int before = buyers->result().all.size();
    ASSERT_GT(before, 0);
    buyers->tabs()->setCurrentIndex(3);
    // A period without sales empties both at the next filter change.
    OtborValues().DateFrom = QDate(1990, 1, 1);
    OtborValues().DateTo = QDate(1990, 1, 2);
    TFormFilterMenu(form()).SetEnabled("N66", true);
    RefreshFilteredWindows(form());
    EXPECT_TRUE(buyers->result().all.isEmpty());
    EXPECT_TRUE(goods->result().all.isEmpty());
    EXPECT_EQ(buyers->tabs()->currentIndex(), 0);
}

// "24.Неходовые товары" from the menu and the hidden poultry farm through
// its opener: the demo's idle articles, and weights closed by "ИТОГО ".
TEST_P(MainMenuWindowsTest, IdleGoodsAndPoultryFarmOpenOnTheDemoCompany)
{
    choose("Nexod");
    EXPECT_EQ(activeClass(), QStringLiteral("TNexodaRpt")) << messages.join(" | ").toStdString();
    auto *idle = qobject_cast<TNexodaRpt *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(idle, nullptr);
    EXPECT_GT(idle->Query().recordCount(), 0);
    EXPECT_TRUE(idle->Query().fieldByName("NAME_SCLAD").isVisible());
    EXPECT_FALSE(idle->Edit1()->isVisible());

    RunMenuOperation(QStringLiteral("ShowPoultryFarmReport"), {&form(), nullptr, {}});
    QApplication::processEvents();
    auto *poultry = qobject_cast<TPTIZ_Rpt *>(form().mdiArea()->activeSubWindow());
    ASSERT_NE(poultry, nullptr) << messages.join(" | ").toStdString();
    mrl::data::DataSet &q = poultry->Query();
    ASSERT_GT(q.recordCount(), 3);
    // The count takes the total rows in.
    EXPECT_EQ(poultry->statusText(), QStringLiteral("Количество записей- %1").arg(q.recordCount()));
    EXPECT_EQ(q.recNo(), 1);
    q.last();
    EXPECT_EQ(q.fieldByName("NGROUP_TVR").asString(), QStringLiteral("ИТОГО "));
    const double grand = q.fieldByName("f_kolc").asFloat();
    double rows = 0;
    for (q.first(); !q.eof(); q.next())
        if (!q.fieldByName("cod_artic").asString().isEmpty())
            rows += q.fieldByName("f_kolc").asFloat();
    EXPECT_NEAR(grand, rows, 1e-6);
    EXPECT_EQ(q.fieldByName("n_CENA").displayLabel(), QStringLiteral("Цена за кг."));
}

// "Экспорт в бухгалтерию" (Alt+B): opened once, the demo's transfer group
// run from its first page, the page "Готово для бухгалтерии" lists the
// waiting entries, and the export writes the table and empties the queue;
// the item is checked while the window exists.
TEST_P(MainMenuWindowsTest, AltBOpensTheWindowWhoseExportEmptiesTheQueue)
{
    QAction *item = form().menuItem("nexport");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Alt+B")));
    EXPECT_TRUE(item->isVisible());
    db().exec("DELETE FROM STD_BMP1");
    const char *names[] = {"Реализация товаров", "НДС с реализации", "Себестоимость реализации"};
    const char *debits[] = {"62", "90.3", "90.2"};
    const char *credits[] = {"90.1", "68", "41"};
    // As the demo plan makes them for the sale of invoice 12.
    for (int i = 0; i < 3; ++i)
        db().exec("INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM, DATE_DOCUM, TYPE_DOCUM,"
                  " NAME_SCLAD) VALUES (:n, :s, :d, :c, 'ПОКУП', 12, :dt, 'Р', '1')",
                  {{"n", QString::fromUtf8(names[i])}, {"s", i == 0 ? 1180.0 : i == 1 ? 180.0 : 800.0},
                   {"d", QString::fromLatin1(debits[i])}, {"c", QString::fromLatin1(credits[i])},
                   {"dt", QDate(2026, 12, 18).startOfDay()}});
    QTemporaryDir exportFolder;
    item->trigger();
    item->trigger(); // a second time brings the same window up
    QApplication::processEvents();
    int windows = 0;
    TBuhExport *w = nullptr;
    for (QMdiSubWindow *sub : form().mdiArea()->subWindowList())
        if (auto *e = qobject_cast<TBuhExport *>(sub)) {
            ++windows;
            w = e;
        }
    ASSERT_EQ(windows, 1);
    EXPECT_TRUE(item->isChecked());
    // The demo's transfer group, run from the first page, adds its entries.
    ASSERT_GE(w->groupList()->count(), 1);
    EXPECT_EQ(w->groupList()->currentItem()->text(), QStringLiteral("Реализация за период"));
    answer = QMessageBox::Yes;
    w->TransferGroup();
    const int grouped = db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt() - 3;
    EXPECT_GT(grouped, 0);
    EXPECT_TRUE(messages.contains(QStringLiteral("Подготовлено бухгалтерских операций для передачи: %1").arg(grouped)))
        << messages.join(" | ").toStdString();
    db().exec("DELETE FROM STD_BMP1 WHERE NAMEBMP LIKE :p", {{"p", QStringLiteral("Реализация покупателю%")}});
    answer = QMessageBox::No;
    w->folderEdit()->setText(exportFolder.path());
    w->pages()->setCurrentIndex(TBuhExport::PageEntries);
    ASSERT_EQ(w->pages()->currentIndex(), TBuhExport::PageEntries) << messages.join(" | ").toStdString();
    EXPECT_EQ(w->entries()->recordCount(), 3);
    if (const QByteArray shot = qgetenv("MAREL_BUH_EXPORT_SHOT"); !shot.isEmpty()) {
        form().resize(1500, 900);
        w->showMaximized();
        QApplication::processEvents();
        form().grab().save(QString::fromLocal8Bit(shot));
    }
    answer = QMessageBox::Yes;
    w->ExportEntries();
    EXPECT_TRUE(QFile::exists(exportFolder.filePath("bmptrans.dbf"))) << messages.join(" | ").toStdString();
    EXPECT_EQ(w->entries()->recordCount(), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM STD_BMP1"), "0");
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(item->isChecked());
}

MAREL_DB_ENGINES(MainMenuWindowsTest);

} // namespace
} // namespace tvrx::test
