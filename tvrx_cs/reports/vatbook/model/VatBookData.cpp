/*
 * Reads documents, payments, the lines that tie them together and partners from the database into
 * one TBookData, and offers lookups in it by id. LoadBookData first builds its queries from the
 * inputs and settings, then runs four of them together and fills the containers as each result
 * arrives. Two steps follow that need the finished result or its conditions: moving line dates to
 * their document's date and reading rates for margin-taxed articles. The flags that decide which
 * columns are selected also guard the reads, so both sides have to change together.
 * LoadCustomsText works apart from this, with one query for one document.
 */
#include "tvrx_cs/reports/vatbook/model/VatBookData.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/RepeatedCells.h"
#include "platform/db/SqlCondition.h"


#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace tvrx::vatbook {

using mrl::db::Query;
using mrl::db::RepeatedCells;
using mrl::db::SqlCondition;

namespace {

// The whole year 1900 counts as "none" too: 30.12.1899 and 1.5.1900 both give a null QDate, and
// 1.1.1901 is the first date kept. An invalid date comes back null as well, so callers need to
// test only isValid().
QDate bookDate(const QDate &d)
{
    // The old zero date stands for "none".
    return d.isValid() && d.year() > 1900 ? d : QDate();
}

// A result's columns by the literal names the loops ask for, each name
// looked up once per result. The loops ask the same names in the same order
// on every row, so the slot after the last one found is tried first. A text
// the same as the row before's (a kind, the own firm's numbers) is shared.
class BookRow {
public:
    // Keeps a reference to the query, so the query has to outlive this object.
    explicit BookRow(Query &q) : m_q(q), m_cells(q, q.fieldCount()) {}
    // Steps through m_cells, which also serves the texts, so a loop should advance by this call
    // and not by the query itself.
    bool next() { return m_cells.next(); }
    double number(const char *field) const { return m_q.number(slot(field)); }
    qint64 integer(const char *field) const { return m_q.integer(slot(field)); }
    QString text(const char *field) const { return m_cells.text(slot(field)); }
    QDate date(const char *field) const { return m_q.date(slot(field)); }
    bool isNull(const char *field) const { return m_q.isNull(slot(field)); }

private:
    // Returns the column index for a name and leaves m_next on the slot after it. On the first row
    // each new name misses and is appended; from the second row on, names asked in the same order
    // hit at once. After the last slot m_next equals the size, so the next row's first name
    // restarts the search at 0. A field skipped on some row costs one search and changes no
    // result.
    int slot(const char *field) const
    {
        // Compares addresses, not characters. Two equal literals that the compiler keeps apart
        // merely get two entries with the same column.
        if (m_next >= m_at.size() || m_at[m_next].first != field) {
            m_next = 0;
            while (m_next < m_at.size() && m_at[m_next].first != field)
                ++m_next;
            if (m_next == m_at.size())
                m_at.emplace_back(field, column(field));
        }
        return m_at[m_next++].second;
    }

    int column(const char *field) const
    {
        const int i = m_q.indexOf(QLatin1String(field));
        // A field read without having been selected ends here with an exception, not with an empty
        // value. This catches a read whose condition no longer matches that of its SELECT.
        if (i < 0)
            throw mrl::InternalError(QStringLiteral("В результате запроса нет поля %1").arg(QLatin1String(field)));
        return i;
    }
    const Query &m_q;
    mutable RepeatedCells m_cells;
    // Holds the caller's pointers without copying the names, so only literals or other text that
    // outlives this object may be passed.
    mutable std::vector<std::pair<const char *, int>> m_at;
    mutable std::size_t m_next = 0;
};

QString bookText(const BookRow &r, const char *field)
{
    return r.text(field);
}

// Any nonzero value is true, so both 1 and -1 count as set.
bool bookFlag(const BookRow &r, const char *field)
{
    return r.integer(field) != 0;
}

double bookNumber(const BookRow &r, const char *field)
{
    return r.number(field);
}

// The warehouse condition of all three queries; empty when every warehouse counts.
QString bookWarehouses(const mrl::db::Dialect &d, const TVatBookInputs &in, const TVatBookSettings &s,
                       const QString &column, QVariantMap &params)
{
    // The empty return lets callers append the result unconditionally; otherwise it begins with "
    // AND " and needs a WHERE already in place.
    if (in.warehouses.isEmpty())
        return {};
    QVariantList ids;
    for (int id : in.warehouses)
        ids << id;
    std::vector<SqlCondition> any{SqlCondition::in(column, ids, QStringLiteral("vb_sclad"))};
    // Rows without a warehouse are let in only when several are chosen. With incMulti and
    // warehouses 3 and 5, a row passes with 3, 5 or NULL; with warehouse 3 alone, a NULL row stays
    // out.
    if (s.incMulti && in.warehouses.size() > 1)
        any.push_back(SqlCondition::text(column + QStringLiteral(" IS NULL")));
    return QStringLiteral(" AND ") + SqlCondition::anyOf(any).render(d, params);
}

} // namespace

// Returns null for an unknown id. The pointer leads into docs itself, so it should not be kept
// across a change to that container.
const TBookDoc *TBookData::doc(int id) const
{
    const auto it = docIndex.constFind(id);
    return it == docIndex.cend() ? nullptr : &docs[*it];
}

const TBookPay *TBookData::pay(int id) const
{
    const auto it = payIndex.constFind(id);
    return it == payIndex.cend() ? nullptr : &pays[*it];
}

// An id without lines gives a shared empty vector, so the caller can loop over the result without
// a check and the reference stays valid.
const std::vector<TBookLine> &TBookData::payLines(int id) const
{
    static const std::vector<TBookLine> none;
    const auto it = linesByPay.constFind(id);
    return it == linesByPay.cend() ? none : *it;
}

const std::vector<TBookLine> &TBookData::docLines(int id) const
{
    static const std::vector<TBookLine> none;
    const auto it = linesByDoc.constFind(id);
    return it == linesByDoc.cend() ? none : *it;
}

// Without a date filter or a valid end date no date condition is added and the whole tables are
// read, still limited by warehouse. The period's start only serves to find documents paid within
// the period; earlier documents and payments are loaded too.
TBookData LoadBookData(const mrl::db::Database &db, const TVatBookInputs &in, const TVatBookSettings &s,
                       const std::function<void(const TBookData &)> &documentsRead)
{
    TBookData data;
    const mrl::db::Dialect &d = db.dialect();
    // The period's end is a whole day: rows before the next midnight.
    const QDateTime end = QDateTime(in.to.addDays(1), QTime(0, 0));
    // For a period ending 31 March the bound is 1 April 0:00, compared with "<", so a row stamped
    // 31 March 18:30 still belongs to it.
    const bool dated = in.dateFilter && in.to.isValid();

    // The documents' and payments' columns that only the document filter, the
    // name shown or one setting asks for are read only then.
    const bool filtered = bool(in.documentFilter);
    // Without a document filter exactly one of the two names is read; with one, both are, whatever
    // s.name says.
    const bool fullNames = !s.name || filtered, shortNames = s.name || filtered;

    // The four reads go to the server together; each result is read while
    // the server works on the next.
    std::optional<Query> docQuery, payQuery, lineQuery, partnerQuery;

    // Documents up to the period's end (their tax-invoice date as two index
    // ranges) and those the period's payments pay, each with its requisites
    // (one row at most): only the documents' own are read.
    {
        QVariantMap params;
        QStringList columns{QStringLiteral("DATE_P_POR"), QStringLiteral("TYPE_DOC"), QStringLiteral("OPLTDATE"),
                            QStringLiteral("NUMSCHETPL"), QStringLiteral("SUM_POR"),    QStringLiteral("UNICUM_NUM"),
                            QStringLiteral("OPLATA_SCH"), QStringLiteral("VOZVRAT_PR"), QStringLiteral("SCH_DATE"),
                            QStringLiteral("CHAST_OPLT"), QStringLiteral("PRCNT_POR")};
        if (fullNames)
            columns << QStringLiteral("ORGANIZNKL");
        if (shortNames)
            columns << QStringLiteral("BRIEFORG");
        if (filtered)
            columns << QStringLiteral("MY_ORGANIZ") << QStringLiteral("CONTR_POR") << QStringLiteral("VID_DOC")
                    << QStringLiteral("L_CP1_PLAT") << QStringLiteral("STND_UCHET") << QStringLiteral("OTMETKA")
                    << QStringLiteral("NOT_NAL") << QStringLiteral("VALUTROUBL");
        if (s.stornoV)
            columns << QStringLiteral("SCLADDATE");
        // The condition (1>0) is true for every row and gives each later part a WHERE to attach
        // its " AND " to.
        QString sql = QStringLiteral("SELECT n.") + columns.join(QStringLiteral(", n."))
                      + QStringLiteral(", a.UNICUM_NUM AS ADDN_NUM, a.C_INN_POR, a.POLSC_DATE, a.L_INN_POR, a.C_KPP, a.L_KPP"
                                       " FROM SCL_NAKL n LEFT JOIN SCL_ADDN a ON a.UNICUM_NUM = n.UNICUM_NUM WHERE (1>0)");
        sql += bookWarehouses(d, in, s, QStringLiteral("n.ID_SCLAD"), params);
        if (dated) {
            // Either date before the end is enough, so the result can hold documents whose
            // effective date lies after the period. One of 30 March with an invoice date of 2
            // April is read for March, and with ByDateSF its date is 2 April.
            sql += QStringLiteral(" AND (n.DATE_P_POR < :vb_end OR n.SCH_DATE < :vb_end_sf OR n.UNICUM_NUM IN"
                                  " (SELECT l.UNICUM_NUM FROM SCL_PMOV l JOIN SCL_PLAT p ON p.UNICUM_PLT = l.UNICUM_PLT"
                                  " WHERE p.DATE_P_POR >= :vb_from AND p.DATE_P_POR < :vb_end_p))");
            // Three parameters carry the same moment under separate names, so a change to the
            // period's end has to reach each of them.
            params.insert(QStringLiteral("vb_end"), end);
            params.insert(QStringLiteral("vb_end_sf"), end);
            params.insert(QStringLiteral("vb_end_p"), end);
            params.insert(QStringLiteral("vb_from"), QDateTime(in.from, QTime(0, 0)));
        }
        sql += QStringLiteral(" ORDER BY n.UNICUM_NUM");
        docQuery.emplace(db, sql);
        docQuery->bindAll(params);
    }
    const auto readDocs = [&](Query &q) {
        BookRow r(q);
        while (r.next()) {
            TBookDoc doc;
            doc.id = int(r.number("UNICUM_NUM"));
            doc.plainDate = bookDate(r.date("DATE_P_POR"));
            doc.schDate = bookDate(r.date("SCH_DATE"));
            // The invoice date wins only if the setting asks for it and the document has one;
            // otherwise the plain date stays.
            doc.date = s.ByDateSF && doc.schDate.isValid() ? doc.schDate : doc.plainDate;
            doc.opltDate = bookDate(r.date("OPLTDATE"));
            doc.type = bookText(r, "TYPE_DOC").trimmed();
            doc.number = bookText(r, "NUMSCHETPL");
            doc.sum = bookNumber(r, "SUM_POR");
            doc.prcnt = bookNumber(r, "PRCNT_POR");
            doc.paid = bookFlag(r, "OPLATA_SCH");
            doc.partPaid = bookFlag(r, "CHAST_OPLT");
            doc.returned = bookFlag(r, "VOZVRAT_PR");
            // The conditions from here on repeat those that built the column list. Widening one
            // here without the other makes the read throw.
            if (fullNames)
                doc.name = bookText(r, "ORGANIZNKL");
            if (shortNames)
                doc.brief = bookText(r, "BRIEFORG");
            if (filtered) {
                doc.myOrg = bookText(r, "MY_ORGANIZ");
                doc.contract = bookText(r, "CONTR_POR");
                doc.vid = bookText(r, "VID_DOC");
                doc.cp1 = bookText(r, "L_CP1_PLAT");
                doc.counted = bookFlag(r, "STND_UCHET");
                doc.marked = bookFlag(r, "OTMETKA");
                doc.cashless = bookFlag(r, "NOT_NAL");
                doc.currency = bookFlag(r, "VALUTROUBL");
            }
            if (s.stornoV)
                doc.scladDate = bookDate(r.date("SCLADDATE"));
            // The joined table's own key is NULL when the document has no requisites row. Testing
            // it first keeps an empty entry from being created, so a missing entry in requisites
            // means there was no row.
            if (!r.isNull("ADDN_NUM")) {
                TBookRequisites &req = data.requisites[doc.id];
                req.cInn = bookText(r, "C_INN_POR").trimmed();
                req.received = bookDate(r.date("POLSC_DATE"));
                req.lInn = bookText(r, "L_INN_POR").trimmed();
                req.cKpp = bookText(r, "C_KPP").trimmed();
                req.lKpp = bookText(r, "L_KPP").trimmed();
            }
            // The size before push_back is the position the document is about to get. The insert
            // also has to come first because doc is moved from on the next line.
            data.docIndex.insert(doc.id, int(data.docs.size()));
            data.docs.push_back(std::move(doc));
        }
        // The callback can rely on docs, docIndex and requisites. Margin rates and the lines'
        // final dates are set only after all four results are read.
        if (documentsRead)
            documentsRead(data);
    };

    // Payments up to the period's end.
    {
        QVariantMap params;
        QString sql = QStringLiteral("SELECT DATE_P_POR, N_SF_POR, SUM_POR, UNICUM_PLT, TYPE_POR, ORG_PREDM,"
                                     " NOTOVAROST, NOT_NAL, NALOGPRCNT, IS_NALPROD");
        if (fullNames)
            sql += QStringLiteral(", L_NAME_POR");
        // The nds1667 setting needs VID_DOC even without a document filter, so this column has its
        // own condition, repeated in the read below.
        if (filtered || s.nds1667)
            sql += QStringLiteral(", VID_DOC");
        if (filtered)
            sql += QStringLiteral(", CONTR_POR, STND_UCHET, OTMETKA, VALUTROUBL, MY_ORG, IST_INF");
        sql += QStringLiteral(" FROM SCL_PLAT WHERE (1>0)");
        sql += bookWarehouses(d, in, s, QStringLiteral("ID_SCLAD"), params);
        if (dated) {
            sql += QStringLiteral(" AND DATE_P_POR < :vb_end");
            params.insert(QStringLiteral("vb_end"), end);
        }
        sql += QStringLiteral(" ORDER BY UNICUM_PLT");
        payQuery.emplace(db, sql);
        payQuery->bindAll(params);
    }
    const auto readPays = [&](Query &q) {
        BookRow r(q);
        while (r.next()) {
            TBookPay pay;
            pay.id = int(r.number("UNICUM_PLT"));
            pay.date = bookDate(r.date("DATE_P_POR"));
            pay.number = bookText(r, "N_SF_POR");
            pay.org = bookText(r, "ORG_PREDM");
            pay.sum = bookNumber(r, "SUM_POR");
            pay.rest = bookNumber(r, "NOTOVAROST");
            pay.prcnt = bookNumber(r, "NALOGPRCNT");
            pay.incoming = bookFlag(r, "TYPE_POR");
            pay.cashless = bookFlag(r, "NOT_NAL");
            // Stricter than bookFlag: only the value 1 counts here, while any other nonzero value
            // is false.
            pay.salesTax = r.integer("IS_NALPROD") == 1;
            if (fullNames)
                pay.name = bookText(r, "L_NAME_POR");
            if (filtered || s.nds1667)
                pay.vid = bookText(r, "VID_DOC");
            if (filtered) {
                pay.contract = bookText(r, "CONTR_POR");
                pay.source = bookText(r, "IST_INF");
                pay.myOrg = bookText(r, "MY_ORG");
                pay.counted = bookFlag(r, "STND_UCHET");
                pay.marked = bookFlag(r, "OTMETKA");
                pay.currency = bookFlag(r, "VALUTROUBL");
            }
            data.payIndex.insert(pay.id, int(data.pays.size()));
            data.pays.push_back(std::move(pay));
        }
    };

    // The lines of those payments and documents.
    QVariantMap lineParams;
    bool margin = false;
    // Kept apart from the column list because it is used twice: for the lines themselves and, at
    // the end, as the subquery that picks margin-taxed articles. Its parameters in lineParams
    // therefore have to live as long as it does.
    QString lineWhere = QStringLiteral(" FROM SCL_PMOV WHERE (1>0)");
    {
        QVariantMap &params = lineParams;
        QString &sql = lineWhere;
        sql += bookWarehouses(d, in, s, QStringLiteral("ID_SCLAD"), params);
        if (dated) {
            // A line is taken if its payment or its document falls before the end, so an unpaid
            // document and a payment without a document both bring their lines.
            sql += QStringLiteral(" AND (UNICUM_PLT IN (SELECT UNICUM_PLT FROM SCL_PLAT WHERE DATE_P_POR < :vb_end)"
                                  " OR UNICUM_NUM IN (SELECT UNICUM_NUM FROM SCL_NAKL WHERE DATE_P_POR < :vb_end_d"
                                  " OR SCH_DATE < :vb_end_sf))");
            params.insert(QStringLiteral("vb_end"), end);
            params.insert(QStringLiteral("vb_end_d"), end);
            params.insert(QStringLiteral("vb_end_sf"), end);
        }
        // A line's article and warehouse only find its margin-taxed rates, its
        // lot only the buyer's planned share: the columns are read only where
        // the catalogue or the settings use them.
        // Most catalogues have no margin-taxed article: one probe of the flag's
        // index then spares both engines the lines' codes gathered again.
        Query anyMargin(db, QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE NDS_TORGN = :vb_margin ") + d.limit(1));
        anyMargin.bind(QStringLiteral("vb_margin"), true);
        // Runs at once, ahead of the four joint reads, because its answer decides which columns
        // the line query selects.
        anyMargin.exec();
        margin = anyMargin.next();
        QString columns = QStringLiteral("SELECT UNICUM_NUM, UNICUM_PLT, DATE_PREDM, TYPDOCM_PR, NALOGMONEY, SUM_PREDM,"
                                         " VOZVRAT_PR, NAL_PR_RUB, RECNO");
        if (margin)
            columns += QStringLiteral(", ID_SCLAD, NAME_PREDM");
        if (s.withPlanir)
            columns += QStringLiteral(", PARTIA");
        // Put in order by document, payment and line here: the engine would
        // sort every line with all its values.
        lineQuery.emplace(db, columns + sql);
        lineQuery->bindAll(params);
    }
    const auto readLines = [&](Query &q) {
        BookRow r(q);
        std::vector<TBookLine> read;
        // A small sort key with the line's position in read, so that sorting moves these few
        // numbers and not whole lines with their texts.
        struct Place {
            int doc, plt;
            qint64 recno;
            std::size_t at;
        };
        std::vector<Place> order;
        read.reserve(std::size_t(q.size()));
        order.reserve(std::size_t(q.size()));
        while (r.next()) {
            TBookLine line;
            line.doc = int(r.number("UNICUM_NUM"));
            line.plt = int(r.number("UNICUM_PLT"));
            line.date = bookDate(r.date("DATE_PREDM"));
            line.kind = bookText(r, "TYPDOCM_PR").trimmed();
            if (margin) {
                line.warehouse = int(r.number("ID_SCLAD"));
                line.article = bookText(r, "NAME_PREDM");
            }
            if (s.withPlanir)
                line.lot = bookText(r, "PARTIA");
            line.vat = bookNumber(r, "NALOGMONEY");
            line.sum = bookNumber(r, "SUM_PREDM");
            line.salesTax = bookNumber(r, "NAL_PR_RUB");
            line.returned = bookFlag(r, "VOZVRAT_PR");
            order.push_back({line.doc, line.plt, qint64(r.number("RECNO")), read.size()});
            read.push_back(std::move(line));
        }
        // Orders by document, then payment, then record number. Lines (7, 2, 5), (7, 1, 9) and (3,
        // 4, 1) come out as (3, 4, 1), (7, 1, 9), (7, 2, 5), and the vectors filled below inherit
        // that order.
        const auto before = [](const Place &a, const Place &b) {
            return std::tie(a.doc, a.plt, a.recno) < std::tie(b.doc, b.plt, b.recno);
        };
        if (!std::is_sorted(order.begin(), order.end(), before))
            std::sort(order.begin(), order.end(), before);
        for (const Place &p : order) {
            TBookLine &line = read[p.at];
            // Each line is stored twice, as separate objects. The copy has to come before the
            // move, which leaves the line's texts unspecified.
            data.linesByDoc[line.doc].push_back(line);
            data.linesByPay[line.plt].push_back(std::move(line));
        }
    };
    partnerQuery.emplace(db, QStringLiteral("SELECT p.N_USER, p.PST_B_USER, p.KPP, t.PLANIR FROM _PARTNER p"
                                            " LEFT JOIN TIP_ORG t ON t.SIGNIFIC = p.CP_2"));
    const auto readPartners = [&data](Query &q) {
        while (q.next()) {
            // The key is trimmed and upper-cased, so lookups have to prepare a name the same way.
            // Names differing only in case or outer blanks share one entry, and the row read last
            // overwrites it.
            TBookPartner &p = data.partners[q.text(0).trimmed().toUpper()];
            p.inn = q.text(1).trimmed();
            p.kpp = q.text(2).trimmed();
            p.planir = q.number(3);
        }
    };
    // Results are told apart by the address of their query, so the readers do not depend on the
    // order of this list.
    Query::execEach({&*docQuery, &*payQuery, &*lineQuery, &*partnerQuery}, [&](Query &q) {
        if (&q == &*docQuery)
            readDocs(q);
        else if (&q == &*payQuery)
            readPays(q);
        else if (&q == &*lineQuery)
            readLines(q);
        else
            readPartners(q);
        q.finish();
    });
    // With ByDateSF a line's date is its document's invoice date.
    if (s.ByDateSF) {
        for (auto &lines : data.linesByDoc)
            for (TBookLine &l : lines)
                if (const TBookDoc *doc = data.doc(l.doc))
                    l.date = doc->date;
        // The lines by payment are separate copies, so the same change has to be made again here;
        // otherwise the two views would disagree on dates.
        for (auto &lines : data.linesByPay)
            for (TBookLine &l : lines)
                if (const TBookDoc *doc = data.doc(l.doc))
                    l.date = doc->date;
    }

    if (margin) {
        // Only the articles of the lines read are asked for: found by their
        // key, not by a pass over the whole catalogue.
        Query q(db, QStringLiteral("SELECT COD_ARTIC, ID_SCLAD, NAL1_ART, NAL2_ART FROM SCL_ARTC WHERE NDS_TORGN = :vb_margin"
                                   " AND COD_ARTIC IN (SELECT NAME_PREDM%1)")
                        .arg(lineWhere));
        // Added only now, since the line query has no such placeholder; the other parameters are
        // those of the shared condition.
        lineParams.insert(QStringLiteral("vb_margin"), true);
        q.bindAll(lineParams);
        q.exec();
        // The subquery matches by article code only, so rows from other warehouses may come along;
        // the warehouse in the key tells them apart. The line break keeps code "12" with warehouse
        // "3" distinct from "1" with "23", and lookups must build the same key. Rates add up
        // without their signs: -18 and 2 give 20.
        while (q.next())
            data.marginArticles.insert(q.text(0) + QLatin1Char('\n') + q.text(1),
                                       std::abs(q.number(2)) + std::abs(q.number(3)));
    }
    return data;
}

// Returns the distinct country and note texts of one document's lines, sorted and each preceded by
// a blank, so a nonempty result begins with a blank. A document without lines gives an empty
// string.
QString LoadCustomsText(const mrl::db::Database &db, int document)
{
    // Lots match null-equal: an empty lot is the lot of a line without one.
    Query q(db, QStringLiteral("SELECT DISTINCT a.COUNTRY, s.PPRIM FROM SCL_MOVE m"
                               " LEFT JOIN ALL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM"
                               " LEFT JOIN SCL_SROK s ON s.ARTICUL = m.NAME_PREDM AND s.ID_SCLAD = m.ID_SCLAD"
                               " AND COALESCE(s.PARTIA, '') = COALESCE(m.PARTIA, '')"
                               " AND (s.SROK = m.SROK OR (s.SROK IS NULL AND m.SROK IS NULL))"
                               " WHERE m.UNICUM_NUM = :un"));
    q.bind(QStringLiteral("un"), document);
    q.exec();
    // Sorted here: the engines put NULL countries at different ends.
    QStringList parts;
    while (q.next()) {
        const QString country = q.isNull(0) ? QStringLiteral("Россия") : q.text(0);
        const QString note = q.text(1);
        // Only the part of the note after its first no-break space is used. Country "Китай" with
        // the note "A1", a no-break space and "77" gives "Китай 77"; a note without that character
        // leaves the country and a trailing blank.
        const int cut = note.indexOf(QChar(0xA0));
        const QString part = country + QLatin1Char(' ') + (cut < 0 ? QString() : note.mid(cut + 1));
        // DISTINCT compares the raw columns, while this compares the finished text: notes that
        // differ only before the no-break space, or a NULL country beside a stored "Россия", would
        // otherwise appear twice.
        if (!parts.contains(part))
            parts << part;
    }
    parts.sort();
    QString out;
    for (const QString &part : parts)
        out += QLatin1Char(' ') + part;
    return out;
}

} // namespace tvrx::vatbook
