// What a transfer does at home after its packet: the sent marks and the
// deletions of documents and payments, refused to a login without the
// transfer's rights and stored all together or not at all.

#include "server/payments/tests/PaymentsDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

using namespace pay_testing;

namespace {

// The fixture holds two invoices of one line each and a payment for the first. Tests call finish
// and compare the text of state before and after.
class SentRowsTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The returned line number is what the payment refers to; the document's own number comes
        // back through the pointer. The second invoice stays unpaid and serves as the one to
        // delete.
        const QList<qint64> lines = invoice({{"A1", 2}}, &doc);
        invoice({{"A2", 1}}, &second);
        const mrl::db::ProcResult paid = pay(db(), {paidLine(1, lines[0], "A1", 2, sclad[0])});
        ASSERT_EQ(paid.returnValue, 0);
        payment = paid.output("unicum_plt").toInt();
    }
    // Documents, their lines and payments, in a fixed order and parted by slashes, so that a
    // changed mark or a lost row in any of the three tables alters the text.
    QString state()
    {
        return rowsOf("SELECT UNICUM_NUM, OTMETKA FROM SCL_NAKL ORDER BY 1") + " / "
               + rowsOf("SELECT UNICUM_NUM, OTMETKA FROM SCL_MOVE ORDER BY RECNO") + " / "
               + rowsOf("SELECT UNICUM_PLT, OTMETKA FROM SCL_PLAT ORDER BY 1");
    }
    // The connection is a parameter because the rights checked are those of its login.
    mrl::db::ProcResult finish(mrl::db::Database on, const QVariantList &markDocs, const QVariantList &markPays,
                               const QVariantList &deleteDocs, const QVariantList &deletePays)
    {
        return mrl::db::callProcedure(on, "I_FINISH_SENT",
                                      {{"mark_docs", markDocs}, {"mark_pays", markPays}, {"delete_docs", deleteDocs},
                                       {"delete_pays", deletePays}});
    }

    int doc = 0, second = 0, payment = 0;
};

TEST_P(SentRowsTest, TheTransfersRightsAreTheLoginsOwn)
{
    const QString denied = QStringLiteral("Вам не разрешается доступ к данной функции программы!");
    // The field right names what the clerk is denied. The last two cases lack the same right and
    // differ only in whether a deletion is asked for: the marks alone must pass.
    const struct {
        const char *what;
        const char *right;
        bool deletes;
        bool refused;
    } cases[] = {
        {"marks without the transfer's right", "Nchangedata", false, true},
        {"a deletion without the deletion right", "MAR_DTS_DEL", true, true},
        {"marks without the deletion right", "MAR_DTS_DEL", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mrl::db::Database clerk = connectDenied(QString::fromLatin1(c.right));
        const QString before = state();
        const QVariantList deleted = c.deletes ? QVariantList{second} : QVariantList{};
        try {
            finish(clerk, {doc}, {payment}, deleted, {});
            EXPECT_FALSE(c.refused) << "not refused";
            // Guards against a call that raises no error but also stores no marks.
            EXPECT_NE(state(), before);
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(c.refused) << e.message().toStdString();
            EXPECT_EQ(e.message(), denied);
            EXPECT_EQ(state(), before);
        }
        // Clears the marks for the next case. Otherwise they would already be in its before text,
        // and marking the same rows again would change nothing.
        db().exec("UPDATE SCL_NAKL SET OTMETKA = :f", {{"f", false}});
        db().exec("UPDATE SCL_MOVE SET OTMETKA = :f", {{"f", false}});
        db().exec("UPDATE SCL_PLAT SET OTMETKA = :f", {{"f", false}});
    }
}

TEST_P(SentRowsTest, MarksAndDeletionsStandOrFallTogether)
{
    // The second document's lines refuse to go: its mark of the first stays off too.
    const QString before = state();
    // The condition 1 = 1 makes each deletion from SCL_MOVE fail, while the marks themselves could
    // be stored.
    injectWriteFailure("sent_fail", "DELETE", "SCL_MOVE", "1 = 1");
    EXPECT_THROW(finish(db(), {doc}, {payment}, {second}, {}), mrl::Error);
    removeWriteFailure("sent_fail", "SCL_MOVE");
    EXPECT_EQ(state(), before);

    // Of the two documents only second exists, hence a count of 1. The payment is both marked and
    // deleted, so the last part of state is empty, and the first two keep just doc with its mark.
    const mrl::db::ProcResult r = finish(db(), {doc}, {payment}, {second, 999999}, {payment});
    EXPECT_EQ(r.output("docs_deleted").toInt(), 1) << "a document already gone counts as nothing";
    EXPECT_EQ(r.output("pays_deleted").toInt(), 1);
    EXPECT_EQ(state(), QStringLiteral("%1 true / %1 true / ").arg(doc));
    expectLedgerEqualsBalances();

    // A document number that is no number must raise an error, not be passed over.
    EXPECT_THROW(finish(db(), {"x"}, {}, {}, {}), mrl::Error);
}

MAREL_DB_ENGINES(SentRowsTest);

} // namespace
