#pragma once
// "Расчет с поставщиками": the settlement with suppliers in one currency
// over a period. Per supplier the opening debts by shipments and by bills,
// the shipments (invoices, and with "с учетом подтверждения" the confirmed
// orders not yet invoiced), the bills, the payments and the closing debts;
// for one supplier the documents of the period with running balances.
// The period is the payment date filter's (01.01.1899 to 01.01.2100 when
// it is off), compared by days; the empty currency means roubles.
//
//   TSupplierSettlement s(db);
//   s.Load(filters);                   // TPFPlatDate, the currency, TUseAccepted
//   s.List();                          // one row per supplier
//   s.Details(s.SupplierAt(0));        // "На начало", the documents, "Итого"

#include "orders/reports/model/ReportTable.h"

#include "client/FilterVars.h"
#include "orders/otbor/model/OrderVars.h"
#include "platform/db/Database.h"

#include <map>

namespace orders {

// "с учетом подтверждения": shipments include what confirmed orders still
// hold beyond their invoices.
class TUseAccepted : public tvrx::TVarActive {
public:
    TUseAccepted();
    QString GetText() const override { return QStringLiteral("с учетом подтверждения"); }
};
extern const QUuid kUseAccepted;

// The report's currency, always active and compared as equal.
class TSettlementCurrency : public TVarStringCompare {
public:
    TSettlementCurrency();
    QString GetText() const override;
};
extern const QUuid kSettlementCurrency;

enum TSettlementDocType { DocBill = 0, DocPayment = 1, DocInvoice = 2, DocOrder = 3 };
QString SettlementDocTypeText(int type); // "Счет", "Платеж", "Инвойс", "П.заказ"

class TSupplierSettlement {
public:
    explicit TSupplierSettlement(mrl::db::Database db) : m_db(std::move(db)) {}

    // Reads the period, currency and toggle from Filters (missing ones:
    // the whole period, roubles, off) and every document up to its end.
    void Load(const tvrx::TVarList &filters);
    QDate PeriodStart() const { return m_start; }
    QDate PeriodEnd() const { return m_end; }

    // par_nuser, name_user, c1, c2, c3, f7, f8, c6, c7; hidden dolg, f1 … f6, par_id.
    const TReportTable &List() const { return m_list; }
    qint64 SupplierAt(int row) const;
    // TypeDoc, DateDoc, NDoc, iNum, sNum, c1 … c5; empty without documents in the period.
    TReportTable Details(qint64 supplier) const;

    // The currency codes of valutcod, the empty one (roubles) first.
    static QStringList Currencies(mrl::db::Database db);

private:
    struct TDoc {
        int type = 0;
        QDate date;
        qint64 id = 0;
        QVariant number;
        QString extra;
        mrl::Fixed4 amount;
    };
    struct TSupplier {
        qint64 id = 0;
        QString code, name;
        mrl::Fixed4 dolg, f[9], c1, c2, c3, c6, c7;
        QList<TDoc> docs; // those of the period, by date
    };

    mrl::db::Database m_db;
    QDate m_start, m_end;
    std::map<qint64, TSupplier> m_suppliers;
    QList<qint64> m_order;
    TReportTable m_list;
};

} // namespace orders
