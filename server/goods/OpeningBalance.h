#pragma once
// The balance of an article at the start of a period, for the stock card.
//
// I_GET_NACH_OST (@S_ID one warehouse, or @str_id the list ",3,7,12,",
//   neither: every warehouse; @cod_artic; @date the balance date, NULL for
//   none; @b_p with @partia the batch; @b_s with @srok1 and @srok2 the
//   expiry range; out @ost): only reads. The balance is the opening
//   quantity of the goods rows (NACH_KOLCH) plus the receipts ("П") less
//   the issues ("Р") dated before @date; bills and other kinds move no
//   stock. Under a batch or expiry condition the lots' own opening
//   (SCL_SROK.OSTATOK_NEWPERIOD) and the lines of those lots count. The
//   login's own warehouses bound the set whatever the caller names.
//   @str_id holds digits and commas only and every id is bound; a date
//   that does not read as one is refused, never taken as none.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace srv {

class ProcedureRegistry;

struct TOpeningBalanceQuery {
    QString article;
    QList<int> warehouses; // empty: every warehouse
    QDate date;            // invalid: no lines, the opening quantity alone
    bool byBatch = false;
    QString batch;
    bool byExpiry = false;
    QDate expiryFrom, expiryTo;
};

double OpeningBalance(mrl::db::Database db, const TOpeningBalanceQuery &query);

void RegisterOpeningBalanceProcedure(ProcedureRegistry &registry);

} // namespace srv
