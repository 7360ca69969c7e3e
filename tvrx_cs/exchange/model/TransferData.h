#pragma once
// The data module of the remote-warehouse transfer (TDM): which goods
// documents and payments go, the packet written into the export folder, and
// what is done to the sent ones once the packet is complete and read back
// (marked, dated, deleted through I_DELETE_NAKL and I_DELETE_PLAT in one
// transaction); the packing of the folder into "code-mmdd-hhnnss.zip" and
// the mailing of the archives.
//
//   TDM dm(db);
//   dm.SetLog([&](const QString &line) { log.AddLine(line); });
//   TTransferRequest r; r.docOptions = DocIncoming | DocOutgoing; r.warehouses = {1};
//   const TTransferResult done = dm.Transfer(folder, r);
//   PackFolder(code, folder, ArchiveFolder(folder), QDateTime::currentDateTime());

#include "server/exchange/ExchangePacket.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tvrx {

// DocOptions, PayOptions and RefOptions.
enum TransferDocOption : quint16 {
    DocIncoming = 0x01,
    DocOutgoing = 0x02,
    DocBill = 0x04,
    DocAssembly = 0x08,
    DocDelete = 0x10,
    DocLinked = 0x20,
    DocMark = 0x40,
    DocLastDate = 0x80,
    DocProForma = 0x100,
    DocStatuses = 0x200,
};
enum TransferPayOption : quint8 { PayBank = 0x01, PayCash = 0x02, PayDelete = 0x04, PayMark = 0x08, PayLastDate = 0x10 };
enum TransferRefOption : quint8 {
    RefGoods = 0x01,
    RefBarCodes = 0x02,
    RefLots = 0x04,
    RefPrices = 0x08,
    RefWholeGoods = 0x10,
    RefPartners = 0x40,
};

// One row of the fixed reference-table list: server table, packet table,
// whether only the chosen warehouses' rows go.
struct TTransferBook {
    QString table;
    QString packetTable;
    bool byWarehouse = false;
    QString caption; // the check box's caption; empty for the rows without one
};
const QList<TTransferBook> &TransferBooks();

// The books that travel with the sent documents ("Доп. справочники"): the
// RefOptions bit, its setting key in section Transfer (default on), the
// dialog's check box and caption, in the dialog's order.
struct TTransferRefBook {
    TransferRefOption bit;
    const char *key;
    const char *name;
    const char *caption;
};
const QList<TTransferRefBook> &TransferRefBooks();
// The RefOptions of the settings (Read: the key's value, default on), and
// the keys' values of RefOptions.
quint8 TransferRefOptions(const std::function<bool(const QString &key)> &read);
QList<std::pair<QString, bool>> TransferRefSettings(quint8 refOptions);

struct TTransferRequest {
    quint16 docOptions = 0;
    quint8 payOptions = 0;
    quint8 refOptions = RefGoods | RefBarCodes | RefLots | RefPrices | RefPartners;
    QList<int> warehouses;
    QDate from, to;          // the main window's date filter; invalid: every date
    QStringList wholeBooks;  // server tables of TransferBooks() sent whole
    // The whole goods book cut to the goods made or corrected within From
    // to To (01.01.1925 to 01.01.2050 when unset) in the warehouses, with
    // their change moments (ds_artc as EXP_DS_ARTC).
    bool newOrChangedGoods = false;
    // "Версия 4": one warehouse only, no EXPAD_R.
    bool version4 = false;
    // The main window's global filter (dates, organisations, goods...) as
    // the registers apply it; none: only the kinds, warehouses and dates above.
    std::optional<TDocFilterInputs> documentFilter;
    std::optional<TPaymentFilterInputs> paymentFilter;
};

// The refusal of a request whose book options name no book: a RefOptions
// bit that is neither a book of the dialog nor the whole goods book, or a
// whole book missing from TransferBooks(). Empty when each names one.
QString TransferBooksRefusal(const TTransferRequest &r);

struct TTransferResult {
    srv::TPacketHeader header;
    int documents = 0;
    int payments = 0;
    int documentsDeleted = 0;
    int paymentsDeleted = 0;
    QDate lastDate; // the warehouses' D_1 after the transfer (invalid: left as it was)
    QList<int> documentIds, paymentIds; // what the packet holds
};

class TDM {
public:
    explicit TDM(mrl::db::Database db);

    void SetLog(std::function<void(const QString &)> log) { m_log = std::move(log); }

    QList<int> SelectDocuments(const TTransferRequest &r);
    QList<int> SelectPayments(const TTransferRequest &r);

    // Writes the packet into Folder, reads it back, then marks, dates and
    // deletes what the options ask. A failure before the read-back leaves
    // the database as it was; the deletion is one transaction.
    TTransferResult Transfer(const QString &folder, const TTransferRequest &r);
    // The two halves, for a caller that packs and mails in between: nothing
    // is marked, dated or deleted when the mailing fails.
    TTransferResult WritePacket(const QString &folder, const TTransferRequest &r);
    void FinishSent(const TTransferRequest &r, TTransferResult &result);

    // Runs the server's remainder recount for the warehouses.
    void RecalcRemainders(const QList<int> &warehouses);

    // The latest date of the documents and payments sent in this module's
    // life (invalid when none).
    QDate RunningMaxDate() const { return m_maxDate; }

private:
    void log(const QString &line) const
    {
        if (m_log)
            m_log(line);
    }
    void storeLastDate(const QList<int> &docs, const QList<int> &pays, const QList<int> &warehouses);
    void finishSent(const QList<int> &markDocs, const QList<int> &markPays, const QList<int> &deleteDocs,
                    const QList<int> &deletePays, TTransferResult &result);

    mrl::db::Database m_db;
    std::function<void(const QString &)> m_log;
    QDate m_maxDate;
};

// The folder "Архивы" of the export folder, created when missing.
QString ArchiveFolder(const QString &exportFolder);
// The archive name of Code at Now: "code-mmdd-hhnnss.zip". The code must be
// a plain file name; mrl::Error "Отсутствует код посылки!" when blank and a
// message naming it otherwise.
QString ArchiveName(const QString &code, const QDateTime &now);
// Packs the packet tables and the log of ExportFolder into the archive
// folder; returns the archive's path.
QString PackFolder(const QString &code, const QString &exportFolder, const QString &archiveFolder,
                   const QDateTime &now, const std::function<void(const QString &)> &log = {});

// Sends every archive of the archive folder, one message each (subject
// "MARDTSDATA"), through Send, and moves each sent one into
// "Отправленные(НП)". Returns how many were sent; -1 when none was found. A
// refused send raises its error and leaves that archive and the rest where
// they are.
int MailArchives(const QString &address, const QString &archiveFolder,
                 const std::function<void(const QString &address, const QString &subject, const QString &file)> &send,
                 const std::function<void(const QString &)> &log = {});

} // namespace tvrx
