#pragma once
// "PosMaster": the PosMaster point-of-sale software through its library
// (libposmaster.so, the nine functions of PosMasterAbi.h), loaded by
// absolute path from the program's folder on the device's first call.
// Products lists are departments, registers desks: the register with code
// C is desk C % 100 of department C / 100. Every library call is a line of
// the log "posmaster.log" in the client folder, made anew with each loader.
//
// The driver exports the products the host gives it (IOFLSelfExport gives
// no data set of its own, so the host's products procedure decides what a
// list holds). A sale record missing within the desk's count stops the
// import naming desk and position; nothing of the desk is stored then and
// its sales stay.

#include "drivers/cashlink/OfflineCashInterface.h"

#include <QString>

#include <memory>

namespace cashlink {

// 0x01AD: batch export of several departments, several desks each with its
// own sales, found by bar code, export on its own.
constexpr ofl::ofld_Caps PosMasterCaps = 0x01AD;

std::shared_ptr<ofl::IOflUnknown> CreatePosMasterWrapper();

// The library's full path: libposmaster.so in the program's folder, or in
// the folder SetPosMasterLibraryFolder chose (tests and tools).
QString PosMasterLibraryPath();
void SetPosMasterLibraryFolder(const QString &folder);

// The unit name a product is sent with.
inline const QString PosMasterNoUnit = QStringLiteral("Нет единиц измерения");

} // namespace cashlink
