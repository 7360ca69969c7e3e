/*
 * Lists the overpayments that stand in the new period's warehouses and pays them off with incoming
 * invoices made of the payer's own goods. Loading and paying off take their warehouses from
 * OverpaymentWarehouses and work in the run's target database, or in the source when there is no
 * target; the table filler only lays out the loaded list. For each payment the current amount is
 * read again, OverpaymentInvoice picks goods up to that amount, and the hold, the staged lines,
 * the document and the change to the payment go out as one batch. Each payment has its own batch,
 * so a failure stops the run but leaves earlier payments paid off.
 */
#include "tvrx_cs/period/model/PeriodOverpayments.h"

#include "server/documents/SaveProcedures.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/period/model/PeriodDebts.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

#include <cmath>
#include <exception>

namespace tvrx {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::SqlCondition;

QList<int> OverpaymentWarehouses(const TPeriodClosing &run)
{
    // In the mode of several warehouses the sources themselves are used, and otherwise the single
    // target warehouse. Either way the list can be empty, and both callers check for that before
    // they go on.
    if (run.multiWarehouse)
        return run.sources;
    const int w = DebtCarryWarehouse(run);
    return w > 0 ? QList<int>{w} : QList<int>{};
}

namespace {

QVariantList overpaymentIds(const QList<int> &ids)
{
    QVariantList out;
    for (int id : ids)
        out << id;
    return out;
}

// The organisation items of the main window's filter over the payment and
// its partner.
SqlCondition overpaymentFilter(const TOverpaymentFilter &filter, bool &partnerJoined)
{
    SqlCondition where;
    // Tells LoadOverpayments whether to join _PARTNER. It must turn true whenever a condition
    // names a _partner column, or the query would refer to a table it does not have.
    partnerJoined = false;
    if (!filter.menu || !filter.values)
        return where;
    const IFilterMenu &menu = *filter.menu;
    const TOtborValues &v = *filter.values;
    // Pairs each menu item with the partner column it filters; a new partner item needs only a new
    // pair here.
    const std::pair<const char *, const char *> partnerItems[] = {
        {"NTipOrg", "_partner.MY_ORGANIZ"}, {"NTipPart", "_partner.CP_2"},
        {"NGORODBANK", "_partner.TOWNB_USER"}, {"NVidDeat", "_partner.CP_1"}};
    for (const auto &[item, column] : partnerItems) {
        if (!menu.IsChecked(QLatin1String(item)))
            continue;
        partnerJoined = true;
        AddMenuFilterCondition({QLatin1String(item), true}, v, where, QLatin1String(column));
    }
    if (menu.IsChecked(QStringLiteral("N38"))) {
        const QString code = v.OrgCode.trimmed();
        // An exact match wins over a prefix when both flags are set, and the looser text condition
        // is used when neither is.
        SqlCondition byCode = v.OrgExact    ? TypedTextCondition(QStringLiteral("p.ORG_PREDM"), code, true, QStringLiteral("op_org"))
                              : v.OrgPrefix ? TypedPrefixCondition(QStringLiteral("p.ORG_PREDM"), code, QStringLiteral("op_org"))
                                            : TypedTextCondition(QStringLiteral("p.ORG_PREDM"), code, false, QStringLiteral("op_org"));
        // With a name typed in and a name mode on, a payment passes by code or by name. The two
        // conditions use different parameter prefixes, op_org and op_name, because they are
        // rendered into one parameter set. A blank name leaves the code alone.
        if ((v.OrgBriefAndFull || v.OrgFullOnly) && !v.OrgName.trimmed().isEmpty())
            where.add(SqlCondition::anyOf({byCode, TypedTextCondition(QStringLiteral("p.L_NAME_POR"), v.OrgName.trimmed(),
                                                                      v.OrgExact, QStringLiteral("op_name"))}));
        else
            where.add(byCode);
    }
    return where;
}

// Expr IN the warehouses, rendered with its parameters into Params.
QString overpaymentInWarehouses(const Database &db, const QString &expr, const QList<int> &ids, Params &params)
{
    // The values are added to the caller's Params under the op_w prefix, so the caller must not
    // use that prefix for anything else in the same statement.
    return SqlCondition::in(expr, overpaymentIds(ids), QStringLiteral("op_w")).render(db.dialect(), params);
}

double round4(double v)
{
    // Sums are kept to four decimals: 12.34567 becomes 12.3457. Amounts are compared after this
    // rounding, so noise of floating point does not pass for money.
    return std::round(v * 10000.0) / 10000.0;
}

struct OverpaidArticle {
    QString code;
    int warehouse = 0;
    double quantity = 0;
    double price = 0; // UCHET_CENA, or UCHET_VALT in currency
    QString currency;
};

// What one overpayment's invoice is made of.
class OverpaymentInvoice {
public:
    // The run is held by reference and must outlive the invoice; the warehouses are copied.
    OverpaymentInvoice(Database db, const TPeriodClosing &run, const QList<int> &warehouses, bool inCurrency)
        : m_db(db), m_run(run), m_warehouses(warehouses), m_currency(inCurrency)
    {
    }

    // Lines of the supplier's goods up to Amount; false when none.
    bool build(const TOverpayment &p, double amount)
    {
        // All state of an earlier build is reset, so one object can be built again for another
        // payment or amount.
        m_rest = amount;
        m_used = 0;
        m_lines.clear();
        m_stopped = false;
        for (const OverpaidArticle &a : supplierArticles(p.payer)) {
            if (m_stopped)
                break;
            // The opening balances are what earlier invoices left of them.
            double q = a.quantity;
            // Lots are read in order of expiry, then of lot, so where dates are present the goods
            // that expire sooner are used first.
            mrl::db::Query lots(m_db, QStringLiteral("SELECT PARTIA, SROK, OSTATOK_NEWPERIOD, N5, N6, N10, ID_SCLAD FROM SCL_SROK"
                                                     " WHERE ABS(OSTATOK_NEWPERIOD) > 1e-7 AND ARTICUL = :a AND ID_SCLAD = :w"
                                                     " ORDER BY SROK, PARTIA"));
            lots.bindAll({{"a", a.code}, {"w", a.warehouse}});
            lots.exec();
            // Ends when the money is used up, the article's opening quantity is covered or the
            // lots run out. An article with a negative opening quantity takes no lots at all.
            while (!m_stopped && q > 1e-6 && lots.next()) {
                const double balance = lots.value(2).toDouble();
                // The query lets negative balances through by its ABS, and they are passed over
                // here.
                if (balance <= 1e-7)
                    continue;
                // An opening quantity of 10 against lots of 6 and 7 takes 6 from the first and 4
                // from the second. Against lots of 6 and 3 it takes both, and 1 is left for the
                // line after the loop.
                const double taken = q >= balance ? balance : q;
                q -= taken;
                // A lot the accounting prices never reached goes at its article's.
                const double lotPrice = lots.value(m_currency ? 4 : 3).toDouble();
                addLine(a, lotPrice > 0 ? lotPrice : a.price, taken, lots.value(0).toString(),
                        lots.value(1).isNull() ? QString() : lots.value(1).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                        lots.value(5).toDouble(), lots.value(6).toInt());
            }
            // What the lots did not cover goes as one line without lot or expiry, at the article's
            // price and in the article's own warehouse.
            if (!m_stopped && q > 1e-6)
                addLine(a, a.price, q, {}, {}, 0, a.warehouse);
        }
        return !m_lines.isEmpty();
    }

    const QList<srv::TStagingLine> &lines() const { return m_lines; }
    double used() const { return m_used; }

private:
    QList<OverpaidArticle> supplierArticles(const QString &payer)
    {
        // A payer without a name is no supplier: goods whose supplier is
        // blank are not its goods.
        if (payer.trimmed().isEmpty())
            return {};
        // Goods priced in currency and goods that are not are kept apart by PRIZN_VALT, so an
        // invoice holds only the kind its payment is settled in.
        Params params{{"pv", m_currency}};
        QString sql = QStringLiteral("SELECT COD_ARTIC, ID_SCLAD, NACH_KOLCH, UCHET_CENA, UCHET_VALT, COD_VALT, DOP2_ARTIC"
                                     " FROM SCL_ARTC WHERE ABS(NACH_KOLCH) > 1e-7 AND PRIZN_VALT = :pv AND ")
            + overpaymentInWarehouses(m_db, QStringLiteral("ID_SCLAD"), m_warehouses, params);
        if (m_currency) {
            // In currency the code must match as well, since sums of two currencies cannot be
            // added up against one payment.
            sql += QStringLiteral(" AND COD_VALT = :cv");
            params.insert(QStringLiteral("cv"), m_run.options.currency.trimmed().toUpper());
        }
        sql += QStringLiteral(" ORDER BY ID_SCLAD, COD_ARTIC");
        mrl::db::Query q(m_db, sql);
        q.bindAll(params);
        q.exec();
        // Compared here: the engines differ in folding Cyrillic case.
        const QString supplier = payer.left(50).trimmed();
        QList<OverpaidArticle> out;
        while (q.next()) {
            if (q.value(6).toString().trimmed().compare(supplier, Qt::CaseInsensitive) != 0)
                continue;
            // Price column 4 is UCHET_VALT and 3 is UCHET_CENA, as the comment at
            // OverpaidArticle's price says.
            out << OverpaidArticle{q.value(0).toString(), q.value(1).toInt(), q.value(2).toDouble(),
                                   q.value(m_currency ? 4 : 3).toDouble(), q.value(5).toString()};
        }
        return out;
    }

    void addLine(const OverpaidArticle &a, double price, double qty, const QString &lot, const QString &expiry,
                 double retailPrice, int warehouse)
    {
        double sum = round4(price * qty);
        // The line that would exceed the payment is cut down to what is left. With 250 to cover
        // and 150 used, 5 pieces at 30 make 150, more than the remaining 100: the sum becomes 100
        // and the quantity 3.3333. The sum is fixed first and the quantity follows from it, so the
        // invoice total lands on the payment's amount.
        if (sum > m_rest - m_used) {
            sum = round4(m_rest - m_used);
            if (price != 0)
                qty = sum / price;
            // Both loops in build watch this flag, so no further lot or article is tried.
            m_stopped = true;
        }
        srv::TStagingLine l;
        l.kind = srv::KindIncoming;
        l.article = a.code;
        // Numbers run from 0 in the order the lines are added.
        l.number = int(m_lines.size());
        l.quantity = l.requested = qty;
        // Only one set of price and sum is filled; the other keeps its initial values.
        if (m_currency) {
            l.currencyPrice = price;
            l.currencySum = sum;
            l.currency = a.currency.trimmed().toUpper();
        } else {
            l.price = price;
            l.sum = sum;
        }
        l.lot = lot;
        l.expiry = expiry;
        // Retail value belongs to a lot, so a line with neither lot nor expiry has none.
        l.retailSum = lot.isEmpty() && expiry.isEmpty() ? 0 : round4(qty * retailPrice);
        l.warehouse = warehouse;
        m_lines << l;
        // Rounded at each step, so the error of many additions does not build up and upset the
        // comparison with the amount left.
        m_used = round4(m_used + sum);
    }

    Database m_db;
    const TPeriodClosing &m_run;
    QList<int> m_warehouses;
    bool m_currency;
    // m_rest is the whole amount to cover and does not shrink while lines are added; what is still
    // open is m_rest - m_used.
    double m_rest = 0, m_used = 0;
    bool m_stopped = false;
    QList<srv::TStagingLine> m_lines;
};

QString overpaymentCurrencyText(const TPeriodClosing &run, bool inCurrency)
{
    return inCurrency ? run.options.currency.trimmed().toUpper() : QStringLiteral("руб.");
}

} // namespace

QList<TOverpayment> LoadOverpayments(const TPeriodClosing &run, const TOverpaymentFilter &filter)
{
    const QList<int> warehouses = OverpaymentWarehouses(run);
    // Raises an error where ExtinguishOverpayments, in the same situation, returns a message; a
    // caller of this one has to catch it.
    if (warehouses.isEmpty())
        throw mrl::Error(QString::fromUtf8(OverpaymentNoWarehouse));
    // The same day that CarryDebts puts on the payments it writes, which is how they are found
    // here.
    const QDate day = run.options.date.addDays(-1);
    // The run is const here, so the fallback to the source goes into a local and run.target stays
    // as it was.
    const Database target = run.target.isNull() ? run.source : run.target;
    bool joined = false;
    // Has to run before the SQL text is put together, because it sets joined. The fixed conditions
    // are added to the same object, so they hold even when the menu gives no condition.
    SqlCondition where = overpaymentFilter(filter, joined);
    where.add(SqlCondition::equals(QStringLiteral("p.TYPE_POR"), true, QStringLiteral("op_type")));
    where.add(SqlCondition::equals(QStringLiteral("p.N_PLAT_POR"), 0, QStringLiteral("op_num")));
    where.add(DayRangeCondition(QStringLiteral("p.DATE_P_POR"), day, day, QStringLiteral("op_from"), QStringLiteral("op_to")));
    where.add(SqlCondition::in(QStringLiteral("p.ID_SCLAD"), overpaymentIds(warehouses), QStringLiteral("op_w")));
    Params params;
    // The join is an inner one: with a partner item checked, payments whose ORG_PREDM has no
    // partner drop out, and without one they stay in the list.
    const QString sql =
        QStringLiteral("SELECT p.UNICUM_PLT, p.N_PLAT_POR, p.DATE_P_POR, p.L_NAME_POR, p.ORG_PREDM, p.ID_SCLAD, p.SUM_POR,"
                       " p.NOTOVAROST, p.COD_VALUT, p.SUMVAL_POR, p.NOTOVARVAL, p.CREATEDATE, p.FAMILY FROM SCL_PLAT p")
        + (joined ? QStringLiteral(" JOIN _PARTNER _partner ON p.ORG_PREDM = _partner.N_USER") : QString())
        + QStringLiteral(" WHERE ") + where.render(target.dialect(), params)
        + QStringLiteral(" ORDER BY p.ID_SCLAD, p.UNICUM_PLT");
    mrl::db::Query q(target, sql);
    q.bindAll(params);
    q.exec();
    // Filled by position from the thirteen selected columns; a column added to the SELECT must
    // keep this order and that of TOverpayment's members.
    QList<TOverpayment> out;
    while (q.next())
        out << TOverpayment{q.value(0).toInt(),     q.value(1).toInt(),    q.value(2).toDate(),   q.value(3).toString(),
                            q.value(4).toString(),  q.value(5).toInt(),    q.value(6).toDouble(), q.value(7).toDouble(),
                            q.value(8).toString(),  q.value(9).toDouble(), q.value(10).toDouble(), q.value(11).toDateTime(),
                            q.value(12).toString()};
    return out;
}

void FillOverpaymentTable(mrl::data::DataSet &table, const QList<TOverpayment> &list, bool inCurrency)
{
    using mrl::data::FieldType;
    namespace FieldTag = mrl::data::FieldTag;
    struct Column {
        const char *name;
        FieldType type;
        int size;
        const char *label;
        int tag;
        bool visible;
    };
    // The order of this list is tied to the values array below, which is written by index: a
    // column put in here needs its value at the same place there. Rouble and currency columns
    // exchange visibility by inCurrency, but all of them are filled either way.
    const Column columns[] = {
        {"N_PLAT_POR", FieldType::Integer, 0, "Номер", 0, true},
        {"TYPE_POR", FieldType::String, 1, "Д", 0, true},
        {"DATE_P_POR", FieldType::Date, 0, "Дата", 0, true},
        {"L_NAME_POR", FieldType::String, 150, "Плательщик/Получатель", 0, true},
        {"SUM_POR", FieldType::Float, 0, "Сумма", FieldTag::RoubleSum, !inCurrency},
        {"NOTOVAROST", FieldType::Float, 0, "Нетовар.Ост.", FieldTag::RoubleSum, !inCurrency},
        {"COD_VALUT", FieldType::String, 3, "Валют", 0, inCurrency},
        {"SUMVAL_POR", FieldType::Float, 0, "Сумма,вал.", FieldTag::CurrencySum, inCurrency},
        {"NOTOVARVAL", FieldType::Float, 0, "Нетовар.Ост Вал.", FieldTag::CurrencySum, inCurrency},
        {"CREATEDATE", FieldType::DateTime, 0, "Дата создания", 0, true},
        {"FAMILY", FieldType::String, 30, "Создал документ", 0, true},
        {"ORG_PREDM", FieldType::String, 8, "ORG_PREDM", FieldTag::Hidden, false},
        {"UNICUM_PLT", FieldType::Integer, 0, "UNICUM_PLT", FieldTag::Hidden, false},
    };
    // Closed and emptied first, so the same table can be filled again, for instance after a change
    // of currency mode, without doubling its fields.
    table.close();
    table.clearFields();
    for (const Column &c : columns) {
        mrl::data::Field &f = table.addField(QLatin1String(c.name), c.type, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setTag(c.tag);
        f.setVisible(c.visible);
    }
    // The payer's 150 characters would push the sums out of sight.
    table.fieldByName(QStringLiteral("L_NAME_POR")).setDisplayWidth(40);
    table.open();
    for (const TOverpayment &p : list) {
        table.append();
        // Thirteen values for thirteen columns. The payment's id and organisation go into the two
        // hidden ones, so the row can still be traced to its payment.
        const QVariant values[] = {p.number, QStringLiteral("П"), p.date, p.payer, p.sum, p.rest, p.currency,
                                   p.currencySum, p.currencyRest, p.created, p.family, p.org, p.id};
        for (int i = 0; i < int(std::size(values)); ++i)
            table.fields()[i]->setValue(values[i]);
        table.post();
    }
    // Appending leaves the cursor on the last row; the list is shown from its beginning.
    table.first();
}

TExtinguishResult ExtinguishOverpayments(TPeriodClosing &run, const QList<TOverpayment> &list, TDM_Dolg2Doc &module)
{
    TExtinguishResult result;
    const QList<int> warehouses = OverpaymentWarehouses(run);
    if (warehouses.isEmpty()) {
        result.message = QString::fromUtf8(OverpaymentNoWarehouse);
        return result;
    }
    // The currency mode without a currency code falls back to roubles, which also decides the
    // column read and the goods chosen.
    const bool inCurrency = run.options.inCurrency && !run.options.currency.trimmed().isEmpty();
    const QString money = overpaymentCurrencyText(run, inCurrency);
    const QString sumColumn = inCurrency ? QStringLiteral("SUMVAL_POR") : QStringLiteral("SUM_POR");
    if (run.target.isNull()) // no second connection: the same database
        run.target = run.source;
    Database db = run.target;
    for (const TOverpayment &p : list) {
        // Describes the work in hand for the error message; it stays empty until there is an
        // invoice to store.
        QString step;
        try {
            // The payment as it stands now; the batch holds it and stores
            // nothing when another run changed it meanwhile: read again.
            for (int attempt = 0;; ++attempt) {
                const QVariant stored = db.scalar(QStringLiteral("SELECT %1 FROM SCL_PLAT WHERE UNICUM_PLT = :u").arg(sumColumn),
                                                  {{"u", p.id}});
                // The payment is no longer there, for instance because it was already paid off:
                // not an error, the walk goes on to the next one.
                if (!stored.isValid())
                    break;
                const double r = round4(stored.toDouble());
                if (std::abs(r) <= 1e-7)
                    break;
                OverpaymentInvoice invoice(db, run, warehouses, inCurrency);
                // No goods of this payer are left in the warehouses, so the payment stays as it is
                // and no error is reported.
                if (!invoice.build(p, r))
                    break;
                const double used = invoice.used();
                // A payment of 1000 against goods worth 800 leaves 200 and is reduced; with goods
                // for 1000 or more nothing is left and it is deleted.
                const double left = round4(r - used);
                step = QStringLiteral("Ошибка при погашении переплаты\nна сумму %1 %2 от %3 приходной накладной")
                           .arg(QString::number(used, 'f', 2), money, p.org);
                // The hold, the invoice and what is left of the payment: one batch, one transaction.
                QList<mrl::db::ProcCall> calls;
                // Passes the value just as it was read, not the rounded r, since the procedure has
                // to recognise the payment's stored amount.
                mrl::db::ProcCall hold{QStringLiteral("I_HOLD_OVERPAYMENT"),
                                       {{"unicum_plt", p.id}, {"in_currency", inCurrency}, {"stored", stored}}};
                hold.stopUnlessZero = true;
                calls << hold;
                // Positions in the batch are taken from its size as it grows, so the results can
                // be told apart however many calls the staging makes.
                const int firstStaging = int(calls.size());
                calls += srv::StagingCalls(invoice.lines(), firstStaging);
                const int save = int(calls.size());
                // With several warehouses the document names none and each line carries its own.
                // The sum is that of the goods used, which can be less than the payment.
                TStagedDocument doc{srv::KindIncoming, 0,
                                    run.multiWarehouse ? QVariant() : QVariant(warehouses.first()),
                                    p.org, p.date, inCurrency ? run.options.currency : QString(), used,
                                    QString::fromUtf8(ExtinguishGround), true, true};
                // The document takes its unicum_num from the last staging call, the one just
                // before it, so nothing may be put between them.
                calls << module.StagedDocumentCall(doc, mrl::db::EarlierOutput(save - 1, QStringLiteral("unicum_num")));
                mrl::db::ProcCall rest = left <= 1e-7
                    ? mrl::db::ProcCall{QStringLiteral("I_DELETE_PLAT"), {{"unicum_plt", p.id}, {"spec_act", 0}}}
                    : mrl::db::ProcCall{QStringLiteral("I_REDUCE_OVERPAYMENT"),
                                        {{"unicum_plt", p.id}, {"in_currency", inCurrency}, {"left", left}}};
                rest.stopUnlessZero = true;
                calls << rest;
                const std::vector<mrl::db::ProcResult> results = mrl::db::callProcedures(db, calls);
                // The payment changed between the read and the hold. The amount is read and the
                // invoice built anew, three attempts in all, and then the run ends with an error.
                if (results.front().returnValue != 0) {
                    if (attempt < 2)
                        continue;
                    throw mrl::Error(QStringLiteral("Переплата %1 изменяется на другом рабочем месте").arg(p.org));
                }
                // Results are checked in the order of the batch, so the message names the first
                // step that failed and not one that failed because of it.
                for (int i = firstStaging; i < save; ++i)
                    if (results[std::size_t(i)].returnValue != 0) {
                        const QString missing = results[std::size_t(i)].output(QStringLiteral("cod_artic")).toString();
                        // The procedure returns the article; lot, expiry and quantity for the
                        // message come from the first line with that article. If no line matches,
                        // the general text in step stands.
                        for (const srv::TStagingLine &l : invoice.lines())
                            if (l.article.compare(missing, Qt::CaseInsensitive) == 0) {
                                step = QStringLiteral("Ошибка при добавлении товара артикула \"%1\" партии \"%2\" (срок годности до"
                                                      " \"%3\") в количестве %4 к накладной")
                                           .arg(l.article, l.lot, l.expiry, QString::number(l.quantity, 'f', 4));
                                break;
                            }
                        throw mrl::Error(step);
                    }
                if (const int code = results[std::size_t(save)].returnValue; code != 0)
                    throw mrl::Error(QStringLiteral("Ошибка с кодом %1 при добавлении приходной накладной от %2").arg(code).arg(p.org));
                if (results.back().returnValue != 0) {
                    step = QStringLiteral("Ошибка при удалении полностью погашеных переплат");
                    throw mrl::Error(step);
                }
                // Counted only after all results have been checked, so the totals hold just the
                // payments that were really paid off.
                if (left <= 1e-7)
                    ++result.deleted;
                result.total = round4(result.total + used);
                ++result.invoices;
                break;
            }
        } catch (const std::exception &e) {
            // The project's own errors carry their text in message(); other exceptions have only
            // what(), read as UTF-8.
            const QString detail = dynamic_cast<const mrl::Error *>(&e) ? static_cast<const mrl::Error &>(e).message()
                                                                         : QString::fromUtf8(e.what());
            // Where the error was thrown with step as its text, it is shown once and not twice.
            result.message = QString::fromUtf8(ExtinguishFailed) + QStringLiteral("\n\n")
                + (step.isEmpty() || detail == step ? detail : step + QStringLiteral("\n") + detail);
            // The first failure ends the run. The counters keep the payments settled before it,
            // whose batches are already stored.
            return result;
        }
    }
    // Reached also with an empty list or with payments that had no goods; the message then reports
    // zero invoices.
    result.ok = true;
    result.message = QStringLiteral("Погашение переплат накладными завершено успешно.\nСформировано %1 накладных \nна общую"
                                    " сумму %2 %3,\n%4 платежных поручений погашено полностью и удалено.")
                         .arg(result.invoices)
                         .arg(QString::number(result.total, 'f', 2), money)
                         .arg(result.deleted);
    return result;
}

} // namespace tvrx
