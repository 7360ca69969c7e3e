#pragma once
// The own firm: its code for the chosen warehouses and its requisites.

#include <QString>

namespace mrl::db {
class Database;
} // namespace mrl::db

namespace tvrx {

struct TOwnFirm {
    QString OwnFirmCode, Name_User, NameP_User, Bank_User, SCT_B_USER, SCT_2_USER, PST_B_USER, COD_B_USER,
        TOWNB_USER, adres_user, Tel1_user, Tel2_user, fax_user, OKONH_User, OKPO_User, KPP;
};
TOwnFirm &OwnFirm();
// Fills OwnFirm from the firm whose code FirmCode names (cut to 8); a
// database error counts as no firm.
void LoadOwnFirmRequisites(const mrl::db::Database &db, const QString &firmCode);
// Key "Small_Name_sclad" of section Common of variraze.ini for the chosen warehouses.
QString OwnFirmCodeSetting(bool allWarehouses, const QString &warehouseIdList);
// Loads the firm of that setting when none is chosen yet, so every window
// that prints the own firm's requisites finds them.
void EnsureOwnFirmLoaded(const mrl::db::Database &db, bool allWarehouses, const QString &warehouseIdList);

} // namespace tvrx
