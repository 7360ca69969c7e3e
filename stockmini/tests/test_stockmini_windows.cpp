// stockmini's frame as a user meets it: the menu bar of the table, the login
// that says "Ошибка подключения" and keeps what was typed, the warehouse
// choice with its service items, creating and deleting warehouses, and the
// exit question.

#include "stockmini/ColumnsDialog.h"
#include "stockmini/ContactDialog.h"
#include "stockmini/ContractDialog.h"
#include "stockmini/DocumentEntryWindow.h"
#include "stockmini/GoodsCardDialog.h"
#include "stockmini/GoodsDirectoryWindow.h"
#include "stockmini/LotPickerDialog.h"
#include "stockmini/LoginDialog.h"
#include "stockmini/OrganisationCard.h"
#include "stockmini/OrganisationsWindow.h"
#include "stockmini/RegisterWindow.h"
#include "stockmini/BookDialog.h"
#include "stockmini/MainWindow.h"
#include "stockmini/WarehouseDialog.h"
#include "stockmini/model/Warehouses.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"
#include "platform/db/Logins.h"
#include "testing/CompanyDb.h"

#include "clientui/GridExport.h"
#include "platform/office/XlsxTemplate.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using namespace stockmini;

// Drives the windows without a person at the screen. Message boxes go to a responder that records
// them as "caption: text" and replies with the answer field, and modal dialogs go to a runner that
// each test sets for itself. The windows of a test share one StockminiState, so a filter,
// warehouse or settings file changed by one is seen by the others, and the tests check the outcome
// in the widgets, the messages and the database.
class StockminiWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp does not stop this method, so it returns before it needs a
        // database.
        if (IsSkipped())
            return;
        srv::installProcedures();
        installLogins();
        clerk = addLogin("kladov", "pc-1");
        // A path in the temporary folder; the file is absent until a window or a test writes to
        // it.
        state.iniPath = dir.filePath("pmx_sclad.ini");
        state.login = {params().serverName(), clerk, params().databaseName(), "pc-1"};
        // The answer field is read when a box appears, so a test can change it between two steps.
        // The caption is kept as it is, which is why many expected texts begin with a space and
        // one with a bare colon.
        previousMessages = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.caption + ": " + r.text;
            return answer;
        });
    }

    void TearDown() override
    {
        // The responder captures the fixture and the modal runners capture locals of a test, so
        // both are taken off before those objects can be used again.
        tvrx::SetMessageResponder(previousMessages);
        tvrx::SetModalRunner({});
        // Removes the connection a login opened. Tests that borrow db() put an empty Database back
        // at their end, so that the fixture's own connection is not removed here.
        if (!state.db.isNull())
            state.db.remove();
        CompanyDbTest::TearDown();
    }

    QTemporaryDir dir;
    StockminiState state;
    QString clerk;
    QStringList messages;
    // Yes unless a test says otherwise, so confirmations pass by default.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    tvrx::TMessageResponder previousMessages;
};

TEST_P(StockminiWindowsTest, TheMenuBarFollowsTheTable)
{
    // No database is set in the state here: the menu bar is built and its entries are enabled
    // without a connection.
    TFmain main(state);
    QStringList bar;
    // The two spaces before "Ввод документов" belong to the text, and each lookup by that menu's
    // name has to repeat them.
    for (const QAction *a : main.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"  Ввод документов", "Реестры", "Справочники", "Отбор", "Отчеты", "Установки", "Окна",
                                "Выход"}));
    EXPECT_EQ(main.windowTitle(), "Склад ответственного хранения");
    EXPECT_TRUE(main.Action("Установки", "Склады")->isEnabled());
    // Shown, so that the lots directory can be reached.
    EXPECT_TRUE(main.Action("Справочники", "Партии товаров")->isVisible());
    // The entry can still be looked up; it is hidden, not left out of the menu.
    EXPECT_FALSE(main.Action("Установки", "Настройки")->isVisible());
    EXPECT_TRUE(main.Action("  Ввод документов", "Прием товара")->isEnabled());
}

TEST_P(StockminiWindowsTest, ALoginRefusedKeepsWhatWasTyped)
{
    TFLogin login(state);
    // Put in the state before Prepare(), which copies the login data into the fields; LogIn() then
    // works from the fields, as the corrected password below shows.
    state.login.password = "неверный";
    login.Prepare();
    EXPECT_FALSE(login.LogIn());
    // The whole list is compared, so one refusal gives exactly one message.
    EXPECT_EQ(messages, QStringList({" Ошибка!: Ошибка подключения"}));
    EXPECT_FALSE(state.loggedIn);
    EXPECT_EQ(login.findChild<QLineEdit *>("ELogin")->text(), clerk);
    EXPECT_EQ(login.findChild<QLineEdit *>("EPassw")->text(), "неверный");

    // Only the password is typed again; the login name kept in its field is used for the second
    // attempt.
    login.findChild<QLineEdit *>("EPassw")->setText("pc-1");
    EXPECT_TRUE(login.LogIn());
    EXPECT_TRUE(state.connected());
    // "Запомнить" was not ticked: no file.
    EXPECT_FALSE(QFile::exists(state.iniPath));
}

TEST_P(StockminiWindowsTest, TheChoiceAddsTheServiceItemsAndWarehousesComeAndGo)
{
    // The state gets a ready connection, so the login window is not needed.
    state.db = db();
    // The id is kept to prove at the end which warehouse was left.
    const int first = insertWarehouse("Основной");
    TFSclad choice(state);
    choice.Reload();
    ASSERT_EQ(choice.List()->rowCount(), 1);

    // "Добавить" with the name typed into "Создание склада".
    tvrx::SetModalRunner([](QDialog &d) {
        if (d.windowTitle() != "Создание склада")
            return int(QDialog::Rejected);
        d.findChild<QLineEdit *>("ENAME_SCLAD")->setText("Склад ответственного хранения");
        return int(QDialog::Accepted);
    });
    choice.AddWarehouse();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Склад успешно создан!");
    // AddWarehouse() reads the list again by itself, and the new warehouse comes second.
    ASSERT_EQ(choice.List()->rowCount(), 2);
    EXPECT_EQ(choice.List()->item(1, 0)->text(), "Склад ответственного хранения");

    choice.List()->setCurrentCell(1, 0);
    // Choosing stores the warehouse in the state and adds its service items, six for a new one.
    choice.ChooseCurrent();
    EXPECT_EQ(state.warehouseName, "Склад ответственного хранения");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD = :s", {{"s", state.warehouse}}), "6");

    // Deleting asks twice; the only warehouse left is kept.
    choice.List()->setCurrentCell(1, 0);
    choice.DeleteCurrent();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Склад успешно удален!");
    // takeLast() removed just the success message, so both questions are still in the list and can
    // be counted.
    EXPECT_EQ(messages.filter("Удалить склад?").size(), 2);
    // Row 0 is now the single row left, the warehouse made at the start.
    choice.List()->setCurrentCell(0, 0);
    choice.DeleteCurrent();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Нельзя удалить единственный склад!");
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD FROM SCLAD_R"), QString::number(first));
    // Gives the borrowed connection back, so that TearDown does not remove it.
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, ClosingAsksFirst)
{
    TFmain main(state);
    answer = QMessageBox::No;
    // close() returns false when the window ignores the close event, which is what the answer No
    // must lead to.
    EXPECT_FALSE(main.close());
    EXPECT_EQ(messages.takeLast(), " Внимание!: Выйти из программы?");
}

TEST_P(StockminiWindowsTest, TheFilterMenuTicksItsItemAndNamesThePeriod)
{
    TFmain main(state);
    // A slash in the menu path leads into a submenu.
    const QString dates = "Отбор/Диапазон дат";
    QAction *clear = main.Action(dates, "Снять отбор по дате");
    // With no date filter set there is nothing to take off.
    EXPECT_FALSE(clear->isEnabled());

    // "Год" 2004 from its dialog, then "Март" of that year.
    tvrx::SetModalRunner([](QDialog &d) {
        if (d.windowTitle() != "Введите год")
            return int(QDialog::Rejected);
        d.findChild<QSpinBox *>("EYear")->setValue(2004);
        return int(QDialog::Accepted);
    });
    main.Action(dates, "Год")->trigger();
    // The period is added to the plain title after a comma.
    EXPECT_EQ(main.windowTitle(), "Склад ответственного хранения, 2004 год.");
    EXPECT_TRUE(main.Action(dates, "Год")->isChecked());
    // The month is taken within the year already in the filter: 2004 and "Март" give a period that
    // ends on 31.03.2004.
    main.Action(dates + "/Месяц", "Март")->trigger();
    EXPECT_EQ(main.windowTitle(), "Склад ответственного хранения, Март 2004 год.");
    // The ticks exclude each other, so the year loses its own when the month gets one.
    EXPECT_FALSE(main.Action(dates, "Год")->isChecked());
    EXPECT_TRUE(main.Action(dates + "/Месяц", "Март")->isChecked());
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_EQ(state.filter.to, QDate(2004, 3, 31));

    // What the exit saves, the next start restores with its own wording.
    main.SaveState();
    // The day passed in lies in 2026, so the 2004 in the text can have come only from the saved
    // settings.
    EXPECT_EQ(RestoreFilter(state.iniPath, QDate(2026, 12, 30), nullptr).text, "март 2004 года.");

    // Clearing restores the title, disables the item itself and unticks the month.
    clear->trigger();
    EXPECT_EQ(main.windowTitle(), "Склад ответственного хранения");
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(main.Action(dates + "/Месяц", "Март")->isChecked());
}

TEST_P(StockminiWindowsTest, TheGoodsDirectoryByGroupWithItsSearchAndRefusals)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    EnsureServiceItems(db(), state.warehouse);
    // Two goods in group "Товары", subgroup "AB", next to the six service items: eight rows in
    // all.
    for (const auto &[code, name] : {std::pair{"AB-1", "Ящик"}, std::pair{"AB-2", "Мешок"}})
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NGROUP_TVR, NGROUP_TV2) VALUES (:c, :w,"
                  " :n, 'ТОВАР', 'Товары', 'AB')",
                  {{"c", code}, {"w", state.warehouse}, {"n", name}});
    TFSprTov goods(state);
    EXPECT_EQ(goods.Goods()->rowCount(), 8);
    // value(0) gives a null pointer when the tree has no such node, which the next line catches.
    QTreeWidgetItem *ab = goods.Tree()->findItems("AB", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(ab);
    goods.Tree()->setCurrentItem(ab);
    goods.FilterByCurrentGroup();
    // The path runs from the top group down to the chosen one.
    EXPECT_EQ(goods.Path(), QStringList({"Товары", "AB"}));
    EXPECT_EQ(goods.Goods()->rowCount(), 2);

    // A letter typed in the list searches its current column.
    goods.Goods()->setCurrentCell(0, 1);
    // The key code is unknown and the text carries the letter, so the search has to go by the
    // text. A small "м" finds "Мешок" in row 1, so case does not matter.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "м");
    QApplication::sendEvent(goods.Goods(), &letter);
    EXPECT_EQ(goods.Goods()->currentRow(), 1);
    EXPECT_EQ(goods.findChild<QLineEdit *>("Edit1")->text(), "м");

    // The storage unit belongs to another group and would not be in the filtered list.
    goods.ClearGroupFilter();
    // Finds a row by its code, as row numbers shift when a row is deleted; -1 means the code is
    // not listed.
    const auto rowOf = [&](const QString &code) {
        for (int r = 0; r < goods.Goods()->rowCount(); ++r)
            if (goods.Goods()->item(r, 0)->text() == code)
                return r;
        return -1;
    };
    goods.Goods()->setCurrentCell(rowOf("ЕДИНХРАНЕНИЯ"), 0);
    goods.DeleteCurrent();
    EXPECT_EQ(messages.takeLast(), " Внимание!:  Удаление этой позиции невозможно.");
    goods.Goods()->setCurrentCell(rowOf("AB-2"), 0);
    goods.DeleteCurrent();
    // Messages are taken from the end, so the outcome comes first and the question asked before it
    // second.
    EXPECT_EQ(messages.takeLast(), " Внимание!: Товар успешно удален!");
    EXPECT_EQ(messages.takeLast(), " Внимание!: Удалить Мешок ?");
    EXPECT_EQ(rowOf("AB-2"), -1);
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, AHiddenColumnIsNotFetchedAndTheLayoutIsKept)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    EnsureServiceItems(db(), state.warehouse);
    // The column titles from left to right in logical order, which shows both missing and renamed
    // columns.
    const auto titles = [](const QTableWidget *g) {
        QStringList t;
        for (int c = 0; c < g->columnCount(); ++c)
            t << g->horizontalHeaderItem(c)->text();
        return t;
    };
    {
        TFSprTov goods(state);
        EXPECT_TRUE(titles(goods.Goods()).contains("Цена"));
        // "Цена" switched off and "Наименование" renamed, then applied.
        tvrx::SetModalRunner([](QDialog &d) {
            auto *setup = qobject_cast<TF_NastrCol *>(&d);
            if (!setup)
                return int(QDialog::Rejected);
            // Each row of the setup is one column of the grid: the field name with its tick in
            // cell 0, the title in cell 1.
            QTableWidget *list = setup->List();
            for (int row = 0; row < list->rowCount(); ++row) {
                if (list->item(row, 0)->text() == "CENA_ARTIC")
                    list->item(row, 0)->setCheckState(Qt::Unchecked);
                if (list->item(row, 0)->text() == "NAME_ARTIC")
                    list->item(row, 1)->setText("Услуга или товар");
            }
            // The dialog ends as rejected even so, which shows that the layout is taken over by
            // Apply() and not by the dialog's result.
            setup->Apply();
            // A change after "Применить" that "Выход" drops.
            list->item(0, 1)->setText("не применено");
            return int(QDialog::Rejected);
        });
        goods.SetupGoodsColumns();
        EXPECT_FALSE(titles(goods.Goods()).contains("Цена"));
        EXPECT_TRUE(titles(goods.Goods()).contains("Услуга или товар"));
        EXPECT_FALSE(titles(goods.Goods()).contains("не применено"));
        goods.close();
    }
    // A new window on the same state reads the stored layout.
    TFSprTov again(state);
    EXPECT_FALSE(titles(again.Goods()).contains("Цена"));
    EXPECT_TRUE(titles(again.Goods()).contains("Услуга или товар"));
    // With "Тип" hidden too, a service keeps its colour: the kind comes from the row.
    tvrx::SetModalRunner([](QDialog &d) {
        auto *setup = qobject_cast<TF_NastrCol *>(&d);
        if (!setup)
            return int(QDialog::Rejected);
        for (int row = 0; row < setup->List()->rowCount(); ++row)
            if (setup->List()->item(row, 0)->text() == "TIP_TOVR")
                setup->List()->item(row, 0)->setCheckState(Qt::Unchecked);
        setup->Apply();
        return int(QDialog::Rejected);
    });
    again.SetupGoodsColumns();
    EXPECT_FALSE(titles(again.Goods()).contains("Тип"));
    ASSERT_GT(again.Goods()->rowCount(), 0);
    // The warehouse holds nothing but service items here: the storage unit is dark green and the
    // others are blue.
    for (int row = 0; row < again.Goods()->rowCount(); ++row)
        EXPECT_EQ(again.Goods()->item(row, 0)->foreground().color(), again.Goods()->item(row, 0)->text() == "ЕДИНХРАНЕНИЯ"
                                                                         ? QColor(Qt::darkGreen)
                                                                         : QColor(Qt::blue))
            << qPrintable(again.Goods()->item(row, 0)->text());
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheRegisterByTabFilterAndArchive)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    // Documents 1 and 3 are of kind "П", dated 01.03 and 15.03.2024; document 2 is of kind "С",
    // dated 31.03.
    for (const auto &[n, kind, day] : {std::tuple{1, "П", 1}, std::tuple{2, "С", 31}, std::tuple{3, "П", 15}})
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, BRIEFORG, ID_SCLAD, DATE_P_POR, ORGANIZNKL)"
                  " VALUES (:u, :u, :k, 'AB', :w, :d, 'ООО Поклажедатель')",
                  {{"u", n}, {"k", kind}, {"w", state.warehouse}, {"d", QDate(2024, 3, day)}});
    // Document 2 also gets a storage line, so the delete below handles a document with contents.
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, PARTIA) VALUES"
              " (2, 'ЕДИНХРАНЕНИЯ', :w, 'С', 3, 'AB#/0')",
              {{"w", state.warehouse}});
    TFReestr reestr(state);
    // Tab 3 keeps to kind "П", hence two of the three documents.
    reestr.ShowKind(3);
    EXPECT_EQ(reestr.Tabs()->tabText(reestr.Tabs()->currentIndex()), "Акты приема");
    EXPECT_EQ(reestr.Documents()->rowCount(), 2);
    EXPECT_EQ(reestr.Documents()->currentRow(), 1); // the last one
    EXPECT_EQ(reestr.Documents()->horizontalHeaderItem(0)->text(), "Номер");
    // Tab 0 does not narrow by kind, so all three are listed.
    reestr.ShowKind(0);
    EXPECT_EQ(reestr.Documents()->rowCount(), 3);
    // A period of one day takes that day in: just document 2 is left. The filter is changed behind
    // the window's back, so Refresh() has to be called.
    SetRange(state.filter, {2024, 3, 31}, {2024, 3, 31});
    reestr.Refresh();
    EXPECT_EQ(reestr.Documents()->rowCount(), 1);
    // The act of the 31st goes to the archive; no later document rests on it.
    reestr.DeleteCurrent();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Удалить документ?");
    EXPECT_EQ(reestr.Documents()->rowCount(), 0);
    // The same tab and the same one-day filter still apply, so the single row is the document just
    // deleted.
    reestr.SetArchive(true);
    EXPECT_EQ(reestr.windowTitle(), "Реестр архивных документов");
    EXPECT_EQ(reestr.Documents()->rowCount(), 1);
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheMovementStatementWantsAPeriodAndOpensItsBook)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, EDIN_IZMER, NACH_KOLCH)"
              " VALUES ('A1', :w, 'Бумага', 'ТОВАР', 'шт', 5)",
              {{"w", state.warehouse}});
    QStringList opened;
    // The hook takes the place of the desktop's program and reports success. It captures a local
    // list, so it is taken off again as soon as the book is written.
    tvrx::SetOpenDocumentHook([&opened](const QString &path) {
        opened << path;
        return true;
    });
    TFmain main(state);
    QAction *statement = main.Action("Отчеты", "О движении товарно-материальных ценностей (МХ-20а)");
    ASSERT_TRUE(statement->isEnabled());
    // The item stays enabled without a period; it is the action itself that refuses, before any
    // book is opened.
    statement->trigger();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Установите отбор по дате.");
    EXPECT_TRUE(opened.isEmpty());
    // Set in the state directly; the action reads the filter when it is triggered, so the same
    // item now works.
    SetRange(state.filter, {2024, 3, 1}, {2024, 3, 31});
    statement->trigger();
    tvrx::SetOpenDocumentHook({});
    ASSERT_EQ(opened.size(), 1);
    // Both bounds of the period go into the file's name.
    EXPECT_EQ(QFileInfo(opened.first()).fileName(), "МХ-20а 01.03.2024-31.03.2024.xlsx");
    EXPECT_EQ(mrl::office::XlsxTemplate(opened.first()).text(16, 12), "Бумага");
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheOrganisationsByTypeChosenForTheFilter)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    // Two organisations of type "Т" and one of type "Я", so a tab that keeps to one type can be
    // told from a full list.
    for (const auto &[code, type] : {std::pair{"AB", "Т"}, std::pair{"ABC", "Т"}, std::pair{"SKLAD", "Я"}})
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :c, :t)", {{"c", code}, {"t", type}});
    // A document of AB, which is what stops AB from being deleted below.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ID_SCLAD) VALUES (1, 'П', 'AB', :w)",
              {{"w", state.warehouse}});
    TFmain main(state);
    // The directory opens as a child of the main window, so findChild() can reach it.
    main.Action("Отбор", "Организации")->trigger();
    auto *orgs = main.findChild<TFSprOrg *>();
    ASSERT_TRUE(orgs);
    // This tab shows the two organisations of type "Т" and leaves SKLAD out.
    orgs->Tabs()->setCurrentIndex(3);
    EXPECT_EQ(orgs->List()->rowCount(), 2);
    EXPECT_TRUE(orgs->OwnFirmButton()->isHidden());
    orgs->List()->setCurrentCell(0, 0);
    orgs->DeleteCurrent();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Удаление не возможно, имеются документы с этой организацией!");
    // The refused delete left the current row alone, so AB is chosen. The code goes into the
    // shared filter, and the title and the tick follow from it.
    orgs->ChooseCurrent();
    EXPECT_EQ(state.filter.organisation, "AB");
    EXPECT_EQ(main.windowTitle(), "Склад ответственного хранения, AB");
    EXPECT_TRUE(main.Action("Отбор", "Организации")->isChecked());
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheEntryWindowSavesAPageAndTheRegisterLoadsItBack)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    EnsureServiceItems(db(), state.warehouse);
    // The storing firm and one depositor; both are of type "Т".
    for (const auto &[code, name, own] : {std::tuple{"SKLAD", "ООО \"Склад\"", "SKLAD"}, std::tuple{"AB", "ООО \"Аб\"", ""}})
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, INDEX_USER, MY_ORGANIZ) VALUES (:c, :n, :o, 'Т')",
                  {{"c", code}, {"n", name}, {"o", own}});
    // A tariff for the storage unit, dated long before the document made here.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE, COEF_PRICE,"
              " CONTRACT) VALUES ('ЕДИНХРАНЕНИЯ', :w, '', :d, 40, 0, 0, 1, 'сутки')",
              {{"w", state.warehouse}, {"d", QDate(2000, 1, 1)}});
    // Written before the window exists, as the titles are read when it opens. The keys count from
    // 1 and the grid's columns from 0, so key "2" names column 1.
    mrl::IniFile(state.iniPath).writeString("InpDoc_G1", "2", "Товар поклажедателя");
    TFmain main(state);
    main.Action("  Ввод документов", "Прием товара")->trigger();
    auto *entry = main.findChild<TFInpDoc *>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Kinds()->currentIndex(), AcceptPage);
    EXPECT_EQ(entry->Grid(AcceptPage, LineGroup::Goods)->horizontalHeaderItem(1)->text(), "Товар поклажедателя");

    // The storage tab refuses to open before a depositor is chosen.
    entry->LineTabs(AcceptPage)->setCurrentIndex(2);
    EXPECT_EQ(entry->LineTabs(AcceptPage)->currentIndex(), 0);
    EXPECT_EQ(messages.takeLast(), " Внимание!: Необходимо заполнить наименование поклажедателя, дату приема!");

    // The depositor from the organisations directory.
    QPushButton *dots = nullptr;
    for (QPushButton *b : entry->Kinds()->widget(AcceptPage)->findChildren<QPushButton *>())
        if (b->text() == "...") {
            dots = b;
            break;
        }
    ASSERT_TRUE(dots);
    dots->click();
    auto *orgs = main.findChild<TFSprOrg *>();
    ASSERT_TRUE(orgs);
    // A set callback is what makes the directory hand its choice back to the page that asked.
    ASSERT_TRUE(orgs->onPicked);
    orgs->Tabs()->setCurrentIndex(0);
    // The row is found by code, so the order of the list does not matter; a row without an item is
    // passed over.
    for (int r = 0; r < orgs->List()->rowCount(); ++r)
        if (orgs->List()->item(r, 0) && orgs->List()->item(r, 0)->text() == "AB")
            orgs->List()->setCurrentCell(r, 0);
    orgs->ChooseCurrent();
    EXPECT_EQ(entry->Model().Page(AcceptPage).header.depositorCode, "AB");

    // The storage units come with the tab; the count typed into the grid.
    entry->LineTabs(AcceptPage)->setCurrentIndex(2);
    QTableWidget *storage = entry->Grid(AcceptPage, LineGroup::Storage);
    ASSERT_EQ(storage->rowCount(), 1);
    // Setting the item's text fires the grid's change signal, just as typing does, and the model
    // takes the number over.
    storage->item(0, 2)->setText("3");
    EXPECT_EQ(entry->Model().Page(AcceptPage).storage[0].kolc_predm, 3);
    storage->item(0, 2)->setText("три"); // letters are dropped
    EXPECT_EQ(entry->Model().Page(AcceptPage).storage[0].kolc_predm, 3);
    entry->Note(AcceptPage)->setPlainText("Паллеты");
    EXPECT_TRUE(entry->Modified());
    // The saved page gets its number, shows it in the field and no longer counts as modified.
    ASSERT_TRUE(entry->Save());
    EXPECT_EQ(messages.takeLast(), "Внимание: Создан документ №1");
    EXPECT_EQ(entry->NumberField(AcceptPage)->text(), "1");
    EXPECT_FALSE(entry->Modified());

    // The print menu holds the page's forms; МХ-1 is written beside the
    // settings and opened with the desktop's program.
    QStringList opened;
    tvrx::SetOpenDocumentHook([&opened](const QString &path) {
        opened << path;
        return true;
    });
    auto *printMenu = entry->findChild<QMenu *>("PM_Print");
    ASSERT_TRUE(printMenu);
    // Emitted by hand, as the menu is not really shown and is filled on this signal.
    emit printMenu->aboutToShow();
    QStringList captions;
    for (QAction *a : printMenu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"МХ-1", "Складская квитанция", "Отмена"}));
    printMenu->actions().first()->trigger();
    tvrx::SetOpenDocumentHook({});
    ASSERT_EQ(opened.size(), 1);
    // The form goes into the folder "Формы" next to the settings file, here inside the temporary
    // folder.
    EXPECT_EQ(QFileInfo(opened.first()).absolutePath(), QFileInfo(state.iniPath).absoluteDir().filePath("Формы"));
    EXPECT_EQ(QFileInfo(opened.first()).fileName(), "МХ-1 № 1.xlsx");
    EXPECT_EQ(mrl::office::XlsxTemplate(opened.first()).text(18, 8), "1");

    // A column widened, moved and hidden, and the window left normal: so it
    // comes back (the register's load below reopens it).
    QTableWidget *goods = entry->Grid(AcceptPage, LineGroup::Goods);
    goods->setColumnWidth(1, 222);
    // moveSection() works with visual positions, so the logical column 2 is first turned into the
    // place it holds now.
    goods->horizontalHeader()->moveSection(goods->horizontalHeader()->visualIndex(2), 0);
    goods->setColumnHidden(3, true);
    EXPECT_FALSE(entry->parentWidget()->isMaximized()); // "wsnormal" by default

    // The register loads it only when no entry window is open.
    main.ShowReestr(3);
    auto *reestr = main.findChild<TFReestr *>();
    ASSERT_TRUE(reestr);
    ASSERT_EQ(reestr->Documents()->rowCount(), 1);
    // Refused because the entry window is still open, although its page is saved.
    reestr->LoadCurrent();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Уже есть загруженный документ!");
    qobject_cast<QMdiSubWindow *>(entry->parentWidget())->close();
    // Closing leaves the window to be deleted later. Sending the deferred deletions now really
    // removes it, and with it whatever the old entry and goods pointers referred to; both are
    // fetched again below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(main.findChild<TFInpDoc *>());
    EXPECT_EQ(mrl::IniFile(state.iniPath).readString("InpDoc_G1", "2", ""), "Товар поклажедателя");
    // The default passed here is empty, so this title must have been written to the file by the
    // entry window.
    EXPECT_EQ(mrl::IniFile(state.iniPath).readString("InpDoc_G3", "7", ""), "Код орг.#Номер");
    // With no entry window left, the same call opens a new one and loads the document.
    reestr->LoadCurrent();
    entry = main.findChild<TFInpDoc *>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->NumberField(AcceptPage)->text(), "1");
    goods = entry->Grid(AcceptPage, LineGroup::Goods);
    // Width, place and hidden state are asked for by logical column, so the move of column 2 does
    // not shift the other two.
    EXPECT_EQ(goods->columnWidth(1), 222);
    EXPECT_EQ(goods->horizontalHeader()->visualIndex(2), 0);
    EXPECT_TRUE(goods->isColumnHidden(3));
    EXPECT_EQ(mrl::IniFile(state.iniPath).readString("Sch", "WindowState", ""), "wsnormal");
    EXPECT_EQ(entry->Note(AcceptPage)->toPlainText(), "Паллеты");
    // A loaded page is marked as an edit of a stored document, while loading by itself does not
    // make it modified.
    EXPECT_TRUE(entry->Model().Page(AcceptPage).editing);
    EXPECT_FALSE(entry->Modified());
    // Typed into and closed: the question, and No keeps the window.
    entry->Note(AcceptPage)->setPlainText("Паллеты и ящики");
    answer = QMessageBox::No;
    qobject_cast<QMdiSubWindow *>(entry->parentWidget())->close();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Выйти без сохранения?");
    // Any deferred deletion is carried out before looking, so a window still found here was really
    // kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.findChild<TFInpDoc *>());
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, LinesArePickedFromTheDirectoryAndTheLotPicker)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    EnsureServiceItems(db(), state.warehouse);
    // Each article lies in a subgroup named after a depositor's code, which is how the directory
    // can show one depositor's goods alone.
    for (const auto &[code, group] : {std::pair{"ЯЩИК", "AB"}, std::pair{"БОЧКА", "ABC"}})
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NGROUP_TVR, NGROUP_TV2, UCHET_CENA)"
                  " VALUES (:a, :w, :a, 'ТОВАР', 'Товары', :g, 12)",
                  {{"a", code}, {"w", state.warehouse}, {"g", group}});
    // The tariff kinds that the picker offers for a service.
    for (const char *type : {"ДНЕВНОЙ", "НОЧНОЙ"})
        db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES (:t)", {{"t", type}});
    TFmain main(state);
    main.ShowInpDoc("ПТ");
    auto *entry = main.findChild<TFInpDoc *>();
    ASSERT_TRUE(entry);
    // Set in the model directly; the way through the directory is not needed for this test.
    entry->Model().ChooseDepositor(AcceptPage, "AB", "ООО \"Аб\"");
    // The quantity dialog answers 5, the picker chooses the day tariff.
    tvrx::SetModalRunner([](QDialog &d) {
        if (auto *quantity = qobject_cast<TFInp_KolCena *>(&d)) {
            quantity->QuantityBox()->setValue(5);
            return int(QDialog::Accepted);
        }
        // The tariff is found by its name in the first column; the row that matches is chosen
        // before the dialog is accepted.
        if (auto *picker = qobject_cast<TFSel_Part *>(&d)) {
            for (int r = 0; r < picker->Grid()->rowCount(); ++r)
                if (picker->Grid()->item(r, 0)->text() == "ДНЕВНОЙ")
                    picker->ChooseRow(r);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    // Clicks the "Добавить" of one inner tab. The buttons are looked up within that tab's page, as
    // other tabs have buttons with the same label.
    const auto add = [entry](int tab) {
        for (QPushButton *b : entry->LineTabs(AcceptPage)->widget(tab)->findChildren<QPushButton *>())
            if (b->text() == "Добавить")
                b->click();
    };
    add(0);
    auto *goods = main.findChild<TFSprTov *>();
    ASSERT_TRUE(goods);
    ASSERT_EQ(goods->Goods()->rowCount(), 1); // AB's goods alone
    goods->Goods()->setCurrentCell(0, 0);
    goods->PickCurrent();
    ASSERT_EQ(entry->Grid(AcceptPage, LineGroup::Goods)->rowCount(), 1);
    // A copy, not a reference: the second pick takes the line off the page. The sum is 5 times the
    // accounting price of 12, which is 60.
    const EntryLine box = entry->Model().Page(AcceptPage).goods.value(0);
    EXPECT_EQ(box.name_predm, "ЯЩИК");
    EXPECT_EQ(box.kolc_predm, 5);
    EXPECT_EQ(box.cena_predm, 12);
    EXPECT_EQ(box.sum_predm, 60);
    EXPECT_EQ(goods->Goods()->item(0, 1)->background().color(), QColor(Qt::lightGray)); // held by the page
    // The mark in the directory goes together with the line, so the cell has no background brush
    // any more.
    goods->PickCurrent(); // a second time: off the document
    EXPECT_EQ(entry->Grid(AcceptPage, LineGroup::Goods)->rowCount(), 0);
    EXPECT_EQ(goods->Goods()->item(0, 1)->background().style(), Qt::NoBrush);

    // The directory that is already open is used again, now listing services in place of goods.
    add(1);
    QStringList services;
    for (int r = 0; r < goods->Goods()->rowCount(); ++r)
        services << goods->Goods()->item(r, 0)->text().trimmed();
    EXPECT_TRUE(services.contains("ПРИЕМ_ТОВАРА"));
    EXPECT_FALSE(services.contains("ЯЩИК"));
    // The list was filled row by row, so an index in it is also the row number in the grid.
    goods->Goods()->setCurrentCell(int(services.indexOf("ПРИЕМ_ТОВАРА")), 0);
    goods->PickCurrent();
    const QVector<EntryLine> &lines = entry->Model().Page(AcceptPage).services;
    ASSERT_EQ(lines.size(), 1);
    // The line keeps the tariff kind twice: in partia as the directory writes it, and in os_otm as
    // a word with one capital.
    EXPECT_EQ(lines[0].partia, "ДНЕВНОЙ");
    EXPECT_EQ(lines[0].os_otm, "Дневной");
    EXPECT_EQ(lines[0].kolc_predm, 5);
    EXPECT_EQ(entry->Grid(AcceptPage, LineGroup::Services)->rowCount(), 1);
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, EnterInTheQuantityDialogMovesOnUntilOk)
{
    TFInp_KolCena dialog(state.iniPath);
    EntryLine line;
    line.name_predm = "ЯЩИК";
    // Ask() loads the line and the price of 12, which must still be there after Enter.
    dialog.Ask(line, 12);
    dialog.show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return in a dialog would usually press its default button; here the dialog must stay open,
    // and its result stays 0 until it is finished.
    QApplication::sendEvent(dialog.QuantityBox(), &enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.Price(), 12);
    for (QPushButton *ok : dialog.findChildren<QPushButton *>())
        ok->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

TEST_P(StockminiWindowsTest, TheOrganisationCardStoresThroughTheServer)
{
    state.db = db();
    srv::installProcedures();
    // Stored in capitals, so that the "ab" typed below differs from it in case alone.
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('AB', 'Иванов', 'Т')");
    TFInpOrg card(state);
    card.StartNew(2); // "Поставщики", the depositors' tab
    EXPECT_EQ(card.windowTitle(), " Ввод новой организации");
    EXPECT_FALSE(card.SaveButton()->isEnabled());
    card.Code()->setText("ab");
    // The button waits for a code: it was disabled while the field was empty.
    EXPECT_TRUE(card.SaveButton()->isEnabled());
    // A code that is there already, whatever its case.
    EXPECT_FALSE(card.Save());
    EXPECT_EQ(messages.takeLast(), ": Такой код уже существует в базе, введите другой.");
    // Typed in small letters and stored as "НОВ": the code is put into capitals on the way to the
    // table.
    card.Code()->setText("нов");
    card.Name()->setText("ООО \"Новый\"");
    EXPECT_TRUE(card.Save());
    // The first save turns the same card into an editing one. The code is locked from then on, so
    // the next save finds the row it has to change.
    EXPECT_EQ(card.windowTitle(), " Редактирование организации");
    EXPECT_EQ(card.SaveButton()->text(), "OK");
    EXPECT_TRUE(card.Code()->isReadOnly());
    EXPECT_EQ(rowsOf("SELECT N_USER, MY_ORGANIZ FROM _PARTNER WHERE NAME_USER LIKE 'ООО%'"), "НОВ Т");
    // "OK" stores again: an edit.
    card.Name()->setText("ООО Новый");
    EXPECT_TRUE(card.Save());
    EXPECT_EQ(rowsOf("SELECT NAME_USER FROM _PARTNER WHERE N_USER = 'НОВ'"), "ООО Новый");

    // A second card, as the first is now bound to a stored organisation. The tab a card is started
    // from decides the type letter: 2 gave "Т", 5 gives "Н".
    TFInpOrg none(state);
    none.StartNew(5); // the "Все" tab: "Отсутствует"
    none.Code()->setText("ПУСТ");
    EXPECT_TRUE(none.Save());
    EXPECT_EQ(rowsOf("SELECT MY_ORGANIZ FROM _PARTNER WHERE N_USER = 'ПУСТ'"), "Н");
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheCardsTabsWaitForTheOrganisationAndAChoiceGoesToThePage)
{
    state.db = db();
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ABC', 'Абс', 'Т')");
    TFInpOrg card(state);
    card.StartNew(2);
    card.Code()->setText("НОВ");
    // Not stored yet: back to the first tab with the message.
    card.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(card.Tabs()->currentIndex(), 0);
    EXPECT_EQ(messages.takeLast(), "Внимание: Ввод контактных лиц и договоров возможно только после сохранения организации!");

    // A contact typed in the dialog, and the card's list read again.
    tvrx::SetModalRunner([](QDialog &d) {
        if (auto *contact = qobject_cast<TFInp_kont *>(&d)) {
            EXPECT_EQ(contact->windowTitle(), "Ввод контактного лица организации: Абс");
            contact->Surname()->setText("Смирнова");
            contact->Position()->setCurrentText("МО1");
            contact->PhoneKind(3)->setCurrentText("Мобильный");
            contact->Phone(3)->setText("+7 903 118-27-65");
            EXPECT_TRUE(contact->Save());
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    TFInpOrg edit(state);
    // The organisation was inserted above, so the result of ReadOrganisation() may be
    // dereferenced.
    edit.StartEdit(*ReadOrganisation(db(), "ABC"));
    edit.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(edit.Tabs()->currentIndex(), 1);
    edit.AddContact();
    // Read again after the dialog: the position stands in the first column of the contacts.
    ASSERT_EQ(edit.ContactsGrid()->rowCount(), 1);
    EXPECT_EQ(edit.ContactsGrid()->item(0, 0)->text(), "МО1");
    EXPECT_EQ(rowsOf("SELECT CP_PHONE_VID3, CP_PHONE3 FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = 'ABC'"),
              "Мобильный +7 903 118-27-65");

    // Document entry's "через кого": the card keeps to the contacts and gives the person.
    TFInpOrg pick(state);
    // The card itself is the modal dialog this time, so it is recognised by its address.
    tvrx::SetModalRunner([&pick](QDialog &d) {
        if (&d != &pick)
            return int(QDialog::Rejected);
        EXPECT_EQ(pick.windowTitle(), " Выбор \"Через кого\"");
        EXPECT_EQ(pick.SaveButton()->text(), "Выбрать");
        EXPECT_TRUE(pick.Code()->isReadOnly());
        EXPECT_TRUE(pick.Name()->isReadOnly());
        // Both other tabs are tried, and each attempt has to end on the contacts, tab 1.
        for (int other : {2, 0}) {
            pick.Tabs()->setCurrentIndex(other);
            EXPECT_EQ(pick.Tabs()->currentIndex(), 1) << other;
        }
        // The click ends the card with its own result, which is passed on as the modal one, so a
        // refused choice would show up below.
        pick.SaveButton()->click();
        return pick.result();
    });
    const OrgCardChoice chosen = pick.Choose(OrgCardPick::ThroughAccepted, "ABC", "Абс");
    EXPECT_TRUE(chosen.valid);
    // The person is the position and the surname joined by a colon. The basis keeps its gaps
    // because the contact was stored without a document number or date.
    EXPECT_EQ(chosen.person, "МО1: Смирнова");
    EXPECT_EQ(chosen.basis, "по доверенности №   от   г.");
    EXPECT_GT(chosen.personId, 0);
    // No contract: leaving the card chooses nothing.
    tvrx::SetModalRunner([&pick](QDialog &d) {
        pick.SaveButton()->click();
        return d.result();
    });
    // ABC has no contract, so pressing the button yields a choice that is not valid, on tab 2.
    EXPECT_FALSE(pick.Choose(OrgCardPick::ContractAct, "ABC", "Абс").valid);
    EXPECT_EQ(pick.Tabs()->currentIndex(), 2);
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheArticleCardStoresThroughItsProceduresAndKeepsARefusedOneNew)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    EnsureServiceItems(db(), state.warehouse);
    TFInpTov card(state);

    // The title tells what the card is opened for; a new position comes without a code.
    card.Activate("Ввод новой позиции", QString());
    EXPECT_TRUE(card.NewCard());
    EXPECT_FALSE(card.SaveButton()->isEnabled());
    card.Name()->setText("Ящик");
    // setText() does not emit textEdited, so the signal is sent by hand to wake the code that
    // enables the button.
    emit card.Name()->textEdited("Ящик");
    EXPECT_TRUE(card.SaveButton()->isEnabled());
    // Choosing the kind "service" also fills in the group.
    card.Kind(1)->click();
    EXPECT_EQ(card.typed().group, "Услуги");
    card.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(card.Tabs()->currentIndex(), 0);
    EXPECT_EQ(messages.takeLast(), "Внимание: Ввод цен и тарифов возможно только после сохранения!");
    // No code was typed: the stored row gets "1", and the card turns to viewing and shows that
    // code.
    card.Save();
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, TIP_TOVR, NGROUP_TVR FROM SCL_ARTC WHERE NAME_ARTIC = 'Ящик'"), "1 УСЛУГА Услуги");
    EXPECT_EQ(card.windowTitle(), "Просмотр данных");
    EXPECT_EQ(card.SaveButton()->text(), "ОК");
    EXPECT_EQ(card.Code()->text(), "1");

    // The same name refused: nothing stored and the card stays a new one.
    card.Activate("Ввод новой позиции", QString());
    card.Name()->setText("Ящик");
    // The question about an equal name is answered No, so the save is dropped. The card must still
    // be a new one, or a later save would be taken for an edit.
    answer = QMessageBox::No;
    card.Save();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Позиция с таким названием уже существует! Продолжить сохранение?");
    EXPECT_TRUE(card.NewCard());
    EXPECT_EQ(card.windowTitle(), "Ввод новой позиции");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE NAME_ARTIC = 'Ящик'"), "1");

    // Editing passes the old code; an emptied subgroup clears the later ones.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TV2 = 'a', NGROUP_TV3 = 'b', NGROUP_TV4 = 'c' WHERE COD_ARTIC = '1'");
    card.Activate("Просмотр / редактирование", "1");
    EXPECT_EQ(card.windowTitle(), "Просмотр данных");
    // Subgroup() counts from 0 at NGROUP_TV2, so "a", "b", "c" fill 0 to 2. Number 3 is open for
    // the next level, and 4 stays closed while 3 is empty.
    EXPECT_TRUE(card.Subgroup(3)->isEnabled());
    EXPECT_FALSE(card.Subgroup(4)->isEnabled());
    // Empties "b"; "c" in the level below goes with it and its box closes, while "a" above is
    // kept.
    card.Subgroup(1)->setEditText("");
    EXPECT_EQ(card.Subgroup(2)->currentText(), "");
    EXPECT_FALSE(card.Subgroup(2)->isEnabled());
    // The row keeps its identity through the old code "1" while its code becomes "A-1".
    card.Code()->setText("A-1");
    card.Save();
    // NULLIF makes an empty string and NULL look alike, so either counts as a cleared subgroup.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NGROUP_TV2, COALESCE(NULLIF(NGROUP_TV3, ''), '-') FROM SCL_ARTC WHERE NAME_ARTIC = 'Ящик'"), "A-1 a -");

    // The storage unit's code stays; its tariff card mirrors price 1 and the minimum.
    card.Activate("Просмотр / редактирование", "ЕДИНХРАНЕНИЯ");
    // The code of the storage unit is fixed, so its field is disabled rather than checked on
    // saving.
    EXPECT_FALSE(card.Code()->isEnabled());
    EXPECT_EQ(card.Tariffs()->horizontalHeaderItem(2)->text(), "Мин.кол.тар.");
    TFNewCena *tariff = card.TariffCard();
    tariff->StartNew("ЕДИНХРАНЕНИЯ");
    // A price of zero is refused by the card with a message, and nothing is stored.
    tariff->Price1()->setText("0");
    EXPECT_FALSE(tariff->Save());
    EXPECT_EQ(messages.takeLast(), " Ошибка!: Поле «Цена 1» не может быть равно 0!");
    tariff->Price1()->setText("120");
    tariff->Minimum()->setText("3");
    tariff->Unit()->setCurrentText("паллет");
    // The day price follows the first price without being typed.
    EXPECT_EQ(tariff->DayPrice()->text(), "120");
    EXPECT_TRUE(tariff->Save());
    // The expected row is also selected from the database, so both sides format the numbers in the
    // same way on each engine. The minimum of 3 is kept in VALT_PRICE.
    EXPECT_EQ(rowsOf("SELECT RUB_PRICE, VALT_PRICE, CONTRACT, COALESCE(N_USER, '-') FROM SCL_PRIC"),
              rowsOf("SELECT 120.0, 3.0, 'паллет', '-'"));
    // The tariff was stored through its own card; opening the article again loads it into the
    // list.
    card.Activate("Просмотр / редактирование", "ЕДИНХРАНЕНИЯ");
    ASSERT_EQ(card.Tariffs()->rowCount(), 1);
    card.Tariffs()->setCurrentCell(0, 0);
    answer = QMessageBox::Yes;
    card.DeleteTariff();
    EXPECT_EQ(card.Tariffs()->rowCount(), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PRIC"), "0");
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, AUnitRowIsWrittenOnLeavingItOnlyAfterYes)
{
    state.db = db();
    // Any units already in the table would shift the row numbers used below.
    db().exec("DELETE FROM EDIN_IZM");
    db().exec("INSERT INTO EDIN_IZM (SIGNIFIC, FULLNAME, CODE) VALUES ('кг', 'Килограмм', '166'), ('шт', 'Штука', '796')");
    TFSpr_edin_izmer units(state);
    units.Activate();
    QTableWidget *grid = units.Grid();
    ASSERT_EQ(grid->rowCount(), 2);
    // Row 1 is "шт". The edit stays in the grid until another row becomes current; that is the
    // moment of the question.
    grid->setCurrentCell(1, 1);
    grid->item(1, 1)->setText("Штуки");
    answer = QMessageBox::No;
    grid->setCurrentCell(0, 1);
    EXPECT_EQ(messages.takeLast(), " Внимание!: Сохранить изменения ?");
    // No puts the old text back into the cell and leaves the table alone.
    EXPECT_EQ(grid->item(1, 1)->text(), "Штука");
    EXPECT_EQ(rowsOf("SELECT FULLNAME FROM EDIN_IZM WHERE SIGNIFIC = 'шт'"), "Штука");

    answer = QMessageBox::Yes;
    // The new row is appended, so its index is the last one.
    units.AddRow();
    const int added = grid->rowCount() - 1;
    grid->item(added, 0)->setText("т");
    grid->item(added, 2)->setText("168");
    // Leaving the new row writes it after Yes. The full name was not typed and is stored as NULL,
    // shown as a dash.
    grid->setCurrentCell(0, 0);
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC, COALESCE(FULLNAME, '-'), CODE FROM EDIN_IZM ORDER BY CODE"), "кг Килограмм 166 | т - 168 | шт Штука 796");

    grid->setCurrentCell(added, 0);
    units.DeleteCurrent();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Удалить запись ?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM EDIN_IZM"), "2");
    EXPECT_EQ(grid->rowCount(), 2);
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheReturnPageChoosesADriverAndADirectionStoredFirst)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    EnsureServiceItems(db(), state.warehouse);
    // The directories are made on their own and joined to the entry window through its two
    // callbacks, so no main window is needed.
    TFSpr_Vodit drivers(state);
    TFSpr_Napr directions(state);
    TFInpDoc entry(state);
    // Each chooser adds a row, types its first field and chooses it.
    const auto addAndChoose = [&](TFBook &book, const QString &text) {
        return [&book, text] {
            QTimer::singleShot(0, &book, [&book, text] {
                book.AddRow();
                book.Grid()->item(book.Grid()->rowCount() - 1, 0)->setText(text);
                // The new row is not stored yet at this point: the question about saving appears
                // and is answered Yes, after which the row has an id to hand over.
                book.ChooseCurrent();
            });
            return book.Choose();
        };
    };
    entry.pickDriver = addAndChoose(drivers, "Петров П.П.");
    entry.pickDirection = addAndChoose(directions, "Москва - Тверь");
    // The page's opening value tells the entry window which kind of document to start.
    entry.OpenNew(EntryPages().value(ReturnPage).opening);
    QWidget *page = entry.Kinds()->widget(ReturnPage);
    ASSERT_TRUE(page->findChild<QPushButton *>("PVodit"));
    page->findChild<QPushButton *>("PVodit")->click();
    page->findChild<QPushButton *>("PNapr")->click();
    // A reference to the page's header, read after both clicks. The ids are compared with the
    // table, which proves that the rows were stored before they were chosen.
    const EntryHeader &h = entry.Model().Page(ReturnPage).header;
    EXPECT_EQ(h.driverId, rowsOf("SELECT ID FROM BIL_VOD WHERE FIO = 'Петров П.П.'"));
    EXPECT_EQ(h.driverName, "Петров П.П.");
    EXPECT_EQ(h.directionId, rowsOf("SELECT ID FROM BIL_NAPR WHERE NAPR = 'Москва - Тверь'"));
    EXPECT_EQ(h.directionName, "Москва - Тверь");
    EXPECT_EQ(messages.takeLast(), " Внимание!: Сохранить изменения ?");
    // Opened from the menu afterwards: no choosing.
    drivers.Activate();
    EXPECT_FALSE(drivers.ChooseButton()->isEnabled());
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheCardsContractsAreAddedEditedAndDeletedThroughTheDialog)
{
    state.db = db();
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ABC', 'Абс', 'Т')");
    // A user row for the very login this connection runs under, whatever that is on the engine in
    // use.
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, 'Кладовщик', :a)",
              {{"l", mrl::db::LoginCatalogue(db()).currentUser()}, {"a", true}});
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('АКТИВНЫЙ')");
    // Two kinds of contract, so that the card's first choice, "АРЕНДНЫЙ", is one of several.
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('АРЕНДНЫЙ')");
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('ХРАНЕНИЕ')");
    TFInpOrg card(state);
    card.StartEdit(*ReadOrganisation(db(), "ABC"));
    card.Tabs()->setCurrentIndex(2);

    // Added: ten digits at most, empty date masks, the main box; a duplicate pair keeps the dialog open.
    int shown = 0;
    tvrx::SetModalRunner([&](QDialog &d) {
        auto *dialog = qobject_cast<TFInp_Dog *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        ++shown;
        EXPECT_EQ(dialog->windowTitle(), " Ввод договора");
        EXPECT_TRUE(dialog->NewContract());
        EXPECT_EQ(dialog->Sum()->text(), "0.00");
        EXPECT_EQ(dialog->Type()->currentText(), "АРЕНДНЫЙ");
        dialog->Number()->setFocus();
        // Sent key by key, as a user types, so that the field's limits on typing apply: of eleven
        // digits ten remain.
        QTest::keyClicks(dialog->Number(), "12345678901");
        EXPECT_EQ(dialog->Number()->text(), "1234567890");
        dialog->Number()->setText("12");
        dialog->ExtraNumber()->setText("/ОХ");
        dialog->DateField(0)->setText("10.01.2026");
        dialog->Main()->setChecked(true);
        // An emptied box is not accepted. ComboLeft() is called by hand in place of the focus
        // moving away, and it puts "АРЕНДНЫЙ" back as the single entry.
        dialog->Type()->setCurrentText("");
        dialog->ComboLeft(dialog->Type());
        EXPECT_EQ(dialog->Type()->count(), 1);
        EXPECT_EQ(dialog->Type()->currentText(), "АРЕНДНЫЙ");
        if (shown == 2) {
            // The same pair again: refused, the dialog stays with what was typed.
            EXPECT_FALSE(dialog->Save());
            EXPECT_EQ(messages.takeLast(), "Внимание: Введенная комбинация номера и доп.номера уже существует!");
            EXPECT_EQ(dialog->Number()->text(), "12");
            return int(QDialog::Rejected);
        }
        EXPECT_TRUE(dialog->Save());
        return int(QDialog::Accepted);
    });
    card.AddContract();
    card.AddContract();
    EXPECT_EQ(shown, 2);
    // Two dialogs were shown and one contract was stored.
    ASSERT_EQ(card.ContractsGrid()->rowCount(), 1);
    EXPECT_EQ(card.ContractsGrid()->item(0, 0)->text(), "12");
    EXPECT_EQ(card.ContractsGrid()->item(0, 3)->text(), "Основной");
    // The date typed above went into another field; this one kept its empty mask, which is stored
    // as NULL.
    EXPECT_EQ(rowsOf("SELECT COALESCE(CAST(DG_DATE_BEGIN AS varchar(30)), 'null') FROM CRM_DOGOVORS"), "null");

    // Edited from a double-click: the combos hold the contract's own values.
    card.ContractsGrid()->setCurrentCell(0, 0);
    tvrx::SetModalRunner([&](QDialog &d) {
        auto *dialog = qobject_cast<TFInp_Dog *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_FALSE(dialog->NewContract());
        EXPECT_EQ(dialog->Status()->count(), 1);
        EXPECT_EQ(dialog->Status()->currentText(), "АКТИВНЫЙ");
        EXPECT_TRUE(dialog->Main()->isChecked());
        EXPECT_EQ(dialog->DateField(0)->text(), "10.01.2026");
        dialog->Main()->setChecked(false);
        dialog->Sum()->setText("2500");
        EXPECT_TRUE(dialog->Save());
        return int(QDialog::Accepted);
    });
    // The signal stands in for the double-click and returns once the dialog is finished, so the
    // row can be checked right after it.
    emit card.ContractsGrid()->cellDoubleClicked(0, 0);
    // The main mark is gone from its column, and the sum typed as "2500" is shown with two
    // decimals.
    EXPECT_EQ(card.ContractsGrid()->item(0, 3)->text(), "");
    EXPECT_EQ(card.ContractsGrid()->item(0, 10)->text(), "2500.00");

    // Deleted after the question; No keeps it.
    card.ContractsGrid()->setCurrentCell(0, 0);
    answer = QMessageBox::No;
    card.DeleteContract();
    EXPECT_EQ(messages.takeLast(), " Внимание!: Удалить договор?");
    EXPECT_EQ(card.ContractsGrid()->rowCount(), 1);
    answer = QMessageBox::Yes;
    card.DeleteContract();
    EXPECT_EQ(card.ContractsGrid()->rowCount(), 0);
    // The link between contract and organisation is deleted along with the contract.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS"), "0");
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheServiceFunctionsAskFirstAndSayTheOutcome)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    TFmain main(state);
    EXPECT_TRUE(main.Action("Отчеты", "Отчет по ТТН")->isVisible());
    EXPECT_TRUE(main.Action("Отчеты", "Остатки товаров (общий)")->isEnabled());
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR) VALUES ('A1', :w, 'Товар', 'ТОВАР')",
              {{"w", state.warehouse}});
    // One lot with nothing left of it: the recalculations must keep it and the removal of empty
    // lots must take it.
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, OSTATOK_NEWPERIOD) VALUES ('A1', :w, 'L1', 0, 0)",
              {{"w", state.warehouse}});
    // Each case gives the menu item, the answer, the full list of messages and the number of lots
    // left. The cases share one database, so the removal answered Yes comes last; No brings the
    // question alone, Yes the question and the outcome.
    const struct {
        const char *item;
        QMessageBox::StandardButton answer;
        QStringList said;
        const char *lots;
    } cases[] = {
        {"Перерасчет справочника номенклатуры", QMessageBox::No,
         {" Внимание!: Прозвести перерасчет справочника номенклатуры?"}, "1"},
        {"Перерасчет справочника номенклатуры", QMessageBox::Yes,
         {" Внимание!: Прозвести перерасчет справочника номенклатуры?", " Внимание!: Перерасчет завершен!"}, "1"},
        {"Перерасчет справочника партий", QMessageBox::Yes,
         {" Внимание!: Прозвести перерасчет справочника партий?", " Внимание!: Перерасчет завершен!"}, "1"},
        {"Удаление нулевых партий", QMessageBox::No, {" Внимание!: Удалить нулевые партии?"}, "1"},
        {"Удаление нулевых партий", QMessageBox::Yes, {" Внимание!: Удалить нулевые партии?", " Внимание!: Удаление завершено!"}, "0"},
    };
    for (const auto &c : cases) {
        // The whole list is compared, so messages of the case before must not remain.
        messages.clear();
        answer = c.answer;
        main.Action("Установки/Служебные функции", QString::fromUtf8(c.item))->trigger();
        EXPECT_EQ(messages, c.said) << c.item;
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_SROK"), c.lots) << c.item;
    }
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheContractChoiceWaitsForTheDepositorAndFillsThePage)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    EnsureServiceItems(db(), state.warehouse);
    TFInpDoc entry(state);
    QStringList asked;
    // Stands in for the organisation card: it notes the mode and the depositor's code, then hands
    // back a ready contract at once, before the call returns.
    entry.pickContact = [&](const QString &mode, const QString &code, const QString &,
                            std::function<void(const OrgCardChoice &)> picked) {
        asked << mode + " " + code;
        OrgCardChoice c;
        c.valid = true;
        c.contractNumber = "15/2";
        c.contractDate = "01.02.2026";
        picked(c);
    };
    entry.OpenNew(EntryPages().value(WorksPage).opening);
    // No depositor yet: the chooser is not called at all, and a message says what is missing.
    entry.ChooseContract(WorksPage);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(messages.takeLast(), " Внимание!: Необходимо выбрать наименование поклажедателя!");

    // Each page asks for its contract under a mode of its own.
    const struct {
        int page;
        const char *mode;
    } pages[] = {{AcceptPage, "ДгП"}, {ReturnPage, "ДгР"}, {WorksPage, "ДгС"}, {ActPage, "ДгА"}};
    for (const auto &p : pages) {
        // The depositor is chosen page by page, as every page has its own header.
        entry.Model().ChooseDepositor(p.page, "D1", "ООО \"Д\"");
        entry.ChooseContract(p.page);
        // takeLast() empties the list again, so each page is judged by its own request.
        EXPECT_EQ(asked.takeLast(), QString::fromUtf8(p.mode) + " D1");
        EXPECT_EQ(entry.Model().Page(p.page).header.contractNumber, "15/2");
        EXPECT_EQ(entry.Model().Page(p.page).header.contractDate, "01.02.2026");
    }
    EXPECT_TRUE(entry.Modified());
    state.db = mrl::db::Database();
}

TEST_P(StockminiWindowsTest, TheColumnSettingsTakeTheGridOnViewAndTheProducerIsPicked)
{
    state.db = db();
    state.warehouse = CreateWarehouse(db(), "Склад ответственного хранения");
    EnsureServiceItems(db(), state.warehouse);
    TFInpDoc entry(state);
    entry.OpenNew(EntryPages().value(AcceptPage).opening);
    // The inner pages open once the page has its depositor.
    for (int page : {AcceptPage, ReturnPage, WorksPage, ActPage})
        entry.Model().ChooseDepositor(page, "D1", "ООО \"Д\"");
    const struct {
        int page, inner;
        std::optional<LineGroup> group; // none: nothing to set up
    } cases[] = {
        {AcceptPage, 0, LineGroup::Goods},    {AcceptPage, 1, LineGroup::Services}, {AcceptPage, 2, std::nullopt},
        {AcceptPage, 3, std::nullopt},        {ReturnPage, 0, LineGroup::Goods},    {ReturnPage, 1, LineGroup::Services},
        {ReturnPage, 2, std::nullopt},        {WorksPage, 0, LineGroup::Services},  {WorksPage, 1, std::nullopt},
        {ActPage, 0, LineGroup::Storage},     {ActPage, 1, LineGroup::Services},
    };
    // The outer page is set before the inner tab, since the grid to be set up depends on both.
    for (const auto &c : cases) {
        entry.Kinds()->setCurrentIndex(c.page);
        entry.LineTabs(c.page)->setCurrentIndex(c.inner);
        // Pointers are compared: it has to be the very grid on view, or null where the tab has no
        // columns to set up.
        EXPECT_EQ(entry.ColumnSetupGrid(), c.group ? entry.Grid(c.page, *c.group) : nullptr) << c.page << " " << c.inner;
    }

    // The acceptance's "Производитель" picks from the producers the lots know.
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, S50P) VALUES ('X', :w, 'D1#1', :d, 1, 'Завод')",
              {{"w", state.warehouse}, {"d", QDate(2026, 1, 1)}});
    QTableWidget *goods = entry.Grid(AcceptPage, LineGroup::Goods);
    int producer = -1;
    const QList<EntryColumn> columns = EntryColumns(AcceptPage, LineGroup::Goods);
    // Looked up by field name, so the test does not depend on where the column stands.
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field == "s50p")
            producer = c;
    ASSERT_GE(producer, 0);
    // The editor is asked for directly from the column's delegate, so no cell has to be opened for
    // editing.
    QWidget *editor = goods->itemDelegateForColumn(producer)->createEditor(goods, {}, {});
    auto *box = qobject_cast<QComboBox *>(editor);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->findText("Завод"), 0);
    // No view has taken charge of this editor, so the test deletes it itself.
    delete editor;
    state.db = mrl::db::Database();
}

MAREL_DB_ENGINES(StockminiWindowsTest);

} // namespace
