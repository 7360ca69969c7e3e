/*
 * Writes and reads the DBF tables shared with the register program, and builds a demo folder out
 * of them. Each writer gives its column list to DbfWriter, and the row writers then fill columns
 * by position, so the list and the numbers in the set calls must change together. ReadPosJournal
 * finds its columns by name instead and takes back only what TPosJournalRow holds.
 * WriteDemoPosFolder runs the three writers over goods from the database. Every function that
 * takes a folder normalises it, so a trailing slash may be left out.
 */
#include "tvrx_cs/exchange/model/PosTables.h"

#include "tvrx_cs/exchange/model/PosExchange.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"

#include <QDir>

#include <cmath>

namespace tvrx {

using mrl::office::DbfField;
using mrl::office::DbfReader;
using mrl::office::DbfType;
using mrl::office::DbfWriter;

namespace {

DbfField posInteger(const char *name)
{
    return {QString::fromLatin1(name), DbfType::Integer, 4, 0};
}

DbfField posNumber(const char *name, int length, int decimals)
{
    return {QString::fromLatin1(name), DbfType::Numeric, length, decimals};
}

DbfField posText(const char *name, int length)
{
    return {QString::fromLatin1(name), DbfType::Character, length, 0};
}

} // namespace

void WritePosRegisterList(const QString &folder, const QList<QPair<QString, QString>> &registers)
{
    // Positions below count from this list: 2 is cashreg, 5 folder, 6 session and 7 receipt. The
    // other columns get no value, and each register starts at session 1 with receipt 0.
    DbfWriter out(NormalizeFolder(folder) + QStringLiteral("ortnposl.dbf"),
                  {posText("firma", 20), posText("whouse", 20), posText("cashreg", 20), posText("name", 20),
                   posText("password", 20), posText("folder", 254), posNumber("session", 10, 0),
                   posNumber("receipt", 10, 0)});
    for (const auto &[name, registerFolder] : registers) {
        out.setText(2, name);
        out.setText(5, registerFolder);
        out.setInteger(6, 1);
        out.setInteger(7, 0);
        out.appendRow();
    }
    out.close();
}

void WritePosTemplates(const QString &folder)
{
    const QString f = NormalizeFolder(folder);
    // Closing the writer with no row appended leaves a table that has its columns and nothing
    // else.
    DbfWriter(f + QStringLiteral("mplu.dat"),
              {posNumber("code", 13, 0), posText("article", 20), posText("name", 100), posText("text", 40),
               posNumber("price", 11, 2), posInteger("dept"), posNumber("group", 12, 0), posInteger("taxgroup"),
               posNumber("amount", 9, 3), posText("barcode", 14), posInteger("level"), posNumber("parent", 13, 0),
               posInteger("return"), posText("property", 100)})
        .close();
    DbfWriter(f + QStringLiteral("ready.dat"),
              {posInteger("overwrite"), posInteger("nr"), posInteger("ar"), posInteger("freesale"),
               posInteger("freereturn"), posInteger("adjpos"), posInteger("adjrcpt"), posInteger("chuser"),
               posInteger("chadj")})
        .close();
}

void WritePosJournal(const QString &folder, const QList<TPosJournalRow> &rows)
{
    DbfWriter out(NormalizeFolder(folder) + QStringLiteral("jrn.dbf"),
                  {posNumber("session", 12, 0), posNumber("receipt", 12, 0), posInteger("optype"),
                   posNumber("code", 12, 0), posNumber("amount", 11, 3), posNumber("price", 11, 2),
                   posNumber("sum", 11, 2), posNumber("change", 11, 2), posNumber("propid", 12, 0)});
    for (const TPosJournalRow &r : rows) {
        out.setInteger(0, r.session);
        out.setInteger(1, r.receipt);
        out.setInteger(2, r.optype);
        out.setInteger(3, r.code);
        out.setNumber(4, r.amount);
        out.setNumber(5, r.price);
        // Rounded to the two decimals of the column: 1.25 of a good at 10.25 makes 12.8125, stored
        // as 12.81.
        out.setNumber(6, std::round(r.amount * r.price * 100) / 100);
        out.setNumber(7, 0);
        out.setInteger(8, 0);
        out.appendRow();
    }
    out.close();
}

QList<TPosJournalRow> ReadPosJournal(const QString &folder)
{
    DbfReader in(NormalizeFolder(folder) + QStringLiteral("jrn.dbf"));
    const int session = in.requireField(u"session"), receipt = in.requireField(u"receipt"),
              optype = in.requireField(u"optype"), code = in.requireField(u"code"), amount = in.requireField(u"amount"),
              price = in.requireField(u"price");
    QList<TPosJournalRow> rows;
    // An empty field reads as 0, so a row with gaps is returned like the others instead of ending
    // the read.
    while (in.next())
        rows << TPosJournalRow{in.integer(session).value_or(0), in.integer(receipt).value_or(0),
                               int(in.integer(optype).value_or(0)), in.integer(code).value_or(0),
                               in.number(amount).value_or(0), in.number(price).value_or(0)};
    return rows;
}

QString WriteDemoPosFolder(mrl::db::Database db, const QString &clientFolder, int warehouse)
{
    const QString folder = NormalizeFolder(clientFolder) + QStringLiteral("ortan/");
    for (const char *sub : {"kassa1", "kassa2"})
        if (!QDir().mkpath(folder + QLatin1String(sub)))
            throw mrl::Error(QStringLiteral("Не удалось создать каталог %1").arg(folder + QLatin1String(sub)));
    WritePosRegisterList(folder, {{QStringLiteral("Касса 1"), QStringLiteral("kassa1")},
                                  {QStringLiteral("Касса 2"), QStringLiteral("kassa2")}});
    WritePosTemplates(folder);
    mrl::db::Query q(db, QStringLiteral("SELECT C.CODE, A.CENA_ARTIC FROM SCL_CODE C JOIN SCL_ARTC A"
                                        " ON A.COD_ARTIC = C.ARTIC AND A.ID_SCLAD = :w"
                                        " WHERE C.BAR_KIND = 0 AND C.CODE IS NOT NULL AND A.CENA_ARTIC > 0"
                                        " ORDER BY C.CODE"));
    q.bind("w", warehouse);
    q.exec();
    QList<QPair<qint64, double>> goods;
    // Six goods at most; with fewer the journals below just get shorter.
    while (q.next() && goods.size() < 6)
        goods << qMakePair(q.value(0).toLongLong(), q.value(1).toDouble());
    // A morning's receipts on each register: sales, a second price, a return.
    for (int r = 0; r < 2; ++r) {
        QList<TPosJournalRow> rows;
        for (int i = 0; i < goods.size(); ++i) {
            // The second register starts one good further on. With six goods it takes goods 2, 3,
            // 4, 5, 6, 1 on receipts 1, 1, 2, 2, 3, 3 in amounts 1, 2, 3, 1, 2, 3.
            const auto &[code, price] = goods[(i + r) % goods.size()];
            rows << TPosJournalRow{1, 1 + i / 2, 2, code, double(1 + i % 3), price};
        }
        // Without goods the remainder below would divide by zero; the journal is then written with
        // no rows.
        if (!goods.isEmpty()) {
            const auto &[code, price] = goods[r % goods.size()];
            // The good was already sold on receipt 1, so its code now has two prices; receipt 5
            // returns one piece at the first price.
            rows << TPosJournalRow{1, 4, 2, code, 1, price + 1};
            rows << TPosJournalRow{1, 5, 1, code, 1, price};
            rows << TPosJournalRow{1, 5, 3, 0, 0, 0}; // the shift's close: not a sale
        }
        WritePosJournal(folder + QStringLiteral("kassa%1").arg(r + 1), rows);
    }
    // The settings come last, so they name the folder only once its tables are written; an error
    // before this leaves them as they were.
    mrl::IniFile(NormalizeFolder(clientFolder) + QStringLiteral("variraze.ini"))
        .writeString(PosSettingsSection, PosInstallDirKey, folder);
    return folder;
}

} // namespace tvrx
