#pragma once
// "Настройка запросов" (TfConfirmSetup) and the follow-up questions a saved
// contract or stage asks about its organisation: its control date moved to
// the end date, its card opened for correction. Nothing here raises into
// the caller's finished save: a failure is shown.
//
//   AskOrganizUpdateAfterSave(session, 1, 3, QString::number(dgId), dgDateEnd, this);

#include "crm/shell/model/CrmSession.h"

#include <QDateTime>
#include <QDialog>

class QCheckBox;

namespace crm {

class TfConfirmSetup : public QDialog {
    Q_OBJECT

public:
    explicit TfConfirmSetup(TCrmSession &session, QWidget *parent = nullptr);
    QCheckBox *Box(int question) const { return m_boxes.value(question - 1); }
    // The boxes into the user's settings.
    void Store();

private:
    TCrmSession &m_session;
    QList<QCheckBox *> m_boxes;
};

// "Запросы ...": the dialog; "Сохранить" stores the four switches.
void ShowConfirmSetup(TCrmSession &session, QWidget *parent = nullptr);

// The questions DateQuestion and CardQuestion (their switches read now) on
// the organisation of the contract ContractId; none for a contract without one.
void AskOrganizUpdateAfterSave(TCrmSession &session, int dateQuestion, int cardQuestion, const QString &contractId,
                               const QDateTime &date, QWidget *parent = nullptr);

} // namespace crm
