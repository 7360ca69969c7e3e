#pragma once
// Menu items made from document templates (DocTemplateMenus.h) and the
// filter menu the template filter unchecks: the main window's new-document
// items and "Шаблоны документов", the load pop-up's template items, and the
// menu operations "FillMainTemplateMenus" and "ResetTemplateFilter".

#include "platform/db/Database.h"

#include <array>
#include <functional>

class QAction;
class QMenu;

namespace tvrx {

// The menu that holds Item; null for none.
QMenu *MenuOfItem(const QAction *item);
// Deletes the items that follow Item in its menu, the last one first;
// TemplatesOnly keeps the fixed items (tags 0..3).
void RemoveItemsAfter(QAction *item, bool templatesOnly);
// Deletes every item of Menu.
void ClearSubItems(QMenu *menu);

// The menu whose template items are unchecked when the filter is cleared:
// the one filled last (null forgets it).
void SetTemplateFilterMenu(QMenu *menu);
QMenu *TemplateFilterMenu();
// The template filter cleared (or set to template Tag - 4), the filter
// menu's template items unchecked.
void ClearTemplateFilterItems();
void ResetTemplateFilterItems(const mrl::db::Database &db, int tag);

using TTemplateItemClick = std::function<void(QAction *item)>;
// Rebuilds the new-document items after Anchor (tm_code order, the fixed
// items after it kept) and FilterMenu's items ("Все" last; the menu hidden
// when there is none) for the base kinds whose Kinds entry is true.
void FillMainTemplateMenus(const mrl::db::Database &db, QAction *anchor, QMenu *filterMenu,
                           const std::array<bool, 4> &kinds, const TTemplateItemClick &filterClick,
                           const TTemplateItemClick &newDocClick);
// Replaces every item after Anchor by the load pop-up's template items
// (tag 100 + code, 110 + code for AllDocuments).
void AddTemplateLoadItems(const mrl::db::Database &db, QAction *anchor, bool allDocuments);

// The menu operations above and the main window's template filter text
// and clearing (FilterServices).
void RegisterDocTemplateMenus();

} // namespace tvrx
