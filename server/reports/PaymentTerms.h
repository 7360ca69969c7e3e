#pragma once
// How punctually clients pay, by manager (the document's information
// source L_CP1_PLAT) and client, read only:
//
// R_TOMBELIOPLATA_SROK: outgoing invoices and bills marked paid, their sum
//   in the band of the delay from the control date (the document date when
//   it is empty) to the payment date (the latest payment line, else the
//   date of the paid mark).
// R_TOMBELIOPLATA_NON_SROK: outgoing invoices not marked paid, their unpaid
//   rest in the band of the delay from the control date to @EndDate (today
//   without one).
//
// Parameters: @StartDate and @EndDate (NULL or blank: no bound; the days
// between are counted whole, @EndDate's own day included), @SCLAD_ID
// ("3,7", blank for all), @Manager and @BRIEFORG (blank: all), @RepType 0
// every document with client and manager subtotals, 1 clients with
// manager subtotals, 2 managers. Columns: unicum_num, Manager, FullName,
// N_PLAT_POR, SUMTOTAL, SUM_OK, SUM7, SUM14, SUM30, SUM45, SUM99 (and
// TotalZad, the overdue part, for the unpaid). Subtotal rows: unicum_num
// NULL for a client, FullName NULL too for a manager, Manager NULL too for
// all managers; detail rows never carry NULL names. Ordered by manager,
// client, document, each subtotal after its rows.
//
// Bands: a delay of 0 days or less is on time; 1-7, 8-14, 15-30, 31-45
// days; more than 45.

#include <QDate>

namespace srv {

class ProcedureRegistry;

// The band column index 0 (on time) to 5 (more than 45 days) of Days.
int PaymentDelayBand(int days);

void RegisterPaymentTermProcedures(ProcedureRegistry &registry);

} // namespace srv
