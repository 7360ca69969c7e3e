// The filter side of the main window: its menu commands, the refresh of the
// filtered windows and the caption; and the routines that work on the
// company database (the deletion of never-used articles, the closed period,
// the debt text), on both engines.

#include "ShellTestSupport.h"

#include "platform/db/Db.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/core/model/PartnerDebt.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/GlobalFilter.h"
#include "tvrx_cs/core/model/GlobalFilterValue.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/MarelChild.h"
#include "clientui/WindowFactory.h"

#include <QMdiArea>
#include <QSet>

#include <functional>
#include <vector>

namespace tvrx::test {

// Windows that obey the filter, under the class names the refresh looks for.
class TFilteredTestWindow : public TMarelChild, public IFilteredWindow {
    Q_OBJECT
public:
    // Counts the calls, so a test can tell one refresh from none or from two.
    int refreshes = 0;
    // Set by a test to make the window pass for a report frame, which is refreshed without a menu
    // item of its own.
    bool reportFrame = false;
    void RefreshForFilter() override { ++refreshes; }
    bool IsReportFrame() const override { return reportFrame; }
};
// Q_OBJECT gives each of these otherwise empty classes a meta-object of its own. Without it
// className() would return the base's name for all of them.
class TForm100 : public TFilteredTestWindow {
    Q_OBJECT
};
class TForm102 : public TFilteredTestWindow {
    Q_OBJECT
};
class TReportFrameTest : public TFilteredTestWindow {
    Q_OBJECT
};

namespace {

// The warehouse is configured before the form starts, since the expected captions carry its name.
// Messages are gathered and answered with Ok. TearDown destroys the form first, while the
// responder that refers to this fixture is still installed, and only then puts the previous one
// back.
class FilterSideTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Config().warehouseIds = QStringList{QStringLiteral("1")};
        Config().warehouseNames = QStringList{QStringLiteral("Основной")};
        m_previous = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        form = startedForm();
        InstallFilterCommands(*form);
    }
    void TearDown() override
    {
        form.reset();
        SetMessageResponder(m_previous);
        ShellTest::TearDown();
    }

    // A missing item is reported with its name, but the test goes on and gets the null pointer, so
    // callers must name items the menu has.
    QAction *item(const char *name) const
    {
        QAction *action = form->menuItem(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // The MDI area takes ownership of the window, so tests keep plain pointers. Given a menu item,
    // it is ticked, which marks the window as open for the refresh; with null the menu is left as
    // it is.
    template <class T>
    T *openWindow(const char *menuItem)
    {
        auto *window = new T;
        form->mdiArea()->addSubWindow(window);
        window->show();
        if (menuItem) {
            item(menuItem)->setCheckable(true);
            item(menuItem)->setChecked(true);
        }
        return window;
    }

    std::unique_ptr<TForm512> form;
    QStringList messages;

private:
    TMessageResponder m_previous;
};

TEST_F(FilterSideTest, ASwitchChangesTheCaptionAndASecondClickNothing)
{
    item("N86")->trigger();
    EXPECT_TRUE(item("N86")->isChecked());
    EXPECT_FALSE(item("N85")->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Склад \"Основной\", учитыв."));

    // A caption the program would never set: if the second click rewrote the caption, the "x"
    // would be gone.
    form->setWindowTitle(QStringLiteral("x"));
    item("N86")->trigger();
    EXPECT_TRUE(item("N86")->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("x"));
}

// "Продавец" opens the value dialog for the seller's kind; the dialog
// decides the mark, so a cancelled one leaves it as it was, and without
// the dialog the user is told.
TEST_F(FilterSideTest, TheSellerItemAsksItsValueDialog)
{
    int kind = -1;
    // The registered function only notes the kind it was opened for and sets no mark, just as a
    // cancelled dialog would.
    FilterServices().dialogs.insert(QStringLiteral("TSelContrInform"), [&kind] { kind = OtborSelectors().ContrInformKind; });
    // Both starting marks are tried because trigger() toggles a checkable action by itself; the
    // command has to undo that, from true as well as from false.
    for (const bool before : {false, true}) {
        item("NSaler")->setChecked(before);
        item("NSaler")->trigger();
        EXPECT_EQ(kind, 14);
        EXPECT_EQ(item("NSaler")->isChecked(), before);
    }
    FilterServices().dialogs.remove(QStringLiteral("TSelContrInform"));
    item("NSaler")->setChecked(false);
    item("NSaler")->trigger();
    EXPECT_FALSE(item("NSaler")->isChecked());
    // Exactly one text in the whole test also shows that the two runs with a dialog gave no
    // message.
    EXPECT_EQ(messages, QStringList{FunctionNotAvailableText()});
}

TEST_F(FilterSideTest, AnOpenRegisterReloadsAndSetsTheCaptionItself)
{
    auto *journal = openWindow<TForm102>(nullptr); // its item unchecked: not open for the refresh
    // Checkable but unticked is what means closed. An item that takes no tick would count as open,
    // as the end of this test shows with Nreestr.
    item("NJournal")->setCheckable(true);
    auto *report = openWindow<TReportFrameTest>(nullptr);
    report->reportFrame = true;
    item("N80")->trigger();
    EXPECT_EQ(journal->refreshes, 0);
    EXPECT_EQ(report->refreshes, 1);
    // No open register was refreshed, so the filter command sets the caption itself.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Склад \"Основной\", оплачен."));

    auto *documents = openWindow<TForm100>("Nreestr");
    // With a register open the command leaves the caption to that window. This test window sets
    // none, so "x" must survive.
    form->setWindowTitle(QStringLiteral("x"));
    item("N81")->trigger();
    EXPECT_EQ(documents->refreshes, 1);
    EXPECT_EQ(report->refreshes, 2);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("x"));

    // An item that takes no tick stands for its window while it is open.
    item("Nreestr")->setChecked(false);
    item("Nreestr")->setCheckable(false);
    RefreshFilteredWindows(*form);
    EXPECT_EQ(documents->refreshes, 2);
    EXPECT_EQ(journal->refreshes, 0);
}

TEST_F(FilterSideTest, AMonthThroughTheMenu)
{
    // The month item takes its year from this date: June 2009 and the item for March give a range
    // that ends on 31 March 2009.
    OtborValues().DateFrom = QDate(2009, 6, 1);
    item("N69")->trigger();
    EXPECT_TRUE(item("N69")->isChecked());
    EXPECT_TRUE(item("N54")->isChecked());
    EXPECT_TRUE(item("N66")->isEnabled());
    EXPECT_EQ(OtborValues().DateTo, QDate(2009, 3, 31));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Склад \"Основной\", Март 2009 года"));

    item("N69")->trigger(); // checked already: stays so
    EXPECT_TRUE(item("N69")->isChecked());

    // N66 removes the date range. It clears the month's mark, takes the period out of the caption
    // and disables itself, as there is nothing left to remove.
    item("N66")->trigger();
    EXPECT_FALSE(item("N66")->isEnabled());
    EXPECT_FALSE(item("N69")->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Склад \"Основной\""));
}

TEST_F(FilterSideTest, RemovingTheDatesNeedsTheRight)
{
    item("N55")->trigger();
    // The right has the same name as the menu item. It is denied only after a range was chosen, so
    // N66 is enabled and the refusal has to come from the click itself.
    steps().deniedFunctions << QStringLiteral("N66");
    item("N66")->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Снятие отбора с диапазонов дат Вам не доступно")});
    // After the refusal the range is still in force: its mark stays and N66 can be clicked again.
    EXPECT_TRUE(item("N66")->isEnabled());
    EXPECT_TRUE(item("N55")->isChecked());
}

TEST_F(FilterSideTest, ClearingAllButDatesAndTheSavedRange)
{
    Config().clientFolder = QDir::currentPath();
    item("N17")->trigger();
    item("N86")->trigger();
    // Before N57 there is a date mark (N17), a switch away from its default (N86) and a plain mark
    // (N38). Afterwards the switch is back at N85, N38 is clear and only the date mark remains.
    item("N38")->setChecked(true);
    item("N57")->trigger();
    EXPECT_FALSE(item("N38")->isChecked());
    EXPECT_TRUE(item("N85")->isChecked());
    EXPECT_TRUE(item("N17")->isChecked());

    SaveDateFilter(*form);
    removeAtEnd(QDir::currentPath() + QStringLiteral("/variraze.ini"));
    // Read back through a separate object, with false as the default of both values, so true
    // proves they were saved.
    const TSaveConfig saved = TSaveConfig::Create(DestWorkstation, QStringLiteral("Select"));
    EXPECT_TRUE(saved.ReadBool(QStringLiteral("Квартал"), false));
    EXPECT_TRUE(saved.ReadBool(QStringLiteral("Отбор по дате"), false));
}

TEST_F(FilterSideTest, APrintFormsProcedureGetsTheMenusFilter)
{
    item("N87")->trigger();
    // This mark turns the organization filter on; the code and the exact flag below are its
    // values.
    item("N38")->setChecked(true);
    OtborValues().OrgCode = QStringLiteral("ОРГ");
    OtborValues().OrgExact = true;
    mrl::data::DataSet procedure;
    procedure.addField(QStringLiteral("A"), mrl::data::FieldType::Integer);
    // The procedure is already open when the hook gets it, and it must be open with the new
    // parameters afterwards.
    procedure.open();
    TProcParams params{{QStringLiteral("@UCHET"), TProcParamType::Boolean},
                       {QStringLiteral("@ORG_STR"), TProcParamType::String},
                       {QStringLiteral("@ORG_PARM"), TProcParamType::Integer},
                       {QStringLiteral("@SID_SCLAD"), TProcParamType::String}};
    ASSERT_TRUE(GlobalFilterHook());
    GlobalFilterHook()(procedure, params);
    EXPECT_TRUE(procedure.isActive());
    // The list names its parameters with a leading @, the data set without it. The values come
    // from three places: N87 gives UCHET false, the organization's exact flag becomes the integer
    // 1, and the warehouse id is the one configured in SetUp.
    EXPECT_EQ(procedure.param(QStringLiteral("UCHET")), false);
    EXPECT_EQ(procedure.param(QStringLiteral("ORG_STR")), QStringLiteral("ОРГ"));
    EXPECT_EQ(procedure.param(QStringLiteral("ORG_PARM")), 1);
    EXPECT_EQ(procedure.param(QStringLiteral("SID_SCLAD")), QStringLiteral("1"));
}

// However an item's mark changes, the session's filter menu reads what the
// item shows, so the procedures' filter is read without the window.
TEST_F(FilterSideTest, TheSessionsFilterMenuFollowsTheItems)
{
    TFormFilterMenu menu(*form);
    // Each case changes the menu in one way and names the items to compare afterwards. The cases
    // run in order on one form and build on each other.
    struct Case {
        const char *what;
        std::function<void()> change;
        std::vector<const char *> items;
    };
    const Case cases[] = {
        {"as built and restored", [] {}, {"N88", "N89", "N90", "N38"}},
        {"the user's choice in a switch", [&] { item("N90")->trigger(); }, {"N88", "N89", "N90"}},
        {"a mark set on the item itself",
         [&] {
             // The item must take a mark before it can be set, and the last case takes this
             // ability away again.
             item("N38")->setCheckable(true);
             item("N38")->setChecked(true);
         },
         {"N38"}},
        {"the filter's own write", [&] { menu.SetChecked(QStringLiteral("N39"), true); }, {"N39"}},
        {"an item that takes no mark any more", [&] { item("N38")->setCheckable(false); }, {"N38"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The session's copy is compared with the item itself and not with a fixed value, so the
        // check holds whatever marks the form started with.
        for (const char *name : c.items)
            EXPECT_EQ(SessionFilterMenu().IsChecked(QString::fromLatin1(name)), item(name)->isChecked()) << name;
    }
    // What the cases add up to: N90 was chosen, so cash is Not; N38 lost its mark along with its
    // ability to take one, so there is no organization; N39 was set through the filter's menu, so
    // the contract counts.
    const TGlobalFilter filter = ReadGlobalFilter(SessionFilterMenu());
    EXPECT_EQ(filter.cash, TSwitchChoice::Not);
    EXPECT_FALSE(filter.organization);
    EXPECT_TRUE(filter.contract);

    // An item the menu lacks takes no mark, in the window or the session.
    menu.SetChecked(QStringLiteral("NNoSuchItem"), true);
    EXPECT_FALSE(SessionFilterMenu().IsChecked(QStringLiteral("NNoSuchItem")));
}

TEST_F(FilterSideTest, TheDeletionAskedNoChangesNothing)
{
    // Replaces the fixture's responder, which answers Ok. TearDown puts the previous one back, so
    // nothing needs restoring here.
    SetMessageResponder([this](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::No;
    });
    RunMenuOperation(QStringLiteral("ndelete0_artc"), {form.get(), item("ndelete0_artc"), {}}); // no pool: a Yes would fail
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Вы действительно хотите удалить")));
}

TEST_F(FilterSideTest, ALotsJournalPresetsTheGoodsFilter)
{
    int opened = 0;
    // The journal is opened by triggering its menu item, so counting the signal is enough and no
    // journal window is needed.
    QObject::connect(item("N113"), &QAction::triggered, [&opened] { ++opened; });
    // Marked beforehand so that the check at the end can show it cleared.
    item("N44")->setChecked(true);
    ShowLotMovementJournal(*form, QStringLiteral("ART-1"), QStringLiteral("П7"), QDate(2009, 5, 1));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(item("N43")->isChecked());
    EXPECT_TRUE(item("NSelPartia")->isChecked());
    EXPECT_TRUE(item("NSelSrokGodn")->isChecked());
    EXPECT_EQ(OtborValues().Lot, QStringLiteral("П7"));
    // The date given for the lot becomes the upper end of the expiry range.
    EXPECT_EQ(OtborValues().ExpiryTo, QDate(2009, 5, 1));
    EXPECT_TRUE(OtborValues().LotExact && OtborValues().ArticleExact);

    // The code has 27 characters and is cut to the first 20, which end at the hyphen after LONGER.
    ShowArticleStockCard(*form, QStringLiteral("ARTICLE-CODE-LONGER-THAN-20"));
    EXPECT_EQ(OtborValues().Article, QStringLiteral("ARTICLE-CODE-LONGER-"));
    EXPECT_FALSE(item("N44")->isChecked());
}

TEST_F(FilterSideTest, DocumentCaptionsByInterfaceMode)
{
    SetDocumentMenuCaptions(*form, -2);
    EXPECT_EQ(item("N14")->text(), QStringLiteral("&Листы отгрузки"));
    EXPECT_EQ(item("N8")->text(), QStringLiteral("&Счет"));
    // The same form is switched again, without a new start. The texts are compared exactly, with
    // the ampersand of the shortcut and the space at the end of N22's caption.
    SetDocumentMenuCaptions(*form, -3);
    EXPECT_EQ(item("N7")->text(), QStringLiteral("&Расходная накладная"));
    EXPECT_EQ(item("N22")->text(), QStringLiteral("&Бланки заказов "));
    EXPECT_FALSE(item("NZapros")->isVisible());
}

// ---- the company database --------------------------------------------------------------

class FilterDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns from that function only. Without this check the inserts
        // below would still run, with no database to work on.
        if (IsSkipped())
            return;
        // Two warehouses, so that each routine can be tried with one of them and with all. Tests
        // name them by index 0 and 1, since the real ids are known only after the insert.
        for (const char *name : {"Первый", "Второй"})
            ids << insertWarehouse(QString::fromUtf8(name));
    }
    QString id(int index) const { return QString::number(ids[index]); }
    // The reverse of ids[index]. An id that is not in the list gives -1 and would show up as
    // "CODE@-1" in rows().
    int warehouseIndex(int id) const { return int(ids.indexOf(id)); }

    // The start goes to the opening quantity, while the closing and reserved ones stay 0. Flags
    // are bound as values, so one SQL text serves both engines.
    void article(const char *code, int w, double start = 0)
    {
        db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, "
                                 "PRIZN_VALT, PRICE_LIST) VALUES (:c, :w, :n, 0, 0, :f, :f)"),
                  {{"c", QString::fromLatin1(code)}, {"w", ids[w]}, {"n", start}, {"f", false}});
    }
    void price(const char *code, int w)
    {
        db().exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD) VALUES (:c, :w)"),
                  {{"c", QString::fromLatin1(code)}, {"w", ids[w]}});
    }
    // The header of a document. Its control date decides in the debt test whether the document is
    // overdue; an empty date is passed where it does not matter.
    void document(int number, int w, const QDate &control)
    {
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, ID_SCLAD, STND_UCHET, NOT_NAL, CONTRLDATE) "
                                 "VALUES (:u, :w, :t, :f, :c)"),
                  {{"u", number}, {"w", ids[w]}, {"t", true}, {"f", false}, {"c", control}});
    }
    // One line of a document, dated today. The organization, type and sum matter to the debt test
    // only, so the deletion tests leave them at their defaults.
    void line(int number, int w, const char *code, const char *org = "", const char *type = "Р", double sum = 0)
    {
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, STND_UCHET, ORG_PREDM, "
                                 "TYPDOCM_PR, DATE_PREDM, SUM_PREDM) VALUES (:u, :c, :w, :t, :o, :k, :d, :s)"),
                  {{"u", number}, {"c", QString::fromLatin1(code)}, {"w", ids[w]}, {"t", true},
                   {"o", QString::fromUtf8(org)}, {"k", QString::fromUtf8(type)}, {"d", QDate::currentDate()},
                   {"s", sum}});
    }
    // "CODE@index" of each row of Table.
    QSet<QString> rows(const char *table, const char *codeColumn = "COD_ARTIC")
    {
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // callers pass literals. The result is a set, so tests do not depend on the order in which
        // an engine returns rows.
        mrl::db::Query q(db(), QStringLiteral("SELECT %1, ID_SCLAD FROM %2").arg(QLatin1String(codeColumn), QLatin1String(table)));
        q.exec();
        QSet<QString> result;
        while (q.next())
            result << q.value(0).toString() + QLatin1Char('@') + QString::number(warehouseIndex(q.value(1).toInt()));
        return result;
    }

    QList<int> ids;

private:
    // Must stay before the scope, which is built from a reference to it. Members are destroyed in
    // reverse order, so the scope ends while the session still exists.
    TTvrxSession m_session;
    TTvrxSessionScope m_currentSession{m_session};
};

class UnusedArticles : public FilterDbTest {
protected:
    void SetUp() override
    {
        FilterDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        // FREE is used nowhere and stands in both warehouses. Each other article has one reason to
        // be kept: a document line, a kit, the archive, a lot or an opening quantity. That makes
        // seven article rows and four price rows, the counts the tests below expect when nothing
        // is deleted.
        article("FREE", 0);
        article("FREE", 1);
        price("FREE", 0);
        price("FREE", 1);
        article("MOVED", 0);
        price("MOVED", 0);
        document(1, 1, {});
        line(1, 1, "MOVED"); // used in the second warehouse only
        article("KIT", 0);
        db().exec(QStringLiteral("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, ID_SCLAD) VALUES ('K', 'KIT', :w)"),
                  {{"w", ids[0]}});
        article("ARCH", 0);
        db().exec(QStringLiteral("INSERT INTO SCL_ARCM (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, STND_UCHET) "
                                 "VALUES (1, 9, 'ARCH', :w, :t)"),
                  {{"w", ids[0]}, {"t", true}});
        article("LOT", 0);
        db().exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD) VALUES ('LOT', :w)"), {{"w", ids[0]}});
        // No document mentions this article; the opening quantity of 5 alone keeps it.
        article("STOCK", 0, 5);
        price("STOCK", 0);
    }
};

TEST_P(UnusedArticles, AllWarehouses)
{
    DeleteUnusedArticles(db(), true, {});
    // Only the two FREE rows go, with their prices. MOVED@0 stays although its document is in the
    // other warehouse, because with all warehouses a use anywhere counts.
    EXPECT_EQ(rows("SCL_ARTC"), (QSet<QString>{"MOVED@0", "KIT@0", "ARCH@0", "LOT@0", "STOCK@0"}));
    EXPECT_EQ(rows("SCL_PRIC"), (QSet<QString>{"MOVED@0", "STOCK@0"}));
}

TEST_P(UnusedArticles, OneWarehouseLimitsEveryTest)
{
    DeleteUnusedArticles(db(), false, {id(0)});
    // FREE@1 stays as it lies outside the chosen warehouse. MOVED@0 goes this time: its only line
    // is in the second warehouse, which is not looked at now.
    EXPECT_EQ(rows("SCL_ARTC"), (QSet<QString>{"FREE@1", "KIT@0", "ARCH@0", "LOT@0", "STOCK@0"}));
    EXPECT_EQ(rows("SCL_PRIC"), (QSet<QString>{"FREE@1", "STOCK@0"}));
}

TEST_P(UnusedArticles, AFailedSecondStatementKeepsThePrices)
{
    // The trigger refuses any deletion of an article. PostgreSQL needs a function for it, SQLite
    // takes the body inline. It fires per row, so the unused FREE rows are what makes the
    // statement fail.
    if (isPostgres()) {
        db().exec(QStringLiteral("CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN "
                                 "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
        db().exec(QStringLiteral("CREATE TRIGGER no_artc_delete BEFORE DELETE ON SCL_ARTC FOR EACH ROW "
                                 "EXECUTE FUNCTION refuse_delete()"));
    } else {
        db().exec(QStringLiteral("CREATE TRIGGER no_artc_delete BEFORE DELETE ON SCL_ARTC "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    const QSet<QString> prices = rows("SCL_PRIC");
    EXPECT_THROW(DeleteUnusedArticles(db(), true, {}), mrl::Error);
    // The prices are unchanged after the failure, so the two deletions succeed or fail together.
    EXPECT_EQ(rows("SCL_PRIC"), prices);
    EXPECT_EQ(rows("SCL_ARTC").size(), 7);
}

TEST_P(UnusedArticles, ALoginWithoutTheRightDeletesNothing)
{
    // A second connection whose login lacks the right for this operation. The counts are read
    // through db(), so they show the tables as they really are and not as this login may see them.
    mrl::db::Database clerk = connectDenied(QStringLiteral("ndelete0_artc"));
    EXPECT_THROW(DeleteUnusedArticles(clerk, true, {}), mrl::Error);
    EXPECT_EQ(rows("SCL_ARTC").size(), 7);
    EXPECT_EQ(rows("SCL_PRIC").size(), 4);
}

TEST_P(UnusedArticles, AWarehouseIdIsBoundNotSpliced)
{
    // Put into the statement as text, this id would close the bracket and match every row. Bound
    // as a value it is merely no valid id, so the call throws and all seven articles remain.
    EXPECT_THROW(DeleteUnusedArticles(db(), false, {QStringLiteral("0) or (1=1")}), mrl::Error);
    EXPECT_EQ(rows("SCL_ARTC").size(), 7);
}

// The TEST_P bodies above run only when they are instantiated with parameters, here the database
// engines.
MAREL_DB_ENGINES(UnusedArticles);

// Adds nothing to the fixture; a class of its own gives these tests their own suite, which is
// instantiated separately.
class ClosedPeriodDb : public FilterDbTest {};

TEST_P(ClosedPeriodDb, LatestDateOfTheChosenWarehouses)
{
    // The first warehouse is closed to the end of January, the second to the end of March, so the
    // expected date shows which warehouses were read.
    db().exec(QStringLiteral("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :w"), {{"d", QDate(2009, 1, 31)}, {"w", ids[0]}});
    db().exec(QStringLiteral("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :w"), {{"d", QDate(2009, 3, 31)}, {"w", ids[1]}});
    // A user with every right gets no date at all. Without CORR_CLOSE the latest date of the
    // chosen warehouses applies, and without ClosePeriod the range is applied again as well.
    struct Row {
        const char *name;
        QStringList denied;
        bool all;
        QDate expected;
        bool reapplied;
    } cases[] = {{"allRights", {}, true, QDate(), false},
                {"firstWarehouse", {QStringLiteral("CORR_CLOSE")}, false, QDate(2009, 1, 31), false},
                {"allWarehouses", {QStringLiteral("CORR_CLOSE")}, true, QDate(2009, 3, 31), false},
                {"noClosePeriod", {QStringLiteral("ClosePeriod")}, false, QDate(2009, 1, 31), true}};
    for (const Row &r : cases) {
        TFilterMenuState menu;
        // Starts disabled, so an enabled N66 at the end can only come from the call.
        menu.SetEnabled(QStringLiteral("N66"), false);
        menu.SetChecked(QStringLiteral("N94"), true);
        bool reapplied = false;
        TClosedPeriodContext context;
        context.allowed = [&r](const QString &right) { return !r.denied.contains(right); };
        context.allWarehouses = r.all;
        // Listed in every case, but it counts only when not all warehouses are asked for:
        // "allWarehouses" expects the date of the second one, 31 March.
        context.warehouseIds = QStringList{id(0)};
        context.reapplyRange = [&reapplied] { reapplied = true; };
        LoadClosedPeriod(db(), menu, context);
        EXPECT_EQ(ClosedPeriodDate(), r.expected) << r.name;
        EXPECT_EQ(reapplied, r.reapplied) << r.name;
        // N66 is enabled when there is a closed date and the range was not applied again. That
        // holds for the two middle cases; in the first there is no date, in the last the range was
        // applied again.
        EXPECT_EQ(menu.IsEnabled(QStringLiteral("N66")), r.expected.isValid() && !r.reapplied) << r.name;
    }
}

MAREL_DB_ENGINES(ClosedPeriodDb);

class PartnerDebt : public FilterDbTest {};

TEST_P(PartnerDebt, OverdueCurrentAndCredit)
{
    // The partner starts with a debt of 100 and a credit limit of 500, and both enter the figures
    // below.
    db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, REALIZ, DOLG, KREDIT) VALUES ('ORG', :f, 100, 500)"),
              {{"f", false}});
    const QDate today = QDate::currentDate();
    document(1, 0, today.addDays(-3)); // overdue
    document(2, 0, today.addDays(10));
    document(3, 1, today.addDays(-3)); // another warehouse
    line(1, 0, "A", "ORG", "Р", 300);
    line(2, 0, "A", "ORG", "Р", 50);
    line(2, 0, "A", "ORG", "П", 20);
    line(2, 0, "A", "ORG", "С", 999); // a bill counts nothing
    line(3, 1, "A", "ORG", "Р", 1000);
    // A payment of 120 made today in the first warehouse. It lowers both the overdue and the
    // current debt.
    db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, "
                             "OTMETKA, ORG_PREDM, DATE_P_POR, SUM_POR, ID_SCLAD) "
                             "VALUES (1, :t, :f, :f, :t, :t, :f, 'ORG', :d, 120, :w)"),
              {{"t", true}, {"f", false}, {"d", today}, {"w", ids[0]}});

    TPartnerDebtContext context;
    context.allWarehouses = false;
    context.warehouseIds = QStringList{id(0)};
    context.today = today;
    // Overdue is 100 + 300 - 120 = 280: the opening debt and the overdue document less the
    // payment. The current debt adds the document not yet due, where the line of type П is
    // subtracted: 100 + 300 + 50 - 20 - 120 = 310.
    EXPECT_EQ(GetPartnerDebtText(db(), QStringLiteral("ORG"), {}, context),
              QStringLiteral("Просрочено 280.00 \rТекущий долг 310.00 \nМакс.кредит 500.00 "));
    // The same three amounts stay available after the call as plain strings, without the words
    // around them.
    EXPECT_EQ(PartnerDebtValues(), (QStringList{"280.00", "310.00", "500.00"}));

    context.allWarehouses = true;
    EXPECT_EQ(PartnerDebtValues().size(), 3);
    // The overdue 1000 of the second warehouse now counts too, so 280 becomes 1280.
    EXPECT_TRUE(GetPartnerDebtText(db(), QStringLiteral("ORG"), {}, context).startsWith(QStringLiteral("Просрочено 1280.00 ")));
    // A partner that is not in the table gives zeros, for the credit too, and no error.
    EXPECT_EQ(GetPartnerDebtText(db(), QStringLiteral("NOBODY"), {}, context),
              QStringLiteral("Просрочено 0.00 \rТекущий долг 0.00 \nМакс.кредит 0.00 "));
}

MAREL_DB_ENGINES(PartnerDebt);

class OwnFirmDb : public FilterDbTest {};

TEST_P(OwnFirmDb, RequisitesCutToTheirCapacitiesAndKeepers)
{
    // The mark in MY_ORGANIZ makes this partner an own firm; the next one has it empty. The value
    // for COD_B_USER has 15 characters, more than its field in OwnFirm() keeps.
    db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, REALIZ, MY_ORGANIZ, NAME_USER, KPP, COD_B_USER) "
                             "VALUES ('МОЯ', :f, :mine, :name, :kpp, :bic)"),
              {{"f", false}, {"mine", QStringLiteral("Я")}, {"name", QString(50, QChar(0x041D))},
               {"kpp", QStringLiteral("770101001")}, {"bic", QStringLiteral("044525225999999")}});
    db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, REALIZ, MY_ORGANIZ, NAME_USER) VALUES ('ЧУЖАЯ', :f, '', 'x')"),
              {{"f", false}});
    LoadOwnFirmRequisites(db(), QStringLiteral("МОЯ"));
    EXPECT_EQ(OwnFirm().Name_User, QString(50, QChar(0x041D)));
    EXPECT_EQ(OwnFirm().COD_B_USER, QStringLiteral("0445252259")); // cut to 10
    EXPECT_EQ(OwnFirm().KPP, QStringLiteral("770101001"));
    LoadOwnFirmRequisites(db(), QStringLiteral("ЧУЖАЯ")); // not an own firm
    // The second load clears what the first one left, so no requisites of another firm remain.
    // Only the code that was asked for is stored.
    EXPECT_TRUE(OwnFirm().Name_User.isEmpty());
    EXPECT_EQ(OwnFirm().OwnFirmCode, QStringLiteral("ЧУЖАЯ"));

    db().exec(QStringLiteral("UPDATE SCLAD_R SET C_1 = 'Иванов' WHERE ID_SCLAD = :w"), {{"w", ids[0]}});
    db().exec(QStringLiteral("UPDATE SCLAD_R SET C_1 = 'Петров' WHERE ID_SCLAD = :w"), {{"w", ids[1]}});
    EXPECT_EQ(GetWarehouseKeepers(db(), {id(1)}), QStringLiteral("Петров"));
    // Several names come joined by commas in no promised order, so they are split and compared as
    // sets. The list is kept in a variable because begin() and end() must belong to the same
    // object.
    const QStringList both = GetWarehouseKeepers(db(), {id(0), id(1)}).split(QLatin1Char(','));
    EXPECT_EQ(QSet<QString>(both.begin(), both.end()), (QSet<QString>{"Иванов", "Петров"}));
}

MAREL_DB_ENGINES(OwnFirmDb);

} // namespace
} // namespace tvrx::test

#include "test_filter_side.moc"
