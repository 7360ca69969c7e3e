#pragma once
// The mark period closing puts on the warehouses it reads (SCLAD_R.PERIOD_RUN):
// while it is set, INSERT_NAKL2 and INSERT_PLAT refuse to save into them.
// The saves read the warehouse rows under a shared lock, so setting the
// mark waits for the saves in progress, and every later save sees it.
//
//   srv::SetPeriodMark(db, {1, 2}, who);   // its own transaction
//   ... the run ...
//   srv::LiftPeriodMark(db, {1, 2});       // at the end, on failure, on a rerun

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace srv {

// The refusal a save gets, with the warehouse's name and the run's text.
inline constexpr char PeriodMarkRefusalText[] =
    "Склад \"%1\" закрыт для записи: идет переход на новый отчетный период (%2). "
    "Сохраните документ после окончания перехода.";

// Marks Warehouses with Who (the workstation and the start time) in a
// transaction of its own, committed on return; a mark left by a killed run
// is replaced. Raises InternalError inside an open transaction, which
// would hold the rows to its end.
void SetPeriodMark(mrl::db::Database db, const QList<int> &warehouses, const QString &who);
// Clears the mark of Warehouses: inside the caller's transaction when one
// is open (lifted when it commits), else in one of its own.
void LiftPeriodMark(mrl::db::Database db, const QList<int> &warehouses);
// The end of a successful closing: Closed get Date as their closing date
// (SCLAD_R.D_1, never moved back), so the closed-period rule of the saves
// refuses documents dated before it, and Marked lose the mark, together:
// inside the caller's transaction when one is open, else in one of its own.
void ClosePeriodAndLiftMark(mrl::db::Database db, const QList<int> &closed, const QDate &date, const QList<int> &marked);
// The mark of Warehouse, empty when none.
QString PeriodMarkOf(mrl::db::Database db, int warehouse);
// For the saves, at the level of the warehouse rows: locks the rows of
// Warehouses shared to the end of the save's transaction and raises
// mrl::Error with PeriodMarkRefusalText for the first one marked.
void CheckPeriodMark(mrl::db::Database db, const QList<int> &warehouses);

// A closing into another database commits there before the old database
// is closed; a run killed in between leaves its mark on the old warehouses.
// RecordPeriodClose notes, in the target's transaction, that the run
// marked Mark closed Warehouse of the database Base at Date into Receiver;
// RecordedPeriodClose finds that note for the mark a killed run left, so
// that the rerun only closes the old database instead of closing twice.
struct TPeriodCloseRecord {
    int receiver = -1; // -1: no such run finished in the target
    QDate date;
};
void RecordPeriodClose(mrl::db::Database target, const QString &base, int warehouse, const QString &mark,
                       const QDate &date, int receiver);
TPeriodCloseRecord RecordedPeriodClose(mrl::db::Database target, const QString &base, int warehouse,
                                       const QString &mark);

} // namespace srv
