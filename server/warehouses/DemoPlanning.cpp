/*
 * Seeds a planning warehouse with goods cards and two monthly bills derived from sales already
 * stored for the main warehouse. Each step feeds the next: the new warehouse's id goes into the
 * cards, the cards supply the line prices, and the lines supply the bill totals. A bill is spread
 * over SCL_NAKL, SCL_ADDN and SCL_MOVE, tied together by one UNICUM_NUM.
 */
#include "server/warehouses/DemoPlanning.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

namespace srv {

// The main warehouse's movements and cards must be stored before this runs, since both the choice
// of goods and their prices are read from them. Only the year and month of today matter.
int FillDemoPlanning(mrl::db::Database &db, int mainWarehouse, const QDate &today)
{
    // The generated ID_SCLAD comes back from the insert and keys every card, bill and line written
    // below.
    const int w = InsertDemoRow(db, QStringLiteral("SCLAD_R"),
                                {{QStringLiteral("NAME_SCLAD"), QString::fromUtf8(DemoPlanningWarehouse)},
                                 {QStringLiteral("N_2"), 1100.0},
                                 {QStringLiteral("N_5"), 0.0},
                                 {QStringLiteral("N_8"), -6.0}},
                                QStringLiteral("ID_SCLAD"))
                      .toInt();
    // The goods planned: the three the main warehouse sold most of, on cards without stock.
    QStringList codes;
    {
        // NAME_PREDM holds the article code here: it is matched against COD_ARTIC further down. As
        // the second sort key it also settles ties, so equal quantities give the same choice on
        // every run.
        mrl::db::Query q(db, QStringLiteral("SELECT NAME_PREDM FROM SCL_MOVE WHERE ID_SCLAD = :w AND TYPDOCM_PR = :k"
                                            " GROUP BY NAME_PREDM ORDER BY SUM(KOLC_PREDM) DESC, NAME_PREDM"));
        // Only movements of type "Р" count as sales; the plan lines written below carry "С" and so
        // stay out of this ranking.
        q.bindAll({{QStringLiteral("w"), mainWarehouse}, {QStringLiteral("k"), QStringLiteral("Р")}});
        q.exec();
        // With fewer than three goods sold the list is simply shorter, and the loops below follow
        // its size.
        while (q.next() && codes.size() < 3)
            codes << q.value(0).toString();
    }
    // Each card is copied inside the database from the main warehouse's row, with the three stock
    // quantities set to zero. The lines below read their price from this copy, so the cards have
    // to come before the bills.
    for (const QString &code : codes)
        db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NGROUP_TV2,"
                               " CENA_ARTIC, CENA_BZNAL, UCHET_CENA, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, TIP_TOVR)"
                               " SELECT COD_ARTIC, :p, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NGROUP_TV2, CENA_ARTIC, CENA_BZNAL,"
                               " UCHET_CENA, 0, 0, 0, TIP_TOVR FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w"),
                {{QStringLiteral("p"), w}, {QStringLiteral("c"), code}, {QStringLiteral("w"), mainWarehouse}});
    // One plan a month, this month's and the last one's, each on its first day.
    const QString own = DemoOwnFirm(), ownName = DemoPartnerName(db, own);
    // Bill numbers continue from the highest one in use; COALESCE makes the first number 1 when
    // the table is empty.
    int id = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt();
    // Last month (1) comes before this month (0), so the older plan gets the lower UNICUM_NUM.
    for (int month = 1; month >= 0; --month) {
        // Months are counted back from the first day of the current one, which also carries over
        // the year: any day in January gives 1 December of the previous year, then 1 January, both
        // at 9:00.
        const QDateTime at(QDate(today.year(), today.month(), 1).addMonths(-month), QTime(9, 0));
        ++id;
        // SUM_POR starts at 0 and is replaced once the lines are in.
        InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                      {{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("N_PLAT_POR"), 9400 + month},
                       {QStringLiteral("DATE_P_POR"), at}, {QStringLiteral("TYPE_DOC"), QStringLiteral("С")},
                       {QStringLiteral("BRIEFORG"), own}, {QStringLiteral("ORGANIZNKL"), ownName},
                       {QStringLiteral("MY_ORGANIZ"), ownName}, {QStringLiteral("ID_SCLAD"), w},
                       {QStringLiteral("STND_UCHET"), false}, {QStringLiteral("VALUTROUBL"), true},
                       {QStringLiteral("SUM_POR"), 0}, {QStringLiteral("OPLATA_SCH"), false},
                       {QStringLiteral("CHAST_OPLT"), false}, {QStringLiteral("VOZVRAT_PR"), false},
                       {QStringLiteral("OTMETKA"), false}});
        // A plan is the firm's own: it ships to itself.
        DemoRow addn{{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("ID_SCLAD"), w}};
        addn << DemoDocumentRequisites(db, own, own);
        InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
        for (int i = 0; i < int(codes.size()); ++i) {
            // Quantities differ by line and by month: last month's plan gets 15, 25 and 35, this
            // month's 10, 20 and 30.
            const double qty = 10 * (i + 1) + 5 * month;
            const double price = db.scalar(QStringLiteral("SELECT CENA_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w"),
                                           {{QStringLiteral("c"), codes[i]}, {QStringLiteral("w"), w}})
                                     .toDouble();
            // UNICUM_NUM, the date and the number 9400 + month repeat the header's values, so a
            // change to one of them must be made in both inserts. Lines are numbered from 1.
            InsertDemoRow(db, QStringLiteral("SCL_MOVE"),
                          {{QStringLiteral("UNICUM_NUM"), id}, {QStringLiteral("NUM_PREDMT"), i + 1},
                           {QStringLiteral("NAME_PREDM"), codes[i]}, {QStringLiteral("ID_SCLAD"), w},
                           {QStringLiteral("TYPDOCM_PR"), QStringLiteral("С")}, {QStringLiteral("DATE_PREDM"), at},
                           {QStringLiteral("ORG_PREDM"), own}, {QStringLiteral("KOLC_PREDM"), qty},
                           {QStringLiteral("CENA_PREDM"), price}, {QStringLiteral("SUM_PREDM"), qty * price},
                           {QStringLiteral("NUMDOCM_PR"), 9400 + month}, {QStringLiteral("STND_UCHET"), false},
                           {QStringLiteral("VALUTROUBL"), true}, {QStringLiteral("KOLC_OPL"), 0},
                           {QStringLiteral("SUM_OPL"), 0}, {QStringLiteral("OPLATA_SCH"), false},
                           {QStringLiteral("VOZVRAT_PR"), false}, {QStringLiteral("OTMETKA"), false}});
        }
        // The total is summed from the stored lines, so header and lines agree; this must stay
        // after the line loop.
        db.exec(QStringLiteral("UPDATE SCL_NAKL SET SUM_POR = (SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE UNICUM_NUM = :id)"
                               " WHERE UNICUM_NUM = :id"),
                {{QStringLiteral("id"), id}});
    }
    return w;
}

} // namespace srv
