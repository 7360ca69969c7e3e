#pragma once
// The stored procedures of the company database, registered by name:
//
//   srv::ProcedureRegistry::instance().registerProcedure("B_PARENT", &bParent);
//   srv::installProcedures();   // once at start: callProcedure() finds them
//
// Names compare without regard to case; a leading "dbo." is ignored.

#include "platform/db/Procedure.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace srv {

class ProcedureRegistry final : public mrl::db::ProcedureLibrary {
public:
    ProcedureRegistry() = default;
    ProcedureRegistry(const ProcedureRegistry &) = delete;
    ProcedureRegistry &operator=(const ProcedureRegistry &) = delete;

    // The process-wide registry that installProcedures() installs.
    static ProcedureRegistry &instance();

    // Raises mrl::InternalError for an empty function, an invalid name or a
    // name registered already.
    void registerProcedure(const QString &name, mrl::db::ProcedureFn fn, mrl::db::ProcTx tx = mrl::db::ProcTx::Write);
    const mrl::db::ProcedureFn *find(const QString &name) const override;
    mrl::db::ProcTx transactionOf(const QString &name) const override;
    // Registered names, upper case, sorted.
    QStringList names() const;
    // Runs the procedure Name of this registry as callProcedure() does
    // (transaction, retries); SqlError UnknownObject for an unknown name.
    mrl::db::ProcResult call(mrl::db::Database db, const QString &name,
                             const mrl::db::Params &params = {}) const;

private:
    QHash<QString, mrl::db::ProcedureFn> m_procedures;
    QHash<QString, mrl::db::ProcTx> m_transactions; // those other than Write
};

// Installs ProcedureRegistry::instance() as the library of callProcedure().
void installProcedures();

} // namespace srv
