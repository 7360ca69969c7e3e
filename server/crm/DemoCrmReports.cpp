/*
 * Writes a dated set of documents and payments around one demo contract, reading everything it
 * needs before the first insert. The contract with its lowest stage, a warehouse and two priced
 * articles are looked up first, and the function returns with nothing written when one of them is
 * missing. A local lambda then writes each document as header, requisites, lines and contract
 * link, taking its key from a shared counter. The payments and the dollar prices of the stage's
 * goods follow, all at one exchange rate.
 */
#include "server/crm/DemoCrmReports.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/documents/CrmDocLinks.h"
#include "server/payments/DemoTaxInvoices.h"

#include <QDate>
#include <QDateTime>

namespace srv {

// Rows of an earlier call are not looked for, so each call adds another set. The contract, its
// organisation and stage, and the warehouse's articles have to be in place before it.
void FillDemoCrmReportDocuments(mrl::db::Database &db, const QDate &today)
{
    // The inner joins drop a contract without an organisation or a stage, so no row means there is
    // nothing to attach documents to. A contract linked to two organisations would give two rows,
    // of which only the first is read.
    mrl::db::Query contract(db, QStringLiteral("SELECT D.DG_NUMBER, D.DG_DOPNUMBER, L.DL_PL_N_USER, MIN(S.ST_ID) FROM CRM_DOGOVORS D"
                                               " JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID JOIN CRM_STAGE S ON S.ST_DG_ID = D.DG_ID"
                                               " WHERE D.DG_NUMBER = 102 GROUP BY D.DG_NUMBER, D.DG_DOPNUMBER, L.DL_PL_N_USER"));
    contract.exec();
    if (!contract.next())
        return;
    const CrmDocLink link{contract.value(0).toString(), contract.value(1).toString(), contract.value(3).toString(), {}};
    const QString buyer = contract.value(2).toString();
    const int stage = contract.value(3).toInt();
    const QVariant warehouse = db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R"));
    mrl::db::Query goods(db, QStringLiteral("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w AND CENA_ARTIC > 0 ORDER BY COD_ARTIC ")
                                 + db.dialect().limit(2));
    goods.bind(QStringLiteral("w"), warehouse);
    goods.exec();
    QStringList articles;
    while (goods.next())
        articles << goods.value(0).toString();
    // MIN over an empty SCLAD_R gives null. Two articles are required because the longest document
    // below has two lines and line n takes article n - 1; with one article the second line would
    // read past the list.
    if (warehouse.isNull() || articles.size() < 2)
        return;

    // The CRM_TVR update below repeats this rate as the literal 92.5. Change both together, or the
    // stage's goods and the documents end up at different rates.
    const double usd = 92.5;
    const QString own = DemoOwnFirm();
    const QString buyerName = DemoPartnerName(db, buyer), ownName = DemoPartnerName(db, own);
    // The highest key in use, 0 for an empty table. The lambda holds it by reference and raises it
    // before each document, so the two documents get consecutive keys.
    int unicum = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt();
    // Days counts back from today and also serves as the minutes of the creation time: 9 gives
    // 10:09. It has to stay below 60, since QTime is invalid beyond that.
    const auto document = [&](const char *kind, int days, const QList<std::pair<int, bool>> &lines) {
        const int id = ++unicum;
        const QDate date = today.addDays(-days);
        double total = 0, totalUsd = 0;
        // The header row is written before the lines, so its totals are summed in a pass of their
        // own. Lines of 4 in roubles and 10 in dollars give 4 * 1500 + 10 * 25 * 92.5 = 29125
        // roubles and 250 dollars.
        for (const auto &[quantity, inDollars] : lines) {
            total += quantity * (inDollars ? 25.0 * usd : 1500.0);
            totalUsd += inDollars ? quantity * 25.0 : 0;
        }
        InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                      {{"UNICUM_NUM", id}, {"N_PLAT_POR", id}, {"DATE_P_POR", date}, {"TYPE_DOC", QString::fromUtf8(kind)},
                       {"BRIEFORG", buyer}, {"ORGANIZNKL", buyerName}, {"MY_ORGANIZ", ownName}, {"ID_SCLAD", warehouse},
                       {"SUM_POR", total}, {"COD_VALUT", QStringLiteral("USD")},
                       {"SUM_VALUT", totalUsd}, {"STND_UCHET", false}, {"NOT_NAL", false}, {"VALUTROUBL", false},
                       {"OPLATA_SCH", false}, {"CHAST_OPLT", false}, {"VOZVRAT_PR", false}, {"OTMETKA", false},
                       {"ROW_VERSION", 0}, {"FAMILY", QStringLiteral("Демо")}, {"CREATEDATE", QDateTime(date, QTime(10, days))},
                       {"CORRDATE", QDateTime(date, QTime(10, days))}, {"OTGRDATE", date}, {"SCH_DATE", date}});
        DemoRow addn{{"UNICUM_NUM", id}, {"ID_SCLAD", warehouse}};
        addn << DemoDocumentRequisites(db, buyer, own);
        InsertDemoRow(db, QStringLiteral("SCL_ADDN"), addn);
        int n = 0;
        for (const auto &[quantity, inDollars] : lines) {
            // The same price formula as in the header's totals; the two must stay equal for
            // SUM_POR to match the sum of its lines.
            const double price = inDollars ? 25.0 * usd : 1500.0;
            const double sum = quantity * price;
            // Braced initialisers are evaluated left to right, so NUM_PREDMT has to stay before
            // NAME_PREDM: ++n makes 1 first, then articles.at(0) is read. The accounting sums keep
            // one ratio, 0.8 of the roubles and 20 of every 25 dollars.
            InsertDemoRow(db, QStringLiteral("SCL_MOVE"),
                          {{"UNICUM_NUM", id}, {"NUM_PREDMT", ++n}, {"NAME_PREDM", articles.at(n - 1)}, {"ID_SCLAD", warehouse},
                           {"TYPDOCM_PR", QString::fromUtf8(kind)}, {"DATE_PREDM", date}, {"ORG_PREDM", buyer},
                           {"KOLC_PREDM", double(quantity)}, {"CENA_PREDM", price}, {"SUM_PREDM", sum},
                           {"COD_VALUT", inDollars ? QVariant(QStringLiteral("USD")) : QVariant()},
                           {"SUM_VALUT", inDollars ? quantity * 25.0 : 0.0}, {"VALUT_CENA", inDollars ? 25.0 : 0.0},
                           {"SUM_UCHET", sum * 0.8}, {"SUM_UCVAL", inDollars ? quantity * 20.0 : 0.0},
                           {"NACENKA", inDollars ? -3.0 : 15.0}, {"NALOGMONEY", sum / 6}, {"NALOGVALUT", inDollars ? quantity * 25.0 / 6 : 0.0},
                           {"STND_UCHET", false}, {"NOT_NAL", false}, {"VALUTROUBL", !inDollars}, {"OPLATA_SCH", false},
                           {"VOZVRAT_PR", false}, {"OTMETKA", false}});
        }
        SaveDocCrmLink(db, CrmLinkDocument, id, link, false);
    };
    // Billed, paid (below) and shipped today, after the demo's other
    // documents were numbered: its tax invoice takes the next number of
    // its warehouse, so the numbers still follow the days.
    document("Р", 0, {{4, false}, {10, true}});
    document("С", 9, {{6, false}});
    // Runs after both inserts, so that the new shipment is already in the tables when the numbers
    // are given out.
    FillDemoTaxInvoiceNumbers(db);

    // Payments are numbered apart from the documents, from 1 when SCL_PLAT is empty. This one is
    // 150 dollars, 13875 roubles, with a sixth of it, 25 dollars, as NALOGVALUT.
    const int payment = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_PLT), 0) + 1 FROM SCL_PLAT")).toInt();
    const QDateTime paid(today.addDays(-3), QTime(11, 0));
    InsertDemoRow(db, QStringLiteral("SCL_PLAT"),
                  {{"UNICUM_PLT", payment}, {"N_PLAT_POR", payment}, {"TYPE_POR", true}, {"NOT_NAL", false}, {"DATE_P_POR", paid.date()},
                   {"SUM_POR", 150 * usd}, {"SUMVAL_POR", 150.0}, {"COD_VALUT", QStringLiteral("USD")}, {"VALUTROUBL", false},
                   {"ORG_PREDM", buyer}, {"ID_SCLAD", warehouse}, {"STND_UCHET", false}, {"UCHET_MOVE", false}, {"OTMETKA", false},
                   {"OSNOVANIE", QStringLiteral("Оплата по договору 102")}, {"NALOG_POR", 25 * usd}, {"NALOGVALUT", 25.0},
                   {"FAMILY", QStringLiteral("Демо")}, {"CREATEDATE", paid}, {"CORRDATE", paid}});
    SaveDocCrmLink(db, CrmLinkPayment, payment, link, false);

    // The CRM's own plan of the contract in dollars beside roubles.
    db.exec(QStringLiteral("UPDATE CRM_TVR SET TV_CODVALUT = 'USD', TV_SUM_VAL = TV_SUM_RUB / 92.5 WHERE TV_ST_ID = :s"), {{"s", stage}});
    // Dated the same day as the payment document above, but for 100 dollars, 9250 roubles.
    db.exec(QStringLiteral("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_DATE, OP_DESCR, OP_SUM_RUB, OP_SUM_VALUT, OP_CODVALUT, OP_ISOPL, OP_WHOPAYER)"
                           " VALUES (:s, :d, :t, :r, :v, 'USD', :made, 0)"),
            {{"s", stage}, {"d", today.addDays(-3)}, {"t", QStringLiteral("Оплата в долларах")}, {"r", 100 * usd}, {"v", 100.0},
             {"made", true}});
}

} // namespace srv
