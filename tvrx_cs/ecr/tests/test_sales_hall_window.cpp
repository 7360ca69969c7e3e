// The sales-hall window offscreen: a new hall as the server stores it, the
// driver's pages in the properties dialog with their apply handshake, a
// products list whose item settings land in the hall's blob, the driver
// changed, selection mode, and a damaged blob named and kept.
#include "tvrx_cs/ecr/EditDriverProps.h"
#include "tvrx_cs/ecr/SalesHallWindow.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverPages.h"
#include "drivers/cashlink/tests/OflTestDevice.h"
#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Works the sales-hall window through its own widgets and methods, then checks both the screen and
// the stored rows. The fixture fills a driver registry, sends modal dialogs to the runner a test
// has set, and collects messages. A typical test stores a hall with makeHall, opens the window
// afterwards, selects a tree node, acts, and reads the tables with SQL. Driver settings live in a
// blob of the hall's row, so several tests compare that blob before and after. The Refusing
// classes form a small driver whose settings never validate, for the last test.
const QString kKatranFile = QStringLiteral("Катран 6 обмен через файл");

// A driver whose products lists refuse every item (Validate false).
class RefusingItem final : public ofl::OflObject, public ofl::IOFL_PointProps {
public:
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFL_PointProps>(this, iid); }
    void SetIdentity(int v) override { ident = v; }
    int GetIdentity() override { return ident; }
    // Storing must not be reached once Validate has said no, so a call here fails the test.
    void PutItem() override { ADD_FAILURE() << "stored a refused item"; }
    bool Validate() override { return false; }
    int ident = 0;
};

// Products lists of the refusing driver. Both interfaces are named in queryInterface, so a query
// for either finds this object; the list operations themselves do nothing.
class RefusingLists final : public ofl::OflObject, public ofl::IOFL_ProductsList, public ofl::IOFL_List2 {
public:
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFL_ProductsList, ofl::IOFL_List2>(this, iid);
    }
    // Any list number counts as present, so the refusal can come only from the item's Validate.
    bool Locate(int) override { return true; }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override { return {}; }
    void Add(int, const QString &) override {}
    void Delete(int) override {}
    std::shared_ptr<ofl::IOFL_PointProps> GetItemProps(int) override
    {
        // A new item per call: an identity set on one is not seen in the next.
        return ofl::makeFace<RefusingItem, ofl::IOFL_PointProps>();
    }
    void DeleteItem(int) override {}
};

class RefusingDevice final : public ofltest::OflTestDevice {
public:
    RefusingDevice() { caps = ofl::ofld_BatchExport; }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override
    {
        return ofl::makeFace<RefusingLists, ofl::IOFL_ProductsList>();
    }
};

// A plain function, because RegisterDevice is given its address. Each call makes a new device.
std::shared_ptr<ofl::IOflUnknown> makeRefusingDevice()
{
    return ofl::makeObject<RefusingDevice, ofl::IOFLDevice>();
}

class SalesHallWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp ends only that function, and without a database the rest must
        // not run.
        if (IsSkipped())
            return;
        srv::installProcedures();
        cashlink::RegisterClasses(&registry);
        RegisterHostDriverPage(registry);
        // Gives the window's warehouse choice an entry, which the list test takes by index 0.
        insertWarehouse(QStringLiteral("Склад 1"));
        // The lambda looks at runner when a dialog opens, so a test may set or replace it at any
        // time. With none set, a dialog ends as cancelled.
        previousRunner = SetModalRunner([this](QDialog &d) { return runner ? runner(d) : int(QDialog::Rejected); });
        // Keeps the text and answers Ok where offered, otherwise Yes, so confirmations such as the
        // one for deleting do not stop a test.
        previousResponder = SetMessageResponder([this](const TMessageRequest &r) {
            messages.append(r.text);
            return r.buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Yes;
        });
    }
    void TearDown() override
    {
        // Both lambdas hold this fixture's address, so the earlier ones return before the fixture
        // goes.
        SetModalRunner(previousRunner);
        SetMessageResponder(previousResponder);
        CompanyDbTest::TearDown();
    }
    // A stored hall with the driver Driver.
    int makeHall(const QString &name, const QString &driver)
    {
        // A data module of its own, gone on return: a window opened later has to load the hall
        // from the database. The id comes from SaveHall.
        TTorgzalDM dm(db(), registry, OfflineMachineName());
        TSalesHallRow row = dm.NewHall();
        row.description = name;
        dm.SetDriver(row, driver);
        dm.SaveHall(row);
        return row.id;
    }
    // Makes a tree node current by its kind and id, both stored in the item's data. The kinds used
    // here are 0 for a hall, 3 for a products list and 4 for a register. Both must match, since
    // ids of different tables can coincide. A missing node is reported, but the test goes on with
    // the old selection.
    void select(TSALEHALL &w, int kind, int id)
    {
        for (QTreeWidgetItemIterator it(w.Tree()); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == kind && (*it)->data(0, Qt::UserRole + 1).toInt() == id) {
                w.Tree()->setCurrentItem(*it);
                return;
            }
        }
        ADD_FAILURE() << "no node " << kind << " " << id;
    }

    TOflClassRegistry registry;
    std::function<int(QDialog &)> runner;
    TModalRunner previousRunner;
    TMessageResponder previousResponder;
    QStringList messages;
};

TEST_P(SalesHallWindowTest, NewHallIsStoredForThisComputerWithItsTwoGroups)
{
    TSALEHALL w(db(), registry);
    EXPECT_FALSE(w.DM().ReadOnly());
    w.NewHall();
    EXPECT_TRUE(w.Editing());
    // While a row is being edited, the tree and the exchange are locked, so the selection cannot
    // move away from unsaved input.
    EXPECT_FALSE(w.Tree()->isEnabled());
    EXPECT_FALSE(w.ActReceive->isEnabled());
    w.HallName->setText(QStringLiteral("Зал 1"));
    w.Save();
    EXPECT_FALSE(w.Editing());
    // rowsOf puts spaces between columns, so this reads as machine, "Зал 1", 1 and 0.
    EXPECT_EQ(rowsOf("SELECT KTRN_MACHINE_NAME, KTRN_DESCRIPTION, KTRN_SECDEF, KTRN_TYPE FROM SCL_KLIST"),
              OfflineMachineName() + " Зал 1 1 0");
    ASSERT_EQ(w.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w.Tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Зал 1"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Справочники"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Кассы"));
    EXPECT_EQ(w.Pages()->currentIndex(), 0);
    // The choice holds one entry more than there are drivers.
    EXPECT_EQ(w.DriverName->count(), w.DM().DriverNames().size() + 1);
}

TEST_P(SalesHallWindowTest, DriverPagesComeInOrderAndApplyOnlyWhatChanged)
{
    const int hall = makeHall(QStringLiteral("Зал"), kKatranFile);
    db().exec("UPDATE SCL_KLIST SET KTRN_TYPE = 3 WHERE KTRN_ID = :k", {{"k", hall}});
    // Opened after the UPDATE, so the window loads type 3.
    TSALEHALL again(db(), registry);
    select(again, 0, hall);
    QStringList titles;
    runner = [&](QDialog &d) {
        auto &dlg = static_cast<TEditDriverPropsDlg &>(d);
        for (int i = 0; i < dlg.Tabs()->count(); ++i)
            titles.append(dlg.Tabs()->tabText(i));
        EXPECT_EQ(dlg.Tabs()->currentIndex(), 0);
        // Apply stays grey until a page reports a change.
        EXPECT_FALSE(dlg.ApplyButton()->isEnabled());
        auto *box = dlg.Tabs()->widget(0)->findChild<QCheckBox *>(QStringLiteral("AutoRecieve"));
        EXPECT_TRUE(box && box->isChecked());
        if (box)
            box->click(); // off
        EXPECT_TRUE(dlg.ApplyButton()->isEnabled());
        // Called from inside the runner, so the changes are applied before DriverProperties gets
        // the result.
        dlg.accept(); // OK applies first
        return int(QDialog::Accepted);
    };
    again.DriverProperties();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Динамические параметры"), QStringLiteral("Контрольная цифра"),
                                   QStringLiteral("Разделители")}));
    // Only the automatic bit goes: 3 is binary 11, and clearing the lowest bit leaves 2.
    EXPECT_EQ(rowsOf("SELECT KTRN_TYPE FROM SCL_KLIST WHERE KTRN_ID = :k", {{"k", hall}}), "2");

    // OK without a change applies nothing: the blob stays as it was.
    const QByteArray blob = db().scalar("SELECT DEVICE_DATA_STREAM FROM SCL_KLIST WHERE KTRN_ID = :k", {{"k", hall}}).toByteArray();
    runner = [&](QDialog &d) {
        static_cast<TEditDriverPropsDlg &>(d).accept();
        return int(QDialog::Accepted);
    };
    again.DriverProperties();
    // The device is released before the second reading, so the comparison also covers anything
    // stored at that moment.
    again.DM().ReleaseDevice(true);
    EXPECT_EQ(db().scalar("SELECT DEVICE_DATA_STREAM FROM SCL_KLIST WHERE KTRN_ID = :k", {{"k", hall}}).toByteArray(), blob);
}

TEST_P(SalesHallWindowTest, ListItemSettingsLandInTheHallsBlobAndGoWithTheList)
{
    const int hall = makeHall(QStringLiteral("Зал"), kKatranFile);
    TSALEHALL w(db(), registry);
    select(w, 0, hall);
    w.NewList();
    ASSERT_TRUE(w.Editing());
    w.ListName->setText(QStringLiteral("Товары"));
    w.ListNumber->setValue(3);
    runner = [&](QDialog &d) {
        auto &dlg = static_cast<TEditDriverPropsDlg &>(d);
        EXPECT_EQ(dlg.Tabs()->tabText(0), QStringLiteral("Путь к файлу"));
        auto *edit = dlg.Tabs()->widget(0)->findChild<QLineEdit *>(QStringLiteral("Edit"));
        if (edit) {
            edit->setText(QStringLiteral("goods3.txt"));
            // setText does not send textEdited, which Qt keeps for typing. The test sends it so
            // that the page takes the text as a user's change.
            Q_EMIT edit->textEdited(edit->text());
        }
        dlg.accept();
        return int(QDialog::Accepted);
    };
    // The settings are made while the list has no row yet. They reach the hall's blob with Save,
    // under the list's number 3.
    w.ListProperties();
    w.Save();
    const QByteArray blob = db().scalar("SELECT DEVICE_DATA_STREAM FROM SCL_KLIST WHERE KTRN_ID = :k", {{"k", hall}}).toByteArray();
    // The blob is readable text, so plain searches suffice.
    EXPECT_TRUE(blob.contains("Ident = 3")) << blob.constData();
    EXPECT_TRUE(blob.contains("FilePath = 'goods3.txt'")) << blob.constData();
    EXPECT_EQ(rowsOf("SELECT PR_NUM, PR_DESCR FROM SCL_KPROD"), "3 Товары");

    const int list = db().scalar("SELECT ID_ECRD FROM SCL_KPROD").toInt();
    select(w, 3, list);
    EXPECT_EQ(w.Pages()->currentIndex(), 1);
    // The item data carries the warehouse id; entry 0 is the one from SetUp.
    w.AddWarehouse(w.WarehouseChoice->itemData(0).toInt());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ESCL WHERE ID_ECRD = :l", {{"l", list}}), "1");
    // Deleting the list has to clear three places: its row, its warehouse link and its settings in
    // the hall's blob. Settings left behind would be picked up by a later list with the same
    // number.
    w.DeleteSelected();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_KPROD"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ESCL"), "0");
    EXPECT_FALSE(db().scalar("SELECT DEVICE_DATA_STREAM FROM SCL_KLIST WHERE KTRN_ID = :k", {{"k", hall}})
                     .toByteArray()
                     .contains("goods3.txt"));
}

TEST_P(SalesHallWindowTest, ChangingTheDriverClearsItsSettingsAndTheAutomaticBit)
{
    const int id = makeHall(QStringLiteral("Зал"), kKatranFile);
    TSALEHALL w(db(), registry);
    db().exec("UPDATE SCL_KLIST SET KTRN_TYPE = 3, DEVICE_DATA_STREAM = :b WHERE KTRN_ID = :k",
              {{"b", QByteArray("object TKatranFileSettings\r\n  CutControlDigit = True\r\nend\r\n")}, {"k", id}});
    TSalesHallRow hall = w.DM().Hall(id);
    // Changes the row in memory; the database follows with SaveHall.
    w.DM().SetDriver(hall, QStringLiteral("Терминал сбора данных v1"));
    w.DM().SaveHall(hall);
    // Type 3 has become 0 and the blob is empty. COALESCE lets a null blob and one of zero length
    // read the same.
    EXPECT_EQ(rowsOf("SELECT KTRN_TYPE, COALESCE(LENGTH(DEVICE_DATA_STREAM), 0), DEVICE_GUID FROM SCL_KLIST"),
              "0 0 {5552B3A2-2BB3-11D3-AC6C-EC49624F6E64}");
    EXPECT_EQ(w.DM().DriverName(hall.deviceGuid), QStringLiteral("Терминал сбора данных v1"));
}

// The same change made in the window: "Отмена" keeps the stored driver and
// its settings, "Сохранить" stores the new driver without them.
TEST_P(SalesHallWindowTest, TheWindowsDriverChoiceClearsTheSettingsOnlyWhenSaved)
{
    const int id = makeHall(QStringLiteral("Зал"), kKatranFile);
    db().exec("UPDATE SCL_KLIST SET KTRN_TYPE = 1, DEVICE_DATA_STREAM = :b WHERE KTRN_ID = :k",
              {{"b", QByteArray("object TKatranFileSettings\r\n  CutControlDigit = True\r\nend\r\n")}, {"k", id}});
    // Type, blob length and driver id as one string, to be compared after the cancel.
    const QString stored = rowsOf("SELECT KTRN_TYPE, LENGTH(DEVICE_DATA_STREAM), DEVICE_GUID FROM SCL_KLIST");
    TSALEHALL w(db(), registry);
    const auto chooseDriver = [&w](const QString &name) {
        // setCurrentText does not send activated, which Qt keeps for a choice made by the user, so
        // it is sent by hand.
        w.DriverName->setCurrentText(name);
        Q_EMIT w.DriverName->activated(w.DriverName->currentIndex());
    };
    chooseDriver(QStringLiteral("Терминал сбора данных v1"));
    EXPECT_TRUE(w.Editing());
    w.CancelEdit();
    EXPECT_EQ(rowsOf("SELECT KTRN_TYPE, LENGTH(DEVICE_DATA_STREAM), DEVICE_GUID FROM SCL_KLIST"), stored);
    // Cancelling must bring back the shown name as well as leave the row alone, or the next save
    // would store the wrong driver.
    EXPECT_EQ(w.DriverName->currentText(), kKatranFile);

    chooseDriver(QStringLiteral("Терминал сбора данных v1"));
    w.Save();
    EXPECT_EQ(rowsOf("SELECT KTRN_TYPE, COALESCE(LENGTH(DEVICE_DATA_STREAM), 0), DEVICE_GUID FROM SCL_KLIST"),
              "0 0 {5552B3A2-2BB3-11D3-AC6C-EC49624F6E64}");
}

// The tree follows the row being edited: a new list or register gets its
// node under its hall's group, the typed name renames the node (a hall's
// name typed on a group's page its root), and "Отмена" takes a new node away
// and stays on its hall, or on the edited row with its stored name.
TEST_P(SalesHallWindowTest, TheTreeFollowsTheEditedRowAndCancelStaysOnIt)
{
    // A hall ahead of the tested one: a cancel that merely jumped to the first root would be
    // noticed.
    makeHall(QStringLiteral("Первый"), kKatranFile);
    const int hall = makeHall(QStringLiteral("Второй"), kKatranFile);
    TCashRegisterRow ecr{0, hall, 3, QStringLiteral("Касса 3"), 0}; // stored without a products list
    {
        TTorgzalDM dm(db(), registry, OfflineMachineName());
        const TSalesHallRow second = dm.Hall(hall);
        // SaveRegister fills ecr.id, by which the register's node is selected at the end.
        ASSERT_TRUE(dm.SaveRegister(second, ecr, dm.RegisterProps(second, -1)));
    }
    TSALEHALL w(db(), registry);
    // setText alone would not look like typing, and renaming the node depends on textEdited.
    const auto type = [](QLineEdit *edit, const QString &text) {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    };
    // Asked anew each time, because a pointer kept from before might name a node that has since
    // been removed.
    const auto current = [&w] { return w.Tree()->currentItem(); };
    // The same steps serve a list and a register; member pointers pick the method that inserts the
    // row and the box that holds its name.
    struct Case {
        const char *what;
        void (TSALEHALL::*insert)();
        QLineEdit *TSALEHALL::*name;
        const char *group;
    } const cases[] = {
        {"a products list", &TSALEHALL::NewList, &TSALEHALL::ListName, "Справочники"},
        {"a register", &TSALEHALL::NewRegister, &TSALEHALL::EcrName, "Кассы"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        select(w, 0, hall);
        (w.*c.insert)();
        // Guards the parent() chains below: the new node, its group, then the hall.
        ASSERT_TRUE(current() && current()->parent());
        EXPECT_EQ(current()->parent()->text(0), QString::fromUtf8(c.group));
        EXPECT_EQ(current()->parent()->parent()->text(0), QStringLiteral("Второй"));
        type(w.*c.name, QStringLiteral("Новый"));
        EXPECT_EQ(current()->text(0), QStringLiteral("Новый"));
        w.CancelEdit();
        EXPECT_EQ(current()->text(0), QStringLiteral("Второй"));
        // MatchRecursive without another flag means an exact match at any depth, so a leftover
        // node under either hall would be found.
        EXPECT_EQ(w.Tree()->findItems(QStringLiteral("Новый"), Qt::MatchRecursive).size(), 0);
    }

    // The hall's name typed on its "Кассы" page, then cancelled.
    select(w, 0, hall);
    // Child 1 is the "Кассы" group. The page edits the hall although a group is current, so the
    // root is renamed and the group keeps its title.
    w.Tree()->setCurrentItem(current()->child(1));
    type(w.HallName, QStringLiteral("Переименованный"));
    EXPECT_EQ(current()->text(0), QStringLiteral("Кассы"));
    EXPECT_EQ(current()->parent()->text(0), QStringLiteral("Переименованный"));
    w.CancelEdit();
    // Cancelling moves the selection from the group to the hall itself.
    EXPECT_EQ(current()->text(0), QStringLiteral("Второй"));
    EXPECT_EQ(w.HallName->text(), QStringLiteral("Второй"));
    // Rows are joined with " | ". Both stored names are unchanged, so the typed one lived only in
    // the window.
    EXPECT_EQ(rowsOf("SELECT KTRN_DESCRIPTION FROM SCL_KLIST ORDER BY KTRN_ID"), "Первый | Второй");

    // A register deleted leaves its hall current.
    select(w, 4, ecr.id);
    w.DeleteSelected();
    EXPECT_EQ(current()->text(0), QStringLiteral("Второй"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ECRD"), "0");
}

TEST_P(SalesHallWindowTest, SelectionModeReturnsTheHallAndItsList)
{
    const int hall = makeHall(QStringLiteral("Зал"), kKatranFile);
    TSALEHALL w(db(), registry);
    TSalesHallRow row = w.DM().Hall(hall);
    TProductsListRow list{0, hall, 1, QStringLiteral("Список")};
    ASSERT_TRUE(w.DM().SaveList(row, list, w.DM().ListProps(row, -1)));
    // The third argument turns on selection mode. The window is built after the list was saved, so
    // its tree contains it.
    TSALEHALL choose(db(), registry, true);
    select(choose, 3, list.id);
    // In this mode Send accepts the window and makes the chosen ids available instead of starting
    // an exchange.
    choose.Send();
    EXPECT_EQ(choose.result(), int(QDialog::Accepted));
    EXPECT_EQ(choose.SelectedHall(), hall);
    EXPECT_EQ(choose.SelectedList(), list.id);
}

// "Прием" and "Передача" ask first under the program's title, Enter
// answering Cancel, and a cancelled question exchanges nothing.
TEST_P(SalesHallWindowTest, TheExchangeAsksFirstAndEnterCancels)
{
    const int hall = makeHall(QStringLiteral("Зал"), kKatranFile);
    // The title belongs to the whole process. It is put back before the first assertion, since a
    // failed ASSERT would leave the test at once.
    const QString title = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Марел - клиент сервер"));
    QList<TMessageRequest> asked;
    // Replaces the fixture's responder, which would have answered Ok and let the exchange run.
    // TearDown installs the earlier one again.
    SetMessageResponder([&asked](const TMessageRequest &r) {
        asked << r;
        return QMessageBox::Cancel;
    });
    TSALEHALL w(db(), registry);
    select(w, 0, hall);
    w.Receive();
    w.Send();
    QGuiApplication::setApplicationDisplayName(title);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, QStringLiteral("Принять продажи из торгового зала?"));
    EXPECT_EQ(asked[1].text, QStringLiteral("Передать товары в торговый зал?"));
    for (const TMessageRequest &q : asked) {
        EXPECT_EQ(q.buttons, QMessageBox::Ok | QMessageBox::Cancel) << q.text.toStdString();
        // The default button is what Enter presses.
        EXPECT_EQ(q.defaultButton, QMessageBox::Cancel) << q.text.toStdString();
        EXPECT_EQ(q.caption, QStringLiteral("Марел - клиент сервер")) << q.text.toStdString();
    }
    // No sales were stored by the cancelled exchange.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ECR").toInt(), 0);
}

TEST_P(SalesHallWindowTest, DamagedSettingsAreNamedAndNeverReplaced)
{
    const int id = makeHall(QStringLiteral("Зал с ошибкой"), kKatranFile);
    // Well formed, but with a property the settings class does not know. The message must name
    // both the hall and this property.
    const QByteArray damaged("object TKatranFileSettings\r\n  Colour = 1\r\nend\r\n");
    db().exec("UPDATE SCL_KLIST SET DEVICE_DATA_STREAM = :b WHERE KTRN_ID = :k", {{"b", damaged}, {"k", id}});
    {
        TSALEHALL again(db(), registry);
        select(again, 0, id);
        QString message;
        // If nothing is thrown, message stays empty and both checks after the block fail, so no
        // separate failure is needed here.
        try {
            again.DriverProperties();
        } catch (const mrl::Error &e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QStringLiteral("Зал с ошибкой"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Colour"))) << message.toStdString();
    }
    // A class id that is no GUID: named too.
    db().exec("UPDATE SCL_KLIST SET DEVICE_GUID = '{21E7AF6A-2A92}' WHERE KTRN_ID = :k", {{"k", id}});
    // A new window, so that the changed class id is loaded from the row.
    TSALEHALL third(db(), registry);
    select(third, 0, id);
    try {
        third.DriverProperties();
        // Needed here because the only check sits in the handler and would be passed over without
        // an exception.
        ADD_FAILURE() << "no message";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Зал с ошибкой"))) << e.message().toStdString();
    }
    // Compared byte for byte after both failed openings and the closing of the first window:
    // settings that could not be read must not be overwritten with defaults.
    EXPECT_EQ(db().scalar("SELECT DEVICE_DATA_STREAM FROM SCL_KLIST WHERE KTRN_ID = :k", {{"k", id}}).toByteArray(),
              damaged);
}

TEST_P(SalesHallWindowTest, TheAutomaticImportIsStoredWhereTheMainWindowReadsIt)
{
    {
        TSALEHALL w(db(), registry);
        w.CheckBoxAuto->setChecked(true);
        w.SpinEditInterval->setValue(7);
        // The two values are stored when the window closes, even through reject.
        w.reject();
    }
    const TSaveConfig shared = TSaveConfig::Create(DestShared, QStringLiteral("TORGZAL"));
    EXPECT_TRUE(shared.ReadBool(QStringLiteral("CheckBoxAuto"), false));
    EXPECT_EQ(shared.ReadInteger(QStringLiteral("SpinEditInterval"), 0), 7);
    // The value must be in the shared settings alone; a copy among the workstation's would be a
    // second source.
    EXPECT_FALSE(TSaveConfig::Create(DestWorkstation, QStringLiteral("TORGZAL")).ReadBool(QStringLiteral("CheckBoxAuto"), false));
    // The main program's own reading of the settings has to see the same value.
    EXPECT_TRUE(ProgramSettings().salesHall.CheckBoxAuto);
    TSALEHALL again(db(), registry);
    EXPECT_TRUE(again.CheckBoxAuto->isChecked());
    EXPECT_EQ(again.SpinEditInterval->value(), 7);
}

TEST_P(SalesHallWindowTest, AListItsDriverRefusesStaysUnsavedAndInEdit)
{
    auto list = ofl::query<ofl::IOFLDevicesList>(registry.CreateObject(ofl::IID_IOFLDevicesList));
    // Registered before makeHall, which picks the driver by this name. The id is new on each run,
    // so it cannot meet a real driver's.
    list->RegisterDevice(QUuid::createUuid(), QStringLiteral("Отказ"), &makeRefusingDevice);
    const int hall = makeHall(QStringLiteral("Зал"), QStringLiteral("Отказ"));
    TSALEHALL w(db(), registry);
    select(w, 0, hall);
    w.NewList();
    w.ListName->setText(QStringLiteral("Список"));
    w.Save();
    // The refusal stops the save: no row is written, and the window stays in edit with the typed
    // data until it is corrected or cancelled.
    EXPECT_TRUE(w.Editing());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_KPROD"), "0");
    w.CancelEdit();
    EXPECT_FALSE(w.Editing());
}

// Runs the tests above once for each database engine this macro provides.
MAREL_DB_ENGINES(SalesHallWindowTest);

} // namespace
