#pragma once
// What hangs on a document of the goods-document register: the invoices
// issued on the current bill ("Накладные по текущему счету" and back), the
// shipment date ("Отгрузка по документу", the button "Отгрузка") and the
// bill's state in the supply chain. Added to the register's popup menu
// under their component names.

class QMenu;
class QPushButton;

namespace tvrx {

class TForm100;

void InstallDocRegisterLinks(TForm100 &form, QMenu *menu);
// The stored reports of the register's place in its print popup, after the
// popup's own items.
void AddDocRegisterReportItems(TForm100 &form, QMenu *printMenu);
// The button "Отгрузка"; it runs the menu's "N53".
QPushButton *CreateShipDateButton(TForm100 &form);

} // namespace tvrx
