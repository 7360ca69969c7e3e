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

struct GoodsFieldLook {
    QString name;
    bool visible = false;
    int width = 0;
    QString label;
    int tag = 0;
};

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
    makeFields({});
    resetDefaultColumns();
}

void GoodsTable::makeFields(const QStringList &fetched)
{
    // Keep the user's order, visibility, widths and labels across rebuilds.
    std::vector<GoodsFieldLook> looks;
    for (const Field *f : m_data.fields())
        looks.push_back({f->name(), f->isVisible(), f->displayWidth(), f->displayLabel(), f->tag()});
    if (looks.empty())
        for (const GoodsColumn &c : GoodsColumns())
            looks.push_back({c.name, true, 0, c.caption, c.offered ? c.numberKind : mrl::data::FieldTag::Hidden});
    const QSet<QString> data(fetched.cbegin(), fetched.cend());
    m_data.clearFields();
    std::vector<GoodsFieldLook> userLooks; // the user's calculated fields
    for (const GoodsFieldLook &look : looks) {
        const GoodsColumn *c = FindGoodsColumn(look.name);
        if (!c) {
            userLooks.push_back(look);
            continue;
        }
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
        if (c->name == QLatin1String("COD_ARTIC") || c->name == QLatin1String("ID_SCLAD"))
            f.setKey(true);
    }
    AddUserCalcFields(m_data);
    for (const GoodsFieldLook &look : userLooks)
        if (Field *f = m_data.findField(look.name)) {
            f->setVisible(look.visible);
            if (look.width > 0)
                f->setDisplayWidth(look.width);
        }
}

void GoodsTable::resetDefaultColumns()
{
    const QStringList order = DefaultGoodsColumnOrder();
    static const int widths[] = {10, 28, 15, 14, 12, 12};
    for (int i = 0; i < order.size(); ++i) {
        Field *f = m_data.findField(order.at(i));
        if (!f)
            continue;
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

bool GoodsTable::keepsStock(const DataSet &ds)
{
    const Field *f = ds.findField(QStringLiteral("SHOW_OSTATOK"));
    return !f || f->isNull() || f->asBoolean();
}

namespace {

// The fields the row calculation reads and writes, found once per open.
enum GoodsCalcSlot {
    gcFact, gcFree, gcPrice, gcValPrice, gcPack, gcMin, gcMax, gcNal1, gcNal2, gcBall5,
    gcSumma, gcSummaVal, gcReserve, gcFactPack, gcFreePack, gcReservePack, gcMinPack, gcMaxPack,
    gcPriceTax, gcValPriceTax, gcMfKol, gcCount
};
const char *const goodsCalcNames[gcCount] = {
    "KON_KOLCH", "REZ_KOLCH", "CENA_ARTIC", "CENA_VALT", "EDN_V_UPAK", "MIN_TVRZAP", "MAX_TVRZAP", "NAL1_ART",
    "NAL2_ART", "BALL5", "SUMMA", "SUMMA_VAL", "KOLCH_REZERV", "KON_KOLC_FAS", "REZ_KOLCH_FAS", "KOLCH_REZERV_FAS",
    "MIN_ZAP_FAS", "MAX_ZAP_FAS", "CENA_NDS", "VCENA_NDS", "MF_KOL"};

} // namespace

void GoodsTable::calculate(DataSet &ds)
{
    if (m_calcFields.size() != gcCount) {
        m_calcFields.assign(gcCount, nullptr);
        for (int i = 0; i < gcCount; ++i) {
            Field *f = ds.findField(QString::fromLatin1(goodsCalcNames[i]));
            // the results only while shown
            m_calcFields[std::size_t(i)] = f && (i < gcSumma || f->isVisible()) ? f : nullptr;
        }
    }
    auto value = [this](GoodsCalcSlot slot) {
        const Field *f = m_calcFields[std::size_t(slot)];
        return f && !f->isNull() ? f->asFloat() : 0.0;
    };
    auto set = [this](GoodsCalcSlot slot, double v) {
        if (Field *f = m_calcFields[std::size_t(slot)])
            f->setValue(v);
    };
    const double fact = value(gcFact), free = value(gcFree);
    if (keepsStock(ds)) {
        set(gcSumma, value(gcPrice) * fact);
        set(gcSummaVal, value(gcValPrice) * fact);
        set(gcReserve, fact - free);
        const double pack = value(gcPack);
        if (pack != 0) {
            const double k = pack > 0 ? 1.0 / pack : -pack;
            set(gcFactPack, fact * k);
            set(gcFreePack, free * k);
            set(gcReservePack, (fact - free) * k);
            set(gcMinPack, value(gcMin) * k);
            set(gcMaxPack, value(gcMax) * k);
        }
    }
    const double tax = value(gcNal1) + value(gcNal2);
    const double k = tax > 0 ? tax / 100.0 + 1.0 : 1.0;
    set(gcPriceTax, value(gcPrice) * k);
    set(gcValPriceTax, value(gcValPrice) * k);
    if (const double largest = value(gcBall5); largest != 0)
        set(gcMfKol, fact / largest);
}

void GoodsTable::open(const mrl::db::Database &db, const GoodsQuery &query)
{
    m_data.close();
    m_query = query;
    makeFields(query.fetched);
    // The row calculation, for the rows read: only when it shows something.
    m_data.hooks.onCalcFields = nullptr;
    m_calcFields.clear();
    const bool own = anyGoodsCalcShown(m_data);
    m_data.hooks.onLazyCalcFields = [this, own](DataSet &ds) {
        if (own)
            calculate(ds);
        CalcUserFields(QStringLiteral("SCL_ARTC"), ds, true);
    };
    m_data.setDatabase(db);
    m_data.setSql(query.sql);
    m_data.clearParams();
    for (auto it = query.params.cbegin(); it != query.params.cend(); ++it)
        m_data.setParam(it.key(), it.value());
    if (!query.userSql) {
        m_data.open();
        return;
    }
    try {
        OpenReadOnly(db, m_data);
    } catch (const mrl::db::SqlError &e) {
        m_data.close();
        throw mrl::Error(QStringLiteral("Отбор пользователя «%1» не выполнен сервером: %2")
                             .arg(query.userFilterName, e.message()));
    }
}

void OpenReadOnly(const mrl::db::Database &db, DataSet &dataSet)
{
    mrl::db::Database conn = db;
    const bool sqlite = conn.engine() == mrl::db::Engine::SQLite;
    if (sqlite)
        conn.exec(QStringLiteral("PRAGMA query_only = 1"));
    try {
        mrl::db::Transaction tx(conn, mrl::db::TxMode::Read);
        if (!sqlite)
            conn.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        dataSet.open();
        tx.commit();
    } catch (...) {
        if (sqlite)
            conn.exec(QStringLiteral("PRAGMA query_only = 0"));
        throw;
    }
    if (sqlite)
        conn.exec(QStringLiteral("PRAGMA query_only = 0"));
}

} // namespace tvrx
