#pragma once
// Table discounts calculated on the server.
//
// I_CALC_SKID (@unicum_num the staging number of the lines, @org the buyer,
//   @contract, @date): the walk of DiscountWalk.h over the staged lines (in
//   NUM_PREDMT order, goods data from their SCL_ARTC rows), one row per line:
//   NACENKA and SKID_COD (DiscountCode). A line whose batch is excluded
//   (a SCL_SKART row without article naming its PARTIA) gets 0 and "50".
//   Reads the scales only; the staging rows go in the call's transaction.
//
//   QList<srv::TServerDiscount> d = srv::CalcDiscountsOnServer(db, staging, org, contract, date, lines.size());

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace srv {

class ProcedureRegistry;

struct TServerDiscount {
    double markup = 0;
    QString code;
};

// Runs I_CALC_SKID; mrl::Error when it answers another number of rows than
// LineCount (nothing is to be written to the lines then).
QList<TServerDiscount> CalcDiscountsOnServer(mrl::db::Database db, int staging, const QString &org,
                                             const QString &contract, const QString &date, int lineCount);

void RegisterDiscountProcedures(ProcedureRegistry &registry);

} // namespace srv
