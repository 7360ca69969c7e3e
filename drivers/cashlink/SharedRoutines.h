#pragma once
// What the file and register-software drivers share: their error, the base
// of the list, register, exporter and cursor objects (each keeps its device
// alive), the file exporter, the file cursor with its claim, the word
// splitter and the EAN-13 check digit.
//
//   class TSales final : public cashlink::TFileSalesWrapper, public ofl::IOFLSales { ...
//       bool ParseSalesLine(const QString &line) override;   // true for a sales line
//   };
//   auto sales = std::make_shared<TSales>(device, files, "sales1.txt");
//   sales->First();                    // claims the file and stands on its first line
//
// Every file lies in the device's exchange folder (TExchangeFiles): a path
// outside it is refused with a message naming it.

#include "drivers/cashlink/OflObject.h"

#include "platform/base/Errors.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace cashlink {

// The largest bar code a sale carries: 14 digits, which its Currency (the
// code times 10 000) still holds.
inline constexpr qint64 kBarcodeLimit = 99'999'999'999'999;

// The drivers' error when the register software refuses an operation.
class CKatranError : public mrl::Error {
public:
    CKatranError() : mrl::Error(QStringLiteral("Katran call failed")) {}
};

// CKatranError when Ok is false.
void CheckKtrnResults(bool ok);

// Words of S split at blanks and tabs, S trimmed of blanks and control
// characters first; no empty words; the scan stops at a #0. A word longer
// than kMaxWordLength is not cut: the answer is false and Words empty, so a
// caller refuses the line rather than read another number from it.
inline constexpr qsizetype kMaxWordLength = 255;
[[nodiscard]] bool String2Words(const QString &s, QStringList &words);

// The EAN-13 check digit of the first 12 characters of Code (GS1); false,
// Digit unchanged, when Code is shorter or one of them is no digit.
bool EAN13LastSymbol(const QString &code, QChar &digit);
// Code is 13 digits and its 13th is the check digit of the others.
bool IsValidEAN13(const QString &code);

// A device's files: the workstation's exchange folder and the host's check
// of recorded claims.
struct TExchangeFiles {
    QString folder;
    ofl::IOflFileExchange::ClaimRecorded claimRecorded;

    // Path (from the settings, or a description used as a file name) in the
    // folder: relative paths are taken inside it, "\\" counts as "/"; links
    // are followed. mrl::Error when the folder is not set or Path leads
    // outside it.
    QString resolve(const QString &path) const;
};

// The face a file device gives the host; the device's files object is
// shared with every list, exporter and cursor made from it.
class TFileExchangeFace : public ofl::IOflFileExchange {
public:
    void SetExchangeFolder(const QString &folder) override { m_files->folder = folder; }
    void SetClaimCheck(ClaimRecorded recorded) override { m_files->claimRecorded = std::move(recorded); }
    const std::shared_ptr<TExchangeFiles> &files() const { return m_files; }

protected:
    ~TFileExchangeFace() = default;

private:
    std::shared_ptr<TExchangeFiles> m_files = std::make_shared<TExchangeFiles>();
};

// The device operations most drivers answer alike: nothing reserved, no
// sales of the device as a whole, no service commands.
class TOflDeviceBase : public ofl::IOFLDevice {
public:
    int ReservedQuery() override { return 0; }
    void ReservedAction() override {}
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &) override { return nullptr; }
    void ServiceCommand() override {}
    void ServiceCommandEx(int, int) override {}

protected:
    ~TOflDeviceBase() = default;
};

// The base of list, register, exporter and cursor objects.
class TAbstractListWrapper : public ofl::OflObject {
public:
    explicit TAbstractListWrapper(std::shared_ptr<ofl::IOFLDevice> driver) : m_driver(std::move(driver)) {}
    // Get_Driver of IOFL_ECR and IOFLSales.
    std::shared_ptr<ofl::IOFLDevice> driver() const { return m_driver; }

private:
    std::shared_ptr<ofl::IOFLDevice> m_driver;
};

class TFileListWrapper : public TAbstractListWrapper {
public:
    TFileListWrapper(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TExchangeFiles> files, QString path)
        : TAbstractListWrapper(std::move(driver)), m_files(std::move(files)), m_path(std::move(path))
    {
    }
    // The path as the settings or the host's description give it.
    const QString &Path() const { return m_path; }
    const TExchangeFiles &files() const { return *m_files; }

private:
    std::shared_ptr<TExchangeFiles> m_files;
    QString m_path;
};

// The file exporter: lines of products written into Path.
class TFileProductsWrapper : public TFileListWrapper {
public:
    using TFileListWrapper::TFileListWrapper;
    ~TFileProductsWrapper() override;
    // Closes an open file, then creates the file anew; mrl::Error naming it
    // when it cannot be made.
    void StartExport();
    // Closes the file; mrl::Error naming it when not all was written.
    void CommitExport();
    // Writes the bytes as they are; nothing while no export is open.
    void OutputString(const QByteArray &text);
    // Text in Windows-1251.
    void OutputString(const QString &text);

private:
    std::unique_ptr<QFile> m_stream;
    QString m_resolved;
};

// The file cursor: the lines of the register's file, claimed first. A
// cursor dropped before DeleteAll gives its claim back: the file has its
// own name again unless the register has written a new one meanwhile.
class TFileSalesWrapper : public TFileListWrapper, public ofl::IOflSalesClaim {
public:
    using TFileListWrapper::TFileListWrapper;
    ~TFileSalesWrapper() override;

    // One trimmed line (decoded from Windows-1251): its values stored in the
    // cursor, true for a sales line. A damaged line raises (BadLine).
    virtual bool ParseSalesLine(const QString &line) = 0;

    // Claims a file when the cursor holds none (an earlier pass's unrecorded
    // claim first, else Path) and stands on its first sales line; the lines
    // are read one at a time as the cursor moves. A file that begins with
    // the UTF-8 byte order mark is read as UTF-8. The driver's cursor calls
    // it at the end of its constructor.
    void First();
    void Next();
    bool Get_EOF() const { return m_eof; }
    // Clears the lines and deletes the claimed file (a failure to delete is
    // ignored: its recorded claim is deleted by the next pass).
    void DeleteAll();
    QString Claim() override { return m_claimName; }

    // The claimed file's full path, empty when none; the number of the
    // current line (from 1).
    QString ClaimPath() const;
    int LineNumber() const { return m_lineNumber; }
    // mrl::Error "Файл <path>, строка <n>: <why>", the path as the register
    // software named the file.
    [[noreturn]] void BadLine(const QString &why) const;

    // A sales line longer than this is refused (BadLine): no register
    // writes one, and a file of one endless line must not fill the memory.
    static constexpr qsizetype kMaxSalesLineBytes = 64 * 1024;

private:
    static constexpr qint64 kSalesBlockBytes = 64 * 1024;

    void ParseLine();
    bool readLine(QString &line);
    void giveBack() noexcept;
    enum class Hold { Held, Busy, Gone };
    bool claimFile();
    Hold holdClaim(const QString &path);
    void releaseClaim();

    QByteArray m_block;
    qsizetype m_at = 0;
    QByteArray m_line;
    bool m_skipLf = false;
    bool m_utf8 = false;
    int m_lineNumber = 0;
    bool m_eof = true;
    std::unique_ptr<QFile> m_claim;
    QString m_claimPath;
    QString m_claimName;
};

// A cursor's face over the file cursor: the operations the file cursor
// answers itself; the driver gives the values of its lines. Face is
// ofl::IOFLSales or one derived from it.
template <class Face = ofl::IOFLSales>
class TFileSalesCursor : public TFileSalesWrapper, public Face {
public:
    using TFileSalesWrapper::TFileSalesWrapper;
    bool Get_EOF() override { return TFileSalesWrapper::Get_EOF(); }
    void First() override { TFileSalesWrapper::First(); }
    void Next() override { TFileSalesWrapper::Next(); }
    void DeleteAll() override { TFileSalesWrapper::DeleteAll(); }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }
};

} // namespace cashlink
