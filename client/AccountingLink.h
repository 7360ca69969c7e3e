#pragma once
// The link that tells the accounting program of every goods document and
// payment saved or deleted, so that its side takes the document in or drops
// it. The savers and registers announce through the routines below after
// their commit; the program's start-up installs the link that reaches the
// accounting program. Without one installed, or while it is off, they do
// nothing.
//
//   SyncDocWithAccounting(corrected, saved, AccountingGoodsDocument);
//   AccountingRemoveDoc(deleted, AccountingPayment);
//
// An announcement never raises: the document is stored whatever the
// accounting program answers, and the link itself says what went wrong.

#include <QList>

#include <memory>

namespace tvrx {

// What an id names: UNICUM_NUM of SCL_NAKL or UNICUM_PLT of SCL_PLAT.
enum TAccountingKind : quint8 {
    AccountingGoodsDocument = 0,
    AccountingPayment = 1,
};

class IAccountingLink {
public:
    virtual ~IAccountingLink() = default;
    virtual void SetActive(bool on) = 0;
    virtual bool IsActive() const = 0;
    virtual void AddDoc(int id, quint8 kind) = 0;
    virtual void RemoveDoc(int id, quint8 kind) = 0;
};

// Installs the session's link (null removes it, releasing what it holds).
void InstallAccountingLink(std::unique_ptr<IAccountingLink> link);
// The installed link, or null.
IAccountingLink *AccountingLink();

void SetAccountingLinkActive(bool on);
void AccountingAddDoc(int id, quint8 kind);
void AccountingRemoveDoc(int id, quint8 kind);
// The document Old (when above 0) is removed before New is added.
void SyncDocWithAccounting(int oldId, int newId, quint8 kind);
// Every id of Removed (above 0) removed, then every id of Added added.
void AnnounceToAccounting(const QList<int> &removed, const QList<int> &added, quint8 kind);

} // namespace tvrx
