#pragma once
// The text of the goods list's query, built from the window's state: the
// columns it fetches, the joins they need, the conditions of GoodsFilter,
// the group path, the user filter in force and the sort.
//
// Every value goes in as a bound parameter (platform/db/SqlCondition.h).
// Two texts are SQL written by a user: the condition of a user filter and
// the complex sorts. A complex sort is a list of goods columns, each
// checked against the list's columns and qualified here; a user condition
// is accepted as one condition (no ";", no comments, balanced brackets) and
// the query that carries it runs read-only (GoodsTable).

#include "tvrx_cs/catalogue/model/GoodsFilter.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

constexpr int GoodsSortByBarCode = -2; // only while the list is exported

struct GoodsQueryState {
    QList<int> warehouses;      // the chosen warehouse ids
    bool allWarehouses = false; // every warehouse chosen: no warehouse condition
    std::array<QString, 6> groupFilter;
    int sortIndex = 0;
    std::array<QString, 5> complexSorts; // sort indexes 8 to 12
    GoodsFilter filter;
    UserGoodsFilters userFilters;
    QStringList visibleColumns; // in data-set order
    // The sales-book restriction as the window widened it (the marks'
    // attention goods); empty: GoodsSalesCondition() as it is.
    QString salesCondition;
    bool showBarCode = true;    // right "ShowBarCode"
    bool showAllArtc = true;    // right "ShowAllArtc"
    // Conditions of program code over SCL_ARTC a, each starting " AND "
    // (the manager marks' hidden group members).
    QString markConditions;
    QString salesOrg;           // sales mode: only goods sold to this organisation
    // The category explorer's filter record: conditions over SCL_ARTC a
    // joined by AND, their bound values and the caption part.
    QString categoryConditions;
    QVariantMap categoryParams;
    QString categoryCaption;
};

struct GoodsQuery {
    QString sql;
    QVariantMap params;
    QStringList fetched;   // columns read from the database, in data-set order
    QString stockCaption;  // ",Факт.ост.>0"
    QString filterCaption; // ",группа ...,пост. ..."
    bool userSql = false;  // carries a condition written by a user
    QString keysSql;       // the article and warehouse pairs of the rows (COD_ARTIC, ID_SCLAD), same params
    QString userFilterName;
    // The parts of Sql, for statements over the same goods.
    QString from;    // "FROM SCL_ARTC a ..." with its joins
    QString where;   // the conditions joined by AND; empty for none
    QString orderBy; // the ORDER BY list
};

// Raises mrl::Error with a message for the user for a complex sort naming
// something that is not a column of the list, or a user condition that is
// not one condition.
GoodsQuery BuildGoodsQuery(const mrl::db::Dialect &dialect, const GoodsQueryState &state);
// The sales-book restriction over SCL_ARTC a: goods sold to :st_org.
QString GoodsSalesCondition();

// "a." before the first COD_ARTIC not preceded by "."; the first SUMMA
// becomes KON_KOLCH*CENA_ARTIC.
QString QualifyGoodsExpression(QString text);
// Adds to Fetch the columns the calculated columns of Visible need.
void AddGoodsCalcNeeds(const QSet<QString> &visible, QSet<QString> &fetch);
// Name occurs in Text as a whole word (case-insensitive).
bool FieldIsNeeded(const QString &name, const QString &text);
// The ORDER BY list of a complex sort ("NAME_ARTIC,CENA_ARTIC DESC") with
// every column checked and qualified; empty for an empty sort.
QString CheckedComplexSort(const QString &sort);
// Refuses (mrl::Error) a user condition that is more than one condition.
void CheckUserCondition(const QString &name, const QString &condition);

} // namespace tvrx
