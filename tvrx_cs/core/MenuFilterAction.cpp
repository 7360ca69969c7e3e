/*
 * Turns a menu action into a plain item, default-built for null.
 */
#include "tvrx_cs/core/MenuFilterAction.h"

#include <QAction>

namespace tvrx {

TMenuFilterItem MenuFilterItem(const QAction *action)
{
    if (!action)
        return {};
    return {action->objectName(), action->isChecked()};
}

} // namespace tvrx
