#pragma once
// The change of the warehouses' numbering flags (SCLAD_R.N_5, see
// tvrx_cs/shell/model/NumberingFlags.h) the numbering settings make, and
// the procedure that makes it:
//
//   I_SET_NUMBERING (@sclads, @marked, @n5): with the right N117, the
//     warehouses of the list @sclads (the marked ones @marked) get the
//     dialog's value @n5 (bits 0..10) as PlanNumberingWrites says, from
//     their flags as stored; all rows or none.

#include <QList>

namespace srv {

class ProcedureRegistry;

inline constexpr int NumberingCommonFlag = 1024; // one numbering for all warehouses
inline constexpr int NumberingDialogBits = 2047; // bits 0..10, the dialog's

struct TNumberingRow {
    int warehouse = 0;
    int n5 = 0;
    bool marked = false;
};
struct TNumberingWrite {
    int warehouse = 0;
    int n5 = 0;
    bool operator==(const TNumberingWrite &) const = default;
};
// The writes that give Rows the new value of the dialog: with common
// numbering every row keeps its own five low flags under the common ones;
// otherwise the marked rows and the rows still numbered in common take the
// value. Each row keeps its bits 11 and up.
QList<TNumberingWrite> PlanNumberingWrites(const QList<TNumberingRow> &rows, int newValue);

void RegisterNumberingPlanProcedures(ProcedureRegistry &registry);

} // namespace srv
