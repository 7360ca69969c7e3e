// The organisations window's pages "История" and "Планируемые контакты"
// offscreen: each lists only its organisation's contacts of its kind, adds
// and edits through the contact editor, deletes after its question, and a
// planned contact moves into the history with the follow-up its options ask.

#include "crm/records/ContactsPage.h"
#include "crm/records/ContractWindows.h"
#include "crm/records/ContactEditor.h"
#include "crm/records/AttachListEdit.h"
#include "crm/records/AttachWindow.h"
#include "server/crm/AttachRows.h"
#include "platform/base/Errors.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "platform/ui/DataGrid.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "server/partners/CrmPartnerLinks.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QTreeWidget>

#include "crm/shell/tests/CrmWindowTest.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

class ContactsPageTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        srv::installProcedures();
        // The organisations come after the users, so the demo leaves them no contacts of its own.
        addCrmUsers();
        for (const char *code : {"A1", "B1"}) {
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromUtf8(code)}});
            srv::EnsureCrmPartnerLink(db(), QString::fromUtf8(code));
        }
        srv::EnsureCrmDirectories(db());
        stage = srv::AddCrmStage(db(), srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 1, 10)}), 1,
                                 QStringLiteral("Э1"));
        // A1: two history contacts (2 and 1 May) and a planned one on the stage; B1: one of each.
        add("A1", true, "2026-05-02", "вторая встреча");
        add("A1", true, "2026-05-01", "первая встреча");
        planned = add("A1", false, "2026-05-10", "звонок", stage);
        add("B1", true, "2026-05-01", "чужая встреча");
        add("B1", false, "2026-05-01", "чужой звонок");
        openSession("CRM_pages");
        answer = QMessageBox::No;
        answerFor = [this](const tvrx::TMessageRequest &r) {
            return answer == QMessageBox::Yes && r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : answer;
        };
        catchMessages();
        onModal = [this](QDialog &dialog) {
            auto *editor = qobject_cast<TfContactsEdit *>(&dialog);
            EXPECT_NE(editor, nullptr);
            if (editor) {
                TContactQuery &rows = editor->Rows();
                edited << QStringLiteral("%1|%2|%3|%4")
                              .arg(rows.state() == mrl::data::DataSetState::Insert ? QStringLiteral("new") : QStringLiteral("row"),
                                   rows.fieldByName(QStringLiteral("CN_PL_N_USER")).asString(),
                                   rows.fieldByName(QStringLiteral("CN_DESCR")).asString(),
                                   QString::number(rows.fieldByName(QStringLiteral("CN_ST_ID")).asInteger()));
                if (save) {
                    editor->mDescr->setPlainText(QStringLiteral("записано"));
                    editor->SaveRecord();
                }
            }
            return int(QDialog::Rejected);
        };
        catchDialogs();
    }
    int add(const char *org, bool history, const char *date, const char *descr, int onStage = 0)
    {
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_HISTORY, CN_DATE, CN_DESCR, CN_ST_ID, CN_FIN, CN_ALERT, CN_RUNTIME,"
                  " CN_CREATE_US_ID) VALUES (:o, :h, :d, :s, :st, :f, :t, :t, :u)",
                  {{"o", QString::fromUtf8(org)},
                   {"h", history},
                   {"d", QDateTime(QDate::fromString(QString::fromLatin1(date), Qt::ISODate), QTime(10, 0))},
                   {"s", QString::fromUtf8(descr)},
                   {"st", onStage > 0 ? QVariant(onStage) : QVariant(QMetaType(QMetaType::Int))},
                   {"f", false},
                   {"t", !history},
                   {"u", users.seller}});
        return db().scalar("SELECT MAX(CN_ID) FROM CRM_CONTACTS").toInt();
    }
    static QString column(mrl::data::DataSet &rows, const char *name)
    {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QString::fromUtf8(name)).asString();
        return out.join(QStringLiteral(" | "));
    }
    int stage = 0;
    int planned = 0;
    QStringList edited;
    bool save = false;
};

TEST_P(ContactsPageTest, EachPageListsItsOrganisationsContactsOfItsKindInTheOrderAsked)
{
    const struct {
        bool history;
        const char *org;
        bool descending;
        const char *sortBy; // a column title clicked, none: the date
        const char *shown;
        const char *status;
    } cases[] = {
        {true, "A1", false, "", "первая встреча | вторая встреча", "История  сортировка по полю <Дата>"},
        {true, "A1", true, "", "вторая встреча | первая встреча", "История  сортировка по полю <Дата>"},
        {true, "A1", false, "CN_DESCR", "вторая встреча | первая встреча", "История  сортировка по полю <Описание>"},
        {true, "A1", true, "CN_DESCR", "первая встреча | вторая встреча", "История  сортировка по полю <Описание>"},
        {true, "A1", false, "CN_CREATE_USER", "первая встреча | вторая встреча", "История  сортировка по полю <Дата>"},
        {false, "A1", false, "", "звонок", "Контакты  сортировка по полю <Дата>"},
        {false, "B1", false, "", "чужой звонок", "Контакты  сортировка по полю <Дата>"},
        {true, "", false, "", "", "История  сортировка по полю <Дата>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.history << c.org << c.descending << c.sortBy);
        TContactsPage page(*session, c.history);
        page.Option = [&](const QString &key) { return key == QLatin1String("nSortDetail") && c.descending; };
        page.SetOrganization(QString::fromUtf8(c.org));
        if (*c.sortBy) {
            EXPECT_EQ(page.SortBy(QString::fromUtf8(c.sortBy)), QByteArray(c.sortBy) != "CN_CREATE_USER");
        }
        EXPECT_EQ(column(page.Rows(), "CN_DESCR"), QString::fromUtf8(c.shown));
        EXPECT_EQ(page.Status()->text(), QString::fromUtf8(c.status));
    }
}

TEST_P(ContactsPageTest, TheOwnRecordsRestrictionNarrowsTheHistoryPlannedAndContractsPages)
{
    // A1's rows of the seller (every fixture row and contract 101) beside the administrator's.
    add("A1", true, "2026-05-03", "встреча начальника");
    db().exec("UPDATE CRM_CONTACTS SET CN_CREATE_US_ID = :u WHERE CN_DESCR = 'встреча начальника'", {{"u", users.admin}});
    db().exec("UPDATE CRM_DOGOVORS SET DG_CREATE_US_ID = :u", {{"u", users.seller}});
    const int own = srv::AddCrmContract(db(), {QStringLiteral("A1"), 102, QString(), QDate(2026, 2, 10)});
    db().exec("UPDATE CRM_DOGOVORS SET DG_CREATE_US_ID = :u WHERE DG_ID = :id", {{"u", users.admin}, {"id", own}});
    auto *restriction = session->Otbors().As<TVarInt>("SecUser");
    const auto restore = qScopeGuard([&] { restriction->SetActive(false); });
    const struct {
        int user; // 0: off
        const char *history, *planned, *contracts;
    } cases[] = {
        {0, "первая встреча | вторая встреча | встреча начальника", "звонок", "101 | 102"},
        {users.seller, "первая встреча | вторая встреча", "звонок", "101"},
        {users.admin, "встреча начальника", "", "102"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        restriction->SetValue(c.user);
        restriction->SetActive(c.user != 0);
        TContactsPage history(*session, true), plannedPage(*session, false);
        TContractsPage contracts(*session);
        for (TContactsPage *page : {&history, &plannedPage})
            page->SetOrganization(QStringLiteral("A1"));
        contracts.SetOrganization(QStringLiteral("A1"));
        EXPECT_EQ(column(history.Rows(), "CN_DESCR"), QString::fromUtf8(c.history));
        EXPECT_EQ(column(plannedPage.Rows(), "CN_DESCR"), QString::fromUtf8(c.planned));
        EXPECT_EQ(column(contracts.Contracts(), "DG_NUMBER"), QString::fromUtf8(c.contracts));
    }
}

TEST_P(ContactsPageTest, AddAndEditGoThroughTheEditorOnTheOrganisationsRow)
{
    for (bool history : {true, false}) {
        SCOPED_TRACE(history);
        TContactsPage page(*session, history);
        page.SetOrganization(QStringLiteral("A1"));
        const int before = page.Rows().recordCount();
        edited.clear();
        // Closed without saving: nothing is added.
        save = false;
        page.AddContact();
        EXPECT_EQ(edited.value(0), "new|A1||0");
        EXPECT_EQ(page.Rows().recordCount(), before);
        // Saved: the page lists it and keeps it current.
        save = true;
        page.AddContact();
        EXPECT_EQ(page.Rows().recordCount(), before + 1);
        EXPECT_EQ(page.Rows().fieldByName(QStringLiteral("CN_DESCR")).asString(), "записано");
        const int id = page.Rows().fieldByName(QStringLiteral("CN_ID")).asInteger();
        EXPECT_EQ(rowsOf("SELECT CN_PL_N_USER, CN_DESCR FROM CRM_CONTACTS WHERE CN_ID = :id", {{"id", id}}), "A1 записано");
        // A row recorded by another user opens too: the login holds right 7.
        save = false;
        page.Rows().first();
        page.EditCurrent();
        EXPECT_TRUE(edited.last().startsWith(QStringLiteral("row|A1|"))) << edited.last().toStdString();
    }
    // An empty register adds nothing.
    TContactsPage none(*session, false);
    none.SetOrganization(QString());
    edited.clear();
    none.AddContact();
    EXPECT_TRUE(edited.isEmpty());
}

TEST_P(ContactsPageTest, DeleteAsksItsPagesQuestionAndKeepsTheRowOnNo)
{
    const struct {
        bool history;
        QMessageBox::StandardButton answer;
        const char *question;
        int left;
    } cases[] = {
        {true, QMessageBox::No, "Удалить запись?", 2},
        {true, QMessageBox::Ok, "Удалить запись?", 1},
        {false, QMessageBox::No, "Удалить контакт?", 1},
        {false, QMessageBox::Ok, "Удалить контакт?", 0},
    };
    for (const auto &c : cases) {
        TContactsPage page(*session, c.history);
        page.SetOrganization(QStringLiteral("A1"));
        told.clear();
        answer = c.answer;
        page.DeleteCurrent();
        EXPECT_EQ(told.value(0), QString::fromUtf8(c.question));
        EXPECT_EQ(page.Rows().recordCount(), c.left) << c.history << c.answer;
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS WHERE CN_PL_N_USER = 'A1' AND CN_HISTORY = :h", {{"h", c.history}}),
                  QString::number(c.left));
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS WHERE CN_PL_N_USER = 'B1'"), "2");
}

TEST_P(ContactsPageTest, WithTheTechniqueSettingTheMachineryFollowsTheCurrentContactAndGoesWithIt)
{
    db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('ПОГРУЗЧИК')");
    db().exec("INSERT INTO VID_TOVR_PROP (VIN, ID_TEH, N_H) VALUES ('ПОГРУЗЧИК', 'П-7', 1)");
    const int first = db().scalar("SELECT MIN(CN_ID) FROM CRM_CONTACTS WHERE CN_PL_N_USER = 'A1'").toInt();
    SaveContactTechnique(db(), {QStringLiteral("ПОГРУЗЧИК")}, first);
    SaveContactTechnique(db(), {QStringLiteral("ПОГРУЗЧИК")}, planned);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), on);
        TContactsPage page(*session, true);
        page.SetOrganization(QStringLiteral("A1"));
        ASSERT_EQ(page.TechniqueGrid() != nullptr, on);
        if (!on)
            continue;
        mrl::data::DataSet *machines = page.TechniqueGrid()->dataSet();
        ASSERT_NE(machines, nullptr);
        // Sorted by date the first contact inserted (2 May) is the second row.
        page.Rows().first();
        EXPECT_EQ(machines->recordCount(), 0);
        page.Rows().locate(QStringLiteral("CN_ID"), first);
        EXPECT_EQ(column(*machines, "ID_TEH"), "П-7");
        answer = QMessageBox::Ok;
        page.DeleteCurrent();
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM TOVR_PROP_LINK WHERE TableLink = 'CONTACTS' AND ID_V = :id", {{"id", QString::number(first)}}),
                  "0");
    }
    // Another contact's machinery stays.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM TOVR_PROP_LINK WHERE TableLink = 'CONTACTS' AND ID_V = :id", {{"id", QString::number(planned)}}),
              "1");
}

TEST_P(ContactsPageTest, AMovedContactLeavesThePageWithTheFollowUpItsOptionsAsk)
{
    const struct {
        const char *name;
        QMessageBox::StandardButton answer;
        bool followUp, copyDescr, markDone, final, onStage;
        const char *history; // the moved contact's CN_HISTORY, CN_ALERT, CN_RUNTIME
        const char *editor;  // the follow-up opened, empty for none
        bool stageDone;
    } cases[] = {
        {"answered No", QMessageBox::No, true, true, true, true, true, "0 1 1", "", false},
        {"no follow-up told", QMessageBox::Yes, false, true, false, false, true, "1 0 0", "", false},
        {"a final contact", QMessageBox::Yes, true, true, false, true, true, "1 0 0", "", false},
        {"a final contact, its stage made done", QMessageBox::Yes, true, true, true, true, true, "1 0 0", "", true},
        {"a final contact without a stage", QMessageBox::Yes, true, true, true, true, false, "1 0 0", "", false},
        {"a follow-up that is not final", QMessageBox::Yes, true, true, true, false, true, "1 0 0", "row|A1|звонок|stage", false},
        {"follow-up with the description", QMessageBox::Yes, true, true, false, false, true, "1 0 0", "row|A1|звонок|stage", false},
        {"follow-up without it", QMessageBox::Yes, true, false, false, false, true, "1 0 0", "row|A1||stage", false},
        {"follow-up without a stage", QMessageBox::Yes, true, true, false, false, false, "1 0 0", "row|A1|звонок|0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM CRM_CONTACTS WHERE CN_ID <> :p AND CN_PL_N_USER = 'A1' AND CN_HISTORY = :f", {{"p", planned}, {"f", false}});
        db().exec("UPDATE CRM_CONTACTS SET CN_HISTORY = :f, CN_ALERT = :t, CN_RUNTIME = :t, CN_FIN = :fin, CN_ST_ID = :st WHERE CN_ID = :p",
                  {{"p", planned},
                   {"f", false},
                   {"t", true},
                   {"fin", c.final},
                   {"st", c.onStage ? QVariant(stage) : QVariant(QMetaType(QMetaType::Int))}});
        db().exec("UPDATE CRM_STAGE SET ST_SD_VALUE = 'В РАБОТЕ'");
        TContactsPage page(*session, false);
        page.Option = [&](const QString &key) {
            return (key == QLatin1String("nInsertContactAfterHistory") && c.followUp) ||
                   (key == QLatin1String("nCopyFieldCN_Descr") && c.copyDescr) || (key == QLatin1String("nUpdateStageVip") && c.markDone);
        };
        page.SetOrganization(QStringLiteral("A1"));
        told.clear();
        edited.clear();
        save = false;
        answer = c.answer;
        page.MoveToHistory();
        EXPECT_EQ(told.value(0), "Вы желаете перенести контакт в историю?");
        EXPECT_EQ(told.size(), c.stageDone ? 2 : 1) << told.join(u';').toStdString();
        EXPECT_EQ(rowsOf("SELECT CASE WHEN CN_HISTORY = :t THEN 1 ELSE 0 END, CASE WHEN CN_ALERT = :t THEN 1 ELSE 0 END,"
                         " CASE WHEN CN_RUNTIME = :t THEN 1 ELSE 0 END FROM CRM_CONTACTS WHERE CN_ID = :p",
                         {{"p", planned}, {"t", true}}),
                  QString::fromUtf8(c.history));
        EXPECT_EQ(rowsOf("SELECT ST_SD_VALUE FROM CRM_STAGE WHERE ST_ID = :s", {{"s", stage}}),
                  c.stageDone ? QStringLiteral("ВЫПОЛНЕННЫЙ") : QStringLiteral("В РАБОТЕ"));
        const QString expected = QString::fromUtf8(c.editor).replace(QStringLiteral("stage"), QString::number(stage));
        EXPECT_EQ(edited.join(u';'), expected);
        // The page lists the follow-up alone, the contact still planned, or nothing.
        const QString shown = column(page.Rows(), "CN_ID");
        if (!expected.isEmpty()) {
            EXPECT_EQ(page.Rows().recordCount(), 1);
            EXPECT_NE(shown, QString::number(planned));
        } else {
            EXPECT_EQ(shown, c.answer == QMessageBox::No ? QString::number(planned) : QString());
        }
    }
}

// "Вложения" of the history page: enabled for a contact with files; its
// window stores what was added and removed through the server, which moves
// the contact's corrected date; closing with changes asks first.
TEST_P(ContactsPageTest, AContactsFilesAreKeptOnTheirOwnInTheAttachmentWindow)
{
    const int contact = db().scalar("SELECT CN_ID FROM CRM_CONTACTS WHERE CN_DESCR = 'вторая встреча'").toInt();
    const int bare = db().scalar("SELECT CN_ID FROM CRM_CONTACTS WHERE CN_DESCR = 'первая встреча'").toInt();
    srv::WriteAttachRows(db(), {QStringLiteral("CRM_CONTACT_FILES"), QStringLiteral("CF"), QStringLiteral("CF_CN_ID")}, contact,
                         {{QStringLiteral("акт"), QStringLiteral("act.txt"), QByteArray("abc")}}, {});
    db().exec("UPDATE CRM_CONTACTS SET CN_DATE_CORR = :d", {{"d", QDateTime(QDate(2026, 5, 3), QTime(9, 0))}});
    TContactsPage page(*session, true);
    page.SetOrganization(QStringLiteral("A1"));
    ASSERT_TRUE(page.Rows().locate(QStringLiteral("CN_ID"), bare));
    EXPECT_FALSE(page.AttachmentsAction()->isEnabled());
    ASSERT_TRUE(page.Rows().locate(QStringLiteral("CN_ID"), contact));
    EXPECT_TRUE(page.AttachmentsAction()->isEnabled());

    const QString bill = dir.filePath(QStringLiteral("bill.txt"));
    {
        QFile f(bill);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("счёт");
    }
    const auto files = [&] {
        return rowsOf("SELECT CF_DESCR, CF_FILENAME FROM CRM_CONTACT_FILES WHERE CF_CN_ID = :c ORDER BY CF_ID", {{"c", contact}});
    };
    // Changed, then closed: asked, and No drops the changes.
    onModal = [&](QDialog &d) {
        auto *w = qobject_cast<TfAttach *>(&d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return int(QDialog::Rejected);
        EXPECT_EQ(w->Files()->List->topLevelItemCount(), 1);
        w->Files()->Add(bill, QStringLiteral("счет"));
        w->reject();
        return w->result();
    };
    told.clear();
    answer = QMessageBox::No;
    page.ShowCurrentAttachments();
    EXPECT_EQ(told, QStringList{"Сохранить изменения?"});
    EXPECT_EQ(files(), "акт act.txt");
    // "Сохранить": the old file removed, the new one stored.
    onModal = [&](QDialog &d) {
        auto *w = qobject_cast<TfAttach *>(&d);
        w->Files()->List->setCurrentItem(w->Files()->List->topLevelItem(0));
        w->Files()->RemoveSelected();
        w->Files()->Add(bill, QStringLiteral("счет"));
        w->SaveAndClose();
        return w->result();
    };
    page.ShowCurrentAttachments();
    EXPECT_EQ(files(), "счет bill.txt");
    EXPECT_GT(db().scalar("SELECT CN_DATE_CORR FROM CRM_CONTACTS WHERE CN_ID = :c", {{"c", contact}}).toDateTime(),
              QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS WHERE CN_DATE_CORR > :d", {{"d", QDateTime(QDate(2026, 5, 3), QTime(9, 0))}}),
              "1");

    // The server decides: another user's contact is refused to a login without the right, nothing written.
    const int own = add("A1", true, "2026-05-03", "чужая запись");
    db().exec("UPDATE CRM_CONTACTS SET CN_CREATE_US_ID = :u WHERE CN_ID = :c", {{"u", users.admin}, {"c", own}});
    mrl::db::Database sellers = connectAs(seller, QStringLiteral("pw-seller"));
    TRecAttachFiles added = NewAttachRecord(bill, QStringLiteral("счет"));
    QString refusal;
    try {
        SaveRecordAttachments(sellers, *FindAttachKind(QStringLiteral("CRM_CONTACT_FILES")), own, {added}, {});
    } catch (const mrl::Error &e) {
        refusal = e.message();
    }
    EXPECT_EQ(refusal, "Вам запрещена коррекция записей других пользователей.");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_FILES WHERE CF_CN_ID = :c", {{"c", own}}), "0");
}

MAREL_DB_ENGINES(ContactsPageTest);

} // namespace
} // namespace crm
