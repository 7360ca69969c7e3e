/*
 * Picks demo partner and article codes and saves two demonstration bills over the same goods
 * lines. The lines are priced once, then for each bill they are staged through INS_TMP_MOV3 and
 * made into a document by INSERT_NAKL2. The staging number ties the two procedures together, so
 * staging has to come first. Partners and goods must already be in the database.
 */
#include "server/crm/DemoBills.h"

#include "server/DemoRequisites.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <cmath>

namespace srv {

QString DemoBillBuyer(mrl::db::Database db)
{
    // MIN gives a NULL value when no partner is of this kind, hence the null test before the code
    // is used. The smallest code is taken, so the same data gives the same buyer.
    const QVariant customer = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE MY_ORGANIZ = :k"),
                                        {{"k", QStringLiteral("К")}});
    if (!customer.isNull() && !customer.toString().isEmpty())
        return customer.toString();
    // The fallback takes a partner of another kind but leaves out the own firm, which stands on
    // the bill's other side. The result is empty when there is no such partner.
    return db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE N_USER <> :own"), {{"own", DemoOwnFirm()}})
        .toString();
}

// Gives an empty string when the warehouse has no service article.
QString DemoDeliveryArticle(mrl::db::Database db, int warehouse)
{
    return db.scalar(QStringLiteral("SELECT MIN(COD_ARTIC) FROM SCL_ARTC WHERE ID_SCLAD = :s AND TIP_TOVR = :k"),
                     {{"s", warehouse}, {"k", QStringLiteral("УСЛУГА")}})
        .toString();
}

void FillDemoBills(mrl::db::Database db, int mainWarehouse, const QDate &today)
{
    QList<TStagingLine> lines;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, CENA_BZNAL, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s AND"
                                            " TIP_TOVR <> :k AND CENA_BZNAL > 0 AND KON_KOLCH > 10 ORDER BY COD_ARTIC"));
        q.bind("s", mainWarehouse);
        q.bind("k", QStringLiteral("УСЛУГА"));
        q.exec();
        // At most two lines are taken, in the order of their article codes, so the choice is
        // repeatable.
        while (q.next() && lines.size() < 2) {
            // The goods' own VAT rate on top of the net price, two decimals.
            TStagingLine l;
            l.kind = KindBill;
            l.number = int(lines.size()) + 1;
            l.article = q.value(0).toString();
            l.quantity = l.requested = 2;
            // Price times quantity times the rate in percent, rounded and divided by 100, is the
            // tax to two decimals. A net price of 100.50 at 20 percent gives 40.20 tax, a sum of
            // 201.00 + 40.20 = 241.20 and a price of 120.60 with tax.
            l.tax = std::round(q.value(1).toDouble() * 2 * q.value(2).toDouble()) / 100;
            l.sum = std::round(q.value(1).toDouble() * 2 * 100) / 100 + l.tax;
            l.price = l.sum / 2;
            l.warehouse = mainWarehouse;
            l.testFact = l.testFree = true;
            lines << l;
        }
    }
    // Stops before anything is staged, so no bill without lines is attempted.
    if (lines.isEmpty())
        throw mrl::InternalError(QStringLiteral("Нет товаров для демонстрационных счетов"));
    const QString buyer = DemoBillBuyer(db);
    const QString own = DemoOwnFirm();
    double sum = 0;
    for (const TStagingLine &l : lines)
        sum += l.sum;
    for (const bool accounted : {false, true}) {
        // Starts at 0 for each bill. The number a call returns is passed to the next one, so that
        // all the packed pieces of one bill gather under the same number, which then goes to
        // INSERT_NAKL2 as unicum_tmp.
        int staging = 0;
        for (const QStringList &texts : PackStagingCalls(lines))
            staging = mrl::db::callProcedure(db, QStringLiteral("INS_TMP_MOV3"),
                                             {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]},
                                              {"p3", texts[2]}, {"p4", texts[3]}})
                          .output(QStringLiteral("unicum_num"))
                          .toInt();
        mrl::db::Params p{{"unicum_tmp", staging},
                          {"type_doc", KindBill},
                          {"date_p_por", today.addDays(accounted ? -3 : -1)},
                          {"stnd_uchet", accounted},
                          {"n_plat_por", QVariant()},
                          {"sclad", mainWarehouse},
                          {"brieforg", buyer},
                          {"organiznkl", DemoPartnerName(db, buyer)},
                          {"my_organiz", DemoPartnerName(db, own)},
                          {"sum_por", sum},
                          {"not_nal", false},
                          {"valutroubl", true},
                          {"primech_nc", QStringLiteral("0")},
                          {"is_nalprod", QStringLiteral("10")},
                          {"contrldate", today.addDays(7)},
                          {"family", QStringLiteral("Демо")}};
        for (const auto &[name, value] : DemoDocumentRequisites(db, buyer, own))
            p.insert(name, value);
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("INSERT_NAKL2"), p);
        // The procedure reports a refusal through its return value, so a result other than 0 is
        // turned into an exception here; otherwise the demo would go on without the bill.
        if (r.returnValue != 0)
            throw mrl::InternalError(QStringLiteral("Демонстрационный счет не сохранен: код %1").arg(r.returnValue));
    }
}

} // namespace srv
