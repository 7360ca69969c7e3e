#pragma once
// Warehouse groups (ScladGroup): a warehouse belongs to at most one group
// (SCLAD_R.ptrScladGroup); a group may include other groups (SCLAD_GRLINK,
// a table that older databases lack). The list's module TDM_grp and the
// editor's module TDM_grpcorr, on the main database:
//
//   TDM_grpcorr corr(db);
//   int id = corr.AddGroup("Магазины", {3, 5}, {});   // one transaction
//
// Storing a group is one transaction: a failure leaves every group as it was.

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

#include <memory>

namespace mrl::data {
class SqlDataSet;
}

namespace tvrx {

struct TNamedId {
    int id = -1;
    QString name;
    bool operator==(const TNamedId &) const = default;
};

class TDM_grp {
public:
    explicit TDM_grp(mrl::db::Database db);
    ~TDM_grp();

    // grpID, grpParentId, IsFolder (hidden), grpDescr "Название группы".
    mrl::data::SqlDataSet &Q_grp() { return *m_groups; }
    int Count() const;
    bool HasLinks() const;
    // Ids and, when the links exist, the ids of the groups they include
    // (one level) that are not among them yet, behind them.
    QStringList WithIncludedGroups(const QStringList &ids) const;
    // The group's warehouses lose their group and the group goes; its
    // links stay as they are.
    void DeleteGroup(int id);

private:
    mutable mrl::db::Database m_db;
    std::unique_ptr<mrl::data::SqlDataSet> m_groups;
};

class TDM_grpcorr {
public:
    explicit TDM_grpcorr(mrl::db::Database db);

    bool HasLinks() const;
    QString GroupName(int id) const;
    QList<TNamedId> UngroupedWarehouses() const;
    QList<TNamedId> WarehousesOf(int group) const;
    // By name: the groups Group does not include, itself left out; and those it includes.
    QList<TNamedId> OtherGroups(int group) const;
    QList<TNamedId> IncludedGroups(int group) const;

    // Stores a new group with its warehouses and included groups; without a
    // warehouse nothing is stored and the result is -1, else the new id.
    int AddGroup(const QString &name, const QList<int> &warehouses, const QList<int> &included);
    // The group gets exactly these warehouses and included groups.
    void CorrectGroup(int id, const QList<int> &warehouses, const QList<int> &included);

private:
    QList<TNamedId> read(const QString &sql, const mrl::db::Params &params = {}) const;
    void storeMembers(int id, const QList<int> &warehouses, const QList<int> &included);

    mutable mrl::db::Database m_db;
};

} // namespace tvrx
