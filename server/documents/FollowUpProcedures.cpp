#include "server/documents/FollowUpProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/AdditionalCosts.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QStringList>

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

// The catalogue's columns a save may put a line's price into.
const QStringList kPriceColumns{QStringLiteral("CENA_ARTIC"), QStringLiteral("CENA_BZNAL"), QStringLiteral("CENA_VALT"),
                                QStringLiteral("CENA_V_BZN"), QStringLiteral("PRICE_LIST"), QStringLiteral("FIX_NACEN"),
                                QStringLiteral("BALL1"),      QStringLiteral("BALL2"),      QStringLiteral("BALL3"),
                                QStringLiteral("BALL4"),      QStringLiteral("BALL5")};

ProcResult saveZagr(ProcContext &c)
{
    const int merged = c.param(QStringLiteral("merged")).toInt();
    const int saved = c.param(QStringLiteral("saved")).toInt();
    if (merged > 0 && saved > 0 && merged != saved)
        LinkDocuments(c.db(), merged, saved, false);
    return {};
}

ProcResult setRetailPrice(ProcContext &c)
{
    const QString field = c.param(QStringLiteral("field")).toString().trimmed().toUpper();
    if (!kPriceColumns.contains(field))
        throw mrl::Error(QStringLiteral("Поле %1 справочника товаров не является ценой").arg(field));
    bool number = false;
    const double value = c.param(QStringLiteral("value")).toDouble(&number);
    if (!number)
        throw mrl::Error(QStringLiteral("Цена %1 не является числом").arg(c.param(QStringLiteral("value")).toString()));
    c.db().exec(QStringLiteral("UPDATE SCL_ARTC SET %1 = :v WHERE COD_ARTIC = :a AND ID_SCLAD = :s").arg(field),
                {{"v", value}, {"a", c.param(QStringLiteral("art"))}, {"s", c.param(QStringLiteral("id_sclad"))}});
    return {};
}

} // namespace

void ApplySavedDocumentMarks(mrl::db::Database &db, const ProcContext &c)
{
    const int bill = c.param(QStringLiteral("paid_arc_bill")).toInt();
    if (bill > 0 && db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARCN WHERE UNICUM_NUM = :b AND TYPE_DOC = :k"),
                              {{"b", bill}, {"k", KindBill}})
                        .isValid()) {
        db.exec(QStringLiteral("UPDATE SCL_ARCN SET OPLATA_SCH = :y WHERE UNICUM_NUM = :b"), {{"y", true}, {"b", bill}});
        db.exec(QStringLiteral("UPDATE SCL_ARCM SET OPLATA_SCH = :y WHERE UNICUM_NUM = :b"), {{"y", true}, {"b", bill}});
    }
}

void RegisterFollowUpProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SAVE_ZAGR"), &saveZagr);
    registry.registerProcedure(QStringLiteral("I_SET_ROZN_PRICE"), &setRetailPrice);
}

} // namespace srv
