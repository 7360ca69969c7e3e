#pragma once
// The departure stations of the shippers (scm_departure), written through
// procedures because a shipper's first station also gives its organisation
// its scm_partner row.
//
// scm_add_departure (@n_user, @sta_id): the station for the organisation
//   @n_user, whose scm_partner row is found or made in the same
//   transaction; returns its par_id in @par_id. A station the shipper has
//   already: "Станция %1 уже назначена грузоотправителю".
// scm_change_departure (@par_id, @old_sta_id, @sta_id): that one row takes
//   the new station.
// scm_delete_departure (@par_id, @sta_id).
// A row that is gone meanwhile: "Станция грузоотправителя изменена другим
// пользователем".

#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

// The par_id of the organisation Code, its scm_partner row made when
// missing. Two sessions making the same one wait for each other.
qint64 ScmPartnerOfCode(mrl::db::Database &db, const QString &code);

void RegisterStationProcedures(ProcedureRegistry &registry);

} // namespace srv
