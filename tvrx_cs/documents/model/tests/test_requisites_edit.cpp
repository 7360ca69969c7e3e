// The requisites dialog's state on the demo company, both engines: which
// side of the record each Tag shows on each page and where OK writes it
// back, a tax-invoice number that another invoice holds, the saved
// document's number written at once, the register written through its save
// procedure with a code the user gives, and the outside form's folder.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRequisites.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/RequisitesEdit.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "server/DemoCompany.h"
#include "server/DemoInvoices.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Fixture on a database filled with the demo company. A test fills one page with fillPage(), opens
// the dialog's state with OpenRequisitesEdit(), changes it as a user would, and hands it to
// ApplyRequisitesEdit() or SaveRequisitesToRegister(). The prompt handler and the client folder
// live outside the fixture, so their former values are kept and put back.
class RequisitesEditTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        // The same day as context.today below, so results do not depend on the day of the run.
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        // The register test writes through a save procedure, which has to be installed first.
        srv::installProcedures();
        ASSERT_TRUE(dir.isValid());
        keptFolder = Config().clientFolder;
        Config().clientFolder = dir.path();
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            // A prompt without buttons is answered with OK, since first() needs a non-empty list.
            return p.buttons.isEmpty() ? AnswerOk : p.buttons.first();
        });
        context.db = db();
        context.warehouse = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt();
        context.today = [] { return QDate(2026, 12, 17); };
        context.reportFolder = dir.filePath("reports");
        entry.env.ownFirmName = QStringLiteral("Вектор");
        entry.doc.open();
    }
    void TearDown() override
    {
        // After a skip, SetUp returned before previous and keptFolder were filled, so there is
        // nothing to put back.
        if (!IsSkipped()) {
            SetEntryPromptHandler(previous);
            Config().clientFolder = keptFolder;
        }
        CompanyDbTest::TearDown();
    }
    // A page with both sides of its record filled and both names set.
    void fillPage(int page)
    {
        TDocValues &v = entry.doc.values(page);
        v.requisites.clear();
        // Each column holds its own name as its value, so a test can read from the text alone
        // which column a field was taken from, and see that the other one was not overwritten.
        for (const char *c : {"C_ADRESS_P", "L_ADRESS_P", "C_INN_POR", "L_INN_POR"})
            SetRequisite(v.requisites, QLatin1String(c), QLatin1String(c));
        SetRequisite(v.requisites, "POLCH_POR", "Поставщик полностью");
        SetRequisite(v.requisites, "PLATEL_POR", "Покупатель полностью");
        entry.header(page).sender = "Кто отдаёт";
        entry.header(page).recipient = "Кто берёт";
        // An empty number lets opening the dialog draw a new one where the page calls for it.
        entry.header(page).byBill.clear();
        entry.header(page).note = "Примечание";
    }

    QTemporaryDir dir;
    QString keptFolder;
    TDocEntryModel entry;
    TRequisitesContext context;
    TPromptHandler previous;
    QStringList asked;
};

// Tag 0 shows the buyer, from the L_ columns and the page's recipient; tags 1 and 5 show the
// supplier, from the C_ columns and the sender. That holds on all four pages, while the save
// button, the organisation choice and the drawn number depend on page and tag together. For
// example, saving is offered for the buyer on pages 0 and 1, for the supplier with tag 1 on page
// 2, and not at all on page 3.
TEST_P(RequisitesEditTest, EachTagShowsItsSideOnEveryPageAndOkWritesItBack)
{
    struct Case {
        int page, tag;
        const char *caption, *name, *fullName, *address, *writes;
        bool save, organisation, numbered;
    };
    const Case cases[] = {
        {0, 0, "Реквизиты покупателя", "Кто берёт", "Покупатель полностью", "L_ADRESS_P", "L_ADRESS_P", true, false, true},
        {0, 1, "Реквизиты поставщика", "Кто отдаёт", "Поставщик полностью", "C_ADRESS_P", "C_ADRESS_P", false, true, true},
        {0, 5, "Реквизиты поставщика", "Кто отдаёт", "Поставщик полностью", "C_ADRESS_P", "C_ADRESS_P", false, true, true},
        // the bill keeps the document's number while FRS is on: none drawn
        {1, 0, "Реквизиты покупателя", "Кто берёт", "Покупатель полностью", "L_ADRESS_P", "L_ADRESS_P", true, false, false},
        {1, 1, "Реквизиты поставщика", "Кто отдаёт", "Поставщик полностью", "C_ADRESS_P", "C_ADRESS_P", false, true, false},
        {1, 5, "Реквизиты поставщика", "Кто отдаёт", "Поставщик полностью", "C_ADRESS_P", "C_ADRESS_P", false, true, false},
        {2, 0, "Реквизиты покупателя", "Кто берёт", "Покупатель полностью", "L_ADRESS_P", "L_ADRESS_P", false, true, false},
        {2, 1, "Реквизиты поставщика", "Кто отдаёт", "Поставщик полностью", "C_ADRESS_P", "C_ADRESS_P", true, false, false},
        {2, 5, "Реквизиты поставщика", "Кто отдаёт", "Поставщик полностью", "C_ADRESS_P", "C_ADRESS_P", false, false, false},
        {3, 0, "Реквизиты покупателя", "Кто берёт", "Покупатель полностью", "L_ADRESS_P", "L_ADRESS_P", false, true, false},
        {3, 1, "Реквизиты поставщика", "Кто отдаёт", "Поставщик полностью", "C_ADRESS_P", "C_ADRESS_P", false, false, false},
        {3, 5, "Реквизиты поставщика", "Кто отдаёт", "Поставщик полностью", "C_ADRESS_P", "C_ADRESS_P", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.page << " tag " << c.tag);
        // Refilled for every case, because the previous one wrote a new address and name into the
        // page.
        fillPage(c.page);
        TRequisitesEdit e = OpenRequisitesEdit(entry, c.page, c.tag, context);
        EXPECT_EQ(e.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(e.fields.NAME_USER, QString::fromUtf8(c.name));
        EXPECT_EQ(e.fields.NAMEP_USER, QString::fromUtf8(c.fullName));
        EXPECT_EQ(e.fields.ADRES_USER, QLatin1String(c.address));
        EXPECT_EQ(e.saveVisible, c.save);
        EXPECT_EQ(e.organisationEnabled, c.organisation);
        EXPECT_EQ(!e.number.text.isEmpty(), c.numbered);
        EXPECT_EQ(e.memo, c.tag == 0 ? QStringLiteral("Примечание") : QString());
        // The record has no consignor yet; for the supplier's side the dialog shows that as "Он
        // же", for the buyer's side as an empty field.
        EXPECT_EQ(e.shipper, c.tag != 0 ? QStringLiteral("Он же") : QString());

        e.fields.ADRES_USER = "Новый адрес";
        e.fields.NAME_USER = "Новое имя";
        // Entered for every tag, but stored for the supplier's side alone: with tag 0 the check
        // below expects G_POL_POR to stay empty.
        e.consignee = "#ГАСТРОНМ";
        ASSERT_TRUE(ApplyRequisitesEdit(entry, e, context));
        const TRequisites &r = entry.doc.values(c.page).requisites;
        EXPECT_EQ(r.text(QLatin1String(c.writes)), QStringLiteral("Новый адрес"));
        // For a case that writes L_ADRESS_P this is C_ADRESS_P, which must still hold its own name
        // from fillPage().
        const QString other = QLatin1String(c.writes).startsWith(u'C') ? QStringLiteral("L_ADRESS_P") : QStringLiteral("C_ADRESS_P");
        EXPECT_EQ(r.text(other), other) << "the other side is kept";
        EXPECT_EQ(c.tag == 0 ? entry.header(c.page).recipient : entry.header(c.page).sender, QStringLiteral("Новое имя"));
        // the consignor left as "Он же" is stored as that text
        EXPECT_EQ(r.text("G_OTPR_POR"), c.tag != 0 ? QStringLiteral("Он же") : QString());
        EXPECT_EQ(r.text("G_POL_POR"), c.tag != 0 ? QStringLiteral("#ГАСТРОНМ") : QString());
        if (c.numbered) {
            // The number drawn on opening reaches the page's header with OK, not before.
            EXPECT_EQ(entry.header(c.page).byBill, e.number.text);
        }
    }
}

// A refusal has to come before anything is written: the header keeps 12 and the address keeps its
// old text, although both were changed in the dialog. The same number is accepted once the page
// stands for the very invoice that holds it.
TEST_P(RequisitesEditTest, ANumberAnotherInvoiceHoldsKeepsTheDialogOpen)
{
    db().exec("UPDATE SCL_NAKL SET NUMSCHETPL = '777' WHERE UNICUM_NUM = :id", {{"id", srv::DemoRoubleInvoiceId}});
    fillPage(PageOutgoing);
    entry.header(PageOutgoing).byBill = "12";
    TRequisitesEdit e = OpenRequisitesEdit(entry, PageOutgoing, 0, context);
    e.number = {"777", true};
    e.fields.ADRES_USER = "Не записан";
    asked.clear();
    EXPECT_FALSE(ApplyRequisitesEdit(entry, e, context));
    ASSERT_EQ(asked.size(), 1);
    // The message names the number in dispute.
    EXPECT_TRUE(asked.first().contains("777")) << asked.first().toStdString();
    EXPECT_EQ(entry.header(PageOutgoing).byBill, QStringLiteral("12"));
    EXPECT_EQ(entry.doc.values(PageOutgoing).requisites.text("L_ADRESS_P"), QStringLiteral("L_ADRESS_P"));
    // the document itself may keep its own number
    entry.doc.state(PageOutgoing).DocId = srv::DemoRoubleInvoiceId;
    // DocId and Saved together make the page the stored invoice, so 777 is now its own number.
    entry.doc.state(PageOutgoing).Saved = true;
    e.number = {"777", true};
    EXPECT_TRUE(ApplyRequisitesEdit(entry, e, context));
    EXPECT_EQ(entry.header(PageOutgoing).byBill, QStringLiteral("777"));
}

TEST_P(RequisitesEditTest, WithDatSFASavedDocumentTakesItsNumberAndDateAtOnce)
{
    // Written before the dialog is opened, because opening takes the setting over into e.datSF.
    TSaveConfig::Create(DestWorkstation, "InpDoc").WriteBool("DatSF", true);
    fillPage(PageOutgoing);
    entry.doc.state(PageOutgoing).DocId = srv::DemoRoubleInvoiceId;
    entry.doc.state(PageOutgoing).Saved = true;
    TRequisitesEdit e = OpenRequisitesEdit(entry, PageOutgoing, 0, context);
    ASSERT_TRUE(e.datSF);
    // A number with a quote and a semicolon in it, and longer than what is stored: the text must
    // arrive as plain data.
    e.number = {"55'; DROP TABLE SCL_NAKL; --", false};
    e.date = "05.12.2026";
    ASSERT_TRUE(ApplyRequisitesEdit(entry, e, context));
    // No document is saved between OK and this query, so the value was written by OK itself. The
    // first 13 characters are kept, quote included, and the table is still there to answer.
    EXPECT_EQ(db().scalar("SELECT NUMSCHETPL FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoRoubleInvoiceId}})
                  .toString()
                  .trimmed(),
              QStringLiteral("55'; DROP TAB"));
    // The date typed as day.month.year arrives as a real date: 05.12 is the 5th of December.
    EXPECT_EQ(db().scalar("SELECT SCH_DATE FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", srv::DemoRoubleInvoiceId}})
                  .toDate(),
              QDate(2026, 12, 5));
}

// Three saves in a row: without a code nothing is written, with a new code a row is added, and
// with the code now held by the page the same row is edited. The count of partners therefore goes
// from before to before + 1 and stays there.
TEST_P(RequisitesEditTest, SaveAsksForACodeAndWritesThroughTheSaveProcedure)
{
    fillPage(PageOutgoing);
    // With no code on the page the save has to ask for one through hooks.askCode.
    entry.doc.values(PageOutgoing).OrgCode.clear();
    TRequisitesEdit e = OpenRequisitesEdit(entry, PageOutgoing, 0, context);
    e.fields.NAMEP_USER = "ООО \"Длинное полное имя покупателя\"";
    e.fields.INN = "7701234567";
    QString code;
    QStringList questions;
    TRegisterSaveHooks hooks;
    // Captured by reference, so the same hook gives an empty code on the first save and "новпок"
    // on the second.
    hooks.askCode = [&code] { return code; };
    hooks.confirmEdit = [&questions](const QString &q) {
        questions << q;
        return true;
    };
    hooks.askAdd = [&questions](const QString &q) {
        questions << q;
        // The answer 1 puts the organisation on the buyers' page, seen below as "К" in MY_ORGANIZ.
        return 1;
    };
    const int before = db().scalar("SELECT COUNT(*) FROM _PARTNER").toInt();
    // no code given: nothing is made of the full name
    EXPECT_FALSE(SaveRequisitesToRegister(entry, e, db(), hooks));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER").toInt(), before);

    code = "новпок";
    // The code typed in small letters is stored in capitals, both in the register and as the
    // page's OrgCode.
    ASSERT_TRUE(SaveRequisitesToRegister(entry, e, db(), hooks));
    EXPECT_EQ(questions.last(), QStringLiteral("Добавить организацию НОВПОК на страницу Покупатели? (При ответе НЕТ - "
                                               "добавится на страницу ВСЕ)"));
    EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, QStringLiteral("НОВПОК"));
    mrl::db::Query q(db(), "SELECT NAME_USER, NAMEP_USER, PST_B_USER, MY_ORGANIZ FROM _PARTNER WHERE N_USER = 'НОВПОК'");
    q.exec();
    ASSERT_TRUE(q.next());
    // The short name in the register is cut from the full one, not taken from NAME_USER of the
    // dialog, which still reads "Кто берёт". This full name has 35 characters, so the limit of 50
    // cuts nothing off.
    EXPECT_EQ(q.value(0).toString().trimmed(), e.fields.NAMEP_USER.left(50));
    EXPECT_EQ(q.value(1).toString().trimmed(), e.fields.NAMEP_USER);
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("7701234567"));
    EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("К"));
    // Ends the reading before the next save writes to the same row.
    q.finish();

    // the page's code now: the row is edited after the question
    e.fields.INN = "7709999999";
    ASSERT_TRUE(SaveRequisitesToRegister(entry, e, db(), hooks));
    EXPECT_TRUE(questions.last().startsWith("Организация с сокращением НОВПОК уже есть: ")) << questions.last().toStdString();
    EXPECT_EQ(db().scalar("SELECT PST_B_USER FROM _PARTNER WHERE N_USER = 'НОВПОК'").toString().trimmed(),
              QStringLiteral("7709999999"));
    // The second question was about editing, so no second row may appear.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER").toInt(), before + 1);
}

// OK on an untouched dialog must leave Saved alone, or a stored document would count as changed
// after a mere look. The same state is then applied again with one field altered, and Saved drops.
TEST_P(RequisitesEditTest, OkMarksThePageChangedOnlyWhenSomethingChanged)
{
    fillPage(PageIncoming);
    entry.doc.values(PageIncoming).ReceiptDate = QDate(2026, 12, 1);
    entry.doc.state(PageIncoming).Saved = true;
    TRequisitesEdit e = OpenRequisitesEdit(entry, PageIncoming, 1, context);
    // Opening put "Он же" into an empty field, and writing that text back would itself be a
    // change.
    e.shipper.clear(); // "Он же" left out: the record's empty consignor
    ASSERT_TRUE(ApplyRequisitesEdit(entry, e, context));
    EXPECT_TRUE(entry.doc.state(PageIncoming).Saved);
    // Tag 1 is the supplier's side, so the bank goes to C_BANK_POR.
    e.fields.BANK_USER = "Новый банк";
    ASSERT_TRUE(ApplyRequisitesEdit(entry, e, context));
    EXPECT_FALSE(entry.doc.state(PageIncoming).Saved);
    EXPECT_EQ(entry.doc.values(PageIncoming).requisites.text("C_BANK_POR"), QStringLiteral("Новый банк"));
}

// chooseMode 1 starts from the consignee and 2 from the consignor; 0 gives no place at all. In
// "#ПРОДМАРК#3" the part after the first sign is the code and the part after the second the
// payer's record, hence RECNO_PARTPLAT 3. An empty consignee or "Он же" falls back on the page's
// OrgCode, with the payer sought by the recipient's name. "Он же" as consignor is resolved through
// the sender's name, which gives ВЕКТОР.
TEST_P(RequisitesEditTest, TheRegisterOpensOnTheConsigneeOrConsignor)
{
    fillPage(PageOutgoing);
    entry.doc.values(PageOutgoing).OrgCode = "ГАСТРОНМ";
    // Taken from the register so that the name can be found there again.
    entry.header(PageOutgoing).sender = db().scalar("SELECT NAME_USER FROM _PARTNER WHERE N_USER = 'ВЕКТОР'").toString();
    TRequisitesEdit e = OpenRequisitesEdit(entry, PageOutgoing, 1, context);
    // Set after opening: the place is worked out from the page as it is at the call, not from a
    // copy in e.
    entry.header(PageOutgoing).recipient = QStringLiteral("Гастроном на Садовой");
    const struct {
        int mode;
        const char *shipper, *consignee, *code, *payer;
    } cases[] = {
        {0, "", "#ПРОДМАРК", "", ""},
        {1, "", "", "ГАСТРОНМ", "N_USERPLAT Гастроном на Садовой"},
        {1, "", "Он же", "ГАСТРОНМ", "N_USERPLAT Гастроном на Садовой"},
        {1, "", "#ПРОДМАРК#3", "ПРОДМАРК", "RECNO_PARTPLAT 3"},
        {1, "", "#ПРОДМАРК", "ПРОДМАРК", ""},
        {1, "", "ПРОДМАРК", "ПРОДМАРК", ""},
        {2, "Он же", "", "ВЕКТОР", ""},
        {2, "#ГАСТРОНМ", "", "ГАСТРОНМ", ""},
        {2, "#ГАСТРОНМ#12", "", "ГАСТРОНМ", "RECNO_PARTPLAT 12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.consignee);
        e.chooseMode = c.mode;
        e.shipper = QString::fromUtf8(c.shipper);
        e.consignee = QString::fromUtf8(c.consignee);
        const TRequisiteOrgPlace place = RequisiteOrganisationPlace(entry, e, db());
        EXPECT_EQ(place.code, QString::fromUtf8(c.code));
        // Column and value are joined for one comparison; without a payer only the blank is left,
        // and trimmed() removes it.
        EXPECT_EQ((place.payerColumn + u' ' + place.payerValue.toString()).trimmed(), QString::fromUtf8(c.payer));
    }
}

// Two draws with three questions between them must give neighbouring numbers. If asking drew a
// number too, the second draw would be drawn + 4 instead of drawn + 1.
TEST_P(RequisitesEditTest, AskingTheNumberingMethodDrawsNoNumber)
{
    TNsfEdit edit;
    // Operation 4 sets the numbering method to the "1" passed as text, which the next line reads
    // back; operation 0, further down, draws a number.
    GetNewNsfNumber(db(), edit, 4, context.warehouse, "1", entry.env.ownFirmName);
    EXPECT_EQ(CurrentNsfMethod(db(), context.warehouse, entry.env.ownFirmName), 1);
    GetNewNsfNumber(db(), edit, 0, context.warehouse, {}, entry.env.ownFirmName);
    const QString drawn = edit.text;
    for (int i = 0; i < 3; ++i)
        CurrentNsfMethod(db(), context.warehouse, entry.env.ownFirmName);
    GetNewNsfNumber(db(), edit, 0, context.warehouse, {}, entry.env.ownFirmName);
    EXPECT_EQ(edit.text.toInt(), drawn.toInt() + 1);
}

// Works on a temporary folder without a database, so it is a plain TEST. Relative names are taken
// from the reports folder, with a backslash accepted as separator. "sf/../../x.rpt" starts inside,
// but the first ".." leads back to reports and the second above it, so it throws like an empty
// name or an absolute path elsewhere. None of the .rpt files exist here: the path is judged, not
// the file.
TEST(TaxInvoiceFormPath, StaysInsideTheReportsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("reports/sf"));
    const QString reports = dir.filePath("reports");
    const struct {
        const char *path;
        bool ok;
    } cases[] = {{"sf.rpt", true}, {"sf/sf.rpt", true}, {"sf\\sf.rpt", true}, {"../sf.rpt", false},
                 {"/etc/passwd", false}, {"", false}, {"sf/../../x.rpt", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // The slash after the folder matters: without it a neighbour such as "reports2" would pass
        // as well.
        if (c.ok)
            EXPECT_TRUE(TaxInvoiceFormPath(QString::fromUtf8(c.path), reports).startsWith(reports + "/"));
        else
            EXPECT_THROW(TaxInvoiceFormPath(QString::fromUtf8(c.path), reports), mrl::Error);
    }
    // An absolute path is no error in itself; one that lies within the folder comes back
    // unchanged.
    const QString inside = QDir(reports).filePath("abs.rpt");
    EXPECT_EQ(TaxInvoiceFormPath(inside, reports), inside);
}

// gtest runs TEST_P bodies once the suite is instantiated with parameters, here the database
// engines; the plain TEST above does not take part.
MAREL_DB_ENGINES(RequisitesEditTest);

} // namespace
