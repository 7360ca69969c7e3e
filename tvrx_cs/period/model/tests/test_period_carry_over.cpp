// The carry-over into a new warehouse of the same database loses nothing:
// the test's own SQL over the old period's tables gives each article's and
// lot's balance and accounting value at the start date and the documents
// of the new period, and the new warehouse holds exactly these. Killed
// inside its transaction, the old period stands.

#include "tvrx_cs/period/model/PeriodCarryOver.h"
#include "tvrx_cs/period/model/PeriodTransfer.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/tests/DocumentsDb.h"
#include "server/period/PeriodCarryOver.h"
#include "server/period/PeriodMark.h"
#include "server/period/DemoPeriod.h"
#include "server/DemoCompany.h"
#include "Schema/SchemaCreate.h"
#include "testing/CompanyDb.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tvrx;

// The boundary shared by the tests: a line dated before this day belongs to the old period, a line
// dated on it or later to the new one. The queries below keep to that with < and >=.
const QDate carryDate(2026, 12, 1);

// Stands in for the closing window. It answers each question with the same preset reply and keeps
// the texts, so a test can check both what was asked and that nothing else was shown.
class CarryPrompts : public TPeriodPrompts {
public:
    bool Ask(const QString &q) override
    {
        asked << q;
        return answer;
    }
    void Inform(const QString &t) override { informed << t; }
    void Error(const QString &t) override { errors << t; }
    bool answer = true;
    QStringList asked, informed, errors;
};

class PeriodCarryOverTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        ASSERT_TRUE(logDir.isValid());
    }

    void exec(const QString &sql, const mrl::db::Params &p = {}) { db().exec(sql, p); }

    // A warehouse of five goods, a kit, three lots, extra prices, documents
    // on both sides of the start date and three payments; Base offsets the
    // document ids so that several warehouses live in one database.
    int fillWarehouse(const QString &name, double n2, int base)
    {
        const int s = insertWarehouse(name);
        // N_2 selects how accounting prices are treated. The tests use 1100, 1105 and 500 and
        // expect recomputed prices for the first two and the old prices for the last.
        exec("UPDATE SCLAD_R SET N_2 = :n WHERE ID_SCLAD = :s", {{"n", n2}, {"s", s}});
        struct Goods { const char *code; double qty, first, price, firstVal, priceVal; const char *cur; };
        // Only A1 has stock, 10 pieces at 5. The others open at zero and differ in what refers to
        // them: A3 has just an extra price, A4 a zero lot, A5 is a part of kit K1. That difference
        // decides which of them survive when zero goods are dropped.
        for (const Goods &g : {Goods{"A1", 10, 5, 5.5, 0.1, 0.11, "USD"}, Goods{"A2", 0, 0, 7, 0, 0, ""},
                               Goods{"A3", 0, 0, 0, 0, 0, ""}, Goods{"A4", 0, 0, 0, 0, 0, ""},
                               Goods{"A5", 0, 0, 0, 0, 0, ""}, Goods{"K1", 0, 0, 0, 0, 0, ""}})
            exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, UCHET_0_C,"
                 " UCHET_CENA, UCHET_0_VL, UCHET_VALT, COD_VALT, CENA_ARTIC, DOP3_ARTIC) VALUES (:a, :s, :a, :q, :q, :q,"
                 " :f, :p, :fv, :pv, :c, 1, 'своя колонка')",
                 {{"a", g.code}, {"s", s}, {"q", g.qty}, {"f", g.first}, {"p", g.price}, {"fv", g.firstVal},
                  {"pv", g.priceVal}, {"c", *g.cur ? QVariant(g.cur) : QVariant()}});
        exec("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD) VALUES ('K1', 'A5', 2, :s)", {{"s", s}});
        // The openings 6 and 4 add up to A1's 10. The balance 99 fits no lines on purpose of the
        // recount at the end of this method. L1 has 0 in N3 and 4.5 in N5, and the tests expect
        // 4.5 in N3 of the new warehouse's row. N10 holds the prices 12 and 20 used in the
        // weighted sale price.
        exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD, N3, N4, N5, N10)"
             " VALUES ('A1', :s, 'L1', NULL, 99, 6, 0, 0.2, 4.5, 12), ('A1', :s, 'L2', :e, 99, 4, 5, 0, 0, 20),"
             " ('A4', :s, 'Z', NULL, 0, 0, 0, 0, 0, 0)",
             {{"s", s}, {"e", QDate(2027, 6, 30)}});
        exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, RUB_PRICE) VALUES ('A1', :s, 'опт', 9), ('A3', :s, 'опт', 3)",
             {{"s", s}});
        // The shift is in days from the start date, so its sign alone decides the period of a
        // line. A null lot stands for a line without one, and expiry gives the line the same date
        // as lot L2 has.
        struct Line { int doc; const char *kind; int dayShift; const char *article; double qty, cost, costVal;
                      const char *lot; bool expiry; };
        // For A1 at the start date this gives 10 + 5 + 2 - 3 = 14 pieces worth 50 + 30 + 10 - 16.5
        // = 73.5, hence the price 5.25. In currency it is 1 + 0.5 - 0.3 = 1.2, and 1.2 / 14 =
        // 0.085714286. The line of kind С with 100 pieces must not count in any balance.
        const Line lines[] = {{1, "П", -20, "A1", 5, 30, 0.5, "L1", false}, {1, "П", -20, "A1", 2, 10, 0, "L3", false},
                              {2, "Р", -5, "A1", 3, 16.5, 0.3, "L2", true},  {3, "Р", 3, "A1", 1, 5.5, 0, "L1", false},
                              {3, "Р", 3, "A2", 1, 7, 0, nullptr, false},      {4, "С", -1, "A1", 100, 0, 0, nullptr, false}};
        for (const Line &l : lines) {
            const QDate d = carryDate.addDays(l.dayShift);
            // Documents 1 and 3 have two lines each, so the header is inserted only when its
            // number is not there yet. The line below is inserted every time.
            exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR) SELECT :u, :k, :s, :d"
                 " WHERE NOT EXISTS (SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u)",
                 {{"u", base + l.doc}, {"k", l.kind}, {"s", s}, {"d", d}});
            exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                 " SUM_UCHET, SUM_UCVAL, COD_VALUT, PARTIA, SROK) VALUES (:u, :a, :s, :k, :d, :q, :c, :cv, 'USD', :l, :e)",
                 {{"u", base + l.doc}, {"a", l.article}, {"s", s}, {"k", l.kind}, {"d", d}, {"q", l.qty},
                  {"c", l.cost}, {"cv", l.costVal}, {"l", l.lot ? QVariant(l.lot) : QVariant()},
                  {"e", l.expiry ? QVariant(QDate(2027, 6, 30)) : QVariant()}});
        }
        // Payment 1 pays the old issue, 2 (dated before) the new one, 3 is of the new period.
        for (const auto &[p, shift, doc, lot, expiry] :
             {std::tuple{1, -2, 2, "L2", true}, std::tuple{2, -10, 3, "L1", false}, std::tuple{3, 1, 0, "", false}}) {
            exec("INSERT INTO SCL_PLAT (UNICUM_PLT, ID_SCLAD, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET,"
                 " UCHET_MOVE, OTMETKA) VALUES (:p, :s, :d, :t, :f, :f, :f, :f, :f)",
                 {{"p", base + p}, {"s", s}, {"d", carryDate.addDays(shift)}, {"t", true}, {"f", false}});
            // Payment 3 has document 0 and gets no line. It can therefore go to the new warehouse
            // by its own date only, whereas payment 2 must follow the document it pays although it
            // is dated earlier.
            if (doc)
                exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, PARTIA, SROK, KOLC_PREDM)"
                     " VALUES (:p, :u, 'A1', :s, :l, :e, 1)",
                     {{"p", base + p}, {"u", base + doc}, {"s", s}, {"l", lot},
                      {"e", expiry ? QVariant(QDate(2027, 6, 30)) : QVariant()}});
        }
        // The stock and the lot balances were inserted as raw figures that ignore the lines. Both
        // are recounted here, articles and then lots, so that the old warehouse is consistent
        // before a test takes its picture of it.
        mrl::db::callProcedure(db(), "B_ALL_CALC_ARTIC", {{"sID_SCLAD", QString::number(s)}});
        mrl::db::callProcedure(db(), "B_RECALC_PARTIA", {{"sID_SCLAD", QString::number(s)}});
        return s;
    }

    // The test's own answers at the start date, from the old warehouse S.
    QString goodsAt(int s)
    {
        // The date condition stands in the join and not in WHERE, so an article without old lines
        // keeps its row with the opening alone. Lines of other kinds give NULL in the CASE and
        // drop out of the sum. For A1 the row reads 14 and 73.5.
        return rowsOf("SELECT A.COD_ARTIC, A.NACH_KOLCH + COALESCE(SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.KOLC_PREDM"
                      " WHEN 'Р' THEN -M.KOLC_PREDM END), 0), A.NACH_KOLCH * A.UCHET_0_C + COALESCE(SUM(CASE"
                      " M.TYPDOCM_PR WHEN 'П' THEN M.SUM_UCHET WHEN 'Р' THEN -M.SUM_UCHET END), 0) FROM SCL_ARTC A"
                      " LEFT JOIN SCL_MOVE M ON M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD"
                      " AND M.DATE_PREDM < :d WHERE A.ID_SCLAD = :s GROUP BY A.COD_ARTIC, A.NACH_KOLCH, A.UCHET_0_C"
                      " ORDER BY 1",
                      {{"s", s}, {"d", carryDate}});
    }
    QString lotsAt(int s)
    {
        // Openings and signed lines are stacked with UNION ALL, since a plain UNION would merge
        // equal rows and lose quantities. L1 gives 6 + 5 = 11, L2 gives 4 - 3 = 1, and L3, which
        // has no lot row at all, appears from its receipt with 2. Missing and blank lot names are
        // treated as one.
        return rowsOf("SELECT ARTICUL, P, SROK, SUM(Q) FROM (SELECT ARTICUL, COALESCE(PARTIA, '') P, SROK,"
                      " OSTATOK_NEWPERIOD Q FROM SCL_SROK WHERE ID_SCLAD = :s UNION ALL SELECT NAME_PREDM,"
                      " COALESCE(PARTIA, ''), SROK, CASE TYPDOCM_PR WHEN 'П' THEN KOLC_PREDM ELSE -KOLC_PREDM END"
                      " FROM SCL_MOVE WHERE ID_SCLAD = :s AND DATE_PREDM < :d AND TYPDOCM_PR IN ('П', 'Р')"
                      " AND (PARTIA IS NOT NULL OR SROK IS NOT NULL)) X GROUP BY ARTICUL, P, SROK ORDER BY 1, 2, 3",
                      {{"s", s}, {"d", carryDate}});
    }
    QString newPeriodDocuments(int s)
    {
        // Lines are listed by RECNO, so equal results before and after mean the same rows changed
        // warehouse and were not written again. The filled warehouse gives three rows: the header
        // of document 3 and its two lines.
        return rowsOf("SELECT 'N', UNICUM_NUM FROM SCL_NAKL WHERE ID_SCLAD = :s AND DATE_P_POR >= :d UNION ALL"
                      " SELECT 'M', RECNO FROM SCL_MOVE WHERE ID_SCLAD = :s AND DATE_PREDM >= :d ORDER BY 1, 2",
                      {{"s", s}, {"d", carryDate}});
    }
    // Articles of warehouse Id whose stock is not their lines' (as text).
    QString stockOffLines(int id)
    {
        // Returns the count of mismatches, so "0" is the good answer. The inner ELSE 0 keeps lines
        // of kind С from turning into NULL, and COALESCE covers an article with no lines.
        return rowsOf("SELECT COUNT(*) FROM SCL_ARTC A WHERE A.ID_SCLAD = :s AND A.KON_KOLCH <> A.NACH_KOLCH"
                      " + COALESCE((SELECT SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.KOLC_PREDM WHEN 'Р' THEN"
                      " -M.KOLC_PREDM ELSE 0 END) FROM SCL_MOVE M WHERE M.ID_SCLAD = A.ID_SCLAD AND"
                      " M.NAME_PREDM = A.COD_ARTIC), 0)",
                      {{"s", id}});
    }
    // Everything of the old period's tables, for the killed runs.
    QString dump()
    {
        // The rows of all warehouses are taken, so a leftover new warehouse would show as well.
        // The closing date D_1 is not among the columns: tests that close the old warehouse can
        // still compare this text and check D_1 on its own.
        QString all;
        for (const char *sql : {"SELECT ID_SCLAD, NAME_SCLAD, N_2, D_2 FROM SCLAD_R ORDER BY 1",
                                "SELECT COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, UCHET_SUM, UCHET_CENA FROM SCL_ARTC ORDER BY 1, 2",
                                "SELECT ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD FROM SCL_SROK ORDER BY 1, 2, 3",
                                "SELECT UNICUM_NUM, ID_SCLAD FROM SCL_NAKL ORDER BY 1",
                                "SELECT RECNO, ID_SCLAD FROM SCL_MOVE ORDER BY 1",
                                "SELECT UNICUM_PLT, ID_SCLAD FROM SCL_PLAT ORDER BY 1",
                                "SELECT RECNO, ID_SCLAD FROM SCL_PMOV ORDER BY 1",
                                "SELECT ID_SCLAD, COD_ARTIC FROM SCL_PRIC ORDER BY 1, 2",
                                "SELECT ID_SCLAD, NAMECOMPL FROM SCL_CMPL ORDER BY 1, 2"})
            all += rowsOf(QString::fromLatin1(sql)) + u'\n';
        return all;
    }

    // Source and target are the same connection here, which makes it a carry-over within one
    // database. Tests for another database replace target and targetName afterwards. No prompts
    // are set, so a test that goes through the window's road must add its own.
    TPeriodClosing closing(int s, const QString &name)
    {
        TPeriodClosing run;
        run.source = db();
        run.target = db();
        run.sources = {s};
        run.options.date = carryDate;
        run.options.newWarehouseName = name;
        run.workstation = QStringLiteral("ПК-тест");
        run.log.SetFolder(logDir.path());
        return run;
    }

    // A folder of the test's own, deleted with the fixture. The log is appended to, so a shared
    // folder would spoil the count of start lines.
    QTemporaryDir logDir;
};

TEST_P(PeriodCarryOverTest, NothingIsLostForEachOption)
{
    // One row is one set of options together with the results it must give. The prices are texts
    // as the row helper prints them, so the number of decimals matters.
    struct Case {
        const char *name;
        double n2;
        bool keepZeroGoods, keepZeroLots, defContr, priceToSrok;
        const char *goods;  // the new warehouse's articles
        const char *prices; // their UCHET_CENA and UCHET_VALT
        const char *lotPrices;
    };
    const Case cases[] = {
        // Average price: recomputed from the value at the start date.
        {"Все", 1100, true, true, false, false, "A1 A2 A3 A4 A5 K1", "A1 5.25 0.085714286", "L1 4.5 0.2"},
        // Zero goods and lots dropped unless a kit or a lot keeps them; sale prices from the lots.
        {"Без нулей", 1100, false, false, true, false, "A1 A2 A5", "A1 5.25 0.085714286", "L1 4.5 0.2"},
        // Below 1000 counts as "not computed": the old prices stay.
        {"Метод 3", 500, true, true, false, false, "A1 A2 A3 A4 A5 K1", "A1 5.5 0.11", "L1 4.5 0.2"},
        // Direct by lots with the prices written into the lots.
        {"По партиям", 1105, true, true, false, true, "A1 A2 A3 A4 A5 K1", "A1 5.25 0.085714286",
         "L1 5.25 0.085714286"},
    };
    int base = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Document and payment numbers of the cases lie 100 apart, because all four warehouses
        // stay in one database. The payment queries below rely on it when they cut out the range
        // from base to base + 100.
        base += 100;
        const int s = fillWarehouse(QString::fromUtf8(k.name), k.n2, base);
        // The expected figures are read before the run, since afterwards the new period's lines no
        // longer belong to the old warehouse and could not be asked for there.
        const QString goods = goodsAt(s), lots = lotsAt(s), moved = newPeriodDocuments(s);
        const QString oldLines = rowsOf("SELECT RECNO FROM SCL_MOVE WHERE ID_SCLAD = :s AND DATE_PREDM < :d ORDER BY 1",
                                        {{"s", s}, {"d", carryDate}});
        const QString artcCount = QString::number(db().scalar("SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD = :s", {{"s", s}}).toInt());

        TPeriodClosing run = closing(s, QStringLiteral("Новый"));
        run.options.keepZeroGoods = k.keepZeroGoods;
        run.options.keepZeroLots = k.keepZeroLots;
        run.options.defContr = k.defContr;
        run.options.priceToSrok = k.priceToSrok;
        CarryPrompts prompts;
        run.prompts = &prompts;
        ASSERT_TRUE(StartNewPeriod(run)) << prompts.errors.join(" | ").toStdString();
        const int w = run.newWarehouse;
        // Stops the case when no new warehouse came out, as everything below is looked up by its
        // number. A greater number also shows that it was added and is not the old one.
        ASSERT_GT(w, s);
        EXPECT_EQ(rowsOf("SELECT NAME_SCLAD, D_2 FROM SCLAD_R WHERE ID_SCLAD = :w", {{"w", w}}).section(' ', 0, 3),
                  "Новый с 01.12.2026 2026-12-01T00:00:00.000");

        // Balances and values at D, for the goods that were carried.
        QStringList carried;
        // Each row begins with the article's code, which decides whether the case expects it. In
        // the second case A3, A4 and K1 fall out, while the rows of A1, A2 and A5 must still match
        // to the last figure.
        for (const QString &row : goods.split(" | "))
            if (QString::fromLatin1(k.goods).split(' ').contains(row.section(' ', 0, 0)))
                carried << row;
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NACH_KOLCH, UCHET_SUM FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1", {{"w", w}}),
                  carried.join(" | "));
        // With recomputed prices A1 shows 73.5 / 14 = 5.25. The case with 500 keeps 5.5 and 0.11,
        // the figures the old warehouse was filled with.
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, UCHET_CENA, UCHET_VALT FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC = 'A1'",
                         {{"w", w}}),
                  k.prices);
        // A column that no calculation touches must come over as well, which catches a copy that
        // lists just the columns it needs.
        EXPECT_EQ(rowsOf("SELECT DOP3_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC = 'A1'", {{"w", w}}),
                  "своя колонка");
        QStringList keptLots;
        // A lot row ends with its quantity, so the ending " 0" picks out the empty lots. The blank
        // before the zero matters: without it a quantity of 10 would be taken for an empty lot.
        for (const QString &row : lots.split(" | "))
            if (k.keepZeroLots || !row.endsWith(" 0"))
                keptLots << row;
        EXPECT_EQ(rowsOf("SELECT ARTICUL, COALESCE(PARTIA, ''), SROK, OSTATOK_NEWPERIOD FROM SCL_SROK WHERE ID_SCLAD = :w"
                         " ORDER BY 1, 2, 3",
                         {{"w", w}}),
                  keptLots.join(" | "));
        // Only the last case writes the article's price into the lot, so L1 shows 5.25 there and
        // 4.5 elsewhere.
        EXPECT_EQ(rowsOf("SELECT PARTIA, N3, N4 FROM SCL_SROK WHERE ID_SCLAD = :w AND PARTIA = 'L1'", {{"w", w}}),
                  k.lotPrices);
        // The lots' retail prices weighted by their balances: (12·11 + 20·1 + 0·2) / 14.
        EXPECT_EQ(rowsOf("SELECT ROUND(CENA_ARTIC * 10000) FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC = 'A1'", {{"w", w}}),
                  k.defContr ? "108571" : "10000");

        // The new period's documents, line for line, and the payments that go with them.
        EXPECT_EQ(newPeriodDocuments(w), moved);
        // Together with the check above this excludes a copy: the rows must be found in the new
        // warehouse and be gone from the old one.
        EXPECT_EQ(newPeriodDocuments(s), "");
        EXPECT_EQ(rowsOf("SELECT RECNO FROM SCL_MOVE WHERE ID_SCLAD = :s ORDER BY 1", {{"s", s}}), oldLines);
        // Payment 1 pays an old issue and stays. Payment 2 is dated before the start but pays the
        // new document and moves with it, and payment 3 moves by its own date. Subtracting the
        // base makes the expected text the same for every case.
        EXPECT_EQ(rowsOf("SELECT UNICUM_PLT - :b, CASE WHEN ID_SCLAD = :w THEN 'W' ELSE 'S' END FROM SCL_PLAT WHERE UNICUM_PLT > :b AND UNICUM_PLT < :b + 100"
                         " ORDER BY 1",
                         {{"b", base}, {"w", w}}),
                  QStringLiteral("1 S | 2 W | 3 W"));
        // The payment lines must go the same way as their payments. Payment 3 has none, so two
        // rows remain.
        EXPECT_EQ(rowsOf("SELECT UNICUM_PLT - :b, CASE WHEN ID_SCLAD = :w THEN 'W' ELSE 'S' END FROM SCL_PMOV WHERE UNICUM_PLT > :b AND UNICUM_PLT < :b + 100"
                         " ORDER BY 1",
                         {{"b", base}, {"w", w}}),
                  QStringLiteral("1 S | 2 W"));
        // Both warehouses recounted from their lines.
        for (int id : {s, w})
            EXPECT_EQ(stockOffLines(id), "0");
        // The mark that keeps others out of the warehouse must be gone after a finished run, or
        // the old warehouse would stay locked.
        EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");

        // The log's counts are the tables' own.
        const QStringList all = run.log.Lines();
        // This search matches a whole list entry, not a part of it, which is why the pattern
        // begins with .* for the text before the tab. Taking the last start line limits the checks
        // below to the current run.
        const qsizetype start = all.lastIndexOf(QRegularExpression(".*\tНачало перехода на новый период"));
        const QStringList log = all.mid(start);
        EXPECT_TRUE(log.filter("справочника товаров(scl_artc)\tперенесено позиций\t" + artcCount).size() == 1)
            << log.join('\n').toStdString();
        // Two lines moved, both of document 3. The blank after the 2 keeps a count such as 20 from
        // matching.
        EXPECT_EQ(log.filter("Накладные (SCL_MOVE)\tперенесено позиций\t2 ").size(), 1);
        EXPECT_EQ(log.filter("справочник товаров начальные значение  ..........% 100").size(), 1);
        EXPECT_TRUE(log.last().endsWith("\tконец "));
        EXPECT_EQ(prompts.informed.size(), 1);
    }
    // Each run appended its lines to the one log file.
    QFile file(QDir(logDir.path()).filePath("!НовыйПериод.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is written in code page 1251 and has to be decoded before the Russian text can be
    // found in it. Four starts stand for the four cases, so no run overwrote the lines of another.
    EXPECT_EQ(mrl::codepage::fromCp1251(file.readAll()).count("\tНачало перехода на новый период\r\n"), 4);
}

// The lines before the start date are added to a lot of the new warehouse
// only where they move it, in or out: L1 in, L2 out, L3 made at 0 and in,
// each written once more for its opening and once by the warehouse's lot
// recount; Z, which none moves, only by that recount. The log still counts
// every lot for the receipts and for the issues.
TEST_P(PeriodCarryOverTest, ALotNoLineMovesKeepsItsRowAsItCame)
{
    const int s = fillWarehouse(QStringLiteral("Партии"), 1100, 100);
    // Records the writes to the lot table from here on in WRITES. It is set up after the warehouse
    // is filled, and the query below is further limited to the new warehouse, so the filling does
    // not count.
    marel::testing::NoteWrites(db(), "SCL_SROK", {"ID_SCLAD INTEGER", "PARTIA VARCHAR(60)"});
    TPeriodClosing run = closing(s, QStringLiteral("Новый"));
    run.options.keepZeroGoods = true;
    run.options.keepZeroLots = true;
    CarryPrompts prompts;
    run.prompts = &prompts;
    ASSERT_TRUE(StartNewPeriod(run)) << prompts.errors.join(" | ").toStdString();
    const int w = run.newWarehouse;
    // Three writes for L1 are the copy of its row, the addition for its opening and the recount.
    // For L3 the first is the making of its row at 0. Z has a single write, so a run that touches
    // unmoved lots would show 2 or more there.
    EXPECT_EQ(rowsOf("SELECT PARTIA, COUNT(*) FROM WRITES WHERE ID_SCLAD = :w GROUP BY PARTIA ORDER BY 1", {{"w", w}}),
              "L1 3 | L2 3 | L3 3 | Z 1");
    // The first figure is the present balance, the second the opening. L1 opens at 6 + 5 = 11 and
    // has 10 left after the new period's issue of 1. The other lots have no line in the new
    // period, so both figures agree.
    EXPECT_EQ(rowsOf("SELECT PARTIA, OSTATOK, OSTATOK_NEWPERIOD FROM SCL_SROK WHERE ID_SCLAD = :w ORDER BY 1", {{"w", w}}),
              "L1 10 11 | L2 1 1 | L3 2 2 | Z 0 0");
    const QStringList log = run.log.Lines();
    // The count is 4 in both lines of the log although only L1 and L3 had receipts and only L2 an
    // issue. The number reports the lots looked at, not the rows written.
    for (const char *kind : {"(прих.)", "(расх.)"})
        EXPECT_EQ(log.filter(QString::fromUtf8("справочника партий(SCL_SROK)\t%1пересчитано позиций\t4 ").arg(QString::fromUtf8(kind))).size(), 1)
            << log.join('\n').toStdString();
}

TEST_P(PeriodCarryOverTest, RefusalsAndFailuresChangeNothing)
{
    const int s = fillWarehouse("Склад", 1100, 0);
    const QString before = dump();
    // One row is one reason to stop before anything is written: a null date, a blank name with and
    // without the stock, and a refusal at the question. The last has an empty error text, because
    // declining is not an error.
    struct Case {
        const char *name;
        QDate date;
        bool carryStock;
        const char *newName;
        bool answer;
        const char *error;
    };
    const Case cases[] = {
        {"плохая дата", QDate(), true, "Новый", true, "Ошибочно введена дата начала нового отчетного периода!"},
        {"без имени", carryDate, true, "  ", true, "Отсутствует имя нового склада. Новый склад не может быть добавлен! "},
        {"без склада", carryDate, false, "", true, "Отсутствует имя склада новой базы! "},
        {"нет", carryDate, true, "Новый", false, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TPeriodClosing run = closing(s, QString::fromUtf8(k.newName));
        run.options.date = k.date;
        run.options.carryStock = k.carryStock;
        CarryPrompts prompts;
        prompts.answer = k.answer;
        run.prompts = &prompts;
        // A refusal is reported by the return value and the prompts, not by an exception. The dump
        // after each case shows that the check came before the first write.
        EXPECT_FALSE(StartNewPeriod(run));
        EXPECT_EQ(prompts.errors.join(""), QString::fromUtf8(k.error));
        EXPECT_EQ(dump(), before);
    }
    // A failure after the directories are written (the database refuses
    // the unpaid documents' copy): logged, shown, answered False, and
    // nothing stays.
    injectWriteFailure(QStringLiteral("carry_copy_fails"), QStringLiteral("INSERT"), QStringLiteral("EXP_NAKL"),
                       QStringLiteral("NEW.UNICUM_NUM > 0"));
    TPeriodClosing run = closing(s, QStringLiteral("Новый"));
    CarryPrompts prompts;
    run.prompts = &prompts;
    // The injected failure sits on EXP_NAKL, a table this run fills only for the unpaid documents.
    // Without this option the run would not reach it and would succeed.
    run.options.unpaidDocuments = true;
    EXPECT_FALSE(StartNewPeriod(run));
    EXPECT_EQ(prompts.errors.size(), 1);
    // The word comes from the injected failure, so this tells that failure apart from an earlier
    // refusal, which would also leave one error and an unchanged database.
    EXPECT_TRUE(prompts.errors.join("").contains("injected")) << prompts.errors.join("").toStdString();
    EXPECT_TRUE(run.log.Lines().filter("ошибка перехода").size() == 1);
    EXPECT_EQ(dump(), before);
    // A caller must not be left with the number of a warehouse that was rolled back, so the field
    // has to read -1 after a failure.
    EXPECT_EQ(run.newWarehouse, -1);
    EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");
}

// In one database the unpaid and new-period documents are made anew by the
// carry-over's procedure: a login denied both closing windows stores
// nothing; a plain login with the newer window's right carries, the old
// documents stay in the closed old warehouse, the new one holds their
// unpaid rests and the new period's lines, its stock the old warehouse's.
TEST_P(PeriodCarryOverTest, InItsOwnDatabaseTheUnpaidDocumentsAreMadeAnewWithTheClosingRightOnly)
{
    const int s = fillWarehouse("Склад", 1100, 0);
    // The order of the two logins matters. Each is denied one window, and the insert below adds
    // the other window to the group with the highest number, the one of the login made last. That
    // makes the second login denied both.
    mrl::db::Database newerOnly = connectDenied(QStringLiteral("NNewPeriodOld"));
    mrl::db::Database denied = connectDenied(QStringLiteral("NNewPeriodNew"));
    exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'NNewPeriodOld', MAX(GROUP_ID) FROM SEC_GROUP");
    // The placeholder takes the comparison with the start date, so one text serves the old and the
    // new period. The quantity is what is left unpaid, which lets a full old line be compared with
    // the rest carried for it.
    const QString lines = "SELECT NAME_PREDM, TYPDOCM_PR, COALESCE(PARTIA, ''), KOLC_PREDM - COALESCE(KOLC_OPL, 0) FROM SCL_MOVE"
                          " WHERE ID_SCLAD = :s AND DATE_PREDM %1 :d AND TYPDOCM_PR IN ('П', 'Р') ORDER BY 1, 2, 3, 4";
    const auto linesOf = [&](int warehouse, const char *when) {
        return rowsOf(lines.arg(QString::fromLatin1(when)), {{"s", warehouse}, {"d", carryDate}});
    };
    // Both lists are read from the old warehouse before the run and later serve twice: the new
    // warehouse must hold them, and the old one must still hold them.
    const QString oldRests = linesOf(s, "<"), newLines = linesOf(s, ">=");
    const QString oldStock = rowsOf("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :s ORDER BY 1", {{"s", s}});
    const QString before = dump();
    // Runs the closing under the given login on both sides and folds the outcome into one number,
    // with -1 for a run that was not finished. The checks themselves go on reading through the
    // fixture's own connection.
    const auto carryAs = [&](mrl::db::Database login, CarryPrompts &prompts) {
        TPeriodClosing run = closing(s, QStringLiteral("Новый"));
        run.source = run.target = login;
        run.options.unpaidDocuments = true;
        run.prompts = &prompts;
        return StartNewPeriod(run) ? run.newWarehouse : -1;
    };

    CarryPrompts refused;
    EXPECT_EQ(carryAs(denied, refused), -1);
    EXPECT_EQ(refused.errors.join(""), QStringLiteral("Вам не разрешается доступ к данной функции программы!"));
    // The denied login must leave no trace at all, neither a new warehouse nor moved rows.
    EXPECT_EQ(dump(), before);

    CarryPrompts prompts;
    const int w = carryAs(newerOnly, prompts);
    ASSERT_GT(w, s) << prompts.errors.join(" | ").toStdString();
    EXPECT_EQ(linesOf(w, "<"), oldRests);
    EXPECT_EQ(linesOf(w, ">="), newLines);
    // Unlike the run without unpaid documents, nothing leaves the old warehouse here, not even the
    // lines of the new period. It is the closing date that separates the two from now on.
    EXPECT_EQ(linesOf(s, "<") + " / " + linesOf(s, ">="), oldRests + " / " + newLines);
    // The comparison is limited to the articles of the old warehouse. Opening balance and
    // recreated documents together must give the stock the old one had, so a document counted
    // twice or left out would show.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC IN"
                     " (SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s) ORDER BY 1",
                     {{"w", w}, {"s", s}}),
              oldStock);
    for (int id : {s, w})
        EXPECT_EQ(stockOffLines(id), "0");
    EXPECT_EQ(rowsOf("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", s}}).left(10), "2026-12-01");
    EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");
    // The row by which runs into one database exclude each other must be gone, or the next run
    // would find the place taken.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM EXP_RUN"), "0");
    // On PostgreSQL the login is refused when it deletes lines or clears a closing date directly.
    // Its successful closing therefore came through the procedure and not through rights on the
    // tables.
    if (isPostgres()) {
        for (const char *sql : {"DELETE FROM SCL_MOVE WHERE ID_SCLAD = :w", "UPDATE SCLAD_R SET D_1 = NULL WHERE ID_SCLAD = :w"})
            EXPECT_THROW(newerOnly.exec(QString::fromLatin1(sql), {{"w", w}}), mrl::db::SqlError) << sql;
    }
}

TEST_P(PeriodCarryOverTest, AKilledRunLeavesTheOldPeriodAndTheRerunCompletesIt)
{
    const int s = fillWarehouse("Склад", 1100, 0);
    const QString before = dump();
    // The child process needs the parameters to open its own connection, so they are copied before
    // the fork.
    const mrl::db::ConnectionParams where = params();
    const QString folder = logDir.path();
    // Killed inside the procedure, at a step of its transaction.
    for (const char *fatal : {"Накладные (SCL_MOVE)", "Пересчёт справочника партий в текущем складе"}) {
        SCOPED_TRACE(fatal);
        // The run is killed in a separate process, because SIGKILL leaves no chance for a rollback
        // or a destructor. What the parent then finds is what the database alone has kept.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                // The child must not use the connection it inherited: two processes on one
                // connection would mix their traffic and could break the parent's.
                mrl::db::Database own = mrl::db::Database::open(where, QStringLiteral("killed_closing"));
                // Makes the procedure run inside this process on this connection. Only then is the
                // hook below called, and the kill hits the process that holds the open
                // transaction.
                const mrl::db::InProcessProcedures inProcess(own);
                const QString at = QString::fromUtf8(fatal);
                srv::SetPeriodCarryHook([at](const QString &line) {
                    // Dies at the log line of the chosen step. The two steps lie at different
                    // depths of the procedure, the moving of document lines and the recount of the
                    // old warehouse's lots.
                    if (line.startsWith(at))
                        kill(getpid(), SIGKILL);
                });
                TPeriodClosing run;
                run.source = own;
                run.target = own;
                run.sources = {s};
                run.options.date = carryDate;
                run.options.newWarehouseName = QStringLiteral("Новый");
                run.log.SetFolder(folder);
                CarryOverWarehouse(run);
            } catch (...) {
                // Leaves at once without the destructors and exit handlers copied from the parent,
                // so the child cannot go on as a second test run. Codes 3 and 4 tell a run that
                // raised from one that passed the step alive.
                _exit(3);
            }
            _exit(4); // the fatal line never came
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Requires death by a signal. A child that ended normally proves nothing about a killed
        // run, and its exit code is printed to tell which way it ended.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(dump(), before);
        // In one database the mark does not outlive the killed run, so the rerun needs no cleaning
        // up first.
        EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");
    }
    TPeriodClosing run = closing(s, QStringLiteral("Новый"));
    CarryOverWarehouse(run);
    // Two separators mean three rows: one header and two lines, each moved once.
    EXPECT_EQ(newPeriodDocuments(run.newWarehouse).count('|'), 2);
    EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");
    // One old and one new warehouse. A third would mean that one of the two killed runs had left
    // its own behind.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_R").toInt(), 2);
    EXPECT_EQ(rowsOf("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", s}}).left(10), "2026-12-01");
}

TEST_P(PeriodCarryOverTest, ASaveFromAnotherWorkstationDuringTheRunWaitsForItsEnd)
{
    const int s = fillWarehouse("Склад", 1100, 0);
    const mrl::db::ConnectionParams where = params();
    QString refusal;
    // Starts at -1 so that a save that raised or never took place is not mistaken for the answer
    // 0. It is atomic, like the two flags, because the saving thread writes it while the run goes
    // on.
    std::atomic<int> answer = -1;
    std::atomic<bool> finished = false, savedDuringRun = false;
    std::thread saving;
    // Keeps the procedure in this process so that the hook is called in the middle of its
    // transaction. The save can then be started at a known step and not by guessing the time.
    const mrl::db::InProcessProcedures inProcess(db());
    srv::SetPeriodCarryHook([&](const QString &line) {
        // The second condition starts the thread once only. Assigning to a std::thread that is
        // still joinable would end the whole program.
        if (!line.startsWith(QStringLiteral("перенос учётных цен")) || saving.joinable())
            return;
        saving = std::thread([&] {
            // The saving side is a workstation of its own with its own connection, opened and
            // removed in the thread that uses it, as Qt requires of database connections.
            mrl::db::Database own = mrl::db::Database::open(where, QStringLiteral("saving_workstation"));
            // The old bill holds more than the stock: only the balance is tested.
            srv::TStagingLine line = docs_testing::goodsLine(1, "A1", 1, s);
            line.testFree = false;
            try {
                // The document is dated five days after the start and names the old warehouse. It
                // is therefore allowed after the closing, and the closing itself must only delay
                // it.
                answer = docs_testing::save(own, srv::KindOutgoing, {line},
                                            {{"date_p_por", carryDate.addDays(5).toString("dd.MM.yyyy")}})
                             .returnValue;
            } catch (const mrl::Error &e) {
                refusal = e.message();
            }
            // Set after a save and after a refusal alike, so the check below also catches a save
            // that was turned away during the run when it should have waited.
            finished = true;
            own.remove();
        });
        // The save meets the carry's lock on the warehouse and stays there.
        for (int i = 0; i < 20 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        savedDuringRun = finished.load();
    });
    TPeriodClosing run = closing(s, QStringLiteral("Новый"));
    CarryOverWarehouse(run);
    // The hook refers to local variables of this test, so it is taken off before they go out of
    // scope.
    srv::SetPeriodCarryHook(nullptr);
    // If the expected log line never came, no thread was started and the test has shown nothing,
    // so it must fail here.
    ASSERT_TRUE(saving.joinable());
    // The thread is joined before its results are read. The refusal text is a plain string and has
    // no other protection against being written at the same time.
    saving.join();
    const int w = run.newWarehouse;
    EXPECT_FALSE(savedDuringRun);
    // Saved after the run, into the warehouse it named, and counted there.
    EXPECT_EQ(answer, 0) << refusal.toStdString();
    // The carry-over took the earlier lines of the new period away, so the one line left on this
    // side is the late save's.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :s AND DATE_PREDM >= :d", {{"s", s}, {"d", carryDate}}), "1");
    // Never half in: the stock of both warehouses is their lines'.
    for (int id : {s, w})
        EXPECT_EQ(stockOffLines(id), "0");
    // Still the three rows of document 3, so the late document did not slip into the new
    // warehouse.
    EXPECT_EQ(newPeriodDocuments(w).count('|'), 2);
}

TEST_P(PeriodCarryOverTest, IntoAnotherDatabaseTheDirectoriesGoThereAndTheOldPeriodIsOnlyRead)
{
    const int s = fillWarehouse("Склад", 1100, 0);
    // Two codes, one bound to lot L1 and one to article A2 without a lot. Only the first has a lot
    // to follow into the other database.
    exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, CODE, KOLC) VALUES ('A1', 'L1', NULL, 1,"
         " '4600000000017', 17, 1), ('A2', NULL, NULL, 1, '4600000000024', 24, 1)");
    // The goods groups: a tree whose child was numbered before its parent.
    exec("INSERT INTO msc_groupTvr (gr_id, gr_parent_id, gr_descr, gr_code, gr_active) VALUES (7, NULL, 'Напитки', '01', :t)",
         {{"t", true}});
    exec("INSERT INTO msc_groupTvr (gr_id, gr_parent_id, gr_descr, gr_code, gr_active) VALUES (9, NULL, 'Сладости', '02', :t)",
         {{"t", true}});
    // Group 7 becomes a child of 9 only now, after both exist. A copy that goes by rising number
    // meets the child first and cannot yet know its parent's new number.
    exec("UPDATE msc_groupTvr SET gr_parent_id = 9 WHERE gr_id = 7");
    exec("INSERT INTO msc_groupTvr (gr_id, gr_parent_id, gr_descr, gr_code, gr_active) VALUES (8, 9, 'Чай', '02.01', :t)",
         {{"t", true}});
    const QString goods = goodsAt(s), lots = lotsAt(s), before = dump();
    const mrl::db::ConnectionParams other = anotherCompanyDatabase();
    mrl::db::Database target = mrl::db::Database::open(other, QStringLiteral("carry_target"));
    // One group is there already: it is not made twice.
    target.exec("INSERT INTO msc_groupTvr (gr_parent_id, gr_descr, gr_code, gr_active) VALUES (NULL, 'Сладости', '02', :t)",
                {{"t", true}});
    // Removes the connection on every way out of the test, also when an ASSERT returns early. The
    // later tests with a second database use the same construction.
    const struct Cleanup {
        mrl::db::Database db;
        ~Cleanup() { db.remove(); }
    } cleanup{target};

    // A column the other database lacks is named before anything is written there.
    target.exec("ALTER TABLE SCL_PRIC DROP COLUMN CONTRACT");
    TPeriodClosing broken = closing(s, QStringLiteral("Новый"));
    broken.target = target;
    broken.targetName = other.databaseName();
    // The inner handler checks the message and raises the error again, because EXPECT_THROW sees
    // only the type. Without the second throw the outer check would report that nothing was
    // raised.
    EXPECT_THROW(
        try { CarryOverWarehouse(broken); } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("В базе %1 нет колонки CONTRACT таблицы SCL_PRIC").arg(other.databaseName()));
            throw;
        },
        mrl::Error);
    // The check of the columns must come before the first insert, so not even the new warehouse's
    // row may be there.
    EXPECT_EQ(target.scalar("SELECT COUNT(*) FROM SCLAD_R").toInt(), 0);
    target.exec("ALTER TABLE SCL_PRIC ADD COLUMN CONTRACT VARCHAR(20)");

    TPeriodClosing run = closing(s, QStringLiteral("Новый"));
    run.target = target;
    run.targetName = other.databaseName();
    CarryOverWarehouse(run);
    const int w = run.newWarehouse;
    ASSERT_GT(w, 0);
    // Reads from the target and binds the warehouse number only when the text asks for it, since
    // some of the queries look at the whole table.
    const auto there = [&](const QString &sql) {
        return marel::testing::RowsOf(target, sql, sql.contains(":w") ? mrl::db::Params{{"w", w}} : mrl::db::Params{});
    };
    // The expected texts were computed from the old warehouse's lines in the first database, so
    // they test the copied openings without relying on anything the run wrote.
    EXPECT_EQ(there("SELECT COD_ARTIC, NACH_KOLCH, UCHET_SUM FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1"), goods);
    EXPECT_EQ(there("SELECT ARTICUL, COALESCE(PARTIA, ''), SROK, OSTATOK_NEWPERIOD FROM SCL_SROK WHERE ID_SCLAD = :w"
                    " ORDER BY 1, 2, 3"),
              lots);
    EXPECT_EQ(there("SELECT COD_ARTIC, UCHET_CENA FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC = 'A1'"), "A1 5.25");
    EXPECT_EQ(there("SELECT NAMECOMPL, ARTICTOVAR FROM SCL_CMPL WHERE ID_SCLAD = :w"), "K1 A5");
    EXPECT_EQ(there("SELECT COUNT(*) FROM SCL_PRIC WHERE ID_SCLAD = :w"), "2");
    // Only the code of a lot the new warehouse has.
    EXPECT_EQ(there("SELECT ARTIC, BARCODE FROM SCL_CODE"), "A1 4600000000017");
    // No document moves and no recount runs; the old period is as it was.
    EXPECT_EQ(there("SELECT COUNT(*) FROM SCL_MOVE"), "0");
    // Parents are shown by description because the numbers may differ in the target. Exactly one
    // Сладости, with both children under it, shows that the existing group was reused and the
    // links were translated to it.
    EXPECT_EQ(there("SELECT COALESCE(p.gr_descr, '-'), g.gr_descr, g.gr_code FROM msc_groupTvr g LEFT JOIN msc_groupTvr p"
                    " ON p.gr_id = g.gr_parent_id ORDER BY g.gr_code"),
              "Сладости Напитки 01 | - Сладости 02 | Сладости Чай 02.01");
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");
    EXPECT_EQ(run.log.Lines().filter(QStringLiteral("переход в базу %1.. из склада").arg(other.databaseName())).size(), 1);
}

// Into another database with the unpaid and new-period documents, killed
// before its one commit there (a batch of the exchange tables, the final
// step) or after it, before the old database is closed: the rerun leaves
// exactly one new warehouse, its stock the old warehouse's lines.
TEST_P(PeriodCarryOverTest, IntoAnotherDatabaseAKilledRunIsCompletedByTheRerunOnce)
{
    const int s = fillWarehouse("Склад", 1100, 0);
    const mrl::db::ConnectionParams where = params();
    mrl::db::ConnectionParams other;
    // Fills a run for both the child and the rerun, so the two differ only in connections and kill
    // points. The callback keeps a reference to the settings, which is why the callers declare
    // them in the same scope, before the run.
    const auto prepare = [&](TPeriodClosing &run, mrl::db::Database source, mrl::db::Database into, TTransferSettings &settings) {
        run.source = source;
        run.target = into;
        run.targetName = other.databaseName();
        run.sources = {s};
        run.options.date = carryDate;
        run.options.newWarehouseName = QStringLiteral("Новый");
        run.options.unpaidDocuments = true;
        run.log.SetFolder(logDir.path());
        run.transferDocuments = [&settings](TPeriodClosing &r) { TransferDocuments(r, settings); };
    };
    const QString before = dump();
    for (const char *stage : {"batch", "final", "committed"}) {
        SCOPED_TRACE(stage);
        // Each stage from an empty target and an open old period.
        exec("UPDATE SCLAD_R SET D_1 = NULL");
        // A fresh target for each stage. The preparing function reads this variable by reference,
        // so it has to be assigned before the fork for the child to see the same database.
        other = anotherCompanyDatabase();
        mrl::db::Database target = mrl::db::Database::open(other, QStringLiteral("killed_carry_target"));
        const struct Cleanup {
            mrl::db::Database db;
            ~Cleanup() { db.remove(); }
        } cleanup{target};
        const bool committed = QLatin1String(stage) == "committed";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                TTransferSettings settings;
                // One row to a batch makes several batches even of these few documents. Otherwise
                // everything would fit into the first and a kill between batches could not be
                // tried.
                settings.batchRows = 1;
                int batches = 0;
                settings.reached = [&](const QString &at, const QString &) {
                    // At the batch stage it dies on the second call, when two batches are already
                    // committed to the exchange tables. The rerun therefore starts with leftovers
                    // there.
                    if (at == QLatin1String(stage) && (at != "batch" || ++batches == 2))
                        kill(getpid(), SIGKILL);
                };
                TPeriodClosing run;
                prepare(run, mrl::db::Database::open(where, QStringLiteral("killed_source")),
                        mrl::db::Database::open(other, QStringLiteral("killed_target")), settings);
                // This callback of the carry-over covers the moment after the target's commit
                // while the old database is not yet closed.
                if (committed)
                    run.targetCommitted = [] { kill(getpid(), SIGKILL); };
                CarryOverWarehouse(run);
            } catch (...) {
                _exit(3);
            }
            _exit(4); // the stage never came
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        // The target changes in one commit, so there are just two possible pictures: nothing, or
        // the warehouse with all four documents. Anything between them would mean that the commit
        // was split.
        EXPECT_EQ(marel::testing::RowsOf(target, "SELECT COUNT(*) FROM SCLAD_R"), committed ? "1" : "0");
        EXPECT_EQ(marel::testing::RowsOf(target, "SELECT COUNT(*) FROM SCL_NAKL"), committed ? "4" : "0");
        EXPECT_EQ(dump(), before);
        // Here the mark outlives the killed process, unlike a run within one database. It is what
        // the rerun has to deal with, so the test makes sure that it is there.
        EXPECT_FALSE(srv::PeriodMarkOf(db(), s).isEmpty());

        TTransferSettings settings;
        TPeriodClosing run;
        prepare(run, db(), target, settings);
        ASSERT_NO_THROW(CarryOverWarehouse(run)) << run.log.Lines().join('\n').toStdString();
        const QString warehouses = marel::testing::RowsOf(target, "SELECT ID_SCLAD FROM SCLAD_R");
        // One warehouse, and its number is the one the rerun reports. After the committed stage
        // that means the rerun found the finished warehouse again and made no second one.
        EXPECT_EQ(warehouses, QString::number(run.newWarehouse));
        // The stock there is the old warehouse's, from its own lines.
        EXPECT_EQ(marel::testing::RowsOf(target, "SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1"),
                  rowsOf("SELECT A.COD_ARTIC, A.NACH_KOLCH + COALESCE(SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.KOLC_PREDM"
                         " WHEN 'Р' THEN -M.KOLC_PREDM END), 0) FROM SCL_ARTC A LEFT JOIN SCL_MOVE M"
                         " ON M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD WHERE A.ID_SCLAD = :s"
                         " GROUP BY A.COD_ARTIC, A.NACH_KOLCH ORDER BY 1",
                         {{"s", s}}));
        // Equal although the old warehouse is closed by now, because the dump leaves out D_1. The
        // closing date is checked separately below.
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");
        EXPECT_EQ(db().scalar("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", s}}).toDate(), carryDate);
    }
}

// The older window's road on both roads: the same balances, lots and
// documents as the newer one, without a log, D_2 or lot prices, and with
// no question about a warehouse name already taken.
TEST_P(PeriodCarryOverTest, TheOlderFormCarriesTheSameOnBothRoadsWithoutALog)
{
    int base = 0;
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "та же база" : "другая база");
        base += 100;
        // The source is called as the new warehouse: the older form does not ask.
        const int s = fillWarehouse(same ? QStringLiteral("Новый") : QStringLiteral("Склад"), 1105, base);
        const QString goods = goodsAt(s), lots = lotsAt(s), moved = newPeriodDocuments(s);
        // The blanks around the name are deliberate: the question and the stored name must show it
        // without them.
        TPeriodClosing run = closing(s, QStringLiteral(" Новый "));
        // Set so that the check of the lot prices means something: the older form must leave L1 at
        // 4.5 and 0.2 even though this option asks for the article's price.
        run.options.priceToSrok = true;
        mrl::db::Database target;
        if (!same) {
            const mrl::db::ConnectionParams other = anotherCompanyDatabase();
            target = mrl::db::Database::open(other, QStringLiteral("older_target"));
            run.target = target;
            run.targetName = other.databaseName();
        }
        const struct Cleanup {
            mrl::db::Database db;
            ~Cleanup()
            {
                // On the road within one database no second connection was opened, and a null
                // handle must not be removed.
                if (!db.isNull())
                    db.remove();
            }
        } cleanup{target};
        const QString before = dump();
        CarryPrompts prompts;
        run.prompts = &prompts;
        ASSERT_TRUE(StartNewPeriodOld(run)) << prompts.errors.join(" | ").toStdString();
        // The whole list is compared, so a second question, such as one about the name already
        // taken in the first pass, would fail here.
        EXPECT_EQ(prompts.asked, QStringList{" Вы хотите перейти на новый отчетный период с 01.12.2026\n в складе \"Новый\""});
        EXPECT_EQ(prompts.informed, QStringList{"Переход на новый отчетный период завершен!\nВы можете начинать вести новый"
                                                " период в складе\n\"НОВЫЙ\" с 01.12.2026"});
        EXPECT_TRUE(run.olderForm);
        const int w = run.newWarehouse;
        ASSERT_GT(w, 0);
        // Reads from the run's target, which is the fixture's own database in the first pass and
        // the other one in the second. The checks below thus serve both roads.
        const auto there = [&](const QString &sql) { return marel::testing::RowsOf(run.target, sql, {{"w", w}}); };
        EXPECT_EQ(there("SELECT NAME_SCLAD, N_2, CASE WHEN D_2 IS NULL THEN 'без D_2' END FROM SCLAD_R WHERE ID_SCLAD = :w"),
                  "Новый с 01.12.2026 1105 без D_2");
        EXPECT_EQ(there("SELECT COD_ARTIC, NACH_KOLCH, UCHET_SUM FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1"), goods);
        EXPECT_EQ(there("SELECT ARTICUL, COALESCE(PARTIA, ''), SROK, OSTATOK_NEWPERIOD FROM SCL_SROK WHERE ID_SCLAD = :w"
                        " ORDER BY 1, 2, 3"),
                  lots);
        EXPECT_EQ(there("SELECT COD_ARTIC, UCHET_CENA FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC = 'A1'"), "A1 5.25");
        // The lots keep the prices they came with: no "PriceToSrok" step.
        EXPECT_EQ(there("SELECT PARTIA, N3, N4 FROM SCL_SROK WHERE ID_SCLAD = :w AND PARTIA = 'L1'"), "L1 4.5 0.2");
        if (same) {
            EXPECT_EQ(newPeriodDocuments(w), moved);
            EXPECT_EQ(newPeriodDocuments(s), "");
            for (int id : {s, w})
                EXPECT_EQ(stockOffLines(id), "0");
        } else {
            // The documents stay where they are, for the document exchange.
            EXPECT_EQ(there("SELECT COUNT(*) FROM SCL_MOVE"), "0");
            EXPECT_EQ(dump(), before);
        }
        EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");
        EXPECT_TRUE(run.log.Lines().isEmpty()) << run.log.Lines().join('\n').toStdString();
    }
    // An empty list of lines alone would not show that no file was made, so the folder is looked
    // at too.
    EXPECT_FALSE(QFile::exists(QDir(logDir.path()).filePath("!НовыйПериод.txt")));
}

// A failure half-way through the older form (a unique index the copy of
// the extra prices breaks) leaves both databases as they were.
TEST_P(PeriodCarryOverTest, TheOlderFormFailingHalfWayLeavesBothDatabasesAsTheyWere)
{
    int base = 0;
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "та же база" : "другая база");
        base += 100;
        const int s = fillWarehouse(QStringLiteral("Склад %1").arg(base), 1100, base);
        TPeriodClosing run = closing(s, QStringLiteral("Новый"));
        mrl::db::Database target = db();
        if (!same) {
            const mrl::db::ConnectionParams other = anotherCompanyDatabase();
            target = mrl::db::Database::open(other, QStringLiteral("older_broken_target"));
            run.target = target;
            run.targetName = other.databaseName();
            // A price row of a foreign warehouse is planted so that the copied row for A1 meets it
            // under the unique index. Within one database the source's own row plays that part.
            target.exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Там')");
            target.exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, RUB_PRICE) VALUES ('A1', 999, 'опт', 1)");
        }
        // The index leaves out the warehouse, so the same article and price name cannot exist
        // twice. The copy of the prices breaks on it after other directories have been written.
        target.exec("CREATE UNIQUE INDEX TEST_PRIC_ONCE ON SCL_PRIC (COD_ARTIC, NAME_PRICE)");
        // Covers the directories of the target, which in the second pass the fixture's dump does
        // not see. Both pictures must be unchanged for the failure to count as undone.
        const auto targetDump = [&] {
            QString all;
            for (const char *sql : {"SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY 1",
                                    "SELECT COD_ARTIC, ID_SCLAD FROM SCL_ARTC ORDER BY 1, 2",
                                    "SELECT ARTICUL, ID_SCLAD, PARTIA FROM SCL_SROK ORDER BY 1, 2, 3",
                                    "SELECT NAMECOMPL, ID_SCLAD FROM SCL_CMPL ORDER BY 1, 2",
                                    "SELECT COD_ARTIC, ID_SCLAD FROM SCL_PRIC ORDER BY 1, 2"})
                all += marel::testing::RowsOf(target, QString::fromLatin1(sql)) + u'\n';
            return all;
        };
        const QString before = dump(), targetBefore = targetDump();
        CarryPrompts prompts;
        run.prompts = &prompts;
        EXPECT_FALSE(StartNewPeriodOld(run));
        EXPECT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.informed.isEmpty());
        EXPECT_EQ(run.newWarehouse, -1);
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(targetDump(), targetBefore);
        EXPECT_EQ(srv::PeriodMarkOf(db(), s), "");
        // The index must go before the next pass, which fills another warehouse with the same
        // articles and price names and would fail already there.
        if (same)
            db().exec("DROP INDEX TEST_PRIC_ONCE");
        else
            target.remove();
    }
}

// The demo's closing warehouse with its unpaid documents into another
// database: the coffee received unpaid (30 of lot К1) comes back as its
// document while 4 of that lot sold and paid stay in the old period, so the
// lot opens at -4; the 8 without lot open in the row without lot, and the
// lots of every article open at the article's opening. Stock ends as the
// old warehouse's, and the unpaid documents are the old ones.
TEST_P(PeriodCarryOverTest, TheLotsOfTheUnpaidDocumentsRoadOpenAtTheirArticlesOpening)
{
    mrl::db::Database company = db();
    const QDate today = QDate::currentDate();
    srv::FillDemoCompany(company, today);
    const int s = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n",
                              {{"n", QString::fromUtf8(srv::DemoPeriodWarehouse)}}).toInt();
    const mrl::db::ConnectionParams other = anotherCompanyDatabase();
    mrl::db::Database target = mrl::db::Database::open(other, QStringLiteral("demo_coffee_target"));
    const struct Cleanup {
        mrl::db::Database db;
        ~Cleanup() { db.remove(); }
    } cleanup{target};
    TTransferSettings settings;
    TPeriodClosing run;
    run.source = db();
    run.target = target;
    run.targetName = other.databaseName();
    run.sources = {s};
    // The demo data are built around today, so the start is the first day of the current month and
    // not the fixed date of the other tests.
    run.options.date = QDate(today.year(), today.month(), 1);
    run.options.newWarehouseName = QStringLiteral("Новый");
    run.options.unpaidDocuments = true;
    run.log.SetFolder(logDir.path());
    run.transferDocuments = [&settings](TPeriodClosing &r) { TransferDocuments(r, settings); };
    // Lists what is still owed in quantity and in money for each old line. The placeholder adds
    // the warehouse condition for the source and stays empty for the target, which holds a single
    // warehouse.
    const QString unpaid = "SELECT M.NAME_PREDM, M.TYPDOCM_PR, M.ORG_PREDM, M.KOLC_PREDM - COALESCE(M.KOLC_OPL, 0), M.SUM_PREDM"
                           " - COALESCE(M.SUM_OPL, 0) FROM SCL_MOVE M WHERE M.DATE_PREDM < :d AND M.TYPDOCM_PR IN ('П', 'Р')"
                           " AND M.KOLC_PREDM > COALESCE(M.KOLC_OPL, 0)%1 ORDER BY 1, 2, 3, 4";
    const QString unpaidBefore = rowsOf(unpaid.arg(" AND M.ID_SCLAD = :s"), {{"d", run.options.date}, {"s", s}});
    ASSERT_NO_THROW(CarryOverWarehouse(run)) << run.log.Lines().join('\n').toStdString();

    const QString coffee = "SELECT COALESCE(L.PARTIA, ''), L.OSTATOK_NEWPERIOD, L.OSTATOK FROM SCL_SROK L"
                           " WHERE L.ARTICUL = 'ПЗ-КОФЕ' ORDER BY 1";
    // Opening 4 plus the unpaid receipt of 30 gives 34. An opening of 34 would count the coffee
    // twice, once as a balance and once as the recreated document.
    EXPECT_EQ(marel::testing::RowsOf(target, "SELECT NACH_KOLCH, KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'ПЗ-КОФЕ'"), "4 34");
    // The lots must add up to the article: 8 - 4 = 4 at the opening and 8 + 26 = 34 now, where 26
    // is -4 + 30. The long lot name is shortened so that the expected text stays readable.
    EXPECT_EQ(marel::testing::RowsOf(target, coffee).replace(QStringLiteral("К1=АГРБАЛ+01"), QStringLiteral("К1")), " 8 8 | К1 -4 26");
    // Checks the same sum for all articles that have lots, so a negative opening in one lot has to
    // be balanced by the others.
    EXPECT_EQ(marel::testing::RowsOf(target, "SELECT L.ARTICUL, SUM(L.OSTATOK_NEWPERIOD) FROM SCL_SROK L GROUP BY L.ARTICUL ORDER BY 1"),
              marel::testing::RowsOf(target, "SELECT A.COD_ARTIC, A.NACH_KOLCH FROM SCL_ARTC A WHERE EXISTS (SELECT 1 FROM SCL_SROK L"
                                             " WHERE L.ARTICUL = A.COD_ARTIC AND L.ID_SCLAD = A.ID_SCLAD) ORDER BY 1"));
    EXPECT_EQ(marel::testing::RowsOf(target, "SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1"),
              rowsOf("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :s ORDER BY 1", {{"s", s}}));
    // Rows without a lot are left out here, because the opening may put a remainder there that the
    // old warehouse does not show as such a row.
    EXPECT_EQ(marel::testing::RowsOf(target, "SELECT ARTICUL, COALESCE(PARTIA, ''), OSTATOK FROM SCL_SROK"
                                             " WHERE COALESCE(PARTIA, '') <> '' ORDER BY 1, 2"),
              rowsOf("SELECT ARTICUL, COALESCE(PARTIA, ''), OSTATOK FROM SCL_SROK WHERE ID_SCLAD = :s AND COALESCE(PARTIA, '') <> ''"
                     " ORDER BY 1, 2",
                     {{"s", s}}));
    EXPECT_EQ(marel::testing::RowsOf(target, unpaid.arg(QString()), {{"d", run.options.date}}), unpaidBefore);
}

MAREL_DB_ENGINES(PeriodCarryOverTest);

// Period closing in a company where clerks keep selling: the clerks' role
// may not change a closed period.
class PeriodClosingSalesTest : public docs_testing::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The clerk lacks the right to correct a closed period. A login that had it could still
        // save into the closed days, and the refusals below would not appear.
        clerk = addClerkDenied(QStringLiteral("CORR_CLOSE"), QStringLiteral("Закрытый период"), password);
        ASSERT_TRUE(logDir.isValid());
    }
    // A sale of Quantity of A1 from the first warehouse dated Date, its
    // header naming no warehouse; the refusal's text, empty when saved.
    QString sell(mrl::db::Database on, const QDate &date, double quantity = 1)
    {
        // Turns the three outcomes into one text: empty for a saved document, the answer's number
        // when the save returned something other than 0, and the message when it raised.
        try {
            const int answer = docs_testing::save(on, srv::KindOutgoing, {docs_testing::goodsLine(1, "A1", quantity, sclad[0])},
                                                  {{"date_p_por", date.toString("dd.MM.yyyy")}})
                                   .returnValue;
            return answer == 0 ? QString() : QStringLiteral("ответ %1").arg(answer);
        } catch (const mrl::Error &e) {
            return e.message();
        }
    }
    mrl::db::Database clerkConnection(const QString &name)
    {
        mrl::db::Database own = mrl::db::Database::open(paramsAs(clerk, password), name);
        // The functions are registered for one connection, so each newly opened one needs them
        // before its first save.
        schema::RegisterSqlFunctions(own);
        return own;
    }
    int closeFirstWarehouse()
    {
        TPeriodClosing run;
        run.source = db();
        run.target = db();
        run.sources = {sclad[0]};
        run.options.date = carryDate;
        run.options.newWarehouseName = QStringLiteral("Новый");
        run.workstation = QStringLiteral("ПК-тест");
        run.log.SetFolder(logDir.path());
        CarryOverWarehouse(run);
        return run.newWarehouse;
    }
    // Warehouse's stock by its lines: the opening balance and every line,
    // or those dated before Before.
    QString stockByLines(int warehouse, const QDate &before = {})
    {
        // One query serves both questions: with :all = 1 the date condition is switched off. A
        // date is bound all the same, since the statement names the parameter in either case.
        return rowsOf("SELECT A.COD_ARTIC, A.NACH_KOLCH + COALESCE((SELECT SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN"
                      " M.KOLC_PREDM WHEN 'Р' THEN -M.KOLC_PREDM ELSE 0 END) FROM SCL_MOVE M WHERE M.ID_SCLAD = A.ID_SCLAD"
                      " AND M.NAME_PREDM = A.COD_ARTIC AND (:all = 1 OR M.DATE_PREDM < :d)), 0) FROM SCL_ARTC A"
                      " WHERE A.ID_SCLAD = :s ORDER BY 1",
                      {{"s", warehouse}, {"all", before.isValid() ? 0 : 1}, {"d", before.isValid() ? before : carryDate}});
    }
    QString stockKept(int warehouse, const QString &column = QStringLiteral("KON_KOLCH"))
    {
        // A column name cannot be bound as a parameter, so it is put into the text. The callers
        // pass only names written in this file.
        return rowsOf(QStringLiteral("SELECT COD_ARTIC, %1 FROM SCL_ARTC WHERE ID_SCLAD = :s ORDER BY 1").arg(column),
                      {{"s", warehouse}});
    }

    const QString password = QStringLiteral("Пароль-1");
    QString clerk;
    QTemporaryDir logDir;
};

// Workstations sell old- and new-period goods while the period closes;
// afterwards the old warehouse refuses the closed days, and the new
// warehouse opens with the old one's balance at the date by its lines.
TEST_P(PeriodClosingSalesTest, AClosingAmidSalesClosesTheOldWarehouseAtItsDate)
{
    const QString closedText = QStringLiteral("Период закрыт! Ввод и коррекция запрещены");
    constexpr int workstations = 4, salesEach = 12;
    std::atomic<int> started{0};
    std::atomic<bool> closed{false};
    // Each thread writes to its own element and the vectors do not change their size meanwhile, so
    // no lock is needed. They are read after the threads have been joined.
    std::vector<QString> afterwards(workstations);
    std::vector<QStringList> refusals(workstations);
    std::vector<std::thread> selling;
    for (int k = 0; k < workstations; ++k)
        selling.emplace_back([&, k] {
            mrl::db::Database own = clerkConnection(QStringLiteral("workstation_%1").arg(k));
            for (int i = 0; i < salesEach; ++i) {
                // Even turns sell the day before the start and odd ones the day after, so the
                // closing is met by sales it must refuse afterwards and by sales it must move.
                const QString refused = sell(own, carryDate.addDays(i % 2 ? 1 : -1));
                if (!refused.isEmpty())
                    refusals[std::size_t(k)] << refused;
                // Counts a workstation as started after its first sale, whether saved or refused.
                // The closing waits for all four, so it does not run before the sales have begun.
                if (i == 0)
                    ++started;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            while (!closed)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // This sale is made when the closing has surely ended, so its refusal must be the one
            // for a closed period and not the one for a running closing.
            afterwards[std::size_t(k)] = sell(own, carryDate.addDays(-1));
            own.remove();
        });
    while (started < workstations)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    int w = 0;
    // An error must not leave this function while the threads are running, as destroying a
    // joinable std::thread ends the program. It is recorded as a failure and the test goes on to
    // the joins.
    try {
        w = closeFirstWarehouse();
    } catch (const mrl::Error &e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    // Set after a failed closing too. The workstations wait for it without a limit, and the joins
    // below would otherwise never return.
    closed = true;
    for (std::thread &t : selling)
        t.join();

    // Only the beginning of the text is given, because the message goes on after the workstation's
    // name. During the run a sale may meet this refusal or the one for the closed period, and no
    // other.
    const QString markText = QStringLiteral("Склад \"Основной\" закрыт для записи: идет переход на новый отчетный период (ПК-тест");
    for (int k = 0; k < workstations; ++k) {
        EXPECT_EQ(afterwards[std::size_t(k)], closedText) << k;
        for (const QString &r : refusals[std::size_t(k)])
            EXPECT_TRUE(r == closedText || r.startsWith(markText)) << r.toStdString();
    }
    // Counted after all workstations have finished, so the two late sales are the only change: the
    // one 30 days back is refused, the one 3 days ahead is saved, and the total grows by 1.
    const int documents = count("SCL_NAKL");
    mrl::db::Database late = clerkConnection(QStringLiteral("late_workstation"));
    EXPECT_EQ(sell(late, carryDate.addDays(-30)), closedText);
    EXPECT_EQ(sell(late, carryDate.addDays(3)), "");
    late.remove();
    EXPECT_EQ(count("SCL_NAKL"), documents + 1);
    EXPECT_EQ(db().scalar("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", sclad[0]}}).toDate(), carryDate);

    // The opening balance is the old warehouse's at the date as its lines give it now.
    EXPECT_EQ(stockKept(w, QStringLiteral("NACH_KOLCH")), stockByLines(sclad[0], carryDate));
    for (int id : {sclad[0], w})
        EXPECT_EQ(stockKept(id), stockByLines(id)) << id;
}

// Every document of the new period names several warehouses (none in its
// header): its lines still leave the old warehouse, which is recounted.
TEST_P(PeriodClosingSalesTest, TheOldWarehouseIsRecountedByTheLinesThatLeftIt)
{
    ASSERT_EQ(sell(db(), carryDate.addDays(-5), 6), "");
    ASSERT_EQ(sell(db(), carryDate.addDays(2), 3), "");
    // Makes sure the documents really lack a warehouse in the header. If they named one, the test
    // would pass without trying the case it is meant for.
    ASSERT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD IS NULL"), "2");
    int w = 0;
    try {
        w = closeFirstWarehouse();
    } catch (const mrl::Error &e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    // The old warehouse keeps just its own issue of 6 and ends at 94. The new one opens with 94
    // and has the moved issue of 3, hence 91. Without the recount the old one would still show 91.
    EXPECT_EQ(stockKept(sclad[0]), "A1 94 | A2 10 | A3 0");
    EXPECT_EQ(stockKept(w), "A1 91 | A2 10 | A3 0");
    for (int id : {sclad[0], w})
        EXPECT_EQ(stockKept(id), stockByLines(id)) << id;
}

MAREL_DB_ENGINES(PeriodClosingSalesTest);

} // namespace
