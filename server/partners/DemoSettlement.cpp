/*
 * Gives the settlement report its special cases in the demo database. It adds one partner with
 * nothing but an opening debt, changes the cards of the first buyer and the first supplier, and
 * records payments that no goods stand behind. After that a bill and an invoice are saved through
 * SaveDemoDocument and paid through PayDemoDocuments. The partner ДОЛЖНИК, a supplier and suitable
 * goods in the warehouse must exist already, otherwise an InternalError ends the filling.
 */
#include "server/partners/DemoSettlement.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <cmath>

namespace srv {

namespace {

// A payment of money only: nothing of it pays goods.
void insertSettlementPayment(mrl::db::Database &db, int warehouse, const QString &org, const QDate &date, bool received,
                             double sum, const QString &basis)
{
    // The id comes first because the payment number is made from it: id 1234 gives 900 + 34 = 934.
    // Such numbers stay between 900 and 999 and can repeat.
    const int id = TakeNewPaymentId(db);
    InsertDemoRow(db, QStringLiteral("SCL_PLAT"),
                  {{"UNICUM_PLT", id},
                   {"N_PLAT_POR", 900 + id % 100},
                   {"DATE_P_POR", date.startOfDay()},
                   {"TYPE_POR", received},
                   {"NOT_NAL", true},
                   {"ORG_PREDM", org},
                   {"L_NAME_POR", DemoPartnerName(db, org)},
                   {"ID_SCLAD", warehouse},
                   {"SUM_POR", sum},
                   {"NOTOVAROST", sum},
                   {"STND_UCHET", true},
                   {"VALUTROUBL", true},
                   {"OTMETKA", false},
                   {"UCHET_MOVE", true},
                   {"COD_VALUT", QStringLiteral("RUB")},
                   {"OSNOVANIE", basis},
                   {"CREATEDATE", date.startOfDay()},
                   {"FAMILY", QStringLiteral("demo")}});
}

// Takes the lowest code of the type, so which partner is changed depends on the partners filled in
// earlier. Throws when the type has none, as the later steps cannot do without a code.
QString firstPartner(mrl::db::Database &db, const QString &type)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ = :t ORDER BY N_USER"));
    q.bind(QStringLiteral("t"), type);
    q.exec();
    if (!q.next())
        throw mrl::InternalError(QStringLiteral("Нет организации типа %1 для демонстрационных взаиморасчетов").arg(type));
    return q.value(0).toString();
}

} // namespace

void FillDemoSettlement(mrl::db::Database &db, int main, const QDate &today)
{
    // Owes from before the warehouse's books began, nothing since; its bank
    // is the demo debtor's.
    mrl::db::Query bank(db, QStringLiteral("SELECT BANK_USER, TOWNB_USER, COD_B_USER, SCT_B_USER, SCT_2_USER FROM _PARTNER"
                                           " WHERE N_USER = 'ДОЛЖНИК'"));
    // The row stays current while the new card is built below, which reads the five bank fields
    // from it. Account and BIK are taken as a pair to keep the key digit right.
    bank.exec();
    if (!bank.next())
        throw mrl::InternalError(QStringLiteral("Нет демонстрационного должника для взаиморасчетов"));
    InsertDemoRow(db, QStringLiteral("_PARTNER"),
                  {{"N_USER", QStringLiteral("СТАРДОЛГ")},
                   {"NAME_USER", QStringLiteral("ООО «Старый долг»")},
                   {"NAMEP_USER", QStringLiteral("Общество с ограниченной ответственностью «Старый долг»")},
                   {"MY_ORGANIZ", QStringLiteral("К")},
                   {"ADRES_USER", QStringLiteral("115088, г. Москва, ул. Угрешская, д. 4")},
                   {"PST_B_USER", QStringLiteral("7705123460")},
                   {"KPP", QStringLiteral("770501001")},
                   {"OKPO_USER", QStringLiteral("52817347")},
                   {"BANK_USER", bank.value(0)},
                   {"TOWNB_USER", bank.value(1)},
                   {"COD_B_USER", bank.value(2)},
                   {"SCT_B_USER", bank.value(3)},
                   {"SCT_2_USER", bank.value(4)},
                   {"DOLG", 15000.0},
                   {"KREDIT", 20000.0},
                   {"KNTRS_USER", today.addDays(10).startOfDay()}});
    // СТАРДОЛГ is a buyer too and is already in the table when this search runs.
    const QString buyer = firstPartner(db, QStringLiteral("К"));
    const QString supplier = firstPartner(db, QStringLiteral("Т"));
    // DOLGVALUT and VALUTA are set together: ReadPartnerDebt takes the opening debt in a currency
    // just when VALUTA equals the currency asked for. The control date, three days ago, has
    // passed, while those of the two buyers are still ahead.
    db.exec(QStringLiteral("UPDATE _PARTNER SET DOLGVALUT = :d, VALUTA = 'USD', KNTRS_USER = :k, KREDIT = :c WHERE N_USER = :o"),
            {{"d", 250.0}, {"k", today.addDays(-3).startOfDay()}, {"c", 50000.0}, {"o", supplier}});
    db.exec(QStringLiteral("UPDATE _PARTNER SET KNTRS_USER = :k WHERE N_USER = :o"),
            {{"k", today.addDays(20).startOfDay()}, {"o", buyer}});

    // Money without goods, received and paid out, before and in the month.
    insertSettlementPayment(db, main, buyer, today.addMonths(-2), true, 3000, QStringLiteral("Аванс по договору"));
    // Money received lowers what the partner owes, here by 1200.
    insertSettlementPayment(db, main, buyer, today.addDays(-5), true, 1200, QStringLiteral("Предоплата"));
    // Money paid out works the other way in the debt formula and raises the supplier's debt by
    // 800.
    insertSettlementPayment(db, main, supplier, today.addDays(-4), false, 800, QStringLiteral("Возврат аванса"));

    // A bill paid in part and an invoice of last year paid in this one.
    mrl::db::Query g(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s AND KON_KOLCH >= 30"
                                        " AND CENA_ARTIC > 0 ORDER BY COD_ARTIC"));
    g.bind(QStringLiteral("s"), main);
    g.exec();
    if (!g.next())
        throw mrl::InternalError(QStringLiteral("Нет товаров для демонстрационных взаиморасчетов"));
    // One line serves both documents; between the two saves just its kind changes.
    TStagingLine l;
    l.number = 1;
    l.article = g.value(0).toString();
    l.quantity = l.requested = 4;
    l.price = g.value(1).toDouble();
    l.sum = l.price * 4;
    const double vatRate = g.value(2).toDouble();
    // For a sum of 600 at a rate of 20 this is 600 * 20 / 120 = 100.
    l.tax = std::round(l.sum * vatRate / (100 + vatRate) * 100) / 100; // the goods' VAT, inside the sum
    l.warehouse = main;
    l.testFact = l.testFree = true;
    l.currency = QStringLiteral("RUB");
    // The line's kind has to match the kind given to SaveDemoDocument, so it is set again before
    // each save.
    l.kind = KindBill;
    const int bill = SaveDemoDocument(db, KindBill, today.addDays(-6), buyer, {l});
    // Half of the bill is paid, four days after its date.
    PayDemoDocuments(db, main, true, true, today.addDays(-2), {bill}, 0.5,
                     {{QStringLiteral("osnovanie"), QStringLiteral("Оплата счета частично")}});
    l.kind = KindOutgoing;
    // Always in the previous calendar year, whatever today is.
    const QDate lastYear(today.year() - 1, 12, 20);
    const int old = SaveDemoDocument(db, KindOutgoing, lastYear, buyer, {l});
    // Paid on 10 January, or today if that day has not come yet: run on 5 January, the payment is
    // dated the 5th. Either way it falls in this year, after the invoice, and not in the future.
    PayDemoDocuments(db, main, true, false, QDate(today.year(), 1, 10) > today ? today : QDate(today.year(), 1, 10), {old},
                     1.0, {{QStringLiteral("osnovanie"), QStringLiteral("Оплата накладной прошлого года")}});
}

} // namespace srv
