/*
 * Turns a picked product, a contract row or a warehouse line into a map of goods columns and
 * passes it to CRM_TVR_ADD. The Goods* functions only build the map; add() supplies the stage and
 * user and reports the new row through OnAdded. Catalogue picks arrive as hub events through
 * deliver(), which hands an mrl::Error to OnRefused, while a direct call to an Add* method lets
 * the error reach its caller. The stage is asked anew for each row, so later picks follow the
 * stage current at that moment.
 */
#include "crm/records/model/GoodsIntake.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/Procedure.h"

#include <cmath>

namespace crm {

namespace {

// Money to ten-thousandths, the one way every outside amount comes in.
QVariant money(double value)
{
    // An empty result means the amount does not fit Fixed4; raising here stops the row before the
    // procedure is called.
    const std::optional<mrl::Fixed4> f = mrl::Fixed4::fromDouble(value);
    if (!f)
        throw mrl::Error(QStringLiteral("Неверная сумма: %1").arg(value));
    return f->toDouble();
}

// Refuses NaN and infinities only. Other values pass at full double precision, so quantities and
// end prices are not brought to ten-thousandths as money() does.
QVariant number(double value)
{
    if (!std::isfinite(value))
        throw mrl::Error(QStringLiteral("Неверное число: %1").arg(value));
    return value;
}

QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

QVariantMap GoodsFromOurCatalog(const tvrx::TOurTvrExchange &picked)
{
    // The quantity comes before the prices, so the sums stay 0 until the
    // user changes the quantity or a discounted price.
    return {{QStringLiteral("TV_IS_ARRIVAL"), false},
            {QStringLiteral("TV_KOLVO"), 1.0},
            {QStringLiteral("TV_SUM_RUB"), 0.0},
            {QStringLiteral("TV_SUM_VAL"), 0.0},
            {QStringLiteral("TV_PRICE_RUB"), picked.GetPrice().toDouble()},
            {QStringLiteral("TV_PRICE_VAL"), picked.GetValPrice().toDouble()},
            {QStringLiteral("TV_CODVALUT"), textOrNull(picked.GetCurrency())},
            {QStringLiteral("TV_PR_ID"), picked.GetProductId()}};
}

QVariantMap GoodsFromSupplierCatalog(const tvrx::TFTovarSelection &picked)
{
    // The map has no TV_PRICE_VAL or TV_CODVALUT, so the procedure is called without these
    // parameters, which is not the same as passing them as null.
    return {{QStringLiteral("TV_IS_ARRIVAL"), true},
            {QStringLiteral("TV_KOLVO"), 1.0},
            {QStringLiteral("TV_SUM_RUB"), 0.0},
            {QStringLiteral("TV_SUM_VAL"), 0.0},
            {QStringLiteral("TV_PRICE_RUB"), picked.price.toDouble()},
            {QStringLiteral("TV_PR_ID"), picked.productId}};
}

QVariantMap GoodsFromContract(const TDogovorTvrExchange &row)
{
    return {{QStringLiteral("TV_PR_ID"), row.productId},
            {QStringLiteral("TV_CODVALUT"), textOrNull(row.currency)},
            {QStringLiteral("TV_PRICE_RUB"), money(row.priceRub)},
            {QStringLiteral("TV_PRICE_VAL"), money(row.priceVal)},
            {QStringLiteral("TV_PRICE_RUB_END"), number(row.priceRubEnd)},
            {QStringLiteral("TV_PRICE_VAL_END"), number(row.priceValEnd)},
            {QStringLiteral("TV_KOLVO"), number(row.quantity)},
            {QStringLiteral("TV_SUM_RUB"), money(row.sumRub)},
            {QStringLiteral("TV_SUM_VAL"), money(row.sumVal)},
            {QStringLiteral("TV_DESCR"), textOrNull(row.descr)},
            {QStringLiteral("TV_IS_ARRIVAL"), row.arrival}};
}

QVariantMap GoodsFromScladLine(const TScladTvrExchange &line)
{
    // A warehouse line has one price per currency, used both as the price and as the end price;
    // converting it once keeps the two identical.
    const QVariant rub = money(line.priceRub), val = money(line.priceVal);
    // No TV_PR_ID here: the line knows its product only by article, which AddGoodsFromScladDoc
    // passes to add() separately.
    return {{QStringLiteral("TV_CODVALUT"), textOrNull(line.currency.trimmed())},
            {QStringLiteral("TV_PRICE_RUB"), rub},
            {QStringLiteral("TV_PRICE_VAL"), val},
            {QStringLiteral("TV_PRICE_RUB_END"), rub},
            {QStringLiteral("TV_PRICE_VAL_END"), val},
            {QStringLiteral("TV_KOLVO"), number(line.quantity)},
            {QStringLiteral("TV_SUM_RUB"), money(line.sumRub)},
            {QStringLiteral("TV_SUM_VAL"), money(line.sumVal)},
            {QStringLiteral("TV_DESCR"), QString()},
            {QStringLiteral("TV_IS_ARRIVAL"), line.docType.trimmed() == QStringLiteral("П")}};
}

// The hub is kept by reference and must outlive this object. An empty currentStage is allowed and
// counts as no stage.
TGoodsIntake::TGoodsIntake(mrl::db::Database db, int userId, std::function<int()> currentStage, tvrx::TDataRegistration &hub)
    : m_db(std::move(db)), m_user(userId), m_stage(std::move(currentStage)), m_hub(hub)
{
}

TGoodsIntake::~TGoodsIntake() = default;

int TGoodsIntake::add(const QVariantMap &values, const QString &article, int warehouse)
{
    const int stage = m_stage ? m_stage() : 0;
    if (stage <= 0)
        return 0;
    mrl::db::Params p{{"@TV_ST_ID", stage}, {"@US_ID", m_user}};
    // Column names become parameter names by a leading "@": TV_KOLVO goes out as @TV_KOLVO. A new
    // key in a Goods* map therefore needs a parameter of that name in the procedure.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        p.insert(QLatin1Char('@') + it.key(), it.value());
    // The warehouse travels only together with an article; the other sources identify the product
    // by TV_PR_ID and send neither.
    if (!article.isEmpty()) {
        p.insert(QStringLiteral("@ARTICUL"), article);
        p.insert(QStringLiteral("@ID_SCLAD"), warehouse);
    }
    const int id = mrl::db::callProcedure(m_db, QStringLiteral("CRM_TVR_ADD"), p).output(QStringLiteral("TV_ID")).toInt();
    if (OnAdded)
        OnAdded(id);
    return id;
}

int TGoodsIntake::AddGoodsFromOurCatalog(const tvrx::TOurTvrExchange &picked)
{
    return add(GoodsFromOurCatalog(picked));
}

int TGoodsIntake::AddGoodsFromSupplierCatalog(const tvrx::TFTovarSelection &picked)
{
    return add(GoodsFromSupplierCatalog(picked));
}

int TGoodsIntake::AddGoodsFromContract(const TDogovorTvrExchange &row)
{
    return add(GoodsFromContract(row));
}

int TGoodsIntake::AddGoodsFromScladDoc(const TScladTvrExchange &line)
{
    // A blank article has to stop here: add() reads an empty one as "no article" and would call
    // the procedure with nothing naming the product.
    if (line.article.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("В справочнике товаров склада таких товаров нет."));
    return add(GoodsFromScladLine(line), line.article.trimmed(), line.warehouse);
}

// The row id is dropped because add() has already given it to OnAdded. Exceptions other than
// mrl::Error still pass through to the sender.
template <class E>
void TGoodsIntake::deliver(const E &event, int (TGoodsIntake::*receiver)(const E &))
{
    // A refused pick must not stop the catalogue window that sent it.
    try {
        (this->*receiver)(event);
    } catch (const mrl::Error &e) {
        if (OnRefused)
            OnRefused(e.message());
    }
}

bool TGoodsIntake::StartOurCatalog()
{
    // m_our doubles as the "already on" flag. The stage is checked here only for the start; add()
    // checks it again for each pick.
    if (m_our || !m_stage || m_stage() <= 0)
        return false;
    // The handler captures this, so the subscription is owned here. Members are destroyed in
    // reverse order, so it goes before the stage function and database that the handler uses.
    m_our = std::make_unique<tvrx::TEventSubscription>(
        m_hub, [this](tvrx::TOurTvrExchange &e) { deliver(e, &TGoodsIntake::AddGoodsFromOurCatalog); });
    return true;
}

void TGoodsIntake::StopOurCatalog()
{
    m_our.reset();
}

bool TGoodsIntake::StartSupplierCatalog()
{
    // Independent of the own catalogue's flag, so both intakes may be on at once.
    if (m_supplier || !m_stage || m_stage() <= 0)
        return false;
    m_supplier = std::make_unique<tvrx::TEventSubscription>(
        m_hub, [this](tvrx::TFTovarSelection &e) { deliver(e, &TGoodsIntake::AddGoodsFromSupplierCatalog); });
    return true;
}

void TGoodsIntake::StopSupplierCatalog()
{
    m_supplier.reset();
}

} // namespace crm
