/*
 * Reads halls, products lists, registers and warehouses with direct queries and sends database
 * changes through server procedures, while keeping at most one driver object alive, that of the
 * hall last asked for. Device() fills this cache and ReleaseDevice() empties it, storing changed
 * driver settings when told to. The item settings of lists and registers are reached through
 * listFace(), so asking for them can also switch the cached hall. The public save and delete
 * methods pass requireWritable() before they touch the driver or the database.
 */
#include "tvrx_cs/ecr/model/SalesHalls.h"
#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include "client/ProgramSettings.h"
#include "client/RightsModel.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace tvrx {

using mrl::db::Query;

namespace {

// An "id" output that is NULL or no number comes back as 0; the delete calls ignore the result.
int salesHallsCall(mrl::db::Database db, const char *name, const mrl::db::Params &params)
{
    return mrl::db::callProcedure(db, QString::fromLatin1(name), params).output(QStringLiteral("id")).toInt();
}

// Ids of 0 or below become a NULL that still has the type int: 0 is sent as NULL, 7 as 7.
QVariant salesHallsKey(int id)
{
    return id > 0 ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

} // namespace

TTorgzalDM::TTorgzalDM(mrl::db::Database db, TOflClassRegistry &registry, QString machineName, QString exchangeFolder)
    : m_db(std::move(db)), m_registry(registry), m_machineName(std::move(machineName)),
      m_exchangeFolder(std::move(exchangeFolder))
{
    // The right is read once, here; a later change of it is noticed only through SetReadOnly().
    m_readOnly = !TRightsModel(m_db).IsFunctionAllowed(QStringLiteral("TZDMEDIT"));
}

TTorgzalDM::~TTorgzalDM()
{
    // Releasing may write to the database, and an exception leaving a destructor would end the
    // program.
    try {
        ReleaseDevice(!m_readOnly);
    } catch (const std::exception &) {
        // Freed while a window closes: nothing left to tell.
    }
}

void TTorgzalDM::requireWritable() const
{
    if (m_readOnly)
        throw mrl::Abort();
}

QList<TSalesHallRow> TTorgzalDM::Halls() const
{
    QList<TSalesHallRow> halls;
    Query q(m_db, QStringLiteral("SELECT KTRN_ID, KTRN_MACHINE_NAME, KTRN_DESCRIPTION, KTRN_SECDEF, KTRN_TYPE,"
                                 " DEVICE_GUID, DEVICE_DATA_STREAM FROM SCL_KLIST ORDER BY KTRN_ID"));
    // The type is set before the query runs, so that the driver's settings arrive as raw bytes and
    // not as text.
    q.setColumnType(QStringLiteral("DEVICE_DATA_STREAM"), QMetaType::QByteArray);
    q.exec();
    while (q.next())
        halls.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                      q.value(4).toInt(), q.value(5).toString(), q.value(6).toByteArray()});
    return halls;
}

// Runs the whole Halls() query on each call. An unknown id gives a default row, recognisable by
// its id 0.
TSalesHallRow TTorgzalDM::Hall(int id) const
{
    for (const TSalesHallRow &h : Halls()) {
        if (h.id == id)
            return h;
    }
    return {};
}

QList<TProductsListRow> TTorgzalDM::Lists(int hall) const
{
    QList<TProductsListRow> lists;
    Query q(m_db);
    q.exec(QStringLiteral("SELECT ID_ECRD, KTRN_ID, PR_NUM, PR_DESCR FROM SCL_KPROD WHERE KTRN_ID = :k ORDER BY ID_ECRD"),
           {{"k", hall}});
    while (q.next())
        lists.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString()});
    return lists;
}

QList<TCashRegisterRow> TTorgzalDM::Registers(int hall) const
{
    QList<TCashRegisterRow> registers;
    Query q(m_db);
    // A NULL in ECR_PRODUCTS reads as 0, the counterpart of SaveRegister() sending 0 as NULL.
    q.exec(QStringLiteral("SELECT ID_ECRD, KTRN_ID, ECR_CODE, ECR_DESCRIPTION, ECR_PRODUCTS FROM SCL_ECRD"
                          " WHERE KTRN_ID = :k ORDER BY ID_ECRD"),
           {{"k", hall}});
    while (q.next())
        registers.append(
            {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(), q.value(4).toInt()});
    return registers;
}

QList<int> TTorgzalDM::Warehouses(int list) const
{
    QList<int> sclads;
    Query q(m_db);
    q.exec(QStringLiteral("SELECT ID_SCLAD FROM SCL_ESCL WHERE ID_ECRD = :l ORDER BY ID_SCLAD"), {{"l", list}});
    while (q.next())
        sclads.append(q.value(0).toInt());
    return sclads;
}

QList<std::pair<int, QString>> TTorgzalDM::WarehouseNames() const
{
    QList<std::pair<int, QString>> names;
    Query q(m_db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
    q.exec();
    while (q.next())
        names.append({q.value(0).toInt(), q.value(1).toString()});
    return names;
}

TSalesHallRow TTorgzalDM::NewHall() const
{
    TSalesHallRow row;
    row.machine = m_machineName;
    row.secdef = 1;
    row.type = 0;
    return row;
}

void TTorgzalDM::SaveHall(TSalesHallRow &row)
{
    requireWritable();
    // The live driver may hold newer settings than the blob in the row. Without this step the save
    // would send the older blob over them.
    if (m_device && m_deviceHall == row.id && row.id > 0)
        SaveDeviceSettings(m_device, row.stream);
    // The id is written back, so a second save of the same row names the stored hall instead of
    // sending NULL again.
    row.id = salesHallsCall(m_db, "MRL_KTRN_HALL_SAVE",
                            {{"id", salesHallsKey(row.id)},
                             {"machine", row.machine},
                             {"description", row.description},
                             {"secdef", row.secdef},
                             {"type", row.type},
                             {"guid", row.deviceGuid},
                             {"stream", row.stream}});
}

void TTorgzalDM::DeleteHall(int id)
{
    requireWritable();
    salesHallsCall(m_db, "MRL_KTRN_HALL_DELETE", {{"id", id}});
    // Runs only after the procedure succeeded; if it throws, the cached driver stays usable.
    // Nothing is saved, as the hall's row is gone.
    if (m_deviceHall == id)
        ReleaseDevice(false);
}

QStringList TTorgzalDM::DriverNames() const
{
    QStringList names;
    for (const auto &d : m_registry.Drivers())
        names.append(d.name);
    return names;
}

QString TTorgzalDM::DriverName(const QString &guid) const
{
    const QUuid id = QUuid::fromString(guid);
    // Malformed text parses to a null id and is answered like an unregistered driver, with an
    // empty name.
    if (id.isNull())
        return {};
    auto manager = m_registry.DeviceList();
    const int i = manager->IndexOfClassID(id);
    return i < 0 ? QString() : manager->Names(i);
}

// Changes only the row in memory; SaveHall() stores it. The blob belongs to the former driver and
// must not reach the new one. The cached device has to go too, because Device() compares hall ids
// and would keep returning the old driver.
void TTorgzalDM::SetDriver(TSalesHallRow &row, const QString &name)
{
    auto manager = m_registry.DeviceList();
    const int i = manager->IndexOfName(name);
    row.deviceGuid = i < 0 ? QString() : manager->ClassIDs(i).toString(QUuid::WithBraces).toUpper();
    row.type = 0;
    row.stream.clear();
    if (m_deviceHall == row.id)
        ReleaseDevice(false);
}

std::shared_ptr<ofl::IOFLDevice> TTorgzalDM::Device(const TSalesHallRow &row)
{
    if (m_device && m_deviceHall == row.id)
        return m_device;
    // The previous hall's settings are stored before its driver is replaced. If that or the
    // creation below throws, the cache is left empty.
    ReleaseDevice(!m_readOnly);
    if (row.deviceGuid.isEmpty())
        return {};
    try {
        m_device = CreateDeviceFromSettings(m_registry, row.deviceGuid, row.stream, m_exchangeFolder);
    } catch (const mrl::Error &e) {
        throw mrl::Error(OfflineHallMessage(row.description, {}, e.message()));
    }
    // If the creation gave null, the hall is noted but m_device stays empty, so the next call
    // tries again.
    m_deviceHall = row.id;
    return m_device;
}

void TTorgzalDM::ReleaseDevice(bool save)
{
    // The cache is emptied before anything that can throw, so a failed save never leaves a
    // half-released device behind. The local pointer keeps the driver alive while its settings are
    // read. Hall 0 has no stored row to write to.
    auto device = std::move(m_device);
    const int hall = m_deviceHall;
    m_device.reset();
    m_deviceHall = 0;
    if (!save || !device || hall <= 0)
        return;
    QByteArray stream;
    // The stored blob is left untouched unless SaveDeviceSettings answers true.
    if (SaveDeviceSettings(device, stream))
        salesHallsCall(m_db, "MRL_KTRN_HALL_STREAM", {{"id", hall}, {"stream", stream}});
}

std::shared_ptr<ofl::IOFL_List2> TTorgzalDM::listFace(const TSalesHallRow &hall, bool registers)
{
    auto device = Device(hall);
    if (!device)
        return {};
    if (registers)
        return ofl::query<ofl::IOFL_List2>(device->GetECRList());
    // One of the two export capabilities is enough for a products list; registers are asked for
    // without this test.
    if (!(device->GetCaps() & (ofl::ofld_BatchExport | ofl::ofld_DedicatedExport)))
        return {};
    return ofl::query<ofl::IOFL_List2>(device->GetProductsList());
}

std::shared_ptr<ofl::IOFL_PointProps> TTorgzalDM::ListProps(const TSalesHallRow &hall, int number)
{
    auto face = listFace(hall, false);
    return face ? face->GetItemProps(number) : nullptr;
}

std::shared_ptr<ofl::IOFL_PointProps> TTorgzalDM::RegisterProps(const TSalesHallRow &hall, int code)
{
    auto face = listFace(hall, true);
    return face ? face->GetItemProps(code) : nullptr;
}

// The driver comes first because it may change the number: a row passed with -1 whose settings
// report 3 after PutItem is stored with 3. A failed Validate returns before PutItem and before the
// database call. Without props only the row is stored.
bool TTorgzalDM::SaveList(const TSalesHallRow &hall, TProductsListRow &row,
                          const std::shared_ptr<ofl::IOFL_PointProps> &props)
{
    requireWritable();
    if (props) {
        props->SetIdentity(row.number);
        if (!props->Validate())
            return false;
        props->PutItem();
        row.number = props->GetIdentity();
    }
    // The hall argument decides the owner, whatever the row held before.
    row.hall = hall.id;
    row.id = salesHallsCall(m_db, "MRL_KTRN_LIST_SAVE",
                            {{"id", salesHallsKey(row.id)}, {"hall", hall.id}, {"number", row.number},
                             {"description", row.description}});
    return true;
}

// Follows the order of SaveList(), with the register's code as the identity that is read back.
bool TTorgzalDM::SaveRegister(const TSalesHallRow &hall, TCashRegisterRow &row,
                              const std::shared_ptr<ofl::IOFL_PointProps> &props)
{
    requireWritable();
    if (props) {
        props->SetIdentity(row.code);
        if (!props->Validate())
            return false;
        props->PutItem();
        row.code = props->GetIdentity();
    }
    row.hall = hall.id;
    row.id = salesHallsCall(m_db, "MRL_KTRN_ECR_SAVE",
                            {{"id", salesHallsKey(row.id)}, {"hall", hall.id}, {"code", row.code},
                             {"description", row.description}, {"products", salesHallsKey(row.products)}});
    return true;
}

// The row goes first: if the procedure throws, the driver keeps its item. A hall without a usable
// driver list loses just the row.
void TTorgzalDM::DeleteList(const TSalesHallRow &hall, const TProductsListRow &row)
{
    requireWritable();
    salesHallsCall(m_db, "MRL_KTRN_LIST_DELETE", {{"id", row.id}});
    if (auto face = listFace(hall, false))
        face->DeleteItem(row.number);
}

void TTorgzalDM::DeleteRegister(const TSalesHallRow &hall, const TCashRegisterRow &row)
{
    requireWritable();
    salesHallsCall(m_db, "MRL_KTRN_ECR_DELETE", {{"id", row.id}});
    if (auto face = listFace(hall, true))
        face->DeleteItem(row.code);
}

void TTorgzalDM::SaveWarehouse(int hall, int list, int oldSclad, int sclad)
{
    requireWritable();
    // An old warehouse of 0 is sent as NULL, while the new one goes as given.
    salesHallsCall(m_db, "MRL_KTRN_SCLAD_SAVE",
                   {{"hall", hall}, {"list", list}, {"old", salesHallsKey(oldSclad)}, {"sclad", sclad}});
}

void TTorgzalDM::DeleteWarehouse(int list, int sclad)
{
    requireWritable();
    salesHallsCall(m_db, "MRL_KTRN_SCLAD_DELETE", {{"list", list}, {"sclad", sclad}});
}

// Answers from the settings in memory, not from the ini file. An interval of 0 or less becomes 1;
// 15 stays 15.
TTorgzalAutoSettings ReadTorgzalAutoSettings()
{
    const TSalesHallSettings &s = ProgramSettings().salesHall;
    return {s.CheckBoxAuto, std::max(1, s.SpinEditInterval)};
}

// Memory is updated first and the file is written from it, so both hold the same limited interval
// and ReadTorgzalAutoSettings() sees the change at once.
void WriteTorgzalAutoSettings(const TTorgzalAutoSettings &settings)
{
    TSalesHallSettings &s = ProgramSettings().salesHall;
    s.CheckBoxAuto = settings.CheckBoxAuto;
    s.SpinEditInterval = std::max(1, settings.SpinEditInterval);
    TSaveConfig ini = TSaveConfig::Create(DestShared, QStringLiteral("TORGZAL"));
    ini.WriteBool(QStringLiteral("CheckBoxAuto"), s.CheckBoxAuto);
    ini.WriteInteger(QStringLiteral("SpinEditInterval"), s.SpinEditInterval);
}

} // namespace tvrx
