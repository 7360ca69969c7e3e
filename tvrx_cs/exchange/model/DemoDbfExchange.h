#pragma once
// The demo workstation's folder of the DBF exchange: "dbf" in the client
// folder, where "Прием справочников в различных форматах" reads and writes.

#include <QString>

namespace tvrx {

// Makes ClientFolder/dbf and points the folders of section Transdbf of the
// client folder's variraze.ini at it. Returns the folder.
QString WriteDemoDbfExchangeFolder(const QString &clientFolder);

} // namespace tvrx
