/*
 * Reads and edits the three stage grids from one table of specifications. A specification names
 * the grid, its key columns, its shown columns and its statement; the readers turn result rows
 * into display texts plus a key map, and the edit builders turn typed texts back into procedure
 * parameters. Building an edit and sending it are separate steps: the OfferStage builders only
 * return parameters, or throw on a bad text, and EditOfferStage makes the call. An update or
 * delete finds its row by the keys read with it, so a row must come from a read of the same stage.
 */
#include "orders/BusOffer/model/OfferDistribution.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

namespace orders {

using mrl::Fixed4;

namespace {

// A tab: its grid as the procedure names it, the key the statement reads
// first (in Keys' order), then one value per shown column.
struct TStageSpec {
    const char *grid, *caption;
    QList<TStageColumn> columns;
    QList<const char *> keys;
    // The names under which a new row receives its request and product, which nobody types into
    // the grid.
    const char *requestKey, *productKey;
    // An index into columns, not into the statement's result, where the keys come first.
    int amountColumn;
    const char *sql;
};

// The supplier of the order a row names (s.suo_id).
#define SUPPLIER_JOINS                                                                                                 \
    " LEFT JOIN scm_partner sp ON sp.par_id = s.suo_supplier LEFT JOIN _PARTNER pp ON pp.N_USER = sp.par_nuser"

// The entries stand in the order of TOfferStage, because the enum's value is the index; a new
// stage must be added at the same place in both. Each SELECT lists the keys, then the shown
// columns, so a column used as both, such as bpo_suo_id, is selected twice.
const TStageSpec &specOf(TOfferStage stage)
{
    // Static, so the references handed out by OfferStageColumns stay valid for as long as the
    // program runs, which EnteredStageColumn relies on.
    static const TStageSpec specs[] = {
        {"ordered",
         "Этап заказа",
         {{QStringLiteral("Количество"), "bpo_amount", TStageColumn::Amount, true},
          {QStringLiteral("Заказ поставщику"), "bpo_suo_id", TStageColumn::Number, true},
          {QStringLiteral("Кр.имя"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Кому"), nullptr, TStageColumn::Text, false}},
         {"bpo_bof_id", "bpo_suo_id", "bpo_pr_id"},
         "bpo_bof_id",
         "bpo_pr_id",
         0,
         "SELECT o.bpo_bof_id, o.bpo_suo_id, o.bpo_pr_id, o.bpo_amount, o.bpo_suo_id, sp.par_nuser, pp.NAME_USER"
         " FROM scm_bo_ordered o LEFT JOIN SCM_supplier_order s ON s.suo_id = o.bpo_suo_id" SUPPLIER_JOINS
         " WHERE o.bpo_bof_id = :b AND o.bpo_pr_id = :p ORDER BY o.bpo_suo_id"},
        {"offer_accepted",
         "Этап подтверждения",
         {{QStringLiteral("Количество"), "boa_amount", TStageColumn::Amount, true},
          {QStringLiteral("Дата дост. клиенту"), "boa_soa_deliverydate", TStageColumn::Date, true},
          {QStringLiteral("Дата дост. поставщиком"), nullptr, TStageColumn::Date, false},
          {QStringLiteral("Кр.имя"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Кому"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("№ заказа поставщику"), "boa_suo_id", TStageColumn::Number, true}},
         {"boa_pr_id", "boa_suo_id", "boa_bof_id", "boa_soa_deliverydate"},
         "boa_bof_id",
         "boa_pr_id",
         0,
         "SELECT a.boa_pr_id, a.boa_suo_id, a.boa_bof_id, a.boa_soa_deliverydate, a.boa_amount, a.boa_soa_deliverydate,"
         " c.soa_deliverydate, sp.par_nuser, pp.NAME_USER, a.boa_suo_id FROM scm_bo_accepted a"
         " JOIN scm_so_accepted c ON c.soa_suo_id = a.boa_suo_id AND c.soa_pr_id = a.boa_pr_id"
         " AND c.soa_deliverydate = a.boa_soa_deliverydate"
         " LEFT JOIN SCM_supplier_order s ON s.suo_id = a.boa_suo_id" SUPPLIER_JOINS
         " WHERE a.boa_bof_id = :b AND a.boa_pr_id = :p ORDER BY a.boa_soa_deliverydate, a.boa_suo_id"},
        // A shipment without its parcel row has not arrived either.
        {"shipped",
         "Отправленные",
         {{QStringLiteral("Посылка"), "soi_swb_id", TStageColumn::Number, true},
          {QStringLiteral("Счет"), "soi_sde_id", TStageColumn::Number, true},
          {QStringLiteral("Количество"), "soi_amount", TStageColumn::Amount, true},
          {QStringLiteral("Грузоотправитель"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Заказ"), "soi_suo_id", TStageColumn::Number, true},
          {QStringLiteral("Дата подтверждения"), "soi_soa_deliverydate", TStageColumn::Date, true}},
         {"soi_pr_id", "soi_swb_id", "soi_sde_id", "soi_bof_id", "soi_suo_id", "soi_soa_deliverydate", "soi_sdp_pr_id"},
         "soi_bof_id",
         "soi_pr_id",
         2,
         "SELECT i.soi_pr_id, i.soi_swb_id, i.soi_sde_id, i.soi_bof_id, i.soi_suo_id, i.soi_soa_deliverydate, i.soi_sdp_pr_id,"
         " i.soi_swb_id, i.soi_sde_id, i.soi_amount, w.swb_consignor, i.soi_suo_id, i.soi_soa_deliverydate"
         " FROM scm_offer_invoice i LEFT JOIN scm_waybill w ON w.swb_id = i.soi_swb_id"
         " WHERE i.soi_bof_id = :b AND i.soi_pr_id = :p AND w.swb_arrival_date IS NULL"
         " ORDER BY i.soi_swb_id, i.soi_sde_id, i.soi_suo_id, i.soi_soa_deliverydate"},
    };
    return specs[int(stage)];
}

#undef SUPPLIER_JOINS

// Takes a date in whichever type the driver returns it. NULL and unreadable text both give an
// invalid date, which is later shown as an empty cell.
QDate dayOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Only the first ten characters count, so "2024-03-05 00:00:00" gives 5 March 2024.
        return QDate::fromString(s.left(10), Qt::ISODate);
    }
    return v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

} // namespace

// Text as the procedure takes Column: ten-thousandths, an id or a date.
QVariant DistributionValueOf(const TStageColumn &column, const QString &text)
{
    const QString t = text.trimmed();
    // Tested before the kind is looked at, so an empty text is reported as an unfilled field and
    // not as a bad number.
    if (t.isEmpty())
        throw mrl::Error(QStringLiteral("Не заполнено поле «%1»").arg(column.caption));
    switch (column.kind) {
    case TStageColumn::Amount:
        if (const std::optional<Fixed4> v = Fixed4::parse(t)) {
            if (v->units() < 0)
                throw mrl::Error(QStringLiteral("«%1» меньше нуля").arg(t));
            // The procedure gets whole units: "2" is sent as 20000. Zero is accepted.
            return v->units();
        }
        // An unreadable quantity or id leaves the switch and ends in the "не число" error at the
        // bottom; dates throw their own message.
        break;
    case TStageColumn::Number: {
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        if (ok)
            return id;
        break;
    }
    case TStageColumn::Date: {
        // Day and month need two digits and the day must exist, so "31.02.2024" is refused.
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            return d;
        throw mrl::Error(QStringLiteral("«%1» не дата").arg(t));
    }
    case TStageColumn::Text: return t;
    }
    throw mrl::Error(QStringLiteral("«%1» не число").arg(t));
}

namespace {

mrl::db::Params editOf(const TStageSpec &spec, const char *action)
{
    return {{QStringLiteral("grid"), QLatin1String(spec.grid)}, {QStringLiteral("action"), QLatin1String(action)}};
}

} // namespace

QString OfferStageCaption(TOfferStage stage)
{
    return QString::fromUtf8(specOf(stage).caption);
}

const QList<TStageColumn> &OfferStageColumns(TOfferStage stage)
{
    return specOf(stage).columns;
}

int OfferStageAmountColumn(TOfferStage stage)
{
    return specOf(stage).amountColumn;
}

// The names b and p are the placeholders that every statement in the table uses.
QList<TStageRow> ReadOfferStage(mrl::db::Database db, TOfferStage stage, qint64 request, qint64 product)
{
    const TStageSpec &spec = specOf(stage);
    return ReadDistributionRows(db, QString::fromUtf8(spec.sql), {{"b", request}, {"p", product}}, spec.keys, spec.columns);
}

QList<TStageRow> ReadDistributionRows(mrl::db::Database db, const QString &sql, const mrl::db::Params &params,
                                      const QList<const char *> &keyNames, const QList<TStageColumn> &columns)
{
    QList<TStageRow> rows;
    mrl::db::Query q(db);
    q.exec(sql, params);
    // Shown columns start at this offset in the result. With the three keys of the first stage,
    // its quantity is value 3.
    const int keys = int(keyNames.size());
    while (q.next()) {
        TStageRow r;
        for (int k = 0; k < keys; ++k) {
            const QString name = QLatin1String(keyNames[k]);
            // The type of a key is decided by its name alone: one ending in "date" is kept as a
            // date, any other is read as a 64-bit integer. A key column holding text would become
            // 0 here, and edits by it would miss their row.
            r.keys.insert(name, name.endsWith(QLatin1String("date")) ? QVariant(dayOf(q.value(k))) : QVariant(q.value(k).toLongLong()));
        }
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = q.value(keys + c);
            switch (columns[c].kind) {
            // A NULL quantity reads as 0 and is shown as such, while a NULL number, text or date
            // gives an empty cell.
            case TStageColumn::Amount: r.cells << Fixed4::fromUnits(v.toLongLong()).toString(4); break;
            // The same format DistributionValueOf parses, so a shown date can be sent back
            // unchanged.
            case TStageColumn::Date: r.cells << dayOf(v).toString(QStringLiteral("dd.MM.yyyy")); break;
            case TStageColumn::Number:
            case TStageColumn::Text: r.cells << (v.isNull() ? QString() : v.toString().trimmed()); break;
            }
        }
        rows << r;
    }
    return rows;
}

std::function<bool(int column)> EnteredStageColumn(const QList<TStageColumn> &columns)
{
    // An index outside the list, such as -1 for no column, counts as not entered.
    return [&columns](int c) { return c >= 0 && c < columns.size() && columns[c].entered; };
}

// Texts are matched to columns by position, including the columns that are only shown. A list that
// is too short yields an empty text for the missing cell, which is refused like an unfilled field.
mrl::db::Params DistributionInsert(const char *grid, const QList<TStageColumn> &columns, const QStringList &texts)
{
    mrl::db::Params p{{QStringLiteral("grid"), QLatin1String(grid)}, {QStringLiteral("action"), QStringLiteral("insert")}};
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].entered)
            p.insert(QLatin1String(columns[c].field), DistributionValueOf(columns[c], texts.value(c)));
    return p;
}

mrl::db::Params OfferStageInsert(TOfferStage stage, qint64 request, qint64 product, const QStringList &texts)
{
    const TStageSpec &spec = specOf(stage);
    mrl::db::Params p = DistributionInsert(spec.grid, spec.columns, texts);
    p.insert(QLatin1String(spec.requestKey), request);
    p.insert(QLatin1String(spec.productKey), product);
    return p;
}

// Sends the row's keys plus its quantity and ignores the other texts. The quantity is still looked
// up by its shown position: one text is enough for the first two stages, but in Shipped it stands
// at index 2, after two other cells.
mrl::db::Params OfferStageUpdate(TOfferStage stage, const TStageRow &row, const QStringList &texts)
{
    const TStageSpec &spec = specOf(stage);
    mrl::db::Params p = editOf(spec, "update");
    p.insert(row.keys);
    const TStageColumn &amount = spec.columns[spec.amountColumn];
    p.insert(QLatin1String(amount.field), DistributionValueOf(amount, texts.value(spec.amountColumn)));
    return p;
}

// The keys alone identify the row, so the shown texts play no part.
mrl::db::Params OfferStageDelete(TOfferStage stage, const TStageRow &row)
{
    mrl::db::Params p = editOf(specOf(stage), "delete");
    p.insert(row.keys);
    return p;
}

// One procedure serves every grid and action; the grid and action entries in the parameters tell
// it what to do.
void EditOfferStage(mrl::db::Database db, const mrl::db::Params &edit)
{
    mrl::db::callProcedure(db, QStringLiteral("SCM_DISTRIBUTION_EDIT"), edit);
}

} // namespace orders
