// What a loaded document brings to its page beyond its fields: a bill drawn
// into the bill page with checkLoadNuSch (paid, part-paid, unpaid), the
// unpaid part of the lines only, an invoice loaded into the receipt page for
// a return or a mark-down, a bill drawn into an invoice.

#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/IniCache.h"

#include "client/ProgramSettings.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "server/DemoCompany.h"
#include "server/DemoInvoices.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Loads documents of the demo company into the pages of an entry model and checks what each page
// holds afterwards. The tests change the stored rows by SQL, set window settings, rights or
// environment hooks, call LoadDocumentInto, and then read back the header, lines, state and
// questions asked. SetUp fills the company and installs the procedures before opening the document
// sets. Settings, rights, hooks and page contents last from one load to the next within a test, so
// the cases first reset what they depend on.
class DocumentLoadRulesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        keptFolder = Config().clientFolder;
        // Redirected before the company is filled, so that whatever is written under clientFolder
        // lands in a folder removed together with the fixture.
        Config().clientFolder = dir.path();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        srv::installProcedures();
        // The lambda reads answer at the moment of the question, so a test picks the reply by
        // setting the member before it loads.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answer;
        });
        entry.doc.open();
    }
    void TearDown() override
    {
        // In a skipped test SetUp returned before it saved anything; restoring then would
        // overwrite the folder setting with an empty text.
        if (!IsSkipped()) {
            SetEntryPromptHandler(previous);
            Config().clientFolder = keptFolder;
        }
        CompanyDbTest::TearDown();
    }
    // The demo bill made non-accounted, paid as given: whole, a share of its lines, or not at all.
    void payBill(bool paid, double share)
    {
        // The two payment flags exclude each other: a share of 0.5 without paid sets CHAST_OPLT
        // alone, paid sets OPLATA_SCH alone, and a share of 0 without paid clears both.
        db().exec("UPDATE SCL_NAKL SET STND_UCHET = :u, OPLATA_SCH = :p, CHAST_OPLT = :c WHERE UNICUM_NUM = :id",
                  {{"u", false}, {"p", paid}, {"c", share > 0 && !paid}, {"id", srv::DemoBillId}});
        // The share goes into the paid sums while the paid quantities are zero, so the percentage
        // in the question can come from the sums alone.
        db().exec("UPDATE SCL_MOVE SET SUM_OPL = SUM_PREDM * :s, KOLC_OPL = 0 WHERE UNICUM_NUM = :id",
                  {{"s", share}, {"id", srv::DemoBillId}});
    }
    int lineCount(int page) { return entry.doc.lines(page).rowCount(); }

    QTemporaryDir dir;
    QString keptFolder;
    TDocEntryModel entry;
    TPromptHandler previous;
    QStringList asked;
    int answer = AnswerOk;
};

TEST_P(DocumentLoadRulesTest, ANonAccountedBillComesToTheBillPageOnlyPaid)
{
    // Turns on the rule under test. The same setting is written as 0 near the end to show the load
    // without it.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")).WriteString("checkLoadNuSch", "1");
    const int billLines =
        db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}}).toInt();
    // With no lines in the bill, a loaded page and a refused one would look the same.
    ASSERT_GT(billLines, 0);
    // A part-paid bill asks and follows the answer: 0.5 with OK loads, 0.25 with No does not. An
    // unpaid bill is refused although the answer is AnswerOk, so its text is a message and not a
    // choice.
    const struct {
        const char *what;
        bool paid;
        double share;
        int answer;
        const char *question; // "" none
        bool loaded;
        bool accounted;
    } cases[] = {
        {"paid", true, 1, AnswerOk, "", true, true},
        {"half paid, OK", false, 0.5, AnswerOk, "Счет оплачен на 50%. Продолжить загрузку?", true, true},
        {"a quarter paid, No", false, 0.25, AnswerNo, "Счет оплачен на 25%. Продолжить загрузку?", false, false},
        {"unpaid", false, 0, AnswerOk, "Счет не оплачен. Загрузка невозможна", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        payBill(c.paid, c.share);
        // Empties what the case before loaded; otherwise a refused bill would still show lines.
        // The accounted mark starts as false so that a change to true can be seen.
        entry.doc.resetLines(PageBill);
        entry.header(PageBill).accounted = false;
        entry.header(PageBill).number.clear();
        asked.clear();
        answer = c.answer;
        int paidBillLoads = 0;
        // Set again in each pass, because the lambda refers to a counter that lives for that pass
        // alone.
        entry.paidBillLoaded = [&paidBillLoads](int) { ++paidBillLoads; };
        // The last value of the request is the correction flag. It is false here, so the bill
        // serves as the pattern of a new document.
        EXPECT_EQ(LoadDocumentInto(entry, PageBill, db(), {srv::DemoBillId, false, false, false}), c.loaded);
        // The whole list is compared, so an additional question would fail the case as well.
        EXPECT_EQ(asked, *c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
        EXPECT_EQ(lineCount(PageBill), c.loaded ? billLines : 0) << "a refused bill leaves the page as it was";
        EXPECT_EQ(entry.doc.state(PageBill).PaidBillAccounting, c.accounted);
        EXPECT_EQ(entry.header(PageBill).accounted, c.accounted) << "the paid bill becomes accounted";
        EXPECT_EQ(paidBillLoads, c.accounted ? 1 : 0);
        if (c.accounted) {
            // Both sides are trimmed, so blanks around the stored number make no difference.
            EXPECT_EQ(entry.header(PageBill).number.trimmed(),
                      db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}})
                          .toString()
                          .trimmed())
                << "under its own number";
        }
    }
    // Without the setting any bill loads as it is.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")).WriteString("checkLoadNuSch", "0");
    // The unpaid bill that was refused in the last case above now loads without a question.
    payBill(false, 0);
    asked.clear();
    EXPECT_TRUE(LoadDocumentInto(entry, PageBill, db(), {srv::DemoBillId, false, false, false}));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(entry.doc.state(PageBill).PaidBillAccounting);
}

TEST_P(DocumentLoadRulesTest, OnlyTheUnpaidPartOfTheLines)
{
    const int id = srv::DemoRoubleInvoiceId;
    QList<double> quantities;
    {
        mrl::db::Query q(db(), "SELECT KOLC_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :id ORDER BY NUM_PREDMT");
        q.bind("id", id);
        q.exec();
        while (q.next())
            quantities << q.value(0).toDouble();
    }
    // The test needs one line that is paid whole and another that is paid in part.
    ASSERT_GE(quantities.size(), 2);
    // the first line paid whole, the second for one piece
    db().exec("UPDATE SCL_MOVE SET KOLC_OPL = KOLC_PREDM WHERE UNICUM_NUM = :id AND NUM_PREDMT = 1", {{"id", id}});
    db().exec("UPDATE SCL_MOVE SET KOLC_OPL = 1 WHERE UNICUM_NUM = :id AND NUM_PREDMT = 2", {{"id", id}});
    TLoadRequest request{id, false, false, false};
    // The line paid whole should stay away, and the second should come with its quantity less one.
    request.onlyUnpaid = true;
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), request));
    mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
    ASSERT_EQ(lines.rowCount(), quantities.size() - 1) << "the paid line stays out";
    lines.first();
    const double q = lines.fieldByName("KOLC_PREDM").asFloat();
    EXPECT_DOUBLE_EQ(q, quantities[1] - 1);
    // the line's sum is that of the quantity brought
    const double price = lines.fieldByName("Cena_PREDM").asFloat();
    // The stored sum of the whole line. The loaded sum must shrink with the quantity: of 10 pieces
    // worth 500 with one paid, 9 come and the sum is 450.
    const double whole =
        db().scalar("SELECT SUM_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :id AND NUM_PREDMT = 2", {{"id", id}}).toDouble();
    // The tolerance of 0.005 leaves room for a sum rounded to two decimals.
    EXPECT_NEAR(lines.fieldByName("Sum_PREDM").asFloat(), whole * q / quantities[1], 0.005);
    EXPECT_GT(price, 0);
    // The page still holds the shortened lines and is not cleared. The full count afterwards shows
    // that a load replaces the lines instead of adding to them.
    request.onlyUnpaid = false;
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), request));
    EXPECT_EQ(lines.rowCount(), quantities.size());
}

TEST_P(DocumentLoadRulesTest, AnInvoiceOnTheReceiptPageForAReturnOrAMarkDown)
{
    const int id = srv::DemoRoubleInvoiceId;
    // One of the two source ids is filled and the other is 0: a plain load records the invoice as
    // the one returned, a load for a mark-down records it as the source of the mark-down.
    const struct {
        const char *what;
        bool paid, markdown;
        int returnOf, markdownOf;
    } cases[] = {
        {"unpaid: its return", false, false, id, 0},
        {"paid, for a mark-down", true, true, 0, id},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :p WHERE UNICUM_NUM = :id", {{"p", c.paid}, {"id", id}});
        TLoadRequest request{id, false, false, false};
        request.markdown = c.markdown;
        ASSERT_TRUE(LoadDocumentInto(entry, PageIncoming, db(), request));
        // In the second case this also shows that the return id left by the first load is cleared.
        EXPECT_EQ(entry.doc.state(PageIncoming).ReturnInvoiceId, c.returnOf);
        EXPECT_EQ(entry.doc.state(PageIncoming).MarkdownSourceId, c.markdownOf);
    }
}

TEST_P(DocumentLoadRulesTest, ABillDrawnIntoAnInvoiceTakesItsBasisAsTheSettingSays)
{
    // The bill is marked unpaid because every case expects the notice that it may be unpaid.
    db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :p, OSNOVANIE = :o WHERE UNICUM_NUM = :id",
              {{"p", false}, {"o", QStringLiteral("Договор 5")}, {"id", srv::DemoBillId}});
    // The bill's full number is N_PLAT_POR followed directly by the suffix DOPN_SCHET, both
    // trimmed.
    const QString number =
        db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}}).toString().trimmed() +
        db().scalar("SELECT DOPN_SCHET FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}}).toString().trimmed();
    const QString date = db().scalar("SELECT DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoBillId}})
                             .toDate()
                             .toString("dd.MM.yyyy");
    // OsnSchNacl decides where the bill shows. With 0 the basis is empty and the bill number goes
    // to byBill; with 1 the bill's own basis is added to that; with 2 number and date form the
    // basis and byBill stays empty.
    const struct {
        int osnSchNacl;
        QString basis, byBill;
    } cases[] = {
        {0, "", number},
        {1, "Договор 5", number},
        {2, number + " " + date, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.osnSchNacl);
        entry.settings.setWindowValue("OsnSchNacl", c.osnSchNacl);
        entry.settings.setWindowValue("FRS", false);
        // The loads before left the bill number here, and the case with 2 expects the field to be
        // empty.
        entry.header(PageOutgoing).byBill.clear();
        asked.clear();
        ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {srv::DemoBillId, false, false, false}));
        EXPECT_EQ(entry.header(PageOutgoing).basis, c.basis);
        EXPECT_EQ(entry.header(PageOutgoing).byBill, c.byBill);
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(kBillMayBeUnpaidText)});
        EXPECT_EQ(entry.doc.state(PageOutgoing).SourceBillId, srv::DemoBillId);
    }
}

// The number a load leaves on the page: a correction keeps the document's,
// a pattern is numbered as a new document (NumMes) unless a setting takes the
// bill's; an invoice drawn from a bill is dated today.
TEST_P(DocumentLoadRulesTest, TheNumberAndDateOfALoadedDocument)
{
    // A column name cannot be bound as a parameter and is put into the text; the id is bound.
    const auto column = [this](const char *name, int id) {
        return db().scalar(QStringLiteral("SELECT %1 FROM SCL_NAKL WHERE UNICUM_NUM = :id").arg(QLatin1String(name)),
                           {{"id", id}});
    };
    const int invoice = srv::DemoRoubleInvoiceId, bill = srv::DemoBillId;
    // The suffix is set so that the cases can tell the bare number from the number with its
    // suffix.
    db().exec("UPDATE SCL_NAKL SET DOPN_SCHET = 'к', OPLATA_SCH = :p WHERE UNICUM_NUM = :id", {{"p", true}, {"id", bill}});
    const QString billNumber = column("N_PLAT_POR", bill).toString().trimmed() + QStringLiteral("к");
    // Read once and used both for the load and for the expected values, so a run that passes
    // midnight still compares the same day.
    const QDate today = QDate::currentDate();
    entry.env.workstationDate = [today] { return today; };
    // The suffix expected for a new document while NumMes is 1: in May it is "/5".
    const QString month = QStringLiteral("/%1").arg(today.month());
    const QString invoiceBill = column("NUMSCHETPL", invoice).toString().trimmed();
    // An empty number means that the load leaves the numbering open. A bill drawn into an outgoing
    // invoice takes today's date, while on the receipt page it keeps its own. NumRNfromSch 2
    // splits the bill's number into number and suffix, whereas NSch2Dop puts the whole of it,
    // after a slash, into the suffix.
    const struct {
        const char *what;
        int page, id;
        bool correction;
        std::vector<std::pair<const char *, int>> settings; // window keys
        QString number, suffix, byBill;
        bool dated; // today, else the document's date
    } cases[] = {
        {"a correction keeps its number", PageOutgoing, invoice, true, {}, column("N_PLAT_POR", invoice).toString(),
         column("DOPN_SCHET", invoice).toString(), invoiceBill, false},
        {"a copy is numbered anew", PageOutgoing, invoice, false, {}, "", month, invoiceBill, false},
        {"the copy keeps the suffix (ZagrDopN)", PageOutgoing, invoice, false, {{"ZagrDopN", 1}}, "",
         column("DOPN_SCHET", invoice).toString(), invoiceBill, false},
        {"a bill into an invoice", PageOutgoing, bill, false, {}, "", month, billNumber, true},
        {"numbered as the bill (NumRNfromSch 2)", PageOutgoing, bill, false, {{"NumRNfromSch", 2}},
         column("N_PLAT_POR", bill).toString(), "к", billNumber, true},
        {"the bill's number as suffix (NSch2Dop)", PageIncoming, bill, false, {{"NSch2Dop", 1}}, "", "/" + billNumber,
         billNumber, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The settings outlast a case, so each key used here is put back to 0 before the case's
        // own values are written.
        for (const char *key : {"ZagrDopN", "NumRNfromSch", "NSch2Dop", "FRS", "MaxFas", "OsnSchNacl"})
            entry.settings.setWindowValue(QLatin1String(key), 0);
        for (const auto &[key, value] : c.settings)
            entry.settings.setWindowValue(QLatin1String(key), value);
        entry.settings.setPageValue("NumMes", c.page, 1);
        // A blank header ensures that the number, suffix and date checked below come from this
        // load.
        entry.header(c.page) = TPageHeader{};
        // For a correction the page already has to name the stored document that it edits; 0
        // stands for a new one.
        entry.doc.state(c.page).DocId = c.correction ? c.id : 0;
        ASSERT_TRUE(LoadDocumentInto(entry, c.page, db(), {c.id, false, false, c.correction}));
        const TPageHeader &h = entry.header(c.page);
        EXPECT_EQ(h.number, c.number);
        EXPECT_EQ(h.suffix, c.suffix);
        EXPECT_EQ(h.byBill.trimmed(), c.byBill);
        EXPECT_EQ(h.date, (c.dated ? today : column("DATE_P_POR", c.id).toDate()).toString("dd.MM.yyyy"));
    }
}

// The "Документ" radio a load leaves: settings and the CreNUSch right may
// make a new document from it non-accounted, LoadSchUch may account a bill;
// a correction shows the stored state, and on the bill page it may be
// changed back only with ChngNoUch.
TEST_P(DocumentLoadRulesTest, TheAccountedStateOfALoadedDocument)
{
    // A code in this set is refused and any other right is granted. The installed question refers
    // to this local set, so the end of the test replaces it before the set goes out of scope.
    QSet<QString> denied;
    SetRightsQuestion([&denied](const QString &code) { return !denied.contains(code); });
    // LoadSchUch -1 makes an accounted bill non-accounted and 1 does the reverse. LoadSchNeUch
    // affects an invoice on the bill page but not a bill. The two corrections keep the stored
    // state although the settings, and in one of them a refused right, would change it for a new
    // document.
    const struct {
        const char *what;
        int page;
        bool bill, stored, correction;
        std::vector<std::pair<const char *, int>> settings; // window keys, and NotUchet of the page
        QSet<QString> denied;
        bool accounted;
    } cases[] = {
        {"as stored", PageOutgoing, false, true, false, {}, {}, true},
        {"non-accounted as stored", PageOutgoing, false, false, false, {}, {}, false},
        {"an invoice as a bill (LoadSchNeUch)", PageBill, false, true, false, {{"LoadSchNeUch", 1}}, {}, false},
        {"a bill stays (LoadSchNeUch)", PageBill, true, true, false, {{"LoadSchNeUch", 1}}, {}, true},
        {"no accounted bills (CreNUSch)", PageBill, true, true, false, {}, {"CreNUSch"}, false},
        {"bills not accounted (LoadSchUch -1)", PageOutgoing, true, true, false, {{"LoadSchUch", -1}}, {}, false},
        {"bills accounted (LoadSchUch 1)", PageOutgoing, true, false, false, {{"LoadSchUch", 1}}, {}, true},
        {"the page's NotUchet 2", PageIncoming, false, true, false, {{"NotUchet", 2}}, {}, false},
        {"a correction as stored", PageBill, true, true, true, {{"LoadSchUch", -1}, {"NotUchet", 2}}, {"CreNUSch"}, true},
        {"a correction of a non-accounted bill", PageBill, true, false, true, {{"LoadSchUch", 1}}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *key : {"LoadSchNeUch", "LoadSchUch"})
            entry.settings.setWindowValue(QLatin1String(key), 0);
        entry.settings.setPageValue("NotUchet", c.page, 0);
        for (const auto &[key, value] : c.settings) {
            // NotUchet is kept for each page, the other keys for the window, so it needs the other
            // setter.
            if (qstrcmp(key, "NotUchet") == 0)
                entry.settings.setPageValue(key, c.page, value);
            else
                entry.settings.setWindowValue(QLatin1String(key), value);
        }
        denied = c.denied;
        SetRightsQuestion([&denied](const QString &code) { return !denied.contains(code); });
        // The decision is asked for directly: whether the source is a bill and how it is stored
        // are passed in, so no document is loaded in these cases.
        EXPECT_EQ(LoadedAccounted(entry, c.page, c.bill, c.stored, c.correction), c.accounted);
    }
    // The bill page's radio after loading a non-accounted bill for correction.
    entry.settings.setWindowValue("LoadSchUch", 0);
    // Put back to 0 because the last cases above left their values, and the loads below should
    // depend on the right alone.
    entry.settings.setPageValue("NotUchet", PageBill, 0);
    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :no WHERE UNICUM_NUM = :id", {{"no", false}, {"id", srv::DemoBillId}});
    for (const auto &[right, enabled] : {std::pair{"", true}, std::pair{"ChngNoUch", false}}) {
        SCOPED_TRACE(right);
        denied = {QString::fromLatin1(right)};
        SetRightsQuestion([&denied](const QString &code) { return !denied.contains(code); });
        // These loads are corrections, so the page is given the bill's id first.
        entry.doc.state(PageBill).DocId = srv::DemoBillId;
        ASSERT_TRUE(LoadDocumentInto(entry, PageBill, db(), {srv::DemoBillId, false, false, true}));
        EXPECT_FALSE(entry.header(PageBill).accounted);
        // Both passes show the bill as non-accounted; refusing ChngNoUch just disables the change.
        EXPECT_EQ(entry.header(PageBill).accountedEnabled, enabled);
    }
    // The right's question is replaced by one that grants everything, so that nothing refers to
    // the local set any longer.
    SetRightsQuestion([](const QString &) { return true; });
}

// A non-accounted bill is drawn into an invoice only with LoadNuSchToRsh;
// refused, the page keeps what it had.
TEST_P(DocumentLoadRulesTest, ANonAccountedBillIntoAnInvoiceNeedsItsRight)
{
    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :no, OPLATA_SCH = :yes WHERE UNICUM_NUM = :id",
              {{"no", false}, {"yes", true}, {"id", srv::DemoBillId}});
    // The refused pass comes first, while the page has had no source bill yet. Its expected
    // SourceBillId of 0 is the untouched value, which would no longer be there after the allowed
    // load.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "allowed");
        SetRightsQuestion([refused](const QString &code) { return !(refused && code == "LoadNuSchToRsh"); });
        // Starts both passes without lines, so that the line count tells whether the bill came in.
        entry.doc.resetLines(PageOutgoing);
        asked.clear();
        EXPECT_EQ(LoadDocumentInto(entry, PageOutgoing, db(), {srv::DemoBillId, false, false, false}), !refused);
        // Looks for this one text in the list, so other prompts during the load do not disturb the
        // check.
        EXPECT_EQ(asked.contains("Данная функция Вам запрещена"), refused) << asked.join(u'|').toStdString();
        EXPECT_EQ(lineCount(PageOutgoing) > 0, !refused);
        EXPECT_EQ(entry.doc.state(PageOutgoing).SourceBillId, refused ? 0 : srv::DemoBillId);
    }
    SetRightsQuestion([](const QString &) { return true; });
}

// An outgoing invoice taken back on the receipt page keeps its basis, which
// with Num2OsnVzvr starts with the invoice's number and date.
TEST_P(DocumentLoadRulesTest, AReturnsBasisNamesTheInvoiceWhenTheSettingSays)
{
    const int id = srv::DemoRoubleInvoiceId;
    // A fixed number and suffix make the expected beginning "77в " independent of the demo data.
    db().exec("UPDATE SCL_NAKL SET OSNOVANIE = 'Договор 5', N_PLAT_POR = 77, DOPN_SCHET = 'в' WHERE UNICUM_NUM = :id",
              {{"id", id}});
    const QString date = db().scalar("SELECT DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", id}})
                             .toDate()
                             .toString("dd.MM.yyyy");
    // With the setting on, the basis is number and suffix, a blank, the date, and then the old
    // basis with nothing between. An invoice of 01.12.2026 would give "77в 01.12.2026Договор 5".
    for (const auto &[setting, basis] : {std::pair{0, QStringLiteral("Договор 5")},
                                         std::pair{1, QStringLiteral("77в ") + date + QStringLiteral("Договор 5")}}) {
        SCOPED_TRACE(setting);
        entry.settings.setWindowValue("Num2OsnVzvr", setting);
        ASSERT_TRUE(LoadDocumentInto(entry, PageIncoming, db(), {id, false, false, false}));
        EXPECT_EQ(entry.header(PageIncoming).basis, basis);
    }
}

// The receipt of an own shop's outgoing invoice in the SLCTSPRKTK mode: the
// number a million on, the through-whom code in six places, no kind or bill.
TEST_P(DocumentLoadRulesTest, AnOwnShopsInvoiceIntoAReceipt)
{
    // The code is the part before "#", or the whole text if there is none. It is filled with zeros
    // to six places and gets a 1 in front: AB becomes 0000AB and then 10000AB. A code of seven
    // characters is not cut and just gets the 1. With no code, as in "#7" or an empty text,
    // nothing is changed.
    const struct {
        const char *throughWhom, *padded;
    } codes[] = {
        {"AB#Склад", "10000AB#Склад"}, {"1234567#x", "11234567#x"}, {"#7", "#7"}, {"", ""}, {"КОД", "1000КОД"},
    };
    for (const auto &c : codes)
        EXPECT_EQ(PaddedThroughWhom(QString::fromUtf8(c.throughWhom)), QString::fromUtf8(c.padded)) << c.throughWhom;

    const int id = srv::DemoRoubleInvoiceId;
    // The number 1234 should arrive as 1000000 + 1234 = 1001234. The bill number is filled so that
    // its absence from the receipt means something.
    db().exec("UPDATE SCL_NAKL SET N_PLAT_POR = 1234, CHERZ_KOGO = 'AB#Склад', NUMSCHETPL = 'С-5' WHERE UNICUM_NUM = :id",
              {{"id", id}});
    entry.env.specialMode = true;
    ASSERT_TRUE(LoadDocumentInto(entry, PageIncoming, db(), {id, false, false, false}));
    EXPECT_EQ(entry.header(PageIncoming).number, "1001234");
    EXPECT_EQ(entry.header(PageIncoming).throughWhom, "10000AB#Склад");
    EXPECT_EQ(entry.header(PageIncoming).byBill, "");
    EXPECT_EQ(entry.doc.comboText(PageIncoming, TGoodsDocument::ComboText::OperationKind), "");
    // Without the mode the invoice's own texts stay.
    entry.env.specialMode = false;
    ASSERT_TRUE(LoadDocumentInto(entry, PageIncoming, db(), {id, false, false, false}));
    EXPECT_EQ(entry.header(PageIncoming).number, "");
    EXPECT_EQ(entry.header(PageIncoming).throughWhom, "AB#Склад");
    EXPECT_EQ(entry.header(PageIncoming).byBill.trimmed(), "С-5");
}

// What a bill or an order brings to the header as the settings say: the
// counterparty's contact as where-learned, an order's invoice, the bill's
// own number kept on copy, the term anew, the bill as payment document.
TEST_P(DocumentLoadRulesTest, TheHeaderABillOrAnOrderBringsByTheSettings)
{
    const auto column = [this](const char *name, int id) {
        return db().scalar(QStringLiteral("SELECT %1 FROM SCL_NAKL WHERE UNICUM_NUM = :id").arg(QLatin1String(name)),
                           {{"id", id}});
    };
    const int bill = srv::DemoBillId, order = srv::DemoRoubleInvoiceId;
    // L_CP1_PLAT is emptied so that a where-learned text can come from the counterparty's contact
    // alone. The date given here is the term expected wherever the bill's term is kept.
    db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :y, L_CP1_PLAT = '', CONTRLDATE = :t WHERE UNICUM_NUM = :id",
              {{"y", true}, {"t", QDate(2027, 1, 20)}, {"id", bill}});
    // The payment document that the bill carries, expected on the page unless the bill itself
    // takes that place.
    db().exec("UPDATE SCL_ADDN SET N_PR_DOC = 'ПП-9', D_PR_DOC = :d WHERE UNICUM_NUM = :id",
              {{"d", QDate(2026, 11, 2)}, {"id", bill}});
    // The counterparty is found by the code in the bill's BRIEFORG, and its CP_2 is the contact
    // expected later.
    db().exec("UPDATE _PARTNER SET CP_2 = 'Сидоров' WHERE N_USER = :o", {{"o", column("BRIEFORG", bill)}});
    // the outgoing invoice made an order's receipt into the order warehouse
    db().exec("UPDATE SCL_NAKL SET TYPE_DOC = 'П', VID_DOC = 'ЗАКАЗ клиента', ID_SCLAD = 2 WHERE UNICUM_NUM = :id",
              {{"id", order}});
    const QString billNumber = column("N_PLAT_POR", bill).toString().trimmed() + column("DOPN_SCHET", bill).toString().trimmed();
    // A fixed day makes the new term exact: 17.12.2026 plus the 10 days set below is 27.12.2026.
    const QDate today(2026, 12, 17);
    entry.env.workstationDate = [today] { return today; };
    TCommonSettings &common = ProgramSettings().common;
    // common refers to the program's own settings, so a copy is taken here to restore them at the
    // end.
    const TCommonSettings kept = common;
    common.YesContrlr_Date = true;
    common.Contrlr_Date = 10;
    using Combo = TGoodsDocument::ComboText;
    // The priority decides whether warehouse 2 is an order warehouse: with -5 the kind turns from
    // "ЗАКАЗ клиента" into "Инвойс клиента" on the outgoing page, with 1 it stays. On the receipt
    // page it stays even with -5. An empty term, like nullptr, is not checked.
    const struct {
        const char *what;
        int page, id;
        std::vector<std::pair<const char *, int>> settings; // window keys
        int orderWarehousePriority;
        const char *whereLearned, *operation, *payDocNo; // nullptr: not looked at
        QString term;
    } cases[] = {
        {"the contact as where-learned", PageOutgoing, bill, {{"TypCont2Inf", 3}}, -5, "Сидоров", nullptr, "ПП-9",
         "20.01.2027"},
        {"no contact below 3", PageOutgoing, bill, {{"TypCont2Inf", 2}}, -5, "", nullptr, nullptr, ""},
        {"a new term from the page's days", PageOutgoing, bill, {{"ContSrokFromSch", 0}, {"SrokBankDay", 0}}, -5, nullptr, nullptr, nullptr,
         "27.12.2026"},
        {"the bill as payment document", PageOutgoing, bill, {{"PlatRDocSch", 1}}, -5, nullptr, nullptr,
         "", "20.01.2027"},
        {"an order's receipt out as its invoice", PageOutgoing, order, {}, -5, nullptr, "Инвойс клиента", nullptr, ""},
        {"not from an order warehouse", PageOutgoing, order, {}, 1, nullptr, "ЗАКАЗ клиента", nullptr, ""},
        {"the order kept on another page", PageIncoming, order, {}, -5, nullptr, "ЗАКАЗ клиента", nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *key : {"TypCont2Inf", "PlatRDocSch", "NumRNfromSch"})
            entry.settings.setWindowValue(QLatin1String(key), 0);
        // With 1 the bill's term is kept; the case that wants a new term overrides it with 0 in
        // the loop below.
        entry.settings.setWindowValue("ContSrokFromSch", 1);
        for (const auto &[key, value] : c.settings)
            entry.settings.setWindowValue(QLatin1String(key), value);
        db().exec("UPDATE SCLAD_R SET N_8 = :p WHERE ID_SCLAD = 2", {{"p", c.orderWarehousePriority}});
        // Must follow the update, or the load could still use the warehouse priority cached in the
        // case before.
        ResetDocumentCaches();
        entry.header(c.page) = TPageHeader{};
        asked.clear();
        ASSERT_TRUE(LoadDocumentInto(entry, c.page, db(), {c.id, false, false, false}));
        if (c.whereLearned) {
            EXPECT_EQ(entry.doc.comboText(c.page, Combo::WhereLearned), QString::fromUtf8(c.whereLearned));
        }
        if (c.operation) {
            EXPECT_EQ(entry.doc.comboText(c.page, Combo::OperationKind), QString::fromUtf8(c.operation));
        }
        const TDocValues &v = entry.doc.values(c.page);
        if (c.payDocNo) {
            // An empty expected number stands for the bill itself: its number with suffix and its
            // own date are then expected in place of ПП-9 of 02.11.2026.
            const bool fromBill = !*c.payDocNo;
            EXPECT_EQ(v.PayDocNo, fromBill ? billNumber : QString::fromUtf8(c.payDocNo));
            EXPECT_EQ(v.requisites.text("N_PR_DOC"), v.PayDocNo) << "the number the save stores";
            EXPECT_EQ(v.PayDocDate, fromBill ? column("DATE_P_POR", bill).toDate() : QDate(2026, 11, 2));
        }
        if (!c.term.isEmpty()) {
            EXPECT_EQ(entry.header(c.page).controlTerm, c.term);
        }
    }
    // These settings belong to the program and not to the fixture, so later tests would otherwise
    // keep the changed term.
    common = kept;
}

// A bill copied on the bill page keeps its number and date when it comes
// from the archive or, with CopyNUSchNum, is not accounted; the SLCTSPRKTK
// mode clears its info instead.
TEST_P(DocumentLoadRulesTest, ABillCopiedOnTheBillPageKeepsItsNumber)
{
    const int bill = srv::DemoBillId;
    // Made non-accounted because CopyNUSchNum concerns such bills, and given an info text so that
    // its clearing can be seen.
    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :no, L_CP2_PLAT = 'инф' WHERE UNICUM_NUM = :id",
              {{"no", false}, {"id", bill}});
    const QString number = db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", bill}}).toString();
    // The special mode is stronger than the setting: in the last case CopyNUSchNum is on, yet the
    // number stays empty and the info is lost as well.
    const struct {
        const char *what;
        bool copyNumber, special;
        const char *number, *info; // "*": the bill's number
    } cases[] = {
        {"numbered anew", false, false, "", "инф"},
        {"its own number (CopyNUSchNum)", true, false, "*", "инф"},
        {"the info cleared in the SLCTSPRKTK mode", true, true, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.settings.setWindowValue("CopyNUSchNum", c.copyNumber);
        entry.env.specialMode = c.special;
        // Clears the header so that a number kept by the case before cannot pass for a copied one.
        entry.header(PageBill) = TPageHeader{};
        ASSERT_TRUE(LoadDocumentInto(entry, PageBill, db(), {bill, false, false, false}));
        EXPECT_EQ(entry.header(PageBill).number, qstrcmp(c.number, "*") == 0 ? number : QString::fromUtf8(c.number));
        EXPECT_EQ(entry.header(PageBill).info, QString::fromUtf8(c.info));
    }
    // The mode belongs to the entry model and would change any later load made with it.
    entry.env.specialMode = false;
}

// What the end of a load does: a correction of a day no longer open is
// said and goes on; the document the register's header correction sent is
// made accounted; an unpaid bill drawn into an invoice is repriced as the
// setting says and its lines sorted as Sch2NaklGr says.
TEST_P(DocumentLoadRulesTest, TheEndOfALoad)
{
    // One document for each half of the test: the invoice for the corrections, the bill for the
    // repricing and the sorting.
    const int invoice = srv::DemoRoubleInvoiceId, bill = srv::DemoBillId;
    // The day no longer open: said only to a login refused its correction.
    entry.env.notLastDocDate = [](const QDate &) { return true; };
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "allowed");
        SetRightsQuestion([refused](const QString &code) { return !(refused && code == "CorrLastDay_R"); });
        asked.clear();
        // The page is told which document it corrects; the request's last flag says that the load
        // is such a correction.
        entry.doc.state(PageOutgoing).DocId = invoice;
        ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {invoice, false, false, true}));
        // The closed period is a notice and no refusal: the list holds its text if the right is
        // missing and is empty otherwise, and the lines are loaded either way.
        EXPECT_EQ(asked, refused ? QStringList{QString::fromUtf8(kPeriodClosedText)} : QStringList{});
        EXPECT_GT(lineCount(PageOutgoing), 0) << "the load goes on";
    }
    SetRightsQuestion([](const QString &) { return true; });
    // Removes the hook so that the loads below run without the closed day.
    entry.env.notLastDocDate = nullptr;

    db().exec("UPDATE SCL_NAKL SET STND_UCHET = :no WHERE UNICUM_NUM = :id", {{"no", false}, {"id", invoice}});
    // The invoice was just stored as non-accounted. A plain correction shows that state, and one
    // sent by the header correction turns it to accounted.
    for (const bool header : {false, true}) {
        TLoadRequest request{invoice, false, false, true};
        request.headerCorrection = header;
        ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), request));
        EXPECT_EQ(entry.header(PageOutgoing).accounted, header);
    }

    // An unpaid bill into an invoice, its term past or not.
    db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :no, CHAST_OPLT = :no, CONTRLDATE = :t WHERE UNICUM_NUM = :id",
              {{"no", false}, {"t", QDate(2026, 12, 10)}, {"id", bill}});
    // The bill's term is 10.12.2026. Mode 0 does not reprice, mode 1 does so whatever the term,
    // and mode 2 starts on the day after it: not on the 10th, but on the 11th. A paid bill is not
    // repriced even in mode 1.
    const struct {
        int mode;
        QDate serverDate;
        bool paid, repriced;
    } reprices[] = {
        {0, QDate(2026, 12, 17), false, false}, {1, QDate(2026, 12, 1), false, true},
        {2, QDate(2026, 12, 10), false, false}, {2, QDate(2026, 12, 11), false, true},
        {1, QDate(2026, 12, 17), true, false},
    };
    for (const auto &c : reprices) {
        SCOPED_TRACE(QStringLiteral("SprPriceSch %1 on %2").arg(c.mode).arg(c.serverDate.toString()).toStdString());
        db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :p WHERE UNICUM_NUM = :id", {{"p", c.paid}, {"id", bill}});
        entry.settings.setWindowValue("SprPriceSch", c.mode);
        // The date is copied into the lambda, so the hook does not depend on the loop variable.
        entry.env.serverDate = [d = c.serverDate] { return d; };
        int repriced = 0;
        // Counts the calls for the outgoing page alone, so a call for another page would not pass
        // as a repricing.
        entry.contractReentered = [&repriced](int page) { repriced += page == PageOutgoing; };
        ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {bill, false, false, false}));
        EXPECT_EQ(repriced, c.repriced ? 1 : 0);
    }
    // Cleared because the last lambda refers to a counter that ended with the loop.
    entry.contractReentered = nullptr;

    // The bill's lines in another order than by article and by name.
    db().exec("UPDATE SCL_MOVE SET NUM_PREDMT = 100 - NUM_PREDMT WHERE UNICUM_NUM = :id", {{"id", bill}});
    // Reads one field of each line in page order and checks on the way that the lines are numbered
    // 1, 2, 3 and so on. The texts are put in upper case, so the order is compared without regard
    // to case. It moves the cursor of the line set.
    const auto fieldOrder = [this](const char *field) {
        QStringList values;
        mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
        int n = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            values << lines.fieldByName(QLatin1String(field)).asString().toUpper();
            EXPECT_EQ(lines.fieldByName("NUM_PREDM").asInteger(), ++n) << "numbered anew";
        }
        return values;
    };
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {bill, false, false, false}));
    QStringList unsorted = fieldOrder("NAME_PREDM");
    // From here on the list holds the sorted order, against which the page is read once more.
    std::stable_sort(unsorted.begin(), unsorted.end());
    // If the lines already came in order by name, the checks below would pass without any sorting.
    ASSERT_NE(fieldOrder("NAME_PREDM"), unsorted) << "the fixture's lines come unsorted";
    // Sch2NaklGr 2 sorts by the name in NAME_PREDM and 3 by the field nametovar.
    for (const auto &[order, field] : {std::pair{2, "NAME_PREDM"}, std::pair{3, "nametovar"}}) {
        SCOPED_TRACE(order);
        entry.settings.setWindowValue("Sch2NaklGr", order);
        ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {bill, false, false, false}));
        const QStringList values = fieldOrder(field);
        // The page's order is compared with a sorted copy of the same values, so no fixed names
        // are needed.
        QStringList sorted = values;
        std::stable_sort(sorted.begin(), sorted.end());
        EXPECT_EQ(values, sorted);
        // A list of one line or none is sorted in any case and would prove nothing.
        EXPECT_GE(values.size(), 2);
    }
    entry.settings.setWindowValue("Sch2NaklGr", 0);
}

MAREL_DB_ENGINES(DocumentLoadRulesTest);

} // namespace
} // namespace tvrx
