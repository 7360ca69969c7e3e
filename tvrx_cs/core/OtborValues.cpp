/*
 * Keeps one filter record and one selector record for the whole run, built on first use.
 */
#include "tvrx_cs/core/OtborValues.h"

namespace tvrx {

TOtborValues &OtborValues()
{
    static TOtborValues values;
    return values;
}

TOtborSelectors &OtborSelectors()
{
    static TOtborSelectors selectors;
    return selectors;
}

QString CutToCapacity(const QString &text, int capacity)
{
    return text.left(capacity);
}

} // namespace tvrx
