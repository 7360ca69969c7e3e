// Document numbers drawn by the save from the scope the numbering settings
// name (series, own organisation, common numbering of all warehouses):
// distinct and without gaps per scope when workstations save at once, and a
// counter set back below numbers already given goes on past them.

#include "server/documents/tests/DocumentsDb.h"

#include "platform/db/ProcedureClient.h"
#include "server/warehouses/NumberingProcedures.h"

#include <QUuid>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace docs_testing;

class NumberingScopesTest : public DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both warehouses have stock to sell.
        db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 100, KON_KOLCH = 100, REZ_KOLCH = 100 WHERE COD_ARTIC = 'A1'");
    }
    void setFlags(int warehouse, int n5)
    {
        db().exec("UPDATE SCLAD_R SET N_5 = :f WHERE ID_SCLAD = :s", {{"f", n5}, {"s", warehouse}});
    }
    void setCounter(const QString &kind, const QString &series, const QString &org, int warehouse, int from)
    {
        mrl::db::callProcedure(db(), "I_SET_LAST_NUMBER", {{"type_doc", kind}, {"neuch", series}, {"my_org", org},
                                                           {"id_sclad", warehouse}, {"number", from}, {"mode", 1}});
    }
    int counter(const QString &kind, const QString &series, const QString &org, int warehouse)
    {
        return db().scalar("SELECT NEXT_NUMBER FROM SCL_NUMCOUNTER WHERE TYPE_DOC = :k AND NEUCH = :n AND MY_ORG = :o"
                           " AND ID_SCLAD = :s",
                           {{"k", kind}, {"n", series}, {"o", org}, {"s", warehouse}})
            .toInt();
    }
};

// One document to save: kind, warehouse (index), accounted, own organisation.
struct NumberedDoc {
    QString kind;
    int warehouse = 0;
    bool accounted = true;
    QString org;
};

mrl::db::ProcResult saveNumbered(mrl::db::Database db, const QList<int> &sclad, const NumberedDoc &d)
{
    const int w = sclad[d.warehouse];
    return save(db, d.kind, {goodsLine(1, "A1", 1, w, d.kind)},
                {{"sclad", w}, {"stnd_uchet", d.accounted}, {"my_organiz", d.org}});
}

TEST_P(NumberingScopesTest, TheSettingsNameTheCounterOfEachKind)
{
    const struct {
        const char *name;
        int n5;
        QString kind;
        bool accounted;
        const char *scope; // kind|series|warehouse (0: all)|own organisation
    } cases[] = {
        {"no separate numbering", 0, srv::KindOutgoing, false, "Р| |W|"},
        {"separate non-accounted invoices, accounted", 4, srv::KindOutgoing, true, "Р|U|W|"},
        {"separate non-accounted invoices, non-accounted", 4, srv::KindOutgoing, false, "Р|N|W|"},
        {"separate invoices, a receipt is not", 4, srv::KindIncoming, false, "П| |W|"},
        {"separate receipts", 8, srv::KindIncoming, false, "П|N|W|"},
        {"separate bills", 2, srv::KindBill, true, "С|U|W|"},
        {"separate assemblies", 1, srv::KindAssembly, false, "Б|N|W|"},
        {"by own organisation", 16, srv::KindOutgoing, true, "Р| |W|Фирма А"},
        {"common to all warehouses", 1024, srv::KindOutgoing, true, "Р| |0|"},
        // The own bits of a warehouse numbered in common are not its flags.
        {"common, own bits ignored", 4 + 1024, srv::KindOutgoing, false, "Р| |0|"},
        {"common with separate invoices by organisation", (4 + 16) * 32 + 1024, srv::KindOutgoing, false,
         "Р|N|0|Фирма А"},
        {"counter flag only", 2048, srv::KindOutgoing, true, "Р| |W|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setFlags(sclad[0], c.n5);
        const srv::NumberCounterKey key = srv::NumberingScope(db(), c.kind, sclad[0], c.accounted, " Фирма А ");
        EXPECT_EQ(srv::NumberingScopeText(key), QString::fromUtf8(c.scope).replace("W", QString::number(sclad[0])));
    }
}

// The first case: with non-accounted invoices numbered apart, both
// series start at 1 and neither save fails on the other's number.
TEST_P(NumberingScopesTest, BothSeriesFromOneSaveSideBySide)
{
    setFlags(sclad[0], 4);
    setCounter(srv::KindOutgoing, "U", "", sclad[0], 1);
    setCounter(srv::KindOutgoing, "N", "", sclad[0], 1);
    QStringList numbers;
    for (const bool accounted : {true, false, true, false, false})
        numbers << saveNumbered(db(), sclad, {srv::KindOutgoing, 0, accounted, {}}).output("n_plat_por").toString();
    EXPECT_EQ(numbers.join(' '), "1 1 2 2 3");
    EXPECT_EQ(counter(srv::KindOutgoing, "U", "", sclad[0]), 3);
    EXPECT_EQ(counter(srv::KindOutgoing, "N", "", sclad[0]), 4);
}

// With invoices numbered by own organisation, a header correction that
// moves one to another organisation keeps its number only where it is free:
// F1's №1 cannot join F2's №1, F1's №2 can, and both go on numbering.
TEST_P(NumberingScopesTest, AHeaderCorrectionMovesANumberOnlyWhereItIsFree)
{
    setFlags(sclad[0], 16 + 4);
    QList<int> docs;
    for (const char *org : {"F1", "F1", "F2"})
        docs << saveNumbered(db(), sclad, {srv::KindOutgoing, 0, true, QString::fromLatin1(org)}).output("unicum_num").toInt();
    const QString numbers = "SELECT MY_ORGANIZ, N_PLAT_POR FROM SCL_NAKL ORDER BY UNICUM_NUM";
    ASSERT_EQ(rowsOf(numbers), "F1 1 | F1 2 | F2 1");
    const auto moveTo = [&](int doc, const QString &org) {
        mrl::db::Params p{{"unicum_num", doc}, {"is_arc", false}, {"my_organiz", org}, {"stnd_uchet", 1}, {"not_nal", false},
                          {"valutroubl", true}};
        try {
            mrl::db::callProcedure(db(), "I_CORR_HEAD", p);
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(moveTo(docs[0], "F2"),
              "Документ с таким номером уже существует: № 1 от 15.03.2026 в нумерации организации «F2». Коррекция запрещена");
    EXPECT_EQ(rowsOf(numbers), "F1 1 | F1 2 | F2 1");
    EXPECT_EQ(moveTo(docs[1], "F2"), "");
    for (const char *org : {"F1", "F2"})
        saveNumbered(db(), sclad, {srv::KindOutgoing, 0, true, QString::fromLatin1(org)});
    EXPECT_EQ(rowsOf(numbers), "F1 1 | F2 2 | F2 1 | F1 2 | F2 3");
}

// The second case: a counter set below numbers already given skips
// them inside the save; beyond the bound the save is refused with a message
// and the counter stays where it was set.
TEST_P(NumberingScopesTest, ACounterSetBackSkipsTakenNumbers)
{
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(saveNumbered(db(), sclad, {srv::KindOutgoing, 0, true, {}}).output("n_plat_por").toInt(), i + 1);
    setCounter(srv::KindOutgoing, " ", "", sclad[0], 5);
    EXPECT_EQ(saveNumbered(db(), sclad, {srv::KindOutgoing, 0, true, {}}).output("n_plat_por").toInt(), 11);
    EXPECT_EQ(saveNumbered(db(), sclad, {srv::KindOutgoing, 0, false, {}}).output("n_plat_por").toInt(), 12);
    EXPECT_EQ(counter(srv::KindOutgoing, " ", "", sclad[0]), 13);

    // More taken numbers in a row than the save skips.
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        mrl::db::Query q(db(), "INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD, N_PLAT_POR, STND_UCHET)"
                               " VALUES (:u, :k, :d, :s, :n, :a)");
        for (int n = 100; n <= 100 + srv::kMaxSkippedNumbers; ++n) {
            q.bindAll({{"u", 100000 + n}, {"k", srv::KindOutgoing}, {"d", QDate(2026, 2, 1)}, {"s", sclad[0]}, {"n", n},
                       {"a", true}});
            q.exec();
        }
        tx.commit();
    }
    setCounter(srv::KindOutgoing, " ", "", sclad[0], 100);
    const int documents = count("SCL_NAKL");
    try {
        saveNumbered(db(), sclad, {srv::KindOutgoing, 0, true, {}});
        ADD_FAILURE() << "a save with every number taken went through";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains("уже заняты")) << e.message().toStdString();
    }
    EXPECT_EQ(count("SCL_NAKL"), documents);
    EXPECT_EQ(counter(srv::KindOutgoing, " ", "", sclad[0]), 100);
    EXPECT_EQ(stock("A1"), "88 88");
    // Set past them, the counter numbers again.
    setCounter(srv::KindOutgoing, " ", "", sclad[0], 100 + srv::kMaxSkippedNumbers + 1);
    EXPECT_EQ(saveNumbered(db(), sclad, {srv::KindOutgoing, 0, true, {}}).output("n_plat_por").toInt(),
              101 + srv::kMaxSkippedNumbers);
}

// Twenty workstations save at once; per scope the numbers are distinct and
// follow one another from the counter's number (or 1 by the largest number).
TEST_P(NumberingScopesTest, TwentyWorkstationsGetDistinctNumbersWithoutGapsPerScope)
{
    struct Counter {
        QString kind, series, org;
        int warehouse; // index; -1: all warehouses (0)
        int from;
    };
    const struct {
        const char *name;
        int n5[2]; // flags of the two warehouses
        QList<Counter> counters;
        QList<NumberedDoc> mix; // the workstations' documents, in turn
        // Scope -> first number.
        std::map<QString, int> firsts;
    } cases[] = {
        {"by the largest number, kinds apart",
         {0, 0},
         {},
         {{srv::KindOutgoing, 0, true, {}}, {srv::KindOutgoing, 0, false, {}}, {srv::KindIncoming, 0, true, {}}},
         {{"Р| |W0|", 1}, {"П| |W0|", 1}}},
        {"separate series with counters",
         {4, 0},
         {{srv::KindOutgoing, "U", "", 0, 1}, {srv::KindOutgoing, "N", "", 0, 50}},
         {{srv::KindOutgoing, 0, true, {}}, {srv::KindOutgoing, 0, false, {}}},
         {{"Р|U|W0|", 1}, {"Р|N|W0|", 50}}},
        {"by own organisation, a counter for one",
         {16, 0},
         {{srv::KindBill, " ", "Фирма А", 0, 300}},
         {{srv::KindBill, 0, true, "Фирма А"}, {srv::KindBill, 0, true, "Фирма Б"}},
         {{"С| |W0|Фирма А", 300}, {"С| |W0|Фирма Б", 1}}},
        {"common to all warehouses",
         {1024, 1024},
         {{srv::KindOutgoing, " ", "", -1, 7}},
         {{srv::KindOutgoing, 0, true, {}}, {srv::KindOutgoing, 1, true, {}}},
         {{"Р| |0|", 7}}},
        {"each warehouse its own",
         {0, 0},
         {},
         {{srv::KindOutgoing, 0, true, {}}, {srv::KindOutgoing, 1, true, {}}},
         {{"Р| |W0|", 1}, {"Р| |W1|", 1}}},
    };
    constexpr int workstations = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        db().exec("DELETE FROM SCL_NUMCOUNTER");
        for (int w = 0; w < 2; ++w)
            setFlags(sclad[w], c.n5[w]);
        for (const Counter &k : c.counters)
            setCounter(k.kind, k.series, k.org, k.warehouse < 0 ? 0 : sclad[k.warehouse], k.from);
        std::mutex m;
        std::map<QString, QList<int>> numbers;
        QStringList failures;
        std::vector<std::thread> threads;
        for (int i = 0; i < workstations; ++i)
            threads.emplace_back([&, i] {
                const NumberedDoc d = c.mix[i % c.mix.size()];
                mrl::db::Database conn;
                try {
                    conn = mrl::db::Database::open(params(), QStringLiteral("num%1_").arg(i) + QUuid::createUuid().toString());
                    const mrl::db::ProcResult r = saveNumbered(conn, sclad, d);
                    const QString scope = srv::NumberingScopeText(
                        srv::NumberingScope(conn, d.kind, sclad[d.warehouse], d.accounted, d.org));
                    std::lock_guard lock(m);
                    if (r.returnValue == 0)
                        numbers[scope] << r.output("n_plat_por").toInt();
                    else
                        failures << QString::number(r.returnValue);
                } catch (const std::exception &e) {
                    std::lock_guard lock(m);
                    failures << QString::fromUtf8(e.what());
                }
                if (!conn.isNull())
                    conn.remove();
            });
        for (auto &t : threads)
            t.join();
        EXPECT_EQ(failures, QStringList());
        std::map<QString, int> firsts;
        for (const auto &[scope, first] : c.firsts)
            firsts[QString(scope).replace("W0", QString::number(sclad[0])).replace("W1", QString::number(sclad[1]))] =
                first;
        int saved = 0;
        for (auto &[scope, got] : numbers) {
            SCOPED_TRACE(scope.toStdString());
            ASSERT_TRUE(firsts.count(scope)) << "a scope the case does not name";
            std::sort(got.begin(), got.end());
            QList<int> expected;
            for (int n = 0; n < got.size(); ++n)
                expected << firsts[scope] + n;
            EXPECT_EQ(got, expected);
            saved += int(got.size());
        }
        EXPECT_EQ(numbers.size(), firsts.size());
        EXPECT_EQ(saved, workstations);
    }
}

// A workstation that saves with a typed number and keeps its transaction
// open, and one that draws the counter's number meanwhile: the second waits
// and gets another number, or is told the number is taken.
TEST_P(NumberingScopesTest, ATypedNumberAndACounterNumberOfOneScopeNeverMeet)
{
    const struct {
        const char *what;
        bool typedFirst; // the held transaction saved the typed number
        int second;      // the answer of the save that came second
        const char *numbers;
    } cases[] = {
        {"typed number held, counter save after it", true, srv::SaveOk, "21 | 22"},
        {"counter number held, the same number typed after it", false, srv::SaveNumberExists, "21"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        db().exec("DELETE FROM TMP_MOVE");
        setCounter(srv::KindOutgoing, " ", "", sclad[0], 21);
        const mrl::db::Params counted{{"sclad", sclad[0]}};
        const mrl::db::Params typed{{"sclad", sclad[0]}, {"n_plat_por", 21}};
        mrl::db::Database first = mrl::db::Database::open(params(), QStringLiteral("held_") + QUuid::createUuid().toString());
        mrl::db::Database second = mrl::db::Database::open(params(), QStringLiteral("then_") + QUuid::createUuid().toString());
        // The first save's transaction is held in this process; the second comes as a workstation's.
        const mrl::db::InProcessProcedures inProcess(first);
        std::optional<mrl::db::Transaction> held;
        held.emplace(first, mrl::db::TxMode::Write);
        const mrl::db::ProcResult a =
            save(first, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}, c.typedFirst ? typed : counted);
        ASSERT_EQ(a.returnValue, srv::SaveOk);
        EXPECT_EQ(a.output("n_plat_por").toInt(), 21);
        int code = -1;
        QString failure;
        std::thread then([&] {
            try {
                // Other goods: only the number stands between the two saves.
                code = save(second, srv::KindOutgoing, {goodsLine(1, "A2", 1, sclad[0])},
                            c.typedFirst ? counted : typed)
                           .returnValue;
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
        });
        // The second save has its chance to slip past the open transaction.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held->commit();
        then.join();
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(code, c.second);
        EXPECT_EQ(rowsOf("SELECT N_PLAT_POR FROM SCL_NAKL ORDER BY 1"), c.numbers);
        // The typed number stands in its scope, under the key of issued numbers.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE NUM_SCOPE IS NULL OR NUM_YEAR IS NULL"), "0");
        first.remove();
        second.remove();
    }
}

// A typed number already issued goes in only under another suffix or by
// right, outside the key of issued numbers; the counter goes on past it.
TEST_P(NumberingScopesTest, ANumberRepeatedUnderAnotherSuffixOrByRightStaysOutOfTheKey)
{
    setCounter(srv::KindOutgoing, " ", "", sclad[0], 21);
    const auto saveWith = [&](const mrl::db::Params &extra) {
        mrl::db::Params p{{"sclad", sclad[0]}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            p.insert(it.key(), it.value());
        return save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}, p).returnValue;
    };
    EXPECT_EQ(saveWith({}), srv::SaveOk);
    EXPECT_EQ(saveWith({{"n_plat_por", 21}}), srv::SaveNumberExists);
    EXPECT_EQ(saveWith({{"n_plat_por", 21}, {"dopn_schet", "А"}}), srv::SaveOk);
    EXPECT_EQ(saveWith({{"n_plat_por", 21}, {"skip_test", true}}), srv::SaveOk);
    EXPECT_EQ(saveWith({}), srv::SaveOk);
    EXPECT_EQ(rowsOf("SELECT N_PLAT_POR, COALESCE(DOPN_SCHET, '-'), CASE WHEN NUM_SCOPE IS NULL THEN 'typed' ELSE 'issued' END"
                     " FROM SCL_NAKL ORDER BY UNICUM_NUM"),
              "21 - issued | 21 А typed | 21 - typed | 22 - issued");
}

MAREL_DB_ENGINES(NumberingScopesTest);

} // namespace
