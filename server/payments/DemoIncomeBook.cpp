/*
 * Adds one cash receipt and one bank payment out through PayDemoDocuments, both without documents.
 * Their sums, counterparties and names therefore all come from the extra parameters, which replace
 * the zeros and empty texts computed from no lines.
 */
#include "server/payments/DemoIncomeBook.h"

#include "server/payments/DemoPayments.h"
#include "server/taxes/DemoVatBooks.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"

namespace srv {

void FillDemoIncomeBook(mrl::db::Database &db, int main, const QDate &today)
{
    // MIN makes the choice repeatable; with no such partner the result is an empty text, which is
    // checked below.
    const auto partner = [&db](const char *type) {
        return db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE MY_ORGANIZ = :t"),
                         {{"t", QString::fromUtf8(type)}})
            .toString();
    };
    const QString buyer = partner("К"), supplier = partner("Т");
    if (buyer.isEmpty() || supplier.isEmpty())
        throw mrl::InternalError(QStringLiteral("Нет организаций для книги доходов и расходов"));
    const auto name = [&db](const QString &code) {
        return db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).toString();
    };
    const QDate quarter = DemoVatBooksStart(today);
    // sum_por equals notovarost, so the whole 450 is a non-goods remainder; the share of 1.0 has
    // no lines to act on.
    PayDemoDocuments(db, main, true, false, quarter.addDays(20), {}, 1.0,
                     {{"sum_por", 450.0}, {"notovarost", 450.0}, {"nalog_por", 0.0}, {"stnd_uchet", false},
                      {"org_predm", buyer}, {"l_name_por", name(buyer)}, {"osnovanie", QStringLiteral("Возмещение расходов")}});
    PayDemoDocuments(db, main, false, true, quarter.addDays(25), {}, 1.0,
                     {{"sum_por", 12000.0}, {"notovarost", 12000.0}, {"nalog_por", 0.0}, {"org_predm", supplier},
                      {"l_name_por", name(supplier)}, {"osnovanie", QStringLiteral("Аренда склада")}});
}

} // namespace srv
