#include "drivers/cashlink/CashlinkRegistration.h"

#include "drivers/cashlink/DriverPages.h"
#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/datascan/DataScan.h"
#include "drivers/cashlink/katran5/Katran5.h"
#include "drivers/cashlink/katran6/Katran6.h"
#include "drivers/cashlink/posmaster/PosMaster.h"
#include "drivers/cashlink/katran6file/Katran6File.h"
#include "drivers/cashlink/terminal/TerminalFile.h"

namespace cashlink {

namespace {

TPackageClass registrationPage(const QUuid &id, const char *caption, ofl::OflCreatePageFn create)
{
    return {TPackageClass::Page, id, QString::fromUtf8(caption), ofl::OflComClass{nullptr, create}};
}

} // namespace

QList<TPackageClass> PackageClasses()
{
    using B = const ofl::OflPageBinding &;
    QList<TPackageClass> classes = {
        registrationPage(CLSID_TGetFilePathPage, "Путь к файлу",
                         [](B b) { return CreatePackagePage(CLSID_TGetFilePathPage, b); }),
        registrationPage(CLSID_TControlDigitPage, "Контрольная цифра",
                         [](B b) { return CreatePackagePage(CLSID_TControlDigitPage, b); }),
        registrationPage(CLSID_TTimeIntervalPage, "Период приема",
                         [](B b) { return CreatePackagePage(CLSID_TTimeIntervalPage, b); }),
        registrationPage(CLSID_TFileKatranSeparators, "Разделители",
                         [](B b) { return CreatePackagePage(CLSID_TFileKatranSeparators, b); }),
        {TPackageClass::ItemClass, CLSID_TFileSetting, QStringLiteral("TFileSetting"),
         ofl::OflComClass{&CreateBareFileSetting, nullptr}},
        // The drivers, in their order.
        {TPackageClass::Driver, CLSID_TKatran60FileWrapper, QStringLiteral("Катран 6 обмен через файл"),
         ofl::OflComClass{&CreateKatran60FileWrapper, nullptr}},
        {TPackageClass::Driver, CLSID_TKatran60FileWrapperAMC100, QStringLiteral("Катран 6 обмен через файл АМС100"),
         ofl::OflComClass{&CreateKatran60FileWrapperAMC100, nullptr}},
        {TPackageClass::Driver, CLSID_TKatran60Wrapper, QStringLiteral("Катран 6"),
         ofl::OflComClass{&CreateKatran60Wrapper, nullptr}},
        {TPackageClass::Driver, CLSID_TKatran65Wrapper, QStringLiteral("Катран 6 МО"),
         ofl::OflComClass{&CreateKatran65Wrapper, nullptr}},
        {TPackageClass::Driver, CLSID_TPosMasterWrapper, QStringLiteral("PosMaster"),
         ofl::OflComClass{&CreatePosMasterWrapper, nullptr}},
        {TPackageClass::Driver, CLSID_TKatran50Wrapper, QStringLiteral("Катран 5"),
         ofl::OflComClass{&CreateKatran50Wrapper, nullptr}},
        {TPackageClass::Driver, CLSID_TKatran50Wrapper13NoCheck, QStringLiteral("Катран 5 без контрольной цифры"),
         ofl::OflComClass{&CreateKatran50Wrapper13NoCheck, nullptr}},
        {TPackageClass::Driver, CLSID_TTerminalFileWrapper, QStringLiteral("Терминал сбора данных v1"),
         ofl::OflComClass{&CreateTerminalFileWrapper, nullptr}},
        registrationPage(CLSID_TDSSelectPath, "Папка с данными",
                         [](B b) { return CreatePackagePage(CLSID_TDSSelectPath, b); }),
        {TPackageClass::Driver, CLSID_TDataScanPosDevice, QStringLiteral("POS \"Аккорд\""),
         ofl::OflComClass{&CreateDataScanPosDevice, nullptr}},
    };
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
