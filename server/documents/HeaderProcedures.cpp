/*
 * Reads and corrects the headers of stored documents, live (SCL_NAKL, SCL_MOVE) or archived
 * (SCL_ARCN, SCL_ARCM), and turns unaccounted bills into accounted ones. The correcting procedures
 * lock the header through lockHeader first, which also hides documents outside the login's
 * warehouses, then test rights and closed periods against that locked state, and write last. A
 * bill's accounted state is tied to the free stock REZ_KOLCH of its goods rows, so a change of
 * STND_UCHET on a live bill must move the stock by the same quantities. Some refusals are thrown
 * as errors and others come back as an answer row with a code, depending on the procedure and on
 * how it was called.
 */
#include "server/documents/HeaderProcedures.h"

#include "server/ParamDates.h"
#include "server/documents/CrmDocLinks.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"
#include "server/documents/RowCopy.h"
#include "server/partners/PartnerDebt.h"
#include "server/payments/PaymentProcedures.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/DecimalRound.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;
using mrl::db::ResultTable;

namespace {

// Return value for a header that does not exist or that the login may not see; corrHead also sends
// it as the answer code.
constexpr int kHeaderDocMissing = 7;
// Tolerance for comparing quantities and money held as doubles: a difference of 0.004 counts as
// equal, one of 0.01 does not.
constexpr double kHeaderEps = 0.005;

// One clock shared by the whole process, returned by reference so that SetHeaderServerClock can
// replace it. It starts empty, which means the database's time is used.
TServerClock &headerClock()
{
    static TServerClock clock;
    return clock;
}

QString headerTable(bool archive)
{
    return archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
}

// A live header's version moves on, so a correction loaded before is told.
QString versionStep(bool archive)
{
    // The text starts with a comma, so it must follow at least one assignment in the SET list.
    return archive ? QString() : QStringLiteral(", ROW_VERSION = COALESCE(ROW_VERSION, 0) + 1");
}

// A date-time parameter or column; invalid for NULL and for what is no date.
QDateTime headerDateTime(const QVariant &value)
{
    return DateTimeOfValue(value);
}

// An invalid time is bound as a NULL that still has the date-time type, so the column is cleared.
QVariant dateTimeParam(const QDateTime &at)
{
    return at.isValid() ? QVariant(at) : QVariant(QMetaType(QMetaType::QDateTime));
}

// Drops the time of day: 14:20 becomes the start of the same day. No date gives a typed NULL.
QVariant dateParam(const QVariant &value)
{
    const QDateTime at = headerDateTime(value);
    return at.isValid() ? QVariant(at.date().startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
}

// The header row the corrections start from, locked for the rest of the
// call; nothing when it is not there for the login.
struct HeaderRow {
    QString kind;
    // Day of DATE_P_POR, the day the closed period is tested for.
    QDate date;
    int warehouse = 0;
    bool paid = false;
    bool accounted = false;
    // BRIEFORG, which finds the buyer in _PARTNER and SCL_PRIC by N_USER.
    QString org;
    Params values; // the correctable columns by name
};

// This list drives the SELECT in lockHeader, the comparison in corrHead and its UPDATE. corrHead
// reads a parameter of the same name in lower case for each entry, and treats an entry as text
// unless it is named there as a date or a flag.
const char *const kCorrHeadColumns[] = {"MY_ORGANIZ", "L_CP1_PLAT", "L_CP2_PLAT", "CHERZ_KOGO", "OSNOVANIE",
                                        "NUMSCHETPL", "BUHSCHETPL", "CONTR_POR", "NOT_NAL", "VALUTROUBL",
                                        "CONTRLDATE", "VID_DOC"};

// Reads the header with a row lock, so what the callers test cannot be changed by another
// transaction before they write. A document in a warehouse closed to the login gives the same
// empty result as a missing one.
std::optional<HeaderRow> lockHeader(Database &db, int id, bool archive)
{
    Params p{{"u", id}};
    // The condition receives p along with the id, so it has to be built before the query runs. An
    // empty text means no restriction is added.
    const QString visible = LoginWarehouseCondition(db, QStringLiteral("ID_SCLAD"), p);
    QString columns;
    for (const char *c : kCorrHeadColumns)
        columns += QStringLiteral(", ") + QLatin1String(c);
    Query q(db);
    q.exec(QStringLiteral("SELECT TYPE_DOC, DATE_P_POR, ID_SCLAD, STND_UCHET, BRIEFORG")
               + columns + QStringLiteral(" FROM ") + headerTable(archive) + QStringLiteral(" WHERE UNICUM_NUM = :u")
               + (visible.isEmpty() ? QString() : QStringLiteral(" AND ") + visible) + db.dialect().forUpdate(),
           p);
    if (!q.next())
        return std::nullopt;
    HeaderRow r;
    r.kind = q.value(0).toString().trimmed();
    r.date = DateOfValue(q.value(1));
    r.warehouse = q.value(2).toInt();
    r.accounted = q.value(3).toBool();
    r.org = q.value(4).toString().trimmed();
    // The correctable columns follow the five fixed ones of the SELECT; a column added before them
    // must move this start.
    int i = 5;
    for (const char *c : kCorrHeadColumns)
        r.values.insert(QLatin1String(c), q.value(i++));
    // The row's values are copied by now, and the cursor is closed before DocumentPaid works on
    // the same database.
    q.finish();
    // Paid as the payment lines say, not as the header's marks.
    r.paid = DocumentPaid(db, id, archive);
    return r;
}

// The warehouses whose closing dates hold for the document: its header's
// and its lines'.
QList<int> docWarehouses(Database &db, int id, bool archive, int header)
{
    // The header's warehouse comes first and is not repeated when lines have it too. The list is
    // empty when the header has none and no line names one.
    QList<int> out;
    if (header > 0)
        out << header;
    Query q(db);
    q.exec(QStringLiteral("SELECT DISTINCT ID_SCLAD FROM ") + (archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE"))
               + QStringLiteral(" WHERE UNICUM_NUM = :u AND ID_SCLAD IS NOT NULL"),
           {{"u", id}});
    while (q.next())
        if (!out.contains(q.value(0).toInt()))
            out << q.value(0).toInt();
    return out;
}

// Does not return: the error ends the call, so code placed after it in a branch is not reached.
void refuseCorrection()
{
    throw mrl::Error(QStringLiteral("Коррекция запрещена"));
}

// Passes silently when the connection's login holds the right, otherwise ends the call with the
// general refusal, which does not say which right is lacking.
void requireRight(Database &db, const char *code)
{
    if (!ConnectionLoginAllows(db, QLatin1String(code)))
        refuseCorrection();
}

// dbo.I_GET_DOP_FARM
ProcResult getDopFarm(ProcContext &c)
{
    // Reads without a lock, under the same warehouse condition as the corrections. When nothing is
    // found the empty result set is still returned, together with the return value 7.
    const bool archive = c.param(QStringLiteral("is_arhiv")).toBool();
    Params p{{"u", c.param(QStringLiteral("unicum_num")).toInt()}};
    const QString visible = LoginWarehouseCondition(c.db(), QStringLiteral("ID_SCLAD"), p);
    Query q(c.db());
    q.exec(QStringLiteral("SELECT TYPE_DOC, NUMSCHETPL, OTGRDATE, TOWN_OTPR, STATION_OTPR, N_ZD_NAKL, OPLTDATE, SCH_DATE,"
                          " OTDELDATE, VOZVRDATE, SCLADDATE, DATE_P_POR, NAME_TVR, BRIEFORG FROM ")
               + headerTable(archive) + QStringLiteral(" WHERE UNICUM_NUM = :u")
               + (visible.isEmpty() ? QString() : QStringLiteral(" AND ") + visible),
           p);
    ProcResult out;
    out.resultSets.push_back(ResultTable::fromQuery(q));
    if (out.resultSets.front().rowCount() == 0)
        out.returnValue = kHeaderDocMissing;
    return out;
}

// The additional-information rights: the login's own, whatever the client showed.
void checkDopFarmAllowed(Database &db, const HeaderRow &doc, int id, bool archive)
{
    // A paid document needs a second right on top of the first, and the closed period is tested
    // for the warehouses of the header and the lines together.
    requireRight(db, "CorrDopInf");
    if (doc.paid)
        requireRight(db, "CorrOplDoc");
    CheckDocClosedPeriod(db, doc.date, doc.kind == KindBill, doc.accounted, docWarehouses(db, id, archive, doc.warehouse));
}

// dbo.I_CORR_DOP_FARM
ProcResult corrDopFarm(ProcContext &c)
{
    Database &db = c.db();
    const int id = c.param(QStringLiteral("unicum_num")).toInt();
    const bool archive = c.param(QStringLiteral("is_arhiv")).toBool();
    // Locked before the tests, so the paid and accounted states they rely on still hold at the
    // UPDATE.
    const std::optional<HeaderRow> doc = lockHeader(db, id, archive);
    ProcResult out;
    if (!doc) {
        out.returnValue = kHeaderDocMissing;
        return out;
    }
    checkDopFarmAllowed(db, *doc, id, archive);

    // The typed day with the server's time of day: the clock is read in
    // this transaction, and the day never moves.
    const int serverTime = c.param(QStringLiteral("server_time")).toInt();
    QTime now;
    if (serverTime != 0) {
        // An installed clock goes before the database's. Neither is asked when no bit is set.
        const QDateTime at = headerClock() ? headerClock()()
                                           : headerDateTime(db.scalar(QStringLiteral("SELECT ") + db.dialect().currentDateTime()));
        now = at.time();
    }
    Params p{{"u", id}};
    const struct {
        const char *column;
        int timeBit; // 0: the date-time as sent
    } dates[] = {{"otgrdate", 0}, {"otdeldate", 1}, {"vozvrdate", 2}, {"scladdate", 4}};
    for (const auto &d : dates) {
        QDateTime at = headerDateTime(c.param(QLatin1String(d.column)));
        // A bit set for an empty date does nothing, so the date stays NULL. The time is rebuilt
        // from whole seconds, which drops the milliseconds.
        if (at.isValid() && d.timeBit != 0 && (serverTime & d.timeBit))
            at = QDateTime(at.date(), QTime(now.hour(), now.minute(), now.second()));
        p.insert(QLatin1String(d.column), dateTimeParam(at));
    }
    // These two are kept as days, without a time.
    for (const char *d : {"sch_date", "opltdate"})
        p.insert(QLatin1String(d), dateParam(c.param(QLatin1String(d))));
    // Longer texts are cut without a message: a town of 30 characters loses its last 2.
    const struct {
        const char *column;
        int width;
    } texts[] = {{"town_otpr", 28}, {"station_otpr", 28}, {"n_zd_nakl", 13}, {"name_tvr", 100}, {"numschetpl", 13}};
    for (const auto &t : texts)
        p.insert(QLatin1String(t.column), c.param(QLatin1String(t.column)).toString().left(t.width));
    // The eleven columns are written together, so an empty date parameter clears its column rather
    // than keeping the old value.
    db.exec(QStringLiteral("UPDATE ") + headerTable(archive)
                + QStringLiteral(" SET OTGRDATE = :otgrdate, OTDELDATE = :otdeldate, VOZVRDATE = :vozvrdate,"
                                 " SCLADDATE = :scladdate, SCH_DATE = :sch_date, OPLTDATE = :opltdate,"
                                 " TOWN_OTPR = :town_otpr, STATION_OTPR = :station_otpr, N_ZD_NAKL = :n_zd_nakl,"
                                 " NAME_TVR = :name_tvr, NUMSCHETPL = :numschetpl")
                + versionStep(archive) + QStringLiteral(" WHERE UNICUM_NUM = :u"),
            p);
    // The three dates that may have received the server's time are read back, so the client gets
    // what was really stored.
    Query q(db);
    q.exec(QStringLiteral("SELECT OTDELDATE, VOZVRDATE, SCLADDATE FROM ") + headerTable(archive)
               + QStringLiteral(" WHERE UNICUM_NUM = :u"),
           {{"u", id}});
    out.resultSets.push_back(ResultTable::fromQuery(q));
    return out;
}

// dbo.I_CORR_OTGRDATE: the shipment date of one document, NULL clears it.
ProcResult corrOtgrDate(ProcContext &c)
{
    Database &db = c.db();
    const int id = c.param(QStringLiteral("unicum_num")).toInt();
    const bool archive = c.param(QStringLiteral("is_arhiv")).toBool();
    const std::optional<HeaderRow> doc = lockHeader(db, id, archive);
    ProcResult out;
    if (!doc) {
        out.returnValue = kHeaderDocMissing;
        return out;
    }
    // Both rights are needed, whether the date is being set or cleared.
    requireRight(db, "CORR_OTGR");
    requireRight(db, "InpDatOtgr");
    CheckDocClosedPeriod(db, doc->date, doc->kind == KindBill, doc->accounted, docWarehouses(db, id, archive, doc->warehouse));
    // The time of day is stored as sent; a value that is no date becomes NULL.
    db.exec(QStringLiteral("UPDATE ") + headerTable(archive) + QStringLiteral(" SET OTGRDATE = :otgrdate")
                + versionStep(archive) + QStringLiteral(" WHERE UNICUM_NUM = :u"),
            {{"u", id}, {"otgrdate", dateTimeParam(headerDateTime(c.param(QStringLiteral("otgrdate"))))}});
    return out;
}

// The lines of a bill, summed by warehouse and article, with their prices.
struct BillLine {
    // Sum over the lines with the same warehouse and article.
    double quantity = 0;
    // Price of the line read last for the key; the prices of repeated lines are not averaged.
    double price = 0;
};

// The map's key order, warehouse and then article, is also the order in which lockBillGoods locks
// the rows.
std::map<std::pair<int, QString>, BillLine> billLines(Database &db, int id)
{
    std::map<std::pair<int, QString>, BillLine> lines;
    Query q(db);
    q.exec(QStringLiteral("SELECT ID_SCLAD, NAME_PREDM, KOLC_PREDM, CENA_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u"
                          " ORDER BY ID_SCLAD, NAME_PREDM"),
           {{"u", id}});
    while (q.next()) {
        // The first line of a key creates an entry with zeros. Lines of 3 and 2 pieces of one
        // article in one warehouse end as quantity 5.
        BillLine &l = lines[{q.value(0).toInt(), q.value(1).toString().trimmed()}];
        l.quantity += q.value(2).toDouble();
        l.price = q.value(3).toDouble();
    }
    return lines;
}

// The goods rows of the bill locked in the order of warehouse and article
// (before the warehouses' closing dates), with their free stock.
std::map<std::pair<int, QString>, double> lockBillGoods(Database &db, const std::map<std::pair<int, QString>, BillLine> &lines)
{
    std::map<std::pair<int, QString>, double> free;
    // Walking the sorted map makes calls that share goods lock them in the same order, so they
    // wait for each other instead of deadlocking. An article without a goods row reads as 0 free.
    for (const auto &[key, line] : lines)
        free[key] = db.scalar(QStringLiteral("SELECT COALESCE(REZ_KOLCH, 0) FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = :a")
                                  + db.dialect().forUpdate(),
                              {{"s", key.first}, {"a", key.second}})
                        .toDouble();
    return free;
}

// The first article whose free stock does not cover the bill; empty when all do.
QString freeShortage(const std::map<std::pair<int, QString>, BillLine> &lines,
                     const std::map<std::pair<int, QString>, double> &free)
{
    // free must hold a key for each line, as it does when lockBillGoods built it from the same
    // map; at() throws otherwise. With 10 free, 10.004 is covered and 10.01 is reported.
    for (const auto &[key, line] : lines)
        if (line.quantity > free.at(key) + kHeaderEps)
            return key.second;
    return {};
}

// The first article priced off the contract's own price for the buyer.
QString contractPriceMismatch(Database &db, const std::map<std::pair<int, QString>, BillLine> &lines,
                              const QString &contract, const QString &org)
{
    // Without a contract there is no price to compare with.
    if (contract.trimmed().isEmpty())
        return {};
    for (const auto &[key, line] : lines) {
        const QVariant price = db.scalar(
            QStringLiteral("SELECT RUB_PRICE FROM SCL_PRIC WHERE COD_ARTIC = :a AND ID_SCLAD = :s AND CONTRACT = :k"
                           " AND (N_USER = :o OR N_USER IS NULL OR N_USER = '') ORDER BY N_USER DESC, ID"),
            {{"a", key.second}, {"s", key.first}, {"k", contract.trimmed()}, {"o", org}});
        // An article the contract has no price for, or a NULL one, is no mismatch.
        if (price.isValid() && !price.isNull() && std::abs(price.toDouble() - line.price) > kHeaderEps)
            return key.second;
    }
    return {};
}

// What the buyer's credit lacks for the bill's lines: the limit less the
// debt before the next day; 0 without a limit or when it is enough.
double creditExcess(Database &db, const HeaderRow &doc, int id)
{
    // A bill without a buyer has no credit to test.
    if (doc.org.isEmpty())
        return 0;
    const QVariant limit = db.scalar(QStringLiteral("SELECT KREDIT FROM _PARTNER WHERE N_USER = :o"), {{"o", doc.org}});
    // A NULL limit means unlimited, but a stored 0 is a real limit.
    if (!limit.isValid() || limit.isNull())
        return 0;
    // The day comes from the database, not from this machine's clock. The next day is passed on so
    // that the debt includes today's.
    const QDate today = DateOfValue(db.scalar(QStringLiteral("SELECT ") + db.dialect().currentDate()));
    const double left = limit.toDouble() - ReadPartnerDebt(db, doc.org, QString(), today.addDays(1)).current();
    const double sum = db.scalar(QStringLiteral("SELECT COALESCE(SUM(SUM_PREDM), 0) FROM SCL_MOVE WHERE UNICUM_NUM = :u"),
                                 {{"u", id}})
                           .toDouble();
    // With a limit of 1000 and a debt of 700, 300 is left: a bill of 350 returns 50, and a bill of
    // 300 returns 0.
    return sum > left + kHeaderEps ? sum - left : 0;
}

// Russian format with two decimals: 1234.5 shows a comma before the 50 and a space between the
// thousands.
QString amountText(double value)
{
    return QLocale(QLocale::Russian).toString(value, 'f', 2);
}

// One answer row of two columns.
ProcResult answerRow(const QString &textColumn, const QString &text, const QString &codeColumn, int code)
{
    ProcResult out;
    ResultTable t;
    t.fields = {textColumn, codeColumn};
    t.rows.push_back({text, code});
    out.resultSets.push_back(std::move(t));
    return out;
}

ProcResult corrHeadAnswer(const QString &text, int code)
{
    return answerRow(QStringLiteral("ANSWER_TEXT"), text, QStringLiteral("ANSWER_CODE"), code);
}

// Decides what counts as a correction. Dates are compared by day and two missing ones are equal;
// if either side is a bool, both are compared as bools, so a stored 1 equals true; the rest is
// compared as trimmed text, so NULL equals an empty string.
bool sameValue(const QVariant &a, const QVariant &b, bool isDate)
{
    if (isDate)
        return headerDateTime(a).date() == headerDateTime(b).date();
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    return a.toString().trimmed() == b.toString().trimmed();
}

// Kinds other than incoming, outgoing and bill fall to the last right.
const char *docKindRight(const QString &kind)
{
    if (kind == KindIncoming)
        return "CORR_PRNAKL";
    if (kind == KindOutgoing)
        return "CORR_RHNAKL";
    if (kind == KindBill)
        return "CORR_SCHET";
    return "CORR_SBORKA";
}

// dbo.I_CORR_HEAD
ProcResult corrHead(ProcContext &c)
{
    Database &db = c.db();
    const int id = c.param(QStringLiteral("unicum_num")).toInt();
    const bool archive = c.param(QStringLiteral("is_arc")).toBool();
    // One number carries two things: the lowest bit is the wanted accounted state, and 2 or more
    // asks for an answer row in place of some of the errors. So 3 means accounted with answers,
    // and 1 means accounted without. Archived documents are not asked about.
    const int stnd = c.param(QStringLiteral("stnd_uchet")).toInt();
    const bool ask = !archive && stnd >= 2;
    const std::optional<HeaderRow> doc = lockHeader(db, id, archive);
    if (!doc) {
        // An asking caller gets the refusal as a row as well as in the return value; others get
        // the return value alone.
        ProcResult out = ask ? corrHeadAnswer(QStringLiteral("Документ не найден"), kHeaderDocMissing) : ProcResult();
        out.returnValue = kHeaderDocMissing;
        return out;
    }
    const bool bill = doc->kind == KindBill;

    // The new values; a login denied CorrReestr changes the ground only.
    Params values = doc->values;
    const bool groundOnly = !ConnectionLoginAllows(db, QStringLiteral("CorrReestr"));
    for (const char *col : kCorrHeadColumns) {
        const QString name = QLatin1String(col);
        // Skipped columns keep their stored value, so they compare as unchanged and are written
        // back as they were.
        if (groundOnly && name != QLatin1String("OSNOVANIE"))
            continue;
        const QVariant v = c.param(name.toLower());
        if (name == QLatin1String("CONTRLDATE"))
            values.insert(name, dateParam(v));
        else if (name == QLatin1String("NOT_NAL") || name == QLatin1String("VALUTROUBL"))
            values.insert(name, v.toBool());
        else
            values.insert(name, v.toString());
    }
    // The sent state counts for bills alone, and not for a login limited to the ground; otherwise
    // the stored one stays.
    const bool accounted = bill && !groundOnly ? (stnd % 2) == 1 : doc->accounted;
    // The names collected here decide most of the tests below. STND_UCHET is added separately
    // because it is not in the column list.
    QStringList changed;
    for (const char *col : kCorrHeadColumns) {
        const QString name = QLatin1String(col);
        if (!sameValue(doc->values.value(name), values.value(name), name == QLatin1String("CONTRLDATE")))
            changed << name;
    }
    if (accounted != doc->accounted)
        changed << QStringLiteral("STND_UCHET");

    // A bill that becomes accounted holds its goods, one that stops frees them:
    // their rows are locked before the warehouses' closing dates.
    const bool holds = !archive && changed.contains(QStringLiteral("STND_UCHET"));
    std::map<std::pair<int, QString>, BillLine> lines;
    std::map<std::pair<int, QString>, double> free;
    if (holds) {
        lines = billLines(db, id);
        free = lockBillGoods(db, lines);
    }

    // Needed even when nothing differs from the stored header.
    requireRight(db, docKindRight(doc->kind));
    if (doc->paid)
        requireRight(db, "CorrOplDoc");
    // True for a list of exactly this one name; any second change makes it false and brings back
    // the tests it skips.
    const bool throughWhomOnly = changed == QStringList{QStringLiteral("CHERZ_KOGO")};
    // An accounted bill that carries its information mark is corrected only with its own right.
    if (bill && doc->accounted && !throughWhomOnly && !changed.isEmpty()
        && !doc->values.value(QStringLiteral("L_CP2_PLAT")).toString().trimmed().isEmpty()
        && !ConnectionLoginAllows(db, QStringLiteral("CorrSchInf")))
        throw mrl::Error(QStringLiteral("Коррекция запрещена"));
    // Takes the accounted state from before the correction but the information text from after it.
    // Adding a mark to an unaccounted bill is therefore refused in this mode, while clearing the
    // mark gets through this test.
    if (!changed.isEmpty()
        && MarkedUnaccountedBillRefused(
            ConnectionLoginSetting(db, QStringLiteral("Common"), QStringLiteral("SLCTSPRKTK")).toInt() != 0, bill,
            doc->accounted, values.value(QStringLiteral("L_CP2_PLAT")).toString(), throughWhomOnly))
        throw mrl::Error(QStringLiteral("Коррекция запрещена"));
    if (!throughWhomOnly && !changed.isEmpty() && !groundOnly) {
        // Only an unpaid bill counts as a bill for the closed period; the
        // ground alone may change in it.
        CheckDocClosedPeriod(db, doc->date, bill && !doc->paid, doc->accounted,
                             docWarehouses(db, id, archive, doc->warehouse));
        // Changing the ground alone passes without this right, though the closed period has been
        // tested above.
        if (changed != QStringList{QStringLiteral("OSNOVANIE")})
            requireRight(db, "CorrHeadNkl");
    }
    // Judged by the stored state, so it also covers a bill that this very correction would make
    // unaccounted.
    if (doc->accounted && !groundOnly && !changed.isEmpty() && !ConnectionLoginAllows(db, QStringLiteral("CorrUchDoc")))
        throw mrl::Error(QStringLiteral("Документ учитываемый. Операция запрещена"));
    if (changed.contains(QStringLiteral("CONTRLDATE")))
        requireRight(db, "Corr_CntrlSrok");
    if (changed.contains(QStringLiteral("VALUTROUBL")))
        requireRight(db, "InpRubVal");
    // The second right depends on the direction: ChngNoUch to stop being accounted, ChngUchNo to
    // become so.
    if (changed.contains(QStringLiteral("STND_UCHET"))) {
        requireRight(db, "CreNUSch");
        requireRight(db, doc->accounted ? "ChngNoUch" : "ChngUchNo");
    }

    // Becoming accounted: the stock, the contract's prices and the buyer's
    // credit are tested first.
    if (holds && accounted) {
        // Uses the stock read under the row locks, so it cannot be taken by another bill between
        // this test and the update below.
        const QString shortage = freeShortage(lines, free);
        if (!shortage.isEmpty()) {
            // The answers in this block are returned before anything is written, so the document
            // is still as it was.
            if (ask)
                return corrHeadAnswer(shortage, CorrHeadFreeStock);
            throw mrl::Error(QStringLiteral("Превышение свободного остатка (арт. %1)").arg(shortage));
        }
        // Prices are compared for asking callers only, against the contract in the new values, not
        // the stored one. A call with stnd_uchet 1 goes on without this test.
        if (ask) {
            const QString off = contractPriceMismatch(db, lines, values.value(QStringLiteral("CONTR_POR")).toString(), doc->org);
            if (!off.isEmpty())
                return corrHeadAnswer(off, CorrHeadContractPrice);
        }
        const double excess = creditExcess(db, *doc, id);
        if (excess > 0) {
            // An asking caller is told of the excess whatever its rights are; without asking, the
            // right RshOverCred lets the bill through.
            if (ask)
                return corrHeadAnswer(amountText(excess), CorrHeadCredit);
            if (!ConnectionLoginAllows(db, QStringLiteral("RshOverCred")))
                throw mrl::Error(QStringLiteral("Превышение кредита на %1 руб.!").arg(amountText(excess)));
        }
    }

    // Another own firm or accounted state may be another numbering scope.
    if (!archive && (changed.contains(QStringLiteral("MY_ORGANIZ")) || changed.contains(QStringLiteral("STND_UCHET"))))
        MoveDocumentNumberScope(db, id, values.value(QStringLiteral("MY_ORGANIZ")).toString(), accounted);

    // The keys of the map are the column names, so they serve directly as the parameter names of
    // the UPDATE.
    Params p = values;
    p.insert(QStringLiteral("u"), id);
    p.insert(QStringLiteral("STND_UCHET"), accounted);
    QString set;
    // Each assignment ends in a comma, and STND_UCHET, appended after the loop, closes the list.
    for (const char *col : kCorrHeadColumns)
        set += QLatin1String(col) + QStringLiteral(" = :") + QLatin1String(col) + QStringLiteral(", ");
    db.exec(QStringLiteral("UPDATE ") + headerTable(archive) + QStringLiteral(" SET ") + set
                + QStringLiteral("STND_UCHET = :STND_UCHET") + versionStep(archive) + QStringLiteral(" WHERE UNICUM_NUM = :u"),
            p);
    // The lines carry their own copy of the flag and must agree with the header.
    if (changed.contains(QStringLiteral("STND_UCHET"))) {
        db.exec(QStringLiteral("UPDATE ") + (archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE"))
                    + QStringLiteral(" SET STND_UCHET = :a WHERE UNICUM_NUM = :u"),
                {{"a", accounted}, {"u", id}});
        // A line sum of 5 takes 5 off the free stock when the bill becomes accounted and gives 5
        // back when it stops. The map is empty for an archived document, so no stock moves then.
        for (const auto &[key, line] : lines)
            db.exec(QStringLiteral("UPDATE SCL_ARTC SET REZ_KOLCH = COALESCE(REZ_KOLCH, 0) + :q WHERE ID_SCLAD = :s"
                                   " AND COD_ARTIC = :a"),
                    {{"q", accounted ? -line.quantity : line.quantity}, {"s", key.first}, {"a", key.second}});
    }
    // The document's CRM contract link goes with the header or not at all.
    const int kind = archive ? 2 : 1;
    // A crm_link value other than write and delete leaves the stored link alone.
    switch (c.param(QStringLiteral("crm_link")).toInt()) {
    case CorrHeadCrmWrite:
        SaveDocCrmLink(db, kind, id,
                       {c.param(QStringLiteral("ds_dg_number")).toString(), c.param(QStringLiteral("ds_dg_dopnumber")).toString(),
                        c.param(QStringLiteral("ds_st_id")).toString()},
                       c.param(QStringLiteral("crm_arc_copy")).toBool());
        break;
    case CorrHeadCrmDelete:
        DeleteDocCrmLink(db, kind, id);
        break;
    default:
        break;
    }
    // Code 0 with an empty text tells an asking caller that the correction was stored.
    return ask ? corrHeadAnswer(QString(), 0) : ProcResult();
}

// The document a call names (@unicum_num), locked; the call's answer says
// "rows" 0 until something is written.
std::optional<HeaderRow> lockCalledHeader(ProcContext &c, bool archive, ProcResult &out)
{
    // Set before the lock, so a caller that returns early already has its answer: 0 rows.
    out.setOutput(QStringLiteral("rows"), 0);
    return lockHeader(c.db(), c.param(QStringLiteral("unicum_num")).toInt(), archive);
}

// The document's note: the short one and the whole text.
ProcResult corrNote(ProcContext &c)
{
    Database &db = c.db();
    const int id = c.param(QStringLiteral("unicum_num")).toInt();
    const bool archive = c.param(QStringLiteral("is_arc")).toBool();
    ProcResult out;
    // A document that is missing or hidden from the login is not an error here; it is told by the
    // 0 rows.
    const std::optional<HeaderRow> doc = lockCalledHeader(c, archive, out);
    if (!doc)
        return out;
    requireRight(db, docKindRight(doc->kind));
    // Both texts are replaced in one go, so an empty parameter empties its note. ROW_VERSION does
    // not move, unlike in the header corrections.
    out.setOutput(QStringLiteral("rows"),
                  db.exec(QStringLiteral("UPDATE %1 SET PRIMECH_NC = :nc, PRIMECH_PO = :po WHERE UNICUM_NUM = :u")
                              .arg(headerTable(archive)),
                          {{"nc", c.param(QStringLiteral("primech_nc")).toString()},
                           {"po", c.param(QStringLiteral("primech_po")).toString()},
                           {"u", id}}));
    return out;
}

// The batch print's mark at the end of the document's information, once.
ProcResult appendDocInfo(ProcContext &c)
{
    Database &db = c.db();
    const int id = c.param(QStringLiteral("unicum_num")).toInt();
    const QString text = c.param(QStringLiteral("text")).toString();
    ProcResult out;
    // Works on live documents only. An empty text would change nothing and ends the call with 0
    // rows.
    const std::optional<HeaderRow> doc = lockCalledHeader(c, false, out);
    if (!doc || text.isEmpty())
        return out;
    const QString was = doc->values.value(QStringLiteral("L_CP2_PLAT")).toString();
    // A repeated call with the same text stops here. Just the end is compared: if another text has
    // been added since, the mark is added again after it.
    if (was.endsWith(text))
        return out;
    out.setOutput(QStringLiteral("rows"), db.exec(QStringLiteral("UPDATE SCL_NAKL SET L_CP2_PLAT = :t WHERE UNICUM_NUM = :u"),
                                                  {{"t", was + text}, {"u", id}}));
    return out;
}

// A record's contract link written or removed, in the caller's batch.
ProcResult docCrmLink(ProcContext &c)
{
    const int kind = c.param(QStringLiteral("kind")).toInt();
    // Checked before the link functions are called, so an unknown kind cannot write or delete a
    // link.
    if (kind != CrmLinkDocument && kind != CrmLinkArchived && kind != CrmLinkPayment)
        throw mrl::Error(QStringLiteral("Неизвестный вид записи договора: %1").arg(kind));
    const int id = c.param(QStringLiteral("id")).toInt();
    // Deleting needs the kind and id alone; the number, extra and stage are not read.
    if (c.param(QStringLiteral("delete")).toBool()) {
        DeleteDocCrmLink(c.db(), kind, id);
        return {};
    }
    SaveDocCrmLink(c.db(), kind, id,
                   {c.param(QStringLiteral("number")).toString(), c.param(QStringLiteral("extra")).toString(),
                    c.param(QStringLiteral("stage")).toString(), {}},
                   c.param(QStringLiteral("arc_copy")).toBool());
    return {};
}


// --- I_RZV_NEUCH -------------------------------------------------------------

// Line columns that are parts of the line's whole: rouble and currency sums,
// points; a line split between two bills shares them by quantity.
const char *const kRoubleLineSums[] = {"SUM_PREDM", "NALOGMONEY", "SUM_UCHET", "SUM_ROZN", "NAL_PR_RUB"};
// splitLine puts the three lists one after another, roubles, currency, points, and picks the
// rounding by position, so a column must stand in the list of its kind.
const char *const kCurrencyLineSums[] = {"SUM_VALUT", "NALOGVALUT", "SUM_UCVAL", "NAL_PR_VAL"};
const char *const kLinePoints[] = {"BALL1", "BALL2", "BALL3", "BALL4", "BALL5"};
// Decimals kept for a share of points, whatever the rouble and currency digits of the call are.
constexpr int kPointDecimals = 4;

// One line of the bill being reserved, with the part of it that the free stock can hold.
struct ReserveLine {
    qint64 record = 0;
    // NUM_PREDMT, used to find the bill's first line.
    int number = 0;
    // Warehouse and trimmed article, the same key as in the maps of lockBillGoods.
    std::pair<int, QString> key;
    double quantity = 0;
    // Between 0 and quantity, and set to exactly 0 or exactly quantity when within the tolerance,
    // so later code may compare with ==.
    double covered = 0;
};

// An accounted bill's id gives return value 0; id 0 means that nothing was converted and gives 1,
// with the reason in the text.
ProcResult reserveAnswer(const QString &text, int accountedId)
{
    ProcResult out = answerRow(QStringLiteral("RESULT_TEXT"), text, QStringLiteral("UNICUM_NUM"), accountedId);
    out.returnValue = accountedId > 0 ? 0 : 1;
    return out;
}

// Document Doc's lines numbered 1, 2, … in their order.
void renumberLines(Database &db, int doc)
{
    // The records are collected before the first update, so renumbering does not disturb the query
    // that gives the order. Equal numbers are ordered by RECNO: 2, 5, 5 become 1, 2, 3.
    Query q(db);
    q.exec(QStringLiteral("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT, RECNO"), {{"u", doc}});
    QList<qint64> records;
    while (q.next())
        records << q.value(0).toLongLong();
    q.finish();
    int n = 0;
    for (const qint64 r : records)
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET NUM_PREDMT = :n WHERE RECNO = :r"), {{"n", ++n}, {"r", r}});
}

// Totals are taken afresh from the lines, so it must run after they have been moved and split. A
// document without lines gets zeros instead of NULL.
void setHeaderSums(Database &db, int doc)
{
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET SUM_POR = (SELECT COALESCE(SUM(SUM_PREDM), 0) FROM SCL_MOVE WHERE UNICUM_NUM = :u),"
                           " SUM_VALUT = (SELECT COALESCE(SUM(SUM_VALUT), 0) FROM SCL_MOVE WHERE UNICUM_NUM = :u),"
                           " SUM_ROZN = (SELECT COALESCE(SUM(SUM_ROZN), 0) FROM SCL_MOVE WHERE UNICUM_NUM = :u)")
                + versionStep(false) + QStringLiteral(" WHERE UNICUM_NUM = :u"),
            {{"u", doc}});
}

// Line Record keeps Quantity - Part; a copy under bill Target takes Part,
// each sum shared by quantity so that the two add up to the line's.
void splitLine(Database &db, qint64 record, int target, double quantity, double part, int roubleDigits, int currencyDigits)
{
    QStringList share;
    for (const char *c : kRoubleLineSums)
        share << QLatin1String(c);
    for (const char *c : kCurrencyLineSums)
        share << QLatin1String(c);
    for (const char *c : kLinePoints)
        share << QLatin1String(c);
    Query q(db);
    q.exec(QStringLiteral("SELECT KOLTREB_PR, ") + share.join(QStringLiteral(", "))
               + QStringLiteral(" FROM SCL_MOVE WHERE RECNO = :r"),
           {{"r", record}});
    // The record was read from the bill earlier in the same call, so its absence is an internal
    // error and no message for the user.
    if (!q.next())
        throw mrl::InternalError(QStringLiteral("Строка счета %1 не найдена").arg(record));
    // Needs a quantity above 0; the caller splits only lines where 0 < part < quantity.
    const double ratio = part / quantity;
    Params moved{{"r", record}, {"t", target}, {"q", part}, {"rest", quantity - part}};
    const double requested = q.value(0).toDouble();
    // When the requested quantity equals the line's, it is split exactly like it: 10 requested of
    // 10 with a part of 4 gives 4 and 6. Otherwise it follows the ratio: 20 requested gives 8 and
    // 12.
    const double requestedPart = std::abs(requested - quantity) < kHeaderEps ? part : requested * ratio;
    moved.insert(QStringLiteral("kt"), requestedPart);
    moved.insert(QStringLiteral("ktrest"), requested - requestedPart);
    int i = 1;
    // Positions 0 to 4 round as roubles, 5 to 8 as currency and the rest as points. Sizes are
    // taken from the lists, so these bounds follow when a list grows.
    const auto digitsOf = [&](int index) {
        const int rouble = int(std::size(kRoubleLineSums)), currency = int(std::size(kCurrencyLineSums));
        return index < rouble ? roubleDigits : index < rouble + currency ? currencyDigits : kPointDecimals;
    };
    for (int k = 0; k < share.size(); ++k, ++i) {
        const double whole = q.value(i).toDouble();
        // Only the moved share is rounded and the rest is found by subtraction, so no kopeck is
        // lost: a sum of 100 with 1 of 3 pieces moved gives 33.33 and 66.67.
        const double piece = mrl::RoundToDecimals(whole * ratio, digitsOf(k));
        // A NULL sum stays NULL on both lines instead of turning into 0.
        moved.insert(QStringLiteral("p%1").arg(k), q.isNull(i) ? QVariant() : QVariant(piece));
        moved.insert(QStringLiteral("k%1").arg(k), q.isNull(i) ? QVariant() : QVariant(whole - piece));
    }
    q.finish();
    // Columns and values run in parallel: each column of the copy takes the value at the same
    // position.
    QStringList columns{QStringLiteral("UNICUM_NUM"), QStringLiteral("STND_UCHET"), QStringLiteral("KOLC_PREDM"),
                        QStringLiteral("KOLTREB_PR")};
    QStringList values{QStringLiteral(":t"), QStringLiteral(":acc"), QStringLiteral(":q"), QStringLiteral(":kt")};
    moved.insert(QStringLiteral("acc"), true);
    QString rest = QStringLiteral("KOLC_PREDM = :rest, KOLTREB_PR = :ktrest");
    for (int k = 0; k < share.size(); ++k) {
        columns << share.at(k);
        values << QStringLiteral(":p%1").arg(k);
        rest += QStringLiteral(", %1 = :k%2").arg(share.at(k)).arg(k);
    }
    // One parameter set serves both statements: the copy takes :t, :acc, :q, :kt and the :p
    // values, and the old line then keeps :rest, :ktrest and the :k values.
    CopyRows(db, {QStringLiteral("SCL_MOVE"), {}, QStringLiteral("RECNO = :r"), columns, values, {QStringLiteral("RECNO")}},
             moved);
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET ") + rest + QStringLiteral(" WHERE RECNO = :r"), moved);
}

// dbo.I_RZV_NEUCH
ProcResult reserveUnaccountedBill(ProcContext &c)
{
    Database &db = c.db();
    const int id = c.param(QStringLiteral("unicum_num")).toInt();
    const QVariant roubleParam = c.param(QStringLiteral("rub_digits")), currencyParam = c.param(QStringLiteral("val_digits"));
    // A missing or NULL parameter means 2 digits, but an explicit 0 is kept and rounds the shares
    // to whole units.
    const int roubleDigits = roubleParam.isValid() && !roubleParam.isNull() ? roubleParam.toInt() : 2;
    const int currencyDigits = currencyParam.isValid() && !currencyParam.isNull() ? currencyParam.toInt() : 2;
    const bool markedSuffix = c.param(QStringLiteral("nusch_dopn")).toInt() == 1;
    const bool keepSource = c.param(QStringLiteral("need_arc")).toBool();

    // Live documents only. The four cases just below are answered in a row before any right is
    // asked for.
    const std::optional<HeaderRow> doc = lockHeader(db, id, false);
    if (!doc)
        return reserveAnswer(QStringLiteral("Счет не найден"), 0);
    if (doc->kind != KindBill)
        return reserveAnswer(QStringLiteral("Документ не является счетом"), 0);
    if (doc->accounted)
        return reserveAnswer(QStringLiteral("Счет уже учитываемый"), 0);

    // The rights and the closed period of a correction that makes the bill accounted.
    requireRight(db, "CORR_SCHET");
    if (doc->paid)
        requireRight(db, "CorrOplDoc");
    // The bill is known to be unaccounted here, and this conversion is never a change of
    // CHERZ_KOGO alone, so the last flags are fixed.
    if (MarkedUnaccountedBillRefused(
            ConnectionLoginSetting(db, QStringLiteral("Common"), QStringLiteral("SLCTSPRKTK")).toInt() != 0, true, false,
            doc->values.value(QStringLiteral("L_CP2_PLAT")).toString(), false))
        refuseCorrection();
    // As in corrHead, a paid bill is not treated as a bill for the closed period.
    CheckDocClosedPeriod(db, doc->date, !doc->paid, false, docWarehouses(db, id, false, doc->warehouse));
    requireRight(db, "CorrHeadNkl");
    requireRight(db, "CreNUSch");
    requireRight(db, "ChngUchNo");

    // What the free stock covers, the goods rows locked in article order.
    std::map<std::pair<int, QString>, double> free = lockBillGoods(db, billLines(db, id));
    std::vector<ReserveLine> lines;
    {
        Query q(db);
        // Within one warehouse and article the lines come by their number, so the earlier lines of
        // the bill get the stock first.
        q.exec(QStringLiteral("SELECT RECNO, NUM_PREDMT, ID_SCLAD, NAME_PREDM, KOLC_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u"
                              " ORDER BY ID_SCLAD, NAME_PREDM, NUM_PREDMT, RECNO"),
               {{"u", id}});
        while (q.next()) {
            ReserveLine l;
            l.record = q.value(0).toLongLong();
            l.number = q.value(1).toInt();
            l.key = {q.value(2).toInt(), q.value(3).toString().trimmed()};
            l.quantity = q.value(4).toDouble();
            // A reference into the map: what one line takes is gone for the next of the same key.
            // With 7 free, lines of 5 and 4 are covered for 5 and 2.
            double &left = free[l.key];
            // A negative free stock covers nothing.
            l.covered = std::clamp(left, 0.0, l.quantity);
            // Snapping removes tiny remainders: 4.997 of 5 counts as the whole line and 0.003 as
            // nothing, so no line is split for a rounding error.
            if (l.covered > l.quantity - kHeaderEps)
                l.covered = l.quantity;
            if (l.covered < kHeaderEps)
                l.covered = 0;
            left -= l.covered;
            lines.push_back(l);
        }
    }
    // A bill without lines leaves none true and gets the answer about no free stock below, so the
    // code after it can count on at least one covered line.
    bool whole = !lines.empty(), none = true;
    for (const ReserveLine &l : lines) {
        whole = whole && l.covered == l.quantity;
        none = none && l.covered == 0;
    }
    if (none)
        return reserveAnswer(QStringLiteral("Нет свободного остатка. Счет остался неучитываемым"), 0);
    // Payment lines point at the bill's lines: a paid bill goes over whole or not at all.
    if (!whole && doc->paid)
        return reserveAnswer(QStringLiteral("Счет оплачен: его можно перевести в учитываемые только целиком"), 0);
    // Archived before the first change, so the archive holds the bill as it was. The refusals
    // above leave no archive copy behind.
    if (keepSource)
        ArchiveStoredDocument(db, id);

    // The suffix that marks an unaccounted bill does not go with its accounted part.
    const QString suffix = db.scalar(QStringLiteral("SELECT DOPN_SCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", id}})
                               .toString()
                               .trimmed();
    // The mark names the warehouse of the bill's first line (the bill has lines: some are covered).
    const auto first = std::min_element(lines.begin(), lines.end(),
                                        [](const ReserveLine &a, const ReserveLine &b) { return a.number < b.number; });
    const QString mark = QStringLiteral("-1/") + QString::number(first->key.first);
    // For warehouse 12 the mark is "-1/12": the suffix "-1/12/A" becomes "A" and "-1/12" becomes
    // empty. "-1/123" is kept, because the mark must end the suffix or be followed by a slash.
    const QString accountedSuffix = markedSuffix && (suffix == mark || suffix.startsWith(mark + QLatin1Char('/')))
                                        ? suffix.mid(mark.size() + 1)
                                        : suffix;
    // An empty suffix is stored as NULL, not as an empty string.
    const QVariant suffixValue = accountedSuffix.isEmpty() ? QVariant() : QVariant(accountedSuffix);
    int target = id;
    // A fully covered bill keeps its id and lines and changes its flag and suffix. Otherwise the
    // covered part moves to a new bill and the old one stays unaccounted with what is left.
    if (whole) {
        db.exec(QStringLiteral("UPDATE SCL_NAKL SET STND_UCHET = :a, DOPN_SCHET = :x") + versionStep(false)
                    + QStringLiteral(" WHERE UNICUM_NUM = :u"),
                {{"a", true}, {"x", suffixValue}, {"u", id}});
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET STND_UCHET = :a WHERE UNICUM_NUM = :u"), {{"a", true}, {"u", id}});
    } else {
        // Both the live and the archive table are named, since a document id has to be free in
        // both.
        target = TakeIds(db, QStringLiteral("SCL_NAKL.UNICUM_NUM"), {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN")}, 1,
                         QStringLiteral("UNICUM_NUM"))
                     .front();
        // A new creation time: it names the record to its CRM link.
        CopyDocumentRow(db, QStringLiteral("SCL_NAKL"), id, target,
                        {QStringLiteral("N_PLAT_POR"), QStringLiteral("STND_UCHET"), QStringLiteral("DOPN_SCHET"),
                         QStringLiteral("NUM_SCOPE"), QStringLiteral("NUM_YEAR"), QStringLiteral("ROW_VERSION"),
                         QStringLiteral("CREATEDATE")},
                        {QStringLiteral("0"), QStringLiteral(":acc"), QStringLiteral(":x"), QStringLiteral("NULL"),
                         QStringLiteral("NULL"), QStringLiteral("1"), QStringLiteral(":created")},
                        {{"acc", true}, {"x", suffixValue}, {"created", QDateTime::currentDateTime()}});
        // The additional row is copied only when the bill has one.
        if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_ADDN WHERE UNICUM_NUM = :u"), {{"u", id}}).isValid())
            CopyDocumentRow(db, QStringLiteral("SCL_ADDN"), id, target);
        for (const ReserveLine &l : lines) {
            // A fully covered line is moved as a record, keeping its RECNO; a partly covered one
            // is split, and an uncovered one stays where it is.
            if (l.covered == l.quantity)
                db.exec(QStringLiteral("UPDATE SCL_MOVE SET UNICUM_NUM = :t, STND_UCHET = :a WHERE RECNO = :r"),
                        {{"t", target}, {"a", true}, {"r", l.record}});
            else if (l.covered > 0)
                splitLine(db, l.record, target, l.quantity, l.covered, roubleDigits, currencyDigits);
        }
        // Moving lines leaves gaps in the numbers of both bills, and both totals have changed, so
        // the two are treated alike.
        renumberLines(db, id);
        renumberLines(db, target);
        setHeaderSums(db, id);
        setHeaderSums(db, target);
        // The new bill refers to the same contract as the old one; an unlinked bill gives nothing
        // to copy.
        const CrmDocLink link = ReadDocCrmLink(db, CrmLinkDocument, id);
        if (!link.isEmpty())
            SaveDocCrmLink(db, CrmLinkDocument, target, link, false);
    }
    // The lines repeat their document's suffix, in the converted bill as well as in the new one.
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET NUMDCM_DOP = :x WHERE UNICUM_NUM = :t"), {{"x", suffixValue}, {"t", target}});
    // The accounted part holds its goods.
    std::map<std::pair<int, QString>, double> held;
    // Covered parts are added up by key first, so each goods row is updated once, in the order in
    // which it was locked.
    for (const ReserveLine &l : lines)
        held[l.key] += l.covered;
    for (const auto &[key, quantity] : held)
        if (quantity > 0)
            db.exec(QStringLiteral("UPDATE SCL_ARTC SET REZ_KOLCH = COALESCE(REZ_KOLCH, 0) - :q WHERE ID_SCLAD = :s"
                                   " AND COD_ARTIC = :a"),
                    {{"q", quantity}, {"s", key.first}, {"a", key.second}});
    // Tested on the accounted bill's own lines, which are final only now: when the bill was split,
    // the part left unaccounted does not count against the limit.
    const double excess = creditExcess(db, *doc, target);
    if (excess > 0 && !ConnectionLoginAllows(db, QStringLiteral("RshOverCred")))
        throw mrl::Error(QStringLiteral("Превышение кредита на %1 руб.!").arg(amountText(excess)));
    // Numbered last, when the accounted state and suffix are already stored in the header.
    const int number = NumberStoredDocument(db, target);
    // Number 15 with the suffix "A" shows as 15/A, and without a suffix as 15.
    const QString shown = QString::number(number) + (accountedSuffix.isEmpty() ? QString() : QLatin1Char('/') + accountedSuffix);
    return reserveAnswer(whole ? QStringLiteral("Счет переведен в учитываемые: № %1").arg(shown)
                               : QStringLiteral("Сформирован учитываемый счет № %1 на свободный остаток; "
                                                "остальное осталось в неучитываемом счете")
                                     .arg(shown),
                         target);
}
} // namespace

// Replaces the clock for later calls of the additional-information correction; an empty one brings
// back the database's time.
void SetHeaderServerClock(TServerClock clock)
{
    headerClock() = std::move(clock);
}

// All the conditions must hold for a refusal: the special mode is on, the document is an
// unaccounted bill, its information text is more than spaces, and the change goes beyond
// CHERZ_KOGO. It reads nothing itself, so the caller chooses whether the stored or the new text is
// judged.
bool MarkedUnaccountedBillRefused(bool specialMode, bool bill, bool accounted, const QString &info, bool throughWhomOnly)
{
    return specialMode && bill && !accounted && !info.trimmed().isEmpty() && !throughWhomOnly;
}

// Ties the names clients call to the functions above, which are hidden in this unit's unnamed
// namespace and reachable through the registry alone.
void RegisterHeaderProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GET_DOP_FARM"), &getDopFarm);
    registry.registerProcedure(QStringLiteral("I_CORR_DOP_FARM"), &corrDopFarm);
    registry.registerProcedure(QStringLiteral("I_CORR_HEAD"), &corrHead);
    registry.registerProcedure(QStringLiteral("I_RZV_NEUCH"), &reserveUnaccountedBill);
    registry.registerProcedure(QStringLiteral("I_CORR_OTGRDATE"), &corrOtgrDate);
    registry.registerProcedure(QStringLiteral("I_CORR_NOTE"), &corrNote);
    registry.registerProcedure(QStringLiteral("I_APPEND_DOC_INFO"), &appendDocInfo);
    registry.registerProcedure(QStringLiteral("MRL_DOC_CRM_LINK"), &docCrmLink);
}

} // namespace srv
