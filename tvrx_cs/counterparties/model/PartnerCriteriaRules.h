#pragma once
// What the register's filter dialog does to the criteria.

#include "tvrx_cs/counterparties/model/PartnerList.h"

namespace tvrx {

// "Применить": a criterion switched on with a blank text is switched off.
void ApplyOrganizOtbor(TPartnerCriteria &criteria);
// "Снять все отборы": everything off; the contact type only with its right
// (without it, it keeps the state it had).
void ClearOrganizOtbor(TPartnerCriteria &criteria, bool contactTypeRight);

} // namespace tvrx
