/*
 * Tests whether a document dated in the past, or changed there, would leave goods short on its own
 * date or on a later day. StockOnDateTested says whether the test applies, from the caller's bits
 * or from settings. FindStockOnDateShortage then takes today's balances, undoes the ledger back to
 * the first day concerned, and replays it forward with the new lines in place. It returns the
 * first refusal it meets, or nothing, and writes no data.
 */
#include "server/documents/StockOnDate.h"

#include "server/documents/SaveProcedures.h"
#include "server/security/SecurityProcedures.h"
#include "server/security/UserIdentity.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace srv {

namespace {

constexpr double kLedgerEps = 1e-11;

using Key = std::pair<int, QString>;

// The value of Key in Section of an ini text; a null string when absent.
QString iniValue(const QString &text, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            // Drops the first and last character, so "[InpDoc]" gives "InpDoc"; case is ignored
            // for sections and keys alike.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // Splits at the first equals sign, so a value may contain others; a line that begins with
        // one has no key and is passed over. The first match wins.
        const qsizetype eq = line.indexOf(u'=');
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// The stricter of two CheckOstOnDate values: on beats off, and a negative
// value (AllowMinus taken as off) beats a positive one.
int stricter(int a, int b)
{
    // stricter(0, 1) is 1, stricter(1, -1) is -1 and stricter(-1, -2) is -2. Since 0 gives way to
    // any other value, it serves as the starting point when several settings are combined.
    if (a < 0 || b < 0)
        return std::min(a, b);
    return std::max(a, b);
}

// The settings pushed to the login: the default row and every row whose
// list of user ids holds the login's.
int pushedSetting(mrl::db::Database &db)
{
    // An installation without this table simply has no pushed settings, and 0 leaves the login's
    // own setting to decide.
    if (!db.catalogue().tableExists(QStringLiteral("nastr_values")))
        return 0;
    const QString login = mrl::db::LoginCatalogue(db).currentUser();
    // Without a login name the id is -1, and then only default rows are read.
    const int uid = login.isEmpty() ? -1 : UserIdOf(db, login);
    int value = 0;
    mrl::db::Query q(db, QStringLiteral("SELECT defaultconf, listuid, INFO FROM nastr_values"));
    q.exec();
    while (q.next()) {
        if (!q.value(0).toBool()) {
            const QStringList ids = q.value(1).toString().split(u',', Qt::SkipEmptyParts);
            if (uid < 0 || !ids.contains(QString::number(uid)))
                continue;
        }
        // A row that lacks the key yields a null string, which toInt turns into 0, so it changes
        // nothing.
        value = stricter(value, iniValue(q.value(2).toString(), QStringLiteral("InpDoc"), QStringLiteral("CheckOstOnDate")).toInt());
    }
    return value;
}

// A day as the engine groups it: a date, or an ISO text of one.
QDate dayOf(const QVariant &v)
{
    // Some engines return the grouped day as text, perhaps with a time after it; the first ten
    // characters are the ISO date.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// What the ledger moved on each day from a date on: fact and accounted
// bill holds, per goods.
struct DayMoves {
    double fact = 0;
    double held = 0;
};
using Ledger = std::map<Key, std::map<QDate, DayMoves>>;

// Sums the ledger per goods and day, leaving out the document leftOut, whose new version the
// caller adds itself. Goods or days without movement have no entry.
Ledger ledgerFrom(mrl::db::Database &db, const QDate &from, int leftOut, const std::vector<Key> &keys)
{
    Ledger ledger;
    if (keys.empty())
        return ledger;
    mrl::db::Params p{{"from", from}, {"own", leftOut}, {"pin", KindIncoming}, {"pout", KindOutgoing},
                      {"bill", KindBill}, {"held", true}};
    QStringList articles, warehouses;
    // Each article gets its own parameter, a0, a1 and so on, while a warehouse is bound once
    // however many keys share it.
    for (const Key &k : keys) {
        const QString a = QStringLiteral("a%1").arg(articles.size());
        if (!p.contains(QStringLiteral("s%1").arg(k.first))) {
            warehouses << QStringLiteral(":s%1").arg(k.first);
            p.insert(QStringLiteral("s%1").arg(k.first), k.first);
        }
        articles << QLatin1Char(':') + a;
        p.insert(a, k.second);
    }
    const QString day = db.dialect().dateOnly(QStringLiteral("M.DATE_PREDM"));
    // Direction comes from the line kind, hence ABS on the quantity. A bill moves no goods: it
    // only holds them, and only when accounted, so it goes to the second sum.
    mrl::db::Query q(db, QStringLiteral("SELECT M.ID_SCLAD, M.NAME_PREDM, %1,"
                                        " SUM(CASE WHEN M.TYPDOCM_PR = :pin THEN ABS(M.KOLC_PREDM)"
                                        " WHEN M.TYPDOCM_PR = :pout THEN -ABS(M.KOLC_PREDM) ELSE 0 END),"
                                        " SUM(CASE WHEN M.TYPDOCM_PR = :bill AND M.STND_UCHET = :held"
                                        " THEN ABS(M.KOLC_PREDM) ELSE 0 END)"
                                        " FROM SCL_MOVE M WHERE M.ID_SCLAD IN (%2) AND M.NAME_PREDM IN (%3)"
                                        " AND M.DATE_PREDM >= :from AND M.UNICUM_NUM <> :own"
                                        " GROUP BY M.ID_SCLAD, M.NAME_PREDM, %1")
                             .arg(day, warehouses.join(u','), articles.join(u',')));
    q.bindAll(p);
    q.exec();
    while (q.next()) {
        const Key key{q.value(0).toInt(), q.value(1).toString()};
        // Two separate IN lists select every pairing: keys (3, A) and (7, B) also bring (3, B) and
        // (7, A), which nobody asked for.
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            continue; // an article of the list in another warehouse of the list
        const QDate d = dayOf(q.value(2));
        DayMoves &m = ledger[key][d];
        m.fact += q.value(3).toDouble();
        m.held += q.value(4).toDouble();
    }
    return ledger;
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// What the new version does to the fact balance and the holds of Key on its date.
struct DocEffect {
    double fact = 0;
    double held = 0;
};

// Must count kinds as the sums in ledgerFrom do, or the new version would weigh differently from
// the stored documents around it. An unaccounted bill has no effect.
DocEffect effectOf(const TDatedLine &l, bool accounted)
{
    if (l.kind == KindIncoming)
        return {l.quantity, 0};
    if (l.kind == KindOutgoing)
        return {-l.quantity, 0};
    if (l.kind == KindBill && accounted)
        return {0, l.quantity};
    return {};
}

} // namespace

// The setting pushed to the login and the login's own are combined, so neither can loosen the
// other.
int StockOnDateSetting(mrl::db::Database &db)
{
    return stricter(pushedSetting(db),
                    ConnectionLoginSetting(db, QStringLiteral("InpDoc"), QStringLiteral("CheckOstOnDate")).toInt());
}

bool StockOnDateTested(mrl::db::Database &db, int testZap)
{
    // Bit 4 or bit 8 is enough and spares reading the settings: 5 contains 4 and passes, 3 has
    // neither. Otherwise any setting other than 0 turns the test on, a negative one included.
    return (testZap & 12) != 0 || StockOnDateSetting(db) != 0;
}

// The ledger is read without the old version, so in.now must also be the balance without it;
// otherwise the walk back starts from the wrong figure. Goods are tried in the order they were
// added, which decides the refusal returned when several are short.
std::optional<TStockOnDateRefusal> FindStockOnDateShortage(mrl::db::Database &db, const TStockOnDateInput &in)
{
    if (!in.date.isValid())
        return std::nullopt;
    // The goods tested: those of tested lines, and the receipts a correction lowers.
    std::map<Key, double> oldIncoming, newIncoming;
    for (const TDatedLine &l : in.oldLines)
        if (l.kind == KindIncoming)
            oldIncoming[{l.warehouse, l.article}] += l.quantity;
    for (const TDatedLine &l : in.lines)
        if (l.kind == KindIncoming)
            newIncoming[{l.warehouse, l.article}] += l.quantity;
    std::vector<Key> keys;
    const auto add = [&keys](const Key &k) {
        if (std::find(keys.begin(), keys.end(), k) == keys.end())
            keys.push_back(k);
    };
    for (const TDatedLine &l : in.lines)
        if (l.testFact || l.testFree)
            add({l.warehouse, l.article});
    std::vector<Key> lowered;
    // A receipt is lowered when it brings less than before or moves to a later date, which leaves
    // the days in between without the goods. Goods dropped from the document read as 0 in
    // newIncoming and so count as lowered.
    for (const auto &[k, q] : oldIncoming)
        if (newIncoming[k] < q - kLedgerEps || in.date > in.oldDate) {
            lowered.push_back(k);
            add(k);
        }
    if (keys.empty())
        return std::nullopt;
    // Reading starts at the earlier of the two dates, because a receipt moved from the 3rd to the
    // 8th must be missed from the 3rd on.
    QDate from = in.date;
    if (in.oldDocument > 0 && in.oldDate.isValid() && in.oldDate < from)
        from = in.oldDate;
    const Ledger ledger = ledgerFrom(db, from, in.oldDocument, keys);

    for (const Key &key : keys) {
        const auto nowIt = in.now.find(key);
        const double factNow = nowIt == in.now.end() ? 0 : nowIt->second.first;
        // The pair holds the fact and the free balance, so their difference is what bills hold;
        // goods not listed count as 0.
        const double heldNow = nowIt == in.now.end() ? 0 : nowIt->second.first - nowIt->second.second;
        const auto days = ledger.find(key);
        static const std::map<QDate, DayMoves> kNone;
        const std::map<QDate, DayMoves> *read = days == ledger.end() ? &kNone : &days->second;
        // A bill's released holds leave its day, as they left the balance now.
        std::map<QDate, DayMoves> lessReleased;
        // A bill dated before the ledger's first day needs no correction, since its day is not
        // read. Otherwise, if it held 4 and the balance now holds 0, undoing its day unchanged
        // would give -4 held before it.
        if (const auto r = in.released.find(key); r != in.released.end() && in.releasedOn.isValid() && in.releasedOn >= from) {
            lessReleased = *read;
            lessReleased[in.releasedOn].held -= r->second;
            read = &lessReleased;
        }
        const std::map<QDate, DayMoves> &moves = *read;
        // The balances just before the first day of the ledger read.
        double fact = factNow, held = heldNow;
        // With 10 now, 5 received on the 3rd and 2 issued on the 5th, the balance before the 3rd
        // is 10 - 5 + 2 = 7.
        for (const auto &[d, m] : moves) {
            fact -= m.fact;
            held -= m.held;
        }
        // The document's own lines of these goods, in their order.
        std::vector<const TDatedLine *> own;
        DocEffect doc;
        for (const TDatedLine &l : in.lines)
            if (l.warehouse == key.first && l.article == key.second) {
                own.push_back(&l);
                const DocEffect e = effectOf(l, in.accounted);
                doc.fact += e.fact;
                doc.held += e.held;
            }
        const bool isLowered = std::find(lowered.begin(), lowered.end(), key) != lowered.end();
        // The balances on the document's date, before its lines.
        double factOnDate = fact, heldOnDate = held;
        // Everything else on the document's own day counts as done before it, issues as well as
        // receipts.
        for (const auto &[d, m] : moves)
            if (d <= in.date) {
                factOnDate += m.fact;
                heldOnDate += m.held;
            }
        double taken = 0, reserved = 0;
        // Lines draw on the same balance one after another: with 5 on the date, two tested lines
        // of 3 pass and fail, the second reporting 5 - 3 = 2 available. An untested line is not
        // refused here but still uses up stock for those after it, and a receipt line adds to it.
        for (const TDatedLine *l : own) {
            const DocEffect e = effectOf(*l, in.accounted);
            if (l->testFact && e.fact < 0 && l->quantity + taken > factOnDate + kLedgerEps)
                return TStockOnDateRefusal{StockOnDateFactShortage, l->number, l->article, factOnDate - taken,
                                           factOnDate - heldOnDate - taken - reserved};
            // The free test applies to lines that issue goods or hold them; a receipt needs no
            // free balance.
            const bool holds = e.fact < 0 || e.held > 0;
            const double freeOnDate = factOnDate - heldOnDate - taken - reserved;
            if (l->testFree && holds && l->quantity > freeOnDate + kLedgerEps)
                return TStockOnDateRefusal{StockOnDateFreeShortage, l->number, l->article, factOnDate - taken, freeOnDate};
            taken -= e.fact;
            reserved += e.held;
        }
        // Every later day with the document in its place: the first day whose balance is negative.
        const bool tested = isLowered || std::any_of(own.begin(), own.end(), [](const TDatedLine *l) { return l->testFact; });
        // A document that does not reduce the fact balance cannot make a later day worse, unless a
        // receipt was lowered: then even a positive effect is smaller or later than what stood
        // there before.
        if (!tested || (doc.fact >= 0 && !isLowered))
            continue;
        double running = fact;
        bool docCounted = false;
        auto check = [&](const QDate &d) -> std::optional<TStockOnDateRefusal> {
            if (running >= -kLedgerEps)
                return std::nullopt;
            const int line = own.empty() ? 1 : own.back()->number;
            if (isLowered)
                return TStockOnDateRefusal{StockOnDateIncomingRemoved, 1, key.second, dateText(d), 0};
            return TStockOnDateRefusal{StockOnDateNegativeLater, line, key.second, dateText(d), 0};
        };
        // Days come in ascending order, and the document is added once, on reaching the first day
        // not before its own. If that day is later, the document's own date is checked first. From
        // 10, an issue of 6 on the 5th leaves 4, and 7 issued on the 8th makes -3, so the 8th is
        // reported.
        for (const auto &[d, m] : moves) {
            if (!docCounted && d >= in.date) {
                running += doc.fact;
                docCounted = true;
                if (d > in.date)
                    if (auto r = check(in.date))
                        return r;
            }
            running += m.fact;
            // Days before the document matter only for a lowered receipt, whose goods may be
            // missing there.
            if (d >= in.date || isLowered)
                if (auto r = check(d))
                    return r;
        }
        // No movement on or after the document's date: it is added after the last day read, and
        // one check is enough.
        if (!docCounted) {
            running += doc.fact;
            if (auto r = check(in.date))
                return r;
        }
    }
    return std::nullopt;
}

} // namespace srv
