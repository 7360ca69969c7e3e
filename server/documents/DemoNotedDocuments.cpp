/*
 * Saves a goods receipt and a set assembly that carry notes and a control date. Both take their
 * lines from DemoOutgoingLines and turn them into the needed kind and sign with asKind. Each
 * document is found again later by its basis text, so the two basis constants serve as keys and
 * must stay distinct.
 */
#include "server/documents/DemoNotedDocuments.h"

#include "server/DemoRequisites.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/DemoSplitInvoice.h"
#include "server/documents/SaveProcedures.h"

#include "platform/db/Database.h"

namespace srv {

namespace {

// Works on its own copy of the lines. A sign of -1 turns quantity, sum and tax negative together
// and leaves the unit price positive: 2 at 50 becomes -2 and -100.
QList<TStagingLine> asKind(QList<TStagingLine> lines, const QString &kind, double sign = 1)
{
    for (TStagingLine &l : lines) {
        l.kind = kind;
        l.quantity *= sign;
        l.sum *= sign;
        l.tax *= sign;
        // Set again from the new kind, since the lines were built as outgoing; incoming goods need
        // no stock test.
        l.testFact = l.testFree = kind != KindIncoming;
    }
    return lines;
}

// The highest id wins if the basis occurs more than once. With no match MAX gives NULL, which
// becomes 0.
int idByBasis(mrl::db::Database db, const char *basis)
{
    return db.scalar(QStringLiteral("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL WHERE OSNOVANIE = :b"),
                     {{"b", QString::fromUtf8(basis)}})
        .toInt();
}

} // namespace

void FillDemoNotedDocuments(mrl::db::Database &db, int main, const QDate &today)
{
    const QString own = DemoOwnFirm();
    const QDate date = today.addDays(-2);
    const QString supplier = QStringLiteral("ТЕХНОСН");
    // The note holds a marker for the control date, so contrldate is filled along with it: 14 days
    // after the document.
    QVariantMap receipt{{"sclad", main},
                        {"osnovanie", QString::fromUtf8(kDemoNotedReceiptBasis)},
                        {"contrldate", date.addDays(14)},
                        {"primech_po", QStringLiteral("Оплата до <<КОНТ_СРОК>> по счету поставщика\nПриемка по количеству и качеству")},
                        {"G_POL_POR", QStringLiteral("#") + own},
                        {"G_OTPR_POR", QStringLiteral("#") + supplier}};
    SaveDemoDocument(db, KindIncoming, date, supplier,
                     asKind(DemoOutgoingLines(db, {{"10001", main, 20}, {"10103", main, 10}}), KindIncoming), receipt);

    // Two goods go into the set, the set comes out.
    QList<TStagingLine> lines = asKind(DemoOutgoingLines(db, {{"10001", main, 2}, {"10103", main, 1}}), KindOutgoing, -1);
    lines << asKind(DemoOutgoingLines(db, {{"30001", main, 1}}), KindIncoming);
    // The lines come from two separate calls, so they are numbered afresh, 1 to 3, with the set
    // last.
    for (int i = 0; i < lines.size(); ++i)
        lines[i].number = i + 1;
    const QVariantMap assembly{{"sclad", main},
                               {"osnovanie", QString::fromUtf8(kDemoNotedAssemblyBasis)},
                               {"contrldate", date.addDays(30)},
                               {"primech_po", QStringLiteral("Наборы собрать до <<конт_срок>>")},
                               {"G_POL_POR", QStringLiteral("#ПРОДМАРК")}};
    // An assembly has no outside party, so the own firm stands as its counterparty.
    SaveDemoDocument(db, KindAssembly, date, own, lines, assembly);
}

// Gives 0 until FillDemoNotedDocuments has saved the receipt.
int DemoNotedReceiptId(mrl::db::Database db)
{
    return idByBasis(db, kDemoNotedReceiptBasis);
}

int DemoNotedAssemblyId(mrl::db::Database db)
{
    return idByBasis(db, kDemoNotedAssemblyBasis);
}

} // namespace srv
