#pragma once
// What the payment-date and turnover dialogs ask of a saved document or a
// counterparty.
//
// I_REPLACE_NAL (@un, @not_nal, @zrp): the document's payment kind (NOT_NAL:
//   true is cash) on its header and lines; a @zrp that is not NULL becomes
//   the salary sum of the document (SUM_ZRP). Live documents first, then
//   the archive. Raises "Документ не найден" for an unknown @un.
// I_GET_NAKL_AS_CHECK (@unicum_num, @arch): read-only; the document as
//   receipt lines, one a line in the document's order: SUM_OPL and
//   SUMVAL_OPL what is left to pay of the line (sum less paid), DEPARTAM the
//   article's department (0 without one), NOT_NAL the document's cash flag
//   and VALUTROUBL whether the document can be settled: false when what was
//   paid exceeds the document's sum (the salary documents' "benefit exceeds
//   the salary").
// I_RECL_PROC (@org, @id_sclad, @s_id, @date1, @date2; outputs @Sum, @Sum0,
//   @Sld0): the counterparty's turnover, free advertising and opening
//   balance in roubles (docs/architecture.md gives their definitions) on
//   one warehouse (@id_sclad), a list ",3,7," (@s_id) or all (both NULL).
//   Raises "Неправильная дата!" for a date that is not "dd.mm.yyyy".

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace srv {

class ProcedureRegistry;

struct TOrgTurnover {
    double turnover = 0;
    std::optional<double> freeAdvertising; // none: no advertising arrangement
    double openingBalance = 0;
};

// Warehouses: empty for all of them.
TOrgTurnover ComputeOrgTurnover(mrl::db::Database db, const QString &org, const QList<int> &warehouses,
                                const QDate &from, const QDate &to);
// ",3,7," into 3 and 7; raises for an item that is no number.
QList<int> ParseWarehouseList(const QString &list);

void RegisterSettlementProcedures(ProcedureRegistry &registry);

} // namespace srv
