// "Мои отчеты" from the local report list and the report catalogue, and the
// menu language files.

#include "ShellTestSupport.h"

#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "client/LocalTables.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/ReportMenus.h"

#include <QMenu>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

// Flattens one level of a menu for comparison: a separator becomes "-", and a submenu gives its
// title without being entered.
QStringList texts(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

class ReportCatalogueMenu : public marel::testing::CompanyDbTest {};

TEST_P(ReportCatalogueMenu, EntriesOfOnePlaceAsATreeInTheirOrder)
{
    mrl::db::Database d = db();
    d.exec("INSERT INTO FR_CALLPLACE (IDPLACE, NMPLACE) VALUES (1, 'Мои отчеты')");
    d.exec("INSERT INTO FR_CALLPLACE (IDPLACE, NMPLACE) VALUES (2, 'Документ')");
    for (int id : {10, 11, 12})
        d.exec("INSERT INTO FR_REPORTS (IDREPORT, NMREPORT) VALUES (:id, :name)", {{"id", id}, {"name", "r"}});
    struct Row {
        int id;
        const char *caption;
        QVariant report, place, parent, order;
    };
    // The rows are inserted out of menu order on purpose. "Приход" (order 1) must come before
    // "Остатки" (order 2) despite its higher id, "Касса" without an order must come before "Склад"
    // with order 2, and "Документы" belongs to place 2, so a read of place 1 leaves it out.
    const Row rows[] = {
        {1, "Склад", QVariant(), 1, QVariant(), 2},
        {2, "Остатки", 10, 1, 1, 2},
        {3, "Приход", 11, 1, 1, 1},
        {4, "Касса", 12, 1, QVariant(), QVariant()},
        {5, "Документы", 12, 2, QVariant(), 0},
    };
    for (const Row &r : rows)
        d.exec("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, IDUPITEM, NUMORD)"
               " VALUES (:id, :caption, :report, :place, :parent, :ord)",
               {{"id", r.id}, {"caption", QString::fromUtf8(r.caption)}, {"report", r.report}, {"place", r.place},
                {"parent", r.parent}, {"ord", r.order}});

    const QList<TReportMenuEntry> top = TReportCatalogue(d, {}, true).ReadMenu(1);
    // Of the five rows, two have place 1 and no parent; the two with parent 1 must appear inside
    // "Склад" and not beside it.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].caption, "Касса");
    EXPECT_EQ(top[0].reportId, 12);
    EXPECT_EQ(top[1].caption, "Склад");
    ASSERT_EQ(top[1].entries.size(), 2);
    EXPECT_EQ(top[1].entries[0].caption, "Приход");
    EXPECT_EQ(top[1].entries[1].reportId, 10);

    // A local report first, then a separator and the catalogue; an entry
    // runs its report.
    QMenu menu;
    // The local list and the catalogue are both filled, which is the case that needs the separator
    // between them.
    EXPECT_TRUE(FillMyReportsMenu(&menu, true, {{"Мой отчет", "my.frf"}}, top));
    EXPECT_EQ(texts(&menu), (QStringList{"Мой отчет", "-", "Касса", "Склад"}));
    QVariantList ran;
    RegisterMenuOperation("RunCatalogueReport", [&ran](const TMenuCall &call) {
        ran = call.args;
        return QVariant();
    });
    // Action 3 is "Склад", counting the separator as action 1; its second entry is "Остатки",
    // whose report is 10. The operation must get the report's id, not the item's id 2.
    menu.actions()[3]->menu()->actions()[1]->trigger();
    UnregisterMenuOperation("RunCatalogueReport");
    EXPECT_EQ(ran, QVariantList{10});
}

TEST_P(ReportCatalogueMenu, NoCatalogueTableGivesNoEntries)
{
    // The scratch database gets no tables here, so the read meets a missing FR_MENU and has to
    // answer with an empty list instead of throwing.
    mrl::dbtest::ScratchDatabase empty(engine());
    if (!empty.isAvailable())
        GTEST_SKIP();
    EXPECT_TRUE(TReportCatalogue(empty.db(), {}, true).ReadMenu(1).isEmpty());
}

MAREL_DB_ENGINES(ReportCatalogueMenu);

TEST(MyReportsMenu, LocalListAndCatalogueDecideWhatShows)
{
    const QList<TLocalReportEntry> local{{"Свой", "a.frf"}};
    const QList<TReportMenuEntry> catalogue{{1, "Общий", 5, {}}};
    struct Case {
        bool showLocal;
        bool withLocal, withCatalogue;
        QStringList expected;
    };
    // A local list that is switched off counts as absent: the first case has a local report but
    // expects an empty menu and a false result. With only one of the two sources showing there is
    // no separator either.
    const Case cases[] = {
        {false, true, false, {}},
        {false, true, true, {"Общий"}},
        {true, true, false, {"Свой"}},
        {true, false, true, {"Общий"}},
    };
    // One menu serves all the cases and starts with an outdated entry, so each fill has to clear
    // what stood there before, even when it adds nothing.
    QMenu menu;
    menu.addAction("устаревший");
    for (const Case &c : cases) {
        const bool any = FillMyReportsMenu(&menu, c.showLocal, c.withLocal ? local : QList<TLocalReportEntry>(),
                                           c.withCatalogue ? catalogue : QList<TReportMenuEntry>());
        EXPECT_EQ(texts(&menu), c.expected);
        EXPECT_EQ(any, !c.expected.isEmpty());
    }
}

TEST(MyReportsMenu, OnlyStandaloneLocalReportsInIndexOrder)
{
    mrl::dbtest::ScratchDatabase local(mrl::db::Engine::SQLite);
    mrl::db::Database d = local.db();
    d.exec("CREATE TABLE REP_TBL (RECNO INTEGER PRIMARY KEY AUTOINCREMENT, REPORTTYPE INTEGER,"
           " USERNAME CHAR(32), DESCRIPTION CHAR(30), PATH CHAR(144))");
    // Only type 0 is a standalone report. Record 2 has type 3 and is dropped, so the list holds
    // records 1 and 3, in that order.
    const std::pair<int, const char *> rows[] = {{0, "Первый"}, {3, "Накладная"}, {0, "Второй"}};
    for (const auto &[type, description] : rows)
        d.exec("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (:t, :d, :p)",
               {{"t", type}, {"d", QString::fromUtf8(description)}, {"p", "x.frf"}});
    const QList<TLocalReportEntry> list = ReadLocalReports(d);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].description, "Первый");
    EXPECT_EQ(list[1].description, "Второй");
}

// Collects the program's message boxes as text and answers Ok, so a test neither waits for a user
// nor misses a message.
class FormMenus : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The responder captures this fixture, so TearDown has to put the former one back before
        // the fixture is destroyed.
        m_old = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(m_old);
        ShellTest::TearDown();
    }
    QString caption(const char *name) const { return form.menuItem(QString::fromLatin1(name))->text(); }

    TForm512 form;
    QStringList messages;

private:
    TMessageResponder m_old;
};

TEST_F(FormMenus, FileAppliedLineByLineAndRussianRestored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lang_1.mnu");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QStringEncoder encoder("windows-1251");
    // Three of the lines must be passed over without stopping the load: an item the form does not
    // have, an item made at run time, and a line with no equals sign. N64 comes after the bad line
    // to show that reading goes on, and its Cyrillic text shows that the bytes are read as
    // windows-1251.
    file.write(encoder.encode(QStringLiteral("NoSuchItem=x\r\nN24=&Goods\r\nN134=Extra\r\nMyRep1=z\r\nbad line\r\n"
                                             "N64=Окна мои\r\n")));
    file.close();
    QAction *runTime = form.menu("MyReports")->addAction("Отчет");
    // The name matches the MyRep1 line of the file; without it the check below would pass simply
    // because no such item was found.
    runTime->setObjectName("MyRep1");

    ASSERT_TRUE(LoadMenuCaptions(form, path));
    EXPECT_EQ(caption("N24"), "&Goods");
    EXPECT_EQ(caption("N134"), "Extra");
    EXPECT_EQ(caption("N64"), "Окна мои");
    EXPECT_EQ(runTime->text(), "Отчет"); // made at run time: keeps its caption

    // Language 0 must bring back the built-in Russian captions, not the last ones set: N134
    // returns to its first text although a different Russian one was put there just before.
    form.SetMenuCaption("N134", "Тип оборудования");
    SetMenuLanguage(form, 0);
    EXPECT_EQ(caption("N24"), "&Товары");
    EXPECT_EQ(caption("N134"), "Дополнительная ин&формация");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormMenus, MissingLanguageFallsBackToRussian)
{
    removeAtEnd(MenuLanguageFilePath(97));
    // A file left for language 97 would be loaded and the fallback never reached.
    QFile::remove(MenuLanguageFilePath(97));
    // Sets a foreign caption first, so that finding "&Товары" afterwards proves a real reset.
    form.SetMenuCaption("N24", "Goods");
    SetMenuLanguage(form, 97);
    EXPECT_EQ(caption("N24"), "&Товары");
    EXPECT_EQ(messages, QStringList{"Требуемый язык меню не поддерживается. Будет установлен русский"});
    EXPECT_FALSE(LoadMenuCaptions(form, MenuLanguageFilePath(97)));
}

TEST_F(FormMenus, MyReportsRebuiltFromTheLocalListAndTheSetting)
{
    QTemporaryDir client;
    // Config() is shared state that RebuildMyReportsMenu relies on, since it receives only the
    // form; the folders must be set before the first rebuild.
    Config().clientFolder = client.path();
    Config().reportFolder = client.filePath("reps");
    mrl::db::Database local = OpenLocalDatabase(client.path(), QString::fromLatin1(ClientLocalAlias));
    local.exec("CREATE TABLE REP_TBL (RECNO INTEGER PRIMARY KEY AUTOINCREMENT, REPORTTYPE INTEGER,"
               " USERNAME CHAR(32), DESCRIPTION CHAR(30), PATH CHAR(144))");
    local.exec("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (0, 'Остатки', 'ost.frf')");
    QAction *item = form.menuItem("MyReports");
    // Flushes at once, because the rebuild that follows has to find the new value in the stored
    // settings and not in this short-lived object.
    const auto setShowLocal = [](bool on) {
        TSaveConfig common = TSaveConfig::Create(DestWorkstation, "common");
        common.WriteBool("mmrpts", on);
        common.Flush();
    };

    setShowLocal(true);
    RebuildMyReportsMenu(form);
    EXPECT_TRUE(item->isVisible());
    ASSERT_EQ(texts(item->menu()), QStringList{"Остатки"});
    QVariantList printed;
    RegisterMenuOperation("PrintCurrentDocument", [&printed](const TMenuCall &call) {
        printed = call.args;
        return QVariant();
    });
    item->menu()->actions().first()->trigger();
    UnregisterMenuOperation("PrintCurrentDocument");
    // A local report is printed as kind 0 with a full path: the stored "ost.frf" is joined to the
    // report folder.
    EXPECT_EQ(printed, (QVariantList{0, QDir(Config().reportFolder).filePath("ost.frf")}));

    // The row is still in REP_TBL, so it is the setting alone that empties the submenu, and an
    // empty submenu hides its item.
    setShowLocal(false);
    RebuildMyReportsMenu(form);
    EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(item->menu()->isEmpty());
    local.remove();
}

} // namespace
} // namespace tvrx::test
