/*
 * Saves payments and keeps the paid amounts of goods lines and the paid marks of their documents
 * in step with them. A save reads its lines from TMP_MOVE, checks the sums, locks documents and
 * goods lines, works out the new paid totals in a map of GoodsRecord, and only then writes the
 * payment, the goods lines and the marks. A correction is stored as a new payment: the old one's
 * amounts are given back in that map before the new lines are tested, and its rows are deleted.
 * Numbers come from counter rows in NSF_ORG shared by a scope of payments. The smaller procedures
 * store bank requisites, reduce an overpayment and read payments back.
 */
#include "server/payments/PaymentProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/RowBatches.h"
#include "server/documents/SaveProcedures.h"
#include "server/period/PeriodMark.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Slack for comparing quantities and sums held as doubles, so that binary rounding is not taken
// for an overpayment or a price difference.
constexpr double kPlatEps = 1e-9;
// What a line may lack and still count as paid whole (as markDocumentsPaid counts it).
constexpr double kLinePaidEps = 0.000001;
// First character of the counter and method names in NSF_ORG. It is a no-break space, not an
// ordinary one, so a name written with a plain space is a different row and would not be found.
const QChar kPlatNbsp(160);

// Takes a date value as it is and text in one of three forms, day first before year first. Other
// text, such as a date followed by a time, gives an invalid date, which the callers treat
// differently: insertPlat throws, insertPlpor stores NULL.
QDate platDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    const QString text = v.toString().trimmed();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// Null stays null and does not become empty text. Longer text is cut to the width without any
// notice to the caller, so the width has to agree with the column it is stored in.
QVariant platText(ProcContext &c, const char *name, int width)
{
    const QVariant v = c.param(QString::fromLatin1(name));
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString().left(width);
}

QVariant platNullable(const QVariant &v)
{
    return (!v.isValid() || v.isNull()) ? QVariant() : v;
}

// One row of Table from its column values (the columns are this file's own names).
void insertPlatRow(Database &db, const QString &table, const Params &row)
{
    // Each key serves as column name and as placeholder name, and the same map supplies the
    // bindings: {A: 1, B: 2} gives (A,B) VALUES (:A,:B). The keys go into the statement text
    // unquoted, so they must not be taken from parameters.
    QStringList names, values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << it.key();
        values << QLatin1Char(':') + it.key();
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), values.join(u',')), row);
}

// A refusal is an ordinary result with a code and not an exception, so the caller has to look at
// returnValue to know that nothing was saved.
ProcResult platRefuse(int code)
{
    ProcResult r;
    r.returnValue = code;
    return r;
}

// A staged payment line.
struct PaidLine {
    int number = 0;
    QString article;
    int warehouse = 0;
    qint64 record = 0; // SCL_MOVE.RECNO paid
    double quantity = 0;
    double price = 0, sum = 0, currencyPrice = 0, currencySum = 0, markup = 0;
    double tax = 0, currencyTax = 0, salesTax = 0, currencySalesTax = 0;
    QString currency;
};

std::vector<PaidLine> stagedPaidLines(Database &db, int staging)
{
    std::vector<PaidLine> lines;
    // No staging number means a payment without goods lines, such as an advance. It is valid: the
    // whole sum must then be the non-goods remainder.
    if (staging <= 0)
        return lines;
    // A payment line is staged with the goods line it pays in place of a requested quantity.
    Query q(db, QStringLiteral("SELECT NUM_PREDMT, NAME_PREDM, ID_SCLAD, KOLTREB_PR, KOLC_PREDM, CENA_PREDM, SUM_PREDM,"
                               " VALUT_CENA, SUM_VALUT, NACENKA, NALOGMONEY, NALOGVALUT, NAL_PR_RUB, NAL_PR_VAL, COD_VALUT"
                               " FROM TMP_MOVE WHERE UNICUM_NUM = :u AND TYPDOCM_PR = :k ORDER BY NUM_PREDMT"));
    // Only rows of the payment kind are read, in line order. That order decides which line is
    // named first in a refusal.
    q.bind("u", staging);
    q.bind("k", KindPaymentLine);
    q.exec();
    while (q.next()) {
        PaidLine l;
        l.number = q.value(0).toInt();
        l.article = q.value(1).toString();
        l.warehouse = q.value(2).toInt();
        // The record number travels in a quantity column and is read as a double, hence the
        // rounding to a whole number. Doubles hold whole numbers exactly up to 2 to the power 53.
        l.record = qint64(std::llround(q.value(3).toDouble()));
        l.quantity = q.value(4).toDouble();
        l.price = q.value(5).toDouble();
        l.sum = q.value(6).toDouble();
        l.currencyPrice = q.value(7).toDouble();
        l.currencySum = q.value(8).toDouble();
        l.markup = q.value(9).toDouble();
        l.tax = q.value(10).toDouble();
        l.currencyTax = q.value(11).toDouble();
        l.salesTax = q.value(12).toDouble();
        l.currencySalesTax = q.value(13).toDouble();
        l.currency = q.value(14).toString();
        lines.push_back(l);
    }
    return lines;
}

// A line of a replaced payment: what it had paid of which record.
struct ReleasedLine {
    qint64 record = 0;
    double quantity = 0, sum = 0, currencySum = 0;
};

// Reads what a payment took from each goods line, so that a correction can give it back. Without a
// stored RECNO_MOVE the goods line is looked up by document, article, warehouse, lot and expiry,
// NULL lots and expiries matching each other; of several matches the lowest RECNO is taken.
std::vector<ReleasedLine> paymentLinesOf(Database &db, int payment)
{
    // Lines written by a document save carry no record: found by their goods line.
    Query q(db, QStringLiteral(
                    "SELECT COALESCE(P.RECNO_MOVE, (SELECT MIN(M.RECNO) FROM SCL_MOVE M WHERE M.UNICUM_NUM = P.UNICUM_NUM"
                    " AND M.NAME_PREDM = P.NAME_PREDM AND M.ID_SCLAD = P.ID_SCLAD"
                    " AND COALESCE(M.PARTIA, '') = COALESCE(P.PARTIA, '')"
                    " AND (M.SROK = P.SROK OR (M.SROK IS NULL AND P.SROK IS NULL)))),"
                    " P.KOLC_PREDM, P.SUM_PREDM, P.SUM_VALUT FROM SCL_PMOV P WHERE P.UNICUM_PLT = :p"));
    q.bind("p", payment);
    q.exec();
    std::vector<ReleasedLine> lines;
    // A payment line whose goods line can no longer be found is dropped: there is no row left to
    // give its amounts back to.
    while (q.next())
        if (!q.isNull(0))
            lines.push_back({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    return lines;
}

// A goods-document line being paid, as locked.
struct GoodsRecord {
    int doc = 0;
    QString article;
    int warehouse = 0;
    // Kept as variants so that a NULL in the goods line is copied to the payment line as NULL and
    // not as empty text or an invalid date.
    QVariant lot, expiry, kind, date, returned;
    // paid, paidSum and paidCurrencySum start as stored and are changed by insertPlat as lines are
    // released and paid; the other amounts stay as read under the lock.
    double quantity = 0, paid = 0, paidSum = 0, paidCurrencySum = 0, costSum = 0, costCurrencySum = 0;
    double sum = 0, currencySum = 0;
    // Set when a released or a new line touches the record; only such records are written back.
    bool changed = false;
};

// The number scope of a payment kind, from the method row.
struct NumberScope {
    // 0 when the numbers run through all warehouses, and also for a payment without a warehouse.
    int warehouse = 0;
    bool through = false;
    bool byOrg = false;
    QString counterKey;
};

// Reads the scope out of the method row's name: position 2 tells whether numbers run through all
// warehouses, position 3 whether each own organisation has its own. Without a method row both are
// off, so each warehouse counts for itself. With 1 and a blank in these places, a payment of
// warehouse 3 draws from the counter row of warehouse 0.
NumberScope numberScopeOf(Database &db, bool receipt, bool bank, int warehouse, const QString &ownOrg)
{
    NumberScope s;
    const QVariant method = db.scalar(
        QStringLiteral("SELECT NAME_USER FROM NSF_ORG WHERE ID_SCLAD = 0 AND NAME_USER LIKE :m"),
        {{"m", QString(kPlatNbsp) + QStringLiteral("L%")}});
    const QString code = method.toString();
    s.through = code.size() > 2 && code.at(2) == QLatin1Char('1');
    s.byOrg = code.size() > 3 && code.at(3) == QLatin1Char('1');
    s.warehouse = s.through ? 0 : std::max(warehouse, 0);
    s.counterKey = PaymentCounterKey(receipt, bank, s.byOrg ? ownOrg : QString());
    return s;
}

// The condition of the payments that share Scope's numbers.
QString scopeCondition(const NumberScope &s, Params &p, bool receipt, bool bank, const QString &ownOrg)
{
    // Adds the parameters r, b and, as needed, s and o to P, so a caller that extends the
    // condition must use other names, as insertPlat does with n and e.
    QString sql = QStringLiteral("TYPE_POR = :r AND NOT_NAL = :b");
    p.insert(QStringLiteral("r"), receipt);
    p.insert(QStringLiteral("b"), bank);
    if (!s.through) {
        // insertPlat stores NULL for a payment without a warehouse while its scope says 0;
        // COALESCE makes the two meet.
        sql += QStringLiteral(" AND COALESCE(ID_SCLAD, 0) = :s");
        p.insert(QStringLiteral("s"), s.warehouse);
    }
    if (s.byOrg) {
        sql += QStringLiteral(" AND COALESCE(MY_ORG, '') = :o");
        // MY_ORG is stored cut to 8 characters, so the compared value is cut the same way; an
        // uncut longer name would match no payment.
        p.insert(QStringLiteral("o"), ownOrg.left(8));
    }
    return sql;
}

// Locks the scope's counter row, seeding it once from the scope's largest
// number; returns its value.
int lockPaymentCounter(Database &db, const NumberScope &s, bool receipt, bool bank, const QString &ownOrg)
{
    const Params key{{"s", s.warehouse}, {"n", s.counterKey}};
    // Makes sure there is a row to lock. N_3 starts as NULL, which means not yet seeded and must
    // stay distinct from 0, a counter that is set and has issued nothing.
    db.exec(QStringLiteral("INSERT INTO NSF_ORG (ID_SCLAD, NAME_USER, N_3) VALUES (:s, :n, NULL)"
                           " ON CONFLICT (ID_SCLAD, NAME_USER) DO NOTHING"),
            key);
    // Changes nothing, but takes the row's lock until the transaction ends. The value read next
    // therefore cannot be moved by another save of the same scope.
    db.exec(QStringLiteral("UPDATE NSF_ORG SET N_3 = N_3 WHERE ID_SCLAD = :s AND NAME_USER = :n"), key);
    const QVariant value =
        db.scalar(QStringLiteral("SELECT N_3 FROM NSF_ORG WHERE ID_SCLAD = :s AND NAME_USER = :n"), key);
    if (!value.isNull())
        return value.toInt();
    // An unseeded counter goes on from the numbers already in use: with 41 as the scope's largest
    // number it becomes 41 and the next payment gets 42. A scope without payments is seeded with
    // 0.
    Params p;
    const QString where = scopeCondition(s, p, receipt, bank, ownOrg);
    const int seed = db.scalar(QStringLiteral("SELECT COALESCE(MAX(N_PLAT_POR), 0) FROM SCL_PLAT WHERE ") + where, p).toInt();
    db.exec(QStringLiteral("UPDATE NSF_ORG SET N_3 = :v WHERE ID_SCLAD = :s AND NAME_USER = :n"),
            {{"v", seed}, {"s", s.warehouse}, {"n", s.counterKey}});
    return seed;
}

// Writes the value without comparing it to the stored one, so the caller must hold the row's lock
// from lockPaymentCounter and decide itself that the counter may move.
void setPaymentCounter(Database &db, const NumberScope &s, int value)
{
    db.exec(QStringLiteral("UPDATE NSF_ORG SET N_3 = :v WHERE ID_SCLAD = :s AND NAME_USER = :n"),
            {{"v", value}, {"s", s.warehouse}, {"n", s.counterKey}});
}

// Issues payment Id the next number of Scope's counter. The counter row is
// made when missing, locked and moved on, and its number written into the
// payment, all in one round trip: the row every payment of the scope shares
// stays locked for that and the commit. A counter not yet seeded from the
// scope's largest number takes the longer way, once.
int issuePaymentNumber(Database &db, const NumberScope &s, bool receipt, bool bank, const QString &ownOrg, int id)
{
    // The payment row must already be inserted, as the last statement writes the number into it.
    // One parameter map serves the three statements.
    const Params key{{"s", s.warehouse}, {"n", s.counterKey}, {"p", id}};
    Query made(db, QStringLiteral("INSERT INTO NSF_ORG (ID_SCLAD, NAME_USER, N_3) VALUES (:s, :n, NULL)"
                                  " ON CONFLICT (ID_SCLAD, NAME_USER) DO NOTHING"));
    // N_3 IS NOT NULL leaves an unseeded counter alone. The statement then returns no row, and
    // that is how the need for seeding is noticed below.
    Query next(db, QStringLiteral("UPDATE NSF_ORG SET N_3 = N_3 + 1 WHERE ID_SCLAD = :s AND NAME_USER = :n AND N_3 IS NOT NULL") +
                       db.dialect().returning(QStringLiteral("N_3")));
    // COALESCE keeps the payment's present number while the counter is still NULL; the seeding
    // branch writes the real one afterwards.
    Query numbered(db, QStringLiteral("UPDATE SCL_PLAT SET N_PLAT_POR = COALESCE((SELECT N_3 FROM NSF_ORG WHERE ID_SCLAD = :s"
                                      " AND NAME_USER = :n), N_PLAT_POR) WHERE UNICUM_PLT = :p"));
    for (Query *q : {&made, &next, &numbered})
        q->bindAll(key);
    // The order counts: the row is made, then moved on, then read into the payment. A counter at
    // 17 becomes 18, and 18 is both returned and stored.
    Query::execTogether({&made, &next, &numbered});
    if (next.next())
        return next.value(0).toInt();
    // The payment itself is already in SCL_PLAT, but with number 0, so it does not raise the
    // largest number the counter is seeded from.
    const int number = lockPaymentCounter(db, s, receipt, bank, ownOrg) + 1;
    setPaymentCounter(db, s, number);
    db.exec(QStringLiteral("UPDATE SCL_PLAT SET N_PLAT_POR = :n WHERE UNICUM_PLT = :p"), {{"n", number}, {"p", id}});
    return number;
}

// Runs Each(first, last) over Ids a statement's worth of keys at a time.
template <class Id, class Each>
void forEachRun(const std::vector<Id> &ids, Each each)
{
    // The key function gives 0 for each id, so ids are not told apart by warehouse here.
    ForEachWarehouseRun(ids, [](const Id &) { return 0; }, each);
}

// A statement over Count ids: Text's %1 is their list.
Query idStatement(Database &db, const QString &kind, const QString &text, int count)
{
    // The count is part of the cache key because the list of placeholders differs with it. Kind
    // must stand for one text only, and whatever else alters the text has to be in it, as the
    // locking statements do with the FOR UPDATE clause.
    return Query(db, CachedStatementText(kind + QString::number(count), [&] { return text.arg(KeyList(count)); }));
}

template <class Id>
void bindIds(Query &q, const std::vector<Id> &ids, std::size_t first, std::size_t last)
{
    // Placeholders are numbered from the start of the run and not of the whole list: ids 500 to
    // 502 of a list are bound as k0, k1 and k2, which fits a statement made for three keys.
    for (std::size_t i = first; i < last; ++i)
        q.bind(QStringLiteral("k%1").arg(i - first), ids[i]);
}

// The document of each goods line of Records that exists.
std::set<int> documentsOf(Database &db, const std::set<qint64> &records)
{
    // Reads without locking, just to learn which documents to lock before their lines. A record
    // that does not exist adds no document; refusedLine reports it later.
    const std::vector<qint64> ids(records.begin(), records.end());
    std::set<int> docs;
    forEachRun(ids, [&](std::size_t first, std::size_t last) {
        Query q = idStatement(db, QStringLiteral("line documents|"),
                              QStringLiteral("SELECT UNICUM_NUM FROM SCL_MOVE WHERE RECNO IN (%1)"), int(last - first));
        bindIds(q, ids, first, last);
        q.exec();
        while (q.next())
            docs.insert(q.value(0).toInt());
    });
    return docs;
}

// Locks the documents in the order of their ids.
void lockDocuments(Database &db, const std::set<int> &docs)
{
    // The set is sorted, so the runs go upwards as well as the rows within a run. Two saves that
    // share documents ask for them in the same order and so cannot each wait for the other.
    const std::vector<int> ids(docs.begin(), docs.end());
    const QString forUpdate = db.dialect().forUpdate();
    forEachRun(ids, [&](std::size_t first, std::size_t last) {
        Query q = idStatement(db, QStringLiteral("lock documents|") + forUpdate + u'|',
                              QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE UNICUM_NUM IN (%1) ORDER BY UNICUM_NUM") +
                                  forUpdate,
                              int(last - first));
        bindIds(q, ids, first, last);
        q.exec();
        // The rows themselves are not needed. The locks belong to the transaction and outlive the
        // closed result.
        q.finish();
    });
}

// Locks the goods lines in the order of their records and reads them.
std::map<qint64, GoodsRecord> lockRecords(Database &db, const std::set<qint64> &records)
{
    // A record that no longer exists is simply absent from the map, so callers must look it up
    // before using it. NULL amounts are read as 0. Called after lockDocuments, so that documents
    // are locked before lines.
    std::map<qint64, GoodsRecord> found;
    const std::vector<qint64> ids(records.begin(), records.end());
    const QString forUpdate = db.dialect().forUpdate();
    forEachRun(ids, [&](std::size_t first, std::size_t last) {
        Query q = idStatement(
            db, QStringLiteral("lock lines|") + forUpdate + u'|',
            QStringLiteral("SELECT RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, PARTIA, SROK, TYPDOCM_PR, DATE_PREDM, VOZVRAT_PR,"
                           " KOLC_PREDM, KOLC_OPL, SUM_OPL, SUMVAL_OPL, SUM_UCHET, SUM_UCVAL, SUM_PREDM, SUM_VALUT FROM SCL_MOVE"
                           " WHERE RECNO IN (%1) ORDER BY RECNO") +
                forUpdate,
            int(last - first));
        bindIds(q, ids, first, last);
        q.exec();
        while (q.next()) {
            GoodsRecord g;
            g.doc = q.value(1).toInt();
            g.article = q.value(2).toString();
            g.warehouse = q.value(3).toInt();
            g.lot = q.value(4);
            g.expiry = q.value(5);
            g.kind = q.value(6);
            g.date = q.value(7);
            g.returned = q.value(8);
            g.quantity = q.value(9).toDouble();
            g.paid = q.value(10).toDouble();
            g.paidSum = q.value(11).toDouble();
            g.paidCurrencySum = q.value(12).toDouble();
            g.costSum = q.value(13).toDouble();
            g.costCurrencySum = q.value(14).toDouble();
            g.sum = q.value(15).toDouble();
            g.currencySum = q.value(16).toDouble();
            found.emplace(q.value(0).toLongLong(), g);
        }
    });
    return found;
}

// Paid, partly paid and the latest paying date of each document of Docs.
void markDocumentsPaid(Database &db, const std::set<int> &docs)
{
    // Works from the stored rows, so the goods lines' paid amounts and the payment lines must be
    // written before it is called.
    const std::vector<int> ids(docs.begin(), docs.end());
    // The documents of one state, each state one update.
    std::map<std::tuple<bool, bool, QDate>, std::vector<int>> states;
    forEachRun(ids, [&](std::size_t first, std::size_t last) {
        const int count = int(last - first);
        Query lines = idStatement(db, QStringLiteral("paid lines|"),
                                  QStringLiteral("SELECT UNICUM_NUM, SUM(CASE WHEN COALESCE(KOLC_OPL, 0) < KOLC_PREDM - 0.000001"
                                                 " THEN 1 ELSE 0 END), SUM(CASE WHEN COALESCE(KOLC_OPL, 0) > 0.000001 THEN 1"
                                                 " ELSE 0 END) FROM SCL_MOVE WHERE UNICUM_NUM IN (%1) GROUP BY UNICUM_NUM"),
                                  count);
        bindIds(lines, ids, first, last);
        lines.exec();
        std::map<int, std::pair<bool, bool>> marks;
        while (lines.next()) {
            // Whole means that no line lacks more than 0.000001; part means not whole, but with
            // something paid. Lines paid 10 of 10 and 0 of 5 give part. A line of quantity 0 lacks
            // nothing and does not hold the document back.
            const bool whole = lines.value(1).toInt() == 0;
            marks[lines.value(0).toInt()] = {whole, !whole && lines.value(2).toInt() > 0};
        }
        // The date is taken from the payments still linked to the document. When the last of them
        // is gone there is no date, and OPLTDATE goes back to NULL.
        Query dates = idStatement(db, QStringLiteral("paid dates|"),
                                  QStringLiteral("SELECT M.UNICUM_NUM, MAX(P.DATE_P_POR) FROM SCL_PMOV M JOIN SCL_PLAT P"
                                                 " ON P.UNICUM_PLT = M.UNICUM_PLT WHERE M.UNICUM_NUM IN (%1) GROUP BY M.UNICUM_NUM"),
                                  count);
        bindIds(dates, ids, first, last);
        dates.exec();
        std::map<int, QDate> paidOn;
        while (dates.next())
            paidOn[dates.value(0).toInt()] = dates.isNull(1) ? QDate() : platDate(dates.value(1));
        // A document without lines keeps its marks.
        for (const auto &[doc, mark] : marks)
            states[{mark.first, mark.second, paidOn.count(doc) ? paidOn.at(doc) : QDate()}].push_back(doc);
    });
    // Documents with equal marks and date share an update, so a payment that settles thirty
    // invoices whole on one day needs one statement and not thirty, as long as they fit one run.
    for (const auto &[state, docsOfState] : states)
        forEachRun(docsOfState, [&](std::size_t first, std::size_t last) {
            Query q = idStatement(db, QStringLiteral("paid marks|"),
                                  QStringLiteral("UPDATE SCL_NAKL SET OPLATA_SCH = :w, CHAST_OPLT = :p, OPLTDATE = :d"
                                                 " WHERE UNICUM_NUM IN (%1)"),
                                  int(last - first));
            const auto &[whole, part, date] = state;
            q.bind("w", whole);
            q.bind("p", part);
            q.bind("d", date.isValid() ? QVariant(date) : QVariant());
            bindIds(q, docsOfState, first, last);
            q.exec();
        });
}

// The decimals the payment's sums are rounded to: those packed into
// @is_nalprod, two when it is not in the packed form.
struct SumDecimals {
    int rouble = 2, currency = 2;
};

// Bit 1 tells the packed form; bits 2 to 5 then hold the rouble decimals and bits 6 to 9 the
// currency decimals, each 0 to 15. For example 266 = 2 + 2*4 + 4*64 gives 2 for roubles and 4 for
// currency. Higher bits are not looked at here.
SumDecimals sumDecimalsOf(const QVariant &isNalprod)
{
    const int packed = isNalprod.toInt();
    if (!(packed & 2))
        return {};
    return {(packed >> 2) & 15, (packed >> 6) & 15};
}

// Without decimals the number is shown with up to 15 significant digits, which drops binary noise
// and trailing zeros: 2.5 stays 2.5, while with two decimals it becomes 2.50.
QString platNumberText(double value, int decimals = -1)
{
    return decimals < 0 ? QString::number(value, 'g', 15) : QString::number(value, 'f', decimals);
}

// Besides the message it returns the article and the line number, so that the caller can find the
// line without reading the text.
ProcResult lineRefusal(int code, const PaidLine &l, const QString &why)
{
    ProcResult r = platRefuse(code);
    r.setOutput(QStringLiteral("name_predm"), l.article);
    r.setOutput(QStringLiteral("num_predmt"), l.number);
    // The article and the reason are put in by one arg call, so a percent sign and digit inside an
    // article are not taken for a placeholder.
    r.setOutput(QStringLiteral("message"),
                QStringLiteral("Строка %1, артикул %2: %3").arg(l.number).arg(l.article, why));
    return r;
}

// Whether a payment in the direction Receipt may pay a line of goods
// document kind Kind: what goes out (issue invoices, bills) is paid in, what
// comes in (receipt invoices) is paid out, and so a buyer's return, a
// receipt invoice marked returned, is refunded by a payment out. Nothing
// when it may; otherwise the refusal's words.
std::optional<QString> directionRefusal(bool receipt, const QString &kind, bool returned)
{
    // The kind alone decides. The returned flag only changes the wording, because a buyer's return
    // is a receipt invoice and so is already on the paid-out side.
    const QString k = kind.trimmed();
    QString what;
    bool paidIn = false;
    if (k == KindOutgoing) {
        what = QStringLiteral("расходной накладной");
        paidIn = true;
    } else if (k == KindBill) {
        what = QStringLiteral("счету");
        paidIn = true;
    } else if (k == KindIncoming) {
        what = QStringLiteral("приходной накладной");
    } else {
        return QStringLiteral("товары документа вида «%1» не оплачиваются").arg(k);
    }
    // A bill with an incoming payment agrees and passes; a receipt invoice with an incoming
    // payment does not and is refused with the direction it needs.
    if (paidIn == receipt)
        return std::nullopt;
    return QStringLiteral("%1 по %2 оплачивается %3 платежом")
        .arg(returned ? QStringLiteral("возврат") : QStringLiteral("товар"), what,
             paidIn ? QStringLiteral("приходным") : QStringLiteral("расходным"));
}

// The first line that does not pay an existing goods line of its article,
// pays a negative quantity, a sum that is no money, pays in the wrong
// direction, or pays a sum out of proportion to its goods line's price (see
// the header).
std::optional<ProcResult> refusedLine(const std::vector<PaidLine> &lines, const std::map<qint64, GoodsRecord> &goods,
                                      const SumDecimals &decimals, bool receipt)
{
    // The order of the tests matters. The first proves that the goods record exists; the steps
    // after it, here and later in insertPlat, use the record without looking again. The amount
    // already paid is not tested here, as the replaced payment has not been given back yet.
    for (const PaidLine &l : lines) {
        const auto it = goods.find(l.record);
        if (it == goods.end() || it->second.article.trimmed() != l.article.trimmed())
            return lineRefusal(PaymentLineMissing, l, QStringLiteral("оплачиваемая строка документа не найдена"));
        if (l.quantity < 0)
            return lineRefusal(PaymentLineNegative, l,
                               QStringLiteral("оплачиваемое количество %1 меньше нуля").arg(platNumberText(l.quantity)));
        // Has to come before the proportion test: a comparison with NaN is false, so a sum that is
        // not a number would pass that test.
        for (const auto &[value, what] : {std::pair{l.sum, "сумма"}, std::pair{l.currencySum, "сумма в валюте"}})
            if (!mrl::db::MoneyOf(value))
                return lineRefusal(PaymentSumInvalid, l, mrl::db::MoneyRefusal(value, QString::fromUtf8(what)));
        const GoodsRecord &g = it->second;
        if (const std::optional<QString> why = directionRefusal(receipt, g.kind.toString(), g.returned.toBool()))
            return lineRefusal(PaymentDirection, l, *why);
        // Without a quantity there is no unit price to compare with, and the division below would
        // fail.
        if (std::abs(g.quantity) < kPlatEps)
            continue;
        // The currency sums are compared when both the goods line and the payment line have one;
        // otherwise the rouble sums are.
        const bool currency = std::abs(g.currencySum) > kPlatEps && std::abs(l.currencySum) > kPlatEps;
        const int places = currency ? decimals.currency : decimals.rouble;
        const double unit = (currency ? g.currencySum : g.sum) / g.quantity;
        const double paid = currency ? l.currencySum : l.sum;
        const double step = std::pow(10.0, -places);
        // The allowed difference is two units of the last decimal for each piece and two more for
        // the line, because a rounded unit price errs more as the quantity grows. With 10 pieces
        // for 100.00, paying 3 should cost 30.00 and may differ by (2*3+2)*0.01 = 0.08: 30.08
        // passes, 30.09 is refused.
        if (std::abs(paid - unit * l.quantity) > (2 * std::abs(l.quantity) + 2) * step + kPlatEps)
            return lineRefusal(PaymentLineSum, l,
                               QStringLiteral("%1 %2 не соответствует цене товара в документе (%3 x %4 = %5)")
                                   .arg(currency ? QStringLiteral("сумма в валюте") : QStringLiteral("сумма"),
                                        platNumberText(paid, places), platNumberText(l.quantity),
                                        platNumberText(unit, places), platNumberText(unit * l.quantity, places)));
    }
    return std::nullopt;
}

// Text parameters of the payment header with their column and greatest length. insertPlat copies
// them by walking this table, so a new text column needs only a row here.
const struct {
    const char *param;
    const char *column;
    int width;
} kPlatTexts[] = {
    {"buhschetpl", "BUHSCHETPL", 20}, {"codcel_por", "CODCEL_POR", 20}, {"n_sf_por", "N_SF_POR", 20},
    {"l_name_por", "L_NAME_POR", 70}, {"osnovanie", "OSNOVANIE", 136}, {"prilog_por", "PRILOG_POR", 100},
    {"documn_por", "DOCUMN_POR", 100}, {"cod_valut", "COD_VALUT", 4}, {"contr_por", "CONTR_POR", 50},
    {"ist_inf", "IST_INF", 50},       {"vid_doc", "VID_DOC", 50},     {"org_predm", "ORG_PREDM", 8},
    {"nalog1_por", "NALOG1_POR", 20}, {"nalog2_por", "NALOG2_POR", 20}, {"my_org", "MY_ORG", 8},
};
// Number columns of the header. The sums among them are taken from the values refusedSums has
// checked; the two percentages are not money and are read straight from their parameters.
const std::pair<const char *, const char *> kPlatNumbers[] = {
    {"sum_por", "SUM_POR"},       {"sumval_por", "SUMVAL_POR"}, {"notovarost", "NOTOVAROST"},
    {"notovarval", "NOTOVARVAL"}, {"nalogprcnt", "NALOGPRCNT"}, {"nalg2prcnt", "NALG2PRCNT"},
    {"nalog_por", "NALOG_POR"},   {"nalogvalut", "NALOGVALUT"},
};

// For a refusal that concerns the payment as a whole: it carries a message but no article or line
// number.
ProcResult headerRefusal(int code, const QString &message)
{
    ProcResult r = platRefuse(code);
    r.setOutput(QStringLiteral("message"), message);
    return r;
}

// The header's sums as money, or the refusal of the first that is none or
// that disagrees with the lines: the sum is the lines' plus the non-goods
// remainder (within the rounding of the lines' total), and the remainder of
// the money the payment is settled in is not negative.
std::optional<ProcResult> refusedSums(ProcContext &c, const std::vector<PaidLine> &lines, const SumDecimals &decimals,
                                      Params &sums)
{
    // Sums is filled column by column as the values pass, so after a refusal it may be incomplete
    // and must not be used.
    const struct {
        const char *param;
        const char *column;
        const char *what;
    } money[] = {
        {"sum_por", "SUM_POR", "Сумма платежа"},
        {"sumval_por", "SUMVAL_POR", "Сумма платежа в валюте"},
        {"notovarost", "NOTOVAROST", "Нетоварный остаток"},
        {"notovarval", "NOTOVARVAL", "Нетоварный остаток в валюте"},
        {"nalog_por", "NALOG_POR", "Сумма налога"},
        {"nalogvalut", "NALOGVALUT", "Сумма налога в валюте"},
    };
    for (const auto &m : money) {
        const QVariant v = c.param(QString::fromLatin1(m.param));
        const std::optional<double> d = mrl::db::MoneyOf(v);
        if (!d)
            return headerRefusal(PaymentSumInvalid, mrl::db::MoneyRefusal(v, QString::fromUtf8(m.what)));
        sums.insert(QString::fromLatin1(m.column), *d);
    }
    double goods = 0, currencyGoods = 0;
    for (const PaidLine &l : lines) {
        goods += l.sum;
        currencyGoods += l.currencySum;
    }
    // Tells which money the payment is settled in. Only that money's remainder is tested for being
    // negative, while the agreement of sum, lines and remainder is tested in both.
    const bool inRoubles = c.param(QStringLiteral("valutroubl")).toBool();
    const struct {
        const char *sum;
        const char *rest;
        double goods;
        int places;
        bool settled;
        const char *over;
        const char *what;
    } parts[] = {
        {"SUM_POR", "NOTOVAROST", goods, decimals.rouble, inRoubles,
         "Сумма оплаченных товаров превышает общую сумму по документу", "Сумма платежа"},
        {"SUMVAL_POR", "NOTOVARVAL", currencyGoods, decimals.currency, !inRoubles,
         "Валютная сумма оплаченных товаров превышает общую сумму по документу", "Сумма платежа в валюте"},
    };
    for (const auto &p : parts) {
        const double sum = sums.value(QString::fromLatin1(p.sum)).toDouble();
        const double rest = sums.value(QString::fromLatin1(p.rest)).toDouble();
        // Money is told apart to the ten-thousandth at most.
        const int places = std::min(p.places, 4);
        // The comparison is made in whole steps of the last decimal. With two decimals, a sum of
        // 150.00, a remainder of 30.00 and lines totalling 120.004 give 12000 steps on both sides
        // and agree.
        const double step = std::pow(10.0, -places);
        // Half a step of slack keeps a rounding trace such as -0.004 from counting as negative at
        // two decimals; -0.01 is refused.
        if (p.settled && rest < -step / 2)
            return headerRefusal(PaymentGoodsOverSum, QString::fromUtf8(p.over));
        // The window sends the remainder beyond the lines' total rounded to its decimals.
        if (std::llround((sum - rest) / step) != std::llround(p.goods / step))
            return headerRefusal(PaymentSumMismatch,
                                 QStringLiteral("%1 %2 не равна сумме оплаченных товаров %3 и нетоварного остатка %4")
                                     .arg(QString::fromUtf8(p.what), platNumberText(sum, places),
                                          platNumberText(p.goods, places), platNumberText(rest, places)));
    }
    return std::nullopt;
}

// The date, accounted state and warehouses of the stored payment Payment.
struct StoredPayment {
    QDate date;
    bool accounted = false;
    QList<int> warehouses;
};

// Must run before the stored payment is deleted. For an id that has no row the date stays invalid,
// the accounted flag false and the list empty.
StoredPayment storedPayment(Database &db, int payment)
{
    StoredPayment s;
    Query q(db, QStringLiteral("SELECT DATE_P_POR, STND_UCHET FROM SCL_PLAT WHERE UNICUM_PLT = :p"));
    q.bind("p", payment);
    q.exec();
    if (q.next()) {
        s.date = platDate(q.value(0));
        s.accounted = q.value(1).toBool();
    }
    q.finish();
    // UNION joins the warehouses of the lines with the header's own and gives each once. NULL and
    // 0 mean no warehouse and are left out below.
    Query w(db, QStringLiteral("SELECT ID_SCLAD FROM SCL_PMOV WHERE UNICUM_PLT = :p UNION SELECT ID_SCLAD FROM SCL_PLAT"
                               " WHERE UNICUM_PLT = :p"));
    w.bind("p", payment);
    w.exec();
    while (w.next())
        if (!w.isNull(0) && w.value(0).toInt() > 0)
            s.warehouses << w.value(0).toInt();
    return s;
}

// Stores a new payment, or with corr_unicum a replacement for an old one, and returns its id and
// number. It depends on one transaction around the whole call: the row locks last only that long,
// and the writes belong together. The refusals returned as codes all come before the payment row
// is inserted; by then at most the counter row has been made or seeded.
ProcResult insertPlat(ProcContext &c)
{
    Database &db = c.db();
    const bool receipt = c.param(QStringLiteral("type_por")).toBool();
    const bool bank = c.param(QStringLiteral("not_nal")).toBool();
    const QDate date = platDate(c.param(QStringLiteral("date_p_por")));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Неверная дата платежа «%1»").arg(c.param(QStringLiteral("date_p_por")).toString()));
    const int sclad = c.param(QStringLiteral("sclad")).toInt();
    const QString ownOrg = c.param(QStringLiteral("my_org")).toString();
    const int corr = c.param(QStringLiteral("corr_unicum")).toInt();
    const QVariant typed = c.param(QStringLiteral("n_plat_por"));
    // Null asks for a number from the counter. A typed 0 is not the same: it counts as typed, is
    // stored as 0, is not tested for duplicates and does not move the counter.
    const bool numbered = typed.isValid() && !typed.isNull();
    const int staging = c.param(QStringLiteral("unicum_tmp")).toInt();
    const std::vector<PaidLine> lines = stagedPaidLines(db, staging);
    const SumDecimals decimals = sumDecimalsOf(c.param(QStringLiteral("is_nalprod")));
    // Tested before any row is locked, so a header whose sums disagree makes no other workstation
    // wait.
    Params sums;
    if (std::optional<ProcResult> refused = refusedSums(c, lines, decimals, sums))
        return *refused;

    // Locks in the order of server/README.md: the replaced payment, the
    // documents, their lines, and the number counter last.
    const NumberScope scope = numberScopeOf(db, receipt, bank, sclad, ownOrg);
    std::vector<ReleasedLine> released;
    // The replaced payment is read here and locked after its documents (a
    // document corrected meanwhile takes its own payments in that order).
    const QString oldPayment = QStringLiteral("SELECT UNICUM_PLT FROM SCL_PLAT WHERE UNICUM_PLT = :p");
    if (corr > 0) {
        if (!db.scalar(oldPayment, {{"p", corr}}).isValid())
            return platRefuse(PaymentOldMissing);
        released = paymentLinesOf(db, corr);
    }
    // New and released lines go into one set. A goods line paid by both versions is locked once,
    // and a document that only the old version paid is still locked and has its marks worked out
    // again.
    std::set<qint64> records;
    for (const PaidLine &l : lines)
        records.insert(l.record);
    for (const ReleasedLine &l : released)
        records.insert(l.record);
    std::set<int> docs = documentsOf(db, records);
    lockDocuments(db, docs);
    std::map<qint64, GoodsRecord> goods = lockRecords(db, records);
    // Replaced by another workstation while its documents were waited for.
    if (corr > 0 && !db.scalar(oldPayment + db.dialect().forUpdate(), {{"p", corr}}).isValid())
        return platRefuse(PaymentOldMissing);
    // A document corrected between the two reads moved its lines: lock what they belong to now.
    for (const auto &[record, g] : goods)
        if (!docs.count(g.doc))
            docs.insert(g.doc);

    // Kept in the order of the lines, so the index that FirstUnknownGoods returns leads straight
    // to the offending line. A negative index means that all are known.
    std::vector<std::pair<int, QString>> paidGoods;
    paidGoods.reserve(lines.size());
    for (const PaidLine &l : lines)
        paidGoods.emplace_back(l.warehouse, l.article);
    if (const qsizetype unknown = FirstUnknownGoods(db, paidGoods); unknown >= 0) {
        const PaidLine &l = lines[std::size_t(unknown)];
        ProcResult r = platRefuse(PaymentArticleUnknown);
        r.setOutput(QStringLiteral("name_predm"), l.article);
        r.setOutput(QStringLiteral("num_predmt"), l.number);
        return r;
    }

    // Has to stand before the loops below: the paying loop uses its goods record without testing
    // whether it was found.
    if (std::optional<ProcResult> refused = refusedLine(lines, goods, decimals, receipt))
        return *refused;

    // The old version's payments go back before the new lines are tested.
    for (const ReleasedLine &l : released) {
        // The goods line may have been deleted since the old payment was saved; then there is
        // nothing to give back.
        auto it = goods.find(l.record);
        if (it == goods.end())
            continue;
        // Take a goods line of 10 with 6 paid by the old version, now corrected to 8. Giving back
        // first leaves 0 paid and 10 open, so 8 fits; without this step only 4 would seem open and
        // the correction would be refused.
        it->second.paid -= l.quantity;
        it->second.paidSum -= l.sum;
        it->second.paidCurrencySum -= l.currencySum;
        it->second.changed = true;
    }
    for (const PaidLine &l : lines) {
        auto it = goods.find(l.record);
        // Counts what earlier lines of the same payment have just taken. Two lines of 6 against a
        // goods line of 10 leave 4 for the second, which is refused, though each alone would fit.
        const double unpaid = it->second.quantity - it->second.paid;
        if (l.quantity > unpaid + kPlatEps) {
            ProcResult r = lineRefusal(PaymentOverpaid, l,
                                       QStringLiteral("оплачиваемое количество %1 больше неоплаченного остатка %2")
                                           .arg(platNumberText(l.quantity), platNumberText(std::max(unpaid, 0.0))));
            // The outputs give the quantity asked for and the quantity still open, the latter
            // never below 0 even if the line was overpaid before.
            r.setOutput(QStringLiteral("kolc_predm"), l.quantity);
            r.setOutput(QStringLiteral("koltreb_pr"), std::max(unpaid, 0.0));
            return r;
        }
        it->second.paid += l.quantity;
        it->second.paidSum += l.sum;
        it->second.paidCurrencySum += l.currencySum;
        it->second.changed = true;
    }

    // A typed number is tested under the scope's counter; an issued one is
    // drawn just before the end, so the counter every payment of the scope
    // shares stays locked only for that.
    // The warehouse rows, the replaced payment's too, shared in one pass: a
    // period being closed refuses the save.
    {
        QList<int> warehouses;
        if (sclad > 0)
            warehouses << sclad;
        // The map also holds the lines of the replaced payment, so their warehouses are tested
        // together with those of the new lines.
        for (const auto &[record, g] : goods)
            warehouses << g.warehouse;
        // Read now because the old rows are deleted further down.
        const StoredPayment old = corr > 0 ? storedPayment(db, corr) : StoredPayment{};
        CheckPeriodMark(db, warehouses + old.warehouses);
        // Saved into a closed period as any document not a bill; the
        // replaced payment leaves it as a deleted one does.
        CheckDocClosedPeriod(db, date, false, c.param(QStringLiteral("stnd_uchet")).toBool(), warehouses);
        // The old date is tested with its own accounted state and warehouses, so a new date in an
        // open period is not enough to correct a payment lying in a closed one.
        if (corr > 0)
            CheckDocClosedPeriod(db, old.date, true, old.accounted, old.warehouses);
    }

    // When the number is to be issued, the header is first stored with 0 and issuePaymentNumber
    // puts the real one in at the end.
    int number = numbered ? typed.toInt() : 0;
    if (numbered) {
        // The lock is taken before looking for a duplicate. Another save that types the same
        // number in this scope waits here and then sees this payment once it is committed.
        int counter = lockPaymentCounter(db, scope, receipt, bank, ownOrg);
        // A duplicate goes in only when the login may number payments alike.
        const bool skipTest = c.param(QStringLiteral("skip_test")).toBool() &&
                              PaymentNumberMayRepeat([&db](const QString &code) { return ConnectionLoginAllows(db, code); });
        if (number != 0 && !skipTest) {
            Params p;
            const QString where = scopeCondition(scope, p, receipt, bank, ownOrg);
            // The replaced payment is excluded by its id, so a correction may keep its own number.
            p.insert(QStringLiteral("n"), number);
            p.insert(QStringLiteral("e"), corr);
            if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_PLAT WHERE ") + where +
                              QStringLiteral(" AND N_PLAT_POR = :n AND UNICUM_PLT <> :e"),
                          p)
                    .isValid())
                return platRefuse(PaymentNumberExists);
        }
        // The counter only moves up. With the counter at 40, a typed 45 sets it to 45 and the next
        // issued number is 46; a typed 12 leaves it at 40.
        if (number > counter)
            setPaymentCounter(db, scope, number);
    }

    // A correction takes a new id too. Both versions stand side by side for a moment, which lets
    // values be copied from the old row, and callers must go on with the returned id.
    const int id = TakeNewPaymentId(db);
    Params head{{"UNICUM_PLT", id},
                {"N_PLAT_POR", number},
                {"TYPE_POR", receipt},
                {"NOT_NAL", bank},
                {"DATE_P_POR", date},
                {"VALUTROUBL", c.param(QStringLiteral("valutroubl")).toBool()},
                {"STND_UCHET", c.param(QStringLiteral("stnd_uchet")).toBool()},
                {"UCHET_MOVE", c.param(QStringLiteral("uchet_move")).toBool()},
                {"NACLAD_POR", c.param(QStringLiteral("naclad_por")).toInt()},
                {"OTMETKA", false},
                {"ID_SCLAD", sclad > 0 ? QVariant(sclad) : QVariant()},
                {"IS_NALPROD", c.param(QStringLiteral("is_nalprod")).toInt()},
                {"NDS_TORGN", platNullable(c.param(QStringLiteral("nds_torgn")))},
                {"CREATEDATE", QDateTime::currentDateTime()},
                {"FAMILY", platText(c, "family", 30)}};
    for (const auto &t : kPlatTexts)
        head.insert(QString::fromLatin1(t.column), platText(c, t.param, t.width));
    // A sum that refusedSums has checked goes in as checked and is not converted from the
    // parameter a second time.
    for (const auto &[param, column] : kPlatNumbers)
        head.insert(QString::fromLatin1(column), sums.contains(QString::fromLatin1(column))
                                                     ? sums.value(QString::fromLatin1(column))
                                                     : QVariant(c.param(QString::fromLatin1(param)).toDouble()));
    insertPlatRow(db, QStringLiteral("SCL_PLAT"), head);
    if (corr > 0) {
        // The contract link finds the payment by these: copied as stored, not through a conversion.
        // The correction is dated by the server's clock, as documents are.
        db.exec(QStringLiteral("UPDATE SCL_PLAT SET CREATEDATE = (SELECT O.CREATEDATE FROM SCL_PLAT O WHERE O.UNICUM_PLT = :o),"
                               " FAMILY = (SELECT O.FAMILY FROM SCL_PLAT O WHERE O.UNICUM_PLT = :o), CORRDATE = :now"
                               " WHERE UNICUM_PLT = :p"),
                {{"o", corr}, {"p", id}, {"now", QDateTime::currentDateTime()}});
        // The old version goes only after its values have been copied, its lines and requisites
        // before the header they refer to. The requisites are not carried over to the new id; they
        // have to be stored again through INSERT_PLPOR.
        db.exec(QStringLiteral("DELETE FROM SCL_PMOV WHERE UNICUM_PLT = :p"), {{"p", corr}});
        db.exec(QStringLiteral("DELETE FROM SCL_ADDP WHERE UNICUM_PLT = :p"), {{"p", corr}});
        db.exec(QStringLiteral("DELETE FROM SCL_PLAT WHERE UNICUM_PLT = :p"), {{"p", corr}});
    }

    const bool accounted = c.param(QStringLiteral("stnd_uchet")).toBool();
    const QVariant org = platText(c, "org_predm", 8);
    std::vector<Params> paymentRows;
    for (const PaidLine &l : lines) {
        // The record is there: refusedLine has refused any line without one.
        const GoodsRecord &g = goods.at(l.record);
        // The part of the goods line this payment covers, used to split its cost. Paying 4 of 10
        // pieces that cost 500 gives a share of 0.4 and a cost of 200. A goods line of quantity 0
        // gets a share of 0 and not a division by zero.
        const double share = std::abs(g.quantity) > kPlatEps ? l.quantity / g.quantity : 0.0;
        // What was sold is described from the locked goods line and not from the staging row; the
        // amounts, prices and taxes come from the staged line. RECNO_MOVE is stored so that a
        // later correction finds the goods line directly.
        paymentRows.push_back({{"UNICUM_PLT", id},
                               {"UNICUM_NUM", g.doc},
                               {"NAME_PREDM", g.article},
                               {"ID_SCLAD", g.warehouse},
                               {"ORG_PREDM", org},
                               {"KOLC_PREDM", l.quantity},
                               {"SUM_PREDM", l.sum},
                               {"COD_VALUT", l.currency.isEmpty() ? QVariant() : QVariant(l.currency.left(4))},
                               {"SUM_VALUT", l.currencySum},
                               {"PARTIA", g.lot},
                               {"SROK", g.expiry},
                               {"STND_UCHET", accounted},
                               {"TYPDOCM_PR", g.kind},
                               {"DATE_PREDM", g.date},
                               {"VOZVRAT_PR", g.returned.isNull() ? QVariant(false) : QVariant(g.returned.toBool())},
                               {"RECNO_MOVE", l.record},
                               {"NUM_PREDMT", l.number},
                               {"SUM_UCHET", g.costSum * share},
                               {"SUM_UCVAL", g.costCurrencySum * share},
                               {"NALOGMONEY", l.tax},
                               {"NALOGVALUT", l.currencyTax},
                               {"CENA_PREDM", l.price},
                               {"VALUT_CENA", l.currencyPrice},
                               {"NACENKA", l.markup},
                               {"NAL_PR_RUB", l.salesTax},
                               {"NAL_PR_VAL", l.currencySalesTax}});
    }
    InsertRows(db, QStringLiteral("SCL_PMOV"), paymentRows);
    // A line paid whole carries the paid mark the journal shows; one paid in part or no more has it cleared.
    std::vector<std::pair<qint64, const GoodsRecord *>> changed;
    // Pointers into the map are kept, so nothing may be added to or removed from goods until the
    // update below has run.
    for (const auto &[record, g] : goods)
        if (g.changed)
            changed.emplace_back(record, &g);
    forEachRun(changed, [&](std::size_t first, std::size_t last) {
        const int count = int(last - first);
        // One statement updates the whole run: each column takes the value that belongs to the
        // row's RECNO. The prefixes q, s, v and w are the quantity, the rouble sum, the currency
        // sum and the paid mark, paired with the keys k by the same index.
        Query paid(db, CachedStatementText(QStringLiteral("paid lines update|%1").arg(count), [count] {
            return QStringLiteral("UPDATE SCL_MOVE SET KOLC_OPL = %1, SUM_OPL = %2, SUMVAL_OPL = %3, OPLATA_SCH = %4"
                                  " WHERE RECNO IN (%5)")
                .arg(ValueOfKey(QStringLiteral("RECNO"), QStringLiteral("q"), count),
                     ValueOfKey(QStringLiteral("RECNO"), QStringLiteral("s"), count),
                     ValueOfKey(QStringLiteral("RECNO"), QStringLiteral("v"), count),
                     ValueOfKey(QStringLiteral("RECNO"), QStringLiteral("w"), count, QString()), KeyList(count));
        }));
        for (std::size_t i = first; i < last; ++i) {
            const QString n = QString::number(i - first);
            const GoodsRecord &g = *changed[i].second;
            paid.bind(QStringLiteral("k") + n, changed[i].first);
            paid.bind(QStringLiteral("q") + n, g.paid);
            paid.bind(QStringLiteral("s") + n, g.paidSum);
            paid.bind(QStringLiteral("v") + n, g.paidCurrencySum);
            // Uses the same allowance as markDocumentsPaid, so line and document agree: 9.9999995
            // paid of 10 counts as whole, 9.99 does not.
            paid.bind(QStringLiteral("w") + n, g.paid > g.quantity - kLinePaidEps);
        }
        paid.exec();
    });
    // Both the goods lines and the payment lines are stored by now, and the set still holds the
    // documents that only the old version paid.
    markDocumentsPaid(db, docs);
    // Removes the staged rows of every kind under this number, so a repeated call with the same
    // number would find no lines.
    if (staging > 0)
        db.exec(QStringLiteral("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :u"), {{"u", staging}});

    // Comes last because the counter row is shared by all payments of the scope and stays locked
    // from here to the commit.
    if (!numbered)
        number = issuePaymentNumber(db, scope, receipt, bank, ownOrg, id);

    ProcResult r;
    r.setOutput(QStringLiteral("unicum_plt"), id);
    r.setOutput(QStringLiteral("n_plat_por"), number);
    return r;
}

// Requisites of SCL_ADDP: parameter, column, width (0: a number or flag).
const struct {
    const char *param;
    const char *column;
    int width;
} kAddpTexts[] = {
    {"sokr_org", "SOKR_ORG", 8},         {"platel_por", "PLATEL_POR", 110},   {"polch_por", "POLCH_POR", 110},
    {"l_post_por", "L_POST_POR", 12},    {"l_bank_por", "L_BANK_POR", 100},   {"l_town_por", "L_TOWN_POR", 28},
    {"l_cod_por", "L_COD_POR", 20},      {"l_deb_por", "L_DEB_POR", 40},      {"l_deb2_por", "L_DEB2_POR", 40},
    {"c_post_por", "C_POST_POR", 12},    {"c_bank_por", "C_BANK_POR", 100},   {"c_town_por", "C_TOWN_POR", 28},
    {"c_cod_por", "C_COD_POR", 20},      {"c_cr1_por", "C_CR1_POR", 40},      {"c_cr2_por", "C_CR2_POR", 40},
    {"dtpol_por", "DTPOL_POR", 10},      {"dtbnk_por", "DTBNK_POR", 10},      {"nalog_por", "NALOG_POR", 20},
    {"nalog1_por", "NALOG1_POR", 20},    {"l_uchast_por", "L_UCHAST_POR", 4}, {"c_uchast_por", "C_UCHAST_POR", 4},
    {"vidoper_por", "VIDOPER_POR", 6},   {"naznpl_por", "NAZNPL_POR", 6},     {"srokpl_por", "SROKPL_POR", 16},
    {"ocherpl_por", "OCHERPL_POR", 6},   {"n_grbank_por", "N_GRBANK_POR", 6}, {"kpp_plat", "KPP_Plat", 20},
    {"kpp_polc", "KPP_Polc", 20},        {"kbk_por", "KBK_Por", 20},          {"okato_por", "OKATO_Por", 11},
    {"pop_por", "POP_Por", 2},           {"pnp_por", "PNP_Por", 10},          {"pnd_por", "PND_Por", 15},
    {"pdd_por", "PDD_Por", 10},          {"ptp_por", "PTP_Por", 2},           {"stat_por", "STAT_Por", 2},
};

// Stores the bank requisites of a payment that already exists; an unknown id throws and does not
// return a code. The number, date and sum are written as sent and are not compared with the
// payment's header.
ProcResult insertPlpor(ProcContext &c)
{
    Database &db = c.db();
    const int payment = c.param(QStringLiteral("unicum_plt")).toInt();
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_PLAT WHERE UNICUM_PLT = :p"), {{"p", payment}}).isValid())
        throw mrl::Error(QStringLiteral("Платеж %1 не найден").arg(payment));
    // The date is optional here: one that cannot be read is stored as NULL and does not stop the
    // save.
    const QDate date = platDate(c.param(QStringLiteral("date_p_por")));
    Params row{{"UNICUM_PLT", payment},
               {"N_PLAT_POR", c.param(QStringLiteral("n_plat_por")).toInt()},
               {"DATE_P_POR", date.isValid() ? QVariant(date) : QVariant()},
               {"SUM_POR", c.param(QStringLiteral("sum_por")).toDouble()},
               {"PSTEL_POR", c.param(QStringLiteral("pstel_por")).toBool()},
               {"PENYDN_POR", c.param(QStringLiteral("penydn_por")).toInt()},
               {"PENYPR_POR", c.param(QStringLiteral("penypr_por")).toDouble()},
               {"PRCNT_POR", c.param(QStringLiteral("prcnt_por")).toDouble()},
               {"PRCNT1_POR", c.param(QStringLiteral("prcnt1_por")).toDouble()}};
    for (const auto &t : kAddpTexts)
        row.insert(QString::fromLatin1(t.column), platText(c, t.param, t.width));
    // The purpose lines of the entry window, when it sends them.
    if (c.hasParam(QStringLiteral("name_por")))
        row.insert(QStringLiteral("NAME_POR"), c.param(QStringLiteral("name_por")).toString());
    // The row is replaced as a whole, which keeps one row for each payment. Whatever this call
    // does not send is not kept from the earlier row; that includes the purpose lines when
    // name_por is left out.
    db.exec(QStringLiteral("DELETE FROM SCL_ADDP WHERE UNICUM_PLT = :p"), {{"p", payment}});
    insertPlatRow(db, QStringLiteral("SCL_ADDP"), row);
    return {};
}

// Shared by the reading procedures: the id is bound as u both in the existence test and in the
// query itself. The test tells an unknown document, refused with a code, from a known one without
// rows, which gives an empty table.
ProcResult platRows(ProcContext &c, const QString &sql, const char *key, const QString &mustExist)
{
    const QVariant id = c.param(QString::fromLatin1(key)).toInt();
    ProcResult r;
    if (!mustExist.isEmpty() && !c.db().scalar(mustExist, {{"u", id}}).isValid())
        return platRefuse(PaymentOldMissing);
    Query q(c.db(), sql);
    q.bind("u", id);
    q.exec();
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    return r;
}

const QString kPlatExists = QStringLiteral("SELECT 1 FROM SCL_PLAT WHERE UNICUM_PLT = :u");

// A query that uses these columns must name the article table A and the warehouse table R. The
// queries here reach both by LEFT JOIN, so a line whose article is gone still appears, with these
// columns NULL.
const QString kArticleColumns = QStringLiteral(
    "A.NAME_ARTIC, A.SCHET_ART, A.EDIN_IZMER, A.MIN_PARTIA, A.NAL1_ART, A.NAL2_ART, A.NDS_TORGN, A.EDN_V_UPAK,"
    " A.UCHET_CENA, A.UCHET_VALT, R.NAME_SCLAD, A.DEPARTAM");

// What is left of an overpayment tied to no goods once part of it has been
// extinguished: the header's sum and its remainder both become @left.
ProcResult reduceOverpayment(ProcContext &c)
{
    Database &db = c.db();
    // The flag chooses one pair of fixed column names, which can therefore be put into the
    // statement text. The pair of the other money is left as it is.
    const bool inCurrency = c.param(QStringLiteral("in_currency")).toBool();
    const QString sumColumn = inCurrency ? QStringLiteral("SUMVAL_POR") : QStringLiteral("SUM_POR");
    const QString restColumn = inCurrency ? QStringLiteral("NOTOVARVAL") : QStringLiteral("NOTOVAROST");
    const int plt = c.param(QStringLiteral("unicum_plt")).toInt();
    const double left = mrl::db::CheckedMoney(c.param(QStringLiteral("left")), QStringLiteral("Остаток переплаты"));
    const QVariant stored = db.scalar(QStringLiteral("SELECT %1 FROM SCL_PLAT WHERE UNICUM_PLT = :u").arg(sumColumn), {{"u", plt}});
    if (!stored.isValid())
        throw mrl::Error(QStringLiteral("Платежный документ %1 не найден").arg(plt));
    // A payment with goods lines must keep its sum equal to the lines plus the remainder; setting
    // sum and remainder to one value would break that.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_PMOV WHERE UNICUM_PLT = :u"), {{"u", plt}}).toInt() > 0)
        throw mrl::Error(QStringLiteral("Платежный документ %1 оплачивает товары: его сумму уменьшить нельзя").arg(plt));
    // The remainder may not grow. Of a stored 500.00, 120.00 may be left and both columns become
    // 120.00, while 500.01 is refused; the small slack only absorbs rounding in the stored double.
    if (left < 0 || left > stored.toDouble() + 1e-7)
        throw mrl::Error(QStringLiteral("Остаток переплаты %1 вне суммы платежного документа %2")
                             .arg(QString::number(left, 'f', 2), QString::number(stored.toDouble(), 'f', 2)));
    db.exec(QStringLiteral("UPDATE SCL_PLAT SET %1 = :r, %2 = :r WHERE UNICUM_PLT = :u").arg(sumColumn, restColumn),
            {{"r", left}, {"u", plt}});
    return {};
}

} // namespace

// The name of a counter row: the leading character, one letter for the direction, one for bank or
// cash, and up to 16 characters of the organisation. An outgoing cash payment without an
// organisation gives РК after the leading character. Saving and setting counters both rely on this
// form, so a change here would orphan the stored rows.
QString PaymentCounterKey(bool receipt, bool bank, const QString &ownOrg)
{
    return QString(kPlatNbsp) + (receipt ? QStringLiteral("П") : QStringLiteral("Р")) +
        (bank ? QStringLiteral("Б") : QStringLiteral("К")) + ownOrg.left(16);
}

// Five characters with fixed places, since numberScopeOf reads them by position. The last place is
// left blank for setNumbering to put the counter flag in. The L in second place keeps these names
// apart from counter names, which have П or Р there.
QString PaymentMethodKey(bool through, bool byOrg)
{
    return QString(kPlatNbsp) + QStringLiteral("L") + (through ? u'1' : u' ') + (byOrg ? u'1' : u' ') + u' ';
}

// For callers that change goods or payment lines themselves: call it after those rows are written,
// because the marks are worked out from what is stored.
void MarkDocumentsPaid(Database &db, const std::set<int> &docs)
{
    markDocumentsPaid(db, docs);
}

// Tells whether anything has been paid on a document. A sum without a quantity counts, and so does
// a negative amount, because absolute values are compared.
bool DocumentPaid(Database &db, int doc, bool archive)
{
    const QString lines = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    const QString paidLine = QStringLiteral("SELECT 1 FROM %1 WHERE UNICUM_NUM = :u AND (ABS(COALESCE(KOLC_OPL, 0)) > 0.000001"
                                            " OR ABS(COALESCE(SUM_OPL, 0)) > 0.000001)")
                                 .arg(lines);
    if (db.scalar(paidLine, {{"u", doc}}).isValid())
        return true;
    // A payment line may exist although the goods lines show nothing paid, so for a current
    // document SCL_PMOV is asked as well. For an archived one the goods lines alone decide.
    return !archive && db.scalar(QStringLiteral("SELECT 1 FROM SCL_PMOV WHERE UNICUM_NUM = :u"), {{"u", doc}}).isValid();
}

void RegisterPaymentProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("INSERT_PLAT"), &insertPlat);
    registry.registerProcedure(QStringLiteral("INSERT_PLPOR"), &insertPlpor);
    registry.registerProcedure(QStringLiteral("I_REDUCE_OVERPAYMENT"), &reduceOverpayment);
    registry.registerProcedure(QStringLiteral("I_ZAGRUZ_PLAT"), [](ProcContext &c) {
        return platRows(c, QStringLiteral("SELECT * FROM SCL_PLAT WHERE UNICUM_PLT = :u"), "unicum_plt", kPlatExists);
    });
    // KOLC_OPL is what all payments together have paid on the goods line, this one included, and
    // KOLC_PREDM_1 is the goods line's full quantity. Both are NULL for a payment line stored
    // without RECNO_MOVE.
    registry.registerProcedure(QStringLiteral("I_ZAGR_PMOVE"), [](ProcContext &c) {
        return platRows(c,
                        QStringLiteral("SELECT P.KOLC_PREDM, P.NAME_PREDM, P.COD_VALUT, P.PARTIA, P.SROK, P.ORG_PREDM,"
                                       " P.SUM_UCHET, P.SUM_UCVAL, P.SUM_PREDM, P.SUM_VALUT, P.NALOGMONEY, P.NALOGVALUT,"
                                       " P.CENA_PREDM, P.VALUT_CENA, P.NACENKA, A.NAL_PROD, P.NAL_PR_RUB, P.NAL_PR_VAL,"
                                       " P.ID_SCLAD, P.RECNO_MOVE AS RECNO, P.UNICUM_NUM, M.KOLC_OPL,"
                                       " M.KOLC_PREDM AS KOLC_PREDM_1, ") +
                            kArticleColumns +
                            QStringLiteral(" FROM SCL_PMOV P LEFT JOIN SCL_MOVE M ON M.RECNO = P.RECNO_MOVE"
                                           " LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = P.NAME_PREDM AND A.ID_SCLAD = P.ID_SCLAD"
                                           " LEFT JOIN SCLAD_R R ON R.ID_SCLAD = P.ID_SCLAD"
                                           " WHERE P.UNICUM_PLT = :u ORDER BY P.NUM_PREDMT, P.RECNO"),
                        "unicum_plt", kPlatExists);
    });
    registry.registerProcedure(QStringLiteral("I_ZAGR_PLATPOR"), [](ProcContext &c) {
        return platRows(c, QStringLiteral("SELECT * FROM SCL_ADDP WHERE UNICUM_PLT = :u"), "unicum_plt", kPlatExists);
    });
    // Reads the lines of a goods document and not of a payment, so the key and the existence test
    // are those of SCL_NAKL. An unknown document is still refused with the same code as an unknown
    // payment.
    registry.registerProcedure(QStringLiteral("I_ZAGR_MOVE2PLAT"), [](ProcContext &c) {
        return platRows(c,
                        QStringLiteral("SELECT M.KOLC_PREDM, M.KOLC_OPL, M.NAME_PREDM, M.COD_VALUT, M.PARTIA, M.SROK,"
                                       " M.ORG_PREDM, M.SUM_UCHET, M.SUM_UCVAL, M.SUM_PREDM, M.SUM_VALUT, M.NALOGMONEY,"
                                       " M.NALOGVALUT, M.CENA_PREDM, M.VALUT_CENA, M.NACENKA, A.NAL_PROD, M.NAL_PR_RUB,"
                                       " M.NAL_PR_VAL, M.ID_SCLAD, M.RECNO, M.UNICUM_NUM, M.NUM_PREDMT, ") +
                            kArticleColumns +
                            QStringLiteral(" FROM SCL_MOVE M LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM"
                                           " AND A.ID_SCLAD = M.ID_SCLAD LEFT JOIN SCLAD_R R ON R.ID_SCLAD = M.ID_SCLAD"
                                           " WHERE M.UNICUM_NUM = :u ORDER BY M.NUM_PREDMT, M.RECNO"),
                        "unicum_num", QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
    });
    // Touches no table and reads no parameter; the caller gets one row with a single MESSAGE
    // column.
    registry.registerProcedure(QStringLiteral("AFTER_SAVE_PLAT"), [](ProcContext &) {
        ProcResult r;
        mrl::db::ResultTable t;
        t.fields << QStringLiteral("MESSAGE");
        t.rows.push_back({QString()});
        r.resultSets.push_back(t);
        return r;
    });
}

} // namespace srv
