// Settlements with organisations by documents for every organisation of a
// company of 2,000 organisations, 200,000 documents of five lines
// (1,000,000 lines, --rows=N for another count) and a payment for every
// other document, each settling a document: the
// organisation list, one I_DOLG_DOC call for all of them folded into each
// history and the report rows, beside the bare SELECTs of the same history
// rows (documents by line currency with their headers, payments, the paid
// parts, the organisations' names and opening debts) on the same connection. SQLite, and PostgreSQL when MAREL_TEST_PG_*
// name a server. --dump=FILE writes the report's rows to FILE.<engine>, each
// value with its type, to compare the report's output across versions.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/reports/model/SettlementsByDocuments.h"

#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kSettlementOrgs = 2000;
constexpr int kSettlementLines = 1000000;
constexpr int kSettlementLinesPerDoc = 5;

// The documents and payments of Lines lines (--rows): five lines a document,
// a payment for every other document.
struct SettlementSize {
    int docs, payments;
};

void fill(mrl::db::Database db, SettlementSize size)
{
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :orgs)"
            " INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG) SELECT 'O' || CAST(I AS VARCHAR(8)),"
            " 'Организация ' || CAST(I AS VARCHAR(8)), 'К', I % 7 FROM N",
            {{"orgs", kSettlementOrgs}});
    db.exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :docs)"
            " INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR, N_PLAT_POR, BRIEFORG, ORGANIZNKL,"
            " STND_UCHET, OTMETKA, VID_DOC, OSNOVANIE)"
            " SELECT I, CASE WHEN I % 25 = 0 THEN 'П' ELSE 'Р' END, 1, :date, I, 'O' || CAST(I % :orgs + 1 AS VARCHAR(8)),"
            " 'Покупатель', :no, :no, 'ОПТ', 'Поставка' FROM N",
            {{"docs", size.docs}, {"orgs", kSettlementOrgs}, {"date", QDate(2024, 1, 1)}, {"no", false}});
    db.exec("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < :lines - 1)"
            " INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
            " KOLC_PREDM, SUM_PREDM, SUM_VALUT, COD_VALUT, SUM_ROZN, STND_UCHET)"
            " SELECT N.I / :per + 1, N.I % :per + 1, 'G1', 1, D.TYPE_DOC, :date, D.BRIEFORG, 1, 100 + N.I % 7, 0, 'RUB',"
            " 110, :no FROM N JOIN SCL_NAKL D ON D.UNICUM_NUM = N.I / :per + 1",
            {{"lines", size.docs * kSettlementLinesPerDoc}, {"per", kSettlementLinesPerDoc},
             {"date", QDate(2024, 1, 1)}, {"no", false}});
    db.exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :pays)"
            " INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA,"
            " ORG_PREDM, DATE_P_POR, SUM_POR, SUMVAL_POR, COD_VALUT, ID_SCLAD, OSNOVANIE)"
            " SELECT I, I, :yes, CASE WHEN I % 2 = 0 THEN :yes ELSE :no END, :yes, :yes, :yes, :no,"
            " 'O' || CAST((2 * I) % :orgs + 1 AS VARCHAR(8)), :date, 180, 0, 'RUB', 1, 'Оплата' FROM N",
            {{"pays", size.payments}, {"orgs", kSettlementOrgs}, {"date", QDate(2024, 1, 2)}, {"yes", true},
             {"no", false}});
    // Each payment settles a document of its organisation.
    db.exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, SUM_PREDM, DATE_PREDM)"
            " SELECT UNICUM_PLT, UNICUM_PLT, 2 * UNICUM_PLT, 'G1', 180, DATE_P_POR FROM SCL_PLAT");
    tx.commit();
    bench::SpreadDocumentDays(db, QDate(2024, 1, 1), 700, QStringLiteral("UNICUM_PLT * 2 + 3"));
}

void dumpRows(const QList<QVariantList> &rows, const QByteArray &path, const char *engine)
{
    QFile out(QString::fromLocal8Bit(path + '.' + engine));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QVariantList &r : rows) {
        QByteArray line;
        for (const QVariant &v : r) {
            line += v.metaType().name() ? QByteArray(v.metaType().name()) : QByteArray("-");
            line += ':';
            line += v.typeId() == QMetaType::Double ? QByteArray::number(v.toDouble(), 'g', 17) : v.toString().toUtf8();
            line += '|';
        }
        out.write(line + '\n');
    }
}

void run(const char *engine, mrl::db::Database db, SettlementSize size, const QByteArray &dump)
{
    fill(db, size);
    tvrx::TFilterMenuState menu;
    tvrx::TOtborValues values;
    menu.SetEnabled(QStringLiteral("N66"), false); // no date range: every document and payment
    tvrx::TJournalFilterInputs in;
    in.dialect = &db.dialect();
    in.menu = &menu;
    in.values = &values;
    in.allWarehouses = true;
    tvrx::TDebtHistoryContext context;
    context.today = QDate(2026, 1, 1);
    int rows = 0, orgs = 0;
    const double report = bench::BestSeconds(
        [&] {
            const QList<tvrx::TSettlementOrg> list = tvrx::LoadSettlementOrgs(db, in, {0, QString()});
            orgs = int(list.size());
            tvrx::TSettlementReport r(false);
            tvrx::LoadSettlementHistories(db, list, {}, context, [&](const tvrx::TSettlementOrg &o, tvrx::TDebtHistoryTable &h) {
                r.AddOrganisation(o, h);
                return true;
            });
            r.Finish(false);
            rows = int(r.rowCount());
            if (!dump.isEmpty())
                dumpRows(r.rows(), dump, engine);
        },
        3);
    if (qEnvironmentVariableIsSet("SETTLEMENTS_PHASES")) {
        const QList<tvrx::TSettlementOrg> list = tvrx::LoadSettlementOrgs(db, in, {0, QString()});
        const double call = bench::BestSeconds([&] {
            mrl::db::Params p = tvrx::DebtHistoryParams({}, context);
            QVariantList codes;
            for (const auto &o : list)
                codes << o.code;
            p.insert(QStringLiteral("@orgs"), codes);
            mrl::db::callProcedure(db, QStringLiteral("dbo.I_DOLG_DOC"), p);
        }, 1);
        const double fold = bench::BestSeconds([&] {
            tvrx::LoadSettlementHistories(db, list, {}, context, [](const auto &, auto &) { return true; });
        }, 1);
        std::printf("call %.0f ms, call+fold %.0f ms\n", call * 1000, fold * 1000);
    }
    // The bare reads take what the report shows: each document's number and
    // its header's texts, each payment's, the paid parts, and the
    // organisations' names and opening debts.
    int bareRows = 0;
    const double bare = bench::BestSeconds(
        [&] {
            bareRows =
                bench::ReadToEnd(db, QStringLiteral(
                                         "SELECT L.ORG, L.UNICUM_NUM, L.DAY, L.KIND, L.CODE, L.S_RUB, N.N_PLAT_POR, N.DOPN_SCHET,"
                                         " N.OSNOVANIE, N.VID_DOC, N.MY_ORGANIZ, N.NUMSCHETPL, N.SCH_DATE, N.CONTRLDATE,"
                                         " N.ORGANIZNKL, N.CONTR_POR FROM (SELECT M.ORG_PREDM AS ORG, M.UNICUM_NUM,"
                                         " MIN(M.DATE_PREDM) AS DAY, M.TYPDOCM_PR AS KIND, COALESCE(M.COD_VALUT, '') AS CODE,"
                                         " SUM(M.SUM_PREDM) AS S_RUB FROM SCL_MOVE M GROUP BY M.ORG_PREDM, M.UNICUM_NUM,"
                                         " M.TYPDOCM_PR, COALESCE(M.COD_VALUT, '')) L JOIN SCL_NAKL N ON N.UNICUM_NUM = L.UNICUM_NUM"))
                + bench::ReadToEnd(db, QStringLiteral("SELECT P.ORG_PREDM, P.UNICUM_PLT, P.DATE_P_POR, P.TYPE_POR, P.NOT_NAL,"
                                                      " P.SUM_POR, P.COD_VALUT, P.N_PLAT_POR, P.OSNOVANIE, P.VID_DOC, P.MY_ORG,"
                                                      " P.N_SF_POR, P.CONTR_POR FROM SCL_PLAT P"))
                + bench::ReadToEnd(db, QStringLiteral("SELECT V.UNICUM_NUM, P.NOT_NAL, SUM(V.SUM_PREDM) FROM SCL_PMOV V"
                                                      " JOIN SCL_PLAT P ON P.UNICUM_PLT = V.UNICUM_PLT GROUP BY V.UNICUM_NUM, P.NOT_NAL"))
                + bench::ReadToEnd(db, QStringLiteral("SELECT N_USER, NAME_USER, DOLG FROM _PARTNER"));
        },
        3);
    std::printf("%-10s %d organisations, %d report rows (%d history rows read bare)\n", engine, orgs, rows, bareRows);
    bench::ReportAgainstBare("report", report, bare, rows, 2.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = bench::RowsArgument(argc, argv, kSettlementLines);
    const int docs = std::max(1, lines / kSettlementLinesPerDoc);
    const SettlementSize size{docs, std::max(1, docs / 2)};
    const QByteArray dump = bench::TextArgument(argc, argv, "--dump=");
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    bench::RunOnBothEngines([size, dump](mrl::db::Database db, const char *engine, bool) { run(engine, db, size, dump); });
    return 0;
}
