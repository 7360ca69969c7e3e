#pragma once
// The stock reports of "Отчеты" and the goods directory: report documents
// of our report layer in "Шаблоны" beside the program, run with the current
// warehouse, the organisation filter and the period as bound values (the
// documents' data sets name them as ":id_sclad", ":otborg", ":date_n",
// ":date_k1" …), never as text put into their SQL.
//
//   form.Load(ReadReportTemplate(TemplatesFolder(), StockReportFile(StockReportKind::Total)));
//   for (auto [name, value] : StockReportValues(values).asKeyValueRange()) form.Params().SetParam(name, value);

#include "client/ReportCatalogue.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace stockmini {

enum class StockReportKind {
    Total,         // "Остатки товаров (общий)"
    Detailed,      // "Остатки товаров (детальный)"
    Ttn,           // "Отчет по ТТН"
    StoragePeriod, // "Остатки ед. хранения за период"
    GoodsMovement, // the goods directory's "Движение товара"
};

// The document's file in "Шаблоны" ("Bill_ost_tov.fr3" …).
QString StockReportFile(StockReportKind kind);
// "Шаблоны" beside the program.
QString TemplatesFolder();
// The document File of Folder as a stored report; a missing or unreadable
// file raises a message naming its path (a damaged one says so when loaded).
tvrx::TStoredReportRow ReadReportTemplate(const QString &folder, const QString &file);

struct StockReportRun {
    int warehouse = 0;
    QString organisation; // the filter's counterparty code; empty: none
    QDate from, to;       // invalid: no period filter
    QDate today;
    QString article, articleName; // "Движение товара" only
};
// The named values a report reads: id_sclad; otborg ('' without a filter);
// date_n and date_k (the first and last day's first moments) and date_k1
// (the first moment after the last day) — without a period the widest
// range; period_text, today_text; cod_artic and name_predm.
QVariantMap StockReportValues(const StockReportRun &run);

} // namespace stockmini
