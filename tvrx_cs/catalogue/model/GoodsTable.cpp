/*
 * Shapes the goods list's data set to a query and fills its calculated columns. open rebuilds the
 * fields, sets the row hooks, lets m_rowValues read its lookups for the columns now visible, and
 * then loads the rows. That order matters: visibility is known once the fields exist, and the
 * hooks draw on the lookups. makeFields carries the user's layout over from the old fields to the
 * new ones.
 */
#include "tvrx_cs/catalogue/model/GoodsTable.h"

#include "tvrx_cs/catalogue/model/GoodsColumns.h"

#include "client/UserCalcFields.h"
#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/db/SqlError.h"

#include <QSet>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;

namespace {

// The settings of one field that are saved before the fields are cleared and applied to its
// successor.
struct GoodsFieldLook {
    QString name;
    bool visible = false;
    // 0 leaves the new field its own default width.
    int width = 0;
    QString label;
    int tag = 0;
};

// Sales columns and the user's calculated fields have no entry in the goods catalogue, so they do
// not count here.
bool anyGoodsCalcShown(const DataSet &ds)
{
    for (const Field *f : ds.fields()) {
        const GoodsColumn *c = FindGoodsColumn(f->name());
        if (f->isVisible() && c && c->source == GoodsSource::Calc)
            return true;
    }
    return false;
}

} // namespace

GoodsTable::GoodsTable()
{
    // Cached changes only: NEW_KOL never reaches the database.
    m_data.setPostStrategy(std::make_shared<mrl::data::PostHooks>());
    // With nothing fetched, all goods columns become calculated fields. The layout thus exists
    // before the first open, which resetDefaultColumns relies on.
    makeFields({});
    resetDefaultColumns();
}

void GoodsTable::makeFields(const QStringList &fetched)
{
    // The grid takes the new columns in one reset, not one per field and property.
    const mrl::data::DisabledControls oneReset(m_data);
    // Keep the user's order, visibility, widths and labels across rebuilds.
    std::vector<GoodsFieldLook> looks;
    // Has to run before clearFields, which removes the fields read here. The name of user field 0
    // less its last character serves as the prefix that tells the user's fields.
    for (const Field *f : m_data.fields())
        // the sales columns are made anew; the user's calculated fields stay
        if (FindGoodsColumn(f->name()) || f->name().startsWith(UserCalcFieldName(0).chopped(1)))
            looks.push_back({f->name(), f->isVisible(), f->displayWidth(), f->displayLabel(), f->tag()});
    // The first call finds no fields and starts from the catalogue: everything visible, and
    // columns that are not offered tagged Hidden.
    if (looks.empty())
        for (const GoodsColumn &c : GoodsColumns())
            looks.push_back({c.name, true, 0, c.caption, c.offered ? c.numberKind : mrl::data::FieldTag::Hidden});
    const QSet<QString> data(fetched.cbegin(), fetched.cend());
    m_data.clearFields();
    std::vector<GoodsFieldLook> userLooks; // the user's calculated fields
    // Fields are added in the order of the saved looks, and this is what keeps the user's column
    // order.
    for (const GoodsFieldLook &look : looks) {
        const GoodsColumn *c = FindGoodsColumn(look.name);
        if (!c) {
            userLooks.push_back(look);
            continue;
        }
        // A column the query does not fetch becomes a calculated field, so it exists and keeps its
        // place although the SQL has no such column.
        Field &f = data.contains(c->name) ? m_data.addField(c->name, c->type, c->size)
                                          : m_data.addCalculatedField(c->name, c->type, c->size);
        // Computed for the rows shown or read, not for every row of the load.
        if (c->source == GoodsSource::Calc)
            f.setLazy(true);
        f.setDisplayLabel(look.label);
        if (look.width > 0)
            f.setDisplayWidth(look.width);
        f.setVisible(look.visible);
        f.setTag(look.tag);
        f.setReadOnly(c->name != QLatin1String("NEW_KOL"));
        if (GoodsColumnPrefix(*c) == QLatin1String("a"))
            f.setOrigin(QStringLiteral("SCL_ARTC"), c->name);
        // Article and warehouse together identify a row; the article alone repeats for each of its
        // warehouses.
        if (c->name == QLatin1String("COD_ARTIC") || c->name == QLatin1String("ID_SCLAD"))
            f.setKey(true);
    }
    AddSalesFields(m_sales, m_data);
    // The new quantity follows the sales it is typed after.
    if (Field *newKol = m_data.findField(QStringLiteral("NEW_KOL")); newKol && newKol->isVisible() && !m_sales.empty())
        newKol->setIndex(int(m_data.fields().size()) - 1);
    AddUserCalcFields(m_data);
    // A user field that AddUserCalcFields no longer makes is not found, and its look is dropped.
    // Label and tag are left as AddUserCalcFields set them.
    for (const GoodsFieldLook &look : userLooks)
        if (Field *f = m_data.findField(look.name)) {
            f->setVisible(look.visible);
            if (look.width > 0)
                f->setDisplayWidth(look.width);
        }
    if (m_fieldsMade)
        m_fieldsMade(m_data);
}

void GoodsTable::resetDefaultColumns()
{
    const mrl::data::DisabledControls oneReset(m_data);
    const QStringList order = DefaultGoodsColumnOrder();
    // One width for each column shown by default; DefaultShownGoodsColumns must not exceed these
    // six entries, since it bounds the index below.
    static const int widths[] = {10, 28, 15, 14, 12, 12};
    for (int i = 0; i < order.size(); ++i) {
        Field *f = m_data.findField(order.at(i));
        if (!f)
            continue;
        // Indexes are given in rising order, so a column already placed is not pushed away by the
        // next one.
        f->setIndex(i);
        f->setVisible(i < DefaultShownGoodsColumns);
        if (i < DefaultShownGoodsColumns)
            f->setDisplayWidth(widths[i]);
    }
}

QStringList GoodsTable::visibleColumns() const
{
    QStringList names;
    for (const Field *f : m_data.fields())
        if (f->isVisible())
            names << f->name();
    return names;
}

// GoodsRowValues::fill makes the same test on its own; the two have to agree, or one row's stock
// columns would follow different rules.
bool GoodsTable::keepsStock(const DataSet &ds)
{
    const Field *f = ds.findField(QStringLiteral("SHOW_OSTATOK"));
    return !f || f->isNull() || f->asBoolean();
}

namespace {

// An absent or null column reads as 0, so the formulas also work for columns the query did not
// fetch.
double goodsValue(const DataSet &ds, const char *name)
{
    const Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// A column the query fetches is not a calculated field and keeps the database's value.
void setShownGoodsValue(DataSet &ds, const char *name, double v)
{
    if (Field *f = ds.findField(QString::fromLatin1(name)); f && f->isVisible() && f->isCalculated())
        f->setValue(v);
}

} // namespace

// For a row without stock keeping the columns are left unset, not zeroed. With 12 in KON_KOLCH and
// 9 in REZ_KOLCH the reserve is 3.
void CalcGoodsStockColumns(DataSet &ds)
{
    auto value = [&ds](const char *name) { return goodsValue(ds, name); };
    auto set = [&ds](const char *name, double v) { setShownGoodsValue(ds, name, v); };
    const double fact = value("KON_KOLCH"), free = value("REZ_KOLCH");
    if (GoodsTable::keepsStock(ds)) {
        set("SUMMA", value("CENA_ARTIC") * fact);
        set("SUMMA_VAL", value("CENA_VALT") * fact);
        set("KOLCH_REZERV", fact - free);
        const double pack = value("EDN_V_UPAK");
        if (pack != 0) {
            // The sign of EDN_V_UPAK picks the direction: with 6, a quantity of 12 becomes 2; with
            // -6 it becomes 72. At 0 there is no factor and the package columns stay unset.
            const double k = pack > 0 ? 1.0 / pack : -pack;
            set("KON_KOLC_FAS", fact * k);
            set("REZ_KOLCH_FAS", free * k);
            set("KOLCH_REZERV_FAS", (fact - free) * k);
            set("MIN_ZAP_FAS", value("MIN_TVRZAP") * k);
            set("MAX_ZAP_FAS", value("MAX_TVRZAP") * k);
        }
    }
}

void GoodsTable::calculate(DataSet &ds)
{
    auto value = [&ds](const char *name) { return goodsValue(ds, name); };
    auto set = [&ds](const char *name, double v) { setShownGoodsValue(ds, name, v); };
    const double fact = value("KON_KOLCH");
    CalcGoodsStockColumns(ds);
    const double tax = value("NAL1_ART") + value("NAL2_ART");
    // The two rates are added as percentages: 18 and 2 give a factor of 1.2. With a sum of 0 or
    // less the price is taken over unchanged.
    const double k = tax > 0 ? tax / 100.0 + 1.0 : 1.0;
    set("CENA_NDS", value("CENA_ARTIC") * k);
    set("VCENA_NDS", value("CENA_VALT") * k);
    // 30 in KON_KOLCH with 12 in BALL5 gives 2.5; a zero or missing divisor leaves MF_KOL unset.
    if (const double largest = value("BALL5"); largest != 0)
        set("MF_KOL", fact / largest);
    m_rowValues.fill(ds);
}

void GoodsTable::open(const mrl::db::Database &db, const GoodsQuery &query)
{
    m_data.close();
    m_query = query;
    makeFields(query.fetched);
    // The row calculation, for the rows read: only when it shows something.
    m_data.hooks.onCalcFields = nullptr;
    // The own and user columns are computed for the rows read; the sales
    // columns are plain calculated fields, filled for every row.
    const bool own = anyGoodsCalcShown(m_data);
    // own is captured by value as it stands at this open. If no calculated goods column is shown
    // now, calculate is not run until a later open finds one.
    m_data.hooks.onLazyCalcFields = [this, own](DataSet &ds) {
        if (own)
            calculate(ds);
        // The user's fields come last, when the row's own columns have been set.
        CalcUserFields(QStringLiteral("SCL_ARTC"), ds, true);
    };
    m_data.hooks.onCalcFields = {};
    if (!m_sales.empty())
        m_data.hooks.onCalcFields = [this](DataSet &ds) {
            FillSalesColumns(m_sales, ds.fieldByName(QStringLiteral("COD_ARTIC")).asString(), ds);
        };
    m_data.setDatabase(db);
    m_data.setSql(query.sql);
    m_data.clearParams();
    for (auto it = query.params.cbegin(); it != query.params.cend(); ++it)
        m_data.setParam(it.key(), it.value());
    // Read after makeFields, so that the names belong to the new fields.
    const QStringList shownNames = visibleColumns();
    const QSet<QString> shown(shownNames.cbegin(), shownNames.cend());
    // The lookups must be complete before the load, because calculating a row reads them and runs
    // no query for them. Being one function, both steps also fall under the same read-only run
    // below.
    auto openAll = [&] {
        m_rowValues.prepare(db, query, shown, m_rowOptions);
        m_data.open();
    };
    if (!query.userSql) {
        openAll();
        return;
    }
    // Just SqlError is turned into the message with the filter's name; other exceptions pass
    // through as they are.
    try {
        mrl::db::runReadOnly(db, openAll);
    } catch (const mrl::db::SqlError &e) {
        m_data.close();
        throw mrl::Error(QStringLiteral("Отбор пользователя «%1» не выполнен сервером: %2")
                             .arg(query.userFilterName, e.message()));
    }
}

void OpenReadOnly(const mrl::db::Database &db, DataSet &dataSet)
{
    mrl::db::runReadOnly(db, [&dataSet] { dataSet.open(); });
}

} // namespace tvrx
