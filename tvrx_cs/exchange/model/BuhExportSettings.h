#pragma once
// The general settings of the accounting export: sections MARELBUH and
// BUHTRANS of variraze.ini.
//
//   TBuhExportSettings s = LoadBuhExportSettings();
//   s.target = Buh1CWin; SaveBuhExportSettings(s);

#include <QString>

namespace tvrx::exchange {

struct TBuhExportSettings {
    int target = 0;              // from BUHTRANS/TRANS
    QString PATHBUH;             // the export folder as typed
    bool TRANSAUTO = false;
    bool GroupBox1s = false;
    int OtborStandOper = 3;      // 0-4, another value reads as 0
    QString debmol = QStringLiteral("46");
    QString credmol = QStringLiteral("41");
    QString debpost = QStringLiteral("62"); // kept as read
    QString credpost = QStringLiteral("46");
    bool ExtendedFields = false; // read only
};

TBuhExportSettings LoadBuhExportSettings();
// Writes every key but ExtendedFields, then the target's code; the
// program's automatic transfer takes TRANSAUTO. Returns the accounting
// link's flag the settings now give (Ledgora with automatic transfer).
bool SaveBuhExportSettings(const TBuhExportSettings &s);

} // namespace tvrx::exchange
