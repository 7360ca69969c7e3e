/*
 * Stores and deletes the documents of a custodial warehouse on top of the general procedures
 * INSERT_NAKL2 and I_DELETE_NAKL. CustodySaveOf turns a page into staging lines and parameters;
 * custodySave reads the staged lines back from TMP_MOVE, takes its locks, runs its tests and calls
 * INSERT_NAKL2. Lot codes contain the document number, which comes out of that call, so lines are
 * staged under placeholder lots and renamed afterwards in both SCL_MOVE and SCL_SROK. Staged lines
 * say what is stored; page lines add texts and the lots known before. custodyDelete first looks
 * for later documents that rest on the one to go.
 */
#include "server/documents/CustodyProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"
#include "server/documents/StockTestRule.h"
#include "server/goods/BatchProcedures.h"
#include "server/period/PeriodMark.h"

#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

// Depositor "КЛИЕНТ" and number 12 give "КЛИЕНТ#12". SavedDoc::otherTariffType recognises own lots
// by the depositor and "#", so the two must change together.
QString CustodyLotCode(const QString &depositor, int number)
{
    return depositor + QLatin1Char('#') + QString::number(number);
}

// The kind at the end keeps apart the service lots of two documents that share depositor and
// number but differ in kind. Number 12 by day gives "КЛИЕНТ#12/Д" followed by the kind.
QString CustodyServiceLot(const QString &depositor, int number, bool day, const QString &kind)
{
    return CustodyLotCode(depositor, number) + (day ? QStringLiteral("/Д") : QStringLiteral("/Н")) + kind;
}

// Accepts a month with a year as well as a full date, and takes a comma for a dot. "03,25" becomes
// "01.03.25" and then "01.03.2025"; "03.2025" ends the same. Text that is no date gives an empty
// string, not an error.
QString NormalisedBestBefore(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.size() == 5)
        t.prepend(QStringLiteral("01."));
    // The first prefix makes eight characters of five, so this test cannot add a second day to the
    // same text.
    if (t.size() == 7)
        t.prepend(QStringLiteral("01."));
    QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(t, QStringLiteral("d.M.yy"));
        // Qt reads a two-digit year as one of the 1900s, so "25" arrives as 1925 and is moved to
        // 2025.
        if (d.isValid() && d.year() < 2000)
            d = d.addYears(100);
    }
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Builds two views of the same lines in the same order: the staging rows, and the page list that
// custodySave receives as "lines". The lot in the page map is whatever the page put there, so it
// may differ from the staged lot; followAcceptance relies on that to find the old lot of a
// corrected acceptance.
TCustodySave CustodySaveOf(const QList<TCustodyLine> &lines, int warehouse)
{
    TCustodySave save;
    QVariantList page;
    double total = 0;
    for (const TCustodyLine &l : lines) {
        TStagingLine s;
        s.number = int(save.staged.size()) + 1;
        s.kind = l.movement;
        s.article = l.article;
        s.quantity = s.requested = l.quantity;
        s.price = l.price;
        // A given sum wins over the product, even when it is zero: price 12.5 and quantity 4 make
        // 50 only when no sum was given.
        s.sum = l.sum ? *l.sum : l.price * l.quantity;
        s.lot = l.lot;
        s.expiry = l.lotDate;
        s.warehouse = warehouse;
        s.currency = QStringLiteral("RUB");
        save.staged << s;
        total += s.sum;
        QVariantMap m = l.page;
        // Group and article replace any entries the page had under these keys, because the
        // follow-ups choose and find lines by them.
        m.insert(QStringLiteral("group"), l.group);
        m.insert(QStringLiteral("article"), l.article);
        page << m;
    }
    save.params = {{"sclad", warehouse}, {"sum_por", total}, {"sum_rozn", total}, {"lines", page}};
    return save;
}

namespace {

// The lot goods of an acceptance are staged under until its number is known; followAcceptance
// replaces it, and no row of the document should keep it.
const QString kTempLot = QStringLiteral("###temp###");
// The markers are placeholder lots in staged lines, and the labels below are the texts stored in
// OS_OTM. serviceLot compares the page's os_otm with the day label exactly, and any other text
// counts as night.
const QString kDayMarker = QStringLiteral("ДНЕВНОЙ");
const QString kNightMarker = QStringLiteral("НОЧНОЙ");
const QString kDayLabel = QStringLiteral("Дневной");
const QString kNightLabel = QStringLiteral("Ночной");

// Goods kinds of the custodial warehouse and whether they are stock-tested.
const struct {
    const char *kind;
    bool tested;
} kCustodyKinds[] = {{"ТОВАР", true}, {"УСЛУГА", false}, {"ХРАНЕНИЕ", false}};

// NULL and blank text both become empty, so lots compare equal in memory whichever of the two the
// database holds.
QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Fifteen significant digits hide the binary remainder of a sum in messages: 0.1 + 0.2 prints as
// 0.3.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

// Filled by position in stagedLines and custodyDelete, so a change in the order of the fields must
// be made in both places.
struct StagedLine {
    int number = 0;
    QString article;
    QString kind;
    double quantity = 0;
    QString lot;
    QDate expiry;
    int warehouse = 0;
};

// Read by line number, so that the tests stop at the first line in document order that breaks a
// rule.
std::vector<StagedLine> stagedLines(Database &db, int key)
{
    Query q(db, QStringLiteral("SELECT NUM_PREDMT, NAME_PREDM, TYPDOCM_PR, KOLC_PREDM, PARTIA, SROK, ID_SCLAD"
                               " FROM TMP_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT"));
    q.bind(QStringLiteral("u"), key);
    q.exec();
    std::vector<StagedLine> lines;
    while (q.next())
        lines.push_back({q.value(0).toInt(), textOf(q.value(1)), textOf(q.value(2)), q.value(3).toDouble(),
                         textOf(q.value(4)), DateOfValue(q.value(5)), q.value(6).toInt()});
    return lines;
}

// One line of the page as the follow-ups take it.
struct PageLine {
    QString group;
    QString article;
    QString lot;
    QDate expiry;
    QVariantMap values;
    QVariant value(const char *name) const { return values.value(QString::fromLatin1(name)); }
    QString text(const char *name) const { return textOf(value(name)); }
};

// A missing parameter gives no lines. The document is then still saved, and only the follow-ups
// that work from staged lines take effect.
std::vector<PageLine> pageLines(const QVariant &param)
{
    std::vector<PageLine> lines;
    for (const QVariant &item : param.toList()) {
        const QVariantMap m = item.toMap();
        PageLine l;
        l.values = m;
        l.group = textOf(m.value(QStringLiteral("group")));
        l.article = textOf(m.value(QStringLiteral("article")));
        l.lot = textOf(m.value(QStringLiteral("partia")));
        l.expiry = DateOfValue(m.value(QStringLiteral("srok")));
        lines.push_back(l);
    }
    return lines;
}

QString lotName(const QString &lot, const QDate &expiry)
{
    return expiry.isValid() ? QStringLiteral("%1 от %2").arg(lot, expiry.toString(QStringLiteral("dd.MM.yyyy"))) : lot;
}

// The custodial goods kinds the catalogue lacks, with their stock test.
void ensureCustodyKinds(Database &db)
{
    // A kind already in the catalogue is left as it is, so a stock-test flag changed there
    // survives. The flag of a newly added kind is what testLots reads a moment later.
    for (const auto &k : kCustodyKinds) {
        const QString kind = QString::fromUtf8(k.kind);
        if (!db.scalar(QStringLiteral("SELECT 1 FROM TIP_TOVR WHERE SIGNIFIC = :k"), {{"k", kind}}).isValid())
            db.exec(QStringLiteral("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE) VALUES (:k, :k, :f)"),
                    {{"k", kind}, {"f", k.tested}});
    }
}

// What the lot holds for Line: its SCL_SROK row, and what the corrected
// document Corr took of it.
double lotHolds(Database &db, const StagedLine &l, int corr)
{
    // LotCondition gets the parameter list together with the lot, so it has to be called before
    // the list is used for the query.
    Params p{{"a", l.article}, {"s", l.warehouse}};
    const QString where = LotCondition(QString(), l.lot, l.expiry, p);
    // A lot without a row counts as holding nothing, so any withdrawal of tested goods from it is
    // refused.
    double held = db.scalar(QStringLiteral("SELECT OSTATOK FROM SCL_SROK WHERE ARTICUL = :a AND ID_SCLAD = :s AND ") + where, p)
                      .toDouble();
    if (corr > 0) {
        // The document being corrected has already reduced the balance. If the lot shows 3 and the
        // old version took 5, the new version may take up to 8. Its incoming lines are not
        // counted.
        p.insert(QStringLiteral("u"), corr);
        p.insert(QStringLiteral("out"), KindOutgoing);
        held += db.scalar(QStringLiteral("SELECT SUM(KOLC_PREDM) FROM SCL_MOVE WHERE UNICUM_NUM = :u AND TYPDOCM_PR = :out"
                                         " AND NAME_PREDM = :a AND ID_SCLAD = :s AND ") +
                              where,
                          p)
                    .toDouble();
    }
    return held;
}

// Lines of tested goods taken out of a lot may not exceed what it holds;
// their goods rows are locked first (in their order), as every writer of
// a lot holds its goods row.
void testLots(Database &db, const std::vector<StagedLine> &lines, int corr)
{
    // Ordered by warehouse and article, which is also the order of the locks: two saves that share
    // goods then wait for each other instead of deadlocking. Several lines of one article lock its
    // row once.
    std::map<std::pair<int, QString>, bool> goods;
    for (const StagedLine &l : lines)
        if (l.kind == KindOutgoing && (!l.lot.isEmpty() || l.expiry.isValid()))
            goods.emplace(std::pair{l.warehouse, l.article}, false);
    const QString forUpdate = db.dialect().forUpdate();
    for (auto &[key, tested] : goods) {
        Query q(db, QStringLiteral("SELECT A.CHECK_SAVE, (SELECT T.CHECK_SAVE FROM TIP_TOVR T WHERE T.SIGNIFIC = A.TIP_TOVR)"
                                   " FROM SCL_ARTC A WHERE A.ID_SCLAD = :s AND A.COD_ARTIC = :a") +
                        forUpdate);
        q.bindAll({{"s", key.first}, {"a", key.second}});
        q.exec();
        // Goods missing from the warehouse count as untested, so their lines pass without a look
        // at the lot.
        tested = q.next() && GoodsStockTested(q.value(1), q.value(0));
    }
    std::map<std::tuple<int, QString, QString, QDate>, double> taken;
    for (const StagedLine &l : lines) {
        if (l.kind != KindOutgoing || (l.lot.isEmpty() && !l.expiry.isValid()) || !goods[{l.warehouse, l.article}])
            continue;
        // Lines of the same lot are added up. With 10 in the lot, lines of 6 and 5 pass the first
        // and stop at the second, whose message shows 11 as the quantity taken.
        double &sum = taken[{l.warehouse, l.article, l.lot, l.expiry}];
        sum += l.quantity;
        const double held = lotHolds(db, l, corr);
        // The small margin keeps rounding in the floating-point sum from refusing a lot that is
        // emptied exactly.
        if (sum > held + 1e-9)
            throw mrl::Error(QStringLiteral("Строка %1 (%2): в партии %3 осталось %4, а списывается %5. Сохранение невозможно.")
                                 .arg(l.number)
                                 .arg(l.article, lotName(l.lot, l.expiry), numberText(held), numberText(sum)));
    }
}

// No line draws on a lot accepted after the document's date.
void testLotDates(const std::vector<StagedLine> &lines, const QDate &date)
{
    // The lot's date is the date of its acceptance, so drawing on it the same day is allowed. The
    // day and night markers are exempt because they name no accepted lot.
    for (const StagedLine &l : lines)
        if (l.expiry.isValid() && l.expiry > date && l.lot != kDayMarker && l.lot != kNightMarker)
            throw mrl::Error(QStringLiteral("Строка %1 (%2): дата документа %3 раньше приема партии %4. Сохранение невозможно.")
                                 .arg(l.number)
                                 .arg(l.article, date.toString(QStringLiteral("dd.MM.yyyy")), lotName(l.lot, l.expiry)));
}

// An act comes after the depositor's latest act; his row is locked so
// that two workstations' acts are tested one after the other.
void lockDepositor(Database &db, int warehouse, const QString &depositor)
{
    const QString forUpdate = db.dialect().forUpdate();
    // A depositor without a row in _PARTNER cannot be locked, so the warehouse row stands in and
    // acts there still queue up.
    if (!db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER WHERE N_USER = :o") + forUpdate, {{"o", depositor}}).isValid())
        db.scalar(QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :s") + forUpdate, {{"s", warehouse}});
}

// An act on the same date is refused too, since the comparison includes the date itself. The act
// under correction is left out by its id; a new one passes 0. The lock must come before the query,
// or two workstations could both find no later act.
void testActOrder(Database &db, int warehouse, const QString &depositor, const QDate &date, int corr)
{
    lockDepositor(db, warehouse, depositor);
    Query q(db, QStringLiteral("SELECT N_PLAT_POR, DATE_P_POR FROM SCL_NAKL WHERE TYPE_DOC = :k AND ID_SCLAD = :s"
                               " AND BRIEFORG = :o AND DATE_P_POR >= :d AND UNICUM_NUM <> :u ORDER BY DATE_P_POR DESC"));
    q.bindAll({{"k", KindBill}, {"s", warehouse}, {"o", depositor}, {"d", date}, {"u", corr}});
    q.exec();
    if (q.next())
        throw mrl::Error(QStringLiteral("Есть акт оказанных услуг № %1 от %2 того же поклажедателя: новый акт должен быть позже. "
                                        "Сохранение невозможно.")
                             .arg(q.value(0).toInt())
                             .arg(DateOfValue(q.value(1)).toString(QStringLiteral("dd.MM.yyyy"))));
}

// Moves the lot row From of the article onto To: added to To's row when
// there is one, else renamed.
void moveLotRow(Database &db, const QString &article, int warehouse, const QString &fromLot, const QDate &fromDate,
                const QString &toLot, const QDate &toDate)
{
    // Needed for correctness, not speed: a row moved onto itself would be found as its own target,
    // have its balance doubled and then be deleted.
    if (fromLot == toLot && fromDate == toDate)
        return;
    Params from{{"a", article}, {"s", warehouse}};
    const QString fromWhere = QStringLiteral("ARTICUL = :a AND ID_SCLAD = :s AND ") + LotCondition(QString(), fromLot, fromDate, from);
    const QVariant rest = db.scalar(QStringLiteral("SELECT OSTATOK FROM SCL_SROK WHERE ") + fromWhere, from);
    // Without a source row there is nothing to move. Callers count on this when they repeat a move
    // that an earlier step may already have made.
    if (!rest.isValid())
        return;
    Params to{{"a", article}, {"s", warehouse}};
    const QString toWhere = QStringLiteral("ARTICUL = :a AND ID_SCLAD = :s AND ") + LotCondition(QString(), toLot, toDate, to);
    // Merging keeps one row per lot: -4 left on the old row and 10 on the target give 6, and the
    // old row goes. The target keeps its own descriptive fields.
    if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_SROK WHERE ") + toWhere, to).isValid()) {
        to.insert(QStringLiteral("q"), rest.toDouble());
        db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = COALESCE(OSTATOK, 0) + :q WHERE ") + toWhere, to);
        db.exec(QStringLiteral("DELETE FROM SCL_SROK WHERE ") + fromWhere, from);
    } else {
        from.insert(QStringLiteral("nl"), toLot);
        from.insert(QStringLiteral("nd"), toDate.isValid() ? QVariant(toDate) : QVariant());
        db.exec(QStringLiteral("UPDATE SCL_SROK SET PARTIA = :nl, SROK = :nd WHERE ") + fromWhere, from);
    }
}

// Lines of the article in other documents than acceptances drawn on the
// lot From now draw on To.
void moveOtherLines(Database &db, const QString &article, int warehouse, const QString &fromLot, const QDate &fromDate,
                    const QString &toLot, const QDate &toDate)
{
    if (fromLot == toLot && fromDate == toDate)
        return;
    // Acceptances are left out through TYPE_DOC of the header. This changes only document lines;
    // the matching balance is moved by moveLotRow, so the two are called together.
    Params p{{"a", article}, {"s", warehouse}, {"nl", toLot}, {"nd", toDate}, {"in", KindIncoming}};
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET PARTIA = :nl, SROK = :nd WHERE NAME_PREDM = :a AND ID_SCLAD = :s AND ") +
                LotCondition(QString(), fromLot, fromDate, p) +
                QStringLiteral(" AND UNICUM_NUM IN (SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC <> :in)"),
            p);
}

// What the follow-ups need to know of the stored document. The id and number come from the outputs
// of INSERT_NAKL2, so the lot codes built here cannot be used earlier.
struct SavedDoc {
    int id = 0;
    int number = 0;
    int warehouse = 0;
    QString kind;
    QString depositor;
    QDate date;
    QString dayLot() const { return CustodyServiceLot(depositor, number, true, kind); }
    QString nightLot() const { return CustodyServiceLot(depositor, number, false, kind); }
    // A day or night service lies under the document's own lot; one of
    // another tariff type keeps that type as its lot.
    bool otherTariffType(const PageLine &l) const
    {
        // An empty lot, a marker, or a code beginning with the depositor and "#" belongs to this
        // scheme. Anything else is taken as the name of a tariff type.
        return !l.lot.isEmpty() && l.lot != kDayMarker && l.lot != kNightMarker && !l.lot.startsWith(depositor + QLatin1Char('#'));
    }
    QString serviceLot(const PageLine &l) const
    {
        if (otherTariffType(l))
            return l.lot;
        return l.text("os_otm") == kDayLabel ? dayLot() : nightLot();
    }
};

// The day and night markers of the new document's lines and lot rows take
// the document's own lot codes.
void renameServiceMarkers(Database &db, const SavedDoc &d, const std::vector<StagedLine> &staged)
{
    // Must run before the follow-ups, since they look for service lines under the final codes. The
    // lines are renamed by document id, the balances by article.
    for (const auto &[marker, lot, label] : {std::tuple{kDayMarker, d.dayLot(), kDayLabel}, std::tuple{kNightMarker, d.nightLot(), kNightLabel}}) {
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET PARTIA = :l, OS_OTM = :o WHERE UNICUM_NUM = :u AND PARTIA = :m"),
                {{"l", lot}, {"o", label}, {"u", d.id}, {"m", marker}});
        // A set, because several lines of an article share one lot row under the marker and that
        // row is to be moved once.
        std::set<QString> articles;
        for (const StagedLine &l : staged)
            if (l.lot == marker)
                articles.insert(l.article);
        for (const QString &article : articles)
            moveLotRow(db, article, d.warehouse, marker, d.date, lot, d.date);
    }
}

// The line of the new document (article, lot, and its date when Expiry is
// valid) takes Set; a line the document does not hold is an error.
void updateLine(Database &db, const SavedDoc &d, const PageLine &l, const QString &lot, const QDate &expiry,
                const QString &set, Params values)
{
    values.insert(QStringLiteral("u"), d.id);
    values.insert(QStringLiteral("a"), l.article);
    values.insert(QStringLiteral("s"), d.warehouse);
    values.insert(QStringLiteral("l"), lot);
    QString where = QStringLiteral(" WHERE UNICUM_NUM = :u AND NAME_PREDM = :a AND ID_SCLAD = :s AND PARTIA = :l");
    if (expiry.isValid()) {
        where += QStringLiteral(" AND SROK = :d");
        values.insert(QStringLiteral("d"), expiry);
    }
    // No matching line means the page and the stored document disagree. Raising here keeps the
    // page's details from being dropped unnoticed.
    if (db.exec(QStringLiteral("UPDATE SCL_MOVE SET ") + set + where, values) == 0)
        throw mrl::Error(QStringLiteral("Строка документа %1 (партия %2) не найдена после сохранения.").arg(l.article, lot));
}

// A missing or null value stays NULL instead of becoming 0, so "not given" can be told from zero.
// The names b1 to b4 are those kSetBalls expects.
Params ballsOf(const PageLine &l)
{
    Params p;
    for (int i = 1; i <= 4; ++i) {
        const QVariant v = l.value(QStringLiteral("balls%1").arg(i).toLatin1().constData());
        p.insert(QStringLiteral("b%1").arg(i), v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toDouble()));
    }
    return p;
}
const QString kSetBalls = QStringLiteral("BALL1 = :b1, BALL2 = :b2, BALL3 = :b3, BALL4 = :b4");

// An invalid date is passed as NULL, which followAct uses for storage lots, as they have no date.
void saveLot(Database &db, const SavedDoc &d, const QString &article, const QString &lot, const QDate &expiry,
             const QString &pprim, const QString &s50p, const QString &s75p, const QString &s100p)
{
    mrl::db::callProcedure(db, QStringLiteral("I_SAVE_PARTY"),
                           {{"articul", article},
                            {"id_sclad", d.warehouse},
                            {"partia", lot},
                            {"srok", expiry.isValid() ? QVariant(expiry) : QVariant()},
                            {"pprim", pprim},
                            {"s50p", s50p},
                            {"s75p", s75p},
                            {"s100p", s100p}});
}

// Gives an acceptance its final lots. For goods, the old balance first joins the temporary row,
// then the line is renamed, then the whole balance moves to the final code. Only then are the
// lot's details saved, so that they land on the row that stays.
void followAcceptance(Database &db, const SavedDoc &d, const std::vector<StagedLine> &staged, const std::vector<PageLine> &lines)
{
    const QString lot = CustodyLotCode(d.depositor, d.number);
    for (const PageLine &l : lines) {
        if (l.group == QLatin1String("goods")) {
            // The re-saved acceptance keeps its lot: what is left of the old
            // row joins the new one, later documents follow it.
            if (!l.lot.isEmpty() || l.expiry.isValid()) {
                // A new acceptance has no lot on its page line and skips this. In a correction the
                // number or date may have changed, so documents that already drew on the old lot
                // are pointed to the new code as well.
                moveLotRow(db, l.article, d.warehouse, l.lot, l.expiry, kTempLot, d.date);
                moveOtherLines(db, l.article, d.warehouse, l.lot, l.expiry, lot, d.date);
            }
            // Found by the temporary lot and not by the page's, because the line was staged under
            // the placeholder. Afterwards it no longer matches that lot.
            updateLine(db, d, l, kTempLot, d.date, QStringLiteral("PARTIA = :nl, BALL1 = :b1"),
                       {{"nl", lot}, {"b1", ballsOf(l).value(QStringLiteral("b1"))}});
            moveLotRow(db, l.article, d.warehouse, kTempLot, d.date, lot, d.date);
            saveLot(db, d, l.article, lot, d.date, QString(), l.text("s50p"), NormalisedBestBefore(l.text("s75p")),
                    l.text("s100p"));
        } else if (l.group == QLatin1String("service")) {
            const QString own = d.serviceLot(l);
            // Only a service lot of this depositor's own scheme is moved. Markers were already
            // renamed by renameServiceMarkers, and a lot of another tariff type keeps its name.
            if (!l.lot.isEmpty() && l.lot != kDayMarker && l.lot != kNightMarker && !d.otherTariffType(l)) {
                moveLotRow(db, l.article, d.warehouse, l.lot, l.expiry, own, d.date);
                moveOtherLines(db, l.article, d.warehouse, l.lot, l.expiry, own, d.date);
            }
            updateLine(db, d, l, own, d.date, kSetBalls, ballsOf(l));
        }
    }
    // Goods staged without a page line still leave the temporary lot.
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET PARTIA = :l WHERE UNICUM_NUM = :u AND PARTIA = :t"),
            {{"l", lot}, {"u", d.id}, {"t", kTempLot}});
    // Articles already handled in the loop above have no temporary row left, so for them the move
    // does nothing.
    for (const StagedLine &s : staged)
        if (s.lot == kTempLot)
            moveLotRow(db, s.article, d.warehouse, kTempLot, d.date, lot, d.date);
}

// Goods here draw on lots that already exist, so a line is found by the page's own lot and date
// and no balance moves. Services lie under this document's code and date.
void followReturnOrWorks(Database &db, const SavedDoc &d, const std::vector<PageLine> &lines)
{
    for (const PageLine &l : lines) {
        if (l.group == QLatin1String("goods"))
            updateLine(db, d, l, l.lot, l.expiry, QStringLiteral("OS_OTM = :o, BALL1 = :b1"),
                       {{"o", l.text("os_otm")}, {"b1", ballsOf(l).value(QStringLiteral("b1"))}});
        else if (l.group == QLatin1String("service"))
            updateLine(db, d, l, d.serviceLot(l), d.date, kSetBalls, ballsOf(l));
    }
}

void followAct(Database &db, const SavedDoc &d, const std::vector<PageLine> &lines)
{
    for (const PageLine &l : lines) {
        const bool service = l.group == QLatin1String("service");
        if (!service && l.group != QLatin1String("storage"))
            continue;
        // A storage line is matched by article and lot alone, whereas a service line also carries
        // the date of the lot it bills.
        const QDate expiry = service ? l.expiry : QDate();
        saveLot(db, d, l.article, l.lot, expiry, l.text("pprim"), l.text("s50p"), l.text("s75p"), l.text("s100p"));
        Params p = ballsOf(l);
        p.insert(QStringLiteral("o"), l.text("os_otm"));
        updateLine(db, d, l, l.lot, expiry, kSetBalls + QStringLiteral(", OS_OTM = :o"), p);
    }
}

// Order matters throughout: checks of the input, locks, tests of stock and dates, the general
// save, then the follow-ups that need the new id and number. Errors found here are raised, while a
// refusal by INSERT_NAKL2 is returned as a result, so a caller has to handle both.
ProcResult custodySave(ProcContext &c)
{
    Database &db = c.db();
    const QString kind = textOf(c.param(QStringLiteral("type_doc")));
    if (kind != KindIncoming && kind != KindOutgoing && kind != KindAssembly && kind != KindBill)
        throw mrl::Error(QStringLiteral("Неизвестный вид документа: %1").arg(mrl::quoteInput(kind)));
    const int warehouse = c.param(QStringLiteral("sclad")).toInt();
    const QString depositor = textOf(c.param(QStringLiteral("brieforg")));
    if (depositor.isEmpty() || textOf(c.param(QStringLiteral("organiznkl"))).isEmpty())
        throw mrl::Error(QStringLiteral("Не выбран поклажедатель"));
    if (textOf(c.param(QStringLiteral("my_organiz"))).isEmpty())
        throw mrl::Error(QStringLiteral("Не выбран хранитель"));
    const QDate date = QDate::fromString(textOf(c.param(QStringLiteral("date_p_por"))), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Неверная дата документа: %1").arg(mrl::quoteInput(c.param(QStringLiteral("date_p_por")).toString())));
    // Zero stands for a new document. Above zero it is the id of the one being replaced, whose own
    // withdrawals and act date the tests then disregard.
    const int corr = c.param(QStringLiteral("corr_unicum")).toInt();
    const std::vector<StagedLine> staged = stagedLines(db, c.param(QStringLiteral("unicum_tmp")).toInt());
    if (staged.empty())
        throw mrl::Error(QStringLiteral("Количество позиций равно нулю! Сохранение не возможно!"));

    // The locks in the order every save keeps: the corrected document, the
    // warehouse row (shared), the depositor, then the goods rows.
    if (corr > 0)
        db.scalar(QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE UNICUM_NUM = :u") + db.dialect().forUpdate(), {{"u", corr}});
    CheckPeriodMark(db, {warehouse});
    // Before testLots, which reads the stock-test flag of each kind from the same table.
    ensureCustodyKinds(db);
    if (kind == KindBill)
        testActOrder(db, warehouse, depositor, date, corr);
    // An acceptance creates its lots instead of drawing on them, so there is no earlier date to
    // compare with.
    if (kind != KindIncoming)
        testLotDates(staged, date);
    testLots(db, staged, corr);

    Params save;
    // Hands on the caller's parameters with leading "@" or ":" removed, so "@Lines" is recognised
    // as "lines". The page lines serve the follow-ups only, and the note is written separately
    // after the save; all the rest reaches INSERT_NAKL2 unchanged.
    for (auto it = c.params().cbegin(); it != c.params().cend(); ++it) {
        QString name = it.key();
        while (name.startsWith(QLatin1Char('@')) || name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        if (name.compare(QLatin1String("lines"), Qt::CaseInsensitive) != 0 &&
            name.compare(QLatin1String("primech_po"), Qt::CaseInsensitive) != 0)
            save.insert(name, it.value());
    }
    const ProcResult saved = mrl::db::callProcedure(db, QStringLiteral("INSERT_NAKL2"), save);
    // Its refusal goes back as it is, for the workstation to word as every
    // writer of goods documents does; the batch stops at it and keeps nothing.
    if (saved.returnValue != SaveOk)
        return saved;
    SavedDoc d;
    d.id = saved.output(QStringLiteral("unicum_num")).toInt();
    d.number = saved.output(QStringLiteral("n_plat_por")).toInt();
    d.warehouse = warehouse;
    d.kind = kind;
    d.depositor = depositor;
    d.date = date;
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", d.id}}).isValid())
        throw mrl::Error(QStringLiteral("Документ не создан."));

    const std::vector<PageLine> lines = pageLines(c.param(QStringLiteral("lines")));
    // An act bills lots under the names its page gives, and followAct looks its lines up by those
    // names, so nothing is renamed for it.
    if (kind != KindBill)
        renameServiceMarkers(db, d, staged);
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET PRIMECH_PO = :p WHERE UNICUM_NUM = :u"),
            {{"p", c.param(QStringLiteral("primech_po")).toString()}, {"u", d.id}});
    if (kind == KindIncoming)
        followAcceptance(db, d, staged, lines);
    else if (kind == KindBill)
        followAct(db, d, lines);
    else
        followReturnOrWorks(db, d, lines);

    ProcResult r;
    r.setOutput(QStringLiteral("unicum_num"), d.id);
    r.setOutput(QStringLiteral("n_plat_por"), d.number);
    return r;
}

// Whether a later document rests on Doc's lines: an acceptance's lot used
// by another document, a return's or works' lot billed by an act.
bool linesUsedLater(Database &db, int doc, int warehouse, bool actsOnly)
{
    Query q(db, QStringLiteral("SELECT NAME_PREDM, PARTIA, SROK FROM SCL_MOVE WHERE UNICUM_NUM = :u"));
    q.bind(QStringLiteral("u"), doc);
    q.exec();
    while (q.next()) {
        const QString article = textOf(q.value(0));
        const QString lot = textOf(q.value(1));
        const QDate expiry = DateOfValue(q.value(2));
        // The date is also bound as text because S50P is compared as dd.MM.yyyy: a lot of 5 March
        // 2024 is looked for as "05.03.2024", an undated one as an empty string.
        Params p{{"u", doc}, {"s", warehouse}, {"a", article}, {"pl", lot},
                 {"pd", expiry.isValid() ? expiry.toString(QStringLiteral("dd.MM.yyyy")) : QString()}};
        const QString same = LotCondition(QStringLiteral("M."), lot, expiry, p);
        // Two ways of use count: another document's line on the same lot, or a line on a lot whose
        // PPRIM and S50P name this lot and its date. The second finds lots that an act keeps under
        // a name of their own. The join treats NULL and empty lots alike and pairs undated rows.
        QString sql = QStringLiteral("SELECT 1 FROM SCL_MOVE M JOIN SCL_SROK S ON S.ARTICUL = M.NAME_PREDM AND S.ID_SCLAD = M.ID_SCLAD"
                                     " AND COALESCE(S.PARTIA, '') = COALESCE(M.PARTIA, '')"
                                     " AND (S.SROK = M.SROK OR (S.SROK IS NULL AND M.SROK IS NULL))"
                                     " WHERE M.UNICUM_NUM <> :u AND M.ID_SCLAD = :s AND M.NAME_PREDM = :a"
                                     " AND ((") + same + QStringLiteral(") OR (S.PPRIM = :pl AND COALESCE(S.S50P, '') = :pd))");
        if (actsOnly) {
            sql += QStringLiteral(" AND M.TYPDOCM_PR = :act");
            p.insert(QStringLiteral("act"), KindBill);
        }
        if (db.scalar(sql, p).isValid())
            return true;
    }
    return false;
}

// Locks the header, refuses if something later depends on the document, lets I_DELETE_NAKL remove
// it and then tidies up what that leaves: the lot rows of an acceptance, or the accounting mark of
// an archived act.
ProcResult custodyDelete(ProcContext &c)
{
    Database &db = c.db();
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    // The document first, then the depositor, as a save keeps them.
    Query head(db, QStringLiteral("SELECT TYPE_DOC, ID_SCLAD, BRIEFORG, DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u") +
                       db.dialect().forUpdate());
    head.bind(QStringLiteral("u"), doc);
    head.exec();
    if (!head.next())
        throw mrl::Error(QStringLiteral("Документ не найден: он удален или изменен другим пользователем."));
    const QString kind = textOf(head.value(0));
    const int warehouse = head.value(1).toInt();
    const QString depositor = textOf(head.value(2));
    const QDate date = DateOfValue(head.value(3));

    bool used = false;
    // Any other document on its lots holds back an acceptance. For a return or works only an act
    // does, as other documents may share the same goods lot.
    if (kind != KindBill)
        used = linesUsedLater(db, doc, warehouse, kind != KindIncoming);
    else {
        // The same lock a new act takes, so a later act cannot be added between this test and the
        // deletion. Acts therefore go from the latest backwards: one of 31 March stays while one
        // of 30 April exists.
        lockDepositor(db, warehouse, depositor);
        used = db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE TYPE_DOC = :k AND ID_SCLAD = :s AND BRIEFORG = :o"
                                        " AND DATE_P_POR > :d"),
                         {{"k", KindBill}, {"s", warehouse}, {"o", depositor}, {"d", date}})
                   .isValid();
    }
    if (used)
        throw mrl::Error(kind == KindIncoming ? QStringLiteral(" Удаление невозможно.\r\nПо этому документу выписаны акты.")
                                              : QStringLiteral(" Удаление невозможно.\r\nПо этому документу выписан акт оказанных услуг."));

    // Collected before the deletion, while the document's lines can still be read.
    std::vector<StagedLine> lots;
    if (kind == KindIncoming) {
        Query q(db, QStringLiteral("SELECT NAME_PREDM, PARTIA, SROK FROM SCL_MOVE WHERE UNICUM_NUM = :u"));
        q.bind(QStringLiteral("u"), doc);
        q.exec();
        while (q.next())
            lots.push_back({0, textOf(q.value(0)), {}, 0, textOf(q.value(1)), DateOfValue(q.value(2)), warehouse});
    }
    const ProcResult gone = mrl::db::callProcedure(
        db, QStringLiteral("I_DELETE_NAKL"),
        {{"unicum_num", doc}, {"test_move", true}, {"need_arc", 1}, {"is_corr", 0}, {"test_perem", true}});
    // Both 0 and 1 are accepted as done; any other code is raised, so the steps below run only
    // after an accepted deletion.
    if (gone.returnValue != 0 && gone.returnValue != 1)
        throw mrl::Error(QStringLiteral("Документ не удален (код %1).").arg(gone.returnValue));
    // The test above found no other document on these lots, so their rows can go whatever balance
    // they show. A lot listed twice is simply not found the second time.
    for (const StagedLine &l : lots) {
        Params p{{"a", l.article}, {"s", warehouse}};
        db.exec(QStringLiteral("DELETE FROM SCL_SROK WHERE ARTICUL = :a AND ID_SCLAD = :s AND ") +
                    LotCondition(QString(), l.lot, l.expiry, p),
                p);
    }
    // The deleted act alone leaves the accounting, not every archived act.
    if (kind == KindBill) {
        db.exec(QStringLiteral("UPDATE SCL_ARCM SET STND_UCHET = :no WHERE UNICUM_NUM = :u AND TYPDOCM_PR = :k"),
                {{"no", false}, {"u", doc}, {"k", KindBill}});
        db.exec(QStringLiteral("UPDATE SCL_ARCN SET STND_UCHET = :no WHERE UNICUM_NUM = :u AND TYPE_DOC = :k"),
                {{"no", false}, {"u", doc}, {"k", KindBill}});
    }
    return {};
}

} // namespace

void RegisterCustodyProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_CUSTODY_SAVE"), &custodySave);
    registry.registerProcedure(QStringLiteral("MRL_CUSTODY_DELETE"), &custodyDelete);
}

} // namespace srv
