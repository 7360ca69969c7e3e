/*
 * Builds the SQL and the calculated values behind the panes under the goods list: a row's lots,
 * its detail tabs, its extra pane and its picture file. LotsPane takes from its fields' visibility
 * which columns to select and whether movement totals are needed, reads the totals into hashes,
 * and then fills its calculated fields row by row from them. The totals and the rows meet through
 * text keys, so both sides must build these with the same functions. The detail and extra builders
 * run nothing themselves; they return SQL with its parameters. Failures to read lots or find a
 * picture are raised as mrl::Error.
 */
#include "tvrx_cs/catalogue/model/GoodsPanes.h"

#include "client/UserCalcFields.h"

#include "tvrx_cs/catalogue/model/GoodsColumns.h"
#include "tvrx_cs/catalogue/model/GoodsQuery.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDir>
#include <QFileInfo>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
namespace Tag = mrl::data::FieldTag;

namespace {

// The sums of the movement totals, over SCL_MOVE aliased m.
QString movementSumsSql()
{
    // The order of these ten sums is a contract: readSums copies them by position and
    // LotsPane::calculate picks them by index. 0 to 3 are the points, 4 and 5 the paid quantity
    // and sum of receipts, 6 and 7 the paid quantity and its cost for issues, 8 and 9 the billed
    // and the paid quantity of accounted bills. A new sum belongs at the end, with the loop in
    // readSums widened to match.
    QStringList sums;
    // Points count up on :mt_in and down on :mt_out: 5 on a receipt and 2 on an issue leave 3.
    // Rows of another kind add 0, and a null BALL value counts as 0.
    for (int n = 1; n <= 4; ++n)
        sums << QStringLiteral("SUM(COALESCE(m.BALL%1, 0) * (CASE m.TYPDOCM_PR WHEN :mt_in THEN 1"
                               " WHEN :mt_out THEN -1 ELSE 0 END))").arg(n);
    // The fourth of these takes the share of SUM_UCHET that the paid quantity covers: 10 pieces
    // with SUM_UCHET 500, of which 4 are paid, give 4 * 500 / 10 = 200. The test KOLC_PREDM <> 0
    // keeps a row without a quantity from dividing by zero; it adds 0.
    sums << QStringLiteral("SUM(CASE WHEN m.TYPDOCM_PR = :mt_in THEN m.KOLC_OPL ELSE 0 END)")
         << QStringLiteral("SUM(CASE WHEN m.TYPDOCM_PR = :mt_in THEN m.SUM_OPL ELSE 0 END)")
         << QStringLiteral("SUM(CASE WHEN m.TYPDOCM_PR = :mt_out THEN m.KOLC_OPL ELSE 0 END)")
         << QStringLiteral("SUM(CASE WHEN m.TYPDOCM_PR = :mt_out AND m.KOLC_PREDM <> 0"
                           " THEN m.KOLC_OPL * m.SUM_UCHET / m.KOLC_PREDM ELSE 0 END)")
         << QStringLiteral("SUM(CASE WHEN m.TYPDOCM_PR = :mt_bill AND m.STND_UCHET = :mt_acc THEN m.KOLC_PREDM ELSE 0 END)")
         << QStringLiteral("SUM(CASE WHEN m.TYPDOCM_PR = :mt_bill AND m.STND_UCHET = :mt_acc THEN m.KOLC_OPL ELSE 0 END)");
    return sums.join(QStringLiteral(", "));
}

// Supplies the four mt_ parameters that movementSumsSql names; a statement containing those sums
// must pass through here before it runs. The mt_ names are thereby taken, so a caller's own
// parameters must not use them.
void bindMovementKinds(mrl::db::Params &params)
{
    params.insert(QStringLiteral("mt_in"), QStringLiteral("П"));
    params.insert(QStringLiteral("mt_out"), QStringLiteral("Р"));
    params.insert(QStringLiteral("mt_bill"), QStringLiteral("С"));
    params.insert(QStringLiteral("mt_acc"), true);
}

// Reads the ten sums starting at column First, which is the number of key columns selected before
// them. A sum that is null in SQL becomes 0 here.
MovementSums readSums(const mrl::db::Query &q, int first)
{
    MovementSums s{};
    for (int i = 0; i < 10; ++i)
        s[std::size_t(i)] = q.value(first + i).toDouble();
    return s;
}

// Reduces an expiry to its day, because the same day can arrive as a date, a date with a time, or
// text, and all must give one key. A null or invalid value gives an empty string, which stands for
// "no expiry" in the key.
QString expiryKey(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // Text is expected to start with the ten characters of an ISO day; a time after them is cut
    // off, so it equals the Qt::ISODate form made below.
    if (v.typeId() == QMetaType::QString)
        return v.toString().left(10);
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// ---- lots columns ----------------------------------------------------------

enum class LotSource { Lot, Code, Calc };

// One column of the lots pane. Source decides where the value comes from: Lot is SCL_SROK (alias
// s), Code is SCL_CODE (alias c), Calc is filled by LotsPane::calculate and never selected.
struct LotColumn {
    const char *name;
    LotSource source;
    FieldType type;
    // Length for string columns; 0 for the other types.
    int size;
    const char *caption;
    // The field's tag, a FieldTag value such as Quantity or RoubleSum, or 0 for a column without
    // one.
    int kind;
    bool shown; // at first
};

// The table drives the constructor, the select list and the rebuild in open, so its order is the
// order of the fields. A Lot or Code name is also the SQL column name. A new Calc column needs a
// set() in LotsPane::calculate, and its inputs must be added to the conditions in
// LotsPane::fetchedColumns, or it will be worked out from zeros.
const LotColumn kLotColumns[] = {
    {"PARTIA", LotSource::Lot, FieldType::String, 20, "Партия", 0, true},
    {"SROK", LotSource::Lot, FieldType::Date, 0, "Срок годн.", 0, true},
    {"OSTATOK", LotSource::Lot, FieldType::Float, 0, "Остаток", Tag::Quantity, true},
    {"OSTATOK_NEWPERIOD", LotSource::Lot, FieldType::Float, 0, "Нач.ост.", Tag::Quantity, false},
    {"N1", LotSource::Lot, FieldType::Float, 0, "Цена пост.", Tag::RoubleSum, true},
    {"N2", LotSource::Lot, FieldType::Float, 0, "Цена пост2", Tag::RoubleSum, false},
    {"N3", LotSource::Lot, FieldType::Float, 0, "Уч.цена", Tag::RoubleSum, false},
    {"N4", LotSource::Lot, FieldType::Float, 0, "Уч.вал.", Tag::CurrencySum, false},
    {"N7", LotSource::Lot, FieldType::Float, 0, "Доп.цена1", Tag::RoubleSum, false},
    {"N8", LotSource::Lot, FieldType::Float, 0, "Доп.цена2", Tag::RoubleSum, false},
    {"N9", LotSource::Lot, FieldType::Float, 0, "Доп.цена3", Tag::RoubleSum, false},
    {"N10", LotSource::Lot, FieldType::Float, 0, "Доп.цена4", Tag::RoubleSum, false},
    {"PPRIM", LotSource::Lot, FieldType::String, 254, "Прим.", 0, false},
    {"BARCODE", LotSource::Code, FieldType::String, 20, "Штрих-код", 0, false},
    {"CODE", LotSource::Code, FieldType::Integer, 0, "Касс.код", 0, false},
    {"S50P", LotSource::Lot, FieldType::String, 50, "Доп.поле 1", 0, false},
    {"S75P", LotSource::Lot, FieldType::String, 75, "Доп.поле 2", 0, false},
    {"S100P", LotSource::Lot, FieldType::String, 100, "Доп.поле 3", 0, false},
    {"SUMMA4", LotSource::Calc, FieldType::Float, 0, "Сумма4", Tag::RoubleSum, false},
    {"NACENKA4", LotSource::Calc, FieldType::Float, 0, "Нац.4,%%", 0, false},
    {"BALLS1", LotSource::Calc, FieldType::Float, 0, "Сумма баллов 1", 0, false},
    {"BALLS2", LotSource::Calc, FieldType::Float, 0, "Сумма баллов 2", 0, false},
    {"BALLS3", LotSource::Calc, FieldType::Float, 0, "Сумма баллов 3", 0, false},
    {"BALLS4", LotSource::Calc, FieldType::Float, 0, "Сумма баллов 4", 0, false},
    {"OplPostavKol", LotSource::Calc, FieldType::Float, 0, "ОплачПоставКол", Tag::Quantity, false},
    {"OplPostav", LotSource::Calc, FieldType::Float, 0, "ОплачПостав", Tag::RoubleSum, false},
    {"ProdanoKol", LotSource::Calc, FieldType::Float, 0, "ПроданоКол", Tag::Quantity, false},
    {"Prodano", LotSource::Calc, FieldType::Float, 0, "Продано", Tag::RoubleSum, false},
    {"OplProdannoeKol", LotSource::Calc, FieldType::Float, 0, "НеОплачПоставКол", Tag::Quantity, false},
    {"OplProdannoe", LotSource::Calc, FieldType::Float, 0, "НеОплачПоставСум", Tag::RoubleSum, false},
    {"SVOB_OST", LotSource::Calc, FieldType::Float, 0, "Своб.ост.", Tag::Quantity, true},
    {"REZERV", LotSource::Calc, FieldType::Float, 0, "Резерв", Tag::Quantity, true},
    {"OPL_RZV", LotSource::Calc, FieldType::Float, 0, "Опл.резерв", Tag::Quantity, false},
    {"PPRIM1", LotSource::Calc, FieldType::String, 254, "Прим.без ГТД", 0, true},
    {"N_GTD", LotSource::Calc, FieldType::String, 254, "Номер ГТД", 0, false},
    {"COD_ARTIC", LotSource::Calc, FieldType::String, 20, "COD_ARTIC", Tag::Hidden, false},
    {"ARTICUL", LotSource::Calc, FieldType::String, 20, "ARTICUL", Tag::Hidden, false},
    {"ID_SCLAD", LotSource::Calc, FieldType::Integer, 0, "ID_SCLAD", Tag::Hidden, false},
};

// Calc columns whose value depends on the movement totals. If one of them is visible, open runs
// the totals query; a column that calculate takes from the totals but that is absent here would
// stay blank when shown alone.
const char *const kLotTotalsColumns[] = {"BALLS1",       "BALLS2",          "BALLS3",   "BALLS4",  "OplPostavKol",
                                         "OplPostav",    "ProdanoKol",      "Prodano",  "OplProdannoeKol",
                                         "OplProdannoe", "SVOB_OST",        "REZERV",   "OPL_RZV"};

// Returns null for a name outside the table. LotsPane::open relies on this to tell the user's
// calculated fields from the built-in ones.
const LotColumn *findLotColumn(const QString &name)
{
    for (const LotColumn &c : kLotColumns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

// ---- movement totals -------------------------------------------------------------------

QString MovementKey(const QString &article, int warehouse)
{
    // Article A10 in warehouse 3 gives "A10|3". The article is used exactly as given, so a
    // difference in case or trailing spaces makes another key.
    return article + QLatin1Char('|') + QString::number(warehouse);
}

// Extends the article and warehouse key with lot and expiry day. Lot L7 without an expiry gives
// "A10|3|L7|", and an article row without lot and expiry gives "A10|3||". The separators stay even
// when a part is empty, so an absent lot still has its own key.
QString LotMovementKey(const QString &article, int warehouse, const QString &lot, const QVariant &expiry)
{
    return MovementKey(article, warehouse) + QLatin1Char('|') + lot + QLatin1Char('|') + expiryKey(expiry);
}

// KeysSql is pasted in as a subquery, so it must be a complete select that yields columns named
// COD_ARTIC and ID_SCLAD, with Params holding its parameters. DetailQuery::keysSql has that form.
// A pair without movements has no entry in the result, so a lookup must treat absence as zeros.
QHash<QString, MovementSums> MovementTotalsOf(const mrl::db::Database &db, const QString &keysSql,
                                              const mrl::db::Params &params)
{
    mrl::db::Params all = params;
    bindMovementKinds(all);
    // One grouped read for every pair of the keys select.
    const QString sql = QStringLiteral("SELECT m.NAME_PREDM, m.ID_SCLAD, ") + movementSumsSql() +
                        QStringLiteral(" FROM SCL_MOVE m WHERE (m.NAME_PREDM, m.ID_SCLAD) IN (SELECT k.COD_ARTIC,"
                                       " k.ID_SCLAD FROM (") +
                        keysSql + QStringLiteral(") k) GROUP BY m.NAME_PREDM, m.ID_SCLAD");
    mrl::db::Query q(db);
    q.exec(sql, all);
    QHash<QString, MovementSums> out;
    while (q.next())
        out.insert(MovementKey(q.value(0).toString(), q.value(1).toInt()), readSums(q, 2));
    return out;
}

// The same ten sums, split by lot and expiry for one article in one warehouse. A null PARTIA is
// read as an empty string, so lots stored either way fall into one group.
QHash<QString, MovementSums> LotMovementTotals(const mrl::db::Database &db, const QString &article, int warehouse)
{
    mrl::db::Params params = {{"art", article}, {"scl", warehouse}};
    bindMovementKinds(params);
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT COALESCE(m.PARTIA, ''), m.SROK, ") + movementSumsSql() +
               QStringLiteral(" FROM SCL_MOVE m WHERE m.NAME_PREDM = :art AND m.ID_SCLAD = :scl"
                              " GROUP BY COALESCE(m.PARTIA, ''), m.SROK"),
           params);
    QHash<QString, MovementSums> out;
    while (q.next()) {
        // The SQL groups by the full SROK value while the key holds only the day, so two groups
        // can reach one key. The entry starts as zeros and is added to: groups of 3 and 4 pieces
        // for the same day end as 7, where a plain insert would keep just the last.
        MovementSums &s = out[LotMovementKey(article, warehouse, q.value(0).toString(), q.value(1))];
        const MovementSums add = readSums(q, 2);
        // Expiry values of one day stored with different times meet here.
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] += add[i];
    }
    return out;
}

// Quantities on archived bills that still hold goods: kind "БЗ", not paid, and with WHO_OTMET
// empty. LotsPane::calculate takes them off the free balance in addition to the reserve from
// SCL_MOVE. They are added up per key for the same reason as in LotMovementTotals.
QHash<QString, double> LotArchivedBills(const mrl::db::Database &db, const QString &article, int warehouse)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT COALESCE(m.PARTIA, ''), m.SROK, SUM(m.KOLC_PREDM) FROM SCL_ARCM m"
                          " JOIN SCL_ARCN n ON n.UNICUM_NUM = m.UNICUM_NUM WHERE m.NAME_PREDM = :art AND m.ID_SCLAD = :scl"
                          " AND m.TYPDOCM_PR = :bill AND n.OPLATA_SCH = :unpaid AND n.VID_DOC = :kind"
                          " AND COALESCE(n.WHO_OTMET, '') = '' GROUP BY COALESCE(m.PARTIA, ''), m.SROK"),
           {{"art", article}, {"scl", warehouse}, {"bill", QStringLiteral("С")}, {"unpaid", false},
            {"kind", QStringLiteral("БЗ")}});
    QHash<QString, double> out;
    while (q.next())
        out[LotMovementKey(article, warehouse, q.value(0).toString(), q.value(1))] += q.value(2).toDouble();
    return out;
}

// ---- lots ------------------------------------------------------------------------------

LotsPane::LotsPane()
{
    // Before the first open every column is made as a calculated field, so that visibility, labels
    // and widths can be set with no select behind them. LotsPane::open later turns the ones it
    // reads into fetched fields.
    for (const LotColumn &c : kLotColumns) {
        Field &f = m_data.addCalculatedField(QString::fromLatin1(c.name), c.type, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.caption));
        f.setVisible(c.shown);
        f.setTag(c.kind);
        f.setReadOnly(true);
    }
}

// A name that has no field counts as not shown. The answer changes as soon as the fields are
// cleared, which is why open asks for the select before its rebuild.
bool LotsPane::shown(const char *name) const
{
    const Field *f = m_data.findField(QString::fromLatin1(name));
    return f && f->isVisible();
}

QStringList LotsPane::fetchedColumns() const
{
    // The shown columns of the tables and what shown calculations need.
    QStringList out;
    for (const LotColumn &c : kLotColumns) {
        if (c.source == LotSource::Calc)
            continue;
        const QString name = QString::fromLatin1(c.name);
        // These three are read even when hidden: lot and expiry form the key into the totals, and
        // the balance enters the free balance, SUMMA4 and the filter.
        const bool always = name == QLatin1String("PARTIA") || name == QLatin1String("SROK") ||
                            name == QLatin1String("OSTATOK");
        // A hidden input is fetched when a visible calculation uses it. With NACENKA4 shown and
        // N10 and N3 hidden, both prices are still selected; without them calculate would see 0
        // and leave the markup blank.
        const bool need = always || shown(c.name) ||
                          (name == QLatin1String("N10") && (shown("SUMMA4") || shown("NACENKA4"))) ||
                          (name == QLatin1String("N3") && shown("NACENKA4")) ||
                          (name == QLatin1String("PPRIM") && (shown("PPRIM1") || shown("N_GTD")));
        if (need)
            out << name;
    }
    return out;
}

QString LotsPane::sql(const LotsOptions &options) const
{
    QStringList select;
    bool code = false;
    for (const QString &name : fetchedColumns()) {
        // The lookup cannot return null here, since fetchedColumns takes its names from
        // kLotColumns.
        const bool isCode = findLotColumn(name)->source == LotSource::Code;
        select << (isCode ? QStringLiteral("c.") : QStringLiteral("s.")) + name;
        code |= isCode;
    }
    // SCL_CODE is joined only if one of its columns is needed. The join compares lot with null
    // equal to empty, expiry with null equal to null, and takes just BAR_KIND 0, so codes of other
    // kinds do not multiply the lot rows.
    QString text = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM SCL_SROK s");
    if (code)
        // Lots without a code row are kept.
        text += QStringLiteral(" LEFT JOIN SCL_CODE c ON c.ARTIC = s.ARTICUL AND COALESCE(c.PARTIA, '') ="
                               " COALESCE(s.PARTIA, '') AND ((c.SROK IS NULL AND s.SROK IS NULL) OR c.SROK = s.SROK)"
                               " AND COALESCE(c.BAR_KIND, 0) = 0");
    text += QStringLiteral(" WHERE s.ARTICUL = :COD_ARTIC AND s.ID_SCLAD = :ID_SCLAD");
    // Party0 leaves every lot in. Otherwise svParty0 drops zero balances and takes precedence over
    // showNoSrok, which drops them too but keeps lots without an expiry. With none of the three
    // set there is no balance condition either.
    if (!options.party0) {
        if (options.svParty0)
            text += QStringLiteral(" AND s.OSTATOK <> 0");
        else if (options.showNoSrok)
            text += QStringLiteral(" AND (s.OSTATOK <> 0 OR s.SROK IS NULL)");
    }
    // Any other value adds no ORDER BY, and the rows then come in whatever order the database
    // returns.
    switch (options.partOrder) {
    case 1: text += QStringLiteral(" ORDER BY s.PARTIA"); break;
    case 2: text += QStringLiteral(" ORDER BY s.SROK"); break;
    case 3: text += QStringLiteral(" ORDER BY s.OSTATOK"); break;
    default: break;
    }
    return text;
}

// Reopens the pane for another article or other options while keeping the look of the columns. The
// order matters: the select is derived from the visible fields, then the fields are rebuilt, then
// the totals are read, and the rows are opened last because calculate needs the totals.
void LotsPane::open(const mrl::db::Database &db, const LotsOptions &options, const QString &article, int warehouse,
                    bool keepsStock)
{
    m_data.close();
    m_article = article;
    m_warehouse = warehouse;
    m_keepsStock = keepsStock;
    // Both calls read the fields' visibility, so they must come before clearFields; afterwards
    // nothing would count as shown and only the three constant columns would be fetched.
    const QString text = sql(options);
    const QStringList fetchedNames = fetchedColumns();
    // Rebuild the fields: fetched ones for the select, the others calculated.
    struct Look {
        QString name, label;
        bool visible;
        int width, tag, index;
    };
    // Copies, not Field pointers: clearFields below removes the fields these values come from.
    std::vector<Look> looks;
    for (const Field *f : m_data.fields())
        looks.push_back({f->name(), f->displayLabel(), f->isVisible(), f->displayWidth(), f->tag(), f->index()});
    m_data.clearFields();
    std::vector<Look> userLooks;
    for (const Look &look : looks) {
        const LotColumn *c = findLotColumn(look.name);
        if (!c) { // the user's calculated fields are made again below
            userLooks.push_back(look);
            continue;
        }
        const bool fetched = fetchedNames.contains(look.name);
        // A column left out of the select must be a calculated field, as the result set has no
        // column to fill it from. It stays present under its name, so its look survives until it
        // is shown and fetched.
        Field &f = fetched ? m_data.addField(look.name, c->type, c->size)
                           : m_data.addCalculatedField(look.name, c->type, c->size);
        f.setDisplayLabel(look.label);
        f.setVisible(look.visible);
        if (look.width > 0)
            f.setDisplayWidth(look.width);
        f.setTag(look.tag);
        f.setReadOnly(true);
    }
    // Added after the built-in fields so that these already exist when the user's fields are made.
    // A user field that is no longer created is skipped in the loop below, and its old look is
    // dropped.
    AddUserCalcFields(m_data);
    for (const Look &look : userLooks)
        if (Field *f = m_data.findField(look.name)) {
            f->setVisible(look.visible);
            if (look.width > 0)
                f->setDisplayWidth(look.width);
        }
    // The filter on free stock compares with REZERV, so the totals are needed even when no column
    // that shows them is visible.
    bool totals = options.showNoSv && !options.svParty0;
    for (const char *name : kLotTotalsColumns)
        totals |= shown(name);
    m_totals.clear();
    m_wantTotals = totals;
    try {
        if (totals)
            m_totals = LotMovementTotals(db, article, warehouse);
        m_archived.clear();
        // Archived bills affect SVOB_OST alone, so they are read only when it is visible.
        // Otherwise the hash stays empty and subtracts nothing.
        if (options.archivedBills && shown("SVOB_OST"))
            m_archived = LotArchivedBills(db, article, warehouse);
        // The hook keeps a pointer to this pane, so the pane must stay at its address while the
        // data set is in use.
        m_data.hooks.onCalcFields = [this](DataSet &ds) { calculate(ds); };
        m_data.setDatabase(db);
        m_data.setSql(text);
        m_data.clearParams();
        m_data.setParam(QStringLiteral("COD_ARTIC"), article);
        m_data.setParam(QStringLiteral("ID_SCLAD"), warehouse);
        // Keeps lots with something left after the reserve: balance 10 with reserve 10 is hidden,
        // with reserve 9 it stays. This has to be a row filter, as REZERV is calculated and cannot
        // appear in the select's WHERE. Archived bills are not counted in it.
        if (!options.svParty0 && options.showNoSv) {
            m_data.setFilter([](const mrl::data::RowView &row) {
                return row.value(QStringLiteral("OSTATOK")).toDouble() > row.value(QStringLiteral("REZERV")).toDouble();
            });
            m_data.setFiltered(true);
        } else {
            m_data.setFiltered(false);
        }
        m_data.open();
    } catch (const mrl::db::SqlError &e) {
        // Closed first, so a failed read leaves no half-open pane. Only SqlError is reworded;
        // other exceptions pass through as they are.
        m_data.close();
        throw mrl::Error(QStringLiteral("Партии товара не прочитаны: %1").arg(e.message()));
    }
}

// Runs for a row through onCalcFields and fills the Calc columns from the fetched fields and the
// hashes loaded by open. It issues no query itself.
void LotsPane::calculate(DataSet &ds)
{
    // A missing field and a null both read as 0, so the sums below need no checks of their own.
    auto value = [&ds](const char *name) {
        const Field *f = ds.findField(QString::fromLatin1(name));
        return f && !f->isNull() ? f->asFloat() : 0.0;
    };
    auto set = [&ds](const char *name, const QVariant &v) {
        if (Field *f = ds.findField(QString::fromLatin1(name)))
            f->setValue(v);
    };
    set("COD_ARTIC", m_article);
    set("ARTICUL", m_article);
    set("ID_SCLAD", m_warehouse);
    const double balance = value("OSTATOK");
    if (m_keepsStock)
        set("SUMMA4", value("N10") * balance);
    // Markup of N10 over N3 in percent: 150 against 120 gives (150 / 120 - 1) * 100 = 25. With N3
    // at 0 there is nothing to divide by and the field is left unset.
    if (const double uch = value("N3"); uch != 0)
        set("NACENKA4", (value("N10") / uch - 1) * 100);
    const QString note = ds.fieldByName(QStringLiteral("PPRIM")).asString();
    // The note is split at its first no-break space: the part before it goes to PPRIM1, the part
    // after it to N_GTD. Ordinary spaces do not split, and a note without the character goes whole
    // to PPRIM1 with N_GTD left unset.
    const qsizetype nbsp = note.indexOf(QChar(0xA0));
    set("PPRIM1", nbsp < 0 ? note : note.left(nbsp));
    if (nbsp >= 0)
        set("N_GTD", note.mid(nbsp + 1));
    // Without loaded totals the remaining fields stay blank, so that zeros are not shown as if
    // they had been counted.
    if (!m_wantTotals)
        return;
    const QString key = LotMovementKey(m_article, m_warehouse, ds.fieldByName(QStringLiteral("PARTIA")).asString(),
                                       ds.fieldByName(QStringLiteral("SROK")).value());
    // A lot without movements is absent from the hash and yields ten zeros, so its free balance is
    // the full balance less archived bills. With balance 10, reserve 3 and 2 on archived bills,
    // SVOB_OST is 5.
    const MovementSums s = m_totals.value(key);
    for (int i = 0; i < 4; ++i)
        set(QByteArray("BALLS").append(char('1' + i)).constData(), s[std::size_t(i)]);
    set("OplPostavKol", s[4]);
    set("OplPostav", s[5]);
    set("ProdanoKol", s[6]);
    set("Prodano", s[7]);
    set("OplProdannoeKol", s[6] - s[4]);
    set("OplProdannoe", s[7] - s[5]);
    set("REZERV", s[8]);
    set("SVOB_OST", balance - s[8] - m_archived.value(key));
    set("OPL_RZV", s[9]);
}

// ---- detail tabs -----------------------------------------------------------------------

DetailQuery BuildDetailQuery(DetailTab tab, const QStringList &visibleColumns, const QList<int> &userWarehouses,
                             const QString &otherSclSort, const QString &markWhere)
{
    DetailQuery q;
    // These are needed whatever is visible: keysSql below picks COD_ARTIC and ID_SCLAD out of this
    // select by name.
    QSet<QString> fetch = {QStringLiteral("COD_ARTIC"), QStringLiteral("NAME_ARTIC"), QStringLiteral("ID_SCLAD"),
                           QStringLiteral("KON_KOLCH")};
    QSet<QString> visible;
    // Names are replaced by the spelling of the goods column table, and unknown ones are dropped,
    // so no text from VisibleColumns reaches the SQL.
    for (const QString &name : visibleColumns)
        if (const GoodsColumn *c = FindGoodsColumn(name))
            visible << c->name;
    fetch += visible;
    // Adds to the fetch set the columns that visible calculations read, even if those are hidden.
    AddGoodsCalcNeeds(visible, fetch);
    // Columns that the tab has to work out after the read; the visible ones are handed back in
    // q.calculated.
    static const char *const detailCalc[] = {"SUMMA",        "SUMMA_VAL",   "KOLCH_REZERV", "KON_KOLC_FAS",
                                             "REZ_KOLCH_FAS", "KOLCH_REZERV_FAS", "MIN_ZAP_FAS", "MAX_ZAP_FAS",
                                             "NEOTGR_OST",   "BALLS1",      "BALLS2",       "BALLS3",
                                             "BALLS4",       "PRICE_SCL"};
    for (const char *name : detailCalc)
        if (visible.contains(QString::fromLatin1(name)))
            q.calculated << QString::fromLatin1(name);
    QStringList select = {QStringLiteral("t.SHOW_OSTATOK AS SHOW_OSTATOK")};
    bool sclad = false;
    // Walking the column table rather than the set gives a stable select order. Columns from
    // sources other than Artc and Sclad are passed over, because this FROM clause has no join for
    // them.
    for (const GoodsColumn &c : GoodsColumns()) {
        if (!fetch.contains(c.name) || (c.source != GoodsSource::Artc && c.source != GoodsSource::Sclad))
            continue;
        select << GoodsColumnPrefix(c) + QLatin1Char('.') + c.name;
        sclad |= c.source == GoodsSource::Sclad;
    }
    const bool kit = tab == DetailTab::Parts || tab == DetailTab::PartOf;
    if (kit)
        select << QStringLiteral("p.NUM_SPEC") << QStringLiteral("p.IS_OPTION") << QStringLiteral("p.KOLCH");
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM SCL_ARTC a LEFT JOIN TIP_TOVR t ON t.SIGNIFIC = a.TIP_TOVR");
    if (sclad)
        q.sql += QStringLiteral(" JOIN SCLAD_R r ON r.ID_SCLAD = a.ID_SCLAD");
    // The two kit tabs read SCL_ARTC_PARTS in opposite directions. Parts fixes the main article
    // and lists its components; PartOf fixes the component and lists the articles that contain it.
    // Both bind the selected article as :COD_ARTIC.
    if (tab == DetailTab::Parts)
        q.sql += QStringLiteral(" JOIN SCL_ARTC_PARTS p ON p.COD_ARTIC = a.COD_ARTIC AND p.ID_SCLAD = a.ID_SCLAD"
                                " WHERE p.COD_ARTIC_MAIN = :COD_ARTIC ORDER BY p.NUM_SPEC, a.COD_ARTIC");
    else if (tab == DetailTab::PartOf)
        q.sql += QStringLiteral(" JOIN SCL_ARTC_PARTS p ON p.COD_ARTIC_MAIN = a.COD_ARTIC AND p.ID_SCLAD_MAIN = a.ID_SCLAD"
                                " WHERE p.COD_ARTIC = :COD_ARTIC ORDER BY a.COD_ARTIC");
    else if (tab != DetailTab::OtherWarehouses)
        q.sql += QStringLiteral(" WHERE ") + (markWhere.isEmpty() ? QStringLiteral("1 = 0") : markWhere) +
                 QStringLiteral(" ORDER BY a.COD_ARTIC, a.ID_SCLAD");
    else {
        // Each warehouse gets its own parameter: 3 and 7 become IN (:w0,:w1). An empty list means
        // the user has no warehouses, and the 1 = 0 condition then returns no rows instead of an
        // invalid "IN ()".
        QStringList ids;
        for (int i = 0; i < userWarehouses.size(); ++i) {
            ids << QStringLiteral(":w%1").arg(i);
            q.params.insert(QStringLiteral("w%1").arg(i), userWarehouses.at(i));
        }
        q.sql += QStringLiteral(" WHERE a.COD_ARTIC = :COD_ARTIC AND a.ID_SCLAD <> :ID_SCLAD");
        q.sql += ids.isEmpty() ? QStringLiteral(" AND 1 = 0")
                               : QStringLiteral(" AND a.ID_SCLAD IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
        // The special sort is a list of goods columns, checked like a complex sort.
        const QString sort = CheckedComplexSort(otherSclSort);
        q.sql += QStringLiteral(" ORDER BY ") + (sort.isEmpty() ? QStringLiteral("a.ID_SCLAD") : sort);
    }
    // Wraps the finished select, so the keys cover the very rows of the tab and need the same
    // parameters. MovementTotalsOf takes this text as its KeysSql.
    q.keysSql = QStringLiteral("SELECT d.COD_ARTIC, d.ID_SCLAD FROM (") + q.sql + QStringLiteral(") d");
    return q;
}

// ---- extra pane ------------------------------------------------------------------------

QString ExtraPaneCaption(int kind)
{
    // An unknown kind gives an empty caption, not an error. Having a caption does not make a kind
    // readable by BuildExtraPaneQuery, which throws for those it has no case for.
    switch (kind) {
    case ExtraCertificates: return QStringLiteral("Сертификаты");
    case ExtraPrices: return QStringLiteral("Доп.цены");
    case ExtraBarCodes: return QStringLiteral("Штрих-коды");
    case 4: return QStringLiteral("Места хранения");
    case ExtraReceipts: return QStringLiteral("Приходы");
    case ExtraOverallOrder: return QStringLiteral("Общий заказ");
    case ExtraPlannedIncome: return QStringLiteral("Планируемый приход");
    case ExtraSupplierArticles: return QStringLiteral("Артикулы поставщиков");
    case ExtraChainArticles: return QStringLiteral("Товары торговых сетей");
    case ExtraConfirmed: return QStringLiteral("Подтверждено поставщиком");
    case ExtraRequests: return QStringLiteral("По заявкам");
    case ExtraOrders: return QStringLiteral("Подтвержденные заказы");
    case ExtraParcels: return QStringLiteral("Посылки по заказам");
    default: return {};
    }
}

QString ExtraPaneLayout(int kind)
{
    // Indexed by kind, so the position of a name is its meaning; the bound 14 in the return is the
    // length of this array and must grow with it. Kind 0 and kinds outside 1 to 13 give an empty
    // name.
    static const char *const layouts[] = {"",       "STSert", "STDopPr", "STBarC", "STCells", "STPrih", "ST_ZP",
                                          "ST_ZP2a", "ST_ZPA", "STExtArt", "ST_ZP3", "ST_ZP4", "ST_ZP5", "ST_ZP6"};
    return kind > 0 && kind < 14 ? QString::fromLatin1(layouts[kind]) : QString();
}

bool ExtraPaneNeedsOrders(int kind)
{
    // Kind 9 lies between the two groups and is left out on purpose of the range test: 8 and 10
    // give true, 9 gives false.
    return kind == 6 || kind == 7 || kind == 8 || (kind >= 10 && kind <= 13);
}

ExtraQuery BuildExtraPaneQuery(int kind, const QString &article, int warehouse, const QString &lot,
                               const QVariant &expiry)
{
    ExtraQuery q;
    q.params = {{"cod_artic", article}, {"id_sclad", warehouse}};
    // True only if both lot and expiry are missing. Certificates and receipts then cover the
    // article without a lot condition, while bar codes apply lotTest regardless and so show just
    // the codes stored without lot and expiry.
    const bool noLot = lot.isEmpty() && (expiry.isNull() || !expiry.isValid());
    // A missing lot or expiry is its own value, never a wildcard, here.
    auto lotTest = [&](const QString &alias) {
        // The lambda also adds to q.params, so it must be called exactly when its text goes into
        // the SQL. Lot L7 without an expiry matches only rows of L7 whose SROK is null.
        q.params.insert(QStringLiteral("partia"), lot);
        QString t = QStringLiteral(" AND COALESCE(%1.PARTIA, '') = :partia").arg(alias);
        if (expiry.isNull() || !expiry.isValid())
            return t + QStringLiteral(" AND %1.SROK IS NULL").arg(alias);
        // Expiry dates are kept as midnight of their day.
        q.params.insert(QStringLiteral("srok"), QDateTime(expiry.toDate(), QTime(0, 0)));
        return t + QStringLiteral(" AND %1.SROK = :srok").arg(alias);
    };
    switch (kind) {
    case ExtraCertificates:
        // Every certificate of the article, or those of the lot stood on.
        q.sql = QStringLiteral("SELECT s.ID, s.N_SERT, s.N_BLANK, s.ORGAN, s.DATE1, s.DATE2, s.PARTIA, s.SROK, s.PROIZVOD,"
                               " s.REZERV FROM SCL_SERT s WHERE s.COD_ARTIC = :cod_artic") +
                (noLot ? QString() : lotTest(QStringLiteral("s"))) + QStringLiteral(" ORDER BY s.DATE2, s.N_SERT");
        q.captions = {{"N_SERT", "Номер"},   {"N_BLANK", "Бланк"},  {"ORGAN", "Кто выдал"},
                      {"DATE1", "Начало"},   {"DATE2", "Конец"},    {"PARTIA", "Партия"},
                      {"SROK", "Срок годн."}, {"PROIZVOD", "Производитель"}, {"REZERV", "Файл"}};
        break;
    case ExtraPrices:
        // Prices hang on article and warehouse; lot and expiry play no part.
        q.sql = QStringLiteral("SELECT ID, NAME_PRICE, N_USER, CONTRACT, COEF_PRICE, RUB_PRICE, VALT_PRICE, DATE_PRICE"
                               " FROM SCL_PRIC WHERE COD_ARTIC = :cod_artic AND ID_SCLAD = :id_sclad ORDER BY NAME_PRICE");
        q.captions = {{"NAME_PRICE", "Вид цены"},  {"N_USER", "Орг-ция"},   {"CONTRACT", "Контракт"},
                      {"COEF_PRICE", "Коэфф."},    {"RUB_PRICE", "Цена, руб."}, {"VALT_PRICE", "Цена вал."},
                      {"DATE_PRICE", "Дата"}};
        break;
    case ExtraBarCodes:
        // The kind names are bound as parameters and chosen in the CASE. The ORDER BY names
        // b.BAR_KIND, the stored number, so rows sort by kind and not by the translated text.
        q.params.insert(QStringLiteral("bk0"), QStringLiteral("единица товара"));
        q.params.insert(QStringLiteral("bk1"), QStringLiteral("упаковка"));
        q.params.insert(QStringLiteral("bk2"), QStringLiteral("фасовка"));
        q.params.insert(QStringLiteral("bk3"), QStringLiteral("паллета"));
        q.params.insert(QStringLiteral("bkx"), QStringLiteral("???"));
        q.sql = QStringLiteral("SELECT b.ID, b.CODE, b.BARCODE, b.KOLC, CASE COALESCE(b.BAR_KIND, 0) WHEN 0 THEN :bk0"
                               " WHEN 1 THEN :bk1 WHEN 2 THEN :bk2 WHEN 3 THEN :bk3 ELSE :bkx END AS BAR_KIND"
                               " FROM SCL_CODE b WHERE b.ARTIC = :cod_artic") +
                lotTest(QStringLiteral("b")) + QStringLiteral(" ORDER BY b.BAR_KIND");
        q.captions = {{"CODE", "Касс.код"}, {"BARCODE", "Штрих-код"}, {"KOLC", "Кол-во"}, {"BAR_KIND", "Вид"}};
        break;
    case ExtraReceipts:
        q.params.insert(QStringLiteral("in"), QStringLiteral("П"));
        q.params.insert(QStringLiteral("acc"), true);
        q.params.insert(QStringLiteral("uch"), QStringLiteral("Уч."));
        q.params.insert(QStringLiteral("nouch"), QStringLiteral("Неуч."));
        q.sql = QStringLiteral(
                    "SELECT m.RECNO AS ID, m.NUM_PREDMT, m.UNICUM_NUM, m.KOLTREB_PR, m.DATE_PREDM, m.NUMDOCM_PR,"
                    " m.NUMDCM_DOP, m.TYPDOCM_PR, m.KOLC_PREDM AS KOLC_PR, m.CENA_PREDM, m.SUM_PREDM, m.ORG_PREDM,"
                    " CASE WHEN m.STND_UCHET = :acc THEN :uch ELSE :nouch END AS STND_UCHET, m.CONTRACT_N,"
                    " m.VALUT_CENA, m.COD_VALUT, m.SUM_VALUT, m.NACENKA, m.NALOGMONEY, m.SUM_UCHET, m.SUM_UCVAL,"
                    " m.KOLC_OPL, m.SUM_OPL, m.SUM_ROZN, m.VID_DOC, m.PARTIA, m.SROK"
                    " FROM SCL_MOVE m WHERE m.NAME_PREDM = :cod_artic AND m.ID_SCLAD = :id_sclad"
                    " AND m.TYPDOCM_PR = :in") +
                (noLot ? QString() : lotTest(QStringLiteral("m"))) +
                QStringLiteral(" ORDER BY m.DATE_PREDM, m.NUMDOCM_PR");
        // Captions are keyed by the name in the result, hence KOLC_PR and not KOLC_PREDM. ID and
        // UNICUM_NUM are selected but have no caption.
        q.captions = {{"NUM_PREDMT", "N"},          {"KOLTREB_PR", "Треб.кол-во"}, {"DATE_PREDM", "Дата"},
                      {"NUMDOCM_PR", "N док."},     {"NUMDCM_DOP", "Доп.N"},       {"TYPDOCM_PR", "Д"},
                      {"KOLC_PR", "Кол-во"},        {"CENA_PREDM", "Цена"},        {"SUM_PREDM", "Сумма+Нлг+Нац"},
                      {"ORG_PREDM", "Организ."},    {"STND_UCHET", "Уч/Неуч."},    {"CONTRACT_N", "Контракт"},
                      {"VALUT_CENA", "Цена, вал."}, {"COD_VALUT", "Вал."},         {"SUM_VALUT", "Сумма, вал."},
                      {"NACENKA", "Нац.,%"},        {"NALOGMONEY", "Налог,руб."},  {"SUM_UCHET", "Сумма,учет.,руб."},
                      {"SUM_UCVAL", "Сумма,учет,вал."}, {"KOLC_OPL", "Колич.оплач."}, {"SUM_OPL", "Сумма,оплач."},
                      {"SUM_ROZN", "Сумма розн."}, {"VID_DOC", "Тип операции"}, {"PARTIA", "Партия"},
                      {"SROK", "Срок годн."}};
        break;
    default:
        throw mrl::InternalError(QStringLiteral("BuildExtraPaneQuery: вид %1").arg(kind));
    }
    return q;
}

// ---- goods picture ---------------------------------------------------------------------

QString GoodsImageFile(const QString &jpgPath, const QString &charArtc, const QString &charJpg,
                       const QString &article)
{
    if (jpgPath.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не указана папка изображений товаров (раздел \"Jpg_Tovar\", \"JpgPath\")"));
    const QDir folder(jpgPath);
    if (!folder.exists())
        throw mrl::Error(QStringLiteral("Папка изображений товаров \"%1\" не найдена").arg(jpgPath));
    QString name = article;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype at = charArtc.indexOf(name.at(i));
        if (at >= 0 && at < charJpg.size())
            name[i] = charJpg.at(at);
    }
    // Tested after the replacement, so a slash that the tables turn into another character is
    // accepted and one that remains is refused. Separators, a colon or ".." could make the path
    // point outside the folder, and an empty name would give just ".jpg".
    const bool escapes = name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
                         name.contains(QLatin1Char(':')) || name.contains(QStringLiteral("..")) ||
                         QDir::isAbsolutePath(name);
    if (escapes)
        throw mrl::Error(QStringLiteral("Недопустимое имя файла изображения товара \"%1\"").arg(name));
    // Only the path is built; whether the picture exists is not checked here, so the caller must
    // expect a missing file.
    return folder.absoluteFilePath(name + QStringLiteral(".jpg"));
}

} // namespace tvrx
