/*
 * Builds payment rows and writes them straight into SCL_PLAT, some with one line in SCL_PMOV. Both
 * entry points fill TRegisterPayment values and pass each with an id to one TPaymentWriter, whose
 * two queries are bound afresh for every payment. The demo takes its ids from the counter and
 * leaves the commit to its caller. The generator numbers on from the largest stored id and commits
 * its own transaction.
 */
#include "server/payments/RegisterPayments.h"

#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QDateTime>
#include <QStringList>

namespace srv {

namespace {

// Filled by position in both functions below, so a field added or moved here must be added or
// moved in their brace lists too.
struct TRegisterPayment {
    int number;
    QDateTime date;
    bool receipt;
    bool bank;
    QString org;
    QString name;
    int warehouse;
    double sum;
    double vatRate;
    bool marked;
    double notGoods;   // not tied to goods
    QString basis;
    bool withLine;
};

// Writes the payments with Ids; a generated line pays goods of no document
// in the payment's warehouse (the demo's payments have none, so that the
// documents' paid quantities stay those of their lines).
class TPaymentWriter {
public:
    explicit TPaymentWriter(mrl::db::Database &db)
        : m_head(db, QStringLiteral(
                         "INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ORG_PREDM,"
                         " L_NAME_POR, ID_SCLAD, SUM_POR, NALOG_POR, NALOGPRCNT, STND_UCHET, VALUTROUBL, OTMETKA,"
                         " NOTOVAROST, OSNOVANIE, CREATEDATE, FAMILY) VALUES (:id, :num, :date, :in, :bank, :org, :name,"
                         " :sclad, :sum, :tax, :rate, :t, :t, :otm, :notov, :basis, :created, 'demo')")),
          m_line(db, QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, NAME_PREDM, ID_SCLAD, ORG_PREDM, KOLC_PREDM,"
                                    " SUM_PREDM, STND_UCHET, NAL_PR_RUB, NAL_PR_VAL) VALUES (:id, 'A1', :sclad, :org, 1,"
                                    " :sum, :t, :nsp, 0)"))
    {
    }

    // The caller picks the id and holds the transaction. The head and its line share the id, and
    // the line is written only when withLine is set.
    void write(int id, const TRegisterPayment &p)
    {
        // The VAT is contained in the sum, not added to it, and is rounded to two decimals: 1200
        // at 20 % gives 1200 * 20 / 120 = 200. A rate of 0 gives 0.
        const double tax = std::round(p.sum * p.vatRate / (100 + p.vatRate) * 100) / 100;
        // The first pair spells out the type that the other braces convert to. CREATEDATE is the
        // payment's date plus up to an hour taken from the id, so payments of one hour with
        // neighbouring ids get different times.
        for (const auto &[k, v] :
             {std::pair{"id", QVariant(id)}, {"num", QVariant(p.number)}, {"date", QVariant(p.date)},
              {"in", QVariant(p.receipt)}, {"bank", QVariant(p.bank)}, {"org", QVariant(p.org)},
              {"name", QVariant(p.name)}, {"sclad", QVariant(p.warehouse)}, {"sum", QVariant(p.sum)},
              {"tax", QVariant(tax)}, {"rate", QVariant(p.vatRate)}, {"t", QVariant(true)}, {"otm", QVariant(p.marked)},
              {"notov", QVariant(p.notGoods)}, {"basis", QVariant(p.basis)}, {"created", QVariant(p.date.addSecs(id % 3600))}})
            m_head.bind(QLatin1String(k), v);
        m_head.exec();
        if (!p.withLine)
            return;
        // The line takes what the sum has beyond notGoods, so the two add up to the payment: 100
        // with 50 not for goods leaves a line of 50. The value nsp is half a percent of the whole
        // sum: 103 gives 0.52.
        for (const auto &[k, v] : {std::pair{"id", QVariant(id)}, {"sclad", QVariant(p.warehouse)}, {"org", QVariant(p.org)},
                                   {"sum", QVariant(p.sum - p.notGoods)}, {"t", QVariant(true)},
                                   {"nsp", QVariant(std::round(p.sum * 0.5) / 100)}})
            m_line.bind(QLatin1String(k), v);
        m_line.exec();
    }

private:
    mrl::db::Query m_head;
    mrl::db::Query m_line;
};

// Ids from the payments' counter, one at a time as saves take them.
QList<int> takePaymentIds(mrl::db::Database &db, int count)
{
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << TakeNewPaymentId(db);
    return ids;
}

} // namespace

void FillDemoRegisterPayments(mrl::db::Database &db, int main, const QDate &today)
{
    const auto at = [&today](int daysBack, int hour) { return QDateTime(today.addDays(-daysBack), QTime(hour, 0)); };
    const QString limit = QStringLiteral("ЛИМИТ"), limitName = QStringLiteral("ООО «Лимит-Трейд»");
    const QString debtor = QStringLiteral("ДОЛЖНИК"), debtorName = QStringLiteral("ООО «Должник»");
    // With no lines, notGoods repeats the sum in each row; change the two together.
    const TRegisterPayment payments[] = {
        {901, at(3, 11), true, false, limit, limitName, main, 1200, 20, true, 1200, QStringLiteral("Оплата по счету"), false},
        {902, at(3, 12), true, false, debtor, debtorName, main, 600, 20, false, 600, QStringLiteral("Оплата по счету"), false},
        {903, at(2, 10), true, true, limit, limitName, main, 5000, 20, false, 5000, QStringLiteral("Предоплата"), false},
        {0, at(2, 15), false, false, debtor, debtorName, main, 350, 0, false, 350, QStringLiteral("Хозяйственные расходы"), false},
        {904, at(1, 9), false, true, limit, limitName, main, 2200, 10, true, 2200, QStringLiteral("Оплата поставщику"), false},
    };
    // One id per array element, in array order, so ids.at(i) belongs to payments[i]. A row added
    // above needs no change here.
    const QList<int> ids = takePaymentIds(db, int(std::size(payments)));
    TPaymentWriter writer(db);
    for (int i = 0; i < ids.size(); ++i)
        writer.write(ids.at(i), payments[i]);
}

void AddGeneratedPayments(mrl::db::Database &db, int count)
{
    // Comes before the warehouse check, so a count of 0 or less does nothing even where there are
    // no warehouses.
    if (count <= 0)
        return;
    QList<int> warehouses;
    QStringList partners;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
        q.exec();
        while (q.next())
            warehouses << q.value(0).toInt();
        // Code and name go into one flat list, so partner k has its code at 2k and its name at 2k
        // + 1.
        mrl::db::Query p(db, QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY N_USER"));
        p.exec();
        while (p.next())
            partners << p.value(0).toString() << p.value(1).toString();
    }
    // The loop takes n modulo the number of warehouses, which must not be 0.
    if (warehouses.isEmpty())
        throw mrl::Error(QStringLiteral("В базе данных нет складов"));
    // A stand-by pair keeps partnerCount at 1 or more for the modulo below.
    if (partners.isEmpty())
        partners << QStringLiteral("ORG") << QStringLiteral("ООО «Плательщик»");
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // A generator's ids follow the stored ones; the counter moves past them
    // when a save next takes one.
    const int first = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_PLT), 0) FROM SCL_PLAT")).toInt() + 1;
    TPaymentWriter writer(db);
    static const double rates[] = {20, 10, 18, 0};
    const QDate start = QDate::currentDate().addDays(-365);
    const int partnerCount = int(partners.size() / 2);
    for (int n = 0; n < count; ++n) {
        const int i = first + n;
        const int partner = n % partnerCount;
        // The two low bits of n choose the kind, and the rate goes with it: 0 cash receipt at 20
        // %, 1 cash paid out at 10 %, 2 bank receipt at 18 %, 3 bank payment out at 0 %. Only cash
        // receipts therefore get a line. Dates run from 365 days ago to yesterday, then start
        // again. Sums run from 100 to 1099, so the 50 not for goods never uses up a line.
        const TRegisterPayment p{n % 50 == 0 ? 0 : n + 1,
                                 QDateTime(start.addDays(n % 365), QTime(9 + n % 8, 0)),
                                 n % 2 == 0,
                                 (n / 2) % 2 == 1,
                                 partners.at(2 * partner),
                                 partners.at(2 * partner + 1),
                                 warehouses.at(n % warehouses.size()),
                                 100.0 + n % 1000,
                                 rates[n % 4],
                                 n % 7 == 0,
                                 n % 10 == 0 ? 50.0 : 0.0,
                                 QStringLiteral("Оплата %1").arg(n + 1),
                                 n % 4 == 0};
        writer.write(i, p);
    }
    tx.commit();
}

} // namespace srv
