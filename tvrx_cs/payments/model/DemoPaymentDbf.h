#pragma once
// The demo buyer's DBF of goods to pay ("Загрузить из DBF-файла" in payment
// entry): part of each line of its oldest unpaid rouble invoice at the
// invoice's prices, written to the client folder where the import's file
// dialog opens.

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

inline constexpr const char *kDemoPaymentDbf = "gastronm.dbf";

// The file written (Folder/kDemoPaymentDbf), or empty when the buyer has
// no unpaid invoice.
QString WriteDemoPaymentDbf(mrl::db::Database db, const QString &folder, const QString &buyerCode = QStringLiteral("ГАСТРОНМ"));

} // namespace tvrx
