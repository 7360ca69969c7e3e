/*
 * Fills a supplier order plan from a planning add-in or a planning file, lets its lines be edited,
 * and saves it as supplier orders or to a file. Fill hands the plan to a factory. An add-in
 * factory loads the configured library, whose Prepare sends records back through a callback into
 * AddProduct and AddOrderLine, while the file factory goes through ReadFile. Orders and lines are
 * joined by a temporary link rather than a database id. WriteChanges passes the new orders to one
 * stored procedure and keeps link and id pairs, which AfterSave then writes into the orders, so
 * the two must run in that order.
 */
#include "orders/BusOffer/model/OrderPlanning.h"

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInConfigBlob.h"
#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"
#include "AddIn/NamedParams.h"
#include "AddIn/SharedAddIns.h"
#include "client/AddInTypes.h"
#include "client/ChangeRecord.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <map>

namespace orders {

using mrl::Fixed4;

// Registers one collection item under both planning actions, with the plan file's path in UTF-8 as
// its initialisation data. The order plan and the reorder plan therefore run the same library on
// the same file.
void ConfigureDemoPlanning(mrl::db::Database db, const QString &planFile)
{
    ConfigureOrderAddIn(db,
                        tvrx::TAddInCollectionItem::Create(planFile.toUtf8(), kPlanningAddInType,
                                                           QStringLiteral("План заказов из файла"),
                                                           QStringLiteral("libplan_orders.so")),
                        {kPlanOrdersAction, kPlanReorderAction});
}

// --- the add-in's side ---------------------------------------------------------

namespace {

// The host a planning add-in reads the company database through: the
// program's own connection.
class TOrderAddInHost : public tvrx::TAddInHostInfoBase {
public:
    explicit TOrderAddInHost(mrl::db::Database db) : m_db(std::move(db)) {}

protected:
    // S_FALSE is a success code, so an add-in that tests only for failure carries on after
    // announcing something here.
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_FALSE; }
    // Gives the first column of the first row as text. No row gives a null string, and a NULL
    // value comes out empty too, so the caller cannot tell the two apart by emptiness alone.
    QString QueryValue(const QString &sql, const QVariantMap &params) override
    {
        mrl::db::Query q(m_db, sql);
        q.bindAll(params);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

private:
    mrl::db::Database m_db;
};

constexpr int kTextBuffer = 1024; // UTF-8 of 256 characters and more

// Reads a text field through a getter of the record's table. A missing getter or a failed call
// gives an empty string, so one absent field does not refuse the whole record.
template <class R, class F>
QString readText(R *record, F get)
{
    char buffer[kTextBuffer] = {};
    if (!get || MRL_FAILED(get(record, buffer, kTextBuffer)))
        return {};
    // The last byte is forced to zero because the add-in may fill the whole buffer without ending
    // it, and fromUtf8 reads up to the terminator.
    buffer[kTextBuffer - 1] = 0;
    return QString::fromUtf8(buffer);
}

// Reads a plain value through a getter. The value starts at its type's zero and the call's result
// is not looked at, so a missing getter, or one that writes nothing, yields 0.
template <class T, class R, class F>
T readValue(R *record, F get)
{
    T value{};
    if (get)
        get(record, &value);
    return value;
}

// Turns an OLE date into a day and drops the time: 45292.75 gives 2024-01-01. Zero stands for "no
// date" here, although as an OLE date it would be 1899-12-30.
QDate oleDay(double value)
{
    return value == 0 ? QDate() : tvrx::FromOleDate(value).date();
}

// Receives the add-in's records and passes them to the plan. It holds the plan by reference, so
// the plan has to outlive each reference to the callback that is still used.
class TPrepareCallback : public tvrx::TAddInObject<IMrlOrderPlanningCallback> {
public:
    explicit TPrepareCallback(TdmSupplierOrder &plan) : TAddInObject(&s_vtbl, MRL_IID_ORDER_PLANNING_CALLBACK), m_plan(plan) {}
    QString error; // the first record refused

private:
    static TPrepareCallback *self(IMrlOrderPlanningCallback *p) { return static_cast<TPrepareCallback *>(Of(p)); }
    template <class F>
    static MRL_HRESULT guarded(IMrlOrderPlanningCallback *p, F work)
    {
        // The add-in calls through a table of plain function pointers, so no C++ exception may
        // travel back through it. Errors are turned into a failure code here and their text is
        // kept for RunPlanningAddIn. Once one record is refused, later ones fail at once without
        // touching the plan, so the message kept is that of the first.
        TPrepareCallback *c = self(p);
        if (!c->error.isEmpty())
            return MRL_E_FAIL;
        try {
            work(c->m_plan);
            return MRL_S_OK;
        } catch (const mrl::Error &e) {
            c->error = e.message();
        } catch (const std::exception &e) {
            c->error = QString::fromLocal8Bit(e.what());
        }
        return MRL_E_FAIL;
    }
    // Copies the record field by field while the call lasts, so the plan keeps no pointer to the
    // add-in's record. Money and quantities arrive as whole ten-thousandths: 125000 is 12.5.
    static MRL_HRESULT addProduct(IMrlOrderPlanningCallback *p, IMrlPlannedProduct *r)
    {
        if (!r)
            return MRL_E_POINTER;
        return guarded(p, [r](TdmSupplierOrder &plan) {
            const IMrlPlannedProductVtbl *v = r->vtbl;
            TPlanProduct product;
            product.name = readText(r, v->GetName);
            product.article = readText(r, v->GetArticle);
            product.id = readValue<int32_t>(r, v->GetProductId);
            product.minPrice = Fixed4::fromUnits(readValue<int64_t>(r, v->GetMinPrice));
            product.available = Fixed4::fromUnits(readValue<int64_t>(r, v->GetAvailable));
            product.suggestion = Fixed4::fromUnits(readValue<int64_t>(r, v->GetSuggestion));
            product.groupId = readValue<int32_t>(r, v->GetGroupId);
            product.analogId = readValue<int32_t>(r, v->GetAnalogId);
            product.lastSales = Fixed4::fromUnits(readValue<int64_t>(r, v->GetLastSales));
            product.salesBefore = Fixed4::fromUnits(readValue<int64_t>(r, v->GetSalesBefore));
            product.lastPrice = Fixed4::fromUnits(readValue<int64_t>(r, v->GetLastPrice));
            product.color = readValue<int32_t>(r, v->GetColor);
            product.lastDate = oleDay(readValue<double>(r, v->GetLastDate));
            plan.AddProduct(product);
        });
    }
    // The record names its supplier and currency but no order; AddOrderLine finds or opens the
    // order it belongs to.
    static MRL_HRESULT addOrderLine(IMrlOrderPlanningCallback *p, IMrlPlannedOrderLine *r)
    {
        if (!r)
            return MRL_E_POINTER;
        return guarded(p, [r](TdmSupplierOrder &plan) {
            const IMrlPlannedOrderLineVtbl *v = r->vtbl;
            TPlanLineIn line;
            line.orderDate = oleDay(readValue<double>(r, v->GetOrderDate));
            line.supplier = readValue<int32_t>(r, v->GetSupplierId);
            line.description = readText(r, v->GetDescription);
            line.currency = readText(r, v->GetCurrency);
            line.productId = readValue<int32_t>(r, v->GetProductId);
            line.quantity = Fixed4::fromUnits(readValue<int64_t>(r, v->GetQuantity));
            line.price = Fixed4::fromUnits(readValue<int64_t>(r, v->GetPrice));
            line.currencyPrice = Fixed4::fromUnits(readValue<int64_t>(r, v->GetCurrencyPrice));
            plan.AddOrderLine(line);
        });
    }
    static const IMrlOrderPlanningCallbackVtbl s_vtbl;

    TdmSupplierOrder &m_plan;
};

// The entries are positional: the three slots common to the interfaces, then the two methods.
// Their order must match the interface's table, or an add-in would call the wrong function.
const IMrlOrderPlanningCallbackVtbl TPrepareCallback::s_vtbl{&QueryInterfaceSlot, &AddRefSlot, &ReleaseSlot,
                                                               &TPrepareCallback::addProduct, &TPrepareCallback::addOrderLine};

// Adds the planning period to the parameters the base class already resolves.
class TPlanningOrdersParams : public tvrx::TSCMNamedParams_RO {
public:
    TPlanningOrdersParams(mrl::db::Database db, QDate first, QDate last)
        : TSCMNamedParams_RO(std::move(db)), m_first(first), m_last(last)
    {
    }

protected:
    // Both dates are given as yyyy-mm-dd and their names match in any letter case. Other names go
    // to the base class, so a parameter of its own called date_first or date_end would be hidden
    // by these.
    bool LookupSource(const QString &name, QString &value) override
    {
        if (name.compare(QLatin1String("date_first"), Qt::CaseInsensitive) == 0) {
            value = m_first.toString(Qt::ISODate);
            return true;
        }
        if (name.compare(QLatin1String("date_end"), Qt::CaseInsensitive) == 0) {
            value = m_last.toString(Qt::ISODate);
            return true;
        }
        return TSCMNamedParams_RO::LookupSource(name, value);
    }

private:
    QDate m_first, m_last;
};

// Runs the add-in of the configured Action; false when none is configured.
bool runConfiguredPlanning(TdmSupplierOrder &plan, mrl::db::Database db, const QUuid &action, tvrx::TNamedParams_RO *params,
                           const QString &folder)
{
    // Takes over the parameters before anything can return or throw, so they are released even
    // when no add-in is configured.
    const tvrx::TNamedParamsROPtr held(params);
    const std::optional<tvrx::TAddInCollectionItem> item = FindConfiguredAction(db, action);
    if (!item)
        return false;
    // The host is created with one reference, which the guard gives back. The guard is declared
    // before the wrapper, so on leaving the function the add-in's references go first and the host
    // last.
    auto *host = new TOrderAddInHost(db);
    const auto released = qScopeGuard([host] { host->Release(); });
    tvrx::TaddInWrapper wrapper(item->dllName, item->initData, tvrx::TAddInFolders(folder, QStringLiteral("exp")),
                                host->Interface());
    // The wrapper keeps its own reference to the add-in, which is why it is only borrowed here.
    // The query for the planning interface gives null when the library holds some other kind of
    // add-in, and that is reported with the item's description and library name.
    const auto addIn =
        tvrx::TAddInRef<IMrlUnknown>::Borrow(wrapper.AddIn()).As<IMrlOrderPlanningAddIn>(MRL_IID_ORDER_PLANNING_ADDIN);
    if (!addIn)
        throw mrl::Error(QStringLiteral("Модуль «%1» библиотеки %2 не является модулем заполнения заказов поставщику")
                             .arg(item->description, item->dllName));
    RunPlanningAddIn(plan, addIn.get(), wrapper.AddIn(), host->Interface(), params->Interface());
    return true;
}

} // namespace

// The caller receives the object's first reference and has to release it.
IMrlAddInHostInfo *NewOrderAddInHost(mrl::db::Database db)
{
    return (new TOrderAddInHost(std::move(db)))->Interface();
}

// As with the host, the caller owns the returned reference.
IMrlNamedParams *NewPlanningParams(mrl::db::Database db, QDate first, QDate last)
{
    return (new TPlanningOrdersParams(std::move(db), first, last))->Interface();
}

// Runs the add-in's Prepare with a callback bound to this plan. The caller keeps its references to
// the add-in, the host and the parameters; only the callback is created and released here.
void RunPlanningAddIn(TdmSupplierOrder &plan, IMrlOrderPlanningAddIn *addIn, IMrlUnknown *errors, IMrlAddInHostInfo *host,
                      IMrlNamedParams *params)
{
    auto *callback = new TPrepareCallback(plan);
    const auto released = qScopeGuard([callback] { callback->Release(); });
    MRL_HRESULT result = MRL_S_OK;
    {
        // Whatever the add-in did, no transaction of its outlives the call.
        mrl::db::Database db = plan.Connection();
        // The inner block ends the guard's life before the results are checked, so the rollback is
        // done by the time an error is thrown.
        const auto guard = qScopeGuard([&db] { db.rollbackForeignTransaction(); });
        result = addIn->vtbl->Prepare(addIn, 0, host, callback->Interface(), params);
    }
    // Checked before the returned code: an add-in may ignore a refused record and still report
    // success, and the refusal's text tells the user more than a general failure would.
    if (!callback->error.isEmpty())
        throw mrl::Error(callback->error);
    tvrx::CheckAddInCall(result, errors);
}

// With no add-in configured for the action nothing is added and no error is raised, so the plan
// simply stays as it was.
void TScriptingDataFactory::Prepare(TdmSupplierOrder &plan)
{
    runConfiguredPlanning(plan, plan.Connection(), kPlanOrdersAction,
                          new TPlanningOrdersParams(plan.Connection(), m_first, m_last), m_folder);
}

// A reorder has no period, so it passes the base parameters, which do not know date_first and
// date_end by way of this class.
void TScriptingReorderDataFactory::Prepare(TdmSupplierOrder &plan)
{
    runConfiguredPlanning(plan, plan.Connection(), kPlanReorderAction, new tvrx::TSCMNamedParams_RO(plan.Connection()), m_folder);
}

// ReadFile replaces the plan's rows as a whole instead of going through AddProduct and
// AddOrderLine.
void TFileDatafactory::Prepare(TdmSupplierOrder &plan)
{
    plan.ReadFile(m_path);
}

// --- the plan ------------------------------------------------------------------

TdmSupplierOrder::TdmSupplierOrder(mrl::db::Database db) : TDefferedDataModule(db), m_db(db)
{
    // One procedure writes the whole plan in its own transaction.
    SaveInOneProcedure = true;
}

// Empties the rows and the changed flag. The supplier names already looked up are kept.
void TdmSupplierOrder::clear()
{
    m_products.clear();
    m_orders.clear();
    m_lines.clear();
    SetModified(false);
}

// A factory that fails halfway must not leave a partial plan behind, so the rows are dropped
// before the error goes on to the caller. Only a successful run closes the plan to further
// records.
void TdmSupplierOrder::Fill(TPlannigOrdersDataFactory &factory)
{
    try {
        factory.Prepare(*this);
    } catch (...) {
        clear();
        throw;
    }
    // From now on the plan's rows are only edited.
    m_filled = true;
}

// Throws unless the product is in the catalogue. The text in "where" opens the message, so the
// same check serves add-in records and file rows.
void TdmSupplierOrder::checkProduct(qint64 id, const QString &where) const
{
    mrl::db::Database db = Connection();
    if (!db.scalar(QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_id = :id"), {{"id", id}}).isValid())
        throw mrl::Error(QStringLiteral("%1: нет товара с кодом %2").arg(where).arg(id));
}

// Relies on SupplierName giving a null string for an unknown supplier and an empty, non-null one
// for a known supplier without a name. Testing isEmpty here would refuse the latter.
void TdmSupplierOrder::checkSupplier(qint64 id, const QString &where) const
{
    if (SupplierName(id).isNull())
        throw mrl::Error(QStringLiteral("%1: нет поставщика с кодом %2").arg(where).arg(id));
}

// The product is checked before it is appended, so a refused record leaves the list unchanged.
void TdmSupplierOrder::AddProduct(const TPlanProduct &product)
{
    if (m_filled)
        throw mrl::Abort();
    checkProduct(product.id, QStringLiteral("Товар плана «%1»").arg(product.name));
    m_products.append(product);
}

// Puts a line into the order of its supplier and currency, opening that order if needed. Lines for
// supplier 7 in "USD", " usd" and "RUB" give two orders: the first two lines share one, the third
// gets its own.
void TdmSupplierOrder::AddOrderLine(const TPlanLineIn &in)
{
    if (m_filled)
        throw mrl::Abort();
    const QString where = QStringLiteral("Строка заказа плана");
    checkProduct(in.productId, where);
    checkSupplier(in.supplier, where);
    const QString currency = in.currency.trimmed();
    // One order per supplier and currency: a line in dollars never joins
    // the supplier's rouble order.
    auto order = std::find_if(m_orders.begin(), m_orders.end(), [&](const TPlanOrder &o) {
        return o.supplier == in.supplier && o.currency.compare(currency, Qt::CaseInsensitive) == 0;
    });
    if (order == m_orders.end()) {
        // The first line decides the order's date and description; those of later lines joining it
        // are not used. Without a valid date the order gets today's.
        TPlanOrder o;
        o.link = NewTempId();
        o.date = in.orderDate.isValid() ? in.orderDate : QDate::currentDate();
        o.supplier = in.supplier;
        o.currency = currency;
        o.description = in.description;
        m_orders.append(o);
        // The iterator is taken anew because appending may move the list's storage.
        order = m_orders.end() - 1;
    }
    TPlanLine line;
    line.orderLink = order->link;
    line.productId = in.productId;
    // The delivery date follows the order's date, not the date this line came with.
    line.deliveryDate = order->date;
    line.amount = in.quantity;
    line.price = in.price;
    // The desired price starts at the proposed one. SetLineValues later changes only the desired
    // price, so the proposal stays available for comparison.
    line.desiredPrice = in.price;
    line.currencyPrice = in.currencyPrice;
    m_lines.append(line);
    SetModified(true);
}

// Takes and returns positions in the product list, not product ids. An analog group of 0 means
// none; without that test all products lacking a group would count as analogs of each other. Rows
// with the product's own id are left out.
QList<int> TdmSupplierOrder::AnalogsOf(int product) const
{
    QList<int> found;
    const TPlanProduct &p = m_products.at(product);
    if (p.analogId == 0)
        return found;
    for (int i = 0; i < m_products.size(); ++i)
        if (m_products[i].analogId == p.analogId && m_products[i].id != p.id)
            found << i;
    return found;
}

// Returns positions in the line list, as SetLineValues expects them. One product may have lines in
// several orders.
QList<int> TdmSupplierOrder::LinesOf(qint64 productId) const
{
    QList<int> found;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].productId == productId)
            found << i;
    return found;
}

// The pointer leads into the order list, so it must not be kept across a change of that list. Null
// means no order carries the line's link.
const TPlanOrder *TdmSupplierOrder::OrderOf(const TPlanLine &line) const
{
    for (const TPlanOrder &o : m_orders)
        if (o.link == line.orderLink)
            return &o;
    return nullptr;
}

// Looks the name up once per supplier and remembers the answer, including "unknown", so repeated
// checks of many lines do not query the database again.
QString TdmSupplierOrder::SupplierName(qint64 supplier) const
{
    if (const auto it = m_supplierNames.constFind(supplier); it != m_supplierNames.constEnd())
        return *it;
    mrl::db::Database db = Connection();
    const QVariant name = db.scalar(
        QStringLiteral("SELECT p.NAME_USER FROM scm_partner s JOIN _PARTNER p ON p.N_USER = s.par_nuser WHERE s.par_id = :s"),
        {{"s", supplier}});
    // Null for a party the company does not know.
    QString text;
    // A supplier found with a NULL name gets an empty but non-null string, which keeps it distinct
    // from one that was not found.
    if (name.isValid())
        text = name.toString().isNull() ? QStringLiteral("") : name.toString();
    m_supplierNames.insert(supplier, text);
    return text;
}

// Takes a position in the line list. Writing the same values again leaves the changed flag alone,
// so merely leaving a cell does not make the plan look edited.
void TdmSupplierOrder::SetLineValues(int line, Fixed4 amount, Fixed4 desiredPrice)
{
    TPlanLine &l = m_lines[line];
    if (l.amount == amount && l.desiredPrice == desiredPrice)
        return;
    l.amount = amount;
    l.desiredPrice = desiredPrice;
    // An edit in the chessboard is a change of the plan like any other.
    SetModified(true);
}

// Collects the orders still marked new, merges their lines by product and sends them all in one
// procedure call. The orders' own fields are not touched here; AfterSave does that.
void TdmSupplierOrder::WriteChanges()
{
    QVariantList orders;
    // Cleared before the early return below, so a save with nothing to write leaves no pairs of an
    // earlier save for AfterSave.
    m_savedIds.clear();
    QList<qint32> written;
    for (const TPlanOrder &o : m_orders) {
        if (o.status != TPlanRowStatus::New)
            continue;
        // Lines of one product merge: the order holds one line a product.
        struct Sum {
            Fixed4 amount, sum, sumValut;
            QDate delivery;
        };
        // The map is sorted by product id, so the separate list keeps the order in which the
        // products first appear in the plan.
        std::map<qint64, Sum> byProduct;
        QList<qint64> order;
        for (const TPlanLine &l : m_lines) {
            // Lines with a zero or negative amount are skipped, which is how a product is left out
            // of the order.
            if (l.orderLink != o.link || l.amount <= Fixed4())
                continue;
            // The merged line takes the delivery date of the product's first line; later lines add
            // only their amounts and sums.
            auto [it, added] = byProduct.try_emplace(l.productId, Sum{{}, {}, {}, l.deliveryDate});
            if (added)
                order << l.productId;
            it->second.amount += l.amount;
            // Sums are passed rather than a price, because merged lines may differ in price: 2 at
            // 10 and 3 at 12 give amount 5 and sum 56, sent as 50000 and 560000 ten-thousandths.
            // The sum uses the edited desired price.
            it->second.sum += l.amount * l.desiredPrice;
            it->second.sumValut += l.amount * l.currencyPrice;
        }
        if (order.isEmpty())
            continue; // an order with no quantity is not written
        QVariantList lines;
        for (qint64 product : order) {
            const Sum &s = byProduct.at(product);
            lines << QVariantMap{{"pr_id", product},
                                 {"amount", s.amount.units()},
                                 {"sum", s.sum.units()},
                                 {"sum_valut", s.sumValut.units()},
                                 {"deliverydate", s.delivery},
                                 {"links", QVariantList()}};
        }
        orders << QVariantMap{{"person", o.supplier},
                              {"date", o.date},
                              {"cod_valut", o.currency},
                              {"description", o.description},
                              {"lines", lines}};
        // Filled in step with the list of orders, so both have the same positions.
        written << o.link;
    }
    if (orders.isEmpty())
        return;
    mrl::db::Database db = Connection();
    const QStringList ids = mrl::db::callProcedure(db, QStringLiteral("SCM_AGGREGATE_SAVE"), {{"orders", orders}})
                                .output(QStringLiteral("ids"))
                                .toString()
                                .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Ids are matched to links by position, so the procedure has to return them in the order the
    // orders were passed.
    for (int i = 0; i < written.size() && i < ids.size(); ++i)
        m_savedIds << QStringLiteral("%1=%2").arg(written[i]).arg(ids[i]);
}

// Splits each "link=id" pair, so "12=345" gives the order with link 12 the id 345. Marking rows as
// saved keeps the next WriteChanges from sending them again.
void TdmSupplierOrder::AfterSave()
{
    for (const QString &pair : std::as_const(m_savedIds)) {
        const qint32 link = pair.section(QLatin1Char('='), 0, 0).toInt();
        for (TPlanOrder &o : m_orders)
            if (o.link == link)
                o.id = pair.section(QLatin1Char('='), 1).toLongLong();
    }
    for (TPlanOrder &o : m_orders)
        o.status = TPlanRowStatus::Saved;
    for (TPlanLine &l : m_lines)
        l.status = TPlanRowStatus::Saved;
    TDefferedDataModule::AfterSave();
}

// --- the planning file ---------------------------------------------------------

namespace {

// Written into SQLite's own header field for this purpose; ReadFile uses it to tell a planning
// file from other SQLite databases, where it is 0 unless set.
constexpr int kPlanApplicationId = 0x4D504C4E; // "MPLN"
const char *const kPlanTables[] = {"products", "orders", "order_products"};

// These words are stored in the file, and ReadFile accepts no others, so a new state has to be
// added in both places.
QString statusText(TPlanRowStatus s)
{
    return s == TPlanRowStatus::New ? QStringLiteral("new") : QStringLiteral("saved");
}

// A connection of the Qt driver alone to the file: a planning file is no
// company database, and one not ours is only read.
class TPlanFile {
public:
    // The random connection name lets several files be open at once, since Qt keeps connections in
    // one register by name. The read-only option also stops SQLite from creating a file that is
    // not there.
    TPlanFile(const QString &path, bool write) : m_name(QUuid::createUuid().toString())
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        if (!write)
            m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!m_db.open())
            throw mrl::Error(QStringLiteral("Не удалось открыть файл плана заказов %1: %2").arg(path, m_db.lastError().text()));
    }
    ~TPlanFile()
    {
        m_db.close();
        // The handle is dropped before the connection is removed, because Qt complains of a
        // connection still in use otherwise. For the same reason queries on the file should end
        // before this object does.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Prepares, binds by position and executes, turning driver errors into exceptions. The query
    // comes back standing before its first row, so the caller must call next first.
    QSqlQuery run(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            throw mrl::Error(q.lastError().text());
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw mrl::Error(q.lastError().text());
        return q;
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

// Builds the whole file under a temporary name beside the target, and puts it in place only once
// it is complete. An error while writing leaves an existing plan file as it was.
void TdmSupplierOrder::WriteFile(const QString &path) const
{
    const QString part = path + QStringLiteral(".part");
    // A part file left by an interrupted run would already hold the tables, and CREATE TABLE would
    // fail on it.
    QFile::remove(part);
    try {
        TPlanFile file(part, true);
        file.run(QStringLiteral("PRAGMA application_id = %1").arg(kPlanApplicationId));
        file.db().transaction();
        file.run(QStringLiteral(
            "CREATE TABLE products (prGroupID INTEGER, pr_id INTEGER NOT NULL, pr_analogID INTEGER, pr_articul TEXT,"
            " pr_name TEXT, pr_minPrice INTEGER, pr_available INTEGER, pr_suggestion INTEGER, prLastSales INTEGER,"
            " prLastSales2 INTEGER, prLastPrice INTEGER, prColor INTEGER, pr_LastDate TEXT, row_status TEXT NOT NULL)"));
        file.run(QStringLiteral(
            "CREATE TABLE orders (suo_id_link INTEGER NOT NULL, suo_id INTEGER, suo_date TEXT, suo_supplier INTEGER NOT NULL,"
            " suo_description TEXT, suo_accepted INTEGER, suo_cod_valut TEXT, row_status TEXT NOT NULL)"));
        file.run(QStringLiteral(
            "CREATE TABLE order_products (sop_suo_id_link INTEGER NOT NULL, sop_pr_id INTEGER NOT NULL, sop_deliverydate TEXT,"
            " sop_amount INTEGER, sop_price INTEGER, sop_desiredPrice INTEGER, sop_currencyPrice INTEGER,"
            " row_status TEXT NOT NULL)"));
        // Money and quantities as their ten-thousandths, dates as yyyy-mm-dd.
        for (const TPlanProduct &p : m_products)
            file.run(QStringLiteral("INSERT INTO products VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {p.groupId, p.id, p.analogId, p.article, p.name, p.minPrice.units(), p.available.units(),
                      p.suggestion.units(), p.lastSales.units(), p.salesBefore.units(), p.lastPrice.units(), p.color,
                      p.lastDate.isValid() ? QVariant(p.lastDate.toString(Qt::ISODate)) : QVariant(), QStringLiteral("new")});
        // An order without a database id is stored with NULL, which ReadFile turns back into 0.
        for (const TPlanOrder &o : m_orders)
            file.run(QStringLiteral("INSERT INTO orders VALUES (?,?,?,?,?,?,?,?)"),
                     {o.link, o.id ? QVariant(o.id) : QVariant(), o.date.toString(Qt::ISODate), o.supplier, o.description,
                      int(o.accepted), o.currency, statusText(o.status)});
        for (const TPlanLine &l : m_lines)
            file.run(QStringLiteral("INSERT INTO order_products VALUES (?,?,?,?,?,?,?,?)"),
                     {l.orderLink, l.productId, l.deliveryDate.toString(Qt::ISODate), l.amount.units(), l.price.units(),
                      l.desiredPrice.units(), l.currencyPrice.units(), statusText(l.status)});
        if (!file.db().commit())
            throw mrl::Error(file.db().lastError().text());
    } catch (const mrl::Error &e) {
        // The file object lives inside the try block, so its connection is already closed when the
        // part file is removed here or renamed below.
        QFile::remove(part);
        throw mrl::Error(QStringLiteral("Не удалось записать план заказов в файл %1: %2").arg(path, e.message()));
    }
    // QFile::rename does not replace an existing file, so the old plan has to go first.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw mrl::Error(QStringLiteral("Не удалось записать план заказов в файл %1").arg(path));
    }
}

// Reads and checks the whole file into local lists, and replaces the plan's rows only when no row
// was refused. A bad row therefore leaves the current plan unchanged.
void TdmSupplierOrder::ReadFile(const QString &path)
{
    if (!QFile::exists(path))
        throw mrl::Error(QStringLiteral("Файл плана заказов %1 не найден").arg(path));
    const QString notOurs = QStringLiteral("Файл %1 не является файлом плана заказов").arg(path);
    TPlanFile file(path, false);
    int id = 0;
    try {
        // SQLite looks at the file's contents only on the first statement, so a file of another
        // format opens without error and fails here.
        QSqlQuery q = file.run(QStringLiteral("PRAGMA application_id"));
        id = q.next() ? q.value(0).toInt() : 0;
    } catch (const mrl::Error &) {
        throw mrl::Error(notOurs); // not an SQLite database at all
    }
    if (id != kPlanApplicationId)
        throw mrl::Error(notOurs);
    const QStringList tables = file.db().tables();
    for (const char *t : kPlanTables)
        if (!tables.contains(QLatin1String(t)))
            throw mrl::Error(QStringLiteral("В файле плана заказов %1 нет таблицы %2").arg(path, QLatin1String(t)));

    int row = 0;
    QString table;
    // Captures the table and row by reference, so each message names the place reached at that
    // moment. Rows count from 1 in each table, in rowid order.
    const auto where = [&] { return QStringLiteral("Файл %1, таблица %2, строка %3").arg(path, table).arg(row); };
    // SQLite columns accept values of other types, so the conversion is checked: NULL reads as 0,
    // while text such as "12a" is refused with its column's name.
    const auto integer = [&](const QSqlQuery &q, const char *column) {
        bool ok = false;
        const QVariant v = q.value(QLatin1String(column));
        const qint64 value = v.isNull() ? 0 : v.toLongLong(&ok);
        if (!v.isNull() && !ok)
            throw mrl::Error(QStringLiteral("%1, столбец %2: не число").arg(where(), QLatin1String(column)));
        return value;
    };
    const auto money = [&](const QSqlQuery &q, const char *column) { return Fixed4::fromUnits(integer(q, column)); };
    // Missing or unreadable text gives an invalid date without an error. Only the order's date is
    // checked for validity further on.
    const auto day = [&](const QSqlQuery &q, const char *column) {
        return QDate::fromString(q.value(QLatin1String(column)).toString(), Qt::ISODate);
    };
    const auto status = [&](const QSqlQuery &q) {
        const QString s = q.value(QStringLiteral("row_status")).toString();
        if (s != QLatin1String("new") && s != QLatin1String("saved"))
            throw mrl::Error(QStringLiteral("%1, столбец row_status: неизвестное состояние «%2»").arg(where(), s));
        return s == QLatin1String("new") ? TPlanRowStatus::New : TPlanRowStatus::Saved;
    };

    QList<TPlanProduct> products;
    QList<TPlanOrder> orders;
    QList<TPlanLine> lines;
    {
        table = QStringLiteral("products");
        row = 0;
        for (QSqlQuery q = file.run(QStringLiteral("SELECT * FROM products ORDER BY rowid")); q.next();) {
            ++row;
            TPlanProduct p;
            p.groupId = integer(q, "prGroupID");
            p.id = integer(q, "pr_id");
            p.analogId = integer(q, "pr_analogID");
            p.article = q.value(QStringLiteral("pr_articul")).toString();
            p.name = q.value(QStringLiteral("pr_name")).toString();
            p.minPrice = money(q, "pr_minPrice");
            p.available = money(q, "pr_available");
            p.suggestion = money(q, "pr_suggestion");
            p.lastSales = money(q, "prLastSales");
            p.salesBefore = money(q, "prLastSales2");
            p.lastPrice = money(q, "prLastPrice");
            p.color = qint32(integer(q, "prColor"));
            p.lastDate = day(q, "pr_LastDate");
            // The file may come from another database or an earlier state of this one, so its
            // products are checked against the current catalogue.
            checkProduct(p.id, where());
            products << p;
        }
        table = QStringLiteral("orders");
        row = 0;
        // Starts at the current counter and ends above the highest link read: with the counter at
        // 3 and links 5 and 8 it becomes 9. Orders added later then cannot receive a link already
        // used in the file.
        qint32 maxLink = TempIdCounter;
        for (QSqlQuery q = file.run(QStringLiteral("SELECT * FROM orders ORDER BY rowid")); q.next();) {
            ++row;
            TPlanOrder o;
            o.link = qint32(integer(q, "suo_id_link"));
            o.id = integer(q, "suo_id");
            o.date = day(q, "suo_date");
            o.supplier = integer(q, "suo_supplier");
            o.description = q.value(QStringLiteral("suo_description")).toString();
            o.accepted = integer(q, "suo_accepted") != 0;
            o.currency = q.value(QStringLiteral("suo_cod_valut")).toString();
            o.status = status(q);
            if (!o.date.isValid())
                throw mrl::Error(QStringLiteral("%1, столбец suo_date: не дата").arg(where()));
            checkSupplier(o.supplier, where());
            orders << o;
            maxLink = std::max(maxLink, o.link + 1);
        }
        table = QStringLiteral("order_products");
        row = 0;
        for (QSqlQuery q = file.run(QStringLiteral("SELECT * FROM order_products ORDER BY rowid")); q.next();) {
            ++row;
            TPlanLine l;
            l.orderLink = qint32(integer(q, "sop_suo_id_link"));
            l.productId = integer(q, "sop_pr_id");
            l.deliveryDate = day(q, "sop_deliverydate");
            l.amount = money(q, "sop_amount");
            l.price = money(q, "sop_price");
            l.desiredPrice = money(q, "sop_desiredPrice");
            l.currencyPrice = money(q, "sop_currencyPrice");
            l.status = status(q);
            // Orders are read before lines so that this test can find them. A line whose link
            // matched no order would never be written by WriteChanges.
            if (std::none_of(orders.begin(), orders.end(), [&](const TPlanOrder &o) { return o.link == l.orderLink; }))
                throw mrl::Error(QStringLiteral("%1: нет заказа с ключом %2").arg(where()).arg(l.orderLink));
            checkProduct(l.productId, where());
            lines << l;
        }
        // Set only after all rows have passed, so a refused file does not move the counter.
        TempIdCounter = maxLink;
    }
    m_products = products;
    m_orders = orders;
    m_lines = lines;
    m_fileName = path;
    // A plan read back is there to be saved, so it counts as changed.
    SetModified(std::any_of(m_orders.begin(), m_orders.end(), [](const TPlanOrder &o) { return o.status == TPlanRowStatus::New; }));
}

} // namespace orders
