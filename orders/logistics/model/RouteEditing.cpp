/*
 * Edits one transport route with its invoice lines in memory and supplies the choice lists for its
 * fields. NewFromInvoices or LoadRoute sets the header and lines, edits mark what changed, and
 * Save sends the header with the lines that differ to scm_save_route, then resets the marks.
 * Deleted lines that were stored stay in the list until the save, so callers number rows as
 * Lines() shows them and storedIndex translates. Header changes are tracked apart from line
 * changes.
 */
#include "orders/logistics/model/RouteEditing.h"

#include "server/ParamDates.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

QStringList firstColumn(mrl::db::Database db, const QString &sql)
{
    QStringList values;
    mrl::db::Query q(db);
    q.exec(sql);
    while (q.next())
        values << q.value(0).toString().trimmed();
    return values;
}

// An unset date becomes empty text, so the procedure's date parameters are text in either case.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

QList<TCarrier> ReadCarriers(mrl::db::Database db)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT p.par_id, n.N_USER, n.NAME_USER FROM _PARTNER n LEFT JOIN scm_partner p ON p.par_nuser = n.N_USER"
                          " WHERE n.MY_ORGANIZ = :t ORDER BY n.NAME_USER, n.N_USER"),
           {{"t", QStringLiteral("Ъ")}});
    QList<TCarrier> carriers;
    while (q.next()) {
        const qint64 row = carriers.size() + 1;
        // An organisation without a partner id gets the negative of its place in the list, so the
        // third row becomes -3. That keeps the ids distinct within this list, and Save takes any
        // id not above 0 as a sign to send the carrier's code instead.
        carriers << TCarrier{q.value(0).isNull() ? -row : q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                             q.value(2).toString().trimmed()};
    }
    return carriers;
}

QStringList ReadTransportKinds(mrl::db::Database db)
{
    return firstColumn(db, QStringLiteral("SELECT tri_description FROM scm_transportinfo ORDER BY tri_description"));
}

QStringList ReadTransportAgents(mrl::db::Database db)
{
    return firstColumn(db, QStringLiteral("SELECT agi_description FROM scm_agentinfo ORDER BY agi_description"));
}

QStringList ReadStationNames(mrl::db::Database db)
{
    return firstColumn(db, QStringLiteral("SELECT sta_name FROM scm_station ORDER BY sta_name"));
}

QStringList ReadRouteCurrencies(mrl::db::Database db)
{
    // The blank first entry lets a route be left without a currency.
    return QStringList{QString()} + firstColumn(db, QStringLiteral("SELECT CODVALUT FROM VALUTCOD ORDER BY CODVALUT"));
}

QList<TWarehouseName> ReadWarehouseNames(mrl::db::Database db)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD"));
    QList<TWarehouseName> rows;
    while (q.next())
        rows << TWarehouseName{q.value(0).toInt(), q.value(1).toString().trimmed()};
    return rows;
}

TdmEditRoute::TdmEditRoute(mrl::db::Database db) : m_db(std::move(db)) {}

void TdmEditRoute::NewFromInvoices(const QList<TInvoiceRecord> &records)
{
    m_header = TRouteHeader();
    m_header.departure = m_header.planArrival = QDate::currentDate();
    m_lines.clear();
    // Every line starts as New, so the first save sends them all.
    for (const TInvoiceRecord &r : records)
        m_lines << TRouteInvoiceLine{r.invoice, r.parcel, r.warehouse, r.boxes, r.weight, TRouteInvoiceLine::New};
    m_headerChanged = true;
    SetModified(true);
}

void TdmEditRoute::LoadRoute(qint64 id)
{
    mrl::db::Query h(m_db);
    h.exec(QStringLiteral("SELECT r.srt_unic, r.srt_transport, r.srt_agent, r.srt_departure, r.srt_arrival, r.srt_currency,"
                          " r.srt_departure_date, r.srt_plan_arrival_date, r.srt_sum, r.srt_transporter, p.par_nuser, r.srt_weightb"
                          " FROM scm_route r LEFT JOIN scm_partner p ON p.par_id = r.srt_transporter WHERE r.srt_id = :r"),
           {{"r", id}});
    if (!h.next())
        throw mrl::Error(QStringLiteral("Транспорт %1 не найден").arg(id));
    // The route is read into locals and moved to the members only at the end, so a missing route
    // or a failed read leaves the one being edited untouched.
    TRouteHeader header;
    header.id = id;
    header.unic = h.value(0).toString().trimmed();
    header.kind = h.value(1).toString().trimmed();
    header.agent = h.value(2).toString().trimmed();
    header.departurePlace = h.value(3).toString().trimmed();
    header.arrivalPlace = h.value(4).toString().trimmed();
    header.currency = h.value(5).toString().trimmed();
    header.departure = srv::DateOfValue(h.value(6));
    header.planArrival = srv::DateOfValue(h.value(7));
    header.costs = Fixed4::fromUnits(h.value(8).toLongLong());
    header.carrier = h.value(9).toLongLong();
    header.carrierCode = h.value(10).toString().trimmed();
    // A NULL weight means that the weight follows the invoices; Save writes empty text for the
    // same case. The typed weight then reads as 0.
    header.weightFromInvoices = h.value(11).isNull();
    header.typedWeight = h.value(11).toDouble();
    QList<TRouteInvoiceLine> lines;
    mrl::db::Query l(m_db);
    l.exec(QStringLiteral("SELECT l.srd_sde_id, l.srd_swb_id, d.sde_id_sclad, d.sde_boxes, d.sde_weightb FROM scm_routedelivery l"
                          " JOIN scm_delivery d ON d.sde_id = l.srd_sde_id WHERE l.srd_srt_id = :r ORDER BY l.srd_sde_id"),
           {{"r", id}});
    while (l.next())
        lines << TRouteInvoiceLine{l.value(0).toLongLong(), l.value(1).toLongLong(), l.value(2).toInt(), l.value(3).toInt(),
                                   l.value(4).toDouble(), TRouteInvoiceLine::Unchanged};
    m_header = header;
    m_lines = lines;
    m_headerChanged = false;
    SetModified(false);
}

// For changes to header fields: besides the modified flag it sets the mark that makes Save send
// the header as changed. Line edits call SetModified alone.
void TdmEditRoute::Touch()
{
    m_headerChanged = true;
    SetModified(true);
}

QList<TRouteInvoiceLine> TdmEditRoute::Lines() const
{
    QList<TRouteInvoiceLine> shown;
    for (const TRouteInvoiceLine &l : m_lines)
        if (l.status != TRouteInvoiceLine::Deleted)
            shown << l;
    return shown;
}

namespace {

// The index in All of the Row-th line shown.
int storedIndex(const QList<TRouteInvoiceLine> &all, int row)
{
    // Deleted lines fail the first test and so are not counted. With A deleted and B and C kept,
    // row 1 passes over B, where the count is 0, and stops at C, index 2.
    for (int i = 0, shown = 0; i < all.size(); ++i)
        if (all[i].status != TRouteInvoiceLine::Deleted && shown++ == row)
            return i;
    throw mrl::InternalError(QStringLiteral("Нет строки инвойса %1").arg(row));
}

} // namespace

void TdmEditRoute::SetLineWarehouse(int row, int warehouse)
{
    TRouteInvoiceLine &l = m_lines[storedIndex(m_lines, row)];
    if (l.warehouse == warehouse)
        return;
    l.warehouse = warehouse;
    // A New line stays New, as it still has to be inserted; only a stored line turns Modified.
    if (l.status == TRouteInvoiceLine::Unchanged)
        l.status = TRouteInvoiceLine::Modified;
    SetModified(true);
}

void TdmEditRoute::DeleteLine(int row)
{
    const int i = storedIndex(m_lines, row);
    // A line not yet saved can simply go. A stored one must remain, marked, so that Save can
    // report the deletion.
    if (m_lines[i].status == TRouteInvoiceLine::New)
        m_lines.removeAt(i);
    else
        m_lines[i].status = TRouteInvoiceLine::Deleted;
    SetModified(true);
}

int TdmEditRoute::Boxes() const
{
    int boxes = 0;
    for (const TRouteInvoiceLine &l : Lines())
        boxes += l.boxes;
    return boxes;
}

double TdmEditRoute::WeightOfInvoices() const
{
    double weight = 0;
    for (const TRouteInvoiceLine &l : Lines())
        weight += l.weight;
    return weight;
}

void TdmEditRoute::SetWeightFromInvoices(bool on)
{
    // Without this return, a second call with false would overwrite a weight typed in the meantime
    // with the invoices' total.
    if (m_header.weightFromInvoices == on)
        return;
    m_header.weightFromInvoices = on;
    // Typing starts from the total shown until now.
    if (!on)
        m_header.typedWeight = WeightOfInvoices();
    Touch();
}

void TdmEditRoute::SetTypedWeight(double weight)
{
    m_header.typedWeight = weight;
    Touch();
}

bool TdmEditRoute::Save()
{
    // False means that there was nothing to save; a failed save leaves by exception.
    if (!m_modified)
        return false;
    const TRouteHeader &h = m_header;
    QVariantList invoices;
    for (const TRouteInvoiceLine &l : m_lines) {
        if (l.status == TRouteInvoiceLine::Unchanged)
            continue;
        // Indexed by the status value, so the order must follow the enum. The empty entry belongs
        // to Unchanged, which is skipped above.
        static const char *const states[] = {"", "new", "modified", "deleted"};
        invoices << QVariantMap{{"sde_id", l.invoice},
                                {"swb_id", l.parcel},
                                {"id_sclad", l.warehouse},
                                {"state", QString::fromLatin1(states[l.status])}};
    }
    // The header fields go along in every call, and the "header" flag tells whether they changed;
    // a new route, with id 0, always sets it. Costs travel as whole ten-thousandths.
    mrl::db::Params p{{"srt_id", h.id},
                      {"header", m_headerChanged || h.id == 0 ? "1" : "0"},
                      {"srt_unic", h.unic},
                      {"srt_transport", h.kind},
                      {"srt_agent", h.agent},
                      {"srt_departure", h.departurePlace},
                      {"srt_arrival", h.arrivalPlace},
                      {"srt_departure_date", dateText(h.departure)},
                      {"srt_plan_arrival_date", dateText(h.planArrival)},
                      {"srt_sum", QString::number(h.costs.units())},
                      {"srt_currency", h.currency},
                      {"srt_weightb", h.weightFromInvoices ? QString() : QString::number(h.typedWeight, 'g', 15)},
                      {"invoices", invoices}};
    // Only a positive id is a real partner; otherwise the carrier is named by its code.
    if (h.carrier > 0)
        p.insert(QStringLiteral("transporter"), h.carrier);
    else
        p.insert(QStringLiteral("n_user"), h.carrierCode);
    // If this throws, the line states and the modified flag are still as before, so the save can
    // be repeated.
    const mrl::db::ProcResult r = mrl::db::callProcedure(m_db, QStringLiteral("scm_save_route"), p);
    // Stored: the rows as the server now holds them.
    m_header.id = r.output(QStringLiteral("srt_id")).toLongLong();
    // Runs backwards so that removing a line does not shift those still to be visited.
    for (int i = m_lines.size() - 1; i >= 0; --i) {
        if (m_lines[i].status == TRouteInvoiceLine::Deleted)
            m_lines.removeAt(i);
        else
            m_lines[i].status = TRouteInvoiceLine::Unchanged;
    }
    // The carrier was sent by code, so its id is read back from the stored route. This needs the
    // route id set just above, which a new route did not have earlier.
    if (m_header.carrier <= 0)
        m_header.carrier = m_db.scalar(QStringLiteral("SELECT srt_transporter FROM scm_route WHERE srt_id = :r"), {{"r", m_header.id}})
                               .toLongLong();
    m_headerChanged = false;
    SetModified(false);
    return true;
}

QString TdmEditRoute::Caption() const
{
    if (m_header.id == 0)
        return QStringLiteral("Создание нового транспорта");
    return (m_modified ? QStringLiteral("Редактирование транспорта %1") : QStringLiteral("Просмотр транспорта %1")).arg(m_header.id);
}

void TdmEditRoute::SetModified(bool modified)
{
    // The flag is stored before the callback runs, so a listener that asks for Caption() gets the
    // new state. Repeated calls with the same value notify nobody.
    const bool changed = m_modified != modified;
    m_modified = modified;
    if (changed && OnModifiedChange)
        OnModifiedChange(modified);
}

} // namespace orders
