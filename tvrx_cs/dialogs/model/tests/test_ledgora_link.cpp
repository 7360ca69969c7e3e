// The link to the Ledgora accounting program against a stand-in on a bus of
// the test's own: what document saves, payment saves and register deletions
// announce, that a link switched off says nothing, and that a service that
// is missing or goes away costs no save, is told once and is found again.
// Besides, where the login is kept and who may read it.

#include "tvrx_cs/dialogs/model/LedgoraLink.h"
#include "tvrx_cs/dialogs/model/tests/LedgoraPeer.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/payments/model/PaymentSave.h"
#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"
#include "tvrx_cs/registers/model/RegisterDeletion.h"

#include "server/payments/tests/PaymentsDb.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace tvrx;
using ledgora_testing::LedgoraPeer;
using ledgora_testing::PrivateBus;

// Runs real saves, payments and deletions against the test database while a link installed outside
// the fixture announces them on a private bus. No test hands the link to a saver: SetUp installs
// it and the code under test finds it by itself, so TearDown has to take it out again. Two records
// are compared: the calls a LedgoraPeer received, in order, and the texts in failures. A peer
// lives inside its test, so a service that is missing, stopped or started again is just a matter
// of when the test starts one.
class LedgoraLinkTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // looked at here before the link is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!bus.start())
            GTEST_SKIP() << bus.error().toStdString();
        settingsPath = dir.filePath("ledgora.ini");
        // Written before the link is built, with the password kept, because these hooks have no
        // askLogin that could supply one. The four fields come back in the expected
        // "CreateImportService Иванов Демо buh secret".
        WriteLedgoraLogin(settingsPath, {"Иванов", "Демо", "buh", "secret"}, true);
        TLedgoraHooks hooks;
        hooks.showFailure = [this](const QString &text) { failures << text; };
        // Both lambdas hold this fixture, so the link must not outlive it.
        auto link = std::make_unique<TLedgoraLink>([this] { return bus.connection(); }, hooks, settingsPath);
        InstallAccountingLink(std::move(link));
        SetAccountingLinkActive(true);
        consumeAnswers = true;
    }
    void TearDown() override
    {
        // The link goes first, while the bus, the directory and the failure list its lambdas use
        // still exist. GoogleTest also calls TearDown after a skipped SetUp, when no link was
        // installed.
        InstallAccountingLink(nullptr);
        PromptedDbTest::TearDown();
    }

    // A new outgoing invoice of A1 on the page, kept in correction after saving.
    void newInvoice(TDocEntryModel &entry, double quantity)
    {
        entry.doc.open();
        entry.header(PageOutgoing).date = "15.03.2026";
        entry.header(PageOutgoing).recipient = "Альфа";
        entry.doc.values(PageOutgoing).OrgCode = "ORG1";
        entry.settings.setPageValue("OplD", PageOutgoing, 1);
        entry.settings.setPageValue("SMD", PageOutgoing, 0);
        // Keeps the entry tied to the stored document, so a second saveInvoice on the same entry
        // replaces it under a new id instead of adding one.
        entry.settings.setWindowValue("CorrAfterSave", 1);
        entry.settings.setPageValue("CAS", PageOutgoing, false);
        mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
        lines.append();
        lines.fieldByName("NUM_PREDM").setValue(1);
        lines.fieldByName("NAME_PREDM").setValue("A1");
        lines.fieldByName("KOLC_PREDM").setValue(quantity);
        for (const char *price : {"Cena_PREDM", "CENA_NACEN"})
            lines.fieldByName(price).setValue(10.0);
        // The price is fixed at 10, so a quantity of 3 gives a line sum of 30.
        lines.fieldByName("Sum_PREDM").setValue(10.0 * quantity);
        lines.fieldByName("ID_SCLAD").setValue(sclad[0]);
        lines.fieldByName("TEST_FACT").setValue(true);
        lines.fieldByName("TEST_SVOB").setValue(true);
        lines.post();
    }
    // Saves the page: a correction answers "save again" Yes and "archive the old one" No.
    int saveInvoice(TDocEntryModel &entry)
    {
        // Set anew for each save: a first save may leave answers unused, and leftovers would shift
        // the answers of the next one.
        answers = {AnswerYes, AnswerNo};
        TServerDocumentSaver saver(db());
        EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << prompts.join('\n').toStdString();
        return entry.doc.state(PageOutgoing).LastSavedId;
    }
    // A cash receipt from ORG1 with no goods; saved again it replaces its old version.
    int savePayment(TPaymentPage &page)
    {
        // Built anew on each call, so what ties a second save to the first is carried by the page;
        // a caller that wants a correction must pass the same page again.
        TPaymentSaveContext ctx;
        ctx.family = "tester";
        ctx.loginWarehouse = sclad[0];
        ctx.skipQCopy = true;
        ctx.corrAfterSave = true;
        const TPaymentSaveResult r = SavePayment(db(), page, ctx);
        EXPECT_EQ(r.outcome, TPaymentSaveResult::Saved) << prompts.join('\n').toStdString();
        return r.key;
    }
    static void newPayment(TPaymentPage &page)
    {
        page.startNew("20.03.2026");
        page.orgCode = "ORG1";
        page.header.counterparty = "Альфа";
        page.header.sum = "150.00";
    }
    // Kind 0 deletes a goods document and is announced as RemoveNakl, kind 1 a payment, announced
    // as RemovePlat.
    TDeleteOutcome deleteFromRegister(int kind, int id, const TDeleteSettings &settings = {})
    {
        TDeleteDialogs dialogs;
        // Each question gets Ok, so no confirmation stops a deletion.
        dialogs.ask = [](const QString &, const QList<TDeleteAnswer> &) { return TDeleteAnswer::Ok; };
        return DeleteRegisterDocs(db(), kind, id, 1, settings, {}, dialogs);
    }

    PrivateBus bus;
    QTemporaryDir dir;
    QString settingsPath;
    QStringList failures;
};

TEST_P(LedgoraLinkTest, NewCorrectedAndDeletedDocumentsAndPaymentsReachTheAccountingProgram)
{
    // Started before the first save; otherwise that save would find no service and put a text into
    // failures.
    LedgoraPeer peer(bus);
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();

    TDocEntryModel entry;
    newInvoice(entry, 3);
    const int first = saveInvoice(entry);
    const int corrected = saveInvoice(entry);
    TPaymentPage page(PageCashReceipt);
    newPayment(page);
    const int payment = savePayment(page);
    page.header.sum = "175.00";
    const int newPaymentVersion = savePayment(page);
    ASSERT_TRUE(deleteFromRegister(0, corrected).deleted);
    ASSERT_TRUE(deleteFromRegister(1, newPaymentVersion).deleted);

    // The versions need different ids, or the call list below could not tell a removed version
    // from the one that replaced it.
    ASSERT_GT(first, 0);
    EXPECT_NE(corrected, first);
    EXPECT_NE(newPaymentVersion, payment);
    const QString n = QString::number(first), c = QString::number(corrected), p = QString::number(payment),
                  q = QString::number(newPaymentVersion);
    // A correction takes the old version out before it adds the new one, for documents and
    // payments alike. Eight announcements share one import service, made before the first of them.
    EXPECT_EQ(peer.calls(), QStringList({"CreateImportService Иванов Демо buh secret", "AddNakl " + n,
                                         "RemoveNakl " + n, "AddNakl " + c, "AddPlat " + p, "RemovePlat " + p,
                                         "AddPlat " + q, "RemoveNakl " + c, "RemovePlat " + q}));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    // The sum is zero only when both tables are empty: the corrections left no old version behind
    // the deleted ones.
    EXPECT_EQ(count("SCL_NAKL") + count("SCL_PLAT"), 0);
}

TEST_P(LedgoraLinkTest, APaymentDeletedWithThePaidDocumentTakesItOutToo)
{
    LedgoraPeer peer(bus);
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    TDocEntryModel entry;
    newInvoice(entry, 3);
    const int doc = saveInvoice(entry);
    // The payment is made against a stored goods line, so its record number is needed. The invoice
    // has one line, which makes the single value enough.
    const qint64 line = db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}}).toLongLong();
    // Paid through the test helper and not through SavePayment, so nothing is announced here; that
    // is why the expected calls have a RemovePlat without an AddPlat.
    const mrl::db::ProcResult paid = pay_testing::pay(db(), {pay_testing::paidLine(1, line, "A1", 3, sclad[0])});
    ASSERT_EQ(paid.returnValue, 0);
    const int payment = paid.output("unicum_plt").toInt();

    TDeleteSettings withDocuments;
    // With this setting the deletion of a payment also deletes the document it paid, which the
    // outcome lists in alsoDeleted.
    withDocuments.delLinkedNakl = true;
    ASSERT_EQ(deleteFromRegister(1, payment, withDocuments).alsoDeleted, QList<int>{doc});
    // The payment is taken out before the document it paid.
    EXPECT_EQ(peer.calls(), QStringList({"CreateImportService Иванов Демо buh secret", "AddNakl " + QString::number(doc),
                                         "RemovePlat " + QString::number(payment), "RemoveNakl " + QString::number(doc)}));
    EXPECT_EQ(count("SCL_NAKL"), 0);
}

TEST_P(LedgoraLinkTest, ATransferAddsItsOtherDocumentsAndAnArchivedSaveNothing)
{
    LedgoraPeer peer(bus);
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    const struct {
        const char *what;
        int tag;
        QList<int> announced; // offsets from the saved id
    } cases[] = {
        {"a transfer: its receipt in the target warehouse", SaveTagTransfer, {0, -1}},
        {"spent there at once: the spending too", SaveTagTransferConsume, {0, -1, -2}},
        {"an archived save (numbered by hand)", SaveTagArchive, {}},
    };
    // Collected over all cases and compared after the loop, because the peer's list also grows
    // from case to case. The import service made for the first case serves the others, so its line
    // stands once.
    QStringList expected{"CreateImportService Иванов Демо buh secret"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TDocEntryModel entry;
        newInvoice(entry, 1);
        if (c.tag == SaveTagArchive)
            entry.header(PageOutgoing).number = "77";
        TServerDocumentSaver saver(db());
        // The lines lie in the first warehouse, so the second is the target of the transfer.
        saver.hooks.selectTransferWarehouse = [this] { return sclad[1]; };
        ASSERT_TRUE(saver.SaveDocum(entry, PageOutgoing, c.tag)) << prompts.join('\n').toStdString();
        // The saved document is announced first although its id is the highest: with a saved id of
        // 12, a transfer spent at once gives 12, 11, 10.
        for (int offset : c.announced)
            expected << "AddNakl " + QString::number(entry.doc.state(PageOutgoing).LastSavedId + offset);
    }
    EXPECT_EQ(peer.calls(), expected);
    // Two documents from the transfer and three from the one spent at once; the archived save adds
    // no row to this table.
    EXPECT_EQ(count("SCL_NAKL"), 5);
}

TEST_P(LedgoraLinkTest, ALinkSwitchedOffMakesNothingAndAnnouncesNothing)
{
    LedgoraPeer peer(bus);
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    // The link stays installed and is only switched off.
    SetAccountingLinkActive(false);
    TDocEntryModel entry;
    newInvoice(entry, 2);
    const int id = saveInvoice(entry);
    ASSERT_TRUE(deleteFromRegister(0, id).deleted);
    // Not even the import service is made while the link is off.
    EXPECT_EQ(peer.calls(), QStringList());

    // On again: the next save makes the import service.
    SetAccountingLinkActive(true);
    TDocEntryModel next;
    newInvoice(next, 1);
    const int again = saveInvoice(next);
    // What was saved and deleted in the meantime is not sent later: only the new document follows
    // the import service.
    EXPECT_EQ(peer.calls(), QStringList({"CreateImportService Иванов Демо buh secret", "AddNakl " + QString::number(again)}));
}

TEST_P(LedgoraLinkTest, AMissingServiceCostsNoSaveIsToldOnceAndIsFoundWhenItComes)
{
    // No accounting program on the bus: the documents are stored all the same.
    TDocEntryModel entry;
    newInvoice(entry, 1);
    const int first = saveInvoice(entry);
    TDocEntryModel second;
    newInvoice(second, 1);
    saveInvoice(second);
    EXPECT_EQ(count("SCL_NAKL"), 2);
    // Two saves could not be announced, but only the first is told.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().startsWith("Документ сохранен, но не передан в программу Ledgora: служба "
                                            "Ledgora.TvrxService не запущена"))
        << failures.front().toStdString();

    // It comes: the next announcement reaches it.
    LedgoraPeer peer(bus);
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    // This document was saved while the service was missing, so its AddNakl never went out; its
    // removal is announced all the same, and the second document is not caught up.
    ASSERT_TRUE(deleteFromRegister(0, first).deleted);
    EXPECT_EQ(peer.calls(), QStringList({"CreateImportService Иванов Демо buh secret", "RemoveNakl " + QString::number(first)}));

    // Closed and started again: its new import service is made at once, nothing is told.
    peer.stop();
    LedgoraPeer restarted(bus);
    ASSERT_TRUE(restarted.start()) << restarted.error().toStdString();
    TDocEntryModel third;
    newInvoice(third, 1);
    const int id = saveInvoice(third);
    EXPECT_EQ(restarted.calls(), QStringList({"CreateImportService Иванов Демо buh secret", "AddNakl " + QString::number(id)}));
    // Still the one text from before: a restart between two saves counts as no failure.
    EXPECT_EQ(failures.size(), 1);

    // Gone again: told once more, and the payment is kept.
    restarted.stop();
    TPaymentPage page(PageCashReceipt);
    newPayment(page);
    EXPECT_GT(savePayment(page), 0);
    // The service had been reached since the first text, so a new outage is told again.
    EXPECT_EQ(failures.size(), 2);
    EXPECT_EQ(count("SCL_PLAT"), 1);
}

TEST_P(LedgoraLinkTest, ARefusedLoginIsAskedAgainAndThePasswordKeptOnlyWhenAsked)
{
    LedgoraPeer peer(bus);
    ASSERT_TRUE(peer.start()) << peer.error().toStdString();
    // Replaces the login SetUp wrote; the peer turns this password down.
    WriteLedgoraLogin(settingsPath, {"Иванов", "Демо", "buh", "refuse"}, true);
    QList<bool> keepOffered;
    // One answer only: a second question would find the list empty.
    QStringList typed{"first"};
    TLedgoraHooks hooks;
    hooks.showFailure = [this](const QString &text) { failures << text; };
    hooks.askLogin = [&](TLedgoraLogin &login, bool &keep) {
        // Noted before it is changed below. It comes in as true because the login was stored with
        // its password.
        keepOffered << keep;
        login.password = typed.takeFirst();
        keep = false;
        return true;
    };
    InstallAccountingLink(std::make_unique<TLedgoraLink>([this] { return bus.connection(); }, hooks, settingsPath));
    SetAccountingLinkActive(true);
    // Announced directly, so no stored documents are needed. Document 10 is lost with the refused
    // login, and 11 goes out under the typed password.
    for (int i = 0; i < 2; ++i)
        AccountingAddDoc(10 + i, AccountingGoodsDocument);
    // The kept password was refused: asked, not kept, and not asked again while it works.
    EXPECT_EQ(peer.calls(), QStringList({"CreateImportService Иванов Демо buh refuse",
                                         "CreateImportService Иванов Демо buh first", "AddNakl 11"}));
    EXPECT_EQ(keepOffered, QList<bool>({true}));
    // The answer keep = false also removes the refused password from the file.
    EXPECT_EQ(ReadLedgoraLogin(settingsPath).password, "");
    EXPECT_EQ(failures.size(), 1);
}

MAREL_DB_ENGINES(LedgoraLinkTest);

// A plain TEST, since the login file needs neither a database nor a bus.
TEST(LedgoraLoginFile, OnlyTheUserReadsItAndThePasswordStaysOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ledgora.ini");
    // A file left readable by others is narrowed before the password goes in.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[Ledgora]\r\nLogin=old\r\n");
    old.close();
    // Set explicitly, because the permissions of a newly created file depend on the umask.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    const struct {
        const char *what;
        bool keep;
        const char *password; // read back
    } cases[] = {{"kept on request", true, "p@ss"}, {"not kept removes it", false, ""}, {"kept again", true, "p@ss"}};
    // The cases share one file and their order matters: the second removes the password the first
    // has stored, and the third puts it back.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteLedgoraLogin(path, {"Иванов", "Демо", "buh", "p@ss"}, c.keep);
        // On Unix, Qt reports the rights of the owner and of the current user separately, hence
        // four flags for one reader. Comparing the whole value makes a leftover group or other bit
        // fail.
        EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                QFileDevice::WriteUser);
        const TLedgoraLogin back = ReadLedgoraLogin(path);
        EXPECT_EQ(back.login, "buh");
        EXPECT_EQ(back.organisation, "Демо");
        EXPECT_EQ(back.password, c.password);
    }
    const QString fresh = dir.filePath("new.ini");
    WriteLedgoraLogin(fresh, {"Иванов", "Демо", "buh", ""}, false);
    // A file that did not exist before is closed to others too, even when no password goes in.
    EXPECT_EQ(QFile::permissions(fresh) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

} // namespace
