#pragma once
// "20.Отслеживание сроков оплаты по менеджерам и их клиентам": the paid
// invoices and bills, or the shipped invoices still unpaid, by manager and
// client with their sums in delay bands, from R_TOMBELIOPLATA_SROK and
// R_TOMBELIOPLATA_NON_SROK at the chosen depth, subtotal rows captioned.

#include "tvrx_cs/reports/ReportWindow.h"

class QComboBox;
class QTabBar;

namespace tvrx {

// The captions of a row's manager and client from its markers: a null
// document is a client subtotal, a null client a manager subtotal, a null
// manager the grand total.
struct TTermCaptions {
    QString manager, client;
};
TTermCaptions PaymentTermCaptions(const QVariant &document, const QVariant &manager, const QVariant &client);

class TTombelo : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TTombelo(QWidget *parent = nullptr);
    void RefreshForFilter() override {}
    // Shown and "Обновление отчета": the detailed depth again, then the build.
    void RefreshReport() override;

    QTabBar *tabs() const { return m_tabs; }
    QComboBox *depthBox() const { return m_depth; }

protected:
    QList<QVariantList> buildRows() override;
    bool keepRowsOnError() const override { return true; }
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override;
    QString printKey() const override { return QStringLiteral("Print:Tombeliotchet"); }
    QStringList printHeader() const override;

private:
    QTabBar *m_tabs = nullptr;
    QComboBox *m_depth = nullptr;
    int m_builtTab = 0;
};

} // namespace tvrx
