#pragma once
// The supplier orders register "Заказы поставщику" (form 129): the orders
// with their state, the lines of the current one; approving, marking,
// waiting, urgency, reducing a waiting order's line to what was confirmed
// and deleting an order, each through the order procedures.

#include "orders/BusOffer/model/SupplierOrderRegister.h"
#include "orders/BusOffer/DocumentRegister.h"
#include "orders/frame/model/OrderSettings.h"

#include <QHash>

class QTabWidget;

namespace orders {

class TViewSupplierOrder : public TDocumentRegister {
    Q_OBJECT

public:
    TViewSupplierOrder(mrl::db::Database db, std::function<void()> changed, TMessageServer *messages = nullptr,
                       const TRegisterOtbors &otbors = {}, QWidget *parent = nullptr);

    const QList<TOrderRow> &Rows() const { return m_rows; }
    void SelectOrder(qint64 id) { SelectDocument(id); }

    void ToggleAccepted();
    void ToggleMarked();
    void SetWaiting(bool waiting);
    void SetOrderUrgency();
    void DeleteOrder();
    void ReduceToAccepted();
    // With the right to edit the registers: the current line's link to the
    // request of Row of "Неподтв. кол-во по заявкам" set to Amount (a text
    // that is no number is refused) or deleted, by the server.
    void EditLineRequest(int row, const QString &amount);
    void DeleteLineRequest(int row);
    // The same for a confirmation of "Подтвержденные": its quantity, sum and
    // currency sum as its row shows them.
    void EditConfirmation(int row);
    void DeleteConfirmation(int row);
    // The same for a request of the current confirmation (its "Не отправлено").
    void EditConfirmationRequest(int row);
    void DeleteConfirmationRequest(int row);
    // With that right: a new row at the end of Grid (one of the three above),
    // its keys from the current line or confirmation (nothing without one),
    // written once its request number and quantity are typed.
    void AddDistributionRow(QTableWidget *grid);

    QPushButton *OpenWaiting = nullptr, *CloseWaiting = nullptr, *Reduce = nullptr;
    // "Печать → Печать": enabled when an add-in prints supplier orders.
    QAction *PrintOrder = nullptr;
    // The current line's requests, confirmations and shipments, each of the
    // last two with the requests of its current row below it.
    QTabWidget *Details = nullptr;
    QTableWidget *LineRequests = nullptr, *Confirmations = nullptr, *ConfirmationRequests = nullptr, *Shipments = nullptr,
                 *ShipmentRequests = nullptr;
    // "Новый" (0) and "Редактировать" (the current order) open the editor.
    std::function<void(qint64)> OpenEditor;

protected:
    QList<qint64> readRows() override;
    void showRows() override;
    void showLines() override;

private:
    qint64 currentProduct() const;
    void showLineDetails();
    void showConfirmationRequests();
    // Key and computed cells of the rows shown are not typed over.
    void lockCells(QTableWidget *grid, const QList<int> &columns, int fromRow = 0);
    // The new row of Grid written when complete.
    void postNewRow(QTableWidget *grid);
    // After "Удалить запись ?": the distribution row of Row's keys; the
    // grids shown again (only the lower ones when Lower).
    void deleteDistribution(const mrl::db::Params &row, bool lower = false);

    QList<TOrderRow> m_rows;
    QList<TOrderLineRow> m_lines;
    QList<TDetailRow> m_confirmations, m_shipments;
    bool m_detailsFilling = false, m_adminEdit = false;
    QHash<QTableWidget *, int> m_newRow; // the row being added, per grid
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
