/*
 * Builds a three-line sale dated yesterday, gathers its header values in one map and hands both to
 * SaveDemoDocument. The basis text is the key by which the invoice is found again later.
 */
#include "server/documents/DemoRequisitesInvoice.h"

#include "server/DemoRequisites.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/DemoSplitInvoice.h"
#include "server/documents/SaveProcedures.h"

#include "platform/db/Database.h"

namespace srv {

int FillDemoRequisitesInvoice(mrl::db::Database &db, int main, const QDate &today)
{
    const QList<TStagingLine> lines = DemoOutgoingLines(db, {{"10001", main, 30}, {"10103", main, 12}, {"30001", main, 3}});
    const QString buyer = QStringLiteral("ГАСТРОНМ");
    const QDate date = today.addDays(-1);
    // No tax-invoice number yet: the requisites dialog draws the next one.
    QVariantMap extra{{"sclad", main}, {"osnovanie", QString::fromUtf8(kDemoRequisitesInvoiceBasis)}};
    for (const auto &[column, value] : DemoDocumentRequisites(db, buyer, DemoOwnFirm()))
        extra.insert(column, value);
    // The goods go to the buyer's partner: the consignee is its register row.
    extra.insert(QStringLiteral("G_POL_POR"), QStringLiteral("#ПРОДМАРК"));
    // Inserted after the loop, like the consignee: QVariantMap::insert replaces the value of an
    // equal key, so these two win over whatever the requisites brought under the same names.
    extra.insert(QStringLiteral("G_OTPR_POR"), QStringLiteral("Он же"));
    extra.insert(QStringLiteral("POLSC_DATE"), date);
    return SaveDemoDocument(db, KindOutgoing, date, buyer, lines, extra);
}

int DemoRequisitesInvoiceId(mrl::db::Database db)
{
    // MAX picks the newest if several share the basis; over no rows it is NULL, which toInt()
    // turns into 0.
    return db.scalar(QStringLiteral("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL WHERE OSNOVANIE = :b"),
                     {{"b", QString::fromUtf8(kDemoRequisitesInvoiceBasis)}})
        .toInt();
}

} // namespace srv
