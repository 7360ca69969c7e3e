/*
 * Adds one article and builds its ledger from three saved documents in date order, then a bill for
 * another article and a setting row. The article must exist before its documents, and the sale of
 * 8 needs the receipt before it, as the opening stock is 1. The setting goes in last, after the
 * saves.
 */
#include "server/documents/DemoStockOnDate.h"

#include "server/DemoRequisites.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

namespace {

// Makes the one line of a one-line document, hence the fixed number 1. The price is passed in, so
// that a receipt can go at cost and a sale at the selling price.
TStagingLine demoLine(const QString &article, const QString &kind, double quantity, double price, int warehouse,
                      double rate = 20)
{
    TStagingLine l;
    l.number = 1;
    l.article = article;
    l.kind = kind;
    l.quantity = l.requested = quantity;
    l.price = price;
    l.sum = price * quantity;
    l.currency = QStringLiteral("RUB");
    // For the receipt of 10 at 180 the sum is 1800 and the tax 1800 * 20 / 120 = 300.
    l.tax = l.sum * rate / (100 + rate); // VAT at the goods' rate, in the sum
    l.warehouse = warehouse;
    l.testFact = l.testFree = true;
    return l;
}

} // namespace

int FillDemoStockOnDate(mrl::db::Database &db, int main, const QDate &today)
{
    // The own firm is left out, so it cannot become the counterparty of its own documents.
    const QVariant buyer = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE N_USER <> :own"),
                                     {{"own", DemoOwnFirm()}});
    const QVariant group = db.scalar(QStringLiteral("SELECT MIN(COD_ARTIC) FROM SCL_ARTC WHERE ID_SCLAD = :s"), {{"s", main}});
    // Nothing has been written yet, so on this return the article and the setting are absent too.
    if (buyer.isNull() || group.isNull())
        return 0;
    const QString tea = QStringLiteral("ЧАЙ-100");
    // An existing article of the warehouse lends its two group columns, which puts the new one in
    // a real group. The three quantity columns start at 1; 250 and 180 are the prices its sale and
    // receipts use below.
    db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NDS_ARTIC, NACH_KOLCH, KON_KOLCH,"
                           " REZ_KOLCH, NGROUP_TVR, NGROUP_TV2, EDIN_IZMER, CENA_ARTIC, CENA_BZNAL, UCHET_CENA, UCHET_0_C, CHECK_SAVE)"
                           " SELECT :a, ID_SCLAD, :n, 20, 1, 1, 1, NGROUP_TVR, NGROUP_TV2, :u, 250, 250, 180, 180, :y"
                           " FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = :g"),
            {{"a", tea}, {"n", QStringLiteral("Чай листовой 100 г")}, {"u", QStringLiteral("шт")}, {"y", true},
             {"s", main}, {"g", group}});
    // The balance runs 1, 11 after this receipt, 3 after the sale and 13 after the second receipt.
    SaveDemoDocument(db, KindIncoming, today.addDays(-10), buyer.toString(),
                     {demoLine(tea, KindIncoming, 10, 180, main)});
    SaveDemoDocument(db, KindOutgoing, today.addDays(-5), buyer.toString(), {demoLine(tea, KindOutgoing, 8, 250, main)});
    // Received again two days ago: 13 are there now, though not on the days before.
    SaveDemoDocument(db, KindIncoming, today.addDays(-2), buyer.toString(), {demoLine(tea, KindIncoming, 10, 180, main)});
    // A bill of goods kept in stock, to be made into an outgoing invoice.
    const QVariant stocked = db.scalar(QStringLiteral("SELECT MIN(COD_ARTIC) FROM SCL_ARTC WHERE ID_SCLAD = :s"
                                                      " AND KON_KOLCH >= 20 AND COD_ARTIC <> :a"),
                                       {{"s", main}, {"a", tea}});
    int bill = 0;
    // With no other article holding at least 20 the bill is left out and 0 is returned, though the
    // ledger and the setting are still written.
    if (!stocked.isNull()) {
        // The goods' own rate replaces the default of 20: at 10 the bill's sum of 300 holds 27.27
        // of tax.
        const double rate = db.scalar(QStringLiteral("SELECT NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = :a"),
                                      {{"s", main}, {"a", stocked}})
                                .toDouble();
        bill = SaveDemoDocument(db, KindBill, today.addDays(-1), buyer.toString(),
                                {demoLine(stocked.toString(), KindBill, 3, 100, main, rate)});
    }
    // Pushed to every workstation: saves are tested on their dates.
    db.exec(QStringLiteral("INSERT INTO nastr_item (sect, keyini) VALUES ('InpDoc', 'CheckOstOnDate')"));
    // The text is in INI form, and its section and key repeat those of the nastr_item row above;
    // change the names in both together.
    db.exec(QStringLiteral("INSERT INTO nastr_values (defaultconf, listuid, INFO) VALUES (1, '', :t)"),
            {{"t", QStringLiteral("[InpDoc]\r\nCheckOstOnDate=1\r\n")}});
    return bill;
}

} // namespace srv
