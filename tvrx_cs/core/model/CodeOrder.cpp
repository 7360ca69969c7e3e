/*
 * Passes ServerVersion7() to the platform's comparison and sorting, so both follow the same order.
 */
#include "tvrx_cs/core/model/CodeOrder.h"

#include "client/MarelIni.h"

namespace tvrx {

int CompareCodes(const QString &a, const QString &b)
{
    return mrl::CompareCodes(a, b, ServerVersion7());
}

void SortCodes(QStringList &codes)
{
    mrl::SortCodes(codes, ServerVersion7());
}

} // namespace tvrx
