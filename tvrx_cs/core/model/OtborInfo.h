#pragma once
// The snapshot of the global filter handed to stored procedures.
//
// FillOtborInfo copies the switches, six text conditions, the sum, the
// document dates and the expiry dates out of the filter (GlobalFilterValue.h,
// or the filter menu it is read from) and the values into plain fields; ApplyOtborParams gives them to the procedure's declared
// parameters "@UCHET" .. "@SID_SCLAD" (those the procedure lacks are skipped):
// 1 for only accounted, only roubles, only paid, only returned or only cash,
// 0 for the opposite, NULL for both; for each text condition 0 (off), 1
// (exact) or 2 (partial) with the text.
//
// The paid group offers three items beyond paid, unpaid and both (partly
// paid, fully unpaid, paid and partly paid). With one of them chosen
// "@OPLAT" is NULL, so a procedure that knows only the three-way switch
// never filters on a choice the user no longer has; "@OPLAT_MODE" carries
// the checked item's index 0..5 (the index the settings keep) for the
// procedures that filter by it.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class IFilterMenu;
struct TGlobalFilter;
struct TOtborValues;

struct TTextFilter {
    QString Text;
    quint8 Mode = 2; // 0 on and exact, 1 on and not exact, 2 off
    bool Except = false; // the condition is negated: everything but Text
};

// OplatSwitch beyond the three-way values.
enum : quint8 { OplatPartlyPaid = 3, OplatFullyUnpaid = 4, OplatPaidOrPartly = 5 };

class TOtborInfo {
public:
    quint8 UchetSwitch = 0; // 0 only accounted, 1 only non-accounted, 2 both
    quint8 RublSwitch = 0;  // 0 paid in roubles, 1 paid in currency, 2 both
    quint8 OplatSwitch = 0; // 0 paid, 1 unpaid, 2 both, 3..5 see above
    quint8 VozvrSwitch = 0; // 0 returned, 1 not returned, 2 both
    quint8 NalSwitch = 0;   // 0 cash, 1 non-cash, 2 both
    TTextFilter OrgFilter;
    TTextFilter ContractFilter;
    TTextFilter OpKindFilter;
    TTextFilter InfoFilter;
    TTextFilter GoodsFilter;
    TTextFilter LotFilter;
    double SumFrom = 0, SumTo = 0;
    bool SumOn = false;
    QDate DateFrom, DateTo;
    bool DateOn = false;
    QDate ExpiryFrom, ExpiryTo;
    bool ExpiryOn = false;
    // The checked item of the paid group, 0..5; kept when none is checked.
    int OplatMode = 0;
};

// The snapshot of the current session (TvrxSession.h).
TOtborInfo &MainOtborInfo();

void FillOtborInfo(TOtborInfo &info, const TGlobalFilter &filter, const TOtborValues &values);
// The same with the value read from Menu (ReadGlobalFilter).
void FillOtborInfo(TOtborInfo &info, const IFilterMenu &menu, const TOtborValues &values);

// ---- procedure parameters -------------------------------------------------------

enum class TProcParamType { Unknown, String, SmallInt, Integer, Boolean, Float, Date, DateTime };

struct TProcParam {
    QString Name; // with its "@"
    TProcParamType Type = TProcParamType::Unknown;
    QVariant Value;
};

// The declared parameters of a stored procedure, in order.
class TProcParams {
public:
    TProcParams() = default;
    TProcParams(std::initializer_list<TProcParam> params) : m_params(params) {}

    void Add(const QString &name, TProcParamType type, const QVariant &value = {});
    const QList<TProcParam> &Items() const { return m_params; }
    // By name without regard to letter case; null when absent.
    TProcParam *Find(const QString &name);
    const TProcParam *Find(const QString &name) const;
    QVariant Value(const QString &name) const;

private:
    QList<TProcParam> m_params;
};

TProcParam *FindDataSetParam(TProcParams &params, const QString &name);
// Only when the parameter's type is Type.
TProcParam *FindParamOfType(TProcParams &params, const QString &name, TProcParamType type);
// 1/0 into a small-integer or integer parameter, true/false into a Boolean
// one, nothing into others.
void SetParamFlag(TProcParam &param, bool value);
// NULL for switch 2 (and beyond), else SetParamFlag of switch 0.
void SetTriStateParam(TProcParams &params, const QString &name, int switchValue);
// Needs the string parameter TextName and ModeName (any type): Mode 2 writes
// 0 into ModeName; otherwise Text into TextName and 1 (exact) or 2 into ModeName.
// ExceptName, when the procedure declares it, gets whether the condition
// is negated (false while it is off).
void SetTextFilterParams(TProcParams &params, const QString &textName, const QString &modeName,
                         const TTextFilter &filter, const QString &exceptName = QString());

// Refills Info, then sets the parameters. WarehouseIds: the chosen ids
// joined by ",".
void ApplyOtborParams(TOtborInfo &info, const TGlobalFilter &filter, const TOtborValues &values,
                      const QString &warehouseIds, TProcParams &params);
void ApplyOtborParams(TOtborInfo &info, const IFilterMenu &menu, const TOtborValues &values,
                      const QString &warehouseIds, TProcParams &params);

// The filter applied to a procedure's data set: its open state remembered,
// closed, Apply run on Params, the values handed to the data set as its
// parameters (without "@"), and the open state put back whatever happens
// (an error travels on).
void ReapplyFilterTo(mrl::data::DataSet &dataSet, TProcParams &params,
                     const std::function<void(TProcParams &)> &apply);

// What the print-form framework calls for a command naming a procedure with
// "ALLOTBOR"; the main window installs it at start-up.
using TGlobalFilterHook = std::function<void(mrl::data::DataSet &, TProcParams &)>;
TGlobalFilterHook &GlobalFilterHook();

} // namespace tvrx
