// Deleting from a register: each answer to the questions against what the
// server then deleted, what went with it and the change records sent; a
// cancelled question changes nothing.

#include "tvrx_cs/registers/model/RegisterDeletion.h"

#include "server/payments/tests/PaymentsDb.h"

namespace {

using namespace pay_testing;
using tvrx::TDeleteAnswer;
using A = tvrx::TDeleteAnswer;

// Replaces the dialogs with a script: remove answers the questions from a list and records their
// texts, so a test can check what was asked as well as what the database holds afterwards.
class RegisterDeletionTest : public PaymentsDbTest {
protected:
    // Runs the deletion with Answers given in turn; Asked gets the questions.
    tvrx::TDeleteOutcome remove(int kind, int id, int mode, QList<A> answers, const tvrx::TDeleteSettings &settings = {})
    {
        asked.clear();
        warned.clear();
        tvrx::TDeleteDialogs d;
        // The lambda has its own copy of the answers and takes them from the front, hence mutable.
        // When they run out it answers Cancel, so an empty list plays the user pressing Esc at the
        // first question.
        d.ask = [this, answers](const QString &text, const QList<A> &) mutable {
            asked << text;
            return answers.isEmpty() ? A::Cancel : answers.takeFirst();
        };
        // Warnings and plain information go to the same list, so a test sees the text but not
        // which of the two showed it.
        d.warn = [this](const QString &text) { warned << text; };
        d.inform = [this](const QString &text) { warned << text; };
        tvrx::TDeletedRecord record;
        record.kind = tvrx::TDeletedKind(kind);
        return tvrx::DeleteRegisterDocs(db(), kind, id, mode, settings, record, d);
    }
    QString tables()
    {
        // Joins the ids of live documents, archived documents and payments into one text, which
        // makes "nothing changed" a single comparison.
        return rowsOf("SELECT UNICUM_NUM FROM SCL_NAKL ORDER BY 1") + " / " + rowsOf("SELECT UNICUM_NUM FROM SCL_ARCN ORDER BY 1") +
               " / " + rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT ORDER BY 1");
    }
    // Both lists are cleared at the start of each remove, so they describe the latest call.
    QStringList asked, warned;
};

// Keeps the order of sending, because the tests compare the order of the records as well as their
// kinds.
QList<quint8> kindsOf(const tvrx::TDeleteOutcome &o)
{
    QList<quint8> kinds;
    for (const auto &c : o.changes)
        kinds << c.kind;
    return kinds;
}

// By default one question both confirms and chooses: Yes archives, No deletes outright, Esc stops.
// With the fourth setting on, two confirmations are asked instead and the document goes to the
// archive; No at the second one stops it.
TEST_P(RegisterDeletionTest, EachAnswerDeletesWhatItSays)
{
    const QString keep = QStringLiteral("Сохранить удаляемую накладную в архиве?");
    const struct {
        const char *what;
        QList<A> answers;
        tvrx::TDeleteSettings settings;
        QStringList asked;
        bool deleted, archived;
    } cases[] = {
        {"Esc", {}, {}, {keep}, false, false},
        {"No: deleted", {A::No}, {}, {keep}, true, false},
        {"Yes: archived", {A::Yes}, {}, {keep}, true, true},
        {"only archiving, then No", {A::Yes, A::No}, {false, false, false, true},
         {"Удалить документ?", "Вы действительно хотите удалить документ?"}, false, false},
        {"only archiving, confirmed", {A::Yes, A::Ok}, {false, false, false, true},
         {"Удалить документ?", "Вы действительно хотите удалить документ?"}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int doc = 0;
        invoice({{"A1", 2}}, &doc);
        // Taken after the new invoice is added, so a cancelled case is compared with the state
        // just before the deletion.
        const QString before = tables();
        const tvrx::TDeleteOutcome o = remove(0, doc, 0, c.answers, c.settings);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(o.deleted, c.deleted);
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}), c.deleted ? "0" : "1");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARCN WHERE UNICUM_NUM = :u", {{"u", doc}}), c.archived ? "1" : "0");
        // Archiving sends one record more than plain deletion: kind 17, placed before the closing
        // 18.
        if (!c.deleted)
            EXPECT_EQ(tables(), before);
        else
            EXPECT_EQ(kindsOf(o), c.archived ? QList<quint8>({13, 13, 19, 17, 18}) : QList<quint8>({13, 13, 19, 18}));
        if (c.deleted) {
            // The first change record carries the warehouse the goods were sold from.
            EXPECT_EQ(o.changes.front().ids, QList<int>{sclad[0]});
        }
    }
    // Run once after all the cases, when some invoices are deleted, some archived and some still
    // live; the balances must match the ledger in that mixture.
    expectLedgerEqualsBalances();

    // Gone meanwhile: said, nothing else.
    EXPECT_FALSE(remove(0, 4242, 1, {}).deleted);
    EXPECT_EQ(warned, QStringList{"Документ не найден. Возможно, он удален на другой рабочей станции"});
    // An archived one: asked, then gone.
    const int archived = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_ARCN").toInt();
    // The archived document is left over from the "Yes" cases above, so this step depends on the
    // loop having run. Kind 3 asks a single question of its own.
    EXPECT_TRUE(remove(3, archived, 0, {A::Ok}).deleted);
    EXPECT_EQ(asked, QStringList{"Удалить архивную накладную?"});
}

// Saving an outgoing document with id_perem set to a second warehouse makes a pair, and the other
// half has the number just below, doc - 1. Deleting one half asks about the other, and No leaves
// it in place.
TEST_P(RegisterDeletionTest, ATransferGoesWholeWhenTheUserSaysSo)
{
    for (A answer : {A::No, A::Yes}) {
        const mrl::db::ProcResult saved =
            save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])}, {{"id_perem", sclad[1]}, {"family", "tester"}});
        ASSERT_EQ(saved.returnValue, 0);
        const int doc = saved.output("unicum_num").toInt();
        // Mode 1 goes without the question about keeping the document in the archive, so the one
        // answer given is used for the linked document.
        const tvrx::TDeleteOutcome o = remove(0, doc, 1, {answer});
        EXPECT_EQ(asked, QStringList{"Обнаружена накладная, связанная с удаленной операцией перемещения. Удалить ее?"});
        EXPECT_EQ(o.alsoDeleted, answer == A::Yes ? QList<int>{doc - 1} : QList<int>{});
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc - 1}}), answer == A::Yes ? "0" : "1");
        // The journal hears of receipts and issues when the transfer went too.
        const quint32 both = (1u << 20) | (1u << 21);
        // The mask leaves just bits 20 and 21, which must be both set or both clear; other flags
        // are not compared.
        EXPECT_EQ(o.changes.back().flags & both, answer == A::Yes ? both : 0u);
        // After No the other half of the transfer is still there, so the tables are emptied before
        // the next round, lines first and then documents.
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
    }
}

// The invoice is for 3 units. A payment for 1 asks about the payment alone; a payment for 3 covers
// the invoice and brings the second question, whether to delete the document too.
TEST_P(RegisterDeletionTest, APaymentOffersItsDocumentsOnlyWhenItPaysThemWhole)
{
    // The second setting turns on the offer of linked documents; the others stay off.
    const tvrx::TDeleteSettings linked{false, true, false, false};
    const QString offer = QStringLiteral("Удалить соответствующий товарный документ?");
    const QString payment = QStringLiteral("Удалить платежный документ?");
    const struct {
        const char *what;
        double paid;
        QList<A> answers;
        QStringList asked;
        bool documentGone;
    } cases[] = {
        {"part paid: not offered", 1, {A::Ok}, {payment}, false},
        {"paid whole, kept", 3, {A::Ok, A::No}, {payment, offer}, false},
        {"paid whole, deleted too", 3, {A::Ok, A::Ok}, {payment, offer}, true},
        {"paid whole, Esc", 3, {A::Ok, A::Cancel}, {payment, offer}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int doc = 0;
        const QList<qint64> rec = invoice({{"A1", 3}}, &doc);
        ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", c.paid, sclad[0])}).returnValue, 0);
        // The highest number belongs to the payment made just above.
        const int plt = db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt();
        // Esc at the second question cancels the whole deletion, including the payment already
        // confirmed at the first, whereas No keeps the document and still deletes the payment.
        const bool cancelled = c.answers.back() == A::Cancel;
        const tvrx::TDeleteOutcome o = remove(1, plt, 0, c.answers, linked);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(o.deleted, !cancelled);
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE UNICUM_PLT = :p", {{"p", plt}}), cancelled ? "1" : "0");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}), c.documentGone ? "0" : "1");
        if (!cancelled) {
            // One record of kind 21 is sent whether or not the document was deleted along with the
            // payment.
            EXPECT_EQ(kindsOf(o), QList<quint8>{21});
        }
        // Checked after each case, as the paid amounts must agree with the remaining payments
        // whether the payment was deleted or kept.
        expectPaidEqualsPayments();
    }
}

MAREL_DB_ENGINES(RegisterDeletionTest);

} // namespace
