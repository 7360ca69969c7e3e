#pragma once
// The sales book settings of the run ("Установки справочника продаж"),
// loaded on first use: a user with the right "SetSTOrg" keeps them in
// section "STOrg" of the workstation, every other user reads the shared
// row "STOrg" of the database.

#include "tvrx_cs/catalogue/model/SalesColumns.h"

#include "platform/db/Database.h"

class QWidget;

namespace tvrx {

SalesSettings &GoodsSalesSettings(const mrl::db::Database &db);
// The sales history of Organisation for the goods list; "Нет продаж" is
// shown when the settings ask for sales and there are none.
SalesHistory ReadGoodsSales(const mrl::db::Database &db, const QString &organisation);
// "Накладные": the sale invoices of the period of the sales column Tag,
// modally (settings "STOrgNakl").
void ShowSalesInvoices(const mrl::db::Database &db, const SalesHistory &history, int tag,
                       const QString &organisation, QWidget *parent = nullptr);

} // namespace tvrx
