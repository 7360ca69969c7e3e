/*
 * Holds at most one link per client session and passes it additions and removals only while it is
 * active and the id is above 0. Announcements of pairs and lists end in the same two single-id
 * routines, so these checks cover them too.
 */
#include "client/AccountingLink.h"

#include "client/ClientSession.h"

namespace tvrx {

namespace {

struct AccountingLinkState {
    std::unique_ptr<IAccountingLink> link;
};

AccountingLinkState &state()
{
    return TClientSession::Current().Part<AccountingLinkState>();
}

} // namespace

void InstallAccountingLink(std::unique_ptr<IAccountingLink> link)
{
    state().link = std::move(link);
}

IAccountingLink *AccountingLink()
{
    return state().link.get();
}

void SetAccountingLinkActive(bool on)
{
    if (IAccountingLink *link = AccountingLink())
        link->SetActive(on);
}

void AccountingAddDoc(int id, quint8 kind)
{
    IAccountingLink *link = AccountingLink();
    if (link && link->IsActive() && id > 0)
        link->AddDoc(id, kind);
}

void AccountingRemoveDoc(int id, quint8 kind)
{
    IAccountingLink *link = AccountingLink();
    if (link && link->IsActive() && id > 0)
        link->RemoveDoc(id, kind);
}

void SyncDocWithAccounting(int oldId, int newId, quint8 kind)
{
    // For a new document oldId is 0, so the removal is skipped and only newId is announced.
    AnnounceToAccounting({oldId}, {newId}, kind);
}

void AnnounceToAccounting(const QList<int> &removed, const QList<int> &added, quint8 kind)
{
    for (int id : removed)
        AccountingRemoveDoc(id, kind);
    for (int id : added)
        AccountingAddDoc(id, kind);
}

} // namespace tvrx
