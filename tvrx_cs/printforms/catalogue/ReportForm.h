#pragma once
// TFReportForm: one stored report for one run. It reads the report's
// stream, keeps the named values the report reads (the window parameters'
// defaults, then what the calling window sets), shows the dialog pages,
// opens the data sets through the read-only gate with their ":name"
// markers bound, and previews, prints or exports the report page. While
// the report lays out, its expressions know the named values as variables
// and the ten report functions.
//
//   TFReportForm form;
//   form.Load(catalogue.ReadReport(id));
//   form.Params().SetParam("РеестрУник", 15);
//   if (form.Prepare()) form.ShowPreview();

#include "client/ReportCatalogue.h"
#include "tvrx_cs/printforms/catalogue/ReportExports.h"
#include "tvrx_cs/printforms/catalogue/model/ReportParams.h"

#include <memory>

namespace mrl::print {
class BandReport;
class FormDataSet;
class TIDesignForm;
class TQuickReport;
}

namespace tvrx {

class TfrxDialogPage;

class TFReportForm {
public:
    TFReportForm();
    ~TFReportForm();
    TFReportForm(const TFReportForm &) = delete;
    TFReportForm &operator=(const TFReportForm &) = delete;

    TReportValues &Params() { return m_values; }
    const TReportValues &Params() const { return m_values; }

    // Reads the row's stream; a row without one gives an empty report with
    // the row's name. Raises mrl::Error naming the report for a stream that
    // cannot be read (nothing runs then).
    void Load(const TStoredReportRow &row);
    QString Name() const { return m_name; }
    mrl::print::TIDesignForm &Document() const { return *m_document; }

    int ReportPageCount() const;
    int DialogPageCount() const;
    QList<TfrxDialogPage *> DialogPages() const;

    // Runs the report's script, shows the dialog pages in order and opens
    // the report's data sets. False when the user cancelled a dialog.
    bool Prepare();
    // Opens one data set with its markers bound (the master row's fields,
    // the dialog controls by name, then the named values).
    void OpenDataSet(mrl::print::FormDataSet &set);

    // After Prepare, with a report page: the laid-out report.
    mrl::print::BandReport &Report();
    void ShowPreview();
    void Print();
    QStringList Export(TReportExport kind, const QString &path);

    // Runs Work with the report's expression hooks in force.
    void WithReportHooks(const std::function<void()> &work);

private:
    std::unique_ptr<mrl::print::TIDesignForm> m_document;
    std::unique_ptr<mrl::print::BandReport> m_report;
    TReportValues m_values;
    QString m_name;
};

// The script of a stored report, run before its dialogs: the one place the
// script host is called from.
void RunStoredReportScript(TFReportForm &form);

} // namespace tvrx
