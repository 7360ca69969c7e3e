// bench_entries_export: the export of the accounting entries beside the
// bare work of the same output.
//
// The entry queue STD_BMP1 is filled with 50,000 entries (--rows=N for
// another count) of the kinds the demo plan makes: sales, VAT and cost
// entries with Russian names, accounts with subaccounts, analytics with a
// prefix, numbers, dates and organisations. Timed on SQLite and (with
// MAREL_TEST_PG_* set) PostgreSQL, best of five rounds of all four, the
// queue refilled and the files removed before each run:
//
//   ours dbf     ExportBuhEntries to "Марел DOS" (bmptrans.dbf): the locked
//                read, the new table, the removal of the entries through
//                MRL_BMP_REMOVE, the rename and the commit
//   bare dbf     a bare SELECT of the same rows and shapelib writing the same
//                records (texts encoded to cp866)
//   ours text    ExportBuhEntries to "1С:WinБухгалтерия" (1sbtrans.txt)
//   bare text    the same bare SELECT, the same lines (the export's own line
//                builder) encoded and written in one plain write
//   removal      what only the export does: MRL_BMP_REMOVE of the entries
//                and its commit (part of both "ours")
//
// The aim: ours within 1.5x of the bare work.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "platform/base/ByteEncoder.h"
#include "platform/base/TimeZone.h"
#include "platform/db/Db.h"
#include "platform/office/DbfTable.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/exchange/model/BuhExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <cstdio>

using namespace tvrx::exchange;

namespace {

constexpr int DefaultEntries = 50000;
constexpr double Aim = 1.5;
constexpr int Rounds = 5;

void fillQueue(mrl::db::Database db, int count)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("DELETE FROM STD_BMP1"));
    mrl::db::Query q(db);
    q.prepareForTransaction(QStringLiteral(
        "INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM, NUM_DOP, DATE_DOCUM, TYPE_DOCUM,"
        " NAME_SCLAD, ARTICUL, KOLICH, SUMMAVAL, COD_VAL, Kontrakt, AN_DEBET1, AN_DEBET5, AN_KREDIT1)"
        " VALUES (:n, :s, :d, :c, :o, :num, :dop, :dt, :t, '1,3', :a, :q, 0, '', :k, :ad1, :ad5, :ak1)"));
    const char *names[3] = {"Реализация товаров покупателю", "НДС с реализации", "Списание себестоимости"};
    const char *debits[3] = {"62-01", "90-3", "90-2"};
    const char *credits[3] = {"90-1", "68-02", "41-01"};
    for (int i = 0; i < count; ++i) {
        const int kind = i % 3;
        q.bindAll({{"n", QString::fromUtf8(names[kind]) + QStringLiteral(" по документу %1").arg(i / 3 + 1)},
                   {"s", 100.0 + (i % 997) * 13.37}, {"d", QString::fromLatin1(debits[kind])},
                   {"c", QString::fromLatin1(credits[kind])}, {"o", QStringLiteral("%1").arg(i % 400 + 1, 5, 10, QLatin1Char('0'))},
                   {"num", i / 3 + 1}, {"dop", i % 7 == 0 ? QStringLiteral("а") : QString()},
                   {"dt", QDate(2026, 1, 1).addDays(i / 3 % 360).startOfDay()}, {"t", QStringLiteral("Р")},
                   {"a", QString::number(1000 + i % 5000)}, {"q", double(i % 17 + 1)},
                   {"k", QStringLiteral("Д-%1").arg(i % 50)}, {"ad1", QStringLiteral("Покупатель#%1").arg(i % 400)},
                   {"ad5", QStringLiteral("1")}, {"ak1", QStringLiteral("Товары#%1").arg(i % 9)}});
        q.exec();
    }
    tx.commit();
}

std::vector<TBuhEntry> bareSelect(mrl::db::Database db) { return ReadBuhEntries(db); }

void shapelibWrite(const QString &path, const std::vector<TBuhEntry> &entries)
{
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/38");
    const QList<mrl::office::DbfField> layout = BuhTableLayout(BuhMarelDos, false);
    for (const mrl::office::DbfField &f : layout)
        DBFAddNativeFieldType(h, f.name.toLatin1().constData(), char(f.type), f.length, f.decimals);
    const auto &enc = mrl::codepage::ByteEncoder::cp866();
    const auto sub = [](const QString &a) {
        const QString s = SubaccountPart(a, true);
        return s.isEmpty() ? s : ZeroPadded(s, 2);
    };
    int n = 0;
    for (const TBuhEntry &e : entries) {
        if (e.sum == 0)
            continue;
        DBFWriteStringAttribute(h, n, 0, enc.encode(ZeroPadded(AccountPart(e.debit), 3)).constData());
        DBFWriteStringAttribute(h, n, 1, enc.encode(sub(e.debit)).constData());
        DBFWriteStringAttribute(h, n, 2, enc.encode(ZeroPadded(AccountPart(e.credit), 3)).constData());
        DBFWriteStringAttribute(h, n, 3, enc.encode(sub(e.credit)).constData());
        DBFWriteDoubleAttribute(h, n, 4, e.sum);
        QByteArray day = e.date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        DBFWriteAttributeDirectly(h, n, 5, day.data());
        DBFWriteStringAttribute(h, n, 6, enc.encode(LeftJustified(e.name, 80)).constData());
        DBFWriteStringAttribute(h, n, 8, enc.encode(LeftJustified(e.org, 8)).constData());
        ++n;
    }
    DBFClose(h);
}

void plainWrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void runEngine(mrl::db::Database db, const char *engine, int count)
{
    QTemporaryDir out;
    std::printf("%s: filling %d entries...\n", engine, count);
    fillQueue(db, count);
    db.exec(QStringLiteral("CREATE TABLE BENCH_BMP AS SELECT * FROM STD_BMP1"));
    const QString refillSql = QStringLiteral(
        "INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM, NUM_DOP, DATE_DOCUM, TYPE_DOCUM,"
        " NAME_SCLAD, ARTICUL, KOLICH, SUMMAVAL, COD_VAL, Kontrakt, AN_DEBET1, AN_DEBET5, AN_KREDIT1)"
        " SELECT NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM, NUM_DOP, DATE_DOCUM, TYPE_DOCUM,"
        " NAME_SCLAD, ARTICUL, KOLICH, SUMMAVAL, COD_VAL, Kontrakt, AN_DEBET1, AN_DEBET5, AN_KREDIT1 FROM BENCH_BMP");
    const auto refill = [&] {
        db.exec(QStringLiteral("DELETE FROM STD_BMP1"));
        db.exec(refillSql);
        for (const QString &name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(out.filePath(name));
    };

    TBuhExportOptions o;
    o.folder = out.path();
    o.filterFrom = QDate(2026, 1, 1);
    o.filterTo = QDate(2026, 12, 31);
    const auto ours = [&](int target) {
        refill();
        o.target = target;
        return bench::BestSeconds([&] {
            const TBuhExportResult r = ExportBuhEntries(db, o);
            if (r.removed != count) {
                std::fprintf(stderr, "exported %d of %d\n", r.removed, count);
                std::exit(1);
            }
        }, 1);
    };
    const auto &cp1251 = mrl::codepage::ByteEncoder::cp1251();
    const auto writeBareText = [&] {
        const std::vector<TBuhEntry> entries = bareSelect(db);
        QByteArray bytes;
        cp1251.append(bytes, BuhTextHeader(Buh1CWin, o.filterFrom, o.filterTo, entries.front().anDebet[4]) + "\r\n");
        for (const TBuhEntry &e : entries)
            for (const QString &line : BuhTextLines(Buh1CWin, e, false))
                cp1251.append(bytes, line + QStringLiteral("\r\n"));
        plainWrite(out.filePath("bare.txt"), bytes);
    };
    // Rounds of all four, each on a queue just refilled, so that a busy
    // moment of the machine weighs on ours and bare alike.
    double oursDbf = 1e30, oursText = 1e30, bareDbf = 1e30, bareText = 1e30;
    for (int round = 0; round < Rounds; ++round) {
        oursDbf = std::min(oursDbf, ours(BuhMarelDos));
        oursText = std::min(oursText, ours(Buh1CWin));
        refill();
        bareDbf = std::min(bareDbf, bench::BestSeconds([&] { shapelibWrite(out.filePath("bare.dbf"), bareSelect(db)); }, 1));
        bareText = std::min(bareText, bench::BestSeconds(writeBareText, 1));
    }
    // What only the export does: the written entries taken off the queue, committed.
    QStringList recNos;
    for (const TBuhEntry &e : bareSelect(db))
        recNos << QString::number(e.recNo);
    const double removal = bench::BestSeconds([&] {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        mrl::db::callProcedure(db, QStringLiteral("MRL_BMP_REMOVE"), {{"RECNOS", recNos.join(QLatin1Char(','))}});
        tx.commit();
    }, 1);
    std::printf("%-11s %-12s %8d entries  ours %8.1f ms  bare %8.1f ms  ratio %.2f%s\n", engine, "bmptrans.dbf",
                count, oursDbf * 1000, bareDbf * 1000, oursDbf / bareDbf, oursDbf / bareDbf <= Aim ? "" : "  (above the aim)");
    std::printf("%-11s %-12s %8d entries  ours %8.1f ms  bare %8.1f ms  ratio %.2f%s\n", engine, "1sbtrans.txt",
                count, oursText * 1000, bareText * 1000, oursText / bareText,
                oursText / bareText <= Aim ? "" : "  (above the aim)");
    std::printf("%-11s %-12s %8d entries  of ours, the removal from the queue and its commit %8.1f ms\n", engine, "",
                count, removal * 1000);
    db.exec(QStringLiteral("DROP TABLE BENCH_BMP"));
}

} // namespace

int main(int argc, char **argv)
{
    mrl::FixTimeZoneLookup();
    QCoreApplication app(argc, argv);
    const int count = bench::RowsArgument(argc, argv, DefaultEntries);
    srv::installProcedures();
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool) { runEngine(db, engine, count); });
    return 0;
}
