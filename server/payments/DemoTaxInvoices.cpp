#include "server/payments/DemoTaxInvoices.h"

#include "server/ParamDates.h"
#include "server/documents/NsfProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDate>

#include <vector>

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

void FillDemoTaxInvoiceNumbers(mrl::db::Database &db)
{
    struct Doc {
        int id = 0, warehouse = 0;
        QDate date;
        bool number = false, dated = false;
        QString own;
    };
    std::vector<Doc> docs;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM, ID_SCLAD, DATE_P_POR, TYPE_DOC, NUMSCHETPL, SCH_DATE, MY_ORGANIZ"
                                            " FROM SCL_NAKL WHERE TYPE_DOC IN (:in, :out) ORDER BY DATE_P_POR, UNICUM_NUM"));
        q.bind("in", QStringLiteral("П"));
        q.bind("out", QStringLiteral("Р"));
        q.exec();
        while (q.next()) {
            Doc d;
            d.id = q.value(0).toInt();
            d.warehouse = q.value(1).toInt();
            d.date = DateOfValue(q.value(2));
            d.number = q.value(3).toString() == QStringLiteral("Р") && q.value(4).toString().trimmed().isEmpty();
            d.dated = q.isNull(5);
            d.own = q.value(6).toString();
            if ((d.number || d.dated) && d.date.isValid())
                docs.push_back(d);
        }
    }
    for (const Doc &d : docs) {
        if (d.dated)
            db.exec(QStringLiteral("UPDATE SCL_NAKL SET SCH_DATE = :d WHERE UNICUM_NUM = :u"), {{"d", d.date}, {"u", d.id}});
        if (d.number) {
            const TNsfAnswer next = NextNsfNumber(db, {d.warehouse, NsfNew, 0, 0, d.own});
            db.exec(QStringLiteral("UPDATE SCL_NAKL SET NUMSCHETPL = :n WHERE UNICUM_NUM = :u"),
                    {{"n", QString::number(next.number)}, {"u", d.id}});
        }
    }
}

} // namespace srv
