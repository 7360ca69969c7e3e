/*
 * Reads and writes the report's choices in two ini sections through one table of keys, and keeps
 * the choices consistent with each other. A load picks one section, replaces out-of-range numbers,
 * drops combinations that cannot stand together and, on the first use, hands the result to the
 * store for the current section. The activity and the contact type come from a state shared for
 * the run, not from the ini file.
 */
#include "tvrx_cs/settlement/model/OrgReportOptions.h"

#include "client/SaveConfig.h"

namespace tvrx {

namespace {

// One on/off choice: its ini key, the option it fills and the value taken when the key is absent.
// That value can differ from the member's own initial one: combined starts false in a new
// TOrgReportOptions but loads as true.
struct OrgReportFlag {
    const char *key;
    bool TOrgReportOptions::*member;
    bool restoreDefault;
};

// The order the dialog reads them in; every key keeps the control's name.
const OrgReportFlag orgReportFlags[] = {
    {"NName_Org", &TOrgReportOptions::fullName, true},      {"NNameOrg", &TOrgReportOptions::goodsName, false},
    {"NArtOrg", &TOrgReportOptions::article, false},        {"NKolOrg", &TOrgReportOptions::quantity, true},
    {"CheckBoxSrok", &TOrgReportOptions::controlDate, false}, {"CheckBoxCredit", &TOrgReportOptions::creditLimit, false},
    {"ChBx_SumRozn", &TOrgReportOptions::retail, false},    {"Nsumorg", &TOrgReportOptions::sum, true},
    {"Noplach", &TOrgReportOptions::paid, true},            {"Nvozvrorg", &TOrgReportOptions::returns, false},
    {"NnachOrg", &TOrgReportOptions::opening, true},        {"CheckBoxComb", &TOrgReportOptions::combined, true},
    {"Noborotorg", &TOrgReportOptions::turnover, true},     {"nkonorg", &TOrgReportOptions::closing, true},
};

// Replaces instead of clamping: 9 in the range 0 to 7 with otherwise 0 gives 0, not 7.
int orgReportInRange(int value, int low, int high, int otherwise)
{
    return value < low || value > high ? otherwise : value;
}

} // namespace

TOrgReportState &OrgReportState()
{
    static TOrgReportState state;
    return state;
}

TOrgReportOptions LoadOrgReportSettings(bool fromSaved, bool goodsFilter)
{
    TOrgReportOptions o;
    bool firstIni = false;
    {
        // Both config objects end with this block, before the store below opens the current
        // section again.
        TSaveConfig current = TSaveConfig::Create(DestWorkstation, QLatin1String(OrgReportSection));
        TSaveConfig saved = TSaveConfig::Create(DestWorkstation, QLatin1String(OrgReportSavedSection));
        firstIni = current.ReadBool(QStringLiteral("FirstIni"), true);
        const TSaveConfig &from = firstIni || fromSaved ? saved : current;
        for (const OrgReportFlag &f : orgReportFlags)
            o.*f.member = from.ReadBool(QLatin1String(f.key), f.restoreDefault);
        o.orgType = from.ReadInteger(QStringLiteral("TypeOrg"), 0);
        if (goodsFilter) {
            o.opening = o.closing = false;
            o.openingClosingLocked = true;
        }
        o.currency = from.ReadString(QStringLiteral("Valut_OrgOtchet"), QString());
        // Without a currency both boxes stay off whatever is stored; with both stored on,
        // currencyOnly wins.
        if (!o.currency.trimmed().isEmpty()) {
            o.currencyOnly = from.ReadBool(QStringLiteral("CheckBoxValut"), false);
            o.convertDebt = from.ReadBool(QStringLiteral("CheckBoxDolgValut"), false);
            if (o.currencyOnly)
                o.convertDebt = false;
        }
        o.bills = orgReportInRange(from.ReadInteger(QStringLiteral("RadioGroupSch"), 1), 0, 1, 1);
        o.paidByDate = orgReportInRange(from.ReadInteger(QStringLiteral("RadioGroupOplDat"), 0), 0, 1, 0);
        const TOrgReportState &state = OrgReportState();
        o.orgType = orgReportInRange(o.orgType, 0, 7, 0);
        // Types 6 and 7 need a value from the shared state; while that is still empty, a stored 6
        // falls back to 0.
        if ((o.orgType == 6 && state.activity.isEmpty()) || (o.orgType == 7 && state.contactType.isEmpty()))
            o.orgType = 0;
        o.activity = state.activity;
        o.contactType = state.contactType;
        // Applied after the flags, so mode 1 overrides the name boxes just read; mode 0 keeps them
        // as read.
        const int mode = orgReportInRange(from.ReadInteger(QStringLiteral("Nitogorg"), 0), 0, 1, 0);
        if (mode == 1)
            ApplyGoodsMode(o, 1);
        if (firstIni)
            current.WriteBool(QStringLiteral("FirstIni"), false);
    }
    if (firstIni)
        StoreOrgReportSettings(o, true, false);
    return o;
}

void StoreOrgReportSettings(const TOrgReportOptions &o, bool current, bool saved)
{
    auto write = [&o](const char *section) {
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QLatin1String(section));
        for (const OrgReportFlag &f : orgReportFlags)
            cfg.WriteBool(QLatin1String(f.key), o.*f.member);
        cfg.WriteInteger(QStringLiteral("TypeOrg"), o.orgType);
        cfg.WriteInteger(QStringLiteral("Nitogorg"), o.goodsMode);
        cfg.WriteBool(QStringLiteral("CheckBoxValut"), o.currencyOnly);
        cfg.WriteBool(QStringLiteral("CheckBoxDolgValut"), o.convertDebt);
        if (!o.currency.trimmed().isEmpty())
            cfg.WriteString(QStringLiteral("Valut_OrgOtchet"), o.currency);
        cfg.WriteInteger(QStringLiteral("RadioGroupSch"), o.bills);
        cfg.WriteInteger(QStringLiteral("RadioGroupOplDat"), o.paidByDate);
    };
    if (current)
        write(OrgReportSection);
    if (saved)
        write(OrgReportSavedSection);
}

void ApplyGoodsMode(TOrgReportOptions &o, int goodsMode)
{
    // Anything but 1 counts as mode 0.
    o.goodsMode = goodsMode == 1 ? 1 : 0;
    o.fullName = o.goodsMode == 0;
    o.goodsName = o.article = o.goodsMode == 1;
}

QString TickCurrencyOption(TOrgReportOptions &o, bool currencyOnly, bool on)
{
    bool &box = currencyOnly ? o.currencyOnly : o.convertDebt;
    bool &other = currencyOnly ? o.convertDebt : o.currencyOnly;
    box = on;
    if (!on)
        return {};
    // On a refusal the ticked box alone is cleared; the other keeps its state.
    if (o.currency.trimmed().isEmpty()) {
        box = false;
        return QStringLiteral("Сначала выберите валюту!");
    }
    other = false;
    return {};
}

} // namespace tvrx
