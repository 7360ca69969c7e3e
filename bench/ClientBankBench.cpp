// bench_client_bank: a bank statement of 1,000, 10,000 and 100,000 payment
// orders (--rows=N for one count) of one day, read by the example add-in
// and imported into an empty SQLite company file. Half of the orders come
// from a supplier, half go to a new partner of its own for every hundred
// orders, so both the look-ups of organisations and the check for orders
// imported before run on every order. Each count is timed once: the reading
// of the file, and the import in its one transaction; the figure to watch is
// the time per order, which must stay flat as the statement grows.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "AddIn/AddInCollection.h"
#include "AddIn/AddInLoader.h"
#include "client/AddInTypes.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/bank/model/ClientBankImport.h"
#include "tvrx_cs/shell/model/AddInHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const char *const kOwnAccount = "40702810000000000001";
const char *const kSupplierAccount = "40702810000000000002";

void writeStatement(const QString &path, int orders)
{
    QByteArray text = "\xEF\xBB\xBF" "1CClientBankExchange\r\nВерсияФормата=1.02\r\nКодировка=UTF-8\r\n";
    for (int i = 0; i < orders; ++i) {
        const bool incoming = i % 2 == 0;
        const QByteArray partner = "4070281070000" + QByteArray::number(1000000 + i / 100);
        text += "СекцияДокумент=Платежное поручение\r\nНомер=" + QByteArray::number(i + 1)
                + "\r\nДата=01.03.2026\r\nСумма=" + QByteArray::number(100 + i % 997) + ".50\r\n";
        text += "ПлательщикСчет=" + QByteArray(incoming ? kSupplierAccount : kOwnAccount) + "\r\nПлательщик="
                + (incoming ? QByteArray("ООО Поставщик") : QByteArray("ООО Моя фирма")) + "\r\nПлательщикИНН=7701000002\r\n"
                + "ПлательщикБИК=044525225\r\nПлательщикКорсчет=30101810400000000225\r\n";
        text += "ПолучательСчет=" + (incoming ? QByteArray(kOwnAccount) : partner) + "\r\nПолучатель="
                + (incoming ? QByteArray("ООО Моя фирма") : QByteArray::number(10000 + i / 100) + " Партнёр")
                + "\r\nПолучательБИК=044525593\r\nНазначениеПлатежа=Оплата по счёту " + QByteArray::number(i)
                + "\r\nВидОплаты=01\r\nКонецДокумента\r\n";
    }
    text += "КонецФайла\r\n";
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folders;
    bench::UseTemporaryFolders(folders);
    QCoreApplication app(argc, argv);
    const int only = bench::RowsArgument(argc, argv, 0);
    QList<int> counts{1000, 10000, 100000};
    if (only > 0)
        counts = {only};

    srv::installProcedures();
    tvrx::RegisterProgramAddInTypes();
    QDir().mkpath(tvrx::ProgramAddInFolder());
    const QString library = tvrx::ProgramAddInFolder() + QStringLiteral("libexample.so");
    QFile::remove(library);
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../AddIn/libexample_addin.so"), library)) {
        std::fprintf(stderr, "the example add-in is not built (AddIn/libexample_addin.so)\n");
        return 1;
    }

    std::printf("%-8s %10s %10s %10s %12s\n", "orders", "read s", "import s", "total s", "per order ms");
    for (const int orders : counts) {
        QTemporaryDir dir;
        mrl::db::Database db = bench::CreateCompanyFile(dir);
        db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, SCT_B_USER, MY_ORGANIZ) VALUES"
                               " ('МОЯ', 'ООО Моя фирма', :own, 'Я'), ('ПОСТ', 'ООО Поставщик', :sup, '')"),
                {{"own", QString::fromLatin1(kOwnAccount)}, {"sup", QString::fromLatin1(kSupplierAccount)}});
        const QString statement = dir.filePath(QStringLiteral("statement.txt"));
        writeStatement(statement, orders);

        const Clock::time_point readStart = Clock::now();
        const std::vector<tvrx::TMyRow> rows = tvrx::ReadClientBankStatement(
            tvrx::TAddInCollectionItem::Create(statement.toUtf8(), tvrx::kClientBankAddInType, QStringLiteral("Выписка"),
                                               QStringLiteral("libexample.so")),
            tvrx::TAddInFolders(), 0);
        const double read = secondsSince(readStart);
        const Clock::time_point importStart = Clock::now();
        const tvrx::TBankImportResult r =
            tvrx::ImportClientBankRows(db, rows, {}, dir.filePath(QStringLiteral("myorgan.txt")));
        const double import = secondsSince(importStart);
        if (int(rows.size()) != orders || r.incoming + r.outgoing != orders) {
            std::fprintf(stderr, "%d orders read, %d imported of %d\n", int(rows.size()), r.incoming + r.outgoing, orders);
            return 1;
        }
        std::printf("%-8d %10.2f %10.2f %10.2f %12.3f\n", orders, read, import, read + import,
                    (read + import) * 1000 / orders);
        db.remove();
    }
    return 0;
}
