/*
 * Books a register's journal as at most two documents, one for sales and one for returns.
 * posInvoices checks the warehouse, register and buyer, parses the rows with posRowsOf, and sorts
 * each sale or return into already taken, unknown code or to be booked. posSavePass then runs once
 * per direction over the same list, merging rows by article, staging them and saving the document.
 * The taken lines are recorded last, because each record names the document it went into. The sets
 * built while reading the journal therefore decide both what is booked and what the caller is
 * told.
 */
#include "server/exchange/PosInvoices.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <cmath>
#include <map>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::ResultTable;

namespace {

// The optypes of the journal that are sales (2) and returns (1).
constexpr int kPosSale = 2;
// Both passes and the record of taken lines tell returns from sales by this value; rows with any
// other optype are skipped before they get that far.
constexpr int kPosReturn = 1;

// One parsed journal row. The session, receipt and code identify it for the taken check, while nn
// serves error messages and the order of invoice lines.
struct PosJournalRow {
    int nn = 0; // 1-based place in the journal
    qint64 session = 0;
    qint64 receipt = 0;
    int optype = 0;
    qint64 code = 0;
    double amount = 0;
    double price = 0;
};

// Identity of a receipt line within one register. Several journal rows may share it, for example
// when the same code was rung up twice on one receipt, and they are then taken or passed over
// together.
struct PosLineKey {
    qint64 session = 0;
    qint64 receipt = 0;
    qint64 code = 0;
    bool operator==(const PosLineKey &o) const = default;
};

// Must cover the same three fields as operator==, since equal keys have to hash alike in QSet.
size_t qHash(const PosLineKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.session, k.receipt, k.code);
}

// Reads a whole number through double, so 7 and 7.0 both pass and 7.5 is refused. The 1e15 bound
// lies below 2^53, where a double still holds each integer exactly; it also stops infinity, and
// NaN fails the floor comparison.
qint64 posWhole(const QVariant &v, int row, const char *what)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || std::floor(d) != d || std::abs(d) > 1e15)
        throw mrl::Error(QStringLiteral("Журнал кассы, строка %1: неверное значение %2 \"%3\"")
                             .arg(row)
                             .arg(QString::fromLatin1(what), v.toString()));
    return qint64(d);
}

// Fractions and negative values are allowed here; only text that is not a number, infinity and NaN
// are refused.
double posNumber(const QVariant &v, int row, const char *what)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw mrl::Error(QStringLiteral("Журнал кассы, строка %1: неверное значение %2 \"%3\"")
                             .arg(row)
                             .arg(QString::fromLatin1(what), v.toString()));
    return d;
}

// Turns the parameter into typed rows and throws at the first bad one, before anything is written.
// An empty list is valid and gives no rows.
QList<PosJournalRow> posRowsOf(const QVariant &v)
{
    if (v.typeId() != QMetaType::QVariantList)
        throw mrl::Error(QStringLiteral("Не передан журнал кассы"));
    QList<PosJournalRow> rows;
    for (const QVariant &item : v.toList()) {
        const QVariantList f = item.toList();
        // Counted from 1 over all rows, including those whose optype is skipped later, so messages
        // point at the row's place in the journal as passed.
        const int nn = int(rows.size()) + 1;
        if (f.size() != 6)
            throw mrl::Error(QStringLiteral("Журнал кассы, строка %1: неверное число полей").arg(nn));
        PosJournalRow r;
        r.nn = nn;
        r.session = posWhole(f[0], nn, "session");
        r.receipt = posWhole(f[1], nn, "receipt");
        r.optype = int(posWhole(f[2], nn, "optype"));
        r.code = posWhole(f[3], nn, "code");
        r.amount = posNumber(f[4], nn, "amount");
        r.price = posNumber(f[5], nn, "price");
        rows << r;
    }
    return rows;
}

// The article of the bar-code row Code among the goods of the warehouse;
// empty when there is none.
QString posArticleOf(Database &db, qint64 code, int warehouse)
{
    // A code may have several matching rows. The lowest BAR_KIND wins and then the lowest ID, so
    // the choice is the same on each run.
    return db.scalar(QStringLiteral("SELECT C.ARTIC FROM SCL_CODE C JOIN SCL_ARTC A ON A.COD_ARTIC = C.ARTIC"
                                    " AND A.ID_SCLAD = :w WHERE C.CODE = :c ORDER BY C.BAR_KIND, C.ID"),
                     {{"w", warehouse}, {"c", code}})
        .toString();
}

// Looks only at what is stored in the table. Lines taken by the running call are not there yet,
// which is why posInvoices tracks them in takenNow.
bool posLineTaken(Database &db, const QString &reg, const PosLineKey &k)
{
    return db
        .scalar(QStringLiteral("SELECT 1 FROM EXCH_POS_TAKEN WHERE REGISTER = :r AND SESSION_NO = :s"
                               " AND RECEIPT = :n AND CODE = :c"),
                {{"r", reg}, {"s", k.session}, {"n", k.receipt}, {"c", k.code}})
        .isValid();
}

// Running totals of one article within one pass. value stays unrounded, so that the average price
// and the line sum are not built from already rounded parts.
struct PosArticleLine {
    int nn = 0;
    double quantity = 0;
    double value = 0;     // sum of price x amount
    double retailSum = 0; // sum of each row's price x amount rounded
};

// Rounds to two decimals, halves away from zero: 0.125 becomes 12.5, then 13, then 0.13.
double posRound2(double v)
{
    return std::round(v * 100) / 100;
}

// Saves the invoice of one pass; 0 when there was nothing to save, else the
// new document's id.
int posSavePass(Database &db, const ProcContext &c, const QString &buyer,
                const QList<QPair<PosJournalRow, QString>> &rows, bool returns)
{
    const int warehouse = c.param(QStringLiteral("id_scl")).toInt();
    std::map<QString, PosArticleLine> byArticle;
    for (const auto &[row, article] : rows) {
        // Keeps the rows of this pass only. A sales pass over a journal holding nothing but
        // returns leaves the map empty and saves no document.
        if ((row.optype == kPosReturn) != returns)
            continue;
        PosArticleLine &l = byArticle[article];
        // The line takes the number of the article's last row. Articles never share a journal row,
        // so these numbers are distinct and the sort below has no ties.
        l.nn = std::max(l.nn, row.nn);
        l.quantity += row.amount;
        l.value += row.amount * row.price;
        // Rounded per row, so it can differ from the line sum. Two rows of 0.5 at 0.25 give 0.13 +
        // 0.13 = 0.26 here, while value is 0.25.
        l.retailSum += posRound2(row.amount * row.price);
    }
    if (byArticle.empty())
        return 0;
    QList<TStagingLine> lines;
    double total = 0;
    for (const auto &[article, a] : byArticle) {
        TStagingLine l;
        l.number = a.nn;
        l.kind = KindOutgoing;
        l.article = article;
        l.quantity = l.requested = a.quantity;
        // The average price weighted by amount: 2 at 10 and 1 at 13 give 33 / 3 = 11. The test for
        // zero avoids a division by zero when the amounts cancel out.
        l.price = a.quantity != 0 ? a.value / a.quantity : 0;
        l.sum = posRound2(a.value);
        l.retailSum = a.retailSum;
        l.warehouse = warehouse;
        lines << l;
        // Adds the rounded line sums, so the document's total agrees with its lines.
        total += l.sum;
    }
    // The map is ordered by article; this restores the order of the journal.
    std::sort(lines.begin(), lines.end(), [](const TStagingLine &a, const TStagingLine &b) { return a.number < b.number; });
    // The first call passes 0 and gets an id back. Each later call passes that id on, so all packs
    // of lines gather under one staging id, the one INSERT_NAKL2 is given below.
    int staging = 0;
    for (const QStringList &texts : PackStagingCalls(lines)) {
        const ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("INS_TMP_MOV3"),
            {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
        if (r.returnValue != 0)
            throw mrl::Error(QStringLiteral("Ошибка приема накладной %1").arg(r.returnValue));
        staging = r.output("unicum_num").toInt();
    }
    const ProcResult saved = mrl::db::callProcedure(
        db, QStringLiteral("INSERT_NAKL2"),
        {{"unicum_tmp", staging},
         {"skip_test", 1},
         {"sclad", warehouse},
         {"date_p_por", QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))},
         {"sum_por", posRound2(total)},
         {"stnd_uchet", 1},
         {"oplata_sch", 0},
         {"not_nal", 1},
         {"valutroubl", 0},
         {"chast_oplt", 0},
         {"vozvrat_pr", returns ? 1 : 0},
         {"type_doc", KindOutgoing},
         {"organiznkl", buyer},
         {"my_organiz", c.param(QStringLiteral("my_organiz")).toString()},
         {"family", mrl::db::LoginCatalogue(db).currentUser()},
         {"otmetka", 0},
         {"vid_doc", QStringLiteral("Касса")},
         {"brieforg", c.param(QStringLiteral("brieforg")).toString()},
         {"need_arc", 0},
         {"autopodbor", 0},
         {"test_zap", 0},
         {"rash_perem", 0},
         {"multi_s", 0},
         {"n_plat_por", QVariant()}});
    // Throwing, instead of returning 0, matters: 0 means an empty pass to posInvoices, which would
    // go on and record the lines as taken.
    if (saved.returnValue != SaveOk)
        throw mrl::Error(QStringLiteral("Ошибка приема накладной %1").arg(saved.returnValue));
    return saved.output(QStringLiteral("unicum_num")).toInt();
}

ProcResult posInvoices(ProcContext &c)
{
    Database &db = c.db();
    const int warehouse = c.param(QStringLiteral("id_scl")).toInt();
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :w"), {{"w", warehouse}}).isValid())
        throw mrl::Error(QStringLiteral("Склад для приема накладных не найден: %1").arg(warehouse));
    const QString reg = c.param(QStringLiteral("register")).toString().trimmed();
    if (reg.isEmpty() || reg.size() > 254)
        throw mrl::Error(QStringLiteral("Неверное имя кассы \"%1\"").arg(reg));
    const QList<PosJournalRow> rows = posRowsOf(c.param(QStringLiteral("rows")));
    // The invoices are the buyer's as every document is a counterparty's:
    // by its code and its name.
    const QString buyerCode = c.param(QStringLiteral("brieforg")).toString();
    // An invalid result means there is no such row.
    const QVariant buyer = db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", buyerCode}});
    if (buyerCode.trimmed().isEmpty() || !buyer.isValid())
        throw mrl::Error(
            QStringLiteral("Нет организации «%1», покупателя в кассе: накладные из РМК не приняты").arg(buyerCode));

    // takenBefore holds keys found in the table, takenNow those first met in this call. takenOrder
    // lists both in journal order, each key once, for the result set.
    QSet<PosLineKey> takenBefore;
    QSet<PosLineKey> takenNow;
    QList<PosLineKey> takenOrder;
    QList<qint64> unknown;
    QHash<qint64, QString> articles;
    QList<QPair<PosJournalRow, QString>> toBook;
    for (const PosJournalRow &r : rows) {
        if (r.optype != kPosSale && r.optype != kPosReturn)
            continue;
        const PosLineKey key{r.session, r.receipt, r.code};
        if (takenBefore.contains(key))
            continue;
        // takenNow is asked first, so a second row with the same key goes on to be booked and is
        // not mistaken for a line of an earlier call.
        if (!takenNow.contains(key) && posLineTaken(db, reg, key)) {
            takenBefore.insert(key);
            takenOrder << key;
            continue;
        }
        // The lookup is cached per code, including an empty answer, so an unknown code on many
        // rows is searched once.
        if (!articles.contains(r.code))
            articles.insert(r.code, posArticleOf(db, r.code, warehouse));
        const QString article = articles.value(r.code);
        // The key is not added to takenOrder, so the caller is not told the line was taken, and
        // the line can be booked by a later call once its code is known.
        if (article.isEmpty()) {
            if (!unknown.contains(r.code))
                unknown << r.code;
            continue;
        }
        if (!takenNow.contains(key)) {
            takenNow.insert(key);
            takenOrder << key;
        }
        toBook << qMakePair(r, article);
    }

    int made = 0;
    QHash<bool, int> documentOf;
    // Sales go first, then returns. A pass without rows returns 0 and leaves no entry in
    // documentOf.
    for (bool returns : {false, true})
        if (const int doc = posSavePass(db, c, buyer.toString(), toBook, returns)) {
            documentOf.insert(returns, doc);
            ++made;
        }
    // Read once, so all lines of the call carry the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &[row, article] : toBook) {
        const PosLineKey key{row.session, row.receipt, row.code};
        // Removing the key both tests and marks it, which gives one record per key. If a key has a
        // sale row and a return row, the record names the document of whichever came first in the
        // journal.
        if (!takenNow.remove(key))
            continue; // recorded with an earlier row of the same line
        db.exec(QStringLiteral("INSERT INTO EXCH_POS_TAKEN (REGISTER, SESSION_NO, RECEIPT, CODE, UNICUM_NUM, TAKEN)"
                               " VALUES (:r, :s, :n, :c, :u, :t)"),
                {{"r", reg},
                 {"s", key.session},
                 {"n", key.receipt},
                 {"c", key.code},
                 {"u", documentOf.value(row.optype == kPosReturn)},
                 {"t", now}});
    }

    ProcResult result;
    ResultTable head;
    head.fields = QStringList{QStringLiteral("CODE"), QStringLiteral("COUNT")};
    head.rows.push_back({0, made});
    ResultTable taken;
    taken.fields = QStringList{QStringLiteral("SESSION"), QStringLiteral("RECEIPT"), QStringLiteral("CODE")};
    for (const PosLineKey &k : takenOrder)
        taken.rows.push_back({k.session, k.receipt, k.code});
    ResultTable missing;
    missing.fields = QStringList{QStringLiteral("CODE")};
    for (qint64 code : unknown)
        missing.rows.push_back({code});
    // Callers tell these tables apart by position, so their order is part of the procedure's
    // contract.
    result.resultSets.push_back(std::move(head));
    result.resultSets.push_back(std::move(taken));
    result.resultSets.push_back(std::move(missing));
    return result;
}

} // namespace

void RegisterPosProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_POS_INVOICES"), &posInvoices);
}

} // namespace srv
