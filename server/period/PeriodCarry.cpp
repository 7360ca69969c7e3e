/*
 * Carries bonus points and debts of a closed period into one warehouse of the new period, as two
 * registered procedures. Both take the same path: carryPlaceOf checks the login's right, the
 * warehouse and the date, ClaimPeriodCarry writes the row that makes the carry a one-time one, and
 * only then are documents written. Points come from the caller's rows, debts from a settlement
 * read here, planned per organisation and stored by batches of procedure calls. Claim and
 * documents have to share one transaction, or a failed carry would leave its claim behind and
 * block the next attempt.
 */
#include "server/period/PeriodCarry.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/PointsTransfer.h"
#include "server/period/DebtCarryCalls.h"
#include "server/period/NewPeriodDocuments.h"
#include "server/period/SettlementParams.h"

#include "platform/base/CodeOrder.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

#include <cmath>

namespace srv {

namespace {

// Builds the refusal without throwing it, so that both places in ClaimPeriodCarry raise the same
// text. The last argument is the stored time of the earlier carry; an invalid value, passed when
// the insert hit the key and no time was read, leaves the bracketed time out.
PeriodCarryRefused periodCarryDone(const QDate &date, const QString &kind, const QVariant &at)
{
    const QString what = kind == QLatin1String(PeriodCarryPoints) ? QStringLiteral("Суммарные баллы")
                                                                   : QStringLiteral("Долги и переплаты");
    const QString when = at.isValid() ? QStringLiteral(" (%1)").arg(at.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                                      : QString();
    return PeriodCarryRefused(QStringLiteral("%1 на %2 уже перенесены в этот склад%3. Повторный перенос удвоил бы их.")
                                  .arg(what, date.toString(QStringLiteral("dd.MM.yyyy")), when));
}

double pointsOf(const QVariant &value)
{
    bool ok = false;
    const double n = value.isNull() ? 0.0 : value.toDouble(&ok);
    if (!value.isNull() && (!ok || !std::isfinite(n)))
        throw mrl::Error(QStringLiteral("Неверное число баллов: «%1»").arg(value.toString()));
    return n;
}

// The warehouse and the date of a carry's call, for a login with the closing right.
struct CarryPlace {
    int warehouse = 0;
    QDate date;
};

CarryPlace carryPlaceOf(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    // The right is asked before any lookup, so a login without it gets no answer about which
    // warehouses exist.
    RequirePeriodClosingRight(db);
    // Text that is no number becomes 0 here and ends in the refusal below, which shows the
    // parameter as it was sent.
    const int warehouse = c.param(QStringLiteral("warehouse")).toInt();
    if (warehouse <= 0 || !db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", warehouse}}).isValid())
        throw mrl::Error(QStringLiteral("В базе нет склада %1").arg(c.param(QStringLiteral("warehouse")).toString()));
    const QDate date = OptionalDateOfValue(c.param(QStringLiteral("date")), QStringLiteral("Неверная дата начала нового периода:"));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Не указана дата начала нового периода"));
    return {warehouse, date};
}

mrl::db::ProcResult carryPoints(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    const auto [warehouse, date] = carryPlaceOf(c);
    QList<TransferPointsGroup> all;
    for (const QVariant &row : c.param(QStringLiteral("groups")).toList()) {
        const QVariantList v = row.toList();
        // A row holds seven values: article, lot, expiry, then the four point sums at 3 to 6. One
        // bad row refuses the whole call before anything is claimed or written.
        if (v.size() != 7 || v.at(0).toString().trimmed().isEmpty())
            throw mrl::Error(QStringLiteral("Неверная строка баллов"));
        TransferPointsGroup g{v.at(0).toString(), v.at(1), QVariant(), {}};
        // An empty expiry leaves the group's null in place, so the lot goes on as one without an
        // expiry.
        if (!v.at(2).isNull() && !v.at(2).toString().isEmpty()) {
            const QDate expiry = OptionalDateOfValue(v.at(2), QStringLiteral("Неверный срок годности:"));
            g.expiry = expiry;
        }
        for (int i = 0; i < 4; ++i)
            g.points[std::size_t(i)] = pointsOf(v.at(3 + i));
        all << g;
    }
    const QList<TransferPointsGroup> groups = PointsTheWarehouseTakes(db, warehouse, all);
    mrl::db::ProcResult out;
    out.returnValue = int(groups.size());
    // Returning before the claim matters: a claim for an empty carry would refuse a later call
    // that does have points to bring.
    if (groups.isEmpty())
        return out;
    const QString family = c.param(QStringLiteral("family")).toString();
    ClaimPeriodCarry(db, warehouse, date, QLatin1String(PeriodCarryPoints), family);
    WritePointsTransferDoc(db, warehouse, date, family, groups);
    return out;
}

// The settlement a carry takes, read under the call's filter as the debt
// report reads it: every figure to ten decimals, paid by the payments' own
// dates, lines partly paid both ways.
Settlement carriedSettlement(mrl::db::ProcContext &c, const SettlementFilter &filter, const SettlementFilterParams &p,
                             const DebtCarryOptions &o, const QString &currency)
{
    SettlementRequest r;
    // The request keeps the filter by address, so the filter must live until ReadSettlement
    // returns; carryDebts holds it as a local for that long.
    r.db = c.db();
    r.filter = &filter;
    r.kind = c.param(QStringLiteral("no_warehouse_payments")).toBool() ? 17 : 18;
    r.countInitialDebts = o.initialDebt;
    r.dateFilter = p.dateFilter;
    r.from = p.from;
    r.to = p.to;
    r.currency = currency;
    r.inCurrency = !currency.isEmpty();
    r.goods = !o.onlyTotals;
    r.goodsNames = true;
    r.returns = false;
    r.paidByDate = r.combined = true;
    const QString type = c.param(QStringLiteral("org_type")).toString().trimmed();
    static const QStringList letters{QStringLiteral("П"), QStringLiteral("Д"), QStringLiteral("Т"), QStringLiteral("К"),
                                     QStringLiteral("Я")};
    if (!type.isEmpty() && !letters.contains(type))
        throw mrl::Error(QStringLiteral("Неверный тип организации: «%1»").arg(type));
    // The type goes on as its place in the list counted from 1, and 0 stands for no choice: "П"
    // gives 1, "Т" gives 3, an empty parameter 0. Reordering the letters would change the numbers.
    r.orgType = type.isEmpty() ? 0 : int(letters.indexOf(type)) + 1;
    r.decimals = o.decimals;
    r.currencyDecimals = SettlementClosingDecimals;
    ApplySettlementFilterItems(p.items, r);
    // Organisations and articles in the workstation's order of codes, so
    // the carry's payments and invoices are numbered as the report lists them.
    const bool version7 = c.param(QStringLiteral("server_version7")).toBool();
    r.codeLess = [version7](const QString &a, const QString &b) { return mrl::CompareCodes(a, b, version7) < 0; };
    r.sortCodes = [version7](QStringList &codes) { mrl::SortCodes(codes, version7); };
    return ReadSettlement(r);
}

// The whole carry of the debts: the claim, then the payments and invoices
// of the settlement this database holds, read here under the call's filter.
mrl::db::ProcResult carryDebts(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    const auto [warehouse, date] = carryPlaceOf(c);
    const SettlementFilterParams p = SettlementFilterParamsOf(db, c.param(QStringLiteral("date_from")),
                                                              c.param(QStringLiteral("date_to")),
                                                              c.param(QStringLiteral("warehouses")),
                                                              c.param(QStringLiteral("items")));
    const ParamSettlementFilter filter(p);
    DebtCarryOptions o;
    o.onlyTotals = c.param(QStringLiteral("only_totals")).toBool();
    o.debts = c.param(QStringLiteral("debts")).toBool();
    o.overpayments = c.param(QStringLiteral("overpayments")).toBool();
    o.initialDebt = c.param(QStringLiteral("initial_debt")).toBool();
    // Normalised once, as the same text serves the settlement and the target of the documents: "
    // usd" becomes "USD". An empty code means the carry is not in a currency.
    const QString currency = c.param(QStringLiteral("currency")).toString().trimmed().toUpper();
    if (currency.size() > 3)
        throw mrl::Error(QStringLiteral("Неверный код валюты: «%1»").arg(currency));
    const QString family = c.param(QStringLiteral("family")).toString();
    // Claimed before the settlement is read, so a repeated call is refused without that work and a
    // concurrent one cannot get past this point with figures of its own.
    ClaimPeriodCarry(db, warehouse, date, QLatin1String(PeriodCarryDebts), family);
    const DebtCarryWriter writer{family, c.param(QStringLiteral("own_name")).toString(),
                                 c.param(QStringLiteral("own_code")).toString()};
    const DebtCarryTarget target{warehouse, date, currency};
    int payments = 0, documents = 0;
    // Each organisation's calls are gathered and run as one batch, so a refusal can name the
    // organisation it came from. Throwing at the first failed result abandons the organisations
    // already stored too, provided the transaction is rolled back.
    for (const DebtCarryOrganisation &org : PlanDebtCarry(carriedSettlement(c, filter, p, o, currency), o)) {
        QList<mrl::db::ProcCall> calls;
        for (const DebtCarryPayment &payment : org.payments) {
            AddDebtCarryPaymentCalls(db, writer, target, org.code, payment, calls);
            // One planned payment can stand for two stored ones: a debt of 100 with no overpayment
            // adds 1, a debt and an overpayment together add 2. The invoices below are counted
            // alike, at most two per organisation. Counting ahead of the run does no harm, since a
            // failure never returns the totals.
            payments += (payment.debt > 0) + (payment.overpayment > 0);
        }
        AddDebtCarryInvoiceCalls(db, writer, target, org.code, org.overpayments, org.debts, calls);
        documents += !org.debts.isEmpty() + !org.overpayments.isEmpty();
        const std::vector<mrl::db::ProcResult> done = mrl::db::runProcedures(db, calls);
        for (std::size_t i = 0; i < done.size(); ++i) {
            if (done[i].returnValue == 0)
                continue;
            // Results come in the order of the calls, so the same index finds the call that
            // failed. A refusal of INS_TMP_MOV3 is reported as a missing article, with the code it
            // gave back; the others show only their return code.
            const QString why = calls.at(qsizetype(i)).name == QLatin1String("INS_TMP_MOV3")
                ? QString::fromUtf8(MissingArticleText) + done[i].output(QStringLiteral("cod_artic")).toString()
                : QStringLiteral("Документ не сохранен (код %1)").arg(done[i].returnValue);
            throw mrl::Error(QStringLiteral("Организация \"%1\": %2").arg(org.code, why));
        }
    }
    mrl::db::ProcResult out;
    out.outputs.insert(QStringLiteral("payments"), payments);
    out.outputs.insert(QStringLiteral("documents"), documents);
    return out;
}

} // namespace

void RegisterPeriodCarry(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_CARRY_POINTS"), &carryPoints);
    registry.registerProcedure(QStringLiteral("I_CARRY_DEBTS"), &carryDebts);
}

void ClaimPeriodCarry(mrl::db::Database db, int warehouse, const QDate &date, const QString &kind, const QString &family)
{
    // The three values are the identity of a carry, so debts and points of one warehouse and date
    // are claimed apart. Reading under a lock finds an earlier carry and its time, but a row that
    // does not exist yet cannot be relied on to be locked; that case is left to the insert.
    const mrl::db::Params key{{"w", warehouse}, {"d", date}, {"k", kind}};
    const QVariant done = db.scalar(QStringLiteral("SELECT CARRIED_AT FROM PERIOD_CARRY WHERE ID_SCLAD = :w"
                                                   " AND CARRY_DATE = :d AND KIND = :k")
                                        + db.dialect().forUpdate(),
                                    key);
    if (done.isValid())
        throw periodCarryDone(date, kind, done);
    mrl::db::Params row = key;
    row.insert(QStringLiteral("at"), QDateTime::currentDateTime());
    row.insert(QStringLiteral("f"), family.left(30));
    try {
        // A carry running at the same time waits here on the key, and fails
        // once that one has committed.
        db.exec(QStringLiteral("INSERT INTO PERIOD_CARRY (ID_SCLAD, CARRY_DATE, KIND, CARRIED_AT, FAMILY)"
                               " VALUES (:w, :d, :k, :at, :f)"),
                row);
    } catch (const mrl::db::SqlError &e) {
        // Only a key collision means that another carry got there first. Other database errors
        // pass on unchanged, so that a lost connection is not reported as a carry already made.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw periodCarryDone(date, kind, QVariant());
        throw;
    }
}

} // namespace srv
