// What the save decides itself, whatever the client sends: which stock tests
// a line may skip, whether a duplicate number goes in, the mark of a
// corrected document, a correction that lost the race to another
// workstation, and the header it stores and loads back.

#include "server/documents/tests/DocumentsDb.h"

#include <QSet>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace docs_testing;

// Saves documents through a clerk whose rights and settings each case rewrites, and checks that
// the result follows the server's own rules and not the flags the client sends. SetUp creates the
// login, its role and one long-lived connection; deny() and settings() then change rows through
// the owner's connection, and the next save on the clerk's connection must obey them. Cases share
// one database, so they undo or clear what they stored before the next one runs. The later tests
// race threads and forked processes against one document or one balance, where the outcome must
// not depend on who comes first.
class SaveDecisionsTest : public DocumentsDbTest {
protected:
    // The order matters: the role needs the clerk, the SEC_GROUP row needs the role, and the
    // clerk's connection is opened last, when its login and rights are in place.
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        installLogins();
        clerk = addLogin(QStringLiteral("clerk"), password);
        // The name addRole returns is what goes into SEC_GROUP, not the literal passed in. The id
        // read back is the one deny() ties its rows to, so a mismatch here would leave every
        // denial without effect.
        const QString role = addRole(QStringLiteral("clerks"), {clerk});
        db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
        group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
        // A1 and A2 are stock-tested goods; A3 is not.
        db().exec("UPDATE SCL_ARTC SET CHECK_SAVE = :y WHERE COD_ARTIC <> 'A3'", {{"y", true}});
        clerkDb = connectAs(clerk, password);
    }

    // The clerk's role is denied exactly Functions.
    void deny(const QStringList &functions)
    {
        // Each call replaces the whole set, so denials never pile up from case to case and
        // deny({}) gives all the functions back. A row in SEC_ITEMS is a refusal, not a grant.
        db().exec("DELETE FROM SEC_ITEMS WHERE ptrGROUP = :g", {{"g", group}});
        for (const QString &f : functions) {
            // The function's own row in SECURITY stays after the denial is removed, so it is
            // inserted only when absent; a second denial of the same function finds it there.
            if (!db().scalar("SELECT 1 FROM SECURITY WHERE COD_ID = :c", {{"c", f}}).isValid())
                db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES (:c, '', :c, 1)", {{"c", f}});
            db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)", {{"c", f}, {"g", group}});
        }
    }
    // The clerk's own settings rows kept in the database: section -> its text.
    void settings(const QList<std::pair<QString, QString>> &sections)
    {
        // Clearing first means that settings({}) leaves the clerk with no rows at all, which is
        // what the cases called "the defaults" rely on.
        db().exec("DELETE FROM SCL_CONFIG WHERE CF_USERNAME = :u", {{"u", clerk}});
        for (const auto &[section, text] : sections)
            db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, :d, :t, :u)",
                      {{"d", section}, {"t", text}, {"u", clerk}});
    }
    // Plays a client that asks for no stock test: works on a copy with both flags off, so any
    // shortage reported for such a line comes from the server's own decision.
    static TStagingLine untested(const TStagingLine &line)
    {
        TStagingLine l = line;
        l.testFact = l.testFree = false;
        return l;
    }

    const QString password = QStringLiteral("Пароль-1");
    QString clerk;
    int group = 0;
    // One connection serves the whole test. Rights and settings change underneath it, so the cases
    // also show that the save does not go by what was in force at connecting.
    mrl::db::Database clerkDb;
};

// The quantities pick the balance under test. 150 is more than the 100 in fact, while 70 lies
// between the free 60 and the fact 100 and so can only break the free balance. The same 70 is
// refused to a bill by default but allowed to an outgoing document, which RshOverSvob covers.
TEST_P(SaveDecisionsTest, ALineSentUntestedGoesUntestedOnlyAsTheLoginsRightsAndSettingsAllow)
{
    // 40 of A1 held by a bill: fact 100, free 60.
    ASSERT_EQ(save(db(), srv::KindBill, {goodsLine(1, "A1", 40, sclad[0], srv::KindBill)}).returnValue, 0);
    // AllowSchetMinus is written out as 0 here, so a case that passes with this text owes nothing
    // to that setting.
    const QString allowMinus = QStringLiteral("AllowMinus=1\r\nAllowSchetMinus=0");
    const QString allowBoth = QStringLiteral("AllowMinus=1\r\nAllowSchetMinus=1");
    // A setting switches a permission on and a denied function takes it away again, so the cases
    // pair them: AllowMinus=1 saves 150, and the same setting with the function AllowMinus denied
    // returns SaveFactShortage.
    const struct {
        const char *what;
        QString kind;
        QString article;
        double quantity;
        QList<std::pair<QString, QString>> settings;
        QStringList denied;
        int code;
    } cases[] = {
        // Beyond the fact balance: AllowMinus on and allowed, and no test on the document's date.
        {"fact, the defaults", srv::KindOutgoing, "A1", 150, {}, {}, srv::SaveFactShortage},
        {"fact, AllowMinus on", srv::KindOutgoing, "A1", 150, {{"Common", allowMinus}}, {}, srv::SaveOk},
        {"fact, AllowMinus on, its function denied", srv::KindOutgoing, "A1", 150, {{"Common", allowMinus}}, {"AllowMinus"},
         srv::SaveFactShortage},
        {"fact, AllowMinus on, stock tested on the date", srv::KindOutgoing, "A1", 150,
         {{"Common", allowMinus}, {"InpDoc", "CheckOstOnDate=-1"}}, {}, srv::SaveFactShortage},
        {"fact, AllowMinus set off", srv::KindOutgoing, "A1", 150, {{"Common", "AllowMinus=0"}}, {}, srv::SaveFactShortage},
        // Beyond the free balance only: off the bill page RshOverSvob lets it through.
        {"free, the defaults", srv::KindOutgoing, "A1", 70, {}, {}, srv::SaveOk},
        {"free, RshOverSvob denied", srv::KindOutgoing, "A1", 70, {}, {"RshOverSvob"}, srv::SaveFreeShortage},
        {"free, RshOverSvob denied, AllowSchetMinus on", srv::KindOutgoing, "A1", 70, {{"Common", allowBoth}},
         {"RshOverSvob"}, srv::SaveOk},
        {"free, RshOverSvob and AllowSchetMinus denied", srv::KindOutgoing, "A1", 70, {{"Common", allowBoth}},
         {"RshOverSvob", "AllowSchetMinus"}, srv::SaveFreeShortage},
        // A bill passes its free balance only with AllowSchetMinus.
        {"bill, the defaults", srv::KindBill, "A1", 70, {}, {}, srv::SaveFreeShortage},
        {"bill, AllowSchetMinus on", srv::KindBill, "A1", 70, {{"Common", allowBoth}}, {}, srv::SaveOk},
        // Goods that are not stock-tested are not tested.
        {"goods not tested", srv::KindOutgoing, "A3", 5, {}, {}, srv::SaveOk},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        settings(c.settings);
        deny(c.denied);
        // Taken before the save and compared after it for both outcomes: a refused save must move
        // nothing, and a stored one is deleted below, which must bring both balances back.
        const QString before = stock(c.article);
        const mrl::db::ProcResult r =
            save(clerkDb, c.kind, {untested(goodsLine(1, c.article, c.quantity, sclad[0], c.kind))});
        EXPECT_EQ(r.returnValue, c.code);
        if (r.returnValue == srv::SaveOk) {
            // Deleted through the owner's connection, so the rights denied to the clerk in this
            // case cannot get in the way of the clean-up.
            EXPECT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", r.output("unicum_num")}}).returnValue, 0);
        }
        EXPECT_EQ(stock(c.article), before);
        // Clears anything the case left in TMP_MOVE, a refused save above all, so that the next
        // case starts with its own line only.
        db().exec("DELETE FROM TMP_MOVE");
    }
    expectLedgerEqualsBalances();
}

// The save tests goods by the rule the entry window marks its lines by: the
// goods kind's flag, else the article's own; a line's flags only add tests.
TEST_P(SaveDecisionsTest, TheSaveTestsGoodsByTheirKindAsTheGoodsLookUpSays)
{
    // One kind that tests and one that does not. "НЕТ" is left out on purpose, to give a case
    // whose article names a kind with no row here.
    db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE) VALUES ('ТОВ', 'Товар', :y), ('УСЛ', 'Услуга', :n)",
              {{"y", true}, {"n", false}});
    // The kind wins over the article's flag in both directions: "ТОВ" tests although the own flag
    // is off, "УСЛ" does not although it is on. Only with no kind, or with one not found, does the
    // own flag decide, so "НЕТ" with the flag on is tested.
    const struct {
        const char *what;
        QVariant kind; // SCL_ARTC.TIP_TOVR
        bool own;      // SCL_ARTC.CHECK_SAVE
        bool lineTested;
        bool tested; // the goods
    } cases[] = {
        {"tested by its kind alone", "ТОВ", false, false, true},
        {"a kind that does not test", "УСЛ", true, false, false},
        {"a kind the catalogue lacks", "НЕТ", true, false, true},
        {"no kind, its own flag", QVariant(), true, false, true},
        {"no kind, no flag", QVariant(), false, false, false},
        {"not tested, the line asks for it", "УСЛ", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE SCL_ARTC SET TIP_TOVR = :k, CHECK_SAVE = :o WHERE COD_ARTIC = 'A1'", {{"k", c.kind}, {"o", c.own}});
        // The look-up and the save are held to the same expected value, so a change to the rule in
        // one of them alone fails here.
        const mrl::db::ProcResult look = mrl::db::callProcedure(
            clerkDb, "I_GET_FROM_ARTC_TO_NAKL", {{"@cod_artic", "A1"}, {"@id_sclad", sclad[0]}, {"@org", ""}, {"@contr", ""}});
        ASSERT_EQ(look.resultSet().rowCount(), 1);
        EXPECT_EQ(look.resultSet().value(0, "CHECK_SAVE").toBool(), c.tested) << "the entry window marks by another rule";
        // 150 against a stock of 100, so the result code tells whether the test ran:
        // SaveFactShortage if it did, SaveOk if not.
        TStagingLine line = goodsLine(1, "A1", 150, sclad[0]);
        line.testFact = line.testFree = c.lineTested;
        const mrl::db::ProcResult r = save(clerkDb, srv::KindOutgoing, {line});
        // Either side is enough to bring on the test. In the last case the goods are not tested
        // but the line asks for it, and the sale is refused.
        EXPECT_EQ(r.returnValue, c.tested || c.lineTested ? srv::SaveFactShortage : srv::SaveOk);
        if (r.returnValue == srv::SaveOk) {
            EXPECT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", r.output("unicum_num")}}).returnValue, 0);
        }
        // Every case needs the full 100 again, since the 150 must stay beyond the balance for the
        // same reason each time.
        EXPECT_EQ(stock("A1"), "100 100");
        db().exec("DELETE FROM TMP_MOVE");
    }
}

// Selling 7 of the 10 leaves 3, one less than the minimum of 4, yet is well within the stock
// itself. The minimum is therefore the only thing that can refuse these saves.
TEST_P(SaveDecisionsTest, TheMinimumStockIsTestedWhenTheLoginMayNotSellIntoIt)
{
    // A2: 10 in stock, 4 of them the minimum.
    const struct {
        const char *what;
        QString kind;
        QStringList denied;
        // What the client asks for through test_zap. The value that asks differs by document: 1
        // for an outgoing one, 16 for a bill.
        int testZap;
        int code;
    } cases[] = {
        {"right allowed, not asked", srv::KindOutgoing, {}, 0, srv::SaveOk},
        {"asked by the client", srv::KindOutgoing, {}, 1, srv::SaveMinimumStockShortage},
        {"right denied, not asked", srv::KindOutgoing, {"TST_ZAP_RSH"}, 0, srv::SaveMinimumStockShortage},
        {"the bill's right does not count", srv::KindOutgoing, {"TST_ZAP_SCH"}, 0, srv::SaveOk},
        {"bill, right allowed, not asked", srv::KindBill, {}, 0, srv::SaveOk},
        {"bill, asked by the client", srv::KindBill, {}, 16, srv::SaveMinimumStockShortage},
        {"bill, right denied, not asked", srv::KindBill, {"TST_ZAP_SCH"}, 0, srv::SaveMinimumStockShortage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        deny(c.denied);
        const mrl::db::ProcResult r = save(clerkDb, c.kind, {goodsLine(1, "A2", 7, sclad[0], c.kind)}, {{"test_zap", c.testZap}});
        EXPECT_EQ(r.returnValue, c.code);
        if (r.returnValue == srv::SaveOk)
            mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", r.output("unicum_num")}});
        db().exec("DELETE FROM TMP_MOVE");
        // Also proves the deletion above, whose result is not checked: had the 7 stayed sold, the
        // balances would differ from 10 here.
        EXPECT_EQ(stock("A2"), "10 10");
    }
}

// Sends number 500 again with skip_test set, first without the right and then with it. The flag is
// the same both times, so only the right can account for the different results.
TEST_P(SaveDecisionsTest, ADuplicateNumberGoesInOnlyWithTheRightToNumberAlike)
{
    const struct {
        QString kind;
        QString lineKind;
        const char *right;
    } kinds[] = {{srv::KindOutgoing, srv::KindOutgoing, "NumNotUnic"},
                 {srv::KindBill, srv::KindBill, "NumNotUnic"},
                 {srv::KindIncoming, srv::KindIncoming, "NumNotUnicPrh"}};
    // Incoming documents answer to a right of their own, NumNotUnicPrh, while outgoing ones and
    // bills share NumNotUnic.
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.right);
        deny({});
        ASSERT_EQ(save(clerkDb, k.kind, {goodsLine(1, "A1", 1, sclad[0], k.lineKind)}, {{"n_plat_por", 500}}).returnValue, 0);
        // Counted after the first document, so the refused duplicate must leave this number as it
        // is and the allowed one must raise it by exactly 1.
        const int documents = count("SCL_NAKL");
        deny({QString::fromLatin1(k.right)});
        EXPECT_EQ(save(clerkDb, k.kind, {goodsLine(1, "A1", 1, sclad[0], k.lineKind)}, {{"n_plat_por", 500}, {"skip_test", true}})
                      .returnValue,
                  srv::SaveNumberExists);
        EXPECT_EQ(count("SCL_NAKL"), documents);
        db().exec("DELETE FROM TMP_MOVE");
        deny({});
        EXPECT_EQ(save(clerkDb, k.kind, {goodsLine(1, "A1", 1, sclad[0], k.lineKind)}, {{"n_plat_por", 500}, {"skip_test", true}})
                      .returnValue,
                  srv::SaveOk);
        EXPECT_EQ(count("SCL_NAKL"), documents + 1);
    }
}

// A login denied RshOverCred cannot sell past the buyer's credit, whatever
// its program asks; a correction counts its own document once.
TEST_P(SaveDecisionsTest, ALoginDeniedOverCreditSellsNoFurtherThanTheCredit)
{
    // The update reports how many rows it changed; 0 means that the buyer has no row yet, and one
    // is inserted with the same credit.
    if (db().exec("UPDATE _PARTNER SET KREDIT = 100 WHERE N_USER = 'ORG1'") == 0)
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT) VALUES ('ORG1', 'Альфа', 100)");
    deny({QStringLiteral("RshOverCred")});
    const mrl::db::ProcResult first = save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 5, sclad[0])});
    ASSERT_EQ(first.returnValue, 0) << "50 of a credit of 100";
    const int documents = count("SCL_NAKL");
    // The goods cost 10 each, so 50 already sold and 60 more make 110 against a credit of 100,
    // hence the 10,00 in the message. This refusal comes as an exception, not as a result code.
    try {
        save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 6, sclad[0])});
        ADD_FAILURE() << "60 more was saved past the credit";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Превышение кредита на 10,00 руб.!"));
    }
    EXPECT_EQ(count("SCL_NAKL"), documents);
    db().exec("DELETE FROM TMP_MOVE");
    // The first invoice corrected to 100 in all: its old 50 is not counted again.
    const int id = first.output("unicum_num").toInt();
    ASSERT_GT(id, 0);
    // 10 pieces make 100, exactly the credit, which is still allowed. Had the replaced document's
    // 50 been added, the sum would be 150 and the save would throw.
    EXPECT_EQ(save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 10, sclad[0])},
                   {{"corr_unicum", id}, {"n_plat_por", db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}})}})
                  .returnValue,
              0);
    deny({});
    // 100 sold and 60 more go past the same credit, and now pass, because the denial was the only
    // thing that enforced it.
    EXPECT_EQ(save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 6, sclad[0])}).returnValue, 0) << "with the right";
}

// A limit kept in the buyer's currency: the invoice's roubles count at the
// rate of its day, not as so many dollars.
TEST_P(SaveDecisionsTest, ACreditInCurrencyTakesTheInvoiceAtItsDaysRate)
{
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
    // Two rates, so that the choice between them shows. 120 pieces are 1200 roubles: at 100 that
    // is 12 dollars, 2 over the credit, but at 50 it would be 24, 14 over. The expected 2,00 holds
    // only if the rate of 1 March is used.
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 100)", {{"d", QDate(2026, 3, 1)}});
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 50)", {{"d", QDate(2026, 3, 16)}});
    if (db().exec("UPDATE _PARTNER SET KREDIT = 10, VALUTA = 'USD' WHERE N_USER = 'ORG1'") == 0)
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT, VALUTA) VALUES ('ORG1', 'Альфа', 10, 'USD')");
    deny({QStringLiteral("RshOverCred")});
    const int documents = count("SCL_NAKL");
    try {
        save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 120, sclad[0])});
        ADD_FAILURE() << "12 dollars were saved past a credit of 10";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Превышение кредита на 2,00 !"));
    }
    EXPECT_EQ(count("SCL_NAKL"), documents);
    db().exec("DELETE FROM TMP_MOVE");
    // 600 roubles at 100 are 6 dollars and pass. At the later rate of 50 they would be 12 and be
    // refused, so this save checks the choice of rate as well.
    EXPECT_EQ(save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 60, sclad[0])}).returnValue, 0) << "6 dollars of 10";
    db().exec("DELETE FROM COTIRVAL");
    db().exec("DELETE FROM TMP_MOVE");
    // A sale of 10 roubles would fit what is left of the credit at the old rate. With no rate at
    // all it must be refused, not counted as nothing.
    EXPECT_THROW(save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}), mrl::Error) << "no rate to take it at";
}

// A mark comes off only when the client drops it and the login may do so; otherwise it passes to
// the corrected document. The last case goes the other way: asking to keep a mark that was never
// set must not create one.
TEST_P(SaveDecisionsTest, ACorrectedMarkedDocumentKeepsItsMarkUnlessTheLoginMayTakeItOff)
{
    const struct {
        const char *what;
        bool marked;
        bool keep; // @otmetka
        QStringList denied;
        bool after;
    } cases[] = {
        {"marked, may take marks off, keeps", true, true, {}, true},
        {"marked, may take marks off, drops", true, false, {}, false},
        {"marked, may not take marks off", true, false, {"OTMET_SCLDOC"}, true},
        {"not marked", false, true, {"OTMET_SCLDOC"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        deny(c.denied);
        const mrl::db::ProcResult s = save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])});
        ASSERT_EQ(s.returnValue, 0);
        // The mark is written straight into the table, so the starting state does not depend on
        // how the save itself treats marks.
        db().exec("UPDATE SCL_NAKL SET OTMETKA = :m WHERE UNICUM_NUM = :u", {{"m", c.marked}, {"u", s.output("unicum_num")}});
        const mrl::db::ProcResult r =
            save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])},
                 {{"corr_unicum", s.output("unicum_num")}, {"n_plat_por", s.output("n_plat_por")}, {"otmetka", c.keep}});
        ASSERT_EQ(r.returnValue, 0);
        // The mark is read under the id that the correction returned, because a corrected document
        // is stored under a new one.
        EXPECT_EQ(db().scalar("SELECT OTMETKA FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", r.output("unicum_num")}}).toBool(),
                  c.after);
    }
}

TEST_P(SaveDecisionsTest, TwoWorkstationsCorrectingOneDocumentStoreOneCorrection)
{
    // Several rounds, because which thread gets there first is left to chance and one run could
    // miss an unlucky order.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const mrl::db::ProcResult s = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 10, sclad[0])});
        ASSERT_EQ(s.returnValue, 0);
        const int doc = s.output("unicum_num").toInt();
        // Counted with the original already stored. A correction replaces its document, so the
        // number must be the same afterwards; a second stored correction would make it one more.
        const int documents = count("SCL_NAKL");
        // Both load it at the same version and correct it at once.
        const mrl::db::Params correction{{"corr_unicum", doc}, {"corr_version", s.output("row_version")},
                                         {"n_plat_por", s.output("n_plat_por")}};
        std::mutex m;
        QList<int> codes;
        QVariant newest;
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([&, i] {
                // Each thread opens a connection of its own, under a name made unique by the index
                // and a UUID, so the two saves really meet in the database.
                mrl::db::Database conn =
                    mrl::db::Database::open(params(), QStringLiteral("corr%1_").arg(i) + QUuid::createUuid().toString());
                int code = -1;
                QVariant stands;
                // An exception must not leave a thread's function, as that would end the whole
                // program. It leaves the code at -1 instead, which the comparison of codes then
                // reports.
                try {
                    const mrl::db::ProcResult r = save(conn, srv::KindOutgoing, {goodsLine(1, "A1", 20 + i, sclad[0])}, correction);
                    code = r.returnValue;
                    // Both threads end up with the id of the document now in force: the winner has
                    // it as its new unicum_num, the loser is given it in corr_unicum. The two can
                    // therefore be compared whichever finishes first.
                    stands = code == srv::SaveOk ? r.output("unicum_num") : r.output("corr_unicum");
                } catch (const std::exception &) {
                }
                conn.remove();
                // Guards codes and newest, which both threads write. It is taken only after the
                // save, so it does not put the two corrections in order.
                std::lock_guard lock(m);
                codes << code;
                if (newest.isValid()) {
                    EXPECT_EQ(stands.toInt(), newest.toInt()) << "the loser is not told which document stands for it";
                }
                newest = stands;
            });
        for (auto &t : threads)
            t.join();
        // The codes arrive in the order the threads finish, so they are sorted before being
        // compared with the one success and one refusal expected.
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, QList<int>({srv::SaveOk, srv::SaveChangedSinceLoaded}));
        EXPECT_EQ(count("SCL_NAKL"), documents) << "the losing correction stored a document of its own";
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toInt(), 0);
        expectLedgerEqualsBalances();
        // Tried again later, the old version still answers that it changed; a deleted one that it is gone.
        db().exec("DELETE FROM TMP_MOVE");
        const mrl::db::ProcResult late = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 5, sclad[0])}, correction);
        EXPECT_EQ(late.returnValue, srv::SaveChangedSinceLoaded);
        EXPECT_EQ(late.output("corr_unicum").toInt(), newest.toInt());
        db().exec("DELETE FROM TMP_MOVE");
        // Corrected once more, the chain leads to the latest version.
        const mrl::db::ProcResult next = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 3, sclad[0])},
                                              {{"corr_unicum", newest}, {"n_plat_por", s.output("n_plat_por")}});
        ASSERT_EQ(next.returnValue, 0);
        EXPECT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 5, sclad[0])}, correction).output("corr_unicum").toInt(),
                  next.output("unicum_num").toInt());
        db().exec("DELETE FROM TMP_MOVE");
    }
    // A deleted document has no successor to point to, so correcting it gives
    // SaveOldDocumentMissing and not SaveChangedSinceLoaded.
    const mrl::db::ProcResult s = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])});
    ASSERT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", s.output("unicum_num")}}).returnValue, 0);
    EXPECT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])},
                   {{"corr_unicum", s.output("unicum_num")}, {"corr_version", s.output("row_version")}})
                  .returnValue,
              srv::SaveOldDocumentMissing);
}

// Each row pairs a save parameter with the column it must come back in. The names are listed
// separately because they need not match: nds_torgn_n is loaded back as NDS_TORGN.
TEST_P(SaveDecisionsTest, EveryHeaderValueSentIsStoredAndLoadedBack)
{
    const struct {
        const char *param;
        const char *column;
        QVariant value;
    } values[] = {
        {"family", "FAMILY", "Иванов"},      {"is_nalprod", "IS_NALPROD", 3 + 4 * 2 + 64 * 2},
        {"cod_valut", "COD_VALUT", "USD"},   {"nds_torgn_n", "NDS_TORGN", 1},
        {"numschetpl", "NUMSCHETPL", "С-17"}, {"buhschetpl", "BUHSCHETPL", "41.2"},
        {"n_zd_nakl", "N_ZD_NAKL", "З-5"},  {"town_otpr", "TOWN_OTPR", "Тверь"},
        {"station_otpr", "STATION_OTPR", "Тверь-Пасс."}, {"name_tvr", "NAME_TVR", "Крупа"},
        {"otgrdate", "OTGRDATE", QDate(2026, 3, 16)}, {"sch_date", "SCH_DATE", QDate(2026, 3, 10)},
        {"opltdate", "OPLTDATE", QDate(2026, 3, 20)}, {"otdeldate", "OTDELDATE", QDate(2026, 3, 17)},
        {"vozvrdate", "VOZVRDATE", QDate(2026, 3, 18)}, {"scladdate", "SCLADDATE", QDate(2026, 3, 19)},
        {"contrldate", "CONTRLDATE", QDate(2026, 4, 15)},
    };
    mrl::db::Params sent{{"multi_s", 0}, {"autopodbor", QVariant()}, {"test_zap", 0}};
    // Dates go out as dd.MM.yyyy text, the form the save takes them in, and are compared as dates
    // on the way back. A day and month swapped in between would show, as with 10.03.2026.
    for (const auto &v : values)
        sent.insert(QString::fromLatin1(v.param),
                    v.value.typeId() == QMetaType::QDate ? QVariant(v.value.toDate().toString("dd.MM.yyyy")) : v.value);
    const mrl::db::ProcResult r = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}, sent);
    ASSERT_EQ(r.returnValue, 0);
    const mrl::db::ProcResult loaded = mrl::db::callProcedure(db(), "I_ZAGRUZ_NAKL", {{"unicum_num", r.output("unicum_num")}});
    ASSERT_EQ(loaded.returnValue, 0);
    const mrl::db::ResultTable &head = loaded.resultSets.front();
    for (const auto &v : values) {
        SCOPED_TRACE(v.param);
        // The header is the first of the result sets the load returns, and the values are read
        // from its first row.
        const QVariant back = head.value(0, QString::fromLatin1(v.column));
        if (v.value.typeId() == QMetaType::QDate)
            EXPECT_EQ(back.toDate(), v.value.toDate());
        else
            EXPECT_EQ(back.toString(), v.value.toString());
    }
}

TEST_P(SaveDecisionsTest, TheSaveReleasesTheWorkstationsOwnHoldsOfTheSavedGoods)
{
    // Three holds, of which only user 77's on A1 matches both the workstation and the goods sold.
    // 77's hold on A2 and 78's on A1 each differ in one of the two, so a release that checks only
    // one of them would remove a row too many.
    for (const auto &[user, article] : {std::pair{77, "A1"}, std::pair{77, "A2"}, std::pair{78, "A1"}})
        db().exec("INSERT INTO SCL_NR (UserID, ID_SCLAD, RN_Artic, RN_Amount) VALUES (:u, :s, :a, 5)",
                  {{"u", user}, {"s", sclad[0]}, {"a", article}});
    ASSERT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 5, sclad[0])}, {{"reserv_user", 77}}).returnValue, 0);
    EXPECT_EQ(rowsOf("SELECT UserID, RN_Artic FROM SCL_NR ORDER BY 1, 2"), "77 A2 | 78 A1");
}

// Workstations in processes of their own, forked before the rounds: each
// opens its own connection and, for every byte its pipe brings, sells once
// and answers the result code (-1 when the sale threw, -2 when it could not
// connect).
class WorkstationProcesses {
public:
    // The children are forked one after another, and each opens its connection only after the
    // fork, so no two of them share one. The callbacks run in the child on its own copy of the
    // parent's memory.
    WorkstationProcesses(int count, const std::function<mrl::db::Database(int)> &connect,
                         const std::function<int(mrl::db::Database &)> &sell)
    {
        for (int i = 0; i < count; ++i) {
            int ask[2], answer[2];
            if (pipe(ask) != 0 || pipe(answer) != 0)
                throw std::runtime_error("pipe");
            const pid_t child = fork();
            if (child < 0)
                throw std::runtime_error("fork");
            // The child keeps the end it reads requests from and the end it answers on. serve()
            // does not return, so only the parent goes on with the loop and forks the next one.
            if (child == 0) {
                close(ask[1]);
                close(answer[0]);
                serve(ask[0], answer[1], i, connect, sell);
            }
            // The parent gives up the child's ends at once, before the next fork. The child then
            // holds the only writing end of its answer pipe, so if it dies, round() reads end of
            // file and does not wait forever.
            close(ask[0]);
            close(answer[1]);
            m_children.push_back({child, ask[1], answer[0]});
        }
    }
    // All pipes are closed before any child is waited for. A later child has inherited the request
    // ends of the earlier ones, so the first child sees end of file only once the later ones have
    // gone. Closing and waiting one by one would hang on the first.
    ~WorkstationProcesses()
    {
        for (const Child &c : m_children) {
            close(c.ask);
            close(c.answer);
        }
        for (const Child &c : m_children)
            waitpid(c.pid, nullptr, 0);
    }
    // Every process sells once, all at once: their result codes.
    QList<int> round()
    {
        const char go = 1;
        // All the requests are written before any answer is read; otherwise each sale would finish
        // before the next began. Answers wait in their own pipes, so reading them in order costs
        // nothing.
        for (const Child &c : m_children)
            if (write(c.ask, &go, 1) != 1)
                throw std::runtime_error("a workstation process is gone");
        QList<int> codes;
        for (const Child &c : m_children) {
            int code = 0;
            // -3 marks a child that went away without a full answer, apart from the -1 and -2 that
            // a living child reports.
            codes << (read(c.answer, &code, sizeof code) == sizeof code ? code : -3);
        }
        return codes;
    }

private:
    // Runs in the child alone. Were it to return, the child would carry on in the constructor,
    // fork children of its own and then run the rest of the test a second time.
    [[noreturn]] static void serve(int ask, int answer, int index, const std::function<mrl::db::Database(int)> &connect,
                                   const std::function<int(mrl::db::Database &)> &sell)
    {
        char go = 0;
        try {
            mrl::db::Database conn = connect(index);
            // One sale for each byte; the loop ends when the pipe reports end of file, which is
            // how the destructor tells the child to leave.
            while (read(ask, &go, 1) == 1) {
                int code = -1;
                try {
                    code = sell(conn);
                } catch (const std::exception &e) {
                    // Written to stderr because a test failure recorded here would stay in the
                    // child's copy of the test state. The parent learns only the code.
                    std::fprintf(stderr, "workstation %d: %s\n", index, e.what());
                }
                if (write(answer, &code, sizeof code) != sizeof code)
                    break;
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "workstation %d: %s\n", index, e.what());
            const int code = -2;
            // A child that could not connect still waits for its first request before answering,
            // so round() finds it there and gets -2 in its place.
            if (read(ask, &go, 1) == 1 && write(answer, &code, sizeof code) != sizeof code)
                _exit(2);
        }
        // The parent's connections and test state are not this process's to close.
        _exit(0);
    }

    struct Child {
        pid_t pid;
        int ask;
        int answer;
    };
    std::vector<Child> m_children;
};

// 14 sales of 7 take 98 of the 100 and leave 2, too little for a fifteenth, so 6 of the 20 must be
// refused. One sale more would mean that two workstations counted the same stock; one fewer, that
// a sale was refused while there was enough.
TEST_P(SaveDecisionsTest, TwentyWorkstationsRoundAfterRoundSellExactlyWhatIsFree)
{
    // Each round: 100 of A1 free, 20 workstations each selling 7.
    constexpr int workstations = 20;
    constexpr int rounds = 20;
    db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE) VALUES ('ТОВ', 'Товар', :y)", {{"y", true}});
    const struct {
        const char *what;
        bool byKind;    // A1 tested by its kind alone, its own flag off
        bool clerk;     // sold by the clerk, its lines sent untested
        bool processes; // each workstation a process of its own, else a thread of this one
    } cases[] = {
        {"lines tested, the owner", false, false, false},
        // The clerk's settings would let any line through; its role may not.
        {"lines untested, goods tested by kind, rights denied", true, true, false},
        {"processes, lines tested, the owner", false, false, true},
        {"processes, lines untested, goods tested by kind, rights denied", true, true, true},
    };
    // Set once for all the cases, as both concern only the clerk; the owner's cases are not
    // touched by them.
    deny({"AllowMinus", "AllowSchetMinus", "RshOverSvob"});
    settings({{"Common", "AllowMinus=1\r\nAllowSchetMinus=1"}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly one of the two sources asks for the test: either the kind, with the own flag
        // off, or the own flag, with no kind.
        db().exec("UPDATE SCL_ARTC SET TIP_TOVR = :k, CHECK_SAVE = :o WHERE COD_ARTIC = 'A1'",
                  {{"k", c.byKind ? QVariant("ТОВ") : QVariant()}, {"o", !c.byKind}});
        const mrl::db::ConnectionParams where = c.clerk ? paramsAs(clerk, password) : params();
        const auto connect = [&where](int i) {
            return mrl::db::Database::open(where, QStringLiteral("round_ws%1_").arg(i) + QUuid::createUuid().toString());
        };
        const auto sell = [this, &c](mrl::db::Database &conn) {
            TStagingLine line = goodsLine(1, "A1", 7, sclad[0]);
            if (c.clerk)
                line = untested(line);
            return save(conn, srv::KindOutgoing, {line}).returnValue;
        };
        // Only one of the two is filled. Processes are forked before the rounds and connect for
        // themselves, while for threads the connections are opened here, and both are then used
        // again in every round.
        std::optional<WorkstationProcesses> processes;
        std::vector<mrl::db::Database> connections;
        if (c.processes)
            processes.emplace(workstations, connect, sell);
        else
            for (int i = 0; i < workstations; ++i)
                connections.push_back(connect(i));
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            // Documents and movements go together with the balances, so each round starts from 100
            // with no history and the checks below see that round's sales alone.
            db().exec("DELETE FROM SCL_MOVE");
            db().exec("DELETE FROM SCL_NAKL");
            db().exec("DELETE FROM SCL_ADDN");
            db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 100, KON_KOLCH = 100, REZ_KOLCH = 100 WHERE COD_ARTIC = 'A1'"
                      " AND ID_SCLAD = :s",
                      {{"s", sclad[0]}});
            QList<int> codes;
            if (processes) {
                codes = processes->round();
            } else {
                std::mutex m;
                std::vector<std::thread> threads;
                for (int i = 0; i < workstations; ++i)
                    threads.emplace_back([&, i] {
                        int code = -1;
                        try {
                            // Each thread uses the connection of its own index, so no connection
                            // is shared and the vector is only read.
                            code = sell(connections[std::size_t(i)]);
                        } catch (const std::exception &e) {
                            ADD_FAILURE() << e.what();
                        }
                        std::lock_guard lock(m);
                        codes << code;
                    });
                for (auto &t : threads)
                    t.join();
            }
            QStringList answers;
            for (int code : codes)
                answers << QString::number(code);
            // The full list of codes is printed on failure, as the negative ones tell a thrown
            // sale or a lost process from an ordinary refusal, which the counts alone would hide.
            EXPECT_EQ(codes.count(srv::SaveOk), 14) << answers.join(' ').toStdString();
            EXPECT_EQ(codes.count(srv::SaveFactShortage), workstations - 14) << answers.join(' ').toStdString();
            EXPECT_EQ(count("SCL_NAKL"), 14);
            EXPECT_EQ(stock("A1"), "2 2");
            expectLedgerEqualsBalances();
            db().exec("DELETE FROM TMP_MOVE");
        }
        // Ends the processes and waits for them, so none is still connected when the next case
        // changes the goods.
        processes.reset();
        for (mrl::db::Database &conn : connections)
            conn.remove();
    }
}

// A login refused CorrKolic corrects a document without changing its total
// quantity, whatever the client sends.
TEST_P(SaveDecisionsTest, ACorrectionKeepsItsTotalQuantityWithoutCorrKolic)
{
    const struct {
        const char *what;
        QStringList denied;
        double quantity; // the corrected line's, of 3 sold
        bool stored;
    } cases[] = {
        {"the total changed, denied", {"CorrKolic"}, 5, false},
        {"the total kept, denied", {"CorrKolic"}, 3, true},
        {"the total changed, allowed", {}, 5, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The original is sold with every right in place and the denial set only afterwards, so
        // what is refused is the correction and not the first sale.
        deny({});
        const mrl::db::ProcResult s = save(clerkDb, srv::KindOutgoing, {goodsLine(1, "A1", 3, sclad[0])});
        ASSERT_EQ(s.returnValue, 0);
        deny(c.denied);
        // Read after the first sale, so a refused correction must leave those 3 sold: neither
        // given back nor replaced by the 5.
        const QString before = stock("A1");
        TStagingLine line = goodsLine(1, "A1", c.quantity, sclad[0]);
        // The price changes in every case, so the correction of 3 to 3 is a real change and shows
        // that only the total quantity is held.
        line.price = 12; // the prices may change all the same
        const mrl::db::Params correction{{"corr_unicum", s.output("unicum_num")}, {"n_plat_por", s.output("n_plat_por")}};
        if (c.stored) {
            EXPECT_EQ(save(clerkDb, srv::KindOutgoing, {line}, correction).returnValue, 0);
        } else {
            try {
                save(clerkDb, srv::KindOutgoing, {line}, correction);
                ADD_FAILURE() << "stored";
            } catch (const mrl::Error &e) {
                EXPECT_EQ(e.message(), "Изменено количество! Документ не будет сохранен");
            }
            EXPECT_EQ(stock("A1"), before);
        }
        db().exec("DELETE FROM TMP_MOVE");
    }
    expectLedgerEqualsBalances();
}

MAREL_DB_ENGINES(SaveDecisionsTest);

} // namespace
