#pragma once
// Payments whose VAT falls over several rates: one rate, two rates, a
// partial payment with a part not tied to goods, a prepayment without
// lines, thirds of a kopeck that must round to the payment's VAT, a payment
// without a rate of its own. Shared by the tax procedure's tests and the
// payment register's.

#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

namespace vatfixture {

struct PaidLine {
    double sum, vat, salesTax;
};

struct VatPayment {
    int id;
    const char *what;
    double rate;     // NALOGPRCNT
    double notGoods; // NOTOVAROST
    double tax;      // NALOG_POR
    QList<PaidLine> lines;
};

inline const QList<VatPayment> &Payments()
{
    static const QList<VatPayment> payments{
        {1, "one rate", 20, 0, 20, {{120, 20, 0}}},
        {2, "two rates", 20, 0, 30, {{120, 20, 0}, {110, 10, 0}}},
        {3, "a partial payment with a rest at its own rate", 10, 22, 17, {{60, 10, 0}, {55, 5, 0}}},
        {4, "a prepayment paying no document", 18, 118, 18, {}},
        {5, "kopecks: the own rate takes the rounding", 20, 2.052, 1.01, {{2.19, 0.334, 0}, {3.674, 0.334, 0}}},
        {6, "no rate of its own, a line without VAT, sales tax", 0, 7, 10, {{50, 0, 0}, {105, 10, 5}}},
        {7, "a return: negative sums", -20, 0, -20, {{-120, -20, 0}}},
    };
    return payments;
}

inline void InsertPayments(mrl::db::Database db)
{
    int recno = 0;
    for (const VatPayment &p : Payments()) {
        double sum = p.notGoods;
        for (const PaidLine &l : p.lines)
            sum += l.sum;
        db.exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL,"
                               " STND_UCHET, UCHET_MOVE, OTMETKA, SUM_POR, NOTOVAROST, NALOG_POR, NALOGPRCNT, ID_SCLAD)"
                               " VALUES (:id, :id, :date, :t, :f, :t, :t, :t, :f, :sum, :rest, :tax, :rate, 1)"),
                {{"id", p.id},
                 {"date", QDateTime(QDate(2026, 12, 1), QTime(10, 0))},
                 {"t", true},
                 {"f", false},
                 {"sum", sum},
                 {"rest", p.notGoods},
                 {"tax", p.tax},
                 {"rate", p.rate}});
        for (const PaidLine &l : p.lines)
            db.exec(QStringLiteral("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, SUM_PREDM,"
                                   " NALOGMONEY, NAL_PR_RUB, STND_UCHET) VALUES (:r, :plt, 500, 'A', 1, :s, :v, :t, :b)"),
                    {{"r", ++recno}, {"plt", p.id}, {"s", l.sum}, {"v", l.vat}, {"t", l.salesTax}, {"b", true}});
    }
}

} // namespace vatfixture
