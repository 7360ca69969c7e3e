#pragma once
// "Заказ товаров по поставщикам": purchases for free sale planned in a
// chessboard. The page "Подбор товаров" lists the planned products with
// their sales figures beside the product group tree, and under them the
// chessboard of the current product (model/PlanChessboard.h); the page
// "Просмотр заказов" the proposed orders with their lines. "Сохранить в
// файл" keeps the plan in a planning file, "Сохранить в базу" writes the
// orders and closes the window.

#include "orders/BusOffer/model/OrderPlanning.h"
#include "orders/BusOffer/model/PlanChessboard.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QTableWidget;
class QTabWidget;

namespace tvrx {
class TProductGroupTree;
}

namespace orders {

class TEGrid;

class TAggregatedOrders : public QWidget {
    Q_OBJECT

public:
    // The window of a plan filled by the factory Make gives (nullptr: the
    // user cancelled); nullptr also when it planned no product ("Нет
    // товаров для заказа" shown). Failures of the planning raise.
    static std::unique_ptr<TAggregatedOrders> CreateWithFactory(
        mrl::db::Database db, const std::function<std::unique_ptr<TPlannigOrdersDataFactory>()> &make,
        TChessboardDecimals decimals = {}, QWidget *parent = nullptr);

    TAggregatedOrders(std::unique_ptr<TdmSupplierOrder> plan, TChessboardDecimals decimals, QWidget *parent = nullptr);
    ~TAggregatedOrders() override;

    TdmSupplierOrder &Plan() { return *m_plan; }
    // The product group chosen in the tree: -1 all, -3 those with a group.
    void FilterByGroup(int group);
    // "Сохранить в базу": false when the save failed (the window stays).
    bool SaveToDatabase();
    // "Сохранить в файл" to Path.
    void SaveToFile(const QString &path);
    // The name "Сохранить в файл" proposes: the file the plan was read from or
    // last saved to.
    const QString &FileName() const { return m_fileName; }

    // Called once the orders are written, so open registers learn of them.
    std::function<void()> Written;

    QAction *SaveFileAction = nullptr, *SaveDbAction = nullptr;
    QTabWidget *Pages = nullptr;
    QTableWidget *Products = nullptr, *Orders = nullptr, *OrderLines = nullptr;
    TEGrid *Chessboard = nullptr;
    tvrx::TProductGroupTree *Groups = nullptr;

private:
    void fillProducts();
    void productChanged();
    void fillOrders();
    void fillOrderLines();

    std::unique_ptr<TdmSupplierOrder> m_plan;
    TChessboardDecimals m_decimals;
    QString m_fileName;
};

// The period of "Заказ товаров" in the dialog "Формирование заказов"
// ("Дата начала", "Дата конца", both today at first); false when cancelled.
bool AskPlanningPeriod(QDate &first, QDate &last, QWidget *parent = nullptr);

} // namespace orders
