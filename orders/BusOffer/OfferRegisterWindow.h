#pragma once
// The customer requests register "Заявки покупателя" (form 113): the
// requests with their state, the lines of the current one; approving,
// marking, urgency, deleting a request or a line, and opening the editor
// for a new or the current request. Every write goes through the request
// procedures, which decide rights; the register is read again after each.

#include "orders/BusOffer/model/OfferDocument.h"
#include "orders/BusOffer/model/OfferRegister.h"
#include "orders/frame/model/OrderSettings.h"
#include "orders/messaging/model/MessageServer.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orders {

class TviewBusinesOffers : public QWidget, public IMessageReciever {
    Q_OBJECT

public:
    // OpenEditor opens form 160 for a request id (0: a new one); Changed
    // sends the requests-changed notice; Messages (when given) brings the
    // other workstations' notices.
    TviewBusinesOffers(mrl::db::Database db, std::function<void(qint64)> openEditor, std::function<void()> changed,
                       TMessageServer *messages = nullptr, QWidget *parent = nullptr);
    ~TviewBusinesOffers() override;

    bool Notify(const QUuid &, const QByteArray &) override { return true; }
    void Refresh(const QUuid &, int mode) override { RefreshChanges(mode); }

    // The list read again, the current request kept when it still exists.
    void Refresh();
    // A requests-changed notice: mode 0 tells of it, mode 1 refreshes.
    void RefreshChanges(int mode);
    // The shown requests in their order (what the aggregation takes).
    const QList<TOfferRow> &Rows() const { return m_rows; }
    qint64 CurrentId() const;
    void SelectRequest(qint64 id);

    void ToggleAccepted();
    void ToggleMarked();
    void SetRequestUrgency();
    void DeleteRequest();
    // "Выбор поставщиков для заказов" over the shown requests.
    void AggregateRequests();
    void DeleteLine();

    QTableWidget *List = nullptr;
    QTableWidget *Lines = nullptr;
    QLabel *Status = nullptr;

private:
    void showRows();
    void showLines();
    void setFlag(const char *flag, bool value);

    mrl::db::Database m_db;
    TMessageServer *m_messages;
    TMessageServer::Subscription *m_subscription = nullptr;
    std::function<void(qint64)> m_openEditor;
    std::function<void()> m_changed;
    QList<TOfferRow> m_rows;
    TOfferDocument m_lines;
    bool m_filling = false;
};

class TViewBusinessOfferActivator : public TFormActivation {
public:
    explicit TViewBusinessOfferActivator(std::function<TviewBusinesOffers *()> show) : m_show(std::move(show)) {}
    void Activate(int) override { m_show()->Refresh(); }
    int GetFormId() const override { return 113; }

private:
    std::function<TviewBusinesOffers *()> m_show;
};

} // namespace orders
