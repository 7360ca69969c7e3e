#pragma once
// The main window's new-payment items made from the payment templates
// (Gus_templ), after "Расходный ба&нковский документ" (N115): each opens
// payment entry on its template's page with the template applied. The menu
// operation "FillPaymentTemplateMenu" rebuilds them.

#include "platform/db/Database.h"

#include <functional>

class QAction;

namespace tvrx {

// Replaces the template items after Anchor (tag above 3) by one item per
// template in gs_descr order: "nNewdocplt<gs_id>", tag gs_id + 3, Click
// run on a choice.
void FillPaymentTemplateMenu(const mrl::db::Database &db, QAction *anchor,
                             const std::function<void(QAction *item)> &click);
// The template of an item made above: its gs_id and kind; -1 for another item.
int PaymentTemplateOfItem(const QAction *item);
int PaymentKindOfItem(const QAction *item);

// The menu operation, on the main window's N115 (args none).
void RegisterPaymentTemplateMenu();

} // namespace tvrx
