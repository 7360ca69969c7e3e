// Register sales booked as invoices: one invoice per pass, articles summed
// by their bar codes, and a journal read twice books nothing twice.

#include "server/exchange/PosInvoices.h"
#include "server/documents/tests/DocumentsDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

namespace {

// The fixture gives the tests three bar codes and one buyer in a fresh set of tables. book sends
// the register's lines to the procedure, and lastDocument with invoicesAfter narrows the reading
// to what one call saved.
class PosInvoicesTest : public docs_testing::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        // The base SetUp may have skipped or failed, and a return there leaves only that function.
        // Without this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 1009 names a good the warehouse does not keep.
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE) VALUES ('A1', 0, '4600001', 1001),"
                  " ('A2', 0, '4600002', 1002), ('A9', 0, '4600009', 1009)");
        // N_USER is what book passes as brieforg, and NAME_USER is the name the expected invoices
        // show after it.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОКУП', 'Покупатель в кассе', 'К')");
    }
    // The tests read three result sets: 0 holds the COUNT of invoices made, 1 the lines taken, 2
    // the lines whose code led to no good.
    mrl::db::ProcResult book(const QVariantList &rows, const QString &reg = QStringLiteral("Касса 1"))
    {
        return mrl::db::callProcedure(db(), "MRL_POS_INVOICES",
                                      {{"id_scl", sclad[0]}, {"my_organiz", "Фирма"}, {"brieforg", "ПОКУП"},
                                       {"register", reg}, {"rows", rows}});
    }
    // Field order matters, as the procedure gets a bare list. By the expected results, optype 2
    // becomes a sale, optype 1 a return, and 0 and 3 make no invoice.
    static QVariant row(int receipt, int optype, int code, double amount, double price)
    {
        return QVariantList{1, receipt, optype, code, amount, price};
    }
    // The invoices saved after the document Since, with their lines.
    QString invoicesAfter(int since)
    {
        // Sorting by VOZVRAT_PR puts the sale (false) before the return (true), so the expected
        // text doesn't depend on the order of saving.
        return rowsOf("SELECT N.VOZVRAT_PR, N.SUM_POR, N.BRIEFORG, N.ORGANIZNKL, N.VID_DOC, M.NAME_PREDM, M.KOLC_PREDM, M.CENA_PREDM,"
                      " M.SUM_PREDM FROM SCL_NAKL N JOIN SCL_MOVE M ON M.UNICUM_NUM = N.UNICUM_NUM"
                      " WHERE N.UNICUM_NUM > :s ORDER BY N.VOZVRAT_PR, M.NAME_PREDM",
                      {{"s", since}});
    }
    // Gives 0 on an empty table, so that invoicesAfter(0) then covers all documents.
    int lastDocument() { return db().scalar("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL").toInt(); }
    // Keeps the order of the rows, so a comparison with "1 1 2" checks the order as well as the
    // values.
    static QString column(const mrl::db::ResultTable &t, const QString &name)
    {
        QStringList v;
        for (int i = 0; i < t.rowCount(); ++i)
            v << t.value(i, name).toString();
        return v.join(' ');
    }
};

TEST_P(PosInvoicesTest, SalesAndReturnsMakeOneInvoiceEach)
{
    // The cases share one database and one register, so each uses receipt numbers of its own; a
    // repeated line could count as already booked. In the second case 1 at 10 and 1 at 11 become
    // one line: quantity 2, sum 21, price 10.5.
    const struct {
        const char *what;
        QVariantList rows;
        int made;
        QString invoices;
    } cases[] = {
        {"one article at one price", {row(1, 2, 1001, 1, 10), row(1, 2, 1001, 2, 10)}, 1,
         "false 30 ПОКУП Покупатель в кассе Касса A1 3 10 30"},
        {"two prices and a return", {row(2, 2, 1001, 1, 10), row(3, 2, 1001, 1, 11), row(3, 1, 1002, 1, 5)}, 2,
         "false 21 ПОКУП Покупатель в кассе Касса A1 2 10.5 21 | true 5 ПОКУП Покупатель в кассе Касса A2 1 5 5"},
        {"other optypes only", {row(4, 3, 1001, 1, 10), row(4, 0, 1002, 1, 10)}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the booking, so that the invoices of earlier cases stay out of the
        // comparison.
        const int since = lastDocument();
        const mrl::db::ProcResult r = book(c.rows);
        EXPECT_EQ(r.resultSet(0).value(0, "COUNT").toInt(), c.made);
        EXPECT_EQ(invoicesAfter(since), c.invoices);
    }
    expectLedgerEqualsBalances();
}

// A journal read again after its invoices were saved (the journal kept its
// rows: the program was stopped before it emptied them) books nothing, and
// every line is reported taken so the journal may lose it.
TEST_P(PosInvoicesTest, AJournalReadTwiceBooksNothingTwice)
{
    // Two sale lines, one return line and one line of optype 3. That gives two invoices but three
    // lines taken: the last row appears in neither.
    const QVariantList rows{row(1, 2, 1001, 1, 10), row(1, 2, 1002, 2, 3), row(2, 1, 1001, 1, 10),
                            row(2, 3, 1001, 1, 10)};
    const mrl::db::ProcResult first = book(rows);
    EXPECT_EQ(first.resultSet(0).value(0, "COUNT").toInt(), 2);
    EXPECT_EQ(column(first.resultSet(1), "RECEIPT"), "1 1 2");
    // The local variable hides the fixture's method of the same name, even inside its own
    // initializer, hence this->.
    const QString stock = this->stock("A1") + " " + this->stock("A2");
    const int since = lastDocument();

    const mrl::db::ProcResult again = book(rows);
    EXPECT_EQ(again.resultSet(0).value(0, "COUNT").toInt(), 0);
    // The lines come back as taken although the count is 0, in the same order as the first time.
    EXPECT_EQ(column(again.resultSet(1), "CODE"), "1001 1002 1001");
    EXPECT_EQ(invoicesAfter(since), "");
    EXPECT_EQ(this->stock("A1") + " " + this->stock("A2"), stock);

    // Another register's receipt of the same numbers is its own.
    EXPECT_EQ(book({row(1, 2, 1001, 1, 10)}, QStringLiteral("Касса 2")).resultSet(0).value(0, "COUNT").toInt(), 1);
    expectLedgerEqualsBalances();
}

TEST_P(PosInvoicesTest, CodesWithoutAGoodOfTheWarehouseStayOutAndAreListed)
{
    // The two codes fail differently: 777 has no SCL_CODE row, while 1009 leads to A9, which has
    // no goods row here. The good line of the same receipt is still booked.
    const mrl::db::ProcResult r = book({row(1, 2, 1001, 1, 10), row(1, 2, 777, 1, 10), row(1, 2, 1009, 1, 10)});
    EXPECT_EQ(r.resultSet(0).value(0, "COUNT").toInt(), 1);
    EXPECT_EQ(column(r.resultSet(1), "CODE"), "1001");
    EXPECT_EQ(column(r.resultSet(2), "CODE"), "777 1009");
    // Only the booked line is recorded as taken; 777 and 1009 leave no mark.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM EXCH_POS_TAKEN").toInt(), 1);
}

TEST_P(PosInvoicesTest, BadInputSavesNothing)
{
    // Most cases put a valid row first, to show that it isn't saved ahead of the bad one. A
    // warehouse of 0 stands for the fixture's own, and a null message accepts any text of
    // mrl::Error.
    const struct {
        const char *what;
        QVariantList rows;
        int warehouse;
        const char *buyer = "ПОКУП";
        const char *message = nullptr;
    } cases[] = {
        {"a row of five fields", {row(1, 2, 1001, 1, 10), QVariantList{1, 2, 2, 1001, 1}}, 0},
        {"a code with a fraction", {row(1, 2, 1001, 1, 10), QVariantList{1, 2, 2, 1001.5, 1, 1}}, 0},
        {"an amount that is no number", {row(1, 2, 1001, 1, 10), QVariantList{1, 2, 2, 1002, "x", 1}}, 0},
        {"an unknown warehouse", {row(1, 2, 1001, 1, 10)}, 999999},
        {"a buyer the book lacks", {row(1, 2, 1001, 1, 10)}, 0, "КАССА",
         "Нет организации «КАССА», покупателя в кассе: накладные из РМК не приняты"},
        {"no buyer", {row(1, 2, 1001, 1, 10)}, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Called directly and not through book, because the warehouse and the buyer vary here.
            mrl::db::callProcedure(db(), "MRL_POS_INVOICES",
                                   {{"id_scl", c.warehouse ? c.warehouse : sclad[0]},
                                    {"my_organiz", "Фирма"},
                                    {"brieforg", QString::fromUtf8(c.buyer)},
                                    {"register", "Касса 1"},
                                    {"rows", c.rows}});
            // A non-fatal failure, so the table checks below still run and show what was saved.
            ADD_FAILURE() << "accepted";
        } catch (const mrl::Error &e) {
            if (c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
        // Whole tables are counted, which works because this test books nothing successfully.
        // TMP_MOVE is included so that a refused call leaves no working rows for the next one.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM EXCH_POS_TAKEN").toInt(), 0);
        EXPECT_EQ(count("TMP_MOVE"), 0);
    }
}

MAREL_DB_ENGINES(PosInvoicesTest);

} // namespace
