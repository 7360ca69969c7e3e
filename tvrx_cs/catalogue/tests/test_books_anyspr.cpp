// The generic reference-book window over a small list: what a saved scheme
// lets through, how a refused scheme leaves the window, what each save
// command writes, switching schemes, editing a scheme in "Установки", and
// the book of goods kinds with properties built on it.

#include "tvrx_cs/catalogue/AnySpr.h"
#include "tvrx_cs/catalogue/BooksRegistration.h"
#include "tvrx_cs/catalogue/IOtbor.h"
#include "tvrx_cs/catalogue/VidTovrBook.h"

#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using tvrx::TAnySprFrm;

// U+00A0 parts the fields of a stored filter row, so ordinary spaces within a field, as in the
// sign " LIKE " or the value Ящик "Б", do not split it.
const QString kSep(QChar(0x00A0));

// Builds one filter row in its stored form: name, sign, value and the active flag, each followed
// by the separator. Because the last field is closed too, rows can be joined with a plain +, as
// the hint test does with its two conditions.
QString anyRow(const QString &name, const QString &sign, const QString &value, bool active = true)
{
    return name + kSep + sign + kSep + value + kSep + (active ? "1" : "0") + kSep;
}

// A client folder of its own, the pool, and the questions and dialogs
// answered by the test.
class BooksWindowTest : public marel::testing::CompanyDbTest {
protected:
    // The pool needs the database of the base set-up, so that comes first. The message and dialog
    // handlers go in last, and each call returns the handler it replaces, which is kept for
    // TearDown.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A return leaves only this function, so a derived SetUp has to ask IsSkipped() again
        // before it touches the database.
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_folder.isValid());
        // The configuration is shared by the whole process, so the folder found here is put back
        // in TearDown; otherwise later tests would be pointed at a directory that is already
        // removed.
        m_clientFolder = tvrx::Config().clientFolder;
        tvrx::Config().clientFolder = m_folder.path();
        tvrx::InitDatabasePool(2, db());
        // The reply is read from the member at the moment of the question, so a test can change it
        // between two questions of the same dialog.
        m_messages = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            shown << r.text;
            return answer;
        });
        // Dialogs are never shown to a user: the test's function plays the user and its return
        // value becomes the dialog's result. With no function set a dialog counts as cancelled, so
        // nothing waits for input.
        m_runner = tvrx::SetModalRunner([this](QDialog &d) { return onDialog ? onDialog(d) : int(QDialog::Rejected); });
    }
    // Undoes SetUp. Both handlers capture this fixture and must be gone before it is destroyed;
    // the pool was built on the base's database and is freed before the base tears that down.
    void TearDown() override
    {
        tvrx::SetModalRunner(m_runner);
        tvrx::SetMessageResponder(m_messages);
        tvrx::FreeDatabasePool();
        tvrx::Config().clientFolder = m_clientFolder;
        CompanyDbTest::TearDown();
    }

    // Texts of all messages so far, in order. Nothing empties it between steps, so a test that
    // counts messages clears it first where earlier ones could interfere.
    QStringList shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::function<int(QDialog &)> onDialog;

private:
    // The directory is deleted with the fixture, together with whatever the test stored in it.
    QTemporaryDir m_folder;
    QString m_clientFolder;
    tvrx::TMessageResponder m_messages;
    tvrx::TModalRunner m_runner;
};

// Adds a four-row table and an unopened data set over it. The window is not made here, because
// most tests must first write the scheme it will read.
class BooksAnySprTest : public BooksWindowTest {
protected:
    void SetUp() override
    {
        BooksWindowTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("CREATE TABLE T_SPR (ID int NOT NULL PRIMARY KEY, NAME varchar(40), D date)");
        // The rows are picked for the filter cases: two names begin with "Кор", one contains
        // quotes, and row 3 has no date.
        const struct {
            int id;
            const char *name;
            QDate d;
        } rows[] = {{1, "Коробка", {2024, 1, 10}}, {2, "Ящик \"Б\"", {2024, 2, 1}}, {3, "Пакет", {}},
                    {4, "Кор.малая", {2024, 3, 5}}};
        // An invalid QDate is passed as a null QVariant, so row 3 gets NULL in D.
        for (const auto &r : rows)
            db().exec("INSERT INTO T_SPR (ID, NAME, D) VALUES (:i, :n, :d)",
                      {{"i", r.id}, {"n", QString::fromUtf8(r.name)}, {"d", r.d.isValid() ? QVariant(r.d) : QVariant()}});
        list = std::make_unique<mrl::data::SqlDataSet>(db(), "SELECT ID, NAME, D FROM T_SPR WHERE 1=1");
        list->addField("ID", mrl::data::FieldType::Integer).setDisplayLabel("Код");
        list->addField("NAME", mrl::data::FieldType::String, 40).setDisplayLabel("Название");
        list->addField("D", mrl::data::FieldType::Date).setDisplayLabel("Дата");
        // Each field is tied to its table and column; the display labels set above are what hints
        // and the settings dialog show instead of these names.
        for (mrl::data::Field *f : list->fields())
            f->setOrigin("T_SPR", f->name());
    }
    // The window holds a bare pointer to the list, so it goes first; the list in turn works on the
    // database and goes before the base closes it.
    void TearDown() override
    {
        window.reset();
        list.reset();
        BooksWindowTest::TearDown();
    }

    static void write(const QString &section, const QString &key, const QString &value)
    {
        tvrx::TAnySprIniStore().write(section, key, value);
    }
    // The default "<нет>" tells a key that was never written from one stored as an empty string,
    // which the tests of saving rely on.
    static QString read(const QString &section, const QString &key)
    {
        return tvrx::TAnySprIniStore().read(section, key, "<нет>");
    }
    // A modal window over the list, set up from section "TSPR".
    TAnySprFrm &openWindow()
    {
        // Replaces the window of an earlier call, so a reference returned before is no longer
        // valid. The list is reused and has to outlive each window.
        window = std::make_unique<TAnySprFrm>();
        window->ModalMode = true;
        window->SetMasterDataSet(list.get());
        window->SectionName = "TSPR";
        window->GroupBox1()->hide();
        // Composes the SQL from the window's current scheme each time the list is about to open.
        // It has to be in place before Setup(), which opens the list, and it reads the window
        // member, so that must be set by then.
        list->hooks.beforeOpen = [this](mrl::data::DataSet &ds) {
            static_cast<mrl::data::SqlDataSet &>(ds).setSql(
                tvrx::ComposeSchemeSelect("SELECT ID, NAME, D FROM T_SPR WHERE 1=1", window->Scheme(), ds, "ID"));
        };
        window->Setup();
        return *window;
    }
    // Codes in the order the list holds them. Tests that do not set a sort must sort the result or
    // compare only its size.
    QList<int> ids() const
    {
        QList<int> out;
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->rowView(r).value("ID").toInt();
        return out;
    }

    std::unique_ptr<mrl::data::SqlDataSet> list;
    std::unique_ptr<TAnySprFrm> window;
};

// Each case overwrites scheme 1 in the store and opens a new window, so what is tested is the path
// from stored text to rows, not changes made in an open window.
TEST_P(BooksAnySprTest, SavedSchemeFiltersTheListWithItsValuesAsValues)
{
    // For the date case, row 1 (10.01.2024) is earlier than 01.02.2024 and row 3 without a date
    // counts as earliest; row 2 falls on the day itself and is not less. The value "1) or (1=1"
    // would match all rows if it became part of the SQL, but as a value it matches none. "ID < 4"
    // with the free "ID <> 2" leaves 1 and 3.
    struct Case {
        const char *what;
        QString filt, extra;
        bool extraOn;
        QString sort;
        QList<int> expected;
    } cases[] = {
        {"nothing stored", {}, {}, false, {}, {1, 2, 3, 4}},
        {"text", anyRow("NAME", " LIKE ", "кор%"), {}, false, {}, {1, 4}},
        {"number", anyRow("ID", ">", "1"), {}, false, "NAME DESC", {2, 3, 4}},
        {"a number that is not one", anyRow("ID", "=", "1) or (1=1"), {}, false, {}, {}},
        {"a quote in the value", anyRow("NAME", "=", "Ящик \"Б\""), {}, false, {}, {2}},
        {"date, none taken as the oldest", anyRow("D", "<", "01.02.2024"), {}, false, {}, {1, 3}},
        {"inactive row", anyRow("ID", "=", "1", false), {}, false, {}, {1, 2, 3, 4}},
        {"free condition", anyRow("ID", "<", "4"), "ID <> 2", true, {}, {1, 3}},
        {"free condition switched off", {}, "ID <> 2", false, {}, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        // The common section "TSPR" holds the scheme number and titles; the section name with the
        // number appended, "TSPR1", holds that scheme's filter and sort.
        write("TSPR", "Scheme", "6");
        write("TSPR1", "Filt", c.filt);
        write("TSPR1", "DopFilt", c.extra);
        write("TSPR1", "DopFiltAct", c.extraOn ? "1" : "0");
        write("TSPR1", "SortF", c.sort);
        TAnySprFrm &w = openWindow();
        EXPECT_EQ(w.SectionName, "TSPR1") << c.what << ": a scheme outside 1..5 opens scheme 1";
        QList<int> got = ids();
        // Without a sort the database may return rows in any order, so only the set is compared.
        // With "NAME DESC" the order itself is checked: Ящик, Пакет, Кор.малая gives 2, 3, 4.
        if (c.sort.isEmpty())
            std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_TRUE(w.ButtonSet()->isEnabled()) << c.what;
        EXPECT_TRUE(shown.isEmpty()) << c.what << ": " << shown.join("|").toStdString();
    }
    // The window left is that of the last case: its free condition is stored but switched off, so
    // the hint reports no filter. With no title stored, the scheme is called "Схема 1".
    EXPECT_EQ(window->ButtonSet()->toolTip(), "Схема 1\nОтбор: нет\nСортировка: нет");
}

TEST_P(BooksAnySprTest, HintNamesTheSchemeItsRowsAndItsSort)
{
    write("TSPR", "Scheme1", "Мои коробки");
    // Two rows in one stored string must both apply; "ID > 0" removes nothing and is there for the
    // hint.
    write("TSPR1", "Filt", anyRow("NAME", " LIKE ", "кор%") + anyRow("ID", ">", "0"));
    write("TSPR1", "SortF", "NAME");
    TAnySprFrm &w = openWindow();
    // Each condition takes its own line and uses the field's label. The spaces around LIKE belong
    // to the sign itself, which is why "Код>0" has none.
    EXPECT_EQ(w.ButtonSet()->toolTip(), "Мои коробки\nОтбор: Название LIKE кор%\nКод>0\nСортировка: Название");
    EXPECT_EQ(w.Item("NS1")->text(), "Мои коробки");
    EXPECT_TRUE(w.Item("NS1")->isChecked());
    // "Кор.малая" sorts before "Коробка", as they first differ at the full stop, so 4 precedes 1.
    EXPECT_EQ(ids(), (QList<int>{4, 1}));
}

TEST_P(BooksAnySprTest, ARefusedSchemeLeavesTheWindowOpenAndItsHint)
{
    TAnySprFrm &w = openWindow();
    const QString hint = w.ButtonSet()->toolTip();
    struct Case {
        // The first condition names a column that does not exist, the second tries to carry
        // another statement behind a semicolon.
        const char *extra;
    } cases[] = {{"NO_SUCH_COLUMN = 1"}, {"1=1; DELETE FROM T_SPR"}};
    for (const Case &c : cases) {
        shown.clear();
        w.Scheme().ExtraFilter = c.extra;
        w.Scheme().ExtraFilterOn = true;
        // A refusal is reported by the return value and one message, not by an exception. The hint
        // keeps describing the scheme applied last.
        EXPECT_FALSE(w.ApplyScheme("Схема 1")) << c.extra;
        EXPECT_EQ(shown.size(), 1) << c.extra;
        EXPECT_FALSE(w.ButtonSet()->isEnabled());
        EXPECT_FALSE(w.Item("N6")->isEnabled());
        EXPECT_TRUE(w.Item("N4")->isEnabled()) << "the menu item stays to correct the scheme";
        EXPECT_EQ(w.ButtonSet()->toolTip(), hint);
    }
    // Counted by a separate query, since the list's own rows would not prove that the table is
    // untouched.
    mrl::db::Query q(db(), "SELECT COUNT(*) FROM T_SPR");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);

    // The switch of the free condition is still on from the loop, so replacing the text is enough.
    // A valid scheme after refusals must bring the button back.
    w.Scheme().ExtraFilter = "ID = 3";
    EXPECT_TRUE(w.ApplyScheme("Схема 1"));
    EXPECT_TRUE(w.ButtonSet()->isEnabled());
    EXPECT_EQ(ids(), QList<int>{3});
}

TEST_P(BooksAnySprTest, ARowOnAFieldTheListLacksFailsTheSetup)
{
    write("TSPR1", "Filt", anyRow("GONE", "=", "1"));
    // Unlike a condition the database refuses, a row on an unknown field raises an exception from
    // Setup(). The window member was already assigned by then, so TearDown still destroys the
    // window.
    EXPECT_THROW(openWindow(), mrl::Error);
}

TEST_P(BooksAnySprTest, EachSaveCommandWritesOnlyItsPart)
{
    // The flags say which parts a command may write: the sort, the filter (rows, free condition
    // and its switch), and the common section with scheme number, titles and width.
    struct Case {
        const char *item;
        bool sort, filter, base;
    } cases[] = {{"NSort", true, false, false}, {"NFilt", false, true, false}, {"NAll", true, true, true}};
    for (const Case &c : cases) {
        // A new folder for each command, so that keys written by the previous one cannot be
        // mistaken for its own.
        QTemporaryDir fresh;
        tvrx::Config().clientFolder = fresh.path();
        TAnySprFrm &w = openWindow();
        // All parts are changed before the command is triggered; a command that writes too much
        // would show up in a key expected to be absent.
        w.Scheme().SortText = "NAME";
        w.Scheme().ExtraFilter = "ID > 1";
        w.Scheme().ExtraFilterOn = true;
        w.Scheme().Rows = {{"ID", "<", "9", true, "Код"}};
        w.Item("NS1")->setText("Главная");
        w.Item(c.item)->trigger();
        EXPECT_EQ(read("TSPR1", "SortF"), c.sort ? "NAME" : "<нет>") << c.item;
        EXPECT_EQ(read("TSPR1", "DopFilt"), c.filter ? "ID > 1" : "<нет>") << c.item;
        EXPECT_EQ(read("TSPR1", "DopFiltAct"), c.filter ? "1" : "<нет>") << c.item;
        // The label "Код" given in the row is not stored; only name, sign, value and flag are.
        EXPECT_EQ(read("TSPR1", "Filt"), c.filter ? anyRow("ID", "<", "9") : "<нет>") << c.item;
        EXPECT_EQ(read("TSPR", "Scheme"), c.base ? "1" : "<нет>") << c.item;
        EXPECT_EQ(read("TSPR", "Scheme1"), c.base ? "Главная" : "<нет>") << c.item;
        // Only the presence of the width is checked, not its number.
        EXPECT_EQ(read("TSPR", "Width") != "<нет>", c.base) << c.item;
        // The window goes before its folder, which is removed at the end of the pass.
        window.reset();
    }
}

TEST_P(BooksAnySprTest, SwitchingSchemesLoadsTheOtherAndSavesNothing)
{
    write("TSPR2", "Filt", anyRow("ID", "=", "4"));
    write("TSPR", "Scheme2", "Четвёртая");
    TAnySprFrm &w = openWindow();
    EXPECT_EQ(ids().size(), 4);
    // Changed in memory only, never saved; this is what must be lost when the scheme is left.
    w.Scheme().SortText = "NAME";
    w.Item("NS2")->trigger();
    // SectionName carries the number of the current scheme, so it shows which section later saves
    // would go to.
    EXPECT_EQ(w.SectionName, "TSPR2");
    EXPECT_EQ(ids(), QList<int>{4});
    EXPECT_TRUE(w.Item("NS2")->isChecked());
    EXPECT_EQ(w.ButtonSet()->toolTip(), "Четвёртая\nОтбор: Код=4\nСортировка: нет");
    EXPECT_EQ(read("TSPR1", "SortF"), "<нет>") << "the scheme left is not saved";
    // Returning reads scheme 1 from the store again. Nothing was stored there, so all four rows
    // come back.
    w.Item("NS1")->trigger();
    EXPECT_EQ(ids().size(), 4);
    EXPECT_TRUE(w.Scheme().SortText.isEmpty()) << "its unsaved sort is gone";
}

TEST_P(BooksAnySprTest, SettingsDialogEditsTheSchemeAndOkAppliesIt)
{
    TAnySprFrm &w = openWindow();
    QStringList offered, signsOfDate, signsOfName;
    // Runs inside the click on the button below, so the captured locals are filled by the time
    // click() returns.
    onDialog = [&](QDialog &d) {
        auto &f = static_cast<tvrx::TIOtborFrm &>(d);
        offered = f.FieldNames();
        signsOfDate = tvrx::TIOtborFrm::SignsFor(list->findField("D"));
        signsOfName = tvrx::TIOtborFrm::SignsFor(list->findField("NAME"));
        f.AddRow();
        f.SetRow(0, "NAME", " LIKE ", "%а%", true);
        f.AddRow();
        f.SetRow(1, "ID", ">", "", true); // no value: switched off with a warning
        f.Memo1()->setText("С буквой а");
        return int(QDialog::Accepted);
    };
    w.ButtonSet()->click();
    EXPECT_EQ(offered, (QStringList{"D", "ID", "NAME"})) << "by label: Дата, Код, Название";
    EXPECT_EQ(signsOfDate, (QStringList{"=", "<>", ">", "<", ">=", "<="}));
    // A text field offers two signs more than the six of a date.
    EXPECT_EQ(signsOfName.size(), 8);
    EXPECT_EQ(shown, QStringList{"Не задано значение"});
    // The row without a value is kept in the scheme but made inactive, so it does not narrow the
    // list.
    ASSERT_EQ(w.Scheme().Rows.size(), 2);
    EXPECT_FALSE(w.Scheme().Rows.at(1).active);
    EXPECT_EQ(w.Item("NS1")->text(), "С буквой а");
    QList<int> got = ids();
    std::sort(got.begin(), got.end());
    // "%а%" matches Коробка, Пакет and Кор.малая; Ящик "Б" has no such letter and drops out.
    EXPECT_EQ(got, (QList<int>{1, 3, 4}));

    // Cancel still changes the free condition, applied at the next application.
    onDialog = [&](QDialog &d) {
        auto &f = static_cast<tvrx::TIOtborFrm &>(d);
        f.EditDopF()->setText("ID <> 1");
        f.CheckBoxDO()->setChecked(true);
        return int(QDialog::Rejected);
    };
    // Remembered because a cancelled dialog must leave the rows shown as they are, although the
    // scheme in memory has changed.
    const int before = list->rowCount();
    w.ButtonSet()->click();
    EXPECT_EQ(list->rowCount(), before);
    EXPECT_EQ(w.Scheme().ExtraFilter, "ID <> 1");
    EXPECT_EQ(w.Item("NS1")->text(), "С буквой а");
    w.ButtonRefr()->click();
    EXPECT_EQ(list->rowCount(), before) << "refresh does not rebuild the condition";
    EXPECT_TRUE(w.ApplyScheme(w.CurrentSchemeItem()->text()));
    got = ids();
    std::sort(got.begin(), got.end());
    // Both conditions now hold: 1, 3 and 4 contain the letter, and "ID <> 1" removes the first.
    EXPECT_EQ(got, (QList<int>{3, 4}));
}

TEST_P(BooksAnySprTest, WithTheDetailEnteredLastNewAndDeleteActOnTheDetail)
{
    // A data set in memory with no SQL behind it, so it can post and delete rows by itself, unlike
    // the list.
    mrl::data::DataSet detail;
    detail.addField("LINE", mrl::data::FieldType::Integer);
    // Built by hand instead of through openWindow(), because the detail has to be handed over
    // before Setup().
    window = std::make_unique<TAnySprFrm>();
    window->ModalMode = true;
    window->SetMasterDataSet(list.get());
    window->SetDetailDataSet(&detail);
    window->SectionName = "TSPR";
    window->Setup();
    detail.open();
    window->PanelButEdit()->show();

    // Stands for the user entering the detail grid; from here the add and delete commands go to
    // the detail until the flag is turned off.
    window->SetDetailActive(true);
    window->ButtonAdd()->click();
    EXPECT_EQ(detail.state(), mrl::data::DataSetState::Insert);
    EXPECT_EQ(list->state(), mrl::data::DataSetState::Browse);
    detail.fieldByName("LINE").setValue(7);
    detail.post();
    // The menu item deletes as the button does; here it removes the only detail row and leaves the
    // master's four.
    window->Item("N11")->trigger();
    EXPECT_TRUE(detail.isEmpty());
    EXPECT_EQ(list->rowCount(), 4);

    // The master's rows are the database's: the list posts nothing itself.
    window->SetDetailActive(false);
    window->ButtonDel()->click();
    EXPECT_EQ(list->rowCount(), 4);
    // One message in all, so deleting the detail row before did not produce any.
    EXPECT_EQ(shown.size(), 1) << "the refusal is told";

    // Closing closes the detail.
    window->done(QDialog::Rejected);
    EXPECT_FALSE(detail.isActive());
    // The detail is a local and dies at the end of the test, before TearDown, so the window
    // pointing to it must go now.
    window.reset();
}

TEST_P(BooksAnySprTest, ARetryEndsOneShowingWithoutSaving)
{
    TAnySprFrm &w = openWindow();
    // RetryResult is a result of its own beside accept and reject: the showing ends, but the list
    // stays open and no scheme number is written.
    w.done(TAnySprFrm::RetryResult);
    EXPECT_EQ(read("TSPR", "Scheme"), "<нет>");
    EXPECT_TRUE(list->isActive());
}

MAREL_DB_ENGINES(BooksAnySprTest);

// Sets up three kinds of goods, of which only ОБУВЬ and ОДЕЖДА have a row in VID_TOVR_PR. НАПИТКИ
// is there to show that a kind without such a row stays out of the book.
class BooksVidTovrBookTest : public BooksWindowTest {
protected:
    void SetUp() override
    {
        BooksWindowTest::SetUp();
        if (IsSkipped())
            return;
        // Questions are answered with Yes unless a test says otherwise, as deletion asks first.
        answer = QMessageBox::Yes;
        db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('ОБУВЬ'), ('ОДЕЖДА'), ('НАПИТКИ')");
        db().exec("INSERT INTO VID_TOVR_PROP (VIN, T_NAME) VALUES ('ОБУВЬ', 'Размер')");
        db().exec("CREATE TABLE VID_TOVR_PR (VID_TOVR varchar(20) NOT NULL PRIMARY KEY, Артикул varchar(20),"
                  " ОПИСАНИЕ varchar(60))");
        db().exec("INSERT INTO VID_TOVR_PR (VID_TOVR, Артикул, ОПИСАНИЕ) VALUES ('ОДЕЖДА', NULL, 'Верхняя'),"
                  " ('ОБУВЬ', 'A-1', 'Кожаная')");
    }
    // Reads the table directly in name order, so a test sees what was really written and can
    // compare the whole list.
    QStringList kinds()
    {
        mrl::db::Query q(db(), "SELECT SIGNIFIC FROM VID_TOVR ORDER BY SIGNIFIC");
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

};

TEST_P(BooksVidTovrBookTest, TheBookListsTheKindsWithPropertiesAndHandsOneBack)
{
    QStringList listed, columns;
    QString caption;
    bool chooseShown = false, editShown = false;
    onDialog = [&](QDialog &d) {
        auto &w = static_cast<TAnySprFrm &>(d);
        caption = w.windowTitle();
        mrl::data::DataSet *ds = w.MasterDataSet();
        for (int r = 0; r < ds->rowCount(); ++r)
            listed << ds->rowView(r).value("VID_TOVR").toString();
        // Upper-cased because database engines may report column names in different letter case.
        for (const mrl::data::Field *f : ds->fields())
            columns << f->name().toUpper();
        // isHidden() looks at the button's own flag. isVisible() would be false here in any case,
        // since the dialog itself is never shown.
        chooseShown = !w.ButtonS(4)->isHidden() && w.ButtonS(4)->text() == "Выбор";
        editShown = !w.ButtonS(1)->isHidden() && w.ButtonS(1)->text() == "Корр";
        ds->locate("VID_TOVR", "ОДЕЖДА");
        // The click ends the dialog with its own result, which is then passed on as if the dialog
        // had really run.
        w.ButtonS(4)->click();
        return w.result();
    };
    EXPECT_EQ(tvrx::ChooseVidTovr(true), "ОДЕЖДА");
    EXPECT_EQ(caption, "Справочник видов товара");
    EXPECT_EQ(listed, (QStringList{"ОБУВЬ", "ОДЕЖДА"})) << "ordered by the kind without a sort of its own";
    EXPECT_EQ(columns, (QStringList{"VID_TOVR", "АРТИКУЛ", "ОПИСАНИЕ"}));
    EXPECT_TRUE(chooseShown);
    EXPECT_TRUE(editShown);

    // With false as argument the book is for viewing: no choice button, and an empty string is
    // returned.
    onDialog = [&](QDialog &d) {
        chooseShown = !static_cast<TAnySprFrm &>(d).ButtonS(4)->isHidden();
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(tvrx::ChooseVidTovr(false), "");
    EXPECT_FALSE(chooseShown);

    // Other windows reach the book through the menu's operations.
    tvrx::RegisterCatalogueBooks();
    // The list {true} in the call below carries the same flag as the direct call, so the choice
    // button is available again.
    onDialog = [&](QDialog &d) {
        auto &w = static_cast<TAnySprFrm &>(d);
        w.MasterDataSet()->locate("VID_TOVR", "ОБУВЬ");
        w.ButtonS(4)->click();
        return w.result();
    };
    EXPECT_EQ(tvrx::RunMenuOperation("ChooseVidTovr", {nullptr, nullptr, {true}}).toString(), "ОБУВЬ");
}

TEST_P(BooksVidTovrBookTest, DeletingAKindAsksAndLeavesItsPropertyRow)
{
    QStringList listedAfter;
    // The same kind is deleted twice, first declined through the button, then confirmed through
    // the menu item. Both routes must ask the same question, and only the second may remove
    // anything.
    onDialog = [&](QDialog &d) {
        auto &w = static_cast<TAnySprFrm &>(d);
        mrl::data::DataSet *ds = w.MasterDataSet();
        ds->locate("VID_TOVR", "ОБУВЬ");
        answer = QMessageBox::No;
        w.ButtonDel()->click();
        answer = QMessageBox::Yes;
        w.Item("N11")->trigger();
        for (int r = 0; r < ds->rowCount(); ++r)
            listedAfter << ds->rowView(r).value("VID_TOVR").toString();
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(tvrx::ChooseVidTovr(false), "");
    EXPECT_EQ(shown, (QStringList{"Удалить ОБУВЬ?", "Удалить ОБУВЬ?"}));
    EXPECT_EQ(kinds(), (QStringList{"НАПИТКИ", "ОДЕЖДА"}));
    // ОБУВЬ leaves the list although its row in VID_TOVR_PR remains, so the book shows only kinds
    // that are still in VID_TOVR.
    EXPECT_EQ(listedAfter, QStringList{"ОДЕЖДА"});
    // The only property name belonged to ОБУВЬ, so zero means it was removed along with the kind.
    mrl::db::Query q(db(), "SELECT COUNT(*) FROM VID_TOVR_PROP");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    mrl::db::Query pr(db(), "SELECT COUNT(*) FROM VID_TOVR_PR WHERE VID_TOVR = 'ОБУВЬ'");
    pr.exec();
    ASSERT_TRUE(pr.next());
    EXPECT_EQ(pr.value(0).toInt(), 1);
}

TEST_P(BooksVidTovrBookTest, ANewKindIsAskedForAndARepeatedOneRefused)
{
    // The typed text is trimmed and upper-cased: "  сумки " is stored as СУМКИ, and "обувь"
    // collides with the existing ОБУВЬ.
    QStringList typed{"  сумки ", "обувь"};
    QStringList prompts;
    // The answers are taken one by one, so exactly two prompts are provided for. The responder
    // captures locals and has to be replaced before the test ends.
    const tvrx::TInputResponder previous = tvrx::SetInputResponder([&](const QString &caption, const QString &prompt,
                                                                       QString &value) {
        prompts << caption + "|" + prompt;
        value = typed.takeFirst();
        return true;
    });
    QStringList cards;
    onDialog = [&](QDialog &d) {
        // The runner is entered again for the card opened from within the book; the cast tells the
        // book from the card.
        if (auto *w = qobject_cast<TAnySprFrm *>(&d)) {
            w->ButtonAdd()->click(); // a new kind: its card is shown and closed
            shown.clear();
            w->Item("N10")->trigger(); // one that exists: the database's refusal
            return int(QDialog::Rejected);
        }
        cards << d.windowTitle();
        return int(QDialog::Rejected);
    };
    tvrx::ChooseVidTovr(false);
    tvrx::SetInputResponder(previous);
    EXPECT_EQ(prompts, (QStringList{"Ввод доп.свойств|Вид товара:", "Ввод доп.свойств|Вид товара:"}));
    // СУМКИ is in the table although its card was cancelled: the kind is written before the card
    // opens.
    EXPECT_EQ(kinds(), (QStringList{"НАПИТКИ", "ОБУВЬ", "ОДЕЖДА", "СУМКИ"}));
    EXPECT_EQ(cards, QStringList{"Доп.свойства Вида товара"});
    EXPECT_EQ(shown.size(), 1) << "the repeated kind is refused with the database's message";
    mrl::db::Query pr(db(), "SELECT COUNT(*) FROM VID_TOVR_PR");
    pr.exec();
    ASSERT_TRUE(pr.next());
    EXPECT_EQ(pr.value(0).toInt(), 2) << "a cancelled card inserts no property row";
}

MAREL_DB_ENGINES(BooksVidTovrBookTest);

} // namespace
