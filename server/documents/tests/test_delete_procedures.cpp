// Deleting documents, archived documents and payments, and switching off a
// document's payment: each in one transaction, the paid quantities of the
// goods lines left equal to the payment lines, the CRM links in step, and
// the login's own rights deciding.

#include "server/documents/DeleteProcedures.h"
#include "server/payments/tests/PaymentsDb.h"

#include "server/security/UserIdentity.h"
#include "platform/db/ProcedureClient.h"

namespace {

using namespace pay_testing;

// Adds to the payments fixture what deletions need: a text picture of the tables, CRM links, a
// failure that can be switched on inside a procedure, and calls made as another login.
class DeleteProceduresTest : public PaymentsDbTest {
protected:
    // Every table a deletion may touch, as text.
    QString everything()
    {
        // Rows are ordered by their keys, so two pictures differ only when the data does. Paid
        // quantities and stock are included along with the documents, because a deletion changes
        // those too.
        QStringList parts;
        for (const char *sql : {"SELECT UNICUM_NUM, TYPE_DOC, OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL ORDER BY 1",
                                "SELECT RECNO, UNICUM_NUM, KOLC_OPL, SUM_OPL, OPLATA_SCH FROM SCL_MOVE ORDER BY 1",
                                "SELECT UNICUM_PLT, SAVED_WITH FROM SCL_PLAT ORDER BY 1",
                                "SELECT UNICUM_PLT, UNICUM_NUM, RECNO_MOVE, KOLC_PREDM FROM SCL_PMOV ORDER BY 1, 2, 3",
                                "SELECT UNICUM_NUM FROM SCL_ARCN ORDER BY 1", "SELECT UNICUM_NUM FROM SCL_ARCM ORDER BY 1",
                                "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2"})
            parts << rowsOf(QString::fromLatin1(sql));
        // The CRM table is read only where it exists, as a missing one would make the query fail.
        if (db().catalogue().tableExists("CRM_DOGOVOR_SCLDOC"))
            parts << rowsOf("SELECT DS_ID, DS_TYPE FROM CRM_DOGOVOR_SCLDOC ORDER BY 1");
        return parts.join(" / ");
    }
    void createCrmLinks()
    {
        // Replaces the table by one with just the columns these tests use. Links made earlier are
        // lost, so this belongs at the start of a test.
        db().exec("DROP TABLE CRM_DOGOVOR_SCLDOC");
        db().exec("CREATE TABLE CRM_DOGOVOR_SCLDOC (DS_ID int, DS_TYPE int, DS_CREATEDATE timestamp, DS_FAMILY varchar(20))");
    }
    // A CRM link of type Type to the record Key = Id of Table.
    void link(int id, int type, const QString &table, const QString &key, int record)
    {
        // The link takes CREATEDATE and FAMILY from the record itself, so the record must exist:
        // with no matching row the SELECT is empty and no link is inserted. Table and column names
        // cannot be bound and are put into the text, while the values are bound. The casts give
        // those values a type in the select list, where PostgreSQL has little to infer it from.
        db().exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_ID, DS_TYPE, DS_CREATEDATE, DS_FAMILY)"
                                 " SELECT CAST(:id AS int), CAST(:t AS int), CREATEDATE, FAMILY FROM %1 WHERE %2 = :r")
                      .arg(table, key),
                  {{"id", id}, {"t", type}, {"r", record}});
    }
    // Statement Action on Table fails inside the next call.
    void injectFailure(const QString &table)
    {
        // Only deleting a row fails; inserts and updates of the table still work, so a procedure
        // gets some way before it stops. A DELETE that finds no rows does not set off a row
        // trigger.
        if (isPostgres()) {
            // PostgreSQL needs a function behind the trigger. OR REPLACE lets the next case create
            // it again, as removeFailure() drops only the trigger.
            db().exec("CREATE OR REPLACE FUNCTION mrl_del_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; END $$"
                      " LANGUAGE plpgsql");
            db().exec(QStringLiteral("CREATE TRIGGER mrl_del_fail BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION mrl_del_fail()")
                          .arg(table));
        } else {
            // In SQLite, ABORT undoes the failing statement but leaves the transaction open with
            // the changes made before it. Undoing those is therefore up to the procedure, which is
            // just what the test wants to see.
            db().exec(QStringLiteral("CREATE TRIGGER mrl_del_fail BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                          .arg(table));
        }
    }
    void removeFailure(const QString &table)
    {
        // PostgreSQL names a trigger together with its table; SQLite has one set of trigger names
        // for the database and takes no table here.
        db().exec(isPostgres() ? QStringLiteral("DROP TRIGGER mrl_del_fail ON %1").arg(table)
                               : QStringLiteral("DROP TRIGGER mrl_del_fail"));
    }
    // The payment saved last, found by the highest number. Read it straight after pay(), before
    // another payment is made; with no payments it gives 0.
    int lastPayment() { return db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt(); }
    mrl::db::ProcResult call(const char *name, const mrl::db::Params &p, mrl::db::Database on = {})
    {
        // A Database left at its default is not open, so the call goes to the fixture's
        // connection. Pass an open one to run the procedure with another login's rights.
        return mrl::db::callProcedure(on.isOpen() ? on : db(), QString::fromLatin1(name), p);
    }
};

TEST_P(DeleteProceduresTest, DeletionsKeepPaidQuantitiesEqualToThePaymentLines)
{
    int first = 0, second = 0;
    // invoice() gives the record numbers of the lines in order and puts the document's number into
    // its last argument, so a[0] is the line of 10 A1 and a[1] the line of 4 A2.
    const QList<qint64> a = invoice({{"A1", 10}, {"A2", 4}}, &first);
    const QList<qint64> b = invoice({{"A1", 5}}, &second);
    // One payment over both invoices, one over the first only.
    ASSERT_EQ(pay(db(), {paidLine(1, a[0], "A1", 10, sclad[0]), paidLine(2, b[0], "A1", 2, sclad[0])}).returnValue, 0);
    const int both = lastPayment();
    // Pays 1 of the 4 A2, so this payment rests on the first invoice alone, while the one before
    // covers both.
    ASSERT_EQ(pay(db(), {paidLine(1, a[1], "A2", 1, sclad[0])}).returnValue, 0);
    const int own = lastPayment();

    // The first invoice goes: the shared payment keeps its line for the second; the other payment stays, empty.
    mrl::db::ProcResult r = call("I_DELETE_NAKL", {{"unicum_num", first}, {"need_arc", 0}, {"test_move", true}});
    EXPECT_EQ(r.returnValue, srv::DeleteOk);
    EXPECT_EQ(r.resultSet().value(0, "ID_SCLAD").toInt(), sclad[0]);
    // No payment was deleted with the invoice, although the second payment has just lost its only
    // line.
    EXPECT_EQ(r.resultSet().value(0, "DEL_PLAT").toInt(), 0);
    // Of the three payment lines, those for 10 A1 and 1 A2 went with the first invoice; the 2 paid
    // on the second invoice remain.
    EXPECT_EQ(rowsOf("SELECT UNICUM_PLT, UNICUM_NUM, KOLC_PREDM FROM SCL_PMOV ORDER BY 1"),
              QStringLiteral("%1 %2 2").arg(both).arg(second));
    EXPECT_EQ(count("SCL_PLAT"), 2);
    expectPaidEqualsPayments();
    expectLedgerEqualsBalances();

    // The shared payment goes: the second invoice is unpaid again.
    r = call("I_DELETE_PLAT", {{"unicum_plt", both}, {"spec_act", 0}});
    EXPECT_EQ(r.returnValue, srv::DeleteOk);
    // The 2 of 5 paid before are taken back to 0 along with the mark. The invoice itself stays,
    // since the payment was deleted with spec_act 0.
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL, OPLATA_SCH FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", second}}), "0 false");
    // The trailing space is part of the expected text: OPLTDATE is empty again.
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, CHAST_OPLT, OPLTDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", second}}),
              "false false ");
    expectPaidEqualsPayments();

    // Gone already: 7, nothing else.
    EXPECT_EQ(call("I_DELETE_PLAT", {{"unicum_plt", both}}).returnValue, srv::DeleteMissing);
    EXPECT_EQ(call("I_DELETE_NAKL", {{"unicum_num", first}}).returnValue, srv::DeleteMissing);
    EXPECT_EQ(call("I_DEL_ARC_NAKL", {{"unicum_num", first}}).returnValue, srv::DeleteMissing);
    // The payment emptied above is the one left; its number is printed only if the check fails.
    EXPECT_EQ(count("SCL_PLAT"), 1) << own;
}

TEST_P(DeleteProceduresTest, ALinkedPaymentGoesWithItsDocumentAndPaidDocumentsWithTheirPayment)
{
    int first = 0, second = 0;
    const QList<qint64> a = invoice({{"A1", 3}}, &first);
    const QList<qint64> b = invoice({{"A1", 2}}, &second);
    // Pays the first invoice in full by itself. The next payment names the same line with a
    // quantity of 0 and pays 1 of the second invoice, so it is shared between the two.
    ASSERT_EQ(pay(db(), {paidLine(1, a[0], "A1", 3, sclad[0])}).returnValue, 0);
    ASSERT_EQ(pay(db(), {paidLine(1, a[0], "A1", 0, sclad[0]), paidLine(2, b[0], "A1", 1, sclad[0])}).returnValue, 0);
    const int shared = lastPayment();

    // The payment of the first alone goes with it; the shared one stays with its line for the second.
    mrl::db::ProcResult r = call("I_DELETE_NAKL", {{"unicum_num", first}, {"spec_act", 6}});
    EXPECT_EQ(r.returnValue, srv::DeleteOkWithPayment);
    EXPECT_EQ(r.resultSet().value(0, "DEL_PLAT").toInt(), 1);
    // The payment with a line for the other invoice must survive, or that invoice would lose what
    // was paid on it.
    EXPECT_EQ(rowsOf("SELECT UNICUM_PLT FROM SCL_PLAT"), QString::number(shared));
    expectPaidEqualsPayments();

    // A payment deleted with its documents takes them along.
    r = call("I_DELETE_PLAT", {{"unicum_plt", shared}, {"spec_act", 6}});
    // The same value on a payment works the other way round: the second invoice is deleted with
    // it, which leaves no documents and no payment lines.
    EXPECT_EQ(r.returnValue, srv::DeleteOk);
    EXPECT_EQ(count("SCL_NAKL"), 0);
    EXPECT_EQ(count("SCL_PMOV"), 0);
    expectLedgerEqualsBalances();
}

TEST_P(DeleteProceduresTest, AFaultMidwayLeavesEveryTableAsItWas)
{
    // Called before the first snapshot, so that the links are part of what must come back
    // unchanged.
    createCrmLinks();
    int first = 0, second = 0;
    const QList<qint64> a = invoice({{"A1", 10}}, &first);
    invoice({{"A1", 5}}, &second);
    // Pays 4 of the 10, so that deleting either the invoice or the payment has paid quantities to
    // change before it fails.
    ASSERT_EQ(pay(db(), {paidLine(1, a[0], "A1", 4, sclad[0])}).returnValue, 0);
    const int payment = lastPayment();
    // Set before link() runs, because link() copies FAMILY from the record into the link.
    db().exec("UPDATE SCL_NAKL SET FAMILY = 'tester'");
    link(1, 1, "SCL_NAKL", "UNICUM_NUM", first);
    link(2, 3, "SCL_PLAT", "UNICUM_PLT", payment);
    // Puts a document straight into the archive from its own staged line, which gives the last
    // case something to delete that is unrelated to the two invoices.
    ASSERT_EQ(call("INS_ARC_NAKL", {{"unicum_tmp", stage(db(), {goodsLine(1, "A1", 1, sclad[0])})}, {"type_doc", "Р"},
                                    {"date_p_por", "15.03.2026"}, {"stnd_uchet", true}, {"brieforg", "ORG1"},
                                    {"n_plat_por", QVariant()}})
                  .returnValue,
              0);
    const int archived = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_ARCN").toInt();
    link(3, 2, "SCL_ARCN", "UNICUM_NUM", archived);

    // Each failure comes after the call has written something else.
    const struct {
        // The table whose deletes fail is chosen to stop each procedure late. The third case fails
        // on SCL_NAKL inside the deletion of a payment, when that deletion reaches the payment's
        // document.
        const char *what;
        const char *failing;
        const char *procedure;
        mrl::db::Params params;
    } cases[] = {
        {"document archived, head fails", "SCL_NAKL", "I_DELETE_NAKL", {{"unicum_num", first}, {"need_arc", 1}, {"spec_act", 6}}},
        {"payment, head fails", "SCL_PLAT", "I_DELETE_PLAT", {{"unicum_plt", payment}, {"spec_act", 0}}},
        {"payment with documents, document fails", "SCL_NAKL", "I_DELETE_PLAT", {{"unicum_plt", payment}, {"spec_act", 6}}},
        {"archived, head fails", "SCL_ARCN", "I_DEL_ARC_NAKL", {{"unicum_num", archived}}},
    };
    // Taken once for the whole table of cases: as each failure must restore this state, the next
    // case starts from it as well.
    const QString before = everything();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        injectFailure(c.failing);
        // The two engines raise the injected error in their own ways, so any exception will do;
        // what counts is the state afterwards.
        EXPECT_ANY_THROW(call(c.procedure, c.params));
        // Removed before the next case, which creates a trigger of the same name. In PostgreSQL
        // this statement would itself fail if the procedure had left its broken transaction open.
        removeFailure(c.failing);
        EXPECT_EQ(everything(), before);
    }
    // Another connection sees the same.
    mrl::db::Database other = otherConnection();
    // The fixture's connection would also see changes of its own that are not committed; a second
    // one sees only what is. The payment line counted here is the one for 4.
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM SCL_PMOV").toInt(), 1);
}

TEST_P(DeleteProceduresTest, CrmLinksFollowTheDocumentIntoTheArchiveOrGo)
{
    createCrmLinks();
    // Type 1 is the link of a live document and type 2 that of an archived one. "1 2" thus means
    // that link 1 was kept and turned into an archive link. When link 2 already is one, link 1
    // goes, so the document does not end up with two.
    const struct {
        const char *what;
        int needArc;
        bool archiveLinkThere;
        const char *left; // DS_ID DS_TYPE after
    } cases[] = {
        {"archived: the link follows", 1, false, "1 2"},
        {"archived, archive link there: only that stays", 1, true, "2 2"},
        {"deleted: the link goes", 0, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the link numbers 1 and 2, so links left by the case before have to go
        // first.
        db().exec("DELETE FROM CRM_DOGOVOR_SCLDOC");
        int doc = 0;
        invoice({{"A1", 1}}, &doc);
        db().exec("UPDATE SCL_NAKL SET FAMILY = 'tester' WHERE UNICUM_NUM = :u", {{"u", doc}});
        link(1, 1, "SCL_NAKL", "UNICUM_NUM", doc);
        // The archived copy does not exist yet, so the archive link is made from the live record
        // too and gets the same CREATEDATE and FAMILY.
        if (c.archiveLinkThere)
            link(2, 2, "SCL_NAKL", "UNICUM_NUM", doc);
        ASSERT_EQ(call("I_DELETE_NAKL", {{"unicum_num", doc}, {"need_arc", c.needArc}}).returnValue, 0);
        EXPECT_EQ(rowsOf("SELECT DS_ID, DS_TYPE FROM CRM_DOGOVOR_SCLDOC ORDER BY 1"), c.left);
        EXPECT_EQ(count("SCL_NAKL"), 0);
        // The archived copy keeps the document's number, which is why the same number serves for
        // deleting it below.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARCN WHERE UNICUM_NUM = :u", {{"u", doc}}), c.needArc ? "1" : "0");
        if (c.needArc) {
            // Deleting the archived copy takes its link.
            EXPECT_EQ(call("I_DEL_ARC_NAKL", {{"unicum_num", doc}, {"test_move", true}}).returnValue, 0);
            // This also covers the second case, where the link that goes is the one that was there
            // before archiving.
            EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_SCLDOC"), "0");
            EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARCM WHERE UNICUM_NUM = :u", {{"u", doc}}), "0");
        }
    }
}

TEST_P(DeleteProceduresTest, ADocumentWithoutJournalLinesAsksFirstAndATransferNamesItsPair)
{
    // The header is inserted directly, with no goods lines, since a saved document would bring its
    // own.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD, STND_UCHET) VALUES (900, 'Р', :d, :s, :f)",
              {{"d", QDate(2026, 3, 15)}, {"s", sclad[0]}, {"f", false}});
    // With test_move on, a document without lines is only reported: the code is DeleteNoJournal,
    // the warehouse comes back null and the header stays. The same call with test_move off deletes
    // it.
    mrl::db::ProcResult r = call("I_DELETE_NAKL", {{"unicum_num", 900}, {"test_move", true}});
    EXPECT_EQ(r.returnValue, srv::DeleteNoJournal);
    EXPECT_TRUE(r.resultSet().value(0, "ID_SCLAD").isNull());
    EXPECT_EQ(count("SCL_NAKL"), 1);
    EXPECT_EQ(call("I_DELETE_NAKL", {{"unicum_num", 900}, {"test_move", false}}).returnValue, 0);
    EXPECT_EQ(count("SCL_NAKL"), 0);

    // id_perem names a second warehouse, which makes this a transfer: one save writes two headers,
    // as the count below confirms.
    const mrl::db::ProcResult saved = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])},
                                          {{"id_perem", sclad[1]}, {"family", "tester"}});
    ASSERT_EQ(saved.returnValue, 0);
    const int doc = saved.output("unicum_num").toInt();
    ASSERT_EQ(count("SCL_NAKL"), 2);
    r = call("I_DELETE_NAKL", {{"unicum_num", doc}, {"test_perem", true}});
    EXPECT_EQ(r.returnValue, 0);
    // The pair's header has the number just before this document's. UNIC2 stays null because there
    // is only one pair to name.
    EXPECT_EQ(r.resultSet().value(0, "UNIC1").toInt(), doc - 1);
    EXPECT_TRUE(r.resultSet().value(0, "UNIC2").isNull());
    // The pair is named, not deleted: that is the user's question.
    EXPECT_EQ(rowsOf("SELECT UNICUM_NUM FROM SCL_NAKL"), QString::number(doc - 1));
}

TEST_P(DeleteProceduresTest, SwitchingOffAPaymentLeavesWhatRealPaymentsCover)
{
    int doc = 0;
    const QList<qint64> a = invoice({{"A1", 10}, {"A2", 2}}, &doc);
    // The register's payment mark: every line paid, no payment behind it.
    db().exec("UPDATE SCL_MOVE SET OPLATA_SCH = :t, KOLC_OPL = KOLC_PREDM, SUM_OPL = SUM_PREDM WHERE UNICUM_NUM = :u",
              {{"t", true}, {"u", doc}});
    // The header is marked paid with a date of 1 March, so the test can see that date go as well.
    db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :t, OPLTDATE = :d WHERE UNICUM_NUM = :u",
              {{"t", true}, {"d", QDate(2026, 3, 1)}, {"u", doc}});
    mrl::db::ProcResult r = call("I_OPLATA_OFF", {{"unicum_num", doc}, {"opl", false}, {"chast", false}});
    EXPECT_EQ(r.returnValue, 0);
    // Nothing was really paid, so both marks come back false and the date empty, which leaves the
    // trailing space.
    EXPECT_EQ(QStringList({r.output("opl").toString(), r.output("chast").toString(), r.output("opltdate").toString()}).join(' '),
              "false false ");
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL, OPLATA_SCH FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY RECNO", {{"u", doc}}),
              "0 false | 0 false");

    // A real payment of the first line: still partly paid, dated by it.
    ASSERT_EQ(pay(db(), {paidLine(1, a[0], "A1", 10, sclad[0])}).returnValue, 0);
    // Marks both lines paid again, but only A1 has a payment behind it; the 2 of A2 are there to
    // be cleared.
    db().exec("UPDATE SCL_MOVE SET OPLATA_SCH = :t, KOLC_OPL = KOLC_PREDM WHERE UNICUM_NUM = :u", {{"t", true}, {"u", doc}});
    r = call("I_OPLATA_OFF", {{"unicum_num", doc}});
    // One line of two is covered, so the document is not paid in full but partly.
    EXPECT_EQ(QStringList({r.output("opl").toString(), r.output("chast").toString()}).join(' '), "false true");
    // The date is that of the payment, not the 1 March set on the header earlier.
    EXPECT_EQ(r.output("opltdate").toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL, OPLATA_SCH FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY RECNO", {{"u", doc}}),
              "10 true | 0 false");
    expectPaidEqualsPayments();

    // Inside the caller's transaction: it sees the caller's changes and goes back with them.
    {
        // Declared before the transaction and so destroyed after it, since C++ destroys locals in
        // reverse order.
        const mrl::db::InProcessProcedures inProcess(db());
        mrl::db::Transaction t(db(), mrl::db::TxMode::Write);
        // Changes the only payment line there is, from 10 to 4, without committing.
        db().exec("UPDATE SCL_PMOV SET KOLC_PREDM = 4");
        call("I_OPLATA_OFF", {{"unicum_num", doc}});
        // Getting 4 shows that the procedure read the uncommitted change, so it works inside this
        // transaction and not beside it.
        EXPECT_EQ(rowsOf("SELECT KOLC_OPL FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY RECNO", {{"u", doc}}), "4 | 0");
        t.rollback();
    }
    // The quantity is 10 again after the rollback. Had the procedure committed by itself, the 4
    // would have stayed.
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY RECNO", {{"u", doc}}), "10 | 0");
    EXPECT_EQ(call("I_OPLATA_OFF", {{"unicum_num", 12345}}).returnValue, srv::DeleteMissing);
}

// Paid is what the payment lines say: a paid invoice whose marks an owner
// cleared with one UPDATE is still paid, to delete and to correct.
TEST_P(DeleteProceduresTest, PaidIsDecidedByThePaymentLinesNotTheMarks)
{
    const QString password = QStringLiteral("Пароль-1");
    // This login may not touch paid documents, so a refusal below shows that the server took the
    // invoice for paid.
    const QString clerk = addClerkDenied(QStringLiteral("CorrOplDoc"), QStringLiteral("Оплаченные документы"), password);
    // Each case clears marks in one table and leaves the payment lines alone. The last repeats the
    // first for a header correction, which is refused with its own message.
    const struct {
        const char *what;
        const char *cleared;
        const char *procedure;
        QString refusal;
    } cases[] = {
        {"the header's marks cleared", "UPDATE SCL_NAKL SET OPLATA_SCH = :f, CHAST_OPLT = :f WHERE UNICUM_NUM = :u",
         "I_DELETE_NAKL", QStringLiteral("Удаление запрещено")},
        {"the lines' paid quantities cleared", "UPDATE SCL_MOVE SET KOLC_OPL = 0, SUM_OPL = 0, OPLATA_SCH = :f WHERE UNICUM_NUM = :u",
         "I_DELETE_NAKL", QStringLiteral("Удаление запрещено")},
        {"the header's marks cleared, its header corrected",
         "UPDATE SCL_NAKL SET OPLATA_SCH = :f, CHAST_OPLT = :f WHERE UNICUM_NUM = :u", "I_CORR_HEAD",
         QStringLiteral("Коррекция запрещена")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int doc = 0;
        const QList<qint64> rec = invoice({{"A1", 5}}, &doc);
        ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", 5, sclad[0])}).returnValue, 0);
        const int payment = lastPayment();
        db().exec(QString::fromLatin1(c.cleared), {{"f", false}, {"u", doc}});
        // Taken after the marks are cleared: a refused call must not put them right either.
        const QString before = everything();
        QString refusal;
        try {
            // Runs on the clerk's connection, as the rights of the login that calls are the ones
            // checked. Both procedures get the same parameters.
            call(c.procedure, {{"unicum_num", doc}, {"osnovanie", "Другое основание"}}, connectAs(clerk, password));
        } catch (const mrl::Error &e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(everything(), before);
        // The snapshot holds the quantity of a payment line but not its sum, so the 50 paid is
        // checked here.
        EXPECT_EQ(rowsOf("SELECT SUM(SUM_PREDM) FROM SCL_PMOV WHERE UNICUM_PLT = :p AND UNICUM_NUM = :u",
                         {{"p", payment}, {"u", doc}}),
                  "50");
    }
}

// Kind x the one right the login is denied x the record's state -> allowed or the refusal.
TEST_P(DeleteProceduresTest, RightsDecideOnTheServer)
{
    installLogins();
    const QString password = QStringLiteral("Пароль-1");
    const QString accounted = QStringLiteral("Документ учитываемый. Операция запрещена");
    const QString denied = QStringLiteral("Удаление запрещено");
    const QString closed = QStringLiteral("Период закрыт! Ввод и коррекция запрещены");
    const QString hidden = QStringLiteral("Документ на недоступном складе. Удаление невозможно");
    // Chooses the procedure and the record prepared for it. Document and DocumentKept differ only
    // in need_arc, 0 against 1; BillWithInfo is a document turned into a bill.
    enum Kind { Document, DocumentKept, Archived, Payment, PaymentOff, BillWithInfo };
    // Many rows come in pairs that differ in one flag, so that the flag alone explains the result.
    // Without CorrUchDoc an accounted document is refused and one that is not accounted is
    // deleted; without CorrReeNoArc a deletion is refused, but one that keeps an archived copy is
    // allowed.
    const struct {
        Kind kind;
        const char *denied; // the program function refused, "" none
        bool paid, accounted, inClosedPeriod, onHiddenWarehouse;
        QString refusal; // empty: allowed
    } cases[] = {
        {Document, "", false, true, false, false, {}},
        {Document, "CorrReestr", false, false, false, false, denied},
        {Document, "CorrReeNoArc", false, false, false, false, denied},
        {DocumentKept, "CorrReeNoArc", false, false, false, false, {}},
        {Document, "CorrOplDoc", true, false, false, false, denied},
        {Document, "CorrOplDocZagr", true, false, false, false, denied},
        {Document, "CorrOplDoc", false, false, false, false, {}},
        {Document, "CorrUchDoc", false, true, false, false, accounted},
        {Document, "CorrUchDoc", false, false, false, false, {}},
        {Document, "CORR_CLOSE", false, false, true, false, closed},
        {Document, "CORR_CLOSE_NOTSCHET", false, false, true, false, closed},
        {Document, "CORRDEL_CLOSE_UCH", false, true, true, false, closed},
        {Document, "CORRDEL_CLOSE_UCH", false, false, true, false, {}},
        {Document, "", false, true, true, false, {}},
        {Document, "DelOnUnaccScl", false, false, false, true, hidden},
        {Document, "", false, false, false, true, {}},
        {BillWithInfo, "CorrSchInf", false, true, false, false, denied},
        {BillWithInfo, "CorrSchInf", false, false, false, false, {}},
        {BillWithInfo, "", false, true, false, false, {}},
        {Archived, "CorrReeNoArc", false, false, false, false, denied},
        {Archived, "CorrReestr", false, false, false, false, denied},
        {Archived, "CORR_CLOSE", false, false, true, false, closed},
        {Archived, "", false, true, true, false, {}},
        {Payment, "CorrUchDoc", false, true, false, false, accounted},
        {Payment, "CorrReestr", false, false, false, false, {}},
        {Payment, "CORR_CLOSE", false, false, true, false, closed},
        {Payment, "CORR_CLOSE_NOTSCHET", false, false, true, false, {}},
        {PaymentOff, "OplatReestr", true, false, false, false, QStringLiteral("Вам не разрешается проводить оплату!")},
        {PaymentOff, "", true, false, false, false, {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // The rows have no names, so a failure is identified by their values.
        SCOPED_TRACE(QStringLiteral("%1 %2 paid %3 accounted %4 closed %5 hidden %6")
                         .arg(int(c.kind)).arg(c.denied).arg(c.paid).arg(c.accounted).arg(c.inClosedPeriod)
                         .arg(c.onHiddenWarehouse).toStdString());
        ++n;
        // A new login per row, numbered by n, so no denial carries over from the row before.
        const QString clerk = addLogin(QStringLiteral("del%1_").arg(n), password);
        // An empty text begins with its terminating zero, so a row that denies nothing skips this
        // block and its login gets no role.
        if (*c.denied) {
            const QString role = addRole(QStringLiteral("delrole%1_").arg(n), {clerk});
            // Several rows deny the same function, so it is registered only if it is not there
            // yet.
            db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) SELECT CAST(:c AS varchar(40)), '', CAST(:c AS varchar(40)), 1"
                      " WHERE NOT EXISTS (SELECT 1 FROM SECURITY WHERE COD_ID = CAST(:c AS varchar(40)))",
                      {{"c", QString::fromLatin1(c.denied)}});
            db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
            const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
            // The row that takes the function away: a function listed for a group is refused to
            // the logins of the role that group is named after.
            db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)", {{"c", QString::fromLatin1(c.denied)}, {"g", group}});
        }
        int doc = 0;
        const QList<qint64> rec = invoice({{"A1", 1}}, &doc);
        db().exec("UPDATE SCL_NAKL SET STND_UCHET = :a WHERE UNICUM_NUM = :u", {{"a", c.accounted}, {"u", doc}});
        // The document's own number is added to 9000, so bills made by different rows do not share
        // a number.
        if (c.kind == BillWithInfo)
            db().exec("UPDATE SCL_NAKL SET TYPE_DOC = 'С', N_PLAT_POR = 9000 + UNICUM_NUM, L_CP2_PLAT = 'склад 2' WHERE UNICUM_NUM = :u", {{"u", doc}});
        int id = doc;
        const char *procedure = "I_DELETE_NAKL";
        // The parameters for deleting a live document; the kinds that call another procedure
        // replace them below.
        mrl::db::Params p{{"unicum_num", doc}, {"need_arc", c.kind == DocumentKept ? 1 : 0}};
        // A row about a payment needs one even where its paid flag is false, and the payment gets
        // the same accounting mark as the document.
        if (c.paid || c.kind == Payment) {
            ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", 1, sclad[0])}, {{"stnd_uchet", c.accounted}}).returnValue, 0);
        }
        if (c.kind == Archived) {
            // Only a header is copied into the archive, under the number plus 5000. The live
            // document stays, so the two cannot be mistaken for each other.
            db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD, STND_UCHET, CREATEDATE, FAMILY)"
                      " SELECT UNICUM_NUM + 5000, TYPE_DOC, DATE_P_POR, CAST(:s AS int), STND_UCHET, CREATEDATE, FAMILY FROM SCL_NAKL"
                      " WHERE UNICUM_NUM = :u",
                      {{"u", doc}, {"s", sclad[0]}});
            id = doc + 5000;
            procedure = "I_DEL_ARC_NAKL";
            p = {{"unicum_num", id}};
        } else if (c.kind == Payment) {
            id = lastPayment();
            procedure = "I_DELETE_PLAT";
            p = {{"unicum_plt", id}};
        } else if (c.kind == PaymentOff) {
            procedure = "I_OPLATA_OFF";
            p = {{"unicum_num", doc}};
        }
        // Set once the invoice and payment are in, so that the closed period meets the deletion
        // and not their saving. Rows without a closed period write null.
        db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s",
                  {{"d", c.inClosedPeriod ? QVariant(QDate(2026, 3, 31)) : QVariant()}, {"s", sclad[0]}});
        db().exec("DELETE FROM SEC_SCLAD");
        // The clerk is given a row for the second warehouse while the document lies in the first,
        // which puts it out of reach. With no rows in SEC_SCLAD a login is not limited, as the
        // other rows show.
        if (c.onHiddenWarehouse) {
            mrl::db::Database clerkDb = connectAs(clerk, password);
            // Asked on the clerk's own connection, because the id is that of whoever is connected.
            const int user = srv::CurrentUserId(clerkDb);
            db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :s)", {{"u", user}, {"s", sclad[1]}});
        }
        // Taken after the preparation, so that only the procedure's own work can make a
        // difference.
        const QString before = everything();
        QString refusal;
        try {
            const mrl::db::ProcResult r = call(procedure, p, connectAs(clerk, password));
            EXPECT_EQ(r.returnValue, 0);
        } catch (const mrl::Error &e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(everything(), before);
        } else if (c.kind != PaymentOff) {
            // An allowed deletion must have changed something; a return value of 0 alone would not
            // show it. PaymentOff is left out because its line is covered by a real payment, so
            // switching off changes nothing.
            EXPECT_NE(everything(), before);
        }
        // The next row saves its invoice before it sets its own closing date, so the old date must
        // not be left in force.
        db().exec("UPDATE SCLAD_R SET D_1 = NULL");
        db().exec("DELETE FROM SEC_SCLAD");
    }
}

MAREL_DB_ENGINES(DeleteProceduresTest);

} // namespace
