#pragma once
// "Обновление справочника из файла" of the goods list: the file is chosen,
// confirmed and applied to the catalogue on Db (the model in
// model/CatalogueFileUpdate.h); the messages tell how it went.

#include "platform/db/Database.h"

class QWidget;

namespace tvrx {

// Runs the whole dialogue; true when the catalogue was changed (the goods
// list then reads its rows again).
bool UpdateCatalogueFromFile(mrl::db::Database db, QWidget *parent = nullptr);
// The same for a file already chosen (what the dialogue does after the
// file dialog).
bool UpdateCatalogueFromFile(mrl::db::Database db, const QString &path);

} // namespace tvrx
