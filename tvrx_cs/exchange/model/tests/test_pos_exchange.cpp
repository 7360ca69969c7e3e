// The exchange with the point-of-sale program on a fake install folder:
// the catalogue reaches every register, the journals become invoices, the
// marker files are waited for, and a journal is never booked twice.

#include "tvrx_cs/exchange/model/PosExchange.h"
#include "tvrx_cs/exchange/model/PosTables.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/office/DbfTable.h"
#include "testing/CompanyDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tvrx::TdmOrvenixExchange;
using tvrx::TPosJournalRow;

// The fixture gives each test a company database with two goods and a temporary install folder
// with two registers, Касса 1 in k1 and Касса 2 in k2. Tests set up the files a register would
// leave, run a new object from exchange(), then look at the files, the documents and the recorded
// waits.
class PosExchangeTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        warehouse = insertWarehouse(QStringLiteral("Основной"));
        // At 150 letters the name is longer than both name columns of mplu.dbf, so the export test
        // can see it cut to 100 and to 40.
        const QString longName = QString(150, QChar(u'Ж'));
        for (const auto &[article, name, price] :
             {std::tuple{"A1", QStringLiteral("Гвозди"), 10.0}, std::tuple{"A2", longName, 2.5}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, CENA_ARTIC, NACH_KOLCH, KON_KOLCH,"
                      " REZ_KOLCH) VALUES (:a, :s, :n, :p, 100, 100, 100)",
                      {{"a", article}, {"s", warehouse}, {"n", name}, {"p", price}});
        // A2 has two codes. The export test expects only 1002, the one with BAR_KIND 0, while the
        // import test sells by 1003 and still expects A2.
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE) VALUES ('A1', 0, '4600001', 1001),"
                  " ('A2', 0, '4600002', 1002), ('A2', 1, '4600003', 1003)");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОКУП', 'Покупатель в кассе', 'К')");
        // The trailing slash is needed: tests append names such as "k1/jrn.dbf" straight to this
        // string.
        install = dir.path() + QStringLiteral("/ortan/");
        for (const char *sub : {"k1", "k2"})
            QDir().mkpath(install + QLatin1String(sub));
        tvrx::WritePosTemplates(install);
        // One folder is listed without a closing slash and one with it, so both spellings are
        // exercised.
        tvrx::WritePosRegisterList(install, {{"Касса 1", "k1"}, {"Касса 2", "k2/"}});
    }
    // Without an argument the exchange gets a wait that notes the marker's name, removes the file
    // and reports success. A test that passes its own wait leaves waits empty. The default
    // captures the fixture, so the exchange must not outlive the test.
    TdmOrvenixExchange exchange(tvrx::TPosMarkerWait wait = {})
    {
        if (!wait)
            wait = [this](const QString &marker, int) {
                waits << QFileInfo(marker).fileName();
                QFile::remove(marker); // the register lets go at once
                return true;
            };
        return TdmOrvenixExchange(db(), {install, warehouse, QStringLiteral("Фирма")}, std::move(wait));
    }
    int documents() { return db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(); }
    // Shows what is left in a register's journal as "receipt/optype code amount", in file order.
    // The row {1, 1, 2, 1001, 1, 10} becomes "1/2 1001 1"; session and price are left out.
    QString journal(const char *reg)
    {
        QStringList rows;
        for (const TPosJournalRow &r : tvrx::ReadPosJournal(install + QLatin1String(reg)))
            rows << QStringLiteral("%1/%2 %3 %4").arg(r.receipt).arg(r.optype).arg(r.code).arg(r.amount);
        return rows.join(QStringLiteral(", "));
    }
    // An empty file is enough for a marker; the temporary QFile closes it at the end of the
    // statement.
    static void touch(const QString &path) { QFile(path).open(QIODevice::WriteOnly); }

    QTemporaryDir dir;
    QString install;
    int warehouse = 0;
    // Marker file names in the order they were waited for, without the register's folder.
    QStringList waits;
};

TEST_P(PosExchangeTest, TheCatalogueReachesEveryRegisterOnceItIsNotBlocked)
{
    // Only k2 is blocked, so exactly one wait is expected; k1 must be written without any.
    touch(install + "k2/blocked.dbf");
    EXPECT_EQ(exchange().ExportGoods(), 2);
    EXPECT_EQ(waits, QStringList{"blocked.dbf"});
    for (const char *reg : {"k1/", "k2/"}) {
        SCOPED_TRACE(reg);
        mrl::office::DbfReader goods(install + reg + "mplu.dbf");
        const auto t = [&](int field) { return goods.text(field).trimmed(); };
        QStringList rows;
        while (goods.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(t(0), t(1), QString::number(t(2).size()), QString::number(t(3).size()), t(4), t(9), t(5));
        // Names are compared by length: Гвозди fits both columns with 6 letters, the long name
        // gives 100 and 40. Barcode 4600003, the one of BAR_KIND 1, must not appear.
        EXPECT_EQ(rows.join(" | "), "1001 A1 6 6 10.00 4600001 0 | 1002 A2 100 40 2.50 4600002 0");
        // Beside the goods each register gets a Ready.dbf holding exactly one row.
        mrl::office::DbfReader ready(install + reg + "Ready.dbf");
        ASSERT_TRUE(ready.next());
        EXPECT_EQ(ready.integer(0), 1);
        EXPECT_EQ(ready.integer(8), 0);
        EXPECT_FALSE(ready.next());
    }
}

TEST_P(PosExchangeTest, AWaitGivenUpStopsAtThatRegister)
{
    touch(install + "k1/blocked.dbf");
    EXPECT_THROW(exchange([](const QString &, int) { return false; }).ExportGoods(), mrl::Abort);
    EXPECT_FALSE(QFile::exists(install + "k1/mplu.dbf"));
    // k2 has no marker, yet it gets nothing either: k1 comes first in the list and the abort ends
    // the whole run.
    EXPECT_FALSE(QFile::exists(install + "k2/mplu.dbf"));

    tvrx::WritePosJournal(install + "k1", {{1, 1, 2, 1001, 1, 10}});
    touch(install + "k1/jupdate.dbf");
    EXPECT_THROW(exchange([](const QString &, int) { return false; }).ImportInvoices(), mrl::Abort);
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(journal("k1"), "1/2 1001 1");
    // A refused wait must leave no lock behind, whether or not one was made on the way.
    EXPECT_FALSE(QFile::exists(install + "k1/jlocked.dbf"));
}

TEST_P(PosExchangeTest, JournalsBecomeInvoicesAndLoseOnlyTheBookedRows)
{
    // Receipt 1 sells code 1001 twice, 1 and 2 pieces at 10, which must become one line of 3 for
    // 30. Optype 2 rows are booked as sales and optype 1 as a return; the optype 3 row is not
    // booked. Receipt 3 mixes a known code with the unknown 555, and only the known row may leave
    // the journal.
    tvrx::WritePosJournal(install + "k1", {{1, 1, 2, 1001, 1, 10}, {1, 1, 2, 1001, 2, 10}, {1, 2, 1, 1002, 1, 2.5},
                                           {1, 2, 3, 0, 0, 0}, {1, 3, 2, 1003, 1, 2.5}, {1, 3, 2, 555, 1, 1}});
    // With nothing but an optype 3 row, this register must add no invoice and keep its journal.
    tvrx::WritePosJournal(install + "k2", {{7, 1, 3, 1001, 1, 10}});
    touch(install + "k1/jupdate.dbf");
    const tvrx::TPosImportResult r = exchange().ImportInvoices();
    // One invoice for the sales and one for the return: receipts 1 and 3 share the first.
    EXPECT_EQ(r.invoices, 2);
    EXPECT_EQ(waits, QStringList{"jupdate.dbf"});
    EXPECT_EQ(r.unknownCodes, QStringList{"Касса 1: 555"});
    // The shift's other rows and the unknown code stay for the program.
    EXPECT_EQ(journal("k1"), "2/3 0 0, 3/2 555 1");
    EXPECT_EQ(journal("k2"), "1/3 1001 1");
    EXPECT_EQ(rowsOf("SELECT N.VOZVRAT_PR, M.NAME_PREDM, M.KOLC_PREDM, M.SUM_PREDM FROM SCL_NAKL N"
                     " JOIN SCL_MOVE M ON M.UNICUM_NUM = N.UNICUM_NUM ORDER BY N.VOZVRAT_PR, M.NAME_PREDM"),
              "false A1 3 30 | false A2 1 2.5 | true A2 1 2.5");
    EXPECT_FALSE(QFile::exists(install + "k1/jlocked.dbf"));

    // Nothing left to take: a second run right after makes no invoice.
    EXPECT_EQ(exchange().ImportInvoices().invoices, 0);
    EXPECT_EQ(documents(), 2);
}

// Stopped after the commit and before the journal lost its rows, the next
// run finds the receipts taken: it books none of them again and empties the
// journal then.
TEST_P(PosExchangeTest, ARunStoppedAfterTheCommitBooksNoReceiptTwice)
{
    const QList<TPosJournalRow> rows{{1, 1, 2, 1001, 1, 10}, {1, 2, 1, 1002, 1, 2.5}};
    tvrx::WritePosJournal(install + "k1", rows);
    {
        TdmOrvenixExchange killed = exchange();
        // The hook throws between the commit and the rewriting of the journal, which stands for
        // the program dying at that point.
        killed.afterCommit = [] { throw std::runtime_error("killed"); };
        EXPECT_THROW(killed.ImportInvoices(), std::runtime_error);
    }
    EXPECT_EQ(documents(), 2);
    EXPECT_EQ(journal("k1"), "1/2 1001 1, 2/1 1002 1");
    // This is a new object without the hook, so it cannot know the taken receipts from the memory
    // of the stopped one.
    EXPECT_EQ(exchange().ImportInvoices().invoices, 0);
    EXPECT_EQ(documents(), 2);
    EXPECT_EQ(journal("k1"), "");
}

TEST_P(PosExchangeTest, BadFilesBookNothing)
{
    // A journal whose second sale carries Amount, Price and Code as doubles,
    // which no N(11,3) could hold.
    const auto hostileJournal = [&](double amount, double price, double code) {
        // Each call replaces k1's journal. Its first row is a valid sale, so a refusal of the
        // second also shows that the good row is not booked alone.
        mrl::office::DbfWriter j(install + "k1/jrn.dbf", {{"session", mrl::office::DbfType::Numeric, 12},
                                                        {"receipt", mrl::office::DbfType::Numeric, 12},
                                                        {"optype", mrl::office::DbfType::Numeric, 10},
                                                        {"code", mrl::office::DbfType::Double, 8},
                                                        {"amount", mrl::office::DbfType::Double, 8},
                                                        {"price", mrl::office::DbfType::Double, 8}});
        for (const auto &[a, p, c] : {std::tuple{1.0, 10.0, 1001.0}, std::tuple{amount, price, code}}) {
            // Session and receipt are 1 and optype is 2, so both rows belong to one sale receipt.
            for (int f = 0; f < 3; ++f)
                j.setInteger(f, f == 2 ? 2 : 1);
            j.setNumber(3, c);
            j.setNumber(4, a);
            j.setNumber(5, p);
            j.appendRow();
        }
        j.close();
    };
    const struct {
        const char *what;
        std::function<void()> make;
        const char *message;
    } cases[] = {
        {"a register outside the install folder",
         [&] { tvrx::WritePosRegisterList(install, {{"Касса 1", "../../etc"}}); }, "вне каталога РМК"},
        {"a journal without its price",
         [&] {
             // The table has no rows at all: the missing column must be reported even when there
             // is nothing to read.
             mrl::office::DbfWriter j(install + "k1/jrn.dbf", {{"session", mrl::office::DbfType::Numeric, 12},
                                                             {"receipt", mrl::office::DbfType::Numeric, 12},
                                                             {"optype", mrl::office::DbfType::Numeric, 10},
                                                             {"code", mrl::office::DbfType::Numeric, 12},
                                                             {"amount", mrl::office::DbfType::Numeric, 11, 3}});
             j.close();
         },
         "price"},
        {"a cut journal",
         [&] {
             tvrx::WritePosJournal(install + "k1", {{1, 1, 2, 1001, 1, 10}, {1, 2, 2, 1001, 1, 10}});
             QFile f(install + "k1/jrn.dbf");
             // The header still counts two rows, but the data now ends before the second is
             // complete.
             f.resize(f.size() - 40);
         },
         "jrn.dbf"},
        {"no register list", [&] { QFile::remove(install + "ortnposl.dbf"); }, "ortnposl.dbf"},
        {"a sold amount of 1e308", [&] { hostileJournal(1e308, 10, 1001); },
         "строка 2, поле AMOUNT: «1e+308» вне допустимого (количества меньше 1 000 000 000 по модулю)"},
        {"a sold amount below zero", [&] { hostileJournal(-100, 10, 1001); }, "строка 2, поле AMOUNT: «-100» меньше нуля"},
        {"a sold amount of 1e-300", [&] { hostileJournal(1e-300, 10, 1001); },
         "строка 2, поле AMOUNT: «1e-300» не ноль, но меньше 0,0001 по модулю"},
        {"a price of 1e19", [&] { hostileJournal(1, 1e19, 1001); }, "строка 2, поле PRICE: «1e+19» вне допустимого"},
        {"a code of 1e19", [&] { hostileJournal(1, 10, 1e19); }, "строка 2, поле CODE: «1e+19» не целое число до 12 знаков"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases replace or delete the register list, so a good one is written again before
        // each case does its damage.
        tvrx::WritePosRegisterList(install, {{"Касса 1", "k1"}});
        c.make();
        try {
            exchange().ImportInvoices();
            ADD_FAILURE() << "no error";
        } catch (const mrl::Error &e) {
            // The expected text is only a part of the message, which may say more around it.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        // The database is shared by all cases, so a document booked by one would also fail those
        // after it.
        EXPECT_EQ(documents(), 0);
    }
}

TEST_P(PosExchangeTest, WithoutRegistersNothingIsExchanged)
{
    // A register with an empty folder is passed over without an error, and both directions report
    // zero.
    tvrx::WritePosRegisterList(install, {{"Касса без каталога", ""}});
    EXPECT_EQ(exchange().ExportGoods(), 0);
    EXPECT_EQ(exchange().ImportInvoices().invoices, 0);
    // An empty install path is refused by the constructor itself, before any export or import is
    // asked for.
    EXPECT_THROW(TdmOrvenixExchange(db(), {QString(), warehouse, {}}), mrl::Abort);
}

// TEST_P bodies run only once instantiated; this line does that for the database engines.
MAREL_DB_ENGINES(PosExchangeTest);

} // namespace
