// A CRM bill of 500 lines saved as the bill editor saves it (the lines
// staged, the server's document save with its numbering, tests and
// requisites, one transaction), beside the bare inserts of the same header,
// lines and requisites in one transaction on the same connection.
//
//   bench_crm_bills [--transport=procd]

#include "bench/BenchEngines.h"

#include "crm/activities/model/Bill.h"
#include "server/ProcedureRegistry.h"

#include "platform/db/Query.h"

#include <cstdio>

namespace {

constexpr int kLines = 500;

// Seeds a warehouse, 500 goods and two partners, then times the same bill twice: through
// TBill::Save and through hand-written inserts. The goods and partners go in with no test for
// existing rows, so the function expects a database it has not already been run on.
void runBills(mrl::db::Database db, const char *engine)
{
    srv::installProcedures();
    // A warehouse is added when the table is empty, so that the MIN below has a row to find; on an
    // empty table it would give null, which toInt turns into 0, and the goods would be tied to
    // warehouse 0.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Основной')"));
    const int sclad = db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R")).toInt();
    {
        // The inner block ends the seeding transaction and its prepared query before anything is
        // timed.
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        mrl::db::Query add(db, QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH,"
                                              " REZ_KOLCH, CENA_ARTIC, CENA_BZNAL, NAL1_ART, NAL2_ART) VALUES (:a, :s, :n,"
                                              " 1000, 1000, 1000, 90, 100, 20, 0)"));
        for (int i = 0; i < kLines; ++i) {
            // Five digits padded with zeros: i = 7 gives Б00007. The bill lines below build their
            // article with the same format, and the two must stay alike or the lines would name
            // goods that do not exist.
            add.bind("a", QStringLiteral("Б%1").arg(i, 5, 10, QLatin1Char('0')));
            add.bind("s", sclad);
            add.bind("n", QStringLiteral("Товар для счета %1").arg(i));
            add.exec();
        }
        db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, ADRES_USER) VALUES"
                               " ('BK01', 'ООО Покупатель', 'ООО \"Покупатель\"', 'Москва'),"
                               " ('BMY', 'ООО Продавец', 'ООО \"Продавец\"', 'Москва')"));
        tx.commit();
    }
    // Builds a fresh bill on each call, so nothing that Save leaves in a bill carries over to the
    // next run. Both timed halves call it, which puts the cost of building 500 lines on both sides
    // of the comparison.
    const auto bill = [&] {
        crm::TBill b;
        b.SetWarehouse(sclad);
        b.SetCustomer(QStringLiteral("BK01"));
        b.SetMyOrganization(QStringLiteral("ООО Продавец"));
        for (int i = 0; i < kLines; ++i) {
            crm::TBillLine l;
            l.article = QStringLiteral("Б%1").arg(i, 5, 10, QLatin1Char('0'));
            l.quantity = 1 + i % 7;
            l.price = 100;
            l.rate = 20;
            b.AddLine(l);
        }
        return b;
    };
    const double saved = bench::BestSeconds([&] {
        crm::TBill b = bill();
        b.Save(db);
    });
    // Captured by reference and raised before use, so the first bare bill gets 900000001 and the
    // next 900000002. With a repeated id, a second set of 500 lines would join the first under one
    // UNICUM_NUM.
    int next = 900000000;
    const double bare = bench::BestSeconds([&] {
        const crm::TBill b = bill();
        const int id = ++next;
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        // The id serves as the document number too, so the bare half does no search for the next
        // free number.
        db.exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, SUM_POR, STND_UCHET, TYPE_DOC,"
                               " BRIEFORG, ORGANIZNKL, MY_ORGANIZ, ID_SCLAD, NOT_NAL, VALUTROUBL) VALUES (:u, :n, :d, :s,"
                               " :f, :k, 'BK01', 'ООО Покупатель', 'ООО Продавец', :w, :f, :t)"),
                {{"u", id}, {"n", id}, {"d", QDate::currentDate()}, {"s", b.Total()}, {"f", false}, {"k", QStringLiteral("С")},
                 {"w", sclad}, {"t", true}});
        // Prepared once and bound again for each line. The parameter :q stands in two places, so
        // one bind fills both KOLTREB_PR and KOLC_PREDM.
        mrl::db::Query line(db, QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, KOLTREB_PR,"
                                               " KOLC_PREDM, CENA_PREDM, SUM_PREDM, NALOGMONEY, ORG_PREDM, DATE_PREDM,"
                                               " NUMDOCM_PR, TYPDOCM_PR, ID_SCLAD) VALUES (:u, :p, :a, :q, :q, :c, :s, :x,"
                                               " 'BK01', :d, :nd, :k, :w)"));
        for (const crm::TBillLine &l : b.Lines()) {
            line.bind("u", id);
            line.bind("nd", id);
            line.bind("p", l.number);
            line.bind("a", l.article);
            line.bind("q", l.quantity);
            // The builder above sets article, quantity, price and rate; number, sum and tax are
            // read back from the bill's own lines, and the gross price from the model's function.
            // A change in how the model computes them therefore reaches the bare rows as well.
            line.bind("c", crm::BillLineGrossPrice(l, 2));
            line.bind("s", l.sum);
            line.bind("x", l.tax);
            line.bind("d", QDate::currentDate());
            line.bind("k", QStringLiteral("С"));
            line.bind("w", sclad);
            line.exec();
        }
        db.exec(QStringLiteral("INSERT INTO SCL_ADDN (UNICUM_NUM, PLATEL_POR, L_ADRESS_P, POLCH_POR, C_ADRESS_P) VALUES"
                               " (:u, 'ООО \"Покупатель\"', 'Москва', 'ООО \"Продавец\"', 'Москва')"),
                {{"u", id}});
        tx.commit();
    });
    std::printf("%s\n", engine);
    bench::ReportAgainstBare("bill", saved, bare, kLines, 3.0);
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before any folder, application or database exists; a refused option ends the program
    // with code 2.
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    // Declared before the application object, so it is destroyed after it and the folder outlives
    // what runs inside.
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { runBills(db, engine); });
    return 0;
}
