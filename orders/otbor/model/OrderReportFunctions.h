#pragma once
// MarelOrder's report functions ("Функции системы" of its stored reports):
// the bounds, texts, states and marks of the program-wide register filters,
// rounding to the program's decimals with halves away from zero, and the
// current document of each open register (-1 while it is closed).
//
//   TReportFormSetup setup;
//   setup.functions = JoinReportFunctions(CommonReportFunctions(), OrderReportFunctions(context));

#include "client/report/ReportFunctions.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

namespace tvrx {
class TVarList;
}

namespace orders {

struct TOrderReportFunction {
    const char *name;
    const char *declaration; // the name goes in for %s
    const char *description;
};
// The 31 functions in their order.
const QList<TOrderReportFunction> &OrderReportFunctionTable();

enum class TOrderRegister { Requests, SupplierOrders, ConfirmedOrders, Invoices, Parcels };

struct TOrderReportContext {
    const tvrx::TVarList *filters = nullptr; // the program-wide set
    int quantityDecimals = 2, roubleDecimals = 2, currencyDecimals = 2;
    // The key of the register's current document; nothing while it is
    // closed (an open empty one: 0).
    std::function<std::optional<qint64>(TOrderRegister)> currentKey;
};

tvrx::TReportFunctions OrderReportFunctions(TOrderReportContext context);

// The bounds an inactive date filter gives.
// The start (End false) or the end of a date filter of the list as the
// report functions give it: 01.01.1899 and 01.01.2100 when it is off or
// open on that side, else the filter's own date.
QDateTime ReportFilterBound(const tvrx::TVarList *filters, const QUuid &id, bool end);
QDateTime ReportFilterEarliest();
QDateTime ReportFilterLatest();

} // namespace orders
