#pragma once
// The demo's sales halls on this computer: "Катран 6 обмен через файл"
// with two products lists (one per warehouse) and two registers, and a
// data-collection terminal's hall, with their registers' files ready in the
// client folder's "ecr": a day's sales of each register and a terminal's
// scans of goods they sell.

#include "platform/db/Database.h"

#include <QString>

void WriteDemoSalesHalls(mrl::db::Database db, const QString &clientFolder);
