#pragma once
// "Формирование заказа поставщику": the products to order from the approved
// requests the register shows, the suppliers mapped to the current product
// and what is to be ordered from whom; "Далее" prepares the orders, asks
// "Подготовлено N заказов" and saves them.

#include "orders/BusOffer/model/RequestAggregation.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orders {

class TTfSupplierOrder3 : public QDialog {
    Q_OBJECT

public:
    TTfSupplierOrder3(TdmAggSupplierOrder &module, std::function<void()> saved, QWidget *parent = nullptr);

    QTableWidget *Products = nullptr, *Providers = nullptr, *Lines = nullptr;
    QLabel *Unrated = nullptr;
    QPushButton *AddLine = nullptr, *DeleteLine = nullptr, *Next = nullptr, *Close = nullptr;

private:
    qint64 currentProduct() const;
    void showProviders();
    void showLines();
    void addLine();
    void deleteLine();
    void lineEdited(int row, int column);
    void nextClicked();

    TdmAggSupplierOrder &m_module;
    std::function<void()> m_saved;
    QList<int> m_shownLines; // indexes into the module's supplier lines
    QList<qint64> m_providerIds;
    bool m_filling = false;
};

// From the register's rows: "Нет заявок для составления заказов" and false
// when no approved request has an open line, else the window; Saved runs
// after orders were written.
bool RunRequestAggregation(mrl::db::Database db, const QList<TOfferRow> &rows, std::function<void()> saved, QWidget *parent = nullptr);

} // namespace orders
