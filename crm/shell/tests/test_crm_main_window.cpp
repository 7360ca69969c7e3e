// MarelCRM's main window as the demo's administrator and seller see it, the
// simple add-in's menu, the stored reports of "Отчёты", the window factory's
// codes and where the program's own faults are shown.

#include "crm/shell/CrmMainWindow.h"
#include "clientui/ForeignPriceWindow.h"
#include "client/CatalogPick.h"
#include "crm/reports/CrmReportWindow.h"
#include "crm/shell/CrmWindows.h"
#include "crm/shell/ReferenceBook.h"
#include "crm/shell/SecuritySetup.h"
#include "crm/shell/SettingsDialog.h"
#include "crm/shell/TransferWindow.h"

#include "clientui/StaffWindow.h"
#include "crm/organizations/OrganizWindow.h"
#include "crm/organizations/OrganizPages.h"
#include "crm/records/ContactPersonsPage.h"
#include "crm/records/FilterEditorWindow.h"
#include "crm/shell/model/CrmPickers.h"
#include "server/partners/CrmPartnerLinks.h"
#include "client/ChangeRecord.h"
#include "client/CrmUsers.h"
#include "client/MailSlotThread.h"
#include "client/ModuleServices.h"
#include "client/PendingChanges.h"
#include "platform/db/Procedure.h"
#include "server/ProcedureRegistry.h"

#include "server/crm/CrmSecurity.h"
#include "server/crm/DemoCrm.h"

#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "client/ConfigType.h"
#include "clientui/ReportDialogs.h"
#include "clientui/ReportExports.h"
#include "clientui/ReportForm.h"
#include "clientui/ReportMenu.h"
#include "clientui/StoredReportRun.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/office/testing/OutsideReader.h"
#include "platform/db/Logins.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "platform/print/StoredReport.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "testing/HelpPages.h"
#include "testing/QStringPrinter.h"
#include "testing/SmtpSink.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QLabel>
#include <QTabBar>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QToolBar>
#include <QUdpSocket>

#include "crm/shell/tests/CrmWindowTest.h"

#include <gtest/gtest.h>

#include <new>

namespace crm {
namespace {

// Spreadsheets written into Folder, the files "opened" listed.
struct SpreadsheetsKept {
    // Members are initialised in the order of their declaration: opened exists before the hook
    // that writes to it is installed, and reports holds the old folder before the body overwrites
    // it. The hook keeps the address of this object, so it has to stay where it was made until the
    // destructor takes the hook out.
    explicit SpreadsheetsKept(const QString &folder)
        : reports(tvrx::Config().reportFolder), open(tvrx::SetOpenDocumentHook([this](const QString &path) {
              opened << path;
              return true;
          }))
    {
        tvrx::Config().reportFolder = folder;
    }
    // Runs also when an ASSERT leaves the test early, so neither the folder nor the hook of one
    // test reaches the next.
    ~SpreadsheetsKept()
    {
        tvrx::Config().reportFolder = reports;
        tvrx::SetOpenDocumentHook(open);
    }
    // The paths in the order they were handed to the hook. A test may clear the list between two
    // steps.
    QStringList opened;
    QString reports;
    tvrx::OpenDocumentHook open;
};

// No session is opened here. Each test first writes the rows it needs and then logs in with
// sessionOf, or makes the session first where its order does not matter.
class CrmMainWindowTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to ask again.
        // Without the check the CRM users would be added although the base had given up.
        if (IsSkipped())
            return;
        addCrmUsers();
    }
};

// Each analysis of the reports menu opens with room for its whole window
// (its bottom panel included), within the main window's area, also when
// the others stay open.
TEST_P(CrmMainWindowTest, TheReportWindowsOpenWholeWithinTheArea)
{
    // Declared before the window, so it is destroyed after it: TfMain works on the session it was
    // given by reference and must not outlive it. The other tests keep the same order.
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain a(*chief);
    a.m_askOnClose = false;
    a.resize(1400, 900);
    // The window is shown because Qt settles the layout of a window when it is shown, and the
    // checks below compare with the real size of the MDI area.
    a.show();
    // The captions go to the menu lookup as they stand, the last one with its closing blank.
    const char *const reports[] = {"Анализ основных экономических показателей продаж", "Товары Заказанные, Отгруженные, Оплаченные",
                                   "Оплата и отгрузка планируемая и фактическая",       "Наценки и выгоды",
                                   "Менеджеры и их контакты",                           "Количество контактов сотрудников "};
    for (const char *caption : reports) {
        SCOPED_TRACE(caption);
        QAction *item = a.Action(QStringLiteral("Отчёты"), QString::fromUtf8(caption));
        ASSERT_NE(item, nullptr);
        item->trigger();
        QMdiSubWindow *sub = a.MdiArea()->activeSubWindow();
        // The subwindow is tested first, so that a missing one fails here and is not dereferenced
        // by the cast or the lines below.
        ASSERT_TRUE(sub && qobject_cast<TfCrmReport *>(sub->widget()));
        const QSize area = a.MdiArea()->viewport()->size();
        // The size hint is cut to what the area can offer once the subwindow's frame is taken off.
        // With an area of 1380 x 800, a frame of 10 x 30 and a hint of 1500 x 600, the width is
        // cut to 1370 and the height stays 600.
        const QSize needed = sub->widget()->sizeHint().boundedTo(area - (sub->size() - sub->widget()->size()));
        EXPECT_GE(sub->widget()->width(), needed.width());
        EXPECT_GE(sub->widget()->height(), needed.height());
        // Each one further down the cascade, none past the area's edge.
        EXPECT_TRUE(QRect(QPoint(), area).contains(sub->geometry()))
            << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height();
    }
}

// Two main windows live side by side on two sessions, the administrator's and the seller's, and
// the same items are asked of both. An item that is on for one and off for the other shows that
// the right decides, not the menu itself.
TEST_P(CrmMainWindowTest, AdminSeesEveryMenuTheSellerHis)
{
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    const auto clerk = sessionOf(seller, QStringLiteral("pw-seller"));
    TfMain a(*chief), s(*clerk);
    a.m_askOnClose = s.m_askOnClose = false;
    for (const QString &menu : CrmTopMenus()) {
        EXPECT_TRUE(a.Menu(menu)->menuAction()->isEnabled()) << menu.toStdString();
        // The expected state is worked out from the menu's name: the comparison is false for
        // "Программы" and true for the other menus, so the seller loses that one menu and no
        // other.
        EXPECT_EQ(s.Menu(menu)->menuAction()->isEnabled(), menu != QStringLiteral("Программы")) << menu.toStdString();
    }
    const auto enabled = [](TfMain &w, const char *menu, const char *caption) {
        return w.Action(QString::fromUtf8(menu), QString::fromUtf8(caption))->isEnabled();
    };
    EXPECT_TRUE(enabled(a, "Установки", "Настройка модулей расширения ..."));
    EXPECT_FALSE(enabled(s, "Установки", "Настройка модулей расширения ..."));
    EXPECT_TRUE(enabled(a, "Установки", "Настройка действий программы ..."));
    EXPECT_TRUE(enabled(a, "Установки", "Настройка отчетов"));
    EXPECT_FALSE(enabled(s, "Установки", "Настройка отчетов"));
    // It opens the catalogue editor of the program's call places.
    QString opened;
    // The runner holds opened by reference and returns the runner it replaced, which is put back
    // right after the click. Left in place it would also swallow later dialogs of this test.
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
        opened = d.windowTitle();
        return int(QDialog::Rejected);
    });
    a.Action(QStringLiteral("Установки"), QStringLiteral("Настройка отчетов"))->trigger();
    tvrx::SetModalRunner(runner);
    EXPECT_EQ(opened, "Настройка отчетов");
    EXPECT_TRUE(enabled(s, "КолЦентр", "Запрашивать создание истории контакта"));
    EXPECT_TRUE(enabled(a, "Программы", "Марел CRM FTP"));
    EXPECT_FALSE(enabled(s, "Программы", "Марел CRM FTP"));
    EXPECT_TRUE(a.Action(QStringLiteral("Установки"), QStringLiteral("Хранить закладки в файле"))->isChecked());

    // "О Марел" and "Наши координаты" are topics of the program's help, crm.hlp;
    // without it the user is told so.
    {
        // The help is made with two topics, 10 and 12. opened lists the topics asked for in the
        // order of the clicks, so "О Марел" has to lead to 10 and "Наши координаты" to 12.
        marel::testing::THelpPages help(std::nullopt, QStringLiteral("crm"), {10, 12});
        ASSERT_TRUE(help.written);
        s.Action(QStringLiteral("&Помощь"), QStringLiteral("О Марел"))->trigger();
        s.Action(QStringLiteral("&Помощь"), QStringLiteral("Наши координаты"))->trigger();
        EXPECT_EQ(help.opened, QStringList({"10", "12"}));
        // With the folder gone the same menu item has no file to open. The message has to name
        // that file, so its whole text is compared.
        QDir(help.programDir() + QStringLiteral("/help")).removeRecursively();
        QStringList helpSaid;
        const tvrx::TMessageResponder helpResponder = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
            helpSaid << r.text;
            return QMessageBox::Ok;
        });
        s.Action(QStringLiteral("&Помощь"), QStringLiteral("О Марел"))->trigger();
        tvrx::SetMessageResponder(helpResponder);
        EXPECT_EQ(helpSaid, QStringList{"Файл помощи crm.hlp не найден"});
    }

    // The seller sees only his own records; the administrator everyone's.
    EXPECT_TRUE(clerk->Otbors().Var("SecUser")->Active());
    EXPECT_FALSE(chief->Otbors().Var("SecUser")->Active());

    // The reports menu reads the stored reports of its place; none here.
    QStringList said;
    // Collects whatever the menu says while it loads. A place without stored reports is an
    // ordinary state and must not bring up a message.
    const tvrx::TMessageResponder previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        said << r.text;
        return QMessageBox::Ok;
    });
    // The signal is emitted by hand because the stored reports are read when the menu is about to
    // open, not when the window is made.
    emit s.Menu(QStringLiteral("Отчёты"))->aboutToShow();
    tvrx::SetMessageResponder(previous);
    EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
    // Six are the built-in analyses. The count takes in separators too, so an empty list of stored
    // reports must not leave one behind.
    EXPECT_EQ(s.Menu(QStringLiteral("Отчёты"))->actions().size(), 6);

    // A tick of the storage place is kept in the value store.
    s.Action(QStringLiteral("Установки"), QStringLiteral("Хранить закладки в базе"))->trigger();
    // The choice "в базе" is stored as 2. The default of 0 given here would come back if the click
    // had written nothing.
    EXPECT_EQ(tvrx::TIniStorage(clerk->Store(), QStringLiteral("TfOrganiz")).ReadInteger(QStringLiteral("SavePages"), 0), 2);
    // The two storage places exclude each other: the file was ticked when the window opened and
    // loses its tick to the database.
    EXPECT_FALSE(s.Action(QStringLiteral("Установки"), QStringLiteral("Хранить закладки в файле"))->isChecked());
}

// A dialog page asking an employee's login, a report page listing the CRM
// users of that login under a title of markers.
QByteArray crmUsersReport()
{
    // The name LoginEdit ties three places together: the dialog's edit, the marker <<LoginEdit>>
    // in the title and the query's parameter :LoginEdit. Renaming one of them alone breaks the
    // path from the typed login to the printed rows. <<UsersSource@US_LOGIN>> takes a field of the
    // data source instead.
    const QString text = QStringLiteral(R"(object TIDesignForm
  Caption = 'Сотрудники CRM'
  object DialogPage1: TfrxDialogPage
    Width = 300
    Height = 120
    Caption = 'Логин сотрудника'
    object LoginEdit: TfrxEditControl
      Left = 8
      Top = 8
      Width = 200
      Height = 22
    end
    object OkButton: TfrxButtonControl
      Left = 8
      Top = 60
      Width = 80
      Height = 26
      Caption = 'OK'
      ModalResult = mrOk
    end
  end
  object QuickReport1: TQuickReport
    DataSource = UsersSource
    PaperSize = A4
    ReportTitle = 'Сотрудники CRM'
  end
  object TitleBand: TQRBand
    Width = 690
    Height = 30
    BandType = rbTitle
    object Title: TProgLabel
      Width = 690
      Height = 17
      Caption = 'Логин: <<LoginEdit>>, первый: <<UsersSource@US_LOGIN>>'
    end
  end
  object Detail: TQRBand
    Width = 690
    Height = 20
    BandType = rbDetail
    object Login: TQRDBText
      Width = 300
      Height = 17
      AutoSize = False
      DataSource = UsersSource
      DataField = 'US_LOGIN'
    end
  end
  object UsersQuery: TQuery
    DatabaseName = 'MarelMain'
    SQL.Strings = (
      'select US_LOGIN from CRM_USERS where US_LOGIN = :LoginEdit')
  end
  object UsersSource: TDataSource
    DataSet = UsersQuery
  end
end
)");
    // The form's text is handed over as bytes of code page 1251, which keeps its Russian captions,
    // then parsed and written in the stored form that REPDATA holds.
    return mrl::print::writeStoredReport(mrl::print::formFromText(mrl::codepage::toCp1251(text)));
}

// Follows a stored report from its rows in FR_REPORTS and FR_MENU through the menu, its dialog
// page and its query to the printed text. Hooks take the place of the user at the dialog and of
// the output, so the run needs no screen or printer.
TEST_P(CrmMainWindowTest, TheReportsMenuRunsItsStoredReportsWithTheirDialogsOnTheSessionsConnection)
{
    struct Report {
        int id;
        const char *name;
        QVariant data;
        // Written to IDPLACE. The reports menu of the CRM window shows the rows of place 2001.
        int place;
    };
    // Three reports are stored, but the third belongs to another place, so the menu has to offer
    // two. The second holds bytes that are no report, to see what happens when it is run.
    const Report reports[] = {
        {1, "Сотрудники CRM", crmUsersReport(), 2001},
        {2, "Испорченный", QByteArray("MRLREP not a report"), 2001},
        {3, "Отчет склада", crmUsersReport(), 1},
    };
    for (const Report &r : reports) {
        db().exec("INSERT INTO FR_REPORTS (IDREPORT, NMREPORT, REPDATA) VALUES (:id, :n, :d)",
                  {{"id", r.id}, {"n", QString::fromUtf8(r.name)}, {"d", r.data}});
        // One number serves as the item's key, the report's key and the position in the menu, so
        // the items stand in the order of the table above.
        db().exec("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, NUMORD) VALUES (:id, :n, :id, :p, :id)",
                  {{"id", r.id}, {"n", QString::fromUtf8(r.name)}, {"p", r.place}});
    }
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain a(*chief);
    a.m_askOnClose = false;
    QMenu *menu = a.Menu(QStringLiteral("Отчёты"));
    emit menu->aboutToShow();
    QHash<QString, QAction *> items;
    for (QAction *action : menu->actions())
        if (tvrx::IsReportMenuAction(action) && !action->isSeparator()) {
            // The damaged report is enabled like the other one; its fault comes out when it is
            // triggered, further down.
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
            items.insert(action->text(), action);
        }
    EXPECT_EQ(QStringList(items.keys()).size(), 2);
    ASSERT_TRUE(items.contains("Сотрудники CRM") && items.contains("Испорченный"));

    QStringList said, printed;
    const tvrx::TMessageResponder previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        said << r.text;
        return QMessageBox::Ok;
    });
    // Read by reference in the runner below. False plays the user who cancels the dialog.
    bool answer = true;
    tvrx::SetDialogPageRunner([&](QDialog &dialog, tvrx::TfrxDialogPage &) {
        // EXPECT and not ASSERT: ASSERT leaves with a plain return, which a lambda with a bool
        // result does not allow. Hence the separate test for null before the edit is used.
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("LoginEdit"));
        EXPECT_NE(edit, nullptr);
        if (!edit || !answer)
            return false;
        edit->setText(seller);
        dialog.accept();
        return true;
    });
    // Takes the place of the real output: the report is laid out and its rows are read as text,
    // the cells of a row joined and trimmed. The title thus arrives in printed as one entry,
    // "Логин: X, первый: X".
    tvrx::SetStoredReportOutput([&](tvrx::TFReportForm &form) {
        form.WithReportHooks([&] {
            form.Report().layoutOnPage();
            for (const QStringList &row : tvrx::ReportTextTable(form.Report()).rows)
                printed << row.join(QString()).trimmed();
        });
    });
    // The guard runs on an early ASSERT as well. It is declared after chief and so runs before the
    // session goes, while chief->Db() can still give the connection's name, from which the report
    // connection's name is made.
    const auto cleanUp = qScopeGuard([&] {
        tvrx::SetMessageResponder(previous);
        tvrx::SetDialogPageRunner({});
        tvrx::SetStoredReportOutput({});
        mrl::db::ReportData::clearDatabaseNames();
        const mrl::db::Database ro = mrl::db::Database::find(chief->Db().name() + QStringLiteral(".report"));
        // No such connection exists when the test ended before a report was run, so a null one is
        // passed over.
        if (!ro.isNull())
            mrl::db::Database(ro).remove();
    });

    // The dialog's login picks the rows the report prints.
    items.value("Сотрудники CRM")->trigger();
    EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
    EXPECT_TRUE(printed.contains(seller)) << printed.join('|').toStdString();
    // The administrator has a CRM user too, so his absence shows that the typed login really
    // restricted the query and that the report did not list the whole table.
    EXPECT_FALSE(printed.contains(admin)) << printed.join('|').toStdString();
    EXPECT_TRUE(printed.contains("Логин: " + seller + ", первый: " + seller)) << printed.join('|').toStdString();

    // Cancelled, nothing prints; a damaged stream is said, naming the report.
    printed.clear();
    // The runner now returns false without touching the dialog. Neither a row nor a message may
    // follow, since cancelling is no error.
    answer = false;
    items.value("Сотрудники CRM")->trigger();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
    items.value("Испорченный")->trigger();
    // The size is asserted first because first() needs a list that is not empty.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains("Испорченный")) << said.first().toStdString();
    EXPECT_TRUE(printed.isEmpty());
}

// Covers three separate things: the factory's answers to window codes, the rule that tells a
// program fault from an ordinary error, and the log that the error window appends to.
TEST_P(CrmMainWindowTest, TheFactoryKnowsItsCodesAndFaultsGoToTheErrorWindow)
{
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TCrmWindowFactory factory;
    // The text of the error is compared, not just its type, which is why a try block stands here
    // and not EXPECT_THROW. ADD_FAILURE is reached only when no exception came.
    for (const int code : {0, 11, 999}) {
        try {
            factory.CreateFormByCode(code, *chief);
            ADD_FAILURE() << code;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Плохая ошибка !") << code;
        }
    }
    // A code may be in the list and still have no creator. Such a code throws too; it starts to
    // work once Register gives it one, as happens for 437 below.
    for (const int code : TCrmWindowFactory::Codes())
        EXPECT_THROW(factory.CreateFormByCode(code, *chief), mrl::Error) << code; // not in this build yet
    QWidget made;
    // The creator returns the address of a widget on the stack. The same address coming back shows
    // that the factory called this creator and passed its result through unchanged.
    factory.Register(437, [&](TCrmSession &) { return &made; });
    EXPECT_EQ(factory.CreateFormByCode(437, *chief), &made);
    // An empty creator is refused when it is registered, as an internal error, and not later when
    // somebody asks for the window.
    EXPECT_THROW(factory.Register(12, {}), mrl::InternalError);

    // Internal errors and standard exceptions such as bad_alloc count as faults of the program. A
    // plain mrl::Error, like a lost connection, does not.
    EXPECT_TRUE(IsProgramFault(mrl::InternalError(QStringLiteral("x"))));
    EXPECT_TRUE(IsProgramFault(std::bad_alloc()));
    EXPECT_FALSE(IsProgramFault(mrl::Error(QStringLiteral("нет связи"))));
    TfErrorMessage window(QStringLiteral("первая"));
    const QString log = dir.path() + QStringLiteral("/errors.log");
    window.AppendToFile(log);
    // AppendToFile writes what the memo holds at that moment. The first call writes "первая", this
    // change makes the second write "вторая", and each text ends in a line feed.
    window.Memo->setPlainText(QStringLiteral("вторая"));
    window.AppendToFile(log);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "первая\nвторая\n");
}

// Goes through the whole life of a new employee: card, password, rights, first login. The steps
// depend on each other, since the password needs the login from the card, the rights need the
// stored id, and the last session needs both the password and the saved rights.
TEST_P(CrmMainWindowTest, TheAdministratorAddsAnEmployeeWhoThenLogsInWithHisRights)
{
    QStringList told;
    QList<QMessageBox::StandardButton> answers;
    // Used in place of catchMessages because the answers differ from box to box: each message
    // takes the next answer from the queue, and Ok once the queue is empty.
    const tvrx::TMessageResponder previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        told << r.text;
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    });
    // The name comes from newRoleName, because the second password dialog below makes a login of
    // it in the server's list.
    const QString login = newRoleName(QStringLiteral("clerk"));
    {
        // Item 10 alone makes no administrator of the database: no login is made.
        const auto holder = sessionOf(admin, QStringLiteral("pw-chief"));
        tvrx::TfChangePassword password(holder->Db(), login);
        password.Password()->setText(QStringLiteral("pw-clerk"));
        password.Confirm()->setText(QStringLiteral("pw-clerk"));
        EXPECT_FALSE(password.Save());
        // The server's list is asked as well as the result of Save, so a login that was made
        // before the refusal would be noticed.
        EXPECT_FALSE(mrl::db::LoginCatalogue(db()).serverLogins().contains(login));
    }
    // The owner of the database is the CRM's administrator here.
    tvrx::TCrmUser owner;
    // A CRM user with the login of the test's own connection lets the owner of the database open a
    // CRM session, which sessionOf does below with the connection's user and password.
    owner.values.insert(QStringLiteral("US_LOGIN"), params().user);
    tvrx::InsertCrmUser(db(), owner);
    const auto chief = sessionOf(params().user, params().password);
    // The card: a new employee with a login of the pattern.
    tvrx::TfUserCard card(chief->Db(), chief->Rights(), {});
    // One card is corrected step by step. After a refused save the other fields keep what was
    // typed, so only the wrong one is replaced before the next attempt.
    card.Edit("US_NAME")->setText(QStringLiteral("Кладов Иван"));
    card.Edit("US_LOGIN")->setText(QStringLiteral("кладов"));
    EXPECT_FALSE(card.Save()) << "a login outside the pattern";
    card.Edit("US_LOGIN")->setText(login);
    card.Edit("US_DATEIN")->setText(QStringLiteral("31.13.2004"));
    EXPECT_FALSE(card.Save()) << "no such date";
    // The date before it had a month 13. This one is a real day only because 2024 is a leap year:
    // 2024 divides by 4 and not by 100.
    card.Edit("US_DATEIN")->setText(QStringLiteral("29.02.2024"));
    ASSERT_TRUE(card.Save()) << told.join('|').toStdString();
    // The id exists once Save has succeeded. It finds the employee's row in the rights setup and
    // is compared with the user of the last session.
    const int id = card.SavedId();

    // His password makes the login; then the rights setup takes item 10 from him.
    tvrx::TfChangePassword password(chief->Db(), login);
    EXPECT_TRUE(password.Current()->isHidden()) << "another's password needs no current one";
    password.Password()->setText(QStringLiteral("pw-clerk"));
    password.Confirm()->setText(QStringLiteral("pw-clerk"));
    ASSERT_TRUE(password.Save()) << told.join('|').toStdString();
    {
        TfSecuritySetup setup(*chief);
        mrl::data::DataSet *staff = setup.Users()->Grid()->dataSet();
        // The tree shows the rights of the row the staff list stands on, so the employee has to be
        // found before the tree is asked or changed.
        ASSERT_TRUE(staff->locate(QStringLiteral("US_ID"), id));
        TSecurityTree &tree = setup.Tree();
        EXPECT_TRUE(tree.Granted(tree.NodeOfItem(10))) << "a new employee holds every item";
        tree.SetGranted(tree.NodeOfItem(10), false);
        // Moving on asks; No loses the edit.
        answers = {QMessageBox::No};
        // Moving to another row while item 10 is changed but not saved is what raises the
        // question.
        staff->first();
        EXPECT_TRUE(told.last().startsWith(QStringLiteral("Сохранить изменения настроек секретности для пользователя <") + login));
        ASSERT_TRUE(staff->locate(QStringLiteral("US_ID"), id));
        // After the No the right is there again: the change lived in the tree alone and was
        // dropped, not stored.
        EXPECT_TRUE(tree.Granted(tree.NodeOfItem(10)));
        // Taken away a second time, because the No above lost the first attempt, and stored this
        // time.
        tree.SetGranted(tree.NodeOfItem(10), false);
        setup.SaveGrants(false);
    }
    // A new login, so the rights come from what was stored and not from the setup window. Item 10
    // is gone, while item 34, which nobody touched, is still held.
    const auto clerk = sessionOf(login, QStringLiteral("pw-clerk"));
    EXPECT_EQ(clerk->UserId(), id);
    EXPECT_FALSE(clerk->Rights().HasRight(10));
    EXPECT_TRUE(clerk->Rights().HasRight(34));
    TfMain w(*clerk);
    w.m_askOnClose = false;
    EXPECT_FALSE(w.Action(QStringLiteral("Установки"), QStringLiteral("Настройка прав доступа ..."))->isEnabled());
    tvrx::SetMessageResponder(previous);
}

// Opens the staff list three times, each time in a block of its own, so that the window is
// destroyed and the next one has only the store to learn from. The rights setup is opened in
// between to see that it stays apart from this.
TEST_P(CrmMainWindowTest, TheStaffListKeepsWhatTheUserArrangedAndGoesToExcel)
{
    const SpreadsheetsKept kept(dir.path());
    const QStringList &opened = kept.opened;
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    // Gives the first three columns as NAME:width in the order of the model, for example
    // "US_NAME:12 US_LOGIN:10 US_DEP:12". A hidden field has no column there, so the next one
    // moves up.
    const auto layoutOf = [](const tvrx::TfUsers &w) {
        QStringList shown;
        for (int c = 0; c < w.Grid()->model()->columnCount(); ++c)
            shown << w.Grid()->fieldAt(c)->name().toUpper() + u':' + QString::number(w.Grid()->fieldAt(c)->displayWidth());
        return shown.mid(0, 3).join(u' ');
    };
    // Hides one field, moves another to the front and sets the width of the moved one. Hiding
    // US_LOGIN and moving US_DEP with a width of 20 turns the designed columns into US_DEP:20
    // US_NAME:12 US_POSITION:12.
    const auto arrange = [](tvrx::TfUsers &w, const char *hide, const char *first, int width) {
        mrl::data::DataSet &staff = *w.Grid()->dataSet();
        staff.fieldByName(QString::fromLatin1(hide)).setVisible(false);
        staff.fieldByName(QString::fromLatin1(first)).setIndex(0);
        staff.fieldByName(QString::fromLatin1(first)).setDisplayWidth(width);
    };
    {
        tvrx::TfUsers staff(chief->Db(), chief->Rights(), chief->Store());
        EXPECT_EQ(layoutOf(staff), "US_NAME:12 US_LOGIN:10 US_DEP:12");
        const auto column = [&](const char *name) {
            for (int c = 0; c < staff.Grid()->model()->columnCount(); ++c)
                if (staff.Grid()->fieldAt(c)->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return c;
            return -1;
        };
        // The column is looked up by field name because its place changes later in the block. The
        // same word "Да" is looked for in the workbook, where a raw logical value would differ.
        EXPECT_EQ(staff.Grid()->model()->index(0, column("US_ACTIVE")).data().toString(), "Да");
        arrange(staff, "US_LOGIN", "US_DEP", 20);
        staff.Grid()->dataSet()->fieldByName("US_DEP").setDisplayLabel(QStringLiteral("Служба")); // a title the chooser gave
        // Sorted after the arranging on purpose: an order that brought back the designed columns,
        // widths or titles would show in the next checks.
        staff.SortBy(QStringLiteral("US_NAME"));
        EXPECT_EQ(layoutOf(staff), "US_DEP:20 US_NAME:12 US_POSITION:12") << "a new order keeps the arrangement";
        EXPECT_EQ(staff.Grid()->model()->headerData(0, Qt::Horizontal).toString(), "Служба");
        // Column 1 is US_NAME now that US_DEP stands first. Both captions name the field of the
        // current cell by its title, 'ФИО'.
        staff.Grid()->setCurrentIndex(staff.Grid()->model()->index(0, 1));
        EXPECT_EQ(staff.SortAction()->text(), "Упорядочить по полю 'ФИО'");
        EXPECT_EQ(staff.FindAction()->text(), "Найти в поле 'ФИО'");
        const QString file = staff.ToExcel();
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(opened, QStringList{file});
        // The workbook says what the grid says.
        const QJsonArray rows = mrl::officetest::readXlsxRows(file);
        ASSERT_GE(rows.size(), 2);
        // The column is searched by its title in the first row, since the arranging moved the
        // columns. It stays -1 when the title is missing, and the assertion below stops the test
        // before that is used as an index.
        qsizetype active = -1;
        for (qsizetype c = 0; c < rows[0].toArray().size(); ++c)
            if (rows[0].toArray()[c].toString() == tvrx::CrmUserLabel(QStringLiteral("US_ACTIVE")))
                active = c;
        ASSERT_GE(active, 0);
        EXPECT_EQ(rows[1].toArray()[active].toString(), "Да");
    }
    {
        // The rights setup's pane shows its own few columns, whatever the list keeps.
        TfSecuritySetup setup(*chief);
        // Only the name of the first column is compared: the text is cut at the first colon, so
        // "US_NAME:..." gives "US_NAME". The list's stored arrangement would have given US_DEP.
        EXPECT_EQ(layoutOf(*setup.Users()).section(u':', 0, 0), "US_NAME");
    }
    {
        tvrx::TfUsers staff(chief->Db(), chief->Rights(), chief->Store());
        EXPECT_EQ(layoutOf(staff), "US_DEP:20 US_NAME:12 US_POSITION:12") << "restored when it opens";
        EXPECT_EQ(staff.Grid()->model()->headerData(0, Qt::Horizontal).toString(), "Служба");
        EXPECT_EQ(staff.SortField(), "US_NAME");
        // Switched off while the window is open and before the new arrangement, so closing this
        // window meets the changed setting.
        tvrx::TIniSettings(chief->Store()).SetSaveDBGridColumn(false);
        arrange(staff, "US_NAME", "US_EMAIL", 30);
    }
    {
        // Without SaveDBGridColumn the columns come as designed; the widths stay the window's.
        tvrx::TfUsers staff(chief->Db(), chief->Rights(), chief->Store());
        // The widths go by position, not by field. The window before ended as US_EMAIL:30
        // US_DEP:20 US_POSITION:12, and the designed order US_NAME, US_LOGIN, US_DEP takes over
        // 30, 20 and 12.
        EXPECT_EQ(layoutOf(staff), "US_NAME:30 US_LOGIN:20 US_DEP:12");
    }
    // The column file lies in the same folder as the file of the session's value store, so its
    // path is worked out from the store's.
    EXPECT_TRUE(QFile::exists(QFileInfo(chief->Store().Path()).dir().filePath(QStringLiteral("Columns.ini"))));
}

// Edits a plain book and a book of two levels through their data sets, then asks the database
// itself, because the window's rows alone would not show that something was stored.
TEST_P(CrmMainWindowTest, TheBooksAreEditedInPlaceAndASubgroupWantsItsGroup)
{
    catchMessages();
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    {
        TfSpravochnik book(*chief, FindCrmBook("CRM_SPR_PRIOR"), nullptr);
        mrl::data::DataSet &rows = *book.Data();
        rows.append();
        // Typed in small letters and in quotes. The book keeps it in capitals and without the
        // quotes, as СРОЧНО.
        rows.fieldByName("PR_VALUE").setValue(QStringLiteral("\"срочно\""));
        rows.post();
        EXPECT_EQ(rows.fieldByName("PR_VALUE").asString(), "СРОЧНО") << "the row shows what is stored";
        rows.append();
        rows.fieldByName("PR_VALUE").setValue(QStringLiteral("Срочно"));
        // "Срочно" becomes СРОЧНО as well and would repeat the first row, so the book refuses it.
        EXPECT_THROW(rows.post(), mrl::Error);
        // A refused post leaves the new row in the editor. It has to be given up before the data
        // set can be used for the search.
        rows.cancel();
        book.SearchEdit()->setText(QStringLiteral("СР"));
        EXPECT_EQ(book.CurrentValue(), "СРОЧНО");
        EXPECT_FALSE(book.ChangeButton()->isEnabled()) << "only the contract types are renamed through it";
    }
    // One value and not two: the refused row left nothing behind.
    EXPECT_EQ(rowsOf("SELECT PR_VALUE FROM CRM_SPR_PRIOR"), "СРОЧНО");
    {
        TfSpravochnik2 spheres(*chief, *FindTwoLevelBook("SPHERE"));
        EXPECT_TRUE(spheres.Groups()->isEmpty());
        // The button is found by its caption among the window's children, so the click takes the
        // same way as the user's.
        for (QPushButton *b : spheres.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Новая подгруппа"))
                b->click();
        EXPECT_FALSE(spheres.Subgroups()->isEditing()) << "no group, no subgroup";
        spheres.Groups()->append();
        spheres.Groups()->fieldByName("SP_VALUE").setValue(QStringLiteral("торговля"));
        spheres.Groups()->post();
        spheres.Subgroups()->append();
        spheres.Subgroups()->fieldByName("SP2_VALUE").setValue(QStringLiteral("опт"));
        // Only the value was typed. The key of the group the window stands on has to be filled in
        // by the window, or the join below would find no pair.
        spheres.Subgroups()->post();
        EXPECT_EQ(spheres.GroupValue(), "ТОРГОВЛЯ");
        EXPECT_EQ(spheres.SubgroupValue(), "ОПТ");
    }
    // rowsOf puts the columns of a row side by side with a blank between them, so the pair reads
    // "ТОРГОВЛЯ ОПТ".
    EXPECT_EQ(rowsOf("SELECT SP_VALUE, SP2_VALUE FROM CRM_SPR2_SPHERE JOIN CRM_SPR2_SPHERE2 ON SP2_SP_ID = SP_ID"), "ТОРГОВЛЯ ОПТ");
    TfAbout about;
    EXPECT_EQ(about.lPath->text(), QCoreApplication::applicationFilePath());
    EXPECT_FALSE(about.lDate->text().isEmpty());
}

// Works on books that come from a query of their own: manufacturers (3) and currencies (2). The
// export of an empty book, of a stored row and of a row still being edited are taken in turn, and
// a book of two levels closes the test.
TEST_P(CrmMainWindowTest, TheBooksOfTheirOwnQueryAreEditedAndEveryBookGoesToExcel)
{
    catchMessages();
    SpreadsheetsKept kept(dir.path());
    QStringList &opened = kept.opened;
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    {
        TfSpravochnik makers(*chief, nullptr, FindCrmSpecialBook(3));
        // The book is empty at this point. The click gives the message "Печатать нечего!" and
        // opens no file, so opened still holds just one path after the export further down.
        makers.ExcelButton()->click(); // nothing to export
        mrl::data::DataSet &rows = *makers.Data();
        rows.append();
        rows.fieldByName("MN_NAME").setValue(QStringLiteral("\"Заря\""));
        rows.post();
        EXPECT_EQ(rows.fieldByName("MN_NAME").asString(), "ЗАРЯ") << "the row shows what is stored";
        const QString file = makers.ToExcel();
        EXPECT_TRUE(file.endsWith(".xlsx") && QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(opened, QStringList{file});
        // The edit is left open without a post. The export that follows has to save it first,
        // which the database shows as ЗАРЯ-2 instead of ЗАРЯ.
        rows.edit();
        rows.fieldByName("MN_NAME").setValue(QStringLiteral("заря-2"));
        makers.ExcelButton()->click(); // a pending edit is saved first
        EXPECT_EQ(rowsOf("SELECT MN_NAME FROM CRM_MANUFACTURE"), "ЗАРЯ-2");
        // Two files so far: the direct ToExcel and the click after the edit. The click on the
        // empty book added none.
        EXPECT_EQ(opened.size(), 2);
        rows.deleteRecord();
        EXPECT_FALSE(makers.ChangeButton()->isEnabled());
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_MANUFACTURE"), "0");
    {
        // Typed in the grid as a user types.
        TfSpravochnik currencies(*chief, nullptr, FindCrmSpecialBook(2));
        mrl::ui::DataGrid &grid = *currencies.Grid();
        currencies.Data()->append();
        // Taken after the append, when the data set stands on the new row; both cells below are
        // written to that row.
        const int row = currencies.Data()->currentRow();
        // Values go in through the grid's model, the way an editor in the grid hands them over.
        // "kzt" is stored as KZT, and the name loses its quotes and is turned to capitals.
        ASSERT_TRUE(grid.model()->setData(grid.model()->index(row, 0), QStringLiteral("kzt")));
        ASSERT_TRUE(grid.model()->setData(grid.model()->index(row, 1), QStringLiteral("Тенге \"казахский\"")));
        currencies.Data()->post();
    }
    EXPECT_EQ(rowsOf("SELECT CODVALUT, NAMEVALUT FROM VALUTCOD WHERE CODVALUT = 'KZT'"), "KZT ТЕНГЕ КАЗАХСКИЙ");
    // The one message of the whole test is that of the empty export. The edits and the exports
    // that worked said nothing.
    EXPECT_EQ(told, QStringList{"Печатать нечего!"});
    {
        // Filled this late so that the books edited above start without the demo's rows.
        srv::FillDemoCrmBooks(db());
        TfSpravochnik2 sources(*chief, *FindTwoLevelBook("SOURCE_INFO"));
        opened.clear();
        sources.ToExcel(false);
        // One call for each value of the flag, and each opens a workbook of its own: the list was
        // cleared before and holds two paths afterwards.
        sources.ToExcel(true);
        EXPECT_EQ(opened.size(), 2);
    }
}

// Uses one dialog on two servers, first one that cannot answer and then a real one, to see that
// the box of databases follows the server typed and keeps what the user entered.
TEST_P(CrmMainWindowTest, TheTargetsDatabasesAreThoseOfTheServerTyped)
{
    catchMessages();
    const mrl::db::ConnectionParams other = anotherCompanyDatabase();
    // The server typed here is a database file that does not exist in the test's folder, so the
    // first listing has to fail.
    TfLoginBase choose(QStringLiteral("sqlite:") + dir.path() + QStringLiteral("/none.db"), QStringLiteral("новая"), params().user,
                       {QStringLiteral("прежняя")});
    choose.ePassword->setText(params().password);
    EXPECT_FALSE(choose.ListDatabases()) << "a server that does not answer";
    EXPECT_EQ(told.size(), 1);
    // A failed listing leaves the box with a single entry; nothing is added from a server that
    // gave no answer.
    EXPECT_EQ(choose.eBase->count(), 1);
    // The second company's server. The list has to hold that company's database and the test's
    // own.
    choose.eServer->setCurrentText(other.serverName());
    ASSERT_TRUE(choose.ListDatabases()) << told.join('|').toStdString();
    QStringList listed;
    for (int i = 0; i < choose.eBase->count(); ++i)
        listed << choose.eBase->itemText(i);
    EXPECT_TRUE(listed.contains(other.databaseName())) << listed.join(',').toStdString();
    EXPECT_TRUE(listed.contains(params().databaseName())) << listed.join(',').toStdString();
    EXPECT_EQ(choose.eBase->currentText(), "новая") << "the database typed stays";
}

// Runs the settings dialog twice with the same input, first closed without saving and then saved.
// The order matters: after a save the stored interval is 0, and the rejected run could no longer
// be told from it.
TEST_P(CrmMainWindowTest, TheSettingsAreWrittenOnlyBySave)
{
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    srv::FillDemoCrmBooks(db());
    // Reads the store afresh at each call. 5 is the default that comes back while nothing has been
    // written.
    const auto interval = [&] { return tvrx::TIniStorage(chief->Store(), "Common").ReadInteger("iBudPouse", 5); };
    for (const bool save : {false, true}) {
        const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
            // A cast to a reference throws when some other dialog comes up, so the test cannot go
            // on with the wrong one.
            auto &config = dynamic_cast<TfConfig &>(d);
            // 0 differs from the default 5, so the value after the dialog tells whether it was
            // written: 5 after the rejected run, 0 after the saved one.
            config.seInterval->setValue(0);
            config.defaults.last()->setCurrentIndex(0);
            return save ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        EXPECT_EQ(ShowSettingsDialog(*chief), save);
        tvrx::SetModalRunner(runner);
        EXPECT_EQ(interval(), save ? 0 : 5) << save;
    }
    // The default "x" tells the two cases apart: it would come back if the entry were missing,
    // while an entry saved empty gives an empty text.
    EXPECT_EQ(tvrx::TIniStorage(chief->Store(), "Common").ReadString("defValuta", "x"), "") << "an empty currency is saved empty";
}

// Two programs on the loopback: tvrx_cs's save rebuilds the open register,
// the register's deletion reaches tvrx_cs.
TEST_P(CrmMainWindowTest, ACounterpartyChangeOfEitherProgramReachesTheOther)
{
    // Installed first, because the counterparty is saved through the stored procedure
    // MRL_PARTNER_SAVE.
    srv::installProcedures();
    // The run's change table, as the program's start installs it.
    struct Services {
        // The destructor releases the services on an early ASSERT as well. The object is declared
        // before the session and the main window, so both are gone by the time it runs.
        Services() { tvrx::InstallModuleServices({}); }
        ~Services() { tvrx::ReleaseModuleServices(); }
    } services;
    quint16 crmPort = 0, tvrxPort = 0;
    {
        QUdpSocket a, b; // both held at once, so the two ports differ
        // Port 0 lets the system pick a free port. The sockets close at the end of the block,
        // which frees both ports for the two programs below.
        a.bind(QHostAddress::LocalHost, 0);
        b.bind(QHostAddress::LocalHost, 0);
        crmPort = a.localPort();
        tvrxPort = b.localPort();
    }
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain main(*chief);
    main.m_askOnClose = false;
    // The addresses cross: the CRM listens on crmPort and sends to tvrxPort, and the slot made
    // below does the reverse.
    main.StartChangeExchange(tvrx::CreateNotifyImplementation({QString(), 0, crmPort, QStringLiteral("127.0.0.1:%1").arg(tvrxPort)}),
                             "MarelCRM-test");
    tvrx::TMailSlot tvrxSlot(tvrx::CreateNotifyImplementation({QString(), 0, tvrxPort, QStringLiteral("127.0.0.1:%1").arg(crmPort)}));
    tvrxSlot.SetActive(true);
    // The second program gets a table of its own. Both programs run in this one process, and a
    // shared table would mix what the CRM noted with what reached tvrx_cs.
    tvrx::TPendingChangeTable tvrxTable;
    tvrx::TMailSlotThread tvrxPoll(tvrxSlot, {}, "tvrx_cs-test", {}, &tvrxTable);
    auto *window = qobject_cast<TfOrganiz *>(main.ShowOrganizations());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main.ShowOrganizations(), window) << "one organisations window";
    // The messages arrive through the event loop, so it is kept running while the test waits, for
    // at most 8 seconds. done() is asked once more at the end, so a result that came just as the
    // time ran out still counts.
    const auto waitFor = [](const std::function<bool()> &done) {
        const QDeadlineTimer deadline(8000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    };
    const auto shown = [window](const char *code) {
        // locate also moves the register to the row it finds. The checks below read the current
        // row, and DeleteCurrent deletes it, so they rely on this call having found the code.
        return window->Partners().locate(QStringLiteral("N_USER"), QString::fromUtf8(code));
    };
    ASSERT_FALSE(shown("НОВАЯ"));

    // Written over another connection, as another program would do it. The empty old code marks a
    // new counterparty, and the CRM window learns of it only through the broadcast that follows.
    mrl::db::callProcedure(otherConnection(), "MRL_PARTNER_SAVE",
                           {{"@OLD_N_USER", QString()}, {"@N_USER", QStringLiteral("НОВАЯ")}, {"@NAME_USER", QStringLiteral("ООО Новая")}});
    tvrx::BroadcastChange(tvrxSlot, tvrx::kChangeCounterparties, {}, 0, 0, 0, 0, "tvrx_cs-test");
    EXPECT_TRUE(waitFor([&] { return shown("НОВАЯ"); })) << "the register was not rebuilt";
    EXPECT_EQ(window->Partners().fieldByName(QStringLiteral("N_USER")).asString(), QStringLiteral("НОВАЯ"));

    window->DeleteCurrent(false);
    EXPECT_TRUE(waitFor([&] {
        // The second program is polled by hand in each round; running the event loop alone would
        // not fill its table.
        tvrxPoll.Poll();
        return tvrxTable.IsChangePending(tvrx::kChangeCounterparties);
    })) << "tvrx_cs heard nothing";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'НОВАЯ'").toInt(), 0);
    EXPECT_FALSE(shown("НОВАЯ"));
}

// Two ways into the organisations window from outside it: a filter editor that changes the
// session's filters, and a jump that names an organisation, a page and a record.
TEST_P(CrmMainWindowTest, TheFilterEditorsDaysAndTheRegistersJumpsReachTheOrganisationsWindow)
{
    srv::installProcedures();
    for (const char *code : {"К1", "К2", "К3"}) {
        mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                               {{"@OLD_N_USER", QString()}, {"@N_USER", QString::fromUtf8(code)}, {"@NAME_USER", QString::fromUtf8(code)}});
        // The link row comes before the contacts and persons, whose own columns refer to the
        // organisation through it.
        srv::EnsureCrmPartnerLink(db(), QString::fromUtf8(code));
    }
    // К1 talked to 5 days ago, К2 40 days ago, К3 never.
    for (auto [code, days] : {std::pair{"К1", 5}, {"К2", 40}})
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE) VALUES (:c, :h, :d)",
                  {{"c", QString::fromUtf8(code)}, {"h", true}, {"d", QDateTime::currentDateTime().addDays(-days)}});
    for (const char *name : {"Иванов", "Петров"})
        db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME) VALUES ('К2', :n)", {{"n", QString::fromUtf8(name)}});
    // The second of two persons. The jump has to move to him and cannot pass by merely landing on
    // the page's first row.
    const int petrov = db().scalar("SELECT CP_ID FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Петров'").toInt();
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain main(*chief);
    main.m_askOnClose = false;
    auto *window = qobject_cast<TfOrganiz *>(main.ShowOrganizations());
    ASSERT_NE(window, nullptr);
    TfOtborView filters(*chief);
    // Bounds in days since the last contact. Up to 10 leaves К1 with its 5 days, from 10 leaves К2
    // with its 40, and two empty bounds leave К3, which was never contacted.
    const struct {
        const char *lower, *upper;
        bool on;
        const char *shown;
    } cases[] = {
        {"", "10", true, "К1"},
        {"10", "", true, "К2"},
        {"", "", true, "К3"},
    };
    for (const auto &c : cases) {
        filters.Edit1->setText(QString::fromUtf8(c.lower));
        filters.Edit2->setText(QString::fromUtf8(c.upper));
        filters.CheckBox1->setChecked(c.on);
        // Apply works on the session's filters. The open window is not told anything by the test,
        // yet its rows and caption have to follow.
        ASSERT_TRUE(filters.Apply());
        QStringList shown;
        for (window->Partners().first(); !window->Partners().eof(); window->Partners().next())
            shown << window->Partners().fieldByName(QStringLiteral("N_USER")).asString();
        EXPECT_EQ(shown.join(u' '), QString::fromUtf8(c.shown)) << c.lower << ".." << c.upper;
        // The caption shows the bounds as typed, so the three cases end in [,10], [10,] and [,].
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Дней с посл. конт.[%1,%2]").arg(c.lower, c.upper)))
            << window->windowTitle().toStdString();
    }
    // The window's own rebuilds keep the mark and the rows; "Снять отборы" drops both.
    window->Tabs()->setCurrentIndex(4);
    window->Tabs()->setCurrentIndex(0);
    window->RebuildRegister();
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Дней с посл. конт.[,]"))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->Partners().recordCount(), 1);
    window->ResetFilters();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Организации "));
    // At least the three made here; the database may hold organisations of its own.
    EXPECT_GE(window->Partners().recordCount(), 3);

    // A jump shows the detail pages again when they were hidden for the compact card.
    window->SetShowAll(false);
    // Page 1 is the page of contact persons, as the check of the current page below shows, and the
    // last argument is the key of the row to stand on.
    GoToOrganiz(QStringLiteral("К2"), 1, petrov);
    EXPECT_TRUE(window->ShowAll());
    EXPECT_TRUE(window->Pages()->isVisibleTo(window));
    EXPECT_EQ(window->Partners().fieldByName(QStringLiteral("N_USER")).asString(), "К2");
    EXPECT_EQ(window->Pages()->currentWidget(), window->Page(TOrganizPageNo::ContactPersons));
    auto *persons = window->findChild<TContactPersonsPage *>();
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(persons->Rows().fieldByName(QStringLiteral("CP_ID")).asInteger(), petrov);
}

// Jumps are tried on two pages with records, then the window's items that add a record are
// triggered from the General page. The dialogs are closed without saving, so the number of
// contacts must stay the same.
TEST_P(CrmMainWindowTest, TheOrganisationsHistoryAndPlannedPagesTakeJumpsAndTheEditMenusAdditions)
{
    srv::installProcedures();
    for (const char *code : {"К1", "К2"}) {
        mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                               {{"@OLD_N_USER", QString()}, {"@N_USER", QString::fromUtf8(code)}, {"@NAME_USER", QString::fromUtf8(code)}});
        srv::EnsureCrmPartnerLink(db(), QString::fromUtf8(code));
    }
    QList<int> ids; // К2's history contacts, then its planned ones
    for (bool history : {true, true, false, false}) {
        // The day follows from the length of the list: ids is empty for the first contact, so the
        // four fall on 1 to 4 May 2026.
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE) VALUES ('К2', :h, :d)",
                  {{"h", history}, {"d", QDateTime(QDate(2026, 5, 1 + int(ids.size())), QTime(9, 0))}});
        // The key of the row just inserted, since nothing else writes contacts here.
        ids << db().scalar("SELECT MAX(CN_ID) FROM CRM_CONTACTS").toInt();
    }
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain main(*chief);
    main.m_askOnClose = false;
    catchMessages();
    QStringList opened;
    // Notes the caption of each editor and closes it as cancelled, so the cases below can tell
    // which one came up.
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &dialog) {
        opened << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    auto *window = qobject_cast<TfOrganiz *>(main.ShowOrganizations());
    ASSERT_NE(window, nullptr);
    // A register's "К организации" lands on the page's row.
    for (auto [page, id] : {std::pair{TOrganizPageNo::History, ids[0]}, {TOrganizPageNo::Planned, ids[3]}}) {
        // Moved to another organisation first, so the jump has to change the organisation as well
        // as the page and the row.
        window->LocateOrganiz(QStringLiteral("К1"));
        GoToOrganiz(QStringLiteral("К2"), int(page), id);
        EXPECT_EQ(window->Partners().fieldByName(QStringLiteral("N_USER")).asString(), "К2");
        ASSERT_EQ(window->Pages()->currentWidget(), window->Page(page));
        EXPECT_EQ(window->Page(page)->CurrentRecordId(), id);
    }
    // A contact written elsewhere after the page was loaded is found all the same.
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE) VALUES ('К2', :h, :d)",
              {{"h", false}, {"d", QDateTime(QDate(2026, 4, 1), QTime(9, 0))}});
    const int late = db().scalar("SELECT MAX(CN_ID) FROM CRM_CONTACTS").toInt();
    // The window already stands on К2 and on this page, so neither changes. The new contact is
    // found only if the page reads its rows again.
    GoToOrganiz(QStringLiteral("К2"), int(TOrganizPageNo::Planned), late);
    EXPECT_EQ(window->Page(TOrganizPageNo::Planned)->CurrentRecordId(), late);
    // The contract editor opens on the books' first status and type.
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('АКТИВНЫЙ')");
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('АРЕНДА')");
    // Compared to the letter, with the line break written as \n\r and the two blanks before
    // "организации".
    const QString hidden = QStringLiteral("Для добавления необходимо нажать в этом окне\n\rНастройка -> Показывать всю информацию  по организации");
    // The first two rows use the same item with the detail pages hidden and shown. Hidden, the
    // item explains what to switch on and opens nothing; shown, it leads to its page and opens the
    // editor.
    const struct {
        const char *item;
        bool showAll;
        TOrganizPageNo page;
        const char *opened; // the editor's caption, empty for none
    } cases[] = {
        {"Добавить историю ...", false, TOrganizPageNo::History, ""},
        {"Добавить историю ...", true, TOrganizPageNo::History, "Редактирование истории [К2]"},
        {"Добавить контакт ...", true, TOrganizPageNo::Planned, "Редактирование планируемого контакта [К2]"},
        {"Добавить контактное лицо ...", true, TOrganizPageNo::ContactPersons, "Редактирование контактного лица"},
        {"Добавить договор ...", true, TOrganizPageNo::Contracts, "Редактирование договора"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        window->SetShowAll(c.showAll);
        // Starts from the General page, so standing on the expected page afterwards is the work of
        // the item.
        window->Pages()->setCurrentWidget(window->Page(TOrganizPageNo::General));
        told.clear();
        opened.clear();
        QAction *item = nullptr;
        // The items are searched among the actions of the window itself, by caption.
        for (QAction *a : window->actions())
            if (a->text() == QString::fromUtf8(c.item))
                item = a;
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(told.join(u';'), c.showAll ? QString() : hidden);
        EXPECT_EQ(opened.join(u';'), QString::fromUtf8(c.opened));
        if (c.showAll) {
            EXPECT_EQ(window->Pages()->currentWidget(), window->Page(c.page));
        }
        if (c.page == TOrganizPageNo::ContactPersons) {
            auto *persons = window->findChild<TContactPersonsPage *>();
            ASSERT_NE(persons, nullptr);
            EXPECT_EQ(persons->Rows().state(), mrl::data::DataSetState::Browse) << "the editor closed, the new row gone";
        }
    }
    // Nothing was saved by the editors closed without saving.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_CONTACTS").toInt(), 5);
    tvrx::SetModalRunner(runner);
}

// The pages' mail buttons: each letter goes to the organisation (or to the
// person) with the page's current record in its placeholders; an empty page
// refuses with the button's own words; the contract's own firm stands in
// for the user's only while its letter is made.
TEST_P(CrmMainWindowTest, ThePagesMailButtonsSendTheirRecordsWithTheLetter)
{
    marel::testing::SmtpSink sink;
    // The sink plays the mail server on this machine. If it cannot start, no letter can be
    // received, so the test is skipped and not failed.
    if (!sink.start())
        GTEST_SKIP() << sink.error().toStdString();
    srv::installProcedures();
    for (const char *code : {"К1", "К2", "МЫ"}) {
        mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                               {{"@OLD_N_USER", QString()}, {"@N_USER", QString::fromUtf8(code)}, {"@NAME_USER", QString::fromUtf8(code)}});
        srv::EnsureCrmPartnerLink(db(), QString::fromUtf8(code));
    }
    // The organisation's address differs from the person's, so the recipient tells which of the
    // two a button wrote to.
    db().exec("UPDATE _PARTNER SET EMAIL_USER = 'office@k1.example.org' WHERE N_USER = 'К1'");
    db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2, CP_EMAIL)"
              " VALUES ('К1', 'Иванов', 'Иван', 'Иванович', 'ivanov@k1.example.org')");
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE, CN_DESCR) VALUES ('К1', :h, :d, 'звонок')",
              {{"h", true}, {"d", QDateTime(QDate(2026, 5, 1), QTime(9, 0))}});
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE, CN_DESCR) VALUES ('К1', :h, :d, 'встреча')",
              {{"h", false}, {"d", QDateTime(QDate(2026, 6, 1), QTime(9, 0))}});
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('Поставка')");
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('Новый')");
    // The contract names МЫ as its own firm, while the user's own firm is К2. The last placeholder
    // of the subject shows which of them a letter took.
    db().exec("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_DOPNUMBER, DG_TD_VALUE, DG_SD_VALUE, DG_MYORG_N_USER)"
              " VALUES (77, 'А', 'Поставка', 'Новый', 'МЫ')");
    db().exec("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) VALUES (:d, 'К1')",
              {{"d", db().scalar("SELECT MAX(DG_ID) FROM CRM_DOGOVORS")}});
    // One subject carries a placeholder of five kinds, divided by bars, so a single line shows
    // which record was filled in. A placeholder without its record comes out as its name in one
    // pair of brackets, for example <ДОГ_НОМЕР>.
    db().exec("INSERT INTO CRM_MAIL_TEMPLATE (MT_GROUP, MT_DESCR, MT_SUBJ, MT_BODY)"
              " VALUES ('', 'Письмо', '<<ОРГ_КРАТКО>>|<<КТЛ_ФИО>>|<<ИСТ_ОПИСАНИЕ>>|<<ДОГ_НОМЕР>>|<<МОЯОРГ_КРАТКО>>', 'Текст')");
    {
        // The mail settings lie in the folder the session is opened on and are written before it
        // opens. The port is the one the sink is listening on.
        QFile ini(dir.filePath("variraze.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Mail]\r\nSMTP=127.0.0.1\r\nPort=%1\r\nFrom=crm@firm.example.org\r\n").arg(sink.port()).toUtf8());
    }
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    tvrx::TIniStorage common(chief->Store(), QStringLiteral("Common"));
    // К2 is the user's own firm and, in the cases below, also the organisation without records.
    common.WriteString(QStringLiteral("CurOrgName"), QStringLiteral("К2"));
    TfMain main(*chief);
    main.m_askOnClose = false;
    QStringList told;
    const tvrx::TMessageResponder responder = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        told << r.text;
        return QMessageBox::Ok;
    });
    QString ownWhileChoosing;
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &dialog) {
        // Read while the dialog is open, the one moment when the contract's firm may stand in the
        // setting. Before and after it the value is К2.
        ownWhileChoosing = common.ReadString(QStringLiteral("CurOrgName"), QString());
        // A dialog with a combo box is given the name of a group no person belongs to; the group
        // mailing at the end has to find nobody.
        if (auto *group = dialog.findChild<QComboBox *>())
            group->setCurrentText(QStringLiteral("Нет такой группы"));
        for (auto *b : dialog.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Послать письмо") || b->text() == QStringLiteral("Выбрать"))
                b->click();
        // The dialog is never executed. A button that accepts it sets the result, and without such
        // a button the result stays 0, which means rejected.
        return dialog.result();
    });
    // Put back by a guard because the assertions in the loop below may leave the test early.
    const auto restore = qScopeGuard([&] {
        tvrx::SetModalRunner(runner);
        tvrx::SetMessageResponder(responder);
    });
    auto *window = qobject_cast<TfOrganiz *>(main.ShowOrganizations());
    ASSERT_NE(window, nullptr);
    window->SetOption(QStringLiteral("SendNow"), true);
    window->SetOption(QStringLiteral("ManyMail"), true);
    const auto button = [&](TOrganizPageNo page, const QString &caption) -> QAction * {
        for (QAction *a : window->Page(page)->findChildren<QAction *>())
            if (a->text() == caption)
                return a;
        return nullptr;
    };
    // (A contact's КТЛ_ФИО is its first linked person: none here.)
    const struct {
        TOrganizPageNo page;
        const char *caption;
        const char *to;
        const char *subject;
        const char *refusal;
        const char *own; // "CurOrgName" while the letter is made
    } cases[] = {
        {TOrganizPageNo::ContactPersons, "Отправить письмо текущей организации по контактному лицу", "office@k1.example.org",
         "К1|Иванов Иван Иванович|<ИСТ_ОПИСАНИЕ>|<ДОГ_НОМЕР>|К2", "Нет организации или контактного лица.", "К2"},
        {TOrganizPageNo::ContactPersons, "Отправить письмо контактному лицу", "ivanov@k1.example.org",
         "К1|Иванов Иван Иванович|<ИСТ_ОПИСАНИЕ>|<ДОГ_НОМЕР>|К2", "Нет контактного лица.", "К2"},
        {TOrganizPageNo::History, "Отправить письмо текущей организации по выбранной истории", "office@k1.example.org",
         "К1||звонок|<ДОГ_НОМЕР>|К2", "Нет организации или записи в истории.", "К2"},
        {TOrganizPageNo::Planned, "Отправить письмо текущей организации по выбранному контакту", "office@k1.example.org",
         "К1||встреча|<ДОГ_НОМЕР>|К2", "Нет организации или записи в контактах.", "К2"},
        {TOrganizPageNo::Contracts, "Отправить письмо текущей организации по выбранному договору", "office@k1.example.org",
         "К1|<КТЛ_ФИО>|<ИСТ_ОПИСАНИЕ>|77|МЫ", "Нет организации или записи в договорах.", "МЫ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        QAction *send = button(c.page, QString::fromUtf8(c.caption));
        ASSERT_NE(send, nullptr);
        // An organisation without such a record: the refusal, nothing sent.
        window->LocateOrganiz(QStringLiteral("К2"));
        window->ShowPage(c.page);
        told.clear();
        // Counted for each case, since the sink keeps the letters of the earlier ones. The refusal
        // must leave the number as it was, and the real letter must raise it by one.
        const qsizetype before = sink.messages().size();
        send->trigger();
        EXPECT_EQ(told, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(sink.messages().size(), before);

        window->LocateOrganiz(QStringLiteral("К1"));
        window->ShowPage(c.page);
        told.clear();
        // Cleared so that a value left from the case before cannot pass for this one.
        ownWhileChoosing.clear();
        send->trigger();
        const auto got = sink.messages();
        // Asserted, because back() below needs a letter to be there.
        ASSERT_EQ(got.size(), before + 1) << told.join(u'|').toStdString();
        EXPECT_EQ(got.back().recipients, QStringList{QString::fromUtf8(c.to)});
        EXPECT_EQ(got.back().subject, QString::fromUtf8(c.subject));
        EXPECT_EQ(ownWhileChoosing, QString::fromUtf8(c.own));
        EXPECT_EQ(common.ReadString(QStringLiteral("CurOrgName"), QString()), "К2") << "the user's own firm is back";
    }
    // A mailing group without persons among the organisations shown.
    told.clear();
    for (QAction *a : window->findChildren<QAction *>())
        if (a->text() == QStringLiteral("Отправить контактным лицам выбранных организаций(одной группе)"))
            a->trigger();
    EXPECT_EQ(told, QStringList{"Нет контактных лиц для рассылки."});
    // The mail menu keeps the register's items; the person's is the page's alone.
    int personItems = 0;
    for (QAction *a : window->findChildren<QAction *>())
        personItems += a->text() == QStringLiteral("Отправить письмо контактному лицу");
    EXPECT_EQ(personItems, 1);
}

// Changes the tab, the order, a code and a filter one after another in the same window. Each step
// builds on the state the one before left, so the expected codes have to be read in sequence.
TEST_P(CrmMainWindowTest, TheOrganisationsWindowFollowsItsTabGroupAndSortAndRenamesOnTheServer)
{
    srv::installProcedures();
    // Code, name and group letter, split at the bars. К1 and К2 share a letter and П1 has another,
    // so a tab can part them.
    for (const char *row : {"К1|Бета|К", "К2|Альфа|К", "П1|Гамма|П"}) {
        const QStringList f = QString::fromUtf8(row).split(u'|');
        mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                               {{"@OLD_N_USER", QString()}, {"@N_USER", f[0]}, {"@NAME_USER", f[1]}, {"@MY_ORGANIZ", f[2]}});
    }
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain main(*chief);
    main.m_askOnClose = false;
    catchMessages();
    auto *w = qobject_cast<TfOrganiz *>(main.ShowOrganizations());
    ASSERT_NE(w, nullptr);
    // Lists the codes of two characters, which are the ones made here, in the register's order.
    // The walk ends behind the last row, so a test has to locate a row before it works on the
    // current one.
    const auto codes = [w] {
        QStringList out;
        mrl::data::DataSet &ds = w->Partners();
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName(QStringLiteral("N_USER")).asString().size() == 2)
                out << ds.fieldByName(QStringLiteral("N_USER")).asString();
        return out.join(u' ');
    };
    w->Tabs()->setCurrentIndex(4); // "Покупатели"
    EXPECT_EQ(codes(), "К1 К2");
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Организации "))) << w->windowTitle().toStdString();
    // By name Альфа comes before Бета, so К2 stands before К1. Sorting by the same field again
    // turns the order round.
    w->SortByField(QStringLiteral("NAME_USER"));
    EXPECT_EQ(codes(), "К2 К1");
    EXPECT_EQ(w->StatusPanel(1)->text(), QStringLiteral("Cорт. по возрастанию поле <Имя орг.>"));
    w->SortByField(QStringLiteral("NAME_USER"));
    EXPECT_EQ(codes(), "К1 К2");
    EXPECT_EQ(w->StatusPanel(1)->text(), QStringLiteral("Cорт. по убыванию поле <Имя орг.>"));
    // The rename carries the register to the new code.
    ASSERT_TRUE(w->Partners().locate(QStringLiteral("N_USER"), QStringLiteral("К2")));
    // Typed with blanks and in a small letter; the code is stored as К3. The name stays Альфа, so
    // the row keeps its place behind Бета in the descending order.
    w->RenameCurrent(QStringLiteral(" к3 "), false);
    EXPECT_EQ(w->Partners().fieldByName(QStringLiteral("N_USER")).asString(), QStringLiteral("К3"));
    EXPECT_EQ(codes(), "К1 К3") << "still by name, descending";
    w->Tabs()->setCurrentIndex(0);
    // With П1 back, the names in descending order are Гамма, Бета, Альфа, which gives П1 К1 К3:
    // the order outlives the change of tab.
    EXPECT_EQ(codes(), "П1 К1 К3");
    EXPECT_EQ(w->StatusPanel(0)->text(), QStringLiteral("Все организации"));
    EXPECT_EQ(w->windowTitle(), "Организации ") << "no filter: the title and one blank";
    // A page of the user's own is named by the caption he gave it.
    QDir().mkpath(dir.filePath(QStringLiteral("CRM")));
    // Written while the window is already open, so the caption has to be looked up when the title
    // is made.
    mrl::IniFile(dir.filePath(QStringLiteral("CRM/CConfig.ini"))).writeString("pages", QStringLiteral("Лиды"), QStringLiteral("Л"));
    auto *page = chief->Otbors().As<TVarStringCompare>("OrgMORG");
    for (const auto &[letter, title] : {std::pair{"Л", "Организации Закладка=Лиды"}, std::pair{"Z", "Организации Закладка=ОШИБКА!"}}) {
        // The value, the kind of comparison and the switch change as one step between BeginUpdate
        // and EndUpdate, so the window reacts to the finished filter. The letter Л finds its
        // caption in the file; Z has none and is shown as ОШИБКА!.
        chief->Otbors().BeginUpdate();
        page->SetValue(QString::fromUtf8(letter));
        page->SetCompareKind(0);
        page->SetActive(true);
        chief->Otbors().EndUpdate();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(title));
    }
    EXPECT_EQ(told, QStringList()) << told.join(u'\n').toStdString();
}

// Compares the workbook with the grid on the screen: the filter line, the titles in the order
// shown, the rows of the tab in their sort order. The second half opens the window for a user
// without the right to export.
TEST_P(CrmMainWindowTest, TheOrganisationsRegisterGoesToAWorkbookAsItsGridShowsIt)
{
    srv::installProcedures();
    for (const char *row : {"К1|Бета|К", "К2|Альфа|К", "П1|Гамма|П", "К3|007|К"}) {
        const QStringList f = QString::fromUtf8(row).split(u'|');
        mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                               {{"@OLD_N_USER", QString()}, {"@N_USER", f[0]}, {"@NAME_USER", f[1]}, {"@MY_ORGANIZ", f[2]}});
    }
    SpreadsheetsKept kept(dir.filePath(QStringLiteral("reports")));
    // The folder has to be there before ExportToExcel writes into it; kept has only entered its
    // name in the configuration.
    QDir().mkpath(dir.filePath(QStringLiteral("reports")));
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain main(*chief);
    main.m_askOnClose = false;
    auto *w = qobject_cast<TfOrganiz *>(main.ShowOrganizations());
    ASSERT_NE(w, nullptr);
    auto *action = w->findChild<QAction *>(QStringLiteral("ExportToExcel"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    w->Tabs()->setCurrentIndex(4); // "Покупатели"
    w->SortByField(QStringLiteral("NAME_USER"));
    QHeaderView *header = w->Grid()->horizontalHeader();
    // The last column goes to the front. Visual and logical order now differ, so an export in
    // logical order would fail the comparison of titles.
    header->moveSection(header->count() - 1, 0); // the user's own column order

    const QString path = w->ExportToExcel();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(kept.opened, QStringList{path});
    EXPECT_TRUE(path.contains(QStringLiteral("Организации"))) << path.toStdString();
    const QJsonArray rows = mrl::officetest::readXlsxRows(path);
    // Row 0 holds the filters and row 1 the titles, so the organisations start at row 2.
    ASSERT_GE(rows.size(), 2);
    // The filters in force head the rows, as they stand in the caption.
    EXPECT_EQ(w->windowTitle(), "Организации Закладка=Покупатели");
    EXPECT_EQ(rows[0].toArray()[0].toString(), "Закладка=Покупатели");
    QStringList titles, shown;
    // Walks the header as the user sees it, from left to right, turns each place into the model's
    // column and leaves out hidden ones.
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int logical = header->logicalIndex(visual); !header->isSectionHidden(logical))
            shown << w->Grid()->model()->headerData(logical, Qt::Horizontal).toString();
    for (const QJsonValue &t : rows[1].toArray())
        titles << t.toString();
    EXPECT_EQ(titles, shown);
    // The two columns are found by their titles, because moving one column has shifted the others.
    const qsizetype code = titles.indexOf(w->Partners().fieldByName(QStringLiteral("N_USER")).displayLabel());
    const qsizetype name = titles.indexOf(w->Partners().fieldByName(QStringLiteral("NAME_USER")).displayLabel());
    ASSERT_GE(code, 0);
    ASSERT_GE(name, 0);
    QStringList exported;
    for (qsizetype r = 2; r < rows.size(); ++r)
        if (const QString c = rows[r].toArray()[code].toString(); c.size() == 2) // the fixture's own
            exported << c + u' ' + rows[r].toArray()[name].toString();
    // The tab's organisations in the register's order; a name of digits stays text.
    EXPECT_EQ(exported.join(u','), QStringLiteral("К3 007,К2 Альфа,К1 Бета"));

    // Without the item the button stays off.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 43"
              " AND USC_US_ID = (SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l)",
              {{"l", seller}});
    // Opened after the item was taken away, so this session logs in without it.
    const auto clerk = sessionOf(seller, QStringLiteral("pw-seller"));
    TfOrganiz refused(*clerk);
    auto *off = refused.findChild<QAction *>(QStringLiteral("ExportToExcel"));
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->isEnabled());
}

// Starts with the organisations window on a tab that hides the owner, then goes to him from the
// machinery book, so the jump has to get past the tab.
TEST_P(CrmMainWindowTest, TheMachineryBookLeadsToTheOrganisationTheMachineIsAttachedTo)
{
    srv::installProcedures();
    for (const char *row : {"К1|Бета|К", "П1|Гамма|П"}) {
        const QStringList f = QString::fromUtf8(row).split(u'|');
        mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                               {{"@OLD_N_USER", QString()}, {"@N_USER", f[0]}, {"@NAME_USER", f[1]}, {"@MY_ORGANIZ", f[2]}});
    }
    srv::FillDemoCrmMachinery(db());
    srv::FillDemoCrmMachinery(db()); // a second run adds nothing
    // The demo ran twice. A doubled link would give more than one code here, and the assertion
    // below, which wants exactly one counterparty of that code, would fail.
    const QString owner = rowsOf("SELECT ID_V FROM TOVR_PROP_LINK WHERE TableLink = '_Partner'");
    ASSERT_EQ(rowsOf("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c", {{"c", owner}}), "1") << owner.toStdString();
    catchMessages();
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain main(*chief);
    main.m_askOnClose = false;
    auto *organisations = qobject_cast<TfOrganiz *>(main.ShowOrganizations());
    ASSERT_NE(organisations, nullptr);
    organisations->Tabs()->setCurrentIndex(2); // "Дилеры": the owner is none
    // A condition for the later check: if the owner were on this tab, finding him after the jump
    // would prove nothing.
    ASSERT_FALSE(organisations->Partners().locate(QStringLiteral("N_USER"), owner));
    {
        TfSpravochnik machines(*chief, nullptr, FindCrmSpecialBook(5), &main);
        EXPECT_TRUE(machines.ToOrganizationButton()->isVisibleTo(&machines));
        EXPECT_FALSE(machines.Data()->canModify()) << "the warehouse programs keep the machinery";
        mrl::data::DataSet &rows = *machines.Data();
        // This machine has no organisation, so the click on it gives a message and leaves the
        // organisations window alone.
        ASSERT_TRUE(rows.locate("ID_TEH", QStringLiteral("ТР-002")));
        EXPECT_EQ(rows.fieldByName("VinID").asString(), "ТРАКТОР-?-ТР-002");
        EXPECT_EQ(rows.fieldByName("GUAR_END").displayText(), "01.03.23");
        machines.ToOrganizationButton()->click();
        EXPECT_EQ(told, QStringList{"Данная позиция не прикреплена ни к одной организации."});
        // Small letters find the machine whose number is in capitals, and the book moves to it.
        // ToOrganization works on that row and returns the code of its owner.
        machines.SearchEdit()->setText(QStringLiteral("пг"));
        EXPECT_EQ(machines.CurrentValue(), "ПГ-001");
        EXPECT_EQ(machines.ToOrganization(), owner);
        EXPECT_EQ(organisations->Partners().fieldByName("N_USER").asString(), owner) << "shown whatever the tab hid";
    }
    {
        TfSpravochnik free(*chief, nullptr, FindCrmSpecialBook(6), &main);
        EXPECT_TRUE(free.ToOrganizationButton()->isVisibleTo(&free));
        QStringList listed;
        for (free.Data()->first(); !free.Data()->eof(); free.Data()->next())
            listed << free.Data()->fieldByName("ID_TEH").asString();
        // Book 6 lists machines without an organisation: ПГ-001 has its owner, which leaves
        // ТР-002.
        EXPECT_EQ(listed, QStringList{"ТР-002"});
    }
    TfSpravochnik makers(*chief, nullptr, FindCrmSpecialBook(3));
    EXPECT_FALSE(makers.ToOrganizationButton()->isVisibleTo(&makers));
    // Still the one message from the machine without an organisation; the jump that worked said
    // nothing.
    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
}

// The pickers share one signature and open the same kind of book, so one table drives them. The
// runner types the search text and closes the book with the answer of the case.
TEST_P(CrmMainWindowTest, APickerGivesItsBooksValueOnlyForTheChoiceOfARow)
{
    srv::FillDemoCrmBooks(db());
    srv::FillDemoCrmMachinery(db());
    // Emptied after the demo filled it, to have a book without rows for the last case.
    db().exec("DELETE FROM CRM_SPR_TYPE_TASK");
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('KZT', 'ТЕНГЕ')");
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    // Any initiator would do; the smallest text is taken so that the query gives one row. Its code
    // is what the picker has to return.
    const QString io = rowsOf("SELECT MIN(IO_VALUE) FROM CRM_SPR_INITIATOR_ORG");
    const QString ioCode = rowsOf("SELECT IO_COD FROM CRM_SPR_INITIATOR_ORG WHERE IO_VALUE = :v", {{"v", io}});
    using Pick = bool (*)(TCrmSession &, QString &, QWidget *);
    // The text "ТР" stands twice: one picker returns the machine with its kind and number, the
    // other the kind alone. In the last two cases the result is false, but closing the book keeps
    // the old value, while accepting an empty book leaves an empty one.
    const struct {
        const char *name;
        Pick pick;
        QString typed; // searched for in the book
        int answer;
        bool chosen;
        QString value;
    } cases[] = {
        {"a city", SelectCity, "МОСК", QDialog::Accepted, true, "МОСКВА"},
        {"the initiator's code, not its text", SelectOrgInitiator, io, QDialog::Accepted, true, ioCode},
        {"a currency's code", SelectCurrency, "KZ", QDialog::Accepted, true, "KZT"},
        {"a machine with its kind", SelectMachinery, "ТР", QDialog::Accepted, true, "ТРАКТОР-?-ТР-002"},
        {"a machine attached to no organisation", SelectMachineryByVin, "ТР", QDialog::Accepted, true, "ТРАКТОР"},
        {"closed without a choice", SelectCity, "МОСК", QDialog::Rejected, false, "прежнее"},
        {"an empty book", SelectTaskType, "", QDialog::Accepted, false, ""},
    };
    for (const auto &c : cases) {
        const tvrx::TModalRunner previous = tvrx::SetModalRunner([&](QDialog &d) {
            // The cast is not checked at run time, so a picker added to the table has to open a
            // TfSpravochnik.
            auto &book = static_cast<TfSpravochnik &>(d);
            book.SearchEdit()->setText(c.typed);
            return c.answer;
        });
        // Set anew for each case, so an untouched value can be told from an emptied one.
        QString value = QStringLiteral("прежнее");
        EXPECT_EQ(c.pick(*chief, value, nullptr), c.chosen) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        tvrx::SetModalRunner(previous);
    }
}

// googletest joins the parameters with the fixture's tests when the run starts, so the TEST_P
// written below this line are run as well.
MAREL_DB_ENGINES(CrmMainWindowTest);

// Opens the catalogue first from the menu and then through the call other windows use. Both have
// to end in the same window, so one child of that type is counted.
TEST_P(CrmMainWindowTest, TheSuppliersCatalogueOpensOnceFromItsMenuAndForTheGoodsIntake)
{
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    {
        // In a block of its own, so that the main window is destroyed while the session still
        // lives and the last check runs without it.
        TfMain main(*chief);
        main.m_askOnClose = false;
        EXPECT_TRUE(tvrx::HasSupplierCatalogWindow());
        QAction *item = main.Action(QStringLiteral("Товары"), QStringLiteral("Каталог товаров поставщиков"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        tvrx::ShowSupplierCatalogWindow();
        const QList<tvrx::TForeignPrice *> windows = main.findChildren<tvrx::TForeignPrice *>();
        ASSERT_EQ(windows.size(), 1);
    }
    EXPECT_FALSE(tvrx::HasSupplierCatalogWindow()) << "gone with the main window";
}

} // namespace
} // namespace crm

namespace crm {
namespace {

// Takes the analyses from the menu's own table, so an analysis added there is tried here too and
// then has to be added to the list of names at the end.
TEST_P(CrmMainWindowTest, TheReportMenuOpensEachAnalysisOnceAndBringsItBack)
{
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TfMain main(*chief);
    main.m_askOnClose = false;
    QStringList classes;
    for (const TCrmMenuItem &item : CrmMainMenu())
        if (item.command == CrmCommand::Report) {
            QAction *action = main.Action(item.menu, item.caption);
            ASSERT_NE(action, nullptr) << item.caption.toStdString();
            EXPECT_TRUE(action->isEnabled());
            action->trigger();
            // The second trigger must bring back the open window. A second window would put its
            // name into the list twice.
            action->trigger();
        }
    for (const TfCrmReport *w : main.findChildren<TfCrmReport *>())
        classes << w->objectName();
    // Sorted, so that the comparison depends on neither the order of the menu nor that of the
    // child windows.
    classes.sort();
    EXPECT_EQ(classes.join(u' '), "TfRepAnalizBaseParamProdaj TfRepKolContacts TfRepManagerContacts TfRepNacenVagoda "
                                  "TfRepOplataOtgruzkaPlanFakt TfRepTovarReservSalesPay");
}

} // namespace
} // namespace crm
