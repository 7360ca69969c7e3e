/*
 * Builds the bill in memory from grouped warehouse movements and a table holding one tariff per
 * day. run() fixes the order: the ledger and the earlier acts decide where each lot's period
 * starts, the earliest start bounds the tariff query, and only then can days be billed. In the
 * two-element arrays index 0 is the main lot and index 1 the "/2" lot, and the stages meet through
 * these arrays. Services come last, and their period depends on the latest earlier act of any
 * content, not on a lot's own start.
 */
#include "server/custody/StorageCharge.h"

#include "server/ParamDates.h"

#include "platform/base/DecimalRound.h"

#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QMap>

#include <algorithm>
#include <optional>

namespace srv {

namespace {

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// П and Р occur both as document kinds and as line kinds with equal text, so mixing up a Doc and a
// Line constant compiles and still matches rows. DocAct is also compared with TYPDOCM_PR in
// readServices().
const QString DocAccept = QStringLiteral("П");
const QString DocReturn = QStringLiteral("Р");
const QString DocWorks = QStringLiteral("Б");
const QString DocAct = QStringLiteral("С");
const QString LineIn = QStringLiteral("П");
const QString LineOut = QStringLiteral("Р");

struct Movement {
    QString docKind;  // TYPE_DOC
    QString lineKind; // TYPDOCM_PR
    double quantity = 0;
};

// The movements of one storage lot, by document day.
using LotLedger = QMap<QDate, QVector<Movement>>;

// A day that no tariff row covers keeps these defaults: price 0 makes its sum 0, and found = false
// puts it into the warning about missing tariffs.
struct Tariff {
    bool found = false;
    QString name, unit;
    double price = 0, price2 = 0, minimum = 0, coefficient = 1;
};

// Serves one bill: run() appends to the ledger, the warnings and m_bill without clearing them, so
// an object is good for a single call.
class Bill {
public:
    Bill(mrl::db::Database db, const StorageChargeRequest &r, const StorageChargeProgress &progress)
        : m_db(std::move(db)), m_r(r), m_progress(progress)
    {
        // Codes read from the database are trimmed before they are compared, so the base has to be
        // trimmed too. Depositor "K12" gives the lots "K12" and "K12/2".
        m_lots[0] = r.depositor.trimmed();
        m_lots[1] = m_lots[0] + QStringLiteral("/2");
    }

    StorageCharge run()
    {
        readMovements();
        readEarlierActs();
        std::optional<QDate> start[2];
        for (int lot = 0; lot < 2; ++lot)
            start[lot] = periodStart(lot);
        // Only the main lot's missing period is reported. The "/2" lot without one is skipped
        // silently, and it is still billed when it alone has a period.
        if (!start[0])
            m_bill.warnings << QStringLiteral("Нет приемки поклажедателя до даты акта: хранение не начислено.");
        qsizetype total = 0;
        std::optional<QDate> first;
        for (const std::optional<QDate> &s : start)
            if (s) {
                // Both end days are billed, hence the + 1: a lot starting on the 1st with the act
                // on the 10th has 9 + 1 = 10 days. A second lot starting on the 6th adds 5, so
                // progress runs to 15.
                total += s->daysTo(m_r.actDate) + 1;
                first = first ? std::min(*first, *s) : *s;
            }
        // One table starting at the earlier of the two starts serves both lots. Without any start
        // it stays empty, and billLot() is not entered either.
        if (first)
            readTariffs(*first);
        qsizetype done = 0;
        for (int lot = 0; lot < 2 && !m_bill.cancelled; ++lot)
            if (start[lot])
                billLot(lot, *start[lot], done, total);
        // A cancelled bill still carries the lines computed so far but no services, so the caller
        // has to look at the flag before using it.
        if (m_bill.cancelled)
            return m_bill;
        readServices();
        if (!m_untariffed.isEmpty())
            m_bill.warnings << QStringLiteral("Тариф хранения не задан или не больше нуля: ") +
                                   m_untariffed.join(QStringLiteral("; "));
        return m_bill;
    }

private:
    // Every storage movement of both lots up to the act date, acts left out.
    void readMovements()
    {
        const QString day = m_db.dialect().dateOnly(QStringLiteral("N.DATE_P_POR"));
        mrl::db::Query q(m_db, QStringLiteral("SELECT M.PARTIA, %1, N.TYPE_DOC, M.TYPDOCM_PR, SUM(M.KOLC_PREDM)"
                                              " FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                                              " WHERE M.ID_SCLAD = :s AND N.BRIEFORG = :org AND M.NAME_PREDM = :unit"
                                              " AND M.PARTIA IN (:lot1, :lot2) AND N.TYPE_DOC <> :act"
                                              " AND N.DATE_P_POR < :after"
                                              " GROUP BY M.PARTIA, %1, N.TYPE_DOC, M.TYPDOCM_PR")
                                   .arg(day));
        // The upper bound is the day after the act and exclusive, which takes in documents of any
        // hour on the act's own day.
        q.bindAll({{"s", m_r.warehouse},
                   {"org", m_lots[0]},
                   {"unit", StorageUnitArticle()},
                   {"lot1", m_lots[0]},
                   {"lot2", m_lots[1]},
                   {"act", DocAct},
                   {"after", m_r.actDate.addDays(1)}});
        q.exec();
        while (q.next()) {
            const int lot = q.value(0).toString().trimmed() == m_lots[0] ? 0 : 1;
            Movement m;
            m.docKind = q.value(2).toString().trimmed();
            m.lineKind = q.value(3).toString().trimmed();
            m.quantity = q.value(4).toDouble();
            // The query groups by day, document kind and line kind, so an entry here is already
            // the sum over that day's documents of the same kinds.
            m_ledger[lot][DateOfValue(q.value(1))].push_back(m);
        }
    }

    // The latest earlier act: of each lot's storage lines, and of any content.
    void readEarlierActs()
    {
        const QString day = m_db.dialect().dateOnly(QStringLiteral("N.DATE_P_POR"));
        mrl::db::Query q(m_db, QStringLiteral("SELECT M.NAME_PREDM, M.PARTIA, MAX(%1)"
                                              " FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                                              " WHERE M.ID_SCLAD = :s AND N.BRIEFORG = :org AND N.TYPE_DOC = :act"
                                              " AND N.DATE_P_POR < :act_day GROUP BY M.NAME_PREDM, M.PARTIA")
                                   .arg(day));
        // Here the act's own day is excluded: for an act on the 31st, one of the 30th closes a
        // period and another of the 31st does not. Billing the same day again therefore finds the
        // same start.
        q.bindAll({{"s", m_r.warehouse}, {"org", m_lots[0]}, {"act", DocAct}, {"act_day", m_r.actDate}});
        q.exec();
        while (q.next()) {
            const QDate d = DateOfValue(q.value(2));
            if (!d.isValid())
                continue;
            // Taken before the article filter below, because an act without storage lines still
            // ends the period of the one-time services.
            m_lastAct = m_lastAct.isValid() ? std::max(m_lastAct, d) : d;
            if (q.value(0).toString().trimmed() != StorageUnitArticle())
                continue;
            const QString lot = q.value(1).toString().trimmed();
            // Storage lines carry the lot as billLot() writes it, base + "#/" + number. Matching
            // up to the '#' keeps "K12" from also claiming "K12/2#/0", which belongs to the second
            // lot.
            for (int i = 0; i < 2; ++i)
                if (lot.startsWith(m_lots[i] + u'#'))
                    m_lastLotAct[i] = m_lastLotAct[i].isValid() ? std::max(m_lastLotAct[i], d) : d;
        }
    }

    // An empty result means the lot is not billed at all. A found start is never later than the
    // act date, so a billed lot has at least one day.
    std::optional<QDate> periodStart(int lot) const
    {
        if (m_lastLotAct[lot].isValid())
            return m_lastLotAct[lot].addDays(1);
        // The first acceptance of the lot before the act's own day.
        for (auto it = m_ledger[lot].cbegin(); it != m_ledger[lot].cend() && it.key() < m_r.actDate; ++it)
            for (const Movement &m : it.value())
                if (m.docKind == DocAccept)
                    return it.key();
        return std::nullopt;
    }

    void readTariffs(const QDate &from)
    {
        const mrl::db::ProcResult r = mrl::db::callProcedure(m_db, QStringLiteral("PMX_GET_STORAGE_TARIFFS"),
                                                             {{"@cod_artic", StorageUnitArticle()},
                                                              {"@id_sclad", m_r.warehouse},
                                                              {"@org", m_lots[0]},
                                                              {"@date_from", DateText(from)},
                                                              {"@date_to", DateText(m_r.actDate)}});
        m_tariffFrom = from;
        // Sized before the early return, so that billLot() can index any day of the period even
        // when the procedure gives no rows. Element i is the day m_tariffFrom + i.
        m_tariffs.resize(from.daysTo(m_r.actDate) + 1);
        if (r.resultSets.empty())
            return;
        const mrl::db::ResultTable &t = r.resultSets.front();
        for (const QVariantList &row : t.rows) {
            Tariff s;
            s.found = row.value(2).toBool();
            s.name = row.value(3).toString();
            s.unit = row.value(4).toString();
            s.price = row.value(5).toDouble();
            s.price2 = row.value(6).toDouble();
            s.minimum = row.value(7).toDouble();
            s.coefficient = row.value(8).toDouble();
            const QDate a = DateOfValue(row.value(0)), b = DateOfValue(row.value(1));
            // Clips the row to the billed period. With the period from the 1st to the 31st, a row
            // from the 20th of the month before to the 10th fills elements 0 to 9. Where rows
            // overlap, the later one wins.
            for (QDate d = std::max(a, from); d.isValid() && d <= b && d <= m_r.actDate; d = d.addDays(1))
                m_tariffs[from.daysTo(d)] = s;
        }
    }

    void billLot(int lot, const QDate &start, qsizetype &done, qsizetype total)
    {
        const LotLedger &ledger = m_ledger[lot];
        // The opening stock is replayed from the first movement on, not taken from the previous
        // act. A return made on the day before the start is already subtracted here, in step with
        // the next-day rule below.
        double stock = 0;
        for (auto it = ledger.cbegin(); it != ledger.cend() && it.key() < start; ++it)
            for (const Movement &m : it.value()) {
                if (m.lineKind == LineIn)
                    stock += m.quantity;
                else if (m.lineKind == LineOut)
                    stock -= m.quantity;
            }
        double heldBack = 0;
        int number = 0;
        QStringList untariffed;
        QDate runFrom;
        QDate runTo;
        const auto closeRun = [&] {
            if (runFrom.isValid())
                untariffed << (runFrom == runTo ? DateText(runFrom) : DateText(runFrom) + u'-' + DateText(runTo));
            runFrom = QDate();
        };
        for (QDate d = start; d <= m_r.actDate; d = d.addDays(1)) {
            StorageChargeLine line;
            // Yesterday's return leaves before today's movements are applied. With 10 units in
            // stock and 4 returned on day 5, day 5 is billed for 10 and day 6 for 6.
            stock -= heldBack;
            heldBack = 0;
            const auto moves = ledger.constFind(d);
            if (moves != ledger.cend())
                for (const Movement &m : moves.value()) {
                    if (m.docKind == DocAccept)
                        line.received = m.quantity;
                    else if (m.docKind == DocReturn)
                        line.returned = m.quantity;
                    else if (m.docKind == DocWorks)
                        (m.lineKind == LineIn ? line.worksIn : line.worksOut) = m.quantity;
                    if (m.lineKind != LineOut)
                        stock += m.quantity;
                    else if (m.docKind != DocWorks)
                        heldBack = m.quantity; // a return leaves the stock the next day
                    else
                        stock -= m.quantity;
                }
            const Tariff &t = m_tariffs[m_tariffFrom.daysTo(d)];
            // A minimum of 5 with 3 in stock bills 5; a minimum of 0 bills the stock. At price 1.5
            // and coefficient 1.2 those 5 units cost 9.00.
            line.quantity = t.minimum > 0 && t.minimum > stock ? t.minimum : stock;
            line.coefficient = t.coefficient > 0 ? t.coefficient : 1;
            line.price = lot == 0 ? t.price : t.price2;
            line.sum = mrl::RoundToStep(100, line.quantity * line.price * line.coefficient);
            line.serviceName = t.name;
            line.unit = t.unit;
            line.day = d;
            // The main lot gets a line for every day, even an empty one. The second lot gets one
            // only for a quantity above zero, which a tariff minimum can supply without any stock.
            if (lot == 0 || line.quantity > 0) {
                // The run only feeds the warning, joining neighbouring days into one range; the
                // line itself goes into the bill either way.
                if (!t.found || line.price <= 0) {
                    if (!runFrom.isValid())
                        runFrom = d;
                    runTo = d;
                } else {
                    closeRun();
                }
                // The number advances only with a stored line, so skipped days leave no gaps, and
                // it restarts at 0 for each lot.
                line.lot = m_lots[lot] + QStringLiteral("#/") + QString::number(number++);
                m_bill.storage.push_back(line);
            } else {
                closeRun();
            }
            ++done;
            // done carries on from the first lot to the second. With 70 days in all the callback
            // runs at 32, 64 and 70, and false from the last call cancels too.
            if (m_progress && (done % 32 == 0 || done == total) && !m_progress(done, total)) {
                m_bill.cancelled = true;
                return;
            }
        }
        // A run that lasts to the act date has no later day to close it.
        closeRun();
        if (!untariffed.isEmpty())
            m_untariffed << m_lots[lot] + QStringLiteral(": ") + untariffed.join(QStringLiteral(", "));
    }

    void readServices()
    {
        QString sql = QStringLiteral(
            "SELECT M.NAME_PREDM, SUM(M.SUM_PREDM), SUM(M.KOLC_PREDM), MIN(A.NAME_ARTIC), M.CENA_PREDM, M.PARTIA,"
            " MAX(M.OS_OTM), M.SROK, SUM(M.BALL1), SUM(M.BALL2), SUM(M.BALL3), SUM(M.BALL4)"
            " FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
            " JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
            " WHERE M.ID_SCLAD = :s AND A.TIP_TOVR = :service AND N.BRIEFORG = :org AND N.DATE_P_POR < :after"
            " AND M.TYPDOCM_PR <> :act");
        mrl::db::Params p{{"s", m_r.warehouse},
                          {"service", QStringLiteral("УСЛУГА")},
                          {"org", m_lots[0]},
                          {"after", m_r.actDate.addDays(1)},
                          {"act", DocAct}};
        // Without an earlier act there is no lower bound, and the depositor's services are taken
        // from the beginning.
        if (m_lastAct.isValid()) {
            sql += QStringLiteral(" AND N.DATE_P_POR >= :since");
            p.insert(QStringLiteral("since"), m_lastAct.addDays(1));
        }
        const QString day = m_db.dialect().dateOnly(QStringLiteral("N.DATE_P_POR"));
        // Price, lot, expiry and day all take part in the grouping, so one service done on two
        // days or at two prices gives separate lines.
        sql += QStringLiteral(" GROUP BY M.NAME_PREDM, M.VALUTROUBL, M.CENA_PREDM, M.PARTIA, M.SROK, %1 ORDER BY %1").arg(day);
        mrl::db::Query q(m_db, sql);
        q.bindAll(p);
        q.exec();
        while (q.next()) {
            OneTimeServiceLine s;
            s.article = q.value(0).toString().trimmed();
            s.sum = q.value(1).toDouble();
            s.quantity = q.value(2).toDouble();
            s.name = q.value(3).toString().trimmed();
            s.price = q.value(4).toDouble();
            s.lot = q.value(5).toString().trimmed();
            s.kind = q.value(6).toString().trimmed();
            s.expiry = q.value(7);
            for (int i = 0; i < 4; ++i)
                s.marks[i] = q.value(8 + i).toDouble();
            m_bill.services.push_back(s);
        }
    }

    mrl::db::Database m_db;
    StorageChargeRequest m_r;
    StorageChargeProgress m_progress;
    QString m_lots[2];
    LotLedger m_ledger[2];
    QDate m_lastLotAct[2];
    // Invalid while no earlier act has been found; the same holds for the entries of m_lastLotAct.
    QDate m_lastAct;
    QDate m_tariffFrom;
    QVector<Tariff> m_tariffs;
    QStringList m_untariffed;
    StorageCharge m_bill;
};

} // namespace

QString StorageUnitArticle()
{
    return QStringLiteral("ЕДИНХРАНЕНИЯ");
}

QString StorageChargeRefusal(const QString &depositorName, const QDate &actDate)
{
    if (depositorName.trimmed().isEmpty() || !actDate.isValid())
        return QStringLiteral("Необходимо заполнить наименование поклажедателя, дату акта!");
    return {};
}

StorageCharge ComputeStorageCharge(mrl::db::Database db, const StorageChargeRequest &request,
                                   const StorageChargeProgress &progress)
{
    // A new Bill for each call keeps anything from one computation out of the next.
    return Bill(std::move(db), request, progress).run();
}

} // namespace srv
