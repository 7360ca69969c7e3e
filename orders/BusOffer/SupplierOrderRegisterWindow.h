#pragma once
// The supplier orders register "Заказы поставщику" (form 129): the orders
// with their state, the lines of the current one; approving, marking,
// waiting, urgency, reducing a waiting order's line to what was confirmed
// and deleting an order, each through the order procedures.

#include "orders/BusOffer/model/SupplierOrderRegister.h"
#include "orders/BusOffer/DocumentRegister.h"
#include "orders/frame/model/OrderSettings.h"

namespace orders {

class TViewSupplierOrder : public TDocumentRegister {
    Q_OBJECT

public:
    TViewSupplierOrder(mrl::db::Database db, std::function<void()> changed, TMessageServer *messages = nullptr,
                       QWidget *parent = nullptr);

    const QList<TOrderRow> &Rows() const { return m_rows; }
    void SelectOrder(qint64 id) { SelectDocument(id); }

    void ToggleAccepted();
    void ToggleMarked();
    void SetWaiting(bool waiting);
    void SetOrderUrgency();
    void DeleteOrder();
    void ReduceToAccepted();

    QPushButton *OpenWaiting = nullptr, *CloseWaiting = nullptr, *Reduce = nullptr;
    // "Новый" (0) and "Редактировать" (the current order) open the editor.
    std::function<void(qint64)> OpenEditor;

protected:
    QList<qint64> readRows() override;
    void showRows() override;
    void showLines() override;

private:
    QList<TOrderRow> m_rows;
    QList<TOrderLineRow> m_lines;
};

class TViewSupplierOrderActivator : public TFormActivation {
public:
    explicit TViewSupplierOrderActivator(std::function<TViewSupplierOrder *()> show) : m_show(std::move(show)) {}
    void Activate(int) override { m_show()->Refresh(); }
    int GetFormId() const override { return 129; }

private:
    std::function<TViewSupplierOrder *()> m_show;
};

} // namespace orders
