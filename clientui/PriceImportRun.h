#pragma once
// A configured supplier price import run from a window: the reader library
// named in the setting (a bare file of the add-in folder) is opened, each
// article without a mapping is put to the user in the product picker
// ("Выбор товара для поставщика [Артикул: %s, Наименование: %s]"), the rows
// read are counted in the status window, and the save is asked.

#include "AddIn/AddInLoader.h"
#include "AddIn/PriceImport.h"

class QWidget;

namespace tvrx {

class TSelectAnalog4Product;

// The questions of an import put to the user; Picker is made at the first
// article without a mapping and serves the whole import.
TPriceImportHooks UserPriceImportHooks(mrl::db::Database db, std::unique_ptr<TSelectAnalog4Product> &picker,
                                       QWidget *parent);

void ExecutePriceImport(mrl::db::Database db, const TFPPrice &price, const TAddInFolders &folders, IMrlAddInHostInfo *host,
                        QWidget *parent = nullptr);

} // namespace tvrx
