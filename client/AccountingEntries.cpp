/*
 * Keeps one entries generator for each client session, while the function that makes a default one
 * is shared by all sessions. An installed generator takes precedence; otherwise the first request
 * makes and keeps one.
 */
#include "client/AccountingEntries.h"

#include "client/AccountingLink.h"
#include "client/ClientSession.h"
#include "client/ProgramSettings.h"

namespace tvrx {

namespace {

struct AccountingEntriesState {
    std::unique_ptr<IAccountingEntries> entries;
};

AccountingEntriesState &entriesState()
{
    return TClientSession::Current().Part<AccountingEntriesState>();
}

std::function<std::unique_ptr<IAccountingEntries>()> &defaultMaker()
{
    static std::function<std::unique_ptr<IAccountingEntries>()> make;
    return make;
}

} // namespace

void InstallAccountingEntries(std::unique_ptr<IAccountingEntries> entries)
{
    entriesState().entries = std::move(entries);
}

void SetDefaultAccountingEntries(std::function<std::unique_ptr<IAccountingEntries>()> make)
{
    defaultMaker() = std::move(make);
}

IAccountingEntries *AccountingEntries()
{
    AccountingEntriesState &s = entriesState();
    // A maker that returns null is asked again on the next call, and without a maker the result
    // stays null.
    if (!s.entries && defaultMaker())
        s.entries = defaultMaker()();
    return s.entries.get();
}

bool AutomaticEntriesOn()
{
    const IAccountingLink *link = AccountingLink();
    // Asking this may itself create the session's generator. A missing link counts as one that is
    // off.
    return AccountingEntries() && ProgramSettings().accounting.TRANSAUTO && !(link && link->IsActive());
}

QString EntriesPreparedMessage(int count)
{
    return QStringLiteral("Подготовлено бухгалтерских операций для передачи: ") + QString::number(count);
}

} // namespace tvrx
