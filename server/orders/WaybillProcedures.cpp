/*
 * Saves, deletes and loads parcels with their invoices, delivered products, order lines and offer
 * lines, and prepares a supplier order's unshipped rest for a new parcel. The procedures that
 * change an existing parcel lock it and its invoices first. Quantities taken from or returned to
 * accepted offer rows go through TAcceptedRows, which a save shares across all its steps. A save
 * writes in a fixed sequence and makes its last checks on the finished state, so a failure there
 * depends on the surrounding transaction to undo the writes.
 */
#include "server/orders/WaybillProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/CrmSecurity.h"
#include "server/orders/DocumentNumbers.h"
#include "server/orders/OrderSecurity.h"
#include "server/orders/PendingRows.h"
#include "server/orders/WaybillTableCommands.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <iterator>
#include <tuple>
#include <vector>

namespace srv {

namespace {

using mrl::Fixed4;
using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::ResultTable;

// The caption is put into the messages of Required and Positive; the other kinds have fixed
// messages and leave it null.
struct FieldRule {
    const char *field;
    enum { Quantity, Date, Required, Positive } kind;
    const char *caption;
};

// Fields not listed here pass unchecked. The captions are UTF-8 text and must be decoded as such
// when put into a message.
const FieldRule kFieldRules[] = {
    {"sdp_amount", FieldRule::Positive, "Кол-во факт."},
    {"sdp_amount2", FieldRule::Quantity, nullptr},
    {"sdi_amount", FieldRule::Quantity, nullptr},
    {"soi_amount", FieldRule::Quantity, nullptr},
    {"swb_plan_arrival_date", FieldRule::Date, nullptr},
    {"swb_stepdate", FieldRule::Date, nullptr},
    {"swb_departure_platform", FieldRule::Required, "Станция отправления"},
    {"swb_department", FieldRule::Required, "Дата отправления"},
    {"sde_invoice_num", FieldRule::Required, "№ счета"},
    {"sde_invoice_date", FieldRule::Required, "Дата счета"},
};

bool blank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

qint64 unitsOf(const QVariant &v)
{
    // Quantities and sums travel as whole ten-thousandths: 25000 units stand for 2.5. The callback
    // supplies the text of the error for a value that cannot be read.
    return UnitsOfParam(v, [] { return QStringLiteral("Недопустимое значение количества"); });
}

// Turns the optional message of WaybillFieldError into an exception, so a save applies the same
// rules as any direct caller of that function.
void check(const QVariantMap &row, const char *field)
{
    const QString name = QString::fromLatin1(field);
    if (const auto message = WaybillFieldError(name, row.value(name)))
        throw mrl::Error(*message);
}

// For dates that are part of a line's key and so may not be left out; optionalDay is the
// counterpart for columns that may be NULL.
QDate dayOf(const QVariant &v)
{
    const QDate d = DateOfValue(v);
    if (!d.isValid())
        throw mrl::Error(QStringLiteral("Неверное значение даты"));
    return d;
}

QVariant optionalDay(const QVariant &v)
{
    const QDate d = OptionalDateOfValue(v, QStringLiteral("Неверное значение даты"));
    return d.isValid() ? WaybillDay(d) : QVariant();
}

QVariant nullable(const QVariant &v)
{
    return blank(v) ? QVariant() : v;
}

using Action = PendingAction;

Action actionOf(const QVariantMap &m)
{
    return PendingActionOf(m);
}

QList<QVariantMap> rowsOf(const ProcContext &c, const char *name)
{
    // A missing parameter gives an empty list, so a save may leave out the kinds of rows it does
    // not change.
    QList<QVariantMap> rows;
    for (const QVariant &v : c.param(QString::fromLatin1(name)).toList())
        rows << v.toMap();
    return rows;
}

// The parcel's row and its invoices' rows, locked; the ids of the invoices.
std::set<qint64> lockParcel(Database &db, qint64 parcel)
{
    // The parcel's row is locked before its invoices, and these in the order of their ids.
    // Sessions working on one parcel thus queue at the first row instead of each holding a part of
    // the rows the other needs.
    if (!db.scalar(QStringLiteral("SELECT swb_id FROM scm_waybill WHERE swb_id = :w") + db.dialect().forUpdate(), {{"w", parcel}})
             .isValid())
        throw mrl::Error(QStringLiteral("Посылка %1 удалена другим пользователем").arg(parcel));
    std::set<qint64> invoices;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT sde_id FROM scm_delivery WHERE sde_swb_id = :w ORDER BY sde_id") + db.dialect().forUpdate(),
           {{"w", parcel}});
    while (q.next())
        invoices.insert(q.value(0).toLongLong());
    return invoices;
}

void refuseReceived(Database &db, const QString &where, const Params &params)
{
    // SCM_TOMOVE holds the links from received stock lines, so a product found there has reached
    // the warehouse. MIN picks one article for the message when several match and gives NULL when
    // no link does. The callers' conditions must use the alias T.
    const QVariant received = db.scalar(QStringLiteral("SELECT MIN(P.pr_articul) FROM SCM_TOMOVE T"
                                                       " LEFT JOIN CRM_PRODUCT P ON P.pr_id = T.soi_sdp_pr_id WHERE ")
                                            + where,
                                        params);
    if (received.isValid() && !received.isNull())
        throw mrl::Error(QStringLiteral("Товар %1 уже оприходован на склад. Удаление невозможно").arg(received.toString().trimmed()));
}

// The offer lines selected by Where, given back to the accepted rows and removed.
void giveBackOffers(TWaybillStatements &st, const QString &where, const Params &params, TAcceptedRows *shared = nullptr)
{
    Database &db = st.db();
    struct Offer {
        TOfferLineKey key;
        qint64 amount;
    };
    // The lines are read out completely and the query is finished before the first of them is
    // deleted.
    std::vector<Offer> offers;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT soi_pr_id, soi_suo_id, soi_soa_deliverydate, soi_sde_id, soi_swb_id, soi_bof_id, soi_amount"
                          " FROM scm_offer_invoice WHERE ")
               + where + QStringLiteral(" ORDER BY soi_pr_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate"),
           params);
    // The values are picked out of the order of the SELECT because the key wants product, order,
    // invoice, parcel and date; the offer follows the line key.
    while (q.next())
        offers.push_back({{{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(3).toLongLong(), q.value(4).toLongLong(),
                            q.value(2).toDateTime().date()},
                           q.value(5).toLongLong()},
                          q.value(6).toLongLong()});
    q.finish();
    std::set<std::pair<qint64, qint64>> touched;
    for (const Offer &o : offers)
        touched.insert({o.key.line.product, o.key.offer});
    // Within a save the caller's TAcceptedRows is used, so that all steps work on one set of
    // accepted rows. A separate deletion has none and builds its own from the pairs of product and
    // offer just read; the optional keeps it alive until the loop ends.
    std::optional<TAcceptedRows> own;
    TAcceptedRows &accepted = shared ? *shared : own.emplace(db, touched);
    for (const Offer &o : offers) {
        OfferInvoiceDelete(st, o.key);
        accepted.giveBack(o.key.accepted(), o.amount);
    }
}

void removeProduct(TWaybillStatements &st, qint64 parcel, qint64 invoice, qint64 product, TAcceptedRows *shared = nullptr)
{
    Database &db = st.db();
    const Params p{{"w", parcel}, {"i", invoice}, {"p", product}};
    refuseReceived(db, QStringLiteral("T.soi_swb_id = :w AND T.soi_sde_id = :i AND T.soi_sdp_pr_id = :p"), p);
    // The condition goes by soi_sdp_pr_id, the delivered product, while the amounts return under
    // soi_pr_id, the product of the offer line. The two are separate columns, so one must not
    // replace the other. The offer lines go first, as their amounts have to be read before the
    // rows disappear.
    giveBackOffers(st, QStringLiteral("soi_swb_id = :w AND soi_sde_id = :i AND soi_sdp_pr_id = :p"), p, shared);
    db.exec(QStringLiteral("DELETE FROM scm_order_invoice WHERE sdi_swb_id = :w AND sdi_sde_id = :i AND sdi_sdp_pr_id = :p"), p);
    db.exec(QStringLiteral("DELETE FROM scm_deliveredProduct WHERE sdp_swb_id = :w AND sdp_sde_id = :i AND sdp_pr_id = :p"), p);
}

void removeInvoice(TWaybillStatements &st, qint64 parcel, qint64 invoice, TAcceptedRows *shared = nullptr)
{
    Database &db = st.db();
    const Params p{{"w", parcel}, {"i", invoice}};
    // This check covers the whole invoice: one received product in it keeps all of its rows.
    refuseReceived(db, QStringLiteral("T.soi_swb_id = :w AND T.soi_sde_id = :i"), p);
    giveBackOffers(st, QStringLiteral("soi_swb_id = :w AND soi_sde_id = :i"), p, shared);
    // The rows that refer to the invoice go before the scm_delivery row itself, which is last in
    // the list.
    for (const char *sql : {"DELETE FROM scm_order_invoice WHERE sdi_swb_id = :w AND sdi_sde_id = :i",
                            "DELETE FROM scm_deliveredProduct WHERE sdp_swb_id = :w AND sdp_sde_id = :i",
                            "DELETE FROM scm_routedelivery WHERE srd_swb_id = :w AND srd_sde_id = :i",
                            "DELETE FROM scm_delivery WHERE sde_swb_id = :w AND sde_id = :i"})
        db.exec(QString::fromLatin1(sql), p);
}

// The order lines' confirmed lines, locked in key order, and the check
// that none ships more than it holds over all parcels; a chunk of products
// of an order at a time.
class TConfirmedLines {
public:
    // Expected use is to add all keys, call lock before writing the lines and call check after the
    // last write. The database is held by reference and must outlive the object.
    explicit TConfirmedLines(Database &db) : m_db(db) {}
    void add(qint64 order, qint64 product, const QDate &date) { m_keys.insert({order, product, date}); }
    void lock()
    {
        // The query selects by order and product, so it also returns, and locks, dates that were
        // not asked for. What matters afterwards is that each wanted key is among the rows found;
        // a confirmed line that no longer exists is reported like one that is used up.
        std::set<std::tuple<qint64, qint64, QDate>> found;
        forChunks(QStringLiteral("SELECT soa_suo_id, soa_pr_id, soa_deliverydate FROM scm_so_accepted WHERE soa_suo_id = :s"
                                 " AND soa_pr_id IN (%1) ORDER BY soa_pr_id, soa_deliverydate")
                      + m_db.dialect().forUpdate(),
                  [&](mrl::db::Query &q) { found.insert({q.value(0).toLongLong(), q.value(1).toLongLong(), DateOfValue(q.value(2))}); });
        for (const auto &key : m_keys)
            if (!found.count(key))
                throw mrl::Error(QStringLiteral("Заказ %1 уже распределен по посылкам").arg(std::get<0>(key)));
    }
    void check()
    {
        // The inner sum runs over all parcels and includes what this save has already written.
        // With 100 confirmed and 60 in other parcels, 40 here passes and 41 is refused.
        forChunks(QStringLiteral("SELECT A.soa_suo_id, A.soa_pr_id, A.soa_deliverydate, A.soa_amount,"
                                 " (SELECT COALESCE(SUM(I.sdi_amount), 0) FROM scm_order_invoice I WHERE I.sdi_suo_id = A.soa_suo_id"
                                 " AND I.sdi_pr_id = A.soa_pr_id AND I.sdi_soa_deliverydate = A.soa_deliverydate)"
                                 " FROM scm_so_accepted A WHERE A.soa_suo_id = :s AND A.soa_pr_id IN (%1)"),
                  [&](mrl::db::Query &q) {
                      const std::tuple<qint64, qint64, QDate> key{q.value(0).toLongLong(), q.value(1).toLongLong(),
                                                                  DateOfValue(q.value(2))};
                      // Other dates of the same products come back as well and are passed over, so
                      // the save is not refused for a line it did not raise.
                      if (m_keys.count(key) && q.value(4).toLongLong() > q.value(3).toLongLong())
                          throw mrl::Error(QStringLiteral("Заказ %1 уже распределен по посылкам").arg(std::get<0>(key)));
                  });
    }

private:
    void forChunks(const QString &sql, const std::function<void(mrl::db::Query &)> &row)
    {
        // The set is sorted by order, product and date, so equal products of an order are
        // neighbours and comparing with the last entry is enough to drop repeats. The map keeps
        // the orders ascending too, which gives all sessions the same locking order.
        std::map<qint64, std::vector<qint64>> products; // by order
        for (const auto &[order, product, date] : m_keys)
            if (products[order].empty() || products[order].back() != product)
                products[order].push_back(product);
        // Limits the length of one IN list: 1200 products of an order make three queries, of 500,
        // 500 and 200 names.
        constexpr size_t kChunk = 500;
        for (const auto &[order, list] : products)
            for (size_t from = 0; from < list.size(); from += kChunk) {
                QStringList names;
                Params p{{"s", order}};
                for (size_t i = from; i < std::min(list.size(), from + kChunk); ++i) {
                    // The names start again at :p0 in each chunk, matching the fresh Params, which
                    // hold just this chunk's products and the order.
                    names << QStringLiteral(":p%1").arg(i - from);
                    p.insert(QStringLiteral("p%1").arg(i - from), list[i]);
                }
                mrl::db::Query q(m_db);
                q.exec(sql.arg(names.join(QStringLiteral(", "))), p);
                while (q.next())
                    row(q);
            }
    }

    Database &m_db;
    std::set<std::tuple<qint64, qint64, QDate>> m_keys;
};

// These three lists decide which columns a save can set. The column names in the SQL text come
// from here and not from the keys of the caller's maps, so unknown keys are ignored.
const char *const kHeadColumns[] = {"swb_departure_platform", "swb_arrival_platform", "swb_car_id", "swb_car_doc_id",
                                    "swb_plan_arrival_date", "swb_arrival_date", "swb_delivery_condition",
                                    "swb_transport_tariff", "swb_department", "swb_stepname", "swb_consignor",
                                    "swb_stepdate", "swb_snomer"};
const char *const kInvoiceColumns[] = {"sde_supplier", "sde_currency", "sde_invoice_num", "sde_invoice_date", "sde_dg_id",
                                       "sde_stage_id", "sde_id_sclad", "sde_complited", "sde_unic", "sde_weightb",
                                       "sde_boxes", "sde_tarif"};
const char *const kProductColumns[] = {"sdp_amount", "sdp_sum", "sdp_sum_val", "sdp_amount2", "sdp_certnum", "sdp_certdate",
                                       "sdp_certorg", "sdp_weight", "sdp_volume"};

bool isDateColumn(const QString &c)
{
    // The suffix covers the two arrival dates and the invoice date. The other three do not end in
    // it and must be named; swb_department holds the departure date in spite of its name.
    return c.endsWith(QLatin1String("_date")) || c == QLatin1String("swb_department") || c == QLatin1String("swb_stepdate")
           || c == QLatin1String("sdp_certdate");
}

bool isUnitsColumn(const QString &c)
{
    // The prefixes also take in sdp_amount2 and sdp_sum_val. A new column starting the same way
    // would be converted as a quantity too.
    return c == QLatin1String("swb_transport_tariff") || c == QLatin1String("sde_tarif") || c.startsWith(QLatin1String("sdp_amount"))
           || c.startsWith(QLatin1String("sdp_sum"));
}

// A row's column as it is stored.
QVariant stored(const QVariantMap &row, const QString &column)
{
    // The tests run from the special kinds down to plain text, and the first that fits decides. A
    // column of a new kind needs its own test before the last line, or it is stored as text.
    const QVariant v = row.value(column);
    if (isDateColumn(column))
        return optionalDay(v);
    if (isUnitsColumn(column))
        return unitsOf(v);
    if (column == QLatin1String("sde_complited"))
        return v.toBool();
    // Blank measures are stored as 0 and not as NULL.
    if (column == QLatin1String("sde_weightb") || column == QLatin1String("sdp_weight") || column == QLatin1String("sdp_volume"))
        return blank(v) ? 0.0 : v.toDouble();
    if (column == QLatin1String("sde_boxes"))
        return blank(v) ? 0 : v.toInt();
    // References must become NULL when blank, since an empty text would name no row. Plain text
    // columns below differ: there an empty string stays empty and only a null value gives NULL.
    if (column.endsWith(QLatin1String("_id")) || column.endsWith(QLatin1String("_id_sclad")) || column == QLatin1String("sde_supplier"))
        return nullable(v);
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

Params paramsOf(const QVariantMap &row, const char *const *columns, size_t count, QStringList *names)
{
    Params p;
    // Walks the fixed column list and not the row, so a column the caller left out is still
    // written, with whatever stored makes of an empty value. A changed row must therefore be sent
    // complete.
    for (size_t i = 0; i < count; ++i) {
        const QString c = QString::fromLatin1(columns[i]);
        p.insert(c, stored(row, c));
        if (names)
            *names << c;
    }
    return p;
}

QString setList(const QStringList &names)
{
    QStringList sets;
    for (const QString &n : names)
        sets << QStringLiteral("%1 = :%1").arg(n);
    return sets.join(QStringLiteral(", "));
}

// Must be given the same list as the column names of the INSERT, as the two are paired by
// position.
QString placeholders(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << u':' + n;
    return out.join(QStringLiteral(", "));
}

QVariant sessionUser(Database &db)
{
    // Finds the user by the login of the connection, not by anything the caller sends. If no row
    // has that login, the empty result goes into sde_user_id as it is.
    return db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l"),
                     {{"l", mrl::db::LoginCatalogue(db).currentUser()}});
}

// An offer or order line of the save, its invoice resolved.
struct TLine {
    Action action;
    TOfferLineKey key; // offer 0 for an order line
    qint64 amount;     // wanted
    // Both stay at these defaults for a line that has no row yet, including the lines of an
    // invoice made in the same save, which are never looked up.
    qint64 storedAmount = 0;
    bool storedRow = false;
};

ProcResult saveWaybill(ProcContext &c)
{
    Database &db = c.db();
    TWaybillStatements st(db);
    qint64 parcel = c.param(QStringLiteral("swb_id")).toLongLong();
    const QVariantMap head = c.param(QStringLiteral("head")).toMap();
    const QList<QVariantMap> invoices = rowsOf(c, "invoices"), products = rowsOf(c, "products"),
                             orderLines = rowsOf(c, "order_lines"), offerLines = rowsOf(c, "offer_lines");
    // An empty head means that the head is unchanged, which makes sense only for a parcel that
    // exists.
    if (parcel == 0 && head.isEmpty())
        throw mrl::Error(QStringLiteral("Нет данных посылки"));
    // The checks of every value first: a refused field writes nothing.
    if (!head.isEmpty())
        for (const char *f : {"swb_departure_platform", "swb_department", "swb_plan_arrival_date", "swb_stepdate"})
            check(head, f);
    // Rows marked for deletion are not checked, so an invoice or product with incomplete fields
    // can still be removed.
    for (const QVariantMap &r : invoices)
        if (actionOf(r) != Action::Delete)
            for (const char *f : {"sde_invoice_num", "sde_invoice_date"})
                check(r, f);
    for (const QVariantMap &r : products)
        if (actionOf(r) != Action::Delete)
            for (const char *f : {"sdp_amount", "sdp_amount2"})
                check(r, f);
    for (const auto *lines : {&orderLines, &offerLines})
        for (const QVariantMap &r : *lines)
            if (unitsOf(r.value(QStringLiteral("amount"))) < 0)
                throw mrl::Error(QStringLiteral("Недопустимое значение количества"));

    // Holds the invoices that belong to this parcel; it starts empty for a new one and grows with
    // each invoice inserted below.
    std::set<qint64> own;
    if (parcel != 0)
        own = lockParcel(db, parcel);
    const QDateTime now = QDateTime::currentDateTime();
    QVariant dopnomer;
    if (!head.isEmpty()) {
        QStringList names;
        Params p = paramsOf(head, kHeadColumns, std::size(kHeadColumns), &names);
        const bool typed = head.value(QStringLiteral("dopnomer_typed")).toBool();
        const QVariant given = head.value(QStringLiteral("swb_dopnomer"));
        if (parcel == 0) {
            // A number is passed on only if the user typed one; otherwise TakeDopNumber gets no
            // wish and its result is used.
            dopnomer = TakeDopNumber(db, DopNumbered::Parcel,
                                     typed && !blank(given) ? std::optional<int>(given.toInt()) : std::nullopt);
            names << QStringLiteral("swb_dopnomer") << QStringLiteral("swb_createdate") << QStringLiteral("swb_updatedate");
            p.insert(QStringLiteral("swb_dopnomer"), dopnomer);
            p.insert(QStringLiteral("swb_createdate"), now);
            p.insert(QStringLiteral("swb_updatedate"), now);
            mrl::db::Query ins(db, QStringLiteral("INSERT INTO scm_waybill (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), placeholders(names)));
            ins.returnId(QStringLiteral("swb_id"));
            ins.bindAll(p);
            ins.exec();
            parcel = ins.lastInsertId().toLongLong();
        } else {
            // For an existing parcel an untyped number leaves the column alone, while a typed
            // blank clears it to NULL.
            if (typed) {
                dopnomer = blank(given) ? QVariant() : QVariant(TakeDopNumber(db, DopNumbered::Parcel, given.toInt()));
                names << QStringLiteral("swb_dopnomer");
                p.insert(QStringLiteral("swb_dopnomer"), dopnomer);
            }
            names << QStringLiteral("swb_updatedate");
            p.insert(QStringLiteral("swb_updatedate"), now);
            p.insert(QStringLiteral("swb_id"), parcel);
            db.exec(QStringLiteral("UPDATE scm_waybill SET %1 WHERE swb_id = :swb_id").arg(setList(names)), p);
        }
    }
    // Reached when no number was taken above, so that the output still reports what the row holds.
    if (!dopnomer.isValid())
        dopnomer = db.scalar(QStringLiteral("SELECT swb_dopnomer FROM scm_waybill WHERE swb_id = :w"), {{"w", parcel}});

    // Invoices: changes and additions; each link to its id.
    std::map<qint64, qint64> idOfLink;
    ResultTable created;
    created.fields = {QStringLiteral("link"), QStringLiteral("sde_id")};
    const QVariant user = sessionUser(db);
    // The ids come from the caller, and the UPDATE of an invoice selects by sde_id alone. This
    // test is what keeps a save from changing an invoice of another parcel.
    const auto ownInvoice = [&](qint64 id) {
        if (!own.count(id))
            throw mrl::Error(QStringLiteral("Инвойс %1 посылки %2 не найден").arg(id).arg(parcel));
        return id;
    };
    for (const QVariantMap &r : invoices) {
        const Action a = actionOf(r);
        const qint64 link = r.value(QStringLiteral("link")).toLongLong();
        // Deletions wait until the lines are done. A deleted invoice also gets no entry in
        // idOfLink, so lines that belong to it must name it by sde_id.
        if (a == Action::Delete)
            continue;
        QStringList names;
        Params p = paramsOf(r, kInvoiceColumns, std::size(kInvoiceColumns), &names);
        if (a == Action::Update) {
            const qint64 id = ownInvoice(r.value(QStringLiteral("sde_id")).toLongLong());
            // The supplier is fixed when the invoice is made; later saves leave the column out.
            names.removeOne(QStringLiteral("sde_supplier"));
            p.remove(QStringLiteral("sde_supplier"));
            p.insert(QStringLiteral("sde_id"), id);
            p.insert(QStringLiteral("sde_updatedate"), now);
            db.exec(QStringLiteral("UPDATE scm_delivery SET %1, sde_updatedate = :sde_updatedate WHERE sde_id = :sde_id")
                        .arg(setList(names)),
                    p);
            idOfLink[link] = id;
            continue;
        }
        names << QStringLiteral("sde_swb_id") << QStringLiteral("sde_createdate") << QStringLiteral("sde_updatedate")
              << QStringLiteral("sde_user_id");
        p.insert(QStringLiteral("sde_swb_id"), parcel);
        p.insert(QStringLiteral("sde_createdate"), now);
        p.insert(QStringLiteral("sde_updatedate"), now);
        p.insert(QStringLiteral("sde_user_id"), user);
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO scm_delivery (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), placeholders(names)));
        ins.returnId(QStringLiteral("sde_id"));
        ins.bindAll(p);
        ins.exec();
        const qint64 id = ins.lastInsertId().toLongLong();
        idOfLink[link] = id;
        own.insert(id);
        created.rows.push_back({link, id});
    }
    const auto invoiceOf = [&](const QVariantMap &r) -> qint64 {
        // A real id takes precedence over the link. A link that no invoice of this save carries is
        // an error of the calling program, hence the InternalError.
        const qint64 id = r.value(QStringLiteral("sde_id")).toLongLong();
        if (id > 0)
            return ownInvoice(id);
        const auto it = idOfLink.find(r.value(QStringLiteral("link")).toLongLong());
        if (it == idOfLink.end())
            throw mrl::InternalError(QStringLiteral("Инвойс строки посылки не найден"));
        return it->second;
    };

    // The lines with their invoices and stored amounts.
    const auto linesOf = [&](const QList<QVariantMap> &rows, bool offers) {
        std::vector<TLine> out;
        for (const QVariantMap &r : rows) {
            TLine l{actionOf(r), {}, unitsOf(r.value(QStringLiteral("amount")))};
            l.key.line.product = r.value(QStringLiteral("pr_id")).toLongLong();
            l.key.line.order = r.value(QStringLiteral("suo_id")).toLongLong();
            l.key.line.date = dayOf(r.value(QStringLiteral("date")));
            l.key.line.parcel = parcel;
            l.key.line.invoice = invoiceOf(r);
            // Offer 0 marks an order line, whose key ends with the invoice and date.
            l.key.offer = offers ? r.value(QStringLiteral("bof_id")).toLongLong() : 0;
            out.push_back(l);
        }
        return out;
    };
    std::vector<TLine> orders = linesOf(orderLines, false), offers = linesOf(offerLines, true);
    TConfirmedLines confirmed(db);
    // Lines of an invoice this save made have nothing stored.
    std::set<qint64> madeNow;
    // Column 1 of the created table is the new sde_id.
    for (const auto &row : created.rows)
        madeNow.insert(row[1].toLongLong());
    for (TLine &l : orders) {
        if (madeNow.count(l.key.line.invoice)) {
            if (l.action != Action::Delete)
                confirmed.add(l.key.line.order, l.key.line.product, l.key.line.date);
            continue;
        }
        // No stored row gives an invalid value, which counts as an amount of 0; storedRow keeps
        // that apart from a row that really holds 0.
        const QVariant s = OrderInvoiceAmount(st, l.key.line);
        l.storedRow = s.isValid();
        l.storedAmount = s.toLongLong();
        // A line that is lowered or left as it is cannot push the total over the confirmed amount,
        // so only raised ones need the lock and the later check.
        if (l.action != Action::Delete && l.amount > l.storedAmount)
            confirmed.add(l.key.line.order, l.key.line.product, l.key.line.date);
    }
    // Comes after all order keys are collected and before anything is written to the lines, so the
    // confirmed amounts cannot change between here and the final check.
    confirmed.lock();
    // Gathers the pairs of product and offer touched by the offer lines, from which the shared
    // TAcceptedRows is built.
    std::set<std::pair<qint64, qint64>> productOffers;
    for (TLine &l : offers) {
        productOffers.insert({l.key.line.product, l.key.offer});
        if (madeNow.count(l.key.line.invoice))
            continue;
        const QVariant s = OfferInvoiceAmount(st, l.key);
        l.storedRow = s.isValid();
        l.storedAmount = s.toLongLong();
    }
    TAcceptedRows accepted(db, productOffers);

    // Offer lines, first phase: what is taken, lowered rows, deletions.
    for (const TLine &l : offers) {
        if (l.action == Action::Delete) {
            if (l.storedRow)
                OfferInvoiceDelete(st, l.key);
        } else if (l.amount > l.storedAmount) {
            // Only the increase is taken: from 30000 stored to 50000 wanted, 20000 units. The row
            // itself is written in the second phase, after the order line it belongs to has been
            // raised or inserted.
            accepted.take(l.key.accepted(), l.amount - l.storedAmount, l.key.line.order);
        } else if (l.storedRow) {
            // A lowered row is written now, while the difference is returned to the accepted row
            // in the second phase.
            OfferInvoiceUpdate(st, l.key, l.amount);
        }
    }
    // Order lines, first phase: lowered or deleted.
    for (const TLine &l : orders) {
        if (l.action == Action::Delete) {
            if (l.storedRow) {
                // Picks up the offer lines still stored under this order line, whether or not the
                // caller listed them. Those deleted in the loop above are no longer found, so
                // their amounts are not returned twice. One lowered from 5 to 3 returns 3 here and
                // the other 2 in the second phase.
                giveBackOffers(st, QStringLiteral("soi_pr_id = :p AND soi_suo_id = :s AND soi_soa_deliverydate = :d"
                                                  " AND soi_sde_id = :i AND soi_swb_id = :w"),
                               {{"p", l.key.line.product}, {"s", l.key.line.order}, {"d", WaybillDay(l.key.line.date)},
                                {"i", l.key.line.invoice}, {"w", parcel}},
                               &accepted);
                OrderInvoiceDelete(st, l.key.line);
            }
        } else if (l.storedRow && l.amount <= l.storedAmount) {
            OrderInvoiceUpdate(st, l.key.line, l.amount);
        }
    }
    // Products.
    for (const QVariantMap &r : products) {
        const Action a = actionOf(r);
        const qint64 invoice = invoiceOf(r);
        const qint64 product = r.value(QStringLiteral("pr_id")).toLongLong();
        if (a == Action::Delete) {
            // Offer and order lines of the product that are still stored go with it, and a product
            // already received stops the whole save.
            removeProduct(st, parcel, invoice, product, &accepted);
            continue;
        }
        QStringList names;
        Params p = paramsOf(r, kProductColumns, std::size(kProductColumns), &names);
        p.insert(QStringLiteral("sdp_sde_id"), invoice);
        p.insert(QStringLiteral("sdp_swb_id"), parcel);
        p.insert(QStringLiteral("sdp_pr_id"), product);
        if (a == Action::Update) {
            // An update that finds no row falls through to the INSERT below, so a product that has
            // vanished in the meantime is added again. The three key columns are bound for the
            // WHERE but join names only for the INSERT, and so are never changed.
            if (st.exec(QStringLiteral("UPDATE scm_deliveredProduct SET %1 WHERE sdp_sde_id = :sdp_sde_id AND sdp_pr_id = :sdp_pr_id"
                                       " AND sdp_swb_id = :sdp_swb_id")
                            .arg(setList(names)),
                        p)
                == 1)
                continue;
        }
        names << QStringLiteral("sdp_sde_id") << QStringLiteral("sdp_swb_id") << QStringLiteral("sdp_pr_id");
        st.exec(QStringLiteral("INSERT INTO scm_deliveredProduct (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), placeholders(names)), p);
    }
    // Order lines, second phase: raised or new.
    for (const TLine &l : orders) {
        if (l.action == Action::Delete)
            continue;
        if (!l.storedRow)
            OrderInvoiceInsert(st, l.key.line, l.amount);
        else if (l.amount > l.storedAmount)
            OrderInvoiceUpdate(st, l.key.line, l.amount);
    }
    // Offer lines, second phase: raised and new rows, what is given back.
    for (const TLine &l : offers) {
        if (l.action == Action::Delete) {
            if (l.storedRow)
                accepted.giveBack(l.key.accepted(), l.storedAmount);
        } else if (!l.storedRow) {
            OfferInvoiceInsert(st, l.key, l.amount);
        } else if (l.amount > l.storedAmount) {
            OfferInvoiceUpdate(st, l.key, l.amount);
        } else {
            accepted.giveBack(l.key.accepted(), l.storedAmount - l.amount);
        }
    }
    // Invoices, deletions.
    for (const QVariantMap &r : invoices)
        if (actionOf(r) == Action::Delete) {
            const qint64 id = r.value(QStringLiteral("sde_id")).toLongLong();
            // An invoice that is already gone, or is not of this parcel, is skipped without an
            // error. Whatever lines it still has are removed and given back by removeInvoice.
            if (own.count(id))
                removeInvoice(st, parcel, id, &accepted);
        }
    // Must follow the deletions. If 100 confirmed pieces move from a deleted invoice to a new one,
    // an earlier check would count 200 and refuse a correct save.
    confirmed.check();
    // Looks at all invoices of the parcel, including those this save did not touch. A parcel
    // without invoices passes.
    if (db.scalar(QStringLiteral("SELECT d.sde_id FROM scm_delivery d WHERE d.sde_swb_id = :w AND NOT EXISTS"
                                 " (SELECT 1 FROM scm_deliveredProduct p WHERE p.sdp_sde_id = d.sde_id AND p.sdp_swb_id = d.sde_swb_id)"),
                  {{"w", parcel}})
            .isValid())
        throw mrl::Error(QString::fromUtf8(kWaybillNoProducts));

    ProcResult result;
    result.setOutput(QStringLiteral("swb_id"), parcel);
    result.setOutput(QStringLiteral("swb_dopnomer"), dopnomer);
    result.resultSets.push_back(std::move(created));
    return result;
}

ProcResult deleteWaybill(ProcContext &c)
{
    Database &db = c.db();
    // The right is tested before anything is read or locked.
    if (!ConnectionCrmUserHolds(db, orderitem::DeleteParcel))
        throw mrl::Error(QStringLiteral("У Вас нет доступа к выбранной операции"));
    const qint64 parcel = c.param(QStringLiteral("swb_id")).toLongLong();
    const std::set<qint64> invoices = lockParcel(db, parcel);
    TWaybillStatements st(db);
    // The parcel's own row goes last, after its invoices. If a product of any invoice has been
    // received, removeInvoice throws and the parcel is not deleted.
    for (qint64 invoice : invoices)
        removeInvoice(st, parcel, invoice);
    db.exec(QStringLiteral("DELETE FROM scm_waybill WHERE swb_id = :w"), {{"w", parcel}});
    return {};
}

// Common start of the single deletions: locks the whole parcel, not just the one invoice, and
// makes sure that the invoice belongs to it. The parcel's id is handed back through the pointer
// for use in the keys.
qint64 lockedInvoice(ProcContext &c, qint64 *parcel)
{
    *parcel = c.param(QStringLiteral("swb_id")).toLongLong();
    const qint64 invoice = c.param(QStringLiteral("sde_id")).toLongLong();
    if (!lockParcel(c.db(), *parcel).count(invoice))
        throw mrl::Error(QStringLiteral("Инвойс %1 посылки %2 не найден").arg(invoice).arg(*parcel));
    return invoice;
}

ProcResult deleteInvoice(ProcContext &c)
{
    qint64 parcel = 0;
    // The lock must be taken before the received check inside removeInvoice. The parcel itself
    // stays, even if this was its last invoice.
    const qint64 invoice = lockedInvoice(c, &parcel);
    TWaybillStatements st(c.db());
    removeInvoice(st, parcel, invoice);
    return {};
}

ProcResult deleteDeliveredProduct(ProcContext &c)
{
    qint64 parcel = 0;
    const qint64 invoice = lockedInvoice(c, &parcel);
    TWaybillStatements st(c.db());
    removeProduct(st, parcel, invoice, c.param(QStringLiteral("pr_id")).toLongLong());
    return {};
}

ProcResult deleteOrderInvoice(ProcContext &c)
{
    Database &db = c.db();
    qint64 parcel = 0;
    const qint64 invoice = lockedInvoice(c, &parcel);
    // The key and the parameters below describe the same line, once for OrderInvoiceDelete and
    // once for the SQL conditions. The date has to pass through WaybillDay to compare with the
    // stored column.
    const TOrderLineKey key{c.param(QStringLiteral("pr_id")).toLongLong(), c.param(QStringLiteral("suo_id")).toLongLong(), invoice,
                            parcel, dayOf(c.param(QStringLiteral("soa_deliverydate")))};
    const Params p{{"p", key.product}, {"s", key.order}, {"d", WaybillDay(key.date)}, {"i", invoice}, {"w", parcel}};
    refuseReceived(db, QStringLiteral("T.soi_pr_id = :p AND T.soi_suo_id = :s AND T.soi_soa_deliverydate = :d"
                                      " AND T.soi_sde_id = :i AND T.soi_swb_id = :w"),
                   p);
    TWaybillStatements st(db);
    // The offer lines are returned to the accepted rows before the order line they belong to is
    // deleted. The delivered product's row is not touched.
    giveBackOffers(st, QStringLiteral("soi_pr_id = :p AND soi_suo_id = :s AND soi_soa_deliverydate = :d AND soi_sde_id = :i"
                                      " AND soi_swb_id = :w"),
                   p);
    OrderInvoiceDelete(st, key);
    return {};
}

ResultTable tableOf(Database &db, const QString &sql, const Params &params)
{
    // The rows are copied into the table here, while the query is still open.
    mrl::db::Query q(db);
    q.exec(sql, params);
    return ResultTable::fromQuery(q);
}

ProcResult loadWaybill(ProcContext &c)
{
    Database &db = c.db();
    const Params p{{"w", c.param(QStringLiteral("swb_id")).toLongLong()}};
    ProcResult r;
    // The caller tells the four result sets apart by position: head, invoices, products, then
    // order lines with their offers. The division by 10000 turns amount units into pieces, so
    // 25000 units with a weight of 3 add 7.5.
    r.resultSets.push_back(tableOf(db,
                                   QStringLiteral("SELECT W.*, COALESCE((SELECT SUM(P.sdp_amount * P.sdp_weight) / 10000.0"
                                                  " FROM scm_deliveredProduct P WHERE P.sdp_swb_id = W.swb_id), 0) AS swb_weight,"
                                                  " COALESCE((SELECT SUM(P.sdp_amount * P.sdp_volume) / 10000.0"
                                                  " FROM scm_deliveredProduct P WHERE P.sdp_swb_id = W.swb_id), 0) AS swb_volume"
                                                  " FROM scm_waybill W WHERE W.swb_id = :w"),
                                   p));
    // The head query is the test of existence; the later queries would just return no rows for a
    // missing parcel.
    if (r.resultSets.front().rowCount() == 0)
        throw mrl::Error(QStringLiteral("Посылка %1 удалена другим пользователем").arg(p.value(QStringLiteral("w")).toLongLong()));
    r.resultSets.push_back(tableOf(db, QStringLiteral("SELECT * FROM scm_delivery WHERE sde_swb_id = :w ORDER BY sde_id"), p));
    r.resultSets.push_back(tableOf(db,
                                   // The product's own properties and its article at the invoice's supplier, for show.
                                   QStringLiteral("SELECT D.*, P.pr_name AS sdp_name, P.pr_articul AS sdp_articul, P.pr_dop1,"
                                                  " P.pr_dop2, P.pr_dop3, (SELECT MIN(M.sam_artc) FROM scm_artcmap M"
                                                  " WHERE M.sam_pr_id = D.sdp_pr_id AND M.sam_prv_id = V.sde_supplier) AS sam_artc"
                                                  " FROM scm_deliveredProduct D LEFT JOIN scm_delivery V ON V.sde_id = D.sdp_sde_id"
                                                  " LEFT JOIN CRM_PRODUCT P ON P.pr_id = D.sdp_pr_id"
                                                  " WHERE D.sdp_swb_id = :w ORDER BY D.sdp_sde_id, P.pr_articul, D.sdp_pr_id"),
                                   p));
    // An order line without offers appears once, with NULL in the offer columns, and one with two
    // offers appears twice with the same sdi_amount. Adding up sdi_amount over these rows would
    // count such a line more than once.
    r.resultSets.push_back(tableOf(
        db,
        QStringLiteral("SELECT I.sdi_swb_id, I.sdi_sde_id, I.sdi_sdp_pr_id, I.sdi_pr_id, I.sdi_suo_id, I.sdi_soa_deliverydate,"
                       " I.sdi_amount, O.soi_bof_id, O.soi_pr_id, O.soi_amount FROM scm_order_invoice I"
                       " LEFT JOIN scm_offer_invoice O ON O.soi_swb_id = I.sdi_swb_id AND O.soi_sde_id = I.sdi_sde_id"
                       " AND O.soi_sdp_pr_id = I.sdi_sdp_pr_id AND O.soi_suo_id = I.sdi_suo_id"
                       " AND O.soi_soa_deliverydate = I.sdi_soa_deliverydate"
                       " WHERE I.sdi_swb_id = :w"
                       " ORDER BY I.sdi_sde_id, I.sdi_sdp_pr_id, I.sdi_suo_id, I.sdi_soa_deliverydate, O.soi_bof_id"),
        p));
    return r;
}

ProcResult loadOrderToWaybill(ProcContext &c)
{
    Database &db = c.db();
    const qint64 order = c.param(QStringLiteral("suo_id")).toLongLong();
    // Each confirmed line less what the parcels already ship of it.
    struct Left {
        qint64 product;
        QString name, articul;
        QVariant date;
        Fixed4 amount, sum, sumValut;
        QVariantList shown; // pr_dop1..3 and the supplier's article, as the parcel's own load gives them
    };
    std::vector<Left> left;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT A.soa_pr_id, P.pr_name, P.pr_articul, A.soa_deliverydate, A.soa_amount, A.soa_sum,"
                          " A.soa_sum_valut, COALESCE((SELECT SUM(I.sdi_amount) FROM scm_order_invoice I WHERE I.sdi_suo_id = A.soa_suo_id"
                          " AND I.sdi_pr_id = A.soa_pr_id AND I.sdi_soa_deliverydate = A.soa_deliverydate), 0),"
                          " P.pr_dop1, P.pr_dop2, P.pr_dop3, (SELECT MIN(M.sam_artc) FROM scm_artcmap M JOIN SCM_supplier_order O"
                          " ON O.suo_supplier = M.sam_prv_id WHERE O.suo_id = A.soa_suo_id AND M.sam_pr_id = A.soa_pr_id)"
                          " FROM scm_so_accepted A LEFT JOIN CRM_PRODUCT P ON P.pr_id = A.soa_pr_id WHERE A.soa_suo_id = :s"
                          " ORDER BY P.pr_articul, A.soa_pr_id, A.soa_deliverydate"),
           {{"s", order}});
    while (q.next()) {
        const Fixed4 amount = Fixed4::fromUnits(q.value(4).toLongLong());
        const Fixed4 rest = amount - Fixed4::fromUnits(q.value(7).toLongLong());
        // Lines that are fully shipped are left out, so amount is above 0 wherever share divides
        // by it.
        if (rest.units() <= 0)
            continue;
        // The sums of the part left, in proportion.
        const auto share = [&](const QVariant &v) {
            const Fixed4 sum = Fixed4::fromUnits(v.toLongLong());
            // With 10 confirmed and 4 shipped, a sum of 50 gives 50 * 6 / 10 = 30. An untouched
            // line returns its sum as stored, without any rounding.
            return rest == amount ? sum : sum * rest / amount;
        };
        left.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3), rest, share(q.value(5)),
                        share(q.value(6)), {q.value(8), q.value(9), q.value(10), q.value(11)}});
    }
    q.finish();
    // What the offers hold of each line, read once for the order and handed out in the lines' order.
    QHash<QPair<qint64, QDate>, QList<QVariantList>> held;
    if (!left.empty()) {
        q.exec(QStringLiteral("SELECT boa_pr_id, boa_soa_deliverydate, boa_bof_id, boa_amount FROM scm_bo_accepted"
                              " WHERE boa_suo_id = :s AND boa_amount > 0 ORDER BY boa_pr_id, boa_soa_deliverydate, boa_bof_id"),
               {{"s", order}});
        // The key uses the plain date from DateOfValue, and the lookup further down converts in
        // the same way; otherwise a time part could keep equal days from matching.
        while (q.next())
            held[{q.value(0).toLongLong(), DateOfValue(q.value(1))}].push_back({q.value(2).toLongLong(), q.value(3).toLongLong()});
        q.finish();
    }
    ProcResult r;
    // With nothing left to ship the first result set still has its columns but no row, so the
    // caller finds the same four sets either way.
    if (left.empty())
        r.resultSets.push_back(tableOf(db, QStringLiteral("SELECT suo_supplier, suo_cod_valut, suo_dg_id, suo_stage_id, suo_id_sclad"
                                                          " FROM SCM_supplier_order WHERE 1 = 0"),
                                       {}));
    else
        r.resultSets.push_back(tableOf(db, QStringLiteral("SELECT suo_supplier, suo_cod_valut, suo_dg_id, suo_stage_id, suo_id_sclad"
                                                          " FROM SCM_supplier_order WHERE suo_id = :s"),
                                       {{"s", order}}));
    ResultTable products, dates, accepted;
    products.fields = {"soa_pr_id", "pr_name", "pr_articul", "soa_amount", "soa_sum", "soa_sum_valut", "pr_dop1", "pr_dop2", "pr_dop3", "sam_artc"};
    dates.fields = {"soa_pr_id", "soa_deliverydate", "soa_amount"};
    accepted.fields = {"pr_id", "soa_deliverydate", "bof_id", "boa_amount"};
    for (size_t i = 0; i < left.size(); ++i) {
        const Left &l = left[i];
        // Depends on the ordering by article and product id, which puts the dates of one product
        // next to each other. A product with 6 left on one date and 4 on another gives one
        // products row of 10 and two dates rows.
        if (i == 0 || left[i - 1].product != l.product)
            products.rows.push_back(QVariantList{l.product, l.name, l.articul, qint64(0), qint64(0), qint64(0)} + l.shown);
        // The reference is used up before the next row is appended, since appending may move the
        // rows.
        QVariantList &row = products.rows.back();
        row[3] = row[3].toLongLong() + l.amount.units();
        row[4] = row[4].toLongLong() + l.sum.units();
        row[5] = row[5].toLongLong() + l.sumValut.units();
        dates.rows.push_back({l.product, l.date, l.amount.units()});
        for (const QVariantList &offer : held.value({l.product, DateOfValue(l.date)}))
            accepted.rows.push_back({l.product, l.date, offer[0], offer[1]});
    }
    r.resultSets.push_back(std::move(products));
    r.resultSets.push_back(std::move(dates));
    r.resultSets.push_back(std::move(accepted));
    return r;
}

} // namespace

std::optional<QString> WaybillFieldError(const QString &field, const QVariant &value)
{
    for (const FieldRule &rule : kFieldRules) {
        // Field names are compared without regard to case, and a name without a rule returns no
        // error at the end.
        if (field.compare(QLatin1String(rule.field), Qt::CaseInsensitive) != 0)
            continue;
        switch (rule.kind) {
        case FieldRule::Positive:
        case FieldRule::Quantity: {
            bool ok = true;
            // The value must be a whole number of units, so "2.5" is refused. Blank counts as 0,
            // which Quantity accepts and Positive rejects with the field's caption.
            const qint64 units = blank(value) ? 0 : value.toString().trimmed().toLongLong(&ok);
            if (!ok || units < 0)
                return QStringLiteral("Недопустимое значение количества");
            if (rule.kind == FieldRule::Positive && units == 0)
                return QStringLiteral("Поле %1 должно иметь значение").arg(QString::fromUtf8(rule.caption));
            return std::nullopt;
        }
        case FieldRule::Date:
            if (!DateOfValue(value).isValid())
                return QStringLiteral("Неверное значение даты");
            return std::nullopt;
        case FieldRule::Required:
            if (blank(value))
                return QStringLiteral("Поле %1 должно иметь значение").arg(QString::fromUtf8(rule.caption));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void RegisterWaybillProcedures(ProcedureRegistry &registry)
{
    // The names are what callers use to reach the procedures, and their spelling and case differ
    // from one to the next, so they must be kept exactly as written.
    registry.registerProcedure(QStringLiteral("scm_save_waybill"), &saveWaybill);
    registry.registerProcedure(QStringLiteral("scm_delete_waybill"), &deleteWaybill);
    registry.registerProcedure(QStringLiteral("scm_delete_invoice"), &deleteInvoice);
    registry.registerProcedure(QStringLiteral("scm_deleteDeliveredProduct"), &deleteDeliveredProduct);
    registry.registerProcedure(QStringLiteral("scm_deleteOrderInvoice"), &deleteOrderInvoice);
    registry.registerProcedure(QStringLiteral("scm_loadWayBill"), &loadWaybill);
    registry.registerProcedure(QStringLiteral("scm_LoadOrder2WayBill"), &loadOrderToWaybill);
}

} // namespace srv
