#pragma once
// The options of "Отчет о взаимодействии с организациями": what the
// settlement report shows, kept in variraze.ini under [SetOrgOtchet] (the
// last report) and [SetOrgOtchet0] (the options saved by "Сохранить" or by
// automatic saving), and the rules the dialog's boxes follow.

#include <QString>

namespace tvrx {

struct TOrgReportOptions {
    bool fullName = true;      // NName_Org "Полное имя организации"
    bool goodsName = false;    // NNameOrg "Имя товара"
    bool article = false;      // NArtOrg "Артикул"
    bool quantity = true;      // NKolOrg "Количество"
    bool sum = true;           // Nsumorg "Сумма"
    bool paid = true;          // Noplach "Оплачено"
    bool returns = false;      // Nvozvrorg "Возврат"
    bool controlDate = false;  // CheckBoxSrok "Контрольный срок"
    bool creditLimit = false;  // CheckBoxCredit "Лимит кредита"
    bool opening = true;       // NnachOrg "Данные на начало"
    bool turnover = true;      // Noborotorg "Оборот"
    bool closing = true;       // nkonorg "Данные на конец"
    QString currency;          // Valut_OrgOtchet
    bool currencyOnly = false; // CheckBoxValut "Сделать отчет только по валюте"
    bool convertDebt = false;  // CheckBoxDolgValut
    int orgType = 0;           // TypeOrg: 0 all, 1-5 type letters, 6 activity, 7 contact type
    QString activity;          // DBLookupCombo1
    QString contactType;       // DBLookupCombo2
    int bills = 1;             // RadioGroupSch: 0 "Не учитывать", 1 "Учитывать"
    int goodsMode = 0;         // Nitogorg: 0 "Только итоги", 1 "Товары и итоги"
    int paidByDate = 0;        // RadioGroupOplDat: 0 "Независимо от дат", 1 "В зависимости от дат"
    bool combined = false;     // CheckBoxComb
    bool retail = false;       // ChBx_SumRozn "Показывать розничные суммы"

    // "Данные на начало" and "Данные на конец" cannot be chosen (a goods filter is on).
    bool openingClosingLocked = false;

    bool totalsOnly() const { return goodsMode == 0; }
    bool inCurrency() const { return currencyOnly && !currency.trimmed().isEmpty(); }
};

// The values that outlive the dialog for the rest of the run.
struct TOrgReportState {
    QString currency;      // ChosenCurrencyCode: upper case, at most 4 characters
    QString activity;      // ChosenActivityKind, at most 30 characters
    QString contactType;   // ChosenContactType, at most 30 characters
    double rate = 0;       // CurrentCurrencyRate
    bool totalsOnly = true; // ReportTotalsOnly
};
TOrgReportState &OrgReportState();

inline const char OrgReportSection[] = "SetOrgOtchet";
inline const char OrgReportSavedSection[] = "SetOrgOtchet0";

// Reads the options: from [SetOrgOtchet0] on the first use of the
// workstation or when FromSaved, else from [SetOrgOtchet]; the first use
// then marks FirstIni and writes the options into [SetOrgOtchet]. With
// GoodsFilter the opening and closing are cleared and locked.
TOrgReportOptions LoadOrgReportSettings(bool fromSaved, bool goodsFilter);
// Writes the options into [SetOrgOtchet] (Current) and [SetOrgOtchet0]
// (Saved); an empty currency leaves the stored one.
void StoreOrgReportSettings(const TOrgReportOptions &options, bool current, bool saved);

// "Показывать по организации" chosen: the name boxes follow the mode.
void ApplyGoodsMode(TOrgReportOptions &options, int goodsMode);
// One of the two currency boxes was ticked (CurrencyOnly: the first).
// Without a currency the box is cleared and the answer is the message to
// show; otherwise the other box is cleared and the answer is empty.
QString TickCurrencyOption(TOrgReportOptions &options, bool currencyOnly, bool on);

} // namespace tvrx
