// Credit control: the page's total against the credit left at its edges,
// bills under control by their modes, the credit depth, the All button and
// the right to exceed; the bills and unpaid invoices read from the company
// database.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/CreditControl.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/SaveChecks.h"
#include "tvrx_cs/documents/model/SaveMenu.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The row's text gives two mode numbers, and CredInSchOn and UchSchInCredOn then decide from a
// mode and a flag. With special set, both modes come out as 1 whatever the text says.
TEST(CreditSettingsTest, RowTextAsModes)
{
    const struct {
        const char *text;
        bool special;
        // The two expected modes, each 0, 1 or 2; 0 stands for unset.
        int credInSch, uchSchInCred;
    } cases[] = {
        {"", false, 0, 0},
        {"CredInSch=1", false, 1, 0},
        {"CredInSch=2\r\nUchSchInCred=1", false, 2, 1},
        {"UchSchInCred=2", false, 0, 2},
        // A row in a wrong form reads as unset.
        {"CredInSch=12", false, 0, 0},
        {"CredInSch=x UchSchInCred=", false, 0, 0},
        {"XCredInSch=1", false, 0, 0},
        {"whatever", true, 1, 1},
    };
    for (const auto &c : cases) {
        const TCreditSettings s = ParseCreditSettings(QString::fromUtf8(c.text), c.special);
        // These cases have no title, so the row's text names the failing one.
        EXPECT_EQ(s.CredInSch, c.credInSch) << c.text;
        EXPECT_EQ(s.UchSchInCred, c.uchSchInCred) << c.text;
    }
    // Mode 1 follows the flag: off for false, on for true. Mode 2 is on even for false, and mode 0
    // stays off even for true.
    EXPECT_FALSE(CredInSchOn({1, 0}, false));
    EXPECT_TRUE(CredInSchOn({1, 0}, true));
    EXPECT_TRUE(CredInSchOn({2, 0}, false));
    EXPECT_FALSE(UchSchInCredOn({0, 0}, true));
}

// Ties a line engine and a TCreditControl to the same entry. The services are lambdas that read
// the fixture's members when called, so a test can change debt or denied after the control is
// built and the next check sees the new value.
class CreditControlTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself before it uses the database.
        if (IsSkipped())
            return;
        engine = std::make_unique<TDocLineEngine>(entry, db());
        // The engine and the credit services ask the same denied list, so a test refuses a right
        // in one place.
        engine->setDenied([this](const QString &code) { return denied.contains(code); });
        engine->lines.hooks.specials = [](const QString &) { return QString(); };
        engine->pricing.specials = engine->lines.hooks.specials;
        // A null pointer is handed over as the source of reservations, and no special rows are
        // given, so a line's price comes from the goods alone.
        engine->stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
        engine->Bind();
        adder = &engine->lines;
        // The price of 100 is what total() relies on: its quantity times 100 is the page total.
        addGoods("A1", "Чай", 100, 50, 50);
    }
    // The row is copied into its lambda because the lambda outlives this parameter. The other
    // services capture the fixture, and bills and unpaid invoices are read from the test database.
    TCreditControl makeControl(const QString &row = QString())
    {
        TCreditServices s;
        s.creditRow = [row] { return row; };
        s.debtAt = [this](const QString &, const QDate &) { return debt; };
        s.billsSum = [this](const QString &org, bool cur, bool all) { return SumOrgBills(db(), org, cur, all); };
        // Today is fixed at 17.12.2026, the date total() also writes in the header, so the depth
        // cases do not depend on the clock.
        s.unpaidOlderThan = [this](const QString &org, int days) {
            return HasUnpaidInvoiceBefore(db(), org, days, QDate(2026, 12, 17));
        };
        // Bills and the other pages have separate rights to exceed the credit, and refusing one
        // does not refuse the other.
        s.overCreditDenied = [this](bool bill) { return denied.contains(bill ? "RshOverCredSch" : "RshOverCred"); };
        return TCreditControl(entry, *engine, s);
    }
    // A page total of Units hundred roubles (one line at 100).
    void total(int page, int units)
    {
        entry.SelectPage(page);
        entry.header(page).date = QStringLiteral("17.12.2026");
        // The same code that addDoc() stores in BRIEFORG, so the seeded bills and invoices belong
        // to the page's counterparty.
        entry.doc.values(page).OrgCode = QStringLiteral("BUYER");
        add("A1");
        // ASSERT_TRUE needs a function returning void, so total() hands nothing back and the
        // callers know the sum from Units: 5 gives 500 roubles.
        ASSERT_TRUE(engine->TypeQuantity(QString::number(units)));
        engine->RecalcTotals(page);
    }
    // Stores only the document's header; a test that needs its lines adds them itself. Paid goes
    // to OPLATA_SCH, accounted to STND_UCHET, and the currency sum is a hundredth of the rouble
    // one. The type letters are Cyrillic, hence fromUtf8.
    void addDoc(int id, const char *kind, const QDate &date, bool paid, bool accounted, double sum)
    {
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR, OPLATA_SCH,"
                                 " BRIEFORG, ORGANIZNKL, STND_UCHET, NOT_NAL, VALUTROUBL, CHAST_OPLT, VOZVRAT_PR,"
                                 " OTMETKA, ROW_VERSION, SUM_POR, SUM_VALUT) VALUES (:id, :type, :sclad, :d, :paid,"
                                 " 'BUYER', 'Покупатель', :acc, :no, :no, :no, :no, :no, 0, :sum, :val)"),
                  {{"id", id}, {"type", QString::fromUtf8(kind)}, {"sclad", w}, {"d", date}, {"paid", paid},
                   {"acc", accounted}, {"no", false}, {"sum", sum}, {"val", sum / 100}});
    }

    // Built in SetUp and not as a plain member, because it takes the database, which the base
    // SetUp has to prepare first.
    std::unique_ptr<TDocLineEngine> engine;
    // What the counterparty owes, first in roubles and then in currency.
    TOrgDebt debt;
};

// The credit left is kredit less debt, and only a total above it exceeds. 800 - 300 leaves 500,
// which 500 just fits; 800 - 301 leaves 499, so the excess is 1,00.
TEST_P(CreditControlTest, TotalAgainstTheCreditLeft)
{
    total(PageOutgoing, 5); // 500 roubles
    const struct {
        const char *what;
        double kredit, debt;
        bool limit, overDenied;
        int answer;
        // The excess and CreditSet are separate results: after All the total is still too large,
        // but CreditSet is off.
        bool exceeded, creditSetAfter;
        const char *message;
    } cases[] = {
        {"no limit: no test", 0, 0, false, false, AnswerOk, false, false, nullptr},
        {"exactly the total left", 800, 300, true, false, AnswerOk, false, true, nullptr},
        {"one rouble short", 800, 301, true, false, AnswerOk, true, true, "Превышение кредита на 1,00 руб.!"},
        {"All switches the test off", 800, 400, true, false, AnswerAll, true, false, "Превышение кредита на 100,00 руб.!"},
        {"without the right only OK", 100, 0, true, true, AnswerOk, true, true, "Превышение кредита на 400,00 руб.!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        denied.clear();
        if (c.overDenied)
            denied << "RshOverCred";
        TCreditControl credit = makeControl();
        // Set after makeControl() but before the choice, which is when the debt is asked for.
        debt = {c.debt, 0};
        answers = {c.answer};
        asked.clear();
        // Choosing the counterparty already runs a check and puts its question, so the answer must
        // be scripted before this call.
        credit.CounterpartyChosen(c.limit, c.kredit, QString());
        EXPECT_EQ(entry.doc.values(PageOutgoing).CreditSet, c.creditSetAfter);
        if (c.message)
            EXPECT_EQ(asked.join(" / ").toStdString(), c.message);
        else
            EXPECT_TRUE(asked.isEmpty()) << asked.join(" / ").toStdString();
        answers = {AnswerOk};
        asked.clear();
        // After All (or without a limit) the next check is silent.
        EXPECT_EQ(credit.CheckCredit(), c.exceeded && c.creditSetAfter);
        EXPECT_EQ(asked.isEmpty(), !(c.exceeded && c.creditSetAfter));
    }
}

// A bill is tested only if its modes put it under control. The counterparty's stored bills may
// then lower the credit left, and its unpaid invoices are compared with the depth, the number
// after "гк-".
TEST_P(CreditControlTest, BillsByTheirModesAndTheDepth)
{
    addDoc(1, "С", QDate(2026, 12, 1), false, true, 150);  // an accounted bill
    addDoc(2, "С", QDate(2026, 12, 2), false, false, 70);  // a non-accounted one
    // From 7 to 17 December is ten days. The older invoice below is paid, so it must not count
    // however long ago it was.
    addDoc(3, "Р", QDate(2026, 12, 7), false, true, 10);   // unpaid ten days
    addDoc(4, "Р", QDate(2026, 11, 1), true, true, 10);    // paid long ago
    // The last argument chooses between accounted bills only, 150, and all of them, 150 + 70 =
    // 220. A counterparty without bills gives 0.
    EXPECT_DOUBLE_EQ(SumOrgBills(db(), "BUYER", false, false), 150);
    EXPECT_DOUBLE_EQ(SumOrgBills(db(), "BUYER", false, true), 220);
    EXPECT_DOUBLE_EQ(SumOrgBills(db(), "NOBODY", false, true), 0);
    // Ten days unpaid is past a depth of ten, not of eleven.
    EXPECT_TRUE(HasUnpaidInvoiceBefore(db(), "BUYER", 10, QDate(2026, 12, 17)));
    EXPECT_FALSE(HasUnpaidInvoiceBefore(db(), "BUYER", 11, QDate(2026, 12, 17)));

    const struct {
        const char *what;
        const char *row;
        bool billAccounted;
        const char *primech;
        double kredit;
        bool controlled;
        QStringList messages;
        bool kept = true; // the state taken at the choice
    } cases[] = {
        // A non-accounted bill with CredInSch 1 is not tested, but keeps its state.
        {"CredInSch=1, not accounted", "CredInSch=1", false, "гк-5", 100, false, {}},
        {"no bills under control", "", true, "гк-5", 100, false, {}, false},
        // With CredInSch 2 it is; its own total counts as 0, the depth warns.
        {"CredInSch=2, not accounted", "CredInSch=2", false, "гк-5", 100, true, {"Превышение глубины кредита!"}},
        {"depth not reached", "CredInSch=2", false, "гк-12", 100, true, {}},
        {"no depth", "CredInSch=2", false, "", 100, true, {}},
        // Accounted bills of the counterparty reduce the credit left: 400 - 150 < 300.
        {"bills reduce the credit", "CredInSch=1 UchSchInCred=1", true, "", 400, true,
         {"Превышение кредита на 50,00 руб.!"}},
        {"all bills reduce it", "CredInSch=1 UchSchInCred=2", true, "", 520, true, {}},
    };
    // In the last case all bills count: 520 - 220 leaves exactly 300, which equals this total, so
    // nothing is said.
    total(PageBill, 3); // 300 roubles
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.header(PageBill).accounted = c.billAccounted;
        // Cleared before each case, so that a true value afterwards comes from this choice and not
        // from the case before.
        entry.doc.values(PageBill).CreditSet = false;
        TCreditControl credit = makeControl(QString::fromUtf8(c.row));
        EXPECT_EQ(credit.PageControlled(PageBill), c.controlled);
        // No debt, so whatever lowers the credit here comes from the bills.
        debt = {0, 0};
        asked.clear();
        credit.CounterpartyChosen(true, c.kredit, QString::fromUtf8(c.primech));
        // Joining the messages compares their number and order as well as their text.
        EXPECT_EQ(asked.join(" / ").toStdString(), c.messages.join(" / ").toStdString());
        EXPECT_EQ(entry.doc.values(PageBill).CreditSet, c.kept);
    }
    // Depth 0: an unpaid invoice saved this morning is already past it.
    addDoc(5, "Р", QDate(2026, 12, 17), false, true, 10);
    db().exec("DELETE FROM SCL_NAKL WHERE UNICUM_NUM = 3");
    // The time of day matters: 10:15 is later than the midnight that starts the 17th, yet depth 0
    // must count the whole day. Invoice 3 is deleted and invoice 4 is paid, so only this row can
    // give the answer.
    db().exec("UPDATE SCL_NAKL SET DATE_P_POR = :d WHERE UNICUM_NUM = 5", {{"d", QDateTime(QDate(2026, 12, 17), QTime(10, 15))}});
    EXPECT_TRUE(HasUnpaidInvoiceBefore(db(), "BUYER", 0, QDate(2026, 12, 17)));
    EXPECT_FALSE(HasUnpaidInvoiceBefore(db(), "BUYER", 1, QDate(2026, 12, 17)));
}

TEST_P(CreditControlTest, CurrencyCreditAndTheLoadedDocument)
{
    // Written before the control is made, which already has CreditInCurrency on when it is first
    // asked.
    entry.settings.setWindowValue("CredVal", true);
    total(PageOutgoing, 2); // 200 roubles, 0 in currency (the goods have no currency price)
    TCreditControl credit = makeControl();
    EXPECT_TRUE(credit.CreditInCurrency);
    // Only the currency part counts in this mode: 50 - 30 leaves 20, while the rouble part would
    // give -950.
    debt = {1000, 30};
    asked.clear();
    credit.CounterpartyChosen(true, 50, QStringLiteral("гк-7"));
    EXPECT_DOUBLE_EQ(double(entry.doc.values(PageOutgoing).CreditLeft), 20);
    EXPECT_EQ(entry.doc.values(PageOutgoing).GkNumber, 7);
    // A total of 0 in currency does not exceed 20, so the message tells what is left and not an
    // excess.
    EXPECT_EQ(asked, QStringList{"Остаток кредита составляет 20,00 !"});

    // A loaded document: the server's credit left, a null credit no limit.
    credit.LoadedDocument(PageOutgoing, 300.0, 3.0, QStringLiteral("x гк-2"));
    EXPECT_TRUE(entry.doc.values(PageOutgoing).CreditSet);
    EXPECT_DOUBLE_EQ(double(entry.doc.values(PageOutgoing).CreditLeft), 3);
    EXPECT_EQ(entry.doc.values(PageOutgoing).GkNumber, 2);
    credit.LoadedDocument(PageOutgoing, QVariant(), QVariant(), QString());
    EXPECT_FALSE(entry.doc.values(PageOutgoing).CreditSet);
    // -9999 marks a remark without a depth; 0 could not, since it is a valid depth.
    EXPECT_EQ(entry.doc.values(PageOutgoing).GkNumber, -9999);
}

TEST_P(CreditControlTest, SavePastTheCreditOnlyWithTheRight)
{
    // The total is 500 against a credit of 100, so each check that is live finds an excess of 400.
    total(PageOutgoing, 5);
    TCreditControl credit = makeControl();
    debt = {0, 0};
    answers = {AnswerAll}; // a user with the right switches the test off at the choice
    credit.CounterpartyChosen(true, 100, QString());
    // All has just switched the test off, so it is turned on again by hand; otherwise the check at
    // the save would be silent in both rounds.
    entry.doc.values(PageOutgoing).CreditSet = true;
    entry.creditCheck = [&credit](int) { return credit.CheckCredit(); };
    for (const bool rightDenied : {false, true}) {
        SCOPED_TRACE(rightDenied);
        denied.clear();
        if (rightDenied)
            denied << "RshOverCred";
        // PrepareSave asks for rights through this question, so it has to read the same denied
        // list as the credit services.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        asked.clear();
        answers.clear();
        const auto request = PrepareSave(entry, PageOutgoing, SaveTagOrdinary, {});
        // An empty request means that the save is stopped. With the right the save goes on without
        // the credit message; without it the message is shown and no request is made.
        EXPECT_EQ(request.has_value(), !rightDenied);
        EXPECT_EQ(asked.contains("Превышение кредита на 400,00 руб.!"), rightDenied) << asked.join(" / ").toStdString();
    }
}

TEST_P(CreditControlTest, TheDebtDialogChangesTheCreditOnlyOfAnEmptyInvoice)
{
    // The page has no lines yet, which is what makes the dialog editable.
    entry.SelectPage(PageOutgoing);
    entry.header(PageOutgoing).recipient = QStringLiteral("Покупатель");
    entry.doc.values(PageOutgoing).OrgCode = QStringLiteral("BUYER");
    entry.doc.values(PageOutgoing).CreditSet = true;
    entry.doc.values(PageOutgoing).CreditLeft = 100;
    TCreditServices::DebtDialog seen;
    bool refused = false;
    TCreditServices s;
    s.debtDialogDenied = [&refused] { return refused; };
    s.showOrgDebt = [&seen](TCreditServices::DebtDialog &d) {
        // Copied before the dialog changes anything, so seen holds what the page handed over,
        // while the two values below are the user's edits.
        seen = d;
        d.credit = false;
        d.creditLeft = 900;
    };
    TCreditControl credit(entry, *engine, s);
    credit.N40Click();
    EXPECT_EQ(seen.name, "Покупатель");
    EXPECT_EQ(seen.orgCode, "BUYER");
    EXPECT_TRUE(seen.editable);
    EXPECT_TRUE(seen.credit);
    EXPECT_DOUBLE_EQ(seen.creditLeft, 100);
    // The dialog's edits are written back to the page, both the switch and the amount.
    EXPECT_FALSE(entry.doc.values(PageOutgoing).CreditSet);
    EXPECT_DOUBLE_EQ(double(entry.doc.values(PageOutgoing).CreditLeft), 900);

    // With lines the dialog only shows.
    total(PageOutgoing, 1);
    entry.doc.values(PageOutgoing).CreditSet = true;
    credit.N40Click();
    EXPECT_FALSE(seen.editable);
    // The dialog cleared its credit flag again, but with lines on the page that edit is dropped.
    EXPECT_TRUE(entry.doc.values(PageOutgoing).CreditSet);
    refused = true;
    // Emptied first, because the code left from the previous click would look like an opened
    // dialog.
    seen = {};
    credit.N40Click();
    EXPECT_TRUE(seen.orgCode.isEmpty()) << "refused: nothing opens";
}

// The stored invoice owes 600 of a credit of 1000. Loaded for correction it must not count against
// itself, so 1000 is left; loaded as a pattern it is a separate debt, and 1000 - 600 leaves 400.
TEST_P(CreditControlTest, ACorrectedInvoiceIsCountedOnce)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT, PRIMECH) VALUES ('BUYER', 'Покупатель', 1000, 'гк-30')");
    addDoc(7, "Р", QDate(2026, 12, 10), false, true, 600);
    // The invoice's one line, with a sum of 600 and nothing paid (SUM_OPL is 0).
    db().exec(QStringLiteral("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM, SUM_OPL,"
                             " TYPDOCM_PR, ORG_PREDM, DATE_PREDM) VALUES (1, 7, 'A1', :w, 6, 600, 0, :r, 'BUYER', :d)"),
              {{"w", w}, {"r", QStringLiteral("Р")}, {"d", QDate(2026, 12, 10)}});
    TCreditControl credit = makeControl();
    QVariant left;
    // Set before the load, which calls it. It notes the raw figure and passes it on, so both the
    // amount and the page's state can be checked. The figure comes from the database, not from the
    // debt member.
    entry.creditLoaded = [&](int page, const QVariant &c, const QVariant &v, const QString &primech) {
        left = c;
        credit.LoadedDocument(page, c, v, primech);
    };
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {7, false, false, true}));
    EXPECT_DOUBLE_EQ(left.toDouble(), 1000) << "the invoice under correction is no debt of its own";
    EXPECT_TRUE(entry.doc.values(PageOutgoing).CreditSet);
    // The last flag is the only difference from the load above: true for a correction, false for a
    // pattern.
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {7, false, false, false}));
    EXPECT_DOUBLE_EQ(left.toDouble(), 400) << "as a pattern the stored invoice stays owed";
}

// TEST_P cases run only when their suite is instantiated; the plain TEST at the top needs no such
// line.
MAREL_DB_ENGINES(CreditControlTest);

} // namespace
