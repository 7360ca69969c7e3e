#pragma once
// The document templates that the menus are made of: the main window's
// new-document items and its filter menu "Шаблоны документов", the quick
// template tabs of the goods register and the template items of the load
// pop-up. Each list holds the templates the login's warehouses may use, in
// tm_code order; the windows make their items from it.
//
//   for (const TTemplateMenuRow &t : MainMenuTemplates(db, {true, true, true, true}))
//       addItem(NewDocItemName(t.tmId), t.code, TemplateKindTag(t.tmId));

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <array>

namespace tvrx {

struct TTemplateMenuRow {
    int tmId = 0;
    QString code;     // tm_code, the caption
    int baseKind = 0; // tm_BazeType
    bool operator==(const TTemplateMenuRow &) const = default;
};

// The main window's templates: visible ones (tm_Visible, where the column
// exists) of a base kind whose Kinds entry is true.
QList<TTemplateMenuRow> MainMenuTemplates(const mrl::db::Database &db, const std::array<bool, 4> &kinds);
// The register's tab templates of Page: every kind on page 0, base kind
// Page - 1 on the others.
QList<TTemplateMenuRow> RegisterPageTemplates(const mrl::db::Database &db, int page);
// The load pop-up's templates: the visible ones.
QList<TTemplateMenuRow> LoadMenuTemplates(const mrl::db::Database &db);

// Item names: "nNewdoc<tm_id>" for new-document, register-tab and load
// items, "nNewdocOtbor<tm_id>" for filter items, "nNewdocOtbor" for "Все".
QString NewDocItemName(int tmId);
QString FilterItemName(int tmId);
inline constexpr char kFilterAllItemName[] = "nNewdocOtbor";
inline constexpr char kFilterAllCaption[] = "Все";
inline constexpr int kFilterAllTag = -1;
// Fixed menu items carry tags 0..3; a higher tag is an item made from a template.
inline bool IsTemplateItemTag(int tag)
{
    return tag > 3;
}

} // namespace tvrx
