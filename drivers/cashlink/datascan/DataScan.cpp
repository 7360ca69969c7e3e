/*
 * Exchanges goods and sales with a cash register through DBF tables in one data folder, a pair of
 * tables per register number. The device hands out list objects, a list makes a register object
 * for the number last given to Locate, and that register makes a products exporter or a sales
 * cursor. Settings and exchange files are shared by pointer from the device down to the registers,
 * so a folder changed on the device counts from the next GetProducts or GetSales. The sales cursor
 * claims its rows in its constructor, by moving them to a file of their own, and holds a lock on
 * that file until DeleteAll or its destruction.
 */
#include "drivers/cashlink/datascan/DataScan.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverPages.h"
#include "drivers/cashlink/SharedRoutines.h"

#include "platform/base/CodePage.h"
#include "platform/db/Money.h"
#include "platform/office/DbfTable.h"
#include "platform/print/FormStream.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <optional>

#include <sys/file.h>

namespace cashlink {

using mrl::office::DbfCodePage;
using mrl::office::DbfField;
using mrl::office::DbfReader;
using mrl::office::DbfType;
using mrl::office::DbfWriter;

void TDataScanProps::SetDir(const QString &value)
{
    // An unchanged value must not mark the settings dirty.
    if (value == m_dir)
        return;
    m_dir = value;
    setDirty();
}

void TDataScanProps::writeProperties(mrl::print::FormObject &object) const
{
    // An empty folder is left out of the stream; readProperty is then not called for it and m_dir
    // keeps the value it had.
    if (!m_dir.isEmpty())
        object.properties.append(
            {QByteArrayLiteral("Dir"), mrl::print::FormValue::ofString(mrl::codepage::toCp1251(m_dir))});
}

bool TDataScanProps::readProperty(const QByteArray &name, const mrl::print::FormValue &value)
{
    if (name != "Dir")
        return false;
    // Assigned directly and not through SetDir, so loading does not mark the settings dirty.
    m_dir = SettingsStringValue(name, value);
    return true;
}

void TDataScanProps::assignFrom(TSettings &other)
{
    // The cast is unchecked: other must be a TDataScanProps. Only the value is copied; the dirty
    // mark is not touched here.
    m_dir = static_cast<TDataScanProps &>(other).m_dir;
}

QString DataScanProductsTable(int code)
{
    return QStringLiteral("tov_%1.dbf").arg(code);
}

QString DataScanSalesTable(int code)
{
    return QStringLiteral("rep_%1.dbf").arg(code);
}

namespace {

// Used both to name new claims and to find those left behind. If it changes, claims already on
// disk under the old suffix are no longer found and their sales are not read.
const QString kDataScanClaimSuffix = QStringLiteral(".claimed");

// The data folder of the settings inside the exchange folder.
QString dataScanFolder(const TExchangeFiles &files, const TDataScanProps &props)
{
    if (props.Dir().trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не задана папка с данными кассы POS \"Аккорд\""));
    // resolve refuses a folder outside the exchange folder but does not ask whether it exists,
    // hence the test that follows.
    const QString dir = files.resolve(props.Dir());
    if (!QFileInfo(dir).isDir())
        throw mrl::Error(QStringLiteral("Папка с данными кассы POS \"Аккорд\" \"%1\" не найдена").arg(dir));
    return dir;
}

// The order matters: TDSProducts looks up the first seven by position and AddProduct writes them
// by the same positions. A field added for export has to go before DATA, and the count in open has
// to grow with it.
const QList<DbfField> &dataScanProductFields()
{
    static const QList<DbfField> fields = {
        {QStringLiteral("NAMT"), DbfType::Character, 30},  {QStringLiteral("KODT"), DbfType::Character, 18},
        {QStringLiteral("PR"), DbfType::Float, 15, 4},     {QStringLiteral("ART"), DbfType::Character, 18},
        {QStringLiteral("KODV"), DbfType::Character, 3},   {QStringLiteral("KOL_OST"), DbfType::Float, 15, 3},
        {QStringLiteral("PNDS"), DbfType::Float, 6, 2},    {QStringLiteral("DATA"), DbfType::Date, 8},
    };
    return fields;
}

// Whole roubles of a bar code as the currency format "#############" writes
// them: digits only, nothing for 0.
QString dataScanBarCodeText(ofl::Currency barCode)
{
    // A bar code travels as Currency, the code times 10 000: 46012345 arrives as 460123450000 and
    // is written as "46012345".
    const qint64 whole = barCode / ofl::CurrencyScale;
    return whole == 0 ? QString() : QString::number(whole);
}

// Writes the goods table. The writer is opened by the first AddProduct or by ClearProducts and
// lives until CommitExport, so an export that does neither leaves the table untouched.
class TDSProducts final : public TAbstractListWrapper, public ofl::IOFLProducts2 {
public:
    TDSProducts(std::shared_ptr<ofl::IOFLDevice> driver, QString path)
        : TAbstractListWrapper(std::move(driver)), m_path(std::move(path))
    {
    }
    ~TDSProducts() override
    {
        try {
            CommitExport();
        } catch (const mrl::Error &) {
            // A destructor cannot report; the export's own commit did.
        }
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        // answerFaces compares only with the IIDs of the faces it is given, so the base interface
        // needs its own test.
        if (iid == ofl::IOFLProducts::IID)
            return face<ofl::IOFLProducts>(this);
        return answerFaces<ofl::IOFLProducts2>(this, iid);
    }
    void StartExport() override {}
    void DeleteProduct(int) override {}
    void CommitExport() override
    {
        if (!m_out)
            return;
        // Taken out of the member before closing: if close throws, m_out is already null and the
        // commit in the destructor does not try again.
        auto out = std::move(m_out);
        out->close();
    }
    void ClearProducts() override
    {
        // The old writer is dropped before a new one is made on the same path.
        m_out.reset();
        open(true);
    }
    int AddProduct(int, const QString &name, ofl::Currency barCode, ofl::Currency price, double quantity, int, int,
                   bool) override
    {
        if (!m_out)
            open(false);
        DbfWriter &out = *m_out;
        // m_fields holds column numbers in the order of dataScanProductFields: 0 NAMT, 1 KODT, 2
        // PR, 3 ART, 4 KODV, 5 KOL_OST, 6 PNDS. DATA is not set.
        out.setText(m_fields[0], name);
        out.setText(m_fields[1], dataScanBarCodeText(barCode));
        // Currency to a plain number: 125000 is written as 12.5.
        out.setNumber(m_fields[2], double(price) / double(ofl::CurrencyScale));
        out.setText(m_fields[3], QString());
        out.setText(m_fields[4], QStringLiteral("rur"));
        out.setNumber(m_fields[5], quantity);
        out.setNumber(m_fields[6], 0);
        out.appendRow();
        return 0;
    }

private:
    // A missing table, or a full reload, starts a new one; else rows go after its own.
    void open(bool anew)
    {
        if (anew || !QFileInfo::exists(m_path))
            m_out = std::make_unique<DbfWriter>(m_path, dataScanProductFields(), DbfCodePage::Cp866);
        else
            m_out = DbfWriter::openForAppend(m_path);
        m_fields.clear();
        // An existing table may have its columns in another order, so each is found by name. DATA,
        // the eighth, is not looked up, and a table without it is accepted.
        for (const DbfField &f : dataScanProductFields().mid(0, 7)) {
            const int i = m_out->fieldIndex(f.name);
            if (i < 0) {
                // Without this a writer with an incomplete m_fields would stay open, and the next
                // AddProduct would index past its end.
                m_out.reset();
                throw mrl::Error(QStringLiteral("В таблице товаров \"%1\" нет поля %2").arg(m_path, f.name));
            }
            m_fields.append(i);
        }
    }

    QString m_path;
    std::unique_ptr<DbfWriter> m_out;
    QList<int> m_fields;
};

struct TDSSaleRow {
    ofl::Currency barCode = 0;
    double quantity = 0;
    ofl::Currency price = 0;
    bool isReturn = false;
};

// The sales rows of one register, all read into memory by the constructor. Moving the cursor
// touches no file; DeleteAll is what removes the claim, once the caller is done with the rows.
class TDSales final : public TAbstractListWrapper, public ofl::IOFLSales2, public ofl::IOflSalesClaim {
public:
    TDSales(std::shared_ptr<ofl::IOFLDevice> driver, const TExchangeFiles &files, QString dir, int code)
        : TAbstractListWrapper(std::move(driver)), m_dir(std::move(dir)), m_code(code)
    {
        // Any failure of the claim fails the construction, with the register number put before the
        // message. The lock, if taken, goes with m_hold, while a claim file already made stays in
        // the folder for the next cursor.
        try {
            claim(files);
        } catch (const mrl::Error &e) {
            m_rows.clear();
            throw mrl::Error(QStringLiteral("Касса %1 (POS \"Аккорд\"): %2").arg(m_code).arg(e.message()));
        }
    }
    // Lets go of the lock only. A claim not deleted by then keeps its claimed name, and the next
    // cursor for this register finds it before it looks at the live table.
    ~TDSales() override { m_hold.reset(); }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (iid == ofl::IOFLSales::IID)
            return face<ofl::IOFLSales>(this);
        return answerFaces<ofl::IOFLSales2, ofl::IOflSalesClaim>(this, iid);
    }
    bool Get_EOF() override { return m_row >= m_rows.size(); }
    int GetPLU() override { return m_code; }
    void First() override { m_row = 0; }
    void Next() override
    {
        if (m_row < m_rows.size())
            ++m_row;
    }
    void DeleteAll() override
    {
        m_rows.clear();
        m_row = 0;
        // The file is removed before the lock is released; the other way round another pass could
        // take the claim while it still exists. The name is empty when the table had no rows, and
        // then there is nothing to remove.
        if (!m_claimName.isEmpty())
            QFile::remove(QDir(m_dir).filePath(m_claimName)); // a claim left is deleted once found recorded
        m_hold.reset();
        m_claimName.clear();
    }
    ofl::Currency GetBarCode() override { return row().barCode; }
    // A return sells nothing: its KOL is the returned quantity.
    double GetQuantity() override { return row().isReturn ? 0.0 : row().quantity; }
    ofl::Currency GetFreeMoney() override { return 0; }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }
    double GetRetQuantity() override { return row().isReturn ? row().quantity : 0.0; }
    ofl::Currency GetSum() override { return row().isReturn ? 0 : amount(); }
    ofl::Currency GetRetSum() override { return row().isReturn ? amount() : 0; }
    ofl::Currency GetDecSum() override { return 0; }
    ofl::Currency GetPrice() override { return row().price; }
    QString Claim() override { return m_claimName; }

private:
    const TDSSaleRow &row() const
    {
        // Past the last row, or with no rows at all, the getters answer from this zero row instead
        // of indexing out of range.
        static const TDSSaleRow none;
        return m_row < m_rows.size() ? m_rows[m_row] : none;
    }
    // The price is already scaled, so the product is Currency too: 12.50 is 125000, times 3 gives
    // 375000, that is 37.50. read has checked the range of this product.
    ofl::Currency amount() const { return std::llround(double(row().price) * row().quantity); }

    // Holds Path's claim against other passes; false when another holds it.
    bool hold(const QString &path)
    {
        // The lock lasts as long as the file stays open, so the file is kept in m_hold. The
        // attempt does not wait. False also when the file cannot be opened, for instance because
        // another pass deleted it after the folder was listed; m_hold is then unchanged.
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly) || ::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
            return false;
        m_hold = std::move(file);
        return true;
    }

    // Leaves the cursor with the rows of one claim at most. Leftovers come first, oldest first:
    // with two unrecorded claims in the folder this cursor reads the older one, and the other
    // claim and the live table wait for later cursors.
    void claim(const TExchangeFiles &files)
    {
        const QString table = DataScanSalesTable(m_code);
        const QDir dir(m_dir);
        for (const QString &name : dir.entryList({table + QStringLiteral(".*") + kDataScanClaimSuffix}, QDir::Files,
                                                 QDir::Time | QDir::Reversed)) {
            if (!hold(dir.filePath(name)))
                continue; // another pass reads it
            // The host already has these sales, so reading them again would count them twice; only
            // the file is left to delete. When the host has set no check, a leftover is read as
            // unrecorded.
            if (files.claimRecorded && files.claimRecorded(name)) {
                QFile::remove(dir.filePath(name));
                m_hold.reset();
                continue;
            }
            m_claimName = name;
            read(dir.filePath(name));
            return;
        }
        const QString path = dir.filePath(table);
        if (!QFileInfo::exists(path))
            throw mrl::Error(QStringLiteral("таблица продаж \"%1\" не найдена").arg(path));
        {
            // An empty table makes no claim: the cursor is at its end at once and Claim is empty.
            // The block closes this reader before the table is read and its rows are moved.
            const DbfReader probe(path);
            if (probe.rowCount() == 0)
                return;
        }
        // Read first where the program left them: a table whose sales are
        // refused stays as it is, nothing of it taken.
        read(path);
        // read appends, so the rows of the trial reading must go before the claim is read, or
        // every sale would be there twice. The rows kept are those of the claim file, the one that
        // DeleteAll removes.
        m_rows.clear();
        // The UUID gives each claim a name of its own, so a new one does not collide with a
        // leftover, and the name still matches the pattern of the loop above.
        const QString name =
            table + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces) + kDataScanClaimSuffix;
        mrl::office::DbfMoveRows(path, dir.filePath(name));
        m_claimName = name;
        hold(dir.filePath(name));
        read(dir.filePath(name));
    }

    // Appends the rows of a table to m_rows, checking each; the caller clears m_rows when it reads
    // a second time.
    void read(const QString &path)
    {
        DbfReader in(path);
        const int kodt = in.requireField(u"KODT");
        const int kol = in.requireField(u"KOL");
        const int cena = in.requireField(u"CENA");
        const int kodop = in.requireField(u"KODOP");
        while (in.next()) {
            TDSSaleRow r;
            const QString code = in.text(kodt).trimmed();
            bool ok = false;
            const qint64 digits = code.toLongLong(&ok);
            // Empty text does not convert either, so a row without a bar code is refused like one
            // with letters in it.
            if (!ok || digits < 0)
                in.fail(kodt, QStringLiteral("штрихкод \"%1\" не число").arg(code));
            // Checked before the scaling below: the largest code allowed, 99999999999999, times 10
            // 000 is just under 10^18 and fits in 64 bits.
            if (digits > kBarcodeLimit)
                in.fail(kodt, QStringLiteral("штрихкод \"%1\" длиннее 14 цифр").arg(code));
            r.barCode = digits * ofl::CurrencyScale;
            // A return is told by KODOP, never by a sign.
            r.quantity = mrl::db::CheckedField(in, kol, mrl::db::OutsideQuantity, mrl::db::Sign::NotNegative);
            const double price = mrl::db::CheckedField(in, cena, mrl::db::OutsideMoney, mrl::db::Sign::NotNegative);
            // Rounded, not truncated: a price such as 12.34 has no exact double, and cutting it
            // could lose the last unit.
            r.price = std::llround(price * double(ofl::CurrencyScale));
            // Price and quantity may each be in range while their product is not. The check uses
            // the rounded price, the same one amount() multiplies later.
            const mrl::db::CheckedNumber amount =
                mrl::db::OutsideMoney(double(r.price) / double(ofl::CurrencyScale) * r.quantity);
            if (amount.fault == mrl::db::NumberFault::OutOfRange)
                in.fail(kol, QStringLiteral("сумма %1 x %2 %3")
                                 .arg(in.text(cena).trimmed(), in.text(kol).trimmed(), amount.why()));
            // Anything other than "1", blank included, counts as a sale.
            r.isReturn = in.text(kodop).trimmed() == QStringLiteral("1");
            m_rows.append(r);
        }
    }

    QString m_dir;
    int m_code = 0;
    QList<TDSSaleRow> m_rows;
    qsizetype m_row = 0;
    QString m_claimName;
    std::unique_ptr<QFile> m_hold;
};

class TDataScanPosDevice;

// A register of the data folder.
class TDSEcr final : public TAbstractListWrapper, public ofl::IOFL_ECR {
public:
    TDSEcr(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TExchangeFiles> files,
           std::shared_ptr<TDataScanProps> props, int code)
        : TAbstractListWrapper(std::move(driver)), m_files(std::move(files)), m_props(std::move(props)), m_code(code)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFL_ECR>(this, iid); }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override
    {
        // Resolved on each call, so a missing or wrong folder is reported when goods or sales are
        // asked for, not when the register object is made.
        const QString dir = dataScanFolder(*m_files, *m_props);
        return ofl::makeFace<TDSProducts, ofl::IOFLProducts>(driver(), QDir(dir).filePath(DataScanProductsTable(m_code)));
    }
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &) override
    {
        // The files object is passed by reference because the cursor uses it only while it is
        // being constructed.
        return ofl::makeFace<TDSales, ofl::IOFLSales>(driver(), *m_files, dataScanFolder(*m_files, *m_props), m_code);
    }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }

private:
    std::shared_ptr<TExchangeFiles> m_files;
    std::shared_ptr<TDataScanProps> m_props;
    int m_code = 0;
};

// The products lists and the registers: both are the register numbers.
class TDSList final : public TAbstractListWrapper, public ofl::IOFL_ProductsList, public ofl::IOFL_ECRList {
public:
    TDSList(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TExchangeFiles> files,
            std::shared_ptr<TDataScanProps> props)
        : TAbstractListWrapper(std::move(driver)), m_files(std::move(files)), m_props(std::move(props))
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFL_ProductsList, ofl::IOFL_ECRList>(this, iid);
    }
    bool Locate(int number) override
    {
        // No table is looked for: any number is accepted, and a wrong one shows up only when its
        // tables are opened.
        m_number = number;
        return true;
    }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &description) override
    {
        return ecr()->GetProducts(description);
    }
    std::shared_ptr<ofl::IOFL_ECR> GetECR() override { return ecr(); }
    void Add(int, const QString &) override {}
    void Delete(int) override {}

private:
    // The register gets a copy of the number, so a later Locate does not change registers already
    // handed out. Before any Locate the number is 0.
    std::shared_ptr<TDSEcr> ecr() { return std::make_shared<TDSEcr>(driver(), m_files, m_props, m_number); }

    std::shared_ptr<TExchangeFiles> m_files;
    std::shared_ptr<TDataScanProps> m_props;
    int m_number = 0;
};

// The device itself holds only settings and the exchange files object; the lists it hands out keep
// it alive through the pointer from self().
class TDataScanPosDevice final : public ofl::OflObject,
                                 public TOflDeviceBase,
                                 public ofl::ISpecifyPropertyPages,
                                 public TSettingsPersist,
                                 public TFileExchangeFace {
public:
    TDataScanPosDevice() : TSettingsPersist(CLSID_TDataScanPosDevice, std::make_shared<TDataScanProps>()) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (iid == CLSID_TDSSelectPath) {
            const auto p = props();
            // The page's getter and setter hold the settings by shared pointer, so they stay valid
            // even if the page outlives the device.
            auto page = CreatePackagePage(iid, {[p] { return QVariant(p->Dir()); },
                                                [p](const QVariant &v) { p->SetDir(v.toString()); }});
            return page ? std::shared_ptr<void>(page, static_cast<void *>(page.get())) : nullptr;
        }
        return answerFaces<ofl::IOFLDevice, ofl::IOflPersistStream, ofl::IOflFileExchange, ofl::ISpecifyPropertyPages>(
            this, iid);
    }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override
    {
        return ofl::makeFace<TDSList, ofl::IOFL_ProductsList>(self(), files(), props());
    }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override
    {
        return ofl::makeFace<TDSList, ofl::IOFL_ECRList>(self(), files(), props());
    }
    ofl::ofld_Caps GetCaps() override { return DataScanCaps; }
    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    void ShowInfo() override {}
    QList<QUuid> GetPages() override { return {CLSID_TDSSelectPath}; }

private:
    std::shared_ptr<TDataScanProps> props() const { return std::static_pointer_cast<TDataScanProps>(settings()); }
    std::shared_ptr<ofl::IOFLDevice> self()
    {
        // face returns an untyped pointer that already points at the IOFLDevice part, so it may be
        // cast back to that type and no other. It relies on shared_from_this, so self() cannot be
        // called from the constructor, before a shared pointer owns the device.
        return std::static_pointer_cast<ofl::IOFLDevice>(face<ofl::IOFLDevice>(this));
    }
};

} // namespace

std::shared_ptr<ofl::IOflUnknown> CreateDataScanPosDevice()
{
    // The device has several faces, so IOFLDevice is named as the one through which makeObject
    // reaches IOflUnknown.
    return ofl::makeObject<TDataScanPosDevice, ofl::IOFLDevice>();
}

} // namespace cashlink
