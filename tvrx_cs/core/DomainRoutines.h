#pragma once
// Routines bound to the program's data and settings that registers, reports,
// document entry and the main window share: pieces of SQL built from the
// global filter, numbers formatted by the decimals settings, the test of a
// changed document against the filter menu, the closed period, the own
// firm's requisites and the debt text of a counterparty.
//
// Values reach SQL only as bound parameters (directly or through
// SqlCondition); the texts built here hold column and table names of the
// program and placeholders.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QComboBox;

namespace mrl::db {
class Database;
class Dialect;
class Query;
} // namespace mrl::db

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

// ---- decimals settings (kept by the program settings) --------------------------
struct TDecimalsSettings {
    int Znak_drb = 2;  // rouble sums and prices
    int Colc_drb = 3;  // quantities
    int Valt_drb = 2;  // currency sums
    bool razdtriad = false; // thousands separators in displayed numbers
};
// The run's decimals: those of the program settings (section Common), so
// the number formats follow what the user set.
TDecimalsSettings DecimalsSettings();
void SetDecimalsSettings(const TDecimalsSettings &settings);

// Digits of 128 or more mean the setting. Width 0: trimmed text; another
// Width right-aligns in that many characters (a longer text is not cut).
QString FormatSum(int width, int digits, double value);
QString FormatQty(int width, int digits, double value);
double RoundSum(double value);
double RoundQty(double value);
// Floating-point fields tagged 10, 11, 12 get their display format: of all
// fields, or of the first Count.
void SetFloatDisplayFormats(mrl::data::DataSet &dataSet);
void SetTableFloatFormats(mrl::data::DataSet &table, int count);
// Tag -1 for every hidden field, 0 for every visible one.
void TagHiddenFields(mrl::data::DataSet &dataSet);

// ---- SQL pieces -------------------------------------------------------------
// FieldName (a column of the program) against the organisation-group choice
// of the filter, with a line break before and after; the group ids are bound
// into Params. Raises mrl::Error for a group id that is no whole number.
QString BuildCrmGroupFilter(const QString &fieldName, const TOtborValues &values, const mrl::db::Dialect &dialect,
                            QVariantMap &params);
// Nothing for an empty Condition; else " AND " before it when HasAny.
void AppendAndCondition(const QString &condition, QString &where, bool &hasAny);
// The FROM list of the movement journal for the checked filter items.
QString BuildJournalFromList(const IFilterMenu &menu);

// Default when the field is null, else its value.
QVariant FieldValueOrDefault(const mrl::data::Field &field, const QVariant &defaultValue);

// A free connection of the pool; Kind is not looked at (callers pass 1).
QString GetDatabaseName(int kind);
// A query holding Text on the connection GetDatabaseName(Kind) gives.
std::unique_ptr<mrl::db::Query> NewQueryForKind(int kind, const QString &text);

// The keepers (SCLAD_R.C_1) of the warehouses Ids, joined by ",".
QString GetWarehouseKeepers(const mrl::db::Database &db, const QStringList &ids);
// Appends the currency codes; a database error ends the filling with a beep.
void FillCurrencyCombo(const mrl::db::Database &db, QComboBox &combo);

// ---- the filter test of a changed document -------------------------------------
// Flags: 1 paid, 2 unpaid, 4 returned, 8 not returned, 16 accounted, 32 not
// accounted, 64 cash, 128 non-cash, 256 paid in roubles, 512 paid in currency.
// While a paid item finer than paid/unpaid is chosen the paid bits pass.
bool MatchesMainFilter(const IFilterMenu &menu, const TOtborValues &values, quint32 flags, const QDate &lowDate,
                       const QDate &highDate);

// ---- closed period, own firm, debts -----------------------------------------------
// Invalid: no closed period, or not applied to this user.
QDate &ClosedPeriodDate();

struct TClosedPeriodContext {
    std::function<bool(const QString &)> allowed;
    bool allWarehouses = true;
    QStringList warehouseIds;
    // Applies the current range again (the date filter's SetDateRangeFilter).
    std::function<void()> reapplyRange;
};
// Sets ClosedPeriodDate and the date items of the menu. Database errors
// pass on.
void LoadClosedPeriod(const mrl::db::Database &db, IFilterMenu &menu, const TClosedPeriodContext &context);

struct TOwnFirm {
    QString OwnFirmCode, Name_User, NameP_User, Bank_User, SCT_B_USER, SCT_2_USER, PST_B_USER, COD_B_USER,
        TOWNB_USER, adres_user, Tel1_user, Tel2_user, fax_user, OKONH_User, OKPO_User, KPP;
};
TOwnFirm &OwnFirm();
// Fills OwnFirm from the firm whose code FirmCode names (cut to 8); a
// database error counts as no firm.
void LoadOwnFirmRequisites(const mrl::db::Database &db, const QString &firmCode);
// Key "Small_Name_sclad" of section Common of variraze.ini for the chosen warehouses.
QString OwnFirmCodeSetting(bool allWarehouses, const QString &warehouseIdList);

QStringList &PartnerDebtValues();
struct TPartnerDebtContext {
    bool allWarehouses = true;
    QStringList warehouseIds;
    int interfaceMode = 0; // -3: order forms, no warehouse restriction
    QDate today;
};
// "Просрочено ...\r\nТекущий долг ...\nМакс.кредит ..."; fills
// PartnerDebtValues. Any error gives an empty text and keeps the values.
QString GetPartnerDebtText(const mrl::db::Database &db, const QString &orgCode, const QString &currency,
                           const TPartnerDebtContext &context);

// ---- codes and dates --------------------------------------------------------------------
// Negative, 0 or positive as A sorts before, with or after B in the
// program's order of codes: the apostrophe first, then the hyphen, then
// the blank; № between N and O, ™ between T and U; other special
// characters by their Windows-1251 codes; the rest by the locale without
// regard to case. A code that begins with the other sorts by ServerVersion7
// (MarelIni.h).
int CompareCodes(const QString &a, const QString &b);
// 1 when the special character X sorts after C, -1 before.
int CompareSpecialChar(QChar c, QChar x);
// 0 for a month outside 1..12.
int DaysInMonthOf(int month, int year);
// "dd.mm.yy" or "dd.mm.yyyy": two-digit years up to 93 are 20xx, 94..99
// 19xx, three-digit ones gain 1000. A year outside 1700..2093 is warned
// about, not refused. Raises mrl::Error for a text that is no date.
QDate StrToDateChecked(const QString &text);

// ---- texts and messages ------------------------------------------------------------
QString GetTaxOperationText(int code);
QString QuotesToUnderscores(const QString &text, bool &hadQuotes);
QString RemoveDoubleQuotes(const QString &text);
void ShowAccessDenied();
void ShowCannotCloseWindow();

} // namespace tvrx
