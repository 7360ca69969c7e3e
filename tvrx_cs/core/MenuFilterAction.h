#pragma once
// The reference-book filter item of a menu action of the main window.

#include "tvrx_cs/core/model/MenuFilterItems.h"

class QAction;

namespace tvrx {

// The item of a menu action: its objectName() and isChecked().
TMenuFilterItem MenuFilterItem(const QAction *action);

} // namespace tvrx
