#pragma once
// Small in-memory tables shared by the data set tests.

#include "platform/data/DataProvider.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"

#include <QDate>

#include <memory>

namespace mrl::data::testing {

// Goods: ID (key), NAME, PRICE, QTY, ACTIVE, DATE_IN; five rows.
inline std::shared_ptr<MemoryProvider> goodsTable()
{
    auto t = std::make_shared<MemoryProvider>(QList<ColumnInfo>{
        {"ID", FieldType::Integer, 0, "GOODS", "ID", true},
        {"NAME", FieldType::String, 40},
        {"PRICE", FieldType::Float},
        {"QTY", FieldType::Float},
        {"ACTIVE", FieldType::Bool},
        {"DATE_IN", FieldType::Date},
    });
    t->addRow({1, "Молоко", 55.5, 10.0, true, QDate(2024, 1, 10)});
    t->addRow({2, "хлеб", 30.0, 20.0, true, QDate(2024, 2, 1)});
    t->addRow({3, "Сыр", 420.0, 2.5, false, QDate(2023, 12, 31)});
    t->addRow({4, "Масло", QVariant(), 7.0, true, QVariant()});
    t->addRow({5, "Хлебцы", 99.9, 1.0, false, QDate(2024, 3, 5)});
    return t;
}

// A data set over Table that also posts into it.
inline void attach(DataSet &ds, const std::shared_ptr<MemoryProvider> &table)
{
    ds.setProvider(table);
    ds.setPostStrategy(table);
}

// Counts the loads of the provider it wraps.
class CountingProvider : public DataProvider {
public:
    explicit CountingProvider(std::shared_ptr<DataProvider> inner) : m_inner(std::move(inner)) {}
    void load(const QVariantMap &params, RowLoader &loader) override
    {
        ++loads;
        lastParams = params;
        m_inner->load(params, loader);
    }
    int loads = 0;
    QVariantMap lastParams;

private:
    std::shared_ptr<DataProvider> m_inner;
};

} // namespace mrl::data::testing
