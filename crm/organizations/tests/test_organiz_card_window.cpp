// The organisation cards as the seller uses them from the organisations
// window: a new organisation in a group with himself as curator, the
// questions on closing, a taken code keeping the card open, the credit
// check box, the rights of editing, the simplified card and the machinery page.

#include "crm/organizations/ConfirmSetup.h"
#include "crm/organizations/LevelColorsDialog.h"
#include "crm/organizations/OrganizCompactCard.h"
#include "crm/organizations/OrganizCard.h"
#include "crm/organizations/OrganizPageConfig.h"
#include "crm/organizations/OrganizPages.h"
#include "crm/organizations/OrganizWindow.h"
#include "crm/organizations/model/ConfirmSettings.h"
#include "crm/organizations/model/OrganizPages.h"
#include "crm/organizations/model/OrganizPageStorage.h"

#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"

#include "client/IniStorage.h"
#include "client/MarelIni.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "clientui/EditGroups.h"
#include "clientui/FieldSearch.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "clientui/UnLinksOrganiz.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DualList.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QButtonGroup>
#include <QAction>
#include <QToolBar>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "crm/shell/model/CrmPickers.h"
#include "crm/shell/tests/CrmWindowTest.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Drives the organisation windows, cards and pages as the seller would, with message boxes and
// modal dialogs answered by the test instead of a user. SetUp installs the server procedures,
// stores two organisations through them and opens the seller's session, then hooks the messages
// and the dialogs. A test fills answers and fill before it calls the window; the texts asked pile
// up in told, and shown and saved tell what became of the card. Results are then read back from
// the tables with rowsOf, past the window under test. Tests that replace the modal runner handle
// their dialogs themselves, and those that save skip when a plain login has no procedure server.
class OrganizCardWindowTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        if (IsSkipped())
            return;
        // Comes first: the two organisations below are stored by calling one of these procedures.
        srv::installProcedures();
        addCrmUsers();
        useProcedureServer();
        // Code, name and type. АЛЬФА is a buyer (К) and БЕТА a partner (П); the tests count on
        // both codes being taken.
        for (const char *row : {"АЛЬФА|Альфа|К", "БЕТА|Бета|П"}) {
            const QStringList f = QString::fromUtf8(row).split(u'|');
            // An empty old code tells the procedure that the organisation is new; an edit passes
            // the stored code there.
            mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                                   {{"@OLD_N_USER", QString()}, {"@N_USER", f[0]}, {"@NAME_USER", f[1]}, {"@MY_ORGANIZ", f[2]}});
        }
        openSession("CRM_card", true);
        // Answers a message by the beginning of its text, and with Ok when nothing matches. The
        // hash has no fixed order, so two keys that both begin the same message would give either
        // answer: keep the keys of one test distinct.
        answerFor = [this](const tvrx::TMessageRequest &r) {
            for (auto it = answers.begin(); it != answers.end(); ++it)
                if (r.text.startsWith(it.key()))
                    return it.value();
            return QMessageBox::Ok;
        };
        catchMessages();
        // Runs in place of the modal loop. A dialog that is no organisation card, or one the test
        // prepared no fill for, is rejected at once, so an unexpected dialog cannot hang the run.
        onModal = [this](QDialog &d) {
            auto *card = qobject_cast<TfOrganizEdit *>(&d);
            if (!card || !fill)
                return int(QDialog::Rejected);
            shown = true;
            fill(*card);
            // Read while the card is alive: after the window's call returns, the card may be gone
            // and the test sees only this copy.
            saved = card->SavedCode();
            // The result is what fill left by accept or reject; a card whose save was refused
            // stays open and has not been accepted.
            return d.result();
        };
        catchDialogs();
    }
    // A plain login's saves on PostgreSQL need the procedure server.
    bool savesRefused() const { return isPostgres() && params().procedureServer.isEmpty(); }
    // Adds a root group and returns its id, which the tests need for selections and links.
    int group(const char *name)
    {
        mrl::db::Query q(db(), "INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, :n)");
        q.returnId("GR_ID");
        q.bind("n", QString::fromUtf8(name));
        q.exec();
        return q.lastInsertId().toInt();
    }
    // Looked up by login at each call, since the id is given by the database and differs between
    // runs.
    int sellerId() { return db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", seller}}).toInt(); }
    // Keys are beginnings of message texts. Left empty, it lets each question be answered with Ok.
    QHash<QString, QMessageBox::StandardButton> answers;
    // Plays the user in the card: types into it and ends with accept or reject.
    std::function<void(TfOrganizEdit &)> fill;
    // Set before fill runs and not reset afterwards, so a test that expects no card must check it
    // before the first card appears.
    bool shown = false;
    QString saved; // the code the shown card stored
};

// Creates an organisation from a window that stands on a group and on the buyers' tab, and checks
// that the new one inherits the type, the group and the seller as its manager.
TEST_P(OrganizCardWindowTest, ANewOrganisationInAGroupGetsItsCodeGroupAndCurator)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    const int opt = group("Опт");
    TfOrganiz w(*session);
    // The group and the tab are chosen before the card is opened, because the card takes its
    // starting values from where the window stands.
    w.SelectGroup(opt);
    w.Tabs()->setCurrentIndex(4); // "Покупатели"
    w.SetOption(QStringLiteral("nInsertOrg"), true);
    QString title;
    // The short code is left blank on purpose, to bring up the question about a default one.
    fill = [&](TfOrganizEdit &card) {
        // Kept here because the title can be read only while the card is open.
        title = card.windowTitle();
        // The default code is the first eight characters in upper case: "Альфа-Трейд" gives
        // "Альфа-Тр" and so АЛЬФА-ТР.
        card.Edit(QStringLiteral("NAME_USER"))->setText(QStringLiteral("Альфа-Трейд"));
        card.Edit(QStringLiteral("TEL1_USER"))->setText(QStringLiteral("495-1"));
        card.accept();
    };
    // Only the save question needs Yes. The question about the default code has no entry, and the
    // Ok it gets counts as consent.
    answers = {{QStringLiteral("Сохранить изменения в организации"), QMessageBox::Yes}};
    w.NewOrganiz();
    EXPECT_EQ(title, QStringLiteral("Добавление организации -Группа \\Опт"));
    // The brackets are empty in the first text because it is asked before the code is made up.
    EXPECT_EQ(told, (QStringList{QStringLiteral("Сохранить изменения в организации <> ?"),
                                 QStringLiteral("Не введено краткое имя организации, ввести значение по умолчанию?")}));
    // The name's eight characters were free: the tab's type, the group and the curator with it.
    EXPECT_EQ(saved, QStringLiteral("АЛЬФА-ТР"));
    EXPECT_EQ(rowsOf("SELECT NAME_USER, MY_ORGANIZ, TEL1_USER FROM _PARTNER WHERE N_USER = 'АЛЬФА-ТР'"),
              QStringLiteral("Альфа-Трейд К 495-1"));
    // The whole result is compared, so a second link or a link to another group would show as
    // well.
    EXPECT_EQ(rowsOf("SELECT GL_GR_ID FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = 'АЛЬФА-ТР'"), QString::number(opt));
    EXPECT_EQ(rowsOf("SELECT MN_US_ID FROM CRM_MANAGERS WHERE MN_PL_N_USER = 'АЛЬФА-ТР'"), QString::number(sellerId()));
    // The window moves to the new organisation by itself, without a search by the test.
    EXPECT_EQ(w.Partners().fieldByName(QStringLiteral("N_USER")).asString(), QStringLiteral("АЛЬФА-ТР"));
    // Its general information names the seller as its maker.
    EXPECT_EQ(rowsOf("SELECT PI_CREATE_US_ID, PI_CORR_US_ID FROM CRM_PARTNER_INFO WHERE PI_PL_N_USER = 'АЛЬФА-ТР'"
                     " AND PI_DATE_CREATE IS NOT NULL"),
              QStringLiteral("%1 %1").arg(sellerId()));
}

// Goes through the ways of leaving a new card. TrySave returns whether the card may close, which
// is not the same as saved: No to the save question closes it and stores nothing.
TEST_P(OrganizCardWindowTest, ClosingAsksOnlyAboutChangesAndARefusalKeepsTheCardOpen)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // Taken once for the whole test: not one of the cases may write, so the list must be the same
    // at the end.
    const QString before = rowsOf("SELECT N_USER FROM _PARTNER ORDER BY N_USER");
    TfOrganizEdit card(*session, false);
    // A type given in advance by the window is a starting value, not a change by the user;
    // otherwise an untouched card would ask on closing.
    card.PrepareNew({{"MY_ORGANIZ", "К"}});
    EXPECT_TRUE(card.TrySave());
    EXPECT_EQ(told, QStringList()) << "nothing typed, nothing asked";

    // In a case, closes is the expected return of TrySave, and lastMessage is the beginning of the
    // last text shown; earlier questions are not compared.
    const struct {
        const char *what;
        const char *code;
        bool askPage;
        const char *type; // a radio item's caption, or none
        QHash<QString, QMessageBox::StandardButton> answers;
        bool closes;
        const char *lastMessage;
    } cases[] = {
        {"no page: answering No keeps it open", "НОВАЯ", true, nullptr,
         {{"Организация будет сохранена без указания закладки", QMessageBox::No}}, false,
         "Организация будет сохранена без указания закладки"},
        {"the page named in the question", "НОВАЯ", true, "Дилер",
         {{"Организация будет сохранена на закладку", QMessageBox::No}}, false, "Организация будет сохранена на закладку <Дилер> ?"},
        {"Cancel to the save question keeps it open", "НОВАЯ", false, nullptr,
         {{"Сохранить изменения", QMessageBox::Cancel}}, false, "Сохранить изменения в организации <НОВАЯ> ?"},
        {"No closes without saving", "НОВАЯ", false, nullptr, {{"Сохранить изменения", QMessageBox::No}}, true,
         "Сохранить изменения в организации <НОВАЯ> ?"},
        {"a taken code whatever its case", "альфа", false, nullptr, {{"Сохранить изменения", QMessageBox::Yes}}, false,
         "Уже существует организация c таким именем <АЛЬФА>, измените его!"},
        {"a bad number", "НОВАЯ", false, nullptr, {}, false, "Кредит,руб: недопустимая сумма «много»"},
    };
    // Each case has a card of its own, so what was typed into a refused one does not carry over.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        answers = c.answers;
        TfOrganizEdit one(*session, false);
        one.PrepareNew({});
        // Switches on the question about the page. Off, the card goes on to the save question, as
        // the later cases expect.
        one.AskPage = c.askPage;
        one.Edit(QStringLiteral("N_USER"))->setText(QString::fromUtf8(c.code));
        // A name is typed in all cases, so the card has a change to ask about.
        one.Edit(QStringLiteral("NAME_USER"))->setText(QStringLiteral("Новая"));
        if (QString::fromUtf8(c.what) == QLatin1String("a bad number"))
            one.Edit(QStringLiteral("KREDIT"))->setText(QStringLiteral("много"));
        // A type is picked by its caption, as the user sees it; with none given the card stays
        // without a page.
        if (c.type)
            for (QAbstractButton *b : one.Types()->buttons())
                if (b->text() == QString::fromUtf8(c.type))
                    b->setChecked(true);
        EXPECT_EQ(one.TrySave(), c.closes);
        ASSERT_FALSE(told.isEmpty());
        // Compared by its beginning, since some expected texts stop before the end of the
        // sentence. The taken code typed as "альфа" is reported as АЛЬФА, in the form it would be
        // stored.
        EXPECT_TRUE(told.last().startsWith(QString::fromUtf8(c.lastMessage))) << told.last().toStdString();
        // Empty in all cases, the one that closes included: a code appears here only after a real
        // save.
        EXPECT_TRUE(one.SavedCode().isEmpty());
    }
    EXPECT_EQ(rowsOf("SELECT N_USER FROM _PARTNER ORDER BY N_USER"), before);
}

// The limit has three states that must be kept apart: null means no check, zero means checked with
// a limit of nothing, and a sum is the limit. The box and the field show the same value and follow
// each other.
TEST_P(OrganizCardWindowTest, TheCreditCheckBoxEmptiesOrStartsTheLimit)
{
    TfOrganizEdit card(*session, false);
    ASSERT_TRUE(card.PrepareEdit(QStringLiteral("АЛЬФА")));
    // The seeded organisation was stored without a limit, so its box starts empty.
    ASSERT_FALSE(card.CreditCheck()->isChecked()) << "no limit stored";
    card.Edit(QStringLiteral("KREDIT"))->setText(QStringLiteral("500"));
    EXPECT_TRUE(card.CreditCheck()->isChecked()) << "a typed limit is checked";
    card.CreditCheck()->click(); // off
    // Unticking must give null and not zero, since a zero limit would still be checked.
    EXPECT_TRUE(card.Values().value(QStringLiteral("KREDIT")).isNull());
    EXPECT_EQ(card.Edit(QStringLiteral("KREDIT"))->text(), QString());
    card.CreditCheck()->click(); // on
    // Ticking starts at zero. A null also reads as 0.0 here, so the check for null that follows is
    // what tells the two apart.
    EXPECT_EQ(card.Values().value(QStringLiteral("KREDIT")).toDouble(), 0.0);
    EXPECT_FALSE(card.Values().value(QStringLiteral("KREDIT")).isNull());
    // The code of a stored organisation cannot be typed over in the card; a new card lets it be
    // typed.
    EXPECT_TRUE(card.Edit(QStringLiteral("N_USER"))->isReadOnly());
}

// Saves six combinations of box and typed limit and opens each again, to see that the card comes
// back with the same tick and the same text.
TEST_P(OrganizCardWindowTest, ANewCardsCreditComesBackAsItWasShown)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // The box set first, then the limit typed (an empty one erased).
    const struct {
        // With the box ticked and the text then erased, the tick goes too and null is stored: the
        // text typed last decides. A typed "0" keeps the tick and stores zero.
        bool box;
        const char *credit;
        bool shownChecked; // what the card shows before saving
        QVariant stored;
    } cases[] = {
        {false, "", false, QVariant()},      {false, "0", true, 0.0},     {false, "1500", true, 1500.0},
        {true, "", false, QVariant()},       {true, "0", true, 0.0},      {true, "1500", true, 1500.0},
    };
    answers = {{QStringLiteral("Сохранить изменения в организации"), QMessageBox::Yes}};
    int n = 0;
    for (const auto &c : cases) {
        // A code for each case, КР1 to КР6, so that one save cannot meet the code of another.
        const QString code = QStringLiteral("КР%1").arg(++n);
        SCOPED_TRACE(code.toStdString() + (c.box ? " box on, credit '" : " box off, credit '") + c.credit + "'");
        TfOrganizEdit card(*session, false);
        card.PrepareNew({});
        card.Edit(QStringLiteral("N_USER"))->setText(code);
        card.Edit(QStringLiteral("NAME_USER"))->setText(QStringLiteral("Кредит ") + code);
        if (c.box)
            card.CreditCheck()->click();
        // Typed after the click, because the click itself writes a zero into the limit and would
        // overwrite the text.
        card.Edit(QStringLiteral("KREDIT"))->setText(QString::fromUtf8(c.credit));
        // What the card shows is noted before the save, to be compared with a card opened afresh.
        const bool shown = card.CreditCheck()->isChecked();
        const QString shownText = card.Edit(QStringLiteral("KREDIT"))->text();
        EXPECT_EQ(shown, c.shownChecked);
        ASSERT_TRUE(card.TrySave());
        ASSERT_EQ(card.SavedCode(), code);

        // Read from the database past the card, so a wrong save cannot be hidden by the card's own
        // values.
        const QVariant stored = ReadOrganizCard(db(), code).value(QStringLiteral("KREDIT"));
        // Null is compared first: converted to a number, null and a stored zero would look alike.
        EXPECT_EQ(stored.isNull(), c.stored.isNull());
        if (!c.stored.isNull())
            EXPECT_EQ(stored.toDouble(), c.stored.toDouble());
        // A second card object, which has nothing but the stored row to go by.
        TfOrganizEdit again(*session, false);
        ASSERT_TRUE(again.PrepareEdit(code));
        EXPECT_EQ(again.CreditCheck()->isChecked(), shown);
        EXPECT_EQ(again.Edit(QStringLiteral("KREDIT"))->text(), shownText);
    }
}

// Without the right to edit, the card does not even open; being the organisation's curator gives
// the same access for that organisation.
TEST_P(OrganizCardWindowTest, EditingNeedsTheRightOrTheCuratorship)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // Takes item 3, editing organisations, from the seller. The session is then opened again so
    // that it starts without the right.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 3 AND USC_US_ID = :u", {{"u", sellerId()}});
    openSession("CRM_card2", true);
    TfOrganiz w(*session);
    fill = [&](TfOrganizEdit &card) {
        card.Edit(QStringLiteral("TEL1_USER"))->setText(QStringLiteral("777"));
        card.accept();
    };
    answers = {{QStringLiteral("Сохранить изменения"), QMessageBox::Yes}};
    ASSERT_TRUE(w.Partners().locate(QStringLiteral("N_USER"), QStringLiteral("АЛЬФА")));
    // The window refuses before a card is made, so the fill above does not run.
    w.EditCurrent();
    EXPECT_EQ(told, QStringList{QStringLiteral("Вам запрещено редактирование организации.")});
    EXPECT_FALSE(shown);
    db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('АЛЬФА')");
    // The seller becomes the curator of АЛЬФА. Item 3 is still missing, so the edit below can
    // succeed only through this row.
    db().exec("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER, MN_KURATOR) VALUES (:u, 'АЛЬФА', :k)",
              {{"u", sellerId()}, {"k", true}});
    told.clear();
    // The same window, neither reopened nor rebuilt: the curatorship is looked up when the edit is
    // asked for.
    w.EditCurrent();
    ASSERT_TRUE(shown);
    EXPECT_EQ(rowsOf("SELECT TEL1_USER FROM _PARTNER WHERE N_USER = 'АЛЬФА'"), QStringLiteral("777"));
}

// The simplified card saves after one question and makes up the code without asking, where the
// full card asks twice.
TEST_P(OrganizCardWindowTest, TheSimplifiedCardSavesOnOkWithoutAskingForTheCode)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    TfOrganiz w(*session);
    w.SetOption(QStringLiteral("NOrganizEditMini"), true);
    // The option is kept under its own name in the window's section of the settings. The default
    // passed is false, so true means it was written.
    EXPECT_TRUE(tvrx::TIniStorage(session->Store(), QStringLiteral("TfOrganiz")).ReadBool(QStringLiteral("NOrganizEditMini"), false));
    fill = [&](TfOrganizEdit &card) {
        EXPECT_TRUE(card.IsMini());
        // A field the simplified card leaves out has no control, and Control answers with null;
        // callers must allow for that.
        EXPECT_EQ(card.Control(QStringLiteral("REGIS_USER")), nullptr);
        // The name of an organisation that exists already, chosen so that the plain code made from
        // it is taken.
        card.Edit(QStringLiteral("NAME_USER"))->setText(QStringLiteral("Альфа"));
        card.accept();
    };
    // The save question is accepted with Ok here; the full card's tests answer it with Yes.
    answers = {{QStringLiteral("Сохранить изменения"), QMessageBox::Ok}};
    w.NewOrganiz();
    EXPECT_EQ(told, QStringList{QStringLiteral("Сохранить изменения в организации <> ?")});
    // АЛЬФА is in use, so the code is filled up with zeros to eight characters: five letters and
    // three zeros.
    EXPECT_EQ(saved, QStringLiteral("АЛЬФА000"));
}

// The machinery lives in a book of its own; the page only links entries to the organisation.
// Attaching adds a row to the page, and detaching removes it and leaves the book as it was.
TEST_P(OrganizCardWindowTest, TheMachineryPageAttachesFromTheBookAndDetaches)
{
    // Switched on before the cards are built, which decide then whether to have the page.
    tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), true);
    db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('ТРАКТОР')");
    db().exec("INSERT INTO VID_TOVR_PROP (VIN, T_NAME, ID_TEH) VALUES ('ТРАКТОР', 'Трактор', 'ТР-1')");
    TfOrganizEdit added(*session, false);
    added.PrepareNew({});
    // Even with the page switched on a new card has one page, as there is no stored organisation
    // yet to link machinery to.
    EXPECT_EQ(added.Pages()->count(), 1) << "a new organisation has no machinery yet";
    TfOrganizEdit card(*session, false);
    ASSERT_TRUE(card.PrepareEdit(QStringLiteral("АЛЬФА")));
    ASSERT_EQ(card.Pages()->count(), 2);
    EXPECT_EQ(card.Pages()->tabText(1), QStringLiteral("Техника"));
    ASSERT_NE(card.MachineryPage(), nullptr);
    // The entry is named by its key in the book, the VIN.
    card.MachineryPage()->AddMachinery(QStringLiteral("ТРАКТОР"));
    mrl::data::DataSet *rows = card.MachineryPage()->Grid()->dataSet();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->recordCount(), 1);
    // Names come as readable titles and not as field names, which is what the grid shows in its
    // header.
    EXPECT_EQ(rows->fieldByName(QStringLiteral("ID_TEH")).displayLabel(), QStringLiteral("ID техники"));
    card.MachineryPage()->DetachMachinery();
    // The data set is asked of the grid again instead of using the pointer above, so the check
    // holds even if detaching gives the grid another one.
    EXPECT_EQ(card.MachineryPage()->Grid()->dataSet()->recordCount(), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VID_TOVR_PROP"), QStringLiteral("1"));
}

// Corrects a machinery row in the grid after its link was removed elsewhere, then deletes it
// there. The correction must reach the book and restore the link; the deletion must remove the
// link and spare the book.
TEST_P(OrganizCardWindowTest, TheMachineryGridCorrectsTheBooksRowRelinksItAndItsDeleteOnlyDetaches)
{
    catchMessages();
    tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), true);
    db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('ТРАКТОР')");
    db().exec("INSERT INTO VID_TOVR_PROP (VIN, T_NAME, ID_TEH) VALUES ('ТРАКТОР', 'Трактор', 'ТР-1')");
    TfOrganizEdit card(*session, false);
    ASSERT_TRUE(card.PrepareEdit(QStringLiteral("АЛЬФА")));
    TOrganizMachineryPage *page = card.MachineryPage();
    ASSERT_NE(page, nullptr);
    page->AddMachinery(QStringLiteral("ТРАКТОР"));
    // Counts the link of this one entry to this one organisation; it is asked after the correction
    // and again after the deletion.
    const QString links = QStringLiteral("SELECT COUNT(*) FROM TOVR_PROP_LINK WHERE TableLink = '_Partner' AND ID_V = 'АЛЬФА' AND ID_TEH = 'ТРАКТОР'");
    // Detached at another workstation while the page still shows it.
    db().exec("DELETE FROM TOVR_PROP_LINK");
    mrl::ui::DataGrid *grid = page->Grid();
    // Finds a column by its field, whatever the case, since the order of columns in the grid is
    // not fixed for the test. An absent field gives -1.
    const auto columnOf = [&](const char *field) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->fieldAt(c)->name().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, columnOf("T_NAME"))).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, columnOf("VIN"))).testFlag(Qt::ItemIsEditable)) << "the book's key";
    // Set through the model as an editor would do it. The book is read right after, so the cell's
    // change is written without a separate post.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, columnOf("T_NAME")), QStringLiteral("Трактор Т-40")));
    EXPECT_EQ(rowsOf("SELECT T_NAME FROM VID_TOVR_PROP WHERE VIN = 'ТРАКТОР'"), QStringLiteral("Трактор Т-40"));
    EXPECT_EQ(rowsOf(links), QStringLiteral("1")) << "the corrected row is the organisation's again";
    // Ctrl+Del in the grid.
    QAction *remove = grid->findChild<QAction *>(QStringLiteral("actDelTechniqueRow"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Triggers the action itself and not the keys; the shortcut was compared just above.
    remove->trigger();
    EXPECT_EQ(rowsOf(links), QStringLiteral("0"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VID_TOVR_PROP"), QStringLiteral("1")) << "the machinery stays in its book";
    EXPECT_EQ(grid->dataSet()->recordCount(), 0);
    // Neither the correction nor the deletion asks or reports anything.
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
}

// Checks that pages stand in the order of their numbers, follow the current organisation, and that
// an organisation has one curator even when another is chosen.
TEST_P(OrganizCardWindowTest, PagesFollowTheCurrentOrganisationAndKeepOneCurator)
{
    TfOrganiz w(*session);
    // A page of another number goes in its place among the window's own.
    class Stub : public TOrganizPage {
    public:
        using TOrganizPage::TOrganizPage;
        // The smallest page possible: it overrides the reload so that LoadFor has something to
        // call.
        void Reload() override { ++loads; }
        int loads = 0;
    };
    auto *stub = new Stub(*session);
    w.AddPage(stub, QStringLiteral("Контактные лица"), TOrganizPageNo::ContactPersons);
    QStringList tabs;
    for (int i = 0; i < w.Pages()->count(); ++i)
        tabs << w.Pages()->tabText(i);
    // The page was added last but stands second, between the general information and the managers:
    // its number decides.
    EXPECT_EQ(tabs.join(u'|'), QStringLiteral("Общие сведения|Контактные лица|Менеджеры|Доп.плат.рекв."));
    ASSERT_TRUE(w.ShowPage(TOrganizPageNo::ContactPersons));
    // Moving the cursor is enough: the page on display gets the new code without a call by the
    // test.
    ASSERT_TRUE(w.Partners().locate(QStringLiteral("N_USER"), QStringLiteral("БЕТА")));
    EXPECT_EQ(stub->Code(), QStringLiteral("БЕТА"));

    ASSERT_TRUE(w.ShowPage(TOrganizPageNo::Managers));
    auto *managers = qobject_cast<TOrganizManagersPage *>(w.Page(TOrganizPageNo::Managers));
    ASSERT_NE(managers, nullptr);
    ASSERT_TRUE(w.Partners().locate(QStringLiteral("N_USER"), QStringLiteral("АЛЬФА")));
    EXPECT_EQ(managers->Code(), QStringLiteral("АЛЬФА"));
    const int chief = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", admin}}).toInt();
    // The third call repeats the first user; it must give a message and add no row, which leaves
    // two.
    managers->AddManager(sellerId());
    managers->AddManager(chief);
    managers->AddManager(sellerId());
    EXPECT_EQ(told, QStringList{QStringLiteral("Такой менеджер уже есть у текущей организации.")});
    EXPECT_EQ(managers->Rows().recordCount(), 2);
    // The seller may not choose the curator; the server's one-transaction change keeps one.
    told.clear();
    // The seller is manager here but not curator, and without the right the page refuses and
    // changes nothing.
    managers->MakeCurator();
    EXPECT_EQ(told, QStringList{QStringLiteral("Вам запрещено изменение куратора организации.")});
    // Written straight into the table to give the organisation a curator, so that the next step
    // has one to replace.
    db().exec("UPDATE CRM_MANAGERS SET MN_KURATOR = :k WHERE MN_US_ID = :u", {{"k", true}, {"u", sellerId()}});
    // The change of curator wants the id of the manager's row, not of the user.
    const qint64 chiefRow = db().scalar("SELECT MN_ID FROM CRM_MANAGERS WHERE MN_US_ID = :u", {{"u", chief}}).toLongLong();
    MakeOrganizCurator(db(), chiefRow);
    // Exactly one id comes back: the seller's flag was cleared when the chief's was set.
    EXPECT_EQ(rowsOf("SELECT MN_US_ID FROM CRM_MANAGERS WHERE MN_KURATOR = :k", {{"k", true}}), QString::number(chief));
    // The table was changed behind the page's back, so the page has to read its rows again to show
    // it.
    managers->Reload();
    ASSERT_TRUE(managers->Rows().locate(QStringLiteral("MN_US_ID"), chief));
    EXPECT_EQ(managers->Rows().fieldByName(QStringLiteral("MN_KURATOR")).displayText(), QStringLiteral("Да"));
}

// Payment details are edited in a dialog opened by the page. An empty dialog writes nothing, a
// copy takes over the fields of its original but gets a code of its own, and leaving changes has
// to be confirmed.
TEST_P(OrganizCardWindowTest, PaymentDetailsAreSavedOnlyWhenChangedAndACopyGetsItsOwnCode)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    TOrganizPayersPage page(*session);
    page.LoadFor(QStringLiteral("АЛЬФА"));
    // The runner below stays the same while this function is exchanged before each step, so each
    // dialog gets its own behaviour.
    std::function<void(TOrgPlat &)> answer;
    tvrx::SetModalRunner([&](QDialog &d) {
        auto *dialog = qobject_cast<TOrgPlat *>(&d);
        if (dialog && answer)
            answer(*dialog);
        return int(QDialog::Accepted);
    });
    // Save answers true with nothing typed: there is nothing to refuse, and yet no row is made.
    answer = [](TOrgPlat &d) { EXPECT_TRUE(d.Save()); };
    page.AddRow();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM _PARTNER_PL"), QStringLiteral("0")) << "no empty row";
    answer = [](TOrgPlat &d) {
        d.SetText(QStringLiteral("N_USERPLAT"), QStringLiteral("Склад"));
        d.SetText(QStringLiteral("KNTRS_USER"), QStringLiteral("31.12.2026"));
        EXPECT_TRUE(d.Save());
    };
    page.AddRow();
    answer = [](TOrgPlat &d) {
        d.SetText(QStringLiteral("N_USERPLAT"), QStringLiteral("Склад 2"));
        EXPECT_TRUE(d.Save());
    };
    // Copies the row on which the page stands, the one just added.
    page.CopyRow();
    EXPECT_EQ(rowsOf("SELECT N_USER, N_USERPLAT FROM _PARTNER_PL ORDER BY RECNO_PARTPLAT"),
              QStringLiteral("АЛЬФА Склад | АЛЬФА Склад 2"));
    // Two different codes: had the copy taken over UNIC_CODE, this would be one.
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT UNIC_CODE) FROM _PARTNER_PL"), QStringLiteral("2"));
    // The second dialog did not type this date, so its presence in both rows shows that the copy
    // brought it along.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM _PARTNER_PL WHERE KNTRS_USER IS NOT NULL"), QStringLiteral("2"));
    // Leaving changes asks; No keeps the dialog.
    answers = {{QStringLiteral("Вы отказываетесь"), QMessageBox::No}};
    // Cancel returns whether the dialog may close. With No to the question it stays open and
    // answers false.
    answer = [](TOrgPlat &d) {
        d.SetText(QStringLiteral("BANK_USER"), QStringLiteral("Банк"));
        EXPECT_FALSE(d.Cancel());
    };
    page.EditRow();
    EXPECT_EQ(page.Rows().recordCount(), 2);
}

// Makes payment details out of the organisation's own card twice, with two different banks, and
// then sorts them by clicking the column titles.
TEST_P(OrganizCardWindowTest, TheCardBecomesNewPaymentDetailsAndTheDetailsSortByTheirColumnTitles)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // The card's fields are filled beforehand, to see which column of the details each one lands
    // in: the telephone in TELEFON, the address in DOST_ADRESS, the index in IND_DOSTAV.
    db().exec("UPDATE _PARTNER SET TEL1_USER = '111-22-33', ADRES_USER = 'Тверь, Мира 1', PST_B_USER = '6901000001',"
              " BANK_USER = 'Банк Б', EMAIL_USER = 'a@alfa.ru', INDEX_USER = '170000' WHERE N_USER = 'АЛЬФА'");
    TfOrganiz w(*session);
    w.LocateOrganiz(QStringLiteral("АЛЬФА"));
    QStringList offered;
    tvrx::SetModalRunner([&](QDialog &d) {
        auto *dialog = qobject_cast<TOrgPlat *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        // Four texts are added at each opening, so offered holds four after the first and eight
        // after the second.
        for (const char *column : {"N_USERPLAT", "TELEFON", "DOST_ADRESS", "BANK_USER"})
            offered << qobject_cast<QLineEdit *>(dialog->Control(QLatin1String(column)))->text();
        // True from the second opening on. The other bank makes the two rows differ, without which
        // sorting by bank would show nothing.
        if (offered.size() > 4)
            dialog->SetText(QStringLiteral("BANK_USER"), QStringLiteral("Альфа-банк"));
        // The organisation's own tax number is no other organisation's.
        EXPECT_TRUE(dialog->Save()) << told.join(u'\n').toStdString();
        return int(QDialog::Accepted);
    });
    w.CopyCardToPaymentDetails();
    // The window goes over to the page where the new row is.
    EXPECT_EQ(w.Pages()->currentWidget(), w.Page(TOrganizPageNo::PaymentDetails));
    EXPECT_EQ(offered.join(u'|'), QStringLiteral("Альфа|111-22-33|Тверь, Мира 1|Банк Б"));
    EXPECT_EQ(rowsOf("SELECT N_USER, N_USERPLAT, TELEFON, DOST_ADRESS, PST_B_USER, BANK_USER, MAIL, IND_DOSTAV FROM _PARTNER_PL"),
              QStringLiteral("АЛЬФА Альфа 111-22-33 Тверь, Мира 1 6901000001 Банк Б a@alfa.ru 170000"));
    w.CopyCardToPaymentDetails();
    // A title clicked sorts by its column; one of no column of the details keeps the order.
    auto *page = qobject_cast<TOrganizPayersPage *>(w.Page(TOrganizPageNo::PaymentDetails));
    ASSERT_NE(page, nullptr);
    // Clicks the title of the given column, then returns the banks in row order and the status
    // line. An empty name matches no column, so nothing is clicked and the current order is merely
    // read.
    const auto click = [&](const char *column) {
        for (int c = 0; c < page->Grid()->model()->columnCount(); ++c)
            if (page->Grid()->fieldAt(c)->name().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                emit page->Grid()->horizontalHeader()->sectionClicked(c);
        QStringList banks;
        for (page->Rows().first(); !page->Rows().eof(); page->Rows().next())
            banks << page->Rows().fieldByName(QStringLiteral("BANK_USER")).asString();
        return banks.join(u'|') + u' ' + page->Status()->text();
    };
    // By number the rows stand as they were made, Банк Б first; by bank Альфа-банк comes before
    // it.
    EXPECT_EQ(click("RECNO_PARTPLAT"), QStringLiteral("Банк Б|Альфа-банк Доп. платежные реквизиты сортировка по полю <Номер>"));
    EXPECT_EQ(click("BANK_USER"), QStringLiteral("Альфа-банк|Банк Б Доп. платежные реквизиты сортировка по полю <Банк>"));
    // An unknown column is refused and leaves both the order and the status line as they were,
    // which the next line reads.
    EXPECT_FALSE(page->SortBy(QStringLiteral("NO_SUCH")));
    EXPECT_EQ(click(""), QStringLiteral("Альфа-банк|Банк Б Доп. платежные реквизиты сортировка по полю <Банк>"));
    // The order stays while other organisations are shown.
    w.LocateOrganiz(QStringLiteral("БЕТА"));
    // Leaving and coming back loads the page anew, so the order has to be kept by the page and not
    // by the rows.
    w.LocateOrganiz(QStringLiteral("АЛЬФА"));
    EXPECT_EQ(click(""), QStringLiteral("Альфа-банк|Банк Б Доп. платежные реквизиты сортировка по полю <Банк>"));
}

// Closes the group editor unchanged, with changes dropped and with changes saved. The question
// comes only when something changed, and the window's tree shows what was stored.
TEST_P(OrganizCardWindowTest, TheGroupEditorAsksBeforeClosingOnChangesAndTheTreeFollowsItsSave)
{
    TfOrganiz w(*session);
    const struct {
        const char *name;
        bool change;
        QMessageBox::StandardButton answer;
        // The saved case stands last, because its group stays in the table and would spoil the
        // empty result expected by the others.
        const char *stored; // the groups afterwards
    } cases[] = {
        {"closed unchanged", false, QMessageBox::Yes, ""},
        {"changes dropped", true, QMessageBox::No, ""},
        {"changes saved", true, QMessageBox::Yes, "Опт"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        // Plays the user in the editor; its result is what the close left in the dialog.
        tvrx::SetModalRunner([&](QDialog &d) {
            auto *editor = qobject_cast<tvrx::TfEditGroups *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            title = d.windowTitle();
            if (c.change) {
                // Added, dropped by loading the groups again, and added once more. If the reload
                // kept unsaved groups, saving would store two of the same name.
                editor->groups().add(nullptr, QStringLiteral("Опт"));
                editor->LoadGroups(); // nothing saved yet: gone again
                editor->groups().add(nullptr, QStringLiteral("Опт"));
            }
            d.reject(); // "Закрыть"
            return d.result();
        });
        answers = {{QStringLiteral("Сохранить изменения перед выходом?"), c.answer}};
        told.clear();
        w.EditGroups();
        EXPECT_EQ(title, QStringLiteral("Редактирование групп"));
        // In the unchanged case the prepared answer Yes must go unused.
        EXPECT_EQ(told.contains(QStringLiteral("Сохранить изменения перед выходом?")), c.change);
        EXPECT_EQ(rowsOf("SELECT GR_DESCR FROM CRM_GROUPS"), QString::fromUtf8(c.stored));
        QStringList tree;
        // Walks the whole tree, subgroups too, so the group would be found at any level.
        for (QTreeWidgetItemIterator it(w.Groups()); *it; ++it)
            tree << (*it)->text(0);
        EXPECT_EQ(tree.contains(QStringLiteral("Опт")), QByteArray(c.stored) == "Опт");
    }
}

// The page of general information saves by itself when another organisation is loaded into it. The
// test also follows how the choice of a region narrows the towns and what happens to values the
// books do not know.
TEST_P(OrganizCardWindowTest, GeneralInformationIsSavedWhenAnotherOrganisationIsShown)
{
    // The region's description holds the number that a town carries in INT1: Север has 7, which
    // fits Мурманск and Архангельск but not Сочи with 2.
    db().exec("INSERT INTO CRM_SPR_REGION (RG_VALUE, RG_DESCR) VALUES ('Север', '7'), ('Буквы', 'А')");
    db().exec("INSERT INTO GOROD (SIGNIFIC, INT1) VALUES ('Мурманск', 7), ('Архангельск', 7), ('Сочи', 2)");
    // The initiator is chosen by its word and stored by its code, so КЛИЕНТ goes to the table as
    // 2.
    db().exec("INSERT INTO CRM_SPR_INITIATOR_ORG (IO_VALUE, IO_COD) VALUES ('МЫ', 1), ('КЛИЕНТ', 2)");
    TOrganizInfoPage page(*session);
    page.LoadFor(QStringLiteral("АЛЬФА"));
    // Loading an organisation without information makes no row; one appears with the first save.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PARTNER_INFO"), QStringLiteral("0"));
    const auto towns = [&] {
        QStringList out;
        auto *combo = qobject_cast<QComboBox *>(page.Control(QStringLiteral("PI_TOWN")));
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        // Sorted here, so the result does not depend on the order in which the list offers them.
        out.sort();
        return out.join(u' ');
    };
    // A region missing from the book, like Юг, or a blank one offers all towns. One in the book
    // whose description is no number offers none.
    const struct {
        const char *region, *towns;
    } regions[] = {{"Север", "Архангельск Мурманск"}, {"Юг", "Архангельск Мурманск Сочи"}, {"", "Архангельск Мурманск Сочи"},
                   {"Буквы", ""}};
    for (const auto &r : regions) {
        page.SetText(QStringLiteral("PI_REGION"), QString::fromUtf8(r.region));
        EXPECT_EQ(towns(), QString::fromUtf8(r.towns)) << r.region;
    }
    // Set again because the loop above ended on another region.
    page.SetText(QStringLiteral("PI_REGION"), QStringLiteral("Север"));
    page.SetText(QStringLiteral("PI_WWW"), QStringLiteral("alfa.example"));
    page.SetText(QStringLiteral("PI_LEVEL"), QStringLiteral("1"));
    page.SetText(QStringLiteral("PI_INITIATOR"), QStringLiteral("КЛИЕНТ"));
    page.SetText(QStringLiteral("PI_REG_DATE"), QStringLiteral("01.03.2026"));
    // Loading the next organisation is what saves the first; SaveChanges is not called here.
    page.LoadFor(QStringLiteral("БЕТА"));
    EXPECT_EQ(rowsOf("SELECT PI_PL_N_USER, PI_WWW, PI_LEVEL, PI_INITIATOR, PI_REGION FROM CRM_PARTNER_INFO"),
              QStringLiteral("АЛЬФА alfa.example 1 2 Север"));
    // The save also made the organisation's CRM row, which did not exist before.
    EXPECT_EQ(rowsOf("SELECT PL_N_USER FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'АЛЬФА'"), QStringLiteral("АЛЬФА"));
    // An initiator not in the book keeps the stored one; a bad level is refused and kept on screen.
    page.LoadFor(QStringLiteral("АЛЬФА"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(page.Control(QStringLiteral("PI_REG_DATE")))->text(), QStringLiteral("01.03.2026"));
    page.SetText(QStringLiteral("PI_INITIATOR"), QStringLiteral("СОСЕД"));
    // A word not found in the book is no reason to refuse the save: the rest is stored and the old
    // code 2 remains.
    EXPECT_TRUE(page.SaveChanges());
    EXPECT_EQ(rowsOf("SELECT PI_INITIATOR FROM CRM_PARTNER_INFO"), QStringLiteral("2"));
    page.SetText(QStringLiteral("PI_LEVEL"), QStringLiteral("высокая"));
    // A level must be a number. The refusal leaves the page modified and the word on screen, so
    // that the user can correct it.
    EXPECT_FALSE(page.SaveChanges());
    EXPECT_TRUE(page.Modified());
    // Puts back the stored values, here the level 1 of the first save.
    page.CancelChanges();
    EXPECT_EQ(qobject_cast<QLineEdit *>(page.Control(QStringLiteral("PI_LEVEL")))->text(), QStringLiteral("1"));
}

// The source and the sphere have two levels each, chosen together from a book. The picker is
// replaced by a function of the test, which records what it was asked for and gives prepared
// answers.
TEST_P(OrganizCardWindowTest, TheSourceAndTheSphereComeFromTheirTwoLevelBooks)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    QString group, subgroup;
    bool chosen = true;
    QStringList asked;
    // Fills both levels even when it then reports a cancel; the page has to go by the return value
    // and leave its fields alone.
    SetTwoLevelPicker([&](TCrmSession &, const QString &stem, QString &g, QString &sub, QWidget *) {
        asked << stem;
        g = group;
        sub = subgroup;
        return chosen;
    });
    TOrganizInfoPage page(*session);
    page.LoadFor(QStringLiteral("АЛЬФА"));
    // The four fields in one line, divided by slashes, so that a change to the wrong pair shows at
    // once.
    const auto shown = [&] {
        QStringList out;
        for (const char *c : {"PI_SOURCE_INFO", "PI_SOURCE_INFO2", "PI_SPHERE", "PI_SPHERE2"})
            out << qobject_cast<QLineEdit *>(page.Control(QLatin1String(c)))->text();
        return out.join(u'/');
    };
    // The cases build on each other: the sphere chosen in the second is still there in the last,
    // which changes the source alone.
    const struct {
        const char *what;
        bool source;
        const char *group, *subgroup;
        bool chosen;
        const char *shown;
    } cases[] = {
        {"a source", true, "Выставка", "Мебель-2026", true, "Выставка/Мебель-2026//"},
        {"a sphere without subgroups", false, "Торговля", "", true, "Выставка/Мебель-2026/Торговля/"},
        {"cancelled: both stay", true, "Реклама", "Радио", false, "Выставка/Мебель-2026/Торговля/"},
        {"another source replaces both levels", true, "Реклама", "", true, "Реклама//Торговля/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        group = QString::fromUtf8(c.group);
        subgroup = QString::fromUtf8(c.subgroup);
        chosen = c.chosen;
        // True asks for the source and false for the sphere, as the stems recorded below show.
        page.ChooseFromBook(c.source);
        EXPECT_EQ(shown(), QString::fromUtf8(c.shown));
    }
    // The cancelled choice is in the list too: the picker was asked, but its answer was not used.
    EXPECT_EQ(asked.join(u' '), QStringLiteral("SOURCE_INFO SPHERE SOURCE_INFO SOURCE_INFO"));
    EXPECT_TRUE(page.Modified());
    ASSERT_TRUE(page.SaveChanges());
    // The empty second levels show as the double blank inside and the blank at the end. Реклама
    // came without a subgroup, so Мебель-2026 of the earlier source must be gone.
    EXPECT_EQ(rowsOf("SELECT PI_SOURCE_INFO, PI_SOURCE_INFO2, PI_SPHERE, PI_SPHERE2 FROM CRM_PARTNER_INFO WHERE PI_PL_N_USER = 'АЛЬФА'"),
              QStringLiteral("Реклама  Торговля "));
    // A login that may not edit the organisation is not offered the books.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 3 AND USC_US_ID = :u", {{"u", sellerId()}});
    // The right was taken away in the table; the new session starts without it.
    openSession("CRM_card4", true);
    TOrganizInfoPage readOnly(*session);
    readOnly.LoadFor(QStringLiteral("АЛЬФА"));
    EXPECT_FALSE(readOnly.findChild<QPushButton *>(QStringLiteral("bSourceInfo"))->isEnabled());
    asked.clear();
    // Called past the disabled button: the page checks the right itself and does not open the
    // book.
    readOnly.ChooseFromBook(false);
    EXPECT_TRUE(asked.isEmpty());
    // The picker refers to local variables of this test and must be taken out before they go.
    SetTwoLevelPicker({});
}

// With the option on, the captions of the window, the card, the details dialog and the compact
// card take the titles given to the register's columns. The set of captions is compared before and
// after switching, and in windows opened later.
TEST_P(OrganizCardWindowTest, WithTheOptionTheCaptionsFollowTheRegistersLabels)
{
    // The register's layout as the column chooser keeps it; an entry past a blank field name is not read.
    mrl::IniFile columns(tvrx::GridColumnsPath(session->Store()));
    // PI_WWW has an empty title, so its designed caption stays. The blank field name ends the
    // list, and the title for PI_LEVEL after it must not turn up.
    const char *entries[][2] = {{"PI_REG_DATE", "Регистрация"}, {"NAME_USER", "Наименование"}, {"KREDIT", "Лимит"},
                                {"PI_WWW", ""}, {"", ""}, {"PI_LEVEL", "Не читается"}};
    // An entry is a pair of numbered keys, the field under QPf and its title under QPd.
    for (int i = 0; i < int(std::size(entries)); ++i) {
        columns.writeString("qPartner", QStringLiteral("QPf%1").arg(i), QString::fromUtf8(entries[i][0]));
        columns.writeString("qPartner", QStringLiteral("QPd%1").arg(i), QString::fromUtf8(entries[i][1]));
    }
    QString payers;
    tvrx::SetModalRunner([&](QDialog &d) {
        // Notes two captions of the dialog and rejects it, so no payment details are written.
        if (auto *dialog = qobject_cast<TOrgPlat *>(&d))
            payers = dialog->Caption(QStringLiteral("NAMEP_USER")) + u'/' + dialog->Caption(QStringLiteral("KNTRS_USER"));
        return int(QDialog::Rejected);
    });
    // Gathers the captions into one line. The card and the details page are built anew at each
    // call and so take the option as it is then, while the general page and the compact card
    // belong to the window.
    const auto captions = [&](TfOrganiz &w) {
        auto *info = qobject_cast<TOrganizInfoPage *>(w.Page(TOrganizPageNo::General));
        TfOrganizEdit card(*session, false);
        TOrganizPayersPage page(*session);
        page.LoadFor(QStringLiteral("АЛЬФА"));
        // Opens the dialog whose captions the runner puts into payers, so it must come before the
        // line is put together.
        page.AddRow();
        const TOrganizCompactCard *brief = w.CompactCard();
        return QStringList{info->Caption(QStringLiteral("PI_REG_DATE")), info->Caption(QStringLiteral("PI_WWW")),
                           info->Caption(QStringLiteral("PI_LEVEL")), card.Caption(QStringLiteral("NAME_USER")),
                           card.Caption(QStringLiteral("TEL1_USER")), card.CreditCheck()->text(), payers,
                           brief->Caption(QStringLiteral("NAME_USER")) + u'/' + brief->Caption(QStringLiteral("KREDIT")) + u'/'
                               + brief->Caption(QStringLiteral("TEL1_USER"))}
            .join(u'|');
    };
    const QString designed = QStringLiteral("Дата регистрации|WWW|Важность|Полное имя|Телефоны|Проверять кредит при отпуске товара|"
                                            "Имя для плат.документов/Контрольная дата|Имя/Макс.кредит, руб./Тел.");
    // TEL1_USER is not in the layout above, yet it changes as well: it takes the title the
    // register gives the column itself. In the check box the word for the credit is replaced
    // inside the sentence.
    const QString assigned = QStringLiteral("Регистрация|WWW|Важность|Наименование|Телефон 1|Проверять Лимит при отпуске товара|"
                                            "Имя организации для платежей/Контрольная дата|Наименование/Лимит/Телефон 1");
    {
        TfOrganiz w(*session);
        EXPECT_EQ(captions(w), designed);
        w.SetOption(QStringLiteral("nAssignLabel"), true);
        EXPECT_EQ(captions(w), assigned);
        // Switched off, the window keeps them; its next opening has the designed ones again.
        w.SetOption(QStringLiteral("nAssignLabel"), false);
        // Only the beginning is compared, the caption that belongs to the window.
        EXPECT_TRUE(captions(w).startsWith(QStringLiteral("Регистрация|")));
    }
    {
        TfOrganiz w(*session);
        EXPECT_EQ(captions(w), designed);
        // Left on at the end of this window, for the next one to read as it opens.
        w.SetOption(QStringLiteral("nAssignLabel"), true);
    }
    TfOrganiz reopened(*session);
    EXPECT_EQ(captions(reopened), assigned) << "on at the opening";
}

// The compact card stands in for the detail pages, and the two exclude each other. The test goes
// through the button and the option in both directions, and compares the card's texts for three
// organisations and after a change made elsewhere.
TEST_P(OrganizCardWindowTest, TheCompactCardShowsTheCurrentRowWhileTheDetailPagesAreHidden)
{
    // The type Л belongs to no page here, so the card has no type text for ГАММА.
    mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                           {{"@OLD_N_USER", QString()}, {"@N_USER", QStringLiteral("ГАММА")}, {"@NAME_USER", QStringLiteral("Гамма")},
                            {"@MY_ORGANIZ", QStringLiteral("Л")}});
    db().exec("UPDATE _PARTNER SET TEL1_USER = '111', TEL2_USER = '222', KREDIT = 5000, PST_B_USER = '7701', "
              "INFORM_PAR = :i WHERE N_USER = :c",
              {{"i", QStringLiteral("Оптовик\nс 2020 года")}, {"c", QStringLiteral("АЛЬФА")}});
    const QString refusal = QStringLiteral("Для подробного просмотра необходимо снять галочку\n\rНастройка -> Показывать всю информацию  по организации.");
    {
        TfOrganiz w(*session);
        auto *detail = w.findChild<QAction *>(QStringLiteral("bDetail"));
        ASSERT_NE(detail, nullptr);
        // The detail pages are shown at first, so the button has to refuse.
        ASSERT_TRUE(w.ShowAll());
        detail->trigger();
        EXPECT_EQ(told, QStringList{refusal});
        // The click had already pressed the button, which must come up again for it to agree with
        // the hidden card.
        EXPECT_FALSE(detail->isChecked()) << "the button is released";
        // Asks whether the card would be seen if the window were; the window itself is not shown
        // in the test, so a plain isVisible would be false in any case.
        EXPECT_FALSE(w.CompactCard()->isVisibleTo(&w));
        // Done through the menu item, as the message tells the user to.
        w.findChild<QAction *>(QStringLiteral("nShowAll"))->setChecked(false);
        EXPECT_FALSE(w.Pages()->isVisibleTo(&w));
        detail->trigger();
        ASSERT_TRUE(w.CompactCard()->isVisibleTo(&w));
        EXPECT_TRUE(detail->isChecked());
        const auto card = [&] {
            const TOrganizCompactCard *c = w.CompactCard();
            // Two telephones are joined by a comma under the first one's name. With the second
            // alone, as for ГАММА later, there is no comma.
            return QStringList{c->Text(QStringLiteral("N_USER")), c->Text(QStringLiteral("NAME_USER")), c->Text(QStringLiteral("TEL1_USER")),
                               c->Text(QStringLiteral("PST_B_USER")), c->TypeText(), c->CreditText(), c->Information()}
                .join(u'|');
        };
        // АЛЬФА has a limit of 5000 and is checked, the other two have none. The line break inside
        // the information must survive.
        const struct {
            const char *code;
            const char *card;
        } cases[] = {
            {"АЛЬФА", "АЛЬФА|Альфа|111, 222|7701|Покупатель|Проверять кредит при отпуске|Оптовик\nс 2020 года"},
            {"БЕТА", "БЕТА|Бета|||Партнер|Не проверять кредит при отпуске|"},
            {"ГАММА", "ГАММА|Гамма||||Не проверять кредит при отпуске|"},
        };
        for (const auto &c : cases) {
            w.LocateOrganiz(QString::fromUtf8(c.code));
            EXPECT_EQ(card(), QString::fromUtf8(c.card)) << c.code;
        }
        // The row changed elsewhere: the rebuild shows it.
        db().exec("UPDATE _PARTNER SET KREDIT = 100, TEL2_USER = '333' WHERE N_USER = :c", {{"c", QStringLiteral("ГАММА")}});
        // The rebuild reads the rows anew and stays on ГАММА, so the card shows its new telephone
        // and limit without another search.
        w.RebuildRegister();
        EXPECT_EQ(card(), QStringLiteral("ГАММА|Гамма|333|||Проверять кредит при отпуске|"));
        detail->trigger();
        EXPECT_FALSE(w.CompactCard()->isVisibleTo(&w));
        // Opened once more, so that the switch to the pages below finds a card to hide.
        detail->trigger();
        w.SetShowAll(true);
        EXPECT_FALSE(w.CompactCard()->isVisibleTo(&w)) << "the pages take the card's place";
        EXPECT_FALSE(detail->isChecked());
        EXPECT_TRUE(w.Pages()->isVisibleTo(&w));
        // Left off for the window opened next, which reads the option.
        w.SetShowAll(false);
    }
    TfOrganiz reopened(*session);
    EXPECT_FALSE(reopened.ShowAll());
    EXPECT_FALSE(reopened.Pages()->isVisibleTo(&reopened));
    // The option is remembered but the button is not: the new window shows neither the pages nor
    // the card until it is pressed.
    EXPECT_FALSE(reopened.CompactCard()->isVisibleTo(&reopened));
}

// Debts are shown with two decimals: 1500.5 as 1500.50, and a zero as 0.00 and not blank.
TEST_P(OrganizCardWindowTest, TheOpeningDebtsShowTwoDecimals)
{
    db().exec("UPDATE _PARTNER SET DOLG = 1500.5, DOLGVALUT = 0 WHERE N_USER = :c", {{"c", QStringLiteral("АЛЬФА")}});
    TfOrganiz w(*session);
    ASSERT_TRUE(w.Partners().locate(QStringLiteral("N_USER"), QStringLiteral("АЛЬФА")));
    EXPECT_EQ(w.Partners().fieldByName(QStringLiteral("DOLG")).displayText(), "1500.50");
    EXPECT_EQ(w.Partners().fieldByName(QStringLiteral("DOLGVALUT")).displayText(), "0.00");
    // A rebuild keeps them so.
    w.RebuildRegister();
    // Found again after the rebuild, so that the text read belongs to the same organisation.
    ASSERT_TRUE(w.Partners().locate(QStringLiteral("N_USER"), QStringLiteral("АЛЬФА")));
    EXPECT_EQ(w.Partners().fieldByName(QStringLiteral("DOLG")).displayText(), "1500.50");
}

// The column chooser changes the register: one column added, one removed, one renamed. The choice
// must hold through other tabs, groups and sorts, reach the search menu and the captions, and be
// there in the next window.
TEST_P(OrganizCardWindowTest, ChosenColumnsSurviveTheRebuildsAndTheCaptionsFollowThem)
{
    // Lets the grids' columns be kept, which the reopened window further down relies on.
    session->Settings().SetSaveDBGridColumn(true);
    const auto shownLabels = [](TfOrganiz &w) {
        QStringList labels;
        for (int c = 0; c < w.Grid()->model()->columnCount(); ++c)
            labels << w.Grid()->fieldAt(c)->displayLabel();
        return labels;
    };
    // The menu is filled as it is about to open, so the signal is sent by hand before its items
    // are read.
    const auto findItems = [](TfOrganiz &w) {
        auto *find = w.findChild<QMenu *>(QStringLiteral("pmFind"));
        emit find->aboutToShow();
        QStringList items;
        for (QAction *a : find->actions())
            items << a->text();
        return items;
    };
    tvrx::SetModalRunner([](QDialog &d) {
        auto *chooser = qobject_cast<mrl::ui::TDualListDlg *>(&d);
        if (!chooser)
            return int(QDialog::Rejected);
        mrl::ui::TDualListState &s = chooser->State();
        // Finds a column by its caption, since its place in either list is not fixed.
        const auto row = [](const QList<mrl::ui::TDualListItem> &items, const char *caption) {
            for (int i = 0; i < items.size(); ++i)
                if (items[i].caption == QString::fromUtf8(caption))
                    return i;
            return -1;
        };
        // The left list holds the columns not shown and the right one those shown: ИНН goes over
        // to the right and Телефон 2 back to the left.
        s.Include({row(s.Left(), "ИНН")});
        s.Exclude({row(s.Right(), "Телефон 2")});
        // The place is looked up after the two moves, because they shift the right list.
        s.SetCaption(true, row(s.Right(), "Имя орг."), QStringLiteral("Наименование"));
        chooser->accept();
        return chooser->result();
    });
    {
        TfOrganiz w(*session);
        EXPECT_TRUE(shownLabels(w).contains(QStringLiteral("Телефон 2")));
        w.SetOption(QStringLiteral("nAssignLabel"), true);
        // The chooser's item is looked for after this signal, when the menu has been made up.
        emit w.findChild<QMenu *>(QStringLiteral("pmColumns"))->aboutToShow();
        w.findChild<QAction *>(QStringLiteral("ChooseColumns"))->trigger();
        const QStringList chosen = shownLabels(w);
        EXPECT_TRUE(chosen.contains(QStringLiteral("ИНН")));
        EXPECT_FALSE(chosen.contains(QStringLiteral("Телефон 2")));
        // The renamed column is still the second one: a new title does not move it.
        EXPECT_EQ(chosen.value(1), QStringLiteral("Наименование"));
        // The caption follows at once, since the option was switched on before the choice.
        EXPECT_EQ(w.CompactCard()->Caption(QStringLiteral("NAME_USER")), QStringLiteral("Наименование"));
        EXPECT_TRUE(findItems(w).contains(QStringLiteral("< ИНН >")));
        EXPECT_FALSE(findItems(w).contains(QStringLiteral("< Телефон 2 >")));
        // A tab, a group and a sort reopen the register on the same columns.
        w.SetTab(4);
        // The tab, the group and the sort are changed one after another; the labels are compared
        // at the end with those noted right after the choice.
        w.SelectGroup(kWithoutGroups);
        w.SortByField(QStringLiteral("PST_B_USER"));
        EXPECT_EQ(shownLabels(w), chosen);
        // The status names the column by its title, although the sort was asked for by field name.
        EXPECT_EQ(w.StatusPanel(1)->text(), QStringLiteral("Cорт. по возрастанию поле <ИНН>"));
    }
    // Kept in the layouts file: the next window has them, its captions too.
    tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), true);
    TfOrganiz reopened(*session);
    EXPECT_TRUE(shownLabels(reopened).contains(QStringLiteral("ИНН")));
    EXPECT_FALSE(shownLabels(reopened).contains(QStringLiteral("Телефон 2")));
    EXPECT_EQ(reopened.CompactCard()->Caption(QStringLiteral("NAME_USER")), QStringLiteral("Наименование"));
    // A page's grid has its own chooser; its choice stays while other organisations are shown.
    auto *columns = reopened.findChild<QMenu *>(QStringLiteral("pmColumns"));
    emit columns->aboutToShow();
    QAction *machinery = nullptr;
    // The page's chooser is found by its text, which the menu forms from the name of the page.
    for (QAction *a : columns->actions())
        if (a->text() == QStringLiteral("Техника ..."))
            machinery = a;
    ASSERT_NE(machinery, nullptr);
    // A second runner for the page's grid: it takes away one column and leaves the rest.
    tvrx::SetModalRunner([](QDialog &d) {
        auto *chooser = qobject_cast<mrl::ui::TDualListDlg *>(&d);
        if (!chooser)
            return int(QDialog::Rejected);
        mrl::ui::TDualListState &s = chooser->State();
        for (int i = 0; i < s.Right().size(); ++i)
            if (s.Right()[i].caption == QStringLiteral("Пробег"))
                s.Exclude({i});
        chooser->accept();
        return chooser->result();
    });
    ASSERT_TRUE(reopened.ShowPage(TOrganizPageNo::Machinery));
    machinery->trigger();
    // Loads the page for another organisation, which must not bring the removed column back.
    reopened.LocateOrganiz(QStringLiteral("БЕТА"));
    const auto *page = qobject_cast<TOrganizGridPage *>(reopened.Page(TOrganizPageNo::Machinery));
    ASSERT_EQ(page->Code(), QStringLiteral("БЕТА"));
    QStringList shown;
    for (int c = 0; c < page->Grid()->model()->columnCount(); ++c)
        shown << page->Grid()->fieldAt(c)->displayLabel();
    // A column that was not touched is checked as well, so an empty grid would not pass.
    EXPECT_TRUE(shown.contains(QStringLiteral("ID техники")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Пробег")));
}

// The toolbar's look and the tax number check are switched in the window's menu. The first is kept
// by the window for its next opening; the second is the session's setting, which the cards read.
TEST_P(OrganizCardWindowTest, TheToolbarStyleAndTheInnCheckAreTheMenusOwn)
{
    ASSERT_TRUE(session->Settings().GetInnUnic());
    {
        TfOrganiz w(*session);
        auto *toolbar = w.findChild<QToolBar *>(QStringLiteral("tb1"));
        EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << "text and picture at first";
        w.findChild<QAction *>(QStringLiteral("CheckMenuItem1"))->trigger();
        // The first item means text alone and the second pictures alone; with neither ticked the
        // toolbar has both.
        EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextOnly);
        w.findChild<QAction *>(QStringLiteral("CheckMenuItem2"))->trigger();
        // Choosing the second item released the first, so the two cannot be ticked together.
        EXPECT_FALSE(w.findChild<QAction *>(QStringLiteral("CheckMenuItem1"))->isChecked());
        auto *inn = w.findChild<QAction *>(QStringLiteral("InnUnic"));
        EXPECT_TRUE(inn->isChecked());
        inn->trigger();
        // Read from the session while the window is still open: the change does not wait for it to
        // close.
        EXPECT_FALSE(session->Settings().GetInnUnic()) << "the cards' check follows at once";
        // Read by the contract windows while this one is open.
        w.findChild<QAction *>(QStringLiteral("nInsertDogovorGenNumber"))->trigger();
        EXPECT_TRUE(tvrx::TIniStorage(session->Store(), QStringLiteral("TfOrganiz")).ReadBool(QStringLiteral("nInsertDogovorGenNumber"), false));
    }
    TfOrganiz reopened(*session);
    // The second item was the last choice, so the new window opens with pictures only and with
    // that item ticked.
    EXPECT_EQ(reopened.findChild<QToolBar *>(QStringLiteral("tb1"))->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(reopened.findChild<QAction *>(QStringLiteral("CheckMenuItem2"))->isChecked());
    EXPECT_FALSE(reopened.findChild<QAction *>(QStringLiteral("InnUnic"))->isChecked());
    EXPECT_TRUE(reopened.Option(QStringLiteral("nInsertDogovorGenNumber")));
}

// One option depends on another: the copy can be on only while the follow-up is on, and switching
// the follow-up off takes the copy with it.
TEST_P(OrganizCardWindowTest, TheDescriptionIsCopiedOnlyWhileTheFollowUpOfAMoveIsMade)
{
    TfOrganiz w(*session);
    auto *followUp = w.findChild<QAction *>(QStringLiteral("nInsertContactAfterHistory"));
    auto *copy = w.findChild<QAction *>(QStringLiteral("nCopyFieldCN_Descr"));
    ASSERT_TRUE(followUp && copy);
    // The cases run on one window in this order, each starting from the state the one before left.
    const struct {
        const char *name;
        QAction *item;
        bool on;
        bool followUp, copy; // both afterwards
    } cases[] = {
        {"the copy without the follow-up stays off", copy, true, false, false},
        {"the follow-up on", followUp, true, true, false},
        {"the copy on", copy, true, true, true},
        {"the follow-up off takes the copy along", followUp, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A click turns the item over, so it is triggered only when it does not yet stand as
        // wanted.
        if (c.item->isChecked() != c.on)
            c.item->trigger();
        EXPECT_EQ(w.Option(QStringLiteral("nInsertContactAfterHistory")), c.followUp);
        EXPECT_EQ(w.Option(QStringLiteral("nCopyFieldCN_Descr")), c.copy);
        // The stored option and the tick in the menu are compared separately; a refused click must
        // leave no tick behind.
        EXPECT_EQ(followUp->isChecked(), c.followUp);
        EXPECT_EQ(copy->isChecked(), c.copy);
        // Stored for the pages and the registers that read them.
        EXPECT_EQ(tvrx::TIniStorage(session->Store(), QStringLiteral("TfOrganiz")).ReadBool(QStringLiteral("nCopyFieldCN_Descr"), true), c.copy);
    }
}

// Finds organisations by typing into the quick search, through the grid's context menu and by a
// contract number. The last may leave the current filters to show what it found.
TEST_P(OrganizCardWindowTest, SearchesFindTheOrganisationByAColumnOrByItsContract)
{
    mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE",
                           {{"@OLD_N_USER", QString()}, {"@N_USER", QStringLiteral("СВОЯ")}, {"@NAME_USER", QStringLiteral("Своя фирма")},
                            {"@MY_ORGANIZ", QStringLiteral("Я")}});
    // Two contracts with neighbouring numbers and different organisations, so that a search for 17
    // has one right answer.
    srv::AddCrmContract(db(), {.org = QStringLiteral("БЕТА"), .number = 17, .date = QDate(2026, 3, 2)});
    srv::AddCrmContract(db(), {.org = QStringLiteral("СВОЯ"), .number = 18, .date = QDate(2026, 3, 3)});
    TfOrganiz w(*session);
    const auto code = [&] { return w.Partners().fieldByName(QStringLiteral("N_USER")).asString(); };
    // The quick search by the beginning of a shown column, whatever the case.
    auto *field = w.findChild<QComboBox *>(QStringLiteral("cbSearchField"));
    auto *text = w.findChild<QLineEdit *>(QStringLiteral("edSearch"));
    // Chosen by its title: the search goes through the column selected here and no other.
    field->setCurrentIndex(field->findText(QStringLiteral("Имя орг.")));
    // The searches follow each other on one window: when "Омега" is not found the cursor stays on
    // СВОЯ, and an empty text clears the answer without moving.
    const struct {
        const char *typed;
        const char *code;
        const char *answer;
    } typed[] = {{"бе", "БЕТА", "Найдено"}, {"своя ф", "СВОЯ", "Найдено"}, {"Омега", "СВОЯ", "Не найдено"}, {"", "СВОЯ", ""}};
    for (const auto &t : typed) {
        text->setText(QString::fromUtf8(t.typed));
        EXPECT_EQ(code(), QString::fromUtf8(t.code)) << t.typed;
        EXPECT_EQ(w.QuickSearchAnswer(), QString::fromUtf8(t.answer)) << t.typed;
    }
    // The context menu on the selected column: its search and its sort, turned by a second choice.
    const auto menuItem = [&](const QString &caption) {
        // The caller owns the menu the grid builds, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(w.Grid()->buildContextMenu());
        for (QAction *a : menu->actions())
            if (a->text().startsWith(caption)) {
                // Put together before the trigger, because the trigger changes the tick that is to
                // be reported.
                const QString state = a->text() + (a->isEnabled() ? "" : " (недоступно)") + (a->isChecked() ? " (отмечено)" : "");
                a->trigger();
                return state;
            }
        return QString();
    };
    w.Grid()->setSelectedField(&w.Partners().fieldByName(QStringLiteral("NAME_USER")));
    EXPECT_EQ(menuItem(QStringLiteral("Упорядочить")), QStringLiteral("Упорядочить по полю"));
    EXPECT_EQ(w.StatusPanel(1)->text(), QStringLiteral("Cорт. по возрастанию поле <Имя орг.>"));
    // Selected again, since the sort has reopened the register. The item is now ticked, and
    // choosing it a second time turns the order round.
    w.Grid()->setSelectedField(&w.Partners().fieldByName(QStringLiteral("NAME_USER")));
    EXPECT_EQ(menuItem(QStringLiteral("Упорядочить")), QStringLiteral("Упорядочить по полю (отмечено)"));
    EXPECT_EQ(w.StatusPanel(1)->text(), QStringLiteral("Cорт. по убыванию поле <Имя орг.>"));
    bool searched = false;
    tvrx::SetModalRunner([&](QDialog &d) {
        // Notes only whether the search dialog came up; rejecting it leaves the cursor where it
        // was.
        searched = qobject_cast<tvrx::TfFind *>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    w.Grid()->setSelectedField(&w.Partners().fieldByName(QStringLiteral("TEL1_USER")));
    EXPECT_EQ(menuItem(QStringLiteral("Найти")), QStringLiteral("Найти в поле 'Телефон 1'"));
    EXPECT_TRUE(searched);
    // By a contract's number (Ctrl+N), found in a filter that hides its organisation.
    w.SetTab(4);
    // The buyers' tab holds АЛЬФА and hides БЕТА, the organisation the contract belongs to.
    ASSERT_EQ(code(), QStringLiteral("АЛЬФА"));
    searched = false;
    tvrx::SetModalRunner([&](QDialog &d) {
        auto *find = qobject_cast<tvrx::TfFind *>(&d);
        if (!find)
            return int(QDialog::Rejected);
        searched = true;
        // Plays the user in the dialog: types the contract's number and searches.
        find->eSearch->setText(QStringLiteral("17"));
        find->Find(false);
        return int(QDialog::Accepted);
    });
    w.FindByContract(QStringLiteral("DG_NUMBER"));
    EXPECT_TRUE(searched);
    EXPECT_EQ(code(), QStringLiteral("БЕТА"));
    // БЕТА is a partner and could not be shown on the buyers' tab, so the window goes back to the
    // first one.
    EXPECT_EQ(w.Tabs()->currentIndex(), 0) << "the filters give way to the organisation found";
    // "Установить организацию как текущую" only on the tab "Мои".
    auto *current = w.findChild<QAction *>(QStringLiteral("SetCurrentOrganiz"));
    EXPECT_FALSE(current->isEnabled());
    // The tab of own organisations, which holds СВОЯ alone.
    w.SetTab(5);
    ASSERT_EQ(code(), QStringLiteral("СВОЯ"));
    EXPECT_TRUE(current->isEnabled());
    current->trigger();
    // The organisation is remembered by its code, in a section shared beyond this window.
    EXPECT_EQ(tvrx::TIniStorage(session->Store(), QStringLiteral("Common")).ReadString(QStringLiteral("CurOrgName"), QString()),
              QStringLiteral("СВОЯ"));
    w.SetTab(1);
    EXPECT_FALSE(current->isEnabled());
}

// Calls the procedures directly, past the windows and their checks, to see that the server itself
// refuses by the rights of the login. Rights are changed between the calls and take effect without
// a new login.
TEST_P(OrganizCardWindowTest, TheServerDecidesByTheLoginsOwnItems)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // The seller holds 2, 3, 18 and 19, not 4 nor 17; the chief holds every item.
    const auto grant = [&](int item, bool on) {
        // Gives or takes one item of the seller. It goes through the test's own connection, not
        // the seller's, on which the procedures are called.
        db().exec(on ? "INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)"
                     : "DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = :i AND USC_US_ID = :u",
                  {{"i", item}, {"u", sellerId()}});
    };
    const auto curator = [&] {
        // Makes the seller the curator of БЕТА, so that the cases after it can do without items 3
        // and 4.
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('БЕТА')");
        db().exec("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER, MN_KURATOR) VALUES (:u, 'БЕТА', :k)", {{"u", sellerId()}, {"k", true}});
    };
    // The connection of the session, so the server sees the seller as the caller.
    mrl::db::Database seller = session->Db();
    // Turns a refusal into its text and success into an empty string, so that both can stand in
    // the table.
    const auto call = [&](const char *procedure, const mrl::db::Params &p) -> QString {
        try {
            mrl::db::callProcedure(seller, QString::fromLatin1(procedure), p);
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    };
    // The parameter sets are named once and used by several cases, which then differ in the
    // seller's rights alone.
    const mrl::db::Params rename{{"@pOldN_USER", "АЛЬФА"}, {"@pNewN_USER", "АЛЬФА2"}, {"@pRepointDocs", false}};
    const mrl::db::Params remove{{"@pN_USER", "БЕТА"}, {"@pHardDelete", 1}};
    const mrl::db::Params edit{{"@OLD_N_USER", "БЕТА"}, {"@N_USER", "БЕТА"}, {"@TEL1_USER", "1"}, {"@CRM_AUDIT", true}};
    const mrl::db::Params add{{"@OLD_N_USER", ""}, {"@N_USER", "НОВАЯ"}, {"@CRM_AUDIT", true}};
    // The same saves as another program sends them, without the audit flag.
    const mrl::db::Params plainEdit{{"@OLD_N_USER", "БЕТА"}, {"@N_USER", "БЕТА"}, {"@TEL1_USER", "2"}};
    const mrl::db::Params plainAdd{{"@OLD_N_USER", ""}, {"@N_USER", "НОВАЯ"}, {"@MY_ORGANIZ", "Н"}};
    // The type Х is none of the standard ones, so this stands for a page of the user's own. A
    // contact type is given, to keep item 19 out of the case.
    const mrl::db::Params extraPage{{"@OLD_N_USER", ""}, {"@N_USER", "ДОП"}, {"@MY_ORGANIZ", "Х"}, {"@CP_2", "Звонок"}};
    // A single blank must count as no contact type.
    const mrl::db::Params noContactType{{"@OLD_N_USER", ""}, {"@N_USER", "БЕЗТИПА"}, {"@MY_ORGANIZ", "Х"}, {"@CP_2", " "}};
    const mrl::db::Params typed{{"@OLD_N_USER", "БЕТА"}, {"@N_USER", "БЕТА"}, {"@CP_2", "Звонок"}};
    // The order matters: a right taken in one case is still missing in the next. Item 18 is off
    // for the extra page, item 19 off until the type has been filled in, and item 3 off from then
    // to the end.
    const struct {
        const char *what;
        std::function<void()> setup;
        const char *procedure;
        mrl::db::Params params;
        const char *refusal; // empty: done
    } cases[] = {
        {"a rename without item 17", {}, "CRM_UPDATE_PARTNER_N_USER", rename, "Вам запрещено изменение краткого имени организации."},
        {"a delete without item 4", {}, "CRM_DELETE_PARTNER", remove, "Вам запрещено удаление организации."},
        {"a partner left on its standard page without item 18", [&] { grant(18, false); }, "MRL_PARTNER_SAVE", plainEdit,
         "Вам запрещено сохранение организации на стандартную закладку."},
        {"a new one on an extra page needs no item 18", {}, "MRL_PARTNER_SAVE", extraPage, ""},
        {"a blank contact type without item 19", [&] { grant(19, false); }, "MRL_PARTNER_SAVE", noContactType,
         "Вам запрещено сохранение организации без типа контактов"},
        {"an edit that leaves the stored type blank", [&] { grant(18, true); }, "MRL_PARTNER_SAVE", plainEdit,
         "Вам запрещено сохранение организации без типа контактов"},
        {"an edit that fills it in", {}, "MRL_PARTNER_SAVE", typed, ""},
        {"an edit without item 3", [&] { grant(19, true); grant(3, false); }, "MRL_PARTNER_SAVE", edit,
         "Вам запрещено редактирование организации."},
        {"and without the audit flag", {}, "MRL_PARTNER_SAVE", plainEdit, "Вам запрещено редактирование организации."},
        {"a new one without item 2", [&] { grant(2, false); }, "MRL_PARTNER_SAVE", add, "Вам запрещено добавление организации."},
        {"and without the audit flag", {}, "MRL_PARTNER_SAVE", plainAdd, "Вам запрещено добавление организации."},
        {"the curator edits without item 3", curator, "MRL_PARTNER_SAVE", edit, ""},
        {"and without the audit flag", {}, "MRL_PARTNER_SAVE", plainEdit, ""},
        {"and deletes without item 4", {}, "CRM_DELETE_PARTNER", remove, ""},
        {"a rename with item 17", [&] { grant(17, true); }, "CRM_UPDATE_PARTNER_N_USER", rename, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setup)
            c.setup();
        // A refused call may leave nothing half done, so the rows are compared with those before
        // it.
        const QString before = rowsOf("SELECT N_USER, TEL1_USER, CP_2 FROM _PARTNER ORDER BY N_USER");
        const QString refusal = call(c.procedure, c.params);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        if (!refusal.isEmpty()) {
            EXPECT_EQ(rowsOf("SELECT N_USER, TEL1_USER, CP_2 FROM _PARTNER ORDER BY N_USER"), before);
        }
    }
    // What is left: АЛЬФА under its new code and ДОП. БЕТА was deleted by its curator, and the
    // refused НОВАЯ and БЕЗТИПА are not there.
    EXPECT_EQ(rowsOf("SELECT N_USER FROM _PARTNER ORDER BY N_USER"), QStringLiteral("АЛЬФА2 | ДОП"));
}

// The CRM rights bind active CRM users. A login unknown to CRM, or one switched off there, saves a
// standard type without a contact type and is not refused.
TEST_P(OrganizCardWindowTest, LoginsThatAreNoCrmUsersSaveAsTheirProgramsAllow)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // A warehouse clerk never entered in CRM, and the seller once its CRM user is switched off.
    const QString clerk = addLogin(QStringLiteral("clerk"), QStringLiteral("pw-clerk"));
    const struct {
        const char *what;
        // A function, not a ready connection, so that the seller is switched off only when his
        // case is reached and not while the table is built.
        std::function<mrl::db::Database()> connect;
    } logins[] = {
        {"a login that is no CRM user", [&] { return connectAs(clerk, QStringLiteral("pw-clerk")); }},
        {"a CRM user switched off",
         [&] {
             // The connection was open before the switch, and the saves below go through it all
             // the same.
             db().exec("UPDATE CRM_USERS SET US_ACTIVE = :a WHERE US_ID = :u", {{"a", false}, {"u", sellerId()}});
             return session->Db();
         }},
    };
    int n = 0;
    for (const auto &l : logins) {
        SCOPED_TRACE(l.what);
        mrl::db::Database other = l.connect();
        const QString code = QStringLiteral("СКЛАД%1").arg(++n);
        // As stockmini and tvrx_cs save: a standard type, no contact type, no CRM parameters.
        EXPECT_NO_THROW(mrl::db::callProcedure(other, "MRL_PARTNER_SAVE",
                                               {{"@OLD_N_USER", QString()}, {"@N_USER", code}, {"@MY_ORGANIZ", "К"}}));
        // Only the telephone is sent with the code; the type given at the first save is not
        // repeated.
        EXPECT_NO_THROW(mrl::db::callProcedure(other, "MRL_PARTNER_SAVE",
                                               {{"@OLD_N_USER", code}, {"@N_USER", code}, {"@TEL1_USER", "5"}}));
        EXPECT_EQ(rowsOf("SELECT TEL1_USER FROM _PARTNER WHERE N_USER = :c", {{"c", code}}), QStringLiteral("5"));
    }
}

// Sets up two pages in the configuration dialog, cancels a second visit, and looks for the pages
// as tabs of the window.
TEST_P(OrganizCardWindowTest, TheUsersOwnPagesAreEditedInTheDialogAndBecomeTabs)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // Its type Л is no standard one, so it gets a tab only when a page with that code has been
    // made.
    mrl::db::callProcedure(db(), "MRL_PARTNER_SAVE", {{"@OLD_N_USER", QString()}, {"@N_USER", "ЛИД"}, {"@MY_ORGANIZ", "Л"}});
    // What the user does in the dialog; exchanged between the two openings.
    std::function<void(TfOrganizPageConfig &)> edit;
    // The runner that was in place is kept, to be put back after the dialogs.
    const tvrx::TModalRunner cardRunner = tvrx::SetModalRunner([&](QDialog &d) {
        if (auto *dialog = qobject_cast<TfOrganizPageConfig *>(&d))
            edit(*dialog);
        return d.result();
    });
    // Buttons are pressed by their object names, since the captions are not needed here.
    const auto press = [](TfOrganizPageConfig &d, const char *button) { d.findChild<QPushButton *>(QLatin1String(button))->click(); };
    const auto type = [](QLineEdit *e, const char *text) {
        // Typed key by key (QTest's own clicks know no Cyrillic letters).
        e->clear();
        for (const QChar c : QString::fromUtf8(text)) {
            // Each letter goes as a key press with its text, so the field treats it as typing, the
            // change to upper case included; setText would go round that.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &key);
        }
    };
    // К is the code of the buyers' standard page, so the first attempt is refused and nothing is
    // added. The name stays in the field, and А is accepted in its place.
    edit = [&](TfOrganizPageConfig &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Настройка закладок"));
        EXPECT_EQ(d.List()->count(), 0);
        type(d.NameEdit(), "Архив");
        type(d.CodeEdit(), "к");
        EXPECT_EQ(d.CodeEdit()->text(), QStringLiteral("К")) << "codes are typed in upper case";
        press(d, "BitBtn2");
        type(d.CodeEdit(), "а");
        press(d, "BitBtn2");
        type(d.NameEdit(), "Лиды");
        type(d.CodeEdit(), "л");
        press(d, "BitBtn2");
        // Going to a row brings its name and code into the fields, from where the name is changed
        // and applied.
        d.List()->setCurrentRow(0);
        EXPECT_EQ(d.NameEdit()->text(), QStringLiteral("Архив"));
        type(d.NameEdit(), "Старые");
        press(d, "BitBtn1");
        press(d, "bOk");
    };
    EXPECT_TRUE(ConfigureOrganizPages(*session, nullptr));
    EXPECT_EQ(told, QStringList{QStringLiteral("Выбранный код уже используется.")});
    // Leaving without "Применить" keeps what was stored.
    edit = [&](TfOrganizPageConfig &d) {
        // The two pages stored before are there again. One is deleted in the dialog, which must
        // have no effect after the cancel.
        EXPECT_EQ(d.List()->count(), 2);
        press(d, "BitBtn3");
        EXPECT_EQ(d.List()->count(), 1);
        press(d, "bCancel");
    };
    EXPECT_FALSE(ConfigureOrganizPages(*session, nullptr));
    // From here on cards would be handled by the fixture's function again.
    tvrx::SetModalRunner(cardRunner);

    TfOrganiz w(*session);
    // Six standard tabs and two of the user's own; eight also shows that the cancelled deletion
    // was not stored.
    ASSERT_EQ(w.Tabs()->count(), 8);
    EXPECT_EQ(w.Tabs()->tabText(6), QStringLiteral("Старые"));
    EXPECT_EQ(w.Tabs()->tabText(7), QStringLiteral("Лиды"));
    // The tab filters by the code of its page, so only the organisation of type Л remains.
    w.Tabs()->setCurrentIndex(7);
    EXPECT_EQ(w.Partners().recordCount(), 1);
    EXPECT_EQ(w.Partners().fieldByName(QStringLiteral("N_USER")).asString(), QStringLiteral("ЛИД"));
}

// Fills the demo organisations and stores the demo page, then checks that the leads stand on that
// page and nowhere else is needed to find them.
TEST_P(OrganizCardWindowTest, TheDemoLeadsStandOnTheDemoPage)
{
    const int chief = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", admin}}).toInt();
    // The date is passed in, so the demo data do not depend on the day of the run.
    srv::FillDemoCrmOrganizations(db(), {chief, sellerId()}, QDate(2026, 5, 4));
    DemoOrganizPages().Save(0, session->ClientDir(), db());
    TfOrganiz w(*session);
    // Six standard tabs and the one demo page.
    ASSERT_EQ(w.Tabs()->count(), 7);
    EXPECT_EQ(w.Tabs()->tabText(6), QStringLiteral("Лиды"));
    w.Tabs()->setCurrentIndex(6);
    QStringList codes;
    for (int row = 0; row < w.Partners().recordCount(); ++row) {
        // Record numbers start at 1, the loop at 0.
        w.Partners().setRecNo(row + 1);
        codes << w.Partners().fieldByName(QStringLiteral("N_USER")).asString();
    }
    EXPECT_EQ(codes.join(u' '), QStringLiteral("ЛИД-САЙТ ЛИД-ЭКСП"));
    // Their curator, the seller, may edit them; their source and sphere are set.
    EXPECT_TRUE(w.IsCurator());
    EXPECT_EQ(rowsOf("SELECT PI_SOURCE_INFO, PI_SOURCE_INFO2, PI_SPHERE2 FROM CRM_PARTNER_INFO WHERE PI_PL_N_USER = 'ЛИД-ЭКСП'"),
              QStringLiteral("ВЫСТАВКА ЭКСПОЦЕНТР ОПТОВАЯ"));
}

// The card shows in advance what the server would refuse: types the seller may not use are
// disabled, and a refused save leaves the card open with the server's reason.
TEST_P(OrganizCardWindowTest, TheCardOffersTheUsersPagesAndRefusesWhatTheServerWould)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    TOrganizPageStorage pages;
    // Labels and codes are two lists that belong together by position.
    pages.Labels = {QStringLiteral("Лиды")};
    pages.Codes = {QStringLiteral("Л")};
    pages.Save(0, session->ClientDir(), db());
    // The seller without items 18 and 19, as his next login sees them.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID IN (18, 19) AND USC_US_ID = :u", {{"u", sellerId()}});
    // Opened after the rights were taken, so the card is built with the reduced ones.
    openSession("CRM_card3", true);
    {
        TfOrganizEdit card(*session, false);
        QStringList items;
        // A disabled type is marked in the list. Without item 18 the standard pages are out, while
        // no type at all and the user's own page stay open.
        for (QAbstractButton *b : card.Types()->buttons())
            items << b->text() + (b->isEnabled() ? QString() : QStringLiteral("(нет)"));
        EXPECT_EQ(items.join(u'|'), QStringLiteral("Отсутствует|Партнер(нет)|Дилер(нет)|Поставщик(нет)|Покупатель(нет)|Моя орган-я(нет)|Лиды"));
    }
    // The save has to be confirmed in all cases, so that they get as far as the refusal.
    answers = {{QStringLiteral("Сохранить изменения"), QMessageBox::Yes}};
    // The customer stays a buyer after his refused case, which is why the last one can still move
    // him to the leads.
    const struct {
        const char *what;
        const char *code; // empty: a new one
        const char *type;  // the radio item's caption
        const char *contactType;
        const char *refusal; // empty: saved
    } cases[] = {
        {"a new lead without a contact type", "", "Лиды", "", "Вам запрещено сохранение организации без типа контактов"},
        {"a new lead with one", "", "Лиды", "Звонок", ""},
        {"a customer kept on its standard page", "АЛЬФА", nullptr, "Звонок",
         "Вам запрещено сохранение организации на стандартную закладку."},
        {"the customer moved to the leads", "АЛЬФА", "Лиды", "Звонок", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        // Taken before the card is opened, to show that a refusal wrote nothing.
        const QString before = rowsOf("SELECT N_USER, MY_ORGANIZ, CP_2 FROM _PARTNER ORDER BY N_USER");
        TfOrganizEdit card(*session, false);
        if (*c.code)
            ASSERT_TRUE(card.PrepareEdit(QString::fromUtf8(c.code)));
        else
            card.PrepareNew({});
        card.Edit(QStringLiteral("N_USER"))->setText(*c.code ? QString::fromUtf8(c.code) : QStringLiteral("ЛИД"));
        card.Edit(QStringLiteral("NAME_USER"))->setText(QStringLiteral("Новый лид"));
        // The contact type is typed into the combo box as text; an empty one stands for no type.
        static_cast<QComboBox *>(card.Control(QStringLiteral("CP_2")))->setCurrentText(QString::fromUtf8(c.contactType));
        // With no type given the card keeps the stored one, which for АЛЬФА is the standard page
        // the seller may not save to.
        if (c.type)
            for (QAbstractButton *b : card.Types()->buttons())
                if (b->text() == QString::fromUtf8(c.type))
                    b->setChecked(true);
        // A case without a refusal is one that must save.
        EXPECT_EQ(card.TrySave(), !*c.refusal);
        if (*c.refusal) {
            // Only the last message is compared, since the save question comes before it. With no
            // message at all value gives an empty string, which fails the check without a bad
            // index.
            EXPECT_EQ(told.value(told.size() - 1), QString::fromUtf8(c.refusal));
            EXPECT_EQ(rowsOf("SELECT N_USER, MY_ORGANIZ, CP_2 FROM _PARTNER ORDER BY N_USER"), before);
        }
    }
    EXPECT_EQ(rowsOf("SELECT N_USER, MY_ORGANIZ, CP_2 FROM _PARTNER WHERE MY_ORGANIZ = 'Л' ORDER BY N_USER"),
              QStringLiteral("АЛЬФА Л Звонок | ЛИД Л Звонок"));
}

// After a contract is saved the program may offer to move the organisation's control date and to
// open its card. Which of the two is asked depends on the settings and on whether the contract has
// an organisation.
TEST_P(OrganizCardWindowTest, AfterAContractIsSavedTheSwitchedOnQuestionsFollowItsOrganisation)
{
    if (savesRefused())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // One contract belongs to АЛЬФА and the other to nobody; for the second there is no card to
    // change and nothing to ask.
    const int linked = srv::AddCrmContract(db(), {QStringLiteral("АЛЬФА"), 101, QString(), QDate(2026, 1, 10)});
    const int alone = srv::AddCrmContract(db(), {QString(), 102, QString(), QDate(2026, 1, 10)});
    const QDateTime end(QDate(2026, 12, 31), QTime(0, 0));
    // Empty as long as no control date is stored, so it serves as a yes or no.
    const auto control = [&] { return rowsOf("SELECT KNTRS_USER FROM _PARTNER WHERE N_USER = 'АЛЬФА' AND KNTRS_USER IS NOT NULL"); };
    int cards = 0;
    // Checks how the card was opened, counts it and leaves without saving.
    fill = [&](TfOrganizEdit &card) {
        ++cards;
        EXPECT_TRUE(card.Edit(QStringLiteral("N_USER"))->isReadOnly());
        EXPECT_FALSE(card.AskPage);
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Коррекция данных об организации"));
        card.reject();
    };
    // The two questions are independent: No to the date does not stop the one about the card,
    // which gets Ok for want of an entry in answers.
    const struct {
        const char *what;
        bool dateOn, cardOn;
        int contract;
        QMessageBox::StandardButton dateAnswer;
        QStringList asked;
        bool moved;
        int cardsShown;
    } cases[] = {
        {"all off: nothing asked", false, false, linked, QMessageBox::Ok, {}, false, 0},
        {"a contract without an organisation", true, true, alone, QMessageBox::Ok, {}, false, 0},
        {"No to the date still asks for the card", true, true, linked, QMessageBox::No,
         {"Изменить КОНТРОЛЬНЫЙ СРОК в карточке организации на 31.12.2026?", "Изменить параметры в карточке организаций?"}, false, 1},
        {"OK moves the control date", true, false, linked, QMessageBox::Ok,
         {"Изменить КОНТРОЛЬНЫЙ СРОК в карточке организации на 31.12.2026?"}, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The date is cleared first, since a case that moves it would otherwise pass for the next
        // one as well.
        db().exec("UPDATE _PARTNER SET KNTRS_USER = NULL");
        told.clear();
        cards = 0;
        // The number 1 is the question about the date and 3 the one about the card, the same
        // numbers that are handed to the call below.
        SetConfirmOn(session->Store(), 1, c.dateOn);
        SetConfirmOn(session->Store(), 3, c.cardOn);
        answers = {{QStringLiteral("Изменить КОНТРОЛЬНЫЙ"), c.dateAnswer}};
        AskOrganizUpdateAfterSave(*session, 1, 3, QString::number(c.contract), end);
        EXPECT_EQ(told, c.asked);
        EXPECT_EQ(!control().isEmpty(), c.moved);
        EXPECT_EQ(cards, c.cardsShown);
    }
    // Without the right to correct it the server refuses; the refusal is shown, not raised.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 3 AND USC_US_ID = :u", {{"u", sellerId()}});
    // The first question is still on from the last case; only the card is switched off.
    SetConfirmOn(session->Store(), 3, false);
    db().exec("UPDATE _PARTNER SET KNTRS_USER = NULL");
    told.clear();
    AskOrganizUpdateAfterSave(*session, 1, 3, QString::number(linked), end);
    // The first text is the question, answered with Ok, and the second is the server's refusal.
    EXPECT_EQ(told.value(1), QStringLiteral("Вам запрещено редактирование организации."));
    EXPECT_TRUE(control().isEmpty());
    // The dialog keeps what is ticked, and only on "Сохранить".
    TfConfirmSetup setup(*session);
    EXPECT_TRUE(setup.Box(1)->isChecked());
    // A tick alone is not stored: the setting is read as off until Store is called.
    setup.Box(4)->setChecked(true);
    EXPECT_FALSE(IsConfirmOn(session->Store(), 4));
    setup.Store();
    EXPECT_TRUE(IsConfirmOn(session->Store(), 4));
    EXPECT_FALSE(IsConfirmOn(session->Store(), 5));
}

// Colours are kept as integers under numbered keys. A key that is missing or unreadable leaves the
// colour already in the set, so reading starts from the defaults.
TEST_P(OrganizCardWindowTest, LevelColoursAreChosenStoredAndReadBack)
{
    // The program's integer colours: red in the low byte.
    EXPECT_EQ(ColorToInt(QColor(1, 2, 3)), 0x030201);
    // With red lowest, 0x030201 gives 1 for red, 2 for green and 3 for blue.
    EXPECT_EQ(ColorFromInt(0x030201), QColor(1, 2, 3));
    tvrx::TValueStore &store = session->Store();
    TLevelColors colors = DefaultLevelColors();
    // 0x0000FF has its low byte full and is therefore red. The key ends in the number of the
    // level.
    tvrx::TIniStorage(store, QStringLiteral("TfOrganiz")).WriteInteger(QStringLiteral("ucl2"), 0x0000FF);
    // A word where a number is expected, to see that this key is passed over.
    tvrx::TIniStorage(store, QStringLiteral("TfOrganiz")).WriteString(QStringLiteral("uclf2"), QStringLiteral("синий"));
    // The prefix leads to both sets of keys, with an f after it for the colours of the font.
    ReadLevelColors(store, QStringLiteral("ucl"), colors);
    EXPECT_EQ(colors.back[2], QColor(255, 0, 0)) << "the key read";
    EXPECT_EQ(colors.font[2], DefaultLevelColors().font[2]) << "an unreadable key keeps the colour";
    EXPECT_EQ(colors.back[1], DefaultLevelColors().back[1]) << "a missing key keeps the colour";

    const struct {
        const char *what;
        int result;
        bool stored;
    } runs[] = {{"Отменить after changes", QDialog::Rejected, false}, {"Сохранить", QDialog::Accepted, true}};
    for (const auto &r : runs) {
        SCOPED_TRACE(r.what);
        // A known value first, so that the cancelled run can be told from one that stored
        // something.
        tvrx::TIniStorage(store, QStringLiteral("TfOrganiz")).WriteInteger(QStringLiteral("ucl0"), 0);
        tvrx::SetModalRunner([&](QDialog &d) {
            auto *dialog = qobject_cast<TfOrganizSetupColor *>(&d);
            // True sets the background of level 0. For the font of level 1 an invalid colour is
            // given, as when the colour dialog is left without a choice, and the old one must
            // stay.
            dialog->SetColor(0, true, QColor(10, 20, 30));
            dialog->SetColor(1, false, QColor()); // nothing chosen
            // The sample takes the colour at once, before anything is stored.
            EXPECT_EQ(dialog->Sample(0)->palette().color(QPalette::Window), QColor(10, 20, 30));
            return r.result;
        });
        TLevelColors chosen = DefaultLevelColors();
        EXPECT_EQ(SetupLevelColors(chosen, store), r.stored);
        // After a cancel the caller's set is untouched as well, not just the settings.
        EXPECT_EQ(chosen.back[0], r.stored ? QColor(10, 20, 30) : DefaultLevelColors().back[0]);
        EXPECT_EQ(chosen.font[1], DefaultLevelColors().font[1]);
        // The stored number is 10 + 20 * 256 + 30 * 65536 = 1971210; after the cancelled run it is
        // still the 0 written above.
        EXPECT_EQ(tvrx::TIniStorage(store, QStringLiteral("TfOrganiz")).ReadInteger(QStringLiteral("ucl0"), -1),
                  r.stored ? ColorToInt(QColor(10, 20, 30)) : 0);
    }
    // The window keeps its current set for the next time.
    {
        TfOrganiz w(*session);
        // The colours stored above under ucl do not appear here: the window's current set is kept
        // apart from them.
        EXPECT_EQ(w.LevelColors(), DefaultLevelColors());
        // Nothing is saved by the test itself; the set is kept by the window, which is gone before
        // the next one is opened.
        w.SetLevelColors(LevelSchemes().first().colors);
    }
    TfOrganiz again(*session);
    EXPECT_EQ(again.LevelColors(), LevelSchemes().first().colors);
}

// Responsible persons are typed into a grid, one row for a role and a grammatical case. The words
// for the cases are stored as letters, and a row that breaks a rule is refused and stays in
// editing.
TEST_P(OrganizCardWindowTest, ResponsiblePersonsAreEditedInTheGridOneRowARoleAndCase)
{
    TfOrganzPeople people(*session, QStringLiteral("АЛЬФА"));
    mrl::data::SqlDataSet &rows = people.Rows();
    // Typed into the grid's cells as the user does.
    const auto type = [&](const char *field, const char *text) {
        // The value goes through the grid's model, as from a cell's editor, so the conversion of
        // the case word takes part.
        QAbstractItemModel *model = people.Grid()->model();
        for (int column = 0; column < model->columnCount(); ++column)
            if (people.Grid()->fieldAt(column)->name().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) {
                // Record numbers start at 1 and model rows at 0.
                ASSERT_TRUE(model->setData(model->index(rows.recNo() - 1, column), QString::fromUtf8(text), Qt::EditRole));
            }
    };
    // The same role in another case is a new row, and in the same case a duplicate. A word that is
    // no case leaves the field empty and is reported as empty.
    const struct {
        const char *what;
        const char *role, *kase, *position, *name;
        bool saved;
        const char *told;
    } cases[] = {
        {"the director", "ДИР", "именительный", "Директор", "Иванов И.И.", true, nullptr},
        {"the director in the genitive", "ДИР", "родительный", "Директора", "Иванова И.И.", true, nullptr},
        {"the same role and case again", "ДИР", "именительный", "Директор", "Петров П.П.", false,
         "Комбинация полей < Код и Падеж > должна содержать уникальное значение."},
        {"no name", "БУХ", "именительный", "Бухгалтер", "", false, "Поле < ФИО > должно быть не пустым."},
        {"a word that is no case", "БУХ", "звательный", "Бухгалтер", "Сидорова", false, "Поле < Падеж > должно быть не пустым."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        people.AddRow();
        type("PP_CODE", c.role);
        type("PP_TYPE", c.kase);
        type("PP_POSITION", c.position);
        type("PP_NAME", c.name);
        // PostRow reports the outcome and shows the reason itself; in a good case there is no
        // message.
        EXPECT_EQ(people.PostRow(), c.saved);
        EXPECT_EQ(told, c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList());
        if (!c.saved) {
            EXPECT_TRUE(rows.isEditing()) << "what was typed stays";
            // The refused row is dropped here, otherwise the next AddRow would meet a row still
            // being edited.
            rows.cancel();
        }
    }
    // The letters И and Р stand for the words typed, and the two good rows are all that was
    // stored.
    EXPECT_EQ(rowsOf("SELECT PP_PL_N_USER, PP_CODE, PP_TYPE, PP_NAME FROM CRM_PARTNER_PEOPLE ORDER BY PP_TYPE"),
              QStringLiteral("АЛЬФА ДИР И Иванов И.И. | АЛЬФА ДИР Р Иванова И.И."));
    // Saving a person also made the organisation's CRM row, which was not there before.
    EXPECT_EQ(rowsOf("SELECT PL_N_USER FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'АЛЬФА'"), QStringLiteral("АЛЬФА"));
    ASSERT_TRUE(rows.locate(QStringLiteral("PP_TYPE"), QStringLiteral("Р")));
    // The letter is turned back into the word for display.
    EXPECT_EQ(rows.fieldByName(QStringLiteral("PP_TYPE")).displayText(), QStringLiteral("родительный"));
    // A correction keeps the case a wrong word would lose; closing asks about the row being edited.
    people.EditRow();
    // In a stored row an unknown word changes nothing, so the Р remains; in a new row the same
    // word left the field empty.
    type("PP_TYPE", "звательный");
    type("PP_NAME", "Иванова-Петрова И.И.");
    answers = {{QStringLiteral("Сохранить изменения?"), QMessageBox::Yes}};
    told.clear();
    // Closing with a row in editing asks, and Yes posts it. The object lives on after done, and
    // its rows are used further down.
    people.done(QDialog::Accepted);
    EXPECT_EQ(told, QStringList{QStringLiteral("Сохранить изменения?")});
    EXPECT_EQ(rowsOf("SELECT PP_NAME FROM CRM_PARTNER_PEOPLE WHERE PP_TYPE = 'Р'"), QStringLiteral("Иванова-Петрова И.И."));
    // A row typed under another organisation's code still belongs to this one.
    people.AddRow();
    // Put in on purpose: the page writes its own organisation's code over it when the row is
    // posted.
    rows.fieldByName(QStringLiteral("PP_PL_N_USER")).setValue(QStringLiteral("БЕТА"));
    type("PP_CODE", "БУХ");
    type("PP_TYPE", "дательный");
    type("PP_POSITION", "Бухгалтеру");
    type("PP_NAME", "Сидоровой");
    EXPECT_TRUE(people.PostRow());
    EXPECT_EQ(rowsOf("SELECT PP_PL_N_USER FROM CRM_PARTNER_PEOPLE WHERE PP_CODE = 'БУХ'"), QStringLiteral("АЛЬФА"));
    answers = {{QStringLiteral("Удалить запись?"), QMessageBox::Ok}};
    // Deleting takes the current row, so the director in the nominative is found first.
    ASSERT_TRUE(rows.locate(QStringLiteral("PP_TYPE"), QStringLiteral("И")));
    people.DeleteRow();
    // Д is the person added last and Р the corrected one.
    EXPECT_EQ(rowsOf("SELECT PP_TYPE FROM CRM_PARTNER_PEOPLE ORDER BY PP_TYPE"), QStringLiteral("Д | Р"));
}

// An organisation dragged onto a group is linked to it, and onto a root it is unlinked. The dialog
// decides between the one dragged and all of the filter, and an option makes it leave the group it
// was dragged from.
TEST_P(OrganizCardWindowTest, ARowDroppedOnTheTreeLinksOrUnlinksItsOrganisation)
{
    const int a = group("Опт"), b = group("Розница");
    const auto links = [&] { return rowsOf("SELECT GL_PL_N_USER, GL_GR_ID FROM CRM_GROUP_LINKS ORDER BY GL_PL_N_USER, GL_GR_ID"); };
    // Writes a link as the query above prints it, so that the expected lists can be put together
    // from pairs.
    const auto pair = [](const char *code, int g) { return QString::fromUtf8(code) + u' ' + QString::number(g); };
    // The item to tick in the dialog: 1 is the organisation dragged, 0 all that the filter lets
    // through.
    int choice = 1;
    tvrx::SetModalRunner([&](QDialog &d) {
        if (auto *how = qobject_cast<tvrx::TfUnLinksOrganiz *>(&d))
            how->rg1()->findChildren<QRadioButton *>().at(choice)->setChecked(true);
        return int(QDialog::Accepted);
    });
    answers = {{QStringLiteral("Прикрепить"), QMessageBox::Yes}};
    TfOrganiz w(*session);
    // The one dragged, twice: one link.
    w.DropOnGroup(a, QStringLiteral("АЛЬФА"));
    w.DropOnGroup(a, QStringLiteral("АЛЬФА"));
    // The second drop of the same organisation adds no second link.
    EXPECT_EQ(links(), pair("АЛЬФА", a));
    EXPECT_EQ(told.value(0), QStringLiteral("Прикрепить к группе < Опт > организацию : \n\r Краткое имя : АЛЬФА\n\r Полное имя : Альфа"));
    // Shown inside Опт with the moving option on: dragged onto Розница it leaves Опт.
    w.SelectGroup(a);
    told.clear();
    w.DropOnGroup(a, QStringLiteral("АЛЬФА"));
    // Dropping onto the group on display changes nothing, so nothing is asked.
    EXPECT_EQ(told, QStringList()) << "dropped on the group shown";
    w.SetOption(QStringLiteral("nUnLinkOrg"), true);
    w.DropOnGroup(b, QStringLiteral("АЛЬФА"));
    // One pair alone: the new link was made and the one to the group shown was removed.
    EXPECT_EQ(links(), pair("АЛЬФА", b));
    // Every organisation of the filter at once.
    w.SelectGroup(kAllOrganizations);
    // With no single group shown there is none to leave, so АЛЬФА keeps its link to Розница and
    // gets one to Опт beside it.
    choice = 0;
    told.clear();
    w.DropOnGroup(a, QStringLiteral("АЛЬФА"));
    EXPECT_TRUE(told.value(0).startsWith(QStringLiteral("Прикрепить к группе < Опт > \n\rОрганизаций : "))) << told.value(0).toStdString();
    EXPECT_EQ(links(), pair("АЛЬФА", a) + " | " + pair("АЛЬФА", b) + " | " + pair("БЕТА", a));
    // Cancelled half way: none of the pass is kept.
    EXPECT_FALSE(LinkOrganizationsToGroup(db(), {QStringLiteral("БЕТА"), QStringLiteral("АЛЬФА")}, b, 0, [](int done) { return done < 2; }));
    // The first step would have linked БЕТА to Розница. The callback stops the pass at the second,
    // and the first is undone with it.
    EXPECT_EQ(links(), pair("АЛЬФА", a) + " | " + pair("АЛЬФА", b) + " | " + pair("БЕТА", a));
    // On a root with no group shown: БЕТА's only link after one question, АЛЬФА's two after its own.
    answers = {{QStringLiteral("Вы уверены"), QMessageBox::Ok}, {QStringLiteral("Открепить организацию от всех групп?"), QMessageBox::Ok}};
    told.clear();
    // The same drop asks differently by the number of links: БЕТА has one, АЛЬФА two, and each
    // gets one question.
    w.DropOnGroup(kWithoutGroups, QStringLiteral("БЕТА"));
    w.DropOnGroup(kWithoutGroups, QStringLiteral("АЛЬФА"));
    EXPECT_EQ(told, (QStringList{QStringLiteral("Вы уверены, что желаете открепить организацию от группы?"),
                                 QStringLiteral("Открепить организацию от всех групп?")}));
    EXPECT_EQ(links(), QString());
}

// Supplies the parameter of the TEST_P tests above, so that they run on the database engines.
MAREL_DB_ENGINES(OrganizCardWindowTest);

} // namespace
} // namespace crm
