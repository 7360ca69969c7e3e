#include "server/reservation/ReservationProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>

#include <algorithm>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// Quantities closer than this are equal (the client's own tolerance).
constexpr double Eps = 1e-11;
// A reservation without a shelf-life date matches this date, as the
// client's sums of the reservations read a missing one.
const QDate NoSrok(1753, 1, 1);
constexpr int MaxComputerName = 64;

// One reservation table: outgoing invoices keep the lot and the date of a
// line, bills the goods only.
struct Table {
    QString name;
    QString artic;
    QString amount;
    bool lots;
};
const Table Invoices{QStringLiteral("SCL_NR"), QStringLiteral("RN_Artic"), QStringLiteral("RN_Amount"), true};
const Table Bills{QStringLiteral("SCL_NS"), QStringLiteral("SC_Artic"), QStringLiteral("SC_Amount"), false};

// The parameters of a GET or CHANGE call, bound under the names the
// statements below use.
struct Request {
    Params params;
    double amount = 0;
};

int requiredInt(const ProcContext &c, const QString &name)
{
    bool ok = false;
    const int value = c.param(name).toInt(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Процедуре %1 не передан параметр @%2").arg(c.name(), name));
    return value;
}

Request requestOf(const ProcContext &c, const Table &t)
{
    Request r;
    const QString artic = c.param(QStringLiteral("Artic")).toString();
    if (artic.isEmpty())
        throw mrl::Error(QStringLiteral("Процедуре %1 не передан товар (@Artic)").arg(c.name()));
    r.amount = c.param(QStringLiteral("Amount")).toDouble();
    r.params = {{QStringLiteral("user"), requiredInt(c, QStringLiteral("UserID"))},
                {QStringLiteral("sclad"), requiredInt(c, QStringLiteral("ID_SCLAD"))},
                {QStringLiteral("artic"), artic}};
    if (t.lots) {
        const QDate srok = c.param(QStringLiteral("SROK")).toDate();
        r.params.insert(QStringLiteral("partia"), c.param(QStringLiteral("Partia")).toString());
        r.params.insert(QStringLiteral("srok"), srok.isValid() ? srok : NoSrok);
        r.params.insert(QStringLiteral("nolot"), QStringLiteral(""));
        r.params.insert(QStringLiteral("nosrok"), NoSrok);
    }
    return r;
}

QString goodsOf(const Table &t)
{
    return QStringLiteral("ID_SCLAD = :sclad AND %1 = :artic").arg(t.artic);
}

// This workstation's row of the goods (lot, date): a missing lot reads as
// "" and a missing date as NoSrok.
QString ownRowOf(const Table &t)
{
    QString where = QStringLiteral("UserID = :user AND ") + goodsOf(t);
    if (t.lots)
        where += QStringLiteral(" AND COALESCE(RN_Partia, :nolot) = :partia AND COALESCE(RN_Srok, :nosrok) = :srok");
    return where;
}

// Locks the goods row of the warehouse until the end of the transaction, so
// that the checks and changes of one article's reservations run one after
// another (SQLite's write transaction already does that); the free balance
// of the goods, 0 when the warehouse has no such goods.
double lockFreeBalance(Database &db, const Params &params)
{
    const QString sql = QStringLiteral(
        "SELECT COALESCE(REZ_KOLCH, 0) FROM SCL_ARTC WHERE COD_ARTIC = :artic AND ID_SCLAD = :sclad") +
        db.dialect().forUpdate();
    const QVariant balance = db.scalar(sql, params);
    return balance.isValid() ? balance.toDouble() : 0.0;
}

struct Held {
    double all = 0;    // every workstation
    double others = 0; // all but this one
};

Held heldIn(Database &db, const Table &t, const Params &params)
{
    mrl::db::Query q(db, QStringLiteral("SELECT COALESCE(SUM(%1), 0),"
                                        " COALESCE(SUM(CASE WHEN UserID <> :user THEN %1 ELSE 0 END), 0)"
                                        " FROM %2 WHERE %3")
                             .arg(t.amount, t.name, goodsOf(t)));
    q.bindAll(params);
    q.exec();
    Held h;
    if (q.next()) {
        h.all = q.value(0).toDouble();
        h.others = q.value(1).toDouble();
    }
    return h;
}

void setOwnReservation(Database &db, const Table &t, const Request &r)
{
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.name, ownRowOf(t)), r.params);
    if (r.amount <= Eps)
        return;
    Params row = r.params;
    row.insert(QStringLiteral("amount"), r.amount);
    if (t.lots) {
        // Kept without lot and date when the line has none.
        const QString partia = r.params.value(QStringLiteral("partia")).toString();
        const QDate srok = r.params.value(QStringLiteral("srok")).toDate();
        row.insert(QStringLiteral("lot"), partia.isEmpty() ? QVariant() : QVariant(partia));
        row.insert(QStringLiteral("date"), srok == NoSrok ? QVariant() : QVariant(srok));
        db.exec(QStringLiteral("INSERT INTO SCL_NR (UserID, ID_SCLAD, RN_Artic, RN_Amount, RN_Partia, RN_Srok)"
                               " VALUES (:user, :sclad, :artic, :amount, :lot, :date)"),
                row);
    } else {
        db.exec(QStringLiteral("INSERT INTO SCL_NS (UserID, ID_SCLAD, SC_Artic, SC_Amount)"
                               " VALUES (:user, :sclad, :artic, :amount)"),
                row);
    }
}

ProcResult getReservation(ProcContext &c, const Table &t)
{
    const Request r = requestOf(c, t);
    Database &db = c.db();
    double limit = lockFreeBalance(db, r.params);
    const QVariant critical = c.param(QStringLiteral("CriticalValue"));
    if (critical.isValid() && !critical.isNull())
        limit = std::min(limit, critical.toDouble());

    const Held nr = heldIn(db, Invoices, r.params);
    const Held ns = heldIn(db, Bills, r.params);
    const double replaced =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE %3").arg(t.amount, t.name, ownRowOf(t)),
                  r.params)
            .toDouble();
    const bool fits = r.amount <= Eps || r.amount + nr.all + ns.all - replaced <= limit + Eps;
    if (fits)
        setOwnReservation(db, t, r);

    mrl::db::ResultTable answer;
    answer.fields = {QStringLiteral("STATUS"), QStringLiteral("NR_AMOUNT"), QStringLiteral("NS_AMOUNT")};
    answer.rows.push_back({fits ? 1 : 0, nr.others, ns.others});
    ProcResult result;
    result.resultSets.push_back(std::move(answer));
    return result;
}

ProcResult changeReservation(ProcContext &c, const Table &t)
{
    const Request r = requestOf(c, t);
    lockFreeBalance(c.db(), r.params);
    setOwnReservation(c.db(), t, r);
    return {};
}

ProcResult clearReservations(ProcContext &c, const Table &t)
{
    c.db().exec(QStringLiteral("DELETE FROM %1 WHERE UserID = :user").arg(t.name),
                {{QStringLiteral("user"), requiredInt(c, QStringLiteral("UserID"))}});
    return {};
}

ProcResult aTrClearNr(ProcContext &c)
{
    return clearReservations(c, Invoices);
}

ProcResult aTrClearNs(ProcContext &c)
{
    return clearReservations(c, Bills);
}

ProcResult aTrGetNr(ProcContext &c)
{
    return getReservation(c, Invoices);
}

ProcResult aTrGetNs(ProcContext &c)
{
    return getReservation(c, Bills);
}

ProcResult aTrChangeNr(ProcContext &c)
{
    return changeReservation(c, Invoices);
}

ProcResult aTrChangeNs(ProcContext &c)
{
    return changeReservation(c, Bills);
}

ProcResult aTrGetUserId(ProcContext &c)
{
    const QString name = c.param(QStringLiteral("CompName")).toString().trimmed();
    if (name.isEmpty())
        throw mrl::Error(QStringLiteral("Не задано имя компьютера"));
    if (name.size() > MaxComputerName)
        throw mrl::Error(QStringLiteral("Имя компьютера «%1» длиннее %2 знаков").arg(name).arg(MaxComputerName));
    Database &db = c.db();
    const Params key{{QStringLiteral("COMP_NAME"), name}};
    const QString select = QStringLiteral("SELECT UserID FROM SCL_NRUSER WHERE COMP_NAME = :COMP_NAME");
    QVariant id = db.scalar(select, key);
    if (!id.isValid()) {
        // A computer registering at the same moment on another connection
        // makes the insert do nothing; both then read the one row.
        db.exec(db.dialect().upsert(QStringLiteral("SCL_NRUSER"), {QStringLiteral("COMP_NAME")}, {}), key);
        id = db.scalar(select, key);
    }
    ProcResult result;
    result.setOutput(QStringLiteral("UserID"), id.toInt());
    mrl::db::ResultTable answer;
    answer.fields = {QStringLiteral("UserID")};
    answer.rows.push_back({id.toInt()});
    result.resultSets.push_back(std::move(answer));
    return result;
}

} // namespace

void RegisterReservationProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("A_TR_GET_USERID"), &aTrGetUserId);
    registry.registerProcedure(QStringLiteral("A_TR_GET_NR"), &aTrGetNr);
    registry.registerProcedure(QStringLiteral("A_TR_GET_NS"), &aTrGetNs);
    registry.registerProcedure(QStringLiteral("A_TR_CHANGE_NR"), &aTrChangeNr);
    registry.registerProcedure(QStringLiteral("A_TR_CHANGE_NS"), &aTrChangeNs);
    registry.registerProcedure(QStringLiteral("A_TR_CLEAR_NR"), &aTrClearNr);
    registry.registerProcedure(QStringLiteral("A_TR_CLEAR_NS"), &aTrClearNs);
}

} // namespace srv
