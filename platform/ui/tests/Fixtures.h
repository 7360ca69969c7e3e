/*
 * Builds in-memory tables with one fixed set of columns and opens a DataSet over them, so the
 * tests need no database.
 */
#pragma once
// A small in-memory table for the grid tests.

#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"

#include <memory>

namespace mrl::ui::fixtures {

// ID (key), NAME, FLAG ("Y"/"N" text), PRICE; the rows given.
inline std::shared_ptr<data::MemoryProvider> table(const QList<QVariantList> &rows)
{
    using data::FieldType;
    auto t = std::make_shared<data::MemoryProvider>(QList<data::ColumnInfo>{
        {"ID", FieldType::Integer, 0, "T", "ID", true},
        {"NAME", FieldType::String, 20, "T", "NAME"},
        {"FLAG", FieldType::String, 1, "T", "FLAG"},
        {"PRICE", FieldType::Float, 0, "T", "PRICE"},
    });
    for (const QVariantList &r : rows)
        t->addRow(r);
    return t;
}

// Row numbers are one below the IDs. FLAG mixes "Y", "y", "N" and an empty text, and NAME mixes
// cases and alphabets, for tests of exact comparison and sorting.
inline std::shared_ptr<data::MemoryProvider> fiveRows()
{
    return table({{1, "ABC", "Y", 1.5}, {2, "XAB", "N", 2.0}, {3, "AB", "y", 3.0}, {4, "Б", "", 4.0},
                  {5, "abd", "N", 5.0}});
}

// One provider both supplies the rows and takes the posted changes; both roles are set before the
// open.
inline void openOver(data::DataSet &ds, const std::shared_ptr<data::MemoryProvider> &t)
{
    ds.setProvider(t);
    ds.setPostStrategy(t);
    ds.open();
}

} // namespace mrl::ui::fixtures
