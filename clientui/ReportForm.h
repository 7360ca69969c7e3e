#pragma once
// TFReportForm: one stored report for one run. It reads the report's
// stream, keeps the named values the report reads (the window parameters'
// defaults, then what the calling window sets), shows the dialog pages,
// opens the data sets through the read-only gate with their ":name"
// markers bound, and previews, prints or exports the report page. While
// the report lays out, its expressions know the named values as variables
// and the program's report functions.
//
//   TFReportForm form(setup);                  // the program's values and functions
//   form.Load(catalogue.ReadReport(id));
//   form.Params().SetParam("РеестрУник", 15);   // INamedParams of add-ins too
//   if (form.Prepare()) form.ShowPreview();

#include "AddIn/NamedParams.h"
#include "client/ReportCatalogue.h"
#include "client/report/ReportFunctions.h"
#include "clientui/ReportExports.h"

#include <functional>
#include <memory>

namespace mrl::print {
class BandReport;
class FormDataSet;
class TIDesignForm;
class TQuickReport;
}

namespace tvrx {

class TfrxDialogPage;
class TStoredReportScript;

// What the program running a report gives it.
struct TReportFormSetup {
    // The named values every report starts with (the program's filter and
    // its windows' parameters); none when empty.
    std::function<void(TNamedParam &values)> startValues;
    TReportFunctions functions = CommonReportFunctions();
};

class TFReportForm {
public:
    explicit TFReportForm(const TReportFormSetup &setup);
    ~TFReportForm();
    TFReportForm(const TFReportForm &) = delete;
    TFReportForm &operator=(const TFReportForm &) = delete;

    TNamedParam &Params() { return *m_values; }
    const TNamedParam &Params() const { return *m_values; }
    const TReportFunctions &Functions() const { return m_functions; }

    // Reads the row's stream; a row without one gives an empty report with
    // the row's name. Raises mrl::Error naming the report for a stream that
    // cannot be read (nothing runs then).
    void Load(const TStoredReportRow &row);
    QString Name() const { return m_name; }
    mrl::print::TIDesignForm &Document() const { return *m_document; }

    int ReportPageCount() const;
    int DialogPageCount() const;
    QList<TfrxDialogPage *> DialogPages() const;

    // Loads the report's script (its top level runs), shows the dialog pages
    // in order, their controls' events calling the script, and opens the
    // report's data sets; the report page's print events call the script.
    // False when the user cancelled a dialog. A script error raises
    // ScriptError.
    bool Prepare();
    // Opens one data set with its markers bound (the master row's fields,
    // the dialog controls by name, then the named values).
    void OpenDataSet(mrl::print::FormDataSet &set);

    // After Prepare, with a report page: the laid-out report.
    mrl::print::BandReport &Report();
    void ShowPreview();
    void Print();
    QStringList Export(TReportExport kind, const QString &path);

    // How long one call of the report's script may run (tests shorten it).
    void setScriptTimeout(int milliseconds) { m_scriptTimeout = milliseconds; }
    // The report's script while the report runs (null: none, or stopped).
    TStoredReportScript *Script() const { return m_script.get(); }

    // Runs Work with the report's expression hooks in force.
    void WithReportHooks(const std::function<void()> &work);

private:
    std::unique_ptr<mrl::print::TIDesignForm> m_document;
    std::unique_ptr<TStoredReportScript> m_script;
    std::unique_ptr<mrl::print::BandReport> m_report;
    int m_scriptTimeout = 0;
    TNamedParamPtr m_values;
    TReportFunctions m_functions;
    QString m_name;
};

} // namespace tvrx
