#pragma once
// The supplier orders register "Заказы поставщику" (form 129): the orders
// with their state, the lines of the current one; approving, marking,
// waiting, urgency, reducing a waiting order's line to what was confirmed
// and deleting an order, each through the order procedures.

#include "orders/BusOffer/model/SupplierOrderRegister.h"
#include "orders/frame/model/OrderSettings.h"
#include "orders/messaging/model/MessageServer.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orders {

class TViewSupplierOrder : public QWidget, public IMessageReciever {
    Q_OBJECT

public:
    TViewSupplierOrder(mrl::db::Database db, std::function<void()> changed, TMessageServer *messages = nullptr,
                       QWidget *parent = nullptr);
    ~TViewSupplierOrder() override;

    bool Notify(const QUuid &, const QByteArray &) override { return true; }
    void Refresh(const QUuid &, int mode) override { RefreshChanges(mode); }

    void Refresh();
    void RefreshChanges(int mode);
    const QList<TOrderRow> &Rows() const { return m_rows; }
    qint64 CurrentId() const;
    void SelectOrder(qint64 id);

    void ToggleAccepted();
    void ToggleMarked();
    void SetWaiting(bool waiting);
    void SetOrderUrgency();
    void DeleteOrder();
    void ReduceToAccepted();

    QTableWidget *List = nullptr, *Lines = nullptr;
    QPushButton *OpenWaiting = nullptr, *CloseWaiting = nullptr, *Reduce = nullptr;
    QLabel *Status = nullptr;

private:
    void showRows();
    void showLines();
    void setFlag(const char *flag, bool value);
    void written();

    mrl::db::Database m_db;
    TMessageServer *m_messages;
    TMessageServer::Subscription *m_subscription = nullptr;
    std::function<void()> m_changed;
    QList<TOrderRow> m_rows;
    QList<TOrderLineRow> m_lines;
    bool m_filling = false;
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
