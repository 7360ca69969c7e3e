/*
 * Turns mark switches into stored-procedure calls and builds, without sending them, the change
 * records that follow an edit or a deletion. Both bulk functions go through SetMarkForQuery, which
 * first reads the keys and then passes them on together; the single-document functions call their
 * procedure directly. The marking half and the change-record half share no state, so the caller
 * has to pair a mark with its DocumentRowChanges. Both record builders start from the row as the
 * register shows it and widen dates or flags wherever the row leaves a value unknown.
 */
#include "tvrx_cs/registers/model/RegisterMarks.h"

#include "client/ChangeRecord.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace tvrx {

using mrl::db::Database;

namespace {

QString headTable(bool archive)
{
    return archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
}

// Accepts a date, a date with time or ISO text; null or unreadable text gives an invalid QDate,
// which TPaymentState takes as no date.
QDate markDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    // Ten characters keep just the day: "2024-03-05T10:00:00" is read as 2024-03-05.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Both bits of a pair: the row does not tell its value.
constexpr quint32 pairBits(int pair)
{
    // Pair 2 gives 3 << 4, that is bits 4 and 5.
    return 3u << (2 * pair);
}

quint32 hiddenPairs(const TRowShown &row)
{
    quint32 flags = 0;
    if (!row.showsAccounted)
        flags |= pairBits(2);
    if (!row.showsCash)
        flags |= pairBits(3);
    if (!row.showsRoubles)
        flags |= pairBits(4);
    return flags;
}

// A row without a date gets the range from 0 to the end of 9999, so the record is not tied to one
// day.
void rowDates(const TRowShown &row, TChangeToSend &c)
{
    if (row.date.isValid()) {
        c.lowDate = c.highDate = ToOleDate(row.date);
    } else {
        c.lowDate = 0;
        c.highDate = ToOleDate(QDate(9999, 12, 31));
    }
}

// These meanings hold for document records; payment records use bits 20 to 23 in their own way,
// see DeletionChanges.
constexpr quint32 kReceiptBit = 1u << 20;
constexpr quint32 kIssueBit = 1u << 21;
constexpr quint32 kBillBit = 1u << 22;

} // namespace

int SetMarkForQuery(Database db, const QString &keySelect, const mrl::db::Params &params, const QString &table, bool value)
{
    QVariantList keys;
    try {
        mrl::db::Query q(db, keySelect);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next())
            keys << q.value(0);
        // An empty selection skips the procedure and the function answers 0.
        if (!keys.isEmpty())
            mrl::db::callProcedure(db, QStringLiteral("I_SET_OTMETKA"), {{"table", table}, {"keys", keys}, {"value", value}});
    } catch (const mrl::Error &e) {
        // Covers a failure of the key query as well as of the procedure, so the caller sees one
        // message with the cause inside.
        throw mrl::Error(QStringLiteral("Ошибка выставления отметки !\n%1").arg(e.message()));
    }
    return int(keys.size());
}

int MarkFilteredDocuments(Database db, const TDocFilterInputs &inputs, int docKind, bool value, bool archive)
{
    const mrl::db::SqlFilter f = BuildDocRegisterFilterSQL(inputs, docKind, 255, SqlCondition::text(QStringLiteral("1=1")), archive);
    QVariantMap params;
    // The alias scl_nakl lets the same filter text work on either header table. whereClause fills
    // params, so they are complete only after this statement.
    const QString select = QStringLiteral("SELECT scl_nakl.UNICUM_NUM FROM %1 scl_nakl").arg(headTable(archive)) + f.joinText() +
                           f.whereClause(db.dialect(), params);
    return SetMarkForQuery(db, select, params, headTable(archive), value);
}

int MarkFilteredPayments(Database db, const QString &keySelect, const mrl::db::Params &params, bool value)
{
    return SetMarkForQuery(db, keySelect, params, QStringLiteral("SCL_PLAT"), value);
}

TPaymentState SetDocumentPaid(Database db, int doc, bool archive, const QDate &date)
{
    mrl::db::callProcedure(db, QStringLiteral("I_OPLATA_ON"),
                           {{"unicum_num", doc}, {"archive", archive}, {"opltdate", date.isValid() ? QVariant(date) : QVariant()}});
    // This state is composed from the arguments, not read back from the procedure.
    return {true, false, date};
}

std::optional<TPaymentState> ClearDocumentPaid(Database db, int doc, bool archive)
{
    // opl, chast and opltdate go in as starting values and are read again below as the procedure's
    // outputs.
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_OPLATA_OFF"),
        {{"unicum_num", doc}, {"opl", false}, {"chast", false}, {"opltdate", QDate::currentDate()}, {"archive", archive}});
    if (r.returnValue != 0)
        return std::nullopt;
    return TPaymentState{r.output(QStringLiteral("opl")).toBool(), r.output(QStringLiteral("chast")).toBool(),
                         markDate(r.output(QStringLiteral("opltdate")))};
}

void SetDocumentReturn(Database db, int doc, bool archive, bool value)
{
    mrl::db::callProcedure(db, QStringLiteral("I_SET_VOZVRAT"), {{"unicum_num", doc}, {"archive", archive}, {"value", value}});
}

void SetDocumentCheck(Database db, int doc, bool archive, bool value)
{
    mrl::db::callProcedure(db, QStringLiteral("I_SET_OTMETKA"), {{"table", headTable(archive)}, {"key", doc}, {"value", value}});
}

QList<int> RowChangeWarehouses(const TRowShown &row)
{
    QList<int> ids;
    if (row.headerWarehouse != 0)
        return {row.headerWarehouse};
    // Also true for a document without lines, which therefore falls back to the login's
    // warehouses.
    const bool linesHaveNone = std::all_of(row.lineWarehouses.cbegin(), row.lineWarehouses.cend(), [](int w) { return w == 0; });
    if (linesHaveNone) {
        for (auto it = row.loginWarehouses.crbegin(); it != row.loginWarehouses.crend() && ids.size() < kChangeRecordIds; ++it)
            ids << *it;
        return ids;
    }
    int previous = 0;
    for (int w : row.lineWarehouses) {
        if (ids.size() >= kChangeRecordIds)
            break;
        // Only neighbours are compared, and a line without a warehouse resets the comparison: 5,
        // 5, 0, 5, 7 gives 5, 5, 7.
        if (w != previous && w != 0)
            ids << w;
        previous = w;
    }
    return ids;
}

QList<TChangeToSend> DocumentRowChanges(const TRowShown &row, TRowChangeWhat what)
{
    TChangeToSend c;
    c.ids = RowChangeWarehouses(row);
    c.flags = row.flagsMask | hiddenPairs(row);
    // The switched mark's pair gets both bits, as for a hidden value; a Check change adds no bits.
    if (what == TRowChangeWhat::Payment)
        c.flags |= pairBits(0);
    else if (what == TRowChangeWhat::Return)
        c.flags |= pairBits(1);
    rowDates(row, c);
    c.kind = row.archive ? kChangeDocumentRegisters : kChangeDocumentReports;
    // The list holds a copy of c, so changing c.kind below leaves the first record as it is.
    QList<TChangeToSend> changes{c};
    if (!row.archive) {
        c.kind = kChangeMovementJournal;
        changes << c;
    }
    return changes;
}

QList<TChangeToSend> DeletionChanges(const TDeletedRecord &r)
{
    QList<TChangeToSend> changes;
    TChangeToSend c;
    c.ids = r.warehouses.mid(0, kChangeRecordIds);
    rowDates(r.row, c);
    if (r.kind == TDeletedKind::Payment) {
        // A bank payment gives 20 + 2 + 1 = 23. The row's flagsMask is not used for payments.
        c.kind = kChangePaymentRegisters;
        // 20 cash receipt, 21 cash payment, 22 bank receipt, 23 bank payment.
        c.flags = (1u << (20 + 2 * (r.bank ? 1 : 0) + (r.receipt ? 0 : 1))) | 1u | 4u;
        c.flags |= 1u << (r.accounted ? 4 : 5);
        c.flags |= 1u << (r.bank ? 6 : 7);
        c.flags |= 1u << (r.roubles ? 8 : 9);
        // A hidden value adds the other bit of its pair: an accounted payment goes from bit 4
        // alone to bits 4 and 5.
        if (!r.row.showsAccounted)
            c.flags |= pairBits(2);
        if (!r.row.showsRoubles)
            c.flags |= pairBits(4);
        return {c};
    }
    c.flags = r.row.flagsMask | hiddenPairs(r.row);
    if (r.transfersDeleted)
        c.flags |= kReceiptBit | kIssueBit;
    const bool live = r.kind == TDeletedKind::Document || r.kind == TDeletedKind::Bill;
    // A deleted live document with an archived copy yields five records: two for goods, then
    // reports, registers and journal. An archived one yields three: two for goods and one for
    // registers.
    if (!r.unaccountedBillShown) {
        for (qint16 sub : {qint16(0), qint16(1)}) {
            TChangeToSend goods = c;
            goods.kind = kChangeGoodsList;
            goods.subKind = sub;
            // Goods records carry no date range, unlike the others built from c.
            goods.lowDate = goods.highDate = 0;
            changes << goods;
        }
    }
    if (live) {
        TChangeToSend docs = c;
        docs.kind = kChangeDocumentReports;
        changes << docs;
    }
    if (!live || r.archivedCopy) {
        TChangeToSend arc = c;
        arc.kind = kChangeDocumentRegisters;
        changes << arc;
    }
    if (live) {
        TChangeToSend journal = c;
        journal.kind = kChangeMovementJournal;
        // The journal record replaces the bill bit with both the receipt and issue bits; the
        // copies already added keep the bill bit.
        if (journal.flags & kBillBit)
            journal.flags = (journal.flags & ~kBillBit) | kReceiptBit | kIssueBit;
        changes << journal;
    }
    return changes;
}

} // namespace tvrx
