#pragma once
// The rights applied to a menu: denied items disabled (in hide-denied mode
// also hidden) with their sub-items; TRightsModel::ApplyMenuRights is defined here.

#include "client/RightsModel.h"

#include <QStringList>

class QAction;

namespace tvrx {

// Sets Enabled of Item and of all its sub-items (separators left alone); in
// hide-denied mode also Visible, except for the items named in HiddenItems.
void SetMenuTreeEnabled(QAction *item, bool enabled, bool hideDenied, const QStringList &hiddenItems);

} // namespace tvrx
