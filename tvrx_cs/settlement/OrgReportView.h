#pragma once
// The counterparty settlement report on the journal's tab 7
// ("ОрганизОтчет"): the journal's menu item and tab open the dialog, the
// journal's refresh rebuilds the report with the last options, and the
// result table "tmporgot" takes the journal's grid. One view lives on each
// journal window (TOrgReportView::of).

#include "tvrx_cs/settlement/model/OrgReport.h"

#include "platform/data/DataSet.h"

#include <QObject>

namespace tvrx {

class TForm102;

class TOrgReportView : public QObject {
    Q_OBJECT
public:
    static TOrgReportView &of(TForm102 &journal);

    mrl::data::DataSet *table() { return &m_table; }
    // The dialog, modal; true when a report was built and is shown.
    bool openDialog();
    // The journal's refresh: the options of the last report, built again.
    bool refresh(int kind);
    // Builds the report with Options and shows it; after an error (shown)
    // the table is empty and the answer false.
    bool build(const TOrgReportOptions &options, int kind);
    const TOrgReportOptions &lastOptions() const { return m_options; }

private:
    explicit TOrgReportView(TForm102 &journal);
    bool goodsFilterOn() const;
    void showOnJournal(bool shown);

    TForm102 &m_journal;
    mrl::data::DataSet m_table; // "tmporgot"
    TOrgReportOptions m_options;
    bool m_paneHidden = false; // the journal's document pane, hidden by the report
};

// Registers the journal's view "NorgOtchet".
void RegisterSettlementReport();

} // namespace tvrx
