/*
 * Holds a supplier order's confirmed lines and their request links in two flat lists joined by
 * idLink, a temporary key, so a line's position may change without losing its links. LoadOrder
 * must come first; LoadRemainder then appends the still open quantities through the same row
 * reader. Edits change only the rows and their TRowStatus, while storedDate and storedOffer keep
 * the keys the server knows. WriteChanges turns the statuses into one procedure call, and
 * AfterSave makes the edited values the new stored ones.
 */
#include "orders/accepted/model/AcceptedSchedule.h"

#include "server/ParamDates.h"
#include "server/orders/ConfirmationProcedures.h"

#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace orders {

using mrl::Fixed4;

namespace {

// Quantities and sums are stored as whole ten-thousandths, so 100000 reads as 10.
Fixed4 units(const QVariant &v)
{
    return Fixed4::fromUnits(v.toLongLong());
}

QVariant dayOf(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// The columns both reads give, in this order.
enum Col { Product, Amount, Sum, SumValut, Date, Offer, LinkAmount, Articul, Name, Waiting, Dop1, Dop2, Dop3, CodValut, Ordered };

} // namespace

TdmAccShed::TdmAccShed(mrl::db::Database db) : TDefferedDataModule(std::move(db))
{
    // WriteChanges sends all pending lines and links in a single SCM_ACCEPTED_SAVE call.
    SaveInOneProcedure = true;
}

void TdmAccShed::LoadOrder(qint64 orderId)
{
    // One object serves one order: rows are appended and then all marked Unchanged, so a second
    // load would mix two orders under one OrderId.
    if (OrderId != 0) {
        if (OnMessage)
            OnMessage(QStringLiteral("Уже загружен заказ %1").arg(orderId));
        throw mrl::Abort();
    }
    mrl::db::Query q(Db());
    // The select list must follow Col position by position, as appendRows reads by index; Ordered,
    // the last one, exists only in LoadRemainder's query. The sort by product and date is needed
    // too, because rows are grouped by comparing neighbours. The left join keeps lines that serve
    // no request.
    q.exec(QStringLiteral("SELECT a.soa_pr_id, a.soa_amount, a.soa_sum, a.soa_sum_valut, a.soa_deliverydate, b.boa_bof_id,"
                          " b.boa_amount, p.pr_articul, p.pr_name, o.suo_waiting, p.pr_dop1, p.pr_dop2, p.pr_dop3, o.suo_cod_valut"
                          " FROM scm_so_accepted a JOIN SCM_supplier_order o ON o.suo_id = a.soa_suo_id"
                          " JOIN CRM_PRODUCT p ON p.pr_id = a.soa_pr_id"
                          " LEFT JOIN scm_bo_accepted b ON b.boa_pr_id = a.soa_pr_id AND b.boa_suo_id = a.soa_suo_id"
                          " AND b.boa_soa_deliverydate = a.soa_deliverydate"
                          " WHERE a.soa_suo_id = :id ORDER BY a.soa_pr_id, a.soa_deliverydate, b.boa_bof_id"),
           {{"id", orderId}});
    // Set only after the query has run, so a read that throws leaves the object free for another
    // try.
    OrderId = orderId;
    // The order is open while suo_waiting is true; a NULL there converts to false and counts as
    // closed.
    OrderClosed = !Db().scalar(QStringLiteral("SELECT suo_waiting FROM SCM_supplier_order WHERE suo_id = :id"), {{"id", orderId}}).toBool();
    // Rows come out of appendRows as New, the default status; the loops below turn them into
    // stored rows, otherwise the next save would insert them again.
    appendRows(q, false);
    for (TAccLine &l : m_lines)
        l.status = TRowStatus::Unchanged;
    for (TAccLink &k : m_links)
        k.status = TRowStatus::Unchanged;
    // Calls the base step by name, bypassing this class's AfterSave, which belongs to a finished
    // save.
    TDefferedDataModule::AfterSave();
    CurrentLine = m_lines.isEmpty() ? -1 : 0;
}

void TdmAccShed::LoadRemainder()
{
    if (OrderId == 0)
        throw mrl::InternalError(QStringLiteral("Заказ не загружен"));
    LoadingRemainder = true;
    // Clears the flag on every way out, including an exception from the query; appendRows reads it
    // to mark the lines as merged.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{LoadingRemainder};
    mrl::db::Query q(Db());
    // Confirmed quantities are summed over all dates of a product and taken off the ordered one:
    // 10 ordered with 3 and 1 confirmed gives a row of 6. Products confirmed in full or beyond are
    // filtered out. The full ordered quantity comes last, for scaling the sums.
    q.exec(QStringLiteral("SELECT sp.sop_pr_id, sp.sop_amount - COALESCE(c.amount, 0), sp.sop_sum, sp.sop_sum_valut,"
                          " sp.sop_deliverydate, bo.bpo_bof_id, bo.bpo_amount, p.pr_articul, p.pr_name, o.suo_waiting, p.pr_dop1,"
                          " p.pr_dop2, p.pr_dop3, o.suo_cod_valut, sp.sop_amount"
                          " FROM scm_so_products sp JOIN SCM_supplier_order o ON o.suo_id = sp.sop_suo_id"
                          " JOIN CRM_PRODUCT p ON p.pr_id = sp.sop_pr_id"
                          " LEFT JOIN (SELECT soa_pr_id, SUM(soa_amount) AS amount FROM scm_so_accepted WHERE soa_suo_id = :id"
                          " GROUP BY soa_pr_id) c ON c.soa_pr_id = sp.sop_pr_id"
                          " LEFT JOIN scm_bo_ordered bo ON bo.bpo_suo_id = sp.sop_suo_id AND bo.bpo_pr_id = sp.sop_pr_id"
                          " WHERE sp.sop_suo_id = :id AND sp.sop_amount > COALESCE(c.amount, 0)"
                          " ORDER BY sp.sop_pr_id, bo.bpo_bof_id"),
           {{"id", OrderId}});
    const int before = m_lines.size();
    appendRows(q, true);
    // The new lines keep status New, so they are pending inserts; with nothing left to confirm,
    // the modified flag is not touched.
    if (m_lines.size() != before)
        SetModified(true);
}

// One line per product and date (per product for the remainder), each row
// with a request one of its links.
void TdmAccShed::appendRows(mrl::db::Query &q, bool remainder)
{
    bool have = q.next();
    while (have) {
        TAccLine l;
        l.idLink = NewTempId();
        l.productId = q.value(Product).toLongLong();
        l.articul = q.value(Articul).toString();
        l.name = q.value(Name).toString();
        l.dop1 = q.value(Dop1).toString();
        l.dop2 = q.value(Dop2).toString();
        l.dop3 = q.value(Dop3).toString();
        l.codValut = q.value(CodValut).toString();
        l.amount = units(q.value(Amount));
        l.sum = units(q.value(Sum));
        l.sumValut = units(q.value(SumValut));
        l.date = srv::DateOfValue(q.value(Date));
        if (remainder) {
            // The sums of the part still open.
            const Fixed4 ordered = units(q.value(Ordered));
            // The row carries the sums of the whole ordered quantity, so they are scaled to the
            // open part: 100 for 10 ordered with 6 open becomes 60. The test avoids a division by
            // zero.
            if (!ordered.isZero()) {
                l.sum = l.sum * l.amount / ordered;
                l.sumValut = l.sumValut * l.amount / ordered;
            }
            if (!l.date.isValid())
                l.date = QDate::currentDate();
        }
        // Taken after the default date is filled in, so both dates of a fresh line agree.
        l.storedDate = l.date;
        l.merged = LoadingRemainder;
        // The price is in the line's own currency, as recalc expects; a zero quantity leaves it at
        // its default.
        if (!l.amount.isZero())
            l.price = (l.IsValuted() ? l.sumValut : l.sum) / l.amount;
        // Roubles per currency unit: 9000 over 100 gives 90. A missing currency sum or a zero
        // result gives 1, so the ratio never starts at zero.
        l.ratio = l.sumValut.isZero() ? 1 : l.sum.toDouble() / l.sumValut.toDouble();
        if (l.ratio == 0)
            l.ratio = 1;
        m_lines << l;
        bool taken = false;
        // Takes this row and those after it as links while product and date stay the same: two
        // rows with offers 5 and 6 make one line with two links. For the remainder the date is not
        // compared, since an empty one was replaced by today's.
        while (have && !q.value(Offer).isNull() && q.value(Product).toLongLong() == l.productId
               && (remainder || srv::DateOfValue(q.value(Date)) == l.storedDate)) {
            TAccLink k;
            k.idLink = l.idLink;
            k.offer = k.storedOffer = q.value(Offer).toLongLong();
            k.amount = k.storedAmount = units(q.value(LinkAmount));
            m_links << k;
            taken = true;
            have = q.next();
        }
        // A row without a request has not been stepped over yet. After links were taken, the query
        // already stands on the next line's first row, and another step would lose it.
        if (!taken)
            have = q.next();
    }
}

QList<int> TdmAccShed::VisibleLines() const
{
    QList<int> rows;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].status != TRowStatus::Deleted)
            rows << i;
    return rows;
}

QList<int> TdmAccShed::LinksOf(int row) const
{
    QList<int> links;
    if (row < 0 || row >= m_lines.size())
        return links;
    for (int i = 0; i < m_links.size(); ++i)
        if (m_links[i].idLink == m_lines[row].idLink && m_links[i].status != TRowStatus::Deleted)
            links << i;
    return links;
}

void TdmAccShed::touch(TAccLine &line)
{
    // A New line stays New, so it is still sent as an insert after edits.
    if (line.status == TRowStatus::Unchanged)
        line.status = TRowStatus::Modified;
    SetModified(true);
}

// Sums from price and quantity: the currency sum in a currency line, the
// rouble sum in a rouble line.
void TdmAccShed::recalc(TAccLine &line)
{
    const Fixed4 total = line.price * line.amount;
    line.sum = line.IsValuted() ? Fixed4() : total;
    line.sumValut = line.IsValuted() ? total : Fixed4();
}

bool TdmAccShed::SetAmount(int row, Fixed4 amount)
{
    if (amount <= Fixed4())
        return false;
    TAccLine &l = m_lines[row];
    l.amount = amount;
    recalc(l);
    touch(l);
    return true;
}

bool TdmAccShed::SetPrice(int row, Fixed4 price)
{
    if (price <= Fixed4())
        return false;
    TAccLine &l = m_lines[row];
    l.price = price;
    recalc(l);
    touch(l);
    return true;
}

bool TdmAccShed::SetRatio(int row, double ratio)
{
    // Written as a negation so that NaN is refused as well.
    if (!(ratio > 0))
        return false;
    TAccLine &l = m_lines[row];
    l.ratio = ratio;
    recalc(l);
    touch(l);
    return true;
}

void TdmAccShed::SetDate(int row, const QDate &date)
{
    TAccLine &l = m_lines[row];
    if (l.date == date)
        return;
    // storedDate stays as it was, since WriteChanges sends it as old_date to find the stored row.
    l.date = date;
    touch(l);
}

// Lowering a stored line's quantity trims its links in order: the one that
// crosses the new quantity is cut, those after it go.
void TdmAccShed::PostLine(int row)
{
    const TAccLine &l = m_lines[row];
    if (l.status != TRowStatus::Modified)
        return;
    // t is the quantity covered so far and never passes the line's. With a quantity of 6 and links
    // of 4, 3 and 2, the first stays (t = 4), the second is cut to 2 (t = 6) and the third goes.
    // Links that add up to less are left alone.
    Fixed4 t;
    QList<int> gone;
    for (int i : LinksOf(row)) {
        const TAccLink &k = m_links[i];
        if (t == l.amount)
            gone.prepend(i);
        else if (k.amount > l.amount - t) {
            SetLink(i, k.offer, l.amount - t);
            t = l.amount;
        } else {
            t += k.amount;
        }
    }
    for (int i : gone) // from the last, so the indexes before stay
        DeleteLink(i);
}

void TdmAccShed::DeleteLine(int row)
{
    // Copied out first, because the line itself may be removed below.
    const qint32 id = m_lines[row].idLink;
    // The server gives a stored line's links back with it.
    m_links.removeIf([id](const TAccLink &k) { return k.idLink == id; });
    // A new line is unknown to the server and simply disappears; a stored one must stay in the
    // list until WriteChanges has sent its delete.
    if (m_lines[row].status == TRowStatus::New) {
        m_lines.removeAt(row);
    } else {
        m_lines[row].status = TRowStatus::Deleted;
    }
    SetModified(true);
    const QList<int> visible = VisibleLines();
    CurrentLine = visible.isEmpty() ? -1 : visible.value(std::min<int>(row, visible.size() - 1), visible.last());
}

void TdmAccShed::SetSaveRecord(int row, bool value)
{
    TAccLine &l = m_lines[row];
    if (l.status != TRowStatus::New || l.saveRecord == value)
        return;
    l.saveRecord = value;
    SetModified(true);
}

void TdmAccShed::SetSaveRecordAll(bool value)
{
    for (int i = 0; i < m_lines.size(); ++i)
        SetSaveRecord(i, value);
}

void TdmAccShed::DuplicateLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        throw mrl::Abort();
    TAccLine copy = m_lines[row];
    // A fresh key leaves the original's links with the original.
    copy.idLink = NewTempId();
    copy.sum = copy.sum.rounded(4);
    copy.sumValut = copy.sumValut.rounded(4);
    // Moves to the next day, 10 December to 11 December, so the copy differs from its source in
    // the product and date pair.
    copy.date = copy.storedDate = copy.date.addDays(1);
    copy.merged = LoadingRemainder;
    copy.saveRecord = true;
    copy.status = TRowStatus::New;
    m_lines << copy;
    CurrentLine = m_lines.size() - 1;
    SetModified(true);
}

int TdmAccShed::AddLink(int row, qint64 offer, Fixed4 amount)
{
    if (row < 0 || row >= m_lines.size() || m_lines[row].status == TRowStatus::Deleted || amount <= Fixed4())
        return -1;
    TAccLink k;
    k.idLink = m_lines[row].idLink;
    k.offer = offer;
    k.amount = amount;
    m_links << k;
    SetModified(true);
    return m_links.size() - 1;
}

bool TdmAccShed::SetLink(int link, qint64 offer, Fixed4 amount)
{
    if (amount <= Fixed4())
        return false;
    TAccLink &k = m_links[link];
    // Entering the same values is accepted but does not make the link pending.
    if (k.offer == offer && k.amount == amount)
        return true;
    k.offer = offer;
    k.amount = amount;
    if (k.status == TRowStatus::Unchanged)
        k.status = TRowStatus::Modified;
    SetModified(true);
    return true;
}

void TdmAccShed::DeleteLink(int link)
{
    // Removing a new link shifts the indexes after it, so a caller deleting several must go from
    // the highest down, as PostLine does.
    if (m_links[link].status == TRowStatus::New)
        m_links.removeAt(link);
    else
        m_links[link].status = TRowStatus::Deleted;
    SetModified(true);
}

bool TdmAccShed::counts(const TAccLine &line) const
{
    // A new line with saveRecord off is passed over by the save together with its links, and stays
    // pending.
    return line.status != TRowStatus::New || line.saveRecord;
}

int TdmAccShed::lineOf(qint32 idLink) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].idLink == idLink)
            return i;
    // DeleteLine drops a line's links with it, so a link without a line means the two lists no
    // longer agree.
    throw mrl::InternalError(QStringLiteral("Ссылка без строки подтверждения (%1)").arg(idLink));
}

void TdmAccShed::WriteChanges()
{
    // Indexed by TRowStatus, so the order here must match the enum; Unchanged rows are skipped
    // before the lookup.
    static const char *const actions[] = {"", "insert", "update", "delete"};
    QVariantList lines, links;
    for (const TAccLine &l : m_lines) {
        if (l.status == TRowStatus::Unchanged || !counts(l))
            continue;
        lines << QVariantMap{{"action", actions[int(l.status)]}, {"pr_id", l.productId}, {"date", dayOf(l.date)},
                             {"old_date", dayOf(l.storedDate)}, {"amount", l.amount.units()},
                             {"sum", l.sum.units()}, {"sum_valut", l.sumValut.units()}};
    }
    for (const TAccLink &k : m_links) {
        const TAccLine &l = m_lines[lineOf(k.idLink)];
        if (k.status == TRowStatus::Unchanged || !counts(l) || l.status == TRowStatus::Deleted)
            continue;
        // Links of a new line go as inserts, as the server holds none for it yet.
        const TRowStatus status = l.status == TRowStatus::New ? TRowStatus::New : k.status;
        links << QVariantMap{{"action", actions[int(status)]}, {"pr_id", l.productId}, {"bof_id", k.offer},
                             {"old_bof_id", k.storedOffer}, {"date", dayOf(l.date)}, {"old_date", dayOf(l.storedDate)},
                             {"amount", k.amount.units()}};
    }
    try {
        mrl::db::callProcedure(Db(), "SCM_ACCEPTED_SAVE",
                               {{"suo_id", OrderId}, {"close", CloseOnSave}, {"lines", lines}, {"links", links}});
    } catch (const mrl::db::SqlError &e) {
        // Known database errors become messages for the user; anything else is rethrown as it
        // came.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw EDDMSaveError(QStringLiteral("Товар с такой датой заказа уже существует"));
        if (e.nativeCode() == QLatin1String(srv::kConfirmationCheckCode)) {
            // The failed check names a product and date; the matching line not marked deleted
            // becomes current, so the user sees which one to correct. If the key can't be parsed,
            // the selection stays.
            if (const auto key = srv::ParseConfirmationCheckKey(e.constraint()))
                for (int i = 0; i < m_lines.size(); ++i)
                    if (m_lines[i].productId == key->product && m_lines[i].date == key->date
                        && m_lines[i].status != TRowStatus::Deleted)
                        CurrentLine = i;
            throw EDDMSaveError(QStringLiteral("Нарушение ограничения в выделенном товаре\r\n") + e.message());
        }
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            throw EDDMSaveError(e.message());
        throw;
    }
}

void TdmAccShed::AfterSave()
{
    // What the server now holds; a new line left unsaved stays new.
    m_lines.removeIf([](const TAccLine &l) { return l.status == TRowStatus::Deleted; });
    // Kept by idLink, since that is all a link knows of its line.
    QList<qint32> unsaved;
    for (TAccLine &l : m_lines) {
        if (!counts(l)) {
            unsaved << l.idLink;
            continue;
        }
        l.status = TRowStatus::Unchanged;
        // The saved date becomes the key for the next save: a line moved from 10 to 12 December
        // must next be looked up under the 12th.
        l.storedDate = l.date;
    }
    m_links.removeIf([](const TAccLink &k) { return k.status == TRowStatus::Deleted; });
    for (TAccLink &k : m_links) {
        if (unsaved.contains(k.idLink))
            continue;
        k.status = TRowStatus::Unchanged;
        k.storedOffer = k.offer;
        k.storedAmount = k.amount;
    }
    if (CloseOnSave)
        OrderClosed = true;
    TDefferedDataModule::AfterSave();
}

bool TdmAccShed::SaveAndClose()
{
    // Must be set before Save(), because WriteChanges passes it as "close" and AfterSave reads it;
    // the guard below clears it again even if the save throws.
    CloseOnSave = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{CloseOnSave};
    SetModified(true);
    const bool saved = Save();
    OrderClosed = true;
    return saved;
}

} // namespace orders
