/*
 * Writes figures with direct SQL onto rows that earlier demo steps have left: two archive versions
 * of a bill, points on the lines of an invoice and a sum on a lot. Rows are found by query, lowest
 * number or first in order, and a part whose row is not found is skipped without an error. The
 * three parts do not depend on one another.
 */
#include "server/documents/DemoRegisterFigures.h"

#include "platform/db/Db.h"

namespace srv {

namespace {

// The SQL runs as given, with no bound parameters. No row gives an invalid QVariant and MIN over
// no rows gives a NULL one; isNull() is true for both, so callers need one test.
QVariant firstValue(mrl::db::Database &db, const QString &sql)
{
    mrl::db::Query q(db, sql);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

// An old version of Bill with Sum under Id in the archive.
void archiveBillVersion(mrl::db::Database &db, int id, int bill, double sum, const QVariant &deletedBy)
{
    // One list fills both places of %1, the INSERT columns and the SELECT columns, so the two
    // cannot fall out of step. The three columns left out of it take bound values.
    const QString columns = QStringLiteral(
        "N_PLAT_POR, DOPN_SCHET, DATE_P_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL, MY_ORGANIZ, ID_SCLAD, STND_UCHET, NOT_NAL,"
        " VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, FAMILY, CREATEDATE");
    db.exec(QStringLiteral("INSERT INTO SCL_ARCN (UNICUM_NUM, SUM_POR, WHO_OTMET, %1)"
                           " SELECT :id, :sum, :who, %1 FROM SCL_NAKL WHERE UNICUM_NUM = :bill")
                .arg(columns),
            {{"id", id}, {"sum", sum}, {"who", deletedBy}, {"bill", bill}});
}

} // namespace

void FillDemoRegisterFigures(mrl::db::Database &db)
{
    // Versions of one bill share its author and its creation time.
    const QVariant bill = firstValue(db, QStringLiteral("SELECT MIN(UNICUM_NUM) FROM SCL_NAKL WHERE TYPE_DOC = 'С'"
                                                        " AND SUM_POR > 0 AND FAMILY IS NOT NULL AND CREATEDATE IS NOT NULL"
                                                        " AND UNICUM_NUM NOT IN (SELECT UNICUM_NUM FROM SCL_ARCN)"));
    if (!bill.isNull()) {
        const int id = bill.toInt();
        const double sum = firstValue(db, QStringLiteral("SELECT SUM_POR FROM SCL_NAKL WHERE UNICUM_NUM = %1").arg(id))
                               .toDouble();
        // The deleted version keeps a number no document has.
        const int spare = firstValue(db, QStringLiteral("SELECT MAX(u) + 1 FROM (SELECT MAX(UNICUM_NUM) u FROM SCL_NAKL"
                                                        " UNION ALL SELECT MAX(UNICUM_NUM) FROM SCL_ARCN) t"))
                              .toInt();
        // The first version reuses the bill's own number, so the spare number worked out before it
        // is still free for the second. A bill of 1000 gets versions of 1500 and 1900; the NULL in
        // WHO_OTMET marks the first as not deleted.
        archiveBillVersion(db, id, id, sum + 500, QVariant());
        archiveBillVersion(db, spare, id, sum + 900, QStringLiteral("Менеджер 1"));
    }
    const QVariant invoice = firstValue(db, QStringLiteral("SELECT MIN(UNICUM_NUM) FROM SCL_NAKL WHERE TYPE_DOC = 'Р'"));
    if (!invoice.isNull()) {
        // A sale with payment to follow.
        db.exec(QStringLiteral("UPDATE SCL_ADDN SET NLG_REG = 108 WHERE UNICUM_NUM = :id"), {{"id", invoice}});
        // BALL1 grows with the quantity, the other points are flat: a line of 4 gets BALL1 = 6 and
        // BALL2 = 2.
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET BALL1 = 1.5 * KOLC_PREDM, BALL2 = 2, BALL3 = 0.25, BALL4 = 4,"
                               " BALL5 = 10, KOLTREB_PR = KOLC_PREDM WHERE UNICUM_NUM = :id"),
                {{"id", invoice}});
    }
    // A sold line's own lot carries the tax accounting sum.
    mrl::db::Query lot(db, QStringLiteral("SELECT s.ARTICUL, s.ID_SCLAD, s.PARTIA FROM SCL_SROK s JOIN SCL_MOVE m"
                                          " ON m.NAME_PREDM = s.ARTICUL AND m.ID_SCLAD = s.ID_SCLAD"
                                          " AND m.PARTIA = s.PARTIA AND m.TYPDOCM_PR = 'Р'"
                                          " AND (m.SROK = s.SROK OR (m.SROK IS NULL AND s.SROK IS NULL))"
                                          " ORDER BY s.ARTICUL, s.ID_SCLAD, s.PARTIA"));
    // Several sale lines of one lot repeat it in the join, which does no harm as the first row
    // alone is read.
    lot.exec();
    if (lot.next())
        db.exec(QStringLiteral("UPDATE SCL_SROK SET N9 = 125.5 WHERE ARTICUL = :a AND ID_SCLAD = :w AND PARTIA = :p"),
                {{"a", lot.value(0)}, {"w", lot.value(1)}, {"p", lot.value(2)}});
}

} // namespace srv
