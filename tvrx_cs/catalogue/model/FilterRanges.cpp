/*
 * Static tables describe the range dialogs by kind number, and small functions turn typed input
 * into the range a filter stores. Number text is parsed one edit at a time and the pair is then
 * normalized; dates are first limited to the open period and then checked for order. The stored
 * dates stay in the caller's TOtborValues, where one switch finds the pair of a kind for reading
 * and writing alike. An unknown kind gives null, empty dates or no change, not an error.
 */
#include "tvrx_cs/catalogue/model/FilterRanges.h"

#include "tvrx_cs/core/model/OtborValues.h"

#include <QLocale>

#include <iterator>

namespace tvrx {

const QString DateRangeOwnCaption = QStringLiteral("Введите диапазон  дат для отбора");
const QString LotsExpiryCaption = QStringLiteral("Введите сроки годности для отбора");

namespace {

constexpr TSumRangeKind kSumRangeKinds[] = {
    {0, "Отбор по сумме", TRangeNumber::RoubleSum, TRangeNumber::RoubleSum, "", ""},
    {1, "Отбор строк отчета по сумме в строке", TRangeNumber::RoubleSum, TRangeNumber::RoubleSum,
     "Отбор по сумме от ", "Отбор по сумме"},
    {2, "Отбор строк отчета по количеству товара", TRangeNumber::Quantity, TRangeNumber::Quantity,
     "Отбор по количеству от ", "Отбор по количеству"},
    {3, "Отбор строк отчета по валютной сумме", TRangeNumber::RoubleSum, TRangeNumber::RoubleSum,
     "Отбор по валютной сумме от ", "Отбор по валютной сумме"},
    {4, "Отбор по остатку товара", TRangeNumber::Quantity, TRangeNumber::Quantity, "", ""},
    {5, "Отбор по цене партии", TRangeNumber::Quantity, TRangeNumber::RoubleSum, "", ""},
};

// Matched by number with the switch in dateRangePair and, for rows with EmptyDate set, with
// DateRangeEmptySwitch: a new kind has to be added to each.
constexpr TDateRangeKind kDateRangeKinds[] = {
    {0, "N94", nullptr, false},
    {20, "NSelSrokGodn", "Введите сроки годности для отбора", false},
    {30, "Nkontrdate", "Введите контрольные сроки документов", false},
    {31, "NCorrdate", "Введите диапазон дат коррекции", false},
    {32, "NcreateDate", "Введите диапазон дат создания", false},
    {33, "NCorCrDate", nullptr, false},
    {50, "NDATOTGR", "Введите диапазон дат ОТГРУЗКИ", true},
    {55, "NDatOTDEL", "Введите диапазон дат ПЕРЕДАЧИ в отдел", true},
};

// Points into the caller's values; both pointers are set or both are null, so SetDateRangeOf tests
// only the start.
struct DateRangePair {
    QDate *start;
    QDate *end;
};

DateRangePair dateRangePair(TOtborValues &v, int kind)
{
    switch (kind) {
    case 0: return {&v.DateFrom, &v.DateTo};
    case 20: return {&v.ExpiryFrom, &v.ExpiryTo};
    case 30: return {&v.ControlDateFrom, &v.ControlDateTo};
    case 31: return {&v.CorrDateFrom, &v.CorrDateTo};
    case 32: return {&v.CreateDateFrom, &v.CreateDateTo};
    case 33: return {&v.CorrOrCreateFrom, &v.CorrOrCreateTo};
    case 50: return {&v.ShipDateFrom, &v.ShipDateTo};
    case 55: return {&v.DeptDateFrom, &v.DeptDateTo};
    default: return {nullptr, nullptr};
    }
}

} // namespace

const TSumRangeKind *SumRangeKind(int kind)
{
    for (const TSumRangeKind &k : kSumRangeKinds)
        if (k.Kind == kind)
            return &k;
    return nullptr;
}

int SumRangeWidth(int decimals)
{
    return 12 + (decimals > 0 ? decimals + 1 : 0);
}

double SumRangeValue(const QString &text)
{
    QString t = text;
    // The comma goes as a thousands separator, never as a decimal one: "1 234.50" gives 1234.5,
    // but "12,5" gives 125.
    t.remove(u' ');
    t.remove(u',');
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    return ok ? value : 0.0;
}

std::optional<QString> NormalizeSumRange(double &low, double &high)
{
    // The bounds are changed in place before the order check: 0..500 becomes 1e-10..500, and 0..0
    // becomes -1e-10..1e-10. A zero low with a negative high matches neither case and ends in the
    // message.
    if (low == 0 && high > 0)
        low = 1e-10;
    else if (low == 0 && high == 0) {
        low = -1e-10;
        high = 1e-10;
    }
    if (low > high)
        return QStringLiteral("Начальное значение больше конечного");
    return std::nullopt;
}

const TDateRangeKind *DateRangeKind(int kind)
{
    for (const TDateRangeKind &k : kDateRangeKinds)
        if (k.Kind == kind)
            return &k;
    return nullptr;
}

TDateRangeCheck ClampDateRange(const QDate &start, const QDate &end, const QDate &closed, bool mayOpenClosed)
{
    TDateRangeCheck c{start, end, {}, {}};
    // The closed date itself stays open, so a start equal to it is not moved. An invalid start
    // sorts before every valid date and is moved too.
    if (!mayOpenClosed && closed.isValid() && closed > c.Start) {
        c.Info = QStringLiteral("Для Вас закрыт доступ к периоду с датой меньше ") + closed.toString(u"dd.MM.yyyy")
                 + QStringLiteral(",поэтому диапазон будет ограничен");
        c.Start = closed;
    }
    // Tested after the move: a range lying wholly before the closed date gets both Info and Error.
    if (c.Start > c.End)
        c.Error = QStringLiteral("Дата начала больше даты конца");
    return c;
}

void DateRangeOf(const TOtborValues &values, int kind, QDate &start, QDate &end)
{
    // The cast only lets reading share the switch with writing; nothing is written through the
    // pointers here.
    const DateRangePair p = dateRangePair(const_cast<TOtborValues &>(values), kind);
    start = p.start ? *p.start : QDate();
    end = p.end ? *p.end : QDate();
}

void SetDateRangeOf(TOtborValues &values, int kind, const QDate &start, const QDate &end)
{
    const DateRangePair p = dateRangePair(values, kind);
    if (!p.start)
        return;
    *p.start = start;
    *p.end = end;
}

// The pointer leads into values and lives no longer than they do; callers must test it for null.
bool *DateRangeEmptySwitch(TOtborValues &values, int kind)
{
    if (kind == 50)
        return &values.ShipDateEmpty;
    if (kind == 55)
        return &values.DeptDateEmpty;
    return nullptr;
}

} // namespace tvrx
