#pragma once
// An organisation's main contract: the first of its contracts (by CRM_DOGOVOR_LINKS)
// marked "Основной", which its warehouse documents take.

#include <QDate>
#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

struct MainContract {
    QString number; // DG_NUMBER followed by DG_DOPNUMBER; empty when there is none
    QDate date;
};
MainContract FindMainContract(mrl::db::Database db, const QString &code);

} // namespace srv
