/*
 * Loads and saves the journal's view state through a workstation-scoped TSaveConfig section,
 * driven by two key lists. JournalSettingKeys supplies names and defaults to the default, load and
 * save paths, so a switch missing from it is neither read nor written. The ranges go by position:
 * JournalRangeKeys and TJournalSettings::ranges must keep the same order.
 */
#include "tvrx_cs/registers/model/JournalSettings.h"

#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include <QPair>

namespace tvrx {

const QString JournalSettingsSection = QStringLiteral("Journal:common");

const QList<QPair<QString, bool>> &JournalSettingKeys()
{
    // Built once on first use and returned by reference, so callers may hold on to it. Each add
    // call gives one default to a run of names; the split into several calls keeps the writing
    // order while the defaults alternate.
    static const QList<QPair<QString, bool>> keys = [] {
        QList<QPair<QString, bool>> k;
        auto add = [&k](std::initializer_list<const char *> names, bool on) {
            for (const char *n : names)
                k.append({QString::fromLatin1(n), on});
        };
        add({"Nseeroubl", "Nseevalut"}, false);
        add({"Nseeroublvalut"}, true);
        add({"nUCH", "NITOGKOLFAS", "Nrecordcount"}, false);
        add({"N30", "Nshowdoc"}, true);
        add({"N3", "N4", "Nday", "Nmesac", "Nkvartal", "Ngod", "Ndaynedel", "Nnedel", "ns50p", "ns75p", "ns100p", "Npostav",
             "NPartPost", "N45", "NAdressDost", "NAddressOrg", "NVidDeatOrg", "Ncp_2", "NVid_Doc", "NCreditOrg", "N9", "N12",
             "NIZGOTOV", "NGRUZDECL", "N13", "N46", "N47", "N56", "NSUBGROUP", "NSUBGR1", "NSUBGR2", "NSUBGR3", "NSUBGR4",
             "N57", "nDopInfMini", "NPRODAVEC", "N37", "N53", "NotTypeDoc", "N50", "NRepOKDP", "NRepS25", "NRepS50",
             "NNameTvr", "NballNadb"},
            false);
        add({"N52", "Nfasov", "nves_edinic", "nkolball5", "NfactSum", "NuchetSum", "Nball", "NSP_KOL", "NsumOpl", "N14",
             "NItogSum", "N15", "NDevExpress", "NsumOplVal", "NuchetSumVal", "NNadbVal", "N16", "NNALPROD", "NNALPRODVAL",
             "NValPrcntTorgnadb", "NShowTip", "NShowOKDP", "NShowDepart", "NShowKonK", "NShowS25", "NShowEdnUp", "NShowNal1",
             "NShowNDS", "NShowRozn"},
            false);
        add({"Nfullorg", "nsmallorg"}, true);
        add({"NSORTDesc", "NSORTCOLUMNS", "NSORTCOLICHSUM"}, false);
        add({"nSORTStandPor"}, true);
        add({"N58", "N59", "N60", "Ndatoplat"}, false);
        add({"N62", "N64", "NKart", "NOrgOtchet"}, false);
        add({"N49"}, true);
        return k;
    }();
    return keys;
}

QStringList JournalRangeKeys()
{
    return {QStringLiteral("SelOtchetSum1"),      QStringLiteral("SelOtchetSum2"),
            QStringLiteral("SelOtchetColc1"),     QStringLiteral("SelOtchetColc2"),
            QStringLiteral("SelOtchetValutSum1"), QStringLiteral("SelOtchetValutSum2")};
}

bool TJournalSettings::item(const QString &key) const
{
    // QHash lookup is case-sensitive, so the entries are scanned instead: asking for "Nprodavec"
    // finds the table's "NPRODAVEC". An unknown key reads as false.
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    return false;
}

void TJournalSettings::setItem(const QString &key, bool on)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            // The stored spelling stays, because saving looks entries up by the table's exact
            // name; a second spelling would not be written.
            it.value() = on;
            return;
        }
    items.insert(key, on);
}

TJournalSettings DefaultJournalSettings()
{
    TJournalSettings s;
    for (const auto &[key, on] : JournalSettingKeys())
        s.items.insert(key, on);
    return s;
}

TJournalSettings LoadJournalSettings()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, JournalSettingsSection);
    TJournalSettings s;
    for (const auto &[key, on] : JournalSettingKeys())
        s.items.insert(key, cfg.ReadBool(key, on));
    const QStringList ranges = JournalRangeKeys();
    // Commas are taken as thousands marks and dropped: "1,250.50" reads as 1250.5. Text that is no
    // number gives 0.
    for (int i = 0; i < 6; ++i)
        s.ranges[i] = cfg.ReadString(ranges[i], QStringLiteral("0.0")).remove(QLatin1Char(',')).trimmed().toDouble();
    const int page = cfg.ReadInteger(QStringLiteral("Page"), 0);
    s.page = page >= 0 && page <= 8 ? page : 0;
    const int order = cfg.ReadInteger(QStringLiteral("ComboBox1"), 0);
    s.order = order >= 0 && order <= 4 ? order : 0;
    s.noOpenMini = cfg.ReadBool(QStringLiteral("NoOpenMini"), false);
    return s;
}

void SaveJournalSettings(const TJournalSettings &s)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, JournalSettingsSection);
    // An entry absent from the hash is written with its table default, so the section ends up with
    // every key of the table.
    for (const auto &[key, on] : JournalSettingKeys())
        cfg.WriteBool(key, s.items.contains(key) ? s.items.value(key) : on);
    const QStringList ranges = JournalRangeKeys();
    // Indexes 2 and 3 are the quantity bounds SelOtchetColc1 and SelOtchetColc2, so they take the
    // quantity format; the other four are sums.
    for (int i = 0; i < 6; ++i)
        cfg.WriteString(ranges[i], i == 2 || i == 3 ? FormatQty(0, 255, s.ranges[i]) : FormatSum(0, 255, s.ranges[i]));
    cfg.WriteInteger(QStringLiteral("Page"), s.page);
    cfg.WriteInteger(QStringLiteral("ComboBox1"), s.order);
}

} // namespace tvrx
