/*
 * Reads an article's bar codes into a fixed array indexed by packaging level, and writes the
 * quantity of a cash code. Loading turns database NULLs into empty texts, while the update goes by
 * cash code alone, not by article.
 */
#include "tvrx_cs/goodscard/model/CardBarcodes.h"

#include "platform/db/Query.h"

#include <QDate>

namespace tvrx::card {

TCardBarcodes LoadCardBarcodes(mrl::db::Database db, const QString &article)
{
    TCardBarcodes rows;
    mrl::db::Query q(db);
    // The old server's empty date stood for no expiry as well as NULL.
    q.exec(QStringLiteral("SELECT BARCODE, CODE, KOLC, BAR_KIND FROM SCL_CODE WHERE ARTIC = :a"
                          " AND (PARTIA IS NULL OR PARTIA = '') AND (SROK IS NULL OR SROK = :empty) ORDER BY ID"),
           {{"a", article}, {"empty", QDate(1753, 1, 1)}});
    // Rows come in ID order and overwrite their cell, so of several rows of one kind the one with
    // the highest ID is shown.
    while (q.next()) {
        // A NULL kind counts as 0, the unit.
        const int kind = q.isNull(3) ? 0 : q.value(3).toInt();
        // The kind is the array index below, so other values must be skipped here.
        if (kind < 0 || kind > 3)
            continue;
        TCardBarcodeRow &row = rows[std::size_t(kind)];
        row.barcode = q.value(0).toString();
        row.code = q.isNull(1) ? QString() : q.value(1).toString();
        row.kolc = q.isNull(2) ? QString() : QString::number(q.value(2).toDouble());
    }
    return rows;
}

void SetBarcodeQuantity(mrl::db::Database db, const QString &cashCode, double kolc)
{
    bool ok = false;
    // An empty or non-numeric code fails the conversion and no row is touched; " 0012 " becomes
    // 12.
    const int code = cashCode.trimmed().toInt(&ok);
    if (!ok)
        return;
    db.exec(QStringLiteral("UPDATE SCL_CODE SET KOLC = :k WHERE CODE = :c"), {{"k", kolc}, {"c", code}});
}

} // namespace tvrx::card
