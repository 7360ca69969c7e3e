// bench_chain_articles: a chain list of 20,000 articles in an .xlsx file
// (twelve columns, as a chain sends it) imported into an empty list through
// the file reader and EXT_ART_IMPORT, beside the bare bound inserts of the
// same rows into SCL_EXT_ARTIC in one transaction on the same connection;
// also the file's read alone. SQLite, and PostgreSQL when the test server
// is set. Aim: at most 2 times.
//
//   bench_chain_articles [--rows=N]

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/goodscard/model/ChainArticles.h"

#include "platform/base/TimeZone.h"
#include "platform/office/SheetReader.h"
#include "platform/office/XlsxBook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The rows are built by position, so the texts must stay before the two numbers. An empty note
// stands for a cell that is left out of the sheet and for NULL in the bare insert.
struct ChainBenchRow {
    QString article, name, code, shelf, note;
    double price = 0, pack = 0;
};

// Index 7 gives article СЕТЬ-000007, a pack of 8, price 17.5, shelf 7 and no note; index 10
// divides by 5 and gets one. The code is 46 followed by 10000000007, 13 digits, and needs the LL
// constant because the sum exceeds a 32-bit int. The pack is cast because a braced list does not
// allow an int variable to narrow to double.
QList<ChainBenchRow> chainBenchRows(int count)
{
    QList<ChainBenchRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QStringLiteral("СЕТЬ-%1").arg(i, 6, 10, QLatin1Char('0')),
                        QStringLiteral("Товар торговой сети номер %1, упаковка %2 шт").arg(i).arg(1 + i % 24),
                        QStringLiteral("46%1").arg(10000000000LL + i), QStringLiteral("полка %1").arg(i % 90),
                        i % 5 ? QString() : QStringLiteral("примечание %1").arg(i), 10.5 + i % 900, double(1 + i % 24)});
    return rows;
}

// The column order here has to match the bare insert: the shelf in column 5 is the first
// additional field (EXT_ADD1) and the note in column 11 the seventh (EXT_ADD7). Columns 6 to 10
// have headings but no data, as EXT_ADD2 to EXT_ADD6 are NULL there.
void writeChainBenchFile(const QString &path, const QList<ChainBenchRow> &rows)
{
    mrl::office::XlsxBook book(path, true);
    const char *head[] = {"Артикул", "Наименование", "Цена", "Фасовка", "Штрих-код", "Доп. поле 1",
                          "Доп. поле 2", "Доп. поле 3", "Доп. поле 4", "Доп. поле 5", "Доп. поле 6", "Доп. поле 7"};
    for (int c = 0; c < 12; ++c)
        book.writeText(0, c, head[c]);
    // Row 0 holds the headings, so the data starts at row 1.
    int r = 1;
    for (const ChainBenchRow &row : rows) {
        book.writeText(r, 0, row.article);
        book.writeText(r, 1, row.name);
        book.writeNumber(r, 2, row.price);
        book.writeNumber(r, 3, row.pack);
        // Price and pack go in as numbers, but the code as text, so that its 13 digits are kept as
        // written.
        book.writeText(r, 4, row.code);
        book.writeText(r, 5, row.shelf);
        if (!row.note.isEmpty())
            book.writeText(r, 11, row.note);
        ++r;
    }
    // Closed before returning, because the caller reads the file straight away.
    book.close();
}

} // namespace

int main(int argc, char **argv)
{
    const int count = bench::RowsArgument(argc, argv, 20000);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    mrl::FixTimeZoneLookup(); // as the programs do at start-up
    srv::installProcedures();
    const QList<ChainBenchRow> rows = chainBenchRows(count);
    const QString path = dir.filePath(QStringLiteral("chain.xlsx"));
    writeChainBenchFile(path, rows);
    // Reading does not depend on the engine, so it is measured once, as the best of three, and the
    // same figure is printed on both result lines.
    const double read = bench::BestSeconds([&] { mrl::office::ReadFirstSheet(path); }, 3);

    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool server) {
        const QString code = QStringLiteral("СЕТЬ");
        // The partner whose code the imported list and the bare rows carry in N_USER has to exist
        // before either is written.
        db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)"),
                {{"c", code}, {"n", QStringLiteral("ООО «Сеть»")}});
        const int runs = server ? 2 : 3;
        double bare = 1e30, import = 1e30;
        for (int run = 0; run < runs; ++run) {
            // One repetition per call, since a second would insert the same rows on top of the
            // first. The outer loop repeats instead, with the list emptied in between.
            bare = std::min(bare, bench::BestSeconds([&] {
                mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
                const QDateTime now = QDateTime::currentDateTime();
                // The names :d and :w occur twice in the statement, so creation and last edit get
                // the same time and user from one bound value each.
                for (const ChainBenchRow &r : rows)
                    db.execForTransaction(
                        QStringLiteral("INSERT INTO SCL_EXT_ARTIC (N_USER, EXT_ART, EXT_NAME, EXT_PRICE, EXT_FAS, EXT_CODE,"
                                       " EXT_ADD1, EXT_ADD2, EXT_ADD3, EXT_ADD4, EXT_ADD5, EXT_ADD6, EXT_ADD7, DT_CREATE,"
                                       " US_CREATE, DT_EDIT, US_EDIT) VALUES (:u, :a, :n, :p, :f, :c, :s, NULL, NULL, NULL,"
                                       " NULL, NULL, :t, :d, :w, :d, :w)"),
                        {{"u", code}, {"a", r.article}, {"n", r.name}, {"p", r.price}, {"f", r.pack}, {"c", r.code},
                         {"s", r.shelf}, {"t", r.note.isEmpty() ? QVariant() : QVariant(r.note)}, {"d", now},
                         {"w", QStringLiteral("bench")}});
                tx.commit();
            }, 1));
            db.exec(QStringLiteral("DELETE FROM SCL_EXT_ARTIC"));
            // The result outlives the timed step, which covers reading the workbook as well as
            // storing its rows.
            tvrx::TChainImportResult result;
            import = std::min(import, bench::BestSeconds([&] { result = tvrx::ImportChainArticleFile(db, code, path, false); }, 1));
            // Fewer rows than the file holds would flatter the import; the message tells that the
            // ratio does not compare equal work, and the run continues.
            if (result.added != count)
                std::fprintf(stderr, "%s: %d of %d rows added\n", engine, result.added, count);
            // Emptied again so that the next round's bare inserts also start from an empty list.
            db.exec(QStringLiteral("DELETE FROM SCL_EXT_ARTIC"));
        }
        // The import time includes a read of the file, so the separate read figure shows how much
        // of it is not database work: 800 ms with a read of 300 ms leaves about 500 ms. The aim is
        // checked against the whole import.
        std::printf("%-10s %8d rows  import %8.2f ms (file read %7.2f ms)  bare inserts %8.2f ms  ratio %.2f%s\n", engine,
                    count, import * 1000, read * 1000, bare * 1000, import / bare,
                    import / bare <= 2.0 ? "" : " (above the aim of 2)");
    });
    return 0;
}
