// The cost documents of a receipt: made and linked by I_DOP_RASH, replaced
// whole when the corrected receipt asks again, payments kept, and nothing
// changed when any step fails.

#include "server/documents/AdditionalCosts.h"
#include "server/payments/tests/PaymentsDb.h"

#include "platform/db/Query.h"

#include <QDateTime>

namespace {

using namespace pay_testing;

// Starts each test with one saved receipt and two cost articles that I_DOP_RASH can find. Tests
// call costs() to make the cost documents, correct() to replace the receipt, and linked() or
// everything() to see what the database holds afterwards.
class AdditionalCostsTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The kind's flag decides over the article's, so false here keeps cost goods, which have
        // zero stock, out of the stock test.
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE) VALUES (:k, :k, :f)",
                  {{"k", srv::CostGoodsKind}, {"f", false}});
        for (const auto &[code, name] : {std::pair{"УП", "За упаковку"}, std::pair{"ТР", "Транспорт"}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                      " VALUES (:a, :s, :n, :k, 0, 0, 0)",
                      {{"a", QString::fromUtf8(code)}, {"s", sclad[0]}, {"n", QString::fromUtf8(name)}, {"k", srv::CostGoodsKind}});
        // Saved last, as a plain receipt of 5 pieces without requisites or cost documents; tests
        // rely on both being absent.
        const mrl::db::ProcResult r = save(db(), srv::KindIncoming, {goodsLine(1, "A1", 5, sclad[0], srv::KindIncoming)});
        ASSERT_EQ(r.returnValue, 0);
        receipt = r.output("unicum_num").toInt();
    }
    // I_DOP_RASH for Doc with the rows' names and rouble amounts; the new ids.
    QList<int> costs(int doc, const QList<std::pair<QString, double>> &rows, int *deleted = nullptr)
    {
        mrl::db::Params p{{"unicum_num", doc}};
        // The procedure gets all its rows on every call; those beyond the given list go as an
        // empty name with zero amounts. Currency amounts stay zero throughout.
        for (int k = 0; k < srv::CostRowCount; ++k) {
            p.insert(QStringLiteral("name%1").arg(k + 1), k < rows.size() ? rows[k].first : QString());
            p.insert(QStringLiteral("rub%1").arg(k + 1), k < rows.size() ? rows[k].second : 0.0);
            p.insert(QStringLiteral("val%1").arg(k + 1), 0.0);
        }
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "I_DOP_RASH", p);
        if (deleted)
            *deleted = r.output("deleted").toInt();
        // When no document is made the list holds the single value -1, not nothing, so its size
        // alone doesn't tell how many were made.
        QList<int> ids;
        for (const QVariantList &row : r.resultSet().rows)
            ids << row.value(0).toInt();
        return ids;
    }
    // The documents linked from Doc: id, goods, sum, supplier.
    QString linked(int doc)
    {
        // Links are stored by creation time, not by id, hence the two joins over CREATEDATE. A
        // document with several goods lines would show once for each of them.
        return rowsOf("SELECT D.UNICUM_NUM, M.NAME_PREDM, M.SUM_PREDM, D.BRIEFORG FROM SCL_NAKL S"
                      " JOIN SCL_LINK L ON L.LK_SRC_CREATEDATE = S.CREATEDATE JOIN SCL_NAKL D ON D.CREATEDATE = L.LK_DST_CREATEDATE"
                      " JOIN SCL_MOVE M ON M.UNICUM_NUM = D.UNICUM_NUM WHERE S.UNICUM_NUM = :u ORDER BY 1",
                      {{"u", doc}});
    }
    // Saves the receipt anew with 7 pieces in place of 5. The result has another id, which the
    // caller must use from then on.
    int correct(int doc)
    {
        const mrl::db::ProcResult r = save(db(), srv::KindIncoming, {goodsLine(1, "A1", 7, sclad[0], srv::KindIncoming)},
                                           {{"corr_unicum", doc}});
        EXPECT_EQ(r.returnValue, 0);
        return r.output("unicum_num").toInt();
    }
    // A text snapshot to compare before and after a failure. The ORDER BY clauses keep row order
    // from causing a difference; a change in a column not listed here, such as SUM_PREDM, goes
    // unseen.
    QString everything()
    {
        QStringList parts;
        for (const char *sql : {"SELECT UNICUM_NUM, N_PLAT_POR, OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL ORDER BY 1",
                                "SELECT UNICUM_NUM, NAME_PREDM, KOLC_OPL, SUM_OPL FROM SCL_MOVE ORDER BY 1, 2",
                                "SELECT UNICUM_PLT, UNICUM_NUM, NAME_PREDM, KOLC_PREDM FROM SCL_PMOV ORDER BY 1, 2",
                                "SELECT LK_SRC_CREATEDATE, LK_DST_CREATEDATE FROM SCL_LINK ORDER BY 1, 2",
                                "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2"})
            parts << rowsOf(QString::fromLatin1(sql));
        return parts.join(" / ");
    }
    // Id of the receipt saved by SetUp(); correct() doesn't update it.
    int receipt = 0;
};

TEST_P(AdditionalCostsTest, EachRowWithAnAmountBecomesALinkedDocument)
{
    // Three rows give two documents, the empty middle one being passed over. The first row names
    // its goods by name and the third by code, and both are found: the check below expects the
    // codes УП and ТР.
    const QList<int> ids = costs(receipt, {{"За упаковку", 100}, {"", 0}, {"ТР", 250.5}});
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(linked(receipt), QStringLiteral("%1 УП 100 ORG1 | %2 ТР 250.5 ORG1").arg(ids[0]).arg(ids[1]));
    EXPECT_EQ(srv::CountDocLinks(db(), receipt), 2);
    // Numbered as any receipt of the warehouse, one after the other.
    const int n = db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", ids[0]}}).toInt();
    EXPECT_GT(n, 0);
    EXPECT_EQ(db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", ids[1]}}).toInt(), n + 1);
    // Two documents made in one transaction still have creation times of their own.
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT CREATEDATE) FROM SCL_NAKL"), "3");

    EXPECT_EQ(costs(receipt, {}), QList<int>{-1}) << "no amounts: no documents, and the old ones go";
    EXPECT_EQ(linked(receipt), "");
    // Only the receipt itself is left.
    EXPECT_EQ(count("SCL_NAKL"), 1);
}

TEST_P(AdditionalCostsTest, ACorrectedReceiptReplacesItsCostDocumentsAndKeepsTheirPayments)
{
    const QList<int> first = costs(receipt, {{"За упаковку", 100}, {"Транспорт", 200}});
    // first[1] is read below, so a wrong size has to stop the test here.
    ASSERT_EQ(first.size(), 2);
    // A payment entered on its own pays the transport.
    const qint64 line = db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", first[1]}}).toLongLong();
    // The payment points at the goods line by its RECNO, a line that goes away when the cost
    // documents are replaced. That makes it a real test of whether the payment is carried over.
    TStagingLine paid = paidLine(1, line, "ТР", 1, sclad[0]);
    paid.price = paid.sum = 200;
    ASSERT_EQ(pay(db(), {paid}, {{"type_por", false}}).returnValue, 0); // paid out to the carrier

    const int corrected = correct(receipt);
    // With a new id, links kept by id would be lost at this point; the next check shows that they
    // still hold.
    ASSERT_NE(corrected, receipt);
    EXPECT_EQ(srv::CountDocLinks(db(), corrected), 2) << "the links follow the creation time";
    int deleted = 0;
    const QList<int> second = costs(corrected, {{"За упаковку", 150}, {"Транспорт", 260}}, &deleted);
    EXPECT_EQ(deleted, 2);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM IN (:a, :b)", {{"a", first[0]}, {"b", first[1]}}), "0");
    EXPECT_EQ(linked(corrected), QStringLiteral("%1 УП 150 ORG1 | %2 ТР 260 ORG1").arg(second[0]).arg(second[1]));
    // The payment now belongs to the new transport document, with its quantity of 1 unchanged.
    EXPECT_EQ(rowsOf("SELECT UNICUM_NUM, NAME_PREDM, KOLC_PREDM FROM SCL_PMOV"), QStringLiteral("%1 ТР 1").arg(second[1]));
    // The line still counts as paid although its sum rose from 200 to 260: one piece of one is
    // paid.
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL, OPLATA_SCH FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", second[1]}}), "1 true");
    expectPaidEqualsPayments();
    expectLedgerEqualsBalances();
}

TEST_P(AdditionalCostsTest, CostDocumentsCarryTheReceiptsRequisitesButNotItsPaymentDocument)
{
    // A null N_PR_DOC is shown as "-", which tells a row without a payment document from no row at
    // all, shown as an empty text.
    const QString requisites = "SELECT C_INN_POR, C_KPP, L_INN_POR, L_KPP, COALESCE(N_PR_DOC, '-') FROM SCL_ADDN"
                             " WHERE UNICUM_NUM = :u";
    const mrl::db::ProcResult r =
        save(db(), srv::KindIncoming, {goodsLine(1, "A1", 5, sclad[0], srv::KindIncoming)},
             {{"C_INN_POR", "3906144039"}, {"C_KPP", "390601001"}, {"L_INN_POR", "7714529610"}, {"L_KPP", "771401001"},
              {"N_PR_DOC", "55"}, {"D_PR_DOC", "01.03.2026"}});
    ASSERT_EQ(r.returnValue, 0);
    const int withRequisites = r.output("unicum_num").toInt();
    // The first receipt was saved with payment document 55, yet its costs are expected to show "-"
    // in that place; the second expects no SCL_ADDN row.
    const struct {
        int receipt;
        const char *shown;
    } cases[] = {
        {withRequisites, "3906144039 390601001 7714529610 771401001 -"},
        {receipt, ""}, // a receipt without requisites gives its costs none
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.receipt);
        const QList<int> ids = costs(c.receipt, {{"За упаковку", 100}, {"Транспорт", 200}});
        ASSERT_EQ(ids.size(), 2);
        for (int id : ids)
            EXPECT_EQ(rowsOf(requisites, {{"u", id}}), QString::fromLatin1(c.shown)) << id;
    }
    // The receipt's own row stays whole.
    EXPECT_EQ(rowsOf(requisites, {{"u", withRequisites}}), "3906144039 390601001 7714529610 771401001 55");
    // Made again, the old documents' rows go with them.
    ASSERT_EQ(costs(withRequisites, {{"Транспорт", 300}}).size(), 1);
    // Three rows before the call, the receipt's and two costs', become two: the receipt's and that
    // of the one new transport document. The plain receipt's costs add none.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ADDN"), "2");
}

TEST_P(AdditionalCostsTest, AFailureLeavesTheOldDocumentsAsTheyWere)
{
    ASSERT_EQ(costs(receipt, {{"За упаковку", 100}, {"Транспорт", 200}}).size(), 2);
    // The snapshot is taken after the correction, so the old cost documents hang on the corrected
    // receipt and the calls below have something to replace.
    const int corrected = correct(receipt);
    const QString before = everything();
    // A name that is no cost goods: refused before anything is written.
    EXPECT_THROW(costs(corrected, {{"За упаковку", 1}, {"Нет такой", 2}}), mrl::Error);
    EXPECT_EQ(everything(), before);
    // The second new document fails after the old ones went.
    if (isPostgres()) {
        // The trigger fires on ТР only, letting the УП document through first. It is created this
        // late because the costs made at the start of the test insert a ТР line too.
        db().exec("CREATE OR REPLACE FUNCTION mrl_cost_fail() RETURNS trigger AS $$ BEGIN"
                  " IF NEW.NAME_PREDM = 'ТР' THEN RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER mrl_cost_fail BEFORE INSERT ON SCL_MOVE FOR EACH ROW EXECUTE FUNCTION mrl_cost_fail()");
    } else {
        // SQLite takes the trigger's body inline, where PostgreSQL needs a function of its own.
        db().exec("CREATE TRIGGER mrl_cost_fail BEFORE INSERT ON SCL_MOVE WHEN NEW.NAME_PREDM = 'ТР'"
                  " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }
    // Any exception will do, since this error is raised by the database and not by a check of the
    // procedure's input.
    EXPECT_ANY_THROW(costs(corrected, {{"За упаковку", 150}, {"Транспорт", 260}}));
    EXPECT_EQ(everything(), before);
}

TEST_P(AdditionalCostsTest, TheSettingsKeyIsTheCreationTimeWithMilliseconds)
{
    // Single digits in each part show the padding: 42 milliseconds must read .042, not .42.
    const QDateTime at(QDate(2026, 3, 15), QTime(9, 5, 7, 42));
    db().exec("UPDATE SCL_NAKL SET CREATEDATE = :c WHERE UNICUM_NUM = :u", {{"c", at}, {"u", receipt}});
    EXPECT_EQ(srv::DocCreateDateKey(db(), receipt).value_or("none"), "2026-03-15 09:05:07.042");
    // An id that no document has gives no key, which differs from an empty one.
    EXPECT_FALSE(srv::DocCreateDateKey(db(), receipt + 100).has_value());
    EXPECT_EQ(srv::CountDocLinks(db(), receipt), 0);
}

TEST_P(AdditionalCostsTest, LinkingAddsASecondLinkOrReplacesOne)
{
    // Documents a, b, c made at times of their own; c is linked from a in every case.
    QList<int> docs{receipt};
    for (int i = 0; i < 2; ++i) {
        const mrl::db::ProcResult r = save(db(), srv::KindIncoming, {goodsLine(1, "A1", 1, sclad[0], srv::KindIncoming)});
        ASSERT_EQ(r.returnValue, 0);
        docs << r.output("unicum_num").toInt();
    }
    const QString names[] = {"a", "b", "c"};
    // Set to 10:00, 10:01 and 10:02. Links are matched by creation time, so two documents sharing
    // one would each answer to the other's links.
    for (int i = 0; i < 3; ++i)
        db().exec("UPDATE SCL_NAKL SET CREATEDATE = :c WHERE UNICUM_NUM = :u",
                  {{"c", QDateTime(QDate(2026, 1, 1), QTime(10, i))}, {"u", docs[i]}});
    const auto links = [&] {
        QStringList out;
        mrl::db::Query q(db(), "SELECT S.UNICUM_NUM, D.UNICUM_NUM FROM SCL_LINK L JOIN SCL_NAKL S ON S.CREATEDATE = L.LK_SRC_CREATEDATE"
                               " JOIN SCL_NAKL D ON D.CREATEDATE = L.LK_DST_CREATEDATE ORDER BY 1, 2");
        q.exec();
        // Ids are turned back into letters, so the expected texts don't depend on numbering.
        // Sorting is by id, which follows the alphabet as long as a, b and c were numbered in the
        // order they were saved.
        while (q.next())
            out << names[docs.indexOf(q.value(0).toInt())] + "→" + names[docs.indexOf(q.value(1).toInt())];
        return out.join(' ');
    };
    // With first set, the new link takes the place of the one b already has; without it, the link
    // is added. In the third case b→a gives way to b→c while a→c, another document's link, stays.
    // In the last the target doesn't exist: the answer is 0 and b→a must survive, so the old link
    // may not be dropped before the target is found.
    const struct {
        const char *before; // links from b, as targets
        int target;         // index in docs, -1 a document that is gone
        bool first;
        int made;
        const char *after;
    } cases[] = {
        {"", 0, false, 1, "a→c b→a"},
        {"a", 2, false, 1, "a→c b→a b→c"},
        {"a", 2, true, 1, "a→c b→c"},
        {"", 2, true, 1, "a→c b→c"},
        {"a", -1, true, 0, "a→c b→a"},
    };
    for (const auto &c : cases) {
        db().exec("DELETE FROM SCL_LINK");
        ASSERT_EQ(srv::LinkDocuments(db(), docs[0], docs[2], false), 1);
        // Only whether the text is empty counts; the link made is b→a whatever it says.
        if (*c.before)
            srv::LinkDocuments(db(), docs[1], docs[0], false);
        // Adding 100 to the highest id gives one that no document has.
        const int target = c.target < 0 ? docs[2] + 100 : docs[c.target];
        EXPECT_EQ(srv::LinkDocuments(db(), docs[1], target, c.first), c.made) << c.before << " " << c.target << " " << c.first;
        EXPECT_EQ(links(), c.after) << c.before << " " << c.target << " " << c.first;
    }
    // After the last case b has its one link to a; the link a→c isn't counted for b.
    EXPECT_EQ(srv::CountDocLinks(db(), docs[1]), 1);
}

// Tests written with TEST_P run only for a suite that has been instantiated with parameters, so
// this line has to stay with the fixture.
MAREL_DB_ENGINES(AdditionalCostsTest);

} // namespace
