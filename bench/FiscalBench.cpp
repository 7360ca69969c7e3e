// bench_fiscal: receipts through the program's fiscal printer against the
// same driver calls made straight.
//
// On the emulator libfprdrv.so, unattended (no application with windows,
// so it confirms every call at once), 1,000 receipts of 20 lines
// (--rows=N for another count of receipts), timed best of three in one run:
//
//   registrar  TFiscalRegistr: the receipt number, the receipt opened, 20
//              goods lines and the close with the drawer; texts cut to the
//              printer's limits and put into its code page, every call
//              traced to the program's own trace file
//   direct     the same 17-function entry points called through their
//              resolved pointers with the same (already cut and encoded)
//              arguments
//
// Both write the emulator's trace. The aim: the registrar within 1.5x.

#include "bench/BenchArgs.h"
#include "platform/base/CodePage.h"
#include "platform/base/IniFile.h"
#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kFiscalBenchLines = 20;

QString fiscalBenchName(int line)
{
    return QStringLiteral("Товар номер %1 длинного наименования для чека").arg(line);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    // The emulator's settings: marel.ini of the Windows folder names the client folder.
    qputenv("MAREL_WINDOWS_DIR", dir.path().toUtf8());
    QCoreApplication app(argc, argv);
    const int receipts = bench::RowsArgument(argc, argv, 1000);
    const QString client = dir.filePath(QStringLiteral("client"));
    QDir().mkpath(client);
    mrl::IniFile(dir.filePath(QStringLiteral("marel.ini"))).writeString("CLIENT", "MarelDir", client);
    mrl::IniFile(client + QStringLiteral("/variraze.ini")).writeString("FISCAL", "TRACEFILE", client + "/emulator.log");

    auto library = std::make_shared<tvrx::TFiscalDriverLibrary>(QStringLiteral("FPRDRV.DLL"),
                                                                QStringLiteral(FPRDRV_LIBRARY));
    const tvrx::TFiscalDriverApi &api = library->Api();
    tvrx::TFiscalSettings settings;
    settings.dllName = QStringLiteral("FPRDRV.DLL");
    settings.fixedPwd = true;
    settings.traced = qEnvironmentVariableIsEmpty("FISCAL_BENCH_NOTRACE");
    settings.traceFile = client + QStringLiteral("/host.log");
    tvrx::TFiscalRegistr fr(api, settings, QStringLiteral("Константинопольская"), {}, library);
    fr.OpenNewShift();

    const auto clean = [&] {
        QFile::remove(client + QStringLiteral("/emulator.log"));
        QFile::remove(settings.traceFile);
    };
    // The texts of the lines as a document's lines hold them.
    QStringList lineNames, lineArticles;
    for (int l = 0; l < kFiscalBenchLines; ++l) {
        lineNames << fiscalBenchName(l);
        lineArticles << QStringLiteral("A-%1").arg(l);
    }
    const QString section = QStringLiteral("1"), unitText = QStringLiteral("шт"), addLine = QStringLiteral("c"),
                  addTotal = QStringLiteral("d"), thanks = QStringLiteral("Спасибо за покупку"),
                  invoice = QStringLiteral("Счет 1");
    const double registrar = bench::BestOfThree([&] {
        clean();
        for (int r = 0; r < receipts; ++r) {
            fr.BeginCheck(0, 0, thanks, invoice);
            for (int l = 0; l < kFiscalBenchLines; ++l)
                fr.AddGoodToCheck(section, lineArticles.at(l), lineNames.at(l), unitText, 12.5, 2, 0, 4.17, 0, addLine);
            fr.CloseCheck(0, addTotal, 1000);
        }
    });

    // The same arguments, cut and encoded once.
    const QByteArray cashier = mrl::codepage::toCp1251(QStringLiteral("Константинопольская").left(15));
    const QByteArray before = mrl::codepage::toCp1251(QStringLiteral("Спасибо за покупку"));
    const QByteArray unit = mrl::codepage::toCp1251(QStringLiteral("шт "));
    QList<QByteArray> names, articles;
    for (int l = 0; l < kFiscalBenchLines; ++l) {
        names << mrl::codepage::toCp1251(lineNames.at(l).left(40));
        articles << lineArticles.at(l).toLatin1();
    }
    const double direct = bench::BestOfThree([&] {
        clean();
        for (int r = 0; r < receipts; ++r) {
            api.GetSPND();
            api.BeginCheck(0, 1, cashier.constData(), before.constData(), "\xd1\xf7\xe5\xf2 1");
            for (int l = 0; l < kFiscalBenchLines; ++l)
                api.AddGoodToCheck(names.at(l).constData(), articles.at(l).constData(), "1", unit.constData(), 12.5,
                                   2, 0, 4.17, 0, "c");
            api.CloseCheck(1000, 0, "d");
            api.OpenMoneyBox();
        }
    });
    fr.CloseShift();
    std::printf("| Receipts | Lines each | Registrar, s | Direct calls, s | Ratio |\n");
    std::printf("| --- | --- | --- | --- | --- |\n");
    std::printf("| %d | %d | %.3f | %.3f | %.2f |\n", receipts, kFiscalBenchLines, registrar, direct, registrar / direct);
    return 0;
}
