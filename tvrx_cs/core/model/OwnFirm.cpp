/*
 * Finds the code of the own firm in the workstation settings and loads that firm's requisites from
 * the partner table into the session's TOwnFirm. The stored code doubles as the mark that loading
 * was done, so EnsureOwnFirmLoaded can be called repeatedly and reads the settings only while the
 * code is empty.
 */
#include "tvrx_cs/core/model/OwnFirm.h"

#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/TvrxSession.h"

#include "platform/db/Db.h"

namespace tvrx {

// ---- own firm -----------------------------------------------------------------------------

TOwnFirm &OwnFirm()
{
    return TTvrxSession::Current().ownFirm;
}

QString OwnFirmCodeSetting(bool allWarehouses, const QString &warehouseIdList)
{
    TSaveConfig common = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
    const QString key = QStringLiteral("Small_Name_sclad");
    // The id list is part of the key, so each combination has its own entry: "3,5" reads
    // "Small_Name_sclad3,5". If that is empty, the plain key serves as the default.
    QString code = allWarehouses ? common.ReadString(key, {}) : common.ReadString(key + warehouseIdList, {});
    if (code.isEmpty())
        code = common.ReadString(key, {});
    return CutToCapacity(code, 8);
}

void EnsureOwnFirmLoaded(const mrl::db::Database &db, bool allWarehouses, const QString &warehouseIdList)
{
    if (!OwnFirm().OwnFirmCode.isEmpty())
        return;
    const QString code = OwnFirmCodeSetting(allWarehouses, warehouseIdList);
    if (!code.isEmpty())
        LoadOwnFirmRequisites(db, code);
}

void LoadOwnFirmRequisites(const mrl::db::Database &db, const QString &firmCode)
{
    TOwnFirm &f = OwnFirm();
    // Clearing first keeps requisites of a previous firm from mixing with the new one. If no row
    // is found or the query fails, the code remains and the other fields are empty.
    f = TOwnFirm();
    f.OwnFirmCode = CutToCapacity(firmCode, 8);
    struct Column {
        QString TOwnFirm::*field;
        const char *name;
        int capacity;
    };
    // Capacities are in characters; -1 takes the value uncut.
    static const Column columns[] = {
        {&TOwnFirm::Name_User, "NAME_USER", 50},   {&TOwnFirm::NameP_User, "NAMEP_USER", 110},
        {&TOwnFirm::Bank_User, "BANK_USER", 100},  {&TOwnFirm::SCT_B_USER, "SCT_B_USER", 40},
        {&TOwnFirm::SCT_2_USER, "SCT_2_USER", 40}, {&TOwnFirm::PST_B_USER, "PST_B_USER", 12},
        {&TOwnFirm::COD_B_USER, "COD_B_USER", 10}, {&TOwnFirm::TOWNB_USER, "TOWNB_USER", 28},
        {&TOwnFirm::adres_user, "ADRES_USER", 100}, {&TOwnFirm::Tel1_user, "TEL1_USER", 20},
        {&TOwnFirm::Tel2_user, "TEL2_USER", 20},   {&TOwnFirm::fax_user, "FAX_USER", 20},
        {&TOwnFirm::OKONH_User, "OKONH_USER", 20}, {&TOwnFirm::OKPO_User, "OKPO_USER", 20},
        {&TOwnFirm::KPP, "KPP", -1}};
    try {
        mrl::db::Query q(db, QStringLiteral("select * from _PARTNER where N_USER = :code and MY_ORGANIZ = :mine"));
        q.bind(QStringLiteral("code"), f.OwnFirmCode);
        // Restricts the match to partners marked as own, so another partner's code finds nothing.
        q.bind(QStringLiteral("mine"), QStringLiteral("Я"));
        q.exec();
        if (!q.next())
            return;
        for (const Column &c : columns) {
            const QString value = q.value(QString::fromLatin1(c.name)).toString();
            f.*c.field = c.capacity < 0 ? value : CutToCapacity(value, c.capacity);
        }
    } catch (const mrl::db::SqlError &) {
        // no own firm
    }
}

} // namespace tvrx
