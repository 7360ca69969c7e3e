#pragma once
// The base of the editors that keep every change of one document in local
// row sets (mrl::data::RowSet in batch mode) and write them all in one
// transaction when the user saves.
//
//   class TdmSchedule : public TDefferedDataModule {
//       void FinishEditing() override { heads.checkBrowseMode(); lines.checkBrowseMode(); }
//       void WriteChanges() override { ... pending rows through the module's statements ... }
//       void AfterSave() override { heads.acceptAll(); lines.acceptAll(); TDefferedDataModule::AfterSave(); }
//       void RefreshAfterSave() override {}
//   };
//   if (dm.Save()) ...   // false: nothing to save
//
// The local changes are made final only after the commit: a save whose
// commit fails keeps every row pending, so the next save writes them all.
//
// New master rows take temporary keys (NewTempId) in a link column that
// their detail rows copy; WriteChanges finds a detail's master by that key
// ("suo_id_link=%d" on a clone) and writes the master's server key.

#include "platform/base/Errors.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace mrl::db {
class Query;
}

namespace mrl::data {
class DataSet;
class RowSet;
} // namespace mrl::data

namespace orders {

// A save refused with a message for the user.
class EDDMSaveError : public mrl::Error {
public:
    using mrl::Error::Error;
};

class TDefferedDataModule {
public:
    explicit TDefferedDataModule(mrl::db::Database db);
    virtual ~TDefferedDataModule();
    TDefferedDataModule(const TDefferedDataModule &) = delete;
    TDefferedDataModule &operator=(const TDefferedDataModule &) = delete;

    // The counter, then one more: never repeats within a module.
    qint32 NewTempId() { return TempIdCounter++; }
    void SetModified(bool value);
    // Posts a pending edit first (FinishEditing), which may set the flag.
    bool IsModified();
    QDateTime GetSaveTime() const { return SaveTime; }

    // False when there is nothing to save (no transaction is opened); true
    // after the commit. An EDDMSaveError rolls back, goes to OnSaveError
    // once and ends as mrl::Abort; other errors roll back and go on.
    bool Save();

    std::function<void(TDefferedDataModule &module, bool modified)> OnModifiedChange;
    // Shows a refused save's message (an error box with one Cancel button).
    std::function<void(const QString &message)> OnSaveError;

    // Every post and delete of Data sets the flag from now on (its own
    // hooks are kept and run first).
    void Track(mrl::data::DataSet &data);

    // Milliseconds of the monotonic clock in 32 bits, the counter's start.
    static qint32 TickCount();

protected:
    virtual void FinishEditing() = 0;
    virtual void RefreshAfterSave() = 0;
    virtual void WriteChanges() = 0;
    // Descendants accept the changes of their row sets, then call this.
    virtual void AfterSave();

    mrl::db::Database &Db() { return m_db; }

    qint32 TempIdCounter;
    QDateTime SaveTime;
    bool Modified = false;
    // Set by modules whose WriteChanges is one procedure call: its own
    // transaction holds the save (a procedure server cannot join one of
    // the workstation's).
    bool SaveInOneProcedure = false;

private:
    mrl::db::Database m_db;
};

// Removes for good the rows of Data matching the filter text: detail rows
// of a deleted master that must never be written as deletions.
void DeleteFilteredRecords(mrl::data::RowSet &data, const QString &filterText);

// Appends the rows of an executed select from its current row on to
// Target (copied by field name). With a parent, each row's LinkField must
// be found in the parent's ParentKeyField first; a row without its parent
// raises mrl::InternalError.
void LoadRecordsetRows(mrl::db::Query &rows, mrl::data::DataSet &target, const QString &parentKeyField = {},
                       mrl::data::DataSet *parent = nullptr, const QString &linkField = {});

} // namespace orders
