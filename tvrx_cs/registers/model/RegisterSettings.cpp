/*
 * Carries a TRegisterView to and from TSaveConfig, with loading and saving driven by the same two
 * tables, so a key and its member are paired in one place. Loading starts from a default-built
 * view and offers most of the defaults as fallbacks; the three numeric choices are range-checked
 * only on loading. The pane heights pass in either direction only while keepSizes is set, so that
 * flag has to be known before them.
 */
#include "tvrx_cs/registers/model/RegisterSettings.h"

#include "client/SaveConfig.h"

#include <algorithm>
#include <utility>

namespace tvrx {

const QString RegisterSettingsSection = QStringLiteral("ReestrNakl:common");

namespace {

// A value outside 0 to last becomes 0, not the nearest bound: with last 5, both 6 and -1 give 0.
int inRange(int value, int last)
{
    return value >= 0 && value <= last ? value : 0;
}

struct FlagKey {
    const char *key;
    bool TRegisterView::*member;
};

// Both directions walk this table, so a new flag needs one row here. The strings are the stored
// keys: respelling one loses the value already saved under it.
const FlagKey Flags[] = {
    {"N19", &TRegisterView::lines},
    {"N20", &TRegisterView::linesKeepHeight},
    {"NITOG", &TRegisterView::actualTotals},
    {"NROZN", &TRegisterView::retailTotals},
    {"Nuchet", &TRegisterView::accountingTotals},
    {"NITOGKOLFAS", &TRegisterView::packTotals},
    {"NITOGNALPR", &TRegisterView::salesTaxTotals},
    {"NITOGNALOG", &TRegisterView::taxTotals},
    {"NDatOpl", &TRegisterView::payDates},
    {"OtbNumDoc", &TRegisterView::number},
    {"NPlatDoc", &TRegisterView::payments},
    {"NPlatAll", &TRegisterView::allPayments},
    {"NITOGVALUT", &TRegisterView::currencyTotals},
    {"NContrSrok", &TRegisterView::missingControl},
    {"NNEOPL", &TRegisterView::unpaidDates},
    {"NVolume", &TRegisterView::volume},
    {"Ndorva_nac", &TRegisterView::discount},
    {"NDOPINF", &TRegisterView::billInfo},
    {"ndopinf_po", &TRegisterView::note},
    {"NChangeNameOrg", &TRegisterView::fixedOrgName},
    {"NSaverazmer", &TRegisterView::keepSizes},
    {"nUCH", &TRegisterView::accountedStrip},
    {"NschContr", &TRegisterView::billsShipControl},
    {"NRNContr", &TRegisterView::invoicesShipControl},
};

const std::pair<const char *, int TRegisterView::*> Heights[] = {
    {"PanelReestr", &TRegisterView::listHeight},
    {"Panelsoderg", &TRegisterView::linesHeight},
    {"Panelplat", &TRegisterView::paymentsHeight},
};

} // namespace

TRegisterView LoadRegisterView()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, RegisterSettingsSection);
    TRegisterView v;
    for (const FlagKey &f : Flags)
        v.*f.member = cfg.ReadBool(QLatin1String(f.key), v.*f.member);
    v.sort = inRange(cfg.ReadInteger(QStringLiteral("ComboBox1"), 0), 5);
    v.page = inRange(cfg.ReadInteger(QStringLiteral("Page"), 0), 4);
    v.seeArchive = inRange(cfg.ReadInteger(QStringLiteral("SeeArchiv"), 0), 2);
    v.payFrom = cfg.ReadDateTime(QStringLiteral("NDatOplFrom"), QDateTime(v.payFrom, QTime())).date();
    v.payTo = cfg.ReadDateTime(QStringLiteral("NDatOplTo"), QDateTime(v.payTo, QTime())).date();
    v.numberText = cfg.ReadString(QStringLiteral("OtbNumStr"), QString());
    // keepSizes is itself one of the flags read above, so this test must stay after that loop. A
    // negative stored height becomes 0.
    if (v.keepSizes)
        for (const auto &[key, member] : Heights)
            v.*member = std::max(0, cfg.ReadInteger(QLatin1String(key), v.*member));
    // Trimmed before the cut, so leading blanks do not use up the ten characters.
    v.totalsCurrency = cfg.ReadString(QStringLiteral("CODITOGVALUT"), v.totalsCurrency).trimmed().left(10);
    return v;
}

void SaveRegisterView(const TRegisterView &v)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, RegisterSettingsSection);
    for (const FlagKey &f : Flags)
        cfg.WriteBool(QLatin1String(f.key), v.*f.member);
    cfg.WriteInteger(QStringLiteral("ComboBox1"), v.sort);
    cfg.WriteInteger(QStringLiteral("Page"), v.page);
    cfg.WriteInteger(QStringLiteral("SeeArchiv"), v.seeArchive);
    cfg.WriteDateTime(QStringLiteral("NDatOplFrom"), QDateTime(v.payFrom, QTime(0, 0)));
    cfg.WriteDateTime(QStringLiteral("NDatOplTo"), QDateTime(v.payTo, QTime(0, 0)));
    cfg.WriteString(QStringLiteral("OtbNumStr"), v.numberText);
    cfg.WriteString(QStringLiteral("CODITOGVALUT"), v.totalsCurrency);
    // With keepSizes off the height keys are not written here, so this call does not replace
    // heights stored earlier.
    if (v.keepSizes)
        for (const auto &[key, member] : Heights)
            cfg.WriteInteger(QLatin1String(key), v.*member);
}

} // namespace tvrx
