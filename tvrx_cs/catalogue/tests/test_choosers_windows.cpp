// The pickers as a caller meets them: what comes back after OK and after
// Cancel, where the list stands when it opens, and what the combos offer.

#include "tvrx_cs/catalogue/GetPost.h"
#include "tvrx_cs/catalogue/GetSclad.h"

#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>

namespace {

// The no-break space between code and dash in the firm combos: "ORG1", this character, then "- ООО
// Ромашка". A plain space in an expected text would not match.
const QChar kNbsp(0x00A0);

// Opens the pickers through their public functions while `onDialog` plays the user inside the
// modal runner. A test sets the handler first, calls the chooser, then checks both what came back
// and what the handler noted while the window was up. Without a handler each dialog is cancelled.
class ChoosersWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        for (const char *store : {"Основной", "Розница"})
            db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {{"n", QString::fromUtf8(store)}});
        tvrx::InitDatabasePool(2, db());
        // The codes are not in order here, while the tests count rows as A-1, A-2, A-3, so they
        // also depend on the choosers sorting by code.
        const char *goods[][3] = {{"A-2", "1", "Болт"}, {"A-1", "1", "Гайка"}, {"A-3", "2", "Шайба"}};
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, NACH_KOLCH)"
                      " VALUES (:a, :w, :n, 0, 0, 0)",
                      {{"a", g[0]}, {"w", QString(g[1]).toInt()}, {"n", QString::fromUtf8(g[2])}});
        // Two firms have the kind "Я" and one has "Т"; the own-firm lists must leave out the other
        // kind.
        const char *parties[][3] = {{"ORG1", "Я", "ООО Ромашка"}, {"ORG2", "Я", "ИП Петров"}, {"SUP1", "Т", "Поставщик"}};
        for (const auto &p : parties)
            db().exec("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER) VALUES (:c, :k, :n)",
                      {{"c", p[0]}, {"k", QString::fromUtf8(p[1])}, {"n", QString::fromUtf8(p[2])}});
        // The ids differ from the positions in the list, so a chooser handing back an index
        // instead of an id would be noticed.
        tvrx::Config().warehouseIds = QStringList{"3", "7", "9"};
        // The first name ends in a space, and the combo is expected to show it without one.
        tvrx::Config().warehouseNames = QStringList{"Основной ", "Розница", "Опт"};
        m_runner = tvrx::SetModalRunner([this](QDialog &dialog) {
            seen = &dialog;
            captions << dialog.windowTitle();
            return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The earlier runner returns first because the present one points to this fixture. The
        // pool is freed before the base class takes down the database it was opened on.
        tvrx::SetModalRunner(m_runner);
        tvrx::FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    // Accepts a grid chooser on its Row (-1: where it stands), noting where it
    // stood and the labels of its columns.
    void pickRow(int row)
    {
        // `row` is captured by value because the handler runs after pickRow has returned.
        onDialog = [this, row](QDialog &d) {
            auto &w = static_cast<tvrx::TFormGetPost &>(d);
            mrl::data::DataSet *ds = w.DBGrid1()->dataSet();
            // Read before the row is moved, so it tells where the chooser itself placed the list.
            stoodOn = ds->currentRow();
            labels.clear();
            for (int i = 0; i < ds->fieldCount(); ++i)
                labels << ds->field(i).displayLabel();
            titlesShown = w.DBGrid1()->horizontalHeader()->isVisible();
            if (row >= 0)
                ds->setCurrentRow(row);
            return int(QDialog::Accepted);
        };
    }

    std::function<int(QDialog &)> onDialog;
    QDialog *seen = nullptr;
    QStringList captions, labels;
    // Neither a row nor the -1 of an empty list, so it shows when no handler has run.
    int stoodOn = -2;
    // Starts as true, so the check for hidden titles can pass only after a handler has looked at
    // the grid.
    bool titlesShown = true;

private:
    tvrx::TModalRunner m_runner;
    tvrx::TClientSession m_session;
    tvrx::TCurrentSessionScope m_currentSession{m_session};
};

TEST_P(ChoosersWindowsTest, GridChooserStandsOnTheNameAndHandsBackTheChosenRow)
{
    // Sorted by code, which makes ORG1 row 0, ORG2 row 1 and SUP1 row 2 in the cases below.
    mrl::data::SqlDataSet query(db(), "SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY N_USER");
    struct Case {
        const char *nameIn;
        int pick;       // row chosen, -1 where it stands, -2 cancel
        int stoodOn;    // where the list stood when shown
        const char *code, *name;
        bool chosen;
    } cases[] = {
        {"ORG2", -1, 1, "ORG2", "ИП Петров", true},
        {"org2", -1, 0, "ORG1", "ООО Ромашка", true}, // the first column compared exactly
        {"ORG", 2, 0, "SUP1", "Поставщик", true},      // no match: the first row
        {"ORG2", -2, 1, "", "ORG2", false},            // Cancel: the name stays
    };
    for (const Case &c : cases) {
        // pickRow accepts in every case, so Cancel needs its own handler, which still notes where
        // the list stood.
        if (c.pick == -2)
            onDialog = [this](QDialog &d) {
                stoodOn = static_cast<tvrx::TFormGetPost &>(d).DBGrid1()->dataSet()->currentRow();
                return int(QDialog::Rejected);
            };
        else
            pickRow(c.pick);
        // On Cancel the two arguments differ: the code comes back empty instead of "old", while
        // the name keeps what was passed in.
        QString name = QString::fromUtf8(c.nameIn), code = "old";
        EXPECT_EQ(tvrx::ChooseFromQuery("Кто?", 0, query, name, code), c.chosen) << c.nameIn;
        EXPECT_EQ(stoodOn, c.stoodOn) << c.nameIn;
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.nameIn;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.nameIn;
        EXPECT_TRUE(query.isActive()) << "the caller's query stays open";
    }
    EXPECT_EQ(captions.last(), "Кто?");
}

TEST_P(ChoosersWindowsTest, OkOnAnEmptyListIsNoChoice)
{
    mrl::data::SqlDataSet lots(db(), "SELECT 'x' AS A");
    // Presses OK without moving. With no row to stand on, the chooser must answer false and empty
    // the code.
    pickRow(-1);
    QString name = "прежнее", code = "old";
    EXPECT_FALSE(tvrx::ChooseLot(lots, name, code));
    EXPECT_EQ(code, "");
    EXPECT_EQ(captions.last(), "Выберите партию");
    EXPECT_EQ(labels, QStringList{"Партия"});
    EXPECT_FALSE(lots.isActive()) << "the lot chooser closes its query";
}

TEST_P(ChoosersWindowsTest, ArticleAndOwnFirmChoosersShowTheirListsWithoutTitles)
{
    // This text has one column, yet two come back below: the chooser puts its own query in the
    // data set it is given.
    mrl::data::SqlDataSet query(db(), "SELECT 1 AS X");
    pickRow(1);
    // Болт is at row 1 of the filtered list, so a list placed by the incoming name would stand
    // there and not at row 0.
    QString name = "Болт", code = "A-2";
    EXPECT_TRUE(tvrx::ChooseArticle(query, name, "ID_SCLAD = 1", code));
    EXPECT_EQ(stoodOn, 0) << "the wrappers never pre-position the list";
    EXPECT_EQ(code + "|" + name, "A-2|Болт");
    EXPECT_EQ(labels, (QStringList{"Артикул", "Наименование"}));
    EXPECT_FALSE(titlesShown);
    EXPECT_EQ(captions.last(), "Выберите товар");

    // Without the condition on the warehouse there are three rows, and row 2 is A-3 from the other
    // warehouse.
    pickRow(2);
    EXPECT_TRUE(tvrx::ChooseArticleAll(query, name, code));
    EXPECT_EQ(code + "|" + name, "A-3|Шайба");

    pickRow(1);
    EXPECT_TRUE(tvrx::ChooseOwnOrg("Я", name, code));
    EXPECT_EQ(code + "|" + name, "ORG2|ИП Петров");
    EXPECT_EQ(labels, (QStringList{"Кр.имя", "Имя"}));
    EXPECT_EQ(captions.last(), "Выбор из справочника организаций");

    onDialog = [](QDialog &) { return int(QDialog::Rejected); };
    // Unlike ChooseFromQuery, which leaves the name on Cancel, this one returns both strings
    // empty.
    EXPECT_FALSE(tvrx::ChooseOwnOrg("Т", name, code));
    EXPECT_EQ(code + "|" + name, "|") << "the wrappers clear both before choosing";
}

TEST_P(ChoosersWindowsTest, WarehouseChooserTellsCancelFromAllWarehouses)
{
    struct Case {
        bool accept;
        int index;
        // -1 for Cancel, 0 for all warehouses, otherwise the id. The entry for all takes index 0,
        // so index 2 means the second id, 7.
        int expected;
    } cases[] = {{false, 2, -1}, {true, 0, 0}, {true, 2, 7}, {true, 3, 9}};
    for (const Case &c : cases) {
        QStringList items;
        // Captures the locals of this turn by reference, so it may run only during the call below;
        // the next turn replaces it.
        onDialog = [&](QDialog &d) {
            auto &w = static_cast<tvrx::TFormGetSclad &>(d);
            for (int i = 0; i < w.ComboBox1()->count(); ++i)
                items << w.ComboBox1()->itemText(i);
            // Set for the cancelled case too: index 2 would give 7, so the -1 shows that Cancel
            // wins over the selection.
            w.ComboBox1()->setCurrentIndex(c.index);
            return c.accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        EXPECT_EQ(tvrx::ChooseScladOrAll(), c.expected) << c.index;
        EXPECT_EQ(items, (QStringList{"<ВСЕ СКЛАДЫ>", "Основной", "Розница", "Опт"}));
    }
    EXPECT_EQ(captions.last(), "Выберите склад");
}

TEST_P(ChoosersWindowsTest, ViewOnlyWarehouseShowsTheCurrentOneAndAnswersZero)
{
    bool locked = false;
    QString shownText;
    int countAfterDropDown = 0;
    onDialog = [&](QDialog &d) {
        auto &w = static_cast<tvrx::TFormGetSclad &>(d);
        locked = w.ComboBox1()->IsLocked();
        shownText = w.ComboBox1()->currentText();
        w.ComboBox1()->showPopup();
        countAfterDropDown = w.ComboBox1()->count();
        return int(QDialog::Accepted);
    };
    // Ids 3, 7 and 9 put warehouse 9 last, hence "Опт". View-only answers 0 even after OK, so a
    // caller must not take the result for a warehouse.
    EXPECT_EQ(tvrx::ChooseSclad(9, true), 0);
    EXPECT_TRUE(locked);
    EXPECT_EQ(shownText, "Опт");
    // Three entries also show that this form of the chooser has no entry for all warehouses.
    EXPECT_EQ(countAfterDropDown, 3) << "dropping the warehouse list down loads nothing";

    onDialog = [&](QDialog &d) {
        auto &w = static_cast<tvrx::TFormGetSclad &>(d);
        shownText = w.ComboBox1()->currentText();
        w.ComboBox1()->showPopup();
        countAfterDropDown = w.ComboBox1()->count();
        w.ComboBox1()->hidePopup();
        return int(QDialog::Accepted);
    };
    // The same window unlocked: the current warehouse is preselected, and OK without a change
    // hands back its id.
    EXPECT_EQ(tvrx::ChooseSclad(7, false), 7);
    EXPECT_EQ(shownText, "Розница");
    EXPECT_EQ(countAfterDropDown, 3);
    // 42 is not among 3, 7 and 9, so the first entry stays selected and a plain OK gives 3.
    EXPECT_EQ(tvrx::ChooseSclad(42, false), 3) << "an unknown current warehouse leaves the first chosen";
}

TEST_P(ChoosersWindowsTest, PayerOrganisationIsTypedOrPickedFromTheOwnFirms)
{
    QStringList items;
    QString firstText, typed;
    int pick = -1;
    bool accept = true;
    onDialog = [&](QDialog &d) {
        auto &w = static_cast<tvrx::TFormGetSclad &>(d);
        // Read before the first drop-down, so the firm's name must be there without the list
        // having been loaded.
        firstText = w.ComboBox1()->currentText();
        w.ComboBox1()->showPopup();
        w.ComboBox1()->hidePopup();
        // A second load would add the firms again and give four entries instead of two.
        w.ComboBox1()->showPopup(); // loads once
        w.ComboBox1()->hidePopup();
        items.clear();
        for (int i = 0; i < w.ComboBox1()->count(); ++i)
            items << w.ComboBox1()->itemText(i);
        // `pick` chooses a listed firm; a negative one leaves the list alone and types `typed`
        // into the edit field.
        if (pick >= 0)
            w.ComboBox1()->setCurrentIndex(pick);
        else
            w.ComboBox1()->setEditText(typed);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };

    QString code = "ORG1", name;
    pick = 1;
    EXPECT_TRUE(tvrx::ChoosePayerOrg(true, code, name));
    EXPECT_EQ(captions.last(), "Организация-плательщик");
    EXPECT_EQ(firstText, QString("ORG1") + kNbsp + "- ООО Ромашка") << "the stored name of the code handed in";
    // SUP1 is of the other kind and must not appear.
    EXPECT_EQ(items, (QStringList{QString("ORG1") + kNbsp + "- ООО Ромашка", QString("ORG2") + kNbsp + "- ИП Петров"}));
    EXPECT_EQ(code + "|" + name, "ORG2|ИП Петров");

    // The code handed back by the first call, ORG2, goes in again here and decides the text shown
    // first.
    pick = -1;
    typed = "НОВЫЙ";
    EXPECT_TRUE(tvrx::ChoosePayerOrg(false, code, name));
    EXPECT_EQ(captions.last(), "Организация-получатель");
    EXPECT_EQ(firstText, QString("ORG2") + kNbsp + "- ИП Петров");
    // Typed text that matches no listed firm becomes the code as it stands, and the old name is
    // emptied so it does not stay beside a foreign code.
    EXPECT_EQ(code + "|" + name, "НОВЫЙ|");

    accept = false;
    typed = "ДРУГОЙ";
    EXPECT_FALSE(tvrx::ChoosePayerOrg(false, code, name));
    EXPECT_EQ(code + "|" + name, "НОВЫЙ|") << "Cancel keeps what came in";
}

MAREL_DB_ENGINES(ChoosersWindowsTest);

} // namespace
