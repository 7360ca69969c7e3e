#include "orders/BusOffer/model/OfferDocument.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace orders {

using mrl::Fixed4;
using mrl::db::Params;

namespace {

QDate dateOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QDate d = v.toDate();
    return d.isValid() ? d : v.toDateTime().date();
}

QVariant orNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

QVariant orNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

TOfferDocument::TOfferDocument(mrl::db::Database db, std::function<void()> changed)
    : m_db(std::move(db)), m_changed(std::move(changed))
{
}

void TOfferDocument::Load(qint64 id)
{
    m_head = {};
    m_lines.clear();
    if (id <= 0) {
        m_head.date = QDate::currentDate();
        return;
    }
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT bof_person, bof_date, bof_cod_valut, bof_description, bof_dopnomer, bof_snomer,"
                          " Urgency_ID, bof_plan_start, bof_plan_end, bof_sum, bof_sum_valut"
                          " FROM scm_business_offer WHERE bof_id = :id"),
           {{"id", id}});
    if (!q.next())
        throw mrl::Error(QStringLiteral("Заявка %1 удалена другим пользователем").arg(id));
    m_head.id = id;
    m_head.person = q.value(0).toLongLong();
    m_head.date = dateOf(q.value(1));
    m_head.codValut = q.value(2).toString().trimmed();
    m_head.description = q.value(3).toString();
    m_head.dopnomer = q.value(4).isNull() ? QString() : q.value(4).toString();
    m_head.snomer = q.value(5).toString();
    if (!q.value(6).isNull())
        m_head.urgencyId = q.value(6).toLongLong();
    m_head.planStart = dateOf(q.value(7));
    m_head.planEnd = dateOf(q.value(8));
    m_head.sum = Fixed4::fromUnits(q.value(9).toLongLong());
    m_head.sumValut = Fixed4::fromUnits(q.value(10).toLongLong());
    readLines();
}

TRecalcLead TOfferDocument::DefaultLead() const
{
    return m_head.codValut.trimmed().isEmpty() ? TRecalcLead::Roubles : TRecalcLead::Currency;
}

TRateOf TOfferDocument::Rates() const
{
    return TValidateCurrencyRatio(m_db, m_enterQuote).Rates();
}

TOfferLineRecalc TOfferDocument::Recalc(TRecalcLead lead) const
{
    return TOfferLineRecalc(lead, m_head.codValut, m_head.date, Rates());
}

bool TOfferDocument::ChangeCurrency(const QString &code, TRecalcLead lead)
{
    const QString previous = m_head.codValut;
    if (m_head.id <= 0 || code.trimmed().compare(previous, Qt::CaseInsensitive) == 0)
        return true;
    if (!TValidateCurrencyRatio(m_db, m_enterQuote).GetRate(code, m_head.date))
        return false;
    mrl::db::callProcedure(m_db, QStringLiteral("SCM_CURRENCY_CHANGE"),
                           {{"table", QStringLiteral("scm_business_offer")},
                            {"id", m_head.id},
                            {"cod_valut", code.trimmed()},
                            {"lead", lead == TRecalcLead::Roubles ? QStringLiteral("rub") : QStringLiteral("val")}});
    Load(m_head.id);
    notify();
    return true;
}

void TOfferDocument::PostHead()
{
    Params p{{"id", m_head.id},
             {"date", m_head.date},
             {"cod_valut", m_head.codValut.trimmed()},
             {"description", orNull(m_head.description)},
             {"dopnomer", m_head.dopnomer.trimmed()},
             {"snomer", orNull(m_head.snomer)},
             {"urgency_id", m_head.urgencyId ? QVariant(*m_head.urgencyId) : QVariant()},
             {"plan_start", orNull(m_head.planStart)},
             {"plan_end", orNull(m_head.planEnd)}};
    if (m_head.person > 0)
        p.insert(QStringLiteral("person"), m_head.person);
    else
        p.insert(QStringLiteral("n_user"), m_head.personCode);
    const qint64 id = mrl::db::callProcedure(m_db, QStringLiteral("SCM_OFFER_SAVE"), p).output("id").toLongLong();
    // The party, the number and the totals as the server wrote them.
    Load(id);
    notify();
}

bool TOfferDocument::AddProduct(const TOfferProduct &product, const TOfferLineRecalc &recalc,
                                const QString &priceCurrency, Fixed4 price, Fixed4 valPrice)
{
    TOfferLine line{product, {Fixed4::fromUnits(Fixed4::Scale), {}, {}}, QDate::currentDate(), {}};
    if (!recalc.ProductChosen(line.values, priceCurrency, price, valPrice))
        return false;
    mrl::db::callProcedure(m_db, QStringLiteral("SCM_OFFER_LINE_SAVE"),
                           {{"id", m_head.id},
                            {"pr_id", product.id},
                            {"new", true},
                            {"amount", line.values.amount.units()},
                            {"deliverydate", line.deliveryDate},
                            {"sum", line.values.sum.units()},
                            {"sum_valut", line.values.sumValut.units()}});
    readLines();
    readTotals();
    notify();
    return true;
}

void TOfferDocument::PostLine(int row)
{
    const TOfferLine &line = m_lines.at(row);
    mrl::db::callProcedure(m_db, QStringLiteral("SCM_OFFER_LINE_SAVE"),
                           {{"id", m_head.id},
                            {"pr_id", line.product.id},
                            {"new", false},
                            {"amount", line.values.amount.units()},
                            {"deliverydate", orNull(line.deliveryDate)},
                            {"sum", line.values.sum.units()},
                            {"sum_valut", line.values.sumValut.units()},
                            {"description", orNull(line.description)}});
    readTotals();
    notify();
}

void TOfferDocument::DeleteLine(int row)
{
    mrl::db::callProcedure(m_db, QStringLiteral("SCM_OFFER_LINE_DELETE"),
                           {{"id", m_head.id}, {"pr_id", m_lines.at(row).product.id}});
    m_lines.removeAt(row);
    readTotals();
    notify();
}

void TOfferDocument::SetAllDeliveryDates(int row)
{
    const QDate date = m_lines.at(row).deliveryDate;
    for (int r = 0; r < m_lines.size(); ++r) {
        m_lines[r].deliveryDate = date;
        PostLine(r);
    }
}

bool TOfferDocument::IsProductInOffer(qint64 productId) const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const TOfferLine &l) { return l.product.id == productId; });
}

bool TOfferDocument::Close()
{
    if (m_head.id <= 0)
        return false;
    if (!m_lines.isEmpty())
        return true;
    mrl::db::callProcedure(m_db, QStringLiteral("scm_delete_business_offer"), {{"bof_id", m_head.id}});
    m_head.id = 0;
    notify();
    return false;
}

void TOfferDocument::readLines()
{
    m_lines.clear();
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT d.bpd_pr_id, p.pr_articul, p.pr_name, d.bpd_amount, d.bpd_sum, d.bpd_sum_valut,"
                          " d.bpd_deliverydate, d.bpd_description FROM scm_bp_delivery d"
                          " JOIN crm_product p ON p.pr_id = d.bpd_pr_id WHERE d.bpd_bof_id = :id"
                          " ORDER BY p.pr_articul, d.bpd_pr_id"),
           {{"id", m_head.id}});
    while (q.next())
        m_lines << TOfferLine{{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()},
                              {Fixed4::fromUnits(q.value(3).toLongLong()), Fixed4::fromUnits(q.value(4).toLongLong()),
                               Fixed4::fromUnits(q.value(5).toLongLong())},
                              dateOf(q.value(6)),
                              q.value(7).toString()};
}

void TOfferDocument::readTotals()
{
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT bof_sum, bof_sum_valut FROM scm_business_offer WHERE bof_id = :id"), {{"id", m_head.id}});
    if (!q.next())
        throw mrl::Error(QStringLiteral("Заявка %1 удалена другим пользователем").arg(m_head.id));
    m_head.sum = Fixed4::fromUnits(q.value(0).toLongLong());
    m_head.sumValut = Fixed4::fromUnits(q.value(1).toLongLong());
}

void TOfferDocument::notify() const
{
    if (m_changed)
        m_changed();
}

} // namespace orders
