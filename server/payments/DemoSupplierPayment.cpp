/*
 * Creates a small closed example of settling with a supplier: two goods of that supplier, a
 * purchase of them, and two sales of which one is paid in full and one by half. The steps depend
 * on each other: the goods must exist before the documents, the purchase precedes the sales that
 * draw on it, and the payments need the ids of the saved sales. The purchase itself gets no
 * payment here, and its id is returned.
 */
#include "server/payments/DemoSupplierPayment.h"

#include "server/DemoRows.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/goods/DemoCatalogue.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"

namespace srv {

namespace {

struct SupplierPaymentGoods {
    const char *code;
    const char *name;
    // Sale and purchase price of one unit, both with VAT inside.
    double price, cost;
    double opening; // stock before the documents
};

// Prices whose VAT comes out in whole kopecks, so that any part of a line
// paid shows no rounding differences.
const SupplierPaymentGoods kSupplierPaymentGoods[] = {
    {"30201", "Средство чистящее для кухни «Химбыт», 500 мл", 150.00, 96.00, 6},
    {"30202", "Гель для стирки «Химбыт», 1,5 л", 390.00, 258.00, 4},
};

// In percent; used for the goods' own rate and for the tax of their lines alike, so the two agree.
constexpr double kSupplierPaymentVat = 20;

// Purchases are priced at cost, all other kinds at the sale price.
TStagingLine supplierPaymentLine(int number, const QString &kind, const SupplierPaymentGoods &g, double quantity,
                                 int warehouse)
{
    TStagingLine l;
    l.number = number;
    l.kind = kind;
    l.article = QString::fromUtf8(g.code);
    l.currency = QStringLiteral("RUB");
    l.quantity = l.requested = quantity;
    l.price = kind == KindIncoming ? g.cost : g.price;
    l.sum = l.price * quantity;
    // A sum of 150.00 holds 150 * 20 / 120 = 25.00 of VAT, and one of 96.00 holds 16.00.
    l.tax = l.sum * kSupplierPaymentVat / (100 + kSupplierPaymentVat); // the VAT, inside the sum
    l.warehouse = warehouse;
    // Set for sales and left off for a purchase, which brings goods in.
    l.testFact = l.testFree = kind != KindIncoming;
    return l;
}

} // namespace

int FillDemoSupplierPayment(mrl::db::Database &db, int warehouse, int cashDesk, const QDate &today)
{
    const QString supplier = QString::fromUtf8(kDemoSupplierPaymentOrg);
    const QString fullName =
        db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :o"), {{"o", supplier}}).toString();
    // Checked before the first insert: the name is also written into each goods card, where an
    // empty one would break the link to the supplier.
    if (fullName.isEmpty())
        throw mrl::InternalError(QStringLiteral("Нет поставщика %1 для демонстрационного расчета").arg(supplier));
    for (const SupplierPaymentGoods &g : kSupplierPaymentGoods)
        InsertDemoRow(db, QStringLiteral("SCL_ARTC"),
                      {{"COD_ARTIC", QString::fromUtf8(g.code)},
                       {"ID_SCLAD", warehouse},
                       {"NAME_ARTIC", QString::fromUtf8(g.name)},
                       {"EDIN_IZMER", QStringLiteral("шт")},
                       {"NGROUP_TVR", QStringLiteral("Бытовая химия")},
                       {"NGROUP_TV2", QStringLiteral("Чистящие средства")},
                       {"NACH_KOLCH", g.opening},
                       {"KON_KOLCH", g.opening},
                       {"REZ_KOLCH", g.opening},
                       {"CENA_ARTIC", g.price},
                       {"CENA_BZNAL", g.price},
                       {"PRIZN_VALT", false},
                       {"CENA_VALT", 0.0},
                       {"CENA_V_BZN", 0.0},
                       {"UCHET_CENA", g.cost},
                       {"UCHET_VALT", 0.0},
                       {"NDS_ARTIC", kSupplierPaymentVat},
                       {"TIP_TOVR", QString::fromUtf8(kDemoGoodsKind)},
                       {"PRICE_LIST", true},
                       // The supplier by its full name, as the supplier payment looks it up.
                       {"DOP2_ARTIC", fullName}});
    const auto lines = [warehouse](const QString &kind, double first, double second) {
        return QList<TStagingLine>{supplierPaymentLine(1, kind, kSupplierPaymentGoods[0], first, warehouse),
                                   supplierPaymentLine(2, kind, kSupplierPaymentGoods[1], second, warehouse)};
    };
    // Bought first because the opening stock is too small: 15 + 8 = 23 units of the first article
    // are sold, against 6 in stock and 40 bought.
    const int receipt = SaveDemoDocument(db, KindIncoming, today.addDays(-30), supplier, lines(KindIncoming, 40, 24));
    // The document kind goes on the two sales and not on the purchase.
    const QVariantMap sale{{"vid_doc", QString::fromUtf8(kDemoSupplierPaymentKind)}};
    const int paid = SaveDemoDocument(db, KindOutgoing, today.addDays(-20), QStringLiteral("ГАСТРОНМ"),
                                      lines(KindOutgoing, 15, 10), sale);
    const int half = SaveDemoDocument(db, KindOutgoing, today.addDays(-15), QStringLiteral("ПРОДМАРК"),
                                      {supplierPaymentLine(1, KindOutgoing, kSupplierPaymentGoods[0], 8, warehouse)}, sale);
    // Pays 15 * 150 + 10 * 390 = 6150 roubles. Payments are made at cashDesk, while their lines
    // keep the warehouse of the goods.
    PayDemoDocuments(db, cashDesk, true, false, today.addDays(-18), {paid}, 1.0);
    // Half of 8 units: 4 are paid, 600 roubles, and 4 stay unpaid.
    PayDemoDocuments(db, cashDesk, true, false, today.addDays(-12), {half}, 0.5);
    return receipt;
}

} // namespace srv
