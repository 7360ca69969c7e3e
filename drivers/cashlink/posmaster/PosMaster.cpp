/*
 * Connects the host to the PosMaster library: goods go out to a department, sale records come back
 * from a desk. The wrapper hands out lists, Locate on a list stores a number, and the products,
 * register and sales objects made from that list carry the number on, so Locate comes first. They
 * share one loader holder, which loads the library and opens the log when a call first needs them.
 * Export rows come from queries that are only described here and run by the host. Sales are read
 * record by record, up to the count found by Locate. Failures travel as mrl::Error.
 */
#include "drivers/cashlink/posmaster/PosMaster.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/SharedRoutines.h"
#include "drivers/cashlink/posmaster/PosMasterAbi.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "platform/base/CodePage.h"
#include "platform/db/Money.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <array>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace cashlink {

namespace {

// One string for the whole process, created on first use. While it is empty, the library is looked
// for in the program's folder.
QString &posMasterFolderOverride()
{
    static QString folder;
    return folder;
}

// A string as the library takes it: Windows-1251, cut to 255 bytes, zero-terminated.
std::array<char, posmaster::BufferSize> posMasterBuffer(const QString &text)
{
    // The zero fill supplies the terminator. At most 255 bytes are copied, to indexes 0 to 254, so
    // the byte at index 255 stays zero even for a 300-character name.
    std::array<char, posmaster::BufferSize> buffer{};
    const QByteArray bytes = mrl::codepage::toCp1251(text).left(posmaster::BufferSize - 1);
    std::memcpy(buffer.data(), bytes.constData(), size_t(bytes.size()));
    return buffer;
}

QString posMasterText(const char *buffer)
{
    // The bounded length keeps the read inside the 256-byte buffer even if it holds no zero byte.
    return mrl::codepage::fromCp1251(QByteArray(buffer, qsizetype(strnlen(buffer, posmaster::BufferSize - 1))));
}

// One record of a desk as the library reads it.
struct TPMSale {
    QString barCode;
    double amount = 0;
    double retAmount = 0;
    // Numbers of items, then sums in kopecks: a saleSum of 1250 is 12.50. Returns have fields of
    // their own and are not netted against sales.
    std::int32_t saledItems = 0, retItems = 0, discontSum = 0, extraChargeSum = 0, saleSum = 0, retSum = 0;
};

// The library with its nine functions and the log of its calls.
class TPMLoader {
public:
    // Checks the file, loads it, resolves the functions and opens the log, throwing at the first
    // failure. A finished object therefore has nine usable pointers and an open log, and the
    // methods below call without testing them.
    TPMLoader(const QString &path, const QString &logPath) : m_library(path)
    {
        // A bare name would let the system search its own library folders, so the path has to be
        // absolute and name an existing file.
        if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
            throw mrl::Error(QStringLiteral("Библиотека PosMaster \"%1\" не найдена").arg(path));
        if (!m_library.load())
            throw mrl::Error(
                QStringLiteral("Не удалось загрузить библиотеку PosMaster \"%1\": %2").arg(path, m_library.errorString()));
        // The order must match posmaster::FunctionNames, because entry i receives the function
        // named at i. The casts remove the types, so a swapped pair would still compile and then
        // call the wrong function with the wrong arguments.
        void **entries[] = {reinterpret_cast<void **>(&m_findDepartament), reinterpret_cast<void **>(&m_clearDepartament),
                          reinterpret_cast<void **>(&m_beginAdd),        reinterpret_cast<void **>(&m_endAdd),
                          reinterpret_cast<void **>(&m_addRecord),       reinterpret_cast<void **>(&m_findDesk),
                          reinterpret_cast<void **>(&m_deleteDeskTable), reinterpret_cast<void **>(&m_deleteDeskChecks),
                          reinterpret_cast<void **>(&m_importSale)};
        for (size_t i = 0; i < std::size(entries); ++i) {
            *entries[i] = reinterpret_cast<void *>(m_library.resolve(posmaster::FunctionNames[i]));
            if (!*entries[i])
                throw mrl::Error(QStringLiteral("В библиотеке PosMaster \"%1\" нет функции %2")
                                     .arg(path, QString::fromLatin1(posmaster::FunctionNames[i])));
        }
        m_log.setFileName(logPath);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw mrl::Error(QStringLiteral("Не удалось создать журнал PosMaster \"%1\": %2").arg(logPath, m_log.errorString()));
    }

    // Called after the library function has returned, so the line can hold its result. If a call
    // does not return, the last line in the log is the call before it.
    void WriteLogEvent(const QString &text)
    {
        m_log.write(mrl::codepage::toCp1251(text) + "\r\n");
        // Passes the line on to the system at once, so it is not lost in the file object's buffer
        // if the process dies in a later library call.
        m_log.flush();
    }

    bool FindDepartament(int dep)
    {
        // The library answers with a byte. Any non-zero value counts as found and is logged as 1.
        const bool found = m_findDepartament(dep) != 0;
        WriteLogEvent(QStringLiteral("FindDepartament( DepNo = %1 ) = %2").arg(dep).arg(int(found)));
        return found;
    }
    void ClearDepartament(int dep)
    {
        m_clearDepartament(dep);
        WriteLogEvent(QStringLiteral("ClearDepartament( DepNo = %1 )").arg(dep));
    }
    void BeginExport()
    {
        m_beginAdd();
        WriteLogEvent(QStringLiteral("BeginExport"));
    }
    void EndExport()
    {
        m_endAdd();
        WriteLogEvent(QStringLiteral("EndExport"));
    }
    bool AddRecord(int dep, int plu, const QString &barCode, const QString &product, const QString &unit, double price,
                   double amount, std::int16_t section, std::int16_t taxGroup)
    {
        // The buffers are locals, so the pointers given to the library are valid only until this
        // method returns. The log gets the full strings, while the library gets them cut to fit.
        const auto code = posMasterBuffer(barCode);
        const auto name = posMasterBuffer(product);
        const auto units = posMasterBuffer(unit);
        const bool added = m_addRecord(dep, plu, posmaster::BufferSize, code.data(), posmaster::BufferSize, name.data(),
                                       price, amount, section, taxGroup, posmaster::BufferSize, units.data()) != 0;
        WriteLogEvent(QStringLiteral("AddRecord( \r\nDepNo = %1\r\nPLU = %2\r\nBarCode = %3\r\nProduct = %4\r\nUnit = %5"
                                     "\r\nPrice = %6\r\nAmount = %7\r\nSection = %8\r\nTaxGroup = %9\r\n) = %10 ")
                          .arg(dep)
                          .arg(plu)
                          .arg(barCode, product, unit)
                          .arg(price, 0, 'f', 6)
                          .arg(amount, 0, 'f', 6)
                          .arg(section)
                          .arg(taxGroup)
                          .arg(int(added)));
        return added;
    }
    int FindDesk(int dep, int desk)
    {
        const int count = m_findDesk(dep, desk);
        WriteLogEvent(QStringLiteral("FindDesk( DepNo = %1, DeskNo = %2 ) = %3").arg(dep).arg(desk).arg(count));
        return count;
    }
    void DeleteDeskTable(int dep, int desk)
    {
        m_deleteDeskTable(dep, desk);
        WriteLogEvent(QStringLiteral("DeleteDeskTable( DepNo = %1, DeskNo = %2  )").arg(dep).arg(desk));
    }
    void DeleteDeskChecks(int dep, int desk)
    {
        m_deleteDeskChecks(dep, desk);
        WriteLogEvent(QStringLiteral("DeleteDeskChecks( DepNo = %1, DeskNo = %2  )").arg(dep).arg(desk));
    }
    // Reads record pos into sale and tells whether the library gave it. The sale is overwritten in
    // both cases, so its numbers have a meaning only when the result is true.
    bool ImportSale(int dep, int desk, int pos, TPMSale &sale)
    {
        // The bar code goes both ways: the buffer starts with the current text and the library may
        // replace it in place.
        auto code = posMasterBuffer(sale.barCode);
        // A fresh record keeps the numbers of the previous one from showing through in fields the
        // library leaves untouched.
        TPMSale out;
        const bool read = m_importSale(dep, desk, pos, posmaster::BufferSize, code.data(), &out.amount, &out.retAmount,
                                       &out.saledItems, &out.retItems, &out.discontSum, &out.extraChargeSum,
                                       &out.saleSum, &out.retSum) != 0;
        code[posmaster::BufferSize - 1] = '\0'; // whatever the library wrote, 255 bytes at most
        // On failure the earlier bar code is kept instead of whatever is in the buffer.
        out.barCode = read ? posMasterText(code.data()) : sale.barCode;
        sale = out;
        // The text is put together from two halves, each with placeholders numbered from %1. The
        // arg calls bind before the plus, so each half is filled on its own.
        WriteLogEvent(QStringLiteral("ImportSale(\r\nDepNo = %1\r\nDeskNo = %2\r\nPosNo  = %3\r\nBarCode = %4\r\n"
                                     "Amount = %5\r\nRetAmount = %6\r\nSaledItems = %7\r\nRetItems = %8\r\n")
                          .arg(dep)
                          .arg(desk)
                          .arg(pos)
                          .arg(sale.barCode)
                          .arg(sale.amount, 0, 'f', 6)
                          .arg(sale.retAmount, 0, 'f', 6)
                          .arg(sale.saledItems)
                          .arg(sale.retItems) +
                      QStringLiteral("DiscontSum = %1\r\nExtraChargeSum = %2\r\nSaleSum = %3\r\nRetSum = %4\r\n) = %5 ")
                          .arg(sale.discontSum)
                          .arg(sale.extraChargeSum)
                          .arg(sale.saleSum)
                          .arg(sale.retSum)
                          .arg(int(read)));
        return read;
    }

private:
    QLibrary m_library;
    QFile m_log;
    // Null only while the constructor runs; it throws if one of the nine is left unresolved.
    posmaster::FindDepartamentFn m_findDepartament = nullptr;
    posmaster::ClearDepartamentFn m_clearDepartament = nullptr;
    posmaster::BeginAddFn m_beginAdd = nullptr;
    posmaster::EndAddFn m_endAdd = nullptr;
    posmaster::AddRecordFn m_addRecord = nullptr;
    posmaster::FindDeskFn m_findDesk = nullptr;
    posmaster::DeleteDeskTableFn m_deleteDeskTable = nullptr;
    posmaster::DeleteDeskChecksFn m_deleteDeskChecks = nullptr;
    posmaster::ImportSaleFn m_importSale = nullptr;
};

// The device's loader, made on the first library call and shared by its objects.
class TPMLoaderHolder {
public:
    // If the constructor throws, m_loader stays empty and the next call tries again from the
    // start. The first library call on any object of the device can therefore fail with a loading
    // error.
    TPMLoader &get()
    {
        if (!m_loader) {
            // Without a client folder the log goes to the system's temporary folder, whereas the
            // query files fall back to the current folder.
            const QString client = tvrx::Config().clientFolder;
            m_loader = std::make_unique<TPMLoader>(
                PosMasterLibraryPath(),
                QDir(client.isEmpty() ? QDir::tempPath() : client).filePath(QStringLiteral("posmaster.log")));
        }
        return *m_loader;
    }

private:
    // Empty until a loader has been built completely; from then on the same one serves the device
    // to its end.
    std::unique_ptr<TPMLoader> m_loader;
};
using TPMLoaderRef = std::shared_ptr<TPMLoaderHolder>;

// The portable forms of the two queries: single SELECTs, ANSI joins.
const char *const kPosMasterProductsSql =
    "SELECT t1.ACode, t1.ABarCode, MAX(t1.AName) AS AName, t1.APrice, SUM(t1.ANumber) AS ANumber, t1.ASection,\r\n"
    "  0 AS ATaxGroup, LOWER(COALESCE(t1.EDIN_IZMER, 'шт')) AS AEdinIzmer\r\n"
    "FROM (SELECT c.CODE AS ACode, c.BARCODE AS ABarCode, a.NAME_ARTIC AS AName, s.N10 AS APrice,\r\n"
    "        s.OSTATOK AS ANumber, COALESCE(a.DEPARTAM, k.KTRN_SECDEF) AS ASection, a.EDIN_IZMER\r\n"
    "      FROM SCL_CODE c\r\n"
    "      JOIN SCL_ARTC a ON a.COD_ARTIC = c.ARTIC\r\n"
    "      JOIN SCL_ESCL e ON e.ID_SCLAD = a.ID_SCLAD\r\n"
    "      JOIN SCL_KLIST k ON k.KTRN_ID = e.KTRN_ID\r\n"
    "      JOIN SCL_SROK s ON s.ARTICUL = a.COD_ARTIC AND s.ID_SCLAD = a.ID_SCLAD\r\n"
    "        AND COALESCE(s.PARTIA, '') = COALESCE(c.PARTIA, '')\r\n"
    "        AND ((s.SROK IS NULL AND c.SROK IS NULL) OR s.SROK = c.SROK)\r\n"
    "      WHERE e.ID_ECRD = :0 AND (COALESCE(c.PARTIA, '') <> '' OR c.SROK IS NOT NULL)) t1\r\n"
    "WHERE t1.ANumber > 0\r\n"
    "GROUP BY t1.ACode, t1.ABarCode, t1.APrice, t1.ASection, t1.EDIN_IZMER\r\n";

// Here :0 is the document and :1 the KTRN_ID, matching the parameter list in GetDocumentDataSet. A
// line with neither batch nor expiry date takes its price from the product card, others from
// SCL_SROK. The left join keeps a line that has no SCL_SROK row. Empty dates are compared with IS
// NULL because NULL = NULL is not true in SQL. Grouping by code and bar code sums repeated goods:
// quantities 2 and 3 become one row of 5 when each joins to one row.
const char *const kPosMasterDocumentSql =
    "SELECT c.CODE AS ACode, c.BARCODE AS ABarCode, MAX(a.NAME_ARTIC) AS AName,\r\n"
    "  MAX(CASE WHEN COALESCE(m.PARTIA, '') = '' AND m.SROK IS NULL THEN a.CENA_ARTIC ELSE s.N10 END) AS APrice,\r\n"
    "  SUM(m.KOLC_PREDM) AS ANumber, MAX(COALESCE(a.DEPARTAM, k.KTRN_SECDEF)) AS ASection,\r\n"
    "  MIN(LOWER(COALESCE(a.EDIN_IZMER, 'шт.'))) AS AEdinIzmer\r\n"
    "FROM SCL_MOVE m\r\n"
    "JOIN SCL_CODE c ON c.ARTIC = m.NAME_PREDM AND COALESCE(c.PARTIA, '') = COALESCE(m.PARTIA, '')\r\n"
    "  AND ((c.SROK IS NULL AND m.SROK IS NULL) OR c.SROK = m.SROK)\r\n"
    "JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM AND a.ID_SCLAD = m.ID_SCLAD\r\n"
    "JOIN SCL_KLIST k ON k.KTRN_ID = :1\r\n"
    "LEFT JOIN SCL_SROK s ON s.ARTICUL = m.NAME_PREDM AND s.ID_SCLAD = m.ID_SCLAD\r\n"
    "  AND COALESCE(s.PARTIA, '') = COALESCE(m.PARTIA, '')\r\n"
    "  AND ((s.SROK IS NULL AND m.SROK IS NULL) OR s.SROK = m.SROK)\r\n"
    "WHERE m.UNICUM_NUM = :0\r\n"
    "GROUP BY c.CODE, c.BARCODE\r\n";

// The query text of File in the client folder: written there with the
// built-in text when missing; a file another user owns or may write is
// refused, since its text runs on the company database.
QString posMasterSqlText(const QString &fileName, const char *builtIn, QString &path)
{
    const QString client = tvrx::Config().clientFolder;
    // Set before anything can fail, so the error texts below can name the file.
    path = QDir(client.isEmpty() ? QDir::currentPath() : client).filePath(fileName);
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        if (!file.open(QIODevice::WriteOnly) || file.write(mrl::codepage::toCp1251(QString::fromUtf8(builtIn))) < 0)
            throw mrl::Error(QStringLiteral("Не удалось записать файл запроса \"%1\": %2").arg(path, file.errorString()));
        file.close();
        // Makes the new file pass the ownership and permission test on the next run. With a umask
        // of 002 it would be created as 0664, and the group's write permission would have it
        // refused; this sets 0644.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
        return QString::fromUtf8(builtIn);
    }
    const QFileInfo info(path);
    // A folder or other non-file under this name is refused here too, with the same message.
    if (!info.isFile() || info.ownerId() != uint(::geteuid()) ||
        (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        throw mrl::Error(QStringLiteral("Файл запроса \"%1\" не выполняется: он чужой или его может изменить другой"
                                        " пользователь")
                             .arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось прочитать файл запроса \"%1\": %2").arg(path, file.errorString()));
    // The file is read anew for each query, so an edit takes effect with the next export. It must
    // be saved in Windows-1251, as it was written.
    return mrl::codepage::fromCp1251(file.readAll());
}

// A query the host runs read-only; its rows then cross as the data set.
class TPosMasterQueryRows final : public ofl::IOflQueryRows {
public:
    TPosMasterQueryRows(QString sql, QVariantList params, QString origin)
        : m_sql(std::move(sql)), m_params(std::move(params)), m_origin(std::move(origin))
    {
    }
    QString Sql() const override { return m_sql; }
    QVariantList Parameters() const override { return m_params; }
    QString Origin() const override { return m_origin; }
    // Called with the result once the query has run. The cursor goes back before the first row, so
    // next has to be called before the first value.
    void SetRows(const QStringList &columns, std::vector<QVariantList> rows) override
    {
        m_columns = columns;
        m_rows = std::move(rows);
        m_row = -1;
    }
    QStringList columns() const override { return m_columns; }
    // With three rows this is true at indexes 0, 1 and 2 and false at 3. With no rows the first
    // call is already false.
    bool next() override { return ++m_row < qsizetype(m_rows.size()); }
    // Valid only after next has returned true, since m_row indexes the rows directly. Names are
    // compared without case because databases differ in the case they report. An unknown column,
    // or a row shorter than the column list, gives an empty QVariant, which reads as 0 or empty
    // text.
    QVariant value(const QString &column) const override
    {
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0)
                return m_rows[size_t(m_row)].value(i);
        return {};
    }

private:
    QString m_sql;
    QVariantList m_params;
    QString m_origin;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    qsizetype m_row = -1;
};

// Prepares a query without touching the database. Trouble with the query file shows up here as an
// exception, before the host has anything to run.
std::shared_ptr<ofl::IOflRowSource> posMasterQuery(const QString &fileName, const char *builtIn, QVariantList params)
{
    QString path;
    // Stands apart from the return because this call fills path, which then becomes the query's
    // origin.
    const QString sql = posMasterSqlText(fileName, builtIn, path);
    return std::make_shared<TPosMasterQueryRows>(sql, std::move(params), path);
}

// Sends goods to one department in either of two ways: row by row, with the caller placing
// StartExport and CommitExport around AddProduct, or through ExportDataSet, which opens and closes
// the batch itself.
class TPosMasterProducts final : public TAbstractListWrapper, public ofl::IOFLProducts2, public ofl::IOFLSelfExport {
public:
    TPosMasterProducts(std::shared_ptr<ofl::IOFLDevice> driver, TPMLoaderRef loader, int dep)
        : TAbstractListWrapper(std::move(driver)), m_loader(std::move(loader)), m_dep(dep)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        // IOFLProducts has an identifier of its own that the list below does not name, so it is
        // answered separately.
        if (iid == ofl::IOFLProducts::IID)
            return face<ofl::IOFLProducts>(this);
        return answerFaces<ofl::IOFLProducts2, ofl::IOFLSelfExport>(this, iid);
    }
    void StartExport() override { m_loader->get().BeginExport(); }
    // The library can clear a whole department but has no function to remove a single product.
    void DeleteProduct(int) override {}
    void CommitExport() override { m_loader->get().EndExport(); }
    void ClearProducts() override { m_loader->get().ClearDepartament(m_dep); }
    // Converts the host's units to the library's and returns 0 when the product was added, 1 when
    // it was refused. Section and tax group have to fit in 16 bits.
    int AddProduct(int plu, const QString &name, ofl::Currency barCode, ofl::Currency price, double quantity,
                   int section, int taxGroup, bool) override
    {
        // The bar code arrives multiplied by CurrencyScale and is divided back to its digits. A
        // price of 12.50 arrives as 125000 and leaves as 1250 kopecks; a quantity of 1.5 leaves as
        // 150.
        const bool added = m_loader->get().AddRecord(m_dep, plu, QString::number(barCode / ofl::CurrencyScale), name,
                                                     PosMasterNoUnit, double(price) / 100.0, quantity * 100.0,
                                                     std::int16_t(section), std::int16_t(taxGroup));
        return added ? 0 : 1;
    }
    void ExportDataSet(ofl::IOflRowSource &rows) override
    {
        TPMLoader &loader = m_loader->get();
        // Tells whether a batch was opened. BeginExport waits for the first row and EndExport
        // follows only if it was called, so an empty data set opens no batch.
        bool any = false;
        while (rows.next()) {
            if (!any)
                loader.BeginExport();
            any = true;
            const QString name = rows.value(QStringLiteral("AName")).toString();
            const int plu = rows.value(QStringLiteral("ACode")).toInt();
            const QString barCode = rows.value(QStringLiteral("ABarCode")).toString();
            // Price and quantity are in whole units here, so both are multiplied by 100: 12.50
            // becomes 1250. The tax group is sent as 0, not taken from the row, and the document
            // query has no such column.
            const bool added = loader.AddRecord(
                m_dep, plu, barCode, name, rows.value(QStringLiteral("AEdinIzmer")).toString(),
                rows.value(QStringLiteral("APrice")).toDouble() * 100.0, rows.value(QStringLiteral("ANumber")).toDouble() * 100.0,
                std::int16_t(rows.value(QStringLiteral("ASection")).toInt()), 0);
            if (added)
                continue;
            const QString question = QStringLiteral("Товар %1 \r\nПЛУ %2\r\nШтрихкод %3\r\nне может быть экспортирован.\r\n"
                                                    "Продолжить экспорт?")
                                         .arg(name)
                                         .arg(plu)
                                         .arg(barCode);
            // Any answer but Yes, closing the box included, ends the loop. Nothing already sent is
            // taken back, and EndExport below still closes the batch.
            if (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) !=
                QMessageBox::Yes)
                break;
        }
        if (any)
            loader.EndExport();
    }
    std::shared_ptr<ofl::IOflRowSource> GetProductsDataSet(int listId) override
    {
        return posMasterQuery(QStringLiteral("posmaster.sql"), kPosMasterProductsSql, {listId});
    }
    std::shared_ptr<ofl::IOflRowSource> GetDocumentDataSet(int ktrnId, int documentId) override
    {
        // The order follows the placeholders, :0 for the document and :1 for ktrnId, which is the
        // reverse of this method's arguments.
        return posMasterQuery(QStringLiteral("export_nakl_posmaster.SQL"), kPosMasterDocumentSql, {documentId, ktrnId});
    }

private:
    TPMLoaderRef m_loader;
    int m_dep = 0;
};

// A cursor over the desk's records, numbered 1 to m_count, holding one at a time in m_sale. The
// getters convert that record and do not call the library.
class TPosMasterSales final : public TAbstractListWrapper, public ofl::IOFLSales2, public ofl::IOFLSales3 {
public:
    TPosMasterSales(std::shared_ptr<ofl::IOFLDevice> driver, TPMLoaderRef loader, int code, int count)
        : TAbstractListWrapper(std::move(driver)), m_loader(std::move(loader)), m_code(code), m_count(count)
    {
        // Reads the first record at once, so creating the object can throw. This relies on Locate
        // accepting only desks with at least one record.
        First();
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        // The cast names IOFLSales2 as the path to the IOFLSales base, which leaves the compiler
        // no choice between bases.
        if (iid == ofl::IOFLSales::IID)
            return face<ofl::IOFLSales>(static_cast<ofl::IOFLSales2 *>(this));
        return answerFaces<ofl::IOFLSales2, ofl::IOFLSales3>(this, iid);
    }
    // With three records this turns true when m_recNo reaches 4.
    bool Get_EOF() override { return m_count < m_recNo; }
    int GetPLU() override { return 0; }
    void First() override
    {
        m_recNo = 1;
        fetch();
    }
    void Next() override
    {
        ++m_recNo;
        // Past the last record nothing is fetched, and m_sale keeps the last one until First is
        // called.
        if (m_recNo <= m_count)
            fetch();
    }
    // The register code holds both numbers: 1203 is department 12, desk 3.
    void DeleteAll() override { m_loader->get().DeleteDeskChecks(m_code / 100, m_code % 100); }
    ofl::Currency GetBarCode() override
    {
        bool ok = false;
        // The text is parsed when asked for, not on fetching, so a bad bar code stops the import
        // here. Empty text fails as well, and leading zeros are dropped. The limit is tested
        // before the value is scaled.
        const qint64 digits = m_sale.barCode.trimmed().toLongLong(&ok);
        if (!ok || digits < 0 || digits > kBarcodeLimit)
            throw mrl::Error(QStringLiteral("PosMaster, касса %1 (отдел %2, касса %3), запись %4: штрихкод \"%5\" не число"
                                            " до 14 цифр")
                                 .arg(m_code)
                                 .arg(m_code / 100)
                                 .arg(m_code % 100)
                                 .arg(m_recNo)
                                 .arg(m_sale.barCode));
        return digits * ofl::CurrencyScale;
    }
    double GetQuantity() override { return m_sale.amount; }
    ofl::Currency GetFreeMoney() override { return 0; }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }
    double GetRetQuantity() override { return m_sale.retAmount; }
    // One kopeck is 100 currency units, so 1250 becomes 125000, that is 12.50. The cast comes
    // first because 30000000 kopecks times 100 would not fit in 32 bits.
    ofl::Currency GetSum() override { return ofl::Currency(m_sale.saleSum) * 100; }
    ofl::Currency GetRetSum() override { return ofl::Currency(m_sale.retSum) * 100; }
    // A discount of 500 and an extra charge of 200 kopecks give 3.00. The result is negative when
    // the extra charge is the larger.
    ofl::Currency GetDecSum() override { return ofl::Currency(m_sale.discontSum - m_sale.extraChargeSum) * 100; }
    ofl::Currency GetPrice() override
    {
        // The record holds no price, so it is derived from the sum: 1000 kopecks for 3 units give
        // 33333, or 3.3333. A record with returns only has no quantity to divide by and gives 0.
        return m_sale.amount == 0 ? 0 : ofl::Currency(std::llround(double(m_sale.saleSum) * 100.0 / m_sale.amount));
    }
    double GetRetCount() override { return m_sale.retItems; }
    double GetSaleCount() override { return m_sale.saledItems; }

private:
    // A record the library does not give within the desk's count stops the
    // import: skipping it would lose a sale unnoticed.
    void fetch()
    {
        if (!m_loader->get().ImportSale(m_code / 100, m_code % 100, m_recNo, m_sale))
            throw mrl::Error(QStringLiteral("PosMaster, касса %1 (отдел %2, касса %3): запись %4 из %5 не прочитана")
                                 .arg(m_code)
                                 .arg(m_code / 100)
                                 .arg(m_code % 100)
                                 .arg(m_recNo)
                                 .arg(m_count));
        // Checked before any getter can pass the numbers on; a refused value throws and so stops
        // First, Next or the constructor.
        checkSale();
    }

    // Returns have fields of their own: no quantity or sum of a record is
    // negative, a discount less the extra charge may be.
    void checkSale() const
    {
        using mrl::db::Sign;
        // Does nothing when the check passed. Otherwise it throws, naming the desk, the record,
        // the field and the reason.
        const auto refuse = [this](const char *what, double value, const mrl::db::CheckedNumber &c) {
            if (!c)
                throw mrl::Error(QStringLiteral("PosMaster, касса %1 (отдел %2, касса %3), запись %4: %5 «%6» %7")
                                     .arg(m_code)
                                     .arg(m_code / 100)
                                     .arg(m_code % 100)
                                     .arg(m_recNo)
                                     .arg(QString::fromUtf8(what), QString::number(value, 'g', 15), c.why()));
        };
        refuse("количество", m_sale.amount, mrl::db::OutsideQuantity(m_sale.amount, Sign::NotNegative));
        refuse("количество возврата", m_sale.retAmount, mrl::db::OutsideQuantity(m_sale.retAmount, Sign::NotNegative));
        // Kopecks are turned into whole units because the limits are for money as stored: 1250 is
        // checked as 12.50.
        refuse("сумма", m_sale.saleSum / 100.0, mrl::db::OutsideMoney(m_sale.saleSum / 100.0, Sign::NotNegative));
        refuse("сумма возврата", m_sale.retSum / 100.0, mrl::db::OutsideMoney(m_sale.retSum / 100.0, Sign::NotNegative));
        refuse("число продаж", m_sale.saledItems, mrl::db::OutsideQuantity(m_sale.saledItems, Sign::NotNegative));
        refuse("число возвратов", m_sale.retItems, mrl::db::OutsideQuantity(m_sale.retItems, Sign::NotNegative));
        // A sum and a quantity can both be in range while their quotient is not: 100.00 for 0.0001
        // units is a price of 1000000. Only the out-of-range fault counts here; other faults of
        // the quotient are let pass.
        if (m_sale.amount != 0) {
            const double price = m_sale.saleSum / 100.0 / m_sale.amount;
            if (const mrl::db::CheckedNumber c = mrl::db::OutsideMoney(price); c.fault == mrl::db::NumberFault::OutOfRange)
                refuse("цена", price, c);
        }
    }

    TPMLoaderRef m_loader;
    int m_code = 0;
    int m_count = 0;
    int m_recNo = 1;
    TPMSale m_sale;
};

// One located desk. It holds no sales itself; its destructor has the library delete the desk
// table.
class TPosMasterEcr final : public TAbstractListWrapper, public ofl::IOFL_ECR {
public:
    TPosMasterEcr(std::shared_ptr<ofl::IOFLDevice> driver, TPMLoaderRef loader, int code, int count)
        : TAbstractListWrapper(std::move(driver)), m_loader(std::move(loader)), m_code(code), m_count(count)
    {
    }
    // Runs when the last reference to the register goes. A sales object holds the loader and the
    // driver but not the register, so keep the register while its sales are being read.
    ~TPosMasterEcr() override
    {
        // An exception leaving a destructor would end the program.
        try {
            m_loader->get().DeleteDeskTable(m_code / 100, m_code % 100);
        } catch (const mrl::Error &) {
            // The library was loaded for this register, so it is there.
        }
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFL_ECR>(this, iid); }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override { return nullptr; }
    // Each call makes a new cursor standing at record 1. The count is the one Locate found, not
    // asked for again.
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &) override
    {
        return ofl::makeFace<TPosMasterSales, ofl::IOFLSales2>(driver(), m_loader, m_code, m_count);
    }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }

private:
    TPMLoaderRef m_loader;
    int m_code = 0;
    int m_count = 0;
};

// Serves as both kinds of list. The flag m_registers decides whether a number means a department
// or a register code.
class TPosMasterLists final : public TAbstractListWrapper, public ofl::IOFL_ProductsList, public ofl::IOFL_ECRList {
public:
    TPosMasterLists(std::shared_ptr<ofl::IOFLDevice> driver, TPMLoaderRef loader, bool registers)
        : TAbstractListWrapper(std::move(driver)), m_loader(std::move(loader)), m_registers(registers)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        // The class inherits both interfaces but answers for the one it was made for, so a caller
        // cannot turn a products list into a registers list.
        return m_registers ? answerFaces<ofl::IOFL_ECRList>(this, iid) : answerFaces<ofl::IOFL_ProductsList>(this, iid);
    }
    // Stores the number for the objects made later. A failed search leaves the earlier number and
    // count in place, so the result has to be tested before GetProducts or GetECR.
    bool Locate(int number) override
    {
        if (!m_registers) {
            const bool found = m_loader->get().FindDepartament(number);
            if (found)
                m_number = number;
            return found;
        }
        const int count = m_loader->get().FindDesk(number / 100, number % 100);
        // Number and count are replaced together, so the count belongs to the stored desk. A desk
        // without records is reported as not found.
        if (count > 0) {
            m_number = number;
            m_count = count;
        }
        return count > 0;
    }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override
    {
        return ofl::makeFace<TPosMasterProducts, ofl::IOFLProducts2>(driver(), m_loader, m_number);
    }
    std::shared_ptr<ofl::IOFL_ECR> GetECR() override
    {
        return ofl::makeFace<TPosMasterEcr, ofl::IOFL_ECR>(driver(), m_loader, m_number, m_count);
    }
    void Add(int, const QString &) override {}
    void Delete(int) override {}

private:
    TPMLoaderRef m_loader;
    bool m_registers = false;
    int m_number = 0;
    int m_count = 0;
};

// The device itself. Lists and their objects keep shared references to it and to the loader
// holder, while it keeps none to them, so no cycle arises.
class TPosMasterWrapper final : public ofl::OflObject, public TOflDeviceBase {
public:
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFLDevice>(this, iid); }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override
    {
        return ofl::makeFace<TPosMasterLists, ofl::IOFL_ProductsList>(self(), m_loader, false);
    }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override
    {
        return ofl::makeFace<TPosMasterLists, ofl::IOFL_ECRList>(self(), m_loader, true);
    }
    ofl::ofld_Caps GetCaps() override { return PosMasterCaps; }
    // There is no connection to switch on or off; the library loads when a call needs it.
    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    void ShowInfo() override {}

private:
    std::shared_ptr<ofl::IOFLDevice> self()
    {
        // The cast names the same interface face was asked for, as a pointer passed through void
        // requires.
        return std::static_pointer_cast<ofl::IOFLDevice>(face<ofl::IOFLDevice>(this));
    }
    TPMLoaderRef m_loader = std::make_shared<TPMLoaderHolder>();
};

} // namespace

QString PosMasterLibraryPath()
{
    const QString folder =
        posMasterFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : posMasterFolderOverride();
    // Made absolute because TPMLoader refuses a relative path; a relative override is resolved
    // against the current folder.
    return QDir(folder).absoluteFilePath(QStringLiteral("libposmaster.so"));
}

void SetPosMasterLibraryFolder(const QString &folder)
{
    // Has an effect only on loaders not yet made, so call it before the device's first library
    // call. An empty folder brings back the program's own.
    posMasterFolderOverride() = folder;
}

std::shared_ptr<ofl::IOflUnknown> CreatePosMasterWrapper()
{
    // Does not touch the library, so this succeeds even where it is absent; the error comes with
    // the first call that needs it, such as Locate.
    return ofl::makeObject<TPosMasterWrapper, ofl::IOFLDevice>();
}

} // namespace cashlink
