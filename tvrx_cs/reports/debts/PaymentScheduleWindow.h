#pragma once
// "23.График предполагаемых платежей и поступлений": per organisation the
// unpaid rests by control-date period, overdue first and a total
// (model/PaymentSchedule.h); rebuilt after every change of the global
// filter. Needs the control-date filter.

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/PaymentSchedule.h"

class QButtonGroup;
class QCheckBox;

namespace tvrx {

class TPlategPostupl : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TPlategPostupl(QWidget *parent = nullptr);

    QButtonGroup *periodGroup() const { return m_period; }
    QCheckBox *incomingBox() const { return m_incoming; }
    QCheckBox *outgoingBox() const { return m_outgoing; }
    QCheckBox *billsBox() const { return m_bills; }

protected:
    QList<QVariantList> buildRows() override;
    bool keepRowsOnError() const override { return true; }
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override { return QStringLiteral("BRISKA"); }
    QString printKey() const override { return QStringLiteral("Print:PlategPostupl"); }
    void closeEvent(QCloseEvent *event) override;

private:
    QButtonGroup *m_period = nullptr;
    QCheckBox *m_incoming = nullptr, *m_outgoing = nullptr, *m_bills = nullptr;
    QList<TScheduleColumn> m_columns;
    bool m_shown = false;
};

} // namespace tvrx
