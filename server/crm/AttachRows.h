#pragma once
// The rows of the CRM's attachment tables (one per record kind: contacts,
// contracts, stages, tasks, mail templates), written inside the caller's
// transaction. The workstation reads the files; this writes what it read.
//
//   srv::WriteAttachRows(db, {"CRM_STAGE_FILES", "SF", "SF_ST_ID"}, stageId, added, removedIds);

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mrl::db {
class ProcContext;
}

namespace srv {

// Table, column prefix and master column of one kind; the caller takes
// them from its fixed table of kinds, never from outside input.
struct TAttachTable {
    QString table;
    QString prefix;
    QString masterColumn;
};

// The fixed table of the kinds, which the workstation and the procedures
// both read: the attachment table with its column prefix and master column,
// and the record it belongs to (its key, creator, corrector and corrected
// date; the mail templates keep no users).
struct TAttachKindRow {
    const char *table, *prefix, *masterColumn;
    const char *masterTable, *masterKey, *creator, *corrUser, *corrDate;
    // Saved on its own in the attachment window (CRM_ATTACH_SAVE), not only
    // with its record.
    bool standalone;
};
const QList<TAttachKindRow> &AttachKindRows();
// The kind of attachment table Table (any letter case); null for another name.
const TAttachKindRow *FindAttachKindRow(const QString &table);

struct TAttachRow {
    QString descr;
    QString fileName;
    QByteArray content;
};

// Removes the rows of Removed that belong to MasterId, then stores Added
// under their bare names (BareAttachName).
void WriteAttachRows(mrl::db::Database db, const TAttachTable &kind, int masterId, const QList<TAttachRow> &added,
                     const QList<int> &removed);

// A procedure's attachment parameters: @REMOVED_FILES (the ids that go,
// "3,7"), @FILE_COUNT and per new file @FILE1_DESCR, @FILE1_NAME,
// @FILE1_CONTENT, ... A removed id that is no whole number raises.
QList<int> RemovedAttachIds(const mrl::db::ProcContext &c);
QList<TAttachRow> AddedAttachRows(const mrl::db::ProcContext &c);

// The bare name of a stored file name: folders (of either slash) and ".."
// dropped; an empty result becomes "file".
QString BareAttachName(const QString &stored);

} // namespace srv
