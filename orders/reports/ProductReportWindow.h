#pragma once
// "Товарный отчет" (MarelOrder's "Отчет по товарам (активные документы)"):
// the group tree on the left, the products of the chosen group above four
// tabs of the current product's open documents ("Все", "Заявки клиентов",
// "Заказы поставщикам", "Планируемый приход"). Follows five of the
// program-wide filters; reads only. "Печать → Печать отчета" puts the
// active tab into a workbook titled with the window's caption.

#include "orders/otbor/model/GlobalOtbors.h"
#include "orders/reports/model/ProductReport.h"

#include "platform/db/Database.h"

#include <QWidget>

class QTabWidget;

namespace tvrx {
class TProductGroupTree;
}

namespace orders {

class TReportGrid;

class TfProductReport : public QWidget {
    Q_OBJECT

public:
    TfProductReport(mrl::db::Database db, TGlobalOtbors &otbors, QWidget *parent = nullptr);
    ~TfProductReport() override;

    // As a click on the tree's node of that list or group.
    void ShowGroup(int listId);
    int GroupShown() const { return m_group; }
    bool SelectProduct(qint64 productId);
    qint64 CurrentProduct() const;
    void SelectTab(TProductReportTab tab);
    // "Печать отчета": the workbook's path, empty when cancelled.
    QString PrintReport();

    tvrx::TProductGroupTree *Tree() const { return m_tree; }
    TReportGrid *Products() const { return m_products; }
    TReportGrid *Tab(TProductReportTab tab) const { return m_tabs[int(tab)]; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void openTabs();
    void filtersChanged();

    mrl::db::Database m_db;
    TVarList m_filters;
    int m_filterHandler = 0;
    QString m_baseCaption;
    int m_group = 0;
    QList<TReportProduct> m_productRows;
    tvrx::TProductGroupTree *m_tree;
    TReportGrid *m_products;
    QTabWidget *m_tabWidget;
    TReportGrid *m_tabs[4] = {};
};

} // namespace orders
