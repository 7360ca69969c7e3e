#pragma once
// How the user left the goods movement journal, kept per workstation in
// section "Journal:common" of variraze.ini: the checked state of its menu
// items under their names, the mini-report ranges, the tab and the order.
// Every key the journal's commands keep round-trips, those of commands
// still to come included. Missing keys take their defaults; a tab outside
// 0 to 8 and an order outside 0 to 4 read as 0.

#include <QHash>
#include <QString>
#include <QStringList>

namespace tvrx {

extern const QString JournalSettingsSection; // "Journal:common"

struct TJournalSettings {
    QHash<QString, bool> items; // by the key's name as the table writes it
    // "SelOtchetSum1", "SelOtchetSum2", "SelOtchetColc1", "SelOtchetColc2",
    // "SelOtchetValutSum1", "SelOtchetValutSum2": the mini-report ranges.
    double ranges[6] = {0, 0, 0, 0, 0, 0};
    int page = 0;  // "Page"
    int order = 0; // "ComboBox1"
    bool noOpenMini = false; // "NoOpenMini", read only

    bool item(const QString &key) const;
    void setItem(const QString &key, bool on);
};

// The Boolean keys and their defaults, in the order they are written.
const QList<QPair<QString, bool>> &JournalSettingKeys();
// The range keys in the order of TJournalSettings::ranges.
QStringList JournalRangeKeys();

TJournalSettings DefaultJournalSettings();
TJournalSettings LoadJournalSettings();
void SaveJournalSettings(const TJournalSettings &settings);

} // namespace tvrx
