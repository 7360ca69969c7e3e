#pragma once
// What a supplier is owed for goods the firm's own customers have paid
// ("Расчет с поставщиком ..."), and the check list beside it.
//
//   auto rows = CalcSupplierPayment(db, fullName, code, date, warehouses, editKinds);
//   if (rows) for (int i = 0; i < rows->rowCount(); ++i) rows->value(i, "KOLC_TO_OPLT") ...
//
// The supplier's articles are those whose DOP2_ARTIC is its full name; its
// incoming lines are those whose ORG_PREDM is its register code. The
// computation runs in the client (default) or in the server's B_AVTO_MSC
// (the workstation setting BSK_AVTO avto_cust); both give the same rows.

#include "server/payments/SupplierPaymentProcedures.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <optional>

namespace tvrx {

using TSupplierAsk = srv::SupplierPaymentAsk;

// The sale operation kinds chosen last (common setting VID_DOC vid).
QStringList LoadSupplierSaleKinds();
void SaveSupplierSaleKinds(const QStringList &kinds);
// Whether the server computes (workstation setting BSK_AVTO avto_cust).
bool SupplierPaymentOnServer();

// The window that asks the sale kinds: Kinds in and out; false when cancelled.
using TEditSupplierSaleKinds =
    std::function<bool(const QString &fullName, const QString &shortName, QStringList &kinds, const QDate &date)>;

// The two ways of computing; "Поставщик не задан!!!" without a full name.
mrl::db::ResultTable CalcSupplierPaymentOnClient(mrl::db::Database db, const TSupplierAsk &ask);
mrl::db::ResultTable CalcSupplierPaymentOnServer(mrl::db::Database db, const TSupplierAsk &ask);

// Both names, the kinds from the window, the computation by the setting.
// Nothing when a name is missing (after the error), when the window was
// cancelled, or when nothing is to be paid (after the information).
std::optional<mrl::db::ResultTable> CalcSupplierPayment(mrl::db::Database db, const QString &fullName,
                                                        const QString &shortName, const QDate &date,
                                                        const QList<int> &warehouses,
                                                        const TEditSupplierSaleKinds &editKinds);

// The question "Рассчитать" asks before it closes the window.
QString SupplierPaymentQuestion(const QString &supplierCaption, const QStringList &kinds);

// The check list: the supplier's open incoming lines (in the warehouses of
// Ask) paid for less than customers have taken of the article in all, each
// line once: ARTIC, PARTIA, SROK, SUM_PRIH_KOLC_OPL, SUM_RASH_KOLC_OPL, by
// article, batch and expiry.
mrl::db::ResultTable SupplierCheckRows(mrl::db::Database db, const TSupplierAsk &ask);
QString SupplierCheckCaption(const QString &fullName, const QString &shortName);

} // namespace tvrx
