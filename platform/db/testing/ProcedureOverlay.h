#pragma once
// Procedures a test adds for its own life only, over the library installed
// when it starts; the library comes back when the object goes, so no later
// test of the executable finds them.
//
//   mrl::dbtest::ProcedureOverlay procedures;
//   procedures.add("I_RESERVE", [](mrl::db::ProcContext &c) { ... });
//   ... code under test calls callProcedure(db, "I_RESERVE") ...

#include "platform/db/Procedure.h"

#include <QHash>
#include <QString>

namespace mrl::dbtest {

class ProcedureOverlay final : public db::ProcedureLibrary {
public:
    ProcedureOverlay();
    ~ProcedureOverlay() override;
    ProcedureOverlay(const ProcedureOverlay &) = delete;
    ProcedureOverlay &operator=(const ProcedureOverlay &) = delete;

    // Adds or replaces Name; the installed library's procedure of that name
    // is hidden while the overlay lives.
    void add(const QString &name, db::ProcedureFn fn);
    const db::ProcedureFn *find(const QString &name) const override;

private:
    static QString key(const QString &name);

    const db::ProcedureLibrary *m_previous;
    QHash<QString, db::ProcedureFn> m_own;
};

} // namespace mrl::dbtest
