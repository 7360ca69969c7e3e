/*
 * Keeps one document in memory, as a head and a list of lines, and carries edits to the server
 * through procedures. One class serves both kinds of document: TDocumentKind supplies the table,
 * column and procedure names, and isOrder adds the fields only an order has. Callers change the
 * head or a line in place and then post it; until then the change exists only in memory, and a
 * Load discards it. Lines are stored under the head's id, so the head of a new document is posted
 * before its first line. After a write the object first brings its own state up to date and then
 * notifies, so a listener sees the new values.
 */
#include "orders/BusOffer/model/OfferDocument.h"

#include "orders/frame/model/OrderParameters.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace orders {

using mrl::Fixed4;
using mrl::db::Params;

namespace {

// Falls back to the date part of a date-time when the value does not convert to a date directly.
QDate dateOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QDate d = v.toDate();
    return d.isValid() ? d : v.toDateTime().date();
}

// Text of blanks alone is stored as NULL; other text is sent as typed, with its outer blanks.
QVariant orNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

QVariant orNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant orNull(const std::optional<qint64> &id)
{
    return id ? QVariant(*id) : QVariant();
}

// Zero and negative ids mean no reference, the same as NULL.
std::optional<qint64> idOf(const QVariant &v)
{
    return v.isNull() || v.toLongLong() <= 0 ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

// Completes a head column from the kind's prefix: "date" becomes bof_date for a request and
// suo_date for an order.
QString col(const TDocumentKind &k, const char *suffix)
{
    return QLatin1String(k.prefix) + QLatin1Char('_') + QLatin1String(suffix);
}

QString lineCol(const TDocumentKind &k, const char *suffix)
{
    return QLatin1String(k.linePrefix) + QLatin1Char('_') + QLatin1String(suffix);
}

} // namespace

// The values are matched to the fields of TDocumentKind by position. Neighbouring fields are all
// strings, so a swapped pair would still compile and would only show up as a wrong name in a
// statement.
const TDocumentKind kRequestDocument{
    "scm_business_offer", "bof_id", "bof", "bof_person", "scm_bp_delivery", "bpd_bof_id", "bpd", "bpd_description",
    false, "SCM_OFFER_SAVE", "SCM_OFFER_LINE_SAVE", "SCM_OFFER_LINE_DELETE", "scm_delete_business_offer", "bof_id",
    "Заявка %1 удалена другим пользователем"};

const TDocumentKind kSupplierOrderDocument{
    "SCM_supplier_order", "suo_id", "suo", "suo_supplier", "scm_so_products", "sop_suo_id", "sop", "sop_mark",
    true, "SCM_ORDER_SAVE", "SCM_ORDER_LINE_SAVE", "SCM_ORDER_LINE_DELETE", "scm_delete_supplier_order", "suo_id",
    "Заказ %1 удалён другим пользователем"};

// The kind is held by reference and must outlive the document, as the two constants above do.
TOfferDocument::TOfferDocument(mrl::db::Database db, std::function<void()> changed, const TDocumentKind &kind)
    : m_db(std::move(db)), m_changed(std::move(changed)), m_kind(kind)
{
}

void TOfferDocument::Load(qint64 id)
{
    // State is cleared before anything is read, so when the row is gone and the error below is
    // thrown, the object is left as an unsaved document with id 0.
    m_head = {};
    m_lines.clear();
    if (id <= 0) {
        m_head.date = QDate::currentDate();
        return;
    }
    mrl::db::Query q(m_db);
    // These four become values 11 to 14 of the result and are read only for an order.
    const QString orderKeys = m_kind.isOrder ? QStringLiteral(", suo_accepted, suo_id_sclad, suo_dg_id, suo_stage_id") : QString();
    // The first arg call fills %1 to %9 and the second %10 to %13, since each call replaces the
    // lowest markers still present. The values below are read by position, so a new column belongs
    // at the end or shifts the indexes after it.
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, Urgency_ID, %7, %8, %9, %10%13 FROM %11 WHERE %12 = :id")
               .arg(QLatin1String(m_kind.person), col(m_kind, "date"), col(m_kind, "cod_valut"), col(m_kind, "description"),
                    col(m_kind, "dopnomer"), col(m_kind, "snomer"), col(m_kind, "plan_start"), col(m_kind, "plan_end"),
                    col(m_kind, "sum"))
               .arg(col(m_kind, "sum_valut"), QLatin1String(m_kind.head), QLatin1String(m_kind.id), orderKeys),
           {{"id", id}});
    if (!q.next())
        throw mrl::Error(QString::fromUtf8(m_kind.deletedMessage).arg(id));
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
    if (m_kind.isOrder) {
        m_head.accepted = q.value(11).toBool();
        m_head.idSclad = idOf(q.value(12));
        m_head.dgId = idOf(q.value(13));
        m_head.stageId = idOf(q.value(14));
    }
    // Must follow the head: the statement for the lines binds the head's id and, for an order, its
    // supplier.
    readLines();
}

void TOfferDocument::SetAccepted(bool accepted)
{
    mrl::db::callProcedure(m_db, QStringLiteral("SCM_SET_FLAG"),
                           {{"table", QLatin1String(m_kind.head)}, {"id", m_head.id}, {"flag", QStringLiteral("accepted")},
                            {"value", accepted}});
    // Set only once the procedure has returned, so if the call throws, the head keeps its former
    // state.
    m_head.accepted = accepted;
    notify();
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

// Checks the rate first, then lets the server recompute, then reads everything back.
bool TOfferDocument::ChangeCurrency(const QString &code, TRecalcLead lead)
{
    const QString previous = m_head.codValut;
    // For an unsaved document, or the same code in another letter case, there is nothing stored to
    // convert. The result is true, but the head's currency is left as it was.
    if (m_head.id <= 0 || code.trimmed().compare(previous, Qt::CaseInsensitive) == 0)
        return true;
    if (!TValidateCurrencyRatio(m_db, m_enterQuote).GetRate(code, m_head.date))
        return false;
    mrl::db::callProcedure(m_db, QStringLiteral("SCM_CURRENCY_CHANGE"),
                           {{"table", QLatin1String(m_kind.head)},
                            {"id", m_head.id},
                            {"cod_valut", code.trimmed()},
                            {"lead", lead == TRecalcLead::Roubles ? QStringLiteral("rub") : QStringLiteral("val")}});
    // The server has changed the sums of the lines, so head and lines are both read again; edits
    // not yet posted are lost here.
    Load(m_head.id);
    notify();
    return true;
}

// Serves both a first save, with id 0, and a later one.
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
    // The party goes either as its id or as its organisation code, never as both; the id wins when
    // both are set.
    if (m_head.person > 0)
        p.insert(QStringLiteral("person"), m_head.person);
    else
        p.insert(QStringLiteral("n_user"), m_head.personCode);
    if (m_kind.isOrder) {
        p.insert(QStringLiteral("id_sclad"), orNull(m_head.idSclad));
        p.insert(QStringLiteral("dg_id"), orNull(m_head.dgId));
        p.insert(QStringLiteral("stage_id"), orNull(m_head.stageId));
    }
    // A new document learns its id from the procedure's output, and the reload under that id also
    // fills in the person when only a code was sent.
    const qint64 id = mrl::db::callProcedure(m_db, QLatin1String(m_kind.save), p).output("id").toLongLong();
    // The party, the number and the totals as the server wrote them.
    Load(id);
    notify();
}

// Rows are reordered by the reload, so a row index or line reference held from before the call no
// longer points to the same line.
bool TOfferDocument::AddProduct(const TOfferProduct &product, const TOfferLineRecalc &recalc,
                                const QString &priceCurrency, Fixed4 price, Fixed4 valPrice)
{
    // Fixed4::Scale units are a quantity of exactly 1; both sums start at zero and are filled in
    // by ProductChosen.
    TOfferLine line{product, {Fixed4::fromUnits(Fixed4::Scale), {}, {}}, QDate::currentDate(), {}};
    // Stops before the write, so a refused recalculation leaves both the server and the list
    // untouched.
    if (!recalc.ProductChosen(line.values, priceCurrency, price, valPrice))
        return false;
    // The flag new tells an added line from a changed one, as PostLine calls the same procedure.
    Params p{{"id", m_head.id},
             {"pr_id", product.id},
             {"new", true},
             {"amount", line.values.amount.units()},
             {"deliverydate", line.deliveryDate},
             {"sum", line.values.sum.units()},
             {"sum_valut", line.values.sumValut.units()}};
    if (m_kind.isOrder)
        p.insert(QStringLiteral("ball"), 0);
    mrl::db::callProcedure(m_db, QLatin1String(m_kind.lineSave), p);
    // The lines are sorted by article, so the place of the new one is known only after reading
    // them again.
    readLines();
    readTotals();
    notify();
    return true;
}

// Sends the whole line as it stands in memory after EditLine. The lines are not read again, so row
// indexes stay valid; only the totals are refreshed.
void TOfferDocument::PostLine(int row)
{
    const TOfferLine &line = m_lines.at(row);
    Params p{{"id", m_head.id},
             {"pr_id", line.product.id},
             {"new", false},
             {"amount", line.values.amount.units()},
             {"deliverydate", orNull(line.deliveryDate)},
             {"sum", line.values.sum.units()},
             {"sum_valut", line.values.sumValut.units()},
             {"description", orNull(line.description)}};
    if (m_kind.isOrder)
        p.insert(QStringLiteral("ball"), line.ball ? QVariant(*line.ball) : QVariant());
    mrl::db::callProcedure(m_db, QLatin1String(m_kind.lineSave), p);
    readTotals();
    notify();
}

void TOfferDocument::DeleteLine(int row)
{
    mrl::db::callProcedure(m_db, QLatin1String(m_kind.lineDelete),
                           {{"id", m_head.id}, {"pr_id", m_lines.at(row).product.id}});
    // Removed from the list only after the procedure has returned. The rows below move up by one.
    m_lines.removeAt(row);
    readTotals();
    notify();
}

// The chosen row is posted too, and any other unposted edits in the lines go along, since PostLine
// sends complete lines. If one post throws, the loop ends there and the later rows keep their old
// dates.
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
    // Nothing was ever saved, so there is nothing to delete or to report as kept.
    if (m_head.id <= 0)
        return false;
    if (!m_lines.isEmpty())
        return true;
    mrl::db::callProcedure(m_db, QLatin1String(m_kind.remove), {{QLatin1String(m_kind.removeKey), m_head.id}});
    // Marks the document as unsaved, so a second Close does not call the removal again.
    m_head.id = 0;
    notify();
    return false;
}

// Rebuilds the list from the server, dropping any line edits not yet posted.
void TOfferDocument::readLines()
{
    m_lines.clear();
    mrl::db::Query q(m_db);
    // An order's line: its points, and the supplier's article of the main
    // product when it has one, else of the product itself.
    const QString orderColumns = m_kind.isOrder
                                     ? QStringLiteral(", d.sop_ball, COALESCE((SELECT MIN(m.sam_artc) FROM scm_artcmap m"
                                                      " WHERE m.sam_pr_id = p.pr_id_main AND m.sam_prv_id = :person),"
                                                      " (SELECT MIN(m.sam_artc) FROM scm_artcmap m"
                                                      " WHERE m.sam_pr_id = p.pr_id AND m.sam_prv_id = :person2)),"
                                                      " p.pr_dop1, p.pr_dop2, p.pr_dop3")
                                     : QString();
    Params p{{"id", m_head.id}};
    // The supplier is bound under two names because the order's statement mentions it twice; the
    // request's statement has neither placeholder.
    if (m_kind.isOrder)
    {
        p.insert(QStringLiteral("person"), m_head.person);
        p.insert(QStringLiteral("person2"), m_head.person);
    }
    q.exec(QStringLiteral("SELECT d.%1, p.pr_articul, p.pr_name, d.%2, d.%3, d.%4, d.%5, d.%6%9 FROM %7 d"
                          " JOIN crm_product p ON p.pr_id = d.%1 WHERE d.%8 = :id ORDER BY p.pr_articul, d.%1")
               .arg(lineCol(m_kind, "pr_id"), lineCol(m_kind, "amount"), lineCol(m_kind, "sum"), lineCol(m_kind, "sum_valut"),
                    lineCol(m_kind, "deliverydate"), QLatin1String(m_kind.lineNote), QLatin1String(m_kind.lines),
                    QLatin1String(m_kind.lineDocument), orderColumns),
           p);
    while (q.next()) {
        TOfferLine line{{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()},
                        {Fixed4::fromUnits(q.value(3).toLongLong()), Fixed4::fromUnits(q.value(4).toLongLong()),
                         Fixed4::fromUnits(q.value(5).toLongLong())},
                        dateOf(q.value(6)),
                        q.value(7).toString()};
        if (m_kind.isOrder) {
            // No points and zero points are different: NULL leaves the value unset, and PostLine
            // sends it back as NULL.
            if (!q.value(8).isNull())
                line.ball = q.value(8).toDouble();
            line.supplierArticul = q.value(9).toString();
            line.dop = QStringList{q.value(10).toString(), q.value(11).toString(), q.value(12).toString()};
        }
        m_lines << line;
    }
}

// Replaces just the two sums, so head edits that are not posted yet survive a line write, which a
// full Load would discard.
void TOfferDocument::readTotals()
{
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :id")
               .arg(col(m_kind, "sum"), col(m_kind, "sum_valut"), QLatin1String(m_kind.head), QLatin1String(m_kind.id)),
           {{"id", m_head.id}});
    if (!q.next())
        throw mrl::Error(QString::fromUtf8(m_kind.deletedMessage).arg(m_head.id));
    m_head.sum = Fixed4::fromUnits(q.value(0).toLongLong());
    m_head.sumValut = Fixed4::fromUnits(q.value(1).toLongLong());
}

void TOfferDocument::notify() const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_changed)
        m_changed();
}

std::optional<qint64> NewOrderWarehouse(mrl::db::Database db, qint64 supplier)
{
    const TOrderParameters parameters(db);
    bool ok = false;
    qint64 id = 0;
    // The comparison is exact, so any other value, "false" included, leads to the supplier's own
    // warehouse.
    if (parameters.Value(QStringLiteral("USE_DOPREGN_SCL")) == QLatin1String("False"))
        id = parameters.Value(QStringLiteral("id_sclad")).trimmed().toLongLong(&ok);
    else
        id = db.scalar(QStringLiteral("SELECT p.REGIS_USER FROM _PARTNER p JOIN scm_partner s ON s.par_nuser = p.N_USER"
                                      " WHERE s.par_id = :s"),
                       {{"s", supplier}})
                 .toString()
                 .trimmed()
                 .toLongLong(&ok);
    // Both sources are text: " 12 " gives 12, while an empty text, a word or "0" gives none.
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace orders
