#pragma once
// Running one stock report of "Шаблоны" on the program's connection: the
// document loaded, its named values set, then the preview with its exports
// (or where a test sends it). A missing or damaged document says so and
// nothing runs.

#include "stockmini/model/StockReports.h"
#include "stockmini/model/StockminiState.h"

#include <QDate>

#include <functional>

namespace tvrx {
class TFReportForm;
}

namespace stockmini {

// Where a prepared report goes: the preview when none is set.
using StockReportOutput = std::function<void(tvrx::TFReportForm &form)>;
void SetStockReportOutput(StockReportOutput output);

// The report Kind for the state's warehouse, filter and period (Article and
// its name for "Движение товара"), from the documents of Folder, as of Today.
void RunStockReport(StockminiState &state, StockReportKind kind, const QString &article = {}, const QString &articleName = {},
                    const QString &folder = TemplatesFolder(), const QDate &today = QDate::currentDate());

} // namespace stockmini
