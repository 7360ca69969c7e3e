// The CRM contract group of payment entry: the page's contract and stage,
// attached from the organisation's contracts and detached again; the link
// is written with the payment's save.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/dialogs/GetDogovorFromCRM.h"

#include "clientui/MessageDlg.h"


namespace tvrx {

// TCrmContractRow::Create may give nothing. m_contractGroup is then null, and the three methods
// below test it before they act.
QWidget *TForm203::buildContractGroup()
{
    // The row gets a callable, not a connection, so database() is asked for at the time of use.
    m_contractGroup = TCrmContractRow::Create([this] { return database(); }, this);
    if (!m_contractGroup)
        return nullptr;
    m_contractGroup->setObjectName(QStringLiteral("GroupBoxDogovor"));
    connect(m_contractGroup, &TCrmContractRow::attachClicked, this, &TForm203::AttachContract);
    connect(m_contractGroup, &TCrmContractRow::detachClicked, this, &TForm203::DetachContract);
    return m_contractGroup;
}

void TForm203::showContract()
{
    if (!m_contractGroup)
        return;
    const TContractLink &c = page().contract;
    m_contractGroup->Show(c.number, c.extraNumber, c.stageNumber);
}

void TForm203::AttachContract()
{
    if (!m_contractGroup || !HasCrmContracts(database(), false))
        return;
    TCrmChoice choice;
    if (!SelectCrmContract(database(), page().orgCode, choice, this))
        return;
    TContractLink &c = page().contract;
    c.number = choice.number;
    c.extraNumber = choice.extraNumber;
    c.stageNumber = choice.stageNumber;
    c.stageId = choice.stageId;
    c.attached = true;
    // attached and detached exclude each other. DetachContract sets the opposite pair by clearing
    // the link first, so a detached page still differs from one that holds an empty link.
    c.detached = false;
    page().markChanged();
    showContract();
}

void TForm203::DetachContract()
{
    if (!m_contractGroup || !HasCrmContracts(database(), false))
        return;
    // The question comes before any change, so any answer but OK leaves the link and the page's
    // changed state as they were.
    if (MessageDlg(QStringLiteral("Открепить договор от документа ?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    TContractLink &c = page().contract;
    // This also clears attached, the numbers and stageId, so detached has to be set after it and
    // not before.
    c = {};
    c.detached = true;
    page().markChanged();
    showContract();
}

} // namespace tvrx
