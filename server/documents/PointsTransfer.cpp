/*
 * Carries a warehouse's points balances from one database into another as a single incoming
 * document. Balances are summed from the old movement lines, reduced to the articles the new
 * warehouse has, and written as one header with a line per article, lot and expiry.
 * InsertPointsTransferDoc runs these steps in order and wraps the writing in a transaction. The
 * functions can also be called separately, in which case the caller of WritePointsTransferDoc
 * supplies the transaction.
 */
#include "server/documents/PointsTransfer.h"

#include "server/documents/SaveProcedures.h"

#include "platform/db/Query.h"

#include <QSet>

#include <array>
#include <cmath>
#include <exception>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::Query;

QList<TransferPointsGroup> TransferPointsOf(Database db, int warehouse, const QDate &date)
{
    QString sums, any;
    for (int i = 1; i <= 4; ++i) {
        // Incoming lines add and outgoing ones subtract, while other kinds count as 0: 5 points in
        // and 2 out leave 3. A NULL point is taken as 0 so that it does not turn the negated term
        // into NULL.
        sums += QStringLiteral(", SUM(CASE WHEN TYPDOCM_PR = :in THEN COALESCE(BALL%1, 0)"
                               " WHEN TYPDOCM_PR = :out THEN -COALESCE(BALL%1, 0) ELSE 0 END)")
                    .arg(i);
        // Limits the scan to lines that carry a point in at least one of the four columns. The
        // first term goes without " OR ".
        any += QStringLiteral("%1COALESCE(BALL%2, 0) <> 0").arg(i == 1 ? QString() : QStringLiteral(" OR ")).arg(i);
    }
    // Comparing with the start of the following day includes lines stamped with a time on the
    // chosen date itself.
    Query q(db, QStringLiteral("SELECT NAME_PREDM, PARTIA, SROK") + sums +
                    QStringLiteral(" FROM SCL_MOVE WHERE ID_SCLAD = :w AND DATE_PREDM < :next AND (") + any +
                    QStringLiteral(") GROUP BY NAME_PREDM, PARTIA, SROK ORDER BY NAME_PREDM, PARTIA, SROK"));
    q.bindAll({{"w", warehouse}, {"next", date.addDays(1)}, {"in", KindIncoming}, {"out", KindOutgoing}});
    q.exec();
    QList<TransferPointsGroup> groups;
    while (q.next()) {
        // Lot and expiry are passed on as raw values, so a NULL in the old lines is still NULL
        // when the new line is written.
        TransferPointsGroup g{q.value(0).toString(), q.value(1), q.value(2), {}};
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            g.points[i] = q.value(3 + i).toDouble();
            // Sums of fractions may miss zero slightly, as 0.1 + 0.2 - 0.3 does, so a tiny
            // remainder counts as nothing. The absolute value lets negative balances through, and
            // one non-zero column is enough to keep the group.
            any = any || std::abs(g.points[i]) > 1e-9;
        }
        // Points that cancel make no line.
        if (any)
            groups << g;
    }
    return groups;
}

namespace {

// Read once into a set, so the filter does not query the database for every group. The match is on
// the exact article text.
QSet<QString> transferArticlesOf(Database &db, int warehouse)
{
    Query q(db, QStringLiteral("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w"));
    q.bind(QStringLiteral("w"), warehouse);
    q.exec();
    QSet<QString> articles;
    while (q.next())
        articles.insert(q.value(0).toString());
    return articles;
}

// Column names and placeholders come from the same map keys, so they cannot get out of step. The
// keys become SQL text and must therefore be fixed names.
void insertTransferRow(Database &db, const QString &table, const Params &values)
{
    QStringList names, marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << it.key();
        marks << QLatin1Char(':') + it.key();
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")),
                                                                  marks.join(QStringLiteral(", "))),
            values);
}

} // namespace

// Groups whose article the warehouse does not list are left out without notice; the others keep
// their order.
QList<TransferPointsGroup> PointsTheWarehouseTakes(Database db, int warehouse, const QList<TransferPointsGroup> &all)
{
    const QSet<QString> articles = transferArticlesOf(db, warehouse);
    QList<TransferPointsGroup> groups;
    for (const TransferPointsGroup &g : all)
        if (articles.contains(g.article))
            groups << g;
    return groups;
}

void WritePointsTransferDoc(Database newDb, int newWarehouse, const QDate &date, const QString &family,
                            const QList<TransferPointsGroup> &groups)
{
    // Both the live and the archive header tables are named, because UNICUM_NUM identifies a
    // document in either of them.
    const int doc = TakeIds(newDb, QStringLiteral("SCL_NAKL.UNICUM_NUM"),
                            {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN")}, 1, QStringLiteral("UNICUM_NUM"))
                        .front();
    const QString name = QString::fromUtf8(PointsTransferName);
    Params head{{"UNICUM_NUM", doc},
                {"DATE_P_POR", date},
                {"OSNOVANIE", QString::fromUtf8(PointsTransferGround)},
                {"TYPE_DOC", KindIncoming},
                {"ORGANIZNKL", name},
                {"MY_ORGANIZ", name},
                {"FAMILY", family},
                {"ID_SCLAD", newWarehouse}};
    // This list and the two after it fill the header's remaining columns by type, so the row does
    // not lean on the table's defaults.
    for (const char *text : {"DOPN_SCHET", "NALOG_POR", "L_CP1_PLAT", "L_CP2_PLAT", "CHERZ_KOGO", "NUMSCHETPL",
                             "BUHSCHETPL", "PRIMECH_NC", "CONTR_POR", "COD_VALUT", "NALG2_POR", "VID_DOC", "BRIEFORG"})
        head.insert(QString::fromLatin1(text), QString());
    for (const char *zero : {"N_PLAT_POR", "SUM_POR", "PRCNT_POR", "SUM_VALUT", "PRCN2_POR", "SUM_ROZN",
                             "IS_NALPROD", "NDS_TORGN"})
        head.insert(QString::fromLatin1(zero), 0);
    for (const char *flag : {"STND_UCHET", "OPLATA_SCH", "NOT_NAL", "VALUTROUBL", "VOZVRAT_PR", "CHAST_OPLT", "OTMETKA"})
        head.insert(QString::fromLatin1(flag), false);
    insertTransferRow(newDb, QStringLiteral("SCL_NAKL"), head);

    for (const TransferPointsGroup &g : groups) {
        // Kind, date and warehouse are repeated on the line because balances are summed from
        // SCL_MOVE alone. Written as incoming, these lines count with a plus when TransferPointsOf
        // later reads the new database.
        Params line{{"UNICUM_NUM", doc},    {"NUM_PREDMT", 1},           {"NAME_PREDM", g.article},
                    {"PARTIA", g.lot},      {"SROK", g.expiry},          {"DATE_PREDM", date},
                    {"TYPDOCM_PR", KindIncoming}, {"ID_SCLAD", newWarehouse}};
        // The array counts from 0 and the columns from 1: points[0] goes to BALL1 and points[3] to
        // BALL4.
        for (int i = 0; i < 4; ++i)
            line.insert(QStringLiteral("BALL%1").arg(i + 1), g.points[i]);
        for (const char *text : {"ORG_PREDM", "NUMDCM_DOP", "CONTRACT_N", "COD_VALUT", "VID_DOC"})
            line.insert(QString::fromLatin1(text), QString());
        // Quantities, prices and sums are all zero, so the document moves points without changing
        // stock or money.
        for (const char *zero : {"KOLC_PREDM", "CENA_PREDM", "SUM_PREDM", "SUM_VALUT", "KOLTREB_PR", "VALUT_CENA",
                                 "NACENKA", "NALOGMONEY", "NALOGVALUT", "SUM_UCHET", "SUM_UCVAL", "SUM_ROZN",
                                 "NAL_PR_RUB", "NAL_PR_VAL", "KOLC_OPL", "SUM_OPL", "SUMVAL_OPL", "NUMDOCM_PR", "BALL5"})
            line.insert(QString::fromLatin1(zero), 0.0);
        for (const char *flag : {"STND_UCHET", "NOT_NAL", "VALUTROUBL", "OPLATA_SCH", "VOZVRAT_PR", "OTMETKA"})
            line.insert(QString::fromLatin1(flag), false);
        insertTransferRow(newDb, QStringLiteral("SCL_MOVE"), line);
    }
}

int InsertPointsTransferDoc(Database oldDb, int oldWarehouse, Database newDb, int newWarehouse, const QDate &date,
                            const QString &family)
{
    try {
        // Both reads come before the transaction opens, so the write lock is not held while the
        // old database is being summed.
        const QList<TransferPointsGroup> groups =
            PointsTheWarehouseTakes(newDb, newWarehouse, TransferPointsOf(oldDb, oldWarehouse, date));
        // With nothing to carry over, no id is taken and no empty document is made.
        if (groups.isEmpty())
            return 0;
        // Covers the id, the header and the lines together. The commit comes last, so an error on
        // any line leaves no partial document behind.
        mrl::db::Transaction tx(newDb, mrl::db::TxMode::Write);
        WritePointsTransferDoc(newDb, newWarehouse, date, family, groups);
        tx.commit();
        return int(groups.size());
    } catch (const std::exception &) {
        // A failure in either database ends here as -1, and its text is not passed on. Callers
        // must tell -1 from 0, which means there was nothing to transfer; a positive result is the
        // number of lines written.
        return -1;
    }
}

} // namespace srv
