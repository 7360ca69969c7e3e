#pragma once
// Exchange with the point-of-sale program РМК Ортан-кассир: the goods
// catalogue goes to every register's folder as mplu.dbf and Ready.dbf, and
// each register's sales journal (jrn.dbf) comes in as outgoing invoices of
// the first chosen warehouse.
//
//   TdmOrvenixExchange pos(db, {.installFolder = PosInstallFolder(), .warehouse = id,
//                               .ownFirm = name}, waiter);
//   const int registers = pos.ExportGoods();
//   const TPosImportResult r = pos.ImportInvoices();
//
// The registers are the rows of ortnposl.dbf of the install folder; a
// register's folder must lie inside the install folder. The program and
// this exchange share a folder through marker files: while "blocked.dbf" is
// there the register takes no catalogue, while "jupdate.dbf" is there it
// writes its journal; this exchange holds "jlocked.dbf" while it reads the
// journal. The journal's sales are booked by MRL_POS_INVOICES in one
// transaction, and the journal loses the booked rows only after the commit
// (written beside and renamed over): a run stopped in between finds them
// taken and books nothing twice. A code without a bar-code row stays in the
// journal and is listed.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

// The section and key of the workstation settings (variraze.ini) that hold
// the install folder of the point-of-sale program.
inline const QString PosSettingsSection = QStringLiteral("OrtanKassir");
inline const QString PosInstallDirKey = QStringLiteral("InstallDir");
// The buyer at the register.
inline const QString PosBuyerCode = QStringLiteral("ПОКУП");

// The folder text trimmed, with a trailing "/" when not empty.
QString NormalizeFolder(const QString &folder);
// The install folder from the workstation settings, normalised; empty when
// the key is not set.
QString PosInstallFolder();
bool PosProgramInstalled();
// "\"РМК Ортан-кассир\" не установленно"
QString PosNotInstalledText();

struct TPosRegister {
    QString name;   // cashreg, or the folder when it is blank
    QString folder; // absolute, normalised
};

struct TPosImportResult {
    int invoices = 0;
    // "<register>: <code>" for every code of a journal that has no bar-code
    // row of a good of the warehouse (its rows stay in the journal).
    QStringList unknownCodes;
};

// What the exchange does while a marker file stays: called again and again
// with the marker's path and the milliseconds waited so far; false gives up
// (the run ends with mrl::Abort).
using TPosMarkerWait = std::function<bool(const QString &marker, int waitedMs)>;

struct TPosSettings {
    QString installFolder; // normalised
    int warehouse = 0;     // the first chosen warehouse
    QString ownFirm;       // NAME_USER of the own organisation
};

class TdmOrvenixExchange {
public:
    // mrl::Abort when the install folder is empty. Wait defaults to a pause
    // of 200 ms that never gives up.
    TdmOrvenixExchange(mrl::db::Database db, TPosSettings settings, TPosMarkerWait wait = {});

    // The rows of ortnposl.dbf; a row whose folder is blank is passed over;
    // mrl::Error for a folder outside the install folder.
    QList<TPosRegister> Registers() const;
    // Copies the catalogue to every register; the number of registers listed.
    int ExportGoods();
    // Takes in every register's journal; stops at the first register that
    // fails (the registers read before keep their invoices).
    TPosImportResult ImportInvoices();
    // Takes in one register's journal; the number of invoices made.
    int ImportRegisterJournal(const TPosRegister &reg, QStringList &unknownCodes);

    // For tests: runs after the invoices of a register are committed and
    // before its journal loses their rows.
    std::function<void()> afterCommit;

private:
    void waitWhileExists(const QString &marker) const;
    void prepareGoodsFiles(const QString &folder);

    mrl::db::Database m_db;
    TPosSettings m_settings;
    TPosMarkerWait m_wait;
};

} // namespace tvrx
