// bench_ecr_exchange: the offline registers' file exchange.
//
// Import: a Katran 6 sales file of 10,000 lines (--rows=N) taken by the
// exchange engine through the file driver (claim, read, A_I_ECR and one
// A_I_SALE_KTRN per line in one transaction, the file deleted, the batch
// handed to I_FROM_KTRN, which answers at once that the goods are unknown)
// beside bare prepared inserts of the same rows into SCL_ECR_SALE in one
// transaction on the same connection; on SQLite and, when the test server
// is configured, on PostgreSQL. Aim: within 2x.
//
// Export: 10,000 products written to a products file through the driver's
// exporter beside a plain buffered loop writing the same lines. Aim: 1.5x.
//
// Read: the driver's cursor alone over a file of N and of 10 N lines, with
// the peak of the memory it took, which must be the same for both.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMemory.h"

#include "client/ConfigType.h"
#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/katran6file/Katran6File.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include "platform/base/CodePage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray salesFile(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += QByteArray::number(5000000 + i % 997) + ";1;18.12.2026;10:00:00;" + QByteArray::number(1 + i % 5) +
                ";0;0;" + QByteArray::number(10 + i % 50) + ".5\r\n";
    return text;
}

void importBench(mrl::db::Database db, const char *engine, int rows, const QString &folder)
{
    cashlink::TKatranFileSettings s;
    auto item = std::make_shared<cashlink::TFileCollectionItem>();
    item->SetIdent(1);
    item->SetFilePath(QStringLiteral("sales1.txt"));
    s.Ins().PutItem(item);
    db.exec(QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Склад')"));
    const int warehouse = db.scalar(QStringLiteral("SELECT MAX(ID_SCLAD) FROM SCLAD_R")).toInt();
    db.exec(QStringLiteral("INSERT INTO SCL_KLIST (KTRN_MACHINE_NAME, KTRN_DESCRIPTION, KTRN_SECDEF, KTRN_TYPE, DEVICE_GUID,"
                           " DEVICE_DATA_STREAM) VALUES ('bench', 'Зал', 1, 1, :g, :b)"),
            {{"g", cashlink::CLSID_TKatran60FileWrapper.toString(QUuid::WithBraces).toUpper()}, {"b", s.Save()}});
    const int hall = db.scalar(QStringLiteral("SELECT MAX(KTRN_ID) FROM SCL_KLIST")).toInt();
    db.exec(QStringLiteral("INSERT INTO SCL_KPROD (KTRN_ID, PR_NUM, PR_DESCR) VALUES (:k, 1, 'Товары')"), {{"k", hall}});
    const int list = db.scalar(QStringLiteral("SELECT MAX(ID_ECRD) FROM SCL_KPROD")).toInt();
    db.exec(QStringLiteral("INSERT INTO SCL_ESCL (KTRN_ID, ID_ECRD, ID_SCLAD) VALUES (:k, :l, :s)"),
            {{"k", hall}, {"l", list}, {"s", warehouse}});
    db.exec(QStringLiteral("INSERT INTO SCL_ECRD (ECR_CODE, KTRN_ID, ECR_DESCRIPTION, ECR_PRODUCTS) VALUES (1, :k, 'Касса', :l)"),
            {{"k", hall}, {"l", list}});

    tvrx::TOflClassRegistry registry;
    cashlink::RegisterClasses(&registry);
    tvrx::TOfflineExchange ex;
    ex.db = db;
    ex.registry = &registry;
    ex.exchangeFolder = folder;
    const QByteArray text = salesFile(rows);
    const QString path = QDir(folder).filePath(QStringLiteral("sales1.txt"));

    const auto saleLines = [&db] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ECR_SALE")).toInt(); };
    const auto bareInserts = [&](int batch) {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO SCL_ECR_SALE (ID_CODE, KTRN_CODE, BARCODE, SALE_DATE, AMOUNT,"
                                              " KTRN_PRICE, KTRN_RET_NUMBER, KTRN_RET_SUM, KTRN_DEC_SUM, KTRN_INC_SUM,"
                                              " SALED_COUNT, RETURNED_COUNT, KTRN_CHECK, LINE_SUM) VALUES (:b, :plu,"
                                              " NULL, :d, :q, :p, 0, 0, 0, 0, 1, 0, 1, :sum)"));
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < rows; ++i) {
            const double quantity = 1 + i % 5;
            const double sum = 10 + i % 50 + 0.5;
            ins.bindAll({{"b", batch}, {"plu", 5000000 + i % 997}, {"d", now}, {"q", quantity}, {"p", sum / quantity},
                         {"sum", sum}});
            ins.exec();
        }
        tx.commit();
    };

    // Each run takes a fresh file, its writing not timed, and is followed
    // by a run of the bare inserts, so that both sides meet the same load
    // of a busy machine; the best of five of each.
    constexpr int runs = 5;
    double engineTime = 1e30;
    double bareTime = 1e30;
    int stored = 0;
    for (int run = 0; run < runs; ++run) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            std::abort();
        f.close();
        const auto device = tvrx::CreateDeviceFromSettings(registry, cashlink::CLSID_TKatran60FileWrapper.toString(),
                                                           s.Save(), folder);
        const int before = saleLines();
        engineTime = std::min(engineTime, bench::BestSeconds([&] { tvrx::ImportHallSales(ex, hall, device); }, 1));
        stored += saleLines() - before;
        const int batch = db.scalar(QStringLiteral("SELECT MAX(ID_CODE) FROM SCL_ECR")).toInt();
        bareTime = std::min(bareTime, bench::BestSeconds([&] { bareInserts(batch); }, 1));
    }
    std::printf("%-10s import %6d lines: engine %7.3f s, bare inserts %7.3f s, ratio %.2f (%d lines stored a run)\n",
                engine, rows, engineTime, bareTime, engineTime / bareTime, stored / runs);
}

void exportBench(int rows, const QString &folder)
{
    const auto device = ofl::query<ofl::IOFLDevice>(cashlink::CreateKatran60FileWrapper());
    ofl::query<ofl::IOflFileExchange>(device)->SetExchangeFolder(folder);
    const auto list = device->GetProductsList();
    list->Locate(1);
    const auto name = [](int i) { return QStringLiteral("Товар номер %1 упаковка 10 шт.").arg(i); };
    const double driverTime = bench::BestSeconds([&] {
        const auto exporter = list->GetProducts(QStringLiteral("goods.txt"));
        exporter->StartExport();
        for (int i = 0; i < rows; ++i)
            exporter->AddProduct(1000 + i, name(i), (4600000000000LL + i) * ofl::CurrencyScale,
                                 (100 + i % 900) * ofl::CurrencyScale + 5000, 10 + i % 90, 1, 0, true);
        exporter->CommitExport();
    }, 3);
    const double plainTime = bench::BestSeconds([&] {
        QFile f(QDir(folder).filePath(QStringLiteral("plain.txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        for (int i = 0; i < rows; ++i) {
            const QString price = QString::number(100 + i % 900) + QStringLiteral(".5");
            f.write(mrl::codepage::toCp1251(QStringLiteral("%1;%2;%3;%4;%4;%5;0;0;0;1\r\n")
                                                .arg(1000 + i)
                                                .arg(4600000000000LL + i)
                                                .arg(name(i), price)
                                                .arg(10 + i % 90)));
        }
        f.close();
    }, 3);
    std::printf("export %6d products: driver %7.3f s, plain loop %7.3f s, ratio %.2f\n", rows, driverTime, plainTime,
                driverTime / plainTime);
}

// The driver's cursor alone over files of Rows and of ten times as many
// lines: its time and the peak of the memory it took, which must not grow
// with the file.
void readBench(int rows, const QString &folder)
{
    const auto device = ofl::query<ofl::IOFLDevice>(cashlink::CreateKatran60FileWrapper());
    ofl::query<ofl::IOflFileExchange>(device)->SetExchangeFolder(folder);
    const auto list = device->GetECRList();
    list->Locate(1);
    for (const int lines : {rows, rows * 10}) {
        const QByteArray text = salesFile(lines);
        const auto write = [&] {
            QFile f(QDir(folder).filePath(QStringLiteral("read.txt")));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
                std::abort();
        };
        write();
        bench::ResetPeak();
        const long before = bench::MemoryKb("VmRSS:");
        double quantities = 0;
        QElapsedTimer timer;
        timer.start();
        {
            const auto sales = list->GetECR()->GetSales(QStringLiteral("read.txt"));
            for (; !sales->Get_EOF(); sales->Next())
                quantities += sales->GetQuantity();
            sales->DeleteAll();
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        const long peak = bench::MemoryKb("VmHWM:") - before;
        std::printf("read   %7d lines (%5.1f MB): cursor %7.3f s, peak +%ld KB (%.0f sold)\n", lines,
                    text.size() / 1048576.0, seconds, peak, quantities);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folders;
    bench::UseTemporaryFolders(folders);
    QCoreApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 10000);
    srv::installProcedures();
    QTemporaryDir client;
    tvrx::Config().clientFolder = client.path();
    const QString folder = client.filePath(QStringLiteral("ecr"));
    QDir().mkpath(folder);
    exportBench(rows, folder);
    readBench(rows, folder);
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool) { importBench(db, engine, rows, folder); });
    return 0;
}
