#pragma once
// Grid layouts of the counterparty windows: a stored layout that cannot be
// read (no layout table on this workstation, a damaged row) leaves the
// columns as the window set them.

#include "clientui/GridLayout.h"

#include <exception>

namespace tvrx {

inline void RestoreStoredLayout(mrl::data::DataSet &dataSet, const QString &name)
{
    try {
        RestoreGridLayout(&dataSet, name);
    } catch (const std::exception &) {
    }
}

} // namespace tvrx
