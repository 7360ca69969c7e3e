#pragma once
// The VAT books' rows from the accounting database: its procedure
// L_book_buy, on a connection of its own.
//
//   in.accounting = VatBookAccountingSource(db);

#include "tvrx_cs/reports/vatbook/model/VatBook.h"

namespace tvrx {

// Reads the rows from the database buhBase names, which must be one the
// company database's server lists (on SQLite a file beside the company
// file), opened with Company's parameters and never created. L_book_buy
// runs read-only with the book code (@book: 0 purchase, 1 sales by
// shipment, 2 by payment) and the period's days bound as dates (@d0, @d1;
// without a date filter the zero date and 01.01.9999); its rows are read
// by the column names the books use. Any failure, an unlisted name first,
// raises TVatBookError "Ошибка обращения к данным бухгалтерии".
TVatAccountingSource VatBookAccountingSource(const mrl::db::Database &company);

} // namespace tvrx
