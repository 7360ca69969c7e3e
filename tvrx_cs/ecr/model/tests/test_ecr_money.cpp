// The registers' money adds up: goods go out through a file driver, the
// registers' emulator sells them, and the invoice made of the sales file
// holds, per article, what the file holds, summed by Python; a second pass,
// or a pass after a crash between the commit and the file's deletion,
// stores nothing twice.

#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include "server/documents/tests/DocumentsDb.h"
#include "server/ecr/tests/EcrHallRows.h"

#include "client/ConfigType.h"
#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/datascan/DataScan.h"
#include "drivers/cashlink/katran5/Katran5.h"
#include "drivers/cashlink/katran6/Katran6.h"
#include "drivers/cashlink/posmaster/PosMaster.h"
#include "platform/base/CodePage.h"
#include "platform/office/DbfTable.h"
#include "platform/office/testing/OutsideReader.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"
#include "testing/SessionBus.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class EcrMoneyTest : public docs_testing::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = tvrx::Config().clientFolder;
        tvrx::Config().clientFolder = m_dir.path();
        folder = m_dir.filePath(QStringLiteral("ecr"));
        QDir().mkpath(folder);
        cashlink::RegisterClasses(&registry);
        db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 12.5 WHERE COD_ARTIC = 'A1'");
        db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 10.3, NAME_ARTIC = 'Шурупы; 4x40' WHERE COD_ARTIC = 'A2'");
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE, KOLC) VALUES ('A1', 0, '4600000000017', 17, 1)");
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE, KOLC) VALUES ('A2', 0, '4601234567893', 18, 1)");
        ex.db = db();
        ex.registry = &registry;
        ex.exchangeFolder = folder;
    }
    void TearDown() override
    {
        cashlink::SetPosMasterLibraryFolder({});
        qunsetenv("MAREL_POSMASTER_DATA");
        tvrx::Config().clientFolder = m_oldFolder;
        DocumentsDbTest::TearDown();
    }

    // A hall of the driver Class with one products list (goods1.txt) of the
    // first warehouse and register 1 (File).
    int addHall(const QUuid &driver, const QString &file)
    {
        cashlink::TKatranFileSettings s;
        for (auto [items, path] : {std::pair{&s.Outs(), QStringLiteral("goods1.txt")}, std::pair{&s.Ins(), file}}) {
            auto item = std::make_shared<cashlink::TFileCollectionItem>();
            item->SetIdent(1);
            item->SetFilePath(path);
            items->PutItem(item);
        }
        return addHallWithSettings(driver, s.Save());
    }

    // A hall of the driver with settings Blob, its products list and register 1.
    int addHallWithSettings(const QUuid &driver, const QByteArray &blob)
    {
        const int id = ecr_testing::AddHall(db(), {.driver = driver.toString(QUuid::WithBraces).toUpper(), .settings = blob});
        ecr_testing::AddRegister(db(), id, 1, "Касса 1", ecr_testing::AddProductsList(db(), id, 1, "Товары", sclad[0]));
        return id;
    }

    // The stand-in PosMaster library with departments 0 and 1 in the
    // exchange folder's "posmaster"; that folder.
    QString usePosMaster()
    {
        const QString data = QDir(folder).filePath(QStringLiteral("posmaster"));
        QDir().mkpath(data + QStringLiteral("/0"));
        QDir().mkpath(data + QStringLiteral("/1"));
        qputenv("MAREL_POSMASTER_DATA", data.toLocal8Bit());
        cashlink::SetPosMasterLibraryFolder(
            QFileInfo(marel::testing::BuildTreePath(QStringLiteral(MAREL_POSMASTER_LIBRARY))).absolutePath());
        return data;
    }

    // A Katran server's pass on a private session bus: goods go to its
    // products list (File in its folder), register 1's sales (a return
    // among them) become the invoice of what Python sums of them, returns
    // subtracted; the sales go after the commit, so a second pass stores
    // nothing.
    void katranServerPass(const QUuid &driver, const QString &productsFile)
    {
        const QString data = katranServerData();
        ASSERT_FALSE(data.isEmpty());
        cashlink::TKatranSettings settings;
        const int hall = addHallWithSettings(driver, settings.Save());
        auto device = deviceOf(hall);
        ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true));
        QFile products(QDir(data).filePath(productsFile));
        ASSERT_TRUE(products.open(QIODevice::ReadOnly));
        EXPECT_EQ(products.readAll().count("\r\n"), 2);

        const QJsonObject sold = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys
from decimal import Decimal
rows = [(17, '12.5', '3', '0', '37.5', '0', '0'), (18, '10.3', '1.5', '0', '15.45', '0', '0'),
        (17, '12.5', '0', '1', '0', '12.5', '0'), (18, '10.3', '7', '0', '72.1', '0', '0')]
with open(sys.argv[1], 'w', newline='') as f:
    for r in rows:
        f.write(';'.join(str(v) for v in r) + '\r\n')
per = {}
for plu, price, q, rq, s, rs, d in rows:
    a = per.setdefault({17: 'A1', 18: 'A2'}[plu], [Decimal(0), Decimal(0)])
    a[0] += Decimal(q) - Decimal(rq); a[1] += Decimal(s) - Decimal(rs)
print(json.dumps({'lines': ' | '.join('%s %s %s' % (k, v[0].normalize(), v[1].normalize()) for k, v in sorted(per.items()))}))
)"),
                                                            {QDir(data).filePath(QStringLiteral("sales1.txt"))})
                                     .object();
        ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
        EXPECT_EQ(invoiceLines(), sold["lines"].toString());
        EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("sales1.txt"))));
        ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
        EXPECT_EQ(count("SCL_ECR"), 1);
        expectLedgerEqualsBalances();
    }

    // The Katran servers on a private session bus; their emptied data folder.
    QString katranServerData()
    {
        const QString data = marel::testing::SessionBus(
            {{QStringLiteral("ru.marel.Katran5"), marel::testing::BuildTreePath(QStringLiteral(MAREL_KATRAN5_SERVER))},
             {QStringLiteral("ru.marel.Katran6"), marel::testing::BuildTreePath(QStringLiteral(MAREL_KATRAN5_SERVER)) + QStringLiteral(" --katran6")}});
        for (const QString &f : QDir(data).entryList(QDir::Files))
            QFile::remove(QDir(data).filePath(f));
        return data;
    }

    std::shared_ptr<ofl::IOFLDevice> deviceOf(int hall)
    {
        mrl::db::Query q(db(), QStringLiteral("SELECT DEVICE_GUID, DEVICE_DATA_STREAM FROM SCL_KLIST WHERE KTRN_ID = :k"));
        q.bind(QStringLiteral("k"), hall);
        q.exec();
        q.next();
        return tvrx::CreateDeviceFromSettings(registry, q.value(0).toString(), q.value(1).toByteArray(), folder);
    }

    QString emulator(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(marel::testing::BuildTreePath(QStringLiteral(MAREL_ECR_EMULATOR)), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Per article, the quantity and amount of the invoice's lines.
    QString invoiceLines()
    {
        return rowsOf("SELECT M.NAME_PREDM, SUM(M.KOLC_PREDM), SUM(M.SUM_PREDM) FROM SCL_MOVE M JOIN SCL_ECR E"
                      " ON E.UNICUM_NUM = M.UNICUM_NUM GROUP BY M.NAME_PREDM ORDER BY 1");
    }

    static void writeFile(const QString &path, const QString &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
    }

    tvrx::TOflClassRegistry registry;
    tvrx::TOfflineExchange ex;
    QString folder;

private:
    QTemporaryDir m_dir;
    QString m_oldFolder;
};

TEST_P(EcrMoneyTest, Katran6SalesFileBecomesAnInvoiceOfItsAmounts)
{
    const int hall = addHall(cashlink::CLSID_TKatran60FileWrapper, QStringLiteral("sales1.txt"));
    auto device = deviceOf(hall);
    ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true));

    // The products file, read by Python's csv, is the list's goods by our own SQL.
    const QJsonArray products = mrl::officetest::runPython(QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], encoding='cp1251', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';')), ensure_ascii=False))
)"),
                                                           {QDir(folder).filePath(QStringLiteral("goods1.txt"))})
                                   .array();
    QStringList fromFile;
    for (const QJsonValue &row : products) {
        const QJsonArray r = row.toArray();
        ASSERT_EQ(r.size(), 10);
        fromFile << QStringLiteral("%1 %2 %3 %4 %5").arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                                         r[3].toString(), r[5].toString());
    }
    EXPECT_EQ(fromFile.join(" | "),
              rowsOf("SELECT C.CODE, C.BARCODE, A.NAME_ARTIC, A.CENA_ARTIC, A.KON_KOLCH FROM SCL_CODE C JOIN SCL_ARTC A"
                     " ON A.COD_ARTIC = C.ARTIC AND A.ID_SCLAD = :s WHERE C.CODE > 0 ORDER BY C.CODE",
                     {{"s", sclad[0]}})
                  .replace(";", " "));

    const QString takings = emulator({"sell", "--products", "goods1.txt", "--sales", "sales1.txt", "--decimal", ",",
                                      "17:3", "18:1.5:0.45", "17:2:1", "18:7"});
    const QJsonObject sold = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys
from decimal import Decimal
per = {}
total = Decimal(0)
for line in open(sys.argv[1], encoding='cp1251', newline='').read().split('\r\n'):
    f = line.split(';')
    if len(f) < 8: continue
    q, s = Decimal(f[4].replace(',', '.')), Decimal(f[7].replace(',', '.'))
    a = per.setdefault(f[0], [Decimal(0), Decimal(0)])
    a[0] += q; a[1] += s; total += s
print(json.dumps({'lines': ' | '.join('%s %s %s' % (k, v[0].normalize(), v[1].normalize()) for k, v in sorted(per.items())),
                  'total': '%.2f' % total}))
)"),
                                                       {QDir(folder).filePath(QStringLiteral("sales1.txt"))})
                                .object();
    EXPECT_EQ(takings, QStringLiteral("Выручка: ") + sold["total"].toString());
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(invoiceLines(), sold["lines"].toString().replace("17 ", "A1 ").replace("18 ", "A2 "));
    EXPECT_EQ(QString::number(db().scalar("SELECT SUM(M.SUM_PREDM) FROM SCL_MOVE M JOIN SCL_ECR E ON E.UNICUM_NUM ="
                                          " M.UNICUM_NUM").toDouble(), 'f', 2),
              sold["total"].toString());
    EXPECT_EQ(QString::number(db().scalar("SELECT N.SUM_POR FROM SCL_NAKL N JOIN SCL_ECR E ON E.UNICUM_NUM = N.UNICUM_NUM")
                                  .toDouble(), 'f', 2),
              sold["total"].toString());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("sales1.txt*")}).isEmpty());

    // A second pass finds nothing.
    const QString after = invoiceLines();
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(count("SCL_ECR"), 1);

    // A pass that ended after its commit, before the file went: the next
    // pass deletes the recorded claim and stores nothing.
    emulator({"sell", "--products", "goods1.txt", "--sales", "again.txt", "17:1"});
    const QString claim = db().scalar("SELECT CLAIM FROM SCL_ECR").toString();
    ASSERT_FALSE(claim.isEmpty());
    ASSERT_TRUE(QFile::rename(QDir(folder).filePath("again.txt"), QDir(folder).filePath(claim)));
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(count("SCL_ECR"), 1);
    EXPECT_EQ(invoiceLines(), after);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(claim)));
    expectLedgerEqualsBalances();
}

TEST_P(EcrMoneyTest, TerminalScansBecomeAnInvoiceAtTheGoodsPrices)
{
    const int hall = addHall(cashlink::CLSID_TTerminalFileWrapper, QStringLiteral("scan1.txt"));
    auto device = deviceOf(hall);
    // 4600000000017 is no valid EAN-13: its line stops the import, nothing of
    // the file is stored and the file stays for the next pass.
    emulator({"scan", "--out", "scan1.txt", "4601234567893:2", "4600000000017:4"});
    EXPECT_THROW(tvrx::ImportHallSales(ex, hall, device), mrl::Error);
    EXPECT_EQ(count("SCL_ECR"), 0);
    EXPECT_FALSE(QDir(folder).entryList({QStringLiteral("scan1.txt*")}).isEmpty());
    for (const QString &f : QDir(folder).entryList({QStringLiteral("scan1.txt*")}))
        QFile::remove(QDir(folder).filePath(f));

    emulator({"scan", "--out", "scan1.txt", "--decimal", ",", "4601234567893:2.5", "4601234567893"});
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(invoiceLines(), "A2 3.5 36.05");
    expectLedgerEqualsBalances();
}

// The Datascan point-of-sale program's tables: goods go to tov_1, the
// register's sales come back in rep_1 (written by python3-dbf, a return and
// a deleted record among them), and the invoice holds per article what
// Python sums of them, returns subtracted; a second pass stores nothing.
TEST_P(EcrMoneyTest, DataScanTablesBecomeAnInvoiceWithReturnsSubtracted)
{
    cashlink::TDataScanProps props;
    props.SetDir(QStringLiteral("akkord"));
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("akkord")));
    const int hall = addHallWithSettings(cashlink::CLSID_TDataScanPosDevice, props.Save());
    auto device = deviceOf(hall);
    ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true));
    const QString tov = QDir(folder).filePath(QStringLiteral("akkord/tov_1.dbf"));
    const QString rep = QDir(folder).filePath(QStringLiteral("akkord/rep_1.dbf"));
    const QJsonArray goods = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys, dbfread
print(json.dumps(sorted('%s %s %g' % (r['KODT'], r['NAMT'], r['PR']) for r in dbfread.DBF(sys.argv[1])), ensure_ascii=False))
)"),
                                                        {tov})
                                 .array();
    EXPECT_EQ(goods.size(), 2);
    EXPECT_EQ(goods[0].toString(), QStringLiteral("4600000000017 ") + db().scalar("SELECT NAME_ARTIC FROM SCL_ARTC"
                                                                                   " WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :s",
                                                                                   {{"s", sclad[0]}}).toString() +
                                          QStringLiteral(" 12.5"));

    const QJsonObject sold = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys, dbf
from decimal import Decimal
rows = [('4600000000017', 3, 12.5, '0', False), ('4601234567893', 1.5, 10.3, '0', False),
        ('4600000000017', 1, 12.5, '1', False), ('4601234567893', 4, 10.3, '0', True),
        ('4601234567893', 2, 10.3, '0', False)]
t = dbf.Table(sys.argv[1], 'KODT C(18); KOL F(12,3); KODV C(3); DATA D; CENA F(15,2); KODOP C(1); FLAG_END L',
              codepage='cp866', dbf_type='db3')
t.open(mode=dbf.READ_WRITE)
per = {}
for kodt, kol, cena, kodop, deleted in rows:
    t.append({'kodt': kodt, 'kol': kol, 'cena': cena, 'kodop': kodop, 'kodv': 'rur'})
    if deleted:
        dbf.delete(t[-1]); continue
    sign = -1 if kodop == '1' else 1
    a = per.setdefault(kodt, [Decimal(0), Decimal(0)])
    a[0] += sign * Decimal(str(kol)); a[1] += sign * Decimal(str(kol)) * Decimal(str(cena))
t.close()
names = {'4600000000017': 'A1', '4601234567893': 'A2'}
print(json.dumps({'lines': ' | '.join('%s %s %s' % (names[k], v[0].normalize(), v[1].quantize(Decimal('0.01')).normalize())
                                       for k, v in sorted(per.items(), key=lambda i: names[i[0]]))}))
)"),
                                                        {rep})
                                 .object();
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(invoiceLines(), sold["lines"].toString());
    EXPECT_EQ(mrl::office::DbfReader(rep).rowCount(), 0);
    EXPECT_TRUE(QDir(QDir(folder).filePath("akkord")).entryList({QStringLiteral("*.claimed")}).isEmpty());

    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(count("SCL_ECR"), 1);
    expectLedgerEqualsBalances();
}

// PosMaster through the stand-in library: goods go to department 1, desk 1
// of department 0 (register 1) holds sales and a return in kopecks, and the
// invoice holds per article what Python sums of the records, returns
// subtracted; a second pass stores nothing.
TEST_P(EcrMoneyTest, PosMasterDeskBecomesAnInvoiceWithReturnsSubtracted)
{
    const QString data = usePosMaster();
    // The driver's query sends the lots' codes: one lot of A1 at its own price.
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, N10) VALUES ('A1', :s, 'П1', 5, 13.5)",
              {{"s", sclad[0]}});
    db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE, KOLC, PARTIA) VALUES ('A1', 0, '4600000000024', 19, 1,"
              " 'П1')");
    const int hall = addHallWithSettings(cashlink::CLSID_TPosMasterWrapper, {});
    auto device = deviceOf(hall);
    ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true));
    QFile products(data + QStringLiteral("/1/products.txt"));
    ASSERT_TRUE(products.open(QIODevice::ReadOnly));
    const QByteArray sent = products.readAll();
    EXPECT_EQ(sent.count("\r\n"), 1) << sent.toStdString();
    EXPECT_TRUE(sent.startsWith("19;4600000000024;")) << sent.toStdString();
    EXPECT_TRUE(sent.contains(";1350;500;")) << sent.toStdString();
    // The query's text was written to the client folder, where it is read from now on.
    EXPECT_TRUE(QFile::exists(QDir(tvrx::Config().clientFolder).filePath(QStringLiteral("posmaster.sql"))));
    // The lot's stock came with no receipt: it goes before the ledger is checked.
    db().exec("DELETE FROM SCL_SROK WHERE PARTIA = 'П1'");

    const QJsonObject sold = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys
from decimal import Decimal
records = [('4600000000017', 3, 0, 3, 0, 0, 0, 3750, 0), ('4601234567893', 1.5, 0, 1, 0, 45, 0, 1500, 0),
           ('4600000000017', 0, 1, 0, 1, 0, 0, 0, 1250), ('4601234567893', 7, 0, 7, 0, 0, 0, 7210, 0)]
with open(sys.argv[1], 'w', newline='') as f:
    for r in records:
        f.write(';'.join(str(v) for v in r) + '\r\n')
names = {'4600000000017': 'A1', '4601234567893': 'A2'}
per = {}
for code, amount, ret, _, _, _, _, s, rs in records:
    a = per.setdefault(names[code], [Decimal(0), Decimal(0)])
    a[0] += Decimal(str(amount)) - Decimal(str(ret)); a[1] += (Decimal(s) - Decimal(rs)) / 100
print(json.dumps({'lines': ' | '.join('%s %s %s' % (k, v[0].normalize(), v[1].normalize()) for k, v in sorted(per.items()))}))
)"),
                                                        {data + QStringLiteral("/0/desk1.txt")})
                                 .object();
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(invoiceLines(), sold["lines"].toString());
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/0/desk1.txt")));
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(count("SCL_ECR"), 1);
    expectLedgerEqualsBalances();
}

// PosMaster's query files in the client folder: one of the user's own is
// used, one that writes is stopped by the read-only gate and one that
// others may change is refused, each named; the document's built-in query
// sends an invoice's goods.
TEST_P(EcrMoneyTest, PosMasterQueryFilesRunReadOnlyAndOnlyTheUsersOwn)
{
    const QString data = usePosMaster();
    const int hall = addHallWithSettings(cashlink::CLSID_TPosMasterWrapper, {});
    auto device = deviceOf(hall);
    const QString file = QDir(tvrx::Config().clientFolder).filePath(QStringLiteral("posmaster.sql"));
    const auto writeQuery = [&](const char *sql, QFileDevice::Permissions mode) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(mrl::codepage::toCp1251(QString::fromUtf8(sql)));
        f.close();
        ASSERT_TRUE(f.setPermissions(mode));
    };
    const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const int goods = count("SCL_ARTC");
    const struct {
        const char *sql;
        QFileDevice::Permissions mode;
        const char *part;
    } refused[] = {
        {"DELETE FROM SCL_ARTC", own, "не выполнен"},
        {"SELECT 5 AS ACode", own | QFileDevice::WriteOther, "другой"},
    };
    for (const auto &r : refused) {
        writeQuery(r.sql, r.mode);
        try {
            tvrx::ExportHallProducts(ex, hall, device, true);
            ADD_FAILURE() << r.sql;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(file) && e.message().contains(QString::fromUtf8(r.part)))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(count("SCL_ARTC"), goods);

    // A time in the text stays a time: only :0, :1 ... are parameters.
    writeQuery("SELECT 5 AS ACode, '123' AS ABarCode, 'Своё' AS AName, 2 AS APrice, 1 AS ANumber, 3 AS ASection,"
               " '10:30' AS ATime, 'кг' AS AEdinIzmer FROM SCL_KLIST WHERE KTRN_ID > 0 OR :0 = 0",
               own);
    ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true));
    QFile products(data + QStringLiteral("/1/products.txt"));
    ASSERT_TRUE(products.open(QIODevice::ReadOnly));
    EXPECT_EQ(products.readAll(), QByteArray("5;123;\xd1\xe2\xee\xb8;\xea\xe3;200;100;3;0\r\n"));
    products.close();

    // The invoice of a desk's sales sent back to the department.
    QFile desk(data + QStringLiteral("/0/desk1.txt"));
    ASSERT_TRUE(desk.open(QIODevice::WriteOnly));
    desk.write("4600000000017;2;0;2;0;0;0;2500;0\r\n4601234567893;1;0;1;0;0;0;1030;0\r\n");
    desk.close();
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    const int invoice = db().scalar("SELECT UNICUM_NUM FROM SCL_ECR").toInt();
    ASSERT_GT(invoice, 0);
    const int list = db().scalar("SELECT ID_ECRD FROM SCL_KPROD WHERE KTRN_ID = :k", {{"k", hall}}).toInt();
    ASSERT_TRUE(tvrx::ExportDocumentToHall(ex, {}, hall, invoice, list));
    ASSERT_TRUE(products.open(QIODevice::ReadOnly));
    const QByteArray sent = products.readAll();
    EXPECT_TRUE(sent.contains("17;4600000000017;") && sent.contains(";1250;200;")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("18;4601234567893;") && sent.contains(";1030;100;")) << sent.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(tvrx::Config().clientFolder).filePath(QStringLiteral("export_nakl_posmaster.SQL"))));
}

// Values no register sells, in the second line of each driver's sales:
// each stops the register's import naming where it stands, nothing is
// stored and the sales stay where the register left them; a zero is taken.
TEST_P(EcrMoneyTest, ImpossibleSalesValuesStopTheImportAndTakeNothing)
{
    const QString katranData = katranServerData();
    ASSERT_FALSE(katranData.isEmpty());
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("akkord")));
    cashlink::TDataScanProps akkord;
    akkord.SetDir(QStringLiteral("akkord"));
    const QString posMaster = usePosMaster();

    // Each family writes its register's sales with Value in one field; the
    // text the refusal names; where the sales stay.
    const struct {
        const char *driver;
        int hall;
        const char *names;
        std::function<void(const QString &)> write;
        QString kept;
    } families[] = {
        {"Katran 6 file", addHall(cashlink::CLSID_TKatran60FileWrapper, QStringLiteral("sales1.txt")),
         "sales1.txt, строка 2: поле 8",
         [&](const QString &v) {
             writeFile(QDir(folder).filePath("sales1.txt"), "17;;;;3;0;0;37,5\r\n18;;;;1;0;0;" + v + "\r\n");
         },
         QDir(folder).filePath("sales1.txt")},
        {"terminal", addHall(cashlink::CLSID_TTerminalFileWrapper, QStringLiteral("scan1.txt")),
         "scan1.txt, строка 2: ",
         [&](const QString &v) {
             writeFile(QDir(folder).filePath("scan1.txt"), "4601234567893 2\r\n4601234567893 " + v + "\r\n");
         },
         QDir(folder).filePath("scan1.txt")},
        {"Datascan", addHallWithSettings(cashlink::CLSID_TDataScanPosDevice, akkord.Save()),
         "rep_1.dbf\", строка 2, поле CENA",
         [&](const QString &v) {
             const QString rep = QDir(folder).filePath("akkord/rep_1.dbf");
             QFile::remove(rep);
             mrl::office::DbfWriter out(rep, {{"KODT", mrl::office::DbfType::Character, 18, 0},
                                              {"KOL", mrl::office::DbfType::Character, 254, 0},
                                              {"CENA", mrl::office::DbfType::Character, 254, 0},
                                              {"KODOP", mrl::office::DbfType::Character, 1, 0}});
             for (const QString &price : {QStringLiteral("10.3"), v}) {
                 out.setText(0, u"4601234567893");
                 out.setText(1, u"2");
                 out.setText(2, price);
                 out.setText(3, u"0");
                 out.appendRow();
             }
             out.close();
         },
         QDir(folder).filePath("akkord/rep_1.dbf")},
        {"PosMaster", addHallWithSettings(cashlink::CLSID_TPosMasterWrapper, {}), "запись 2: количество",
         [&](const QString &v) {
             writeFile(posMaster + "/0/desk1.txt",
                       "4600000000017;3;0;3;0;0;0;3750;0\r\n4601234567893;" + v + ";0;1;0;0;0;1500;0\r\n");
         },
         posMaster + "/0/desk1.txt"},
        {"Katran 6 server", addHallWithSettings(cashlink::CLSID_TKatran60Wrapper, cashlink::TKatranSettings().Save()),
         "значением",
         [&](const QString &v) {
             writeFile(QDir(katranData).filePath("sales1.txt"), "17;12.5;3;0;37.5;0;0\r\n18;10.3;" + v + ";0;15.45;0;0\r\n");
         },
         QDir(katranData).filePath("sales1.txt")},
    };
    const struct {
        QString value;
        bool taken;
    } values[] = {
        {"10000000000000000000", false}, {"1e308", false}, {"1e-300", false}, {"-100", false},
        {QString(250, u'9'), false},     {"nan", false},   {"0", true},
    };
    for (const auto &f : families) {
        auto device = deviceOf(f.hall);
        for (const auto &v : values) {
            SCOPED_TRACE(std::string(f.driver) + " " + v.value.left(30).toStdString());
            f.write(v.value);
            QFile kept(f.kept);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            const QByteArray before = kept.readAll();
            kept.close();
            const int batches = count("SCL_ECR");
            const int lines = count("SCL_ECR_SALE");
            if (v.taken) {
                // A zero is a value: both lines are stored (a zero quantity
                // sold for money makes no invoice, by the batch's own rule).
                try {
                    tvrx::ImportHallSales(ex, f.hall, device);
                } catch (const mrl::Error &e) {
                    EXPECT_TRUE(e.message().contains(QStringLiteral("больше, чем продаж"))) << e.message().toStdString();
                }
                EXPECT_EQ(count("SCL_ECR_SALE"), lines + 2);
                EXPECT_EQ(count("SCL_ECR"), batches + 1);
                continue;
            }
            try {
                tvrx::ImportHallSales(ex, f.hall, device);
                ADD_FAILURE() << "taken";
            } catch (const mrl::Error &e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(f.names))) << e.message().toStdString();
            }
            EXPECT_EQ(count("SCL_ECR"), batches);
            EXPECT_EQ(count("SCL_ECR_SALE"), lines);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the sales were taken";
            EXPECT_EQ(kept.readAll(), before);
            kept.close();
            EXPECT_TRUE(QDir(QFileInfo(f.kept).path()).entryList({QStringLiteral("*.claimed")}).isEmpty());
            QFile::remove(f.kept);
        }
    }
}

TEST_P(EcrMoneyTest, Katran5ServerSalesBecomeAnInvoiceWithReturnsSubtracted)
{
    katranServerPass(cashlink::CLSID_TKatran50Wrapper, QStringLiteral("products.txt"));
}

TEST_P(EcrMoneyTest, Katran6ServerSalesBecomeAnInvoiceWithReturnsSubtracted)
{
    katranServerPass(cashlink::CLSID_TKatran60Wrapper, QStringLiteral("products1.txt"));
}

// "Катран 6 МО" keeps its sales: today's (the last minute too, flagged
// and older ones left) become the invoice of what Python sums of them; the
// next pass stores nothing and a sale made after it comes alone.
TEST_P(EcrMoneyTest, Katran65ServerSalesImportOnceAndNewSalesAlone)
{
    const QString data = katranServerData();
    ASSERT_FALSE(data.isEmpty());
    cashlink::TKatranSettings settings;
    settings.SetPeriod(cashlink::TKtrnPeriod::tkp_Today);
    const int hall = addHallWithSettings(cashlink::CLSID_TKatran65Wrapper, settings.Save());
    auto device = deviceOf(hall);
    // The sales and the period share one fixed day, whatever the hour of the run.
    const QDate today(2024, 2, 29);
    ofl::query<cashlink::IKatranClock>(device)->SetToday([today] { return today; });
    ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true));
    QFile products(QDir(data).filePath(QStringLiteral("products1.txt")));
    ASSERT_TRUE(products.open(QIODevice::ReadOnly));
    const QByteArray sent = products.readAll();
    EXPECT_TRUE(sent.contains("17;4600000000017;") && sent.contains("18;4601234567893;")) << sent.toStdString();

    const QString sales = QDir(data).filePath(QStringLiteral("sales1.txt"));
    const auto sell = [&](const char *rows) {
        return mrl::officetest::runPython(QStringLiteral(R"(
import datetime, json, sys
from decimal import Decimal
today = datetime.date.fromisoformat(sys.argv[3])
rows = [r.split(',') for r in sys.argv[2].split('|')]
with open(sys.argv[1], 'a', newline='', encoding='utf-8') as f:
    for plu, price, q, s, days, at, skip in rows:
        day = today - datetime.timedelta(days=int(days))
        f.write(';'.join([plu, price, q, '0', s, '0', '0', day.strftime('%d.%m.%Y ') + at, skip]) + '\r\n')
per = {}
for plu, price, q, s, days, at, skip in rows:
    if days == '0' and skip == '0':
        a = per.setdefault({'17': 'A1', '18': 'A2'}[plu], [Decimal(0), Decimal(0)])
        a[0] += Decimal(q); a[1] += Decimal(s)
print(json.dumps({'lines': ' | '.join('%s %s %s' % (k, v[0].normalize(), v[1].normalize()) for k, v in sorted(per.items()))}))
)"),
                                         {sales, QString::fromUtf8(rows), today.toString(Qt::ISODate)})
            .object()["lines"]
            .toString();
    };
    const QString first = sell("17,12.5,3,37.5,0,09:15:00,0|18,10.3,1.5,15.45,1,23:00:00,0|"
                               "17,12.5,2,25,0,10:00:00,1|18,10.3,7,72.1,0,23:59:00,0");
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(invoiceLines(), first);
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(count("SCL_ECR"), 1);

    const QString later = sell("17,12.5,1,12.5,0,23:59:30,0");
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    ASSERT_EQ(count("SCL_ECR"), 2);
    EXPECT_EQ(rowsOf("SELECT M.NAME_PREDM, SUM(M.KOLC_PREDM), SUM(M.SUM_PREDM) FROM SCL_MOVE M JOIN SCL_ECR E"
                     " ON E.UNICUM_NUM = M.UNICUM_NUM WHERE E.ID_CODE = (SELECT MAX(ID_CODE) FROM SCL_ECR)"
                     " GROUP BY M.NAME_PREDM"),
              later);
    EXPECT_EQ(db().scalar("SELECT MAX(LAST_SALE_AT) FROM SCL_ECR").toDateTime(),
              QDateTime(today, QTime(23, 59, 30)));

    // A sale whose date is no date stops the pass with its text; nothing
    // of that pass is stored and the mark stays.
    sell("18,10.3,1,10.3,0,23:59:40,0|17,12.5,1,12.5,0,около полуночи,0");
    try {
        tvrx::ImportHallSales(ex, hall, device);
        ADD_FAILURE();
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("около полуночи"))) << e.message().toStdString();
    }
    EXPECT_EQ(count("SCL_ECR"), 2);
    EXPECT_EQ(db().scalar("SELECT MAX(LAST_SALE_AT) FROM SCL_ECR").toDateTime(),
              QDateTime(today, QTime(23, 59, 30)));
    expectLedgerEqualsBalances();
}

MAREL_DB_ENGINES(EcrMoneyTest);

} // namespace
