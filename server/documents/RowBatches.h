#pragma once
// Statements over many rows or keys at once, so that a save of a thousand
// lines makes a few dozen round trips instead of thousands: multi-row
// INSERTs bound by position, and keys looked up, locked or updated a
// chunk at a time, each chunk in the order of its keys.

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace srv {

// Rows per INSERT statement, and keys per grouped statement: one round trip
// for up to that many, well inside both engines' limits of bound values.
constexpr int kRowsPerInsert = 64;
constexpr int kKeysPerStatement = 64;

// Rows inserted kRowsPerInsert at a time, each run of rows with the same
// columns in one multi-row INSERT (its text built and parsed once).
void InsertRows(mrl::db::Database &db, const QString &table, const std::vector<mrl::db::Params> &rows);
// The same for rows that all have Columns, each row's values in their order:
// no names per row to make, sort and compare; the values are moved into the
// statements. The columns of Shared take its values in every row, each
// bound once a statement.
void InsertRows(mrl::db::Database &db, const QString &table, const QStringList &columns,
                std::vector<QVariantList> &&rows, const mrl::db::Params &shared = {});

// The text Build makes for Key, built once for the process: the statements
// for N keys of one kind, which every save would otherwise spell anew.
QString CachedStatementText(const QString &key, const std::function<QString()> &build);

// A query of the text CachedStatementText(Key, Build) gives, parsed once
// for the connection: the grouped statements a save runs chunk by chunk.
mrl::db::Query KeptStatement(mrl::db::Database &db, const QString &key, const std::function<QString()> &build);

// The statements of one kind for 1 .. kKeysPerStatement keys, each text
// made by Build(count) once for the process at its first use and kept by
// each connection by its handle: a check run at every call of a procedure
// finds its statement without a key spelt or a text hashed.
class CountedStatements {
public:
    explicit CountedStatements(std::function<QString(int)> build) : m_build(std::move(build)) {}
    mrl::db::Query query(mrl::db::Database &db, int count) const;

private:
    std::function<QString(int)> m_build;
    mutable std::mutex m_guard;
    mutable std::array<std::shared_ptr<const mrl::db::StatementText>, kKeysPerStatement + 1> m_texts;
};

// ":k0, :k1, ..." for Count keys, to go inside IN (...).
QString KeyList(int count);
// "CASE Expression WHEN :k0 THEN 0 WHEN :k1 THEN 1 ... END": the place
// of the row's key among Count keys.
QString KeyPlace(const QString &expression, int count);
// "CASE Expression WHEN :k0 THEN CAST(:<prefix>0 AS <Type>) ... END": the
// value given for the row's key (Type empty: the value as it is bound).
QString ValueOfKey(const QString &expression, const QString &prefix, int count,
                   const QString &type = QStringLiteral("DOUBLE PRECISION"));

// Runs of up to kKeysPerStatement keys of one warehouse, in their order:
// Each(first, last) for the keys [first, last) of Keys, which are sorted
// by their warehouse (WarehouseOf).
template <class Key, class WarehouseOf, class Each>
void ForEachWarehouseRun(const std::vector<Key> &keys, WarehouseOf warehouseOf, Each each)
{
    for (std::size_t first = 0; first < keys.size();) {
        std::size_t last = first + 1;
        while (last < keys.size() && last - first < std::size_t(kKeysPerStatement) &&
               warehouseOf(keys[last]) == warehouseOf(keys[first]))
            ++last;
        each(first, last);
        first = last;
    }
}

// The place of the first of Goods (the warehouse and article of each line,
// in the lines' order) whose goods row the catalogue does not hold; -1 when
// it holds them all.
qsizetype FirstUnknownGoods(mrl::db::Database &db, const std::vector<std::pair<int, QString>> &goods);

} // namespace srv
