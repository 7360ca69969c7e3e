/*
 * Keeps the user's choice of which questions follow the saving of a contract, and asks those that
 * are on. The dialog shows one check box per entry of ConfirmQuestions() and writes the boxes back
 * to the session's store only when it is accepted. AskOrganizUpdateAfterSave reads the same
 * settings by question number, so a change counts from the next save on.
 */
#include "crm/organizations/ConfirmSetup.h"

#include "crm/organizations/OrganizCard.h"
#include "crm/organizations/OrganizPages.h"
#include "crm/organizations/model/ConfirmSettings.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace crm {

TfConfirmSetup::TfConfirmSetup(TCrmSession &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("fConfirmSetup"));
    setWindowTitle(QStringLiteral("Настройка запросов"));
    auto *layout = new QVBoxLayout(this);
    // Indexed by the question's number less one, so question 1 is cbKontrSrokSaveDog. The numbers
    // must stay within 1 to 4, one name for each.
    const char *names[] = {"cbKontrSrokSaveDog", "cbKontrSrokSaveStage", "cbChangeOrgSaveDog", "cbChangeOrgSaveStage"};
    for (const TConfirmQuestion &q : ConfirmQuestions()) {
        auto *box = new QCheckBox(QString::fromUtf8(q.caption), this);
        box->setObjectName(QLatin1String(names[q.number - 1]));
        box->setChecked(IsConfirmOn(session.Store(), q.number));
        layout->addWidget(box);
        m_boxes << box;
    }
    AddSaveButtons(this, layout, "bOk", "bCancel", [this] { accept(); }, [this] { reject(); });
}

void TfConfirmSetup::Store()
{
    // Finds a box by number while the constructor adds them in list order, so ConfirmQuestions()
    // must be numbered 1, 2, 3 and on without gaps.
    for (const TConfirmQuestion &q : ConfirmQuestions())
        SetConfirmOn(m_session.Store(), q.number, m_boxes.at(q.number - 1)->isChecked());
}

void ShowConfirmSetup(TCrmSession &session, QWidget *parent)
{
    TfConfirmSetup dialog(session, parent);
    if (tvrx::ExecModal(dialog) == QDialog::Accepted)
        dialog.Store();
}

void AskOrganizUpdateAfterSave(TCrmSession &session, int dateQuestion, int cardQuestion, const QString &contractId,
                               const QDateTime &date, QWidget *parent)
{
    const bool askDate = IsConfirmOn(session.Store(), dateQuestion);
    const bool askCard = IsConfirmOn(session.Store(), cardQuestion);
    if (!askDate && !askCard)
        return;
    // An error here is shown and the card question still follows, but a contract without a partner
    // ends the whole call.
    try {
        const QString code = ContractPartner(session.Db(), contractId);
        if (code.isEmpty())
            return;
        if (askDate
            && tvrx::MessageDlg(ControlDateQuestion(date), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
                   == QMessageBox::Ok)
            SetPartnerControlDate(session.Db(), code, date);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    // The setting is tested first, so a question switched off is never shown.
    if (!askCard
        || tvrx::MessageDlg(QStringLiteral("Изменить параметры в карточке организаций?"), tvrx::TMsgKind::Confirmation,
                            QMessageBox::Ok | QMessageBox::No)
               != QMessageBox::Ok)
        return;
    try {
        const QString code = ContractPartner(session.Db(), contractId);
        if (code.isEmpty())
            return;
        TfOrganizEdit card(session, false, parent);
        // When the card cannot be prepared for this partner, it is not opened.
        if (!card.PrepareEdit(code, true))
            return;
        card.setWindowTitle(QStringLiteral("Коррекция данных об организации"));
        tvrx::ExecModal(card);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

} // namespace crm
