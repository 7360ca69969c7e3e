#pragma once
// The stock reservation service of document entry, kept in the company
// database: outgoing invoices being entered reserve in SCL_NR (kind 1),
// bills in SCL_NS (kind 2), each workstation under its own id. The check of
// a line and its reservation are one step of the database (A_TR_GET_NR,
// A_TR_GET_NS; server/reservation/ReservationProcedures.h), so two workstations asking
// for the last units never both get them.
//
// The workstation id is given by the company database to this computer's
// name (A_TR_GET_USERID) on the first use of each database, so no two
// computers share one.
//
//   ModuleServices services;
//   services.reservation = NewDBGetTvrOstatok();
//   StartupModule(std::move(services));
//   ...
//   ReservationService().SetActive(true);   // clears this workstation's rows

#include "client/ModuleServices.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace tvrx {

class TDBGetTvrOstatok final : public IGetTvrOstatok {
public:
    // A connection for one operation: the program gives a free one of the pool.
    using ConnectionSource = std::function<mrl::db::Database()>;

    // Raises mrl::Error when ComputerName is blank.
    TDBGetTvrOstatok(const QString &computerName, ConnectionSource connection);

    bool IsActive() const override { return m_active; }
    // A change first deletes this workstation's reservations of both kinds.
    bool SetActive(bool value) override;
    int GetWaitTime() const override { return 0; }
    void SetWaitTime(int milliseconds) override { Q_UNUSED(milliseconds); }
    int GetFeatures() const override { return 0; }
    // Not active: registers Amounts[Kind] (which does nothing) and passes.
    // Mode 0: Amounts[2] := what the other workstations hold of the goods in
    // bills, Amounts[3] in outgoing invoices, Amounts[1] in outgoing
    // invoices of the lot and date (none reads as "" and 1 January 1753);
    // passes. Mode 1: reserves Amounts[Kind] when it fits within the free
    // balance and CriticalValue; Amounts[1] and [2] := what the others hold
    // in outgoing invoices and in bills; false when refused. Other modes
    // and kinds pass. NotAnswered, when given, becomes 0.
    bool CheckStock(int idSclad, const QString &artic, const QString &partia, const QDate &srok, Amounts &amounts,
                    double criticalValue, quint8 mode, quint8 kind, int *notAnswered) override;
    // While active: this workstation's reservation of the goods (lot, date)
    // becomes Amount, without a check; 0 removes it.
    void ChangeReservation(int idSclad, const QString &artic, const QString &partia, const QDate &srok,
                           double amount, quint8 kind) override;
    void ClearReservations(quint8 kind) override;
    int ReservationUserId(const mrl::db::Database &db) override { return m_active ? WorkstationId(db) : 0; }

    const QString &ComputerName() const { return m_computerName; }
    // This workstation's id in the database Db reaches, asked once per
    // database.
    int WorkstationId(mrl::db::Database db);

private:
    mrl::db::Params procedureParams(mrl::db::Database db, int idSclad, const QString &artic,
                                    const QString &partia, const QDate &srok, double amount);

    QString m_computerName;
    ConnectionSource m_connection;
    QHash<QString, int> m_ids; // by server and database
    bool m_active = false;
};

// The program's reservation service: this computer's name and free
// connections of the pool (GetFreeDatabase). Raises mrl::Error when the
// computer's name cannot be learned.
std::unique_ptr<IGetTvrOstatok> NewDBGetTvrOstatok();

} // namespace tvrx
