#pragma once
// The data of the sales-hall window (TTorgzalDM): halls, their products
// lists, registers and the warehouses of a list, the driver of the current
// hall with its settings, and the item settings of a list or register.
//
//   TTorgzalDM dm(db, ProgramDriverRegistry(), OfflineMachineName());
//   TSalesHallRow hall = dm.NewHall();  hall.description = "Зал 1";
//   dm.SaveHall(hall);                         // the new id is in hall.id
//   auto device = dm.Device(hall);             // the hall's driver, cached
//
// Writes go through the server's MRL_KTRN_* procedures, which refuse a
// login denied "TZDMEDIT"; the model answers ReadOnly() for the window.
// A hall whose class id or settings blob is damaged gives a message
// naming it; its stored blob is never replaced by defaults.

#include "tvrx_cs/ecr/model/OfflineDrivers.h"

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace tvrx {

struct TSalesHallRow {
    int id = 0; // 0 while not stored
    QString machine;
    QString description;
    int secdef = 1;
    int type = 0; // bit 0: accept data automatically
    QString deviceGuid;
    QByteArray stream;
};

struct TProductsListRow {
    int id = 0;
    int hall = 0;
    int number = 0;
    QString description;
};

struct TCashRegisterRow {
    int id = 0;
    int hall = 0;
    int code = 0;
    QString description;
    int products = 0; // the products list's id, 0 for none
};

class TTorgzalDM {
public:
    TTorgzalDM(mrl::db::Database db, TOflClassRegistry &registry, QString machineName,
               QString exchangeFolder = QString());
    ~TTorgzalDM();
    TTorgzalDM(const TTorgzalDM &) = delete;
    TTorgzalDM &operator=(const TTorgzalDM &) = delete;

    mrl::db::Database Db() const { return m_db; }
    // True when the user lacks "TZDMEDIT": every write then ends silently.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QList<TSalesHallRow> Halls() const;
    TSalesHallRow Hall(int id) const;
    QList<TProductsListRow> Lists(int hall) const;
    QList<TCashRegisterRow> Registers(int hall) const;
    QList<int> Warehouses(int list) const;
    // id_sclad and name_sclad of SCLAD_R.
    QList<std::pair<int, QString>> WarehouseNames() const;

    // A new hall of this computer: section 1, KTRN_TYPE 0.
    TSalesHallRow NewHall() const;
    // Writes the cached device's changed settings into Row first; stores
    // the row (a new one gets its id).
    void SaveHall(TSalesHallRow &row);
    // Deletes the hall with all it holds; its cached device is dropped unsaved.
    void DeleteHall(int id);

    // The display names of the registered drivers, in registration order.
    QStringList DriverNames() const;
    // The display name of the driver Guid names; empty when not registered.
    QString DriverName(const QString &guid) const;
    // Chooses the driver by display name (none for an unknown name): the
    // class id text, KTRN_TYPE 0, no settings, the cached device dropped unsaved.
    void SetDriver(TSalesHallRow &row, const QString &name);

    // The hall's driver, made on first need from its class id and settings;
    // null when the driver is not registered. mrl::Error naming the hall
    // for a damaged class id or blob.
    std::shared_ptr<ofl::IOFLDevice> Device(const TSalesHallRow &row);
    // Drops the cached device and item settings; with Save the changed
    // settings are written to the hall's blob first.
    void ReleaseDevice(bool save);

    // The item settings of a list or register (number, or -1 for a new
    // row); null when the driver has none (a list only with batch or
    // dedicated export).
    std::shared_ptr<ofl::IOFL_PointProps> ListProps(const TSalesHallRow &hall, int number);
    std::shared_ptr<ofl::IOFL_PointProps> RegisterProps(const TSalesHallRow &hall, int code);

    // Stores a list or register with its item settings: SetIdentity,
    // Validate (false: nothing stored, false returned), PutItem, the
    // number read back. Then the row itself.
    bool SaveList(const TSalesHallRow &hall, TProductsListRow &row, const std::shared_ptr<ofl::IOFL_PointProps> &props);
    bool SaveRegister(const TSalesHallRow &hall, TCashRegisterRow &row,
                      const std::shared_ptr<ofl::IOFL_PointProps> &props);
    // Deletes the row, then the item's settings in the driver.
    void DeleteList(const TSalesHallRow &hall, const TProductsListRow &row);
    void DeleteRegister(const TSalesHallRow &hall, const TCashRegisterRow &row);

    void SaveWarehouse(int hall, int list, int oldSclad, int sclad);
    void DeleteWarehouse(int list, int sclad);

private:
    void requireWritable() const;
    std::shared_ptr<ofl::IOFL_List2> listFace(const TSalesHallRow &hall, bool registers);

    mrl::db::Database m_db;
    TOflClassRegistry &m_registry;
    QString m_machineName;
    QString m_exchangeFolder;
    bool m_readOnly = false;
    int m_deviceHall = 0;
    std::shared_ptr<ofl::IOFLDevice> m_device;
};

// The automatic import's settings (section "TORGZAL" of allsclad.ini, where
// the main window reads them at start).
struct TTorgzalAutoSettings {
    bool CheckBoxAuto = false;
    int SpinEditInterval = 1;
};
TTorgzalAutoSettings ReadTorgzalAutoSettings();
void WriteTorgzalAutoSettings(const TTorgzalAutoSettings &settings);

} // namespace tvrx
