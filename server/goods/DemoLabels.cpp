#include "server/goods/DemoLabels.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

void FillDemoLabels(mrl::db::Database &db, int mainWarehouse)
{
    const char *const kinds[] = {"Единица товара", "Упаковка", "Фасовка", "Паллета"};
    for (int k = 0; k < 4; ++k)
        InsertDemoRow(db, QStringLiteral("BAR_KINDS"),
                      {{QStringLiteral("B_KIND"), k}, {QStringLiteral("DESCR"), QString::fromUtf8(kinds[k])}});
    const struct {
        const char *code, *name;
        double price, stock;
    } goods[] = {
        {"ЭТК-001", "Мёд липовый 0,5 кг", 350, 40},
        {"ЭТК-002", "Мёд гречишный 1 кг", 520, 25},
        {"ЭТК-003", "Прополис 10 г", 90, 100},
    };
    for (const auto &g : goods)
        InsertDemoRow(db, QStringLiteral("SCL_ARTC"),
                      {{QStringLiteral("COD_ARTIC"), QString::fromUtf8(g.code)},
                       {QStringLiteral("ID_SCLAD"), mainWarehouse},
                       {QStringLiteral("NAME_ARTIC"), QString::fromUtf8(g.name)},
                       {QStringLiteral("CENA_ARTIC"), g.price},
                       {QStringLiteral("KON_KOLCH"), g.stock},
                       {QStringLiteral("REZ_KOLCH"), g.stock}});
    // The third goods has a lot whose bar code is its own; the goods itself has none.
    const QDate expiry(QDate::currentDate().year() + 1, 6, 30);
    InsertDemoRow(db, QStringLiteral("SCL_SROK"),
                  {{QStringLiteral("ARTICUL"), QStringLiteral("ЭТК-003")},
                   {QStringLiteral("ID_SCLAD"), mainWarehouse},
                   {QStringLiteral("PARTIA"), QStringLiteral("ПР-7")},
                   {QStringLiteral("SROK"), expiry},
                   {QStringLiteral("OSTATOK"), 100.0}});
    InsertDemoRow(db, QStringLiteral("SCL_CODE"),
                  {{QStringLiteral("ARTIC"), QStringLiteral("ЭТК-003")},
                   {QStringLiteral("PARTIA"), QStringLiteral("ПР-7")},
                   {QStringLiteral("SROK"), expiry},
                   {QStringLiteral("BAR_KIND"), 0},
                   {QStringLiteral("BARCODE"), QStringLiteral("4607000000076")},
                   {QStringLiteral("CODE"), 7003},
                   {QStringLiteral("KOLC"), 1.0}});
}

} // namespace srv
