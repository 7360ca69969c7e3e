// The save's stock test on dates: a back-dated line against the balance of
// its date and of every later date, whatever the client sends.

#include "server/documents/tests/DocumentsDb.h"

#include "server/documents/StockOnDate.h"

#include "platform/db/Logins.h"

#include <QDateTime>
#include <QUuid>

#include <mutex>
#include <thread>

namespace {

using namespace docs_testing;

// Each test starts from the same dated history of article A3 in the first warehouse: a balance of
// 10 from 05.03, 2 from 10.03 and 22 from 20.03. The expected limits below all come from these
// three steps.
class StockOnDateTest : public DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings rows are stored by user name, so they must carry the login under which the
        // test's connection works.
        login = mrl::db::LoginCatalogue(db()).currentUser();
        setting("CheckOstOnDate=1", "");
        // A3, stock-tested, in the first warehouse: 10 received on 05.03, 8 sold on
        // 10.03, 20 received on 20.03 (22 now).
        db().exec("UPDATE SCL_ARTC SET CHECK_SAVE = :y WHERE COD_ARTIC = 'A3'", {{"y", true}});
        // The receipt's number is kept because a later test corrects this very document through
        // corr_unicum.
        received = saveOn("05.03.2026", srv::KindIncoming, {goodsLine(1, "A3", 10, sclad[0], srv::KindIncoming)});
        saveOn("10.03.2026", srv::KindOutgoing, {goodsLine(1, "A3", 8, sclad[0])});
        saveOn("20.03.2026", srv::KindIncoming, {goodsLine(1, "A3", 20, sclad[0], srv::KindIncoming)});
    }
    // CheckOstOnDate in the login's own settings row and in the pushed default row.
    void setting(const QString &own, const QString &pushed, const QString &common = {})
    {
        // Both of the login's rows, Common and InpDoc, go before new ones are written, and the
        // pushed defaults go below. A call therefore replaces the settings completely, and an
        // empty argument means that the row is absent.
        db().exec("DELETE FROM SCL_CONFIG WHERE CF_USERNAME = :u", {{"u", login}});
        if (!common.isEmpty())
            db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'Common', :t, :u)",
                      {{"t", common}, {"u", login}});
        db().exec("DELETE FROM nastr_values");
        if (!own.isEmpty())
            db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'InpDoc', :t, :u)",
                      {{"t", own}, {"u", login}});
        if (!pushed.isEmpty())
            db().exec("INSERT INTO nastr_values (defaultconf, listuid, INFO) VALUES (1, '', :t)",
                      {{"t", "[InpDoc]\r\n" + pushed + "\r\n"}});
    }
    int saveOn(const QString &date, const QString &kind, const QList<TStagingLine> &lines, mrl::db::Params extra = {})
    {
        extra.insert("date_p_por", date);
        // A refusal is reported with the date but does not stop the test, and the number returned
        // then is whatever the output converts to.
        const mrl::db::ProcResult r = save(db(), kind, lines, extra);
        EXPECT_EQ(r.returnValue, 0) << date.toStdString();
        return r.output("unicum_num").toInt();
    }

    QString login;
    int received = 0;
};

TEST_P(StockOnDateTest, ABackDatedLineAgainstItsDateAndEveryLaterOne)
{
    const TStagingLine sale = goodsLine(1, "A3", 1, sclad[0]);
    // Builds the sale for one case, keeping the sum at 10 a unit. The flag sets both stock tests
    // of the line as a client would send them, so false stands for a client that asks for no test.
    const auto quantity = [&sale](double q, bool tested = true) {
        TStagingLine l = sale;
        l.quantity = q;
        l.sum = 10 * q;
        l.testFact = l.testFree = tested;
        return l;
    };
    // The first cases walk along the dates. A sale of 5 on 07.03 fits that day's 10 but leaves 10
    // - 5 - 8 = -3 on 10.03, so the later date is answered. A sale of 2 leaves exactly 0 there and
    // is stored. The remaining cases vary who switches the test on or off.
    const struct {
        const char *what;
        QString own, pushed;
        QString date;
        TStagingLine line;
        int testZap;
        int code;
        QString limit; // the balance or the date answered
        bool allowMinus = false; // the Common key AllowMinus
    } cases[] = {
        {"before the receipt", "CheckOstOnDate=1", "", "04.03.2026", quantity(1), 0, srv::StockOnDateFactShortage, "0"},
        {"the receipt's own day, above it", "CheckOstOnDate=1", "", "05.03.2026", quantity(11), 0,
         srv::StockOnDateFactShortage, "10"},
        {"the sale's own day counts it", "CheckOstOnDate=1", "", "10.03.2026", quantity(3), 0,
         srv::StockOnDateFactShortage, "2"},
        {"fits its date, not the later sale", "CheckOstOnDate=1", "", "07.03.2026", quantity(5), 0,
         srv::StockOnDateNegativeLater, "10.03.2026"},
        {"fits every date", "CheckOstOnDate=1", "", "07.03.2026", quantity(2), 0, srv::SaveOk, ""},
        {"after the last receipt", "CheckOstOnDate=1", "", "21.03.2026", quantity(22), 0, srv::SaveOk, ""},
        {"sent untested with AllowMinus on", "CheckOstOnDate=1", "", "07.03.2026", quantity(5, false), 0,
         srv::SaveOk, "", true},
        {"sent untested, AllowMinus off while the test is negative", "CheckOstOnDate=-1", "",
         "07.03.2026", quantity(5, false), 0, srv::StockOnDateNegativeLater, "10.03.2026", true},
        {"off everywhere", "CheckOstOnDate=0", "", "07.03.2026", quantity(5), 0, srv::SaveOk, ""},
        {"pushed on, the login's row off: the stricter wins", "CheckOstOnDate=0", "CheckOstOnDate=1", "07.03.2026",
         quantity(5), 0, srv::StockOnDateNegativeLater, "10.03.2026"},
        {"a script asking for it with the settings off", "CheckOstOnDate=0", "", "07.03.2026", quantity(5), 4,
         srv::StockOnDateNegativeLater, "10.03.2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setting(c.own, c.pushed, c.allowMinus ? "AllowMinus=1" : "");
        const QString before = stock("A3");
        const int documents = count("SCL_NAKL");
        // The date and test_zap go in as header parameters, while the tests wanted for the goods
        // travel in the line itself.
        const mrl::db::ProcResult r =
            save(db(), srv::KindOutgoing, {c.line}, {{"date_p_por", c.date}, {"test_zap", c.testZap}});
        EXPECT_EQ(r.returnValue, c.code);
        if (r.returnValue == srv::SaveOk) {
            // A stored sale is deleted again so that the next case meets the same balances;
            // otherwise its quantity would shift the later limits.
            EXPECT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", r.output("unicum_num")}}).returnValue, 0);
            continue;
        }
        // The same output carries two kinds of answer: the balance of the day for a shortage on
        // the date itself, or the date on which a later balance would go negative.
        EXPECT_EQ(r.output("kolc_predm").toString(), c.limit);
        EXPECT_EQ(r.output("num_predmt").toInt(), 1);
        EXPECT_EQ(stock("A3"), before);
        EXPECT_EQ(count("SCL_NAKL"), documents);
        // Staged lines of the refused save are cleared so that they cannot reach the next case.
        db().exec("DELETE FROM TMP_MOVE");
    }
    expectLedgerEqualsBalances();
}

TEST_P(StockOnDateTest, DaysInEitherStoredFormTransfersCorrectionsAndBills)
{
    // The later sale stored as a midnight date-time: the day is the same.
    db().exec("UPDATE SCL_MOVE SET DATE_PREDM = :d WHERE TYPDOCM_PR = :k",
              {{"d", QDateTime(QDate(2026, 3, 10), QTime(0, 0))}, {"k", srv::KindOutgoing}});
    // On 10.03 the balance is 10 - 8 = 2, so a sale of 3 is short by one. If the midnight form
    // were not taken as the same day, the sale of 8 would be missed.
    const mrl::db::ProcResult later =
        save(db(), srv::KindOutgoing, {goodsLine(1, "A3", 3, sclad[0])}, {{"date_p_por", "10.03.2026"}});
    EXPECT_EQ(later.returnValue, srv::StockOnDateFactShortage);
    EXPECT_EQ(later.output("kolc_predm").toDouble(), 2);
    db().exec("DELETE FROM TMP_MOVE");

    // A transfer of 1 on 08.03 into the second warehouse: its receipt counts on its date there.
    saveOn("08.03.2026", srv::KindOutgoing, {goodsLine(1, "A3", 1, sclad[0])}, {{"id_perem", sclad[1]}});
    const mrl::db::ProcResult early =
        save(db(), srv::KindOutgoing, {goodsLine(1, "A3", 1, sclad[1])}, {{"date_p_por", "07.03.2026"}});
    // The second warehouse has nothing until the transfer of 08.03, so a sale on 07.03 is refused
    // and the same sale on 09.03 goes through.
    EXPECT_EQ(early.returnValue, srv::StockOnDateFactShortage);
    db().exec("DELETE FROM TMP_MOVE");
    const int after = saveOn("09.03.2026", srv::KindOutgoing, {goodsLine(1, "A3", 1, sclad[1])});
    EXPECT_GT(after, 0);

    // The receipt corrected down to 5: with the transfer of 1 the sale of 8 on 10.03 would leave -4.
    const mrl::db::ProcResult lowered =
        save(db(), srv::KindIncoming, {goodsLine(1, "A3", 5, sclad[0], srv::KindIncoming)},
             {{"date_p_por", "05.03.2026"}, {"corr_unicum", received}, {"skip_test", true}});
    // The correction is sent with skip_test set and is still refused: the test on dates covers
    // goods taken away by lowering a receipt.
    EXPECT_EQ(lowered.returnValue, srv::StockOnDateIncomingRemoved);
    EXPECT_EQ(lowered.output("kolc_predm").toString(), "10.03.2026");
    EXPECT_EQ(lowered.output("name_predm").toString(), "A3");
    db().exec("DELETE FROM TMP_MOVE");

    // A bill holding 1 since 06.03: on 07.03 10 are there, 9 of them free, though 30 are free now.
    saveOn("06.03.2026", srv::KindBill, {goodsLine(1, "A3", 1, sclad[0], srv::KindBill)});
    const mrl::db::ProcResult bill =
        save(db(), srv::KindBill, {goodsLine(1, "A3", 10, sclad[0], srv::KindBill)}, {{"date_p_por", "07.03.2026"}});
    // The fact balance of 10 would cover the request, so the refusal comes from the free balance,
    // which is 10 - 1 = 9.
    EXPECT_EQ(bill.returnValue, srv::StockOnDateFreeShortage);
    EXPECT_EQ(bill.output("koltreb_pr").toDouble(), 9);
    db().exec("DELETE FROM TMP_MOVE");
    // Fact is 22 less the 1 transferred, 21; free is 1 lower for the bill. The refused documents
    // left no trace.
    EXPECT_EQ(stock("A3"), "21 20");
    expectLedgerEqualsBalances();
}

// Two workstations back-dating sales that fit alone, not together: one is stored.
TEST_P(StockOnDateTest, TwoBackDatedSalesThatFitOnlyAlone)
{
    std::mutex m;
    QList<int> codes;
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            // Each thread opens a connection of its own under a unique name, as two workstations
            // would.
            mrl::db::Database conn =
                mrl::db::Database::open(params(), QStringLiteral("dated%1_").arg(i) + QUuid::createUuid().toString());
            // The code stays -1 if the save throws, so an exception in either thread fails the
            // comparison below.
            int code = -1;
            try {
                code = save(conn, srv::KindOutgoing, {goodsLine(1, "A3", 2, sclad[0])},
                            {{"date_p_por", i == 0 ? "07.03.2026" : "06.03.2026"}})
                           .returnValue;
            } catch (const std::exception &) {
            }
            conn.remove();
            // Both threads append to the same list, which has no locking of its own.
            std::lock_guard lock(m);
            codes << code;
        });
    for (auto &t : threads)
        t.join();
    // Either thread may win, so the codes are sorted before comparing. Each sale of 2 alone leaves
    // 10 - 2 - 8 = 0 on 10.03; the second one stored would make it -2.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, QList<int>({srv::SaveOk, srv::StockOnDateNegativeLater}));
    EXPECT_EQ(stock("A3"), "20 20");
    expectLedgerEqualsBalances();
}

MAREL_DB_ENGINES(StockOnDateTest);

} // namespace
