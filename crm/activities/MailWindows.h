#pragma once
// Mailing from MarelCRM's windows: the template chosen in "Выбор шаблона
// письма для отправки", the settings of the workstation, the questions,
// progress with "Отмена" between letters, history rows when asked.
//
//   MailFromCrm(session, request, this);   // request: the rows and fields to mail

#include "crm/activities/model/MailSender.h"
#include "crm/shell/model/CrmSession.h"

class QWidget;

namespace crm {

// The index of the chosen template, -1 when cancelled.
int ChooseMailTemplate(const QList<TMailTemplate> &templates, QWidget *parent = nullptr);

// Reads "AddSendToHist" of section "TfOrganiz" afresh. False when nothing
// was sent (told why).
bool MailFromCrm(TCrmSession &session, const TMailRequest &request, QWidget *parent = nullptr);

} // namespace crm
