/*
 * Fills the movement statement from SCL_MOVE, with the goods spread over pages of five column
 * pairs. PrintMx20a gets the goods from Mx20aGoods, then for each page reads opening balances,
 * incoming and outgoing documents and lets Mx20aWriter put them into the sheet. One row counter
 * runs through the whole job: the writer's methods move it down as they open rows, so the order of
 * calls is the order of the printed lines. Closing balances are computed from the three sets of
 * figures rather than queried.
 */
#include "stockmini/model/Mx20aStatement.h"

#include "stockmini/model/CommonRoutines.h"
#include "stockmini/model/DocumentEntry.h"

#include "platform/base/Errors.h"
#include "platform/db/DayRange.h"
#include "platform/db/Query.h"
#include "platform/office/XlsxTemplate.h"

#include <QDir>
#include <QHash>

#include <array>
#include <map>

namespace stockmini {

using mrl::db::Params;
using mrl::office::XlsxTemplate;

namespace {

// Goods per page; the two column arrays need one entry for each slot.
constexpr int kSlots = 5;
// Sheet rows of the template: a page block runs from its first row, 16, to its first movement row,
// 24. PrintMx20a addresses the heading cells backwards from the movement row, so the distance of 8
// must fit the template.
constexpr int kBlockFirst = 16, kFirstMovement = 24;
// Slot 0 puts its quantity in column 12 and its amount in column 14, slot 1 in 18 and 21, and so
// on by equal index in both arrays.
const std::array<int, kSlots> kQuantityColumn{12, 18, 24, 28, 30};
const std::array<int, kSlots> kAmountColumn{14, 21, 27, 29, 32};

// The statement's common conditions on SCL_MOVE M: the warehouse and the
// organisation when one is chosen.
struct MoveFilter {
    QString sql;
    Params params;
};

// The SQL relies on the alias M for SCL_MOVE, and the names "w" and "org" are taken in the
// parameters of each query built on it.
MoveFilter moveFilter(int warehouse, const QString &organisation)
{
    MoveFilter f{QStringLiteral("M.ID_SCLAD = :w"), {{"w", warehouse}}};
    if (!organisation.isEmpty()) {
        f.sql += QStringLiteral(" AND M.ORG_PREDM = :org");
        f.params.insert(QStringLiteral("org"), organisation);
    }
    return f;
}

// The period's whole days on M.DATE_PREDM, its values added to Params.
QString periodCondition(mrl::db::Database db, const QDate &from, const QDate &to, Params &params)
{
    // Takes the parameter names "d1" and "d2", so a query can hold one such range.
    return mrl::db::DayRangeCondition(QStringLiteral("M.DATE_PREDM"), from, to, QStringLiteral("d1"), QStringLiteral("d2"))
        .render(db.dialect(), params);
}

struct Figures {
    double quantity = 0, amount = 0;
};

// The page's articles as an IN list of bound values.
QString articleList(const QList<Mx20aArticle> &page, Params &params)
{
    QStringList names;
    for (qsizetype i = 0; i < page.size(); ++i) {
        names << QStringLiteral(":a%1").arg(i);
        params.insert(QStringLiteral("a%1").arg(i), page[i].code);
    }
    return names.join(QStringLiteral(", "));
}

// Opening balances of the page's articles: every line before the period.
QHash<QString, Figures> openingOf(mrl::db::Database db, const QList<Mx20aArticle> &page, const MoveFilter &f,
                                  const QDate &from)
{
    Params p = f.params;
    // The bound is the start of the first day and the comparison is strict, so a movement dated on
    // that day is left to the documents and not counted twice.
    p.insert(QStringLiteral("n"), mrl::db::StartOfDay(from));
    const QString in = articleList(page, p);
    mrl::db::Query q(db);
    // Receipts ("П") add and issues ("Р") subtract; other kinds count as zero. Receipts of 10 and
    // an issue of 4 open with 6. An article with no earlier movement has no row, and the caller's
    // lookup then yields zeros.
    q.exec(QStringLiteral("SELECT M.NAME_PREDM,"
                          " SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.KOLC_PREDM WHEN 'Р' THEN -M.KOLC_PREDM ELSE 0 END),"
                          " SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.SUM_PREDM WHEN 'Р' THEN -M.SUM_PREDM ELSE 0 END)"
                          " FROM SCL_MOVE M WHERE %1 AND M.DATE_PREDM < :n AND M.NAME_PREDM IN (%2) GROUP BY M.NAME_PREDM")
               .arg(f.sql, in),
           p);
    QHash<QString, Figures> out;
    while (q.next())
        out.insert(ValueText(q.value(0)), {q.value(1).toDouble(), q.value(2).toDouble()});
    return out;
}

struct DocumentRow {
    QString number, date, counterparty;
    QHash<QString, Figures> articles;
};

// The page's documents of one direction in the period, each with its
// articles' sums, in date, number and counterparty order.
QList<DocumentRow> documentsOf(mrl::db::Database db, int warehouse, const QList<Mx20aArticle> &page,
                               const MoveFilter &f, const QString &direction, const QDate &from, const QDate &to)
{
    Params p = f.params;
    p.insert(QStringLiteral("t"), direction);
    const QString range = periodCondition(db, from, to, p);
    p.insert(QStringLiteral("w2"), warehouse);
    const QString in = articleList(page, p);
    mrl::db::Query q(db);
    // Yields one row per document and article. The ordering brings the rows of a document
    // together, which the folding loop below depends on.
    q.exec(QStringLiteral("SELECT M.DATE_PREDM, N.N_PLAT_POR, N.ORGANIZNKL, M.UNICUM_NUM, M.NAME_PREDM,"
                          " SUM(M.KOLC_PREDM), SUM(M.SUM_PREDM)"
                          " FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                          " WHERE %1 AND M.TYPDOCM_PR = :t AND %2 AND M.NAME_PREDM IN (%3)"
                          " AND EXISTS (SELECT 1 FROM SCL_ARTC A WHERE A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = :w2"
                          " AND A.TIP_TOVR = 'ТОВАР')"
                          " GROUP BY M.DATE_PREDM, N.N_PLAT_POR, N.ORGANIZNKL, M.UNICUM_NUM, M.NAME_PREDM"
                          " ORDER BY M.DATE_PREDM, N.N_PLAT_POR, N.ORGANIZNKL, M.UNICUM_NUM")
               .arg(f.sql, range, in),
           p);
    QList<DocumentRow> out;
    QString lastKey;
    while (q.next()) {
        const QString date = DateText(ValueDate(q.value(0)));
        // UNICUM_NUM is part of the key, so two documents with the same date, number and
        // counterparty remain separate lines.
        const QString key = date + u'|' + ValueText(q.value(1)) + u'|' + ValueText(q.value(2)) + u'|' + ValueText(q.value(3));
        // A changed key starts a new document; while it stays the same, further articles go into
        // the last one.
        if (out.isEmpty() || key != lastKey)
            out.append({ValueText(q.value(1)), date, ValueText(q.value(2)), {}});
        lastKey = key;
        // The lookup creates zero figures for a new article. Adding rather than assigning matters
        // when two lines of a document differ in time of day: SQL groups them apart, but the key
        // holds just the date, so consecutive ones are summed here.
        Figures &fig = out.last().articles[ValueText(q.value(4))];
        fig.quantity += q.value(5).toDouble();
        fig.amount += q.value(6).toDouble();
    }
    return out;
}

// Writes one page's lines into the shared sheet. Sheet and article list are held by reference and
// must outlive the writer. The row passed to its methods is the one being filled and is moved on
// for the caller.
class Mx20aWriter {
public:
    Mx20aWriter(XlsxTemplate &t, const QList<Mx20aArticle> &page) : m_t(t), m_page(page) {}

    // A new row below R: R copied in above, the row below emptied.
    void openRow(int &r)
    {
        m_t.insertRowCopy(r, r);
        ++r;
        m_t.clearRowContents(r);
    }

    // Slots without an article get zeros too, which also overwrites figures carried along when a
    // block is copied.
    void figures(int row, const std::array<Figures, kSlots> &v)
    {
        for (int s = 0; s < kSlots; ++s) {
            m_t.setNumber(row, kQuantityColumn[size_t(s)], v[size_t(s)].quantity);
            m_t.setNumber(row, kAmountColumn[size_t(s)], v[size_t(s)].amount);
        }
    }

    // A new row with Label in the counterparty column, and Figures.
    void labelled(int &r, const QString &label, const std::array<Figures, kSlots> *v = nullptr)
    {
        openRow(r);
        m_t.setText(r, 6, label);
        if (v)
            figures(r, *v);
    }

    // The documents from row R on; their totals.
    std::array<Figures, kSlots> documents(int &r, const QList<DocumentRow> &docs)
    {
        std::array<Figures, kSlots> totals{};
        for (qsizetype d = 0; d < docs.size(); ++d) {
            const DocumentRow &doc = docs[d];
            m_t.setText(r, 3, doc.number);
            m_t.setText(r, 4, doc.date);
            m_t.setText(r, 6, doc.counterparty);
            std::array<Figures, kSlots> row{};
            // The last page may have fewer than five articles; the remaining slots keep their
            // zeros. An article missing from a document likewise reads as zero.
            for (int s = 0; s < kSlots && s < m_page.size(); ++s) {
                row[size_t(s)] = doc.articles.value(m_page[s].code);
                totals[size_t(s)].quantity += row[size_t(s)].quantity;
                totals[size_t(s)].amount += row[size_t(s)].amount;
            }
            figures(r, row);
            // No row is opened after the last document, since the total line that follows opens
            // its own.
            if (d + 1 < docs.size())
                openRow(r);
        }
        return totals;
    }

private:
    XlsxTemplate &m_t;
    const QList<Mx20aArticle> &m_page;
};

} // namespace

QList<Mx20aArticle> Mx20aGoods(mrl::db::Database db, int warehouse, const QDate &from, const QDate &to,
                               const QString &organisation)
{
    const MoveFilter f = moveFilter(warehouse, organisation);
    Params p = f.params;
    p.insert(QStringLiteral("k"), mrl::db::StartOfDay(to));
    const QString range = periodCondition(db, from, to, p);
    // The article's starting quantity plus receipts less issues before the start of the last day.
    // This text becomes the balance test in the query below.
    const QString balance =
        QStringLiteral("COALESCE(A.NACH_KOLCH, 0) + COALESCE((SELECT SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.KOLC_PREDM"
                       " WHEN 'Р' THEN -M.KOLC_PREDM ELSE 0 END) FROM SCL_MOVE M WHERE %1 AND M.NAME_PREDM = A.COD_ARTIC"
                       " AND M.DATE_PREDM < :k), 0)")
            .arg(f.sql);
    mrl::db::Query q(db);
    // The first half takes goods with a balance, the second those moved in the period; UNION
    // merges a good that satisfies both. The small threshold treats rounding residue as zero: 0.1
    // + 0.2 - 0.3 leaves about 5.6e-17 in binary floating point. Sorting by column number is by
    // name, then code, and fixes how the goods fall onto pages.
    q.exec(QStringLiteral("SELECT A.COD_ARTIC, A.NAME_ARTIC, COALESCE(A.EDIN_IZMER, ''), COALESCE(E.CODE, '')"
                          " FROM SCL_ARTC A LEFT JOIN EDIN_IZM E ON COALESCE(E.SIGNIFIC, '') = COALESCE(A.EDIN_IZMER, '')"
                          " WHERE A.ID_SCLAD = :w AND A.TIP_TOVR = 'ТОВАР' AND ABS(%1) > 0.0000000001"
                          " UNION"
                          " SELECT A.COD_ARTIC, A.NAME_ARTIC, COALESCE(A.EDIN_IZMER, ''), COALESCE(E.CODE, '')"
                          " FROM SCL_ARTC A JOIN EDIN_IZM E ON E.SIGNIFIC = A.EDIN_IZMER"
                          " WHERE A.ID_SCLAD = :w AND A.TIP_TOVR = 'ТОВАР'"
                          " AND EXISTS (SELECT 1 FROM SCL_MOVE M WHERE %2 AND M.NAME_PREDM = A.COD_ARTIC AND %3)"
                          " ORDER BY 2, 1")
               .arg(balance, f.sql, range),
           p);
    QList<Mx20aArticle> out;
    while (q.next())
        out.append({ValueText(q.value(0)), ValueText(q.value(1)), ValueText(q.value(2)), ValueText(q.value(3))});
    return out;
}

Mx20aOutcome PrintMx20a(mrl::db::Database db, int warehouse, const PeriodFilter &filter, const PrintSettings &s,
                        const QDate &today)
{
    if (!filter.hasPeriod() || !filter.from.isValid() || !filter.to.isValid())
        return {{}, QStringLiteral("Установите отбор по дате.")};
    const QString path = QDir(s.templatesDir).filePath(QStringLiteral("forma_mx20a.xlt"));
    XlsxTemplate t(path);
    // The step equals the block height, so the loop tests exactly rows 16 and 24. A template
    // lacking either is refused before anything is queried.
    for (int row = kBlockFirst; row <= kFirstMovement; row += kFirstMovement - kBlockFirst)
        if (!t.hasRow(row))
            throw mrl::Error(QStringLiteral("Error.\nШаблон \"%1\": нет строки %2, в которую пишет форма")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(row));
    const QList<Mx20aArticle> goods = Mx20aGoods(db, warehouse, filter.from, filter.to, filter.organisation);
    if (goods.isEmpty())
        return {{}, QStringLiteral("Нет записей за указанный период.")};

    {
        mrl::db::Query q(db, QStringLiteral("SELECT NAME_USER, ADRES_USER, TEL1_USER, TEL2_USER, FAX_USER FROM _PARTNER"
                                            " WHERE INDEX_USER = N_USER ORDER BY N_USER"));
        q.exec();
        // Without a matching _PARTNER row the cell keeps what the template has.
        if (q.next())
            t.setText(7, 2, ValueText(q.value(0)) + QStringLiteral(", ") +
                                RequisitesLine(QString(), {ValueText(q.value(1)), ValueText(q.value(2)),
                                                           ValueText(q.value(3)), ValueText(q.value(4))})
                                    .mid(1));
    }
    t.setText(8, 2, s.warehouseName);
    t.setText(13, 16, DateText(today));
    t.setText(13, 23, DateText(filter.from));
    t.setText(13, 26, DateText(filter.to));

    const MoveFilter f = moveFilter(warehouse, filter.organisation);
    int r = kFirstMovement;
    // Twelve goods make pages of 5, 5 and 2.
    for (qsizetype first = 0; first < goods.size(); first += kSlots) {
        const QList<Mx20aArticle> page = goods.mid(first, kSlots);
        if (first > 0) {
            // Copies the nine rows 16 to 24 to the end of the sheet. The insertions happen below
            // the first block, so the source rows do not move while they are read. With the
            // previous page ending at row 40, the counter is 41 and the copy takes 41 to 49.
            for (int k = 0; k <= kFirstMovement - kBlockFirst; ++k)
                t.insertRowCopy(kBlockFirst + k, r + k);
            t.addRowBreak(r);
            // Moves on to the new block's movement row, 49 in that case. It came from row 24,
            // which already carries the first page's data, so it has to be emptied.
            r += kFirstMovement - kBlockFirst;
            t.clearRowContents(r);
        }
        Mx20aWriter w(t, page);
        std::array<Figures, kSlots> opening{};
        const QHash<QString, Figures> open = openingOf(db, page, f, filter.from);
        for (int slot = 0; slot < kSlots; ++slot) {
            const bool has = slot < page.size();
            const int c = kQuantityColumn[size_t(slot)];
            // Unused slots are written as empty text because a copied block still shows the first
            // page's names and units. On the first page these rows are 16, 18 and 19.
            t.setText(r - 8, c, has ? page[slot].name : QString());
            t.setText(r - 6, c, has ? page[slot].unit : QString());
            t.setText(r - 5, c, has ? page[slot].unitCode : QString());
            if (has)
                opening[size_t(slot)] = open.value(page[slot].code);
        }
        w.figures(r - 2, opening);
        const auto incoming =
            w.documents(r, documentsOf(db, warehouse, page, f, QStringLiteral("П"), filter.from, filter.to));
        w.labelled(r, QStringLiteral(" Итого поступило"), &incoming);
        w.labelled(r, QStringLiteral(" Расход"));
        // The caption stands on the current row; without a fresh one the first outgoing document
        // would overwrite it.
        w.openRow(r);
        const auto outgoing =
            w.documents(r, documentsOf(db, warehouse, page, f, QStringLiteral("Р"), filter.from, filter.to));
        w.labelled(r, QStringLiteral(" Итого расход"), &outgoing);
        std::array<Figures, kSlots> closing{};
        // An opening of 10 with 5 received and 3 issued closes at 12; amounts follow the same sum.
        for (int slot = 0; slot < kSlots; ++slot)
            closing[size_t(slot)] = {opening[size_t(slot)].quantity + incoming[size_t(slot)].quantity -
                                         outgoing[size_t(slot)].quantity,
                                     opening[size_t(slot)].amount + incoming[size_t(slot)].amount -
                                         outgoing[size_t(slot)].amount};
        w.labelled(r, QStringLiteral("  Остаток на конец отчетного периода"), &closing);
        // Steps past the closing line to the place where the next page's block is inserted.
        ++r;
    }
    t.clearContents(1, 1);
    // The book is saved once, after all pages are filled, so an exception on the way leaves no
    // partial statement.
    return {t.saveUnique(s.outputDir, QStringLiteral("МХ-20а %1-%2").arg(DateText(filter.from), DateText(filter.to))),
            {}};
}

} // namespace stockmini
