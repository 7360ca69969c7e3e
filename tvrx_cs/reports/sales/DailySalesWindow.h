#pragma once
// "Расчет прибыли в валюте и анализ запасов": per article the average sale
// per day over its days on sale in the filter's period, the stock and how
// long the free stock lasts, also in packages, and the markup at today's
// USD rate (model/DailySales.h). Rebuilt on show, on "Отчет" and on every
// change of the global filter; only the grid layout is kept.

#include "tvrx_cs/reports/ReportWindow.h"

class QLabel;

namespace tvrx {

class TPribylValut : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TPribylValut(QWidget *parent = nullptr);
    ~TPribylValut() override;

    // The label on the panel: the current row's article.
    QLabel *articleLabel() const { return m_article; }

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    // A failed build (a database error, no rate) leaves the last report.
    bool keepRowsOnError() const override { return true; }
    QString layoutKey() const override { return QStringLiteral("PribylValut"); }
    QString printKey() const override { return QStringLiteral("Print:PribylValut"); }

private:
    void showCurrentArticle();

    QLabel *m_article = nullptr;
};

void RegisterDailySalesWindow();

} // namespace tvrx
