/*
 * Maps driver names to printer classes and keeps the printer in use in a part of the client
 * session. The classes have to be registered before a printer is asked for, since the lookup goes
 * through that table. The first request reads the driver name from the workstation settings, finds
 * its class and makes the printer; later requests get the same object until it is released. The
 * star classes gather settings, cashier and library first and hand them to the base constructor in
 * one piece.
 */
#include "tvrx_cs/ecr/model/FiscalRegistry.h"

#include "tvrx_cs/core/model/OwnFirm.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"

#include <algorithm>
#include <optional>

namespace tvrx {

namespace {

struct TFiscalRegistry {
    QList<std::pair<QString, TFiscalRegistrClass>> classes;
    std::optional<QStringList> available;
    std::unique_ptr<TFiscalRegistr> current;
};

TFiscalRegistry &registry()
{
    return TClientSession::Current().Part<TFiscalRegistry>();
}

mrl::IniFile fiscalWorkstationIni()
{
    return TDestIni(DestWorkstation, QStringLiteral("/variraze.ini"));
}

QString fiscalFirmCode()
{
    return OwnFirmCodeSetting(Config().allWarehouses, Config().GetWarehouseIdList()).trimmed();
}

QString fiscalCashierOf(int source)
{
    return FiscalCashierName(source, fiscalWorkstationIni(), fiscalFirmCode(), Config().userName);
}

template <class T>
TFiscalRegistrClass starClass()
{
    // Both star classes share one availability test, as it depends only on the driver name; T
    // decides just which object is made.
    return {[](const QString &name, const TFiscalPrompts &prompts) -> std::unique_ptr<TFiscalRegistr> {
                return std::make_unique<T>(name, prompts);
            },
            &TStarLineFiscalRegistr::IsDriverAvailable};
}

} // namespace

void RegisterFiscalRegistr(const QString &name, TFiscalRegistrClass registrClass)
{
    TFiscalRegistry &r = registry();
    r.classes.append({name, std::move(registrClass)});
    // A new class may add a usable driver, so the cached list is dropped and probed again on
    // demand.
    r.available.reset();
}

void RegisterFiscalRegistrs()
{
    // A second call adds nothing, which keeps the names unique.
    if (!registry().classes.isEmpty())
        return;
    RegisterFiscalRegistr(QStringLiteral("ISKRA.DLL"), starClass<TStarLineFiscalRegistr>());
    RegisterFiscalRegistr(QStringLiteral("FPRDRV.DLL"), starClass<TStarFiscalRegistr>());
}

QStringList RegisteredFiscalRegistrs()
{
    QStringList names;
    for (const auto &[name, registrClass] : registry().classes)
        names << name;
    return names;
}

// Prompts count only for the call that makes the printer; while one exists they are ignored.
TFiscalRegistr *CurrentFiscalRegistr(const TFiscalPrompts &prompts)
{
    TFiscalRegistry &r = registry();
    if (r.current)
        return r.current.get();
    const QString wanted = ReadFiscalSettings(fiscalWorkstationIni()).dllName;
    const auto it = std::find_if(r.classes.cbegin(), r.classes.cend(), [&wanted](const auto &entry) {
        return entry.first.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    if (it == r.classes.cend())
        throw mrl::Abort();
    // The registered spelling is passed on, so "iskra.dll" in the settings gives "ISKRA.DLL". If
    // create throws, current stays null.
    r.current = it->second.create(it->first, prompts);
    return r.current.get();
}

// Pointers handed out earlier dangle after this. The next request reads the settings again and so
// picks up a changed driver name.
void ReleaseFiscalRegistr()
{
    registry().current.reset();
}

QStringList GetFiscalRegistrList()
{
    TFiscalRegistry &r = registry();
    // An empty result is not trusted as final: the drivers are probed again at each call until one
    // is found.
    if (!r.available || r.available->isEmpty()) {
        QStringList names;
        for (const auto &[name, registrClass] : r.classes)
            if (registrClass.isDriverAvailable && registrClass.isDriverAvailable(name))
                names << name;
        r.available = names;
    }
    return *r.available;
}

// Asking can itself create the printer and load its library; any exception counts as not ready.
bool IsFiscalRegistrReady()
{
    try {
        return GetFiscalRegistr() != nullptr;
    } catch (...) {
        return false;
    }
}

struct TStarLineFiscalRegistr::TParts {
    TFiscalSettings settings;
    QString cashier;
    std::shared_ptr<TFiscalDriverLibrary> library;
};

namespace {

// What the base needs, in the order the printer is made: the settings, the
// cashier (none: no printer), then the library.
template <class Parts>
Parts starParts(const QString &driverName)
{
    Parts p;
    p.settings = ReadFiscalSettings(fiscalWorkstationIni());
    p.settings.dllName = driverName; // its section differs only in case
    p.cashier = fiscalCashierOf(p.settings.cashierFrom);
    p.library = std::make_shared<TFiscalDriverLibrary>(driverName, FiscalLibraryPath(driverName));
    return p;
}

} // namespace

TStarLineFiscalRegistr::TStarLineFiscalRegistr(const QString &driverName, const TFiscalPrompts &prompts)
    : TStarLineFiscalRegistr(starParts<TParts>(driverName), prompts)
{
}

// The library pointer is copied, not moved: Api() reads it in the same argument list, whose
// evaluation order is unspecified.
TStarLineFiscalRegistr::TStarLineFiscalRegistr(TParts parts, const TFiscalPrompts &prompts)
    : TFiscalRegistr(parts.library->Api(), std::move(parts.settings), std::move(parts.cashier), prompts,
                     parts.library)
{
    SetCashierSource(&fiscalCashierOf);
}

bool TStarLineFiscalRegistr::IsDriverAvailable(const QString &driverName)
{
    return TFiscalDriverLibrary::Probe(FiscalLibraryPath(driverName));
}

} // namespace tvrx
