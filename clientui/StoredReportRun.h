#pragma once
// Running one stored report of the catalogue, as every program does: the
// user must be offered it by a menu item he may see (the owner: any); a
// report of dialogs only has done its work when they close; one with a
// report page goes to the preview with its exports ("Экспорт") and mail,
// or to where a test sends it.
//
//   TFReportForm form(setup);
//   RunCatalogueReport(catalogue, id, form, [](TNamedParam &v) { v.SetParam("РеестрУник", 15); }, onError);

#include <exception>
#include <functional>

namespace tvrx {

class TFReportForm;
class TNamedParam;
class TReportCatalogue;

// What a window's error goes to (the program's error window).
using ReportErrorHandler = std::function<void(std::exception_ptr error)>;

// Where a prepared report goes: the preview by default; tests take it instead.
using StoredReportOutput = std::function<void(TFReportForm &form)>;
void SetStoredReportOutput(StoredReportOutput output);

// The preview of a stored report with its exports ("Экспорт") and mail;
// their errors go to OnError (none: they are raised).
void ShowStoredReportPreview(TFReportForm &form, const ReportErrorHandler &onError);

// Reads the report into Form, sets Params (after the program's start
// values), runs its dialogs and puts the report out. Raises mrl::Error
// "Указан код несуществующего отчета. Обратитесь к адинистратору." for an
// id without a report and "Отчет \"NAME\" Вам не разрешен" for one the user
// is not offered.
void RunCatalogueReport(const TReportCatalogue &catalogue, int reportId, TFReportForm &form,
                        const std::function<void(TNamedParam &values)> &params, const ReportErrorHandler &onError);

} // namespace tvrx
