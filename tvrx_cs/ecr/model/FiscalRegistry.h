#pragma once
// The fiscal-printer classes by driver library name. One explicit call at
// start registers them in their order ("ISKRA.DLL", then "FPRDRV.DLL"); the
// session's printer is made by the class registered under section FISCAL's
// "DLLNAME", compared without regard to case.
//
//   RegisterFiscalRegistrs();
//   if (IsFiscalRegistrReady()) ...          // the menu's fiscal items
//   const QStringList found = GetFiscalRegistrList();

#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tvrx {

// A registered class: its constructor (with the name as registered) and
// whether its driver can be used on this workstation.
struct TFiscalRegistrClass {
    std::function<std::unique_ptr<TFiscalRegistr>(const QString &name, const TFiscalPrompts &prompts)> create;
    std::function<bool(const QString &name)> isDriverAvailable;
};
void RegisterFiscalRegistr(const QString &name, TFiscalRegistrClass registrClass);
// The program's two classes; a second call in a session does nothing.
void RegisterFiscalRegistrs();
// The names registered, in order.
QStringList RegisteredFiscalRegistrs();

// The session's printer: made on the first call from the registered class
// of "DLLNAME". An unregistered name ends with mrl::Abort (no message); a
// driver that cannot be loaded raises and leaves no printer.
TFiscalRegistr *CurrentFiscalRegistr(const TFiscalPrompts &prompts);
// Frees the session's printer (its library with it).
void ReleaseFiscalRegistr();
// The registered names whose driver is available, in registration order;
// worked out once per session.
QStringList GetFiscalRegistrList();
// Whether the session's printer can be had (its errors swallowed).
bool IsFiscalRegistrReady();

// The printer of a driver library with the 17-function interface, loaded
// from the program's driver folder by its registered name.
class TStarLineFiscalRegistr : public TFiscalRegistr {
public:
    TStarLineFiscalRegistr(const QString &driverName, const TFiscalPrompts &prompts);
    static bool IsDriverAvailable(const QString &driverName);

private:
    struct TParts;
    TStarLineFiscalRegistr(TParts parts, const TFiscalPrompts &prompts);
};

// The program's own emulator: the same binding under another name.
class TStarFiscalRegistr : public TStarLineFiscalRegistr {
public:
    using TStarLineFiscalRegistr::TStarLineFiscalRegistr;
};

} // namespace tvrx
