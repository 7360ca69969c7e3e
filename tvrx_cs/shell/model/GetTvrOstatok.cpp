/*
 * Reserves goods for one workstation through stored procedures, so documents being entered on
 * several computers see each other's holdings. A call takes a connection from m_connection, adds
 * the workstation id from WorkstationId, and picks the procedure or table by kind. CheckStock
 * either reads what others hold or asks the database to check and reserve in one step, while
 * ChangeReservation sets an amount without a check. The shared state is m_active, which turns
 * checks and changes into no-ops while false, and m_ids, which caches ids. SetActive(true) has to
 * come before a reservation takes effect.
 */
#include "tvrx_cs/shell/model/GetTvrOstatok.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "client/DBPool.h"

#include <QSysInfo>

namespace tvrx {

using mrl::db::Database;
using mrl::db::Params;

namespace {

constexpr quint8 KindInvoice = 1;
constexpr quint8 KindBill = 2;

// How the sums of the reservations read a line without a date.
const QDate NoSrok(1753, 1, 1);

// Doubles as the test for a known kind: callers look only at whether the name is empty, and an
// empty one makes them skip the database.
QString tableOf(quint8 kind)
{
    return kind == KindInvoice ? QStringLiteral("SCL_NR") : kind == KindBill ? QStringLiteral("SCL_NS") : QString();
}

double amountOf(const IGetTvrOstatok::Amounts &amounts, quint8 kind)
{
    // A kind past the end of the array counts as amount 0 instead of reading outside it.
    return kind < amounts.size() ? amounts[kind] : 0.0;
}

} // namespace

TDBGetTvrOstatok::TDBGetTvrOstatok(const QString &computerName, ConnectionSource connection)
    : m_computerName(computerName.trimmed()), m_connection(std::move(connection))
{
    // The name is the key under which the database issues the id, so a blank one is refused here,
    // before any reservation could be made with it.
    if (m_computerName.isEmpty())
        throw mrl::Error(QStringLiteral("Не удалось узнать имя компьютера"));
    if (!m_connection)
        throw mrl::InternalError(QStringLiteral("Службе резервирования товара не задано соединение"));
}

int TDBGetTvrOstatok::WorkstationId(Database db)
{
    // Ids belong to one database, so the cache key joins server and database name; the line feed
    // keeps the two parts apart.
    const QString key = db.params().serverName() + u'\n' + db.params().database;
    auto it = m_ids.constFind(key);
    if (it != m_ids.constEnd())
        return it.value();
    const mrl::db::ProcResult r =
        mrl::db::callProcedure(db, QStringLiteral("A_TR_GET_USERID"), {{QStringLiteral("CompName"), m_computerName}});
    bool ok = false;
    const int id = r.output(QStringLiteral("UserID")).toInt(&ok);
    // Throwing before the insert keeps a failed answer out of the cache, so the next call asks the
    // database again.
    if (!ok)
        throw mrl::Error(QStringLiteral("База данных не выдала номер рабочего места компьютеру %1").arg(m_computerName));
    m_ids.insert(key, id);
    return id;
}

bool TDBGetTvrOstatok::SetActive(bool value)
{
    if (value != m_active) {
        // Both kinds are cleared before the flag changes: if a call throws, m_active keeps its old
        // value and the switch can be tried again. ClearReservations does not test m_active, so
        // this also works on the way from inactive to active.
        ClearReservations(KindInvoice);
        ClearReservations(KindBill);
        m_active = value;
    }
    return value;
}

Params TDBGetTvrOstatok::procedureParams(Database db, int idSclad, const QString &artic, const QString &partia,
                                         const QDate &srok, double amount)
{
    Params p{{QStringLiteral("UserID"), WorkstationId(db)},
             {QStringLiteral("ID_SCLAD"), idSclad},
             {QStringLiteral("Artic"), artic}};
    // Amount, lot and date are left out of the call when they are zero, empty or invalid, so the
    // procedure sees no such parameter instead of a null or zero value.
    if (amount != 0)
        p.insert(QStringLiteral("Amount"), amount);
    if (!partia.isEmpty())
        p.insert(QStringLiteral("Partia"), partia);
    if (srok.isValid())
        p.insert(QStringLiteral("SROK"), srok);
    return p;
}

bool TDBGetTvrOstatok::CheckStock(int idSclad, const QString &artic, const QString &partia, const QDate &srok,
                                  Amounts &amounts, double criticalValue, quint8 mode, quint8 kind,
                                  int *notAnswered)
{
    // No other workstation is asked, so none can fail to answer.
    if (notAnswered)
        *notAnswered = 0;
    if (!m_active) {
        ChangeReservation(idSclad, artic, partia, srok, amountOf(amounts, kind), kind);
        return true;
    }
    if (mode == 0) {
        // Own rows are excluded by UserId, so a line already reserved here is not counted against
        // itself. A sum over no rows is null and reads as 0. Nothing is reserved in this mode.
        Database db = m_connection();
        Params p{{QStringLiteral("user"), WorkstationId(db)},
                 {QStringLiteral("sclad"), idSclad},
                 {QStringLiteral("artic"), artic},
                 {QStringLiteral("partia"), partia.isNull() ? QStringLiteral("") : partia},
                 {QStringLiteral("nolot"), QStringLiteral("")},
                 {QStringLiteral("srok"), srok.isValid() ? srok : NoSrok},
                 {QStringLiteral("nosrok"), NoSrok}};
        const QString invoices = QStringLiteral(
            "SELECT SUM(RN_Amount) FROM SCL_NR WHERE UserID <> :user AND ID_SCLAD = :sclad AND RN_Artic = :artic");
        amounts[2] = db.scalar(QStringLiteral("SELECT SUM(SC_Amount) FROM SCL_NS WHERE UserID <> :user"
                                              " AND ID_SCLAD = :sclad AND SC_Artic = :artic"),
                               p)
                         .toDouble();
        amounts[3] = db.scalar(invoices, p).toDouble();
        amounts[1] = db.scalar(invoices + QStringLiteral(" AND COALESCE(RN_Partia, :nolot) = :partia"
                                                         " AND COALESCE(RN_Srok, :nosrok) = :srok"),
                               p)
                         .toDouble();
        return true;
    }
    if (mode != 1 || tableOf(kind).isEmpty())
        return true;

    // The wanted amount is read from amounts[kind] before the answer overwrites elements 1 and 2.
    // For kind 1 the request and the answer share amounts[1], so the caller's figure is gone
    // afterwards.
    Database db = m_connection();
    Params p = procedureParams(db, idSclad, artic, partia, srok, amountOf(amounts, kind));
    p.insert(QStringLiteral("CriticalValue"), criticalValue);
    const QString procedure = kind == KindInvoice ? QStringLiteral("A_TR_GET_NR") : QStringLiteral("A_TR_GET_NS");
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, procedure, p);
    // The row must exist and have three columns before it is read: the verdict, then the two
    // amounts held by others.
    if (r.resultSets.empty() || r.resultSet().rowCount() == 0 || r.resultSet().rows[0].size() < 3)
        throw mrl::Error(QStringLiteral("Процедура %1 не дала ответа о резерве товара %2").arg(procedure, artic));
    const QVariantList &answer = r.resultSet().rows[0];
    amounts[1] = answer.at(1).toDouble();
    amounts[2] = answer.at(2).toDouble();
    // Both amounts are already stored at this point, so a refusal also tells the caller what the
    // others hold. Only a verdict of 1 counts as reserved.
    return answer.at(0).toInt() == 1;
}

void TDBGetTvrOstatok::ChangeReservation(int idSclad, const QString &artic, const QString &partia,
                                         const QDate &srok, double amount, quint8 kind)
{
    if (!m_active || tableOf(kind).isEmpty())
        return;
    // With amount 0 procedureParams sends no Amount at all, and that is how a reservation is
    // removed.
    Database db = m_connection();
    mrl::db::callProcedure(db, kind == KindInvoice ? QStringLiteral("A_TR_CHANGE_NR") : QStringLiteral("A_TR_CHANGE_NS"),
                           procedureParams(db, idSclad, artic, partia, srok, amount));
}

void TDBGetTvrOstatok::ClearReservations(quint8 kind)
{
    if (tableOf(kind).isEmpty())
        return;
    // The tables are the procedure server's: a login only reads them.
    Database db = m_connection();
    mrl::db::callProcedure(db, kind == KindInvoice ? QStringLiteral("A_TR_CLEAR_NR") : QStringLiteral("A_TR_CLEAR_NS"),
                           {{QStringLiteral("UserID"), WorkstationId(db)}});
}

std::unique_ptr<IGetTvrOstatok> NewDBGetTvrOstatok()
{
    // The lambda runs anew for each operation, so the service holds no connection between calls.
    return std::make_unique<TDBGetTvrOstatok>(QSysInfo::machineHostName(), [] { return GetFreeDatabase(); });
}

} // namespace tvrx
