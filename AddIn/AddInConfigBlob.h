#pragma once
// The configured add-ins and actions are kept as one shared row of
// SCL_CONFIG per description, whoever saved it (tvrx_cs: CF_TYPE 22;
// MarelCRM and MarelOrder share their rows of CF_TYPE 2), and the check of
// every result an add-in returns.

#include "AddIn/MarelAddIn.h"

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

namespace tvrx {

// The row of CfType and Description: replaced in one transaction, so a
// failure keeps the old configuration.
void SaveConfigBlob(mrl::db::Database db, int cfType, const QByteArray &text, const QString &description);
// Its text; empty when there is no row.
QByteArray LoadConfigBlob(mrl::db::Database db, int cfType, const QString &description);

// Result unchanged unless it is a failure; then raises mrl::Error with the
// add-in's own text (an empty text gives an empty message) or, without its
// error interface, with the code of the failure.
MRL_HRESULT CheckAddInCall(MRL_HRESULT result, IMrlUnknown *addIn);

} // namespace tvrx
