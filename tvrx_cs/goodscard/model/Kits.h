#pragma once
// Kits and assembly recipes (SCL_CMPL: one row per kit name, article and
// warehouse): the kit list with its article and group filters, the counts
// and prices the stock allows, the contents of one kit, and the writes of
// the kit reference (new rows, quantities, renaming, copying, deleting),
// each refused without the right "corr_scl_cmpl".
//
// Every view covers the warehouses chosen at login (an empty list: all).
// A kit whose rows all have positive quantities is a plain kit; mixed
// signs make an assembly recipe: positive rows the product, negative rows
// the components it consumes.

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace mrl::db {
class SqlError;
}

namespace tvrx::card {

inline constexpr const char *kKitRight = "corr_scl_cmpl";
inline constexpr const char *kSpecialKitRight = "ChooseSpecCompl";

// One component row of a kit.
struct TKitComponent {
    QString kit;
    QString article;
    QString name;        // of the goods
    double qty = 0;      // per kit; an empty quantity counts as 0
    int warehouse = 0;   // 0 in the grouped read, which sums the warehouses
    double cash = 0;     // average cash selling price
    double cashless = 0; // average non-cash selling price
    QVariant stock;      // null when the goods type hides the stock
};

// The calculated columns of a kit row.
struct TKitTotals {
    double count = 0;    // "Осталось": kits the stock allows
    double cash = 0;     // "Цена Нал"
    double cashless = 0; // "Цена б/нал"
    double quantity = 0; // "Колч.товар"
};

// Rows in any order: they are read negative quantities first, then by
// article. A recipe is counted by its components only, a plain kit by
// all its rows; a component short in stock gives 0.
TKitTotals KitTotals(QList<TKitComponent> rows);

// A special kit: a name whose first "$" is its last character.
bool IsSpecialKit(const QString &name);

// The kit list's filter: an article (full or partial match) or a group
// path (top level first, up to six levels), not both.
struct TKitFilter {
    QString article;
    bool fullMatch = true;
    QStringList groupPath;
};
// The window caption for the filter.
QString KitListCaption(const TKitFilter &filter);

// The user's message for an error of a kit write.
QString KitErrorMessage(const mrl::db::SqlError &error);

class TKitBook {
public:
    using AllowedFn = std::function<bool(const QString &function)>;
    TKitBook(mrl::db::Database db, QList<int> warehouses, AllowedFn allowed);

    mrl::db::Database &db() { return m_db; }
    const QList<int> &warehouses() const { return m_warehouses; }
    // The declared length of the kit name (70 when unknown).
    int nameLength() const { return m_nameLength; }
    bool mayEdit() const;

    QStringList kitNames(const TKitFilter &filter = {}) const;
    // The components of every listed kit in one grouped read, with the
    // warehouses summed; kits without rows are missing.
    QHash<QString, QList<TKitComponent>> kitComponents(const TKitFilter &filter = {}) const;
    // The list and, with Totals, every kit's totals, from one grouped read
    // (kits whose goods are all gone are listed with no totals).
    struct TKitList {
        QStringList names;
        QHash<QString, TKitTotals> totals;
    };
    TKitList kitList(const TKitFilter &filter, bool totals) const;
    // The text of that read and its values.
    QString kitComponentsSql(const TKitFilter &filter, mrl::db::Params &params) const;
    // Totals of every listed kit from that read.
    QHash<QString, TKitTotals> kitTotals(const TKitFilter &filter = {}) const;
    // The rows of one kit per warehouse, by article; rows whose article
    // the warehouse does not have are left out.
    QList<TKitComponent> contents(const QString &kit) const;
    QStringList kitArticles(const QString &kit) const;

    // The name is in use in a chosen warehouse.
    bool kitNameExists(const QString &name) const;
    // The name is in use in any warehouse.
    bool kitNameTaken(const QString &name) const;

    // --- writes, through the kit procedures, which refuse a login without
    // the right: mrl::Abort without it here; mrl::Error with the message of
    // KitErrorMessage when the database refuses. -------------------------
    // A row of the goods with no quantity; false when the kit has it.
    bool addGoods(const QString &kit, const QString &article, int warehouse);
    // The quantity and warehouse of a row.
    void setRow(const QString &kit, const QString &article, int oldWarehouse, const QVariant &qty, int warehouse);
    void removeRow(const QString &kit, const QString &article, int warehouse);
    // Every row of the kit in the chosen warehouses, in one transaction.
    int removeKit(const QString &kit);
    // Renames the kit in the chosen warehouses; the rows renamed (0 when the
    // kit is gone). A name another kit holds in any warehouse, or a name
    // equal to the old one ignoring case, changes nothing; the first raises
    // mrl::Error "Такое название комплекта товаров ...".
    int renameKit(const QString &oldName, const QString &newName);
    // A copy of every row of the kit (all warehouses) under a free name
    // ("#" appended, then "&", "&2", ...), in one transaction; the new name.
    QString copyKit(const QString &kit);

    // Name trimmed and cut to the column.
    QString fitName(const QString &name) const;

private:
    void requireRight() const;
    // The chosen warehouses as the procedures take them: ids between commas.
    QString warehouseList() const;
    // " AND <column> IN (...)" for the chosen warehouses, or nothing.
    QString warehouseClause(const QString &column, mrl::db::Params &params) const;
    QString kitListSql(const TKitFilter &filter, mrl::db::Params &params) const;

    mutable mrl::db::Database m_db; // a handle: the const readers run statements on it
    QList<int> m_warehouses;
    AllowedFn m_allowed;
    int m_nameLength = 70;
};

} // namespace tvrx::card
