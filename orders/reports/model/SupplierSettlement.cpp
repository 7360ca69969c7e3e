/*
 * Works out what is owed to each supplier over a period, in one chosen currency. Load reads bills,
 * payments, invoices and, if asked, the uninvoiced part of confirmed orders, and adds each amount
 * to a slot for its type and for before or within the period. From the slots it derives opening
 * and closing debts, by shipments and by bills, and fills the summary list. Details then replays
 * one supplier's documents of the period from the opening debts. SupplierAt and Details use the
 * state of the last Load, so Load has to run first.
 */
#include "orders/reports/model/SupplierSettlement.h"

#include "orders/otbor/model/GlobalOtbors.h"
#include "orders/otbor/model/OrderReportFunctions.h"

#include "platform/db/Dialect.h"
#include "platform/db/Fixed4Sql.h"
#include "platform/db/Query.h"
#include "server/ParamDates.h"

#include <algorithm>

namespace orders {

using mrl::Fixed4;

const QUuid kUseAccepted(QStringLiteral("{8D79EDD1-7548-4286-BA89-197E4DE1F485}"));
const QUuid kSettlementCurrency(QStringLiteral("{5DB23AED-CBE8-4FEF-BB5C-AFC576259C2C}"));

TUseAccepted::TUseAccepted() : TVarActive(kUseAccepted) {}

TSettlementCurrency::TSettlementCurrency() : TVarStringCompare(kSettlementCurrency)
{
    // Active from the start, since the report is in some currency at all times; an empty code
    // means roubles.
    SetActive(true);
}

QString TSettlementCurrency::GetText() const
{
    return CompareString().isEmpty() ? QStringLiteral("руб.") : CompareString();
}

QString SettlementDocTypeText(int type)
{
    switch (type) {
    case DocBill: return QStringLiteral("Счет");
    case DocPayment: return QStringLiteral("Платеж");
    case DocInvoice: return QStringLiteral("Инвойс");
    case DocOrder: return QStringLiteral("П.заказ");
    }
    return {};
}

namespace {

// Slots of the sums per supplier. Before the period: F1 payments, F2 invoices, F3 orders, F4
// bills. Within it: F5 invoices, F6 orders, F7 bills, F8 payments.
enum { F1 = 1, F2, F3, F4, F5, F6, F7, F8 };

QString codeIs(const mrl::db::Dialect &d, const QString &column)
{
    // An empty code and none are the roubles alike.
    return QStringLiteral("COALESCE(%1, '') = :cur").arg(d.trim(column));
}

} // namespace

QStringList TSupplierSettlement::Currencies(mrl::db::Database db)
{
    QStringList codes;
    mrl::db::Query q(db, QStringLiteral("SELECT CODVALUT FROM VALUTCOD ORDER BY CODVALUT"));
    q.exec();
    while (q.next())
        codes << q.value(0).toString().trimmed();
    // Blank codes are removed, then a single empty one is put first as the rouble choice, so it
    // appears exactly once whatever the table holds.
    codes.removeAll(QString());
    codes.prepend(QString());
    return codes;
}

void TSupplierSettlement::Load(const tvrx::TVarList &filters)
{
    m_start = ReportFilterBound(&filters, otbor::PFPlatDate, false).date();
    m_end = ReportFilterBound(&filters, otbor::PFPlatDate, true).date();
    const auto *currency = filters.Find<TVarStringCompare>(kSettlementCurrency);
    const QString cur = currency ? currency->CompareString().trimmed() : QString();
    const tvrx::TVar *useAccepted = filters.FindByID(kUseAccepted);
    const bool withOrders = useAccepted && useAccepted->Active();
    // The bound is midnight after the last day and is compared with "<", so documents with a time
    // on the last day still count: an end of 31.12 takes everything before 01.01 00:00.
    const mrl::db::Params params{{"after", QDateTime(m_end.addDays(1), QTime(0, 0))}, {"cur", cur}};
    const mrl::db::Dialect &d = m_db.dialect();

    std::map<qint64, TSupplier> suppliers;
    // Files one document under its supplier, creating the entry on first use. Suppliers without
    // any document up to the end date therefore never appear, even with a recorded debt.
    const auto take = [&](qint64 supplier, TDoc doc) {
        TSupplier &s = suppliers[supplier];
        s.id = supplier;
        const bool before = doc.date < m_start;
        // Indexed by document type in the order bill, payment, invoice, order; a change to the
        // type values has to be followed in both tables. Earlier documents only add to the opening
        // sums, while those of the period are also kept for Details.
        static const int beforeSlot[] = {F4, F1, F2, F3}, periodSlot[] = {F7, F8, F5, F6};
        s.f[before ? beforeSlot[doc.type] : periodSlot[doc.type]] += doc.amount;
        if (!before)
            s.docs << doc;
    };
    // Each statement has to return supplier, id, date, amount in units, number and additional
    // number in this order; they share one parameter set.
    const auto read = [&](const QString &sql, int type) {
        mrl::db::Query q(m_db);
        q.exec(sql, params);
        while (q.next())
            take(q.value(0).toLongLong(), TDoc{type, srv::DateOfValue(q.value(2)), q.value(1).toLongLong(), q.value(4),
                                               q.value(5).toString(), UnitsOf(q.value(3))});
    };
    read(QStringLiteral("SELECT pf_supplier, pf_id, pf_date, pf_sum + COALESCE(pf_surcharge, 0), pf_dopnomer, pf_snomer"
                        " FROM scm_proforma WHERE pf_date < :after AND %1")
             .arg(codeIs(d, QStringLiteral("pf_cod_valut"))),
         DocBill);
    read(QStringLiteral("SELECT spm_recipient, spm_id, spm_date, spm_sum2, spm_inum, spm_snum"
                        " FROM scm_payments WHERE spm_date < :after AND %1")
             .arg(codeIs(d, QStringLiteral("spm_cod_valut2"))),
         DocPayment);
    // An invoice has no total of its own here, so its product lines are added up, in roubles or in
    // currency. An invoice without lines is left out by the join.
    read(QStringLiteral("SELECT dl.sde_supplier, dl.sde_id, dl.sde_invoice_date, %1, NULL, NULL"
                        " FROM scm_delivery dl JOIN scm_deliveredProduct dp ON dp.sdp_sde_id = dl.sde_id"
                        " WHERE dl.sde_invoice_date < :after AND %2 GROUP BY dl.sde_supplier, dl.sde_id, dl.sde_invoice_date")
             .arg(mrl::db::NumberAsFixed4Sql(cur.isEmpty() ? QStringLiteral("SUM(dp.sdp_sum)") : QStringLiteral("SUM(dp.sdp_sum_val)")),
                  codeIs(d, QStringLiteral("dl.sde_currency"))),
         DocInvoice);
    if (withOrders) {
        // What the confirmations hold beyond their invoices, valued at the
        // confirmed prices; only orders confirmed above their invoices.
        mrl::db::Query q(m_db);
        q.exec(QStringLiteral("SELECT o.suo_supplier, o.suo_id, o.suo_date, a.soa_amount, %1, COALESCE(i.inv, 0), o.suo_dopnomer,"
                              " o.suo_snomer FROM SCM_supplier_order o JOIN scm_so_accepted a ON a.soa_suo_id = o.suo_id"
                              " LEFT JOIN (SELECT sdi_suo_id, sdi_pr_id, sdi_soa_deliverydate, SUM(sdi_amount) AS inv"
                              " FROM scm_order_invoice GROUP BY sdi_suo_id, sdi_pr_id, sdi_soa_deliverydate) i"
                              " ON i.sdi_suo_id = a.soa_suo_id AND i.sdi_pr_id = a.soa_pr_id"
                              " AND i.sdi_soa_deliverydate = a.soa_deliverydate"
                              " WHERE o.suo_date < :after AND %2 ORDER BY o.suo_id")
                   .arg(cur.isEmpty() ? QStringLiteral("a.soa_sum") : QStringLiteral("a.soa_sum_valut"),
                        codeIs(d, QStringLiteral("o.suo_cod_valut"))),
               params);
        qint64 order = 0, supplier = 0;
        TDoc doc;
        Fixed4 confirmed, invoiced;
        // Hands over the order collected so far. The check for 0 covers the first call, before any
        // order was read. The comparison is over the whole order, so one that is fully invoiced
        // adds nothing even if single lines are still open.
        const auto finish = [&] {
            if (order != 0 && confirmed > invoiced)
                take(supplier, doc);
        };
        while (q.next()) {
            // The rows come sorted by order number, so a new number means the previous order is
            // complete. Without that sorting an order could be split into several documents.
            if (q.value(1).toLongLong() != order) {
                finish();
                order = q.value(1).toLongLong();
                supplier = q.value(0).toLongLong();
                doc = TDoc{DocOrder, srv::DateOfValue(q.value(2)), order, q.value(6), q.value(7).toString(), Fixed4()};
                confirmed = invoiced = Fixed4();
            }
            const Fixed4 amount = UnitsOf(q.value(3)), inv = UnitsOf(q.value(5));
            confirmed += amount;
            invoiced += inv;
            // A line with 10 confirmed for 500 and 4 invoiced adds 6 × 500 ÷ 10 = 300. If another
            // line of the order has 12 invoiced of 10 for 500, it adds -100, and the order counts
            // 200. A confirmed quantity of 0 gives no price and is skipped.
            if (const auto open = (amount - inv).timesDividedBy(UnitsOf(q.value(4)), amount))
                doc.amount += *open;
        }
        // The last order has no following row to close it, so it is handed over here.
        finish();
    }

    mrl::db::Query names(m_db);
    names.exec(QStringLiteral("SELECT p.par_id, p.par_nuser, n.NAME_USER, %1, %2, n.VALUTA FROM scm_partner p"
                              " LEFT JOIN _PARTNER n ON n.N_USER = p.par_nuser")
                   .arg(mrl::db::NumberAsFixed4Sql(QStringLiteral("COALESCE(n.DOLG, 0)")),
                        mrl::db::NumberAsFixed4Sql(QStringLiteral("COALESCE(n.DOLGVALUT, 0)"))));
    while (names.next()) {
        auto it = suppliers.find(names.value(0).toLongLong());
        // The query returns all partners; those without documents are passed over and not added.
        if (it == suppliers.end())
            continue;
        TSupplier &s = it->second;
        s.code = names.value(1).toString().trimmed();
        s.name = names.value(2).toString();
        // The recorded debt: in roubles, or in the partner's own currency.
        if (cur.isEmpty())
            s.dolg = UnitsOf(names.value(3));
        else if (names.value(5).toString().trimmed() == cur)
            s.dolg = UnitsOf(names.value(4));
    }
    m_order.clear();
    for (auto &[id, s] : suppliers) {
        // Opening debts: received less paid, less the recorded debt, by shipments (c1) and by
        // bills (c2). With 100 shipped, 60 paid and 10 recorded, c1 is 30. The closing debts c6
        // and c7 add the shipments or bills of the period and take off its payments.
        s.c1 = s.f[F2] + s.f[F3] - s.f[F1] - s.dolg;
        s.c2 = s.f[F4] - s.f[F1] - s.dolg;
        s.c3 = s.f[F5] + s.f[F6];
        s.c6 = s.c1 + s.c3 - s.f[F8];
        s.c7 = s.c2 + s.f[F7] - s.f[F8];
        // Details shows a running balance, so the order matters: by date, then type, then id,
        // which gives the same lines on every load.
        std::stable_sort(s.docs.begin(), s.docs.end(), [](const TDoc &a, const TDoc &b) {
            return a.date != b.date ? a.date < b.date : a.type != b.type ? a.type < b.type : a.id < b.id;
        });
        m_order << id;
    }
    // Sorts by short name, then id. The comparison reads the local map, so it has to run before
    // the map is moved into m_suppliers.
    std::stable_sort(m_order.begin(), m_order.end(), [&](qint64 a, qint64 b) {
        const TSupplier &x = suppliers[a], &y = suppliers[b];
        return x.code != y.code ? x.code < y.code : a < b;
    });
    m_suppliers = std::move(suppliers);

    const auto A = TCellKind::Amount;
    m_list = TReportTable();
    m_list.columns = {ReportColumn("par_nuser", "Кр.имя"), ReportColumn("name_user", "Организация"),
                      ReportColumn("c1", "Нач.долг по отгрузке", A), ReportColumn("c2", "Нач.долг по счетам", A),
                      ReportColumn("c3", "Отгрузка", A), ReportColumn("f7", "Счета", A), ReportColumn("f8", "Оплата", A),
                      ReportColumn("c6", "Конечн.долг по отгрузке", A), ReportColumn("c7", "Конечн.долг по счетам", A),
                      ReportColumn("dolg", "dolg", A)};
    for (int f = F1; f <= F6; ++f)
        m_list.columns << ReportColumn(QStringLiteral("f%1").arg(f).toLatin1().constData(), "", A);
    m_list.columns << ReportColumn("par_id", "", TCellKind::Number);
    // From index 9 on come the recorded debt, F1 to F6 and the supplier id: kept for the program,
    // hidden, and captioned with the field name where no caption was given.
    for (int c = 9; c < m_list.columns.size(); ++c) {
        m_list.columns[c].hidden = true;
        if (m_list.columns[c].caption.isEmpty())
            m_list.columns[c].caption = m_list.columns[c].field;
    }
    // Rows are written in the order of m_order, which is what lets SupplierAt turn a row number
    // into a supplier.
    for (qint64 id : m_order) {
        const TSupplier &s = m_suppliers.at(id);
        QVariantList row{s.code, s.name, AmountCell(s.c1), AmountCell(s.c2), AmountCell(s.c3), AmountCell(s.f[F7]),
                         AmountCell(s.f[F8]), AmountCell(s.c6), AmountCell(s.c7), AmountCell(s.dolg)};
        for (int f = F1; f <= F6; ++f)
            row << AmountCell(s.f[f]);
        row << s.id;
        m_list.rows << row;
    }
}

qint64 TSupplierSettlement::SupplierAt(int row) const
{
    // 0 stands for no supplier when the row is outside the list, for instance -1 for no selection.
    return row >= 0 && row < m_order.size() ? m_order[row] : 0;
}

TReportTable TSupplierSettlement::Details(qint64 supplier) const
{
    const auto A = TCellKind::Amount;
    TReportTable t;
    t.columns = {ReportColumn("TypeDoc", "Тип док"), ReportColumn("DateDoc", "Дата", TCellKind::Date),
                 ReportColumn("NDoc", "Уник №", TCellKind::Number), ReportColumn("iNum", "Номер", TCellKind::Number),
                 ReportColumn("sNum", "Доп №"), ReportColumn("c1", "Нач.долг по отгрузке", A),
                 ReportColumn("c2", "Нач.долг по счетам", A), ReportColumn("c3", "Отгрузка", A), ReportColumn("c4", "Счета", A),
                 ReportColumn("c5", "Оплата", A)};
    const auto it = m_suppliers.find(supplier);
    // A supplier that is unknown or has nothing in the period gives the columns alone, without
    // opening and total lines.
    if (it == m_suppliers.end() || it->second.docs.isEmpty())
        return t;
    const TSupplier &s = it->second;
    // p is the debt by shipments and q the debt by bills. Shipments raise p, bills raise q, and
    // payments lower both: from 30 and 10, an invoice of 50 gives 80 and 10, and a payment of 20
    // then gives 60 and -10.
    Fixed4 p = s.c1, q = s.c2;
    t.rows << QVariantList{{}, {}, {}, {}, QStringLiteral("На начало"), AmountCell(p), AmountCell(q), {}, {}, {}};
    for (const TDoc &d : s.docs) {
        QVariant shipment, bill, payment;
        switch (d.type) {
        case DocBill:
            bill = AmountCell(d.amount);
            q += d.amount;
            break;
        case DocPayment:
            payment = AmountCell(d.amount);
            p -= d.amount;
            q -= d.amount;
            break;
        // Invoices and confirmed orders both count as shipments.
        default:
            shipment = AmountCell(d.amount);
            p += d.amount;
        }
        t.rows << QVariantList{SettlementDocTypeText(d.type), QVariant(d.date), d.id, d.number.isNull() ? QVariant() : d.number,
                               d.extra.isEmpty() ? QVariant() : QVariant(d.extra), AmountCell(p), AmountCell(q), shipment, bill,
                               payment};
    }
    // The balances end at the list's c6 and c7, because the documents replayed are exactly those
    // added to the period's slots.
    t.rows << QVariantList{{}, {}, {}, {}, QStringLiteral("Итого"), AmountCell(p), AmountCell(q), AmountCell(s.c3),
                           AmountCell(s.f[F7]), AmountCell(s.f[F8])};
    return t;
}

} // namespace orders
