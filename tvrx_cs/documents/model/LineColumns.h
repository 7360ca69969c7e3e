#pragma once
// The columns of the line tables: the default order, widths and visibility
// (the entry window's pages and the payment entry's tables), the columns
// the user's rights hide, and the user-defined line sorts.

#include "platform/data/DataSet.h"

#include <QList>
#include <QString>

namespace tvrx {

// Default order, widths and visibility. PaymentVariant: the cash and bank
// line tables of payment entry (their own fields after the first 40).
// Only the number, name, quantity, price and sum stay visible.
void ArrangeLineFields(mrl::data::DataSet &table, bool paymentVariant, bool mfb5);

// True for a column the login may not see: the accounting prices (UCH_CENA,
// UCH_VALT, TNP_VAL) and the points BALLS1 .. BALLS5.
bool LineColumnDeniedByRights(const QString &fieldName);
// Hides those columns and keeps them out of the column chooser.
void HideRightsColumns(mrl::data::DataSet &table);
// The visible columns in their order, without those the rights deny even
// when a saved layout shows them: what printing, export and copying write.
QList<mrl::data::Field *> OutputLineFields(const mrl::data::DataSet &table);

// A user sort "FIELD [DESC], ..." (the StrSortSQL keys) parsed against the
// table's fields; an unknown field or a word that is no direction gives the
// warning "Поле сортировки ... не найдено в таблице товаров документа" and
// leaves the table's order as it was (false).
bool ApplyUserLineSort(mrl::data::DataSet &table, const QString &sortText);

// The lines put in the order of a sort choice (1 by article, 2 by name, 3
// by the user sort UserSort) and numbered anew from 1; the table keeps no
// sort of its own afterwards. False, the lines as they were, for any other
// choice, an empty user sort or one the table cannot take.
bool SortLinesByChoice(mrl::data::DataSet &lines, int choice, const QString &userSort);

} // namespace tvrx
