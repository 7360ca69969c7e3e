#pragma once
// The transport editor "Редактирование транспорта" (one transport made of
// marked invoices or opened from the register, saved by the server) and
// the transports register "Транспорт" (arrival dates entered here, a
// transport deleted with its links).

#include "orders/logistics/model/RouteEditing.h"
#include "orders/logistics/model/RouteRegister.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/CrmRights.h"
#include "client/ReportCatalogue.h"

#include <QWidget>

class QToolBar;

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QTableWidget;

namespace orders {

class TKeptGridLayouts;

// A read-only grid of the logistics windows with its captions, rows selected whole.
QTableWidget *LogisticsGrid(const QStringList &captions, QWidget *parent);
// Row Row of the grid set to Cells (read-only); Colour for the text when valid.
void SetLogisticsRow(QTableWidget *grid, int row, const QStringList &cells, const QColor &colour = {});
void FillLogisticsGrid(QTableWidget *grid, const QList<QStringList> &rows);
// A drop-down button Caption ("Печать", "Функции") at the end of Bar; its
// menu for the window to fill.
QMenu *AddMenuButton(QToolBar *bar, const QString &caption);
// "Отчеты FR" under Parent, rebuilt from Reports at every opening; the
// two functions are the window's own members (read when the menu opens).
QMenu *AddStoredReportsMenu(QMenu *parent, const std::function<QList<tvrx::TReportMenuEntry>()> &reports,
                            const std::function<void(int)> &run);
QString LogisticsDayText(const QDate &day);
// The grid's column layout in the user's columns.ini under Section (each
// column named by its caption); errors of the file are not the user's concern here.
void RestoreGridLayout(QTableWidget *grid, const QString &section);
void StoreGridLayout(QTableWidget *grid, const QString &section);

class TedTransport : public QWidget {
    Q_OBJECT

public:
    TedTransport(mrl::db::Database db, QWidget *parent = nullptr);
    TdmEditRoute &Module() { return m_dm; }
    // After every save (the registers that show transports read again).
    std::function<void()> OnSaved;

    void NewFromInvoices(const QList<TInvoiceRecord> &records);
    void LoadRoute(qint64 id);
    // "Сохранить": the header from the fields, then the server's save, then "Сохранено".
    bool SaveRoute();
    // "Удалить инвойс": the current invoice after "Удалить счет?".
    void DeleteInvoice();

    QLineEdit *Unic = nullptr, *Costs = nullptr, *Weight = nullptr, *Boxes = nullptr;
    QComboBox *Kind = nullptr, *Carrier = nullptr, *Agent = nullptr, *Currency = nullptr, *From = nullptr, *To = nullptr;
    QDateEdit *Departure = nullptr, *PlanArrival = nullptr;
    QCheckBox *WeightFromInvoices = nullptr;
    QTableWidget *Invoices = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showRoute();
    void showTotals();
    void takeFields();
    void updateCaption();

    mrl::db::Database m_db;
    TdmEditRoute m_dm;
    QList<TCarrier> m_carriers;
    QList<TWarehouseName> m_warehouses;
    bool m_filling = false;
};

class TvwRouteFrm : public QWidget {
    Q_OBJECT

public:
    // Edit opens the transport editor on a transport.
    TvwRouteFrm(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights, std::function<void(qint64)> edit,
                QWidget *parent = nullptr);
    ~TvwRouteFrm() override;
    std::function<QList<tvrx::TReportMenuEntry>()> Reports;
    std::function<void(int reportId)> RunReport;

    void RefreshList();
    // "Удалить": the current transport after "Удалить запись?".
    void DeleteRoute();
    // The calendar of "Дата прибытия" on the current transport.
    void EditArrival();
    qint64 CurrentRoute() const;
    QTableWidget *Routes = nullptr, *Products = nullptr, *Requests = nullptr, *Orders = nullptr, *RouteInvoices = nullptr;

private:
    void openList();
    void showDetails();
    void showProductDetails();

    mrl::db::Database m_db;
    tvrx::TSecurityRights m_rights;
    std::function<void(qint64)> m_edit;
    TVarList m_filters;
    int m_filterHandler = 0;
    QList<TRouteRow> m_rows;
    QList<TRouteProductRow> m_products;
    QMenu *m_reports = nullptr;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
    bool m_filling = false;
};

} // namespace orders
