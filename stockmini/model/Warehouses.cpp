#include "stockmini/model/Warehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace stockmini {

QList<Warehouse> ListWarehouses(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
    q.exec();
    QList<Warehouse> list;
    while (q.next())
        list.push_back({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

const QList<ServiceItem> &CustodyServiceItems()
{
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
    for (const ServiceItem &item : CustodyServiceItems())
        if (code.trimmed() == QString::fromUtf8(item.code))
            return true;
    return false;
}

QStringList EnsureServiceItems(mrl::db::Database db, int warehouse)
{
    QStringList added;
    for (const ServiceItem &item : CustodyServiceItems()) {
        const QString code = QString::fromUtf8(item.code);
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

int CreateWarehouse(mrl::db::Database db, const QString &name)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:name)"));
    insert.returnId(QStringLiteral("ID_SCLAD"));
    insert.bind(QStringLiteral("name"), name);
    insert.exec();
    const int id = insert.lastInsertId().toInt();
    // The new warehouse alone, not every namesake.
    MarkWarehouse(db, id);
    tx.commit();
    return id;
}

void MarkWarehouse(mrl::db::Database db, int warehouse)
{
    db.exec(QStringLiteral("UPDATE SCLAD_R SET N_5 = 2 WHERE ID_SCLAD = :id"), {{"id", warehouse}});
}

void RenameWarehouse(mrl::db::Database db, int warehouse, const QString &name)
{
    db.exec(QStringLiteral("UPDATE SCLAD_R SET NAME_SCLAD = :name WHERE ID_SCLAD = :id"),
            {{"name", name}, {"id", warehouse}});
}

void DeleteWarehouse(mrl::db::Database db, int warehouse)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R")).toInt() <= 1)
        throw mrl::Error(QStringLiteral("Нельзя удалить единственный склад!"));
    mrl::db::callProcedure(db, QStringLiteral("B_DELETE_SCLAD"), {{"@ID_SCLAD", warehouse}});
}

} // namespace stockmini
