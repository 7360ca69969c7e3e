#pragma once
// Payment orders of a bank statement brought in by a client-bank add-in:
// the add-in fills one row object per order; the orders in which one side
// is an own organisation become bank payments (SCL_PLAT with SCL_ADDP), in
// one transaction for the statement, with organisations not yet known
// added to the register. An order imported before (same payer's bank and
// account, receiver's account, number, date and sum) is skipped.

#include "AddIn/AddInObject.h"

#include "platform/db/Database.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace tvrx {

struct TAddInCollectionItem;
class TAddInFolders;

// One payment order; texts are trimmed when set.
struct TMyRow {
    QString number;
    QDateTime date;
    qint64 sum = 0; // roubles x 10000
    QString payerInn, payerName, payerAccount, payerBank, payerBik, payerCorrAccount, payerKpp;
    QString receiverBank, receiverBik, receiverCorrAccount, receiverInn, receiverName, receiverAccount,
        receiverKpp;
    QString purpose, priority, term;
    int kind = 0;
};

// The date of an add-in's date value (days since 30.12.1899, the fraction
// the time of day).
QDateTime DateFromAddInValue(double value);

// IMrlClientBankRow over one TMyRow; made with new, freed by its last Release.
class TRowClientBank : public TAddInObject<IMrlClientBankRow> {
public:
    explicit TRowClientBank(TMyRow &row);
    TMyRow &Row() { return m_row; }

private:
    TMyRow &m_row;
};

// Opens the add-in's statement with ParentWindow, reads every order and
// closes it. Every result goes through CheckAddInCall, so a failing add-in
// raises its own text; mrl::Error when the add-in has no client-bank
// interface.
std::vector<TMyRow> ReadClientBankRows(IMrlUnknown *addIn, intptr_t parentWindow);

// Starts the configured add-in Item from Folders and reads its statement.
std::vector<TMyRow> ReadClientBankStatement(const TAddInCollectionItem &item, const TAddInFolders &folders,
                                            intptr_t parentWindow);

struct TOrgFound {
    bool found = false;
    bool own = false;
    QString code;
    QString name;
};

// The organisation whose settlement account is Account: with several, the
// first own one, else the last by code. Log gets the search and its answer.
TOrgFound FindOrgByAccount(mrl::db::Database db, const QString &account, QStringList &log);

// The organisation whose bank code, settlement account and correspondent
// account are the three values (with several, as FindOrgByAccount).
TOrgFound FindOrgByBank(mrl::db::Database db, const QString &bik, const QString &account, const QString &corrAccount,
                        QStringList &log);

// A free code made of the first 8 characters of Name in upper case, or of
// its first 6 followed by 00 ... 99, neither stored nor among Taken (codes
// about to be stored); mrl::Error "Нет возможности создать
// код для "<name>"" when all are taken.
QString MakeOrgCode(mrl::db::Database db, const QString &name, const QSet<QString> &taken = {});

struct TBankImportResult {
    QStringList summary;
    int ignored = 0;
    int added = 0;
    int incoming = 0;
    int outgoing = 0;
    int repeated = 0;
};

// Writes Rows as payments of Warehouse (null: none) in one transaction on
// Db and then the search log to LogPath. A failure while writing rolls
// everything back and raises mrl::Error with its text followed by
// "Изменения в базе отменены"; a log that cannot be written is only
// reported in the summary, the import stays.
// Sides are found by their account, or with ByBank by bank code, account
// and correspondent account together.
enum class TOrgLookup { Account, Bank };
TBankImportResult ImportClientBankRows(mrl::db::Database db, const std::vector<TMyRow> &rows,
                                       const QVariant &warehouse, const QString &logPath,
                                       TOrgLookup lookup = TOrgLookup::Account);

// The warehouse of imported payments: the first chosen one, none when all
// warehouses are chosen.
QVariant ImportWarehouse();
// "myorgan.txt" of the client folder.
QString ImportLogPath();

} // namespace tvrx
