#pragma once
// A query data set that applies every posted or deleted row to the
// database at once, through update statements of its own:
//
//   TLiveDataSet goods(GetFreeDatabase(),
//                      "SELECT ID, NAME, PRICE FROM GOODS WHERE ID_GROUP = :grp");
//   goods.SetUpdateSql(UpdateKind::Modify,
//                      "UPDATE GOODS SET NAME = :NAME, PRICE = :PRICE WHERE ID = :OLD_ID");
//   goods.open(); ... goods.post();     // the UPDATE has run and is committed
//
// A statement's parameter ":NAME" takes the new value of field NAME of the
// row, ":OLD_NAME" its stored value. Each statement runs inside a
// transaction of its own, unless the connection is in a transaction
// already: then it runs inside that one, which is left to the caller, on
// failure too. A failing statement leaves the row in Edit or Insert with the
// user's values, and its error goes on to the caller.
//
// In cached mode (switched only while closed) posts stay in the data set and
// ApplyUpdates() sends them later, all in one transaction.

#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"

#include <functional>
#include <vector>

namespace mrl::db {
class Query;
}

namespace tvrx {

class TLiveDataSet : public mrl::data::SqlDataSet {
    Q_OBJECT

public:
    using UpdateKind = mrl::data::UpdateKind;
    // May change the statement's parameters, or set Apply to false: the row
    // is then posted in the data set only.
    using BeforeApplySql = std::function<void(TLiveDataSet &dataSet, UpdateKind kind, bool &apply,
                                              mrl::db::Query &query)>;

    explicit TLiveDataSet(QObject *parent = nullptr);
    TLiveDataSet(const mrl::db::Database &db, const QString &sql, QObject *parent = nullptr);
    ~TLiveDataSet() override;

    void SetUpdateSql(UpdateKind kind, const QString &text);
    QString UpdateSql(UpdateKind kind) const;

    BeforeApplySql OnBeforeApplySql;

    // False (the default): immediate mode. Raises mrl::InternalError while open.
    void SetCachedMode(bool cached);
    bool CachedMode() const { return m_cached; }
    // Cached mode: the changes kept since the last apply, in one
    // transaction (none is kept when one fails).
    int PendingUpdates() const { return int(m_pending.size()); }
    void ApplyUpdates();

protected:
    // Each runs the statement it is given.
    virtual void ExecInsertSql(mrl::db::Query &query);
    virtual void ExecModifySql(mrl::db::Query &query);
    virtual void ExecDeleteSql(mrl::db::Query &query);

private:
    struct Change {
        UpdateKind kind;
        QVariantMap oldValues; // by upper-case field name
        QVariantMap newValues;
    };
    class Poster;

    void Post(mrl::data::RowUpdate &update);
    void ApplyUpdateSql(const Change &change);
    static Change ChangeOf(const mrl::data::RowUpdate &update);

    QString m_sql[3];
    bool m_cached = false;
    std::vector<Change> m_pending;
};

// Replaces Query, a query data set made with its window, by a TLiveDataSet
// under the same parent and name, with its SQL text, connection, master link
// and its persistent fields in order (with their labels, widths, kinds and
// formats); Query is freed and then names the new data set, which is also
// returned. Hooks are not carried over: the caller sets them afterwards.
// Only while Query is closed (mrl::InternalError otherwise).
TLiveDataSet *ConvertToLiveDataSet(mrl::data::SqlDataSet *&query);

} // namespace tvrx
