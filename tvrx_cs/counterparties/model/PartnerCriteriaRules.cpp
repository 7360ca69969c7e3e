/*
 * Switches filter criteria off in place; only the active flags change, the texts and dates stay.
 */
#include "tvrx_cs/counterparties/model/PartnerCriteriaRules.h"

namespace tvrx {

void ApplyOrganizOtbor(TPartnerCriteria &criteria)
{
    for (TPartnerCriterion &c : criteria.items)
        if (c.active && c.text.trimmed().isEmpty())
            c.active = false;
}

void ClearOrganizOtbor(TPartnerCriteria &criteria, bool contactTypeRight)
{
    for (int i = 0; i < TPartnerCriteria::Count; ++i)
        if (i != TPartnerCriteria::ContactType || contactTypeRight)
            criteria.items[size_t(i)].active = false;
    criteria.controlDateActive = false;
    // This pass still matters for a contact type kept for lack of the right: it goes off if its
    // text is blank.
    ApplyOrganizOtbor(criteria);
}

} // namespace tvrx
