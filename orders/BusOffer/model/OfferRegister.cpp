/*
 * Builds and reads the registers' lists. A shared builder joins a head table to its partner,
 * manager and urgency, adds the caller's joins and columns, applies the program's filters inside
 * and the state and marker conditions outside; the requests register supplies five progress sums
 * to it and derives each row's state from them. The readers fetch by position, so the select list
 * and the reading code have to change together. A separate query lists where the portions of one
 * request stand, already formatted as text.
 */
#include "orders/BusOffer/model/OfferRegister.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "client/QueryNodes.h"
#include "client/RequestChain.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// The progress of every request, one column each; completed counts a
// delivery marked complete by what was invoiced, another by what the
// warehouse received of it.
TRegisterStatement registerStatement(const mrl::db::Dialect &dialect, const TRegisterFilter &filter)
{
    const char *const head = "scm_business_offer.bof_id";
    // A request with no rows in a stage finds no joined row, hence the COALESCE to 0: a NULL would
    // fail each comparison in OfferStateCondition. The k5 join sums invoices and receipts per
    // request and delivery before pairing them, so that neither multiplies the other. A delivery
    // with 50000 units invoiced and 30000 received adds 50000 when complete and 30000 otherwise.
    TRegisterStatement s = RegisterStatement(
        dialect, "scm_business_offer", "bof_", "bof_person",
        QStringLiteral("COALESCE(k1.q, 0) AS k1, COALESCE(k2.q, 0) AS k2, COALESCE(k3.q, 0) AS k3, COALESCE(k4.q, 0) AS k4,"
                       " COALESCE(k5.q, 0) AS k5"),
        {RegisterSumJoin("k1", "scm_bp_delivery", "bpd_bof_id", "bpd_amount", head),
         RegisterSumJoin("k2", "scm_bo_ordered", "bpo_bof_id", "bpo_amount", head),
         RegisterSumJoin("k3", "scm_bo_accepted", "boa_bof_id", "boa_amount", head),
         RegisterSumJoin("k4", "scm_offer_invoice", "soi_bof_id", "soi_amount", head),
         {QStringLiteral("(SELECT x.id, SUM(CASE WHEN e.sde_complited = :complete THEN x.invoiced ELSE COALESCE(r.received, 0) END) AS q"
                         " FROM (SELECT soi_bof_id AS id, soi_sde_id AS sde, SUM(soi_amount) AS invoiced FROM scm_offer_invoice"
                         " GROUP BY soi_bof_id, soi_sde_id) x"
                         " JOIN scm_delivery e ON e.sde_id = x.sde"
                         " LEFT JOIN (SELECT t.soi_bof_id AS id, t.soi_sde_id AS sde,"
                         " CAST(ROUND(SUM(m.KOLC_PREDM) * 10000) AS BIGINT) AS received"
                         " FROM SCM_TOMOVE t JOIN SCL_MOVE m ON m.RECNO = t.RECNO GROUP BY t.soi_bof_id, t.soi_sde_id) r"
                         " ON r.id = x.id AND r.sde = x.sde"
                         " GROUP BY x.id)"),
          QStringLiteral("k5"), QStringLiteral(" on k5.id = %1 ").arg(QLatin1String(head))}},
        filter, filter.state ? OfferStateCondition(*filter.state) : QString());
    // The k5 join names :complete whatever the filter is, so it is bound unconditionally.
    s.params.insert(QStringLiteral("complete"), true);
    return s;
}

} // namespace

TRegisterFilter RegisterFilterOf(const tvrx::TVarList &list, const QUuid &stateId, const QUuid &markedId,
                                 const tvrx::TSecurityRights *rights)
{
    TRegisterFilter f;
    // The filter borrows the list and the rights by pointer; both must outlive its use.
    f.otbors = &list;
    f.rights = rights;
    // The number is checked against 0 to 2 before the cast, so an inactive filter or another
    // number leaves the state unset and lists requests in every state.
    if (const auto *s = list.Find<TDocStateOtbor>(stateId); s && s->Active() && s->DocState() >= 0 && s->DocState() <= 2)
        f.state = TOfferState(s->DocState());
    if (const auto *m = list.Find<TMarkedOtbor>(markedId); m && m->Active())
        f.marked = m->Value();
    return f;
}

std::array<QString, 3> RegisterSumJoin(const char *alias, const char *table, const char *key, const char *amount,
                                       const char *headKey)
{
    // Summing before the join keeps one row per document: two rows of 10000 and 20000 under one
    // key arrive as a single q of 30000, where a direct join would list the document twice.
    return {QStringLiteral("(SELECT %1 AS id, SUM(%2) AS q FROM %3 GROUP BY %1)")
                .arg(QLatin1String(key), QLatin1String(amount), QLatin1String(table)),
            QLatin1String(alias), QStringLiteral(" on %1.id = %2 ").arg(QLatin1String(alias), QLatin1String(headKey))};
}

// The head table stays unaliased, as do the partner, the manager and the
// urgency: the program's filters find their tables by name. Conditions on
// the progress columns stand outside, over the finished rows.
TRegisterStatement RegisterStatement(const mrl::db::Dialect &dialect, const char *table, const char *prefix,
                                     const char *partnerColumn, const QString &columns,
                                     const QList<std::array<QString, 3>> &joins, const TRegisterFilter &filter,
                                     const QString &stateCondition)
{
    const QString head = QLatin1String(table), pre = QLatin1String(prefix);
    // The order of these columns is a contract with ReadRegisterDocument, which takes positions 0
    // to 13; the caller's own columns start at 14. One arg call fills the three places together,
    // so a percent sign inside columns is not taken for a place marker.
    tvrx::TQueryNodes tree(
        QStringLiteral("select %1.%2id, %2date, p.NAME_USER, %2cod_valut, %2description, US_NAME, SCM_Library_Urgency.Name,"
                       " %1.Urgency_ID, %2dopnomer, %2snomer, %2sum, %2sum_valut, %2accepted, %2otmetka, %3 from ")
            .arg(head, pre, columns),
        QStringLiteral("r"), head);
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("scm_partner"), {},
                  QStringLiteral(" on par_id = %1.%2 ").arg(head, QLatin1String(partnerColumn)));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("_PARTNER"), QStringLiteral("p"),
                  QStringLiteral(" on p.N_USER = par_nuser "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("CRM_USERS"), {},
                  QStringLiteral(" on US_ID = %1.%2user_id ").arg(head, pre));
    // Filtered by urgency, a document without one is not listed.
    const auto *urgency = filter.otbors ? filter.otbors->Find<TUrgencyOtbor>(otbor::Urgency) : nullptr;
    tree.AddTable(urgency && urgency->Active() ? QStringLiteral("join") : QStringLiteral("left join"),
                  QStringLiteral("SCM_Library_Urgency"), {},
                  QStringLiteral(" on SCM_Library_Urgency.Urgency_ID = %1.Urgency_ID ").arg(head));
    for (const auto &j : joins)
        tree.AddTable(QStringLiteral("left join"), j[0], j[1], j[2]);
    if (filter.otbors) {
        if (filter.rights)
            AddManagerCondition(tree, *filter.otbors, *filter.rights);
        ApplyOtborsToQuery(tree, *filter.otbors);
    }
    tvrx::TSqlCommandBuilder b(dialect);
    tree.BuildCommand(b);
    // The finished select becomes a derived table, which lets the WHERE below use output names
    // such as k1 that the inner query could not refer to in its own WHERE.
    TRegisterStatement s{QStringLiteral("SELECT * FROM (%1) r").arg(b.CommandText()), b.Params()};
    QStringList where;
    if (!stateCondition.isEmpty())
        where << stateCondition;
    // The optional tells "no marker filter" from "only unmarked ones": a stored false still adds
    // the condition.
    if (filter.marked) {
        where << pre + QStringLiteral("otmetka = :marked");
        s.params.insert(QStringLiteral("marked"), *filter.marked);
    }
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY ") + pre + QStringLiteral("id");
    return s;
}

void ReadRegisterDocument(const mrl::db::Query &q, TRegisterDocument &r, QString &partner)
{
    r.id = q.value(0).toLongLong();
    // A value that does not convert to a date directly is read as a date with time and cut to its
    // day.
    r.date = q.value(1).toDate().isValid() ? q.value(1).toDate() : q.value(1).toDateTime().date();
    partner = q.value(2).toString();
    r.currency = q.value(3).toString().trimmed();
    r.description = q.value(4).toString();
    r.manager = q.value(5).toString();
    r.urgency = q.value(6).toString();
    // A document without an urgency keeps an empty id rather than 0.
    if (!q.value(7).isNull())
        r.urgencyId = q.value(7).toLongLong();
    r.dopnomer = q.value(8).toLongLong();
    r.snomer = q.value(9).toString();
    // Sums are stored as whole ten-thousandths: 123450 is 12.345.
    r.sum = Fixed4::fromUnits(q.value(10).toLongLong());
    r.sumValut = Fixed4::fromUnits(q.value(11).toLongLong());
    r.accepted = q.value(12).toBool();
    r.marked = q.value(13).toBool();
}

// Completed first; then whether the later stages cover the request.
TOfferState OfferStateOf(const TOfferProgress &k)
{
    // A request with nothing requested and nothing completed is Done, since 0 equals 0. With
    // 100000 requested, 40000 completed and 30000 ordered, 20000 accepted and 50000 shipped, the
    // later stages add up to 100000 and the state is DoneByOrders; with 10000 less shipped it is
    // InWork.
    if (k.requested == k.completed)
        return TOfferState::Done;
    return k.ordered + k.accepted + k.shipped >= k.requested ? TOfferState::DoneByOrders : TOfferState::InWork;
}

QString OfferStateCondition(TOfferState state)
{
    switch (state) {
    case TOfferState::Done: return QStringLiteral("k1 = k5");
    case TOfferState::DoneByOrders: return QStringLiteral("k1 <> k5 AND k2 + k3 + k4 >= k1");
    case TOfferState::InWork: break;
    }
    // The exact complement of the two conditions above, so a row meets one of the three. A change
    // here needs the same change in OfferStateOf, or the filter and the state shown drift apart.
    return QStringLiteral("k1 <> k5 AND k2 + k3 + k4 < k1");
}

QList<TOfferRow> ReadOfferRegister(mrl::db::Database db, const TRegisterFilter &filter)
{
    const TRegisterStatement s = registerStatement(db.dialect(), filter);
    QList<TOfferRow> rows;
    mrl::db::Query q(db);
    q.exec(s.sql, s.params);
    while (q.next()) {
        TOfferRow r;
        ReadRegisterDocument(q, r, r.customer);
        // Columns 14 to 18 are k1 to k5 in the order of the progress fields; the state is computed
        // only after they are filled.
        r.progress = {q.value(14).toLongLong(), q.value(15).toLongLong(), q.value(16).toLongLong(), q.value(17).toLongLong(),
                      q.value(18).toLongLong()};
        r.state = OfferStateOf(r.progress);
        rows << r;
    }
    return rows;
}

QList<QStringList> ReadOfferState(mrl::db::Database db, qint64 request)
{
    mrl::db::Params params = tvrx::RequestChainParams();
    params.insert(QStringLiteral("bof_id"), request);
    mrl::db::Query q(db);
    // The rows are sorted by step within an article although step itself is not selected.
    q.exec(QStringLiteral("SELECT U.articul, U.pr_name, U.amount, U.suo_id, U.par_nuser, U.partner_name, U.ship_date,"
                          " U.sde_invoice_num, U.sde_invoice_date, U.swb_plan_arrival_date, U.parcel, U.swb_stepname,"
                          " U.swb_stepdate, U.sde_id, U.move_number, U.move_date FROM (")
               + tvrx::RequestChainSql({}, QStringLiteral("%1 = :bof_id")) + QStringLiteral(") U ORDER BY U.articul, U.step"),
           params);
    constexpr int Amount = 2;
    const QList<int> dates{6, 8, 9, 12, 15}; // the dates among the columns
    QList<QStringList> rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 16; ++c) {
            const QVariant v = q.value(c);
            // A null still yields an empty cell, so each row keeps its 16 cells and the positions
            // stay aligned with the headings.
            if (v.isNull())
                cells << QString();
            else if (c == Amount)
                cells << Fixed4::fromUnits(qRound64(v.toDouble() * 10000)).toString(4);
            else if (dates.contains(c))
                cells << (v.toDate().isValid() ? v.toDate() : v.toDateTime().date()).toString(QStringLiteral("dd.MM.yyyy"));
            else
                cells << v.toString().trimmed();
        }
        rows << cells;
    }
    return rows;
}

} // namespace orders
