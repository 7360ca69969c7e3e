// bench_datascan: 10,000 products (--rows=N) exported to a register's
// products table tov_1 through the Datascan driver's exporter (the table
// made on the first product, held open, rows appended, closed at the
// commit) beside the same records written by the DBF codec alone. The
// tables live in a folder, not in the database, so one run covers both
// engines. Aim: within 1.5x.

#include "bench/BenchArgs.h"

#include "drivers/cashlink/datascan/DataScan.h"
#include "platform/office/DbfTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 10000);
    QTemporaryDir exchange;
    const QString data = exchange.filePath(QStringLiteral("akkord"));
    QDir().mkpath(data);

    cashlink::TDataScanProps props;
    props.SetDir(QStringLiteral("akkord"));
    const auto device = ofl::query<ofl::IOFLDevice>(cashlink::CreateDataScanPosDevice());
    ofl::query<ofl::IOflFileExchange>(device)->SetExchangeFolder(exchange.path());
    ofl::query<ofl::IOflPersistStream>(device)->Load(props.Save());
    const auto list = device->GetECRList();
    list->Locate(1);
    const auto name = [](int i) { return QStringLiteral("Товар номер %1 упаковка 10 шт.").arg(i); };
    const auto price = [](int i) { return (100 + i % 900) * ofl::CurrencyScale + 5000; };

    const double driverTime = bench::BestOfThree([&] {
        const auto exporter = ofl::query<ofl::IOFLProducts2>(list->GetECR()->GetProducts({}));
        exporter->ClearProducts();
        exporter->StartExport();
        for (int i = 0; i < rows; ++i)
            exporter->AddProduct(1000 + i, name(i), (4600000000000LL + i) * ofl::CurrencyScale, price(i), 10 + i % 90,
                                 1, 0, true);
        exporter->CommitExport();
    });
    using mrl::office::DbfType;
    const double codecTime = bench::BestOfThree([&] {
        mrl::office::DbfWriter out(QDir(data).filePath(QStringLiteral("plain.dbf")),
                                   {{"NAMT", DbfType::Character, 30},
                                    {"KODT", DbfType::Character, 18},
                                    {"PR", DbfType::Float, 15, 4},
                                    {"ART", DbfType::Character, 18},
                                    {"KODV", DbfType::Character, 3},
                                    {"KOL_OST", DbfType::Float, 15, 3},
                                    {"PNDS", DbfType::Float, 6, 2},
                                    {"DATA", DbfType::Date, 8}},
                                   mrl::office::DbfCodePage::Cp866);
        for (int i = 0; i < rows; ++i) {
            out.setText(0, name(i));
            out.setText(1, QString::number(4600000000000LL + i));
            out.setNumber(2, double(price(i)) / double(ofl::CurrencyScale));
            out.setText(3, QString());
            out.setText(4, QStringLiteral("rur"));
            out.setNumber(5, 10 + i % 90);
            out.setNumber(6, 0);
            out.appendRow();
        }
        out.close();
    });
    std::printf("tov_1 %6d products: driver %7.3f s, DBF codec alone %7.3f s, ratio %.2f\n", rows, driverTime,
                codecTime, driverTime / codecTime);
    return 0;
}
