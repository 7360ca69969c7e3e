// The register's header corrections against the server: the credit
// question lowers the bill's flag once and ends, the stock and price
// answers offer the load for correction, and the department dates take the
// server's time of day in packing mode only.

#include "server/crm/DemoCrm.h"
#include "tvrx_cs/registers/model/HeaderCorrection.h"
#include "tvrx_cs/registers/model/HeaderCorrectionChecks.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/HeaderProcedures.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using tvrx::TCorrHeadOutcome;

// Saves document headers through the real server procedures and checks what the client makes of
// the answers. SetUp() prepares one warehouse, one partner with a credit limit and one article
// with 100 in free stock; insertBill() adds the single bill, and accountedBill() gives the header
// values that ask for it to become accounted. After a save, held() shows the bill's flag together
// with the free stock. Document and line numbers are fixed at 1, so a test that needs a new bill
// first deletes the old lines and header.
class HeaderCorrectionTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Returning from the base SetUp() does not end this one, so a skipped or failed start must
        // be caught before the first insert.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        sclad = insertWarehouse(QStringLiteral("Основной"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT) VALUES ('ORG1', 'ООО Ромашка', 1000)");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                  " VALUES ('A1', :s, 'A1', 100, 100, 100)",
                  {{"s", sclad}});
    }
    void TearDown() override
    {
        // An empty clock is put back after each test, so that a clock set during one cannot reach
        // the next.
        srv::SetHeaderServerClock({});
        CompanyDbTest::TearDown();
    }
    // An unaccounted bill of Quantity of A1 at 10 for ORG1.
    void insertBill(double quantity)
    {
        // The bill goes in by plain SQL and unaccounted, so the free stock stays at 100. Its sum
        // is quantity times 10. Both department dates are 16.03.2026 11:00, the values the test of
        // those dates gives as already shown.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, ID_SCLAD, BRIEFORG, STND_UCHET,"
                  " OPLATA_SCH, CHAST_OPLT, VALUTROUBL, NOT_NAL, SUM_POR, OTDELDATE, VOZVRDATE)"
                  " VALUES (1, 1, 'С', :d, :s, 'ORG1', :f, :f, :f, :t, :f, :sum, :od, :od)",
                  {{"d", QDateTime(QDate(2026, 3, 15), QTime(0, 0))}, {"s", sclad}, {"f", false}, {"t", true},
                   {"sum", quantity * 10}, {"od", QDateTime(QDate(2026, 3, 16), QTime(11, 0))}});
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM,"
                  " CENA_PREDM, SUM_PREDM, STND_UCHET) VALUES (1, 1, 1, 'A1', :s, 'С', :q, 10, :sum, :f)",
                  {{"s", sclad}, {"q", quantity}, {"sum", quantity * 10}, {"f", false}});
    }
    tvrx::TCorrHeadValues accountedBill()
    {
        // docId matches the number insertBill() uses. The name in throughWhom differs from the
        // stored bill, so a saved header can be recognised by it.
        tvrx::TCorrHeadValues v;
        v.docId = 1;
        v.bill = true;
        v.accounted = true;
        v.throughWhom = QStringLiteral("Петров");
        return v;
    }
    QString held()
    {
        // "0 100" is the untouched state and "1 50" a bill of 50 accounted and reserved. The
        // queries have no condition and so rely on there being just one bill and one article.
        return QString("%1 %2")
            .arg(int(db().scalar("SELECT STND_UCHET FROM SCL_NAKL").toBool()))
            .arg(db().scalar("SELECT REZ_KOLCH FROM SCL_ARTC").toDouble());
    }

    int sclad = 0;
};

TEST_P(HeaderCorrectionTest, TheServersAnswersLeadToOneQuestionEach)
{
    const struct {
        const char *name;
        double quantity;
        bool askFirst, overCreditDenied, answerOk;
        // 3 is sent when the server should ask first, and 1 when it should go ahead. "3 1" thus
        // means a warning followed by a confirmed second call, and "1" alone a save without
        // questions.
        const char *sent; // the @stnd_uchet of each call
        TCorrHeadOutcome outcome;
        // Compared only for the stock question. An empty text in a credit case does not mean that
        // no question was asked.
        const char *question;
    } cases[] = {
        {"within the credit", 50, true, false, true, "3", TCorrHeadOutcome::Saved, ""},
        {"credit confirmed", 90, true, false, true, "3 1", TCorrHeadOutcome::Saved, ""},
        {"credit refused", 90, true, false, false, "3", TCorrHeadOutcome::NotSaved, ""},
        {"credit denied to the login", 90, true, true, true, "3", TCorrHeadOutcome::NotSaved, ""},
        {"stock short, loaded", 120, true, false, true, "3", TCorrHeadOutcome::LoadForCorrection,
         "Превышение свободного остатка (арт. A1). Загрузить для коррекции?"},
        {"stock short, not loaded", 120, true, false, false, "3", TCorrHeadOutcome::NotSaved, ""},
        {"not asked", 90, false, false, true, "1", TCorrHeadOutcome::Saved, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        // A saved case lowers the free stock, so it is put back to 100 before the next one.
        db().exec("UPDATE SCL_ARTC SET REZ_KOLCH = 100");
        // 90 units (900) go over a credit of 500.
        db().exec("UPDATE _PARTNER SET KREDIT = :k", {{"k", c.quantity == 90 ? 500 : 1000}});
        insertBill(c.quantity);
        QStringList sent, questions;
        // Starts as true because cases without a credit question never set it. It turns false only
        // when the prompt is told that the login may not exceed the credit.
        bool offeredOk = true;
        tvrx::TCorrHeadPrompts prompts;
        prompts.credit = [&](const QString &m, bool allowed) {
            questions << m;
            offeredOk = allowed;
            // In the denied case the answer is still yes, and the outcome must be NotSaved all the
            // same: a confirmation does not replace the right.
            return c.answerOk;
        };
        prompts.loadForCorrection = [&](const QString &m) {
            questions << m;
            return c.answerOk;
        };
        // Wraps the real procedure and notes the flag of each call, so the number and order of the
        // calls can be checked as well as the outcome.
        const auto call = [&](const mrl::db::Params &p) {
            sent << p.value("stnd_uchet").toString();
            return mrl::db::callProcedure(db(), "I_CORR_HEAD", p);
        };
        EXPECT_EQ(tvrx::SaveDocHeader(call, accountedBill(), c.askFirst, c.overCreditDenied, prompts), c.outcome);
        EXPECT_EQ(sent.join(' '), c.sent);
        EXPECT_EQ(offeredOk, !c.overCreditDenied);
        const bool saved = c.outcome == TCorrHeadOutcome::Saved;
        // When the save does not go through, the first call must have left no trace: the bill is
        // still unaccounted and the stock is still 100. After a save of 90, 10 remain free.
        EXPECT_EQ(held(), saved ? QString("1 %1").arg(100 - c.quantity) : QString("0 100"));
        if (QString(c.question).startsWith("Превышение свободного")) {
            EXPECT_EQ(questions.value(0), c.question);
        }
    }
    // The credit text: the excess and the currency word joined as the question reads.
    db().exec("DELETE FROM SCL_MOVE");
    db().exec("DELETE FROM SCL_NAKL");
    db().exec("UPDATE SCL_ARTC SET REZ_KOLCH = 100");
    // The bill of 90 comes to 900, so a credit of 800 is exceeded by exactly 100, the amount
    // expected in the text.
    db().exec("UPDATE _PARTNER SET KREDIT = 800");
    insertBill(90);
    QString question;
    tvrx::TCorrHeadPrompts prompts;
    prompts.credit = [&](const QString &m, bool) {
        question = m;
        return false;
    };
    tvrx::SaveDocHeader([&](const mrl::db::Params &p) { return mrl::db::callProcedure(db(), "I_CORR_HEAD", p); },
                        accountedBill(), true, false, prompts);
    EXPECT_EQ(question, "Превышение кредита на 100,00руб. Продолжить?");
}

TEST_P(HeaderCorrectionTest, AServerThatKeepsWarningIsCalledTwiceAtMost)
{
    QStringList sent;
    // Stands in for the server and gives the credit warning on every call, whatever flag it
    // receives.
    const auto call = [&](const mrl::db::Params &p) {
        sent << p.value("stnd_uchet").toString();
        mrl::db::ProcResult r;
        mrl::db::ResultTable t;
        t.fields = {"ANSWER_TEXT", "ANSWER_CODE"};
        t.rows.push_back({"5,00", 3});
        r.resultSets.push_back(t);
        return r;
    };
    tvrx::TCorrHeadPrompts prompts;
    prompts.credit = [](const QString &, bool) { return true; };
    // The second call already carries the confirmation, so its warning is not asked about again.
    // Without that limit, a server answering like this would keep the client in a loop.
    EXPECT_EQ(tvrx::SaveDocHeader(call, accountedBill(), true, false, prompts), TCorrHeadOutcome::Saved);
    EXPECT_EQ(sent.join(' '), "3 1");
    // A gone document is told, not taken as saved.
    const auto gone = [](const mrl::db::Params &) {
        mrl::db::ProcResult r;
        // A nonzero return value with no result set must end in an exception. Treated as an empty
        // answer, it would look like a successful save.
        r.returnValue = 7;
        return r;
    };
    EXPECT_THROW(tvrx::SaveDocHeader(gone, accountedBill(), false, false, prompts), mrl::Error);
}

TEST_P(HeaderCorrectionTest, DepartmentDatesInPackingModeTakeTheServersTime)
{
    for (const bool packing : {true, false}) {
        SCOPED_TRACE(packing ? "packing" : "no packing");
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        insertBill(10);
        tvrx::TDopFarmCorrection f;
        f.docId = 1;
        f.packing = packing;
        // The texts the dialog opened with, in the order of the three dates below. Comparing the
        // typed values with them tells which dates were changed.
        f.shown = {"16.03.2026 11:00:00", "16.03.2026 11:00:00", ""};
        f.info.OTDELDATE = "20.03.2026";
        // Same text as shown, so this date counts as unchanged and comes back as "-".
        f.info.VOZVRDATE = "16.03.2026 11:00:00";
        f.info.SCLADDATE = "__.__.____"; // typed over and left without a date
        f.info.TOWN_OTPR = "Тула";
        // The typed day with the time of day the server had during the call.
        const QTime before = QTime::currentTime().addSecs(-1);
        const tvrx::TDopFarmRow row = tvrx::CorrectDopFarm(db(), f);
        const QTime after = QTime::currentTime().addSecs(1);
        const QStringList cells(row.begin(), row.end());
        ASSERT_EQ(cells.size(), 3);
        // "-" stands for the untouched second date, and the empty cell after it for the third,
        // which was left without a date.
        EXPECT_EQ(cells.mid(1).join('|'), "-|");
        if (packing) {
            const QDateTime at = QDateTime::fromString(cells[0], "dd.MM.yyyy HH:mm:ss");
            EXPECT_EQ(at.date(), QDate(2026, 3, 20)) << cells[0].toStdString();
            // The returned text has whole seconds only, so the lower bound loses its milliseconds
            // too. Otherwise a server time of 10:15:06.9, returned as 10:15:06, would fall below a
            // bound of 10:15:06.4.
            EXPECT_TRUE(at.time() >= before.addMSecs(-before.msec()) && at.time() <= after) << cells[0].toStdString();
        } else {
            // Without packing the day comes back just as it was typed, with no time added.
            EXPECT_EQ(cells[0], "20.03.2026");
        }
        EXPECT_EQ(rowsOf("SELECT TOWN_OTPR FROM SCL_NAKL"), "Тула");
        // The unfilled date mask must end as NULL in the table and not fail as an invalid date.
        EXPECT_TRUE(db().scalar("SELECT SCLADDATE FROM SCL_NAKL").isNull());
    }
    tvrx::TDopFarmCorrection gone;
    // No bill has this number; the correction must throw and not report an update that touched no
    // row.
    gone.docId = 99;
    EXPECT_THROW(tvrx::CorrectDopFarm(db(), gone), mrl::Error);
}

TEST_P(HeaderCorrectionTest, TheDocumentsCrmLinkIsWrittenDeletedOrLeftWithTheHeader)
{
    insertBill(10);
    // A link row carries the document's creation date and family name. insertBill() sets neither,
    // so they are filled in here before links are tested.
    db().exec("UPDATE SCL_NAKL SET CREATEDATE = :c, FAMILY = 'tester'", {{"c", QDateTime(QDate(2026, 3, 15), QTime(9, 30))}});
    const auto save = [&](const tvrx::TPendingCrmLink &link) {
        tvrx::TCorrHeadValues v = accountedBill();
        // Kept unaccounted so that repeated saves of the same bill neither reserve stock nor raise
        // credit questions.
        v.accounted = false;
        v.crmLink = link;
        return tvrx::SaveDocHeader([&](const mrl::db::Params &p) { return mrl::db::callProcedure(db(), "I_CORR_HEAD", p); },
                                   v, false, false, {});
    };
    // Without the link table the header is saved and nothing else happens.
    db().exec("DROP TABLE CRM_DOGOVOR_SCLDOC");
    // The link is marked as changed, so there is something to write, and the missing table must
    // still not stop the header from being saved.
    EXPECT_EQ(save({"12", "", "", "", true, false}), TCorrHeadOutcome::Saved);
    EXPECT_EQ(rowsOf("SELECT CHERZ_KOGO FROM SCL_NAKL"), "Петров");

    // The table dropped above is created again by hand, because the cases below store and read
    // links.
    db().exec("CREATE TABLE CRM_DOGOVOR_SCLDOC (DS_ID int, DS_TYPE int, DS_CREATEDATE timestamp, DS_FAMILY varchar(20),"
              " DS_DG_NUMBER int, DS_DG_DOPNUMBER varchar(10), DS_ST_ID varchar(20))");
    // Stage 7 is number 2 of contract 12 Б, matching the "2" and "7" in the first case's link.
    db().exec("INSERT INTO CRM_STAGE (ST_ID, ST_DG_ID, ST_NUMBER) VALUES (7, :dg, 2)",
              {{"dg", srv::AddCrmContract(db(), {"", 12, "Б", QDate(2026, 1, 10)})}});
    const struct {
        const char *name;
        tvrx::TPendingCrmLink link;
        // "1 5 old" is the earlier link left alone, "1  " a row with both numbers empty, and an
        // empty text no row at all.
        const char *stored; // DS_TYPE, DS_DG_NUMBER, DS_DG_DOPNUMBER afterwards; "" none
    } cases[] = {
        {"a contract", {"12", "Б", "2", "7", false, false}, "1 12 Б"},
        {"attached without numbers", {"", "", "", "", true, false}, "1  "},
        {"detached", {"", "", "", "", false, true}, ""},
        {"no flags, no contract", {"", "", "", "", false, false}, "1 5 old"},
        {"detached, then another contract", {"13", "", "", "", true, true}, "1 13 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM CRM_DOGOVOR_SCLDOC");
        // Every case starts with a link to contract 5, so leaving, replacing and deleting give
        // different results. As the whole table is read back, a new link added beside the old one
        // would show as a second row.
        db().exec("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_CREATEDATE, DS_FAMILY, DS_DG_NUMBER, DS_DG_DOPNUMBER)"
                  " SELECT 1, CREATEDATE, FAMILY, 5, 'old' FROM SCL_NAKL");
        EXPECT_EQ(save(c.link), TCorrHeadOutcome::Saved);
        EXPECT_EQ(rowsOf("SELECT DS_TYPE, DS_DG_NUMBER, DS_DG_DOPNUMBER FROM CRM_DOGOVOR_SCLDOC"), QString(c.stored));
    }
}

MAREL_DB_ENGINES(HeaderCorrectionTest);

} // namespace

// The checks after OK: kind x rights x state -> saved, the question of a
// change of "Через кого" alone, or the exact refusal, in their order.
namespace {

struct CorrHeadCheckCase {
    const char *name;
    const char *kind;
    const char *state; // letters: p paid, a accounted, s shipment date, m special mode, r restricted, c closed period
    // Only the rights listed here are refused; every other right is granted.
    QStringList denied;
    // Typed over what the dialog opened with ("Иванов", "И", "K1", "ОПТ", "41"); nullptr keeps it.
    const char *throughWhom, *info, *contract, *operation, *account;
    // The flag after OK, while the letter a gives the flag before it. A bill without a but with
    // true here is one being made accounted; an accounted document that stays so needs both.
    bool typedAccounted;
    bool confirmOperKind;
    const char *verdict; // "" saved, "?" asked about "Через кого", "period", "declined", or the refusal
};

// Builds the check from a table row, runs it and folds the verdict into one text. Operation
// questions are added to asked, so the caller can see whether one was put and in what words.
QString corrHeadVerdict(const CorrHeadCheckCase &c, QStringList *asked)
{
    const QString state = QString::fromLatin1(c.state);
    tvrx::TCorrHeadCheck check;
    check.kind = QString::fromUtf8(c.kind);
    check.paid = state.contains('p');
    check.accounted = state.contains('a');
    check.shipmentDate = state.contains('s');
    check.specialMode = state.contains('m');
    check.restricted = state.contains('r');
    check.periodClosed = state.contains('c');
    check.loaded.bill = check.kind == "С";
    check.loaded.accounted = check.accounted;
    check.loaded.throughWhom = "Иванов";
    check.loaded.info = "И";
    check.loaded.contract = "K1";
    check.loaded.operation = "ОПТ";
    check.loaded.account = "41";
    // Copied only after all loaded fields are set, so that nothing differs except what a case
    // types over. A field filled in later would look like a change by the user.
    check.typed = check.loaded;
    const auto over = [](QString &field, const char *typed) {
        // nullptr keeps the loaded text, while an empty string replaces it. That is how a case
        // clears a field.
        if (typed)
            field = QString::fromUtf8(typed);
    };
    over(check.typed.throughWhom, c.throughWhom);
    over(check.typed.info, c.info);
    over(check.typed.contract, c.contract);
    over(check.typed.operation, c.operation);
    over(check.typed.account, c.account);
    check.typed.accounted = c.typedAccounted;
    // The check asks for rights by name, so a misspelt name in a case's list would count as
    // granted and refuse nothing.
    check.allowed = [&](const QString &right) { return !c.denied.contains(right); };
    check.confirmOperKind = [&](const QString &from, const QString &to) {
        *asked << from + ">" + to;
        return c.confirmOperKind;
    };
    const tvrx::TCorrHeadVerdict v = tvrx::CheckCorrHead(check);
    switch (v.stop) {
    case tvrx::TCorrHeadStop::PeriodClosed:
        return "period";
    case tvrx::TCorrHeadStop::Declined:
        return "declined";
    case tvrx::TCorrHeadStop::Refused:
        return v.message;
    case tvrx::TCorrHeadStop::None:
        break;
    }
    // "?" appears where changing only "Через кого" lets the save past a check that would otherwise
    // stop it. With no such obstacle the same change is a plain save, as in "special mode, nothing
    // refused".
    return v.throughWhomOnly ? "?" : "";
}

TEST(HeaderCorrectionChecks, KindRightsAndStateGiveTheRefusalOrTheSave)
{
    const char *const no = nullptr;
    const char *const denied = "Коррекция запрещена";
    // The restricted state lifts the closed period, the header right and the accounted check, but
    // not the kind's own right. Changing only "Через кого" in special mode passes the period and
    // the header right, but not the paid or accounted checks. A field holding just a blank counts
    // as empty, as the contract " " shows.
    const CorrHeadCheckCase cases[] = {
        {"plain invoice", "Р", "", {}, no, no, no, no, no, false, true, ""},
        // The closed period, unless only "Через кого" changes under the special mode.
        {"closed period", "Р", "c", {}, no, no, no, no, no, false, true, "period"},
        {"closed period, not special", "Р", "c", {}, "Петров", no, no, no, no, false, true, "period"},
        {"closed period, through-whom only", "Р", "cm", {}, "Петров", no, no, no, no, false, true, "?"},
        {"closed period before the kind's right", "Р", "c", {"CORR_RHNAKL"}, no, no, no, no, no, false, true, "period"},
        {"closed period, restricted", "Р", "cr", {}, no, no, no, no, no, false, true, ""},
        // The kind's own right, for every kind and with no exemption.
        {"outgoing right", "Р", "", {"CORR_RHNAKL"}, no, no, no, no, no, false, true, denied},
        {"incoming right", "П", "", {"CORR_PRNAKL"}, no, no, no, no, no, false, true, denied},
        {"bill right", "С", "", {"CORR_SCHET"}, no, no, no, no, no, false, true, denied},
        {"assembly right", "Б", "", {"CORR_SBORKA"}, no, no, no, no, no, false, true, denied},
        {"another kind's right", "П", "", {"CORR_RHNAKL"}, no, no, no, no, no, false, true, ""},
        {"kind right, through-whom only", "Р", "m", {"CORR_RHNAKL"}, "Петров", no, no, no, no, false, true, denied},
        {"kind right, restricted", "Р", "r", {"CORR_RHNAKL"}, no, no, no, no, no, false, true, denied},
        // Paid documents.
        {"paid", "Р", "p", {"CorrOplDoc"}, no, no, no, no, no, false, true, denied},
        {"paid, through-whom only", "Р", "pm", {"CorrOplDoc"}, "Петров", no, no, no, no, false, true, denied},
        {"unpaid", "Р", "", {"CorrOplDoc"}, no, no, no, no, no, false, true, ""},
        // An accounted bill with its information.
        {"accounted bill info", "С", "a", {"CorrSchInf"}, no, no, no, no, no, true, true, denied},
        {"accounted bill no info", "С", "a", {"CorrSchInf"}, no, "", no, no, no, true, true, ""},
        {"accounted bill info, through-whom", "С", "am", {"CorrSchInf"}, "Петров", no, no, no, no, true, true, "?"},
        // A bill not accounted with its information, under the special mode.
        {"unaccounted bill info, special", "С", "m", {}, no, no, no, no, no, false, true, denied},
        {"unaccounted bill info", "С", "", {}, no, no, no, no, no, false, true, ""},
        {"unaccounted bill no info, special", "С", "m", {}, no, "", no, no, no, false, true, ""},
        {"unaccounted bill info, through-whom", "С", "m", {}, "Петров", no, no, no, no, false, true, "?"},
        {"unaccounted bill, emptied through-whom", "С", "m", {}, "", no, no, no, no, false, true, "?"},
        {"accounted bill info, special", "С", "am", {}, no, no, no, no, no, true, true, ""},
        // The header right.
        {"header right", "П", "", {"CorrHeadNkl"}, no, no, no, no, no, false, true, denied},
        {"header right, restricted", "П", "r", {"CorrHeadNkl"}, no, no, no, no, no, false, true, ""},
        {"header right, through-whom only", "П", "m", {"CorrHeadNkl"}, "Петров", no, no, no, no, false, true, "?"},
        {"special mode, nothing refused", "П", "m", {}, "Петров", no, no, no, no, false, true, ""},
        // Accounted documents.
        {"accounted", "Р", "a", {"CorrUchDoc"}, no, no, no, no, no, true, true, "Документ учитываемый. Операция запрещена"},
        {"accounted, through-whom only", "Р", "am", {"CorrUchDoc"}, "Петров", no, no, no, no, true, true,
         "Документ учитываемый. Операция запрещена"},
        {"accounted, restricted", "Р", "ar", {"CorrUchDoc"}, no, no, no, no, no, true, true, ""},
        {"not accounted", "Р", "", {"CorrUchDoc"}, no, no, no, no, no, false, true, ""},
        // Required fields.
        {"bill made accounted, no shipment date", "С", "", {"IdNoDateOtd"}, no, no, no, no, no, true, true,
         "Не указана контрольная дата отгрузки"},
        {"bill made accounted, shipment date", "С", "s", {"IdNoDateOtd"}, no, no, no, no, no, true, true, ""},
        {"bill left unaccounted", "С", "", {"IdNoDateOtd"}, no, no, no, no, no, false, true, ""},
        {"invoice, no shipment date", "Р", "", {"IdNoDateOtd"}, no, no, no, no, no, true, true, ""},
        {"no contract", "Р", "", {"IdNoContr"}, no, no, " ", no, no, false, true, "Не указан контракт"},
        {"no contract allowed", "Р", "", {}, no, no, "", no, no, false, true, ""},
        {"no operation, special", "Р", "m", {}, no, no, no, "", no, false, true, "Не указан тип операции"},
        {"no operation", "Р", "", {"IdNoVidOp"}, no, no, no, "", no, false, true, "Не указан тип операции"},
        {"no operation allowed", "Р", "", {}, no, no, no, "", no, false, true, ""},
        // The operation kind leaving the kinds with accounting prices.
        {"operation changed, confirmed", "Р", "", {}, no, no, no, "РОЗН", no, false, true, ""},
        {"operation changed, declined", "Р", "", {}, no, no, no, "РОЗН", no, false, false, "declined"},
        {"declined before the information", "Р", "", {"IdNoInfo"}, no, "", no, "РОЗН", no, false, false, "declined"},
        {"information", "Р", "", {"IdNoInfo"}, no, "", no, no, no, false, true, "Не указана доп.информация"},
        {"information of an incoming invoice", "П", "", {"IdNoInfoRS"}, no, "", no, no, no, false, true, ""},
        {"information of an assembly", "Б", "", {"IdNoInfoRS"}, no, "", no, no, no, false, true, ""},
        {"information of an outgoing invoice", "Р", "", {"IdNoInfoRS"}, no, " ", no, no, no, false, true,
         "Не указана доп.информация"},
        {"incoming invoice, no account", "П", "", {"IdNoBuhSch"}, no, no, no, no, "", false, true, "Не указан Бух.счет"},
        {"outgoing invoice, no account", "Р", "", {"IdNoBuhSch"}, no, no, no, no, "", false, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        EXPECT_EQ(corrHeadVerdict(c, &asked), QString::fromUtf8(c.verdict));
        // The question comes only for a changed kind and only in its turn.
        const bool operationChanged = c.operation && QString::fromUtf8(c.operation) != "ОПТ";
        const QString verdict = QString::fromUtf8(c.verdict);
        // For a changed operation that ends in a refusal neither branch applies, so the list of
        // questions is left unchecked there.
        if (operationChanged && (verdict.isEmpty() || verdict == "declined")) {
            EXPECT_EQ(asked, QStringList{"ОПТ>" + QString::fromUtf8(c.operation)});
        } else if (!operationChanged) {
            EXPECT_TRUE(asked.isEmpty());
        }
    }
}

} // namespace

namespace {

TEST(PendingCrmLink, ForcedAndArchiveCopiesWriteEvenWithoutANumber)
{
    using tvrx::TCrmLinkAction;
    const struct {
        const char *name;
        tvrx::TPendingCrmLink link;
        // Without force, a contract number or additional number that is not blank is enough to
        // write. With force the flags decide: number 12 without flags is left alone, unless the
        // document is an archive copy, and a removed link is deleted although its number is still
        // filled in.
        bool force, archiveCopy;
        TCrmLinkAction action;
    } cases[] = {
        {"numbered", {"12", "", "", "", false, false}, false, false, TCrmLinkAction::Write},
        {"additional number only", {"", "Б", "", "", false, false}, false, false, TCrmLinkAction::Write},
        {"forced, numbered, no flags", {"12", "", "", "", false, false}, true, false, TCrmLinkAction::Leave},
        {"forced archive copy", {"12", "", "", "", false, false}, true, true, TCrmLinkAction::Write},
        {"forced, detached", {"12", "", "", "", false, true}, true, false, TCrmLinkAction::Delete},
        {"archive copy not forced", {"", "", "", "", false, false}, false, true, TCrmLinkAction::Leave},
        {"blank numbers", {" ", "", "", "", false, false}, false, false, TCrmLinkAction::Leave},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tvrx::PendingCrmLinkAction(c.link, c.force, c.archiveCopy), c.action);
    }
    tvrx::TPendingCrmLink link{"12", "", "", "", true, true};
    // Only the two flags are reset and the number stays. By the first case above, an unforced save
    // would therefore still write the link, while a forced one would leave it.
    tvrx::ClearPendingCrmLinkFlags(link);
    EXPECT_FALSE(link.changed || link.removed);
    EXPECT_EQ(link.number, "12");
}

} // namespace

namespace {

TEST(HeaderCorrectionChecks, TheDialogOffersWhatTheRightsAndTheDocumentAllow)
{
    const struct {
        const char *name;
        const char *kind;
        bool accounted;
        // A ground of one blank counts as none, so the invoice with " " may still be edited
        // although Sch2NaklOsn is denied. With "Счет 5" it may not, and a bill with the same
        // ground is not affected.
        const char *ground, *order;
        bool specialMode;
        QStringList denied;
        // The first mark is plus only for bills and depends on the present state: without
        // ChngUchNo an unaccounted bill loses the choice and an accounted one keeps it, and with
        // ChngNoUch it is the accounted bill that loses it. The contract is closed only for a bill
        // with an order in special mode.
        const char *offer; // "Документ", "Основание", "Контракт": + offered, - not
    } cases[] = {
        {"unaccounted bill", "С", false, "", "", false, {}, "+++"},
        {"invoice", "Р", false, "", "", false, {}, "-++"},
        {"bill without CreNUSch", "С", false, "", "", false, {"CreNUSch"}, "-++"},
        {"accounted bill without ChngNoUch", "С", true, "", "", false, {"ChngNoUch"}, "-++"},
        {"accounted bill without ChngUchNo", "С", true, "", "", false, {"ChngUchNo"}, "+++"},
        {"unaccounted bill without ChngUchNo", "С", false, "", "", false, {"ChngUchNo"}, "-++"},
        {"unaccounted bill, prices of unaccounted only denied", "С", false, "", "", false, {"CorrPriceOnlyNUSch"}, "-++"},
        {"unaccounted bill, both price rights denied", "С", false, "", "", false, {"CorrPriceOnlyNUSch", "CorrPriceNkl"},
         "+++"},
        {"accounted bill, prices of unaccounted only denied", "С", true, "", "", false, {"CorrPriceOnlyNUSch"}, "+++"},
        {"invoice's ground from its bill", "Р", false, "Счет 5", "", false, {"Sch2NaklOsn"}, "--+"},
        {"invoice without a ground", "Р", false, " ", "", false, {"Sch2NaklOsn"}, "-++"},
        {"bill's ground", "С", false, "Счет 5", "", false, {"Sch2NaklOsn"}, "+++"},
        {"ordered bill, special mode", "С", false, "", "З-1", true, {}, "++-"},
        {"ordered bill", "С", false, "", "З-1", false, {}, "+++"},
        {"ordered invoice, special mode", "Р", false, "", "З-1", true, {}, "-++"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A right counts as granted unless the case lists it. This matters for the price rights:
        // denying CorrPriceOnlyNUSch alone takes the choice from an unaccounted bill, but denying
        // CorrPriceNkl as well gives it back.
        const tvrx::TCorrHeadOffer o = tvrx::CorrHeadOffer({c.kind, c.accounted, c.ground, c.order}, c.specialMode,
                                                           [&](const QString &r) { return !c.denied.contains(r); });
        const auto mark = [](bool offered) { return offered ? QChar('+') : QChar('-'); };
        // The three marks are compared as one text, so a failure shows the whole offer at once.
        EXPECT_EQ(QString() + mark(o.accountedChoice) + mark(o.groundEditable) + mark(o.contractEditable), c.offer);
    }
}

} // namespace
