/*
 * Builds the SQL text and bound parameters for the document register without running anything:
 * RegisterQuery lists one warehouse's documents, RegisterLinesQuery the lines of one of them,
 * found by its UNICUM_NUM. Both take an archive flag that swaps the table read, so the same flag
 * must go to both for one document. The column names in each result stand in the same order as the
 * select list, so a change to one needs the same change to the other.
 */
#include "stockmini/model/DocumentRegister.h"

namespace stockmini {

const QList<RegisterTab> &RegisterTabs()
{
    // The first tab has an empty kind, which RegisterQuery takes as no filter on TYPE_DOC.
    static const QList<RegisterTab> tabs{{QStringLiteral("Все"), {}},
                                         {QStringLiteral("Акты возврата"), QStringLiteral("Р")},
                                         {QStringLiteral("Акты оказанных услуг"), QStringLiteral("С")},
                                         {QStringLiteral("Акты приема"), QStringLiteral("П")},
                                         {QStringLiteral("Складские работы"), QStringLiteral("Б")}};
    return tabs;
}

GoodsQuery RegisterQuery(int warehouse, const QString &kind, const PeriodFilter &filter, bool archive)
{
    GoodsQuery q;
    // The warehouse condition is always present, so each optional one can simply start with AND.
    QString where = QStringLiteral("N.ID_SCLAD = :s");
    q.params.insert(QStringLiteral("s"), warehouse);
    if (!kind.isEmpty()) {
        where += QStringLiteral(" AND N.TYPE_DOC = :kind");
        q.params.insert(QStringLiteral("kind"), kind);
    }
    // A period lacking either valid date is ignored whole, not applied as a one-sided bound.
    if (filter.hasPeriod() && filter.from.isValid() && filter.to.isValid()) {
        // Whole days: a document of any hour of the last day is in.
        where += QStringLiteral(" AND N.DATE_P_POR >= :from AND N.DATE_P_POR < :after");
        q.params.insert(QStringLiteral("from"), filter.from);
        q.params.insert(QStringLiteral("after"), filter.to.addDays(1));
    }
    if (!filter.organisation.isEmpty()) {
        where += QStringLiteral(" AND N.BRIEFORG = :org");
        q.params.insert(QStringLiteral("org"), filter.organisation);
    }
    q.columns = QStringList{"UNICUM_NUM", "TYPE_DOC",   "N_PLAT_POR", "DOPN_SCHET", "DATE_P_POR", "ORGANIZNKL",
                            "CHERZ_KOGO", "L_CP1_PLAT", "L_CP2_PLAT", "OSNOVANIE",  "TOWN_OTPR",  "STATION_OTPR",
                            "N_ZD_NAKL",  "OTGRDATE",   "KOLICHN",    "PRIMECH_NC", "MY_ORGANIZ", "FAMILY",
                            "ID_SCLAD",   "CREATEDATE", "CORRDATE",   "WHO_CORR",   "SUM_POR",    "BRIEFORG"};
    QStringList select;
    // KOLICHN is summed from the lines, leaving out services and storage: goods of 10 and 5 with a
    // service of 3 give 15. COALESCE keeps lines whose article is missing or has no type, since
    // NULL NOT IN (...) would drop them. The archive gets a typed NULL to hold the column's place.
    for (const QString &c : std::as_const(q.columns))
        if (c == QStringLiteral("KOLICHN"))
            select << (archive ? QStringLiteral("CAST(NULL AS FLOAT) AS KOLICHN")
                               : QStringLiteral("(SELECT SUM(M.KOLC_PREDM) FROM SCL_MOVE M LEFT JOIN SCL_ARTC A"
                                                " ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                                                " WHERE M.UNICUM_NUM = N.UNICUM_NUM"
                                                " AND COALESCE(A.TIP_TOVR, '') NOT IN ('УСЛУГА', 'ХРАНЕНИЕ')) AS KOLICHN"));
        else
            select << QStringLiteral("N.") + c;
    q.sql = QStringLiteral("SELECT %1 FROM %2 N WHERE %3 ORDER BY N.DATE_P_POR, N.UNICUM_NUM")
                .arg(select.join(QStringLiteral(", ")), archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL"),
                     where);
    return q;
}

GoodsQuery RegisterLinesQuery(int unicumNum, bool archive)
{
    GoodsQuery q;
    q.columns = QStringList{"NAME_PREDM", "NAME_ARTIC", "KOLC_PREDM", "PARTIA",    "SROK",
                            "PPRIM",      "S50P",       "CENA_PREDM", "SUM_PREDM", "TIP_TOVR"};
    const QString columns = QStringLiteral("M.NAME_PREDM, A.NAME_ARTIC, M.KOLC_PREDM, M.PARTIA, M.SROK, L.PPRIM, L.S50P,"
                                           " M.CENA_PREDM, M.SUM_PREDM, A.TIP_TOVR");
    // %1 fills both SELECT and GROUP BY, so rows equal in all ten columns come out once. The left
    // joins keep lines without an article or lot record, with NULLs in those columns.
    q.sql = QStringLiteral("SELECT %1 FROM %2 M"
                           " LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                           " LEFT JOIN SCL_SROK L ON L.ARTICUL = M.NAME_PREDM AND L.PARTIA = M.PARTIA"
                           " AND L.SROK = M.SROK AND L.ID_SCLAD = M.ID_SCLAD"
                           " WHERE M.UNICUM_NUM = :u GROUP BY %1 ORDER BY M.NAME_PREDM, M.PARTIA")
                .arg(columns, archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE"));
    q.params = {{"u", unicumNum}};
    return q;
}

} // namespace stockmini
