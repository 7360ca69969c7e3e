#pragma once
// The exchange with the offline cash registers of the sales halls: goods go
// out to the registers' products lists, sales come back as batches stored
// by the server (A_I_ECR, A_I_SALE_KTRN) and become outgoing invoices
// (I_FROM_KTRN).
//
//   TOfflineExchange ex{db, ProgramDriverRegistry(), &ui};
//   ImportHallSales(ex, hallId, device);          // "Прием" of the halls window
//   RunOfflineCashExchange(ex);                   // the idle handler's pass
//
// One exchange runs at a time: an entry routine called while another works
// (a question of the first one is open) does nothing and answers false.
// A register's sales are stored in one transaction and taken off the
// register only after it committed; a file driver's claim is recorded with
// the batch, so a crash between the commit and the deletion never stores
// the sales twice.

#include "tvrx_cs/ecr/model/OfflineDrivers.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tvrx {

// What the exchange asks of the user. Without one (the automatic pass) it
// asks nothing: a refused product goes on, a batch with goods unknown to
// the catalogue stays stored for document entry, and its notices are kept.
class IOfflineExchangeUi {
public:
    virtual ~IOfflineExchangeUi();
    // The refused product's question; true goes on with the export.
    virtual bool ContinueExport(const QString &question) = 0;
    // The goods of a batch the catalogue lacks (NAME_PREDM, PARTIA, SROK,
    // KOLC_PREDM, SUM_PREDM); true for "Продолжить, пропустив".
    virtual bool SkipMissingGoods(const mrl::db::ResultTable &missing) = 0;
    virtual void ShowError(const QString &text) = 0;
    virtual void ShowInformation(const QString &text) = 0;
};

struct TOfflineExchange {
    mrl::db::Database db;
    TOflClassRegistry *registry = nullptr;
    IOfflineExchangeUi *ui = nullptr;
    // This computer's name as the halls keep it; empty: OfflineMachineName().
    QString machineName;
    // The exchange folder; empty: the workstation's (OfflineExchangeFolder()).
    QString exchangeFolder;
    // What an unattended pass could not finish (a batch left for document
    // entry, a refused product), for the caller to show without a question.
    QStringList notices;
};

// A failure of a hall's exchange as the user reads it: the hall, the
// register when known, then the driver's or the database's own text.
QString OfflineHallMessage(const QString &hall, const QString &ecr, const QString &message);

// The full host name of this computer, at most the column's 50 characters.
QString OfflineMachineName();

// Whether an exchange is running now.
bool OfflineExchangeRunning();

// The automatic import of every hall of this computer that accepts data
// automatically.
bool RunOfflineCashExchange(TOfflineExchange &ex);
// "Прием" / "Передача" of one hall, and a document sent to a hall's
// products list (Lines: I_NAKL_2_KATRAN's rows).
bool ImportHallSales(TOfflineExchange &ex, int ktrnId, const std::shared_ptr<ofl::IOFLDevice> &device);
bool ExportHallProducts(TOfflineExchange &ex, int ktrnId, const std::shared_ptr<ofl::IOFLDevice> &device,
                        bool clearFirst);
bool ExportDocumentToHall(TOfflineExchange &ex, const mrl::db::ResultTable &lines, int ktrnId, int unicumNum,
                          int listId);

// Gives Device the claim check of the database (and Ex's own folder).
void PrepareDeviceFiles(TOfflineExchange &ex, const std::shared_ptr<ofl::IOFLDevice> &device);

// The invoice of a stored batch (I_FROM_KTRN with the register's template
// section "Katran:<code>", else "Katran"); the document's id, 0 when none
// was made (the reason shown, or kept in Notices without a user).
int ImportKatranSales(TOfflineExchange &ex, int batchId);

// The change flags of a batch's invoice: bits 0, 3, 4, 6, 8 and 21, with
// bit 5 for 4 when not accounted, 7 for 6 when not cash, 9 for 8 when not
// in roubles.
quint32 KatranInvoiceFlags(bool accounted, bool cash, bool inRoubles);
// The warehouses of "@scl_events": each id followed by ","; at most 32,
// the text after the last comma ignored.
QList<int> KatranEventWarehouses(const QString &events);

} // namespace tvrx
