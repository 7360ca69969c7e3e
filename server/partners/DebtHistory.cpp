#include "server/partners/DebtHistory.h"

#include "server/ParamDates.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/RepeatedCells.h"
#include "platform/db/SqlCondition.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace srv {

using mrl::db::Database;
using mrl::db::SqlCondition;

namespace {

const QString kMixedCurrencies = QStringLiteral("???");

// The result's columns (DebtHistory.h), in order; in document mode the
// document columns follow, then the organisation's code when asked.
const QStringList kHistoryColumns{
    QStringLiteral("DATE_P_POR"), QStringLiteral("TYPE_DOC"),   QStringLiteral("N_PLAT_POR"), QStringLiteral("OSNOVANIE"),
    QStringLiteral("SUM_POR"),    QStringLiteral("SUM_VAL"),    QStringLiteral("COD_VAL"),    QStringLiteral("UNICUM"),
    QStringLiteral("DIR_SCLAD"),  QStringLiteral("NAME_SCLAD"), QStringLiteral("VID_DOC"),    QStringLiteral("SUM_ROZN"),
    QStringLiteral("MY_ORGANIZ"), QStringLiteral("NUMSCHETPL"), QStringLiteral("SCH_DATE"),   QStringLiteral("CONTRLDATE"),
    QStringLiteral("ORGANIZNKL"), QStringLiteral("CONTR_POR"),  QStringLiteral("OTMETKA")};
const QStringList kDocumentColumns{QStringLiteral("OPL_NAL"), QStringLiteral("OPL_BEZNAL"), QStringLiteral("SUM_KASS"),
                                   QStringLiteral("SUM_BANK")};

// Positions in a result row.
enum HistoryColumn {
    hDate = 0, hType = 1, hNumber = 2, hBasis = 3, hRub = 4, hVal = 5, hCode = 6, hUnicum = 7, hDir = 8, hRozn = 11,
    hMyOrg = 12, hPaidCash = 19, hPaidBank = 20, hCash = 21, hBank = 22
};

// A history row: what it is sorted and summed by, and its result row,
// built once as the statement is read and moved into the result.
struct THistoryRow {
    int org = 0; // of the reader's codes
    QDate date;
    QString type, code;
    int unicum = 0;
    double rub = 0, val = 0, rozn = 0;
    QVariantList values; // empty when the reader only sums
};

// Payment kinds as the payment register names them.
QString paymentKind(bool received, bool bank)
{
    if (received)
        return bank ? QStringLiteral("ПБ") : QStringLiteral("ПО");
    return bank ? QStringLiteral("РБ") : QStringLiteral("РО");
}

// The document's number of Column, with the text of Extra after a '/'
// when it has one (Extra < 0: none).
QString numberText(const mrl::db::Query &q, int column, int extra)
{
    QString text = q.isNull(column) ? QString() : QString::number(q.integer(column));
    if (extra >= 0)
        if (const QString more = q.text(extra).trimmed(); !more.isEmpty())
            text += QLatin1Char('/') + more;
    return text;
}

// The day of Column: its date, or a text in another form as DateOfValue() reads it.
QDate dayOf(const mrl::db::Query &q, int column)
{
    if (q.isNull(column))
        return {};
    const QDate day = q.date(column);
    return day.isValid() ? day : DateOfValue(q.value(column));
}

// The result row of R's keys and sums, every other column null; Width
// columns, those of document mode at 0; Brief: the currency and retail
// sums null too.
QVariantList keyValues(const THistoryRow &r, int width, bool documents, bool brief)
{
    QVariantList v(width);
    QVariant *p = v.data();
    if (r.date.isValid())
        p[hDate] = r.date;
    p[hType] = r.type;
    p[hRub] = r.rub;
    p[hCode] = r.code;
    p[hUnicum] = r.unicum;
    if (!brief) {
        p[hVal] = r.val;
        p[hRozn] = r.rozn;
    }
    if (documents)
        for (int c = hPaidCash; c <= hBank; ++c)
            p[c] = 0.0;
    return v;
}

// The columns documents and payments share, from First of the statement
// on: warehouse directory and name, operation kind, then own firm, tax
// invoice and its date, control date, organisation name, contract, mark.
// Most repeat from row to row.
void readHeader(mrl::db::RepeatedCells &cells, int first, QVariant *p)
{
    for (int c = hDir; c < hRozn; ++c)
        p[c] = cells.value(first++);
    for (int c = hMyOrg; c < hPaidCash; ++c)
        p[c] = cells.value(first++);
}

// Up to this many codes the organisation index is used.
constexpr int kHistorySeekCodes = 50;

// Whether Codes, many, are at least half of the counterparty register: the
// rows are then read without the codes' test, each kept by the reader's
// own look-up of its code, rather than every row tested against a list of
// thousands of bound codes (the rows of the others are few).
bool mostOfTheRegister(Database db, const QStringList &codes)
{
    if (codes.size() <= kHistorySeekCodes)
        return false;
    const qint64 registered = db.scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER")).toLongLong();
    return 2 * qint64(codes.size()) >= registered;
}

class THistoryReader {
public:
    // Width: the columns of each result row (the organisation's code
    // after the history's own); 0 to sum the rows without them.
    // OrgsInReader: the rows of every organisation are read and those of
    // Orgs kept here (mostOfTheRegister). Brief: TDebtHistoryRequest::brief.
    THistoryReader(Database db, const QStringList &orgs, const QDate &next, const TDebtScope &scope, bool documents,
                   int width, bool orgsInReader = false, bool brief = false)
        : m_db(db), m_documents(documents), m_width(width), m_orgsInReader(orgsInReader && orgs.size() > 1),
          m_brief(brief)
    {
        for (const QString &org : orgs) {
            m_codes << org;
            m_orgs.insert(org, int(m_orgs.size())); // a code given twice keeps its first place
        }
        m_params = {{QStringLiteral("outgoing"), QStringLiteral("Р")},
                    {QStringLiteral("incoming"), QStringLiteral("П")}};
        if (next.isValid()) {
            m_params.insert(QStringLiteral("next"), next);
            m_before = QStringLiteral(" AND %1 < :next");
        }
        if (!scope.allWarehouses) {
            m_restricted = true;
            for (int id : scope.warehouses)
                m_warehouseIds << id;
        }
    }

    // Reads the rows of every organisation, each organisation's together
    // and in date order.
    void read()
    {
        std::vector<THistoryRow> rows;
        readDocuments(rows);
        readPayments(rows);
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&rows](size_t x, size_t y) {
            const THistoryRow &a = rows[x], &b = rows[y];
            if (a.org != b.org)
                return a.org < b.org;
            if (a.date != b.date)
                return a.date < b.date;
            if (a.type != b.type)
                return a.type < b.type;
            if (a.unicum != b.unicum)
                return a.unicum < b.unicum;
            return a.code < b.code; // a document's currencies
        });
        m_rows.clear();
        m_rows.reserve(rows.size());
        m_starts.assign(size_t(m_orgs.size()) + 1, 0);
        for (size_t i : order) {
            ++m_starts[size_t(rows[i].org) + 1];
            m_rows.push_back(std::move(rows[i]));
        }
        for (size_t o = 1; o < m_starts.size(); ++o)
            m_starts[o] += m_starts[o - 1];
    }

    // The rows read of Org (one of the reader's codes), in date order.
    std::pair<THistoryRow *, THistoryRow *> rowsOf(const QString &org)
    {
        const auto it = m_orgs.constFind(org);
        if (it == m_orgs.cend())
            return {nullptr, nullptr};
        THistoryRow *first = m_rows.data();
        return {first + m_starts[size_t(*it)], first + m_starts[size_t(*it) + 1]};
    }

private:
    // The organisation test on Column, the codes bound.
    // The codes are bound once under the same names for every query. Many
    // codes read most of the table: the column is then wrapped so that the
    // planner reads it through instead of seeking each code in the index.
    QString orgIn(const QString &column)
    {
        if (m_orgText.isNull())
            m_orgText = SqlCondition::in(QStringLiteral("ORG_COLUMN"), m_codes, QStringLiteral("org")).render(m_db.dialect(), m_params);
        const QString tested = readThrough() ? QStringLiteral("COALESCE(%1, '')").arg(column) : column;
        return QString(m_orgText).replace(QStringLiteral("ORG_COLUMN"), tested);
    }

    bool readThrough() const { return m_codes.size() > kHistorySeekCodes; }

    // " WHERE " and the statement's conditions: First, the organisation
    // test on OrgColumn unless the reader keeps the rows, the day and the
    // warehouses; empty when there are none.
    QString conditions(const QString &first, const QString &orgColumn, const QString &dateColumn,
                       const QString &warehouseColumn)
    {
        QString terms = first.isEmpty() ? QString() : QStringLiteral(" AND ") + first;
        if (!m_orgsInReader)
            terms += QStringLiteral(" AND ") + orgIn(orgColumn);
        terms += where(dateColumn, warehouseColumn);
        return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.mid(5);
    }

    // The day and warehouse conditions on these columns, their values bound.
    // Read through, the day is wrapped as well: a bound day tells the planner
    // nothing, and seeking it in an index of days fetches nearly every row
    // one by one.
    QString where(const QString &dateColumn, const QString &warehouseColumn)
    {
        const QString day = readThrough() ? QStringLiteral("COALESCE(%1, :next)").arg(dateColumn) : dateColumn;
        QString sql = m_before.isEmpty() ? QString() : m_before.arg(day);
        if (m_restricted)
            sql += SqlCondition::in(warehouseColumn, m_warehouseIds, QStringLiteral("sclad")).andClause(m_db.dialect(), m_params);
        return sql;
    }

    // The organisation's code as the last column read, when there are
    // several: the rows of one code are all its own.
    QString orgColumn(const QString &column) const
    {
        return m_codes.size() == 1 ? QString() : QStringLiteral(", ") + column;
    }

    // The place among the reader's codes of the organisation in Column
    // of the current row; -1 for a code not asked.
    int orgOf(const mrl::db::Query &q, int column) const
    {
        if (m_codes.size() == 1)
            return 0;
        const auto it = m_orgs.constFind(q.text(column));
        return it == m_orgs.cend() ? -1 : *it;
    }

    void readDocuments(std::vector<THistoryRow> &rows)
    {
        // The lines make the sums (the chosen warehouses' lines only); the
        // header gives the rest, the lines the warehouse of a header without
        // one (the lowest of its lines'). One row per document and line
        // currency. Sought by organisation, the lines come in date order:
        // where the engine would sort them all to group them, they are read
        // one by one with their headers and grouped here. The kind is a
        // group's own, so the reader signs the sums of incoming goods
        // (0 - sum: the same value, never -0).
        // Brief, the columns not read keep their places as nulls and zeros:
        // one sum where there are three, no lowest warehouse, none joined.
        const bool grouped = readThrough() || !m_db.dialect().groupsBySorting();
        const QString header = m_brief
            ? QStringLiteral(" N.N_PLAT_POR, N.DOPN_SCHET, N.OSNOVANIE, NULL, NULL, N.VID_DOC, N.MY_ORGANIZ,"
                             " N.NUMSCHETPL, N.SCH_DATE, N.CONTRLDATE, N.ORGANIZNKL, N.CONTR_POR, NULL")
            : QStringLiteral(" N.N_PLAT_POR, N.DOPN_SCHET, N.OSNOVANIE, S.DIR_SCLAD, S.NAME_SCLAD, N.VID_DOC, N.MY_ORGANIZ,"
                             " N.NUMSCHETPL, N.SCH_DATE, N.CONTRLDATE, N.ORGANIZNKL, N.CONTR_POR, N.OTMETKA");
        const QString test = conditions(QStringLiteral("M.TYPDOCM_PR IN (:outgoing, :incoming)"), QStringLiteral("M.ORG_PREDM"),
                                        QStringLiteral("M.DATE_PREDM"), QStringLiteral("M.ID_SCLAD"));
        const auto warehouse = [this](const QString &sclad) {
            return m_brief ? QString() : QStringLiteral(" LEFT JOIN SCLAD_R S ON S.ID_SCLAD = COALESCE(N.ID_SCLAD, %1)").arg(sclad);
        };
        QString sql;
        if (grouped)
            sql = (m_brief ? QStringLiteral("SELECT L.UNICUM_NUM, L.DAY, NULL, L.KIND, L.CODE, L.S_RUB, 0, 0,")
                           : QStringLiteral("SELECT L.UNICUM_NUM, L.DAY, L.SCLAD, L.KIND, L.CODE, L.S_RUB, L.S_VAL, L.S_ROZN,"))
                + header + orgColumn(QStringLiteral("L.ORG"))
                + QStringLiteral(" FROM (SELECT M.ORG_PREDM AS ORG, M.UNICUM_NUM, MIN(M.DATE_PREDM) AS DAY,")
                + (m_brief ? QString() : QStringLiteral(" MIN(M.ID_SCLAD) AS SCLAD,"))
                + QStringLiteral(" M.TYPDOCM_PR AS KIND, COALESCE(M.COD_VALUT, '') AS CODE, COALESCE(SUM(M.SUM_PREDM), 0) AS S_RUB")
                + (m_brief ? QString()
                           : QStringLiteral(", COALESCE(SUM(M.SUM_VALUT), 0) AS S_VAL, COALESCE(SUM(M.SUM_ROZN), 0) AS S_ROZN"))
                + QStringLiteral(" FROM SCL_MOVE M") + test
                // Read through, the lines are grouped in the order of the document index.
                + (readThrough() ? QStringLiteral(" GROUP BY M.UNICUM_NUM, M.ORG_PREDM")
                                 : QStringLiteral(" GROUP BY M.ORG_PREDM, M.UNICUM_NUM"))
                + QStringLiteral(", M.TYPDOCM_PR, COALESCE(M.COD_VALUT, '')) L"
                                 " LEFT JOIN SCL_NAKL N ON N.UNICUM_NUM = L.UNICUM_NUM")
                + warehouse(QStringLiteral("L.SCLAD"));
        else
            sql = QStringLiteral("SELECT M.UNICUM_NUM, M.DATE_PREDM, M.ID_SCLAD, M.TYPDOCM_PR, COALESCE(M.COD_VALUT, ''),")
                + (m_brief ? QStringLiteral(" COALESCE(M.SUM_PREDM, 0), 0, 0,")
                           : QStringLiteral(" COALESCE(M.SUM_PREDM, 0), COALESCE(M.SUM_VALUT, 0), COALESCE(M.SUM_ROZN, 0),"))
                + header + orgColumn(QStringLiteral("M.ORG_PREDM"))
                + QStringLiteral(" FROM SCL_MOVE M LEFT JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM")
                + warehouse(QStringLiteral("M.ID_SCLAD")) + test;
        mrl::db::Query q(m_db, sql);
        q.bindAll(m_params);
        q.exec();
        TPaidParts paid;
        if (m_documents && m_width > 0)
            paid = paidParts();
        const size_t first = rows.size();
        // Lines read one by one: the groups of each document (its first
        // group, then each group's next of the same document, as row
        // places + 1), each group's kind and currency as stored (the
        // statement's groups) and the warehouse its warehouse name was
        // taken from.
        QHash<int, size_t> groupsOf;
        struct TGroup {
            size_t next = 0;
            QString kind, code;
            std::optional<qint64> warehouse;
        };
        std::vector<TGroup> groups;
        rows.reserve(rows.size() + size_t(q.size()));
        mrl::db::RepeatedCells cells(q, 21);
        while (cells.next()) {
            const int org = orgOf(q, 21);
            if (org < 0)
                continue;
            const int unicum = int(q.integer(0));
            const QString &kind = cells.text(3), &code = cells.text(4);
            const bool incoming = kind.trimmed() == QStringLiteral("П");
            const bool brief = m_brief;
            const auto signedSum = [&q, incoming, brief](int column) {
                if (brief && column != 5)
                    return 0.0;
                return incoming ? 0.0 - q.number(column) : q.number(column);
            };
            const QDate day = dayOf(q, 1);
            const std::optional<qint64> warehouse = q.isNull(2) ? std::nullopt : std::optional<qint64>(q.integer(2));
            if (!grouped) {
                // A group of these lines already read: the line adds to it.
                size_t *link = &groupsOf[unicum];
                size_t at = *link;
                for (; at != 0; at = groups[at - 1 - first].next) {
                    const TGroup &g = groups[at - 1 - first];
                    if (rows[at - 1].org == org && g.kind == kind && g.code == code)
                        break;
                    link = &groups[at - 1 - first].next;
                }
                if (at != 0) {
                    THistoryRow &g = rows[at - 1];
                    g.rub += signedSum(5);
                    g.val += signedSum(6);
                    g.rozn += signedSum(7);
                    if (day.isValid() && (!g.date.isValid() || day < g.date))
                        g.date = day;
                    std::optional<qint64> &kept = groups[at - 1 - first].warehouse;
                    if (warehouse && (!kept || *warehouse < *kept)) {
                        kept = warehouse;
                        if (m_width > 0) {
                            QVariant *p = g.values.data();
                            p[hDir] = cells.value(11);
                            p[hDir + 1] = cells.value(12);
                        }
                    }
                    continue;
                }
                *link = rows.size() + 1;
                groups.push_back({0, kind, code, warehouse});
            }
            THistoryRow r;
            r.org = org;
            r.unicum = unicum;
            r.date = day;
            r.type = kind.trimmed();
            r.code = code.trimmed();
            r.rub = signedSum(5);
            r.val = signedSum(6);
            r.rozn = signedSum(7);
            if (m_width > 0) {
                r.values = keyValues(r, m_width, m_documents, m_brief);
                QVariant *p = r.values.data();
                p[hNumber] = numberText(q, 8, 9);
                p[hBasis] = cells.value(10);
                readHeader(cells, 11, p);
                if (const auto it = paid.constFind({r.unicum, r.org}); it != paid.cend()) {
                    p[hPaidCash] = it->first;
                    p[hPaidBank] = it->second;
                }
            }
            rows.push_back(std::move(r));
        }
        // The sums and days of the rows of several lines were added after
        // their result rows were made.
        if (!grouped && m_width > 0)
            for (size_t i = first; i < rows.size(); ++i) {
                THistoryRow &r = rows[i];
                QVariant *p = r.values.data();
                p[hDate] = r.date.isValid() ? QVariant(r.date) : QVariant();
                p[hRub] = r.rub;
                if (!m_brief) {
                    p[hVal] = r.val;
                    p[hRozn] = r.rozn;
                }
            }
    }

    // What payments settled of each document, cash and non-cash, by the
    // document and the paying organisation's place: a document counts the
    // payments of its own organisation only, as its history alone does.
    using TPaidParts = QHash<std::pair<int, int>, std::pair<double, double>>;
    TPaidParts paidParts()
    {
        const QString payer = orgColumn(QStringLiteral("P.ORG_PREDM"));
        const QString sql =
            QStringLiteral("SELECT V.UNICUM_NUM, P.NOT_NAL, SUM(COALESCE(V.SUM_PREDM, 0))%1 FROM SCL_PMOV V"
                           " JOIN SCL_PLAT P ON P.UNICUM_PLT = V.UNICUM_PLT")
                .arg(payer)
            + conditions(QString(), QStringLiteral("P.ORG_PREDM"), QStringLiteral("P.DATE_P_POR"), QStringLiteral("P.ID_SCLAD"))
            + QStringLiteral(" GROUP BY V.UNICUM_NUM, P.NOT_NAL") + payer;
        mrl::db::Query q(m_db, sql);
        q.bindAll(m_params);
        q.exec();
        TPaidParts paid;
        while (q.next()) {
            const int org = orgOf(q, 3);
            if (org < 0)
                continue;
            auto &p = paid[{int(q.integer(0)), org}];
            (q.boolean(1) ? p.second : p.first) += q.number(2);
        }
        return paid;
    }

    void readPayments(std::vector<THistoryRow> &rows)
    {
        const QString sql =
            (m_brief ? QStringLiteral("SELECT P.UNICUM_PLT, P.DATE_P_POR, P.TYPE_POR, P.NOT_NAL, P.N_PLAT_POR, P.OSNOVANIE,"
                                      " COALESCE(P.SUM_POR, 0), 0, COALESCE(P.COD_VALUT, ''),"
                                      " NULL, NULL, P.VID_DOC, P.MY_ORG, P.N_SF_POR, NULL, NULL, NULL, P.CONTR_POR, NULL")
                     : QStringLiteral("SELECT P.UNICUM_PLT, P.DATE_P_POR, P.TYPE_POR, P.NOT_NAL, P.N_PLAT_POR, P.OSNOVANIE,"
                                      " COALESCE(P.SUM_POR, 0), COALESCE(P.SUMVAL_POR, 0), COALESCE(P.COD_VALUT, ''),"
                                      " S.DIR_SCLAD, S.NAME_SCLAD, P.VID_DOC, P.MY_ORG, P.N_SF_POR, NULL, NULL, NULL, P.CONTR_POR,"
                                      " P.OTMETKA"))
            + orgColumn(QStringLiteral("P.ORG_PREDM")) + QStringLiteral(" FROM SCL_PLAT P")
            + (m_brief ? QString() : QStringLiteral(" LEFT JOIN SCLAD_R S ON S.ID_SCLAD = P.ID_SCLAD"))
            + conditions(QString(), QStringLiteral("P.ORG_PREDM"), QStringLiteral("P.DATE_P_POR"), QStringLiteral("P.ID_SCLAD"));
        mrl::db::Query q(m_db, sql);
        q.bindAll(m_params);
        q.exec();
        rows.reserve(rows.size() + size_t(q.size()));
        mrl::db::RepeatedCells cells(q, 19);
        while (cells.next()) {
            THistoryRow r;
            r.org = orgOf(q, 19);
            if (r.org < 0)
                continue;
            r.unicum = int(q.integer(0));
            r.date = dayOf(q, 1);
            const bool received = q.boolean(2), bank = q.boolean(3);
            r.type = paymentKind(received, bank);
            const double sign = received ? -1 : 1;
            r.rub = sign * q.number(6);
            r.val = m_brief ? 0.0 : sign * q.number(7);
            r.rozn = r.rub;
            r.code = cells.text(8).trimmed();
            if (m_width > 0) {
                r.values = keyValues(r, m_width, m_documents, m_brief);
                QVariant *p = r.values.data();
                p[hNumber] = numberText(q, 4, -1);
                p[hBasis] = cells.value(5);
                readHeader(cells, 9, p);
                if (m_documents)
                    p[bank ? hBank : hCash] = -r.rub;
            }
            rows.push_back(std::move(r));
        }
    }

    Database m_db;
    bool m_documents;
    int m_width;
    bool m_orgsInReader;
    bool m_brief;
    QVariantList m_codes;
    QHash<QString, int> m_orgs;
    QString m_orgText;
    QVariantMap m_params;
    QString m_before;
    bool m_restricted = false;
    QVariantList m_warehouseIds;
    std::vector<THistoryRow> m_rows; // by organisation, each in date order
    std::vector<size_t> m_starts;    // where each organisation's rows begin
};

// The register's own opening debts of Orgs; Whole: of every organisation.
QHash<QString, THistoryBalance> registerOpenings(Database db, const QStringList &orgs, bool whole = false)
{
    QVariantList codes;
    for (const QString &org : orgs)
        codes << org;
    QVariantMap params;
    QString sql = QStringLiteral("SELECT N_USER, DOLG, DOLGVALUT, VALUTA FROM _PARTNER");
    if (!whole)
        sql += QStringLiteral(" WHERE ")
            + SqlCondition::in(QStringLiteral("N_USER"), codes, QStringLiteral("org")).render(db.dialect(), params);
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QHash<QString, THistoryBalance> out;
    while (q.next()) {
        THistoryBalance &b = out[q.text(0)];
        b.rub = q.number(1);
        b.val = q.number(2);
        b.rozn = b.rub;
        b.currency = q.text(3).trimmed();
    }
    return out;
}

} // namespace

void THistoryBalance::add(double sumRub, double sumVal, double sumRozn, const QString &code)
{
    if (sumVal != 0 && code != currency)
        currency = std::abs(val) < 1e-9 ? code : kMixedCurrencies;
    rub += sumRub;
    val += sumVal;
    rozn += sumRozn;
}

namespace {

// The history of one organisation into T: its rows from the request's
// first day, then its opening row; OrgColumn, when not null, fills the
// last of the Width columns of each row.
void appendHistory(mrl::db::ResultTable &t, std::pair<THistoryRow *, THistoryRow *> rows, THistoryBalance opening,
                   const TDebtHistoryRequest &request, const QString &orgColumn, int width)
{
    for (THistoryRow *r = rows.first; r != rows.second; ++r) {
        if (request.from.isValid() && r->date < request.from) {
            opening.add(r->rub, r->val, r->rozn, r->code);
            continue;
        }
        if (!orgColumn.isNull())
            r->values.data()[width - 1] = orgColumn;
        t.rows.push_back(r->values); // shared: a code asked twice gets its rows twice
    }
    THistoryRow open;
    open.rub = opening.rub;
    open.val = opening.val;
    open.rozn = opening.rozn;
    open.code = opening.currency;
    QVariantList v = keyValues(open, width, request.documents, request.brief);
    if (!orgColumn.isNull())
        v.data()[width - 1] = orgColumn;
    t.rows.push_back(std::move(v));
}

mrl::db::ResultTable historyTable(bool documents)
{
    mrl::db::ResultTable t;
    t.fields = kHistoryColumns;
    if (documents)
        t.fields << kDocumentColumns;
    return t;
}

// Codes bound in one IN list: well below both engines' limits of bound values.
constexpr int kHistoryOrgBatch = 2000;

} // namespace

mrl::db::ResultTable ReadDebtHistory(Database db, const TDebtHistoryRequest &request)
{
    const QDate next = request.to.isValid() ? request.to.addDays(1) : QDate();
    const QStringList orgs{request.org};
    mrl::db::ResultTable t = historyTable(request.documents);
    const int width = int(t.fields.size());
    THistoryReader reader(db, orgs, next, request.scope, request.documents, width, false, request.brief);
    reader.read();
    appendHistory(t, reader.rowsOf(request.org), registerOpenings(db, orgs).value(request.org), request, QString(), width);
    return t;
}

mrl::db::ResultTable ReadDebtHistories(Database db, const QStringList &orgs, const TDebtHistoryRequest &request)
{
    const QDate next = request.to.isValid() ? request.to.addDays(1) : QDate();
    mrl::db::ResultTable t = historyTable(request.documents);
    t.fields << kHistoryOrgColumn;
    const int width = int(t.fields.size());
    for (qsizetype start = 0; start < orgs.size(); start += kHistoryOrgBatch) {
        const QStringList batch = orgs.mid(start, kHistoryOrgBatch);
        const bool most = mostOfTheRegister(db, batch);
        THistoryReader reader(db, batch, next, request.scope, request.documents, width, most, request.brief);
        reader.read();
        const QHash<QString, THistoryBalance> openings = registerOpenings(db, batch, most);
        for (const QString &org : batch)
            appendHistory(t, reader.rowsOf(org), openings.value(org), request, org, width);
    }
    return t;
}

THistoryBalance DebtBefore(Database db, const QString &org, const QDate &next, const TDebtScope &scope)
{
    const QStringList orgs{org};
    THistoryBalance b = registerOpenings(db, orgs).value(org);
    THistoryReader reader(db, orgs, next, scope, false, 0);
    reader.read();
    const auto [first, last] = reader.rowsOf(org);
    for (const THistoryRow *r = first; r != last; ++r)
        b.add(r->rub, r->val, r->rozn, r->code);
    return b;
}

} // namespace srv
