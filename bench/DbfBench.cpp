// bench_dbf: our DBF codec beside shapelib's DBF API, and the discount
// exchange through it.
//
// 100,000 discount rows (--rows=N for another count) of the 18 fields of
// the discount file (Russian supplier and group texts, codes, the volume
// kind as a date text, thresholds and rates, three flags, the flags number)
// are kept in memory. Timed, best of five, files in a temporary folder:
//
//   ours write     DbfWriter, the texts encoded from QString to Windows-1251
//   shapelib write DBFCreateEx/DBFWrite*Attribute with the same fields, the
//                  texts handed over already encoded
//   ours read      DbfReader, every field of every row: texts decoded to
//                  QString, numbers, flags
//   shapelib read  DBFRead*Attribute of every field, texts copied out
//   export         ExportDiscountsToDbf of the same rows from an SQLite
//                  company database (the select included)
//   import         ReadDiscountDbf and ImportDiscounts replacing them all,
//                  one transaction
//
// The aim: our codec within 1.5x of shapelib, writing and reading.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "platform/base/TimeZone.h"
#include "platform/db/Db.h"
#include "platform/base/ByteEncoder.h"
#include "platform/office/DbfTable.h"
#include "tvrx_cs/counterparties/model/DiscountExchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <shapefil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using mrl::office::DbfReader;
using mrl::office::DbfWriter;

namespace {

constexpr int DefaultRows = 100000;
constexpr int Runs = 5;
constexpr double Aim = 1.5;

double bestOf(const std::function<void()> &run, int runs = Runs)
{
    return bench::BestSeconds(run, runs) * 1000.0;
}

std::vector<tvrx::TDiscountRow> benchRows(int count)
{
    const char *suppliers[] = {"ТЕХНОСНАБ", "АГРОТОРГ", "ХИМБЫТ", "КАНЦМИР", ""};
    const char *groups[] = {"Бытовая техника", "Продукты питания", "Напитки", "Бытовая химия", ""};
    std::vector<tvrx::TDiscountRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        tvrx::TDiscountRow r;
        r.saler = i % 3 == 0 ? QString() : QStringLiteral("ПОК%1").arg(i % 997);
        if (i >= count * 4 / 5) {
            r.artic = QStringLiteral("D%1").arg(i, 6, 10, QLatin1Char('0'));
        } else {
            r.pair.postav = QString::fromUtf8(suppliers[i % 5]);
            r.pair.groups[0] = QString::fromUtf8(groups[(i / 5) % 5]);
            if (i % 2)
                r.pair.groups[1] = QStringLiteral("Подгруппа %1").arg(i % 50);
        }
        r.srok = tvrx::VolumeKindToSrok(i % 4);
        r.summa = double(i) * 10.0 + 0.25;
        r.skidka = -double(i % 40) / 2.0;
        r.uchAll = i % 2;
        r.uchPost = i % 3 == 0;
        r.rubVal = (i % 3) * 2 + (i % 2 ? 8 : 0);
        rows.push_back(r);
    }
    return rows;
}

void writeOurs(const QString &path, const std::vector<tvrx::TDiscountRow> &rows)
{
    DbfWriter out(path, tvrx::DiscountDbfFields());
    for (const tvrx::TDiscountRow &r : rows) {
        out.setText(0, r.pair.postav);
        for (int g = 0; g < 6; ++g)
            out.setText(1 + g, r.pair.groups[g]);
        out.setText(7, r.artic);
        out.setText(8, r.partia);
        out.setText(9, r.srok.date().toString(QStringLiteral("dd.MM.yyyy")));
        out.setNumber(11, r.summa);
        out.setNumber(12, r.skidka);
        out.setText(13, r.saler);
        out.setLogical(14, r.uchGroup);
        out.setLogical(15, r.uchPost);
        out.setLogical(16, r.uchAll);
        out.setInteger(17, r.rubVal);
        out.appendRow();
    }
    out.close();
}

double readOurs(const QString &path)
{
    DbfReader in(path);
    double sum = 0;
    qsizetype chars = 0;
    while (in.next()) {
        for (int f : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13})
            chars += in.text(f).size();
        sum += in.number(11).value_or(0) + in.number(12).value_or(0) + double(in.integer(17).value_or(0));
        sum += in.isBlank(10) ? 0 : 1;
        sum += in.logical(14).value_or(false) + in.logical(15).value_or(false) + in.logical(16).value_or(false);
    }
    return sum + double(chars);
}

// The rows as shapelib is handed them: texts already in Windows-1251.
struct ShapeRow {
    std::string texts[11]; // POSTAV, NGROUP..NGROUP6, ARTIC, PARTIA, SROK, SALER
    double summa, skidka;
    int rubVal;
    bool uchGroup, uchPost, uchAll;
};

std::vector<ShapeRow> shapeRows(const std::vector<tvrx::TDiscountRow> &rows)
{
    const auto &enc = mrl::codepage::ByteEncoder::cp1251();
    std::vector<ShapeRow> out;
    out.reserve(rows.size());
    for (const tvrx::TDiscountRow &r : rows) {
        ShapeRow s;
        const QString texts[11] = {r.pair.postav, r.pair.groups[0], r.pair.groups[1], r.pair.groups[2], r.pair.groups[3],
                                   r.pair.groups[4], r.pair.groups[5], r.artic, r.partia,
                                   r.srok.date().toString(QStringLiteral("dd.MM.yyyy")), r.saler};
        for (int i = 0; i < 11; ++i)
            s.texts[i] = enc.encode(texts[i]).toStdString();
        s.summa = r.summa;
        s.skidka = r.skidka;
        s.rubVal = r.rubVal;
        s.uchGroup = r.uchGroup;
        s.uchPost = r.uchPost;
        s.uchAll = r.uchAll;
        out.push_back(std::move(s));
    }
    return out;
}

void writeShapelib(const QString &path, const std::vector<ShapeRow> &rows)
{
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/201");
    if (!h) {
        std::fprintf(stderr, "shapelib cannot create %s\n", qPrintable(path));
        std::exit(1);
    }
    for (const mrl::office::DbfField &f : tvrx::DiscountDbfFields()) {
        const QByteArray name = f.name.toLatin1();
        if (DBFAddNativeFieldType(h, name.constData(), char(f.type), f.length, f.decimals) < 0) {
            std::fprintf(stderr, "shapelib refuses the field %s\n", name.constData());
            std::exit(1);
        }
    }
    const int textFields[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13};
    int n = 0;
    for (const ShapeRow &r : rows) {
        for (int i = 0; i < 11; ++i)
            DBFWriteStringAttribute(h, n, textFields[i], r.texts[i].c_str());
        DBFWriteNULLAttribute(h, n, 10);
        DBFWriteDoubleAttribute(h, n, 11, r.summa);
        DBFWriteDoubleAttribute(h, n, 12, r.skidka);
        DBFWriteLogicalAttribute(h, n, 14, r.uchGroup ? 'T' : 'F');
        DBFWriteLogicalAttribute(h, n, 15, r.uchPost ? 'T' : 'F');
        DBFWriteLogicalAttribute(h, n, 16, r.uchAll ? 'T' : 'F');
        DBFWriteIntegerAttribute(h, n, 17, r.rubVal);
        ++n;
    }
    DBFClose(h);
}

double readShapelib(const QString &path)
{
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!h) {
        std::fprintf(stderr, "shapelib cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    double sum = 0;
    size_t chars = 0;
    std::string text;
    const int count = DBFGetRecordCount(h);
    for (int n = 0; n < count; ++n) {
        for (int f : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13}) {
            text = DBFReadStringAttribute(h, n, f);
            chars += text.size();
        }
        sum += DBFReadDoubleAttribute(h, n, 11) + DBFReadDoubleAttribute(h, n, 12) + DBFReadIntegerAttribute(h, n, 17);
        sum += DBFIsAttributeNULL(h, n, 10) ? 0 : 1;
        for (int f : {14, 15, 16}) {
            const char *l = DBFReadLogicalAttribute(h, n, f);
            sum += l && (*l == 'T');
        }
    }
    DBFClose(h);
    return sum + double(chars);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    mrl::FixTimeZoneLookup();
    const int count = bench::RowsArgument(argc, argv, DefaultRows);
    QTemporaryDir dir;
    const std::vector<tvrx::TDiscountRow> rows = benchRows(count);
    const std::vector<ShapeRow> shape = shapeRows(rows);
    const QString ours = dir.filePath(QStringLiteral("ours.dbf"));
    const QString theirs = dir.filePath(QStringLiteral("shapelib.dbf"));

    const double oursWrite = bestOf([&] { writeOurs(ours, rows); });
    const double shapeWrite = bestOf([&] { writeShapelib(theirs, shape); });
    double checkOurs = 0, checkShape = 0;
    const double oursRead = bestOf([&] { checkOurs = readOurs(ours); });
    const double shapeRead = bestOf([&] { checkShape = readShapelib(theirs); });
    // Both read what both wrote: the same sums from either file.
    const double crossOurs = readOurs(theirs);
    const double crossShape = readShapelib(ours);

    std::printf("rows %d, file %lld bytes (shapelib's %lld)\n", count, (long long)QFileInfo(ours).size(),
                (long long)QFileInfo(theirs).size());
    std::printf("write: ours %.1f ms, shapelib %.1f ms, ratio %.2f (aim %.1f)\n", oursWrite, shapeWrite,
                oursWrite / shapeWrite, Aim);
    std::printf("read:  ours %.1f ms, shapelib %.1f ms, ratio %.2f (aim %.1f)\n", oursRead, shapeRead,
                oursRead / shapeRead, Aim);
    std::printf("check sums: ours/ours %.0f, ours/shapelib's %.0f, shapelib/shapelib's %.0f, shapelib/ours %.0f\n",
                checkOurs, crossOurs, checkShape, crossShape);

    // The whole exchange on an SQLite company database.
    mrl::db::Database db = bench::CreateCompanyFile(dir);
    const QString all = dir.filePath(QStringLiteral("all.dbf"));
    {
        // Rows of the file made unique per system and pair by their threshold.
        writeOurs(all, rows);
        const tvrx::TDiscountFile file = tvrx::ReadDiscountDbf(all);
        tvrx::TDiscountFile full = file;
        full.allSystems = true;
        tvrx::ImportDiscounts(db, full, QString(), true);
    }
    const double exportMs = bestOf([&] { tvrx::ExportDiscountsToDbf(db, all, nullptr); }, 3);
    const double importMs = bestOf(
        [&] {
            const tvrx::TDiscountFile file = tvrx::ReadDiscountDbf(all);
            tvrx::ImportDiscounts(db, file, QString(), true);
        },
        3);
    std::printf("exchange on SQLite: export %.1f ms, import (read + replace) %.1f ms\n", exportMs, importMs);
    return 0;
}
