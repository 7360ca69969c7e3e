// Transfers made from saved documents: the goods reach the target warehouse
// through the ordinary save, and a refusal of any document saves none.

#include "server/documents/TransferProcedures.h"
#include "server/documents/tests/DocumentsDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

namespace {

using docs_testing::goodsLine;

class TransferProceduresTest : public docs_testing::DocumentsDbTest {
protected:
    int receive(const char *article, double quantity, int warehouse)
    {
        const mrl::db::ProcResult r =
            docs_testing::save(db(), srv::KindIncoming, {goodsLine(1, article, quantity, warehouse, srv::KindIncoming)});
        EXPECT_EQ(r.returnValue, 0);
        // The save has just created the newest document, so the highest number is taken as its
        // own.
        return db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL").toInt();
    }
    mrl::db::ProcResult transfer(const QVariantList &ids, int target)
    {
        // The document ids go in as one list parameter, so a test can pass an empty list or an
        // entry that is not a number.
        return mrl::db::callProcedure(db(), "IG_GEN_PEREM", {{"ids", ids}, {"id_sclad", target}});
    }
    QString fact(const char *article, int warehouse)
    {
        return rowsOf("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s",
                      {{"a", article}, {"s", warehouse}});
    }
};

TEST_P(TransferProceduresTest, EachDocumentsGoodsMoveToTheTarget)
{
    const int first = receive("A1", 5, sclad[0]);
    const int second = receive("A2", 3, sclad[0]);
    const mrl::db::ProcResult r = transfer({first, second}, sclad[1]);
    EXPECT_EQ(r.resultSet().value(0, "MSG").toString(), QStringLiteral("Создано перемещений: 2"));
    // The receipt added 5 to the initial 100 and the transfer took the same 5 away.
    EXPECT_EQ(fact("A1", sclad[0]), "100");
    EXPECT_EQ(fact("A1", sclad[1]), "5");
    EXPECT_EQ(fact("A2", sclad[1]), "3");
    // The lines staged for the transfers must be gone once the documents are saved.
    EXPECT_EQ(count("TMP_MOVE"), 0);
    expectLedgerEqualsBalances();
}

TEST_P(TransferProceduresTest, ARefusalSavesNoneOfThem)
{
    const int first = receive("A1", 5, sclad[0]);
    const int there = receive("A2", 3, sclad[1]); // nothing to move into its own warehouse
    const int documents = count("SCL_NAKL");
    // In order: an unknown document, a document whose goods already lie in the target, an unknown
    // target, an empty list and an id that is not a number. Where a valid document precedes the
    // bad entry, its transfer must not survive either.
    const struct {
        QVariantList ids;
        int target;
    } cases[] = {
        {{first, 999999}, sclad[1]},
        {{first, there}, sclad[1]},
        {{first}, 999999},
        {{}, sclad[1]},
        {{first, QStringLiteral("1;DROP")}, sclad[1]},
    };
    for (const auto &c : cases) {
        EXPECT_THROW(transfer(c.ids, c.target), mrl::Error);
        EXPECT_EQ(count("SCL_NAKL"), documents);
        // The target still holds none of A1, so the valid first document has not been moved on its
        // own.
        EXPECT_EQ(fact("A1", sclad[1]), "0");
        EXPECT_EQ(count("TMP_MOVE"), 0);
    }
}

MAREL_DB_ENGINES(TransferProceduresTest);

} // namespace
