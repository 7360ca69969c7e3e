/*
 * Answers a stored report's calls by function name. The position of the name in one table selects
 * the kind of value and the filter, precision or register behind it, so the table, the id arrays
 * and the index ranges in the callback form one numbering and must change together. Filters and
 * current documents are read when the report calls, not when the function set is built, so later
 * changes to them are seen.
 */
#include "orders/otbor/model/OrderReportFunctions.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "platform/base/DecimalRound.h"

#include <memory>

namespace orders {

namespace {

// Found by position: 0 to 11 are dates, 12 to 15 texts, 16 to 20 states, 21 and 22 marks, 23 to 25
// rounding, 26 to 30 register keys. A row inserted in the middle moves the rows after it onto
// another filter.
const QList<TOrderReportFunction> kTable = {
    {"Дата_ЗЯ_Н", "function %s : TDateTime", ""},     {"Дата_ЗЯ_К", "function %s : TDateTime", ""},
    {"Дата_ЗК_Н", "function %s : TDateTime", ""},     {"Дата_ЗК_К", "function %s : TDateTime", ""},
    {"Дата_П_Н", "function %s : TDateTime", ""},      {"Дата_П_К", "function %s : TDateTime", ""},
    {"Дата_Т_Н", "function %s : TDateTime", ""},      {"Дата_Т_К", "function %s : TDateTime", ""},
    {"Дата_ПЛ_Н", "function %s : TDateTime", ""},     {"Дата_ПЛ_К", "function %s : TDateTime", ""},
    {"Дата_С_Н", "function %s : TDateTime", ""},      {"Дата_С_К", "function %s : TDateTime", ""},
    {"Срочность", "function %s : string", ""},        {"Покупатель", "function %s : string", ""},
    {"Поставщик", "function %s : string", ""},        {"Перевозчик", "function %s : string", ""},
    {"Состояние_ЗЯ", "function %s : integer", ""},    {"Состояние_ЗК", "function %s : integer", ""},
    {"Состояние_ПЗ", "function %s : integer", ""},    {"Состояние_П", "function %s : integer", ""},
    {"Состояние_Т", "function %s : integer", ""},     {"Отметка_ЗЯ", "function %s : integer", ""},
    {"Отметка_ЗК", "function %s : integer", ""},      {"KRDU", "function %s(Value:Double) : Double", ""},
    {"RDU", "function %s(Value:Double) : Double", ""}, {"VRDU", "function %s(Value:Double) : Double", ""},
    {"BOF_ID", "function %s : integer", "Номер заявки в реестре"},
    {"SUO_ID", "function %s : integer", "Номер заказа в реестре"},
    {"SOA_SUO_ID", "function %s : integer", "Номер подтвержденного заявки в реестре"},
    {"SDE_ID", "function %s : integer", "Номер инвойса в реестре"},
    {"SWB_ID", "function %s : integer", "Номер посылки в реестре"},
};

// The filters of functions 0 to 22, in the table's order (dates give two functions each).
const QUuid kDates[] = {otbor::OfferDate, otbor::OrderDate, otbor::WayBillDate, otbor::RouteDate, otbor::PlanDate, otbor::PFPlatDate};
const QUuid kTexts[] = {otbor::Urgency, otbor::OfferID, otbor::SupplierID, otbor::TransporterID};
const QUuid kStates[] = {otbor::OfferState, otbor::OrderState, otbor::AcceptedState, otbor::WayBillState, otbor::RouteState};
const QUuid kMarks[] = {otbor::MarkedOffers, otbor::MarkedOrders};

} // namespace

const QList<TOrderReportFunction> &OrderReportFunctionTable()
{
    return kTable;
}

QDateTime ReportFilterBound(const tvrx::TVarList *filters, const QUuid &id, bool end)
{
    const auto *f = filters ? filters->Find<TVarDate>(id) : nullptr;
    // No list, no such filter in it and a filter that is off all end in the same open bound.
    if (!f || !f->Active())
        return end ? ReportFilterLatest() : ReportFilterEarliest();
    switch (f->GetIntervalType()) {
    case itBefore:
        // The start is kept at midnight, so before 05.03.2007 ends at 05.03.2007 00:00 and leaves
        // that day out.
        return end ? f->DateStart() : ReportFilterEarliest();
    case itAfter:
        return end ? ReportFilterLatest() : f->DateStart();
    default:
        return end ? f->DateEnd() : f->DateStart();
    }
}

QDateTime ReportFilterEarliest()
{
    static const QDateTime d(QDate(1899, 1, 1), QTime(0, 0));
    return d;
}

QDateTime ReportFilterLatest()
{
    static const QDateTime d(QDate(2100, 1, 1), QTime(0, 0));
    return d;
}

tvrx::TReportFunctions OrderReportFunctions(TOrderReportContext context)
{
    tvrx::TReportFunctions f;
    for (const TOrderReportFunction &row : kTable)
        f.names << QString::fromUtf8(row.name);
    const QStringList names = f.names;
    // The callback shares ownership of the context and may outlive this call. The filter list
    // inside is a plain pointer and must live as long as the callback is used.
    auto shared = std::make_shared<TOrderReportContext>(std::move(context));
    f.compute = [names, shared](const QString &name, const QVariantList &args, const tvrx::TNamedParam &) -> QVariant {
        const int no = int(names.indexOf(name));
        const tvrx::TVarList *filters = shared->filters;
        if (no < 12) {
            // Dates come in pairs, start then end: function 5 takes kDates[2] and, being odd, its
            // end.
            return ReportFilterBound(filters, kDates[no / 2], no % 2 == 1);
        }
        if (no < 16) {
            const auto *t = filters ? filters->Find<TVarStringCompare>(kTexts[no - 12]) : nullptr;
            // Gives the stored text as it is, without telling whether the filter means equal or
            // contained.
            return t && t->Active() ? t->CompareString() : QString();
        }
        if (no < 21) {
            const auto *s = filters ? filters->Find<TDocStateOtbor>(kStates[no - 16]) : nullptr;
            if (!s || !s->Active())
                return 0;
            // 0 already means no filter, so states are renumbered: 0 becomes 2, 1 stays 1 and 2
            // becomes 3. Any other state, such as 255, reads like a filter that is off.
            switch (s->DocState()) {
            case 0:
                return 2;
            case 1:
                return 1;
            case 2:
                return 3;
            default:
                return 0;
            }
        }
        if (no < 23) {
            const auto *m = filters ? filters->Find<TVarBool>(kMarks[no - 21]) : nullptr;
            // 0 is off, 1 is marked, 2 is not marked.
            return !m || !m->Active() ? 0 : (m->Value() ? 1 : 2);
        }
        if (no < 26) {
            const int digits = no == 23 ? shared->quantityDecimals : no == 24 ? shared->roubleDecimals : shared->currencyDecimals;
            // Called without an argument it rounds 0, since value(0) is then an empty QVariant.
            return mrl::RoundToDigits(digits, args.value(0).toDouble());
        }
        // Must follow rows 26 to 30: SDE_ID is row 29, so it takes entry 3, Invoices.
        static const TOrderRegister registers[] = {TOrderRegister::Requests, TOrderRegister::SupplierOrders,
                                                   TOrderRegister::ConfirmedOrders, TOrderRegister::Invoices,
                                                   TOrderRegister::Parcels};
        const std::optional<qint64> key = shared->currentKey ? shared->currentKey(registers[no - 26]) : std::nullopt;
        return key ? QVariant(*key) : QVariant(-1);
    };
    return f;
}

} // namespace orders
