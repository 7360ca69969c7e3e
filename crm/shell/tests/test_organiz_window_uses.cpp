// The organisations window as the rest of MarelCRM uses it: opened to
// choose an organisation, a jump refused while one of its pages is being
// edited, and the pages' grids keeping the columns the user arranged.

#include "crm/shell/CrmMainWindow.h"
#include "crm/organizations/OrganizPages.h"
#include "crm/organizations/OrganizWindow.h"
#include "crm/records/ContactPersonsPage.h"
#include "crm/records/ContactsPage.h"
#include "crm/records/ContractEditor.h"
#include "crm/records/ContractWindows.h"
#include "crm/shell/model/CrmPickers.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "server/partners/CrmPartnerLinks.h"
#include "client/IniStorage.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Procedure.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/XDBEdit.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QMdiArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "crm/shell/tests/CrmWindowTest.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Fixture of the organisations window tests. A test begins with two organisations in the database,
// К1 and К2, both of type К, and an open session. It sets up the pages' rows itself and fills
// answers before it provokes a question.
class OrganizWindowUsesTest : public testing::CrmWindowTest {
protected:
    // The order counts: the base class comes first because db() is used right after it, and the
    // procedures are installed before addOrganisation calls MRL_PARTNER_SAVE.
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        srv::installProcedures();
        addCrmUsers();
        for (const char *row : {"К1|Первая|К", "К2|Вторая|К"})
            addOrganisation(row);
        openSession("CRM_uses");
        // The answer is looked up when a message is shown, so a test may change answers at any
        // time before that. A text that isn't in the table is answered with Ok.
        answerFor = [this](const tvrx::TMessageRequest &r) { return answers.value(r.text, QMessageBox::Ok); };
        catchMessages();
    }
    // Code|name|type.
    void addOrganisation(const char *row)
    {
        // The row must have all three parts, since f[0] to f[2] are read without a check:
        // "К1|Первая|К" gives code К1, name Первая, type К.
        const QStringList f = QString::fromUtf8(row).split(u'|');
        mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                               {{"@OLD_N_USER", QString()}, {"@N_USER", f[0]}, {"@NAME_USER", f[1]}, {"@MY_ORGANIZ", f[2]}});
        // The link takes the organisation's code, so it follows the call that saves the
        // organisation under that code.
        srv::EnsureCrmPartnerLink(db(), f[0]);
    }
    // The main window (no question on closing) with its organisations window.
    TfOrganiz *openOrganisations(std::unique_ptr<TfMain> &main)
    {
        // The caller owns the main window through its own pointer and has to keep it for as long
        // as it uses the returned window. The result is null if ShowOrganizations gives something
        // other than a TfOrganiz, which is why the tests assert it before use.
        main = std::make_unique<TfMain>(*session);
        main->m_askOnClose = false;
        return qobject_cast<TfOrganiz *>(main->ShowOrganizations());
    }
    // The code in the row where the register's cursor stands, so it tells which organisation the
    // window is on after a jump or a rename.
    static QString current(TfOrganiz &w) { return w.Partners().fieldByName(QStringLiteral("N_USER")).asString(); }

    // Keyed by the full text of the question; a text that differs in one character falls back to
    // Ok.
    QHash<QString, QMessageBox::StandardButton> answers;
};

TEST_P(OrganizWindowUsesTest, TheChooserAnswersWithTheOrganisationTheUserTookAndKeepsItsWindow)
{
    QString code = QStringLiteral("none"), name;
    // ShowOrganizations isn't called here, so the document area starts without windows and the
    // check after the loop can expect it to be empty still.
    auto main = std::make_unique<TfMain>(*session);
    main->m_askOnClose = false;
    // What the user does in the window opened to choose, on the organisation Row.
    enum class Act { Button, DoubleClick, Enter, Escape, Exit, EmptyTab };
    // code and title are what OrganizChosen must put into its two output strings; both stay empty
    // where nothing is chosen. The cases share one window, so their order matters: К3 is added
    // only after several choices have been made.
    const struct {
        const char *name;
        Act act;
        const char *row;
        bool chosen;
        const char *code, *title;
    } cases[] = {
        {"Выбрать", Act::Button, "К2", true, "К2", "Вторая"},
        {"double click", Act::DoubleClick, "К1", true, "К1", "Первая"},
        {"Enter", Act::Enter, "К2", true, "К2", "Вторая"},
        {"Esc", Act::Escape, "К1", false, "", ""},
        {"Выход", Act::Exit, "К1", false, "", ""},
        // Added while the chooser was closed: the kept window shows it.
        {"added meanwhile", Act::Button, "К3", true, "К3", "Третья"},
        {"an empty tab", Act::EmptyTab, "", false, "", ""},
    };
    // Set by the runner at the first choice and compared at the later ones.
    TfOrganiz *kept = nullptr;
    // The runner reads act and row by reference; the loop points them at the current case before
    // it calls OrganizChosen. They point into cases, which lives until the end of the test.
    const Act *act = nullptr;
    const char *row = nullptr;
    // Stands in for the modal loop: it receives the dialog, acts as the user would and returns the
    // result. It refers to locals of this test, so the previous runner is put back at the end.
    const tvrx::TModalRunner before = tvrx::SetModalRunner([&](QDialog &d) {
        auto *w = d.findChild<TfOrganiz *>();
        // A dialog without an organisations window inside is simply refused, and kept stays as it
        // was.
        if (!w)
            return int(QDialog::Rejected);
        if (!kept)
            kept = w;
        EXPECT_EQ(w, kept); // one window for every choice
        EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("bRun"))->isVisible());
        // The window outlives a choice, so the tab is set anew and each act starts from the same
        // register.
        w->SetTab(0);
        // The empty tab case has no organisation to stand on; its row is an empty string.
        if (*act != Act::EmptyTab)
            w->LocateOrganiz(QString::fromUtf8(row));
        // recNo counts from 1 and model rows from 0, so the second record gives row 1. The index
        // is taken after LocateOrganiz, so the double click falls on the organisation just found.
        const QModelIndex cell = w->Grid()->model()->index(w->Partners().recNo() - 1, 0);
        switch (*act) {
        case Act::Button: w->findChild<QAction *>(QStringLiteral("bRun"))->trigger(); break;
        case Act::DoubleClick: emit w->Grid()->doubleClicked(cell); break;
        // Return goes to the grid, where the user's focus would be, while Esc goes to the dialog
        // itself.
        case Act::Enter: QTest::keyClick(w->Grid(), Qt::Key_Return); break;
        case Act::Escape: QTest::keyClick(&d, Qt::Key_Escape); break;
        // This action is found by its caption, unlike bRun, which is found by its object name.
        case Act::Exit:
            for (QAction *a : w->findChildren<QAction *>())
                if (a->text() == QStringLiteral("Выход"))
                    a->trigger();
            break;
        // With no row to take, bRun must not report a choice: the case expects false and two empty
        // strings.
        case Act::EmptyTab:
            w->SetTab(2); // "Дилеры": none here
            w->findChild<QAction *>(QStringLiteral("bRun"))->trigger();
            break;
        }
        // A QDialog whose result nobody has set reports Rejected, so an act that closes nothing
        // counts as no choice.
        return d.result();
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Saved between two choices, when the kept window has already shown its register without
        // К3. LocateOrganiz can then find К3 only if the window has read the rows again.
        if (c.act == Act::Button && QByteArray(c.row) == "К3")
            addOrganisation("К3|Третья|Т");
        act = &c.act;
        row = c.row;
        // Cleared so that a value left by the case before can't pass for an answer: after Enter
        // the strings hold К2 and Вторая, and Esc must leave them empty.
        code.clear();
        name.clear();
        EXPECT_EQ(OrganizChosen(*session, code, name, nullptr), c.chosen);
        EXPECT_EQ(code, QString::fromUtf8(c.code));
        EXPECT_EQ(name, QString::fromUtf8(c.title));
    }
    // The chooser is no window of the document area.
    EXPECT_TRUE(main->findChild<QMdiArea *>()->subWindowList().isEmpty());
    // Without the main window nothing is chosen and nothing opens.
    main.reset();
    // Back to null, so that the runner would record a window if one opened now. It is still null
    // afterwards, which shows that no dialog with an organisations window came up.
    kept = nullptr;
    EXPECT_FALSE(OrganizChosen(*session, code, name, nullptr));
    EXPECT_EQ(kept, nullptr);
    tvrx::SetModalRunner(before);
}

TEST_P(OrganizWindowUsesTest, AJumpWaitsUntilNoPageRowIsBeingEdited)
{
    // The only contact person in the table, so the query for CP_ID below needs no condition.
    db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME) VALUES ('К2', 'Петров')");
    const int person = db().scalar("SELECT CP_ID FROM CRM_CONTACT_PEOPLE").toInt();
    // Gives К1 a history row; without it the History case would have nothing to edit.
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE) VALUES ('К1', :h, :d)",
              {{"h", true}, {"d", QDateTime(QDate(2026, 5, 1), QTime(9, 0))}});
    const tvrx::TModalRunner before = tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    std::unique_ptr<TfMain> main;
    TfOrganiz *window = openOrganisations(main);
    ASSERT_NE(window, nullptr);
    const QString refusal = QStringLiteral("Для перехода необходимо выйти из режима коррекции в окне организаций.");
    // The row Edit leaves being edited on the page it shows first.
    const struct {
        const char *name;
        TOrganizPageNo page;
        // A function and not a reference, because the page is looked up when the case runs, after
        // GoToRecord has shown it.
        std::function<mrl::data::DataSet &()> rows;
        bool insert;
    } cases[] = {
        {"a contact person corrected in the grid", TOrganizPageNo::ContactPersons,
         [&]() -> mrl::data::DataSet & { return window->findChild<TContactPersonsPage *>()->Rows(); }, false},
        {"a contact person being added", TOrganizPageNo::ContactPersons,
         [&]() -> mrl::data::DataSet & { return window->findChild<TContactPersonsPage *>()->Rows(); }, true},
        {"a history row", TOrganizPageNo::History,
         [&]() -> mrl::data::DataSet & { return window->findChild<TContactsPage *>(QStringLiteral("tsHistory"))->Rows(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The organisation that has the row to edit, К2 for the contact person and К1 for the
        // history row. The jump aims at the other one, so a jump that wrongly went through would
        // change the current code.
        const QString at = c.page == TOrganizPageNo::ContactPersons ? QStringLiteral("К2") : QStringLiteral("К1");
        const QString other = at == QStringLiteral("К2") ? QStringLiteral("К1") : QStringLiteral("К2");
        ASSERT_TRUE(window->GoToRecord(at, c.page, 0));
        mrl::data::DataSet &rows = c.rows();
        // Both calls leave the row unposted: append begins a new one, edit corrects the one under
        // the cursor.
        if (c.insert)
            rows.append();
        else
            rows.edit();
        // Emptied just before the jump, so the exact comparison also shows that the refusal was
        // told once and nothing else was.
        told.clear();
        // The jump names no window, as a call from elsewhere in the program would; it has to find
        // the open one and ask whether it is being edited.
        GoToOrganiz(other, int(TOrganizPageNo::General), 0);
        EXPECT_EQ(told.join(u';'), refusal);
        // A refused jump leaves everything in place: the organisation, the page and the unfinished
        // row.
        EXPECT_EQ(current(*window), at);
        EXPECT_EQ(window->Pages()->currentWidget(), window->Page(c.page));
        EXPECT_TRUE(window->IsEditing());
        // Out of the correction, the same jump goes through.
        rows.cancel();
        told.clear();
        // The person belongs to К2, but in the first two cases the jump goes to К1. The
        // organisation must change without a message there too, although К1 has no such person.
        GoToOrganiz(other, int(TOrganizPageNo::ContactPersons), person);
        EXPECT_TRUE(told.isEmpty()) << told.join(u';').toStdString();
        EXPECT_EQ(current(*window), other);
    }
    tvrx::SetModalRunner(before);
}

TEST_P(OrganizWindowUsesTest, ThePagesGridsKeepTheColumnsTheUserArranged)
{
    // Switched on before the first window opens, so that both windows work with the columns being
    // kept.
    session->Settings().SetSaveDBGridColumn(true);
    // Only К1 has a contact person and a contract, while both organisations have history and
    // planned rows. Going to К2 and back therefore tries the columns on empty pages as well as on
    // filled ones.
    db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME) VALUES ('К1', 'Иванов')");
    for (bool history : {true, false})
        for (const char *code : {"К1", "К2"})
            db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE) VALUES (:c, :h, :d)",
                      {{"c", QString::fromUtf8(code)}, {"h", history}, {"d", QDateTime(QDate(2026, 5, 1), QTime(9, 0))}});
    srv::AddCrmContract(db(), {QStringLiteral("К1"), 11, QString(), QDate(2026, 5, 1)});
    const tvrx::TModalRunner before = tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    // A column the page's own captions show, hidden and narrowed by the user,
    // and one the page hides, shown under a caption of his.
    const struct {
        // For each page: the object to find, the field to hide, the field to show, and the section
        // of the columns file where the arrangement is expected.
        TOrganizPageNo page;
        const char *objectName, *hide, *show, *section;
    } cases[] = {
        {TOrganizPageNo::ContactPersons, "tsContactPeople", "CP_NAME", "CP_DATE", "TfOrganizCP"},
        {TOrganizPageNo::History, "tsHistory", "CN_DATE", "CN_ID", "TfOrganizH"},
        {TOrganizPageNo::Planned, "tsContacts", "CN_DATE", "CN_ID", "TfOrganizC"},
        {TOrganizPageNo::Contracts, "dbgDogovors", "DG_NUMBER", "DG_ID", "TfOrganizD"},
    };
    // The name may belong to the grid itself, as dbgDogovors does, or to a page that holds one, as
    // tsHistory does. The object must exist, since page is used without a null check when it isn't
    // a grid.
    const auto gridOf = [](TfOrganiz &w, const char *objectName) {
        QWidget *page = w.findChild<QWidget *>(QString::fromUtf8(objectName));
        auto *grid = qobject_cast<mrl::ui::DataGrid *>(page);
        return grid ? grid : page->findChild<mrl::ui::DataGrid *>();
    };
    // Describes the columns from left to right as NAME=caption, so one comparison covers which
    // columns there are, their order and their captions. Names are put in capitals to make their
    // case irrelevant.
    const auto shown = [](mrl::ui::DataGrid *grid) {
        QStringList names;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            names << grid->fieldAt(c)->name().toUpper() + u'=' + grid->fieldAt(c)->displayLabel();
        return names;
    };
    // Filled in the first pass and compared in the second, so it has to outlive the first main
    // window.
    QHash<int, QStringList> arranged;
    // Arranged in the first window; stored when it closed, taken by the second.
    for (const bool again : {false, true}) {
        // Created anew in each pass. By the second pass the first main window has been destroyed,
        // so the file already holds what that window stored on closing.
        const mrl::IniFile file(tvrx::GridColumnsPath(session->Store()));
        std::unique_ptr<TfMain> main;
        TfOrganiz *window = openOrganisations(main);
        ASSERT_NE(window, nullptr);
        for (const auto &c : cases) {
            SCOPED_TRACE((QString::fromUtf8(c.section) + (again ? QStringLiteral(" again") : QString())).toStdString());
            window->LocateOrganiz(QStringLiteral("К1"));
            ASSERT_TRUE(window->ShowPage(c.page));
            mrl::ui::DataGrid *grid = gridOf(*window, c.objectName);
            // The second window is only read. Its columns have to come from the file, as nothing
            // in this pass arranges them.
            if (again) {
                EXPECT_FALSE(file.readSection(QString::fromUtf8(c.section)).isEmpty());
                EXPECT_EQ(shown(grid), arranged[int(c.page)]);
                continue;
            }
            mrl::data::DataSet *rows = grid->dataSet();
            ASSERT_NE(rows, nullptr);
            rows->fieldByName(QString::fromUtf8(c.hide)).setVisible(false);
            mrl::data::Field &extra = rows->fieldByName(QString::fromUtf8(c.show));
            // Being first as well as visible and renamed, the field tests three things at once:
            // that it is shown, its caption and its place.
            extra.setVisible(true);
            extra.setDisplayLabel(QStringLiteral("Моя колонка"));
            extra.setIndex(0);
            // The grid is given the same data set once more after its fields have changed, before
            // its columns are read.
            grid->setDataSet(rows);
            arranged[int(c.page)] = shown(grid);
            // On a string list startsWith compares the whole first element, so the first column
            // must be exactly CP_DATE=Моя колонка in the contact persons' case.
            EXPECT_TRUE(arranged[int(c.page)].startsWith(QString::fromUtf8(c.show) + QStringLiteral("=Моя колонка")));
            // Another organisation, and back: the page reopened on the same columns.
            window->LocateOrganiz(QStringLiteral("К2"));
            EXPECT_EQ(shown(grid), arranged[int(c.page)]);
            window->LocateOrganiz(QStringLiteral("К1"));
            EXPECT_EQ(shown(grid), arranged[int(c.page)]);
        }
    }
    tvrx::SetModalRunner(before);
}

TEST_P(OrganizWindowUsesTest, ARenameFirstSavesOrDropsWhatThePagesHoldUnsaved)
{
    db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME) VALUES ('К1', 'Иванов')");
    const tvrx::TModalRunner before = tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    std::unique_ptr<TfMain> main;
    TfOrganiz *window = openOrganisations(main);
    ASSERT_NE(window, nullptr);
    const QString persons = QStringLiteral("Сохранить изменения в контактных лицах?");
    const QString general = QStringLiteral("Сохранить изменения общих свойств партнёра?");
    // The cases form a chain, each starting from the code the one before it gave: К1, К1А, К1Б,
    // К1В. So the stored values carry over too. The second case types Сидоров and answers No,
    // which leaves Петров from the first; the address appears only in the third, and until then
    // the part after the bar is empty.
    const struct {
        const char *from, *to;
        TOrganizPageNo page;
        QMessageBox::StandardButton answer;
        const char *stored; // the person's name and the organisation's WWW afterwards
    } cases[] = {
        {"К1", "К1А", TOrganizPageNo::ContactPersons, QMessageBox::Yes, "Петров|"},
        {"К1А", "К1Б", TOrganizPageNo::ContactPersons, QMessageBox::No, "Петров|"},
        {"К1Б", "К1В", TOrganizPageNo::General, QMessageBox::Yes, "Петров|alfa.ru"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        const QString from = QString::fromUtf8(c.from), to = QString::fromUtf8(c.to);
        ASSERT_TRUE(window->GoToRecord(from, c.page, 0));
        const bool onPersons = c.page == TOrganizPageNo::ContactPersons;
        // Each branch leaves a change unsaved in its own way: an open edit in the persons' rows,
        // or a new text in a control of the general page.
        if (onPersons) {
            mrl::data::DataSet &rows = window->findChild<TContactPersonsPage *>()->Rows();
            rows.edit();
            // A different name for each answer, so the stored name tells whether the change was
            // saved or dropped.
            rows.fieldByName(QStringLiteral("CP_NAME")).setValue(c.answer == QMessageBox::Yes ? QStringLiteral("Петров") : QStringLiteral("Сидоров"));
        } else {
            qobject_cast<TOrganizInfoPage *>(window->Page(c.page))->SetText(QStringLiteral("PI_WWW"), QStringLiteral("alfa.ru"));
        }
        // Replaces the whole table, so the other page's question, if it came, would be answered
        // with Ok and not with this case's answer.
        answers = {{onPersons ? persons : general, c.answer}};
        told.clear();
        window->RenameCurrent(to, false);
        // Asks only that the question was among the messages; others may accompany a rename.
        EXPECT_TRUE(told.contains(onPersons ? persons : general)) << told.join(u';').toStdString();
        EXPECT_EQ(current(*window), to);
        // Holds for both answers: after Yes and after No alike, no row may remain in correction.
        EXPECT_FALSE(window->IsEditing());
        // The rows went with the organisation to its new code.
        EXPECT_EQ(db().scalar("SELECT CP_NAME FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = :c", {{"c", to}}).toString() + u'|'
                      + db().scalar("SELECT PI_WWW FROM CRM_PARTNER_INFO WHERE PI_PL_N_USER = :c", {{"c", to}}).toString(),
                  QString::fromUtf8(c.stored));
    }
    tvrx::SetModalRunner(before);
}

TEST_P(OrganizWindowUsesTest, TheContextMenuMakesAContractFromTheCardCopiesAValueAndShowsTheWarehouseDocuments)
{
    srv::EnsureCrmDirectories(db());
    // 12.6 tells rounding from cutting off: the contract number expected below is 13, not 12. К2
    // gets none of these values and so shows what the editor offers for an empty card: number 0
    // and no additional number.
    db().exec("UPDATE _PARTNER SET REGIS_USER = 12.6, DOPRG_USER = 'Д7', KNTRS_USER = :k WHERE N_USER = 'К1'",
              {{"k", QDate(2026, 9, 30).startOfDay()}});
    QStringList shown;
    // Notes what each dialog shows instead of letting it wait for a user. For the contract editor
    // that is number, additional number, description and end date joined with bars, as in
    // 13|Д7|Первая|2026-09-30; for another dialog it is the title.
    const tvrx::TModalRunner before = tvrx::SetModalRunner([&](QDialog &d) {
        if (auto *editor = qobject_cast<TfDogovorEdit *>(&d)) {
            shown << QStringList{editor->Edit("DG_NUMBER")->text(), editor->Edit("DG_DOPNUMBER")->text(), editor->Edit("DG_DESCR")->text(),
                                 editor->DateEdit("DG_DATE_END")->date().toString(Qt::ISODate)}
                         .join(u'|');
            // Called before the refusal, so the editor is left without storing the contract; the
            // count of contracts at the end relies on it.
            editor->DontSave();
        } else {
            shown << d.windowTitle();
        }
        return int(QDialog::Rejected);
    });
    std::unique_ptr<TfMain> main;
    TfOrganiz *window = openOrganisations(main);
    ASSERT_NE(window, nullptr);
    // The item's caption and state, then chosen.
    const auto menuItem = [&](const QString &caption) {
        std::unique_ptr<QMenu> menu(window->Grid()->buildContextMenu());
        for (QAction *a : menu->actions())
            if (a->text().startsWith(caption)) {
                // Taken before the item is triggered, since the action may change what the menu
                // depends on. Triggering a disabled action does nothing in Qt, so the unavailable
                // items can go through here too.
                const QString state = a->text() + (a->isEnabled() ? "" : " (недоступно)");
                a->trigger();
                return state;
            }
        return QString();
    };
    const QString yearEnd = QDate(QDate::currentDate().year(), 12, 31).toString(Qt::ISODate);
    const struct {
        const char *code;
        const char *item;
        const char *field; // the column selected
        const char *state;
        const char *shown; // the dialog opened, or the clipboard's text
    } cases[] = {
        {"К1", "Создать договор", "N_USER", "Создать договор на основании карточки ...", "13|Д7|Первая|2026-09-30"},
        {"К2", "Создать договор", "N_USER", "Создать договор на основании карточки ...", "0||Вторая|"},
        {"К1", "Копировать значение", "NAME_USER", "Копировать значение поля 'Имя орг.' в буфер", "Первая"},
        {"К2", "Копировать значение", "N_USER", "Копировать значение поля 'Кратко' в буфер", "К2"},
        {"К2", "Просмотр складских", "N_USER", "Просмотр складских документов",
         "Просмотр складских документов для организации \"Вторая\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + ' ' + c.item);
        // Starts on History, so finding the contracts page afterwards shows that the menu item
        // itself turned to it.
        ASSERT_TRUE(window->GoToRecord(QString::fromUtf8(c.code), TOrganizPageNo::History, 0));
        // The selected column decides which field the copying item names and copies: NAME_USER
        // gives 'Имя орг.' and Первая, N_USER gives 'Кратко' and the code.
        window->Grid()->setSelectedField(&window->Partners().fieldByName(QLatin1String(c.field)));
        shown.clear();
        told.clear();
        // Emptied so that a text copied in an earlier case can't satisfy this one.
        QApplication::clipboard()->clear();
        EXPECT_EQ(menuItem(QString::fromUtf8(c.item)), QString::fromUtf8(c.state));
        const bool copying = QByteArray(c.item).startsWith("Копировать");
        QString expected = QString::fromUtf8(c.shown);
        // Only the expected text of К2's contract ends with a bar: in 2026 "0||Вторая|" becomes
        // "0||Вторая|2026-12-31".
        if (expected.endsWith(u'|'))
            expected += yearEnd; // no control date: the end of this year
        EXPECT_EQ(copying ? QApplication::clipboard()->text() : shown.join(u';'), expected);
        EXPECT_TRUE(told.isEmpty()) << told.join(u';').toStdString();
        if (QByteArray(c.item).startsWith("Создать"))
            EXPECT_EQ(window->Pages()->currentWidget(), window->Page(TOrganizPageNo::Contracts)) << "the contracts shown";
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_DOGOVORS").toInt(), 0) << "nothing saved";
    // An empty register: none of them.
    window->SetTab(2);
    // The disabled state is only worth checking on a register that really has no rows.
    ASSERT_TRUE(window->Partners().isEmpty());
    for (const char *item : {"Создать договор", "Просмотр складских"})
        EXPECT_TRUE(menuItem(QString::fromUtf8(item)).endsWith(QStringLiteral(" (недоступно)"))) << item;
    tvrx::SetModalRunner(before);
}

TEST_P(OrganizWindowUsesTest, AColumnDraggedToTheFrontSortsItsPage)
{
    // Two rows of each page, the second by the page's own order first by the column dragged.
    for (const char *person : {"Абрамов|Яков", "Яковлев|Антон"}) {
        // By surname Абрамов comes first, by first name Антон, so the value in the first row shows
        // which order is in force.
        const QStringList f = QString::fromUtf8(person).split(u'|');
        db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_NAME1) VALUES ('К1', :n, :n1)", {{"n", f[0]}, {"n1", f[1]}});
    }
    // The later day has the description that comes first in the alphabet, so sorting by date and
    // sorting by description give opposite orders.
    for (bool history : {true, false})
        for (const auto &[day, descr] : {std::pair{1, "Б"}, {2, "А"}})
            db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE, CN_DESCR) VALUES ('К1', :h, :d, :t)",
                      {{"h", history}, {"d", QDateTime(QDate(2026, 5, day), QTime(9, 0))}, {"t", QString::fromUtf8(descr)}});
    // The same idea for contracts: 22 has the earlier date and 11 the smaller number.
    srv::AddCrmContract(db(), {QStringLiteral("К1"), 22, QString(), QDate(2026, 5, 1)});
    srv::AddCrmContract(db(), {QStringLiteral("К1"), 11, QString(), QDate(2026, 5, 2)});
    for (const char *name : {"Б-счёт", "А-счёт"})
        db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT) VALUES ('К1', :n)", {{"n", QString::fromUtf8(name)}});
    const tvrx::TModalRunner before = tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    std::unique_ptr<TfMain> main;
    TfOrganiz *window = openOrganisations(main);
    ASSERT_NE(window, nullptr);
    // The first case is the counterexample: the first name dropped at place 2 leaves the page
    // sorted by surname, with Яков first. The second drops the same column at place 0, which sorts
    // by it and brings Антон first.
    const struct {
        TOrganizPageNo page;
        const char *grid, *field;
        int to; // the place it is dropped at
        const char *shown; // the first row's value of Field, then the page's sort
    } cases[] = {
        {TOrganizPageNo::ContactPersons, "tsContactPeople", "CP_NAME1", 2, "Яков Контактные лица сортировка по полю <Фамилия>"},
        {TOrganizPageNo::ContactPersons, "tsContactPeople", "CP_NAME1", 0, "Антон Контактные лица сортировка по полю <Имя>"},
        {TOrganizPageNo::History, "tsHistory", "CN_DESCR", 0, "А История  сортировка по полю <Описание>"},
        {TOrganizPageNo::Planned, "tsContacts", "CN_DESCR", 0, "А Контакты  сортировка по полю <Описание>"},
        {TOrganizPageNo::Contracts, "dbgDogovors", "DG_NUMBER", 0, "11 Договоры  сортировка по полю <Номер>"},
        {TOrganizPageNo::PaymentDetails, "dbgDopPlat", "N_USERPLAT", 0, "А-счёт Доп. платежные реквизиты сортировка по полю <Доп.имя плат.реквизитов>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.grid) + ' ' + std::to_string(c.to));
        window->LocateOrganiz(QStringLiteral("К1"));
        ASSERT_TRUE(window->ShowPage(c.page));
        QWidget *holder = window->findChild<QWidget *>(QString::fromUtf8(c.grid));
        ASSERT_NE(holder, nullptr);
        auto *grid = qobject_cast<mrl::ui::DataGrid *>(holder);
        if (!grid)
            grid = holder->findChild<mrl::ui::DataGrid *>();
        mrl::data::DataSet *rows = grid->dataSet();
        ASSERT_TRUE(rows && rows->recordCount() == 2);
        // Finds the column by field name, in any case of letters. The two assertions after it
        // demand that the column is shown and isn't already at the target, as otherwise the move
        // would change nothing.
        int column = 0;
        while (column < grid->model()->columnCount() && grid->fieldAt(column)->name().compare(QLatin1String(c.field), Qt::CaseInsensitive) != 0)
            ++column;
        ASSERT_LT(column, grid->model()->columnCount()) << "shown";
        ASSERT_NE(column, c.to);
        // moveSection counts places on the screen, while column is an index in the model, so it is
        // translated first.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(column), c.to);
        // The model has to follow the drag: after the move its own index c.to gives the dragged
        // field.
        EXPECT_EQ(grid->fieldAt(c.to)->name().toUpper(), QLatin1String(c.field)) << "the column where it was dropped";
        // Asked from the grid again, so that the rows read are those the grid shows after the
        // move; first() then goes to the top of the new order.
        rows = grid->dataSet();
        rows->first();
        // Stays empty if no label of the page names a sort, and then the comparison below fails.
        QString sort;
        for (QLabel *l : window->Page(c.page)->findChildren<QLabel *>())
            if (l->text().contains(QStringLiteral("сортировка по полю")))
                sort = l->text();
        EXPECT_EQ(rows->fieldByName(QLatin1String(c.field)).asString() + u' ' + sort, QString::fromUtf8(c.shown));
    }
    tvrx::SetModalRunner(before);
}

TEST_P(OrganizWindowUsesTest, TheContractPageShowsTheContactsOfTheCurrentStageAndKeepsItsPanels)
{
    const int withStages = srv::AddCrmContract(db(), {QStringLiteral("К1"), 11, QString(), QDate(2026, 5, 1)});
    const int without = srv::AddCrmContract(db(), {QStringLiteral("К1"), 22, QString(), QDate(2026, 5, 2)});
    const int first = srv::AddCrmStage(db(), withStages, 1, QStringLiteral("Э1"), QStringLiteral("Этап 1"));
    const int second = srv::AddCrmStage(db(), withStages, 2, QStringLiteral("Э2"), QStringLiteral("Этап 2"));
    // Stage 0 marks a contact without a stage and is stored as null. That contact must not appear
    // under either stage, nor under the contract that has none.
    const struct {
        bool history;
        int stage;
        const char *descr;
        int day;
    } contacts[] = {{false, first, "план-1", 3}, {false, first, "план-0", 4}, {true, first, "ист-1", 3}, {true, second, "ист-2", 3},
                    {false, 0, "план без этапа", 3}};
    for (const auto &c : contacts)
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE, CN_DESCR, CN_ST_ID) VALUES ('К1', :h, :d, :t, :s)",
                  {{"h", c.history},
                   {"d", QDateTime(QDate(2026, 5, c.day), QTime(9, 0))},
                   {"t", QString::fromUtf8(c.descr)},
                   {"s", c.stage ? QVariant(c.stage) : QVariant()}});
    const tvrx::TModalRunner before = tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    // Reads the rows in the data set's own order, so the joined text checks both which contacts
    // are shown and how they are sorted. It leaves the cursor past the last row.
    const auto descriptions = [](TfOrganiz &w, const char *page) {
        mrl::data::DataSet &rows = w.findChild<TContactsPage *>(QString::fromUtf8(page))->Rows();
        QStringList found;
        for (rows.first(); !rows.eof(); rows.next())
            found << rows.fieldByName(QStringLiteral("CN_DESCR")).asString();
        return found.join(u',');
    };
    {
        // The main window lives only in this block. It is destroyed at the end, before the stored
        // sizes are read below.
        std::unique_ptr<TfMain> main;
        TfOrganiz *window = openOrganisations(main);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->GoToRecord(QStringLiteral("К1"), TOrganizPageNo::Contracts, withStages));
        auto *page = window->Page(TOrganizPageNo::Contracts)->findChild<TContractsPage *>();
        // The last case repeats the first after a contract without stages, to show that the
        // contacts come back once they have been empty.
        const struct {
            int contract, stage;
            const char *planned, *history;
        } cases[] = {
            {withStages, first, "план-1,план-0", "ист-1"},
            {withStages, second, "", "ист-2"},
            {without, 0, "", ""},
            {withStages, first, "план-1,план-0", "ист-1"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.stage);
            // The contract is located before the stage, because the stages on the page are those
            // of the current contract.
            ASSERT_TRUE(page->Contracts().locate(QStringLiteral("DG_ID"), c.contract));
            if (c.stage)
                ASSERT_TRUE(page->Stages().locate(QStringLiteral("ST_ID"), c.stage));
            EXPECT_EQ(descriptions(*window, "tsContactsDog"), QString::fromUtf8(c.planned));
            EXPECT_EQ(descriptions(*window, "tsHistoryDog"), QString::fromUtf8(c.history));
        }
        // The stage's planned contacts by a column dragged to the front, still of that stage only.
        mrl::ui::DataGrid *planned = window->findChild<TContactsPage *>(QStringLiteral("tsContactsDog"))->Grid();
        int descr = 0;
        while (planned->fieldAt(descr)->name().toUpper() != QLatin1String("CN_DESCR"))
            ++descr;
        // The two planned contacts have days 3 and 4, so by date план-1 comes first; by
        // description the order turns round.
        planned->horizontalHeader()->moveSection(planned->horizontalHeader()->visualIndex(descr), 0);
        EXPECT_EQ(descriptions(*window, "tsContactsDog"), QStringLiteral("план-0,план-1"));
        // The stage panel and the contacts below the stages left by the user.
        auto *split = page->findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(split->count(), 3);
        split->setSizes({300, 120, 80});
        // QSplitter doesn't emit splitterMoved when sizes are set from code, so the signal a
        // user's drag would give is emitted here.
        emit split->splitterMoved(300, 1);
    }
    const tvrx::TIniStorage ini(session->Store(), QStringLiteral("TfOrganiz"));
    QStringList stored;
    // In this order: the whole stage panel, the contacts below the stages, the stages. If the
    // splitter kept 300, 120 and 80 as they are, the values would be 200, 80 and 120.
    for (const char *key : {"PStH", "PCCS", "StageH"})
        stored << QString::number(ini.ReadInteger(QLatin1String(key), 0));
    const QStringList &sizes = stored;
    // The splitter may fit the sizes to the height it has, so the values are compared with each
    // other and not with fixed numbers. A key that isn't stored reads as 0; with none of them
    // stored this check fails, as 0 isn't greater than 0.
    EXPECT_GT(sizes[0].toInt(), sizes[1].toInt()) << stored.join(u' ').toStdString();
    EXPECT_EQ(sizes[0].toInt(), sizes[1].toInt() + sizes[2].toInt()) << "the stage panel holds the stages and their contacts";
    std::unique_ptr<TfMain> main;
    // A second main window on the same session, which has only the stored values to take its
    // heights from.
    TfOrganiz *reopened = openOrganisations(main);
    auto *split = reopened->Page(TOrganizPageNo::Contracts)->findChild<TContractsPage *>()->findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
    const QList<int> now = split->sizes();
    EXPECT_EQ(now.value(2), sizes[1].toInt()) << "the contacts' height read back";
    EXPECT_EQ(now.value(1) + now.value(2), sizes[0].toInt()) << "the stage panel's height read back";
    tvrx::SetModalRunner(before);
}

TEST_P(OrganizWindowUsesTest, TheContractPagesSortOrdersTheStagesContactsByTheColumnAtTheSamePlace)
{
    // Numbers against dates and descriptions against dates, so each order shows.
    const int later = srv::AddCrmContract(db(), {QStringLiteral("К1"), 11, QString(), QDate(2026, 5, 2)});
    srv::AddCrmContract(db(), {QStringLiteral("К1"), 22, QString(), QDate(2026, 5, 1)});
    const int stage = srv::AddCrmStage(db(), later, 1, QStringLiteral("Э1"), QStringLiteral("Этап 1"));
    // Each pair has the earlier date on Б, so by date Б comes first and by description А.
    const struct {
        bool history;
        const char *descr;
        int day;
    } contacts[] = {{false, "план-Б", 3}, {false, "план-А", 4}, {true, "ист-Б", 3}, {true, "ист-А", 4}};
    for (const auto &c : contacts)
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE, CN_DESCR, CN_ST_ID) VALUES ('К1', :h, :d, :t, :s)",
                  {{"h", c.history}, {"d", QDateTime(QDate(2026, 5, c.day), QTime(9, 0))}, {"t", QString::fromUtf8(c.descr)}, {"s", stage}});
    const tvrx::TModalRunner before = tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    const auto shown = [](mrl::data::DataSet &rows, const char *field) {
        QStringList found;
        for (rows.first(); !rows.eof(); rows.next())
            found << rows.fieldByName(QLatin1String(field)).asString();
        return found.join(u',');
    };
    std::unique_ptr<TfMain> main;
    TfOrganiz *window = openOrganisations(main);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->GoToRecord(QStringLiteral("К1"), TOrganizPageNo::Contracts, later));
    auto *page = window->Page(TOrganizPageNo::Contracts)->findChild<TContractsPage *>();
    TContactsPage *planned = window->findChild<TContactsPage *>(QStringLiteral("tsContactsDog"));
    TContactsPage *history = window->findChild<TContactsPage *>(QStringLiteral("tsHistoryDog"));
    ASSERT_TRUE(page->Stages().locate(QStringLiteral("ST_ID"), stage));
    // The starting order, by date in all three grids. Without it the result after the click could
    // be the order they had from the beginning.
    EXPECT_EQ(shown(page->Contracts(), "DG_NUMBER") + u' ' + shown(planned->Rows(), "CN_DESCR") + u' ' + shown(history->Rows(), "CN_DESCR"),
              QStringLiteral("22,11 план-Б,план-А ист-Б,ист-А"));
    // The descriptions' place in the contacts' grids is given to the contract number, whose title is clicked.
    const auto place = [](mrl::ui::DataGrid *grid, const char *field) {
        // The model's index of the field, or -1 if the grid doesn't show it.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->fieldAt(c)->name().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    const int at = place(planned->Grid(), "CN_DESCR");
    // Rules out both a missing column (-1) and the front place (0).
    ASSERT_GT(at, 0);
    // One click on the contracts sorts both contacts' grids by the column at its place, so the
    // descriptions have to stand at the same place in both.
    ASSERT_EQ(place(history->Grid(), "CN_DESCR"), at);
    auto *grid = page->findChild<mrl::ui::DataGrid *>(QStringLiteral("dbgDogovors"));
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(place(grid, "DG_NUMBER")), at);
    ASSERT_EQ(place(grid, "DG_NUMBER"), at);
    // Emits what a click on the title would. The index is right because the assertion above has
    // just confirmed that the contract number is at this place.
    emit grid->horizontalHeader()->sectionClicked(at);
    // The contacts depend on the current contract and stage, and reading or sorting the contracts
    // moves their cursor, so both are located again before the comparison.
    ASSERT_TRUE(page->Contracts().locate(QStringLiteral("DG_ID"), later));
    ASSERT_TRUE(page->Stages().locate(QStringLiteral("ST_ID"), stage));
    EXPECT_EQ(shown(page->Contracts(), "DG_NUMBER") + u' ' + shown(planned->Rows(), "CN_DESCR") + u' ' + shown(history->Rows(), "CN_DESCR"),
              QStringLiteral("11,22 план-А,план-Б ист-А,ист-Б"));
    tvrx::SetModalRunner(before);
}

// GoogleTest runs a TEST_P suite only once it is instantiated with parameters, so the fixture has
// to be named here for the tests above to run.
MAREL_DB_ENGINES(OrganizWindowUsesTest);

} // namespace
} // namespace crm
