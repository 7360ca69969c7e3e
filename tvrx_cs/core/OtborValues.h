#pragma once
// The values of the main window's global document filter.
//
// Whether a condition is on is not kept here: it is the checked state of
// its item in the filter menu. The values stay when a condition is switched
// off, so switching it on again restores the last choice.
//
// This record holds so far only the reference-book conditions that the SQL
// routines turn into query conditions (SqlRoutines.h); the global filter
// adds its other values (dates, goods, sums, lots ...) when it is built.
// Text values have the capacities noted beside them; the filter dialogs cut
// longer input to them.

#include <QString>

namespace tvrx {

struct TOtborValues {
    // Organisation (item N38).
    QString OrgCode;           // 8: organisation code (N_USER)
    QString OrgName;           // 150: full name of that organisation
    bool OrgExact = false;     // match the code exactly
    bool OrgPrefix = false;    // match the beginning of the code
    bool OrgShortName = false; // name mode: short name
    bool OrgFullOnly = false;  // name mode: full name only

    // Organisation type letter (item NTipOrg); always compared exactly.
    QString OrgType; // 1

    // Partner contact type (item NTipPart).
    QString ContactType; // 30
    bool ContactTypeExact = false;

    // Additional information (item NDOPINF).
    QString ExtraInfo; // 30
    bool ExtraInfoExact = false;

    // Kind of activity of the organisation (item NVidDeat).
    QString Activity; // 30
    bool ActivityExact = false;

    // City of the organisation's bank (item NGORODBANK).
    QString BankCity; // 30
    bool BankCityExact = false;

    // Operation kind (item Nvidoper).
    QString OpKind; // 30
    bool OpKindExact = false;
    bool OpKindExcept = false; // the condition is negated

    // Contract (item N39).
    QString Contract; // 20
    bool ContractExact = false;
    bool ContractPrefix = false;
    bool ContractExcept = false;

    // Information source (item N41).
    QString InfoSource; // 30
    bool InfoSourceExact = false;
};

} // namespace tvrx
