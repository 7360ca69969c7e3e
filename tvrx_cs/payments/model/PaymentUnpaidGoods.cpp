/*
 * Finds the unpaid goods lines of one article for the counterparty of a payment page, ranks them
 * and spreads a wanted quantity over them. Payment lines that already point at a found row are
 * raised first; the rest goes to DistributeOverUnpaidLines in ranked order. The header sums are
 * compared with the goods total before any line changes, because that old state decides whether
 * they are rewritten at the end. A cancelled or refused entry returns true, just as success does;
 * false means the query found no row.
 */
#include "tvrx_cs/payments/model/PaymentUnpaidGoods.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/payments/model/PaymentLines.h"

#include "platform/data/Field.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cmath>

namespace tvrx {

namespace {

struct ArticleRow {
    TUnpaidRow row;
    double price = 0;
    QDate date;
};

// " AND M.ID_SCLAD IN (:w0, ...)" with its values bound later.
QString unpaidWarehouseCondition(const QList<int> &warehouses)
{
    // The names :w0, :w1 and so on must match those bound by bindUnpaidWarehouses, which walks the
    // same list.
    QStringList names;
    for (int i = 0; i < warehouses.size(); ++i)
        names << QStringLiteral(":w%1").arg(i);
    return names.isEmpty() ? QString() : QStringLiteral(" AND M.ID_SCLAD IN (%1)").arg(names.join(u','));
}

void bindUnpaidWarehouses(mrl::db::Query &q, const QList<int> &warehouses)
{
    for (int i = 0; i < warehouses.size(); ++i)
        q.bind(QStringLiteral("w%1").arg(i), warehouses[i]);
}

double goodsTotal(TPaymentPage &page, bool currency)
{
    const TPaymentTotals t = ComputePaymentTotals(page, 0, 0);
    return currency ? t.currencyGoods : t.goods;
}

// Spaces and commas are dropped as digit grouping, so "1 234.50" and "1,234.50" both give 1234.5.
// Text that is no number gives 0, so an empty header sum equals an empty goods total.
double headerSum(const QString &text)
{
    return QLocale::c().toDouble(QString(text).trimmed().remove(u' ').remove(u','));
}

} // namespace

bool SelectUnpaidGoods(mrl::db::Database db, TPaymentLineChain &chain, const TPaymentLoadSettings &settings,
                       const TUnpaidArticleRequest &r)
{
    TPaymentPage &page = chain.page();
    const QString org = page.orgCode.trimmed();
    if (r.article.trimmed().isEmpty() || org.isEmpty())
        return true;
    // Remembered for later: a typed quantity is refused for an article already in the payment,
    // while a given one raises the existing lines.
    const bool asked = r.quantity <= 0;
    double wanted = r.quantity;
    if (asked) {
        QString typed;
        if (!r.askQuantity || !r.askQuantity(typed))
            return true;
        const mrl::db::CheckedNumber n = mrl::db::OutsideQuantity(typed.trimmed());
        if (!n) {
            WarnEntry(QStringLiteral("Количество «%1» %2").arg(mrl::db::ShownValue(typed.trimmed()), n.why()));
            return true;
        }
        wanted = n.value;
    }
    // Only a typed number can be zero or negative here, since a given one had to be positive to
    // skip the question.
    if (wanted <= 0)
        return true;
    mrl::db::Query q(db, QStringLiteral("SELECT M.RECNO, M.UNICUM_NUM, M.KOLC_PREDM - COALESCE(M.KOLC_OPL, 0), M.CENA_PREDM,"
                                        " N.DATE_P_POR FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                                        " WHERE M.NAME_PREDM = :a AND N.BRIEFORG = :org AND N.TYPE_DOC = :k"
                                        " AND N.OPLATA_SCH = :no AND M.KOLC_PREDM > COALESCE(M.KOLC_OPL, 0)") +
                             unpaidWarehouseCondition(r.warehouses));
    q.bind(QStringLiteral("a"), r.article.trimmed());
    q.bind(QStringLiteral("org"), org);
    // A receipt is matched with documents of type Р, any other payment with type П.
    q.bind(QStringLiteral("k"), page.isReceipt() ? QStringLiteral("Р") : QStringLiteral("П"));
    q.bind(QStringLiteral("no"), false);
    bindUnpaidWarehouses(q, r.warehouses);
    q.exec();
    std::vector<ArticleRow> found;
    while (q.next())
        found.push_back({{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()}, q.value(3).toDouble(), q.value(4).toDate()});
    if (found.empty())
        return false;
    // Nearest price first (to the kopeck), then the oldest.
    const auto distance = [&r](const ArticleRow &a) { return std::round(std::abs(a.price - r.price) * 100) / 100; };
    // With price 95.5, rows at 95 and 96 are both 0.50 away, so the date and then RECNO decide.
    // Without the rounding, floating-point noise could break such ties. A negative price leaves
    // the distance out.
    std::stable_sort(found.begin(), found.end(), [&](const ArticleRow &a, const ArticleRow &b) {
        if (r.price >= 0 && distance(a) != distance(b))
            return distance(a) < distance(b);
        return std::tie(a.date, a.row.recNo) < std::tie(b.date, b.row.recNo);
    });

    mrl::data::DataSet &t = page.lines();
    const bool currency = !page.header.inRoubles;
    const double sumBefore = currency ? headerSum(page.header.currencySum) : headerSum(page.header.sum);
    // Must be taken before the lines are edited. A header of 500 over goods of 500 will follow the
    // new total; a header of 600 over the same goods has a remainder and is left as it is.
    const bool noRemainder = std::abs(sumBefore - goodsTotal(page, currency)) < 1e-9;
    if (asked && page.hasLines()) {
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName(QStringLiteral("NAME_PREDM")).asString().trimmed() == r.article.trimmed()) {
                WarnEntry(QStringLiteral("Этот товар уже включен в платеж"));
                return true;
            }
    }
    // Lines of these rows in the payment already take what they still lack first.
    if (!asked && page.hasLines()) {
        mrl::data::Field &quantity = t.fieldByName(QStringLiteral("KOLC_PREDM"));
        for (t.first(); !t.eof() && wanted > 1e-11; t.next()) {
            const int recNo = t.fieldByName(QStringLiteral("RecNo_MOVE")).asInteger();
            const auto it = std::find_if(found.begin(), found.end(), [recNo](const ArticleRow &a) { return a.row.recNo == recNo; });
            if (it == found.end())
                continue;
            // If a row lacks 10 in all, its payment line holds 4 and 3 are wanted, then min(10 -
            // 4, 3) = 3 is added and the line becomes 7. A line that already covers its row gives
            // zero or less and stays unchanged.
            const double more = std::min(it->row.unpaidQuantity - quantity.asFloat(), wanted);
            if (more > 1e-11) {
                // The flag is raised just for this edit and then put back to its former value, not
                // simply to false.
                const bool selecting = std::exchange(chain.goodsSelection, true);
                t.edit();
                quantity.setValue(quantity.asFloat() + more);
                t.post();
                chain.goodsSelection = selecting;
                wanted -= more;
            }
            // Erased even when nothing was added; otherwise the distribution below could use the
            // same row a second time.
            found.erase(it);
        }
    }
    // Stays at the full remaining quantity when every found row was already in the payment.
    double left = wanted;
    if (wanted > 1e-11 && !found.empty()) {
        std::vector<TUnpaidRow> rows;
        for (const ArticleRow &a : found)
            rows.push_back(a.row);
        left = DistributeOverUnpaidLines(db, chain, settings, rows, wanted, true);
    }
    if (noRemainder) {
        // A payment that was all goods follows its goods.
        const TPaymentTotals totals = ComputePaymentTotals(page, 0, 0);
        page.header.sum = QString::number(totals.goods, 'f', page.roubleDecimals);
        page.header.currencySum = QString::number(totals.currencyGoods, 'f', page.currencyDecimals);
    }
    page.markChanged();
    if (chain.refreshTotals)
        chain.refreshTotals();
    // The same 1e-11 tolerance as above keeps rounding residue from being reported as an excess.
    if (left > 1e-11)
        WarnEntry(QStringLiteral("Заданное количество превышает неоплаченное на ") +
                  FormatQty(14, 255, left).trimmed());
    return true;
}

} // namespace tvrx
