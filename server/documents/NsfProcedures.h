#pragma once
// Numbers of tax invoices.
//
//   srv::TNsfAnswer a = srv::NextNsfNumber(db, {sclad, srv::NsfNew, 0, 0, "ООО Ромашка"});
//
// I_NSF_GET_NEW (@id_sclad, @method in/out, @mode, @nsf in/out, @org): the
//   numbering method lives in the NSF_ORG row (0, char 160 + "F" + two
//   flags: through all warehouses, per own organisation); the counters in
//   rows (warehouse, or 0 when through; char 160 + "СФ" + the own
//   organisation's code when per organisation) whose N_3 is the last number
//   given. The counter row is locked for the rest of the call's
//   transaction, so two workstations never get one number.
//   @mode 0: @nsf := the next number; 1: the numbering goes on from the
//   typed @nsf; 2: a typed @nsf above the counter raises it; 3: nothing;
//   4: sets the method to @method (0 per warehouse, 1 through all
//   warehouses, 2 per warehouse and organisation, 3 through and per
//   organisation). @method returns the method in force.
// I_SET_NSF_DOC (@unicum_num, @nsf, @sch_date; out @rows): the document's
//   tax-invoice number (at most 13 characters) and date; @rows is 0 when
//   the document has gone.
// I_ASSIGN_NSF_DOC (@unicum_num, @sch_date; out @nsf): the next number of
//   the document's warehouse and own organisation (method in force) given
//   to the document with the date, in one transaction; "Документ N не
//   найден" when it has gone, and no number is used up.

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace srv {

class ProcedureRegistry;

enum NsfMode : int { NsfNew = 0, NsfRestart = 1, NsfTyped = 2, NsfClear = 3, NsfSetMethod = 4 };

struct TNsfRequest {
    int warehouse = 0;
    int mode = NsfNew;
    int method = 0; // mode 4
    int number = 0; // modes 1 and 2
    QString org;    // the own organisation (name or code)
};

struct TNsfAnswer {
    int method = 0;
    int number = 0;
};

// Inside the caller's transaction. Raises mrl::Error for an unknown mode or
// method, a missing organisation where the method needs one, and a number
// that is not positive in mode 1.
TNsfAnswer NextNsfNumber(mrl::db::Database db, const TNsfRequest &request);

void RegisterNsfProcedures(ProcedureRegistry &registry);

} // namespace srv
