#include "server/payments/DemoTaxInvoices.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace srv {

void FillDemoTaxInvoices(mrl::db::Database &db, int main)
{
    mrl::db::Query docs(db, QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = :k AND ID_SCLAD = :s"
                                           " ORDER BY DATE_P_POR, UNICUM_NUM"));
    docs.bind("k", QStringLiteral("Р"));
    docs.bind("s", main);
    docs.exec();
    QList<int> keys;
    while (docs.next() && keys.size() < 2)
        keys << docs.value(0).toInt();
    const QVariant payment = db.scalar(QStringLiteral("SELECT MIN(UNICUM_PLT) FROM SCL_PLAT WHERE TYPE_POR = :r AND ID_SCLAD = :s"),
                                       {{"r", true}, {"s", main}});
    if (keys.size() < 2 || payment.isNull())
        throw mrl::InternalError(QStringLiteral("Нет демонстрационных документов для счетов-фактур"));
    for (int i = 0; i < keys.size(); ++i)
        db.exec(QStringLiteral("UPDATE SCL_NAKL SET NUMSCHETPL = :n, SCH_DATE = DATE_P_POR WHERE UNICUM_NUM = :u"),
                {{"n", QString::number(i + 1)}, {"u", keys[i]}});
    // Dated on the payment's day: offset 0, kept as 1 from bit 10.
    db.exec(QStringLiteral("UPDATE SCL_PLAT SET N_SF_POR = '4', IS_NALPROD = (COALESCE(IS_NALPROD, 0) & 1023) + 1024"
                           " WHERE UNICUM_PLT = :u"),
            {{"u", payment}});
    db.exec(db.dialect().upsert(QStringLiteral("NSF_ORG"), {QStringLiteral("ID_SCLAD"), QStringLiteral("NAME_USER")},
                                {QStringLiteral("N_3")}),
            {{"ID_SCLAD", main}, {"NAME_USER", QString(QChar(0xA0)) + QStringLiteral("СФ")}, {"N_3", 4}});
}

} // namespace srv
