#pragma once
// Statements of the small query chooser: the distinct goods names.

#include <QString>

namespace tvrx {

// The distinct NAME_ARTIC of SCL_ARTC in order, restricted by Condition (an
// SQL condition of program code, never user text) when it is not blank.
QString GoodsNameChooserSql(const QString &condition);

} // namespace tvrx
