/*
 * Builds both payment punctuality reports with one routine, where a flag selects paid or unpaid
 * documents. readTermDocs turns the parameters into one query and returns the documents sorted by
 * manager and client, each with its sum and delay band. paymentTerms walks that list once and
 * emits subtotals whenever the client or manager changes, so the query's order and the grouping
 * loops must stay in step. Everything is read in a single SELECT and nothing is written.
 */
#include "server/reports/PaymentTerms.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/partners/PartnerDebt.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

#include <array>
#include <cmath>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::ResultTable;

namespace {

// Must match the range of PaymentDelayBand and the number of band columns from SUM_OK to SUM99.
constexpr int TermBands = 6;

struct TermDoc {
    QVariant id, number;
    QString manager, client;
    double sum = 0;
    int band = 0;
};

struct TermTotals {
    double total = 0;
    std::array<double, TermBands> bands{};
    void add(const TermDoc &d)
    {
        total += d.sum;
        // The index is not checked here; it relies on band coming from PaymentDelayBand, which
        // returns 0 to 5.
        bands[d.band] += d.sum;
    }
};

// A blank or NULL parameter ends up as an empty string, which the filters below treat as no
// condition.
QString termText(const ProcContext &c, const char *name)
{
    return c.param(QLatin1String(name)).toString().trimmed();
}

// The documents with their sums and bands, in the report's order.
QList<TermDoc> readTermDocs(ProcContext &c, bool paid, QDate &end)
{
    const mrl::db::Dialect &d = c.db().dialect();
    const QDate start = OptionalDateOfValue(c.param(QStringLiteral("StartDate")), QStringLiteral("Неверная начальная дата"));
    end = OptionalDateOfValue(c.param(QStringLiteral("EndDate")), QStringLiteral("Неверная конечная дата"));
    mrl::db::Params params;
    QStringList where;
    // Bills (С) count only among the paid. For the unpaid a NULL mark is read as false, so
    // documents never marked are included.
    if (paid) {
        where << QStringLiteral("n.TYPE_DOC IN ('Р', 'С')") << QStringLiteral("n.OPLATA_SCH = ") + d.boolLiteral(true);
    } else {
        where << QStringLiteral("n.TYPE_DOC = 'Р'")
              << QStringLiteral("COALESCE(n.OPLATA_SCH, %1) = %1").arg(d.boolLiteral(false));
    }
    if (start.isValid()) {
        where << QStringLiteral("n.DATE_P_POR >= :tb_from");
        params.insert(QStringLiteral("tb_from"), start.startOfDay());
    }
    // A half-open bound keeps documents with a time of day: an end date of 31 March becomes
    // "before 1 April 00:00".
    if (end.isValid()) {
        where << QStringLiteral("n.DATE_P_POR < :tb_to");
        params.insert(QStringLiteral("tb_to"), end.addDays(1).startOfDay());
    }
    const QList<int> warehouses = WarehouseIdsOfText(termText(c, "SCLAD_ID"));
    if (!warehouses.isEmpty()) {
        QVariantList ids;
        for (int id : warehouses)
            ids << id;
        where << mrl::db::SqlCondition::in(QStringLiteral("n.ID_SCLAD"), ids, QStringLiteral("tb_sclad")).render(d, params);
    }
    if (const QString manager = termText(c, "Manager"); !manager.isEmpty()) {
        where << QStringLiteral("n.L_CP1_PLAT = :tb_manager");
        params.insert(QStringLiteral("tb_manager"), manager);
    }
    if (const QString org = termText(c, "BRIEFORG"); !org.isEmpty()) {
        where << QStringLiteral("n.BRIEFORG = :tb_org");
        params.insert(QStringLiteral("tb_org"), org);
    }
    const QString due = QStringLiteral("COALESCE(n.CONTRLDATE, n.DATE_P_POR)");
    QString till;
    // The delay ends at the last payment line, then at the date of the paid mark, and at the
    // document date when both are empty.
    if (paid) {
        till = QStringLiteral("COALESCE(tb_paid.LAST_DATE, n.OPLTDATE, n.DATE_P_POR)");
    } else if (end.isValid()) {
        till = QStringLiteral(":tb_end");
        // Bound only in this branch, because only here does the SQL contain :tb_end.
        params.insert(QStringLiteral("tb_end"), end.startOfDay());
    } else {
        till = d.currentDate();
    }
    // A paid document counts with its whole sum, an unpaid one with what its payment lines leave:
    // 1000 with 300 paid gives 700.
    const QString sum = paid ? QStringLiteral("COALESCE(n.SUM_POR, 0)")
                             : QStringLiteral("COALESCE(n.SUM_POR, 0) - COALESCE(tb_paid.PAID, 0)");
    // Payments are summed per document before the join; joining the raw lines would repeat a
    // document once per payment. ORDER BY 2, 3 refers to the manager and client columns, so
    // inserting a column before them breaks the grouping in paymentTerms.
    const QString sql =
        QStringLiteral("SELECT n.UNICUM_NUM, COALESCE(n.L_CP1_PLAT, ''), COALESCE(pt.NAME_USER, n.ORGANIZNKL, n.BRIEFORG, ''),"
                       " n.N_PLAT_POR, %1, %2 FROM SCL_NAKL n LEFT JOIN _PARTNER pt ON pt.N_USER = n.BRIEFORG"
                       " LEFT JOIN (SELECT UNICUM_NUM, MAX(DATE_PREDM) AS LAST_DATE, SUM(SUM_PREDM) AS PAID FROM SCL_PMOV"
                       " GROUP BY UNICUM_NUM) tb_paid ON tb_paid.UNICUM_NUM = n.UNICUM_NUM WHERE ")
            .arg(sum, d.daysBetween(d.dateOnly(due), d.dateOnly(till)))
        + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY 2, 3, n.DATE_P_POR, n.UNICUM_NUM");
    mrl::db::Query q(c.db(), sql);
    q.bindAll(params);
    q.exec();
    QList<TermDoc> out;
    while (q.next()) {
        // The select order differs from the struct's: column 3 is the document number, column 5
        // the whole days from due date to end date, positive when late.
        TermDoc t{q.value(0), q.value(3), q.value(1).toString(), q.value(2).toString(), q.value(4).toDouble(),
                  PaymentDelayBand(q.value(5).toInt())};
        // An unpaid invoice paid to the last kopeck in lines owes nothing.
        if (!paid && std::abs(t.sum) < 0.005)
            continue;
        out.append(t);
    }
    return out;
}

ProcResult paymentTerms(ProcContext &c, bool paid)
{
    bool typeOk = true;
    const QVariant typeValue = c.param(QStringLiteral("RepType"));
    // NULL means type 0, but a blank string fails the conversion and is refused below, as is any
    // text that is not a number.
    const int type = typeValue.isNull() || !typeValue.isValid() ? 0 : typeValue.toString().trimmed().toInt(&typeOk);
    if (!typeOk || type < 0 || type > 2)
        throw mrl::Error(QStringLiteral("%1: неверный вид отчета \"%2\"").arg(c.name(), typeValue.toString()));
    QDate end;
    const QList<TermDoc> docs = readTermDocs(c, paid, end);

    ResultTable t;
    t.fields = {QStringLiteral("unicum_num"), QStringLiteral("Manager"), QStringLiteral("FullName"), QStringLiteral("N_PLAT_POR"),
                QStringLiteral("SUMTOTAL"),   QStringLiteral("SUM_OK"),  QStringLiteral("SUM7"),     QStringLiteral("SUM14"),
                QStringLiteral("SUM30"),      QStringLiteral("SUM45"),   QStringLiteral("SUM99")};
    if (!paid)
        t.fields << QStringLiteral("TotalZad");
    // Appends one row in the order of t.fields; the two must change together. Late is the sum of
    // the bands after the first, so a rest of 100 on time and 50 overdue gives TotalZad 50.
    const auto addRow = [&](const QVariant &id, const QVariant &manager, const QVariant &client, const QVariant &number,
                          const TermTotals &s) {
        QVariantList row{id, manager, client, number, s.total};
        double late = 0;
        for (int b = 0; b < TermBands; ++b) {
            row << s.bands[b];
            if (b > 0)
                late += s.bands[b];
        }
        if (!paid)
            row << late;
        t.rows.push_back(row);
    };
    const QVariant none;
    TermTotals all;
    qsizetype i = 0;
    // Each inner loop repeats the conditions of the outer ones, because the same client may follow
    // under the next manager and must start a new subtotal there.
    while (i < docs.size()) {
        const QString manager = docs[i].manager;
        TermTotals byManager;
        while (i < docs.size() && docs[i].manager == manager) {
            const QString client = docs[i].client;
            TermTotals byClient;
            for (; i < docs.size() && docs[i].manager == manager && docs[i].client == client; ++i) {
                TermTotals one;
                // A detail row is a total of one document: 100 delayed by 10 days shows 100 in
                // SUMTOTAL and in SUM14, zero in the other bands.
                one.add(docs[i]);
                if (type == 0)
                    addRow(docs[i].id, manager, client, docs[i].number, one);
                // Totals are accumulated for every report type; the type only decides which rows
                // are shown.
                byClient.add(docs[i]);
                byManager.add(docs[i]);
                all.add(docs[i]);
            }
            if (type <= 1)
                addRow(none, manager, client, none, byClient);
        }
        addRow(none, manager, none, none, byManager);
    }
    // Written even when no document matched, so the result then holds one row of zeros.
    addRow(none, none, none, none, all);
    ProcResult r;
    r.resultSets.push_back(std::move(t));
    return r;
}

} // namespace

// Upper limits are inclusive: 7 days is band 1 and 8 days band 2. Paying early gives a negative
// number and lands in band 0.
int PaymentDelayBand(int days)
{
    if (days <= 0)
        return 0;
    if (days <= 7)
        return 1;
    if (days <= 14)
        return 2;
    if (days <= 30)
        return 3;
    if (days <= 45)
        return 4;
    return 5;
}

void RegisterPaymentTermProcedures(ProcedureRegistry &registry)
{
    // The two names differ only in the flag bound here.
    registry.registerProcedure(QStringLiteral("R_TOMBELIOPLATA_SROK"), [](ProcContext &c) { return paymentTerms(c, true); });
    registry.registerProcedure(QStringLiteral("R_TOMBELIOPLATA_NON_SROK"), [](ProcContext &c) { return paymentTerms(c, false); });
}

} // namespace srv
