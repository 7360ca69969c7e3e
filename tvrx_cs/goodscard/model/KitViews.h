#pragma once
// What the kit windows read besides the kit list: the technology card of a
// recipe, the analogues of a component and the levels of the goods-group
// tree. Every value is bound; level columns come from a fixed list.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvrx::card {

// One row of a technology card block.
struct TTechnoRow {
    QString article;
    QString name;
    QString description; // the product's DOP1_ARTIC
    double price = 0;    // the product's cash price
    double qty = 0;      // per kit (components as positive)
    double stock = 0;    // in the row's warehouse; of a stock row: its balance
    double total = 0;    // over all warehouses
    QString warehouse;   // of a stock row
};

class TTechnoCard {
public:
    TTechnoCard(mrl::db::Database db, QString kit);

    const QString &kit() const { return m_kit; }
    // Rows with a positive quantity, by name.
    QList<TTechnoRow> products() const;
    // Rows with a negative quantity, shown positive, with stock here and everywhere.
    QList<TTechnoRow> components() const;
    // The article's stock per warehouse.
    QList<TTechnoRow> stockOf(const QString &article) const;
    // Goods sharing a property value with the article, with their total stock.
    QList<TTechnoRow> substitutes(const QString &article) const;
    // The smallest count of products the component stock allows (summed
    // over every warehouse); 0 without components.
    double minimum() const;
    // "Всего комплектов" of a product row of quantity Q.
    double productCount(double qty) const;
    // The header lines of the export.
    QStringList exportHeader() const;

private:
    mutable mrl::db::Database m_db; // a handle: the const readers run statements on it
    QString m_kit;
};

// The component's analogues: goods of the same warehouse sharing each of
// its non-empty group levels (all goods of the warehouse when it has none
// there), and the caption's group path "\deepest\...\top".
struct TAnalogue {
    QString article, name;
    double fact = 0, free = 0;
};
QList<TAnalogue> KitAnalogues(mrl::db::Database db, const QString &article, int warehouse, QString *groupPath = nullptr);

// The distinct values of level Level (1..6) of the group tree below Path
// (the values of levels 1..Level-1, top first; a null value matches only
// null), in order; with SkipEmpty null and empty values are left out.
QList<QVariant> GroupLevelChildren(mrl::db::Database db, int level, const QList<QVariant> &path, bool skipEmpty);
inline constexpr int kGroupLevels = 6;

} // namespace tvrx::card
