// The CRM contract group of payment entry: the page's contract and stage,
// attached from the organisation's contracts and detached again; the link
// is written with the payment's save.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/dialogs/GetDogovorFromCRM.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace tvrx {

QWidget *TForm203::buildContractGroup()
{
    // A window made before the session's connections has no group.
    try {
        if (!HasCrmContracts(database(), false))
            return nullptr;
    } catch (const mrl::Error &) {
        return nullptr;
    }
    m_contractGroup = new QGroupBox(this);
    m_contractGroup->setObjectName(QStringLiteral("GroupBoxDogovor"));
    auto *row = new QHBoxLayout(m_contractGroup);
    row->setContentsMargins(4, 2, 4, 2);
    const auto field = [this, row](const char *caption, const char *name, QLineEdit *&edit) {
        auto *label = new QLabel(QString::fromUtf8(caption), m_contractGroup);
        label->setStyleSheet(QStringLiteral("color: navy"));
        edit = new QLineEdit(m_contractGroup);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
        row->addWidget(label);
        row->addWidget(edit);
    };
    field("№ договора", "editDG_NUMBER", m_dgNumber);
    field("Доп № договора", "editDG_DOPNUMBER", m_dgExtraNumber);
    field("Этап", "editST_NUMBER", m_stageNumber);
    // The stage's id goes with the link, the user reads its number.
    m_stageId = new QLineEdit(m_contractGroup);
    m_stageId->setObjectName(QStringLiteral("editST_ID"));
    m_stageId->hide();
    const auto button = [this, row](const char *name, const char *hint, QStyle::StandardPixmap icon, void (TForm203::*slot)()) {
        auto *b = new QToolButton(m_contractGroup);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(style()->standardIcon(icon));
        connect(b, &QToolButton::clicked, this, slot);
        row->addWidget(b);
    };
    button("sbDogAdd", "Прикрепить договор к документу", QStyle::SP_FileDialogNewFolder, &TForm203::AttachContract);
    button("sbDogDel", "Открепить договор от документа", QStyle::SP_DialogDiscardButton, &TForm203::DetachContract);
    row->addStretch();
    return m_contractGroup;
}

void TForm203::showContract()
{
    if (!m_contractGroup)
        return;
    const TContractLink &c = page().contract;
    m_dgNumber->setText(c.number);
    m_dgExtraNumber->setText(c.extraNumber);
    m_stageId->setText(c.stageId);
    m_stageNumber->setText(c.stageNumber);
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
    c.detached = false;
    page().markChanged();
    showContract();
}

void TForm203::DetachContract()
{
    if (!m_contractGroup || !HasCrmContracts(database(), false))
        return;
    if (MessageDlg(QStringLiteral("Открепить договор от документа ?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    TContractLink &c = page().contract;
    c = {};
    c.detached = true;
    page().markChanged();
    showContract();
}

} // namespace tvrx
