/*
 * Prepares three things in turn: the list of bar-code kinds, goods without codes, and a code that
 * belongs to one lot. It needs the goods, their codes and the lots to be there already. The
 * removal comes before the lot's code is added, since it would otherwise delete that code if the
 * lot's article were among the three.
 */
#include "server/goods/DemoLabels.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace srv {

void FillDemoLabels(mrl::db::Database &db, int mainWarehouse)
{
    // The position is stored as B_KIND, so the order fixes the numbers; the lot's code below uses
    // kind 0.
    const char *const kinds[] = {"Единица товара", "Упаковка", "Фасовка", "Паллета"};
    for (int k = 0; k < 4; ++k)
        InsertDemoRow(db, QStringLiteral("BAR_KINDS"),
                      {{QStringLiteral("B_KIND"), k}, {QStringLiteral("DESCR"), QString::fromUtf8(kinds[k])}});
    // Three goods of the main warehouse lose their codes: "Генерировать"
    // has goods to give one to.
    mrl::db::Query last(db, QStringLiteral("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY COD_ARTIC DESC ") +
                                db.dialect().limit(3));
    last.bind(QStringLiteral("w"), mainWarehouse);
    last.exec();
    QStringList uncoded;
    while (last.next())
        uncoded << last.value(0).toString();
    last.finish();
    // Matches by article alone, so every SCL_CODE row of the article goes, whatever its lot.
    for (const QString &article : uncoded)
        db.exec(QStringLiteral("DELETE FROM SCL_CODE WHERE ARTIC = :a"), {{"a", article}});
    // A lot with a bar code of its own beside its goods' code.
    mrl::db::Query lot(db, QStringLiteral("SELECT ARTICUL, PARTIA, SROK FROM SCL_SROK WHERE ID_SCLAD = :w"
                                          " AND PARTIA IS NOT NULL AND PARTIA <> '' ORDER BY ARTICUL, PARTIA ") +
                               db.dialect().limit(1));
    lot.bind(QStringLiteral("w"), mainWarehouse);
    lot.exec();
    // Without a lot that has a number the lot code is left out, and the changes above stay.
    if (!lot.next())
        return;
    // The row takes its values from the query's current record, so it is built before finish().
    const DemoRow code{{QStringLiteral("ARTIC"), lot.value(0)},     {QStringLiteral("PARTIA"), lot.value(1)},
                       {QStringLiteral("SROK"), lot.value(2)},      {QStringLiteral("BAR_KIND"), 0},
                       {QStringLiteral("BARCODE"), QStringLiteral("4607000000076")},
                       {QStringLiteral("CODE"), 7003},              {QStringLiteral("KOLC"), 1.0}};
    lot.finish();
    InsertDemoRow(db, QStringLiteral("SCL_CODE"), code);
}

} // namespace srv
