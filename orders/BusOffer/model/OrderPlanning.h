#pragma once
// Purchase planning for free sale: the products to plan with their sales
// figures and the proposed supplier orders, held in memory until the
// buyer saves them. A plan comes from a planning add-in bound to the
// program actions "Заказ товаров" and "Дозаказ товаров", which delivers it
// through the callback of MarelAddIn.h, or from a planning file saved
// before. Saving writes every order with a positive line, all in one
// transaction (SCM_AGGREGATE_SAVE), one order per supplier and currency.
//
//   TdmSupplierOrder plan(db);
//   plan.Fill(TScriptingDataFactory(period));       // or TFileDatafactory(path)
//   for (int l : plan.LinesOf(product.id)) plan.SetLineValues(l, amount, desired);
//   plan.Save();                                    // false: nothing to write
//
// A planning file is an SQLite database of ours (its application id) with
// the tables products, orders and order_products, each row with its status
// ("new" until it was written to the company database).

#include "orders/BusOffer/model/DefferedDataModule.h"

#include "AddIn/MarelAddIn.h"
#include "orders/frame/model/OrderAddIns.h"
#include "platform/base/Fixed4.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

namespace tvrx {
class TAddInTypeRegistry;
struct TAddInCollectionItem;
} // namespace tvrx

namespace orders {

// The demo company's planning add-in with its plan file, bound to both actions.
void ConfigureDemoPlanning(mrl::db::Database db, const QString &planFile);

enum class TPlanRowStatus { New, Saved };

struct TPlanProduct {
    qint64 groupId = 0, id = 0, analogId = 0;
    QString name, article;
    mrl::Fixed4 minPrice, available, suggestion, lastSales, salesBefore, lastPrice;
    qint32 color = 0;   // 0xBBGGRR, 0 none
    QDate lastDate;     // the last receipt
};

struct TPlanOrder {
    qint32 link = 0;    // the module's own key of the order
    qint64 id = 0;      // suo_id once written
    QDate date;
    qint64 supplier = 0; // par_id
    QString currency, description;
    bool accepted = false;
    TPlanRowStatus status = TPlanRowStatus::New;
};

struct TPlanLine {
    qint32 orderLink = 0;
    qint64 productId = 0;
    QDate deliveryDate;
    mrl::Fixed4 amount, price, desiredPrice, currencyPrice;
    TPlanRowStatus status = TPlanRowStatus::New;
};

// A proposed line as a planning add-in delivers it.
struct TPlanLineIn {
    QDate orderDate;
    qint64 supplier = 0, productId = 0;
    QString description, currency;
    mrl::Fixed4 quantity, price, currencyPrice;
};

class TdmSupplierOrder;

// Where a plan comes from.
class TPlannigOrdersDataFactory {
public:
    virtual ~TPlannigOrdersDataFactory() = default;
    virtual void Prepare(TdmSupplierOrder &plan) = 0;
};

// The add-in of the action "Заказ товаров" with the period's first and last
// day as the parameters "date_first" and "date_end"; without a configured
// action the plan stays empty.
class TScriptingDataFactory : public TPlannigOrdersDataFactory {
public:
    // AddInFolder: a folder of add-ins besides the program's "exp".
    TScriptingDataFactory(QDate first, QDate last, QString addInFolder = {})
        : m_first(first), m_last(last), m_folder(std::move(addInFolder))
    {
    }
    void Prepare(TdmSupplierOrder &plan) override;

private:
    QDate m_first, m_last;
    QString m_folder;
};

// The add-in of "Дозаказ товаров", with the company's parameters alone.
class TScriptingReorderDataFactory : public TPlannigOrdersDataFactory {
public:
    explicit TScriptingReorderDataFactory(QString addInFolder = {}) : m_folder(std::move(addInFolder)) {}
    void Prepare(TdmSupplierOrder &plan) override;

private:
    QString m_folder;
};

// A planning file.
class TFileDatafactory : public TPlannigOrdersDataFactory {
public:
    explicit TFileDatafactory(QString path) : m_path(std::move(path)) {}
    void Prepare(TdmSupplierOrder &plan) override;

private:
    QString m_path;
};

// Runs the planning add-in's Prepare with Plan's callback and Params. A
// transaction the add-in leaves open on the connection is rolled back,
// also when it fails; a failure (the add-in's or a record the plan
// refused) raises mrl::Error, and the plan keeps nothing it delivered.
void RunPlanningAddIn(TdmSupplierOrder &plan, IMrlOrderPlanningAddIn *addIn, IMrlUnknown *errors,
                      IMrlAddInHostInfo *host, IMrlNamedParams *params);
// The parameters a planning add-in of "Заказ товаров" gets: "date_first"
// and "date_end" (any letter case) answer the period, other names come
// from scm_parametrs.
// With one reference for the caller.
IMrlNamedParams *NewPlanningParams(mrl::db::Database db, QDate first, QDate last);
// The host an add-in of MarelOrder reads the company database through (the
// program's connection), with one reference for the caller.
IMrlAddInHostInfo *NewOrderAddInHost(mrl::db::Database db);

class TdmSupplierOrder : public TDefferedDataModule {
public:
    explicit TdmSupplierOrder(mrl::db::Database db);
    mrl::db::Database Connection() const { return m_db; }

    // The plan from Factory, replacing nothing: a module is filled once.
    // A failure leaves it empty.
    void Fill(TPlannigOrdersDataFactory &factory);

    // What a planning add-in delivers. A product or supplier the company
    // database does not know is refused (mrl::Error naming it); once the
    // module is filled nothing is added (mrl::Abort).
    void AddProduct(const TPlanProduct &product);
    void AddOrderLine(const TPlanLineIn &line);

    const QList<TPlanProduct> &Products() const { return m_products; }
    const QList<TPlanOrder> &Orders() const { return m_orders; }
    const QList<TPlanLine> &Lines() const { return m_lines; }
    // The other products of Product's analog group (none for analog id 0).
    QList<int> AnalogsOf(int product) const;
    // The lines of the product, in their order.
    QList<int> LinesOf(qint64 productId) const;
    const TPlanOrder *OrderOf(const TPlanLine &line) const;
    // The supplier's name_user.
    QString SupplierName(qint64 supplier) const;
    // An edit of the chessboard: the line's quantity and desired price.
    void SetLineValues(int line, mrl::Fixed4 amount, mrl::Fixed4 desiredPrice);

    // The plan as a planning file at Path (replaced whole; a failure keeps
    // the file there was). Raises mrl::Error naming the file.
    void WriteFile(const QString &path) const;
    // Replaces the plan by the file's. A file that is not ours, lacks a
    // table, or names a product or supplier the company does not know is
    // refused with a message naming file and row; the plan then stays.
    // A plan read from a file is there to be saved: it counts as modified.
    void ReadFile(const QString &path);
    // The file the plan was last read from (empty when it came from elsewhere).
    const QString &FileName() const { return m_fileName; }

protected:
    void FinishEditing() override {}
    void RefreshAfterSave() override {}
    void WriteChanges() override;
    void AfterSave() override;

private:
    void checkProduct(qint64 id, const QString &where) const;
    void checkSupplier(qint64 id, const QString &where) const;
    void clear();

    mrl::db::Database m_db;
    QList<TPlanProduct> m_products;
    QList<TPlanOrder> m_orders;
    QList<TPlanLine> m_lines;
    QStringList m_savedIds;
    mutable QHash<qint64, QString> m_supplierNames;
    QString m_fileName;
    bool m_filled = false;
};

} // namespace orders
