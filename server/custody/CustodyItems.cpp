/*
 * Keeps the fixed list of custody service articles, recognises their codes and adds the ones a
 * warehouse lacks. The check and the adding both read the same list, so a new entry there reaches
 * both. New articles go in through the INSERT_TOVAR procedure, not by a direct insert.
 */
#include "server/custody/CustodyItems.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

namespace srv {

const QList<ServiceItem> &CustodyServiceItems()
{
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<ServiceItem> items{
        {"ЕДИНХРАНЕНИЯ", "Хранение", "Хранение", "ХРАНЕНИЕ"},
        {"ОБМОТКА", "Обмотка стрейтч-пленкой", "Услуги", "УСЛУГА"},
        {"ПРИЕМ_ТОВАРА", "Прием товара", "Услуги", "УСЛУГА"},
        {"ВОЗВРАТ_ТОВАРА", "Возврат товара", "Услуги", "УСЛУГА"},
        {"СР_СЕПАР", "Сепарация товара", "Услуги", "УСЛУГА"},
        {"СР_ПЕРЕСТ", "Перестановка", "Услуги", "УСЛУГА"},
    };
    return items;
}

bool IsCustodyServiceItem(const QString &code)
{
    // Spaces around the code are ignored but case is not: " ОБМОТКА " matches and "обмотка" does
    // not.
    for (const ServiceItem &item : CustodyServiceItems())
        if (code.trimmed() == QString::fromUtf8(item.code))
            return true;
    return false;
}

// Returns the codes this call itself added, so a second run on the same warehouse normally gives
// an empty list.
QStringList EnsureServiceItems(mrl::db::Database db, int warehouse)
{
    QStringList added;
    for (const ServiceItem &item : CustodyServiceItems()) {
        const QString code = QString::fromUtf8(item.code);
        // An invalid value means no row was found. An article already there is skipped as it is,
        // even if its name or group differs from the list.
        if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = :a"),
                      {{"s", warehouse}, {"a", code}})
                .isValid())
            continue;
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("INSERT_TOVAR"),
            {{"@COD_ARTIC", code},          {"@ID_SCLAD", warehouse},
             {"@NAME_ARTIC", QString::fromUtf8(item.name)}, {"@NGROUP_TVR", QString::fromUtf8(item.group)},
             {"@tip_tovr", QString::fromUtf8(item.kind)},   {"@PRICE_LIST", true},
             {"@PRIZN_VALT", false},        {"@NDS_TORGN", false},
             {"@NACH_KOLCH", 0},            {"@UCHET_0_C", 0},
             {"@UCHET_0_VL", 0},            {"@FIX_NACEN", false},
             {"@skip_post", true},          {"@skip_test", true},
             {"@all_scl", 0}});
        // 2: another workstation added it meanwhile.
        if (r.returnValue == 0)
            added << code;
    }
    return added;
}

} // namespace srv
