#pragma once
// The goods list's data set (TableTovar): one field per goods column, in
// the order and with the visibility the user gave them. Columns the query
// does not fetch stay empty; the calculated ones are filled per row. The
// one editable column NEW_KOL is kept in the data set only: nothing is
// ever written to the database.

#include "tvrx_cs/catalogue/model/GoodsQuery.h"
#include "tvrx_cs/catalogue/model/GoodsRowValues.h"
#include "tvrx_cs/catalogue/model/SalesColumns.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace tvrx {

class GoodsTable {
public:
    GoodsTable();

    mrl::data::SqlDataSet &dataSet() { return m_data; }
    const mrl::data::SqlDataSet &dataSet() const { return m_data; }

    // COD_ARTIC, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC and CENA_VALT
    // shown, in this order, every other column hidden behind them.
    void resetDefaultColumns();
    // Names of the shown fields, in field order.
    QStringList visibleColumns() const;

    // Closes the data set, fits its fields to the query and opens it on Db.
    // A query carrying a user's condition runs read-only; a refusal of the
    // engine comes back as mrl::Error naming the filter, the data set closed.
    void open(const mrl::db::Database &db, const GoodsQuery &query);
    // What the calculated columns that read other tables need.
    void setRowValuesOptions(const GoodsRowValuesOptions &options) { m_rowOptions = options; }
    // The sales columns of the next open (none: an empty history).
    void setSalesHistory(SalesHistory history) { m_sales = std::move(history); }
    // Called on the new fields of every open, before the load and inside the
    // one reset that makes them (the display formats), so the grid is not
    // reset once for every field it changes.
    void setFieldsMade(std::function<void(mrl::data::DataSet &)> fit) { m_fieldsMade = std::move(fit); }
    const SalesHistory &salesHistory() const { return m_sales; }
    const GoodsQuery &query() const { return m_query; }

    // The goods kind of the current row keeps stock (no kind row: it does).
    static bool keepsStock(const mrl::data::DataSet &dataSet);

private:
    void makeFields(const QStringList &fetched);
    void calculate(mrl::data::DataSet &ds);

    mrl::data::SqlDataSet m_data;
    GoodsQuery m_query;
    GoodsRowValues m_rowValues;
    GoodsRowValuesOptions m_rowOptions;
    SalesHistory m_sales;
    std::function<void(mrl::data::DataSet &)> m_fieldsMade;
};

// The stock columns of a goods row whose kind keeps stock: sums, reserve
// and the package columns (those that are shown and calculated).
void CalcGoodsStockColumns(mrl::data::DataSet &goods);

// Opens DataSet inside a read-only transaction on Db (PostgreSQL SET
// TRANSACTION READ ONLY, SQLite query_only for the duration).
void OpenReadOnly(const mrl::db::Database &db, mrl::data::DataSet &dataSet);

} // namespace tvrx
