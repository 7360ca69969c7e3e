// Closing a period into another company database: what reaches the new
// database (the unpaid rests, the new period, the bills held, the payments
// of the new period and the non-goods remainders), what the balances come
// to, the refusals before anything is written, two runs at once, and runs
// killed on the way.

#include "tvrx_cs/period/model/PeriodTransfer.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/period/PeriodMark.h"
#include "server/period/TransferRows.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

namespace tvrx {
namespace {

using mrl::db::Database;
using mrl::db::Params;

const QDate TransferD(2026, 12, 1);

void transferInsert(Database db, const QString &table, const Params &values)
{
    QStringList names, marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << it.key();
        marks << QLatin1Char(':') + it.key();
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", ")), values);
}

// A run of the warehouses From into To at D.
void transferPrepare(TPeriodClosing &run, Database source, Database target, const QString &targetName,
                     const QList<int> &from, const QList<int> &to, const QDate &d)
{
    run.source = source;
    run.target = target;
    run.targetName = targetName;
    run.sources = from;
    run.destinations = to;
    run.options.date = d;
}

class PeriodTransferTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        targetParams = anotherCompanyDatabase();
        target = Database::open(targetParams, QStringLiteral("PERIOD_TARGET_%1").arg(quintptr(this)));
        fillSource();
        fillTarget();
        run = TPeriodClosing();
        transferPrepare(run, db(), target, targetParams.databaseName(), {source}, {receiver}, TransferD);
        run.log.SetFolder(logDir.path());
    }
    void TearDown() override
    {
        if (!target.isNull())
            target.remove();
        CompanyDbTest::TearDown();
    }

    int doc(int id, const QString &kind, const QDate &date, int number, bool held = true)
    {
        transferInsert(db(), "SCL_NAKL", {{"UNICUM_NUM", id}, {"TYPE_DOC", kind}, {"DATE_P_POR", date},
                                          {"N_PLAT_POR", number}, {"BRIEFORG", "ORG1"}, {"ID_SCLAD", source},
                                          {"STND_UCHET", held}, {"SUM_POR", 0}, {"OSNOVANIE", "док"},
                                          {"NUM_SCOPE", kind + "| |"}, {"NUM_YEAR", 2026}});
        transferInsert(db(), "SCL_ADDN", {{"UNICUM_NUM", id}, {"ID_SCLAD", source}, {"L_INN_POR", "7701"}});
        return id;
    }
    void line(int id, int number, const QString &article, const QString &kind, const QDate &date, double qty,
              double price, double paid, const QVariant &lot = {}, bool held = true)
    {
        transferInsert(db(), "SCL_MOVE",
                       {{"UNICUM_NUM", id},       {"NUM_PREDMT", number}, {"NAME_PREDM", article},
                        {"ID_SCLAD", source},     {"TYPDOCM_PR", kind},   {"DATE_PREDM", date},
                        {"KOLC_PREDM", qty},      {"CENA_PREDM", price},  {"SUM_PREDM", qty * price},
                        {"KOLC_OPL", paid},       {"SUM_OPL", paid * price}, {"PARTIA", lot},
                        {"STND_UCHET", held},     {"VALUT_CENA", 0},      {"SUM_VALUT", 0},
                        {"NALOGMONEY", qty * price / 6}, {"SUM_ROZN", 0}, {"NAL_PR_RUB", 0}, {"NAL_PR_VAL", 0},
                        {"NALOGVALUT", 0}});
    }
    void payment(int id, const QDate &date, double rest, const QVariant &warehouse)
    {
        transferInsert(db(), "SCL_PLAT", {{"UNICUM_PLT", id}, {"DATE_P_POR", date}, {"N_PLAT_POR", id},
                                          {"TYPE_POR", 1}, {"ID_SCLAD", warehouse}, {"NOTOVAROST", rest},
                                          {"NOTOVARVAL", 0}, {"ORG_PREDM", "ORG1"}, {"NALOGPRCNT", 20}});
    }
    void pays(int pay, int id, const QString &article, const QDate &date, double qty, double price,
              const QVariant &lot = {})
    {
        const QVariant recno = db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u AND NAME_PREDM = :a",
                                           {{"u", id}, {"a", article}});
        transferInsert(db(), "SCL_PMOV", {{"UNICUM_PLT", pay}, {"UNICUM_NUM", id}, {"NAME_PREDM", article},
                                          {"ID_SCLAD", source}, {"KOLC_PREDM", qty}, {"SUM_PREDM", qty * price},
                                          {"SUM_VALUT", 0}, {"NALOGMONEY", qty * price / 6}, {"NALOGVALUT", 0},
                                          {"TYPDOCM_PR", "Р"}, {"DATE_PREDM", date}, {"PARTIA", lot},
                                          {"RECNO_MOVE", recno}});
    }

    // The source: A without lots, B with lot L1. A receipt paid before D,
    // a sale left unpaid, a sale paid partly before D and partly after, a
    // bill held in the accounting and one not held, a sale of the new
    // period; payments before D with and without a non-goods remainder.
    void fillSource()
    {
        source = insertWarehouse(QStringLiteral("Старый"));
        for (const char *a : {"A", "B"})
            transferInsert(db(), "SCL_ARTC", {{"COD_ARTIC", a}, {"ID_SCLAD", source}, {"NACH_KOLCH", 0}, {"UCHET_CENA", 5}});
        transferInsert(db(), "SCL_SROK", {{"ARTICUL", "B"}, {"PARTIA", "L1"}, {"ID_SCLAD", source}, {"OSTATOK_NEWPERIOD", 0}});
        doc(1, "П", QDate(2026, 10, 5), 11);
        line(1, 1, "A", "П", QDate(2026, 10, 5), 10, 5, 10);
        line(1, 2, "B", "П", QDate(2026, 10, 5), 20, 4, 20, "L1");
        doc(2, "Р", QDate(2026, 11, 10), 12);
        line(2, 1, "A", "Р", QDate(2026, 11, 10), 4, 8, 0);
        doc(3, "Р", QDate(2026, 11, 15), 13);
        line(3, 1, "B", "Р", QDate(2026, 11, 15), 6, 9, 3, "L1");
        doc(4, "С", QDate(2026, 11, 25), 14, true);
        line(4, 1, "A", "С", QDate(2026, 11, 25), 2, 8, 0, {}, true);
        doc(5, "С", QDate(2026, 11, 26), 15, false);
        line(5, 1, "A", "С", QDate(2026, 11, 26), 3, 8, 0, {}, false);
        doc(6, "Р", QDate(2026, 12, 5), 16);
        line(6, 1, "A", "Р", QDate(2026, 12, 5), 1, 8, 0);
        db().exec("UPDATE SCL_NAKL SET SUM_POR = (SELECT SUM(M.SUM_PREDM) FROM SCL_MOVE M WHERE M.UNICUM_NUM = SCL_NAKL.UNICUM_NUM)");
        payment(101, QDate(2026, 10, 6), 0, source);
        pays(101, 1, "A", QDate(2026, 10, 5), 10, 5);
        payment(102, QDate(2026, 11, 20), 0, source);
        pays(102, 3, "B", QDate(2026, 11, 15), 2, 9, "L1");
        payment(103, QDate(2026, 12, 3), 0, source);
        pays(103, 3, "B", QDate(2026, 11, 15), 1, 9, "L1");
        payment(104, QDate(2026, 11, 2), 50, source);
        db().exec("UPDATE SCL_PLAT SET SAVED_WITH = CASE UNICUM_PLT WHEN 103 THEN 3 WHEN 104 THEN 1 END"
                  " WHERE UNICUM_PLT IN (103, 104)");
        pays(104, 2, "A", QDate(2026, 11, 10), 0, 8);
        mrl::db::callProcedure(db(), "B_ALL_CALC_ARTIC", {{"sID_SCLAD", QString::number(source)}});
    }
    // The target as the carry-over leaves it: the warehouse with the stock
    // at D as its opening balance.
    void fillTarget()
    {
        transferInsert(target, "SCLAD_R", {{"NAME_SCLAD", "Новый"}});
        receiver = target.scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
        for (const auto &[a, q] : {std::pair{"A", 6.0}, std::pair{"B", 14.0}})
            transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", a}, {"ID_SCLAD", receiver}, {"NACH_KOLCH", q},
                                                {"KON_KOLCH", q}, {"UCHET_CENA", 5}, {"UCHET_0_C", 5}});
        transferInsert(target, "SCL_SROK", {{"ARTICUL", "B"}, {"PARTIA", "L1"}, {"ID_SCLAD", receiver},
                                            {"OSTATOK", 14}, {"OSTATOK_NEWPERIOD", 14}});
    }

    QString targetRows(const QString &sql, const Params &p = {}) { return marel::testing::RowsOf(target, sql, p); }
    // Everything of the source that a run may not touch.
    QString sourceDump()
    {
        QString dump;
        for (const char *t : {"SCL_NAKL", "SCL_ADDN", "SCL_MOVE", "SCL_PLAT", "SCL_PMOV", "SCL_ARTC", "SCL_SROK"})
            dump += rowsOf(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(t)) + "\n";
        return dump + rowsOf("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY 1");
    }
    // The target's real tables (not the exchange tables).
    QString targetDump()
    {
        return targetRows("SELECT N.N_PLAT_POR, N.TYPE_DOC, N.ID_SCLAD, M.NAME_PREDM, M.KOLC_PREDM, M.KOLC_OPL, M.SUM_PREDM"
                          " FROM SCL_NAKL N JOIN SCL_MOVE M ON M.UNICUM_NUM = N.UNICUM_NUM ORDER BY N.N_PLAT_POR") +
               "\n" + targetRows("SELECT N_PLAT_POR, ID_SCLAD, SUM_POR FROM SCL_PLAT ORDER BY N_PLAT_POR") + "\n" +
               targetRows("SELECT COD_ARTIC, NACH_KOLCH, KON_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC") + "\n" +
               targetRows("SELECT ARTICUL, PARTIA, OSTATOK, OSTATOK_NEWPERIOD FROM SCL_SROK ORDER BY ARTICUL");
    }
    int targetCount(const QString &table) { return target.scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    void noteWrites(const QString &table, const QStringList &columns) { marel::testing::NoteWrites(target, table, columns); }
    // The run's log counts Lots for the receivers' lots' prices.
    void expectLotsCounted(int lots)
    {
        const QString log = run.log.Lines().join('\n');
        EXPECT_TRUE(log.contains(QString::fromUtf8("\tПодкручиваем учётные цены(scl_srok.n3=scl_artc.uchet_0_c) в спр. партий\t%1 ")
                                     .arg(lots)))
            << log.toStdString();
    }

    // What an unbroken run leaves in the target.
    void expectTransferred()
    {
        // Documents line for line: the unpaid sale whole, the sale paid
        // partly before D with its rest (6 - 3 + the 1 paid after D), the
        // held bill, the new period's sale; not the paid receipt nor the
        // bill outside the accounting.
        EXPECT_EQ(targetRows("SELECT N.N_PLAT_POR, N.TYPE_DOC, M.NAME_PREDM, M.KOLC_PREDM, M.KOLC_OPL, M.SUM_PREDM,"
                             " N.SUM_POR FROM SCL_NAKL N JOIN SCL_MOVE M ON M.UNICUM_NUM = N.UNICUM_NUM"
                             " WHERE N.ID_SCLAD = :w AND M.ID_SCLAD = :w ORDER BY N.N_PLAT_POR",
                             {{"w", receiver}}),
                  "12 Р A 4 0 32 32 | 13 Р B 4 1 36 36 | 14 С A 2 0 16 16 | 16 Р A 1 0 8 8");
        // The new period's payment on the new document and line; the old
        // payment with a non-goods remainder keeps only that.
        EXPECT_EQ(targetRows("SELECT P.N_PLAT_POR, P.SUM_POR, N.N_PLAT_POR, L.KOLC_PREDM, M.NAME_PREDM FROM SCL_PLAT P"
                             " LEFT JOIN SCL_PMOV L ON L.UNICUM_PLT = P.UNICUM_PLT LEFT JOIN SCL_NAKL N ON N.UNICUM_NUM = L.UNICUM_NUM"
                             " LEFT JOIN SCL_MOVE M ON M.RECNO = L.RECNO_MOVE ORDER BY P.N_PLAT_POR"),
                  "103 9 13 1 B | 104 50   ");
        // A payment saved with a document follows it, or keeps none.
        EXPECT_EQ(targetRows("SELECT P.N_PLAT_POR, N.N_PLAT_POR FROM SCL_PLAT P LEFT JOIN SCL_NAKL N"
                             " ON N.UNICUM_NUM = P.SAVED_WITH ORDER BY P.N_PLAT_POR"),
                  "103 13 | 104 ");
        EXPECT_EQ(targetRows("SELECT COUNT(*) FROM SCL_PLAT WHERE SAVED_WITH IS NOT NULL AND SAVED_WITH NOT IN"
                             " (SELECT UNICUM_NUM FROM SCL_NAKL)"),
                  "0");
        // The balances come to the source's, from the test's own sums.
        for (const char *a : {"A", "B"}) {
            const double own = db().scalar("SELECT SUM(CASE TYPDOCM_PR WHEN 'П' THEN KOLC_PREDM WHEN 'Р' THEN -KOLC_PREDM"
                                           " ELSE 0 END) FROM SCL_MOVE WHERE NAME_PREDM = :a AND ID_SCLAD = :w",
                                           {{"a", a}, {"w", source}})
                                   .toDouble();
            EXPECT_DOUBLE_EQ(target.scalar("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :a", {{"a", a}}).toDouble(), own) << a;
        }
        EXPECT_DOUBLE_EQ(target.scalar("SELECT OSTATOK FROM SCL_SROK WHERE ARTICUL = 'B'").toDouble(), 14);
    }

public:
    int source = 0, receiver = 0;
    mrl::db::ConnectionParams targetParams;
    Database target;
    QTemporaryDir logDir;
    TPeriodClosing run;
    TTransferSettings settings;
};

TEST_P(PeriodTransferTest, CarriesTheRestsAndTheNewPeriodAndLeavesTheSourceAsItWas)
{
    const QString before = sourceDump();
    // Only the run's own exchange tables are emptied, not every EXP table.
    target.exec("CREATE TABLE EXP_KEEP (ID INTEGER)");
    target.exec("INSERT INTO EXP_KEEP (ID) VALUES (1)");
    transferInsert(target, "EXP_MOVE", {{"RECNO", 999}, {"UNICUM_NUM", 999}, {"NAME_PREDM", "A"}});
    // While the source is read its warehouses refuse saves.
    QString markDuring;
    settings.reached = [&](const QString &stage, const QString &) {
        if (stage == "batch" && markDuring.isEmpty())
            markDuring = srv::PeriodMarkOf(db(), source);
    };
    ASSERT_NO_THROW(TransferDocuments(run, settings)) << run.log.Lines().join('\n').toStdString();
    expectTransferred();
    EXPECT_FALSE(markDuring.isEmpty());
    EXPECT_EQ(srv::PeriodMarkOf(db(), source), QString());
    EXPECT_EQ(sourceDump(), before);
    // The old warehouse is closed at D for the closed-period rule.
    EXPECT_EQ(db().scalar("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", source}}).toDate(), TransferD);
    // The log's counts are the rows the exchange tables got, as the
    // engine's own shell counts them.
    const QString log = run.log.Lines().join('\n');
    for (const auto &[text, table] : {std::pair{"накладные(scl_nakl)\tперенесено позиций\t%1 ", "EXP_NAKL"},
                                      {"накладные(scl_move)\tперенесено позиций\t%1 ", "EXP_MOVE"},
                                      {"платежи (scl_plat)\tперенесено позиций\t%1 ", "EXP_PLAT"}}) {
        const QString counted = marel::testing::OutsideRows(targetParams, QStringLiteral("SELECT COUNT(*) FROM ") + table);
        EXPECT_EQ(counted, QString::number(targetCount(table)));
        EXPECT_TRUE(log.contains(QString::fromUtf8(text).arg(counted))) << text << "\n" << log.toStdString();
    }
    EXPECT_EQ(targetCount("EXP_NAKL"), 4);
    EXPECT_EQ(targetCount("EXP_KEEP"), 1);
    EXPECT_EQ(targetCount("EXP_MOVE WHERE RECNO = 999"), 0);
    EXPECT_EQ(targetRows("SELECT ID_SOUR, ID_DEST FROM EXPLD_R"), QStringLiteral("%1 %2").arg(source).arg(receiver));
}

// The rework's figures beside the counts: the old lines' payment sums from
// their new quantities; every lot of the receiver with its last prices
// moved on (N1, N2 from N5, N6 as they were) and its opening stock, the
// lots of catalogue articles with the article's opening prices, a lot of
// no article with its own.
TEST_P(PeriodTransferTest, TheOldLinesAndTheReceiversLotsComeOutOfTheReworkWhole)
{
    target.exec("UPDATE SCL_ARTC SET UCHET_0_VL = 0.5 WHERE ID_SCLAD = :w", {{"w", receiver}});
    target.exec("UPDATE SCL_SROK SET N1 = 1, N2 = 0.1, N3 = 2, N4 = 0.2, N5 = 3, N6 = 0.3 WHERE ARTICUL = 'B'");
    transferInsert(target, "SCL_SROK", {{"ARTICUL", "Z"}, {"PARTIA", "LZ"}, {"ID_SCLAD", receiver}, {"OSTATOK", 2},
                                        {"OSTATOK_NEWPERIOD", 0}, {"N1", 6}, {"N2", 0.6}, {"N3", 7}, {"N4", 0.7},
                                        {"N5", 8}, {"N6", 0.8}});
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    // Of the sale paid partly after D (6 less the 3 paid, with the 1 paid
    // after): 1 of 4 paid at 9; the unpaid sale nothing; the bill as it was.
    EXPECT_EQ(targetRows("SELECT N.N_PLAT_POR, M.KOLC_PREDM, M.KOLC_OPL, M.SUM_OPL, M.SUMVAL_OPL, M.SUM_PREDM, M.SUM_VALUT,"
                         " CASE WHEN M.OPLATA_SCH = :t THEN 1 ELSE 0 END FROM SCL_NAKL N JOIN SCL_MOVE M"
                         " ON M.UNICUM_NUM = N.UNICUM_NUM WHERE N.N_PLAT_POR IN (12, 13) ORDER BY N.N_PLAT_POR",
                         {{"t", true}}),
              "12 4 0 0 0 32 0 0 | 13 4 1 9 0 36 0 0");
    // B: the 4 going back out of the opening stock of 14, then out again
    // by the new line; Z untouched but for its last prices and opening.
    EXPECT_EQ(targetRows("SELECT ARTICUL, OSTATOK, OSTATOK_NEWPERIOD, N1, N2, N3, N4, N5, N6 FROM SCL_SROK"
                         " WHERE ID_SCLAD = :w ORDER BY ARTICUL",
                         {{"w", receiver}}),
              "B 14 18 3 0.3 5 0.5 5 0.5 | Z 2 2 8 0.8 7 0.7 8 0.8");
    const QString log = run.log.Lines().join('\n');
    for (const char *line : {"\tПосле свёртывания пересчёт move - oplata_sch,sum_opl,sumval_opl,sum_predm ,sum_valut\t2 ",
                             "\tПодкручиваем учётные цены(scl_srok.n3=scl_artc.uchet_0_c) в спр. партий\t2 "})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
}

// Lots no old line comes back to, written once each: D takes its
// article's opening prices (a currency price of none as none), E of no
// article in the receiver keeps its own though another warehouse has E,
// and the lot of that other warehouse is not touched.
TEST_P(PeriodTransferTest, TheLotsOfNoOldLineTakeTheirArticlesPricesOrKeepTheirOwn)
{
    transferInsert(target, "SCLAD_R", {{"NAME_SCLAD", "Чужой"}});
    const int other = target.scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
    transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", "D"}, {"ID_SCLAD", receiver}, {"NACH_KOLCH", 3}, {"KON_KOLCH", 3},
                                        {"UCHET_0_C", 4}, {"UCHET_0_VL", QVariant()}});
    transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", "E"}, {"ID_SCLAD", other}, {"NACH_KOLCH", 5}, {"KON_KOLCH", 5},
                                        {"UCHET_0_C", 9}, {"UCHET_0_VL", 0.9}});
    for (const auto &[a, lot, w, q, n] : {std::tuple{"D", "LD", receiver, 3.0, 1.0}, {"E", "LE", receiver, 1.0, 6.0},
                                          {"E", "LE", other, 5.0, 2.0}})
        transferInsert(target, "SCL_SROK", {{"ARTICUL", a}, {"PARTIA", lot}, {"ID_SCLAD", w}, {"OSTATOK", q},
                                            {"OSTATOK_NEWPERIOD", 0}, {"N1", n}, {"N2", n / 10}, {"N3", n + 1},
                                            {"N4", (n + 1) / 10}, {"N5", n + 2}, {"N6", (n + 2) / 10}});
    noteWrites("SCL_SROK", {"ARTICUL VARCHAR(40)", "PARTIA VARCHAR(60)", "ID_SCLAD INTEGER"});
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT ARTICUL, PARTIA, CASE WHEN ID_SCLAD = :w THEN 'R' ELSE 'O' END, COUNT(*) FROM WRITES"
                         " GROUP BY ARTICUL, PARTIA, ID_SCLAD ORDER BY 1, 2, 3",
                         {{"w", receiver}}),
              "B L1 R 1 | D LD R 1 | E LE R 1");
    EXPECT_EQ(targetRows("SELECT ARTICUL, OSTATOK, OSTATOK_NEWPERIOD, N1, N2, N3, COALESCE(N4, -1), N5, COALESCE(N6, -1)"
                         " FROM SCL_SROK WHERE ARTICUL IN ('D', 'E') ORDER BY ID_SCLAD <> :w, ARTICUL",
                         {{"w", receiver}}),
              "D 3 3 3 0.3 4 -1 4 -1 | E 1 1 8 0.8 7 0.7 8 0.8 | E 5 0 2 0.2 3 0.3 4 0.4");
    expectLotsCounted(3);
}

// Lots no old line comes back to that hold what the close gives them
// already (F its article's prices, none in currency as none; G of no
// article its last prices as its current ones), each with its opening
// stock, are not written on a server, where a write is a new row version
// with its index entries (SQLite writes them in place); those that differ
// in one value are (G's second lot its last price, H its opening, J a
// price of none where its article has one). The log counts every lot of
// the receiver.
TEST_P(PeriodTransferTest, ALotHoldingWhatTheCloseGivesItIsNotWrittenAgain)
{
    for (const auto &[a, q, price, currency] : {std::tuple{"F", 3.0, QVariant(4), QVariant()}, {"H", 5.0, QVariant(2), QVariant(0)},
                                                {"J", 1.0, QVariant(3), QVariant()}})
        transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", a}, {"ID_SCLAD", receiver}, {"NACH_KOLCH", q}, {"KON_KOLCH", q},
                                            {"UCHET_0_C", price}, {"UCHET_0_VL", currency}});
    const QVariant none;
    const struct Lot {
        const char *article, *lot;
        double stock, opening;
        QVariant n1, n2, n3, n4, n5, n6;
    } lots[] = {{"F", "LF", 3, 3, 4, none, 4, none, 4, none}, {"G", "LG", 2, 2, 6, 0.6, 7, 0.7, 6, 0.6},
                {"G", "LG2", 1, 1, 5, 0.6, 7, 0.7, 6, 0.6},   {"H", "LH", 5, 4, 2, 0, 2, 0, 2, 0},
                {"J", "LJ", 1, 1, 3, none, none, none, 3, none}};
    for (const Lot &l : lots)
        transferInsert(target, "SCL_SROK", {{"ARTICUL", l.article}, {"PARTIA", l.lot}, {"ID_SCLAD", receiver}, {"OSTATOK", l.stock},
                                            {"OSTATOK_NEWPERIOD", l.opening}, {"N1", l.n1}, {"N2", l.n2}, {"N3", l.n3},
                                            {"N4", l.n4}, {"N5", l.n5}, {"N6", l.n6}});
    noteWrites("SCL_SROK", {"ARTICUL VARCHAR(40)", "PARTIA VARCHAR(60)"});
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT ARTICUL, PARTIA, COUNT(*) FROM WRITES GROUP BY ARTICUL, PARTIA ORDER BY 1, 2"),
              isPostgres() ? "B L1 1 | G LG2 1 | H LH 1 | J LJ 1" : "B L1 1 | F LF 1 | G LG 1 | G LG2 1 | H LH 1 | J LJ 1");
    EXPECT_EQ(targetRows("SELECT PARTIA, OSTATOK, OSTATOK_NEWPERIOD, N1, COALESCE(N2, -1), COALESCE(N3, -1), COALESCE(N4, -1), N5,"
                         " COALESCE(N6, -1) FROM SCL_SROK WHERE ARTICUL IN ('F', 'G', 'H', 'J') ORDER BY PARTIA"),
              "LF 3 3 4 -1 4 -1 4 -1 | LG 2 2 6 0.6 7 0.7 6 0.6 | LG2 1 1 6 0.6 7 0.7 6 0.6 | LH 5 5 2 0 2 0 2 0 |"
              " LJ 1 1 3 -1 3 -1 3 -1");
    expectLotsCounted(6);
}

// The old lines' book sums at the target's prices for their rests, the
// line paid after D as the unpaid one, a price of none as 0; the bill and
// the new period's line keep their own.
TEST_P(PeriodTransferTest, TheOldLinesTakeTheTargetsBookPricesForTheirRests)
{
    db().exec("UPDATE SCL_MOVE SET SUM_UCHET = 99, SUM_UCVAL = 9 WHERE ID_SCLAD = :s", {{"s", source}});
    target.exec("UPDATE SCL_ARTC SET UCHET_VALT = 0.25 WHERE COD_ARTIC = 'A'");
    target.exec("UPDATE SCL_ARTC SET UCHET_CENA = NULL, UCHET_VALT = 0.4 WHERE COD_ARTIC = 'B'");
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT N.N_PLAT_POR, M.NAME_PREDM, M.KOLC_PREDM, M.SUM_UCHET, M.SUM_UCVAL FROM SCL_NAKL N"
                         " JOIN SCL_MOVE M ON M.UNICUM_NUM = N.UNICUM_NUM ORDER BY N.N_PLAT_POR"),
              "12 A 4 20 1 | 13 B 4 0 1.6 | 14 A 2 99 9 | 16 A 1 99 9");
    const QString log = run.log.Lines().join('\n');
    const char *line = "\tЗамена учетных сум в муве Sum_uchet = scl_artc.uchet_cena *(Kolc_Predm)\t2 ";
    EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
}

// An old line paid whole goes only when a payment of the new period pays
// that very line: not for a new-period payment of another line of its
// document, nor of its article at another lot.
TEST_P(PeriodTransferTest, AWhollyPaidOldLineGoesWhenTheNewPeriodPaysIt)
{
    doc(7, "Р", QDate(2026, 11, 5), 17);
    line(7, 1, "A", "Р", QDate(2026, 11, 5), 2, 8, 2);
    line(7, 2, "B", "Р", QDate(2026, 11, 5), 1, 9, 1, "L1");
    doc(8, "Р", QDate(2026, 11, 7), 18);
    line(8, 1, "B", "Р", QDate(2026, 11, 7), 1, 9, 1, "L2");
    payment(105, QDate(2026, 12, 4), 0, source);
    pays(105, 7, "A", QDate(2026, 11, 5), 1, 8);
    pays(105, 8, "B", QDate(2026, 11, 7), 1, 9, "L1");
    payment(106, QDate(2026, 11, 6), 0, source);
    pays(106, 7, "B", QDate(2026, 11, 5), 1, 9, "L1");
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT N.N_PLAT_POR, M.NAME_PREDM, M.KOLC_PREDM, M.KOLC_OPL FROM SCL_NAKL N JOIN SCL_MOVE M"
                         " ON M.UNICUM_NUM = N.UNICUM_NUM WHERE N.N_PLAT_POR >= 17 ORDER BY N.N_PLAT_POR, M.NUM_PREDMT"),
              "17 A 1 1");
}

// What an article has outside its lots gets a row of no lot, or that row
// its stock: not for an article whose lots hold it all nor one of no lots.
TEST_P(PeriodTransferTest, TheStockOutsideTheLotsGetsItsRowOfNoLot)
{
    for (const auto &[a, q] : {std::pair{"C", 5.0}, std::pair{"D", 4.0}})
        transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", a}, {"ID_SCLAD", receiver}, {"NACH_KOLCH", q}, {"KON_KOLCH", q}});
    for (const auto &[a, lot, q] : {std::tuple{"C", QVariant("LC"), 3.0}, {"D", QVariant("LD"), 1.0}, {"D", QVariant(), 9.0}})
        transferInsert(target, "SCL_SROK", {{"ARTICUL", a}, {"PARTIA", lot}, {"ID_SCLAD", receiver}, {"OSTATOK", q},
                                            {"OSTATOK_NEWPERIOD", q}});
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT ARTICUL, COALESCE(PARTIA, '-'), OSTATOK, OSTATOK_NEWPERIOD FROM SCL_SROK WHERE ID_SCLAD = :w"
                         " ORDER BY 1, 2",
                         {{"w", receiver}}),
              "B L1 14 18 | C - 2 2 | C LC 3 3 | D - 3 3 | D LD 1 1");
}

// A row without lot is written only where its stock outside the lots
// changes: D's (9 to 3) and G's (none to 0); F's holds it, its opening
// taken from its stock by the lots' pass, and C's is made holding it. Every
// lot holds its article's prices (0 as none) as the last and current ones;
// SQLite writes every lot of no old line in the lots' pass all the same.
TEST_P(PeriodTransferTest, ARowWithoutLotHoldingItsStockIsNotWrittenAgain)
{
    for (const auto &[a, q] : {std::pair{"C", 5.0}, {"D", 4.0}, {"F", 5.0}, {"G", 2.0}})
        transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", a}, {"ID_SCLAD", receiver}, {"NACH_KOLCH", q}, {"KON_KOLCH", q}});
    const QVariant none;
    for (const auto &[a, lot, stock, opening] :
         {std::tuple{"C", QVariant("LC"), QVariant(3), QVariant(3)}, {"D", QVariant("LD"), QVariant(1), QVariant(1)},
          {"D", none, QVariant(9), QVariant(9)}, {"F", QVariant("LF"), QVariant(2), QVariant(2)},
          {"F", none, QVariant(3), QVariant(1)}, {"G", QVariant("LG"), QVariant(2), QVariant(2)}, {"G", none, none, none}})
        transferInsert(target, "SCL_SROK", {{"ARTICUL", a}, {"PARTIA", lot}, {"ID_SCLAD", receiver}, {"OSTATOK", stock},
                                            {"OSTATOK_NEWPERIOD", opening}, {"N1", 0}, {"N2", 0}, {"N3", 0}, {"N4", 0},
                                            {"N5", 0}, {"N6", 0}});
    noteWrites("SCL_SROK", {"ARTICUL VARCHAR(40)", "PARTIA VARCHAR(60)"});
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT ARTICUL, COALESCE(PARTIA, '-'), COUNT(*) FROM WRITES GROUP BY ARTICUL, PARTIA ORDER BY 1, 2"),
              isPostgres() ? "B L1 1 | D - 1 | F - 1 | G - 1"
                           : "B L1 1 | C LC 1 | D - 2 | D LD 1 | F - 1 | F LF 1 | G - 2 | G LG 1");
    EXPECT_EQ(targetRows("SELECT ARTICUL, COALESCE(PARTIA, '-'), OSTATOK, OSTATOK_NEWPERIOD FROM SCL_SROK WHERE ID_SCLAD = :w"
                         " ORDER BY 1, 2",
                         {{"w", receiver}}),
              "B L1 14 18 | C - 2 2 | C LC 3 3 | D - 3 3 | D LD 1 1 | F - 3 3 | F LF 2 2 | G - 0 0 | G LG 2 2");
    expectLotsCounted(9);
}

// The goods' stock after the run is what a recount of the target gives:
// with a line the target had of its own, a held bill, goods of new-period
// lines only and a stock that did not add up before; goods the run does
// not touch keep theirs, wrong as it is.
TEST_P(PeriodTransferTest, TheGoodsStockComesOutAsTheTargetsRecountGivesIt)
{
    transferInsert(db(), "SCL_ARTC", {{"COD_ARTIC", "C"}, {"ID_SCLAD", source}, {"NACH_KOLCH", 0}});
    doc(7, "П", QDate(2026, 12, 6), 17);
    line(7, 1, "C", "П", QDate(2026, 12, 6), 5, 3, 0);
    for (const auto &[a, q, kon] : {std::tuple{"C", 2.0, 2.0}, {"D", 1.0, 99.0}})
        transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", a}, {"ID_SCLAD", receiver}, {"NACH_KOLCH", q}, {"KON_KOLCH", kon},
                                            {"REZ_KOLCH", kon}, {"UCHET_0_C", 5}});
    target.exec("UPDATE SCL_ARTC SET KON_KOLCH = 40, REZ_KOLCH = 41 WHERE COD_ARTIC = 'B'");
    transferInsert(target, "SCL_NAKL", {{"UNICUM_NUM", 500}, {"TYPE_DOC", "П"}, {"DATE_P_POR", TransferD.addDays(1)},
                                        {"N_PLAT_POR", 500}, {"ID_SCLAD", receiver}});
    transferInsert(target, "SCL_MOVE", {{"UNICUM_NUM", 500}, {"NUM_PREDMT", 1}, {"NAME_PREDM", "A"}, {"ID_SCLAD", receiver},
                                        {"TYPDOCM_PR", "П"}, {"DATE_PREDM", TransferD.addDays(1)}, {"KOLC_PREDM", 3},
                                        {"STND_UCHET", true}});
    // Each of them written once, with its opening or by the recount.
    noteWrites("SCL_ARTC", {"COD_ARTIC VARCHAR(40)"});
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT COD_ARTIC, COUNT(*) FROM WRITES GROUP BY COD_ARTIC ORDER BY 1"), "A 1 | B 1 | C 1");
    const QString goods = "SELECT COD_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY COD_ARTIC";
    const QString carried = targetRows(goods, {{"w", receiver}});
    // A: 6 and the unpaid 4 sold back into the opening, then the 4, the
    // new period's 1 out and the target's 3 in, the held bill's 2 off the
    // free stock; B: 14 and its rest of 4; C: 2 and the 5 coming in.
    EXPECT_EQ(carried, "A 10 8 6 | B 18 14 14 | C 2 7 7 | D 1 99 99");
    mrl::db::callProcedure(target, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", QString::number(receiver)}});
    EXPECT_EQ(targetRows(goods, {{"w", receiver}}).section(" | ", 0, 2), carried.section(" | ", 0, 2));
    const char *line = "\tПодкручиваем начальное кол-во в спр. товаров\t2 ";
    const QString log = run.log.Lines().join('\n');
    EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
}

// A payment line names the goods line it pays: in the target the new line
// of the same number, among lines of the same document and goods, and none
// when it named none.
TEST_P(PeriodTransferTest, APaymentLineNamesItsNewGoodsLine)
{
    doc(7, "Р", QDate(2026, 12, 6), 17);
    for (const auto &[n, a, q, lot] : {std::tuple{1, "A", 2.0, QVariant()}, {2, "A", 3.0, QVariant()}, {3, "B", 1.0, QVariant("L1")}})
        line(7, n, a, "Р", QDate(2026, 12, 6), q, 8, 0, lot);
    payment(105, QDate(2026, 12, 7), 0, source);
    for (const auto &[n, a, q, lot] : {std::tuple{2, "A", 3.0, QVariant()}, {3, "B", 1.0, QVariant("L1")}, {0, "A", 2.0, QVariant()}})
        transferInsert(db(), "SCL_PMOV",
                       {{"UNICUM_PLT", 105}, {"UNICUM_NUM", 7}, {"NAME_PREDM", a}, {"ID_SCLAD", source}, {"KOLC_PREDM", q},
                        {"SUM_PREDM", q * 8}, {"SUM_VALUT", 0}, {"NALOGMONEY", 0}, {"NALOGVALUT", 0}, {"TYPDOCM_PR", "Р"},
                        {"DATE_PREDM", QDate(2026, 12, 6)}, {"PARTIA", lot},
                        {"RECNO_MOVE", n ? db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = 7 AND NUM_PREDMT = :n",
                                                       {{"n", n}})
                                         : QVariant()}});
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT L.NAME_PREDM, L.KOLC_PREDM, COALESCE(M.NUM_PREDMT, 0), COALESCE(M.KOLC_PREDM, 0) FROM SCL_PLAT P"
                         " JOIN SCL_PMOV L ON L.UNICUM_PLT = P.UNICUM_PLT LEFT JOIN SCL_MOVE M ON M.RECNO = L.RECNO_MOVE"
                         " WHERE P.N_PLAT_POR = 105 ORDER BY L.KOLC_PREDM DESC, L.NAME_PREDM"),
              "A 3 2 3 | A 2 0 0 | B 1 3 1");
}

// The lots' stock after the run is what the target's lot recount gives, each
// lot written once for its prices and opening and once more only where the
// new lines move it: one of old lines alone (L1) holds its stock, one of an
// old and a new line (L2) and one of a new line alone (LC) are recounted.
TEST_P(PeriodTransferTest, TheLotsStockComesOutAsTheTargetsRecountGivesIt)
{
    transferInsert(db(), "SCL_ARTC", {{"COD_ARTIC", "C"}, {"ID_SCLAD", source}, {"NACH_KOLCH", 0}});
    doc(7, "П", QDate(2026, 12, 6), 17);
    line(7, 1, "C", "П", QDate(2026, 12, 6), 5, 3, 0, "LC");
    doc(8, "Р", QDate(2026, 11, 8), 18);
    line(8, 1, "B", "Р", QDate(2026, 11, 8), 2, 9, 0, "L2");
    doc(9, "П", QDate(2026, 12, 7), 19);
    line(9, 1, "B", "П", QDate(2026, 12, 7), 3, 4, 0, "L2");
    target.exec("UPDATE SCL_ARTC SET NACH_KOLCH = 21, KON_KOLCH = 21 WHERE COD_ARTIC = 'B'");
    transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", "C"}, {"ID_SCLAD", receiver}, {"NACH_KOLCH", 2}, {"KON_KOLCH", 2},
                                        {"UCHET_0_C", 3}});
    for (const auto &[a, lot, q] : {std::tuple{"B", "L2", 7.0}, {"C", "LC", 2.0}})
        transferInsert(target, "SCL_SROK", {{"ARTICUL", a}, {"PARTIA", lot}, {"ID_SCLAD", receiver}, {"OSTATOK", q},
                                            {"OSTATOK_NEWPERIOD", q}});
    noteWrites("SCL_SROK", {"ARTICUL VARCHAR(40)", "PARTIA VARCHAR(60)"});
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
    EXPECT_EQ(targetRows("SELECT ARTICUL, PARTIA, COUNT(*) FROM WRITES GROUP BY ARTICUL, PARTIA ORDER BY 1, 2"),
              "B L1 1 | B L2 2 | C LC 2");
    const QString lots = "SELECT ARTICUL, COALESCE(PARTIA, '-'), OSTATOK, OSTATOK_NEWPERIOD, N3, N5 FROM SCL_SROK"
                         " WHERE ID_SCLAD = :w ORDER BY 1, 2";
    const QString carried = targetRows(lots, {{"w", receiver}});
    // L1: 14 and the rest of 4 sold back into the opening, then out again;
    // L2: 7 and the 2 sold, then the 2 out and the new 3 in; LC: 2 and the
    // new 5 in. Each with its article's opening price.
    EXPECT_EQ(carried, "B L1 14 18 5 5 | B L2 10 9 5 5 | C LC 7 2 3 3");
    mrl::db::callProcedure(target, "B_RECALC_PARTIA", {{"sID_SCLAD", QString::number(receiver)}});
    EXPECT_EQ(targetRows(lots, {{"w", receiver}}), carried);
    const QString log = run.log.Lines().join('\n');
    for (const char *line : {"\tПодкручиваем остаток(OSTATOK) в спр. партий\t2 ",
                             "\tПодкручиваем учётные цены(scl_srok.n3=scl_artc.uchet_0_c) в спр. партий\t3 "})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
}

// Two warehouses into two: each document into its pair; a payment without
// warehouse stays without one and keeps its non-goods remainder only when
// "Передать нетоварные остатки многоскладских платежей" says so.
TEST_P(PeriodTransferTest, WarehousesGoPairwiseAndSharedPaymentsKeepTheirRemainderWhenAsked)
{
    for (const bool rests : {false, true}) {
        SCOPED_TRACE(rests);
        TearDown();
        SetUp();
        const int second = insertWarehouse(QStringLiteral("Второй"));
        transferInsert(db(), "SCL_ARTC", {{"COD_ARTIC", "A"}, {"ID_SCLAD", second}, {"NACH_KOLCH", 5}});
        transferInsert(db(), "SCL_NAKL", {{"UNICUM_NUM", 7}, {"TYPE_DOC", "Р"}, {"DATE_P_POR", QDate(2026, 12, 6)},
                                          {"N_PLAT_POR", 17}, {"ID_SCLAD", second}, {"SUM_POR", 16}});
        transferInsert(db(), "SCL_MOVE", {{"UNICUM_NUM", 7}, {"NUM_PREDMT", 1}, {"NAME_PREDM", "A"}, {"ID_SCLAD", second},
                                          {"TYPDOCM_PR", "Р"}, {"DATE_PREDM", QDate(2026, 12, 6)}, {"KOLC_PREDM", 2},
                                          {"CENA_PREDM", 8}, {"SUM_PREDM", 16}, {"KOLC_OPL", 1}});
        payment(105, QDate(2026, 12, 7), 30, QVariant());
        transferInsert(db(), "SCL_PMOV", {{"UNICUM_PLT", 105}, {"UNICUM_NUM", 7}, {"NAME_PREDM", "A"}, {"ID_SCLAD", second},
                                          {"KOLC_PREDM", 1}, {"SUM_PREDM", 8}, {"TYPDOCM_PR", "Р"},
                                          {"DATE_PREDM", QDate(2026, 12, 6)}});
        transferInsert(target, "SCLAD_R", {{"NAME_SCLAD", "Новый второй"}});
        const int pair = target.scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
        transferInsert(target, "SCL_ARTC", {{"COD_ARTIC", "A"}, {"ID_SCLAD", pair}, {"NACH_KOLCH", 3}});
        run.sources = {source, second};
        run.destinations = {receiver, pair};
        run.options.multiPaymentRests = rests;
        ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
        EXPECT_EQ(targetRows("SELECT N.N_PLAT_POR, N.ID_SCLAD, M.ID_SCLAD FROM SCL_NAKL N JOIN SCL_MOVE M"
                             " ON M.UNICUM_NUM = N.UNICUM_NUM ORDER BY N.N_PLAT_POR"),
                  QStringLiteral("12 %1 %1 | 13 %1 %1 | 14 %1 %1 | 16 %1 %1 | 17 %2 %2").arg(receiver).arg(pair));
        EXPECT_EQ(targetRows("SELECT COALESCE(ID_SCLAD, 0), SUM_POR FROM SCL_PLAT WHERE N_PLAT_POR = 105"),
                  rests ? "0 38" : "0 8");
        EXPECT_DOUBLE_EQ(target.scalar("SELECT KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w", {{"w", pair}}).toDouble(), 1);
    }
}

TEST_P(PeriodTransferTest, RefusesBeforeWritingAnything)
{
    struct Case {
        const char *what;
        std::function<void(PeriodTransferTest &)> spoil;
        const char *message;
    };
    const Case cases[] = {
        {"a receiving warehouse the target lacks", [](PeriodTransferTest &t) { t.run.destinations = {t.receiver + 50}; },
         "Склады выбранной базы недоступны!"},
        {"no exchange table", [](PeriodTransferTest &t) { t.target.exec("DROP TABLE EXP_PLAT"); },
         "В базе %1 нет таблицы EXP_PLAT"},
        {"a column missing", [](PeriodTransferTest &t) { t.target.exec("ALTER TABLE EXP_MOVE DROP COLUMN BALL5"); },
         "В таблице EXP_MOVE базы %1 нет колонки BALL5"},
        {"an article the receiver lacks",
         [](PeriodTransferTest &t) { t.target.exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC = 'B'"); },
         "Товара B нет в справочнике товаров склада %2 новой базы"},
        {"a duplicate in the exchange tables",
         [](PeriodTransferTest &t) {
             t.settings.reached = [&t](const QString &stage, const QString &table) {
                 if (stage == "batch" && table == "EXP_NAKL")
                     transferInsert(t.target, "EXP_ADDN", {{"UNICUM_NUM", 2}});
             };
         },
         "В таблице EXP_ADDN базы %1 уже есть строка с тем же ключом: перенос остановлен"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        settings = {};
        c.spoil(*this);
        const QString before = sourceDump();
        try {
            TransferDocuments(run, settings);
            ADD_FAILURE() << "no refusal";
        } catch (const mrl::Error &e) {
            const QString expected = QString::fromUtf8(c.message)
                                         .replace("%1", run.targetName)
                                         .replace("%2", QString::number(receiver));
            EXPECT_TRUE(e.message().startsWith(expected))
                << e.message().toStdString();
            EXPECT_TRUE(run.log.Lines().last().startsWith("Ошибка перехода")) << run.log.Lines().last().toStdString();
        }
        EXPECT_EQ(sourceDump(), before);
        EXPECT_EQ(srv::PeriodMarkOf(db(), source), QString());
        if (target.catalogue().tableExists("SCL_NAKL")) {
            EXPECT_EQ(targetCount("SCL_NAKL"), 0);
        }
    }
}

// The second connection reaches databases of the same server only, and a
// database that is no company database is not written to.
TEST_P(PeriodTransferTest, TheTransferDatabaseIsACompanyDatabaseOfTheSameServer)
{
    Database opened = ConnectExport(params(), run.targetName, "PERIOD_EXPORT_TEST");
    EXPECT_EQ(opened.params().databaseName(), run.targetName);
    EXPECT_EQ(ListWarehouses(opened), (QList<TWarehouseEntry>{{receiver, "Новый"}}));
    EXPECT_FALSE(IsWarehouseNameFree(opened, "Новый"));
    EXPECT_TRUE(IsWarehouseNameFree(opened, "  "));
    opened.remove();
    for (const char *bad : {"../other.db", "/tmp/other.db", "..", ""})
        EXPECT_THROW(ConnectExport(params(), QString::fromUtf8(bad), "PERIOD_EXPORT_BAD"), mrl::Error) << bad;
    EXPECT_THROW(ConnectExport(params(), "нет_такой_базы", "PERIOD_EXPORT_NONE"), mrl::Error);
}

// Inside the same database the carry-over's procedure makes the unpaid
// documents anew in its own write transaction: they are re-created in the
// new warehouse beside the old ones, and nothing stays if the carry-over
// then fails.
TEST_P(PeriodTransferTest, InsideTheSameDatabaseTheRunJoinsTheCarryOversTransaction)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        TearDown();
        SetUp();
        const int fresh = insertWarehouse(QStringLiteral("Новый период"));
        for (const auto &[a, q] : {std::pair{"A", 6.0}, std::pair{"B", 14.0}})
            transferInsert(db(), "SCL_ARTC", {{"COD_ARTIC", a}, {"ID_SCLAD", fresh}, {"NACH_KOLCH", q}, {"KON_KOLCH", q}});
        const srv::TNewPeriodDocuments documents{TransferD, false, 2, {source}, {fresh}, QStringLiteral("база")};
        const QString before = sourceDump();
        {
            // The procedure's own work, here in the test's transaction.
            const mrl::db::InProcessProcedures inProcess(db());
            mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
            QStringList log;
            ASSERT_NO_THROW(srv::TransferWithinDatabase(db(), documents, [&log](const QString &line) { log << line; }))
                << log.join('\n').toStdString();
            if (commit)
                tx.commit();
        }
        EXPECT_EQ(rowsOf("SELECT N.N_PLAT_POR, M.NAME_PREDM, M.KOLC_PREDM FROM SCL_NAKL N JOIN SCL_MOVE M"
                         " ON M.UNICUM_NUM = N.UNICUM_NUM WHERE N.ID_SCLAD = :w ORDER BY N.N_PLAT_POR",
                         {{"w", fresh}}),
                  commit ? "12 A 4 | 13 B 4 | 14 A 2 | 16 A 1" : "");
        if (!commit) {
            EXPECT_EQ(sourceDump(), before);
        }
        EXPECT_EQ(rowsOf("SELECT KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY COD_ARTIC", {{"w", fresh}}),
                  commit ? "5 | 14" : "6 | 14");
    }
}

TEST_P(PeriodTransferTest, TwoRunsIntoOneDatabaseExcludeEachOther)
{
    Database second = Database::open(targetParams, QStringLiteral("PERIOD_SECOND_%1").arg(quintptr(this)));
    QString refused;
    settings.reached = [&](const QString &stage, const QString &) {
        if (stage != "batch" || !refused.isEmpty())
            return;
        TPeriodClosing other;
        transferPrepare(other, db(), second, run.targetName, run.sources, run.destinations, TransferD);
        try {
            TransferDocuments(other);
            refused = "not refused";
        } catch (const mrl::Error &e) {
            refused = e.message();
        }
    };
    ASSERT_NO_THROW(TransferDocuments(run, settings));
    second.remove();
    EXPECT_TRUE(refused.contains("уже идет перенос документов нового периода")) << refused.toStdString();
    expectTransferred();
    // The hold goes with its run: the next one may start.
    EXPECT_EQ(targetCount("EXP_RUN"), 0);
}

// A run in a child process killed at Stage: before the target commits it
// holds exchange rows at most; after, the documents are there once and the
// source is not yet closed. Either way the source keeps the mark, and a
// rerun gives an unbroken run's result and closes the source.
TEST_P(PeriodTransferTest, AKilledRunLeavesScratchRowsOnlyAndARerunFinishes)
{
    for (const char *stage : {"batch", "final", "committed"}) {
        SCOPED_TRACE(stage);
        TearDown();
        SetUp();
        const QString before = sourceDump();
        const bool committed = QLatin1String(stage) == "committed";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Connections of its own: the parent's stay the parent's.
            TPeriodClosing own;
            transferPrepare(own, Database::open(params(), "PERIOD_CHILD_SOURCE"),
                            Database::open(targetParams, "PERIOD_CHILD_TARGET"), run.targetName, run.sources,
                            run.destinations, TransferD);
            TTransferSettings killed;
            killed.batchRows = 1;
            int batches = 0;
            killed.reached = [&](const QString &at, const QString &) {
                if (at == QLatin1String(stage) && (at != "batch" || ++batches == 3))
                    ::kill(::getpid(), SIGKILL);
            };
            try {
                TransferDocuments(own, killed);
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(sourceDump(), before);
        if (committed) {
            expectTransferred();
        } else {
            EXPECT_EQ(targetCount("SCL_NAKL"), 0);
            EXPECT_EQ(targetCount("SCL_PLAT"), 0);
            EXPECT_EQ(targetRows("SELECT KON_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC"), "6 | 14");
            EXPECT_GT(targetCount("EXP_NAKL") + targetCount("EXP_MOVE"), 0);
        }
        // The killed run's mark stays on the source until the rerun, and the
        // old period is not closed yet.
        EXPECT_FALSE(srv::PeriodMarkOf(db(), source).isEmpty());
        EXPECT_EQ(rowsOf("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", source}}), "");
        ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();
        expectTransferred();
        EXPECT_EQ(srv::PeriodMarkOf(db(), source), QString());
        EXPECT_EQ(db().scalar("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", source}}).toDate(), TransferD);
    }
}

TEST_P(PeriodTransferTest, TheWindowsRoadAsksLogsAndTellsTheEnd)
{
    struct Prompts : TPeriodPrompts {
        bool answer = true;
        QStringList said;
        bool Ask(const QString &q) override { said << "?" + q; return answer; }
        void Inform(const QString &t) override { said << "i" + t; }
        void Error(const QString &t) override { said << "!" + t; }
    } prompts;
    run.prompts = &prompts;
    run.options.baseName = " " + run.targetName + " ";

    prompts.answer = false;
    EXPECT_FALSE(TransferToOtherBase(run));
    EXPECT_EQ(targetCount("EXP_NAKL"), 0);
    EXPECT_EQ(prompts.said, QStringList{"? Вы хотите перенести документы в базу " + run.targetName +
                                        " отчетный период с 01.12.2026"});

    prompts.answer = true;
    prompts.said.clear();
    ASSERT_TRUE(TransferToOtherBase(run));
    EXPECT_EQ(prompts.said.last(), "iПеренос документов в базу " + run.targetName + " завершен!");
    expectTransferred();
    QFile file(run.log.Recorder().LogFile());
    EXPECT_FALSE(run.log.Lines().filter("Начало перехода на новый период в Базу " + run.targetName).isEmpty());
    EXPECT_FALSE(run.log.Lines().filter("Конец перехода").isEmpty());
    EXPECT_GT(file.size(), 0);
    if (!params().password.isEmpty()) {
        EXPECT_FALSE(run.log.Lines().join('\n').contains(params().password));
    }

    // A log that cannot be written stops the run before anything else.
    ClearExportTables(target);
    prompts.said.clear();
    run.log.SetFolder(logDir.filePath("нет такой папки"));
    EXPECT_FALSE(TransferToOtherBase(run));
    ASSERT_EQ(prompts.said.size(), 2);
    EXPECT_TRUE(prompts.said.last().startsWith("!")) << prompts.said.last().toStdString();
    EXPECT_EQ(targetCount("EXP_NAKL"), 0);

    // A blank base and a bad date stop before the question.
    for (const auto &[base, date, message] :
         {std::tuple{QString(), TransferD, "Отсутствует имя новой базы"},
          std::tuple{run.targetName, QDate(), "Ошибочно введена дата начала нового отчетного периода!"}}) {
        prompts.said.clear();
        run.options.baseName = base;
        run.options.date = date;
        EXPECT_FALSE(TransferToOtherBase(run));
        EXPECT_EQ(prompts.said, QStringList{"!" + QString::fromUtf8(message)});
    }
}

MAREL_DB_ENGINES(PeriodTransferTest);

// The demo company's busiest warehouse closed into an empty company: the
// receiving warehouse gets the goods and lots with their balances at D (as
// the carry-over leaves them), then the transfer. Checked with the test's
// own sums over the old period's lines.
class PeriodTransferDemoTest : public marel::testing::CompanyDbTest {};

TEST_P(PeriodTransferDemoTest, TheDemoCompanysWarehouseGoesOverWithNothingLost)
{
    srv::installProcedures();
    Database company = db();
    srv::FillDemoCompany(company, QDate(2024, 3, 15));
    const QDate d(2024, 3, 1);
    const int from = db().scalar("SELECT ID_SCLAD FROM SCL_MOVE GROUP BY ID_SCLAD ORDER BY COUNT(*) DESC, ID_SCLAD").toInt();
    const mrl::db::ConnectionParams otherParams = anotherCompanyDatabase();
    Database other = Database::open(otherParams, QStringLiteral("PERIOD_DEMO_TARGET_%1").arg(quintptr(this)));
    transferInsert(other, "SCLAD_R", {{"NAME_SCLAD", "Новый период"}});
    const int to = other.scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
    const QString signedLines = "SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.KOLC_PREDM WHEN 'Р' THEN -M.KOLC_PREDM ELSE 0 END)";
    {
        mrl::db::Query goods(db(), "SELECT A.COD_ARTIC, COALESCE(A.NACH_KOLCH, 0) + COALESCE((SELECT " + signedLines +
                                       " FROM SCL_MOVE M WHERE M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD"
                                       " AND M.DATE_PREDM < :d), 0), A.UCHET_CENA FROM SCL_ARTC A WHERE A.ID_SCLAD = :w");
        goods.bindAll({{"d", d}, {"w", from}});
        goods.exec();
        while (goods.next())
            transferInsert(other, "SCL_ARTC", {{"COD_ARTIC", goods.value(0)}, {"ID_SCLAD", to}, {"NACH_KOLCH", goods.value(1)},
                                               {"KON_KOLCH", goods.value(1)}, {"UCHET_CENA", goods.value(2)}});
        mrl::db::Query lots(db(), "SELECT L.ARTICUL, L.PARTIA, L.SROK, COALESCE(L.OSTATOK_NEWPERIOD, 0) + COALESCE((SELECT " +
                                      signedLines + " FROM SCL_MOVE M WHERE M.NAME_PREDM = L.ARTICUL AND M.ID_SCLAD = L.ID_SCLAD"
                                      " AND COALESCE(M.PARTIA, '') = COALESCE(L.PARTIA, '') AND (M.SROK = L.SROK OR"
                                      " (M.SROK IS NULL AND L.SROK IS NULL)) AND M.DATE_PREDM < :d), 0) FROM SCL_SROK L"
                                      " WHERE L.ID_SCLAD = :w");
        lots.bindAll({{"d", d}, {"w", from}});
        lots.exec();
        while (lots.next())
            transferInsert(other, "SCL_SROK", {{"ARTICUL", lots.value(0)}, {"PARTIA", lots.value(1)}, {"SROK", lots.value(2)},
                                               {"ID_SCLAD", to}, {"OSTATOK", lots.value(3)},
                                               {"OSTATOK_NEWPERIOD", lots.value(3)}});
    }
    TPeriodClosing run;
    transferPrepare(run, db(), other, otherParams.databaseName(), {from}, {to}, d);
    ASSERT_NO_THROW(TransferDocuments(run)) << run.log.Lines().join('\n').toStdString();

    // Stock per article as the source's lines give it.
    const QString stock = "SELECT A.COD_ARTIC, COALESCE(A.NACH_KOLCH, 0) + COALESCE((SELECT " + signedLines +
                          " FROM SCL_MOVE M WHERE M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD), 0)"
                          " FROM SCL_ARTC A WHERE A.ID_SCLAD = :w ORDER BY A.COD_ARTIC";
    EXPECT_EQ(marel::testing::RowsOf(other, "SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC"),
              rowsOf(stock, {{"w", from}}));
    const QString lotStock = "SELECT L.ARTICUL, COALESCE(L.PARTIA, ''), COALESCE(L.OSTATOK_NEWPERIOD, 0) + COALESCE((SELECT " +
                             signedLines + " FROM SCL_MOVE M WHERE M.NAME_PREDM = L.ARTICUL AND M.ID_SCLAD = L.ID_SCLAD"
                             " AND COALESCE(M.PARTIA, '') = COALESCE(L.PARTIA, '') AND (M.SROK = L.SROK OR"
                             " (M.SROK IS NULL AND L.SROK IS NULL))), 0) FROM SCL_SROK L WHERE L.ID_SCLAD = :w"
                             " AND (COALESCE(L.PARTIA, '') <> '' OR L.SROK IS NOT NULL) ORDER BY 1, 2, 3";
    // The lots as the source's; what an article with lots has outside them is its row without lot.
    EXPECT_EQ(marel::testing::RowsOf(other, "SELECT ARTICUL, COALESCE(PARTIA, ''), OSTATOK FROM SCL_SROK"
                                            " WHERE COALESCE(PARTIA, '') <> '' OR SROK IS NOT NULL ORDER BY 1, 2, 3"),
              rowsOf(lotStock, {{"w", from}}));
    EXPECT_EQ(marel::testing::RowsOf(other, "SELECT L.ARTICUL, SUM(L.OSTATOK_NEWPERIOD) FROM SCL_SROK L GROUP BY L.ARTICUL ORDER BY 1"),
              marel::testing::RowsOf(other, "SELECT A.COD_ARTIC, A.NACH_KOLCH FROM SCL_ARTC A WHERE EXISTS (SELECT 1 FROM SCL_SROK L"
                                            " WHERE L.ARTICUL = A.COD_ARTIC AND L.ID_SCLAD = A.ID_SCLAD) ORDER BY 1"));
    // What stays unpaid of the old period, per article, and the new period line for line.
    const QString unpaid = "SELECT M.NAME_PREDM, SUM(M.KOLC_PREDM - COALESCE(M.KOLC_OPL, 0)) FROM SCL_MOVE M"
                           " WHERE M.ID_SCLAD = :w AND M.DATE_PREDM < :d AND M.TYPDOCM_PR IN ('П', 'Р')"
                           " GROUP BY M.NAME_PREDM HAVING ABS(SUM(M.KOLC_PREDM - COALESCE(M.KOLC_OPL, 0))) > 0.000001"
                           " ORDER BY M.NAME_PREDM";
    EXPECT_EQ(marel::testing::RowsOf(other, unpaid, {{"w", to}, {"d", d}}), rowsOf(unpaid, {{"w", from}, {"d", d}}));
    // (A bill outside the accounting stays behind.)
    const QString fresh = "SELECT M.NAME_PREDM, M.TYPDOCM_PR, M.KOLC_PREDM, M.SUM_PREDM FROM SCL_MOVE M"
                          " WHERE M.ID_SCLAD = :w AND M.DATE_PREDM >= :d AND (M.TYPDOCM_PR <> 'С' OR M.STND_UCHET = :held)"
                          " ORDER BY 1, 2, 3, 4";
    EXPECT_EQ(marel::testing::RowsOf(other, fresh, {{"w", to}, {"d", d}, {"held", true}}),
              rowsOf(fresh, {{"w", from}, {"d", d}, {"held", true}}));
    EXPECT_GT(other.scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
    other.remove();
}

MAREL_DB_ENGINES(PeriodTransferDemoTest);


} // namespace
} // namespace tvrx
