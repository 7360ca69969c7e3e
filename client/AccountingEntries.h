#pragma once
// The entries generator as the document savers and the registers reach it:
// the program's start-up installs the one of the exchange module; without
// one nothing is generated. A run shows its own failure boxes and returns
// the count of entries it made (0 after a failure, which leaves the entry
// queue as it was).
//
//   if (AutomaticEntriesOn())
//       inform(EntriesPreparedMessage(AccountingEntries()->MakeEntries(db, {}, 1, docId)));

#include <QString>

#include <functional>
#include <memory>

namespace mrl::db {
class Database;
}

namespace tvrx {

class IAccountingEntries {
public:
    virtual ~IAccountingEntries() = default;
    // Group: a transfer group's name, or empty for Mode 1 (a document),
    // 2 (a payment), 3 (a document's paid mark), 4 (the document register's
    // page Number), 5 (the payment register's page Number).
    virtual int MakeEntries(mrl::db::Database &db, const QString &group, int mode, int number) = 0;
};

void InstallAccountingEntries(std::unique_ptr<IAccountingEntries> entries);
// What a session without one of its own installs on first use (the
// program's start-up sets it once for every session).
void SetDefaultAccountingEntries(std::function<std::unique_ptr<IAccountingEntries>()> make);
// The installed generator, or null.
IAccountingEntries *AccountingEntries();

// Entries come on saving and on the paid mark: the workstation's automatic
// transfer (MARELBUH TRANSAUTO) on, the link to the accounting program off,
// and a generator installed.
bool AutomaticEntriesOn();

// "Подготовлено бухгалтерских операций для передачи: " and the count.
QString EntriesPreparedMessage(int count);

} // namespace tvrx
