/*
 * Gathers values for the goods list from other tables in bulk, then hands them out row by row.
 * prepare wraps the goods query's key select into its own statements and keeps the answers in
 * hashes, keyed by article or by the MovementKey of article and warehouse. fill runs no SQL: it
 * builds the same key from the current row and copies what it finds into the fields. prepare
 * therefore has to run before the rows are calculated, with the visible columns of that moment.
 */
#include "tvrx_cs/catalogue/model/GoodsRowValues.h"

#include "tvrx_cs/catalogue/model/GoodsHandOver.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;

namespace {

// The key select goes in as derived table k and must deliver COD_ARTIC and ID_SCLAD. Its named
// parameters stay in the text, so whoever runs the result has to bind the goods query's parameters
// too. All three texts go in with one arg call, so a percent sign with a digit inside keysSql is
// not taken for a placeholder.
QString keyPairsOf(const QString &keysSql, const char *article, const char *warehouse)
{
    return QStringLiteral("(%1, %2) IN (SELECT k.COD_ARTIC, k.ID_SCLAD FROM (%3) k)")
        .arg(QLatin1String(article), QLatin1String(warehouse), keysSql);
}

// Expects article, warehouse and number in this column order. A pair that came twice would keep
// its last number, which is why the statements passed in group by the pair. A NULL number reads as
// 0.
QHash<QString, double> pairValues(const mrl::db::Database &db, const QString &sql, const mrl::db::Params &params)
{
    mrl::db::Query q(db);
    q.exec(sql, params);
    QHash<QString, double> out;
    while (q.next())
        out.insert(MovementKey(q.value(0).toString(), q.value(1).toInt()), q.value(2).toDouble());
    return out;
}

// "31.12.2026 23:59:58.123"; empty for none.
QString auditTime(const QVariant &v)
{
    // A value that does not convert by itself but arrives as text gets a second try as ISO text
    // with milliseconds.
    QDateTime t = v.toDateTime();
    if (!t.isValid() && v.typeId() == QMetaType::QString)
        t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")) : QString();
}

} // namespace

// m_inDocument stays as it is: with m_visible empty, fill returns before looking at it.
void GoodsRowValues::clear()
{
    m_visible.clear();
    m_balls = false;
    m_totals.clear();
    m_notShipped.clear();
    m_allFact.clear();
    m_certificates.clear();
    m_price.clear();
    m_audit.clear();
}

void GoodsRowValues::prepare(const mrl::db::Database &db, const GoodsQuery &query, const QSet<QString> &visible,
                             const GoodsRowValuesOptions &options)
{
    // Without this, values of the previous query would survive for columns that are hidden now and
    // so are not read again.
    clear();
    m_visible = visible;
    m_inDocument = options.inDocument;
    const QString &keys = query.keysSql;
    // Without a key select nothing is looked up, yet m_visible and m_inDocument are already set,
    // so fill still works out the columns that can do without a lookup.
    if (keys.isEmpty())
        return;
    auto shown = [&visible](const char *name) { return visible.contains(QString::fromLatin1(name)); };
    // One read of the movement totals serves all four points columns, so a single shown one is
    // enough to start it.
    m_balls = shown("BALLS1") || shown("BALLS2") || shown("BALLS3") || shown("BALLS4");
    if (m_balls)
        m_totals = MovementTotalsOf(db, keys, query.params);
    if (shown("NEOTGR_OST")) {
        // A copy, because the statement needs the goods query's parameters plus its own; the rv_
        // names keep the added ones apart.
        mrl::db::Params p = query.params;
        p.insert(QStringLiteral("rv_out"), QStringLiteral("Р"));
        m_notShipped = pairValues(db,
                                  QStringLiteral("SELECT m.NAME_PREDM, m.ID_SCLAD, SUM(m.KOLC_PREDM) FROM SCL_MOVE m"
                                                 " JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                                                 " WHERE m.TYPDOCM_PR = :rv_out AND n.OTGRDATE IS NULL AND ") +
                                      keyPairsOf(keys, "m.NAME_PREDM", "m.ID_SCLAD") +
                                      QStringLiteral(" GROUP BY m.NAME_PREDM, m.ID_SCLAD"),
                                  p);
    }
    // An empty warehouse list would give "IN ()", which is not valid SQL in PostgreSQL; the column
    // then stays unset.
    if (shown("ALL_FACT") && !options.userWarehouses.isEmpty()) {
        mrl::db::Params p = query.params;
        QStringList ids;
        // Warehouses 3 and 7 give the text ":rv_w0,:rv_w1" with 3 and 7 bound to them. The sum is
        // grouped by article alone, so the rows of an article show the same total whatever their
        // warehouse.
        for (int i = 0; i < options.userWarehouses.size(); ++i) {
            ids << QStringLiteral(":rv_w%1").arg(i);
            p.insert(QStringLiteral("rv_w%1").arg(i), options.userWarehouses.at(i));
        }
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT b.COD_ARTIC, SUM(b.KON_KOLCH) FROM SCL_ARTC b WHERE b.ID_SCLAD IN (%1)"
                              " AND b.COD_ARTIC IN (SELECT k.COD_ARTIC FROM (%2) k) GROUP BY b.COD_ARTIC")
                   .arg(ids.join(QLatin1Char(',')), keys),
               p);
        while (q.next())
            m_allFact.insert(q.value(0).toString(), q.value(1).toDouble());
    }
    if (shown("N_SERT") || shown("D_SERT")) {
        // Of an article's certificates the one that ends last; without ends any.
        mrl::db::Query q(db);
        // The end date comes out of MAX, and SQLite reports no declared type for an expression, so
        // the type is named here.
        q.setColumnType(QStringLiteral("SERT_END"), QMetaType::QDate);
        // The inner select finds the last end date per article, the join keeps the certificates
        // with that date, and MAX(N_SERT) settles a tie. The IS NULL branch is needed because NULL
        // = NULL is not true in SQL: without it, articles whose certificates have no end date
        // would drop out.
        q.exec(QStringLiteral("SELECT s.COD_ARTIC, MAX(s.N_SERT) AS SERT_NUM, MAX(s.DATE2) AS SERT_END FROM SCL_SERT s JOIN"
                              " (SELECT c.COD_ARTIC AS AR, MAX(c.DATE2) AS D FROM SCL_SERT c WHERE c.COD_ARTIC IN"
                              " (SELECT k.COD_ARTIC FROM (%1) k) GROUP BY c.COD_ARTIC) m ON m.AR = s.COD_ARTIC"
                              " AND (s.DATE2 = m.D OR (m.D IS NULL AND s.DATE2 IS NULL)) GROUP BY s.COD_ARTIC")
                   .arg(keys),
               query.params);
        while (q.next())
            m_certificates.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2)});
    }
    if (shown("tt_CreateDate") || shown("tt_corrdate") || shown("tt_who_create") || shown("tt_who_corr")) {
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT d.ar_cod_artic, d.ar_id_sclad, d.ar_create_date, d.ar_corr_date, d.ar_who_create,"
                              " d.ar_who_corr FROM ds_artc d WHERE ") +
                   keyPairsOf(keys, "d.ar_cod_artic", "d.ar_id_sclad"),
               query.params);
        // Nothing is grouped here; if a pair came twice, the row read later would replace the
        // earlier one.
        while (q.next())
            m_audit.insert(MovementKey(q.value(0).toString(), q.value(1).toInt()),
                           {auditTime(q.value(2)), auditTime(q.value(3)), q.value(4).toString(), q.value(5).toString()});
    }
    if (shown("PRICE_SCL")) {
        mrl::db::Params p = query.params;
        QString kind;
        if (!options.showDpName.isEmpty()) {
            kind = QStringLiteral(":rv_kind");
            p.insert(QStringLiteral("rv_kind"), options.showDpName);
        } else {
            // The warehouse's own price: "!" and the first 29 letters of its name.
            p.insert(QStringLiteral("rv_mark"), QStringLiteral("!"));
            // The kind is an SQL expression here, worked out for each joined warehouse row: a
            // warehouse named "Main" looks for the price kind "!Main".
            const mrl::db::Dialect &d = db.dialect();
            kind = d.concat({QStringLiteral(":rv_mark"),
                             d.substring(QStringLiteral("r.NAME_SCLAD"), QStringLiteral("1"), QStringLiteral("29"))});
        }
        // MAX leaves one price per pair, the highest, when several rows carry the same kind.
        m_price = pairValues(db,
                             QStringLiteral("SELECT p.COD_ARTIC, p.ID_SCLAD, MAX(p.RUB_PRICE) FROM SCL_PRIC p"
                                            " JOIN SCLAD_R r ON r.ID_SCLAD = p.ID_SCLAD WHERE p.NAME_PRICE = ") +
                                 kind + QStringLiteral(" AND ") + keyPairsOf(keys, "p.COD_ARTIC", "p.ID_SCLAD") +
                                 QStringLiteral(" GROUP BY p.COD_ARTIC, p.ID_SCLAD"),
                             p);
    }
}

void GoodsRowValues::fill(DataSet &goods) const
{
    if (m_visible.isEmpty())
        return;
    const QString article = goods.fieldByName(QStringLiteral("COD_ARTIC")).asString();
    const int warehouse = goods.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    const QString key = MovementKey(article, warehouse);
    // Checks the columns noted by prepare, not the field's present visibility, and passes over a
    // column the data set lacks.
    auto set = [&](const char *name, const QVariant &v) {
        if (Field *f = goods.findField(QString::fromLatin1(name)); f && m_visible.contains(f->name()))
            f->setValue(v);
    };
    // A missing or null SHOW_OSTATOK counts as keeping stock, the same rule as
    // GoodsTable::keepsStock; change both together.
    const Field *keeps = goods.findField(QStringLiteral("SHOW_OSTATOK"));
    const bool stock = !keeps || keeps->isNull() || keeps->asBoolean();
    if (m_balls) {
        const MovementSums s = m_totals.value(key);
        for (int i = 0; i < 4; ++i)
            set(QByteArray("BALLS").append(char('1' + i)).constData(), s[std::size_t(i)]);
    }
    // A pair without unshipped lines adds 0. With 10 in KON_KOLCH and 4 not yet shipped the column
    // shows 14.
    if (stock && m_visible.contains(QStringLiteral("NEOTGR_OST")))
        set("NEOTGR_OST", goods.fieldByName(QStringLiteral("KON_KOLCH")).asFloat() + m_notShipped.value(key));
    if (stock && m_allFact.contains(article))
        set("ALL_FACT", m_allFact.value(article));
    if (const auto c = m_certificates.constFind(article); stock && c != m_certificates.cend()) {
        // Both are read when either is shown.
        for (const auto &[name, value] : {std::pair{"N_SERT", QVariant(c->number)}, std::pair{"D_SERT", c->end}})
            if (Field *f = goods.findField(QString::fromLatin1(name)))
                f->setValue(value);
    }
    if (m_price.contains(key))
        set("PRICE_SCL", m_price.value(key));
    if (const auto a = m_audit.constFind(key); a != m_audit.cend()) {
        set("tt_CreateDate", a->created);
        set("tt_corrdate", a->corrected);
        set("tt_who_create", a->whoCreated);
        set("tt_who_corr", a->whoCorrected);
    }
    // Asked per row while it is calculated, not read ahead by prepare. Without a taker, or without
    // an answer from it, the field is left untouched.
    if (m_inDocument)
        if (IGoodsTaker *taker = GoodsTaker())
            if (const std::optional<double> q = taker->QuantityInDocument(article, warehouse))
                set("IN_DOC", *q);
}

} // namespace tvrx
