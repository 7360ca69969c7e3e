#pragma once
// The contract between the host (tvrx_cs) and the offline cash-register
// drivers of cashlink: abstract classes whose operations keep the order of
// the original interfaces, each interface with its IID.
//
//   std::shared_ptr<IOFLDevice> device = ofl::query<IOFLDevice>(host.createObject(clsid));
//   if (auto persist = ofl::query<IOflPersistStream>(device))
//       persist->Load(blob);
//
// Objects are shared: every interface a caller holds keeps its object alive,
// and a list, register, exporter or cursor keeps its device alive.
// queryInterface answers a face of the same object, or null. Texts are
// QStrings (the drivers convert to Windows-1251 at their files); money,
// bar codes included, is ofl::Currency, the amount times 10 000; quantities
// are doubles. Failures are exceptions (mrl::Error, CKatranError).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ofl {

// Amount × 10 000.
using Currency = std::int64_t;
constexpr Currency CurrencyScale = 10000;

// {EB45AEE7-17F0-11D3-8D81-204C4F4F5020}: IOFLDevicesList, and the class of the host's device-list factory.
inline const QUuid IID_IOFLDevicesList{0xEB45AEE7, 0x17F0, 0x11D3, 0x8D, 0x81, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
// {9E04B283-814B-11D3-8E2C-204C4F4F5020}: IClassFactoryRegistration, and the class of its host object.
inline const QUuid IID_IClassFactoryRegistration{0x9E04B283, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFLDevice{0xEB45AEE5, 0x17F0, 0x11D3, 0x8D, 0x81, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFL_ProductsList{0x9BA66200, 0x1D8B, 0x11D3, 0x8D, 0x8D, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFL_ECRList{0x46974C20, 0x1D8B, 0x11D3, 0x8D, 0x8D, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFL_List2{0x84FA8EB6, 0x5F97, 0x11D3, 0x8D, 0xF2, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
// Also the class of the item setting object TFileSetting.
inline const QUuid IID_IOFL_PointProps{0x9E04B281, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFL_ECR{0xEB45AEE2, 0x17F0, 0x11D3, 0x8D, 0x81, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFLSales{0xEB45AEE4, 0x17F0, 0x11D3, 0x8D, 0x81, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFLSales2{0x5552B3A0, 0x2BB3, 0x11D3, 0xAC, 0x6C, 0xEC, 0x49, 0x62, 0x4F, 0x6E, 0x64};
inline const QUuid IID_IOFLSales3{0x9E04B2A6, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFLProducts{0xEB45AEE1, 0x17F0, 0x11D3, 0x8D, 0x81, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFLProducts2{0x84FA8EB5, 0x5F97, 0x11D3, 0x8D, 0xF2, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFLProductProperty{0x9E04B29D, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
inline const QUuid IID_IOFLSelfExport{0x9E04B2A5, 0x814B, 0x11D3, 0x8E, 0x2C, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};
// The faces that stand for the platform's persistence and property pages.
// {7FD52380-4E07-101B-AE2D-08002B2EC713} (IPersistStreamInit's IID)
inline const QUuid IID_IOflPersistStream{0x7FD52380, 0x4E07, 0x101B, 0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13};
// {B196B28B-BAB4-101A-B69C-00AA00341D07} (ISpecifyPropertyPages's IID)
inline const QUuid IID_ISpecifyPropertyPages{0xB196B28B, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};
// {B196B28D-BAB4-101A-B69C-00AA00341D07} (IPropertyPage's IID)
inline const QUuid IID_IOflPropertyPage{0xB196B28D, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07};

// ofld_Caps: bit n for the n-th flag.
enum OfldCap : std::uint16_t {
    ofld_BatchExport = 1u << 0,
    ofld_DedicatedExport = 1u << 1,
    ofld_MultipleGoods = 1u << 2,
    ofld_MultipleECRS = 1u << 3,
    ofld_BatchImport = 1u << 4,
    ofld_DedicatedImport = 1u << 5,
    ofld_LookupByPLU = 1u << 6,
    ofld_LookupByBarCode = 1u << 7,
    ofld_AutomaticExport = 1u << 8,
    ofld_AutomaticImport = 1u << 9,
};
using ofld_Caps = std::uint16_t;

enum class oflp_ProductCaps { oflp_IsDigital, oflp_IsWeightable };

// Every interface: the face of the same object with IID, sharing its
// ownership, or null. The pointer held is the face's own (use ofl::query).
class IOflUnknown {
public:
    virtual std::shared_ptr<void> queryInterface(const QUuid &iid) = 0;

protected:
    ~IOflUnknown() = default;
};

template <class I, class T>
std::shared_ptr<I> query(const std::shared_ptr<T> &object)
{
    if (!object)
        return {};
    return std::static_pointer_cast<I>(object->queryInterface(I::IID));
}

class IOFLDevice;
class IOFL_ProductsList;
class IOFL_ECRList;
class IOFL_ECR;
class IOFLSales;
class IOFLProducts;
class IOFL_PointProps;

// A data set crossing the interfaces: rows with named columns, open.
class IOflRowSource {
public:
    virtual ~IOflRowSource() = default;
    virtual QStringList columns() const = 0;
    // Moves to the next row; false past the last. Starts before the first.
    virtual bool next() = 0;
    virtual QVariant value(const QString &column) const = 0;
};

// A data set a driver leaves to the host to read: one SELECT with the
// parameters :0, :1, ... that the host runs read-only on the company
// database; a statement that writes is refused there. Its rows are then
// read through IOflRowSource.
class IOflQueryRows : public IOflRowSource {
public:
    virtual QString Sql() const = 0;
    virtual QVariantList Parameters() const = 0;
    // Where the text comes from, for messages (a file's path).
    virtual QString Origin() const = 0;
    // The rows the host read; the data set answers them from then on.
    virtual void SetRows(const QStringList &columns, std::vector<QVariantList> rows) = 0;
};

// The registers' bases: the operations of IOFLMove are declared in the two
// list interfaces, those of IOFLSalesEnum in IOFLSales, in their order.

class IOFLDevice : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFLDevice;
    virtual std::shared_ptr<IOFL_ProductsList> GetProductsList() = 0;
    virtual std::shared_ptr<IOFL_ECRList> GetECRList() = 0;
    virtual ofld_Caps GetCaps() = 0;
    virtual int ReservedQuery() = 0;
    virtual void ReservedAction() = 0;
    virtual std::shared_ptr<IOFLSales> GetSales(const QString &description) = 0;
    virtual bool GetActive() = 0;
    virtual void SetActive(bool value) = 0;
    virtual void ShowInfo() = 0;
    virtual void ServiceCommand() = 0;
    virtual void ServiceCommandEx(int a, int b) = 0;

protected:
    ~IOFLDevice() = default;
};

class IOFL_ProductsList : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFL_ProductsList;
    virtual bool Locate(int number) = 0;
    virtual std::shared_ptr<IOFLProducts> GetProducts(const QString &description) = 0;
    virtual void Add(int number, const QString &description) = 0;
    virtual void Delete(int number) = 0;

protected:
    ~IOFL_ProductsList() = default;
};

class IOFL_ECRList : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFL_ECRList;
    virtual bool Locate(int code) = 0;
    virtual std::shared_ptr<IOFL_ECR> GetECR() = 0;
    virtual void Add(int code, const QString &description) = 0;
    virtual void Delete(int code) = 0;

protected:
    ~IOFL_ECRList() = default;
};

// The second face of a list whose items carry settings of their own.
class IOFL_List2 : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFL_List2;
    // A new item setting object for item Ident (-1: a new item).
    virtual std::shared_ptr<IOFL_PointProps> GetItemProps(int ident) = 0;
    virtual void DeleteItem(int ident) = 0;

protected:
    ~IOFL_List2() = default;
};

// The settings of one products list or register; also answers
// ISpecifyPropertyPages.
class IOFL_PointProps : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFL_PointProps;
    virtual void SetIdentity(int value) = 0;
    // 0 when the object holds no item.
    virtual int GetIdentity() = 0;
    virtual void PutItem() = 0;
    virtual bool Validate() = 0;

protected:
    ~IOFL_PointProps() = default;
};

class IOFL_ECR : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFL_ECR;
    virtual std::shared_ptr<IOFLProducts> GetProducts(const QString &description) = 0;
    virtual std::shared_ptr<IOFLSales> GetSales(const QString &description) = 0;
    virtual std::shared_ptr<IOFLDevice> Get_Driver() = 0;

protected:
    ~IOFL_ECR() = default;
};

// A cursor over sales lines; a new one stands on its first line.
class IOFLSales : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFLSales;
    virtual bool Get_EOF() = 0;
    virtual int GetPLU() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    // Clears the sales after their import was committed.
    virtual void DeleteAll() = 0;
    virtual Currency GetBarCode() = 0;
    virtual double GetQuantity() = 0;
    // Read once, before the first line.
    virtual Currency GetFreeMoney() = 0;
    virtual std::shared_ptr<IOFLDevice> Get_Driver() = 0;

protected:
    ~IOFLSales() = default;
};

// Amounts of the current line.
class IOFLSales2 : public IOFLSales {
public:
    static inline const QUuid &IID = IID_IOFLSales2;
    virtual double GetRetQuantity() = 0;
    virtual Currency GetSum() = 0;
    virtual Currency GetRetSum() = 0;
    virtual Currency GetDecSum() = 0;
    virtual Currency GetPrice() = 0;

protected:
    ~IOFLSales2() = default;
};

// Counts of the current line.
class IOFLSales3 : public IOFLSales {
public:
    static inline const QUuid &IID = IID_IOFLSales3;
    virtual double GetRetCount() = 0;
    virtual double GetSaleCount() = 0;

protected:
    ~IOFLSales3() = default;
};

// Exporter of products into one products list or register.
class IOFLProducts : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFLProducts;
    virtual void StartExport() = 0;
    virtual void DeleteProduct(int plu) = 0;
    virtual void CommitExport() = 0;
    // 0 accepted, otherwise the driver's error code. The host passes true for Flag.
    virtual int AddProduct(int plu, const QString &name, Currency barCode, Currency price, double quantity,
                           int section, int taxGroup, bool flag) = 0;

protected:
    ~IOFLProducts() = default;
};

class IOFLProducts2 : public IOFLProducts {
public:
    static inline const QUuid &IID = IID_IOFLProducts2;
    // Removes every product of the list before a full export.
    virtual void ClearProducts() = 0;

protected:
    ~IOFLProducts2() = default;
};

class IOFLProductProperty : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFLProductProperty;
    virtual void SetProductParam(int plu, int value) = 0;

protected:
    ~IOFLProductProperty() = default;
};

// An exporter that chooses its own data. Columns ACode, ABarCode, AName,
// APrice, ANumber, ASection, ATaxGroup, AEdinIzmer.
class IOFLSelfExport : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFLSelfExport;
    virtual void ExportDataSet(IOflRowSource &rows) = 0;
    virtual std::shared_ptr<IOflRowSource> GetProductsDataSet(int listId) = 0;
    virtual std::shared_ptr<IOflRowSource> GetDocumentDataSet(int ktrnId, int documentId) = 0;

protected:
    ~IOFLSelfExport() = default;
};

// The settings of a driver as a blob (IPersistStreamInit).
class IOflPersistStream : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOflPersistStream;
    virtual QUuid GetClassID() = 0;
    // True when the settings changed since the last Load or Save.
    virtual bool IsDirty() = 0;
    // Raises mrl::Error on a damaged or foreign blob; the object then keeps
    // what it had.
    virtual void Load(const QByteArray &blob) = 0;
    // The dirty mark is cleared whatever ClearDirty says.
    virtual QByteArray Save(bool clearDirty) = 0;

protected:
    ~IOflPersistStream() = default;
};

// The class ids of an object's property pages, in order. The object
// answers queryInterface for each of them with a new page bound to its
// settings.
class ISpecifyPropertyPages : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_ISpecifyPropertyPages;
    virtual QList<QUuid> GetPages() = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

// {6F3C9B42-5E1D-4B7A-9C20-3A8E51D7B604}: the face of a device that works
// with files, given by the host right after the device is made.
inline const QUuid IID_IOflFileExchange{0x6F3C9B42, 0x5E1D, 0x4B7A, 0x9C, 0x20, 0x3A, 0x8E, 0x51, 0xD7, 0xB6, 0x04};

// Files of a device stay inside the workstation's exchange folder: every
// path from the settings or a description used as a file name is resolved
// in it (links followed) and refused outside it.
//
// A sales cursor over a file first claims the file by renaming it in its
// folder ("<name>.<token>.claimed", held by a lock while the cursor
// lives), so two programs never read one file. The host records the claim
// (IOflSalesClaim) with the batch in the import's transaction. A claim an
// earlier pass left behind is deleted when the check says it was recorded,
// and read again otherwise.
class IOflFileExchange : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOflFileExchange;
    using ClaimRecorded = std::function<bool(const QString &claim)>;
    virtual void SetExchangeFolder(const QString &folder) = 0;
    // Without a check every claim left behind is read again.
    virtual void SetClaimCheck(ClaimRecorded recorded) = 0;

protected:
    ~IOflFileExchange() = default;
};

// {0B8D7E15-2C46-4F93-A1E8-7D54C92F3A61}: the claim of a sales cursor over a file.
inline const QUuid IID_IOflSalesClaim{0x0B8D7E15, 0x2C46, 0x4F93, 0xA1, 0xE8, 0x7D, 0x54, 0xC9, 0x2F, 0x3A, 0x61};

class IOflSalesClaim : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOflSalesClaim;
    // The claimed file's name in its folder; empty when the cursor holds none.
    virtual QString Claim() = 0;

protected:
    ~IOflSalesClaim() = default;
};

// {5C3E9A41-7B2D-4E18-9F60-3A8D1C7E4B92}: a cursor over sales that stay in
// the register after the import; the engine keeps the moment of the last
// sale it stored for each register and gives it back on the next pass.
inline const QUuid IID_IOflSalesResume{0x5C3E9A41, 0x7B2D, 0x4E18, 0x9F, 0x60, 0x3A, 0x8D, 0x1C, 0x7E, 0x4B, 0x92};

class IOflSalesResume : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOflSalesResume;
    // Skips the sales up to Last (null: none imported yet) and positions
    // the cursor again on the first sale after it.
    virtual void ResumeAfter(const QDateTime &last) = 0;
    // The latest moment among the sales the cursor has stood on; null when none.
    virtual QDateTime LastMoment() = 0;

protected:
    ~IOflSalesResume() = default;
};

// What a page tells its dialog.
class IOflPropertyPageSite {
public:
    enum Status { Dirty = 1 };
    virtual void OnStatusChange(int flags) = 0;

protected:
    ~IOflPropertyPageSite() = default;
};

// A property page: a widget made when the dialog activates it, showing the
// value of its binding and applying the user's change to it.
class IOflPropertyPage : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOflPropertyPage;
    virtual void SetPageSite(IOflPropertyPageSite *site) = 0;
    virtual QString Title() = 0;
    // The page's widget, made with Parent and shown with the current value.
    virtual QWidget *Activate(QWidget *parent) = 0;
    virtual void Deactivate() = 0;
    virtual bool IsPageDirty() = 0;
    virtual void Apply() = 0;

protected:
    ~IOflPropertyPage() = default;
};

// The value a page edits: a get and a set pair given to the page when it
// is made, so each page stays tied to the object that made it.
struct OflPageBinding {
    std::function<QVariant()> get;
    std::function<void(const QVariant &)> set;
};

// How a registered class is made.
using OflCreateObjectFn = std::shared_ptr<IOflUnknown> (*)();
using OflCreatePageFn = std::shared_ptr<IOflPropertyPage> (*)(const OflPageBinding &binding);

// A class the host makes by its id: a plain object or a property page.
struct OflComClass {
    OflCreateObjectFn create = nullptr;
    OflCreatePageFn createPage = nullptr;
};

// The factory classes the package asks the host to instantiate.
enum class OflFactoryClass { ComObjectFactory, PropertyPageFactory };

// The host's registry of in-process class factories (the process's COM
// class registry): drivers look the host's two factories up in it.
class IOflClassRegistry {
public:
    // A new object of the class, or null when the class is not registered.
    virtual std::shared_ptr<IOflUnknown> CreateObject(const QUuid &clsid) = 0;
    // A new page of a page class bound to Binding, or null.
    virtual std::shared_ptr<IOflPropertyPage> CreatePage(const QUuid &clsid, const OflPageBinding &binding) = 0;
    virtual bool HasFactory(const QUuid &clsid) = 0;

protected:
    ~IOflClassRegistry() = default;
};

// Implemented by the host: the list of known drivers.
class IOFLDevicesList : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IOFLDevicesList;
    // Makes Create creatable under ClassID and appends Name; the position of the new entry.
    virtual int RegisterDevice(const QUuid &classId, const QString &name, OflCreateObjectFn create) = 0;

protected:
    ~IOFLDevicesList() = default;
};

// Implemented by the host: factories for the package's other classes.
class IClassFactoryRegistration : public IOflUnknown {
public:
    static inline const QUuid &IID = IID_IClassFactoryRegistration;
    virtual IOflClassRegistry *GetComServer() = 0;
    virtual void RegisterFactory(const QString &className, const QString &description, const QUuid &classId,
                                 const OflComClass &comClass, OflFactoryClass factoryClass) = 0;

protected:
    ~IClassFactoryRegistration() = default;
};

} // namespace ofl

// The one entry of libcashlink.so: registers the package's pages, item
// setting class and drivers into the host's two registries, found in
// Registry, in the package's order (cashlink::RegisterClasses, which
// tvrx_cs calls itself). Without a registry or without the host's
// factories in it nothing is registered. The number of classes registered.
extern "C" int CashlinkRegisterClasses(ofl::IOflClassRegistry *registry);
using CashlinkRegisterClassesFn = int (*)(ofl::IOflClassRegistry *registry);
