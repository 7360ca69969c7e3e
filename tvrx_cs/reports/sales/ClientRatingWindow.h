#pragma once
// "17.Анализ оборотов по клиентам и рейтинги товаров": clients ranked by
// turnover under the global filter (model/ClientRating.h), and the turnover
// of the period against the year before by client or by article
// (model/YearComparison.h), in roubles or in currency, on the payment or
// the shipment basis (and, by client, shipment plus extra payments). The
// choices are kept in section "VTROTCHET". Nothing is built on opening;
// "Отчет", a choice of basis or currency and every change of the global
// filter build; a change of tab hides the grid until the next build.

#include "tvrx_cs/reports/ReportWindow.h"

class QButtonGroup;
class QLineEdit;
class QTabBar;

namespace tvrx {

class TVTROTCHET : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TVTROTCHET(QWidget *parent = nullptr);
    ~TVTROTCHET() override;

    // The caption for the chosen basis and currency, then the build.
    void UpdateCaption();
    void RefreshForFilter() override { UpdateCaption(); }
    // "Обновление отчета" names the basis as "Отчет" does.
    void RefreshReport() override { UpdateCaption(); }

    QButtonGroup *moneyGroup() const { return m_money; }
    QButtonGroup *basisGroup() const { return m_basis; }
    QTabBar *tabs() const { return m_tabs; }
    QLineEdit *coefficientEdit() const { return m_coefficient; }

    // 0 the rating, 1 clients, 2 goods against the year before.
    int currentTab() const;

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    // A failed build (a database error, no date filter) leaves the rows shown.
    bool keepRowsOnError() const override { return true; }
    QString layoutKey() const override;
    QString printKey() const override { return QStringLiteral("Print:VTROTCHET"); }
    QString printTitle() const override;
    QStringList printHeader() const override;
    void closeEvent(QCloseEvent *event) override;
    // Built on request only: the window opens empty.
    bool BuildsOnOpening() const override { return false; }

private:
    QButtonGroup *m_money = nullptr; // 0 "рублях", 1 "валюте"
    QButtonGroup *m_basis = nullptr; // 0 "оплаты", 1 "отгрузки", 2 "дооплат"
    QLineEdit *m_coefficient = nullptr;
    QTabBar *m_tabs = nullptr;
    int m_builtTab = 0; // the tab of the rows shown
};

} // namespace tvrx
