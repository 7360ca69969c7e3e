/*
 * Takes an article out of a cell by deleting its Artc2Cell row, the one action carried out here;
 * other actions get a result code and change nothing.
 */
#include "server/goods/CellProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

constexpr int kWithdrawCell = -1;
constexpr int kActionUnknown = 1;

ProcResult manageArticleCell(ProcContext &c)
{
    ProcResult r;
    const int action = c.param(QStringLiteral("TheAction")).toInt();
    // An action that is not a number reads as 0 and also ends here, before article and cell are
    // checked.
    if (action != kWithdrawCell) {
        r.setOutput(QStringLiteral("Result"), kActionUnknown);
        return r;
    }
    const QString article = c.param(QStringLiteral("COD_ARTIC")).toString().trimmed();
    const int cell = c.param(QStringLiteral("CellID")).toInt();
    // A CellID that is not a number reads as 0 and is refused with the missing ones.
    if (article.isEmpty() || cell <= 0)
        throw mrl::Error(QStringLiteral("Не задан товар или ячейка"));
    c.db().exec(QStringLiteral("DELETE FROM Artc2Cell WHERE COD_ARTIC = :a AND ID_SCLAD = :s AND CellID = :c"),
                {{"a", article}, {"s", c.param(QStringLiteral("ID_SCLAD")).toInt()}, {"c", cell}});
    // Set whether or not the DELETE found a row, so repeating a withdrawal also gives 0.
    r.setOutput(QStringLiteral("Result"), 0);
    return r;
}

} // namespace

void RegisterCellProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("sp_ManageArtc2Cell2"), &manageArticleCell);
}

} // namespace srv
