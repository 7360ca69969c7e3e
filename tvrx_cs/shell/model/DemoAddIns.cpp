/*
 * Builds a collection with a single payment add-in in memory and saves its text form as a
 * configuration blob. The list is made anew on each call, without reading what the database
 * already holds.
 */
#include "tvrx_cs/shell/model/DemoAddIns.h"

#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"

namespace tvrx {

const QString kDemoAddInLibrary = QStringLiteral("libexample_addin.so");

void ConfigureDemoAddIns(mrl::db::Database db)
{
    TAddInTypeRegistry types;
    types.Register(kPaymentAddInType, kPaymentAddInTypeName);
    TAddInCollection configured(types);
    // The description and data the example announces for it.
    configured.AddIns << TAddInCollectionItem::Create(QByteArrayLiteral("payment-totals"), kPaymentAddInType,
                                                      QStringLiteral("#Пример: итоги платежей отбора"), kDemoAddInLibrary);
    SaveConfigBlob(db, kAddInConfigType, configured.ToText(), kAddInConfigDescription);
}

} // namespace tvrx
