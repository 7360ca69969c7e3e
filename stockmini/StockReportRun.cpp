/*
 * Loads a report template, fills its parameters from the warehouse state and prepares it for
 * output. SetStockReportOutput keeps one destination for the whole program, and RunStockReport
 * hands the prepared form there, or opens the preview while that function is empty. Without a
 * connection, or when Prepare fails, nothing is output.
 */
#include "stockmini/StockReportRun.h"

#include "clientui/ReportForm.h"
#include "platform/print/BandReport.h"
#include "clientui/StoredReportRun.h"
#include "client/report/ReportFunctions.h"
#include "platform/db/ReportData.h"

#include <QDate>

namespace stockmini {

namespace {

StockReportOutput &output()
{
    static StockReportOutput o;
    return o;
}

} // namespace

void SetStockReportOutput(StockReportOutput o)
{
    output() = std::move(o);
}

void RunStockReport(StockminiState &state, StockReportKind kind, const QString &article, const QString &articleName,
                    const QString &folder, const QDate &today)
{
    if (!state.connected())
        return;
    // The documents' data sets read the program's connection, never another.
    mrl::db::ReportData::mapDatabaseName(tvrx::ReportGateDatabaseName(), state.db.name());
    tvrx::TFReportForm form{tvrx::TReportFormSetup{}};
    form.Load(ReadReportTemplate(folder, StockReportFile(kind)));
    StockReportRun run;
    run.warehouse = state.warehouse;
    run.organisation = state.filter.organisation;
    // With no period in the filter, from and to keep the defaults of StockReportRun.
    if (state.filter.hasPeriod()) {
        run.from = state.filter.from;
        run.to = state.filter.to;
    }
    run.today = today;
    run.article = article;
    run.articleName = articleName;
    const QVariantMap values = StockReportValues(run);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        form.Params().SetParam(it.key(), it.value());
    if (!form.Prepare())
        return;
    // The report's clock stands at the start of the given day, not at the moment of the run.
    form.Report().setNow(today.startOfDay());
    if (output())
        output()(form);
    else
        tvrx::ShowStoredReportPreview(form, {});
}

} // namespace stockmini
