#pragma once
// The supplier's confirmation of an order: its lines by shipping date
// (scm_so_accepted) and their links to the customer requests
// (scm_bo_accepted). While an order waits for its confirmation, what a
// link takes leaves the request's open ordered quantity (scm_bo_ordered)
// and what it gives back returns there, so that a request line is never
// covered twice. Each procedure runs in one transaction and locks the
// order's row first, then its confirmed lines and links, then the ordered
// rows of the requests it touches (by request and order).
//
// SCM_ACCEPTED_SAVE (@suo_id, @close: end the order's waiting,
//   @lines: the pending lines, each {action "insert" | "update" |
//   "delete", pr_id, date, old_date (the stored date), amount, sum,
//   sum_valut}, @links: the pending links of stored lines, each {action,
//   pr_id, bof_id, old_bof_id (the stored request), date (the line's
//   date now), old_date (the line's stored date), amount}). Quantities
//   and sums are ten-thousandths. Quantity is given back before it is
//   taken again. Refusals:
//   - a product confirmed above its ordered quantity (all dates), a line's
//     links above the line, a link above what its request has ordered:
//     SqlError CheckViolation with native code kConfirmationCheckCode and
//     the line's key in constraint() (ConfirmationCheckKey);
//   - a line's key repeated: "Товар с такой датой заказа уже существует";
//   - a shipped line's date moved: "Заявка уже отправилась. Дату
//     корректировать нельзя" (ForeignKey).
// SCM_ACCEPT_REMOVE (@suo_id): the order's confirmation with its
//   shipments' links, the request quantities given back while it waits;
//   right 100007. Received goods refuse it (ForeignKey, "Товар доставлен.
//   Существуют приходные накладные\r\nУдаление заказа невозможно").

#include <QDate>
#include <QString>

#include <optional>

namespace srv {

class ProcedureRegistry;

void RegisterConfirmationProcedures(ProcedureRegistry &registry);

inline constexpr const char *kConfirmationCheckCode = "50000";

// "pr_id;yyyy-MM-dd" of a confirmed line, and back.
QString ConfirmationCheckKey(qint64 product, const QDate &date);
struct TConfirmedLineKey {
    qint64 product = 0;
    QDate date;
};
std::optional<TConfirmedLineKey> ParseConfirmationCheckKey(const QString &key);

} // namespace srv
