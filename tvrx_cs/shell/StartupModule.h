#pragma once
// How tvrx_cs comes up before its main window exists: the module start-up,
// the single-instance guard and the set-up of the application object.
// main() runs them in this order:
//
//   FixRunFormats();                 // the run's formats, before anything else
//   if (!IsFirstInstance()) return 0; // a second copy ends silently
//   StartupModule();
//   ApplicationInitialize();
//   TForm512 form; ... app.exec();
//   FinalizeModule();

#include "client/ModuleServices.h"

#include <QString>

namespace tvrx {

// The name of the lock that lets one copy run per user session.
extern const QString kFirstInstanceMutex; // "$MarelCS$FirstInstance"
extern const QString kApplicationTitle;   // "Марел - клиент сервер"
extern const QString kHelpFileName;       // "tvrx.hlp"

// Takes the single-instance lock and keeps it until FinalizeModule(). False
// when another process holds it or it cannot be taken.
bool IsFirstInstance();

// Module start-up: zeroes the pending-change table, registers the four
// add-in types, installs the reservation service (a second one is an
// mrl::InternalError), keeps the data-terminal object for
// ApplicationInitialize() and makes ChooseReportVariable the designer's
// variable hook. Members of Services left empty keep the defaults.
void StartupModule(ModuleServices services = {});

// The application object's set-up: registers the data-terminal object
// (dropped when that fails), sets the title as the application's display
// name and keeps the help file as the application property "helpFile".
void ApplicationInitialize();

// Module finalisation: revokes the data-terminal object, frees the
// module-level objects (reservation service, pending-change table, add-in
// types, designer hook) and releases the single-instance lock.
void FinalizeModule();

} // namespace tvrx
