// The contact editor on the demo company's chain of three contacts: the walk
// back and forth, and "След. контакт" that saves the current edit but gives
// the new contact the values the old one was loaded with; the registers'
// jumps, exports, kept layouts and the persons register as a chooser.

#include "crm/records/ContactEditor.h"
#include "crm/records/ContactPersonsPage.h"
#include "crm/records/ContactWindows.h"
#include "crm/records/FilterEditorWindow.h"
#include "crm/shell/model/CrmPickers.h"

#include "client/ConfigType.h"
#include "client/UserConnection.h"
#include "clientui/GridExport.h"
#include "platform/office/testing/OutsideReader.h"
#include "platform/ui/DataGrid.h"
#include "clientui/MessageDlg.h"
#include "platform/data/SqlDataSet.h"
#include "server/crm/DemoContacts.h"
#include "crm/records/model/FilterEditor.h"
#include "clientui/GridColumnsFile.h"
#include "client/IniStorage.h"
#include "platform/base/IniFile.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QPlainTextEdit>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QCheckBox>
#include <QDialog>
#include <QTabWidget>
#include <QGroupBox>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include "crm/shell/tests/CrmWindowTest.h"

#include <QHeaderView>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>

namespace crm {
namespace {

// The fixture gives each test a fresh set-up of three organisations, demo contacts and an open
// session. Prompts are agreed to and their texts gathered in told, so a test can check what the
// user would have been asked.
class ContactEditorTest : public testing::CrmWindowTest {
protected:
    // The order counts: the base class comes first because db() and users belong to it, the
    // partners go in before the demo contacts that are filed under them, and the session opens on
    // finished data.
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        // One bound value fills both columns, so an organisation's name equals its code. Tests
        // below rely on "A1" having demo persons.
        for (const char *code : {"A1", "B1", "C1"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromUtf8(code)}});
        addCrmUsers();
        // The date is fixed, so the fill does not take the day of the run.
        srv::FillDemoCrmContacts(db(), users, QDate(2026, 5, 4));
        openSession("CRM_chief");
        // The chain's last contact: planned, owned by a history contact.
        last = db().scalar("SELECT MAX(CN_ID) FROM CRM_CONTACTS WHERE CN_OWNER_ID IS NOT NULL AND CN_HISTORY = :f", {{"f", false}}).toInt();
        answerFor = AgreeToAll;
        catchMessages();
    }
    // Read afresh in SetUp. With no matching contact MAX gives NULL and this would be 0.
    int last = 0;
};

// The walk starts at the chain's end, so two steps back reach the first contact and two forward
// return. The second half saves an edit through NextContact and then compares the old row and the
// new one in the database.
TEST_P(ContactEditorTest, WalksTheChainAndExtendsItFromItsEnd)
{
    // The query holds just one contact. The editor reaches the others itself through GoBack and
    // GoForward.
    TQueryContacts rows(db(), session->Rights(), TContactDefaults::Load(db(), session->Store()), SingleContactSql(last));
    rows.open();
    TfContactsEdit editor(*session, rows, true);
    EXPECT_TRUE(editor.bBack->isEnabled());
    EXPECT_FALSE(editor.bForward->isEnabled());
    EXPECT_TRUE(editor.bNext->isEnabled());
    editor.GoBack();
    EXPECT_TRUE(editor.Rows().IsHistory());
    EXPECT_FALSE(editor.bNext->isEnabled()); // history never extends
    editor.GoBack();
    EXPECT_FALSE(editor.bBack->isEnabled());
    editor.GoForward();
    editor.GoForward();
    // Everything after this edits and compares the contact with the id last, so the test stops
    // here if the walk ended elsewhere.
    ASSERT_EQ(editor.Rows().fieldByName("CN_ID").asInteger(), last);

    // Taken before the memo is changed, because the new contact is expected to carry this text and
    // not "изменено".
    const QString loaded = editor.Rows().fieldByName("CN_DESCR").asString();
    // With this stored option on, saving on the way to the next contact also turns the planned
    // contact into history. SetUp chose last with CN_HISTORY false, so the 1 expected below can
    // only come from this step.
    tvrx::TIniStorage(session->Store(), "TfContactsEdit").WriteBool("ToHistory", true);
    editor.mDescr->setPlainText(QStringLiteral("изменено"));
    editor.NextContact();
    EXPECT_EQ(told.value(0), "Сохранить текущую запись?");
    // CASE turns the flag into 1 or 0, so the expected text does not depend on how an engine
    // prints a boolean. rowsOf joins the columns with a space.
    EXPECT_EQ(rowsOf("SELECT CN_DESCR, CASE WHEN CN_HISTORY = :t THEN 1 ELSE 0 END FROM CRM_CONTACTS WHERE CN_ID = :id",
                     {{"id", last}, {"t", true}}),
              "изменено 1");
    // The new contact is only being inserted at this point. It gets its row with SaveRecord, which
    // is why its id is read after that call.
    EXPECT_EQ(editor.Rows().state(), mrl::data::DataSetState::Insert);
    editor.SaveRecord();
    const int next = editor.Rows().fieldByName("CN_ID").asInteger();
    // Three checks in one row: the owner's id minus last is 0, so the new contact hangs on the old
    // one; the description is the loaded one; the date equals the old contact's, giving 1.
    EXPECT_EQ(rowsOf("SELECT CN_OWNER_ID - :l, CN_DESCR, CASE WHEN CN_DATE = (SELECT CN_DATE FROM CRM_CONTACTS WHERE CN_ID = :l)"
                     " THEN 1 ELSE 0 END FROM CRM_CONTACTS WHERE CN_ID = :n",
                     {{"l", last}, {"n", next}}),
              "0 " + loaded + " 1");
}

// Both passes use the same contact, first without the setting and then with it. That order is
// needed, since the first pass expects no machinery links in the table at all and the second one
// writes some.
TEST_P(ContactEditorTest, TheMachineryIsSavedWithTheContactAndGoesOverToTheNextOneOnlyWithTheSetting)
{
    db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('ПОГРУЗЧИК')");
    db().exec("INSERT INTO VID_TOVR_PROP (VIN, ID_TEH, N_H) VALUES ('ПОГРУЗЧИК', 'П-7', 1)");
    // The picker answers with one string holding the kind and the machine, parted by "-?-". The
    // hyphen inside "П-7" does not split it: the editor ends up with "ПОГРУЗЧИК" and "П-7".
    SetCrmPicker(TCrmPick::Machinery, [](TCrmSession &, QString &value, QWidget *) {
        value = QStringLiteral("ПОГРУЗЧИК-?-П-7");
        return true;
    });
    // Reads the machines back from the database, not from the editor, as "vin/idTeh" joined by
    // spaces. A contact without machines gives an empty string.
    const auto machinery = [&](int id) {
        QStringList out;
        for (const TContactMachine &m : LoadContactTechnique(db(), id))
            out << m.vin + u'/' + m.idTeh;
        return out.join(u' ');
    };
    const QString links = "SELECT COUNT(*) FROM TOVR_PROP_LINK WHERE TableLink = 'CONTACTS'";
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "with the setting" : "without the setting");
        // Written before the editor is built, and each pass builds a new one, so the editor meets
        // the setting from its start.
        tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), on);
        TQueryContacts rows(db(), session->Rights(), TContactDefaults::Load(db(), session->Store()), SingleContactSql(last));
        rows.open();
        TfContactsEdit editor(*session, rows, true);
        // isHidden tells whether the box itself was hidden. isVisible would also be false for a
        // box whose window is not on the screen.
        EXPECT_EQ(editor.lvTechnique->parentWidget()->isHidden(), !on);
        if (!on) {
            editor.mDescr->setPlainText(QStringLiteral("без техники"));
            editor.SaveRecord();
            EXPECT_EQ(rowsOf(links), "0");
            continue;
        }
        editor.AddTechnique();
        ASSERT_EQ(editor.lvTechnique->topLevelItemCount(), 1);
        EXPECT_EQ(editor.lvTechnique->topLevelItem(0)->text(1), "П-7");
        editor.SaveRecord();
        EXPECT_EQ(machinery(last), "ПОГРУЗЧИК/П-7");
        // The list is carried into the new contact here, but links for it are checked only after
        // its own save, when it has an id to be linked by.
        editor.NextContact();
        EXPECT_EQ(editor.lvTechnique->topLevelItemCount(), 1);
        editor.SaveRecord();
        const int next = editor.Rows().fieldByName("CN_ID").asInteger();
        // Guards the checks below: with equal ids, the old contact's links would pass for the new
        // one's.
        ASSERT_NE(next, last);
        EXPECT_EQ(machinery(next), "ПОГРУЗЧИК/П-7");
        // Without a selected machine the call has to leave the list alone, so the count stays 1
        // until an item is made current.
        editor.RemoveTechnique(); // nothing selected
        EXPECT_EQ(editor.lvTechnique->topLevelItemCount(), 1);
        editor.lvTechnique->setCurrentItem(editor.lvTechnique->topLevelItem(0));
        editor.RemoveTechnique();
        editor.SaveRecord();
        EXPECT_EQ(machinery(next), "");
        // The two contacts own separate links. Taking the machine off the next contact leaves the
        // previous one's in place.
        EXPECT_EQ(machinery(last), "ПОГРУЗЧИК/П-7");
    }
    // The picker is set for the whole program, not for this session, so it is cleared for the
    // tests that follow.
    SetCrmPicker(TCrmPick::Machinery, {});
}

// Walks one person through the page: adding with and without saving, three edits, sorting, and a
// refused deletion. Later steps build on the person "Новиков" created near the start.
TEST_P(ContactEditorTest, ThePersonsPageAddsForItsOrganisationAndKeepsALinkedPerson)
{
    TContactPersonsPage page(*session);
    page.SetOrganization(QStringLiteral("A1"));
    const int before = page.Rows().recordCount();
    ASSERT_GT(before, 0);
    // "Добавить" and "Правка" go through the person's editor; its "Не сохранять" keeps nothing.
    QStringList typed; // column=text, then the button pressed
    // Collects the title of each dialog opened, so the number of editor openings can be checked at
    // the end of the edits.
    QStringList editors;
    // Stands in for running a dialog modally. Each "name=text" entry goes to the child whose
    // object name is the column, so "CP_NAME=Новиков" sets the field CP_NAME to "Новиков". Line
    // edits and combo boxes are both tried, because the phone kind is a combo box.
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &dialog) {
        editors << dialog.windowTitle();
        for (const QString &t : typed) {
            if (auto *edit = dialog.findChild<QLineEdit *>(t.section('=', 0, 0)))
                edit->setText(t.section('=', 1));
            if (auto *combo = dialog.findChild<QComboBox *>(t.section('=', 0, 0)))
                combo->setCurrentText(t.section('=', 1));
        }
        // The last entry of typed is a button's caption. The click sets the dialog's result, which
        // is then returned as a modal run would return it.
        for (auto *b : dialog.findChildren<QPushButton *>())
            if (b->text() == typed.value(typed.size() - 1))
                b->click();
        return dialog.result();
    });
    // The runner refers to local variables of this test, so the earlier one is put back on every
    // way out, including a failed ASSERT.
    const auto restore = qScopeGuard([&] { tvrx::SetModalRunner(runner); });
    typed = {"CP_NAME=Новиков", "Не сохранять"};
    page.AddPerson();
    EXPECT_EQ(page.Rows().recordCount(), before);
    typed = {"CP_NAME=Новиков", "Сохранить"};
    page.AddPerson();
    // The organisation was never typed: it comes from SetOrganization on the page.
    EXPECT_EQ(rowsOf("SELECT CP_PL_N_USER FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Новиков'"), "A1");
    // EditCurrent works on the current row, so the new person is made current first.
    ASSERT_TRUE(page.Rows().locate("CP_NAME", QStringLiteral("Новиков")));
    typed = {"CP_POSITION=Директор", "CP_PHONE_VID1=Мобильный", "CP_PHONE1=+7 900 000-00-01", "CP_DATEBRD=31.12.1980", "Сохранить"};
    page.EditCurrent();
    const QString person = "SELECT CP_POSITION, CP_PHONE_VID1, CP_PHONE1, CP_DATEBRD FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Новиков'";
    // Only the beginning is compared, as an engine may print a time after the date. The typed
    // 31.12.1980 comes back as 1980-12-31.
    EXPECT_TRUE(rowsOf(person).startsWith("Директор Мобильный +7 900 000-00-01 1980-12-31")) << rowsOf(person).toStdString();
    // A birth date that is no date is refused and nothing changes; blanks clear it.
    told.clear();
    // There is no month 13. The position is typed along with it to show that a refused save drops
    // the valid changes too: "Директор" stays.
    typed = {"CP_DATEBRD=31.13.1980", "CP_POSITION=Бухгалтер", "Сохранить"};
    page.EditCurrent();
    EXPECT_EQ(told, QStringList{"Дата рождения \"31.13.1980\" не дата: ожидается ДД.ММ.ГГГГ."});
    EXPECT_TRUE(rowsOf(person).startsWith("Директор Мобильный +7 900 000-00-01 1980-12-31")) << rowsOf(person).toStdString();
    typed = {"CP_DATEBRD=  ", "Сохранить"};
    page.EditCurrent();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Новиков' AND CP_DATEBRD IS NULL"), "1");
    // Five openings: two for adding and three for editing. The discarded addition and the refused
    // edit count as well.
    EXPECT_EQ(editors, QStringList(5, "Редактирование контактного лица"));
    EXPECT_EQ(page.Rows().state(), mrl::data::DataSetState::Browse);
    told.clear();
    // A title click sorts by its column and names it; anything else keeps the order.
    ASSERT_TRUE(page.SortBy("CP_POSITION"));
    EXPECT_EQ(page.Status()->text(), "Контактные лица сортировка по полю <Должность>");
    EXPECT_EQ(page.Rows().fieldByName("CP_NAME").asString(), "Новиков") << "the row shown stays";
    // Walks through the rows to record their order. This moves the cursor, so the deletion below
    // goes back to the first row explicitly.
    QStringList order;
    for (page.Rows().first(); !page.Rows().eof(); page.Rows().next())
        order << page.Rows().fieldByName("CP_POSITION").asString();
    // (The engines place the persons without a position apart.)
    const QStringList filled = order.filter(QRegularExpression("."));
    QStringList sorted = filled;
    std::sort(sorted.begin(), sorted.end());
    // One position or none would be in order anyway, so at least two are needed for the comparison
    // to mean something.
    EXPECT_GE(filled.size(), 2);
    EXPECT_EQ(filled, sorted) << order.join('|').toStdString();
    // SortBy takes the name of a column and nothing else. Other text returns false, and the former
    // order and its caption remain.
    EXPECT_FALSE(page.SortBy("CP_NAME; DELETE FROM CRM_CONTACT_PEOPLE"));
    EXPECT_EQ(page.Status()->text(), "Контактные лица сортировка по полю <Должность>");
    // The demo's persons are all linked to contacts.
    page.Rows().first();
    // Deletion asks before it acts, so the refusal is the second message since told was cleared.
    // The count stays at the original number plus "Новиков".
    page.DeleteCurrent();
    EXPECT_EQ(told.value(1), "Нельзя удалить контактное лицо.\n\rОно используется в контактах или истории.");
    EXPECT_EQ(page.Rows().recordCount(), before + 1);
}

// Sorts through the header's own signal instead of calling SortBy, so the link from the grid's
// title to the page is covered too.
TEST_P(ContactEditorTest, ThePersonsPageSortsByAClickedTitleAndSavesAnEditFirst)
{
    // The links go before the persons, so that no link is left pointing at a deleted person.
    db().exec("DELETE FROM CRM_CONTACT_LINKS");
    db().exec("DELETE FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = 'A1'");
    // The three orders differ on purpose: as inserted Борисов comes first, by surname Абрамов, and
    // by first name Волков, whose Антон precedes Юрий and Ян. An order that was not applied
    // therefore shows.
    for (const char *row : {"Борисов|Юрий", "Абрамов|Ян", "Волков|Антон"}) {
        const QStringList f = QString::fromUtf8(row).split(u'|');
        db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_NAME1) VALUES ('A1', :n, :m)", {{"n", f[0]}, {"m", f[1]}});
    }
    TContactPersonsPage page(*session);
    page.SetOrganization(QStringLiteral("A1"));
    auto *grid = page.findChild<mrl::ui::DataGrid *>();
    ASSERT_NE(grid, nullptr);
    // Emits a title click for the named column and returns the surnames in row order followed by
    // the status text. When no column bears the name nothing is emitted, and the result describes
    // the rows as they already stand.
    const auto click = [&](const char *column) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->fieldAt(c)->name().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                emit grid->horizontalHeader()->sectionClicked(c);
        QStringList names;
        for (page.Rows().first(); !page.Rows().eof(); page.Rows().next())
            names << page.Rows().fieldByName(QStringLiteral("CP_NAME")).asString();
        return names.join(u'|') + u' ' + page.Status()->text();
    };
    EXPECT_EQ(click(""), QStringLiteral("Абрамов|Борисов|Волков Контактные лица сортировка по полю <Фамилия>"));
    EXPECT_EQ(click("CP_NAME1"), QStringLiteral("Волков|Борисов|Абрамов Контактные лица сортировка по полю <Имя>"));
    EXPECT_FALSE(page.SortBy(QStringLiteral("CP_NAME; DROP TABLE CRM_CONTACT_PEOPLE")));
    // A row corrected in the grid is saved before the rows are read again in the new order.
    page.Rows().locate(QStringLiteral("CP_NAME"), QStringLiteral("Волков"));
    // The row is left in editing, without a post. The click has to save it before reading the rows
    // again; otherwise "Волков" would come back and the new surname would be lost.
    page.Rows().edit();
    page.Rows().fieldByName(QStringLiteral("CP_NAME")).setValue(QStringLiteral("Яковлев"));
    EXPECT_EQ(click("CP_NAME"), QStringLiteral("Абрамов|Борисов|Яковлев Контактные лица сортировка по полю <Фамилия>"));
    EXPECT_EQ(page.Rows().fieldByName(QStringLiteral("CP_NAME")).asString(), QStringLiteral("Яковлев"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Яковлев'"), "1");
}

// Checks the pick lists inside grid cells, on the persons page and in the persons register. Each
// case opens a window, picks a value in one cell, and compares both the list offered and the value
// stored.
TEST_P(ContactEditorTest, ThePersonsGridsPickPhoneKindsInTheirBooksOrderAndMailingGroupsInTheCellWherePutInFront)
{
    // The book's order is not the alphabet's, so a sorted list would show.
    db().exec("DELETE FROM CRM_SPR_Tel");
    // The prefix increment numbers the kinds 1, 2 and 3 as listed. By the alphabet ДОМАШНИЙ would
    // come first; by the book it is last.
    int order = 0;
    for (const char *kind : {"РАБОЧИЙ", "МОБИЛЬНЫЙ", "ДОМАШНИЙ"})
        db().exec("INSERT INTO CRM_SPR_Tel (TEL_VALUE, TEL_ORDER) VALUES (:v, :o)", {{"v", QString::fromUtf8(kind)}, {"o", ++order}});
    db().exec("DELETE FROM CRM_CONTACT_LINKS");
    db().exec("DELETE FROM CRM_CONTACT_PEOPLE");
    // The groups offered come from the persons themselves. "Склад" is inserted first but expected
    // second, so the list is seen to be sorted.
    for (const char *row : {"Борисов|Склад", "Абрамов|Дилеры"}) {
        const QStringList f = QString::fromUtf8(row).split(u'|');
        db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_MAIL_GROUP) VALUES ('A1', :n, :g)", {{"n", f[0]}, {"g", f[1]}});
    }
    // Edits a cell of Field in the grid through its own editor; gives what it offered.
    const auto pickInCell = [](mrl::ui::DataGrid *grid, const char *field, const QString &chosen) {
        // compare returns 0 on a match, so the loop stops at the wanted column or at the column
        // count. An absent column gives a text that cannot equal the expected list and so names
        // the reason in the failure.
        int column = 0;
        while (column < grid->model()->columnCount() && grid->fieldAt(column)->name().compare(QLatin1String(field), Qt::CaseInsensitive))
            ++column;
        if (column == grid->model()->columnCount())
            return QStringLiteral("no column");
        // Moved elsewhere, the column keeps its list.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(column), 1);
        // The index is looked up again, as it may have changed with the move. No bound is needed,
        // because the column was found just before.
        for (column = 0; grid->fieldAt(column)->name().compare(QLatin1String(field), Qt::CaseInsensitive);)
            ++column;
        // The cell lies in the data set's current row, so the caller has to locate the person
        // beforehand.
        const QModelIndex cell = grid->model()->index(grid->dataSet()->currentRow(), column);
        QStyleOptionViewItem option;
        // The delegate is asked for its editor directly, without mouse or keyboard events. The
        // pointer owns the editor and deletes it when the function returns, before the grid goes.
        std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), option, cell));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        if (!combo)
            return QStringLiteral("no pick list");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // "Новая" is not among the items offered, so this relies on the group's box being
        // editable: Qt ignores an unknown text in a box that is not.
        combo->setCurrentText(chosen);
        grid->itemDelegate()->setModelData(combo, grid->model(), cell);
        // setModelData changes the field, and the row may still be in editing. It is posted so
        // that the caller's query can see the value.
        if (grid->dataSet()->state() != mrl::data::DataSetState::Browse)
            grid->dataSet()->post();
        return items.join(u'|');
    };
    // The order of the cases matters. The third gives Абрамов the group "Новая" in place of
    // "Дилеры", which nobody else has, so the last case is offered "Новая|Склад".
    const struct {
        const char *grid;
        const char *field, *chosen, *offered;
    } cases[] = {
        {"page", "CP_PHONE_VID", "МОБИЛЬНЫЙ", "РАБОЧИЙ|МОБИЛЬНЫЙ|ДОМАШНИЙ"},
        {"page", "CP_PHONE_VID3", "ДОМАШНИЙ", "РАБОЧИЙ|МОБИЛЬНЫЙ|ДОМАШНИЙ"},
        {"page", "CP_MAIL_GROUP", "Новая", "Дилеры|Склад"},
        {"register", "CP_PHONE_VID2", "РАБОЧИЙ", "РАБОЧИЙ|МОБИЛЬНЫЙ|ДОМАШНИЙ"},
        // The group typed on the page is offered at the register's next opening.
        {"register", "CP_MAIL_GROUP", "Склад", "Новая|Склад"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.grid) + ' ' + c.field);
        // Owns whichever window the case opens. A new one is made for each case, so its lists are
        // read after the previous case's changes.
        std::unique_ptr<QWidget> window;
        mrl::ui::DataGrid *grid = nullptr;
        if (qstrcmp(c.grid, "page") == 0) {
            auto *page = new TContactPersonsPage(*session);
            page->SetOrganization(QStringLiteral("A1"));
            page->Rows().locate(QStringLiteral("CP_NAME"), QStringLiteral("Абрамов"));
            window.reset(page);
            grid = page->findChild<mrl::ui::DataGrid *>();
        } else {
            auto *people = new TfContactPeople(*session);
            people->Register().Rows().locate(QStringLiteral("CP_NAME"), QStringLiteral("Абрамов"));
            window.reset(people);
            grid = people->Grid();
        }
        EXPECT_EQ(pickInCell(grid, c.field, QString::fromUtf8(c.chosen)), QString::fromUtf8(c.offered));
        // A column name cannot be bound as a parameter, so it is put into the text of the query;
        // it comes from the table of cases above.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT %1 FROM CRM_CONTACT_PEOPLE WHERE CP_NAME = 'Абрамов'").arg(QLatin1String(c.field))),
                  QString::fromUtf8(c.chosen));
    }
}

// Runs the same two actions in the three registers: the jump to the organisation and the export to
// a spreadsheet. The jump and the opening of the file are caught by hooks, which record them.
TEST_P(ContactEditorTest, TheRegistersJumpToTheRowsOrganisationAndExportWhatTheyShow)
{
    QStringList jumps;
    // Records a jump as "code page id", the form the expectation below is built in.
    SetGoToOrganizProc([&](const QString &code, int page, int id) { jumps << QStringLiteral("%1 %2 %3").arg(code).arg(page).arg(id); });
    // The folder belongs to the program-wide configuration, so it is remembered here and put back
    // at the end.
    const QString reports = tvrx::Config().reportFolder;
    tvrx::Config().reportFolder = dir.path();
    QStringList opened;
    const tvrx::OpenDocumentHook open = tvrx::SetOpenDocumentHook([&](const QString &path) {
        opened << path;
        return true;
    });
    // Each register leads to its own page of the organisation: 2 for history, 3 for planned
    // contacts and 1 for persons. The query finds the organisation from the row's id,
    // independently of the register.
    const struct {
        const char *name;
        int kind; // 0 history, 1 planned, 2 persons
        const char *row;   // the current row's organisation and id
        int page;
    } cases[] = {
        {"history", 0, "SELECT CN_PL_N_USER, CN_ID FROM CRM_CONTACTS WHERE CN_ID = :id", 2},
        {"planned", 1, "SELECT CN_PL_N_USER, CN_ID FROM CRM_CONTACTS WHERE CN_ID = :id", 3},
        {"persons", 2, "SELECT CP_PL_N_USER, CP_ID FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :id", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        jumps.clear();
        std::unique_ptr<QWidget> window;
        mrl::data::DataSet *rows = nullptr;
        // The two window classes are reached through small functions, so the checks below are
        // written once. These hold a plain pointer into window, which lives until the end of the
        // pass.
        std::function<void()> jump;
        std::function<QString()> excel;
        const char *key = c.kind == 2 ? "CP_ID" : "CN_ID";
        if (c.kind == 2) {
            auto *w = new TfContactPeople(*session);
            window.reset(w);
            rows = &w->Register().Rows();
            jump = [w] { w->GoToOrganization(); };
            excel = [w] { return w->ExportToExcel(); };
        } else {
            auto *w = new TfContactRegister(*session, c.kind == 0);
            window.reset(w);
            rows = &w->Register().Rows();
            jump = [w] { w->GoToOrganization(); };
            excel = [w] { return w->ExportToExcel(); };
        }
        // With more than one row, the last one differs from the first, so a jump that ignored the
        // current row would be noticed.
        ASSERT_GT(rows->recordCount(), 1);
        rows->last();
        jump();
        const int id = rows->fieldByName(QLatin1String(key)).asInteger();
        // The row reads "code id", and the part before the first space is the code: "A1 17" would
        // give "A1".
        const QString code = rowsOf(QString::fromUtf8(c.row), {{"id", id}}).section(u' ', 0, 0);
        EXPECT_EQ(jumps, QStringList{QStringLiteral("%1 %2 %3").arg(code).arg(c.page).arg(id)});
        const QString file = excel();
        EXPECT_EQ(opened.value(opened.size() - 1), file);
        // The file's contents are read only where openpyxl is installed. The returned path is
        // checked either way.
        if (mrl::officetest::hasOpenpyxl()) {
            // The titles and one line a row.
            EXPECT_EQ(mrl::officetest::readXlsxRows(file).size(), rows->recordCount() + 1);
        }
    }
    tvrx::SetOpenDocumentHook(open);
    tvrx::Config().reportFolder = reports;
    // The recorder refers to the local list jumps, so it must not outlive this test.
    SetGoToOrganizProc({});
}

// Changes the layout in one window, lets it go, and looks for the change in a second window of the
// same kind.
TEST_P(ContactEditorTest, TheRegistersKeepTheirColumnsBetweenOpenings)
{
    // Keeping the columns is an option, so it is switched on before the first window opens.
    tvrx::TIniSettings(session->Store()).SetSaveDBGridColumn(true);
    const struct {
        const char *name;
        bool people;
        const char *column;
    } cases[] = {
        {"history", false, "CN_NOTE"},
        {"persons", true, "CP_DEP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto open = [&]() -> std::unique_ptr<QWidget> {
            if (c.people)
                return std::make_unique<TfContactPeople>(*session);
            return std::make_unique<TfContactRegister>(*session, true);
        };
        // Within this loop the name stands for a window's data set and hides the fixture's query
        // helper. The casts hold because open() makes its window by the same flag.
        const auto rowsOf = [&](QWidget *w) -> mrl::data::DataSet & {
            if (c.people)
                return static_cast<TfContactPeople *>(w)->Register().Rows();
            return static_cast<TfContactRegister *>(w)->Register().Rows();
        };
        const auto gridOf = [&](QWidget *w) {
            return c.people ? static_cast<TfContactPeople *>(w)->Grid() : static_cast<TfContactRegister *>(w)->Grid();
        };
        int width = 0;
        {
            // The inner block ends this window's life before the second opening, so the two share
            // only what was stored.
            std::unique_ptr<QWidget> w = open();
            rowsOf(w.get()).fieldByName(QLatin1String(c.column)).setVisible(false);
            mrl::ui::DataGrid *grid = gridOf(w.get());
            // The rows are set again after the field is hidden and before the first column is
            // taken, so that the grid's columns follow the change.
            grid->setDataSet(&rowsOf(w.get()));
            const int designed = grid->fieldAt(0)->displayWidth();
            grid->setColumnWidth(0, grid->columnWidth(0) * 3);
            // Column widths are pixels, while the field has its own display width. This call
            // carries the dragged width over to the field, which is where it is read next.
            grid->storeColumnWidths();
            width = grid->fieldAt(0)->displayWidth();
            // If the width equalled the designed one, the final comparison would pass without
            // anything having been kept.
            ASSERT_NE(width, designed);
        }
        std::unique_ptr<QWidget> w = open();
        EXPECT_FALSE(rowsOf(w.get()).fieldByName(QLatin1String(c.column)).isVisible());
        EXPECT_EQ(gridOf(w.get())->fieldAt(0)->displayWidth(), width);
    }
}

TEST_P(ContactEditorTest, AnotherOrganisationsPersonChosenInTheRegisterIsCopiedToThePage)
{
    // MIN over no rows gives NULL, which becomes 0, so the checks for more than 0 confirm that
    // both persons exist.
    const int other = db().scalar("SELECT MIN(CP_ID) FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER <> 'A1'").toInt();
    const int own = db().scalar("SELECT MIN(CP_ID) FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = 'A1'").toInt();
    ASSERT_GT(other, 0);
    ASSERT_GT(own, 0);
    // The runner reads these two by reference. The loop sets them before each call to say whom to
    // choose and whether to choose at all.
    int choose = 0;
    bool pick = true;
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &dialog) {
        auto *people = dialog.findChild<TfContactPeople *>();
        EXPECT_NE(people, nullptr);
        // Both returns must have the type int for the lambda's result to be deduced, hence the
        // conversion of the enum value.
        if (!people || !pick)
            return int(QDialog::Rejected);
        people->Register().Rows().locate(QStringLiteral("CP_ID"), choose);
        people->OnChosen();
        return dialog.result();
    });
    TContactPersonsPage page(*session);
    page.SetOrganization(QStringLiteral("A1"));
    const int before = page.Rows().recordCount();
    // A person who already belongs to A1 adds no row. Only the person of another organisation
    // does, as a copy on the page.
    const struct {
        const char *name;
        int person;
        bool chosen;
        int added;
    } cases[] = {
        {"closed without a choice", other, false, 0},
        {"a person of the same organisation", own, true, 0},
        {"another organisation's person", other, true, 1},
    };
    // The cases run on one page, so the expected growth adds up over them: 0, 0 and then 1.
    int added = 0;
    for (const auto &c : cases) {
        choose = c.person;
        pick = c.chosen;
        page.TakeOverPerson();
        added += c.added;
        EXPECT_EQ(page.Rows().recordCount(), before + added) << c.name;
    }
    // After the copy the page stands on the new row, which bears the name of the person it was
    // taken from.
    EXPECT_EQ(page.Rows().fieldByName("CP_NAME").asString(),
              rowsOf("SELECT CP_NAME FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :id", {{"id", other}}));
    tvrx::SetModalRunner(runner);
}

// Feeds the filter editor's pick buttons with prepared answers, checks the text of each group, and
// then checks what Apply passes to the session's filters.
TEST_P(ContactEditorTest, TheFilterEditorsPickersFillTheirGroups)
{
    // The initiator is picked by code and shown by name, so the book needs a row that ties 17 to
    // "Партнёр".
    db().exec("INSERT INTO CRM_SPR_INITIATOR_ORG (IO_VALUE, IO_COD) VALUES ('Партнёр', '17')");
    QString next;
    bool chosen = true;
    // The three pickers share one answer. The value is written even when the choice is cancelled,
    // so "Псков" reaches the editor's variable and must still not replace "Орёл".
    for (TCrmPick p : {TCrmPick::City, TCrmPick::ContactPurpose, TCrmPick::OrgInitiator})
        SetCrmPicker(p, [&](TCrmSession &, QString &value, QWidget *) {
            value = next;
            return chosen;
        });
    // "Источник" and "Отрасль": a group and its subgroup from one book each.
    SetTwoLevelPicker([&](TCrmSession &, const QString &stem, QString &group, QString &subgroup, QWidget *) {
        // The stem tells the two books apart. For "SPHERE" and the answer "Опт" the group is
        // "отрасль Опт" and the subgroup "Опт 2".
        group = (stem == QLatin1String("SPHERE") ? QStringLiteral("отрасль ") : QStringLiteral("источник ")) + next;
        subgroup = next.isEmpty() ? QString() : next + QStringLiteral(" 2");
        return chosen;
    });
    // PickInto and Values go by the group's index, so the variable's name is turned into its
    // position in OtborGroups.
    const auto groupOf = [](const char *var) {
        for (qsizetype i = 0; i < OtborGroups().size(); ++i)
            if (qstrcmp(OtborGroups()[i].var, var) == 0)
                return int(i);
        return -1;
    };
    TfOtborView view(*session);
    // One view serves all the cases, and each starts from what the former left. A town replaces
    // the town before it, while purposes are joined: "Звонок" and then "Встреча" give
    // "Звонок,Встреча".
    const struct {
        const char *name;
        const char *var;
        const char *choice;
        bool chosen;
        const char *text;
    } cases[] = {
        {"a town", "OrgTOWN", "Тула", true, "Тула"},
        {"a second town replaces the first", "OrgTOWN", "Орёл", true, "Орёл"},
        {"cancelled: the town stays", "OrgTOWN", "Псков", false, "Орёл"},
        {"a purpose", "CntPs", "Звонок", true, "Звонок"},
        {"the purposes add up", "CntPs", "Встреча", true, "Звонок,Встреча"},
        {"an initiator by its code", "OrgPINIT", "17", true, "Партнёр"},
        {"a source's group", "OrgSR", "Выставка", true, "источник Выставка"},
        {"its subgroup", "OrgSR2", "Выставка", true, "Выставка 2"},
        {"a sphere's group", "OrgSP", "Опт", true, "отрасль Опт"},
        {"its subgroup", "OrgSP2", "Опт", true, "Опт 2"},
        {"a group without subgroups leaves the subgroup", "OrgSP2", "", true, "Опт 2"},
        {"cancelled: the group stays", "OrgSP", "Розница", false, "отрасль Опт"},
    };
    for (const auto &c : cases) {
        next = QString::fromUtf8(c.choice);
        chosen = c.chosen;
        const int g = groupOf(c.var);
        view.PickInto(g);
        EXPECT_EQ(view.Editor().Values()[g].text, QString::fromUtf8(c.text)) << c.name;
        // A pick also switches its group on. In the cancelled cases the group is active from an
        // earlier pick.
        EXPECT_TRUE(view.Editor().Values()[g].active) << c.name;
    }
    ASSERT_TRUE(view.Apply());
    EXPECT_EQ(session->Otbors().As<TVarStringCompare>("OrgTOWN")->Value(), "Орёл");
    EXPECT_EQ(session->Otbors().As<TVarStringCompare>("CntPs")->Value(), "Звонок,Встреча");
    // The filter holds the numeric code, though the editor showed "Партнёр".
    EXPECT_EQ(session->Otbors().As<TVarUser>("OrgPINIT")->Value(), 17);
    EXPECT_EQ(session->Otbors().As<TVarStringCompare>("OrgSR2")->Value(), "Выставка 2");
    // These pickers refer to next and chosen, which end with the test, so they have to be cleared
    // here.
    for (TCrmPick p : {TCrmPick::City, TCrmPick::ContactPurpose, TCrmPick::OrgInitiator})
        SetCrmPicker(p, {});
    SetTwoLevelPicker({});
}

TEST_P(ContactEditorTest, WithTheOptionTheFilterEditorNamesItsGroupsAfterTheRegister)
{
    // Field names and captions are stored as numbered pairs: QPf0 with QPd0, QPf1 with QPd1 and so
    // on. The editor looks up its titles in this file when the option is on.
    mrl::IniFile columns(tvrx::GridColumnsPath(session->Store()));
    const char *entries[][2] = {{"NAME_USER", "Наименование"}, {"PI_SOURCE_INFO", "Откуда узнали"}, {"PI_SPHERE", ""}};
    for (int i = 0; i < int(std::size(entries)); ++i) {
        columns.writeString("qPartner", QStringLiteral("QPf%1").arg(i), QString::fromUtf8(entries[i][0]));
        columns.writeString("qPartner", QStringLiteral("QPd%1").arg(i), QString::fromUtf8(entries[i][1]));
    }
    // Builds a new view on each call, so the second call meets the option written between the two.
    // The boxes are found by their variable's name.
    const auto titles = [&] {
        TfOtborView view(*session);
        QStringList out;
        for (const char *var : {"OrgNU", "OrgSR", "OrgSP", "OrgIU"})
            out << view.findChild<QGroupBox *>(QLatin1String(var))->title().trimmed();
        return out.join(u'|');
    };
    EXPECT_EQ(titles(), QStringLiteral("Имя организации|Источник группа|Отрасль группа|Доп. индекс"));
    tvrx::TIniStorage(session->Store(), QStringLiteral("TfOrganiz")).WriteBool(QStringLiteral("nAssignLabel"), true);
    // "OrgIU" has no entry in the file and keeps its own title with the option on.
    EXPECT_EQ(titles(), QStringLiteral("Наименование|Откуда узнали|ошибка загрузки из файла|Доп. индекс"));
}

// The tab is present in both passes and the setting decides only whether it is visible. With the
// setting on, a machine added there has to arrive in the session's "Tech" filter.
TEST_P(ContactEditorTest, TheFilterEditorsTechniqueTabFollowsTheSettingAndFillsTheTechniqueFilter)
{
    SetCrmPicker(TCrmPick::Machinery, [](TCrmSession &, QString &value, QWidget *) {
        value = QStringLiteral("КРАН-?-К-1");
        return true;
    });
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "with the setting" : "without the setting");
        tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), on);
        TfOtborView view(*session);
        auto *tabs = view.findChild<QTabWidget *>();
        ASSERT_NE(tabs, nullptr);
        // The tab is found by its caption, so its position may change. With -1 left over, the
        // check below stops the test before the index is used.
        int tab = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Техника"))
                tab = i;
        ASSERT_GE(tab, 0);
        EXPECT_EQ(tabs->isTabVisible(tab), on);
        if (!on)
            continue;
        auto *list = tabs->widget(tab)->findChild<QTreeWidget *>();
        ASSERT_NE(list, nullptr);
        view.AddMachine(list);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "К-1");
        // The tick makes the filter active; the machine in the list supplies its value. Both are
        // checked after Apply.
        tabs->widget(tab)->findChild<QCheckBox *>()->setChecked(true);
        ASSERT_TRUE(view.Apply());
        EXPECT_TRUE(session->Otbors().Var("Tech")->Active());
        // The expected value is built by the same encoder, so the test does not depend on the form
        // of the encoded text.
        EXPECT_EQ(session->Otbors().As<TVarStringCompare>("Tech")->Value(), EncodeMachinery({{"КРАН", "К-1"}}));
    }
    SetCrmPicker(TCrmPick::Machinery, {});
}

TEST_P(ContactEditorTest, ADeletedContactTakesItsMachineryAlongAndARefusedOneKeepsIt)
{
    tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), true);
    // The chain's last contact is free to go; its owner is pointed at.
    const int owner = db().scalar("SELECT CN_OWNER_ID FROM CRM_CONTACTS WHERE CN_ID = :id", {{"id", last}}).toInt();
    // Both contacts get a machine link first, so the counts below start from 1 for each.
    for (int id : {last, owner})
        SaveContactTechnique(db(), {QStringLiteral("КРАН")}, id);
    const QString links = "SELECT COUNT(*) FROM TOVR_PROP_LINK WHERE TableLink = 'CONTACTS' AND ID_V = :id";
    // The owner is tried first, while last still points at it and holds it back. With last deleted
    // earlier, that reason for the refusal would be gone. Each case opens the register its contact
    // is listed in.
    const struct {
        const char *name;
        bool history;
        int id;
        const char *left;
    } cases[] = {
        {"a chain member pointed at", true, owner, "1"},
        {"the chain's end", false, last, "0"},
    };
    for (const auto &c : cases) {
        TfContactRegister window(*session, c.history);
        ASSERT_TRUE(window.Register().Rows().locate(QStringLiteral("CN_ID"), c.id)) << c.name;
        window.DeleteCurrent();
        // The count shows the outcome for the links: 1 where the contact was refused, 0 where it
        // was deleted.
        EXPECT_EQ(rowsOf(links, {{"id", QString::number(c.id)}}), c.left) << c.name;
    }
}

// Follows the machinery grid as the current contact changes, then narrows the register by a
// machine, and ends with the column search of the grid's menu.
TEST_P(ContactEditorTest, TheRegistersShowTheCurrentContactsMachineryAndSearchTheirColumn)
{
    srv::FillDemoCrmMachinery(db());
    const int first = db().scalar("SELECT MIN(CN_ID) FROM CRM_CONTACTS WHERE CN_HISTORY = :t", {{"t", true}}).toInt();
    // Only the kind is linked. The number ПГ-001 that the grid shows for it comes from the demo
    // machinery filled in above.
    SaveContactTechnique(db(), {QStringLiteral("ПОГРУЗЧИК")}, first);
    // Lists the machines shown for the register's current contact. An empty grid gives an empty
    // string.
    const auto machinery = [](TfContactRegister &w) {
        QStringList out;
        mrl::data::DataSet *rows = w.TechniqueGrid()->dataSet();
        for (rows->first(); !rows->eof(); rows->next())
            out << rows->fieldByName(QStringLiteral("VIN")).asString() + u'/' + rows->fieldByName(QStringLiteral("ID_TEH")).asString();
        return out.join(u' ');
    };
    {
        TfContactRegister plain(*session, true);
        EXPECT_EQ(plain.TechniqueGrid(), nullptr) << "without the setting";
    }
    // The window above was built without the setting and has no machinery grid, so it is written
    // before the next window is built.
    tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), true);
    TfContactRegister window(*session, true);
    ASSERT_NE(window.TechniqueGrid(), nullptr);
    TContactQuery &rows = window.Register().Rows();
    const int all = rows.recordCount();
    ASSERT_TRUE(rows.locate(QStringLiteral("CN_ID"), first));
    EXPECT_EQ(machinery(window), QStringLiteral("ПОГРУЗЧИК/ПГ-001"));
    EXPECT_EQ(window.TechniqueGrid()->dataSet()->fieldByName(QStringLiteral("VIN")).displayLabel(), QStringLiteral("Вид товара"));
    // The newest history contact has no link, so moving to it must empty the grid and not leave
    // the former contact's machine there.
    ASSERT_TRUE(rows.locate(QStringLiteral("CN_ID"), db().scalar("SELECT MAX(CN_ID) FROM CRM_CONTACTS WHERE CN_HISTORY = :t", {{"t", true}})));
    EXPECT_EQ(machinery(window), QString());
    // The technique filter narrows the register to the contacts of its machines.
    auto *tech = session->Otbors().As<TVarStringCompare>("Tech");
    // The value is set before the filter becomes active. The open register follows by itself: it
    // falls to one contact here and returns to the full count when the filter is switched off.
    tech->SetValue(EncodeMachinery({{QStringLiteral("ПОГРУЗЧИК"), QStringLiteral("ПГ-001")}}));
    tech->SetActive(true);
    EXPECT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("CN_ID")).asInteger(), first);
    EXPECT_EQ(machinery(window), QStringLiteral("ПОГРУЗЧИК/ПГ-001"));
    tech->SetActive(false);
    EXPECT_EQ(rows.recordCount(), all);
    // "Поиск по колонке" (Ctrl+F) of the grid's context menu opens the search on the selected column.
    QAction *search = window.Grid()->findChild<QAction *>(QStringLiteral("SearchColumn"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(window.Grid()->actions().contains(search));
    EXPECT_EQ(search->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // The search works on the selected column, so one is chosen before the action is triggered.
    window.Grid()->setSelectedField(rows.findField(QStringLiteral("CN_DESCR")));
    QString opened;
    // trigger() does not return while the modal dialog is open. The timer is therefore queued
    // beforehand and fires in the dialog's event loop, where it notes the title and closes the
    // window. If no dialog appears, opened stays empty and the check fails.
    QTimer::singleShot(0, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            opened = dialog->windowTitle();
            dialog->close();
        }
    });
    search->trigger();
    EXPECT_EQ(opened, QStringLiteral("Поиск"));
}

// The tests above are parameterised, and googletest runs such a body only for the parameters an
// instantiation supplies.
MAREL_DB_ENGINES(ContactEditorTest);

} // namespace
} // namespace crm
