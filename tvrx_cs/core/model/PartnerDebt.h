#pragma once
// The debt text of a counterparty.

#include <QDate>
#include <QString>
#include <QStringList>

namespace mrl::db {
class Database;
} // namespace mrl::db

namespace tvrx {

QStringList &PartnerDebtValues();
struct TPartnerDebtContext {
    bool allWarehouses = true;
    QStringList warehouseIds;
    int interfaceMode = 0; // -3: order forms, no warehouse restriction
    QDate today;
};
// "Просрочено ...\r\nТекущий долг ...\nМакс.кредит ..."; fills
// PartnerDebtValues. Any error gives an empty text and keeps the values.
QString GetPartnerDebtText(const mrl::db::Database &db, const QString &orgCode, const QString &currency,
                           const TPartnerDebtContext &context);

} // namespace tvrx
