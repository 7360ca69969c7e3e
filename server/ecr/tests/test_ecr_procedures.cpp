// Register sales stored as a batch become one outgoing invoice whose lines
// are the sales net of returns, and the products of a list are the goods of
// its warehouses by cash code.

#include "server/documents/tests/DocumentsDb.h"
#include "server/ecr/tests/EcrHallRows.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using mrl::db::callProcedure;
using mrl::db::Params;
using mrl::db::ProcResult;

class EcrProceduresTest : public docs_testing::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hall = ecr_testing::AddHall(db(), {.machine = "kassa", .section = 3, .type = 0});
        list = ecr_testing::AddProductsList(db(), hall, 1, "Основной", sclad[0]);
        ecr_testing::AddRegister(db(), hall, 1, "Касса 1", list);
        for (const auto &[article, code, barcode] :
             {std::tuple{"A1", 17, "4600000000017"}, std::tuple{"A2", 18, "0012345"}, std::tuple{"A3", 19, "12AB5"}})
            db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE, KOLC) VALUES (:a, 0, :b, :c, 1)",
                      {{"a", article}, {"b", barcode}, {"c", code}});
        db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 12.5, BALL1 = 7 WHERE COD_ARTIC = 'A1'");
        db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 10 WHERE COD_ARTIC = 'A2'");
    }

    int batch(const QVariant &registerCode = 1, const QString &claim = {})
    {
        return callProcedure(db(), "A_I_ECR",
                             {{"@ID_KTRN", hall},
                              {"@ID_ECR", registerCode},
                              {"@DATE", QDateTime(QDate(2026, 12, 18), QTime())},
                              {"@FREEMONEY", 0.0},
                              {"@CLAIM", claim.isEmpty() ? QVariant() : QVariant(claim)}})
            .output("UNIQUE_ID")
            .toInt();
    }

    struct Sale {
        QVariant plu;
        QVariant barcode;
        double quantity = 0;
        double returned = 0;
        double price = 0;
        QVariant sum; // the register's line amount, or none
        double returnedSum = 0;
        int check = 1;
    };
    void sell(int id, const Sale &s)
    {
        callProcedure(db(), "A_I_SALE_KTRN",
                      {{"@ID_ECR", id},
                       {"@KTRN_CODE", s.plu},
                       {"@BARCODE", s.barcode},
                       {"@734DATE", QDateTime::currentDateTime()},
                       {"@AMOUNT", s.quantity},
                       {"@KtrnPrice", s.price},
                       {"@KtrnRetNumber", s.returned},
                       {"@KtrnRetSum", s.returnedSum},
                       {"@KtrnDecSun", 0.0},
                       {"@KtrnIncSum", 0.0},
                       {"@SALED_COUNT", 1.0},
                       {"@RETURNED_COUNT", s.returned},
                       {"@KTRN_CHECK", s.check},
                       {"@SUM", s.sum}});
    }

    ProcResult invoice(int id, int notFound = 0, const Params &extra = {})
    {
        Params p{{"@id_code", id},      {"@not_found", notFound}, {"@organiznkl", "ПОКУП"},
                 {"@my_organiz", "Мы"}, {"@brieforg", "ORG1"},    {"@stnd_uchet", true},
                 {"@n_plat_por", QVariant()}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            p.insert(it.key(), it.value());
        return callProcedure(db(), "I_FROM_KTRN", p);
    }

    QString lines(int doc)
    {
        return rowsOf("SELECT NAME_PREDM, KOLC_PREDM, SUM_PREDM, ID_SCLAD FROM SCL_MOVE WHERE UNICUM_NUM = :u"
                      " ORDER BY NAME_PREDM",
                      {{"u", doc}});
    }

    int hall = 0;
    int list = 0;
};

TEST_P(EcrProceduresTest, ABatchBecomesOneInvoiceNetOfReturns)
{
    const int id = batch();
    sell(id, {17, {}, 3, 0, 12.5, 37.5});
    sell(id, {17, {}, 2, 1, 12.5, 25.0, 12.5});          // one of two returned
    sell(id, {{}, "12345", 1.5, 0, 10, {}});             // by bar code, stored with leading zeros
    sell(id, {{}, "4600000000017", 1, 1, 12.5, 12.5, 12.5}); // sold and returned: nothing left
    const ProcResult r = invoice(id);
    ASSERT_EQ(r.returnValue, 0);
    EXPECT_EQ(r.output("ret_cod").toInt(), 0);
    const int doc = r.output("unicum_num").toInt();
    EXPECT_EQ(lines(doc), QStringLiteral("A1 4 50 %1 | A2 1.5 15 %1").arg(sclad[0]));
    EXPECT_EQ(r.output("scl_events").toString(), QStringLiteral("%1,").arg(sclad[0]));
    EXPECT_EQ(r.output("date_doc").toDate(), QDate(2026, 12, 18));
    EXPECT_EQ(rowsOf("SELECT ORGANIZNKL, SUM_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}), "ПОКУП 65");
    EXPECT_EQ(db().scalar("SELECT UNICUM_NUM FROM SCL_ECR WHERE ID_CODE = :b", {{"b", id}}).toInt(), doc);

    // A batch makes one document at most; its lines are closed to new sales.
    const int documents = count("SCL_NAKL");
    EXPECT_EQ(invoice(id).returnValue, 1);
    EXPECT_EQ(count("SCL_NAKL"), documents);
    EXPECT_THROW(sell(id, {17, {}, 1, 0, 12.5, 12.5}), mrl::Error);
    EXPECT_EQ(count("TMP_MOVE"), 0);
    expectLedgerEqualsBalances();
}

// Whatever a driver hands over, a sales line keeps nothing its columns
// cannot: a quantity, price or sum out of range or finer than kept is
// refused naming the batch and the value, and the line is not stored.
TEST_P(EcrProceduresTest, ALineOfImpossibleValuesIsRefused)
{
    const int id = batch();
    const struct {
        Sale sale;
        const char *refusal;
    } cases[] = {
        {{17, {}, 1e300, 0, 12.5, 12.5}, "количество продажи «1e+300» вне допустимого (количества меньше 1 000 000 000 по модулю)"},
        {{17, {}, 1e-300, 0, 12.5, 12.5}, "количество продажи «1e-300» не ноль, но меньше 0,0001 по модулю"},
        {{17, {}, 1, 0, -9.2233720368547758e14, 12.5}, "цена продажи «-922337203685478» вне допустимого"},
        {{17, {}, 1, 0, 12.5, 1e19}, "сумма продажи «1e+19» вне допустимого (суммы меньше 100 000 000 000 по модулю)"},
        {{17, {}, 1, 0, 12.5, std::numeric_limits<double>::quiet_NaN()}, "сумма продажи «nan» не число"},
        {{17, {}, 1, 1e19, 12.5, 12.5}, "количество возврата продажи «1e+19» вне допустимого"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal);
        try {
            sell(id, c.sale);
            ADD_FAILURE() << "stored";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message().left(e.message().indexOf(':') + 2), QStringLiteral("Подгрузка %1: ").arg(id));
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(count("SCL_ECR_SALE"), 0);
    sell(id, {17, {}, 0, 0, 0, 0.0});
    EXPECT_EQ(count("SCL_ECR_SALE"), 1);
}

TEST_P(EcrProceduresTest, UnknownGoodsAreListedThenLeftOutOnRequest)
{
    const int id = batch();
    sell(id, {17, {}, 2, 0, 12.5, 25.0});
    sell(id, {999, {}, 1, 0, 5, 5.0});           // no such cash code
    sell(id, {{}, "4600000000099", 2, 0, 1, 2.0}); // no such bar code
    sell(id, {19, {}, 1, 0, 3, 3.0});            // A3 is known, but has no stock
    const int documents = count("SCL_NAKL");

    ProcResult r = invoice(id, 0);
    EXPECT_EQ(r.returnValue, 4);
    EXPECT_EQ(r.output("name_predm").toString(), QStringLiteral("ПЛУ 999"));
    EXPECT_DOUBLE_EQ(r.output("kolc_predm").toDouble(), 1) << "the first missing line's quantity";
    EXPECT_TRUE(r.resultSets.empty());

    r = invoice(id, 1);
    EXPECT_EQ(r.returnValue, 4);
    ASSERT_EQ(r.resultSets.size(), 1u);
    ASSERT_EQ(r.resultSet().rowCount(), 2);
    EXPECT_EQ(r.resultSet().value(1, "NAME_PREDM").toString(), QStringLiteral("4600000000099"));
    EXPECT_DOUBLE_EQ(r.resultSet().value(1, "SUM_PREDM").toDouble(), 2.0);
    EXPECT_EQ(count("SCL_NAKL"), documents);

    // A3 has no stock: the save's own stock test decides, not the batch.
    r = invoice(id, 2);
    EXPECT_EQ(r.returnValue, srv::SaveFactShortage);
    EXPECT_EQ(count("SCL_NAKL"), documents);
    EXPECT_EQ(count("TMP_MOVE"), 0);
    db().exec("DELETE FROM SCL_ECR_SALE WHERE ID_CODE = :b AND KTRN_CODE = 19", {{"b", id}});
    r = invoice(id, 2);
    ASSERT_EQ(r.returnValue, 0);
    EXPECT_EQ(lines(r.output("unicum_num").toInt()), QStringLiteral("A1 2 25 %1").arg(sclad[0]));
}

// However the batch is read, every line of a long one counts, an unknown
// line far down is the one named, and another batch's lines between its
// own are not taken.
TEST_P(EcrProceduresTest, ALongBatchCountsEveryLineAndNamesAFirstUnknownFarDown)
{
    const struct {
        const char *name;
        int lines;
        int unknownAt; // 1-based; 0 for none
    } cases[] = {
        {"150 known lines", 150, 0},
        {"64 known lines", 64, 0},
        {"65 known lines", 65, 0},
        {"unknown at line 121 of 150", 150, 121},
        {"unknown at the last of 64", 64, 64},
        {"unknown at the last of 65", 65, 65},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = batch();
        const int other = batch();
        for (int i = 1; i <= c.lines; ++i) {
            if (i == c.unknownAt)
                sell(id, {999, {}, 7, 0, 1, 7.0});
            else
                sell(id, {17, {}, 0.25, 0, 12, 3.0});
            if (i % 2 == 0)
                sell(other, {998, {}, 1, 0, 1, 1.0});
        }
        const ProcResult r = invoice(id);
        if (c.unknownAt) {
            EXPECT_EQ(r.returnValue, 4);
            EXPECT_EQ(r.output("name_predm").toString(), QStringLiteral("ПЛУ 999"));
            EXPECT_DOUBLE_EQ(r.output("kolc_predm").toDouble(), 7);
            continue;
        }
        ASSERT_EQ(r.returnValue, 0);
        EXPECT_EQ(lines(r.output("unicum_num").toInt()),
                  QStringLiteral("A1 %1 %2 %3").arg(c.lines * 0.25).arg(c.lines * 3).arg(sclad[0]));
    }
}

// Lines of one transaction, as an import stores them: a batch found open
// takes them until its document is made in that transaction, another batch
// between them is asked for on its own, and a missing one takes none.
TEST_P(EcrProceduresTest, ABatchClosedInTheSameTransactionTakesNoMoreLines)
{
    const auto refusal = [this](int id) -> QString {
        try {
            sell(id, {17, {}, 1, 0, 12.5, 12.5});
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("stored");
    };
    const int first = batch();
    const int second = batch();
    {
        const mrl::db::InProcessProcedures inProcess(db());
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        EXPECT_EQ(refusal(first), "stored");
        EXPECT_EQ(refusal(second), "stored");
        EXPECT_EQ(refusal(first), "stored");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ECR_SALE WHERE ID_CODE = :b", {{"b", second}}).toInt(), 1);
        const ProcResult r = invoice(first);
        ASSERT_EQ(r.returnValue, 0);
        EXPECT_EQ(lines(r.output("unicum_num").toInt()), QStringLiteral("A1 2 25 %1").arg(sclad[0]));
        // The refusal ends the transaction's work: it is rolled back.
        EXPECT_EQ(refusal(first), QStringLiteral("По подгрузке %1 уже создан документ").arg(first));
    }
    EXPECT_EQ(count("SCL_ECR_SALE"), 0);
    EXPECT_EQ(refusal(second + 100), QStringLiteral("Подгрузка %1 не найдена").arg(second + 100));
}

TEST_P(EcrProceduresTest, TheHeaderCannotReachTheSavesOwnSwitches)
{
    // A receipt of A1 to correct: a client naming it, or asking to skip the
    // tests, must not replace it or let a shortage pass.
    const int receipt =
        docs_testing::save(db(), srv::KindIncoming, {docs_testing::goodsLine(1, "A1", 5, sclad[0], srv::KindIncoming)})
            .output("unicum_num")
            .toInt();
    const int id = batch();
    sell(id, {17, {}, 500, 0, 1, 500.0});
    const ProcResult r = invoice(id, 0, {{"@corr_unicum", receipt}, {"@skip_test", 1}, {"@unicum_tmp", 1}});
    EXPECT_EQ(r.returnValue, srv::SaveFactShortage);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", receipt}}).toInt(), 1);
    EXPECT_TRUE(db().scalar("SELECT UNICUM_NUM FROM SCL_ECR WHERE ID_CODE = :b", {{"b", id}}).isNull());
}

TEST_P(EcrProceduresTest, BatchesAreRefusedForUnknownHallsRegistersAndClaimsTakenBefore)
{
    EXPECT_EQ(invoice(987654).returnValue, -1);
    EXPECT_THROW(callProcedure(db(), "A_I_ECR", {{"@ID_KTRN", hall + 100}, {"@ID_ECR", 1}}), mrl::Error);
    EXPECT_THROW(batch(42), mrl::Error);
    const int whole = batch(QVariant());
    EXPECT_TRUE(db().scalar("SELECT ID_ECRD FROM SCL_ECR WHERE ID_CODE = :b", {{"b", whole}}).isNull());
    EXPECT_EQ(invoice(whole).returnValue, -1); // nothing sold

    EXPECT_EQ(callProcedure(db(), "A_ECR_CLAIMED", {{"@CLAIM", "sales1.txt.claim-1"}}).returnValue, 0);
    batch(1, "sales1.txt.claim-1");
    EXPECT_EQ(callProcedure(db(), "A_ECR_CLAIMED", {{"@CLAIM", "sales1.txt.claim-1"}}).returnValue, 1);
    const int batches = count("SCL_ECR");
    EXPECT_THROW(batch(1, "sales1.txt.claim-1"), mrl::Error);
    EXPECT_EQ(count("SCL_ECR"), batches);
}

// A negative PLU is refused as such, not stored to be found "nothing to
// invoice" later.
TEST_P(EcrProceduresTest, ANegativePluIsRefusedAsSuch)
{
    const int id = batch();
    try {
        sell(id, {-17, {}, 1, 0, 12.5, 12.5});
        ADD_FAILURE() << "a negative PLU stored";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ПЛУ -17 отрицательный: продажи кассы не приняты"));
    }
    EXPECT_EQ(count("SCL_ECR_SALE"), 0);
    sell(id, {0, {}, 1, 0, 12.5, 12.5}); // 0 is a register's first code
    EXPECT_EQ(count("SCL_ECR_SALE"), 1);
}

TEST_P(EcrProceduresTest, AListsProductsAreItsWarehousesGoodsOnePerCashCode)
{
    // A second row of code 17 (a lot) does not make a second product.
    db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, BAR_KIND, BARCODE, CODE, KOLC) VALUES ('A1', 'L1', 1, NULL, 17, 1)");
    db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE, KOLC) VALUES ('A2', 2, '123456789012345', 20, 1)");
    const ProcResult r = callProcedure(db(), "A_ARTC_2_KATRAN1", {{"@KTRN_ID", list}});
    const mrl::db::ResultTable &t = r.resultSet();
    QStringList rows;
    for (int i = 0; i < t.rowCount(); ++i)
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(t.value(i, "ACode").toInt())
                    .arg(t.value(i, "ABarCode").isNull() ? QStringLiteral("-") : t.value(i, "ABarCode").toString())
                    .arg(t.value(i, "AName").toString())
                    .arg(t.value(i, "APrice").toDouble())
                    .arg(t.value(i, "ANumber").toDouble())
                    .arg(t.value(i, "ASection").toInt())
                    .arg(t.value(i, "aParam1").toDouble());
    // Bar codes with letters or over 14 digits are left out; the hall's section stands in.
    EXPECT_EQ(rows.join(" ; "), "17|4600000000017|A1|12.5|100|3|7 ; 18|0012345|A2|10|10|3|0 ; 19|-|A3|0|0|3|0 ; "
                                "20|-|A2|10|10|3|0");
    EXPECT_EQ(callProcedure(db(), "A_ARTC_2_KATRAN", {{"@KTRN_ID", list}}).resultSet().fields.size(), 8);
    EXPECT_THROW(callProcedure(db(), "A_ARTC_2_KATRAN", {{"@KTRN_ID", list + 100}}), mrl::Error);
}

TEST_P(EcrProceduresTest, ADocumentsLinesGoOutAsProducts)
{
    const int receipt = docs_testing::save(db(), srv::KindIncoming,
                                           {docs_testing::goodsLine(1, "A1", 5, sclad[0], srv::KindIncoming),
                                            docs_testing::goodsLine(2, "A3", 2, sclad[0], srv::KindIncoming)})
                            .output("unicum_num")
                            .toInt();
    const ProcResult r =
        callProcedure(db(), "I_NAKL_2_KATRAN", {{"@ktrn_id", hall}, {"@unicum_num", receipt}, {"@balls", 1}});
    const mrl::db::ResultTable &t = r.resultSet();
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.value(0, "ACode").toInt(), 17);
    EXPECT_DOUBLE_EQ(t.value(0, "ANumber").toDouble(), 5);
    EXPECT_DOUBLE_EQ(t.value(0, "APrice").toDouble(), 10);
    EXPECT_DOUBLE_EQ(t.value(0, "aParam1").toDouble(), 7);
    EXPECT_TRUE(t.value(1, "ABarCode").isNull());
    EXPECT_EQ(t.value(1, "ASection").toInt(), 3);
}

// The last sale moment is kept per register of a hall: the latest of its
// batches, none before the first, another register's apart; storing needs
// a moment and a batch that exists.
TEST_P(EcrProceduresTest, TheLastSaleMomentIsThatRegistersLatest)
{
    ecr_testing::AddRegister(db(), hall, 2, "Касса 2", list);
    const auto last = [&](const QVariant &code) {
        return callProcedure(db(), "A_ECR_LAST_SALE", {{"@ID_KTRN", hall}, {"@ID_ECR", code}})
            .output("LAST_SALE_AT")
            .toDateTime();
    };
    const auto store = [&](int id, const QDateTime &at) {
        callProcedure(db(), "A_ECR_SET_LAST_SALE", {{"@ID_ECR", id}, {"@LAST_SALE_AT", at}});
    };
    EXPECT_FALSE(last(1).isValid());
    const QDateTime evening(QDate(2026, 12, 18), QTime(21, 30, 15));
    store(batch(1), evening);
    store(batch(1), evening.addSecs(-3600));
    batch(1); // a batch without a moment leaves the mark
    store(batch(2), evening.addDays(1));
    EXPECT_EQ(last(1), evening);
    EXPECT_EQ(last(2), evening.addDays(1));
    EXPECT_FALSE(last(QVariant()).isValid());
    store(batch(QVariant()), evening.addSecs(5));
    EXPECT_EQ(last(QVariant()), evening.addSecs(5));
    EXPECT_EQ(last(1), evening);

    const int batches = db().scalar("SELECT COUNT(*) FROM SCL_ECR").toInt();
    EXPECT_THROW(store(batch(1), QDateTime()), mrl::Error);
    EXPECT_THROW(store(999999, evening), mrl::Error);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ECR").toInt(), batches + 1);
    EXPECT_EQ(last(1), evening);
}

MAREL_DB_ENGINES(EcrProceduresTest);

} // namespace
