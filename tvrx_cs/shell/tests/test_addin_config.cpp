// The add-in configuration window and the add-in menus over a company
// database, with the example add-in in the program's add-in folder.

#include "tvrx_cs/shell/AddInConfig.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTreeWidget>

namespace tvrx::test {
namespace {

// Type id for a stored entry that the configuration window must leave out of its lists and yet
// preserve.
const QUuid kForeign(QStringLiteral("{5A1E0001-0000-4000-8000-000000000001}"));

// All rows work on one collection, so their order matters: the first fills it and the second is
// refused as a duplicate that differs only in letter case, Cyrillic included. The same name under
// another type, and another name under the same type, are both taken, which leaves 3 of 4.
TEST(AddConfiguredAddInTest, TheSameNameAndTypeIsRegisteredOnce)
{
    TAddInTypeRegistry types;
    TAddInCollection configured(types);
    const auto item = [](const char *name, const QUuid &type) {
        return TAddInCollectionItem::Create({}, type, QString::fromUtf8(name), "lib.so");
    };
    const struct {
        const char *name;
        QUuid type;
        bool taken;
    } cases[] = {
        {"Выписка", kClientBankAddInType, true},
        {"ВЫПИСКА", kClientBankAddInType, false},
        {"Выписка", kSimpleAddInType, true},
        {"Выписка 2", kClientBankAddInType, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddConfiguredAddIn(configured, item(c.name, c.type)), c.taken) << c.name;
    EXPECT_EQ(configured.AddIns.size(), 3);
}

// Every test starts with an add-in folder holding just the example library, under the name
// libexample.so that the stored items use. Messages are collected instead of shown.
class AddInConfigWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        RegisterProgramAddInTypes();
        InitDatabasePool(2, db());
        InstallAddInHost();
        // Leftovers of an interrupted run have to go first: QFile::copy never overwrites, so an
        // old libexample.so would make the copy below fail. It does not create folders either,
        // hence the mkpath.
        QDir(ProgramAddInFolder()).removeRecursively();
        QDir().mkpath(ProgramAddInFolder());
        ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(EXAMPLE_ADDIN), ProgramAddInFolder() + "libexample.so"));
        // The responder captures this fixture, so TearDown must put the previous one back before
        // the fixture is destroyed.
        m_previous = SetMessageResponder([this](const TMessageRequest &r) {
            m_messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(m_previous);
        // The pool was set up from the test's database, so it is released before the base class
        // takes that database down.
        FreeDatabasePool();
        // The folder of add-ins shows the add-in menus to every later start-up.
        if (!IsSkipped())
            QDir(ProgramAddInFolder()).removeRecursively();
        CompanyDbTest::TearDown();
    }
    // Writes the list straight to the program's store, past the window and the duplicate check of
    // AddConfiguredAddIn, so a test can plant entries the window would not offer. Call it before
    // creating the window or menu that is to read them.
    void store(const QList<TAddInCollectionItem> &items)
    {
        TAddInCollection c(AddInTypeRegistry());
        c.AddIns = items;
        c.SaveToConfig(ProgramAddInStore(), kAddInConfigDescription);
    }

    QStringList m_messages;
    TMessageResponder m_previous;
};

// Follows one add-in from the offered list lv1 to the configured list lv2, into the store and out
// again, with a foreign entry present throughout.
TEST_P(AddInConfigWindowTest, OffersTheLibrariesAddInsAndStoresTheChosenOnes)
{
    store({TAddInCollectionItem::Create({}, kForeign, "Чужой", "libother.so")});
    TfAddInConfig window(ProgramAddInConfigSource());
    ASSERT_EQ(window.lv1->topLevelItemCount(), 3); // the foreign type is neither offered
    EXPECT_EQ(window.lv1->topLevelItem(0)->text(0), "Пример: выписка \"Клиент-Банк\"");
    EXPECT_EQ(window.lv1->topLevelItem(0)->text(1), "Импорт из системы \"Клиент-Банк\"");
    EXPECT_EQ(window.lv1->topLevelItem(1)->text(0), "#Пример: итоги платежей отбора");
    EXPECT_EQ(window.lv1->topLevelItem(1)->text(1), "Обработка платежных документов");
    EXPECT_EQ(window.lv1->topLevelItem(2)->text(0), "Пример: сводка контактов и задач");
    EXPECT_EQ(window.lv1->topLevelItem(2)->text(1), "Простой модуль");
    EXPECT_EQ(window.lv2->topLevelItemCount(), 0); // nor listed when stored

    window.AddClick(); // nothing selected: nothing happens
    EXPECT_EQ(window.lv2->topLevelItemCount(), 0);
    window.lv1->setCurrentItem(window.lv1->topLevelItem(0));
    window.AddClick();
    // The same item a second time is refused with a message. The exact comparison of m_messages
    // also proves that the click without a selection and the first successful one were silent.
    window.AddClick();
    EXPECT_EQ(window.lv2->topLevelItemCount(), 1);
    EXPECT_EQ(m_messages, QStringList{"Модуль с таким именем и типом зарегистрирован."});
    window.SaveConfiguration();
    // AddInCount does not look at the window, so it shows that the save reached the configuration
    // the menus use.
    EXPECT_EQ(AddInCount(kClientBankAddInType), 1);
    EXPECT_EQ(AddInCount(kSimpleAddInType), 0);

    // The collection also holds the foreign entry, which lv2 does not show, so a row number in lv2
    // cannot be taken as an index into AddIns. Deleting row 0 must remove the bank add-in and
    // leave the other.
    window.lv2->setCurrentItem(window.lv2->topLevelItem(0));
    window.DeleteClick();
    EXPECT_EQ(window.lv2->topLevelItemCount(), 0);
    EXPECT_EQ(window.Configured().AddIns.size(), 1); // the foreign one stays stored
    window.SaveConfiguration();
    EXPECT_EQ(AddInCount(kClientBankAddInType), 0);
}

TEST_P(AddInConfigWindowTest, TheMenuGetsOneItemPerAddInOfItsTypeAndHidesWithout)
{
    // The simple add-in stands between the two bank ones on purpose of the index check: a position
    // in the whole list and a position within a type then differ.
    store({TAddInCollectionItem::Create("a", kClientBankAddInType, "Банк один", "libexample.so"),
           TAddInCollectionItem::Create({}, kSimpleAddInType, "Простой", "libexample.so"),
           TAddInCollectionItem::Create("b", kClientBankAddInType, "Банк два", "libexample.so")});
    QMenu bank, documents;
    FillAddInMenu(nullptr, &bank, kClientBankAddInType);
    FillAddInMenu(nullptr, &documents, kDocumentAddInType);
    ASSERT_EQ(bank.actions().size(), 2);
    EXPECT_EQ(bank.actions()[1]->text(), "Банк два");
    EXPECT_TRUE(bank.menuAction()->isVisible());
    EXPECT_TRUE(documents.actions().isEmpty());
    // A type without configured add-ins hides its whole menu, not just the items.
    EXPECT_FALSE(documents.menuAction()->isVisible());
    // The index counts within the type: 1 is "Банк два" with "b", whereas entry 1 of the whole
    // list is "Простой".
    EXPECT_EQ(ConfiguredAddIn(kClientBankAddInType, 1).initData, "b");
}

// "Выполнение простых модулей расширения": the item runs its module on the
// user's connection, which tells what it found; a module the library does
// not have, or a library that is gone, is refused with the reason.
TEST_P(AddInConfigWindowTest, ASimpleAddInOfTheMenuRunsItsModule)
{
    store({TAddInCollectionItem::Create("crm-summary", kSimpleAddInType, "Сводка", "libexample.so"),
           TAddInCollectionItem::Create("statement.txt", kSimpleAddInType, "Выписка", "libexample.so"),
           TAddInCollectionItem::Create("crm-summary", kSimpleAddInType, "Нет", "libnone.so")});
    // The number is the module's position among the simple add-ins. All three stored here are
    // simple, so it equals the position in the list.
    const auto run = [](int index) { RunMenuOperation(QStringLiteral("RunSimpleAddIn"), {nullptr, nullptr, {index}}); };
    run(0);
    ASSERT_EQ(m_messages.size(), 1);
    // The user's name depends on the connection, so only the text around it is compared. Both
    // counts are 0 because the test adds no contacts or tasks.
    EXPECT_TRUE(m_messages[0].startsWith(QStringLiteral("Пользователь "))) << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].endsWith(QStringLiteral(": контактов 0, невыполненных задач 0"))) << m_messages[0].toStdString();
    // Index 1 names a module that the library does not run as a simple one, 2 names a library
    // absent from the folder, and 3 lies past the last stored entry. Each has to raise rather than
    // do nothing.
    EXPECT_THROW(run(1), mrl::Error);
    EXPECT_THROW(run(2), mrl::Error);
    EXPECT_THROW(run(3), mrl::Error); // no longer configured
}

MAREL_DB_ENGINES(AddInConfigWindowTest);

} // namespace
} // namespace tvrx::test
