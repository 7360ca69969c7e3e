// Fetching a saved invoice into the entry window: the dialog "Загрузка
// документа" by number (the latest of a repeated number, an unknown number,
// a warehouse the login may not see), the register's way with its one
// question, and the pop-up of targets.

#include "EntryWindowFixture.h"
#include "LoadPopupPick.h"

#include "tvrx_cs/documents/DocLoadDialog.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocLoadChoice.h"
#include "tvrx_cs/documents/model/DocTemplateMenus.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/tests/TemplateRows.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"
#include "server/security/UserIdentity.h"

#include "platform/base/IniFile.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace tvrx;

namespace {

// Fixture for the load tests: two warehouses that both hold article A1 (50 in stock at 120), one
// organisation, every right granted and the entry window open. The tests save invoices through the
// window itself, load them again, and tell them apart by quantity.
class DocLoadWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("z"), QMessageBox::No))
            return;
        // Written into the temporary client folder that startEntry has just set, so the setting
        // stays with this test.
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        for (const char *name : {"Основной", "Дальний"}) {
            db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES (:n, 1105)", {{"n", name}});
            // The id given by the database is read back as the largest one, which works because
            // the row was inserted just before.
            const int w = db().scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
            warehouses << w;
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                      " NAL1_ART, NAL2_ART) VALUES ('A1', :w, 'Чай', 50, 50, 120, :yes, 0, 0)",
                      {{"w", w}, {"yes", true}});
        }
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, SKIDKAPRCNT) VALUES ('ORG1', 'Альфа',"
                  " 'ООО Альфа', 0)");
        srv::installProcedures();
        // Grants every right. Tests that deny one replace this function and set it back to
        // granting all.
        SetRightsQuestion([](const QString &) { return true; });
        Config().warehouseIds = {QString::number(warehouses[0]), QString::number(warehouses[1])};
        Config().warehouseNames = {"Основной", "Дальний"};
        Config().allWarehouses = false;
        // The load state is shared by the program. A mode left by another test would bring up the
        // question where the pop-up is expected.
        DocLoadState() = {};
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        form = DocEntryInstance();
        // The lines below use the window, so without it the set-up stops here.
        ASSERT_NE(form, nullptr);
        form->ActivateRequested();
        form->entry().settings.setPageValue("SMD", PageOutgoing, 0);
        form->entry().settings.setPageValue("OplD", PageOutgoing, 1);
    }
    void TearDown() override
    {
        // The runner captures the fixture, so it goes before the window is closed and the fixture
        // destroyed.
        SetModalRunner({});
        DocLoadState() = {};
        EntryWindowTest::TearDown();
    }
    // Setting the text alone is not what a user does; the Return key makes the field take the
    // entry.
    void enter(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // An outgoing invoice of Quantity saved in warehouse W with Number, then a new page.
    int saveInvoice(double quantity, int number, int w)
    {
        // The invoice goes through the window's own fields and Save button, so it has the rows a
        // real save writes. The outgoing page must be the current one and empty when this is
        // called.
        enter(form->findChild<QLineEdit *>("EditRshKOmy"), "ORG1");
        enter(form->articleInput(), "A1");
        form->lineEngine().TypeQuantity(QString::number(quantity));
        form->findChild<QPushButton *>("BitBtnSave")->click();
        const int id = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL").toInt();
        EXPECT_GT(id, 0) << messages.join("\n").toStdString();
        // Number and warehouse are set afterwards in the database, which allows repeated numbers
        // and a chosen warehouse. The header and its lines must get the same warehouse, or a later
        // load would find them at odds.
        db().exec("UPDATE SCL_NAKL SET N_PLAT_POR = :n, ID_SCLAD = :w, NUM_SCOPE = NULL WHERE UNICUM_NUM = :u",
                  {{"n", number}, {"w", w}, {"u", id}});
        db().exec("UPDATE SCL_MOVE SET ID_SCLAD = :w WHERE UNICUM_NUM = :u", {{"w", w}, {"u", id}});
        form->NewDocument();
        // Drops what the save and the new page reported, so a test compares its own messages
        // alone.
        messages.clear();
        return id;
    }
    void showPage(int page)
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {page}});
    }
    // Sums a page of several lines. It moves the cursor and leaves it on the last row.
    double totalQuantity(int page)
    {
        double total = 0;
        mrl::data::DataSet &lines = form->entry().doc.lines(page);
        for (int r = 0; r < lines.rowCount(); ++r) {
            lines.setCurrentRow(r);
            total += lines.fieldByName("KOLC_PREDM").asFloat();
        }
        return total;
    }
    // Gives the quantity when the page has exactly one line, otherwise the negated count of lines:
    // 0 for an empty page, -2 for two lines. Lines loaded twice can therefore not pass for an
    // expected quantity.
    double loadedQuantity(int page)
    {
        mrl::data::DataSet &lines = form->entry().doc.lines(page);
        return lines.rowCount() == 1 ? lines.fieldByName("KOLC_PREDM").asFloat() : -lines.rowCount();
    }
    // Answers the load dialog with Act, after noting what it offered.
    void runDialog(const std::function<void(TFormZagrDoc &)> &act)
    {
        // Takes the place of the modal loop: the dialog is handed to this function and its return
        // value serves as the dialog's result. It stays in force until another runDialog call or
        // TearDown.
        SetModalRunner([this, act](QDialog &dialog) {
            auto *zagr = qobject_cast<TFormZagrDoc *>(&dialog);
            // EXPECT and an explicit return, because an ASSERT can't be used in a function that
            // returns a value.
            EXPECT_NE(zagr, nullptr);
            if (!zagr)
                return int(QDialog::Rejected);
            offeredKind = zagr->kind();
            // The dialog is not shown here, so isVisible would be false for every child. isHidden
            // tells whether the box itself was hidden.
            archiveOffered = !zagr->CheckBox1->isHidden();
            okEnabledAtFirst = zagr->OKBtn->isEnabled();
            offeredWarehouses.clear();
            for (int i = 0; i < zagr->ComboBox1->count(); ++i)
                offeredWarehouses << zagr->ComboBox1->itemText(i);
            // What the dialog offers is noted before the action runs, since the action changes the
            // kind, the number and the state of OK.
            act(*zagr);
            return zagr->result();
        });
    }
    // The number is filled in before the click, because OK is disabled without one and a click on
    // a disabled button does nothing.
    static void search(TFormZagrDoc &dialog, int kind, const QString &number, int warehouseIndex)
    {
        dialog.setKind(kind);
        dialog.MaskEdit1->setText(number);
        dialog.ComboBox1->setCurrentIndex(warehouseIndex);
        dialog.OKBtn->click();
    }

    // The values below start as ones the tests don't expect (kind -1, OK enabled), so a dialog
    // that was not run is noticed.
    TForm201 *form = nullptr;
    QList<int> warehouses;
    int offeredKind = -1;
    bool archiveOffered = false, okEnabledAtFirst = true;
    QStringList offeredWarehouses;
};

// The kind is preset from the current page, except that the outgoing page proposes a bill. For a
// payment a sale is proposed and the archive box is hidden. Cancel must leave no load mode behind.
TEST_P(DocLoadWindowTest, TheDialogOffersTheLoginsWarehousesAndPresetsTheKind)
{
    const struct {
        const char *what;
        int page;
        bool forPayment;
        int kind;
        bool archive;
    } cases[] = {
        {"from the outgoing invoice page: a bill", PageOutgoing, false, PageBill, true},
        {"from the incoming invoice page", PageIncoming, false, PageIncoming, true},
        {"from the assembly page", PageAssembly, false, PageAssembly, true},
        {"for a payment without its window: a sale, no archive", PageOutgoing, true, PageOutgoing, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        showPage(c.page);
        ASSERT_EQ(form->entry().currentPage(), c.page);
        runDialog([](TFormZagrDoc &dialog) { dialog.reject(); });
        ShowDocLoadDialog(c.forPayment);
        EXPECT_EQ(offeredKind, c.kind);
        EXPECT_EQ(archiveOffered, c.archive);
        EXPECT_FALSE(okEnabledAtFirst) << "OK waits for a number";
        // The login's warehouses come in the configured order and the entry for all of them is
        // last, which is why the other tests use index 2 for "all".
        EXPECT_EQ(offeredWarehouses, QStringList({"Основной", "Дальний", "<Все доступные склады>"}));
        EXPECT_EQ(DocLoadState().loadMode, LoadModeNone) << "Cancel leaves nothing waiting";
    }
}

TEST_P(DocLoadWindowTest, ByNumberTheLatestDocumentIsLoadedAfterOneQuestion)
{
    // Three invoices share the number 777, and their quantities identify them: in the first
    // warehouse the later one has 3, and the latest over both warehouses has 4.
    saveInvoice(2, 777, warehouses[0]);
    saveInvoice(3, 777, warehouses[0]);
    saveInvoice(4, 777, warehouses[1]);
    const struct {
        const char *what;
        int warehouseIndex;
        double quantity;
    } cases[] = {
        {"the first warehouse: its latest", 0, 3},
        {"all the login's warehouses: the latest of all", 2, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        showPage(PageOutgoing);
        form->NewDocument(); // the copy loaded before is let go
        messages.clear();
        // Set to 1 inside the dialog's action, which proves that the first search left the dialog
        // open and the second was made.
        int triesLeft = 0;
        runDialog([&](TFormZagrDoc &dialog) {
            search(dialog, PageOutgoing, "999", c.warehouseIndex);
            // Not found: the message, and the dialog stays for another number.
            EXPECT_EQ(messages, QStringList{"Документ не найден"});
            // Still 0 means that the dialog was not accepted by the search that found nothing.
            EXPECT_EQ(dialog.result(), 0);
            triesLeft = 1;
            search(dialog, PageOutgoing, "777", c.warehouseIndex);
        });
        // Answers are taken from the front in the order the messages appear, so the Ok for the
        // unknown number has to precede the Yes.
        answers = {QMessageBox::Ok, QMessageBox::Yes}; // not found, then the question
        ShowDocLoadDialog(false);
        EXPECT_EQ(triesLeft, 1);
        ASSERT_EQ(messages.size(), 2) << messages.join("\n").toStdString();
        EXPECT_EQ(messages[1], "Загрузить выбранный документ в новую расходную накладную?");
        EXPECT_EQ(form->entry().currentPage(), PageOutgoing);
        EXPECT_DOUBLE_EQ(loadedQuantity(PageOutgoing), c.quantity);
        EXPECT_EQ(form->entry().doc.state(PageOutgoing).DocId, 0) << "loaded as a new document";
        EXPECT_EQ(DocLoadState().loadMode, LoadModeNone);
        messages.clear();
    }
}

// Three ways to a document in a forbidden warehouse are tried: naming the warehouse, searching in
// all of them, and asking by id. None may load it.
TEST_P(DocLoadWindowTest, AWarehouseTheLoginMayNotSeeIsNeitherFoundNorLoaded)
{
    const int hidden = saveInvoice(4, 888, warehouses[1]);
    saveInvoice(2, 888, warehouses[0]);
    mrl::db::Database connection = db();
    // The row limits the login to the first warehouse. It is added after both invoices were saved,
    // while the configuration goes on naming both warehouses, so the dialog still lists the hidden
    // one.
    db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)",
              {{"u", srv::CurrentUserId(connection)}, {"w", warehouses[0]}});
    // Even a stale choice that names the hidden warehouse finds nothing there.
    const struct {
        const char *what;
        int warehouseIndex;
        QStringList shown;
        double quantity;
    } cases[] = {
        {"the hidden warehouse named", 1, {"Документ не найден"}, 0},
        {"all warehouses: only the visible one", 2, {"Загрузить выбранный документ в новую расходную накладную?"}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form->NewDocument();
        messages.clear();
        runDialog([&](TFormZagrDoc &dialog) {
            search(dialog, PageOutgoing, "888", c.warehouseIndex);
            // After an unsuccessful search the dialog is still open, so it is dismissed as a user
            // would.
            if (dialog.result() == 0)
                dialog.reject();
        });
        // A found document brings the load question, an unknown one just a message to confirm.
        answers = {c.quantity > 0 ? QMessageBox::Yes : QMessageBox::Ok};
        ShowDocLoadDialog(false);
        EXPECT_EQ(messages, c.shown);
        EXPECT_DOUBLE_EQ(loadedQuantity(PageOutgoing), c.quantity);
        messages.clear();
    }
    // Asked by id, as from the register, the hidden document does not load either.
    form->NewDocument();
    // With entry waiting, the load asks its question and, after Yes, goes on without the pop-up,
    // so no pick has to be queued here.
    DocLoadState().loadMode = LoadModeEntry;
    answers = {QMessageBox::Yes};
    EXPECT_FALSE(LoadSelectedDocument(-1, hidden, "Р", false));
    EXPECT_EQ(form->entry().doc.lines(PageOutgoing).rowCount(), 0);
}

// Follows the wait set by the register button through several loads. The first load uses it up
// with its question; later ones go straight to the pop-up.
TEST_P(DocLoadWindowTest, TheRegisterWayAsksOnceThenThePopupChoosesTheTarget)
{
    const int id = saveInvoice(3, 555, warehouses[0]);
    // "Реестр": the register opens on the chosen kind's page, and entry waits.
    runDialog([](TFormZagrDoc &dialog) { dialog.BitBtnRee->click(); });
    QVariantList opened;
    // Stands in for the register window and notes the arguments. It refers to a local variable, so
    // it is taken out again right after the dialog.
    RegisterMenuOperation("OpenRegisterPage", [&](const TMenuCall &call) {
        opened = call.args;
        return QVariant();
    });
    showPage(PageOutgoing);
    ShowDocLoadDialog(false);
    UnregisterMenuOperation("OpenRegisterPage");
    // The second argument is the page of the kind counted from 1. The dialog was opened from the
    // outgoing page and had a bill preset, hence PageBill + 1.
    EXPECT_EQ(opened, (QVariantList{1, PageBill + 1}));
    ASSERT_EQ(DocLoadState().loadMode, LoadModeEntry);

    // No to the question: the pop-up, and later documents show it again.
    const struct {
        const char *what;
        QList<QMessageBox::StandardButton> answers;
        const char *item;    // picked in the pop-up; nullptr: it is dismissed or not shown
        const char *subItem; // in the item's sub-menu
        int page;
        double quantity;
        int docId;
    } cases[] = {
        {"No, then a copy into a bill", {QMessageBox::No}, "N4", "N5", PageBill, 3, 0},
        {"the pop-up for correction", {}, "N1", nullptr, PageOutgoing, 3, id},
        {"the pop-up dismissed", {}, nullptr, nullptr, -1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both possible target pages are emptied, since the case before may have left a document
        // there that would bring up further questions or count as loaded.
        showPage(PageOutgoing);
        form->NewDocument();
        showPage(PageBill);
        form->NewDocument();
        showPage(PageOutgoing);
        messages.clear();
        answers = c.answers;
        bool popupShown = false;
        // Queued before the load, because LoadSelectedDocument doesn't return while its pop-up is
        // open. The zero timer fires inside the pop-up's own event loop.
        tvrx::testing::PickInLoadPopup(c.item, c.subItem, popupShown);
        const bool loaded = LoadSelectedDocument(-1, id, "Р", false);
        EXPECT_TRUE(popupShown);
        // A dismissed pop-up is the case with page -1, where the load must report false.
        EXPECT_EQ(loaded, c.page >= 0) << messages.join("\n").toStdString();
        EXPECT_EQ(DocLoadState().loadMode, LoadModeNone);
        if (c.page >= 0) {
            EXPECT_EQ(form->entry().currentPage(), c.page);
            EXPECT_DOUBLE_EQ(loadedQuantity(c.page), c.quantity);
            // A copy starts as a new document with id 0, while a correction keeps the id of the
            // saved one.
            EXPECT_EQ(form->entry().doc.state(c.page).DocId, c.docId);
        }
        if (!c.answers.isEmpty()) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_EQ(messages[0], "Загрузить выбранный документ в новую расходную накладную?");
        }
    }

    // A payment window that waited and is gone asks nothing: the pop-up comes, and the wait ends.
    DocLoadState().loadMode = LoadModePayment;
    messages.clear();
    bool popupShown = false;
    tvrx::testing::PickInLoadPopup(nullptr, nullptr, popupShown);
    EXPECT_FALSE(LoadSelectedDocument(-1, id, "Р", false));
    EXPECT_TRUE(popupShown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(DocLoadState().loadMode, LoadModeNone);
}

// The chosen document becomes the reference the scanned goods are compared with. It must not
// appear in the lines of the assembly page, and nothing may be saved on the way.
TEST_P(DocLoadWindowTest, CompareMakesTheDocumentTheAssemblyPagesReference)
{
    const int id = saveInvoice(3, 556, warehouses[0]);
    showPage(PageAssembly);
    enter(form->articleInput(), "A1");
    ASSERT_EQ(form->entry().doc.lines(PageAssembly).rowCount(), 1);
    showPage(PageOutgoing);
    // The assembly page's unsaved line is given up, the comparison starts afresh.
    answers = {QMessageBox::No};
    bool popupShown = false;
    tvrx::testing::PickInLoadPopup("NComp", nullptr, popupShown);
    EXPECT_TRUE(LoadSelectedDocument(-1, id, "Р", false)) << messages.join("\n").toStdString();
    EXPECT_TRUE(popupShown);
    EXPECT_EQ(form->entry().currentPage(), PageAssembly);
    EXPECT_EQ(form->entry().ReferenceDocId, id);
    EXPECT_TRUE(form->entry().Reference.isLoaded());
    EXPECT_TRUE(form->entry().doc.isEmpty(PageAssembly)) << "the reference is not copied into the lines";
    EXPECT_EQ(form->findChild<QPushButton *>("BitBtnSave")->text(), "Сравн");
    // The one document counted is the invoice saved at the start.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1) << "nothing saved";
}

// Saving an invoice takes its quantity off the assembly page when the basis there names the same
// source document: a scan of 5 less the invoice's 3 leaves 2, and 3 less 3 removes the line.
TEST_P(DocLoadWindowTest, ASavedInvoiceComesOffTheScanMadeForItsBasis)
{
    const struct {
        const char *what;
        const char *basis; // of the assembly page
        double scanned, left; // the scan's quantity; what is left of it, -1: its line went
    } cases[] = {
        {"part of the scan", "900", 5, 2},
        {"the whole scan: its line goes", "900", 3, -1},
        {"a scan for another document is left alone", "901", 5, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        showPage(PageAssembly);
        form->NewDocument();
        enter(form->articleInput(), "A1");
        form->lineEngine().TypeQuantity(QString::number(c.scanned));
        // The basis is a text while the invoice's source id is a number, so "900" matches 900 and
        // "901" does not.
        form->entry().header(PageAssembly).basis = QString::fromLatin1(c.basis);
        showPage(PageOutgoing);
        form->NewDocument();
        // Set after NewDocument, so the source belongs to the invoice that saveInvoice is about to
        // fill in and save.
        form->entry().doc.state(PageOutgoing).SourceDocId = 900;
        saveInvoice(3, 557, warehouses[0]);
        EXPECT_EQ(form->entry().currentPage(), PageOutgoing) << "the save's page stays current";
        // loadedQuantity gives 0 for a page without lines, so -1 in the case is turned into 0
        // here.
        EXPECT_DOUBLE_EQ(loadedQuantity(PageAssembly), c.left < 0 ? 0.0 : c.left);
    }
}

// Ten documents are the first count that asks for confirmation; nine load at once. Note mode 0
// leaves the note empty, 1 lists the numbers and 2 joins the documents' own texts.
TEST_P(DocLoadWindowTest, AllTheRegistersDocumentsGoIntoOneWithTheirNumbersInTheNote)
{
    QList<int> ids;
    // One piece in each invoice, so the total on the bill page equals the count of documents
    // loaded.
    for (int n = 21; n <= 30; ++n)
        ids << saveInvoice(1, n, warehouses[0]);
    // An addition to the number has to appear in the note as well: document 22 is listed as 22А.
    db().exec("UPDATE SCL_NAKL SET DOPN_SCHET = 'А' WHERE UNICUM_NUM = :u", {{"u", ids[1]}});
    for (int i = 0; i < 3; ++i)
        db().exec("UPDATE SCL_NAKL SET L_CP2_PLAT = :t WHERE UNICUM_NUM = :u",
                  {{"t", QString("заказ %1").arg(i + 1)}, {"u", ids[i]}});
    const struct {
        const char *what;
        int count, noteMode;
        QList<QMessageBox::StandardButton> answers;
        QStringList shown;
        double quantity;
        QString note;
    } cases[] = {
        {"ten: Cancel to the count", 10, 1, {QMessageBox::Cancel}, {"Загрузить все документы (10) ?"}, 0, ""},
        {"ten: OK", 10, 0, {QMessageBox::Ok}, {"Загрузить все документы (10) ?"}, 10, ""},
        {"nine: no count question", 9, 0, {}, {}, 9, ""},
        {"three, numbers", 3, 1, {}, {}, 3, "По документам NN21, 22А, 23"},
        {"three, their texts", 3, 2, {}, {}, 3, "заказ 1, заказ 2, заказ 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        showPage(PageBill);
        form->NewDocument();
        showPage(PageOutgoing);
        messages.clear();
        form->entry().settings.setWindowValue("NumNakl2Prim", c.noteMode);
        answers = c.answers;
        bool popupShown = false;
        tvrx::testing::PickInLoadPopup("NAll", "N17", popupShown);
        // The list passed is cut to the case's count, and its first document is also the selected
        // one. Cancel expects a quantity of 0 and so a result of false.
        EXPECT_EQ(LoadSelectedDocument(-1, ids[0], "Р", false, ids.mid(0, c.count)), c.quantity > 0);
        EXPECT_TRUE(popupShown);
        EXPECT_EQ(messages, c.shown);
        // The bill page is current even after Cancel, but it stays empty.
        EXPECT_EQ(form->entry().currentPage(), PageBill);
        const double total = totalQuantity(PageBill);
        EXPECT_DOUBLE_EQ(total, c.quantity);
        // The note is compared just where something was loaded.
        if (c.quantity > 0) {
            EXPECT_EQ(form->entry().header(PageBill).note, c.note);
        }
        EXPECT_EQ(form->entry().doc.state(PageBill).DocId, 0);
    }
}

// A register filtered to unpaid documents asks whether only their unpaid
// goods come; Yes takes what is still unpaid of each line, with no count
// question; No, or another filter, loads the documents whole.
TEST_P(DocLoadWindowTest, AnUnpaidRegisterBringsOnlyTheUnpaidGoodsWhenAsked)
{
    // Ten invoices of 4 pieces. One piece of each is marked paid and the last invoice wholly, so
    // the unpaid goods are 9 x 3 = 27 and the whole documents 10 x 4 = 40.
    QList<int> ids;
    for (int n = 41; n <= 50; ++n)
        ids << saveInvoice(4, n, warehouses[0]);
    // a quarter of each invoice's goods paid, the last invoice's wholly
    db().exec("UPDATE SCL_MOVE SET KOLC_OPL = 1");
    db().exec("UPDATE SCL_MOVE SET KOLC_OPL = 4 WHERE UNICUM_NUM = :u", {{"u", ids.last()}});
    const auto keptFilter = UnpaidFilterTicked();
    // Ten documents would normally bring the count question. Yes to the unpaid goods skips it; No
    // leads on to it, so that case needs two answers.
    const struct {
        const char *what;
        bool filter;
        QList<QMessageBox::StandardButton> answers;
        QStringList shown;
        double quantity;
    } cases[] = {
        {"unpaid filter, Yes", true, {QMessageBox::Yes}, {"Загружать только неоплаченные товары?"}, 27},
        {"unpaid filter, No", true, {QMessageBox::No, QMessageBox::Ok},
         {"Загружать только неоплаченные товары?", "Загрузить все документы (10) ?"}, 40},
        {"no filter", false, {QMessageBox::Ok}, {"Загрузить все документы (10) ?"}, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the register's filter by the case's value. It refers to the loop variable, so
        // the kept function has to be put back after the loop.
        UnpaidFilterTicked() = [&c] { return c.filter; };
        showPage(PageBill);
        form->NewDocument();
        showPage(PageOutgoing);
        messages.clear();
        answers = c.answers;
        bool popupShown = false;
        tvrx::testing::PickInLoadPopup("NAll", "N17", popupShown);
        EXPECT_TRUE(LoadSelectedDocument(-1, ids[0], "Р", false, ids));
        EXPECT_EQ(messages, c.shown);
        EXPECT_DOUBLE_EQ(totalQuantity(PageBill), c.quantity);
    }
    UnpaidFilterTicked() = keptFilter;
}

// "Объединить выделенные": the selected bills go into the first of them,
// which the page then corrects; a bill accounted otherwise ends the merge
// with the lines emptied and one message.
TEST_P(DocLoadWindowTest, SelectedBillsMergeIntoTheFirstUnlessTheirAccountingDiffers)
{
    // The quantities 2, 3 and 4 tell the bills apart; merging the first two gives 5.
    const int a = saveInvoice(2, 31, warehouses[0]), b = saveInvoice(3, 32, warehouses[0]),
              c = saveInvoice(4, 33, warehouses[0]);
    // The invoices were saved as sales. Changing the kind letter in the database makes them bills,
    // which this way of merging is tried on.
    for (int id : {a, b, c})
        db().exec("UPDATE SCL_NAKL SET TYPE_DOC = :k WHERE UNICUM_NUM = :u", {{"k", "С"}, {"u", id}});
    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :no WHERE UNICUM_NUM = :u", {{"no", false}, {"u", c}});
    const QString refused = "Объединение учитываемых и неучитываемых документов невозможно";
    // The bill accounted otherwise is tried both as the last and as the first one, so the merge
    // has to compare the bills with each other and not look for one fixed value.
    const struct {
        const char *what;
        QList<int> selected;
        bool merged;
        double quantity;
        QStringList shown;
    } cases[] = {
        {"two bills of one accounting", {a, b}, true, 5, {}},
        {"the third not accounted", {a, b, c}, false, 0, {refused}},
        {"the first not accounted", {c, a}, false, 0, {refused}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        showPage(PageBill);
        form->NewDocument();
        showPage(PageOutgoing);
        messages.clear();
        bool popupShown = false;
        tvrx::testing::PickInLoadPopup("NUniSel", nullptr, popupShown);
        // The register's whole list and the selection are separate arguments. In the first case
        // the list holds all three bills, but just the two selected may be merged.
        EXPECT_EQ(LoadSelectedDocument(-1, k.selected.first(), "С", false, {a, b, c}, k.selected), k.merged);
        EXPECT_TRUE(popupShown);
        EXPECT_EQ(messages, k.shown);
        EXPECT_EQ(form->entry().currentPage(), PageBill);
        const double total = totalQuantity(PageBill);
        EXPECT_DOUBLE_EQ(total, k.quantity);
        // Also holds after a refusal: the lines are emptied, yet the page keeps the id of the
        // first selected bill.
        EXPECT_EQ(form->entry().doc.state(PageBill).DocId, k.selected.first());
    }
}

// Opening the document for correction from the pop-up passes the kind's
// right, the marked-document rights, the day, the register's row checks,
// then the shipment and order rights; a refusal opens nothing.
TEST_P(DocLoadWindowTest, CorrectionFromThePopupAsksItsRightsInOrder)
{
    const int id = saveInvoice(3, 601, warehouses[0]);
    saveInvoice(1, 602, warehouses[0]); // a later document: the first one's day is closed once moved back
    const QString refused = "Коррекция запрещена";
    // Builds the message that names the denied right by its code. Some rights show it before the
    // general refusal, the shipment and order rights show it alone, and others bring just the
    // general refusal.
    const auto denial = [](const char *code) { return QString("Выполнение операции:\r\n\"%1\"\r\n Вам недоступно!").arg(code); };
    // In the refused cases one right is denied and, where needed, the document is changed so that
    // this right is asked. The last case denies a right without the data that calls for it, and
    // the document opens.
    const struct {
        const char *what;
        const char *kind;
        const char *denied;
        const char *change; // SQL on the document (:u) or its organisation
        QStringList shown;
    } cases[] = {
        {"the kind's right", "Р", "CORR_RHNAKL", nullptr, {refused}},
        {"a marked document", "Р", "CORR_OTMSCLDOC", "UPDATE SCL_NAKL SET OTMETKA = :yes WHERE UNICUM_NUM = :u", {refused}},
        {"a marked bill", "С", "CORR_OTM_SCH", "UPDATE SCL_NAKL SET OTMETKA = :yes WHERE UNICUM_NUM = :u", {refused}},
        {"a closed day", "Р", "CORR_RASH_DAY", "UPDATE SCL_NAKL SET DATE_P_POR = :old WHERE UNICUM_NUM = :u", {refused}},
        {"another seller's bill", "С", "CORR_OTHER_S", "UPDATE SCL_NAKL SET FAMILY = 'petrov' WHERE UNICUM_NUM = :u",
         {denial("CORR_OTHER_S"), refused}},
        {"a bill handed to a department", "С", "CORR_OTDEL_S", "UPDATE SCL_NAKL SET OTDELDATE = :old WHERE UNICUM_NUM = :u",
         {denial("CORR_OTDEL_S"), refused}},
        {"a dispatch station", "Р", "CORR_STATION", "UPDATE SCL_NAKL SET STATION_OTPR = 'Тверь' WHERE UNICUM_NUM = :u",
         {denial("CORR_STATION"), refused}},
        {"a stop-listed organisation", "Р", "CORR_StopListOrg", "UPDATE _PARTNER SET DOPRG_USER = 'СТОП' WHERE N_USER = 'ORG1'",
         {denial("CORR_StopListOrg"), refused}},
        {"a shipment date", "Р", "CORR_OTGR", "UPDATE SCL_NAKL SET OTGRDATE = :old WHERE UNICUM_NUM = :u", {denial("CORR_OTGR")}},
        {"an order number", "Р", "CORR_with_NZDNAKL", "UPDATE SCL_NAKL SET N_ZD_NAKL = '77' WHERE UNICUM_NUM = :u",
         {denial("CORR_with_NZDNAKL")}},
        {"no shipment date: the right is not asked", "Р", "CORR_OTGR", nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the change of the case before, so that one condition at a time applies. The
        // current login becomes the seller, otherwise the right to other sellers' bills would come
        // into play.
        db().exec("UPDATE SCL_NAKL SET TYPE_DOC = :k, OTMETKA = :no, DATE_P_POR = :today, OTGRDATE = NULL, OTDELDATE = NULL,"
                  " STATION_OTPR = NULL, N_ZD_NAKL = NULL, FAMILY = :me WHERE UNICUM_NUM = :u",
                  {{"k", QString::fromUtf8(c.kind)}, {"no", false}, {"today", QDate::currentDate()},
                   {"me", CurrentUser().loginName}, {"u", id}});
        // The stop-list mark sits on the organisation and not on the document, so it needs a reset
        // of its own.
        db().exec("UPDATE _PARTNER SET DOPRG_USER = NULL");
        if (c.change) {
            const QString sql = QString::fromUtf8(c.change);
            mrl::db::Params p;
            for (const auto &[name, value] : {std::pair<QString, QVariant>{"u", id}, {"yes", true},
                                              {"old", QDate::currentDate().addDays(-10)}})
                if (sql.contains(":" + name))
                    p.insert(name, value);
            db().exec(sql, p);
        }
        const QString denied = QString::fromUtf8(c.denied);
        // Denies this single right and grants the others, so a refusal can come from no other
        // right.
        SetRightsQuestion([denied](const QString &code) { return code != denied; });
        const int page = PageForKindLetter(QString::fromUtf8(c.kind));
        showPage(page);
        form->NewDocument();
        showPage(PageOutgoing);
        messages.clear();
        bool popupShown = false;
        tvrx::testing::PickInLoadPopup("N1", nullptr, popupShown);
        const bool opened = LoadSelectedDocument(-1, id, QString::fromUtf8(c.kind), false);
        EXPECT_TRUE(popupShown);
        EXPECT_EQ(messages, c.shown);
        // Messages and result go together: no message means that the document opened.
        EXPECT_EQ(opened, c.shown.isEmpty());
        // A refusal must leave the page as it was, with id 0 and no lines.
        EXPECT_EQ(form->entry().doc.state(page).DocId, c.shown.isEmpty() ? id : 0);
        EXPECT_EQ(form->entry().doc.lines(page).rowCount(), c.shown.isEmpty() ? 1 : 0) << "nothing loaded";
    }
    SetRightsQuestion([](const QString &) { return true; });
}

// A window waiting for a document of a kind the login may not enter refuses it.
TEST_P(DocLoadWindowTest, AKindTheLoginMayNotEnterIsRefused)
{
    // The right to the kind is checked after the user has agreed, so both messages appear, the
    // question first. The page has to stay empty.
    const int id = saveInvoice(3, 603, warehouses[0]);
    showPage(PageOutgoing);
    DocLoadState().loadMode = LoadModeEntry;
    SetRightsQuestion([](const QString &code) { return code != "N7"; });
    answers = {QMessageBox::Yes};
    EXPECT_FALSE(LoadSelectedDocument(-1, id, "Р", false));
    SetRightsQuestion([](const QString &) { return true; });
    EXPECT_EQ(messages, (QStringList{"Загрузить выбранный документ в новую расходную накладную?",
                                     "Доступ к данному типу документов запрещен"}));
    EXPECT_TRUE(form->entry().doc.isEmpty(PageOutgoing));
}

// The templates of the load pop-up take the place of the cancel items after
// N13 and N16; one of them loads the document into a new document of its
// kind and leaves its template for the loaded document.
TEST_P(DocLoadWindowTest, ATemplateItemLoadsIntoANewDocumentOfItsKind)
{
    const int id = saveInvoice(3, 557, warehouses[0]);
    const int bill = tvrx::testing::AddDocTemplate(db(), PageBill, {{"tm_AllSclads", true}, {"tm_Visible", true}}, "Предоплата");
    // This template is not visible and must be missing from both menus below.
    tvrx::testing::AddDocTemplate(db(), PageOutgoing, {{"tm_AllSclads", true}, {"tm_Visible", false}}, "Скрытый");
    showPage(PageBill);
    form->NewDocument();
    showPage(PageOutgoing);
    messages.clear();
    QStringList oneDocument, allDocuments;
    // Queued before the pick, so that the items are read while the pop-up is still open. The pick
    // would close it.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (const auto &[name, names] : {std::pair{"N4", &oneDocument}, std::pair{"NAll", &allDocuments}})
            for (const QAction *a : menu->findChild<QMenu *>(name)->actions())
                *names << a->objectName() + "=" + a->data().toString();
    });
    const QString item = NewDocItemName(bill);
    // Kept in a variable of its own, because the queued pick holds just the pointer and reads it
    // later, during LoadSelectedDocument.
    const QByteArray itemName = item.toLatin1();
    bool popupShown = false;
    tvrx::testing::PickInLoadPopup("N4", itemName.constData(), popupShown);
    EXPECT_TRUE(LoadSelectedDocument(-1, id, "Р", false)) << messages.join("\n").toStdString();
    ASSERT_TRUE(popupShown);
    // The name of an item and its data are compared together, in menu order. The template stands
    // under the same name in both menus but carries 105 for one document and 115 for all of them.
    EXPECT_EQ(oneDocument, (QStringList{"N3=3", "N11=4", "NUcenka=23", "N5=5", "N13=6", item + "=105"}));
    EXPECT_EQ(allDocuments, (QStringList{"N19=8", "N18=9", "N17=10", "N16=11", item + "=115"}));
    EXPECT_EQ(form->entry().currentPage(), PageBill);
    EXPECT_DOUBLE_EQ(loadedQuantity(PageBill), 3);
    EXPECT_EQ(form->entry().doc.state(PageBill).DocId, 0) << "a new document, not the correction";
    EXPECT_EQ(form->notebook()->tabText(PageBill), "Предоплата");
    // -1 means that no template is waiting any more, so the next new document doesn't take this
    // one by mistake.
    EXPECT_EQ(GetPendingTemplateId(), -1);
    EXPECT_FALSE(DocLoadState().allDocuments);
}

// "Загрузить для уценки" loads the invoice into a new receipt that marks it
// down; the next receipt load is an ordinary one again.
TEST_P(DocLoadWindowTest, AnInvoiceLoadedForAMarkDown)
{
    const int id = saveInvoice(3, 558, warehouses[0]);
    showPage(PageOutgoing);
    messages.clear();
    bool popupShown = false;
    // The item needs no answer queued, as no window waits for a document and the target page is
    // empty.
    tvrx::testing::PickInLoadPopup("N4", "NUcenka", popupShown);
    EXPECT_TRUE(LoadSelectedDocument(-1, id, "Р", false)) << messages.join("\n").toStdString();
    ASSERT_TRUE(popupShown);
    EXPECT_EQ(form->entry().currentPage(), PageIncoming);
    EXPECT_EQ(form->entry().doc.state(PageIncoming).MarkdownSourceId, id);
    EXPECT_FALSE(DocLoadState().markdown) << "taken by the load";
    // Loads the same invoice once more without the pop-up. The mark-down source has to be 0 again,
    // or an ordinary receipt would be taken for a mark-down.
    form->LoadDocument(id, false, false);
    EXPECT_EQ(form->entry().doc.state(PageIncoming).MarkdownSourceId, 0);
}

// A loaded document shows its totals at once, whether it is corrected or
// copied into a new one: the panels do not wait for a line to change.
TEST_P(DocLoadWindowTest, ALoadedDocumentShowsItsTotals)
{
    const int id = saveInvoice(3, 559, warehouses[0]);
    for (const bool correction : {true, false}) {
        SCOPED_TRACE(correction ? "corrected" : "copied");
        // The window is closed first, so the totals can't be left over from the document shown
        // before.
        form->close();
        QApplication::processEvents();
        if (correction) {
            // The operation opens the window itself, so the pointer to the closed one must be
            // fetched anew before it is used.
            ASSERT_TRUE(RunMenuOperation("CorrectDocFromRegister", {nullptr, nullptr, {id}}).toBool())
                << messages.join("\n").toStdString();
            form = DocEntryInstance();
        } else {
            showPage(PageOutgoing);
            form = DocEntryInstance();
            ASSERT_TRUE(form->LoadDocument(id, false, false)) << messages.join("\n").toStdString();
        }
        // 3 pieces at 120 make 360. The total is checked in the engine and then in the panel,
        // which has to show it without any line being touched.
        EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 360);
        EXPECT_EQ(form->findChild<QLabel *>("PanelRshStatR")->text(), "Cумма: 360,00");
    }
}

MAREL_DB_ENGINES(DocLoadWindowTest);

} // namespace
