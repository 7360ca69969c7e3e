#pragma once
// The reads of the proforma and payment registers under the program-wide
// filters (the proforma/payment date, the supplier, the request's customer
// as payer, the manager), with the figures of ProformaFigures.h.

#include "orders/logistics/model/ProformaFigures.h"

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tvrx {
class TSecurityRights;
class TVarList;
} // namespace tvrx

namespace orders {

struct TProformaListRow {
    qint64 id = 0;
    QString snomer, supplierName, supplierCode, codValut, planOplat, manager;
    qint64 dopnomer = 0;
    QDate date;
    mrl::Fixed4 sum, surcharge, paid, goodsSum;
    mrl::Fixed4 FullSum() const { return sum + surcharge; }
    int State() const { return ProformaPayState(FullSum(), paid); }
    TProformaColour Colour() const { return ProformaRowColour(goodsSum, sum, FullSum(), paid); }
};
QList<TProformaListRow> ReadProformas(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights);

struct TProformaGoodsRow {
    qint64 productId = 0;
    QString name, articul;
    mrl::Fixed4 amount, sum, sumValut;
};
QList<TProformaGoodsRow> ReadProformaGoods(mrl::db::Database db, qint64 proforma);

struct TProformaPaymentRow {
    qint64 payerId = 0;
    QString payer, codValut, snum;
    QDate date;
    mrl::Fixed4 linked;
    qint64 payment = 0, inum = 0;
};
QList<TProformaPaymentRow> ReadProformaPayments(mrl::db::Database db, qint64 proforma);

struct TScheduleRow {
    QDate date;
    mrl::Fixed4 sum;
    TInstalmentPaid paid;
};
// The plan in date order with what was paid by each day; Balanced: the
// plan's total equals pf_sum (the label "График оплат" black, else red).
QList<TScheduleRow> ReadProformaSchedule(mrl::db::Database db, qint64 proforma, bool *balanced = nullptr);

// "Покупатели": the customers of the proforma's requests, each with its
// goods (request quantities and offer lines on the proforma's rows) valued
// at the rows' unit prices in their orders' currency, what it paid to the
// proforma and its debt.
struct TCustomerGoodsRow {
    qint64 productId = 0;
    QString articul, name;
    qint64 offer = 0, order = 0;
    mrl::Fixed4 amount, sum, sumValut;
};
struct TProformaCustomer {
    qint64 partner = 0;
    QString code, name;
    mrl::Fixed4 amount, sumK, paid;
    mrl::Fixed4 Debt() const { return sumK - paid; }
    QList<TCustomerGoodsRow> goods;
    QList<TProformaPaymentRow> payments;
};
QList<TProformaCustomer> ReadProformaCustomers(mrl::db::Database db, qint64 proforma);

struct TPaymentListRow {
    qint64 id = 0, payer = 0, recipient = 0, inum = 0, unicumPlt = 0;
    QDate date;
    mrl::Fixed4 sum, sum2, linked;
    QString snum, codValut, codValut2, payerCode, recipientCode, manager, payerName, recipientName;
    bool nal = false;
    mrl::Fixed4 Free() const { return sum2 - linked; } // "Свободный остаток "
};
QList<TPaymentListRow> ReadPayments(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights);

struct TPaymentLinkRow {
    qint64 proforma = 0, dopnomer = 0;
    QString snomer;
    mrl::Fixed4 fullSum, linked;
    bool Over() const { return linked > fullSum; } // drawn red
};
QList<TPaymentLinkRow> ReadPaymentLinks(mrl::db::Database db, qint64 payment);

} // namespace orders
