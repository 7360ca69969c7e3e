#pragma once
// The global document filter as the VAT books apply it row by row: the
// books select by period and warehouse in SQL and test the other checked
// items here.

#include "tvrx_cs/reports/vatbook/model/VatBook.h"

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

// A filter over the menu's checked items and their values (both must
// outlive it); empty when no item the books know is checked.
std::function<bool(int kind, const TVatBookFilterRow &row)> VatBookDocumentFilter(const IFilterMenu &menu,
                                                                                const TOtborValues &values);

} // namespace tvrx
