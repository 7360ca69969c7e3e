#pragma once
// The goods picker "Выбор товара" without widgets: the group tree level by
// level from the group columns of SCL_ARTC, the goods of a group, and the
// group path of an article to open the tree on. Values and warehouse ids
// are bound; columns come from the fixed list of levels.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tvrx {

// Which warehouses every query of the picker looks at: a fixed one, else the
// login's (all of them: no condition).
struct TPickerWarehouses {
    int fixed = 0;
    bool all = true;
    QList<int> chosen;
};

// The group column of level 0..5.
QString GoodsGroupColumn(int level);

struct TGroupNode {
    QString text;
    bool hasChildren = false;
};
// The distinct non-empty values of level Level under Path (the values of
// the levels above it, top first).
QList<TGroupNode> GoodsGroupLevel(mrl::db::Database db, int level, const QStringList &path,
                                  const TPickerWarehouses &w);

// The goods under Path (empty: the whole catalogue) ordered by SortColumn
// (one of ID_SCLAD, COD_ARTIC, NAME_ARTIC; others raise mrl::Error).
QString PickerGoodsSql(const mrl::db::Dialect &dialect, const QStringList &path, const TPickerWarehouses &w,
                       const QString &sortColumn, mrl::db::Params &params);

// The six group values of the first article beginning with Article.
std::optional<std::array<QString, 6>> ArticleGroupPath(mrl::db::Database db, const QString &article,
                                                       const TPickerWarehouses &w);

// The six values of a tree node path: node texts from the top (the
// whole-catalogue node included or not), each cut at its first no-break
// space and trimmed.
std::array<QString, 6> TreeGroupPath(const QStringList &nodeTextsFromTop);

} // namespace tvrx
