#pragma once
// "18.1.Долги покупателей по периодам просрочки": the organisations with a
// balance and overdue invoices, the overdue rest by bands
// (model/OverdueBands.h), and the drill-down TShowNaklForm to the invoices
// of one organisation and band. Built when opened and on "Отчет"; the
// moment of the build is the drill-down's too, so a band and its invoices
// agree.

#include "clientui/MarelChild.h"
#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/OverdueBands.h"

#include <QDateTime>

#include <memory>

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TOldDolgRepForm : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TOldDolgRepForm(QWidget *parent = nullptr);
    ~TOldDolgRepForm() override;

    // The drill-down of the current row and Column ("NShowNakl"); nothing
    // for an empty report or a column that is no overdue column.
    void ShowNaklAt(int column);
    QDateTime builtAt() const { return m_now; }
    // The moment the builds count from instead of the clock (invalid: the clock).
    void FixClock(const QDateTime &now) { m_fixedNow = now; }

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("OldDolgRep"); }
    QString printKey() const override { return QStringLiteral("Print:OldDolgRep"); }

private:
    QDateTime m_now, m_fixedNow;
};

// The unpaid overdue invoices of one organisation and band.
class TShowNaklForm : public TMarelSaveDialog {
    Q_OBJECT

public:
    TShowNaklForm(const QString &org, const TOverdueBand &band, const QDateTime &now, const QString &bandCaption,
                  QWidget *parent = nullptr);
    ~TShowNaklForm() override;

    // Reads the invoices again; the number of rows.
    int BuildReport();
    mrl::data::DataSet &table() const { return *m_table; }

private:
    QString m_org;
    TOverdueBand m_band;
    QDateTime m_now;
    std::unique_ptr<mrl::data::DataSet> m_table;
    mrl::ui::DataGrid *m_grid = nullptr;
};

// Opens the invoices of Org in the band modally; "Накладные отсутствуют"
// when there are none.
void ShowOverdueInvoices(const QString &org, const TOverdueBand &band, const QDateTime &now, const QString &bandCaption);

} // namespace tvrx
