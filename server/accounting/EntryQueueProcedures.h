#pragma once
// The queue of accounting entries (STD_BMP1) as the export empties it.
//
//   MRL_BMP_REMOVE (@RECNOS): removes the entries whose RecNo the text
//   RECNOS lists (decimal numbers joined by ","), the ones an export has
//   just written; output REMOVED, their count. Called inside the export's
//   transaction, after it read the entries with their locks: an entry that
//   is no longer there (removed by someone else meanwhile) fails the call
//   naming it, so the caller's file is not kept with an entry sent twice.
//   A RECNOS that is not such a list fails before anything is removed.

namespace srv {

class ProcedureRegistry;

void RegisterEntryQueueProcedures(ProcedureRegistry &registry);

} // namespace srv
