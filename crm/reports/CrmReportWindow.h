#pragma once
// One window for the six analyses: the report's grid, its parameter lists
// and boxes in the bottom panel, "Обновить", "Передать в Excel" and
// "Выход". A change of a list refreshes when the refresh box is ticked; a
// change of the filters the report follows always does. The lists, boxes,
// field layout and column widths are kept per user.

#include "crm/reports/model/CrmReports.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TfCrmReport : public QWidget {
    Q_OBJECT

public:
    TfCrmReport(TCrmSession &session, TCrmReport::Kind kind, QWidget *parent = nullptr)
        : TfCrmReport(session.Store(), session.Otbors(), session.Db(), kind, parent)
    {
    }
    TfCrmReport(tvrx::TValueStore &store, TCrmOtbors &otbors, mrl::db::Database db, TCrmReport::Kind kind,
                QWidget *parent = nullptr);
    ~TfCrmReport() override;

    TCrmReport &Report() { return *m_report; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    QComboBox *ListBox(const QString &name) const;
    QCheckBox *CheckBox(const QString &name) const;
    QPushButton *bRefresh = nullptr;
    QPushButton *bExcel = nullptr;
    QPushButton *bExit = nullptr;

    // Builds anew; a database error is shown and the grid stays empty.
    void Refresh();
    // The report's rows as a workbook (its path; empty when cancelled or failed).
    QString ExportToExcel();

private:
    void syncLists();
    void readWidths();
    void writeWidths();

    tvrx::TValueStore &m_store;
    std::unique_ptr<TCrmReport> m_report;
    mrl::ui::DataGrid *m_grid = nullptr;
    QList<QComboBox *> m_lists;
    QList<QCheckBox *> m_boxes;
    bool m_layoutLoaded = false;
};

} // namespace crm
