// What the register's filter dialog does to the criteria.

#include "tvrx_cs/counterparties/model/PartnerCriteriaRules.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

TEST(PartnerCriteriaRules, BlankCriteriaAreSwitchedOffAndTheContactTypeNeedsItsRight)
{
    TPartnerCriteria criteria;
    // Switched on with nothing but spaces as text: a blank value must not filter, so applying the
    // dialog turns the criterion off.
    criteria.items[TPartnerCriteria::Name] = {true, QStringLiteral("  "), 1};
    criteria.items[TPartnerCriteria::Inn] = {true, QStringLiteral("7714"), 0};
    criteria.items[TPartnerCriteria::ContactType] = {true, QStringLiteral("ivanov"), 0};
    criteria.controlDateActive = true;
    ApplyOrganizOtbor(criteria);
    EXPECT_FALSE(criteria.items[TPartnerCriteria::Name].active);
    EXPECT_TRUE(criteria.items[TPartnerCriteria::Inn].active);
    EXPECT_TRUE(criteria.controlDateActive) << "the control period is not checked";

    for (bool right : {false, true}) {
        // Clearing changes its argument, so each round works on a copy and the second one again
        // starts with its criteria active.
        TPartnerCriteria cleared = criteria;
        ClearOrganizOtbor(cleared, right);
        EXPECT_FALSE(cleared.items[TPartnerCriteria::Inn].active);
        EXPECT_FALSE(cleared.controlDateActive);
        // Without the right the contact type criterion stays active, so a user cannot lift that
        // restriction by clearing the filter.
        EXPECT_EQ(cleared.items[TPartnerCriteria::ContactType].active, !right);
        EXPECT_EQ(cleared.items[TPartnerCriteria::Inn].text, QStringLiteral("7714")) << "texts stay";
    }
}

} // namespace
