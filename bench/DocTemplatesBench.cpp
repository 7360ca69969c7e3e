// Opening a saved 20-line outgoing invoice in document entry with 200
// outgoing-invoice templates, the invoice made from the last of them (its
// template found and its values put into the page), beside opening it with
// the template table empty, on a company of 200,000 documents, on the same
// connection. SQLite, and PostgreSQL when MAREL_TEST_PG_* name a server.

#include "bench/BenchEngines.h"
#include "bench/SaveCalls.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocTemplateEntry.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"

#include "client/ClientSession.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

namespace {

constexpr int kDocuments = 200000;
constexpr int kTemplates = 200;
constexpr int kLines = 20;

const QString kBuyer = QStringLiteral("Покупатель 200");

void fillGoods(mrl::db::Database db)
{
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    for (int i = 0; i < kLines; ++i)
        db.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                " VALUES (:a, 1, :a, 1e9, 1e9, 1e9)",
                {{"a", bench::line(0, i).article}});
}

// The other documents, numbered after the saved one.
void fill(mrl::db::Database db, int after)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Outgoing invoices of a thousand buyers, a line each.
    db.exec("WITH RECURSIVE N(I) AS (SELECT CAST(:first AS INTEGER) UNION ALL SELECT I + 1 FROM N WHERE I < :last)"
            " INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR, N_PLAT_POR, NUM_YEAR, OPLATA_SCH,"
            " BRIEFORG, ORGANIZNKL, MY_ORGANIZ, OSNOVANIE, STND_UCHET, NOT_NAL, VALUTROUBL, CHAST_OPLT, VOZVRAT_PR,"
            " OTMETKA, ROW_VERSION)"
            " SELECT I, 'Р', 1, :date, I, 2020, :no, 'O' || CAST(I % 1000 AS VARCHAR(8)),"
            " 'Покупатель ' || CAST(I % 1000 AS VARCHAR(8)), 'Ромашка', 'Продажа', :yes, :yes, :yes, :no, :no, :no, 0"
            " FROM N",
            {{"first", after + 1}, {"last", after + kDocuments}, {"date", QDate(2020, 1, 1)}, {"yes", true}, {"no", false}});
    db.exec("WITH RECURSIVE N(I) AS (SELECT CAST(:first AS INTEGER) UNION ALL SELECT I + 1 FROM N WHERE I < :last)"
            " INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM, SUM_OPL, STND_UCHET,"
            " NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
            " SELECT I, 'G00000', 1, 1, 100, 0, :yes, :yes, :yes, :no, :no, :no FROM N",
            {{"first", after + 1}, {"last", after + kDocuments}, {"yes", true}, {"no", false}});
    // Templates of buyers 1..200 with the basis and cash preset, in tm_id order.
    for (int t = 1; t <= kTemplates; ++t)
        db.exec("INSERT INTO Inn_Templ (tm_code, tm_BazeType, tm_AllSclads, tm_komy, tm_Osnov, tm_Oplat, tm_Lblkomy,"
                " tm_Visible) VALUES (:code, 0, :yes, :buyer, 'Продажа', 0, 'Покупатель', :yes)",
                {{"code", QStringLiteral("Шаблон %1").arg(t)}, {"buyer", QStringLiteral("Покупатель %1").arg(t)}, {"yes", true}});
    tx.commit();
    db.exec("ANALYZE");
}

// The invoice of 20 lines made from the last template.
int saveInvoice(mrl::db::Database db)
{
    QList<srv::TStagingLine> lines;
    for (int i = 0; i < kLines; ++i)
        lines << bench::line(i + 1, i);
    const int refused = bench::saveDocument(db, lines);
    if (refused != 0)
        std::fprintf(stderr, "the invoice was not saved: %d\n", refused);
    const int id = db.scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL").toInt();
    db.exec("UPDATE SCL_NAKL SET ORGANIZNKL = :buyer, OSNOVANIE = 'Продажа', NOT_NAL = :yes WHERE UNICUM_NUM = :id",
            {{"buyer", kBuyer}, {"yes", true}, {"id", id}});
    return id;
}

// Opening the document as the entry window does: loaded, its template looked
// for and, when found, put into the page. The template found.
int open(tvrx::TDocEntryModel &entry, mrl::db::Database db, int id)
{
    tvrx::TLoadRequest request;
    request.id = id;
    if (!tvrx::LoadDocumentInto(entry, tvrx::PageOutgoing, db, request))
        std::fprintf(stderr, "the document did not load\n");
    const int tmId = tvrx::FindDocTemplateForDoc(db, id);
    if (tmId >= 0)
        if (const auto a = tvrx::ReadDocTemplateApplication(db, tmId))
            for (const tvrx::TTemplateControlValue &c : a->controls)
                tvrx::PutTemplateValue(entry, tvrx::PageOutgoing, c.column, c.value);
    return tmId;
}

void run(mrl::db::Database db, const char *engine)
{
    fillGoods(db);
    const int id = saveInvoice(db);
    fill(db, id);
    tvrx::TClientSession session;
    tvrx::TCurrentSessionScope scope(session);
    tvrx::TDocEntryModel entry;
    entry.doc.open();
    entry.SelectPage(tvrx::PageOutgoing);
    int found = -1;
    const double withTemplates = bench::BestSeconds([&] { found = open(entry, db, id); }, 50);
    const bool applied = found >= 0 && entry.header(tvrx::PageOutgoing).basis == QStringLiteral("Продажа")
        && entry.doc.lines(tvrx::PageOutgoing).rowCount() == kLines;
    db.exec("DELETE FROM Inn_Templ");
    int none = 0;
    const double empty = bench::BestSeconds([&] { none = open(entry, db, id); }, 50);
    const double ratio = withTemplates / empty;
    std::printf("%-10s open a %d-line invoice  %d templates %7.2f ms  none %7.2f ms  ratio %.2f%s%s\n", engine, kLines,
                kTemplates, withTemplates * 1000, empty * 1000, ratio, ratio <= 1.3 ? "" : "  (above the aim)",
                applied && none < 0 ? "" : "  (the template was not found)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { run(db, engine); });
    return 0;
}
