/*
 * Loads and saves the accounting export's settings in the workstation's configuration, and hands
 * saved changes on to the running program. Both functions use the two section names below, so each
 * key is read where it was written. The target number is stored as a two-letter code and goes
 * through ReadTargetCode and TargetCode.
 */
#include "tvrx_cs/exchange/model/BuhExportSettings.h"

#include "tvrx_cs/exchange/model/BuhTargets.h"

#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"

namespace tvrx::exchange {

namespace {
const QString BuhSection = QStringLiteral("MARELBUH");
const QString BuhTransSection = QStringLiteral("BUHTRANS");
} // namespace

TBuhExportSettings LoadBuhExportSettings()
{
    TBuhExportSettings s;
    const TSaveConfig trans = TSaveConfig::Create(DestWorkstation, BuhTransSection);
    // Without a TRANS key the default "MAREL" is cut to "MA" by ReadTargetCode, which gives
    // BuhMarelDos.
    s.target = ReadTargetCode(trans.ReadString(QStringLiteral("TRANS"), QStringLiteral("MAREL")));
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, BuhSection);
    s.PATHBUH = cfg.ReadString(QStringLiteral("PATHBUH"), {});
    s.TRANSAUTO = cfg.ReadBool(QStringLiteral("TRANSAUTO"), false);
    s.GroupBox1s = cfg.ReadBool(QStringLiteral("GroupBox1s"), false);
    s.OtborStandOper = cfg.ReadInteger(QStringLiteral("OtborStandOper"), 3);
    // A missing key gives 3, while a stored 7 or -1 becomes 0.
    if (s.OtborStandOper < 0 || s.OtborStandOper > 4)
        s.OtborStandOper = 0;
    // The initial value in the struct doubles as the default, so debmol stays "46" when its key is
    // missing.
    s.debmol = cfg.ReadString(QStringLiteral("debmol"), s.debmol);
    s.credmol = cfg.ReadString(QStringLiteral("credmol"), s.credmol);
    s.debpost = cfg.ReadString(QStringLiteral("debpost"), s.debpost);
    s.credpost = cfg.ReadString(QStringLiteral("credpost"), s.credpost);
    s.ExtendedFields = cfg.ReadBool(QStringLiteral("ExtendedFields"), false);
    return s;
}

bool SaveBuhExportSettings(const TBuhExportSettings &s)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, BuhSection);
    cfg.WriteBool(QStringLiteral("GroupBox1s"), s.GroupBox1s);
    cfg.WriteBool(QStringLiteral("TRANSAUTO"), s.TRANSAUTO);
    cfg.WriteString(QStringLiteral("PATHBUH"), s.PATHBUH);
    cfg.WriteInteger(QStringLiteral("OtborStandOper"), s.OtborStandOper);
    cfg.WriteString(QStringLiteral("debmol"), s.debmol);
    cfg.WriteString(QStringLiteral("credmol"), s.credmol);
    cfg.WriteString(QStringLiteral("debpost"), s.debpost);
    cfg.WriteString(QStringLiteral("credpost"), s.credpost);
    TSaveConfig::Create(DestWorkstation, BuhTransSection).WriteString(QStringLiteral("TRANS"), TargetCode(s.target));
    // The running program holds its own copy of these two values and would otherwise go on with
    // the old ones.
    TProgramSettings &program = ProgramSettings();
    program.accounting.TRANSAUTO = s.TRANSAUTO;
    program.accounting.TRANS = TargetCode(s.target);
    return s.target == BuhLedgora && s.TRANSAUTO;
}

} // namespace tvrx::exchange
