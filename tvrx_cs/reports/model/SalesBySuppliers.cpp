/*
 * Builds a cross table of outgoing invoices against suppliers. Ordered lot lines are first folded
 * into invoices, then the suppliers found in them are gathered into groups by type. Columns are
 * numbered only after that, since a late invoice can still add a supplier to an early group. A
 * last pass over the same invoices adds each lot's sum to its supplier's cell and to its group's
 * total, and the maps from the middle step decide which lots count.
 */
#include "tvrx_cs/reports/model/SalesBySuppliers.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QHash>

namespace tvrx {

namespace {

struct SupplierSalesLot {
    QString supplier;
    double sum = 0;
};

struct SupplierSalesInvoice {
    QDateTime date;
    double number = 0;
    QList<SupplierSalesLot> lots;
};

// Filled in two steps: the suppliers while the invoices are scanned, then the column numbers once
// every group is known. Until then total stays -1.
struct SupplierSalesGroup {
    QString type;
    QStringList suppliers; // in order of first appearance
    QHash<QString, int> column; // supplier -> its column
    int total = -1;
};

QList<SupplierSalesInvoice> supplierSalesInvoices(const mrl::db::Database &db, const TJournalFilterInputs &in)
{
    QString sql = QStringLiteral(
        "SELECT n.UNICUM_NUM, n.DATE_P_POR, n.N_PLAT_POR, n.VID_DOC, m.PARTIA, m.SUM_PREDM"
        " FROM SCL_NAKL n JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM"
        " WHERE n.TYPE_DOC = 'Р' AND m.PARTIA IS NOT NULL AND m.PARTIA <> ''");
    QVariantMap params;
    if (in.menu->IsEnabled(QStringLiteral("N66"))) {
        // The period's first day up to the day after its last.
        if (in.values->DateFrom.isValid()) {
            sql += QStringLiteral(" AND n.DATE_P_POR >= :ss_from");
            params.insert(QStringLiteral("ss_from"), in.values->DateFrom.startOfDay());
        }
        if (in.values->DateTo.isValid()) {
            sql += QStringLiteral(" AND n.DATE_P_POR < :ss_to");
            params.insert(QStringLiteral("ss_to"), in.values->DateTo.addDays(1).startOfDay());
        }
    }
    // The loop below starts an invoice when UNICUM_NUM changes, so an invoice's lines must come
    // together; having it in the order keeps two invoices with the same date and N_PLAT_POR apart.
    // NUM_PREDMT settles which supplier of an invoice appears first, and so the column order.
    sql += QStringLiteral(" ORDER BY n.DATE_P_POR, n.N_PLAT_POR, n.UNICUM_NUM, m.NUM_PREDMT");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    // Transfers compare in Unicode upper case here: SQLite's upper() knows
    // only Latin letters.
    const QString transfer = QStringLiteral("ПЕРЕМЕЩЕНИЕ");
    QList<SupplierSalesInvoice> out;
    QVariant current;
    while (q.next()) {
        if (q.value(3).toString().toUpper() == transfer)
            continue;
        const QString supplier = SupplierCodeOfLot(q.value(4).toString());
        if (supplier.isEmpty())
            continue;
        // Reached only by a line that names a supplier, so an invoice whose lots name nobody gives
        // no row.
        if (out.isEmpty() || q.value(0) != current) {
            current = q.value(0);
            out.append({q.value(1).toDateTime(), q.value(2).toDouble(), {}});
        }
        out.last().lots.append({supplier, q.value(5).toDouble()});
    }
    return out;
}

// Upper-cased organisation code -> its contact type, for the organisations
// whose contact type is in the book.
QHash<QString, QString> supplierSalesTypes(const mrl::db::Database &db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT p.N_USER, t.SIGNIFIC FROM _PARTNER p JOIN TIP_ORG t ON t.SIGNIFIC = p.CP_2"));
    q.exec();
    QHash<QString, QString> out;
    while (q.next())
        out.insert(q.value(0).toString().toUpper(), q.value(1).toString());
    return out;
}

} // namespace

QString SupplierCodeOfLot(const QString &lot)
{
    // For "A=SUP+7" eq is 1 and plus is 5, so three characters from position 2 give "SUP". "SUP+7"
    // has no "=" and is read from position 0.
    const qsizetype plus = lot.indexOf(QLatin1Char('+'));
    const qsizetype eq = lot.indexOf(QLatin1Char('='));
    // A "+" before the "=" leaves nothing between them: no supplier.
    if (plus < 0 || plus < eq)
        return {};
    const qsizetype start = eq < 0 ? 0 : eq + 1;
    return lot.mid(start, plus - start);
}

TSupplierSales LoadSalesBySuppliers(const mrl::db::Database &db, const TJournalFilterInputs &in)
{
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Отчету по поставщикам не заданы отборы"));
    const QList<SupplierSalesInvoice> invoices = supplierSalesInvoices(db, in);
    const QHash<QString, QString> types = supplierSalesTypes(db);

    // Groups in order of creation, suppliers in order of first appearance.
    QList<SupplierSalesGroup> groups;
    QHash<QString, int> groupOfType;
    QHash<QString, int> groupOfSupplier;
    for (const SupplierSalesInvoice &inv : invoices)
        for (const SupplierSalesLot &lot : inv.lots) {
            // Suppliers are keyed as the lot spells them and only the type lookup ignores case, so
            // two spellings of a code get two columns in one group.
            if (groupOfSupplier.contains(lot.supplier))
                continue;
            const auto type = types.constFind(lot.supplier.toUpper());
            if (type == types.cend())
                continue;
            int g = groupOfType.value(*type, -1);
            if (g < 0) {
                g = int(groups.size());
                groupOfType.insert(*type, g);
                groups.append({*type, {}, {}, -1});
            }
            groups[g].suppliers << lot.supplier;
            groupOfSupplier.insert(lot.supplier, g);
        }

    TSupplierSales out;
    auto addColumn = [&out](const QString &caption, bool total) {
        const int index = int(out.columns.size());
        out.columns.append({QStringLiteral("F%1").arg(index + 1), caption, total});
        return index;
    };
    // With A and C of type X and B of type Y, met in the order A, B, C, the columns are A, C, X,
    // B, Y, as F1 to F5.
    for (SupplierSalesGroup &g : groups) {
        for (const QString &s : g.suppliers)
            g.column.insert(s, addColumn(s, false));
        g.total = addColumn(g.type, true);
    }

    // A null cell reads as 0, so the first sum turns it into a number and untouched cells stay
    // null.
    auto add = [](QVariant &cell, double sum) { cell = cell.toDouble() + sum; };
    for (const SupplierSalesInvoice &inv : invoices) {
        // The row is kept even if none of its suppliers has a column; its cells are then all null.
        TSupplierSalesRow row{inv.date, inv.number, QVariantList(out.columns.size())};
        for (const SupplierSalesLot &lot : inv.lots) {
            const auto g = groupOfSupplier.constFind(lot.supplier);
            if (g == groupOfSupplier.cend())
                continue;
            const SupplierSalesGroup &group = groups[*g];
            add(row.sums[group.column.value(lot.supplier)], lot.sum);
            add(row.sums[group.total], lot.sum);
        }
        out.rows.append(row);
    }
    return out;
}

} // namespace tvrx
