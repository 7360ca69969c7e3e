#include "drivers/cashlink/CashlinkRegistration.h"

namespace cashlink {

QList<TPackageClass> PackageClasses()
{
    QList<TPackageClass> classes;
    return classes;
}

int RegisterClasses(ofl::IOflClassRegistry *registry)
{
    if (!registry)
        return 0;
    const bool hasDeviceList = registry->HasFactory(ofl::IID_IOFLDevicesList);
    const bool hasRegistration = registry->HasFactory(ofl::IID_IClassFactoryRegistration);
    int registered = 0;
    for (const TPackageClass &c : PackageClasses()) {
        if (c.kind == TPackageClass::Driver) {
            if (!hasDeviceList)
                continue;
            auto list = ofl::query<ofl::IOFLDevicesList>(registry->CreateObject(ofl::IID_IOFLDevicesList));
            if (!list)
                continue;
            list->RegisterDevice(c.classId, c.name, c.comClass.create);
        } else {
            if (!hasRegistration)
                continue;
            auto factories = ofl::query<ofl::IClassFactoryRegistration>(
                registry->CreateObject(ofl::IID_IClassFactoryRegistration));
            if (!factories)
                continue;
            factories->RegisterFactory(QString(), QString(), c.classId, c.comClass,
                                       c.kind == TPackageClass::Page ? ofl::OflFactoryClass::PropertyPageFactory
                                                                     : ofl::OflFactoryClass::ComObjectFactory);
        }
        ++registered;
    }
    return registered;
}

} // namespace cashlink
