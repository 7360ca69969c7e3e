/*
 * Runs the save cycle of an editor whose changes are held locally, leaving the reading and writing
 * of rows to descendants. Tracked data sets raise the modified flag on each post or delete, and
 * Save goes ahead only when that flag is set. WriteChanges comes first, then AfterSave clears the
 * flag, then RefreshAfterSave runs.
 */
#include "orders/BusOffer/model/DefferedDataModule.h"

#include "platform/data/DataCopy.h"
#include "platform/data/RowSet.h"
#include "platform/db/Query.h"

#include <chrono>

namespace orders {

qint32 TDefferedDataModule::TickCount()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Keeps the low 32 bits, so the start value can be negative: 3000000000 ms becomes
    // -1294967296.
    return qint32(quint32(quint64(ms.count())));
}

TDefferedDataModule::TDefferedDataModule(mrl::db::Database db) : TempIdCounter(TickCount()), m_db(std::move(db)) {}

TDefferedDataModule::~TDefferedDataModule() = default;

void TDefferedDataModule::SetModified(bool value)
{
    // Listeners hear only real changes, not every post of an already modified document.
    if (value == Modified)
        return;
    Modified = value;
    if (OnModifiedChange)
        OnModifiedChange(*this, value);
}

bool TDefferedDataModule::IsModified()
{
    if (!Modified)
        FinishEditing();
    return Modified;
}

void TDefferedDataModule::AfterSave()
{
    SetModified(false);
}

bool TDefferedDataModule::Save()
{
    if (!IsModified())
        return false;
    try {
        SaveTime = QDateTime::currentDateTime();
        // IsModified skips this call when the flag was already set, so an edit still open is
        // posted here before writing.
        FinishEditing();
        if (SaveInOneProcedure) {
            WriteChanges();
        } else {
            mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
            WriteChanges();
            tx.commit();
        }
    } catch (const EDDMSaveError &e) {
        if (OnSaveError)
            OnSaveError(e.message());
        // The message has already gone to OnSaveError; the flag stays set because AfterSave was
        // not reached.
        throw mrl::Abort();
    }
    AfterSave();
    RefreshAfterSave();
    return true;
}

void TDefferedDataModule::Track(mrl::data::DataSet &data)
{
    for (auto *hook : {&data.hooks.afterPost, &data.hooks.afterDelete}) {
        *hook = [this, own = *hook](mrl::data::DataSet &ds) {
            if (own)
                own(ds);
            SetModified(true);
        };
    }
}

void DeleteFilteredRecords(mrl::data::RowSet &data, const QString &filterText)
{
    data.removeWhere(filterText);
}

void LoadRecordsetRows(mrl::db::Query &rows, mrl::data::DataSet &target, const QString &parentKeyField,
                       mrl::data::DataSet *parent, const QString &linkField)
{
    // The body runs before the first next(), so the query must already stand on a row.
    do {
        if (parent && !parent->locate(parentKeyField, rows.value(linkField)))
            throw mrl::InternalError(QStringLiteral("defferedDM: строка без родительской строки (%1 = %2)")
                                         .arg(linkField, rows.value(linkField).toString()));
        mrl::data::InsertFromRecordset(rows, target);
    } while (rows.next());
}

} // namespace orders
