// Debts, overpayments and bonus points of the old period written into the
// company database of the new one (a second database of the same server).

#include "tvrx_cs/registers/model/Dolg2Doc.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/PointsTransfer.h"
#include "client/ServerDatabases.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace tvrx::test {
namespace {

// Moves debts, balances and bonus points from one database to another and reads back what arrived.
// db() plays the old period and fresh the new one, each with its own warehouse and the same
// partner, and the module under test is built on the old connection. Tests name the new database
// by newName, except the last, which hands open connections straight to the server function.
// Messages the module would show are collected in a list, so a test can check both the result and
// what the user is told. TearDown() needs the module gone before the new database is removed.
class Dolg2DocTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that call, so it has to be
        // tested here; otherwise the inserts below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        oldWarehouse = insertWarehouse(QStringLiteral("Старый"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ORG1', 'ООО Первый')");
        const mrl::db::ConnectionParams p = anotherCompanyDatabase();
        newName = CompanyDatabaseName(p);
        // The random suffix keeps this connection's name apart from those of other tests in the
        // same process.
        fresh = mrl::db::Database::open(p, QStringLiteral("fresh_") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        mrl::db::Query q(fresh, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Новый')"));
        q.returnId(QStringLiteral("ID_SCLAD"));
        q.exec();
        newWarehouse = q.lastInsertId().toInt();
        fresh.exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ORG1', 'ООО Первый')");
        // Only A1 and A2 exist in the new warehouse. ZZ9 is left out on purpose: the tests of a
        // missing article depend on its absence.
        for (const char *article : {"A1", "A2"})
            fresh.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                       " VALUES (:a, :s, :a, 0, 0, 0)",
                       {{"a", QString::fromLatin1(article)}, {"s", newWarehouse}});
        module = std::make_unique<TDM_Dolg2Doc>(db());
        module->family = QStringLiteral("Кассир");
        module->ownName = QStringLiteral("Наша фирма");
        module->ownCode = QStringLiteral("НАША");
        module->showError = [this](const QString &text) { messages << text; };
    }
    void TearDown() override
    {
        module.reset();
        // When SetUp() returned early, fresh was never opened and is still null, so there is
        // nothing to remove.
        if (!fresh.isNull())
            fresh.remove();
        CompanyDbTest::TearDown();
    }
    // rowsOf() of the new period's database.
    QString rowsOfNew(const QString &sql, const mrl::db::Params &params = {})
    {
        mrl::db::Query q(fresh, sql);
        q.bindAll(params);
        q.exec();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // NULL turns into an empty cell but keeps its separator. That is why expected texts
            // such as "Р 300 0 " end in a blank: the last column, COD_VALUT, is empty.
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(' ');
        }
        return rows.join(" | ");
    }
    // The table name is joined into the SQL because a name cannot be a bound parameter; pass
    // literals only.
    int countNew(const char *table) { return fresh.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Writes nothing anywhere else: the old database keeps no document either.
    void expectNothingWritten()
    {
        EXPECT_EQ(countNew("SCL_NAKL"), 0);
        EXPECT_EQ(countNew("SCL_MOVE"), 0);
        EXPECT_EQ(countNew("SCL_PLAT"), 0);
        // This also requires the old database to hold no document, so it cannot follow
        // addPoints(), which inserts one there.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
    }
    void clearNew()
    {
        // Lines are deleted before their headers, so the order holds even where lines refer to a
        // header. Payments in SCL_PLAT are not touched.
        for (const char *table : {"SCL_ADDN", "SCL_MOVE", "SCL_NAKL"})
            fresh.exec(QStringLiteral("DELETE FROM ") + table);
    }
    void addPoints(const char *article, const char *kind, double b1, double b2, double b3, double b4,
                   const QDate &date = QDate(2024, 12, 20))
    {
        // All point lines hang on one old document, number 1, which the first call creates. Its
        // own type stays 'П' whatever kind the lines have; the kind is stored per line.
        if (!db().scalar("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = 1").isValid())
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH,"
                      " CHAST_OPLT, VOZVRAT_PR, OTMETKA) VALUES (1, 'П', :s, :f, :f, :f, :f, :f, :f, :f)",
                      {{"s", oldWarehouse}, {"f", false}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA, BALL1, BALL2, BALL3, BALL4)"
                  " VALUES (1, :a, :s, :k, :d, 1, :f, :f, :f, :f, :f, :f, :b1, :b2, :b3, :b4)",
                  {{"a", QString::fromLatin1(article)}, {"s", oldWarehouse}, {"k", QString::fromUtf8(kind)},
                   {"d", date}, {"f", false}, {"b1", b1}, {"b2", b2}, {"b3", b3}, {"b4", b4}});
    }

    // The cut-off date of the transfers. The default date of addPoints(), 20 December, lies before
    // it, so such lines count unless a test gives a later date.
    const QDate day = QDate(2024, 12, 31);
    int oldWarehouse = 0, newWarehouse = 0;
    QString newName;
    mrl::db::Database fresh;
    std::unique_ptr<TDM_Dolg2Doc> module;
    QStringList messages;
};

TEST(Dolg2DocText, TheOrganisationCodeLosesItsMarkers)
{
    const struct {
        // Each marker goes once at most: "яюяюORG1" keeps its second "яю", while "яюяя #" consists
        // of three different markers and ends up empty.
        const char *text, *code;
    } cases[] = {{"яюORG1", "ORG1"}, {"ORG1 #", "ORG1"}, {"яяORG1 #яю", "ORG1"}, {"яюяюORG1", "яюORG1"}, {"ORG1", "ORG1"}, {"яюяя #", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(CleanOrgIndicator(QString::fromUtf8(c.text)), QString::fromUtf8(c.code)) << c.text;
}

TEST_P(Dolg2DocTest, DebtsBecomeInvoicesOfTheNewDatabaseOnlyForTheTablesThatHaveRows)
{
    const struct {
        const char *what;
        // Each row is article, amount, quantity. Overpaid rows are expected in a document of type
        // 'П' and owed rows in one of type 'Р'; an empty list must give no document.
        QList<TDebtArticleRow> overpaid, owed;
        const char *currency;
        const char *documents; // TYPE_DOC SUM_POR SUM_VALUT COD_VALUT
        // The price is amount divided by quantity: 300 for 3 gives 100. A quantity of 0 gives
        // price 0 and keeps the sum of 70. With a currency the rouble columns stay 0 and the
        // currency ones are filled: 40 for 4 gives 10, and the header sums 40 + 10 = 50.
        const char *lines;     // TYPDOCM_PR NAME_PREDM KOLC_PREDM CENA_PREDM SUM_PREDM VALUT_CENA SUM_VALUT
    } cases[] = {
        {"debt only", {}, {{"A1", 300, 3}}, "", "Р 300 0 ", "Р A1 3 100 300 0 0"},
        {"overpayment only", {{"A2", 50, 2}}, {}, "", "П 50 0 ", "П A2 2 25 50 0 0"},
        {"a quantity of 0 keeps the whole amount", {}, {{"A1", 70, 0}}, "", "Р 70 0 ", "Р A1 0 0 70 0 0"},
        {"in a currency", {}, {{"A1", 40, 4}, {"A2", 10, 1}}, "usd", "Р 0 50 USD",
         "Р A1 4 0 0 10 40 | Р A2 1 0 0 10 10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearNew();
        EXPECT_TRUE(module->CreateDebtTransferDoc(newWarehouse, "яюORG1", QString::fromLatin1(c.currency), newName,
                                                  c.overpaid, c.owed, day));
        EXPECT_EQ(rowsOfNew("SELECT TYPE_DOC, SUM_POR, SUM_VALUT, COD_VALUT FROM SCL_NAKL ORDER BY TYPE_DOC"),
                  QString::fromUtf8(c.documents));
        EXPECT_EQ(rowsOfNew("SELECT TYPDOCM_PR, NAME_PREDM, KOLC_PREDM, CENA_PREDM, SUM_PREDM, VALUT_CENA, SUM_VALUT"
                            " FROM SCL_MOVE ORDER BY NAME_PREDM"),
                  QString::fromUtf8(c.lines));
        // DISTINCT folds the documents to one row if they agree on these fields. The code arrives
        // as "яюORG1" and must be stored without its marker; the blank at the end is an empty
        // OTDELDATE.
        EXPECT_EQ(rowsOfNew("SELECT DISTINCT BRIEFORG, ORGANIZNKL, OSNOVANIE, FAMILY, ID_SCLAD, OTDELDATE FROM SCL_NAKL"),
                  QStringLiteral("ORG1 ООО Первый Перенос долгов предыдущего периода Кассир %1 ").arg(newWarehouse));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0) << "the old database gets nothing";
}

TEST_P(Dolg2DocTest, AMissingArticleOrAFailingSecondDocumentLeavesNothing)
{
    // The overpayment for A1 could be written by itself, yet the unknown article in the other list
    // must stop both documents.
    EXPECT_FALSE(module->CreateDebtTransferDoc(newWarehouse, "ORG1", "", newName, {{"A1", 10, 1}}, {{"ZZ9", 5, 1}}, day));
    EXPECT_EQ(messages, QStringList{"В новом складе отсутствует артикул ZZ9"});
    expectNothingWritten();

    // The second document fails inside INSERT_NAKL2: the first goes too.
    messages.clear();
    if (isPostgres()) {
        // The trigger lets 'П' through and refuses 'Р', so the failure comes only with the debt
        // document. PostgreSQL needs a separate trigger function, while the other engine takes the
        // condition in the trigger itself.
        fresh.exec("CREATE FUNCTION refuse_debt() RETURNS trigger AS $$ BEGIN"
                   " IF NEW.TYPE_DOC = 'Р' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        fresh.exec("CREATE TRIGGER refuse_debt BEFORE INSERT ON SCL_NAKL FOR EACH ROW EXECUTE FUNCTION refuse_debt()");
    } else {
        fresh.exec("CREATE TRIGGER refuse_debt BEFORE INSERT ON SCL_NAKL WHEN NEW.TYPE_DOC = 'Р'"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_FALSE(module->CreateDebtTransferDoc(newWarehouse, "ORG1", "", newName, {{"A1", 10, 1}}, {{"A2", 5, 1}}, day));
    EXPECT_EQ(messages.size(), 1);
    expectNothingWritten();
    fresh.exec("DROP TRIGGER refuse_debt" + QString(isPostgres() ? " ON SCL_NAKL" : ""));
    // The same call must now succeed, which shows that the trigger caused the failure and that the
    // rollback left the connection usable.
    EXPECT_TRUE(module->CreateDebtTransferDoc(newWarehouse, "ORG1", "", newName, {{"A1", 10, 1}}, {{"A2", 5, 1}}, day))
        << module->lastError().toStdString();
    EXPECT_EQ(countNew("SCL_NAKL"), 2);
}

TEST_P(Dolg2DocTest, BadInputWritesNothing)
{
    EXPECT_FALSE(module->CreateDebtTransferDoc(newWarehouse, "ORG1", "", "NO_SUCH_BASE", {}, {{"A1", 10, 1}}, day));
    EXPECT_EQ(messages, QStringList{"Нет базы данных нового периода NO_SUCH_BASE"});
    messages.clear();
    // A goods document needs its counterparty.
    EXPECT_FALSE(module->CreateDebtTransferDoc(newWarehouse, "яюяя #", "", newName, {}, {{"A1", 10, 1}}, day));
    // The code consists of markers only, so it is empty once cleaned and the document has no
    // counterparty.
    EXPECT_EQ(messages.size(), 1);
    // -1 means failure here, as distinct from 0, which means there was nothing to carry.
    EXPECT_EQ(module->InsertPointsTransferDoc(oldWarehouse, QString(), newWarehouse, day, "NO_SUCH_BASE"), -1);
    expectNothingWritten();
}

TEST_P(Dolg2DocTest, BalancesBecomeNonCashPayments)
{
    EXPECT_TRUE(module->ExecDebtTransferProc(newWarehouse, "ORG1", "", "Расчеты за старый период", 0, 0, day, newName));
    EXPECT_EQ(countNew("SCL_PLAT"), 0) << "nothing to carry";
    // The first amount, 120, becomes an outgoing payment and the second, 30, an incoming one. Two
    // zeros, as in the call above, succeed without writing a payment.
    EXPECT_TRUE(module->ExecDebtTransferProc(newWarehouse, "яюORG1", "", "Расчеты за старый период", 120, 30, day, newName));
    // The flags are turned into words in SQL so that the expected text does not depend on how an
    // engine returns booleans.
    EXPECT_EQ(rowsOfNew("SELECT CASE WHEN TYPE_POR = :t THEN 'приход' ELSE 'расход' END, SUM_POR,"
                        " CASE WHEN NOT_NAL = :t THEN 'безнал' ELSE 'нал' END, ORG_PREDM, L_NAME_POR, OSNOVANIE"
                        " FROM SCL_PLAT ORDER BY SUM_POR",
                        {{"t", true}}),
              "приход 30 безнал ORG1 ООО Первый Расчеты за старый период"
              " | расход 120 безнал ORG1 ООО Первый Расчеты за старый период");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_P(Dolg2DocTest, PointsAreSummedPerArticleAndCancellingOnesLeaveNoDocument)
{
    addPoints("A1", "П", 10, 0, 0, 0);
    addPoints("A1", "Р", 4, 0, 0, 2);
    addPoints("A2", "П", 5, 5, 0, 0);
    addPoints("A2", "Р", 5, 5, 0, 0);                             // cancels out
    addPoints("ZZ9", "П", 7, 0, 0, 0);                            // not in the new warehouse
    addPoints("A1", "П", 100, 0, 0, 0, QDate(2025, 1, 1));        // after the date
    // 'П' lines add and 'Р' lines subtract, column by column. A1 gives BALL1 10 - 4 = 6 and BALL4
    // 0 - 2 = -2, a negative balance that is carried too; the 100 points of 1 January fall after
    // the cut-off.
    EXPECT_EQ(module->InsertPointsTransferDoc(oldWarehouse, QString(), newWarehouse, day, newName), 1);
    EXPECT_EQ(rowsOfNew("SELECT TYPE_DOC, ORGANIZNKL, OSNOVANIE, ID_SCLAD FROM SCL_NAKL"),
              QStringLiteral("П Передача баллов на новый период Перенос %1").arg(newWarehouse));
    EXPECT_EQ(rowsOfNew("SELECT NAME_PREDM, TYPDOCM_PR, KOLC_PREDM, BALL1, BALL2, BALL3, BALL4 FROM SCL_MOVE"),
              "A1 П 0 6 0 0 -2");

    // Only cancelling points: neither lines nor a document.
    clearNew();
    // What remains in the old database is the cancelling A2 pair and the points of ZZ9, which the
    // new warehouse lacks, so the result must be 0.
    db().exec("DELETE FROM SCL_MOVE WHERE NAME_PREDM = 'A1'");
    EXPECT_EQ(module->InsertPointsTransferDoc(oldWarehouse, QString(), newWarehouse, day, newName), 0);
    EXPECT_EQ(countNew("SCL_NAKL"), 0);

    // A failing write leaves nothing and says -1.
    addPoints("A1", "П", 3, 0, 0, 0);
    // Renaming a column makes writing the lines fail, and no header may survive that. The name is
    // restored straight afterwards so the table is whole again.
    fresh.exec("ALTER TABLE SCL_MOVE RENAME COLUMN BALL4 TO BALL4_X");
    EXPECT_EQ(module->InsertPointsTransferDoc(oldWarehouse, QString(), newWarehouse, day, newName), -1);
    fresh.exec("ALTER TABLE SCL_MOVE RENAME COLUMN BALL4_X TO BALL4");
    EXPECT_EQ(countNew("SCL_NAKL"), 0);
}

TEST_P(Dolg2DocTest, TwoConnectionsTakeDistinctDocumentIds)
{
    addPoints("A1", "П", 3, 0, 0, 0);
    mrl::db::Database second = fresh.clone(QStringLiteral("fresh2_") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_EQ(srv::InsertPointsTransferDoc(db(), oldWarehouse, fresh, newWarehouse, day, "Один"), 1);
    // The second call carries the same points again, since the first leaves them in place in the
    // old database. Both therefore create a document, and their numbers can be compared.
    EXPECT_EQ(srv::InsertPointsTransferDoc(otherConnection(), oldWarehouse, second, newWarehouse, day, "Два"), 1);
    second.remove();
    EXPECT_EQ(rowsOfNew("SELECT COUNT(DISTINCT UNICUM_NUM), COUNT(*) FROM SCL_NAKL"), "2 2");
    // The lines must carry two different numbers as well, so that neither document takes in the
    // other's lines.
    EXPECT_EQ(rowsOfNew("SELECT COUNT(DISTINCT UNICUM_NUM) FROM SCL_MOVE"), "2");
}

// Parameterised tests run only once instantiated; this supplies the database engines for the whole
// class.
MAREL_DB_ENGINES(Dolg2DocTest);

} // namespace
} // namespace tvrx::test
