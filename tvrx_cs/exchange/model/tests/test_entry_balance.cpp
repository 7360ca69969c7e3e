// One run of the demo company's accounting plan over every document and
// payment: each entry equals what the documents and payments themselves say.

#include "tvrx_cs/exchange/model/BuhExport.h"
#include "tvrx_cs/exchange/model/EntrySelection.h"
#include "tvrx_cs/exchange/model/ToBufferBuh.h"

#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/db/Query.h"
#include "platform/office/testing/OutsideDbf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <cmath>

using namespace tvrx::exchange;

namespace {

// Each test starts from a freshly filled demo company. SetUp prepares the menu, the filter values
// and the warehouse list. run() turns them into entries in STD_BMP1, and the tests compare that
// table with sums taken straight from the source tables.
class EntryBalanceTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the filling below would still run.
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        // The period is wide on purpose: the first test reads its invoices and payments with no
        // date condition, so the filter must not hold any of them back.
        values.DateFrom = QDate(1990, 1, 1);
        values.DateTo = QDate::currentDate().addYears(5);
        mrl::db::Query q(db(), "SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD");
        q.exec();
        while (q.next())
            warehouses << q.value(0).toString();
    }

    // Returns the number of entries the generator says it made. Runs add to the same queue, so a
    // test may call this twice and sum the results. A generator error is a non-fatal failure, and
    // the count still comes back.
    int run(TEntryMode mode, int page = 0, const QString &group = {})
    {
        TEntrySelectionInputs filters;
        // Documents and payments are cast to their common base so that one loop can fill both. The
        // journal session gets the same five settings separately below.
        for (tvrx::TRegisterFilterSession *s : {static_cast<tvrx::TRegisterFilterSession *>(&filters.documents),
                                               static_cast<tvrx::TRegisterFilterSession *>(&filters.payments)}) {
            s->dialect = &db().dialect();
            s->menu = &menu;
            // The session holds a pointer to the fixture's values, so a test that changes the
            // period after SetUp sees the change in its next run().
            s->values = &values;
            s->allWarehouses = true;
            s->warehouseIds = warehouses;
        }
        filters.journal.dialect = &db().dialect();
        filters.journal.menu = &menu;
        filters.journal.values = &values;
        filters.journal.allWarehouses = true;
        filters.journal.warehouseIds = warehouses;
        TEntryRunInputs in;
        in.scope.warehouseIds = warehouses;
        in.scope.allWarehouses = true;
        // The generator asks for its selection through this callback, and the page used is the one
        // the generator passes, not run()'s own argument. The filters are captured by reference,
        // which holds because the generator ends with this function.
        in.selection = [&filters](TEntryMode m, int page) { return BuildEntrySelection(filters, m, page); };
        TToBufferBuh generator(db(), in);
        const int count = generator.MakeEntries(group, mode, page);
        EXPECT_EQ(generator.error(), QString());
        return count;
    }

    // The entries' total by source number, type and account pair.
    QHash<QString, double> totals()
    {
        QHash<QString, double> sums;
        mrl::db::Query q(db(), "SELECT NUM_DOCUM, TYPE_DOCUM, DEBBMP, CREDBMP, SUMBMP FROM STD_BMP1");
        q.exec();
        // A key looks like "15 Р 62/90.1". Entries with the same number, type and accounts add up,
        // so documents sharing a number are compared as one total. The expected keys must be
        // spelled exactly this way.
        while (q.next())
            sums[q.value(0).toString() + ' ' + q.value(1).toString() + ' ' + q.value(2).toString() + '/'
                 + q.value(3).toString()] += q.value(4).toDouble();
        return sums;
    }

    tvrx::TFilterMenuState menu;
    tvrx::TOtborValues values;
    QStringList warehouses;
};

TEST_P(EntryBalanceTest, EveryEntryEqualsItsSource)
{
    const int made = run(EntryModeDocRegister) + run(EntryModePayRegister);
    ASSERT_GT(made, 0);
    // The table holds the entries of both runs, so the second run must not clear what the first
    // one queued.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), made);
    // COALESCE counts a NULL account as an empty one, so either fails the check.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1 WHERE COALESCE(DEBBMP, '') = '' OR COALESCE(CREDBMP, '') = ''")
                  .toInt(),
              0);

    // What the test expects of each outgoing invoice, incoming invoice and payment.
    QHash<QString, double> expected;
    // Amounts under 0.01 create no expected key. The others are rounded one by one before they are
    // added, so two documents with one key give the sum of two rounded amounts.
    auto expect = [&expected](const QString &key, double v) {
        if (std::fabs(v) >= 0.01)
            expected[key] += tvrx::RoundSum(v);
    };
    // The line totals come from subqueries, which keeps one row per document; a join would repeat
    // SUM_POR for each line. A document without lines gives NULL, read here as 0.
    mrl::db::Query docs(db(), "SELECT n.N_PLAT_POR, n.TYPE_DOC, n.SUM_POR, n.VOZVRAT_PR, n.VID_DOC, n.UNICUM_NUM,"
                              " (SELECT SUM(m.NALOGMONEY) FROM SCL_MOVE m WHERE m.UNICUM_NUM = n.UNICUM_NUM),"
                              " (SELECT SUM(m.SUM_PREDM) FROM SCL_MOVE m WHERE m.UNICUM_NUM = n.UNICUM_NUM),"
                              " (SELECT SUM(m.SUM_UCHET) FROM SCL_MOVE m WHERE m.UNICUM_NUM = n.UNICUM_NUM)"
                              " FROM SCL_NAKL n");
    docs.exec();
    int outgoing = 0;
    while (docs.next()) {
        const QString number = docs.value(0).toString();
        const QString type = docs.value(1).toString();
        const double sum = docs.value(2).toDouble(), vat = docs.value(6).toDouble(), lines = docs.value(7).toDouble(),
                     cost = docs.value(8).toDouble();
        // The VAT takes its sign from the line total, whatever sign is stored: lines of -1200 with
        // VAT 200 give -200, and lines of 1200 with VAT -200 give 200.
        const double signedVat = lines < 0 ? -std::fabs(vat) : std::fabs(vat);
        const QString key = number + ' ' + type + ' ';
        // An outgoing invoice gives three entries: with a sum of 1200, VAT of 200 and cost of 800
        // they are 1200, 200 and 800. The VAT is not taken out of the first one.
        if (type == QStringLiteral("Р")) {
            ++outgoing;
            expect(key + "62/90.1", sum);
            expect(key + "90.3/68", signedVat);
            expect(key + "90.2/41", cost);
        } else if (type == QStringLiteral("П") && !docs.value(3).toBool()) {
            // Here the VAT is split off: 1200 with VAT 200 gives 1000 and 200, which together make
            // the document's sum again.
            expect(key + "41/60", sum - signedVat);
            expect(key + "19/60", signedVat);
        } else if (type == QStringLiteral("П")) {
            // With the VOZVRAT_PR flag set there is a single entry for the absolute sum, so -500
            // is expected as 500, with no separate VAT entry.
            expect(key + "90.1/62", std::fabs(sum));
        } else if (type == QStringLiteral("Б")) {
            // This type is entered at cost, not at the document's sum. Types outside these
            // branches expect nothing, so a non-zero entry from one of them fails as unexpected at
            // the end.
            expect(key + "43/41", cost);
        }
    }
    ASSERT_GT(outgoing, 0);
    mrl::db::Query pays(db(), "SELECT N_PLAT_POR, TYPE_POR, NOT_NAL, SUM_POR FROM SCL_PLAT");
    pays.exec();
    while (pays.next()) {
        const bool receipt = pays.value(1).toBool(), bank = pays.value(2).toBool();
        // The type is built from direction and means: a cash receipt numbered 17 gives "17 ПК
        // 50/62", a bank payment out gives "17 РБ 60/51".
        const QString key = pays.value(0).toString() + ' ' + (receipt ? "П" : "Р") + (bank ? "Б" : "К") + ' ';
        expect(key + (receipt ? (bank ? "51/62" : "50/62") : (bank ? "60/51" : "60/50")), pays.value(3).toDouble());
    }

    // Each check below takes its key out of this copy. A missing key yields 0 and fails against
    // its expected sum, and what is left at the end must be zero.
    QHash<QString, double> made2 = totals();
    // The per-goods entries of the wholesale invoices add up to their lines.
    mrl::db::Query wholesale(db(), "SELECT n.N_PLAT_POR, SUM(m.SUM_PREDM) FROM SCL_NAKL n JOIN SCL_MOVE m"
                                   " ON m.UNICUM_NUM = n.UNICUM_NUM WHERE n.TYPE_DOC = :t AND n.VID_DOC = :k"
                                   " GROUP BY n.N_PLAT_POR");
    wholesale.bind("t", QStringLiteral("Р"));
    wholesale.bind("k", QStringLiteral("ОПТ"));
    wholesale.exec();
    int wholesaleDocs = 0;
    while (wholesale.next()) {
        ++wholesaleDocs;
        // These keys must be taken before the final loop, or they would count as unexpected. The
        // query groups by number alone, as the key does, so no key is taken twice. The line sum is
        // not rounded here, hence the wider tolerance of 0.05.
        const QString key = wholesale.value(0).toString() + " Р 62.Т/90.1.Т";
        EXPECT_NEAR(made2.take(key), wholesale.value(1).toDouble(), 0.05) << key.toStdString();
    }
    EXPECT_GT(wholesaleDocs, 0);
    // Guards against a nearly empty demo company, with which the loops below would pass while
    // checking little.
    EXPECT_GT(expected.size(), 20);
    // The paid marks are no part of a selection run.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_NEAR(made2.take(it.key()), it.value(), 0.0001) << it.key().toStdString();
    for (auto it = made2.cbegin(); it != made2.cend(); ++it)
        EXPECT_NEAR(it.value(), 0, 0.0001) << "unexpected " << it.key().toStdString();
}

// The same run's entries exported to every target and read back (dBASE by
// dbfread, text by iconv and a parser of the targets' layouts): each file's
// totals per account pair are the queue's, the zero-sum entries stay, and
// an entry another connection appends during an export stays queued.
TEST_P(EntryBalanceTest, TheEntriesReachEveryTargetWhole)
{
    ASSERT_GT(run(EntryModeDocRegister) + run(EntryModePayRegister), 0);
    // This snapshot is the reference for each target, since an export removes entries from the
    // table.
    const std::vector<TBuhEntry> queue = ReadBuhEntries(db());
    const QString columns = "NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM, NUM_DOP, DATE_DOCUM, TYPE_DOCUM,"
                            " NAME_SCLAD, ARTICUL, KOLICH, SUMMAVAL, COD_VAL, Kontrakt, AN_DEBET1, AN_DEBET2, AN_DEBET3,"
                            " AN_DEBET4, AN_DEBET5, AN_KREDIT1, AN_KREDIT2, AN_KREDIT3, AN_KREDIT4, AN_KREDIT5";
    // The copy has to be made before the first export. It refills the queue for each target, with
    // the same column list used in both directions.
    db().exec("CREATE TABLE BMP_COPY AS SELECT " + columns + " FROM STD_BMP1");
    int zeros = 0;
    for (const TBuhEntry &e : queue)
        zeros += e.sum == 0 ? 1 : 0;
    QTemporaryDir folder;
    // Builds the key under which an entry is expected to be read back, with both accounts written
    // the way the target writes them. It must agree with the parsing in the switch further down.
    const auto pair = [](int target, const QString &d, const QString &c) {
        const auto form = [target](const QString &a) {
            switch (target) {
            case BuhMarelDos: {
                // An empty subaccount stays empty instead of being padded to two digits.
                const QString s = SubaccountPart(a, true);
                return ZeroPadded(AccountPart(a), 3) + (s.isEmpty() ? s : ZeroPadded(s, 2));
            }
            case Buh1CDos:
            case Buh1CWin: return AccountPart(a) + SubaccountPart(a, true);
            case BuhTurboDos:
            // The dot is written even when there is no subaccount; the Inotek form below adds it
            // only if the account contains the separator.
            case BuhTurboWin: return AccountPart(a) + '.' + SubaccountPart(a, true);
            case BuhInotek: return AccountPart(a) + (a.contains(SubaccountSeparator(a)) ? '.' + SubaccountPart(a, false) : QString());
            case BuhInfo: return AccountSlashForm(a);
            // Cutting can merge accounts: "90.1.Т" becomes "90.1" here but stays whole in the
            // six-character form. The totals are summed per key, so merged accounts still compare
            // correctly.
            case BuhInfin: return a.left(4);
            default: return a.left(6);
            }
        };
        return form(d) + " / " + form(c);
    };
    for (int target : {BuhMarelDos, Buh1CDos, Buh1CWin, BuhInfo, BuhTurboDos, BuhTurboWin, BuhInotek, BuhInfin, BuhParus}) {
        SCOPED_TRACE(BuhTarget(target).caption);
        // Clears what the previous target left behind: its zero-sum entries and, after the Windows
        // 1C export, the appended one.
        db().exec("DELETE FROM STD_BMP1");
        db().exec("INSERT INTO STD_BMP1 (" + columns + ") SELECT " + columns + " FROM BMP_COPY");
        // Some targets share a file name, such as 1sbtrans.txt, so an old file could otherwise be
        // read as the new target's result.
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
        TBuhExportOptions o;
        o.target = target;
        o.folder = folder.path();
        // A fixed day keeps the export independent of the date on which the test runs.
        o.today = QDate(2026, 12, 20);
        std::atomic<bool> appended{false};
        std::thread appender;
        if (target == Buh1CWin) {
            // An old file to rewrite; while the question is asked, a second
            // workstation appends an entry.
            QFile old(folder.filePath("1sbtrans.txt"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old\r\n");
            old.close();
            // The export calls this while it is under way, so the new entry arrives after the
            // export has begun. If it were never called, the count after the export would be one
            // short.
            o.existingTextFile = [&](const QString &) {
                appender = startConcurrentWork(
                    [](mrl::db::Database &c) {
                        c.exec("INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP) VALUES ('позже', 5, '62', '90.1')");
                    },
                    appended);
                return TExistingTextFile::Rewrite;
            };
        }
        const TBuhExportResult r = ExportBuhEntries(db(), o);
        // The join comes before the count, so the appended entry is already in the table. It also
        // has to come before the thread object is destroyed, as destroying a joinable thread ends
        // the program.
        if (appender.joinable())
            appender.join();
        // With 100 entries, 3 of them zero, 97 are removed and 3 stay, or 4 when one was appended.
        // The appended entry must not count as removed.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), zeros + (target == Buh1CWin ? 1 : 0));
        EXPECT_EQ(r.removed, int(queue.size()) - zeros);

        QHash<QString, double> expected, got;
        for (const TBuhEntry &e : queue)
            if (e.sum != 0)
                expected[pair(target, e.debit, e.credit)] += e.sum;
        const auto rows = [&](const QString &file) {
            return mrl::officetest::runPython(mrl::officetest::ReadDbfScript, {folder.filePath(file)}).object()["rows"].toArray();
        };
        // iconv exits with an error on bytes that are invalid in the given code page, so the exit
        // code also checks the encoding. Skipping empty parts drops the piece after the last line
        // break.
        const auto text = [&](const QString &file, const char *codePage) {
            QProcess p;
            p.start("iconv", {"-f", codePage, "-t", "UTF-8", folder.filePath(file)});
            EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0);
            return QString::fromUtf8(p.readAllStandardOutput()).split("\r\n", Qt::SkipEmptyParts);
        };
        switch (target) {
        case BuhMarelDos:
            for (const QJsonValue &v : rows("bmptrans.dbf"))
                got[v["OPERSCH1"].toString() + v["OPERSK1"].toString() + " / " + v["OPERSCH2"].toString()
                    + v["OPERSK2"].toString()] += v["OPERSUM"].toDouble();
            break;
        case Buh1CDos:
        case Buh1CWin: {
            QStringList lines = text("1sbtrans.txt", target == Buh1CDos ? "CP866" : "CP1251");
            if (target == Buh1CWin) {
                EXPECT_TRUE(lines.takeFirst().startsWith(" \"")); // the header line, written again
            }
            for (const QString &l : lines) {
                // Drops the first two characters and the closing quote, then splits on the quotes
                // and commas between fields: ' "a","b"' becomes 'a","b' and then a and b. Fields 2
                // to 5 are the two accounts with their subaccounts, field 6 the sum.
                const QStringList f = l.mid(2, l.size() - 3).split("\",\"");
                ASSERT_GE(f.size(), 9) << l.toStdString();
                got[f[2].trimmed() + f[3].trimmed() + " / " + f[4].trimmed() + f[5].trimmed()] += f[6].trimmed().toDouble();
            }
            break;
        }
        case BuhTurboDos:
        case BuhTurboWin: {
            const QStringList lines = text("MarelExp.jur", target == BuhTurboDos ? "CP866" : "CP1251");
            // The first two lines hold no entry, and after them each entry takes two lines, of
            // which only the first is read.
            for (int i = 2; i < lines.size(); i += 2) {
                const QStringList f = lines[i].mid(22).split(' ');
                // The sum stands in positions 2 to 20, counted from 0, and the accounts start at
                // 22, separated by a space.
                got[f[0] + " / " + f[1]] += lines[i].mid(2, 19).trimmed().toDouble();
            }
            break;
        }
        case BuhInotek: {
            const QStringList lines = text("MarelExp.txt", "CP866");
            // Entries take two lines here as well, but start at the very first line.
            for (int i = 0; i < lines.size(); i += 2) {
                const QStringList f = lines[i].split('|');
                got[f[2] + " / " + f[3]] += f[1].toDouble();
            }
            break;
        }
        case BuhInfo:
            for (const QJsonValue &v : rows("Marelexp.dbf"))
                got[v["DEBIT"].toString() + " / " + v["CREDIT"].toString()] += v["SUM"].toDouble();
            break;
        case BuhInfin:
            for (const QJsonValue &v : rows("bal_buf1.dbf"))
                got[v["DT"].toString() + " / " + v["KT"].toString()] += v["MONEY"].toDouble();
            break;
        case BuhParus:
            // This file is read as dBASE like the others, in spite of its extension.
            for (const QJsonValue &v : rows("DOCS26.bak"))
                got[v["SUBD"].toString() + " / " + v["SUBK"].toString()] += v["SUMI"].toDouble();
            break;
        }
        EXPECT_GT(expected.size(), 5);
        // An entry lost in the export or in the reading shows up as 0 against its total; one filed
        // under a wrong account also remains in got and fails in the second loop.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_NEAR(got.take(it.key()), it.value(), 0.01) << it.key().toStdString();
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            EXPECT_NEAR(it.value(), 0, 0.01) << "unexpected " << it.key().toStdString();
    }
}

// The transfer group sums the outgoing invoices by customer.
TEST_P(EntryBalanceTest, TheTransferGroupSumsTheSalesByCustomer)
{
    // The group is chosen by its name, which must match the name in the accounting plan exactly.
    const int made = run(EntryModeGroup, 0, QStringLiteral("реализация за период"));
    EXPECT_GT(made, 1);
    QString expected;
    // Customers whose invoices cancel out are left out, as no entry is expected for them. Both
    // queries sort by customer, so the two joined strings can be compared directly.
    mrl::db::Query q(db(), "SELECT BRIEFORG, SUM(SUM_POR) FROM SCL_NAKL WHERE TYPE_DOC = :t GROUP BY BRIEFORG"
                           " HAVING ABS(SUM(SUM_POR)) >= 0.01 ORDER BY BRIEFORG");
    q.bind("t", QStringLiteral("Р"));
    q.exec();
    while (q.next())
        expected += (expected.isEmpty() ? "" : " | ") + q.value(0).toString() + ' '
                    + QString::number(tvrx::RoundSum(q.value(1).toDouble()), 'f', 2);
    QString made2;
    mrl::db::Query entries(db(), "SELECT ORGBMP, SUMBMP FROM STD_BMP1 ORDER BY ORGBMP");
    entries.exec();
    while (entries.next())
        made2 += (made2.isEmpty() ? "" : " | ") + entries.value(0).toString() + ' '
                 + QString::number(entries.value(1).toDouble(), 'f', 2);
    // One comparison covers customers, sums and the number of entries: a second entry for a
    // customer would add another piece to the string.
    EXPECT_EQ(made2, expected);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1 WHERE NAMEBMP NOT LIKE :p", {{"p", QStringLiteral("Реализация покупателю %")}})
                  .toInt(),
              0);
}

// A register page takes its kind of payments of the filter's period.
TEST_P(EntryBalanceTest, APaymentPageTakesItsKindOfThePeriod)
{
    const QDate last = db().scalar("SELECT MAX(DATE_P_POR) FROM SCL_PLAT").toDate();
    // The period ends at the latest payment, not today, so it holds payments however old the demo
    // data is.
    values.DateFrom = last.addDays(-60);
    values.DateTo = last;
    const int made = run(EntryModePayRegister, 1);
    EXPECT_GT(made, 0);
    // The upper bound is the start of the day after the last one, so a payment stored with a time,
    // say 15:00 on the last day, still counts.
    EXPECT_EQ(made, db().scalar("SELECT COUNT(*) FROM SCL_PLAT WHERE TYPE_POR = :yes AND NOT_NAL = :no"
                                " AND DATE_P_POR >= :from AND DATE_P_POR < :to AND ABS(SUM_POR) >= 0.01",
                                {{"yes", true}, {"no", false}, {"from", values.DateFrom}, {"to", last.addDays(1)}})
                        .toInt());
    // Cash receipts are the only type allowed; any other would add a row to the result.
    EXPECT_EQ(rowsOf("SELECT DISTINCT TYPE_DOCUM FROM STD_BMP1"), "ПК");
}

} // namespace

// TEST_P only defines the test bodies; they need this instantiation of the fixture to run.
MAREL_DB_ENGINES(EntryBalanceTest);
