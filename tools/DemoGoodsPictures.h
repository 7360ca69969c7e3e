#pragma once
// The demo workstation's goods pictures: a folder "jpg" in the client
// folder with pictures of two demo articles, made here, and the goods
// list's settings pointing at it (section "Jpg_Tovar") with its lots and
// other-warehouses panes shown. Settings already there are left as they are.

#include <QString>

void WriteDemoGoodsPictures(const QString &clientFolder);
