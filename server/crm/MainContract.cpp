#include "server/crm/MainContract.h"

#include "platform/db/Query.h"

namespace srv {

MainContract FindMainContract(mrl::db::Database db, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT D.DG_NUMBER, D.DG_DOPNUMBER, D.DG_DATE FROM CRM_DOGOVORS D"
                                        " WHERE D.DG_SPECIAL_MARKS = :main AND EXISTS (SELECT 1 FROM CRM_DOGOVOR_LINKS L"
                                        " WHERE L.DL_DG_ID = D.DG_ID AND L.DL_PL_N_USER = :code) ORDER BY D.DG_ID"));
    q.bindAll({{"main", QStringLiteral("Основной")}, {"code", code}});
    q.exec();
    if (!q.next())
        return {};
    return {q.value(0).toString().trimmed() + q.value(1).toString().trimmed(), q.value(2).toDate()};
}

} // namespace srv
