#pragma once
// The goods reports by payment and shipment (model/GoodsPaymentShipment.h),
// one window each, per goods group and article of the outgoing invoices:
//
//   - "11.Товарный отчет по суммам оплат в отпускных и учетных ценах"
//     (TOtc_opltovardat): paid sums by payment dates, at sale and book
//     prices; "Отчет по предоплате и оплате до конца периода" adds the
//     prepayments (section "Datoplat");
//   - "12." "С учетом периода для отгрузки и оплаты" (TOtc_oplotgrtovar):
//     shipped in the period, paid and unpaid;
//   - "12." "С учетом периода только для оплаты" (TOtc_opltovardat2): the
//     balance at the period's end, returns and the payments' part tied to
//     no goods, the contract typed in the panel left out (section "Oplotgr2").
//
// Each rebuilds on every change of the global filter; a failed build keeps
// the rows it had.

#include "tvrx_cs/reports/ReportWindow.h"

#include "tvrx_cs/reports/model/GoodsPaymentShipment.h"

class QLineEdit;

namespace tvrx {

class TPayShipReportWindow : public TFilteredReportWindow {
    Q_OBJECT

public:
    TPayShipReportWindow(const QString &menuItem, const QList<TPayShipColumn> &columns, QWidget *parent);

protected:
    // The report's rows over the session's filter.
    virtual QList<TPayShipRow> loadRows(const mrl::db::Database &db, const TReportFilterSession &session,
                                        const TPayShipLayout &layout) = 0;
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    bool keepRowsOnError() const override { return true; }
    // The own firm's name and the chosen warehouses.
    QStringList printHeader() const override;
    // The columns as the window first shows them.
    void restoreDefaultColumns();

private:
    QList<TPayShipColumn> m_columns;
};

class TOtc_opltovardat : public TPayShipReportWindow {
    Q_OBJECT

public:
    explicit TOtc_opltovardat(QWidget *parent = nullptr);
    QAction *prepaymentItem() const { return m_prepayment; }

protected:
    QList<TPayShipRow> loadRows(const mrl::db::Database &db, const TReportFilterSession &session,
                                const TPayShipLayout &layout) override;
    QString layoutKey() const override { return QStringLiteral("OplTovarODAT"); }
    QString printKey() const override { return QStringLiteral("Print:OplTovarODAT"); }
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *m_prepayment = nullptr;
};

class TOtc_oplotgrtovar : public TPayShipReportWindow {
    Q_OBJECT

public:
    explicit TOtc_oplotgrtovar(QWidget *parent = nullptr);

protected:
    QList<TPayShipRow> loadRows(const mrl::db::Database &db, const TReportFilterSession &session,
                                const TPayShipLayout &layout) override;
    QString layoutKey() const override { return QStringLiteral("OplTovarOtgr"); }
    QString printKey() const override { return QStringLiteral("Print:OPLTovarOtgr"); }
    // The main window's caption (the filter) above, one empty line below.
    QStringList printHeader() const override { return TFilteredReportWindow::printHeader(); }
    QStringList printFooter() const override { return {QString()}; }
    bool chooseColumns() override;
};

class TOtc_opltovardat2 : public TPayShipReportWindow {
    Q_OBJECT

public:
    explicit TOtc_opltovardat2(QWidget *parent = nullptr);
    ~TOtc_opltovardat2() override;
    QLineEdit *contractEdit() const { return m_contract; }

protected:
    QList<TPayShipRow> loadRows(const mrl::db::Database &db, const TReportFilterSession &session,
                                const TPayShipLayout &layout) override;
    QString layoutKey() const override { return QStringLiteral("Otc_opltovardat2"); }
    QString printKey() const override { return QStringLiteral("Print:Otc_opltovardat2"); }

private:
    QLineEdit *m_contract = nullptr;
};

} // namespace tvrx
