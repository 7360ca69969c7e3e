#pragma once
// The classes of the cashlink package and their registration with a host.
//
//   cashlink::RegisterClasses(&registry);   // what CashlinkRegisterClasses does
//
// Module start-up order fixes the order of the host's driver list: the
// pages "Путь к файлу", "Контрольная цифра", "Период приема",
// "Разделители"; the item setting class; the drivers; the page "Папка с
// данными"; the driver "POS \"Аккорд\"". A driver family adds its rows to
// PackageClasses() where it belongs in that order.

#include "drivers/cashlink/OfflineCashInterface.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace cashlink {

struct TPackageClass {
    enum Kind { Page, ItemClass, Driver };
    Kind kind = Driver;
    QUuid classId;
    QString name; // the driver's display name, or the page's caption
    ofl::OflComClass comClass;
};

// The package's classes in module start-up order.
QList<TPackageClass> PackageClasses();

// Registers PackageClasses() into the host found in Registry: drivers
// through its device list, pages and item classes through its
// class-factory registration (empty class name and description), a new
// host object for every call. Nothing without a registry or without the
// host's factory; the number of classes registered.
int RegisterClasses(ofl::IOflClassRegistry *registry);

// Class ids of the package.
inline const QUuid CLSID_TFileSetting = ofl::IID_IOFL_PointProps;
inline const QUuid CLSID_TGetFilePathPage{0x0FEEFF00, 0x7FE7, 0x11D3, 0x8E, 0x27, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TControlDigitPage{0x11A92F30, 0x7595, 0x11D3, 0x8E, 0x1A, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TTimeIntervalPage{0xAEA86510, 0x7BE4, 0x11D3, 0x8E, 0x24, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TFileKatranSeparators{0x99BD55D0, 0x8798, 0x11D3, 0x8E, 0x33, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TDSSelectPath{0x9E04B2B5, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TKatran60FileWrapper{0x21E7AF6A, 0x2A92, 0x11D3, 0xAC, 0x6C, 0x96, 0xDE, 0xD3, 0xC8, 0x68, 0x6A};
inline const QUuid CLSID_TKatran60FileWrapperAMC100{0x84FA8EB3, 0x5F97, 0x11D3, 0x8D, 0xF2, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TKatran60Wrapper{0x0E751061, 0x2756, 0x11D3, 0xAC, 0x6B, 0xFD, 0x2B, 0x29, 0xE5, 0x1B, 0x66};
inline const QUuid CLSID_TKatran65Wrapper{0x9E04B29E, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TPosMasterWrapper{0x9E04B2A4, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TKatran50Wrapper{0x7DAD0CD0, 0x2952, 0x11D3, 0x8D, 0xA4, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TKatran50Wrapper13NoCheck{0x84FA8EB4, 0x5F97, 0x11D3, 0x8D, 0xF2, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid CLSID_TTerminalFileWrapper{0x5552B3A2, 0x2BB3, 0x11D3, 0xAC, 0x6C, 0xEC, 0x49, 0x62, 0x4F, 0x6E, 0x64};
inline const QUuid CLSID_TDataScanPosDevice{0x9E04B2B6, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};

} // namespace cashlink
