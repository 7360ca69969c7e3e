#include "server/payments/DemoTaxInvoices.h"

#include "server/ParamDates.h"
#include "server/documents/NsfProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <tuple>
#include <vector>

namespace srv {

void FillDemoTaxInvoices(mrl::db::Database &db, int main)
{
    const QVariant payment = db.scalar(QStringLiteral("SELECT MIN(UNICUM_PLT) FROM SCL_PLAT WHERE TYPE_POR = :r AND ID_SCLAD = :s"),
                                       {{"r", true}, {"s", main}});
    if (payment.isNull())
        throw mrl::InternalError(QStringLiteral("Нет демонстрационного платежа для счета-фактуры"));
    // Dated on the payment's day: offset 0, kept as 1 from bit 10. Its
    // number comes with the documents' ones, in date order.
    db.exec(QStringLiteral("UPDATE SCL_PLAT SET N_SF_POR = NULL, IS_NALPROD = (COALESCE(IS_NALPROD, 0) & 1023) + 1024"
                           " WHERE UNICUM_PLT = :u"),
            {{"u", payment}});
}

void FillDemoTaxInvoiceNumbers(mrl::db::Database &db)
{
    struct Doc {
        int id = 0, warehouse = 0;
        QDateTime when;
        bool payment = false, number = false, dated = false;
        QString own;
    };
    std::vector<Doc> docs;
    // Both queries begin with the key, the warehouse and the day.
    const auto read = [](const mrl::db::Query &q) {
        Doc d;
        d.id = q.value(0).toInt();
        d.warehouse = q.value(1).toInt();
        d.when = DateTimeOfValue(q.value(2));
        return d;
    };
    {
        mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM, ID_SCLAD, DATE_P_POR, TYPE_DOC, NUMSCHETPL, SCH_DATE, MY_ORGANIZ"
                                            " FROM SCL_NAKL WHERE TYPE_DOC IN (:in, :out)"));
        q.bind("in", QStringLiteral("П"));
        q.bind("out", QStringLiteral("Р"));
        q.exec();
        while (q.next()) {
            Doc d = read(q);
            d.number = q.value(3).toString() == QStringLiteral("Р") && q.value(4).toString().trimmed().isEmpty();
            d.dated = q.isNull(5);
            d.own = q.value(6).toString();
            if ((d.number || d.dated) && d.when.isValid())
                docs.push_back(d);
        }
    }
    {
        // Received payments whose tax invoice is dated and not numbered yet.
        mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_PLT, ID_SCLAD, DATE_P_POR FROM SCL_PLAT WHERE TYPE_POR = :r"
                                            " AND (COALESCE(IS_NALPROD, 0) & 64512) <> 0 AND TRIM(COALESCE(N_SF_POR, '')) = ''"));
        q.bind("r", true);
        q.exec();
        while (q.next()) {
            Doc d = read(q);
            d.payment = d.number = true;
            if (d.when.isValid())
                docs.push_back(d);
        }
    }
    // A firm numbers its tax invoices in the order of their days, whatever
    // order the demo wrote the documents in.
    std::stable_sort(docs.begin(), docs.end(), [](const Doc &a, const Doc &b) {
        return std::tuple(a.when.date(), a.payment, a.when, a.id) < std::tuple(b.when.date(), b.payment, b.when, b.id);
    });
    for (const Doc &d : docs) {
        if (d.dated)
            db.exec(QStringLiteral("UPDATE SCL_NAKL SET SCH_DATE = :d WHERE UNICUM_NUM = :u"), {{"d", d.when.date()}, {"u", d.id}});
        if (!d.number)
            continue;
        const TNsfRequest request{d.warehouse, NsfNew, 0, 0, d.own};
        if (d.payment) {
            // The tax invoice before the payment's was spoiled and its number
            // not given again: the list of tax invoices shows the gap.
            NextNsfNumber(db, request);
            db.exec(QStringLiteral("UPDATE SCL_PLAT SET N_SF_POR = :n WHERE UNICUM_PLT = :u"),
                    {{"n", QString::number(NextNsfNumber(db, request).number)}, {"u", d.id}});
        } else {
            db.exec(QStringLiteral("UPDATE SCL_NAKL SET NUMSCHETPL = :n WHERE UNICUM_NUM = :u"),
                    {{"n", QString::number(NextNsfNumber(db, request).number)}, {"u", d.id}});
        }
    }
}

} // namespace srv
